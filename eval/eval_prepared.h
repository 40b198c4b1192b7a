// Prepared forms: an expression that a calculus worker evaluates again and again (∫, SolveN,
// FMin and the rest, through CalcExpr of eval/calculus/calc_expr.h) is parsed once. The first
// successful plain evaluation is recorded as the sequence of what the evaluator did (constant
// operands, operand handlers to call again, value-stack pushes, operator applications), and the
// later evaluations replay that sequence through the very same operand handlers and operator
// applications, so a replay gives exactly what a new parse of the text would give. An
// expression whose evaluation depended on more than its tokens (an operand handler that
// evaluates text of its own, fractions that look at pending operators, units, dms forms) is
// never prepared and is evaluated from its text each time. Not here: the parser itself
// (eval_core).
#pragma once

#include <cstdint>

#include "eval/calculus/calc_expr.h"
#include "eval/eval_core.h"
#include "value/eval_operand.h"

enum PreparedStepKind : uint8_t {
    PREPARED_CONST = 1,    // a number literal: its value
    PREPARED_OPERAND = 2,  // a variable-like operand: its handler is called again
    PREPARED_PUSH = 3,     // the current operand pushed onto the value stack
    PREPARED_BINARY = 4,   // eval_apply_binary with the token (and the at-finish flag)
    PREPARED_UNARY = 5,    // eval_apply_unary with the token
};

struct PreparedStep {
    uint8_t kind;
    uint8_t token[3];
    uint8_t at_finish;
    uint8_t reserved[3];
    CalcValue value;
};
static_assert(sizeof(PreparedStep) == 32);

constexpr int PREPARED_MAX_STEPS = 160;

struct PreparedProgram {
    uint16_t count;
    uint8_t end_token[3];
    uint8_t reserved[3];
    uint32_t end_offset;  // where the cursor stood after the expression, from its start
    uint32_t flags;
    PreparedStep steps[PREPARED_MAX_STEPS];
};
static_assert(sizeof(PreparedProgram) <= CALC_PREPARED_BYTES);

// --- Recording (called by the evaluator core) ---------------------------------------------------

// Incremented by every evaluation the core starts (nested ones included).
extern uint32_t eval_runs_started;
// The nesting depth of the evaluations in progress.
extern int eval_run_depth;

// Non-null while an evaluation is recorded.
struct EvalRecorder;
extern EvalRecorder* eval_recorder;

// The core reports what it does at the recorded depth; anything else it reports as a break,
// after which the expression is evaluated from its text.
void eval_rec_operand(const uint8_t* token, const EvalOperand& operand, bool nested);
void eval_rec_push();
void eval_rec_apply(PreparedStepKind kind, const uint8_t* op, int at_finish);
void eval_rec_break();

// How the calculus workers evaluate their expression (calc_expr_eval_at): puts the cursor back to
// the expression's start and evaluates it, recording it the first time and replaying the recording
// afterwards.
int eval_expr_prepared(CalcExpr& expr, const uint8_t*& cursor, uint8_t* token, CalcValue& out,
                       EvalContext* context, uint32_t flags);
// True when the expression holds its prepared form, so that its next evaluation through
// eval_expr_prepared replays it rather than reading its text.
bool eval_expr_is_prepared(const CalcExpr& expr);
