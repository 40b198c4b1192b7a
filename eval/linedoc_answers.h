// The answers of the open line document: Ans, List Ans and Mat Ans as the nearest results above
// the line being evaluated, read instead of the answer memories while bit EVAL_STATE_LINEDOC_ANS
// of the expression flags is set. The line-document engine writes them before it evaluates a
// line (linedoc_eval_line); the evaluator's operands read them. Not here: finding the results in
// the document (the engine's linedoc_answer_lookup and kin). Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// What the document holds above the line. A list or matrix is the value record of the
// document's own result: its block stays the document's, and each read hands out a copy.
struct EvalLinedocAnswers {
    CalcValue scalar;  // the nearest number result; the real number 0 when there is none
    CalcValue list;    // the nearest list result, when has_list
    CalcValue matrix;  // the nearest matrix result, when has_matrix
    uint8_t has_list;
    uint8_t has_matrix;
};

// Keeps the answers (copied) until the next call.
void eval_linedoc_answers_set(const EvalLinedocAnswers& answers);
// Forgets them: every read then answers System ERROR, as before the first line.
void eval_linedoc_answers_clear();

// Ans into out: 1. Before any answers were set, 0 with System ERROR in out.
int eval_linedoc_answer_scalar(CalcValue& out);
// List Ans or Mat Ans as a copy in a temporary block of its own: 1; 0 with an error value in out
// (77 when the document holds no such answer, the copy's failure, or System ERROR before any
// answers were set).
int eval_linedoc_answer_list(CalcValue& out);
int eval_linedoc_answer_matrix(CalcValue& out);
