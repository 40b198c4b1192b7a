// Results kept for the replays of prepared forms (eval_prepared.h): the costly operations whose
// result depends on nothing but their operands and the settings record (the trigonometric,
// hyperbolic, logarithmic and exponential functions, the roots and the power) are looked up by
// their operands before they are worked out again. Several graphs drawn over the same columns
// share such parts (sin x, x^2) at every column; a replay finds them here.
//
// A kept result is exactly what the operation gave for the same operand bytes under the same
// settings record; the whole record (but the graph engine's evaluation bits, which only the
// operand readers look at) is compared at the first look of a replay, and every kept result is
// forgotten when any byte of it differs. Only plain numbers (no list or matrix blocks, no
// derivative-carrying operands, no errors) are kept. Not here: the evaluation itself. Calculator
// thread only.
#pragma once

#include <cstdint>

#include "value/eval_operand.h"

// At the start of a replay: the replay's first look (eval_memo_find) forgets the kept results when
// the settings record has changed since they were made.
void eval_memo_begin();

// Whether results of the operator token are kept (unary: a prefix function; binary: an operator
// popping a left operand).
bool eval_memo_unary_kept(const uint8_t* op);
bool eval_memo_binary_kept(const uint8_t* op);

// No place to keep a result in (eval_memo_find).
constexpr uint32_t EVAL_MEMO_NO_SLOT = 0xFFFFFFFFu;

// The kept result of op applied to operand (unary: left null) into result: true when found.
// Otherwise slot receives where eval_memo_keep may keep the result once it is worked out
// (EVAL_MEMO_NO_SLOT when it should not be kept: operands that are not plain, or a look left out
// while nothing has been found for long).
bool eval_memo_find(const uint8_t* op, const EvalOperand* left, const EvalOperand& right,
                    EvalOperand& result, uint32_t& slot);
// Keeps result at the slot eval_memo_find gave for these operands, when all three are plain
// numbers.
void eval_memo_keep(uint32_t slot, const uint8_t* op, const EvalOperand* left,
                    const EvalOperand& right, const EvalOperand& result);

// Tests: forgets everything kept, and counts the results found since.
void eval_memo_clear();
uint32_t eval_memo_hits();
