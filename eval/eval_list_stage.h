// The staging block of a list or matrix literal: elements are kept as 24-byte values in a
// calculator block that grows as they come, until the shape is known; the finished list or
// matrix then takes a block of its own (real storage, or complex storage when an element is
// complex) and the staging block is freed. Every path frees what it took.
#pragma once

#include <cstddef>
#include <cstdint>

#include "value/eval_operand.h"
#include "value/value.h"

struct EvalStage {
    McsHandle handle = MCS_HANDLE_NONE;
    size_t count = 0;
    size_t capacity = 0;
    bool complex = false;
};

// Appends v; false when the block cannot grow (the stage is then released).
[[nodiscard]] bool eval_stage_add(EvalStage& stage, const CalcValue& v);
// Frees the staging block.
void eval_stage_release(EvalStage& stage);
// The stage released and the operand made the error (of code, or the error value itself);
// answers 0.
int eval_stage_fail(EvalStage& stage, EvalOperand& operand, uint16_t code);
int eval_stage_fail(EvalStage& stage, EvalOperand& operand, const CalcValue& error);
// The staged elements as a list, or as a matrix of rows × columns (rows × columns elements
// staged); false (Memory ERROR) when no block can be had. The stage is released either way.
[[nodiscard]] bool eval_stage_finish_list(EvalStage& stage, CalcValue& out);
[[nodiscard]] bool eval_stage_finish_matrix(EvalStage& stage, uint16_t rows, uint16_t columns,
                                            CalcValue& out);
