// The graph screen driven by keys through the headless host (the fixture in
// graph_screen_fixture.h): the SKETCH commands: tangent and normal, clipped lines,
// the inverse graph, and what the sketch menu ends.

#include "base/key_codes.h"
#include "engines/graph/screen/graph_screen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/headless_host.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/screen/graph_blink.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_select.h"
#include "engines/graph/screen/graph_sketch.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/screen/graph_value_entry.h"
#include "engines/graph/screen/gsolve_search.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/table/gtable_screen.h"
#include "engines/graph/tests/graph_screen_fixture.h"
#include "engines/graph/tests/graph_test_support.h"
#include "storage/clip.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/key_script.h"

namespace {

// planes in the sketch colour and reads out its equation (the derivative readout off).
TEST_F(GraphScreen, TangentAndNormalDrawTheLineAndReadItsEquation) {
    const struct {
        const char* expression;
        int32_t command;
        const char* typed_x;  // where the cursor goes first (nullptr: stays at x = 0)
        const char* equation;
        const char* on_x;  // a point of the line away from the cursor and the axes
        const char* on_y;
    } cases[] = {
        // Slope -1 through (0, -2): the negative sign character, then "X-2".
        {"x^2-x-2", KEY_CMD_TANGENT, nullptr,
         "Y=\x87"
         "X-2",
         "-4", "2"},
        // The normal where the slope is 0 is the vertical line through the point.
        {"(x-1)^2", KEY_CMD_NORMAL, "1", "X=1", "1", "2"},
        // Y = 2X + 1 is its own tangent.
        {"2x+1", KEY_CMD_TANGENT, nullptr, "Y=2X+1", "-1", "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        system_state.derivative_display = 1;
        system_state.sketch_colour = 4;  // red
        store_selected(1, c.expression, GFUNC_TYPE_Y);
        graph_planes_reserved();
        open(GRAPH_APP_DRAW);
        press({c.command});
        EXPECT_STREQ(graph_command_title(c.command),
                     c.command == KEY_CMD_TANGENT ? "Tangent" : "Normal");
        if (c.typed_x != nullptr) press({c.typed_x[0], KEY_CTRL_EXE});
        press({KEY_CTRL_EXE});
        save("sketch_line_" + std::to_string(&c - &cases[0]));
        EXPECT_TRUE(shows_text(0, 150, c.equation));
        // The line lies in the planes: it is there after the next key redraws the screen.
        press({KEY_CTRL_RIGHT});
        GraphContext probe{};
        graph_settings_load(probe);
        ASSERT_EQ(graph_view_setup(probe, 1), 0);
        int32_t column = 0;
        ASSERT_EQ(graph_x_to_column(gnum_text(c.on_x), probe.view, column, 0), 0);
        const int32_t row = row_of(c.on_y);
        int red = 0;
        for (int32_t r = row - 1; r <= row + 1; ++r) {
            red += disp_get_pixel(r, column) == disp_palette_color(COLOR_RED) ? 1 : 0;
        }
        EXPECT_GT(red, 0);
        EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    }
}

// FORMAT during Tangent chooses the line's style and colour before EXE draws it.
TEST_F(GraphScreen, FormatDuringTangentColoursTheLine) {
    system_state.derivative_display = 1;
    system_state.sketch_colour = 4;  // red
    store_selected(1, "2x+1", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_TANGENT, 30101});
    press({'2'});                          // the colour item
    press({KEY_CTRL_DOWN, KEY_CTRL_EXE});  // the colour after red
    press({KEY_CTRL_EXIT});
    press({KEY_CTRL_EXE});
    save("sketch_tangent_formatted");
    // The tangent lies on the graph: at (-1, -1) the line's colour covers the blue.
    const uint16_t at = disp_get_pixel(row_of("-1"), 162);
    EXPECT_NE(at, disp_palette_color(COLOR_RED));
    EXPECT_NE(at, disp_palette_color(COLOR_BLUE));
    EXPECT_NE(at, RGB565_WHITE);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// The clipped form of a tangent or normal: the segment between the crossings with the view's
// border; a line that misses the view, or a point without a y, draws nothing.
TEST_F(GraphScreen, ClippedLinesDrawOnlyTheSegmentInsideTheView) {
    GraphContext ctx{};
    graph_settings_load(ctx);
    ASSERT_EQ(graph_view_setup(ctx, 1), 0);  // x -6.3..6.3, y -3.1..3.1
    ctx.sketch_colour = COLOR_RED;
    const struct {
        const char* x0;
        const char* slope;  // nullptr: the infinite slope
        const char* y0;
        int32_t command;
        const char* on_x;  // a point on the segment, or nullptr when nothing is drawn
        const char* on_y;
    } cases[] = {
        {"0", "1", "0", KEY_CMD_TANGENT, "2", "2"},
        {"0", "2", "0", KEY_CMD_NORMAL, "2", "-1"},           // slope -1/2
        {"2", "0", "1", KEY_CMD_NORMAL, "2", "-2"},           // vertical through x = 2
        {"-1", nullptr, "0", KEY_CMD_TANGENT, "-1", "2.5"},   // vertical through x = -1
        {"0", "1", "20", KEY_CMD_TANGENT, nullptr, nullptr},  // misses the view
        {"9", "0", "1", KEY_CMD_NORMAL, nullptr, nullptr},    // vertical left of the view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x0) + " " + (c.slope != nullptr ? c.slope : "inf"));
        disp_fill_content_clipped(0, 0, 383, 191, COLOR_WHITE);
        const BcdNumber slope =
            c.slope != nullptr ? gnum_text(c.slope) : gnum_error(CALC_ERR_UNDEFINED);
        graph_line_draw_clipped(gnum_text(c.x0), slope, gnum_text(c.y0), c.command, ctx);
        if (c.on_x == nullptr) {
            EXPECT_EQ(colour_pixels(COLOR_RED, GRAPH_FIRST_COLUMN, GRAPH_LAST_COLUMN), 0);
            continue;
        }
        int32_t column = 0;
        ASSERT_EQ(graph_x_to_column(gnum_text(c.on_x), ctx.view, column, 0), 0);
        const int32_t row = row_of(c.on_y);
        int red = 0;
        for (int32_t r = row - 1; r <= row + 1; ++r) {
            for (int32_t k = column - 1; k <= column + 1; ++k) {
                red += disp_get_pixel(r, k) == disp_palette_color(COLOR_RED) ? 1 : 0;
            }
        }
        EXPECT_GT(red, 0);
    }
    // A point without a y draws nothing.
    disp_fill_content_clipped(0, 0, 383, 191, COLOR_WHITE);
    graph_line_draw_clipped(gnum_int(0), gnum_int(1), gnum_error(CALC_ERR_MATH), KEY_CMD_TANGENT,
                            ctx);
    EXPECT_EQ(colour_pixels(COLOR_RED, GRAPH_FIRST_COLUMN, GRAPH_LAST_COLUMN), 0);
}

// Inverse of the one graph drawn (no choice to make): Y = X^2 drawn again as X = Y^2 in the
// sketch colour; Cls takes it away.
TEST_F(GraphScreen, InverseDrawsTheGraphWithXAndYExchangedAndClsRemovesIt) {
    system_state.sketch_colour = 4;  // red
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_INVERSE});
    save("sketch_inverse");
    // (4, 2) and (4, -2) lie on X = Y^2: column 192 + 4 * 30.
    const auto red_near = [&](const char* y) {
        int red = 0;
        for (int32_t r = row_of(y) - 1; r <= row_of(y) + 1; ++r) {
            for (int32_t c = 311; c <= 313; ++c) {
                red += disp_get_pixel(r, c) == disp_palette_color(COLOR_RED) ? 1 : 0;
            }
        }
        return red;
    };
    EXPECT_GT(red_near("2"), 0);
    EXPECT_GT(red_near("-2"), 0);
    EXPECT_GT(blue_pixels(), 100);  // the graph itself stays
    press({KEY_CMD_CLS});
    EXPECT_EQ(red_near("2"), 0);
    EXPECT_GT(blue_pixels(), 100);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// FORMAT with two graphs drawn asks which one: the first is offered, DOWN offers the second,
// EXE takes it and only its colour changes.
TEST_F(GraphScreen, FormatAsksForTheGraphWhenSeveralAreDrawn) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y);
    const uint8_t first = graph_func_colour(1);
    const uint8_t second = graph_func_colour(2);
    open(GRAPH_APP_DRAW);
    press({30101});
    save("select_offered");
    uint32_t style[3] = {};
    uint8_t status[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(status, style);
    EXPECT_EQ(style[1], 1912u);  // "[up]/[down]:Select graph"
    press({KEY_CTRL_DOWN, KEY_CTRL_EXE});
    press({'2'});
    press({KEY_CTRL_DOWN, KEY_CTRL_EXE});
    press({KEY_CTRL_EXIT});
    save("select_formatted");
    EXPECT_EQ(graph_func_colour(1), first);
    EXPECT_NE(graph_func_colour(2), second);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// SHIFT pressed while the offered graph blinks: the blink ticks are no key presses, so the
// SHIFT state and its menu stay until the next real key; a second SHIFT takes both away.
TEST_F(GraphScreen, BlinkTicksKeepTheShiftStateOfTheChoice) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30101});  // FORMAT: two graphs, the choice asks
    press({KEY_CTRL_SHIFT});
    ASSERT_EQ(system_state.shift_state, KEY_STATE_SHIFT);
    const int32_t menu = fkey_current_menu();
    EXPECT_GE(menu, FKEY_SHIFT_FIRST);
    EXPECT_LE(menu, FKEY_SHIFT_LAST);
    for (int tick = 0; tick < 3; ++tick) {
        press_code(GRAPH_BLINK_KEY);
        EXPECT_EQ(system_state.shift_state, KEY_STATE_SHIFT) << tick;
        EXPECT_EQ(fkey_current_menu(), menu) << tick;
    }
    save("select_shift_kept");
    press({KEY_CTRL_SHIFT});
    EXPECT_EQ(system_state.shift_state, KEY_STATE_NONE);
    press_code(GRAPH_BLINK_KEY);
    EXPECT_EQ(system_state.shift_state, KEY_STATE_NONE);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// SKETCH (SHIFT F4) while FORMAT asks for the graph ends the choice: the sketch menu shows and
// the screen's own prompt replaces "Select graph"; F1 of the menu is then Cls for the screen.
TEST_F(GraphScreen, SketchMenuEndsTheChoice) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30101});
    uint32_t style[3] = {};
    uint8_t status[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(status, style);
    ASSERT_EQ(style[1], 1912u);
    press({KEY_CTRL_SHIFT, KEY_CTRL_F1 + 3});
    save("select_sketch_menu");
    EXPECT_TRUE(graph_menu_id_test());
    (void)status_get_text(status, style);
    EXPECT_NE(style[1], 1912u);
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// SKETCH (SHIFT F4) while the free cursor of Plot is out ends the command: the cursor goes and
// the sketch menu stays for the screen's key loop, whose F1 (Cls) takes it back to the root.
TEST_F(GraphScreen, SketchMenuEndsTheFreeCursor) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30224});  // Plot
    ASSERT_EQ(graph_cursor_shown, 1);
    press({KEY_CTRL_RIGHT, KEY_CTRL_EXE});
    press({KEY_CTRL_SHIFT, KEY_CTRL_F1 + 3});
    save("free_cursor_sketch_menu");
    EXPECT_TRUE(graph_menu_id_test());
    EXPECT_EQ(graph_cursor_shown, 0);
    press({KEY_CTRL_F1});
    EXPECT_FALSE(graph_menu_id_test());
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// Text over the web graph clears the status prompt first; over other graphs it stays.
TEST_F(GraphScreen, TextOverTheWebGraphClearsTheStatusPrompt) {
    for (const uint8_t mode : {uint8_t{GRPMODE_WEB}, uint8_t{7}}) {
        SCOPED_TRACE(static_cast<int>(mode));
        store_selected(1, "x", GFUNC_TYPE_Y);
        open(GRAPH_APP_DRAW);
        ASSERT_EQ(graph_grpmode_write(mode), 0);
        status_set_text_style(2146, 1, 15, 0);  // "Press [EXE]"
        press({30230});                         // Text
        uint32_t style[3] = {};
        uint8_t status[STATUS_TEXT_BYTES] = {};
        (void)status_get_text(status, style);
        EXPECT_EQ(style[1] == 2146u, mode != GRPMODE_WEB);
        EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    }
}

// SKETCH (SHIFT F4) during trace or a solving command (ROOT) ends it: its cursor goes and the
// sketch menu stays for the screen's key loop; F1 there is Cls, which takes the menu back to the
// screen's root.
TEST_F(GraphScreen, SketchMenuEndsTraceAndSolving) {
    const struct {
        int32_t command;
        const char* picture;
    } cases[] = {{30210, "trace_sketch_cls"}, {KEY_CMD_SOLVE_ROOT, "gsolve_sketch_cls"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        store_selected(1, "x", GFUNC_TYPE_Y);
        open(GRAPH_APP_DRAW);
        press({c.command});
        ASSERT_EQ(graph_cursor_shown, 1);
        press({KEY_CTRL_SHIFT, KEY_CTRL_F1 + 3});
        EXPECT_TRUE(graph_menu_id_test());
        EXPECT_EQ(graph_cursor_shown, 0);
        press({KEY_CTRL_F1});
        save(c.picture);
        EXPECT_FALSE(graph_menu_id_test());
        EXPECT_FALSE(done_);
        EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
        reset_calculator_state();
        GraphScreen::SetUp();
    }
}

}  // namespace
