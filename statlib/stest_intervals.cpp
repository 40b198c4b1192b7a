// Confidence intervals on means and proportions.
#include "statlib/stest_intervals.h"

#include "statlib/stest_checks.h"
#include "statlib/stest_support.h"

namespace {

// A value that must be > 0: its own error code, else 16.
uint16_t check_sigma(const BcdNumber& sigma) {
    return stest_check_positive(sigma);
}

// A sample deviation of statistics input: its own error code, 16 when negative.
uint16_t check_sx(const BcdNumber& sx) {
    return stest_check_nonneg(sx);
}

// One sample of list input: the list's statistics into the result fields, the count into the
// input n as well.
uint16_t list_sample(int32_t list, int32_t freq, BcdNumber& n, BcdNumber& mean_out,
                     BcdNumber& sx_out, BcdNumber& n_out, BcdNumber& mean) {
    BcdNumber sx{};
    // The statistics go straight into n, which is the record's own input field, so list input
    // replaces an entered count and the later division by the root of n uses the count of the
    // list. The deviation is only shown, because the z intervals work with the entered sigma.
    const uint16_t code = stest_list_stats(mean, sx, n, list, freq);
    if (code != 0) return code;
    // The result fields take the cleaned values, while mean goes back to the caller as delivered
    // and enters the bounds in that form. On a failure above none of the three result fields has
    // changed.
    mean_out = stest_clean(mean);
    sx_out = stest_clean(sx);
    n_out = n;
    return CALC_OK;
}

// Gives the widest interval the results can hold, -9.99E+99 to 9.99E+99. Callers use it when the
// half-width itself would leave the number range, so the centre no longer matters and is not
// added.
void set_limits(BcdNumber& left, BcdNumber& right) {
    right = stest_maxv();
    left = cn_negate(right);
}

// The bounds centre ± e, each replaced by its limit when half the sum reaches HALF (the side
// of the bound decides the limit's sign).
void bounds_with_limits(const BcdNumber& centre, const BcdNumber& e, BcdNumber& left,
                        BcdNumber& right) {
    // Both terms are halved before they are added, so the test sum stays in range even when the
    // full sum would not. With centre 9E99 and e 2E99 the half sum is 5.5E99, above half the
    // limit, and right becomes 9.99E+99; the half difference 3.5E99 is below it, and left is the
    // plain 7E99.
    const BcdNumber half = cn_from_text("0.5");
    const BcdNumber hc = cn_mul(centre, half);
    const BcdNumber he = cn_mul(e, half);
    const BcdNumber limit = stest_half_maxv();
    right = stest_holds(limit, NUMOP_LE, cn_abs(cn_add(hc, he))) ? stest_maxv()
                                                                 : stest_clean(cn_add(centre, e));
    left = stest_holds(limit, NUMOP_LE, cn_abs(cn_sub(hc, he))) ? cn_negate(stest_maxv())
                                                                : stest_clean(cn_sub(centre, e));
}

// Left = d - e and Right = d + e; an error value in either answers its code.
uint16_t plain_bounds(const BcdNumber& d, const BcdNumber& e, BcdNumber& left, BcdNumber& right) {
    // Unlike bounds_with_limits, a sum outside the range is not replaced by a limit here but ends
    // the calculation with its code. left is stored before the right bound is tried, so it keeps
    // its new value when only the right one fails.
    const BcdNumber l = cn_sub(d, e);
    if (number_is_error(l)) return lstat_code(l);
    left = stest_clean(l);
    const BcdNumber r = cn_add(d, e);
    if (number_is_error(r)) return lstat_code(r);
    right = stest_clean(r);
    return CALC_OK;
}

}  // namespace

uint16_t stest_one_sample_z_interval(OneSampleZIntervalRec& rec, int32_t list_input) {
    // The first failing check decides the answer, so the order of the checks fixes which code is
    // reported when several inputs are bad.
    if (const uint16_t code = stest_check_level(rec.level)) return code;
    if (const uint16_t code = check_sigma(rec.sigma)) return code;
    // A local copy, so that the mean of a data list does not replace the entered mean in the
    // record.
    BcdNumber mean = rec.mean;
    if (list_input != 0) {
        if (const uint16_t code =
                list_sample(rec.list, rec.freq, rec.n, rec.mean_out, rec.sx_out, rec.n_out, mean)) {
            return code;
        }
    } else {
        if (const uint16_t code = stest_check_positive_int(rec.n)) return code;
        // No deviation can be negative, so -1 marks that entered statistics have no sample
        // deviation to show. mean_out and n_out are left as they were.
        rec.sx_out = stest_num(-1);
    }
    BcdNumber z{};
    if (const uint16_t code = stest_z_critical(rec.level, z)) return code;
    const BcdNumber a = cn_div(z, stest_sqrt(rec.n));
    // Tests whether a·sigma would reach the limit without forming the product: for sigma 5E99 and
    // a = 2 the quotient 1.998 is not above 2, so the limits are used. The quotient is formed only
    // for sigma of at least 1, since dividing the limit by a smaller number would itself overflow;
    // there the product is below a and needs no test.
    if (stest_holds(rec.sigma, NUMOP_GE, stest_num(1)) &&
        stest_holds(cn_div(stest_maxv(), rec.sigma), NUMOP_LE, a)) {
        set_limits(rec.left, rec.right);
        return CALC_OK;
    }
    bounds_with_limits(mean, cn_mul(a, rec.sigma), rec.left, rec.right);
    return CALC_OK;
}

uint16_t stest_two_sample_z_interval(TwoSampleZIntervalRec& rec, int32_t list_input) {
    if (const uint16_t code = stest_check_level(rec.level)) return code;
    if (const uint16_t code = check_sigma(rec.sigma1)) return code;
    if (const uint16_t code = check_sigma(rec.sigma2)) return code;
    BcdNumber mean1 = rec.mean1;
    BcdNumber mean2 = rec.mean2;
    if (list_input != 0) {
        if (const uint16_t code = list_sample(rec.list1, rec.freq1, rec.n1, rec.mean1_out,
                                              rec.sx1_out, rec.n1_out, mean1)) {
            return code;
        }
        if (const uint16_t code = list_sample(rec.list2, rec.freq2, rec.n2, rec.mean2_out,
                                              rec.sx2_out, rec.n2_out, mean2)) {
            return code;
        }
    } else {
        // Set before the counts are checked, so both marks are in the record even when a count is
        // rejected.
        rec.sx1_out = rec.sx2_out = stest_num(-1);
        if (const uint16_t code = stest_check_positive_int(rec.n1)) return code;
        if (const uint16_t code = stest_check_positive_int(rec.n2)) return code;
    }
    BcdNumber z{};
    if (const uint16_t code = stest_z_critical(rec.level, z)) return code;
    const BcdNumber a1 = cn_div(rec.sigma1, stest_sqrt(rec.n1));
    const BcdNumber a2 = cn_div(rec.sigma2, stest_sqrt(rec.n2));
    BcdNumber big{}, r{};
    // The standard error sqrt(a1² + a2²) comes back as two factors, big and r. Their product can
    // then be tested by a division before it is formed.
    stest_hypot_parts(a1, a2, big, r);
    const BcdNumber maxv = stest_maxv();
    if (stest_holds(cn_div(maxv, r), NUMOP_LE, big)) {
        set_limits(rec.left, rec.right);
        return CALC_OK;
    }
    const BcdNumber se = cn_mul(big, r);
    // The same test for z·se, again only for se of at least 1 so that the quotient stays in range.
    if (stest_holds(se, NUMOP_GE, stest_num(1)) && stest_holds(cn_div(maxv, se), NUMOP_LE, z)) {
        set_limits(rec.left, rec.right);
        return CALC_OK;
    }
    const BcdNumber e = cn_mul(z, se);
    const BcdNumber half = cn_from_text("0.5");
    // Half the difference of the means. Means of opposite sign near the limit, such as 9E99 and
    // -9E99, give 9E99 here, where the full difference would not fit.
    const BcdNumber h = cn_sub(cn_mul(mean1, half), cn_mul(mean2, half));
    const BcdNumber limit = stest_half_maxv();
    // A centre out of range is an error, whereas a half-width out of range only widens the
    // interval to the limits. This must come before the full difference is formed below.
    if (stest_holds(limit, NUMOP_LE, cn_abs(h))) return CALC_ERR_MATH;
    const BcdNumber d = cn_sub(mean1, mean2);
    const BcdNumber he = cn_mul(e, half);
    // The right bound's test takes the sum without its absolute value.
    rec.right = stest_holds(limit, NUMOP_LE, cn_add(h, he)) ? maxv : stest_clean(cn_add(d, e));
    rec.left = stest_holds(limit, NUMOP_LE, cn_abs(cn_sub(h, he))) ? cn_negate(maxv)
                                                                   : stest_clean(cn_sub(d, e));
    return CALC_OK;
}

uint16_t stest_one_prop_z_interval(OnePropZIntervalRec& rec) {
    if (const uint16_t code = stest_check_level(rec.level)) return code;
    if (const uint16_t code = stest_check_nonneg_int(rec.x)) return code;
    if (const uint16_t code = stest_check_positive_int(rec.n)) return code;
    // Keeps p at or below 1, so that 1 - p under the root below is not negative.
    if (stest_holds(rec.n, NUMOP_LT, rec.x)) return CALC_ERR_DOMAIN;
    BcdNumber z{};
    if (const uint16_t code = stest_z_critical(rec.level, z)) return code;
    // The half-width is z·sqrt(p(1 - p)/n). For x = 1, n = 10 and z = 1.96, p is 0.1, the standard
    // error 0.0949 and e 0.186, which gives -0.086 to 0.286: the bounds are not cut to 0..1. With
    // x = 0 or x = n the standard error is 0 and both bounds equal p.
    const BcdNumber p = cn_div(rec.x, rec.n);
    rec.p_hat = stest_clean(p);
    const BcdNumber se =
        cn_div(cn_mul(stest_sqrt(p), stest_sqrt(cn_sub(stest_num(1), p))), stest_sqrt(rec.n));
    const BcdNumber e = cn_mul(z, se);
    rec.left = stest_clean(cn_sub(p, e));
    rec.right = stest_clean(cn_add(p, e));
    return CALC_OK;
}

uint16_t stest_two_prop_z_interval(TwoPropZIntervalRec& rec) {
    if (const uint16_t code = stest_check_level(rec.level)) return code;
    if (const uint16_t code = stest_check_nonneg_int(rec.x1)) return code;
    if (const uint16_t code = stest_check_positive_int(rec.n1)) return code;
    if (const uint16_t code = stest_check_nonneg_int(rec.x2)) return code;
    if (const uint16_t code = stest_check_positive_int(rec.n2)) return code;
    // Checked for both samples before anything is computed, so neither p_hat field changes when a
    // count of successes exceeds its sample.
    if (stest_holds(rec.n1, NUMOP_LT, rec.x1) || stest_holds(rec.n2, NUMOP_LT, rec.x2)) {
        return CALC_ERR_DOMAIN;
    }
    BcdNumber z{};
    if (const uint16_t code = stest_z_critical(rec.level, z)) return code;
    const BcdNumber one = stest_num(1);
    const BcdNumber p1 = cn_div(rec.x1, rec.n1);
    const BcdNumber p2 = cn_div(rec.x2, rec.n2);
    rec.p_hat1 = stest_clean(p1);
    rec.p_hat2 = stest_clean(p2);
    const BcdNumber v1 = cn_mul(p1, cn_sub(one, p1));
    const BcdNumber v2 = cn_mul(p2, cn_sub(one, p2));
    // The larger sample is factored out of the root.
    BcdNumber se{};
    // Both branches give sqrt(v1/n1 + v2/n2), and equal sizes take the first. With n1 = 100, n2 =
    // 50 and both proportions 0.5, the inner sum is 0.25 + 100·0.25/50 = 0.75, and its root
    // divided by 10 is 0.0866, the same as sqrt(0.0025 + 0.005).
    if (stest_holds(rec.n2, NUMOP_LE, rec.n1)) {
        se = cn_div(stest_sqrt(cn_add(v1, cn_div(cn_mul(rec.n1, v2), rec.n2))), stest_sqrt(rec.n1));
    } else {
        se = cn_div(stest_sqrt(cn_add(v2, cn_div(cn_mul(rec.n2, v1), rec.n1))), stest_sqrt(rec.n2));
    }
    const BcdNumber e = cn_mul(z, se);
    const BcdNumber d = cn_sub(p1, p2);
    rec.left = stest_clean(cn_sub(d, e));
    rec.right = stest_clean(cn_add(d, e));
    return CALC_OK;
}

uint16_t stest_one_sample_t_interval(OneSampleTIntervalRec& rec, int32_t list_input) {
    if (const uint16_t code = stest_check_level(rec.level)) return code;
    // Working copies: list statistics replace these and not the entered mean and sx, while rec.n
    // is overwritten by the list's count.
    BcdNumber mean = rec.mean;
    BcdNumber sx = rec.sx;
    if (list_input != 0) {
        if (const uint16_t code = stest_list_stats(mean, sx, rec.n, rec.list, rec.freq)) {
            return code;
        }
        rec.mean_out = stest_clean(mean);
        rec.sx_out = stest_clean(sx);
        rec.n_out = rec.n;
    } else {
        // sx = 0 is accepted here: the interval shrinks to its centre.
        if (const uint16_t code = check_sx(sx)) return code;
        if (const uint16_t code = stest_check_positive_int(rec.n)) return code;
    }
    BcdNumber t{};
    // A count of 1 entered by value passes the check above and gives df = 0, so the answer of
    // stest_t_critical has to be heeded before t is used.
    const BcdNumber df = cn_sub(rec.n, stest_num(1));
    if (const uint16_t code = stest_t_critical(rec.level, df, t)) return code;
    const BcdNumber a = cn_div(t, stest_sqrt(rec.n));
    // A deviation of 0 fails the first condition, so the limit is not divided by it, and the
    // interval becomes the mean on both sides.
    if (stest_holds(sx, NUMOP_GE, stest_num(1)) &&
        stest_holds(cn_div(stest_maxv(), sx), NUMOP_LE, a)) {
        set_limits(rec.left, rec.right);
        return CALC_OK;
    }
    bounds_with_limits(mean, cn_mul(a, sx), rec.left, rec.right);
    return CALC_OK;
}

uint16_t stest_two_sample_t_interval(TwoSampleTIntervalRec& rec, int32_t list_input) {
    if (const uint16_t code = stest_check_level(rec.level)) return code;
    BcdNumber mean1 = rec.mean1, mean2 = rec.mean2, sx1 = rec.sx1, sx2 = rec.sx2;
    if (const uint16_t code = stest_two_t_samples(rec, list_input, mean1, sx1, mean2, sx2)) {
        return code;
    }
    const BcdNumber one = stest_num(1);
    const BcdNumber maxv = stest_maxv();
    BcdNumber se{}, t{}, df{};
    if (rec.pooled != 0) {
        BcdNumber sp{};
        const uint16_t code = stest_pooled_sd(rec.n1, sx1, rec.n2, sx2, df, sp);
        // df is stored before the code is looked at, so the record shows it even when the pooled
        // deviation fails.
        rec.df = stest_clean(df);
        if (code != 0) return code;
        // Whatever is wrong with sp, an error value or a negative one, is answered as a math error
        // and not with its own code.
        if (stest_check_nonneg(sp) != 0) return CALC_ERR_MATH;
        rec.sp = stest_clean(sp);
        se = cn_mul(sp, stest_sqrt(cn_add(cn_div(one, rec.n1), cn_div(one, rec.n2))));
    } else {
        // Without pooling the standard error is sqrt(sx1²/n1 + sx2²/n2). a1 is kept because a1 and
        // se together determine the second sample's part, which is therefore not passed on for the
        // degrees of freedom. rec.sp is not written on this path.
        const BcdNumber a1 = cn_div(sx1, stest_sqrt(rec.n1));
        if (const uint16_t code = stest_hypot(a1, cn_div(sx2, stest_sqrt(rec.n2)), se)) {
            return code;
        }
        if (const uint16_t code = stest_welch_df(a1, se, rec.n1, rec.n2, df)) return code;
        rec.df = stest_clean(df);
    }
    if (const uint16_t code = stest_t_critical(rec.level, df, t)) return code;
    // A half-width beyond the range is an error in this interval; it does not fall back to the
    // limits as the z intervals and the one-sample t interval do.
    if (stest_holds(se, NUMOP_GT, one) && stest_holds(cn_div(maxv, se), NUMOP_LT, t)) {
        return CALC_ERR_MATH;
    }
    return plain_bounds(cn_sub(mean1, mean2), cn_mul(t, se), rec.left, rec.right);
}
