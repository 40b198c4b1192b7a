// Fraction arithmetic and the choice of arithmetic for the form-B operations. Here: which of
// fraction, root-form, pi-form or plain-decimal arithmetic a pair of operands gets, the steps on
// unpacked fractions (improper, reduced, signs, mixed), and the four operations, the power and
// the square root of fractions and integers. Not here: the form-B operations that make the
// choice and call these (exact_ops.h), root-form and pi-form arithmetic (exact_root.h,
// exact_pi.h), the encodings (exact_forms.h).
//
// Numbers are working numbers in form B, changed in place; a 16-bit result is 0 or a
// CalcErrorCode, and on a code the number named as the result holds that error value. The
// operand may be the same object as the accumulator. The settings are read, never changed:
// manual simplification (SystemState byte 96) leaves fraction results unreduced and improper,
// exact results (byte 98) allow root and pi arithmetic.
//
// A fraction result is exact: every integer step is checked to have lost no digit. A result
// that cannot be written as a fraction (too long for the encoding, or with a numerator or
// denominator beyond 15 digits) is computed again in plain decimal from the input operands:
// both to decimal, then the decimal operation (1/99999 + 1/99998 is the sum of the decimals
// 1.00001000010000E-5 and 1.00002000040001E-5); so is a power without an exact result.
#pragma once

#include <cstdint>

#include "number/exact/exact_forms.h"
#include "number/number_forms.h"

// --- Choice of arithmetic -----------------------------------------------------------------------

// The arithmetic of x op y for + - × ÷ (x the accumulator): 11 root forms, 12 pi forms (both
// only while exact results are on), 10 fractions (x a fraction with y a fraction or an integer,
// or x an integer with y a fraction), 4 plain decimal (also for error operands).
int32_t number_b_arith_kind(const BcdWorkNumber& x, const BcdWorkNumber& y);
// The same for x ⌟ y, except that a pi form y under a non-pi x does not select pi arithmetic
// and any two fractions or integers select fraction arithmetic (1 ⌟ 3 makes 1/3).
int32_t number_b_fraction_kind(const BcdWorkNumber& x, const BcdWorkNumber& y);

// --- Steps on unpacked fractions ----------------------------------------------------------------
// The parts are plain integers. An error lands in the integer part (in n for fraction_reduce)
// and is returned; so does error 3 for a step whose result would need more than 15 digits.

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

// --- Fraction operations -----------------------------------------------------------------------
// x and y are fractions or integers; anything else gives error 3 in x. With automatic
// simplification the result is reduced and mixed (1/6 + 1/3 = 1/2, 1/2 + 1/2 = 1); with manual
// simplification it stays improper, and a sum or difference is divided only by the gcd of the
// two denominators (1/6 + 1/3 = 3/6, 2/3 × 3/4 = 6/12).

uint16_t fraction_add(BcdWorkNumber& x, const BcdWorkNumber& y);
uint16_t fraction_sub(BcdWorkNumber& x, const BcdWorkNumber& y);
uint16_t fraction_mul(BcdWorkNumber& x, const BcdWorkNumber& y);
// A zero divisor ends in the decimal division: error 3.
uint16_t fraction_div(BcdWorkNumber& x, const BcdWorkNumber& y);
// x = x ^ y. Exact when numerator and denominator of x have integer powers ((4/9)^(1/2) = 2/3,
// (2/3)^-2 = 2 1/4) and the result fits the encoding; otherwise the decimal power of the
// inputs ((1/2)^(1/3), (2/3)^20). A negative x with a non-integer y: the decimal power's
// error 17.
uint16_t fraction_pow(BcdWorkNumber& x, const BcdWorkNumber& y);
// x = √x, exact when numerator and denominator are perfect squares (9/4 gives 1 1/2),
// otherwise the decimal root. A negative x: error 3.
uint16_t fraction_sqrt(BcdWorkNumber& x);
