// The shared pieces of the intervals and tests over the distribution entries and cores.
#include "statlib/stest_support.h"

#include "statlib/dist_chi_f.h"
#include "statlib/dist_entries.h"
#include "value/dist/dist_records.h"

namespace {

// The header word the interval and test records pass to the distribution records.
constexpr int32_t DIST_HEADER = 1;

}  // namespace

BcdNumber stest_maxv() {
    return cn_from_text("9.99E99");
}

// Half of 9.99E99 is 4.995E99, so two values below it still add up to less than MAXV.
BcdNumber stest_half_maxv() {
    return cn_mul(stest_maxv(), cn_from_text("0.5"));
}

BcdNumber stest_pow10(int power) {
    BcdNumber out{};
    number_unop(out, NUMOP_POW10, cn_from_int(power));
    return out;
}

BcdNumber stest_sqrt(const BcdNumber& x) {
    return lstat_sqrt(x);
}

uint16_t stest_z_critical(const BcdNumber& level, BcdNumber& z) {
    NormalDistRecord r{};
    r.header = DIST_HEADER;
    r.tail = DIST_TAIL_LEFT;
    // The inverse normal wants the area left of z, so half of the mass outside the central level
    // is added: level 0.95 gives 0.5 + 0.475 = 0.975 and z near 1.96.
    r.area = cn_add(cn_from_text("0.5"), cn_mul(level, cn_from_text("0.5")));
    r.sigma = cn_from_int(1);
    r.mu = cn_zero();
    BcdNumber target = level;
    const uint16_t code = dist_inv_normal_direct(target, r);
    // Copied out before the code is looked at, as in the other wrappers here; z means something
    // only when the answer is 0.
    z = r.inv1;
    return code;
}

uint16_t stest_t_critical(const BcdNumber& level, const BcdNumber& df, BcdNumber& t) {
    TDistRecord r{};
    r.header = DIST_HEADER;
    // The level goes in as it is, not turned into a left area as in stest_z_critical.
    r.area = level;
    r.df = df;
    const uint16_t code = dist_t_quantile(r);
    t = r.inv2;
    return code;
}

uint16_t stest_normal_cd(const BcdNumber& lower, const BcdNumber& upper, BcdNumber& p) {
    NormalDistRecord r{};
    r.header = DIST_HEADER;
    r.lower = lower;
    r.upper = upper;
    r.sigma = cn_from_int(1);
    r.mu = cn_zero();
    const uint16_t code = dist_normal_cd(0, r);
    p = r.prob;
    return code;
}

uint16_t stest_t_cd(const BcdNumber& lower, const BcdNumber& upper, const BcdNumber& df,
                    BcdNumber& p) {
    TDistRecord r{};
    r.header = DIST_HEADER;
    r.lower = lower;
    r.upper = upper;
    r.df = df;
    const uint16_t code = dist_t_cd(0, r);
    p = r.prob;
    return code;
}

uint16_t stest_chi_cd(const BcdNumber& lower, const BcdNumber& upper, const BcdNumber& df,
                      BcdNumber& p) {
    ChiDistRecord r{};
    r.header = DIST_HEADER;
    r.lower = lower;
    r.upper = upper;
    r.df = df;
    ChiDistWork w{};
    // The core works on w alone: the parameters must be copied in before the call and back
    // afterwards, or r.prob would keep its initial zero.
    dist_chi_params_to_work(w, r);
    const uint16_t code = dist_chi_cd_core(0, w);
    dist_chi_params_from_work(w, r);
    p = r.prob;
    return code;
}

uint16_t stest_f_cd(const BcdNumber& lower, const BcdNumber& upper, const BcdNumber& df1,
                    const BcdNumber& df2, BcdNumber& p, bool core) {
    FDistRecord r{};
    r.header = DIST_HEADER;
    r.lower = lower;
    r.upper = upper;
    r.ndf = df1;
    r.ddf = df2;
    uint16_t code = 0;
    if (core) {
        FDistWork w{};
        dist_f_params_to_work(w, r);
        code = dist_f_cd_core(0, w);
        dist_f_params_from_work(w, r);
    } else {
        code = dist_f_cd(0, r);
    }
    p = r.prob;
    return code;
}

BcdNumber stest_scaled_diff(const BcdNumber& a, const BcdNumber& b, const BcdNumber& s) {
    // Dividing first keeps a difference of huge values in range: 9E99 and -9E99 with s = 10 give
    // 9E98 + 9E98. Below 1 the division enlarges, so there the difference is taken first.
    if (stest_holds(s, NUMOP_GE, cn_from_int(1))) return cn_sub(cn_div(a, s), cn_div(b, s));
    return cn_div(cn_sub(a, b), s);
}

void stest_hypot_parts(const BcdNumber& x, const BcdNumber& y, BcdNumber& big, BcdNumber& r) {
    BcdNumber ratio{};
    // The smaller value is divided by the larger, so ratio is at most 1 and r stays between 1 and
    // √2. For 3 and 4: big = 4, ratio = 0.75, r = 1.25, and big · r = 5.
    if (stest_holds(y, NUMOP_LE, x)) {
        big = x;
        ratio = cn_div(y, x);
    } else {
        big = y;
        ratio = cn_div(x, y);
    }
    r = lstat_sqrt(cn_add(cn_from_int(1), cn_mul(ratio, ratio)));
}

uint16_t stest_welch_df(const BcdNumber& a1, const BcdNumber& se, const BcdNumber& n1,
                        const BcdNumber& n2, BcdNumber& df) {
    const BcdNumber one = cn_from_int(1);
    // c is the first sample's share of the squared standard error and 1 - c the second's, so a2 is
    // not needed. With a1 = 3, se = 5, n1 = 10, n2 = 17: c = 0.36, dn = 0.0144 + 0.0256 = 0.04, df
    // = 25. Both counts must exceed 1.
    const BcdNumber q = cn_div(a1, se);
    const BcdNumber c = cn_mul(q, q);
    const BcdNumber c1 = cn_sub(one, c);
    const BcdNumber dn =
        cn_add(cn_div(cn_mul(c, c), cn_sub(n1, one)), cn_div(cn_mul(c1, c1), cn_sub(n2, one)));
    // Asks whether 1 / dn would pass MAXV without forming that quotient; df is left unwritten on
    // this path.
    if (stest_holds(cn_mul(dn, stest_maxv()), NUMOP_LT, one)) return CALC_ERR_MATH;
    df = cn_div(one, dn);
    return CALC_OK;
}

uint16_t stest_hypot(const BcdNumber& x, const BcdNumber& y, BcdNumber& out) {
    BcdNumber big{}, r{};
    stest_hypot_parts(x, y, big, r);
    // Since r is at least 1, this quotient stays in range where big · r might not.
    if (stest_holds(cn_div(stest_maxv(), r), NUMOP_LT, big)) return CALC_ERR_MATH;
    out = cn_mul(big, r);
    return CALC_OK;
}

uint16_t stest_pooled_sd(const BcdNumber& n1, const BcdNumber& sx1, const BcdNumber& n2,
                         const BcdNumber& sx2, BcdNumber& df, BcdNumber& sp) {
    const BcdNumber one = cn_from_int(1);
    df = cn_sub(cn_add(n1, n2), cn_from_int(2));
    // Each weight goes under its own root, so no deviation is squared directly. With n1 = 10, n2 =
    // 17 and both deviations 5: df = 25, the roots are 0.6 and 0.8, the parts 3 and 4, and sp = 5.
    return stest_hypot(cn_mul(lstat_sqrt(cn_div(cn_sub(n1, one), df)), sx1),
                       cn_mul(lstat_sqrt(cn_div(cn_sub(n2, one), df)), sx2), sp);
}
