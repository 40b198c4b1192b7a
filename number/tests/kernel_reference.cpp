// The inverse trigonometric kernels of number/core/bcd_trig.cpp (digit-serial pseudo-division
// on packed nibbles) and the hyperbolic kernels of number/core/bcd_hyper.cpp as they were at
// ed1520ef, renamed into their own namespace. Frozen on purpose; never edited to follow the core.
#include "number/tests/kernel_reference.h"

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace kernel_reference {

namespace {

constexpr BcdExtNumber ONE = bcd_ext_constant("1", 0);
constexpr BcdExtNumber HUNDRED = bcd_ext_constant("1", 2);

// Positions of the arctangent pseudo-division: one count digit per position.
constexpr int STEPS = 23;

// Fixed-point digits (units in nibble 0) as an extended number, times 10^-shift.
BcdExtNumber from_fixed(BcdDigits v, int shift) {
    BcdExtNumber x{};
    bcd_ext_set_digits(x, v);
    x.exp = 0x0999;  // 10^-1 for nibble 1, so nibble 0 weighs 1
    bcd_normalize(x);
    bcd_scale10_ext(static_cast<int16_t>(-shift), x);
    return x;
}

}  // namespace

// The loops of the arctangent of 0 < t <= 1: the pair (1, t) is turned back by AtanTable steps
// until its y vanishes; the steps taken add up to the angle.
BcdDigits vector_serial(BcdDigits t, int k0) {
    // Both x and y * 10^k with the units digit in nibble 1, which leaves room for y * 10^k
    // reaching 14 when x has grown towards sqrt 2.
    BcdDigits xs = bcd_digits_at(1, 1);
    BcdDigits ys = t;
    uint8_t counts[STEPS] = {};
    for (int p = 0; p < STEPS && ys != 0; ++p) {
        const int k = k0 + p;
        uint8_t q = 0;
        while (ys >= xs) {
            const BcdDigits before = ys;
            ys = bcd_digits_sub(ys, xs);
            xs = bcd_digits_add(xs, bcd_digits_shr(before, 2 * k));
            ++q;
        }
        counts[p] = q;
        ys = bcd_digits_shl(ys, 1);
    }
    // Pseudo-multiplication: the angle in quarter turns, scaled by 10^k0.
    BcdDigits sum = 0;
    for (int p = STEPS - 1; p >= 0; --p) {
        sum = bcd_digits_shr(sum, 1);
        const BcdDigits step = bcd_atan_step(k0 + p);
        for (uint8_t i = 0; i < counts[p]; ++i) sum = bcd_digits_add(sum, step);
    }
    return sum;
}

namespace {

// Arctangent of 0 < t <= 1 in grads.
void atan_unit(BcdExtNumber& t) {
    const int k0 = -bcd_exponent_to_int(t.exp);
    // Quarter turns to grads: times 100.
    t = from_fixed(vector_serial(bcd_ext_digits(t), k0), k0 - 2);
}

// Arctangent in grads of a non-negative t: t > 1 goes through 100 - atan(1/t).
void atan_positive(BcdExtNumber& t) {
    if (bcd_zero_test_ext(t)) return;
    const bool above_one =
        t.exp > BCD_EXP_ONE || (t.exp == BCD_EXP_ONE && bcd_ext_digits(t) > bcd_ext_digits(ONE));
    if (above_one) {
        BcdExtNumber inverse = ONE;
        bcd_div(inverse, t);
        t = inverse;
    }
    // 1/t can underflow to zero for t near 10^999; its arctangent is then 0.
    if (!bcd_zero_test_ext(t)) atan_unit(t);
    if (above_one) {
        BcdExtNumber hundred = HUNDRED;
        bcd_sub(hundred, t);
        t = hundred;
    }
}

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

// E = e^|x| and F = 1 / E. Returns false, with F not formed, when E is not a finite non-zero
// number (only an overflow of e^|x| gets there).
bool exp_pair(const BcdExtNumber& x, BcdExtNumber& e, BcdExtNumber& f) {
    e = x;
    e.exp = bcd_abs_exp(e.exp);
    bcd_exp(e);
    if (!is_finite(e) || bcd_zero_test_ext(e)) return false;
    f = ext_from_int(1);
    bcd_div(f, e);
    return true;
}

void halve(BcdExtNumber& x) {
    BcdExtNumber two = ext_from_int(2);
    bcd_div(x, two);
}

}  // namespace

void atan(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const bool negative = bcd_word_is_negative(x.exp);
    x.exp = bcd_abs_exp(x.exp);
    atan_positive(x);
    if (negative) bcd_negate_exp(x.exp);
}

void asin(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const bool negative = bcd_word_is_negative(x.exp);
    BcdExtNumber magnitude = x;
    magnitude.exp = bcd_abs_exp(magnitude.exp);
    BcdExtNumber t;
    if (magnitude.exp == BCD_EXP_ONE && bcd_ext_digits(magnitude) == bcd_ext_digits(ONE)) {
        t = HUNDRED;
    } else {
        // t = |x| / sqrt((1 - |x|)(1 + |x|)), then asin x = atan t.
        BcdExtNumber below = ONE;
        BcdExtNumber subtrahend = magnitude;
        bcd_sub(below, subtrahend);
        BcdExtNumber above = ONE;
        BcdExtNumber addend = magnitude;
        bcd_add(addend, above);
        bcd_mul(below, above);
        bcd_sqrt(below);
        t = magnitude;
        bcd_div(t, below);
        atan_positive(t);
    }
    if (negative) bcd_negate_exp(t.exp);
    x = t;
}

void acos(BcdExtNumber& x) {
    asin(x);
    bcd_negate_exp(x.exp);
    BcdExtNumber hundred = HUNDRED;
    bcd_add(hundred, x);
}

void sinh(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const bool negative = bcd_word_is_negative(x.exp);
    BcdExtNumber e{};
    BcdExtNumber f{};
    if (!exp_pair(x, e, f)) {
        bcd_ext_set_infinity(x, negative);
        return;
    }
    bcd_sub(e, f);
    halve(e);
    apply_sign(negative, e);
    x = e;
}

void cosh(BcdExtNumber& x) {
    BcdExtNumber e{};
    BcdExtNumber f{};
    if (!exp_pair(x, e, f)) {
        bcd_ext_set_infinity(x, false);
        return;
    }
    bcd_add(f, e);
    halve(e);
    x = e;
}

void tanh(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const bool negative = bcd_word_is_negative(x.exp);
    BcdExtNumber e{};
    BcdExtNumber f{};
    BcdExtNumber result = ext_from_int(1);
    if (exp_pair(x, e, f)) {
        result = e;
        BcdExtNumber subtrahend = f;
        bcd_sub(result, subtrahend);
        bcd_add(f, e);
        bcd_div(result, e);
    }
    apply_sign(negative, result);
    x = result;
}

void asinh(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const bool negative = bcd_word_is_negative(x.exp);
    BcdExtNumber a = x;
    a.exp = bcd_abs_exp(a.exp);
    // From 10^25 on, a^2 + 1 is a^2 at 23 digits, and a^2 would overflow beyond 10^499.
    BcdExtNumber s = a;
    if (a.exp < 0x1025) {
        BcdExtNumber multiplier = a;
        bcd_mul(s, multiplier);
        BcdExtNumber one = ext_from_int(1);
        bcd_add(one, s);
        bcd_sqrt(s);
    }
    bcd_add(s, a);
    bcd_ln(a);
    apply_sign(negative, a);
    x = a;
}

void acosh(BcdExtNumber& x) {
    // As for asinh: from 10^25 on the square root is x itself at 23 digits.
    BcdExtNumber s = x;
    if (x.exp < 0x1025) {
        BcdExtNumber one = ext_from_int(1);
        BcdExtNumber minus = x;
        bcd_sub(minus, one);
        one = ext_from_int(1);
        bcd_add(one, s);
        bcd_mul(s, minus);
        bcd_sqrt(s);
    }
    bcd_add(s, x);
    bcd_ln(x);
}

void atanh(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    BcdExtNumber numerator = ext_from_int(1);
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

}  // namespace kernel_reference
