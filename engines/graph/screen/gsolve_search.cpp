// The graph-solving searches (see gsolve_search.h).
#include "engines/graph/screen/gsolve_search.h"

#include "base/key_codes.h"
#include "engines/graph/engine/graph_table_prep.h"

#include "base/busy.h"
#include "engines/graph/engine/graph_eval.h"
#include "number/number_dispatch.h"
#include "number/number_functions.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/busy_indicator.h"
#include "sysui/key_wait.h"

namespace {

// Counts one run of the inner loop: a halving or damping restart begins again at step 1.
constexpr int32_t MAX_NEWTON_STEPS = 100;
// Limits the halving restarts of one gsolve_newton call in total; the tenth request fails.
constexpr int MAX_RESTARTS = 9;
constexpr int MAX_HALVINGS = 9;
constexpr int MAX_EPISODES = 50;
constexpr int MAX_DAMPINGS = 30;
constexpr int MAX_SHRINKS = 32;
// number_round_digits counts keep one digit fewer than the count.
constexpr int32_t COUNT_7_DIGITS = 8;
constexpr int32_t COUNT_12_DIGITS = 13;

// A key code other than KEY_CTRL_RIGHT counts as the left direction, so callers need to pass one
// of the two direction keys.
bool right_key(int32_t dir) {
    return dir == KEY_CTRL_RIGHT;
}

// index1 is used without a check, so the selection must name a first graph before a search starts.
const GraphFuncEntry& first(const GraphContext& ctx, const GraphSolveSel& sel) {
    return ctx.funcs->entries[sel.index1];
}

bool of_x(const GraphFuncEntry& e) {
    return (e.flags & GRAPH_F_OF_X) != 0;
}

// Both bounds must be present: a part with one error value counts as no domain here, and the
// interval then comes from the view. The test of bounds + 1 keeps the second read inside the
// number table.
bool has_domain(const GraphContext& ctx, const GraphFuncEntry& e) {
    return (e.flags & GRAPH_F_DOMAIN) != 0 && e.bounds + 1 < GRAPH_TABLE_NUMBERS &&
           !number_is_error(ctx.funcs->numbers[e.bounds]) &&
           !number_is_error(ctx.funcs->numbers[e.bounds + 1]);
}

// One pixel column of a Y= graph, one pitch of a polar one (positive over a domain part).
BcdNumber scan_step(const GraphContext& ctx, const GraphSolveSel& sel) {
    const GraphFuncEntry& e = first(ctx, sel);
    if (of_x(e)) {
        // The sign is kept: on a reversed x axis the column width is negative, and grows() depends
        // on that to tell which way the numbers run.
        return (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0 ? ctx.view.xdot_half : ctx.view.xdot;
    }
    // A domain part is walked from its first bound to its second, so a negative pitch is made
    // positive to match the ends that entry_end gives.
    return has_domain(ctx, e) ? gnum_abs(ctx.view.tpitch) : ctx.view.tpitch;
}

// Half a pixel row (Y= graphs) or half a pitch (polar): a value this near 0 counts as a touch.
BcdNumber touch_half(const GraphContext& ctx, const GraphSolveSel& sel) {
    // The sign of the row height or pitch means nothing here, because the result is compared with
    // absolute values.
    const BcdNumber& unit = of_x(first(ctx, sel)) ? ctx.view.ydot : ctx.view.tpitch;
    return gnum_clean(gnum_div(gnum_abs(unit), gnum_int(2)));
}

bool entry_rough(const GraphContext& ctx, int index) {
    if (index < 0) return false;
    const GraphFuncEntry& e = ctx.funcs->entries[index];
    // Native entries are answered before their text is asked for.
    if ((e.flags & GRAPH_F_NATIVE) != 0) return false;
    return graph_expr_is_rough(graph_entry_text(ctx, index)) != 0;
}

bool rough(const GraphContext& ctx, const GraphSolveSel& sel, int32_t cmd) {
    if (entry_rough(ctx, sel.index1)) return true;
    return cmd == KEY_CMD_SOLVE_INTSECT && entry_rough(ctx, sel.index2);
}

// Whether the numbers grow while the search moves in dir with this step.
bool grows(int32_t dir, const BcdNumber& step) {
    // Right with step 0.1 gives true and with -0.1 false; left with 0.1 gives false and with -0.1
    // true.
    return right_key(dir) != gnum_is_negative(step);
}

// a lies beyond b in the search direction; everything lies beyond "none".
bool beyond(const BcdNumber& a, const BcdNumber& b, bool up) {
    // Only b may be an error value, which stands for no previous solution. The comparison is
    // strict, so a point equal to b is not beyond it.
    if (number_is_error(b)) return true;
    return up ? gnum_gt(a, b) : gnum_lt(a, b);
}

bool exactly_zero(const BcdNumber& y) {
    return !number_is_error(y) && gnum_is_zero(y);
}

// 1 negative, 0 otherwise, -1 an undefined point.
int sign_class(const BcdNumber& y) {
    // Zero shares class 0 with the positive values, and undefined points form a class of their
    // own, so stepping into or out of a gap also counts as a change in gsolve_scan.
    if (number_is_error(y)) return -1;
    return gnum_is_negative(y) ? 1 : 0;
}

bool within(const BcdNumber& x, const BcdNumber& lo, const BcdNumber& hi) {
    return gnum_ge(x, lo) && gnum_le(x, hi);
}

// x0 + round-off(n * step).
BcdNumber sample(const BcdNumber& x0, int32_t n, const BcdNumber& step) {
    // Each sample is computed from x0 and not from the sample before it, so rounding errors do not
    // add up along a long scan. With x0 = 1, step 0.1 and n = 3 the result is 1.3.
    return gnum_clean(gnum_add(x0, gnum_clean(gnum_mul(gnum_int(n), step))));
}

int eval_entry(GraphContext& ctx, int index, int element, const BcdNumber& x, BcdNumber& out) {
    if (of_x(ctx.funcs->entries[index])) return graph_func_eval_at(x, out, ctx, index, element);
    return graph_func_eval_polar_r(x, index, ctx, out, element);
}

// The derivative of the target at x.
int target_deriv(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                 const BcdNumber& x, BcdNumber& out) {
    // INTSECT needs the derivative of a difference of two graphs. ROOT and X-CAL share the path
    // below, since the constant value of X-CAL drops out of the derivative.
    if (target.command == KEY_CMD_SOLVE_INTSECT) {
        const GraphDerivPair pair{sel.index1, sel.element1, sel.index2, sel.element2};
        return graph_deriv_xy(x, ctx, out, pair);
    }
    // The readout takes pointers to writable numbers, so x is copied; px and pt share the copy
    // because it serves as x or as θ.
    BcdNumber at = x;
    BcdNumber y{};
    GraphReadout rec{};
    rec.px = &at;
    rec.py = &y;
    rec.pt = &at;
    if (!of_x(first(ctx, sel))) {
        const int code = graph_deriv_polar(rec, ctx, sel.index1, sel.element1);
        // The polar derivative is read from d2, the Y= derivative from d1.
        out = rec.d2;
        return code;
    }
    const int code = graph_deriv_y(rec, ctx, sel.index1, sel.element1);
    out = rec.d1;
    return code;
}

// One end of entry `index`'s interval (see gsolve_search_end).
void entry_end(const GraphContext& ctx, int index, bool right, BcdNumber& out) {
    const GraphFuncEntry& e = ctx.funcs->entries[index];
    const GraphView& v = ctx.view;
    if (has_domain(ctx, e)) {
        out = ctx.funcs->numbers[e.bounds + (right ? 1 : 0)];
        if (of_x(e)) {
            // A Y= domain is cut to the view: with the domain -10 to 2 and a view of -5 to 5, the
            // right end is 2 and the left end is -5. A polar domain is returned as it stands.
            if (right && gnum_lt(v.xmax, out)) out = v.xmax;
            if (!right && gnum_gt(v.xmin, out)) out = v.xmin;
        }
        return;
    }
    if (of_x(e)) {
        out = right ? v.xmax : v.xmin;
    } else {
        out = right ? v.tmax : v.tmin;
    }
}

// The busy indicator while a search runs, and AC armed to stop the evaluations (error 1).
void busy_and_break() {
    // An indicator that is already showing keeps its frame; the first frame is drawn only when
    // none is up.
    if (busy_state.shown_frame == 0) busy_draw_first_frame();
    (void)busy_arm_break();
}

// The Newton loop's outcome before the snaps: a status (> 0 converged), or a code to answer.
struct NewtonState {
    // Only the sign of the final status decides. The loop leaves 1 to 3 for a root, -1 for an
    // undefined Newton step and -2 for no progress; a later snap adds 3 or 6, which lifts both
    // failures above 0.
    int status = 1;
    int restarts = 0;
    int episodes = 0;
};

}  // namespace

int gsolve_target_at(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                     const BcdNumber& x, BcdNumber& out) {
    int code = eval_entry(ctx, sel.index1, sel.element1, x, out);
    if (code != 0) return code;
    // An undefined first value is already the answer, so the second graph is not evaluated and
    // nothing is subtracted from an error value.
    if (number_is_error(out)) return 0;
    if (target.command == KEY_CMD_SOLVE_INTSECT) {
        BcdNumber f2{};
        code = eval_entry(ctx, sel.index2, sel.element2, x, f2);
        if (code != 0) return code;
        // An undefined second graph makes the difference undefined too, and its error value is
        // passed on.
        out = number_is_error(f2) ? f2 : gnum_clean(gnum_sub(out, f2));
    } else if (target.command == KEY_CMD_X_CAL) {
        out = gnum_clean(gnum_sub(out, target.value));
    }
    return 0;
}

void gsolve_round_digits(const BcdNumber& value, BcdNumber& out, int32_t digits) {
    // The count is one more than the digits kept, so digits = 5 gives count 7 and keeps 6
    // significant digits.
    number_round_digits_stored(value, digits + 2, out);
}

bool gsolve_close_rel(const BcdNumber& a, const BcdNumber& b) {
    if (number_is_error(a) || number_is_error(b)) return false;
    BcdNumber d = gnum_abs(gnum_clean(gnum_sub(a, b)));
    // The difference is relative to a, so the order of the arguments matters slightly. For a =
    // 1000 and b = 1000.0005 it is 0.0005 / 1000 = 5E-7, which is close; for a = 0 the plain
    // difference is used.
    if (!gnum_is_zero(a)) d = gnum_clean(gnum_div(d, gnum_abs(a)));
    return !number_is_error(d) && gnum_gt(gnum_text("1E-6"), d);
}

bool gsolve_close_dot(const BcdNumber& a, const BcdNumber& b, const GraphContext& ctx) {
    if (number_is_error(a) || number_is_error(b)) return false;
    BcdNumber tolerance = gnum_text("0.01");
    const BcdNumber xdot = gnum_abs(ctx.view.xdot);
    // A fine zoom needs a finer tolerance, or separate roots a few pixels apart would count as
    // one. Xdot = 0.05 keeps 0.01, while Xdot = 0.002 has exponent -3 and gives 0.001.
    if (gnum_le(xdot, tolerance)) {
        BcdNumber one = gnum_int(1);
        number_scale10_stored(tolerance, one, static_cast<int16_t>(gnum_exponent(xdot)));
    }
    BcdNumber d = gnum_abs(gnum_clean(gnum_sub(a, b)));
    if (!gnum_is_zero(a)) d = gnum_clean(gnum_div(d, gnum_abs(a)));
    return !number_is_error(d) && gnum_gt(tolerance, d);
}

int gsolve_search_end(GraphContext& ctx, int32_t cmd, const GraphSolveSel& sel, int32_t dir,
                      BcdNumber& out) {
    const bool right = right_key(dir);
    entry_end(ctx, sel.index1, right, out);
    // A negative index2 means there is no second graph, and the first graph's end stands alone.
    if (cmd == KEY_CMD_SOLVE_INTSECT && sel.index2 >= 0) {
        BcdNumber other{};
        entry_end(ctx, sel.index2, right, other);
        // The nearer of the two ends in screen direction.
        const bool up = grows(dir, scan_step(ctx, sel));
        if (up ? gnum_lt(other, out) : gnum_gt(other, out)) out = other;
    }
    return 0;
}

int gsolve_second_start(BcdNumber& out, GraphContext& ctx, const GraphSolveSel& sel) {
    // Swapping the pairs makes the second graph the first one. Passing ROOT then keeps the other
    // graph's end out of the result, which INTSECT would compare as well.
    const GraphSolveSel swapped{sel.index2, sel.element2, sel.index1, sel.element1};
    return gsolve_search_end(ctx, KEY_CMD_SOLVE_ROOT, swapped, KEY_CTRL_LEFT, out);
}

int gsolve_zero_snap(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                     BcdNumber& x) {
    BcdNumber y{};
    const int code = gsolve_target_at(target, ctx, sel, gnum_int(0), y);
    if (code != 0) return code;
    if (number_is_error(y)) return GSOLVE_NOT_FOUND;
    // x is written only on an exact 0, so after -1 or an error the caller still holds its own
    // approximation.
    if (!gnum_is_zero(y)) return -1;
    x = gnum_int(0);
    return 0;
}

int gsolve_round_snap(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                      BcdNumber& x) {
    // The shorter rounding goes first, so a plain number wins over a longer one. An approximation
    // of 2.00000000000031 rounds to 2 at 7 digits, and for x² - 4 the target is exactly 0 there,
    // so 2 is returned.
    for (int32_t count : {COUNT_7_DIGITS, COUNT_12_DIGITS}) {
        BcdNumber rounded{};
        number_round_digits_stored(x, count, rounded);
        if (number_is_error(rounded)) return -1;
        BcdNumber y{};
        const int code = gsolve_target_at(target, ctx, sel, rounded, y);
        if (code != 0) return code;
        if (number_is_error(y)) {
            // A timed-out value says nothing about the point, so the next digit count is tried;
            // other undefined values end the snap with GSOLVE_NOT_FOUND.
            if (gnum_error_code(y) != CALC_ERR_TIME_OUT) return GSOLVE_NOT_FOUND;
            continue;
        }
        if (gnum_is_zero(y)) {
            x = rounded;
            return 0;
        }
    }
    return -1;
}

int gsolve_newton(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                  const BcdNumber& lo, const BcdNumber& hi, BcdNumber& x) {
    // Rough expressions get a wider tolerance for the relative step, since their steps may not
    // settle to 12 digits.
    const BcdNumber tol = gnum_text(rough(ctx, sel, target.command) ? "1E-5" : "1E-12");
    BcdNumber h0{};
    graph_deriv_step(scan_step(ctx, sel), 8, h0);
    // Tells whether a value is near enough to 0 to try 0 itself. If h0 could not be computed, the
    // answer is false and the zero snaps are skipped.
    const auto small = [&](const BcdNumber& v) {
        return !number_is_error(h0) && !number_is_error(v) && gnum_lt(gnum_abs(v), h0);
    };
    NewtonState s;
    BcdNumber y{};
    BcdNumber d{};
    bool restart = true;
    bool done = false;
    while (!done) {
        // A restart has moved x without a matching slope, so value and slope are computed afresh
        // here; the inner loop relies on y and d belonging to x.
        if (restart) {
            restart = false;
            int code = gsolve_target_at(target, ctx, sel, x, y);
            if (code == 0) code = target_deriv(target, ctx, sel, x, d);
            if (code != 0) return code;
            if (exactly_zero(y)) break;
        }
        // This flag only ends the loops. Failures set it as well, and they go on to the snaps
        // below, so s.status has to be read for the outcome.
        bool converged = false;
        for (int32_t k = 1; k <= MAX_NEWTON_STEPS && !restart && !converged; ++k) {
            BcdNumber x1 = gnum_clean(gnum_sub(x, gnum_clean(gnum_div(y, d))));
            BcdNumber y1{};
            // An undefined x1 is not evaluated; code stays 0 so that the test below can record
            // status -1.
            int code = number_is_error(x1) ? 0 : gsolve_target_at(target, ctx, sel, x1, y1);
            if (code != 0) return code;
            // Halving toward x when x1 is undefined (or its slope timed out).
            const auto halve = [&](BcdNumber far) {
                if (++s.restarts > MAX_RESTARTS) return false;
                for (int i = 0; i < MAX_HALVINGS; ++i) {
                    // far moves halfway toward x on each round until the target is defined there:
                    // from x = 1 and far = 5 the tries are 3, 2, 1.5 and so on, each rounded to 6
                    // significant digits.
                    BcdNumber mid = gnum_clean(gnum_div(gnum_clean(gnum_add(x, far)), gnum_int(2)));
                    gsolve_round_digits(mid, far, 5);
                    BcdNumber v{};
                    if (gsolve_target_at(target, ctx, sel, far, v) != 0) return false;
                    if (!number_is_error(v)) {
                        x = far;
                        return true;
                    }
                }
                return false;
            };
            if (number_is_error(x1)) {
                s.status = -1;
                converged = true;
                break;
            }
            if (number_is_error(y1)) {
                if (halve(x1)) {
                    restart = true;
                } else {
                    s.status = -2;
                    converged = true;
                }
                break;
            }
            // A step that leaves the bracket ends this attempt at once; it is not pulled back to
            // the edge. The test stands before the zero test, so an exact root outside the bracket
            // is not taken.
            if (!within(x1, lo, hi)) return GSOLVE_NOT_FOUND;
            if (gnum_is_zero(y1)) {
                x = x1;
                s.status = 1;
                converged = true;
                break;
            }
            // Keeps the relative step from dividing by 0. With x = 0 and the tolerance 1E-12, the
            // step passes only when |x1| is below 1E-27.
            const BcdNumber divisor = gnum_is_zero(x) ? gnum_text("1E-15") : x;
            const BcdNumber r =
                gnum_abs(gnum_clean(gnum_div(gnum_clean(gnum_sub(x1, x)), divisor)));
            // From x = 2 to x1 = 2.0000000000001 the relative step is 5E-14, below 1E-12, so x1 is
            // accepted although the target is not exactly 0 there.
            if (gnum_gt(tol, r)) {
                x = x1;
                s.status = 2;
                converged = true;
                break;
            }
            BcdNumber d1{};
            code = target_deriv(target, ctx, sel, x1, d1);
            if (code != 0) return code;
            if (gnum_error_code(d1) == CALC_ERR_TIME_OUT) {
                if (halve(x1)) {
                    restart = true;
                } else {
                    s.status = -2;
                    converged = true;
                }
                break;
            }
            if (gnum_le(gnum_abs(y), gnum_abs(y1))) {
                // No progress: damp the step, unless the slope changed sign.
                if (number_is_error(d1) || gnum_is_negative(d) != gnum_is_negative(d1) ||
                    ++s.episodes > MAX_EPISODES) {
                    s.status = -2;
                    converged = true;
                    break;
                }
                bool better = false;
                for (int i = 0; i < MAX_DAMPINGS && !better; ++i) {
                    // Cuts the distance from x to a third each time: with x = 1 and x1 = 4 the
                    // tries are 2, then 1.333, then 1.111. An undefined try counts as no
                    // improvement and the cutting goes on.
                    x1 = gnum_clean(gnum_add(
                        x, gnum_clean(gnum_div(gnum_clean(gnum_sub(x1, x)), gnum_int(3)))));
                    code = gsolve_target_at(target, ctx, sel, x1, y1);
                    if (code != 0) return code;
                    better = !number_is_error(y1) && gnum_lt(gnum_abs(y1), gnum_abs(y));
                }
                if (!better) {
                    s.status = -2;
                    converged = true;
                    break;
                }
                // The value at x1 is known but d1 belongs to the undamped point, so the restart
                // computes both again.
                x = x1;
                restart = true;
                break;
            }
            // At a multiple root at 0 the relative step never shrinks: for x² each Newton step
            // halves x, so it stays at 0.5 and the tolerance is never met. Trying 0 itself ends
            // such a run.
            if (small(x1)) {
                BcdNumber zero = x1;
                if (gsolve_zero_snap(target, ctx, sel, zero) == 0) {
                    x = zero;
                    s.status = 3;
                    converged = true;
                    break;
                }
            }
            // All three move together, because the next step divides this y by this d and
            // subtracts the quotient from this x.
            x = x1;
            y = y1;
            d = d1;
        }
        if (!restart) done = true;
    }
    // Set when a snap meets an undefined point; the approximation is then not trusted, even with a
    // positive status, and just the nearest integer can still succeed.
    bool last_resort = false;
    // Done before the digit snap, since rounding to significant digits cannot turn a tiny nonzero
    // number into 0.
    if (small(x)) {
        const int zs = gsolve_zero_snap(target, ctx, sel, x);
        if (zs == 0) s.status += 3;
        if (zs == GSOLVE_NOT_FOUND) last_resort = true;
        if (zs > 0 && zs != GSOLVE_NOT_FOUND) return zs;
    }
    if (!last_resort) {
        const int rs = gsolve_round_snap(target, ctx, sel, x);
        if (rs == 0) s.status += 6;
        if (rs == GSOLVE_NOT_FOUND) last_resort = true;
        if (rs > 0 && rs != GSOLVE_NOT_FOUND) return rs;
    }
    // The range is tested again because a halving restart or a rounding snap may have moved x out
    // of the bracket.
    if (!last_resort && s.status > 0) return within(x, lo, hi) ? 0 : GSOLVE_NOT_FOUND;
    // The nearest integer, halves upward.
    BcdWorkNumber w{};
    // Adding 0.5 before taking the integer part turns 2.5 into 3 and 2.4 into 2. The integer
    // counts as a root only if the target is exactly 0 there and it lies in the bracket.
    number_to_work_a(gnum_add(x, gnum_text("0.5")), w);
    if (number_intg(w) != 0) return GSOLVE_NOT_FOUND;
    number_from_work(w, x);
    BcdNumber v{};
    const int code = gsolve_target_at(target, ctx, sel, x, v);
    if (code != 0) return code;
    return exactly_zero(v) && within(x, lo, hi) ? 0 : GSOLVE_NOT_FOUND;
}

int gsolve_refine(BcdNumber& result, GraphContext& ctx, const GraphSolveSel& sel, int32_t dir,
                  const BcdNumber& prev_x, const GsolveTarget& target) {
    const BcdNumber step = scan_step(ctx, sel);
    const BcdNumber ahead = right_key(dir) ? step : gnum_negate(step);
    const BcdNumber far = gnum_clean(gnum_add(prev_x, ahead));
    // The step can point either way, but gsolve_newton needs lo <= hi. Going left from 2 with step
    // 0.1 gives far = 1.9, so lo = 1.9 and hi = 2.
    const bool ordered = gnum_le(prev_x, far);
    const BcdNumber lo = ordered ? prev_x : far;
    const BcdNumber hi = ordered ? far : prev_x;
    const bool up = grows(dir, step);
    const bool is_rough = rough(ctx, sel, target.command);
    const BcdNumber half = gnum_clean(gnum_div(ahead, gnum_int(2)));
    const BcdNumber starts[3] = {prev_x, gnum_clean(gnum_add(prev_x, half)), far};
    // Different starts can lead to different roots in the bracket, or fail at different points.
    // GSOLVE_NOT_FOUND moves on to the next start, while an evaluation error ends the refinement.
    for (const BcdNumber& start : starts) {
        BcdNumber root = start;
        const int code = gsolve_newton(target, ctx, sel, lo, hi, root);
        if (code == GSOLVE_NOT_FOUND) continue;
        if (code != 0) return code;
        const bool close =
            is_rough ? gsolve_close_dot(root, result, ctx) : gsolve_close_rel(root, result);
        // Both tests are needed: beyond() drops roots at or behind the previous solution, and the
        // closeness test drops the same root found again with a small rounding difference. With no
        // previous solution both let the root through.
        if (beyond(root, result, up) && !close) {
            result = root;
            return 0;
        }
    }
    return GSOLVE_NOT_FOUND;
}

int gsolve_scan(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                int32_t dir, BcdNumber& x, BcdNumber& result) {
    busy_and_break();
    const BcdNumber x0 = x;
    const BcdNumber step = scan_step(ctx, sel);
    const BcdNumber half = touch_half(ctx, sel);
    const bool up = grows(dir, step);
    const bool right = right_key(dir);
    BcdNumber end{};
    int code = gsolve_search_end(ctx, target.command, sel, dir, end);
    if (code != 0) return code;
    // INTSECT can start outside the part that both graphs share; a start equal to the end is still
    // searched.
    if (target.command == KEY_CMD_SOLVE_INTSECT && beyond(x0, end, up)) return GSOLVE_NOT_FOUND;
    const auto accepted = [&](const BcdNumber& at) {
        return !gnum_eq(at, result) && beyond(at, result, up) && !gsolve_close_rel(at, result);
    };
    const auto near = [&](const BcdNumber& v) {
        return !number_is_error(v) && gnum_le(gnum_abs(v), half);
    };
    // x is handed back as the left edge of the bracket in both directions. A search to the left
    // therefore starts one step to the right of it, so the same bracket is walked again and a
    // second root in it is not missed. With x0 = 2 and step 0.1, right samples 2, 2.1 and left
    // samples 2.1, 2, 1.9.
    int32_t n = right ? 0 : 1;
    x = sample(x0, n, step);
    BcdNumber y{};
    code = gsolve_target_at(target, ctx, sel, x, y);
    if (code != 0) return code;
    if (exactly_zero(y) && accepted(x)) {
        result = x;
        return 0;
    }
    int sign0 = sign_class(y);
    bool end_used = false;
    for (;;) {
        const BcdNumber xp = x;
        const BcdNumber yp = y;
        n += right ? 1 : -1;
        x = sample(x0, n, step);
        if (number_is_error(x) || number_is_error(end)) {
            x = xp;
            return GSOLVE_NOT_FOUND;
        }
        // The end is sampled once, even when the steps do not land on it. With the end at 3.14 and
        // step 0.1 from 0, the sample 3.2 becomes 3.14, and the next pass returns
        // GSOLVE_NOT_FOUND.
        if (!beyond(end, x, up)) {
            if (end_used) {
                x = end;
                return GSOLVE_NOT_FOUND;
            }
            x = end;
            end_used = true;
        }
        code = gsolve_target_at(target, ctx, sel, x, y);
        if (code != 0) return code;
        // An exact 0 needs no refinement. If it is the previous solution again, the code falls
        // through and the bracket may still be refined for another root.
        if (exactly_zero(y) && accepted(x)) {
            result = x;
            if (right) x = xp;
            return 0;
        }
        const int sign = sign_class(y);
        // The near tests catch roots where the graph touches 0 without crossing. For (x - 0.05)²
        // the samples at 0 and 0.1 are both 0.0025; with a row height of 0.1 the limit is 0.05, so
        // the bracket is refined although the sign is the same.
        if (sign == sign0 && !near(y) && !near(yp)) continue;
        sign0 = sign;
        const BcdNumber previous = result;
        code = gsolve_refine(result, ctx, sel, dir, xp, target);
        if (code == GSOLVE_NOT_FOUND) continue;
        if (code != 0) return code;
        // gsolve_refine brackets a full step from xp, even where the last sample was cut to the
        // end, so its root may lie past the interval. The previous solution is then put back,
        // because the later tests compare against it.
        if (beyond(result, end, up)) {
            result = previous;
            continue;
        }
        // Going right, the left edge of the bracket is the sample before; going left, it is x
        // itself.
        if (right) x = xp;
        return 0;
    }
}

int gsolve_root_second(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                       int32_t dir, BcdNumber& x, BcdNumber& result) {
    // KEY_CTRL_UNDO is answered with 0 and no search, so x and result keep what the caller put in.
    if (dir == KEY_CTRL_UNDO) return 0;
    const GraphSolveSel swapped{sel.index2, sel.element2, sel.index1, sel.element1};
    const GsolveTarget root{KEY_CMD_SOLVE_ROOT, target.value};
    return gsolve_scan(root, ctx, swapped, dir, x, result);
}

BcdNumber gsolve_far_marker(bool toward_larger) {
    return gnum_text(toward_larger ? "2147483647" : "-2147483648");
}

void gsolve_nearest_of_three(BcdNumber& r2, BcdNumber& isect, BcdNumber& out, BcdNumber& r1,
                             int32_t& kind_out, int32_t mask) {
    // A mask other than GSOLVE_NEAREST_SMALLEST selects the largest candidate.
    const bool smallest = mask == GSOLVE_NEAREST_SMALLEST;
    const auto nearer = [smallest](const BcdNumber& a, const BcdNumber& b) {
        return smallest ? gnum_lt(a, b) : gnum_gt(a, b);
    };
    if (gnum_eq(r1, isect) && gnum_eq(isect, r2)) {
        kind_out = GSOLVE_KIND_ISECT;
        out = isect;
    } else {
        // In order of preference: a later one wins only when strictly nearer.
        kind_out = GSOLVE_KIND_ROOT1;
        // With the smallest wanted and r1 = 2, isect = 1, r2 = 1, the intersection replaces r1,
        // and r2 then fails to win because it is equal and not nearer.
        out = r1;
        if (nearer(isect, out)) {
            kind_out = GSOLVE_KIND_ISECT;
            out = isect;
        }
        if (nearer(r2, out)) {
            kind_out = GSOLVE_KIND_ROOT2;
            out = r2;
        }
    }
    // The candidates are overwritten last, once the comparisons are done. They leave equal, so a
    // second call with them unchanged would answer GSOLVE_KIND_ISECT whatever won here.
    r1 = out;
    r2 = out;
    isect = out;
}

int gsolve_common_domain(const GraphContext& ctx, const GraphSolveSel& sel, BcdNumber& lo_out,
                         BcdNumber& hi_out) {
    const auto domain = [&ctx](int index, BcdNumber& lo, BcdNumber& hi) {
        if (index < 0) return false;
        BcdNumber a{};
        BcdNumber b{};
        if (graph_func_domain_bound(index, *ctx.funcs, a, 0) != 0 ||
            graph_func_domain_bound(index, *ctx.funcs, b, 1) != 0) {
            return false;
        }
        // A domain may be written from its high end.
        const bool ordered = gnum_le(a, b);
        lo = ordered ? a : b;
        hi = ordered ? b : a;
        return true;
    };
    const GraphView& v = ctx.view;
    BcdNumber lo1{}, hi1{}, lo2{}, hi2{};
    const bool first_has = domain(sel.index1, lo1, hi1);
    const bool second_has = domain(sel.index2, lo2, hi2);
    // The view's bounds are passed on unordered here, so on a reversed axis the first is the
    // larger one.
    if (!first_has && !second_has) {
        lo_out = v.xmin;
        hi_out = v.xmax;
        return 0;
    }
    if (first_has && second_has) {
        // Domains -3 to 2 and 0 to 5 give 0 to 2. Domains that do not meet still answer 1, with
        // the low value above the high one: 0 to 1 and 2 to 3 give 2 and 1.
        lo_out = gnum_gt(lo1, lo2) ? lo1 : lo2;
        hi_out = gnum_lt(hi1, hi2) ? hi1 : hi2;
    } else {
        lo_out = first_has ? lo1 : lo2;
        hi_out = first_has ? hi1 : hi2;
    }
    // The clamp compares by size, so the view's bounds are put in numeric order first; on a
    // reversed axis Xmin is the larger.
    const bool rising = gnum_le(v.xmin, v.xmax);
    const BcdNumber& left = rising ? v.xmin : v.xmax;
    const BcdNumber& right = rising ? v.xmax : v.xmin;
    if (gnum_lt(lo_out, left)) lo_out = left;
    if (gnum_gt(hi_out, right)) hi_out = right;
    return 1;
}

namespace {

BcdNumber midpoint(const BcdNumber& a, const BcdNumber& b) {
    return gnum_clean(gnum_div(gnum_clean(gnum_add(a, b)), gnum_int(2)));
}

// f of the first graph at x.
int f_at(GraphContext& ctx, const GraphSolveSel& sel, const BcdNumber& x, BcdNumber& out) {
    // Calls the Y= evaluation directly, without the polar branch of eval_entry, so the extremum
    // search needs a Y= graph as its first graph.
    return graph_func_eval_at(x, out, ctx, sel.index1, sel.element1);
}

// The slope of the first graph at x into out; 0 or a hard error.
int slope_at(GraphContext& ctx, const GraphSolveSel& sel, const BcdNumber& x, BcdNumber& out) {
    // The value can stay empty because target_deriv reads nothing but the command.
    const GsolveTarget root{KEY_CMD_SOLVE_ROOT, {}};
    return target_deriv(root, ctx, sel, x, out);
}

// A turning point near b is taken when the slope there is 0 (at 0, or at b rounded to 7 or 12
// digits) or small (decimal exponent 5 or less): 1 with the point, 0 when it is a cusp or jump,
// or the negative of a hard error code.
int take_turning_point(GraphContext& ctx, const GraphSolveSel& sel, const BcdNumber& b,
                       BcdNumber& out) {
    BcdNumber slope{};
    // Rounding to significant digits leaves a number such as 1E-14 at its size, so 0 has to be
    // tried by itself.
    if (gnum_lt(gnum_abs(b), gnum_text("1E-13"))) {
        BcdNumber f0{};
        int code = f_at(ctx, sel, gnum_int(0), f0);
        if (code == 0 && !number_is_error(f0)) code = slope_at(ctx, sel, gnum_int(0), slope);
        // Error codes come back negated, because a positive 1 already means that a point was
        // taken; gsolve_extremum turns the sign back.
        if (code != 0) return -code;
        if (!number_is_error(f0) && exactly_zero(slope)) {
            out = gnum_int(0);
            return 1;
        }
    }
    for (int32_t count : {COUNT_7_DIGITS, COUNT_12_DIGITS}) {
        BcdNumber r{};
        number_round_digits_stored(b, count, r);
        if (number_is_error(r)) continue;
        const int code = slope_at(ctx, sel, r, slope);
        if (code != 0) return -code;
        if (exactly_zero(slope)) {
            out = r;
            return 1;
        }
    }
    const int code = slope_at(ctx, sel, b, slope);
    if (code != 0) return -code;
    // At a cusp or jump the slope comes out very large: 2E7 has exponent 7 and is refused, while
    // 0.002 with exponent -3 is taken.
    if (!number_is_error(slope) && gnum_exponent(slope) <= 5) {
        out = b;
        return 1;
    }
    return 0;
}

}  // namespace

int gsolve_extremum(GraphContext& ctx, const GraphSolveSel& sel, int32_t cmd, int32_t dir,
                    BcdNumber& x, BcdNumber& result) {
    busy_and_break();
    const bool max = cmd == KEY_CMD_SOLVE_MAX;
    const auto better = [max](const BcdNumber& a, const BcdNumber& b) {
        return max ? gnum_gt(a, b) : gnum_lt(a, b);
    };
    const BcdNumber pixel = scan_step(ctx, sel);
    // One and a half pixel columns: a column width of 0.1 gives a step of 0.15.
    const BcdNumber step =
        gnum_clean(gnum_mul(gnum_clean(gnum_div(pixel, gnum_int(2))), gnum_int(3)));
    const bool up = grows(dir, step);
    // The direction goes into the step here, so n just counts up, unlike in gsolve_scan.
    const BcdNumber signed_step = right_key(dir) ? step : gnum_negate(step);
    BcdNumber end{};
    int code = gsolve_search_end(ctx, cmd, sel, dir, end);
    if (code != 0) return code;
    const BcdNumber base = x;
    int32_t n = 0;
    BcdNumber x0 = sample(base, n, signed_step);
    BcdNumber x1 = sample(base, ++n, signed_step);
    BcdNumber y0{};
    BcdNumber y1{};
    if ((code = f_at(ctx, sel, x0, y0)) != 0 || (code = f_at(ctx, sel, x1, y1)) != 0) return code;
    const auto trend_of = [&](const BcdNumber& a, const BcdNumber& b) {
        // Compares an older sample with a newer one: 2 for equal, 1 for moving toward the wanted
        // extremum, 0 otherwise. For MAX, 1 then 3 gives 1, and 3 then 1 gives 0.
        return gnum_eq(a, b) ? 2 : better(b, a) ? 1 : 0;
    };
    int trend = trend_of(y0, y1);
    for (;;) {
        const BcdNumber x2 = sample(base, ++n, signed_step);
        // A sample past the end stops the search and is not cut back to the end, so a best value
        // at the edge of the interval is not reported as an extremum. x and result are left as
        // they were.
        if (number_is_error(x2) || beyond(x2, end, up)) return GSOLVE_NOT_FOUND;
        BcdNumber y2{};
        if ((code = f_at(ctx, sel, x2, y2)) != 0) return code;
        // Equal neighbours count as turned, since the extremum may lie midway between x1 and x2.
        const bool turned =
            !number_is_error(y1) && !number_is_error(y2) && (gnum_eq(y1, y2) || better(y1, y2));
        bool level = false;
        if (trend > 0 && turned) {
            // A stretch that is level on either side of the middle sample (a constant, a flat
            // top) holds no turning point: the midpoint toward x0 gives y0 again, or the one
            // toward x2 gives y2.
            BcdNumber f{};
            if ((code = f_at(ctx, sel, midpoint(x0, x1), f)) != 0) return code;
            level = !number_is_error(f) && gnum_eq(f, y0);
            if (!level) {
                if ((code = f_at(ctx, sel, midpoint(x1, x2), f)) != 0) return code;
                level = !number_is_error(f) && gnum_eq(f, y2);
            }
        }
        // The whole triple must lie beyond the previous extremum, which keeps the search from
        // settling on the same one again.
        if (trend > 0 && turned && !level && beyond(x0, result, up)) {
            // Shrink the triple (a, b, c) around the best sample.
            BcdNumber a = x0, b = x1, c = x2;
            BcdNumber fb = y1;
            bool usable = true;
            // b stays between a and c with fb as its value, and no end of the triple is better
            // than b. Each round halves the width, whichever case applies: a triple 0.3 wide ends
            // near 7E-11 after 32 rounds.
            for (int round = 0; round < MAX_SHRINKS && usable; ++round) {
                const BcdNumber e = midpoint(a, b);
                const BcdNumber g = midpoint(b, c);
                BcdNumber fe{};
                BcdNumber fg{};
                if ((code = f_at(ctx, sel, e, fe)) != 0 || (code = f_at(ctx, sel, g, fg)) != 0) {
                    return code;
                }
                if (number_is_error(fe) || number_is_error(fg)) {
                    // An undefined midpoint drops this triple only; the sweep goes on with the
                    // next sample.
                    usable = false;
                    break;
                }
                if (better(fg, fb)) {
                    a = b;
                    b = g;
                    // fb has to move with b, or the next round would compare against the value of
                    // another point.
                    fb = fg;
                } else if (better(fe, fb)) {
                    c = b;
                    b = e;
                    fb = fe;
                } else {
                    a = e;
                    c = g;
                }
            }
            if (usable) {
                BcdNumber point{};
                const int taken = take_turning_point(ctx, sel, b, point);
                if (taken < 0) return -taken;
                if (taken == 1 && beyond(point, result, up) && !gsolve_close_rel(point, result)) {
                    result = point;
                    // x receives the extremum itself, where gsolve_scan would hand back the edge
                    // of a bracket.
                    x = point;
                    return 0;
                }
            }
        }
        // The trend is taken before the samples shift, while y1 and y2 still hold the newest pair.
        trend = trend_of(y1, y2);
        x0 = x1;
        y0 = y1;
        x1 = x2;
        y1 = y2;
    }
}
