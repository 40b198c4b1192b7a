// Root forms and pi forms written as byte images by the tests' own encoder and read back by
// their own decoder, so that neither side leans on the readers and builders under test, with
// the GMP values they are checked against (floats at 200 bits for root forms, rationals for
// pi-form coefficients) and the settings fixture.

#pragma once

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

// The helpers have names of their own, apart from those of the other test files linked
// with them.
namespace exact_root_tests {

using testnum::work_error;

constexpr mp_bitcnt_t BITS = 200;

using Nibbles = std::array<int, 15>;

inline BcdWorkNumber pack(const Nibbles& n, uint16_t word) {
    BcdWorkNumber x{};
    x.mant[0] = static_cast<uint8_t>(n[0]);
    for (int k = 1; k <= 7; ++k) x.mant[k] = static_cast<uint8_t>(n[2 * k - 1] << 4 | n[2 * k]);
    x.exp = word;
    return x;
}

inline void put_digits(Nibbles& n, int pos, long v, int width) {
    for (int i = width - 1; i >= 0; --i) {
        n[pos + i] = static_cast<int>(v % 10);
        v /= 10;
    }
}

// c1·√r1/d1 + c2·√r2/d2, encoded as is (the caller gives a normal form).
inline BcdWorkNumber root(long c1, long r1, long d1, long c2, long r2, long d2) {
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
inline BcdWorkNumber fraction_with_mark(int mark, int sign, long integer, long numerator,
                                        long denominator) {
    std::string digits = integer != 0 ? std::to_string(integer) + ":" : "";
    digits += std::to_string(numerator) + ":" + std::to_string(denominator);
    Nibbles n{};
    for (size_t i = 0; i < digits.size(); ++i) n[i] = digits[i] & 0xF;
    const int sign_digit = sign < 0 ? 6 : 1;
    return pack(n, static_cast<uint16_t>(sign_digit << 12 | mark << 4 |
                                         static_cast<int>(digits.size() - 1)));
}

inline BcdWorkNumber frac(int sign, long integer, long numerator, long denominator) {
    return fraction_with_mark(0xA, sign, integer, numerator, denominator);
}

inline BcdWorkNumber pi_frac(int sign, long integer, long numerator, long denominator) {
    return fraction_with_mark(0xC, sign, integer, numerator, denominator);
}

// k·π for an integer k.
inline BcdWorkNumber pi_int(const char* k) {
    BcdWorkNumber x = work(k);
    x.exp = static_cast<uint16_t>(x.exp | 0xC0);
    return x;
}

inline Nibbles spread(const BcdWorkNumber& x) {
    Nibbles n{};
    n[0] = x.mant[0] & 0xF;
    for (int k = 1; k <= 7; ++k) {
        n[2 * k - 1] = x.mant[k] >> 4;
        n[2 * k] = x.mant[k] & 0xF;
    }
    return n;
}

inline int mark_of(const BcdWorkNumber& x) {
    return (x.exp >> 4) & 0xF;
}

inline bool is_plain(const BcdWorkNumber& x) {
    return (x.mant[0] & 0xF0) == 0 && mark_of(x) <= 9;
}

inline mpz_class pow10z(unsigned long k) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, k);
    return r;
}

// The exact value of a plain decimal.
inline mpq_class plain_value(const BcdWorkNumber& x) {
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
inline mpq_class fraction_value(const BcdWorkNumber& x) {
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

inline mpq_class pi_coefficient_of(const BcdWorkNumber& x) {
    const Nibbles n = spread(x);
    for (int i = 0; i <= (x.exp & 0xF); ++i) {
        if (n[i] == 0xA) return fraction_value(x);
    }
    BcdWorkNumber integer = x;
    integer.exp = static_cast<uint16_t>(x.exp & 0xFF0F);
    return plain_value(integer);
}

inline mpf_class to_mpf(const mpq_class& q) {
    return mpf_class(q, BITS);
}

// π by Machin's formula: 16·atan(1/5) - 4·atan(1/239).
inline mpf_class atan_inverse(unsigned long k) {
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

inline const mpf_class& pi_mpf() {
    static const mpf_class pi = 16 * atan_inverse(5) - 4 * atan_inverse(239);
    return pi;
}

inline mpf_class root_term_mpf(long c, long r, long d) {
    return mpf_class(c, BITS) * sqrt(mpf_class(r, BITS)) / mpf_class(d, BITS);
}

// The value of any number this file deals with, at 200 bits.
inline mpf_class value_of(const BcdWorkNumber& x) {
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
inline ::testing::AssertionResult agree(const mpf_class& a, const mpf_class& b,
                                        const char* precision) {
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

inline mpf_class apply(char op, const mpf_class& a, const mpf_class& b) {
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

inline BinaryOp root_op(char op) {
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

}  // namespace exact_root_tests

using namespace exact_root_tests;
