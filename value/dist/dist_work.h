// Expression helpers on working numbers for the distribution numerics: each returns a new number
// computed through the checked operations of the number layer, so an error in any operand or
// step travels on inside the result and every step is rounded to 15 digits. Sums and
// differences use the evaluator's rule that a result cancelling the first thirteen digit
// positions is exactly 0. For the distribution numerics of value/dist/ and statlib/; nothing
// here is stored.
#pragma once

#include <cstdint>
#include <string_view>

#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_ops.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_utils.h"

// A constant written in decimal ("0.5", "1E-15"); the text must be a valid number.
inline BcdWorkNumber work_num(std::string_view text) {
    BcdWorkNumber w;
    number_from_text(text, w);
    return w;
}

inline BcdWorkNumber work_int(int32_t n) {
    BcdWorkNumber w;
    bcd_from_int32(n, w);
    return w;
}

inline BcdWorkNumber work_error(uint16_t code) {
    BcdWorkNumber w;
    number_make_error(code, w);
    return w;
}

inline BcdWorkNumber work_add(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    BcdWorkNumber r = a;
    number_add_alt(b, r);
    return r;
}

inline BcdWorkNumber work_sub(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    BcdWorkNumber r = a;
    number_sub_alt(b, r);
    return r;
}

inline BcdWorkNumber work_mul(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    BcdWorkNumber r = a;
    number_mul(b, r);
    return r;
}

inline BcdWorkNumber work_div(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    BcdWorkNumber r = a;
    number_div(b, r);
    return r;
}

// a - b in exact-form arithmetic on plain-decimal copies, with the cancellation rule.
inline BcdWorkNumber work_b_sub(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    BcdWorkNumber r = a;
    number_b_sub_alt(b, r);
    return r;
}

template <uint16_t (*Op)(BcdWorkNumber&)>
inline BcdWorkNumber work_apply(const BcdWorkNumber& a) {
    BcdWorkNumber r = a;
    Op(r);
    return r;
}

inline BcdWorkNumber work_neg(const BcdWorkNumber& a) {
    return work_apply<number_negate>(a);
}
inline BcdWorkNumber work_abs(const BcdWorkNumber& a) {
    return work_apply<number_abs>(a);
}
inline BcdWorkNumber work_sqrt(const BcdWorkNumber& a) {
    return work_apply<number_sqrt>(a);
}
inline BcdWorkNumber work_exp(const BcdWorkNumber& a) {
    return work_apply<number_exp>(a);
}
inline BcdWorkNumber work_ln(const BcdWorkNumber& a) {
    return work_apply<number_ln>(a);
}
inline BcdWorkNumber work_square(const BcdWorkNumber& a) {
    return work_apply<number_square>(a);
}
inline BcdWorkNumber work_intg(const BcdWorkNumber& a) {
    return work_apply<number_intg>(a);
}

// The code of a against b: 1 equal, 2 a < b, 4 a > b; 240 when either is an error.
inline int work_cmp(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    BcdWorkNumber copy = a;
    return number_cmp_finite(b, copy);
}

inline bool work_lt(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    return work_cmp(a, b) == CMP_LESS;
}
inline bool work_gt(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    return work_cmp(a, b) == CMP_GREATER;
}
inline bool work_le(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    const int c = work_cmp(a, b);
    return c == CMP_LESS || c == CMP_EQUAL;
}
inline bool work_ge(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    const int c = work_cmp(a, b);
    return c == CMP_GREATER || c == CMP_EQUAL;
}
inline bool work_eq(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    return work_cmp(a, b) == CMP_EQUAL;
}

inline bool work_is_error(const BcdWorkNumber& a) {
    return bcd_error_code(a) != 0;
}
inline bool work_is_zero(const BcdWorkNumber& a) {
    return bcd_classify(a) == BCD_CLASS_FINITE && bcd_sign_test(a) == CMP_EQUAL;
}
inline bool work_is_negative(const BcdWorkNumber& a) {
    return bcd_classify(a) == BCD_CLASS_FINITE && bcd_sign_test(a) == CMP_LESS;
}
// A finite number equal to its Intg.
inline bool work_is_integer(const BcdWorkNumber& a) {
    return bcd_classify(a) == BCD_CLASS_FINITE && work_eq(a, work_intg(a));
}
