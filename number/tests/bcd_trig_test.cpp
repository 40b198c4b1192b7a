// Trigonometric and inverse trigonometric kernels of the BCD core: the unrounded values they are
// defined by, the exact results at multiples of a right angle, the tiny-angle sine, signs and
// periods, and agreement with an independent high-precision oracle.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"
#include "number/tests/equivalence_support.h"
#include "testsupport/numbers.h"

using testnum::ext;
using testnum::text;

namespace {

using Forward = void (*)(int, BcdExtNumber&);
using Inverse = void (*)(BcdExtNumber&);

constexpr int DEG = ANGLE_DEGREES;
constexpr int RAD = ANGLE_RADIANS;
constexpr int GRAD = ANGLE_GRADS;

BcdExtNumber apply(Forward f, int unit, const char* x) {
    BcdExtNumber v = ext(x);
    f(unit, v);
    return v;
}

BcdExtNumber apply(Inverse f, const char* x) {
    BcdExtNumber v = ext(x);
    f(v);
    return v;
}

BcdExtNumber rounded(BcdExtNumber x) {
    bcd_round(x);
    return x;
}

BcdExtNumber negated(BcdExtNumber x) {
    bcd_negate_exp(x.exp);
    return x;
}

struct ForwardCase {
    Forward f;
    const char* name;
    int unit;
    const char* x;
    const char* result;
};

struct InverseCase {
    Inverse f;
    const char* name;
    const char* x;
    const char* result;
};

TEST(BcdTrigForward, UnroundedValuesAreBitExact) {
    const ForwardCase cases[] = {
        // Through the rotation. These were computed once with a separate step-by-step model of
        // the kernel in Python (plain integers: the reduction in grads, the pseudo-division and
        // the rotation by the steps of the table, then the squares, their sum, the root and the
        // quotient, each truncated after 23 digits as the core truncates), not with this code.
        // The root of the sum of squares is truncated, and drops the radicand's last digit when
        // its exponent is even, so the length comes out a unit or two low and the sine a few
        // units of the 23rd digit high: sin 30° is ...003 where the true sine of the reduced
        // angle is 0.4999999999999999999999955, sin 1 ends ...936 where the true value ends
        // ...920; at 50 grads the rotation gives x = y = 1 and the root of 2 truncated leaves
        // ...088 for the true ...084.
        {bcd_sin, "sin", GRAD, "50", "0.70710678118654752440088"},
        {bcd_cos, "cos", GRAD, "50", "0.70710678118654752440088"},
        {bcd_tan, "tan", GRAD, "1E-8", "1.5707963267948966192434E-10"},
        {bcd_sin, "sin", DEG, "30", "0.50000000000000000000003"},
        {bcd_cos, "cos", DEG, "60", "0.50000000000000000000003"},
        {bcd_sin, "sin", DEG, "45", "0.70710678118654752440123"},
        {bcd_tan, "tan", DEG, "30", "0.57735026918962576450908"},
        {bcd_sin, "sin", RAD, "1", "0.84147098480789534377936"},
        {bcd_cos, "cos", RAD, "1", "0.54030230586814152846886"},
        {bcd_tan, "tan", RAD, "0.5", "0.54630248984378911595524"},
        {bcd_sin, "sin", GRAD, "33", "0.49545866843240753805053"},
        // Multiples of a right angle reduce to exactly zero.
        {bcd_sin, "sin", DEG, "90", "1"},
        {bcd_cos, "cos", DEG, "90", "0"},
        {bcd_sin, "sin", DEG, "180", "0"},
        {bcd_cos, "cos", DEG, "-180", "-1"},
        {bcd_tan, "tan", DEG, "45", "1"},
        {bcd_sin, "sin", RAD, "3.14159265358979", "0"},
        {bcd_cos, "cos", RAD, "3.14159265358979", "-1"},
        {bcd_sin, "sin", GRAD, "100", "1"},
        {bcd_sin, "sin", GRAD, "200", "0"},
        {bcd_sin, "sin", GRAD, "-300", "1"},
        {bcd_sin, "sin", GRAD, "400", "0"},
        {bcd_cos, "cos", GRAD, "400", "1"},
        {bcd_tan, "tan", GRAD, "200", "0"},
        // Zero, and a cosine whose tiny angle vanishes beside 1.
        {bcd_sin, "sin", DEG, "0", "0"},
        {bcd_cos, "cos", DEG, "0", "1"},
        {bcd_tan, "tan", RAD, "0", "0"},
        {bcd_cos, "cos", RAD, "1E-20", "1"},
        // Tiny sines are the angle in radians, through the 15- and 14-digit constants.
        {bcd_sin, "sin", RAD, "1E-20", "1E-20"},
        {bcd_sin, "sin", RAD, "1.5E-9", "1.5E-9"},
        {bcd_sin, "sin", RAD, "-1E-9", "-1E-9"},
        {bcd_sin, "sin", GRAD, "1E-8", "1.5707963267949E-10"},
        {bcd_sin, "sin", DEG, "5E-8", "8.72664625997165E-10"},
    };
    for (const ForwardCase& c : cases) {
        EXPECT_EQ(text(apply(c.f, c.unit, c.x)), text(ext(c.result)))
            << c.name << "(" << c.x << ") unit " << c.unit;
    }
}

TEST(BcdTrigForward, TangentOfAnOddRightAngleIsUndef) {
    const struct {
        int unit;
        const char* x;
    } cases[] = {
        {DEG, "90"}, {DEG, "-270"}, {GRAD, "100"}, {GRAD, "300"}, {RAD, "1.5707963267949"}};
    for (const auto& c : cases) {
        EXPECT_EQ(apply(bcd_tan, c.unit, c.x).digits[0], 0x80) << "tan(" << c.x << ")";
    }
}

TEST(BcdTrigForward, RoundedValues) {
    const ForwardCase cases[] = {
        {bcd_sin, "sin", DEG, "30", "0.5"},
        {bcd_sin, "sin", DEG, "-30", "-0.5"},
        {bcd_cos, "cos", DEG, "60", "0.5"},
        {bcd_sin, "sin", RAD, "1", "0.841470984807895"},
        // Large angles keep the quadrant but carry the 14-digit pi of the radian factors.
        {bcd_sin, "sin", RAD, "100000", "0.0357487982632567"},
        {bcd_tan, "tan", DEG, "60", "1.73205080756888"},
        {bcd_tan, "tan", DEG, "-135", "1"},
    };
    for (const ForwardCase& c : cases) {
        EXPECT_EQ(text(rounded(apply(c.f, c.unit, c.x))), text(ext(c.result)))
            << c.name << "(" << c.x << ") unit " << c.unit;
    }
}

TEST(BcdTrigForward, SignsAndPeriods) {
    const struct {
        int unit;
        const char* x;
        const char* minus_x;
        const char* x_plus_turn;
    } cases[] = {
        {DEG, "45", "-45", "405"},
        {DEG, "123.456", "-123.456", "483.456"},
        {GRAD, "33", "-33", "433"},
        {GRAD, "-275.75", "275.75", "124.25"},
        {RAD, "0.5", "-0.5", "6.7831853071796"},  // 0.5 + 2 x 3.1415926535898
    };
    for (const auto& c : cases) {
        for (Forward odd : {Forward{bcd_sin}, Forward{bcd_tan}}) {
            EXPECT_EQ(text(apply(odd, c.unit, c.minus_x)), text(negated(apply(odd, c.unit, c.x))))
                << c.x;
            EXPECT_EQ(text(rounded(apply(odd, c.unit, c.x_plus_turn))),
                      text(rounded(apply(odd, c.unit, c.x))))
                << c.x;
        }
        EXPECT_EQ(text(apply(bcd_cos, c.unit, c.minus_x)), text(apply(bcd_cos, c.unit, c.x)))
            << c.x;
    }
    // A full turn in degrees is exact in grads, so the unrounded values agree too.
    EXPECT_EQ(text(apply(bcd_sin, DEG, "405")), text(apply(bcd_sin, DEG, "45")));
}

TEST(BcdTrigInverse, UnroundedValuesAreBitExact) {
    const InverseCase cases[] = {
        {bcd_atan, "atan", "0.1", "6.3451034861107139029954"},
        {bcd_atan, "atan", "-0.1", "-6.3451034861107139029954"},
        {bcd_atan, "atan", "1", "50"},
        {bcd_atan, "atan", "-1", "-50"},
        {bcd_atan, "atan", "1E50", "100"},
        {bcd_atan, "atan", "0", "0"},
        {bcd_asin, "asin", "0.5", "33.333333333333333333334"},
        {bcd_asin, "asin", "-0.5", "-33.333333333333333333334"},
        {bcd_asin, "asin", "1", "100"},
        {bcd_asin, "asin", "-1", "-100"},
        {bcd_asin, "asin", "0", "0"},
        {bcd_acos, "acos", "0", "100"},
        {bcd_acos, "acos", "1", "0"},
        {bcd_acos, "acos", "-1", "200"},
    };
    for (const InverseCase& c : cases) {
        EXPECT_EQ(text(apply(c.f, c.x)), text(ext(c.result))) << c.name << "(" << c.x << ")";
    }
}

// --- Agreement with an independent oracle -------------------------------------------------
//
// The expected values were computed once with Python's decimal module at 40 significant
// digits (Taylor series for sine and cosine, the arctangent series after three argument
// halvings, pi from the series recipe of the decimal documentation) and pasted here
// with 31 digits. Radian arguments are taken as x * pi / 3.1415926535898: the radian factors
// of the kernels are built on that 14-digit pi. Inverse results are in grads.
//
// The kernels promise about 22 significant digits; the tolerance is a relative error of
// 1E-21. The angles stay away from zeros of the function, where a relative bound would not
// apply to a reduced angle.

mpf_class decimal_value(const std::string& text) {
    return mpf_class(text, 256);
}

mpf_class value_of(const BcdExtNumber& x) {
    if (x.exp == 0) return mpf_class(0, 256);
    std::string s = x.exp >= 0x5000 ? "-" : "";
    for (int k = 1; k < 24; ++k) {
        const unsigned d = k % 2 ? x.digits[k / 2] & 0xF : x.digits[k / 2] >> 4;
        s += static_cast<char>('0' + d);
        if (k == 1) s += '.';
    }
    s += "e" + std::to_string(bcd_exponent_to_int(x.exp));
    return decimal_value(s);
}

double relative_error(const BcdExtNumber& got, const char* want) {
    const mpf_class w = decimal_value(want);
    const mpf_class diff = abs(value_of(got) - w);
    return mpf_class(diff / abs(w)).get_d();
}

constexpr double kTolerance = 1E-21;

TEST(BcdTrigOracle, ForwardKernelsAgreeToAbout22Digits) {
    const ForwardCase cases[] = {
        {bcd_sin, "sin", DEG, "10", "1.736481776669303488517166267693E-1"},
        {bcd_cos, "cos", DEG, "10", "9.848077530122080593667430245895E-1"},
        {bcd_tan, "tan", DEG, "10", "1.763269807084649734710903868686E-1"},
        {bcd_sin, "sin", DEG, "123.456", "8.343094333148065892226385285774E-1"},
        {bcd_cos, "cos", DEG, "123.456", "-5.512964442855824342133182357041E-1"},
        {bcd_tan, "tan", DEG, "123.456", "-1.513358995804837521067105176838E+0"},
        {bcd_sin, "sin", DEG, "-200", "3.420201433256687330440996146823E-1"},
        {bcd_cos, "cos", DEG, "-200", "-9.396926207859083840541092773247E-1"},
        {bcd_tan, "tan", DEG, "-200", "-3.639702342662023613510478827768E-1"},
        {bcd_sin, "sin", DEG, "301.5", "-8.526401643540922215193834581304E-1"},
        {bcd_cos, "cos", DEG, "301.5", "5.224985647159488649878978801783E-1"},
        {bcd_tan, "tan", DEG, "301.5", "-1.631851687128789617670490453605E+0"},
        {bcd_sin, "sin", DEG, "1000.25", "-9.840406976462908508686955441484E-1"},
        {bcd_cos, "cos", DEG, "1000.25", "1.779435454738417643940770116450E-1"},
        {bcd_sin, "sin", RAD, "0.5", "4.794255386042020558785286469951E-1"},
        {bcd_cos, "cos", RAD, "0.5", "8.775825618903732320414899771852E-1"},
        {bcd_tan, "tan", RAD, "0.5", "5.463024898437891159553259158892E-1"},
        {bcd_sin, "sin", RAD, "2", "9.092974268256834867118850441229E-1"},
        {bcd_cos, "cos", RAD, "2", "-4.161468365471384729009951222905E-1"},
        {bcd_tan, "tan", RAD, "2", "-2.185039863261543847708515914603E+0"},
        {bcd_sin, "sin", RAD, "-3", "-1.411200080598736142769305523666E-1"},
        {bcd_cos, "cos", RAD, "-3", "-9.899924966004445460889547943880E-1"},
        {bcd_tan, "tan", RAD, "-3", "1.425465430742843932871004480164E-1"},
        {bcd_sin, "sin", RAD, "10", "-5.440211108893517543687289687440E-1"},
        {bcd_cos, "cos", RAD, "10", "-8.390715290764641610304001408613E-1"},
        {bcd_tan, "tan", RAD, "10", "6.483608274590561011063649397610E-1"},
        {bcd_sin, "sin", RAD, "0.001", "9.999998333333395144033579738620E-4"},
        {bcd_cos, "cos", RAD, "0.001", "9.999995000000416666674300416303E-1"},
        {bcd_tan, "tan", RAD, "0.001", "1.000000333333464514454296264771E-3"},
        {bcd_tan, "tan", RAD, "2.5E-6", "2.500000000005202952672880290256E-6"},
        {bcd_sin, "sin", GRAD, "1", "1.570731731182067575329535330991E-2"},
        {bcd_cos, "cos", GRAD, "1", "9.998766324816605986389071277313E-1"},
        {bcd_tan, "tan", GRAD, "1", "1.570925532366491632332444685471E-2"},
        {bcd_sin, "sin", GRAD, "33", "4.954586684324075380504821081306E-1"},
        {bcd_cos, "cos", GRAD, "33", "8.686315144381912477732817942106E-1"},
        {bcd_tan, "tan", GRAD, "33", "5.703899296732948869842944367165E-1"},
        {bcd_sin, "sin", GRAD, "150", "7.071067811865475244008443621048E-1"},
        {bcd_cos, "cos", GRAD, "150", "-7.071067811865475244008443621048E-1"},
        {bcd_tan, "tan", GRAD, "150", "-1.000000000000000000000000000000E+0"},
        {bcd_sin, "sin", GRAD, "-275.75", "9.283236987140986848434900498280E-1"},
        {bcd_cos, "cos", GRAD, "-275.75", "-3.717729285542121500052062592980E-1"},
        {bcd_tan, "tan", GRAD, "-275.75", "-2.497018011301298851428129786650E+0"},
        {bcd_sin, "sin", GRAD, "399", "-1.570731731182067575329535330991E-2"},
        {bcd_cos, "cos", GRAD, "399", "9.998766324816605986389071277313E-1"},
        {bcd_tan, "tan", GRAD, "399", "-1.570925532366491632332444685471E-2"},
        {bcd_sin, "sin", GRAD, "1E-6", "1.570796326794896554634911941015E-8"},
        {bcd_cos, "cos", GRAD, "1E-6", "9.999999999999998766299449863830E-1"},
    };
    for (const ForwardCase& c : cases) {
        const BcdExtNumber got = apply(c.f, c.unit, c.x);
        EXPECT_LE(relative_error(got, c.result), kTolerance)
            << c.name << "(" << c.x << ") unit " << c.unit << " = " << text(got);
    }
}

TEST(BcdTrigOracle, InverseKernelsAgreeToAbout22Digits) {
    const InverseCase cases[] = {
        {bcd_atan, "atan", "0.3", "1.855471581554846871152094131109E+1"},
        {bcd_atan, "atan", "0.75", "4.096655293982669032983956951010E+1"},
        {bcd_atan, "atan", "0.999", "4.996815309058214856645909235500E+1"},
        {bcd_atan, "atan", "2", "7.048327646991334516491978475505E+1"},
        {bcd_atan, "atan", "-12.5", "-9.491786526677682089805305598064E+1"},
        {bcd_atan, "atan", "1E-6", "6.366197723673691364847459870330E-5"},
        {bcd_atan, "atan", "1234567", "9.999994843376079488256901990381E+1"},
        {bcd_asin, "asin", "0.1", "6.376856085851984791683232115478E+0"},
        {bcd_asin, "asin", "-0.6", "-4.096655293982669032983956951010E+1"},
        {bcd_asin, "asin", "0.9", "7.128674137425874584981162304499E+1"},
        {bcd_asin, "asin", "0.9999", "9.909967618103811162102387996632E+1"},
        {bcd_asin, "asin", "1E-5", "6.366197723781916726154722073706E-4"},
        {bcd_acos, "acos", "0.1", "9.362314391414801520831676788452E+1"},
        {bcd_acos, "acos", "-0.6", "1.409665529398266903298395695101E+2"},
        {bcd_acos, "acos", "0.9", "2.871325862574125415018837695501E+1"},
        {bcd_acos, "acos", "-0.25", "1.160861246510332487541900386657E+2"},
    };
    for (const InverseCase& c : cases) {
        const BcdExtNumber got = apply(c.f, c.x);
        EXPECT_LE(relative_error(got, c.result), kTolerance)
            << c.name << "(" << c.x << ") = " << text(got);
    }
}

using equivalence::digits_hex;

// The rotation on binary integers against the digit-serial one it replaced, on random angles at
// every scale: both coordinates digit for digit.
TEST(BcdTrigRotation, BinaryRoadMatchesTheDigitSerialRoad) {
    constexpr long kAngles = 20000;
    equivalence::DigitSource source(0x7A1C);
    const long taken = equivalence::run_rotate(
        source, kAngles, [](BcdDigits theta, int k0, BcdRotation got, BcdRotation want) {
            ADD_FAILURE() << digits_hex(theta) << " k0 " << k0 << ": binary " << digits_hex(got.x)
                          << " " << digits_hex(got.y) << ", digit-serial " << digits_hex(want.x)
                          << " " << digits_hex(want.y);
        });
    EXPECT_GT(taken, kAngles * 9 / 10);
}

// The largest angle, the smallest steps and fields the binary rotation leaves alone.
TEST(BcdTrigRotation, BinaryRoadEdges) {
    BcdRotation r{};
    EXPECT_FALSE(bcd_rotate_binary(bcd_digits_at(1, 1) | bcd_digits_at(0xC, 12), 0, r));
    EXPECT_EQ(r.x, 0u);
    const BcdDigits half = bcd_digits_at(5, 1);     // 0.5 quarter turns: 45 degrees
    const BcdDigits nines = BCD_DIGITS_NINES >> 4;  // 0.999... at a scale
    const BcdDigits tiny = bcd_digits_at(1, 23);    // one unit in the last place
    const struct {
        BcdDigits theta;
        int k0;
    } cases[] = {{half, 0},
                 {nines, 1},
                 {nines, 11},
                 {nines, 12},
                 {tiny, 0},
                 {half, 29},
                 // A remainder of a step-7 candidate cut below what a has lost: those turns
                 // are taken one by one.
                 {(BcdDigits(0x0182041710196379ULL) << 32) | 0x35458320U, 5},
                 {(BcdDigits(0x0937232745479529ULL) << 32) | 0x46280595U, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(bcd_rotate_binary(c.theta, c.k0, r)) << c.k0;
        const BcdRotation want = bcd_rotate_serial(c.theta, c.k0);
        EXPECT_EQ(digits_hex(r.x), digits_hex(want.x)) << c.k0;
        EXPECT_EQ(digits_hex(r.y), digits_hex(want.y)) << c.k0;
    }
}

// The sine, cosine and tangent kernels against the stepwise kernels they replaced, on random
// arguments in every unit (equivalence_support.h): the 14 bytes of every result.
TEST(BcdTrigKernels, MatchTheStepwiseKernels) {
    constexpr long kArguments = 20000;
    equivalence::TrigSource source(0x7A1D);
    for (equivalence::TrigFn fn : equivalence::kAllTrigFns) {
        equivalence::run_trig(fn, source, kArguments,
                              [fn](int unit, const BcdExtNumber& x, const BcdExtNumber& got,
                                   const BcdExtNumber& want) {
                                  ADD_FAILURE() << equivalence::trig_name(fn) << " unit " << unit
                                                << " of " << text(x) << ": " << text(got)
                                                << ", stepwise " << text(want);
                              });
    }
}

// Arguments at the edges of the binary reduction and of the steps after the rotation: exact
// multiples of a right angle and their neighbours, the stored pi and its multiples (whose
// reduced angle cancels), half a right angle, the tiny angles either side of the stepwise
// road's threshold and the largest arguments the checked functions take.
TEST(BcdTrigKernels, EdgesMatchTheStepwiseKernels) {
    const struct {
        int unit;
        const char* x;
    } cases[] = {
        {DEG, "90"},
        {DEG, "180"},
        {DEG, "-270"},
        {DEG, "360"},
        {DEG, "45"},
        {DEG, "-45"},
        {DEG, "89.9999999999"},
        {DEG, "1E-6"},
        {DEG, "1E-7"},
        {DEG, "8999999999.99999"},
        {DEG, "123456.789"},
        {DEG, "1E-900"},
        {RAD, "3.1415926535898"},
        {RAD, "1.5707963267949"},
        {RAD, "-6.2831853071796"},
        {RAD, "0.78539816339745"},
        {RAD, "1570796326.79489"},
        {RAD, "1E-8"},
        {RAD, "1E-9"},
        {RAD, "999.999999999999"},
        {RAD, "0.1"},
        {GRAD, "100"},
        {GRAD, "200"},
        {GRAD, "50"},
        {GRAD, "-300"},
        {GRAD, "9999999999.99999"},
        {GRAD, "1E-7"},
        {GRAD, "1E-8"},
        {GRAD, "0.000001"},
        {GRAD, "99.9999999999999"},
        // Just below an odd multiple of half a right angle, where the count of right angles
        // rounds up only after the angle in grads is rounded to 12 digits.
        {GRAD, "49.9999999999999"},
        {GRAD, "149.999999999999"},
        {DEG, "44.9999999999999"},
        {DEG, "134.999999999999"},
        {RAD, "0.785398163397447"},
        {RAD, "2.35619449019234"},
    };
    const Forward fast[] = {bcd_sin, bcd_cos, bcd_tan};
    const Forward stepwise[] = {bcd_sin_stepwise, bcd_cos_stepwise, bcd_tan_stepwise};
    for (const auto& c : cases) {
        for (int f = 0; f < 3; ++f) {
            const BcdExtNumber got = apply(fast[f], c.unit, c.x);
            const BcdExtNumber want = apply(stepwise[f], c.unit, c.x);
            EXPECT_EQ(0, std::memcmp(&got, &want, sizeof got))
                << "function " << f << " unit " << c.unit << " of " << c.x << ": " << text(got)
                << ", stepwise " << text(want);
        }
    }
}

// A digit field with a nibble that is no decimal digit cannot come from the checked functions,
// but the kernels must still end on it: before, such an angle in radians reduced to one of a
// quarter turn or more and the rotation's count of the first step never stopped. Every unit,
// the nibble at every place and exponents around 1; both roads must end, and alike (the fast
// one hands such fields to the stepwise one).
TEST(BcdTrigKernels, EndOnNibblesThatAreNoDigits) {
    const Forward fast[] = {bcd_sin, bcd_cos, bcd_tan};
    const Forward stepwise[] = {bcd_sin_stepwise, bcd_cos_stepwise, bcd_tan_stepwise};
    const uint16_t exponents[] = {0x0999, 0x1000, 0x1001, 0x1002};  // 10^-1 to 10^2
    for (int unit : {DEG, RAD, GRAD}) {
        for (int place = 1; place < BCD_NIBBLES; ++place) {
            for (unsigned nibble : {0xAu, 0xFu}) {
                for (uint16_t exponent : exponents) {
                    BcdExtNumber x = bcd_ext_constant("12345678901234567890123", 0);
                    x.exp = exponent;
                    const BcdDigits digits = bcd_ext_digits(x) & ~bcd_digits_at(0xF, place);
                    bcd_ext_set_digits(x, digits | bcd_digits_at(nibble, place));
                    for (int f = 0; f < 3; ++f) {
                        BcdExtNumber got = x;
                        fast[f](unit, got);
                        BcdExtNumber want = x;
                        stepwise[f](unit, want);
                        EXPECT_EQ(0, std::memcmp(&got, &want, sizeof got))
                            << "function " << f << " unit " << unit << " nibble " << nibble
                            << " at " << place << " exponent " << exponent;
                    }
                }
            }
        }
    }
}

}  // namespace
