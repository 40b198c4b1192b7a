// DrawStat in programs: the StatGraphs that S-Gph1..3 set are prepared from their lists (the
// slot's coefficients, sorted data and quantiles in the temporary lists "STAT" + n), the view
// window fits the data while "Stat Wind" is "Auto", and the errors of the data stop the program
// with their codes. The drawn screens themselves are tested through the headless calculator
// (apps/program/tests/prog_drawstat_screen_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/program/tests/prog_test_support.h"
#include "base/display.h"
#include "base/system_state.h"
#include "eval/value_text.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"

namespace {

class ProgDrawStat : public ProgTest {
  protected:
    void SetUp() override {
        ProgTest::SetUp();
        system_state.keep_vwin = 0;  // "Stat Wind" "Auto"
    }
};

// |got - expected| <= tolerance (1E-9 unless given), with the texts in the failure message.
::testing::AssertionResult near(const BcdNumber& got, const char* expected,
                                const char* within = "1E-9") {
    CalcValue e{};
    value_from_text(expected, e);
    BcdNumber diff{};
    number_binop(value_real_part(e), diff, NUMOP_SUB, got);
    BcdNumber magnitude{};
    number_unop(magnitude, NUMOP_ABS, diff);
    CalcValue tolerance{};
    value_from_text(within, tolerance);
    if (!number_is_error(got) &&
        number_compare_tri(magnitude, value_real_part(tolerance)) != ORDER_GREATER) {
        return ::testing::AssertionSuccess();
    }
    CalcValue g{};
    std::memcpy(g.bytes, got.bytes, sizeof got.bytes);
    char text[VALUE_TEXT_SIZE] = {};
    value_to_text(g, text);
    return ::testing::AssertionFailure() << text << " is not " << expected;
}

// Element i of temporary statistics list n ("STAT" + n).
BcdNumber stat_element(int n, uint32_t i) {
    BcdNumber out{};
    EXPECT_EQ(stat_list_element_read(i, out, STAT_LIST_TEMP_BASE + n), 0) << "STAT" << n;
    return out;
}

VWindow window() {
    VWindow w{};
    EXPECT_EQ(graph_vwin_read(w), 0);
    return w;
}

// A display-mode request left by an earlier screen is carried out before the statistical
// graphs are drawn: the full-colour flag takes the request's bit and the request is cleared.
TEST_F(ProgDrawStat, APendingDisplayModeRequestIsCarriedOutFirst) {
    struct Case {
        uint16_t request;
        uint8_t full_colour_before;
        uint8_t full_colour_after;
    };
    for (const Case& c : {
             Case{STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR, 0, 1},
             Case{STATUS_DISPLAY_MODE_PENDING, 1, 0},
             Case{STATUS_DISPLAY_MODE_FULL_COLOUR, 0, 0},  // not pending: nothing changes
         }) {
        status_full_colour_mode = c.full_colour_before;
        status_display_mode = c.request;
        const ProgRunResult r = run_program(
            "{0,2,4,6}->List 1\n{0,1,2,3}->List 2\nS-Gph1 DrawOn,Scatter,List1,List2,1,Dot\n"
            "DrawStat");
        ASSERT_EQ(r.error, 0);
        EXPECT_EQ(status_full_colour_mode, c.full_colour_after) << c.request;
        EXPECT_EQ(status_display_mode & STATUS_DISPLAY_MODE_PENDING, 0) << c.request;
    }
    status_full_colour_mode = 0;
    status_display_mode = 0;
}

TEST_F(ProgDrawStat, TheWindowFitsTheDataOfAScatterGraph) {
    // x 0..6, y 0..3: a sixth of the x range and a third of the y range on each side.
    const ProgRunResult r = run_program(
        "{0,2,4,6}->List 1\n{0,1,2,3}->List 2\nS-Gph1 DrawOn,Scatter,List1,List2,1,Dot\n"
        "DrawStat");
    ASSERT_EQ(r.error, 0);
    const VWindow w = window();
    EXPECT_TRUE(near(w.value[VWIN_XMIN], "-1"));
    EXPECT_TRUE(near(w.value[VWIN_XMAX], "7"));
    EXPECT_TRUE(near(w.value[VWIN_YMIN], "-1"));
    EXPECT_TRUE(near(w.value[VWIN_YMAX], "4"));
    EXPECT_TRUE(near(w.value[VWIN_XDOT], "0.0211640211640"));  // 8 / 378
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_DRAWSTAT);
    // The plotted copies of slot 1.
    EXPECT_EQ(stat_list_size(STAT_LIST_TEMP_BASE + 15), 4);
    EXPECT_TRUE(near(stat_element(16, 4), "3"));
}

// A list store after DrawStat takes the plotted copies away, every store of a loop as well as
// the first, so that no reader of them (trace, the Y= overlay) meets the data of a list that has
// changed since; the next DrawStat plots the new data.
TEST_F(ProgDrawStat, AListStoreDiscardsThePlottedCopies) {
    const std::string graph =
        "{0,2,4,6}->List 1\n{0,1,2,3}->List 2\nS-Gph1 DrawOn,Scatter,List1,List2,1,Dot\n";
    for (const char* tail : {"9->List 2[4]", "9->List 2[5]", "{1,2,3,4}->List 2",
                             "For 1->I To 3\nDrawStat\n10I->List 2[4]\nNext"}) {
        ASSERT_EQ(run_program(graph + "DrawStat").error, 0);
        ASSERT_EQ(stat_list_size(STAT_LIST_TEMP_BASE + 16), 4);
        ASSERT_EQ(run_program(graph + "DrawStat\n" + tail).error, 0) << tail;
        EXPECT_EQ(stat_list_size(STAT_LIST_TEMP_BASE + 15), 0) << tail;
        EXPECT_EQ(stat_list_size(STAT_LIST_TEMP_BASE + 16), 0) << tail;
    }
    ASSERT_EQ(run_program(graph + "For 1->I To 3\nDrawStat\n10I->List 2[4]\nNext\nDrawStat").error,
              0);
    EXPECT_TRUE(near(stat_element(16, 4), "30"));
}

TEST_F(ProgDrawStat, AManualWindowStaysAsTheProgramSetIt) {
    system_state.keep_vwin = 1;
    const ProgRunResult r = run_program(
        "ViewWindow -10,10,1,-5,5,1\n{0,2,4,6}->List 1\n{0,1,2,3}->List 2\n"
        "S-Gph1 DrawOn,xyLine,List1,List2,1,Dot\nDrawStat");
    ASSERT_EQ(r.error, 0);
    const VWindow w = window();
    EXPECT_TRUE(near(w.value[VWIN_XMIN], "-10"));
    EXPECT_TRUE(near(w.value[VWIN_YMAX], "5"));
}

// Points of frequency 0 are not plotted; three graphs widen the window to all their data.
TEST_F(ProgDrawStat, FrequenciesAndSeveralGraphs) {
    const ProgRunResult r = run_program(
        "{1,2,3}->List 1\n{4,5,6}->List 2\n{1,0,2}->List 3\n{-5,10}->List 4\n{0,-8}->List 5\n"
        "S-Gph1 DrawOn,Scatter,List1,List2,List3,Dot\n"
        "S-Gph2 DrawOn,Scatter,List4,List5,1,Cross\nDrawStat");
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(stat_list_size(STAT_LIST_TEMP_BASE + 15), 2);
    EXPECT_TRUE(near(stat_element(15, 2), "3"));
    EXPECT_TRUE(near(stat_element(16, 2), "6"));
    // x -5..10 and y -8..6.
    const VWindow w = window();
    EXPECT_TRUE(near(w.value[VWIN_XMIN], "-7.5"));
    EXPECT_TRUE(near(w.value[VWIN_XMAX], "12.5"));
    EXPECT_TRUE(near(w.value[VWIN_YMIN], "-12.66666666667"));
    EXPECT_TRUE(near(w.value[VWIN_YMAX], "10.66666666667"));
}

// The regression graphs keep their coefficients in STAT(10s); NPPlot its sorted data and the
// normal scores of (2i - 1) / 2n, which the statistics library's approximation gives to about
// eight digits.
TEST_F(ProgDrawStat, SlotDataOfCurvesAndNormalProbabilityPlots) {
    ProgRunResult r = run_program(
        "{1,2,3,4,5}->List 1\n{3,5,7,9,11}->List 2\n"
        "S-Gph2 DrawOn,Linear,List1,List2,1\nS-Gph1 DrawOff\nDrawStat");
    ASSERT_EQ(r.error, 0);
    EXPECT_TRUE(near(stat_element(20, 1), "2"));
    EXPECT_TRUE(near(stat_element(20, 2), "1"));
    EXPECT_TRUE(near(stat_element(20, 3), "1"));  // r

    reset_calculator_state();
    system_state.keep_vwin = 0;
    r = run_program(
        "{7,1,5,3}->List 1\nS-Gph3 DrawOn,NPPlot,List1,Square\nS-Gph1 DrawOff\nDrawStat");
    ASSERT_EQ(r.error, 0);
    const char* sorted[] = {"1", "3", "5", "7"};
    const char* quantiles[] = {"-1.1503493803760", "-0.31863936396437", "0.31863936396437",
                               "1.1503493803760"};
    for (uint32_t i = 1; i <= 4; ++i) {
        EXPECT_TRUE(near(stat_element(30, i), sorted[i - 1])) << i;
        EXPECT_TRUE(near(stat_element(31, i), quantiles[i - 1], "1E-7")) << i;
    }
}

// MedBox keeps minX, Q1, Med, Q3, maxX (the quartiles those of 1-Variable) and pads only the x
// range: the y range stays as the program set it. N-Dist keeps the mean and the population
// deviation; its window reaches from 0 to the peak of the density, 1 / (σ √(2π)), padded by a
// third.
TEST_F(ProgDrawStat, BoxPlotAndNormalCurveData) {
    ProgRunResult r = run_program(
        "ViewWindow -10,10,1,-7,8,1\n{1,2,3,4,5,6,7,8}->List 1\n"
        "S-Gph1 DrawOn,MedBox,List1,1\n1-Variable List1,1\nDrawStat");
    ASSERT_EQ(r.error, 0);
    EXPECT_TRUE(near(stat_element(10, 1), "1"));
    EXPECT_TRUE(near(stat_element(10, 5), "8"));
    // The quartiles and the median by the rule of the one-variable calculation.
    for (uint16_t code : {uint16_t{24}, uint16_t{25}, uint16_t{26}}) {
        CalcValue v{};
        ASSERT_GE(item_stat_result_get(code, v), 0);
        const BcdNumber got = stat_element(10, code - 22u);
        EXPECT_EQ(std::memcmp(got.bytes, value_real_part(v).bytes, sizeof got.bytes), 0) << code;
    }
    VWindow w = window();
    EXPECT_TRUE(near(w.value[VWIN_XMIN], "-0.16666666666667"));
    EXPECT_TRUE(near(w.value[VWIN_XMAX], "9.1666666666667"));
    EXPECT_TRUE(near(w.value[VWIN_YMIN], "-7"));
    EXPECT_TRUE(near(w.value[VWIN_YMAX], "8"));

    reset_calculator_state();
    system_state.keep_vwin = 0;
    r = run_program("{1,2,3,4,5}->List 1\nS-Gph1 DrawOn,N-Dist,List1,1\nDrawStat");
    ASSERT_EQ(r.error, 0);
    EXPECT_TRUE(near(stat_element(10, 1), "3"));
    EXPECT_TRUE(near(stat_element(10, 2), "1.4142135623731"));
    w = window();
    EXPECT_TRUE(near(w.value[VWIN_XMIN], "0.33333333333333"));
    EXPECT_TRUE(near(w.value[VWIN_XMAX], "5.6666666666667"));
    EXPECT_TRUE(near(w.value[VWIN_YMIN], "-0.094031597258"));
    EXPECT_TRUE(near(w.value[VWIN_YMAX], "0.376126389031"));
}

// ModBox: the outliers lie beyond the fences 1.5 IQR outside Q1 and Q3 (here Q1 and Q3 lie in
// 0..3 by any quartile rule): -99, three times, is listed once below; minX -100 and maxX 150 stay
// the summary's ends.
TEST_F(ProgDrawStat, ModifiedBoxPlotOutliers) {
    const ProgRunResult r = run_program(
        "{-100,-99,-99,-99,0,0,0,0,1,1,1,1,2,2,2,2,3,3,3,3,150}->List 1\n"
        "S-Gph1 DrawOn,MedBox,List1,1,1\nDrawStat");
    ASSERT_EQ(r.error, 0);
    ASSERT_EQ(stat_list_size(STAT_LIST_TEMP_BASE + 10), 7);
    EXPECT_TRUE(near(stat_element(10, 1), "-100"));
    EXPECT_TRUE(near(stat_element(10, 2), "0"));  // the lower whisker end
    EXPECT_TRUE(near(stat_element(10, 6), "3"));  // the upper whisker end
    EXPECT_TRUE(near(stat_element(10, 7), "150"));
    ASSERT_EQ(stat_list_size(STAT_LIST_TEMP_BASE + 11), 1);
    EXPECT_TRUE(near(stat_element(11, 1), "-99"));
    EXPECT_EQ(stat_list_size(STAT_LIST_TEMP_BASE + 12), 0);
}

// A Bar chart of 3, 5, 2 standing ("Length"): the category axis of the window becomes
// -0.1..12.5 (30 pixels a unit) and the value axis reaches from 0 less a tenth of the range to
// the largest value, padded by a third; lying ("Horiz") the axes change places.
TEST_F(ProgDrawStat, BarChartWindow) {
    ProgRunResult r =
        run_program("{3,5,2}->List 1\nS-Gph1 DrawOn,Bar,List1,None,None,StickLength\nDrawStat");
    ASSERT_EQ(r.error, 0);
    VWindow w = window();
    EXPECT_TRUE(near(w.value[VWIN_XMIN], "-0.1"));
    EXPECT_TRUE(near(w.value[VWIN_XMAX], "12.5"));
    EXPECT_TRUE(near(w.value[VWIN_YMIN], "-2.3333333333333"));
    EXPECT_TRUE(near(w.value[VWIN_YMAX], "6.8333333333333"));

    reset_calculator_state();
    system_state.keep_vwin = 0;
    r = run_program("{-3,-5,-2}->List 1\nS-Gph1 DrawOn,Bar,List1,None,None,StickHoriz\nDrawStat");
    ASSERT_EQ(r.error, 0);
    w = window();
    EXPECT_TRUE(near(w.value[VWIN_YMIN], "-0.8"));
    EXPECT_TRUE(near(w.value[VWIN_YMAX], "5.4"));
    // x from -5 - 0.6 to 0, padded by a sixth.
    EXPECT_TRUE(near(w.value[VWIN_XMIN], "-6.5333333333333"));
    EXPECT_TRUE(near(w.value[VWIN_XMAX], "0.93333333333333"));
}

// A Pie chart's percentages go to STAT10 and to its "% Sto Mem" list: 1, 1, 2 give 25, 25, 50.
TEST_F(ProgDrawStat, PieChartPercentages) {
    const ProgRunResult r =
        run_program("{1,1,2}->List 1\nS-Gph1 DrawOn,Pie,List1,Display%,List 4\nDrawStat");
    ASSERT_EQ(r.error, 0);
    const char* percent[] = {"25", "25", "50"};
    for (uint32_t i = 1; i <= 3; ++i) {
        EXPECT_TRUE(near(stat_element(10, i), percent[i - 1])) << i;
        BcdNumber stored{};
        ASSERT_EQ(stat_list_element_read(i, stored, 4), 0);
        EXPECT_TRUE(near(stored, percent[i - 1])) << i;
    }
}

// The histogram interval at the head of "G_CND" (start, width).
void store_interval(const char* start, const char* width) {
    CalcValue a{};
    CalcValue b{};
    value_from_text(start, a);
    value_from_text(width, b);
    ASSERT_EQ(item_statgraph_cond_repair(value_real_part(a), value_real_part(b), 0), 0);
}

// Histogram classes from the stored interval: start 0, width 10 and the data 5, 15, 25 give the
// classes 0, 10, 20, 30 with 1, 1, 1, 0; the window spans 0..40 and 0..1, padded. Without a
// stored width the interval comes from the data ("Auto") or from the window ("Manual").
TEST_F(ProgDrawStat, HistogramClasses) {
    store_interval("0", "10");
    ProgRunResult r = run_program("{5,15,25}->List 1\nS-Gph1 DrawOn,Hist,List1,1\nDrawStat");
    ASSERT_EQ(r.error, 0);
    const char* starts[] = {"0", "10", "20", "30"};
    const char* counts[] = {"1", "1", "1", "0"};
    ASSERT_EQ(stat_list_size(STAT_LIST_TEMP_BASE + 10), 4);
    for (uint32_t k = 1; k <= 4; ++k) {
        EXPECT_TRUE(near(stat_element(10, k), starts[k - 1])) << k;
        EXPECT_TRUE(near(stat_element(11, k), counts[k - 1])) << k;
    }
    VWindow w = window();
    EXPECT_TRUE(near(w.value[VWIN_XMIN], "-6.6666666666667"));
    EXPECT_TRUE(near(w.value[VWIN_XMAX], "46.666666666667"));
    EXPECT_TRUE(near(w.value[VWIN_YMIN], "-0.33333333333333"));
    EXPECT_TRUE(near(w.value[VWIN_YMAX], "1.3333333333333"));

    // Width 0, "Auto": start Intg(min x), width (max x - start) / 9.
    reset_calculator_state();
    system_state.keep_vwin = 0;
    store_interval("5", "0");
    r = run_program("{0.5,3,9.5}->List 1\nS-Gph1 DrawOn,Broken,List1,1\nDrawStat");
    ASSERT_EQ(r.error, 0);
    BcdNumber start{};
    BcdNumber width{};
    ASSERT_EQ(item_statgraph_cond_head_read(start, width), 0);
    EXPECT_TRUE(near(start, "0"));
    EXPECT_TRUE(near(width, "1.056"));  // 9.5 / 9 to four digits

    // Width 0, "Manual": the window's Xmin and width 1.
    reset_calculator_state();
    system_state.keep_vwin = 1;
    store_interval("5", "0");
    r = run_program(
        "ViewWindow -3,3,1,-1,5,1\n{0,1,2}->List 1\nS-Gph1 DrawOn,Hist,List1,1\nDrawStat");
    ASSERT_EQ(r.error, 0);
    const char* manual_counts[] = {"0", "0", "0", "1", "1", "1"};
    ASSERT_EQ(stat_list_size(STAT_LIST_TEMP_BASE + 11), 6);
    for (uint32_t k = 1; k <= 6; ++k) {
        EXPECT_TRUE(near(stat_element(11, k), manual_counts[k - 1])) << k;
    }
    EXPECT_TRUE(near(stat_element(10, 1), "-3"));
}

TEST_F(ProgDrawStat, DataErrorsStopTheProgram) {
    const std::string lists = "{1,2,3,4}->List 1\n{2,4,6,8}->List 2\n{1,2,3}->List 3\n";
    const struct {
        std::string program;
        uint8_t error;
    } cases[] = {
        {"S-Gph1 DrawOff\nDrawStat", CALC_ERR_NO_ITEM_SELECTED},
        // Graphs of one screen: one class of data, at most one chart.
        {"S-Gph1 DrawOn,Scatter,List1,List2,1,Dot\nS-Gph2 DrawOn,MedBox,List1,1\nDrawStat",
         CALC_ERR_CONDITION},
        {"S-Gph1 DrawOn,Pie,List1\nS-Gph2 DrawOn,Bar,List2,None,None,StickLength\nDrawStat",
         CALC_ERR_CONDITION},
        {"S-Gph1 DrawOn,Pie,List1,Display%,List 1\nDrawStat", 87},  // " Data is in use"
        {"S-Gph1 DrawOn,Scatter,List5,List2,1,Dot\nDrawStat", CALC_ERR_NO_DATA},
        {"S-Gph1 DrawOn,Scatter,List5,List2,1,Dot\nDrawStat:1->A", CALC_ERR_NO_DATA},
        {"S-Gph1 DrawOn,Linear,List1,List3,1\nDrawStat", CALC_ERR_DIMENSION},
        {"S-Gph1 DrawOn,Linear,List1,List2,List3\nDrawStat", CALC_ERR_DIMENSION},
        {"S-Gph1 DrawOn,Quart,List1,List2,1\nDrawStat", CALC_ERR_NOT_ENOUGH_ELEMENTS},
        {"{5}->List 4\n{1}->List 5\nS-Gph1 DrawOn,Linear,List4,List5,1\nDrawStat",
         CALC_ERR_NOT_ENOUGH_ELEMENTS},
        {"{1,1,1}->List 4\nS-Gph1 DrawOn,Scatter,List4,List3,1,Dot\nDrawStat", CALC_ERR_RANGE},
        {"{1,2,3}->List 4\n{1,Imaginary,3}->List 5\nS-Gph1 "
         "DrawOn,Scatter,List4,List5,1,Dot\nDrawStat",
         CALC_ERR_COMPLEX_IN_LIST},
        {"{1,-1,3}->List 4\nS-Gph1 DrawOn,Pie,List4\nDrawStat", CALC_ERR_DOMAIN},
        {"{0,0}->List 4\nS-Gph1 DrawOn,Pie,List4\nDrawStat", CALC_ERR_INVALID_SETTING},
        {"Seq(1,K,1,21,1)->List 4\nS-Gph1 DrawOn,Pie,List4\nDrawStat", CALC_ERR_ELEMENT_COUNT},
        {"S-Gph1 DrawOn,Bar,List1,None,List2\nDrawStat", CALC_ERR_CONDITION},
        {"S-Gph1 DrawOn,Bar,List1,List3\nDrawStat", CALC_ERR_DIMENSION},
        // 127 classes or more.
        {"{0,1000}->List 4\nS-Gph1 DrawOn,Hist,List4,1\nDrawStat", CALC_ERR_INVALID_SETTING},
        {"S-Gph1 DrawOn,MedBox,List1,List3\nDrawStat", CALC_ERR_DIMENSION},
        {"{1,-1,1}->List 4\nS-Gph1 DrawOn,N-Dist,List3,List4\nDrawStat", CALC_ERR_DOMAIN},
        {"S-Gph1 DrawOn,Scatter,List1,List2,1,Dot\nDrawStat 1", CALC_ERR_SYNTAX},
        // Scatter plots the points the two lists have in common.
        {"S-Gph1 DrawOn,Scatter,List1,List3,1,Dot\nDrawStat", 0},
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        system_state.keep_vwin = 0;
        store_interval("0", "1");
        const ProgRunResult r = run_program(lists + c.program);
        EXPECT_EQ(r.error, c.error) << c.program;
        if (c.error != 0) {
            // A failed drawing leaves no slot data behind.
            EXPECT_EQ(stat_list_size(STAT_LIST_TEMP_BASE + 15), 0) << c.program;
        }
    }
}

}  // namespace
