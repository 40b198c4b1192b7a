// The form-B operations that the number dispatchers call, and the form-A wrappers of the four
// basic operations and the power. Form-B operands may hold exact forms (fractions, root forms,
// multiples of pi). Each arithmetic operation picks fraction, root-form or pi-form arithmetic
// when its operands allow it (exact_arith.h), and otherwise computes in plain decimal; an
// exact path that fails is done again in plain decimal from the input operands. The twins of
// the other form-A operations (relations, nPr, logic, Rmdr) compute on plain-decimal copies
// and never make an exact form. Not here: the readers and writers of the exact forms
// (exact_forms.h), fraction arithmetic (exact_arith.h), root-form and pi-form arithmetic
// (exact_root.h, exact_pi.h), the integer functions (exact_integer.h) and the recognition of
// a decimal as an exact form (exact_recognize.h).
//
// All numbers are working numbers. Each operation returns 0 or the error code now held in its
// result. Two-operand form-B operations take (operand, accumulator) and leave
// "accumulator op operand" in the accumulator, except where said otherwise. An error operand
// is passed on: the accumulator's own error wins, else the operand's error is copied. The
// operand may be the same object as the accumulator. The settings are read, never changed:
// root and pi forms are made only while exact results are on (SystemState byte 98); manual
// simplification (byte 96) leaves fraction results unreduced.
#pragma once

#include <cstdint>

#include "number/exact/exact_arith.h"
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

// x = x + y, x - y, x × y, x ÷ y (1/6 + 1/3 = 1/2, √2 + √8 = 3√2, π/2 + π/3 = 5π/6).
uint16_t number_b_add(const BcdWorkNumber& y, BcdWorkNumber& x);
uint16_t number_b_sub(const BcdWorkNumber& y, BcdWorkNumber& x);
uint16_t number_b_mul(const BcdWorkNumber& y, BcdWorkNumber& x);
uint16_t number_b_div(const BcdWorkNumber& y, BcdWorkNumber& x);
// + and - with the cancellation rule in the plain-decimal step (a result that cancels the first
// thirteen digit positions of the larger operand is exactly 0): the evaluator's operators.
uint16_t number_b_add_alt(const BcdWorkNumber& y, BcdWorkNumber& x);
uint16_t number_b_sub_alt(const BcdWorkNumber& y, BcdWorkNumber& x);
// x = x ⌟ y: x ÷ y as an exact fraction wherever the operands allow (1 ⌟ 3 = 1/3, 2 ⌟ 4 = 1/2
// or, with manual simplification, 2/4).
uint16_t number_b_fraction(const BcdWorkNumber& y, BcdWorkNumber& x);

// x = x ^ y, base first, exponent second. Exact where the forms allow: a root form to an
// integer power, a fraction to a fraction or integer power, a half-integer power through the
// exact square root ((9/4)^(1/2) = 1 1/2); a negative base with a non-integer exponent as
// number_b_pow_negative_base; otherwise the decimal power.
uint16_t number_b_pow(BcdWorkNumber& x, const BcdWorkNumber& y);
// Op 65: x = x ^ y for a negative base: y must be an integer or a fraction with an odd
// denominator (as the shortest fraction a decimal exponent stands for); the result is
// |x|^y, negated when the reduced numerator is odd: (-8)^(1/3) = -(8^(1/3)),
// (-8)^(2/3) = 8^(2/3). Any other exponent: error 17. A base that is not negative gives x ^ y.
uint16_t number_b_pow_negative_base(BcdWorkNumber& x, const BcdWorkNumber& y);
// x = x ^ y for a base that is not negative and an exponent k/2 (a fraction with denominator
// 2): (√x)^k, exact through the exact square root. Any other pair, and any failing step: the
// power of the inputs as number_b_pow computes it without exact results.
uint16_t number_b_pow_half_integer(BcdWorkNumber& x, const BcdWorkNumber& y);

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

// Square root: with exact results on the exact root (number_b_sqrt_exact); otherwise a
// fraction by fraction_sqrt and anything else in decimal. A negative fraction: error 3; any
// other negative x: error 17.
uint16_t number_b_sqrt(BcdWorkNumber& x);
// Absolute value: zero and positive numbers are left as they are (exact forms included); a
// negative x becomes 0 - x by number_b_sub.
uint16_t number_b_abs(BcdWorkNumber& x);
// x = 0 - x by number_b_sub.
uint16_t number_b_negate(BcdWorkNumber& x);
// The round-off tail rule (number_clean_tail) on a plain decimal; exact forms and the other
// kinds are left as they are.
uint16_t number_b_clean_tail(BcdWorkNumber& x);
// x = x × x, x = 1 ÷ x and x = x ^ (1 ⌟ 3), exact forms kept.
uint16_t number_b_square(BcdWorkNumber& x);
uint16_t number_b_reciprocal(BcdWorkNumber& x);
uint16_t number_b_cube_root(BcdWorkNumber& x);

// Comparisons on plain-decimal copies (op 51); no operand changes. 1 when a = b, 2 when a > b,
// 4 when a < b, 240 when either is an error or cannot be converted.
CmpCode number_b_compare(const BcdWorkNumber& a, const BcdWorkNumber& b);
// The same codes on the numbers as they are, without conversion.
CmpCode number_compare_copy(const BcdWorkNumber& a, const BcdWorkNumber& b);
// 4 positive, 2 negative, 1 zero, 240 error: of the plain-decimal value, and of x as it is.
CmpCode number_b_sign_test(const BcdWorkNumber& x);
CmpCode number_sign_copy(const BcdWorkNumber& x);
// x against 1: 4 when x > 1, 2 when x < 1, 1 when x = 1, 240 error.
CmpCode number_b_compare_one(const BcdWorkNumber& x);

// sin, cos and tan⁻¹ with the angle unit (0 degrees, 1 radians, 2 grads); errors as
// number_sin, number_cos and number_atan. With exact results on, a sine or cosine of a special
// angle becomes its exact value (sin 30° = 1/2, sin 45° = √2/2) and an angle result in radians
// a multiple of pi (tan⁻¹ 1 = π/4).
uint16_t number_b_sin(BcdWorkNumber& x, int32_t unit);
uint16_t number_b_cos(BcdWorkNumber& x, int32_t unit);
uint16_t number_b_atan(BcdWorkNumber& x, int32_t unit);
// a = the angle of the point (a, b) in the unit, as number_atan2 with x = a and y = b; exact
// as number_b_atan.
uint16_t number_b_atan2(BcdWorkNumber& a, int32_t unit, const BcdWorkNumber& b);
// x, an angle given in degrees, radians or grads, converted into the unit. With exact results
// on and the unit radians, the result is a multiple of pi where it can be (30° = π/6).
uint16_t number_b_from_degrees(BcdWorkNumber& x, int32_t unit);
uint16_t number_b_from_radians(BcdWorkNumber& x, int32_t unit);
uint16_t number_b_from_grads(BcdWorkNumber& x, int32_t unit);
