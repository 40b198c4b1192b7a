// The density curves and the F critical values of the result graphs (see stat_result_curves.h).
#include "engines/sgraph/stat_result_curves.h"

#include "base/busy.h"
#include "number/number_dispatch.h"
#include "statlib/dist_entries.h"
#include "statlib/dist_gamma.h"
#include "statlib/dist_t.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/busy_indicator.h"

namespace {

// Evaluates the densities drawn by the result graphs and solves for the F values that bound a
// two-tailed test. The t, χ² and F curves work in two steps: a normaliser stores the logarithm of
// the constant in the parameter block once, then a value call combines logarithms and takes one
// exponential. The callbacks fetch the block from the function table and use the same value
// functions as direct callers. The quantile part turns a tail probability into x by a closed
// approximation or by bisection.
constexpr int kErrBreak = 1;
constexpr int kErrInvalid = 69;

BcdWorkNumber work(const BcdNumber& x) {
    BcdWorkNumber w{};
    number_to_work_a(x, w);
    return w;
}

BcdNumber stored(const BcdWorkNumber& w) {
    BcdNumber x{};
    number_from_work(w, x);
    return x;
}

BcdNumber half(const BcdNumber& x) {
    return gnum_div(x, gnum_int(2));
}

BcdNumber lgamma_of(const BcdNumber& x) {
    BcdWorkNumber out{};
    (void)dist_lgamma(work(x), out);
    return stored(out);
}

BcdNumber log_beta(const BcdNumber& a, const BcdNumber& b) {
    BcdWorkNumber out{};
    (void)dist_log_beta(work(a), work(b), out);
    return stored(out);
}

const BcdNumber* block_of(GraphContext& ctx) {
    return &ctx.funcs->numbers[STAT_CURVE_PARAM_SLOT];
}

// Returns 0 even for an error value, so an undefined point reaches the engine as the number in y
// and not as a code.
int answer(const BcdNumber& value, BcdNumber& y) {
    y = value;
    return 0;
}

// I_t(b/2, a/2), the upper tail of F(a, b) at x = (b/a)(1/t - 1).
int f_tail_at(const BcdNumber& t, const BcdNumber& a, const BcdNumber& b, BcdNumber& v) {
    BcdWorkNumber lower{};
    BcdWorkNumber upper{};
    // t stands for b/(b + a·x), so it falls as x grows: with a = b, t = 0.5 means x = 1 and the
    // tail is one half.
    const uint16_t code = dist_inc_beta(work(t), work(gnum_sub(gnum_int(1), t)), work(half(b)),
                                        work(half(a)), lower, upper);
    v = stored(lower);
    return code;
}

// The cube root q of x solves (h2·q - h1)² = z²·(g2·q² + g1). With z² taken out of the
// discriminant d remains, and the sign of z picks the root.
int f_quantile_paulson(const BcdNumber& a, const BcdNumber& b, const BcdNumber& p, BcdNumber& x) {
    BcdNumber z{};
    if (const int code = stat_normal_quantile_approx(p, z)) return code;
    const BcdNumber one = gnum_int(1);
    const BcdNumber g1 = gnum_div(gnum_int(2), gnum_mul(gnum_int(9), a));
    const BcdNumber g2 = gnum_div(gnum_int(2), gnum_mul(gnum_int(9), b));
    const BcdNumber h1 = gnum_sub(one, g1);
    const BcdNumber h2 = gnum_sub(one, g2);
    const BcdNumber z2 = gnum_mul(z, z);
    const BcdNumber d =
        gnum_add(gnum_sub(gnum_mul(gnum_mul(h2, h2), g1), gnum_mul(gnum_mul(g1, g2), z2)),
                 gnum_mul(gnum_mul(h1, h1), g2));
    if (number_is_error(d)) return gnum_error_code(d);
    if (gnum_is_negative(d)) return kErrInvalid;
    const BcdNumber q = gnum_div(gnum_add(gnum_mul(h1, h2), gnum_mul(z, gnum_sqrt(d))),
                                 gnum_sub(gnum_mul(h2, h2), gnum_mul(z2, g2)));
    x = gnum_mul(gnum_mul(q, q), q);
    return number_is_error(x) ? gnum_error_code(x) : 0;
}

}  // namespace

// Needs df in block[0] and must run before the value function, which subtracts block[1].
void stat_curve_t_norm(BcdNumber* block) {
    BcdWorkNumber out{};
    (void)dist_log_beta_half(work(half(block[0])), out);
    block[1] = stored(out);
}

BcdNumber stat_curve_t_value(const BcdNumber& x, const BcdNumber* block) {
    BcdWorkNumber kernel{};
    (void)dist_t_log_kernel(work(block[0]), work(x), kernel);
    return gnum_exp(gnum_sub(stored(kernel), block[1]));
}

void stat_curve_chi_norm(BcdNumber* block) {
    const BcdNumber k = half(block[0]);
    block[1] = gnum_sub(gnum_negate(gnum_mul(k, gnum_ln(gnum_int(2)))), lgamma_of(k));
}

BcdNumber stat_curve_chi_value(const BcdNumber& x, const BcdNumber* block) {
    // Tested before the logarithm of x is taken, which has no value at 0 or below.
    if (!gnum_gt(x, gnum_int(0))) return gnum_int(0);
    const BcdNumber k1 = gnum_sub(half(block[0]), gnum_int(1));
    return gnum_exp(gnum_sub(gnum_add(block[1], gnum_mul(k1, gnum_ln(x))), half(x)));
}

void stat_curve_f_norm(BcdNumber* block) {
    const BcdNumber& n = block[0];
    const BcdNumber& d = block[1];
    // For n = d = 2 this is ln 2 + ln 2 - ln B(1, 1) = ln 4; the density at x = 1 is then exp(ln 4
    // - 2·ln 4) = 1/4.
    block[2] = gnum_sub(gnum_add(gnum_mul(half(n), gnum_ln(n)), gnum_mul(half(d), gnum_ln(d))),
                        log_beta(half(n), half(d)));
}

BcdNumber stat_curve_f_value(const BcdNumber& x, const BcdNumber* block) {
    if (!gnum_gt(x, gnum_int(0))) return gnum_int(0);
    const BcdNumber& n = block[0];
    const BcdNumber& d = block[1];
    const BcdNumber a = gnum_mul(gnum_sub(half(n), gnum_int(1)), gnum_ln(x));
    const BcdNumber b = gnum_mul(half(gnum_add(n, d)), gnum_ln(gnum_add(gnum_mul(n, x), d)));
    return gnum_exp(gnum_sub(gnum_add(block[2], a), b));
}

BcdNumber stat_curve_normal_value(const BcdNumber& x, const BcdNumber* block) {
    NormalDistRecord r{};
    r.x = x;
    r.sigma = block[0];
    r.mu = block[1];
    const uint16_t code = dist_normal_pd(0, r);
    // A library failure becomes an error number, so callers test the value and need no separate
    // code.
    return code != 0 ? gnum_error(code) : r.density;
}

BcdNumber stat_curve_std_normal_value(const BcdNumber& x) {
    // σ comes first in the block, so this is σ = 1 and μ = 0.
    const BcdNumber block[2] = {gnum_int(1), gnum_int(0)};
    return stat_curve_normal_value(x, block);
}

int stat_curve_t(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int /*n*/) {
    return answer(stat_curve_t_value(x, block_of(ctx)), y);
}

int stat_curve_chi(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int /*n*/) {
    return answer(stat_curve_chi_value(x, block_of(ctx)), y);
}

int stat_curve_f(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int /*n*/) {
    return answer(stat_curve_f_value(x, block_of(ctx)), y);
}

int stat_curve_normal(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int /*n*/) {
    return answer(stat_curve_normal_value(x, block_of(ctx)), y);
}

int stat_curve_std_normal(const BcdNumber& x, BcdNumber& y, GraphContext& /*ctx*/, int /*n*/) {
    return answer(stat_curve_std_normal_value(x), y);
}

int stat_normal_quantile_approx(const BcdNumber& p, BcdNumber& z) {
    static constexpr const char* kCoefficients[11] = {
        "6.936233982E-13", "3.657763036E-11", "-3.231081277E-9", "8.360937017E-8",
        "-1.04527497E-6",  "5.824238515E-6",  "6.841218299E-6",  "-2.250947176E-4",
        "-8.364353589E-4", "3.706987906E-2",  "1.570796288"};
    // 4p(1 - p) is 1 at p = 0.5, so y and z are 0 there. y is the same for p and 1 - p, which is
    // why the sign of z is set from p at the end.
    const BcdNumber y =
        gnum_negate(gnum_ln(gnum_mul(gnum_mul(gnum_int(4), p), gnum_sub(gnum_int(1), p))));
    BcdNumber s = gnum_mul(gnum_text(kCoefficients[0]), y);
    // Horner's scheme with y multiplied in on every round: the last coefficient belongs to y
    // itself and there is no constant term.
    for (int i = 1; i <= 10; ++i) s = gnum_mul(gnum_add(s, gnum_text(kCoefficients[i])), y);
    if (number_is_error(s)) return gnum_error_code(s);
    if (gnum_is_negative(s)) return kErrInvalid;
    z = gnum_sqrt(s);
    if (gnum_gt(p, gnum_text("0.5"))) z = gnum_negate(z);
    return 0;
}

int stat_f_quantile(const BcdNumber& a, const BcdNumber& b, const BcdNumber& p, BcdNumber& x) {
    if (gnum_eq(p, gnum_int(1))) {
        x = gnum_text("1E99");
        return 0;
    }
    if (gnum_le(p, gnum_text("1E-15"))) {
        x = gnum_int(0);
        return 0;
    }
    const BcdNumber thirty = gnum_int(30);
    if (gnum_gt(a, thirty) || gnum_gt(b, thirty)) return f_quantile_paulson(a, b, p, x);
    BcdNumber lo = gnum_int(0);
    BcdNumber hi = gnum_int(1);
    BcdNumber t = gnum_text("0.5");
    const BcdNumber step = gnum_text("1E-6");
    // The tail grows with t from 0 to 1. It is at most p at lo and above p at hi, so the wanted t
    // stays between them.
    for (;;) {
        if (busy_tick_check_break() != 0) return kErrBreak;
        BcdNumber v{};
        if (const int code = f_tail_at(t, a, b, v)) return code;
        if (gnum_ge(p, v)) {
            lo = t;
        } else {
            hi = t;
        }
        const BcdNumber old = t;
        t = half(gnum_add(lo, hi));
        // The move halves each round, 0.25, then 0.125, and first falls to 1E-6 or less in round
        // 19, at about 9.5E-7.
        if (gnum_le(gnum_abs(gnum_sub(t, old)), step)) break;
    }
    // t is a midpoint above 0 here, so the division is defined.
    x = gnum_mul(gnum_div(b, a), gnum_sub(gnum_div(gnum_int(1), t), gnum_int(1)));
    return number_is_error(x) ? gnum_error_code(x) : 0;
}

int stat_f_critical_pair(const BcdNumber& n1, const BcdNumber& n2, const BcdNumber& p,
                         BcdNumber pair[2]) {
    // Break is armed before the quantiles because the bisection polls it on every round.
    busy_draw_first_frame();
    (void)busy_arm_break();
    const BcdNumber a = gnum_sub(n1, gnum_int(1));
    const BcdNumber b = gnum_sub(n2, gnum_int(1));
    const BcdNumber tail = half(p);
    BcdNumber x1{};
    BcdNumber x2{};
    if (const int code = stat_f_quantile(a, b, tail, x1)) return code;
    if (const int code = stat_f_quantile(a, b, gnum_sub(gnum_int(1), tail), x2)) return code;
    // The half tail normally gives the larger x, so this is the usual branch; the test keeps the
    // pair ascending for the callers.
    if (gnum_le(x2, x1)) {
        pair[0] = x2;
        pair[1] = x1;
    } else {
        pair[0] = x1;
        pair[1] = x2;
    }
    return 0;
}
