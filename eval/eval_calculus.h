// The calculus operands: ∫(, d/dx(, d²/dx²(, Σ(, Seq(, FMin(, FMax(, Solve( and SolveN(. Each
// steps over its expression with the syntax checker, evaluates its other arguments, hands the
// expression's start to its worker (eval/calculus/) and leaves the cursor behind the
// whole call. ∫, the derivatives and FMin/FMax put X back afterwards, on success and failure.
// Every handler answers 1 with the value in the operand, or 0 with the error value. Not here:
// the workers, the operand tables (eval_operands.cpp wraps these plain-only).
#pragma once

#include <cstdint>

#include "eval/eval_core.h"
#include "value/eval_operand.h"

int eval_op_integral(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                     EvalContext& context);
int eval_op_derivative(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                       EvalContext& context, uint32_t flags);
int eval_op_derivative2(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                        EvalContext& context, uint32_t flags);
int eval_op_sigma(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                  EvalContext& context);
int eval_op_seq(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, EvalContext& context);
// FMin( and FMax( by the token in the buffer.
int eval_op_fmin_fmax(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                      EvalContext& context);
int eval_op_solve(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                  EvalContext& context);
// SolveN(: the list of roots; no root gives a successful result holding the value
// "No Solution" (error value 18).
int eval_op_solven(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                   EvalContext& context);
