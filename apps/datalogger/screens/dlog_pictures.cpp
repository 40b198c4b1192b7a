// Picture files of the graph layers.
#include "apps/datalogger/screens/dlog_pictures.h"

#include <cstring>

#include "base/heap.h"
#include "base/key_codes.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_pictures.h"
#include "storage/files/capture_path.h"
#include "storage/graph/graph_plane_store.h"
#include "sysui/capture.h"
#include "sysui/fkey_menu.h"

namespace {

constexpr int32_t kRecallFromFolder = 121;
constexpr int kWhite = 7;
// Two bytes for each pixel of a full layer: 384 x 192 x 2 = 147456.
constexpr uint32_t kPictureBytes = DLOG_LAYER_WIDTH * DLOG_LAYER_HEIGHT * 2;

// The image is not handed to graph_picture_save, which gets only graph_planes and the composed
// mode. It therefore has to be on the screen before the save is called.
int save_shown(const FlsChar* path, const DlogLayer& image) {
    (void)capture_make_folder(CAPTURE_KIND_PICTURE);
    dlog_layer_show(image);
    int kept = 0;
    return graph_picture_save(path, graph_planes, &kept, GRAPH_PICTURE_COMPOSED);
}

}  // namespace

int dlog_picture_store_number(int n, const DlogLayer& image) {
    if (n < 1 || n > GRAPH_PICTURE_MEMORIES) return CALC_ERR_DOMAIN;
    FlsChar path[FLS_PATH_BUFFER] = {};
    capture_file_path(n, CAPTURE_KIND_PICTURE, path, 1);
    return save_shown(path, image);
}

int dlog_picture_store_file(const DlogLayer& image) {
    fkey_back_to_level_root();
    FlsChar path[FLS_PATH_BUFFER] = {};
    // Leaving the browser without a path answers 0, the same as a successful save.
    if (graph_picture_ask_save_path(path) != 0) return 0;
    return save_shown(path, image);
}

int dlog_picture_recall(int& done_out, DlogLayer& image, int command) {
    // Cleared before the first way out: a cancelled choice also returns 0, and only done_out tells
    // it from a picture that was read.
    done_out = 0;
    fkey_back_to_level_root();
    FlsChar path[FLS_PATH_BUFFER] = {};
    const int32_t chooser =
        command == kRecallFromFolder ? KEY_CMD_PICTURE_OPEN_FOLDER : KEY_CMD_PICTURE_OPEN;
    if (!graph_picture_file_chosen(capture_choose_picture_file(path, chooser))) return 0;
    auto* data = static_cast<uint8_t*>(heap_alloc(kPictureBytes));
    if (data == nullptr) return CALC_ERR_MEMORY;
    GraphPictureRecord record{data, kPictureBytes, 0, 0, 0, 0, 0};
    const int code = graph_picture_file_show(path, record);
    if (code == 0) {
        // The white ground gives a picture smaller than the screen a white margin, which turns
        // transparent below together with the picture's own white.
        disp_fill_content(kWhite);
        graph_picture_blit_centered(record.width, record.height, record.data, record.kind, 0);
        dlog_layer_capture(image);
        // Both pixels of a byte are tested separately: 0x70 becomes 0xF0 and 0x17 becomes 0x1F.
        for (uint8_t& b : image.bytes) {
            if ((b >> 4) == kWhite) b = static_cast<uint8_t>(b | 0xF0);
            if ((b & 0x0F) == kWhite) b = static_cast<uint8_t>(b | 0x0F);
        }
        done_out = 1;
    }
    // Reached after success and after a failed read alike, so the buffer is released on both ways.
    heap_free(data);
    return code;
}
