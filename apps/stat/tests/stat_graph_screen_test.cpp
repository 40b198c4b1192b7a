// The statistical-graph screen of the STAT application through the headless calculator: the
// graphs drawn from the lists in the window that fits them, the CALC menu of the screen with the
// regression that DRAW adds as a blue "Regression" graph, the choice between two graphs, the
// refusals before anything is drawn, Y-CAL, trace, and the graph/text switch.

#include "apps/stat/tests/stat_graph_screen_fixture.h"
#include "engines/flist/gfunc_list.h"
#include "eval/clip_text.h"

namespace {

// x 0, 2, 4, 6 and y 0, 1, 2, 3: the window x -1..7 and y -1..4 under "Auto", a blue dot on
// each point.
TEST_F(StatGraphScreen, ScatterInTheWindowOfItsData) {
    fill({"0", "2", "4", "6"});
    fill({"0", "1", "2", "3"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1"));  // GRAPH, GRAPH1
    png("scatter");
    const Window w{-1, 7, -1, 4};
    EXPECT_TRUE(window_is(w));
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{2, 1}, std::pair{4, 2}, {6, 3}}) {
        EXPECT_EQ(colour_near(w.column(x), w.row(y), COLOR_BLUE), 9) << x;
    }
    // The screen's root menu is CALC and DefG; EXIT goes back to the lists.
    FkeyMenu root{};
    ASSERT_EQ(fkey_get_menu_items(0, &root), 1);
    EXPECT_EQ(root.items[0].label, 2);
    EXPECT_EQ(root.items[1].label, 285);
    ASSERT_TRUE(calc->type("EXIT"));
    png("scatter_exit");
    EXPECT_EQ(colour_near(w.column(2), w.row(1), COLOR_BLUE), 0);
}

// CALC, X, ax+b on the scatter of y = 2x - 1: the page of a = 2, b = -1; DRAW puts the
// regression into slot 0, blue, and draws the line through the points.
TEST_F(StatGraphScreen, RegressionDrawnFromTheGraphIsSlotZero) {
    fill({"0", "1", "2", "3"});
    fill({"NEG 1", "1", "3", "5"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1"));
    // x 0..3 widened by a sixth of its range each side, y -1..5 by a third.
    const Window w{-0.5, 3.5, -3, 7};
    EXPECT_TRUE(window_is(w));
    ASSERT_TRUE(calc->type("F1"));  // CALC
    png("linear_calc_menu");
    ASSERT_TRUE(calc->type("F2"));  // X
    png("linear_x_menu");
    ASSERT_TRUE(calc->type("F1"));  // ax+b
    png("linear_page");
    EXPECT_EQ(kept_kind(), SGRAPH_LINEAR);
    EXPECT_TRUE(gnum_eq(kept(kVarA), gnum_int(2)));
    EXPECT_TRUE(gnum_eq(kept(kVarB), gnum_int(-1)));
    StatCalcRecord record{};
    ASSERT_EQ(sgraph_calc_record_load(record), 0);
    EXPECT_EQ(record.type, SGRAPH_LINEAR);
    EXPECT_EQ(record.x2, 1);
    EXPECT_EQ(record.y2, 2);
    // COPY into Y1 with linear input: the tokens of 2, X, + and the display text of -1.
    const uint8_t saved_input = system_state.linear_input;
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("F5"));
    png("linear_copy_list");
    ASSERT_TRUE(calc->type("EXE"));
    system_state.linear_input = saved_input;
    uint8_t text[GFUNC_TEXT_MAX] = {};
    ASSERT_EQ(gfunc_expr_copy(1, text), 0);
    const uint8_t expected[] = {'2', 0x90, 0x89, 0x87, '1', 0};
    EXPECT_EQ(std::memcmp(text, expected, sizeof expected), 0);
    EXPECT_EQ(gfunc_type_read(1), GFUNC_TYPE_Y);
    EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_STAT), 1);
    png("linear_copied");
    ASSERT_TRUE(calc->type("F6"));  // DRAW
    png("linear_drawn");
    const StatGraphSet set = records();
    EXPECT_EQ(set.graph[0].draw, 1);
    EXPECT_EQ(set.graph[0].type, SGRAPH_LINEAR);
    EXPECT_EQ(set.graph[0].x_list, 1);
    EXPECT_EQ(set.graph[0].y_list, 2);
    EXPECT_EQ(set.ext[0].style[SGRAPH_STYLE_COLOUR] & 0x0F, COLOR_BLUE);
    // The line passes half way between the points, at x = 0.5 and 2.5.
    for (const double x : {0.5, 2.5}) {
        EXPECT_GT(colour_near(w.column(x), w.row(2 * x - 1), COLOR_BLUE), 0) << x;
    }
    // Back on the screen's root menu; the graph/text switch shows the page again.
    FkeyMenu current{};
    ASSERT_EQ(fkey_get_menu_items(fkey_current_menu(), &current), 1);
    EXPECT_EQ(current.items[0].label, 2);  // CALC
    ASSERT_TRUE(calc->type("SHIFT F6"));
    png("linear_page_again");
    EXPECT_EQ(colour_near(w.column(0.5), w.row(0), COLOR_BLUE), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    png("linear_back");
}

// Two StatGraphs on: CALC first asks which graph with the cursor; EXIT there computes nothing,
// DOWN and EXE take StatGraph2's lists.
TEST_F(StatGraphScreen, CalcWithTwoGraphsAsksWhichGraph) {
    fill({"1", "2", "3"});
    fill({"2", "4", "6"});
    fill({"3", "1", "2"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    graph(2, SGRAPH_XYLINE, 1, 3);
    ASSERT_TRUE(calc->type("F1 F4 F6"));  // GRAPH, SELECT, DRAW
    png("two_graphs");
    item_stat_temp_delete();
    ASSERT_TRUE(calc->type("F1 F1"));  // CALC, 2-VAR
    png("two_graphs_cursor");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_LT(kept_kind(), 0);
    ASSERT_TRUE(calc->type("F1 F1 DOWN"));
    png("two_graphs_cursor_second");
    ASSERT_TRUE(calc->type("EXE"));
    png("two_graphs_twovar");
    StatCalcRecord record{};
    ASSERT_EQ(sgraph_calc_record_load(record), 0);
    EXPECT_EQ(record.type, STAT_CALC_TWO_VARIABLE);
    EXPECT_EQ(record.y2, 3);
}

// What is refused before anything is drawn or computed.
TEST_F(StatGraphScreen, MixedClassesAndResidualClashAreRefused) {
    fill({"1", "2", "3"});
    fill({"2", "4", "7"});
    // Scatter and Hist together: Condition ERROR before drawing.
    graph(1, SGRAPH_SCATTER, 1, 2);
    graph(2, SGRAPH_HIST, 1, 0);
    ASSERT_TRUE(calc->type("F1 F4 F6"));
    png("mixed_classes");
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT EXIT"));  // the box, then the GRAPH menu
    png("mixed_classes_back");
    // "Resid List" List 2 and a regression of List 1 / List 2: " Data is in use".
    graph(2, SGRAPH_HIST, 1, 0, 0);
    system_state.resid_list = 2;
    ASSERT_TRUE(calc->type("F1 F1"));
    item_stat_temp_delete();
    ASSERT_TRUE(calc->type("F1 F2 F1"));
    png("residual_clash");
    EXPECT_TRUE(box_shown());
    EXPECT_LT(kept_kind(), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    png("residual_clash_back");
    EXPECT_FALSE(box_shown());
    system_state.resid_list = 0;
}

// Only one-variable graphs: the root menu is 1-VAR alone and the SHIFT menus those of state 18.
TEST_F(StatGraphScreen, OneVariableGraphsOfferOneVariableOnly) {
    fill({"1", "2", "2", "3", "3", "3"});
    graph(1, SGRAPH_MEDBOX, 1, 0);
    ASSERT_TRUE(calc->type("F1 F1"));
    png("medbox");
    EXPECT_EQ(fkey_current_menu(), 4);
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_SHIFT), 18);
    ASSERT_TRUE(calc->type("F1"));  // 1-VAR
    png("medbox_onevar");
    StatCalcRecord record{};
    ASSERT_EQ(sgraph_calc_record_load(record), 0);
    EXPECT_EQ(record.type, STAT_CALC_ONE_VARIABLE);
    EXPECT_EQ(record.x1, 1);
    // The graph/text switch before any calculation goes back to the lists... here after one it
    // shows the page; EXIT leaves the page, EXIT leaves the screen.
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// Y-CAL over the drawn regression y = 2x - 1: with one curve the X entry opens at once; X 2
// gives Y 3, stored in X and Y, the cursor on the point.
TEST_F(StatGraphScreen, YCalOfTheRegressionCurve) {
    fill({"0", "1", "2", "3"});
    fill({"NEG 1", "1", "3", "5"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1 F1 F2 F1 F6"));  // GRAPH1, CALC, X, ax+b, DRAW
    ASSERT_EQ(records().graph[0].draw, 1);
    png("ycal_regression");
    ASSERT_TRUE(calc->type("SHIFT"));
    png("ycal_shift");
    ASSERT_TRUE(calc->type("F5"));
    png("ycal_shift_f5");
    ASSERT_TRUE(calc->type("F1"));  // Y-CAL
    png("ycal_entry");
    ASSERT_TRUE(calc->type("2 EXE"));
    png("ycal_point");
    EXPECT_TRUE(gnum_eq(alpha('X'), gnum_int(2)));
    EXPECT_TRUE(gnum_eq(alpha('Y'), gnum_int(3)));
    const Window w{-0.5, 3.5, -3, 7};
    EXPECT_GT(
        colour_in(w.column(2) - 4, w.row(3) - 4, w.column(2) + 4, w.row(3) + 4, COLOR_MAGENTA), 0);
    // A digit starts the next entry with it.
    ASSERT_TRUE(calc->type("3 EXE"));
    EXPECT_TRUE(gnum_eq(alpha('Y'), gnum_int(5)));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// A Bar chart of 3, 5, 2 under "Auto": the category axis -0.1..12.5 (30 pixels a unit); the
// trace stands on the top of bar 1, RIGHT on bar 2; 1-VAR takes the data list with frequency 1.
TEST_F(StatGraphScreen, BarChartWindowTraceAndOneVariable) {
    fill({"3", "5", "2"});
    StatGraphSet set = records();
    set.graph[1].draw = 1;
    set.graph[1].type = SGRAPH_BAR;
    set.ext[1].stick_style = 0;
    set.ext[1].bar_data[0] = 1;
    set.ext[1].bar_data[1] = 0;
    set.ext[1].bar_data[2] = 0;
    store(set);
    ASSERT_TRUE(calc->type("F1 F1"));
    png("bar");
    VWindow v{};
    ASSERT_EQ(graph_vwin_read(v), 0);
    EXPECT_TRUE(gnum_eq(v.value[VWIN_XMIN], gnum_text("-0.1")));
    EXPECT_TRUE(gnum_eq(v.value[VWIN_XMAX], gnum_text("12.5")));
    // The value axis: 0..5 less a tenth, then widened by a third of its range.
    const double ymin = -0.5 - 5.5 / 3;
    const double ymax = 5 + 5.5 / 3;
    const Window w{-0.1, 12.5, ymin, ymax};
    ASSERT_TRUE(calc->type("SHIFT F1"));  // TRACE
    png("bar_trace_1");
    EXPECT_GT(colour_in(w.column(0.75) - 4, w.row(3) - 4, w.column(0.75) + 4, w.row(3) + 4,
                        COLOR_MAGENTA),
              0);
    ASSERT_TRUE(calc->type("RIGHT"));
    png("bar_trace_2");
    EXPECT_GT(colour_in(w.column(1.75) - 4, w.row(5) - 4, w.column(1.75) + 4, w.row(5) + 4,
                        COLOR_MAGENTA),
              0);
    // EXIT leaves the trace and the screen; GRAPH1 draws again.
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->type("F1"));
    item_stat_temp_delete();
    ASSERT_TRUE(calc->type("F1"));  // 1-VAR
    png("bar_onevar");
    EXPECT_EQ(kept_kind(), STAT_CALC_ONE_VARIABLE);
    StatCalcRecord record{};
    ASSERT_EQ(sgraph_calc_record_load(record), 0);
    EXPECT_EQ(record.x1, 1);
    EXPECT_EQ(record.f1, 0);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// The colour-link indicator stands at the right end of the status bar (x 347..382) only while a
// linked graph is drawn; the status bar has no red of its own there.
TEST_F(StatGraphScreen, ColourLinkIndicatorOnlyWithALinkedGraph) {
    fill({"1", "2", "3"});
    fill({"2", "4", "6"});
    for (const uint8_t link : {0, 1}) {
        graph(1, SGRAPH_SCATTER, 1, 2);
        StatGraphSet set = records();
        set.ext[1].style[SGRAPH_STYLE_LINK] = static_cast<uint8_t>(0x10 | link);
        store(set);
        ASSERT_TRUE(calc->type("F1 F1"));
        png(link != 0 ? "link_indicator" : "no_link_indicator");
        const int red = colour_in(347, 0, 382, 21, COLOR_RED);
        if (link != 0) {
            EXPECT_GT(red, 20);
        } else {
            EXPECT_EQ(red, 0);
        }
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_EQ(colour_in(347, 0, 382, 21, COLOR_RED), 0) << int{link};
        ASSERT_TRUE(calc->type("EXIT"));  // the GRAPH menu
    }
}

// A Pie chart of 1, 1, 2: the percentages 25, 25, 50 in STAT10; the trace stands 81 pixels from
// the centre (291, 102) at the middle of a sector (45° for the first, 270° for the third, angles
// clockwise from the top); OPTN, %/Data switches the legend to the data and stores it.
TEST_F(StatGraphScreen, PieChartTraceAndLegendSwitch) {
    fill({"1", "1", "2"});
    pie_of_list1();
    ASSERT_TRUE(calc->type("F1 F1"));
    png("pie");
    constexpr int32_t percentages = STAT_LIST_TEMP_BASE + 10;
    ASSERT_EQ(stat_list_size(percentages), 3);
    for (const auto& [k, expected] : {std::pair{1u, 25}, {2u, 25}, {3u, 50}}) {
        BcdNumber v{};
        ASSERT_EQ(stat_list_element_read(k, v, percentages), 0);
        EXPECT_TRUE(gnum_eq(v, gnum_int(expected))) << k;
    }
    ASSERT_TRUE(calc->type("SHIFT F1"));  // TRACE
    png("pie_trace_1");
    EXPECT_GT(colour_in(348 - 5, 45 + 24 - 5, 348 + 5, 45 + 24 + 5, COLOR_MAGENTA), 0);
    ASSERT_TRUE(calc->type("LEFT"));  // round to the last sector
    png("pie_trace_3");
    EXPECT_GT(colour_in(210 - 5, 102 + 24 - 5, 210 + 5, 102 + 24 + 5, COLOR_MAGENTA), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->type("F1"));  // GRAPH1 again
    ASSERT_TRUE(calc->type("OPTN F2"));
    png("pie_data_legend");
    EXPECT_EQ(records().ext[1].pie_display, 1);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// DefG: in the function list Y1 = X is typed and drawn over the scatter plot; slot 4 is on and
// stored, Y1 carries the statistics select bit and its line crosses the view. Trace goes past the
// scatter plot onto the function, and Y-CAL without a regression curve takes the function.
// DefG's function list: FORMAT gives the cursor's function its colour there (drawn in it over
// the graphs), and CLIP with COPY puts its expression on the clipboard; CUT takes it away.
TEST_F(StatGraphScreen, DefGListFormatsAndClipsTheCursorFunction) {
    fill({"0", "1", "2", "3"});
    fill({"NEG 1", "1", "3", "5"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1 F2"));  // GRAPH, DRAW, DefG
    ASSERT_TRUE(calc->type("XTT EXE UP"));
    ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT on the list
    png("defg_list_format");
    ASSERT_TRUE(calc->type("2 3 EXIT"));  // Line Color, Red, OK
    ASSERT_TRUE(calc->type("SHIFT 8"));   // CLIP
    png("defg_list_clip");
    ASSERT_TRUE(calc->type("F1"));  // COPY
    const uint8_t* clip = item_clip_text();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(clip)), "\x90");
    EXPECT_EQ(system_state.shift_state, 0);
    EXPECT_EQ(gfunc_has_text(1), 1) << "COPY keeps the function";
    ASSERT_TRUE(calc->type("F6"));  // DRAW
    png("defg_list_format_drawn");
    const Window w{-0.5, 3.5, -3, 7};
    EXPECT_GT(colour_near(w.column(2.5), w.row(2.5), COLOR_RED), 0);
    ASSERT_TRUE(calc->type("F2"));          // DefG again
    ASSERT_TRUE(calc->type("SHIFT 8 F2"));  // CLIP, CUT
    png("defg_list_cut");
    EXPECT_EQ(gfunc_has_text(1), 0) << "CUT deletes the function";
    clip = item_clip_text();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(clip)), "\x90");
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(StatGraphScreen, DefGDrawsASelectedFunctionOverTheGraphs) {
    fill({"0", "1", "2", "3"});
    fill({"NEG 1", "1", "3", "5"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1"));
    ASSERT_TRUE(calc->type("F2"));  // DefG
    png("defg_list");
    // A function typed here is selected for the statistical graphs; SELECT switches it.
    ASSERT_TRUE(calc->type("XTT EXE UP"));
    EXPECT_EQ(gfunc_type_read(1), GFUNC_TYPE_Y);
    EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_STAT), 1);
    ASSERT_TRUE(calc->type("F1"));  // SELECT
    EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_STAT), 0);
    ASSERT_TRUE(calc->type("F1"));
    png("defg_selected");
    EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_STAT), 1);
    ASSERT_TRUE(calc->type("F6"));  // DRAW
    png("defg_drawn");
    EXPECT_EQ(records().graph[4].draw, 1);
    const Window w{-0.5, 3.5, -3, 7};
    EXPECT_GT(colour_near(w.column(2.5), w.row(2.5), COLOR_BLUE), 0);
    EXPECT_GT(colour_near(w.column(0.5), w.row(0.5), COLOR_BLUE), 0);
    // FORMAT: past the scatter plot the function, whose colour becomes red.
    ASSERT_TRUE(calc->type("SHIFT 5"));
    png("defg_format_choice");
    ASSERT_TRUE(calc->type("DOWN"));  // the only function offered (UP or DOWN would go back)
    ASSERT_TRUE(calc->type("EXE"));   // its style popup
    png("defg_format_function");
    ASSERT_TRUE(calc->type("2"));  // Line Color
    png("defg_format_colour");
    ASSERT_TRUE(calc->type("3"));
    ASSERT_TRUE(calc->type("EXIT"));
    png("defg_format_red");
    EXPECT_GT(colour_near(w.column(2.5), w.row(2.5), COLOR_RED), 0);
    // Trace: the scatter plot's first point, then past the last graph the function's trace,
    // which starts at the x the cursor stood at: (0, 0) on Y1 = X.
    ASSERT_TRUE(calc->type("SHIFT F1"));
    EXPECT_GT(
        colour_in(w.column(0) - 4, w.row(-1) - 4, w.column(0) + 4, w.row(-1) + 4, COLOR_MAGENTA),
        0);
    ASSERT_TRUE(calc->type("DOWN"));
    png("defg_trace_function");
    EXPECT_EQ(
        colour_in(w.column(0) - 4, w.row(-1) - 4, w.column(0) + 4, w.row(-1) + 4, COLOR_MAGENTA),
        0);
    EXPECT_GT(
        colour_in(w.column(0) - 4, w.row(0) - 4, w.column(0) + 4, w.row(0) + 4, COLOR_MAGENTA), 0);
    // DOWN past the last function comes back to the first statistical graph.
    ASSERT_TRUE(calc->type("DOWN"));
    png("defg_trace_back");
    EXPECT_GT(
        colour_in(w.column(0) - 4, w.row(-1) - 4, w.column(0) + 4, w.row(-1) + 4, COLOR_MAGENTA),
        0);
    // EXIT leaves the trace and the screen.
    ASSERT_TRUE(calc->type("EXIT"));
    // GRAPH1 again, DefG and DRAW: Y-CAL with no regression drawn takes the function, the only
    // curve, whose X entry opens at once.
    ASSERT_TRUE(calc->type("F1 F2 F6"));
    ASSERT_TRUE(calc->type("SHIFT F5 F1"));
    png("defg_ycal");
    ASSERT_TRUE(calc->type("2 EXE"));
    png("defg_ycal_value");
    EXPECT_GT(
        colour_in(w.column(2) - 4, w.row(2) - 4, w.column(2) + 4, w.row(2) + 4, COLOR_MAGENTA), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->type("F1"));  // GRAPH1 again: DefG's functions are off again
    EXPECT_EQ(records().graph[4].draw, 0);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// The graph/text switch before any calculation goes back to the lists; there the switch shows
// the kept picture of the graphs again, with the screen's keys.
TEST_F(StatGraphScreen, GraphTextSwitchBetweenListsAndGraph) {
    fill({"0", "2", "4", "6"});
    fill({"0", "1", "2", "3"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1"));
    const Window w{-1, 7, -1, 4};
    ASSERT_EQ(colour_near(w.column(2), w.row(1), COLOR_BLUE), 9);
    ASSERT_TRUE(calc->type("SHIFT F6"));
    png("switch_lists");
    EXPECT_EQ(colour_near(w.column(2), w.row(1), COLOR_BLUE), 0);
    ASSERT_TRUE(calc->type("SHIFT F6"));
    png("switch_graph_again");
    EXPECT_EQ(colour_near(w.column(2), w.row(1), COLOR_BLUE), 9);
    FkeyMenu root{};
    ASSERT_EQ(fkey_get_menu_items(fkey_current_menu(), &root), 1);
    EXPECT_EQ(root.items[0].label, 2);  // CALC
    ASSERT_TRUE(calc->type("EXIT"));
}

// Trace of a scatter plot whose first two points have frequency 0: it starts on the third point
// (4, 2); RIGHT moves to (6, 3) and stays there on the last point.
TEST_F(StatGraphScreen, TraceSkipsPointsOfFrequencyZero) {
    fill({"0", "2", "4", "6"});
    fill({"0", "1", "2", "3"});
    fill({"0", "0", "1", "1"});
    StatGraphSet set = records();
    set.graph[1] = {1, SGRAPH_SCATTER, 1, 2, 3, 0, 0};
    store(set);
    ASSERT_TRUE(calc->type("F1 F1"));
    // Only (4, 2) and (6, 3) count for the window: x 4..6 and y 2..3 widened.
    const Window w{4 - 2.0 / 6, 6 + 2.0 / 6, 2 - 1.0 / 3, 3 + 1.0 / 3};
    ASSERT_TRUE(calc->type("SHIFT F1"));
    png("trace_frequency");
    EXPECT_GT(
        colour_in(w.column(4) - 4, w.row(2) - 4, w.column(4) + 4, w.row(2) + 4, COLOR_MAGENTA), 0);
    ASSERT_TRUE(calc->type("RIGHT RIGHT"));
    EXPECT_GT(
        colour_in(w.column(6) - 4, w.row(3) - 4, w.column(6) + 4, w.row(3) + 4, COLOR_MAGENTA), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// Y-CAL with two regression graphs of y = x² at 0..3: LinearReg (y = 3x - 1) and QuadReg. The
// status bar asks to choose; EXE takes the first, X 2 gives 5; DOWN goes to the second, where X 2
// gives 4.
TEST_F(StatGraphScreen, YCalStepsBetweenRegressionGraphs) {
    fill({"0", "1", "2", "3"});
    fill({"0", "1", "4", "9"});
    graph(1, SGRAPH_LINEAR, 1, 2);
    graph(2, SGRAPH_QUAD, 1, 2);
    ASSERT_TRUE(calc->type("F1 F4 F6"));  // GRAPH, SELECT, DRAW
    png("ycal_two");
    ASSERT_TRUE(calc->type("SHIFT F5 F1"));
    png("ycal_two_choose");
    ASSERT_TRUE(calc->type("EXE 2 EXE"));
    EXPECT_TRUE(gnum_eq(alpha('Y'), gnum_int(5)));
    ASSERT_TRUE(calc->type("DOWN EXE 2 EXE"));
    png("ycal_two_second");
    EXPECT_TRUE(gnum_eq(alpha('Y'), gnum_int(4)));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// Y-CAL over the regression y = 2x - 1 and two functions drawn with DefG (Y1 = X, Y2 = -X):
// three curves, each function a curve of its own; DOWN goes regression, Y1, Y2 and back to the
// regression, UP from the regression to the last function. While Y-CAL runs the SHIFT menu is
// the base menu; SKETCH opened from it ends Y-CAL.
TEST_F(StatGraphScreen, YCalWalksTheRegressionAndEachFunction) {
    fill({"0", "1", "2", "3"});
    fill({"NEG 1", "1", "3", "5"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1 F1 F2 F1 F6"));    // GRAPH1, CALC, X, ax+b, DRAW
    ASSERT_TRUE(calc->type("F2"));                   // DefG
    ASSERT_TRUE(calc->type("XTT EXE NEG XTT EXE"));  // Y1 = X, Y2 = -X
    ASSERT_TRUE(calc->type("F6"));                   // DRAW
    ASSERT_EQ(records().graph[0].draw, 1);
    ASSERT_EQ(records().graph[4].draw, 1);
    const Window w{-0.5, 3.5, -3, 7};
    const auto cursor_at = [&](double x, double y) {
        return colour_in(w.column(x) - 4, w.row(y) - 4, w.column(x) + 4, w.row(y) + 4,
                         COLOR_MAGENTA) > 0;
    };
    ASSERT_TRUE(calc->type("SHIFT F5 F1"));
    png("ycal_three_curves");
    EXPECT_EQ(fkey_current_base_menu(), 7);  // the screen's copy of the SHIFT menu
    // The functions start at the x of the middle column, 1.5.
    ASSERT_TRUE(calc->type("DOWN"));
    png("ycal_first_function");
    EXPECT_TRUE(cursor_at(1.5, 1.5));
    ASSERT_TRUE(calc->type("EXE 1 EXE"));
    EXPECT_TRUE(gnum_eq(alpha('Y'), gnum_int(1)));
    ASSERT_TRUE(calc->type("DOWN"));
    png("ycal_second_function");
    EXPECT_TRUE(cursor_at(1.5, -1.5));
    ASSERT_TRUE(calc->type("EXE 1 EXE"));
    EXPECT_TRUE(gnum_eq(alpha('Y'), gnum_int(-1)));
    // Past the last function: the regression again.
    ASSERT_TRUE(calc->type("DOWN EXE 2 EXE"));
    png("ycal_back_to_regression");
    EXPECT_TRUE(gnum_eq(alpha('Y'), gnum_int(3)));
    EXPECT_TRUE(cursor_at(2, 3));
    // UP from the regression: the last function.
    ASSERT_TRUE(calc->type("UP"));
    EXPECT_TRUE(cursor_at(1.5, -1.5));
    // SKETCH ends Y-CAL: the cursor goes, the screen's base menu comes back under SKETCH.
    ASSERT_TRUE(calc->type("F4"));
    png("ycal_sketch");
    EXPECT_FALSE(cursor_at(1.5, -1.5));
    EXPECT_EQ(fkey_current_base_menu(), 0);
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
}

// V-Window and SETUP left unchanged during Y-CAL: the graph and the point come back on the
// screen, and Y-CAL goes on.
TEST_F(StatGraphScreen, YCalRedrawsAfterUnchangedSettings) {
    fill({"0", "1", "2", "3"});
    fill({"NEG 1", "1", "3", "5"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1 F1 F2 F1 F6"));  // GRAPH1, CALC, X, ax+b, DRAW
    const Window w{-0.5, 3.5, -3, 7};
    ASSERT_TRUE(calc->type("SHIFT F5 F1 2 EXE"));
    const int scatter = colour_near(w.column(1), w.row(1), COLOR_BLUE);
    ASSERT_GT(scatter, 0);
    for (const char* keys : {"F3 EXIT", "SHIFT MENU EXIT"}) {  // V-Window, SETUP
        ASSERT_TRUE(calc->type(keys));
        png(std::string("ycal_after_") + (keys[0] == 'F' ? "vwindow" : "setup"));
        EXPECT_EQ(colour_near(w.column(1), w.row(1), COLOR_BLUE), scatter) << keys;
        EXPECT_GT(
            colour_in(w.column(2) - 4, w.row(3) - 4, w.column(2) + 4, w.row(3) + 4, COLOR_MAGENTA),
            0)
            << keys;
    }
    ASSERT_TRUE(calc->type("3 EXE"));
    EXPECT_TRUE(gnum_eq(alpha('Y'), gnum_int(5)));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// Trace over StatGraph1 and StatGraph3 (StatGraph2 off): DOWN from StatGraph1 goes to StatGraph3,
// and DOWN there round to StatGraph1, the cursor on the point nearest the x it came with.
TEST_F(StatGraphScreen, TraceDownGoesRoundTheGraphsThatAreOn) {
    fill({"0", "2", "4", "6"});
    fill({"0", "1", "2", "3"});
    fill({"3", "2", "1", "0"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    graph(2, SGRAPH_SCATTER, 1, 3, 0);
    graph(3, SGRAPH_SCATTER, 1, 3);
    ASSERT_TRUE(calc->type("F1 F4 F6"));  // GRAPH, SELECT, DRAW
    const Window w{-1, 7, -1, 4};
    auto cursor_at = [&](double x, double y) {
        return colour_in(w.column(x) - 4, w.row(y) - 4, w.column(x) + 4, w.row(y) + 4,
                         COLOR_MAGENTA) > 0;
    };
    ASSERT_TRUE(calc->type("SHIFT F1"));
    EXPECT_TRUE(cursor_at(0, 0));
    ASSERT_TRUE(calc->type("RIGHT DOWN"));  // StatGraph3 at x 2
    png("trace_round_3");
    EXPECT_TRUE(cursor_at(2, 2));
    ASSERT_TRUE(calc->type("DOWN"));  // round to StatGraph1
    png("trace_round_1");
    EXPECT_TRUE(cursor_at(2, 1));
    ASSERT_TRUE(calc->type("EXIT"));
}

// The list editor's CALC: the regression page offers COPY (F6), which stores the formula of
// y = 2x - 1 into the chosen graph function.
TEST_F(StatGraphScreen, ListEditorRegressionPageCopiesTheFormula) {
    fill({"0", "1", "2", "3"});
    fill({"NEG 1", "1", "3", "5"});
    ASSERT_TRUE(calc->type("F2 F3 F1 F1"));  // CALC, REG, X, ax+b
    png("editor_linear_page");
    FkeyMenu page{};
    ASSERT_EQ(fkey_get_menu_items(fkey_current_menu(), &page), 1);
    EXPECT_EQ(page.items[5].label, 52);  // COPY
    const uint8_t saved_input = system_state.linear_input;
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("F6 DOWN EXE"));  // COPY into Y2
    system_state.linear_input = saved_input;
    png("editor_linear_copied");
    uint8_t text[GFUNC_TEXT_MAX] = {};
    ASSERT_EQ(gfunc_expr_copy(2, text), 0);
    const uint8_t expected[] = {'2', 0x90, 0x89, 0x87, '1', 0};
    EXPECT_EQ(std::memcmp(text, expected, sizeof expected), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// A Pie chart of eleven sectors: tracing round to the last sector scrolls the legend to sectors
// 3..11, whose first swatch is then the third sector's green (the six colours in turn).
TEST_F(StatGraphScreen, PieLegendFollowsTheTraceWithItsSwatches) {
    fill({"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"});
    pie_of_list1();
    ASSERT_TRUE(calc->type("F1 F1"));
    const int first_swatch_blue = colour_in(3, 24 + 5, 13, 24 + 15, COLOR_BLUE);
    ASSERT_GT(first_swatch_blue, 0);
    ASSERT_TRUE(calc->type("SHIFT F1 LEFT"));  // TRACE, round to sector 11
    png("pie_legend_scrolled");
    EXPECT_GT(colour_in(3, 24 + 5, 13, 24 + 15, COLOR_GREEN), 0);
    EXPECT_EQ(colour_in(3, 24 + 5, 13, 24 + 15, COLOR_BLUE), 0);
    // The ninth row, sector 11, is the highlighted one: black behind its texts.
    EXPECT_GT(colour_in(20, 24 + 171, 150, 24 + 186, COLOR_BLACK), 500);
    ASSERT_TRUE(calc->type("EXIT"));
}

}  // namespace
