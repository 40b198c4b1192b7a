// Operands that read a named value: the alpha variables, Ans, r, θ, π, the imaginary unit,
// Getkey, the results kept by the statistics, equation, financial, recursion and graph
// applications, the V-Window values, and the stored-expression calls of the function memories
// and graph functions (evaluated in place with an optional argument). Each reads its value
// through the service of the subsystem that owns it. Not here: the table rows and the
// derivative-order wrappers (eval_operands.h), lists and matrices, the calculus operands.
#pragma once

#include <cstdint>

#include "eval/eval_core.h"
#include "storage/stat_results.h"
#include "value/eval_operand.h"
#include "value/value.h"

// --- Handler bodies (calling forms as in eval_operands.h) ------------------------------------

// A-Z and the X token 0x90 (kind 4): the variable's value, Base-N wrapped; steps past it.
int eval_op_alpha_var(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                      EvalContext& context);
// Kind 6.
int eval_op_ans(EvalOperand& operand);
int eval_op_r(EvalOperand& operand);
int eval_op_theta(EvalOperand& operand);
int eval_op_pi(EvalOperand& operand);
int eval_op_imag_unit(EvalOperand& operand);
int eval_op_getkey(EvalOperand& operand);
// Kind 2: the results kept by the applications, by the token in the buffer.
int eval_op_stat_result(EvalOperand& operand, uint8_t* token);
int eval_op_vwin(EvalOperand& operand, uint8_t* token);
int eval_op_vwin_right(EvalOperand& operand, uint8_t* token);
int eval_op_zoom_factor(EvalOperand& operand, uint8_t* token);
int eval_op_dyna_cond(EvalOperand& operand, uint8_t* token);
int eval_op_table_range(EvalOperand& operand, uint8_t* token);
int eval_op_fin_value(EvalOperand& operand, uint8_t* token);
int eval_op_equation_result(EvalOperand& operand, uint8_t* token);
// Kind 9: the recursion terms and settings (the Recursion application's stored values,
// recur_term_value_get of storage/graph/recur_values.h); the sequence terms need
// EVAL_FLAG_RECURSION, else Syntax ERROR.
int eval_op_recursion(EvalOperand& operand, uint8_t* token, uint32_t flags);
// Kind 4: f1-f6, GraphY, Graphr, GraphXt, GraphYt, GraphX and fn with their number, with or
// without an argument in brackets.
int eval_op_function_call(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                          EvalContext& context);

// --- Services --------------------------------------------------------------------------------

// The value of an alpha variable (letter A-Z, 0x90, r 0xCD, θ 0xCE, Ans 0xC0), Base-N wrapped
// in Base-N mode (a complex value there gives error 67). 1, or 0 with the error in result.
int eval_alpha_value(CalcValue& result, uint8_t letter);

// The statistics result tokens' numbers and values (eval_stat_result_number,
// eval_stat_result_value) are main memory's (storage/stat_results.h).

// Whether sin, cos or tan occur in the token text up to its first expression end, directly or
// inside the function memories and graph functions it calls (followed 26 levels deep; a call
// that could not run adds nothing). depth is the level of text, 0 for the outermost. At most
// EVAL_TRIG_SEARCH_TEXTS stored texts are opened, so that texts calling several others each
// cannot make the search run for ever; the answer is then what was found so far. SolveN(
// passes the answer to its worker as a hint.
bool eval_expr_has_trig(const uint8_t* text, int depth);
constexpr int EVAL_TRIG_SEARCH_DEPTH = 26;
constexpr int EVAL_TRIG_SEARCH_TEXTS = 1000;

// Call depth limit of stored-expression calls.
constexpr uint8_t EVAL_CALL_DEPTH_MAX = 10;
