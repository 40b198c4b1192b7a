// Exact number forms written and read back as byte images, shared by their tests: working
// numbers from hex, the parts of fractions and root forms, the exact rational oracle (GMP) with
// the rounding of every checked operation, and the settings fixtures.

#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/number_forms.h"
#include "number/tests/gmp_decimal.h"
#include "testsupport/numbers.h"

using testnum::text;
using testnum::work;

// The helpers have names of their own, apart from those of the other test files linked
// with them.
namespace exact_forms_tests {

using testnum::work_error;

// "01 A2 00 .." into a working number; missing bytes are 0.
inline BcdWorkNumber working(const char* hex) {
    uint8_t bytes[12] = {};
    const char* p = hex;
    for (int i = 0; i < 12 && *p; ++i) {
        char* end = nullptr;
        bytes[i] = static_cast<uint8_t>(std::strtoul(p, &end, 16));
        p = end;
    }
    BcdWorkNumber x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

inline std::string stored_hex(const BcdWorkNumber& x) {
    BcdNumber s;
    number_from_work(x, s);
    return testnum::hex(&s, sizeof s);
}

inline BcdWorkNumber num(long long v) {
    return work(std::to_string(v).c_str());
}

inline BcdWorkNumber num(const mpz_class& v) {
    return work(v.get_str().c_str());
}

inline FractionParts parts_of(int sign, long long integer, long long numerator,
                              long long denominator) {
    return {sign, num(integer), num(numerator), num(denominator)};
}

inline BcdWorkNumber fraction(int sign, long long integer, long long numerator,
                              long long denominator) {
    BcdWorkNumber x{};
    EXPECT_EQ(number_fraction_build(parts_of(sign, integer, numerator, denominator), x), CALC_OK);
    EXPECT_EQ(number_b_is_fraction(x), 1) << text(x);
    return x;
}

inline RootTerm term(long long coefficient, long long radicand, long long denominator) {
    return {num(coefficient), num(radicand), num(denominator)};
}

inline ::testing::AssertionResult has_parts(const BcdWorkNumber& x, int sign, long long integer,
                                            long long numerator, long long denominator) {
    FractionParts p;
    const uint16_t code = number_fraction_parts(x, p);
    if (code != CALC_OK) return ::testing::AssertionFailure() << "read error " << code;
    const FractionParts e = parts_of(sign, integer, numerator, denominator);
    if (p.sign != e.sign || text(p.integer) != text(e.integer) ||
        text(p.numerator) != text(e.numerator) || text(p.denominator) != text(e.denominator)) {
        return ::testing::AssertionFailure() << "read " << p.sign << " " << text(p.integer) << " | "
                                             << text(p.numerator) << " | " << text(p.denominator);
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult is_error_value(const BcdWorkNumber& x, uint16_t returned,
                                                 uint16_t code) {
    if (returned != code) return ::testing::AssertionFailure() << "returned " << returned;
    if (text(x) != text(work_error(code))) {
        return ::testing::AssertionFailure() << text(x) << " is not error " << code;
    }
    return ::testing::AssertionSuccess();
}

using gmp_decimal::pow10q;
using gmp_decimal::pow10z;

// numerator/denominator in lowest terms, as every mpq operation expects its operands.
inline mpq_class ratio(const mpz_class& numerator, const mpz_class& denominator) {
    mpq_class q(numerator, denominator);
    q.canonicalize();
    return q;
}

// v rounded half away from zero to 15 significant digits, as every checked operation rounds.
inline mpq_class round15(const mpq_class& v) {
    if (v == 0) return v;
    const mpq_class a = abs(v);
    long e = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 10));
    while (a < pow10q(e)) --e;
    while (a >= pow10q(e + 1)) ++e;
    const mpq_class scaled = a * pow10q(14 - e);
    mpz_class n;
    mpz_fdiv_q(n.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    if (scaled - mpq_class(n) >= mpq_class(1, 2)) ++n;
    mpq_class r = mpq_class(n) * pow10q(e - 14);
    r.canonicalize();
    return sgn(v) < 0 ? mpq_class(-r) : r;
}

// The working number of a value with at most 15 significant digits.
inline BcdWorkNumber decimal(const mpq_class& v) {
    if (v == 0) return BcdWorkNumber{};
    long shift = 0;
    mpq_class a = abs(v);
    while (a.get_den() != 1) {
        a *= 10;
        ++shift;
    }
    const std::string digits = a.get_num().get_str();
    const std::string textual = (sgn(v) < 0 ? "-" : "") + digits + "E" + std::to_string(-shift);
    return work(textual.c_str());
}

// The plain decimal that a fraction too long for its encoding becomes:
// sign·(numerator/denominator rounded, plus the integer part, rounded).
inline BcdWorkNumber fraction_decimal(int sign, const mpz_class& integer,
                                      const mpz_class& numerator, const mpz_class& denominator) {
    const mpq_class value = round15(round15(ratio(numerator, denominator)) + integer);
    return decimal(sign < 0 ? mpq_class(-value) : value);
}

inline size_t digits(const mpz_class& v) {
    return v.get_str().size();
}

// The nibbles a fraction's digit string needs: the groups and their separators.
inline size_t fraction_nibbles(const mpz_class& integer, const mpz_class& numerator,
                               const mpz_class& denominator) {
    const size_t two_groups = digits(numerator) + 1 + digits(denominator);
    return integer == 0 ? two_groups : digits(integer) + 1 + two_groups;
}

// The mixed, reduced parts of numerator/denominator plus integer.
struct Mixed {
    mpz_class integer, numerator, denominator;
};

inline Mixed mixed_of(const mpz_class& integer, const mpz_class& numerator,
                      const mpz_class& denominator) {
    const mpq_class value = mpq_class(integer) + ratio(numerator, denominator);
    Mixed m;
    mpz_fdiv_qr(m.integer.get_mpz_t(), m.numerator.get_mpz_t(), value.get_num_mpz_t(),
                value.get_den_mpz_t());
    m.denominator = value.get_den();
    return m;
}

// Expects x to be the fraction (or integer, or fall-back decimal) that the parts give when
// written as they are.
inline void expect_written(const BcdWorkNumber& x, int sign, const mpz_class& integer,
                           const mpz_class& numerator, const mpz_class& denominator) {
    if (numerator == 0) {
        EXPECT_EQ(text(x), text(num(sign < 0 ? mpz_class(-integer) : integer)));
    } else if (fraction_nibbles(integer, numerator, denominator) <= 10) {
        ASSERT_EQ(number_b_is_fraction(x), 1) << text(x);
        EXPECT_TRUE(has_parts(x, sign, integer.get_si(), numerator.get_si(), denominator.get_si()));
        BcdWorkNumber value = x;
        ASSERT_EQ(number_to_decimal_form(value), CALC_OK);
        EXPECT_EQ(text(value), text(fraction_decimal(sign, integer, numerator, denominator)));
    } else {
        EXPECT_EQ(text(x), text(fraction_decimal(sign, integer, numerator, denominator)));
    }
}

// A number with the given count of decimal digits, leading digit not 0.
inline mpz_class random_digits(std::mt19937_64& rng, int count) {
    std::uniform_int_distribution<int> lead(1, 9);
    std::uniform_int_distribution<int> digit(0, 9);
    mpz_class v = lead(rng);
    for (int i = 1; i < count; ++i) v = v * 10 + digit(rng);
    return v;
}

// Saves the setup bytes and the examination words and puts them back.
class ExactFormsSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = system_state;
        saved_exam_state_ = exam_state.load();
        saved_exam_variant_ = exam_variant.load();
        system_state.manual_simplify = 0;
        system_state.exact_results = 1;
        simp_lowest_terms_flag = 0;
    }
    void TearDown() override {
        system_state = saved_;
        exam_state = saved_exam_state_;
        exam_variant = saved_exam_variant_;
    }
    static void manual(uint8_t on) { system_state.manual_simplify = on; }

  private:
    SystemState saved_{};
    uint32_t saved_exam_state_ = 0;
    uint32_t saved_exam_variant_ = 0;
};

class ExactSimplify : public ExactFormsSettings {};

struct Image {
    const char* name;
    const char* working;
    const char* stored;
};

}  // namespace exact_forms_tests

using namespace exact_forms_tests;
