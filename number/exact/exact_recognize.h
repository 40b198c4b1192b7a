// Recognition of a plain decimal as the exact form it stands for: the shortest fraction within
// a tolerance (continued fractions, op 63), the square root of a short fraction, and a short
// multiple of pi. Numeric procedures (solvers, integrals, the value layer) use the combined
// recognition on their results; the exact-form arithmetic uses op 63 on its operands.
// Not here: the encodings (exact_forms.h) and the arithmetic on exact forms.
//
// All numbers are working numbers in form B. Recognition never fails on its own: a decimal
// that matches nothing is left as it was. Error codes come only from an error operand or from
// writing the result. None of these functions changes a setting of SystemState.
#pragma once

#include <cstdint>
#include <span>

#include "number/number_forms.h"

// Tolerance convention shared by all functions here:
// - tol = 0 selects the default, 10^-14 scaled to the magnitude of x, and no rounding
//   fall-back: a decimal that no short fraction matches stays as it is;
// - a non-zero tol of 10^-14 or more replaces the default and also allows the rounding
//   fall-back (x is rounded to the digits the tolerance leaves significant);
// - a non-zero tol below 10^-14 works as the default value but still allows rounding.

// Op 63: a plain non-integer decimal x becomes the fraction (mixed, reduced) that a short
// fraction within tol matches; errors are returned, exact forms, integers and unmatched
// decimals are left (result 0). A matched fraction too long for the encoding comes out as
// the plain decimal value of that fraction. With a tolerance that rounds, the result may be
// a rounded plain decimal (3.14159 with tol 0.001 gives 3.14).
uint16_t number_b_op63(BcdWorkNumber& x, const BcdWorkNumber& tol);

// The search. On entry triple[0] holds x (plain decimal or fraction). Result 1 when found:
// triple holds integer part Int(x), numerator (with the sign of x's fractional part) and
// denominator; or triple[0] was replaced by a rounded or integral value with numerator 0 and
// denominator 1. Result 0 when nothing was found; triple[0] is then unchanged. A fraction x
// is split into its parts (result 1); a root or pi form and an error give 0.
int32_t number_decimal_to_fraction(std::span<BcdWorkNumber, 3> triple, const BcdWorkNumber& tol);

// 1 when |x| <= bound, both compared in plain decimal; 0 otherwise and for an error operand.
int32_t number_abs_within(const BcdWorkNumber& bound, const BcdWorkNumber& x);

// x becomes ±√q in exact form when x² is, within tol, an integer or a short fraction q
// (0.707106781186548 gives √2/2). With exact results off x becomes the plain decimal √q, a
// fraction only when q is the square of one. Exact forms, integers and anything whose square
// matches nothing are left. Result 0 or x's error code.
uint16_t number_b_root_from_square(BcdWorkNumber& x, const BcdWorkNumber& tol);

// The combined recognition for results of numeric procedures. An error is returned; an exact
// form is left and its class (10 fraction, 11 root form, 12 pi form) is returned. tol >= 1:
// |x| <= tol gives 0, otherwise x is rounded to e(x) - e(tol) + 1 significant digits. tol < 1:
// op 63 with tol, then, with exact results on and x still a plain non-integer, the square
// root of a short fraction, then a short multiple of pi (radians only). Result 0 or a code.
uint16_t number_b_round_relative(BcdWorkNumber& x, const BcdWorkNumber& tol);
