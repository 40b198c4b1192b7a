// The power and logarithm kernels of the number core exactly as they were before their digit
// loops moved to binary integers (number/core/bcd_powlog.cpp at adc61dd8), renamed into their own
// namespace: the reference core_equivalence compares today's kernels with, argument for argument.
// Frozen on purpose; not part of the product, never edited to follow the core.
#include "bench/powlog_reference.h"

#include <algorithm>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace powlog_reference {

namespace {

// Fixed-point constants of the digit loops.
constexpr BcdDigits ONE_UNITS_0 = BcdDigits(1) << 92;  // 1 with the units in nibble 0
constexpr BcdDigits ONE_UNITS_1 = BcdDigits(1) << 88;  // 1 with the units in nibble 1
constexpr BcdDigits TEN_UNITS_1 = ONE_UNITS_0;         // 10 with the units in nibble 1

// Both pseudo-divisions produce 23 digits, one per position k0 .. k0 + 22. Table entries from 23
// on are all the same.
constexpr int POSITIONS = 23;
constexpr int LAST_TABLE_ENTRY = 23;

constexpr BcdExtNumber ext_one(bool negative) {
    BcdExtNumber x{};
    x.digits[0] = 0x01;
    x.exp = negative ? BCD_EXP_MINUS_ONE : BCD_EXP_ONE;
    return x;
}

inline bool is_finite(const BcdExtNumber& x) {
    return (x.digits[0] & 0xF0) == 0;
}

// 0..9 times every LogTable entry, so that a position of the pseudo-multiplication costs one
// addition and a position of the pseudo-division one subtraction. The additions are exact, so
// the digits are those of adding the entry count by count.
struct LogMultiples {
    BcdDigits times[LAST_TABLE_ENTRY + 1][10];

    const BcdDigits* entry(int k) const { return times[std::min(k, LAST_TABLE_ENTRY)]; }
};

const LogMultiples& log_multiples() {
    static const LogMultiples table = [] {
        LogMultiples t{};
        for (int k = 0; k <= LAST_TABLE_ENTRY; ++k) {
            const BcdDigits entry = bcd_ext_digits(LogTable[k]);
            for (int q = 1; q < 10; ++q) t.times[k][q] = bcd_digits_add(t.times[k][q - 1], entry);
        }
        return t;
    }();
    return table;
}

// A fixed-point result scaled by 10^k0 with its units in nibble 0, as a normalised number.
BcdExtNumber scaled_result(BcdDigits digits, int k0) {
    BcdExtNumber x{};
    bcd_ext_set_digits(x, digits);
    x.exp = bcd_word_from_int(999 - k0);
    bcd_normalize(x);
    return x;
}

// log10 P for t = Y P, from Y and r = t - Y given as r * 10^k0 (1 <= r * 10^k0 < 10), both with
// the units in nibble 1. Pseudo-division finds P as a product of factors (1 + 10^-k), then the
// logarithms of the factors are summed from the last position up.
BcdExtNumber log10_ratio(BcdDigits y, BcdDigits r, int k0) {
    // The scaled remainder stays below 10 Y, and Y below t; t can reach 11 (log10(1 + x) for x
    // just below 10), so the remainder may pass 100: its hundreds digit is kept apart.
    unsigned r_high = 0;
    unsigned counts[POSITIONS] = {};
    for (int j = 0; j < POSITIONS; ++j) {
        const int k = k0 + j;
        unsigned q = 0;
        while (r_high != 0 || r >= y) {
            bool borrow = false;
            r = bcd_digits_sub(r, y, &borrow);
            r_high -= borrow ? 1 : 0;
            y = bcd_digits_add(y, bcd_digits_shr(y, k));  // Y (1 + 10^-k), truncated
            ++q;
        }
        counts[j] = q;
        if (r_high == 0 && r == 0) break;
        r_high = r_high * 10 + bcd_digits_nibble(r, 0);
        r = bcd_digits_shl(r, 1);
    }

    const LogMultiples& table = log_multiples();
    BcdDigits sum = 0;
    for (int j = POSITIONS - 1; j >= 0; --j) {
        sum = bcd_digits_shr(sum, 1);
        const BcdDigits* times = table.entry(k0 + j);
        // A first count of 10 or 11 occurs when Y starts below 1 (log10(1 + x) for x < 0).
        unsigned q = counts[j];
        for (; q > 9; q -= 9) sum = bcd_digits_add(sum, times[9]);
        sum = bcd_digits_add(sum, times[q]);
    }
    return scaled_result(sum, k0);
}

// Same as log10_ratio, for r not yet scaled; r must not be 0.
BcdExtNumber log10_ratio_unscaled(BcdDigits y, BcdDigits r) {
    const int k0 = bcd_digits_leading_zeros(r) - 1;
    return log10_ratio(y, bcd_digits_shl(r, k0), k0);
}

// 10^k0 (10^f - 1), units in nibble 0, from f * 10^k0 with its units in nibble 0
// (0.1 <= f * 10^k0 < 1). Pseudo-division of f into LogTable steps, then pseudo-multiplication
// rebuilding the product of the factors (1 + 10^-k) from the last position up.
BcdDigits pow10_minus_one_scaled(BcdDigits r, int k0) {
    const LogMultiples& table = log_multiples();
    unsigned counts[POSITIONS] = {};
    for (int j = 0; j < POSITIONS && r != 0; ++j) {
        // The remainder stays below the entry, so after the shift it holds at most 9 of the next.
        const BcdDigits* times = table.entry(k0 + j);
        unsigned q = 0;
        while (q < 9 && r >= times[q + 1]) ++q;
        counts[j] = q;
        r = bcd_digits_shl(bcd_digits_sub(r, times[q]), 1);
    }

    BcdDigits y = ONE_UNITS_0;
    BcdDigits acc = 0;
    for (int j = POSITIONS - 1; j >= 0; --j) {
        const int k = k0 + j;
        acc = bcd_digits_shr(acc, 1);
        for (unsigned q = counts[j]; q != 0; --q) {
            acc = bcd_digits_add(acc, y);
            y = bcd_digits_add(y, bcd_digits_shr(y, k));
        }
    }
    return acc;
}

// The decimal exponent of a non-zero finite number, sign ignored.
inline int exponent_of(const BcdExtNumber& x) {
    return bcd_exponent_to_int(x.exp);
}

// n in 0..999 as a normalised extended number.
BcdExtNumber small_integer(int n) {
    BcdExtNumber x{};
    if (n == 0) return x;
    const BcdDigits units_in_nibble_3 = BcdDigits(bcd_word_from_int(n)) << 80;
    const int shift = bcd_digits_leading_zeros(units_in_nibble_3) - 1;
    bcd_ext_set_digits(x, bcd_digits_shl(units_in_nibble_3, shift));
    x.exp = bcd_word_from_int(1002 - shift);
    return x;
}

// Divides a logarithm to base 10 by log10(e), unless it is zero or not finite.
void log10_to_ln(BcdExtNumber& x) {
    if (!is_finite(x) || bcd_zero_test_ext(x)) return;
    BcdExtNumber divisor = bcd_log10_e;
    bcd_div(x, divisor);
}

}  // namespace

void pow10(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) {
        x = ext_one(false);
        return;
    }
    const bool negative = bcd_word_is_negative(x.exp);
    const int e = exponent_of(x);
    if (e >= 3) {
        if (negative) {
            bcd_ext_set_zero(x);
        } else {
            bcd_ext_set_infinity(x, false);
        }
        return;
    }

    // Split |x| into the integer part and the fraction f, the fraction scaled to 0.1 <= f < 1.
    const BcdDigits digits = bcd_ext_digits(x);
    int integer = 0;
    BcdDigits fraction = digits;
    int k0 = -1 - e;
    if (e >= 0) {
        integer = bcd_word_to_int(static_cast<uint16_t>(bcd_digits_shr(digits, 22 - e)));
        fraction = bcd_digits_shl(digits, e + 1) & ~(BcdDigits(0xF) << 92);
        k0 = bcd_digits_leading_zeros(fraction) - 1;
        fraction = bcd_digits_shl(fraction, k0);
    }

    BcdExtNumber result = ext_one(false);
    if (fraction != 0) {
        BcdExtNumber one = ext_one(false);
        result = scaled_result(pow10_minus_one_scaled(fraction, k0), k0);
        bcd_add(one, result);
    }
    result.exp = bcd_word_add(result.exp, bcd_word_from_int(integer));

    if (negative) {
        x = ext_one(false);
        bcd_div(x, result);
    } else {
        x = result;
    }
}

void pow10_m1(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const bool negative = bcd_word_is_negative(x.exp);
    const int e = exponent_of(x);
    if (e >= 0) {
        pow10(x);
        if (!is_finite(x)) return;
        BcdExtNumber minus_one = ext_one(true);
        bcd_add(minus_one, x);
        return;
    }

    // |x| < 1: the accumulator of the pseudo-multiplication is 10^|x| - 1 itself, so small
    // arguments keep all their digits.
    const int k0 = -1 - e;
    BcdExtNumber y = scaled_result(pow10_minus_one_scaled(bcd_ext_digits(x), k0), k0);
    if (!negative) {
        x = y;
        return;
    }
    // 10^x - 1 = -y / (1 + y) for y = 10^|x| - 1, formed as 1 / (1/y + 1).
    BcdExtNumber t = ext_one(false);
    bcd_div(t, y);
    BcdExtNumber one = ext_one(false);
    bcd_add(one, t);
    x = ext_one(false);
    bcd_div(x, t);
    bcd_negate_exp(x.exp);
}

void exp(BcdExtNumber& x) {
    BcdExtNumber log10_e = bcd_log10_e;
    bcd_mul(x, log10_e);
    if (bcd_zero_test_ext(x)) {
        x = ext_one(false);
        return;
    }
    pow10(x);
}

void log10(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) {
        bcd_ext_set_infinity(x, true);
        return;
    }
    // x = m 10^E. For E >= 0, log10 x = E + log10 m; for E < 0, -((-E - 1) + log10(10 / m)), so
    // the pseudo-division always works on a ratio of at least 1.
    const int e = exponent_of(x);
    const BcdDigits m = bcd_ext_digits(x);
    BcdExtNumber l{};
    if (e >= 0) {
        const BcdDigits r = bcd_digits_sub(m, ONE_UNITS_1);
        if (r != 0) l = log10_ratio_unscaled(ONE_UNITS_1, r);
    } else {
        l = log10_ratio_unscaled(m, bcd_digits_sub(TEN_UNITS_1, m));
    }
    x = small_integer(e >= 0 ? e : -e - 1);
    bcd_add(l, x);
    if (e < 0) bcd_negate_exp(x.exp);
}

void ln(BcdExtNumber& x) {
    log10(x);
    log10_to_ln(x);
}

void log10_1p(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const uint16_t word = x.exp;
    if ((word > BCD_EXP_ONE && word < BCD_EXP_NEGATIVE) || word >= 0x5999) {
        // x >= 10 or x <= -0.1: 1 + x loses nothing that matters.
        BcdExtNumber one = ext_one(false);
        bcd_add(one, x);
        log10(x);
        return;
    }
    // |x| small enough for the pseudo-division to start from x itself (r = |x|, scaled by the
    // exponent of x), so that small arguments keep all their digits.
    const int k0 = -exponent_of(x);
    const BcdDigits digits = bcd_ext_digits(x);
    if (!bcd_word_is_negative(word)) {
        x = log10_ratio(ONE_UNITS_1, digits, k0);  // 1 + x = 1 (1 + x)
        return;
    }
    // -0.1 < x < 0: log10(1 + x) = -log10(1 / (1 + x)), target 1 from the start 1 + x. The
    // remainder is |x| itself rather than 1 - (1 + x): the start is truncated to 23 places, and
    // taking the remainder from it would keep only the digits of x above 10^-22.
    const BcdDigits start = bcd_digits_sub(ONE_UNITS_1, bcd_digits_shr(digits, k0));
    x = log10_ratio(start, digits, k0);
    bcd_negate_exp(x.exp);
}

void ln1p(BcdExtNumber& x) {
    log10_1p(x);
    log10_to_ln(x);
}

void pow(BcdExtNumber& x, const BcdExtNumber& y) {
    BcdExtNumber exponent = y;
    bool negative_result = false;
    if (bcd_word_is_negative(x.exp)) {
        // A negative base needs an integer exponent; its units digit gives the sign. Exponents
        // of 10^23 and more have no digit below the units and count as even. A zero exponent
        // is an integer too.
        if (!bcd_zero_test_ext(exponent)) {
            const int f = exponent_of(exponent);
            const BcdDigits digits = bcd_ext_digits(exponent);
            if (f < 0 || (f <= 22 && bcd_digits_shl(digits, f + 2) != 0)) {
                x.digits[0] = WORK_UNDEF;
                return;
            }
            negative_result = f <= 22 && (bcd_digits_nibble(digits, f + 1) & 1) != 0;
        }
        x.exp = bcd_abs_exp(x.exp);
    }

    log10(x);
    if (!is_finite(x)) return;  // zero base
    if (!bcd_zero_test_ext(x)) {
        bcd_mul(x, exponent);
        if (!is_finite(x)) {
            if (bcd_word_is_negative(x.exp)) bcd_ext_set_zero(x);
            return;
        }
    }
    if (bcd_zero_test_ext(x)) {
        x = ext_one(negative_result);
        return;
    }
    pow10(x);
    if (negative_result) bcd_negate_exp(x.exp);
}

}  // namespace powlog_reference
