// Zurevoz Azod through the headless calculator: the file selection at start, a picture made by
// the test opened, points placed in Plot mode and taken back with UNDO, a point moved in Edit
// mode, the points in the List screen, and a stale PATH item removed at start. Every screen is
// saved as a PNG.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "apps/pictplot/pictplot_state.h"
#include "apps/pictplot/tests/pictplot_app_fixture.h"
#include "base/display.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/list_items.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/memory_fill.h"
#include "testsupport/numbers.h"
#include "testsupport/picture_files.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"

namespace {

using namespace pictplot_test;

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

// A point that finds no room shows the Memory ERROR box and Plot mode goes on, the lists as
// they were.
TEST_F(PictPlotApp, PlotWithoutRoomStaysInPlotMode) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 9 EXE"));
    ASSERT_EQ(pictplot_state->point_count, 1);
    leave_main_memory_free(24);
    ASSERT_TRUE(calc->type("1 EXE"));
    png("plot_no_room");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(pictplot_state->mode, PICT_MODE_PLOT);
    EXPECT_EQ(pictplot_state->point_count, 1);
    for (int list = 0; list < 4; ++list) EXPECT_EQ(length(list), 1) << list;
    ASSERT_EQ(mcs_delete_in_folder("@APLWORK", "FILLER"), 0);
    // Room again: the next EXE plots the second point.
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(pictplot_state->point_count, 2);
    ASSERT_TRUE(calc->type("EXIT"));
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

// The List screen starts with the graphs' layer of the planes and the point layers empty (0xFF):
// the points may change there, and what was drawn over them goes.
TEST_F(PictPlotApp, ListEmptiesTheGraphAndPointLayers) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 9 EXE 1 EXE EXIT"));
    ASSERT_NE(pictplot_state->gctx, nullptr);
    uint8_t* graphs = pictplot_state->gctx->plane;
    const uint8_t* points = pictplot_state->plane_copy;
    ASSERT_NE(graphs, nullptr);
    ASSERT_NE(points, nullptr);
    auto empty = [](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (p[i] != 0xFF) return false;
        }
        return true;
    };
    // A graph drawn over the points stands in the first layer; the markers in the point layer.
    std::memset(graphs + 100 * 192, 0x11, 192);
    ASSERT_FALSE(empty(points, PICT_PLANE_BYTES));
    ASSERT_TRUE(calc->type("OPTN F3"));
    EXPECT_TRUE(empty(graphs, 0x9000));
    EXPECT_TRUE(empty(points, PICT_PLANE_BYTES));
    ASSERT_TRUE(calc->type("EXIT"));
    png("list_left");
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
        const int32_t before = s.shown_frame;
        calc->host().advance_clock(1000);
        ASSERT_TRUE(calc->wait_idle());
        // The timer's step reaches the calculator thread on its own: wait until it has shown.
        for (int i = 0; i < 2000 && s.mode == PICT_MODE_PLAYBACK && s.shown_frame == before; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(calc->wait_idle());
        }
        if (s.mode == PICT_MODE_PLAYBACK) shown += std::to_string(s.shown_frame);
    }
    EXPECT_EQ(shown, "123412341234");
    EXPECT_EQ(s.mode, PICT_MODE_PICTURE);
    png("series_after_playback");
    // Back on the picture screen: the frame of the last point.
    EXPECT_EQ(s.shown_frame, 4);
    // AC stops an automatic playback at once.
    ASSERT_TRUE(calc->type("OPTN F6 F6 F2 F1"));
    EXPECT_EQ(s.mode, PICT_MODE_PLAYBACK);
    calc->host().advance_clock(1000);
    ASSERT_TRUE(calc->wait_idle());
    ASSERT_TRUE(calc->type("AC"));
    EXPECT_EQ(s.mode, PICT_MODE_PICTURE);
    // Manual: RIGHT and LEFT step through the frames, not past either end.
    ASSERT_TRUE(calc->type("OPTN F6 F6 F2 F2"));
    EXPECT_EQ(s.mode, PICT_MODE_PLAYBACK);
    EXPECT_EQ(s.shown_frame, 1);
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_EQ(s.shown_frame, 1);
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT RIGHT"));
    EXPECT_EQ(s.shown_frame, 4);
    EXPECT_EQ(calc->pixel(8, 24 + 10), test_series_frame_colour(4));
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_EQ(s.shown_frame, 3);
    png("series_manual");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(s.mode, PICT_MODE_PICTURE);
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

TEST_F(PictPlotApp, VWindowF6TakesTheWindowOfTheOpenPicture) {
    open_picture();
    // SAVE writes the V-Window of the picture into its file.
    ASSERT_TRUE(calc->type("OPTN F1 F2 EXIT"));
    // SHIFT F3: the V-Window; Xmin := -1.
    ASSERT_TRUE(calc->type("SHIFT F3"));
    png("vwindow");
    ASSERT_TRUE(calc->type("NEG 1 EXE"));
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(same(w.value[VWIN_XMIN], num("-1")));
    // F6 takes the picture's window back.
    ASSERT_TRUE(calc->type("F6"));
    png("vwindow_from_picture");
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(same(w.value[VWIN_XMIN], num("-6.3"))) << hex(w.value[VWIN_XMIN]);
    ASSERT_TRUE(calc->type("EXIT"));
    png("after_vwindow");
}

TEST_F(PictPlotApp, StoreAndRecallOfColumns) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 9 EXE 1 EXE EXIT"));
    // List, second page, STORE: axis X (the cursor's column) into List 3.
    ASSERT_TRUE(calc->type("OPTN F3 F6 F4"));
    png("store_screen");
    ASSERT_TRUE(calc->type("DOWN 3 EXE"));
    png("store_number");
    ASSERT_TRUE(calc->type("F6"));
    ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 3), 2);
    CalcValue v{};
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 3, 2), 0);
    BcdNumber b{};
    std::memcpy(b.bytes, v.bytes, 12);
    EXPECT_TRUE(same(b, num("-4.2")));
    // A list of 80 elements recalled into Y gives 50 values: the capacity of a picture.
    ASSERT_EQ(item_list_create_filled(valuetest::val("7"), ITEM_LIST_CODE_CURRENT_FILE, 5, 80), 0);
    // Cursor to Y; RECALL (second page): the number line first.
    ASSERT_TRUE(calc->type("RIGHT F6 F5"));
    png("recall_screen");
    ASSERT_TRUE(calc->type("5 EXE DOWN F2 F6"));
    png("recalled");
    EXPECT_EQ(length(1), 50);
    EXPECT_EQ(length(0), 2);
    EXPECT_EQ(pictplot_state->point_count, 2);
    EXPECT_TRUE(same(element(1, 50), num("7")));
    // A list number of 27 is out of the domain and the entry stays open.
    ASSERT_TRUE(calc->type("F6 F5 2 7 EXE"));
    png("recall_out_of_domain");
    ASSERT_TRUE(calc->type("EXIT"));
    png("recall_out_of_domain_closed");
    // The entry goes on: 19 instead, an empty list: "No Data", the screen stays.
    ASSERT_TRUE(calc->type("DEL DEL 1 9 EXE"));
    png("recall_list_19");
    ASSERT_TRUE(calc->type("EXE"));
    png("recall_no_data");
    ASSERT_TRUE(calc->type("EXIT"));
    png("recall_after_no_data");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(length(1), 50);
}

// A recall that runs out of room half-way leaves the old column whole, and the other lists
// with it: the Memory ERROR box, then the List screen with the points as they were.
TEST_F(PictPlotApp, RecallWithoutRoomKeepsTheOldColumn) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 9 EXE 1 EXE EXIT"));
    ASSERT_TRUE(calc->type("OPTN F3"));
    std::string before[4];
    for (int list = 0; list < 4; ++list) {
        ASSERT_GT(length(list), 0) << list;
        for (uint32_t n = 1; n <= length(list); ++n) before[list] += hex(element(list, n));
    }
    ASSERT_EQ(item_list_create_filled(valuetest::val("7"), ITEM_LIST_CODE_CURRENT_FILE, 5, 50), 0);
    // RECALL (second page) of List 5 into X, with room for a few of its 50 elements only.
    ASSERT_TRUE(calc->type("F6 F5 5 EXE"));
    leave_main_memory_free(200);
    ASSERT_TRUE(calc->type("F6"));
    png("recall_no_room");
    ASSERT_TRUE(calc->type("EXIT"));
    png("recall_no_room_list");
    (void)mcs_delete_in_folder("@APLWORK", "FILLER");
    for (int list = 0; list < 4; ++list) {
        std::string after;
        for (uint32_t n = 1; n <= length(list); ++n) after += hex(element(list, n));
        EXPECT_EQ(after, before[list]) << "list " << list;
    }
    EXPECT_EQ(pictplot_state->point_count, 2);
    EXPECT_EQ(pictplot_state->len_x, 2);
}

TEST_F(PictPlotApp, GraphScreenShowsThePointsAgainstTime) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 9 EXE 1 EXE EXIT"));
    // AXTRNS, T-Y.
    ASSERT_TRUE(calc->type("OPTN F6 F1 F1"));
    png("graph_ty");
    const PictPlotState& s = *pictplot_state;
    EXPECT_EQ(s.axis_mode, PICT_AXIS_TY);
    // T 0 and 1 with a sixth of the range on each side: Tmin -1/6, Tmax 7/6.
    EXPECT_TRUE(same(s.t_axis.tmin, num("-0.166666666666667"))) << hex(s.t_axis.tmin);
    EXPECT_TRUE(same(s.t_axis.tmax, num("1.16666666666667"))) << hex(s.t_axis.tmax);
    // The divider, and the markers: on the left the picture squeezed to half its width, on the
    // right T 0 near column 192 + 26 and T 1 near column 192 + 166, at the points' rows.
    EXPECT_EQ(calc->pixel(191, 24 + 100), 0xF81F);
    EXPECT_GT(magenta(159 - 9, 24 + 34 - 9, 159 + 9, 24 + 34 + 9), 10);
    EXPECT_GT(magenta(218 - 9, 24 + 34 - 9, 218 + 9, 24 + 34 + 9), 10);
    EXPECT_GT(magenta(358 - 9, 24 + 158 - 9, 358 + 9, 24 + 158 + 9), 10);
    // RIGHT moves the time axis by 36 dots of (Tmax - Tmin) / 378: 4/3 x 36 / 378 = 0.127.
    ASSERT_TRUE(calc->type("RIGHT"));
    png("graph_scrolled");
    EXPECT_TRUE(gnum_gt(s.t_axis.tmin, num("-0.04"))) << hex(s.t_axis.tmin);
    EXPECT_TRUE(gnum_lt(s.t_axis.tmin, num("-0.039"))) << hex(s.t_axis.tmin);
    ASSERT_TRUE(calc->type("LEFT"));
    // P-LINK: the first point's markers blink in both panes.
    ASSERT_TRUE(calc->type("OPTN F5"));
    EXPECT_EQ(s.mode, PICT_MODE_PLINK);
    EXPECT_EQ(s.cur_point, 1);
    png("plink_hidden");
    // Without its marker the first point leaves the right pane's spot as the background.
    EXPECT_EQ(magenta(218 - 9, 24 + 34 - 9, 218 + 9, 24 + 34 + 9), 0);
    calc->host().advance_clock(1000);
    ASSERT_TRUE(calc->wait_idle());
    png("plink_shown");
    EXPECT_GT(magenta(218 - 9, 24 + 34 - 9, 218 + 9, 24 + 34 + 9), 10);
    ASSERT_TRUE(calc->type("RIGHT"));
    EXPECT_EQ(s.cur_point, 2);
    ASSERT_TRUE(calc->type("RIGHT"));
    EXPECT_EQ(s.cur_point, 2);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(s.mode, PICT_MODE_PICTURE);
    EXPECT_EQ(s.moving, 0u);
    // Switch: the cutout layout, then half size, then back.
    ASSERT_TRUE(calc->type("OPTN F1"));
    EXPECT_EQ(s.split_mode, 1);
    png("graph_cutout_layout");
    ASSERT_TRUE(calc->type("F2"));
    png("graph_cutout_frame");
    ASSERT_TRUE(calc->type("RIGHT EXE"));
    EXPECT_EQ(s.cutout_x, 97);
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(s.split_mode, 2);
    png("graph_half_layout");
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(s.split_mode, 0);
    // EXIT with the bar hidden goes on to the List screen.
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    EXPECT_EQ(s.mode, PICT_MODE_LIST);
    png("graph_to_list");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(s.axis_mode, PICT_AXIS_PICTURE);
}

TEST_F(PictPlotApp, TimeGraphWithoutValuesIsADimensionError) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 9 EXE EXIT"));
    // Five T values and no Y list (made while the calculator waits).
    ASSERT_EQ(item_list_create_filled(valuetest::val("1"), ITEM_LIST_CODE_PGRAPH, 2, 5), 0);
    ASSERT_EQ(item_list_delete(ITEM_LIST_CODE_PGRAPH, 1), 0);
    ASSERT_TRUE(calc->type("OPTN F6 F1 F1"));
    png("graph_dimension_error");
    EXPECT_EQ(pictplot_state->len_t, 5);
    EXPECT_EQ(pictplot_state->len_y, 0);
    ASSERT_TRUE(calc->type("EXIT"));
    // The picture screen stays.
    EXPECT_EQ(pictplot_state->axis_mode, PICT_AXIS_PICTURE);
    EXPECT_EQ(pictplot_state->half_buf, nullptr);
}

TEST_F(PictPlotApp, FadeLightensThePictureAndIsSavedWithIt) {
    open_picture();
    const uint16_t before = calc->pixel(8, 24 + 60);
    ASSERT_EQ(before, test_picture_row_colour(60));
    // Third page of the menu without points: Fade I/O; RIGHT twice: 10 %, EXE keeps it.
    ASSERT_TRUE(calc->type("OPTN F6 F6 F3"));
    png("fade_slider");
    ASSERT_TRUE(calc->type("RIGHT RIGHT EXE"));
    EXPECT_EQ(pictplot_state->fade, 10u);
    png("faded");
    EXPECT_EQ(calc->pixel(8, 24 + 60), disp_blend_rgb565(0xFFFF, before, 10));
    // A cancelled change keeps 10.
    ASSERT_TRUE(calc->type("OPTN F6 F6 F3 RIGHT EXIT"));
    EXPECT_EQ(pictplot_state->fade, 10u);
    // Saved into the file and read back when it is opened again.
    ASSERT_TRUE(calc->type("OPTN F1 F2 OPTN F1 F1 EXE"));
    EXPECT_EQ(pictplot_state->fade, 10u);
}

TEST_F(PictPlotApp, RegressionOverThePoints) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 1 EXE 5 EXE 9 EXE EXIT"));
    // REG, X, ax+b.
    ASSERT_TRUE(calc->type("OPTN F6 F2 F1 F1"));
    png("regression_line");
    EXPECT_EQ(pictplot_state->reg_drawn, 1);
    // The three points lie on one line; it passes (129, 127) between the first two, where the
    // picture is bright.
    int black = 0;
    for (int y = 125; y <= 129; ++y) {
        for (int x = 127; x <= 131; ++x) black += calc->pixel(x, 24 + y) == 0 ? 1 : 0;
    }
    EXPECT_GT(black, 0);
    EXPECT_NE(test_picture_row_colour(127), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// The arrows move the window under a drawn regression, which is drawn again in the new window
// (its line moves with the points: 36 columns left after RIGHT).
TEST_F(PictPlotApp, ScrollingRedrawsTheRegression) {
    points_with_regression();
    ASSERT_TRUE(calc->type("RIGHT"));
    png("regression_scrolled");
    EXPECT_EQ(pictplot_state->reg_drawn, 1);
    int black = 0;
    for (int y = 125; y <= 129; ++y) {
        for (int x = 127 - 36; x <= 131 - 36; ++x) black += calc->pixel(x, 24 + y) == 0 ? 1 : 0;
    }
    EXPECT_GT(black, 0);
}

// Points moved in Edit mode: the regression drawn from where they stood goes when EXIT leaves.
TEST_F(PictPlotApp, EditMovesDropTheRegression) {
    points_with_regression();
    // EDIT without a move keeps it.
    ASSERT_TRUE(calc->type("OPTN F6 F3 EXIT"));
    EXPECT_EQ(pictplot_state->reg_drawn, 1);
    ASSERT_TRUE(calc->type("OPTN F6 F3 EXE RIGHT RIGHT EXE EXIT"));
    png("edit_moved_regression");
    EXPECT_EQ(pictplot_state->reg_drawn, 0);
}

TEST_F(PictPlotApp, RegressionNeedsATimeForEveryPoint) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 1 EXE 5 EXE EXIT"));
    ASSERT_EQ(item_list_remove_element(ITEM_LIST_CODE_PGRAPH, 2, 2), 0);
    // The list lengths are read again by the List screen.
    ASSERT_TRUE(calc->type("OPTN F3 EXIT"));
    ASSERT_TRUE(calc->type("OPTN F6 F2 F1 F1"));
    png("regression_dimension_error");
    EXPECT_EQ(pictplot_state->reg_drawn, 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(PictPlotApp, ArrowsMoveTheWindowOverThePicture) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 5 EXE EXIT EXIT"));
    // RIGHT moves the window 36 dots of 1/30: Xmin -6.3 + 1.2.
    ASSERT_TRUE(calc->type("RIGHT"));
    png("scrolled_right");
    EXPECT_TRUE(same(pictplot_state->pict_view.xmin, num("-5.1")))
        << hex(pictplot_state->pict_view.xmin);
    // The point at X 0 is now 36 columns further left.
    EXPECT_GT(magenta(156 - 9, 24 + 96 - 9, 156 + 9, 24 + 96 + 9), 10);
}

// While PAN drags the graphs the picture stays under them: its rows (each of its own colour)
// keep their places, and only the axes move.
TEST_F(PictPlotApp, PanDragsTheGraphsOverAStillPicture) {
    open_picture();
    const auto before = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("OPTN F6 F5 EXE DOWN DOWN DOWN DOWN DOWN DOWN"));
    png("pan_dragged");
    const auto dragged = headless_snapshot(*calc);
    // Columns 20..120 and rows 40..170 of the display: clear of the cursor in the middle, of
    // the status line and of the vertical axis; the horizontal axis crosses them.
    int kept = 0, total = 0;
    for (int y = 40; y <= 170; ++y) {
        for (int x = 20; x <= 120; ++x) {
            const size_t i = static_cast<size_t>(y) * DISP_WIDTH + static_cast<size_t>(x);
            kept += dragged[i] == before[i] ? 1 : 0;
            ++total;
        }
    }
    EXPECT_GT(kept, total * 9 / 10);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(PictPlotApp, ModifyWithoutAGraphFunction) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F5"));
    png("modify_no_item");
    EXPECT_EQ(pictplot_state->yeq_drawn, 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(PictPlotApp, UndoPutsBackATimeThatStoodBefore) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 9 EXE EXIT EXIT"));
    // The T list longer than the points: 0, 7, 8.
    for (const char* v : {"7", "8"}) {
        const CalcValue value = valuetest::val(v);
        ASSERT_EQ(item_list_write_value(&value, ITEM_LIST_CODE_PGRAPH, 2, 0), 0);
    }
    ASSERT_TRUE(calc->type("OPTN F2 1 EXE"));
    EXPECT_TRUE(same(element(2, 2), num("1")));
    EXPECT_EQ(length(2), 3);
    ASSERT_TRUE(calc->type("OPTN F2"));
    EXPECT_EQ(pictplot_state->point_count, 1);
    EXPECT_EQ(length(0), 1);
    EXPECT_EQ(length(2), 3);
    EXPECT_TRUE(same(element(2, 2), num("7")));
    // UNDO right after Plot mode is entered again does nothing.
    ASSERT_TRUE(calc->type("EXIT OPTN F2 OPTN F2"));
    EXPECT_EQ(pictplot_state->point_count, 1);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(PictPlotApp, DeleteBottomOfTheLongerColumn) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 1 EXE 2 EXE 3 EXE EXIT EXIT"));
    // Y and the colours two longer than X.
    for (const char* v : {"1", "2"}) {
        const CalcValue value = valuetest::val(v);
        const CalcValue colour = valuetest::val("5");
        ASSERT_EQ(item_list_write_value(&value, ITEM_LIST_CODE_PGRAPH, 1, 0), 0);
        ASSERT_EQ(item_list_write_value(&colour, ITEM_LIST_CODE_PGRAPH, 3, 0), 0);
    }
    ASSERT_TRUE(calc->type("OPTN F3"));
    EXPECT_EQ(pictplot_state->point_count, 3);
    // The first DEL-BTM goes to Y5, the second deletes it and cuts the colours to 4.
    ASSERT_TRUE(calc->type("F3"));
    png("del_btm_jump");
    EXPECT_EQ(length(1), 5);
    ASSERT_TRUE(calc->type("F3"));
    png("del_btm_deleted");
    EXPECT_EQ(length(1), 4);
    EXPECT_EQ(length(3), 4);
    EXPECT_EQ(length(0), 3);
    EXPECT_EQ(length(2), 3);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(PictPlotApp, SaveAsMakesANewFileOfThePictureKind) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 9 EXE EXIT"));
    // FILE, SAVE-AS: the root row, the File Name screen, "BC".
    ASSERT_TRUE(calc->type("OPTN F1 F3"));
    png("save_as_folder");
    ASSERT_TRUE(calc->type("F1 LOG LN"));
    png("save_as_name");
    ASSERT_TRUE(calc->type("EXE"));
    png("saved_as");
    EXPECT_TRUE(fs::exists(user / "FLASH_Folder" / "BC.jq3"));
    // The new file is the current one, and PATH says so.
    std::string path;
    for (int i = 0; i < 40 && pictplot_state->file_path[i] != 0; ++i) {
        path += static_cast<char>(pictplot_state->file_path[i]);
    }
    EXPECT_EQ(path, "\\\\fls0\\BC.jq3");
    char text[32] = {};
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_in_folder(FOLDER_PICTPLT, "PATH", size), 0);
    ASSERT_EQ(mcs_read_current(1, size, text), 0);
    EXPECT_STREQ(text, "\\\\fls0\\BC.jq3");
}

TEST_F(PictPlotApp, SaveAsOfAFrameSeriesEndsInJb3) {
    bool ok = false;
    (void)write_test_series("SER.jb3", 3, 384, 192, &ok);
    ASSERT_TRUE(ok);
    launch();
    ASSERT_TRUE(calc->type("EXE OPTN F1 F3 F1 LOG EXE"));
    EXPECT_TRUE(fs::exists(user / "FLASH_Folder" / "B.jb3"));
}

TEST_F(PictPlotApp, EditCancelAndTheLastPoint) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 5 EXE 9 EXE EXIT"));
    ASSERT_TRUE(calc->type("OPTN F6 F3"));
    // The first point is picked up, moved and the move cancelled with EXIT: the lists stay.
    ASSERT_TRUE(calc->type("EXE RIGHT RIGHT EXIT"));
    EXPECT_EQ(pictplot_state->moving, 0u);
    EXPECT_TRUE(same(element(0, 1), num("0")));
    png("edit_cancelled");
    // DOWN to the last point; moving it leaves the pointer on it (no next point).
    ASSERT_TRUE(calc->type("DOWN"));
    EXPECT_EQ(pictplot_state->cur_point, 2);
    ASSERT_TRUE(calc->type("EXE LEFT EXE"));
    EXPECT_EQ(pictplot_state->cur_point, 2);
    EXPECT_TRUE(same(element(0, 2), num("4.1"))) << hex(element(0, 2));
    // The status line shows the point's time and number over the picture.
    png("edit_last_point");
    // QUIT goes back to the picture screen.
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(pictplot_state->moving, 1u);
    ASSERT_TRUE(calc->type("SHIFT EXIT"));
    EXPECT_EQ(pictplot_state->moving, 0u);
    EXPECT_EQ(pictplot_state->mode, PICT_MODE_PICTURE);
}

TEST_F(PictPlotApp, InfoPopupWaitsForExit) {
    open_picture();
    // Fill the picture's 50 points, then one more: "Too many plots".
    std::string keys = "OPTN F2";
    for (int i = 0; i < 50; ++i) keys += " 5 EXE";
    ASSERT_TRUE(calc->type(keys));
    png("finish_plotting");
    EXPECT_EQ(pictplot_state->point_count, 50);
    // Keys other than EXIT do nothing to the popup.
    ASSERT_TRUE(calc->type("EXE 1 LEFT"));
    EXPECT_EQ(pictplot_state->point_count, 50);
    ASSERT_TRUE(calc->type("EXIT EXE"));
    png("too_many_plots");
    EXPECT_EQ(pictplot_state->point_count, 50);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    EXPECT_EQ(length(0), 50);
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

TEST_F(PictPlotApp, TruncatedPictureKeepsTheOpenOne) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 9 EXE EXIT"));
    // A copy of the picture cut in the middle of its image.
    const fs::path good = user / "FLASH_Folder" / "PP.jq3";
    const fs::path cut = user / "FLASH_Folder" / "CUT.jq3";
    fs::copy_file(good, cut);
    fs::resize_file(cut, fs::file_size(good) / 2);
    // FILE, OPEN: the cut file is the first of the list.
    ASSERT_TRUE(calc->type("OPTN F1 F1 EXE"));
    png("truncated_picture_error");
    ASSERT_TRUE(calc->type("EXIT"));
    // The open picture and its point are as they were.
    EXPECT_EQ(pictplot_state->pict_kind, PICT_KIND_SINGLE);
    EXPECT_EQ(pictplot_state->point_count, 1);
    EXPECT_EQ(length(0), 1);
    std::string path;
    for (int i = 0; i < 40 && pictplot_state->file_path[i] != 0; ++i) {
        path += static_cast<char>(pictplot_state->file_path[i]);
    }
    EXPECT_EQ(path, "\\\\fls0\\PP.jq3");
}

TEST_F(PictPlotApp, LeavingPutsTheSetupBack) {
    system_state.grid = 3;
    system_state.axes = 1;
    open_picture();
    // The application's own settings: no grid, axes on.
    EXPECT_EQ(system_state.grid, 1);
    EXPECT_EQ(system_state.axes, 0);
    ASSERT_TRUE(calc->type("MENU"));
    png("left_to_main_menu");
    // EXE on the same icon: the exit routine puts the setup back before the entry saves it
    // again, and the picture of PATH opens at once.
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_NE(pictplot_state, nullptr);
    EXPECT_EQ(pictplot_state->saved_setup[0], 3);
    EXPECT_EQ(pictplot_state->saved_setup[1], 1);
    EXPECT_EQ(pictplot_state->pict_kind, PICT_KIND_SINGLE);
    png("reopened_from_path");
}

TEST_F(PictPlotApp, LaterSettingsVersionIsRefused) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 9 EXE EXIT OPTN F1 F2"));
    // A copy whose settings block says version "02".
    const fs::path good = user / "FLASH_Folder" / "PP.jq3";
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string head("0100\0\0\0\x08", 8);
    const size_t at = bytes.find(head);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(bytes.find(head, at + 1), std::string::npos);
    bytes[at + 1] = '2';
    std::ofstream(user / "FLASH_Folder" / "A2.jq3", std::ios::binary) << bytes;
    // FILE, OPEN: A2 is the first of the list.
    ASSERT_TRUE(calc->type("OPTN F1 F1 EXE"));
    png("version_error");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(pictplot_state->point_count, 1);
    EXPECT_EQ(length(0), 1);
    EXPECT_EQ(pictplot_state->file_path[7], 'P');
}

TEST_F(PictPlotApp, DefGDrawsAFunctionOverThePicture) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F4"));
    png("defg_list");
    ASSERT_TRUE(calc->type("XTT EXE"));
    png("defg_typed");
    ASSERT_TRUE(calc->type("F6"));
    png("defg_drawn");
    EXPECT_EQ(pictplot_state->yeq_drawn, 1);
    // Y = X through (2, 2): column 3 + 8.3 x 30, row 189 - 5.1 x 30, in the function's blue.
    int blue = 0;
    for (int y = 34; y <= 38; ++y) {
        for (int x = 250; x <= 254; ++x) blue += calc->pixel(x, 24 + y) == 0x001F ? 1 : 0;
    }
    EXPECT_GT(blue, 0);
    // A new Xmin in the V-Window: the function is drawn again in the new window, through
    // (2, 2) now at column 3 + 3 x 378 / 7.3.
    ASSERT_TRUE(calc->type("SHIFT F3 NEG 1 EXE EXIT"));
    png("defg_new_window");
    EXPECT_EQ(pictplot_state->yeq_drawn, 1);
    blue = 0;
    for (int y = 33; y <= 39; ++y) {
        for (int x = 155; x <= 161; ++x) blue += calc->pixel(x, 24 + y) == 0x001F ? 1 : 0;
    }
    EXPECT_GT(blue, 0);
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
    // EXIT in the selection at start leaves to the main menu.
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(launcher_in_menu(), 1);
}

// A new calculator has no picture: the selection at start reads "No Data", and EXIT leaves to
// the main menu as MENU does (it used to stay, so that only MENU left). Opened again from the
// menu, the application shows the selection again.
TEST_F(PictPlotApp, ExitWithoutAPictureLeavesToTheMainMenu) {
    launch();
    png("no_picture_selection");
    ASSERT_EQ(launcher_in_menu(), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    png("no_picture_exit");
    EXPECT_EQ(launcher_in_menu(), 1);
    ASSERT_TRUE(calc->type("EXE"));
    png("no_picture_again");
    EXPECT_EQ(launcher_in_menu(), 0);
    EXPECT_EQ(launcher_app_message(), kMsgPictPlot);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(launcher_in_menu(), 1);
}

}  // namespace
