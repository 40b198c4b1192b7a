// Extended form: normalisation, the zero test, and the four addition routines.
#include <gtest/gtest.h>

#include "number/core/bcd_core.h"
#include "testsupport/numbers.h"

using testnum::ext;
using testnum::text;

namespace {

// Checks extended-form addition, subtraction, normalising, negating and packing against decimal
// texts and, where the layout matters, raw bytes. Most cases build operands from text, run a
// routine that works in place and compare texts. Operand order differs: bcd_add and bcd_add_alt
// write their second argument, bcd_sub and bcd_sub_alt their first. The first byte holds a carry
// nibble and the units digit, 22 decimals follow, and the exponent word is 0x1000 plus the decimal
// exponent in BCD, with 0x5000 more for a negative number.
struct AddCase {
    const char* dst;
    const char* src;
    const char* plain;    // bcd_add / bcd_sub result, unrounded
    const char* rounded;  // after bcd_round
};

BcdExtNumber rounded(BcdExtNumber x) {
    bcd_round(x);
    return x;
}

TEST(BcdAdd, SumsBeforeAndAfterRounding) {
    // With 1 as the larger operand the last place is 10^-22, so 1E-22 survives and 1E-23 is lost.
    // Rounding keeps 15 digits: 5E-15 is half a unit of the last one and goes up, 4.9E-15 is
    // dropped.
    const AddCase cases[] = {
        {"1", "1E-22", "1.0000000000000000000001", "1"},
        {"1", "1E-23", "1", "1"},
        {"1", "5E-15", "1.000000000000005", "1.00000000000001"},
        {"1", "4.9E-15", "1.0000000000000049", "1"},
        {"-5", "5", "0", "0"},
        {"1E-999", "-2E-999", "-1E-999", "-1E-999"},
        {"9.5", "0.5", "10", "10"},
        {"-123.456", "23.456", "-100", "-100"},
        {"99999", "1", "100000", "100000"},
        {"1.23456789012345", "9.87654321098765", "11.1111111011111", "11.1111111011111"},
    };
    for (const AddCase& c : cases) {
        BcdExtNumber src = ext(c.src);
        BcdExtNumber dst = ext(c.dst);
        bcd_add(src, dst);
        EXPECT_EQ(text(dst), text(ext(c.plain))) << c.dst << " + " << c.src;
        EXPECT_EQ(text(rounded(dst)), text(ext(c.rounded))) << c.dst << " + " << c.src;
    }
}

TEST(BcdAdd, OverflowGivesSignedInfinity) {
    BcdExtNumber a = ext("9.99999999999999E999");
    BcdExtNumber b = a;
    // Doubling gives 1.99...E1000, past the top exponent 999; the infinity's word then keeps only
    // the sign, 0x1000 or 0x6000.
    bcd_add(a, b);
    EXPECT_EQ(b.digits[0], 0x40);
    EXPECT_EQ(b.exp, 0x1000);

    BcdExtNumber c = ext("-9.99999999999999E999");
    BcdExtNumber d = c;
    bcd_add(c, d);
    EXPECT_EQ(d.digits[0], 0x40);
    EXPECT_EQ(d.exp, 0x6000);
}

TEST(BcdAdd, CancellationToExactZeroIsCanonical) {
    BcdExtNumber a = ext("-5");
    BcdExtNumber b = ext("5");
    bcd_add(a, b);
    const BcdExtNumber zero{};
    // Raw bytes are compared, so digits and exponent word must all be cleared, with no sign left
    // over from -5.
    EXPECT_EQ(testnum::hex(&b, sizeof b), testnum::hex(&zero, sizeof zero));
}

TEST(BcdAdd, ZeroOperandsAreCanonicalisedInPlace) {
    // A word of 0x5000 or all-zero digits count as zero.
    BcdExtNumber odd_zero{};
    odd_zero.digits[0] = 0x01;
    odd_zero.exp = 0x5000;
    BcdExtNumber x = ext("7");
    bcd_add(odd_zero, x);
    EXPECT_EQ(text(x), text(ext("7")));
    EXPECT_EQ(text(odd_zero), text(BcdExtNumber{}));

    BcdExtNumber digitless{};
    digitless.exp = 0x1234;
    BcdExtNumber y = ext("-3");
    bcd_add(y, digitless);  // destination zero: becomes a copy of the source
    EXPECT_EQ(text(digitless), text(ext("-3")));
}

TEST(BcdAdd, ResultBelowSmallestExponentUnderflows) {
    BcdExtNumber a = ext("1.5E-999");
    BcdExtNumber b = ext("-1E-999");
    bcd_add(a, b);
    EXPECT_EQ(text(b), text(BcdExtNumber{}));  // 5E-1000
}

TEST(BcdSub, LeavesNegatedSecondOperand) {
    BcdExtNumber first = ext("3");
    BcdExtNumber second = ext("1");
    // The second operand comes back with its sign flipped, so a caller that needs it again must
    // copy or reload it.
    bcd_sub(first, second);
    EXPECT_EQ(text(first), text(ext("2")));
    EXPECT_EQ(text(second), text(ext("-1")));
}

TEST(BcdSub, AltRoutinesCancelThirteenLeadingPlaces) {
    struct Case {
        const char* a;
        const char* b;
        const char* plain;
        const char* alt;
    };
    // Positions count from the leading digit of the larger operand. For 1 the thirteenth is
    // 10^-12, so a difference of 1E-12 stays and 1E-13 becomes 0; for 123.456... it is 10^-10, so
    // 1E-10 stays and 1E-11 becomes 0.
    const Case cases[] = {
        {"1", "1.0000000000001", "-1E-13", "0"},
        {"1", "0.9999999999999", "1E-13", "0"},
        {"1", "0.999999999999", "1E-12", "1E-12"},
        {"123.456789012355", "123.456789012345", "1E-11", "0"},
        {"123.456789012445", "123.456789012345", "1E-10", "1E-10"},
        {"5", "2", "3", "3"},
        // Cancellation of 22 leading places: the exponent drops by more than 15.
        {"9.99999999999999E22", "9.9999999999999899999997E22", "3", "0"},
    };
    for (const Case& c : cases) {
        BcdExtNumber first = ext(c.a);
        BcdExtNumber second = ext(c.b);
        bcd_sub(first, second);
        EXPECT_EQ(text(first), text(ext(c.plain))) << c.a << " - " << c.b;

        first = ext(c.a);
        second = ext(c.b);
        bcd_sub_alt(first, second);
        EXPECT_EQ(text(first), text(ext(c.alt))) << c.a << " - " << c.b << " (alt)";

        // The same through the addition of the negated operand.
        first = ext(c.a);
        second = ext(c.b);
        bcd_negate_exp(second.exp);
        bcd_add_alt(second, first);
        EXPECT_EQ(text(first), text(ext(c.alt))) << c.a << " + -" << c.b << " (alt)";
    }
}

TEST(BcdNormalize, ShiftsAndLimits) {
    // A carry into the head nibble shifts right.
    BcdExtNumber x{};
    x.digits[0] = 0x12;  // 12.0 at 10^0
    x.exp = 0x1000;
    bcd_normalize(x);
    EXPECT_EQ(text(x), text(ext("12")));

    // Leading zeros shift left.
    BcdExtNumber y{};
    y.digits[1] = 0x05;  // 0.05 at 10^0
    // The sum 0x6000 is a minus sign with exponent 0; two left shifts give -5E-2, word 0x5998.
    y.exp = 0x5000 + 0x1000;
    bcd_normalize(y);
    EXPECT_EQ(text(y), text(ext("-0.05")));

    // Falling below 10^-999 gives zero, for either sign.
    BcdExtNumber z{};
    z.digits[1] = 0x05;
    // Word 0x0002 means 10^-998, so 0.05 there is 5E-1000, one step below the smallest exponent.
    z.exp = 0x0002;
    bcd_normalize(z);
    EXPECT_EQ(text(z), text(BcdExtNumber{}));
    z = BcdExtNumber{};
    z.digits[1] = 0x05;
    z.exp = 0x5002;
    bcd_normalize(z);
    EXPECT_EQ(text(z), text(BcdExtNumber{}));

    // A carry at the top of the range becomes infinity.
    BcdExtNumber w{};
    w.digits[0] = 0x10;
    w.exp = 0x6999;
    bcd_normalize(w);
    EXPECT_EQ(w.digits[0], 0x40);
    EXPECT_EQ(w.exp, 0x6000);
}

TEST(BcdNegateExp, FlipsSignOffset) {
    // Zero carries no sign, so its word must stay 0 instead of turning into 0x5000.
    const uint16_t cases[][2] = {{0, 0}, {0x1000, 0x6000}, {0x6000, 0x1000}, {0x0999, 0x5999}};
    for (const auto& c : cases) {
        uint16_t w = c[0];
        bcd_negate_exp(w);
        EXPECT_EQ(w, c[1]);
    }
}

TEST(BcdPack, RoundTripsThroughExtendedForm) {
    const BcdWorkNumber w = testnum::work("-123.456");
    BcdExtNumber e;
    bcd_unpack(w, e);
    EXPECT_EQ(testnum::hex(&e, 14), "01 23 45 60 00 00 00 00 00 00 00 00 02 60");
    // Byte 8 lies just behind the 15 digits a working number holds. Rounding 0x77 would raise the
    // fifteenth digit, so the unchanged bytes show that packing truncates; bcd_round has to run
    // first where rounding is wanted.
    e.digits[8] = 0x77;  // guard digits are dropped
    BcdWorkNumber back{};
    bcd_pack(e, back);
    EXPECT_EQ(testnum::hex(&back, 12), "01 23 45 60 00 00 00 00 00 00 02 60");
}

}  // namespace
