// Fraction arithmetic and the choice of arithmetic. Fractions are computed as improper pairs of
// plain integers with the checked form-A operations; since those round to 15 digits, every
// integer step here is checked to have kept all its digits, and a step that would have rounded
// ends the exact path: a fraction or an integer result is always the exact value. An exact path
// that ends, and a result that cannot be written as a fraction (too long for the encoding), is
// done again in plain decimal from the input operands, as every other form-B operation falls
// back: both operands to decimal, then the decimal operation.
#include "number/exact/exact_arith.h"

#include <algorithm>
#include <utility>

#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_integer.h"
#include "number/exact/exact_ops.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_utils.h"

namespace {

constexpr int32_t STORED_DIGITS = 15;
constexpr int16_t MAX_EXACT_EXPONENT = STORED_DIGITS - 1;  // integers below 10^15
constexpr int32_t ZERO_TRAILING_ZEROS = 1000;              // 0 is a multiple of every 10^k

enum class FractionOp { add, sub, mul, div };

bool is_error(const BcdWorkNumber& x) {
    return bcd_classify(x) == BCD_CLASS_ERROR;
}

// Finite numbers only: an error value's word is its code.
bool is_zero(const BcdWorkNumber& x) {
    return x.exp == 0;
}

bool is_negative(const BcdWorkNumber& x) {
    return x.exp >= BCD_EXP_NEGATIVE;
}

bool is_one(const BcdWorkNumber& x) {
    return bcd_equal(x, number_constants[NCONST_ONE]) == CMP_EQUAL;
}

bool manual_simplification() {
    return system_state.manual_simplify == 1;
}

bool exact_results() {
    return system_state.exact_results == 1;
}

// Error values carry nothing but the kind and the code.
uint16_t set_error(BcdWorkNumber& x, uint16_t code) {
    x = BcdWorkNumber{};
    return number_make_error(code, x);
}

// Mantissa digit i, d0 to d14.
uint32_t digit(const BcdWorkNumber& x, int32_t i) {
    if (i == 0) return x.mant[0] & 0xF;
    const uint8_t b = x.mant[(i + 1) / 2];
    return i % 2 != 0 ? b >> 4 : b & 0xF;
}

// Significant digits without the trailing zeros; 0 for zero.
int32_t significant_digits(const BcdWorkNumber& x) {
    for (int32_t i = STORED_DIGITS - 1; i >= 0; --i) {
        if (digit(x, i) != 0) return i + 1;
    }
    return 0;
}

// The largest k with the integer x a multiple of 10^k.
int32_t trailing_zeros(const BcdWorkNumber& x) {
    if (is_zero(x)) return ZERO_TRAILING_ZEROS;
    return number_exponent10(x) - significant_digits(x) + 1;
}

// Integer steps that must not round. The product of mantissas of m and n significant digits
// has at most m + n digits, and a product below 10^15 is exact either way. A sum of multiples
// of 10^k is exact while it stays below 10^(15+k). A step that would round leaves error 3.
uint16_t exact_mul(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    const int32_t digits = significant_digits(acc) + significant_digits(s);
    const uint16_t code = number_mul(s, acc);
    if (code != CALC_OK) return code;
    if (digits <= STORED_DIGITS || number_exponent10(acc) <= MAX_EXACT_EXPONENT) return CALC_OK;
    return set_error(acc, CALC_ERR_MATH);
}

uint16_t exact_sum(const BcdWorkNumber& s, BcdWorkNumber& acc, bool subtract) {
    const int32_t unit = std::min(trailing_zeros(acc), trailing_zeros(s));
    const uint16_t code = subtract ? number_sub(s, acc) : number_add(s, acc);
    if (code != CALC_OK) return code;
    if (is_zero(acc) || number_exponent10(acc) <= MAX_EXACT_EXPONENT + unit) return CALC_OK;
    return set_error(acc, CALC_ERR_MATH);
}

uint16_t exact_add(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return exact_sum(s, acc, false);
}

uint16_t exact_sub(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return exact_sum(s, acc, true);
}

// out = m^k for an integer m; error 3 when a product would round. For a base of magnitude 2
// or more that, or the overflow beyond 10^999, ends the loop within a thousand products.
uint16_t integer_power(const BcdWorkNumber& m, int32_t k, BcdWorkNumber& out) {
    out = number_constants[NCONST_ONE];
    if (k == 0) return CALC_OK;
    BcdWorkNumber magnitude = m;
    number_abs(magnitude);
    if (is_zero(magnitude)) {
        out = number_constants[NCONST_ZERO];
        return CALC_OK;
    }
    if (is_one(magnitude)) {
        if (is_negative(m) && k % 2 != 0) out = m;
        return CALC_OK;
    }
    for (int32_t i = 0; i < k; ++i) {
        const uint16_t code = exact_mul(m, out);
        if (code != CALC_OK) return code;
    }
    return CALC_OK;
}

// out = n^(p/q) for integers n, p ≥ 1 and q ≥ 1 without common factor (n not negative unless
// q is 1), when the power is an integer that the products hold exactly; else error 3. The q-th root
// is taken in decimal and then checked by exact powers, so a root that only looks integral after
// rounding is never taken for one.
uint16_t exact_power(const BcdWorkNumber& n, const BcdWorkNumber& p, const BcdWorkNumber& q,
                     BcdWorkNumber& out) {
    int32_t count = 0;
    int32_t root = 0;
    if (number_to_int32(p, count) != CALC_OK || number_to_int32(q, root) != CALC_OK || count < 1 ||
        root < 1) {
        return set_error(out, CALC_ERR_MATH);
    }
    if (root == 1) return integer_power(n, count, out);
    if (is_negative(n)) return set_error(out, CALC_ERR_MATH);
    BcdWorkNumber m = n;
    BcdWorkNumber inverse = number_constants[NCONST_ONE];
    uint16_t code = number_div(q, inverse);
    if (code == CALC_OK) code = number_pow(inverse, m);
    if (code == CALC_OK) code = number_round_int(m);
    BcdWorkNumber check;
    if (code == CALC_OK) code = integer_power(m, root, check);
    if (code != CALC_OK || bcd_equal(check, n) != CMP_EQUAL) return set_error(out, CALC_ERR_MATH);
    return integer_power(m, count, out);
}

// r = a op b for improper fractions (signs on the numerators). Manual simplification divides a
// sum or difference by the gcd of the denominators and nothing else.
uint16_t combine(const FractionParts& a, const FractionParts& b, FractionOp op, FractionParts& r) {
    BcdWorkNumber num = a.numerator;
    BcdWorkNumber den = a.denominator;
    uint16_t code = CALC_OK;
    switch (op) {
        case FractionOp::add:
        case FractionOp::sub: {
            BcdWorkNumber cross = b.numerator;
            code = exact_mul(b.denominator, num);
            if (code == CALC_OK) code = exact_mul(a.denominator, cross);
            if (code == CALC_OK) code = exact_sum(cross, num, op == FractionOp::sub);
            if (code == CALC_OK) code = exact_mul(b.denominator, den);
            if (code == CALC_OK && manual_simplification()) {
                BcdWorkNumber g = a.denominator;
                code = number_gcd_core(g, b.denominator, 0);
                if (code == CALC_OK) code = number_div(g, num);
                if (code == CALC_OK) code = number_div(g, den);
            }
            break;
        }
        case FractionOp::mul:
            code = exact_mul(b.numerator, num);
            if (code == CALC_OK) code = exact_mul(b.denominator, den);
            break;
        case FractionOp::div:
            code = exact_mul(b.denominator, num);
            if (code == CALC_OK) code = exact_mul(b.numerator, den);
            break;
    }
    r = FractionParts{1, number_constants[NCONST_ZERO], num, den};
    return code;
}

// Writes the improper fraction r (integer part 0, signs anywhere) into x: mixed and reduced
// unless manual simplification is on. x is written only when the result is a fraction or an
// integer; a fraction too long for the encoding answers error 3 and leaves x alone, for the
// caller's decimal fall-back.
uint16_t write_fraction(FractionParts r, BcdWorkNumber& x) {
    if (is_zero(r.denominator)) return CALC_ERR_MATH;
    fraction_parts_normalize_signs(r);
    uint16_t code = CALC_OK;
    if (!manual_simplification()) code = fraction_parts_to_mixed(r);
    BcdWorkNumber out;
    if (code == CALC_OK) code = number_fraction_build(r, out);
    if (code != CALC_OK) return code;
    if (number_b_is_fraction(out) == 0 && !is_zero(r.numerator)) return CALC_ERR_MATH;
    x = out;
    return CALC_OK;
}

uint16_t decimal_operation(const BcdWorkNumber& in_x, const BcdWorkNumber& in_y, FractionOp op,
                           BcdWorkNumber& x) {
    BcdWorkNumber operand = in_y;
    x = in_x;
    number_to_decimal_form(x);
    number_to_decimal_form(operand);
    switch (op) {
        case FractionOp::add:
            return number_add(operand, x);
        case FractionOp::sub:
            return number_sub(operand, x);
        case FractionOp::mul:
            return number_mul(operand, x);
        case FractionOp::div:
            break;
    }
    return number_div(operand, x);
}

// Reads x and y as fractions; an error lands in x.
uint16_t read_both(const BcdWorkNumber& in_x, const BcdWorkNumber& in_y, FractionParts& a,
                   FractionParts& b, BcdWorkNumber& x) {
    uint16_t code = number_fraction_parts(in_x, a);
    if (code != CALC_OK) {
        x = a.integer;
        return code;
    }
    code = number_fraction_parts(in_y, b);
    if (code != CALC_OK) x = b.integer;
    return code;
}

uint16_t fraction_operation(BcdWorkNumber& x, const BcdWorkNumber& y, FractionOp op) {
    const BcdWorkNumber in_x = x;
    const BcdWorkNumber in_y = y;
    FractionParts a;
    FractionParts b;
    const uint16_t code = read_both(in_x, in_y, a, b, x);
    if (code != CALC_OK) return code;
    if (fraction_parts_to_improper(a) != CALC_OK || fraction_parts_to_improper(b) != CALC_OK) {
        return decimal_operation(in_x, in_y, op, x);
    }
    FractionParts r;
    if (combine(a, b, op, r) == CALC_OK && write_fraction(r, x) == CALC_OK) return CALC_OK;
    return decimal_operation(in_x, in_y, op, x);
}

// x = a^(p/q) for the improper fraction a and the exponent p/q: the exact fraction (or integer)
// when both powers are integers of at most 15 digits and the result fits the encoding. A code
// leaves the power to the decimal path, x untouched.
uint16_t fraction_power_value(const FractionParts& a, BcdWorkNumber p, BcdWorkNumber q,
                              BcdWorkNumber& x) {
    uint16_t code = fraction_reduce(p, q);
    if (code != CALC_OK) return code;
    const bool reciprocal = is_negative(p);
    number_abs(p);
    // x^0 is left to the decimal power, which also refuses 0^0.
    if (is_zero(p)) return CALC_ERR_MATH;
    BcdWorkNumber num;
    BcdWorkNumber den;
    code = exact_power(a.numerator, p, q, num);
    if (code == CALC_OK) code = exact_power(a.denominator, p, q, den);
    if (code != CALC_OK) return code;
    if (reciprocal) std::swap(num, den);
    return write_fraction(FractionParts{1, number_constants[NCONST_ZERO], num, den}, x);
}

// Plain path of the kinds: 4 plain, 10 fraction, 11 root form, 12 pi form.
int32_t arith_kind(const BcdWorkNumber& x, const BcdWorkNumber& y, bool fraction_op) {
    const int kx = number_b_classify(x);
    const int ky = number_b_classify(y);
    if (kx == BCD_CLASS_ERROR || ky == BCD_CLASS_ERROR) return BCD_CLASS_FINITE;
    if (exact_results()) {
        if (kx == EXACT_CLASS_ROOT) return ky == EXACT_CLASS_PI ? BCD_CLASS_FINITE : kx;
        if (ky == EXACT_CLASS_ROOT) return kx == EXACT_CLASS_PI ? BCD_CLASS_FINITE : ky;
        if (kx == EXACT_CLASS_PI) {
            const bool pi_pair =
                ky == EXACT_CLASS_PI || ky == EXACT_CLASS_FRACTION || ky == BCD_CLASS_FINITE;
            return pi_pair ? kx : BCD_CLASS_FINITE;
        }
        if (ky == EXACT_CLASS_PI) {
            const bool pi_pair =
                !fraction_op && (kx == EXACT_CLASS_FRACTION || kx == BCD_CLASS_FINITE);
            return pi_pair ? ky : BCD_CLASS_FINITE;
        }
    }
    const bool x_fraction = kx == EXACT_CLASS_FRACTION;
    const bool y_fraction = ky == EXACT_CLASS_FRACTION;
    // Without a fraction on either side only the fraction operator asks whether both are
    // integers.
    if (!fraction_op && !x_fraction && !y_fraction) return BCD_CLASS_FINITE;
    const bool x_rational = x_fraction || number_b_is_integer(x) == 1;
    const bool y_rational = y_fraction || number_b_is_integer(y) == 1;
    const bool fractions = fraction_op ? x_rational && y_rational
                                       : (x_fraction && y_rational) || (x_rational && y_fraction);
    return fractions ? int32_t{EXACT_CLASS_FRACTION} : int32_t{BCD_CLASS_FINITE};
}

}  // namespace

int32_t number_b_arith_kind(const BcdWorkNumber& x, const BcdWorkNumber& y) {
    return arith_kind(x, y, false);
}

int32_t number_b_fraction_kind(const BcdWorkNumber& x, const BcdWorkNumber& y) {
    return arith_kind(x, y, true);
}

uint16_t fraction_parts_to_improper(FractionParts& p) {
    if (is_error(p.integer)) return bcd_error_code(p.integer);
    BcdWorkNumber n = p.integer;
    uint16_t code = exact_mul(p.denominator, n);
    if (code == CALC_OK) code = exact_add(p.numerator, n);
    if (code != CALC_OK) {
        p.integer = n;
        return code;
    }
    p.numerator = n;
    p.integer = number_constants[NCONST_ZERO];
    if (p.sign == -1) {
        number_negate(p.numerator);
        p.sign = 1;
    }
    return CALC_OK;
}

uint16_t fraction_reduce(BcdWorkNumber& n, BcdWorkNumber& d) {
    if (is_error(n)) return bcd_error_code(n);
    if (is_error(d)) {
        n = d;
        return bcd_error_code(n);
    }
    if (is_zero(n)) {
        d = number_constants[NCONST_ONE];
        return CALC_OK;
    }
    BcdWorkNumber g = n;
    uint16_t code = number_gcd_core(g, d, 0);
    const bool negative = is_negative(n) != is_negative(d);
    BcdWorkNumber reduced_n = n;
    BcdWorkNumber reduced_d = d;
    number_abs(reduced_n);
    number_abs(reduced_d);
    // g divides both, so the quotients are exact.
    if (code == CALC_OK) code = number_div(g, reduced_n);
    if (code == CALC_OK) code = number_div(g, reduced_d);
    if (code != CALC_OK) return number_make_error(code, n);
    if (negative) number_negate(reduced_n);
    n = reduced_n;
    d = reduced_d;
    return CALC_OK;
}

void fraction_parts_normalize_signs(FractionParts& p) {
    if (is_zero(p.integer)) {
        if (is_negative(p.numerator)) p.sign = -p.sign;
        if (is_negative(p.denominator)) p.sign = -p.sign;
    }
    number_abs(p.integer);
    number_abs(p.numerator);
    number_abs(p.denominator);
}

uint16_t fraction_parts_to_mixed(FractionParts& p) {
    if (is_error(p.integer)) return bcd_error_code(p.integer);
    BcdWorkNumber numerator = p.numerator;
    // The code of the numerator against the denominator: 1 equal, 4 above.
    const CmpCode cmp = number_cmp_finite(p.denominator, numerator);
    if (cmp == CMP_EQUAL || cmp == CMP_GREATER) {
        // q = Int(numerator ÷ denominator) moves into the integer part. The rounded quotient
        // of two long integers can reach the next integer; the remainder shows it.
        BcdWorkNumber q = p.numerator;
        uint16_t code = number_div(p.denominator, q);
        if (code == CALC_OK) code = number_int(q);
        BcdWorkNumber taken = q;
        numerator = p.numerator;
        if (code == CALC_OK) code = exact_mul(p.denominator, taken);
        if (code == CALC_OK) code = exact_sub(taken, numerator);
        if (code == CALC_OK && is_negative(numerator)) {
            code = number_sub(number_constants[NCONST_ONE], q);
            if (code == CALC_OK) code = exact_add(p.denominator, numerator);
        }
        BcdWorkNumber integer = p.integer;
        if (code == CALC_OK) code = exact_add(q, integer);
        if (code != CALC_OK) return set_error(p.integer, code);
        p.integer = integer;
        p.numerator = numerator;
    }
    if (is_negative(p.numerator)) return CALC_OK;
    const uint16_t code = fraction_reduce(p.numerator, p.denominator);
    if (code != CALC_OK) p.integer = p.numerator;
    return code;
}

uint16_t fraction_add(BcdWorkNumber& x, const BcdWorkNumber& y) {
    return fraction_operation(x, y, FractionOp::add);
}

uint16_t fraction_sub(BcdWorkNumber& x, const BcdWorkNumber& y) {
    return fraction_operation(x, y, FractionOp::sub);
}

uint16_t fraction_mul(BcdWorkNumber& x, const BcdWorkNumber& y) {
    return fraction_operation(x, y, FractionOp::mul);
}

uint16_t fraction_div(BcdWorkNumber& x, const BcdWorkNumber& y) {
    return fraction_operation(x, y, FractionOp::div);
}

uint16_t fraction_pow(BcdWorkNumber& x, const BcdWorkNumber& y) {
    const BcdWorkNumber in_x = x;
    const BcdWorkNumber in_y = y;
    FractionParts a;
    FractionParts b;
    const uint16_t code = read_both(in_x, in_y, a, b, x);
    if (code != CALC_OK) return code;
    if (fraction_parts_to_improper(a) == CALC_OK && fraction_parts_to_improper(b) == CALC_OK &&
        fraction_power_value(a, b.numerator, b.denominator, x) == CALC_OK) {
        return CALC_OK;
    }
    BcdWorkNumber exponent = in_y;
    x = in_x;
    number_to_decimal_form(x);
    number_to_decimal_form(exponent);
    return number_op_pow(x, exponent);
}

uint16_t fraction_sqrt(BcdWorkNumber& x) {
    const BcdWorkNumber input = x;
    FractionParts a;
    const uint16_t code = number_fraction_parts(input, a);
    if (code != CALC_OK) {
        x = a.integer;
        return code;
    }
    // A fraction or integer read with the sign -1 is never zero, and has no root: error 3.
    // (The decimal root of a negative number answers 17; the user's √ of a negative number is
    // refused by the value layer before it gets here.)
    if (a.sign < 0) return set_error(x, CALC_ERR_MATH);
    if (fraction_parts_to_improper(a) == CALC_OK &&
        fraction_power_value(a, number_constants[NCONST_ONE], number_constants[NCONST_TWO], x) ==
            CALC_OK) {
        return CALC_OK;
    }
    x = input;
    number_to_decimal_form(x);
    return number_sqrt(x);
}
