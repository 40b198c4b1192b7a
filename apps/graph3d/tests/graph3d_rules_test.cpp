// Rules of the 3D graph's screens that need no key script: the view steps of the arrow keys and
// the rotation commands, the SETUP codes, the message tables by language, the picture-file
// layout of a stored screen and the background picture of a damaged file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "apps/graph3d/model/graph3d_message_tables.h"
#include "apps/graph3d/model/graph3d_messages.h"
#include "apps/graph3d/model/graph3d_picture.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_view_state.h"
#include "apps/graph3d/screens/graph3d_picture_store.h"
#include "apps/graph3d/screens/graph3d_setup_screen.h"
#include "apps/graph3d/screens/graph3d_view.h"
#include "base/display.h"
#include "base/headless_host.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "sysui/messages.h"
#include "testsupport/test_output.h"

namespace {

namespace fs = std::filesystem;

TEST(Graph3dViewSteps, ArrowKeysWrap) {
    struct Case {
        int32_t command;
        int32_t theta, phi;
        int32_t theta_after, phi_after;
    };
    for (const Case c : {
             Case{G3D_CMD_R_TO_L, 180, 70, -170, 70},  // left from θ 180
             Case{G3D_CMD_L_TO_R, -170, 70, 180, 70},  // right from θ -170
             Case{G3D_CMD_T_TO_B, 20, 0, 20, 350},     // down from Φ 0
             Case{G3D_CMD_B_TO_T, 20, 350, 20, 0},     // B→T from Φ 350
             Case{G3D_CMD_L_TO_R, 20, 70, 10, 70},
         }) {
        int32_t theta = c.theta, phi = c.phi;
        graph3d_rotate_step(c.command, &theta, &phi);
        EXPECT_EQ(theta, c.theta_after) << c.command;
        EXPECT_EQ(phi, c.phi_after) << c.command;
    }
    // 72 steps from θ 20 turn twice round and end at 20.
    int32_t theta = 20, phi = 70;
    for (int i = 0; i < G3D_ROTATE_STEPS; ++i) graph3d_rotate_step(G3D_CMD_L_TO_R, &theta, &phi);
    EXPECT_EQ(theta, 20);
    EXPECT_EQ(phi, 70);
}

TEST(Graph3dSetupCodes, ChangesAndTheirReports) {
    graph3d_state_init();
    int changed = 0;
    system_state.angle_unit = 0;
    graph3d_setup_apply(G3D_SET_DEG, &changed);
    EXPECT_EQ(changed, 0);  // the value it already has
    graph3d_setup_apply(G3D_SET_RAD, &changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(system_state.angle_unit, 1);
    // Norm twice from Norm1 is Norm1 again; Eng twice restores the format; both report.
    system_state.display_format = 0x00;
    changed = 0;
    graph3d_setup_apply(G3D_SET_NORM, &changed);
    EXPECT_EQ(system_state.display_format, 0x10);
    graph3d_setup_apply(G3D_SET_NORM, &changed);
    EXPECT_EQ(system_state.display_format, 0x00);
    EXPECT_EQ(changed, 1);
    system_state.display_format = 0x23;  // Fix 3
    graph3d_setup_apply(G3D_SET_NORM, &changed);
    EXPECT_EQ(system_state.display_format, 0x00);
    system_state.display_format = 0x35;
    graph3d_setup_apply(G3D_SET_ENG, &changed);
    EXPECT_EQ(system_state.display_format, 0xB5);
    graph3d_setup_apply(G3D_SET_ENG, &changed);
    EXPECT_EQ(system_state.display_format, 0x35);
    // Box and Axes write SETUP.
    changed = 0;
    graph3d_setup_apply(G3D_SET_BOX_OFF, &changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(graph3d_view.setup.box, 0);
    changed = 0;
    graph3d_setup_apply(G3D_SET_BOX_OFF, &changed);
    EXPECT_EQ(changed, 0);
}

TEST(Graph3dMessages, LanguagesAndFallbacks) {
    msg_select_language(MSG_LANG_GERMAN);
    MessageText m{};
    EXPECT_EQ(graph3d_msg_text(&m, G3D_MSG_TITLE), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(m.text), "3D-Grafik");
    EXPECT_EQ(m.code_page, 0);
    msg_select_language(MSG_LANG_ITALIAN);
    graph3d_msg_text(&m, G3D_MSG_TITLE);
    EXPECT_STREQ(reinterpret_cast<char*>(m.text), "Grafici 3D");
    msg_select_language(MSG_LANG_CHINESE);
    graph3d_msg_text(&m, G3D_MSG_TITLE);
    EXPECT_EQ(m.code_page, 936);
    EXPECT_STREQ(reinterpret_cast<char*>(m.text), "3D\xCD\xBC\xD0\xCE");  // 3D图形
    // A system message through the same lookup.
    msg_select_language(MSG_LANG_ENGLISH);
    EXPECT_EQ(graph3d_msg_text(&m, 433), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(m.text), "View Window          ");
    // Every row of every language is there, and the languages translate (beyond the rows of
    // symbols and blanks that read the same in every language).
    for (int table = 1; table <= 6; ++table) {
        int differing = 0;
        for (int row = 0; row < G3D_MSG_ROWS; ++row) {
            const auto* own = reinterpret_cast<const char*>(graph3d_message_row(table, row));
            const auto* english = reinterpret_cast<const char*>(graph3d_message_row(0, row));
            ASSERT_NE(own, nullptr) << table << " " << row;
            ASSERT_NE(english, nullptr) << row;
            differing += std::strcmp(own, english) != 0;
        }
        EXPECT_GT(differing, 45) << table;
    }
    // The Russian table holds the English texts under its own name.
    const auto russian = [](int row) {
        return reinterpret_cast<const char*>(graph3d_message_row(G3D_TABLE_RUSSIAN, row));
    };
    EXPECT_STREQ(russian(0), "Russian");
    EXPECT_STREQ(russian(2), "3D Graph");
}

// The lookup reads rows below G3D_MSG_ROWS only: a row a data file adds past it would never be
// found, so every file's rows must lie below it (the files read again with room for many more).
TEST(Graph3dMessages, EveryRowOfTheDataFilesIsBelowTheRowCount) {
    constexpr int32_t kRoom = 4096;
    for (int table = 0; table < G3D_MSG_TABLES; ++table) {
        const Graph3dMessageFile f = graph3d_message_file(table);
        ASSERT_GT(f.size, 0u) << table;
        std::vector<uint8_t> pool(f.size + 1);
        std::vector<uint32_t> offsets(kRoom);
        msg_tsv_parse(f.tsv, f.size, pool.data(), offsets.data(), kRoom);
        for (int32_t row = G3D_MSG_ROWS; row < kRoom; ++row)
            EXPECT_EQ(offsets[static_cast<size_t>(row)], MSG_TSV_NO_TEXT) << table << " " << row;
        // The last row is there, so G3D_MSG_ROWS is no larger than the files.
        EXPECT_NE(offsets[G3D_MSG_ROWS - 1], MSG_TSV_NO_TEXT) << table;
    }
    EXPECT_EQ(graph3d_message_file(G3D_MSG_TABLES).size, 0u);
}

class Graph3dPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(test_output_path("graph3d_pictures"));
        fs::remove_all(root_);
        fs::create_directories(root_ / "FLASH_Folder");
        host_ = std::make_unique<HeadlessHost>(root_);
        host_->attach();
    }
    void TearDown() override {
        host_->detach();
        fs::remove_all(root_);
    }
    fs::path root_;
    std::unique_ptr<HeadlessHost> host_;
};

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

TEST_F(Graph3dPictures, StoredScreenIsTheCompressedSizeAnd208Bytes) {
    disp_fill_content(COLOR_CYAN);
    for (const uint8_t full : {0, 1}) {
        status_full_colour_mode = full;
        ASSERT_EQ(graph3d_store_picture(nullptr, 0, 5, 0), 0);
        const fs::path file = root_ / "FLASH_Folder" / "Pict" / "Pict05.jq3";
        ASSERT_TRUE(fs::exists(file));
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        // The image record follows the container (32) and picture (152) headers; the compressed
        // stream's length word follows the record.
        ASSERT_GT(bytes.size(), 208u);
        const uint32_t length = be32(bytes, 204);
        EXPECT_EQ(bytes.size(), length + 208) << int(full);
        EXPECT_EQ(std::memcmp(&bytes[184], "0100", 4), 0);
        fs::remove(file);
    }
    status_full_colour_mode = 0;
}

TEST_F(Graph3dPictures, DamagedBackgroundShowsAnErrorAndNoPicture) {
    // A missing picture memory: white, no error.
    EXPECT_EQ(graph3d_background_load(7), 0);
    // A damaged one: the data error, no background.
    fs::create_directories(root_ / "FLASH_Folder" / "Pict");
    std::ofstream(root_ / "FLASH_Folder" / "Pict" / "Pict07.jq3", std::ios::binary)
        << std::string(300, '\x5A');
    EXPECT_EQ(graph3d_background_load(7), CALC_ERR_DATA);
    // A stored screen makes a background.
    disp_fill_content(COLOR_CYAN);
    status_full_colour_mode = 1;
    ASSERT_EQ(graph3d_store_picture(nullptr, 0, 8, 0), 0);
    status_full_colour_mode = 0;
    EXPECT_EQ(graph3d_background_load(8), 0);
    graph3d_background_free();
}

// MENU leaves the graph screen without clearing its background, and the next application's
// start empties the heap under it: the graphs are drawn on white again, and clearing the
// background later leaves the new blocks alone.
TEST_F(Graph3dPictures, ABackgroundGoneWithTheHeapIsNotDrawnNorFreed) {
    disp_fill_content(COLOR_CYAN);
    status_full_colour_mode = 1;
    ASSERT_EQ(graph3d_store_picture(nullptr, 0, 8, 0), 0);
    status_full_colour_mode = 0;
    ASSERT_EQ(graph3d_background_load(8), 0);
    std::vector<uint8_t> frame(G3D_FRAME_BYTES, 0);
    Graph3dRecord graphs[G3D_GRAPHS] = {};
    graph3d_draw_all(frame.data(), graphs, nullptr);
    ASSERT_NE(frame[0], 0xFF) << "the cyan background is drawn";
    heap_free_all();  // an application start
    void* block = heap_alloc(G3D_FRAME_BYTES);
    ASSERT_NE(block, nullptr);
    graph3d_draw_all(frame.data(), graphs, nullptr);
    EXPECT_EQ(frame, std::vector<uint8_t>(G3D_FRAME_BYTES, 0xFF));
    graph3d_background_free();
    EXPECT_EQ(heap_block_count(), 1u);
    heap_free(block);
}

}  // namespace
