// The drawing of the statistical graphs on the STAT application's graph screen through the
// headless calculator: box plots on either direction of the x axis, the Bar chart's axes,
// labels and trace readout, and the captions.

#include "apps/stat/tests/stat_graph_screen_fixture.h"

namespace {

// "Stat Wind" "Manual" with the window x from x1 to x2 (x2 < x1 reverses the axis), y -1..10.
void manual_window(double x1, double x2, double y1 = -1, double y2 = 10) {
    system_state.keep_vwin = 1;
    VWindow v{};
    if (graph_vwin_read(v) != 0) {
        ASSERT_EQ(graph_vwin_reset(1), 0);
    }
    ASSERT_EQ(graph_vwin_read(v), 0);
    v.value[VWIN_XMIN] = gnum_text(std::to_string(x1));
    v.value[VWIN_XMAX] = gnum_text(std::to_string(x2));
    v.value[VWIN_XDOT] = gnum_text(std::to_string((x2 - x1) / 378));
    v.value[VWIN_XDOT_HALF] = gnum_text(std::to_string((x2 - x1) / 186));
    v.value[VWIN_YMIN] = gnum_text(std::to_string(y1));
    v.value[VWIN_YMAX] = gnum_text(std::to_string(y2));
    ASSERT_EQ(graph_vwin_write(v), 0);
}

// A MedBox of 1..9 (Q1 2.5, Med 5, Q3 7.5) with the Auto inside colours: the half from Q1 to the
// median is blue and the half from the median to Q3 yellow, whichever way the x axis runs; on
// a reversed axis (x from 10 down to 0) Q1 stands right of the median.
TEST_F(StatGraphScreen, BoxHalvesFollowQ1OnEitherAxisDirection) {
    fill({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    for (const bool reversed : {false, true}) {
        const Window w = reversed ? Window{10, 0, -1, 10} : Window{0, 10, -1, 10};
        ASSERT_NO_FATAL_FAILURE(manual_window(w.xmin, w.xmax));
        graph(1, SGRAPH_MEDBOX, 1, 0);
        StatGraphSet set = records();
        set.ext[1].style[4] = static_cast<uint8_t>((set.ext[1].style[4] & 0xF0) | 0x02);
        set.ext[1].style[SGRAPH_STYLE_LINK] = 0x10;
        store(set);
        ASSERT_TRUE(calc->type("F1 F1"));
        png(reversed ? "medbox_reversed" : "medbox");
        // Box rows 45 ± 18 of the area, kept two pixels off the edges and the median line.
        const int top = 24 + 45 - 16;
        const int bottom = 24 + 45 + 16;
        const int q1 = w.column(2.5);
        const int med = w.column(5);
        const int q3 = w.column(7.5);
        const auto inner = [&](int a, int b, int code) {
            return colour_in(std::min(a, b) + 2, top, std::max(a, b) - 2, bottom, code);
        };
        EXPECT_GT(inner(q1, med, COLOR_BLUE), 1000) << reversed;
        EXPECT_EQ(inner(q1, med, COLOR_YELLOW), 0) << reversed;
        EXPECT_GT(inner(med, q3, COLOR_YELLOW), 1000) << reversed;
        EXPECT_EQ(inner(med, q3, COLOR_BLUE), 0) << reversed;
        ASSERT_TRUE(calc->type("EXIT EXIT"));
    }
}

// A Bar chart of List 1 (3, 5, 2) whose bars are red without a border: the trace's readout shows
// bar 1's value "3" after "f=" in the data set's colour (the readout line is content row 174).
TEST_F(StatGraphScreen, BarTraceReadsTheValueInTheSetsColour) {
    fill({"3", "5", "2"});
    bar_of_list1_own_colours();
    StatGraphSet set = records();
    set.ext[1].style[6] = static_cast<uint8_t>((set.ext[1].style[6] & 0x0F) | (COLOR_RED << 4));
    set.ext[1].style[7] = static_cast<uint8_t>(set.ext[1].style[7] & ~0x02);       // not Auto
    set.ext[1].style[8] = static_cast<uint8_t>((set.ext[1].style[8] & 0xF0) | 1);  // no border
    store(set);
    ASSERT_TRUE(calc->type("F1 F1 SHIFT F1"));  // GRAPH1, TRACE
    png("bar_trace_readout");
    EXPECT_GT(colour_in(200, 24 + 172, 240, 24 + 186, COLOR_RED), 5);
    EXPECT_EQ(colour_in(0, 24 + 172, 180, 24 + 186, COLOR_RED), 0) << "the category in black";
    EXPECT_GT(colour_in(0, 24, 40, 24 + 10, COLOR_RED), 5) << "the caption Data1";
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// CALC on a Bar chart of two data sets asks which one with the graph cursor; the caption of
// the offered data set is in its colour: Data2's bars are red without a border.
TEST_F(StatGraphScreen, BarDataSetChoiceCaptionInTheSetsColour) {
    fill({"3", "5", "2"});
    fill({"1", "2", "4"});
    bar_of_list1_own_colours();
    StatGraphSet set = records();
    set.ext[1].bar_data[1] = 2;
    set.ext[1].style[8] = static_cast<uint8_t>((set.ext[1].style[8] & 0x0F) | (COLOR_RED << 4));
    set.ext[1].style[9] = static_cast<uint8_t>(set.ext[1].style[9] & ~0x02);         // not Auto
    set.ext[1].style[10] = static_cast<uint8_t>((set.ext[1].style[10] & 0xF0) | 1);  // Clear
    store(set);
    ASSERT_TRUE(calc->type("F1 F1 F1"));  // GRAPH1, 1-VAR: the choice starts on Data1
    png("bar_choice_data1");
    EXPECT_EQ(colour_in(0, 24, 40, 24 + 10, COLOR_RED), 0);
    ASSERT_TRUE(calc->type("DOWN"));
    png("bar_choice_data2");
    EXPECT_GT(colour_in(0, 24, 40, 24 + 10, COLOR_RED), 5);
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
}

// Category labels follow the view: with the window moved right by two categories, the labels of
// the categories whose spans start inside the view are drawn (the first ones left of it are not
// what stops them). Bar chart of 1..12 with the manual window x 2.25 .. 14.85, y -1 .. 13.
TEST_F(StatGraphScreen, BarLabelsFromTheFirstCategoryInsideTheView) {
    fill({"1", "2", "3", "4", "5", "6", "7", "8", "9", "1 0", "1 1", "1 2"});
    ASSERT_NO_FATAL_FAILURE(manual_window(2.25, 14.85, -1, 13));
    bar_of_list1_own_colours();
    ASSERT_TRUE(calc->type("F1 F1"));
    png("bar_labels_moved");
    // Labels stand on content row 150 under spans from 0.25 + (k - 1): k = 5 spans 4.25 .. 5.25.
    const Window w{2.25, 14.85, -1, 13};
    const int left = w.column(4.25);
    const int right = w.column(5.25);
    EXPECT_GT(colour_in(left, 24 + 150, right, 24 + 160, COLOR_BLACK), 5);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// A "Horiz" Bar chart on a reversed y axis (y from 5.4 down to -0.8): the labels stand beside
// their spans at x 10, 9 rows above the span's middle (3 on an upright axis), so on either axis
// the label of category 1 lies around the row of y = 0.75.
TEST_F(StatGraphScreen, HorizBarLabelsOnAReversedAxis) {
    fill({"3", "5", "2"});
    for (const bool reversed : {false, true}) {
        const Window w = reversed ? Window{-1, 6, 5.4, -0.8} : Window{-1, 6, -0.8, 5.4};
        ASSERT_NO_FATAL_FAILURE(manual_window(w.xmin, w.xmax, w.ymin, w.ymax));
        bar_of_list1_own_colours();
        StatGraphSet set = records();
        set.ext[1].stick_style = 1;
        store(set);
        ASSERT_TRUE(calc->type("F1 F1"));
        png(reversed ? "bar_horiz_reversed" : "bar_horiz");
        // The label "1", drawn at the row 3 (9) above the span's middle.
        const int middle = (w.row(0.25) + w.row(1.25)) / 2;
        const int top = middle - (reversed ? 9 : 3);
        // The glyph's ink takes the rows 4 .. 13 below the row it is drawn at.
        EXPECT_GT(colour_in(10, top + 4, 16, top + 13, COLOR_BLACK), 5) << reversed;
        EXPECT_EQ(colour_in(10, top - 6, 16, top + 3, COLOR_BLACK), 0) << reversed;
        EXPECT_EQ(colour_in(10, top + 14, 16, top + 20, COLOR_BLACK), 0) << reversed;
        ASSERT_TRUE(calc->type("EXIT EXIT"));
    }
}

// The trace of a box plot reads each stop as its label, "=" at x 60 and the value in the
// six-character cell from x 72: "minX" "=" "1" for the first stop of a MedBox of 1..9.
TEST_F(StatGraphScreen, BoxPlotTraceReadoutColumns) {
    fill({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    graph(1, SGRAPH_MEDBOX, 1, 0);
    ASSERT_TRUE(calc->type("F1 F1 SHIFT F1"));  // GRAPH1, TRACE
    png("medbox_trace_readout");
    const int top = 24 + 174;
    const int bottom = top + 14;
    EXPECT_GT(colour_in(0, top, 30, bottom, COLOR_BLACK), 10) << "minX";
    EXPECT_EQ(colour_in(36, top, 57, bottom, COLOR_BLACK), 0) << "nothing up to the =";
    EXPECT_GT(colour_in(60, top, 67, bottom, COLOR_BLACK), 2) << "=";
    EXPECT_GT(colour_in(72, top, 80, bottom, COLOR_BLACK), 2) << "the value";
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// The colour-link indicator of the status bar (x 347..382) stays away while a zoom command runs
// and comes back after it: a linked scatter plot, ZOOM BOX (its first corner awaited), and the
// zoom-in key.
TEST_F(StatGraphScreen, LinkIndicatorHiddenWhileZooming) {
    fill({"1", "2", "3"});
    fill({"2", "4", "6"});
    graph(1, SGRAPH_SCATTER, 1, 2);
    StatGraphSet set = records();
    set.ext[1].style[SGRAPH_STYLE_LINK] = 0x11;
    store(set);
    ASSERT_TRUE(calc->type("F1 F1"));
    EXPECT_GT(colour_in(347, 0, 382, 21, COLOR_RED), 20);
    ASSERT_TRUE(calc->type("SHIFT F2 F1"));  // ZOOM, BOX
    png("link_indicator_zoom_box");
    EXPECT_EQ(colour_in(347, 0, 382, 21, COLOR_RED), 0);
    ASSERT_TRUE(calc->type("EXIT"));  // EXIT of the zoom leaves the screen too
    ASSERT_TRUE(calc->type("F1 +"));  // GRAPH1, zoom in at once
    png("link_indicator_after_zoom");
    EXPECT_GT(colour_in(347, 0, 382, 21, COLOR_RED), 20);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

}  // namespace
