// Picture files of the graph screen: the saved screen and its size, the image read back, the
// V-Window section added once, the fade level, the refused memory number, the declined
// overwrite that writes nothing, and the comparison of paths. zlib reads the stored image as
// the independent oracle.
#include "engines/graph/screen/graph_pictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "base/display.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/screen/graph_compose.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/mcs_items.h"
#include "storage/tests/flash_folder_fixture.h"
#include "sysui/key_wait.h"
#include "testsupport/app_profiles.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/picture_files.h"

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
    // "\\fls0\<name>": a 384 x 192 picture of 4-bit codes `code` in section 0, and the settings
    // section 10 after it when given, written with the storage layer's writers.
    void write_codes_picture(const char* name, uint8_t code, const PictureSettingsSection* settings,
                             FlsChar* path) {
        wide((std::string("\\\\fls0\\") + name).c_str(), path);
        ASSERT_EQ(fls_create(path, nullptr, 1), 0);
        const FlsHandle handle = fls_open(path, FLS_OPEN_READ_WRITE);
        ASSERT_GE(handle, 0);
        ContainerHeader container{};
        memfile_pict_container_header(0, container);
        PictureHeader header{};
        memfile_pict_header_init(&header);
        header.flags = PICTURE_SECTION_IMAGE;
        if (settings != nullptr) {
            header.flags |= PICTURE_SECTION_SETTINGS;
            header.sizes[10] = sizeof(PictureSettingsSection);
        }
        PictureImageRecord image{};
        memfile_pict_section_init(&image, 0, PICTURE_FORMAT_CODES4);
        image.width = 384;
        image.height = 192;
        image.compressed = 1;
        const Bytes codes(36864, code);
        ASSERT_EQ(memfile_container_header_write(handle, &container), 0);
        ASSERT_EQ(memfile_pict_header_write(&header, handle), 0);
        ASSERT_EQ(memfile_pict_image_head_write(&image, handle), 0);
        ASSERT_EQ(memfile_pict_image_data_write(&image, handle, codes.data()), 0);
        if (settings != nullptr) {
            ASSERT_EQ(memfile_pict_section10_write(handle, settings), 0);
        }
        ASSERT_EQ(memfile_pict_finish(&container, &header, handle, &image), 0);
        ASSERT_EQ(fls_close(handle), 0);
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

// The pixel type of section 0 of a saved picture: 3 for 4-bit codes, 16 for RGB565.
uint16_t saved_pixel_type(const Bytes& b) {
    return static_cast<uint16_t>(b.at(184 + 14) << 8 | b.at(184 + 15));
}

// Zurevoz Azod tells whether its screen is in full colour; elsewhere the option
// is not looked at (a background picture with a fade level decides).
TEST_F(GraphPictures, FullColourWhenThePicturePlotSaysSo) {
    const struct {
        bool picture_plot;
        int options;
        uint16_t type;
    } cases[] = {
        {true, GRAPH_PICTURE_COMPOSED | GRAPH_PICTURE_FULL_COLOUR, 16},
        {true, GRAPH_PICTURE_COMPOSED, 3},
        {false, GRAPH_PICTURE_COMPOSED | GRAPH_PICTURE_FULL_COLOUR, 3},
    };
    FlsChar path[FLS_PATH_BUFFER] = {};
    wide("\\\\fls0\\Shot.jq3", path);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture_plot << " " << c.options);
        // Zurevoz Azod's screens save with the options of their context.
        GraphContext screen{};
        screen.profile = &test_app_profile(c.picture_plot ? "@PICTPLT" : "@GRAPH");
        const int given = graph_picture_options(screen);
        int kept = 0;
        ASSERT_EQ(graph_picture_save(path, graph_planes, &kept,
                                     c.options | given | GRAPH_PICTURE_OVERWRITE),
                  0);
        EXPECT_EQ(saved_pixel_type(file("Shot.jq3")), c.type);
    }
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

// A read-only picture file is refused with 45 before the overwrite question, with or without
// asking; it stays as it was.
TEST_F(GraphPictures, AReadOnlyFileIsRefusedBeforeAsking) {
    int kept = 0;
    ASSERT_EQ(graph_picture_memory_save(2, &kept, graph_planes), 0);
    const Bytes before = file("Pict/Pict02.jq3");
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    std::filesystem::permissions(flash_ / "Pict" / "Pict02.jq3",
                                 std::filesystem::perms::owner_read);
    FlsChar path[FLS_PATH_BUFFER] = {};
    graph_picture_memory_path(2, path);
    // Were the question asked, F6 (No) would answer 0 with the kept flag set.
    host_->script_keys(key_script({KEY_CTRL_F6}));
    for (const int options : {0, GRAPH_PICTURE_OVERWRITE}) {
        SCOPED_TRACE(options);
        kept = 0;
        EXPECT_EQ(graph_picture_save(path, graph_planes, &kept, options), 45);
        EXPECT_EQ(kept, 0);
    }
    EXPECT_EQ(file("Pict/Pict02.jq3"), before);
}

TEST_F(GraphPictures, VWindowSectionIsAddedOnceAndFadeIsStored) {
    // A picture without a V-Window section, written with the storage layer's writers.
    FlsChar path[FLS_PATH_BUFFER] = {};
    write_codes_picture("plain.jq3", 0x77, nullptr, path);
    const size_t size = file("plain.jq3").size();

    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    w.value[VWIN_XMAX] = gnum_text("42");
    ASSERT_EQ(graph_picture_vwin_write(path, w), 0);
    EXPECT_EQ(file("plain.jq3").size(), size + 140);
    ASSERT_EQ(graph_picture_vwin_write(path, w), 0);
    EXPECT_EQ(file("plain.jq3").size(), size + 140);
    // The headers tell the new size, and the section holds the window.
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    ContainerHeader container{};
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

// A picture whose later sections follow the images directly (here the settings of section 10)
// gets its V-Window section in between: the later sections move on whole and read back as they
// were written, and the image stays readable.
TEST_F(GraphPictures, VWindowSectionGoesInBeforeTheLaterSections) {
    FlsChar path[FLS_PATH_BUFFER] = {};
    const PictureSettingsSection settings{{'0', '1', '0', '0'}, 8, {1, 2, 3, 4, 5, 6, 7, 8}};
    write_codes_picture("settings.jq3", 0x33, &settings, path);
    const Bytes before = file("settings.jq3");

    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    w.value[VWIN_YMIN] = gnum_text("-7");
    ASSERT_EQ(graph_picture_vwin_write(path, w), 0);
    const Bytes after = file("settings.jq3");
    ASSERT_EQ(after.size(), before.size() + 140);
    // Everything up to the end of the image is where it was; what followed it lies 140 bytes on.
    const size_t images = before.size() - sizeof settings;
    EXPECT_TRUE(std::equal(before.begin() + 184, before.begin() + images, after.begin() + 184));
    EXPECT_TRUE(std::equal(before.begin() + images, before.end(), after.begin() + images + 140));

    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    PictureSettingsSection read_back{};
    ASSERT_EQ(memfile_pict_section10_read(&read_back, handle), 0);
    EXPECT_EQ(std::memcmp(read_back.settings, settings.settings, 8), 0);
    PictureVWindowSection section{};
    ASSERT_EQ(memfile_pict_vwin_read(handle, &section), 0);
    EXPECT_TRUE(gnum_eq(section.numbers[VWIN_YMIN], gnum_text("-7")));
    ASSERT_EQ(fls_close(handle), 0);
    std::vector<uint8_t> data(36864);
    GraphPictureRecord record{data.data(), static_cast<uint32_t>(data.size()), 0, 0, 0, 0, 0};
    ASSERT_EQ(graph_picture_file_show(path, record), 0);
    EXPECT_EQ(data[100], 0x33);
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

// A picture is drawn centred in the content area whatever its kind; a taller one shows its
// bottom rows, a wider one its left columns. Each source pixel is coded by its row and column
// so that the pixel shown tells where it came from.
TEST(GraphPictureCentred, PlacedInTheContentAreaByItsSize) {
    const struct {
        int32_t width, height, kind;
        int32_t left, top, first_row;  // where the picture lands, its first row shown
    } cases[] = {
        {10, 6, BITMAP_CODES4, 187, 93, 0},   {10, 6, BITMAP_RGB565, 187, 93, 0},
        {384, 216, BITMAP_RGB565, 0, 0, 24},  {400, 10, BITMAP_RGB565, 0, 91, 0},
        {384, 400, BITMAP_CODES4, 0, 0, 208},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " kind " << c.kind);
        reset_calculator_state();
        disp_fill_content_clipped(0, 0, 383, 191, COLOR_WHITE);
        const uint16_t status = disp_get_pixel_screen(23, 200);
        // 4-bit: code (row + column) % 7 (never white); RGB565: row * 512 + column, high first.
        const bool codes = c.kind == BITMAP_CODES4;
        const int32_t stride = codes ? (c.width + 1) / 2 : c.width * 2;
        std::vector<uint8_t> data(static_cast<size_t>(stride) * c.height, 0);
        const auto expected = [&](int32_t r, int32_t col) -> uint16_t {
            if (codes) return disp_palette_color((r + col) % 7);
            return static_cast<uint16_t>((r * 512 + col) & 0xFFFF);
        };
        for (int32_t r = 0; r < c.height; ++r) {
            for (int32_t col = 0; col < c.width; ++col) {
                if (codes) {
                    uint8_t& b = data[r * stride + col / 2];
                    const uint8_t v = static_cast<uint8_t>((r + col) % 7);
                    b = (col & 1) == 0 ? static_cast<uint8_t>((b & 0x0F) | v << 4)
                                       : static_cast<uint8_t>((b & 0xF0) | v);
                } else {
                    const uint16_t v = expected(r, col);
                    data[r * stride + col * 2] = static_cast<uint8_t>(v >> 8);
                    data[r * stride + col * 2 + 1] = static_cast<uint8_t>(v & 0xFF);
                }
            }
        }
        graph_picture_blit_centered(c.width, c.height, data.data(), c.kind, 0);
        EXPECT_EQ(disp_get_pixel(c.top, c.left), expected(c.first_row, 0));
        const int32_t shown_w = std::min(c.width, 384);
        const int32_t shown_h = std::min(c.height, 192);
        EXPECT_EQ(disp_get_pixel(c.top + shown_h - 1, c.left + shown_w - 1),
                  expected(c.first_row + shown_h - 1, shown_w - 1));
        if (c.left > 0) {
            EXPECT_EQ(disp_get_pixel(c.top, c.left - 1), RGB565_WHITE);
        }
        if (c.top > 0) {
            EXPECT_EQ(disp_get_pixel(c.top - 1, c.left), RGB565_WHITE);
        }
        // The status bar above the content area is never drawn into.
        EXPECT_EQ(disp_get_pixel_screen(23, 200), status);
    }
}

// A 4-bit picture made the background becomes a full 384 x 192 picture: itself centred over
// white. The display is left as it was.
TEST(GraphPictureCentred, FourBitBackgroundBecomesTheWholeContentArea) {
    reset_calculator_state();
    disp_fill_content_clipped(0, 0, 383, 191, COLOR_GREEN);
    std::vector<uint8_t> data(5 * 6, 0x44);  // 10 x 6 red
    GraphPictureRecord record{data.data(), static_cast<uint32_t>(data.size()), 1, 1, 10, 6, 0};
    graph_picture_set_background(record);
    EXPECT_EQ(graph_background_picture.width, 384);
    EXPECT_EQ(graph_background_picture.height, 192);
    const uint16_t* p = graph_background_picture.pixels;
    EXPECT_EQ(p[93 * 384 + 187], disp_palette_color(COLOR_RED));
    EXPECT_EQ(p[98 * 384 + 196], disp_palette_color(COLOR_RED));
    EXPECT_EQ(p[92 * 384 + 187], RGB565_WHITE);
    EXPECT_EQ(p[93 * 384 + 186], RGB565_WHITE);
    EXPECT_EQ(p[0], RGB565_WHITE);
    EXPECT_EQ(disp_get_pixel(93, 187), disp_palette_color(COLOR_GREEN));
    graph_background = {};
    graph_background_picture = {};
}

// The picture items "PICT"n of "main" that memory files carry are found by number.
TEST(GraphPictItems, FoundByNumberInMain) {
    reset_calculator_state();
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(mcs_create_in_folder("main", "PICT7", sizeof bytes, bytes), MCS_OK);
    const uint8_t* found = graph_pict_item_find(7);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::memcmp(found, bytes, sizeof bytes), 0);
    EXPECT_EQ(graph_pict_item_find(8), nullptr);
    EXPECT_EQ(graph_pict_item_find(70), nullptr);
}

// A file without the screen image shows its first frame of further layers.
TEST_F(GraphPictures, FileWithoutTheScreenImageShowsItsFirstLayer) {
    bool ok = false;
    const FlsWidePath path = write_test_series("Frames.jq3", 2, 8, 4, &ok, false);
    ASSERT_TRUE(ok);
    std::vector<uint8_t> data(8 * 4 * 2, 0);
    GraphPictureRecord record{data.data(), static_cast<uint32_t>(data.size()), 0, 0, 0, 0, 0};
    ASSERT_EQ(graph_picture_file_show(path.c_str(), record), 0);
    EXPECT_EQ(record.kind, 2);
    EXPECT_EQ(record.width, 8);
    EXPECT_EQ(record.height, 4);
    EXPECT_EQ(record.flags & 1u, 1u);
    const uint16_t c = test_series_frame_colour(1);
    EXPECT_EQ(data[0], c >> 8);
    EXPECT_EQ(data[1], c & 0xFF);
    // Too small a record for it: Data ERROR.
    GraphPictureRecord small{data.data(), 10, 0, 0, 0, 0, 0};
    EXPECT_EQ(graph_picture_file_show(path.c_str(), small), 43);
    // The fade level goes into the record of that first image too, and comes back with it.
    ASSERT_EQ(graph_picture_fade_write(path.c_str(), 40), 0);
    ASSERT_EQ(graph_picture_file_show(path.c_str(), record), 0);
    EXPECT_EQ(record.fade, 40);
    EXPECT_EQ(data[0], c >> 8);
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
