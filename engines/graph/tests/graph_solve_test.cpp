// Graph solving on the graph screen: the G-SOLVE commands driven by keys through the headless
// host, with their readouts, shaded integrals and pictures.

#include <cmath>

#include "base/busy.h"
#include "base/key_codes.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/gsolve_run.h"
#include "engines/graph/screen/gsolve_search.h"
#include "engines/graph/tests/graph_screen_fixture.h"
#include "eval/tests/expression_fixture.h"
#include "storage/alpha.h"
#include "sysui/error_box.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"

namespace {

class GraphSolveScreen : public GraphScreen {
  protected:
    void SetUp() override {
        GraphScreen::SetUp();
        system_state.derivative_display = 1;  // the coordinates without the derivative
    }
};

TEST_F(GraphSolveScreen, RootFindsBothRootsOfTheParabola) {
    store_selected(1, "x^2-4", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_ROOT});
    save("gsolve_root_first");
    EXPECT_TRUE(shows_text(0, 174,
                           "X=\x87"
                           "2"));
    EXPECT_TRUE(shows_text(192, 174, "Y=0"));
    EXPECT_TRUE(gnum_eq(graph_variable('X'), gnum_int(-2)));
    EXPECT_TRUE(gnum_eq(graph_variable('Y'), gnum_int(0)));
    press({KEY_CTRL_RIGHT});
    save("gsolve_root_second");
    EXPECT_TRUE(shows_text(0, 174, "X=2"));
    EXPECT_TRUE(gnum_eq(graph_variable('X'), gnum_int(2)));
    press({KEY_CTRL_RIGHT});  // no third root: the cursor stays
    EXPECT_TRUE(shows_text(0, 174, "X=2"));
    press({KEY_CTRL_LEFT});
    EXPECT_TRUE(shows_text(0, 174,
                           "X=\x87"
                           "2"));
    // EXE stores the point; EXIT leaves the command and the screen.
    press({KEY_CTRL_EXE});
    EXPECT_EQ(graph_coordval_count(), 1);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// X,θ,T during X-CAL asks for a new y and searches again from the left end: after the right
// solution of X^2 = 4 the new y 9 gives the left solution -3 first.
TEST_F(GraphSolveScreen, XttDuringXCalAsksAgainFromTheLeft) {
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_X_CAL, '4', KEY_CTRL_EXE});
    EXPECT_TRUE(shows_text(0, 174,
                           "X=\x87"
                           "2"));
    press({KEY_CTRL_RIGHT});
    EXPECT_TRUE(shows_text(0, 174, "X=2"));
    press({KEY_CTRL_XTT, '9', KEY_CTRL_EXE});
    save("gsolve_xcal_asked_again");
    EXPECT_TRUE(shows_text(0, 174,
                           "X=\x87"
                           "3"));
    EXPECT_TRUE(shows_text(192, 174, "Y=9"));
    press({KEY_CTRL_RIGHT});
    EXPECT_TRUE(shows_text(0, 174, "X=3"));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphSolveScreen, EachCommandReadsOutItsPoint) {
    const struct {
        const char* first;
        const char* second;
        int32_t command;
        std::vector<int32_t> typed;  // the value entry's keys (EXE included)
        const char* x_text;
        const char* y_text;
    } cases[] = {
        {"x^2-4",
         nullptr,
         KEY_CMD_SOLVE_MIN,
         {},
         "X=0",
         "Y=\x87"
         "4"},
        {"4-x^2", nullptr, KEY_CMD_SOLVE_MAX, {}, "X=0", "Y=4"},
        {"x^2-4",
         nullptr,
         KEY_CMD_SOLVE_Y_ICEPT,
         {},
         "X=0",
         "Y=\x87"
         "4"},
        {"x^2-4", nullptr, KEY_CMD_Y_CAL, {'2', KEY_CTRL_EXE}, "X=2", "Y=0"},
        // X-CAL opens its entry without a first key.
        {"x^2-4",
         nullptr,
         KEY_CMD_X_CAL,
         {'5', KEY_CTRL_EXE},
         "X=\x87"
         "3",
         "Y=5"},
        // Two graphs: INTSECT takes both without asking.
        {"x^2",
         "x+2",
         KEY_CMD_SOLVE_INTSECT,
         {},
         "X=\x87"
         "1",
         "Y=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        store_selected(1, c.first, GFUNC_TYPE_Y);
        if (c.second != nullptr) store_selected(2, c.second, GFUNC_TYPE_Y);
        graph_planes_reserved();
        open(GRAPH_APP_DRAW);
        press({c.command});
        for (int32_t k : c.typed) press({k});
        save("gsolve_" + std::to_string(c.command));
        EXPECT_TRUE(shows_text(0, 174, c.x_text));
        EXPECT_TRUE(shows_text(192, 174, c.y_text));
        EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
        reset_calculator_state();
        GraphSolveScreen::SetUp();
    }
}

// EXE stores the intersection of a strict inequality with a plain graph: a filled marker with
// union fill (the plain graph's point is on the drawn set), a ring with intersection fill.
TEST_F(GraphSolveScreen, IntersectionMarkerFollowsTheInequalityFill) {
    const struct {
        uint8_t fill;
        uint8_t marker;
    } cases[] = {{1, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.fill});
        system_state.ineq_fill = c.fill;
        store_selected(1, "x^2", GFUNC_TYPE_Y_GT);
        store_selected(2, "x+2", GFUNC_TYPE_Y);
        graph_planes_reserved();
        open(GRAPH_APP_DRAW);
        press({KEY_CMD_SOLVE_INTSECT});
        press({KEY_CTRL_EXE});
        save("gsolve_intsect_marker_" + std::to_string(c.fill));
        ASSERT_EQ(graph_coordval_count(), 1);
        CoordValEntry e{};
        ASSERT_TRUE(graph_coordval_get(1, e));
        EXPECT_TRUE(gnum_eq(e.x, gnum_text("-1")));
        EXPECT_EQ(e.marker, c.marker);
        EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
        reset_calculator_state();
        GraphSolveScreen::SetUp();
    }
}

// Y-ICEPT on a graph with a domain part: x = 0 inside the domain gives the point, outside it the
// " Not Found" box and the screen is left.
TEST_F(GraphSolveScreen, InterceptHonoursTheDomainPart) {
    system_state.axes = 1;
    const struct {
        const char* text;
        bool found;
    } cases[] = {{"x+1,[-1,3]", true}, {"x+1,[1,3]", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        store_selected(1, c.text, GFUNC_TYPE_Y);
        graph_planes_reserved();
        open(GRAPH_APP_DRAW);
        press({KEY_CMD_SOLVE_Y_ICEPT});
        save(std::string("gsolve_icept_domain_") + (c.found ? "in" : "out"));
        EXPECT_FALSE(done_);
        EXPECT_EQ(shows_text(0, 174, "X=0"), c.found);
        if (c.found) {
            EXPECT_TRUE(shows_text(192, 174, "Y=1"));
            EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
        } else {
            EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);  // the box closes, the screen ends
        }
    }
}

TEST_F(GraphSolveScreen, NothingFoundShowsTheBoxAndLeaves) {
    store_selected(1, "x^2+1", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_ROOT});
    save("gsolve_not_found");
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphSolveScreen, IntegralBetweenTwoTypedBoundsIsShaded) {
    run_in_graph();
    store_selected(1, "x^2-4", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_INTEGRAL, '0', KEY_CTRL_EXE});  // the lower bound, taken at once
    press({'2', KEY_CTRL_EXE});                          // the upper bound: the integral
    save("gsolve_integral");
    EXPECT_FALSE(done_);
    // Between the graph and the axis over 0..2 the area is shaded in the graph's colour;
    // beyond 2 it is not. The readout: the bounds and the integral, -16/3.
    const auto shaded = [&](int32_t column) {
        int n = 0;
        for (int32_t r = row_of("-0.1"); r <= row_of("-2.9"); ++r) {
            if (disp_get_pixel(r, column) == disp_palette_color(COLOR_BLUE)) ++n;
        }
        return n;
    };
    EXPECT_GT(shaded(222), 20);  // x = 1
    EXPECT_EQ(shaded(282), 0);   // x = 3
    EXPECT_TRUE(shows_text(1, 150, "LOWER=0"));
    EXPECT_TRUE(shows_text(193, 150, "UPPER=2"));
    // No point is stored by the bounds.
    EXPECT_EQ(graph_coordval_count(), 0);
    // The V-Window left unchanged: the integral is shaded and read out again.
    press({30030});
    press({KEY_CTRL_EXIT});
    save("gsolve_integral_after_vwin");
    EXPECT_FALSE(done_);
    EXPECT_GT(shaded(222), 20);
    EXPECT_EQ(shaded(282), 0);
    EXPECT_TRUE(shows_text(1, 150, "LOWER=0"));
    EXPECT_TRUE(shows_text(193, 150, "UPPER=2"));
    EXPECT_TRUE(shows_text(0, 174,
                           "\xE6\xBB"
                           "d\x90=\x87"
                           "5.333333333"));  // -16/3
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// While the upper bound of ∫dx is chosen the readout runs along: the bounds as a and b, the
// integral so far and the graph's value. Y=X-10 lies below the view, clear of the readouts; from
// 4 back to 3 its integral is -6.5 (closed form).
TEST_F(GraphSolveScreen, IntegralReadoutRunsWhileTheUpperBoundMoves) {
    run_in_graph();
    system_state.axes = 1;  // no y axis under the right readout
    store_selected(1, "x-10", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_INTEGRAL, '4', KEY_CTRL_EXE});   // the lower bound at x = 4
    for (int i = 0; i < 10; ++i) press({KEY_CTRL_LEFT});  // 3 pixels, 0.1, a press
    save("gsolve_integral_running");
    EXPECT_TRUE(shows_text(1, 150, "a=4"));
    EXPECT_TRUE(shows_text(193, 150, "b=3"));
    EXPECT_TRUE(shows_text(0, 174,
                           "\xE6\xBB"
                           "d\x90=\x87"
                           "6.5"));
    EXPECT_TRUE(shows_text(192, 174,
                           "Y=\x87"
                           "7"));
    press({KEY_CTRL_EXE});
    EXPECT_TRUE(shows_text(0, 174,
                           "\xE6\xBB"
                           "d\x90=\x87"
                           "6.5"));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// SHIFT with LEFT or RIGHT moves the upper bound of ∫dx by 30 pixels (1 in x here), where the
// plain arrows move it by 3. From 4 to 5 the integral of X-10 is -5.5, to 4.9 it is -4.995
// (closed form).
TEST_F(GraphSolveScreen, ShiftArrowsMoveTheUpperBoundThirtyPixels) {
    run_in_graph();
    system_state.axes = 1;
    store_selected(1, "x-10", GFUNC_TYPE_Y);  // below the view
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_INTEGRAL, '4', KEY_CTRL_EXE});  // the lower bound at x = 4
    press({30063});                                      // SHIFT+RIGHT
    save("gsolve_integral_shift_step");
    EXPECT_TRUE(shows_text(193, 150, "b=5"));
    EXPECT_TRUE(shows_text(0, 174,
                           "\xE6\xBB"
                           "d\x90=\x87"
                           "5.5"));
    press({KEY_CTRL_LEFT});
    EXPECT_TRUE(shows_text(193, 150, "b=4.9"));
    EXPECT_TRUE(shows_text(0, 174,
                           "\xE6\xBB"
                           "d\x90=\x87"
                           "4.995"));
    press({30062});  // SHIFT+LEFT
    EXPECT_TRUE(shows_text(193, 150, "b=3.9"));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// Past the end of the graph's domain the running integral cannot be computed: "ERROR" stands for
// it and for y, and the bounds stay shown.
TEST_F(GraphSolveScreen, IntegralReadoutShowsErrorOutsideTheDomain) {
    run_in_graph();
    system_state.axes = 1;
    store_selected(1, "√x-10", GFUNC_TYPE_Y);  // below the view
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_INTEGRAL, '3', KEY_CTRL_EXE});   // the lower bound at x = 3
    for (int i = 0; i < 40; ++i) press({KEY_CTRL_LEFT});  // to x = -1
    save("gsolve_integral_running_error");
    EXPECT_TRUE(shows_text(1, 150, "a=3"));
    EXPECT_TRUE(shows_text(193, 150,
                           "b=\x87"
                           "1"));
    EXPECT_TRUE(shows_text(0, 174,
                           "\xE6\xBB"
                           "d\x90=ERROR"));
    EXPECT_TRUE(shows_text(192, 174, "Y=ERROR"));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// ∫dx with ROOT bounds: EXE fixes the first root, a second EXE there is refused (76), RIGHT
// passes the roots, EXE shows the integral with the sum of the sectors' areas.
TEST_F(GraphSolveScreen, IntegralWithRootBoundsSumsTheSectors) {
    run_in_graph();
    store_selected(1, "sin x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_INTEGRAL_ROOT, KEY_CTRL_LEFT, KEY_CTRL_LEFT});  // the first root, -2pi
    press({KEY_CTRL_RIGHT});                                             // -pi
    uint32_t style[3] = {};
    uint8_t status[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(status, style);
    EXPECT_EQ(style[1], 1926u);  // the lower bound's prompt
    press({KEY_CTRL_EXE});
    (void)status_get_text(status, style);
    EXPECT_EQ(style[1], 1927u);  // then the upper bound's
    press({KEY_CTRL_EXE});
    save("gsolve_integral_roots_76");
    press({KEY_CTRL_EXIT});  // the box closes, the bound stays
    EXPECT_FALSE(done_);
    press({KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_EXE});  // 0, pi
    save("gsolve_integral_roots");
    EXPECT_TRUE(shows_text(1, 150,
                           "LOWER=\x87"
                           "3.141592654"));
    EXPECT_TRUE(shows_text(193, 150, "UPPER=3.141592654"));
    // Shaded over both sectors: below the axis at x = -1, above it at x = 1.
    const auto blue = [&](int32_t column, const char* top, const char* bottom) {
        int n = 0;
        for (int32_t r = row_of(top); r <= row_of(bottom); ++r) {
            if (disp_get_pixel(r, column) == disp_palette_color(COLOR_BLUE)) ++n;
        }
        return n;
    };
    EXPECT_GT(blue(162, "-0.05", "-0.8"), 5);
    EXPECT_GT(blue(222, "0.8", "0.05"), 5);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// The integral modes mark the cursor's column with a broken green line while they look for the
// lower bound; once it is fixed its own solid line stays and the cursor goes on alone.
TEST_F(GraphSolveScreen, IntegralBoundLinesBeforeAndAfterTheLowerBound) {
    run_in_graph();
    store_selected(1, "sin x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    const auto column_of = [](const char* x) {
        GraphContext c{};
        graph_settings_load(c);
        EXPECT_EQ(graph_view_setup(c, 1), 0);
        int32_t column = 0;
        EXPECT_EQ(graph_x_to_column(gnum_text(x), c.view, column, c.screen_flags), 0);
        return column;
    };
    // Green pixels of a column away from the cursor (on the x axis) and the readouts.
    const auto green = [](int32_t column) {
        int n = 0;
        for (int32_t r = GRAPH_FIRST_ROW; r <= 145; ++r) {
            if (r > 80 && r < 112) continue;
            if (disp_get_pixel(r, column) == disp_palette_color(COLOR_GREEN)) ++n;
        }
        return n;
    };
    press({KEY_CMD_SOLVE_INTEGRAL_ROOT, KEY_CTRL_LEFT, KEY_CTRL_LEFT, KEY_CTRL_RIGHT});  // -pi
    const int32_t lower = column_of("-3.14159265358979");
    const int broken = green(lower);
    EXPECT_GT(broken, 20);
    EXPECT_LT(broken, 100);
    press({KEY_CTRL_EXE, KEY_CTRL_RIGHT});  // the lower bound fixed, then 0
    save("gsolve_integral_roots_lower_fixed");
    EXPECT_GT(green(lower), 100);
    EXPECT_EQ(green(column_of("0")), 0);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// ∫dx with mixed bounds on Y=X²-1 and Y=X: the bounds are every root of both graphs and every
// intersection, in x order; the integral of the difference from -1 to 1 is -4/3, and the sectors
// between the bounds passed add up to |-1/3 ...| = 1.696723315 (closed forms).
TEST_F(GraphSolveScreen, IntegralWithMixedBoundsVisitsRootsAndIntersections) {
    run_in_graph();
    store_selected(1, "x^2-1", GFUNC_TYPE_Y);
    store_selected(2, "x", GFUNC_TYPE_Y);
    graph_planes_reserved();
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_INTEGRAL_MIXED});
    const struct {
        const char* x;
        const char* y;
    } walk[] = {
        {"X=\x87"
         "1",
         "Y=0"},
        {"X=\x87"
         "0.6180339887",
         "Y=\x87"
         "0.6180339887"},
        // From here on the bound's line crosses the right readout.
        {"X=0", nullptr},  // the root of the second graph
        {"X=1", nullptr},
        {"X=1.618033989", nullptr},
    };
    for (size_t i = 0; i < std::size(walk); ++i) {
        if (i > 0) press({KEY_CTRL_RIGHT});
        EXPECT_TRUE(shows_text(0, 174, walk[i].x)) << i;
        if (walk[i].y != nullptr) {
            EXPECT_TRUE(shows_text(192, 174, walk[i].y)) << i;
        }
    }
    save("gsolve_integral_mixed_walk");
    press({KEY_CTRL_RIGHT});  // nothing further: the bound stays
    EXPECT_TRUE(shows_text(0, 174, "X=1.618033989"));
    press({KEY_CTRL_LEFT, KEY_CTRL_LEFT, KEY_CTRL_LEFT, KEY_CTRL_LEFT});
    EXPECT_TRUE(shows_text(0, 174,
                           "X=\x87"
                           "1"));
    // UP reads the root of the first graph on the second (y = x), and back.
    press({KEY_CTRL_UP});
    EXPECT_TRUE(shows_text(192, 174,
                           "Y=\x87"
                           "1"));
    press({KEY_CTRL_DOWN});
    EXPECT_TRUE(shows_text(192, 174, "Y=0"));
    press({KEY_CTRL_EXE, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_EXE});
    save("gsolve_integral_mixed");
    EXPECT_FALSE(done_);
    EXPECT_TRUE(shows_text(1, 150,
                           "LOWER=\x87"
                           "1"));
    EXPECT_TRUE(shows_text(193, 150, "UPPER=1"));
    EXPECT_TRUE(shows_text(0, 174,
                           "\xE6\xBB"
                           "d\x90=\x87"
                           "1.333333333"));
    // The sum of the sectors' areas beside the hatched picture: its base and sides black, its
    // inside hatched green on white, its corners above the hump near-white.
    EXPECT_TRUE(shows_text(216, 174, "=1.696723315"));
    EXPECT_EQ(disp_get_pixel(174 + 15, 193 + 10), RGB565_BLACK);
    EXPECT_EQ(disp_get_pixel(174 + 12, 193), RGB565_BLACK);
    EXPECT_EQ(disp_get_pixel(174 + 12, 193 + 19), RGB565_BLACK);
    EXPECT_EQ(disp_get_pixel(174 + 0, 193), disp_palette_color(15));
    int green = 0;
    int white = 0;
    for (int32_t r = 174 + 4; r < 174 + 14; ++r) {
        for (int32_t c = 193 + 4; c < 193 + 16; ++c) {
            green += disp_get_pixel(r, c) == disp_palette_color(2) ? 1 : 0;
            white += disp_get_pixel(r, c) == RGB565_WHITE ? 1 : 0;
        }
    }
    EXPECT_GT(green, 20);
    EXPECT_GT(white, 60);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// ∫dx with INTSECT bounds between Y=X² and Y=X+2 (intersections at -1 and 2): the graphs are
// chosen as for INTSECT, at once when only those two are drawn, with "Select first graph" and
// "Select second graph" when a third (Y=X-10, crossing neither) is drawn too. The integral of
// the difference from -1 to 2 is -9/2 (closed form).
TEST_F(GraphSolveScreen, IntegralWithIntersectionBoundsChoosesTwoGraphs) {
    run_in_graph();
    const struct {
        bool third;
        std::initializer_list<int32_t> choice;  // the keys of the choice
    } cases[] = {
        {false, {}},
        {true, {KEY_CTRL_EXE, KEY_CTRL_EXE}},
    };
    for (const auto& c : cases) {
        store_selected(1, "x^2", GFUNC_TYPE_Y);
        store_selected(2, "x+2", GFUNC_TYPE_Y);
        if (c.third) store_selected(3, "x-10", GFUNC_TYPE_Y);
        open(GRAPH_APP_DRAW);
        press({KEY_CMD_SOLVE_INTEGRAL_INTSECT});
        uint32_t style[3] = {};
        uint8_t status[STATUS_TEXT_BYTES] = {};
        if (c.third) {
            (void)status_get_text(status, style);
            EXPECT_EQ(style[1], 1928u);  // "Select first graph"
            press({KEY_CTRL_EXE});
            (void)status_get_text(status, style);
            EXPECT_EQ(style[1], 1929u);  // "Select second graph"
            press({KEY_CTRL_EXE});
        }
        EXPECT_TRUE(shows_text(0, 174,
                               "X=\x87"
                               "1"))
            << c.third;
        press({KEY_CTRL_EXE, KEY_CTRL_RIGHT, KEY_CTRL_EXE});
        save(c.third ? "gsolve_integral_isect_chosen" : "gsolve_integral_isect");
        EXPECT_TRUE(shows_text(0, 174,
                               "\xE6\xBB"
                               "d\x90=\x87"
                               "4.5"))
            << c.third;
        EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
    }
}

// With one graph the mixed bounds are its roots.
TEST_F(GraphSolveScreen, IntegralWithMixedBoundsOnOneGraphIsRoots) {
    run_in_graph();
    store_selected(1, "x^2-4", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_INTEGRAL_MIXED, KEY_CTRL_EXE, KEY_CTRL_RIGHT, KEY_CTRL_EXE});
    EXPECT_TRUE(shows_text(0, 174,
                           "\xE6\xBB"
                           "d\x90=\x87"
                           "10.66666667"));  // -32/3
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// With two graphs drawn the mixed bounds need two Y= graphs: beside an X= graph the command finds
// no second graph and does nothing.
TEST_F(GraphSolveScreen, IntegralWithMixedBoundsNeedsASecondGraph) {
    run_in_graph();
    store_selected(1, "x^2-4", GFUNC_TYPE_Y);
    store_selected(2, "Y", GFUNC_TYPE_X);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_INTEGRAL_MIXED});
    save("gsolve_integral_mixed_no_second");
    EXPECT_FALSE(done_);
    EXPECT_FALSE(shows_text(0, 174,
                            "X=\x87"
                            "2"));
    EXPECT_EQ(graph_cursor_shown, 0);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// Typed bounds in the mixed bounds: a character opens the value entry of the bound. On Y=X²-4 the
// typed -3 and -1 take in the root -2 between them: the integral from -3 to -1 is 2/3 and the two
// sectors' areas add up to 7/3 + 5/3 = 4 (closed forms).
TEST_F(GraphSolveScreen, IntegralWithTypedMixedBoundsFillsTheSectors) {
    run_in_graph();
    store_selected(1, "x^2-4", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_INTEGRAL_MIXED});
    EXPECT_TRUE(shows_text(0, 174,
                           "X=\x87"
                           "2"));
    press({0x87, '3'});
    save("gsolve_integral_typed_entry");
    press({KEY_CTRL_EXE});
    EXPECT_TRUE(shows_text(0, 174,
                           "X=\x87"
                           "3"));
    EXPECT_TRUE(shows_text(192, 174, "Y=5"));
    press({KEY_CTRL_EXE, 0x87, '1', KEY_CTRL_EXE});
    EXPECT_TRUE(shows_text(192, 174,
                           "Y=\x87"
                           "3"));
    press({KEY_CTRL_EXE});
    save("gsolve_integral_typed");
    EXPECT_TRUE(shows_text(1, 150,
                           "LOWER=\x87"
                           "3"));
    EXPECT_TRUE(shows_text(193, 150,
                           "UPPER=\x87"
                           "1"));
    EXPECT_TRUE(shows_text(0, 174,
                           "\xE6\xBB"
                           "d\x90=0.6666666667"));
    EXPECT_TRUE(shows_text(216, 174, "=4"));
    // Once the integral is shown a character does nothing.
    press({'2'});
    EXPECT_TRUE(shows_text(216, 174, "=4"));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// A cancelled entry keeps the point; a bound where a graph of the pair is undefined is refused
// with the domain error and asked for again.
TEST_F(GraphSolveScreen, TypedMixedBoundMustLieOnBothGraphs) {
    run_in_graph();
    store_selected(1, "x^2-1", GFUNC_TYPE_Y);
    store_selected(2, "√x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_INTEGRAL_MIXED});
    press({'2', KEY_CTRL_EXIT});  // cancelled
    EXPECT_FALSE(done_);
    EXPECT_FALSE(shows_text(0, 174, "X=2"));
    press({KEY_CTRL_XTT});
    press({0x87, '1', KEY_CTRL_EXE});  // √(-1): refused
    save("gsolve_integral_typed_refused");
    press({KEY_CTRL_EXIT});  // the box
    press({KEY_CTRL_AC, '2', KEY_CTRL_EXE});
    EXPECT_TRUE(shows_text(0, 174, "X=2"));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// With the coordinate readout and the derivative setting on, ROOT reads out the slope of each
// root: d/dx(X²-4) is -4 at -2 and 4 at 2 (closed form). The roots that stand for the bounds of
// ∫dx with ROOT bounds read out no slope.
TEST_F(GraphSolveScreen, RootReadsOutItsSlope) {
    const struct {
        int32_t command;
        bool slope;
    } cases[] = {{KEY_CMD_SOLVE_ROOT, true}, {KEY_CMD_SOLVE_INTEGRAL_ROOT, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        system_state.derivative_display = 0;
        store_selected(1, "x^2-4", GFUNC_TYPE_Y);
        graph_planes_reserved();
        open(GRAPH_APP_DRAW);
        press({c.command});
        save("gsolve_root_slope_" + std::to_string(c.command));
        EXPECT_TRUE(shows_text(0, 174,
                               "X=\x87"
                               "2"));
        EXPECT_EQ(shows_text(0, 150,
                             "dY/dX=\x87"
                             "4"),
                  c.slope);
        press({KEY_CTRL_RIGHT});
        EXPECT_TRUE(shows_text(0, 174, "X=2"));
        EXPECT_EQ(shows_text(0, 150, "dY/dX=4"), c.slope);
        EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
        reset_calculator_state();
        GraphSolveScreen::SetUp();
    }
}

// The guide lines point to a result outside the view too: the maximum (2, 4) of 4-(X-2)² lies
// above the view, and its column carries the dotted line from the top of the area down to the x
// axis, every third row, until SHIFT+down turns the guide lines off.
TEST_F(GraphSolveScreen, GuideLinesPointToAResultAboveTheView) {
    store_selected(1, "4-(x-2)^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_MAX});
    save("gsolve_max_above_guides");
    GraphContext c{};
    graph_settings_load(c);
    ASSERT_EQ(graph_view_setup(c, 1), 0);
    int32_t column = 0;
    ASSERT_EQ(graph_x_to_column(gnum_int(2), c.view, column, c.screen_flags), 0);
    const int32_t axis = row_of("0");
    const auto black_rows = [&] {
        std::vector<int32_t> rows;
        for (int32_t r = GRAPH_FIRST_ROW; r <= axis - 4; ++r) {  // clear of the axis's ticks
            if (disp_get_pixel(r, column) == RGB565_BLACK) rows.push_back(r);
        }
        return rows;
    };
    std::vector<int32_t> every_third;
    for (int32_t r = GRAPH_FIRST_ROW; r <= axis - 4; ++r) {
        if (r % 3 == 0) every_third.push_back(r);
    }
    EXPECT_EQ(black_rows(), every_third);
    press({30053});  // SHIFT+down
    save("gsolve_max_above_no_guides");
    EXPECT_TRUE(black_rows().empty());
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// After Y-CAL or X-CAL a typed character does nothing (EXE then stores the point as it is); only
// X,θ,T asks for a new value. On Y=X the point of x 2 is (2, 2); asked again, x 1 gives (1, 1)
// and y -1 gives (-1, -1).
TEST_F(GraphSolveScreen, OnlyXttAsksTheValueAgain) {
    const struct {
        int32_t command;
        std::vector<int32_t> again;  // the new value's keys
        const char* x_text;
        const char* y_text;
    } cases[] = {
        {KEY_CMD_Y_CAL, {'1', KEY_CTRL_EXE}, "X=1", "Y=1"},
        {KEY_CMD_X_CAL,
         {0x87, '1', KEY_CTRL_EXE},
         "X=\x87"
         "1",
         "Y=\x87"
         "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        store_selected(1, "x", GFUNC_TYPE_Y);
        graph_planes_reserved();
        open(GRAPH_APP_DRAW);
        press({c.command, '2', KEY_CTRL_EXE});
        EXPECT_TRUE(shows_text(0, 174, "X=2"));
        press({'7', KEY_CTRL_EXE});  // the character is ignored; EXE stores the point
        EXPECT_TRUE(shows_text(0, 174, "X=2"));
        EXPECT_EQ(graph_coordval_count(), 1);
        press({KEY_CTRL_XTT});
        for (const int32_t k : c.again) press({k});
        save("gsolve_asked_again_" + std::to_string(c.command));
        EXPECT_TRUE(shows_text(0, 174, c.x_text));
        EXPECT_TRUE(shows_text(192, 174, c.y_text));
        EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
        reset_calculator_state();
        GraphSolveScreen::SetUp();
    }
}

// A command that examination mode refuses (31089) shows its box and ends the command and the
// screen, as an error does: the box waits in its popup, and EXIT closes it and the screen.
TEST_F(GraphSolveScreen, ExaminationRefusalEndsTheCommand) {
    store_selected(1, "x^2-4", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_ROOT});
    const int popups = popup_stack.level;
    press_code(31089);
    save("gsolve_exam_refusal");
    EXPECT_FALSE(done_) << "the box waits for its key";
    EXPECT_EQ(popup_stack.level, popups + 1);
    press({KEY_CTRL_EXIT});
    const bool ended = done_;
    EXPECT_TRUE(ended);
    if (ended) screen_.join();
}

// An integral that cannot be computed (√X below 0) shows its error box and resets the graph's
// work records: the point stored before is gone.
TEST_F(GraphSolveScreen, FailedIntegralResetsTheStoredPoints) {
    run_in_graph();
    store_selected(1, "√x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210, KEY_CTRL_EXE});  // TRACE stores (0, 0)
    ASSERT_EQ(graph_coordval_count(), 1);
    press({KEY_CMD_SOLVE_INTEGRAL, '3', KEY_CTRL_EXE});  // from the trace; the lower bound at x = 3
    for (int i = 0; i < 40; ++i) press({KEY_CTRL_LEFT});  // to x = -1
    press({KEY_CTRL_EXE});
    save("gsolve_integral_failed");
    EXPECT_FALSE(done_);  // the box
    EXPECT_EQ(graph_coordval_count(), 0);
    press({KEY_CTRL_EXIT});
}

// In Zurevoz Azod an integral with ROOT bounds that cannot be computed (Y=(X²-4)/X across its
// pole at 0) shows its box and ends the command with "go on" (-6): the application keeps its
// graph screen.
TEST_F(GraphSolveScreen, FailedSectorIntegralInThePicturePlotGoesOn) {
    graph_test_app = "@PICTPLT";
    store_selected(1, "(x^2-4)/x", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    const uint64_t seen = host_.idle_count();
    done_ = false;
    screen_ = std::thread([this] {
        result_ = graph_solve_run(ctx, KEY_CMD_SOLVE_INTEGRAL_ROOT);
        done_ = true;
    });
    ASSERT_TRUE(host_.wait_idle_after(seen, 30000));
    press({KEY_CTRL_EXE, KEY_CTRL_RIGHT, KEY_CTRL_EXE});  // the bounds -2 and 2
    save("gsolve_picture_plot_integral_failed");
    EXPECT_FALSE(done_);  // the box
    press({KEY_CTRL_EXIT});
    screen_.join();
    EXPECT_EQ(result_, GRAPH_NOTHING);
}

// With the function labels on, the cursor screens show the label of the graph under the cursor
// at the top of the graph area (an intersection both graphs' labels, one line each); with them
// off the band stays clear.
TEST_F(GraphSolveScreen, CursorScreensShowTheLabelsOfTheirGraphs) {
    const auto inked = [](int32_t first_row, int32_t last_row, uint8_t colour) {
        int n = 0;
        for (int32_t r = first_row; r <= last_row; ++r) {
            for (int32_t c = 0; c < 100; ++c) {
                n += disp_get_pixel(r, c) == disp_palette_color(colour) ? 1 : 0;
            }
        }
        return n;
    };
    const struct {
        uint8_t func_label;  // 0 on, 1 off
        int32_t command;
        bool first_line;
        bool second_line;
    } cases[] = {
        {0, 30210, true, false},
        {1, 30210, false, false},
        {0, KEY_CMD_SOLVE_ROOT, true, false},
        {0, KEY_CMD_SOLVE_INTSECT, true, true},
        {1, KEY_CMD_SOLVE_INTSECT, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " label " + std::to_string(c.func_label));
        system_state.func_label = c.func_label;
        store_selected(1, "x^2-4", GFUNC_TYPE_Y);
        store_selected(2, "-3", GFUNC_TYPE_Y);  // Y2 in red
        open(GRAPH_APP_DRAW);
        EXPECT_EQ(inked(3, 17, COLOR_BLUE), 0);
        press({c.command});
        // ROOT asks which graph (the first is offered first); INTSECT takes both.
        if (c.command == KEY_CMD_SOLVE_ROOT) press({KEY_CTRL_EXE});
        save("labels_" + std::to_string(c.command) + "_" + std::to_string(c.func_label));
        EXPECT_EQ(inked(3, 17, COLOR_BLUE) > 20, c.first_line);
        EXPECT_EQ(inked(21, 35, COLOR_RED) > 20, c.second_line);
        EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
        reset_calculator_state();
        GraphSolveScreen::SetUp();
    }
}

// While a graph is chosen its label stands at the top: the offered graph's, in its colour.
TEST_F(GraphSolveScreen, ChoiceShowsTheLabelOfTheOfferedGraph) {
    const auto inked = [](uint8_t colour) {
        int n = 0;
        for (int32_t r = 3; r <= 17; ++r) {
            for (int32_t c = 0; c < 100; ++c) {
                n += disp_get_pixel(r, c) == disp_palette_color(colour) ? 1 : 0;
            }
        }
        return n;
    };
    store_selected(1, "x^2-4", GFUNC_TYPE_Y);
    store_selected(2, "-3", GFUNC_TYPE_Y);  // red
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_SOLVE_ROOT});
    save("choice_label_first");
    EXPECT_GT(inked(COLOR_BLUE), 20);
    EXPECT_EQ(inked(COLOR_RED), 0);
    press({KEY_CTRL_DOWN});
    save("choice_label_second");
    EXPECT_EQ(inked(COLOR_BLUE), 0);
    EXPECT_GT(inked(COLOR_RED), 20);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// Trace on a graph with a domain part keeps the cursor inside the domain: it starts at the
// domain's nearer end when the middle of the screen lies outside, and stops at both ends.
TEST_F(GraphSolveScreen, TraceKeepsToTheDomainPart) {
    system_state.axes = 1;
    store_selected(1, "x,[1,3]", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210});
    EXPECT_TRUE(shows_text(0, 174, "X=1"));
    for (int i = 0; i < 30; ++i) press({KEY_CTRL_RIGHT});  // 3 pixels, 0.1, a press
    save("trace_domain_end");
    EXPECT_TRUE(shows_text(0, 174, "X=3"));
    EXPECT_TRUE(shows_text(192, 174, "Y=3"));
    for (int i = 0; i < 30; ++i) press({KEY_CTRL_LEFT});
    EXPECT_TRUE(shows_text(0, 174, "X=1"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

}  // namespace
