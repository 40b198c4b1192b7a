// Adaptive Gauss-Kronrod 7/15 integration over stored numbers, and the ln X closed form.
#include "eval/calculus/integrate.h"

#include "base/system_state.h"
#include "eval/token_cursor.h"
#include "value/value_functions.h"
#include "value/value_tests.h"

namespace {

// Integrates an expression numerically by applying a 15-point rule to an interval and halving it
// where two estimates disagree. calc_integrate picks the path: the closed form for ln X, 0 for
// equal limits, otherwise an Integrator, whose run walks the intervals and calls node, which
// samples the integrand through eval. The current interval, its heap index and its power of two
// are shared state and must change together. Errors travel up as nonzero codes and become an error
// value in calc_integrate.
constexpr uint32_t INTEGRAND_FLAGS = 0x810010;
constexpr uint8_t TOKEN_ABS = 0x97;
constexpr uint8_t TOKEN_LN = 0x85;
constexpr uint8_t TOKEN_X = 0x58;
constexpr uint8_t TOKEN_X_ALT = 0x90;
constexpr uint8_t TOKEN_COMMA = 0x2C;
constexpr uint8_t TOKEN_SEPARATOR = 0x1C;
constexpr uint8_t GRAPH_EVAL_BITS = 0x1F;
// The deepest den_ is 2^47 = 140737488355328, which has 15 digits, so index and den arithmetic
// stays exact. Raising the limit would break that.
constexpr int DEPTH_LIMIT = 47;
// The counter is tested before a node is computed, so at most 3499 nodes run, each with 15
// evaluations of the integrand.
constexpr int NODE_LIMIT = 3500;
constexpr int EPS_EXPONENT = -10;

// Gauss-Kronrod 7/15 on [-1, 1]: the centre, then the Gauss nodes, then the Kronrod-only nodes.
struct Weights {
    BcdNumber centre_k, centre_g;
    BcdNumber gauss_x[3], gauss_k[3], gauss_g[3];
    BcdNumber kronrod_x[4], kronrod_k[4];
    BcdNumber eps, one, two, tol_default, tol_abs;
};

const Weights& weights() {
    // The texts are converted once, on the first call; later calls return the same table.
    static const Weights w = [] {
        Weights t{};
        t.centre_k = cn_from_text("0.209482141084728");
        t.centre_g = cn_from_text("0.417959183673469");
        const char* gx[] = {"0.949107912342759", "0.741531185599394", "0.405845151377397"};
        const char* gk[] = {"0.0630920926299786", "0.140653259715526", "0.190350578064785"};
        const char* gg[] = {"0.129484966168870", "0.279705391489277", "0.381830050505119"};
        for (int i = 0; i < 3; ++i) {
            t.gauss_x[i] = cn_from_text(gx[i]);
            t.gauss_k[i] = cn_from_text(gk[i]);
            t.gauss_g[i] = cn_from_text(gg[i]);
        }
        const char* kx[] = {"0.991455371120813", "0.864864423359769", "0.586087235467691",
                            "0.207784955007899"};
        const char* kk[] = {"0.0229353220105292", "0.104790010322250", "0.169004726639268",
                            "0.204432940075299"};
        for (int i = 0; i < 4; ++i) {
            t.kronrod_x[i] = cn_from_text(kx[i]);
            t.kronrod_k[i] = cn_from_text(kk[i]);
        }
        t.eps = cn_from_text("1E-10");
        t.one = cn_from_int(1);
        t.two = cn_from_int(2);
        t.tol_default = cn_from_text("1E-5");
        t.tol_abs = cn_from_text("1E-7");
        return t;
    }();
    return w;
}

bool graph_mode() {
    return (system_state.graph_eval_mode & GRAPH_EVAL_BITS) != 0;
}

// Looks for Abs among the integrand's tokens; the cursor is left where it was.
bool integrand_has_abs(const uint8_t* cursor, const uint8_t* first) {
    uint8_t token[3] = {first[0], first[1], first[2]};
    const uint8_t* c = cursor;
    while (tok_is_expr_end(token) == 0) {
        if (token[0] == TOKEN_ABS) return true;
        tok_next(c, token);
    }
    return false;
}

// ln X followed by ',' or the template separator.
bool integrand_is_ln_x(const uint8_t* cursor, const uint8_t* first) {
    if (first[0] != TOKEN_LN) return false;
    uint8_t token[3] = {first[0], first[1], first[2]};
    const uint8_t* c = cursor;
    tok_next(c, token);
    if (token[0] != TOKEN_X && token[0] != TOKEN_X_ALT) return false;
    // The token after X must end the integrand, otherwise ln X+1 would be taken for ln X and get
    // the wrong closed form.
    tok_next(c, token);
    return token[0] == TOKEN_COMMA || token[0] == TOKEN_SEPARATOR;
}

// E taken as 0 when its mantissa is one digit 1 to 4 and nothing else: noise of the last place.
bool single_small_digit(const BcdNumber& e) {
    // Only the digits are examined, not the exponent: 3E-15 counts as noise, 3.1E-15 and 5E-15 do
    // not.
    const uint8_t d0 = e.bytes[1] & 0x0F;
    if (d0 < 1 || d0 > 4) return false;
    for (int i = 2; i <= 8; ++i) {
        if (e.bytes[i] != 0) return false;
    }
    return true;
}

class Integrator {
  public:
    Integrator(const BcdNumber& a, const BcdNumber& b, const BcdNumber& tol, const uint8_t*& cursor,
               uint8_t* token, EvalContext& context)
        : a_(a), b_(b), tol_(tol), cursor_(cursor), token_(token), context_(context) {
        calc_expr_begin(expr_, cursor, token);
    }

    // 0 with the sum in out, else the error code.
    uint16_t run(bool has_abs, BcdNumber& out);

  private:
    // f(x) into fx; 0 or the error code.
    uint16_t eval(const BcdNumber& x, BcdNumber& fx);
    BcdNumber end_at(const BcdNumber& index_offset) const;
    uint16_t node(BcdNumber& k, BcdNumber& g);

    const BcdNumber a_, b_, tol_;
    const uint8_t*& cursor_;
    uint8_t* token_;
    EvalContext& context_;
    CalcExpr expr_;
    // The node covers left_ to right_, where left_ = a + w·(index − den)/den and den_ is the power
    // of two of its level. Index 5 with den 4 is the second quarter, from a + w/4 to a + w/2. The
    // children of index i are 2i and 2i + 1.
    BcdNumber w_{}, left_{}, right_{}, index_{}, den_{};
    bool first_centre_ = true;
};

uint16_t Integrator::eval(const BcdNumber& x, BcdNumber& fx) {
    CalcValue v{};
    if (calc_expr_eval_at(expr_, x, CALC_VARIABLE_X, v, cursor_, token_, &context_,
                          INTEGRAND_FLAGS) == 0) {
        // A failed evaluation that carries no code still has to report an error, since 0 would
        // mean success to the callers; it becomes a math error.
        const uint8_t code = value_error_code(v);
        return code != 0 ? code : static_cast<uint16_t>(CALC_ERR_MATH);
    }
    fx = cn_of(v);
    // A successful evaluation can still deliver an error number; its code is in byte 1.
    return number_is_error(fx) ? fx.bytes[1] : 0;
}

// a + w·(index + offset − den)/den. The heap index and den are integers of up to 15 digits:
// their sums and differences are exact (the subtraction that clears round-off tails would take
// index + 1 − den for 0 once den has 14 digits, and the node would lose its width).
BcdNumber Integrator::end_at(const BcdNumber& index_offset) const {
    const BcdNumber steps = cn_op(index_offset, NUMOP_SUB, den_);
    return cn_add(a_, cn_div(cn_mul(w_, steps), den_));
}

// The 15-point rule on [left, right]: K (Kronrod) and G (Gauss), both times the half-width.
uint16_t Integrator::node(BcdNumber& k, BcdNumber& g) {
    const Weights& wt = weights();
    const BcdNumber h = cn_div(cn_sub(right_, left_), wt.two);
    const BcdNumber c = cn_div(cn_add(right_, left_), wt.two);
    if (number_is_error(h)) return h.bytes[1];
    if (cn_is_zero(h)) return CALC_ERR_MATH;
    BcdNumber fc{};
    if (const uint16_t e = eval(c, fc)) return e;
    // The first evaluation leaves the token reader behind the integrand, so what follows it can be
    // checked here, once per integral. In graph mode the token 0 is accepted as an end too.
    if (first_centre_) {
        first_centre_ = false;
        const bool separator = token_[0] == TOKEN_COMMA || token_[0] == TOKEN_SEPARATOR;
        if (!separator && !(graph_mode() && token_[0] == 0)) return CALC_ERR_SYNTAX;
    }
    k = cn_mul(wt.centre_k, fc);
    g = cn_mul(wt.centre_g, fc);
    const bool left_zero = cn_is_zero(left_);
    const bool right_zero = cn_is_zero(right_);
    // Ends at 0 are computed as multiples of the half-width or the centre so that no digits
    // are lost to cancellation.
    auto points = [&](const BcdNumber& x, BcdNumber& pl, BcdNumber& pr) {
        if (left_zero) {
            // For 0 to 2 the half-width is 1, and the outermost left point is 1 −
            // 0.991455371120813 = 0.008544628879187.
            pl = cn_mul(h, cn_sub(wt.one, x));
            pr = cn_mul(h, cn_add(wt.one, x));
        } else if (right_zero) {
            // With the right end at 0 the centre equals minus the half-width, so c − h·x becomes
            // c·(1 + x) and c + h·x becomes c·(1 − x).
            pl = cn_mul(c, cn_add(wt.one, x));
            pr = cn_mul(c, cn_sub(wt.one, x));
        } else {
            const BcdNumber hx = cn_mul(h, x);
            pl = cn_sub(c, hx);
            pr = cn_add(c, hx);
        }
    };
    for (int i = 0; i < 3; ++i) {
        BcdNumber pl{}, pr{}, fl{}, fr{};
        points(wt.gauss_x[i], pl, pr);
        if (const uint16_t e = eval(pl, fl)) return e;
        if (const uint16_t e = eval(pr, fr)) return e;
        const BcdNumber sum = cn_add(fl, fr);
        k = cn_add(k, cn_mul(wt.gauss_k[i], sum));
        g = cn_add(g, cn_mul(wt.gauss_g[i], sum));
    }
    // These eight samples enter k only, which is why k and g differ and their distance can serve
    // as the error estimate.
    for (int i = 0; i < 4; ++i) {
        BcdNumber pl{}, pr{}, fl{}, fr{};
        points(wt.kronrod_x[i], pl, pr);
        if (const uint16_t e = eval(pl, fl)) return e;
        if (const uint16_t e = eval(pr, fr)) return e;
        k = cn_add(k, cn_mul(wt.kronrod_k[i], cn_add(fl, fr)));
    }
    k = cn_mul(h, k);
    g = cn_mul(h, g);
    if (number_is_error(k)) return k.bytes[1];
    if (number_is_error(g)) return g.bytes[1];
    return 0;
}

uint16_t Integrator::run(bool has_abs, BcdNumber& out) {
    const Weights& wt = weights();
    // The width keeps its sign: when a > b the half-widths are negative too, and the integral gets
    // its reversed sign without a special case.
    w_ = cn_sub(b_, a_);
    if (number_is_error(w_)) return w_.bytes[1];
    left_ = a_;
    right_ = b_;
    index_ = wt.one;
    den_ = wt.one;
    int depth = 0;
    int depth_limit = DEPTH_LIMIT;
    int node_limit = NODE_LIMIT;
    if (has_abs) {
        const BcdNumber half = cn_div(w_, wt.two);
        const BcdNumber mid = cn_add(a_, half);
        // If rounding makes the half vanish or the midpoint fall on b, the walk starts at the
        // whole interval instead.
        if (!cn_is_zero(half) && !cn_is_zero(cn_sub(b_, mid))) {
            // Index 2 is the left half, so the rule is never applied to the whole interval. The
            // climb later moves on to index 3 and ends at 1. den_ already holds one halving, hence
            // the depth limit is one lower.
            index_ = wt.two;
            den_ = wt.two;
            depth_limit = DEPTH_LIMIT - 1;
            node_limit = NODE_LIMIT - 2;
            right_ = mid;
        }
    }
    // Positive and negative parts are collected apart, so for the result they cancel just once, in
    // the closing addition.
    BcdNumber sum_pos = cn_zero();
    BcdNumber sum_neg = cn_zero();
    int nodes = 0;
    for (;;) {
        if (++nodes >= node_limit) return 29;
        BcdNumber k{}, g{};
        if (const uint16_t e = node(k, g)) return e;
        BcdNumber err = cn_abs(cn_sub(k, g));
        if (single_small_digit(err)) err = cn_zero();
        BcdNumber t = cn_mul(cn_abs(k), tol_);
        // An error in the tolerance product leaves nothing to compare with, so the node is
        // accepted as it is.
        bool accept = number_is_error(t);
        if (!accept) {
            // Keeps small nodes from being split without end: K = 2E-7 with tolerance 1E-5 gives
            // 2E-12, which is raised to 1E-10. A tolerance of exactly 0 stays 0, so a node with K
            // = 0 passes only if its error is 0.
            if (!cn_is_zero(t) && cn_exponent(t) < EPS_EXPONENT) t = wt.eps;
            if (cn_rel(t, NUMOP_LT, err) == 1) {
                ++depth;
                den_ = cn_mul(den_, wt.two);
                if (depth >= depth_limit) {
                    const BcdNumber total = cn_add(sum_pos, sum_neg);
                    // What this node really adds to the running total after rounding. At the depth
                    // limit it is accepted if that is no more than the tolerance; otherwise the
                    // integral ends with code 29.
                    const BcdNumber share = cn_abs(cn_sub(cn_add(total, k), total));
                    if (cn_rel(tol_, NUMOP_LT, share) == 1) return 29;
                    // The node is kept undivided, so the step down taken above is undone before
                    // the climb uses depth and den_.
                    --depth;
                    den_ = cn_div(den_, wt.two);
                    accept = true;
                } else {
                    // Goes down to the left child, which shares left_. From the root, index 2 with
                    // den 2 puts right_ at a + w/2.
                    index_ = cn_mul(index_, wt.two);
                    right_ = end_at(cn_op(index_, NUMOP_ADD, wt.one));
                    continue;
                }
            } else {
                accept = true;
            }
        }
        if (accept) {
            if (cn_is_negative(k)) {
                sum_neg = cn_add(sum_neg, k);
            } else {
                sum_pos = cn_add(sum_pos, k);
            }
        }
        // Climb while this node is a right child; the root means every node is done.
        bool done = false;
        for (;;) {
            // Tested before the parity, because the root index 1 is odd as well.
            if (cn_rel(index_, NUMOP_EQ, wt.one) == 1) {
                done = true;
                break;
            }
            // An even index is a left child whose right sibling is still to do. From index 5 with
            // den 4 the climb reaches index 2 with den 2 and stops; the next node is then index 3,
            // the right half.
            if (value_is_odd_integer(index_) != 1) break;
            --depth;
            den_ = cn_div(den_, wt.two);
            index_ = cn_div(cn_op(index_, NUMOP_SUB, wt.one), wt.two);
            left_ = end_at(index_);
        }
        if (done) break;
        index_ = cn_op(index_, NUMOP_ADD, wt.one);
        // A right child ends where its parent ends, so right_ is still correct after the climb and
        // is where the sibling begins.
        left_ = right_;
        right_ = end_at(cn_op(index_, NUMOP_ADD, wt.one));
    }
    out = cn_clean(cn_add(sum_pos, sum_neg));
    return number_is_error(out) ? out.bytes[1] : 0;
}

}  // namespace

int calc_ln_antiderivative(const BcdNumber& x, BcdNumber& out) {
    // 0 is the limit of x·(ln x − 1) at 0, where ln has no value. It lets the integral of ln X
    // from 0 to 1 come out as −1 − 0 = −1.
    if (cn_is_zero(x)) {
        out = cn_zero();
        return 1;
    }
    if (cn_is_negative(x)) {
        out = cn_error(CALC_ERR_NON_REAL);
        return 0;
    }
    BcdNumber ln{};
    number_unop(ln, NUMOP_LN, x);
    const BcdNumber m = cn_sub(ln, cn_from_int(1));
    if (number_is_error(m)) {
        out = cn_error(CALC_ERR_MATH);
        return 0;
    }
    out = cn_mul(x, m);
    return number_is_error(out) ? 0 : 1;
}

int calc_graph_diff_helper(const BcdNumber& x, const BcdNumber& y, BcdNumber& out) {
    out = cn_div(cn_sub(x, y), cn_from_int(2));
    return number_is_error(out) ? 0 : 1;
}

int calc_integrate(const BcdNumber& b, BcdNumber& tol, const BcdNumber& a, CalcValue& result,
                   const uint8_t*& cursor, uint8_t* token, EvalContext& context) {
    const SetupOverride exact(&SystemState::exact_results, 0);
    const bool has_abs = integrand_has_abs(cursor, token);
    if (cn_is_zero(tol)) tol = has_abs ? weights().tol_abs : weights().tol_default;

    BcdNumber sum{};
    uint16_t code = 0;
    // Tested before the equal limits, so ln X with both limits at −1 gives the non-real error and
    // not 0.
    if (integrand_is_ln_x(cursor, token)) {
        BcdNumber fb{}, fa{};
        if (calc_ln_antiderivative(b, fb) == 0) {
            code = fb.bytes[1];
        } else if (calc_ln_antiderivative(a, fa) == 0) {
            code = fa.bytes[1];
        } else {
            sum = cn_clean(cn_sub(fb, fa));
            if (number_is_error(sum)) code = sum.bytes[1];
        }
    } else if (cn_rel(a, NUMOP_EQ, b) == 1) {
        sum = cn_zero();
    } else {
        Integrator integrator(a, b, tol, cursor, token, context);
        code = integrator.run(has_abs, sum);
    }
    result = CalcValue{};
    if (code != 0) {
        value_set_error(result, code);
        return 0;
    }
    result = cv_of(sum);
    // Graph mode receives the sum without this rounding.
    if (!graph_mode()) {
        CalcValue reference = cv_of(cn_zero());
        value_round_relative(result, reference, result);
    }
    return 1;
}
