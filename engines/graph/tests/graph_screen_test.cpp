// The graph screen driven by keys through the headless host: DRAW of Y1 = X^2 in the INITIAL
// window, the kept graph shown again without evaluating, the planes taken anew drawn again, the
// keys that end the screen, and trace with its readouts. The screen runs on a thread of its own
// (the calculator side) while the test types keys and reads the display between them. Pictures
// of the screen go beside the test program.

#include "engines/graph/screen/graph_screen.h"
#include "base/key_codes.h"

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
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/key_script.h"

namespace {

TEST_F(GraphScreen, DrawShowsTheCurveAndKeepsTheGraphMode) {
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    save("y_x2");
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_GRAPH_APP);
    // The vertex at (192, row of 0) is drawn, and so is (x = 1, y = 1).
    EXPECT_EQ(disp_get_pixel(row_of("0"), 192), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(disp_get_pixel(row_of("1"), 222), disp_palette_color(COLOR_BLUE));
    EXPECT_GT(blue_pixels(), 100);
    // A character key other than + and - does nothing; EXIT leaves with -2.
    press({'7'});
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphScreen, ASecondDrawShowsTheKeptGraphWithoutEvaluating) {
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
    // Y1 becomes X through the writer that keeps the graph mode: a second DRAW must not evaluate.
    const std::vector<uint8_t> line = tokens("x");
    ASSERT_EQ(gfunc_expr_write_keep(line.data(), 1), 0);
    ASSERT_EQ(graph_grpmode_read(), GRPMODE_GRAPH_APP);
    open(GRAPH_APP_DRAW);
    EXPECT_EQ(disp_get_pixel(row_of("1"), 222), disp_palette_color(COLOR_BLUE));  // X^2 still
    EXPECT_NE(disp_get_pixel(row_of("2"), 252), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    // The application took its planes anew: the same DRAW now draws Y = X.
    graph_planes_reset();
    graph_planes_reserved();
    open(GRAPH_APP_DRAW);
    save("redrawn_after_new_planes");
    EXPECT_EQ(disp_get_pixel(row_of("2"), 252), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(close(KEY_CTRL_AC), GRAPH_AC);
}

// A changed SETUP on the graph screen of the Graph and Table applications also drops the table
// of their functions, which was worked out under the old settings; another application keeps it.
TEST_F(GraphScreen, SetupChangeDropsTheFunctionTable) {
    for (const char* app : {"@GRAPH", "@TABLE", ""}) {
        SCOPED_TRACE(app);
        graph_test_app = app;
        system_state.linear_input = 0;
        system_state.table_dual_screen = 1;  // the Table application's graph alone
        store_selected(1, "x", GFUNC_TYPE_Y, GFUNC_SELECT_GRAPH | GFUNC_SELECT_TABLE);
        (void)item_matrix_create(ITEM_MATRIX_GRAPHTBL, 3, 2, ITEM_MATRIX);
        open(GRAPH_APP_DRAW);
        // SETUP, the input mode (first line) to linear input, EXIT.
        press({KEY_CTRL_SETUP, KEY_CTRL_F2});
        save(std::string("setup_changed") + app);
        EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_CHANGED);
        EXPECT_EQ(system_state.linear_input, 1);
        uint16_t rows = 0;
        uint16_t columns = 0;
        const bool kept =
            item_matrix_dims(ITEM_MATRIX_GRAPHTBL, rows, columns, ITEM_MATRIX) == 0 && rows > 0;
        EXPECT_EQ(kept, app[0] == 0);
    }
    graph_test_app = "";
}

TEST_F(GraphScreen, NothingSelectedShowsTheErrorAndGoesBack) {
    open(GRAPH_APP_DRAW);  // the error box waits
    save("no_item_selected");
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_ERROR_SHOWN);
    // Resume with nothing drawn has nothing to show.
    int error = 0;
    EXPECT_EQ(graph_app_main(graph_test_profile(), GRAPH_APP_RESUME, &error), GRAPH_NOTHING);
}

TEST_F(GraphScreen, TraceReadsOutThePointAndWalksTheCurve) {
    system_state.derivative_display = 1;  // no derivative line
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CTRL_SHIFT, KEY_CTRL_F1});
    save("trace_start");
    uint32_t style[3] = {};
    uint8_t status[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(status, style);
    EXPECT_EQ(style[1], 1913u);  // "[EXE]:Show coordinates"
    // The status bar shows the prompt with the prompt's indicators (and the plain graph
    // screen's after trace).
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), uint32_t{GRAPH_INDICATORS_PROMPT});
    EXPECT_TRUE(shows_text(0, 174, "X=0"));
    EXPECT_TRUE(shows_text(192, 174, "Y=0"));
    press({KEY_CTRL_RIGHT});
    save("trace_right");
    EXPECT_TRUE(shows_text(0, 174, "X=0.1"));
    EXPECT_TRUE(shows_text(192, 174, "Y=0.01"));
    press({KEY_CTRL_LEFT, KEY_CTRL_LEFT});
    EXPECT_TRUE(shows_text(0, 174,
                           "X=\x87"
                           "0.1"));  // the negative sign character
    // TRACE again ends trace and keeps the screen; EXIT in trace leaves the screen too.
    press({30210});
    EXPECT_FALSE(done_);
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), uint32_t{GRAPH_INDICATORS_GRAPH});
    press({30210});
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphScreen, TypedXMovesTheCursorAndStrictInequalitiesReadWithColons) {
    system_state.derivative_display = 1;
    store_selected(1, "x^2", GFUNC_TYPE_Y_GT);
    store_selected(2, "x", GFUNC_TYPE_Y_GE);
    open(GRAPH_APP_DRAW);
    press({30210});
    EXPECT_TRUE(shows_text(0, 174, "X:0"));
    EXPECT_TRUE(shows_text(192, 174, "Y:0"));
    press({'2', KEY_CTRL_EXE});
    save("typed_x");
    EXPECT_TRUE(shows_text(0, 174, "X:2"));
    EXPECT_TRUE(shows_text(192, 174, "Y:4"));
    press({KEY_CTRL_DOWN});  // Y2 >= X reads with "="
    EXPECT_TRUE(shows_text(0, 174, "X=2"));
    EXPECT_TRUE(shows_text(192, 174, "Y=2"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

TEST_F(GraphScreen, ExeDuringTraceStoresThePointWithItsMarkerAndLabel) {
    system_state.derivative_display = 1;
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT,
           KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT,
           KEY_CTRL_EXE});
    ASSERT_EQ(graph_coordval_count(), 1);
    CoordValEntry e{};
    ASSERT_TRUE(graph_coordval_get(1, e));
    EXPECT_TRUE(gnum_eq(e.x, gnum_text("1")));
    EXPECT_TRUE(gnum_eq(e.y, gnum_text("1")));
    EXPECT_EQ(e.marker, 1);
    press({KEY_CTRL_EXIT});  // trace ends, and with it the screen
    screen_.join();
    // The screen shown again draws the red marker at (1, 1).
    open(GRAPH_APP_RESUME);
    save("stored_point");
    EXPECT_EQ(disp_get_pixel(row_of("1"), 222), disp_palette_color(COLOR_RED));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphScreen, TraceWalksBetweenGraphsAndShowsTheDerivative) {
    system_state.derivative_display = 0;
    system_state.axes = 1;  // the upper readout line is drawn over the graph area
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    store_selected(2, "2x+1", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210});
    EXPECT_TRUE(shows_text(192, 174, "Y=0"));
    EXPECT_TRUE(shows_text(192, 150, "dY/dX=0"));
    press({KEY_CTRL_DOWN});
    EXPECT_TRUE(shows_text(192, 174, "Y=1"));
    EXPECT_TRUE(shows_text(192, 150, "dY/dX=2"));
    press({KEY_CTRL_DOWN});  // wraps to Y1
    EXPECT_TRUE(shows_text(192, 174, "Y=0"));
    press({KEY_CTRL_UP});  // wraps to Y2
    EXPECT_TRUE(shows_text(192, 174, "Y=1"));
    save("trace_second_graph");
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

TEST_F(GraphScreen, GuideLinesFollowTheCursorAndShiftUpDownSwitchThem) {
    run_in_graph();
    system_state.derivative_display = 1;
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210});
    for (int i = 0; i < 10; ++i) press({KEY_CTRL_RIGHT});
    EXPECT_TRUE(shows_text(0, 174, "X=1"));
    save("trace_guides");
    // (1, 1): dots on the point's row from the axis toward it, every third column; and on its
    // column from the point down toward the x axis (the axis' tick reaches column 195).
    const int32_t r = row_of("1");
    EXPECT_EQ(disp_get_pixel(r, 198), RGB565_BLACK);
    EXPECT_EQ(disp_get_pixel(r, 210), RGB565_BLACK);
    EXPECT_NE(disp_get_pixel(r, 199), RGB565_BLACK);
    const int32_t below = r + 12 + (3 - (r + 12) % 3) % 3;  // under the cross
    EXPECT_EQ(disp_get_pixel(below, 222), RGB565_BLACK);
    // The point's "(1,1)" label beside the cursor, right of the cross.
    int label_ink = 0;
    for (int32_t y = r - 6; y <= r + 6; ++y) {
        for (int32_t x = 232; x < 260; ++x) label_ink += disp_get_pixel(y, x) == RGB565_BLACK;
    }
    EXPECT_GT(label_ink, 10);
    press({30053});  // SHIFT+down: off
    save("trace_guides_off");
    EXPECT_EQ(graph_guide_switch, 0);
    EXPECT_NE(disp_get_pixel(r, 198), RGB565_BLACK);
    EXPECT_NE(disp_get_pixel(below, 222), RGB565_BLACK);
    EXPECT_TRUE(shows_text(0, 174, "X=1"));  // the readouts stay
    press({30052});                          // SHIFT+up: on again
    EXPECT_EQ(disp_get_pixel(r, 198), RGB565_BLACK);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

TEST_F(GraphScreen, UndoKeyTakesTheStoredPointBackAndStoresItAgain) {
    run_in_graph();
    system_state.derivative_display = 1;
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210, KEY_CTRL_UNDO});  // nothing stored yet: nothing happens
    EXPECT_EQ(graph_coordval_count(), 0);
    press({KEY_CTRL_EXE});
    EXPECT_EQ(graph_coordval_count(), 1);
    press({KEY_CTRL_UNDO});
    EXPECT_EQ(graph_coordval_count(), 0);
    EXPECT_NE(disp_get_pixel(row_of("0"), 192 + 3), disp_palette_color(COLOR_RED));
    press({KEY_CTRL_UNDO});
    EXPECT_EQ(graph_coordval_count(), 1);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

TEST_F(GraphScreen, TraceWalksXEqualsGraphsUpTheScreenAndStopsAtTheTop) {
    system_state.derivative_display = 1;
    store_selected(1, "Y", GFUNC_TYPE_X);
    open(GRAPH_APP_DRAW);
    press({30210});
    EXPECT_TRUE(shows_text(0, 174, "X=0"));
    EXPECT_TRUE(shows_text(192, 174, "Y=0"));
    press({KEY_CTRL_RIGHT});
    EXPECT_TRUE(shows_text(0, 174, "X=0.1"));
    EXPECT_TRUE(shows_text(192, 174, "Y=0.1"));
    press({KEY_CTRL_LEFT, KEY_CTRL_LEFT});
    EXPECT_TRUE(shows_text(192, 174,
                           "Y=\x87"
                           "0.1"));
    for (int i = 0; i < 40; ++i) press({KEY_CTRL_RIGHT});
    save("trace_x_equals_top");
    EXPECT_TRUE(shows_text(192, 174, "Y=3.1"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

TEST_F(GraphScreen, TraceStepsParametricAndPolarGraphsByThePitch) {
    system_state.derivative_display = 1;
    system_state.axes = 1;  // the upper readout line lies over the graph area
    set_t_range("0", "1", "0.1");
    store_selected(1, "T\\xF6T^2", GFUNC_TYPE_PARAM);
    store_selected(2, "1", GFUNC_TYPE_R);
    store_selected(3, "x+1", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210});
    EXPECT_TRUE(shows_text(0, 174, "X=0"));
    EXPECT_TRUE(shows_text(192, 174, "Y=0"));
    EXPECT_TRUE(shows_text(0, 150, "T=0"));
    press({KEY_CTRL_RIGHT, KEY_CTRL_RIGHT});
    save("trace_parametric");
    EXPECT_TRUE(shows_text(0, 174, "X=0.2"));
    EXPECT_TRUE(shows_text(192, 174, "Y=0.04"));
    EXPECT_TRUE(shows_text(0, 150, "T=0.2"));
    // The polar graph keeps θ; its readout is r and θ.
    press({KEY_CTRL_DOWN});
    save("trace_polar");
    EXPECT_TRUE(shows_text(0, 174, "r=1"));
    EXPECT_TRUE(shows_text(192, 174, "\xE6\x47=0.2"));
    // Never past the end of the range.
    for (int i = 0; i < 12; ++i) press({KEY_CTRL_RIGHT});
    EXPECT_TRUE(shows_text(192, 174, "\xE6\x47=1"));
    press({KEY_CTRL_LEFT});
    EXPECT_TRUE(shows_text(192, 174, "\xE6\x47=0.9"));
    // A Y= graph next: its walk starts in the middle of the screen.
    press({KEY_CTRL_DOWN});
    EXPECT_TRUE(shows_text(0, 174, "X=0"));
    EXPECT_TRUE(shows_text(192, 174, "Y=1"));
    // Up from the Y= graph: the polar graph starts again at θ = 0, the parametric one keeps it.
    press({KEY_CTRL_UP, KEY_CTRL_UP});
    EXPECT_TRUE(shows_text(0, 150, "T=0"));
    EXPECT_TRUE(shows_text(0, 174, "X=0"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// Step numbers past 999: over T 0..2000 by 1, RIGHT from a typed T = 998 walks on to 999, 1000
// and 1001 (never back to the start of the range).
TEST_F(GraphScreen, TraceStepsPastAThousandPitches) {
    system_state.derivative_display = 1;
    system_state.axes = 1;
    set_window("0", "2000", "-1", "3");
    set_t_range("0", "2000", "1");
    store_selected(1, "T\\xF61", GFUNC_TYPE_PARAM);
    open(GRAPH_APP_DRAW);
    press({30210, '9', '9', '8', KEY_CTRL_EXE});
    EXPECT_TRUE(shows_text(0, 150, "T=998"));
    for (const char* t : {"T=999", "T=1000", "T=1001"}) {
        press({KEY_CTRL_RIGHT});
        EXPECT_TRUE(shows_text(0, 150, t)) << t;
    }
    save("trace_past_a_thousand");
    EXPECT_TRUE(gnum_eq(graph_variable('T'), gnum_int(1001)));
    press({KEY_CTRL_LEFT});
    EXPECT_TRUE(shows_text(0, 150, "T=1000"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

TEST_F(GraphScreen, TypedValueOutsideTheWindowIsRefusedAndAskedAgain) {
    system_state.derivative_display = 1;
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210, '9'});
    save("value_entry");
    press({KEY_CTRL_EXE});  // 9 lies right of Xmax: Out of Domain
    save("value_entry_refused");
    press({KEY_CTRL_EXIT});  // the box closes; the entry asks again with 9 kept
    press({KEY_CTRL_EXIT});  // cancelled: the cursor stays
    EXPECT_FALSE(done_);
    EXPECT_TRUE(shows_text(0, 174, "X=0"));
    press({'1', KEY_CTRL_EXE});
    EXPECT_TRUE(shows_text(0, 174, "X=1"));
    EXPECT_TRUE(shows_text(192, 174, "Y=1"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// The integral bounds ask more than the range: the graph must be defined at the bound (both
// graphs for an integral between two). Typed here straight into the entry.
TEST_F(GraphScreen, IntegralBoundsMustLeaveTheGraphsDefined) {
    store_selected(1, "1/x", GFUNC_TYPE_Y);
    store_selected(2, "x", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    // The entry opened by a typed character (the first key), the rest typed into it.
    const auto typed = [&](std::vector<int32_t> keys, auto&& entry) {
        host_.script_keys(key_script(std::vector<int32_t>(keys.begin() + 1, keys.end())));
        BcdNumber out = gnum_int(0);
        const int r = entry(static_cast<KeyCode>(keys.front()), out);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        return r == 0 ? out : gnum_error(99);
    };
    const auto single = [&](int index, int32_t purpose) {
        return [&ctx = ctx, index, purpose](KeyCode first, BcdNumber& out) {
            return gsolve_value_entry(ctx, index, first, 1, purpose, out);
        };
    };
    // A range-only purpose takes 0, where 1/X is not defined.
    EXPECT_TRUE(gnum_eq(typed({'0', KEY_CTRL_EXE}, single(0, 302)), gnum_int(0)));
    // The lower bound refuses it (Out of Domain, closed with EXIT) and keeps the typed 0: "02".
    EXPECT_TRUE(gnum_eq(
        typed({'0', KEY_CTRL_EXE, KEY_CTRL_EXIT, '2', KEY_CTRL_EXE}, single(0, 380)), gnum_int(2)));
    // Y2 = X alone takes 0 as its upper bound; together with Y1 it is refused.
    EXPECT_TRUE(gnum_eq(typed({'0', KEY_CTRL_EXE}, single(1, 381)), gnum_int(0)));
    const GraphSelection both{1, 1, 0, 1};
    EXPECT_TRUE(gnum_eq(typed({'0', KEY_CTRL_EXE, KEY_CTRL_EXIT, '3', KEY_CTRL_EXE},
                              [&](KeyCode first, BcdNumber& out) {
                                  return gsolve_value_entry_pair(ctx, both, first, 1, 381, out);
                              }),
                        gnum_int(3)));
}

TEST_F(GraphScreen, TableGraphsPlotThePointsOrJoinThem) {
    store_selected(1, "x", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
    open(GRAPH_APP_TABLE_PLOT);  // the table is computed first
    save("table_plot");
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_TABLE_PLOT);
    int rows = 0;
    int columns = 0;
    GraphContext c{};
    c.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    gtable_size(c, rows, columns);
    EXPECT_EQ(rows, 5);
    // The five points and nothing between them.
    const int32_t r1 = row_of("1");
    EXPECT_EQ(disp_get_pixel(r1, 222), disp_palette_color(COLOR_BLUE));
    EXPECT_NE(disp_get_pixel(row_of("0.5"), 207), disp_palette_color(COLOR_BLUE));
    // Trace walks the points one by one and stops at the first and the last.
    press({30210});
    EXPECT_TRUE(shows_text(0, 174,
                           "X=\x87"
                           "2"));
    press({KEY_CTRL_LEFT});
    EXPECT_TRUE(shows_text(192, 174,
                           "Y=\x87"
                           "2"));
    for (int i = 0; i < 6; ++i) press({KEY_CTRL_RIGHT});
    save("table_plot_trace");
    EXPECT_TRUE(shows_text(0, 174, "X=2"));
    EXPECT_TRUE(shows_text(192, 174, "Y=2"));
    press({30210});  // trace ends
    // G-CON from the plot screen joins them.
    press_code(350);
    save("table_connect");
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_TABLE_CONNECT);
    EXPECT_EQ(disp_get_pixel(row_of("0.5"), 207), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// Trace on the points of a table: the slope comes from the table's derivative column (y = x²:
// 2x), and the points of a polar table put their θ and r into the variables.
TEST_F(GraphScreen, TablePointsReadTheirSlopeAndVariablesFromTheTable) {
    system_state.derivative_display = 0;
    system_state.axes = 1;  // the upper readout line lies over the graph area
    store_selected(1, "x^2", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
    open(GRAPH_APP_TABLE_PLOT);
    press({30210});
    save("table_points_slope");
    EXPECT_TRUE(shows_text(192, 174, "Y=4"));
    EXPECT_TRUE(shows_text(192, 150,
                           "dY/dX=\x87"
                           "4"));
    press({KEY_CTRL_RIGHT});
    EXPECT_TRUE(shows_text(192, 174, "Y=1"));
    EXPECT_TRUE(shows_text(192, 150,
                           "dY/dX=\x87"
                           "2"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// An X= graph with a domain part: trace starts in the middle row, clamped into the domain.
TEST_F(GraphScreen, XEqualsTraceStartsInsideItsDomain) {
    system_state.derivative_display = 1;
    store_selected(1, "Y,[1,2]", GFUNC_TYPE_X);
    open(GRAPH_APP_DRAW);
    press({30210});
    save("trace_x_equals_domain");
    EXPECT_TRUE(shows_text(0, 174, "X=1"));
    EXPECT_TRUE(shows_text(192, 174, "Y=1"));
    // LEFT walks down the screen, but not out of the domain; RIGHT walks up inside it.
    press({KEY_CTRL_LEFT});
    EXPECT_TRUE(shows_text(192, 174, "Y=1"));
    press({KEY_CTRL_RIGHT});
    EXPECT_TRUE(shows_text(192, 174, "Y=1.1"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// After trace scrolled the view the graph selection offers the graphs of the new view: the
// offered one blinks in its highlight colour where it runs now.
TEST_F(GraphScreen, SelectionAfterTheTraceScrolledOffersTheGraphsOfTheNewView) {
    system_state.derivative_display = 1;
    store_selected(1, "x/3", GFUNC_TYPE_Y);
    store_selected(2, "x/3-1", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210, '6', KEY_CTRL_EXE});
    press({KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT});  // scrolls
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    ASSERT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("7.1")));
    press({30210});  // trace ends
    press({30101});  // FORMAT: which graph?
    save("select_after_scroll");
    // x = 7 lies only in the new view; Y1 is offered first, in yellow (blue's highlight).
    int32_t column = 0;
    int32_t row = 0;
    GraphContext c{};
    graph_settings_load(c);
    ASSERT_EQ(graph_view_setup(c, 1), 0);
    ASSERT_EQ(graph_x_to_column(gnum_text("7"), c.view, column, 0), 0);
    ASSERT_EQ(graph_y_to_row(c.view, row, gnum_div(gnum_text("7"), gnum_int(3))), 0);
    int yellow = 0;
    for (int32_t r = row - 1; r <= row + 1; ++r) {
        for (int32_t k = column - 1; k <= column + 1; ++k) {
            yellow += disp_get_pixel(r, k) == disp_palette_color(COLOR_YELLOW) ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 0) << "Y1 offered in yellow at x = 7";
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// A graph whose domain lies wholly outside the view is passed over by trace: the cursor starts
// on the next graph and DOWN does not stop on it. The list-store command does not end trace.
TEST_F(GraphScreen, TracePassesOverAGraphWhoseDomainIsOutOfView) {
    system_state.derivative_display = 1;
    store_selected(1, "x,[10,20]", GFUNC_TYPE_Y);
    store_selected(2, "x+1", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210});
    save("trace_domain_out_of_view");
    EXPECT_TRUE(shows_text(0, 174, "X=0"));
    EXPECT_TRUE(shows_text(192, 174, "Y=1"));
    press({KEY_CTRL_DOWN});
    EXPECT_TRUE(shows_text(192, 174, "Y=1"));
    press({31063});
    EXPECT_EQ(graph_cursor_shown, 1);
    EXPECT_TRUE(shows_text(192, 174, "Y=1"));
    press({30210});  // trace ends
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// Trace takes the OPTN menus of its screen: beside the table in the Graph application those of
// the graph, in the Table application the table graph's.
TEST_F(GraphScreen, TraceTakesTheOptnMenusOfItsScreen) {
    const struct {
        const char* app;
        int16_t screen;  // the OPTN family of the screen
        int16_t trace;   // and of trace
    } cases[] = {{"@GRAPH", 12, 22}, {"@TABLE", 12, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        graph_test_app = c.app;
        system_state.graph_dual_screen = 2;  // Table+Graph
        system_state.table_dual_screen = 0;
        store_selected(1, "x", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
        ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
        open(GRAPH_APP_DRAW);
        EXPECT_EQ(fkey_family_words.words[FKEY_FAMILY_OPTN], c.screen);
        press({30210});
        EXPECT_EQ(fkey_family_words.words[FKEY_FAMILY_OPTN], c.trace);
        EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    }
    graph_test_app = "";
}

}  // namespace
