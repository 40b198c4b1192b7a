// How the calculus workers reach the expression they were handed. The workers (integration, the
// derivative, the extremum search, the solvers, the random commands, and the list workers Σ( and
// Seq() evaluate expressions, so they sit above the evaluator and call it directly; the small
// stored-number arithmetic they share with the statistics library is value/calc_numbers.h.
//
// An expression stays token text. CalcExpr remembers where it starts; calc_expr_eval puts the
// cursor back there and evaluates it again. The evaluator records the first successful plain
// evaluation as a prepared form (the sequence of operand reads and operator applications it
// made) and replays that form for later points, so the text is not parsed again for every point;
// an expression the recorder cannot replay exactly is evaluated from its text every time.
// Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_dispatch.h"
#include "number/number_forms.h"
#include "value/calc_numbers.h"
#include "value/value.h"

// The evaluator's work record (eval/eval_core.h).
struct EvalContext;

// Room for the evaluator's prepared form; its layout belongs to the evaluator.
constexpr size_t CALC_PREPARED_BYTES = 5200;

// One expression handed to a worker. Plain data in the worker's frame: nothing to release.
struct CalcExpr {
    const uint8_t* start;  // the cursor behind the expression's first token
    uint8_t first[3];      // the first token
    uint8_t state;         // the evaluator's: not recorded yet, prepared, or text only
    uint8_t attempts;      // failed recordings so far
    uint8_t reserved[3];
    alignas(8) uint8_t prepared[CALC_PREPARED_BYTES];
};

// The expression whose first token is in token, the cursor behind it.
void calc_expr_begin(CalcExpr& expr, const uint8_t* cursor, const uint8_t* token);
// Stores x into the alpha variable (unless x is an error value), then evaluates the expression
// again through its prepared form (eval_expr_prepared). 1 with the value in out, 0 with the
// error value.
int calc_expr_eval_at(CalcExpr& expr, const BcdNumber& x, uint8_t variable, CalcValue& out,
                      const uint8_t*& cursor, uint8_t* token, EvalContext* context, uint32_t flags);
// An evaluation of the expression at cursor/token (token holds its first token) with a fresh
// plain operand, on the caller's context (nested) or, for a null context, on a fresh one with
// break checking armed. out receives the value or the error value; cursor and token are left at
// the token that ended the expression. 1 on success, 0 on failure.
int calc_eval_value(const uint8_t*& cursor, uint8_t* token, CalcValue& out, EvalContext* context,
                    uint32_t flags);

// The alpha-variable code of X.
constexpr uint8_t CALC_VARIABLE_X = 0x58;
