// Number utilities: logical operators, signum, remainder, exponents and scaling, integer
// conversion, small constants, the round-off tail, the text parser, the debug text, the text
// helpers and the extended-form steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "number/number_utils.h"
#include "testsupport/numbers.h"

using testnum::ext;
using testnum::text;
using testnum::work;

namespace {

using testnum::work_error;

// An expected outcome: a number written as text, or an error code.
struct Outcome {
    // A null value marks an expected failure, so matches() looks at this pointer first and reads
    // the error field only when it is null. That is why num() fills in error 0 and err() fills in
    // nullptr.
    const char* value;
    uint16_t error;
};

constexpr Outcome num(const char* value) {
    return {value, 0};
}
constexpr Outcome err(uint16_t code) {
    return {nullptr, code};
}

// An infinity keeps its sign in the exponent word and not in the first byte, which holds only the
// kind marker. The other digit bytes stay zero from the value initialisation, so two infinities of
// the same sign have equal bytes and can be compared through text().
BcdWorkNumber infinity(bool negative) {
    BcdWorkNumber x{};
    x.mant[0] = WORK_INFINITY;
    x.exp = negative ? BCD_EXP_MINUS_ONE : BCD_EXP_ONE;
    return x;
}

// Builds a value whose kind byte alone carries the meaning, such as WORK_TRUE or WORK_UNDEF. The
// exponent word stays 0, so this cannot stand in for infinity() or work_error(), which both need
// that word set.
BcdWorkNumber kind(uint8_t head) {
    BcdWorkNumber x{};
    x.mant[0] = head;
    return x;
}

// Checks the number and the returned code against the outcome.
::testing::AssertionResult matches(const BcdWorkNumber& x, uint16_t returned, const Outcome& o) {
    // A success needs a returned code of 0 and an identical byte dump. The expected text goes
    // through work(), so a result of equal value but in another representation, for example with
    // an unnormalised first digit, does not match.
    if (o.value != nullptr) {
        if (returned != 0) return ::testing::AssertionFailure() << "returned " << returned;
        if (text(x) != text(work(o.value))) {
            return ::testing::AssertionFailure() << text(x) << " is not " << o.value;
        }
        return ::testing::AssertionSuccess();
    }
    // Three things have to agree: the returned code, the error class of x and the code stored in
    // x. A function that returned the right code but left its operand untouched would be caught
    // here.
    if (returned != o.error || bcd_classify(x) != BCD_CLASS_ERROR || bcd_error_code(x) != o.error) {
        return ::testing::AssertionFailure()
               << "wanted error " << o.error << ", returned " << returned << ", got " << text(x);
    }
    return ::testing::AssertionSuccess();
}

// --- Logical operators and signum ------------------------------------------------------------

TEST(NumberUtilsLogic, TruthTables) {
    using Binary = uint16_t (*)(BcdWorkNumber&, const BcdWorkNumber&);
    struct Case {
        const char* name;
        Binary op;
        const char* r;
        const char* s;
        const char* result;
    };
    // Only zero counts as false. Sign, fraction and size do not matter, so -2.5, 1E-99 and 7E50
    // are all true, and the result is exactly 0 or 1. The xor of -3 and 7E50 is therefore 0,
    // because both are true.
    const Case cases[] = {
        {"and", number_and, "0", "0", "0"},     {"and", number_and, "0", "-2.5", "0"},
        {"and", number_and, "1E-99", "0", "0"}, {"and", number_and, "-3", "7E50", "1"},
        {"or", number_or, "0", "0", "0"},       {"or", number_or, "0", "-2.5", "1"},
        {"or", number_or, "1E-99", "0", "1"},   {"or", number_or, "-3", "7E50", "1"},
        {"xor", number_xor, "0", "0", "0"},     {"xor", number_xor, "0", "-2.5", "1"},
        {"xor", number_xor, "1E-99", "0", "1"}, {"xor", number_xor, "-3", "7E50", "0"},
    };
    for (const Case& c : cases) {
        BcdWorkNumber r = work(c.r);
        // The operator overwrites r and returns its code in the same call that hands r to
        // matches(). This works in whatever order the arguments are evaluated, because matches()
        // takes r by reference and reads it only after the operator has run. The message prints
        // c.r since r no longer holds the input.
        EXPECT_TRUE(matches(r, c.op(r, work(c.s)), num(c.result)))
            << c.name << "(" << c.r << ", " << c.s << ")";
    }
    struct NotCase {
        const char* x;
        const char* result;
    };
    // -1E-999 has the smallest magnitude the working form holds, and it must still count as true,
    // so its negation is 0.
    for (const NotCase& c : {NotCase{"0", "1"}, NotCase{"5", "0"}, NotCase{"-1E-999", "0"}}) {
        BcdWorkNumber x = work(c.x);
        number_not(x);
        EXPECT_EQ(text(x), text(work(c.result))) << "not " << c.x;
    }
}

// With errors on both sides the left operand wins: r holding 2 combined with 9 stays 2. With a
// valid r the right error is copied into r, so 1 combined with 9 becomes error 9. Even number_or
// does not settle for the true left operand.
TEST(NumberUtilsLogic, ErrorsPassThroughLeftFirst) {
    for (auto op : {number_and, number_or, number_xor}) {
        BcdWorkNumber r = work_error(2);
        EXPECT_TRUE(matches(r, op(r, work_error(9)), err(2)));
        r = work("1");
        EXPECT_TRUE(matches(r, op(r, work_error(9)), err(9)));
    }
    BcdWorkNumber x = work_error(16);
    number_not(x);
    EXPECT_EQ(text(x), text(work_error(16)));
}

// An error operand keeps its own code 17, while an infinity has no signum here and becomes error
// 3, even though its sign is known.
TEST(NumberUtilsSignum, SignOfTheNumber) {
    const struct {
        BcdWorkNumber x;
        Outcome out;
    } cases[] = {
        {work("123.45"), num("1")}, {work("-1E-999"), num("-1")}, {work("0"), num("0")},
        {work_error(17), err(17)},  {infinity(false), err(3)},
    };
    for (const auto& c : cases) {
        // The function works in place, so each case is copied first. That leaves c.x intact for
        // the failure message.
        BcdWorkNumber x = c.x;
        EXPECT_TRUE(matches(x, number_signum(x), c.out)) << text(c.x);
    }
}

// --- Remainder core ---------------------------------------------------------------------------

TEST(NumberUtilsRmdr, TruncatingRemainderWithTheSignOfX) {
    struct Case {
        const char* m;
        const char* x;
        Outcome out;
    };
    // The quotient is cut towards zero, so the remainder takes the sign of x and the sign of m has
    // no effect: -7 = -2 · 3 - 1 gives -1, where a flooring remainder would give 2. A zero divisor
    // is refused even when x is 0, so that check has to come before the shortcut for x = 0. For
    // the large case, 999999999999999 leaves 5 and 10^8 leaves 2 when divided by 7, and 5 · 2 = 10
    // leaves 3; the quotient there has 23 digits, more than the fifteen of a working number.
    const Case cases[] = {
        {"3", "-7", num("-1")},
        {"3", "7", num("1")},
        {"-3", "7", num("1")},
        {"-3", "-7", num("-1")},
        {"7", "21", num("0")},
        {"3", "0", num("0")},
        {"2.5", "0", num("0")},  // x = 0 is settled before the integer test
        {"0", "5", err(3)},
        {"0", "0", err(3)},
        {"2.5", "7", err(64)},
        {"3", "7.5", err(64)},
        {"3", "1E23", err(16)},
        {"1E23", "5", err(16)},
        // Largest accepted operands: the whole integer quotient must survive the division.
        {"7", "9.99999999999999E22", num("3")},
        {"7", "-9.99999999999999E22", num("-3")},
        {"123456789012345", "9.99999999999999E22", num("35802926913585")},
        {"9.99999999999999E22", "5", num("5")},
    };
    for (const Case& c : cases) {
        BcdWorkNumber x = work(c.x);
        EXPECT_TRUE(matches(x, number_rmdr_core(work(c.m), x), c.out))
            << "rmdr(" << c.x << " by " << c.m << ")";
    }
}

// The error of x takes precedence over the error of the divisor: 9 against 4 gives 9, and 4 shows
// only once x is a valid number. An infinity or a truth value on either side is no usable operand
// and gives error 3.
TEST(NumberUtilsRmdr, ErrorsAndOtherKinds) {
    BcdWorkNumber x = work_error(9);
    EXPECT_TRUE(matches(x, number_rmdr_core(work_error(4), x), err(9)));
    x = work("7");
    EXPECT_TRUE(matches(x, number_rmdr_core(work_error(4), x), err(4)));
    x = infinity(true);
    EXPECT_TRUE(matches(x, number_rmdr_core(work("3"), x), err(3)));
    x = work("7");
    EXPECT_TRUE(matches(x, number_rmdr_core(kind(WORK_TRUE), x), err(3)));
}

// --- Exponents and scaling --------------------------------------------------------------------

TEST(NumberUtilsExponent, DecimalExponent) {
    // The exponent is that of the normalised number: 0.05 is 5E-2 and gives -2, and -1234 gives 3
    // whatever its sign. Errors and infinities give 5000, which lies outside -999 to 999 and so
    // cannot be mistaken for a real exponent. Zero gives 0, the same as 5 does, so a caller that
    // must tell them apart has to test for zero itself.
    const struct {
        BcdWorkNumber x;
        int16_t e;
    } cases[] = {
        {work("0.05"), -2},    {work("9.9E99"), 99},    {work("0"), 0},
        {work("-1234"), 3},    {work("1E-999"), -999},  {work("9.99E999"), 999},
        {work_error(3), 5000}, {infinity(false), 5000},
    };
    for (const auto& c : cases) EXPECT_EQ(number_exponent10(c.x), c.e) << text(c.x);
}

// Unlike number_exponent10, this form can report why there is no exponent: an error operand keeps
// its code 8, and a value of another kind becomes error 3.
TEST(NumberUtilsExponent, ExponentAsNumber) {
    const struct {
        BcdWorkNumber x;
        Outcome out;
    } cases[] = {
        {work("1234"), num("3")},   {work("0.05"), num("-2")},      {work("5"), num("0")},
        {work("0"), num("0")},      {work("-1E-999"), num("-999")}, {work_error(8), err(8)},
        {kind(WORK_UNDEF), err(3)},
    };
    for (const auto& c : cases) {
        BcdWorkNumber x = c.x;
        EXPECT_TRUE(matches(x, number_exponent_as_number(x), c.out)) << text(c.x);
    }
}

TEST(NumberUtilsScale10, MovesTheExponentWithinTheLimits) {
    struct Case {
        const char* x;
        int16_t n;
        Outcome out;
    };
    // The count itself is limited to ±1998, the distance between the extreme exponents -999 and
    // 999. That widest move still works in both directions, as 1E-999 to 1E999 shows. One step
    // further, +1999 is error 3 while -1999 gives 0 with no error. An accepted count that takes
    // the number below 10^-999 also gives 0, and -5 then leaves no sign on the zero.
    const Case cases[] = {
        {"1.5", 3, num("1500")},
        {"-1.5", -3, num("-0.0015")},
        {"0", 1999, num("0")},  // zero is settled before the count is looked at
        {"1", 1999, err(3)},
        {"1", -1999, num("0")},
        {"1E-999", 1998, num("1E999")},
        {"9.99999999999999E999", -1998, num("9.99999999999999E-999")},
        {"5", -1000, num("0")},  // below 10^-999: zero, no error
        {"-5", -1000, num("0")},
    };
    for (const Case& c : cases) {
        BcdWorkNumber x = work(c.x);
        EXPECT_TRUE(matches(x, number_scale10(x, c.n), c.out)) << c.x << " n=" << c.n;
    }
}

// Scaling 1 by 10^1000 uses an accepted count but leaves the range, so the function returns 0 and
// leaves a signed infinity in x. A returned 0 therefore does not promise a finite number; the
// overflow becomes an error when number_from_work stores the value.
TEST(NumberUtilsScale10, OverflowLeavesAnInfinityForTheStoredConversion) {
    for (const char* in : {"1", "-1"}) {
        BcdWorkNumber x = work(in);
        EXPECT_EQ(number_scale10(x, 1000), 0);
        EXPECT_EQ(bcd_classify(x), in[0] == '-' ? BCD_CLASS_MINUS_INF : BCD_CLASS_PLUS_INF);
        BcdNumber stored;
        number_from_work(x, stored);
        EXPECT_TRUE(number_is_error(stored));
    }
    BcdWorkNumber x = work_error(16);
    EXPECT_EQ(number_scale10(x, 1), 16);
    x = infinity(false);
    // The kind of x is checked before the count. Otherwise -2000 would take the path for very
    // small results and turn the infinity into 0.
    EXPECT_TRUE(matches(x, number_scale10(x, -2000), err(3)));
}

// --- Integer conversion -----------------------------------------------------------------------

TEST(NumberUtilsToInt, SixteenBit) {
    struct Case {
        BcdWorkNumber x;
        uint16_t code;
        int16_t value;
    };
    // The fraction is cut towards zero, so -2.9 gives -2, but the range test applies to the number
    // with its fraction: 32767.5 is refused with 16 although its integer part would fit. An
    // infinity or a truth value also gives 16, while an error operand returns its own code. The
    // value column is not read in the rows with a code.
    const Case cases[] = {
        {work("32767"), 0, 32767},   {work("-32768"), 0, -32768}, {work("-2.9"), 0, -2},
        {work("12345.9"), 0, 12345}, {work("1E-5"), 0, 0},        {work("0"), 0, 0},
        {work("32767.5"), 16, 0},    {work("-32768.5"), 16, 0},   {work("1E99"), 16, 0},
        {infinity(true), 16, 0},     {kind(WORK_FALSE), 16, 0},   {work_error(62), 62, 0},
    };
    for (const Case& c : cases) {
        // 777 is no expected value in the table, so finding it afterwards proves that a failed
        // conversion did not write to out. Callers may rely on their variable keeping its old
        // content in that case.
        int16_t out = 777;
        const BcdWorkNumber before = c.x;
        EXPECT_EQ(number_to_int16(c.x, out), c.code) << text(c.x);
        EXPECT_EQ(out, c.code == 0 ? c.value : 777) << text(c.x);
        EXPECT_EQ(text(c.x), text(before));
    }
}

TEST(NumberUtilsToInt, ThirtyTwoBit) {
    struct Case {
        BcdWorkNumber x;
        uint16_t code;
        int32_t value;
    };
    // INT32_MIN must be accepted although its magnitude, 2147483648, does not fit a positive
    // int32_t, so the two signs need different limits. As in the 16-bit form, 2147483647.5 is
    // already out of range while 2147483646.9 is cut to 2147483646.
    const Case cases[] = {
        {work("2147483647"), 0, 2147483647},
        {work("-2147483648"), 0, INT32_MIN},
        {work("2147483646.9"), 0, 2147483646},
        {work("-123456.789"), 0, -123456},
        {work("2147483647.5"), 16, 0},
        {work("2147483648"), 16, 0},
        {work("-2147483648.1"), 16, 0},
        {work("1E10"), 16, 0},
        {work_error(1), 1, 0},
    };
    for (const Case& c : cases) {
        int32_t out = 777;
        EXPECT_EQ(number_to_int32(c.x, out), c.code) << text(c.x);
        EXPECT_EQ(out, c.code == 0 ? c.value : 777) << text(c.x);
    }
}

// --- Error values and small constants ----------------------------------------------------------

TEST(NumberUtilsConstants, MakeErrorAndSmallIntegers) {
    BcdWorkNumber x = work("5");
    // The code comes back as the return value as well as being written into x, so a caller can set
    // the error and return it in one statement.
    EXPECT_EQ(number_make_error(69, x), 69);
    EXPECT_EQ(x.mant[0], WORK_ERROR);
    EXPECT_EQ(x.exp, 69);

    for (uint16_t n = 0; n <= 10; ++n) {
        // x starts as a negative number with a fraction, so digits or a sign left over from the
        // old value would show in the comparison.
        x = work("-7.5");
        EXPECT_EQ(number_from_small_int(x, n), 0);
        EXPECT_EQ(text(x), text(work(std::to_string(n).c_str()))) << n;
    }
    x = work("1");
    // The raw bytes are spelled out here to pin the layout without relying on work(). The first
    // byte holds the leading digit, and the last two hold the exponent word, low byte first: 00 10
    // is 0x1000 for exponent 0, and 01 10 below is 0x1001 for the exponent 1 of ten.
    EXPECT_EQ(text(x), "01 00 00 00 00 00 00 00 00 00 00 10");
    number_from_small_int(x, 10);
    EXPECT_EQ(text(x), "01 00 00 00 00 00 00 00 00 00 01 10");
    for (uint16_t n : {11, 65535}) {
        x = work("1");
        EXPECT_TRUE(matches(x, number_from_small_int(x, n), err(16))) << n;
    }
}

// --- Round-off tail ----------------------------------------------------------------------------

TEST(NumberUtilsCleanTail, RemovesTailsOfUpToNineUnits) {
    // The decision rests on the last four of the fifteen digits. Tails such as 0001 and 0009 are
    // dropped; 9991, 9995 and 9999 are rounded up, and the carry may run through the whole number:
    // 9.99999999999991E-5 becomes 1E-4. The same carry at exponent 999 would need 1E1000 and gives
    // error 3. Tails 0010 and 9990 are one unit too far from a round value and stay as they are.
    const struct {
        BcdWorkNumber x;
        Outcome out;
    } cases[] = {
        {work("0.300000000000001"), num("0.3")},
        {work("5.00000000000009"), num("5")},
        {work("2.99999999999999"), num("3")},
        {work("-2.99999999999995"), num("-3")},
        {work("1.23456789019991"), num("1.2345678902")},
        {work("9.99999999999991E-5"), num("1E-4")},
        {work("2.9999999999999"), num("2.9999999999999")},    // tail 9990
        {work("5.0000000000001"), num("5.0000000000001")},    // tail 0010
        {work("0.30000000000001"), num("0.30000000000001")},  // fourteen digits: tail 0010
        {work("0"), num("0")},
        {work("9.99999999999991E999"), err(3)},
        {work_error(25), err(25)},
    };
    for (const auto& c : cases) {
        BcdWorkNumber x = c.x;
        EXPECT_TRUE(matches(x, number_clean_tail(x), c.out)) << text(c.x);
    }
    // An infinity passes through unchanged with code 0, whereas number_signum and number_scale10
    // turn it into error 3.
    BcdWorkNumber x = infinity(true);
    EXPECT_EQ(number_clean_tail(x), 0);
    EXPECT_EQ(text(x), text(infinity(true)));
}

// --- Text to number ----------------------------------------------------------------------------

// Parses exactly the bytes given, from a heap block of that size, so that a read past the end
// is caught by the address sanitizer.
uint16_t parse_exact(const std::string& bytes, BcdWorkNumber& x) {
    auto block = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    // Only the first bytes.size() bytes are the text; the extra byte keeps a zero-sized block
    // from being a null pointer and is poisoned by its value, not read.
    block[bytes.size()] = '7';
    // The view is built from pointer and length, so zero bytes inside the text reach the parser.
    // Built from the pointer alone, it would end at the first zero byte and the parser's own stop
    // at that byte would go untested.
    return number_from_text(std::string_view(block.get(), bytes.size()), x);
}

TEST(NumberUtilsFromText, ReadsWellFormedTexts) {
    struct Case {
        std::string in;
        const char* value;
    };
    // Signs do not cancel, so \"--5\" is -5. A missing mantissa before an exponent mark counts as
    // 1, which makes \"E-2\" 0.01. Digits after the fifteenth are dropped. The range applies to
    // the normalised exponent and not to the one written: \"12E998\" is 1.2E999 and fits,
    // \"0.012E-997\" is 1.2E-999 and fits, but \"0.1E-999\" would be 1E-1000 and becomes 0.
    const Case cases[] = {
        {"123.45", "1.2345E2"},
        {".05", "5E-2"},
        {"0.05", "5E-2"},
        {"1.5E-3", "1.5E-3"},
        {"-0", "0"},
        {"0", "0"},
        {"00", "0"},
        {"1e98", "1E98"},
        {"E-2", "1E-2"},
        {"-E5", "-1E5"},
        {"12345678901234567", "1.23456789012345E16"},
        {"0.000123456789012345678", "1.23456789012345E-4"},
        {"99999999999999999", "9.99999999999999E16"},  // dropped, not rounded
        {"1E999", "1E999"},
        {"9.99999999999999E999", "9.99999999999999E999"},
        {"1E-999", "1E-999"},
        {"0.1E-999", "0"},
        {"1E-1000", "0"},
        {"1E-9999", "0"},
        {"0E5000", "0"},
        {"12E998", "1.2E999"},
        {"0.012E-997", "1.2E-999"},
        {"5.", "5"},
        {"--5", "-5"},
        {"+5", "5"},
        {"- 1 2 . 5\n", "-12.5"},
        {"1E+05", "1E5"},
        {"1E-0005", "1E-5"},
        {"1E 0999", "1E999"},
        {"\xEC\xEB"
         "5",
         "-5"},
        {"\xEC\xEA"
         "5",
         "5"},
        {"2E\xEC\xEB"
         "3",
         "2E-3"},
        {"-1E-3", "-1E-3"},
        {"0\xE4\x04", "0"},
        {"0.0\xE4\x04 junk that is never read", "0"},
        {std::string("5\0junk", 6), "5"},
    };
    for (const Case& c : cases) {
        // x starts as 42, which no row expects, so a parser that returned 0 without writing its
        // result would fail the comparison.
        BcdWorkNumber x = work("42");
        EXPECT_EQ(parse_exact(c.in, x), 0) << "'" << c.in << "'";
        EXPECT_EQ(text(x), text(work(c.value))) << "'" << c.in << "'";
    }
}

// Malformed texts and numbers that are too large share error 3: \"12E999\" is well formed but
// means 1.2E1000. Numbers that are too small are not refused, they read as 0. A sign is accepted
// only ahead of the digits of the mantissa or the exponent, and a written exponent mark needs at
// least one digit after it. \".E5\" fails although \"E5\" is valid, because a lone point does not
// count as an omitted mantissa.
TEST(NumberUtilsFromText, RejectsWhatIsNoNumber) {
    const std::string cases[] = {
        "",
        " ",
        "-",
        ".",
        "E",
        "1E",
        "1E-",
        "1 E ",
        ".E5",
        "..5",
        "1.2.3",
        "1E5E5",
        "1E5.5",
        "5-",
        "1-2",
        "1+2",
        "1E5-",
        "abc",
        "1x",
        "12 3a",
        "0x10",
        ":",
        "\xEC",
        "\xEC\x41",
        "5\xEC\xEB",
        "\xE4\x04",
        "5\xE4\x04",    // the end mark only follows a leading zero
        "1E0\xE4\x04",  // nor an exponent digit
        "1E1000",
        "12E999",
        "10E999",
        "E1000",
        std::string("\0", 1),
    };
    for (const std::string& c : cases) {
        BcdWorkNumber x = work("42");
        EXPECT_TRUE(matches(x, parse_exact(c, x), err(3))) << "'" << c << "'";
    }
}

TEST(NumberUtilsFromText, StopsAtTheEndOfItsView) {
    // The same bytes give different results depending on where the text ends: nothing past
    // the view is looked at, not even to complete a two-byte character.
    const char bytes[] = "0\xE4\x04";
    // Three bytes hold the zero and the complete end mark, so the text reads as 0. With two bytes
    // the mark is cut in half, and its first byte alone is no valid character, which gives error 3
    // even though the missing byte follows in memory.
    BcdWorkNumber x;
    EXPECT_EQ(number_from_text(std::string_view(bytes, 3), x), 0);
    EXPECT_EQ(number_from_text(std::string_view(bytes, 2), x), 3);
    // The literal is written in two pieces because a hex escape swallows every hex digit after it:
    // joined together, \xEB5 would be a single escape that is too large for a char.
    const char sign[] =
        "\xEC\xEB"
        "5";
    EXPECT_EQ(number_from_text(std::string_view(sign, 1), x), 3);
    const char digits[] = "123456";
    EXPECT_EQ(number_from_text(std::string_view(digits, 3), x), 0);
    EXPECT_EQ(text(x), text(work("123")));
    // A terminated text passes as it is.
    EXPECT_EQ(number_from_text("-2.5E-7", x), 0);
    EXPECT_EQ(text(x), text(work("-2.5E-7")));
}

TEST(NumberUtilsFromText, OverlongTexts) {
    struct Case {
        std::string in;
        Outcome out;
    };
    // The length of the digit string counts towards the exponent before the range is judged. A
    // thousand nines alone are 9.99…E999, and E-990 brings that down to exponent 9. A 1 with 999
    // zeros is the last power of ten that fits, and one zero more is error 3. Leading zeros in the
    // exponent, blanks and repeated signs may be of any of these lengths without affecting the
    // value.
    const Case cases[] = {
        {std::string(100000, '1'), err(3)},
        {"0." + std::string(5000, '0') + "1", num("0")},
        {std::string(1000, '9') + "E-990", num("9.99999999999999E9")},
        {"1" + std::string(1000, '0'), err(3)},
        {"1" + std::string(999, '0'), num("1E999")},
        {"1E" + std::string(10000, '0') + "5", num("1E5")},
        {std::string(50000, ' ') + "7", num("7")},
        {std::string(50000, '-') + "7", num("-7")},
        {std::string(100000, '0'), num("0")},
    };
    for (const Case& c : cases) {
        BcdWorkNumber x;
        EXPECT_TRUE(matches(x, parse_exact(c.in, x), c.out)) << c.in.substr(0, 20) << "...";
    }
}

// A well-formed result is the error 3 or a canonical finite working number.
::testing::AssertionResult canonical(const BcdWorkNumber& x, uint16_t code) {
    if (code == 3) {
        return bcd_classify(x) == BCD_CLASS_ERROR && bcd_error_code(x) == 3
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "code 3 without error 3: " << text(x);
    }
    if (code != 0) return ::testing::AssertionFailure() << "code " << code;
    // An exponent word of 0 is reserved for zero, and then the other bytes must be 0 too. This
    // also rules out a negative zero and leftover digits.
    if (x.exp == 0) {
        return text(x) == text(BcdWorkNumber{}) ? ::testing::AssertionSuccess()
                                                : ::testing::AssertionFailure() << text(x);
    }
    // The first byte holds one digit from 1 to 9, so the number is normalised and its kind nibble
    // is 0. The next seven bytes hold two decimal digits each, which makes fifteen in all, and the
    // two bytes after them must be 0.
    bool ok = x.mant[0] >= 0x01 && x.mant[0] <= 0x09 && x.zero[0] == 0 && x.zero[1] == 0;
    for (int i = 1; i < 8; ++i) ok = ok && (x.mant[i] >> 4) <= 9 && (x.mant[i] & 0xF) <= 9;
    // Taking off the offset of a negative number leaves the biased exponent, whose four nibbles
    // must be decimal. With 0x1000 standing for exponent 0, the limits 0x0001 and 0x1999 are the
    // exponents -999 and 999.
    const uint16_t m = x.exp >= BCD_EXP_NEGATIVE ? x.exp - BCD_EXP_NEGATIVE : x.exp;
    for (int shift = 0; shift < 16; shift += 4) ok = ok && ((m >> shift) & 0xF) <= 9;
    ok = ok && m >= 0x0001 && m <= 0x1999;
    return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << text(x);
}

TEST(NumberUtilsFromText, RandomBytesNeverGiveAMalformedNumber) {
    // Bytes drawn mostly from those a number is made of, so that many strings parse.
    const std::string alphabet = std::string("0123456789.eE+- \n") + "\xEC\xEA\xEB\xE4\x04";
    // What an accepted text may hold; 0xE4 0x04 only as the end mark after a leading zero.
    const std::string allowed = "0123456789.eE+- \n\xEC\xEA\xEB";
    // The fixed seed repeats the same strings on each run with a given standard library, so a
    // failure can be reproduced from the bytes it prints.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
    std::uniform_int_distribution<int> any_byte(0, 255);
    std::uniform_int_distribution<int> percent(0, 99);
    int accepted = 0;
    for (int round = 0; round < 100000; ++round) {
        std::string bytes(static_cast<size_t>(length(rng)), ' ');
        for (char& b : bytes) {
            // About one byte in twenty is drawn from all 256 values. More of them would make
            // nearly every string invalid, and the checks on accepted texts further down would
            // hardly run.
            b = static_cast<char>(percent(rng) < 5 ? any_byte(rng) : alphabet[pick(rng)]);
        }
        BcdWorkNumber x;
        const uint16_t code = parse_exact(bytes, x);
        ASSERT_TRUE(canonical(x, code)) << testnum::hex(bytes.data(), bytes.size());
        if (code != 0) continue;
        ++accepted;
        // Only number bytes are accepted.
        const std::string read = bytes.substr(0, bytes.find('\0'));
        // Whatever follows an end mark is never read and may hold arbitrary bytes, so the
        // character check applies only to texts without one. Bytes after the first zero byte were
        // cut off above for the same reason.
        const bool end_mark = read.find("\xE4\x04") != std::string::npos;
        if (!end_mark) {
            ASSERT_EQ(read.find_first_not_of(allowed), std::string::npos)
                << testnum::hex(bytes.data(), bytes.size());
        }
        // The debug text of the result reads back as the same number.
        char debug[NUMBER_DEBUG_TEXT_LENGTH + 1];
        number_debug_text(debug, x);
        BcdWorkNumber again;
        // The round trip loses nothing because the debug text carries all fifteen digits and a
        // three-digit exponent, as much as a finite working number holds.
        ASSERT_EQ(number_from_text(debug, again), 0) << debug;
        ASSERT_EQ(text(again), text(x)) << debug;
    }
    // Without a minimum number of accepted strings, a parser that refused everything would pass
    // this test.
    EXPECT_GT(accepted, 5000);
}

TEST(NumberUtilsFromText, DecoratedNumbersReadAsTheirPlainForm) {
    // Random numbers of up to 23 significant digits written plainly (the oracle reads these)
    // and then with the decorations the parser allows: blanks and line feeds, two-byte signs,
    // '+', a lower-case exponent mark and leading zeros in the exponent.
    std::mt19937 rng(777);
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const bool negative = chance(50);
        const int int_len = static_cast<int>(rng() % 12);
        // The fraction gets at most 23 - int_len digits, which keeps the total within the 23 that
        // the oracle reads: with 11 integer digits, rng() % 13 leaves at most 12 for the fraction.
        const int frac_len = static_cast<int>(rng() % (24 - int_len));
        std::string int_part = digits(int_len);
        std::string frac_part = digits(frac_len);
        // With no digits at all, a text such as \"E5\" would remain, which the parser reads as
        // 1E5. The inserted zero keeps the random number an ordinary one.
        if (int_part.empty() && frac_part.empty()) int_part = "0";
        const bool with_exponent = chance(60);
        // Exponents run from -950 to 949. The integer part can add at most 10 and the fraction can
        // take away at most 23, so the results stay between -973 and 959 and neither overflow nor
        // underflow can occur.
        const int exponent = static_cast<int>(rng() % 1900) - 950;

        std::string plain = negative ? "-" : "";
        plain += int_part;
        if (!frac_part.empty()) plain += "." + frac_part;
        if (with_exponent) plain += "E" + std::to_string(exponent);
        BcdWorkNumber expected = work(plain.c_str());
        // The oracle keeps a sign on zero; the parser never makes a negative zero.
        if (expected.exp == BCD_EXP_NEGATIVE) expected = BcdWorkNumber{};

        std::string fancy;
        auto blank = [&]() {
            if (chance(15)) fancy += chance(50) ? " " : "\n";
        };
        // This plus may stand directly before a minus. The minus still decides the sign, so the
        // expected value does not depend on the plus.
        if (chance(20)) fancy += "+";
        if (negative) fancy += chance(50) ? "-" : "\xEC\xEB";
        for (char c : int_part) {
            blank();
            fancy += c;
        }
        if (!frac_part.empty()) {
            fancy += ".";
            for (char c : frac_part) {
                fancy += c;
                blank();
            }
        }
        if (with_exponent) {
            fancy += chance(50) ? "E" : "e";
            blank();
            if (exponent < 0) {
                fancy += chance(50) ? "-" : "\xEC\xEB";
            } else if (chance(30)) {
                fancy += chance(50) ? "+" : "\xEC\xEA";
            }
            fancy +=
                std::string(rng() % 3, '0') + std::to_string(exponent < 0 ? -exponent : exponent);
        }
        BcdWorkNumber x;
        ASSERT_EQ(parse_exact(fancy, x), 0) << fancy << " (" << plain << ")";
        ASSERT_EQ(text(x), text(expected)) << fancy << " (" << plain << ")";
    }
}

// --- Debug text --------------------------------------------------------------------------------

BcdWorkNumber bytes12(std::initializer_list<uint8_t> b) {
    // The bytes are given in memory order, so the last two are the exponent word with its low byte
    // first. The copy takes sizeof x bytes whatever the length of the list, so a caller must
    // supply all twelve.
    BcdWorkNumber x{};
    std::memcpy(&x, std::data(b), sizeof x);
    return x;
}

// Any 32-bit integer as a stored number, against the same integer written out in decimal: the
// one conversion the graph records and the calculus workers take their integers from.
TEST(NumberUtilsFromInt, EveryWidthAndBothSigns) {
    // The values cover one to ten digits and trailing zeros, which must come out normalised just
    // as they do from text. INT32_MIN is the critical one: its magnitude does not fit an int32_t,
    // so it cannot simply be negated as an int32_t before its digits are taken.
    const int32_t cases[] = {
        0,      1,         -1,         9,          10,        -10,           99,       1000,
        -65536, 999999999, 1000000000, -123456789, INT32_MAX, INT32_MIN + 1, INT32_MIN};
    for (const int32_t n : cases) {
        const BcdNumber from_int = number_stored_from_int(n);
        const BcdNumber from_text = number_stored_from_text(std::to_string(n));
        EXPECT_EQ(std::memcmp(from_int.bytes, from_text.bytes, sizeof from_int.bytes), 0) << n;
    }
}

TEST(NumberUtilsDebugText, EveryKindAndForm) {
    // Finite numbers show fifteen digits and a signed three-digit exponent; words and exact forms
    // are padded with blanks to the same width. Any error prints as ERROR and returns 3, so error
    // 64 returns 3 as well and its own code is lost. In the exact forms the fraction bar appears
    // as \"a\", which makes 2 1/3 \"2a1a3\", and the last letter names the form: B for a fraction,
    // P for a multiple of π and T for a sum of roots.
    const struct {
        BcdWorkNumber x;
        const char* text;
        uint16_t code;
    } cases[] = {
        {work("123.45"), "+1.23450000000000E+002", 0},
        {work("-0.05"), "-5.00000000000000E-002", 0},
        {work("0"), "+0.00000000000000E+000", 0},
        {work("-9.99999999999999E999"), "-9.99999999999999E+999", 0},
        {work("1E-999"), "+1.00000000000000E-999", 0},
        {work_error(3), "ERROR                 ", 3},
        {work_error(64), "ERROR                 ", 3},
        {kind(WORK_UNDEF), "UNDEF                 ", 0},
        {kind(WORK_TRUE), "TRUE                  ", 0},
        {kind(WORK_FALSE), "FALSE                 ", 0},
        {infinity(false), "INFINITY              ", 0},
        {infinity(true), "-INFINITY             ", 0},
        // Exact forms: 1/2, 2 1/3, -3/4 pi, 12 pi, (sqrt 6 - sqrt 2)/4, 2 - sqrt 3.
        {bytes12({0x01, 0xA2, 0, 0, 0, 0, 0, 0, 0, 0, 0xA2, 0x10}), "+1a2             B    ", 0},
        {bytes12({0x02, 0xA1, 0xA3, 0, 0, 0, 0, 0, 0, 0, 0xA4, 0x10}), "+2a1a3           B    ", 0},
        {bytes12({0x03, 0xA4, 0, 0, 0, 0, 0, 0, 0, 0, 0xC2, 0x60}), "-3a4             P    ", 0},
        {bytes12({0x01, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0xC1, 0x10}), "+12              P    ", 0},
        {bytes12({0x00, 0x02, 0x01, 0x04, 0x00, 0x06, 0x01, 0x04, 0, 0, 0xB1, 0x60}),
         "-01r002s04+01r006s04 T", 0},
        {bytes12({0x00, 0x01, 0x02, 0x01, 0x00, 0x03, 0x01, 0x01, 0, 0, 0xB6, 0x10}),
         "+02r001s01-01r003s01 T", 0},
    };
    for (const auto& c : cases) {
        char buffer[NUMBER_DEBUG_TEXT_LENGTH + 1];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(number_debug_text(buffer, c.x), c.code) << c.text;
        // The comparison includes the terminator, and the '#' filling exposes any position that
        // was not written. Each expected text must be exactly NUMBER_DEBUG_TEXT_LENGTH characters
        // long, because sizeof buffer bytes are read from it too.
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(c.text, sizeof buffer))
            << text(c.x);
    }
}

// --- Text helpers ------------------------------------------------------------------------------

TEST(NumberUtilsTextHelpers, CopyAppendAndPadStayInsideTheBuffer) {
    char small[4];
    // The helpers learn the size from the buffer itself and keep one place for the terminator, so
    // four bytes hold three characters and the rest is cut without a message.
    number_text_copy("12345", small);
    EXPECT_STREQ(small, "123");
    char buf[8];
    number_text_copy("123", buf);
    number_text_append("45", buf);
    EXPECT_STREQ(buf, "12345");
    number_text_append("6789", buf);
    EXPECT_STREQ(buf, "1234567");
    char full[3] = {'a', 'b', 'c'};  // no terminator: counts as full
    number_text_append("x", full);
    // Nothing is appended to a full buffer, but its last character gives way to a terminator, so
    // the result is always a terminated string.
    EXPECT_EQ(std::string(full, 3), std::string("ab\0", 3));

    struct Pad {
        int width;
        const char* text;
        const char* result;
    };
    // The number of zeros is the width less the length of the text, and a width that is too small
    // or negative adds none. The zeros are written first: width 12 with \"42\" calls for ten, only
    // seven fit into the eight bytes, and the number itself is lost entirely.
    for (const Pad& p :
         {Pad{5, "42", "00042"}, Pad{2, "123", "123"}, Pad{3, "123", "123"}, Pad{0, "", ""},
          Pad{-3, "7", "7"}, Pad{1, "", "0"}, Pad{12, "42", "0000000"}}) {
        char out[8];
        number_text_zero_pad(p.width, out, p.text);
        EXPECT_STREQ(out, p.result) << p.width << " " << p.text;
    }
    number_text_copy("x", std::span<char>());  // an empty buffer is left alone
}

// --- Extended-form steps -----------------------------------------------------------------------

TEST(NumberUtilsExt, StepsDoNotRound) {
    using Step = uint16_t (*)(BcdExtNumber&, const BcdExtNumber&);
    // The add and multiply steps take the accumulator last, while subtract and divide take it
    // first. The lambdas swap the arguments so that one table can drive all of them; having no
    // captures, they convert to the plain function pointer type.
    const Step add = [](BcdExtNumber& acc, const BcdExtNumber& s) {
        return number_ext_add(s, acc);
    };
    const Step add_alt = [](BcdExtNumber& acc, const BcdExtNumber& s) {
        return number_ext_add_alt(s, acc);
    };
    const Step mul = [](BcdExtNumber& acc, const BcdExtNumber& s) {
        return number_ext_mul(s, acc);
    };
    struct Case {
        const char* name;
        Step step;
        const char* acc;
        const char* s;
        const char* result;
    };
    // Digits past the 23rd are dropped: 2 ÷ 3 ends in 6, and the square of the cut root of 2 stays
    // just below 2. The alternative forms clear a result that is only cancellation residue: 1 -
    // 1.0000000000001 is -1E-13 in the plain step and 0 in the other. A residue of 1E-12 is still
    // kept, so the limit lies between these two.
    const Case cases[] = {
        {"add", add, "1", "1E-22", "1.0000000000000000000001"},
        {"add", add, "-5", "5", "0"},
        {"add_alt", add_alt, "1", "-0.9999999999999", "0"},
        {"add_alt", add_alt, "1", "-0.999999999999", "1E-12"},
        {"sub", number_ext_sub, "1", "1.0000000000001", "-1E-13"},
        {"sub_alt", number_ext_sub_alt, "1", "1.0000000000001", "0"},
        {"mul", mul, "1.4142135623730950488016", "1.4142135623730950488016",
         "1.9999999999999999999997"},
        {"div", number_ext_div, "2", "3", "0.66666666666666666666666"},
        {"div", number_ext_div, "-1", "7E-5", "-14285.714285714285714285"},
    };
    for (const Case& c : cases) {
        BcdExtNumber acc = ext(c.acc);
        const BcdExtNumber s = ext(c.s);
        EXPECT_EQ(c.step(acc, s), 0) << c.name;
        EXPECT_EQ(text(acc), text(ext(c.result))) << c.name << "(" << c.acc << ", " << c.s << ")";
        EXPECT_EQ(text(s), text(ext(c.s))) << c.name << " changed its operand";
    }
}

BcdExtNumber ext_error_value(uint16_t code) {
    BcdExtNumber x{};
    x.digits[0] = WORK_ERROR;
    x.exp = code;
    return x;
}

// When both sides hold errors, the accumulator's wins, so 25 survives a factor with error 4. This
// lets a chain of steps run on and still report its first error at the end, provided the
// accumulator is not reset in between.
TEST(NumberUtilsExt, ErrorsAndNonFiniteResults) {
    BcdExtNumber acc = ext_error_value(25);
    EXPECT_EQ(number_ext_mul(ext_error_value(4), acc), 25);
    EXPECT_EQ(bcd_error_code_ext(acc), 25);
    acc = ext("2");
    EXPECT_EQ(number_ext_sub(acc, ext_error_value(4)), 4);
    EXPECT_EQ(bcd_error_code_ext(acc), 4);
    // An infinity from an earlier step cannot go through the core.
    acc = ext("inf");
    EXPECT_EQ(number_ext_add(ext("1"), acc), 3);
    EXPECT_EQ(bcd_error_code_ext(acc), 3);
    // Overflow and a zero divisor stay in acc for the caller's final classification.
    acc = ext("9E999");
    // Here a returned 0 does not mean that acc is finite. The caller has to classify acc after the
    // last step, or it would carry on with an infinity.
    EXPECT_EQ(number_ext_mul(ext("2"), acc), 0);
    EXPECT_EQ(bcd_classify_ext(acc), BCD_CLASS_PLUS_INF);
    acc = ext("1");
    EXPECT_EQ(number_ext_div(acc, ext("0")), 0);
    EXPECT_NE(bcd_classify_ext(acc), BCD_CLASS_FINITE);
}

TEST(NumberUtilsExt, SquareRoot) {
    struct Case {
        const char* in;
        const char* out;
        uint16_t code;
    };
    // Roots are cut after 23 digits and not rounded: the root of 2 continues with 8 after the
    // final 6 shown. An odd exponent has to be made even first, so 1E-999 is taken as 10E-1000 and
    // gives the root of 10 times 10^-500. A negative operand gives error 17.
    const Case cases[] = {
        {"2", "1.4142135623730950488016", 0},           {"4", "2", 0}, {"0.01", "0.1", 0},
        {"1E-999", "3.1622776601683793319988E-500", 0}, {"0", "0", 0}, {"-4", nullptr, 17},
    };
    for (const Case& c : cases) {
        BcdExtNumber acc = ext(c.in);
        EXPECT_EQ(number_ext_sqrt(acc), c.code) << c.in;
        if (c.out != nullptr) {
            EXPECT_EQ(text(acc), text(ext(c.out))) << c.in;
        } else {
            EXPECT_EQ(bcd_error_code_ext(acc), c.code) << c.in;
        }
    }
    BcdExtNumber acc = ext_error_value(9);
    EXPECT_EQ(number_ext_sqrt(acc), 9);
}

TEST(NumberUtilsExt, Scale10) {
    struct Case {
        const char* in;
        int16_t n;
        const char* out;
        uint16_t code;
    };
    // The count limits match those of number_scale10: +1999 is error 3 and -1999 gives 0, except
    // that a zero operand stays 0 for either. All 23 digits survive the move, since only the
    // exponent changes.
    const Case cases[] = {
        {"1.2345678901234567890123", 3, "1234.5678901234567890123", 0},
        {"-7", -5, "-7E-5", 0},
        {"0", 1999, "0", 0},
        {"1", 1999, nullptr, 3},
        {"1", -1999, "0", 0},
        {"1", 1000, "inf", 0},
        {"-1", 1000, "-inf", 0},
        {"1", -1000, "0", 0},
    };
    for (const Case& c : cases) {
        BcdExtNumber acc = ext(c.in);
        EXPECT_EQ(number_ext_scale10(acc, c.n), c.code) << c.in << " n=" << c.n;
        if (c.out == nullptr) {
            EXPECT_EQ(bcd_error_code_ext(acc), c.code);
        } else if (std::strstr(c.out, "inf") != nullptr) {
            EXPECT_EQ(bcd_classify_ext(acc),
                      c.out[0] == '-' ? BCD_CLASS_MINUS_INF : BCD_CLASS_PLUS_INF);
        } else {
            EXPECT_EQ(text(acc), text(ext(c.out))) << c.in << " n=" << c.n;
        }
    }
    // Below -1998 all 14 bytes become 0, guard digits included.
    BcdExtNumber acc = ext("1.2345678901234567890123");
    EXPECT_EQ(number_ext_scale10(acc, -2000), 0);
    const BcdExtNumber zero{};
    EXPECT_EQ(testnum::hex(&acc, sizeof acc), testnum::hex(&zero, sizeof zero));
}

}  // namespace
