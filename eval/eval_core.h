// The evaluator core: the work record of one (possibly nested) evaluation, its two stacks (values
// and pending operators), operator precedence, and the entries that evaluate the expression at a
// cursor into one value. The calculus workers (derivatives, integration, the solvers) re-evaluate
// an expression through eval_core and pass the context through untouched. Not here: the operand
// handlers and their tables (eval_operands.h), the operator application (eval_apply.h) and the
// token reader (token_cursor.h).
//
// Errors never unwind: every function answers 1 for success and 0 for failure, with the error
// value (byte 0 0xF0, byte 1 the code) in the operand. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"
#include "value/eval_operand.h"
#include "value/value.h"

// Pending operator tokens. A two-byte token is stored trail byte first, lead byte second, so
// the last byte is always the lead byte or the one-byte token of the top operator.
struct OperatorString {
    uint8_t length;
    uint8_t capacity;  // 26 at the start of every top-level evaluation, never above 255
    uint8_t tokens[258];
};
static_assert(sizeof(OperatorString) == 260);

constexpr uint8_t EVAL_OPSTRING_START_CAPACITY = 26;
constexpr int EVAL_VALUE_SLOTS = 10;
constexpr int EVAL_MAX_CALL_DEPTH = 10;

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

// --- Flags of eval_core ------------------------------------------------------------------------

// Low byte: the marker pushed first, the bottom of this evaluation's reductions.
constexpr uint32_t EVAL_FLAG_INTEGRAL_MARK = 0x04;  // 0x8D; nesting one inside another: error 2
constexpr uint32_t EVAL_FLAG_SOLVE_MARK = 0x10;     // 0x7F28
constexpr uint32_t EVAL_FLAG_GCD_MARK = 0x20;       // 0x7F3C (with 0x40 alone: 0x7F3D)
constexpr uint32_t EVAL_FLAG_LCM_MARK = 0x40;
constexpr uint32_t EVAL_FLAG_BARRIER_BITS = 0x8B;  // 0x01, 0x02, 0x08, 0x80: the barrier 0x20
constexpr uint32_t EVAL_FLAG_POL_MARK = 0x1000;    // 0x80 when the low byte is 0; at most 5
// A recursion formula is evaluated: its running terms (an, an+1, …, n) may be read.
constexpr uint32_t EVAL_FLAG_RECURSION = 0x800;
// Result kinds accepted.
constexpr uint32_t EVAL_FLAG_SCALAR = 0x10000;
constexpr uint32_t EVAL_FLAG_LIST = 0x20000;
constexpr uint32_t EVAL_FLAG_MATRIX = 0x40000;
constexpr uint32_t EVAL_FLAG_COMPLEX = 0x80000;
constexpr uint32_t EVAL_FLAG_TYPE_IS_SYNTAX = 0x200000;  // a wrong kind reports error 2
constexpr uint32_t EVAL_FLAG_OPEN_BRACKET = 0x400000;    // eval_at_cursor_opts: '(' pushed first
constexpr uint32_t EVAL_FLAG_TO_DECIMAL = 0x800000;      // accepted result made plain decimal
// High word exactly 0x000F: no result checks.
constexpr uint32_t EVAL_FLAGS_ANY_RESULT = 0xF0000;

// Bit of expression_flags set while a stored-expression call is in progress; the entries
// then report a failure at the outermost call (eval_outer_call_cursor).
constexpr uint8_t EVAL_STATE_CALL_ACTIVE = 0x01;
// Bit of expression_flags: Ans reads the open line document's answer.
constexpr uint8_t EVAL_STATE_LINEDOC_ANS = 0x08;
// While manual_simplify is set a real top-level result keeps its fraction form.

// Where the outermost stored-expression call began (set by the call at depth 0, which also sets
// EVAL_STATE_CALL_ACTIVE); the entries move the caller's cursor back there on failure. A
// process-local pointer into the text being evaluated, never stored.
extern const uint8_t* eval_outer_call_cursor;

// --- Entries -----------------------------------------------------------------------------------

// Evaluates the expression at the cursor into operand, whose tag (0, or 1 or 2 for a
// derivative-carrying evaluation) every operand of the evaluation takes. token must hold the
// first token (the cursor points just behind it); on return it holds the token that ended the
// expression and the cursor points behind that. Returns 1 on success, 0 with the error value in
// slot 0 of operand on failure; a failure restores the context's stacks as they were.
int eval_core(const uint8_t*& cursor, uint8_t* token, EvalOperand& operand, EvalContext& context,
              uint32_t flags);

// A top-level evaluation on a fresh context with no result checks (flags 0xF0000). With
// take_first the first token is read from the cursor; otherwise token holds it. out receives
// the value or the error value; token the final token. On failure inside a stored-expression
// call the cursor is moved back to that call.
int eval_at_cursor(uint8_t* token, CalcValue& out, const uint8_t*& cursor, int take_first);
// As eval_at_cursor with the caller's flags; EVAL_FLAG_OPEN_BRACKET (with take_first) pushes '('
// first, so the text may end with an unmatched ')'.
int eval_at_cursor_opts(uint8_t* token, const uint8_t*& cursor, CalcValue& out, int take_first,
                        uint32_t flags);
// A nested evaluation (an argument) on the caller's context with a fresh plain operand.
int eval_to_value(uint8_t* token, EvalContext& context, CalcValue& out, uint32_t flags,
                  const uint8_t*& cursor);

// The last step of every evaluation: mixed fractions and the result checks of flags on the
// finished operand. 1, or 0 with the error value (the operand's block freed).
int eval_complete_result(EvalOperand& operand, uint32_t flags);

// --- Stacks ------------------------------------------------------------------------------------

// Plain value: one slot, two for a complex or error value. Fails at 10 slots (9 for two).
int eval_push_value(const EvalOperand& operand, EvalContext& context);
// Derivative-carrying entry of tag + 1 slots.
int eval_push_values(const EvalOperand& operand, EvalContext& context);
int eval_pop_value(EvalOperand& operand, EvalContext& context);
int eval_pop_values(EvalOperand& operand, EvalContext& context);
// Pops the top entry by its tag (0 plain, 1 or 2 derivative-carrying; other tags fail).
int eval_pop_operand(EvalOperand& operand, EvalContext& context);
// Pushes by the operand's tag: plain or derivative-carrying.
int eval_push_operand(const EvalOperand& operand, EvalContext& context);

// token: one byte, or lead byte and trail byte. Structure codes 0x1A-0x1F (Base-N off) raise
// the capacity by 1 on push and lower it on pop.
int eval_opstack_push(OperatorString& ops, const uint8_t* token);
// 0 for an empty string and when the barrier 0x20 was removed; else the token in token[0..1].
int eval_opstack_pop(OperatorString& ops, uint8_t* token);
// The top token without popping it into token[0..1]; 0 for an empty string.
int eval_opstack_top(const OperatorString& ops, uint8_t* token);
// The binding level of an operator token (lower binds tighter); 255 for a non-operator.
int eval_op_precedence(const uint8_t* token);
// 1: stop reducing and push the new token; 0: apply the top operator first.
int eval_should_reduce(const OperatorString& ops, const uint8_t* token);

// A function token that takes arguments popped by a closing token other than ')' (',', '}',
// ']', or structure codes) is a Syntax ERROR; the evaluation markers pass.
int eval_check_function_args(const uint8_t* op, const uint8_t* ending, EvalOperand& operand);

// --- Temporary blocks --------------------------------------------------------------------------

// Frees the temporary block of every list or matrix on the value stack above the first `from`
// entries and clears its handle; blocks of main-memory items are never freed.
void eval_release_stack(EvalContext& context, int from);
// The same for one value.
void eval_value_release(CalcValue& value);
// The same for a plain operand (derivative-carrying operands hold no blocks).
void eval_operand_release(EvalOperand& operand);

// Writes the error value code into the operand and answers 0.
int eval_fail(EvalOperand& operand, uint16_t code);

// --- Warnings ----------------------------------------------------------------------------------

// The warning an evaluation leaves for its caller to show once the result stands (the code of a
// WARNING box, such as CALC_WARN_MORE_SOLUTIONS; 0 none). A solver raises it; the calculation
// screens clear it before an evaluation and take it after. Calculator thread only.
void eval_warning_raise(uint8_t code);
void eval_warning_clear();
// The pending warning (0 none), cleared.
uint8_t eval_warning_take();
