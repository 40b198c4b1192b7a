/*
 * Checks the value layer on stored BCD numbers: integer and exact-form tests, splitting,
 * simplifying and reshaping fractions, relative rounding, and complex operations picked by a
 * numeric code. Operands are built from text and, for exact forms, by the number layer's own
 * operators, so the inputs have the shapes that layer really produces. The fixture resets the
 * global calculator state before each test, because operators and checks here share it. Most tests
 * walk a table and stream the row index, factor or operation code, so a failure names its case.
 * Results are compared by value, or byte by byte where the storage form matters.
 */
#include "value/value_tests.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "base/system_state.h"
#include "number/exact/exact_forms.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "testsupport/numbers.h"

namespace {

using testnum::stored;
using testnum::stored_error;

// a ⌟ b as the fraction operator makes it.
BcdNumber frac(std::string_view a, std::string_view b) {
    BcdNumber out;
    number_binop_b(stored(a), stored(b), out, NUMOP_FRACTION);
    return out;
}

// i ⌟ n ⌟ d, the mixed fraction.
BcdNumber mixed(std::string_view i, std::string_view n, std::string_view d) {
    // The whole part is added to n⌟d, so this suits non-negative parts only: i = -1 with 1⌟2 would
    // give -1⌟2, not minus one and a half. Negative mixed fractions are made with frac instead, as
    // in frac("-7", "3").
    BcdNumber out;
    number_binop_b(stored(i), frac(n, d), out, NUMOP_ADD);
    return out;
}

BcdNumber sqrt_b(std::string_view a) {
    BcdNumber out;
    number_unop_b(stored(a), out, NUMOP_SQRT);
    return out;
}

uint8_t mark(const BcdNumber& n) {
    // The low nibble of the first byte tells the storage form. It doesn't rule out an error: a
    // first byte of 0xFA also gives 0xA here.
    return n.bytes[0] & 0x0F;
}

bool same_bytes(const BcdNumber& a, const BcdNumber& b) {
    // Stricter than same_number, which takes 1⌟2 and 0.5 as equal: here the form and shape must
    // match too.
    return std::equal(std::begin(a.bytes), std::end(a.bytes), std::begin(b.bytes));
}

::testing::AssertionResult same_number(const BcdNumber& got, const BcdNumber& want) {
    // The error test comes first so that a failed calculation is reported with its code, held in
    // byte 1, rather than compared as a number. Only the result is tested this way; the wanted
    // value is taken to be a number.
    if (number_is_error(got)) {
        return ::testing::AssertionFailure() << "error " << int{got.bytes[1]};
    }
    if (number_compare_stored(got, want) != CMP_EQUAL) {
        return ::testing::AssertionFailure() << "numbers differ";
    }
    return ::testing::AssertionSuccess();
}

CplxPair pair(std::string_view re, std::string_view im) {
    return CplxPair{stored(re), stored(im)};
}

class ValueTestsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset must precede the two settings below, or it could overwrite them.
        system_state_reset();
        system_state.exact_results = 1;
        system_state.manual_simplify = 0;
        // The factor is a global outside system_state, and the simplify test writes to it, so it
        // is cleared on its own.
        simp_factor = BcdNumber{};
    }
};

// --- Form tests
// -----------------------------------------------------------------------------------

TEST_F(ValueTestsTest, IntegerEvenAndOdd) {
    struct Case {
        BcdNumber v;
        int integer;
        int even;
        int odd;
    };
    // Odd is not simply the opposite of even: 2.5, 3⌟2 and an error answer 0 to all three
    // questions. Zero counts as even, the sign plays no part, and 1E20 is beyond a 64-bit integer,
    // so parity can't come from a plain conversion to one.
    const Case cases[] = {
        {stored("3"), 1, 0, 1},
        {stored("2.5"), 0, 0, 0},
        {stored("-4"), 1, 1, 0},
        {stored("0"), 1, 1, 0},
        {stored("-7"), 1, 0, 1},
        {stored("1E20"), 1, 1, 0},
        {stored("-0.5"), 0, 0, 0},
        {frac("3", "2"), 0, 0, 0},
        {stored_error(CALC_ERR_MATH), 0, 0, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(value_is_integer(c.v), c.integer) << i;
        EXPECT_EQ(value_is_even_integer(c.v), c.even) << i;
        EXPECT_EQ(value_is_odd_integer(c.v), c.odd) << i;
    }
}

TEST_F(ValueTestsTest, ExactFormMarks) {
    BcdWorkNumber pi_w;
    number_b_pi(pi_w);
    BcdNumber pi;
    number_from_work(pi_w, pi);
    const BcdNumber half = frac("1", "2");
    const BcdNumber root2 = sqrt_b("2");
    // These are assertions because the table below relies on the three marks; with a wrong one its
    // rows would prove nothing.
    ASSERT_EQ(mark(half), 0xA);
    ASSERT_EQ(mark(root2), 0xB);
    ASSERT_EQ(mark(pi), 0xC);
    struct Case {
        BcdNumber v;
        int fraction;
        int root;
        int pi;
    };
    const Case cases[] = {
        {half, 1, 0, 0},
        {root2, 0, 1, 0},
        {pi, 0, 0, 1},
        {stored("2.5"), 0, 0, 0},
        {stored("-123"), 0, 0, 0},
        // An error with a low nibble that looks like a mark is still an error.
        {BcdNumber{{0xFA, 3}}, 0, 0, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(value_is_fraction(c.v), c.fraction) << i;
        EXPECT_EQ(value_is_form_b(c.v), c.root) << i;
        EXPECT_EQ(value_is_form_c(c.v), c.pi) << i;
        // The general test must agree with the three specific ones: it answers 1 exactly when one
        // of them does.
        EXPECT_EQ(value_is_exact_form(c.v), c.fraction | c.root | c.pi) << i;
    }
}

TEST_F(ValueTestsTest, MixedFraction) {
    // The fraction operator shapes its result mixed: 3⌟2 is stored as 1⌟1⌟2.
    const BcdNumber one_and_half = frac("3", "2");
    BcdNumber three_halves;
    // The fraction operator returns the mixed shape for 3⌟2, so the improper shape has to be made
    // by conversion.
    value_to_improper_stored(one_and_half, three_halves);
    BcdNumber minus_three_halves;
    value_to_improper_stored(frac("-3", "2"), minus_three_halves);
    // Confirms that the converted value is still a fraction, so the 0 expected for it below comes
    // from its shape and not from a lost exact form.
    ASSERT_EQ(mark(three_halves), 0xA);
    EXPECT_EQ(value_is_mixed_fraction(one_and_half), 1);
    EXPECT_EQ(value_is_mixed_fraction(mixed("1", "1", "2")), 1);
    EXPECT_EQ(value_is_mixed_fraction(frac("-3", "2")), 1);
    EXPECT_EQ(value_is_mixed_fraction(three_halves), 0);
    EXPECT_EQ(value_is_mixed_fraction(minus_three_halves), 0);
    EXPECT_EQ(value_is_mixed_fraction(frac("1", "2")), 0);
    EXPECT_EQ(value_is_mixed_fraction(stored("2")), 0);
    EXPECT_EQ(value_is_mixed_fraction(stored("1.5")), 0);
    EXPECT_EQ(value_is_mixed_fraction(stored_error(CALC_ERR_MATH)), 0);
}

// --- Fraction helpers ---------------------------------------------------------------------------

TEST_F(ValueTestsTest, FractionSplitPutsTheSignOnTheFirstTwoParts) {
    struct Case {
        BcdNumber v;
        const char* parts[3];
    };
    // The parts add up to the value: -7⌟3 gives -2, -1 and 3, and -2 + (-1/3) is -7/3. The
    // denominator stays positive, a fraction below one has 0 as its whole part, and the integer 4
    // is split as 4 + 0/1.
    const Case cases[] = {
        {mixed("1", "1", "2"), {"1", "1", "2"}},
        {frac("-7", "3"), {"-2", "-1", "3"}},
        {frac("3", "4"), {"0", "3", "4"}},
        {stored("4"), {"4", "0", "1"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::array<BcdNumber, 3> parts{};
        EXPECT_EQ(value_fraction_split(cases[i].v, parts), 0) << i;
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(same_number(parts[k], stored(cases[i].parts[k]))) << i << " part " << k;
        }
    }
}

TEST_F(ValueTestsTest, FractionSplitErrors) {
    std::array<BcdNumber, 3> parts{};
    // The error code is reported twice, as the return value and as an error number in the first
    // part.
    EXPECT_EQ(value_fraction_split(stored_error(CALC_ERR_DOMAIN), parts), CALC_ERR_DOMAIN);
    EXPECT_TRUE(number_is_error(parts[0]));
    EXPECT_EQ(parts[0].bytes[1], CALC_ERR_DOMAIN);

    EXPECT_EQ(value_fraction_split(stored("2.5"), parts), CALC_ERR_MATH);
    EXPECT_EQ(parts[0].bytes[1], CALC_ERR_MATH);

    // In place: the number being split is the first part.
    parts[0] = frac("5", "2");
    // 5⌟2 splits into 2, 1 and 2. The first output overwrites the operand, so checking the last
    // part would reveal a denominator read too late.
    EXPECT_EQ(value_fraction_split(parts[0], parts), 0);
    EXPECT_TRUE(same_number(parts[2], stored("2")));
}

TEST_F(ValueTestsTest, SimplifyByFactor) {
    // Must be set before the fraction is made, so that 12⌟18 keeps its terms instead of arriving
    // already reduced to 2⌟3.
    system_state.manual_simplify = 1;
    const BcdNumber twelve_18ths = frac("12", "18");
    ASSERT_EQ(mark(twelve_18ths), 0xA);
    struct Case {
        const char* factor;
        int ok;
        const char* used;        // simp_factor afterwards
        uint16_t code;           // error code when not ok
        const char* num_den[2];  // the result's numerator and denominator when ok
    };
    // One call divides once by the factor and goes no further: 3 turns 12⌟18 into 4⌟6 although 2
    // still divides both. A factor of 0 asks for a choice, here 2, giving 6⌟9. On failure the
    // factor is left at 0, and a non-integer such as 2.5 has its own error code, apart from that
    // of an integer like 5 that doesn't divide both terms.
    const Case cases[] = {
        {"0", 1, "2", 0, {"6", "9"}},  // Simp picks the smallest common factor
        {"3", 1, "3", 0, {"4", "6"}},
        {"6", 1, "6", 0, {"2", "3"}},
        {"5", 0, "0", CALC_ERR_CANT_SIMPLIFY, {}},
        {"2.5", 0, "0", CALC_ERR_NOT_INTEGER, {}},
    };
    for (const Case& c : cases) {
        // The factor is both input and output of the call, so it is set again for each row and
        // read back afterwards.
        simp_factor = stored(c.factor);
        BcdNumber out{};
        EXPECT_EQ(value_simplify_by_factor(twelve_18ths, out), c.ok) << c.factor;
        EXPECT_TRUE(number_compare_stored(simp_factor, stored(c.used)) == CMP_EQUAL) << c.factor;
        if (c.ok) {
            std::array<BcdNumber, 3> parts{};
            ASSERT_EQ(value_fraction_split(out, parts), 0) << c.factor;
            EXPECT_TRUE(same_number(parts[1], stored(c.num_den[0]))) << c.factor;
            EXPECT_TRUE(same_number(parts[2], stored(c.num_den[1]))) << c.factor;
        } else {
            EXPECT_TRUE(number_is_error(out)) << c.factor;
            EXPECT_EQ(out.bytes[1], c.code) << c.factor;
        }
    }

    // Not a fraction: Invalid Type; in place on the operand.
    simp_factor = stored("2");
    BcdNumber v = stored("8");
    // A return of 0 means failure here, the reverse of value_fraction_split, where 0 means no
    // error.
    EXPECT_EQ(value_simplify_by_factor(v, v), 0);
    EXPECT_EQ(v.bytes[1], CALC_ERR_INVALID_TYPE);
    EXPECT_TRUE(number_compare_stored(simp_factor, stored("0")) == CMP_EQUAL);
}

TEST_F(ValueTestsTest, ImproperAndMixedShapes) {
    const BcdNumber one_and_half = mixed("1", "1", "2");
    BcdNumber improper;
    EXPECT_EQ(value_to_improper_stored(one_and_half, improper), 0);
    EXPECT_EQ(value_is_mixed_fraction(improper), 0);
    std::array<BcdNumber, 3> parts{};
    ASSERT_EQ(value_fraction_split(improper, parts), 0);
    // The split follows the stored shape: an improper 3⌟2 yields 3 and 2, not the 1 and 2 of its
    // mixed form.
    EXPECT_TRUE(same_number(parts[1], stored("3")));
    EXPECT_TRUE(same_number(parts[2], stored("2")));

    BcdNumber back;
    EXPECT_EQ(value_to_mixed_stored(improper, back), 0);
    // Compared by bytes, since the improper and mixed shapes have the same value and a numeric
    // comparison couldn't tell them apart.
    EXPECT_TRUE(same_bytes(back, one_and_half));

    // Plain numbers pass unchanged; errors are kept.
    BcdNumber plain;
    EXPECT_EQ(value_to_mixed_stored(stored("2.25"), plain), 0);
    EXPECT_TRUE(same_bytes(plain, stored("2.25")));
    BcdNumber err;
    EXPECT_EQ(value_to_improper_stored(stored_error(CALC_ERR_DOMAIN), err), CALC_ERR_DOMAIN);
    EXPECT_TRUE(number_is_error(err));
}

TEST_F(ValueTestsTest, RoundRelative) {
    BcdNumber out;
    // A small reference: the short fraction a decimal stands for.
    EXPECT_EQ(number_round_relative_stored(stored("0.333333333333333"), stored("0"), out), 0);
    EXPECT_TRUE(same_bytes(out, frac("1", "3")));
    // A reference of 1 or more: rounded to the digits it leaves, or 0 when within it.
    EXPECT_EQ(number_round_relative_stored(stored("1234.567"), stored("1"), out), 0);
    EXPECT_TRUE(same_number(out, stored("1235")));
    EXPECT_EQ(number_round_relative_stored(stored("0.4"), stored("1"), out), 0);
    EXPECT_TRUE(same_number(out, stored("0")));

    // When both operands are errors the first one's code wins; the reference's error shows only if
    // the value itself is good, as in the next call.
    EXPECT_EQ(number_round_relative_stored(stored_error(CALC_ERR_SYNTAX),
                                           stored_error(CALC_ERR_MATH), out),
              CALC_ERR_SYNTAX);
    EXPECT_EQ(out.bytes[1], CALC_ERR_SYNTAX);
    EXPECT_EQ(number_round_relative_stored(stored("1"), stored_error(CALC_ERR_MATH), out),
              CALC_ERR_MATH);
    EXPECT_EQ(out.bytes[1], CALC_ERR_MATH);
}

// --- Complex dispatch
// ------------------------------------------------------------------------------

struct PairCase {
    uint8_t op;
    CplxPair a;
    // Left empty in the unary table, whose loop doesn't read it.
    CplxPair b;
    CplxPair want;
};

::testing::AssertionResult same_pair(const CplxPair& got, const CplxPair& want) {
    // The real part is checked first because the dispatchers carry their errors there, so a failed
    // operation is reported with its code.
    const auto re = same_number(got.re, want.re);
    if (!re) return ::testing::AssertionFailure() << "real part: " << re.message();
    const auto im = same_number(got.im, want.im);
    if (!im) return ::testing::AssertionFailure() << "imaginary part: " << im.message();
    return ::testing::AssertionSuccess();
}

TEST_F(ValueTestsTest, BinaryDispatchByOperationCode) {
    // Codes 48 and 49 give the same results as 0 and 1. Code 2 multiplies: (1+2i)(3+4i) = (3-8) +
    // (4+6)i = -5+10i, and the row for 3 divides that back. Code 4 raises to a power, so (1+i)
    // squared is 2i. Codes 5 and 6 compare and return 1 or 0 in the real part; the pairs 1+2i and
    // 1-2i differ only in the imaginary part, so both parts must count.
    const PairCase cases[] = {
        {0, pair("1", "2"), pair("3", "4"), pair("4", "6")},
        {48, pair("1", "2"), pair("3", "4"), pair("4", "6")},
        {1, pair("1", "2"), pair("3", "4"), pair("-2", "-2")},
        {49, pair("1", "2"), pair("3", "4"), pair("-2", "-2")},
        {2, pair("1", "2"), pair("3", "4"), pair("-5", "10")},
        {3, pair("-5", "10"), pair("3", "4"), pair("1", "2")},
        {4, pair("0", "1"), pair("2", "0"), pair("-1", "0")},
        {4, pair("1", "1"), pair("2", "0"), pair("0", "2")},
        {5, pair("1", "2"), pair("1", "2"), pair("1", "0")},
        {5, pair("1", "2"), pair("1", "-2"), pair("0", "0")},
        {6, pair("1", "2"), pair("1", "-2"), pair("1", "0")},
        {32, pair("1", "3"), pair("2", "0"), pair("0.5", "1.5")},
    };
    for (const PairCase& c : cases) {
        CplxPair out{};
        value_cplx_binop(c.op, c.a, c.b, out);
        EXPECT_TRUE(same_pair(out, c.want)) << "op " << int{c.op};
    }

    // The fraction operator keeps exact parts.
    CplxPair out{};
    value_cplx_binop(32, pair("1", "3"), pair("2", "0"), out);
    // The table row for code 32 would also accept a decimal 0.5; only the bytes show that the part
    // is still a fraction.
    EXPECT_TRUE(same_bytes(out.re, frac("1", "2")));

    // Division by zero is the number layer's error, carried in the real part.
    value_cplx_binop(3, pair("1", "1"), pair("0", "0"), out);
    EXPECT_TRUE(number_is_error(out.re));
    EXPECT_EQ(out.re.bytes[1], CALC_ERR_MATH);
}

TEST_F(ValueTestsTest, BinaryDispatchErrorsAndUnknownCodes) {
    CplxPair out{};
    // Codes 33 and 50 are valid for the unary dispatcher, so a code has meaning only together with
    // the number of operands.
    for (const uint8_t op : {7, 8, 10, 33, 50, 255}) {
        value_cplx_binop(op, pair("1", "1"), pair("2", "0"), out);
        EXPECT_TRUE(number_is_error(out.re)) << int{op};
        EXPECT_EQ(out.re.bytes[1], CALC_ERR_MATH) << int{op};
    }
    const CplxPair left_error{stored_error(CALC_ERR_SYNTAX), stored("0")};
    const CplxPair right_error{stored_error(CALC_ERR_DOMAIN), stored("0")};
    value_cplx_binop(0, pair("1", "1"), right_error, out);
    EXPECT_EQ(out.re.bytes[1], CALC_ERR_DOMAIN);
    value_cplx_binop(0, left_error, right_error, out);
    EXPECT_EQ(out.re.bytes[1], CALC_ERR_SYNTAX);
    // An error operand wins over an unknown code.
    value_cplx_binop(7, pair("1", "1"), right_error, out);
    EXPECT_EQ(out.re.bytes[1], CALC_ERR_DOMAIN);

    // The result may be an operand.
    CplxPair acc = pair("1", "2");
    // (1+2i) squared is (1-4) + 4i = -3+4i. Both parts of the operands must be read before the
    // result is stored: with the real part already -3, the imaginary part would come out as -12.
    value_cplx_binop(2, acc, acc, acc);
    EXPECT_TRUE(same_pair(acc, pair("-3", "4")));
}

TEST_F(ValueTestsTest, UnaryDispatchByOperationCode) {
    // Code 11 gives the principal root, as (2+i) squared is 3+4i, and 27 the magnitude. Codes 29,
    // 30 and 31 work on each part separately and differ on negatives: -1.5 becomes -2 when rounded
    // down, -1 when truncated, and leaves -0.5 as its fractional part.
    const PairCase cases[] = {
        {11, pair("-4", "0"), {}, pair("0", "2")},
        {11, pair("3", "4"), {}, pair("2", "1")},
        {12, pair("0", "0"), {}, pair("1", "0")},
        {13, pair("1", "0"), {}, pair("0", "0")},
        {14, pair("100", "0"), {}, pair("2", "0")},
        {27, pair("3", "-4"), {}, pair("5", "0")},
        {29, pair("-1.5", "2.5"), {}, pair("-2", "2")},
        {30, pair("-1.5", "2.5"), {}, pair("-1", "2")},
        {31, pair("-1.5", "2.5"), {}, pair("-0.5", "0.5")},
        {33, pair("2", "0"), {}, pair("100", "0")},
        {50, pair("1", "-2"), {}, pair("-1", "2")},
        {51, CplxPair{frac("1", "4"), frac("1", "2")}, {}, pair("0.25", "0.5")},
    };
    for (const PairCase& c : cases) {
        CplxPair out{};
        value_cplx_unop(c.op, c.a, out);
        EXPECT_TRUE(same_pair(out, c.want)) << "op " << int{c.op};
    }

    CplxPair out{};
    value_cplx_unop(51, CplxPair{frac("1", "4"), frac("1", "2")}, out);
    // 1⌟4 and 0.25 compare as equal, so the table can't show that code 51 turned the parts into
    // decimals; the form test can.
    EXPECT_EQ(value_is_exact_form(out.re), 0);
    EXPECT_EQ(value_is_exact_form(out.im), 0);

    value_cplx_unop(13, pair("0", "0"), out);
    EXPECT_EQ(out.re.bytes[1], CALC_ERR_MATH);

    // Code 0 adds in the binary dispatcher but is unknown here, and an unknown code gives an error
    // number rather than leaving the result untouched.
    for (const uint8_t op : {0, 15, 28, 44, 63, 255}) {
        value_cplx_unop(op, pair("1", "1"), out);
        EXPECT_TRUE(number_is_error(out.re)) << int{op};
        EXPECT_EQ(out.re.bytes[1], CALC_ERR_MATH) << int{op};
    }
    value_cplx_unop(11, CplxPair{stored_error(CALC_ERR_DOMAIN), stored("0")}, out);
    // A domain error is used so that the operand's own code can be told from the math error that
    // an unknown code yields.
    EXPECT_EQ(out.re.bytes[1], CALC_ERR_DOMAIN);
}

}  // namespace
