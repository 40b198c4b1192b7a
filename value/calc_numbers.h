// The small stored-number arithmetic (form B, exact forms kept) that the calculus workers
// (eval/calculus/) and the statistics library share, and the moves between a stored number and
// the first half of a value. Plain functions over number/number_dispatch.h; they own nothing.
//
// What these helpers have in common with the graph engine's (storage/graph/graph_numbers.h) is
// that code, called under the names used here: the number of a text or an integer, the error
// value, the product, the quotient, the absolute value and the round-off-tail removal with exact
// forms kept, and the zero and negative tests. The rest keeps conventions of its own that the
// callers' results rest on: cn_add and cn_sub take the evaluator's cancellation rule
// (NUMOP_ADD_ALT and NUMOP_SUB_ALT, where gnum_add_b and gnum_sub_b take the plain sum), cn_negate
// keeps exact forms (gnum_negate answers plain decimal), cn_rel answers the relation as 1, 0 or -1
// (the gnum_lt family a bool), and cn_exponent spans every exponent with -1000 for zero and 1000
// for an error or a non-finite value (gnum_exponent -99..99, 0 below, -100 for an error).
#pragma once

#include <cstdint>

#include "number/number_dispatch.h"
#include "number/number_forms.h"
#include "storage/graph/graph_numbers.h"
#include "value/value.h"

inline BcdNumber cn_from_text(const char* text) {
    return gnum_text(text);
}
inline BcdNumber cn_from_int(int32_t n) {
    return gnum_int(n);
}
BcdNumber cn_zero();
inline BcdNumber cn_error(uint16_t code) {
    return gnum_error(code);
}
// a op b through number_binop_b.
BcdNumber cn_op(const BcdNumber& a, NumOp op, const BcdNumber& b);
BcdNumber cn_add(const BcdNumber& a, const BcdNumber& b);  // NUMOP_ADD_ALT
BcdNumber cn_sub(const BcdNumber& a, const BcdNumber& b);  // NUMOP_SUB_ALT
inline BcdNumber cn_mul(const BcdNumber& a, const BcdNumber& b) {
    return gnum_mul_b(a, b);
}
inline BcdNumber cn_div(const BcdNumber& a, const BcdNumber& b) {
    return gnum_div_b(a, b);
}
inline BcdNumber cn_abs(const BcdNumber& a) {
    return gnum_abs_b(a);
}
BcdNumber cn_negate(const BcdNumber& a);
// The round-off tail removed (NUMOP_CLEAN_TAIL).
inline BcdNumber cn_clean(const BcdNumber& a) {
    return gnum_clean_b(a);
}
// The relation "a code b" (NumOp 5..10): 1, 0, or -1 when not comparable.
int cn_rel(const BcdNumber& a, NumOp code, const BcdNumber& b);
// False for an error value.
inline bool cn_is_zero(const BcdNumber& a) {
    return gnum_is_zero(a);
}
inline bool cn_is_negative(const BcdNumber& a) {
    return gnum_is_negative(a);
}
// The decimal exponent; -1000 for zero, 1000 for an error or a non-finite value.
int cn_exponent(const BcdNumber& a);
// a rounded to n significant digits.
BcdNumber cn_round_digits(const BcdNumber& a, int n);
// The real number of a value's first half.
BcdNumber cn_of(const CalcValue& v);
CalcValue cv_of(const BcdNumber& n);
