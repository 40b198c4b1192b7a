// DrawStat run from the Program application through the headless calculator: the StatGraphs
// that the program set show on its graph screen at the display wait and at its end. The pixel
// positions follow from the view window alone (column 3 is Xmin and one column is
// (Xmax - Xmin) / 378; row 189 is Ymin and one row (Ymax - Ymin) / 186; the display shows plane
// row r at r + 24). PNGs go to the build folder for review.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/program/tests/program_a_fixture.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/sgraph/sgraph_link.h"
#include "storage/files/fls_host_path.h"
#include "storage/graph/graph_work.h"
#include "storage/list_items.h"
#include "storage/stat_conditions.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/program_text.h"
#include "testsupport/test_output.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

// One unit a pixel: x is display column x + 192, y display row 120 - y.
constexpr const char* UNIT_WINDOW = "ViewWindow -189,189,1,-93,93,1\n";

// The display pixel of a point of a window (nearest pixel, halves upward).
struct Window {
    double xmin, xmax, ymin, ymax;
    int column(double x) const {
        return 3 + static_cast<int>(std::floor((x - xmin) * 378 / (xmax - xmin) + 0.5));
    }
    int row(double y) const {
        return 24 + 189 - static_cast<int>(std::floor((y - ymin) * 186 / (ymax - ymin) + 0.5));
    }
};

class ProgDrawStatScreen : public ProgramAFixture {
  protected:
    ProgDrawStatScreen() : ProgramAFixture("qel_prog_drawstat_") {}
    // stat_wind 0 "Auto" (the window fits the data), 1 "Manual".
    void run(const std::string& body, uint8_t stat_wind) {
        system_state.keep_vwin = stat_wind;
        ASSERT_TRUE(store_program("A", body));
        ASSERT_TRUE(calc->type("F1"));
    }
    void shot(const std::string& name) {
        calc->save_png(test_output_path("prog_drawstat_" + name + ".png"));
    }
    // Blue pixels within one pixel of (x, y).
    int blue_near(int x, int y) const {
        return headless_count(*calc, x - 1, y - 1, x + 1, y + 1, disp_palette_color(COLOR_BLUE));
    }
    int blue_in(int x1, int y1, int x2, int y2) const {
        return headless_count(*calc, x1, y1, x2, y2, disp_palette_color(COLOR_BLUE));
    }
};

constexpr const char* POINTS = "{0,2,4,6}->List 1\n{0,1,2,3}->List 2\n";

// x 0..6 and y 0..3 give the window x -1..7, y -1..4. The dots (filled 7 x 7 squares) sit on
// the points; xyLine joins them, so the middle of (2, 1)-(4, 2) is blue only there.
TEST_F(ProgDrawStatScreen, ScatterAndXyLineInTheWindowOfTheirData) {
    const Window w{-1, 7, -1, 4};
    const struct {
        const char* type;
        bool joined;
    } cases[] = {{"Scatter", false}, {"xyLine", true}};
    for (const auto& c : cases) {
        run(std::string("0->A\n") + POINTS + "S-Gph1 DrawOn," + c.type +
                ",List1,List2,1,Dot\nDrawStatDisps1->A",
            0);
        shot(c.type);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{2, 1}, std::pair{6, 3}}) {
            EXPECT_EQ(blue_near(w.column(x), w.row(y)), 9) << c.type << " " << x;
        }
        EXPECT_EQ(blue_near(w.column(3), w.row(1.5)) > 0, c.joined) << c.type;
        EXPECT_EQ(blue_near(w.column(5), w.row(0.5)), 0) << c.type;  // no point there
        EXPECT_EQ(variable('A'), 0);
        ASSERT_TRUE(calc->type("EXE"));  // the program goes on
        EXPECT_EQ(variable('A'), 1) << c.type;
        ASSERT_TRUE(calc->type("EXIT"));  // the graph at the end, then the program's text
        ASSERT_TRUE(calc->type("EXIT"));  // the list of programs
    }
}

// Sorted data 1, 3, 5, 7 against the normal quantiles ±1.1503, ±0.3186: the window is x 0..8
// and y ±(1.1503 + 2.3007 / 3).
// Element stores after a DrawStat: what the graph screen kept of the drawn graphs (the graph
// mode and the copies of the plotted data of graph 1 in STAT15, STAT16) goes with the first store,
// and the next DrawStat draws the lists as they are now (over the screen it finds, so the old dots
// stay too).
TEST_F(ProgDrawStatScreen, ADrawAfterElementStoresShowsTheNewValues) {
    const Window w{-189, 189, -93, 93};
    run(std::string(UNIT_WINDOW) +
            "{10,20,30}->List 1\n{10,20,30}->List 2\nS-Gph1 DrawOn,Scatter,List1,List2,1,Dot\n"
            "DrawStatDisps40->List 2[3]Disps-50->List 1[1]\n-60->List 2[1]\nDrawStat",
        1);
    shot("before_stores");
    EXPECT_EQ(blue_near(w.column(10), w.row(10)), 9);
    EXPECT_EQ(blue_near(w.column(30), w.row(30)), 9);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_DRAWSTAT);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 15), 3);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 16), 3);
    ASSERT_TRUE(calc->type("EXE"));  // the first store, then the display wait
    EXPECT_NE(graph_grpmode_read(), GRPMODE_DRAWSTAT);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 15), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 16), 0);
    ASSERT_TRUE(calc->type("EXE"));
    shot("after_stores");
    EXPECT_EQ(blue_near(w.column(-50), w.row(-60)), 9);
    EXPECT_EQ(blue_near(w.column(20), w.row(20)), 9);
    EXPECT_EQ(blue_near(w.column(30), w.row(40)), 9);
}

TEST_F(ProgDrawStatScreen, NormalProbabilityPlot) {
    run("{7,1,5,3}->List 1\nS-Gph1 DrawOn,NPPlot,List1,Dot\nDrawStat", 0);
    shot("npplot");
    const double q1 = 1.1503493803760;
    const double q2 = 0.31863936396437;
    const double pad = 2 * q1 / 3;
    const Window w{0, 8, -q1 - pad, q1 + pad};
    for (const auto& [x, y] :
         {std::pair{1.0, -q1}, std::pair{3.0, -q2}, std::pair{5.0, q2}, std::pair{7.0, q1}}) {
        EXPECT_EQ(blue_near(w.column(x), w.row(y)), 9) << x;
    }
}

// The regression curves in a window of one unit a pixel, with values computed here from the
// model the data follow exactly: y = 2x + 1, y = x² / 20 - 10, y = 10 + 20 ln x, y = 5e^(x/20).
TEST_F(ProgDrawStatScreen, RegressionCurves) {
    struct Case {
        const char* type;
        const char* xs;
        double (*f)(double);
        double checks[3];  // x values where the curve is drawn
    };
    const Case cases[] = {
        {"Linear", "{-20,-10,0,10,20}", [](double x) { return 2 * x + 1; }, {-30, 3, 30}},
        {"Quad", "{-20,-10,0,10,20}", [](double x) { return x * x / 20 - 10; }, {-30, 0, 40}},
        {"Log", "{1,2,4,8,16}", [](double x) { return 10 + 20 * std::log(x); }, {5, 20, 40}},
        {"Exp(ae^bx)", "{0,10,20,30}", [](double x) { return 5 * std::exp(x / 20); }, {-60, 0, 40}},
    };
    for (const Case& c : cases) {
        // The y list from the model, written with twelve digits.
        std::string ys = "{";
        double x = 0;
        for (const char* p = c.xs + 1; *p != 0; ++p) {
            if (*p == ',' || *p == '}') continue;
            x = std::strtod(p, nullptr);
            while (p[1] != ',' && p[1] != '}') ++p;
            char number[40];
            std::snprintf(number, sizeof number, "%s%.12g", ys.size() > 1 ? "," : "", c.f(x));
            ys += number;
        }
        ys += "}";
        run(std::string(UNIT_WINDOW) + c.xs + "->List 1\n" + ys + "->List 2\nS-Gph1 DrawOn," +
                c.type + ",List1,List2,1\nDrawStat",
            1);
        shot(std::string("curve_") + (c.type[0] == 'E' ? "Exp" : c.type));
        for (double at : c.checks) {
            EXPECT_GT(
                blue_near(192 + static_cast<int>(at), 120 - static_cast<int>(std::lround(c.f(at)))),
                0)
                << c.type << " at x = " << at;
        }
        if (c.type == std::string("Log")) {
            EXPECT_EQ(blue_in(3, 27, 191, 213), 0) << "nothing left of x = 0";
        }
        ASSERT_TRUE(calc->type("EXIT"));  // the program's text screen
        ASSERT_TRUE(calc->type("EXIT"));  // the list of programs
    }
}

// Three MedBox graphs of -40, -10, 20, 50, 80 (Q1 -25, Med 20, Q3 65) in a window of one unit a
// pixel: boxes centred on plane rows 45, 90 and 135, 37 pixels high, with ticks 19 pixels high at
// the whisker ends and a median line 35 pixels high between the box edges; the inside is the
// default blue checker.
TEST_F(ProgDrawStatScreen, ThreeBoxPlots) {
    run(std::string(UNIT_WINDOW) +
            "{-40,-10,20,50,80}->List 1\nS-Gph1 DrawOn,MedBox,List1,1\n"
            "S-Gph2 DrawOn,MedBox,List1,1\nS-Gph3 DrawOn,MedBox,List1,1\nDrawStat",
        1);
    shot("medbox");
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    for (int centre : {45 + 24, 90 + 24, 135 + 24}) {
        EXPECT_EQ(calc->pixel(190, centre - 18), black) << centre;  // top edge
        EXPECT_EQ(calc->pixel(190, centre + 18), black) << centre;  // bottom edge
        EXPECT_EQ(calc->pixel(160, centre), black) << centre;       // whisker
        EXPECT_EQ(headless_count(*calc, 152, centre - 12, 152, centre + 12, black), 19) << centre;
        EXPECT_EQ(headless_count(*calc, 212, centre - 20, 212, centre + 20, black), 37) << centre;
        // Right of the median, clear of the axes: 40 x 10 pixels, every other one blue.
        EXPECT_EQ(blue_in(215, centre - 16, 254, centre - 7), 200) << centre;
    }
}

// ModBox: the outliers -100, -99 and 150 as hollow red squares on the box's row 45; the box
// reaches from the whisker end 0 to 3 only.
TEST_F(ProgDrawStatScreen, ModifiedBoxPlotMarksItsOutliers) {
    run(std::string(UNIT_WINDOW) +
            "{-100,-99,-99,-99,0,0,0,0,1,1,1,1,2,2,2,2,3,3,3,3,150}->List 1\n"
            "S-Gph1 DrawOn,MedBox,List1,1,1\nDrawStat",
        1);
    shot("modbox");
    const uint16_t red = disp_palette_color(COLOR_RED);
    const int row = 45 + 24;
    for (int x : {-100, 150}) {
        EXPECT_GT(headless_count(*calc, 192 + x - 4, row - 4, 192 + x + 4, row + 4, red), 20) << x;
    }
    EXPECT_NE(calc->pixel(192 + 150, row), red);  // hollow
    EXPECT_EQ(headless_count(*calc, 192 + 10, row - 20, 192 + 90, row + 20, red), 0);
}

// N-Dist of -2, -1, 0, 1, 2 (mean 0, σ √2) in the window x -3..3, y -0.1..0.5: the peak
// 1 / (√2 √(2π)) at x = 0 and the density at x = 2, e^-1 times the peak.
TEST_F(ProgDrawStatScreen, NormalDistributionCurve) {
    run("ViewWindow -3,3,1,-0.1,0.5,0.1\n{-2,-1,0,1,2}->List 1\n"
        "S-Gph1 DrawOn,N-Dist,List1,1\nDrawStat",
        1);
    shot("ndist");
    const Window w{-3, 3, -0.1, 0.5};
    const double peak = 1 / (std::sqrt(2.0) * std::sqrt(2 * M_PI));
    EXPECT_GT(blue_near(w.column(0), w.row(peak)), 0);
    EXPECT_GT(blue_near(w.column(2), w.row(peak * std::exp(-1.0))), 0);
    EXPECT_EQ(blue_near(w.column(0), w.row(peak) + 10), 0);
}

// Hist and Broken of -50, -45, -20, 10, 15, 18 with the interval start -60, width 30 (the
// classes -60, -30, 0, 30 holding 2, 1, 3, 0) in the window x -189..189 (a unit a column), y
// -1..6 (Yscl 10: no grid). Hist: bars from y = 0 filled with the blue checker and outlined in
// black, none for the empty class. Broken: 10 x 10 squares at the class mid-points, joined.
TEST_F(ProgDrawStatScreen, HistogramAndBrokenLine) {
    const Window w{-189, 189, -1, 6};
    const std::string body =
        "ViewWindow -189,189,100,-1,6,10\n{-50,-45,-20,10,15,18}->List 1\n"
        "S-Gph1 DrawOn,";
    for (const char* type : {"Hist", "Broken"}) {
        CalcValue a{};
        CalcValue b{};
        value_from_text("-60", a);
        value_from_text("30", b);
        ASSERT_EQ(item_statgraph_cond_repair(value_real_part(a), value_real_part(b), 0), 0);
        run(body + type + ",List1,1\nDrawStat", 1);
        shot(type);
        const bool hist = type[0] == 'H';
        const uint16_t black = disp_palette_color(COLOR_BLACK);
        if (hist) {
            // The checker inside the first bar (x -60..-30, up to 2): 16 x 30 pixels, half blue.
            EXPECT_EQ(blue_in(w.column(-52), w.row(1.8), w.column(-37), w.row(1.8) + 29), 240);
            EXPECT_EQ(calc->pixel(w.column(15), w.row(3)), black);     // top edge of the third
            EXPECT_EQ(calc->pixel(w.column(-30), w.row(0.5)), black);  // a side
            EXPECT_EQ(blue_in(w.column(32), w.row(5), w.column(58), w.row(0) - 2), 0);
        } else {
            for (const auto& [x, y] : {std::pair{-45, 2}, std::pair{-15, 1}, std::pair{15, 3}}) {
                EXPECT_EQ(blue_near(w.column(x), w.row(y)), 9) << x;
            }
            EXPECT_GT(blue_near(w.column(0), w.row(2)), 0);  // the line from (-15, 1) to (15, 3)
            EXPECT_EQ(blue_in(w.column(-52), w.row(1.5), w.column(-37), w.row(0.5)), 0);
        }
        ASSERT_TRUE(calc->type("EXIT"));  // the program's text screen
        ASSERT_TRUE(calc->type("EXIT"));  // the list of programs
    }
}

// A Bar chart of 3, 5, 2 in its own window (x -0.1..12.5, y -7/3..41/6): bars 0.7 wide from 0.4
// in the blue checker with black borders, the numbers of the categories under them, and no grid
// or axes of the screen.
TEST_F(ProgDrawStatScreen, BarChart) {
    run("{3,5,2}->List 1\nS-Gph1 DrawOn,Bar,List1,None,None,StickLength\nDrawStat", 0);
    shot("bar");
    const Window w{-0.1, 12.5, -7.0 / 3, 41.0 / 6};
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    // Inside the second bar (x 1.4..2.1, up to 5): 14 columns, every other pixel of a row blue.
    EXPECT_EQ(blue_in(w.column(1.5), w.row(4.5), w.column(1.5) + 13, w.row(0.5)),
              7 * (w.row(0.5) - w.row(4.5) + 1));
    EXPECT_EQ(calc->pixel(w.column(1.75), w.row(5)), black);  // its top edge
    EXPECT_EQ(calc->pixel(w.column(1.75), w.row(0)), black);  // the line of value 0
    EXPECT_EQ(blue_in(w.column(1.2), w.row(4), w.column(1.3), w.row(0.5)), 0);  // between bars
    // The category numbers on plane row 150 under the bars.
    for (double centre : {0.75, 1.75, 2.75}) {
        EXPECT_GT(
            headless_count(*calc, w.column(centre) - 6, 174, w.column(centre) + 6, 190, black), 4)
            << centre;
    }
}

// A Pie chart of 1, 1, 2 around plane pixel (291, 102), radius 78, angle 0 upward and clockwise:
// A (0°-90°) upper right in the blue checker, B (90°-180°) lower right in red, C (180°-360°) the
// left half in green; the black outline circle; the legend's swatches and percentages on the left.
TEST_F(ProgDrawStatScreen, PieChart) {
    run("{1,1,2}->List 1\nS-Gph1 DrawOn,Pie,List1,Display%,None\nDrawStat", 0);
    shot("pie");
    const int cx = 291;
    const int cy = 102 + 24;
    const auto in_box = [&](int x, int y, int code) {
        return headless_count(*calc, x - 2, y - 2, x + 1, y + 1, disp_palette_color(code));
    };
    EXPECT_EQ(in_box(cx + 40, cy - 30, COLOR_BLUE), 8);  // every other pixel
    EXPECT_EQ(in_box(cx + 40, cy + 30, COLOR_RED), 8);
    EXPECT_EQ(in_box(cx - 40, cy + 40, COLOR_GREEN), 8);
    EXPECT_EQ(in_box(cx - 40, cy - 30, COLOR_GREEN), 8);
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    EXPECT_EQ(calc->pixel(cx + 78, cy), black);
    EXPECT_EQ(calc->pixel(cx, cy - 78), black);
    // Legend: the swatches of A, B and C (rows 5..15 of each 21-row line), then their texts.
    for (const auto& [line, code] :
         {std::pair{0, COLOR_BLUE}, std::pair{1, COLOR_RED}, std::pair{2, COLOR_GREEN}}) {
        const int top = 24 + 5 + 21 * line;
        EXPECT_GT(headless_count(*calc, 4, top + 1, 12, top + 9, disp_palette_color(code)), 20)
            << line;
        EXPECT_GT(headless_count(*calc, 100, top - 2, 160, top + 14, black), 10) << line;
    }
    EXPECT_EQ(headless_count(*calc, 3, 24 + 5 + 21 * 3, 13, 24 + 15 + 21 * 3, black), 0);
}

// On the screen a program's Pie chart is shown on, OPTN's %/Data switches its legend to the
// data values, stored in the graph's settings and drawn at once.
TEST_F(ProgDrawStatScreen, PieLegendSwitchOnTheProgramsScreen) {
    run("0->A\n{1,1,2}->List 1\nS-Gph1 DrawOn,Pie,List1,Display%,None\nDrawStatDisps1->A", 0);
    const std::vector<uint16_t> percentages = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("OPTN F2"));
    shot("pie_data_legend");
    uint8_t graphs[5 * 14] = {};
    uint8_t ext[5 * 84] = {};
    ASSERT_EQ(item_statgraph_condex_read(graphs, ext), ITEM_STAT_COND_OK);
    EXPECT_EQ(ext[84 + 10], 1) << "the display of StatGraph1: Data";
    EXPECT_NE(headless_snapshot(*calc), percentages);
    ASSERT_TRUE(calc->type("EXE"));
}

// On the screen of the display wait the arrow keys move the view by 36 dots and draw the
// statistical graphs again there; EXE goes on with the program.
TEST_F(ProgDrawStatScreen, ArrowKeysMoveTheViewOverTheGraphs) {
    run(std::string(UNIT_WINDOW) +
            "0->A\n{10}->List 1\n{10}->List 2\nS-Gph1 DrawOn,Scatter,List1,List2,1,Dot\n"
            "DrawStatDisps1->A",
        1);
    EXPECT_EQ(blue_near(202, 110), 9);
    ASSERT_TRUE(calc->type("RIGHT"));
    shot("moved");
    EXPECT_EQ(blue_near(202 - 36, 110), 9);
    EXPECT_EQ(blue_near(202, 110), 0);
    ASSERT_TRUE(calc->type("UP"));
    EXPECT_EQ(blue_near(202 - 36, 110 + 36), 9);
    EXPECT_EQ(variable('A'), 0);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
}

// The ZOOM menu of the screen (SHIFT F2, its second page by F6): ORIGINAL puts back the window
// the graphs were first drawn in, PREVIOUS the one that ORIGINAL replaced; each time the graphs
// are drawn again for the window. The point (10, 10) is at (202, 110) in the program's window and
// 36 columns further left after RIGHT.
TEST_F(ProgDrawStatScreen, ZoomOriginalAndPrevious) {
    run(std::string(UNIT_WINDOW) +
            "0->A\n{10}->List 1\n{10}->List 2\nS-Gph1 DrawOn,Scatter,List1,List2,1,Dot\n"
            "DrawStatDisps1->A",
        1);
    const struct {
        const char* keys;
        int x;
    } steps[] = {{"RIGHT", 202 - 36},
                 {"SHIFT F2 F6 F1", 202},       // ORIGINAL
                 {"SHIFT F2 F6 F5", 202 - 36},  // PREVIOUS
                 {"SHIFT F2 F6 F5", 202}};      // PREVIOUS again: back and forth
    for (const auto& s : steps) {
        ASSERT_TRUE(calc->type(s.keys));
        EXPECT_EQ(blue_near(s.x, 110), 9) << s.keys;
        EXPECT_EQ(blue_in(0, 24, 383, 215), 49) << s.keys << ": one point, nothing else";
    }
    shot("zoom_previous");
    EXPECT_EQ(variable('A'), 0);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
}

// The zooms that place a point with the free cursor work over the statistical graphs: IN about
// the middle (0, 0) halves the window (-94.5..94.5, -46.5..46.5: two columns a unit), so the
// point (10, 10) moves to (212, 100); INTEGER about the middle then makes three columns a unit
// (-63..63, -31..31) and puts it at (222, 90).
TEST_F(ProgDrawStatScreen, ZoomInAndIntegerWithTheFreeCursor) {
    run(std::string(UNIT_WINDOW) +
            "0->A\n{10}->List 1\n{10}->List 2\nS-Gph1 DrawOn,Scatter,List1,List2,1,Dot\n"
            "DrawStatDisps1->A",
        1);
    ASSERT_TRUE(calc->type("SHIFT F2 F3"));  // IN: the cursor in the middle
    shot("zoom_in_cursor");
    ASSERT_TRUE(calc->type("EXE"));
    shot("zoom_in");
    EXPECT_EQ(blue_near(212, 100), 9);
    ASSERT_TRUE(calc->type("SHIFT F2 F6 F4 EXE"));  // INTEGER
    shot("zoom_integer");
    EXPECT_EQ(blue_near(222, 90), 9);
    EXPECT_EQ(variable('A'), 0);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
}

// OPTN's picture menu (PICTURE, Store, Pict) stores the screen as picture memory 5, in trace as
// well as on the screen; the graphs stay and EXE goes on with the program.
TEST_F(ProgDrawStatScreen, PictureMemoryStoresTheScreen) {
    run(std::string(UNIT_WINDOW) +
            "0->A\n{10}->List 1\n{10}->List 2\nS-Gph1 DrawOn,Scatter,List1,List2,1,Dot\n"
            "DrawStatDisps1->A",
        1);
    const auto stored = [](const char* name) {
        return std::filesystem::exists(fls_storage_root() / "Pict" / name);
    };
    ASSERT_TRUE(calc->type("OPTN F1 F1 F1 5 EXE"));
    EXPECT_TRUE(stored("Pict05.jq3"));
    EXPECT_EQ(blue_near(202, 110), 9);
    ASSERT_TRUE(calc->type("SHIFT F1 OPTN F1 F1 F1 6 EXE"));
    EXPECT_TRUE(stored("Pict06.jq3"));
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
}

// Color Link: the points take the colours of their data. X&Y: a point whose x and y elements
// differ in colour is a black double ring; OnlyX and OnlyY take the colour of that list.
TEST_F(ProgDrawStatScreen, LinkedColoursComeFromTheData) {
    run("{-50,0,50}->List 1\n{0,30,-30}->List 2", 1);
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->type("EXIT"));
    const uint8_t xs[] = {COLOR_RED, COLOR_GREEN, COLOR_MAGENTA};
    const uint8_t ys[] = {COLOR_RED, COLOR_BLUE, COLOR_MAGENTA};
    for (uint32_t i = 1; i <= 3; ++i) {
        ASSERT_EQ(sgraph_element_colour_set(1, i, xs[i - 1], 3), 0);
        ASSERT_EQ(sgraph_element_colour_set(2, i, ys[i - 1], 3), 0);
    }
    const struct {
        const char* link;
        uint8_t middle;  // the colour of the point (0, 30)
    } cases[] = {{"ColorLinkX&Y", COLOR_BLACK},
                 {"ColorLinkOnlyX", COLOR_GREEN},
                 {"ColorLinkOnlyY", COLOR_BLUE}};
    for (const auto& c : cases) {
        run(std::string(UNIT_WINDOW) + "S-Gph1 DrawOn,Scatter,List1,List2,1,Dot," + c.link +
                "\nDrawStat",
            1);
        shot(std::string("link_") + (c.middle == COLOR_BLACK ? "both" : c.link + 13));
        const auto near_colour = [&](int x, int y, uint8_t code) {
            return headless_count(*calc, x - 3, y - 3, x + 3, y + 3, disp_palette_color(code));
        };
        EXPECT_GT(near_colour(192 - 50, 120, COLOR_RED), 20) << c.link;
        EXPECT_GT(near_colour(192 + 50, 150, COLOR_MAGENTA), 20) << c.link;
        EXPECT_GT(near_colour(192, 90, c.middle), 10) << c.link;
        ASSERT_TRUE(calc->type("EXIT"));
        ASSERT_TRUE(calc->type("EXIT"));
    }
}

// A linked histogram: a class whose data share a colour is a bar of that colour (Lighter); one
// whose data have two colours is black in 2 x 2 squares with white, with a black border.
TEST_F(ProgDrawStatScreen, LinkedHistogramClasses) {
    run("{-50,-45,-20,10,15,18}->List 3", 1);
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->type("EXIT"));
    const uint8_t colours[] = {COLOR_RED, COLOR_RED, COLOR_GREEN, COLOR_RED, COLOR_BLUE, COLOR_RED};
    for (uint32_t i = 1; i <= 6; ++i)
        ASSERT_EQ(sgraph_element_colour_set(3, i, colours[i - 1], 6), 0);
    CalcValue a{};
    CalcValue b{};
    value_from_text("-60", a);
    value_from_text("30", b);
    ASSERT_EQ(item_statgraph_cond_repair(value_real_part(a), value_real_part(b), 0), 0);
    run("ViewWindow -189,189,100,-1,6,10\nS-Gph1 DrawOn,Hist,List3,1,ColorLinkX&Freq\nDrawStat", 1);
    shot("link_hist");
    const Window w{-189, 189, -1, 6};
    const auto count = [&](double x1, double y1, double x2, double y2, uint8_t code) {
        return headless_count(*calc, w.column(x1), w.row(y1), w.column(x2), w.row(y2),
                              disp_palette_color(code));
    };
    EXPECT_GT(count(-52, 1.8, -37, 0.3, COLOR_RED), 100);  // all red: -50, -45
    EXPECT_GT(count(-27, 0.8, -3, 0.3, COLOR_GREEN), 20);  // all green: -20
    EXPECT_GT(count(3, 2.5, 26, 0.5, COLOR_BLACK), 300);   // red and blue: mixed
    EXPECT_EQ(count(3, 2.5, 26, 0.5, COLOR_BLUE) + count(3, 2.5, 26, 0.5, COLOR_RED), 0);
}

// A StatGraph without data stops the program with its error box ("No Data" in the PNG).
TEST_F(ProgDrawStatScreen, AGraphWithoutDataStopsTheProgram) {
    run(std::string(UNIT_WINDOW) + "0->A\nS-Gph1 DrawOn,Scatter,List5,List6,1,Dot\nDrawStat\n1->A",
        1);
    shot("no_data");
    EXPECT_EQ(variable('A'), 0);
}

}  // namespace
