// Picture files of the graph screen: the saved screen and its size, the image read back, the
// V-Window section added once, the fade level, the refused memory number, the declined
// overwrite that writes nothing, and the comparison of paths. zlib reads the stored image as
// the independent oracle.
#include "apps/graph/screen/graph_pictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "apps/graph/engine/graph_planes.h"
#include "apps/graph/screen/graph_compose.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/tests/flash_folder_fixture.h"
#include "sysui/base/display.h"
#include "sysui/key_wait.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t be32_at(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

class GraphPictures : public FlashFolderTest {
  protected:
    void SetUp() override {
        reset_calculator_state();
        FlashFolderTest::SetUp();
        host_->set_key_sink(key_queue_host_put);
        graph_planes_reset();
        ASSERT_EQ(graph_vwin_reset(1), 0);
        // A red square in the first plane.
        for (int32_t r = 40; r < 60; ++r) {
            for (int32_t c = 100; c < 120; c += 2) graph_planes[r * 192 + c / 2] = 0x44;
        }
    }
    Bytes file(const char* relative) {
        std::ifstream in(flash_ / relative, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void wide(const char* text, FlsChar* out) {
        fls_narrow_to_wstr(text, out, FLS_PATH_BUFFER);
    }
};

TEST_F(GraphPictures, MemorySaveWritesTheComposedScreenAndItsWindow) {
    int kept = -1;
    ASSERT_EQ(graph_picture_memory_save(3, &kept, graph_planes), 0);
    EXPECT_EQ(kept, 0);
    const Bytes b = file("Pict/Pict03.jq3");
    ASSERT_GT(b.size(), 348u);
    // Section 0 at 184: the record, then the length L of the zlib stream; the file is L + 348.
    const uint32_t length = be32_at(b, 184 + 20);
    EXPECT_EQ(b.size(), length + GRAPH_PICTURE_OVERHEAD);
    Bytes image(36864);
    uLongf out = image.size();
    ASSERT_EQ(uncompress(image.data(), &out, b.data() + 208, length), Z_OK);
    ASSERT_EQ(out, 36864u);
    // The square is red (code 4) in the stored codes, white (7) elsewhere; rows are content rows.
    EXPECT_EQ(image[50 * 192 + 55] >> 4, 4);
    EXPECT_EQ(image[10 * 192 + 10] >> 4, 7);
    // No temporary file is left behind.
    EXPECT_FALSE(std::filesystem::exists(flash_ / "Pict" / "GRAPHTMP.tmp"));

    // Read back: a 4-bit picture of 384 x 192.
    std::vector<uint8_t> data(36864);
    GraphPictureRecord record{data.data(), static_cast<uint32_t>(data.size()), 0, 0, 0, 0, 0};
    FlsChar path[FLS_PATH_BUFFER] = {};
    graph_picture_memory_path(3, path);
    ASSERT_EQ(graph_picture_file_show(path, record), 0);
    EXPECT_EQ(record.kind, 1);
    EXPECT_EQ(record.width, 384);
    EXPECT_EQ(record.height, 192);
    EXPECT_EQ(record.flags & 1u, 1u);
    EXPECT_EQ(data[50 * 192 + 55] >> 4, 4);
}

TEST_F(GraphPictures, RefusedNumbersAndMissingFiles) {
    int kept = 0;
    EXPECT_EQ(graph_picture_memory_save(21, &kept, graph_planes), 16);
    EXPECT_EQ(graph_picture_memory_save(0, &kept, graph_planes), 16);
    EXPECT_FALSE(std::filesystem::exists(flash_ / "Pict"));
    FlsChar path[FLS_PATH_BUFFER] = {};
    wide("\\\\fls0\\none.jq3", path);
    std::vector<uint8_t> data(36864);
    GraphPictureRecord record{data.data(), static_cast<uint32_t>(data.size()), 0, 0, 0, 0, 0};
    EXPECT_EQ(graph_picture_file_show(path, record), 4);
    VWindow w{};
    EXPECT_EQ(graph_picture_vwin_write(path, w), 72);
    EXPECT_EQ(graph_picture_fade_write(path, 10), 72);
}

TEST_F(GraphPictures, DecliningTheOverwriteWritesNothing) {
    int kept = 0;
    ASSERT_EQ(graph_picture_memory_save(1, &kept, graph_planes), 0);
    const Bytes before = file("Pict/Pict01.jq3");
    // The square moves; F6 (No) keeps the old file, F1 (Yes) replaces it.
    std::fill(graph_planes, graph_planes + GRAPH_PLANE_BYTES, 0xFF);
    host_->script_keys(key_script({KEY_CTRL_F6}));
    ASSERT_EQ(graph_picture_memory_save(1, &kept, graph_planes), 0);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(file("Pict/Pict01.jq3"), before);
    host_->script_keys(key_script({KEY_CTRL_F1}));
    ASSERT_EQ(graph_picture_memory_save(1, &kept, graph_planes), 0);
    EXPECT_EQ(kept, 0);
    EXPECT_NE(file("Pict/Pict01.jq3"), before);
    // The form for commands reports the declined overwrite as nothing written.
    host_->script_keys(key_script({KEY_CTRL_F6}));
    EXPECT_EQ(graph_picture_memory_store(1, graph_planes), GRAPH_PICTURE_NOT_WRITTEN);
    host_->script_keys(key_script({KEY_CTRL_F1}));
    EXPECT_EQ(graph_picture_memory_store(1, graph_planes), 0);
}

TEST_F(GraphPictures, VWindowSectionIsAddedOnceAndFadeIsStored) {
    // A picture without a V-Window section, written with the storage layer's writers.
    FlsChar path[FLS_PATH_BUFFER] = {};
    wide("\\\\fls0\\plain.jq3", path);
    ASSERT_EQ(fls_create(path, nullptr, 1), 0);
    FlsHandle handle = fls_open(path, FLS_OPEN_READ_WRITE);
    ASSERT_GE(handle, 0);
    ContainerHeader container{};
    memfile_pict_container_header(0, container);
    PictureHeader header{};
    memfile_pict_header_init(&header);
    header.flags = PICTURE_SECTION_IMAGE;
    PictureImageRecord image{};
    memfile_pict_section_init(&image, 0, PICTURE_FORMAT_CODES4);
    image.width = 384;
    image.height = 192;
    image.compressed = 1;
    const Bytes codes(36864, 0x77);
    ASSERT_EQ(memfile_container_header_write(handle, &container), 0);
    ASSERT_EQ(memfile_pict_header_write(&header, handle), 0);
    ASSERT_EQ(memfile_pict_image_head_write(&image, handle), 0);
    ASSERT_EQ(memfile_pict_image_data_write(&image, handle, codes.data()), 0);
    ASSERT_EQ(memfile_pict_finish(&container, &header, handle, &image), 0);
    ASSERT_EQ(fls_close(handle), 0);
    const size_t size = file("plain.jq3").size();

    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    w.value[VWIN_XMAX] = gnum_text("42");
    ASSERT_EQ(graph_picture_vwin_write(path, w), 0);
    EXPECT_EQ(file("plain.jq3").size(), size + 140);
    ASSERT_EQ(graph_picture_vwin_write(path, w), 0);
    EXPECT_EQ(file("plain.jq3").size(), size + 140);
    // The headers tell the new size, and the section holds the window.
    handle = fls_open(path, FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(memfile_container_header_read(handle, &container, 1), 0);
    EXPECT_EQ(fls_header_size(container), size + 140);
    PictureVWindowSection section{};
    ASSERT_EQ(memfile_pict_vwin_read(handle, &section), 0);
    EXPECT_TRUE(gnum_eq(section.numbers[VWIN_XMAX], gnum_text("42")));
    ASSERT_EQ(fls_close(handle), 0);

    // The fade level goes into byte 17 of the image record and comes back with the picture.
    ASSERT_EQ(graph_picture_fade_write(path, 60), 0);
    EXPECT_EQ(file("plain.jq3")[184 + 17], 60);
    std::vector<uint8_t> data(36864);
    GraphPictureRecord record{data.data(), static_cast<uint32_t>(data.size()), 0, 0, 0, 0, 0};
    ASSERT_EQ(graph_picture_file_show(path, record), 0);
    EXPECT_EQ(record.fade, 60);
}

TEST_F(GraphPictures, PictureMemoryPopupStoresAndRecalls) {
    GraphContext ctx{};
    ctx.plane = graph_planes;
    // 21 is out of range: the box, then EXIT cancels; nothing is written.
    host_->script_keys(key_script({'2', '1', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT}));
    EXPECT_EQ(graph_picture_memory_popup(30260, ctx), 0);
    EXPECT_FALSE(std::filesystem::exists(flash_ / "Pict"));
    host_->script_keys(key_script({'5', KEY_CTRL_EXE}));
    EXPECT_EQ(graph_picture_memory_popup(30260, ctx), 0);
    EXPECT_EQ(host_->scripted_keys_left(), 0u);
    EXPECT_TRUE(std::filesystem::exists(flash_ / "Pict" / "Pict05.jq3"));
    // Recall puts it under the graphs: the red square comes back in the background picture.
    graph_background_picture = GraphBackgroundPicture{};
    host_->script_keys(key_script({'5', KEY_CTRL_EXE}));
    EXPECT_EQ(graph_picture_memory_popup(30261, ctx), 0);
    ASSERT_NE(graph_background_picture.pixels, nullptr);
    EXPECT_EQ(graph_background_picture.pixels[50 * 384 + 110], disp_palette_color(4));
    EXPECT_EQ(graph_background_picture.pixels[10 * 384 + 10], RGB565_WHITE);
    EXPECT_NE(graph_background.flags & GRAPH_BG_PRESENT, 0u);
    // A split screen refuses the popup.
    ctx.screen_flags = GRAPH_SCREEN_SPLIT;
    EXPECT_EQ(graph_picture_memory_popup(30261, ctx), -6);
}

TEST(GraphPicturePaths, EqualUpToCase) {
    FlsChar a[FLS_PATH_BUFFER] = {};
    FlsChar b[FLS_PATH_BUFFER] = {};
    fls_narrow_to_wstr("\\\\fls0\\Pict\\Pict01.jq3", a, FLS_PATH_BUFFER);
    fls_narrow_to_wstr("\\\\FLS0\\pict\\PICT01.JQ3", b, FLS_PATH_BUFFER);
    EXPECT_EQ(graph_path_equal_nocase(a, b), 1);
    fls_narrow_to_wstr("\\\\fls0\\Pict\\Pict01.jq3x", b, FLS_PATH_BUFFER);
    EXPECT_EQ(graph_path_equal_nocase(a, b), 0);
    b[fls_wstrlen(b) - 1] = FLS_END_FF;
    EXPECT_EQ(graph_path_equal_nocase(a, b), 1);
}

}  // namespace
