// The form-B operations: the choice between root-form, pi-form, fraction and plain-decimal
// arithmetic for the four operations, the power with its special cases (root-form and
// half-integer powers, fraction powers, odd roots of negative bases), the twins of the form-A
// operations, the small unary operations and comparisons, the form-B trigonometric operations
// with their exact steps, and the form-A wrappers number_op_add .. number_op_pow.
#include "number/exact/exact_ops.h"

#include <array>

#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_arith.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_integer.h"
#include "number/exact/exact_pi.h"
#include "number/exact/exact_recognize.h"
#include "number/exact/exact_root.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_utils.h"

namespace {

constexpr uint16_t PI_FACTOR_DEGREES = 180;  // π/180 per degree
constexpr uint16_t PI_FACTOR_GRADS = 200;    // π/200 per grad

enum class BasicOp { add, sub, add_alt, sub_alt, mul, div, fraction };

// Form-A operations with the operand first and with the accumulator first.
using OperandFirst = uint16_t (*)(const BcdWorkNumber& s, BcdWorkNumber& acc);
using AccFirst = uint16_t (*)(BcdWorkNumber& acc, const BcdWorkNumber& s);

bool is_error(const BcdWorkNumber& x) {
    return bcd_classify(x) == BCD_CLASS_ERROR;
}

bool exact_results() {
    return system_state.exact_results == 1;
}

bool is_negative_value(const BcdWorkNumber& x) {
    return number_b_sign_test(x) == CMP_LESS;
}

bool is_rational(const BcdWorkNumber& x) {
    return number_b_is_fraction(x) == 1 || number_b_is_integer(x) == 1;
}

// The accumulator's error wins, else the operand's is copied. True when x now holds an error.
bool pass_error(const BcdWorkNumber& y, BcdWorkNumber& x, uint16_t& code) {
    if (!is_error(x) && is_error(y)) x = y;
    code = bcd_error_code(x);
    return code != CALC_OK;
}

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

uint16_t root_operation(BasicOp op, BcdWorkNumber& x, const BcdWorkNumber& y) {
    switch (op) {
        case BasicOp::add:
        case BasicOp::add_alt:
            return number_root_add(x, y);
        case BasicOp::sub:
        case BasicOp::sub_alt:
            return number_root_sub(x, y);
        case BasicOp::mul:
            return number_root_mul(x, y);
        case BasicOp::div:
        case BasicOp::fraction:
            break;
    }
    return number_root_div(x, y);
}

uint16_t pi_operation(BasicOp op, BcdWorkNumber& x, const BcdWorkNumber& y) {
    switch (op) {
        case BasicOp::add:
        case BasicOp::add_alt:
            return number_pi_add(y, x);
        case BasicOp::sub:
        case BasicOp::sub_alt:
            return number_pi_sub(y, x);
        case BasicOp::mul:
            return number_pi_mul(y, x);
        case BasicOp::div:
        case BasicOp::fraction:
            break;
    }
    return number_pi_div(x, y);
}

uint16_t fraction_operation(BasicOp op, BcdWorkNumber& x, const BcdWorkNumber& y) {
    switch (op) {
        case BasicOp::add:
        case BasicOp::add_alt:
            return fraction_add(x, y);
        case BasicOp::sub:
        case BasicOp::sub_alt:
            return fraction_sub(x, y);
        case BasicOp::mul:
            return fraction_mul(x, y);
        case BasicOp::div:
        case BasicOp::fraction:
            break;
    }
    return fraction_div(x, y);
}

OperandFirst plain_function(BasicOp op) {
    switch (op) {
        case BasicOp::add:
            return number_add;
        case BasicOp::sub:
            return number_sub;
        case BasicOp::add_alt:
            return number_add_alt;
        case BasicOp::sub_alt:
            return number_sub_alt;
        case BasicOp::mul:
            return number_mul;
        case BasicOp::div:
        case BasicOp::fraction:
            break;
    }
    return number_div;
}

uint16_t basic_operation(const BcdWorkNumber& y, BcdWorkNumber& x, BasicOp op) {
    uint16_t code = CALC_OK;
    if (pass_error(y, x, code)) return code;
    const BcdWorkNumber operand = y;  // y may be x
    const int32_t kind = op == BasicOp::fraction ? number_b_fraction_kind(x, operand)
                                                 : number_b_arith_kind(x, operand);
    switch (kind) {
        case EXACT_CLASS_ROOT:
            return root_operation(op, x, operand);
        case EXACT_CLASS_PI:
            return pi_operation(op, x, operand);
        case EXACT_CLASS_FRACTION:
            return fraction_operation(op, x, operand);
        default:
            return plain_operand_first(operand, x, plain_function(op));
    }
}

// The power without root-form and half-integer steps, for operands already free of root and
// pi forms: a fraction base with a fraction or integer exponent by fraction_pow, anything else
// in plain decimal.
uint16_t rational_power(BcdWorkNumber& x, const BcdWorkNumber& y) {
    if (number_b_is_fraction(x) == 1 && is_rational(y)) return fraction_pow(x, y);
    return plain_acc_first(x, y, number_op_pow);
}

// Both through op 69; an error of either ends in x.
uint16_t root_pi_to_decimal(BcdWorkNumber& x, BcdWorkNumber& y) {
    uint16_t code = number_b_root_pi_to_decimal(x);
    if (code != CALC_OK) return code;
    code = number_b_root_pi_to_decimal(y);
    if (code != CALC_OK) x = y;
    return code;
}

// 1 when y is a fraction with denominator 2; k receives its signed improper numerator.
bool half_integer(const BcdWorkNumber& y, BcdWorkNumber& k) {
    FractionParts p;
    if (number_b_is_fraction(y) == 0 || number_fraction_parts(y, p) != CALC_OK ||
        bcd_equal(p.denominator, number_constants[NCONST_TWO]) != CMP_EQUAL ||
        fraction_parts_to_improper(p) != CALC_OK) {
        return false;
    }
    k = p.numerator;
    return true;
}

// Shapes the exponent for the half-integer test: reduced (a fraction stored unreduced under
// manual simplification would hide its denominator 2) and, when it is a decimal, the fraction
// it stands for.
uint16_t exponent_as_fraction(BcdWorkNumber& e) {
    const uint16_t code = number_b_to_mixed(e);
    if (code != CALC_OK) return code;
    return number_b_op63(e, number_constants[NCONST_ZERO]);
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
    if (is_error(x) || number_b_is_integer(exponent) == 0 ||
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
    return basic_operation(y, x, BasicOp::add);
}

uint16_t number_b_sub(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return basic_operation(y, x, BasicOp::sub);
}

uint16_t number_b_mul(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return basic_operation(y, x, BasicOp::mul);
}

uint16_t number_b_div(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return basic_operation(y, x, BasicOp::div);
}

uint16_t number_b_add_alt(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return basic_operation(y, x, BasicOp::add_alt);
}

uint16_t number_b_sub_alt(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return basic_operation(y, x, BasicOp::sub_alt);
}

uint16_t number_b_fraction(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return basic_operation(y, x, BasicOp::fraction);
}

uint16_t number_b_pow(BcdWorkNumber& x, const BcdWorkNumber& y) {
    uint16_t code = CALC_OK;
    if (pass_error(y, x, code)) return code;
    BcdWorkNumber exponent = y;
    if (exact_results()) {
        if (number_b_is_root_form(x) == 1 && number_b_is_integer(exponent) == 1) {
            return number_root_pow(exponent, x);
        }
        if (number_b_is_pi_form(x) == 1 &&
            bcd_equal(exponent, number_constants[NCONST_ONE]) == CMP_EQUAL) {
            return CALC_OK;
        }
    }
    code = root_pi_to_decimal(x, exponent);
    if (code != CALC_OK) return code;
    if (is_negative_value(x) && number_b_is_integer(exponent) == 0) {
        return number_b_pow_negative_base(x, exponent);
    }
    if (exact_results()) {
        code = exponent_as_fraction(exponent);
        if (code != CALC_OK) {
            x = exponent;
            return code;
        }
        BcdWorkNumber k;
        if (half_integer(exponent, k)) return number_b_pow_half_integer(x, exponent);
    }
    return rational_power(x, exponent);
}

uint16_t number_b_pow_negative_base(BcdWorkNumber& x, const BcdWorkNumber& y) {
    uint16_t code = CALC_OK;
    if (pass_error(y, x, code)) return code;
    const BcdWorkNumber exponent = y;  // y may be x
    // The rule of odd roots is for negative bases; any other base has its ordinary power.
    if (!is_negative_value(x)) return number_b_pow(x, exponent);
    // The exponent as the shortest fraction, reduced: its denominator decides whether the
    // power is real, its numerator the sign.
    BcdWorkNumber t = exponent;
    code = number_b_abs(t);
    if (code == CALC_OK) code = number_b_to_mixed(t);
    if (code != CALC_OK) {
        x = t;
        return code;
    }
    std::array<BcdWorkNumber, 3> triple = {t, BcdWorkNumber{}, BcdWorkNumber{}};
    if (number_decimal_to_fraction(triple, number_constants[NCONST_ZERO]) == 0 ||
        number_b_is_even(triple[2]) == 1) {
        x = BcdWorkNumber{};
        return number_make_error(CALC_ERR_NON_REAL, x);
    }
    // With an odd denominator, integer·denominator + numerator is odd exactly when one of
    // integer and numerator is.
    const bool odd = number_b_is_odd(triple[0]) != number_b_is_odd(triple[1]);
    BcdWorkNumber magnitude = x;
    code = number_b_abs(magnitude);
    if (code == CALC_OK) code = number_b_pow(magnitude, exponent);
    if (code == CALC_OK && odd) code = number_b_negate(magnitude);
    x = magnitude;
    return code;
}

uint16_t number_b_pow_half_integer(BcdWorkNumber& x, const BcdWorkNumber& y) {
    uint16_t code = CALC_OK;
    if (pass_error(y, x, code)) return code;
    const BcdWorkNumber in_x = x;
    const BcdWorkNumber in_y = y;
    BcdWorkNumber k;
    if (!is_negative_value(in_x) && half_integer(in_y, k)) {
        BcdWorkNumber root = in_x;
        code = number_b_sqrt(root);
        if (code == CALC_OK && exact_results() && number_b_is_root_form(root) == 1) {
            code = number_root_pow(k, root);
        } else if (code == CALC_OK) {
            code = number_b_root_pi_to_decimal(root);
            if (code == CALC_OK) code = rational_power(root, k);
        }
        if (code == CALC_OK) {
            x = root;
            return CALC_OK;
        }
    }
    x = in_x;
    BcdWorkNumber exponent = in_y;
    code = root_pi_to_decimal(x, exponent);
    if (code != CALC_OK) return code;
    return rational_power(x, exponent);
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
    if (is_error(x)) return bcd_error_code(x);
    if (exact_results()) return number_b_sqrt_exact(x);
    const uint16_t code = number_b_root_pi_to_decimal(x);
    if (code != CALC_OK) return code;
    if (number_b_is_fraction(x) == 1) return fraction_sqrt(x);
    return number_sqrt(x);
}

uint16_t number_b_abs(BcdWorkNumber& x) {
    if (is_error(x)) return bcd_error_code(x);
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
    if (is_error(x)) return bcd_error_code(x);
    // An exact form's digits are no decimal mantissa, so it has no round-off tail; the other
    // kinds have none either.
    if (number_b_classify(x) != BCD_CLASS_FINITE) return CALC_OK;
    return number_clean_tail(x);
}

uint16_t number_b_square(BcdWorkNumber& x) {
    const BcdWorkNumber factor = x;
    return number_b_mul(factor, x);
}

uint16_t number_b_reciprocal(BcdWorkNumber& x) {
    const BcdWorkNumber divisor = x;
    x = number_constants[NCONST_ONE];
    return number_b_div(divisor, x);
}

uint16_t number_b_cube_root(BcdWorkNumber& x) {
    BcdWorkNumber third = number_constants[NCONST_ONE];
    number_b_fraction(number_constants[NCONST_THREE], third);
    return number_b_pow(x, third);
}

CmpCode number_b_compare(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    BcdWorkNumber plain_a = a;
    BcdWorkNumber plain_b = b;
    number_to_decimal_form(plain_a);
    number_to_decimal_form(plain_b);
    return number_compare_copy(plain_a, plain_b);
}

CmpCode number_compare_copy(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    if (is_error(a) || is_error(b)) return CMP_NOT_COMPARABLE;
    // The code of b against a: 2 when b < a, that is a > b.
    BcdWorkNumber copy = b;
    return number_cmp_finite(a, copy);
}

CmpCode number_b_sign_test(const BcdWorkNumber& x) {
    BcdWorkNumber plain = x;
    number_to_decimal_form(plain);
    return number_sign_copy(plain);
}

CmpCode number_sign_copy(const BcdWorkNumber& x) {
    return number_sign_or_error(x);
}

CmpCode number_b_compare_one(const BcdWorkNumber& x) {
    BcdWorkNumber plain = x;
    number_to_decimal_form(plain);
    if (is_error(plain)) return CMP_NOT_COMPARABLE;
    // The code of x against 1.
    return number_cmp_finite(number_constants[NCONST_ONE], plain);
}

uint16_t number_b_sin(BcdWorkNumber& x, int32_t unit) {
    uint16_t code = number_to_decimal_form(x);
    if (code == CALC_OK) code = number_sin(unit, x);
    if (code != CALC_OK || !exact_results()) return code;
    return number_b_exact_trig(x);
}

uint16_t number_b_cos(BcdWorkNumber& x, int32_t unit) {
    uint16_t code = number_to_decimal_form(x);
    if (code == CALC_OK) code = number_cos(unit, x);
    if (code != CALC_OK || !exact_results()) return code;
    return number_b_exact_trig(x);
}

uint16_t number_b_atan(BcdWorkNumber& x, int32_t unit) {
    uint16_t code = number_to_decimal_form(x);
    if (code == CALC_OK) code = number_atan(unit, x);
    if (code != CALC_OK || !exact_results()) return code;
    return number_b_exact_angle(x, unit);
}

uint16_t number_b_atan2(BcdWorkNumber& a, int32_t unit, const BcdWorkNumber& b) {
    BcdWorkNumber y = b;
    number_to_decimal_form(a);
    number_to_decimal_form(y);
    const uint16_t code = number_atan2(a, y, unit);
    if (code != CALC_OK || !exact_results()) return code;
    return number_b_exact_angle(a, unit);
}

namespace {

// x × π/d as a pi form while exact results are on and the unit is radians; else the decimal
// conversion.
uint16_t angle_to_radians(BcdWorkNumber& x, int32_t unit, uint16_t pi_divisor,
                          uint16_t (*decimal)(int32_t, BcdWorkNumber&)) {
    if (exact_results() && unit == ANGLE_RADIANS) {
        BcdWorkNumber factor;
        const uint16_t code = number_pi_over_integer(pi_divisor, factor);
        if (code != CALC_OK) {
            x = factor;
            return code;
        }
        return number_b_mul(factor, x);
    }
    const uint16_t code = number_to_decimal_form(x);
    return code != CALC_OK ? code : decimal(unit, x);
}

}  // namespace

uint16_t number_b_from_degrees(BcdWorkNumber& x, int32_t unit) {
    return angle_to_radians(x, unit, PI_FACTOR_DEGREES, number_deg_to_unit);
}

uint16_t number_b_from_grads(BcdWorkNumber& x, int32_t unit) {
    return angle_to_radians(x, unit, PI_FACTOR_GRADS, number_grad_to_unit);
}

uint16_t number_b_from_radians(BcdWorkNumber& x, int32_t unit) {
    // Radians into radians: the value stays, and is shown as a multiple of pi where it is one.
    if (exact_results() && unit == ANGLE_RADIANS) return number_b_exact_angle(x, unit);
    const uint16_t code = number_to_decimal_form(x);
    return code != CALC_OK ? code : number_rad_to_unit(unit, x);
}
