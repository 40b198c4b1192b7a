// Multiples of pi and exact function values. The pi arithmetic works on the coefficients as
// fractions, always in lowest terms whatever the user's simplification setting (a coefficient
// in lowest terms is what keeps the pi form short), and restores that setting afterwards.
// Every exact step keeps copies of its operands and falls back to the decimal operation on them.
#include "number/exact/exact_pi.h"

#include "base/system_state.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_integer.h"
#include "number/exact/exact_ops.h"
#include "number/exact/exact_recognize.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_utils.h"

namespace {

// Indexes of the exact-value table in number_constants: decimals, then their exact twins.
constexpr int SINE_DECIMALS = 8;
constexpr int SINE_TWINS = 13;
constexpr int SINE_COUNT = 5;
constexpr int TANGENT_DECIMALS = 18;
constexpr int TANGENT_TWINS = 22;
constexpr int TANGENT_COUNT = 4;

// A decimal x matches a table value when x - t lies more than twelve decimal orders below t
// (or exactly twelve with a leading digit of at most 4): the last digits of a 15-digit result.
constexpr int16_t TABLE_ORDER_GAP = -12;
constexpr int TABLE_MAX_LEADING_DIGIT = 4;

// Angle results below 10^-5 in magnitude are not examined: x/π would be too small a fraction
// to be told apart from rounding.
constexpr int16_t ANGLE_MIN_EXPONENT = -5;
// The tolerance of the angle recognition, 5E-14.
constexpr uint16_t ANGLE_TOLERANCE_DIGIT = 5;
constexpr int16_t ANGLE_TOLERANCE_EXPONENT = -14;

constexpr uint16_t PI_MAX_DENOMINATOR = 999;

using FractionOp = uint16_t (*)(BcdWorkNumber& x, const BcdWorkNumber& y);
using PlainOp = uint16_t (*)(const BcdWorkNumber& s, BcdWorkNumber& acc);

bool is_rational(const BcdWorkNumber& x) {
    return number_b_is_fraction(x) != 0 || number_b_is_integer(x) != 0;
}

// x = x0 op y0 in plain decimal.
uint16_t plain(const BcdWorkNumber& x0, const BcdWorkNumber& y0, BcdWorkNumber& x, PlainOp op) {
    x = x0;
    BcdWorkNumber operand = y0;
    number_to_decimal_form(x);
    number_to_decimal_form(operand);
    return op(operand, x);
}

// a = a op b on the coefficients, reduced.
bool coefficient_op(BcdWorkNumber& a, const BcdWorkNumber& b, FractionOp op) {
    // The pi arithmetic reduces its coefficients whatever the user chose.
    const SetupOverride automatic(&SystemState::manual_simplify, 0);
    return op(a, b) == CALC_OK;
}

uint16_t pi_sum(const BcdWorkNumber& y, BcdWorkNumber& x, FractionOp op, PlainOp fallback) {
    const BcdWorkNumber x0 = x;
    const BcdWorkNumber y0 = y;  // y may be x
    BcdWorkNumber a = x0;
    BcdWorkNumber b = y0;
    if (number_pi_coefficient(a) == CALC_OK && number_pi_coefficient(b) == CALC_OK &&
        coefficient_op(a, b, op) && number_pi_make(a) == CALC_OK) {
        x = a;
        return CALC_OK;
    }
    return plain(x0, y0, x, fallback);
}

// Both operands through op 63, so that a decimal such as 2.5 takes part as the fraction 5/2.
bool recognize_fractions(BcdWorkNumber& a, BcdWorkNumber& b) {
    const BcdWorkNumber& no_tolerance = number_constants[NCONST_ZERO];
    return number_b_op63(a, no_tolerance) == CALC_OK && number_b_op63(b, no_tolerance) == CALC_OK;
}

// |x| matched against count table decimals from index decimals; a match becomes the twin at
// index twins with x's sign.
uint16_t exact_table_step(BcdWorkNumber& x, int decimals, int twins, int count) {
    const uint16_t error = number_b_check(x);
    if (error != CALC_OK) return error;
    if (number_b_classify(x) != BCD_CLASS_FINITE) return CALC_OK;
    const bool negative = number_sign_or_error(x) == CMP_LESS;
    BcdWorkNumber magnitude = x;
    number_abs(magnitude);
    for (int i = 0; i < count; ++i) {
        if (number_near_table(number_constants[decimals + i], magnitude) == 0) continue;
        const BcdWorkNumber& twin = number_constants[twins + i];
        if (!negative) {
            x = twin;
            return CALC_OK;
        }
        // 0 - twin by the form-B subtraction, which keeps the exact form.
        x = number_constants[NCONST_ZERO];
        return number_b_sub(twin, x);
    }
    return CALC_OK;
}

}  // namespace

// --- Pi-form arithmetic -----------------------------------------------------------------------

uint16_t number_pi_add(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return pi_sum(y, x, fraction_add, number_add_alt);
}

uint16_t number_pi_sub(const BcdWorkNumber& y, BcdWorkNumber& x) {
    return pi_sum(y, x, fraction_sub, number_sub_alt);
}

uint16_t number_pi_mul(const BcdWorkNumber& y, BcdWorkNumber& x) {
    const BcdWorkNumber x0 = x;
    const BcdWorkNumber y0 = y;  // y may be x
    BcdWorkNumber a = x0;
    BcdWorkNumber b = y0;
    if (recognize_fractions(a, b)) {
        // Exactly one pi form; the other operand is a plain rational factor.
        BcdWorkNumber* pi_operand = nullptr;
        if (number_b_is_pi_form(a) != 0 && is_rational(b)) pi_operand = &a;
        if (number_b_is_pi_form(b) != 0 && is_rational(a)) pi_operand = &b;
        if (pi_operand != nullptr && number_pi_coefficient(*pi_operand) == CALC_OK &&
            coefficient_op(a, b, fraction_mul) && number_pi_make(a) == CALC_OK) {
            x = a;
            return CALC_OK;
        }
    }
    return plain(x0, y0, x, number_mul);
}

uint16_t number_pi_div(BcdWorkNumber& x, const BcdWorkNumber& y) {
    const BcdWorkNumber x0 = x;
    const BcdWorkNumber y0 = y;  // y may be x
    BcdWorkNumber a = x0;
    BcdWorkNumber b = y0;
    if (recognize_fractions(a, b) && number_b_is_pi_form(a) != 0) {
        if (number_b_is_pi_form(b) != 0) {
            // (pπ)/(qπ) = p/q, no pi left.
            if (number_pi_coefficient(a) == CALC_OK && number_pi_coefficient(b) == CALC_OK &&
                coefficient_op(a, b, fraction_div)) {
                x = a;
                return CALC_OK;
            }
        } else if (is_rational(b)) {
            if (number_pi_coefficient(a) == CALC_OK && coefficient_op(a, b, fraction_div) &&
                number_pi_make(a) == CALC_OK) {
                x = a;
                return CALC_OK;
            }
        }
    }
    return plain(x0, y0, x, number_div);
}

uint16_t number_pi_over_integer(uint16_t d, BcdWorkNumber& x) {
    if (d < 1 || d > PI_MAX_DENOMINATOR) {
        x = BcdWorkNumber{};
        return number_make_error(CALC_ERR_MATH, x);
    }
    if (d == 1) {
        // The coefficient 1 is the integer, not the fraction 1/1.
        x = number_constants[NCONST_ONE];
        return number_pi_make(x);
    }
    BcdWorkNumber denominator;
    number_from_int32(denominator, d);
    const FractionParts parts{1, number_constants[NCONST_ZERO], number_constants[NCONST_ONE],
                              denominator};
    const uint16_t code = number_fraction_build(parts, x);
    return code != CALC_OK ? code : number_pi_make(x);
}

// --- Exact function values ----------------------------------------------------------------------

int32_t number_near_table(const BcdWorkNumber& t, const BcdWorkNumber& x) {
    if (number_b_classify(x) != BCD_CLASS_FINITE || number_b_classify(t) != BCD_CLASS_FINITE) {
        return 0;
    }
    BcdWorkNumber difference = x;
    if (number_sub(t, difference) != CALC_OK) return 0;
    if (difference.exp == 0) return 1;
    const int16_t gap = static_cast<int16_t>(number_exponent10(difference) - number_exponent10(t));
    if (gap < TABLE_ORDER_GAP) return 1;
    const int leading_digit = difference.mant[0] & 0xF;
    return gap == TABLE_ORDER_GAP && leading_digit <= TABLE_MAX_LEADING_DIGIT ? 1 : 0;
}

uint16_t number_b_exact_trig(BcdWorkNumber& x) {
    return exact_table_step(x, SINE_DECIMALS, SINE_TWINS, SINE_COUNT);
}

uint16_t number_b_exact_tan(BcdWorkNumber& x) {
    return exact_table_step(x, TANGENT_DECIMALS, TANGENT_TWINS, TANGENT_COUNT);
}

uint16_t number_b_angle_to_pi_form(BcdWorkNumber& x, const BcdWorkNumber& tolerance, int32_t unit) {
    if (unit != ANGLE_RADIANS || number_b_classify(x) != BCD_CLASS_FINITE) {
        return number_b_check(x);
    }
    // x/π, with the round-off tail of the division removed (π·(1 - 3E-15) reads as π).
    BcdWorkNumber q = x;
    if (number_div(number_constants[NCONST_PI], q) != CALC_OK ||
        number_b_clean_tail(q) != CALC_OK || number_b_op63(q, tolerance) != CALC_OK ||
        !is_rational(q)) {
        return CALC_OK;
    }
    // A coefficient that does not fit the pi form would only turn x into a slightly different
    // decimal; x then stays as it was.
    if (number_pi_make(q) != CALC_OK || number_b_is_pi_form(q) == 0) return CALC_OK;
    x = q;
    return CALC_OK;
}

uint16_t number_b_exact_angle(BcdWorkNumber& x, int32_t unit) {
    if (number_b_check(x) == CALC_OK && number_b_exponent10(x) < ANGLE_MIN_EXPONENT) {
        return CALC_OK;
    }
    BcdWorkNumber tolerance;
    number_from_small_int(tolerance, ANGLE_TOLERANCE_DIGIT);
    number_scale10(tolerance, ANGLE_TOLERANCE_EXPONENT);
    return number_b_angle_to_pi_form(x, tolerance, unit);
}

// --- Extended-form step -------------------------------------------------------------------------
