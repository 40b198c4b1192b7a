// The graph-window commands of programs: ViewWindow, Factor, the V-Window memories and the graph
// memories, checked against the V-Window record the graph engine keeps.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/program/tests/prog_test_support.h"
#include "eval/value_text.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"

namespace {

using ProgGraphWindow = ProgTest;

::testing::AssertionResult window_is(std::initializer_list<std::pair<int, const char*>> fields) {
    // Only the fields named by the caller are compared, so a test lists just those it cares about.
    // The first mismatch ends the check and is the one reported.
    VWindow w{};
    if (graph_vwin_read(w) != 0) return ::testing::AssertionFailure() << "no VWIN";
    for (const auto& [field, text] : fields) {
        CalcValue e{};
        value_from_text(text, e);
        if (number_compare_tri(w.value[field], value_real_part(e)) != ORDER_EQUAL) {
            CalcValue v{};
            char shown[VALUE_TEXT_SIZE] = {};
            // The field is copied to the start of a zeroed value because value_to_text takes a
            // whole value, not a bare number; this lets the message show what the window really
            // holds.
            std::memcpy(v.bytes, &w.value[field], sizeof w.value[field]);
            value_to_text(v, shown);
            return ::testing::AssertionFailure()
                   << "field " << field << " is " << shown << ", not " << text;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ProgGraphWindow, ViewWindowFillsInArgumentOrder) {
    // The nine values go in threes: minimum, maximum and scale for x, the same for y, then
    // minimum, maximum and pitch for T.
    ASSERT_EQ(run_program("ViewWindow -10,10,1,-5,5,2,0,6,0.5").ok, 1);
    EXPECT_TRUE(window_is({{VWIN_XMIN, "-10"},
                           {VWIN_XMAX, "10"},
                           {VWIN_XSCL, "1"},
                           {VWIN_YMIN, "-5"},
                           {VWIN_YMAX, "5"},
                           {VWIN_YSCL, "2"},
                           {VWIN_TMIN, "0"},
                           {VWIN_TMAX, "6"},
                           {VWIN_TPITCH, "0.5"}}));
    // Fewer values keep the rest and recompute the dots; empty arguments skip one value each.
    ASSERT_EQ(run_program("ViewWindow -18.9,18.9,-3").ok, 1);
    // The dot is recomputed as (18.9 - -18.9) / 378 = 0.1. The scale given as -3 is kept as 3, and
    // the y and T values stay from the first command.
    EXPECT_TRUE(window_is({{VWIN_XMIN, "-18.9"},
                           {VWIN_XDOT, "0.1"},
                           {VWIN_XSCL, "3"},
                           {VWIN_YMIN, "-5"},
                           {VWIN_TPITCH, "0.5"}}));
    // Three leading commas skip Xmin, Xmax and Xscl, so -2 lands in Ymin; below, eight commas
    // reach the ninth value, the T pitch.
    ASSERT_EQ(run_program("ViewWindow ,,,-2,2").ok, 1);
    EXPECT_TRUE(window_is({{VWIN_XMIN, "-18.9"}, {VWIN_YMIN, "-2"}, {VWIN_YMAX, "2"}}));
    ASSERT_EQ(run_program("ViewWindow ,,,,,,,,0.25").ok, 1);
    EXPECT_TRUE(window_is({{VWIN_TPITCH, "0.25"}, {VWIN_YMIN, "-2"}}));
}

TEST_F(ProgGraphWindow, FactorZoomsAboutTheCentre) {
    ASSERT_EQ(run_program("ViewWindow -10,10,1,-10,10,1\nFactor 2").ok, 1);
    // Each half-width of 10 is divided by 2 about the centre 0, and the scale is left alone. A
    // single factor serves both axes.
    EXPECT_TRUE(window_is({{VWIN_XMIN, "-5"},
                           {VWIN_XMAX, "5"},
                           {VWIN_YMIN, "-5"},
                           {VWIN_YMAX, "5"},
                           {VWIN_XSCL, "1"}}));
    // Works on the -5..5 window left by the first Factor: x becomes 5 / 0.5 = 10 and y becomes 5 /
    // 5 = 1.
    ASSERT_EQ(run_program("Factor 0.5,5").ok, 1);
    EXPECT_TRUE(
        window_is({{VWIN_XMIN, "-10"}, {VWIN_XMAX, "10"}, {VWIN_YMIN, "-1"}, {VWIN_YMAX, "1"}}));
}

TEST_F(ProgGraphWindow, WindowErrorsLeaveTheWindow) {
    // Nine commas make ten arguments, one more than the command has values for.
    expect_errors({
        {"ViewWindow ", CALC_ERR_SYNTAX},
        {"ViewWindow ,,,,,,,,,", CALC_ERR_SYNTAX},
        {"ViewWindow 1,1", CALC_ERR_RANGE},
        {"ViewWindow {1,2}", CALC_ERR_INVALID_TYPE},
        {"Factor 2,0", CALC_ERR_DOMAIN},
        {"Factor 0", CALC_ERR_DOMAIN},
        {"RclV-Win 7", CALC_ERR_DOMAIN},
        {"StoV-Win 0", CALC_ERR_DOMAIN},
        {"StoGMEM 21", CALC_ERR_DOMAIN},
    });
    // The rows above ran programs of their own, so the state is reset and a known window set
    // before checking that a failed command keeps it.
    reset_calculator_state();
    ASSERT_EQ(run_program("ViewWindow -10,10,1,-10,10,1").ok, 1);
    // Dividing the half-width 10 by 1Exp-99 would give 1E100, so the command fails with a range
    // error and the old limits must remain.
    EXPECT_EQ(run_program("Factor 1Exp-99").error, CALC_ERR_RANGE);
    EXPECT_TRUE(window_is({{VWIN_XMIN, "-10"}, {VWIN_XMAX, "10"}}));
}

TEST_F(ProgGraphWindow, WindowAndGraphMemories) {
    // The window is changed to -7..7 between storing and recalling, so only a working recall can
    // bring back -1..1.
    ASSERT_EQ(run_program("ViewWindow -1,1,1,-2,2,1\nStoV-Win 3\nViewWindow -7,7\nRclV-Win 3").ok,
              1);
    EXPECT_TRUE(window_is({{VWIN_XMIN, "-1"}, {VWIN_XMAX, "1"}}));
    ASSERT_EQ(run_program("\"X\"->GraphY 1\nStoGMEM 2\n\"\"->GraphY 1").ok, 1);
    // The function must really be gone here, or its presence after RclGMEM would say nothing about
    // the recall.
    ASSERT_EQ(gfunc_item_size(1), 0u);
    ASSERT_EQ(run_program("RclGMEM 2").ok, 1);
    EXPECT_NE(gfunc_item_size(1), 0u);
}

TEST_F(ProgGraphWindow, WindowChangeMakesTheGraphsForgotten) {
    // A non-plain mode is set first, so the 0 read afterwards is the work of ViewWindow; two
    // arguments are enough to cause it.
    ASSERT_EQ(graph_grpmode_write(GRPMODE_GRAPH_APP), 0);
    ASSERT_EQ(run_program("ViewWindow -3,3").ok, 1);
    EXPECT_EQ(graph_grpmode_read(), 0);
}

}  // namespace
