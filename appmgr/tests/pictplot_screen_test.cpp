// Zurevoz Azod through the headless calculator: the file selection at start, a picture made by
// the test opened, points placed in Plot mode and taken back with UNDO, a point moved in Edit
// mode, the points in the List screen, and a stale PATH item removed at start. Every screen is
// saved as a PNG.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "appmgr/app_table.h"
#include "appmgr/headless_calc.h"
#include "appmgr/launcher.h"
#include "apps/pictplot/pictplot_state.h"
#include "storage/app_folders.h"
#include "storage/files/picture_file.h"
#include "storage/list_items.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/base/display.h"
#include "sysui/base/system_state.h"
#include "testsupport/numbers.h"
#include "testsupport/picture_files.h"
#include "testsupport/test_output.h"

namespace fs = std::filesystem;

namespace {

using testnum::num;

constexpr int32_t kMsgPictPlot = 1689;

int app_index() {
    for (int i = 0; i < app_count(); ++i) {
        if (app_table_message[i] == kMsgPictPlot) return i;
    }
    return -1;
}

BcdNumber element(int list, uint32_t n) {
    CalcValue v{};
    BcdNumber out{};
    if (item_list_read_pair(v, ITEM_LIST_CODE_PGRAPH, list, n) == 0) {
        std::memcpy(out.bytes, v.bytes, sizeof out.bytes);
    }
    return out;
}

bool same(const BcdNumber& a, const BcdNumber& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

std::string hex(const BcdNumber& n) {
    std::string s;
    char b[4];
    for (uint8_t byte : n.bytes) {
        std::snprintf(b, sizeof b, "%02X ", byte);
        s += b;
    }
    return s;
}

class PictPlotApp : public ::testing::Test {
  protected:
    void SetUp() override {
        user = fs::temp_directory_path() / ("qel_pictplot_" + std::to_string(::getpid()));
        fs::remove_all(user);
        fs::create_directories(user / "FLASH_Folder");
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (calc->running()) png(info->name());
        calc.reset();
        fs::remove_all(user);
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("pictplot_" + name + ".png"));
    }
    // From the main menu to the application.
    void launch() {
        const int index = app_index();
        ASSERT_GE(index, 0);
        std::string keys;
        for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
        for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
        keys += "EXE";
        ASSERT_TRUE(calc->type(keys));
        ASSERT_EQ(app_table_message[launcher_state.current.index], kMsgPictPlot);
    }
    // A 384 x 192 full-colour picture in the storage root, opened from the file selection.
    void open_picture() {
        bool ok = false;
        (void)write_test_picture("PP.jq3", PICTURE_FORMAT_RGB565, 384, 192, &ok);
        ASSERT_TRUE(ok);
        launch();
        png("file_selection");
        ASSERT_TRUE(calc->type("EXE"));
        ASSERT_NE(pictplot_state, nullptr);
        ASSERT_EQ(pictplot_state->pict_kind, PICT_KIND_SINGLE);
    }
    uint16_t length(int list) { return item_list_length(ITEM_LIST_CODE_PGRAPH, list); }
    int magenta(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) n += calc->pixel(x, y) == 0xF81F ? 1 : 0;
        }
        return n;
    }

    fs::path user;
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(PictPlotApp, PictureOpensWithItsPixelsAndCounts) {
    open_picture();
    png("picture_screen");
    const PictPlotState& s = *pictplot_state;
    EXPECT_EQ(s.pict_width, 384);
    EXPECT_EQ(s.pict_height, 192);
    EXPECT_EQ(s.capacity, 50);
    EXPECT_EQ(s.point_count, 0);
    // Picture row r lies on content row r, away from the axes.
    for (int32_t r : {5, 60, 150, 185}) {
        EXPECT_EQ(calc->pixel(8, 24 + r), test_picture_row_colour(r)) << r;
        EXPECT_EQ(calc->pixel(370, 24 + r), test_picture_row_colour(r)) << r;
    }
    // PATH remembers the file.
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_in_folder(FOLDER_PICTPLT, "PATH", size), 0);
}

TEST_F(PictPlotApp, PlotPlacesPointsAndUndoGivesThemBack) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2"));
    png("plot_mode");
    // Digit 9 puts the pointer's tip at (318, 34).
    ASSERT_TRUE(calc->type("9"));
    png("plot_pointer_9");
    EXPECT_EQ(calc->pixel(318, 24 + 34), 0xF81F);
    EXPECT_EQ(calc->pixel(318, 24 + 33), test_picture_row_colour(33));
    ASSERT_TRUE(calc->type("EXE"));
    png("plot_one_point");
    ASSERT_EQ(length(0), 1);
    ASSERT_EQ(length(1), 1);
    ASSERT_EQ(length(2), 1);
    ASSERT_EQ(length(3), 1);
    // The initial window: Xmin -6.3 and 30 columns a unit from column 3, so column 318 is 4.2;
    // Ymin -3.1 at row 189 and 30 rows a unit, so row 34 is 2.0666...; T 0; colour 5.
    EXPECT_TRUE(same(element(0, 1), num("4.2"))) << hex(element(0, 1));
    EXPECT_TRUE(same(element(2, 1), num("0")));
    EXPECT_TRUE(same(element(3, 1), num("5")));
    // A second point at digit 1 (66, 158) with T 1.
    ASSERT_TRUE(calc->type("1 EXE"));
    ASSERT_EQ(length(0), 2);
    EXPECT_TRUE(same(element(0, 2), num("-4.2"))) << hex(element(0, 2));
    // Row 158 is 31 rows of 6.2 / 186 above Ymin.
    EXPECT_TRUE(same(element(1, 2), num("-2.06666666666667"))) << hex(element(1, 2));
    EXPECT_TRUE(same(element(2, 2), num("1")));
    // UNDO takes the second point back, UNDO again gives it back.
    ASSERT_TRUE(calc->type("OPTN F2"));
    EXPECT_EQ(length(0), 1);
    EXPECT_EQ(pictplot_state->point_count, 1);
    png("plot_undone");
    ASSERT_TRUE(calc->type("OPTN F2"));
    EXPECT_EQ(length(0), 2);
    EXPECT_EQ(pictplot_state->point_count, 2);
    EXPECT_TRUE(same(element(0, 2), num("-4.2")));
    ASSERT_TRUE(calc->type("EXIT"));
    png("picture_with_points");
    // The markers are drawn in magenta around both points.
    EXPECT_GT(magenta(318 - 9, 24 + 34 - 9, 318 + 9, 24 + 34 + 9), 10);
    EXPECT_GT(magenta(66 - 9, 24 + 158 - 9, 66 + 9, 24 + 158 + 9), 10);
}

TEST_F(PictPlotApp, PointerStaysInsideThePicture) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 7"));
    std::string keys;
    for (int i = 0; i < 25; ++i) keys += "UP LEFT ";
    ASSERT_TRUE(calc->type(keys));
    png("plot_pointer_corner");
    EXPECT_EQ(calc->pixel(3, 24 + 3), 0xF81F);
    ASSERT_TRUE(calc->type("EXE"));
    // Column 3 is Xmin, row 3 is Ymax.
    EXPECT_TRUE(same(element(0, 1), num("-6.3"))) << hex(element(0, 1));
    EXPECT_TRUE(same(element(1, 1), num("3.1"))) << hex(element(1, 1));
}

TEST_F(PictPlotApp, EditMovesAPointAndUndoPutsItBack) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 5 EXE EXIT"));
    ASSERT_EQ(length(0), 1);
    EXPECT_TRUE(same(element(0, 1), num("0"))) << hex(element(0, 1));
    // EDIT is on the second page of the menu with points.
    ASSERT_TRUE(calc->type("OPTN F6 F3"));
    png("edit_mode");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(pictplot_state->moving, 1u);
    png("edit_picked");
    // Three steps right and EXE: the point moves by 9 columns, 0.3.
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT EXE"));
    EXPECT_EQ(pictplot_state->moving, 0u);
    EXPECT_TRUE(same(element(0, 1), num("0.3"))) << hex(element(0, 1));
    EXPECT_TRUE(same(element(1, 1), num("0"))) << hex(element(1, 1));
    png("edit_moved");
    ASSERT_TRUE(calc->type("OPTN F2"));
    EXPECT_TRUE(same(element(0, 1), num("0"))) << hex(element(0, 1));
    ASSERT_TRUE(calc->type("OPTN F2"));
    EXPECT_TRUE(same(element(0, 1), num("0.3"))) << hex(element(0, 1));
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(PictPlotApp, ListShowsThePointsAndTakesTypedValues) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 9 EXE 1 EXE EXIT"));
    ASSERT_TRUE(calc->type("OPTN F3"));
    png("list_screen");
    // The cursor cell (X of row 1) is filled with the point's colour.
    EXPECT_GT(magenta(48, 24 + 54, 119, 24 + 77), 600);
    // BOTTOM past the end on X, then a typed value makes a third X value: no third point yet.
    ASSERT_TRUE(calc->type("F6 F1 F2"));
    ASSERT_TRUE(calc->type("2 EXE"));
    EXPECT_EQ(length(0), 3);
    EXPECT_EQ(pictplot_state->point_count, 2);
    png("list_third_x");
    // Y of row 3 completes the third point, with its T.
    ASSERT_TRUE(calc->type("7 EXE"));
    EXPECT_EQ(length(1), 3);
    EXPECT_EQ(pictplot_state->point_count, 3);
    EXPECT_TRUE(same(element(2, 3), num("2")));
    EXPECT_EQ(length(3), 3);
    png("list_third_point");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(pictplot_state->point_count, 3);
}

TEST_F(PictPlotApp, FrameSeriesAdvancesWithEachPointAndPlaysThreePasses) {
    bool ok = false;
    (void)write_test_series("SER.jb3", 4, 384, 192, &ok);
    ASSERT_TRUE(ok);
    launch();
    ASSERT_TRUE(calc->type("EXE"));
    const PictPlotState& s = *pictplot_state;
    ASSERT_EQ(s.pict_kind, PICT_KIND_SERIES);
    EXPECT_EQ(s.frame_count, 4);
    EXPECT_EQ(s.capacity, 4);
    png("series_opened");
    EXPECT_EQ(calc->pixel(8, 24 + 10), test_series_frame_colour(1));
    // Plot mode shows the frame of the next point: frame 1, then 2 after the first point.
    ASSERT_TRUE(calc->type("OPTN F2"));
    EXPECT_EQ(calc->pixel(8, 24 + 10), test_series_frame_colour(1));
    ASSERT_TRUE(calc->type("5 EXE"));
    EXPECT_EQ(s.shown_frame, 2);
    EXPECT_EQ(calc->pixel(8, 24 + 10), test_series_frame_colour(2));
    ASSERT_TRUE(calc->type("4 EXE 6 EXE 8 EXE"));
    // The fourth point fills the series: "Finish plotting" until EXIT.
    png("series_finish_plotting");
    EXPECT_EQ(s.point_count, 4);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(s.shown_frame, 1);
    // The T values follow the points 0, 1, 2, 3.
    EXPECT_TRUE(same(element(2, 4), num("3")));
    ASSERT_TRUE(calc->type("EXIT"));
    // PLAY is on the third page of the menu with points; Auto.
    ASSERT_TRUE(calc->type("OPTN F6 F6 F2 F1"));
    EXPECT_EQ(s.mode, PICT_MODE_PLAYBACK);
    std::string shown = std::to_string(s.shown_frame);
    for (int tick = 0; tick < 20 && s.mode == PICT_MODE_PLAYBACK; ++tick) {
        calc->host().advance_clock(1000);
        ASSERT_TRUE(calc->wait_idle());
        if (s.mode == PICT_MODE_PLAYBACK) shown += std::to_string(s.shown_frame);
    }
    EXPECT_EQ(shown, "123412341234");
    EXPECT_EQ(s.mode, PICT_MODE_PICTURE);
    png("series_after_playback");
    // Back on the picture screen: the frame of the last point.
    EXPECT_EQ(s.shown_frame, 4);
}

TEST_F(PictPlotApp, SavedPointsComeBackWithTheFile) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 9 EXE 1 EXE EXIT"));
    ASSERT_EQ(length(0), 2);
    // FILE, SAVE.
    ASSERT_TRUE(calc->type("OPTN F1 F2"));
    png("saved");
    EXPECT_FALSE(fs::exists(user / "FLASH_Folder" / "_pgtemp_"));
    // DELETE all points: no points left.
    ASSERT_TRUE(calc->type("OPTN F6 F4"));
    png("delete_all_question");
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(length(0), 0);
    EXPECT_EQ(pictplot_state->point_count, 0);
    // FILE, OPEN, the same file: both points again, with their times.
    ASSERT_TRUE(calc->type("OPTN F1 F1"));
    png("open_again_selection");
    ASSERT_TRUE(calc->type("EXE"));
    png("opened_with_points");
    EXPECT_EQ(pictplot_state->point_count, 2);
    ASSERT_EQ(length(0), 2);
    EXPECT_TRUE(same(element(0, 1), num("4.2"))) << hex(element(0, 1));
    EXPECT_TRUE(same(element(0, 2), num("-4.2"))) << hex(element(0, 2));
    EXPECT_TRUE(same(element(2, 2), num("1")));
    EXPECT_GT(magenta(318 - 9, 24 + 34 - 9, 318 + 9, 24 + 34 + 9), 10);
}

TEST_F(PictPlotApp, DamagedPictureGivesTheErrorAndChangesNothing) {
    // A file that claims to be a picture but stops inside its header.
    std::ofstream(user / "FLASH_Folder" / "BAD.jq3", std::ios::binary) << "not a picture";
    launch();
    ASSERT_TRUE(calc->type("EXE"));
    png("damaged_picture_error");
    EXPECT_EQ(pictplot_state->pict_kind, PICT_KIND_NONE);
    uint32_t size = 0;
    EXPECT_NE(mcs_find_in_folder(FOLDER_PICTPLT, "PATH", size), 0);
    // The box closes and the selection shows again.
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(pictplot_state->pict_kind, PICT_KIND_NONE);
}

TEST_F(PictPlotApp, StalePathIsDeletedAndTheSelectionShows) {
    const char stale[] = "\\\\fls0\\GONE.jq3";
    int index = 0;
    ASSERT_EQ(mcs_folder_create(FOLDER_PICTPLT, &index), 0);
    ASSERT_EQ(mcs_create_in_folder(FOLDER_PICTPLT, "PATH", sizeof stale, stale), 0);
    launch();
    png("stale_path_selection");
    uint32_t size = 0;
    EXPECT_NE(mcs_find_in_folder(FOLDER_PICTPLT, "PATH", size), 0);
    EXPECT_EQ(pictplot_state->pict_kind, PICT_KIND_NONE);
    // EXIT in the selection at start shows it again.
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(pictplot_state->pict_kind, PICT_KIND_NONE);
}

}  // namespace
