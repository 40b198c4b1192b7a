// The linear regression t test and its sums of products.
#include "statlib/stest_linreg.h"

#include <cstring>

#include "base/system_state.h"
#include "statlib/stat_lists.h"
#include "statlib/stest_checks.h"
#include "statlib/stest_support.h"

namespace {

// One sum over n elements; read(i, x, y, f) gives element i (from 0) and its frequency.
template <typename Read>
uint16_t sum_of_products(BcdNumber& sxy, uint32_t n, bool with_freq, const BcdNumber& x_mean,
                         const BcdNumber& y_mean, Read read) {
    // The break key is armed once per sum and polled after each element, so a long list can be
    // stopped with sxy still unchanged.
    lstat_arm_break();
    BcdNumber sum = cn_zero();
    for (uint32_t i = 0; i < n; ++i) {
        BcdNumber x{}, y{}, f{};
        if (const uint16_t code = read(i, x, y, f)) return code;
        BcdNumber term = cn_mul(cn_sub(x, x_mean), cn_sub(y, y_mean));
        if (with_freq) {
            // The frequency is checked before it is used. A frequency of 0 is accepted and cancels
            // the pair's term, although its x and y have been read.
            if (const uint16_t code = stest_check_nonneg_int(f)) return code;
            term = cn_mul(term, f);
        }
        sum = cn_add(sum, term);
        if (lstat_break()) return CALC_ERR_BREAK;
    }
    // sxy is written only after the whole loop, even when the sum is an error value, whose code is
    // then the answer.
    sxy = sum;
    return lstat_code(sum);
}

// The statistics of one variable: by list number (mode 0) or from a slot's list value with the
// frequency value. A list value of one element has its count and mean though its deviation is
// Not Enough Elements: the count decides (too few pairs, or a y list shorter than the x list).
uint16_t one_variable(int32_t mode, int32_t list, int32_t freq, const BcdNumber& slot,
                      const BcdNumber& freq_slot, BcdNumber& mean, BcdNumber& sd, BcdNumber& n) {
    if (mode == 0) return stest_list_stats(mean, sd, n, list, freq);
    BcdNumber status{};
    // Here 0 means failure, the reverse of the code convention used elsewhere, and the reason is
    // in status. On success sd may still be an error value, so the caller must test the count
    // before it uses the deviation.
    if (stest_operand_stats(sd, n, status, stest_slot_value(slot), stest_slot_value(freq_slot),
                            mean) == 0) {
        return lstat_code(status);
    }
    return CALC_OK;
}

// A computed result: its error code, else the value.
uint16_t take(const BcdNumber& v, BcdNumber& out) {
    out = v;
    return lstat_code(v);
}

}  // namespace

// Copies the slot's bytes unchanged to the front of an otherwise zeroed value, so a list reference
// survives as well as a number does.
CalcValue stest_slot_value(const BcdNumber& slot) {
    CalcValue v{};
    std::memcpy(v.bytes, slot.bytes, sizeof slot.bytes);
    return v;
}

BcdNumber stest_value_slot(const CalcValue& value) {
    return value_real_part(value);
}

uint16_t stest_list_sxy(BcdNumber& sxy, int32_t x_list, int32_t y_list, int32_t freq,
                        const BcdNumber& x_mean, const BcdNumber& y_mean) {
    const int32_t n = stat_list_size(x_list);
    if (stat_list_size(y_list) != n) return CALC_ERR_DIMENSION;
    // When both sizes are the same negative number the loop runs zero times and the sum is 0.
    // Positions count from 0 in the sum but from 1 in the stored lists, hence i + 1 in the reads.
    return sum_of_products(sxy, static_cast<uint32_t>(n < 0 ? 0 : n), freq != 0, x_mean, y_mean,
                           [&](uint32_t i, BcdNumber& x, BcdNumber& y, BcdNumber& f) -> uint16_t {
                               if (const uint16_t code = stat_list_element_read(i + 1, x, x_list))
                                   return code;
                               if (const uint16_t code = stat_list_element_read(i + 1, y, y_list))
                                   return code;
                               if (freq == 0) return static_cast<uint16_t>(CALC_OK);
                               return stat_list_element_read(i + 1, f, freq);
                           });
}

uint16_t stest_operand_sxy(BcdNumber& sxy, const CalcValue& freq, const CalcValue& x,
                           const CalcValue& y, BcdNumber x_mean, BcdNumber y_mean) {
    const size_t n = value_element_count(x);
    if (value_element_count(y) != n) return CALC_ERR_DIMENSION;
    // Anything other than a list is ignored as a frequency, and each pair then counts once.
    const bool with_freq = value_kind(freq) == VALUE_KIND_LIST;
    const BcdNumber* xs = value_elements(x);
    const BcdNumber* ys = value_elements(y);
    const BcdNumber* fs = with_freq ? value_elements(freq) : nullptr;
    // The element pointers are tested before the sum reads through them; empty lists may have
    // none, since nothing is read then.
    if (n > 0 && (xs == nullptr || ys == nullptr || (with_freq && fs == nullptr))) {
        return CALC_ERR_MEMORY;
    }
    if (with_freq && value_element_count(freq) != n) return CALC_ERR_DIMENSION;
    return sum_of_products(sxy, static_cast<uint32_t>(n), with_freq, x_mean, y_mean,
                           [&](uint32_t i, BcdNumber& xi, BcdNumber& yi, BcdNumber& fi) {
                               xi = xs[i];
                               yi = ys[i];
                               if (with_freq) fi = fs[i];
                               return static_cast<uint16_t>(CALC_OK);
                           });
}

uint16_t stest_linreg_t(LinRegTTestRec& rec, int32_t mode) {
    const BcdNumber freq_slot = rec.df;  // the slots are read before any result overwrites them
    // In list-value mode the fields t, p and df carry the x list, the y list and the frequencies
    // on entry. No result may be stored in them until both variables and the sum of products are
    // finished.
    const CalcValue x_value = stest_slot_value(rec.t);
    const CalcValue y_value = stest_slot_value(rec.p);
    BcdNumber x_mean{}, sx{}, n{};
    if (const uint16_t code =
            one_variable(mode, rec.x_list, rec.freq, rec.t, freq_slot, x_mean, sx, n)) {
        return code;
    }
    const BcdNumber one = stest_num(1);
    // Two points leave no degree of freedom for s. The test also has to come before sx is used,
    // because a list of one element passes one_variable with an error value as its deviation.
    if (stest_holds(n, NUMOP_LE, stest_num(2))) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    const BcdNumber n1 = cn_sub(n, one);
    // Recovers the sum of squared deviations from the sample deviation, as sx²·(n - 1).
    const BcdNumber sxx = cn_mul(cn_mul(sx, sx), n1);
    BcdNumber y_mean{}, sy{}, ny{};
    if (const uint16_t code =
            one_variable(mode, rec.y_list, rec.freq, rec.p, freq_slot, y_mean, sy, ny)) {
        return code;
    }
    if (!stest_holds(ny, NUMOP_EQ, n)) return CALC_ERR_DIMENSION;
    const BcdNumber syy = cn_mul(cn_mul(sy, sy), n1);
    BcdNumber sxy{};
    const uint16_t sum_code =
        mode == 0
            ? stest_list_sxy(sxy, rec.x_list, rec.y_list, rec.freq, x_mean, y_mean)
            : stest_operand_sxy(sxy, stest_slot_value(freq_slot), x_value, y_value, x_mean, y_mean);
    if (sum_code != 0) return sum_code;
    const BcdNumber maxv = stest_maxv();
    // Tests whether the slope sxy/sxx would overflow: with sxx = 1E-60 and sxy = 1E50 the product
    // 9.99E39 is below sxy, a math error. The product is formed only for sxx below 1, where it
    // cannot overflow itself.
    if (stest_holds(sxx, NUMOP_LT, one) && stest_holds(cn_mul(sxx, maxv), NUMOP_LT, cn_abs(sxy))) {
        return CALC_ERR_MATH;
    }
    const BcdNumber df = cn_sub(n, stest_num(2));
    BcdNumber a{}, b{}, r{}, s{}, r2{};
    // b comes first because the intercept and s are built on it. For the points (1,1), (2,2),
    // (3,2), sxx is 2, sxy 1 and syy 2/3, so b = 0.5, a = 0.667, r = 0.866, s = 0.408 and r² =
    // 0.75; below, t = 0.866/0.5 = 1.732 with df 1.
    if (const uint16_t code = take(cn_div(sxy, sxx), b)) return code;
    if (const uint16_t code = take(cn_sub(y_mean, cn_mul(b, x_mean)), a)) return code;
    if (const uint16_t code = take(cn_div(sxy, cn_mul(cn_mul(n1, sx), sy)), r)) return code;
    if (const uint16_t code = take(stest_sqrt(cn_div(cn_sub(syy, cn_mul(b, sxy)), df)), s)) {
        return code;
    }
    if (const uint16_t code = take(cn_mul(r, r), r2)) return code;

    const BcdNumber rest = stest_sqrt(cn_sub(one, r2));
    const BcdNumber r_df = cn_mul(r, stest_sqrt(df));
    BcdNumber t{};
    // Compares before dividing, which also covers rest = 0, where r² is 1 and there is nothing to
    // divide by.
    if (stest_holds(cn_mul(maxv, rest), NUMOP_LE, cn_abs(r_df))) {
        // Eleven significant nines: above the limit, so that the tails below come out 0.
        const BcdNumber big = stest_text("9.9999999999E99");
        t = cn_is_negative(r) ? cn_negate(big) : big;
    } else {
        t = cn_div(r_df, rest);
    }
    if (number_is_error(t)) return lstat_code(t);
    // The first write to the record: a failure up to here leaves it as it was on entry, and rec.p
    // keeps its input until the probability is known.
    rec.t = stest_clean(t);
    rec.df = stest_clean(df);
    rec.a = stest_clean(a);
    rec.b = stest_clean(b);
    rec.s = stest_clean(s);
    rec.r = stest_clean(r);
    rec.r2 = stest_clean(r2);

    BcdNumber p{};
    uint16_t code = 0;
    if (rec.alternative == TEST_TWO_SIDED) {
        // The two-sided p is what remains outside -|t|..|t|. For the three points above the inner
        // probability is 2/3 and p is 1/3.
        const BcdNumber at = cn_abs(rec.t);
        code = stest_t_cd(cn_negate(at), at, rec.df, p);
        p = cn_sub(one, p);
    } else if (rec.alternative == TEST_LEFT_TAIL) {
        // The tail starts at the lower limit instead of minus infinity. A t below that limit is
        // raised to it, so the range is empty and not reversed.
        const BcdNumber low = cn_negate(maxv);
        code = stest_t_cd(low, stest_holds(rec.t, NUMOP_LT, low) ? low : rec.t, rec.df, p);
    } else {
        // Every other value of alternative is taken as the right tail, with t held at or below the
        // upper limit.
        code = stest_t_cd(stest_holds(rec.t, NUMOP_GT, maxv) ? maxv : rec.t, maxv, rec.df, p);
    }
    if (code != 0) return code;
    rec.p = stest_clean(p);
    if (stest_check_probability(rec.p) != 0) return CALC_ERR_MATH;
    // A perfect fit shows the limit itself as t.
    if (stest_holds(rec.r2, NUMOP_EQ, one)) {
        // This has to follow the probability, which needs the t from above. The condition looks at
        // the cleaned r², so it can also replace a t that came from the division.
        if (stest_holds(rec.r, NUMOP_GT, cn_zero())) rec.t = maxv;
        if (stest_holds(rec.r, NUMOP_LT, cn_zero())) rec.t = cn_negate(maxv);
    }
    return CALC_OK;
}

uint16_t stest_linreg_t_plain(LinRegTTestRec& rec, int32_t mode) {
    // The override must be a named object: it lasts until the function returns, and thus through
    // the whole test.
    const SetupOverride exact_off(&SystemState::exact_results, 0);
    return stest_linreg_t(rec, mode);
}
