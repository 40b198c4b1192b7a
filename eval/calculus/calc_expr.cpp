// The calculus workers' access to their expression.
#include "eval/calculus/calc_expr.h"

#include <cstring>

#include "eval/eval_core.h"
#include "eval/eval_prepared.h"
#include "storage/alpha.h"

// Keeps an expression as its start position and a copy of its first token, so that it can be
// evaluated for one variable value after another. The begin call must come first: it zeroes state
// and attempts, while the prepared bytes stay unset.
void calc_expr_begin(CalcExpr& expr, const uint8_t* cursor, const uint8_t* token) {
    expr.start = cursor;
    std::memcpy(expr.first, token, sizeof expr.first);
    expr.state = 0;
    expr.attempts = 0;
}

// With an error in x, the expression is evaluated on whatever the variable already holds.
int calc_expr_eval_at(CalcExpr& expr, const BcdNumber& x, uint8_t variable, CalcValue& out,
                      const uint8_t*& cursor, uint8_t* token, EvalContext* context,
                      uint32_t flags) {
    // The solve and calculus variables all have slots.
    if (!number_is_error(x)) (void)mcs_alpha_store(cv_of(x), variable);
    return eval_expr_prepared(expr, cursor, token, out, context, flags);
}

int calc_eval_value(const uint8_t*& cursor, uint8_t* token, CalcValue& out, EvalContext* context,
                    uint32_t flags) {
    if (context != nullptr) return eval_to_value(token, *context, out, flags, cursor);
    return eval_at_cursor_opts(token, cursor, out, 0, flags);
}
