// Operator application: binary operators, prefix functions and postfix operators applied to the
// evaluator's operands over the value layer, with the forms the evaluator handles itself
// (fractions and mixed fractions, SI prefixes, degrees-minutes-seconds, unit conversion) and the
// chain rule for derivative-carrying operands. Not here: the arithmetic (value/), the parser and
// its stacks (eval_core.h).
//
// Every function answers 1 for success, 0 with the error value in the result operand.
#pragma once

#include <cstdint>

#include "eval/eval_core.h"
#include "value/eval_operand.h"

// Applies the operator at op (one byte, or lead and trail byte) to the current operand `result`:
// a binary operator pops its left operand from the value stack; anything else is unary. With
// at_finish, an unclosed structure code 0x1A or 0x1D (Base-N off) is a Syntax ERROR.
int eval_apply_binary(EvalOperand& result, EvalContext& context, const uint8_t* op, int at_finish);
// result = left op result through the value layer; consumed temporary blocks are freed.
int eval_apply_binary_value(const uint8_t* op, EvalOperand& result, EvalOperand& left);
// A prefix function, or a postfix operator (op holds three bytes for a unit conversion).
int eval_apply_unary(EvalOperand& operand, const uint8_t* op);
// left⌟right into right, and the mixed form whole⌟numerator⌟denominator.
int eval_apply_fraction(EvalContext& context, EvalOperand& left, EvalOperand& right);
// Round-off tail cleaned; 0 when the operand holds an error.
int eval_finish_value(EvalOperand& operand);

// The SI prefix femto (0x01) .. Exa (0x0B) applied to a plain operand.
int eval_si_scale(EvalOperand& operand, uint8_t prefix);
// The same for a derivative-carrying operand: slot 0 scaled, slot 1 the factor, slot 2 zero.
int eval_si_scale_derivs(EvalOperand& operand, uint8_t prefix);

// The degrees-minutes-seconds form after an operand and its first dms mark (0x8C, the token in
// the buffer): reads the minutes and seconds parts and adds them. On success the buffer holds
// the token behind the form.
int eval_apply_dms(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token);
// After a unit token in the buffer: reads Conv (0x7F57) and the target unit and leaves the
// three-byte conversion {0xE7, from, to} in the buffer. Syntax ERROR otherwise.
int eval_read_unit_conversion(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token);
