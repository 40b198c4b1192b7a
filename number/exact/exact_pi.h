// Multiples of pi and exact function values. Here: the pi-form arithmetic (sums, differences,
// products and quotients of rational multiples of pi), the exact-value tables of sine, cosine
// and tangent with their matching rule, the recognition of a radian angle as a short multiple
// of pi, the exact step of inverse trigonometric results, and the arctangent step on the
// extended form that the two-argument arctangent is built from.
// Not here: the encodings (exact_forms.h), the form-B trigonometric operations and angle marks
// that call these steps (number_b_sin, number_b_cos, number_b_atan, number_b_atan2,
// number_b_from_degrees, number_b_from_radians, number_b_from_grads in exact_ops.h), and the
// decimal functions themselves (number_functions.h).
//
// All numbers are working numbers in form B, changed in place; a 16-bit result is 0 or a
// CalcErrorCode, and on a code the number named as the result holds that error value. Every
// exact step is best effort: when it does not apply, the operation is done again in plain
// decimal from the saved operands. The manual-simplification setting (SystemState byte 96) is
// the same after every call as before it. The operand may be the same object as the
// accumulator.
#pragma once

#include <cstdint>

#include "number/core/bcd_core.h"
#include "number/number_forms.h"

// --- Pi-form arithmetic -----------------------------------------------------------------------

// x = x + y and x = x - y when both are pi forms (or zero): the coefficients are added as
// fractions, always reduced and mixed, and the result is made a pi form again when its
// coefficient fits (denominator of at most 3 digits, integer of at most 6 digits), else it is
// the plain decimal coefficient·3.1415926535898 (π - π is the plain 0). Any other pair: the
// plain decimal sum or difference with the cancellation rule.
uint16_t number_pi_add(const BcdWorkNumber& y, BcdWorkNumber& x);
uint16_t number_pi_sub(const BcdWorkNumber& y, BcdWorkNumber& x);
// x = x × y for a pi form times a fraction or an integer (a decimal that op 63 turns into a
// short fraction counts as one: π × 2.5 = 5π/2). A product of two pi forms, or anything else:
// the plain decimal product.
uint16_t number_pi_mul(const BcdWorkNumber& y, BcdWorkNumber& x);
// x = x ÷ y for a pi-form x: by a pi form the quotient of the coefficients (a fraction or an
// integer, 2π/(π/3) = 6), by a fraction or an integer a pi form again. Anything else (1/π
// included): the plain decimal quotient.
uint16_t number_pi_div(BcdWorkNumber& x, const BcdWorkNumber& y);

// x = π/d as a pi form, d from 1 to 999 (the angle-mark factors π/180 and π/200). Any other
// d: error 3 in x.
uint16_t number_pi_over_integer(uint16_t d, BcdWorkNumber& x);

// --- Exact function values ----------------------------------------------------------------------

// 1 when the plain decimal x lies close enough to the table value t to stand for it: x = t, or
// x - t smaller than t by more than twelve decimal orders, or by exactly twelve with a leading
// digit of the difference of at most 4. 0 otherwise and for an error operand.
int32_t number_near_table(const BcdWorkNumber& t, const BcdWorkNumber& x);

// The exact step after a decimal sine or cosine: |x| matching one of the sines of 15°, 30°,
// 45°, 60° and 75° becomes its exact twin ((√6-√2)/4, 1/2, √2/2, √3/2, (√6+√2)/4) with x's
// sign. Any other x is left. Result 0 or x's error code.
uint16_t number_b_exact_trig(BcdWorkNumber& x);
// The same after a decimal tangent, with the tangents of 15°, 30°, 60° and 75° (2-√3, √3/3,
// √3, 2+√3).
uint16_t number_b_exact_tan(BcdWorkNumber& x);

// With unit 1 (radians) a plain decimal x that is a short rational multiple of π (x/π within
// the tolerance of a fraction whose denominator has at most 3 digits, or of an integer of at
// most 6 digits) becomes that pi form. Any other x, and any other unit, is left. Result 0 or
// x's error code.
uint16_t number_b_angle_to_pi_form(BcdWorkNumber& x, const BcdWorkNumber& tolerance, int32_t unit);
// The exact step after a decimal inverse trigonometric result: number_b_angle_to_pi_form with
// the tolerance 5E-14, except for |x| < 0.00001, which is left as it is (tan⁻¹ 1 in radians
// gives π/4; in degrees 45 stays 45).
uint16_t number_b_exact_angle(BcdWorkNumber& x, int32_t unit);
