// Function and postfix operator application: the evaluator applies prefix functions (sin, the
// square root, Det, Sum, ...) and postfix operators (square, reciprocal, factorial, angle marks,
// unit conversion) to its accumulator through value_eval_prefix_fn and value_eval_postfix_op,
// which map each token to a value operation (plain operands) or its derivative variant
// (operands inside d/dx). Also the two-argument functions Pol(, Rec(, CrossP(, DotP( and
// Angle(, logab(, the three result conversions, and value_postfix_op, the postfix table for
// plain values outside the evaluator's operand stack. Not here: the value operations, the
// derivative variants and the chain rule, which the evaluator applies after a derivative
// variant (value_jet_chain).
//
// Operands follow value_apply_binary.h: tag 0 plain, 1 or 2 derivative operand, anything else
// error 2. Every entry point computes into a local operand, so `result` may be the operand.
#pragma once

#include <cstdint>

#include "value/eval_operand.h"
#include "value/value.h"

// --- The table entries ---------------------------------------------------------------------

// Applies the prefix function at `token` (two bytes when the first is 0x7F) to `operand` (a
// copy of the accumulator) and writes the accumulator `result`. In Base-N mode (SystemState
// byte 23 not 0) only (-), Neg and Not are accepted. An unknown token is error 8. Returns 1
// when the result is not an error value, else 0.
int value_eval_prefix_fn(const uint8_t* token, const EvalOperand& operand, EvalOperand& result,
                         uint8_t angle_unit, uint8_t complex_mode);
// Applies the postfix operator at `token`; for the unit conversion 0xE7 the two bytes after
// the lead byte are the unit converted from and the unit converted to. Unknown tokens are
// error 8. Returns 1 when the result is not an error value, else 0.
int value_eval_postfix_op(const uint8_t* token, const EvalOperand& operand, EvalOperand& result,
                          uint8_t angle_unit, uint8_t complex_mode);
// The postfix operators on a plain value, for the program interpreter and the line documents:
// square, reciprocal, the angle marks, !, x-hat, y-hat and the unit conversion (0xE7 followed
// by the two unit codes). Other tokens are error 8. Returns 1 when the result is not an error.
int value_postfix_op(const uint8_t* token, const CalcValue& value, CalcValue& result,
                     uint8_t angle_unit, uint8_t complex_mode);
// Pol( (0x80), Rec( (0xA0), CrossP( (0xF9 0x4A), DotP( (0xF9 0x4B) and Angle( (0xF9 0x6D) of
// two plain values. Other tokens are error 8. Returns 1 when the result is not an error.
int value_eval_pol_rec(const uint8_t* token, const CalcValue& first, const CalcValue& second,
                       CalcValue& result, uint8_t angle_unit);

// --- Per-token entry points: prefix functions -----------------------------------------------
// Tag 0: the value operation, result tag 0. Tag 1 or 2: the derivative variant's outer values
// [f(g), f'(g), f''(g)] with the operand's tag (the evaluator applies the chain rule, except
// after the cube root and ten to the power, whose variants do it themselves). Other tags, and
// any non-zero tag where no variant exists: error 2. Each returns `result`.

EvalOperand& value_eval_sqrt(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_cbrt(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_exp(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_pow10(const EvalOperand& operand, EvalOperand& result,
                              uint8_t complex_mode);
EvalOperand& value_eval_ln(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_sin(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit,
                            uint8_t complex_mode);
EvalOperand& value_eval_cos(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit,
                            uint8_t complex_mode);
EvalOperand& value_eval_tan(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit,
                            uint8_t complex_mode);
EvalOperand& value_eval_asin(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit,
                             uint8_t complex_mode);
EvalOperand& value_eval_acos(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit,
                             uint8_t complex_mode);
EvalOperand& value_eval_atan(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit,
                             uint8_t complex_mode);
EvalOperand& value_eval_sinh(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_cosh(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_tanh(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_asinh(const EvalOperand& operand, EvalOperand& result,
                              uint8_t complex_mode);
EvalOperand& value_eval_acosh(const EvalOperand& operand, EvalOperand& result,
                              uint8_t complex_mode);
EvalOperand& value_eval_atanh(const EvalOperand& operand, EvalOperand& result,
                              uint8_t complex_mode);
EvalOperand& value_eval_abs(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_int(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_frac(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_intg(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode);
// (-) and Neg.
EvalOperand& value_eval_negate(const EvalOperand& operand, EvalOperand& result,
                               uint8_t complex_mode);
// Bitwise Not on 16- or 32-bit integers; no derivative variant.
EvalOperand& value_eval_bits_not(const EvalOperand& operand, EvalOperand& result);
// Logical Not: 1 for 0, else 0.
EvalOperand& value_eval_not(const EvalOperand& operand, EvalOperand& result);
// P(, Q(, R( of the standard normal distribution and t( of the kept statistics.
EvalOperand& value_eval_prob_p(const EvalOperand& operand, EvalOperand& result);
EvalOperand& value_eval_prob_q(const EvalOperand& operand, EvalOperand& result);
EvalOperand& value_eval_prob_r(const EvalOperand& operand, EvalOperand& result);
EvalOperand& value_eval_prob_t(const EvalOperand& operand, EvalOperand& result);

// --- Per-token entry points: postfix operators ----------------------------------------------

EvalOperand& value_eval_square(const EvalOperand& operand, EvalOperand& result,
                               uint8_t complex_mode);
// x^-1; the inverse for a matrix.
EvalOperand& value_eval_reciprocal(const EvalOperand& operand, EvalOperand& result,
                                   uint8_t complex_mode);
EvalOperand& value_eval_factorial(const EvalOperand& operand, EvalOperand& result);
// The angle marks: the operand read in degrees, radians or grads, converted to angle_unit.
EvalOperand& value_eval_from_degrees(const EvalOperand& operand, EvalOperand& result,
                                     uint8_t angle_unit);
EvalOperand& value_eval_from_radians(const EvalOperand& operand, EvalOperand& result,
                                     uint8_t angle_unit);
EvalOperand& value_eval_from_grads(const EvalOperand& operand, EvalOperand& result,
                                   uint8_t angle_unit);
// The operand converted from unit code `from` to unit code `to`. Refused (error 2) without
// looking at the operand while examination mode is active with a variant other than 0, 1, 3.
EvalOperand& value_eval_unit_convert(const EvalOperand& operand, uint8_t from, uint8_t to,
                                     EvalOperand& result);

// --- Two-operand functions and result conversions -------------------------------------------

// logab(base, value) = ln value ÷ ln base; the base's tag decides between the plain values
// and the derivative variant.
EvalOperand& value_eval_logab(const EvalOperand& base, const EvalOperand& value,
                              EvalOperand& result, uint8_t complex_mode);
// To plain decimal, to a mixed fraction, round-off tail removed; every slot of a derivative
// operand is converted (no chain rule).
EvalOperand& value_eval_to_decimal(const EvalOperand& operand, EvalOperand& result);
EvalOperand& value_eval_to_mixed(const EvalOperand& operand, EvalOperand& result);
EvalOperand& value_eval_clean_tail(const EvalOperand& operand, EvalOperand& result);
