// How the calculus workers reach the expression they were handed, and the small stored-number
// arithmetic they share. The workers (integration, the extremum search, the solvers, the random
// commands and the list workers of the statistics library) lie below the evaluator: they
// evaluate and read tokens through the evaluator's hooks (value/value_hooks.h), and nothing here
// includes the evaluator.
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
#include "value/value.h"
#include "value/value_hooks.h"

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
// again (the evaluator's eval_expr hook). 1 with the value in out, 0 with the error value.
int calc_expr_eval_at(CalcExpr& expr, const BcdNumber& x, uint8_t variable, CalcValue& out,
                      const uint8_t*& cursor, uint8_t* token, EvalContext* context, uint32_t flags);

// The alpha-variable code of X.
constexpr uint8_t CALC_VARIABLE_X = 0x58;

// --- Stored-number arithmetic (form B, exact forms kept) -------------------------------------

BcdNumber cn_from_text(const char* text);
BcdNumber cn_from_int(int32_t n);
BcdNumber cn_zero();
BcdNumber cn_error(uint16_t code);
// a op b through number_binop_b.
BcdNumber cn_op(const BcdNumber& a, NumOp op, const BcdNumber& b);
BcdNumber cn_add(const BcdNumber& a, const BcdNumber& b);  // NumOp 48
BcdNumber cn_sub(const BcdNumber& a, const BcdNumber& b);  // NumOp 49
BcdNumber cn_mul(const BcdNumber& a, const BcdNumber& b);
BcdNumber cn_div(const BcdNumber& a, const BcdNumber& b);
BcdNumber cn_abs(const BcdNumber& a);
BcdNumber cn_negate(const BcdNumber& a);
BcdNumber cn_clean(const BcdNumber& a);  // NumOp 44, the round-off tail removed
// The relation "a code b" (NumOp 5..10): 1, 0, or -1 when not comparable.
int cn_rel(const BcdNumber& a, NumOp code, const BcdNumber& b);
bool cn_is_zero(const BcdNumber& a);
bool cn_is_negative(const BcdNumber& a);
// The decimal exponent; -1000 for zero, 1000 for an error or a non-finite value.
int cn_exponent(const BcdNumber& a);
// a rounded to n significant digits.
BcdNumber cn_round_digits(const BcdNumber& a, int n);
// The real number of a value's first half.
BcdNumber cn_of(const CalcValue& v);
CalcValue cv_of(const BcdNumber& n);
