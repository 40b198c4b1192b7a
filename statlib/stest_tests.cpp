// Z and t tests: the statistic, then the p-value by one of three forms.
#include "statlib/stest_tests.h"

#include <utility>

#include "base/system_state.h"
#include "statlib/stest_checks.h"
#include "statlib/stest_support.h"

namespace {

enum class Tail { two_sided, left, right };

// Right is the fallback, so an alternative of 5 is a right tail too, and the switches over Tail
// need no default case.
Tail tail_of(TestAlternative alternative) {
    if (alternative == TEST_TWO_SIDED) return Tail::two_sided;
    if (alternative == TEST_LEFT_TAIL) return Tail::left;
    return Tail::right;
}

// Stores p and checks it: a value outside 0..1 answers 3.
uint16_t store_p(const BcdNumber& p, BcdNumber& out) {
    // Cleaned before the check, so the range test judges the very value the caller will read. The
    // slot is written even when the answer is 3.
    out = stest_clean(p);
    return stest_check_probability(out) != 0 ? CALC_ERR_MATH : CALC_OK;
}

// The outer normal form: tails measured from z outward.
uint16_t p_normal_outer(const BcdNumber& z, TestAlternative alternative, BcdNumber& out) {
    const BcdNumber maxv = stest_maxv();
    BcdNumber p{};
    uint16_t code = 0;
    switch (tail_of(alternative)) {
        case Tail::two_sided:
            code = stest_normal_cd(cn_abs(z), maxv, p);
            // Doubling one outer tail keeps the digits of a small p, which a subtraction from 1
            // would lose: z = 1.96 gives 2 · 0.025 = 0.05. On an error code the product is dropped
            // below.
            p = cn_mul(stest_num(2), p);
            break;
        case Tail::left:
            code = stest_normal_cd(cn_negate(maxv), z, p);
            break;
        case Tail::right:
            code = stest_normal_cd(z, maxv, p);
            break;
    }
    if (code != 0) return code;
    return store_p(p, out);
}

// The inner normal form: complements of the central or lower probability.
uint16_t p_normal_inner(const BcdNumber& z, TestAlternative alternative, BcdNumber& out) {
    // The lower bound here is -1E11, not the -MAXV of the outer form.
    const BcdNumber low = cn_negate(stest_pow10(11));
    const BcdNumber one = stest_num(1);
    BcdNumber p{};
    uint16_t code = 0;
    switch (tail_of(alternative)) {
        case Tail::two_sided:
            code = stest_normal_cd(cn_negate(cn_abs(z)), cn_abs(z), p);
            // The mass between -|z| and |z| is taken from 1: z = 1.96 gives 1 - 0.95 = 0.05. The
            // last digits can differ from those of p_normal_outer, so exchanging the two forms can
            // change stored results.
            p = cn_sub(one, p);
            break;
        case Tail::left:
            code = stest_normal_cd(low, z, p);
            break;
        case Tail::right:
            // The same lower probability as for the left tail, then its complement: z = 1.645
            // gives about 1 - 0.95 = 0.05.
            code = stest_normal_cd(low, z, p);
            p = cn_sub(one, p);
            break;
    }
    if (code != 0) return code;
    return store_p(p, out);
}

// Mixes the two normal forms: two-sided is the complement of the central probability, while each
// single tail is integrated directly out to MAXV. For t = 2.228 and df = 10 the two-sided p is
// about 1 - 0.95 = 0.05.
uint16_t p_student(const BcdNumber& t, const BcdNumber& df, TestAlternative alternative,
                   BcdNumber& out) {
    const BcdNumber maxv = stest_maxv();
    BcdNumber p{};
    uint16_t code = 0;
    switch (tail_of(alternative)) {
        case Tail::two_sided:
            code = stest_t_cd(cn_negate(cn_abs(t)), cn_abs(t), df, p);
            p = cn_sub(stest_num(1), p);
            break;
        case Tail::left:
            code = stest_t_cd(cn_negate(maxv), t, df, p);
            break;
        case Tail::right:
            code = stest_t_cd(t, maxv, df, p);
            break;
    }
    if (code != 0) return code;
    return store_p(p, out);
}

// A computed statistic: its error code, else stored cleaned.
uint16_t store_stat(const BcdNumber& v, BcdNumber& out) {
    // The error is turned into its code before anything is stored, so the result slot keeps its
    // old content on failure.
    if (number_is_error(v)) return lstat_code(v);
    out = stest_clean(v);
    return CALC_OK;
}

// One sample of list input reduced: the count into the input n and the result n, the
// deviation (cleaned) into the result sx; mean and sx for the computation.
uint16_t list_sample(int32_t list, int32_t freq, BcdNumber& n, BcdNumber& sx_out, BcdNumber& n_out,
                     BcdNumber& mean, BcdNumber& sx) {
    // n refers to the record's input count, so the callers' later steps read rec.n the same way
    // for list and statistics input. On an error neither result slot is written.
    if (const uint16_t code = stest_list_stats(mean, sx, n, list, freq)) return code;
    sx_out = stest_clean(sx);
    n_out = n;
    return CALC_OK;
}

}  // namespace

// Sigma is checked in both input modes, as it never comes from the list. The entered count is
// checked only for statistics input; a list supplies its own.
uint16_t stest_one_sample_z(OneSampleZTestRec& rec, int32_t list_input) {
    if (const uint16_t code = stest_check_positive(rec.sigma)) return code;
    BcdNumber mean = rec.mean;
    if (list_input != 0) {
        BcdNumber sx{};
        if (const uint16_t code =
                list_sample(rec.list, rec.freq, rec.n, rec.sx_out, rec.n_out, mean, sx)) {
            return code;
        }
    } else if (const uint16_t code = stest_check_positive_int(rec.n)) {
        return code;
    }
    // Written for statistics input as well, where it repeats the entered mean.
    rec.mean_out = stest_clean(mean);
    // With sigma = 10 and n = 25, se is 2; a mean of 52 against mu0 = 50 then gives z = 1.
    const BcdNumber se = cn_div(rec.sigma, stest_sqrt(rec.n));
    if (const uint16_t code = store_stat(stest_scaled_diff(mean, rec.mu0, se), rec.z)) return code;
    // p is computed from the stored, cleaned z, so the two results in the record belong together.
    return p_normal_outer(rec.z, rec.alternative, rec.p);
}

uint16_t stest_two_sample_z(TwoSampleZTestRec& rec, int32_t list_input) {
    if (const uint16_t code = stest_check_positive(rec.sigma1)) return code;
    if (const uint16_t code = stest_check_positive(rec.sigma2)) return code;
    BcdNumber mean1 = rec.mean1, mean2 = rec.mean2;
    if (list_input != 0) {
        // The samples' deviations only go to the record's results; the statistic uses the known
        // sigma1 and sigma2, so one scratch variable serves both lists.
        BcdNumber sx{};
        if (const uint16_t code =
                list_sample(rec.list1, rec.freq1, rec.n1, rec.sx1_out, rec.n1_out, mean1, sx)) {
            return code;
        }
        if (const uint16_t code =
                list_sample(rec.list2, rec.freq2, rec.n2, rec.sx2_out, rec.n2_out, mean2, sx)) {
            return code;
        }
    } else {
        if (const uint16_t code = stest_check_positive_int(rec.n1)) return code;
        if (const uint16_t code = stest_check_positive_int(rec.n2)) return code;
    }
    rec.mean1_out = stest_clean(mean1);
    rec.mean2_out = stest_clean(mean2);
    BcdNumber se{};
    // The two standard errors are joined by stest_hypot to avoid squaring them: sigmas 6 and 8
    // with both counts 4 give 3 and 4, so se = 5. An answer of 3 leaves z and p unwritten.
    if (const uint16_t code = stest_hypot(cn_div(rec.sigma1, stest_sqrt(rec.n1)),
                                          cn_div(rec.sigma2, stest_sqrt(rec.n2)), se)) {
        return code;
    }
    if (const uint16_t code = store_stat(stest_scaled_diff(mean1, mean2, se), rec.z)) return code;
    return p_normal_inner(rec.z, rec.alternative, rec.p);
}

uint16_t stest_one_prop_z(OnePropZTestRec& rec) {
    const BcdNumber zero = stest_num(0);
    const BcdNumber one = stest_num(1);
    // 0 < p0 < 1; an error value in p0 fails the comparisons too.
    if (!stest_holds(zero, NUMOP_LT, rec.p0) || !stest_holds(one, NUMOP_GT, rec.p0)) {
        return CALC_ERR_DOMAIN;
    }
    if (const uint16_t code = stest_check_nonneg_int(rec.x)) return code;
    if (const uint16_t code = stest_check_positive_int(rec.n)) return code;
    // More successes than trials would give a proportion above 1, so this is refused before the
    // division.
    if (stest_holds(rec.n, NUMOP_LT, rec.x)) return CALC_ERR_DOMAIN;
    const BcdNumber p_hat = cn_div(rec.x, rec.n);
    if (stest_check_probability(p_hat) != 0) return CALC_ERR_MATH;
    rec.p_hat = stest_clean(p_hat);
    const BcdNumber maxv = stest_maxv();
    // z = (p̂ - p0) / √(p0 · (1 - p0) / n) is built in three steps, each division with its own
    // range test. With x = 60, n = 100, p0 = 0.5: u = 10 · 0.1 = 1, v is about 1.414 and z = 2.
    // The uncleaned p̂ is used.
    const BcdNumber u = cn_mul(stest_sqrt(rec.n), cn_sub(p_hat, rec.p0));
    const BcdNumber root_p0 = stest_sqrt(rec.p0);
    // Dividing by a root below 1 enlarges u, so the limit is multiplied by the root instead: that
    // product stays within MAXV, while the quotient might not.
    if (stest_holds(cn_mul(root_p0, maxv), NUMOP_LE, cn_abs(u))) return CALC_ERR_MATH;
    const BcdNumber v = cn_div(u, root_p0);
    const BcdNumber root_q0 = stest_sqrt(cn_sub(one, rec.p0));
    if (stest_holds(cn_mul(root_q0, maxv), NUMOP_LE, cn_abs(v))) return CALC_ERR_MATH;
    if (const uint16_t code = store_stat(cn_div(v, root_q0), rec.z)) return code;
    return p_normal_outer(rec.z, rec.alternative, rec.p);
}

// The first sample is checked completely before the second, so when both are bad the first one's
// code is answered.
uint16_t stest_two_prop_z(TwoPropZTestRec& rec) {
    if (const uint16_t code = stest_check_nonneg_int(rec.x1)) return code;
    if (const uint16_t code = stest_check_positive_int(rec.n1)) return code;
    if (stest_holds(rec.n1, NUMOP_LT, rec.x1)) return CALC_ERR_DOMAIN;
    if (const uint16_t code = stest_check_nonneg_int(rec.x2)) return code;
    if (const uint16_t code = stest_check_positive_int(rec.n2)) return code;
    if (stest_holds(rec.n2, NUMOP_LT, rec.x2)) return CALC_ERR_DOMAIN;
    const BcdNumber one = stest_num(1);
    // Under the hypothesis of equal proportions both samples estimate one p, so the counts are
    // pooled. For 60 of 100 against 40 of 100: p = 0.5, se = √(0.25 · 0.02), about 0.0707, and z
    // is about 2.83.
    const BcdNumber p = cn_div(cn_add(rec.x1, rec.x2), cn_add(rec.n1, rec.n2));
    const BcdNumber p1 = cn_div(rec.x1, rec.n1);
    const BcdNumber p2 = cn_div(rec.x2, rec.n2);
    // Stored cleaned; the computation goes on with the values before the tail removal.
    const std::pair<const BcdNumber*, BcdNumber*> stores[] = {
        {&p, &rec.p_hat}, {&p1, &rec.p_hat1}, {&p2, &rec.p_hat2}};
    for (const auto& [value, slot] : stores) {
        *slot = stest_clean(*value);
        if (stest_check_probability(*slot) != 0) return CALC_ERR_MATH;
    }
    const BcdNumber se = stest_sqrt(
        cn_mul(cn_mul(p, cn_sub(one, p)), cn_add(cn_div(one, rec.n1), cn_div(one, rec.n2))));
    // An error in z (p̂ of 0 or 1 makes SE 0) reaches the cumulative entry, which answers it.
    const BcdNumber z = cn_div(cn_sub(p1, p2), se);
    rec.z = number_is_error(z) ? z : stest_clean(z);
    return p_normal_inner(rec.z, rec.alternative, rec.p);
}

uint16_t stest_one_sample_t(OneSampleTTestRec& rec, int32_t list_input) {
    BcdNumber mean = rec.mean;
    BcdNumber sx = rec.sx;
    if (list_input != 0) {
        if (const uint16_t code =
                list_sample(rec.list, rec.freq, rec.n, rec.sx_out, rec.n_out, mean, sx)) {
            return code;
        }
        // Written for list input only; with entered statistics the slot keeps what it held, unlike
        // in stest_one_sample_z.
        rec.mean_out = stest_clean(mean);
    }
    // Checked after the reduction, so that a deviation computed from a list has to pass the same
    // test as an entered one before it is used in the divisor.
    if (const uint16_t code = stest_check_positive(sx)) return code;
    if (const uint16_t code = stest_check_positive_int(rec.n)) return code;
    // With sx = 2 and n = 16, se is 0.5; a mean of 11 against mu0 = 10 gives t = 2 with df = 15.
    const BcdNumber se = cn_div(sx, stest_sqrt(rec.n));
    if (const uint16_t code = store_stat(stest_scaled_diff(mean, rec.mu0, se), rec.t)) return code;
    return p_student(rec.t, cn_sub(rec.n, stest_num(1)), rec.alternative, rec.p);
}

uint16_t stest_two_sample_t(TwoSampleTTestRec& rec, int32_t list_input) {
    // Working copies: list input overwrites them with the reduced values, so the entered means and
    // deviations in the record stay unchanged.
    BcdNumber mean1 = rec.mean1, mean2 = rec.mean2, sx1 = rec.sx1, sx2 = rec.sx2;
    if (const uint16_t code = stest_two_t_samples(rec, list_input, mean1, sx1, mean2, sx2)) {
        return code;
    }
    const BcdNumber one = stest_num(1);
    const BcdNumber maxv = stest_maxv();
    BcdNumber t{}, df{};
    if (rec.pooled != 0) {
        BcdNumber sp{};
        if (const uint16_t code = stest_pooled_sd(rec.n1, sx1, rec.n2, sx2, df, sp)) return code;
        // The difference is divided by sp and then by w rather than by their product. With means
        // 12 and 10, sp = 2 and both counts 8: d = 1, w = √(1/8 + 1/8) = 0.5, t = 2 and df = 14.
        const BcdNumber d = stest_scaled_diff(mean1, mean2, sp);
        // Must come before the comparison with w below: a comparison that fails counts as false
        // and would let an error value pass.
        if (number_is_error(d)) return lstat_code(d);
        const BcdNumber w = stest_sqrt(cn_add(cn_div(one, rec.n1), cn_div(one, rec.n2)));
        if (stest_holds(cn_mul(w, maxv), NUMOP_LT, d)) return CALC_ERR_MATH;
        t = cn_div(d, w);
        // Only the pooled branch writes sp; with separate variances the slot keeps its old
        // content.
        rec.sp = stest_clean(sp);
        if (stest_check_nonneg(rec.sp) != 0) return CALC_ERR_MATH;
    } else {
        // Kept in a variable because stest_welch_df needs this part again beside se.
        const BcdNumber a1 = cn_div(sx1, stest_sqrt(rec.n1));
        BcdNumber se{};
        if (const uint16_t code = stest_hypot(a1, cn_div(sx2, stest_sqrt(rec.n2)), se)) {
            return code;
        }
        t = stest_scaled_diff(mean1, mean2, se);
        // Tested before the degrees of freedom are computed, so the statistic's own error code is
        // the one answered.
        if (number_is_error(t)) return lstat_code(t);
        if (const uint16_t code = stest_welch_df(a1, se, rec.n1, rec.n2, df)) return code;
    }
    if (const uint16_t code = store_stat(t, rec.t)) return code;
    if (const uint16_t code = store_stat(df, rec.df)) return code;
    // Uses the stored t and df, both cleaned. Welch's df need not be a whole number.
    return p_student(rec.t, rec.df, rec.alternative, rec.p);
}

// The plain forms run the same back ends with the same checks and record writes, so a change to a
// test above reaches both forms.
uint16_t stest_one_sample_z_plain(OneSampleZTestRec& rec, int32_t list_input) {
    return stest_plain(stest_one_sample_z, rec, list_input);
}
uint16_t stest_two_sample_z_plain(TwoSampleZTestRec& rec, int32_t list_input) {
    return stest_plain(stest_two_sample_z, rec, list_input);
}
// The proportion tests have no list switch, so stest_plain is called with an empty argument pack.
uint16_t stest_one_prop_z_plain(OnePropZTestRec& rec) {
    return stest_plain(stest_one_prop_z, rec);
}
uint16_t stest_two_prop_z_plain(TwoPropZTestRec& rec) {
    return stest_plain(stest_two_prop_z, rec);
}
uint16_t stest_one_sample_t_plain(OneSampleTTestRec& rec, int32_t list_input) {
    return stest_plain(stest_one_sample_t, rec, list_input);
}
uint16_t stest_two_sample_t_plain(TwoSampleTTestRec& rec, int32_t list_input) {
    return stest_plain(stest_two_sample_t, rec, list_input);
}
