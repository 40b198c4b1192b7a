// The argument and result checks of the distribution calculations and the two limits.
#include "value/dist/dist_checks.h"

#include "number/number_dispatch.h"
#include "value/dist/dist_work.h"
#include "value/value_functions.h"

namespace {

// Refuses unusable arguments before a distribution calculation and settles results after it. Code
// 0 means pass, and a number already in error keeps its own code, so an earlier failure stays
// recognisable. The result helpers may rewrite the number they are given, while the argument
// checks only read it. The two functions at the end take a stored number and a whole value, and
// use number_compare_op, which can also fail.
const BcdWorkNumber& zero() {
    static const BcdWorkNumber k = work_int(0);
    return k;
}

const BcdWorkNumber& one() {
    static const BcdWorkNumber k = work_int(1);
    return k;
}

}  // namespace

uint16_t dist_check_finite(const BcdWorkNumber& v) {
    switch (bcd_classify(v)) {
        case BCD_CLASS_FINITE:
            return CALC_OK;
        case BCD_CLASS_ERROR:
            return bcd_error_code(v);
        default:
            return CALC_ERR_INVALID_TYPE;
    }
}

uint16_t dist_check_positive(const BcdWorkNumber& v) {
    if (const uint16_t code = bcd_error_code(v)) return code;
    return work_gt(v, zero()) ? CALC_OK : CALC_ERR_DOMAIN;
}

uint16_t dist_check_nonneg(const BcdWorkNumber& v) {
    if (const uint16_t code = bcd_error_code(v)) return code;
    // Only a true "less than" refuses, so 0 passes here but fails in dist_check_positive.
    return work_lt(v, zero()) ? CALC_ERR_DOMAIN : CALC_OK;
}

uint16_t dist_check_probability(const BcdWorkNumber& v) {
    if (const uint16_t code = bcd_error_code(v)) return code;
    if (work_lt(v, zero()) || work_gt(v, one())) return CALC_ERR_DOMAIN;
    return CALC_OK;
}

uint16_t dist_check_integer(const BcdWorkNumber& v) {
    if (const uint16_t code = bcd_error_code(v)) return code;
    // Taking the absolute value first keeps the rounding direction of work_intg for negative
    // numbers out of the test.
    const BcdWorkNumber a = work_abs(v);
    return work_eq(a, work_intg(a)) ? CALC_OK : CALC_ERR_NOT_INTEGER;
}

uint16_t dist_check_nonneg_integer(const BcdWorkNumber& v) {
    if (const uint16_t code = bcd_error_code(v)) return code;
    // The sign is tested first, so -2.5 answers the domain error and not the integer one.
    if (work_lt(v, zero())) return CALC_ERR_DOMAIN;
    return work_eq(v, work_intg(v)) ? CALC_OK : CALC_ERR_NOT_INTEGER;
}

uint16_t dist_check_pos_integer(const BcdWorkNumber& v) {
    if (const uint16_t code = bcd_error_code(v)) return code;
    if (!work_gt(v, zero())) return CALC_ERR_DOMAIN;
    return work_eq(v, work_intg(v)) ? CALC_OK : CALC_ERR_NOT_INTEGER;
}

uint16_t dist_check_bounds_order(const BcdWorkNumber& lower, const BcdWorkNumber& upper) {
    if (const uint16_t code = bcd_error_code(lower)) return code;
    if (const uint16_t code = bcd_error_code(upper)) return code;
    return work_lt(upper, lower) ? CALC_ERR_WRONG_ARGUMENT_SIZE : CALC_OK;
}

uint16_t dist_result_check(BcdWorkNumber& r) {
    switch (bcd_classify(r)) {
        case BCD_CLASS_FINITE:
            return CALC_OK;
        case BCD_CLASS_ERROR:
            return bcd_error_code(r);
        case BCD_CLASS_PLUS_INF:
        case BCD_CLASS_MINUS_INF:
            // r itself becomes the error value, so a caller may ignore the returned code and still
            // find the failure in the number.
            return number_make_error(CALC_ERR_OVERFLOW, r);
        default:
            return number_make_error(CALC_ERR_MATH, r);
    }
}

uint16_t dist_flush_tiny(BcdWorkNumber& v) {
    if (const uint16_t code = bcd_error_code(v)) return code;
    static const BcdWorkNumber tiny = work_num("1E-99");
    // Without the sign test, -5 would also count as below 1E-99 and be erased.
    if (!work_lt(v, zero()) && work_lt(v, tiny)) v = zero();
    return CALC_OK;
}

void dist_set_plus_limit(BcdWorkNumber& v) {
    number_from_small_int(v, 0);
    // The digits 9, 9, 9 go straight into the mantissa over a prepared zero, and the exponent word
    // ends in 99.
    v.mant[0] = 0x09;
    v.mant[1] = 0x99;
    v.exp = 0x1099;
}

void dist_set_minus_limit(BcdWorkNumber& v) {
    dist_set_plus_limit(v);
    // The sign lives in the exponent word, so the mantissa stays as it is.
    v.exp = 0x6099;
}

uint16_t stest_check_probability(const BcdNumber& v) {
    if (number_is_error(v)) return v.bytes[1];
    const BcdNumber stored_zero = number_stored_small_int(0);
    const BcdNumber stored_one = number_stored_small_int(1);
    // A failed comparison (-1) counts as a failed test.
    if (number_compare_op(stored_zero, v, NUMOP_GE) != RELATION_TRUE) return CALC_ERR_DOMAIN;
    // The second operand is the left side of the relation: the two calls ask v >= 0 and v <= 1.
    if (number_compare_op(stored_one, v, NUMOP_LE) != RELATION_TRUE) return CALC_ERR_DOMAIN;
    return CALC_OK;
}

int calc_check_integer(const CalcValue& v) {
    // Only a real number can be an integer; a list's reference is no number to test.
    if (value_kind(v) != VALUE_KIND_NUMBER || value_is_complex(v) != 0) return 0;
    CalcValue frac;
    value_frac(v, frac, 0);
    // 2.5 leaves 0.5 and answers 0; a comparison that fails also answers 0.
    return number_compare_op(number_stored_small_int(0), value_real_part(frac), NUMOP_EQ) ==
                   RELATION_TRUE
               ? 1
               : 0;
}
