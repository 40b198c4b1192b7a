// The small stored-number arithmetic (form B, exact forms kept) that the calculus workers
// (eval/calculus/) and the statistics library share, and the moves between a stored number and
// the first half of a value. Plain functions over number/number_dispatch.h; they own nothing.
#pragma once

#include <cstdint>

#include "number/number_dispatch.h"
#include "number/number_forms.h"
#include "value/value.h"

BcdNumber cn_from_text(const char* text);
BcdNumber cn_from_int(int32_t n);
BcdNumber cn_zero();
BcdNumber cn_error(uint16_t code);
// a op b through number_binop_b.
BcdNumber cn_op(const BcdNumber& a, NumOp op, const BcdNumber& b);
BcdNumber cn_add(const BcdNumber& a, const BcdNumber& b);  // NumOp 48
BcdNumber cn_sub(const BcdNumber& a, const BcdNumber& b);  // NumOp 49
BcdNumber cn_mul(const BcdNumber& a, const BcdNumber& b);
BcdNumber cn_div(const BcdNumber& a, const BcdNumber& b);
BcdNumber cn_abs(const BcdNumber& a);
BcdNumber cn_negate(const BcdNumber& a);
BcdNumber cn_clean(const BcdNumber& a);  // NumOp 44, the round-off tail removed
// The relation "a code b" (NumOp 5..10): 1, 0, or -1 when not comparable.
int cn_rel(const BcdNumber& a, NumOp code, const BcdNumber& b);
bool cn_is_zero(const BcdNumber& a);
bool cn_is_negative(const BcdNumber& a);
// The decimal exponent; -1000 for zero, 1000 for an error or a non-finite value.
int cn_exponent(const BcdNumber& a);
// a rounded to n significant digits.
BcdNumber cn_round_digits(const BcdNumber& a, int n);
// The real number of a value's first half.
BcdNumber cn_of(const CalcValue& v);
CalcValue cv_of(const BcdNumber& n);
