// Integer functions: Rmdr, Int÷, GCD, LCM, MOD_Exp, the non-negative modulo and the machine
// integer conversions. They compute with the checked decimal operations on numbers that hold
// integers; the truncating remainder itself is number_rmdr_core (number_utils).
#include "number/exact/exact_integer.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "base/busy.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_utils.h"

namespace {

// Operands of Rmdr, Int÷, GCD and MOD_Exp have at most 10 digits: decimal exponent 9.
constexpr int16_t MAX_OPERAND_EXPONENT = 9;
constexpr int32_t MAX_MOD_EXP_POWER = 1000000;

bool is_error(const BcdWorkNumber& x) {
    return bcd_classify(x) == BCD_CLASS_ERROR;
}

bool is_exact_form(const BcdWorkNumber& x) {
    const int cls = number_b_classify(x);
    return cls == EXACT_CLASS_FRACTION || cls == EXACT_CLASS_ROOT || cls == EXACT_CLASS_PI;
}

bool is_negative(const BcdWorkNumber& x) {
    return exponent_word_is_negative(x.exp) != 0;
}

// A finite plain decimal with no fraction digits. Exact forms do not count: the form-A
// functions never see them, and reading their digit strings as decimals would be wrong.
bool is_integer(const BcdWorkNumber& x) {
    return number_b_is_integer(x) != 0;
}

bool fits_ten_digits(const BcdWorkNumber& x) {
    return number_exponent10(x) <= MAX_OPERAND_EXPONENT;
}

// The error of the result itself, else the operand's error copied into the result.
bool pass_error(BcdWorkNumber& result, const BcdWorkNumber& operand, uint16_t& code) {
    if (is_error(result)) {
        code = bcd_error_code(result);
        return true;
    }
    if (is_error(operand)) {
        result = operand;
        code = bcd_error_code(result);
        return true;
    }
    return false;
}

BcdWorkNumber abs_of(const BcdWorkNumber& x) {
    BcdWorkNumber a = x;
    a.exp = bcd_abs_exp(a.exp);
    return a;
}

// 2^31, the magnitude of the smallest signed 32-bit integer.
BcdWorkNumber two_pow_31() {
    BcdWorkNumber x{};
    bcd_from_int32(INT32_MIN, x);
    return abs_of(x);
}

// The checks shared by Rmdr and Int÷: integers (64), then at most 10 digits (16).
bool integer_operands_fail(BcdWorkNumber& x, const BcdWorkNumber& m, uint16_t& code) {
    if (pass_error(x, m, code)) return true;
    if (!is_integer(x) || !is_integer(m)) {
        code = number_make_error(CALC_ERR_NOT_INTEGER, x);
        return true;
    }
    if (!fits_ten_digits(x) || !fits_ten_digits(m)) {
        code = number_make_error(CALC_ERR_DOMAIN, x);
        return true;
    }
    return false;
}

}  // namespace

// --- Modulo, Rmdr and Int÷ -----------------------------------------------------------------

uint16_t number_mod_positive(BcdWorkNumber& x, const BcdWorkNumber& m) {
    const BcdWorkNumber modulus = abs_of(m);
    uint16_t code = number_rmdr_core(modulus, x);
    if (code != 0) return code;
    // The truncating remainder keeps the sign of x; one |m| lifts it into [0, |m|).
    if (is_negative(x)) code = number_add(modulus, x);
    return code;
}

uint16_t number_b_mod_positive(const BcdWorkNumber& m, BcdWorkNumber& x) {
    BcdWorkNumber modulus = m;
    number_to_decimal_form(x);
    number_to_decimal_form(modulus);
    uint16_t code = 0;
    if (pass_error(x, modulus, code)) return code;
    return number_mod_positive(x, modulus);
}

uint16_t number_rmdr(const BcdWorkNumber& m, BcdWorkNumber& x) {
    uint16_t code = 0;
    if (integer_operands_fail(x, m, code)) return code;
    return number_mod_positive(x, m);
}

uint16_t number_int_div(BcdWorkNumber& x, const BcdWorkNumber& m) {
    uint16_t code = 0;
    if (integer_operands_fail(x, m, code)) return code;
    // With both operands below 10^10 the rounded quotient never reaches the next integer, so
    // its integer part is the true one.
    code = number_div(m, x);
    if (code != 0) return code;
    return number_int(x);
}

// --- GCD and LCM ---------------------------------------------------------------------------

uint16_t number_gcd_core(BcdWorkNumber& a, const BcdWorkNumber& b, int32_t poll) {
    uint16_t code = 0;
    if (pass_error(a, b, code)) return code;
    if (!is_integer(a) || !is_integer(b)) return number_make_error(CALC_ERR_NOT_INTEGER, a);
    BcdWorkNumber big = abs_of(a);
    BcdWorkNumber small = abs_of(b);
    if (bcd_compare(big, small) == CMP_LESS) std::swap(big, small);
    while (small.exp != 0) {
        if (poll == 1 && busy_tick_check_break() != 0) {
            return number_make_error(CALC_ERR_BREAK, a);
        }
        BcdWorkNumber rest = big;
        code = number_mod_positive(rest, small);
        if (code != 0) {
            a = rest;
            return code;
        }
        big = small;
        small = rest;
    }
    a = big;
    return 0;
}

uint16_t number_gcd_swap(const BcdWorkNumber& a, BcdWorkNumber& b) {
    return number_gcd_core(b, a, 0);
}

uint16_t number_gcd(BcdWorkNumber& a, const BcdWorkNumber& b) {
    uint16_t code = 0;
    if (pass_error(a, b, code)) return code;
    if (!fits_ten_digits(a) || !fits_ten_digits(b)) return number_make_error(CALC_ERR_DOMAIN, a);
    return number_gcd_core(a, b, 1);
}

uint16_t number_lcm(BcdWorkNumber& a, const BcdWorkNumber& b) {
    uint16_t code = 0;
    if (pass_error(a, b, code)) return code;
    if (is_negative(a) || is_negative(b)) return number_make_error(CALC_ERR_DOMAIN, a);
    if (a.exp == 0 || b.exp == 0) {
        a = BcdWorkNumber{};
        return 0;
    }
    BcdWorkNumber g = a;
    code = number_gcd(g, b);
    if (code != 0) {
        a = g;
        return code;
    }
    // a ÷ g first, then × b: the quotient is an exact integer, so the product is exact whenever
    // it fits 10 digits. Multiplying first would round products beyond 15 digits and then
    // divide an inexact number.
    code = number_div(g, a);
    if (code == 0) code = number_mul(b, a);
    if (code != 0) return code;
    if (!fits_ten_digits(a)) return number_make_error(CALC_ERR_OUT_OF_RANGE, a);
    return 0;
}

// --- MOD_Exp -------------------------------------------------------------------------------

uint16_t number_mod_exp(const BcdWorkNumber& m, BcdWorkNumber& x, const BcdWorkNumber& n) {
    uint16_t code = 0;
    if (pass_error(x, m, code) || pass_error(x, n, code)) return code;
    if (!is_integer(x) || !is_integer(n) || !is_integer(m)) {
        return number_make_error(CALC_ERR_NOT_INTEGER, x);
    }
    int32_t rounds = 0;
    if (m.exp == 0 || is_negative(m) || is_negative(n) || (x.exp == 0 && n.exp == 0) ||
        !fits_ten_digits(x) || !fits_ten_digits(m) || number_to_int32(n, rounds) != 0 ||
        rounds > MAX_MOD_EXP_POWER) {
        return number_make_error(CALC_ERR_DOMAIN, x);
    }
    BcdWorkNumber base = x;
    x = number_constants[NCONST_ONE];
    if (rounds == 0) return number_rmdr(m, x);
    code = number_rmdr(m, base);
    if (code != 0) {
        x = base;
        return code;
    }
    for (int32_t i = 0; i < rounds && x.exp != 0; ++i) {
        if (busy_tick_check_break() != 0) return number_make_error(CALC_ERR_BREAK, x);
        code = number_mul(base, x);
        if (code == 0) code = number_rmdr(m, x);
        if (code != 0) return code;
    }
    return 0;
}

// --- Machine integers ----------------------------------------------------------------------

uint16_t number_b_to_int16(int16_t& out, const BcdWorkNumber& x) {
    BcdWorkNumber plain = x;
    const uint16_t code = number_to_decimal_form(plain);
    if (code != 0) return code;
    return number_to_int16(plain, out);
}

uint16_t number_b_to_int32_signed(int32_t& out, const BcdWorkNumber& x) {
    BcdWorkNumber plain = x;
    const uint16_t code = number_to_decimal_form(plain);
    if (code != 0) return code;
    return number_to_int32(plain, out);
}

uint16_t number_b_to_int32(const BcdWorkNumber& x, uint32_t& out) {
    BcdWorkNumber whole = x;
    uint16_t code = number_to_decimal_form(whole);
    if (code != 0) return code;
    if (bcd_classify(whole) != BCD_CLASS_FINITE || is_negative(whole)) return CALC_ERR_MATH;
    number_int(whole);
    // Values from 2^31 on are brought into the signed range and get their top bit back.
    const BcdWorkNumber half = two_pow_31();
    uint32_t top = 0;
    if (bcd_compare(whole, half) != CMP_LESS) {
        number_sub(half, whole);
        top = 0x80000000u;
        if (bcd_compare(whole, half) != CMP_LESS) return CALC_ERR_MATH;
    }
    int32_t low = 0;
    if (number_to_int32(whole, low) != 0) return CALC_ERR_MATH;
    out = top | static_cast<uint32_t>(low);
    return 0;
}

void number_from_int32(BcdWorkNumber& out, uint32_t v) {
    out = BcdWorkNumber{};
    if (v <= static_cast<uint32_t>(INT32_MAX)) {
        bcd_from_int32(static_cast<int32_t>(v), out);
        return;
    }
    bcd_from_int32(static_cast<int32_t>(v - 0x80000000u), out);
    number_add(two_pow_31(), out);
}

// --- Tests ---------------------------------------------------------------------------------

int32_t number_has_fraction_digits(const BcdWorkNumber& x) {
    if (bcd_classify(x) != BCD_CLASS_FINITE) return 0;
    if (is_exact_form(x)) {
        BcdWorkNumber plain = x;
        if (number_to_decimal_form(plain) != 0 || is_exact_form(plain)) return 0;
        return number_has_fraction_digits(plain);
    }
    if (x.exp == 0) return 0;
    const int e = number_exponent10(x);
    if (e < 0) return 1;
    // Digit dk sits in working nibble k + 1; d(e+1)..d14 are the fraction digits, the last
    // 14 - e nibbles of the mantissa read as one word.
    if (e >= 14) return 0;
    uint64_t mant;
    std::memcpy(&mant, x.mant, 8);
    mant = __builtin_bswap64(mant);
    return (mant & ((uint64_t{1} << (4 * (14 - e))) - 1)) != 0 ? 1 : 0;
}

int32_t exponent_word_is_negative(uint16_t w) {
    return w >= BCD_EXP_NEGATIVE ? 1 : 0;
}
