// Hypergeometric point probabilities (factorials below N = 20, sums of logarithms from it on),
// range sums and the two running-sum inverses.
#include "statlib/dist_hypergeo.h"

#include <algorithm>

#include "base/busy.h"
#include "statlib/dist_list_mode.h"
#include "value/dist/dist_checks.h"
#include "value/dist/dist_work.h"

namespace {

// Answers success, because a count that cannot occur has probability 0 and is not an error.
uint16_t set_zero(BcdWorkNumber& result) {
    result = work_int(0);
    return CALC_OK;
}

// n, M, N non-negative integers, n and M not above N.
uint16_t population_checks(const BcdWorkNumber& n, const BcdWorkNumber& m,
                           const BcdWorkNumber& total) {
    for (const BcdWorkNumber* v : {&n, &m, &total}) {
        if (const uint16_t code = dist_check_nonneg_integer(*v)) return code;
    }
    // Compared after all three have passed the integer check. n = 30 with N = 20 is refused here.
    if (work_gt(n, total) || work_gt(m, total)) return CALC_ERR_WRONG_ARGUMENT_SIZE;
    return CALC_OK;
}

// n - x when it is a non-negative integer not above N - M; null result when the second factor
// is empty.
bool second_factor(const BcdWorkNumber& x, const BcdWorkNumber& n, const BcdWorkNumber& m,
                   const BcdWorkNumber& total, BcdWorkNumber& rest, BcdWorkNumber& failures) {
    // Both outputs are set even when the answer is false. With N = 10, M = 8, n = 5 and x = 1,
    // rest is 4 but failures is 2, so the draw is impossible.
    rest = work_sub(n, x);
    failures = work_sub(total, m);
    return dist_check_nonneg_integer(rest) == 0 && !work_lt(failures, rest);
}

// The ends of the support: max(0, n - (N - M)) and min(n, M), as 32-bit counts. 0, or the
// conversion's code when a count does not fit 32 bits (the ends would otherwise be wrong).
[[nodiscard]] uint16_t support(const BcdWorkNumber& n, const BcdWorkNumber& m,
                               const BcdWorkNumber& total, int32_t& first, int32_t& last) {
    int32_t ni = 0, mi = 0, ti = 0;
    uint16_t code = number_to_int32(n, ni);
    if (code == 0) code = number_to_int32(m, mi);
    if (code == 0) code = number_to_int32(total, ti);
    if (code != 0) return code;
    // The callers have run population_checks, so M <= N and the inner difference is not negative.
    // N = 10, M = 8, n = 5 gives the support 3 to 5.
    first = std::max<int32_t>(0, ni - (ti - mi));
    last = std::min(ni, mi);
    return CALC_OK;
}

// The running sum of the inverses, from start by step (1 up, -1 down), until it reaches the area
// or the support ends at stop.
uint16_t running_sum(const BcdWorkNumber& area, const BcdWorkNumber& n, const BcdWorkNumber& m,
                     const BcdWorkNumber& total, int32_t start, int32_t stop, int32_t step,
                     BcdWorkNumber& result) {
    BcdWorkNumber sum = work_int(0);
    // The loop has no condition of its own and ends on equality with stop, so stop must be
    // reachable from start by step.
    for (int32_t x = start;; x += step) {
        if (busy_tick_check_break() != 0) return number_make_error(CALC_ERR_BREAK, result);
        BcdWorkNumber point;
        // The error value replaces the result, and the sum so far is dropped.
        if (const uint16_t code = dist_hypergeo_prob_raw(work_int(x), n, m, total, point)) {
            result = point;
            return code;
        }
        sum = work_add(sum, point);
        const int sign = number_b_sign_test(work_b_sub(sum, area));
        if (sign == CMP_NOT_COMPARABLE) return number_make_error(CALC_ERR_MATH, result);
        // The test for stop matters when rounding leaves the full sum just under the area. For N =
        // 10, M = 4, n = 3 and area 0.5, going up gives 0.1667, then 0.6667, so the answer is 1.
        if (sign != CMP_LESS || x == stop) {
            result = work_int(x);
            return CALC_OK;
        }
    }
}

// The codes are returned without touching the caller's result. Finiteness comes first, so the
// later checks work on numbers.
uint16_t inverse_checks(const BcdWorkNumber& area, const BcdWorkNumber& n, const BcdWorkNumber& m,
                        const BcdWorkNumber& total) {
    for (const BcdWorkNumber* v : {&area, &n, &m, &total}) {
        if (const uint16_t code = dist_check_finite(*v)) return code;
    }
    if (const uint16_t code = dist_check_probability(area)) return code;
    return population_checks(n, m, total);
}

}  // namespace

// The code is an output that is set on every path, and the value is meaningful only when it is 0.
// Counts of 0 and 1 skip the loop and give 1.
BcdWorkNumber dist_factorial(const BcdWorkNumber& a, uint16_t& code) {
    int32_t count = 0;
    code = number_to_int32(a, count);
    if (code != 0) return a;
    BcdWorkNumber value = work_int(1);
    for (int32_t i = 2; i <= count; ++i) {
        // number_mul leaves the product in value; a nonzero code stops the loop at once.
        code = number_mul(work_int(i), value);
        if (code != 0) break;
    }
    return value;
}

// The caller must ensure 0 <= b <= a, since a negative a - b would count as factorial 1 and is not
// reported. C(5, 2) is 120/(6·2) = 10.
BcdWorkNumber dist_choose(const BcdWorkNumber& a, const BcdWorkNumber& b, uint16_t& code) {
    const BcdWorkNumber fa = dist_factorial(a, code);
    if (code != 0) return fa;
    const BcdWorkNumber fab = dist_factorial(work_sub(a, b), code);
    if (code != 0) return fab;
    const BcdWorkNumber fb = dist_factorial(b, code);
    if (code != 0) return fb;
    const BcdWorkNumber value = work_div(fa, work_mul(fab, fb));
    code = bcd_error_code(value);
    return value;
}

BcdWorkNumber dist_log_choose(const BcdWorkNumber& a, const BcdWorkNumber& b, uint16_t& code) {
    int32_t ai = 0, bi = 0;
    code = number_to_int32(a, ai);
    if (code == 0) code = number_to_int32(b, bi);
    BcdWorkNumber sum = work_int(0);
    if (code != 0) return sum;
    // C(a, b) equals C(a, a - b), so the shorter side is summed. For a = 20, b = 18 that is two
    // terms, ln(20/1) + ln(19/2) = ln 190; for b = 0 or b = a the sum stays 0, which is ln 1.
    const int64_t terms = std::min<int64_t>(bi, int64_t{ai} - bi);
    for (int64_t k = 1; k <= terms; ++k) {
        // A break returns the partial sum, so callers must go by the code.
        if (busy_tick_check_break() != 0) {
            code = CALC_ERR_BREAK;
            break;
        }
        sum = work_add(sum, work_sub(work_ln(work_int(static_cast<int32_t>(ai + 1 - k))),
                                     work_ln(work_int(static_cast<int32_t>(k)))));
        code = bcd_error_code(sum);
        if (code != 0) break;
    }
    return sum;
}

// Relies on its caller for x being a count not above M; dist_hypergeo_prob_raw tests that before
// calling.
uint16_t dist_hypergeo_prob_exact(const BcdWorkNumber& x, const BcdWorkNumber& n,
                                  const BcdWorkNumber& m, const BcdWorkNumber& total,
                                  BcdWorkNumber& result) {
    uint16_t code = 0;
    const BcdWorkNumber c1 = dist_choose(m, x, code);
    if (code != 0) return number_make_error(code, result);
    BcdWorkNumber rest, failures;
    // Must come before the second choose, which needs n - x within 0..N - M.
    if (!second_factor(x, n, m, total, rest, failures)) return set_zero(result);
    const BcdWorkNumber c2 = dist_choose(failures, rest, code);
    if (code != 0) return number_make_error(code, result);
    const BcdWorkNumber c3 = dist_choose(total, n, code);
    if (code != 0) return number_make_error(code, result);
    // For N = 10, M = 4, n = 5, x = 2 this is 6·20/252 = 0.476.
    result = work_div(work_mul(c1, c2), c3);
    return bcd_error_code(result);
}

uint16_t dist_hypergeo_prob_raw(const BcdWorkNumber& x, const BcdWorkNumber& n,
                                const BcdWorkNumber& m, const BcdWorkNumber& total,
                                BcdWorkNumber& result) {
    // A negative, fractional or too large x gives 0 here, whereas dist_hypergeo_prob refuses a
    // fractional x before it gets this far.
    if (dist_check_nonneg_integer(x) != 0 || work_gt(x, m)) return set_zero(result);
    // N = 19 still uses factorials; N = 20 goes through the logarithms.
    if (work_lt(total, work_int(DIST_HYPERGEO_EXACT_BELOW))) {
        return dist_hypergeo_prob_exact(x, n, m, total, result);
    }
    uint16_t code = 0;
    const BcdWorkNumber l1 = dist_log_choose(m, x, code);
    if (code != 0) return number_make_error(code, result);
    BcdWorkNumber rest, failures;
    if (!second_factor(x, n, m, total, rest, failures)) return set_zero(result);
    const BcdWorkNumber l2 = dist_log_choose(failures, rest, code);
    if (code != 0) return number_make_error(code, result);
    const BcdWorkNumber l3 = dist_log_choose(total, n, code);
    if (code != 0) return number_make_error(code, result);
    // The three logarithms are combined before the exponential, so large binomials cancel without
    // being formed.
    result = work_exp(work_sub(work_add(l1, l2), l3));
    return bcd_error_code(result);
}

// A code from these checks leaves result unchanged, while a failure inside the raw routine also
// leaves an error value in it.
uint16_t dist_hypergeo_prob(const BcdWorkNumber& x, const BcdWorkNumber& n, const BcdWorkNumber& m,
                            const BcdWorkNumber& total, BcdWorkNumber& result) {
    for (const BcdWorkNumber* v : {&x, &n, &m, &total}) {
        if (const uint16_t code = dist_check_finite(*v)) return code;
    }
    if (const uint16_t code = dist_check_integer(x)) return code;
    if (const uint16_t code = population_checks(n, m, total)) return code;
    return dist_hypergeo_prob_raw(x, n, m, total, result);
}

// The parameters stand in a different order from those of dist_hypergeo_range_sum, and M, N, n and
// the upper bound share one type, so a mix-up compiles. A null lower means a sum from 0.
uint16_t dist_hypergeo_cd_args(const BcdWorkNumber& m, const BcdWorkNumber& total,
                               const BcdWorkNumber& n, const BcdWorkNumber& upper,
                               const BcdWorkNumber* lower, int32_t& lo, int32_t& hi) {
    lo = hi = 0;
    for (const BcdWorkNumber* v : {&upper, &n, &m, &total}) {
        if (const uint16_t code = dist_check_finite(*v)) return code;
    }
    if (lower != nullptr) {
        if (const uint16_t code = dist_check_finite(*lower)) return code;
        if (const uint16_t code = dist_check_integer(*lower)) return code;
        if (const uint16_t code = number_to_int32(*lower, lo)) return code;
    }
    if (const uint16_t code = dist_check_integer(upper)) return code;
    if (const uint16_t code = population_checks(n, m, total)) return code;
    return number_to_int32(upper, hi);
}

uint16_t dist_hypergeo_range_sum(const BcdWorkNumber* lower, const BcdWorkNumber& upper,
                                 const BcdWorkNumber& n, const BcdWorkNumber& m,
                                 const BcdWorkNumber& total, BcdWorkNumber& result) {
    int32_t lo = 0, hi = 0;
    if (const uint16_t code = dist_hypergeo_cd_args(m, total, n, upper, lower, lo, hi)) {
        return code;
    }
    set_zero(result);
    // Compares the bounds as given, before they are clipped to the support. Bounds -5 and -2
    // therefore pass and sum to 0, while 4 and 2 are an error.
    if (hi < lo) return CALC_ERR_WRONG_ARGUMENT_SIZE;
    lo = std::max(lo, 0);
    // Above min(n, M) every term is 0: the sum stops there rather than count through zeros.
    // That end needs no other count, so a population beyond 32 bits still sums a range that
    // holds no count of the support (to 0), and fails only at a term that needs its size.
    int32_t top = 0;
    if (number_to_int32(work_lt(n, m) ? n : m, top) == 0) hi = std::min(hi, top);
    // After clipping, lo may lie above hi, as with bounds 6 and 8 for n = 5; the loop then does
    // not run and the 0 set above is the answer.
    for (int32_t x = lo; x <= hi; ++x) {
        if (busy_tick_check_break() != 0) return number_make_error(CALC_ERR_BREAK, result);
        BcdWorkNumber point;
        if (const uint16_t code = dist_hypergeo_prob_raw(work_int(x), n, m, total, point)) {
            result = point;
            return code;
        }
        result = work_add(result, point);
    }
    return bcd_error_code(result);
}

uint16_t dist_hypergeo_inv_lower(const BcdWorkNumber& area, const BcdWorkNumber& n,
                                 const BcdWorkNumber& m, const BcdWorkNumber& total,
                                 BcdWorkNumber& result) {
    if (const uint16_t code = inverse_checks(area, n, m, total)) return code;
    set_zero(result);
    // Answered with n directly, with no summing and no conversion of the counts.
    if (work_eq(area, work_int(1))) {
        result = n;
        return CALC_OK;
    }
    int32_t first = 0, last = 0;
    if (const uint16_t code = support(n, m, total, first, last)) return code;
    // Starts at 0 rather than at the first count of the support; the counts in between add 0. An
    // area of 0 is therefore met at once and gives 0.
    return running_sum(area, n, m, total, 0, last, 1, result);
}

// Mirror of the lower search: it adds from n downwards and answers the largest x whose upper tail
// reaches the area. For N = 10, M = 4, n = 3 and area 0.5 the sums are 0.0333, 0.3333 and 0.8333,
// so x = 1.
uint16_t dist_hypergeo_inv_upper(const BcdWorkNumber& area, const BcdWorkNumber& n,
                                 const BcdWorkNumber& m, const BcdWorkNumber& total,
                                 BcdWorkNumber& result) {
    if (const uint16_t code = inverse_checks(area, n, m, total)) return code;
    set_zero(result);
    // The whole distribution lies at or above 0, so the zero already set is the answer.
    if (work_eq(area, work_int(1))) return CALC_OK;
    int32_t first = 0, last = 0;
    if (const uint16_t code = support(n, m, total, first, last)) return code;
    // support converted n already, so this cannot fail.
    int32_t count = 0;
    (void)number_to_int32(n, count);
    // An area of 0 is met by the first term and gives n.
    return running_sum(area, n, m, total, count, first, -1, result);
}

// Any nonzero mode goes to the list handler, not just 1.
uint16_t dist_hypergeo_pd_core(int32_t mode, HypergeoDistWork& work) {
    if (mode != 0) return dist_hypergeo_pd_list(work);
    return dist_hypergeo_prob(work.x, work.n, work.M, work.N, work.result);
}

uint16_t dist_hypergeo_cd_core(int32_t mode, HypergeoDistWork& work) {
    if (mode != 0) return dist_hypergeo_cd_list(work);
    // x serves as the upper bound here. The lower bound is passed by address and so is always
    // checked; the null form is not used from this core.
    return dist_hypergeo_range_sum(&work.lower, work.x, work.n, work.M, work.N, work.result);
}
