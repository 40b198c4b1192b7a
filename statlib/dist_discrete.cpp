// Point probabilities and range probabilities of the binomial, Poisson and geometric families.
// A one-sided range comes from a closed form (the incomplete beta and gamma functions, or the
// geometric sum); a range that starts above 0 is the difference of two one-sided values, summed
// point by point instead when that difference has cancelled and the range is narrow enough.
#include "statlib/dist_discrete.h"

#include "base/busy.h"
#include "base/system_state.h"
#include "statlib/dist_gamma.h"
#include "statlib/dist_list_mode.h"
#include "value/dist/dist_checks.h"
#include "value/dist/dist_work.h"

namespace {

// These are the special points and cut-offs of the three families. tiny_p has two uses: the
// smallest binomial probability accepted besides 0, and the limit up to which ln(1 - p) is taken
// as -p.
struct DiscreteConstants {
    BcdWorkNumber zero, one, tiny_p, tenth, huge_n, ln_one, ninety, geo_cut, geo_guard, big_mean;
    BcdWorkNumber two_pi;
};

const DiscreteConstants& discrete_constants() {
    // Building the set inside the function delays it to the first use, after which every call
    // returns the same object.
    static const DiscreteConstants k = [] {
        DiscreteConstants c{};
        c.zero = work_int(0);
        c.one = work_int(1);
        c.tiny_p = work_num("1E-15");
        c.tenth = work_num("0.1");
        c.huge_n = work_num("1E97");
        c.ninety = work_int(90);
        c.geo_cut = work_num("0.63");
        c.geo_guard = work_int(-230);
        c.big_mean = work_num("1E10");
        c.two_pi = work_num("6.2831853071796");
        return c;
    }();
    return k;
}

// The flag is read from the shared state at each call, so the same arguments can pass in one
// context and be refused in another. It frees only x in the Poisson and geometric families; the
// binomial tests and the lower bounds demand integers regardless.
bool non_integer_allowed() {
    return (system_state.graph_eval_mode & DIST_CONTEXT_NON_INTEGER) != 0;
}

// 64 when v is not an integer (v = Intg(v) fails).
uint16_t integer_test(const BcdWorkNumber& v) {
    return work_eq(v, work_intg(v)) ? CALC_OK : CALC_ERR_NOT_INTEGER;
}

// 3 when 0 < p < 1E-15: such a probability has no digits left in ln(1 - p) and its powers.
uint16_t tiny_probability(const BcdWorkNumber& p) {
    const DiscreteConstants& k = discrete_constants();
    // p = 0 passes, since the binomial functions treat it as a case of its own, and so does 1E-15
    // itself.
    return work_gt(p, k.zero) && work_lt(p, k.tiny_p) ? CALC_ERR_MATH : CALC_OK;
}

// The result handling of the densities: clean tail, the result check's code, then 3 when the
// value is no probability (or, for the binomial, negative) or the flush rejects it.
uint16_t settle_point(BcdWorkNumber& v, bool check_probability) {
    number_clean_tail(v);
    // With check_probability false, as for the binomial, any code of the result check becomes
    // CALC_ERR_MATH; otherwise the code is passed on unchanged.
    if (const uint16_t code = dist_result_check(v)) {
        if (!check_probability) return CALC_ERR_MATH;
        return code;
    }
    const uint16_t range = check_probability ? dist_check_probability(v) : dist_check_nonneg(v);
    if (range != 0 || dist_flush_tiny(v) != 0) return CALC_ERR_MATH;
    return CALC_OK;
}

// The result handling of a range probability.
uint16_t settle_range(BcdWorkNumber& v) {
    // Unlike settle_point, this reports each failure as CALC_ERR_MATH, whatever the single checks
    // answered.
    number_clean_tail(v);
    dist_result_check(v);
    if (dist_check_probability(v) != 0 || dist_flush_tiny(v) != 0) return CALC_ERR_MATH;
    return CALC_OK;
}

// ln(1 - p) for 0 <= p < 1: -p for a tiny p, the series to p^13 up to 0.1 (no cancellation in
// 1 - p), the logarithm beyond.
BcdWorkNumber log_one_minus(const BcdWorkNumber& p) {
    const DiscreteConstants& k = discrete_constants();
    if (!work_gt(p, k.tiny_p)) return work_neg(p);
    if (work_gt(p, k.tenth)) return work_ln(work_sub(k.one, p));
    // The series p + p²/2 + ... + p^13/13 is evaluated from its last term inwards, which needs no
    // separate powers. For p = 0.1 the sum is 0.10536, and the result is -0.10536 = ln 0.9.
    BcdWorkNumber s = work_div(p, work_int(13));
    for (int n = 12; n >= 1; --n) {
        s = work_add(work_div(k.one, work_int(n)), s);
        // The pass for n = 1 skips the multiplication because the return line supplies that last
        // factor p.
        if (n > 1) s = work_mul(p, s);
    }
    return work_neg(work_mul(p, s));
}

// -230 / ln(1 - p): beyond this many trials the geometric powers are far below the number range.
bool geometric_far(const BcdWorkNumber& count, const BcdWorkNumber& p, const BcdWorkNumber& a) {
    const DiscreteConstants& k = discrete_constants();
    // a is ln(1 - p), negative here, so the quotient is positive. For p = 0.9 it is 230/2.3026 =
    // 99.9: 100 trials count as far and 99 do not. At p = 0.63 or below the answer is false, and
    // the division is not made.
    return work_gt(p, k.geo_cut) && work_gt(count, work_div(k.geo_guard, a));
}

// The two-sided range of every family: CU - CL from one-sided values on a copy with lower 0,
// or the sum of the point probabilities where that difference has cancelled.
template <typename Work, typename OneSided, typename Point>
uint16_t two_sided_range(Work& work, OneSided one_sided, Point point, int32_t width) {
    const DiscreteConstants& k = discrete_constants();
    // The one-sided and point functions read x and write result, so they work on a copy, and the
    // caller's bounds stay as they were.
    Work copy = work;
    copy.header = system_state.angle_unit;
    copy.lower = k.zero;
    if (const uint16_t code = one_sided(copy)) return code;
    const BcdWorkNumber cu = copy.result;
    // The lower bound belongs to the range, so the part to remove ends one below it. For 3..5 the
    // result is P(X <= 5) - P(X <= 2).
    copy.x = work_sub(work.lower, k.one);
    if (const uint16_t code = one_sided(copy)) return code;
    const BcdWorkNumber cl = copy.result;
    const BcdWorkNumber d = work_sub(cu, cl);
    // The difference is stored before it is judged, so every later return that does not replace it
    // leaves this value as the answer.
    work.result = d;
    // The usual way out: the difference is large enough against cl to be kept. Everything below
    // deals with a difference lost in the last digits.
    if (dist_cd_negligible(d, cl) == 0) return bcd_error_code(work.result);

    // Both one-sided values have rounded to 1, so the range lies far out in the upper tail. If
    // even its first point is 0, the sum has nothing to add and the stored 0 stands.
    if (dist_cd_both_one(d, cl) != 0) {
        copy.x = work.lower;
        if (const uint16_t code = point(copy)) return code;
        if (work_is_zero(copy.result)) return CALC_OK;
    }
    // This bounds the work. The sum is made only when the bounds are less than width apart, which
    // means at most width points; a wider range keeps the difference.
    if (!work_lt(work_sub(work.x, work.lower), work_int(width))) return CALC_OK;
    BcdWorkNumber sum = k.zero;
    // lower has been tested as an integer, so the steps fall on whole numbers. Where a fractional
    // x is allowed, the loop ends at the last whole number below it.
    for (copy.x = work.lower; work_le(copy.x, work.x); copy.x = work_add(copy.x, k.one)) {
        // Each point costs several logarithms, so the break key is polled before each one. After a
        // break or a point's error the record still holds the difference, and only the code shows
        // that the calculation stopped.
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
        if (const uint16_t code = point(copy)) return code;
        sum = work_add(sum, copy.result);
    }
    work.result = sum;
    return bcd_error_code(work.result);
}

// --- One-sided ranges (lower taken as 0; the checks have run) ---------------------------------

uint16_t binomial_lower_tail(BinomialDistWork& w) {
    const DiscreteConstants& k = discrete_constants();
    if (work_is_negative(w.x)) {
        w.result = k.zero;
        return CALC_OK;
    }
    // No more than n successes are possible, so the whole probability is included. From here on x
    // < n, which keeps the parameter n - x of the beta function positive.
    if (!work_lt(w.x, w.numtrial)) {
        w.result = k.one;
        return CALC_OK;
    }
    // With p = 0 all probability sits on 0 successes, and with p = 1 on n, which is above x here.
    // Both answers for x = 0 are thus exact, without the beta function.
    if (work_is_zero(w.x) && work_is_zero(w.p)) {
        w.result = k.one;
        return CALC_OK;
    }
    if (work_is_zero(w.x) && work_eq(w.p, k.one)) {
        w.result = k.zero;
        return CALC_OK;
    }
    const BcdWorkNumber q = work_sub(k.one, w.p);
    BcdWorkNumber rest;
    // P(X <= x) is the regularized incomplete beta function at q = 1 - p with parameters n - x and
    // x + 1. For n = 3, x = 1 and p = 0.5 these are 2 and 2, and the result is 0.5. The complement
    // in rest is not needed.
    if (const uint16_t code = dist_inc_beta(q, work_sub(k.one, q), work_sub(w.numtrial, w.x),
                                            work_add(w.x, k.one), w.result, rest)) {
        return code;
    }
    return settle_range(w.result);
}

uint16_t poisson_lower_tail(PoissonDistWork& w) {
    const DiscreteConstants& k = discrete_constants();
    if (work_is_negative(w.x)) {
        w.result = k.zero;
        return CALC_OK;
    }
    // P(X <= x) equals the upper incomplete gamma function with parameter x + 1 at the mean. For x
    // = 1 and mean 2 that is 3·e^-2 = 0.406.
    if (const uint16_t code = dist_gamma_upper(work_add(w.x, k.one), w.mean, w.result)) {
        return code;
    }
    return settle_range(w.result);
}

uint16_t geo_lower_tail(PoissonDistWork& w) {
    const DiscreteConstants& k = discrete_constants();
    // The geometric family uses the Poisson record, and its success probability travels in the
    // mean field.
    const BcdWorkNumber& p = w.mean;
    // x is the number of the trial with the first success and counts from 1, so nothing lies at 0
    // or below. With p = 0 a success never comes.
    if (!work_gt(w.x, k.zero) || work_is_zero(p)) {
        w.result = k.zero;
        return CALC_OK;
    }
    // This must come before the logarithm below, which would be ln 0.
    if (work_eq(p, k.one)) {
        w.result = k.one;
        return CALC_OK;
    }
    // A single trial succeeds with p itself, so the value is not sent through ln and exp, where it
    // could lose digits.
    if (work_eq(w.x, k.one)) {
        w.result = p;
        number_clean_tail(w.result);
        if (const uint16_t code = dist_result_check(w.result)) return code;
        return dist_flush_tiny(w.result);
    }
    const BcdWorkNumber a = work_ln(work_sub(k.one, p));
    if (geometric_far(w.x, p, a)) {
        w.result = k.one;
        return CALC_OK;
    }
    // This is 1 - (1 - p)^x, the power written as exp(x·ln(1 - p)). For p = 0.5 and x = 3 it is 1
    // - 0.125 = 0.875.
    w.result = work_sub(k.one, work_exp(work_mul(w.x, a)));
    return settle_range(w.result);
}

// --- Point probabilities without their argument checks ----------------------------------------

uint16_t binomial_point(BinomialDistWork& w) {
    const DiscreteConstants& k = discrete_constants();
    const BcdWorkNumber& n = w.numtrial;
    const BcdWorkNumber& p = w.p;
    // p = 0 and p = 1 are settled first because the formula takes the logarithms of both p and 1 -
    // p. All the probability then sits on one point, 0 or n.
    if (work_is_zero(p)) {
        w.result = work_is_zero(w.x) ? k.one : k.zero;
        return CALC_OK;
    }
    if (work_eq(p, k.one)) {
        w.result = work_eq(w.x, n) ? k.one : k.zero;
        return CALC_OK;
    }
    if (work_is_negative(w.x) || work_gt(w.x, n)) {
        w.result = k.zero;
        return CALC_OK;
    }
    const BcdWorkNumber rest = work_sub(n, w.x);
    BcdWorkNumber lb;
    dist_log_beta(work_add(w.x, k.one), work_add(rest, k.one), lb);
    // The number of combinations is 1/((n + 1)·B(x + 1, n - x + 1)), which avoids factorials. For
    // n = 3 and x = 1, B(2, 3) is 1/12, giving 12/4 = 3; with p = 0.5 the result is 3·0.125 =
    // 0.375.
    BcdWorkNumber l = work_neg(work_ln(work_add(n, k.one)));
    l = work_add(l, work_mul(w.x, work_ln(p)));
    // log_one_minus is used instead of ln(1 - p), because an error in it would be multiplied by
    // rest, which can be very large.
    l = work_add(l, work_mul(rest, log_one_minus(p)));
    l = work_sub(l, lb);
    w.result = work_exp(l);
    return settle_point(w.result, false);
}

uint16_t poisson_point(PoissonDistWork& w) {
    const DiscreteConstants& k = discrete_constants();
    const BcdWorkNumber& mean = w.mean;
    if (work_is_negative(w.x)) {
        w.result = k.zero;
        return CALC_OK;
    }
    // For x = 0 the formula shrinks to e^-mean, so the gamma function is not needed.
    if (work_is_zero(w.x)) {
        w.result = work_exp(work_neg(mean));
        number_clean_tail(w.result);
        return dist_result_check(w.result);
    }
    const BcdWorkNumber log_mean = work_ln(mean);
    // For a mean up to e and x from 90 on, mean^x/x! is at most about 8E-100, before the factor
    // e^-mean makes it smaller still. The answer is 0 without going through lnΓ.
    if (!work_gt(log_mean, k.one) && !work_lt(w.x, k.ninety)) {
        w.result = k.zero;
        return CALC_OK;
    }
    BcdWorkNumber lg;
    dist_lgamma(work_add(w.x, k.one), lg);
    // This is the logarithm of mean^x·e^-mean/x!. For x = 2 and mean 2 it is -0.693 - 2 + 1.386 =
    // -1.307, and the probability is 0.271.
    const BcdWorkNumber l = work_add(work_sub(work_neg(lg), mean), work_mul(w.x, log_mean));
    // Taken at its word, l = 0 would mean probability 1, which no single point can have with a
    // mean this large. At x = 1E10 the replacement value is about 4E-6.
    if (work_is_zero(l) && !work_lt(mean, k.big_mean)) {
        // Every digit cancelled: the normal limit of the mode's probability.
        w.result = work_div(k.one, work_sqrt(work_mul(k.two_pi, w.x)));
    } else {
        w.result = work_exp(l);
    }
    return settle_point(w.result, true);
}

uint16_t geo_point(PoissonDistWork& w) {
    const DiscreteConstants& k = discrete_constants();
    const BcdWorkNumber& p = w.mean;
    if (!work_gt(w.x, k.zero) || work_is_zero(p)) {
        w.result = k.zero;
        return CALC_OK;
    }
    // The first trial succeeds with p. Settling it here also covers p = 1, so the next test has
    // only the other points left.
    if (work_eq(w.x, k.one)) {
        w.result = work_eq(p, k.one) ? k.one : p;
        number_clean_tail(w.result);
        if (const uint16_t code = dist_result_check(w.result)) return code;
        return dist_flush_tiny(w.result);
    }
    // A sure success comes at the first trial, so the other points have probability 0. The
    // logarithm of 1 - p below also needs p < 1.
    if (work_eq(p, k.one)) {
        w.result = k.zero;
        return CALC_OK;
    }
    const BcdWorkNumber a = work_ln(work_sub(k.one, p));
    // The success at trial x follows x - 1 failures. For p = 0.5 and x = 3 that is 0.5² · 0.5 =
    // 0.125.
    const BcdWorkNumber trials = work_sub(w.x, k.one);
    if (geometric_far(trials, p, a)) {
        w.result = k.zero;
        return CALC_OK;
    }
    w.result = work_mul(work_exp(work_mul(trials, a)), p);
    return settle_point(w.result, true);
}

// The point checks of the three families.
uint16_t binomial_point_checks(const BinomialDistWork& w) {
    for (const BcdWorkNumber* v : {&w.numtrial, &w.x, &w.p}) {
        if (const uint16_t code = dist_check_finite(*v)) return code;
    }
    if (const uint16_t code = dist_check_probability(w.p)) return code;
    if (const uint16_t code = tiny_probability(w.p)) return code;
    if (const uint16_t code = integer_test(w.x)) return code;
    if (const uint16_t code = dist_check_pos_integer(w.numtrial)) return code;
    // This limit belongs to the point probability alone; dist_binomial_check_args does not have
    // it. A range meets it only when two_sided_range asks for single points. 1E97 itself passes.
    return work_gt(w.numtrial, discrete_constants().huge_n) ? CALC_ERR_MATH : CALC_OK;
}

uint16_t poisson_point_checks(const PoissonDistWork& w) {
    if (const uint16_t code = dist_check_finite(w.mean)) return code;
    if (const uint16_t code = dist_check_finite(w.x)) return code;
    // The mean must be above 0, because poisson_point takes its logarithm without a test of its
    // own.
    if (const uint16_t code = dist_check_positive(w.mean)) return code;
    if (non_integer_allowed()) return CALC_OK;
    return integer_test(w.x);
}

uint16_t geo_point_checks(const PoissonDistWork& w) {
    if (const uint16_t code = dist_check_finite(w.mean)) return code;
    if (const uint16_t code = dist_check_finite(w.x)) return code;
    // p = 0 and p = 1 are both accepted, since geo_point has a branch for each.
    if (const uint16_t code = dist_check_probability(w.mean)) return code;
    if (non_integer_allowed()) return CALC_OK;
    return integer_test(w.x);
}

// Checked point probabilities, as the cores and the range sums use them.
uint16_t binomial_point_checked(BinomialDistWork& w) {
    if (const uint16_t code = binomial_point_checks(w)) return code;
    return binomial_point(w);
}

uint16_t poisson_point_checked(PoissonDistWork& w) {
    if (const uint16_t code = poisson_point_checks(w)) return code;
    return poisson_point(w);
}

uint16_t geo_point_checked(PoissonDistWork& w) {
    if (const uint16_t code = geo_point_checks(w)) return code;
    return geo_point(w);
}

// A range after its checks: one-sided when lower <= 0, else two-sided.
template <typename Work, typename OneSided, typename Point>
uint16_t range_probability(Work& work, OneSided one_sided, Point point, int32_t width) {
    // The order of the bounds is tested here for all three families, after their own argument
    // checks have passed.
    if (const uint16_t code = dist_check_bounds_order(work.lower, work.x)) return code;
    // None of the families has probability below 0, so a lower bound up to 0 leaves the one-sided
    // value as the whole answer. A geometric range from 1 goes the two-sided way and subtracts P(X
    // <= 0) = 0.
    if (!work_gt(work.lower, discrete_constants().zero)) return one_sided(work);
    return two_sided_range(work, one_sided, point, width);
}

}  // namespace

uint16_t dist_binomial_check_args(const BcdWorkNumber& p, const BcdWorkNumber& upper,
                                  const BcdWorkNumber& n, const BcdWorkNumber& lower) {
    // The list fixes which code wins when several arguments are unusable: n first, then the upper
    // bound, p and the lower bound.
    for (const BcdWorkNumber* v : {&n, &upper, &p, &lower}) {
        if (const uint16_t code = dist_check_finite(*v)) return code;
    }
    if (const uint16_t code = dist_check_probability(p)) return code;
    if (const uint16_t code = tiny_probability(p)) return code;
    if (const uint16_t code = integer_test(upper)) return code;
    if (const uint16_t code = dist_check_pos_integer(n)) return code;
    return integer_test(lower);
}

uint16_t dist_poisson_check_args(const BcdWorkNumber& upper, const BcdWorkNumber& lower,
                                 const BcdWorkNumber& mean) {
    for (const BcdWorkNumber* v : {&mean, &upper, &lower}) {
        if (const uint16_t code = dist_check_finite(*v)) return code;
    }
    // A mean of 0 is refused as well as a negative one, with CALC_ERR_DOMAIN.
    if (!work_gt(mean, discrete_constants().zero)) return CALC_ERR_DOMAIN;
    if (!non_integer_allowed()) {
        if (const uint16_t code = integer_test(upper)) return code;
    }
    // The lower bound must be whole even where a fractional upper one is allowed, because
    // two_sided_range steps from it point by point.
    return integer_test(lower);
}

uint16_t dist_geo_check_args(const BcdWorkNumber& upper, const BcdWorkNumber& lower,
                             const BcdWorkNumber& p) {
    for (const BcdWorkNumber* v : {&p, &upper, &lower}) {
        if (const uint16_t code = dist_check_finite(*v)) return code;
    }
    if (const uint16_t code = dist_check_probability(p)) return code;
    if (!non_integer_allowed()) {
        if (const uint16_t code = integer_test(upper)) return code;
    }
    return integer_test(lower);
}

// The answer is 1 when the difference d = CU - CL has lost its meaning against c = CL. A c of 0
// means nothing was subtracted, so d stands as it is.
int dist_cd_negligible(const BcdWorkNumber& d, const BcdWorkNumber& c) {
    if (work_is_zero(c)) return 0;
    if (work_is_zero(d)) return 1;
    const int ed = number_exponent10(d);
    const int ec = number_exponent10(c);
    if (ed > ec) return 0;
    // Twelve powers of ten between the two leave too few reliable digits in d. With exponent -1
    // for c, a d of exponent -13 counts as cancelled and one of -12 does not.
    return ed <= ec - 12 ? 1 : 0;
}

// This picks out the one cancelled case in which both one-sided values reached 1 exactly, so that
// two_sided_range can try the first point before it sums.
int dist_cd_both_one(const BcdWorkNumber& d, const BcdWorkNumber& c) {
    return work_eq(c, discrete_constants().one) && work_is_zero(d) ? 1 : 0;
}

uint16_t dist_binomial_pd_core(int32_t mode, BinomialDistWork& work) {
    if (mode != 0) return dist_binomial_pd_list(work);
    return binomial_point_checked(work);
}

uint16_t dist_binomial_cd_core(int32_t mode, BinomialDistWork& work) {
    if (mode != 0) return dist_binomial_cd_list(work);
    if (const uint16_t code = dist_binomial_check_args(work.p, work.x, work.numtrial, work.lower)) {
        return code;
    }
    // The checked point function is passed on, so the sum also applies the tests that belong to
    // points only, such as the limit on n.
    return range_probability(work, binomial_lower_tail, binomial_point_checked,
                             DIST_BINOMIAL_SUM_WIDTH);
}

uint16_t dist_poisson_pd_core(int32_t mode, PoissonDistWork& work) {
    if (mode != 0) return dist_poisson_pd_list(work);
    return poisson_point_checked(work);
}

uint16_t dist_poisson_cd_core(int32_t mode, PoissonDistWork& work) {
    if (mode != 0) return dist_poisson_cd_list(work);
    if (const uint16_t code = dist_poisson_check_args(work.x, work.lower, work.mean)) return code;
    // The width sets how many points this family may sum after a cancelled difference; each family
    // passes its own constant.
    return range_probability(work, poisson_lower_tail, poisson_point_checked,
                             DIST_POISSON_SUM_WIDTH);
}

uint16_t dist_geo_pd_core(int32_t mode, PoissonDistWork& work) {
    if (mode != 0) return dist_geo_pd_list(work);
    return geo_point_checked(work);
}

uint16_t dist_geo_cd_core(int32_t mode, PoissonDistWork& work) {
    if (mode != 0) return dist_geo_cd_list(work);
    // The record's mean is handed over as p, the last argument, while x is the upper bound of the
    // range.
    if (const uint16_t code = dist_geo_check_args(work.x, work.lower, work.mean)) return code;
    return range_probability(work, geo_lower_tail, geo_point_checked, DIST_GEO_SUM_WIDTH);
}
