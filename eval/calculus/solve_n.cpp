// The SolveN scan and its root-finding tools: evaluation with classification, the slope in
// the direction of travel, bisection of a sign change, the extremum search, the edge of the
// defined region, a Newton finder and the acceptance of roots with snapping to simple values.
#include "eval/calculus/solve_n.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/busy.h"
#include "base/host.h"
#include "base/system_state.h"
#include "eval/calculus/integer_scan.h"
#include "eval/calculus/solve.h"
#include "eval/token_cursor.h"
#include "eval/value_text.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "value/alpha_read.h"
#include "value/value_tests.h"

namespace {

constexpr uint32_t EVAL_FLAGS = 0x810000;
constexpr uint8_t ALPHA_X_ALIAS = 0x90;
constexpr int STEP_GUARD = 10002;
constexpr int TURN_LIMIT = 20;
constexpr int BRACKET_STEPS = 10;
constexpr int EDGE_STEPS = 20;
constexpr int EXTREMUM_ROUNDS = 10;
constexpr int EXTREMUM_ROUNDS_LONG = 100;
constexpr int NEWTON_STEPS_LOCAL = 40;
constexpr int NEWTON_STEPS_WIDE = 100;
constexpr int NEWTON_RECOVERIES = 9;
constexpr int DAMP_STEPS = 29;
constexpr int DAMPING_LIMIT = 50;
constexpr int LOST_LIMIT = 7;
constexpr int AWAY_LIMIT = 10;

// The search's debug trace (the host's debug output).
void trace(const char* text) {
    debug_trace_text(reinterpret_cast<const uint8_t*>(text));
}

void trace_number(const BcdNumber& n) {
    std::array<char, VALUE_TEXT_SIZE> text{};
    calc_debug_number_text(text, n);
    trace(text.data());
}

enum class Kind { Finite, Undefined, Infinite, Hard };

struct Sample {
    Kind kind = Kind::Undefined;
    BcdNumber value{};
    uint16_t code = 0;
};

// Restart: the forward pass gives way to the reverse pass (the restart point is set).
enum class Accept { Rejected = 0, Accepted = 1, Restart = 2, Full = 3 };

class SolveN {
  public:
    SolveN(const uint8_t* text, uint8_t variable, const SolveNBound& lower,
           const SolveNBound& upper, const BcdNumber& tolerance, bool trig, uint8_t angle_unit,
           SolveNRootList& roots)
        : variable_(variable),
          lower_(lower),
          upper_(upper),
          tol_(tolerance),
          trig_(trig),
          angle_unit_(angle_unit),
          roots_(roots) {
        const uint8_t* c = text;
        uint8_t token[3] = {};
        tok_first(c, token);
        calc_expr_begin(expr_, c, token);
    }

    // 0, or the hard error code that ended the search.
    uint16_t search(const BcdNumber& start);
    uint16_t integer_scan();
    Sample eval(const BcdNumber& x);

  private:
    Sample eval_finite_or_hard(const BcdNumber& x, uint16_t& hard);
    uint16_t pass(BcdNumber x, int direction, bool& full);
    BcdNumber slope(const BcdNumber& x, const Sample& fx, int direction, bool& defined);
    uint16_t bracket(BcdNumber a, BcdNumber b, Sample fa, BcdNumber& root, bool& found);
    uint16_t newton(int mode, const BcdNumber& lo, const BcdNumber& hi, const BcdNumber& start,
                    BcdNumber& root);
    uint16_t extremum(int mode, const BcdNumber& a, const BcdNumber& b, bool maximum, BcdNumber& e,
                      Sample& fe);
    uint16_t edge(BcdNumber defined, BcdNumber undefined, BcdNumber& at, Sample& f_at);
    Accept accept_root(BcdNumber x, uint16_t& hard);
    bool exactly_zero_at(const BcdNumber& x, uint16_t& hard);
    bool beyond(const BcdNumber& x, int direction) const;
    const SolveNBound& bound_ahead(int direction) const { return direction > 0 ? upper_ : lower_; }

    const uint8_t variable_;
    const SolveNBound lower_, upper_;
    const BcdNumber tol_;
    const bool trig_;
    const uint8_t angle_unit_;
    SolveNRootList& roots_;
    CalcExpr expr_{};
    int steps_ = 0;
    bool in_finder_ = false;
    // The forward pass stops at its fifth root when a reverse pass follows, so that both
    // directions share the ten places of the list; the search later goes on forward from there.
    bool restart_allowed_ = false;
    bool restart_set_ = false;
    BcdNumber restart_{};
    BcdNumber start_{};
    // Where the current step of the scan began: the restart point, so that the search goes on
    // with the whole step in which the fifth root was found (a long step is walked again when
    // it held more than one root).
    BcdNumber step_from_{};
    // A root found by Newton's method after a periodic stretch: the search starts again here.
    bool periodic_restart_ = false;
    BcdNumber periodic_from_{};

  public:
    // Evaluations of the scan and of the Newton finder, for the closing trace.
    int scan_evals = 0;
    int finder_evals = 0;
};

bool close_to(const BcdNumber& a, const BcdNumber& b, int exponent) {
    const BcdNumber d = cn_sub(a, b);
    if (cn_is_zero(d)) return true;
    const BcdNumber rel = cn_is_zero(a) ? d : cn_div(d, a);
    return cn_exponent(rel) < exponent;
}

bool positive(const BcdNumber& n) {
    return !number_is_error(n) && !cn_is_zero(n) && !cn_is_negative(n);
}

Sample SolveN::eval(const BcdNumber& x) {
    ++(in_finder_ ? finder_evals : scan_evals);
    Sample s;
    const SetupOverride exact(&SystemState::exact_results, 0);
    const uint8_t* cursor = expr_.start;
    uint8_t token[3] = {};
    CalcValue out{};
    const int ok =
        calc_expr_eval_at(expr_, cn_clean(x), variable_, out, cursor, token, nullptr, EVAL_FLAGS);
    const uint8_t code = value_error_code(out);
    if (ok == 0 || code != 0) {
        if (code == CALC_ERR_OVERFLOW) {
            s.kind = Kind::Infinite;
        } else if (calc_solve_error_recoverable(code)) {
            s.kind = Kind::Undefined;
        } else {
            s.kind = Kind::Hard;
            s.code = code;
        }
        return s;
    }
    if (value_kind(out) != VALUE_KIND_NUMBER || value_is_complex(out) != 0) {
        s.kind = Kind::Undefined;
        return s;
    }
    s.kind = Kind::Finite;
    s.value = cn_of(out);
    return s;
}

bool SolveN::exactly_zero_at(const BcdNumber& x, uint16_t& hard) {
    const Sample s = eval(x);
    if (s.kind == Kind::Hard) hard = s.code;
    return s.kind == Kind::Finite && cn_is_zero(s.value);
}

bool SolveN::beyond(const BcdNumber& x, int direction) const {
    const SolveNBound& b = bound_ahead(direction);
    if (!b.given) return false;
    return cn_rel(x, direction > 0 ? NUMOP_GT : NUMOP_LT, b.value) == 1;
}

// One-sided difference quotient on the side the scan comes from, else the other side.
BcdNumber SolveN::slope(const BcdNumber& x, const Sample& fx, int direction, bool& defined) {
    defined = false;
    BcdNumber h = cn_is_zero(x) ? cn_from_text("1E-7") : cn_mul(cn_abs(x), cn_from_text("1E-7"));
    if (cn_is_zero(h)) h = cn_from_text("1E-99");
    for (int side : {-direction, direction}) {
        const BcdNumber other = side < 0 ? cn_sub(x, h) : cn_add(x, h);
        const Sample fo = eval(other);
        if (fo.kind != Kind::Finite) continue;
        defined = true;
        const BcdNumber q = cn_div(cn_sub(fx.value, fo.value), cn_sub(x, other));
        // In the direction of travel: a reverse pass sees the slope with the other sign.
        return direction > 0 ? q : cn_negate(q);
    }
    return cn_zero();
}

uint16_t SolveN::bracket(BcdNumber a, BcdNumber b, Sample fa, BcdNumber& root, bool& found) {
    found = false;
    const BcdNumber two = cn_from_int(2);
    BcdNumber mid{};
    for (int i = 0; i < BRACKET_STEPS; ++i) {
        mid = cn_div(cn_add(a, b), two);
        const Sample fm = eval(mid);
        if (fm.kind == Kind::Hard) return fm.code;
        if (fm.kind != Kind::Finite) return CALC_ERR_NON_REAL;
        if (cn_is_zero(fm.value)) {
            root = mid;
            found = true;
            return 0;
        }
        if (positive(fm.value) == positive(fa.value)) {
            a = mid;
            fa = fm;
        } else {
            b = mid;
        }
    }
    const BcdNumber candidate = cn_exponent(mid) < -7 ? cn_zero() : cn_round_digits(mid, 3);
    if (close_to(mid, candidate, -7) || cn_is_zero(candidate)) {
        uint16_t hard = 0;
        if (exactly_zero_at(candidate, hard)) {
            root = candidate;
            found = true;
            return 0;
        }
        if (hard != 0) return hard;
    }
    root = mid;
    return CALC_ERR_CANT_SOLVE;
}

// Newton's method inside [lo, hi]; mode 1 from start only, mode 0 through a list of starts.
uint16_t SolveN::newton(int mode, const BcdNumber& lo, const BcdNumber& hi, const BcdNumber& start,
                        BcdNumber& root) {
    struct Counting {
        bool& flag;
        const bool was;
        explicit Counting(bool& f) : flag(f), was(f) { flag = true; }
        ~Counting() { flag = was; }
    } counting(in_finder_);
    const BcdNumber two_thirds = cn_from_text("0.666666666666666");
    const char* wide[] = {"1E-5", "-1E-5", "1E-50", "-1E-50", "1",
                          "-1",   "1E3",   "-1E3",  "1E7",    "-1E7"};
    BcdNumber starts[14] = {start};
    int count = 1;
    if (mode == 0) {
        for (const char* w : wide) starts[count++] = cn_from_text(w);
        starts[count++] = hi;
        starts[count++] = lo;
        starts[count++] = cn_add(cn_div(hi, cn_from_int(2)), cn_div(lo, cn_from_int(2)));
    }
    const int limit = mode == 1 ? NEWTON_STEPS_LOCAL : NEWTON_STEPS_WIDE;
    uint16_t last = CALC_ERR_CANT_SOLVE;
    for (int s = 0; s < count; ++s) {
        BcdNumber x = starts[s];
        Sample fx = eval(x);
        if (fx.kind == Kind::Hard) return fx.code;
        if (fx.kind != Kind::Finite) continue;
        int recoveries = 0;
        int damped = 0;
        bool converged = false;
        for (int step = 0; step < limit && !converged; ++step) {
            if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
            if (cn_is_zero(fx.value)) {
                converged = true;
                break;
            }
            // The relative step 1E-7; 1E-7 at 0, and 1E-93 where |x| × 1E-7 would leave the range.
            BcdNumber h = cn_is_zero(x) ? cn_from_text("1E-7")
                          : cn_rel(cn_abs(x), NUMOP_LT, cn_from_text("1E-93")) == 1
                              ? cn_from_text("1E-93")
                              : cn_mul(cn_abs(x), cn_from_text("1E-7"));
            BcdNumber d{};
            bool ok = false;
            for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
                const Sample fp = eval(cn_add(x, h));
                const Sample fm = eval(cn_sub(x, h));
                if (fp.kind == Kind::Hard) return fp.code;
                if (fm.kind == Kind::Hard) return fm.code;
                if (fp.kind != Kind::Finite || fm.kind != Kind::Finite) break;
                d = cn_div(cn_sub(fp.value, fm.value), cn_mul(h, cn_from_int(2)));
                if (!cn_is_zero(d) && !number_is_error(d)) ok = true;
                h = cn_mul(h, cn_from_text("1E4"));
            }
            if (!ok) break;
            BcdNumber next = cn_sub(x, cn_div(fx.value, d));
            Sample fn = eval(next);
            if (fn.kind == Kind::Hard) return fn.code;
            // Recovery: towards the previous iterate until the expression is defined.
            while (fn.kind != Kind::Finite && recoveries < NEWTON_RECOVERIES) {
                ++recoveries;
                next = cn_add(x, cn_div(cn_sub(next, x), cn_from_int(2)));
                fn = eval(next);
                if (fn.kind == Kind::Hard) return fn.code;
            }
            if (fn.kind != Kind::Finite) break;
            // Damping: back two thirds of the way while the step made things worse; at most 50
            // damped steps for a start, after which it counts as not converging.
            if (cn_rel(cn_abs(fn.value), NUMOP_GE, cn_abs(fx.value)) == 1 &&
                !cn_is_zero(fn.value) && ++damped > DAMPING_LIMIT) {
                break;
            }
            for (int damp = 0;
                 damp < DAMP_STEPS && cn_rel(cn_abs(fn.value), NUMOP_GE, cn_abs(fx.value)) == 1 &&
                 !cn_is_zero(fn.value);
                 ++damp) {
                next = cn_add(next, cn_mul(two_thirds, cn_sub(x, next)));
                fn = eval(next);
                if (fn.kind == Kind::Hard) return fn.code;
                if (fn.kind != Kind::Finite) break;
            }
            if (fn.kind != Kind::Finite) break;
            const BcdNumber scale = cn_is_zero(x) ? cn_from_text("1E-15") : x;
            const BcdNumber rel = cn_div(cn_abs(cn_sub(next, x)), cn_abs(scale));
            x = next;
            fx = fn;
            if (cn_is_zero(fx.value) || cn_rel(rel, NUMOP_LT, tol_) == 1) converged = true;
        }
        if (!converged) {
            last = mode == 1 ? uint16_t{CALC_ERR_TIME_OUT} : last;
            continue;
        }
        // Snaps: to 0 below 1E-12, then to 6 and 11 significant digits.
        uint16_t hard = 0;
        if (cn_rel(cn_abs(x), NUMOP_LT, cn_from_text("1E-12")) == 1 &&
            exactly_zero_at(cn_zero(), hard)) {
            x = cn_zero();
        } else {
            for (const auto& [digits, exponent] : {std::pair{6, -6}, std::pair{11, -11}}) {
                const BcdNumber r = cn_round_digits(x, digits);
                if (close_to(x, r, exponent) && exactly_zero_at(r, hard)) {
                    x = r;
                    break;
                }
            }
        }
        if (hard != 0) return hard;
        if (cn_rel(x, NUMOP_LT, lo) == 1 || cn_rel(x, NUMOP_GT, hi) == 1) continue;
        root = x;
        return 0;
    }
    return last;
}

// The extremum of f between a and b, a maximum when maximum is set, else a minimum. Mode 1 starts
// from the midpoint of [a, b] and runs at most 10 rounds; mode 0 starts from a with the
// neighbours a -/+ |a| x 1E-5 (b unused) and runs at most 100. Each round evaluates the midpoints
// between the current point and its two neighbours and keeps the best of the three with its
// neighbours. 0 with e and f(e); 18 when a value is not finite; a hard error's code.
uint16_t SolveN::extremum(int mode, const BcdNumber& a, const BcdNumber& b, bool maximum,
                          BcdNumber& e, Sample& fe) {
    const BcdNumber two = cn_from_int(2);
    BcdNumber left = a, right = b;
    e = cn_div(cn_add(a, b), two);
    if (mode == 0) {
        const BcdNumber spread =
            cn_is_zero(a) ? cn_from_text("1E-5") : cn_mul(cn_abs(a), cn_from_text("1E-5"));
        e = a;
        left = cn_sub(a, spread);
        right = cn_add(a, spread);
    }
    fe = eval(e);
    if (fe.kind == Kind::Hard) return fe.code;
    if (fe.kind != Kind::Finite) return CALC_ERR_NO_SOLUTION;
    // better(u, v): u lies further in the extremum's direction than v.
    const auto better = [maximum](const BcdNumber& u, const BcdNumber& v) {
        return cn_rel(u, maximum ? NUMOP_GT : NUMOP_LT, v) == 1;
    };
    const int rounds = mode == 1 ? EXTREMUM_ROUNDS : EXTREMUM_ROUNDS_LONG;
    for (int round = 0; round < rounds && !cn_is_zero(fe.value); ++round) {
        const BcdNumber l = cn_div(cn_add(left, e), two);
        const BcdNumber r = cn_div(cn_add(e, right), two);
        const Sample fl = eval(l);
        const Sample fr = eval(r);
        if (fl.kind == Kind::Hard) return fl.code;
        if (fr.kind == Kind::Hard) return fr.code;
        if (fl.kind != Kind::Finite || fr.kind != Kind::Finite) return CALC_ERR_NO_SOLUTION;
        if (better(fl.value, fe.value) && !better(fr.value, fl.value)) {
            right = e;
            e = l;
            fe = fl;
        } else if (better(fr.value, fe.value)) {
            left = e;
            e = r;
            fe = fr;
        } else {
            left = l;
            right = r;
        }
        if (cn_exponent(fl.value) < -12 && cn_exponent(fr.value) < -12) break;
    }
    // Snaps to a simple number at which f is exactly 0: 3 significant digits within relative
    // 1E-2 (0 for a tiny point), then 6 and 9 digits.
    uint16_t hard = 0;
    const BcdNumber three = cn_exponent(e) < -7 ? cn_zero() : cn_round_digits(e, 3);
    BcdNumber snapped = e;
    bool snap = (cn_is_zero(three) || close_to(e, three, -2)) && exactly_zero_at(three, hard);
    if (snap) snapped = three;
    for (int digits : {6, 9}) {
        if (snap || hard != 0) break;
        const BcdNumber r = cn_round_digits(e, digits);
        if (exactly_zero_at(r, hard)) {
            snapped = r;
            snap = true;
        }
    }
    if (hard != 0) return hard;
    if (snap) {
        e = snapped;
        fe = Sample{Kind::Finite, cn_zero(), 0};
    }
    return 0;
}

uint16_t SolveN::edge(BcdNumber defined, BcdNumber undefined, BcdNumber& at, Sample& f_at) {
    const BcdNumber two = cn_from_int(2);
    f_at = eval(defined);
    for (int i = 0; i < EDGE_STEPS; ++i) {
        const BcdNumber mid = cn_div(cn_add(defined, undefined), two);
        const Sample fm = eval(mid);
        if (fm.kind == Kind::Hard) return fm.code;
        if (fm.kind == Kind::Finite) {
            defined = mid;
            f_at = fm;
        } else {
            undefined = mid;
        }
    }
    at = defined;
    return 0;
}

Accept SolveN::accept_root(BcdNumber x, uint16_t& hard) {
    const BcdNumber found = x;
    bool replaced = false;
    // x rounded to 6, then 11 significant digits, where it lies that close and f is exactly 0.
    const auto round_snap = [&](BcdNumber& v) {
        for (const auto& [digits, exponent] : {std::pair{6, -7}, std::pair{11, -12}}) {
            const BcdNumber r = cn_round_digits(v, digits);
            if (close_to(v, r, exponent) && exactly_zero_at(r, hard)) {
                v = r;
                return;
            }
        }
    };
    const auto listed = [&](const BcdNumber& v) {
        for (int i = 0; i < roots_.count; ++i) {
            if (close_to(roots_.roots[i], v, -12)) return true;
        }
        return false;
    };
    const BcdNumber m = cn_exponent(x) < -7 ? cn_zero() : cn_round_digits(x, 3);
    if (cn_is_zero(m) || close_to(x, m, -7)) {
        const Sample fm = eval(m);
        if (fm.kind == Kind::Hard) {
            // accepted unchanged
        } else if (fm.kind != Kind::Finite) {
            trace("Is f(");
            trace_number(m);
            trace(") undefined?\n");
            return Accept::Rejected;
        } else if (cn_is_zero(fm.value) && close_to(x, m, -3)) {
            x = m;
            replaced = true;
        }
    } else if (close_to(x, m, -3) && exactly_zero_at(m, hard)) {
        x = m;
        replaced = true;
    }
    if (!replaced && trig_ && angle_unit_ != 1 && cn_exponent(x) > 1) {
        BcdNumber n{};
        number_unop(n, NUMOP_ROUND_INT, x);
        for (const BcdNumber& c : {n, cn_add(n, cn_from_int(1)), cn_sub(n, cn_from_int(2))}) {
            if (exactly_zero_at(c, hard)) {
                x = c;
                replaced = true;
                break;
            }
        }
    }
    if (!replaced && !cn_is_zero(x)) {
        // Simple multiples of e, π and square roots over 120.
        const BcdNumber k120 = cn_from_int(120);
        const BcdNumber e = cn_from_text("2.71828182845905");
        CalcValue pi_value{};
        value_pi(pi_value);
        const BcdNumber pi = cn_of(pi_value);
        struct Multiple {
            BcdNumber unit;
            int digits;
        };
        for (const Multiple& mul : {Multiple{e, 5}, Multiple{pi, 8}}) {
            const BcdNumber k = cn_round_digits(cn_div(cn_mul(k120, x), mul.unit), mul.digits);
            if (value_is_integer(k) != 1) continue;
            const BcdNumber c = cn_div(cn_mul(k, mul.unit), k120);
            if (exactly_zero_at(c, hard)) {
                x = c;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            const BcdNumber t = cn_mul(k120, x);
            const BcdNumber k = cn_round_digits(cn_mul(t, t), 7);
            if (value_is_integer(k) == 1) {
                BcdNumber root{};
                number_unop_b(k, root, NUMOP_SQRT);
                BcdNumber c = cn_div(root, k120);
                if (cn_is_negative(x)) c = cn_negate(c);
                if (exactly_zero_at(c, hard)) {
                    x = c;
                    replaced = true;
                }
            }
        }
    }
    if (!replaced) round_snap(x);
    // A snap never turns a new root into one listed before: with roots at 1000 and 1001, 1001
    // rounds to 1000 at three digits, where f is 0 as well. Such a root keeps its own value.
    if (listed(x) && !listed(found)) {
        x = found;
        round_snap(x);
        if (listed(x)) x = found;
    }
    if (listed(x)) return Accept::Rejected;
    if (roots_.count >= SOLVE_N_MAX_ROOTS) return Accept::Accepted;
    roots_.roots[roots_.count++] = x;
    trace("\nroot:");
    trace_number(x);
    trace("\n");
    if (restart_allowed_ && !restart_set_) {
        const int fifth = cn_rel(roots_.roots[0], NUMOP_EQ, start_) == 1 ? 6 : 5;
        if (roots_.count == fifth) {
            restart_ = step_from_;
            restart_set_ = true;
            return Accept::Restart;
        }
    }
    if (roots_.count < SOLVE_N_MAX_ROOTS) return Accept::Accepted;
    trace("Too many roots\n");
    return Accept::Full;
}

// One pass from x in the direction (+1 forward, -1 reverse). full: ten roots were listed.
uint16_t SolveN::pass(BcdNumber x, int direction, bool& full) {
    const BcdNumber base = cn_from_text("0.1");
    const BcdNumber small = cn_from_text("0.01");
    const BcdNumber two = cn_from_int(2);
    const BcdNumber four = cn_from_int(4);
    const SolveNBound& ahead = bound_ahead(direction);
    uint16_t hard = 0;
    auto offer = [&](const BcdNumber& r) {
        const Accept a = accept_root(r, hard);
        // Either ends the pass; search() tells the two apart.
        if (a == Accept::Full || a == Accept::Restart) full = true;
    };
    // A sign change between lo and hi (f_lo the value at lo): ten bisections, then Newton's
    // method from the last midpoint. 0, or the hard error that ends the search.
    auto crossing = [&](const BcdNumber& lo, const BcdNumber& hi, const Sample& f_lo) -> uint16_t {
        BcdNumber root{};
        bool exact = false;
        const uint16_t code = bracket(lo, hi, f_lo, root, exact);
        if (code == 0 && exact) {
            offer(root);
        } else if (code == CALC_ERR_CANT_SOLVE) {
            const uint16_t n = newton(1, lo, hi, root, root);
            if (n == 0) {
                offer(root);
            } else if (!calc_solve_error_recoverable(n) && n != CALC_ERR_CANT_SOLVE) {
                return n;
            }
        } else if (code != 0 && !calc_solve_error_recoverable(code)) {
            return code;
        }
        return 0;
    };
    // The edge of the defined region between a defined point d (value fd) and an undefined
    // point u, bisected into at (value fat); a root standing on it, or a crossing of the axis
    // between d and it, is offered. 0, or the hard error that ends the search.
    auto edge_roots = [&](const BcdNumber& d, const Sample& fd, const BcdNumber& u, BcdNumber& at,
                          Sample& fat) -> uint16_t {
        if (const uint16_t e = edge(d, u, at, fat)) return e;
        trace("Find real number:");
        trace_number(at);
        trace("\n");
        if (fat.kind != Kind::Finite) return 0;
        if (cn_is_zero(fat.value) || cn_exponent(fat.value) < -2) {
            offer(at);
        } else if (fd.kind == Kind::Finite && !cn_is_zero(fd.value) &&
                   positive(fd.value) != positive(fat.value)) {
            trace("Single ");
            return cn_rel(d, NUMOP_LT, at) == 1 ? crossing(d, at, fd) : crossing(at, d, fat);
        }
        return 0;
    };

    BcdNumber h = base;
    step_from_ = x;
    Sample fx = eval(x);
    if (fx.kind == Kind::Hard) return fx.code;
    if (fx.kind == Kind::Finite && cn_is_zero(fx.value)) offer(x);
    bool slope_defined = false;
    BcdNumber sx = fx.kind == Kind::Finite ? slope(x, fx, direction, slope_defined) : cn_zero();
    BcdNumber bend_prev{};
    bool bend_known = false;
    int turns = 0, away = 0, away_exponent = 0, lost = 0;
    bool at_bound_once = false;
    while (!full && hard == 0) {
        if (++steps_ >= STEP_GUARD) {
            trace("Infinit loop\n");
            return 0;
        }
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
        const BcdNumber p = x;
        step_from_ = p;
        const Sample fp = fx;
        const BcdNumber sp = sx;
        x = direction > 0 ? cn_add(p, h) : cn_sub(p, h);
        const BcdNumber step = h;  // the step taken (h becomes the next one below)
        // Back to p, to go on from there with the next step (the bound may be reached again).
        const auto back_to_p = [&](const BcdNumber& next) {
            x = p;
            fx = fp;
            sx = sp;
            h = next;
            at_bound_once = false;
        };
        if (beyond(x, direction) || (ahead.given && cn_rel(p, NUMOP_EQ, ahead.value) == 1)) {
            if (at_bound_once) break;
            at_bound_once = true;
            x = ahead.value;
        }
        if (trig_ && cn_exponent(x) >= 8) break;
        if (!ahead.given && cn_exponent(x) >= 99) break;
        fx = eval(x);
        if (fx.kind == Kind::Hard) return fx.code;
        if (fx.kind != Kind::Finite) {
            // The edge of the defined region: step out with growing steps, then bisect back.
            if (fp.kind == Kind::Finite) {
                trace("Lost real number:");
                trace_number(x);
                trace("\n");
                if (++lost >= LOST_LIMIT) break;
            }
            BcdNumber step = cn_is_zero(x) ? small : cn_mul(cn_abs(x), small);
            BcdNumber probe = x;
            Sample fprobe = fx;
            bool found = false;
            while (!found) {
                if (++steps_ >= STEP_GUARD) return 0;
                if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
                probe = direction > 0 ? cn_add(probe, step) : cn_sub(probe, step);
                const bool past_bound = beyond(probe, direction);
                if (past_bound || cn_exponent(probe) > (trig_ ? 7 : 10)) {
                    trace(past_bound ? "Cannot find real edge\n" : "No solution\n");
                    // Nothing is defined ahead: the edge lies back between p and x, and a root
                    // may stand on it (the square root of 1 - X at 1).
                    if (fp.kind == Kind::Finite) {
                        BcdNumber at{};
                        Sample fat{};
                        if (const uint16_t e = edge_roots(p, fp, x, at, fat)) return e;
                    }
                    return hard;
                }
                fprobe = eval(probe);
                if (fprobe.kind == Kind::Hard) return fprobe.code;
                if (fprobe.kind == Kind::Finite) found = true;
                if (!(cn_exponent(probe) == 0 && cn_exponent(step) == 0)) {
                    step = cn_mul(step, cn_from_int(10));
                }
            }
            BcdNumber at{};
            Sample fat{};
            if (const uint16_t e = edge_roots(probe, fprobe, x, at, fat)) return e;
            // Resume from the defined end of the stretch with the base step.
            x = at;
            fx = fat;
            h = base;
            sx = slope(x, fx, direction, slope_defined);
            bend_known = false;
            continue;
        }
        if (cn_is_zero(fx.value)) {
            const int32_t listed = roots_.count;
            offer(x);
            if (roots_.count > listed && !full && fp.kind == Kind::Finite &&
                cn_rel(step, NUMOP_GT, base) == 1) {
                // A long step that ends on a new root may have passed two more before it: it
                // is walked again from p with the base step.
                back_to_p(base);
                continue;
            }
            h = base;
        }
        bool defined = false;
        sx = slope(x, fx, direction, defined);
        if (fp.kind == Kind::Undefined) {
            // Into the defined region (from an undefined start, or past a gap): its edge lies
            // between p and x, and a root may stand on it or between it and x (ln X + 5).
            BcdNumber at{};
            Sample fat{};
            if (const uint16_t e = edge_roots(x, fx, p, at, fat)) return e;
        }
        if (fp.kind != Kind::Finite) continue;
        const bool f_p = positive(fp.value), f_x = positive(fx.value);
        const bool s_p = positive(sp), s_x = positive(sx);
        const bool zero_p = cn_is_zero(fp.value), zero_x = cn_is_zero(fx.value);
        // Where the sign change is looked for: from p, or, when p is a root found before, from
        // just beyond it, where the curve has left the axis (a root right behind another one
        // would be missed otherwise).
        BcdNumber from = p;
        Sample f_from = fp;
        bool sign_change = !zero_p && !zero_x && f_p != f_x;
        if (zero_p && !zero_x && !cn_is_zero(sp)) {
            const BcdNumber nudge = cn_div(h, cn_from_int(1000));
            from = direction > 0 ? cn_add(p, nudge) : cn_sub(p, nudge);
            f_from = eval(from);
            if (f_from.kind == Kind::Hard) return f_from.code;
            sign_change = f_from.kind == Kind::Finite && !cn_is_zero(f_from.value) &&
                          positive(f_from.value) != f_x;
        }
        if (sign_change) {
            // A sign change between p and x.
            trace("Single ");
            const int32_t listed = roots_.count;
            const BcdNumber lo = direction > 0 ? from : x;
            const BcdNumber hi = direction > 0 ? x : from;
            if (const uint16_t e = crossing(lo, hi, direction > 0 ? f_from : fx)) return e;
            if (roots_.count > listed && !full && cn_rel(step, NUMOP_GT, base) == 1) {
                // A long step may hold three crossings, or five: after a new root the step is
                // walked again from p with the base step (the root found is not listed twice).
                back_to_p(base);
                continue;
            }
            if (cn_rel(h, NUMOP_GE, cn_from_int(1)) == 1) h = cn_from_int(1);
        } else if (defined && !zero_p && !zero_x && s_p != s_x) {
            // The slope changed sign: an extremum of f lies between p and x, a maximum when
            // the curve rose at p, else a minimum.
            trace("Multiple ");
            BcdNumber e{};
            Sample fe{};
            const uint16_t code = extremum(1, p, x, s_p, e, fe);
            if (code != 0 && code != CALC_ERR_NO_SOLUTION) return code;
            if (code == 0) {
                const BcdNumber lo = direction > 0 ? p : x;
                const BcdNumber hi = direction > 0 ? x : p;
                const bool crosses = !cn_is_zero(fe.value) && positive(fe.value) != f_x;
                const bool small = cn_exponent(fe.value) < -2 ||
                                   (cn_exponent(sx) > 10 && cn_exponent(fe.value) < 3);
                const BcdNumber retry = cn_div(cn_abs(cn_sub(p, e)), two);
                const int32_t listed = roots_.count;
                if (cn_is_zero(fe.value)) offer(e);  // the curve touches the axis, or crosses
                if (cn_is_zero(fe.value) &&
                    (roots_.count == listed || full || cn_exponent(retry) <= -4)) {
                    // a root of even multiplicity, or one found before
                } else if ((crosses || cn_is_zero(fe.value)) && cn_exponent(retry) > -4) {
                    // Two crossings between p and x: back to p with a step that ends before the
                    // first of them. Also after a new root at the extremum itself: it may be a
                    // crossing whose partner lies between p and x too.
                    back_to_p(retry);
                    continue;
                } else if (small) {
                    BcdNumber r{};
                    const uint16_t n = newton(1, lo, hi, e, r);
                    if (n == 0) {
                        offer(r);
                    } else if (n == CALC_ERR_TIME_OUT) {
                        BcdNumber e0{};
                        Sample f0{};
                        const uint16_t c0 = extremum(0, e, e, s_p, e0, f0);
                        if (c0 != 0 && c0 != CALC_ERR_NO_SOLUTION) return c0;
                        if (c0 == 0 && cn_is_zero(f0.value)) offer(e0);
                    } else if (!calc_solve_error_recoverable(n) && n != CALC_ERR_CANT_SOLVE) {
                        return n;
                    }
                } else if (crosses) {
                    // The crossings lie too close together for a step: go on from between them.
                    x = cn_div(cn_add(p, x), two);
                    fx = eval(x);
                    if (fx.kind == Kind::Hard) return fx.code;
                    sx = fx.kind == Kind::Finite ? slope(x, fx, direction, slope_defined)
                                                 : cn_zero();
                } else {
                    trace("Away from the axis\n");
                }
            }
            h = base;
            ++turns;
        } else if (defined && !zero_p && !zero_x && s_p == s_x &&
                   !(cn_is_zero(sp) && cn_is_zero(sx)) && !cn_is_zero(cn_sub(fx.value, fp.value)) &&
                   positive(cn_sub(fx.value, fp.value)) != s_p &&
                   cn_rel(step, NUMOP_GT, base) == 1) {
            // The curve fell (or rose) at both ends yet rose (or fell) over the step: it turned
            // twice inside it, and roots may lie between the turns. The step is redone from p
            // with the base step.
            back_to_p(base);
            continue;
        } else if (!zero_x && defined) {
            const bool towards = f_x != s_x;
            if (towards) {
                // Towards the axis: never step past the predicted crossing.
                const BcdNumber distance = cn_abs(cn_div(fx.value, sx));
                if (!number_is_error(distance) && cn_rel(h, NUMOP_GT, distance) == 1 &&
                    cn_exponent(h) >= -1 && !cn_is_zero(distance)) {
                    h = distance;
                }
                away = 0;
            } else {
                if (away == 0) away_exponent = cn_exponent(sx);
                ++away;
                const int growth = cn_exponent(sx) - away_exponent;
                if (away > AWAY_LIMIT && growth > 10) {
                    // The curve runs away from the axis ever faster: nothing comes back.
                    trace("Divergency\n");
                    break;
                }
                if (growth > 5) {
                    h = cn_mul(h, four);
                    if (away > 20) h = cn_mul(h, four);
                }
            }
            if (cn_is_zero(sx) && cn_is_zero(sp) && cn_exponent(h) < 100) {
                // Flat to all fifteen digits over the step (a curve levelling off towards a
                // constant, 1/X + 1 far out): no slope to go by, and no root can hide where the
                // value keeps its sign, so the step grows.
                h = cn_mul(h, four);
            }
            // The bending: how much the slope changed over the step, relative to the slopes.
            // While its sign stays, its size sets the next step (a flat curve lets the step grow,
            // a strongly bent one halves it); a change of its sign is a turn.
            const BcdNumber bend = cn_div(cn_sub(sx, sp), cn_add(cn_abs(sx), cn_abs(sp)));
            if (!number_is_error(bend)) {
                const bool same_sign = cn_is_zero(bend) || cn_is_zero(bend_prev) ||
                                       positive(bend) == positive(bend_prev);
                if (bend_known && same_sign) {
                    const int e = cn_is_zero(bend) ? -1000 : cn_exponent(bend);
                    if (e <= -2 && cn_exponent(h) < 100) {
                        h = cn_mul(h, two);
                    } else if (e == -1 && cn_exponent(h) < 100) {
                        h = cn_mul(h, trig_ ? two : four);
                    } else if (e >= 0 && cn_exponent(h) >= -1) {
                        h = cn_div(h, two);
                    }
                } else if (bend_known) {
                    if (cn_rel(step, NUMOP_GT, base) == 1 &&
                        !(ahead.given && cn_rel(x, NUMOP_EQ, ahead.value) == 1)) {
                        // A turn inside a long step: the step is first redone from p with the
                        // base step.
                        back_to_p(base);
                        continue;
                    }
                    ++turns;
                }
                bend_prev = bend;
                bend_known = true;
            }
            // A slope that runs towards 0 announces an extremum at about |slope / f''| ahead:
            // the next step ends there (or after the base step), so that it cannot pass the
            // extremum and the two turns around roots beside it.
            const BcdNumber d2 = cn_div(cn_sub(sx, sp), cn_abs(cn_sub(x, p)));
            if (!number_is_error(d2) && !cn_is_zero(d2) && !cn_is_zero(sx) &&
                positive(d2) != positive(sx)) {
                const BcdNumber ahead_extremum = cn_abs(cn_div(sx, d2));
                if (!number_is_error(ahead_extremum) && cn_rel(h, NUMOP_GT, ahead_extremum) == 1) {
                    h = cn_rel(ahead_extremum, NUMOP_GT, base) == 1 ? ahead_extremum : base;
                }
            }
        }
        if (!cn_is_zero(x) && cn_exponent(h) < cn_exponent(x) - 8) {
            h = cn_mul(h, cn_from_text("1E4"));
        }
        if (turns > TURN_LIMIT) {
            trace("Periodic function\n");
            if (roots_.count > 0) break;
            // No root in all those periods: Newton's method looks for one anywhere ahead (up to
            // the largest stored number when no bound is given); one found restarts the whole
            // search from here, with the roots kept.
            const BcdNumber far = ahead.given     ? ahead.value
                                  : direction > 0 ? cn_from_text("9E99")
                                                  : cn_from_text("-9E99");
            BcdNumber r{};
            const BcdNumber lo = direction > 0 ? x : far;
            const BcdNumber hi = direction > 0 ? far : x;
            // Newton's method stops on a small relative step alone, which a minimum above the
            // axis gives too: the point counts only where the expression is close to 0.
            const auto near_axis = [&](const BcdNumber& v) {
                const Sample fv = eval(v);
                return fv.kind == Kind::Finite &&
                       (cn_is_zero(fv.value) || cn_exponent(fv.value) < -5);
            };
            if (newton(0, lo, hi, x, r) == 0 && cn_exponent(r) <= 19 && near_axis(r)) {
                const int32_t listed = roots_.count;
                offer(r);
                if (roots_.count > listed && !full) {
                    trace("Restart\n");
                    periodic_restart_ = true;
                    periodic_from_ = x;
                }
            }
            break;
        }
    }
    if (hard == 0 && !full && ahead.given) {
        uint16_t h2 = 0;
        if (exactly_zero_at(ahead.value, h2)) offer(ahead.value);
    }
    return hard;
}

uint16_t SolveN::search(const BcdNumber& start) {
    bool full = false;
    uint16_t code = 0;
    const bool upper_negative = upper_.given && cn_is_negative(upper_.value);
    const bool lower_negative = !lower_.given || cn_is_negative(lower_.value);
    BcdNumber from = start;
    for (;;) {
        start_ = from;
        restart_allowed_ = !restart_set_ && !upper_negative && lower_negative;
        if (!upper_negative) code = pass(from, +1, full);
        restart_allowed_ = false;
        // A forward pass that stopped at its restart point has not filled the list.
        if (restart_set_) full = roots_.count >= SOLVE_N_MAX_ROOTS;
        if (code == 0 && !full && !periodic_restart_ && lower_negative) {
            trace("---------------Reverse--------------\n");
            code = pass(from, -1, full);
        }
        if (code == 0 && !full && !periodic_restart_ && restart_set_) {
            code = pass(restart_, +1, full);
        }
        if (code != 0 || full || !periodic_restart_ || steps_ >= STEP_GUARD) break;
        periodic_restart_ = false;
        from = periodic_from_;
    }
    return code;
}

uint16_t SolveN::integer_scan() {
    int lo = 0, hi = 0;
    calc_solve_scan_range(upper_.given ? &upper_.value : nullptr,
                          lower_.given ? &lower_.value : nullptr, lo, hi);
    // The value tried is the expression itself: a root needs exactly 0, a candidate a value of
    // decimal exponent below -9, the smallest winning.
    struct Trier : CalcIntegerTrier {
        SolveN& solver;
        BcdNumber best_x{}, best = cn_from_int(1000), root{};
        bool any = false;
        uint16_t code = 0;
        explicit Trier(SolveN& s) : solver(s) {}
        int try_integer(int n, BcdNumber& d) override {
            if (busy_tick_check_break() != 0) {
                code = CALC_ERR_BREAK;
                return CALC_INT_ABORT;
            }
            char line[24];
            std::snprintf(line, sizeof line, "i = %d\n", n);
            trace(line);
            const BcdNumber x = cn_from_int(n);
            const Sample s = solver.eval(x);
            if (s.kind == Kind::Hard) {
                code = s.code;
                return CALC_INT_ABORT;
            }
            if (s.kind != Kind::Finite) return CALC_INT_FAILED;
            d = s.value;
            if (cn_is_zero(s.value)) {
                root = x;
                return CALC_INT_ROOT;
            }
            if (cn_exponent(s.value) >= -9) return CALC_INT_FAR;
            if (cn_rel(cn_abs(s.value), NUMOP_LT, best) == 1) {
                best = cn_abs(s.value);
                best_x = x;
                any = true;
            }
            return CALC_INT_CANDIDATE;
        }
        // The trace titles of the two stages, in Japanese (Shift-JIS): "integers one by one"
        // and "integer scan".
        void linear_run() override { trace("\x90\xAE\x90\x94\x92\x80\x8E\x9F\x91\x7D\x93\xFC\n"); }
        void scan_begins() override { trace("\x90\xAE\x90\x94\x82\xD4\x82\xBF\x8D\x9E\x82\xDD\n"); }
    } trier(*this);
    const int scanned = calc_solve_integer_scan(trier, lo, hi);
    if (scanned == CALC_INT_ABORT) return trier.code;
    if (scanned == CALC_INT_ROOT || trier.any) {
        roots_.roots[0] = scanned == CALC_INT_ROOT ? trier.root : trier.best_x;
        roots_.count = 1;
    }
    return 0;
}

}  // namespace

void calc_debug_number_text(std::span<char, VALUE_TEXT_SIZE> out, const BcdNumber& number) {
    value_to_text_plain(cv_of(number), out);
}

uint16_t calc_solve_n(const BcdNumber& start, const SolveNBound& upper, const uint8_t* text,
                      uint8_t variable, const SolveNBound& lower, uint8_t angle_unit,
                      uint8_t complex_mode, SolveNRootList& roots, const BcdNumber& tolerance,
                      bool trig, bool integer_scan) {
    roots.count = 0;
    if (variable == ALPHA_X_ALIAS) variable = CALC_VARIABLE_X;
    if (upper.given && lower.given && cn_rel(upper.value, NUMOP_LT, lower.value) == 1) {
        return CALC_ERR_WRONG_ARGUMENT_SIZE;
    }
    CalcValue saved{};
    // A variable without a slot reads as zero, as a fresh one does.
    (void)item_alpha_get(variable, saved);
    const SetupOverride unit(&SystemState::angle_unit, angle_unit);
    const SetupOverride complex(&SystemState::complex_mode, complex_mode);
    busy_arm_break();

    SolveN solver(text, variable, lower, upper, tolerance, trig, angle_unit, roots);
    BcdNumber x = number_is_error(start) ? cn_zero() : start;
    if (lower.given && cn_rel(x, NUMOP_LT, lower.value) == 1) x = lower.value;
    if (upper.given && cn_rel(x, NUMOP_GT, upper.value) == 1) x = upper.value;
    uint16_t code = 0;
    if (lower.given && upper.given && cn_rel(lower.value, NUMOP_EQ, upper.value) == 1) {
        const auto s = solver.eval(x);
        if (s.kind == Kind::Hard) {
            code = s.code;
        } else if (s.kind == Kind::Finite && cn_is_zero(s.value)) {
            roots.roots[roots.count++] = x;
        }
    } else {
        code = solver.search(x);
    }
    if (code == 0 && roots.count == 0 && integer_scan) code = solver.integer_scan();
    // The variable was read from its slot above.
    if (value_error_code(saved) == 0) (void)mcs_alpha_store(saved, variable);
    char counts[160];
    std::snprintf(counts, sizeof counts,
                  "\nExpression substitute %d times.\n\nExpression substitute num solve %d "
                  "times.\n\nExpression substitute total %d times.\n",
                  solver.scan_evals, solver.finder_evals, solver.scan_evals + solver.finder_evals);
    trace(counts);
    trace(("\n" + std::string(55, '=') + "\n").c_str());
    if (code != 0) return code;
    if (roots.count == 0) return CALC_ERR_NO_SOLUTION;
    // Ascending order (insertion sort: at most ten roots).
    for (int i = 1; i < roots.count; ++i) {
        const BcdNumber r = roots.roots[i];
        int j = i - 1;
        while (j >= 0 && cn_rel(roots.roots[j], NUMOP_GT, r) == 1) {
            roots.roots[j + 1] = roots.roots[j];
            --j;
        }
        roots.roots[j + 1] = r;
    }
    return 0;
}
