// Pi-form arithmetic with the exact function values: coefficients combined as fractions, the
// angle factor and the table of pi fractions, the trigonometric values of special angles and
// radian results as short multiples of pi. Oracles: the stated results; GMP rationals for pi-form
// coefficients; decimal fall-backs within the last digits of the 200-bit value.

#include "number/tests/exact_root_fixture.h"

namespace {

using ExactPiArith = ExactFixture;

using PiOp = uint16_t (*)(const BcdWorkNumber& y, BcdWorkNumber& x);

// In the exact table `expected` holds the form the result must have; in the decimal table it is
// left as {} and not read, since those results are judged by value alone.
struct PiCase {
    const char* what;
    BcdWorkNumber x;
    char op;
    BcdWorkNumber y;
    BcdWorkNumber expected;
};

// Computes x op y into x and returns the status code. The argument order differs: add, sub and mul
// take the second operand first and the accumulator last, while div takes the accumulator first.
// Swapping them would turn π/4 - 3π/4 = -π/2 into +π/2.
uint16_t run_pi(char op, BcdWorkNumber& x, const BcdWorkNumber& y) {
    switch (op) {
        case '+':
            return number_pi_add(y, x);
        case '-':
            return number_pi_sub(y, x);
        case '*':
            return number_pi_mul(y, x);
        // Any character other than '+', '-' and '*' divides, so a new operator needs its own case
        // here and in the oracle's switch below.
        default:
            return number_pi_div(x, y);
    }
}

// The exact value of an operand in units of π: (coefficient, power of π).
std::pair<mpq_class, int> in_pi(const BcdWorkNumber& x) {
    // The mark picks the reader: 0xC is a pi form and gives power 1, 0xA is a fraction and gives
    // power 0. Everything else is read as a plain decimal, so root forms must not be passed in.
    if (mark_of(x) == 0xC) return {pi_coefficient_of(x), 1};
    if (mark_of(x) == 0xA) return {fraction_value(x), 0};
    return {plain_value(x), 0};
}

// Checks each result twice. The text comparison pins the stored form, reduced and mixed, so 3/2
// must appear as 1 1/2; the rational oracle then checks the value without relying on the expected
// column.
TEST_F(ExactPiArith, CoefficientsCombineAsFractions) {
    const BcdWorkNumber pi = pi_int("1");
    const PiCase cases[] = {
        {"π + π = 2π", pi, '+', pi, pi_int("2")},
        {"3π + 2π = 5π", pi_int("3"), '+', pi_int("2"), pi_int("5")},
        {"π/2 + π/3 = 5π/6", pi_frac(1, 0, 1, 2), '+', pi_frac(1, 0, 1, 3), pi_frac(1, 0, 5, 6)},
        {"π/7 + π/11 = 18π/77", pi_frac(1, 0, 1, 7), '+', pi_frac(1, 0, 1, 11),
         pi_frac(1, 0, 18, 77)},
        {"π - π = 0", pi, '-', pi, work("0")},
        {"π/4 - 3π/4 = -π/2", pi_frac(1, 0, 1, 4), '-', pi_frac(1, 0, 3, 4), pi_frac(-1, 0, 1, 2)},
        {"0 + π = π", work("0"), '+', pi, pi},
        {"2π × 3/4 = 1 1/2 π", pi_int("2"), '*', frac(1, 0, 3, 4), pi_frac(1, 1, 1, 2)},
        {"π × 2.5 = 2 1/2 π", pi, '*', work("2.5"), pi_frac(1, 2, 1, 2)},
        {"-3 × π/6 = -π/2", work("-3"), '*', pi_frac(1, 0, 1, 6), pi_frac(-1, 0, 1, 2)},
        {"π × 0 = 0", pi, '*', work("0"), work("0")},
        {"π/π = 1", pi, '/', pi, work("1")},
        {"2π/(π/3) = 6", pi_int("2"), '/', pi_frac(1, 0, 1, 3), work("6")},
        {"π/(2π) = 1/2", pi, '/', pi_int("2"), frac(1, 0, 1, 2)},
        {"3π/2 ÷ 3 = π/2", pi_frac(1, 1, 1, 2), '/', work("3"), pi_frac(1, 0, 1, 2)},
        {"999998π + π = 999999π", pi_int("999998"), '+', pi, pi_int("999999")},
        {"π/2 ÷ 1/1000 = 500π", pi_frac(1, 0, 1, 2), '/', frac(1, 0, 1, 1000), pi_int("500")},
        {"the operand may be the accumulator", pi_frac(1, 0, 1, 3), '+', pi_frac(1, 0, 1, 3),
         pi_frac(1, 0, 2, 3)},
    };
    for (const PiCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The operation overwrites its accumulator, so it works on a copy; the oracle below still
        // needs the original c.x.
        BcdWorkNumber x = c.x;
        EXPECT_EQ(run_pi(c.op, x, c.y), CALC_OK);
        EXPECT_EQ(text(x), text(c.expected));
        // Exact oracle in units of π.
        const auto [a, pa] = in_pi(c.x);
        const auto [b, pb] = in_pi(c.y);
        const auto [r, pr] = in_pi(x);
        mpq_class expected;
        // Holds for sums of like powers and for a zero operand: 0 + π has powers 0 and 1, and the
        // result keeps the 1. A sum such as π + 3 has no single power and belongs in the decimal
        // test.
        int power = std::max(pa, pb);
        switch (c.op) {
            case '+':
                expected = a + b;
                break;
            case '-':
                expected = a - b;
                break;
            case '*':
                expected = a * b;
                // Powers add in a product: -3 × π/6 gives 0 + 1 = 1, so the result must still be a
                // pi form.
                power = pa + pb;
                break;
            default:
                expected = a / b;
                // Powers subtract in a quotient: 2π ÷ π/3 gives 1 - 1 = 0, so the 6 must come back
                // without π, while 3π/2 ÷ 3 gives 1 - 0 = 1.
                power = pa - pb;
        }
        // Zero carries no π. For π - π the rule above leaves power 1, but the result is a plain 0,
        // which in_pi reads with power 0.
        if (expected == 0) power = 0;
        EXPECT_EQ(r, expected);
        EXPECT_EQ(pr, power);
    }
}

// Covers the two reasons for falling back to decimals: the coefficient grows too long, or the
// result is no rational multiple of π. In the first row 1/997 + 1/991 = 1988/988027, whose
// denominator has six digits; the 999999π that still fits in the test above becomes seven digits
// here.
TEST_F(ExactPiArith, WhatThePiFormCannotHoldIsDecimal) {
    const PiCase cases[] = {
        {"(1/997)π + (1/991)π: 6-digit denominator",
         pi_frac(1, 0, 1, 997),
         '+',
         pi_frac(1, 0, 1, 991),
         {}},
        {"999999π + π = 1000000π: 7 digits", pi_int("999999"), '+', pi_int("1"), {}},
        {"π × π", pi_int("1"), '*', pi_int("1"), {}},
        {"π + 0.5", pi_int("1"), '+', work("0.5"), {}},
        {"π + 3", pi_int("1"), '+', work("3"), {}},
        {"1/π", work("1"), '/', pi_int("1"), {}},
        {"π × √2", pi_int("1"), '*', root(0, 0, 1, 1, 2, 1), {}},
    };
    for (const PiCase& c : cases) {
        SCOPED_TRACE(c.what);
        BcdWorkNumber x = c.x;
        EXPECT_EQ(run_pi(c.op, x, c.y), CALC_OK);
        // The value check below would also accept an exact form, so the fall-back itself has to be
        // asserted separately.
        EXPECT_TRUE(is_plain(x)) << text(x);
        // The decimal operation on the operands' decimal values, π being 3.1415926535898.
        auto decimal = [](const BcdWorkNumber& v) {
            // Pi-form operands are converted with the 14-digit π, because that is the value the
            // decimal operation starts from. With the full 200-bit π the oracle would differ in
            // the last digits.
            return mark_of(v) == 0xC ? to_mpf(pi_coefficient_of(v)) * mpf_class("3.1415926535898")
                                     : value_of(v);
        };
        EXPECT_TRUE(agree(value_of(x), apply(c.op, decimal(c.x), decimal(c.y)), DECIMAL));
    }
    // The stated decimals.
    BcdWorkNumber x = pi_int("999999");
    number_pi_add(pi_int("1"), x);
    // 999999 × 3.1415926535898 + 3.1415926535898 is exactly 1000000 × 3.1415926535898 =
    // 3141592.6535898.
    EXPECT_EQ(text(x), text(work("3141592.6535898")));
    x = pi_int("1");
    number_pi_mul(pi_int("1"), x);
    // Shows the 14-digit π at work: its square rounds to 9.86960440108940 at 15 digits, whereas
    // the square of the true π would round to 9.86960440108936.
    EXPECT_EQ(text(x), text(work("9.8696044010894")));
}

// A failure is reported in two places that must agree: the return code and the accumulator, which
// becomes an error number carrying the same code.
TEST_F(ExactPiArith, ErrorsPassAndDivisionByZeroIsError3) {
    BcdWorkNumber x = pi_int("1");
    EXPECT_EQ(number_pi_div(x, work("0")), CALC_ERR_MATH);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_MATH)));
    x = work_error(CALC_ERR_NON_REAL);
    // Both operands are errors here, and the accumulator's code wins over the one in the other
    // operand.
    EXPECT_EQ(number_pi_add(work_error(CALC_ERR_DOMAIN), x), CALC_ERR_NON_REAL);
    x = pi_int("1");
    // With a valid accumulator the other operand's error takes over, and x is replaced by it.
    EXPECT_EQ(number_pi_mul(work_error(CALC_ERR_DOMAIN), x), CALC_ERR_DOMAIN);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_DOMAIN)));
}

// With manual simplification switched on, pi coefficients must still come out reduced, and the
// setting must read 1 again after each operation. It is checked after all four operations, so an
// exit that forgets to restore it shows up at the operation responsible.
TEST_F(ExactPiArith, CoefficientsAreReducedAndTheUsersSettingSurvives) {
    system_state.manual_simplify = 1;
    BcdWorkNumber x = pi_frac(1, 0, 1, 4);
    EXPECT_EQ(number_pi_add(pi_frac(1, 0, 1, 4), x), CALC_OK);
    // 1/4 + 1/4 is 2/4 before reduction; the pi form must hold 1/2 despite the setting.
    EXPECT_EQ(text(x), text(pi_frac(1, 0, 1, 2)));
    EXPECT_EQ(system_state.manual_simplify, 1);
    x = pi_int("2");
    EXPECT_EQ(number_pi_mul(frac(1, 0, 3, 4), x), CALC_OK);
    // 2 × 3/4 = 6/4 has to be both reduced and split, giving 1 1/2.
    EXPECT_EQ(text(x), text(pi_frac(1, 1, 1, 2)));
    EXPECT_EQ(system_state.manual_simplify, 1);
    x = pi_int("2");
    EXPECT_EQ(number_pi_div(x, work("4")), CALC_OK);
    EXPECT_EQ(text(x), text(pi_frac(1, 0, 1, 2)));
    EXPECT_EQ(system_state.manual_simplify, 1);
    x = pi_int("3");
    // Equal coefficients cancel to zero, so this reaches the result without π; the setting has to
    // survive that way out as well.
    EXPECT_EQ(number_pi_sub(pi_int("3"), x), CALC_OK);
    EXPECT_EQ(system_state.manual_simplify, 1);
}

// Compares the whole byte image, so digits, mark and exponent are all pinned. Divisors from 1 to
// 999 are bounded by the cases: 0 and 1000 both return CALC_ERR_MATH.
TEST(ExactPiAngleFactor, PiOverAnInteger) {
    BcdWorkNumber x;
    EXPECT_EQ(number_pi_over_integer(180, x), CALC_OK);
    EXPECT_EQ(testnum::hex(&x, sizeof x), "01 A1 80 00 00 00 00 00 00 00 C4 10");
    EXPECT_EQ(number_pi_over_integer(200, x), CALC_OK);
    // The digit bytes 01 A2 00 are the same as those of π/2; only the low nibble of the mark byte,
    // C4 against C2, tells the two apart.
    EXPECT_EQ(testnum::hex(&x, sizeof x), "01 A2 00 00 00 00 00 00 00 00 C4 10");
    EXPECT_EQ(number_pi_over_integer(1, x), CALC_OK);
    // A divisor of 1 leaves a whole coefficient, stored without the A separator that the fractions
    // above have.
    EXPECT_EQ(testnum::hex(&x, sizeof x), "01 00 00 00 00 00 00 00 00 00 C0 10");
    EXPECT_EQ(number_pi_over_integer(0, x), CALC_ERR_MATH);
    EXPECT_EQ(number_pi_over_integer(1000, x), CALC_ERR_MATH);
}

// A match depends on how far the difference lies below the table value, by exponent and then by
// leading digit. Against 0.5 = 5E-1, a difference of 4E-13 is twelve orders down and passes, 5E-13
// is equally far down but fails on its digit, and 1E-12 is only eleven orders down.
TEST(ExactPiTable, MatchingDistance) {
    const BcdWorkNumber half = work("0.5");
    const struct {
        const char* x;
        int32_t match;
    } cases[] = {
        {"0.5", 1},
        {"0.500000000000004", 1},  // 4E-15: fifteen orders below
        {"0.5000000000004", 1},    // 4E-13: twelve orders, leading digit 4
        {"0.4999999999996", 1},
        {"0.5000000000005", 0},  // twelve orders, leading digit 5
        {"0.500000000001", 0},   // eleven orders
        {"-0.5", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(number_near_table(half, work(c.x)), c.match) << c.x;
    // An error number matches no table entry, so it cannot be replaced by an exact value.
    EXPECT_EQ(number_near_table(half, work_error(CALC_ERR_MATH)), 0);
}

using ExactPiTrig = ExactFixture;

// Runs the two stages one after the other: the decimal function first, then the table step that
// swaps a recognised decimal for its exact form. Sine and cosine share one table step and tangent
// has its own, chosen by `tangent`. In root(c1, r1, d1, c2, r2, d2) the value is c1√r1/d1 +
// c2√r2/d2, so sin 15° is -√2/4 + √6/4.
TEST_F(ExactPiTrig, SpecialAnglesGiveFractionsAndRootForms) {
    const struct {
        const char* what;
        uint16_t (*f)(int32_t, BcdWorkNumber&);
        bool tangent;
        int32_t unit;
        const char* angle;
        // Left as {} when the decimal must stay; the loop detects that by its zero exponent field.
        BcdWorkNumber expected;
    } cases[] = {
        {"sin 15° = (√6 - √2)/4", number_sin, false, 0, "15", root(-1, 2, 4, 1, 6, 4)},
        {"cos 15° = (√6 + √2)/4", number_cos, false, 0, "15", root(1, 2, 4, 1, 6, 4)},
        {"sin 30° = 1/2", number_sin, false, 0, "30", frac(1, 0, 1, 2)},
        {"sin 45° = √2/2", number_sin, false, 0, "45", root(0, 0, 1, 1, 2, 2)},
        {"sin 60° = √3/2", number_sin, false, 0, "60", root(0, 0, 1, 1, 3, 2)},
        {"sin 75° = (√6 + √2)/4", number_sin, false, 0, "75", root(1, 2, 4, 1, 6, 4)},
        {"sin -60° = 0 - √3/2", number_sin, false, 0, "-60", root(0, 0, 1, -1, 3, 2)},
        {"cos 120° = -1/2", number_cos, false, 0, "120", frac(-1, 0, 1, 2)},
        {"sin(π/6) in radians = 1/2", number_sin, false, 1, "0.523598775598299", frac(1, 0, 1, 2)},
        {"sin 50 grads = √2/2", number_sin, false, 2, "50", root(0, 0, 1, 1, 2, 2)},
        {"tan 15° = 2 - √3", number_tan, true, 0, "15", root(2, 1, 1, -1, 3, 1)},
        {"tan 30° = √3/3", number_tan, true, 0, "30", root(0, 0, 1, 1, 3, 3)},
        {"tan 60° = √3", number_tan, true, 0, "60", root(0, 0, 1, 1, 3, 1)},
        {"tan 75° = 2 + √3", number_tan, true, 0, "75", root(2, 1, 1, 1, 3, 1)},
        {"tan -15° = -2 + √3", number_tan, true, 0, "-15", root(-2, 1, 1, 1, 3, 1)},
        {"sin 10° stays decimal", number_sin, false, 0, "10", {}},
        {"tan 45° = 1 needs no table", number_tan, true, 0, "45", work("1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BcdWorkNumber x = work(c.angle);
        ASSERT_EQ(c.f(c.unit, x), CALC_OK);
        // Kept before the table step overwrites x; it serves as the expected result where nothing
        // matches and as the numeric check where something does.
        const BcdWorkNumber decimal = x;
        EXPECT_EQ(c.tangent ? number_b_exact_tan(x) : number_b_exact_trig(x), CALC_OK);
        if (c.expected.exp == 0) {
            EXPECT_EQ(text(x), text(decimal));
            continue;
        }
        EXPECT_EQ(text(x), text(c.expected));
        // Guards the table of expectations itself: a wrong root form entered there and in the code
        // alike would still miss the computed decimal.
        EXPECT_TRUE(agree(value_of(x), value_of(decimal), "1e-14"));
    }
}

// The table step only replaces decimals. Errors come back with their code, and a value that is
// already a fraction passes through unchanged with CALC_OK.
TEST_F(ExactPiTrig, TableStepLeavesErrorsAndExactForms) {
    BcdWorkNumber x = work_error(CALC_ERR_DOMAIN);
    EXPECT_EQ(number_b_exact_trig(x), CALC_ERR_DOMAIN);
    x = frac(1, 0, 1, 2);
    EXPECT_EQ(number_b_exact_tan(x), CALC_OK);
    EXPECT_EQ(text(x), text(frac(1, 0, 1, 2)));
}

// Here one call does both stages, the decimal function and the table lookup.
TEST_F(ExactPiTrig, FormBSineAndCosineUseTheTable) {
    BcdWorkNumber x = work("15");
    EXPECT_EQ(number_b_sin(x, 0), CALC_OK);
    EXPECT_EQ(text(x), text(root(-1, 2, 4, 1, 6, 4)));
    x = work("-60");
    EXPECT_EQ(number_b_sin(x, 0), CALC_OK);
    EXPECT_EQ(text(x), text(root(0, 0, 1, -1, 3, 2)));
    // With exact results switched off, cos 15° has to stay decimal although the table holds a form
    // for it.
    system_state.exact_results = 0;
    x = work("15");
    EXPECT_EQ(number_b_cos(x, 0), CALC_OK);
    EXPECT_TRUE(is_plain(x)) << text(x);
}

using ExactPiAngle = ExactFixture;

// Same two stages as for the trigonometric table: the inverse function yields a decimal angle,
// then number_b_exact_angle looks for a short multiple of π. Rows with {} must come back with the
// same text as before.
TEST_F(ExactPiAngle, RadianResultsBecomeShortMultiplesOfPi) {
    const struct {
        const char* what;
        uint16_t (*f)(int32_t, BcdWorkNumber&);
        const char* x;
        BcdWorkNumber expected;
    } cases[] = {
        {"cos⁻¹(-1) = π", number_acos, "-1", pi_int("1")},
        {"tan⁻¹ 1 = π/4", number_atan, "1", pi_frac(1, 0, 1, 4)},
        {"sin⁻¹ 0.5 = π/6", number_asin, "0.5", pi_frac(1, 0, 1, 6)},
        {"cos⁻¹ 0 = π/2", number_acos, "0", pi_frac(1, 0, 1, 2)},
        {"sin⁻¹ -1 = -π/2", number_asin, "-1", pi_frac(-1, 0, 1, 2)},
        {"cos⁻¹ -0.5 = 2π/3", number_acos, "-0.5", pi_frac(1, 0, 2, 3)},
        {"tan⁻¹ 0.000001 is not examined", number_atan, "0.000001", {}},
        {"tan⁻¹ 2 is no short multiple", number_atan, "2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BcdWorkNumber x = work(c.x);
        ASSERT_EQ(c.f(ANGLE_RADIANS, x), CALC_OK);
        const BcdWorkNumber decimal = x;
        // Takes the unit again, since the decimal alone does not tell radians from degrees; it has
        // to be the unit used for the inverse function above.
        EXPECT_EQ(number_b_exact_angle(x, ANGLE_RADIANS), CALC_OK);
        if (c.expected.exp == 0) {
            EXPECT_EQ(text(x), text(decimal));
            continue;
        }
        EXPECT_EQ(text(x), text(c.expected));
        EXPECT_TRUE(agree(value_of(x), value_of(decimal), "1e-14"));
    }
}

// Feeds angles directly, without an inverse function in front. The last two rows sit on either
// side of the six-digit coefficient limit; 999999 × 3.1415926535898 = 3141589.5119971464 is
// entered rounded to 15 digits.
TEST_F(ExactPiAngle, OnlyRadiansAndOnlyWhatThePiFormHolds) {
    const struct {
        const char* what;
        const char* x;
        int32_t unit;
        bool pi;
    } cases[] = {
        {"1.5707963267949 = π/2", "1.5707963267949", ANGLE_RADIANS, true},
        {"45 degrees stays", "45", ANGLE_DEGREES, false},
        {"50 grads stays", "50", ANGLE_GRADS, false},
        {"2 radians stays", "2", ANGLE_RADIANS, false},
        {"0 stays", "0", ANGLE_RADIANS, false},
        {"1000000π has no pi form and stays as it was", "3141592.6535898", ANGLE_RADIANS, false},
        {"999999π", "3141589.51199715", ANGLE_RADIANS, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BcdWorkNumber x = work(c.x);
        EXPECT_EQ(number_b_exact_angle(x, c.unit), CALC_OK);
        if (c.pi) {
            // Only the mark and the value are checked, so these rows do not state the coefficient.
            EXPECT_EQ(mark_of(x), 0xC) << text(x);
            EXPECT_TRUE(agree(value_of(x), value_of(work(c.x)), "1e-14"));
        } else {
            EXPECT_EQ(text(x), text(work(c.x)));
        }
    }
    BcdWorkNumber x = work_error(CALC_ERR_NON_REAL);
    EXPECT_EQ(number_b_exact_angle(x, ANGLE_RADIANS), CALC_ERR_NON_REAL);
    x = pi_frac(1, 0, 1, 2);  // already exact
    EXPECT_EQ(number_b_angle_to_pi_form(x, work("0"), ANGLE_RADIANS), CALC_OK);
    EXPECT_EQ(text(x), text(pi_frac(1, 0, 1, 2)));
}

mpf_class ext_value(const BcdExtNumber& e) {
    // 23 digits after the head nibble, d0 in nibble 1.
    mpz_class m = 0;
    // Digits are packed two to a byte with the high nibble first: k = 1 is the low nibble of byte
    // 0, k = 2 the high nibble of byte 1. Nibble 0, the head, is skipped.
    for (int k = 1; k < 24; ++k) {
        const int d = k % 2 ? e.digits[k / 2] & 0xF : e.digits[k / 2] >> 4;
        m = m * 10 + d;
    }
    BcdWorkNumber w{};
    w.mant[0] = 1;
    // The exponent field is copied whole because the digits collected in m are never negative: the
    // minus of -π/4 can reach the result only through this field.
    w.exp = e.exp;
    // plain_value of 1 × 10^e gives the scale; the mantissa has 22 digits after d0.
    return to_mpf(plain_value(w)) * mpf_class(m, BITS) / mpf_class(pow10z(22), BITS);
}

// The tolerance of 1e-20 is far finer than a 15-digit working number could meet, so it checks the
// extra digits of the extended format.
TEST(ExactPiAngleExt, ArctangentInEachUnit) {
    const struct {
        int32_t unit;
        mpf_class expected;
    } cases[] = {
        {ANGLE_RADIANS, pi_mpf() / 4},
        {ANGLE_DEGREES, mpf_class(45, BITS)},
        {ANGLE_GRADS, mpf_class(50, BITS)},
    };
    for (const auto& c : cases) {
        BcdExtNumber e = testnum::ext("1");
        EXPECT_EQ(bcd_ext_atan_in_unit(c.unit, e), CALC_OK);
        EXPECT_TRUE(agree(ext_value(e), c.expected, "1e-20")) << c.unit;
    }
    BcdExtNumber e = testnum::ext("-1");
    EXPECT_EQ(bcd_ext_atan_in_unit(ANGLE_RADIANS, e), CALC_OK);
    EXPECT_TRUE(agree(ext_value(e), -pi_mpf() / 4, "1e-20"));
    e = BcdExtNumber{};
    // An extended error number is built by hand: the error marker in the first digit byte and the
    // code in the exponent. The function must hand that code back.
    e.digits[0] = WORK_ERROR;
    e.exp = CALC_ERR_DOMAIN;
    EXPECT_EQ(bcd_ext_atan_in_unit(ANGLE_RADIANS, e), CALC_ERR_DOMAIN);
}

}  // namespace
