// Complex pairs and complex rectangles: the stated results, reference values for the
// transcendental functions and the decimal division and square root, error handling, and the
// rectangle arithmetic of the root solver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/busy.h"
#include "base/system_state.h"
#include "number/exact/exact_forms.h"
#include "number/number_complex.h"
#include "number/number_utils.h"
#include "testsupport/numbers.h"

namespace {

using testnum::text;
using testnum::work;
using testnum::work_error;

// The parts come from decimal text, so they are in plain decimal form. Exact forms such as
// ONE_HALF below are put together from their bytes instead.
CplxWorkPair pair(const char* re, const char* im) {
    return CplxWorkPair{work(re), work(im)};
}

// √2/2 as a root form: first term 0, second term 1·√2/2.
const BcdWorkNumber HALF_ROOT_TWO{{0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x01, 0x02}, {}, 0x00B1};
// 1/2 as a fraction.
const BcdWorkNumber ONE_HALF{{0x01, 0xA2}, {}, 0x10A2};

// The plain value of a part, through its 15-digit debug text.
long double value_of(const BcdWorkNumber& x) {
    // The conversion works in place, so it gets a copy and the result under test stays as it is.
    // It has to come before the text is made, since a part may be a fraction or a root form:
    // HALF_ROOT_TWO is read as about 0.7071.
    BcdWorkNumber p = x;
    number_to_decimal_form(p);
    char buffer[NUMBER_DEBUG_TEXT_LENGTH + 1];
    number_debug_text(buffer, p);
    return std::strtold(buffer, nullptr);
}

::testing::AssertionResult is_pair(const CplxWorkPair& z, uint16_t code, const char* re,
                                   const char* im) {
    // The tests run the operation inside the argument list, as in is_pair(z, cplx_div(z, b), ...).
    // That works because z is a reference and is read here, after the call has finished. Taken by
    // value, z could be copied before the operation, as C++ leaves the order of arguments open.
    if (code != 0) return ::testing::AssertionFailure() << "returned " << code;
    // The parts are compared as stored bytes, so the form counts too: the fraction 1/2 is not
    // accepted for 0.5.
    if (text(z.re) != text(work(re)) || text(z.im) != text(work(im))) {
        return ::testing::AssertionFailure() << "(" << text(z.re) << ", " << text(z.im)
                                             << ") is not " << re << " + " << im << "i";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult is_error_pair(const CplxWorkPair& z, uint16_t code, uint16_t expected) {
    if (code != expected) {
        return ::testing::AssertionFailure() << "returned " << code << ", not " << expected;
    }
    // Only the real part is examined, because an error must land there even if it came from the
    // imaginary part. The stored code has to be the returned one.
    if (z.re.mant[0] != WORK_ERROR || z.re.exp != expected) {
        return ::testing::AssertionFailure() << text(z.re) << " is not error " << expected;
    }
    return ::testing::AssertionSuccess();
}

// Each test starts from plain decimal results and automatic simplification, and leaves the
// settings and the break flags as it found them.
class NumberComplex : public ::testing::Test {
  protected:
    void SetUp() override {
        // The whole state is saved before the first setting changes, so a test may set further
        // fields, such as exact_results, without restoring them itself.
        saved_ = system_state;
        system_state.exact_results = 0;
        system_state.manual_simplify = 0;
        system_state.angle_unit = 0;  // degrees: complex angles ignore it
    }
    void TearDown() override {
        // The two break flags are separate from system_state and do not come back with it.
        // Clearing them here, which also happens after a failed assertion, keeps the break
        // requested in BreakEndsExactPowerLoop from ending a loop in a later test.
        system_state = saved_;
        break_check_enabled = 0;
        break_requested = 0;
    }

  private:
    SystemState saved_{};
};

using NumberComplexStated = NumberComplex;
using NumberComplexReference = NumberComplex;
using NumberComplexErrors = NumberComplex;
using NumberComplexBox = NumberComplex;

// --- Stated results ----------------------------------------------------------------------

TEST_F(NumberComplexStated, Division) {
    struct Case {
        CplxWorkPair a;
        CplxWorkPair b;
        const char* re;
        const char* im;
    };
    // By hand, 7/(3i) = -7i/3 and (-2 + i)/(-i) = (-2 + i)·i = -1 - 2i. The integer rows divide by
    // a number with one zero part and expect decimals; the next test divides by 3 + 4i and expects
    // fractions.
    const Case cases[] = {
        // The cancellation rule of the scaled division makes the real part exactly 0.
        {pair("0.5", "0.5"), pair("0.5", "-0.5"), "0", "1"},
        {pair("7", "0"), pair("0", "3"), "0", "-2.33333333333333"},
        {pair("6", "-3"), pair("2", "0"), "3", "-1.5"},
        {pair("-2", "1"), pair("0", "-1"), "-1", "-2"},
    };
    for (const Case& c : cases) {
        CplxWorkPair z = c.a;
        EXPECT_TRUE(is_pair(z, cplx_div(z, c.b), c.re, c.im)) << c.re << " " << c.im;
    }
}

TEST_F(NumberComplexStated, IntegerPartsDivideIntoFractions) {
    // 11/25 + 2/25 i, and the same through the fraction operator.
    const BcdWorkNumber eleven_25{{0x01, 0x1A, 0x25}, {}, 0x10A4};
    const BcdWorkNumber two_25{{0x02, 0xA2, 0x50}, {}, 0x10A3};
    CplxWorkPair z = pair("1", "2");
    // Multiplied by the conjugate, (1 + 2i)(3 - 4i) = 11 + 2i, over 3² + 4² = 25. The quotient
    // must come back as fractions although SetUp turned exact_results off.
    ASSERT_EQ(cplx_div(z, pair("3", "4")), 0);
    EXPECT_EQ(text(z.re), text(eleven_25));
    EXPECT_EQ(text(z.im), text(two_25));
    z = pair("1", "2");
    ASSERT_EQ(cplx_fraction(z, pair("3", "4")), 0);
    EXPECT_EQ(text(z.re), text(eleven_25));
    // A non-integer part leaves the exact path: plain decimals.
    z = pair("1.5", "2");
    // (1.5 + 2i)(3 - 4i) = 12.5 + 0i, and 12.5/25 = 0.5, which must be the decimal and not 1/2.
    ASSERT_EQ(cplx_div(z, pair("3", "4")), 0);
    EXPECT_EQ(text(z.re), text(work("0.5")));
}

TEST_F(NumberComplexStated, SquareRoots) {
    struct Case {
        CplxWorkPair z;
        const char* re;
        const char* im;
    };
    // These are principal roots: the real part is not negative, and the imaginary part takes the
    // sign of the one in z. So -3 + 4i gives 1 + 2i and -3 - 4i gives 1 - 2i, while -4 gives 2i.
    // The results are whole numbers compared by bytes, so a lost last digit would show.
    const Case cases[] = {
        {pair("-4", "0"), "0", "2"}, {pair("0", "2"), "1", "1"},    {pair("-3", "4"), "1", "2"},
        {pair("3", "4"), "2", "1"},  {pair("-3", "-4"), "1", "-2"}, {pair("0", "-8"), "2", "-2"},
        {pair("9", "0"), "3", "0"},  {pair("0", "0"), "0", "0"},
    };
    for (const Case& c : cases) {
        CplxWorkPair z = c.z;
        EXPECT_TRUE(is_pair(z, cplx_sqrt(z), c.re, c.im)) << c.re << " " << c.im;
    }
}

TEST_F(NumberComplexStated, PowersOfImaginaryNumbers) {
    struct Case {
        CplxWorkPair z;
        CplxWorkPair w;
        const char* re;
        const char* im;
    };
    // The powers of i repeat after four steps, so (-2i)³ = -8·(-i) = 8i and i⁴ = 1, with the
    // vanishing part exactly 0. A zero base works when the exponent has a positive real part, as 2
    // + i here; DomainErrors holds the exponents for which it fails.
    const Case cases[] = {
        {pair("0", "1"), pair("2", "0"), "-1", "0"},
        {pair("0", "2"), pair("3", "0"), "0", "-8"},
        {pair("0", "2"), pair("0", "0"), "1", "0"},
        {pair("0", "-2"), pair("3", "0"), "0", "8"},
        {pair("0", "2"), pair("-1", "0"), "0", "-0.5"},
        {pair("0", "1"), pair("4", "0"), "1", "0"},
        {pair("1.5", "-2"), pair("1", "0"), "1.5", "-2"},
        {pair("-2", "0"), pair("3", "0"), "-8", "0"},
        {pair("0", "0"), pair("2", "1"), "0", "0"},
    };
    for (const Case& c : cases) {
        CplxWorkPair z = c.z;
        EXPECT_TRUE(is_pair(z, cplx_pow(z, c.w, 2), c.re, c.im)) << c.re << " " << c.im;
    }
}

TEST_F(NumberComplexStated, AbsoluteValueAndLogarithmOfMinusOne) {
    // The magnitude goes into the real part and the imaginary part becomes exactly 0, so the
    // result is a pair again: 3 + 4i gives 5 + 0i.
    CplxWorkPair z = pair("3", "4");
    EXPECT_TRUE(is_pair(z, cplx_abs(z), "5", "0"));
    z = pair("1", "1");
    EXPECT_TRUE(is_pair(z, cplx_abs(z), "1.4142135623731", "0"));
    z = pair("0", "-7");
    EXPECT_TRUE(is_pair(z, cplx_abs(z), "7", "0"));
    // The imaginary part is in radians although the angle setting is degrees.
    z = pair("-1", "0");
    EXPECT_TRUE(is_pair(z, cplx_ln(z), "0", "3.1415926535898"));
}

TEST_F(NumberComplexStated, MultiplicationAndSmallOperations) {
    // Addition, subtraction and multiplication take the accumulator as their second argument,
    // division and power as their first. Here z becomes (1 + 2i)(3 - 4i) = 11 + 2i.
    CplxWorkPair z = pair("1", "2");
    EXPECT_TRUE(is_pair(z, cplx_mul(pair("3", "-4"), z), "11", "2"));
    z = pair("1", "2");
    EXPECT_TRUE(is_pair(z, cplx_square(z), "-3", "4"));
    z = pair("-3", "0");
    EXPECT_TRUE(is_pair(z, cplx_square(z), "9", "0"));
    z = pair("0", "2");
    EXPECT_TRUE(is_pair(z, cplx_reciprocal(z), "0", "-0.5"));
    z = pair("4", "0");
    EXPECT_TRUE(is_pair(z, cplx_reciprocal(z), "0.25", "0"));
    z = pair("1", "-2");
    EXPECT_TRUE(is_pair(z, cplx_negate(z), "-1", "2"));
    z = pair("1.5", "2");
    EXPECT_TRUE(is_pair(z, cplx_add(pair("-1.5", "0.5"), z), "0", "2.5"));
    // The cancellation rule: thirteen agreeing digits subtract to exactly 0.
    z = pair("1", "1");
    // The first argument is subtracted from z, not the other way round: the imaginary part is 1 -
    // 3 = -2. In the real part a plain subtraction would leave 1E-13.
    EXPECT_TRUE(is_pair(z, cplx_sub(pair("0.9999999999999", "3"), z), "0", "-2"));
}

TEST_F(NumberComplexStated, PartsInPlainDecimal) {
    struct Case {
        uint16_t (*op)(CplxWorkPair&);
        CplxWorkPair z;
        const char* re;
        const char* im;
    };
    // cplx_int cuts towards zero and cplx_intg rounds down, which differs for negative parts: -2.5
    // gives -2 and -3. cplx_frac keeps the sign, so -2 and -0.5 add up to the part again. The last
    // row shows that a fraction is cut as well, 1/2 to 0.
    const Case cases[] = {
        {cplx_int, pair("-2.5", "3.7"), "-2", "3"},
        {cplx_frac, pair("-2.5", "3.7"), "-0.5", "0.7"},
        {cplx_intg, pair("-2.5", "3.7"), "-3", "3"},
        {cplx_clean_tail, pair("0.300000000000001", "2.99999999999999"), "0.3", "3"},
        {cplx_to_decimal, CplxWorkPair{ONE_HALF, work("2")}, "0.5", "2"},
        {cplx_int, CplxWorkPair{work("7"), ONE_HALF}, "7", "0"},
    };
    for (const Case& c : cases) {
        CplxWorkPair z = c.z;
        EXPECT_TRUE(is_pair(z, c.op(z), c.re, c.im)) << c.re << " " << c.im;
    }
}

TEST_F(NumberComplexStated, RecognitionOnEachPart) {
    // -2 1/2 as a mixed fraction: 02 A1 A2 .. A4 60.
    const BcdWorkNumber minus_two_and_half{{0x02, 0xA1, 0xA2}, {}, 0x60A4};
    // Each part is judged by itself, so one call gives a fraction and a mixed fraction. The values
    // do not change, only their form, hence the comparison by bytes.
    CplxWorkPair z = pair("0.5", "-2.5");
    ASSERT_EQ(cplx_op63(z), 0);
    EXPECT_EQ(text(z.re), text(ONE_HALF));
    EXPECT_EQ(text(z.im), text(minus_two_and_half));
    // Parts that are not recognised come back byte for byte, and the call still returns 0.
    z = pair("3.14159265358979", "7");
    EXPECT_TRUE(is_pair(z, cplx_op63(z), "3.14159265358979", "7"));

    // A tolerance of 2 clears what lies within it and rounds the rest to its units.
    z = pair("1.5", "123.456");
    EXPECT_TRUE(is_pair(z, cplx_round_relative(work("2"), z), "0", "123"));
    // A part that already is exact is left, and that is no failure.
    z = CplxWorkPair{ONE_HALF, work("0.5")};
    // With a tolerance of 0 the decimal 0.5 turns into 1/2, so both parts end with the same bytes.
    ASSERT_EQ(cplx_round_relative(work("0"), z), 0);
    EXPECT_EQ(text(z.re), text(ONE_HALF));
    EXPECT_EQ(text(z.im), text(ONE_HALF));
    z = CplxWorkPair{work("1"), work_error(9)};
    EXPECT_TRUE(is_error_pair(z, cplx_round_relative(work("0"), z), 9));
}

TEST_F(NumberComplexStated, EqualityIsTolerantAndPartwise) {
    struct Case {
        CplxWorkPair a;
        CplxWorkPair b;
        const char* equal;
    };
    // The second row differs in the imaginary part alone and the third in the real part alone, so
    // a test that looked at one part would fail. In the first row the imaginary parts agree in
    // thirteen digits and count as equal.
    const Case cases[] = {
        {pair("1", "2"), pair("1", "2.0000000000001"), "1"},
        {pair("1", "2"), pair("1", "3"), "0"},
        {pair("1", "2"), pair("5", "2"), "0"},
        {pair("1", "0"), CplxWorkPair{work("1"), work("0")}, "1"},
    };
    for (const Case& c : cases) {
        CplxWorkPair z = c.a;
        EXPECT_TRUE(is_pair(z, cplx_equal(z, c.b), c.equal, "0"));
        // The first operation replaced z by its truth value, a pair of 1 or 0 with an imaginary
        // part of 0, so z is loaded again.
        z = c.a;
        // Compared through std::string, because == on two const char* would compare addresses.
        const char* differ = std::string(c.equal) == "1" ? "0" : "1";
        EXPECT_TRUE(is_pair(z, cplx_not_equal(z, c.b), differ, "0"));
    }
}

TEST_F(NumberComplexStated, KindsChecksAndCopy) {
    // The kind follows from the values: an imaginary part of 0 makes the pair real, 1, and another
    // number makes it complex, 2. An error in the imaginary part is reported as 240, so a caller
    // has to expect more than the two number kinds.
    EXPECT_EQ(cplx_pair_kind(pair("5", "0")), 1);
    EXPECT_EQ(cplx_pair_kind(pair("5", "1")), 2);
    EXPECT_EQ(cplx_pair_kind(CplxWorkPair{work("5"), work_error(9)}), 240);
    EXPECT_EQ(cplx_check_parts(CplxWorkPair{work("5"), work_error(9)}), 9);
    EXPECT_EQ(cplx_check_parts(CplxWorkPair{work_error(8), work_error(9)}), 8);
    EXPECT_EQ(cplx_check_parts(pair("5", "1")), 0);
    CplxWorkPair copy{};
    cplx_copy(pair("5", "-1"), copy);
    EXPECT_TRUE(is_pair(copy, 0, "5", "-1"));
}

TEST_F(NumberComplexStated, OperationsKeepTheManualSimplificationSetting) {
    // Both settings are tried, since an operation that always wrote the same value at its end
    // would pass with one of them. z is made anew in each round because the division leaves an
    // error in it.
    for (const uint8_t setting : {0, 1}) {
        system_state.manual_simplify = setting;
        CplxWorkPair z = pair("1", "2");
        cplx_add(pair("1", "1"), z);
        cplx_mul(pair("1", "1"), z);
        cplx_div(z, pair("0", "0"));  // fails: the setting still comes back
        EXPECT_EQ(system_state.manual_simplify, setting);
    }
}

// --- Reference values ----------------------------------------------------------------------

// Made once with Python: decimal at 50 digits (sin, cos and atan by their Taylor series, the
// division exactly with fractions), each value cross-checked against cmath to 12 digits, and
// printed to 20 significant digits. The decimal division and the square roots round once from
// extended precision, so each part must be right to a unit in its 15th digit (PART); the
// functions chain several rounded steps and must be right to 1E-13 of the result's magnitude
// (PAIR), 1E-12 where the sine kernel reduces an angle of 100 radians (its quadrant stays exact
// but about two digits of the reduced angle go).
constexpr long double PART = 1E-14L;
// Measured against the magnitude of the whole result, as a small part can carry the rounding of a
// large one. For ln(1E90 + 1E-90i), of size 207, both parts get a bound of about 2E-11.
constexpr long double PAIR = 1E-13L;
constexpr long double LARGE_ANGLE = 1E-12L;

// a and b are the parts of the operand, c and d those of a second one, which only div and pow
// read. A row that leaves out the tolerance gets PAIR.
struct Reference {
    const char* op;
    const char* a;
    const char* b;
    const char* c;
    const char* d;
    const char* re;
    const char* im;
    long double tolerance = PAIR;
};

// The references belong to the operands as written: (-8)^0.333333333333333 has the real part
// 1.0000000000000011, not the 1 of an exact cube root. That row also expects the principal value,
// about 1 + √3 i, and not the real root -2. Parts such as 3E-80 and 5E90 make the squares inside a
// magnitude very small or very large.
const Reference REFERENCES[] = {
    {"div", "1.5", "-2.25", "0.3", "7", "-3.1167243837848849053E-1", "-2.2764310450193522102E-1",
     PART},
    {"div", "123456.789", "0.001", "-3.5", "-2.5", "-2.3356689945945945946E+4",
     "1.6683349675675675676E+4", PART},
    {"div", "1E50", "1E50", "1E-50", "3E-50", "4.0000000000000000000E+99",
     "-2.0000000000000000000E+99", PART},
    {"div", "2.5", "1", "7", "0.1", "3.5911038563558457458E-1", "1.3772699449092022036E-1", PART},
    {"div", "-9.87654321098765", "1.23456789012345", "4.5", "-6.25", "-8.7941822992987966280E-1",
     "-9.4706578820851064278E-1", PART},
    {"sqrt", "1", "1", "", "", "1.0986841134678099660E+0", "4.5508986056222734130E-1", PART},
    {"sqrt", "-2", "0.5", "", "", "1.7543205637629383228E-1", "1.4250531240639470060E+0", PART},
    {"sqrt", "3E-80", "4E-80", "", "", "2.0000000000000000000E-40", "1.0000000000000000000E-40",
     PART},
    {"sqrt", "5E90", "-1.2E90", "", "", "2.2518863262688212771E+45", "-2.6644328934407072494E+44",
     PART},
    {"sqrt", "-1E-20", "-7", "", "", "1.8708286933869706928E+0", "-1.8708286933869706928E+0", PART},
    {"abs", "1E-60", "1E-60", "", "", "1.4142135623730950488E-60", "0", PART},
    {"abs", "1.5", "-2.5", "", "", "2.9154759474226502354E+0", "0", PART},
    {"exp", "1", "1", "", "", "1.4686939399158851571E+0", "2.2873552871788423912E+0"},
    {"exp", "-2.5", "100", "", "", "7.0783443445096496628E-2", "-4.1565022953684181761E-2",
     LARGE_ANGLE},
    {"exp", "0.001", "-3", "", "", "-9.9098298425833421032E-1", "-1.4126119865145700178E-1"},
    {"ln", "3", "4", "", "", "1.6094379124341003746E+0", "9.2729521800161223243E-1"},
    {"ln", "-1E-5", "2", "", "", "6.9314718057244530942E-1", "1.5708013267948965776E+0"},
    {"ln", "1E90", "1E-90", "", "", "2.0723265836946411156E+2", "1.0000000000000000000E-180"},
    {"ln", "-0.5", "-0.5", "", "", "-3.4657359027997265471E-1", "-2.3561944901923449288E+0"},
    {"log10", "-10", "0", "", "", "1.0000000000000000000E+0", "1.3643763538418413475E+0"},
    {"log10", "3", "4", "", "", "6.9897000433601880479E-1", "4.0271919627337314208E-1"},
    {"pow10", "0.5", "0.25", "", "", "2.6526470837202853760E+0", "1.7214713036325250656E+0"},
    {"pow", "1", "2", "3", "-1", "-2.7436381991606050507E+1", "1.9789310365010697849E+1"},
    {"pow", "2", "0", "0", "1", "7.6923890136397212658E-1", "6.3896127631363480115E-1"},
    {"pow", "-8", "0", "0.333333333333333", "0", "1.0000000000000011207E+0",
     "1.7320508075688750458E+0"},
    {"pow", "1", "1", "2", "0", "0", "2.0000000000000000000E+0"},
    {"pow", "0.5", "-1.5", "-2.5", "0", "-3.1805100622807982135E-1", "6.0367675699888688014E-3"},
};

uint16_t apply(const Reference& r, CplxWorkPair& z) {
    const std::string op = r.op;
    // Without a first character in c, w stays zero-initialised; the operations of one operand do
    // not read it.
    const CplxWorkPair w = *r.c ? pair(r.c, r.d) : CplxWorkPair{};
    if (op == "div") return cplx_div(z, w);
    if (op == "pow") return cplx_pow(z, w, 2);
    if (op == "sqrt") return cplx_sqrt(z);
    if (op == "abs") return cplx_abs(z);
    if (op == "exp") return cplx_exp(z);
    if (op == "ln") return cplx_ln(z);
    if (op == "log10") return cplx_log10(z);
    // This branch does not test the name: whatever is not matched above runs as cplx_pow10, so a
    // new name in the table needs its own line before this one.
    return cplx_pow10(z);
}

TEST_F(NumberComplexReference, MatchesDecimalReference) {
    for (const Reference& r : REFERENCES) {
        CplxWorkPair z = pair(r.a, r.b);
        // An ASSERT, because the parts of a failed result are no numbers to measure. It leaves the
        // whole test, so the rows after a failing one are not run.
        ASSERT_EQ(apply(r, z), 0) << r.op << "(" << r.a << ", " << r.b << ")";
        const long double re = std::strtold(r.re, nullptr);
        const long double im = std::strtold(r.im, nullptr);
        const long double got_re = value_of(z.re);
        const long double got_im = value_of(z.im);
        const long double size = std::hypot(re, im);
        // PART scales with the part itself, the other tolerances with the size of the pair. 1E-14
        // of a value is one to ten units in its fifteenth digit, depending on the leading digit:
        // 1.0986 may be off by 1.1E-14, 0.4551 by 4.6E-15. Where a PART row expects 0, as abs does
        // for the imaginary part, the bound is 0 and the part must be exactly 0.
        const long double re_bound = r.tolerance * (r.tolerance == PART ? std::fabs(re) : size);
        const long double im_bound = r.tolerance * (r.tolerance == PART ? std::fabs(im) : size);
        EXPECT_LE(std::fabs(got_re - re), re_bound) << r.op << "(" << r.a << ", " << r.b << ")";
        EXPECT_LE(std::fabs(got_im - im), im_bound) << r.op << "(" << r.a << ", " << r.b << ")";
    }
}

// --- Errors --------------------------------------------------------------------------------

TEST_F(NumberComplexErrors, DomainErrors) {
    // Each call needs a fresh z, since the one before left an error in it. A zero base fails when
    // the real part of the exponent is negative or zero, with or without an imaginary part: -1 +
    // i, i and 0.
    CplxWorkPair z = pair("1", "2");
    EXPECT_TRUE(is_error_pair(z, cplx_div(z, pair("0", "0")), 3));
    z = pair("1.5", "2");
    EXPECT_TRUE(is_error_pair(z, cplx_fraction(z, pair("0", "0")), 3));
    z = pair("0", "0");
    EXPECT_TRUE(is_error_pair(z, cplx_pow(z, pair("-1", "1"), 2), 3));
    z = pair("0", "0");
    EXPECT_TRUE(is_error_pair(z, cplx_pow(z, pair("0", "1"), 2), 3));
    z = pair("0", "0");
    EXPECT_TRUE(is_error_pair(z, cplx_pow(z, pair("0", "0"), 2), 3));
    z = pair("0", "0");
    EXPECT_TRUE(is_error_pair(z, cplx_ln(z), 3));
    z = pair("0", "0");
    EXPECT_TRUE(is_error_pair(z, cplx_log10(z), 3));
    z = pair("0", "0");
    EXPECT_TRUE(is_error_pair(z, cplx_reciprocal(z), 3));
    // Called directly, the scaled division meets 0/0 and Smith's method reports it.
    z = pair("1", "1");
    EXPECT_TRUE(is_error_pair(z, cplx_div_scaled(z, pair("0", "0")), 3));
    // The sine and cosine of e^(a + bi) refuse an angle of 5E7·π radians or more.
    z = pair("1", "1E10");
    // The limit 5E7·π is about 1.57E8, well below 1E10. The code is 16 here, while the overflow in
    // the next case gives 3.
    EXPECT_TRUE(is_error_pair(z, cplx_exp(z), 16));
    // e^a beyond the working range.
    z = pair("5000", "1");
    // e^5000 is about 10^2171, while the largest working number is just below 10^1000.
    EXPECT_TRUE(is_error_pair(z, cplx_exp(z), 3));
    // A negative real base with a non-integer exponent is complex for flag 2 ...
    z = pair("-4", "0");
    // The expected 2i is checked within 1E-13 and not by bytes, so is_pair does not fit and the
    // code is kept for a check of its own.
    const uint16_t code = cplx_pow(z, pair("0.5", "0"), 2);
    EXPECT_EQ(code, 0);
    EXPECT_LE(std::fabs(value_of(z.re)), 1E-13L);
    EXPECT_LE(std::fabs(value_of(z.im) - 2), 1E-13L);
    // ... and an even root of a negative number is non-real for flag 1.
    z = pair("-4", "0");
    EXPECT_TRUE(is_error_pair(z, cplx_pow(z, pair("0.5", "0"), 1), 17));
}

TEST_F(NumberComplexErrors, FirstErrorWinsAndLandsInTheRealPart) {
    using Binary = uint16_t (*)(CplxWorkPair & acc, const CplxWorkPair& s);
    // The lambdas bring the operations to one signature with the accumulator first: three of them
    // take it second, and the power needs its flag. Having no captures, they convert to plain
    // function pointers.
    const Binary ops[] = {
        [](CplxWorkPair& a, const CplxWorkPair& s) { return cplx_add(s, a); },
        [](CplxWorkPair& a, const CplxWorkPair& s) { return cplx_sub(s, a); },
        [](CplxWorkPair& a, const CplxWorkPair& s) { return cplx_mul(s, a); },
        cplx_div,
        cplx_fraction,
        cplx_div_scaled,
        [](CplxWorkPair& a, const CplxWorkPair& s) { return cplx_pow(a, s, 2); },
        cplx_equal,
        cplx_not_equal,
    };
    const CplxWorkPair left_im_error{work("1"), work_error(8)};
    const CplxWorkPair right_re_error{work_error(9), work("1")};
    const CplxWorkPair right_im_error{work("1"), work_error(9)};
    for (const Binary op : ops) {
        // The left operand is searched completely before the right one, so the 8 in the imaginary
        // part of z wins over the 9 in the real part of s. In the second call only s.im is bad,
        // and its code must reach z.re. The two equality operations also give the error here, not
        // a truth value.
        CplxWorkPair z = left_im_error;
        EXPECT_TRUE(is_error_pair(z, op(z, right_re_error), 8));
        z = pair("2", "3");
        EXPECT_TRUE(is_error_pair(z, op(z, right_im_error), 9));
    }
    using Unary = uint16_t (*)(CplxWorkPair&);
    const Unary unary[] = {cplx_sqrt,   cplx_exp,        cplx_pow10,  cplx_ln,
                           cplx_log10,  cplx_abs,        cplx_int,    cplx_frac,
                           cplx_intg,   cplx_clean_tail, cplx_negate, cplx_to_decimal,
                           cplx_square, cplx_reciprocal};
    for (const Unary op : unary) {
        // The real part is a good 2, so a function that looked at it alone would miss the error;
        // 17 has to replace it.
        CplxWorkPair z{work("2"), work_error(17)};
        EXPECT_TRUE(is_error_pair(z, op(z), 17));
    }
}

TEST_F(NumberComplexErrors, BreakEndsExactPowerLoop) {
    // (√2/2 + √2/2 i)^8 multiplies out while exact results are on.
    system_state.exact_results = 1;
    // The request stands before the call starts, so the test does not depend on timing. It is made
    // once and must outlast the first call, since the second one expects code 1 as well.
    break_check_enabled = 1;
    break_requested = 1;
    CplxWorkPair z{HALF_ROOT_TWO, HALF_ROOT_TWO};
    EXPECT_TRUE(is_error_pair(z, cplx_pow(z, pair("8", "0"), 2), 1));
    z = CplxWorkPair{HALF_ROOT_TWO, HALF_ROOT_TWO};
    EXPECT_TRUE(is_error_pair(z, cplx_pow_general(z, pair("-8", "0")), 1));
    // Without a root-form part no loop runs and the break is not looked at.
    z = pair("1", "1");
    EXPECT_EQ(cplx_pow_general(z, pair("2", "0")), 0);
}

TEST_F(NumberComplexErrors, ExactPowerFallsBackToLogarithms) {
    system_state.exact_results = 1;
    // The base has magnitude 1 and an angle of 45 degrees, so its eighth power turns by 360
    // degrees and is 1. The bound of 1E-13 leaves room for rounding, which a comparison by bytes
    // would not.
    CplxWorkPair z{HALF_ROOT_TWO, HALF_ROOT_TWO};
    ASSERT_EQ(cplx_pow(z, pair("8", "0"), 2), 0);
    EXPECT_LE(std::fabs(value_of(z.re) - 1), 1E-13L);
    EXPECT_LE(std::fabs(value_of(z.im)), 1E-13L);
}

// --- Rectangles ----------------------------------------------------------------------------

CplxBox box(const char* re_low, const char* im_low, const char* re_high, const char* im_high) {
    // The arguments go corner by corner, lower left and then upper right, not interval by
    // interval: 1, -1, 2, 3 means real [1, 2] and imaginary [-1, 3].
    return CplxBox{pair(re_low, im_low), pair(re_high, im_high)};
}

::testing::AssertionResult is_box(const CplxBox& b, uint16_t code, const CplxBox& expected) {
    if (code != 0) return ::testing::AssertionFailure() << "returned " << code;
    if (testnum::hex(&b, sizeof b) != testnum::hex(&expected, sizeof expected)) {
        return ::testing::AssertionFailure() << testnum::hex(&b, sizeof b);
    }
    return ::testing::AssertionSuccess();
}

TEST_F(NumberComplexBox, AddSubtractNegate) {
    CplxBox b = box("1", "0", "2", "0");
    // The new low is low minus high and the new high is high minus low: [1, 2] - [0, 1] gives 1 -
    // 1 = 0 and 2 - 0 = 2. The accumulator comes first here but second in cplx_box_add.
    EXPECT_TRUE(is_box(b, cplx_box_sub(b, box("0", "0", "1", "0")), box("0", "0", "2", "0")));
    b = box("1", "-1", "2", "3");
    EXPECT_TRUE(is_box(b, cplx_box_add(box("0.5", "1", "1", "2"), b), box("1.5", "0", "3", "5")));
    b = box("1", "-1", "2", "3");
    // Negation exchanges the bounds as well as the signs: the imaginary [-1, 3] becomes [-3, 1].
    // Without the exchange low would lie above high.
    EXPECT_TRUE(is_box(b, cplx_box_negate(b), box("-2", "-3", "-1", "1")));
    // A rectangle minus itself spans the differences of its points, not zero.
    b = box("1", "-1", "2", "3");
    // Both arguments are the same object, so its bounds must be read before they are overwritten.
    // If the new real low -1 were stored first, the high would become 2 - (-1) = 3 instead of 2 -
    // 1 = 1.
    EXPECT_TRUE(is_box(b, cplx_box_sub(b, b), box("-1", "-4", "1", "4")));
}

TEST_F(NumberComplexBox, ProductBoundsEveryCornerProduct) {
    // [1, 2] × [i, 2i]: corner products i, 2i, 2i, 4i → the imaginary interval [1, 4].
    CplxBox b = box("1", "0", "2", "0");
    EXPECT_TRUE(is_box(b, cplx_box_mul(b, box("0", "1", "0", "2")), box("0", "1", "0", "4")));
    // (1 + [0, 1]i)(1 + [0, 1]i): corners 1, 1 + i, 1 + i, 2i → [0, 1] × [0, 2].
    b = box("1", "0", "1", "1");
    EXPECT_TRUE(is_box(b, cplx_box_mul(b, box("1", "0", "1", "1")), box("0", "0", "1", "2")));
    // Signs swap the bounds: [-1, 2] × [-3, 1] (real) → [-6, 3].
    b = box("-1", "0", "2", "0");
    // The four products are 3, -1, -6 and 2. The low comes from 2·(-3), a high times a low, so
    // multiplying low by low and high by high would not be enough.
    EXPECT_TRUE(is_box(b, cplx_box_mul(b, box("-3", "0", "1", "0")), box("-6", "0", "3", "0")));
}

TEST_F(NumberComplexBox, FromPairInsideIntersectCentre) {
    CplxBox b{};
    EXPECT_TRUE(is_box(b, cplx_box_from_pair(b, pair("1", "-2")), box("1", "-2", "1", "-2")));
    // The error of the imaginary part moves to low.re, the same place as in a pair.
    EXPECT_EQ(cplx_box_from_pair(b, CplxWorkPair{work("1"), work_error(9)}), 9);
    EXPECT_EQ(text(b.low.re), text(work_error(9)));

    const CplxBox outer = box("0", "0", "4", "4");
    EXPECT_TRUE(cplx_box_inside(box("1", "1", "2", "2"), outer));
    // The edges belong to the rectangle, so it lies inside itself. An error in a corner, as in the
    // last case of this group, gives false.
    EXPECT_TRUE(cplx_box_inside(outer, outer));
    EXPECT_FALSE(cplx_box_inside(box("1", "-1", "2", "2"), outer));
    EXPECT_FALSE(cplx_box_inside(box("1", "1", "5", "2"), outer));
    EXPECT_FALSE(
        cplx_box_inside(CplxBox{CplxWorkPair{work_error(3), work("1")}, pair("2", "2")}, outer));

    b = box("2", "-1", "6", "3");
    // The larger low and the smaller high count on each axis: max(2, 0) = 2 and min(6, 4) = 4,
    // then max(-1, 0) = 0 and min(3, 4) = 3.
    EXPECT_TRUE(is_box(b, cplx_box_intersect(outer, b), box("2", "0", "4", "3")));
    b = box("4", "4", "6", "6");  // touching at a corner
    EXPECT_TRUE(is_box(b, cplx_box_intersect(outer, b), box("4", "4", "4", "4")));
    // The real intervals [0, 4] and [5, 6] do not meet, which is reported as error 3 and not as a
    // rectangle with low above high. One separate axis is enough: here the real one, in the next
    // case the imaginary one.
    b = box("5", "0", "6", "1");
    EXPECT_EQ(cplx_box_intersect(outer, b), 3);
    EXPECT_EQ(text(b.low.re), text(work_error(3)));
    b = box("0", "5", "1", "6");
    EXPECT_EQ(cplx_box_intersect(outer, b), 3);

    CplxWorkPair centre{};
    CplxWorkPair radius{};
    // The centre is the mean of the corners, and the radius is half the diagonal, √(1² + 1²) = √2,
    // stored as a pair with an imaginary part of 0.
    EXPECT_EQ(cplx_box_center_radius(box("0", "0", "2", "2"), centre, radius), 0);
    EXPECT_TRUE(is_pair(centre, 0, "1", "1"));
    EXPECT_TRUE(is_pair(radius, 0, "1.4142135623731", "0"));
    const CplxBox damaged{CplxWorkPair{work("0"), work_error(4)}, pair("2", "2")};
    // The error sits in low.im, yet both outputs must receive it, so neither keeps the value of
    // the call above.
    EXPECT_EQ(cplx_box_center_radius(damaged, centre, radius), 4);
    EXPECT_TRUE(is_error_pair(centre, 4, 4));
    EXPECT_TRUE(is_error_pair(radius, 4, 4));
}

}  // namespace
