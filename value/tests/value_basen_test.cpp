/*
 * Checks the bitwise operations on stored decimal numbers and the conversion between such numbers
 * and arrays of bits. The operator tests set the word size through the global base_n_mode, build
 * operands from decimal text, go through one dispatcher and compare the result as a number or by
 * its error code. Mode 1 gives a signed 16-bit word, and the other modes used here give a signed
 * 32-bit word. The bit-array functions take the mode as an argument instead, so their test leaves
 * the global alone.
 */
#include "value/value_basen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "testsupport/numbers.h"

namespace {

using testnum::stored;
using testnum::stored_error;

// Equal as numbers and neither an error (an error never compares equal).
::testing::AssertionResult same_number(const BcdNumber& got, const BcdNumber& want) {
    // Errors must be caught before the comparison, since an error equals nothing and would be
    // reported only as a difference. Byte 1 of an error holds its code.
    if (number_is_error(got)) {
        return ::testing::AssertionFailure() << "error " << int{got.bytes[1]};
    }
    if (number_compare_stored(got, want) != CMP_EQUAL) {
        return ::testing::AssertionFailure() << "numbers differ";
    }
    return ::testing::AssertionSuccess();
}

enum class Op { And, Or, Xor, Xnor, Not };

// Not reads only its first operand, so callers may pass anything as b. The result goes into a
// fresh number here, which means sharing storage between operand and result has to be tested
// without this helper.
BcdNumber run(Op op, const BcdNumber& a, const BcdNumber& b) {
    BcdNumber out{};
    switch (op) {
        case Op::And:
            value_bitwise_and(a, b, out);
            break;
        case Op::Or:
            value_bitwise_or(a, b, out);
            break;
        case Op::Xor:
            value_bitwise_xor(a, b, out);
            break;
        case Op::Xnor:
            value_bitwise_xnor(a, b, out);
            break;
        case Op::Not:
            value_bitwise_not(a, out);
            break;
    }
    return out;
}

class ValueBasenTest : public ::testing::Test {
  protected:
    // The mode lives in global state, so without this reset a mode set by one test would carry
    // over into the next.
    void SetUp() override { system_state_reset(); }
    void set_mode(uint8_t mode) { system_state.base_n_mode = mode; }
};

struct BitCase {
    uint8_t mode;
    Op op;
    const char* a;
    const char* b;
    const char* want;
};

TEST_F(ValueBasenTest, StatedResultsInBothWordSizes) {
    // In mode 1, -1 is 0xFFFF and 32767 is 0x7FFF; their exclusive or is 0x8000, which reads back
    // as -32768. Xnor of a value with itself sets every bit, hence -1 in either word size.
    const BitCase cases[] = {
        {1, Op::Or, "32767", "1", "32767"},
        {1, Op::Xor, "-1", "32767", "-32768"},
        {1, Op::Not, "5", "0", "-6"},
        {1, Op::Xnor, "1234", "1234", "-1"},
        {1, Op::And, "-32768", "-1", "-32768"},
        {15, Op::Not, "0", "0", "-1"},
        {15, Op::And, "-1", "255", "255"},
        {15, Op::Xnor, "-77", "-77", "-1"},
        {15, Op::Xor, "2147483647", "-1", "-2147483648"},
        {15, Op::Or, "-2147483648", "2147483647", "-1"},
        // A fractional part is dropped after the two's-complement step: 5.5 is 5, -5.5 is -6.
        {1, Op::And, "5.5", "-1", "5"},
        {1, Op::And, "-5.5", "-1", "-6"},
        {9, Op::And, "-5.5", "-1", "-6"},
        // 32768 fits every mode byte other than 1.
        {0, Op::Or, "32768", "0", "32768"},
        {7, Op::Or, "32768", "0", "32768"},
    };
    for (const BitCase& c : cases) {
        set_mode(c.mode);
        EXPECT_TRUE(same_number(run(c.op, stored(c.a), stored(c.b)), stored(c.want)))
            << "mode " << int{c.mode} << " op " << static_cast<int>(c.op) << " " << c.a << ", "
            << c.b;
    }
}

// Machine two's-complement arithmetic is an independent oracle for every operand pair.
TEST_F(ValueBasenTest, AgreesWithMachineIntegersOnEdgeOperands) {
    const int32_t operands16[] = {0, 1, -1, 2, 5, -6, 255, 0x5555, -0x5556, 32767, -32768, 12345};
    // The last entry is the 32-bit minimum, written as a subtraction because 2147483648 does not
    // fit in an int literal.
    const int32_t operands32[] = {
        0,          1,         -1,         65535,      65536,          -65536,
        0x55555555, 123456789, -123456789, 2147483647, -2147483647 - 1};
    struct Word {
        uint8_t mode;
        const int32_t* begin;
        const int32_t* end;
    };
    const Word words[] = {{1, std::begin(operands16), std::end(operands16)},
                          {15, std::begin(operands32), std::end(operands32)}};
    for (const Word& w : words) {
        set_mode(w.mode);
        for (const int32_t* a = w.begin; a != w.end; ++a) {
            for (const int32_t* b = w.begin; b != w.end; ++b) {
                const BcdNumber na = stored(std::to_string(*a));
                const BcdNumber nb = stored(std::to_string(*b));
                // The entries must stay in the same order as ops, as both are read with one index.
                // No masking is needed for mode 1: sign-extended 16-bit operands give results that
                // are still in 16-bit range, for example ~32767 is -32768.
                const int64_t want[] = {*a & *b, *a | *b, *a ^ *b, ~(*a ^ *b), ~*a};
                const Op ops[] = {Op::And, Op::Or, Op::Xor, Op::Xnor, Op::Not};
                for (int i = 0; i < 5; ++i) {
                    EXPECT_TRUE(same_number(run(ops[i], na, nb), stored(std::to_string(want[i]))))
                        << "mode " << int{w.mode} << " op " << i << " " << *a << ", " << *b;
                }
            }
        }
    }
}

TEST_F(ValueBasenTest, OperandOutsideTheWordIsOutOfRange) {
    struct Case {
        uint8_t mode;
        const char* bad;
    };
    // Both limits of each word are missed by exactly one, next to values far beyond them.
    const Case cases[] = {{1, "32768"},       {1, "-32769"},       {1, "1E20"},
                          {15, "2147483648"}, {15, "-2147483649"}, {9, "-1E15"}};
    for (const Case& c : cases) {
        set_mode(c.mode);
        const BcdNumber bad = stored(c.bad);
        const BcdNumber one = stored("1");
        for (const Op op : {Op::And, Op::Or, Op::Xor, Op::Xnor}) {
            // The bad operand is tried on each side, so a range check on only one of them would
            // fail here.
            for (const BcdNumber& out : {run(op, bad, one), run(op, one, bad)}) {
                EXPECT_TRUE(number_is_error(out));
                EXPECT_EQ(out.bytes[1], CALC_ERR_OUT_OF_RANGE) << c.bad;
            }
        }
        const BcdNumber out = run(Op::Not, bad, bad);
        EXPECT_EQ(out.bytes[1], CALC_ERR_OUT_OF_RANGE) << c.bad;
    }
}

TEST_F(ValueBasenTest, ErrorOperandsPassThroughFirstOperandFirst) {
    set_mode(1);
    const BcdNumber e1 = stored_error(CALC_ERR_MATH);
    const BcdNumber e2 = stored_error(CALC_ERR_SYNTAX);
    const BcdNumber ok = stored("3");
    // Far outside the 16-bit word, so on its own it would give the out-of-range error.
    const BcdNumber huge = stored("1E50");
    for (const Op op : {Op::And, Op::Or, Op::Xor, Op::Xnor}) {
        EXPECT_EQ(run(op, e1, e2).bytes[1], CALC_ERR_MATH);
        EXPECT_EQ(run(op, ok, e2).bytes[1], CALC_ERR_SYNTAX);
        // An error wins over an out-of-range operand on either side.
        EXPECT_EQ(run(op, huge, e2).bytes[1], CALC_ERR_SYNTAX);
    }
    EXPECT_EQ(run(Op::Not, e2, ok).bytes[1], CALC_ERR_SYNTAX);
}

// The output may share storage with an input, so operands must be read in full before the result
// is written. 12 is 1100 and 10 is 1010, giving 0110, or 6; inverting that gives -7.
TEST_F(ValueBasenTest, ResultMayBeAnOperand) {
    set_mode(1);
    BcdNumber a = stored("12");
    value_bitwise_xor(a, stored("10"), a);
    EXPECT_TRUE(same_number(a, stored("6")));
    value_bitwise_not(a, a);
    EXPECT_TRUE(same_number(a, stored("-7")));
}

TEST_F(ValueBasenTest, BitsAreLeastSignificantFirstAndRoundTrip) {
    std::array<uint8_t, VALUE_BITS_MAX> bits{};
    ASSERT_EQ(value_bits_from_number(stored("6"), bits, 1), 1);
    // 6 is binary 110, so index 0 holds the 0 for the ones place and indexes 1 and 2 hold the set
    // bits.
    const std::array<uint8_t, 4> low = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bits[i], low[i]) << i;

    ASSERT_EQ(value_bits_from_number(stored("-2"), bits, 1), 1);
    EXPECT_EQ(bits[0], 0);
    for (int i = 1; i < 16; ++i) EXPECT_EQ(bits[i], 1) << i;

    // The same pattern reads as -32768 in 16 bits and as 32768 in 32 bits.
    std::array<uint8_t, VALUE_BITS_MAX> top{};
    // Bit 15 is the sign bit of the 16-bit word but an ordinary 2^15 place in the 32-bit one.
    top[15] = 1;
    BcdNumber out{};
    value_bits_to_number(top, 1, out);
    EXPECT_TRUE(same_number(out, stored("-32768")));
    value_bits_to_number(top, 15, out);
    EXPECT_TRUE(same_number(out, stored("32768")));

    for (const char* text : {"0", "1", "-1", "-2147483648", "2147483647", "1000000000"}) {
        ASSERT_EQ(value_bits_from_number(stored(text), bits, 15), 1) << text;
        value_bits_to_number(bits, 15, out);
        EXPECT_TRUE(same_number(out, stored(text))) << text;
    }

    // A return of 0 reports failure, here for a value one above the 16-bit maximum and for an
    // error operand.
    EXPECT_EQ(value_bits_from_number(stored("32768"), bits, 1), 0);
    EXPECT_EQ(value_bits_from_number(stored_error(CALC_ERR_MATH), bits, 1), 0);
}

TEST_F(ValueBasenTest, ExactFractionOperandReadsAsItsDecimal) {
    set_mode(1);
    BcdNumber eleven_halves{};
    number_binop_b(stored("11"), stored("2"), eleven_halves, NUMOP_FRACTION);
    // A low nibble of 0xA marks the exact fraction form. Without this check the test could pass on
    // a plain decimal 5.5 and never reach the fraction path; 11/2 is then read as 5.5 and cut to
    // 5.
    ASSERT_EQ(eleven_halves.bytes[0] & 0x0F, 0xA);
    EXPECT_TRUE(same_number(run(Op::Or, eleven_halves, stored("0")), stored("5")));
}

}  // namespace
