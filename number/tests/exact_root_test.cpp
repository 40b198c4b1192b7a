// Root-form arithmetic with the exact function values: the encoder's images, sums, products and
// quotients, powers, square roots, the terms of a root form and their display. Oracles: the
// stated byte images; GMP floats at 200 bits for every root form (the exact result's value
// against the value of the operation on the operands' values); decimal fall-backs within the
// last digits of the 200-bit value.

#include "number/tests/exact_root_fixture.h"

namespace {

// The encoder writes the stated byte images, so the expectations below are those images.
TEST(ExactRootEncoding, EncoderWritesTheStatedImages) {
    // A worked image: root(-1, 2, 4, 1, 6, 4) lays out the digits 002 01 04 0 006 01 04; pack
    // gives the first a byte of its own and puts the others two to a byte. The exponent word is
    // 60B1, that is sign 6 of the first term, mark B and sign 1 of the second, and it shows as B1
    // 60 because the low byte is stored first. For 3/4 the digits are 3, A, 4, and the low nibble
    // 2 is their number less one.
    const struct {
        BcdWorkNumber x;
        const char* image;
    } cases[] = {
        {root(0, 0, 1, 1, 2, 2), "00 00 00 01 00 02 01 02 00 00 B1 00"},
        {root(-1, 2, 4, 1, 6, 4), "00 02 01 04 00 06 01 04 00 00 B1 60"},
        {root(2, 1, 1, -1, 3, 1), "00 01 02 01 00 03 01 01 00 00 B6 10"},
        {root(1, 1, 1, 2, 5, 3), "00 01 01 01 00 05 02 03 00 00 B1 10"},
        {frac(-1, 0, 3, 4), "03 A4 00 00 00 00 00 00 00 00 A2 60"},
        {frac(1, 2, 1, 3), "02 A1 A3 00 00 00 00 00 00 00 A4 10"},
        {pi_int("12"), "01 20 00 00 00 00 00 00 00 00 C1 10"},
        {pi_frac(-1, 0, 3, 4), "03 A4 00 00 00 00 00 00 00 00 C2 60"},
    };
    // The whole object is dumped, so a stray value in the two bytes between the digits and the
    // exponent word fails as well.
    for (const auto& c : cases) EXPECT_EQ(testnum::hex(&c.x, sizeof c.x), c.image);
}

using ExactRootArith = ExactFixture;

// One operation x op y with x as the accumulator. The table of decimal fall-backs leaves expected
// empty, since only the value and the plain form are checked there.
struct RootCase {
    const char* what;
    BcdWorkNumber x;
    char op;
    BcdWorkNumber y;
    BcdWorkNumber expected;
};

// Each row is checked twice: the text pins the one normal form, and the value worked out in GMP
// from the operands alone would expose a wrong entry in the table itself.
TEST_F(ExactRootArith, ExactSumsProductsAndQuotients) {
    // A lone root sits in the second slot behind the empty first term 0√0/1, and a rational part
    // is a term with radicand 1. Expected forms must keep to this and to ascending radicands,
    // because they are compared digit by digit.
    const BcdWorkNumber sqrt2 = root(0, 0, 1, 1, 2, 1);
    const BcdWorkNumber one_plus_sqrt2 = root(1, 1, 1, 1, 2, 1);
    // The quotient of (√6 + √2)/4 and (√6 - √2)/4 can be followed by hand: times the conjugate it
    // is (√6 + √2)²/(6 - 2) = (8 + 4√3)/4 = 2 + √3. In the sum of the same two numbers the √2
    // terms cancel, and the remaining √6/4 + √6/4 = √6/2 has to end up in the second slot.
    const RootCase cases[] = {
        {"√2 + √8 = 3√2", sqrt2, '+', root(0, 0, 1, 2, 2, 1), root(0, 0, 1, 3, 2, 1)},
        {"√2 + √3", sqrt2, '+', root(0, 0, 1, 1, 3, 1), root(1, 2, 1, 1, 3, 1)},
        {"√8 - √2 = √2", root(0, 0, 1, 2, 2, 1), '-', sqrt2, sqrt2},
        {"√2 - √2 = 0", sqrt2, '-', sqrt2, work("0")},
        {"√2·√6 = 2√3", sqrt2, '*', root(0, 0, 1, 1, 6, 1), root(0, 0, 1, 2, 3, 1)},
        {"(1 + √2)(1 - √2) = -1", one_plus_sqrt2, '*', root(1, 1, 1, -1, 2, 1), work("-1")},
        {"(2 + √3)(2 - √3) = 1", root(2, 1, 1, 1, 3, 1), '*', root(2, 1, 1, -1, 3, 1), work("1")},
        {"1/(1 + √2) = -1 + √2", work("1"), '/', one_plus_sqrt2, root(-1, 1, 1, 1, 2, 1)},
        {"1/√2 = √2/2", work("1"), '/', sqrt2, root(0, 0, 1, 1, 2, 2)},
        {"√2 + 0.5 = 1/2 + √2", sqrt2, '+', work("0.5"), root(1, 1, 2, 1, 2, 1)},
        {"√2 · 1/3 = √2/3", sqrt2, '*', frac(1, 0, 1, 3), root(0, 0, 1, 1, 2, 3)},
        {"(√6 - √2)/4 + (√6 + √2)/4 = √6/2", root(-1, 2, 4, 1, 6, 4), '+', root(1, 2, 4, 1, 6, 4),
         root(0, 0, 1, 1, 6, 2)},
        {"(√6 + √2)/4 ÷ (√6 - √2)/4 = 2 + √3", root(1, 2, 4, 1, 6, 4), '/', root(-1, 2, 4, 1, 6, 4),
         root(2, 1, 1, 1, 3, 1)},
        {"√3 · √3 = 3", root(0, 0, 1, 1, 3, 1), '*', root(0, 0, 1, 1, 3, 1), work("3")},
        {"√2/2 · √2 = 1", root(0, 0, 1, 1, 2, 2), '*', sqrt2, work("1")},
        {"(1 + √2)·2/3 = 2/3 + 2√2/3", one_plus_sqrt2, '*', frac(1, 0, 2, 3),
         root(2, 1, 3, 2, 2, 3)},
        {"√2/√8 = 1/2", sqrt2, '/', root(0, 0, 1, 2, 2, 1), frac(1, 0, 1, 2)},
        {"the operand may be the accumulator: √2·√2 = 2", sqrt2, '*', sqrt2, work("2")},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The operation writes its result over its first argument, so it works on a copy and c.x
        // stays intact for the oracle below.
        BcdWorkNumber x = c.x;
        EXPECT_EQ(root_op(c.op)(x, c.y), CALC_OK);
        EXPECT_EQ(text(x), text(c.expected));
        // 200 bits hold about 60 decimal digits, so the bound 1e-50 leaves some ten digits for
        // rounding in the oracle, while an irrational value rounded to 15 digits would miss it by
        // far.
        EXPECT_TRUE(agree(value_of(x), apply(c.op, value_of(c.x), value_of(c.y)), EXACT));
    }
}

// Both parameters refer to the same object here. If the product were written term by term into x
// while y was still being read, the later partial products would use changed digits and 3 + 2√2
// would not come out.
TEST_F(ExactRootArith, AliasedOperandIsReadBeforeTheResultIsWritten) {
    BcdWorkNumber x = root(1, 1, 1, 1, 2, 1);
    EXPECT_EQ(number_root_mul(x, x), CALC_OK);  // (1 + √2)² = 3 + 2√2
    EXPECT_EQ(text(x), text(root(3, 1, 1, 2, 2, 1)));
}

// An encoded term has three digits for the radicand and two each for coefficient and denominator,
// and there are only two terms. A result that does not fit must still come back with CALC_OK, as a
// plain decimal.
TEST_F(ExactRootArith, ResultsBeyondTheEncodingAreDecimalFromTheInputs) {
    // The limits in numbers: 99·99 = 9801 does not fit two coefficient digits, 2·997 = 1994 does
    // not fit three radicand digits, and √2 + √3 + √5 would need a third term.
    const RootCase cases[] = {
        {"a third radicand", root(1, 2, 1, 1, 3, 1), '+', root(0, 0, 1, 1, 5, 1), {}},
        {"99√2·99√3 needs a 4-digit coefficient",
         root(0, 0, 1, 99, 2, 1),
         '*',
         root(0, 0, 1, 99, 3, 1),
         {}},
        {"a denominator of 3 digits", root(0, 0, 1, 1, 2, 97), '*', frac(1, 0, 1, 89), {}},
        {"radicand 2·997 has 4 digits", root(0, 0, 1, 1, 2, 1), '*', root(0, 0, 1, 1, 997, 1), {}},
        {"a plain decimal that is no short fraction",
         root(0, 0, 1, 1, 2, 1),
         '+',
         work("0.123456789012345"),
         {}},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.what);
        BcdWorkNumber x = c.x;
        EXPECT_EQ(root_op(c.op)(x, c.y), CALC_OK);
        // An exact form of the right value would also pass the comparison of values, so the plain
        // form has to be asserted separately.
        EXPECT_TRUE(is_plain(x)) << text(x);
        // The tolerance is scaled by the larger of 1 and the expected size. For the small quotient
        // √2/(97·89), about 0.000164, it is therefore an absolute 1e-13.
        EXPECT_TRUE(agree(value_of(x), apply(c.op, value_of(c.x), value_of(c.y)), DECIMAL));
    }
}

// An error is reported in two ways that must agree: as the return code and as the error value left
// in the accumulator, so that a caller who goes on calculating still carries it.
TEST_F(ExactRootArith, ErrorsAndDivisionByZero) {
    BcdWorkNumber x = root(0, 0, 1, 1, 2, 1);
    EXPECT_EQ(number_root_div(x, work("0")), CALC_ERR_MATH);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_MATH)));

    x = work_error(CALC_ERR_NON_REAL);  // the accumulator's own error wins
    EXPECT_EQ(number_root_add(x, work_error(CALC_ERR_DOMAIN)), CALC_ERR_NON_REAL);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_NON_REAL)));

    // The accumulator needs a fresh root form here. It still holds the error of the step before,
    // which would win over the operand's error and hide whether that one is passed on.
    x = root(0, 0, 1, 1, 2, 1);
    EXPECT_EQ(number_root_sub(x, work_error(CALC_ERR_DOMAIN)), CALC_ERR_DOMAIN);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_DOMAIN)));
}

// Results and codes are ignored on purpose; only the setting counts. A routine that switched it
// for its own reductions and did not put it back would fail here. Product, quotient, square root
// and power are run, sum and difference are not.
TEST_F(ExactRootArith, ManualSimplificationSettingIsLeftAsItWas) {
    system_state.manual_simplify = 1;
    BcdWorkNumber x = root(1, 1, 1, 1, 2, 1);
    number_root_mul(x, root(1, 1, 1, -1, 2, 1));
    number_root_div(x, root(0, 0, 1, 1, 3, 1));
    BcdWorkNumber s = frac(1, 0, 1, 4);
    number_b_sqrt_exact(s);
    BcdWorkNumber p = root(0, 0, 1, 1, 2, 1);
    // The exponent comes first and the base second; the base is the argument that is overwritten
    // with the power.
    number_root_pow(work("-3"), p);
    EXPECT_EQ(system_state.manual_simplify, 1);
}

// The expected kind is 11 if at least one side is a root form and the other is a root form, a
// fraction or an integer, and 4 otherwise. This is narrower than what the arithmetic accepts:
// number_root_add takes 0.5 as 1/2 in the table above, yet a root form beside 0.5 is not eligible.
// Two integers give 4 because there is no root form among them.
TEST(ExactRootEligible, RootArithmeticNeedsARootFormBesideARational) {
    const BcdWorkNumber r = root(0, 0, 1, 1, 2, 1);
    const struct {
        const char* what;
        BcdWorkNumber x;
        BcdWorkNumber y;
        int32_t kind;
    } cases[] = {
        {"root, root", r, r, 11},
        {"root, fraction", r, frac(1, 0, 1, 2), 11},
        {"root, integer", r, work("3"), 11},
        {"integer, root", work("-3"), r, 11},
        {"fraction, root", frac(-1, 2, 1, 3), r, 11},
        {"root, plain decimal", r, work("0.5"), 4},
        {"root, pi form", r, pi_int("1"), 4},
        {"plain decimal, root", work("0.5"), r, 4},
        {"integer, integer", work("2"), work("3"), 4},
        {"error, root", work_error(CALC_ERR_MATH), r, 4},
        {"root, error", r, work_error(CALC_ERR_MATH), 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number_root_eligible(c.x, c.y), c.kind) << c.what;
    }
}

using ExactRootPow = ExactFixture;

// The cube shows the chain of products: (1 + √2)² = 3 + 2√2, and times 1 + √2 this is 3 + 3√2 +
// 2√2 + 4 = 7 + 5√2. Each power must come out in normal form, so (√2)² is the plain integer 2 and
// not a root form with an empty term.
TEST_F(ExactRootPow, IntegerPowersByRepeatedExactProducts) {
    const BcdWorkNumber one_plus_sqrt2 = root(1, 1, 1, 1, 2, 1);
    const BcdWorkNumber sqrt2 = root(0, 0, 1, 1, 2, 1);
    const struct {
        const char* what;
        BcdWorkNumber x;
        int n;
        BcdWorkNumber expected;
    } cases[] = {
        {"(1 + √2)^2 = 3 + 2√2", one_plus_sqrt2, 2, root(3, 1, 1, 2, 2, 1)},
        {"(1 + √2)^-1 = -1 + √2", one_plus_sqrt2, -1, root(-1, 1, 1, 1, 2, 1)},
        {"(1 + √2)^3 = 7 + 5√2", one_plus_sqrt2, 3, root(7, 1, 1, 5, 2, 1)},
        {"(√2)^2 = 2", sqrt2, 2, work("2")},
        {"(√2)^3 = 2√2", sqrt2, 3, root(0, 0, 1, 2, 2, 1)},
        {"(√2)^-2 = 1/2", sqrt2, -2, frac(1, 0, 1, 2)},
        {"(√3/3)^-1 = √3", root(0, 0, 1, 1, 3, 3), -1, root(0, 0, 1, 1, 3, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BcdWorkNumber x = c.x;
        EXPECT_EQ(number_root_pow(work(std::to_string(c.n).c_str()), x), CALC_OK);
        EXPECT_EQ(text(x), text(c.expected));
        // The oracle multiplies |n| times and inverts only at the end, so one loop serves both
        // signs of the exponent.
        mpf_class expected(1, BITS);
        const mpf_class base = value_of(c.x);
        for (int i = 0; i < std::abs(c.n); ++i) expected *= base;
        if (c.n < 0) expected = 1 / expected;
        EXPECT_TRUE(agree(value_of(x), expected, EXACT));
    }
}

// For 1 + √2 the sixth power, 99 + 70√2, is the last with two-digit coefficients; the seventh is
// 239 + 169√2. The negative exponent meets the same limit. All rows must still give CALC_OK and a
// plain decimal.
TEST_F(ExactRootPow, PowersTheLoopCannotFinishAreDecimal) {
    const struct {
        const char* what;
        BcdWorkNumber x;
        int n;
        // A relative error in the base grows about n-fold in the nth power, which is why the 60th
        // power, 2^30 = 1073741824, gets a looser bound than the others.
        const char* precision;  // the decimal power of a 15-digit base
    } cases[] = {
        {"(√2)^0 = 1 by the decimal power", root(0, 0, 1, 1, 2, 1), 0, DECIMAL},
        {"(√2)^60: the integers pass 10^7", root(0, 0, 1, 1, 2, 1), 60, "1e-12"},
        {"(1 + √2)^9 needs 3-digit coefficients", root(1, 1, 1, 1, 2, 1), 9, DECIMAL},
        {"(1 + √2)^-8", root(1, 1, 1, 1, 2, 1), -8, DECIMAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BcdWorkNumber x = c.x;
        EXPECT_EQ(number_root_pow(work(std::to_string(c.n).c_str()), x), CALC_OK);
        EXPECT_TRUE(is_plain(x)) << text(x);
        mpf_class expected(1, BITS);
        for (int i = 0; i < std::abs(c.n); ++i) expected *= value_of(c.x);
        if (c.n < 0) expected = 1 / expected;
        EXPECT_TRUE(agree(value_of(x), expected, c.precision));
    }
    // |n| = 32767 is beyond the loop; the decimal power overflows.
    BcdWorkNumber x = root(0, 0, 1, 1, 2, 1);
    // The power would be near 10^4932, so only the error code can be checked.
    EXPECT_EQ(number_root_pow(work("32767"), x), CALC_ERR_MATH);
}

// The request is already pending when the power starts. The full result, 41 + 29√2, would fit the
// encoding, so the error can only come from the loop noticing the request, not from a failed fit.
TEST_F(ExactRootPow, BreakKeyEndsTheLoopWithError1) {
    busy_arm_break();
    break_requested = 1;
    BcdWorkNumber x = root(1, 1, 1, 1, 2, 1);
    EXPECT_EQ(number_root_pow(work("5"), x), CALC_ERR_BREAK);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_BREAK)));
}

using ExactRootSqrt = ExactFixture;

// The nested rows follow √(a + b√r) = √((a + s)/2) ± √((a - s)/2) with s = √(a² - b²r), which
// needs a rational s. For 2 + √3, s = √(4 - 3) = 1, giving √(3/2) + √(1/2) = √6/2 + √2/2. For 3/2
// + √2, s = √(9/4 - 2) = 1/2, giving 1 + √2/2.
TEST_F(ExactRootSqrt, SquareRootsAsRootForms) {
    const struct {
        const char* what;
        BcdWorkNumber x;
        BcdWorkNumber expected;
    } cases[] = {
        {"√8 = 2√2", work("8"), root(0, 0, 1, 2, 2, 1)},
        {"√(1/2) = √2/2", frac(1, 0, 1, 2), root(0, 0, 1, 1, 2, 2)},
        {"√0.5 = √2/2 (op 63 reads 0.5 as 1/2)", work("0.5"), root(0, 0, 1, 1, 2, 2)},
        {"√(9/4) = 1 1/2", frac(1, 2, 1, 4), frac(1, 1, 1, 2)},
        {"√16 = 4", work("16"), work("4")},
        {"√0 = 0", work("0"), work("0")},
        {"√(2 + √3) = (√6 + √2)/2", root(2, 1, 1, 1, 3, 1), root(1, 2, 2, 1, 6, 2)},
        {"√(3 - 2√2) = -1 + √2", root(3, 1, 1, -2, 2, 1), root(-1, 1, 1, 1, 2, 1)},
        {"√(2 - √3) = (-√2 + √6)/2", root(2, 1, 1, -1, 3, 1), root(-1, 2, 2, 1, 6, 2)},
        {"√(3/2 + √2) = 1 + √2/2", root(3, 1, 2, 1, 2, 1), root(1, 1, 1, 1, 2, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BcdWorkNumber x = c.x;
        EXPECT_EQ(number_b_sqrt_exact(x), CALC_OK);
        EXPECT_EQ(text(x), text(c.expected));
        // This also settles the sign: 1 - √2 squares to 3 - 2√2 just as -1 + √2 does, but only the
        // second is the non-negative root.
        EXPECT_TRUE(agree(value_of(x), sqrt(value_of(c.x)), EXACT));
    }
}

// These operands have real roots, so the calls must succeed with a decimal. 1234567 = 127·9721 has
// no square factor that could shorten the radicand. For 1 + √2 the quantity a² - b²r is 1 - 2 =
// -1, so no rational s exists and the nested root stays nested.
TEST_F(ExactRootSqrt, RootsWithoutAShortExactFormAreDecimal) {
    const struct {
        const char* what;
        BcdWorkNumber x;
    } cases[] = {
        {"√12345678: 8 digits", work("12345678")},
        {"√1234567: radicand beyond 3 digits", work("1234567")},
        {"√(1/12345): denominator of 5 digits", frac(1, 0, 1, 12345)},
        {"√(1 + √2) does not denest", root(1, 1, 1, 1, 2, 1)},
        {"√(√2/2): a fourth root", root(0, 0, 1, 1, 2, 2)},
        {"√2.5 + something: √(0.123456789012345)", work("0.123456789012345")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BcdWorkNumber x = c.x;
        EXPECT_EQ(number_b_sqrt_exact(x), CALC_OK);
        EXPECT_TRUE(is_plain(x)) << text(x);
        EXPECT_TRUE(agree(value_of(x), sqrt(value_of(c.x)), DECIMAL));
    }
}

// The root form 1 - √2 has a positive rational part, so the sign has to be taken from the whole
// sum, about -0.414, and not from one term. An error operand keeps its own code instead of turning
// into a non-real result.
TEST_F(ExactRootSqrt, NegativeOperands) {
    BcdWorkNumber x = work("-4");
    EXPECT_EQ(number_b_sqrt_exact(x), CALC_ERR_NON_REAL);
    x = root(1, 1, 1, -1, 2, 1);  // 1 - √2 < 0
    EXPECT_EQ(number_b_sqrt_exact(x), CALC_ERR_NON_REAL);
    x = work_error(CALC_ERR_DOMAIN);
    EXPECT_EQ(number_b_sqrt_exact(x), CALC_ERR_DOMAIN);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_DOMAIN)));
}

// With the setting at 1, 4/16 gives 2/4 and not 1/2: the roots of numerator and denominator are
// taken separately and not reduced. A result that is a root form is still brought to normal form,
// as the second operand shows.
TEST_F(ExactRootSqrt, ManualSimplificationKeepsTheShapeOfTwoSquares) {
    system_state.manual_simplify = 1;
    BcdWorkNumber x = frac(1, 0, 4, 16);
    EXPECT_EQ(number_b_sqrt_exact(x), CALC_OK);
    EXPECT_EQ(text(x), text(frac(1, 0, 2, 4)));
    x = frac(1, 0, 4, 6);  // 6 is no square: √24/6 = √6/3
    EXPECT_EQ(number_b_sqrt_exact(x), CALC_OK);
    EXPECT_EQ(text(x), text(root(0, 0, 1, 1, 6, 3)));
    EXPECT_EQ(system_state.manual_simplify, 1);
}

BcdWorkNumber n(long v) {
    return work(std::to_string(v).c_str());
}

// Nothing is reduced or checked here, so the tests can hand over raw terms such as 2√8/4 or a
// negative radicand.
RootTerm term(long c, long r, long d) {
    return {n(c), n(r), n(d)};
}

std::string term_text(const RootTerm& t) {
    return text(t.coefficient) + " | " + text(t.radicand) + " | " + text(t.denominator);
}

// The sign stays with the coefficient: -2√50 = -2·5√2 = -10√2. A zero radicand makes the
// coefficient zero too. 997 is the largest prime below the limit of the trial division, so 994009
// = 997² is still taken out completely, whereas 2036162 = 2·1009² is returned unchanged and still
// counts as a success.
TEST(ExactRootTerms, SquareFactorsMoveIntoTheCoefficient) {
    const struct {
        long c, r, c_out, r_out;
    } cases[] = {
        {1, 72, 6, 2},
        {1, 1000, 10, 10},
        {1, 1, 1, 1},
        {3, 2, 3, 2},
        {1, 4, 2, 1},
        {1, 8, 2, 2},
        {1, 9, 3, 1},
        {1, 27, 3, 3},
        {1, 162, 9, 2},
        {-2, 50, -10, 2},
        {1, 3988, 2, 997},
        {1, 994009, 997, 1},
        {1, 0, 0, 0},
        {1, 999999, 3, 111111},
        // Trial division ends at 1000: the square of 1009 stays in the radicand.
        {1, 2036162, 1, 2036162},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.c) + "√" + std::to_string(c.r));
        BcdWorkNumber coefficient = n(c.c);
        BcdWorkNumber radicand = n(c.r);
        EXPECT_EQ(root_extract_square(coefficient, radicand), CALC_OK);
        EXPECT_EQ(text(coefficient), text(n(c.c_out)));
        EXPECT_EQ(text(radicand), text(n(c.r_out)));
    }
    // A negative radicand has no real root; the error value then replaces the coefficient.
    BcdWorkNumber coefficient = n(1);
    BcdWorkNumber radicand = n(-4);
    EXPECT_EQ(root_extract_square(coefficient, radicand), CALC_ERR_MATH);
    EXPECT_EQ(text(coefficient), text(work_error(CALC_ERR_MATH)));
}

// These helpers return 1 for success and 0 when a number outgrows the limit. A cancelled sum keeps
// its radicand, as 0√2/1; it is root_terms_combine that turns such a term into the empty 0√0/1.
TEST(ExactRootTerms, LikeTermsProductsAndTheFitLimit) {
    RootTerm t = term(1, 2, 3);
    EXPECT_EQ(root_term_add_like(t, term(1, 2, 6)), 1);  // 1/3 + 1/6 = 1/2
    EXPECT_EQ(term_text(t), term_text(term(1, 2, 2)));
    t = term(1, 2, 1);
    EXPECT_EQ(root_term_add_like(t, term(-1, 2, 1)), 1);  // cancels to 0/1
    EXPECT_EQ(term_text(t), term_text(term(0, 2, 1)));

    t = term(3, 6, 4);
    EXPECT_EQ(root_term_mul(t, term(2, 10, 9)), 1);  // 6√60/36 = 12√15/36 = √15/3
    EXPECT_EQ(term_text(t), term_text(term(1, 15, 3)));
    // 99999999² = 9999999800000001 has 16 digits, one more than a coefficient may have.
    t = term(99999999, 2, 1);
    EXPECT_EQ(root_term_mul(t, term(99999999, 3, 1)), 0);  // coefficient beyond 10^15

    // The limit from both sides: 15 nines fit and 10^15 does not. An error value in a field counts
    // as not fitting, so it cannot pass as a number.
    EXPECT_EQ(root_term_fits(term(999999999999999, 1, 1)), 1);
    EXPECT_EQ(root_term_fits({work("1E15"), n(1), n(1)}), 0);
    EXPECT_EQ(root_term_fits({work_error(CALC_ERR_MATH), n(1), n(1)}), 0);
}

// On success the first two elements hold the result in ascending order of radicand, and a single
// remaining term goes into the second with 0√0/1 before it. In the row with four like terms, 1 +
// 1/2 + 1/3 + 1/6 = 2 leaves only 2√5.
TEST(ExactRootTerms, FourTermsCombineIntoAtMostTwo) {
    const struct {
        const char* what;
        std::array<RootTerm, 4> in;
        int32_t ok;
        RootTerm first, second;
    } cases[] = {
        {"zero terms drop out",
         {term(0, 0, 1), term(1, 3, 1), term(0, 0, 1), term(1, 1, 2)},
         1,
         term(1, 1, 2),
         term(1, 3, 1)},
        {"like terms merge",
         {term(1, 2, 1), term(1, 3, 1), term(2, 2, 1), term(-1, 3, 1)},
         1,
         term(0, 0, 1),
         term(3, 2, 1)},
        {"all four alike",
         {term(1, 5, 1), term(1, 5, 2), term(1, 5, 3), term(1, 5, 6)},
         1,
         term(0, 0, 1),
         term(2, 5, 1)},
        {"two cancel to a rational",
         {term(1, 1, 1), term(1, 2, 1), term(1, 1, 1), term(-1, 2, 1)},
         1,
         term(0, 0, 1),
         term(2, 1, 1)},
        {"three radicands",
         {term(1, 2, 1), term(1, 3, 1), term(1, 5, 1), term(0, 0, 1)},
         0,
         {},
         {}},
        {"four radicands", {term(1, 2, 1), term(1, 3, 1), term(1, 5, 1), term(1, 7, 1)}, 0, {}, {}},
        {"a like sum beyond the limit",
         {term(999999999999999, 2, 1), term(999999999999999, 2, 1), term(0, 0, 1), term(0, 0, 1)},
         0,
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<RootTerm, 4> terms = c.in;
        ASSERT_EQ(root_terms_combine(terms), c.ok);
        // After a refusal the array has no stated content, so nothing more is compared.
        if (c.ok == 0) continue;
        EXPECT_EQ(term_text(terms[0]), term_text(c.first));
        EXPECT_EQ(term_text(terms[1]), term_text(c.second));
    }
}

// The differing coefficients 1 and 3 tell the two √3 terms apart; an unstable sort could swap them
// unnoticed if they were equal.
TEST(ExactRootTerms, SortKeepsEqualRadicandsInOrder) {
    std::array<RootTerm, 4> terms{term(1, 3, 1), term(2, 2, 1), term(3, 3, 1), term(4, 1, 1)};
    root_terms_sort(terms);
    const std::array<RootTerm, 4> expected{term(4, 1, 1), term(2, 2, 1), term(1, 3, 1),
                                           term(3, 3, 1)};
    for (size_t i = 0; i < terms.size(); ++i) {
        EXPECT_EQ(term_text(terms[i]), term_text(expected[i])) << i;
    }
}

// Normalizing both reduces and orders: 2√8/4 = 4√2/4 = √2, and the rational 1/2 moves in front.
// The reciprocal uses the conjugate: (1 - √2)/(1 - 2) = -1 + √2.
TEST(ExactRootTerms, NormalizeAndReciprocal) {
    RootParts p{term(2, 8, 4), term(1, 1, 2)};  // √2 + 1/2, out of order
    EXPECT_EQ(root_parts_normalize(p), CALC_OK);
    EXPECT_EQ(term_text(p.first), term_text(term(1, 1, 2)));
    EXPECT_EQ(term_text(p.second), term_text(term(1, 2, 1)));

    p = {term(1, 1, 1), term(1, 2, 1)};  // 1/(1 + √2) = -1 + √2
    EXPECT_EQ(root_parts_reciprocal(p), CALC_OK);
    EXPECT_EQ(term_text(p.first), term_text(term(-1, 1, 1)));
    EXPECT_EQ(term_text(p.second), term_text(term(1, 2, 1)));

    p = {term(0, 0, 1), term(-3, 5, 2)};  // 1/(-3√5/2) = -2√5/15
    EXPECT_EQ(root_parts_reciprocal(p), CALC_OK);
    EXPECT_EQ(term_text(p.second), term_text(term(-2, 5, 15)));

    p = {term(0, 0, 1), term(0, 0, 1)};
    EXPECT_EQ(root_parts_reciprocal(p), CALC_ERR_MATH);
    // With equal radicands the conjugate product is 2 - 2 = 0, so it must be tested before
    // dividing. On this failure the parts keep their values, whereas a failed normalize below puts
    // the error into the first coefficient.
    p = {term(1, 2, 1), term(-1, 2, 1)};  // √2 - √2: no reciprocal, and no division by 0
    EXPECT_EQ(root_parts_reciprocal(p), CALC_ERR_MATH);
    EXPECT_EQ(term_text(p.first), term_text(term(1, 2, 1)));

    p = {term(1, -2, 1), term(1, 2, 1)};
    EXPECT_EQ(root_parts_normalize(p), CALC_ERR_MATH);
    EXPECT_EQ(text(p.first.coefficient), text(work_error(CALC_ERR_MATH)));
}

// The five numbers are coefficient, radicand, coefficient, radicand and the common denominator.
// 1/2 + 2√5/3 goes over 6 as 3√1 + 4√5. Unlike in the encoding, a lone term comes first with 0, 0
// after it, and in (√6 - √2)/4 the positive √6 precedes the negative √2.
TEST(ExactRootDisplay, PartsOverOneCommonDenominator) {
    const struct {
        const char* what;
        BcdWorkNumber x;
        std::array<long, 5> out;
    } cases[] = {
        {"2 - √3", root(2, 1, 1, -1, 3, 1), {2, 1, -1, 3, 1}},
        {"√2/2", root(0, 0, 1, 1, 2, 2), {1, 2, 0, 0, 2}},
        {"(√6 - √2)/4", root(-1, 2, 4, 1, 6, 4), {1, 6, -1, 2, 4}},
        {"1/2 + 2√5/3", root(1, 1, 2, 2, 5, 3), {3, 1, 4, 5, 6}},
        {"-3/4", frac(-1, 0, 3, 4), {-3, 1, 0, 0, 4}},
        {"7", work("7"), {7, 1, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<BcdWorkNumber, 5> out;
        EXPECT_EQ(number_root_display_parts(c.x, out), CALC_OK);
        for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(text(out[i]), text(n(c.out[i]))) << i;
    }
    // A plain 0.5 is refused here, although the root arithmetic reads it as 1/2; the error value
    // goes into the first of the five.
    std::array<BcdWorkNumber, 5> out;
    EXPECT_EQ(number_root_display_parts(work("0.5"), out), CALC_ERR_MATH);
    EXPECT_EQ(text(out[0]), text(work_error(CALC_ERR_MATH)));
}

}  // namespace
