// The values of the Vave Durar, Recursion and statistical-graph settings as targets of the
// store arrow: the records they land in, what is made when a record is missing, and the errors.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/program/tests/prog_test_support.h"
#include "eval/value_text.h"
#include "storage/graph/dyna_cond.h"
#include "storage/mcs_items.h"
#include "storage/stat_conditions.h"

namespace {

using ProgAppStore = ProgTest;

::testing::AssertionResult number_is(const BcdNumber& number, const char* expected) {
    CalcValue e{};
    value_from_text(expected, e);
    if (number_compare_tri(number, value_real_part(e)) == ORDER_EQUAL) {
        return ::testing::AssertionSuccess();
    }
    CalcValue v{};
    std::memcpy(v.bytes, number.bytes, sizeof number.bytes);
    char text[VALUE_TEXT_SIZE] = {};
    value_to_text(v, text);
    return ::testing::AssertionFailure() << text << " is not " << expected;
}

// Entry n (1..14) of the recursion values record, read from its bytes.
BcdNumber recursion_value(int n) {
    BcdNumber out{};
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_in_folder("@RECUR", "RECRG", size), MCS_OK);
    EXPECT_EQ(mcs_read_current(12 * (n - 1) + 1, sizeof out.bytes, out.bytes), MCS_OK);
    return out;
}
constexpr int R_START = 1;
constexpr int R_END = 2;

TEST_F(ProgAppStore, DynaRangeMakesTheConditionsWithTheirDefaults) {
    uint32_t size = 0;
    ASSERT_NE(mcs_find_in_folder("@DYNA", "COND", size), MCS_OK);
    const ProgRunResult r = run_program("2->D Start\n7.5->D End\n1frac4->D pitch");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    DynaCond cond{};
    ASSERT_EQ(dyna_cond_read(cond), 0);
    EXPECT_TRUE(number_is(cond.start, "2"));
    EXPECT_TRUE(number_is(cond.end, "7.5"));
    EXPECT_TRUE(number_is(cond.pitch, "0.25"));
    EXPECT_EQ(cond.pitch.bytes[0] & 0xF0, 0x00);  // stored in plain decimal, not as a fraction
    EXPECT_EQ(cond.speed, DYNA_SPEED_NORMAL);
    EXPECT_EQ(cond.letter, 1);

    // An existing record keeps its other fields.
    cond.letter = 3;
    cond.speed = 1;
    ASSERT_EQ(dyna_cond_write(cond), 0);
    ASSERT_EQ(run_program("-1->D End").ok, 1);
    ASSERT_EQ(dyna_cond_read(cond), 0);
    EXPECT_TRUE(number_is(cond.end, "-1"));
    EXPECT_TRUE(number_is(cond.start, "2"));
    EXPECT_EQ(cond.letter, 3);
    EXPECT_EQ(cond.speed, 1);
}

TEST_F(ProgAppStore, RecursionValuesGoToTheirEntries) {
    const ProgRunResult r =
        run_program("-3.7->R Start\n12.9->R End\n2->a0\n-4->b1\n6->c2\n1.5->anStart\n5->CnStart");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    // The table range keeps the integer part of the absolute value.
    EXPECT_TRUE(number_is(recursion_value(R_START), "3"));
    EXPECT_TRUE(number_is(recursion_value(R_END), "12"));
    const struct {
        int entry;
        const char* value;
    } entries[] = {{3, "2"}, {4, "0"},  {5, "0"},    {6, "0"},  {7, "-4"},
                   {8, "0"}, {11, "6"}, {12, "1.5"}, {13, "0"}, {14, "5"}};
    for (const auto& e : entries) {
        EXPECT_TRUE(number_is(recursion_value(e.entry), e.value)) << "entry " << e.entry;
    }
}

TEST_F(ProgAppStore, MissingRecursionRecordStartsFromItsDefaults) {
    ASSERT_EQ(run_program("7->a1").ok, 1);
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_in_folder("@RECUR", "RECRG", size), MCS_OK);
    EXPECT_EQ(size, 168u);
    EXPECT_TRUE(number_is(recursion_value(R_START), "0"));
    EXPECT_TRUE(number_is(recursion_value(R_END), "5"));
    EXPECT_TRUE(number_is(recursion_value(6), "7"));
}

TEST_F(ProgAppStore, HistogramStartAndPitch) {
    ASSERT_EQ(run_program("-2.5->H Start\n0.5->H pitch").ok, 1);
    BcdNumber start{};
    BcdNumber pitch{};
    ASSERT_EQ(item_statgraph_cond_head_read(start, pitch), ITEM_STAT_COND_OK);
    EXPECT_TRUE(number_is(start, "-2.5"));
    EXPECT_TRUE(number_is(pitch, "0.5"));
    // A value out of range is refused and the other one kept.
    EXPECT_EQ(run_program("-1->H pitch").error, CALC_ERR_RANGE);
    ASSERT_EQ(item_statgraph_cond_head_read(start, pitch), ITEM_STAT_COND_OK);
    EXPECT_TRUE(number_is(pitch, "0.5"));
    EXPECT_TRUE(number_is(start, "-2.5"));
}

TEST_F(ProgAppStore, ValuesReadBack) {
    // Read before anything was stored: the defaults (D Start 1, D End 5, R End 5, a0 0).
    const ProgRunResult first = run_program("D Start->A\nD End->B\nR End->C\na0->D");
    ASSERT_EQ(first.ok, 1) << static_cast<int>(first.error);
    EXPECT_TRUE(variable_is('A', "1"));
    EXPECT_TRUE(variable_is('B', "5"));
    EXPECT_TRUE(variable_is('C', "5"));
    EXPECT_TRUE(variable_is('D', "0"));
    const ProgRunResult r = run_program(
        "0.5->D pitch\nD pitch*4->A\n-7.2->R Start\nR Start->B\n3->CnStart\nCnStart->C");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('A', "2"));
    EXPECT_TRUE(variable_is('B', "7"));
    EXPECT_TRUE(variable_is('C', "3"));
    // The running terms belong to the evaluation of a recursion formula only.
    EXPECT_EQ(run_program("an ->A").error, CALC_ERR_SYNTAX);
}

TEST_F(ProgAppStore, Errors) {
    expect_errors({
        {"1+2Imaginary->a0", CALC_ERR_NOT_REAL_NUMBER},
        {"{1,2}->D Start", CALC_ERR_INVALID_TYPE},
        {"1Exp99->H Start", CALC_ERR_RANGE},
        {"3->bn ", CALC_ERR_SYNTAX},  // a running term is no target
        {"3->an+1", CALC_ERR_SYNTAX},
    });
}

}  // namespace
