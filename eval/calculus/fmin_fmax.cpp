// The grid search of FMin( and FMax(.
#include "eval/calculus/fmin_fmax.h"

#include "base/busy.h"
#include "base/system_state.h"
#include "value/value_binary.h"
#include "value/value_functions.h"
#include "value/value_tests.h"

namespace {

// Finds the least or greatest value of an expression on an interval by sampling a grid, then
// sampling ten times finer around the best point for each further pass. The entry function checks
// the arguments and starts the search, which sends its points through one evaluation and
// comparison step. The best point and its value are shared by all passes, and the first non-zero
// error code ends the search.
constexpr uint32_t FIRST_FLAGS = 0x810004;
constexpr uint32_t LATER_FLAGS = 0x10004;
constexpr int32_t GRID_LIMIT = 32767;
constexpr int MAX_PASSES = 9;
constexpr int REFINE_SPAN = 10;

// base + i·q with the plain addition (NumOp 0): a point next to 0 keeps its last digits
// rather than cancelling to 0 as the evaluator's + would.
BcdNumber grid_point(const BcdNumber& base, int32_t i, const BcdNumber& q) {
    return cn_op(base, NUMOP_ADD, cn_mul(cn_from_int(i), q));
}

class Search {
  public:
    Search(const BcdNumber& a, const BcdNumber& b, int flag, const uint8_t*& cursor, uint8_t* token,
           EvalContext& context)
        : a_(a), b_(b), maximum_(flag != 0), cursor_(cursor), token_(token), context_(context) {
        // Only records the expression; nothing is evaluated yet, so a refused argument leaves the
        // cursor where it was.
        calc_expr_begin(expr_, cursor, token);
    }

    uint16_t run(int passes);
    BcdNumber best_x{}, best_f{};

  private:
    uint16_t eval(const BcdNumber& x, BcdNumber& fx);
    // Evaluates x (clamped to b) and takes it as the best when it is at least as good.
    uint16_t visit(BcdNumber x);

    const BcdNumber a_, b_;
    const bool maximum_;
    const uint8_t*& cursor_;
    uint8_t* token_;
    EvalContext& context_;
    CalcExpr expr_;
    bool first_ = true;
};

uint16_t Search::eval(const BcdNumber& x, BcdNumber& fx) {
    CalcValue v{};
    const uint32_t flags = first_ ? FIRST_FLAGS : LATER_FLAGS;
    first_ = false;
    if (calc_expr_eval_at(expr_, x, CALC_VARIABLE_X, v, cursor_, token_, &context_, flags) == 0) {
        const uint8_t code = value_error_code(v);
        // A failure that carries no code becomes a Math error, because 0 would tell the caller
        // that fx is valid.
        return code != 0 ? code : static_cast<uint16_t>(CALC_ERR_MATH);
    }
    fx = cn_of(v);
    return 0;
}

uint16_t Search::visit(BcdNumber x) {
    if (cn_rel(x, NUMOP_GT, b_) == 1) x = b_;
    BcdNumber fx{};
    if (const uint16_t e = eval(x, fx)) return e;
    if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
    // Equality counts as better, so among equal values the point visited last wins: a constant
    // expression ends at b. A negative answer means the comparison itself failed.
    const int better = cn_rel(best_f, maximum_ ? NUMOP_LE : NUMOP_GE, fx);
    if (better < 0) return CALC_ERR_MATH;
    if (better == 1) {
        best_x = x;
        best_f = fx;
    }
    return 0;
}

uint16_t Search::run(int passes) {
    CalcValue width{}, hundredth{};
    value_sub(cv_of(b_), cv_of(a_), width, 0);
    value_div(width, cv_of(cn_from_int(100)), hundredth, 0);
    const BcdNumber h = cn_of(hundredth);
    if (number_is_error(h)) return h.bytes[1];
    // q: the power of ten at or below h, with h's sign.
    BcdNumber q{};
    number_scale10_stored(q, cn_from_int(1), static_cast<int16_t>(cn_exponent(h)));
    if (cn_is_negative(h)) q = cn_negate(q);
    // The extra step carries the grid past b, where the clamp turns it into b itself. For 0 to
    // 1.234, h is 0.01234 and q 0.01, so count is 124.4 and point 124, at 1.24, is evaluated at
    // 1.234.
    const BcdNumber count = cn_add(cn_div(cn_of(width), q), cn_from_int(1));
    if (number_is_error(count)) return count.bytes[1];
    if (cn_rel(cn_abs(count), NUMOP_GT, cn_from_int(GRID_LIMIT)) == 1) return CALC_ERR_ARGUMENT;
    const int32_t steps = value_to_int32(cv_of(count));

    // The comparisons need a real value to start from, so a is evaluated before the loop, which
    // then visits it again as point 0.
    BcdNumber fa{};
    if (const uint16_t e = eval(a_, fa)) return e;
    best_x = a_;
    best_f = fa;
    for (int32_t i = 0; i <= steps; ++i) {
        if (const uint16_t e = visit(grid_point(a_, i, q))) return e;
    }
    const BcdNumber ten = cn_from_int(10);
    for (int pass = 2; pass <= passes; ++pass) {
        q = cn_div(q, ten);
        // A copy, because visits move best_x while this pass must stay centred on one point.
        const BcdNumber base = best_x;
        // Ten of the new steps equal one old step, so the pass reaches the neighbouring old
        // points: 0.01 each way once q is 0.001. At an end of the interval the outer side is
        // skipped.
        const int from = cn_rel(base, NUMOP_EQ, a_) == 1 ? 0 : -REFINE_SPAN;
        const int to = cn_rel(base, NUMOP_EQ, b_) == 1 ? 0 : REFINE_SPAN;
        for (int i = from; i <= to; ++i) {
            if (const uint16_t e = visit(grid_point(base, i, q))) return e;
        }
    }
    return 0;
}

}  // namespace

int value_to_byte(const BcdNumber& n) {
    if (number_is_error(n) || value_is_integer(n) != 1) return 0;
    // Comparing with 0 also refuses a comparison that failed. Since valid results start at 1, 0
    // can stand for refusal: 255 gives 255, 256 gives 0.
    if (cn_rel(n, NUMOP_LT, cn_from_int(1)) != 0 || cn_rel(n, NUMOP_GT, cn_from_int(255)) != 0) {
        return 0;
    }
    return value_to_int32(cv_of(n));
}

int calc_fmin_fmax(BcdNumber& f_result, const uint8_t*& cursor, const BcdNumber& a,
                   const BcdNumber& b, const BcdNumber& n, BcdNumber& x_result, uint8_t* token,
                   EvalContext& context, int flag) {
    const SetupOverride exact(&SystemState::exact_results, 0);
    uint16_t code = 0;
    const int passes = value_to_byte(n);
    Search search(a, b, flag, cursor, token, context);
    if (cn_rel(a, NUMOP_EQ, b) == 1) {
        code = CALC_ERR_WRONG_ARGUMENT_SIZE;
    } else if (value_is_integer(n) != 1) {
        // Tested before the range because passes is 0 here too: 2.5 gives this error, 10 the
        // domain error.
        code = CALC_ERR_NOT_INTEGER;
    } else if (passes < 1 || passes > MAX_PASSES) {
        code = CALC_ERR_DOMAIN;
    } else {
        code = search.run(passes);
    }
    if (code != 0) {
        f_result = cn_error(code);
        x_result = cn_error(code);
        return 0;
    }
    const CalcValue reference = cv_of(cn_zero());
    CalcValue x = cv_of(search.best_x);
    CalcValue f = cv_of(search.best_f);
    value_round_relative(x, reference, x);
    value_round_relative(f, reference, f);
    x_result = cn_of(x);
    f_result = cn_of(f);
    return 1;
}
