// The evaluator core as the value layer sees it: the work record of one (possibly nested)
// evaluation and the entry that evaluates the expression at a cursor. The calculus workers
// (derivatives, integration, the solvers) re-evaluate an expression through eval_core and pass
// the context through untouched. Not here: the evaluator itself, its operand handlers and the
// token reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eval/eval_operand.h"
#include "number/number_forms.h"

// Pending operator tokens. A two-byte token is stored trail byte first, lead byte second, so
// the last byte is always the lead byte or the one-byte token of the top operator.
struct OperatorString {
    uint8_t length;
    uint8_t capacity;  // 26 at the start of every top-level evaluation, never above 255
    uint8_t tokens[258];
};
static_assert(sizeof(OperatorString) == 260);

// The work record of an evaluation; the entries clear it to zeros before use. One context
// serves a whole nested evaluation: handlers of functions with arguments evaluate them on the
// caller's context.
struct EvalContext {
    uint8_t reserved;
    uint8_t entry_tag[10];  // tag of value-stack entry 1..10 (0 for a plain value)
    uint8_t entry_count;    // value-stack entries in use
    BcdNumber slot[30];     // the value stack
    OperatorString operators;
    uint8_t call_depth;  // nesting of function-memory and graph-function calls, at most 10
    uint8_t reserved2[3];
    // Where to return at each call depth: offsets into the calling text, never host pointers.
    uint32_t saved_cursor[10];
    uint8_t reserved3[20];
};
static_assert(sizeof(EvalContext) == 696);
static_assert(offsetof(EvalContext, slot) == 12);
static_assert(offsetof(EvalContext, operators) == 372);
static_assert(offsetof(EvalContext, call_depth) == 632);

// Evaluates the expression at the cursor into operand, whose tag (0, or 1 or 2 for a
// derivative-carrying evaluation) every operand of the evaluation takes. token must hold the
// first token (the cursor points just behind it); on return it holds the token that ended the
// expression and the cursor points behind that. Returns non-zero on success, 0 with the error
// value in slot 0 of operand on failure.
int eval_core(const uint8_t*& cursor, uint8_t* token, EvalOperand& operand, EvalContext& context,
              uint32_t flags);
