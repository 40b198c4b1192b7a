// Drawing stated graphs into the planes: pixels at chosen columns, breaks at poles and view edges,
// list colours, parametric sampling, the range and memory limits, and PNG pictures of the planes
// in the build folder for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/tests/display_dump.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_curves.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_points.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_select.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/screen/graph_zoom.h"
#include "engines/graph/tests/graph_test_support.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "sysui/key_wait.h"

namespace {

// The label band's pixels (content rows 0..40).
std::vector<uint16_t> band_pixels() {
    std::vector<uint16_t> out;
    for (int32_t y = 0; y <= 40; ++y) {
        for (int32_t x = 0; x < 384; ++x) out.push_back(disp_get_pixel(y, x));
    }
    return out;
}

class GraphDraw : public GraphDrawTest {
  protected:
    void TearDown() override {
        save_planes_for_review();
        GraphDrawTest::TearDown();
    }

    // The row a graph value y lands on in the current view.
    int32_t row_of(const char* y) {
        int32_t row = 0;
        EXPECT_EQ(graph_y_to_row(ctx.view, row, gnum_text(y)), GRAPH_RANGE_IN) << y;
        return row;
    }
};

TEST_F(GraphDraw, LineThroughTheOriginOfTheInitialWindow) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    // The origin is column 192, row 96; the normal style is a 3 x 3 block in blue.
    for (int32_t r = 95; r <= 97; ++r) {
        for (int32_t c = 191; c <= 193; ++c)
            EXPECT_EQ(shown_pixel(r, c), COLOR_BLUE) << r << "," << c;
    }
    EXPECT_EQ(shown_pixel(96, 2), GRAPH_TRANSPARENT);
    EXPECT_EQ(shown_pixel(1, 1), GRAPH_TRANSPARENT);
}

TEST_F(GraphDraw, ValuesAtChosenColumns) {
    set_window("-10", "10", "-10", "10");
    store_selected(1, "x^2-5", GFUNC_TYPE_Y);
    store_selected(2, "sin x*3", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    struct Case {
        int32_t column;
        const char* y1;
        const char* y2;
    };
    // Sampled columns: x = -10 + (column - 3) * 20 / 378.
    const Case cases[] = {
        {192, "-5", "0"},
        {201, "-4.7229", "1.4154"},  // x = 0.47619
        {381, nullptr, "-1.6321"},   // x = 10; y1 = 95 leaves the view
    };
    for (const Case& c : cases) {
        if (c.y1 != nullptr) {
            EXPECT_EQ(shown_pixel(row_of(c.y1), c.column), COLOR_BLUE) << c.column;
        }
        EXPECT_EQ(shown_pixel(row_of(c.y2), c.column), COLOR_RED) << c.column;
    }
}

TEST_F(GraphDraw, NoLineAcrossThePoleOfOneOverX) {
    set_window("-10", "10", "-10", "10");
    store_selected(1, "1/x", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    // Near x = 0 the curve leaves at the top on the right and at the bottom on the left; the
    // jump between is never drawn, so the middle rows of the pole's columns stay empty.
    for (int32_t c = 190; c <= 194; ++c) {
        for (int32_t r = 60; r <= 130; ++r)
            EXPECT_EQ(shown_pixel(r, c), GRAPH_TRANSPARENT) << r << "," << c;
    }
    // Both branches reach the edges of the view.
    EXPECT_EQ(shown_pixel(3, 195), COLOR_BLUE);
    EXPECT_EQ(shown_pixel(189, 189), COLOR_BLUE);
}

TEST_F(GraphDraw, CurveLeavingTheTopEndsAtRowThree) {
    set_window("-10", "10", "-10", "5");
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    // y = 5 at x = ±2.236: the curve is drawn up to the top row and not beyond.
    int top_pixels = 0;
    for (int32_t c = 3; c <= 381; ++c) top_pixels += shown_pixel(3, c) == COLOR_BLUE ? 1 : 0;
    EXPECT_GT(top_pixels, 0);
    EXPECT_EQ(shown_pixel(3, 5), GRAPH_TRANSPARENT);
    EXPECT_EQ(shown_pixel(189, 192), GRAPH_TRANSPARENT);
}

TEST_F(GraphDraw, ListFunctionDrawsOneLinePerElementInTheCycleColours) {
    set_window("-10", "10", "-10", "10");
    store_selected(1, "{1,2,3}x", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    // Column 300 is x = 5.71428571428571.
    EXPECT_EQ(shown_pixel(row_of("5.71428571428571"), 300), COLOR_BLUE);
    EXPECT_EQ(shown_pixel(row_of("-5.71428571428571") + 0, 84), COLOR_BLUE);
    EXPECT_EQ(shown_pixel(row_of("2.85714285714286"), 192 + 27), COLOR_RED);
    EXPECT_EQ(shown_pixel(row_of("4.28571428571429"), 192 + 27), COLOR_GREEN);
}

TEST_F(GraphDraw, ParametricSamplesIncludeTheEndOfTheRange) {
    set_window("-1", "2", "-1", "2");
    set_t_range("0", "1", "0.3");
    ASSERT_EQ(build(), 0);
    GraphTRange range{};
    ASSERT_EQ(graph_t_range(ctx, -1, range), 0);
    std::vector<std::string> samples;
    BcdNumber t{};
    for (int32_t h = 0; graph_t_at(range, h, t); ++h) {
        BcdNumber expected[] = {gnum_text("0"), gnum_text("0.3"), gnum_text("0.6"),
                                gnum_text("0.9"), gnum_text("1")};
        ASSERT_LT(h, 5);
        EXPECT_TRUE(gnum_eq(t, expected[h])) << h;
        samples.push_back(std::to_string(h));
    }
    EXPECT_EQ(samples.size(), 5u);

    store_selected(1, "T\\xF6T^2", GFUNC_TYPE_PARAM);
    ASSERT_EQ(draw(), 0);
    EXPECT_EQ(table.entries[0].run.count, 5u);
}

TEST_F(GraphDraw, TooManyParameterStepsIsARangeError) {
    set_t_range("0", "1", "0.00003");
    store_selected(1, "T\\xF6T", GFUNC_TYPE_PARAM);
    EXPECT_EQ(draw(), CALC_ERR_RANGE);
}

TEST_F(GraphDraw, MoreThan255GraphsIsAMemoryError) {
    // Nineteen functions of 13 list elements and one of 8: 255 graphs.
    const std::string thirteen = "{1,2,3,4,5,6,7,8,9,10,11,12,13}x";
    for (int n = 1; n <= 19; ++n) store_selected(n, thirteen, GFUNC_TYPE_Y);
    store_selected(20, "{1,2,3,4,5,6,7,8}x", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    int graphs = 0;
    EXPECT_EQ(graph_func_table_prepare(ctx, graphs), 0);
    EXPECT_EQ(graphs, 255);
    store_selected(20, "{1,2,3,4,5,6,7,8,9}x", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(graph_func_table_prepare(ctx, graphs), CALC_ERR_MEMORY);
}

TEST_F(GraphDraw, TwentySevenOpenBracketsIsAStackError) {
    store_selected(1, std::string(27, '(') + "x", GFUNC_TYPE_Y);
    EXPECT_EQ(draw(), CALC_ERR_STACK);
    store_selected(1, std::string(26, '(') + "x", GFUNC_TYPE_Y);
    EXPECT_EQ(draw(), 0);
}

TEST_F(GraphDraw, GreaterInequalityShadesOddPixelsAbove) {
    set_window("-10", "10", "-10", "10");
    store_selected(1, "x", GFUNC_TYPE_Y_GT);
    ASSERT_EQ(draw(), 0);
    const uint8_t* second = graph_planes + GRAPH_PLANE_BYTES;
    // Column 300: the line is at row 35; above it every odd pixel of the second plane is blue.
    const int32_t line = row_of("5.71428571428571");
    for (int32_t r = GRAPH_FIRST_ROW; r < line - 2; ++r) {
        const bool odd = ((r + 300) & 1) != 0;
        EXPECT_EQ(graph_plane_get_pixel(r, 300, second),
                  odd ? uint8_t{COLOR_BLUE} : GRAPH_TRANSPARENT)
            << r;
    }
    for (int32_t r = line + 2; r <= GRAPH_LAST_ROW; ++r) {
        EXPECT_EQ(graph_plane_get_pixel(r, 300, second), GRAPH_TRANSPARENT) << r;
    }
    EXPECT_EQ(ctx.ineq_count, 1);
}

TEST_F(GraphDraw, IntersectionOfTwoInequalities) {
    set_window("-10", "10", "-10", "10");
    system_state.ineq_fill = 0;
    store_selected(1, "x", GFUNC_TYPE_Y_GT);
    store_selected(2, "2", GFUNC_TYPE_Y_LT);
    ASSERT_EQ(draw(), 0);
    const uint8_t* second = graph_planes + GRAPH_PLANE_BYTES;
    // Only what lies above y = x and below y = 2 stays shaded: at x = -5 rows between.
    const int32_t column = 3 + 95;  // x = -4.97...
    const int32_t above_two = row_of("5");
    const int32_t between = row_of("0");
    const int32_t below_line = row_of("-8");
    int shaded_between = 0;
    for (int32_t d = 0; d < 2; ++d) {
        shaded_between += graph_plane_get_pixel(between + d, column, second) == COLOR_BLUE ? 1 : 0;
    }
    EXPECT_EQ(shaded_between, 1);
    EXPECT_EQ(graph_plane_get_pixel(above_two, column, second), GRAPH_TRANSPARENT);
    EXPECT_EQ(graph_plane_get_pixel(above_two + 1, column, second), GRAPH_TRANSPARENT);
    EXPECT_EQ(graph_plane_get_pixel(below_line, column, second), GRAPH_TRANSPARENT);
    EXPECT_EQ(graph_plane_get_pixel(below_line + 1, column, second), GRAPH_TRANSPARENT);
    // The constant inequality kept its dotted style afterwards.
    EXPECT_EQ(table.entries[1].style, GRAPH_STYLE_NORMAL);
}

TEST_F(GraphDraw, XEqualsAndPolarGraphs) {
    set_window("-5", "5", "-5", "5");
    system_state.angle_unit = 0;
    set_t_range("0", "360", "3.6");
    store_selected(1, "Y^2-3", GFUNC_TYPE_X);
    store_selected(2, "4", GFUNC_TYPE_R);
    ASSERT_EQ(draw(), 0);
    int32_t column = 0;
    // X = Y^2 - 3 crosses y = 0 at x = -3; the circle r = 4 crosses the x axis at ±4.
    ASSERT_EQ(graph_x_to_column(gnum_int(-3), ctx.view, column, 0), 0);
    EXPECT_EQ(shown_pixel(row_of("0"), column), COLOR_BLUE);
    ASSERT_EQ(graph_x_to_column(gnum_int(4), ctx.view, column, 0), 0);
    EXPECT_EQ(shown_pixel(row_of("0"), column), COLOR_RED);
    EXPECT_EQ(shown_pixel(row_of("4"), 192), COLOR_RED);
    EXPECT_EQ(shown_pixel(row_of("0"), 192), GRAPH_TRANSPARENT);
}

TEST_F(GraphDraw, DomainLimitsAndParameterLists) {
    set_window("-10", "10", "-10", "10");
    store_selected(1, "2,[-4,4]", GFUNC_TYPE_Y);
    store_selected(2, "Ax,[A=-1,1]", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    int32_t inside = 0;
    int32_t outside = 0;
    ASSERT_EQ(graph_x_to_column(gnum_int(3), ctx.view, inside, 0), 0);
    ASSERT_EQ(graph_x_to_column(gnum_int(6), ctx.view, outside, 0), 0);
    EXPECT_EQ(shown_pixel(row_of("2"), inside), COLOR_BLUE);
    EXPECT_EQ(shown_pixel(row_of("2"), outside), GRAPH_TRANSPARENT);
    // y = -x in the function's colour (red), y = x in the next colour of the cycle (green).
    EXPECT_EQ(shown_pixel(row_of("-5.71428571428571"), 300), COLOR_RED);
    EXPECT_EQ(shown_pixel(row_of("5.71428571428571"), 300), COLOR_GREEN);
}

TEST_F(GraphDraw, SquareRootStartsAtItsFirstDefinedColumn) {
    set_window("-10", "10", "-10", "10");
    store_selected(1, "√x", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    EXPECT_EQ(shown_pixel(row_of("0"), 192), COLOR_BLUE);
    for (int32_t c = 3; c < 190; ++c) {
        for (int32_t r = 3; r <= 189; ++r)
            ASSERT_EQ(shown_pixel(r, c), GRAPH_TRANSPARENT) << r << "," << c;
    }
}

TEST_F(GraphDraw, SimultaneousAndSequentialDrawTheSamePixels) {
    set_window("-10", "10", "-10", "10");
    // Graphs that never cross, so that the order of drawing cannot show.
    store_selected(1, "sin x+7", GFUNC_TYPE_Y);
    store_selected(2, "{(-)4,(-)7}", GFUNC_TYPE_Y);
    store_selected(3, "Y^2/50+8,[(-)2,2]", GFUNC_TYPE_X);
    store_selected(4, "2sin T\\xF62cos T", GFUNC_TYPE_PARAM);
    ASSERT_EQ(draw(), 0);
    const std::vector<uint8_t> sequential(graph_planes, graph_planes + 2 * GRAPH_PLANE_BYTES);
    const GraphPointRun run_seq = table.entries[1].run;
    system_state.simul_graph = 0;
    ASSERT_EQ(draw(), 0);
    const std::vector<uint8_t> simultaneous(graph_planes, graph_planes + 2 * GRAPH_PLANE_BYTES);
    EXPECT_TRUE(sequential == simultaneous);
    EXPECT_GE(table.entries[1].run.count, run_seq.count);
}

// MODIFY's pass over the old shape (both switch words set) draws only the graph marked for it,
// through either dispatcher, and gives that entry its point records; with one word set every
// graph is drawn.
TEST_F(GraphDraw, SingleGraphPassDrawsOnlyTheMarkedGraph) {
    const struct {
        uint8_t simul_setting;  // 0 Simul Graph On
        int modify;
        int trace_pass;
        bool only_marked;
    } cases[] = {{1, 1, 1, true}, {0, 1, 1, true}, {1, 1, 0, false}, {0, 0, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.simul_setting} << c.modify << c.trace_pass);
        reset_calculator_state();
        system_state.grid = 1;
        system_state.axes = 1;
        system_state.label = 1;
        system_state.simul_graph = c.simul_setting;
        store_selected(1, "x", GFUNC_TYPE_Y);
        store_selected(2, "(-)x", GFUNC_TYPE_Y);
        ASSERT_EQ(build(), 0);
        table.entries[1].flags |= GRAPH_F_SINGLE;
        ctx.screen_state[GRAPH_STATE_MODIFY] = c.modify;
        ctx.screen_state[GRAPH_STATE_MODIFY_TRACE] = c.trace_pass;
        ASSERT_EQ(graph_draw_all_funcs(ctx), 0);
        ASSERT_NE(graph_func_colour(1), graph_func_colour(2));
        // The rows of Y1 = x and Y2 = -x at one column right of the origin.
        const int32_t column = 192 + 90;
        int32_t up = 0;
        int32_t down = 0;
        BcdNumber x{};
        graph_column_to_x(x, column, ctx.view, ctx.screen_flags);
        ASSERT_EQ(graph_y_to_row(ctx.view, up, x), GRAPH_RANGE_IN);
        ASSERT_EQ(graph_y_to_row(ctx.view, down, gnum_negate(x)), GRAPH_RANGE_IN);
        EXPECT_EQ(shown_pixel(down, column), graph_func_colour(2));
        if (c.only_marked) {
            EXPECT_EQ(shown_pixel(up, column), GRAPH_TRANSPARENT);
            EXPECT_GT(table.entries[1].run.count, 0u);
        } else {
            EXPECT_EQ(shown_pixel(up, column), graph_func_colour(1));
        }
    }
}

TEST_F(GraphDraw, MeasuringPassOnlyCollectsExtents) {
    set_window("-2", "2", "-1", "1");
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    ctx.screen_flags |= GRAPH_SCREEN_MEASURING;
    ASSERT_EQ(graph_draw_all_funcs(ctx), 0);
    for (int32_t r = 0; r < GRAPH_PLANE_HEIGHT; ++r) {
        for (int32_t c = 0; c < GRAPH_PLANE_WIDTH; c += 7)
            ASSERT_EQ(shown_pixel(r, c), GRAPH_TRANSPARENT);
    }
    EXPECT_TRUE(gnum_eq(ctx.view.ext_ymin, gnum_int(0)));
    EXPECT_TRUE(gnum_eq(ctx.view.ext_ymax, gnum_int(4)));
    EXPECT_TRUE(gnum_eq(ctx.view.ext_xmin, gnum_int(-2)));
    EXPECT_TRUE(gnum_eq(ctx.view.ext_xmax, gnum_int(2)));
    // Nothing defined: the extents stay the error value.
    store_selected(1, "√(-1-θ^2)", GFUNC_TYPE_R);
    ASSERT_EQ(build(), 0);
    ctx.screen_flags |= GRAPH_SCREEN_MEASURING;
    ASSERT_EQ(graph_draw_all_funcs(ctx), 0);
    EXPECT_EQ(gnum_error_code(ctx.view.ext_ymin), CALC_ERR_MATH);
}

// Zoom AUTO fits only the axes that got values; a window of no height is refused and nothing
// is written.
TEST_F(GraphDraw, ZoomAutoKeepsAxesWithoutValues) {
    set_window("-2", "2", "-1", "1");
    store_selected(1, "√(-1-θ^2)", GFUNC_TYPE_R);  // defined nowhere
    ASSERT_EQ(build(), 0);
    ASSERT_EQ(graph_zoom_auto(ctx), 0);
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_int(-2)));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMAX], gnum_int(1)));
    EXPECT_EQ(ctx.screen_flags & GRAPH_SCREEN_MEASURING, 0u);

    VWindow flat = w;
    flat.value[VWIN_YMAX] = flat.value[VWIN_YMIN];
    flat.value[VWIN_XMAX] = gnum_int(5);
    graph_prevwin_delete();
    EXPECT_EQ(graph_zoom_store(ctx, flat), CALC_ERR_RANGE);
    VWindow after{};
    ASSERT_EQ(graph_vwin_read(after), 0);
    EXPECT_TRUE(gnum_eq(after.value[VWIN_XMAX], gnum_int(2)));
    VWindow previous{};
    EXPECT_NE(graph_prevwin_read(previous), 0);
}

// The zoom commands without a cursor: ORIGINAL puts back the window of the first drawing and
// keeps the one it replaced for PREVIOUS; PREVIOUS with nothing kept changes nothing. (The
// commands that place a point with the free cursor are driven by keys in
// graph_free_cursor_test.cpp.)
TEST_F(GraphDraw, ZoomOriginalAndPrevious) {
    const auto xmax = [] {
        VWindow w{};
        EXPECT_EQ(graph_vwin_read(w), 0);
        return w.value[VWIN_XMAX];
    };
    set_window("-2", "2", "-1", "1");
    ASSERT_EQ(graph_origvwin_store(), 0);
    set_window("-8", "8", "-1", "1");
    graph_prevwin_delete();
    const struct {
        int32_t command;
        int result;
        int32_t xmax_after;
    } steps[] = {
        {KEY_CMD_ZOOM_PREVIOUS, -6, 8},  // nothing kept yet
        {KEY_CMD_ZOOM_ORIGINAL, 0, 2},
        {KEY_CMD_ZOOM_PREVIOUS, 0, 8},
        {KEY_CMD_ZOOM_PREVIOUS, 0, 2},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(graph_zoom_command(ctx, s.command), s.result) << s.command;
        EXPECT_TRUE(gnum_eq(xmax(), gnum_int(s.xmax_after))) << s.command;
    }
}

TEST_F(GraphDraw, ReplayRedrawsOneElementFromItsRecords) {
    set_window("-10", "10", "-10", "10");
    store_selected(1, "{1,2}x", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    GraphPointRun saved = graph_grppnt_read(1);
    EXPECT_EQ(saved.count, table.entries[0].run.count);
    graph_planes_clear();
    ASSERT_EQ(graph_func_replay(ctx, 0, 2, COLOR_MAGENTA), 0);
    EXPECT_EQ(shown_pixel(row_of("5.71428571428571"), 300), GRAPH_TRANSPARENT);
    EXPECT_EQ(shown_pixel(row_of("5.71428571428571"), 192 + 27 * 2), COLOR_MAGENTA);
    table.entries[0].run = GraphPointRun{};
    EXPECT_EQ(graph_func_replay(ctx, 0, 1, COLOR_MAGENTA), CALC_ERR_DATA);
    // The stored runs bring the records back; a run reaching past the store is dropped.
    graph_grppnt_load(table);
    EXPECT_EQ(table.entries[0].run.count, saved.count);
    EXPECT_EQ(table.entries[0].run.first, saved.first);
    ASSERT_EQ(graph_grppnt_write(0, GraphPointRun{5, GRAPH_POINT_RECORDS - 4}), 0);
    graph_grppnt_load(table);
    EXPECT_EQ(table.entries[0].run.count, 0u);
}

TEST_F(GraphDraw, DrawTypePlotGivesDotsAndKeepsTheStyles) {
    set_window("-10", "10", "-10", "10");
    system_state.draw_type = 1;
    store_selected(1, "2x", GFUNC_TYPE_Y);
    ASSERT_EQ(gfunc_style_write(1, GRAPH_STYLE_THICK, 0), 0);
    ASSERT_EQ(draw(), 0);
    // Dots at the sampled columns only: column 193 lies between samples 192 and 195.
    EXPECT_EQ(shown_pixel(97, 192), COLOR_BLUE);
    EXPECT_EQ(shown_pixel(98, 192), GRAPH_TRANSPARENT);
    EXPECT_EQ(shown_pixel(96, 194), GRAPH_TRANSPARENT);
    EXPECT_EQ(table.entries[0].style, GRAPH_STYLE_THICK);
}

// With the draw type Plot a parametric graph starts with a dot, and its samples are joined all
// the same, in the graph's own style.
TEST_F(GraphDraw, DrawTypePlotStillJoinsAParametricGraph) {
    set_window("-10", "10", "-10", "10");
    set_t_range("0", "10", "5");
    system_state.draw_type = 1;
    store_selected(1, "T\\xF60", GFUNC_TYPE_PARAM);
    ASSERT_EQ(draw(), 0);
    save_planes_for_review();
    // Samples at x 0, 5 and 10 (columns 192, 287 and 381) on row 96, and the line between them.
    EXPECT_EQ(shown_pixel(96, 192), COLOR_BLUE);
    EXPECT_EQ(shown_pixel(96, 240), COLOR_BLUE);
    EXPECT_EQ(shown_pixel(96, 330), COLOR_BLUE);
    EXPECT_EQ(shown_pixel(92, 240), GRAPH_TRANSPARENT);
}

TEST_F(GraphDraw, LabelOfTheGraphBeingDrawn) {
    store_selected(3, "x^2", GFUNC_TYPE_Y_GE);
    ASSERT_EQ(draw(), 0);
    // The label "Y3≥X²" in the mini font at the top of the content area, in the colour of
    // function 3 (green).
    int ink = 0;
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 60; ++x)
            ink += disp_get_pixel(y, x) == disp_palette_color(COLOR_GREEN) ? 1 : 0;
    }
    EXPECT_GT(ink, 20);
    dump_display_for_review();
}

// The labels of recursion graphs: a term with its subscript in the calculator's subscript
// characters and its formula; a phase plot with its two terms in braces and both formulas.
TEST_F(GraphDrawTest, RecursionLabelsNameTheTermsWithSubscripts) {
    const std::vector<uint8_t> an = tokens("12");
    const std::vector<uint8_t> bn = tokens("34");
    ASSERT_EQ(recur_formula_write(1, an.data()), 0);
    ASSERT_EQ(recur_formula_write(2, bn.data()), 0);
    system_state.recursion_type = 1;  // a(n+1)
    ASSERT_EQ(build(), 0);
    const struct {
        uint8_t form;
        int number;
        const char* name;
        const char* text;
    } cases[] = {
        {10, 2, "b\xE5\xDE\xE5\xDB\xE5\xD1=", "34"},
        {14, 2, "{a\xE5\xDE\xE5\xDB\xE5\xD1,b\xE5\xDE\xE5\xDB\xE5\xD1}=", "12,34"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GraphFuncEntry& e = table.entries[0];
        e = GraphFuncEntry{};
        e.flags = GFUNC_TYPE_RECURSION;
        e.form = c.form;
        e.number = c.number;
        e.style = GRAPH_STYLE_NORMAL;
        e.colour = COLOR_MAGENTA;
        table.entries[1].style = GRAPH_STYLE_END;
        disp_fill_content_clipped(0, 0, 383, 40, COLOR_WHITE);
        ASSERT_EQ(graph_draw_labels(0, ctx, 1, 0), 0);
        const std::vector<uint16_t> drawn = band_pixels();
        disp_fill_content_clipped(0, 0, 383, 40, COLOR_WHITE);
        graph_draw_func_name_text(reinterpret_cast<const uint8_t*>(c.name),
                                  reinterpret_cast<const uint8_t*>(c.text), COLOR_MAGENTA,
                                  COLOR_MAGENTA, 1);
        EXPECT_TRUE(drawn == band_pixels());
        int ink = 0;
        for (const uint16_t p : drawn) ink += p == disp_palette_color(COLOR_MAGENTA) ? 1 : 0;
        EXPECT_GT(ink, 20);
    }
    dump_display_for_review();
}

TEST_F(GraphDraw, TableGraphFromTheTableMatrix) {
    set_window("-10", "10", "-10", "10");
    store_selected(1, "x", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    // GRAPHTBL: three rows of x and Y1.
    std::vector<uint8_t> item(16 + 6 * 12, 0);
    const uint16_t rows = 3;
    const uint16_t columns = 2;
    std::memcpy(item.data() + 8, &rows, 2);
    std::memcpy(item.data() + 10, &columns, 2);
    const char* values[6] = {"-5", "-5", "0", "0", "5", "2"};
    for (int i = 0; i < 6; ++i) {
        const BcdNumber v = gnum_text(values[i]);
        std::memcpy(item.data() + 16 + 12 * i, v.bytes, 12);
    }
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_MATRIX, "GRAPHTBL", static_cast<uint32_t>(item.size()),
                                 item.data()),
              MCS_OK);
    ASSERT_EQ(build(GRAPH_LOAD_TABLE_CONNECT), 0);
    ASSERT_EQ(table.entries[0].aux, 3u);
    ASSERT_EQ(graph_draw_all_funcs(ctx), 0);
    // A 3 x 3 mark on each point and lines between them.
    EXPECT_EQ(shown_pixel(96, 192), COLOR_BLUE);
    EXPECT_EQ(shown_pixel(95, 193), COLOR_BLUE);
    EXPECT_EQ(shown_pixel(92, 192), GRAPH_TRANSPARENT);
    int32_t column = 0;
    ASSERT_EQ(graph_x_to_column(gnum_int(5), ctx.view, column, 0), 0);
    EXPECT_EQ(shown_pixel(row_of("2"), column), COLOR_BLUE);
    EXPECT_EQ(table.entries[0].run.count, 3u);
}

}  // namespace

namespace {

// The graphs drawn again for the graph selection after trace moved the view: into the planes
// and the point records only, the display left as it was, the label band and the screen flags
// as they were.
TEST_F(GraphDrawTest, PlainRedrawDrawsThePlanesWithoutTouchingTheDisplay) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    int prepared = 0;
    ASSERT_EQ(graph_func_table_prepare(ctx, prepared), 0);
    for (const uint32_t flags : {0u, GRAPH_SCREEN_NO_DISPLAY}) {
        SCOPED_TRACE(flags);
        graph_planes_clear();
        ctx.mode = static_cast<uint8_t>((ctx.mode & ~GRAPH_MODE_LABEL_MASK) |
                                        (1 << GRAPH_MODE_LABEL_SHIFT));
        ctx.screen_flags = flags;
        const std::vector<uint8_t> shown(Vram, Vram + VRAM_BYTES);
        EXPECT_EQ(graph_redraw_funcs_plain(ctx), 0);
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), Vram)) << "the display unchanged";
        EXPECT_EQ(ctx.mode & GRAPH_MODE_LABEL_MASK, 1 << GRAPH_MODE_LABEL_SHIFT);
        EXPECT_EQ(ctx.screen_flags, flags);
        // Y = X through the origin in the middle of the plane, and its points recorded.
        int32_t column = 0;
        int32_t row = 0;
        ASSERT_EQ(graph_x_to_column(gnum_int(1), ctx.view, column, 0), 0);
        ASSERT_EQ(graph_y_to_row(ctx.view, row, gnum_int(1)), 0);
        EXPECT_EQ(graph_plane_get_pixel(row, column, ctx.plane), COLOR_BLUE);
        EXPECT_GT(table.entries[0].run.count, 0u);
    }
}

}  // namespace

namespace {

int busy_frames_drawn = 0;
int count_busy_frame(int /*frame*/) {
    ++busy_frames_drawn;
    busy_state.shown_frame = 1;
    return 0;
}

// A program goes on working after its graph screen: the busy indicator shows its first frame at
// once, unless a frame shows already.
TEST_F(GraphDrawTest, ProgramGraphScreenLeavesTheBusyIndicatorShowing) {
    ASSERT_EQ(build(), 0);
    busy_state_reset();
    busy_set_draw_hook(count_busy_frame);
    busy_frames_drawn = 0;
    EXPECT_EQ(graph_prog_key_loop(ctx, KEY_CTRL_EXIT), GRAPH_EXIT);
    EXPECT_EQ(busy_frames_drawn, 1);
    EXPECT_NE(busy_state.shown_frame, 0);
    // Shown already: no second first frame.
    EXPECT_EQ(graph_prog_key_loop(ctx, KEY_CTRL_EXIT), GRAPH_EXIT);
    EXPECT_EQ(busy_frames_drawn, 1);
    busy_set_draw_hook(nullptr);
    busy_state_reset();
}

}  // namespace

namespace {

// The scan for a graph's defined point walks only the columns (rows) of its domain part: the
// first point found is that of the domain's start.
TEST_F(GraphDrawTest, ScanForADefinedPointStartsAtTheDomain) {
    struct Case {
        const char* text;
        uint16_t type;
        const char* x;  // the point found
        const char* y;
    };
    const Case cases[] = {
        {"x,[2,3]", GFUNC_TYPE_Y, "2", "2"},
        {"Y,[1,2]", GFUNC_TYPE_X, "2", "2"},  // rows from the top: y = 2 first
        {"x", GFUNC_TYPE_Y, "-3.1", "-3.1"},  // no domain: the first column inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store_selected(1, c.text, c.type);
        ASSERT_EQ(build(), 0);
        int prepared = 0;
        ASSERT_EQ(graph_func_table_prepare(ctx, prepared), 0);
        int32_t row = 0;
        int32_t column = 0;
        EXPECT_EQ(graph_func_on_screen(row, column, ctx, 0, 1, 30101), 0);
        int32_t want_column = 0;
        int32_t want_row = 0;
        (void)graph_x_to_column(gnum_text(c.x), ctx.view, want_column, 0);
        (void)graph_y_to_row(ctx.view, want_row, gnum_text(c.y));
        EXPECT_NEAR(column, want_column, 1);
        EXPECT_NEAR(row, want_row, 1);
    }
}

// The preparation of a walk over the graphs: the first entry from the top that qualifies for
// the command, or 1 when none does. Y1 is an X= graph, Y2 an inequality, Y3 a plain Y= graph.
TEST_F(GraphDraw, TracePreparationFindsTheFirstGraphTheCommandTakes) {
    store_selected(1, "y", GFUNC_TYPE_X);
    store_selected(2, "x", GFUNC_TYPE_Y_GT);
    store_selected(3, "2x", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    const struct {
        int32_t command;
        int function;  // 0: none qualifies
    } cases[] = {
        {30101, 1},  // FORMAT: any graph
        {30240, 2},  // ROOT: functions of X, inequalities too
        {30223, 3},  // Inverse: no inequality
        {30246, 2},  // X-CAL
    };
    for (const auto& c : cases) {
        int index = -1;
        int element = -1;
        ASSERT_EQ(graph_trace_prepare(ctx, c.command, index, element), 0) << c.command;
        EXPECT_EQ(ctx.funcs->entries[index].number, c.function) << c.command;
        EXPECT_EQ(element, 1) << c.command;
    }
    // Only the X= graph left: ROOT finds none.
    ASSERT_EQ(gfunc_flag_set(2, 0, GFUNC_SELECT_GRAPH), 0);
    ASSERT_EQ(gfunc_flag_set(3, 0, GFUNC_SELECT_GRAPH), 0);
    ASSERT_EQ(build(), 0);
    int index = -1;
    int element = -1;
    EXPECT_EQ(graph_trace_prepare(ctx, 30240, index, element), 1);
    EXPECT_EQ(graph_trace_prepare(ctx, 30101, index, element), 0);
    EXPECT_EQ(ctx.funcs->entries[index].number, 1);
}

}  // namespace
