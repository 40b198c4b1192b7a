// Form-B operations in plain decimal: each turns its operands into plain decimals (op 51) and
// runs the form-A operation, so no exact form comes out of them; the exact arithmetic will
// replace these bodies. The form-A wrappers number_op_add .. number_op_pow and the steps on
// unpacked fractions live here as well.
#include "number/exact/exact_ops.h"

#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_integer.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_utils.h"

namespace {

// Form-A operations with the operand first, with the accumulator first, and with a unit.
using OperandFirst = uint16_t (*)(const BcdWorkNumber& s, BcdWorkNumber& acc);
using AccFirst = uint16_t (*)(BcdWorkNumber& acc, const BcdWorkNumber& s);
using PlainUnit = uint16_t (*)(int32_t unit, BcdWorkNumber& x);

// acc = acc op s on plain decimals. s is copied before acc changes, since they may be the same
// object. A failed conversion of acc leaves its error in acc, which the operation passes on;
// a failed conversion of s is copied into acc by the operation.
uint16_t plain_operand_first(const BcdWorkNumber& s, BcdWorkNumber& acc, OperandFirst op) {
    BcdWorkNumber operand = s;
    number_to_decimal_form(acc);
    number_to_decimal_form(operand);
    return op(operand, acc);
}

uint16_t plain_acc_first(BcdWorkNumber& acc, const BcdWorkNumber& s, AccFirst op) {
    BcdWorkNumber operand = s;
    number_to_decimal_form(acc);
    number_to_decimal_form(operand);
    return op(acc, operand);
}

uint16_t plain_unit(BcdWorkNumber& x, int32_t unit, PlainUnit op) {
    number_to_decimal_form(x);
    return op(unit, x);
}

bool is_zero(const BcdWorkNumber& x) {
    return number_zero_test(x) == CMP_EQUAL;
}

bool is_negative(const BcdWorkNumber& x) {
    return number_sign_or_error(x) == CMP_LESS;
}

}  // namespace

uint16_t number_op_add(BcdWorkNumber& x, const BcdWorkNumber& y) {
    const BcdWorkNumber s = y;
    return number_add(s, x);
}

uint16_t number_op_sub(BcdWorkNumber& x, const BcdWorkNumber& y) {
    const BcdWorkNumber s = y;
    return number_sub(s, x);
}

uint16_t number_op_mul(BcdWorkNumber& x, const BcdWorkNumber& y) {
    const BcdWorkNumber s = y;
    return number_mul(s, x);
}

uint16_t number_op_div(BcdWorkNumber& x, const BcdWorkNumber& y) {
    const BcdWorkNumber s = y;
    return number_div(s, x);
}

uint16_t number_op_pow(BcdWorkNumber& x, const BcdWorkNumber& y) {
    const BcdWorkNumber exponent = y;
    int16_t n = 0;
    if (bcd_classify(x) == BCD_CLASS_ERROR || !number_b_is_integer(exponent) ||
        number_to_int16(exponent, n) != CALC_OK) {
        return number_pow(exponent, x);
    }
    const BcdWorkNumber base = x;
    switch (n) {
        case 2:
            return number_b_mul(base, x);
        case 3: {
            const uint16_t code = number_b_mul(base, x);
            return code != CALC_OK ? code : number_b_mul(base, x);
        }
        case -1:
            x = number_constants[NCONST_ONE];
            return number_b_div(base, x);
        default:
            return number_pow(exponent, x);
    }
}

uint16_t number_b_add(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return plain_operand_first(y, x, number_add);
}

uint16_t number_b_sub(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return plain_operand_first(y, x, number_sub);
}

uint16_t number_b_mul(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return plain_operand_first(y, x, number_mul);
}

uint16_t number_b_div(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return plain_operand_first(y, x, number_div);
}

uint16_t number_b_add_alt(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return plain_operand_first(y, x, number_add_alt);
}

uint16_t number_b_sub_alt(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return plain_operand_first(y, x, number_sub_alt);
}

uint16_t number_b_fraction(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return plain_operand_first(y, x, number_div);
}

uint16_t number_b_pow(BcdWorkNumber& x, const BcdWorkNumber& y) {
    return plain_acc_first(x, y, number_op_pow);
}

uint16_t number_b_op_eq(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return plain_acc_first(r, s, number_op_eq);
}

uint16_t number_b_op_ne(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return plain_acc_first(r, s, number_op_ne);
}

uint16_t number_b_op_lt(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return plain_acc_first(r, s, number_op_lt);
}

uint16_t number_b_op_gt(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return plain_acc_first(r, s, number_op_gt);
}

uint16_t number_b_op_le(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return plain_acc_first(r, s, number_op_le);
}

uint16_t number_b_op_ge(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return plain_acc_first(r, s, number_op_ge);
}

uint16_t number_b_npr(const BcdWorkNumber& r, BcdWorkNumber& n) {
    return plain_operand_first(r, n, number_npr);
}

uint16_t number_b_ncr(const BcdWorkNumber& r, BcdWorkNumber& n) {
    return plain_operand_first(r, n, number_ncr);
}

uint16_t number_b_and(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return plain_acc_first(r, s, number_and);
}

uint16_t number_b_or(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return plain_acc_first(r, s, number_or);
}

uint16_t number_b_xor(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return plain_acc_first(r, s, number_xor);
}

uint16_t number_b_rmdr(const BcdWorkNumber& m, BcdWorkNumber& x) {
    return plain_operand_first(m, x, number_rmdr);
}

uint16_t number_b_int_div(BcdWorkNumber& x, const BcdWorkNumber& m) {
    return plain_acc_first(x, m, number_int_div);
}

uint16_t number_b_sqrt(BcdWorkNumber& x) {
    const uint16_t code = number_to_decimal_form(x);
    return code != CALC_OK ? code : number_sqrt(x);
}

uint16_t number_b_abs(BcdWorkNumber& x) {
    if (bcd_classify(x) == BCD_CLASS_ERROR) return bcd_error_code(x);
    // The sign of a root form is that of its value, so it is read from the decimal value.
    BcdWorkNumber value = x;
    const uint16_t code = number_to_decimal_form(value);
    if (code != CALC_OK) {
        x = value;
        return code;
    }
    if (number_sign_or_error(value) != CMP_LESS) return CALC_OK;
    return number_b_negate(x);
}

uint16_t number_b_negate(BcdWorkNumber& x) {
    const BcdWorkNumber operand = x;
    x = number_constants[NCONST_ZERO];
    return number_b_sub(operand, x);
}

uint16_t number_b_clean_tail(BcdWorkNumber& x) {
    if (bcd_classify(x) == BCD_CLASS_ERROR) return bcd_error_code(x);
    // An exact form's digits are no decimal mantissa, so it has no round-off tail; the other
    // kinds have none either.
    if (number_b_classify(x) != BCD_CLASS_FINITE) return CALC_OK;
    return number_clean_tail(x);
}

uint16_t number_b_sin(BcdWorkNumber& x, int32_t unit) {
    return plain_unit(x, unit, number_sin);
}

uint16_t number_b_cos(BcdWorkNumber& x, int32_t unit) {
    return plain_unit(x, unit, number_cos);
}

uint16_t number_b_atan(BcdWorkNumber& x, int32_t unit) {
    return plain_unit(x, unit, number_atan);
}

uint16_t number_b_atan2(BcdWorkNumber& a, int32_t unit, const BcdWorkNumber& b) {
    BcdWorkNumber y = b;
    number_to_decimal_form(a);
    number_to_decimal_form(y);
    return number_atan2(a, y, unit);
}

uint16_t number_b_from_degrees(BcdWorkNumber& x, int32_t unit) {
    return plain_unit(x, unit, number_deg_to_unit);
}

uint16_t number_b_from_radians(BcdWorkNumber& x, int32_t unit) {
    return plain_unit(x, unit, number_rad_to_unit);
}

uint16_t number_b_from_grads(BcdWorkNumber& x, int32_t unit) {
    return plain_unit(x, unit, number_grad_to_unit);
}

uint16_t fraction_parts_to_improper(FractionParts& p) {
    if (bcd_classify(p.integer) == BCD_CLASS_ERROR) return bcd_error_code(p.integer);
    BcdWorkNumber n = p.integer;
    uint16_t code = number_mul(p.denominator, n);
    if (code == CALC_OK) code = number_add(p.numerator, n);
    if (code != CALC_OK) return number_make_error(code, p.integer);
    p.numerator = n;
    p.integer = number_constants[NCONST_ZERO];
    if (p.sign == -1) {
        number_negate(p.numerator);
        p.sign = 1;
    }
    return CALC_OK;
}

uint16_t fraction_reduce(BcdWorkNumber& n, BcdWorkNumber& d) {
    if (bcd_classify(n) == BCD_CLASS_ERROR) return bcd_error_code(n);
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
    if (bcd_classify(p.integer) == BCD_CLASS_ERROR) return bcd_error_code(p.integer);
    BcdWorkNumber numerator = p.numerator;
    // The code of the numerator against the denominator: 1 equal, 4 above.
    const CmpCode cmp = number_cmp_finite(p.denominator, numerator);
    if (cmp == CMP_EQUAL || cmp == CMP_GREATER) {
        // q = Int(numerator ÷ denominator) moves into the integer part.
        BcdWorkNumber q = p.numerator;
        uint16_t code = number_div(p.denominator, q);
        if (code == CALC_OK) code = number_int(q);
        BcdWorkNumber integer = p.integer;
        BcdWorkNumber taken = q;
        numerator = p.numerator;
        if (code == CALC_OK) code = number_add(q, integer);
        if (code == CALC_OK) code = number_mul(p.denominator, taken);
        if (code == CALC_OK) code = number_sub(taken, numerator);
        if (code != CALC_OK) return number_make_error(code, p.integer);
        p.integer = integer;
        p.numerator = numerator;
    }
    if (is_negative(p.numerator)) return CALC_OK;
    const uint16_t code = fraction_reduce(p.numerator, p.denominator);
    if (code != CALC_OK) p.integer = p.numerator;
    return code;
}
