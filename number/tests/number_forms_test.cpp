// Stored and working number forms, the constants table, the checked working-form arithmetic,
// the exact comparison of stored numbers and the conversion of exact forms to plain decimal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/number_checked.h"
#include "number/number_dispatch.h"
#include "number/number_forms.h"
#include "testsupport/numbers.h"

namespace {

using testnum::work_error;

// "10 01 00 .." into 12 bytes; missing bytes are 0.
template <typename T>
T from_hex(const char* text) {
    // The byte images in these tests are twelve bytes long for both number types. If either type
    // changed size, the copy below would read past the buffer or leave part of the image out, so
    // the build stops here instead.
    static_assert(sizeof(T) == 12);
    uint8_t bytes[12] = {};
    const char* p = text;
    // strtoul skips the blank before each pair and leaves end just behind the last digit it used,
    // where the next turn goes on. The text "10 01" therefore fills two bytes and leaves ten
    // zeros, and a thirteenth pair would not be read.
    for (int i = 0; i < 12 && *p; ++i) {
        char* end = nullptr;
        bytes[i] = static_cast<uint8_t>(std::strtoul(p, &end, 16));
        p = end;
    }
    T out;
    // Copying bytes keeps the image exactly as written, nibbles that are no digits included, and
    // asks nothing of the buffer's alignment.
    std::memcpy(&out, bytes, sizeof out);
    return out;
}

// Nothing is checked or normalised here, so marked, malformed and error images reach the code
// under test unchanged. The failure tests depend on that.
BcdNumber stored(const char* hex) {
    return from_hex<BcdNumber>(hex);
}
BcdWorkNumber working(const char* hex) {
    return from_hex<BcdWorkNumber>(hex);
}

// The result is compared directly with literals in several tables, so those literals must spell
// out all twelve bytes in upper case with single blanks. Where a table uses a short image such as
// "10 01", the test passes it through stored() first to pad it.
std::string hex(const BcdNumber& x) {
    return testnum::hex(&x, sizeof x);
}
// The tests compare this text only with the text of another working number, never with a literal.
// A working image in a table therefore goes through working() before the comparison.
std::string hex(const BcdWorkNumber& x) {
    return testnum::text(x);
}

// The value passes through the working form and then through the stored range rules. A text
// outside that range would silently become error 3 or zero, so the comparison tables keep to
// exponents from -99 to 99.
BcdNumber stored_of(const char* value) {
    BcdNumber s;
    number_from_work(testnum::work(value), s);
    return s;
}

// Both images are written in full because they are compared as text with the output of hex().
const char* const STORED_ZERO = "00 00 00 00 00 00 00 00 00 00 00 00";
const char* const STORED_ERROR_3 = "F0 03 00 00 00 00 00 00 00 00 00 00";

// --- Stored and working forms ----------------------------------------------------------------

struct PlainImage {
    // Decimal text, turned into the expected working number by testnum::work.
    const char* value;
    // Three nibbles hold the sign and exponent, then come the fifteen digits. The exponent is
    // biased by 100 and a minus sign adds 500: -123.456 has exponent 2, so it starts 602 and goes
    // on with 1 23 45 6.
    const char* stored;
};

// Stored images of plain numbers; each also converts back from the working form unchanged.
const PlainImage PLAIN_IMAGES[] = {
    {"1", "10 01 00 00 00 00 00 00 00 00 00 00"},
    {"0.5", "09 95 00 00 00 00 00 00 00 00 00 00"},
    {"-2.5E-7", "59 32 50 00 00 00 00 00 00 00 00 00"},
    {"-123.456", "60 21 23 45 60 00 00 00 00 00 00 00"},
    {"3.1415926535898", "10 03 14 15 92 65 35 89 80 00 00 00"},
    {"1E99", "19 91 00 00 00 00 00 00 00 00 00 00"},
    {"1E-99", "00 11 00 00 00 00 00 00 00 00 00 00"},
    {"9.99999999999999E99", "19 99 99 99 99 99 99 99 99 00 00 00"},
    {"-9.99999999999999E-99", "50 19 99 99 99 99 99 99 99 00 00 00"},
    {"0", STORED_ZERO},
};

// For plain decimals, conversions A and B must give identical working bytes. They part ways only
// for exact forms and marked values, which the tests further down cover. The way back has to
// restore the image byte for byte, unused tail included.
TEST(NumberFormsPlain, StoredImagesConvertBothWays) {
    for (const PlainImage& c : PLAIN_IMAGES) {
        SCOPED_TRACE(c.value);
        BcdWorkNumber w;
        number_to_work_b(stored(c.stored), w);
        EXPECT_EQ(hex(w), hex(testnum::work(c.value)));
        number_to_work_a(stored(c.stored), w);
        EXPECT_EQ(hex(w), hex(testnum::work(c.value)));
        BcdNumber s;
        number_from_work(testnum::work(c.value), s);
        EXPECT_EQ(hex(s), c.stored);
    }
}

// The working form keeps one digit in the low nibble of byte 0, two digits in each following byte,
// and the exponent word last with its low byte first. That word is biased by 1000, with 5000 added
// for minus. Stored 593 for -2.5E-7 thus widens to 5993, seen as "93 59". An error moves its code
// into the word: "F0 03" becomes F0 with the word 3.
TEST(NumberFormsPlain, WorkingImages) {
    const struct {
        const char* stored;
        const char* working;
    } cases[] = {
        {"10 01", "01 00 00 00 00 00 00 00 00 00 00 10"},
        {"09 95", "05 00 00 00 00 00 00 00 00 00 99 09"},
        {"59 32 50", "02 50 00 00 00 00 00 00 00 00 93 59"},
        {"60 21 23 45 60", "01 23 45 60 00 00 00 00 00 00 02 60"},
        {"10 11", "01 00 00 00 00 00 00 00 00 00 01 10"},
        {"F0 03", "F0 00 00 00 00 00 00 00 00 00 03 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        BcdWorkNumber w;
        number_to_work_b(stored(c.stored), w);
        EXPECT_EQ(hex(w), hex(working(c.working)));
        // Going back from the converted number, not from a fresh one, shows that widening the
        // exponent lost nothing.
        BcdNumber back;
        number_from_work(w, back);
        EXPECT_EQ(hex(back), hex(stored(c.stored)));
    }
}

// The working form reaches much further than the three exponent nibbles of the stored form. Too
// large a magnitude becomes error 3 and too small a one becomes plain zero, whatever the sign.
// 1E100 would need the biased exponent 200, and a leading 2 already stands for a list reference.
// Error codes are kept as a byte, so 16 is stored as 0x10 and 67 as 0x43.
TEST(NumberFormsPlain, StoredRangeRules) {
    BcdWorkNumber infinity{};
    infinity.mant[0] = WORK_INFINITY;
    infinity.exp = BCD_EXP_ONE;
    BcdWorkNumber minus_infinity = infinity;
    minus_infinity.exp = BCD_EXP_MINUS_ONE;
    BcdWorkNumber undef{};
    undef.mant[0] = WORK_UNDEF;
    BcdWorkNumber truth{};
    truth.mant[0] = WORK_TRUE;
    BcdWorkNumber falsity{};
    falsity.mant[0] = WORK_FALSE;
    // The digits are all zero and only the minus part of the word is set. Storing it must give the
    // one plain zero image, or two zeros would differ when compared as bytes.
    BcdWorkNumber negative_zero{};
    negative_zero.exp = BCD_EXP_NEGATIVE;

    const struct {
        const char* name;
        BcdWorkNumber in;
        const char* stored;
    } cases[] = {
        {"1E100", testnum::work("1E100"), STORED_ERROR_3},
        {"-1E100", testnum::work("-1E100"), STORED_ERROR_3},
        {"1E999", testnum::work("1E999"), STORED_ERROR_3},
        {"1E-100", testnum::work("1E-100"), STORED_ZERO},
        {"-5E-101", testnum::work("-5E-101"), STORED_ZERO},
        {"-1E-999", testnum::work("-1E-999"), STORED_ZERO},
        {"word 0x5000", negative_zero, STORED_ZERO},
        {"infinity", infinity, STORED_ERROR_3},
        {"minus infinity", minus_infinity, STORED_ERROR_3},
        {"UNDEF", undef, STORED_ERROR_3},
        {"TRUE", truth, STORED_ERROR_3},
        {"FALSE", falsity, STORED_ERROR_3},
        {"error 16", work_error(16), "F0 10 00 00 00 00 00 00 00 00 00 00"},
        {"error 67", work_error(67), "F0 43 00 00 00 00 00 00 00 00 00 00"},
        // An error kind without a code must not come back as the number zero.
        {"error kind, code 0", work_error(0), STORED_ERROR_3},
        // A root form without a sign nibble would be stored under a list mark.
        {"root form, word 0x20B1", working("00 00 00 01 00 02 01 02 00 00 B1 20"), STORED_ERROR_3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BcdNumber s;
        // The target is filled with a pattern that is neither zero nor a result, so a byte the
        // conversion fails to write shows up in the comparison. This matters most for the zero
        // tail of short results.
        std::memset(&s, 0x5A, sizeof s);
        number_from_work(c.in, s);
        EXPECT_EQ(hex(s), c.stored);
    }
}

// An F nibble makes an error only together with a code other than 0. Here the code byte is 0 and
// the digits behind it are leftovers, which must not leak into the result: both conversions give
// the all-zero number.
TEST(NumberFormsPlain, ErrorNibbleWithoutCodeReadsAsZero) {
    const BcdNumber s = stored("F0 00 12 34");
    EXPECT_FALSE(number_is_error(s));
    for (auto convert : {number_to_work_a, number_to_work_b}) {
        BcdWorkNumber w;
        convert(s, w);
        EXPECT_EQ(hex(w), hex(working(STORED_ZERO)));
    }
}

// Form A promises a plain decimal, so a first nibble of 9 or 2 has to end in error 3. Dropping the
// mark instead would turn "90 01" into an ordinary 1.
TEST(NumberFormsPlain, MarkedBytesAreNoNumberInFormA) {
    // The real part of 1+2i still carrying its complex mark, and a list reference.
    for (const char* bytes : {"90 01", "20 01"}) {
        SCOPED_TRACE(bytes);
        BcdWorkNumber w;
        number_to_work_a(stored(bytes), w);
        EXPECT_EQ(hex(w), hex(work_error(CALC_ERR_MATH)));
    }
}

// --- Exact forms in both layouts ----------------------------------------------------------

struct ExactImage {
    const char* name;
    // In fractions and pi forms the low byte of the word holds the kind, A or C, and then the
    // index of the last nibble in use, counted from 0. Nibble A separates the groups: 123/4567 is
    // 1 2 3 A 4 5 6 7, eight nibbles, so the byte is A7. A mixed number has two separators, as 2 A
    // 1 A 3 for 2 1/3 with A4.
    const char* working;
    // The stored form puts the sign nibble, the kind and the length in front and drops the
    // hundreds digit of the word. Word 10A2 becomes 1A2, followed by the digits 1 A 2, which gives
    // "1A 21 A2".
    const char* stored;
};

// Root forms, kind B, hold two terms of four bytes that end in radicand, factor and denominator:
// 02 01 04 is 1·√2/4. The top nibble of the word is the sign of the first term, and the nibble
// after B is that of the second, 1 for plus and 6 for minus. So (√6-√2)/4 has -√2/4 first, with
// 60, and +√6/4 second, with B1.
const ExactImage EXACT_IMAGES[] = {
    {"1/2", "01 A2 00 00 00 00 00 00 00 00 A2 10", "1A 21 A2 00 00 00 00 00 00 00 00 00"},
    {"-3/4", "03 A4 00 00 00 00 00 00 00 00 A2 60", "6A 23 A4 00 00 00 00 00 00 00 00 00"},
    {"2 1/3", "02 A1 A3 00 00 00 00 00 00 00 A4 10", "1A 42 A1 A3 00 00 00 00 00 00 00 00"},
    {"123/4567", "01 23 A4 56 70 00 00 00 00 00 A7 10", "1A 71 23 A4 56 70 00 00 00 00 00 00"},
    {"pi", "01 00 00 00 00 00 00 00 00 00 C0 10", "1C 01 00 00 00 00 00 00 00 00 00 00"},
    {"2pi", "02 00 00 00 00 00 00 00 00 00 C0 10", "1C 02 00 00 00 00 00 00 00 00 00 00"},
    {"12pi", "01 20 00 00 00 00 00 00 00 00 C1 10", "1C 11 20 00 00 00 00 00 00 00 00 00"},
    {"pi/2", "01 A2 00 00 00 00 00 00 00 00 C2 10", "1C 21 A2 00 00 00 00 00 00 00 00 00"},
    {"-3pi/4", "03 A4 00 00 00 00 00 00 00 00 C2 60", "6C 23 A4 00 00 00 00 00 00 00 00 00"},
    {"(√6-√2)/4", "00 02 01 04 00 06 01 04 00 00 B1 60", "6B 10 02 01 04 00 06 01 04 00 00 00"},
    {"2-√3", "00 01 02 01 00 03 01 01 00 00 B6 10", "1B 60 01 02 01 00 03 01 01 00 00 00"},
    {"1+2√5/3", "00 01 01 01 00 05 02 03 00 00 B1 10", "1B 10 01 01 01 00 05 02 03 00 00 00"},
    // A zero first term: the sign nibble is 0, and the word comes back from the stored form
    // with the hundreds digit 9, which the root-form readers do not look at.
    {"√2/2", "00 00 00 01 00 02 01 02 00 00 B1 09", "0B 10 00 00 01 00 02 01 02 00 00 00"},
};

// Conversion B has to keep exact forms as they are, in contrast to form A. Both directions start
// from the table, so an error in one cannot be cancelled by the same error in the other.
TEST(NumberFormsExact, ImagesConvertBothWays) {
    for (const ExactImage& c : EXACT_IMAGES) {
        SCOPED_TRACE(c.name);
        BcdWorkNumber w;
        number_to_work_b(stored(c.stored), w);
        EXPECT_EQ(hex(w), hex(working(c.working)));
        BcdNumber s;
        number_from_work(working(c.working), s);
        EXPECT_EQ(hex(s), c.stored);
    }
}

// This word is 00B1, whereas the table above has 09B1 for the same √2/2. The hundreds digit is not
// stored, so both words must lead to the same twelve bytes.
TEST(NumberFormsExact, RootFormAsMadeByTheArithmeticStores) {
    BcdNumber s;
    number_from_work(working("00 00 00 01 00 02 01 02 00 00 B1 00"), s);
    EXPECT_EQ(hex(s), "0B 10 00 00 01 00 02 01 02 00 00 00");
}

// Form A evaluates the exact form with the decimal values of pi and the roots. 2-√3 is 2 -
// 1.73205080756888, which leaves 0.26794919243112 with fourteen digits, because the subtraction
// cancels the leading one.
TEST(NumberFormsExact, FormAIsPlainDecimal) {
    const struct {
        const char* stored;
        const char* value;
    } cases[] = {
        {"1C 01", "3.1415926535898"},
        {"1A 21 A2", "0.5"},
        {"6A 23 A4", "-0.75"},
        {"1B 60 01 02 01 00 03 01 01", "0.26794919243112"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        BcdWorkNumber w;
        number_to_work_a(stored(c.stored), w);
        EXPECT_EQ(hex(w), hex(testnum::work(c.value)));
    }
}

TEST(NumberFormsExact, MalformedExactFormIsAnErrorInFormA) {
    // A fraction without a separator.
    BcdWorkNumber w;
    // The nibbles read kind A, length 2 and digits 1 2 0. With no A among the digits there is no
    // denominator, and the result must be error 3 rather than the whole number 120.
    number_to_work_a(stored("1A 21 20"), w);
    EXPECT_EQ(hex(w), hex(work_error(CALC_ERR_MATH)));
}

// --- Constants -----------------------------------------------------------------------------

TEST(NumberFormsConstants, Bytes) {
    // The position in this list is part of what is tested, since constants are fetched by index.
    // Inserting an entry in the middle would shift the later ones, along with the index pairs in
    // the next test.
    const char* const images[] = {
        "00 00 00 00 00 00 00 00 00 00 00 00",  // 0
        "01 00 00 00 00 00 00 00 00 00 00 10",  // 1
        "02 00 00 00 00 00 00 00 00 00 00 10",  // 2
        "03 00 00 00 00 00 00 00 00 00 00 10",  // 3
        "04 00 00 00 00 00 00 00 00 00 00 10",  // 4
        "05 00 00 00 00 00 00 00 00 00 00 10",  // 5
        "09 00 00 00 00 00 00 00 00 00 00 10",  // 9
        "03 14 15 92 65 35 89 80 00 00 00 10",  // pi
        "02 58 81 90 45 10 25 21 00 00 99 09",  // sin 15
        "05 00 00 00 00 00 00 00 00 00 99 09",  // sin 30
        "07 07 10 67 81 18 65 48 00 00 99 09",  // sin 45
        "08 66 02 54 03 78 44 39 00 00 99 09",  // sin 60
        "09 65 92 58 26 28 90 68 00 00 99 09",  // sin 75
        "00 02 01 04 00 06 01 04 00 00 B1 60",  // (√6 - √2)/4
        "01 A2 00 00 00 00 00 00 00 00 A2 10",  // 1/2
        "00 00 00 01 00 02 01 02 00 00 B1 00",  // √2/2
        "00 00 00 01 00 03 01 02 00 00 B1 00",  // √3/2
        "00 02 01 04 00 06 01 04 00 00 B1 10",  // (√6 + √2)/4
        "02 67 94 91 92 43 11 23 00 00 99 09",  // tan 15
        "05 77 35 02 69 18 96 26 00 00 99 09",  // tan 30
        "01 73 20 50 80 75 68 88 00 00 00 10",  // tan 60
        "03 73 20 50 80 75 68 88 00 00 00 10",  // tan 75
        "00 01 02 01 00 03 01 01 00 00 B6 10",  // 2 - √3
        "00 00 00 01 00 03 01 03 00 00 B1 00",  // √3/3
        "00 00 00 01 00 03 01 01 00 00 B1 00",  // √3
        "00 01 02 01 00 03 01 01 00 00 B1 10",  // 2 + √3
    };
    // This has to abort and not merely fail: with a longer table the loop below would read past
    // the end of images.
    ASSERT_EQ(number_constants_count, static_cast<int>(std::size(images)));
    for (int i = 0; i < number_constants_count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hex(number_constants[i]), hex(working(images[i])));
    }
}

// Each decimal entry agrees with its exact twin to thirteen digits, the distance within which
// the exact trigonometric values recognise a decimal result.
TEST(NumberFormsConstants, DecimalsMatchTheirExactTwins) {
    // Indices into number_constants: the decimal sine and tangent values and the exact forms of
    // the same values.
    const struct {
        int decimal;
        int twin;
    } pairs[] = {{8, 13},  {9, 14},  {10, 15}, {11, 16}, {12, 17},
                 {18, 22}, {19, 23}, {20, 24}, {21, 25}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.decimal);
        // A copy is needed because the next two calls convert it in place and then subtract from
        // it.
        BcdWorkNumber d = number_constants[p.twin];
        ASSERT_EQ(number_to_decimal_form(d), CALC_OK);
        ASSERT_EQ(number_sub(number_constants[p.decimal], d), CALC_OK);
        // An exponent word of 0 means the difference is zero. The two agree fully and there is no
        // exponent to measure.
        if (d.exp == 0) continue;
        const int e_t = bcd_exponent_to_int(number_constants[p.decimal].exp);
        // The difference must lie at least thirteen powers of ten below the value. For a value
        // near 0.7, with exponent -1, a difference of 2E-15 gives -15 + 1 = -14 and passes, while
        // 2E-13 gives -12 and fails.
        EXPECT_LT(bcd_exponent_to_int(d.exp) - e_t, -12) << hex(d);
    }
}

// --- Comparisons of stored numbers ----------------------------------------------------------

TEST(NumberFormsCompare, CompareStoredSaysWhetherTheFirstIsGreater) {
    const BcdNumber error3 = stored(STORED_ERROR_3);
    const struct {
        BcdNumber a;
        BcdNumber b;
        // The code tells how b stands to a, not a to b: for 0 and -1 the second is smaller, hence
        // CMP_LESS. Callers that read it the other way round would reverse their result.
        CmpCode expected;
    } cases[] = {
        {stored_of("0"), stored_of("-1"), CMP_LESS},  // 2: a is the greater
        {stored_of("-1"), stored_of("0"), CMP_GREATER},
        {stored_of("1"), stored_of("1"), CMP_EQUAL},
        {stored_of("-2"), stored_of("-1"), CMP_GREATER},
        {stored_of("1.0000000000001"), stored_of("1"), CMP_LESS},  // exact, no tolerance
        {stored("1A 21 A2"), stored_of("0.5"), CMP_EQUAL},         // 1/2 against 0.5
        {stored("1C 01"), stored_of("3.1415926535898"), CMP_EQUAL},
        {error3, stored_of("1"), CMP_NOT_COMPARABLE},
        {stored_of("1"), error3, CMP_NOT_COMPARABLE},
        {stored("1A 21 20"), stored_of("1"), CMP_NOT_COMPARABLE},  // malformed fraction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.a) + " vs " + hex(c.b));
        EXPECT_EQ(number_compare_stored(c.a, c.b), c.expected);
    }
}

TEST(NumberFormsCompare, SortComparator) {
    const BcdNumber error3 = stored(STORED_ERROR_3);
    // The mark is the top bit of the first byte: 0x10 for the plain number 1 becomes 0x90.
    const BcdNumber complex_re = stored("90 01");  // real part of 1+2i, complex mark set
    const struct {
        BcdNumber a;
        BcdNumber b;
        // Here the sign is the usual one for a sort, with -1 when a comes first. A pair that
        // cannot be compared gives 1 in both orders, so a result of 1 alone does not prove that a
        // is the greater number.
        int expected;
    } cases[] = {
        {stored_of("1"), stored_of("2"), -1},
        {stored_of("2"), stored_of("1"), 1},
        {stored_of("-7.5"), stored_of("-7.5"), 0},
        {stored_of("1"), stored_of("1.0000000000001"), -1},  // exact, no tolerance
        {stored("1A 21 A2"), stored_of("0.5"), 0},
        {error3, stored_of("1"), 1},
        {stored_of("1"), error3, 1},
        {complex_re, stored_of("5"), 1},
        {stored_of("5"), complex_re, 1},
        {stored("1A 21 20"), stored_of("1"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.a) + " vs " + hex(c.b));
        // The exact form 1/2 has to be evaluated for the comparison, but that must happen on a
        // copy: sorting may not rewrite a list element as 0.5.
        const BcdNumber a_before = c.a;
        EXPECT_EQ(number_sort_compare(c.a, c.b), c.expected);
        EXPECT_EQ(hex(c.a), hex(a_before));
    }
}

// The six relations are tested from one row, so they cannot contradict each other. For 1 and 2 the
// row 0, 1, 1, 0, 1, 0 says not equal, different, less, not greater, at most, not at least.
TEST(NumberFormsCompare, CompareOpRelations) {
    // Results for the codes 5 (=), 6 (≠), 7 (<), 8 (>), 9 (≤), 10 (≥) of left code right.
    const struct {
        const char* left;
        const char* right;
        int expected[6];
    } cases[] = {
        {"1", "2", {0, 1, 1, 0, 1, 0}},
        {"2", "1", {0, 1, 0, 1, 0, 1}},
        {"-3", "-3", {1, 0, 0, 0, 1, 1}},
        {"1", "1.0000000000001", {0, 1, 1, 0, 1, 0}},  // no cancellation rule here
    };
    for (const auto& c : cases) {
        for (int code = NUMOP_EQ; code <= NUMOP_GE; ++code) {
            SCOPED_TRACE(std::string(c.left) + " op " + std::to_string(code) + " " + c.right);
            BcdNumber left = stored_of(c.left);
            // The right operand is passed first, as in the checked arithmetic. The codes run
            // without gaps from NUMOP_EQ to NUMOP_GE, which is what allows them to index the
            // expected values.
            EXPECT_EQ(number_compare_op(stored_of(c.right), left, static_cast<NumOp>(code)),
                      c.expected[code - NUMOP_EQ]);
            EXPECT_EQ(hex(left), hex(stored_of(c.left)));
        }
    }
}

// A comparison that cannot be made returns -1, which differs from both 0 for false and 1 for true.
// That covers errors on either side, complex operands, a malformed exact form and an operation
// code that is no relation.
TEST(NumberFormsCompare, CompareOpFailures) {
    const BcdNumber error16 = stored("F0 10");
    const struct {
        const char* name;
        BcdNumber left;
        BcdNumber right;
        NumOp code;
        const char* left_after;  // nullptr: unchanged
    } cases[] = {
        {"error left", error16, stored_of("1"), NUMOP_EQ, nullptr},
        {"error right", stored_of("1"), error16, NUMOP_EQ, nullptr},
        {"complex left", stored("90 01"), stored_of("1"), NUMOP_LT, nullptr},
        // A failed comparison never marks the caller's operand.
        {"not a relational code", stored_of("1"), stored_of("2"), NUMOP_SUB, nullptr},
        {"malformed fraction left", stored("1A 21 20 00 00 00 00 00 00 00 00 00"), stored_of("2"),
         NUMOP_LT, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BcdNumber left = c.left;
        EXPECT_EQ(number_compare_op(c.right, left, c.code), -1);
        EXPECT_EQ(hex(left), c.left_after ? c.left_after : hex(c.left));
    }
}

// --- Checked arithmetic --------------------------------------------------------------------

using CheckedOp = uint16_t (*)(const BcdWorkNumber&, BcdWorkNumber&);

// The code describes the second operand relative to the first, as number_compare_stored does: 1
// and 2 give CMP_GREATER. The 5E-99 row checks that tiny equal values are not taken for zero or
// for different.
TEST(NumberCheckedCmpFinite, CodeOfSecondAgainstFirst) {
    const struct {
        const char* a;
        const char* b;
        CmpCode expected;
    } cases[] = {
        {"1", "2", CMP_GREATER}, {"2", "1", CMP_LESS},          {"-1", "-2", CMP_LESS},
        {"0", "-1", CMP_LESS},   {"5E-99", "5E-99", CMP_EQUAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + ", " + c.b);
        BcdWorkNumber b = testnum::work(c.b);
        EXPECT_EQ(number_cmp_finite(testnum::work(c.a), b), c.expected);
    }
}

// The second operand is also an output: when the comparison fails it carries the error on. If both
// operands are errors, 17 and 16, b keeps its 16.
TEST(NumberCheckedCmpFinite, ErrorOperands) {
    BcdWorkNumber b = work_error(16);
    EXPECT_EQ(number_cmp_finite(work_error(17), b), CMP_NOT_COMPARABLE);
    EXPECT_EQ(hex(b), hex(work_error(16)));  // b's own error stays
    b = testnum::work("1");
    EXPECT_EQ(number_cmp_finite(work_error(17), b), CMP_NOT_COMPARABLE);
    EXPECT_EQ(hex(b), hex(work_error(17)));  // a's error is copied into b
}

// The operand comes first and the accumulator second, and the accumulator takes the result: sub
// with accumulator 3 and operand 1 gives 2. Exponents go up to 999; 1E500 times 1E500 would need
// 1000 and gives error 3, while 1E-500 times 1E-500 becomes 0. The _alt routines give 0 when the
// difference falls thirteen powers of ten below the operands: 1E-11 against 123 vanishes, 1E-10
// stays.
TEST(NumberChecked, Results) {
    const struct {
        const char* name;
        CheckedOp op;
        const char* acc;
        const char* s;
        const char* expected;  // nullptr: error 3
    } cases[] = {
        {"add", number_add, "1.5", "2.25", "3.75"},
        {"sub", number_sub, "3", "1", "2"},
        {"sub to negative", number_sub, "1", "3", "-2"},
        {"mul", number_mul, "1.23456789012345", "9.87654321098765", "12.1932631137021"},
        {"mul signs", number_mul, "-2", "-3", "6"},
        {"div", number_div, "1", "3", "0.333333333333333"},
        {"div rounds half up", number_div, "1", "7", "0.142857142857143"},
        {"div negative", number_div, "1", "-3", "-0.333333333333333"},
        // The working form reaches beyond the stored range.
        {"add past 1E100", number_add, "9.99999999999999E99", "1E99", "1.1E100"},
        {"add overflow", number_add, "9.99999999999999E999", "9.99999999999999E999", nullptr},
        {"sub overflow", number_sub, "-9.99999999999999E999", "9.99999999999999E999", nullptr},
        {"mul overflow", number_mul, "1E500", "1E500", nullptr},
        {"div overflow", number_div, "1E500", "1E-500", nullptr},
        {"div by zero", number_div, "1", "0", nullptr},
        {"underflow", number_mul, "1E-500", "1E-500", "0"},
        // Cancellation: the plain routines keep the tiny difference, the others give 0.
        {"sub", number_sub, "1", "0.9999999999999", "1E-13"},
        {"sub_alt", number_sub_alt, "1", "0.9999999999999", "0"},
        {"sub_alt twelve nines", number_sub_alt, "1", "0.999999999999", "1E-12"},
        {"add", number_add, "1", "-0.9999999999999", "1E-13"},
        {"add_alt", number_add_alt, "1", "-0.9999999999999", "0"},
        {"sub_alt", number_sub_alt, "123.456789012355", "123.456789012345", "0"},
        {"sub_alt", number_sub_alt, "123.456789012445", "123.456789012345", "1E-10"},
        {"add_alt no cancellation", number_add_alt, "2", "3", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.acc + ", " + c.s);
        BcdWorkNumber acc = testnum::work(c.acc);
        const BcdWorkNumber s = testnum::work(c.s);
        const uint16_t code = c.op(s, acc);
        if (c.expected) {
            EXPECT_EQ(code, CALC_OK);
            EXPECT_EQ(hex(acc), hex(testnum::work(c.expected)));
        } else {
            EXPECT_EQ(code, CALC_ERR_MATH);
            EXPECT_EQ(hex(acc), hex(work_error(CALC_ERR_MATH)));
        }
        // The operand must come through unchanged on success and on failure, because only the
        // accumulator may be written.
        EXPECT_EQ(hex(s), hex(testnum::work(c.s)));
    }
}

// 1E99 + 9.99999999999999E99 is 1.099999999999999E100, rounded to 1.1E100. That is a valid working
// number, so the addition reports success and the range error appears only when the result is
// stored.
TEST(NumberChecked, ResultBeyondStoredRangeIsError3WhenStored) {
    BcdWorkNumber acc = testnum::work("1E99");
    ASSERT_EQ(number_add(testnum::work("9.99999999999999E99"), acc), CALC_OK);
    BcdNumber s;
    number_from_work(acc, s);
    EXPECT_EQ(hex(s), STORED_ERROR_3);
}

TEST(NumberChecked, ErrorOperandsPassThrough) {
    for (CheckedOp op :
         {number_add, number_sub, number_add_alt, number_sub_alt, number_mul, number_div}) {
        BcdWorkNumber acc = work_error(16);
        EXPECT_EQ(op(work_error(17), acc), 16);  // the accumulator's error wins
        EXPECT_EQ(hex(acc), hex(work_error(16)));
        acc = testnum::work("2");
        EXPECT_EQ(op(work_error(17), acc), 17);  // else the operand's is copied
        EXPECT_EQ(hex(acc), hex(work_error(17)));
    }
}

// The kinds are tried on both sides, since a check of only one operand would let the other be read
// as digits. Unlike an error operand, which keeps its own code, these kinds give error 3.
TEST(NumberChecked, NonFiniteOperandsGiveError3) {
    BcdWorkNumber infinity{};
    infinity.mant[0] = WORK_INFINITY;
    infinity.exp = BCD_EXP_ONE;
    BcdWorkNumber truth{};
    truth.mant[0] = WORK_TRUE;
    BcdWorkNumber undef{};
    undef.mant[0] = WORK_UNDEF;
    for (CheckedOp op : {number_add, number_sub, number_mul, number_div}) {
        for (const BcdWorkNumber& odd : {infinity, truth, undef}) {
            BcdWorkNumber acc = testnum::work("2");
            EXPECT_EQ(op(odd, acc), CALC_ERR_MATH);
            EXPECT_EQ(hex(acc), hex(work_error(CALC_ERR_MATH)));
            acc = odd;
            EXPECT_EQ(op(testnum::work("2"), acc), CALC_ERR_MATH);
            EXPECT_EQ(hex(acc), hex(work_error(CALC_ERR_MATH)));
        }
    }
}

// Both references may name the same object. An operation that cleared or wrote the accumulator
// before it had finished with the operand would fail here: 1.5 squared must be 2.25, and 2.25 less
// itself exactly 0.
TEST(NumberChecked, AccumulatorMayBeTheOperand) {
    BcdWorkNumber x = testnum::work("1.5");
    ASSERT_EQ(number_mul(x, x), CALC_OK);
    EXPECT_EQ(hex(x), hex(testnum::work("2.25")));
    ASSERT_EQ(number_sub(x, x), CALC_OK);
    EXPECT_EQ(hex(x), hex(testnum::work("0")));
}

// --- Exact forms to plain decimal (op 51) -----------------------------------------------------

TEST(ExactDecimal, ToPlainDecimal) {
    // Pi is taken as 3.1415926535898, with fourteen digits, and the multiples follow from it: 12
    // times that is 37.6991118430776, while the true product ends in 775. A conversion with a
    // longer pi would fail this table and no longer match the plain numbers the other tests
    // compare with.
    const struct {
        const char* name;
        const char* working;
        const char* value;
    } cases[] = {
        {"1/2", "01 A2 00 00 00 00 00 00 00 00 A2 10", "0.5"},
        {"-3/4", "03 A4 00 00 00 00 00 00 00 00 A2 60", "-0.75"},
        {"2 1/3", "02 A1 A3 00 00 00 00 00 00 00 A4 10", "2.33333333333333"},
        {"pi", "01 00 00 00 00 00 00 00 00 00 C0 10", "3.1415926535898"},
        {"12pi", "01 20 00 00 00 00 00 00 00 00 C1 10", "37.6991118430776"},
        {"pi/2", "01 A2 00 00 00 00 00 00 00 00 C2 10", "1.5707963267949"},
        {"-3pi/4", "03 A4 00 00 00 00 00 00 00 00 C2 60", "-2.35619449019235"},
        {"2-√3", "00 01 02 01 00 03 01 01 00 00 B6 10", "0.26794919243112"},
        {"√2", "00 00 00 01 00 02 01 01 00 00 B1 00", "1.4142135623731"},
        // The same, back from the stored form (hundreds digit 9 in the word).
        {"√2 from stored", "00 00 00 01 00 02 01 01 00 00 B1 09", "1.4142135623731"},
        // A length nibble beyond the digit string reads only the fifteen digits: 1/2000000000000.
        {"length past the string", "01 A2 00 00 00 00 00 00 00 00 AF 10", "5E-13"},
        // Plain numbers stay.
        {"plain", "01 50 00 00 00 00 00 00 00 00 00 10", "1.5"},
        {"zero", "00 00 00 00 00 00 00 00 00 00 00 00", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BcdWorkNumber x = working(c.working);
        EXPECT_EQ(number_to_decimal_form(x), CALC_OK);
        EXPECT_EQ(hex(x), hex(testnum::work(c.value)));
    }
}

// Each bad form must turn into error 3 in place and not leave a half-converted value. In the
// empty-group row the separator stands at nibble 0, so there is no numerator. In the last row the
// length byte C1 ends the text right at the separator, which leaves no denominator.
TEST(ExactDecimal, MalformedFormsAreError3) {
    const struct {
        const char* name;
        const char* working;
    } cases[] = {
        {"fraction without separator", "01 20 00 00 00 00 00 00 00 00 A2 10"},
        {"fraction with an empty group", "0A 20 00 00 00 00 00 00 00 00 A2 10"},
        {"fraction with a non-digit", "01 AF 00 00 00 00 00 00 00 00 A2 10"},
        {"fraction with denominator 0", "01 A0 00 00 00 00 00 00 00 00 A2 10"},
        {"root form with a non-digit", "00 00 00 01 00 02 0F 01 00 00 B1 00"},
        {"root form with denominator 0", "00 00 00 01 00 02 01 00 00 00 B1 00"},
        {"pi form with a non-digit", "01 B0 00 00 00 00 00 00 00 00 C1 10"},
        {"pi form, fraction without denominator", "01 A0 00 00 00 00 00 00 00 00 C1 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BcdWorkNumber x = working(c.working);
        EXPECT_EQ(number_to_decimal_form(x), CALC_ERR_MATH);
        EXPECT_EQ(hex(x), hex(work_error(CALC_ERR_MATH)));
    }
}

// Op 69 turns root and pi forms into decimals and keeps fractions for the fraction arithmetic.
TEST(ExactDecimal, RootAndPiFormsToDecimalKeepFractions) {
    const struct {
        const char* name;
        const char* working;
        const char* after;  // hex of the result
    } cases[] = {
        {"1/2 stays", "01 A2 00 00 00 00 00 00 00 00 A2 10", "01 A2 00 00 00 00 00 00 00 00 A2 10"},
        {"2 1/3 stays", "02 A1 A3 00 00 00 00 00 00 00 A4 10",
         "02 A1 A3 00 00 00 00 00 00 00 A4 10"},
        {"plain stays", "01 50 00 00 00 00 00 00 00 00 00 10",
         "01 50 00 00 00 00 00 00 00 00 00 10"},
        // √2 rounded, then halved: two units above the sine of 45° in the constants table.
        {"√2/2", "00 00 00 01 00 02 01 02 00 00 B1 00", "07 07 10 67 81 18 65 50 00 00 99 09"},
        {"-3pi/4", "03 A4 00 00 00 00 00 00 00 00 C2 60", "02 35 61 94 49 01 92 35 00 00 00 60"},
        {"2pi", "02 00 00 00 00 00 00 00 00 00 C0 10", "06 28 31 85 30 71 79 60 00 00 00 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BcdWorkNumber x = working(c.working);
        EXPECT_EQ(number_b_root_pi_to_decimal(x), CALC_OK);
        EXPECT_EQ(hex(x), hex(working(c.after)));
    }
    // Nibble B is neither a digit nor the separator A, so this operation, too, must refuse the
    // form.
    BcdWorkNumber x = working("01 B0 00 00 00 00 00 00 00 00 C1 10");  // pi form, nibble B
    EXPECT_EQ(number_b_root_pi_to_decimal(x), CALC_ERR_MATH);
    EXPECT_EQ(hex(x), hex(work_error(CALC_ERR_MATH)));
    // An error that is already there passes through with its own code and is not replaced by error
    // 3.
    x = work_error(CALC_ERR_NON_REAL);
    EXPECT_EQ(number_b_root_pi_to_decimal(x), CALC_ERR_NON_REAL);
    EXPECT_EQ(hex(x), hex(work_error(CALC_ERR_NON_REAL)));
}

// The conversion concerns exact forms only. An infinity keeps its sign and counts as success,
// while an error returns its own code, so a caller can pass on the return value without looking at
// the number first.
TEST(ExactDecimal, ErrorsAndOtherKindsStay) {
    BcdWorkNumber infinity{};
    infinity.mant[0] = WORK_INFINITY;
    infinity.exp = BCD_EXP_MINUS_ONE;
    BcdWorkNumber x = infinity;
    EXPECT_EQ(number_to_decimal_form(x), CALC_OK);
    EXPECT_EQ(hex(x), hex(infinity));
    x = work_error(CALC_ERR_NON_REAL);
    EXPECT_EQ(number_to_decimal_form(x), CALC_ERR_NON_REAL);
    EXPECT_EQ(hex(x), hex(work_error(CALC_ERR_NON_REAL)));
}

}  // namespace
