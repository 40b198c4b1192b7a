// The hyperbolic and inverse hyperbolic kernels, their three-term series for small arguments,
// and the permutation and combination counts, all on the extended form. They are built from
// the exponential, logarithm and square root kernels and the truncating core arithmetic, and
// leave rounding, domain tests and the choice between full kernel and series to the checked
// operations. Between the exponential or logarithm and the result, the kernels take their
// steps on binary limbs (bcd_normal.h), each truncating as its operation on the extended form
// does, and the general operations only where an operand reaches the ends of the range.
#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"
#include "number/core/bcd_normal.h"

namespace {

using namespace bcd_normal;

using Wide = unsigned __int128;

constexpr BcdExtNumber EXT_ONE = bcd_ext_constant("1", 0);
constexpr BcdExtNumber EXT_TWO = bcd_ext_constant("2", 0);

// From this exponent on, x^2 + 1 (and x^2 - 1) is x^2 at 23 digits: the root is x itself.
constexpr int HYPOT_EXPONENT = 25;

BcdExtNumber ext_from_int(int32_t v) {
    BcdWorkNumber w{};
    bcd_from_int32(v, w);
    BcdExtNumber x{};
    bcd_unpack(w, x);
    return x;
}

bool is_finite(const BcdExtNumber& x) {
    return bcd_classify_ext(x) == BCD_CLASS_FINITE;
}

// Gives a result computed from |x| the sign of x back; zero stays zero.
void apply_sign(bool negative, BcdExtNumber& x) {
    if (negative) bcd_negate_exp(x.exp);
}

// E = e^|x|; false when it is not a finite non-zero number (only an overflow of e^|x| gets
// there).
bool exp_of_magnitude(const BcdExtNumber& x, BcdExtNumber& e) {
    e = x;
    e.exp = bcd_abs_exp(e.exp);
    bcd_exp(e);
    return is_finite(e) && !bcd_zero_test_ext(e);
}

// 1 / E with the general division.
BcdExtNumber reciprocal_stepwise(BcdExtNumber& e) {
    BcdExtNumber f = EXT_ONE;
    bcd_div(f, e);
    return f;
}

// x / 2: halved on binary limbs where x is a plain normalised number, with the general
// division elsewhere.
void halve(BcdExtNumber& x) {
    Normal m;
    bool negative = false;
    if (from_ext(x, m, negative)) {
        x = to_ext(halved(m), negative);
        return;
    }
    BcdExtNumber two = EXT_TWO;
    bcd_div(x, two);
}

// A positive number as a normalised one where the fused steps take it: plain digits and an
// exponent far inside the range.
bool normal_of(const BcdExtNumber& x, Normal& out) {
    bool negative = false;
    return from_ext(x, out, negative) && !negative;
}

// 1 / E as bcd_div forms it.
[[gnu::always_inline]] inline Normal reciprocal(const Normal& e) {
    return divided(UNIT, e);
}

// Whether 1 / E lies 23 places or more below E, where E +- 1 / E is E: the reciprocal's exponent
// is -e, one less when E's digits are above 1.
[[gnu::always_inline]] inline bool reciprocal_negligible(const Normal& e) {
    return 2 * e.e + (limbs_less(UNIT.m, e.m) ? 1 : 0) >= 23;
}

// ln t as bcd_ln forms it for a normalised t (log10 t as the integer part of its exponent plus
// the digit loops' logarithm of its digits, then divided by log10 e), on binary limbs around
// the digit loops; the general logarithm where the binary loops decline.
BcdExtNumber ln_normal(const Normal& t) {
    constexpr BcdDigits ONE_UNITS_1 = BcdDigits(1) << 88;  // 1 with the units in nibble 1
    constexpr BcdDigits TEN_UNITS_1 = BcdDigits(1) << 92;
    const BcdDigits m = bcd_digits_from_limbs(t.m.high, t.m.middle, t.m.low);
    // t = m 10^E: for E >= 0, log10 t = E + log10 m; for E < 0, -((-E - 1) + log10(10 / m)).
    const bool below_one = t.e < 0;
    const BcdDigits y = below_one ? m : ONE_UNITS_1;
    const BcdDigits r = below_one ? bcd_digits_sub(TEN_UNITS_1, m) : bcd_digits_sub(m, ONE_UNITS_1);
    Normal l;
    bool has_fraction = false;
    if (r != 0) {
        const int k0 = bcd_digits_leading_zeros(r) - 1;
        BcdDigits digits;
        if (!bcd_log10_ratio_binary(y, bcd_digits_shl(r, k0), k0, digits)) {
            BcdExtNumber x = to_ext(t, false);
            bcd_ln(x);
            return x;
        }
        has_fraction = from_fixed_digits(digits, k0, l);
    }
    const int whole = below_one ? -t.e - 1 : t.e;  // below 1000
    Normal log10;
    if (whole != 0) {
        int places = 0;
        while (places < 2 && whole >= static_cast<int>(BCD_POWERS_OF_TEN[places + 1])) ++places;
        const Normal n = {{static_cast<uint64_t>(whole) * BCD_POWERS_OF_TEN[6 - places], 0, 0},
                          places};
        log10 = has_fraction ? sum(l, n) : n;
    } else if (has_fraction) {
        log10 = l;
    } else {
        return BcdExtNumber{};  // t = 1
    }
    return to_ext(divided(log10, LOG10_E), below_one);
}

// From 26 on, e^|x| is at least 10^11 (1.9 10^11): tanh x is 1 to every digit kept.
constexpr Normal TANH_IS_ONE = {{2600000, 0, 0}, 1};

// One series term after x: the coefficient numerator / denominator, the power stepping by x^2.
struct SeriesTerm {
    int32_t numerator;
    int32_t denominator;
};

// x + c3 x^3 + c5 x^5. Every power is the previous one times x^2, and each coefficient is a
// multiplication followed by a division; both truncate, and the order shows in the last digit.
void series(const SeriesTerm (&terms)[2], BcdExtNumber& x) {
    BcdExtNumber square = x;
    BcdExtNumber multiplier = x;
    bcd_mul(square, multiplier);
    BcdExtNumber power = x;
    BcdExtNumber sum = x;
    for (const SeriesTerm& t : terms) {
        bcd_mul(power, square);
        BcdExtNumber term = power;
        BcdExtNumber numerator = ext_from_int(t.numerator);
        BcdExtNumber denominator = ext_from_int(t.denominator);
        bcd_mul(term, numerator);
        bcd_div(term, denominator);
        bcd_add(term, sum);
    }
    x = sum;
}

// The integer r as a right-aligned 24-digit count (units digit in nibble 23). A count too
// long for 24 digits saturates: the product it drives overflows long before it runs out.
BcdDigits integer_counter(BcdExtNumber r) {
    if (bcd_zero_test_ext(r)) return 0;
    const int e = bcd_exponent_to_int(r.exp);
    if (e < 0) return 0;
    if (e >= BCD_NIBBLES) return BCD_DIGITS_NINES;
    const BcdDigits v = bcd_ext_digits(r);
    return e <= 22 ? bcd_digits_shr(v, 22 - e) : bcd_digits_shl(v, e - 22);
}

}  // namespace

void bcd_sinh(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const bool negative = bcd_word_is_negative(x.exp);
    Normal big;
    if (exp_normal(x, big)) {
        if (reciprocal_negligible(big)) {
            x = to_ext(halved(big), negative);
            return;
        }
        const Normal small = reciprocal(big);
        Normal d;
        if (difference(big, small, d)) {
            x = to_ext(halved(d), negative);
            return;
        }
    }
    BcdExtNumber e{};
    if (!exp_of_magnitude(x, e)) {
        bcd_ext_set_infinity(x, negative);
        return;
    }
    BcdExtNumber f = reciprocal_stepwise(e);
    bcd_sub(e, f);
    halve(e);
    apply_sign(negative, e);
    x = e;
}

void bcd_cosh(BcdExtNumber& x) {
    Normal big;
    if (exp_normal(x, big)) {
        x = to_ext(halved(reciprocal_negligible(big) ? big : sum(big, reciprocal(big))), false);
        return;
    }
    BcdExtNumber e{};
    if (!exp_of_magnitude(x, e)) {
        bcd_ext_set_infinity(x, false);
        return;
    }
    BcdExtNumber f = reciprocal_stepwise(e);
    bcd_add(f, e);
    halve(e);
    x = e;
}

void bcd_tanh(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const bool negative = bcd_word_is_negative(x.exp);
    BcdExtNumber result = EXT_ONE;
    Normal m;
    bool negative_m = false;
    if (from_ext(x, m, negative_m) && at_least(m, TANH_IS_ONE)) {
        // e^|x| is at least 10^11 there: e^-|x| falls below its last digit, and the quotient
        // is E / E, exactly 1.
        apply_sign(negative, result);
        x = result;
        return;
    }
    Normal big;
    if (exp_normal(x, big)) {
        const Normal small = reciprocal(big);
        Normal d;
        if (difference(big, small, d)) {
            x = to_ext(divided(d, sum(big, small)), negative);
            return;
        }
    }
    BcdExtNumber e{};
    if (exp_of_magnitude(x, e)) {
        BcdExtNumber f = reciprocal_stepwise(e);
        result = e;
        BcdExtNumber subtrahend = f;
        bcd_sub(result, subtrahend);
        bcd_add(f, e);
        bcd_div(result, e);
    }
    apply_sign(negative, result);
    x = result;
}

void bcd_asinh(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const bool negative = bcd_word_is_negative(x.exp);
    BcdExtNumber a = x;
    a.exp = bcd_abs_exp(a.exp);
    Normal m;
    if (normal_of(a, m)) {
        // The same steps on binary limbs, up to the logarithm.
        const Normal s = m.e < HYPOT_EXPONENT ? normal_root(sum(square(m), UNIT)) : m;
        a = ln_normal(sum(s, m));
        apply_sign(negative, a);
        x = a;
        return;
    }
    {
        // From 10^25 on, a^2 + 1 is a^2 at 23 digits, and a^2 would overflow beyond 10^499.
        BcdExtNumber s = a;
        if (a.exp < 0x1025) {
            BcdExtNumber multiplier = a;
            bcd_mul(s, multiplier);
            BcdExtNumber one = EXT_ONE;
            bcd_add(one, s);
            bcd_sqrt(s);
        }
        bcd_add(s, a);
    }
    bcd_ln(a);
    apply_sign(negative, a);
    x = a;
}

void bcd_acosh(BcdExtNumber& x) {
    Normal m;
    Normal minus;
    if (normal_of(x, m) && at_least(m, UNIT) &&
        (m.e >= HYPOT_EXPONENT || difference(m, UNIT, minus))) {
        // The same steps on binary limbs, up to the logarithm; at 1 itself x - 1 cancels and
        // the general steps take it.
        const Normal s = m.e < HYPOT_EXPONENT ? normal_root(times(sum(m, UNIT), minus)) : m;
        x = ln_normal(sum(s, m));
        return;
    }
    {
        // As for asinh: from 10^25 on the square root is x itself at 23 digits.
        BcdExtNumber s = x;
        if (x.exp < 0x1025) {
            BcdExtNumber one = EXT_ONE;
            BcdExtNumber less = x;
            bcd_sub(less, one);
            one = EXT_ONE;
            bcd_add(one, s);
            bcd_mul(s, less);
            bcd_sqrt(s);
        }
        bcd_add(s, x);
    }
    bcd_ln(x);
}

void bcd_atanh(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    Normal m;
    Normal less;
    bool negative = false;
    if (from_ext(x, m, negative) && at_least(UNIT, m) && difference(UNIT, m, less)) {
        // (1 + x) / (1 - x) on binary limbs: one of them a sum, the other a difference.
        const Normal more = sum(UNIT, m);
        BcdExtNumber ratio = ln_normal(negative ? divided(less, more) : divided(more, less));
        halve(ratio);
        x = ratio;
        return;
    }
    BcdExtNumber numerator = EXT_ONE;
    BcdExtNumber denominator = numerator;
    BcdExtNumber operand = x;
    bcd_add(operand, numerator);
    operand = x;
    bcd_sub(denominator, operand);
    bcd_div(numerator, denominator);
    bcd_ln(numerator);
    halve(numerator);
    x = numerator;
}

void bcd_sinh_series(BcdExtNumber& x) {
    series({{1, 6}, {1, 120}}, x);
}

void bcd_tanh_series(BcdExtNumber& x) {
    series({{-1, 3}, {2, 15}}, x);
}

void bcd_asinh_series(BcdExtNumber& x) {
    series({{-1, 6}, {3, 40}}, x);
}

void bcd_atanh_series(BcdExtNumber& x) {
    series({{1, 3}, {1, 5}}, x);
}

void bcd_npr(BcdExtNumber& r, BcdExtNumber& n) {
    BcdDigits counter = integer_counter(r);
    if (counter < 2) return;
    BcdExtNumber factor = n;
    BcdExtNumber result = n;
    for (; counter > 1 && is_finite(result); counter = bcd_digits_sub(counter, 1)) {
        BcdExtNumber minus_one = ext_from_int(-1);
        bcd_add(minus_one, factor);
        bcd_mul(result, factor);
    }
    n = result;
    r = factor;  // the last factor used, n - r + 1 when the product stayed finite
}

void bcd_ncr(BcdExtNumber& n, const BcdExtNumber& m) {
    BcdExtNumber k = ext_from_int(2);
    if (bcd_compare_ext(m, k) == CMP_LESS) return;
    // result = (n-m+1) * (n-m+2)/2 * ... * n/m. The numerators climb to n, so every partial
    // product is the count C(n-m+k, k); the factor order fixes the last digits, because each
    // quotient is truncated at 23 digits and an integer result may come out a few units low:
    // C(7, 3) is 34.999999999999999999999 this way, and would be ...998 with the factors taken
    // from n downwards (7, 6/2, 5/3).
    BcdExtNumber factor = n;
    BcdExtNumber count = m;
    bcd_sub(factor, count);
    BcdExtNumber one = ext_from_int(1);
    bcd_add(one, factor);
    BcdExtNumber result = factor;
    for (;;) {
        one = ext_from_int(1);
        bcd_add(one, factor);
        BcdExtNumber quotient = factor;
        BcdExtNumber divisor = k;
        bcd_div(quotient, divisor);
        bcd_mul(result, quotient);
        if (!is_finite(result) || bcd_compare_ext(k, m) != CMP_LESS) break;
        one = ext_from_int(1);
        bcd_add(one, k);
    }
    n = result;
}
