// Small services on stored numbers: tests of a number's form (integer, even, odd, fraction,
// root form, pi form), the fraction helpers (split, Simp with the global factor, improper and
// mixed shapes, relative rounding), and the complex dispatch that routes an operation code to
// the complex-pair arithmetic of the number layer. Not here: splitting and joining complex
// values (value.h) and the element-wise conversions of whole values (value_convert.h).
//
// The tests take one stored number: for a complex value the caller passes a part without the
// complex mark (value_split_complex). Every test answers 0 for an error value.
#pragma once

#include <cstdint>
#include <span>

#include "number/number_complex.h"
#include "number/number_forms.h"

// The factor of the Simp operation: 0 means none was given and Simp picks one. Set by the
// command that gives a factor, written back by value_simplify_by_factor. Calculator thread only.
extern BcdNumber simp_factor;
// The factor-used flag: non-zero once the shown result's factor has been applied (set by the
// fraction and decimal toggles and the line documents). While it is clear, a factor of 1 is
// still shown in the simplification factor line. Calculator thread only.
extern int32_t simp_factor_used;

// --- Tests (1 or 0; none changes v) -----------------------------------------------------------

// The fractional part of v (plain decimal) is 0. An exact fraction such as 3⌟2 is no integer.
int value_is_integer(const BcdNumber& v);
// A plain integer whose remainder by 2 is zero (even) or not zero (odd).
int value_is_even_integer(const BcdNumber& v);
int value_is_odd_integer(const BcdNumber& v);
// The exact-form mark (low nibble of byte 0): 0xA fraction, 0xB root form, 0xC multiple of pi.
int value_is_fraction(const BcdNumber& v);
int value_is_form_b(const BcdNumber& v);
int value_is_form_c(const BcdNumber& v);
int value_is_exact_form(const BcdNumber& v);
// A fraction with a non-zero integer part (1⌟1⌟2, not 3⌟2).
int value_is_mixed_fraction(const BcdNumber& v);

// --- Fraction helpers ---------------------------------------------------------------------------

// parts = integer part, numerator, denominator of the fraction (or integer) v, the sign on the
// first two for a negative v. Returns 0 or the error code, which is then in parts[0] (the other
// two are 0). v may be one of parts.
uint16_t value_fraction_split(const BcdNumber& v, std::span<BcdNumber, 3> parts);
// out = Simp of the fraction v by simp_factor (0: Simp picks the smallest common factor);
// simp_factor receives the factor used, in every case (0 after an error). Returns 1, or 0 with
// the error value in out. v and out may be the same.
int value_simplify_by_factor(const BcdNumber& v, BcdNumber& out);
// out = v with a fraction made improper or mixed (reduced); other numbers are copied. Returns 0
// or the error code in out.
uint16_t value_to_improper_stored(const BcdNumber& v, BcdNumber& out);
uint16_t value_to_mixed_stored(const BcdNumber& v, BcdNumber& out);
// out = x recognised or rounded against the reference tolerance (number_b_round_relative): a
// short fraction, root or pi form it stands for, or x rounded to the digits the reference
// leaves. Returns 0 or the error code in out (x's error first, then the reference's).
uint16_t number_round_relative_stored(const BcdNumber& x, const BcdNumber& reference,
                                      BcdNumber& out);

// --- Complex dispatch
// ----------------------------------------------------------------------------- Operands and
// results are pairs of separate stored numbers (real part without the complex mark, imaginary
// part), as value_split_complex makes them; the caller joins the result with value_join_complex,
// which also turns an error in either half into the error value. An error operand (its real part an
// error) is copied whole, left before right. out may be an operand.

// left op right: 0/48 +, 1/49 −, 2 ×, 3 ÷, 4 ^, 5 =, 6 ≠ (1 or 0), 32 ⌟. Any other op: error 3
// in the real part.
void value_cplx_binop(uint8_t op, const CplxPair& left, const CplxPair& right, CplxPair& out);
// op v: 11 √, 12 e^, 13 ln, 14 log, 27 Abs, 29 Intg, 30 Int, 31 Frac, 33 10^, 50 negation,
// 51 to plain decimal. Any other op: error 3 in the real part.
void value_cplx_unop(uint8_t op, const CplxPair& v, CplxPair& out);
