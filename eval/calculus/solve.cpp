// The Newton solver of Solve( and the Equation Solver, on stored numbers.
#include "eval/calculus/solve.h"

#include <cstring>

#include "eval/calculus/integer_scan.h"

#include "base/busy.h"
#include "base/system_state.h"
#include "eval/eval_prepared.h"
#include "eval/eval_syntax.h"
#include "eval/token_cursor.h"
#include "statlib/dist_discrete_inv.h"
#include "storage/alpha.h"
#include "value/alpha_read.h"

namespace {

// Finds a value of one variable at which two sides of an equation agree, using Newton steps on
// left minus right from a series of start values. calc_solve checks the bounds and the variable,
// then Solver::run locates the sides and tries the variable's present value followed by fixed
// values and the bounds. Each trial is written into the variable before the sides are evaluated,
// so the variable changes throughout the solve. Rounded neighbours of a found root are tried
// before it is accepted, and some functions fall back on a scan of integers.
constexpr uint8_t TOKEN_EQUALS = 0x3D;
constexpr uint8_t TOKEN_COMMA = 0x2C;
constexpr uint8_t TOKEN_INTEGRAL = 0x8D;
constexpr uint32_t SIDE_FLAGS = 0x810010;
constexpr uint8_t ALPHA_X_ALIAS = 0x90;
constexpr uint8_t GRAPH_MODE_CLEAR_BIT = 0x80;
// Newton steps that reduce the difference, counted separately for each start value.
constexpr int NEWTON_LIMIT = 200;
// Successful recoveries allowed for one start value.
constexpr int RECOVERY_LIMIT = 13;
// Counted over the whole solve, since damping_successes_ is not reset between start values.
constexpr int DAMPING_LIMIT = 50;
constexpr int DAMP_STEPS = 30;
constexpr int BISECT_STEPS = 15;
constexpr int SYNTAX_MODE_SOLVE = 1;

// Accept and Limit both end the solve without an error; NextStart drops the current start value;
// Fail ends the solve with the code left in error.
enum class Outcome { Accept, NextStart, Limit, Fail };

// Traits of the equation's text that choose the tolerance, the start values and whether integers
// are scanned at the end.
struct Flags {
    bool financial = false;
    bool discrete = false;
    bool integer_scan = false;
    bool integral = false;
    bool trig_after_integral = false;
};

bool in_range(const uint8_t* t, uint8_t lead, uint8_t first, uint8_t last) {
    return t[0] == lead && t[1] >= first && t[1] <= last;
}

// Works on copies of the cursor and token, so the caller's position stays put. The guard bounds
// the walk at 4096 tokens.
Flags scan_flags(const uint8_t* cursor, const uint8_t* first) {
    Flags f;
    uint8_t token[3] = {first[0], first[1], first[2]};
    const uint8_t* c = cursor;
    for (int guard = 0; guard < 4096 && tok_is_expr_end(token) == 0; ++guard) {
        if (in_range(token, 0xF9, 0xA2, 0xAF)) f.financial = true;
        if (in_range(token, 0xF9, 0x8C, 0x97)) f.discrete = true;
        // This range contains the one for discrete, so a discrete equation also ends in the
        // integer scan.
        if (in_range(token, 0xF9, 0x86, 0x97)) f.integer_scan = true;
        if (token[0] == TOKEN_INTEGRAL) f.integral = true;
        // Depends on order: the token counts only when an integral token has come before it.
        if (f.integral && token[0] >= 0x81 && token[0] <= 0x83) f.trig_after_integral = true;
        tok_next(c, token);
    }
    return f;
}

// The tests run from the loosest tolerance to the tightest, so an equation with several traits
// gets the loosest that applies: financial together with integral gives 1E-5.
const char* tolerance_text(const Flags& f) {
    if (f.financial) return "1E-5";
    if (f.discrete) return "1E-7";
    if (f.integral) return "1E-9";
    return "1E-13";
}

// State of one solve. x_ is the current iterate and trial_ the value last evaluated; left_ and
// right_ belong to trial_, not necessarily to x_. Code that uses difference() must make sure the
// last evaluation was at the point it means.
class Solver {
  public:
    Solver(const BcdNumber& upper, const BcdNumber& lower, uint8_t var, EvalContext* context,
           int mode)
        : upper_(upper), lower_(lower), var_(var), context_(context), mode_(mode) {}

    // 0 with x_ accepted (result_flag_ 1) or a limit result (result_flag_ 0); else an error.
    uint16_t run(const uint8_t*& cursor, uint8_t* token);

    BcdNumber x_{}, left_{}, right_{}, saved_{};
    int result_flag_ = 0;
    // Asks calc_solve to put the variable's old value back. It is set on syntax and can't-solve
    // errors, but not on a Break or on an evaluation error that ends the solve; the variable then
    // keeps its last trial value.
    bool restore_variable_ = false;

  private:
    bool eval_side(int side);
    bool eval_both();
    bool eval_both_at(const BcdNumber& x);
    bool derivative(const BcdNumber& x, BcdNumber& fprime);
    BcdNumber difference() const { return cn_sub(left_, right_); }
    uint16_t side_error() const;
    Outcome from_start(const BcdNumber& s, uint16_t& error);
    Outcome accept(uint16_t& error);
    Outcome limit_path(uint16_t& error);
    bool snap(bool& failed_rounded);
    bool in_bounds(const BcdNumber& x) const;
    uint16_t finish();
    Outcome integer_scan(uint16_t& error);
    int try_integer(int n, BcdNumber& best_x, BcdNumber& best);

    const BcdNumber upper_, lower_;
    const uint8_t var_;
    // May be null: calc_solver_entry solves without a context.
    EvalContext* context_;
    const int mode_;
    Flags flags_;
    BcdNumber tol_{}, trial_{}, p_{};
    CalcExpr left_expr_{}, right_expr_{};
    // False for an expression without '='; its right side then counts as 0.
    bool has_right_ = false;
    // Where the last evaluated side stopped; run hands this position back to the caller.
    const uint8_t* cursor_ = nullptr;
    uint8_t token_[3] = {};
    int damping_successes_ = 0;
};

// Evaluates one side at trial_. The outcome, error numbers included, goes into left_ or right_, so
// that side_error can later tell why an evaluation failed.
bool Solver::eval_side(int side) {
    BcdNumber& slot = side == 0 ? left_ : right_;
    if (number_is_error(trial_)) {
        // A step that overflowed or divided by zero arrives here as an error number. It is treated
        // as a math error, which recovery can bisect away from.
        slot = cn_error(CALC_ERR_MATH);
        return false;
    }
    // Clears the result of the previous trial. If the left side now fails, the right one is not
    // evaluated, and an old error there must not be mistaken for a new one.
    if (side == 0) right_ = cn_zero();
    if (side == 1 && !has_right_) {
        right_ = cn_zero();
        return true;
    }
    CalcExpr& expr = side == 0 ? left_expr_ : right_expr_;
    const BcdNumber v = cn_clean(trial_);
    // The variable was read from its slot before the solve began.
    if (!number_is_error(v)) (void)mcs_alpha_store(cv_of(v), var_);
    CalcValue out{};
    int ok = 0;
    {
        // Makes a relation end the expression, so the left side stops at '=' instead of being
        // evaluated as a comparison. The setting lasts for this block only.
        const SetupOverride relations(&SystemState::expression_flags,
                                      system_state.expression_flags | SETUP_RELATIONS_END_EXPR);
        ok = eval_expr_prepared(expr, cursor_, token_, out, context_, SIDE_FLAGS);
    }
    slot = cn_of(out);
    return ok != 0;
}

bool Solver::eval_both() {
    return eval_side(0) && eval_side(1);
}

bool Solver::eval_both_at(const BcdNumber& x) {
    trial_ = x;
    return eval_both();
}

// The code of a side's error that ends the solve, or 0 when the sides are in order or failed in a
// way that other values of the variable may avoid.
uint16_t Solver::side_error() const {
    for (const BcdNumber* n : {&left_, &right_}) {
        if (number_is_error(*n) && !calc_solve_error_recoverable(n->bytes[1])) {
            return n->bytes[1];
        }
    }
    return 0;
}

// Estimates the slope of left minus right from evaluations at x + h and x - h, with h = 1E-7 ·
// |x|; for x = 2, h is 2E-7 and the divisor 4E-7. It leaves left_, right_ and trial_ at x - h, so
// callers must take the difference at x beforehand or evaluate there again.
bool Solver::derivative(const BcdNumber& x, BcdNumber& fprime) {
    BcdNumber h{};
    const BcdNumber ax = cn_abs(x);
    // At 0 a step relative to x would vanish, so a fixed one is used.
    if (cn_is_zero(x)) {
        h = cn_from_text("1E-7");
    } else if (cn_rel(ax, NUMOP_LT, cn_from_text("1E-93")) == 1) {
        h = cn_from_text("1E-93");
    } else {
        h = cn_mul(ax, cn_from_text("1E-7"));
    }
    const bool plus_ok = eval_both_at(cn_add(x, h));
    const BcdNumber d_plus = plus_ok ? difference() : cn_zero();
    const bool minus_ok = eval_both_at(cn_sub(x, h));
    const BcdNumber d_minus = minus_ok ? difference() : cn_zero();
    if (!plus_ok && !minus_ok) return false;
    const BcdNumber numerator =
        cn_op(d_plus, flags_.trig_after_integral ? NUMOP_SUB_ALT : NUMOP_SUB, d_minus);
    const BcdNumber divisor = plus_ok && minus_ok ? cn_mul(h, cn_from_int(2)) : h;
    fprime = cn_div(numerator, divisor);
    // A slope of 0 is still reported as success; the Newton step tests for it before dividing.
    return !number_is_error(fprime);
}

// The bounds themselves are inside. Only a comparison that answers 1 excludes x.
bool Solver::in_bounds(const BcdNumber& x) const {
    return cn_rel(x, NUMOP_GT, upper_) != 1 && cn_rel(x, NUMOP_LT, lower_) != 1;
}

// The zero and rounded snaps; true on an exact hit (x_ replaced). failed_rounded: a rounded
// evaluation failed, x_ then holds that rounded value.
bool Solver::snap(bool& failed_rounded) {
    failed_rounded = false;
    if (cn_rel(cn_abs(x_), NUMOP_LT, cn_from_text("1E-12")) == 1) {
        // A failed evaluation at 0 does not set failed_rounded; the roundings are still tried.
        if (eval_both_at(cn_zero()) && cn_rel(left_, NUMOP_EQ, right_) == 1) {
            x_ = cn_zero();
            return true;
        }
    }
    // The coarser rounding goes first, so the simplest exact root wins: 2.0000000001 is tried as
    // 2.
    for (int digits : {6, 11}) {
        const BcdNumber r = cn_round_digits(x_, digits);
        if (!eval_both_at(r)) {
            failed_rounded = true;
            x_ = r;
            return false;
        }
        if (cn_rel(left_, NUMOP_EQ, right_) == 1) {
            x_ = r;
            return true;
        }
    }
    return false;
}

Outcome Solver::accept(uint16_t& error) {
    // A rounding at which the equation does not evaluate leaves the root as it was found.
    const BcdNumber found = x_;
    bool failed = false;
    snap(failed);
    if (failed) x_ = found;
    // Tested after snapping, since rounding can carry x_ across a bound. A root outside the bounds
    // is dropped and the search goes on from the next start value.
    if (!in_bounds(x_)) return Outcome::NextStart;
    result_flag_ = 1;
    // The snap leaves left_ and right_ at its last trial, so the sides are evaluated once more at
    // the final x_.
    error = finish();
    return error == 0 ? Outcome::Accept : Outcome::Fail;
}

// Ends a search that ran out of steps. An exact rounded hit still counts as a root; otherwise the
// last iterate is reported with result_flag_ 0, provided it lies within the bounds and its
// roundings evaluate.
Outcome Solver::limit_path(uint16_t& error) {
    bool failed = false;
    const bool hit = snap(failed);
    if (hit) return accept(error);
    if (!in_bounds(x_)) return Outcome::NextStart;
    if (failed) {
        error = CALC_ERR_CANT_SOLVE;
        restore_variable_ = true;
        return Outcome::Fail;
    }
    result_flag_ = 0;
    error = finish();
    return error == 0 ? Outcome::Limit : Outcome::Fail;
}

// Brings left_, right_ and the variable into line with x_. The evaluation stores the value after
// cn_clean, so x_ itself is stored again afterwards.
uint16_t Solver::finish() {
    if (!eval_both_at(x_)) {
        restore_variable_ = true;
        return CALC_ERR_CANT_SOLVE;
    }
    // The variable was read from its slot before the solve began.
    if (!number_is_error(x_)) (void)mcs_alpha_store(cv_of(x_), var_);
    return 0;
}

// Runs the search from s as a small state machine. Newton steps continue while the difference
// shrinks, Damp pulls a step that went too far back towards the previous iterate, and Recover
// looks for a point where both sides evaluate. Newton must be entered with left_ and right_
// evaluated at x_.
Outcome Solver::from_start(const BcdNumber& s, uint16_t& error) {
    const BcdNumber two_thirds = cn_from_text("0.666666666666666");
    x_ = s;
    trial_ = s;
    int newton_steps = 0;
    int recoveries = 0;
    int steps = 0;
    // Until a first step is made, recovery bisects between the start value and 0.
    p_ = cn_zero();
    enum class Phase { Newton, Damp, Recover } phase = Phase::Newton;
    bool from_damping = false;
    BcdNumber d_prev{}, step_derivative{}, fprime{};

    // The first evaluation also checks what follows each side.
    if (!eval_side(0)) {
        phase = Phase::Recover;
    } else {
        // Mode 1 expects the equation to end at a ',', mode 0 at token 0; the left side may also
        // end at '='. This can be checked only after an evaluation has moved cursor_ past the
        // side.
        const bool ok = mode_ == 1 ? (token_[0] == TOKEN_EQUALS || token_[0] == TOKEN_COMMA)
                                   : (token_[0] == TOKEN_EQUALS || token_[0] == 0);
        if (!ok) {
            error = CALC_ERR_SYNTAX;
            restore_variable_ = true;
            return Outcome::Fail;
        }
        if (!eval_side(1)) {
            phase = Phase::Recover;
        } else if (has_right_) {
            const bool end_ok = mode_ == 1 ? token_[0] == TOKEN_COMMA : token_[0] == 0;
            if (!end_ok) {
                error = CALC_ERR_SYNTAX;
                restore_variable_ = true;
                return Outcome::Fail;
            }
        }
    }
    for (;;) {
        if (phase == Phase::Newton) {
            BcdNumber d = difference();
            if (cn_is_zero(d)) return accept(error);
            d_prev = d;
            const BcdNumber x_old = x_;
            // Avoids a division by 0 in the relative change when the step starts from 0.
            const BcdNumber scale = cn_is_zero(x_) ? cn_from_text("1E-15") : x_;
            if (!derivative(x_, fprime) || cn_is_zero(fprime)) {
                phase = Phase::Recover;
                from_damping = false;
                continue;
            }
            step_derivative = fprime;
            p_ = x_;
            // For x² = 2 from x = 1, the difference is -1 and the slope 2, so x becomes 1.5 and
            // the difference 0.25.
            x_ = cn_sub(x_, cn_div(d, fprime));
            if (!eval_both_at(x_)) {
                phase = Phase::Recover;
                from_damping = false;
                continue;
            }
            d = difference();
            if (cn_is_zero(d)) return accept(error);
            const BcdNumber rel = cn_div(cn_abs(cn_sub(x_, x_old)), cn_abs(scale));
            // A small step alone is not enough, because a steep slope also makes steps small; the
            // difference must be below 1E-5 as well.
            if (cn_rel(rel, NUMOP_LT, tol_) == 1 && cn_exponent(d) < -5) return accept(error);
            if (cn_rel(cn_abs(d), NUMOP_LT, cn_abs(d_prev)) == 1) {
                if (busy_tick_check_break() != 0) {
                    error = CALC_ERR_BREAK;
                    return Outcome::Fail;
                }
                if (++newton_steps >= NEWTON_LIMIT) {
                    // After a recovery the last iterate is not offered as a limit result; the next
                    // start value is tried instead.
                    return recoveries == 0 ? limit_path(error) : Outcome::NextStart;
                }
                continue;
            }
            // The difference did not shrink. The slope at the new point is needed to compare its
            // sign with the slope the step was made from.
            if (!derivative(x_, fprime)) {
                phase = Phase::Recover;
                from_damping = false;
                continue;
            }
            // derivative left the sides evaluated at x_ - h; the test below needs them at x_.
            trial_ = x_;
            eval_both();
            // Slope below 1E-3 and difference below 1E-7: the curve is nearly flat close to zero,
            // where damping would gain little, so a bisected point is tried.
            if (cn_exponent(fprime) < -3 && cn_exponent(difference()) < -7) {
                phase = Phase::Recover;
                from_damping = false;
                continue;
            }
            phase = Phase::Damp;
            continue;
        }
        if (phase == Phase::Damp) {
            // Slopes of opposite sign at the two ends mean the step jumped over a turning point,
            // and this start value is given up.
            const bool opposite =
                (cn_is_negative(step_derivative) && cn_rel(fprime, NUMOP_GT, cn_zero()) == 1) ||
                (cn_is_negative(fprime) && cn_rel(step_derivative, NUMOP_GT, cn_zero()) == 1);
            if (opposite) return Outcome::NextStart;
            if (damping_successes_ >= DAMPING_LIMIT) return limit_path(error);
            steps = 0;
            for (;;) {
                if (busy_tick_check_break() != 0) {
                    error = CALC_ERR_BREAK;
                    return Outcome::Fail;
                }
                if (++steps >= DAMP_STEPS) return Outcome::NextStart;
                // Leaves a third of the distance to p_: with p_ = 1, x_ goes from 4 to 2 and then
                // to 1.333.
                x_ = cn_add(x_, cn_mul(two_thirds, cn_sub(p_, x_)));
                if (!eval_both_at(x_)) {
                    phase = Phase::Recover;
                    // Recovery then keeps counting from the damping steps already made, so a
                    // failure after 14 or more of them gives up at once.
                    from_damping = true;
                    break;
                }
                if (cn_rel(cn_abs(difference()), NUMOP_LT, cn_abs(d_prev)) == 1) {
                    ++damping_successes_;
                    phase = Phase::Newton;
                    break;
                }
            }
            continue;
        }
        // Recovery: bisect towards the previous iterate until both sides evaluate.
        if (recoveries >= RECOVERY_LIMIT) return Outcome::NextStart;
        // Only a recovery that does not come from damping gets the full count of bisections.
        if (!from_damping) steps = 0;
        auto zeroish = [](const BcdNumber& n) { return number_is_error(n) || cn_is_zero(n); };
        // With both ends at 0 or unusable, there is no interval to bisect.
        if (zeroish(x_) && zeroish(p_)) return Outcome::NextStart;
        for (;;) {
            if (const uint16_t code = side_error()) {
                error = code;
                return Outcome::Fail;
            }
            if (++steps >= BISECT_STEPS) return Outcome::NextStart;
            const BcdNumber low = cn_rel(x_, NUMOP_LT, p_) == 1 ? x_ : p_;
            // Halves the distance to p_, which stays fixed: from x_ = 4 and p_ = 1 the points are
            // 2.5, 1.75 and so on. Adding half the distance to the lower end works whichever of
            // the two is larger.
            x_ = cn_add(low, cn_div(cn_abs(cn_sub(x_, p_)), cn_from_int(2)));
            if (eval_both_at(x_)) break;
        }
        ++recoveries;
        if (cn_is_zero(difference())) return accept(error);
        const BcdNumber kept_left = left_, kept_right = right_, kept_x = x_;
        // A nearby value with few digits may solve the equation exactly, which saves the remaining
        // Newton steps.
        const BcdNumber rounded = cn_round_digits(x_, 4);
        if (eval_both_at(rounded) && cn_is_zero(difference())) {
            x_ = rounded;
            return accept(error);
        }
        // The rounded trial overwrote both sides. They are put back with x_, because the Newton
        // phase starts from the difference at x_.
        left_ = kept_left;
        right_ = kept_right;
        x_ = kept_x;
        trial_ = kept_x;
        phase = Phase::Newton;
        from_damping = false;
    }
}

// Tests one integer: 0 when a side does not evaluate, 1 for an exact root, 3 when the difference
// is 1E-9 or more relative to the right side (absolute if that side is 0), 2 for a near miss. Near
// misses with the smallest absolute difference are kept in best_x and best.
int Solver::try_integer(int n, BcdNumber& best_x, BcdNumber& best) {
    x_ = cn_from_int(n);
    if (!eval_both_at(x_)) return 0;
    const BcdNumber d = difference();
    if (cn_is_zero(d)) return 1;
    const BcdNumber rel = cn_is_zero(right_) ? d : cn_div(d, right_);
    if (cn_exponent(rel) >= -9) return 3;
    if (cn_rel(cn_abs(d), NUMOP_LT, best) == 1) {
        best_x = x_;
        best = cn_abs(d);
    }
    return 2;
}

// The integers from the lower to the upper bound, clipped to 0..300, in blocks
// (integer_scan.h).
Outcome Solver::integer_scan(uint16_t& error) {
    BcdNumber best_x = cn_from_int(1);
    // Larger than any near miss worth keeping. If nothing replaces it, its exponent 3 fails the
    // test after the scan, and the solve ends with the can't-solve error.
    BcdNumber best = cn_from_int(1000);
    int lo = 0;
    int hi = 0;
    calc_solve_scan_range(&upper_, &lower_, lo, hi);
    // Lets the scan call back into this solver for each integer. A Break is remembered in broken,
    // so it can be told apart from a scan that found no root.
    struct Trier : CalcIntegerTrier {
        Solver& solver;
        BcdNumber& best_x;
        BcdNumber& best;
        bool broken = false;
        Trier(Solver& s, BcdNumber& bx, BcdNumber& b) : solver(s), best_x(bx), best(b) {}
        int try_integer(int n, BcdNumber& d) override {
            if (busy_tick_check_break() != 0) {
                broken = true;
                return CALC_INT_ABORT;
            }
            const int result = solver.try_integer(n, best_x, best);
            d = solver.difference();
            return result;
        }
    } trier(*this, best_x, best);
    const int scanned = calc_solve_integer_scan(trier, lo, hi);
    if (trier.broken) {
        error = CALC_ERR_BREAK;
        return Outcome::Fail;
    }
    // A root outside the bounds (they were truncated for the scan) leaves the best candidate.
    if (scanned == CALC_INT_ROOT && in_bounds(x_)) return accept(error);
    if (cn_exponent(best) >= -9) {
        error = CALC_ERR_CANT_SOLVE;
        restore_variable_ = true;
        return Outcome::Fail;
    }
    // The best near miss may have been followed by other trials, so x_ has to be set back to it
    // before it is accepted.
    x_ = best_x;
    if (!in_bounds(x_)) {
        error = CALC_ERR_CANT_SOLVE;
        restore_variable_ = true;
        return Outcome::Fail;
    }
    return accept(error) == Outcome::Accept ? Outcome::Accept : Outcome::Fail;
}

uint16_t Solver::run(const uint8_t*& cursor, uint8_t* token) {
    flags_ = scan_flags(cursor, token);
    tol_ = cn_from_text(tolerance_text(flags_));
    // Where the sides start: the syntax checker walks over the left side, relations ending it.
    const uint8_t* left_start = cursor;
    // The syntax check moves cursor and overwrites token, so the first token is copied for
    // preparing and evaluating the left side.
    uint8_t left_first[3] = {token[0], token[1], token[2]};
    {
        const SetupOverride relations(&SystemState::expression_flags,
                                      system_state.expression_flags | SETUP_RELATIONS_END_EXPR);
        int depth = 0;
        (void)eval_check_syntax(token, cursor, SYNTAX_MODE_SOLVE, 1, 0, depth);
    }
    calc_expr_begin(left_expr_, left_start, left_first);
    if (token[0] == TOKEN_EQUALS) {
        tok_next(cursor, token);
        calc_expr_begin(right_expr_, cursor, token);
        has_right_ = true;
    } else if (!(mode_ == 1 ? token[0] == TOKEN_COMMA : token[0] == 0)) {
        restore_variable_ = true;
        return CALC_ERR_SYNTAX;
    }
    cursor_ = left_start;
    std::memcpy(token_, left_first, sizeof token_);

    // The variable's value before the solve is the first start value, so a user can steer the
    // search towards one of several roots.
    BcdNumber s = saved_;
    int index = 0;
    for (;;) {
        uint16_t error = 0;
        const Outcome outcome = from_start(s, error);
        if (outcome == Outcome::Accept || outcome == Outcome::Limit) break;
        if (outcome == Outcome::Fail) {
            cursor = cursor_;
            std::memcpy(token, token_, 3);
            return error;
        }
        // The next start value that applies.
        const BcdNumber limit = cn_from_text("9E99");
        bool found = false;
        while (!found) {
            // index is advanced before the entry is tried, so an entry that does not apply is
            // passed over and none is tried twice. The equation's traits shorten the table by
            // moving index further.
            const int i = index++;
            auto bound = [&](const BcdNumber& b) {
                // Bounds of 9E99 or more in magnitude are too far out to start from and are
                // skipped.
                if (cn_rel(cn_abs(b), NUMOP_LT, limit) != 1) return false;
                s = b;
                return true;
            };
            if (i == 0) {
                s = cn_zero();
                found = true;
            } else if (i == 1) {
                s = cn_from_text("1E-5");
                found = true;
            } else if (i == 2) {
                if (flags_.discrete) {
                    s = cn_from_text("1E-50");
                    // Steps over the next entry, which would try 1E-50 a second time.
                    ++index;
                } else {
                    s = cn_from_text("-1E-5");
                }
                found = true;
            } else if (i == 3) {
                s = cn_from_text("1E-50");
                found = true;
            } else if (i == 4) {
                if (flags_.discrete) {
                    s = cn_from_int(1);
                    ++index;
                } else {
                    s = cn_from_text("-1E-50");
                }
                found = true;
            } else if (i == 5) {
                s = cn_from_int(1);
                found = true;
            } else if (i == 6) {
                if (flags_.discrete) {
                    found = bound(upper_);
                    // Continues with the lower bound, leaving out the large start values and the
                    // entry that repeats the upper bound.
                    index = 10;
                } else {
                    s = cn_from_int(-1);
                    found = true;
                }
            } else if (i == 7) {
                if (flags_.discrete) continue;
                if (flags_.integral) {
                    found = bound(upper_);
                    index = 10;
                } else {
                    s = cn_from_text("1E7");
                    found = true;
                }
            } else if (i == 8) {
                if (flags_.discrete || flags_.integral) continue;
                s = cn_from_text("-1E7");
                found = true;
            } else if (i == 9) {
                if (flags_.discrete || flags_.integral) continue;
                found = bound(upper_);
            } else if (i == 10) {
                found = bound(lower_);
            } else if (i == 11) {
                found =
                    bound(cn_add(cn_div(upper_, cn_from_int(2)), cn_div(lower_, cn_from_int(2))));
            } else if (i == 12 && !flags_.discrete) {
                s = cn_from_int(10);
                found = true;
            } else if (i == 13) {
                s = cn_from_int(-10);
                found = true;
            } else {
                // A discrete distribution goes to the integers after the bounds; any other
                // function of the scan after 10 and -10 as well.
                if (flags_.integer_scan) {
                    uint16_t scan_error = 0;
                    const Outcome scanned = integer_scan(scan_error);
                    cursor = cursor_;
                    std::memcpy(token, token_, 3);
                    return scanned == Outcome::Accept ? 0 : scan_error;
                }
                restore_variable_ = true;
                return CALC_ERR_CANT_SOLVE;
            }
        }
    }
    cursor = cursor_;
    std::memcpy(token, token_, 3);
    return 0;
}

}  // namespace

// Whether a failed evaluation may be answered by moving the variable elsewhere. Codes not listed
// end the solve, among them 1 (AC/ON) and 4 (no memory block).
bool calc_solve_error_recoverable(uint16_t code) {
    switch (code) {
        case 0:
        case 3:
        case 16:
        case 17:
        case 29:
        case 64:
        case 67:
        case 69:
        case 75:
        case 76:
        case 88:
            return true;
        default:
            return false;
    }
}

int calc_solve(CalcValue& result, CalcValue& lft_out, const BcdNumber& upper,
               const BcdNumber& lower, uint8_t var, CalcValue& rgt_out, const uint8_t*& cursor,
               uint8_t* token, EvalContext* context, int mode) {
    // What the inverse discrete distributions record for the display is kept across the
    // repeated evaluations, for the Solve( command and the Equation Solver alike.
    const DistInvSecondKeep second_result;
    SetupOverride graph_mode(&SystemState::graph_eval_mode);
    // On leaving, the graph mode gets its old value back without this bit, whichever return is
    // taken.
    graph_mode.restore_as(static_cast<uint8_t>(graph_mode.saved() & ~GRAPH_MODE_CLEAR_BIT));
    const SetupOverride exact(&SystemState::exact_results, 0);
    busy_arm_break();
    if (var == ALPHA_X_ALIAS) var = CALC_VARIABLE_X;
    result = CalcValue{};
    CalcValue current{};
    // The mark bit is read only from ordinary numbers; a bound that is an error number is not
    // refused by this test.
    if ((upper.bytes[0] & VALUE_MARK_COMPLEX) != 0 && !number_is_error(upper)) {
        value_set_error(result, CALC_ERR_INVALID_TYPE);
        return 0;
    }
    if ((lower.bytes[0] & VALUE_MARK_COMPLEX) != 0 && !number_is_error(lower)) {
        value_set_error(result, CALC_ERR_INVALID_TYPE);
        return 0;
    }
    if (cn_rel(upper, NUMOP_LT, lower) == 1) {
        value_set_error(result, CALC_ERR_WRONG_ARGUMENT_SIZE);
        return 0;
    }
    // A variable without a slot reads as zero, as a fresh one does.
    (void)item_alpha_get(var, current);
    if (value_is_complex(current) != 0 || value_kind(current) != VALUE_KIND_NUMBER) {
        value_set_error(result, CALC_ERR_INVALID_TYPE);
        return 0;
    }
    Solver solver(upper, lower, var, context, mode);
    solver.saved_ = cn_of(current);
    const uint16_t error = solver.run(cursor, token);
    if (error != 0) {
        value_set_error(result, error);
        // After a Break or another error that ends the solve, this is skipped: the variable keeps
        // its last trial value, and lft_out and rgt_out are left as the caller had them.
        if (solver.restore_variable_) {
            // The variable was read from its slot above.
            (void)mcs_alpha_store(current, var);
            lft_out = cv_of(cn_zero());
            rgt_out = cv_of(cn_zero());
        }
        return 0;
    }
    result = cv_of(solver.x_);
    lft_out = cv_of(solver.left_);
    rgt_out = cv_of(solver.right_);
    // 0 here means the limit was reached, with a number rather than an error value in result.
    // Callers must look at result to tell this from a failure.
    return solver.result_flag_;
}

// Solves in mode 0 and reports only a code; the root itself is left in the variable.
uint16_t calc_solver_entry(CalcValue& rgt_out, const uint8_t* cursor, const BcdNumber& upper,
                           const BcdNumber& lower, uint8_t var, CalcValue& lft_out) {
    uint8_t token[3] = {};
    tok_first(cursor, token);
    CalcValue result{};
    if (calc_solve(result, lft_out, upper, lower, var, rgt_out, cursor, token, nullptr, 0) == 1) {
        return 0;
    }
    const uint8_t code = value_error_code(result);
    // A solve that stopped at its limit returns 0 without an error value, and this is reported as
    // a time-out.
    return code != 0 ? code : uint16_t{CALC_ERR_TIME_OUT};
}
