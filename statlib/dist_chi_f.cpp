// The chi-square cores on the regularized lower incomplete gamma function, the F cores on the
// incomplete beta function, and their inverse searches.
#include "statlib/dist_chi_f.h"

#include "statlib/dist_gamma.h"
#include "statlib/dist_list_mode.h"
#include "statlib/dist_search.h"
#include "value/dist/dist_checks.h"
#include "value/dist/dist_work.h"

namespace {

// The fixed values are held as working numbers, so that comparing and multiplying with them needs
// no conversion at each call.
struct ChiFConstants {
    BcdWorkNumber zero, half, one, ln2, chi_limit, f_density_limit, f_df_limit, limit;
};

const ChiFConstants& chi_f_constants() {
    // The set is built on the first call and shared from then on. C++ guarantees that a local
    // static is initialized once, even when two threads arrive together.
    static const ChiFConstants k = [] {
        ChiFConstants c{};
        c.zero = work_int(0);
        c.half = work_num("0.5");
        c.one = work_int(1);
        c.ln2 = work_num("0.693147180559945");
        // The limits differ in use. chi_limit bounds both the chi-square degrees of freedom and
        // its range, f_density_limit serves the F density, and f_df_limit the F probabilities.
        // With n = 3000000 the F density is still worked out, while the cumulative core answers
        // CALC_ERR_MATH.
        c.chi_limit = work_num("1E16");
        c.f_density_limit = work_num("1E10");
        c.f_df_limit = work_int(2000000);
        dist_set_plus_limit(c.limit);
        return c;
    }();
    return k;
}

// The result handling of both densities: clean tail and result check; a density that is no
// non-negative number, or one the flush rejects, gives 3.
uint16_t settle_density(BcdWorkNumber& density) {
    // The tail is cleaned first, so that the checks judge the value that will be returned.
    number_clean_tail(density);
    dist_result_check(density);
    if (dist_check_nonneg(density) != 0 || dist_flush_tiny(density) != 0) return CALC_ERR_MATH;
    return CALC_OK;
}

// The same for a probability; a value outside 0..1 was refused before.
uint16_t settle_probability(BcdWorkNumber& p) {
    number_clean_tail(p);
    dist_result_check(p);
    if (dist_flush_tiny(p) != 0) return CALC_ERR_MATH;
    return CALC_OK;
}

// P(X <= v) and P(X > v) for the chi-square with k = df/2: 0 and 1 at 0, 1 and 0 from 1E+16 on.
void chi_head_tail(const BcdWorkNumber& v, const BcdWorkNumber& k, BcdWorkNumber& head,
                   BcdWorkNumber& tail) {
    const ChiFConstants& c = chi_f_constants();
    // v must not be negative; dist_chi_cd_core raises a negative lower bound to 0 before it calls.
    // The two ends are given exactly and never reach the gamma functions.
    if (work_is_zero(v)) {
        head = c.zero;
        tail = c.one;
    } else if (!work_lt(v, c.chi_limit)) {
        head = c.one;
        tail = c.zero;
    } else {
        // Head and tail are computed separately instead of one as 1 minus the other, so that
        // whichever is small has its own digits. For 4 degrees of freedom and v = 3 both calls get
        // k = 2 and 1.5.
        dist_gamma_lower(k, work_mul(v, c.half), head);
        dist_gamma_upper(k, work_mul(v, c.half), tail);
    }
}

// P(F > v) and P(F <= v) by the incomplete beta function.
uint16_t f_tail_head(const BcdWorkNumber& v, const BcdWorkNumber& ratio, const BcdWorkNumber& a,
                     const BcdWorkNumber& b, BcdWorkNumber& tail, BcdWorkNumber& head) {
    const ChiFConstants& c = chi_f_constants();
    // These are the values for a ratio that grows without bound: x = 0 and y = 1. They stay in
    // place when the product below would leave the number range. The test for v > 1 comes first,
    // so that the limit is never divided by 0 or by a small v.
    BcdWorkNumber x = c.zero, y = c.one;
    // n·v/d beyond the number range: the whole probability lies below v.
    if (!(work_gt(v, c.one) && work_gt(ratio, work_div(c.limit, v)))) {
        // With s = n·v/d, x is d/(d + n·v) and y is its complement. For n = 2, d = 4 and v = 2, s
        // is 1 and both are 0.5. y is s/s1 rather than 1 - x, which would lose its digits for a
        // small s.
        const BcdWorkNumber s = work_mul(ratio, v);
        const BcdWorkNumber s1 = work_add(c.one, s);
        x = work_div(c.one, s1);
        y = work_div(s, s1);
    }
    // The parameters go in as b, a because x belongs to the denominator's degrees of freedom. In
    // that order the first result is the upper tail and the second the head.
    return dist_inc_beta(x, y, b, a, tail, head);
}

}  // namespace

// The checks run from general to special and the first failure decides the code. The upper limit
// is exclusive, so 1E16 itself is refused.
uint16_t dist_chi_check_args(const BcdWorkNumber& df) {
    if (const uint16_t code = dist_check_finite(df)) return code;
    if (const uint16_t code = dist_check_pos_integer(df)) return code;
    return work_lt(df, chi_f_constants().chi_limit) ? CALC_OK : CALC_ERR_MATH;
}

// Both numbers are tested for being finite before either is tested for being an integer, so an
// unusable d is reported ahead of a fractional n. The limit is inclusive: 2000000 passes and
// 2000001 does not.
uint16_t dist_f_check_args(const BcdWorkNumber& n, const BcdWorkNumber& d) {
    if (const uint16_t code = dist_check_finite(n)) return code;
    if (const uint16_t code = dist_check_finite(d)) return code;
    if (const uint16_t code = dist_check_pos_integer(n)) return code;
    if (const uint16_t code = dist_check_pos_integer(d)) return code;
    const BcdWorkNumber& limit = chi_f_constants().f_df_limit;
    return work_gt(n, limit) || work_gt(d, limit) ? CALC_ERR_MATH : CALC_OK;
}

// Callers stop on any answer <= 0 and return code. That works for both cases, because code holds
// the error for -1 and 0 for the two ends. The area is an upper tail, so area 0 belongs to the far
// end and area 1 to the start of the distribution.
int dist_inv_area_ends(const BcdWorkNumber& area, BcdWorkNumber& out, uint16_t& code) {
    code = dist_check_probability(area);
    if (code != 0) return -1;
    if (work_is_zero(area)) {
        dist_set_plus_limit(out);
        return 0;
    }
    if (work_eq(area, chi_f_constants().one)) {
        out = chi_f_constants().zero;
        return 0;
    }
    return 1;
}

// The density is summed up as a logarithm and raised only at the end, so that large powers and
// gamma values do not leave the number range on the way. Any mode other than 0 hands the record to
// the list version.
uint16_t dist_chi_pd_core(int32_t mode, ChiDistWork& work) {
    if (mode != 0) return dist_chi_pd_list(work);
    if (const uint16_t code = dist_check_finite(work.x)) return code;
    if (const uint16_t code = dist_check_finite(work.df)) return code;
    if (const uint16_t code = dist_check_pos_integer(work.df)) return code;
    const ChiFConstants& c = chi_f_constants();
    // This has to come before the sum below, which takes ln(x).
    if (!work_gt(work.x, c.zero)) {
        work.density = c.zero;
        return CALC_OK;
    }
    const BcdWorkNumber k = work_mul(work.df, c.half);
    BcdWorkNumber lg;
    dist_lgamma(k, lg);
    // l = -k·ln 2 + (k - 1)·ln x - x/2 - lnΓ(k), with k half the degrees of freedom. For df = 4
    // and x = 2 that is -1.386 + 0.693 - 1 - 0 = -1.693, and the density is 0.184.
    BcdWorkNumber l = work_neg(work_mul(k, c.ln2));
    l = work_add(l, work_mul(work_sub(k, c.one), work_ln(work.x)));
    l = work_sub(l, work_mul(work.x, c.half));
    l = work_sub(l, lg);
    work.density = work_exp(l);
    return settle_density(work.density);
}

uint16_t dist_chi_cd_core(int32_t mode, ChiDistWork& work) {
    if (mode != 0) return dist_chi_cd_list(work);
    if (const uint16_t code = dist_chi_check_args(work.df)) return code;
    if (const uint16_t code = dist_check_finite(work.lower)) return code;
    if (const uint16_t code = dist_check_finite(work.upper)) return code;
    if (const uint16_t code = dist_check_bounds_order(work.lower, work.upper)) return code;
    const ChiFConstants& c = chi_f_constants();
    // The bound is adjusted in a copy, so the caller's record keeps the lower bound it was given.
    BcdWorkNumber lower = work.lower;
    // Nothing lies below 0. A range wholly below it has probability 0, and one from -3 to 5 is
    // counted as 0 to 5.
    if (work_is_negative(lower)) {
        if (work_is_negative(work.upper)) {
            work.prob = c.zero;
            return CALC_OK;
        }
        lower = c.zero;
    }
    // This test stands before the one for equal bounds, so two equal bounds at 1E16 give the error
    // and not 0.
    if (!work_lt(lower, c.chi_limit) && !work_lt(work.upper, c.chi_limit)) return CALC_ERR_MATH;
    if (work_eq(lower, work.upper)) {
        work.prob = c.zero;
        return CALC_OK;
    }
    const BcdWorkNumber k = work_mul(work.df, c.half);
    // Each bound gets both its values, so that the difference can be taken on the side with the
    // smaller numbers. For df = 2 from 20 upwards, tail_low is about 4.54E-5 and is used directly;
    // the heads would give it as 1 - 0.9999546. From 0 upwards tail_low is 1, and the heads are
    // used.
    BcdWorkNumber head_low, tail_low, head_up, tail_up;
    chi_head_tail(lower, k, head_low, tail_low);
    chi_head_tail(work.upper, k, head_up, tail_up);
    // Subtract the smaller pair, as the F core does, so that a small upper tail (the inverse
    // search lives on them) keeps its digits instead of cancelling against 1.
    const BcdWorkNumber p =
        work_le(tail_low, c.half) ? work_sub(tail_low, tail_up) : work_sub(head_up, head_low);
    if (work_gt(p, c.one)) return CALC_ERR_MATH;
    work.prob = p;
    return settle_probability(work.prob);
}

// The one-sided tail is the cumulative core run up to the largest number, where chi_head_tail
// gives head 1 and tail 0. An x at or above 1E16 therefore puts both bounds past the limit and
// returns CALC_ERR_MATH.
uint16_t dist_chi_tail(const BcdWorkNumber& x, const BcdWorkNumber& df, BcdWorkNumber& p) {
    ChiDistWork range{};
    range.lower = x;
    dist_set_plus_limit(range.upper);
    range.df = df;
    const uint16_t code = dist_chi_cd_core(0, range);
    // p is written on failure too, so the returned code must be looked at before p is used.
    p = range.prob;
    return code;
}

uint16_t dist_chi_inv_search(const BcdWorkNumber& area, const BcdWorkNumber& df,
                             BcdWorkNumber& out) {
    // The test is made here as well as in the cores, because this search can be called directly. A
    // failure goes into out as well as into the return value.
    if (const uint16_t code = dist_check_pos_integer(df)) return number_make_error(code, out);
    uint16_t code = 0;
    if (dist_inv_area_ends(area, out, code) <= 0) return code;
    // The search varies x until the tail matches the area. The lambda holds df by reference, which
    // is enough because it is used only during this call.
    return dist_upper_tail_search(
        area, [&](const BcdWorkNumber& x, BcdWorkNumber& p) { return dist_chi_tail(x, df, p); },
        out);
}

uint16_t dist_inv_chi_core(int32_t mode, ChiDistWork& work) {
    if (mode != 0) return dist_inv_chi_list(work);
    if (const uint16_t code = dist_check_finite(work.area)) return code;
    if (const uint16_t code = dist_check_finite(work.df)) return code;
    if (const uint16_t code = dist_check_probability(work.area)) return code;
    // Only the sign is tested at this point. A value such as 2.5 passes and is refused by the
    // integer test at the start of dist_chi_inv_search.
    if (const uint16_t code = dist_check_positive(work.df)) return code;
    return dist_chi_inv_search(work.area, work.df, work.inv);
}

uint16_t dist_f_pd_core(int32_t mode, FDistWork& work) {
    if (mode != 0) return dist_f_pd_list(work);
    if (const uint16_t code = dist_check_finite(work.x)) return code;
    if (const uint16_t code = dist_check_finite(work.ndf)) return code;
    if (const uint16_t code = dist_check_finite(work.ddf)) return code;
    if (const uint16_t code = dist_check_pos_integer(work.ndf)) return code;
    if (const uint16_t code = dist_check_pos_integer(work.ddf)) return code;
    const ChiFConstants& c = chi_f_constants();
    // Degrees of freedom at the limit are an error, whereas an x at the same limit, tested next,
    // is a valid argument with density 0.
    if (!work_lt(work.ndf, c.f_density_limit) || !work_lt(work.ddf, c.f_density_limit)) {
        return CALC_ERR_MATH;
    }
    if (!work_gt(work.x, c.zero) || !work_lt(work.x, c.f_density_limit)) {
        work.density = c.zero;
        return CALC_OK;
    }
    const BcdWorkNumber a = work_mul(work.ndf, c.half);
    const BcdWorkNumber b = work_mul(work.ddf, c.half);
    BcdWorkNumber lb;
    dist_log_beta(a, b, lb);
    // l = a·ln n + b·ln d - ln B(a, b) + (a - 1)·ln x - (a + b)·ln(n·x + d), with a = n/2 and b =
    // d/2. For n = d = 2 and x = 1 that is 2·ln 2 - 2·ln 4 = -1.386, and the density is 0.25.
    BcdWorkNumber l = work_mul(a, work_ln(work.ndf));
    l = work_add(l, work_mul(b, work_ln(work.ddf)));
    l = work_sub(l, lb);
    l = work_add(l, work_mul(work_sub(a, c.one), work_ln(work.x)));
    l = work_sub(l,
                 work_mul(work_add(a, b), work_ln(work_add(work_mul(work.ndf, work.x), work.ddf))));
    work.density = work_exp(l);
    return settle_density(work.density);
}

uint16_t dist_f_cd_core(int32_t mode, FDistWork& work) {
    if (mode != 0) return dist_f_cd_list(work);
    if (const uint16_t code = dist_f_check_args(work.ndf, work.ddf)) return code;
    if (const uint16_t code = dist_check_finite(work.lower)) return code;
    if (const uint16_t code = dist_check_finite(work.upper)) return code;
    const ChiFConstants& c = chi_f_constants();
    // The probability starts at 0 once the arguments are accepted, so the early returns below
    // answer 0 and a later error leaves 0 behind.
    work.prob = c.zero;
    if (work_gt(work.lower, work.upper)) return CALC_ERR_WRONG_ARGUMENT_SIZE;
    if (work_eq(work.lower, work.upper)) return CALC_OK;
    // The whole range lies at or below 0, where the distribution has no probability.
    if (!work_gt(work.upper, c.zero)) return CALC_OK;
    const BcdWorkNumber lower = work_is_negative(work.lower) ? c.zero : work.lower;

    const BcdWorkNumber ratio = work_div(work.ndf, work.ddf);
    const BcdWorkNumber a = work_mul(work.ndf, c.half);
    const BcdWorkNumber b = work_mul(work.ddf, c.half);
    BcdWorkNumber tail_low, head_low, tail_up, head_up;
    // Both bounds share ratio, a and b, and only v changes. An error from the incomplete beta
    // function ends the calculation with its own code.
    if (const uint16_t code = f_tail_head(lower, ratio, a, b, tail_low, head_low)) return code;
    if (const uint16_t code = f_tail_head(work.upper, ratio, a, b, tail_up, head_up)) return code;
    // Subtract the smaller pair, so a small probability in either tail keeps its digits.
    const BcdWorkNumber p =
        work_le(tail_low, c.half) ? work_sub(tail_low, tail_up) : work_sub(head_up, head_low);
    if (dist_check_probability(p) != 0) return CALC_ERR_MATH;
    work.prob = p;
    return settle_probability(work.prob);
}

uint16_t dist_f_tail(const BcdWorkNumber& x, const BcdWorkNumber& n, const BcdWorkNumber& d,
                     BcdWorkNumber& p) {
    FDistWork range{};
    range.lower = x;
    // At this upper bound with n > d, the product n·v/d would pass the number range, which is the
    // case f_tail_head answers with tail 0 and head 1.
    dist_set_plus_limit(range.upper);
    range.ndf = n;
    range.ddf = d;
    const uint16_t code = dist_f_cd_core(0, range);
    p = range.prob;
    return code;
}

uint16_t dist_f_inv_search(const BcdWorkNumber& area, const BcdWorkNumber& n,
                           const BcdWorkNumber& d, BcdWorkNumber& out) {
    // n is tested before d, so when both are wrong the code and the error value in out are those
    // of n.
    if (const uint16_t code = dist_check_pos_integer(n)) return number_make_error(code, out);
    if (const uint16_t code = dist_check_pos_integer(d)) return number_make_error(code, out);
    uint16_t code = 0;
    if (dist_inv_area_ends(area, out, code) <= 0) return code;
    return dist_upper_tail_search(
        area, [&](const BcdWorkNumber& x, BcdWorkNumber& p) { return dist_f_tail(x, n, d, p); },
        out);
}

// The degrees of freedom are fully tested before the area. With a fractional n and an area of 2,
// the code is that of n, while the chi-square inverse reports the area first.
uint16_t dist_inv_f_core(int32_t mode, FDistWork& work) {
    if (mode != 0) return dist_inv_f_list(work);
    if (const uint16_t code = dist_check_finite(work.area)) return code;
    if (const uint16_t code = dist_check_finite(work.ndf)) return code;
    if (const uint16_t code = dist_check_finite(work.ddf)) return code;
    if (const uint16_t code = dist_check_pos_integer(work.ndf)) return code;
    if (const uint16_t code = dist_check_pos_integer(work.ddf)) return code;
    if (const uint16_t code = dist_check_probability(work.area)) return code;
    return dist_f_inv_search(work.area, work.ndf, work.ddf, work.inv);
}
