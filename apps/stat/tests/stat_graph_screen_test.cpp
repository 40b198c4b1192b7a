// The statistical-graph screen of the STAT application through the headless calculator: the
// graphs drawn from the lists in the window that fits them, the CALC menu of the screen with the
// regression that DRAW adds as a blue "Regression" graph, the choice between two graphs, the
// refusals before anything is drawn, and the graph/text switch. The pixel positions follow from
// the view window alone (column 3 is Xmin and a column (Xmax - Xmin) / 378; row 189 is Ymin and
// a row (Ymax - Ymin) / 186; plane row r shows at display row r + 24). Every screen is saved as
// a PNG in the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/system_state.h"
#include "engines/sgraph/sgraph_dclist.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/stat_calc.h"
#include "statlib/stat_lists.h"
#include "storage/alpha.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/list_attrs.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "sysui/fkey_menu.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

namespace {

constexpr int32_t kMsgStat = 1671;
constexpr int kSetupSubName = 81;
// The result variables of the coefficients a and b.
constexpr uint16_t kVarA = 17;
constexpr uint16_t kVarB = 18;

struct Window {
    double xmin, xmax, ymin, ymax;
    int column(double x) const {
        return 3 + static_cast<int>(std::floor((x - xmin) * 378 / (xmax - xmin) + 0.5));
    }
    int row(double y) const {
        return 24 + 189 - static_cast<int>(std::floor((y - ymin) * 186 / (ymax - ymin) + 0.5));
    }
};

// Elements 1..count of DCLIST(n), -1 for one that cannot be read.
std::vector<int> dclist_values(int n, uint32_t count) {
    std::vector<int> out;
    for (uint32_t k = 1; k <= count; ++k) {
        uint8_t colour = 0;
        out.push_back(item_dclist_attr_get(n, k, colour) == 0 ? colour : -1);
    }
    return out;
}

class StatGraphScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state_byte(kSetupSubName) = 1;  // the sub-name row hidden
        system_state.keep_vwin = 0;            // "Stat Wind" "Auto"
        ASSERT_TRUE(calc->type("RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgStat);
    }
    void TearDown() override { calc.reset(); }
    void png(const std::string& name) {
        calc->save_png(test_output_path("stat_graph_" + name + ".png"));
    }
    // Types the values into the list under the cursor, then moves to the next list.
    void fill(std::initializer_list<const char*> values) {
        std::string keys;
        for (const char* v : values) keys += std::string(v) + " EXE ";
        ASSERT_TRUE(calc->type(keys));
        for (size_t i = 0; i < values.size(); ++i) ASSERT_TRUE(calc->type("UP"));
        ASSERT_TRUE(calc->type("RIGHT"));
    }
    // The graph records and extended records of "G_CND" and "G_CNDEX".
    StatGraphSet records() {
        StatGraphSet set{};
        EXPECT_EQ(item_statgraph_condex_read(reinterpret_cast<uint8_t*>(set.graph),
                                             reinterpret_cast<uint8_t*>(set.ext)),
                  ITEM_STAT_COND_OK);
        return set;
    }
    void store(StatGraphSet& set) {
        ASSERT_EQ(item_statgraph_cond_write_both(reinterpret_cast<uint8_t*>(set.graph),
                                                 reinterpret_cast<uint8_t*>(set.ext)),
                  ITEM_STAT_COND_OK);
    }
    // StatGraph slot: on, type, x and y lists, frequency 1.
    void graph(int slot, uint16_t type, uint16_t x, uint16_t y, uint16_t on = 1) {
        StatGraphSet set = records();
        set.graph[slot].draw = on;
        set.graph[slot].type = type;
        set.graph[slot].x_list = x;
        set.graph[slot].y_list = y;
        set.graph[slot].frequency_list = 0;
        set.graph[slot].mark = 0;  // dots
        store(set);
    }
    // StatGraph1 of the type over 5, 15, 25 (classes from 0 by 10 where it has classes), traced
    // to its second point and given red by FORMAT: colour list `list` holds it alone.
    void own_point_trace_format(int type, int list, const std::string& name) {
        fill({"5", "1 5", "2 5"});
        graph(1, type, 1, 0);
        ASSERT_TRUE(calc->type("F1 F1"));
        if (type == SGRAPH_BROKEN) {
            ASSERT_TRUE(calc->type("0 EXE 1 0 EXE EXE"));  // Histogram Setting: 0, 10
        }
        ASSERT_TRUE(calc->type("SHIFT F1 RIGHT SHIFT 5"));  // TRACE, the second point, FORMAT
        ASSERT_TRUE(calc->type("3"));                       // Red
        png(name + "_trace_format_red");
        EXPECT_EQ(dclist_values(list, 3), (std::vector<int>{COLOR_BLUE, COLOR_RED, COLOR_BLUE}))
            << name;
        ASSERT_TRUE(calc->type("EXIT"));
    }
    // StatGraph1 a Bar chart of List 1 alone whose bars keep colours of their own.
    void bar_of_list1_own_colours() {
        StatGraphSet set = records();
        set.graph[1].draw = 1;
        set.graph[1].type = SGRAPH_BAR;
        set.ext[1].bar_data[0] = 1;
        set.ext[1].bar_data[1] = 0;
        set.ext[1].bar_data[2] = 0;
        set.ext[1].style[SGRAPH_STYLE_LINK] = 0x10;  // Color Link Off
        store(set);
    }
    // Red pixels within 3 of the point (x, y) of the Bar chart of 3, 5, 2 (its automatic window:
    // x -0.1 .. 12.5, y from -0.5 less a third of 5.5 to 5 and a third more).
    int red_near_bar(double x, double y) const {
        const Window w{-0.1, 12.5, -0.5 - 5.5 / 3, 5 + 5.5 / 3};
        return colour_in(w.column(x) - 3, w.row(y) - 3, w.column(x) + 3, w.row(y) + 3, COLOR_RED);
    }
    // StatGraph1 a Pie chart of List 1 showing percentages, stored nowhere.
    void pie_of_list1() {
        StatGraphSet set = records();
        set.graph[1].draw = 1;
        set.graph[1].type = SGRAPH_PIE;
        set.ext[1].pie_data = 1;
        set.ext[1].pie_display = 0;
        set.ext[1].pie_store = 0;
        store(set);
    }
    // "VWIN" against the window w (given as texts too, for an exact comparison).
    ::testing::AssertionResult window_is(const Window& w) {
        VWindow v{};
        if (graph_vwin_read(v) != 0) return ::testing::AssertionFailure() << "no VWIN";
        const double bounds[4] = {w.xmin, w.xmax, w.ymin, w.ymax};
        const int fields[4] = {VWIN_XMIN, VWIN_XMAX, VWIN_YMIN, VWIN_YMAX};
        for (int i = 0; i < 4; ++i) {
            const BcdNumber expected = gnum_text(std::to_string(bounds[i]));
            if (!gnum_eq(v.value[fields[i]], expected)) {
                return ::testing::AssertionFailure() << "bound " << i << " is not " << bounds[i];
            }
        }
        return ::testing::AssertionSuccess();
    }
    // Result variable code of the kept results as a number (kind -2 when none is kept).
    int32_t kept_kind() {
        int32_t kind = 0;
        uint8_t first = 0;
        uint8_t second = 0;
        (void)item_stat_results_kind(kind, first, second);
        return kind;
    }
    BcdNumber kept(uint16_t variable) {
        CalcValue v{};
        EXPECT_GE(item_stat_result_get(variable, v), 0);
        BcdNumber n{};
        static_assert(sizeof n.bytes <= sizeof v.bytes);
        for (size_t i = 0; i < sizeof n.bytes; ++i) n.bytes[i] = v.bytes[i];
        return n;
    }
    int colour_near(int x, int y, int code) const {
        return headless_count(*calc, x - 1, y - 1, x + 1, y + 1, disp_palette_color(code));
    }
    int colour_in(int x1, int y1, int x2, int y2, int code) const {
        return headless_count(*calc, x1, y1, x2, y2, disp_palette_color(code));
    }
    // An error box: the blue band of its frame down the left side.
    bool box_shown() const { return colour_in(26, 40, 34, 150, COLOR_BLUE) > 300; }
    std::unique_ptr<HeadlessCalculator> calc;
};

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

}  // namespace

namespace {

// Values of the alpha variable code as a number.
BcdNumber alpha(uint8_t code) {
    CalcValue v{};
    EXPECT_EQ(mcs_alpha_fetch(v, code), 0);
    BcdNumber n{};
    for (size_t i = 0; i < sizeof n.bytes; ++i) n.bytes[i] = v.bytes[i];
    return n;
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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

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

}  // namespace

namespace {

// DefG: in the function list Y1 = X is typed and drawn over the scatter plot; slot 4 is on and
// stored, Y1 carries the statistics select bit and its line crosses the view. Trace goes past the
// scatter plot onto the function, and Y-CAL without a regression curve takes the function.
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
    ASSERT_TRUE(calc->type("DOWN"));  // the only function: its style popup at once
    png("defg_format_function");
    ASSERT_TRUE(calc->type("2"));  // Line Color
    png("defg_format_colour");
    ASSERT_TRUE(calc->type("3"));
    ASSERT_TRUE(calc->type("EXIT"));
    png("defg_format_red");
    EXPECT_GT(colour_near(w.column(2.5), w.row(2.5), COLOR_RED), 0);
    // Trace: the scatter plot's first point, then past the last graph the function's trace.
    ASSERT_TRUE(calc->type("SHIFT F1"));
    EXPECT_GT(
        colour_in(w.column(0) - 4, w.row(-1) - 4, w.column(0) + 4, w.row(-1) + 4, COLOR_MAGENTA),
        0);
    ASSERT_TRUE(calc->type("DOWN"));
    png("defg_trace_function");
    EXPECT_EQ(
        colour_in(w.column(0) - 4, w.row(-1) - 4, w.column(0) + 4, w.row(-1) + 4, COLOR_MAGENTA),
        0);
    EXPECT_GT(colour_in(w.column(1.5) - 4, w.row(1.5) - 4, w.column(1.5) + 4, w.row(1.5) + 4,
                        COLOR_MAGENTA),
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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

namespace {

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

}  // namespace
