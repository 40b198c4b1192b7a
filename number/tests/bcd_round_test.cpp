// Rounding, integer and fractional parts, scaling and the sign and exponent helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"
#include "testsupport/numbers.h"

using testnum::ext;
using testnum::text;

namespace {

using ExtRoutine = void (*)(BcdExtNumber&);

struct UnaryCase {
    const char* in;
    const char* out;
};

// Runs the in-place routine on a fresh operand per case. The expected string goes through ext and
// text as well, so the spelling of a number in a table need not match what text prints.
void expect_unary(const char* name, ExtRoutine routine, std::initializer_list<UnaryCase> cases) {
    for (const UnaryCase& c : cases) {
        BcdExtNumber x = ext(c.in);
        routine(x);
        EXPECT_EQ(text(x), text(ext(c.out))) << name << "(" << c.in << ")";
    }
}

// Fifteen digits survive and the sixteenth alone decides, on the magnitude: 1.23456789012344|5
// goes up to ...45 with either sign, while ...44|49999999 stays at ...44. A carry through all
// nines must renormalise, giving 10.
TEST(BcdRound, HalfAwayFromZeroAtTheSixteenthDigit) {
    expect_unary("bcd_round", bcd_round,
                 {
                     {"1.2345678901234499999999", "1.23456789012345"},
                     {"1.23456789012345", "1.23456789012345"},
                     {"-1.2345678901234450000000", "-1.23456789012345"},
                     {"-1.2345678901234449999999", "-1.23456789012344"},
                     {"9.9999999999999950000000", "10"},
                     {"0", "0"},
                 });
}

TEST(BcdRound, CarryAtTopOfRangeGivesInfinity) {
    // The sixteenth digit is the 5, so the carry turns 9.99...E999 into 1E1000, one past the
    // largest exponent.
    for (const char* text_in : {"9.999999999999995E999", "-9.999999999999995E999"}) {
        BcdExtNumber x = ext(text_in);
        bcd_round(x);
        EXPECT_EQ(x.digits[0], 0x40) << text_in;
        // The head 0x40 is the same for both infinities; the sign shows only in the exponent word,
        // where a negative number has 0x5000 added.
        EXPECT_EQ(x.exp, text_in[0] == '-' ? 0x6000 : 0x1000) << text_in;
    }
}

TEST(BcdRound, LeavesNonFiniteKindsAlone) {
    BcdExtNumber x = ext("1.2345678901234567");
    // The sixteenth digit here is 6, so a finite number with these digits would change; an
    // unchanged operand shows that the head nibble stopped the rounding.
    x.digits[0] |= 0x30;  // a head nibble that is not 0
    const BcdExtNumber before = x;
    bcd_round(x);
    EXPECT_EQ(std::memcmp(&x, &before, sizeof x), 0);
}

TEST(BcdRound, ToDigitCounts) {
    struct Case {
        int n;
        const char* in;
        const char* out;
    };
    // The count includes the head nibble, so n keeps n - 1 digits: n = 3 turns 1.2345... into 1.2.
    // With n = 1 no digit is kept and the first one decides between 0 and the next power of ten:
    // 1.23 gives 0, 9.99 gives 10.
    const Case cases[] = {
        {1, "1.23", "0"},
        {1, "9.99", "10"},
        {2, "1.23456789012345", "1"},
        {3, "1.23456789012345", "1.2"},
        {3, "-4.5", "-4.5"},
        {3, "9.99999999999999", "10"},
        {15, "1.23456789012345", "1.2345678901235"},
    };
    for (const Case& c : cases) {
        BcdExtNumber x = ext(c.in);
        bcd_round_digits(c.n, x);
        EXPECT_EQ(text(x), text(ext(c.out))) << "n=" << c.n << " " << c.in;
    }
}

TEST(BcdRound, UpToDigitCounts) {
    struct Case {
        int n;
        const char* in;
        const char* out;
    };
    // The count works as in bcd_round_digits, but any nonzero first dropped digit raises the
    // magnitude. Digits after it do not count: with n = 3, 1.20456 drops 0456 and stays 1.2, while
    // 1.2345... drops a leading 3 and becomes 1.3.
    const Case cases[] = {
        {4, "1.20456", "1.21"},
        {4, "1.2", "1.2"},
        {4, "9.99", "9.99"},
        {3, "1.20456", "1.2"},
        {3, "1.23456789012345", "1.3"},
        {3, "-1.23", "-1.3"},
    };
    for (const Case& c : cases) {
        BcdExtNumber x = ext(c.in);
        bcd_round_up_digits(c.n, x);
        EXPECT_EQ(text(x), text(ext(c.out))) << "n=" << c.n << " " << c.in;
    }
}

TEST(BcdCleanTail, ClearsOrRoundsAwayTheLastFourDigits) {
    // The tail is digits 12 to 15. 0005 is cleared and 9991 carries into digit 11, but 0010 and
    // 9990, written here with their last zero left off, must stay as they are.
    const UnaryCase cases[] = {
        {"1.23456789010005", "1.23456789010000"},
        {"1.23456789019991", "1.2345678902"},
        {"9.99999999999991", "10"},
        {"-2.99999999999995", "-3"},
        {"1.2345678901001", "1.2345678901001"},
        {"1.2345678901999", "1.2345678901999"},
    };
    for (const UnaryCase& c : cases) {
        BcdWorkNumber x = testnum::work(c.in);
        bcd_clean_tail(x);
        EXPECT_EQ(text(x), text(testnum::work(c.out))) << c.in;
    }
    // The tail 9991 carries through every digit, and at exponent 999 that leaves the range, so the
    // result is +infinity.
    BcdWorkNumber top = testnum::work("9.99999999999991E999");
    bcd_clean_tail(top);
    EXPECT_EQ(top.mant[0], 0x40);
    EXPECT_EQ(top.exp, 0x1000);
}

TEST(BcdIntegerParts, RoundTruncateFloorAndFraction) {
    // Halves go away from zero, decided by the first fractional digit alone: 2.4999999999999 gives
    // 2, with no earlier rounding to 2.5.
    expect_unary("bcd_round_to_int", bcd_round_to_int,
                 {{"2.5", "3"},
                  {"-2.5", "-3"},
                  {"0.5", "1"},
                  {"9.5", "10"},
                  {"2.4999999999999", "2"},
                  {"0.4", "0"},
                  {"0", "0"}});
    // Truncation is toward zero, so -1E-5 becomes a plain zero. At exponent 22 the last of the 23
    // digits is the units digit, so nothing is left to cut off.
    expect_unary("bcd_int", bcd_int,
                 {{"-2.5", "-2"},
                  {"1E21", "1E21"},
                  {"1.23456789012345E14", "1.23456789012345E14"},
                  {"-1E-5", "0"},
                  {"123.456", "123"},
                  {"1.2345678901234567890123E22", "1.2345678901234567890123E22"}});
    // The fraction keeps the operand's sign and is normalised again: 123.456 leaves 4.56E-1.
    expect_unary("bcd_frac", bcd_frac,
                 {{"123.456", "0.456"},
                  {"-2.5", "-0.5"},
                  {"1E-5", "1E-5"},
                  {"-7", "0"},
                  {"2.4999999999999", "0.4999999999999"},
                  {"1E22", "0"}});
    // This one is a floor: a negative number with any fraction goes down by one, so -1E-5 gives -1
    // where bcd_int gives 0, while the whole number -7 stays.
    expect_unary("bcd_intg", bcd_intg,
                 {{"-2.5", "-3"},
                  {"-0.5", "-1"},
                  {"-7", "-7"},
                  {"-1E-5", "-1"},
                  {"2.4999999999999", "2"},
                  {"-123.456", "-124"}});
}

TEST(BcdScale, MovesTheExponentOnly) {
    struct Case {
        int16_t count;
        const char* in;
        const char* out;
    };
    // A result below 10^-999 becomes zero without a sign, as -1E-998 scaled by -2 does. The count
    // 1998 crosses the whole exponent range in one call.
    const Case cases[] = {
        {3, "1.5", "1.5E3"}, {-3, "-1.5", "-1.5E-3"}, {-999, "1", "1E-999"},
        {-1000, "1", "0"},   {-2, "-1E-998", "0"},    {1998, "1E-999", "1E999"},
    };
    for (const Case& c : cases) {
        BcdExtNumber x = ext(c.in);
        bcd_scale10_ext(c.count, x);
        EXPECT_EQ(text(x), text(ext(c.out))) << c.count << " " << c.in;

        // The work form must give the same results as the extended form, so it runs through the
        // same table.
        BcdWorkNumber w = testnum::work(c.in);
        bcd_scale10(c.count, w);
        EXPECT_EQ(text(w), text(testnum::work(c.out))) << c.count << " " << c.in;
    }
    // 998 + 2 = 1000 is just past the top, so both forms must turn to infinity, with the operand's
    // sign kept in the word.
    BcdExtNumber big = ext("-5E998");
    bcd_scale10_ext(2, big);
    EXPECT_EQ(big.digits[0], 0x40);
    EXPECT_EQ(big.exp, 0x6000);
    BcdWorkNumber up = testnum::work("5E998");
    bcd_scale10(2, up);
    EXPECT_EQ(up.mant[0], 0x40);
    EXPECT_EQ(up.exp, 0x1000);
}

TEST(BcdExponentHelpers, WordsSignsAndSignum) {
    // A word is the decimal exponent plus 1000, plus 5000 for a negative number, written in BCD:
    // 0x0999 is 999 - 1000 = -1, and 0x6999 is 6999 - 5000 - 1000 = 999. The zero word reads as
    // -1000, one below the smallest exponent.
    EXPECT_EQ(bcd_exponent_to_int(0x1000), 0);
    EXPECT_EQ(bcd_exponent_to_int(0x0999), -1);
    EXPECT_EQ(bcd_exponent_to_int(0x6999), 999);
    EXPECT_EQ(bcd_exponent_to_int(0x5001), -999);
    EXPECT_EQ(bcd_exponent_to_int(0), -1000);
    EXPECT_EQ(bcd_abs_exp(0x6002), 0x1002);
    EXPECT_EQ(bcd_abs_exp(0x0999), 0x0999);

    // The exponent has to be reset together with the digits, or 4E-50 would not come out as 1.
    // Zero stays zero.
    BcdWorkNumber neg = testnum::work("-123.456");
    bcd_signum(neg);
    EXPECT_EQ(text(neg), text(testnum::work("-1")));
    BcdWorkNumber pos = testnum::work("4E-50");
    bcd_signum(pos);
    EXPECT_EQ(text(pos), text(testnum::work("1")));
    BcdWorkNumber zero{};
    bcd_signum(zero);
    EXPECT_EQ(text(zero), text(BcdWorkNumber{}));
}

}  // namespace

namespace {

// Exponent words through the byte tables, against the nibbles weighted one by one: every word
// (nibbles above 9 included) to its value, every value a difference of two words can take to
// a word, and every value 0..9999 to its word and back.
TEST(BcdExponentWords, TablesAgreeWithTheNibbles) {
    // The counter is an int because a 16-bit one would wrap before reaching 0x10000 and the loop
    // would not end.
    for (int w = 0; w < 0x10000; ++w) {
        const int weighted =
            ((w >> 12) & 0xF) * 1000 + ((w >> 8) & 0xF) * 100 + ((w >> 4) & 0xF) * 10 + (w & 0xF);
        ASSERT_EQ(bcd_word_to_int(static_cast<uint16_t>(w)), weighted) << w;
    }
    // The largest word value is 0xFFFF, 15 * 1111 = 16665, so differences of two words span
    // exactly this range.
    for (int v = -16665; v <= 16665; ++v) {
        const int word = (v / 1000) << 12 | (v / 100 % 10) << 8 | (v / 10 % 10) << 4 | v % 10;
        // Only the low 16 bits are compared: 16665 builds 0x10665 and must come back as 0x0665,
        // and -1 must give 0xFFFF.
        ASSERT_EQ(bcd_word_from_int(v), static_cast<uint16_t>(word)) << v;
    }
    // In this range each decimal digit fits its own nibble, so no cast is needed and the
    // conversion can be undone: 1234 gives 0x1234 and back.
    for (int v = 0; v < 10000; ++v) {
        const int word = (v / 1000) << 12 | (v / 100 % 10) << 8 | (v / 10 % 10) << 4 | v % 10;
        ASSERT_EQ(bcd_word_from_int(v), word) << v;
        ASSERT_EQ(bcd_word_to_int(bcd_word_from_int(v)), v);
    }
}

}  // namespace
