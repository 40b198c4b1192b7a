// The form-B operations that the number dispatchers call, and the form-A wrappers of the four
// basic operations and the power. Form-B operands may hold exact forms (fractions, root forms,
// multiples of pi). For now every form-B operation turns its operands into plain decimals
// (op 51) and runs the form-A operation, so its results are plain decimals; the exact
// arithmetic takes over these bodies under the same names and argument orders. Not here: the
// readers and writers of the exact forms (exact_forms.h), the integer functions
// (exact_integer.h), unit conversion, and the recognition of a decimal as an exact form.
//
// All numbers are working numbers. Each operation returns 0 or the error code now held in its
// result. Two-operand form-B operations take (operand, accumulator) and leave
// "accumulator op operand" in the accumulator, except where said otherwise. An error operand
// is passed on: the accumulator's own error wins, else the operand's error is copied. The
// operand may be the same object as the accumulator.
#pragma once

#include <cstdint>

#include "number/exact/exact_forms.h"
#include "number/number_forms.h"

// Form-A wrappers, both operands plain decimal: x = x op y (by number_add .. number_div on a
// copy of y).
uint16_t number_op_add(BcdWorkNumber& x, const BcdWorkNumber& y);
uint16_t number_op_sub(BcdWorkNumber& x, const BcdWorkNumber& y);
uint16_t number_op_mul(BcdWorkNumber& x, const BcdWorkNumber& y);
uint16_t number_op_div(BcdWorkNumber& x, const BcdWorkNumber& y);
// x = x ^ y. An integer y of 2, 3 or -1 gives x·x, x·x·x or 1 ÷ x by the form-B
// multiplication and division, so small integer powers are as exact as a product; any other
// exponent goes to number_pow.
uint16_t number_op_pow(BcdWorkNumber& x, const BcdWorkNumber& y);

// x = x + y, x - y, x × y, x ÷ y.
uint16_t number_b_add(const BcdWorkNumber& y, BcdWorkNumber& x);
uint16_t number_b_sub(const BcdWorkNumber& y, BcdWorkNumber& x);
uint16_t number_b_mul(const BcdWorkNumber& y, BcdWorkNumber& x);
uint16_t number_b_div(const BcdWorkNumber& y, BcdWorkNumber& x);
// + and - with the cancellation rule (a result that cancels the first thirteen digit positions
// of the larger operand is exactly 0): the evaluator's operators.
uint16_t number_b_add_alt(const BcdWorkNumber& y, BcdWorkNumber& x);
uint16_t number_b_sub_alt(const BcdWorkNumber& y, BcdWorkNumber& x);
// x = x ⌟ y, x ÷ y as an exact fraction where the operands allow it.
uint16_t number_b_fraction(const BcdWorkNumber& y, BcdWorkNumber& x);
// x = x ^ y: base first, exponent second.
uint16_t number_b_pow(BcdWorkNumber& x, const BcdWorkNumber& y);

// The relational operators on plain-decimal copies of the operands: r becomes 1 when
// "r relation s" holds, else 0 (numbers agreeing in their first thirteen digit positions
// count as equal). Errors as number_op_eq.
uint16_t number_b_op_eq(BcdWorkNumber& r, const BcdWorkNumber& s);
uint16_t number_b_op_ne(BcdWorkNumber& r, const BcdWorkNumber& s);
uint16_t number_b_op_lt(BcdWorkNumber& r, const BcdWorkNumber& s);
uint16_t number_b_op_gt(BcdWorkNumber& r, const BcdWorkNumber& s);
uint16_t number_b_op_le(BcdWorkNumber& r, const BcdWorkNumber& s);
uint16_t number_b_op_ge(BcdWorkNumber& r, const BcdWorkNumber& s);

// n nPr r and n nCr r into n, on plain-decimal copies; checks as number_npr.
uint16_t number_b_npr(const BcdWorkNumber& r, BcdWorkNumber& n);
uint16_t number_b_ncr(const BcdWorkNumber& r, BcdWorkNumber& n);

// r And s, r Or s, r Xor s into r, on plain-decimal copies; results 1 or 0.
uint16_t number_b_and(BcdWorkNumber& r, const BcdWorkNumber& s);
uint16_t number_b_or(BcdWorkNumber& r, const BcdWorkNumber& s);
uint16_t number_b_xor(BcdWorkNumber& r, const BcdWorkNumber& s);

// x = x Rmdr m and x = x Int÷ m, on plain-decimal copies; errors as number_rmdr and
// number_int_div.
uint16_t number_b_rmdr(const BcdWorkNumber& m, BcdWorkNumber& x);
uint16_t number_b_int_div(BcdWorkNumber& x, const BcdWorkNumber& m);

// Square root; a negative x gives error 17.
uint16_t number_b_sqrt(BcdWorkNumber& x);
// Absolute value: zero and positive numbers are left as they are (exact forms included); a
// negative x becomes 0 - x by number_b_sub.
uint16_t number_b_abs(BcdWorkNumber& x);
// x = 0 - x by number_b_sub.
uint16_t number_b_negate(BcdWorkNumber& x);
// The round-off tail rule (number_clean_tail) on a plain decimal; exact forms and the other
// kinds are left as they are.
uint16_t number_b_clean_tail(BcdWorkNumber& x);

// sin, cos and tan⁻¹ with the angle unit (0 degrees, 1 radians, 2 grads); errors as
// number_sin, number_cos and number_atan.
uint16_t number_b_sin(BcdWorkNumber& x, int32_t unit);
uint16_t number_b_cos(BcdWorkNumber& x, int32_t unit);
uint16_t number_b_atan(BcdWorkNumber& x, int32_t unit);
// a = the angle of the point (a, b) in the unit, as number_atan2 with x = a and y = b.
uint16_t number_b_atan2(BcdWorkNumber& a, int32_t unit, const BcdWorkNumber& b);
// x, an angle given in degrees, radians or grads, converted into the unit.
uint16_t number_b_from_degrees(BcdWorkNumber& x, int32_t unit);
uint16_t number_b_from_radians(BcdWorkNumber& x, int32_t unit);
uint16_t number_b_from_grads(BcdWorkNumber& x, int32_t unit);

// Steps of the fraction arithmetic on unpacked fractions (FractionParts: sign, integer part,
// numerator, denominator, all plain integers). An error lands in the integer part (in n for
// fraction_reduce) and is returned.
//
// numerator = integer·denominator + numerator and integer = 0; a sign of -1 moves onto the
// numerator and the sign becomes +1.
uint16_t fraction_parts_to_improper(FractionParts& p);
// n and d divided by gcd(|n|, |d|), d made positive and the product of the two signs put on n;
// a zero n makes d = 1.
uint16_t fraction_reduce(BcdWorkNumber& n, BcdWorkNumber& d);
// With an integer part of 0, a negative numerator and a negative denominator each flip the
// sign; then the three parts become their absolute values.
void fraction_parts_normalize_signs(FractionParts& p);
// A numerator at or above the denominator gives its whole part to the integer part; then,
// unless the numerator is negative, numerator and denominator are reduced.
uint16_t fraction_parts_to_mixed(FractionParts& p);
