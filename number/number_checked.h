// Checked arithmetic and comparisons on working numbers. Every operation passes error operands
// on, runs one core routine on the extended form, rounds once to 15 digits and turns anything
// that is not a finite number into error 3. The core itself (core/) checks nothing. The
// comparisons come in three strengths: exact on finite numbers, with all kinds (infinities,
// UNDEF, truth values), and tolerant (behind the relational operators).
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// Exact comparison of two finite working numbers, giving the code of b against a: 1 equal,
// 2 b < a, 4 b > a. 240 when b is an error; when a is an error it is copied into b first.
CmpCode number_cmp_finite(const BcdWorkNumber& a, BcdWorkNumber& b);

// acc = acc op s. Each returns 0, or the error code now held in acc: acc's own error is
// returned unchanged, else s's error is copied into acc; a result that is not finite
// (overflow, division by zero) and an operand that is not a finite number give error 3.
uint16_t number_add(const BcdWorkNumber& s, BcdWorkNumber& acc);
uint16_t number_sub(const BcdWorkNumber& s, BcdWorkNumber& acc);
// As number_add and number_sub, except that a result that cancels the first thirteen digit
// positions of the larger operand is exactly 0 (the evaluator's + and -).
uint16_t number_add_alt(const BcdWorkNumber& s, BcdWorkNumber& acc);
uint16_t number_sub_alt(const BcdWorkNumber& s, BcdWorkNumber& acc);
uint16_t number_mul(const BcdWorkNumber& s, BcdWorkNumber& acc);
uint16_t number_div(const BcdWorkNumber& s, BcdWorkNumber& acc);

// base = base ^ exponent. Errors as above (base is the accumulator). A zero base with an
// exponent of 0 or below: error 3; a zero base otherwise stays 0. Exponent 0: 1. A negative
// base with a non-integer exponent: error 17 (the real odd root is a separate operation).
// Overflow: error 3.
uint16_t number_pow(const BcdWorkNumber& exponent, BcdWorkNumber& base);

// Exact equality of finite numbers: 1 equal, 6 not equal (bytes 0-7 and the exponent word).
// 240 when x is an error; when y is an error it is copied into x first.
CmpCode number_equal_finite(BcdWorkNumber& x, const BcdWorkNumber& y);
// 240 for an error, else 4 positive, 2 negative, 1 zero.
CmpCode number_sign_or_error(const BcdWorkNumber& x);
// 240 for an error, else 1 when the exponent word is 0 and 6 otherwise.
CmpCode number_zero_test(const BcdWorkNumber& x);

// Comparisons with all kinds. Each answers 240 when the operands cannot be compared and then
// leaves the reason in x: an error in x stays, an error in y is copied into x, a TRUE or FALSE
// operand makes x error 32, an undecidable comparison (UNDEF, two equal infinities) makes x
// UNDEF.
//
// Ordering, the code of x against y: 1 equal, 2 x < y, 4 x > y. Infinities are ordered
// against finite numbers and against each other when their signs differ.
CmpCode number_compare(BcdWorkNumber& x, const BcdWorkNumber& y);
// 4 positive (plus infinity too), 2 negative (minus infinity too), 1 zero.
CmpCode number_sign_code(BcdWorkNumber& x);
// 1 equal, 6 not equal; a finite number against an infinity, and opposite infinities, are 6.
CmpCode number_equal_code(BcdWorkNumber& x, const BcdWorkNumber& y);
// 1 for zero, 6 for any other finite number and for either infinity.
CmpCode number_zero_code(BcdWorkNumber& x);

// Tolerant comparisons: numbers that agree in their first thirteen digit positions count as
// equal (the difference is taken with the cancellation rule). The operands are not changed.
// 240 when either operand is an error. Operands of other kinds (infinity, UNDEF, TRUE, FALSE)
// are judged as number_equal_code and number_compare judge them, 240 when undecidable.
//
// 1 when a - b cancels to 0, else 6.
CmpCode number_equal_tol(const BcdWorkNumber& a, const BcdWorkNumber& b);
// The code of b against a: 4 b > a, 2 b < a, 1 equal.
CmpCode number_compare_tol(const BcdWorkNumber& a, const BcdWorkNumber& b);

// The relational operators (op codes 5 to 10), built on the tolerant comparisons: r becomes the
// number 1 when "r relation s" holds and 0 when not, and the result is 0. An error in r is
// returned with r unchanged; an error in s is copied into r. When the operands cannot be
// compared, r becomes the error the comparison with all kinds names (32 for a TRUE or FALSE
// operand), or error 3 where it would leave UNDEF, and that code is returned: an undecided
// relation is no truth value.
uint16_t number_op_eq(BcdWorkNumber& r, const BcdWorkNumber& s);
uint16_t number_op_ne(BcdWorkNumber& r, const BcdWorkNumber& s);
uint16_t number_op_lt(BcdWorkNumber& r, const BcdWorkNumber& s);
uint16_t number_op_gt(BcdWorkNumber& r, const BcdWorkNumber& s);
uint16_t number_op_le(BcdWorkNumber& r, const BcdWorkNumber& s);
uint16_t number_op_ge(BcdWorkNumber& r, const BcdWorkNumber& s);
