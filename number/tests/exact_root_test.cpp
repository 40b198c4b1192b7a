// Root-form arithmetic and pi forms with the exact function values. Operands are written as byte
// images by this file's own encoder, and results are read back by its own decoder, so neither
// side leans on the readers and builders under test. Oracles: the stated byte images; GMP
// floats at 200 bits for every root form (the exact result's value against the value of the
// operation on the operands' values); GMP rationals for pi-form coefficients; decimal
// fall-backs within the last digits of the 200-bit value.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/busy.h"
#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_ops.h"
#include "number/exact/exact_pi.h"
#include "number/exact/exact_root.h"
#include "number/number_functions.h"
#include "number/number_utils.h"
#include "testsupport/numbers.h"

using testnum::text;
using testnum::work;

namespace {

using testnum::work_error;

constexpr mp_bitcnt_t BITS = 200;

// --- Encoder ------------------------------------------------------------------------------------

using Nibbles = std::array<int, 15>;

BcdWorkNumber pack(const Nibbles& n, uint16_t word) {
    BcdWorkNumber x{};
    x.mant[0] = static_cast<uint8_t>(n[0]);
    for (int k = 1; k <= 7; ++k) x.mant[k] = static_cast<uint8_t>(n[2 * k - 1] << 4 | n[2 * k]);
    x.exp = word;
    return x;
}

void put_digits(Nibbles& n, int pos, long v, int width) {
    for (int i = width - 1; i >= 0; --i) {
        n[pos + i] = static_cast<int>(v % 10);
        v /= 10;
    }
}

// c1·√r1/d1 + c2·√r2/d2, encoded as is (the caller gives a normal form).
BcdWorkNumber root(long c1, long r1, long d1, long c2, long r2, long d2) {
    Nibbles n{};
    put_digits(n, 0, r1, 3);
    put_digits(n, 3, std::labs(c1), 2);
    put_digits(n, 5, d1, 2);
    put_digits(n, 8, r2, 3);
    put_digits(n, 11, std::labs(c2), 2);
    put_digits(n, 13, d2, 2);
    const int first_sign = c1 == 0 ? 0 : c1 < 0 ? 6 : 1;
    return pack(n, static_cast<uint16_t>(first_sign << 12 | 0xB0 | (c2 < 0 ? 6 : 1)));
}

// sign·(integer + numerator/denominator) with the mark 0xA (fraction) or 0xC (pi form).
BcdWorkNumber fraction_with_mark(int mark, int sign, long integer, long numerator,
                                 long denominator) {
    std::string digits = integer != 0 ? std::to_string(integer) + ":" : "";
    digits += std::to_string(numerator) + ":" + std::to_string(denominator);
    Nibbles n{};
    for (size_t i = 0; i < digits.size(); ++i) n[i] = digits[i] & 0xF;
    const int sign_digit = sign < 0 ? 6 : 1;
    return pack(n, static_cast<uint16_t>(sign_digit << 12 | mark << 4 |
                                         static_cast<int>(digits.size() - 1)));
}

BcdWorkNumber frac(int sign, long integer, long numerator, long denominator) {
    return fraction_with_mark(0xA, sign, integer, numerator, denominator);
}

BcdWorkNumber pi_frac(int sign, long integer, long numerator, long denominator) {
    return fraction_with_mark(0xC, sign, integer, numerator, denominator);
}

// k·π for an integer k.
BcdWorkNumber pi_int(const char* k) {
    BcdWorkNumber x = work(k);
    x.exp = static_cast<uint16_t>(x.exp | 0xC0);
    return x;
}

// --- Decoder ------------------------------------------------------------------------------------

Nibbles spread(const BcdWorkNumber& x) {
    Nibbles n{};
    n[0] = x.mant[0] & 0xF;
    for (int k = 1; k <= 7; ++k) {
        n[2 * k - 1] = x.mant[k] >> 4;
        n[2 * k] = x.mant[k] & 0xF;
    }
    return n;
}

int mark_of(const BcdWorkNumber& x) {
    return (x.exp >> 4) & 0xF;
}

bool is_plain(const BcdWorkNumber& x) {
    return (x.mant[0] & 0xF0) == 0 && mark_of(x) <= 9;
}

mpz_class pow10z(unsigned long k) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, k);
    return r;
}

// The exact value of a plain decimal.
mpq_class plain_value(const BcdWorkNumber& x) {
    if (x.exp == 0) return 0;
    const Nibbles n = spread(x);
    mpz_class m = 0;
    for (int k = 0; k < 15; ++k) m = m * 10 + n[k];
    const unsigned w = x.exp;
    const int thousands = (w >> 12) % 5;
    const int e = thousands * 1000 + static_cast<int>((w >> 8) & 0xF) * 100 +
                  static_cast<int>((w >> 4) & 0xF) * 10 + static_cast<int>(w & 0xF) - 1000 - 14;
    mpq_class v = e >= 0 ? mpq_class(m * pow10z(static_cast<unsigned long>(e)))
                         : mpq_class(m, pow10z(static_cast<unsigned long>(-e)));
    v.canonicalize();
    return w >= 0x5000 ? mpq_class(-v) : v;
}

// A fraction, or the fraction coefficient of a pi form.
mpq_class fraction_value(const BcdWorkNumber& x) {
    const Nibbles n = spread(x);
    const int used = (x.exp & 0xF) + 1;
    std::array<mpz_class, 3> groups;
    int g = 0;
    for (int i = 0; i < used; ++i) {
        if (n[i] == 0xA) {
            ++g;
        } else {
            groups[g] = groups[g] * 10 + n[i];
        }
    }
    mpq_class v = g == 1 ? mpq_class(groups[0], groups[1])
                         : mpq_class(groups[0] * groups[2] + groups[1], groups[2]);
    v.canonicalize();
    return (x.exp >> 12) == 6 ? mpq_class(-v) : v;
}

mpq_class pi_coefficient_of(const BcdWorkNumber& x) {
    const Nibbles n = spread(x);
    for (int i = 0; i <= (x.exp & 0xF); ++i) {
        if (n[i] == 0xA) return fraction_value(x);
    }
    BcdWorkNumber integer = x;
    integer.exp = static_cast<uint16_t>(x.exp & 0xFF0F);
    return plain_value(integer);
}

mpf_class to_mpf(const mpq_class& q) {
    return mpf_class(q, BITS);
}

// π by Machin's formula: 16·atan(1/5) - 4·atan(1/239).
mpf_class atan_inverse(unsigned long k) {
    mpf_class sum(0, BITS);
    mpf_class power(1, BITS);
    power /= k;
    const mpf_class k2(k * k, BITS);
    for (unsigned long i = 0; power > mpf_class("1e-70", BITS); ++i) {
        mpf_class t = power / (2 * i + 1);
        sum += i % 2 ? mpf_class(-t) : t;
        power /= k2;
    }
    return sum;
}

const mpf_class& pi_mpf() {
    static const mpf_class pi = 16 * atan_inverse(5) - 4 * atan_inverse(239);
    return pi;
}

mpf_class root_term_mpf(long c, long r, long d) {
    return mpf_class(c, BITS) * sqrt(mpf_class(r, BITS)) / mpf_class(d, BITS);
}

// The value of any number this file deals with, at 200 bits.
mpf_class value_of(const BcdWorkNumber& x) {
    switch (mark_of(x)) {
        case 0xA:
            return to_mpf(fraction_value(x));
        case 0xC:
            return to_mpf(pi_coefficient_of(x)) * pi_mpf();
        case 0xB: {
            const Nibbles n = spread(x);
            auto read = [&n](int pos, int width) {
                long v = 0;
                for (int i = 0; i < width; ++i) v = v * 10 + n[pos + i];
                return v;
            };
            const long c1 = (x.exp >> 12) == 6 ? -read(3, 2) : read(3, 2);
            const long c2 = (x.exp & 0xF) == 6 ? -read(11, 2) : read(11, 2);
            return root_term_mpf(c1, read(0, 3), read(5, 2)) +
                   root_term_mpf(c2, read(8, 3), read(13, 2));
        }
        default:
            return to_mpf(plain_value(x));
    }
}

// a and b agree to the relative precision given (absolute near 0).
::testing::AssertionResult agree(const mpf_class& a, const mpf_class& b, const char* precision) {
    const mpf_class scale = abs(b) > 1 ? mpf_class(abs(b)) : mpf_class(1, BITS);
    if (abs(a - b) <= mpf_class(precision, BITS) * scale) return ::testing::AssertionSuccess();
    mp_exp_t e = 0;
    return ::testing::AssertionFailure()
           << a.get_str(e, 10, 30) << "e" << e << " against " << b.get_str(e, 10, 30) << "e" << e;
}

// Exact results agree with the oracle to far more digits than any decimal could.
constexpr const char* EXACT = "1e-50";
// A decimal fall-back from 15-digit operands agrees in its first 13 digits.
constexpr const char* DECIMAL = "1e-13";

// --- Settings -------------------------------------------------------------------------------

class ExactFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        system_state_reset();
        system_state.exact_results = 1;
        system_state.manual_simplify = 0;
    }
    void TearDown() override {
        system_state_reset();
        busy_state_reset();
    }
};

using BinaryOp = uint16_t (*)(BcdWorkNumber& x, const BcdWorkNumber& y);

mpf_class apply(char op, const mpf_class& a, const mpf_class& b) {
    switch (op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        default:
            return a / b;
    }
}

BinaryOp root_op(char op) {
    switch (op) {
        case '+':
            return number_root_add;
        case '-':
            return number_root_sub;
        case '*':
            return number_root_mul;
        default:
            return number_root_div;
    }
}

// The encoder writes the stated byte images, so the expectations below are those images.
TEST(ExactRootEncoding, EncoderWritesTheStatedImages) {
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
    for (const auto& c : cases) EXPECT_EQ(testnum::hex(&c.x, sizeof c.x), c.image);
}

// --- Root-form arithmetic ---------------------------------------------------------------------

using ExactRootArith = ExactFixture;

struct RootCase {
    const char* what;
    BcdWorkNumber x;
    char op;
    BcdWorkNumber y;
    BcdWorkNumber expected;
};

TEST_F(ExactRootArith, ExactSumsProductsAndQuotients) {
    const BcdWorkNumber sqrt2 = root(0, 0, 1, 1, 2, 1);
    const BcdWorkNumber one_plus_sqrt2 = root(1, 1, 1, 1, 2, 1);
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
        BcdWorkNumber x = c.x;
        EXPECT_EQ(root_op(c.op)(x, c.y), CALC_OK);
        EXPECT_EQ(text(x), text(c.expected));
        EXPECT_TRUE(agree(value_of(x), apply(c.op, value_of(c.x), value_of(c.y)), EXACT));
    }
}

TEST_F(ExactRootArith, AliasedOperandIsReadBeforeTheResultIsWritten) {
    BcdWorkNumber x = root(1, 1, 1, 1, 2, 1);
    EXPECT_EQ(number_root_mul(x, x), CALC_OK);  // (1 + √2)² = 3 + 2√2
    EXPECT_EQ(text(x), text(root(3, 1, 1, 2, 2, 1)));
}

TEST_F(ExactRootArith, ResultsBeyondTheEncodingAreDecimalFromTheInputs) {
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
        EXPECT_TRUE(is_plain(x)) << text(x);
        EXPECT_TRUE(agree(value_of(x), apply(c.op, value_of(c.x), value_of(c.y)), DECIMAL));
    }
}

TEST_F(ExactRootArith, ErrorsAndDivisionByZero) {
    BcdWorkNumber x = root(0, 0, 1, 1, 2, 1);
    EXPECT_EQ(number_root_div(x, work("0")), CALC_ERR_MATH);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_MATH)));

    x = work_error(CALC_ERR_NON_REAL);  // the accumulator's own error wins
    EXPECT_EQ(number_root_add(x, work_error(CALC_ERR_DOMAIN)), CALC_ERR_NON_REAL);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_NON_REAL)));

    x = root(0, 0, 1, 1, 2, 1);
    EXPECT_EQ(number_root_sub(x, work_error(CALC_ERR_DOMAIN)), CALC_ERR_DOMAIN);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_DOMAIN)));
}

TEST_F(ExactRootArith, ManualSimplificationSettingIsLeftAsItWas) {
    system_state.manual_simplify = 1;
    BcdWorkNumber x = root(1, 1, 1, 1, 2, 1);
    number_root_mul(x, root(1, 1, 1, -1, 2, 1));
    number_root_div(x, root(0, 0, 1, 1, 3, 1));
    BcdWorkNumber s = frac(1, 0, 1, 4);
    number_b_sqrt_exact(s);
    BcdWorkNumber p = root(0, 0, 1, 1, 2, 1);
    number_root_pow(work("-3"), p);
    EXPECT_EQ(system_state.manual_simplify, 1);
}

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

// --- Powers and square roots ----------------------------------------------------------------

using ExactRootPow = ExactFixture;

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
        mpf_class expected(1, BITS);
        const mpf_class base = value_of(c.x);
        for (int i = 0; i < std::abs(c.n); ++i) expected *= base;
        if (c.n < 0) expected = 1 / expected;
        EXPECT_TRUE(agree(value_of(x), expected, EXACT));
    }
}

TEST_F(ExactRootPow, PowersTheLoopCannotFinishAreDecimal) {
    const struct {
        const char* what;
        BcdWorkNumber x;
        int n;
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
    EXPECT_EQ(number_root_pow(work("32767"), x), CALC_ERR_MATH);
}

TEST_F(ExactRootPow, BreakKeyEndsTheLoopWithError1) {
    busy_arm_break();
    break_requested = 1;
    BcdWorkNumber x = root(1, 1, 1, 1, 2, 1);
    EXPECT_EQ(number_root_pow(work("5"), x), CALC_ERR_BREAK);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_BREAK)));
}

using ExactRootSqrt = ExactFixture;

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
        EXPECT_TRUE(agree(value_of(x), sqrt(value_of(c.x)), EXACT));
    }
}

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

TEST_F(ExactRootSqrt, NegativeOperands) {
    BcdWorkNumber x = work("-4");
    EXPECT_EQ(number_b_sqrt_exact(x), CALC_ERR_NON_REAL);
    x = root(1, 1, 1, -1, 2, 1);  // 1 - √2 < 0
    EXPECT_EQ(number_b_sqrt_exact(x), CALC_ERR_NON_REAL);
    x = work_error(CALC_ERR_DOMAIN);
    EXPECT_EQ(number_b_sqrt_exact(x), CALC_ERR_DOMAIN);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_DOMAIN)));
}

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

// --- Term algebra ---------------------------------------------------------------------------

BcdWorkNumber n(long v) {
    return work(std::to_string(v).c_str());
}

RootTerm term(long c, long r, long d) {
    return {n(c), n(r), n(d)};
}

std::string term_text(const RootTerm& t) {
    return text(t.coefficient) + " | " + text(t.radicand) + " | " + text(t.denominator);
}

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
    BcdWorkNumber coefficient = n(1);
    BcdWorkNumber radicand = n(-4);
    EXPECT_EQ(root_extract_square(coefficient, radicand), CALC_ERR_MATH);
    EXPECT_EQ(text(coefficient), text(work_error(CALC_ERR_MATH)));
}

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
    t = term(99999999, 2, 1);
    EXPECT_EQ(root_term_mul(t, term(99999999, 3, 1)), 0);  // coefficient beyond 10^15

    EXPECT_EQ(root_term_fits(term(999999999999999, 1, 1)), 1);
    EXPECT_EQ(root_term_fits({work("1E15"), n(1), n(1)}), 0);
    EXPECT_EQ(root_term_fits({work_error(CALC_ERR_MATH), n(1), n(1)}), 0);
}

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
        if (c.ok == 0) continue;
        EXPECT_EQ(term_text(terms[0]), term_text(c.first));
        EXPECT_EQ(term_text(terms[1]), term_text(c.second));
    }
}

TEST(ExactRootTerms, SortKeepsEqualRadicandsInOrder) {
    std::array<RootTerm, 4> terms{term(1, 3, 1), term(2, 2, 1), term(3, 3, 1), term(4, 1, 1)};
    root_terms_sort(terms);
    const std::array<RootTerm, 4> expected{term(4, 1, 1), term(2, 2, 1), term(1, 3, 1),
                                           term(3, 3, 1)};
    for (size_t i = 0; i < terms.size(); ++i) {
        EXPECT_EQ(term_text(terms[i]), term_text(expected[i])) << i;
    }
}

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
    p = {term(1, 2, 1), term(-1, 2, 1)};  // √2 - √2: no reciprocal, and no division by 0
    EXPECT_EQ(root_parts_reciprocal(p), CALC_ERR_MATH);
    EXPECT_EQ(term_text(p.first), term_text(term(1, 2, 1)));

    p = {term(1, -2, 1), term(1, 2, 1)};
    EXPECT_EQ(root_parts_normalize(p), CALC_ERR_MATH);
    EXPECT_EQ(text(p.first.coefficient), text(work_error(CALC_ERR_MATH)));
}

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
    std::array<BcdWorkNumber, 5> out;
    EXPECT_EQ(number_root_display_parts(work("0.5"), out), CALC_ERR_MATH);
    EXPECT_EQ(text(out[0]), text(work_error(CALC_ERR_MATH)));
}

// --- Pi forms -------------------------------------------------------------------------------

using ExactPiArith = ExactFixture;

using PiOp = uint16_t (*)(const BcdWorkNumber& y, BcdWorkNumber& x);

struct PiCase {
    const char* what;
    BcdWorkNumber x;
    char op;
    BcdWorkNumber y;
    BcdWorkNumber expected;
};

uint16_t run_pi(char op, BcdWorkNumber& x, const BcdWorkNumber& y) {
    switch (op) {
        case '+':
            return number_pi_add(y, x);
        case '-':
            return number_pi_sub(y, x);
        case '*':
            return number_pi_mul(y, x);
        default:
            return number_pi_div(x, y);
    }
}

// The exact value of an operand in units of π: (coefficient, power of π).
std::pair<mpq_class, int> in_pi(const BcdWorkNumber& x) {
    if (mark_of(x) == 0xC) return {pi_coefficient_of(x), 1};
    if (mark_of(x) == 0xA) return {fraction_value(x), 0};
    return {plain_value(x), 0};
}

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
        BcdWorkNumber x = c.x;
        EXPECT_EQ(run_pi(c.op, x, c.y), CALC_OK);
        EXPECT_EQ(text(x), text(c.expected));
        // Exact oracle in units of π.
        const auto [a, pa] = in_pi(c.x);
        const auto [b, pb] = in_pi(c.y);
        const auto [r, pr] = in_pi(x);
        mpq_class expected;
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
                power = pa + pb;
                break;
            default:
                expected = a / b;
                power = pa - pb;
        }
        if (expected == 0) power = 0;
        EXPECT_EQ(r, expected);
        EXPECT_EQ(pr, power);
    }
}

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
        EXPECT_TRUE(is_plain(x)) << text(x);
        // The decimal operation on the operands' decimal values, π being 3.1415926535898.
        auto decimal = [](const BcdWorkNumber& v) {
            return mark_of(v) == 0xC ? to_mpf(pi_coefficient_of(v)) * mpf_class("3.1415926535898")
                                     : value_of(v);
        };
        EXPECT_TRUE(agree(value_of(x), apply(c.op, decimal(c.x), decimal(c.y)), DECIMAL));
    }
    // The stated decimals.
    BcdWorkNumber x = pi_int("999999");
    number_pi_add(pi_int("1"), x);
    EXPECT_EQ(text(x), text(work("3141592.6535898")));
    x = pi_int("1");
    number_pi_mul(pi_int("1"), x);
    EXPECT_EQ(text(x), text(work("9.8696044010894")));
}

TEST_F(ExactPiArith, ErrorsPassAndDivisionByZeroIsError3) {
    BcdWorkNumber x = pi_int("1");
    EXPECT_EQ(number_pi_div(x, work("0")), CALC_ERR_MATH);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_MATH)));
    x = work_error(CALC_ERR_NON_REAL);
    EXPECT_EQ(number_pi_add(work_error(CALC_ERR_DOMAIN), x), CALC_ERR_NON_REAL);
    x = pi_int("1");
    EXPECT_EQ(number_pi_mul(work_error(CALC_ERR_DOMAIN), x), CALC_ERR_DOMAIN);
    EXPECT_EQ(text(x), text(work_error(CALC_ERR_DOMAIN)));
}

TEST_F(ExactPiArith, CoefficientsAreReducedAndTheUsersSettingSurvives) {
    system_state.manual_simplify = 1;
    BcdWorkNumber x = pi_frac(1, 0, 1, 4);
    EXPECT_EQ(number_pi_add(pi_frac(1, 0, 1, 4), x), CALC_OK);
    EXPECT_EQ(text(x), text(pi_frac(1, 0, 1, 2)));
    EXPECT_EQ(system_state.manual_simplify, 1);
    x = pi_int("2");
    EXPECT_EQ(number_pi_mul(frac(1, 0, 3, 4), x), CALC_OK);
    EXPECT_EQ(text(x), text(pi_frac(1, 1, 1, 2)));
    EXPECT_EQ(system_state.manual_simplify, 1);
    x = pi_int("2");
    EXPECT_EQ(number_pi_div(x, work("4")), CALC_OK);
    EXPECT_EQ(text(x), text(pi_frac(1, 0, 1, 2)));
    EXPECT_EQ(system_state.manual_simplify, 1);
    x = pi_int("3");
    EXPECT_EQ(number_pi_sub(pi_int("3"), x), CALC_OK);
    EXPECT_EQ(system_state.manual_simplify, 1);
}

TEST(ExactPiAngleFactor, PiOverAnInteger) {
    BcdWorkNumber x;
    EXPECT_EQ(number_pi_over_integer(180, x), CALC_OK);
    EXPECT_EQ(testnum::hex(&x, sizeof x), "01 A1 80 00 00 00 00 00 00 00 C4 10");
    EXPECT_EQ(number_pi_over_integer(200, x), CALC_OK);
    EXPECT_EQ(testnum::hex(&x, sizeof x), "01 A2 00 00 00 00 00 00 00 00 C4 10");
    EXPECT_EQ(number_pi_over_integer(1, x), CALC_OK);
    EXPECT_EQ(testnum::hex(&x, sizeof x), "01 00 00 00 00 00 00 00 00 00 C0 10");
    EXPECT_EQ(number_pi_over_integer(0, x), CALC_ERR_MATH);
    EXPECT_EQ(number_pi_over_integer(1000, x), CALC_ERR_MATH);
}

// --- Exact function values --------------------------------------------------------------------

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
    EXPECT_EQ(number_near_table(half, work_error(CALC_ERR_MATH)), 0);
}

using ExactPiTrig = ExactFixture;

TEST_F(ExactPiTrig, SpecialAnglesGiveFractionsAndRootForms) {
    const struct {
        const char* what;
        uint16_t (*f)(int32_t, BcdWorkNumber&);
        bool tangent;
        int32_t unit;
        const char* angle;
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
        const BcdWorkNumber decimal = x;
        EXPECT_EQ(c.tangent ? number_b_exact_tan(x) : number_b_exact_trig(x), CALC_OK);
        if (c.expected.exp == 0) {
            EXPECT_EQ(text(x), text(decimal));
            continue;
        }
        EXPECT_EQ(text(x), text(c.expected));
        EXPECT_TRUE(agree(value_of(x), value_of(decimal), "1e-14"));
    }
}

TEST_F(ExactPiTrig, TableStepLeavesErrorsAndExactForms) {
    BcdWorkNumber x = work_error(CALC_ERR_DOMAIN);
    EXPECT_EQ(number_b_exact_trig(x), CALC_ERR_DOMAIN);
    x = frac(1, 0, 1, 2);
    EXPECT_EQ(number_b_exact_tan(x), CALC_OK);
    EXPECT_EQ(text(x), text(frac(1, 0, 1, 2)));
}

TEST_F(ExactPiTrig, FormBSineAndCosineUseTheTable) {
    BcdWorkNumber x = work("15");
    EXPECT_EQ(number_b_sin(x, 0), CALC_OK);
    EXPECT_EQ(text(x), text(root(-1, 2, 4, 1, 6, 4)));
    x = work("-60");
    EXPECT_EQ(number_b_sin(x, 0), CALC_OK);
    EXPECT_EQ(text(x), text(root(0, 0, 1, -1, 3, 2)));
    system_state.exact_results = 0;
    x = work("15");
    EXPECT_EQ(number_b_cos(x, 0), CALC_OK);
    EXPECT_TRUE(is_plain(x)) << text(x);
}

using ExactPiAngle = ExactFixture;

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
        EXPECT_EQ(number_b_exact_angle(x, ANGLE_RADIANS), CALC_OK);
        if (c.expected.exp == 0) {
            EXPECT_EQ(text(x), text(decimal));
            continue;
        }
        EXPECT_EQ(text(x), text(c.expected));
        EXPECT_TRUE(agree(value_of(x), value_of(decimal), "1e-14"));
    }
}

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
    for (int k = 1; k < 24; ++k) {
        const int d = k % 2 ? e.digits[k / 2] & 0xF : e.digits[k / 2] >> 4;
        m = m * 10 + d;
    }
    BcdWorkNumber w{};
    w.mant[0] = 1;
    w.exp = e.exp;
    // plain_value of 1 × 10^e gives the scale; the mantissa has 22 digits after d0.
    return to_mpf(plain_value(w)) * mpf_class(m, BITS) / mpf_class(pow10z(22), BITS);
}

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
    e.digits[0] = WORK_ERROR;
    e.exp = CALC_ERR_DOMAIN;
    EXPECT_EQ(bcd_ext_atan_in_unit(ANGLE_RADIANS, e), CALC_ERR_DOMAIN);
}

}  // namespace
