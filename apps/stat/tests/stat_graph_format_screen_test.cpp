// FORMAT on the statistical-graph screen of the STAT application through the headless
// calculator: the colours of a chosen graph, of a linked graph's data, and in trace of one point,
// class, sector or bar.

#include "apps/stat/tests/stat_graph_screen_fixture.h"

namespace {

// FORMAT with the regression drawn over the scatter plot: the cursor offers slot 0 first; EXE
// and red (hot key 3) colour the regression red, stored in its style byte and drawn at once.
TEST_F(StatGraphScreen, FormatColoursTheChosenGraph) {
    fill({"0", "1", "2", "3"});
    fill({"NEG 1", "1", "3", "5"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1 F1 F2 F1 F6"));  // GRAPH1, CALC, X, ax+b, DRAW
    ASSERT_EQ(records().graph[0].draw, 1);
    ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT
    png("format_choice");
    ASSERT_TRUE(calc->type("EXE"));
    png("format_colours");
    ASSERT_TRUE(calc->type("3"));
    png("format_red");
    const StatGraphSet set = records();
    EXPECT_EQ(set.ext[0].style[SGRAPH_STYLE_COLOUR] & 0x0F, COLOR_RED);
    EXPECT_EQ(set.ext[1].style[SGRAPH_STYLE_COLOUR] & 0x0F, COLOR_BLUE);
    const Window w{-0.5, 3.5, -3, 7};
    for (const double x : {0.5, 2.5}) {
        EXPECT_GT(colour_near(w.column(x), w.row(2 * x - 1), COLOR_RED), 0) << x;
    }
    // The points stay blue.
    EXPECT_EQ(colour_near(w.column(1), w.row(1), COLOR_BLUE), 9);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// FORMAT with two functions drawn over the scatter plot: the choice leaves the plot towards the
// functions with UP or DOWN, and the functions' choice starts where that key points: UP offers the
// last function (Y2), DOWN the first (Y1). EXE on the offer recolours only that function.
TEST_F(StatGraphScreen, FormatEntersTheFunctionsFromTheSideItLeftTheGraphs) {
    const struct {
        const char* leave;
        int recoloured;
    } cases[] = {{"UP", 2}, {"DOWN", 1}};
    fill({"0", "1", "2", "3"});
    fill({"NEG 1", "1", "3", "5"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1 F2"));             // GRAPH1, DefG
    ASSERT_TRUE(calc->type("XTT EXE NEG XTT EXE"));  // Y1 = X, Y2 = -X
    ASSERT_TRUE(calc->type("F6"));                   // DRAW
    ASSERT_EQ(records().graph[4].draw, 1);
    for (const auto& c : cases) {
        const uint8_t before[3] = {0, graph_func_colour(1), graph_func_colour(2)};
        ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT: the scatter plot offered
        ASSERT_TRUE(calc->type(c.leave));
        png(std::string("format_functions_") + c.leave);
        ASSERT_TRUE(calc->type("EXE 2"));  // the offered function, its Line Color item
        // A colour neither function has now.
        ASSERT_TRUE(calc->type(before[c.recoloured] == 5 ? "6" : "5"));
        ASSERT_TRUE(calc->type("EXIT"));
        const int other = 3 - c.recoloured;
        EXPECT_NE(graph_func_colour(c.recoloured), before[c.recoloured]) << c.leave;
        EXPECT_EQ(graph_func_colour(other), before[other]) << c.leave;
    }
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// FORMAT's choice goes back from the functions to the statistical graphs: with StatGraph1 and
// the two functions Y1 = X and Y2 = -X, DOWN enters Y1, UP above it comes back to the scatter
// plot (the nearest graph that is on below slot 3), and EXE there opens the plot's own colour
// popup; DOWN, DOWN, DOWN passes Y1 and Y2 and comes back to the plot from below.
TEST_F(StatGraphScreen, FormatGoesBackFromTheFunctionsToTheGraphs) {
    fill({"0", "1", "2", "3"});
    fill({"NEG 1", "1", "3", "5"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1 F2"));             // GRAPH1, DefG
    ASSERT_TRUE(calc->type("XTT EXE NEG XTT EXE"));  // Y1 = X, Y2 = -X
    ASSERT_TRUE(calc->type("F6"));                   // DRAW
    const Window w{-0.5, 3.5, -3, 7};
    // The cursor on the scatter plot stands on its middle point (2, 3).
    const auto on_plot = [&] {
        return colour_in(w.column(2) - 4, w.row(3) - 4, w.column(2) + 4, w.row(3) + 4,
                         COLOR_MAGENTA) > 0;
    };
    for (const char* round : {"DOWN UP", "DOWN DOWN DOWN"}) {
        ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT: the scatter plot offered
        ASSERT_TRUE(on_plot());
        ASSERT_TRUE(calc->type(round));
        png(std::string("format_back_") + (round[5] == 'U' ? "up" : "down"));
        EXPECT_TRUE(on_plot()) << round;
        ASSERT_TRUE(calc->type("EXE 3"));  // the plot's colour: red
        EXPECT_EQ(records().ext[1].style[SGRAPH_STYLE_COLOUR] & 0x0F, COLOR_RED) << round;
        StatGraphSet set = records();
        set.ext[1].style[SGRAPH_STYLE_COLOUR] =
            static_cast<uint8_t>((set.ext[1].style[SGRAPH_STYLE_COLOUR] & 0xF0) | COLOR_BLUE);
        store(set);
    }
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// FORMAT with StatGraph1 and the functions switched on but none of them selected any more: no
// choice is offered, the scatter plot's colour popup comes at once (the error box's blue frame
// band stands where a colour list shows).
TEST_F(StatGraphScreen, FormatWithoutAFunctionToFormatTakesTheGraph) {
    fill({"0", "1", "2", "3"});
    fill({"NEG 1", "1", "3", "5"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1 F2 XTT EXE F6"));  // GRAPH1, DefG, Y1 = X, DRAW
    ASSERT_EQ(records().graph[4].draw, 1);
    ASSERT_TRUE(calc->type("F2 F1 EXIT"));  // DefG: SELECT switches Y1 off, EXIT
    ASSERT_EQ(gfunc_flag_test(1, GFUNC_SELECT_STAT), 0);
    ASSERT_EQ(records().graph[4].draw, 1);
    ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT: the plot's colours at once
    png("format_no_function");
    ASSERT_TRUE(calc->type("3"));  // Red
    EXPECT_EQ(records().ext[1].style[SGRAPH_STYLE_COLOUR] & 0x0F, COLOR_RED);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// FORMAT on a linked histogram of 5 and 25 (classes from 0 by 10), Auto: the classes that hold
// data take the six colours in turn, the empty class between them takes no entry, so 5 is blue
// and 25 red, and those colours are the list elements' own.
TEST_F(StatGraphScreen, FormatRecoloursTheDataOfALinkedHistogram) {
    fill({"5", "2 5"});
    graph(1, SGRAPH_HIST, 1, 0);
    StatGraphSet set = records();
    set.ext[1].style[SGRAPH_STYLE_LINK] = 0x11;  // Color Link On, X&Freq
    store(set);
    ASSERT_TRUE(calc->type("F1 F1"));
    ASSERT_TRUE(calc->type("0 EXE 1 0 EXE EXE"));  // Histogram Setting: start 0, width 10
    png("hist_linked");
    ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT
    png("hist_linked_format");
    ASSERT_TRUE(calc->type("9"));  // Auto
    png("hist_linked_auto");
    uint8_t first = 0;
    uint8_t second = 0;
    ASSERT_EQ(sgraph_element_colour(1, 1, first), 0);
    ASSERT_EQ(sgraph_element_colour(1, 2, second), 0);
    EXPECT_EQ(first, COLOR_BLUE);
    EXPECT_EQ(second, COLOR_RED);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// FORMAT on a Bar chart of one data set with its own colours: the area colour item made red is
// stored in the data set's style byte and the bars are drawn red.
TEST_F(StatGraphScreen, FormatOfABarChartsDataSet) {
    fill({"3", "5", "2"});
    bar_of_list1_own_colours();
    ASSERT_TRUE(calc->type("F1 F1"));
    ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT: the popup at once (one data set)
    png("bar_format");
    ASSERT_TRUE(calc->type("1"));  // Area Color
    png("bar_format_area");
    ASSERT_TRUE(calc->type("3"));  // Red
    png("bar_format_red");
    ASSERT_TRUE(calc->type("EXIT"));  // OK
    png("bar_format_done");
    EXPECT_EQ(records().ext[1].style[6] >> 4, COLOR_RED);
    EXPECT_GT(red_near_bar(1.75, 2.5), 10);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// FORMAT while tracing a scatter plot: only the traced point takes the colour, kept in the
// slot's colour list; the other points stay blue.
TEST_F(StatGraphScreen, FormatInTraceColoursOnePoint) {
    fill({"0", "2", "4", "6"});
    fill({"0", "1", "2", "3"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1"));
    const Window w{-1, 7, -1, 4};
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT"));  // TRACE on the second point
    ASSERT_TRUE(calc->type("SHIFT 5"));         // FORMAT
    png("trace_format");
    ASSERT_TRUE(calc->type("3"));  // Red
    png("trace_format_red");
    uint8_t colour = 0;
    ASSERT_EQ(item_dclist_attr_get(0, 2, colour), 0);
    EXPECT_EQ(colour, COLOR_RED);
    // With the cursor on the next point: the formatted point red, the others blue.
    ASSERT_TRUE(calc->type("RIGHT"));
    png("trace_format_next");
    EXPECT_EQ(colour_near(w.column(2), w.row(1), COLOR_RED), 9);
    EXPECT_EQ(colour_near(w.column(6), w.row(3), COLOR_BLUE), 9);
    EXPECT_EQ(colour_near(w.column(0), w.row(0), COLOR_BLUE), 9);
    ASSERT_TRUE(calc->type("EXIT"));
}

// FORMAT while tracing a linked histogram of 5 and 25 (classes from 0 by 10): the traced first
// class's datum takes the colour, the other datum keeps its own.
TEST_F(StatGraphScreen, FormatInTraceRecoloursTheDataOfAClass) {
    fill({"5", "2 5"});
    graph(1, SGRAPH_HIST, 1, 0);
    StatGraphSet set = records();
    set.ext[1].style[SGRAPH_STYLE_LINK] = 0x11;  // Color Link On, X&Freq
    store(set);
    ASSERT_TRUE(calc->type("F1 F1"));
    ASSERT_TRUE(calc->type("0 EXE 1 0 EXE EXE"));  // Histogram Setting: start 0, width 10
    ASSERT_TRUE(calc->type("SHIFT F1"));           // TRACE on the first class
    ASSERT_TRUE(calc->type("SHIFT 5 3"));          // FORMAT, Red
    png("hist_trace_format");
    uint8_t first = 0;
    ASSERT_EQ(sgraph_element_colour(1, 1, first), 0);
    EXPECT_EQ(first, COLOR_RED);
    uint8_t second = COLOR_RED;
    (void)sgraph_element_colour(1, 2, second);
    EXPECT_NE(second, COLOR_RED);
    ASSERT_TRUE(calc->type("EXIT"));
}

// FORMAT while tracing a linked NPPlot of 3, 1, 2: the trace starts on the smallest value, so
// the colour goes to List 1's second element alone.
TEST_F(StatGraphScreen, FormatInTraceOfALinkedNormalProbabilityPlot) {
    fill({"3", "1", "2"});
    graph(1, SGRAPH_NPPLOT, 1, 0);
    StatGraphSet set = records();
    set.ext[1].style[SGRAPH_STYLE_LINK] = 0x11;  // Color Link On
    store(set);
    ASSERT_TRUE(calc->type("F1 F1"));
    ASSERT_TRUE(calc->type("SHIFT F1"));   // TRACE on the smallest value
    ASSERT_TRUE(calc->type("SHIFT 5 3"));  // FORMAT, Red
    png("npplot_trace_format");
    for (const auto& [element, red] : {std::pair{1u, false}, {2u, true}, {3u, false}}) {
        uint8_t colour = COLOR_BLACK;
        (void)sgraph_element_colour(1, element, colour);
        EXPECT_EQ(colour == COLOR_RED, red) << element;
    }
    ASSERT_TRUE(calc->type("EXIT"));
}

// FORMAT while tracing a histogram without Color Link: the traced class alone takes the chosen
// area colour, kept in its element of the slot's colour list DCLIST(s+14); the others stay blue.
TEST_F(StatGraphScreen, FormatInTraceColoursOneClassOfAHistogram) {
    fill({"5", "1 5", "2 5"});
    graph(1, SGRAPH_HIST, 1, 0);
    ASSERT_TRUE(calc->type("F1 F1"));
    ASSERT_TRUE(calc->type("0 EXE 1 0 EXE EXE"));  // Histogram Setting: start 0, width 10
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT"));     // TRACE on the second class
    ASSERT_TRUE(calc->type("SHIFT 5"));            // FORMAT: the area popup of the class
    png("hist_trace_format");
    ASSERT_TRUE(calc->type("1 3 EXIT"));  // Area Color, Red, OK
    png("hist_trace_format_red");
    constexpr int kAreaList = 1 + 14;  // DCLIST(s+14) of StatGraph1
    EXPECT_EQ(dclist_values(kAreaList, 3), (std::vector<int>{COLOR_BLUE, COLOR_RED, COLOR_BLUE}));
    // The trace goes on over the graphs drawn again: the middle bar (the class 10..20) is
    // painted red, the first bar has none.
    EXPECT_GT(colour_in(125, 90, 185, 160, COLOR_RED), 500);
    EXPECT_EQ(colour_in(55, 90, 115, 160, COLOR_RED), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// FORMAT while tracing a Pie chart without Color Link: the traced sector alone takes the chosen
// colour, kept in its element of DCLIST(s+62) (the chart of 1, 1, 2 coloured by the cycle).
TEST_F(StatGraphScreen, FormatInTraceColoursOneSectorOfAPie) {
    fill({"1", "1", "2"});
    pie_of_list1();
    ASSERT_TRUE(calc->type("F1 F1"));
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT"));  // TRACE on the second sector
    ASSERT_TRUE(calc->type("SHIFT 5"));         // FORMAT: the area-paint popup of the sector
    png("pie_trace_format");
    ASSERT_TRUE(calc->type("1 5 EXIT"));  // Area Color, Green, OK
    png("pie_trace_format_green");
    constexpr int kSectorList = 1 + 62;  // DCLIST(s+62) of StatGraph1
    // The sectors' own colours: the cycle blue, red, green but for the formatted one.
    EXPECT_EQ(dclist_values(kSectorList, 3),
              (std::vector<int>{COLOR_BLUE, COLOR_GREEN, COLOR_GREEN}));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// FORMAT while tracing a Bar chart without Color Link: the traced bar alone takes the chosen
// area colour, kept in its element of the data set's colour list DCLIST(12·1 + 15).
TEST_F(StatGraphScreen, FormatInTraceColoursOneBarOfABarChart) {
    fill({"3", "5", "2"});
    bar_of_list1_own_colours();
    ASSERT_TRUE(calc->type("F1 F1"));
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT"));  // TRACE on the second bar
    ASSERT_TRUE(calc->type("SHIFT 5"));         // FORMAT: the bar's area-paint-border popup
    png("bar_trace_format");
    ASSERT_TRUE(calc->type("1 3 EXIT"));  // Area Color, Red, OK
    png("bar_trace_format_red");
    constexpr int kAreaList = 12 * 1 + 15;
    EXPECT_EQ(dclist_values(kAreaList, 3), (std::vector<int>{COLOR_BLUE, COLOR_RED, COLOR_BLUE}));
    // The second bar (1.4 .. 2.1 up to 5) is drawn red, the first (0.4 .. 1.1 up to 3) is not.
    EXPECT_GT(red_near_bar(1.75, 2.5), 10);
    EXPECT_EQ(red_near_bar(0.75, 1.5), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// FORMAT of a Bar chart's data set whose bars differ: the area item comes up mixed; leaving it
// so keeps every bar's own area colour while the border goes to all bars; Auto then gives the
// bars the six-colour cycle, bar by bar, and marks the set automatic.
TEST_F(StatGraphScreen, FormatOfADataSetWhoseBarsDiffer) {
    fill({"3", "5", "2"});
    bar_of_list1_own_colours();
    ASSERT_TRUE(calc->type("F1 F1"));
    constexpr int kAreaList = 12 * 1 + 15;
    ASSERT_EQ(sgraph_dclist_set(kAreaList, 2, COLOR_RED), 0);  // bar 2 red alone
    constexpr int kBorderList = 12 * 1 + 21;
    constexpr int kClearList = 12 * 1 + 24;
    ASSERT_EQ(dclist_values(kAreaList, 3), (std::vector<int>{COLOR_BLUE, COLOR_RED, COLOR_BLUE}));
    ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT of the data set: the area mixed
    png("bar_set_format_mixed");
    ASSERT_TRUE(calc->type("3 3 EXIT"));  // Border Color, Red, OK
    png("bar_set_format_border");
    EXPECT_EQ(dclist_values(kAreaList, 3), (std::vector<int>{COLOR_BLUE, COLOR_RED, COLOR_BLUE}));
    EXPECT_EQ(dclist_values(kBorderList, 3), (std::vector<int>{COLOR_RED, COLOR_RED, COLOR_RED}));
    EXPECT_EQ(dclist_values(kClearList, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_GT(red_near_bar(1.75, 2.5), 10) << "the second bar keeps its red area";
    ASSERT_TRUE(calc->type("SHIFT 5 1 9 EXIT"));  // Area Color, Auto, OK
    png("bar_set_format_auto");
    EXPECT_EQ(dclist_values(kAreaList, 3), (std::vector<int>{COLOR_BLUE, COLOR_RED, COLOR_GREEN}));
    EXPECT_NE(records().ext[1].style[7] & 0x02, 0) << "the set is coloured automatically";
    // Bars with colours of their own come up mixed, not Auto: a bar given yellow in trace keeps
    // it when only the paint style of the set changes.
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT SHIFT 5 1 7 EXIT SHIFT F1"));  // bar 2 yellow
    ASSERT_EQ(dclist_values(kAreaList, 3),
              (std::vector<int>{COLOR_BLUE, COLOR_YELLOW, COLOR_GREEN}));
    ASSERT_TRUE(calc->type("SHIFT 5"));
    png("bar_set_format_own_after_auto");
    ASSERT_TRUE(calc->type("2 2 EXIT"));  // Paint Style, Lighter, OK
    EXPECT_EQ(dclist_values(kAreaList, 3),
              (std::vector<int>{COLOR_BLUE, COLOR_YELLOW, COLOR_GREEN}));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// FORMAT while tracing an NPPlot or a Broken graph without Color Link: the traced point alone
// takes the colour, kept in DCLIST(s+5) or DCLIST(s+8).
TEST_F(StatGraphScreen, FormatInTraceColoursOnePointOfAnNpplot) {
    own_point_trace_format(SGRAPH_NPPLOT, 1 + 5, "npplot");
}

TEST_F(StatGraphScreen, FormatInTraceColoursOnePointOfABrokenGraph) {
    own_point_trace_format(SGRAPH_BROKEN, 1 + 8, "broken");
}

// The trace's caption takes the colour the graph's points share: black once one point of an
// NPPlot was given red; with Color Link on, the colour of its data (all red: a red caption).
TEST_F(StatGraphScreen, CaptionTakesTheColourThePointsShare) {
    const auto caption = [&](int code) { return colour_in(0, 24, 80, 35, code); };
    fill({"5", "1 5", "2 5"});
    graph(1, SGRAPH_NPPLOT, 1, 0);
    ASSERT_TRUE(calc->type("F1 F1 SHIFT F1"));
    png("npplot_caption_blue");
    EXPECT_GT(caption(COLOR_BLUE), 20);
    ASSERT_TRUE(calc->type("RIGHT SHIFT 5 3"));  // the second point red
    png("npplot_caption_black");
    EXPECT_EQ(caption(COLOR_BLUE), 0) << "the points differ";
    EXPECT_GT(caption(COLOR_BLACK), 20);
    ASSERT_TRUE(calc->type("EXIT"));
}

// FORMAT of a linked Scatter graph recolours the data: a second linked Scatter graph of the same
// lists, drawn over it, shows the new colour too.
TEST_F(StatGraphScreen, FormatOfALinkedScatterReachesAnotherGraphOfItsData) {
    fill({"1", "2", "3"});
    fill({"1", "3", "2"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    graph(2, SGRAPH_SCATTER, 1, 2);
    StatGraphSet set = records();
    for (int s : {1, 2}) set.ext[s].style[SGRAPH_STYLE_LINK] = 0x11;  // Color Link On, X&Y
    store(set);
    ASSERT_TRUE(calc->type("F1 F4 F6"));     // SELECT, DRAW: both graphs
    ASSERT_TRUE(calc->type("SHIFT 5 EXE"));  // FORMAT of StatGraph1
    ASSERT_TRUE(calc->type("3"));            // Red
    png("scatter_linked_two_red");
    const Window w{2.0 / 3, 10.0 / 3, 1 - 2.0 / 3, 3 + 2.0 / 3};
    EXPECT_GT(colour_near(w.column(2), w.row(3), COLOR_RED), 0);
    EXPECT_EQ(colour_near(w.column(2), w.row(3), COLOR_BLACK), 0);
    EXPECT_EQ(colour_near(w.column(2), w.row(3), COLOR_BLUE), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(StatGraphScreen, LinkedCaptionTakesTheColourOfTheData) {
    const auto caption = [&](int code) { return colour_in(0, 24, 80, 35, code); };
    fill({"1", "2", "3"});
    fill({"1", "3", "2"});
    for (int32_t list : {1, 2}) {
        for (uint32_t i = 1; i <= 3; ++i) {
            ASSERT_EQ(sgraph_element_colour_set(list, i, COLOR_RED, 3), 0);
        }
    }
    graph(1, SGRAPH_SCATTER, 1, 2);
    StatGraphSet set = records();
    set.ext[1].style[SGRAPH_STYLE_LINK] = 0x11;  // Color Link On, X&Y
    store(set);
    ASSERT_TRUE(calc->type("F1 F1 SHIFT F1"));
    png("scatter_linked_caption_red");
    EXPECT_GT(caption(COLOR_RED), 20);
    EXPECT_EQ(caption(COLOR_BLUE), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// FORMAT while tracing an xyLine graph without Color Link: the traced point's mark
// (DCLIST(s-1)) and the segment drawn into it (DCLIST(s+2)) take the colour.
TEST_F(StatGraphScreen, FormatInTraceColoursOnePointAndSegmentOfAnXyLine) {
    fill({"0", "2", "4", "6"});
    fill({"0", "1", "2", "3"});
    graph(1, SGRAPH_XYLINE, 1, 2);
    ASSERT_TRUE(calc->type("F1 F1"));
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT SHIFT 5"));  // TRACE, the second point, FORMAT
    ASSERT_TRUE(calc->type("3"));                       // Red
    png("xyline_trace_format_red");
    const std::vector<int> expected{COLOR_BLUE, COLOR_RED, COLOR_BLUE, COLOR_BLUE};
    EXPECT_EQ(dclist_values(1 - 1, 4), expected) << "the marks";
    EXPECT_EQ(dclist_values(1 + 2, 4), expected) << "the segments";
    ASSERT_TRUE(calc->type("EXIT"));
}

// FORMAT of a histogram whose classes differ (one of them red from FORMAT in trace): the area
// comes up mixed, and leaving it so keeps every class's colour while the border (Clear) goes to
// all of them; the colours given in trace survive FORMAT of the graph.
TEST_F(StatGraphScreen, FormatOfAHistogramWhoseClassesDiffer) {
    fill({"5", "1 5", "2 5"});
    graph(1, SGRAPH_HIST, 1, 0);
    ASSERT_TRUE(calc->type("F1 F1"));
    ASSERT_TRUE(calc->type("0 EXE 1 0 EXE EXE"));  // Histogram Setting: start 0, width 10
    // TRACE on class 2, FORMAT red, TRACE again ends the trace.
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT SHIFT 5 1 3 EXIT SHIFT F1"));
    constexpr int kAreaList = 1 + 14;
    constexpr int kClearList = 1 + 23;
    ASSERT_EQ(dclist_values(kAreaList, 3), (std::vector<int>{COLOR_BLUE, COLOR_RED, COLOR_BLUE}));
    ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT: the area mixed
    png("hist_format_mixed");
    ASSERT_TRUE(calc->type("3 XTT EXIT"));  // Border Color, Clear (its hot key X,θ,T), OK
    png("hist_format_border_clear");
    EXPECT_EQ(dclist_values(kAreaList, 3), (std::vector<int>{COLOR_BLUE, COLOR_RED, COLOR_BLUE}));
    EXPECT_EQ(dclist_values(kClearList, 3), (std::vector<int>{1, 1, 1}));
    EXPECT_NE(records().ext[1].style[13] & 0x02, 0) << "the bars keep colours of their own";
    EXPECT_GT(colour_in(125, 90, 185, 160, COLOR_RED), 500) << "the middle bar stays red";
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// FORMAT of one graph leaves what FORMAT in trace gave the points of another: StatGraph1 an
// NPPlot whose second point is red, StatGraph2 a MedBox whose box colour is changed.
TEST_F(StatGraphScreen, FormatOfOneGraphKeepsTheOthersPointColours) {
    fill({"5", "1 5", "2 5"});
    graph(1, SGRAPH_NPPLOT, 1, 0);
    graph(2, SGRAPH_MEDBOX, 1, 0);
    ASSERT_TRUE(calc->type("F1 F4 F6"));  // SELECT, DRAW: both graphs drawn
    png("two_graphs_before");
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT SHIFT 5 3"));  // the NPPlot's second point red
    constexpr int kPointList = 1 + 5;
    ASSERT_EQ(dclist_values(kPointList, 3), (std::vector<int>{COLOR_BLUE, COLOR_RED, COLOR_BLUE}));
    ASSERT_TRUE(calc->type("SHIFT F1"));  // TRACE again ends the trace
    png("two_graphs_traced");
    ASSERT_TRUE(calc->type("SHIFT 5 DOWN EXE"));  // FORMAT, StatGraph2
    png("two_graphs_box_popup");
    ASSERT_TRUE(calc->type("1 3 EXIT"));  // Box Color, Red, OK
    EXPECT_EQ(records().ext[2].style[2] & 0x0F, COLOR_RED);
    EXPECT_EQ(dclist_values(kPointList, 3), (std::vector<int>{COLOR_BLUE, COLOR_RED, COLOR_BLUE}));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// A Broken graph in Auto: a class of frequency 0 without data takes the colour of the next class
// that holds data, the cycle does not skip (5 and 25 in classes from 0 by 10: blue, red, red).
TEST_F(StatGraphScreen, BrokenAutoColoursSkipNoEntryForAnEmptyClass) {
    fill({"5", "2 5"});
    graph(1, SGRAPH_BROKEN, 1, 0);
    StatGraphSet set = records();
    set.ext[1].style[SGRAPH_STYLE_COLOUR] =
        static_cast<uint8_t>(set.ext[1].style[SGRAPH_STYLE_COLOUR] | SGRAPH_COLOUR_AUTO);
    store(set);
    ASSERT_TRUE(calc->type("F1 F1"));
    ASSERT_TRUE(calc->type("0 EXE 1 0 EXE EXE"));  // Histogram Setting: start 0, width 10
    png("broken_auto");
    EXPECT_EQ(dclist_values(1 + 8, 3), (std::vector<int>{COLOR_BLUE, COLOR_RED, COLOR_RED}));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// FORMAT of an N-Dist curve offers the eight colours only: the hot key of Auto does nothing
// there, and the curve's colour stays its own.
TEST_F(StatGraphScreen, FormatOfANormalCurveOffersNoAuto) {
    fill({"1", "2", "2", "3"});
    graph(1, SGRAPH_NDIST, 1, 0);
    ASSERT_TRUE(calc->type("F1 F1 SHIFT 5"));
    png("ndist_format");
    ASSERT_TRUE(calc->type("9"));
    png("ndist_format_nine");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(records().ext[1].style[SGRAPH_STYLE_COLOUR] & SGRAPH_COLOUR_AUTO, 0);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

}  // namespace
