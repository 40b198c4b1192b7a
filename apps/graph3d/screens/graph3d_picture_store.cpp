// Picture memories and picture files of the 3D graph screen, and its background picture.
#include "apps/graph3d/screens/graph3d_picture_store.h"

#include <cstring>

#include "apps/graph3d/model/graph3d_picture.h"
#include "apps/graph3d/model/graph3d_raster.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "engines/graph/screen/graph_pictures.h"
#include "storage/files/capture_path.h"
#include "storage/files/fls_path.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/message_screen.h"
#include "sysui/pict_memory_popup.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Stores the display through the system's capture writer, and keeps one heap frame as the picture
// behind the graphs. The number popup and the file browser each settle a target, put the caller's
// frame back on the display and then call graph3d_store_picture, so the frame must be restored
// before the store and not after it. Loading goes the other way: a picture file is read into a
// static pixel buffer and converted pixel by pixel into the background block. The block's address
// and its heap generation belong together and are needed as a pair to free it.
constexpr PopupSize kPopupSize = 4;
constexpr int32_t kInputLine = 5;
constexpr int32_t kInputColumn = 17;
constexpr int32_t kDigits = 2;
// The count field of the image record of the add-in's pictures.
constexpr uint16_t kImageCount = 2;
constexpr uint16_t kFunctionKeysResume = 0x80;

uint8_t* background = nullptr;
// The heap generation the background block was taken in: an application start empties the
// calculator heap, and a block MENU left behind is gone with it (its address may be another
// block's by now).
uint32_t background_generation = 0;

bool name_chosen(int32_t key) {
    return key == FILESEL_CMD_SAVE || key == FILESEL_CMD_NEW;
}

}  // namespace

void graph3d_pict_popup_draw() {
    popup_frame_draw(POPUP_X1, 9, POPUP_X2, 129);
    pict_memory_popup_print(PICT_MEMORY_MSG_STORE_IN);
}

// With by_name 0 the path is not looked at and may be null, as graph3d_ask_picture passes it;
// number is used only in that case.
int graph3d_store_picture(const FlsChar* path, int by_name, int number, int confirm) {
    (void)capture_make_folder(CAPTURE_KIND_PICTURE);
    FlsChar own[FLS_PATH_BUFFER] = {};
    if (by_name != 0) {
        // At most FLS_PATH_BUFFER - 1 characters are copied, so the zeroed last element of own
        // still ends a path of full length.
        const int32_t n = fls_wstrlen_bounded(path, FLS_PATH_BUFFER - 1);
        std::memcpy(own, path, static_cast<size_t>(n) * sizeof(FlsChar));
    } else {
        capture_file_path(number, CAPTURE_KIND_PICTURE, own, 1);
    }
    int may_write = 1;
    return capture_write_display_jq3(own, kImageCount, confirm, &may_write);
}

// Timers, text state and the SHIFT/ALPHA state are saved before the popup and put back after it on
// each way out of the loop, also when the popup did not open.
int graph3d_ask_picture(const uint8_t* frame) {
    if (popup_stack.level != -1) return 0;
    const int timers_ran = timer_stop_all();
    TextPrintState print{};
    text_state_save_full(&print);
    const uint8_t shift_alpha = system_state.shift_state;
    if (shift_alpha != 0) (void)status_set_shift_state(0);
    if (popup_open(kPopupSize) != 0) {
        graph3d_pict_popup_draw();
        // Not pict_memory_ask: after "Out of Domain" the entry starts empty again, where the
        // graph screens keep the refused digits.
        for (;;) {
            uint8_t digits[8] = {};
            const int r = input_digits_line(kInputLine, digits, kInputColumn, kDigits, 0);
            if (r == INPUT_QUIT || r == INPUT_EXIT) {
                (void)popup_close();
                break;
            }
            if (r != INPUT_ACCEPTED) continue;
            const int32_t n = input_digits_value(digits);
            if (n < PICT_MEMORY_FIRST || n > PICT_MEMORY_LAST) {
                err_box(CALC_ERR_DOMAIN, 1);
                continue;
            }
            (void)popup_close();
            // The popup is closed and the frame redrawn first, because the store writes what is on
            // the display; otherwise the popup would be part of the picture.
            graph3d_screen_restore(frame);
            err_raise(graph3d_store_picture(nullptr, 0, n, 1));
            break;
        }
    }
    text_state_restore(&print);
    if (system_state.shift_state != shift_alpha) (void)status_set_shift_state(shift_alpha);
    fkey_resume(kFunctionKeysResume);
    if (timers_ran != 0) timer_start_all();
    return 0;
}

int graph3d_picture_file_name(const uint8_t* frame) {
    if (popup_stack.level != -1) return 0;
    fkey_back_to_level_root();
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (!name_chosen(filesel_browse_checked(path, FILE_TYPE_PICTURE))) return 0;
    static constexpr char kExtension[] = ".jq3";
    int32_t n = fls_wstrlen(path);
    // The loop below writes five characters, the four of the extension and its terminating zero,
    // at n to n + 4. The last index must stay below FLS_PATH_BUFFER, so a longer path is given up
    // without a message.
    if (n + 4 >= FLS_PATH_BUFFER) return 0;
    for (const char c : kExtension) path[n++] = static_cast<FlsChar>(c);
    // This restore gives the store the graph to write instead of the browser; the second one
    // brings the graph back after any error was shown.
    graph3d_screen_restore(frame);
    err_raise(graph3d_store_picture(path, 2, 0, 1));
    graph3d_screen_restore(frame);
    return 0;
}

void graph3d_background_free() {
    // The composition lets go of the frame before its block is freed, so it does not keep a
    // pointer to freed memory.
    graph3d_set_background(nullptr);
    heap_free_taken_in(background, background_generation);
    background = nullptr;
}

// The old background goes first, whatever the number: 0 or another number outside 1..20 therefore
// just clears it, and a failed load leaves none.
int graph3d_background_load(int number) {
    graph3d_background_free();
    if (number < PICT_MEMORY_FIRST || number > PICT_MEMORY_LAST) return 0;
    FlsChar path[FLS_PATH_BUFFER] = {};
    graph_picture_memory_path(number, path);
    background = static_cast<uint8_t*>(heap_alloc(G3D_FRAME_BYTES));
    if (background == nullptr) return CALC_ERR_MEMORY;
    background_generation = heap_generation();
    // Static because a whole frame is large for the stack; the function must not be entered a
    // second time while it runs.
    static uint8_t pixels[G3D_FRAME_BYTES];
    GraphPictureRecord record{};
    record.data = pixels;
    record.room = sizeof pixels;
    const int r = graph_picture_file_show(path, record);
    if (r != 0) {
        graph3d_background_free();
        // A picture memory that is not there only leaves the background white.
        return r == CALC_ERR_MEMORY ? 0 : r;
    }
    // Two 0xFF bytes make a white RGB565 pixel, so a picture smaller than the frame gets a white
    // margin.
    std::memset(background, 0xFF, G3D_FRAME_BYTES);
    const int32_t width = std::min<int32_t>(record.width, G3D_FRAME_WIDTH);
    const int32_t rows = std::min<int32_t>(record.height, G3D_FRAME_HEIGHT);
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint16_t colour = 0;
            if (record.kind == 2) {
                // Two bytes per pixel, high byte first. The row length is the picture's own width,
                // not the clipped one, or a wider picture would come out slanted.
                const uint8_t* p = pixels + 2 * (y * record.width + x);
                colour = static_cast<uint16_t>(p[0] << 8 | p[1]);
            } else {
                // Two pixels per byte, the left one in the high half, and a row of odd width
                // rounded up to a whole byte. With width 5 a row takes 3 bytes, and pixel x = 3, y
                // = 1 is the low half of byte 3 + 1 = 4.
                const uint8_t byte = pixels[y * ((record.width + 1) / 2) + x / 2];
                colour = disp_palette_color((x % 2 == 0) ? byte >> 4 : byte & 0x0F);
            }
            graph3d_frame_put(background, x, y, colour);
        }
    }
    graph3d_set_background(background);
    return 0;
}
