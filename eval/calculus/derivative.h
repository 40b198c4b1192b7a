// The workers behind d/dx( and d^2/dx^2(: the evaluator's operands for those tokens parse the
// expression and the point, save X, leave the cursor on the expression and call these; they
// restore X afterwards. The derivative is not approximated by differences: the expression is
// evaluated once with derivative-carrying operands (value_jet.h) and the worker reads the
// requested slot of the result.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "value/eval_operand.h"

// The evaluator's work record (eval/eval_core.h).
struct EvalContext;

// Evaluates the expression at the cursor once with record's tag (1 or 2; any other tag makes
// slot 0 error 3 and returns 0), after storing x into X unless x is an error value. Returns
// eval_core's answer: non-zero on success, 0 with
// the error in slot 0.
int calc_derivative_eval(const BcdNumber& x, EvalOperand& record, const uint8_t*& cursor,
                         uint8_t* token, EvalContext& context, uint32_t mode);

// d/dx( and d^2/dx^2( at x: out receives the first or second derivative, or the error of a
// failed evaluation. Return 0 when out is an error value, otherwise the evaluator's non-zero
// answer.
int calc_cmd_derivative(const BcdNumber& x, const uint8_t*& cursor, EvalContext& context,
                        uint8_t* token, uint32_t mode, BcdNumber& out);
int calc_cmd_derivative2(const BcdNumber& x, const uint8_t*& cursor, EvalContext& context,
                         uint8_t* token, uint32_t mode, BcdNumber& out);
