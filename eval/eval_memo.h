// Results kept for the replays of prepared forms (eval_prepared.h): the costly operations whose
// result depends on nothing but their operands and the settings record (the trigonometric,
// hyperbolic, logarithmic and exponential functions, the roots and the power) are looked up by
// their operands before they are worked out again. Several graphs drawn over the same columns
// share such parts (sin x, x^2) at every column; a replay finds them here.
//
// A kept result is exactly what the operation gave for the same operand bytes under the same
// settings record; the whole record is compared when a replay starts, and every kept result is
// forgotten when any byte of it differs. Only plain numbers (no list or matrix blocks, no
// derivative-carrying operands, no errors) are kept. Not here: the evaluation itself. Calculator
// thread only.
#pragma once

#include <cstdint>

#include "value/eval_operand.h"

// At the start of a replay: forgets the kept results when the settings record has changed since
// they were made.
void eval_memo_begin();

// Whether results of the operator token are kept (unary: a prefix function; binary: an operator
// popping a left operand).
bool eval_memo_unary_kept(const uint8_t* op);
bool eval_memo_binary_kept(const uint8_t* op);

// The kept result of op applied to operand (unary: left null) into result: true when found.
bool eval_memo_find(const uint8_t* op, const EvalOperand* left, const EvalOperand& right,
                    EvalOperand& result);
// Keeps result as what op gave for these operands, when all three are plain numbers.
void eval_memo_keep(const uint8_t* op, const EvalOperand* left, const EvalOperand& right,
                    const EvalOperand& result);

// Tests: forgets everything kept, and counts the results found since.
void eval_memo_clear();
uint32_t eval_memo_hits();
