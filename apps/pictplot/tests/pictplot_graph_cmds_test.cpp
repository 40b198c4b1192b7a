// The graph commands of Zurevoz Azod's picture screen through the headless calculator: the zoom
// keys, PAN, TRACE, a sketch and G-Solve run by the graph engine with the picture and the points
// kept under the graphs, the data points drawn with a regression, and the busy indicator of the
// automatic playback. Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "apps/pictplot/pictplot_state.h"
#include "apps/pictplot/tests/pictplot_app_fixture.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/system_state.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_vwin.h"
#include "storage/list_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/numbers.h"
#include "testsupport/picture_files.h"
#include "testsupport/test_output.h"

namespace fs = std::filesystem;

namespace {

using pictplot_test::app_index;
using pictplot_test::hex;
using pictplot_test::same;
using testnum::num;

constexpr int32_t kTop = 24;  // display row of content row 0
constexpr uint16_t kMagenta = 0xF81F;

class PictPlotGraphCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        user = fs::temp_directory_path() / ("qel_pictplot_cmds_" + std::to_string(::getpid()));
        fs::remove_all(user);
        fs::create_directories(user / "FLASH_Folder");
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
    }
    void TearDown() override {
        calc.reset();
        fs::remove_all(user);
    }
    void png(const std::string& name) {
        EXPECT_TRUE(calc->save_png(test_output_path("pictplot_cmd_" + name + ".png")));
    }
    void launch() {
        const int index = app_index();
        ASSERT_GE(index, 0);
        std::string keys;
        for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
        for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
        ASSERT_TRUE(calc->type(keys + "EXE"));
    }
    // The test picture (rows of test_picture_row_colour) opened, points plotted at the keypad
    // digits given, back on the picture screen with the bar hidden.
    void open_with_points(const std::string& digits) {
        bool ok = false;
        (void)write_test_picture("PP.jq3", PICTURE_FORMAT_RGB565, 384, 192, &ok);
        ASSERT_TRUE(ok);
        launch();
        ASSERT_TRUE(calc->type("EXE"));
        ASSERT_NE(pictplot_state, nullptr);
        std::string keys = "OPTN F2";
        for (char d : digits) keys += std::string(" ") + d + " EXE";
        if (!digits.empty()) {
            ASSERT_TRUE(calc->type(keys + " EXIT EXIT"));
        }
        ASSERT_EQ(pictplot_state->point_count, digits.size());
    }
    // Pixels of the rectangle (content coordinates) that show the picture as it was loaded.
    int picture_pixels(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                n += calc->pixel(x, kTop + y) == test_picture_row_colour(y) ? 1 : 0;
            }
        }
        return n;
    }
    int colour_pixels(uint16_t colour, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) n += calc->pixel(x, kTop + y) == colour ? 1 : 0;
        }
        return n;
    }
    // Element n of the points' colour list as an integer (-1 when it cannot be read).
    static int colour_code(uint32_t n) {
        CalcValue v{};
        if (item_list_read_pair(v, ITEM_LIST_CODE_PGRAPH, 3, n) != 0) return -1;
        BcdNumber b{};
        std::memcpy(b.bytes, v.bytes, sizeof b.bytes);
        for (int c = 0; c < 16; ++c) {
            if (same(b, num(std::to_string(c).c_str()))) return c;
        }
        return -1;
    }
    // The marker of a point drawn around content pixel (x, y).
    bool marker_at(int x, int y) {
        return colour_pixels(kMagenta, x - 9, y - 9, x + 9, y + 9) > 10;
    }

    fs::path user;
    std::unique_ptr<HeadlessCalculator> calc;
};

// '+' and '-' zoom about the middle of the picture by the factors (2 and 2): the window is
// halved and doubled, the picture stays where it is and the points follow the window.
TEST_F(PictPlotGraphCommands, ZoomKeysChangeTheWindowOverThePicture) {
    open_with_points("59");
    const PictPlotState& s = *pictplot_state;
    ASSERT_TRUE(marker_at(318, 34));
    struct Step {
        const char* key;
        const char* xmin;
        const char* ymax;
        bool second_shown;  // the point at X 4.2 inside the window
        int second_x;
        int second_y;
    } steps[] = {
        {"+", "-3.15", "1.55", false, 0, 0},
        {"-", "-6.3", "3.1", true, 318, 34},
        {"-", "-12.6", "6.2", true, 255, 65},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(calc->type(step.key));
        png(std::string("zoom_") + step.xmin);
        EXPECT_TRUE(same(s.pict_view.xmin, num(step.xmin))) << step.key << hex(s.pict_view.xmin);
        EXPECT_TRUE(same(s.pict_view.ymax, num(step.ymax))) << step.key << hex(s.pict_view.ymax);
        // The point at the origin stays in the middle; the picture stays under the graph.
        EXPECT_TRUE(marker_at(192, 96)) << step.key;
        EXPECT_GT(picture_pixels(20, 5, 170, 80), 10000) << step.key;
        if (step.second_shown) {
            EXPECT_TRUE(marker_at(step.second_x, step.second_y)) << step.key;
        } else {
            EXPECT_EQ(colour_pixels(kMagenta, 300, 20, 340, 50), 0) << step.key;
        }
        // The window went into "VWIN" too.
        VWindow w{};
        ASSERT_EQ(graph_vwin_read(w), 0);
        EXPECT_TRUE(same(w.value[VWIN_XMIN], num(step.xmin))) << step.key;
    }
}

// Without points the zoom keys work the same; ZOOM's PREVIOUS (SHIFT F2, F6, F5) goes back to
// the window before the last zoom.
TEST_F(PictPlotGraphCommands, ZoomWithoutPointsAndBackToThePreviousWindow) {
    open_with_points("");
    const PictPlotState& s = *pictplot_state;
    ASSERT_TRUE(calc->type("+"));
    EXPECT_TRUE(same(s.pict_view.xmin, num("-3.15"))) << hex(s.pict_view.xmin);
    ASSERT_TRUE(calc->type("SHIFT F2 F6 F5"));
    png("zoom_previous");
    EXPECT_TRUE(same(s.pict_view.xmin, num("-6.3"))) << hex(s.pict_view.xmin);
    EXPECT_GT(picture_pixels(20, 5, 170, 80), 10000);
    // TRACE has nothing to trace without points.
    ASSERT_TRUE(calc->type("SHIFT F1"));
    EXPECT_EQ(s.mode, PICT_MODE_PICTURE);
}

// ZOOM BOX: the free cursor over the picture places two corners; the window between them is
// taken, smaller than the picture's and right of the middle.
TEST_F(PictPlotGraphCommands, BoxZoomOverThePicture) {
    open_with_points("5");
    const PictPlotState& s = *pictplot_state;
    ASSERT_TRUE(calc->type("SHIFT F2 F1 EXE"));
    png("box_first_corner");
    EXPECT_GT(picture_pixels(20, 5, 170, 80), 10000);
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT UP UP UP UP UP UP"));
    png("box_second_corner");
    ASSERT_TRUE(calc->type("EXE"));
    png("box_zoomed");
    EXPECT_TRUE(same(s.pict_view.xmin, num("0"))) << hex(s.pict_view.xmin);
    EXPECT_TRUE(same(s.pict_view.ymin, num("0"))) << hex(s.pict_view.ymin);
    // The point at the origin now stands at the bottom left corner of the window.
    EXPECT_TRUE(marker_at(3, 189));
    EXPECT_GT(picture_pixels(20, 5, 170, 80), 10000);
}

// PAN: EXE takes the graph, the arrows drag it, EXE drops it; the window moves against the drag
// by the dragged dots and the point is drawn where it went, over the same picture.
TEST_F(PictPlotGraphCommands, PanDragsTheWindowOverThePicture) {
    open_with_points("5");
    const PictPlotState& s = *pictplot_state;
    // PAN is F5 on the second page of the menu with points.
    ASSERT_TRUE(calc->type("OPTN F6 F5"));
    png("pan_started");
    EXPECT_GT(picture_pixels(20, 5, 170, 80), 10000);
    ASSERT_TRUE(calc->type("EXE RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT"));
    png("pan_dragging");
    ASSERT_TRUE(calc->type("EXE"));
    png("pan_dropped");
    ASSERT_TRUE(calc->type("EXIT"));
    png("pan_done");
    // The window moved left: its middle, 0 before, is now right of column 192.
    EXPECT_TRUE(s.pict_view.xmin.bytes[0] >= 0x50) << "negative: " << hex(s.pict_view.xmin);
    int column = -1;
    for (int x = 200; x < 381 && column < 0; ++x) {
        if (calc->pixel(x, kTop + 96) == kMagenta) column = x;
    }
    ASSERT_GT(column, 192);
    EXPECT_FALSE(marker_at(192, 96));
    EXPECT_GT(picture_pixels(20, 5, 170, 80), 10000);
    EXPECT_EQ(s.point_count, 1);
}

// TRACE steps through the points from the first; the picture is under the cursor's screen and
// EXIT comes back to the picture screen.
TEST_F(PictPlotGraphCommands, TraceStepsThroughThePoints) {
    open_with_points("159");
    ASSERT_TRUE(calc->type("SHIFT F1"));
    png("trace_first");
    EXPECT_GT(picture_pixels(20, 5, 170, 60), 7000);
    // The readout at the bottom of the screen.
    EXPECT_GT(colour_pixels(0, 0, 168, 383, 191), 20);
    uint16_t before[21][21];
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) before[y][x] = calc->pixel(192 - 10 + x, kTop + 96 - 10 + y);
    }
    ASSERT_TRUE(calc->type("RIGHT"));
    png("trace_second");
    // The cursor came to the second point (the middle).
    int changed = 0;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            changed += calc->pixel(192 - 10 + x, kTop + 96 - 10 + y) != before[y][x] ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 4);
    // FORMAT gives the traced point a colour of its own (the third choice, red) in the points'
    // colour list.
    ASSERT_TRUE(calc->type("SHIFT 5 3"));
    png("trace_format_red");
    EXPECT_EQ(colour_code(2), COLOR_RED);
    EXPECT_EQ(colour_code(1), COLOR_MAGENTA);
    // V-Window during the trace ends it and opens the picture screen's V-Window screen.
    ASSERT_TRUE(calc->type("SHIFT F3"));
    png("trace_vwindow");
    EXPECT_EQ(picture_pixels(20, 5, 170, 80), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    png("trace_left");
    EXPECT_TRUE(marker_at(66, 158));
    EXPECT_TRUE(marker_at(318, 34));
    EXPECT_FALSE(marker_at(192, 96));
    EXPECT_GT(colour_pixels(disp_palette_color(COLOR_RED), 183, 87, 201, 105), 10);
    EXPECT_EQ(pictplot_state->mode, PICT_MODE_PICTURE);
}

// A linear regression over three points draws the line and the data graph: the engine's plotted
// copies of the points are made for it.
TEST_F(PictPlotGraphCommands, RegressionDrawsItsDataPoints) {
    open_with_points("159");
    ASSERT_TRUE(calc->type("OPTN F6 F2 F1 F1"));
    png("regression_with_data");
    ASSERT_EQ(pictplot_state->reg_drawn, 1);
    // The plotted copies of StatGraph1 (STAT15 and STAT16 hold X and Y of the three points).
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 15), 3);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 16), 3);
    // The zoom keys keep the regression over the picture: the line still passes the origin.
    ASSERT_TRUE(calc->type("-"));
    png("regression_zoomed_out");
    EXPECT_EQ(pictplot_state->reg_drawn, 1);
    int ink = colour_pixels(0, 150, 70, 160, 110) + colour_pixels(0, 224, 82, 234, 110);
    EXPECT_GT(ink, 0);
}

// The sketch menu's Vertical line drawn at the free cursor over the picture; G-Solve ROOT on the
// regression line finds its root and the picture stays under the readout.
TEST_F(PictPlotGraphCommands, SketchAndSolveOverThePicture) {
    open_with_points("159");
    const int before = 180 * 76 - picture_pixels(200, 5, 379, 80);
    // SKETCH, next page, Vertical: the cursor moved right of the y axis, EXE draws the line.
    ASSERT_TRUE(calc->type("SHIFT F4 F6 F4 RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT"));
    png("sketch_vertical_cursor");
    ASSERT_TRUE(calc->type("EXE"));
    png("sketch_vertical");
    ASSERT_TRUE(calc->type("EXIT"));
    png("sketch_vertical_done");
    EXPECT_GT(picture_pixels(20, 5, 170, 80), 10000);
    // The line stays over the picture: a column of ink through the rows above the points.
    const int after = 180 * 76 - picture_pixels(200, 5, 379, 80);
    EXPECT_GE(after - before, 70) << before << " " << after;
    // G-Solve needs a drawn graph: nothing happens before the regression.
    ASSERT_TRUE(calc->type("SHIFT F5 F1"));
    EXPECT_EQ(pictplot_state->reg_drawn, 0);
    ASSERT_TRUE(calc->type("OPTN F6 F2 F1 F1"));
    ASSERT_EQ(pictplot_state->reg_drawn, 1);
    ASSERT_TRUE(calc->type("SHIFT F5 F1"));
    png("solve_root");
    EXPECT_GT(picture_pixels(20, 5, 170, 60), 7000);
    ASSERT_TRUE(calc->type("EXIT"));
    png("solve_done");
    EXPECT_EQ(pictplot_state->reg_drawn, 1);
}

// MODIFY of a graph function chosen with DefG: Y1 = AX with A 0 lies on the x axis; RIGHT steps A
// to 1 and the graph Y = X is drawn over the picture, and stays after EXIT.
TEST_F(PictPlotGraphCommands, ModifyStepsACoefficientOverThePicture) {
    open_with_points("");
    ASSERT_TRUE(calc->type("OPTN F4 ALPHA XTT XTT EXE F6"));
    ASSERT_EQ(pictplot_state->yeq_drawn, 1);
    ASSERT_TRUE(calc->type("OPTN F5"));
    png("modify_screen");
    EXPECT_GT(picture_pixels(200, 5, 379, 80), 8000);
    ASSERT_TRUE(calc->type("RIGHT"));
    png("modify_stepped");
    ASSERT_TRUE(calc->type("EXIT"));
    png("modify_done");
    EXPECT_EQ(pictplot_state->yeq_drawn, 1);
    // Y = X through (2, 2): column 3 + 8.3 x 30, row 189 - 5.1 x 30, in the function's blue.
    EXPECT_GT(colour_pixels(0x001F, 250, 34, 254, 38), 0);
    EXPECT_GT(picture_pixels(20, 5, 170, 80), 10000);
}

// DefG after a regression: the function Y1 = X is drawn beside the regression line, which stays.
TEST_F(PictPlotGraphCommands, DefGKeepsTheRegression) {
    open_with_points("159");
    ASSERT_TRUE(calc->type("OPTN F6 F2 F1 F1"));
    ASSERT_EQ(pictplot_state->reg_drawn, 1);
    ASSERT_TRUE(calc->type("OPTN F4 XTT EXE F6"));
    png("defg_with_regression");
    EXPECT_EQ(pictplot_state->reg_drawn, 1);
    EXPECT_EQ(pictplot_state->yeq_drawn, 1);
    // Y = X through (2, 2) in blue; the line of slope 0.492 through (2, 0.98) in black.
    EXPECT_GT(colour_pixels(0x001F, 250, 34, 254, 38), 0);
    EXPECT_GT(colour_pixels(0, 249, 63, 255, 70), 0);
    EXPECT_GT(picture_pixels(20, 5, 170, 60), 7000);
}

// The busy indicator turns while the frames of a series are played automatically.
TEST_F(PictPlotGraphCommands, AutoPlaybackTurnsTheBusyIndicator) {
    bool ok = false;
    (void)write_test_series("SER.jb3", 3, 384, 192, &ok);
    ASSERT_TRUE(ok);
    launch();
    ASSERT_TRUE(calc->type("EXE"));
    const PictPlotState& s = *pictplot_state;
    ASSERT_TRUE(calc->type("OPTN F6 F6 F2 F1"));
    ASSERT_EQ(s.mode, PICT_MODE_PLAYBACK);
    const uint32_t draws = busy_state.draw_count;
    const int32_t before = s.shown_frame;
    calc->host().advance_clock(1000);
    ASSERT_TRUE(calc->wait_idle());
    for (int i = 0; i < 2000 && s.shown_frame == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(calc->wait_idle());
    }
    png("playback_busy");
    EXPECT_NE(s.shown_frame, before);
    EXPECT_GT(busy_state.draw_count, draws);
    ASSERT_TRUE(calc->type("AC"));
    EXPECT_EQ(s.mode, PICT_MODE_PICTURE);
}

}  // namespace
