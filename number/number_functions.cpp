// Real functions with their domain checks. Each function tests its operand's kind and domain,
// unpacks it into the extended form, runs one kernel of the core (core/), rounds once and
// packs; a result that is not a finite number becomes error 3. The kernels know nothing of
// domains, units beyond their own argument or error codes.
#include "number/number_functions.h"

#include "number/core/bcd_core.h"
#include "number/number_checked.h"
#include "number/number_utils.h"

namespace {

// The same as a working number (at most 15 digits).
consteval BcdWorkNumber work_constant(const char* digits, int exponent, bool negative = false) {
    const BcdExtNumber e = bcd_ext_constant(digits, exponent, negative);
    BcdWorkNumber w{};
    for (int i = 0; i < 8; ++i) w.mant[i] = e.digits[i];
    w.exp = e.exp;
    return w;
}

// Largest arguments of sin, cos and tan (exclusive), per unit: beyond them the reduction to a
// quadrant has no digits left to work with.
constexpr BcdWorkNumber TRIG_LIMITS[] = {
    work_constant("9", 9),                // degrees
    work_constant("157079632679489", 8),  // radians, 5E7 pi
    work_constant("1", 10),               // grads
};

constexpr BcdExtNumber PI = bcd_ext_constant("31415926535897932384626", 0);
constexpr BcdExtNumber GRADS_TO_RADIANS = bcd_ext_constant("15707963267948966192313", -2);
constexpr BcdExtNumber GRADS_TO_DEGREES = bcd_ext_constant("9", -1);
constexpr BcdExtNumber ONE = bcd_ext_constant("1", 0);
constexpr BcdExtNumber TWO = bcd_ext_constant("2", 0);
constexpr BcdExtNumber NINE = bcd_ext_constant("9", 0);
constexpr BcdExtNumber TEN = bcd_ext_constant("1", 1);
constexpr BcdExtNumber ONE_EIGHTY = bcd_ext_constant("18", 2);
constexpr BcdExtNumber TWO_HUNDRED = bcd_ext_constant("2", 2);

// atan2 in radians answers pi/4 of the table pi for a slope of exactly 1, so that the result
// matches the pi the user keys in.
constexpr BcdExtNumber TABLE_PI_OVER_4 = bcd_ext_constant("78539816339745", -1);

// Up to this magnitude the three-term series of sinh, tanh, asinh and atanh is exact to 23
// digits, and the general kernels would lose digits to cancellation.
constexpr BcdWorkNumber SMALL_ARGUMENT = work_constant("1", -7);
// asinh and acosh add x to sqrt(x^2 + 1), about 2x: from here that sum overflows.
constexpr BcdWorkNumber HYPERBOLIC_BOUND = work_constant("5", 999);
// nPr and nCr take n below this.
constexpr BcdWorkNumber COUNT_BOUND = work_constant("1", 10);

constexpr BcdWorkNumber WORK_ONE = work_constant("1", 0);
constexpr BcdWorkNumber WORK_MINUS_ONE = work_constant("1", 0, true);

bool valid_unit(int32_t unit) {
    return unit == ANGLE_DEGREES || unit == ANGLE_RADIANS || unit == ANGLE_GRADS;
}

// The operand test every function starts with. Returns true, with code set, when x already
// holds the outcome: an error is kept, any other kind that is not a finite number becomes
// error 3.
bool not_a_number(BcdWorkNumber& x, uint16_t& code) {
    const int kind = bcd_classify(x);
    if (kind == BCD_CLASS_FINITE) return false;
    code = kind == BCD_CLASS_ERROR ? bcd_error_code(x) : number_make_error(CALC_ERR_MATH, x);
    return true;
}

bool is_negative(const BcdWorkNumber& x) {
    return bcd_sign_test(x) == CMP_LESS;
}

// |x| compared with a bound: 1, 2 (|x| below) or 4.
int compare_abs(const BcdWorkNumber& x, const BcdWorkNumber& bound) {
    BcdWorkNumber magnitude = x;
    magnitude.exp = bcd_abs_exp(magnitude.exp);
    return bcd_compare(magnitude, bound);
}

bool is_integer(const BcdWorkNumber& x) {
    BcdExtNumber fraction;
    bcd_unpack(x, fraction);
    bcd_frac(fraction);
    return bcd_zero_test_ext(fraction);
}

// Packs a result that needs no rounding; anything not finite becomes error 3.
uint16_t store(const BcdExtNumber& result, BcdWorkNumber& x) {
    bcd_pack(result, x);
    if (bcd_classify(x) != BCD_CLASS_FINITE) return number_make_error(CALC_ERR_MATH, x);
    return CALC_OK;
}

// Rounds once to 15 digits and packs.
uint16_t finish(BcdExtNumber& result, BcdWorkNumber& x) {
    bcd_round(result);
    return store(result, x);
}

// x * c; the constant is copied because the core may canonicalise its multiplier.
void mul_const(BcdExtNumber& x, BcdExtNumber c) {
    bcd_mul(x, c);
}

// numerator / denominator, truncated to 23 digits.
BcdExtNumber quotient(BcdExtNumber numerator, BcdExtNumber denominator) {
    bcd_div(numerator, denominator);
    return numerator;
}

// An angle in grads from an inverse kernel into the unit; units other than degrees and
// radians stay in grads.
void grads_to_unit(int32_t unit, BcdExtNumber& angle) {
    if (unit == ANGLE_RADIANS) {
        mul_const(angle, GRADS_TO_RADIANS);
    } else if (unit == ANGLE_DEGREES) {
        mul_const(angle, GRADS_TO_DEGREES);
    }
}

using Kernel = void (*)(BcdExtNumber& x);
using UnitKernel = void (*)(int unit, BcdExtNumber& x);

// Unpacks x, runs the kernel, rounds and packs. x is finite.
uint16_t apply(Kernel kernel, BcdWorkNumber& x) {
    BcdExtNumber e;
    bcd_unpack(x, e);
    kernel(e);
    return finish(e, x);
}

// A function with no domain test beyond the kind of x.
uint16_t unary(Kernel kernel, BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    return apply(kernel, x);
}

// ln and log10: negative x is non-real, 0 has no logarithm.
uint16_t logarithm(Kernel kernel, BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    if (is_negative(x)) return number_make_error(CALC_ERR_NON_REAL, x);
    if (x.exp == 0) return number_make_error(CALC_ERR_MATH, x);
    return apply(kernel, x);
}

// ln(1 + x) and log10(1 + x): below -1 non-real; at -1 the kernel's non-finite result ends
// as error 3.
uint16_t logarithm_1p(Kernel kernel, BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    if (bcd_compare(x, WORK_MINUS_ONE) == CMP_LESS) return number_make_error(CALC_ERR_NON_REAL, x);
    return apply(kernel, x);
}

uint16_t trig(UnitKernel kernel, int32_t unit, BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    if (!valid_unit(unit)) return number_make_error(CALC_ERR_ARGUMENT, x);
    if (compare_abs(x, TRIG_LIMITS[unit]) != CMP_LESS) return number_make_error(CALC_ERR_DOMAIN, x);
    BcdExtNumber e;
    bcd_unpack(x, e);
    kernel(unit, e);
    // At a pole of the tangent the kernel leaves UNDEF, which finish turns into error 3.
    return finish(e, x);
}

// Inverse kernels answer in grads.
uint16_t inverse_trig(Kernel kernel, bool bounded, int32_t unit, BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    if (bounded && compare_abs(x, WORK_ONE) == CMP_GREATER) {
        return number_make_error(CALC_ERR_NON_REAL, x);
    }
    BcdExtNumber e;
    bcd_unpack(x, e);
    kernel(e);
    grads_to_unit(unit, e);
    return finish(e, x);
}

// x, an angle in the unit from, into the unit to: one factor formed as a quotient, one
// multiplication, one rounding.
uint16_t convert_angle(int32_t from, int32_t unit, BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    if (!valid_unit(unit)) return number_make_error(CALC_ERR_ARGUMENT, x);
    if (unit == from) return CALC_OK;
    // FACTORS[from][to] as numerator and denominator.
    struct Ratio {
        const BcdExtNumber* numerator;
        const BcdExtNumber* denominator;
    };
    static constexpr Ratio FACTORS[3][3] = {
        {{&ONE, &ONE}, {&PI, &ONE_EIGHTY}, {&TEN, &NINE}},
        {{&ONE_EIGHTY, &PI}, {&ONE, &ONE}, {&TWO_HUNDRED, &PI}},
        {{&NINE, &TEN}, {&PI, &TWO_HUNDRED}, {&ONE, &ONE}},
    };
    const Ratio& r = FACTORS[from][unit];
    BcdExtNumber e;
    bcd_unpack(x, e);
    BcdExtNumber factor = quotient(*r.numerator, *r.denominator);
    bcd_mul(e, factor);
    return finish(e, x);
}

// sinh, tanh, asinh and atanh: the series up to 1E-7, the general kernel above.
uint16_t hyperbolic(Kernel kernel, Kernel series, BcdWorkNumber& x) {
    return apply(compare_abs(x, SMALL_ARGUMENT) == CMP_GREATER ? kernel : series, x);
}

// The integer and fractional parts cut digits and need no rounding.
uint16_t cut(Kernel kernel, BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    BcdExtNumber e;
    bcd_unpack(x, e);
    kernel(e);
    return store(e, x);
}

using DigitRounding = void (*)(int n, BcdExtNumber& x);

uint16_t round_count(DigitRounding rounding, int32_t n, BcdWorkNumber& x) {
    constexpr int32_t MIN_COUNT = 1;
    constexpr int32_t MAX_COUNT = 15;
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    if (x.exp == 0) return CALC_OK;
    if (n < MIN_COUNT || n > MAX_COUNT) return number_make_error(CALC_ERR_DOMAIN, x);
    BcdExtNumber e;
    bcd_unpack(x, e);
    rounding(static_cast<int>(n), e);
    return store(e, x);
}

// The checks shared by nPr and nCr, in their order. Returns true, with code set, when n
// already holds the outcome.
bool count_operands_rejected(const BcdWorkNumber& r, BcdWorkNumber& n, uint16_t& code) {
    if (bcd_classify(n) == BCD_CLASS_ERROR) {
        code = bcd_error_code(n);
        return true;
    }
    if (bcd_classify(r) == BCD_CLASS_ERROR) {
        n = r;
        code = bcd_error_code(n);
        return true;
    }
    uint16_t error = CALC_OK;
    if (bcd_classify(n) != BCD_CLASS_FINITE || bcd_classify(r) != BCD_CLASS_FINITE) {
        error = CALC_ERR_MATH;
    } else if (bcd_compare(n, COUNT_BOUND) != CMP_LESS) {
        error = CALC_ERR_DOMAIN;
    } else if (!is_integer(n)) {
        error = CALC_ERR_NOT_INTEGER;
    } else if (is_negative(n)) {
        error = CALC_ERR_DOMAIN;
    } else if (!is_integer(r)) {
        error = CALC_ERR_NOT_INTEGER;
    } else if (is_negative(r)) {
        error = CALC_ERR_DOMAIN;
    } else if (bcd_compare(n, r) == CMP_LESS) {
        error = CALC_ERR_WRONG_ARGUMENT_SIZE;
    }
    if (error == CALC_OK) return false;
    code = number_make_error(error, n);
    return true;
}

}  // namespace

// --- Roots, exponentials and logarithms ----------------------------------------------------

uint16_t number_sqrt(BcdWorkNumber& x) {
    if (bcd_short_sqrt(x)) return CALC_OK;  // the common case in one pass
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    if (is_negative(x)) return number_make_error(CALC_ERR_NON_REAL, x);
    return apply(bcd_sqrt, x);
}

uint16_t number_exp(BcdWorkNumber& x) {
    return unary(bcd_exp, x);
}

uint16_t number_pow10(BcdWorkNumber& x) {
    return unary(bcd_pow10, x);
}

uint16_t number_ln(BcdWorkNumber& x) {
    return logarithm(bcd_ln, x);
}

uint16_t number_log10(BcdWorkNumber& x) {
    return logarithm(bcd_log10, x);
}

uint16_t number_ln_1p(BcdWorkNumber& x) {
    return logarithm_1p(bcd_ln1p, x);
}

uint16_t number_log10_1p(BcdWorkNumber& x) {
    return logarithm_1p(bcd_log10_1p, x);
}

uint16_t number_pow10_m1(BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    if (x.exp == 0) return CALC_OK;
    return apply(bcd_pow10_m1, x);
}

// --- Trigonometric functions ---------------------------------------------------------------

uint16_t number_sin(int32_t unit, BcdWorkNumber& x) {
    return trig(bcd_sin, unit, x);
}

uint16_t number_cos(int32_t unit, BcdWorkNumber& x) {
    return trig(bcd_cos, unit, x);
}

uint16_t number_tan(int32_t unit, BcdWorkNumber& x) {
    return trig(bcd_tan, unit, x);
}

uint16_t number_asin(int32_t unit, BcdWorkNumber& x) {
    return inverse_trig(bcd_asin, true, unit, x);
}

uint16_t number_acos(int32_t unit, BcdWorkNumber& x) {
    return inverse_trig(bcd_acos, true, unit, x);
}

uint16_t number_atan(int32_t unit, BcdWorkNumber& x) {
    return inverse_trig(bcd_atan, false, unit, x);
}

uint16_t bcd_ext_atan_in_unit(int32_t unit, BcdExtNumber& e) {
    const int kind = bcd_classify_ext(e);
    if (kind == BCD_CLASS_ERROR) return bcd_error_code_ext(e);
    if (kind != BCD_CLASS_FINITE) {
        e = BcdExtNumber{};
        e.digits[0] = WORK_ERROR;
        e.exp = CALC_ERR_MATH;
        return CALC_ERR_MATH;
    }
    bcd_atan(e);
    grads_to_unit(unit, e);
    return CALC_OK;
}

uint16_t number_atan2(BcdWorkNumber& x, const BcdWorkNumber& y, int32_t unit) {
    if (bcd_classify(x) == BCD_CLASS_ERROR) return bcd_error_code(x);
    if (bcd_classify(y) == BCD_CLASS_ERROR) {
        x = y;
        return bcd_error_code(x);
    }
    if (bcd_classify(x) != BCD_CLASS_FINITE || bcd_classify(y) != BCD_CLASS_FINITE) {
        return number_make_error(CALC_ERR_MATH, x);
    }
    if (x.exp == 0 && y.exp == 0) return number_make_error(CALC_ERR_MATH, x);

    BcdExtNumber half_turn;
    if (unit == ANGLE_DEGREES) {
        half_turn = ONE_EIGHTY;
    } else if (unit == ANGLE_RADIANS) {
        bcd_unpack(number_constants[NCONST_PI], half_turn);
    } else {
        half_turn = TWO_HUNDRED;
    }
    const bool y_negative = is_negative(y);
    BcdExtNumber result;
    if (y.exp == 0) {
        // On the x axis: 0 or the half turn.
        if (!is_negative(x)) return store(BcdExtNumber{}, x);
        return store(half_turn, x);
    }
    if (x.exp == 0) {
        // On the y axis: a quarter turn with the sign of y.
        result = quotient(half_turn, TWO);
        if (y_negative) bcd_negate_exp(result.exp);
        return finish(result, x);
    }

    BcdExtNumber slope;
    BcdExtNumber divisor;
    bcd_unpack(y, slope);
    bcd_unpack(x, divisor);
    bcd_div(slope, divisor);
    if (bcd_classify_ext(slope) != BCD_CLASS_FINITE) return number_make_error(CALC_ERR_MATH, x);
    BcdExtNumber magnitude = slope;
    magnitude.exp = bcd_abs_exp(magnitude.exp);
    if (unit == ANGLE_RADIANS && bcd_compare_ext(magnitude, ONE) == CMP_EQUAL) {
        result = TABLE_PI_OVER_4;
        if (bcd_sign_test_ext(slope) == CMP_LESS) bcd_negate_exp(result.exp);
    } else {
        result = slope;
        bcd_ext_atan_in_unit(unit, result);
        bcd_round(result);
        if (bcd_classify_ext(result) != BCD_CLASS_FINITE) {
            return number_make_error(CALC_ERR_MATH, x);
        }
    }
    if (is_negative(x)) {
        // Left half plane: the arctangent of the slope points the opposite way; turn it by a
        // half turn towards the side of y.
        if (y_negative) bcd_negate_exp(half_turn.exp);
        bcd_add(half_turn, result);
    }
    return finish(result, x);
}

// --- Angle conversions ---------------------------------------------------------------------

uint16_t number_deg_to_unit(int32_t unit, BcdWorkNumber& x) {
    return convert_angle(ANGLE_DEGREES, unit, x);
}

uint16_t number_rad_to_unit(int32_t unit, BcdWorkNumber& x) {
    return convert_angle(ANGLE_RADIANS, unit, x);
}

uint16_t number_grad_to_unit(int32_t unit, BcdWorkNumber& x) {
    return convert_angle(ANGLE_GRADS, unit, x);
}

// --- Hyperbolic functions ------------------------------------------------------------------

uint16_t number_sinh(BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    return hyperbolic(bcd_sinh, bcd_sinh_series, x);
}

uint16_t number_cosh(BcdWorkNumber& x) {
    return unary(bcd_cosh, x);
}

uint16_t number_tanh(BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    return hyperbolic(bcd_tanh, bcd_tanh_series, x);
}

uint16_t number_asinh(BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    if (compare_abs(x, HYPERBOLIC_BOUND) != CMP_LESS) return number_make_error(CALC_ERR_DOMAIN, x);
    return hyperbolic(bcd_asinh, bcd_asinh_series, x);
}

uint16_t number_acosh(BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    if (bcd_compare(x, HYPERBOLIC_BOUND) != CMP_LESS) return number_make_error(CALC_ERR_DOMAIN, x);
    if (bcd_compare(x, WORK_ONE) == CMP_LESS) return number_make_error(CALC_ERR_NON_REAL, x);
    return apply(bcd_acosh, x);
}

uint16_t number_atanh(BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    const int against_one = compare_abs(x, WORK_ONE);
    if (against_one == CMP_GREATER) return number_make_error(CALC_ERR_NON_REAL, x);
    if (against_one == CMP_EQUAL) return number_make_error(CALC_ERR_MATH, x);
    return hyperbolic(bcd_atanh, bcd_atanh_series, x);
}

// --- Sign, integer parts and rounding ------------------------------------------------------

uint16_t number_abs(BcdWorkNumber& x) {
    const int kind = bcd_classify(x);
    if (kind == BCD_CLASS_ERROR) return bcd_error_code(x);
    if (kind != BCD_CLASS_FINITE && kind != BCD_CLASS_PLUS_INF && kind != BCD_CLASS_MINUS_INF) {
        return number_make_error(CALC_ERR_MATH, x);
    }
    x.exp = bcd_abs_exp(x.exp);
    return CALC_OK;
}

uint16_t number_negate(BcdWorkNumber& x) {
    const int kind = bcd_classify(x);
    if (kind == BCD_CLASS_ERROR) return bcd_error_code(x);
    if (kind != BCD_CLASS_FINITE && kind != BCD_CLASS_PLUS_INF && kind != BCD_CLASS_MINUS_INF) {
        return number_make_error(CALC_ERR_MATH, x);
    }
    bcd_negate_exp(x.exp);
    return CALC_OK;
}

uint16_t number_int(BcdWorkNumber& x) {
    return cut(bcd_int, x);
}

uint16_t number_frac(BcdWorkNumber& x) {
    return cut(bcd_frac, x);
}

uint16_t number_intg(BcdWorkNumber& x) {
    return cut(bcd_intg, x);
}

uint16_t number_round_int(BcdWorkNumber& x) {
    uint16_t code = CALC_OK;
    if (not_a_number(x, code)) return code;
    if (x.exp == 0) return CALC_OK;
    return cut(bcd_round_to_int, x);
}

uint16_t number_round_digits(int32_t n, BcdWorkNumber& x) {
    return round_count(bcd_round_digits, n, x);
}

uint16_t number_round_places(int32_t n, BcdWorkNumber& x) {
    return round_count(bcd_round_up_digits, n, x);
}

// --- Square and reciprocal -----------------------------------------------------------------

uint16_t number_square(BcdWorkNumber& x) {
    const BcdWorkNumber factor = x;
    return number_mul(factor, x);
}

uint16_t number_reciprocal(BcdWorkNumber& x) {
    BcdWorkNumber result = number_constants[NCONST_ONE];
    const uint16_t code = number_div(x, result);
    x = result;
    return code;
}

// --- Factorial, permutations and combinations ----------------------------------------------

uint16_t number_factorial(BcdWorkNumber& x) {
    const BcdWorkNumber r = x;
    return number_npr(r, x);
}

uint16_t number_npr(const BcdWorkNumber& r, BcdWorkNumber& n) {
    uint16_t code = CALC_OK;
    if (count_operands_rejected(r, n, code)) return code;
    if (r.exp == 0) {
        n = number_constants[NCONST_ONE];
        return CALC_OK;
    }
    BcdExtNumber count;
    BcdExtNumber result;
    bcd_unpack(r, count);
    bcd_unpack(n, result);
    bcd_npr(count, result);
    return finish(result, n);
}

uint16_t number_ncr(const BcdWorkNumber& r, BcdWorkNumber& n) {
    uint16_t code = CALC_OK;
    if (count_operands_rejected(r, n, code)) return code;
    if (r.exp == 0 || bcd_compare(r, n) == CMP_EQUAL) {
        n = number_constants[NCONST_ONE];
        return CALC_OK;
    }
    // C(n, r) = C(n, n - r): the kernel loops over the smaller count. Both are integers below
    // 1E10, so n - r is exact.
    BcdWorkNumber rest = n;
    number_sub(r, rest);
    const BcdWorkNumber& k = bcd_compare(rest, r) == CMP_LESS ? rest : r;
    BcdExtNumber count;
    BcdExtNumber result;
    bcd_unpack(k, count);
    bcd_unpack(n, result);
    bcd_ncr(result, count);
    return finish(result, n);
}
