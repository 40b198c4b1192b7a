// The fraction shapes and the Simp step: improper and mixed forms, the unsimplified test, Simp
// to lowest terms and with a given factor. Stated results as tables; GMP rationals as the oracle
// of the shapes and of the automatic factor.

#include "number/tests/exact_forms_fixture.h"

namespace {

// Mixing also reduces: -14/4 is first -3 2/4 and then -3 1/2, and 4/6 becomes 2/3 although it has
// no integer part. An encoded fraction has room for ten nibbles with separators; 1234 1/999 would
// be 1232767/999 with eleven, so the result is a decimal and still CALC_OK.
TEST_F(ExactSimplify, ToImproperAndMixedStatedResults) {
    const struct {
        const char* name;
        BcdWorkNumber x;
        uint16_t (*shape)(BcdWorkNumber&);
        BcdWorkNumber expected;
    } cases[] = {
        {"2 1/3 improper", fraction(1, 2, 1, 3), number_b_to_improper, fraction(1, 0, 7, 3)},
        {"-2 1/3 improper", fraction(-1, 2, 1, 3), number_b_to_improper, fraction(-1, 0, 7, 3)},
        {"1234 1/999 improper (11 nibbles)", fraction(1, 1234, 1, 999), number_b_to_improper,
         work("1234.001001001")},
        {"7/3 mixed", fraction(1, 0, 7, 3), number_b_to_mixed, fraction(1, 2, 1, 3)},
        {"4/6 mixed", fraction(1, 0, 4, 6), number_b_to_mixed, fraction(1, 0, 2, 3)},
        {"-14/4 mixed", fraction(-1, 0, 14, 4), number_b_to_mixed, fraction(-1, 3, 1, 2)},
        {"6/3 mixed is 2", fraction(1, 0, 6, 3), number_b_to_mixed, num(2)},
        // 1234567/89 = 13871 48/89 needs 11 nibbles mixed.
        {"mixed too long", fraction(1, 0, 1234567, 89), number_b_to_mixed,
         work("13871.5393258427")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values of the manual setting must give the same result: the shape functions reduce
        // regardless of it.
        for (uint8_t setting : {uint8_t{0}, uint8_t{1}}) {
            manual(setting);
            BcdWorkNumber x = c.x;
            ASSERT_EQ(c.shape(x), CALC_OK);
            EXPECT_EQ(text(x), text(c.expected));
        }
    }
    // Anything but a fraction is left; an error is passed on.
    for (auto shape : {number_b_to_improper, number_b_to_mixed}) {
        // Besides an integer and a decimal, the list holds the root form √2/2 and a pi form with
        // coefficient 1/2. The latter has the same digits as the fraction 1/2 and differs only in
        // its mark, so the mark has to decide.
        for (const BcdWorkNumber& other :
             {num(5), work("0.5"), working("00 00 00 01 00 02 01 02 00 00 B1 00"),
              working("01 A2 00 00 00 00 00 00 00 00 C2 10")}) {
            BcdWorkNumber x = other;
            EXPECT_EQ(shape(x), CALC_OK);
            EXPECT_EQ(text(x), text(other));
        }
        BcdWorkNumber x = work_error(17);
        EXPECT_TRUE(is_error_value(x, shape(x), 17));
        // The exponent word claims a fraction of three nibbles, but the digits are 1, 2, 0.
        x = working("01 20 00 00 00 00 00 00 00 00 A2 10");  // no separator
        EXPECT_TRUE(is_error_value(x, shape(x), CALC_ERR_MATH));
    }
}

TEST_F(ExactSimplify, ShapesMatchRationalOracle) {
    // A fixed seed makes every run draw the same sequence, so a failing round can be repeated.
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> small(1, 4);
    std::uniform_int_distribution<int> factors(1, 9);
    for (int round = 0; round < 400; ++round) {
        // Improper and proper fractions of up to 10 nibbles, often with a common factor.
        const int denominator_digits = small(rng);
        // Leaves room for the separator: with a four-digit denominator the numerator has at most
        // five digits, and 5 + 1 + 4 = 10 nibbles.
        const int numerator_digits =
            std::uniform_int_distribution<int>(1, 9 - denominator_digits)(rng);
        mpz_class numerator = random_digits(rng, numerator_digits);
        mpz_class d = random_digits(rng, denominator_digits);
        const int factor = factors(rng);
        // The common factor is applied only if the enlarged fraction still fits; otherwise the
        // build below could not store it as a fraction and its assertion would end the test.
        if (digits(numerator * factor) + 1 + digits(d * factor) <= 10) {
            numerator *= factor;
            d *= factor;
        }
        const int sign = round % 3 == 0 ? -1 : 1;
        SCOPED_TRACE(numerator.get_str() + "/" + d.get_str());
        BcdWorkNumber x{};
        ASSERT_EQ(number_fraction_build({sign, num(0), num(numerator), num(d)}, x), CALC_OK);
        ASSERT_EQ(number_b_is_fraction(x), 1);

        BcdWorkNumber mixed = x;
        ASSERT_EQ(number_b_to_mixed(mixed), CALC_OK);
        const Mixed m = mixed_of(0, numerator, d);
        expect_written(mixed, sign, m.integer, m.numerator, m.denominator);

        // Back to improper: the reduced improper fraction, or the decimal when mixing fell
        // back to it.
        if (number_b_is_fraction(mixed) == 1) {
            ASSERT_EQ(number_b_to_improper(mixed), CALC_OK);
            expect_written(mixed, sign, 0, m.integer * m.denominator + m.numerator, m.denominator);
        }
        // A fraction counts as unsimplified exactly when mixing would change it, either by
        // splitting off an integer, as with 7/3, or by cancelling, as with 4/6.
        const bool changes = m.integer != 0 || m.numerator != numerator || m.denominator != d;
        EXPECT_EQ(number_fraction_is_unsimplified(x), changes ? 1 : 0);
    }
}

// A mixed number is judged by its fraction part too: 2 2/4 can be reduced and 2 4/3 still hides an
// integer. The function returns a flag and no error code, so error values, unreadable fractions
// and other kinds of number simply give 0.
TEST_F(ExactSimplify, UnsimplifiedTest) {
    const struct {
        const char* name;
        BcdWorkNumber x;
        int32_t expected;
    } cases[] = {
        {"4/6", fraction(1, 0, 4, 6), 1},
        {"7/3", fraction(1, 0, 7, 3), 1},
        {"2/3", fraction(-1, 0, 2, 3), 0},
        {"2 1/3", fraction(1, 2, 1, 3), 0},
        {"2 2/4", fraction(1, 2, 2, 4), 1},
        {"2 4/3", fraction(1, 2, 4, 3), 1},
        {"6/3", fraction(1, 0, 6, 3), 1},
        {"plain", num(3), 0},
        {"root form", working("00 00 00 01 00 02 01 02 00 00 B1 00"), 0},
        {"error", work_error(3), 0},
        {"unreadable", working("01 20 00 00 00 00 00 00 00 00 A2 10"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(number_fraction_is_unsimplified(c.x), c.expected);
    }
}

// A factor of 0 asks for an automatic one, and the factor used is written back to n. Starting from
// 12/18 the steps divide by 2, then by 3, and then report 1 because nothing is left to cancel.
TEST_F(ExactSimplify, SimpStepsToLowestTerms) {
    manual(1);
    const struct {
        BcdWorkNumber n;
        BcdWorkNumber expected;
        long long factor;
        int32_t lowest;
    } steps[] = {
        {num(0), fraction(1, 0, 6, 9), 2, 0},
        {num(0), fraction(1, 0, 2, 3), 3, 1},
        {num(0), fraction(1, 0, 2, 3), 1, 1},
    };
    // Declared outside the loop because each step continues from the fraction the one before left.
    BcdWorkNumber x = fraction(1, 0, 12, 18);
    for (const auto& s : steps) {
        // Cleared before each call; otherwise the 1 set by the second step would satisfy the third
        // even if that call set nothing.
        simp_lowest_terms_flag = 0;
        BcdWorkNumber n = s.n;
        ASSERT_EQ(number_simp(n, x), CALC_OK);
        EXPECT_EQ(text(x), text(s.expected));
        EXPECT_EQ(text(n), text(num(s.factor)));
        EXPECT_EQ(simp_lowest_terms_flag, s.lowest);
    }
}

// A factor must divide both numerator and denominator: 4 divides 12 but not 18, hence error 49.
// Only the fraction part is divided, so -2 4/6 by 2 keeps its integer. On any error x takes the
// error value and n becomes 0, and an error already in x is the one reported.
TEST_F(ExactSimplify, SimpWithAGivenFactor) {
    manual(1);
    const struct {
        const char* name;
        BcdWorkNumber x;
        BcdWorkNumber n;
        BcdWorkNumber expected;  // the result, or the error value
        long long factor;        // n afterwards
        int32_t lowest;
    } cases[] = {
        {"12/18 by 6", fraction(1, 0, 12, 18), num(6), fraction(1, 0, 2, 3), 6, 1},
        {"12/18 by 2", fraction(1, 0, 12, 18), num(2), fraction(1, 0, 6, 9), 2, 0},
        {"-2 4/6 by 2", fraction(-1, 2, 4, 6), num(2), fraction(-1, 2, 2, 3), 2, 1},
        {"12/18 by 1", fraction(1, 0, 12, 18), num(1), fraction(1, 0, 12, 18), 1, 0},
        // Simp divides; it does not turn n/1 into an integer.
        {"9/3 by 3", fraction(1, 0, 9, 3), num(3), fraction(1, 0, 3, 1), 3, 1},
        {"12/18 by 4", fraction(1, 0, 12, 18), num(4), work_error(49), 0, 0},
        {"12/18 by 1.5", fraction(1, 0, 12, 18), work("1.5"), work_error(64), 0, 0},
        {"12/18 by 10000", fraction(1, 0, 12, 18), num(10000), work_error(16), 0, 0},
        {"12/18 by -2", fraction(1, 0, 12, 18), num(-2), work_error(16), 0, 0},
        {"12/18 by error", fraction(1, 0, 12, 18), work_error(17), work_error(17), 0, 0},
        {"0.5", work("0.5"), num(0), work_error(62), 0, 0},
        {"integer", num(4), num(2), work_error(62), 0, 0},
        {"root form", working("00 00 00 01 00 02 01 02 00 00 B1 00"), num(0), work_error(62), 0, 0},
        {"error", work_error(3), num(2), work_error(3), 0, 0},
        {"unreadable", working("01 20 00 00 00 00 00 00 00 00 A2 10"), num(2), work_error(3), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        simp_lowest_terms_flag = 0;
        BcdWorkNumber x = c.x;
        BcdWorkNumber n = c.n;
        const uint16_t code = number_simp(n, x);
        // The expected return code is read from the expected value itself, so a row cannot state a
        // code and a result that disagree.
        EXPECT_EQ(code, number_b_check(c.expected));
        EXPECT_EQ(text(x), text(c.expected));
        EXPECT_EQ(text(n), text(num(c.factor)));
        EXPECT_EQ(simp_lowest_terms_flag, c.lowest);
    }
}

// Under manual simplification both inputs would fail, 12/18 by 4 with error 49 and 0.5 with error
// 62. Here the call must succeed and leave x, n and the flag as they were.
TEST_F(ExactSimplify, SimpDoesNothingUnderAutomaticSimplification) {
    for (const BcdWorkNumber& x0 : {fraction(1, 0, 12, 18), work("0.5")}) {
        BcdWorkNumber x = x0;
        BcdWorkNumber n = num(4);
        EXPECT_EQ(number_simp(n, x), CALC_OK);
        EXPECT_EQ(text(x), text(x0));
        EXPECT_EQ(text(n), text(num(4)));
        EXPECT_EQ(simp_lowest_terms_flag, 0);
    }
}

// The automatic factor is the smallest prime dividing both numerator and denominator.
TEST_F(ExactSimplify, SimpAutomaticFactorMatchesOracle) {
    manual(1);
    std::mt19937_64 rng(99);
    std::uniform_int_distribution<int> pick(0, 9);
    const int primes[] = {2, 3, 5, 7, 11, 13, 37, 97, 101, 9973};
    for (int round = 0; round < 300; ++round) {
        // A common part made of a few primes, so that the factors are often shared.
        mpz_class common = 1;
        // Takes zero to two primes, with repetition possible, so rounds without a common factor
        // and rounds needing several steps both occur.
        for (int k = pick(rng) % 3; k > 0; --k) common *= primes[pick(rng)];
        mpz_class numerator = common * (1 + pick(rng) * pick(rng));
        mpz_class denominator = common * (1 + pick(rng) * 7 + pick(rng));
        if (digits(numerator) + 1 + digits(denominator) > 10) continue;
        SCOPED_TRACE(numerator.get_str() + "/" + denominator.get_str());

        const mpz_class g = gcd(numerator, denominator);
        mpz_class factor = 1;
        // The smallest divisor above 1 is necessarily prime, so no primality test is needed. If
        // the gcd is 1 the loop does not run and the factor stays 1.
        for (mpz_class p = 2; p <= g; ++p) {
            if (g % p == 0) {
                factor = p;
                break;
            }
        }
        const mpz_class n2 = numerator / factor;
        const mpz_class d2 = denominator / factor;

        simp_lowest_terms_flag = 0;
        BcdWorkNumber x{};
        ASSERT_EQ(number_fraction_build({1, num(0), num(numerator), num(denominator)}, x), CALC_OK);
        BcdWorkNumber n = num(0);
        ASSERT_EQ(number_simp(n, x), CALC_OK);
        EXPECT_EQ(text(n), text(num(factor)));
        expect_written(x, 1, 0, n2, d2);
        // One call removes a single prime. With a common part of 4 the first call divides by 2, a
        // 2 is still shared, and the flag must stay 0.
        EXPECT_EQ(simp_lowest_terms_flag, gcd(n2, d2) == 1 ? 1 : 0);
    }
}

// A refused factor must leave the parts unchanged byte for byte, so the caller can go on with
// them. The accepted ones build on each other: 12/18 by 3 is 4/6, still reducible, and by 2 is
// 2/3, where the flag turns to 1. The sign and the integer 1 take no part in the division.
TEST_F(ExactSimplify, PartsDivide) {
    const FractionParts given = parts_of(-1, 1, 12, 18);
    FractionParts p = given;
    EXPECT_EQ(fraction_parts_divide(num(4), p), 49);
    EXPECT_EQ(testnum::hex(&p, sizeof p), testnum::hex(&given, sizeof given));
    EXPECT_EQ(simp_lowest_terms_flag, 0);
    ASSERT_EQ(fraction_parts_divide(num(3), p), CALC_OK);
    const FractionParts expected = parts_of(-1, 1, 4, 6);
    EXPECT_EQ(testnum::hex(&p, sizeof p), testnum::hex(&expected, sizeof expected));
    EXPECT_EQ(simp_lowest_terms_flag, 0);
    ASSERT_EQ(fraction_parts_divide(num(2), p), CALC_OK);
    EXPECT_EQ(simp_lowest_terms_flag, 1);
}

}  // namespace
