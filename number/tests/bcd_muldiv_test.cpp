// Multiplication and division on the extended form: truncation after 23 digits, signs and
// exponent limits.
#include <gtest/gtest.h>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"
#include "number/tests/equivalence_support.h"
#include "testsupport/numbers.h"

using testnum::ext;
using testnum::text;

namespace {

struct Case {
    const char* a;
    const char* b;
    const char* plain;    // unrounded
    const char* rounded;  // after bcd_round
};

BcdExtNumber rounded(BcdExtNumber x) {
    bcd_round(x);
    return x;
}

TEST(BcdMul, ProductsAreTruncatedAfter23Digits) {
    const Case cases[] = {
        {"1.23456789012345", "9.87654321098765", "12.193263113702107135954", "12.1932631137021"},
        {"9.99999999999999", "9.99999999999999", "99.9999999999998", "99.9999999999998"},
        {"5", "5", "25", "25"},
        {"-2", "3", "-6", "-6"},
        {"-2", "-3", "6", "6"},
        {"1E500", "1E499", "1E999", "1E999"},
        {"5E-500", "2E-500", "1E-999", "1E-999"},
        {"0", "7", "0", "0"},
        {"7", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        BcdExtNumber a = ext(c.a);
        BcdExtNumber b = ext(c.b);
        bcd_mul(a, b);
        EXPECT_EQ(text(a), text(ext(c.plain))) << c.a << " * " << c.b;
        EXPECT_EQ(text(rounded(a)), text(ext(c.rounded))) << c.a << " * " << c.b;
        EXPECT_EQ(text(b), text(ext(c.b))) << "multiplier changed";
    }
}

TEST(BcdMul, ExponentLimits) {
    struct Limit {
        const char* a;
        const char* b;
        uint8_t head;
        uint16_t word;
    };
    const Limit cases[] = {
        {"1E500", "1E500", 0x40, 0x1000},    // +infinity
        {"-1E500", "1E500", 0x40, 0x6000},   // -infinity
        {"2E-500", "2E-500", 0x00, 0x0000},  // below 10^-999
        {"-1E-999", "1E-999", 0x00, 0x0000},
    };
    for (const Limit& c : cases) {
        BcdExtNumber a = ext(c.a);
        BcdExtNumber b = ext(c.b);
        bcd_mul(a, b);
        EXPECT_EQ(a.digits[0], c.head) << c.a << " * " << c.b;
        EXPECT_EQ(a.exp, c.word) << c.a << " * " << c.b;
    }
}

TEST(BcdDiv, QuotientsAreTruncatedAfter23Digits) {
    const Case cases[] = {
        {"1", "3", "0.33333333333333333333333", "0.333333333333333"},
        {"1", "7", "0.14285714285714285714285", "0.142857142857143"},
        {"1", "-3", "-0.33333333333333333333333", "-0.333333333333333"},
        {"-1", "3", "-0.33333333333333333333333", "-0.333333333333333"},
        {"-1", "-3", "0.33333333333333333333333", "0.333333333333333"},
        {"1", "9.99999999999999", "0.10000000000000010000000", "0.1"},
        {"6", "3", "2", "2"},
        {"0", "3", "0", "0"},
        {"1E-500", "1E500", "0", "0"},
        {"9E999", "3", "3E999", "3E999"},
    };
    for (const Case& c : cases) {
        BcdExtNumber a = ext(c.a);
        BcdExtNumber b = ext(c.b);
        bcd_div(a, b);
        EXPECT_EQ(text(a), text(ext(c.plain))) << c.a << " / " << c.b;
        EXPECT_EQ(text(rounded(a)), text(ext(c.rounded))) << c.a << " / " << c.b;
    }
}

TEST(BcdDiv, SignWordsAndLimits) {
    BcdExtNumber a = ext("1");
    BcdExtNumber b = ext("-3");
    bcd_div(a, b);
    EXPECT_EQ(a.exp, 0x5999);

    BcdExtNumber c = ext("1E500");
    BcdExtNumber d = ext("1E-500");
    bcd_div(c, d);
    EXPECT_EQ(c.digits[0], 0x40);
    EXPECT_EQ(c.exp, 0x1000);

    BcdExtNumber e = ext("-1E500");
    BcdExtNumber f = ext("1E-500");
    bcd_div(e, f);
    EXPECT_EQ(e.digits[0], 0x40);
    EXPECT_EQ(e.exp, 0x6000);
}

TEST(BcdDiv, ZeroDivisorLeavesUndefHead) {
    BcdExtNumber a = ext("1.5");
    BcdExtNumber zero{};
    bcd_div(a, zero);
    EXPECT_EQ(a.digits[0], 0x80);
    EXPECT_EQ(a.digits[1], 0x50);  // the rest is left as it was
    EXPECT_EQ(a.exp, 0x1000);
    bcd_round(a);  // rounding leaves a non-finite kind alone
    EXPECT_EQ(a.digits[0], 0x80);
}

using equivalence::digits_hex;

// The digits of the 24-digit products and quotients on binary integers against the
// digit-serial roads, on random fields; most pairs must take the binary road.
TEST(BcdMulDivDigits, BinaryRoadMatchesTheDigitSerialRoad) {
    constexpr long kPairs = 4000;
    equivalence::DigitSource source(0x24D1617);
    for (equivalence::DigitOp op : {equivalence::DigitOp::Mul, equivalence::DigitOp::Div}) {
        const long taken = equivalence::run_digits(
            op, source, kPairs, [](BcdDigits x, BcdDigits y, BcdDigits got, BcdDigits want) {
                ADD_FAILURE() << digits_hex(x) << " and " << digits_hex(y) << ": binary "
                              << digits_hex(got) << ", digit-serial " << digits_hex(want);
            });
        EXPECT_GT(taken, kPairs * 3 / 4);
    }
}

// Operands the binary roads must leave to the digit-serial ones, which keep their results.
TEST(BcdMulDigits, UnusualFieldsTakeTheDigitSerialRoad) {
    BcdDigits out = 0;
    const BcdDigits one = bcd_digits_at(1, 1);
    EXPECT_FALSE(bcd_digits_mul_binary(one | bcd_digits_at(4, 0), one, out));  // head nibble
    EXPECT_FALSE(bcd_digits_mul_binary(one | bcd_digits_at(0xB, 9), one, out));
    EXPECT_FALSE(bcd_digits_mul_binary(one, one | bcd_digits_at(0xC, 23), out));
    // The multiplier's head nibble is not used, whatever it holds.
    EXPECT_TRUE(bcd_digits_mul_binary(one, one | bcd_digits_at(0xF, 0), out));
    EXPECT_EQ(digits_hex(out), digits_hex(one));
    EXPECT_FALSE(bcd_digits_div_binary(one, bcd_digits_at(1, 2), out));  // divisor not normalised
    EXPECT_FALSE(bcd_digits_div_binary(bcd_digits_at(1, 0), one, out));  // 10 v is not above r
    EXPECT_FALSE(bcd_digits_div_binary(one | bcd_digits_at(0xA, 5), one, out));
    EXPECT_EQ(digits_hex(out), digits_hex(one));
}

// A damaged number's digit nibbles may be anything: the digit-serial roads read their tables of
// multiples by each nibble and must stay inside them. A digit above 9 counts as its value times
// the other operand (the table's entries 10..15), so a multiplier digit of 0xA gives ten times
// the multiplicand, as a digit 1 one place to the left does.
TEST(BcdMulDigits, NibblesAboveNineStayInsideTheDigitSerialTables) {
    const BcdDigits three = bcd_digits_at(3, 1);
    struct NibbleCase {
        unsigned nibble;
        BcdDigits want;  // nibble x 3 in the units of nibble 1
    };
    const NibbleCase cases[] = {
        {0xA, bcd_digits_at(3, 0)},
        {0xB, bcd_digits_at(3, 0) | bcd_digits_at(3, 1)},
        {0xF, bcd_digits_at(4, 0) | bcd_digits_at(5, 1)},
    };
    for (const NibbleCase& c : cases) {
        EXPECT_EQ(digits_hex(bcd_digits_mul_serial(three, bcd_digits_at(c.nibble, 1))),
                  digits_hex(c.want))
            << c.nibble;
    }
    // Every nibble 0xF, in both operands and in both operations: an answer, nothing else.
    const BcdDigits all = BCD_DIGITS_MASK >> 4;
    (void)bcd_digits_mul_serial(all, all);
    (void)bcd_digits_div_serial(all, all | bcd_digits_at(0xF, 0));
}

}  // namespace
