// The value layer's hooks across the layers. Upward: the few services of the statistics
// library and the evaluator that value operations need (the normal-distribution cores and list
// folds behind P(, Q(, R( and the list functions; number formatting; re-evaluating an
// expression for the derivative). Those layers install them at start-up; the application
// manager calls every installer (appmgr/layer_hooks.h), the tests' main does the same.
// Downward: value_install_hooks gives main memory the value operations it applies when an alpha
// variable or a list or matrix element is read.
//
// A value operation whose hook is missing answers System ERROR. Calculator thread only.
#pragma once

#include <cstdint>
#include <span>

#include "number/number_forms.h"
#include "value/eval_operand.h"
#include "value/value.h"
#include "value/value_convert.h"

// The evaluator's work record, passed through the derivative untouched.
struct EvalContext;
// An expression a calculus worker evaluates again and again (value/calculus/calc_expr.h).
struct CalcExpr;

// ---- From the statistics library ------------------------------------------------------------

struct ValueStatHooks {
    // The standard normal cumulative probability between lower and upper (null: the open
    // bound -9.99E+99 or 9.99E+99) into prob; 0 or a CalcErrorCode.
    uint16_t (*normal_probability)(const BcdNumber* lower, const BcdNumber* upper, BcdNumber& prob);
    // The standard normal density at x into density; 0 or a CalcErrorCode.
    uint16_t (*normal_density)(const BcdNumber& x, BcdNumber& density);
    // The list folds, with the statistics library's own argument orders (statlib/list_stats.h).
    int (*list_sum)(const CalcValue& list, CalcValue& out);
    int (*list_prod)(CalcValue& out, const CalcValue& list);
    int (*list_cuml)(CalcValue& out, const CalcValue& list);
    int (*list_percent)(const CalcValue& list, CalcValue& sum, CalcValue& out);
    // The inverse normal distribution: x with P(X < x) = p for the deviation sigma and mean mu
    // (RanNorm#(); 0 or a CalcErrorCode.
    uint16_t (*inv_normal)(const BcdNumber& p, const BcdNumber& sigma, const BcdNumber& mu,
                           BcdNumber& x);
};

// Installs the statistics hooks (copied); null removes them.
void value_set_stat_hooks(const ValueStatHooks* hooks);
const ValueStatHooks& value_stat_hooks();

// ---- From the evaluator ---------------------------------------------------------------------

struct ValueEvalHooks {
    // Formats a real or complex value as display text by the current display settings, with
    // linear exponents, into out (at most 47 bytes and a zero byte).
    void (*format_value)(const CalcValue& value, std::span<char, VALUE_TEXT_SIZE> out);
    // eval_core: evaluates the expression at the cursor into operand (eval/eval_core.h).
    int (*evaluate)(const uint8_t*& cursor, uint8_t* token, EvalOperand& operand,
                    EvalContext& context, uint32_t flags);
    // For the calculus workers (value/calculus/calc_expr.h). An evaluation of the expression at
    // cursor/token (token holds its first token) with a fresh plain operand, on the caller's
    // context (nested) or, for a null context, on a fresh one with break checking armed. out
    // receives the value or the error value; cursor and token are left at the token that ended
    // the expression. 1 on success, 0 on failure.
    int (*eval_value)(const uint8_t*& cursor, uint8_t* token, CalcValue& out, EvalContext* context,
                      uint32_t flags);
    // The same through the expression's prepared form: the cursor is first put back to the
    // expression's start.
    int (*eval_expr)(CalcExpr& expr, const uint8_t*& cursor, uint8_t* token, CalcValue& out,
                     EvalContext* context, uint32_t flags);
    // The token reader: the next token into token, the cursor behind it; nothing once token
    // holds the end of the text.
    void (*next_token)(const uint8_t*& cursor, uint8_t* token);
    // The start of a walk: the token at the cursor, whatever token held.
    void (*first_token)(const uint8_t*& cursor, uint8_t* token);
    // Non-zero for a token that ends an expression or an argument.
    int (*is_expr_end)(const uint8_t* token);
    // The evaluator's syntax checker: steps over one expression from token; 0 or an error code.
    int (*check_syntax)(uint8_t* token, const uint8_t*& cursor, int mode, int stop_at_comma,
                        int nested, int& depth);
    // The value of a statistics-result variable (its token, one byte or two, e.g. 0xC4 for σx)
    // from the kept results: 1, or 0 when none is kept (No Data).
    int (*stat_result)(uint16_t token, CalcValue& out);
};

// Installs the evaluator hooks (copied); null removes them.
void value_set_eval_hooks(const ValueEvalHooks* hooks);
const ValueEvalHooks& value_eval_hooks();

// ---- Into main memory -----------------------------------------------------------------------

// Installs the read adjustments of the alpha variables and of list and matrix elements
// (item_alpha_set_read_adjust, item_set_element_read_adjust).
void value_install_hooks();
