// The Student-t cores, its upper tail in three regimes, the log kernel of the density, the
// bisection inverse of InvTCD and the Newton solver of the critical values.
#include "statlib/dist_t.h"

#include "base/busy.h"
#include "statlib/dist_gamma.h"
#include "statlib/dist_list_mode.h"
#include "statlib/dist_search.h"
#include "value/dist/dist_checks.h"
#include "value/dist/dist_erf.h"
#include "value/dist/dist_work.h"

namespace {

constexpr int32_t RADIANS = 1;
constexpr int NEWTON_STEPS = 13;

struct TConstants {
    BcdWorkNumber zero, half, one, two, four, seven, ten, tenth, closed_form_limit, normal_limit;
    BcdWorkNumber pi, sqrt2, newton_tolerance, limit;
};

const TConstants& t_constants() {
    static const TConstants k = [] {
        TConstants c{};
        c.zero = work_int(0);
        c.half = work_num("0.5");
        c.one = work_int(1);
        c.two = work_int(2);
        c.four = work_int(4);
        c.seven = work_int(7);
        c.ten = work_int(10);
        c.tenth = work_num("0.1");
        c.closed_form_limit = work_int(500);
        c.normal_limit = work_int(2000000);
        c.pi = work_num("3.1415926535898");
        c.sqrt2 = work_num("1.4142135623731");
        c.newton_tolerance = work_num("5E-13");
        dist_set_plus_limit(c.limit);
        return c;
    }();
    return k;
}

BcdWorkNumber radians(uint16_t (*f)(int32_t, BcdWorkNumber&), const BcdWorkNumber& x) {
    BcdWorkNumber r = x;
    f(RADIANS, r);
    return r;
}

// P(T > a) for integer ν below 500: the finite series in cos²θ with θ = atan(a/√ν).
uint16_t closed_form_tail(const BcdWorkNumber& a, const BcdWorkNumber& df, int32_t nu,
                          BcdWorkNumber& out) {
    const TConstants& k = t_constants();
    const BcdWorkNumber theta = radians(number_atan, work_div(a, work_sqrt(df)));
    const BcdWorkNumber cosine = radians(number_cos, theta);
    const BcdWorkNumber c2 = work_square(cosine);
    BcdWorkNumber s = k.one;
    int32_t kk = nu - 1;
    int32_t j = nu;
    while (kk > 2) {
        kk -= 2;
        j -= 2;
        s = work_add(k.one, work_mul(c2, work_div(work_mul(work_int(kk), s), work_int(j))));
        if (busy_tick_check_break() != 0) return number_make_error(CALC_ERR_BREAK, out);
    }
    const BcdWorkNumber sine = radians(number_sin, theta);
    if (kk == 0) {
        out = work_sub(k.half, work_div(theta, k.pi));
    } else if (kk == 1) {
        out = work_sub(k.half, work_mul(work_mul(sine, s), k.half));
    } else {
        const BcdWorkNumber sum = work_add(theta, work_mul(work_mul(sine, cosine), s));
        out = work_sub(k.half, work_div(sum, k.pi));
    }
    return bcd_error_code(out);
}

// ν an integer below 500, as a 32-bit count; -1 otherwise.
int32_t small_integer_df(const BcdWorkNumber& df) {
    int32_t nu = -1;
    if (!work_is_integer(df) || !work_lt(df, t_constants().closed_form_limit)) return -1;
    if (number_to_int32(df, nu) != 0) return -1;
    return nu;
}

// Clean tail and result check of one result, answering the check's code.
uint16_t settle(BcdWorkNumber& v) {
    number_clean_tail(v);
    return dist_result_check(v);
}

// The probability core on the interval from x to the top, for the inverse search.
uint16_t tail_from(const BcdWorkNumber& x, const BcdWorkNumber& df, BcdWorkNumber& p) {
    TDistWork range{};
    range.lower = x;
    dist_set_plus_limit(range.upper);
    range.df = df;
    const uint16_t code = dist_t_cd_core(0, range);
    p = range.prob;
    return code;
}

// At most 13 Newton steps on P(T > t) = q from the start t, with B = ln B(ν/2, 1/2); they stop
// when a step falls below 5E-13 of t. The result (or the error) goes to out; settled tells
// whether the last step was below 1E-8 of t (the tail's own rounding can keep the steps from
// getting smaller than that).
uint16_t t_newton(const BcdWorkNumber& df, const BcdWorkNumber& q, const BcdWorkNumber& beta,
                  BcdWorkNumber t, BcdWorkNumber& out, bool& settled) {
    const TConstants& k = t_constants();
    static const BcdWorkNumber settled_step = work_num("1E-8");
    settled = false;
    for (int step = 0; step < NEWTON_STEPS; ++step) {
        BcdWorkNumber tail, kernel;
        if (const uint16_t code = dist_t_upper_tail(t, df, tail)) {
            out = tail;
            return code;
        }
        if (const uint16_t code = dist_t_log_kernel(df, t, kernel)) {
            out = kernel;
            return code;
        }
        const BcdWorkNumber f = work_exp(work_sub(kernel, beta));
        const BcdWorkNumber delta = work_div(work_sub(q, tail), f);
        t = work_sub(t, delta);
        if (work_is_error(t)) break;
        settled = work_lt(work_abs(delta), work_mul(settled_step, t));
        if (work_lt(work_abs(delta), work_mul(k.newton_tolerance, t))) break;
        if (busy_tick_check_break() != 0) return number_make_error(CALC_ERR_BREAK, out);
    }
    out = t;
    return bcd_error_code(out);
}

// Newton from the start; where it does not settle on a positive t (a start far above the
// quantile sends the first step below 0, and the closer the central probability comes to 1 the
// further both starts lie off), the bracketing search of the upper-tail inverse finds t.
uint16_t newton_or_search(const BcdWorkNumber& df, const BcdWorkNumber& q,
                          const BcdWorkNumber& beta, const BcdWorkNumber& start,
                          BcdWorkNumber& out) {
    bool settled = false;
    const uint16_t code = t_newton(df, q, beta, start, out, settled);
    if (code == CALC_ERR_BREAK || (code == 0 && settled && work_gt(out, t_constants().zero))) {
        return code;
    }
    return dist_t_inv_search(q, df, out);
}

}  // namespace

uint16_t dist_t_check_args(const BcdWorkNumber& df) {
    return dist_check_finite(df);
}

uint16_t dist_t_log_kernel(const BcdWorkNumber& df, const BcdWorkNumber& x, BcdWorkNumber& out) {
    const TConstants& k = t_constants();
    const BcdWorkNumber ax = work_abs(x);
    const BcdWorkNumber root = work_sqrt(df);
    const BcdWorkNumber u = work_div(work_square(x), df);
    if (work_gt(ax, root)) {
        const BcdWorkNumber r = work_div(root, ax);
        const BcdWorkNumber s = work_sqrt(work_add(k.one, work_square(r)));
        out = work_sub(work_mul(df, work_ln(work_div(r, s))), work_ln(work_mul(ax, s)));
    } else if (work_lt(work_div(ax, root), k.tenth)) {
        // 1 - u/2 + u²/3 - ... + u⁶/7 from the innermost term: ln(1 + u)/u without cancellation.
        BcdWorkNumber s = work_div(u, k.seven);
        for (int n = 6; n >= 1; --n) {
            const BcdWorkNumber term = work_div(k.one, work_int(n));
            s = (n % 2 == 0) ? work_sub(s, term) : work_add(s, term);
            if (n > 1) s = work_mul(s, u);
        }
        const BcdWorkNumber first = work_mul(work_mul(work_square(x), k.half), s);
        const BcdWorkNumber rest = work_ln(work_mul(root, work_sqrt(work_add(k.one, u))));
        out = work_sub(work_neg(first), rest);
    } else {
        const BcdWorkNumber r1u = work_sqrt(work_add(k.one, u));
        out = work_sub(work_neg(work_mul(df, work_ln(r1u))), work_ln(work_mul(root, r1u)));
    }
    return bcd_error_code(out);
}

uint16_t dist_t_upper_tail(const BcdWorkNumber& t, const BcdWorkNumber& df, BcdWorkNumber& out) {
    const TConstants& k = t_constants();
    const BcdWorkNumber a = work_abs(t);
    const int32_t nu = small_integer_df(df);
    if (nu > 0) return closed_form_tail(a, df, nu, out);
    if (work_lt(df, k.normal_limit)) {
        // x = ν/(ν + a²) and y = a²/(ν + a²), each as its own quotient: y formed as 1 - x
        // would keep only the digits x has beyond 1 when a²/ν is small.
        BcdWorkNumber x, y;
        if (!work_lt(a, work_sqrt(df))) {
            const BcdWorkNumber r = work_div(df, work_square(a));
            const BcdWorkNumber r1 = work_add(k.one, r);
            x = work_div(r, r1);
            y = work_div(k.one, r1);
        } else {
            const BcdWorkNumber q = work_div(work_square(a), df);
            const BcdWorkNumber q1 = work_add(k.one, q);
            x = work_div(k.one, q1);
            y = work_div(q, q1);
        }
        BcdWorkNumber head, rest;
        if (const uint16_t code = dist_inc_beta(x, y, work_mul(df, k.half), k.half, head, rest)) {
            out = head;
            return code;
        }
        out = work_mul(head, k.half);
        return bcd_error_code(out);
    }
    // Very large ν: a normal approximation of the t variable.
    const BcdWorkNumber factor = work_sub(k.one, work_div(k.one, work_mul(k.four, df)));
    const BcdWorkNumber two_df = work_mul(k.two, df);
    BcdWorkNumber z;
    if (!work_gt(work_sqrt(two_df), a)) {
        z = work_div(work_mul(factor, work_sqrt(two_df)),
                     work_sqrt(work_add(k.one, work_div(two_df, work_square(a)))));
    } else {
        z = work_div(work_mul(a, factor),
                     work_sqrt(work_add(k.one, work_div(work_square(a), two_df))));
    }
    BcdWorkNumber tail;
    dist_erf(work_div(z, k.sqrt2), 1, tail);
    out = work_mul(tail, k.half);
    return bcd_error_code(out);
}

uint16_t dist_t_pd_core(int32_t mode, TDistWork& work) {
    if (mode != 0) return dist_t_pd_list(work);
    if (const uint16_t code = dist_check_finite(work.x)) return code;
    if (const uint16_t code = dist_check_finite(work.df)) return code;
    if (const uint16_t code = dist_check_positive(work.df)) return code;
    BcdWorkNumber kernel;
    if (const uint16_t code = dist_t_log_kernel(work.df, work.x, kernel)) return code;
    BcdWorkNumber beta;
    dist_log_beta_half(work_mul(work.df, t_constants().half), beta);
    work.density = work_exp(work_sub(kernel, beta));
    settle(work.density);
    if (dist_check_nonneg(work.density) != 0 || dist_flush_tiny(work.density) != 0) {
        return CALC_ERR_MATH;
    }
    return CALC_OK;
}

uint16_t dist_t_cd_core(int32_t mode, TDistWork& work) {
    if (mode != 0) return dist_t_cd_list(work);
    if (const uint16_t code = dist_t_check_args(work.df)) return code;
    if (const uint16_t code = dist_check_finite(work.lower)) return code;
    if (const uint16_t code = dist_check_finite(work.upper)) return code;
    if (const uint16_t code = dist_check_bounds_order(work.lower, work.upper)) return code;
    if (const uint16_t code = dist_check_positive(work.df)) return code;
    const TConstants& k = t_constants();
    // For t the standardized bounds are the bounds themselves.
    work.inv1 = work.lower;
    work.inv2 = work.upper;
    if (work_eq(work.lower, work.upper)) {
        work.prob = k.zero;
        return CALC_OK;
    }
    BcdWorkNumber qu, ql;
    if (const uint16_t code = dist_t_upper_tail(work.upper, work.df, qu)) return code;
    if (work_eq(work.lower, work_neg(work.upper))) {
        work.prob = work_sub(k.one, work_mul(k.two, qu));
        return settle(work.prob);
    }
    if (const uint16_t code = dist_t_upper_tail(work.lower, work.df, ql)) return code;
    BcdWorkNumber p;
    if (!work_gt(work.upper, k.zero)) {
        p = work_sub(qu, ql);
    } else if (!work_gt(work.lower, k.zero)) {
        p = work_sub(work_sub(k.one, ql), qu);
    } else {
        p = work_sub(ql, qu);
    }
    if (work_gt(work_abs(p), k.one)) return CALC_ERR_MATH;
    work.prob = p;
    settle(work.prob);
    if (dist_flush_tiny(work.prob) != 0) return CALC_ERR_MATH;
    return CALC_OK;
}

uint16_t dist_t_inv_search(const BcdWorkNumber& target, const BcdWorkNumber& df,
                           BcdWorkNumber& out) {
    return dist_upper_tail_search(
        target, [&](const BcdWorkNumber& x, BcdWorkNumber& p) { return tail_from(x, df, p); }, out);
}

uint16_t dist_inv_t_upper(const BcdWorkNumber& area, const BcdWorkNumber& df, BcdWorkNumber& out) {
    const TConstants& k = t_constants();
    if (work_is_zero(area)) {
        dist_set_plus_limit(out);
        return CALC_OK;
    }
    if (work_eq(area, k.one)) {
        dist_set_minus_limit(out);
        return CALC_OK;
    }
    if (work_eq(area, k.half)) {
        out = k.zero;
        return CALC_OK;
    }
    if (work_lt(area, k.half)) return dist_t_inv_search(area, df, out);
    const uint16_t code = dist_t_inv_search(work_sub(k.one, area), df, out);
    if (code == 0) out = work_neg(out);
    return code;
}

uint16_t dist_inv_t_core(int32_t mode, TDistWork& work) {
    if (mode != 0) return dist_inv_t_list(work);
    if (const uint16_t code = dist_check_finite(work.area)) return code;
    if (const uint16_t code = dist_check_finite(work.df)) return code;
    if (const uint16_t code = dist_check_probability(work.area)) return code;
    if (const uint16_t code = dist_check_positive(work.df)) return code;
    return dist_inv_t_upper(work.area, work.df, work.inv1);
}

uint16_t dist_t_tail_quantile(const BcdWorkNumber& df, BcdWorkNumber& out, const BcdWorkNumber& q,
                              const BcdWorkNumber& p) {
    const TConstants& k = t_constants();
    if (work_eq(q, k.half)) {
        out = k.zero;
        return CALC_OK;
    }
    // The whole probability in the centre: the bound is infinite.
    if (work_is_zero(q)) {
        dist_set_plus_limit(out);
        return CALC_OK;
    }
    BcdWorkNumber w;
    if (const uint16_t code = dist_erfinv(w, p, p, 0)) {
        out = w;
        return code;
    }
    const BcdWorkNumber z = work_mul(w, k.sqrt2);
    const BcdWorkNumber e = work_mul(k.sqrt2, work_sqrt(df));
    // The normal start, where its radicand stays positive.
    BcdWorkNumber t = z;
    bool normal_start = true;
    if (work_lt(z, e)) {
        const BcdWorkNumber shrink = work_sub(k.one, work_div(k.one, work_mul(k.four, df)));
        const BcdWorkNumber radicand =
            work_sub(work_square(shrink), work_div(work_square(z), work_mul(k.two, df)));
        if (work_gt(radicand, k.zero)) {
            t = work_div(z, work_sqrt(radicand));
        } else {
            normal_start = false;
        }
    }
    if (!work_lt(df, k.normal_limit)) {
        out = t;
        return bcd_error_code(out);
    }
    BcdWorkNumber beta;
    if (const uint16_t code = dist_log_beta_half(work_mul(df, k.half), beta)) {
        out = beta;
        return code;
    }
    if (normal_start && !work_lt(df, k.ten) && work_lt(z, e)) {
        return newton_or_search(df, q, beta, t, out);
    }
    // The exact answers for ν = 1 and ν = 2, and an interpolation of their eighth roots with the
    // normal quantile's for other ν. tan(π·p/2) is taken as 1/tan(π·q), the same value, so that
    // an angle next to π/2 does not lose its digits against the 15-digit π.
    const BcdWorkNumber c1 = work_div(k.one, radians(number_tan, work_mul(k.pi, q)));
    if (work_eq(df, k.one)) {
        out = c1;
        return bcd_error_code(out);
    }
    const BcdWorkNumber c2 =
        work_div(work_div(work_mul(work_mul(p, k.half), k.sqrt2), work_sqrt(q)),
                 work_sqrt(work_sub(k.one, q)));
    if (work_eq(df, k.two)) {
        out = c2;
        return bcd_error_code(out);
    }
    auto eighth_root = [](const BcdWorkNumber& v) { return work_sqrt(work_sqrt(work_sqrt(v))); };
    const BcdWorkNumber r1 = eighth_root(c1);
    const BcdWorkNumber r2 = eighth_root(c2);
    const BcdWorkNumber rz = eighth_root(z);
    const BcdWorkNumber kk = work_div(work_sub(r2, rz), work_sub(r1, r2));
    const BcdWorkNumber num = work_add(work_sub(work_mul(kk, r1), rz), work_mul(df, rz));
    BcdWorkNumber root = work_div(num, work_add(work_sub(kk, k.one), df));
    for (int i = 0; i < 3; ++i) root = work_square(root);
    return newton_or_search(df, q, beta, root, out);
}

uint16_t dist_t_critical(TDistWork& work) {
    const TConstants& k = t_constants();
    if (const uint16_t code = dist_check_finite(work.df)) return code;
    if (const uint16_t code = dist_check_finite(work.area)) return code;
    if (const uint16_t code = dist_check_positive(work.df)) return code;
    if (const uint16_t code = dist_check_probability(work.area)) return code;
    const BcdWorkNumber q = work_mul(work_sub(k.one, work.area), k.half);
    BcdWorkNumber t;
    dist_t_tail_quantile(work.df, t, q, work.area);
    if (dist_check_nonneg(t) != 0) return CALC_ERR_MATH;
    work.inv2 = t;
    if (const uint16_t code = settle(work.inv2)) return code;
    work.inv1 = work_neg(t);
    return settle(work.inv1);
}
