// What programs read and write of the graph engine's items: strings stored into graph functions
// and recursion formulas, Exp>Str( reading them back, and the V-Window, zoom-factor and
// function-table values as targets of the store arrow.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/program/tests/prog_test_support.h"
#include "base/system_state.h"
#include "engines/graph/table/gtable_compute.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/strings.h"

namespace {

using ProgGraphStore = ProgTest;

// An absent item and an empty one both come back as "", because a null pointer is turned into an
// empty string. The text is built from the returned length, so it does not depend on a closing
// zero byte.
std::string str_item(int n) {
    uint32_t length = 0;
    const uint8_t* text = item_str_text(n, length);
    return text == nullptr ? "" : std::string(reinterpret_cast<const char*>(text), length);
}

// The zeroed buffer is read as a C string, so the result ends at the first zero byte. A failed
// copy gives "unreadable", which equals none of the expected texts, so the comparison in the test
// fails instead of passing on an empty buffer.
std::string function_text(int n) {
    uint8_t text[GFUNC_TEXT_MAX] = {};
    if (gfunc_expr_copy(n, text) != 0) return "unreadable";
    return reinterpret_cast<const char*>(text);
}

// Gives byte 2 of the four-byte function header, the one whose bits the tests mask. The header
// starts zeroed, so the byte has a defined value even if the read writes nothing.
uint8_t function_flags(int n) {
    uint8_t header[4] = {};
    gfunc_header_read(n, header);
    return header[2];
}

::testing::AssertionResult number_is(const BcdNumber& number, const char* expected) {
    // The expected text is converted to a number and compared as one, so "0.1" and a computed 0.1
    // agree whatever digits their texts would show.
    CalcValue e{};
    value_from_text(expected, e);
    if (number_compare_tri(number, value_real_part(e)) == ORDER_EQUAL) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "not " << expected;
}

TEST_F(ProgGraphStore, StringsIntoGraphFunctionsAndBack) {
    // One program does all the stores and reads, so each Exp>Str( sees what the lines above it
    // stored. The four functions use three different kinds of target: Y, X and the two parametric
    // halves.
    const ProgRunResult r = run_program(
        "\"X+1\"->GraphY 1\n"
        "Exp>Str(GraphY 1)->Str 1\n"
        "\"2X\"->GraphX 2\n"
        "\"cos T\"->GraphXt 4\n\"sin T\"->GraphYt 4\n"
        "Exp>Str(GraphYt 4)->Str 2\n"
        "Exp>Str(GraphXt 4,Str 3)->Str 4");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(function_text(1), "X+1");
    EXPECT_EQ(gfunc_type_read(1), GFUNC_TYPE_Y);
    // Comparing with the mask itself demands that every bit of it is set, while the bits outside
    // it (0x43) may be anything. 0xBC is 0x84 plus the group 0x38: a Y function has both, the X
    // function below has 0x84 with the whole group clear, and the parametric one has all of it but
    // 0x08.
    EXPECT_EQ(function_flags(1) & 0xBC, 0xBC);
    EXPECT_EQ(gfunc_type_read(2), GFUNC_TYPE_X);
    EXPECT_EQ(function_flags(2) & 0x84, 0x84);
    EXPECT_EQ(function_flags(2) & 0x38, 0);
    // Both halves of the parametric function, each written on its own.
    EXPECT_EQ(gfunc_type_read(4), GFUNC_TYPE_PARAM);
    // One item holds both halves, the X half first, with the byte 0xF6 between them. The hex
    // escape ends at the "s", which is no hex digit. Reading GraphYt back must give only the part
    // after that byte.
    EXPECT_EQ(function_text(4), std::string("cos T\xF6sin T"));
    EXPECT_EQ(function_flags(4) & 0xB4, 0xB4);
    EXPECT_EQ(function_flags(4) & 0x08, 0);
    EXPECT_EQ(str_item(1), "X+1");
    EXPECT_EQ(str_item(2), "sin T");
    EXPECT_EQ(str_item(3), "cos T");  // the second argument keeps a copy
    EXPECT_EQ(str_item(4), "cos T");
}

// The same GraphY and GraphX targets make different types depending on func_type, so it has to be
// set before each run. Here 5 turns a GraphY store into Y<, and 10 turns a GraphX store into X>=.
TEST_F(ProgGraphStore, FunctionTypeSettingMakesInequalities) {
    system_state.func_type = 5;  // Y<
    ASSERT_EQ(run_program("\"X\"->GraphY 2").ok, 1);
    EXPECT_EQ(gfunc_type_read(2), GFUNC_TYPE_Y_LT);
    EXPECT_EQ(function_flags(2) & 0x84, 0x84);
    // A plain Y function has the 0x38 bits set; the inequality made through the same target has
    // them clear.
    EXPECT_EQ(function_flags(2) & 0x38, 0);
    system_state.func_type = 10;  // X>=
    ASSERT_EQ(run_program("\"Y\"->GraphX 3").ok, 1);
    EXPECT_EQ(gfunc_type_read(3), GFUNC_TYPE_X_GE);
}

TEST_F(ProgGraphStore, EmptyStringsDeleteFunctionsAndFormulas) {
    ASSERT_EQ(run_program("\"X\"->GraphY 3\n\"2\"->bn+1").ok, 1);
    // Both items must exist before the second program runs, or the size checks at the end would
    // pass without anything having been deleted.
    ASSERT_NE(gfunc_item_size(3), 0u);
    ASSERT_NE(recur_formula_length(2), 0u);
    ASSERT_EQ(graph_grpmode_write(GRPMODE_GRAPH_APP), 0);
    // The formula was stored through bn+1 and is deleted through bn: both terms reach formula 2.
    ASSERT_EQ(run_program("\"\"->GraphY 3\n\"\"->bn ").ok, 1);
    EXPECT_EQ(gfunc_item_size(3), 0u);
    EXPECT_EQ(recur_formula_length(2), 0u);
}

TEST_F(ProgGraphStore, GraphModeBecomesPlainAfterAChange) {
    ASSERT_EQ(graph_grpmode_write(GRPMODE_GRAPH_APP), 0);
    ASSERT_EQ(run_program("\"X\"->GraphY 1").ok, 1);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);
    // The first store has already made the mode plain, so it is set again; otherwise the check
    // after the recursion formula would prove nothing.
    ASSERT_EQ(graph_grpmode_write(GRPMODE_GRAPH_APP), 0);
    ASSERT_EQ(run_program("\"3an\"->an+1").ok, 1);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);
}

TEST_F(ProgGraphStore, RecursionTermsFollowTheRecursionType) {
    system_state.recursion_type = 0;  // an
    ASSERT_EQ(run_program("\"3n\"->an \nExp>Str(an )->Str 1").ok, 1);
    EXPECT_EQ(str_item(1), "3n");
    EXPECT_EQ(recur_formula_selected(1), 1);
    EXPECT_EQ(run_program("Exp>Str(an+1)->Str 1").error, CALC_ERR_INVALID_SETTING);
    // The formula is not stored again. The text written through an under type 0 answers to an+1
    // under type 2, so only the name that reaches it depends on the type.
    system_state.recursion_type = 2;  // an+1, started at a1
    EXPECT_EQ(run_program("Exp>Str(an+1)->Str 2").ok, 1);
    EXPECT_EQ(str_item(2), "3n");
}

TEST_F(ProgGraphStore, FunctionMemoryText) {
    ASSERT_EQ(run_program("\"A+B\"->f2\nExp>Str(f2)->Str 1").ok, 1);
    EXPECT_EQ(str_item(1), "A+B");
}

TEST_F(ProgGraphStore, ExpressionTextErrors) {
    // Rows that need function 1 store it themselves. Asking a Y function for its Graphr text is a
    // type error, not missing data; the numbers 0 and 21 are both out of range; and a second
    // argument that is a variable is a syntax error.
    expect_errors({
        {"Exp>Str(GraphY 3)->Str 1", CALC_ERR_NO_DATA},
        {"Exp>Str(f5)->Str 1", CALC_ERR_NO_DATA},
        {"\"X\"->GraphY 1\nExp>Str(Graphr 1)->Str 1", CALC_ERR_INVALID_GRAPH_TYPE},
        {"\"X\"->GraphY 1\nExp>Str(GraphY 21)->Str 1", CALC_ERR_DOMAIN},
        {"\"X\"->GraphY 1\nExp>Str(GraphY 1,A)->Str 1", CALC_ERR_SYNTAX},
        {"Exp>Str(A)->Str 1", CALC_ERR_SYNTAX},
        {"\"X\"->GraphY 0", CALC_ERR_DOMAIN},
    });
}

TEST_F(ProgGraphStore, WindowValuesAsTargets) {
    const ProgRunResult r = run_program(
        "-10->Xmin\n27.8->Xmax\n0.5->Xscl\n-3->Ymin\n"
        "4->Xfct\n2->F Start\n-4->RightXmin");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    VWindow w{};
    // The window is read after the whole program has run, so Xmin still being -10 also shows that
    // the store to RightXmin went to a separate record.
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(number_is(w.value[VWIN_XMIN], "-10"));
    EXPECT_TRUE(number_is(w.value[VWIN_XMAX], "27.8"));
    EXPECT_TRUE(number_is(w.value[VWIN_XSCL], "0.5"));
    EXPECT_TRUE(number_is(w.value[VWIN_YMIN], "-3"));
    EXPECT_TRUE(number_is(w.value[VWIN_XDOT], "0.1"));  // (27.8 - -10) / 378 follows Xmax
    BcdNumber factor{};
    graph_factor_read(0, factor);
    EXPECT_TRUE(number_is(factor, "4"));
    GtableRange range{};
    ASSERT_EQ(gtable_range_read(range), 0);
    EXPECT_TRUE(number_is(range.start, "2"));
    VWindow right{};
    ASSERT_EQ(graph_vwinr_read(right), 0);
    EXPECT_TRUE(number_is(right.value[VWIN_XMIN], "-4"));

    // Xdot sets Xmax from Xmin.
    ASSERT_EQ(run_program("0.5->Xdot").ok, 1);
    ASSERT_EQ(graph_vwin_read(w), 0);
    // Xmin stays at -10 and the window is 378 dots wide: -10 + 378 x 0.5 = 179.
    EXPECT_TRUE(number_is(w.value[VWIN_XMAX], "179"));
}

TEST_F(ProgGraphStore, ThetaFieldsAndTheRightDot) {
    // TThetamin, TThetamax and TThetaptch are the fields 7, 8 and 9 of both windows; R-Xdot
    // sets the right window's Xmax to Xmin + 186 x the dot.
    const ProgRunResult r = run_program(
        "-2->TThetamin\n7->TThetamax\n0.25->TThetaptch\n"
        "-3->RightTThetamin\n-1->RightXmin\n0.5->R-Xdot");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(number_is(w.value[VWIN_TMIN], "-2"));
    EXPECT_TRUE(number_is(w.value[VWIN_TMAX], "7"));
    EXPECT_TRUE(number_is(w.value[VWIN_TPITCH], "0.25"));
    VWindow right{};
    ASSERT_EQ(graph_vwinr_read(right), 0);
    EXPECT_TRUE(number_is(right.value[VWIN_TMIN], "-3"));
    EXPECT_TRUE(number_is(right.value[VWIN_XMIN], "-1"));
    // -1 + 186 x 0.5 = 92; the left window uses 378 dots in the same sum.
    EXPECT_TRUE(number_is(right.value[VWIN_XMAX], "92"));
    // The values read back through the same tokens.
    ASSERT_EQ(run_program("TThetamin->A\nTThetaptch->B\nRightTThetamin->C").ok, 1);
    EXPECT_TRUE(variable_is('A', "-2"));
    EXPECT_TRUE(variable_is('B', "0.25"));
    EXPECT_TRUE(variable_is('C', "-3"));
    EXPECT_EQ(run_program("0->R-Xdot").error, CALC_ERR_DOMAIN);
}

TEST_F(ProgGraphStore, WindowValueErrors) {
    // Over 378 dots, 1Exp97 would make a width of 3.78E99 and 1Exp99 one of 3.78E101; both are
    // refused, with different errors. A negative scale is refused here, although ViewWindow
    // accepts one and keeps its size.
    expect_errors({
        {"-1->Xscl", CALC_ERR_DOMAIN},
        {"-1->RightYscl", CALC_ERR_DOMAIN},
        {"0->Xdot", CALC_ERR_DOMAIN},
        {"0->Yfct", CALC_ERR_DOMAIN},
        {"{1,2}->Xmin", CALC_ERR_INVALID_TYPE},
        {"1Exp99->Xdot", CALC_ERR_DOMAIN},
        {"1Exp97->Xdot", CALC_ERR_RANGE},
    });
}

TEST_F(ProgGraphStore, ListStoresMakeDrawnGraphsPlain) {
    // The mode starts as that of a drawn statistics graph, so the plain mode afterwards must come
    // from the list store.
    ASSERT_EQ(graph_grpmode_write(GRPMODE_DRAWSTAT), 0);
    ASSERT_EQ(run_program("{1,2}->List 1").ok, 1);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);
}

}  // namespace
