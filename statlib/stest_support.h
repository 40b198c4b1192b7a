// What the intervals and tests share: the limit values, the critical values and cumulative
// probabilities they take from the distribution entries, the scaled difference and the store of
// a result with its round-off tail removed. Internal to statlib.
#pragma once

#include <cstdint>

#include "base/system_state.h"
#include "number/number_forms.h"
#include "statlib/lstat_support.h"
#include "statlib/stest_checks.h"

// 9.99E+99, the limit that stands for an infinite bound; half of it, the threshold at which a
// sum of two halves counts as overflowing.
BcdNumber stest_maxv();
BcdNumber stest_half_maxv();
// 1 scaled by 10^power, built at run time.
BcdNumber stest_pow10(int power);
BcdNumber stest_sqrt(const BcdNumber& x);
// x with its round-off tail removed (what every stored result passes through).
inline BcdNumber stest_clean(const BcdNumber& x) {
    return cn_clean(x);
}
// a code b; a comparison that fails counts as false.
inline bool stest_holds(const BcdNumber& a, NumOp code, const BcdNumber& b) {
    return cn_rel(a, code, b) == 1;
}
inline BcdNumber stest_num(int32_t n) {
    return cn_from_int(n);
}
inline BcdNumber stest_text(const char* text) {
    return cn_from_text(text);
}

// z with Φ(z) = (1 + level)/2, by the inverse normal's direct mode.
[[nodiscard]] uint16_t stest_z_critical(const BcdNumber& level, BcdNumber& z);
// t > 0 with P(-t < T < t) = level for df.
[[nodiscard]] uint16_t stest_t_critical(const BcdNumber& level, const BcdNumber& df, BcdNumber& t);
// P(lower < Z < upper) of the standard normal, by the cumulative entry.
[[nodiscard]] uint16_t stest_normal_cd(const BcdNumber& lower, const BcdNumber& upper,
                                       BcdNumber& p);
// P(lower < T < upper) for df.
[[nodiscard]] uint16_t stest_t_cd(const BcdNumber& lower, const BcdNumber& upper,
                                  const BcdNumber& df, BcdNumber& p);
// P(lower < X < upper) of the chi-square distribution, by the core on the record's twin.
[[nodiscard]] uint16_t stest_chi_cd(const BcdNumber& lower, const BcdNumber& upper,
                                    const BcdNumber& df, BcdNumber& p);
// P(lower < X < upper) of the F distribution: through the entry, or (core) by the core on the
// record's twin.
[[nodiscard]] uint16_t stest_f_cd(const BcdNumber& lower, const BcdNumber& upper,
                                  const BcdNumber& df1, const BcdNumber& df2, BcdNumber& p,
                                  bool core);

// (a - b) / s taken scaled: a / s - b / s when s >= 1, else (a - b) / s.
BcdNumber stest_scaled_diff(const BcdNumber& a, const BcdNumber& b, const BcdNumber& s);
// √(x² + y²) for x, y >= 0 with the larger factored out: big and r = √(1 + ratio²), so that the
// caller can test big against MAXV / r before forming big · r.
void stest_hypot_parts(const BcdNumber& x, const BcdNumber& y, BcdNumber& big, BcdNumber& r);

// The two samples of a 2-sample t interval or test or of the F test, into the working means and
// deviations. List input reduces both lists (stest_list_stats) and writes the results x̄1, x̄2,
// sx1, sx2 (cleaned), n1 and n2, the counts into the input n1 and n2 as well. Statistics input
// checks sx1 (its error, 16 when negative), n1, sx2 (the same), n2 (positive integers).
template <typename Rec>
uint16_t stest_two_samples(Rec& rec, int32_t list_input, BcdNumber& mean1, BcdNumber& sx1,
                           BcdNumber& mean2, BcdNumber& sx2) {
    if (list_input == 0) {
        if (const uint16_t code = stest_check_nonneg(sx1)) return code;
        if (const uint16_t code = stest_check_positive_int(rec.n1)) return code;
        if (const uint16_t code = stest_check_nonneg(sx2)) return code;
        return stest_check_positive_int(rec.n2);
    }
    if (const uint16_t code = stest_list_stats(mean1, sx1, rec.n1, rec.list1, rec.freq1)) {
        return code;
    }
    if (const uint16_t code = stest_list_stats(mean2, sx2, rec.n2, rec.list2, rec.freq2)) {
        return code;
    }
    rec.sx1_out = stest_clean(sx1);
    rec.sx2_out = stest_clean(sx2);
    rec.mean1_out = stest_clean(mean1);
    rec.mean2_out = stest_clean(mean2);
    rec.n1_out = rec.n1;
    rec.n2_out = rec.n2;
    return CALC_OK;
}

// The samples of a 2-sample t interval or test: stest_two_samples, then a sample of one answers
// 79.
template <typename Rec>
uint16_t stest_two_t_samples(Rec& rec, int32_t list_input, BcdNumber& mean1, BcdNumber& sx1,
                             BcdNumber& mean2, BcdNumber& sx2) {
    if (const uint16_t code = stest_two_samples(rec, list_input, mean1, sx1, mean2, sx2)) {
        return code;
    }
    const BcdNumber one = cn_from_int(1);
    if (stest_holds(rec.n1, NUMOP_EQ, one) || stest_holds(rec.n2, NUMOP_EQ, one)) {
        return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    }
    return CALC_OK;
}

// √(x² + y²) by stest_hypot_parts; 3 when MAXV / r < big (the product would overflow).
[[nodiscard]] uint16_t stest_hypot(const BcdNumber& x, const BcdNumber& y, BcdNumber& out);
// The pooled standard deviation of two samples: df = n1 + n2 - 2 and
// sp = √((n1 - 1)/df · sx1² + (n2 - 1)/df · sx2²) with the guard of stest_hypot.
[[nodiscard]] uint16_t stest_pooled_sd(const BcdNumber& n1, const BcdNumber& sx1,
                                       const BcdNumber& n2, const BcdNumber& sx2, BcdNumber& df,
                                       BcdNumber& sp);
// Welch's degrees of freedom from a1 = sx1/√n1, a2 = sx2/√n2 and se = √(a1² + a2²): with
// c = (a1/se)², 1 / (c²/(n1 - 1) + (1 - c)²/(n2 - 1)); 3 when that overflows.
[[nodiscard]] uint16_t stest_welch_df(const BcdNumber& a1, const BcdNumber& se, const BcdNumber& n1,
                                      const BcdNumber& n2, BcdNumber& df);

// Runs a back end with the exact-results flag cleared, restored afterwards: the plain-decimal
// call form of the test commands.
template <typename Rec, typename... Args>
uint16_t stest_plain(uint16_t (*back_end)(Rec&, Args...), Rec& rec, Args... args) {
    const SetupOverride exact_off(&SystemState::exact_results, 0);
    return back_end(rec, args...);
}
