// Real functions with range checks: results against an independent oracle, the exact values
// the kernels promise, and every domain error.
//
// Oracle tables: Python's decimal module at 40 digits (series of our own for sin, cos and atan,
// with pi from Machin's formula at 60 digits), run once and pasted here, rounded half up to 15
// significant digits. The kernels carry about 22 digits, so where the true value lies close to
// a rounding boundary the 15th digit may come out one unit different: results are accepted
// within one unit in the 15th significant digit. Radian arguments of sin, cos and tan are
// reduced with the keyed-in pi, 3.1415926535898 (so that sin of that pi is exactly 0); the
// oracle evaluates sin(x * pi / 3.1415926535898) to match.
#include <gtest/gtest.h>

#include <string>

#include "number/core/bcd_core.h"
#include "number/number_functions.h"
#include "testsupport/numbers.h"

using testnum::work;

namespace {

using testnum::work_error;

std::string hex(const BcdWorkNumber& x) {
    return testnum::hex(&x, sizeof x);
}

// Values that are no finite numbers carry their kind in mantissa byte 0, and the other bytes stay
// 0. Only the infinities need the word, where BCD_EXP_ONE or BCD_EXP_MINUS_ONE gives the sign.
BcdWorkNumber kind(uint8_t k, uint16_t exp = 0) {
    BcdWorkNumber x{};
    x.mant[0] = k;
    x.exp = exp;
    return x;
}

// The 15 mantissa digits as an integer.
int64_t mantissa(const BcdWorkNumber& x) {
    // The first digit is the low nibble of byte 0, and seven more bytes hold two digits each. For
    // 1.5 the bytes 01 50 give 1, then 150, and six more steps make 150000000000000. Sign and
    // exponent are left out, so the caller has to compare those itself.
    int64_t m = x.mant[0] & 0xF;
    for (int i = 1; i < 8; ++i) m = m * 100 + (x.mant[i] >> 4) * 10 + (x.mant[i] & 0xF);
    return m;
}

// |actual - expected| at most one unit in the 15th significant digit of expected.
testing::AssertionResult near15(const BcdWorkNumber& actual, const char* expected_text) {
    // The expected text goes through the same reader as the inputs, which gives both sides the
    // same normalised layout.
    const BcdWorkNumber expected = work(expected_text);
    auto fail = [&]() {
        return testing::AssertionFailure() << "got " << hex(actual) << ", want " << expected_text
                                           << " (" << hex(expected) << ")";
    };
    // Errors and infinities are sorted out first, because their bytes would otherwise be read as
    // digits and exponents.
    if (bcd_classify(actual) != BCD_CLASS_FINITE) return fail();
    // One unit in the last digit has no meaning next to zero, so zero matches only zero. An
    // exponent word of 0 identifies it.
    if (expected.exp == 0 || actual.exp == 0) {
        return actual.exp == expected.exp ? testing::AssertionSuccess() : fail();
    }
    // mantissa() drops the sign, so a result with the right digits and the wrong sign has to be
    // caught here.
    if ((actual.exp >= BCD_EXP_NEGATIVE) != (expected.exp >= BCD_EXP_NEGATIVE)) return fail();
    const int ea = bcd_exponent_to_int(actual.exp);
    const int ee = bcd_exponent_to_int(expected.exp);
    // Neighbouring exponents are still allowed, because one unit can cross a power of ten:
    // 0.999999999999999 and 1 have the exponents -1 and 0.
    if (ea - ee > 1 || ee - ea > 1) return fail();
    // Both in units of the last digit of the one with the smaller exponent.
    const int low = ea < ee ? ea : ee;
    // The mantissa with the larger exponent is multiplied by 10 to bring both to one scale. For an
    // actual 0.999999999999999 and an expected 1, this compares 999999999999999 with
    // 1000000000000000.
    const __int128 a = static_cast<__int128>(mantissa(actual)) * (ea > low ? 10 : 1);
    const __int128 e = static_cast<__int128>(mantissa(expected)) * (ee > low ? 10 : 1);
    // The tolerance belongs to the expected value, so it grows to 10 when that value was the one
    // scaled up. In the example the difference is 1 and the limit 10. With the roles exchanged the
    // limit is 1, and the difference of 1 still passes.
    const __int128 unit = ee > low ? 10 : 1;
    const __int128 diff = a > e ? a - e : e - a;
    return diff <= unit ? testing::AssertionSuccess() : fail();
}

// Both parts are needed, since the code sits in the exponent word and the same bits mean something
// else in a number that is no error.
bool is_error(const BcdWorkNumber& x, uint16_t code) {
    return bcd_classify(x) == BCD_CLASS_ERROR && bcd_error_code(x) == code;
}

using Function = uint16_t (*)(BcdWorkNumber& x);
using UnitFunction = uint16_t (*)(int32_t unit, BcdWorkNumber& x);

struct OracleCase {
    const char* x;
    const char* expected;
};

struct UnitOracleCase {
    // 0 is degrees, 1 radians and 2 grads, as the results in the tables show.
    int32_t unit;
    const char* x;
    const char* expected;
};

// A result that must come out exactly: a number as text, or an error code.
struct Exact {
    // The argument as text. Helpers that take a finished result do not read it, so some tables
    // leave it empty or use it only in the trace.
    const char* x;
    const char* value;  // nullptr: the error below
    uint16_t code;
};

// The function works in place, so each row starts from a newly read number. The type of f chooses
// between this overload and the one for functions that also take a unit.
void check_oracle(Function f, std::initializer_list<OracleCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        BcdWorkNumber x = work(c.x);
        EXPECT_EQ(f(x), CALC_OK);
        EXPECT_TRUE(near15(x, c.expected));
    }
}

void check_oracle(UnitFunction f, std::initializer_list<UnitOracleCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " unit " + std::to_string(c.unit));
        BcdWorkNumber x = work(c.x);
        EXPECT_EQ(f(c.unit, x), CALC_OK);
        EXPECT_TRUE(near15(x, c.expected));
    }
}

// Takes the finished result and its return code instead of a function. That lets the tests with
// two operands or a digit count, such as atan2, the rounding routines and the permutations, share
// the same check.
void check_exact(const BcdWorkNumber& x, uint16_t code, const Exact& c) {
    if (c.value) {
        EXPECT_EQ(code, CALC_OK);
        // Byte equality, without the one-unit allowance of near15. A row belongs in an exact table
        // only if its last digit is certain.
        EXPECT_EQ(hex(x), hex(work(c.value)));
    } else {
        // A failure has to be reported twice, in the return code and in the number itself, and the
        // two must agree.
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(is_error(x, c.code)) << hex(x);
    }
}

void check_exact(Function f, std::initializer_list<Exact> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        BcdWorkNumber x = work(c.x);
        const uint16_t code = f(x);
        check_exact(x, code, c);
    }
}

void check_exact(UnitFunction f, int32_t unit, std::initializer_list<Exact> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " unit " + std::to_string(unit));
        BcdWorkNumber x = work(c.x);
        const uint16_t code = f(unit, x);
        check_exact(x, code, c);
    }
}

// The code field is just a filler here: a row with a value is checked against CALC_OK.
constexpr Exact num(const char* x, const char* value) {
    return {x, value, 0};
}
// The null value is what makes check_exact take the error branch, so an error row can never be
// mistaken for an expected number.
constexpr Exact err(const char* x, uint16_t code) {
    return {x, nullptr, code};
}

}  // namespace

// --- Roots, exponentials and logarithms ---------------------------------------------------------

TEST(NumberFunctionsRoots, SquareRoot) {
    // The last row lies very near a rounding boundary: the root of 9.99999999999999E99 is
    // 9.999999999999994999...E49, just below the half that would round it up to 1E50. This is a
    // case for the one-unit tolerance, which also accepts a neighbour with another exponent.
    check_oracle(number_sqrt, {
                                  {"2", "1.4142135623731"},
                                  {"3", "1.73205080756888"},
                                  {"0.5", "7.07106781186548E-1"},
                                  {"1E-99", "3.16227766016838E-50"},
                                  {"123456789", "1.11111110605556E4"},
                                  {"9.99999999999999E99", "9.99999999999999E49"},
                              });
    // Perfect squares must come out without any error in the last digit. The sign is tested on the
    // value itself: even -1E-99, the smallest magnitude in the stored range, is non-real and does
    // not count as zero.
    check_exact(number_sqrt, {num("0", "0"), num("144", "12"), num("1E-98", "1E-49"),
                              err("-4", CALC_ERR_NON_REAL), err("-1E-99", CALC_ERR_NON_REAL)});
}

// The results reach beyond the stored exponents, down to 1.29E-100 and up to 5.57E999, since these
// functions are bound only by the working form.
TEST(NumberFunctionsExponential, Oracle) {
    check_oracle(number_exp, {
                                 {"1", "2.71828182845905"},
                                 {"-1", "3.67879441171442E-1"},
                                 {"0.5", "1.64872127070013"},
                                 {"230", "7.72201849998384E99"},
                                 {"-230", "1.29499819250898E-100"},
                                 {"1E-10", "1.0000000001"},
                                 {"2302", "5.57054056693031E999"},
                             });
    check_oracle(number_pow10, {
                                   {"0.5", "3.16227766016838"},
                                   {"-2.5", "3.16227766016838E-3"},
                                   {"0.30103", "2.0000000199681"},
                                   {"99.5", "3.16227766016838E99"},
                               });
    // Computing 10^x and then taking 1 away would ruin small arguments: 10^1E-12 is
    // 1.0000000000023..., of which fifteen digits keep only two or three of the wanted ones. The
    // rows with 1E-12 and 3.7E-9 demand all fifteen.
    check_oracle(number_pow10_m1, {
                                      {"1E-12", "2.3025850929967E-12"},
                                      {"0.5", "2.16227766016838"},
                                      {"-1E-5", "-2.30255858370696E-5"},
                                      {"3.7E-9", "8.51956488036946E-9"},
                                      {"2", "99"},
                                  });
}

TEST(NumberFunctionsExponential, ExactAndOverflow) {
    // The limit for e^x lies at 1000 times ln 10, about 2302.585, so 2302 still passes in the
    // table above and 2303 overflows. In the other direction e^-2400 is about 1E-1042, which
    // becomes 0 and is no error.
    check_exact(number_exp, {num("0", "1"), err("2303", CALC_ERR_MATH), num("-2400", "0")});
    // Whole powers must be exact powers of ten. 999 is the last exponent that fits, 1000 is an
    // error and -1000 becomes 0.
    check_exact(number_pow10, {num("0", "1"), num("3", "1000"), num("-99", "1E-99"),
                               num("999", "1E999"), err("1000", CALC_ERR_MATH), num("-1000", "0")});
    check_exact(number_pow10_m1, {num("0", "0"), num("1", "9"), err("1000", CALC_ERR_MATH)});
}

// The arguments lie on both sides of 1 and at the far ends of the stored range, so the part of the
// result that comes from the exponent is tested together with the part from the digits.
TEST(NumberFunctionsLogarithm, Oracle) {
    check_oracle(number_ln, {
                                {"2", "6.93147180559945E-1"},
                                {"10", "2.30258509299405"},
                                {"0.5", "-6.93147180559945E-1"},
                                {"1E-50", "-1.15129254649702E2"},
                                {"123.456", "4.81588481728326"},
                                {"9.99999999999999E99", "2.30258509299405E2"},
                            });
    // The row 1.00000000000001 needs the difference from 1 kept exactly. The logarithm is 1E-14 -
    // 5E-29, times 0.434294481903252, which gives 4.3429448190325E-15: the second term still moves
    // the fifteenth digit.
    check_oracle(number_log10, {
                                   {"2", "3.01029995663981E-1"},
                                   {"3", "4.77121254719662E-1"},
                                   {"0.5", "-3.01029995663981E-1"},
                                   {"7E77", "7.78450980400143E1"},
                                   {"1.00000000000001", "4.3429448190325E-15"},
                               });
    // The 1 + x forms keep the digits of a small x that 1 + x itself would lose.
    check_oracle(number_ln_1p, {
                                   {"1E-10", "9.9999999995E-11"},
                                   {"1E-20", "1E-20"},
                                   {"-0.5", "-6.93147180559945E-1"},
                                   {"1", "6.93147180559945E-1"},
                                   {"3.5E-8", "3.49999993875E-8"},
                               });
    // 9 and -0.9 make the sum 10 and 0.1, so this form has to agree with the plain logarithm for
    // arguments that are not small.
    check_oracle(number_log10_1p, {
                                      {"1E-12", "4.34294481903035E-13"},
                                      {"9", "1"},
                                      {"-0.9", "-1"},
                                      {"2.5E-15", "1.08573620475813E-15"},
                                  });
}

TEST(NumberFunctionsLogarithm, ExactAndDomain) {
    // Zero and negative arguments fail in different ways: the logarithm of 0 has no value at all,
    // error 3, while that of a negative number is merely not real. The check for a negative must
    // therefore not include 0.
    for (Function f : {number_ln, number_log10}) {
        check_exact(f, {num("1", "0"), err("0", CALC_ERR_MATH), err("-1", CALC_ERR_NON_REAL),
                        err("-1E-99", CALC_ERR_NON_REAL)});
    }
    // Powers of ten give whole logarithms with no error in the last digit, even at 1E-99.
    check_exact(number_log10, {num("1000", "3"), num("1E-99", "-99")});
    // The same two failures, moved by one: x = -1 makes the sum 0, and anything below it makes the
    // sum negative. -1.00000000000001 is the nearest argument below -1 that fifteen digits allow.
    for (Function f : {number_ln_1p, number_log10_1p}) {
        check_exact(f, {num("0", "0"), err("-1", CALC_ERR_MATH),
                        err("-1.00000000000001", CALC_ERR_NON_REAL), err("-2", CALC_ERR_NON_REAL)});
    }
}

// --- Trigonometric functions ------------------------------------------------------------------

TEST(NumberFunctionsTrig, Oracle) {
    // The keyed-in pi can be seen in the row for 3 radians. It is 6.8E-15 above the true pi, which
    // shifts the angle by -6.5E-15 and the sine from 0.141120008059867 to 0.141120008059874. An
    // exact reduction would miss this row by seven units. The 1000000 degree row reduces to 280
    // degrees, so its result has the digits of cos 10.
    check_oracle(number_sin, {
                                 {0, "1", "1.74524064372835E-2"},
                                 {0, "10", "1.7364817766693E-1"},
                                 {0, "123.456", "8.34309433314807E-1"},
                                 {0, "-37", "-6.01815023152048E-1"},
                                 {0, "1000000", "-9.84807753012208E-1"},
                                 {1, "1", "8.41470984807895E-1"},
                                 {1, "0.5", "4.79425538604202E-1"},
                                 {1, "-2", "-9.09297426825683E-1"},
                                 {1, "1E-5", "9.99999999983331E-6"},
                                 {1, "3", "1.41120008059874E-1"},
                                 {2, "13", "2.02787295356512E-1"},
                                 {2, "333.3", "-8.66287084447387E-1"},
                                 {2, "-77.7", "-9.39274063152787E-1"},
                             });
    // The same arguments as for the sine, so a mistake in the quadrant shows up as exchanged
    // values or a wrong sign. At 280 degrees the cosine must have the digits of sin 10.
    check_oracle(number_cos, {
                                 {0, "1", "9.99847695156391E-1"},
                                 {0, "10", "9.84807753012208E-1"},
                                 {0, "123.456", "-5.51296444285582E-1"},
                                 {0, "-37", "7.98635510047293E-1"},
                                 {0, "1000000", "1.7364817766693E-1"},
                                 {1, "1", "5.40302305868142E-1"},
                                 {1, "0.5", "8.77582561890373E-1"},
                                 {1, "-2", "-4.16146836547138E-1"},
                                 {1, "1E-5", "9.9999999995E-1"},
                                 {1, "3", "-9.89992496600445E-1"},
                                 {2, "13", "9.79222810621766E-1"},
                                 {2, "333.3", "4.99546481640743E-1"},
                                 {2, "-77.7", "3.43167938899388E-1"},
                             });
    // 89 degrees, 1.5 radians and 99 grads lie close to a pole, where a small error in the reduced
    // angle or in the cosine is greatly enlarged.
    check_oracle(number_tan, {
                                 {0, "89", "5.72899616307594E1"},
                                 {0, "10", "1.76326980708465E-1"},
                                 {0, "-60", "-1.73205080756888"},
                                 {1, "1", "1.55740772465489"},
                                 {1, "1.5", "1.41014199471711E1"},
                                 {1, "-0.25", "-2.55341921221036E-1"},
                                 {2, "99", "6.36567411628716E1"},
                                 {2, "-30", "-5.09525449494429E-1"},
                             });
}

TEST(NumberFunctionsTrig, ExactValues) {
    // Angles with known values must come out exactly and not as 0.499999999999999 or as a tiny
    // remainder instead of 0. Later tests for zero depend on it.
    check_exact(
        number_sin, 0,
        {num("30", "0.5"), num("90", "1"), num("180", "0"), num("-30", "-0.5"), num("0", "0")});
    check_exact(number_cos, 0, {num("90", "0"), num("0", "1"), num("180", "-1")});
    check_exact(number_tan, 0, {num("45", "1"), num("-45", "-1"), num("0", "0")});
    // This argument has one digit more than the keyed-in pi and lies 1E-14 below it. The sine must
    // still be exactly 0, not 1E-14, and the cosine exactly -1.
    check_exact(number_sin, 1, {num("3.14159265358979", "0")});
    check_exact(number_cos, 1, {num("3.14159265358979", "-1")});
    // 400 grads is a full turn and 200 a half turn, and both must reduce to exactly 0.
    check_exact(number_sin, 2, {num("100", "1"), num("200", "0"), num("400", "0")});
    // Large radian arguments keep the quadrant but lose relative precision in the reduction.
    check_exact(number_sin, 1, {num("100000", "0.0357487982632567")});
}

TEST(NumberFunctionsTrig, ArgumentLimitsPerUnit) {
    // Each limit is the same angle, 50 million half turns: 5E7 times 180, times pi and times 200.
    // The limit itself is already refused, and the greatest or a neighbouring smaller
    // fifteen-digit argument is accepted.
    const struct {
        int32_t unit;
        const char* limit;
        const char* below;
    } cases[] = {
        {0, "9E9", "8.99999999999999E9"},
        {1, "157079632.679489", "157079632.679488"},
        {2, "1E10", "9.99999999999999E9"},
    };
    for (const auto& c : cases) {
        for (UnitFunction f : {number_sin, number_cos, number_tan}) {
            SCOPED_TRACE(std::string(c.limit) + " unit " + std::to_string(c.unit));
            BcdWorkNumber x = work(c.below);
            EXPECT_EQ(f(c.unit, x), CALC_OK);
            EXPECT_EQ(bcd_classify(x), BCD_CLASS_FINITE);
            x = work(c.below);
            // The sign is part of the exponent word, so adding BCD_EXP_NEGATIVE to a positive
            // number turns it negative: 1009 becomes 6009. This must be done once to a positive
            // value, as a second addition would not take it back.
            x.exp += BCD_EXP_NEGATIVE;  // the limit applies to |x|
            EXPECT_EQ(f(c.unit, x), CALC_OK);
            check_exact(f, c.unit, {err(c.limit, CALC_ERR_DOMAIN), err("1E50", CALC_ERR_DOMAIN)});
            x = work(c.limit);
            x.exp += BCD_EXP_NEGATIVE;
            EXPECT_EQ(f(c.unit, x), CALC_ERR_DOMAIN);
        }
    }
}

TEST(NumberFunctionsTrig, PolesAndUnits) {
    // At a pole the tangent is error 3 and not some huge number, on the negative side and after
    // more than half a turn as well.
    check_exact(number_tan, 0, {err("90", CALC_ERR_MATH), err("-270", CALC_ERR_MATH)});
    check_exact(number_tan, 2, {err("100", CALC_ERR_MATH)});
    for (UnitFunction f : {number_sin, number_cos, number_tan}) {
        // 256 has a low byte of 0, so a unit cut down to one byte would pass as degrees. These
        // three functions refuse an unknown unit, whereas the inverse functions take it as grads.
        for (int32_t unit : {3, -1, 256}) {
            check_exact(f, unit, {err("1", CALC_ERR_ARGUMENT)});
        }
    }
}

TEST(NumberFunctionsInverseTrig, Oracle) {
    // The same four arguments run through all three units. For 1E-10 in radians the result equals
    // the argument to fifteen digits, so a method that loses small values would show here.
    check_oracle(number_asin, {
                                  {0, "0.5", "30"},
                                  {0, "-0.3", "-1.74576031237221E1"},
                                  {0, "0.99", "8.18903855440058E1"},
                                  {0, "1E-10", "5.72957795130823E-9"},
                                  {1, "0.5", "5.23598775598299E-1"},
                                  {1, "-0.3", "-3.04692654015398E-1"},
                                  {1, "0.99", "1.42925685347047"},
                                  {1, "1E-10", "1E-10"},
                                  {2, "0.5", "3.33333333333333E1"},
                                  {2, "-0.3", "-1.93973368041357E1"},
                                  {2, "0.99", "9.09893172711176E1"},
                                  {2, "1E-10", "6.36619772367581E-9"},
                              });
    // The arguments are those of the arcsine table, so the two results for one argument add up to
    // a right angle: 81.8903855440058 and 8.10961445599418 make 90.
    check_oracle(number_acos, {
                                  {0, "0.5", "60"},
                                  {0, "-0.3", "1.07457603123722E2"},
                                  {0, "0.99", "8.10961445599418"},
                                  {0, "1E-10", "8.99999999942704E1"},
                                  {1, "0.5", "1.0471975511966"},
                                  {1, "-0.3", "1.87548898081029"},
                                  {1, "0.99", "1.41539473324427E-1"},
                                  {1, "1E-10", "1.5707963266949"},
                                  {2, "0.5", "6.66666666666667E1"},
                                  {2, "-0.3", "1.19397336804136E2"},
                                  {2, "0.99", "9.01068272888242"},
                                  {2, "1E-10", "9.99999999936338E1"},
                              });
    // At -1E10 the angle differs from a right angle by only about 5.7E-9 degrees, which must
    // survive in the last digits instead of being rounded away to -90.
    check_oracle(number_atan, {
                                  {0, "10", "8.42894068625004E1"},
                                  {0, "-1E10", "-8.99999999942704E1"},
                                  {0, "0.7", "3.49920201985587E1"},
                                  {0, "1E-10", "5.72957795130823E-9"},
                                  {1, "10", "1.47112767430373"},
                                  {1, "-1E10", "-1.5707963266949"},
                                  {1, "0.7", "6.10725964389209E-1"},
                                  {1, "1E-10", "1E-10"},
                                  {2, "10", "9.36548965138893E1"},
                                  {2, "-1E10", "-9.99999999936338E1"},
                                  {2, "0.7", "3.8880022442843E1"},
                                  {2, "1E-10", "6.36619772367581E-9"},
                              });
}

TEST(NumberFunctionsInverseTrig, ExactValuesAndDomain) {
    // 1.0000000000001 is only 1E-13 too large, yet it must be refused: the domain check has no
    // tolerance and does not pull the argument back to 1.
    check_exact(number_asin, 0,
                {num("1", "90"), num("-1", "-90"), num("0", "0"),
                 err("1.0000000000001", CALC_ERR_NON_REAL), err("-2", CALC_ERR_NON_REAL)});
    check_exact(number_acos, 0,
                {num("1", "0"), num("-1", "180"), num("0", "90"), err("1.5", CALC_ERR_NON_REAL)});
    check_exact(number_atan, 0, {num("1", "45"), num("-1", "-45"), num("1E50", "90")});
    check_exact(number_asin, 1, {num("1", "1.5707963267949")});  // from the 23-digit pi/200
    // The half turn here ends in 979, whereas number_atan2 gives 3.1415926535898 for its half
    // turn. The two are tested separately, and neither value may be replaced by the other.
    check_exact(number_acos, 1, {num("-1", "3.14159265358979")});
    // Any unit other than degrees and radians answers in grads.
    for (int32_t unit : {2, 3, -7}) {
        check_exact(number_asin, unit, {num("1", "100"), num("0.5", "33.3333333333333")});
        check_exact(number_acos, unit, {num("0", "100")});
        check_exact(number_atan, unit, {num("1", "50")});
    }
}

TEST(NumberFunctionsAtan2, Oracle) {
    // For x < 0 the half turn added is 180, 200 or, in radians, the keyed-in pi
    // 3.1415926535898; the oracle adds the same to its rounded arctangent.
    const struct {
        // The first operand also receives the result. For a negative x the angle of y/x is moved
        // by a half turn in the direction of y: for -2 and 1, 3.1415926535898 - 0.463647609000806
        // gives 2.67794504458899, and with y = -1 the same value comes out negative.
        const char* x;
        const char* y;
        int32_t unit;
        const char* expected;
    } cases[] = {
        {"2", "1", 1, "4.63647609000806E-1"}, {"-2", "1", 1, "2.67794504458899"},
        {"-2", "-1", 1, "-2.67794504458899"}, {"3", "-4", 0, "-5.3130102354156E1"},
        {"-3", "4", 0, "1.26869897645844E2"}, {"-3", "-4", 2, "-1.40966552939827E2"},
        {"-7", "3", 2, "1.74223788318169E2"}, {"1E-50", "1", 0, "90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + ", " + c.y + " unit " + std::to_string(c.unit));
        BcdWorkNumber x = work(c.x);
        const BcdWorkNumber y = work(c.y);
        EXPECT_EQ(number_atan2(x, y, c.unit), CALC_OK);
        EXPECT_TRUE(near15(x, c.expected));
        // Only x is an output, so y has to keep its bytes.
        EXPECT_EQ(hex(y), hex(work(c.y)));
    }
}

TEST(NumberFunctionsAtan2, AxesDiagonalsAndErrors) {
    // On the axes and diagonals the results are fixed values and are checked exactly. A zero y
    // with a negative x gives +180, while a y of only -1E-99 gives -180, so the sign of y decides
    // even where its size no longer matters. With both at 0 there is no direction, and that is
    // error 3.
    const struct {
        const char* x;
        const char* y;
        int32_t unit;
        const char* expected;  // nullptr: error 3
    } cases[] = {
        {"-1", "0", 0, "180"},
        {"1", "0", 0, "0"},
        {"0", "-2", 0, "-90"},
        {"0", "2", 0, "90"},
        {"-1", "-1", 0, "-135"},
        {"-1", "1", 0, "135"},
        {"1", "-1", 0, "-45"},
        {"5", "5", 0, "45"},
        {"-1", "0", 1, "3.1415926535898"},  // the keyed-in pi
        {"0", "5", 1, "1.5707963267949"},
        {"1", "1", 1, "0.78539816339745"},
        {"2.5", "-2.5", 1, "-0.78539816339745"},
        {"-1", "-1", 1, "-2.35619449019235"},
        {"-1", "1", 2, "150"},
        {"0", "1", 7, "100"},  // other units count as grads
        {"-3", "-1E-99", 0, "-180"},
        {"0", "0", 0, nullptr},
        {"0", "0", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + ", " + c.y + " unit " + std::to_string(c.unit));
        BcdWorkNumber x = work(c.x);
        const uint16_t code = number_atan2(x, work(c.y), c.unit);
        // The row is turned into an Exact on the spot. A null in expected selects the error branch
        // with CALC_ERR_MATH, and a text makes that code irrelevant.
        check_exact(x, code, {c.x, c.expected, CALC_ERR_MATH});
    }
}

// The error in x goes first because x is the accumulator, and an error in y is copied only if x
// holds none. An infinite y is refused with error 3 even though a limit angle could be imagined
// for it.
TEST(NumberFunctionsAtan2, ErrorOperands) {
    BcdWorkNumber x = work_error(16);
    EXPECT_EQ(number_atan2(x, work_error(17), 0), 16);
    EXPECT_EQ(hex(x), hex(work_error(16)));
    x = work("1");
    EXPECT_EQ(number_atan2(x, work_error(17), 0), 17);
    EXPECT_EQ(hex(x), hex(work_error(17)));
    x = work("1");
    EXPECT_EQ(number_atan2(x, kind(WORK_INFINITY, BCD_EXP_ONE), 0), CALC_ERR_MATH);
}

// --- Angle conversions --------------------------------------------------------------------------

TEST(NumberFunctionsAngles, Oracle) {
    // The index is the number of the source unit, so from[1] converts radians, and the target unit
    // is passed as an argument.
    const UnitFunction from[] = {number_deg_to_unit, number_rad_to_unit, number_grad_to_unit};
    const struct {
        int from;
        int32_t to;
        const char* x;
        const char* expected;
    } cases[] = {
        {0, 1, "180", "3.14159265358979"},
        {0, 1, "1", "1.74532925199433E-2"},
        {0, 1, "45", "7.85398163397448E-1"},
        {0, 2, "90", "100"},
        {0, 2, "1", "1.11111111111111"},
        {0, 2, "37", "4.11111111111111E1"},
        {1, 0, "1", "5.72957795130823E1"},
        {1, 0, "3.14159265358979", "180"},
        {1, 0, "0.5", "2.86478897565412E1"},
        {1, 2, "1", "6.36619772367581E1"},
        {1, 2, "2", "1.27323954473516E2"},
        {2, 0, "100", "90"},
        {2, 0, "37", "33.3"},
        {2, 1, "200", "3.14159265358979"},
        {2, 1, "1", "1.5707963267949E-2"},
        {2, 1, "50", "7.85398163397448E-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " from " + std::to_string(c.from) + " to " +
                     std::to_string(c.to));
        BcdWorkNumber x = work(c.x);
        EXPECT_EQ(from[c.from](c.to, x), CALC_OK);
        EXPECT_TRUE(near15(x, c.expected));
    }
}

// With equal units the value must come back unchanged. A detour through another unit could alter
// the last digit of 123.456 or lose 1E-99.
TEST(NumberFunctionsAngles, SameUnitAndBadUnit) {
    check_exact(number_deg_to_unit, 0, {num("123.456", "123.456")});
    check_exact(number_rad_to_unit, 1, {num("-7.5", "-7.5")});
    check_exact(number_grad_to_unit, 2, {num("1E-99", "1E-99")});
    check_exact(number_deg_to_unit, 2, {num("90", "100"), num("0", "0")});
    check_exact(number_grad_to_unit, 0, {num("100", "90")});
    for (UnitFunction f : {number_deg_to_unit, number_rad_to_unit, number_grad_to_unit}) {
        check_exact(f, 3, {err("1", CALC_ERR_ARGUMENT)});
        // The argument is 0, which would be 0 in any unit, and still the unknown unit is an error:
        // the unit is looked at before the value.
        check_exact(f, -1, {err("0", CALC_ERR_ARGUMENT)});
    }
}

// --- Hyperbolic functions -------------------------------------------------------------------

TEST(NumberFunctionsHyperbolic, Oracle) {
    // The small arguments (1E-7 and below take the series) would lose most of their digits to
    // cancellation in e^x - e^-x.
    check_oracle(number_sinh, {
                                  {"0.5", "5.21095305493747E-1"},
                                  {"-2", "-3.62686040784702"},
                                  {"10", "1.10132328747034E4"},
                                  {"100", "1.34405857090807E43"},
                                  {"1E-8", "1E-8"},
                                  {"-3E-12", "-3E-12"},
                                  {"1E-15", "1E-15"},
                                  {"1E-7", "1E-7"},
                                  {"1.5E-7", "1.50000000000001E-7"},
                              });
    // cosh 1E-8 is 1 + 5E-17, which is 1 to fifteen digits.
    check_oracle(number_cosh, {
                                  {"0.5", "1.12762596520638"},
                                  {"-3", "1.00676619957778E1"},
                                  {"200", "3.61298688406287E86"},
                                  {"1E-8", "1"},
                              });
    // For tanh the cubic term is subtracted and twice as large as for sinh: 1.5E-7 less 1.1E-21
    // rounds to 1.49999999999999E-7.
    check_oracle(number_tanh, {
                                  {"0.5", "4.6211715726001E-1"},
                                  {"-2", "-9.64027580075817E-1"},
                                  {"10", "9.99999995877693E-1"},
                                  {"1E-8", "1E-8"},
                                  {"-3E-12", "-3E-12"},
                                  {"1E-15", "1E-15"},
                                  {"1.5E-7", "1.49999999999999E-7"},
                              });
    // At 1E500 the square of the argument would be 1E1000 and overflow, so a plain ln(x + √(x²+1))
    // cannot give these rows. The result there is ln(2x): 500 times ln 10 plus ln 2, or
    // 1151.98569367758.
    check_oracle(number_asinh, {
                                   {"0.5", "4.81211825059603E-1"},
                                   {"-2", "-1.44363547517881"},
                                   {"1E10", "2.37189981105004E1"},
                                   {"1E-8", "1E-8"},
                                   {"1E-15", "1E-15"},
                                   {"1E500", "1.15198569367758E3"},
                                   {"4.99999999999999E999", "2.30258509299405E3"},
                                   {"2E-7", "1.99999999999999E-7"},
                               });
    // 1E500 has the same result as for asinh, because at this size adding or subtracting 1 under
    // the root no longer matters. 1.0001 tests the other end, where the result is small and digits
    // are easily lost.
    check_oracle(number_acosh, {
                                   {"2", "1.31695789692482"},
                                   {"1.0001", "1.41420177752523E-2"},
                                   {"1E50", "1.15822401830262E2"},
                                   {"1E500", "1.15198569367758E3"},
                               });
    // 0.999999999999999 is the last fifteen-digit number below 1. There 1 - x is 1E-15 and must be
    // exact, since the whole result, 17.6, depends on its logarithm.
    check_oracle(number_atanh, {
                                   {"0.5", "5.49306144334055E-1"},
                                   {"-0.9", "-1.47221948958322"},
                                   {"1E-8", "1E-8"},
                                   {"1E-15", "1E-15"},
                                   {"0.999999999999999", "1.76159617877353E1"},
                                   {"2E-7", "2.00000000000003E-7"},
                               });
}

TEST(NumberFunctionsHyperbolic, ExactValuesAndDomain) {
    // e^2310 is about 1E1003, and halving it does not bring it back into range. A negative
    // argument overflows in the same way through e^-x, so it needs the same check.
    check_exact(number_sinh,
                {num("0", "0"), err("2310", CALC_ERR_MATH), err("-2310", CALC_ERR_MATH)});
    check_exact(number_cosh,
                {num("0", "1"), err("2310", CALC_ERR_MATH), err("-2310", CALC_ERR_MATH)});
    // e^3000 overflows too, but the tangent must not pass that error on: for large arguments it is
    // exactly 1 or -1.
    check_exact(number_tanh, {num("0", "0"), num("3000", "1"), num("-3000", "-1")});
    // Twice 5E999 is 1E1000, just past the largest exponent. That is why 4.99999999999999E999
    // still works in the oracle table and 5E999 is a domain error on both sides.
    check_exact(number_asinh,
                {num("0", "0"), err("5E999", CALC_ERR_DOMAIN), err("-5E999", CALC_ERR_DOMAIN)});
    // For arguments below 1 the non-real error comes before the size limit: -5E999 breaks both
    // rules and must report the first.
    check_exact(number_acosh,
                {num("1", "0"), err("5E999", CALC_ERR_DOMAIN),
                 err("0.99999999999999", CALC_ERR_NON_REAL), err("-5E999", CALC_ERR_NON_REAL)});
    // The ends -1 and 1 are poles and give error 3. Anything outside them, by as little as 1E-14,
    // is non-real.
    check_exact(number_atanh,
                {num("0", "0"), err("1", CALC_ERR_MATH), err("-1", CALC_ERR_MATH),
                 err("1.00000000000001", CALC_ERR_NON_REAL), err("-2", CALC_ERR_NON_REAL)});
}

// --- Sign, integer parts and rounding -----------------------------------------------------------

TEST(NumberFunctionsParts, SignAndIntegerParts) {
    check_exact(number_abs, {num("-5", "5"), num("5", "5"), num("0", "0"), num("-1E-99", "1E-99")});
    // Negating 0 must leave the plain zero bytes. A minus sign in the exponent word would make a
    // second zero that byte comparisons tell apart.
    check_exact(number_negate, {num("5", "-5"), num("-2.5", "2.5"), num("0", "0")});
    // Digits are cut off toward zero, so -2.7 gives -2. In 1E20 all fifteen digits stand before
    // the decimal point, so there is nothing to cut.
    check_exact(number_int, {num("-2.7", "-2"), num("2.7", "2"), num("0.3", "0"),
                             num("1E20", "1E20"), num("123456.789", "123456")});
    // The fraction keeps the sign of the number, so that the integer part and the fraction add up
    // to it again: -2 and -0.75 for -2.75.
    check_exact(number_frac, {num("-2.75", "-0.75"), num("2.75", "0.75"), num("1E20", "0"),
                              num("0.3", "0.3"), num("5", "0")});
    // This one goes down, not toward zero: -0.1 becomes -1 and -2.5 becomes -3. For whole and
    // positive numbers it agrees with number_int.
    check_exact(number_intg, {num("-2.5", "-3"), num("2.5", "2"), num("-3", "-3"),
                              num("-0.1", "-1"), num("0", "0")});
    // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3. For 0.5 no digit stands before
    // the point, and the carry alone has to produce the 1.
    check_exact(number_round_int,
                {num("-2.5", "-3"), num("2.4", "2"), num("2.5", "3"), num("0.5", "1"),
                 num("0.49", "0"), num("0", "0"), num("1E-99", "0"), num("1E20", "1E20")});
}

// These two accept infinities, in contrast to the other non-finite kinds. The sign sits in the
// exponent word as it does for finite numbers, and the kind byte stays as it is.
TEST(NumberFunctionsParts, InfinitiesForAbsAndNegate) {
    BcdWorkNumber x = kind(WORK_INFINITY, BCD_EXP_MINUS_ONE);
    EXPECT_EQ(number_abs(x), CALC_OK);
    EXPECT_EQ(hex(x), hex(kind(WORK_INFINITY, BCD_EXP_ONE)));
    EXPECT_EQ(number_negate(x), CALC_OK);
    EXPECT_EQ(hex(x), hex(kind(WORK_INFINITY, BCD_EXP_MINUS_ONE)));
}

TEST(NumberFunctionsRounding, DigitCount) {
    const struct {
        // The place of the digit that decides the rounding, counted in significant digits from 1
        // to 15, so that n - 1 digits are kept. 2.345 with 4 keeps 2.34, the 5 rounds it to 2.35,
        // and with 3 the 4 is dropped, which gives 2.3.
        int32_t n;
        Exact c;
    } cases[] = {
        {1, num("1.23", "0")},  // no digit is kept, only the carry of the rounding
        {1, num("6.5", "10")},
        {1, num("-6.5", "-10")},
        {2, num("1.23", "1")},
        {2, num("9.99", "10")},
        {3, num("2.345", "2.3")},
        {4, num("2.345", "2.35")},
        {4, num("-2.345", "-2.35")},
        {15, num("1.23456789012345", "1.2345678901235")},  // keeps 14 digits
        {5, num("0", "0")},
        {16, num("0", "0")},  // 0 stays 0 before the count is looked at
        {16, err("1.5", CALC_ERR_DOMAIN)},
        {0, err("1.5", CALC_ERR_DOMAIN)},
        {-1, err("1.5", CALC_ERR_DOMAIN)},
        {2, err("9.5E999", CALC_ERR_MATH)},  // the carry passes 9.99999999999999E999
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.c.x) + " n " + std::to_string(c.n));
        BcdWorkNumber x = work(c.c.x);
        const uint16_t code = number_round_digits(c.n, x);
        check_exact(x, code, c.c);
    }
}

TEST(NumberFunctionsRounding, UpOnAnyDroppedDigit) {
    const struct {
        // Counts as in number_round_digits, with n - 1 digits kept, but any first dropped digit
        // other than 0 raises the magnitude. 2.341 with 3 keeps 2.3, drops a 4 and becomes 2.4,
        // where the ordinary rounding would leave 2.3.
        int32_t n;
        Exact c;
    } cases[] = {
        {2, num("1.1", "2")},
        {2, num("1.01", "1")},  // the first dropped digit is 0
        {2, num("1", "1")},
        {3, num("2.341", "2.4")},
        {3, num("-2.341", "-2.4")},  // the magnitude rises
        {3, num("2.3", "2.3")},
        {2, num("9.1", "10")},
        {4, num("1.23000000000001", "1.23")},  // only the first dropped digit counts
        {16, err("1.5", CALC_ERR_DOMAIN)},
        {0, err("1.5", CALC_ERR_DOMAIN)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.c.x) + " n " + std::to_string(c.n));
        BcdWorkNumber x = work(c.c.x);
        const uint16_t code = number_round_places(c.n, x);
        check_exact(x, code, c.c);
    }
}

// --- Square, reciprocal, factorial, permutations and combinations -------------------------------

TEST(NumberFunctionsArithmetic, SquareAndReciprocal) {
    // 1E60 squared is 1E120, far outside the stored range but valid here. Only an exponent above
    // 999 is an error, as with 1E500.
    check_exact(number_square, {num("3", "9"), num("-1.5", "2.25"), num("1E60", "1E120"),
                                err("1E500", CALC_ERR_MATH)});
    check_exact(number_reciprocal, {num("4", "0.25"), num("3", "0.333333333333333"),
                                    num("-8", "-0.125"), err("0", CALC_ERR_MATH)});
}

// 449! is 3.85E997, and multiplied by 450 it would be 1.73E1000, so 449 is the last argument that
// fits. A fraction, a negative number and an argument from 1E10 up are told apart from overflow by
// their own codes.
TEST(NumberFunctionsCounting, Factorial) {
    // Exact integers from Python's math.factorial, rounded half up to 15 digits.
    check_exact(number_factorial,
                {num("0", "1"), num("1", "1"), num("5", "120"), num("20", "2.43290200817664E18"),
                 num("69", "1.71122452428141E98"), num("170", "7.257415615308E306"),
                 num("449", "3.85193051802807E997"), err("450", CALC_ERR_MATH),
                 err("3.5", CALC_ERR_NOT_INTEGER), err("-1", CALC_ERR_DOMAIN),
                 err("1E10", CALC_ERR_DOMAIN)});
}

TEST(NumberFunctionsCounting, PermutationsAndCombinations) {
    using Counting = uint16_t (*)(const BcdWorkNumber& r, BcdWorkNumber& n);
    // r is the operand and n the accumulator that takes the result, so the call has them in the
    // opposite order to the spoken "n over r".
    const struct {
        const char* name;
        Counting op;
        const char* n;
        const char* r;
        Exact c;  // c.x unused
    } cases[] = {
        {"P", number_npr, "10", "3", num("", "720")},
        {"P", number_npr, "5", "1", num("", "5")},
        {"P", number_npr, "5", "0", num("", "1")},
        {"P", number_npr, "0", "0", num("", "1")},
        // Exact products from Python's math.perm and math.comb, rounded to 15 digits.
        {"P", number_npr, "100", "50", num("", "3.06851875625497E93")},
        {"P", number_npr, "9999999999", "3", num("", "9.999999994E29")},
        {"P", number_npr, "1000", "1000", err("", CALC_ERR_MATH)},
        {"C", number_ncr, "10", "3", num("", "120")},
        {"C", number_ncr, "7", "3", num("", "35")},
        {"C", number_ncr, "30", "15", num("", "155117520")},
        {"C", number_ncr, "52", "5", num("", "2598960")},
        {"C", number_ncr, "52", "47", num("", "2598960")},
        {"C", number_ncr, "6", "5", num("", "6")},
        {"C", number_ncr, "5", "0", num("", "1")},
        {"C", number_ncr, "5", "5", num("", "1")},
        {"C", number_ncr, "1000", "500", num("", "2.70288240945437E299")},
        {"C", number_ncr, "3000", "10", num("", "1.60298039155949E28")},
        {"C", number_ncr, "9999999999", "2", num("", "4.9999999985E19")},
        {"C", number_ncr, "4000", "2000", err("", CALC_ERR_MATH)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.n) + " " + c.name + " " + c.r);
        BcdWorkNumber n = work(c.n);
        const BcdWorkNumber r = work(c.r);
        const uint16_t code = c.op(r, n);
        // 52 over 47 must equal 52 over 5. The largest allowed n, 9999999999, tests that ten-digit
        // factors stay exact: times 9999999998 and halved, it gives 4.9999999985E19.
        check_exact(n, code, c.c);
        EXPECT_EQ(hex(r), hex(work(c.r)));
    }
}

// The order is n first and then r. For n it is the upper limit, whole number and sign as the rows
// show, for r whole number and then sign, and last whether r is greater than n. So 2.5 with -1
// reports the fraction in n, and 5 with -1.5 the fraction in r. An r of 1E50 gets no limit error
// of its own, just the size error.
TEST(NumberFunctionsCounting, ChecksInOrder) {
    // Each row breaks one rule and, where possible, later ones too: the first rule wins.
    const struct {
        const char* n;
        const char* r;
        uint16_t code;
    } cases[] = {
        {"1E10", "1", CALC_ERR_DOMAIN},
        {"1E10", "0.5", CALC_ERR_DOMAIN},
        {"2.5", "1", CALC_ERR_NOT_INTEGER},
        {"2.5", "-1", CALC_ERR_NOT_INTEGER},
        {"9999999999.5", "1", CALC_ERR_NOT_INTEGER},
        {"-3", "1", CALC_ERR_DOMAIN},
        {"-3", "0.5", CALC_ERR_DOMAIN},
        {"5", "1.5", CALC_ERR_NOT_INTEGER},
        {"5", "-1.5", CALC_ERR_NOT_INTEGER},
        {"5", "-1", CALC_ERR_DOMAIN},
        {"3", "10", CALC_ERR_WRONG_ARGUMENT_SIZE},
        {"3", "1E50", CALC_ERR_WRONG_ARGUMENT_SIZE},
    };
    for (auto op : {number_npr, number_ncr}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.n) + ", " + c.r);
            BcdWorkNumber n = work(c.n);
            EXPECT_EQ(op(work(c.r), n), c.code);
            EXPECT_TRUE(is_error(n, c.code)) << hex(n);
        }
    }
}

// The accumulator n wins with its own error, otherwise the error of r is copied into it. A truth
// value is not taken as 1 or 0 but gives error 3.
TEST(NumberFunctionsCounting, ErrorOperands) {
    for (auto op : {number_npr, number_ncr}) {
        BcdWorkNumber n = work_error(16);
        EXPECT_EQ(op(work_error(17), n), 16);
        EXPECT_EQ(hex(n), hex(work_error(16)));
        n = work("5");
        EXPECT_EQ(op(work_error(17), n), 17);
        EXPECT_EQ(hex(n), hex(work_error(17)));
        n = work("5");
        EXPECT_EQ(op(kind(WORK_TRUE), n), CALC_ERR_MATH);
    }
}

// --- Operands that are not finite numbers -----------------------------------------------------

TEST(NumberFunctionsOperands, ErrorsPassAndOtherKindsGiveError3) {
    // Functions with a unit, a count or a second operand are wrapped in lambdas without captures,
    // which convert to the plain function pointer type. Units such as 9 and the digit count 99
    // would be errors by themselves, so those rows also prove that the operand is examined before
    // the other argument.
    const Function functions[] = {
        number_sqrt,
        number_exp,
        number_pow10,
        number_ln,
        number_log10,
        number_ln_1p,
        number_log10_1p,
        number_pow10_m1,
        number_sinh,
        number_cosh,
        number_tanh,
        number_asinh,
        number_acosh,
        number_atanh,
        number_abs,
        number_negate,
        number_int,
        number_frac,
        number_intg,
        number_round_int,
        number_square,
        number_reciprocal,
        number_factorial,
        [](BcdWorkNumber& x) { return number_sin(0, x); },
        [](BcdWorkNumber& x) { return number_cos(9, x); },  // the error comes before the unit
        [](BcdWorkNumber& x) { return number_tan(1, x); },
        [](BcdWorkNumber& x) { return number_asin(0, x); },
        [](BcdWorkNumber& x) { return number_acos(1, x); },
        [](BcdWorkNumber& x) { return number_atan(2, x); },
        [](BcdWorkNumber& x) { return number_deg_to_unit(1, x); },
        [](BcdWorkNumber& x) { return number_rad_to_unit(9, x); },
        [](BcdWorkNumber& x) { return number_grad_to_unit(0, x); },
        [](BcdWorkNumber& x) { return number_round_digits(3, x); },
        [](BcdWorkNumber& x) { return number_round_places(99, x); },
        [](BcdWorkNumber& x) { return number_atan2(x, work("1"), 0); },
    };
    // The index in the trace is the only hint to the failing function, as the table holds no
    // names.
    for (size_t i = 0; i < std::size(functions); ++i) {
        SCOPED_TRACE("function " + std::to_string(i));
        BcdWorkNumber x = work_error(CALC_ERR_NON_REAL);
        x.mant[3] = 0x42;  // bytes beyond the code are not looked at and stay
        // The copy is taken after the extra byte is set, so the comparison covers that byte as
        // well as the code.
        const BcdWorkNumber before = x;
        EXPECT_EQ(functions[i](x), CALC_ERR_NON_REAL);
        EXPECT_EQ(hex(x), hex(before));
        // Infinity is left out because number_abs and number_negate accept it and would not return
        // error 3.
        for (const BcdWorkNumber& odd : {kind(WORK_TRUE), kind(WORK_FALSE), kind(WORK_UNDEF)}) {
            x = odd;
            EXPECT_EQ(functions[i](x), CALC_ERR_MATH);
            EXPECT_TRUE(is_error(x, CALC_ERR_MATH)) << hex(x);
        }
    }
}
