// Value functions: one function per calculator function or operator, taking values of any kind
// (error, real or complex number, list, matrix). Each decides by kind and hands the arithmetic
// to the number dispatchers (real numbers), the complex dispatch (complex numbers), a list
// worker or a matrix worker. Not here: the generic arithmetic and relational operations
// (value_binary.h), the list and matrix workers themselves, and the derivative variants.
//
// Unary functions take (value, out, settings...) and return out; binary ones take (out, left,
// right, settings...). out may be the same value as an operand. An error operand is passed on
// unchanged (for two operands the left one's error first). New errors are written into out as
// the error form: 17 Non-Real, 25 Complex Number In List, 62 Invalid Type, 67 real number
// required, 68 Invalid Polar Form, 69 matrix root with a non-integer index, 4 Memory.
//
// Settings: angle_unit is 0 degrees, 1 radians, 2 grads; complex_mode is 0 in real mode (no
// complex results from real operands) and anything else allows complex results.
#pragma once

#include <cstdint>

#include "value/value.h"

// --- Roots, exponentials and logarithms ----------------------------------------------------

// A negative real operand gives 17 in real mode and the complex result otherwise.
CalcValue& value_sqrt(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
CalcValue& value_exp(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
CalcValue& value_pow10(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
CalcValue& value_ln(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
CalcValue& value_log10(const CalcValue& v, CalcValue& out, uint8_t complex_mode);

// --- Trigonometric and hyperbolic functions (a complex number gives 17) --------------------

CalcValue& value_sin(const CalcValue& v, CalcValue& out, int32_t angle_unit, uint8_t complex_mode);
CalcValue& value_cos(const CalcValue& v, CalcValue& out, int32_t angle_unit, uint8_t complex_mode);
CalcValue& value_tan(const CalcValue& v, CalcValue& out, int32_t angle_unit, uint8_t complex_mode);
CalcValue& value_atan(const CalcValue& v, CalcValue& out, int32_t angle_unit, uint8_t complex_mode);
// |x| > 1 gives 17 whatever the complex mode.
CalcValue& value_asin(const CalcValue& v, CalcValue& out, int32_t angle_unit, uint8_t complex_mode);
CalcValue& value_acos(const CalcValue& v, CalcValue& out, int32_t angle_unit, uint8_t complex_mode);
CalcValue& value_sinh(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
CalcValue& value_cosh(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
CalcValue& value_tanh(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
CalcValue& value_asinh(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
// x < 1 gives 17.
CalcValue& value_acosh(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
// |x| > 1 gives 17.
CalcValue& value_atanh(const CalcValue& v, CalcValue& out, uint8_t complex_mode);

// --- Parts, signs and integer parts (complex numbers accepted) -----------------------------

// The modulus of a complex number, a real result.
CalcValue& value_abs(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
CalcValue& value_intg(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
CalcValue& value_int(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
CalcValue& value_frac(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
CalcValue& value_negate(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
// Each plain part becomes the short fraction it stands for, where there is one.
CalcValue& value_op63(const CalcValue& v, CalcValue& out);
// The angle of the number in the unit (a negative real number gives a half turn).
CalcValue& value_arg(const CalcValue& v, CalcValue& out, int32_t angle_unit, uint8_t complex_mode);
// Element-wise parts; overloads of the single-number readers of value.h.
CalcValue& value_real_part(const CalcValue& v, CalcValue& out);
CalcValue& value_imag_part(const CalcValue& v, CalcValue& out);
// A real list or matrix gives the same reference back, not a copy.
CalcValue& value_conjugate(const CalcValue& v, CalcValue& out);

// --- Real-only functions (a complex number gives 67, a complex list 25) --------------------

CalcValue& value_factorial(const CalcValue& v, CalcValue& out);
// Logical Not: 1 for 0, else 0.
CalcValue& value_not(const CalcValue& v, CalcValue& out);
// The angle marks: v given in degrees, radians or grads, converted into the angle unit.
CalcValue& value_from_degrees(const CalcValue& v, CalcValue& out, int32_t angle_unit);
CalcValue& value_from_radians(const CalcValue& v, CalcValue& out, int32_t angle_unit);
CalcValue& value_from_grads(const CalcValue& v, CalcValue& out, int32_t angle_unit);

// --- Two real operands, lists element by element -------------------------------------------
// A matrix on either side gives 62; a list with complex elements 25; a complex number 67.

CalcValue& value_rmdr(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_int_div(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_npr(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_ncr(CalcValue& out, const CalcValue& left, const CalcValue& right);
// Logical And, Or, Xor: the result is 1 or 0.
CalcValue& value_and(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_or(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_xor(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_gcd(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_lcm(CalcValue& out, const CalcValue& left, const CalcValue& right);

// --- Base-N bitwise operators ----------------------------------------------------------------
// Two's-complement integers of 16 bits (Base-N mode byte 1) or 32 bits (any other value). A
// list or matrix gives 62, a complex number 67, an operand outside the word 75.

CalcValue& value_bits_and(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_bits_or(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_bits_xor(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_bits_xnor(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_bits_not(CalcValue& out, const CalcValue& v);

// --- List reductions -------------------------------------------------------------------------

// The GCD or LCM of all elements of a real list, one number. Not a list: 62; complex
// elements: 25; fewer than two elements: 79.
CalcValue& value_list_gcd(const CalcValue& list, CalcValue& out);
CalcValue& value_list_lcm(const CalcValue& list, CalcValue& out);

// --- Functions built on other operations ---------------------------------------------------

// 1 ÷ v for numbers and lists; the inverse of a matrix.
CalcValue& value_reciprocal(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
// v ^ (1⌟3) with the exact exponent, so a negative real base in real mode has a real root.
CalcValue& value_cbrt(const CalcValue& v, CalcValue& out, uint8_t complex_mode);
// The x-th root of y: y ^ (1⌟x). A matrix y needs a real integer exponent (else 62, 67, 69).
CalcValue& value_xroot(CalcValue& out, const CalcValue& x, const CalcValue& y,
                       uint8_t complex_mode);
// Pol(x, y): the real list {r, θ}, θ in the angle unit. Lists and matrices 62, complex 67.
CalcValue& value_pol(CalcValue& out, const CalcValue& x, const CalcValue& y, int32_t angle_unit);
// Rec(r, θ): the list {r cos θ, r sin θ}. Checks as value_pol.
CalcValue& value_rec(CalcValue& out, const CalcValue& r, const CalcValue& theta,
                     int32_t angle_unit);
// r∠θ: the complex number r cos θ + i r sin θ; lists of r or θ give complex lists. A matrix
// gives 62; a complex or negative r, or a complex θ, gives 68.
CalcValue& value_from_polar(int32_t angle_unit, const CalcValue& r, const CalcValue& theta,
                            CalcValue& out);
// x (a number, or both parts of a complex number) recognised as the exact or short value it
// stands for, with the tolerance given by reference. A list or matrix gives 62.
CalcValue& value_round_relative(CalcValue& out, const CalcValue& reference, const CalcValue& x);

// --- In-place functions: P(, Q(, R(, t( and the regression estimates x̂ and ŷ ---------------
// v is replaced by the result; 1 on success, 0 on failure with v holding the error value (an
// error value passed in stays as it was). A matrix gives 62 and a list with complex elements
// 25, after their block has been freed (the caller must not free it again); a complex number
// gives 67; a real list is replaced element by element.

int value_prob_p(CalcValue& v);
int value_prob_q(CalcValue& v);
int value_prob_r(CalcValue& v);
int value_prob_t(CalcValue& v);
int value_x_hat(CalcValue& v);
int value_y_hat(CalcValue& v);
