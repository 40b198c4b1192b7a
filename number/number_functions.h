// Real functions of one working number with their domain checks: roots, exponentials and
// logarithms, trigonometric functions in three angle units and their inverses, hyperbolic
// functions, integer parts and rounding, reciprocal and square, factorial, permutations and
// combinations, and angle conversions. The numerical kernels are those of core/; this layer
// owns the domain tests and error codes, rounds once to 15 digits and turns any result that is
// not a finite number into error 3.
//
// Every function works in place on its working number and returns 0 or the error code now
// held in it. An error operand comes back unchanged with its code; any other kind that is not
// a finite number (infinity, UNDEF, TRUE, FALSE) gives error 3, except where stated.
//
// Angle units: 0 degrees, 1 radians, 2 grads.
#pragma once

#include <cstdint>

#include "number/core/bcd_core.h"
#include "number/number_forms.h"

// Op 11. x < 0: error 17.
uint16_t number_sqrt(BcdWorkNumber& x);
// Op 12, e^x. Overflow: error 3.
uint16_t number_exp(BcdWorkNumber& x);
// Op 33, 10^x. Overflow: error 3.
uint16_t number_pow10(BcdWorkNumber& x);
// Op 13. x < 0: error 17; x = 0: error 3.
uint16_t number_ln(BcdWorkNumber& x);
// Op 14. x < 0: error 17; x = 0: error 3.
uint16_t number_log10(BcdWorkNumber& x);
// Op 46, ln(1 + x), accurate for small x. x < -1: error 17; x = -1: error 3.
uint16_t number_ln_1p(BcdWorkNumber& x);
// Op 47, log(1 + x), accurate for small x. x < -1: error 17; x = -1: error 3.
uint16_t number_log10_1p(BcdWorkNumber& x);
// Op 64, 10^x - 1, accurate for small x. Overflow: error 3.
uint16_t number_pow10_m1(BcdWorkNumber& x);

// Ops 15-17 with the argument in the unit. A unit other than 0, 1, 2: error 8. |x| at or above
// 9E9 degrees, 157079632.679489 radians or 1E10 grads: error 16. tan at a pole: error 3.
uint16_t number_sin(int32_t unit, BcdWorkNumber& x);
uint16_t number_cos(int32_t unit, BcdWorkNumber& x);
uint16_t number_tan(int32_t unit, BcdWorkNumber& x);
// Ops 18-20 with the result in the unit; a unit other than 0 and 1 gives grads.
// asin and acos: |x| > 1: error 17.
uint16_t number_asin(int32_t unit, BcdWorkNumber& x);
uint16_t number_acos(int32_t unit, BcdWorkNumber& x);
uint16_t number_atan(int32_t unit, BcdWorkNumber& x);
// The angle of the point (x, y) in the unit, from -half turn to +half turn, into x. An error
// in x is returned, an error in y copied into x. x = y = 0: error 3.
// e = the arctangent of e in the unit (grads from the kernel, converted with the 23-digit
// factors; nothing is rounded). An error e returns its code; another non-finite kind becomes
// error 3.
uint16_t bcd_ext_atan_in_unit(int32_t unit, BcdExtNumber& e);
uint16_t number_atan2(BcdWorkNumber& x, const BcdWorkNumber& y, int32_t unit);

// Ops 38-40: x, an angle given in degrees, radians or grads, converted into the unit. A unit
// other than 0, 1, 2: error 8.
uint16_t number_deg_to_unit(int32_t unit, BcdWorkNumber& x);
uint16_t number_rad_to_unit(int32_t unit, BcdWorkNumber& x);
uint16_t number_grad_to_unit(int32_t unit, BcdWorkNumber& x);

// Ops 21-26. sinh and cosh: overflow error 3. asinh: |x| at or above 5E999 error 16. acosh:
// x at or above 5E999 error 16, x < 1 error 17. atanh: |x| > 1 error 17, |x| = 1 error 3.
uint16_t number_sinh(BcdWorkNumber& x);
uint16_t number_cosh(BcdWorkNumber& x);
uint16_t number_tanh(BcdWorkNumber& x);
uint16_t number_asinh(BcdWorkNumber& x);
uint16_t number_acosh(BcdWorkNumber& x);
uint16_t number_atanh(BcdWorkNumber& x);

// Op 27: the sign is cleared; infinities are accepted too.
uint16_t number_abs(BcdWorkNumber& x);
// Op 50: the sign is toggled (0 stays 0); infinities are accepted too.
uint16_t number_negate(BcdWorkNumber& x);
// Op 30: integer part, towards zero.
uint16_t number_int(BcdWorkNumber& x);
// Op 31: fractional part, with the sign of x.
uint16_t number_frac(BcdWorkNumber& x);
// Op 29: greatest integer not above x.
uint16_t number_intg(BcdWorkNumber& x);
// Op 34: nearest integer, halves away from zero.
uint16_t number_round_int(BcdWorkNumber& x);

// Rounding with a count n from 1 to 15 that counts one head position above the leading digit,
// so n - 1 significant digits remain (a carry can add one more leading digit): 5 is added at
// the n-th position and the rest is cut. 0 stays 0; n outside 1..15: error 16.
uint16_t number_round_digits(int32_t n, BcdWorkNumber& x);
// The same counting, but the kept part rises by one unit whenever the first dropped digit is
// not 0.
uint16_t number_round_places(int32_t n, BcdWorkNumber& x);

// x * x, as number_mul.
uint16_t number_square(BcdWorkNumber& x);
// 1 / x, as number_div; x = 0: error 3.
uint16_t number_reciprocal(BcdWorkNumber& x);

// Op 35, x! as x nPr x: x must be an integer, 0 <= x < 1E10.
uint16_t number_factorial(BcdWorkNumber& x);
// Op 36, n!/(n - r)!, into n. Op 37, n!/(r!(n - r)!), into n. Checks in order: an error in n
// is returned, an error in r copied into n; n at or above 1E10: error 16; n not an integer:
// error 64; n negative: error 16; r not an integer: error 64; r negative: error 16; n < r:
// error 76; overflow: error 3.
uint16_t number_npr(const BcdWorkNumber& r, BcdWorkNumber& n);
uint16_t number_ncr(const BcdWorkNumber& r, BcdWorkNumber& n);
