// Derivative operands: the operator and function variants that d/dx( and d^2/dx^2( use in
// place of the plain value operations. An operand of tag 1 or 2 carries its value with its
// first (and second) derivative with respect to X, three real stored numbers; every variant
// combines them by the rules of differentiation (forward-mode automatic differentiation), so
// the derivative commands read an exact derivative from one evaluation instead of differences.
// Not here: the plain value operations, the token tables that choose between them and these
// variants, and the evaluator that seeds X as [x, 1, 0] and constants as [c, 0, 0].
//
// Conventions shared by every variant:
// - The result gets the tag of the operand the entry point examined (the left operand of a
//   binary operator, the base of pow and logab, the index of xroot) and all of its slots are
//   written; slots above the tag are 0. An operand whose tag is neither 1 nor 2 gives error 2.
// - Everything is computed into a local operand first, so result may be the same storage as
//   an operand.
// - An error in slot 0 makes the whole result that error. A derivative slot that fails where
//   the matching derivative slot of the operand (of both operands for a binary variant) is 0
//   becomes 0, provided the slot below it is no error: the derivative of the constant sqrt(0)
//   is 0, while that of sqrt(X) at X = 0 stays an error. value_jet_chain applies no such rule.
// - One-operand variants produce the outer jet [f(g), f'(g), f''(g)] of the function at the
//   operand's value g; the evaluator then combines it with the operand by value_jet_chain.
//   value_jet_cbrt and value_jet_pow10 are complete: they apply the chain rule themselves.
//
// Settings: angle_unit 0 degrees, 1 radians, 2 grads; complex_mode 0 real mode, anything else
// allows complex results. Calculator thread only.
#pragma once

#include <cstdint>

#include "value/eval_operand.h"

// --- Chain rule and clearing ---------------------------------------------------------------

// result = [f, f'·g', f'·g'' + f''·g'·g'] for outer = [f, f', f''] and argument = [g, g', g''];
// the result gets outer's tag.
void value_jet_chain(const EvalOperand& outer, const EvalOperand& argument, EvalOperand& result);
// Writes 0 into slots 1 to the operand's tag (at most 2).
void value_jet_clear_derivs(EvalOperand& operand);

// --- Binary variants (left, right, result) -------------------------------------------------

// + and - without (add, sub) and with (add_alt, sub_alt) the evaluator's cancellation rule.
void value_jet_add(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_add_alt(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_sub(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_sub_alt(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_mul(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_div(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
// As value_jet_div with the exact fraction operator in place of every division.
void value_jet_fraction(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);

// Relations (1 or 0) and the logical And, Or, Xor: derivative slots error 2 (0 between
// constants).
void value_jet_eq(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_ne(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_lt(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_gt(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_le(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_ge(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_and(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_or(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_xor(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);

// Rmdr, Int/, nPr, nCr: derivative slots error 3 (0 between constants).
void value_jet_rmdr(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_int_div(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_npr(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
void value_jet_ncr(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);

// base ^ exponent; a constant exponent 2 or -1 takes the square or reciprocal rule.
void value_jet_pow(const EvalOperand& base, const EvalOperand& exponent, EvalOperand& result,
                   uint8_t complex_mode);
// index Xrt radicand = radicand ^ (1 / index).
void value_jet_xroot(const EvalOperand& index, const EvalOperand& radicand, EvalOperand& result,
                     uint8_t complex_mode);
// logab(base, value) = ln value / ln base, each logarithm already combined with its argument.
void value_jet_logab(const EvalOperand& base, const EvalOperand& value, EvalOperand& result,
                     uint8_t complex_mode);

// --- One-operand variants (operand, result[, setting]): outer jets -------------------------

// A negative operand: error 17 in real mode, error 3 in complex mode.
void value_jet_sqrt(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
void value_jet_exp(const EvalOperand& operand, EvalOperand& result);
void value_jet_ln(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
void value_jet_log10(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);

// Angles in and out of the unit: the derivatives are those with respect to the operand as
// written in the unit.
void value_jet_sin(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit);
void value_jet_cos(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit);
void value_jet_tan(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit);
void value_jet_asin(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit);
void value_jet_acos(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit);
void value_jet_atan(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit);

void value_jet_sinh(const EvalOperand& operand, EvalOperand& result);
void value_jet_cosh(const EvalOperand& operand, EvalOperand& result);
void value_jet_tanh(const EvalOperand& operand, EvalOperand& result);
void value_jet_asinh(const EvalOperand& operand, EvalOperand& result);
void value_jet_acosh(const EvalOperand& operand, EvalOperand& result);
void value_jet_atanh(const EvalOperand& operand, EvalOperand& result);

// Abs at 0 and Intg, Int, Frac at their jumps: derivative slots error 3.
void value_jet_abs(const EvalOperand& operand, EvalOperand& result);
void value_jet_intg(const EvalOperand& operand, EvalOperand& result);
void value_jet_int(const EvalOperand& operand, EvalOperand& result);
void value_jet_frac(const EvalOperand& operand, EvalOperand& result);

void value_jet_negate(const EvalOperand& operand, EvalOperand& result);
void value_jet_square(const EvalOperand& operand, EvalOperand& result);
void value_jet_reciprocal(const EvalOperand& operand, EvalOperand& result);

// The angle marks: the operand converted from degrees, radians or grads into the unit.
void value_jet_from_degrees(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit);
void value_jet_from_radians(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit);
void value_jet_from_grads(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit);

// Not and x!: derivative slots error 2 and error 3 (0 for a constant operand).
void value_jet_not(const EvalOperand& operand, EvalOperand& result);
void value_jet_factorial(const EvalOperand& operand, EvalOperand& result);

// P(, Q(, R( and t( of the standard normal distribution. t( differentiates with the kept
// population standard deviation.
void value_jet_prob_p(const EvalOperand& operand, EvalOperand& result);
void value_jet_prob_q(const EvalOperand& operand, EvalOperand& result);
void value_jet_prob_r(const EvalOperand& operand, EvalOperand& result);
void value_jet_prob_t(const EvalOperand& operand, EvalOperand& result);

// The operand converted from the unit code from to the unit code to; the derivative is the
// conversion factor (for temperatures without the scales' offsets).
void value_jet_unit_convert(const EvalOperand& operand, EvalOperand& result, uint8_t from,
                            uint8_t to);

// --- Complete variants: the chain rule is applied inside ------------------------------------

// Cube root: operand ^ (1/3), the exponent an exact fraction.
void value_jet_cbrt(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
// Ten to the power: e ^ (operand · ln 10).
void value_jet_pow10(const EvalOperand& operand, EvalOperand& result);

// Round-off tail removal, conversion to plain decimal, and to a mixed fraction, applied to
// every slot; not followed by the chain rule.
void value_jet_clean_tail(const EvalOperand& operand, EvalOperand& result);
void value_jet_to_decimal(const EvalOperand& operand, EvalOperand& result);
void value_jet_to_mixed(const EvalOperand& operand, EvalOperand& result);
