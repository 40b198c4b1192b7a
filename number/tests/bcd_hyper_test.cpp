// Hyperbolic, inverse hyperbolic and counting kernels: exact unrounded digits where the
// truncating arithmetic fixes them, agreement with an independent oracle elsewhere, and the
// overflow and saturation limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "number/core/bcd_core.h"
#include "testsupport/numbers.h"

using testnum::ext;
using testnum::text;

namespace {

using Kernel = void (*)(BcdExtNumber&);

BcdExtNumber applied(Kernel kernel, const char* x) {
    BcdExtNumber v = ext(x);
    kernel(v);
    return v;
}

BcdExtNumber rounded(BcdExtNumber x) {
    bcd_round(x);
    return x;
}

// The error of a finite non-zero kernel result against a decimal oracle value of up to 40
// digits ("[-]d.ddd[E[+-]n]"), absolute and relative. The oracle is scaled to the result's
// 23rd digit and rounded there, so the error is exact to half a unit of that digit.
struct Error {
    long double absolute;
    long double relative;
};

Error error_of(const BcdExtNumber& x, const std::string& oracle) {
    const bool oracle_negative = oracle[0] == '-';
    if (oracle_negative != (x.exp >= 0x5000)) return {1.0L, 1.0L};
    const std::string body = oracle.substr(oracle_negative ? 1 : 0);
    const size_t e_pos = body.find_first_of("Ee");
    const int oracle_exp = e_pos == std::string::npos ? 0 : std::atoi(body.c_str() + e_pos + 1);
    std::string digits;
    int point = -1;
    for (const char c : body.substr(0, e_pos)) {
        if (c == '.') {
            point = static_cast<int>(digits.size());
        } else {
            digits += c;
        }
    }
    if (point < 0) point = static_cast<int>(digits.size());
    // result = K * 10^(e - 22) with K the 24 nibbles read as an integer.
    const int word = x.exp >= 0x5000 ? x.exp - 0x5000 : x.exp;
    const int e = ((word >> 12) & 0xF) * 1000 + ((word >> 8) & 0xF) * 100 +
                  ((word >> 4) & 0xF) * 10 + (word & 0xF) - 1000;
    __int128 k = 0;
    for (int nib = 0; nib < 24; ++nib) {
        k = k * 10 + (nib % 2 ? x.digits[nib / 2] & 0xF : x.digits[nib / 2] >> 4);
    }
    // oracle = 0.digits * 10^(point + oracle_exp): its digits down to 10^(e - 22), rounded.
    const int keep = point + oracle_exp - (e - 22);
    const int size = static_cast<int>(digits.size());
    __int128 o = 0;
    for (int i = 0; i < keep; ++i) o = o * 10 + (i < size ? digits[i] - '0' : 0);
    if (keep >= 0 && keep < size && digits[keep] >= '5') ++o;
    const long double units = static_cast<long double>(k > o ? k - o : o - k);
    return {units * std::pow(10.0L, e - 22), units / static_cast<long double>(k)};
}

struct Exact {
    const char* name;
    Kernel kernel;
    const char* x;
    const char* result;  // unrounded, all digits
};

struct Oracle {
    const char* name;
    Kernel kernel;
    const char* x;
    const char* value;  // 40-digit oracle value
};

// --- Series -------------------------------------------------------------------------------

TEST(BcdHyperSeries, TruncatedTermsGiveTheseDigits) {
    // x^3/6 and x^3/3 are truncated at 23 digits and again where they are aligned with x,
    // which leaves the sum a unit low or high in the last place.
    const Exact cases[] = {
        {"sinh", bcd_sinh_series, "0.5", "0.52109374999999999999999"},
        {"tanh", bcd_tanh_series, "0.5", "0.4625"},
        {"asinh", bcd_asinh_series, "0.5", "0.48151041666666666666667"},
        {"atanh", bcd_atanh_series, "0.5", "0.54791666666666666666666"},
    };
    for (const Exact& c : cases) {
        EXPECT_EQ(text(applied(c.kernel, c.x)), text(ext(c.result))) << c.name << " " << c.x;
        // Odd series: the digits hold the magnitude, so -x gives exactly the negated value.
        const std::string minus_x = std::string("-") + c.x;
        const std::string minus_result = std::string("-") + c.result;
        EXPECT_EQ(text(applied(c.kernel, minus_x.c_str())), text(ext(minus_result.c_str())))
            << c.name << " " << minus_x;
        EXPECT_EQ(text(applied(c.kernel, "0")), text(BcdExtNumber{})) << c.name << " 0";
    }
    EXPECT_EQ(text(rounded(applied(bcd_sinh_series, "0.5"))), text(ext("0.52109375")));
}

TEST(BcdHyperSeries, AgreesWithThePolynomial) {
    // Oracle: x + c3 x^3 + c5 x^5 evaluated once with Python's decimal module at 40 digits
    // and pasted here. Each
    // term is truncated where it is divided and again where it is aligned with x, which costs
    // up to a unit of x's last digit, or 10 units of the result's 23rd digit when the sum is a
    // decade below x. Tolerance: relative error 1E-21 (22 correct digits).
    const Oracle cases[] = {
        {"sinh", bcd_sinh_series, "-0.3", "-0.30452025"},
        {"sinh", bcd_sinh_series, "0.0123", "0.01230031014684608807025"},
        {"sinh", bcd_sinh_series, "1E-3", "0.001000000166666675"},
        {"sinh", bcd_sinh_series, "-2E-5", "-0.00002000000000133333333336"},
        {"tanh", bcd_tanh_series, "-0.3", "-0.291324"},
        {"tanh", bcd_tanh_series, "0.0123", "0.012299379748537409124"},
        {"tanh", bcd_tanh_series, "1E-3", "0.0009999996666668"},
        {"tanh", bcd_tanh_series, "-2E-5", "-0.00001999999999733333333376"},
        {"asinh", bcd_asinh_series, "-0.3", "-0.29568225"},
        {"asinh", bcd_asinh_series, "0.0123", "0.01229968987661479263225"},
        {"asinh", bcd_asinh_series, "1E-3", "0.0009999998333334083333333333333333333333333"},
        {"asinh", bcd_asinh_series, "-2E-5", "-0.00001999999999866666666690666666666666666667"},
        {"atanh", bcd_atanh_series, "-0.3", "-0.309486"},
        {"atanh", bcd_atanh_series, "0.0123", "0.012300620345306113686"},
        {"atanh", bcd_atanh_series, "1E-3", "0.001000000333333533333333333333333333333333"},
        {"atanh", bcd_atanh_series, "-2E-5", "-0.00002000000000266666666730666666666666666667"},
    };
    for (const Oracle& c : cases) {
        const BcdExtNumber r = applied(c.kernel, c.x);
        EXPECT_LE(error_of(r, c.value).relative, 1E-21L) << c.name << " " << c.x << ": " << text(r);
    }
}

// --- Full kernels ---------------------------------------------------------------------------

TEST(BcdHyper, KnownUnroundedValues) {
    const Exact cases[] = {
        // E - F is formed at E's last place (10^-22), so halving leaves 0 in the 23rd digit.
        {"sinh", bcd_sinh, "0.5", "0.5210953054937473616223"},
        {"sinh", bcd_sinh, "-0.5", "-0.5210953054937473616223"},
        {"sinh", bcd_sinh, "0", "0"},
        {"cosh", bcd_cosh, "0", "1"},
        {"tanh", bcd_tanh, "10", "0.99999999587769276361967"},
        {"tanh", bcd_tanh, "-10", "-0.99999999587769276361967"},
        {"tanh", bcd_tanh, "0", "0"},
        // e^-2300 is below the last of E's 23 digits, so E - F and E + F are both E.
        {"tanh", bcd_tanh, "2300", "1"},
        {"asinh", bcd_asinh, "1E500", "1151.9856936775827873184"},
        {"asinh", bcd_asinh, "-1E500", "-1151.9856936775827873184"},
        {"asinh", bcd_asinh, "0", "0"},
        {"acosh", bcd_acosh, "2", "1.3169578969248167086249"},
        {"acosh", bcd_acosh, "1", "0"},
        {"atanh", bcd_atanh, "0.999999999999999", "17.615961787735315034842"},
        {"atanh", bcd_atanh, "0", "0"},
    };
    for (const Exact& c : cases) {
        EXPECT_EQ(text(applied(c.kernel, c.x)), text(ext(c.result))) << c.name << " " << c.x;
    }
}

TEST(BcdHyper, OverflowGivesInfinityAndTanhSaturates) {
    const Exact cases[] = {
        {"sinh", bcd_sinh, "2310", "inf"}, {"sinh", bcd_sinh, "-2310", "-inf"},
        {"cosh", bcd_cosh, "2310", "inf"}, {"cosh", bcd_cosh, "-2310", "inf"},
        {"tanh", bcd_tanh, "3000", "1"},   {"tanh", bcd_tanh, "-3000", "-1"},
        {"tanh", bcd_tanh, "1E50", "1"},   {"sinh", bcd_sinh, "-1E50", "-inf"},
    };
    for (const Exact& c : cases) {
        const BcdExtNumber r = applied(c.kernel, c.x);
        const BcdExtNumber want = ext(c.result);
        EXPECT_EQ(r.digits[0], want.digits[0]) << c.name << " " << c.x << ": " << text(r);
        EXPECT_EQ(r.exp, want.exp) << c.name << " " << c.x << ": " << text(r);
        if (want.digits[0] != 0x40) {
            EXPECT_EQ(text(r), text(want)) << c.name << " " << c.x;
        }
    }
}

TEST(BcdHyper, AgreesWithOracle) {
    // Oracle: Python's decimal module at 40 digits, run once and pasted here: its exp, ln and
    // sqrt in the defining formulas (odd functions evaluated at |x|). The kernels carry about 22
    // digits, with two inherited limits: e^x sees x log10(e) truncated to 23 digits, a relative
    // error of up to about |x| 1E-22; and ln near 1 keeps absolute rather than relative accuracy.
    // Tolerances: sinh, cosh, tanh relative 1E-22 (|x| + 10); the inverse kernels relative
    // 1E-21 or absolute 1E-22, whichever is larger.
    const Oracle cases[] = {
        {"sinh", bcd_sinh, "1", "1.175201193643801456882381850595600815156"},
        {"sinh", bcd_sinh, "2.5", "6.05020448103978732145032363835040318767"},
        {"sinh", bcd_sinh, "-7.25", "-704.052069015153366235511371206633622438"},
        {"sinh", bcd_sinh, "100", "1.344058570908067724206312775790006793680E+43"},
        {"sinh", bcd_sinh, "1234.5", "6.84711960092591267690022227590166515227E+535"},
        {"sinh", bcd_sinh, "2302", "2.785270283465154254427107531102311834626E+999"},
        {"cosh", bcd_cosh, "0.5", "1.127625965206380785226225161402672012548"},
        {"cosh", bcd_cosh, "-1", "1.543080634815243778477905620757061682602"},
        {"cosh", bcd_cosh, "3.75", "21.27229987295939608187716190335214558152"},
        {"cosh", bcd_cosh, "-1234.5", "6.84711960092591267690022227590166515227E+535"},
        {"tanh", bcd_tanh, "0.5", "0.4621171572600097585023184836436725487303"},
        {"tanh", bcd_tanh, "-1", "-0.7615941559557648881194582826047935904127"},
        {"tanh", bcd_tanh, "-0.125", "-0.1243530017715962080546472758058927076761"},
        {"tanh", bcd_tanh, "25", "0.9999999999999999999996142500304072164438"},
        {"asinh", bcd_asinh, "0.5", "0.4812118250596034474977589134243684231350"},
        {"asinh", bcd_asinh, "-1", "-0.8813735870195430252326093249797923090274"},
        {"asinh", bcd_asinh, "3", "1.818446459232066823483698963560708993786"},
        {"asinh", bcd_asinh, "-123.456", "-5.509048400149604577132726533356424498524"},
        {"asinh", bcd_asinh, "1E20", "46.74484904044085898977706121514546072010"},
        {"asinh", bcd_asinh, "1E30", "69.77069997038131582995697576198910279611"},
        {"acosh", bcd_acosh, "1.5", "0.9624236501192068949955178268487368462703"},
        {"acosh", bcd_acosh, "1.000001", "0.001414213444521991367540170672198897492304"},
        {"acosh", bcd_acosh, "10", "2.993222846126380897912667713774182913084"},
        {"acosh", bcd_acosh, "1E12", "28.32416829648849351763312932767054705929"},
        {"acosh", bcd_acosh, "1E30", "69.77069997038131582995697576198910279611"},
        {"acosh", bcd_acosh, "5E99", "230.2585092994045684017991454684364207601"},
        {"atanh", bcd_atanh, "0.5", "0.5493061443340548456976226184612628523235"},
        {"atanh", bcd_atanh, "-0.5", "-0.549306144334054845697622618461262852324"},
        {"atanh", bcd_atanh, "0.9", "1.472219489583220230004513715943926768618"},
        {"atanh", bcd_atanh, "-0.25", "-0.2554128118829953416027570481518309674390"},
        {"atanh", bcd_atanh, "0.01", "0.01000033335333476201588210755140422388700"},
    };
    for (const Oracle& c : cases) {
        const BcdExtNumber r = applied(c.kernel, c.x);
        const Error err = error_of(r, c.value);
        const bool exponential =
            c.kernel == bcd_sinh || c.kernel == bcd_cosh || c.kernel == bcd_tanh;
        if (exponential) {
            const long double limit = 1E-22L * (std::fabs(std::strtold(c.x, nullptr)) + 10);
            EXPECT_LE(err.relative, limit) << c.name << " " << c.x << ": " << text(r);
        } else {
            EXPECT_TRUE(err.relative <= 1E-21L || err.absolute <= 1E-22L)
                << c.name << " " << c.x << ": " << text(r);
        }
    }
}

// --- Counting -------------------------------------------------------------------------------

struct Count {
    const char* n;
    const char* r;
    const char* result;   // unrounded
    const char* rounded;  // after bcd_round
};

TEST(BcdHyperCount, PermutationsMultiplyDownToTheLastFactor) {
    const Count cases[] = {
        {"10", "3", "720", "720"},
        {"100", "50", "3.0685187562549660372002E93", "3.06851875625497E93"},
        {"20", "20", "2432902008176640000", "2.43290200817664E18"},
    };
    for (const Count& c : cases) {
        BcdExtNumber n = ext(c.n);
        BcdExtNumber r = ext(c.r);
        bcd_npr(r, n);
        EXPECT_EQ(text(n), text(ext(c.result))) << c.n << " P " << c.r;
        EXPECT_EQ(text(rounded(n)), text(ext(c.rounded))) << c.n << " P " << c.r;
        // The count operand is left holding the last factor, n - r + 1.
        const int last = std::atoi(c.n) - std::atoi(c.r) + 1;
        EXPECT_EQ(text(r), text(ext(std::to_string(last).c_str()))) << c.n << " P " << c.r;
    }
}

TEST(BcdHyperCount, PermutationBelowTwoLeavesBothOperands) {
    for (const char* count : {"1", "0"}) {
        BcdExtNumber n = ext("5");
        BcdExtNumber r = ext(count);
        bcd_npr(r, n);
        EXPECT_EQ(text(n), text(ext("5"))) << "r = " << count;
        EXPECT_EQ(text(r), text(ext(count))) << "r = " << count;
    }
}

TEST(BcdHyperCount, CombinationsComeOutJustBelowIntegers) {
    // Each factor (n - m + k) / k is truncated at 23 digits, so integer results fall a few
    // units of the last digit short; bcd_round restores the integer.
    const Count cases[] = {
        {"10", "3", "119.99999999999999999999", "120"},
        {"7", "3", "34.999999999999999999999", "35"},
        {"30", "15", "155117519.99999999999995", "155117520"},
    };
    for (const Count& c : cases) {
        BcdExtNumber n = ext(c.n);
        bcd_ncr(n, ext(c.r));
        EXPECT_EQ(text(n), text(ext(c.result))) << c.n << " C " << c.r;
        EXPECT_EQ(text(rounded(n)), text(ext(c.rounded))) << c.n << " C " << c.r;
    }
}

TEST(BcdHyperCount, CombinationsRoundToTheCount) {
    // Exact counts from Python's math.comb, rounded to 15 digits by hand.
    struct Rounded {
        const char* n;
        const char* m;
        const char* count;
    };
    const Rounded cases[] = {
        {"52", "5", "2598960"},
        {"1000", "3", "166167000"},
        {"60", "30", "1.18264581564861E17"},   // 118264581564861424
        {"100", "50", "1.00891344545564E29"},  // 100891344545564193334812497256
        {"1E20", "2", "5E39"},                 // 4999999999999999999950000000000000000000
    };
    for (const Rounded& c : cases) {
        BcdExtNumber n = ext(c.n);
        bcd_ncr(n, ext(c.m));
        EXPECT_EQ(text(rounded(n)), text(ext(c.count))) << c.n << " C " << c.m;
    }
}

TEST(BcdHyperCount, CombinationBelowTwoLeavesN) {
    for (const char* count : {"1", "0"}) {
        BcdExtNumber n = ext("6");
        bcd_ncr(n, ext(count));
        EXPECT_EQ(text(n), text(ext("6"))) << "m = " << count;
    }
}

TEST(BcdHyperCount, OverflowEndsWithInfinity) {
    // 1000!/500! is about 1E1433 and C(4000, 2000) about 1E1202; both pass 10^999 midway.
    BcdExtNumber n = ext("1000");
    BcdExtNumber r = ext("500");
    bcd_npr(r, n);
    EXPECT_EQ(n.digits[0], 0x40);
    EXPECT_EQ(n.exp, 0x1000);

    n = ext("4000");
    bcd_ncr(n, ext("2000"));
    EXPECT_EQ(n.digits[0], 0x40);
    EXPECT_EQ(n.exp, 0x1000);
}

}  // namespace
