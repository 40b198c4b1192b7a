// Recognition of decimals as exact forms. Stated results as tables; exact rationals (GMP) as
// the independent oracle: fractions with small denominators, rounded to 15 digits, must come
// back as themselves, and decimals a little off them must stay decimal. Root and pi forms only
// where the settings allow them.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "base/system_state.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_integer.h"
#include "number/exact/exact_recognize.h"
#include "number/number_forms.h"
#include "testsupport/numbers.h"

using testnum::text;
using testnum::work;

namespace {

using testnum::work_error;

// Builds a mixed fraction from magnitudes with a separate sign: fraction(-1, 2, 1, 3) is -2 1/3. A
// build failure is recorded but does not stop the test, so the comparison that follows may fail
// too.
BcdWorkNumber fraction(int sign, int32_t integer, int32_t numerator, int32_t denominator) {
    BcdWorkNumber x{};
    const FractionParts parts{sign, work(std::to_string(integer).c_str()),
                              work(std::to_string(numerator).c_str()),
                              work(std::to_string(denominator).c_str())};
    EXPECT_EQ(number_fraction_build(parts, x), CALC_OK);
    return x;
}

// "01 A2 00 .." into a working number; missing bytes are 0.
BcdWorkNumber working(const char* hex) {
    uint8_t bytes[12] = {};
    const char* p = hex;
    // strtoul skips the blanks and leaves `end` behind the byte it read, which is where the next
    // round starts. The loop ends at twelve bytes or at the end of the text, whichever comes
    // first.
    for (int i = 0; i < 12 && *p; ++i) {
        char* end = nullptr;
        bytes[i] = static_cast<uint8_t>(std::strtoul(p, &end, 16));
        p = end;
    }
    BcdWorkNumber x;
    // Copies the raw image, so the bytes in the text stand in memory order, with the exponent
    // field last.
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

// --- Exact rational oracle --------------------------------------------------------------------

mpq_class pow10q(long k) {
    mpz_class p;
    // The GMP power function takes an unsigned exponent, so the magnitude is raised and a negative
    // k is turned into a reciprocal: k = -2 gives 1/100.
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
    mpq_class r = k < 0 ? mpq_class(mpz_class(1), p) : mpq_class(p);
    r.canonicalize();
    return r;
}

// v rounded half away from zero to 15 significant digits, as a working number.
BcdWorkNumber decimal15(const mpq_class& v) {
    // Must come first: zero lies below any power of ten, so the search for the exponent would
    // never end.
    if (v == 0) return BcdWorkNumber{};
    const mpq_class a = abs(v);
    // Ends as the decimal exponent of a, with 10^e <= a < 10^(e+1); 2/3 gives e = -1.
    long e = 0;
    while (a < pow10q(e)) --e;
    while (a >= pow10q(e + 1)) ++e;
    // Moves fifteen digits in front of the point. 2/3 becomes 666666666666666.67, whose floor is
    // raised by one because the rest is at least 1/2, giving 666666666666667E-15.
    const mpq_class scaled = a * pow10q(14 - e);
    mpz_class n;
    mpz_fdiv_q(n.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    if (scaled - mpq_class(n) >= mpq_class(1, 2)) ++n;
    // The sign is put back only after rounding the magnitude, which is what makes halves go away
    // from zero on both sides.
    const std::string t = (sgn(v) < 0 ? "-" : "") + n.get_str() + "E" + std::to_string(e - 14);
    return work(t.c_str());
}

int32_t to_int(const BcdWorkNumber& x) {
    int32_t v = 0;
    EXPECT_EQ(number_b_to_int32_signed(v, x), CALC_OK) << text(x);
    return v;
}

// The exact value of a fraction or of a plain integer.
::testing::AssertionResult fraction_value(const BcdWorkNumber& x, mpq_class& out) {
    // Sets `out` only on success, so callers need ASSERT_TRUE before they read it.
    FractionParts p;
    if (const uint16_t code = number_fraction_parts(x, p)) {
        return ::testing::AssertionFailure() << text(x) << " is no fraction (" << code << ")";
    }
    // The parts are magnitudes, so the sign is applied to the sum: -2 1/2 is -(2 + 1/2). The value
    // is canonicalized because GMP's rational comparison expects reduced operands.
    out = mpq_class(to_int(p.integer)) + mpq_class(to_int(p.numerator), to_int(p.denominator));
    out.canonicalize();
    if (p.sign < 0) out = -out;
    return ::testing::AssertionSuccess();
}

// Saves the settings the recognition reads and restores them after each test.
class ExactRecognize : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saves the complete settings, not just the three set below, so a test may change others
        // without affecting the next one.
        saved_ = system_state;
        // Starting point for the tests: exact results on, automatic simplification, radians. This
        // is the combination in which fractions, roots and multiples of π can all be recognised.
        system_state.exact_results = 1;
        system_state.manual_simplify = 0;
        system_state.angle_unit = ANGLE_RADIANS;
    }
    void TearDown() override { system_state = saved_; }

  private:
    SystemState saved_{};
};

// Zero does not ask for an exact match; it selects the default tolerance, which is why
// 0.333333333333333 is still taken as 1/3.
const BcdWorkNumber no_tolerance{};

// --- Op 63 ------------------------------------------------------------------------------------

struct Op63Case {
    const char* input;
    const char* tolerance;
    // The fraction expected (denominator 0: the plain decimal `plain` is expected instead).
    int sign;
    // Magnitudes, as for fraction() above; ignored when the denominator is 0.
    int32_t integer, numerator, denominator;
    // Null in rows that expect a fraction, so it may be read only after the denominator has been
    // found to be 0.
    const char* plain;
};

// Where no fraction is found, a given tolerance of 10^-n leaves n significant digits in these
// rows: 0.001 turns 3.14159 into 3.14 and 1E-4 turns 2.71828 into 2.718. With 1E-10 the ten digits
// of 1.2345678901234 are 1.234567890, written without the final zero. The default tolerance leaves
// such a decimal untouched.
TEST_F(ExactRecognize, Op63StatedResults) {
    const Op63Case cases[] = {
        {"0.1", "0", 1, 0, 1, 10, nullptr},
        {"0.142857142857143", "0", 1, 0, 1, 7, nullptr},
        {"0.333333333333333", "0", 1, 0, 1, 3, nullptr},
        {"0.5", "0", 1, 0, 1, 2, nullptr},
        {"2.33333333333333", "0", 1, 2, 1, 3, nullptr},
        {"-2.5", "0", -1, 2, 1, 2, nullptr},
        {"-0.75", "0", -1, 0, 3, 4, nullptr},
        {"123456.5", "0", 1, 123456, 1, 2, nullptr},
        // 1 - |f| within the tolerance: the nearest integer, written plain.
        {"0.999999999999999", "0", 0, 0, 0, 0, "1"},
        {"-4.99999999999999", "0", 0, 0, 0, 0, "-5"},
        // Nothing short enough within the tolerance: unchanged.
        {"1E-15", "0", 0, 0, 0, 0, "1E-15"},
        {"3.14159265358979", "0", 0, 0, 0, 0, "3.14159265358979"},
        {"0.707106781186548", "0", 0, 0, 0, 0, "0.707106781186548"},
        {"1234567.5", "0", 0, 0, 0, 0, "1234567.5"},
        // A coarse tolerance rounds to the digits it leaves significant.
        {"3.14159", "0.001", 0, 0, 0, 0, "3.14"},
        {"-3.14159", "0.001", 0, 0, 0, 0, "-3.14"},
        {"2.71828", "1E-4", 0, 0, 0, 0, "2.718"},
        // A fine tolerance finds fractions the default misses.
        {"0.3333333333", "1E-10", 1, 0, 1, 3, nullptr},
        {"0.3333333333", "0", 0, 0, 0, 0, "0.3333333333"},
        // A tolerance is a distance: its sign does not count.
        {"0.3333333333", "-1E-10", 1, 0, 1, 3, nullptr},
        // No fraction within the budget: rounded instead.
        {"1.2345678901234", "1E-10", 0, 0, 0, 0, "1.23456789"},
    };
    for (const Op63Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " tol " + c.tolerance);
        BcdWorkNumber x = work(c.input);
        ASSERT_EQ(number_b_op63(x, work(c.tolerance)), CALC_OK);
        if (c.denominator == 0) {
            EXPECT_EQ(text(x), text(work(c.plain)));
        } else {
            EXPECT_EQ(text(x), text(fraction(c.sign, c.integer, c.numerator, c.denominator)));
        }
    }
}

// Integers, zero and numbers already in an exact form come back unchanged, and the call still
// reports CALC_OK.
TEST_F(ExactRecognize, Op63LeavesWhatIsNoPlainFraction) {
    const BcdWorkNumber inputs[] = {
        work("7"),
        work("-120"),
        BcdWorkNumber{},
        fraction(1, 0, 1, 3),
        working("00 00 00 01 00 02 01 02 00 00 B1 00"),  // √2/2
        working("01 A2 00 00 00 00 00 00 00 00 C2 10"),  // π/2
    };
    for (const BcdWorkNumber& input : inputs) {
        BcdWorkNumber x = input;
        EXPECT_EQ(number_b_op63(x, no_tolerance), CALC_OK);
        EXPECT_EQ(text(x), text(input));
    }
}

// An error in either argument ends up in x and in the return code. In the second half x is a valid
// 0.5, yet the tolerance's error replaces it.
TEST_F(ExactRecognize, Op63PassesErrorsOn) {
    BcdWorkNumber x = work_error(CALC_ERR_DOMAIN);
    EXPECT_EQ(number_b_op63(x, no_tolerance), CALC_ERR_DOMAIN);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_DOMAIN)));

    x = work("0.5");
    EXPECT_EQ(number_b_op63(x, work_error(CALC_ERR_NON_REAL)), CALC_ERR_NON_REAL);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_NON_REAL)));
}

// p/q with a small q, rounded to 15 digits, comes back as p/q (reduced and mixed).
TEST_F(ExactRecognize, Op63RecognisesRoundedFractions) {
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced with
    // the same standard library; the distributions may differ between libraries.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 3000; ++i) {
        // Below 1 the whole digit budget goes to the fraction; with an integer digit in front
        // a three-digit denominator is still within it.
        const bool below_one = i % 2 == 0;
        const int32_t q = std::uniform_int_distribution<int32_t>(2, below_one ? 9999 : 999)(rng);
        // Staying below q keeps p/q a proper fraction, so it never adds to the whole part. p and q
        // may share a factor, which is why the expected value is canonicalized before use.
        const int32_t p = std::uniform_int_distribution<int32_t>(1, q - 1)(rng);
        const int32_t whole = below_one ? 0 : std::uniform_int_distribution<int32_t>(1, 9)(rng);
        mpq_class expected = mpq_class(whole) + mpq_class(p, q);
        expected.canonicalize();
        if (rng() % 2) expected = -expected;

        // The recognition sees only this rounded value; the exact one stays with the oracle.
        BcdWorkNumber x = decimal15(expected);
        SCOPED_TRACE(expected.get_str() + " as " + text(x));
        ASSERT_EQ(number_b_op63(x, no_tolerance), CALC_OK);
        mpq_class got;
        ASSERT_TRUE(fraction_value(x, got));
        // Compares values, not digits, so reduction is checked through the oracle: 2/4 drawn at
        // random is expected as 1/2.
        EXPECT_EQ(got, expected);
        if (expected.get_den() != 1) {
            EXPECT_EQ(number_b_is_fraction(x), 1);
        }
    }
}

// A decimal a few units of the 11th or 12th digit away from a short fraction is no fraction.
TEST_F(ExactRecognize, Op63LeavesNearMissesDecimal) {
    std::mt19937 rng(7);
    for (int i = 0; i < 1000; ++i) {
        const int32_t q = std::uniform_int_distribution<int32_t>(2, 999)(rng);
        const int32_t p = std::uniform_int_distribution<int32_t>(1, q - 1)(rng);
        const int32_t off = std::uniform_int_distribution<int32_t>(1, 9)(rng);
        const long place = (i % 2 == 0) ? -11 : -12;
        // The fractions are below 1, so fifteen significant digits reach at least the 15th decimal
        // place. Even the smallest offset, 1E-12, therefore survives the rounding and is visible
        // to the recognition.
        const mpq_class near = mpq_class(p, q) + mpq_class(off) * pow10q(place);
        const BcdWorkNumber input = decimal15(near);
        BcdWorkNumber x = input;
        ASSERT_EQ(number_b_op63(x, no_tolerance), CALC_OK);
        EXPECT_EQ(text(x), text(input)) << near.get_str();
    }
}

// Manual simplification neither stops the fraction from being found nor is it altered by the call.
TEST_F(ExactRecognize, Op63IgnoresManualSimplification) {
    system_state.manual_simplify = 1;
    BcdWorkNumber x = work("2.33333333333333");
    ASSERT_EQ(number_b_op63(x, no_tolerance), CALC_OK);
    EXPECT_EQ(text(x), text(fraction(1, 2, 1, 3)));
    EXPECT_EQ(system_state.manual_simplify, 1);
}

// --- The search -------------------------------------------------------------------------------

TEST_F(ExactRecognize, SearchGivesSignedParts) {
    // The triple is both input and output: the number goes in at index 0 and integer, numerator
    // and denominator come out. A negative number puts its sign on both the integer and the
    // numerator, so -3 2/3 gives -3, -2, 3, and an integer gives numerator 0 over 1.
    struct Case {
        const char* input;
        int32_t integer, numerator, denominator;
    };
    const Case cases[] = {
        {"0.142857142857143", 0, 1, 7},
        {"-0.25", 0, -1, 4},
        {"-3.66666666666667", -3, -2, 3},
        {"0.666666666666667", 0, 2, 3},  // the odd root 2/3 of op 65
        {"42", 42, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // The 9s are old contents that the search has to overwrite, including for 42, where
        // numerator and denominator must become 0 and 1.
        std::array<BcdWorkNumber, 3> triple{work(c.input), work("9"), work("9")};
        ASSERT_EQ(number_decimal_to_fraction(triple, no_tolerance), 1);
        EXPECT_EQ(to_int(triple[0]), c.integer);
        EXPECT_EQ(to_int(triple[1]), c.numerator);
        EXPECT_EQ(to_int(triple[2]), c.denominator);
    }
}

// A fraction is merely split, with the same sign rule as for decimals. A refusal returns 0 and
// leaves the number in index 0 as it was.
TEST_F(ExactRecognize, SearchSplitsFractionsAndRefusesOtherForms) {
    std::array<BcdWorkNumber, 3> triple{fraction(-1, 2, 1, 3), {}, {}};
    ASSERT_EQ(number_decimal_to_fraction(triple, no_tolerance), 1);
    EXPECT_EQ(to_int(triple[0]), -2);
    EXPECT_EQ(to_int(triple[1]), -1);
    EXPECT_EQ(to_int(triple[2]), 3);

    const BcdWorkNumber refused[] = {
        working("00 00 00 01 00 02 01 02 00 00 B1 00"),  // √2/2
        working("01 00 00 00 00 00 00 00 00 00 C0 10"),  // π
        work_error(CALC_ERR_MATH),
        work("3.14159265358979"),  // no short fraction
        work("1E-15"),             // below the tolerance, integer part 0
    };
    for (const BcdWorkNumber& input : refused) {
        std::array<BcdWorkNumber, 3> t{input, {}, {}};
        EXPECT_EQ(number_decimal_to_fraction(t, no_tolerance), 0) << text(input);
        EXPECT_EQ(text(t[0]), text(input));
    }
}

// Tests |x| <= bound: the bound itself counts as within and the sign of x does not matter.
// Decimals and fractions may be mixed, so 1/3 is found to exceed 0.3. An error on either side
// answers 0.
TEST_F(ExactRecognize, AbsWithin) {
    struct Case {
        BcdWorkNumber bound, x;
        int32_t expected;
    };
    const Case cases[] = {
        {work("2"), work("-1.5"), 1},
        {work("2"), work("2"), 1},
        {work("2"), work("-2.0000001"), 0},
        {fraction(1, 0, 1, 2), work("-0.5"), 1},
        {work("0.3"), fraction(1, 0, 1, 3), 0},
        {work("2"), work_error(CALC_ERR_MATH), 0},
        {work_error(CALC_ERR_MATH), work("1"), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_abs_within(c.bound, c.x), c.expected) << text(c.bound) << " " << text(c.x);
    }
}

// --- Square roots and the combined recognition ----------------------------------------------

const BcdWorkNumber root2_over_2 = working("00 00 00 01 00 02 01 02 00 00 B1 00");
const BcdWorkNumber pi_over_2 = working("01 A2 00 00 00 00 00 00 00 00 C2 10");

// Value c1√r1/d1 + c2√r2/d2. A single root goes into the second term and the first is 0, 0, 1, so
// √3/2 is root_form(0, 0, 1, 1, 3, 2).
BcdWorkNumber root_form(int32_t c1, int32_t r1, int32_t d1, int32_t c2, int32_t r2, int32_t d2) {
    const auto n = [](int32_t v) { return work(std::to_string(v).c_str()); };
    const RootParts parts{{n(c1), n(r1), n(d1)}, {n(c2), n(r2), n(d2)}};
    BcdWorkNumber x{};
    EXPECT_EQ(number_root_build(parts, x, 0), CALC_OK);
    return x;
}

// The square is what gets recognised as a fraction: 0.866025403784439 squares to 3/4, whose root
// is √3/2, and 4.24264068711929 squares to 18, giving 3√2. Squaring loses the sign, so
// -1.73205080756888 checks that it is restored.
TEST_F(ExactRecognize, RootFromSquare) {
    struct Case {
        const char* input;
        BcdWorkNumber expected;
    };
    const Case cases[] = {
        {"0.707106781186548", root2_over_2},
        {"-1.73205080756888", root_form(0, 0, 1, -1, 3, 1)},
        {"0.866025403784439", root_form(0, 0, 1, 1, 3, 2)},
        {"4.24264068711929", root_form(0, 0, 1, 3, 2, 1)},  // √18 = 3√2, square above 10
        {"0.123456789012345", work("0.123456789012345")},   // square is no short fraction
        {"5", work("5")},                                   // integers are left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        BcdWorkNumber x = work(c.input);
        ASSERT_EQ(number_b_root_from_square(x, no_tolerance), CALC_OK);
        EXPECT_EQ(text(x), text(c.expected));
    }
}

// Covers tolerances of 1 and above. A number no larger than the tolerance becomes 0, as 1.5 does
// for 2. Larger ones are rounded at the tolerance's leading place: units for 2, so 123.456 gives
// 123, and tens for 10, so -98765.4321 gives -98770.
TEST_F(ExactRecognize, RoundRelativeWithCoarseTolerance) {
    struct Case {
        const char* input;
        const char* tolerance;
        const char* expected;
    };
    const Case cases[] = {
        {"1.5", "2", "0"},
        {"-1.9", "2", "0"},
        {"123.456", "2", "123"},
        {"-98765.4321", "10", "-98770"},
        {"0.707106781186548", "1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " tol " + c.tolerance);
        BcdWorkNumber x = work(c.input);
        ASSERT_EQ(number_b_round_relative(x, work(c.tolerance)), CALC_OK);
        EXPECT_EQ(text(x), text(work(c.expected)));
    }
}

// Pairs of rows differ in one setting to show what each form needs. Fractions are found even with
// exact results off; roots need them on, in either unit; multiples of π need them on and radians
// as well, so 1.5707963267949 stays decimal in degrees.
TEST_F(ExactRecognize, RoundRelativeFollowsTheSettings) {
    struct Case {
        const char* input;
        uint8_t exact_results;
        uint8_t unit;
        BcdWorkNumber expected;
    };
    const Case cases[] = {
        {"0.333333333333333", 0, ANGLE_RADIANS, fraction(1, 0, 1, 3)},  // fractions always
        {"0.707106781186548", 1, ANGLE_RADIANS, root2_over_2},
        {"0.707106781186548", 1, ANGLE_DEGREES, root2_over_2},
        {"0.707106781186548", 0, ANGLE_RADIANS, work("0.707106781186548")},
        {"1.5707963267949", 1, ANGLE_RADIANS, pi_over_2},
        {"1.5707963267949", 1, ANGLE_DEGREES, work("1.5707963267949")},
        {"1.5707963267949", 0, ANGLE_RADIANS, work("1.5707963267949")},
        {"1E-14", 1, ANGLE_RADIANS, work("1E-14")},  // too small to judge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " exact " + std::to_string(c.exact_results) + " unit " +
                     std::to_string(c.unit));
        // Set anew for each row, since the values of the row before would otherwise still apply.
        system_state.exact_results = c.exact_results;
        system_state.angle_unit = c.unit;
        BcdWorkNumber x = work(c.input);
        ASSERT_EQ(number_b_round_relative(x, no_tolerance), CALC_OK);
        EXPECT_EQ(text(x), text(c.expected));
    }
}

// For a number already in exact form the return value is its class and not CALC_OK, so callers
// have to tell classes from error codes.
TEST_F(ExactRecognize, RoundRelativeLeavesExactFormsAndErrors) {
    BcdWorkNumber x = fraction(1, 0, 1, 2);
    EXPECT_EQ(number_b_round_relative(x, no_tolerance), EXACT_CLASS_FRACTION);
    EXPECT_EQ(text(x), text(fraction(1, 0, 1, 2)));
    x = pi_over_2;
    // The tolerance of 2 is larger than π/2 and would turn a decimal 1.5 into 0; the exact form is
    // not rounded at all.
    EXPECT_EQ(number_b_round_relative(x, work("2")), EXACT_CLASS_PI);
    EXPECT_EQ(text(x), text(pi_over_2));
    x = work_error(CALC_ERR_NON_REAL);
    EXPECT_EQ(number_b_round_relative(x, no_tolerance), CALC_ERR_NON_REAL);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_NON_REAL)));
}

// Recognition reads the user's simplification setting but never changes it, whatever path
// (fraction, root, pi) it takes.
TEST_F(ExactRecognize, ManualSimplificationSurvives) {
    // One input for each outcome: a fraction, a root, a multiple of π and a decimal that stays as
    // it is.
    const char* inputs[] = {"0.333333333333333", "0.707106781186548", "1.5707963267949",
                            "0.123456789012345"};
    for (const uint8_t manual : {uint8_t{0}, uint8_t{1}}) {
        for (const char* input : inputs) {
            // Written again for each input, so that a setting changed by one of them does not
            // spoil the checks after it.
            system_state.manual_simplify = manual;
            BcdWorkNumber x = work(input);
            number_b_round_relative(x, no_tolerance);
            // The first call may have replaced x by an exact form, so the root search gets the
            // decimal afresh.
            x = work(input);
            number_b_root_from_square(x, no_tolerance);
            EXPECT_EQ(system_state.manual_simplify, manual) << input;
        }
    }
}

}  // namespace
