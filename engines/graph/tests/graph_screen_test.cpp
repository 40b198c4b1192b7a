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

// The column of an x on the left half of a split screen.
int32_t split_column_of(const char* x) {
    GraphContext c{};
    graph_settings_load(c);
    c.screen_flags = GRAPH_SCREEN_SPLIT;
    EXPECT_EQ(graph_view_setup(c, 1), 0);
    int32_t column = 0;
    EXPECT_EQ(graph_x_to_column(gnum_text(x), c.view, column, GRAPH_SCREEN_SPLIT), 0);
    return column;
}

// Black ink of the table on the right half, rows of the four data lines.
int table_ink() {
    int n = 0;
    for (int32_t r = 54; r < 144; ++r) {
        for (int32_t c = 200; c < 384; ++c) n += disp_get_pixel(r, c) == RGB565_BLACK ? 1 : 0;
    }
    return n;
}

// Table+Graph in the Graph application: DRAW shows the Table-selected function's graph on the
// left half and its table on the right; trace walks the half; AC opens the table with its
// cursor, AC there goes back to the graph.
TEST_F(GraphScreen, TableBesideTheGraphInTheGraphApplication) {
    system_state.graph_dual_screen = 2;  // Table+Graph
    system_state.derivative_display = 1;
    store_selected(1, "x^2", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
    open(GRAPH_APP_DRAW);
    save("table_beside_graph");
    EXPECT_EQ(disp_get_pixel(row_of("0"), split_column_of("0")), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(disp_get_pixel(row_of("1"), split_column_of("1")), disp_palette_color(COLOR_BLUE));
    EXPECT_GT(colour_pixels(COLOR_BLUE, 3, 189), 100);
    EXPECT_GT(table_ink(), 50);  // the x values -2 .. 1 in black
    int rows = 0;
    int columns = 0;
    GraphContext c{};
    c.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    gtable_size(c, rows, columns);
    EXPECT_EQ(rows, 5);
    press({30210});
    save("table_beside_graph_trace");
    EXPECT_TRUE(shows_text(0, 174, "X=0"));
    EXPECT_GT(table_ink(), 50);  // the table stays beside the traced graph
    press({30210});
    // AC: the table with its cursor (and the value line); AC again: the graph.
    press({KEY_CTRL_AC});
    save("table_beside_graph_table");
    EXPECT_FALSE(done_);
    EXPECT_GT(colour_pixels(COLOR_BLUE, 3, 189), 100);
    press({KEY_CTRL_AC});
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// Graph to Table: the graph on the left, trace adds the cursor's x as a row of the table on the
// right; AC shows the table under the graph, DEL-ALL empties it and goes back to the graph.
TEST_F(GraphScreen, GraphBesideTheTableTraceAddsRows) {
    system_state.graph_dual_screen = 1;  // Graph to Table
    system_state.derivative_display = 1;
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    save("graph_beside_table");
    EXPECT_GT(colour_pixels(COLOR_BLUE, 3, 189), 100);
    press({30210});
    uint32_t style[3] = {};
    uint8_t status[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(status, style);
    EXPECT_EQ(style[1], 2145u);  // "[EXE]:Add Table"
    press({KEY_CTRL_EXE});       // x = 0
    press({'2', KEY_CTRL_EXE});  // the cursor to x = 2
    press({KEY_CTRL_EXE});
    save("graph_beside_table_rows");
    GraphContext c{};
    c.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    int rows = 0;
    int columns = 0;
    gtable_size(c, rows, columns);
    ASSERT_EQ(rows, 2);
    EXPECT_EQ(columns, 2);
    EXPECT_TRUE(gnum_eq(gtable_cell(c, 2, 1), gnum_text("2")));
    EXPECT_TRUE(gnum_eq(gtable_cell(c, 2, 2), gnum_text("4")));
    EXPECT_GT(table_ink(), 20);
    press({30210});  // trace ends
    press({KEY_CTRL_AC});
    save("graph_beside_table_menu");
    EXPECT_FALSE(done_);
    press_code(349);  // DEL-ALL
    press({KEY_CTRL_F1});
    gtable_size(c, rows, columns);
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(done_);  // back on the graph
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// R-DEL on the table under the graph removes the cursor's row and only the point stored with it;
// the other rows keep their marked points.
TEST_F(GraphScreen, DeletingATableRowDropsOnlyItsStoredPoint) {
    system_state.graph_dual_screen = 1;  // Graph to Table
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210});
    press({KEY_CTRL_EXE});       // x = 0
    press({'1', KEY_CTRL_EXE});  // the cursor to x = 1, a point inside the view
    press({KEY_CTRL_EXE});
    press({30210});  // trace ends
    ASSERT_EQ(graph_coordval_count(), 2);
    press({KEY_CTRL_AC});
    const int row = gtable_cursor.first_row + gtable_cursor.cursor_row - 1;
    ASSERT_TRUE(row == 1 || row == 2);
    press_code(352);  // R-DEL
    save("graph_beside_table_row_deleted");
    GraphContext c{};
    c.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    int rows = 0;
    int columns = 0;
    gtable_size(c, rows, columns);
    ASSERT_EQ(rows, 1);
    const char* kept = row == 1 ? "1" : "0";
    EXPECT_TRUE(gnum_eq(gtable_cell(c, 1, 1), gnum_text(kept)));
    ASSERT_EQ(graph_coordval_count(), 1);
    CoordValEntry e{};
    ASSERT_TRUE(graph_coordval_get(1, e));
    EXPECT_TRUE(gnum_eq(e.x, gnum_text(kept)));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// The Table application with its dual screen on: the table beside an empty graph area, EXE draws
// the table's points on the left.
TEST_F(GraphScreen, TableBesideTheGraphInTheTableApplication) {
    graph_test_app = "@TABLE";
    system_state.table_dual_screen = 0;
    store_selected(1, "x", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
    open(GRAPH_APP_TABLE);
    save("table_app_beside");
    EXPECT_GT(table_ink(), 50);
    EXPECT_EQ(colour_pixels(COLOR_BLUE, 3, 189), 0);
    press({KEY_CTRL_EXE});
    save("table_app_plot");
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_TABLE_PLOT);
    EXPECT_EQ(disp_get_pixel(row_of("1"), split_column_of("1")), disp_palette_color(COLOR_BLUE));
    EXPECT_GT(table_ink(), 50);
    // The table's cursor on the graph: the first row's point, DOWN the next one.
    press({31064});
    save("table_app_cursor");
    EXPECT_TRUE(shows_text(0, 174,
                           "X=\x87"
                           "2"));
    press({KEY_CTRL_DOWN});
    EXPECT_TRUE(shows_text(192, 174,
                           "Y=\x87"
                           "1"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    graph_test_app = "";
}

TEST_F(GraphScreen, DualScreenDrawsEachHalfWithItsOwnGraphsAndSwapsThem) {
    system_state.graph_dual_screen = 0;  // Graph+Graph
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y, GFUNC_SELECT_RIGHT);
    const int left_colour = graph_func_colour(1);
    const int right_colour = graph_func_colour(2);
    ASSERT_NE(left_colour, right_colour);
    open(GRAPH_APP_DRAW);
    save("dual");
    constexpr int32_t SPLIT = GRAPH_SPLIT_SHIFT;
    EXPECT_GT(colour_pixels(left_colour, 3, SPLIT - 3), 50);
    EXPECT_EQ(colour_pixels(left_colour, SPLIT + 3, GRAPH_LAST_COLUMN), 0);
    EXPECT_GT(colour_pixels(right_colour, SPLIT + 3, GRAPH_LAST_COLUMN), 50);
    EXPECT_EQ(colour_pixels(right_colour, 3, SPLIT - 3), 0);
    // The left graphs copied to the right: Y1 on both sides.
    press({31060});
    save("dual_copied");
    EXPECT_NE(gfunc_flag_test(1, GFUNC_SELECT_RIGHT), 0);
    EXPECT_GT(colour_pixels(left_colour, SPLIT + 3, GRAPH_LAST_COLUMN), 50);
    // Swapped: Y2 (right only) becomes a left graph, Y1 stays on both.
    press({31061});
    save("dual_swapped");
    EXPECT_NE(gfunc_flag_test(2, GFUNC_SELECT_GRAPH), 0);
    EXPECT_EQ(gfunc_flag_test(2, GFUNC_SELECT_RIGHT), 0);
    EXPECT_GT(colour_pixels(right_colour, 3, SPLIT - 3), 50);
    EXPECT_EQ(colour_pixels(right_colour, SPLIT + 3, GRAPH_LAST_COLUMN), 0);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphScreen, FormatChangesTheColourOfTheGraphAndRedraws) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    const uint8_t before = graph_func_colour(1);
    open(GRAPH_APP_DRAW);
    press({30101});
    save("format_popup");
    press({'2'});  // the colour item
    save("format_colours");
    press({KEY_CTRL_DOWN, KEY_CTRL_EXE});  // the next colour
    press({KEY_CTRL_EXIT});                // the settings popup ends, keeping the choice
    save("format_done");
    const uint8_t after = graph_func_colour(1);
    EXPECT_NE(after, before);
    EXPECT_GT(colour_pixels(after, 3, GRAPH_LAST_COLUMN), 100);
    EXPECT_EQ(colour_pixels(before, 3, GRAPH_LAST_COLUMN), 0);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_GRAPH_APP);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// A colour alone is repainted from the recorded points: the function is not evaluated again (its
// text changed behind the screen's back still shows the old curve). A new style draws anew.
TEST_F(GraphScreen, FormatOfTheColourAloneRepaintsWithoutEvaluating) {
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    store_selected(2, "-1", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    // Y1 becomes X through the writer that keeps the graph mode.
    const std::vector<uint8_t> line = tokens("x");
    ASSERT_EQ(gfunc_expr_write_keep(line.data(), 1), 0);
    // Y1 is offered first: EXE takes it; the colour item, the next colour.
    press({30101, KEY_CTRL_EXE, '2', KEY_CTRL_DOWN, KEY_CTRL_EXE, KEY_CTRL_EXIT});
    save("format_colour_only");
    const uint8_t colour = graph_func_colour(1);
    EXPECT_NE(colour, COLOR_BLUE);
    // (1, 1) of X^2 in the new colour; (2, 2) of X nowhere; Y2 kept its colour.
    EXPECT_EQ(disp_get_pixel(row_of("1"), 222), disp_palette_color(colour));
    EXPECT_EQ(disp_get_pixel(row_of("2"), 252), RGB565_WHITE);
    EXPECT_EQ(disp_get_pixel(row_of("-1"), 100), disp_palette_color(graph_func_colour(2)));
    // Now the style (Thick): the graphs are drawn again, Y1 as X.
    press({30101, KEY_CTRL_EXE, '1', KEY_CTRL_DOWN, KEY_CTRL_EXE, KEY_CTRL_EXIT});
    save("format_style");
    EXPECT_EQ(disp_get_pixel(row_of("2"), 252), disp_palette_color(colour));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

TEST_F(GraphScreen, TracePastTheRightEdgeScrollsTheWindow) {
    system_state.derivative_display = 1;
    store_selected(1, "x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210, '6', KEY_CTRL_EXE});  // column 372
    press({KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT});
    EXPECT_TRUE(shows_text(0, 174, "X=6.3"));  // at the edge
    press({KEY_CTRL_RIGHT});  // past it: the window moves 24 dots right, the cursor 21 back
    save("trace_scrolled");
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-5.5")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("7.1")));
    EXPECT_TRUE(shows_text(0, 174, "X=6.4"));
    EXPECT_TRUE(shows_text(192, 174, "Y=6.4"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

TEST_F(GraphScreen, TraceStopsAtTheEdgeWhenAnXEqualsGraphIsDrawn) {
    system_state.derivative_display = 1;
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "Y", GFUNC_TYPE_X);
    open(GRAPH_APP_DRAW);
    press({30210, '6', KEY_CTRL_EXE});  // Y1, column 372
    press({KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT});
    EXPECT_TRUE(shows_text(0, 174, "X=6.3"));  // at the edge
    press({KEY_CTRL_RIGHT});  // the X= graph holds the view: the cursor stays at the edge
    save("trace_edge_with_x_graph");
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-6.3")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("6.3")));
    EXPECT_TRUE(shows_text(0, 174, "X=6.3"));
    EXPECT_TRUE(shows_text(192, 174, "Y=6.3"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

TEST_F(GraphScreen, PanDragsTheGraphAndMovesTheWindowByTheDraggedPixels) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30265});
    uint32_t style[3] = {};
    uint8_t status[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(status, style);
    EXPECT_EQ(style[1], 1959u);  // "Select grab location"
    // The arrow hangs from the middle of the screen.
    EXPECT_EQ(disp_get_pixel(96, 192), disp_palette_color(COLOR_MAGENTA));
    press({KEY_CTRL_EXE});
    (void)status_get_text(status, style);
    EXPECT_EQ(style[1], 1960u);  // "Use cursor keys to drag"
    for (int i = 0; i < 10; ++i) press({KEY_CTRL_RIGHT});
    save("pan_dragging");
    // The preview: the line Y = X moved thirty columns right with the arrow.
    EXPECT_EQ(disp_get_pixel(66, 252), disp_palette_color(COLOR_BLUE));
    EXPECT_NE(disp_get_pixel(66, 222), disp_palette_color(COLOR_BLUE));
    press({KEY_CTRL_EXE});  // dropped: 30 dots of 1/30
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-7.3")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("5.3")));
    // Moving without a grab moves the arrow only; dragging down moves the window up.
    press({KEY_CTRL_UP, KEY_CTRL_EXE, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_EXE});
    save("pan_dropped");
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMIN], gnum_text("-2.8")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMAX], gnum_text("3.4")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-7.3")));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphScreen, ArrowKeysMoveTheViewBy36Dots) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CTRL_RIGHT, KEY_CTRL_UP});
    save("arrow_scroll");
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-5.1")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("7.5")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMIN], gnum_text("-1.9")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMAX], gnum_text("4.3")));
    // The origin now lies 36 columns left of and 36 rows below the middle.
    EXPECT_EQ(disp_get_pixel(96 + 36, 192 - 36), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphScreen, ShiftArrowsMoveTheViewByOneDotOnlyWithTheHiddenName) {
    set_window("-18.9", "18.9", "-9.3", "9.3");  // one dot is 0.1 both ways
    store_selected(1, "x", GFUNC_TYPE_Y);
    const auto xmin_ymin = [] {
        VWindow w{};
        EXPECT_EQ(graph_vwin_read(w), 0);
        return std::pair{w.value[VWIN_XMIN], w.value[VWIN_YMIN]};
    };
    open(GRAPH_APP_DRAW);
    press({30063, 30052});
    EXPECT_TRUE(gnum_eq(xmin_ymin().first, gnum_text("-18.9")));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
    // Function 13 holding a near name does not open them either.
    for (const char* name : {"VEVEZEV", "VEVEZEVUX", "VEVEZEVU"}) {
        std::vector<uint8_t> text(name, name + std::strlen(name) + 1);
        ASSERT_EQ(store_graph_function(text.data(), GFUNC_TYPE_Y, GRAPH_HIDDEN_NAME_FUNC), 0);
        EXPECT_EQ(graph_hidden_name_test(), std::strcmp(name, "VEVEZEVU") == 0) << name;
    }
    graph_planes_reserved();
    open(GRAPH_APP_DRAW);
    press({30063, 30063, 30052, 30062, 30053, 30053});
    save("shift_arrow_scroll");
    const auto [xmin, ymin] = xmin_ymin();
    EXPECT_TRUE(gnum_eq(xmin, gnum_text("-18.8")));
    EXPECT_TRUE(gnum_eq(ymin, gnum_text("-9.4")));
    // The line Y = X now passes one column left of and one row below the middle.
    EXPECT_EQ(disp_get_pixel(96 + 1, 192 - 1), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphScreen, PasteDrawsTheClipboardExpressionAsAnExtraGraph) {
    run_in_graph();
    system_state.derivative_display = 1;
    store_selected(1, "x", GFUNC_TYPE_Y);
    // " Y=X^2" and a carriage return, as a copied line may hold them.
    std::vector<uint8_t> clip = {' ', 'Y', '='};
    const std::vector<uint8_t> expr = tokens("x^2");
    clip.insert(clip.end(), expr.begin(), expr.end() - 1);
    clip.push_back(0x0D);
    clip.push_back(0);
    ASSERT_EQ(item_clip_store(clip.data(), static_cast<uint32_t>(clip.size()), CLIP_FORM_LINEAR),
              MCS_OK);
    open(GRAPH_APP_DRAW);
    const int32_t row = row_of("2.25");
    EXPECT_EQ(disp_get_pixel(row, 237), RGB565_WHITE);
    press({KEY_CTRL_PASTE});
    save("pasted");
    EXPECT_EQ(graph_comgraph_count(), 1);
    EXPECT_NE(disp_get_pixel(row, 237), RGB565_WHITE);  // (1.5, 2.25) of X^2
    // Inside trace PASTE goes the same way; the second copy is recorded too.
    press({30210, KEY_CTRL_PASTE});
    EXPECT_EQ(graph_comgraph_count(), 2);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// The band under the readouts is kept in eight colours, or exactly while a background picture is
// set up.
TEST_F(GraphScreen, ReadoutBandKeepsEightColoursPackedOrEveryColourPlain) {
    const uint16_t colours[] = {0x0000, 0x001F, 0x07E0, 0x07FF, 0xF800, 0xF81F,
                                0xFFE0, 0xFFFF, 0x7BEF, 0x8410, 0xFBE0};
    // 0x7BEF has none of the three bits (15, 10, 4), 0x8410 all three, orange 0xFBE0 only red's.
    const uint16_t packed[] = {0x0000, 0x001F, 0x07E0, 0x07FF, 0xF800, 0xF81F,
                               0xFFE0, 0xFFFF, 0x0000, 0xFFFF, 0xF800};
    const auto paint = [&] {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            disp_vram_put_raw(x, 200, colours[x % std::size(colours)]);
        }
    };
    for (const uint8_t background : {0, 3}) {
        system_state.background_picture = background;
        paint();
        static GraphReadoutBand band{};
        graph_band_save(band);
        disp_fill_content(COLOR_BLACK);
        graph_band_restore(band);
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            const size_t i = static_cast<size_t>(x) % std::size(colours);
            EXPECT_EQ(disp_vram_get(x, 200), background != 0 ? colours[i] : packed[i])
                << int{background} << " " << x;
        }
    }
}

// The circle of the Circle commands, drawn straight into the planes of a built context.
TEST_F(GraphScreen, CircleThroughItsRadiusOrAPoint) {
    system_state.draw_type = 1;  // Plot: the circle is joined all the same
    ASSERT_EQ(build(), 0);
    const auto red_near = [](int32_t row, int32_t column) {
        int n = 0;
        for (int32_t r = row - 1; r <= row + 1; ++r) {
            for (int32_t c = column - 1; c <= column + 1; ++c) {
                n += shown_pixel(r, c) == COLOR_RED ? 1 : 0;
            }
        }
        return n;
    };
    const GraphView before = ctx.view;
    // Radius 2 about (0, 0): one dot is 1/30, so the circle passes 60 dots from the middle.
    ctx.view.ext_xmin = gnum_int(0);
    ctx.view.ext_ymin = gnum_int(0);
    ctx.view.ext_xmax = gnum_int(2);
    ASSERT_EQ(graph_circle_draw(ctx, 1, GRAPH_STYLE_NORMAL, COLOR_RED), 0);
    save_planes_for_review();
    for (const auto& [row, column] : {std::pair{96, 252}, {36, 192}, {96, 132}, {156, 192}}) {
        EXPECT_GT(red_near(row, column), 0) << row << "," << column;
    }
    // Joined: half-way between two sample angles the curve is there too (45 degrees).
    EXPECT_GT(red_near(96 - 42, 192 + 42), 0);
    EXPECT_EQ(red_near(96, 192), 0);
    // Context and setting as before.
    EXPECT_TRUE(gnum_eq(ctx.view.tmin, before.tmin));
    EXPECT_TRUE(gnum_eq(ctx.view.tpitch, before.tpitch));
    EXPECT_EQ(system_state.draw_type, 1);
    EXPECT_EQ(ctx.mode & GRAPH_MODE_PLOT, GRAPH_MODE_PLOT);
    // Through a point: centre (1, 0), the point (1.6, 0.8) at distance 1 (30 dots).
    graph_planes_clear();
    ctx.view.ext_xmin = gnum_int(1);
    ctx.view.ext_xmax = gnum_text("1.6");
    ctx.view.ext_ymax = gnum_text("0.8");
    ASSERT_EQ(graph_circle_draw(ctx, 0, GRAPH_STYLE_NORMAL, COLOR_RED), 0);
    EXPECT_GT(red_near(96, 222 + 30), 0);
    EXPECT_GT(red_near(96 - 30, 222), 0);
    EXPECT_EQ(red_near(96, 222 + 60), 0);
}

// The readouts of the other applications' kinds, drawn straight (no screen running).
TEST_F(GraphScreen, ReadoutsOfTermsAndSlopes) {
    disp_fill_content(COLOR_WHITE);  // the upper line lies over the graph area
    BcdNumber n = gnum_text("3");
    BcdNumber value = gnum_text("5");
    GraphReadout record{};
    record.px = &n;
    record.py = &value;
    record.command = 30210;
    const struct {
        uint8_t kind;
        const char* right;
    } terms[] = {{8, "a=5"},
                 {10, "c=5"},
                 {12,
                  "\xE5\x51"
                  "b=5"}};
    for (const auto& t : terms) {
        record.kind = t.kind;
        graph_coord_readout(0, record);
        EXPECT_TRUE(shows_text(0, 174, "n=3")) << int(t.kind);
        EXPECT_TRUE(shows_text(192, 174, t.right)) << int(t.kind);
    }
    // Kind 14: item 11 names the first term a and the second b, both with the subscript mark.
    record.kind = 14;
    record.d1 = gnum_text("4");
    const int32_t item = 11;
    std::memcpy(record.d3.bytes, &item, sizeof item);
    graph_coord_readout(0, record);
    EXPECT_TRUE(shows_text(0, 150, "n=4"));
    EXPECT_TRUE(shows_text(0, 174,
                           "\xE5\x51"
                           "a=3"));
    EXPECT_TRUE(shows_text(192, 174,
                           "\xE5\x51"
                           "b=5"));
    // Kind 4: the slope above the point.
    record.kind = 4;
    record.deriv = 1;
    record.d1 = gnum_text("-2");
    graph_coord_readout(0, record);
    EXPECT_TRUE(shows_text(192, 150,
                           "m=\x87"
                           "2"));
    EXPECT_TRUE(shows_text(0, 174, "X=3"));
    // Kind 6: the point (0, -2) as r = 2 and θ = 270 degrees (a negative angle turned once).
    system_state.angle_unit = 0;
    n = gnum_text("0");
    value = gnum_text("-2");
    record.kind = 6;
    graph_coord_readout(0, record);
    EXPECT_TRUE(shows_text(0, 174, "r=2"));
    EXPECT_TRUE(shows_text(192, 174,
                           "\xE6\x47="
                           "270"));
    // The origin has no argument: θ reads as the angle constant 0, not as an error.
    value = gnum_text("0");
    graph_coord_readout(0, record);
    EXPECT_TRUE(shows_text(0, 174, "r=0"));
    EXPECT_TRUE(shows_text(192, 174,
                           "\xE6\x47="
                           "0"));
}

// Where the derivatives stand: dY/dX at the left of the upper line for ROOT, MAX and MIN, at
// the right elsewhere; a parametric graph with derivatives shows T, dY/dX, dX/dT and dY/dT and
// neither X nor Y.
TEST_F(GraphScreen, DerivativeReadoutsByCommandAndKind) {
    BcdNumber x = gnum_text("1");
    BcdNumber y = gnum_text("4");
    BcdNumber t = gnum_text("3");
    GraphReadout record{};
    record.px = &x;
    record.py = &y;
    record.pt = &t;
    record.deriv = 1;
    record.d1 = gnum_text("3");
    record.d2 = gnum_text("2");
    record.d3 = gnum_text("6");
    const struct {
        uint8_t kind;
        int32_t command;
        int32_t x, row;
        const char* text;
        bool shown;
    } cases[] = {
        {1, 30240, 0, 150, "dY/dX=3", true},    // ROOT
        {1, 30242, 0, 150, "dY/dX=3", true},    // MIN
        {1, 30210, 192, 150, "dY/dX=3", true},  // TRACE
        {1, 30210, 0, 150, "dY/dX=3", false},  {3, 30210, 0, 150, "dX/dT=2", true},
        {3, 30210, 192, 150, "dY/dT=6", true}, {3, 30210, 0, 174, "T=3", true},
        {3, 30210, 192, 174, "dY/dX=3", true}, {3, 30210, 0, 174, "X=1", false},
        {3, 30210, 192, 174, "Y=4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.kind} << " " << c.command << " " << c.text);
        disp_fill_content(COLOR_WHITE);
        record.kind = c.kind;
        record.command = c.command;
        graph_coord_readout(0, record);
        EXPECT_EQ(shows_text(c.x, c.row, c.text), c.shown);
    }
}

// The pair readout of a graph against time names its axes "T=" with "Y=" or "X="; every other
// graph "X=" and "Y=".
TEST_F(GraphScreen, PairReadoutNamesTheTimeAxis) {
    const struct {
        uint8_t time_axis;
        const char *left, *right;
    } cases[] = {
        {0, "X=1", "Y=2"},
        {GRAPH_TIME_AXIS_Y, "T=1", "Y=2"},
        {GRAPH_TIME_AXIS_X, "T=1", "X=2"},
    };
    for (const auto& c : cases) {
        disp_fill_content(COLOR_WHITE);  // the pair is drawn over the band as it stands
        GraphContext time_ctx{};
        time_ctx.time_axis = c.time_axis;
        graph_coord_readout_axes(time_ctx, gnum_text("1"), gnum_text("2"));
        EXPECT_TRUE(shows_text(0, 174, c.left)) << c.left;
        EXPECT_TRUE(shows_text(192, 174, c.right)) << c.right;
    }
}

TEST(GraphReadoutTexts, LineEquationsPaddingAndBlanks) {
    reset_calculator_state();
    const struct {
        const char* slope;
        const char* intercept;
        const char* text;
    } lines[] = {
        {"-1", "-2", "Y=\x87X-2"}, {"0", "3", "Y=3"},       {nullptr, "2", "X=2"},
        {"2", "0", "Y=2X"},        {"1", "1.5", "Y=X+1.5"},
    };
    for (const auto& l : lines) {
        char text[96] = {};
        const BcdNumber slope = l.slope != nullptr ? gnum_text(l.slope) : gnum_error(3);
        graph_line_equation_text(slope, gnum_text(l.intercept), text);
        EXPECT_STREQ(text, l.text) << l.text;
    }
    uint8_t padded[16] = "AB";
    graph_pad_text(4, padded);
    EXPECT_STREQ(reinterpret_cast<char*>(padded), "AB  ");
    graph_pad_text(3, padded);  // already wider: unchanged
    EXPECT_STREQ(reinterpret_cast<char*>(padded), "AB  ");
    uint8_t wide[16] =
        "\xE6\x47"
        "A";  // θ counts as one character
    graph_pad_text(3, wide);
    EXPECT_STREQ(reinterpret_cast<char*>(wide),
                 "\xE6\x47"
                 "A ");
    uint8_t blanks[16] = "  12";
    const uint8_t* end = graph_text_strip_blanks(blanks);
    EXPECT_STREQ(reinterpret_cast<char*>(blanks), "12");
    EXPECT_EQ(end, blanks + 2);
}

TEST(GraphTexts, PromptsAndTitlesOfCommands) {
    const struct {
        int alternate;
        int32_t command;
        int32_t message;
    } prompts[] = {{0, 30210, 1913}, {0, 30240, 1913}, {1, 30240, 2145}, {0, 302, 1926},
                   {1, 30262, 1927}, {2, 30101, 1929}, {0, 30265, 1959}, {0, 30001, 0}};
    for (const auto& p : prompts) {
        EXPECT_EQ(graph_command_prompt_message(p.alternate, p.command), p.message) << p.command;
    }
    EXPECT_STREQ(graph_command_title(30244), "INTSECT");
    EXPECT_STREQ(graph_command_title(357), "Normal");
    EXPECT_EQ(graph_command_title(30210), nullptr);
}

// SKETCH Tangent and Normal: the trace cursor chooses the point, EXE draws the line into the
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

TEST(GraphSelect, TheOfferedGraphBlinksInItsHighlightColour) {
    const struct {
        uint8_t colour;
        uint8_t highlight;
    } cases[] = {{0, 6}, {1, 6}, {4, 3}, {2, 5}, {3, 4}};
    for (const auto& c : cases) EXPECT_EQ(graph_select_highlight(c.colour), c.highlight);
}

TEST(GraphTraceMasks, CommandsChooseTheirGraphs) {
    const struct {
        int32_t command;
        uint32_t required;
        uint32_t excluded;
    } cases[] = {{30240, 0x100, 0x800},   {30245, 0x500, 0x800},  {30246, 0x500, 0x801},
                 {30223, 0x100, 0xE080},  {30263, 0x100, 0xA880}, {30259, 0x20703, 0xA880},
                 {30101, 0xFFFF, 0xA000}, {30221, 0xFFFF, 0x200}, {30210, 0xFFFF, 0}};
    for (const auto& c : cases) {
        uint32_t r = 0;
        uint32_t e = 0;
        graph_command_point_flags(c.command, r, e);
        EXPECT_EQ(r, c.required) << c.command;
        EXPECT_EQ(e, c.excluded) << c.command;
    }
}

// The graph choice run on the calculator side over the graphs drawn into the fixture's context,
// and the trace that follows it there.
class GraphChoice : public GraphScreen {
  protected:
    // The application the graphs are drawn for: its profile goes into the context draw() builds.
    static void run_in(const char* app) { graph_test_app = app; }
    void start_choice(int32_t command, int32_t title) {
        const uint64_t seen = host_.idle_count();
        done_ = false;
        chosen_ = GraphSelection{};
        screen_ = std::thread([this, command, title] {
            result_ = graph_select_loop(ctx, chosen_, command, title, 0);
            done_ = true;
        });
        ASSERT_TRUE(host_.wait_idle_after(seen, 30000));
    }
    void start_trace(int32_t command, int index, int element) {
        const uint64_t seen = host_.idle_count();
        done_ = false;
        screen_ = std::thread([this, command, index, element] {
            result_ = graph_trace_on(ctx, command, index, element);
            done_ = true;
        });
        ASSERT_TRUE(host_.wait_idle_after(seen, 30000));
    }
    void finish(int32_t key) {
        press({key});
        screen_.join();
    }
    GraphSelection chosen_{};
};

// Over the statistical graphs (STAT, the spreadsheet) the choice stores the x of column 192 as
// the context's stored x, where the trace of the functions drawn over those graphs (command 369)
// starts; elsewhere the stored x is left alone.
TEST_F(GraphChoice, OverTheStatisticalGraphsTheMiddleColumnsXIsStored) {
    system_state.derivative_display = 1;
    set_window("1", "4.78", "-5", "5");  // Xdot 0.01: column 192 is 1 + 189 x 0.01 = 2.89
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y);
    struct Case {
        const char* app;
        const char* stored;
    };
    const Case cases[] = {{"@STAT", "2.89"}, {"@SSHEET", "2.89"}, {"@GRAPH", "2"}};
    for (const Case& c : cases) {
        run_in(c.app);
        ASSERT_EQ(draw(), 0) << c.app;
        ctx.view.ext_xmin = gnum_text("2");
        start_choice(30101, -1);  // FORMAT: two graphs, the choice asks
        EXPECT_TRUE(gnum_eq(ctx.view.ext_xmin, gnum_text(c.stored))) << c.app;
        finish(KEY_CTRL_EXE);
        EXPECT_EQ(result_, 0) << c.app;
        EXPECT_EQ(chosen_.index1, 0) << c.app;
    }
    // The reader: the functions' trace over the statistical graphs starts at the stored x.
    run_in("@STAT");
    ASSERT_EQ(draw(), 0);
    ctx.view.ext_xmin = gnum_text("2");
    start_choice(30101, -1);
    press({KEY_CTRL_DOWN});
    ASSERT_FALSE(done_);
    finish(KEY_CTRL_EXE);
    ASSERT_EQ(result_, 0);
    ASSERT_EQ(chosen_.index1, 1);
    start_trace(369, chosen_.index1, chosen_.element1);
    save("choice_stat_trace_from_stored_x");
    EXPECT_TRUE(shows_text(0, 174, "X=2.89"));
    EXPECT_TRUE(shows_text(192, 174,
                           "Y=\x87"
                           "2.89"));
    finish(KEY_CTRL_EXIT);
}

// The offered graph blinks with the command's title; beside the table (graph kinds 2 and 3) a
// blink tick leaves the title of the sketch commands off, while other titles stay.
TEST_F(GraphChoice, BlinkTicksLeaveTheSketchTitleOffBesideTheTable) {
    run_in("@GRAPH");
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y);
    struct Case {
        int kind;
        int32_t title;
        const char* text;
        bool shown;
    };
    const Case cases[] = {
        {0, 30223, "Inverse", true}, {2, 30223, "Inverse", false}, {3, 30223, "Inverse", false},
        {2, 30240, "ROOT", true},    {3, 30240, "ROOT", true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(draw(), 0);
        ctx.mode = static_cast<uint8_t>((ctx.mode & ~GRAPH_MODE_KIND_MASK) |
                                        (c.kind << GRAPH_MODE_KIND_SHIFT));
        start_choice(30101, c.title);
        const int32_t x = 379 - text_width_mini(reinterpret_cast<const uint8_t*>(c.text));
        for (int tick = 0; tick < 2; ++tick) {
            press_code(GRAPH_BLINK_KEY);
            EXPECT_EQ(shows_text(x, 0, c.text), c.shown) << c.kind << " " << c.text << " " << tick;
        }
        if (c.kind == 2 && c.title == 30223) save("choice_tick_beside_table");
        if (c.kind == 0) save("choice_tick_title");
        finish(KEY_CTRL_EXIT);
        EXPECT_EQ(result_, GRAPH_EXIT);
    }
}

// The prompt message on the status bar.
uint32_t status_message() {
    uint32_t style[3] = {};
    uint8_t status[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(status, style);
    return style[1];
}

// INTSECT over three graphs asks for both. While "Select second graph" is shown, EXE on the graph
// already chosen first does not take it twice: the offer moves on to the next graph.
TEST_F(GraphChoice, ExeOnTheFirstGraphAgainMovesTheOfferOn) {
    run_in("@GRAPH");
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y);
    store_selected(3, "x-1", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    start_choice(30244, -1);
    EXPECT_EQ(status_message(), 1928u);  // "Select first graph"
    press({KEY_CTRL_EXE});               // Y1 first; the offer moves to Y2
    EXPECT_EQ(status_message(), 1929u);  // "Select second graph"
    press({KEY_CTRL_UP});                // back on Y1
    save("choice_second_on_first");
    press({KEY_CTRL_EXE});  // Y1 again: the offer moves on to Y2
    EXPECT_FALSE(done_);
    EXPECT_EQ(status_message(), 1929u);
    save("choice_second_moved_on");
    finish(KEY_CTRL_EXE);
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(chosen_.index1, 0);
    EXPECT_EQ(chosen_.index2, 1);
}

// While the choice runs, broken (5) and dotted (8) graphs are drawn solid (2); every way out puts
// the entries' own styles back.
TEST_F(GraphChoice, BrokenAndDottedGraphsAreSolidWhileTheChoiceRuns) {
    run_in("@GRAPH");
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y);
    store_selected(3, "x-1", GFUNC_TYPE_Y);
    for (const int32_t key : {KEY_CTRL_EXIT, KEY_CTRL_EXE, KEY_CTRL_QUIT}) {
        ASSERT_EQ(draw(), 0);
        ctx.funcs->entries[0].style = GRAPH_STYLE_BROKEN;
        ctx.funcs->entries[1].style = GRAPH_STYLE_DOT;
        start_choice(30101, -1);
        EXPECT_EQ(ctx.funcs->entries[0].style, GRAPH_STYLE_NORMAL) << key;
        EXPECT_EQ(ctx.funcs->entries[1].style, GRAPH_STYLE_NORMAL) << key;
        EXPECT_EQ(ctx.funcs->entries[2].style, GRAPH_STYLE_NORMAL) << key;
        if (key == KEY_CTRL_EXIT) save("choice_styles_solid");
        finish(key);
        EXPECT_EQ(ctx.funcs->entries[0].style, GRAPH_STYLE_BROKEN) << key;
        EXPECT_EQ(ctx.funcs->entries[1].style, GRAPH_STYLE_DOT) << key;
        EXPECT_EQ(ctx.funcs->entries[2].style, GRAPH_STYLE_NORMAL) << key;
    }
}

// The choice is made without asking when there is nothing to choose between: FORMAT over one
// graph, INTSECT over two; INTSECT over one graph has nothing to work on. A graph that is defined
// only outside the view counts as a graph; one defined nowhere on it does not.
TEST_F(GraphChoice, NothingToChooseBetweenIsDecidedWithoutAsking) {
    run_in("@GRAPH");
    struct Case {
        std::vector<const char*> graphs;
        int32_t command;
        int result;
        int index1;
        int index2;
    };
    const Case cases[] = {
        {{"x"}, 30101, 0, 0, -1},
        {{"x+100"}, 30101, 0, 0, -1},  // defined, all of it above the view
        {{"x", "-x"}, 30244, 0, 0, 1},
        {{"x"}, 30244, GRAPH_NOTHING, 0, -1},
        {{"√(x-100)", "x"}, 30101, 0, 1, -1},  // the first is defined nowhere on the view
    };
    for (const Case& c : cases) {
        for (int n = 1; n <= 3; ++n) (void)gfunc_flag_set(n, 0, GFUNC_SELECT_GRAPH);
        int n = 1;
        for (const char* g : c.graphs) store_selected(n++, g, GFUNC_TYPE_Y);
        ASSERT_EQ(draw(), 0) << c.graphs[0];
        const uint64_t seen = host_.idle_count();
        done_ = false;
        chosen_ = GraphSelection{};
        screen_ = std::thread([this, &c] {
            result_ = graph_select_loop(ctx, chosen_, c.command, -1, 0);
            done_ = true;
        });
        // Either the choice ends by itself or it waits for a key, which it must not.
        while (!done_ && !host_.wait_idle_after(seen, 10)) {
        }
        EXPECT_TRUE(done_) << c.graphs[0] << " " << c.command << ": the choice asked";
        if (!done_) press({KEY_CTRL_QUIT});
        screen_.join();
        EXPECT_EQ(result_, c.result) << c.graphs[0] << " " << c.command;
        if (c.result != 0) continue;
        EXPECT_EQ(chosen_.index1, c.index1) << c.graphs[0] << " " << c.command;
        EXPECT_EQ(chosen_.index2, c.index2) << c.graphs[0] << " " << c.command;
    }
}

}  // namespace

namespace {

// The full-screen Table screen: the headers over their rules, the brackets closed at the top
// with row 1 shown and open at the bottom while rows are hidden, the title line naming the
// cursor's column: nothing in the X column, the formula in a function column, "dY/dX" over the
// derivative column.
TEST_F(GraphScreen, FullScreenTableHeadersFramesAndTitles) {
    graph_test_app = "@TABLE";
    system_state.table_dual_screen = 1;   // the table alone
    system_state.derivative_display = 0;  // derivative columns on
    store_selected(1, "x^2", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-3"), gnum_text("3"), gnum_text("1")}), 0);
    open(GRAPH_APP_TABLE);
    save("table_full_screen");
    EXPECT_TRUE(
        shows_text(graph_text_center_x(48, 117, reinterpret_cast<const uint8_t*>("X")), 24, "X"));
    // The left bracket from y 54 to 24 x 4 + 42: its corner at the top (row 1 shown), none at
    // the bottom (7 rows), and clear of the value line from y 144.
    EXPECT_EQ(disp_get_pixel(54, 36), RGB565_BLACK);
    EXPECT_EQ(disp_get_pixel(54, 39), RGB565_BLACK);
    const int32_t bottom = 24 * 4 + 42;
    EXPECT_EQ(disp_get_pixel(bottom, 36), RGB565_BLACK);
    EXPECT_NE(disp_get_pixel(bottom, 39), RGB565_BLACK);
    const auto title_ink = [] {
        int ink = 0;
        for (int32_t y = 0; y < 24; ++y) {
            for (int32_t x = 0; x < 384; ++x) ink += disp_get_pixel(y, x) != RGB565_WHITE ? 1 : 0;
        }
        return ink;
    };
    EXPECT_EQ(title_ink(), 0) << "no title over the X column";
    press({KEY_CTRL_RIGHT});
    save("table_full_screen_function");
    const int formula = title_ink();
    EXPECT_GT(formula, 0) << "Y1= and its formula";
    press({KEY_CTRL_RIGHT});
    save("table_full_screen_derivative");
    const int derivative = title_ink();
    EXPECT_GT(derivative, 0) << "dY/dX";
    EXPECT_NE(derivative, formula);
    for (int i = 0; i < 6; ++i) press({KEY_CTRL_DOWN});
    save("table_full_screen_last_rows");
    // The last row shown: the bottom corner closes, the top one opens.
    EXPECT_EQ(disp_get_pixel(bottom, 39), disp_get_pixel(bottom, 36));
    EXPECT_NE(disp_get_pixel(54, 39), RGB565_BLACK);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GTABLE_QUIT);
}

// The AC path of the graph screens (31062) on the full-screen table: ignored while no graph is
// recorded, and back to the kept graph once one was drawn.
TEST_F(GraphScreen, AcPathOnTheFullScreenTableGoesBackToTheRecordedGraph) {
    graph_test_app = "@TABLE";
    system_state.table_dual_screen = 1;  // the table alone
    store_selected(1, "x", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
    const int32_t header_x = graph_text_center_x(48, 117, reinterpret_cast<const uint8_t*>("X"));
    open(GRAPH_APP_TABLE);
    EXPECT_EQ(graph_grpmode_read(), 0);
    press_code(31062);
    save("table_ac_path_no_graph");
    EXPECT_FALSE(done_);
    EXPECT_TRUE(shows_text(header_x, 24, "X"));
    // EXE plots the points; EXIT comes back to the table, where 31062 shows the plot again.
    press({KEY_CTRL_EXE});
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_TABLE_PLOT);
    press({KEY_CTRL_EXIT});
    EXPECT_FALSE(done_);
    EXPECT_TRUE(shows_text(header_x, 24, "X"));
    press_code(31062);
    save("table_ac_path_back_to_graph");
    EXPECT_FALSE(done_);
    EXPECT_FALSE(shows_text(header_x, 24, "X"));
    EXPECT_EQ(disp_get_pixel(row_of("1"), 222), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_TABLE_PLOT);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    graph_test_app = "";
}

// The sketch menu opened while the table's cursor walks the plotted points ends that cursor;
// the graph screen goes on with the menu.
TEST_F(GraphScreen, SketchMenuEndsTheTableCursorOnTheGraph) {
    graph_test_app = "@TABLE";
    system_state.table_dual_screen = 1;  // the table alone
    store_selected(1, "x", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
    open(GRAPH_APP_TABLE);
    press({KEY_CTRL_EXE});
    press({31064});
    ASSERT_EQ(graph_cursor_shown, 1);
    press({KEY_CTRL_SHIFT, KEY_CTRL_F1 + 3});
    save("table_cursor_sketch_menu");
    EXPECT_TRUE(graph_menu_id_test());
    EXPECT_EQ(graph_cursor_shown, 0);
    press({KEY_CTRL_F1});  // Cls, served by the graph screen
    EXPECT_FALSE(graph_menu_id_test());
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    graph_test_app = "";
}

// The brackets alone, by the rows they enclose: closed ends where the first or last row shows.
TEST_F(GraphScreen, TableFramesCloseWhereTheTableEnds) {
    const struct {
        int first_shown;
        int last_shown;
    } cases[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    for (const auto& c : cases) {
        disp_fill_content_clipped(0, 0, 383, 191, COLOR_WHITE);
        graph_table_frame_draw(3, 2, c.first_shown, c.last_shown, 0);
        const int32_t top = 54;
        const int32_t bottom = 24 * 3 + 42;
        // Left bracket at x 36, opening to the right; right bracket behind column 2 (x 292).
        EXPECT_EQ(disp_get_pixel(top, 36), RGB565_BLACK);
        EXPECT_EQ(disp_get_pixel(bottom, 36), RGB565_BLACK);
        EXPECT_EQ(disp_get_pixel(top, 39) == RGB565_BLACK, c.first_shown != 0);
        EXPECT_EQ(disp_get_pixel(bottom, 39) == RGB565_BLACK, c.last_shown != 0);
        EXPECT_EQ(disp_get_pixel(top, 292), RGB565_BLACK);
        EXPECT_EQ(disp_get_pixel(top, 289) == RGB565_BLACK, c.first_shown != 0);
    }
}

}  // namespace

namespace {

// PASTE refuses what it cannot draw: no clipboard, a text that leaves nothing to draw, or one
// of 256 bytes or more; nothing is recorded then.
TEST_F(GraphScreen, PasteRefusesEmptyAndOversizedClipboards) {
    GraphContext ctx{};
    graph_settings_load(ctx);
    const std::string long_text(256, 'X');
    const struct {
        const char* what;
        std::string clip;  // empty: no clipboard
    } cases[] = {
        {"none", ""},  // first: the test starts without a clipboard
        {"blanks", "   "},
        {"Y= alone", "Y="},
        {"a carriage return", "\x0D"},
        {"256 bytes", long_text},
    };
    for (const auto& c : cases) {
        if (!c.clip.empty()) {
            ASSERT_EQ(item_clip_store(reinterpret_cast<const uint8_t*>(c.clip.data()),
                                      static_cast<uint32_t>(c.clip.size()), CLIP_FORM_LINEAR),
                      MCS_OK);
        }
        EXPECT_EQ(graph_paste_function(ctx), -6) << c.what;
    }
}

}  // namespace

namespace {

// One step of trace to the next or previous graph, element by element in a list graph (here
// the second entry stands for a graph of three list elements), with the wraps answered.
TEST_F(GraphScreen, TraceStepsOverGraphsAndListElements) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "2x", GFUNC_TYPE_Y);
    store_selected(3, "3x", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    ASSERT_EQ(graph_func_table_count(*ctx.funcs), 3);
    ctx.funcs->entries[1].flags |= GRAPH_F_LIST;
    ctx.funcs->entries[1].element_count = 3;
    struct Step {
        int32_t key;
        int index;
        int element;
        int answer;
    };
    const Step steps[] = {
        {KEY_CTRL_DOWN, 1, 1, 0}, {KEY_CTRL_DOWN, 1, 2, 0}, {KEY_CTRL_DOWN, 1, 3, 0},
        {KEY_CTRL_DOWN, 2, 1, 0}, {KEY_CTRL_DOWN, 0, 1, 1}, {KEY_CTRL_UP, 2, 1, -1},
        {KEY_CTRL_UP, 1, 3, 0},   {KEY_CTRL_UP, 1, 2, 0},   {KEY_CTRL_UP, 1, 1, 0},
        {KEY_CTRL_UP, 0, 1, 0},
    };
    int index = 0;
    int element = 1;
    for (const Step& s : steps) {
        EXPECT_EQ(graph_trace_next_func(ctx, element, index, s.key), s.answer);
        EXPECT_EQ(index, s.index);
        EXPECT_EQ(element, s.element);
    }
}

// Whether trace may move the view under the cursor: only on a full screen, for a command that
// may leave the view, and while every graph drawn is a plain Y= graph.
TEST_F(GraphScreen, TraceMayScrollOnlyOverPlainYGraphsOnAFullScreen) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "2x", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(graph_trace_may_scroll(30210, ctx), 1);
    EXPECT_EQ(graph_trace_may_scroll(30221, ctx), 1);
    EXPECT_EQ(graph_trace_may_scroll(346, ctx), 0);
    EXPECT_EQ(graph_trace_may_scroll(369, ctx), 0);
    ctx.screen_flags |= GRAPH_SCREEN_SPLIT;
    EXPECT_EQ(graph_trace_may_scroll(30210, ctx), 0);
    ctx.screen_flags &= ~GRAPH_SCREEN_SPLIT;
    ctx.funcs->entries[1].flags |= GRAPH_F_TABLE;
    EXPECT_EQ(graph_trace_may_scroll(30210, ctx), 0);
}

}  // namespace
