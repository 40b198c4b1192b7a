// The graph function and recursion formula settings of programs: line styles, colours and
// selections, each on a function, a formula with a text, a formula without one and nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "apps/program/prog_setting.h"
#include "apps/program/tests/prog_test_support.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/graph_items.h"
#include "storage/mcs_items.h"

namespace {

class ProgGraphSettings : public ProgTest {
  protected:
    void SetUp() override {
        ProgTest::SetUp();
        const uint8_t x[] = {'X', 0};
        ASSERT_EQ(gfunc_expr_write(x, 1), 0);
        ASSERT_EQ(gfunc_type_write(1, GFUNC_TYPE_Y), 0);
        const uint8_t n_plus_1[] = {'2', 0};
        ASSERT_EQ(recur_formula_write(1, n_plus_1), 0);  // an: a text
        (void)recur_formula_delete(2);                   // bn: none
    }
    static uint8_t grecur(int n) {
        return graph_colour_record_read(n, MCS_KIND_GRAPH_FUNC, "GRECUR");
    }
    static bool formula_exists(int n) {
        uint32_t size = 0;
        const char* names[] = {"", "AN", "BN", "CN"};
        return mcs_find_by_kind(MCS_KIND_GRAPH_FUNC, names[n], size) == MCS_OK;
    }
};

// The five styles on function 1 and on formula an; a formula without a text and an undefined
// function take none (nothing is made); the graph mode becomes plain after a function only, the
// formula's style write having discarded the graph's records.
TEST_F(ProgGraphSettings, LineStylesOnFunctionsAndFormulas) {
    struct Case {
        const char* program;
        int function_style;  // style of function 1 afterwards
        int formula_style;   // style of formula an afterwards, -1 unchanged
        uint8_t mode_after;  // graph mode afterwards, started at 2
    };
    const uint8_t an_style = recur_formula_style_read(1);
    const Case cases[] = {
        {"NormalG 1", 2, -1, GRPMODE_PLAIN},
        {"ThickG 1", 3, -1, GRPMODE_PLAIN},
        {"BrokenThickG 1", 5, -1, GRPMODE_PLAIN},
        {"DotG 1", 8, -1, GRPMODE_PLAIN},
        {"ThinG 1", 18, -1, GRPMODE_PLAIN},
        {"ThickG an+1", 2, 3, 0},
        {"DotG an+2", 2, 8, 0},
        {"ThinG an ", 2, 18, 0},
        {"ThickG bn ", 2, -1, 2},
        {"ThickG 5", 2, -1, GRPMODE_PLAIN},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(gfunc_style_write(1, 2, 0), 0);
        ASSERT_EQ(recur_formula_style_write(1, an_style, 0), 0);
        ASSERT_EQ(graph_grpmode_write(2), 0);
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, 0) << c.program;
        EXPECT_EQ(gfunc_style_read(1), c.function_style) << c.program;
        EXPECT_EQ(recur_formula_style_read(1), c.formula_style < 0 ? an_style : c.formula_style)
            << c.program;
        EXPECT_EQ(graph_grpmode_read(), c.mode_after) << c.program;
        EXPECT_FALSE(formula_exists(2)) << c.program;
        EXPECT_EQ(gfunc_type_read(5), 0) << c.program;
    }
}

TEST_F(ProgGraphSettings, LineStyleAndColourRefusals) {
    expect_errors({
        {"ThickG ", CALC_ERR_SYNTAX},
        {"ThickG Subscriptn", CALC_ERR_INVALID_TYPE},
        {"ThickG an 1", CALC_ERR_SYNTAX},
        {"ThickG 1,2", CALC_ERR_SYNTAX},
        {"ThickG 21", CALC_ERR_DOMAIN},
        {"SetG-Color 3,1", CALC_ERR_SYNTAX},
        {"SetG-Color Red 1", CALC_ERR_SYNTAX},
        {"SetG-Color Red ,", CALC_ERR_SYNTAX},
        {"SetG-Color Red ,1,2", CALC_ERR_SYNTAX},
        {"SetG-Color Red ,Subscriptn", CALC_ERR_INVALID_TYPE},
        {"SetG-Color Red ,an Red ", CALC_ERR_SYNTAX},
        {"Plot/Line-Color 4", CALC_ERR_SYNTAX},
        {"Plot/Line-Color Red ,1", CALC_ERR_SYNTAX},
    });
}

// SetG-Color: a defined function's entry of the function colours, a formula with a text its
// entry of the formula colours (each record made from its defaults when missing); a formula
// without a text and an undefined function change nothing.
TEST_F(ProgGraphSettings, SetGColourWritesTheColourRecords) {
    struct Case {
        const char* program;
        int function;  // the function whose colour is checked
        uint8_t function_colour;
        uint8_t an_colour;
    };
    const Case cases[] = {
        {"SetG-Color Red ,1", 1, 4, graph_grecur_defaults[0]},
        {"SetG-Color Yellow ,1", 1, 6, graph_grecur_defaults[0]},
        {"SetG-Color Black ,3-2", 1, 0, graph_grecur_defaults[0]},
        {"SetG-Color Magenta ,an+1", 1, graph_gcolor_defaults[0], 5},
        {"SetG-Color Cyan ,bn ", 1, graph_gcolor_defaults[0], graph_grecur_defaults[0]},
        {"SetG-Color Green ,7", 7, graph_gcolor_defaults[6], graph_grecur_defaults[0]},
    };
    for (const Case& c : cases) {
        (void)mcs_delete_by_kind(MCS_KIND_GRAPH_FUNC, "GCOLOR");
        (void)mcs_delete_by_kind(MCS_KIND_GRAPH_FUNC, "GRECUR");
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, 0) << c.program;
        EXPECT_EQ(graph_func_colour(c.function), c.function_colour) << c.program;
        EXPECT_EQ(graph_func_colour(2), graph_gcolor_defaults[1]) << c.program;
        EXPECT_EQ(grecur(1), c.an_colour) << c.program;
        EXPECT_EQ(grecur(2), graph_grecur_defaults[1]) << c.program;
        EXPECT_FALSE(formula_exists(2)) << c.program;
    }
}

// R SelOn and R SelOff: one formula by its target, or all three; a formula item without a text
// takes the bit as well.
TEST_F(ProgGraphSettings, RecursionSelections) {
    ASSERT_EQ(recur_formula_style_write(3, 2, 0), 0);  // cn: an item without a text
    ASSERT_EQ(recur_formula_length(3), 0u);
    struct Case {
        const char* program;
        uint8_t error;
        int an, cn;  // selected afterwards
    };
    const Case cases[] = {
        {"R SelOff ", 0, 0, 0},
        {"R SelOn cn+2", 0, 0, 1},
        {"R SelOn an+1", 0, 1, 1},
        {"R SelOff cn ", 0, 1, 0},
        {"R SelOn ", 0, 1, 1},
        {"R SelOff 1", CALC_ERR_SYNTAX, 1, 1},
        {"R SelOff an 1", CALC_ERR_SYNTAX, 1, 1},
        {"anType", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, c.error) << c.program;
        EXPECT_EQ(recur_formula_selected(1), c.an) << c.program;
        EXPECT_EQ(recur_formula_selected(3), c.cn) << c.program;
        EXPECT_FALSE(formula_exists(2)) << c.program;
    }
}

// G SelOff alone clears the graph bit of every function; with a number, of that one only.
TEST_F(ProgGraphSettings, GraphSelectionsOfAllOrOne) {
    const uint8_t x[] = {'X', 0};
    for (int n : {2, 20}) {
        ASSERT_EQ(gfunc_expr_write(x, n), 0);
        ASSERT_EQ(gfunc_type_write(n, GFUNC_TYPE_Y), 0);
    }
    struct Case {
        const char* program;
        int f1, f2, f20;
    };
    const Case cases[] = {
        {"G SelOn ", 1, 1, 1},
        {"G SelOff 20", 1, 1, 0},
        {"G SelOff ", 0, 0, 0},
        {"G SelOn 2", 0, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_program(c.program).error, 0) << c.program;
        EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_GRAPH), c.f1) << c.program;
        EXPECT_EQ(gfunc_flag_test(2, GFUNC_SELECT_GRAPH), c.f2) << c.program;
        EXPECT_EQ(gfunc_flag_test(20, GFUNC_SELECT_GRAPH), c.f20) << c.program;
    }
}

}  // namespace
