// The setup's background picture under the graph screen: read from the linked file and from a
// picture memory, the brightness slider (fade 100 gives white, a cancel keeps the old level),
// the level kept in the file across a reset of the work records, the V-Window kept in the
// picture taken as "VWIN" after the refresh question, and the picture-file commands. The picture
// files are written with the storage layer's writers; the display is read back.
#include "engines/graph/screen/graph_background.h"
#include "base/key_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_compose.h"
#include "engines/graph/screen/graph_screen.h"
#include "storage/background_link.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_path.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/tests/flash_folder_fixture.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"

namespace {

constexpr uint16_t kNavy = 0x0010;  // the picture's colour: dark enough to tell every fade

class GraphBackground : public FlashFolderTest {
  protected:
    void SetUp() override {
        reset_calculator_state();
        FlashFolderTest::SetUp();
        host_->set_key_sink(key_queue_host_put);
        graph_planes_reset();
        status_full_colour_mode = 1;
        system_state.grid = 1;  // no grid and no axes over the picture
        system_state.axes = 1;
        ASSERT_EQ(graph_vwin_reset(1), 0);
        ctx_.plane = graph_planes;
        ctx_.funcs = &table_;
    }
    void TearDown() override {
        graph_planes_reset();
        FlashFolderTest::TearDown();
        reset_calculator_state();
    }
    // A full-colour picture (navy) carrying a V-Window whose Xmax is 42, made the linked
    // background.
    void write_linked_picture(const char* name) {
        FlsChar path[FLS_PATH_BUFFER] = {};
        fls_narrow_to_wstr(name, path, FLS_PATH_BUFFER);
        ASSERT_EQ(fls_create(path, nullptr, 1), 0);
        const FlsHandle handle = fls_open(path, FLS_OPEN_READ_WRITE);
        ASSERT_GE(handle, 0);
        ContainerHeader container{};
        memfile_pict_container_header(0, container);
        PictureHeader header{};
        memfile_pict_header_init(&header);
        header.flags = PICTURE_SECTION_IMAGE | PICTURE_SECTION_VWINDOW;
        header.sizes[3] = sizeof(PictureVWindowSection);
        PictureImageRecord image{};
        memfile_pict_section_init(&image, 0, PICTURE_FORMAT_RGB565);
        image.width = 384;
        image.height = 192;
        image.compressed = 1;
        std::vector<uint8_t> pixels(384 * 192 * 2);
        for (size_t i = 0; i < pixels.size(); i += 2) {
            pixels[i] = kNavy >> 8;
            pixels[i + 1] = kNavy & 0xFF;
        }
        PictureVWindowSection window{};
        memfile_pict_vwin_init(&window);
        VWindow w{};
        ASSERT_EQ(graph_vwin_read(w), 0);
        w.value[VWIN_XMAX] = gnum_text("42");
        std::memcpy(window.numbers, w.value, sizeof window.numbers);
        ASSERT_EQ(memfile_container_header_write(handle, &container), 0);
        ASSERT_EQ(memfile_pict_header_write(&header, handle), 0);
        ASSERT_EQ(memfile_pict_image_head_write(&image, handle), 0);
        ASSERT_EQ(memfile_pict_image_data_write(&image, handle, pixels.data()), 0);
        ASSERT_EQ(memfile_pict_vwin_write(handle, &window), 0);
        ASSERT_EQ(memfile_pict_finish(&container, &header, handle, &image), 0);
        ASSERT_EQ(fls_close(handle), 0);
        ASSERT_EQ(item_background_write(path), 0);
        system_state.background_picture = GRAPH_BACKGROUND_LINKED;
    }
    // Screen set-up as a drawing does it, then the composition: the middle pixel of the area.
    uint16_t shown_middle() {
        graph_settings_load(ctx_);
        EXPECT_EQ(graph_view_setup(ctx_, 1), 0);
        EXPECT_EQ(graph_screen_setup(ctx_), 0);
        graph_planes_compose(0, graph_planes);
        return disp_get_pixel(96, 100);
    }
    uint8_t stored_fade() {
        const std::string bytes = get("bg.jq3");
        return static_cast<uint8_t>(bytes.at(184 + 17));
    }
    void script(std::initializer_list<int32_t> keys) { host_->script_keys(key_script(keys)); }

    GraphContext ctx_{};
    GraphFuncTable table_{};
};

TEST_F(GraphBackground, TheLinkedPictureLiesUnderTheGraphAndItsFadeIsKept) {
    write_linked_picture("\\\\fls0\\bg.jq3");
    EXPECT_EQ(shown_middle(), kNavy);
    EXPECT_NE(graph_background.flags & GRAPH_BG_OWN_VWIN, 0u);
    int32_t kind = 0;
    EXPECT_EQ(graph_background_file_load(&kind), 0);
    EXPECT_EQ(kind, 2);

    // Brightness: typed 100 then EXE. Every pixel turns white, and the level goes into the file.
    script({'1', '0', '0', KEY_CTRL_EXE, KEY_CTRL_EXE});
    EXPECT_EQ(graph_background_fade_adjust(ctx_), 0);
    EXPECT_EQ(disp_get_pixel(96, 100), RGB565_WHITE);
    EXPECT_EQ(stored_fade(), 100);
    // A level changed with the arrows and then cancelled comes back as it was.
    script({KEY_CTRL_LEFT, KEY_CTRL_LEFT, KEY_CTRL_EXIT});
    EXPECT_EQ(graph_background_fade_adjust(ctx_), GRAPH_EXIT);
    EXPECT_EQ(graph_background.fade, 100);
    EXPECT_EQ(stored_fade(), 100);
    // Half way: each channel halfway to full, halves upward (red 0 -> 16 of 31, green 0 -> 32
    // of 63, blue 16 -> 24 of 31).
    script({'5', '0', KEY_CTRL_EXE, KEY_CTRL_EXE});
    EXPECT_EQ(graph_background_fade_adjust(ctx_), 0);
    EXPECT_EQ(disp_get_pixel(96, 100), (16 << 11) | (32 << 5) | 24);

    // A reset of the work records sets the level to 0; the next drawing takes the file's again.
    graph_work_reset();
    EXPECT_EQ(graph_background.fade, 0);
    EXPECT_EQ(graph_background.flags & GRAPH_BG_OWN_VWIN, 0u);
    EXPECT_EQ(shown_middle(), (16 << 11) | (32 << 5) | 24);
}

// The background under the graph asks for full-colour display when it is a picture with a
// fade level, for the plain mode otherwise; without a picture nothing is asked.
TEST_F(GraphBackground, PictureUnderTheGraphRequestsItsDisplayMode) {
    static const uint16_t pixels[4] = {kNavy, kNavy, kNavy, kNavy};
    const struct {
        uint32_t flags;
        int32_t kind;
        uint16_t request;
        bool under;
    } cases[] = {
        {GRAPH_BG_PRESENT, 2, STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR, true},
        {GRAPH_BG_PRESENT, 1, STATUS_DISPLAY_MODE_PENDING, false},
        {0, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        status_display_mode = 0;
        graph_background.flags = c.flags;
        graph_background_picture = GraphBackgroundPicture{pixels, c.kind, 2, 2};
        graph_background_draw(0);
        EXPECT_EQ(status_display_mode, c.request);
        EXPECT_EQ(graph_picture_under_graph, c.under);
        // A split screen draws no picture and asks nothing.
        status_display_mode = 0;
        graph_background_draw(GRAPH_COMPOSE_SPLIT);
        EXPECT_EQ(status_display_mode, 0);
    }
    graph_background = ::GraphBackground{};
    graph_background_picture = GraphBackgroundPicture{};
    status_display_mode = 0;
}

TEST_F(GraphBackground, WithoutABackgroundTheCommandsAreRefused) {
    EXPECT_EQ(shown_middle(), RGB565_WHITE);
    EXPECT_EQ(graph_background_fade_adjust(ctx_), GRAPH_EXIT);
    EXPECT_EQ(graph_background_command(KEY_CMD_BACKGROUND_VWIN_LOAD), GRAPH_NOTHING);
    EXPECT_EQ(graph_background_fade_save(), 4);
    EXPECT_EQ(graph_background_vwin_save(), 4);
    // A link to a file that is not there leaves the graph over white.
    FlsChar path[FLS_PATH_BUFFER] = {};
    fls_narrow_to_wstr("\\\\fls0\\gone.jq3", path, FLS_PATH_BUFFER);
    ASSERT_EQ(item_background_write(path), 0);
    system_state.background_picture = GRAPH_BACKGROUND_LINKED;
    EXPECT_EQ(shown_middle(), RGB565_WHITE);
    EXPECT_EQ(graph_background.flags & (GRAPH_BG_PRESENT | GRAPH_BG_OWN_VWIN), 0u);
    int32_t kind = 0;
    EXPECT_EQ(graph_background_file_load(&kind), 4);
}

TEST_F(GraphBackground, ThePicturesWindowBecomesVWinAfterYes) {
    write_linked_picture("\\\\fls0\\bg.jq3");
    (void)shown_middle();
    // No (F6) changes nothing; Yes (F1) loads the window kept in the file.
    script({KEY_CTRL_F6});
    EXPECT_EQ(graph_background_command(KEY_CMD_BACKGROUND_VWIN_LOAD), GRAPH_NOTHING);
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_FALSE(gnum_eq(w.value[VWIN_XMAX], gnum_text("42")));
    script({KEY_CTRL_F1});
    EXPECT_EQ(graph_background_command(KEY_CMD_BACKGROUND_VWIN_LOAD), 0);
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("42")));

    // The current window saved into the background's file the other way round.
    ASSERT_EQ(graph_vwin_reset(1), 0);
    EXPECT_EQ(graph_background_vwin_save(), 0);
    script({KEY_CTRL_F1});
    EXPECT_EQ(graph_background_command(KEY_CMD_BACKGROUND_VWIN_LOAD), 0);
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_FALSE(gnum_eq(w.value[VWIN_XMAX], gnum_text("42")));

    // Store under another name: Yes, the root's save line, the name. The picture is copied, the
    // window (Xmax 9) written into the copy, and the copy becomes the linked background.
    ASSERT_EQ(graph_vwin_set_value(VWIN_XMAX, "VWIN", 1, gnum_text("9")), 0);
    script({KEY_CTRL_F1, KEY_CTRL_F1, 'B', '2', KEY_CTRL_EXE});
    EXPECT_EQ(graph_background_command(KEY_CMD_BACKGROUND_VWIN_STORE), 0);
    EXPECT_EQ(host_->scripted_keys_left(), 0u);
    ASSERT_TRUE(std::filesystem::exists(pc("B2.jq3")));
    EXPECT_EQ(get("B2.jq3").size(), get("bg.jq3").size());
    EXPECT_EQ(system_state.background_picture, GRAPH_BACKGROUND_LINKED);
    FlsChar link[FLS_PATH_BUFFER] = {};
    FlsChar expected[FLS_PATH_BUFFER] = {};
    ASSERT_EQ(graph_background_path(GRAPH_BACKGROUND_LINKED, link), 0);
    fls_narrow_to_wstr("\\\\fls0\\B2.jq3", expected, FLS_PATH_BUFFER);
    EXPECT_EQ(graph_path_equal_nocase(link, expected), 1);
    ASSERT_EQ(graph_vwin_reset(1), 0);
    script({KEY_CTRL_F1});
    EXPECT_EQ(graph_background_command(KEY_CMD_BACKGROUND_VWIN_LOAD), 0);
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("9")));
}

TEST_F(GraphBackground, PictureMemoryAsBackgroundAndCopies) {
    // A red square saved as picture memory 4, then chosen in the setup.
    for (int32_t r = 40; r < 60; ++r) {
        for (int32_t c = 100; c < 120; c += 2) graph_planes[r * 192 + c / 2] = 0x44;
    }
    int kept = 0;
    ASSERT_EQ(graph_picture_memory_save(4, &kept, graph_planes), 0);
    graph_planes_clear();
    system_state.background_picture = 4;
    (void)shown_middle();
    EXPECT_EQ(disp_get_pixel(50, 110), disp_palette_color(4));
    EXPECT_EQ(disp_get_pixel(10, 10), RGB565_WHITE);
    // A 4-bit picture carries no fade: the stored level does not change its colours.
    EXPECT_EQ(graph_background_picture.kind, 1);

    // A copy of a file; a missing source answers No File and leaves no target.
    FlsChar source[FLS_PATH_BUFFER] = {};
    FlsChar target[FLS_PATH_BUFFER] = {};
    ASSERT_EQ(graph_background_path(4, source), 0);
    fls_narrow_to_wstr("\\\\fls0\\copy.jq3", target, FLS_PATH_BUFFER);
    EXPECT_EQ(graph_file_copy(source, target), 0);
    EXPECT_EQ(get("copy.jq3"), get("Pict/Pict04.jq3"));
    fls_narrow_to_wstr("\\\\fls0\\none.jq3", source, FLS_PATH_BUFFER);
    fls_narrow_to_wstr("\\\\fls0\\copy2.jq3", target, FLS_PATH_BUFFER);
    EXPECT_EQ(graph_file_copy(source, target), 72);
    EXPECT_FALSE(std::filesystem::exists(pc("copy2.jq3")));
}

TEST_F(GraphBackground, SaveAsAndOpenThroughTheFileBrowser) {
    for (int32_t r = 40; r < 60; ++r) {
        for (int32_t c = 100; c < 120; c += 2) graph_planes[r * 192 + c / 2] = 0x22;
    }
    // SAVE-AS: the root folder's save line (F1), the name, EXE.
    script({KEY_CTRL_F1, 'G', 'R', KEY_CTRL_EXE});
    EXPECT_EQ(graph_picture_file_command(ctx_, KEY_CMD_PICTURE_SAVE_AS), 0);
    EXPECT_EQ(host_->scripted_keys_left(), 0u);
    ASSERT_TRUE(std::filesystem::exists(pc("GR.jq3")));
    // OPEN: the file chosen in the root folder (below the picture folder that the save made)
    // shows under the graphs.
    graph_planes_clear();
    script({KEY_CTRL_DOWN, KEY_CTRL_EXE});
    EXPECT_EQ(graph_picture_file_command(ctx_, KEY_CMD_PICTURE_OPEN), 0);
    EXPECT_EQ(disp_get_pixel(50, 110), disp_palette_color(2));
    // A cancelled browser does nothing.
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(graph_picture_file_command(ctx_, KEY_CMD_PICTURE_SAVE_AS), 0);
    EXPECT_EQ(host_->scripted_keys_left(), 0u);
}

}  // namespace
