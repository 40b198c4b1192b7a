// Square root, powers and logarithms of the BCD core: the bit-exact unrounded results the kernels
// are defined by, their limits and special cases, and wide sweeps against exact or
// high-precision oracles.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <utility>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"
#include "number/tests/equivalence_support.h"
#include "testsupport/numbers.h"

using testnum::ext;
using testnum::text;

namespace {

using Kernel = void (*)(BcdExtNumber&);

BcdExtNumber apply(Kernel kernel, const char* x) {
    BcdExtNumber v = ext(x);
    kernel(v);
    return v;
}

BcdExtNumber rounded(BcdExtNumber x) {
    bcd_round(x);
    return x;
}

struct Exact {
    const char* x;
    const char* result;  // unrounded, all 23 digits
};

void expect_exact(Kernel kernel, const char* name, const Exact* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(text(apply(kernel, cases[i].x)), text(ext(cases[i].result)))
            << name << "(" << cases[i].x << ")";
    }
}

// Results after bcd_round, for values whose 15-digit rounding is known independently.
void expect_rounded(Kernel kernel, const char* name, const Exact* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(text(rounded(apply(kernel, cases[i].x))), text(ext(cases[i].result)))
            << name << "(" << cases[i].x << ")";
    }
}

bool is_infinity(const BcdExtNumber& x, bool negative) {
    return x.digits[0] == 0x40 && x.exp == (negative ? 0x6000 : 0x1000);
}

bool is_zero(const BcdExtNumber& x) {
    return text(x) == text(BcdExtNumber{});
}

// A random number of `digits` significant digits with a decimal exponent in [lo, hi].
std::string random_number(std::mt19937_64& rng, int lo, int hi, int digits = 15) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(lo, hi);
    std::string m(1, static_cast<char>('1' + digit(rng) % 9));
    m += '.';
    for (int i = 1; i < digits; ++i) m += static_cast<char>('0' + digit(rng));
    return m + "E" + std::to_string(exponent(rng));
}

// The 23 digits of an extended number as an integer, and its decimal exponent.
mpz_class digits_of(const BcdExtNumber& x, int* exponent) {
    std::string s;
    for (int k = 1; k < 24; ++k)
        s += static_cast<char>('0' + (k % 2 ? x.digits[k / 2] & 0xF : x.digits[k / 2] >> 4));
    const int word = x.exp >= 0x5000 ? x.exp - 0x5000 : x.exp;
    *exponent = ((word >> 12) & 0xF) * 1000 + ((word >> 8) & 0xF) * 100 + ((word >> 4) & 0xF) * 10 +
                (word & 0xF) - 1000;
    return mpz_class(s);
}

mpz_class power_of_ten(int n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return p;
}

// --- Tables -----------------------------------------------------------------------------------

TEST(BcdTranscendTables, EntriesAndLimits) {
    EXPECT_EQ(text(LogTable[0]), "0|3.0102999566398119521374 w=0999");
    EXPECT_EQ(text(LogTable[1]), "0|4.1392685158225040750200 w=0999");
    EXPECT_EQ(text(LogTable[2]), "0|4.3213737826425742751882 w=0999");
    EXPECT_EQ(text(LogTable[22]), "0|4.3429448190325182765111 w=0999");
    for (int k = 23; k < 30; ++k) {
        EXPECT_EQ(text(LogTable[k]), "0|4.3429448190325182765113 w=0999") << k;
    }
    EXPECT_EQ(text(bcd_log10_e), text(LogTable[23]));

    EXPECT_EQ(text(AtanTable[0]), "0|5.0000000000000000000000 w=0999");
    EXPECT_EQ(text(AtanTable[1]), "0|6.3451034861107139029954 w=0999");
    EXPECT_EQ(text(AtanTable[2]), "0|6.3659855298165102982380 w=0999");
    EXPECT_EQ(text(AtanTable[12]), "0|6.3661977236758134307553 w=0999");
    for (int k = 13; k < 24; ++k) {
        EXPECT_EQ(text(AtanTable[k]), "0|6.3661977236758134307554 w=0999") << k;
    }
}

// --- Square root ------------------------------------------------------------------------------

TEST(BcdTranscendSqrt, RootsAreTruncatedAfter23Digits) {
    const Exact cases[] = {
        {"2", "1.4142135623730950488016"},
        {"5", "2.2360679774997896964091"},
        {"10", "3.1622776601683793319988"},
        {"1E-999", "3.1622776601683793319988E-500"},
        {"1E-998", "1E-499"},
        {"0.01", "0.1"},
        {"4", "2"},
        {"9.99999999999999E999", "9.9999999999999949999999E499"},
        {"0", "0"},
        // An even exponent shifts the radicand right one place, which drops its last guard digit.
        {"1.0000000000000000000009", "1"},
        {"10.000000000000000000009", "3.1622776601683793320003"},
    };
    expect_exact(bcd_sqrt, "sqrt", cases, std::size(cases));
}

TEST(BcdTranscendSqrt, AgreesWithIntegerRootsAcrossTheRange) {
    // The root digits R must satisfy R^2 <= x < (R + 1)^2 at the root's scale, for 15-digit
    // radicands and for full 23-digit ones (less their last digit when the exponent is even).
    std::mt19937_64 rng(11);
    for (int i = 0; i < 4000; ++i) {
        const std::string x = random_number(rng, -999, 999, i % 2 ? 23 : 15);
        BcdExtNumber in = ext(x.c_str());
        int e = 0;
        mpz_class m = digits_of(in, &e);
        if (e % 2 == 0) m -= m % 10;
        bcd_sqrt(in);
        int half = 0;
        const mpz_class root = digits_of(in, &half);
        ASSERT_TRUE(e - 2 * half == 0 || e - 2 * half == 1) << x;
        // x = m 10^(e - 22), root = R 10^(half - 22): compare R^2 with m 10^(22 + e - 2 half).
        const mpz_class scaled = m * power_of_ten(22 + e - 2 * half);
        EXPECT_TRUE(root * root <= scaled && scaled < (root + 1) * (root + 1)) << x;
        EXPECT_EQ(in.digits[0] >> 4, 0) << x;
        EXPECT_NE(in.digits[0] & 0xF, 0) << x;
    }
}

using equivalence::digits_hex;

// The binary root against the digit-serial one it replaced, on random fields (perfect squares
// among them); nearly every field takes the binary road.
TEST(BcdTranscendSqrt, BinaryRoadMatchesTheDigitSerialRoad) {
    constexpr long kFields = 20000;
    equivalence::DigitSource source(0x5C2A7);
    const long taken = equivalence::run_sqrt(
        source, kFields, [](BcdDigits digits, bool odd, BcdDigits got, BcdDigits want) {
            ADD_FAILURE() << digits_hex(digits) << (odd ? " odd" : " even") << ": binary "
                          << digits_hex(got) << ", digit-serial " << digits_hex(want);
        });
    EXPECT_GT(taken, kFields * 9 / 10);
}

// Fields the binary root leaves to the digit-serial one, and the ends of the range.
TEST(BcdTranscendSqrt, BinaryRoadEdges) {
    BcdDigits root = 0;
    EXPECT_FALSE(bcd_digits_sqrt_binary(bcd_digits_at(1, 0), false, root));  // head nibble
    EXPECT_FALSE(bcd_digits_sqrt_binary(bcd_digits_at(1, 1) | bcd_digits_at(0xA, 7), true, root));
    EXPECT_EQ(root, 0u);
    const BcdDigits nines = BCD_DIGITS_NINES >> 4;  // the largest field, both parities
    const BcdDigits one = bcd_digits_at(1, 1);
    for (BcdDigits digits : {nines, one, bcd_digits_at(4, 1), bcd_digits_at(9, 1)}) {
        for (bool odd : {false, true}) {
            ASSERT_TRUE(bcd_digits_sqrt_binary(digits, odd, root));
            EXPECT_EQ(digits_hex(root), digits_hex(bcd_digits_sqrt_serial(digits, odd)));
        }
    }
}

// --- Powers of ten and of e --------------------------------------------------------------------

TEST(BcdTranscendPow10, ExactResults) {
    const Exact pow10[] = {
        {"999.9", "7.9432823472428150206567E999"},
        {"1E-30", "1"},
        {"0", "1"},
        {"2", "100"},
        {"-2", "0.01"},
        {"999", "1E999"},
        {"-999", "1E-999"},
        {"-999.9", "0"},
        {"-1000", "0"},
    };
    expect_exact(bcd_pow10, "pow10", pow10, std::size(pow10));

    const Exact pow10_m1[] = {
        {"1E-5", "0.000023026116026880671064971"},
        {"2", "99"},
        {"-2", "-0.99"},
        {"-1000", "-1"},
        {"0", "0"},
    };
    expect_exact(bcd_pow10_m1, "pow10_m1", pow10_m1, std::size(pow10_m1));

    EXPECT_EQ(text(apply(bcd_exp, "0")), text(ext("1")));
    EXPECT_EQ(text(apply(bcd_exp, "1E-999")), text(ext("1")));  // the product underflows
}

TEST(BcdTranscendPow10, Overflow) {
    EXPECT_TRUE(is_infinity(apply(bcd_pow10, "1000"), false));
    EXPECT_TRUE(is_infinity(apply(bcd_pow10, "1E999"), false));
    EXPECT_TRUE(is_infinity(apply(bcd_pow10_m1, "1000"), false));
    EXPECT_TRUE(is_infinity(apply(bcd_exp, "123456.789"), false));
    EXPECT_TRUE(is_zero(apply(bcd_exp, "-123456.789")));
}

TEST(BcdTranscendPow10, RoundedValues) {
    const Exact pow10[] = {
        {"0.5", "3.16227766016838"},
        {"-0.30103", "0.499999995007974"},
        {"0.301029995663981", "2"},
    };
    expect_rounded(bcd_pow10, "pow10", pow10, std::size(pow10));

    const Exact pow10_m1[] = {
        {"-1E-5", "-2.30255858370696E-5"},
        {"-0.5", "-0.683772233983162"},
        {"1.23456789012345E-40", "2.84269762008737E-40"},
    };
    expect_rounded(bcd_pow10_m1, "pow10_m1", pow10_m1, std::size(pow10_m1));

    const Exact exp[] = {
        {"1", "2.71828182845905"},
        {"-1", "0.367879441171442"},
        {"230", "7.72201849998384E99"},
        {"-230", "1.29499819250898E-100"},
    };
    expect_rounded(bcd_exp, "exp", exp, std::size(exp));
}

// --- Logarithms -------------------------------------------------------------------------------

TEST(BcdTranscendLog, ExactResults) {
    const Exact log10[] = {
        {"1E300", "300"},
        {"1E-5", "-4.9999999999999999999999"},
        {"1", "0"},
        {"10", "1"},
    };
    expect_exact(bcd_log10, "log10", log10, std::size(log10));

    const Exact ln[] = {
        {"2", "0.69314718055994530941723"},
        {"1", "0"},
    };
    expect_exact(bcd_ln, "ln", ln, std::size(ln));

    const Exact log10_1p[] = {
        {"1E-5", "0.0000043429231044531868554935"},
        {"0", "0"},
    };
    expect_exact(bcd_log10_1p, "log10_1p", log10_1p, std::size(log10_1p));

    const Exact ln1p[] = {
        {"1E-5", "0.0000099999500003333308333533"},
        {"0", "0"},
    };
    expect_exact(bcd_ln1p, "ln1p", ln1p, std::size(ln1p));

    EXPECT_EQ(text(rounded(apply(bcd_log10, "1E-5"))), text(ext("-5")));
}

TEST(BcdTranscendLog, LogarithmOfZeroIsMinusInfinity) {
    EXPECT_TRUE(is_infinity(apply(bcd_log10, "0"), true));
    EXPECT_TRUE(is_infinity(apply(bcd_ln, "0"), true));
    EXPECT_TRUE(is_infinity(apply(bcd_log10_1p, "-1"), true));
    EXPECT_TRUE(is_infinity(apply(bcd_ln1p, "-1"), true));
}

TEST(BcdTranscendLog, RoundedValues) {
    const Exact log10[] = {
        {"2", "0.301029995663981"},
        {"7", "0.845098040014257"},
        {"1.23456789012345E-250", "-249.908485022787"},
    };
    expect_rounded(bcd_log10, "log10", log10, std::size(log10));

    const Exact ln[] = {
        {"10", "2.30258509299405"},
        {"1.5", "0.405465108108164"},
    };
    expect_rounded(bcd_ln, "ln", ln, std::size(ln));

    const Exact log10_1p[] = {
        // 1 + x just below 11: the scaled remainder passes 100 on the way.
        {"9.965", "1.04000863601354"},
        {"9.962", "1.03988979773618"},
        {"9.97", "1.04020662757471"},
        // 1 + x = 0.9001: the first step count reaches 10.
        {"-0.0999", "-0.045709238298873"},
        {"9", "1"},
        {"99", "2"},
    };
    expect_rounded(bcd_log10_1p, "log10_1p", log10_1p, std::size(log10_1p));

    const Exact ln1p[] = {
        {"1.23456789012345E-12", "1.23456789012269E-12"},
        // Negative arguments whose digits reach below 10^-22 keep them all.
        {"-1.23456789012345E-9", "-1.23456789088553E-9"},
        {"-1.23456789012345E-12", "-1.23456789012421E-12"},
        {"-1.23456789012345E-20", "-1.23456789012345E-20"},
    };
    expect_rounded(bcd_ln1p, "ln1p", ln1p, std::size(ln1p));
}

TEST(BcdTranscendLog, PowerAndLogarithmAreInverse) {
    // The round trips lose only a few units of the 22nd digit, far below the 15-digit rounding.
    std::mt19937_64 rng(5);
    for (int i = 0; i < 500; ++i) {
        const std::string x = random_number(rng, -999, 999);
        BcdExtNumber v = ext(x.c_str());
        bcd_log10(v);
        bcd_pow10(v);
        EXPECT_EQ(text(rounded(v)), text(ext(x.c_str()))) << "pow10(log10(" << x << "))";

        const std::string y = random_number(rng, -300, 300);
        v = ext(y.c_str());
        bcd_ln(v);
        bcd_exp(v);
        EXPECT_EQ(text(rounded(v)), text(ext(y.c_str()))) << "exp(ln(" << y << "))";

        const std::string z = (i % 2 ? "-" : "") + random_number(rng, -30, -2);
        v = ext(z.c_str());
        bcd_log10_1p(v);
        bcd_pow10_m1(v);
        EXPECT_EQ(text(rounded(v)), text(ext(z.c_str()))) << "pow10_m1(log10_1p(" << z << "))";
    }
}

// --- General power ----------------------------------------------------------------------------

TEST(BcdTranscendPow, Results) {
    struct Case {
        const char* x;
        const char* y;
        const char* rounded;
    };
    const Case cases[] = {
        {"2", "10", "1024"},
        {"-2", "3", "-8"},
        {"-2", "4", "16"},
        {"-3", "5", "-243"},
        {"1.000001", "1000000", "2.71828046931938"},
        {"2", "332", "8.74900289913205E99"},
        {"10", "-5", "1E-5"},
        {"7", "0.5", "2.64575131106459"},
        {"3", "-2.5", "0.0641500299099584"},
        {"1.5", "200", "1.65291991078821E35"},
        {"-1", "3", "-1"},
        {"1", "1E500", "1"},
        {"-2", "0", "1"},
    };
    for (const Case& c : cases) {
        BcdExtNumber x = ext(c.x);
        const BcdExtNumber y = ext(c.y);
        bcd_pow(x, y);
        EXPECT_EQ(text(rounded(x)), text(ext(c.rounded))) << c.x << " ^ " << c.y;
    }
}

TEST(BcdTranscendPow, LimitsAndUndefinedResults) {
    const char* undefined[][2] = {{"-2", "0.5"},
                                  {"-8", "0.333333333333333"},
                                  {"-2", "2.5"},
                                  {"-2", "1.0000000000000000000001"}};
    for (const auto& c : undefined) {
        BcdExtNumber x = ext(c[0]);
        bcd_pow(x, ext(c[1]));
        EXPECT_EQ(x.digits[0], 0x80) << c[0] << " ^ " << c[1];
    }

    BcdExtNumber x = ext("2");
    bcd_pow(x, ext("-333"));
    EXPECT_LT(x.exp, 0x0901) << text(x);  // below 10^-99: zero once stored

    x = ext("-2");
    bcd_pow(x, ext("1E30"));  // an exponent of 10^23 or more counts as even
    EXPECT_TRUE(is_infinity(x, false));
    x = ext("10");
    bcd_pow(x, ext("1E999"));
    EXPECT_TRUE(is_infinity(x, false));
    x = ext("10");
    bcd_pow(x, ext("-1E999"));
    EXPECT_TRUE(is_zero(x));
    x = ext("0");
    bcd_pow(x, ext("2"));
    EXPECT_TRUE(is_infinity(x, true));  // the checked layer handles a zero base first
}

// --- The digit loops of the logarithms and powers ---------------------------------------------

namespace {

// Digits from nibble 1 on: a mantissa d.ddd... with its units in nibble 1, or a fraction
// 0.ddd... with its units in nibble 0.
BcdDigits field(const char* digits) {
    BcdDigits v = 0;
    for (int i = 0; digits[i] != '\0'; ++i) {
        v |= bcd_digits_at(static_cast<unsigned>(digits[i] - '0'), 1 + i);
    }
    return v;
}

std::string log_case(BcdDigits y, BcdDigits r, int k0) {
    return "Y " + digits_hex(y) + " r " + digits_hex(r) + " k0 " + std::to_string(k0);
}

}  // namespace

// Both loops on binary integers against the digit-serial roads, on random fields shaped like the
// kernels' own; every field of plain digits takes the binary road (the few with a nibble that
// is no digit do not).
TEST(BcdTranscendLoops, LogarithmBinaryRoadMatchesTheDigitSerialRoad) {
    constexpr long kFields = 20000;
    equivalence::LogPowSource source(0x106A7);
    const long taken = equivalence::run_log_ratio(
        source, kFields, [](BcdDigits y, BcdDigits r, int k0, BcdDigits got, BcdDigits want) {
            ADD_FAILURE() << log_case(y, r, k0) << ": binary " << digits_hex(got)
                          << ", digit-serial " << digits_hex(want);
        });
    EXPECT_GT(taken, kFields * 19 / 20);
}

TEST(BcdTranscendLoops, PowerBinaryRoadMatchesTheDigitSerialRoad) {
    constexpr long kFields = 20000;
    equivalence::LogPowSource source(0x9077);
    const long taken = equivalence::run_pow10_minus_one(
        source, kFields, [](BcdDigits f, int k0, BcdDigits got, BcdDigits want) {
            ADD_FAILURE() << "f " << digits_hex(f) << " k0 " << k0 << ": binary " << digits_hex(got)
                          << ", digit-serial " << digits_hex(want);
        });
    EXPECT_GT(taken, kFields * 19 / 20);
}

// Fields the binary roads leave to the digit-serial ones, and the ends of the plain ones.
TEST(BcdTranscendLoops, BinaryRoadEdges) {
    const BcdDigits one = field("1");
    const BcdDigits other_nibble = field("1") | bcd_digits_at(0xB, 9);
    BcdDigits out = 0;
    EXPECT_FALSE(bcd_log10_ratio_binary(other_nibble, field("5"), 0, out));
    EXPECT_FALSE(bcd_log10_ratio_binary(one, other_nibble, 0, out));
    EXPECT_FALSE(bcd_log10_ratio_binary(one, field("5"), -1, out));
    EXPECT_FALSE(bcd_pow10_minus_one_binary(field("5") | bcd_digits_at(0xF, 23), 0, out));
    EXPECT_FALSE(bcd_pow10_minus_one_binary(field("5"), -1, out));
    EXPECT_EQ(out, 0u);

    struct LogField {
        BcdDigits y;
        BcdDigits r;
        int k0;
    };
    const LogField logs[] = {
        {one, field("89999999999999999999999"), 0},  // log10 9.9999..., Y doubles 3 times
        {one, field("1"), 22},                       // log10 1.000...01: the last position only
        {field("99999999999999999999999"), field("1"), 22},  // Y just below its target 10
        {field("9"), field("1"), 0},                         // log10 of 9E-1: Y = 9 grows to 10
        {one, field("5"), 40},                               // every position past the last entry
        {one, field("123456789012345"), 500},
        // log10(1 + x) for x = -0.0999...: Y = 0.9000...1 takes 10 counts at the first position.
        {bcd_digits_sub(one, bcd_digits_shr(field("99999999999999999999999"), 2)),
         field("99999999999999999999999"), 2},
    };
    for (const LogField& c : logs) {
        ASSERT_TRUE(bcd_log10_ratio_binary(c.y, c.r, c.k0, out)) << log_case(c.y, c.r, c.k0);
        EXPECT_EQ(digits_hex(out), digits_hex(bcd_log10_ratio_serial(c.y, c.r, c.k0)))
            << log_case(c.y, c.r, c.k0);
    }

    struct PowerField {
        const char* f;
        int k0;
    };
    const PowerField powers[] = {
        {"99999999999999999999999", 0},
        {"1", 0},
        {"30102999566398119521374", 0},
        {"99999999999999999999999", 11},
        {"5", 12},
        {"43429448190325182765113", 23},
        {"7", 24},
        {"9", 500},
    };
    for (const PowerField& c : powers) {
        ASSERT_TRUE(bcd_pow10_minus_one_binary(field(c.f), c.k0, out)) << c.f << " k0 " << c.k0;
        EXPECT_EQ(digits_hex(out), digits_hex(bcd_pow10_minus_one_serial(field(c.f), c.k0)))
            << c.f << " k0 " << c.k0;
    }
}

// --- Exponent as a number ---------------------------------------------------------------------

TEST(BcdTranscendExponentValue, DecimalExponents) {
    const std::pair<const char*, const char*> cases[] = {
        {"12345", "4"},
        {"0.001", "-3"},
        {"1", "0"},
        {"5", "0"},
        {"1E-999", "-999"},
        {"-250", "2"},
        {"9.99999999999999E999", "999"},
    };
    for (const auto& [x, e] : cases) {
        BcdWorkNumber w = testnum::work(x);
        bcd_exponent_value(w);
        EXPECT_EQ(testnum::text(w), testnum::text(testnum::work(e))) << x;
    }
}

}  // namespace
