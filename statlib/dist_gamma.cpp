// ln Γ by Lanczos, ln B in two forms, the incomplete beta continued fraction and the
// incomplete gamma series and fraction, on working numbers.
#include "statlib/dist_gamma.h"

#include <array>
#include <string_view>

#include "base/busy.h"
#include "value/dist/dist_checks.h"
#include "value/dist/dist_work.h"

namespace {

// The working-number constants shared by the routines below, built once so that the loops do not
// convert them again on each pass.
struct GammaConstants {
    // Order matters: dist_lgamma divides element i by x + 1 + i.
    std::array<BcdWorkNumber, 10> lanczos;
    BcdWorkNumber zero, half, one, two, eight, nine_half, sqrt_2pi, ln_sqrt_pi, tiny_s, thirty;
    // Four different measures: how far x + y may be from 1, the change between two beta
    // approximations that counts as settled, the size above which a quotient is refused, and the
    // starting threshold for the gamma loops.
    BcdWorkNumber sum_tolerance, beta_tolerance, limit, series_tolerance;
};

// A function-local static is built on the first call, so the result does not depend on the order
// in which other files initialize their globals. The reference stays valid for the rest of the
// run.
const GammaConstants& gamma_constants() {
    static const GammaConstants k = [] {
        GammaConstants c{};
        // Written as decimal text so that the digits do not pass through binary floating point.
        const std::array<std::string_view, 10> lanczos = {
            "5716.40018827434", "-14815.3042676841", "14291.4927765748", "-6348.16021764148",
            "1301.6082860584",  "-108.176705351664", "2.60569650598251", "-0.00742345286729904",
            "5.402844018E-8",   "-4.064632E-9",
        };
        for (size_t i = 0; i < lanczos.size(); ++i) c.lanczos[i] = work_num(lanczos[i]);
        c.zero = work_int(0);
        c.half = work_num("0.5");
        c.one = work_int(1);
        c.two = work_int(2);
        c.eight = work_int(8);
        c.nine_half = work_num("9.5");
        c.sqrt_2pi = work_num("2.506628274631");
        c.ln_sqrt_pi = work_num("0.5723649429247");
        c.tiny_s = work_num("1E-15");
        c.thirty = work_int(30);
        c.sum_tolerance = work_num("1.5E-13");
        c.beta_tolerance = work_num("7.5E-12");
        dist_set_plus_limit(c.limit);
        c.series_tolerance = work_num("5E-16");
        return c;
    }();
    return k;
}

// Reaching a cap is not reported as an error; the last approximation is then used.
constexpr int BETA_FRACTION_PASSES = 500;
// The leading 1 counts as a term, so the loop adds at most 499 more.
constexpr int GAMMA_SERIES_TERMS = 500;
constexpr int GAMMA_FRACTION_PASSES = 100;

// Puts the error into the result and answers its code in one step, so that the two agree.
uint16_t fail(uint16_t code, BcdWorkNumber& out) {
    return number_make_error(code, out);
}

// The continued fraction of the incomplete beta function for (a, b, x); 0, 3 or 1.
uint16_t beta_fraction(const BcdWorkNumber& a, const BcdWorkNumber& b, const BcdWorkNumber& x,
                       BcdWorkNumber& az) {
    const GammaConstants& k = gamma_constants();
    const BcdWorkNumber qab = work_add(a, b);
    const BcdWorkNumber qap = work_add(a, k.one);
    const BcdWorkNumber qam = work_sub(a, k.one);
    BcdWorkNumber am = k.one, bm = k.one;
    az = k.one;
    // First denominator, 1 - (a + b)x/(a + 1). For a = 2, b = 3, x = 0.2 it is 0.6667, and the
    // first pass brings az to 0.85333/0.58 = 1.4713.
    BcdWorkNumber bz = work_sub(k.one, work_div(work_mul(qab, x), qap));
    BcdWorkNumber aold = k.zero;
    for (int m = 1; m <= BETA_FRACTION_PASSES; ++m) {
        // aold starts at 0 and az at 1, so the first comparison sees a change of 1 and at least
        // one pass runs.
        if (!work_gt(work_abs(work_sub(az, aold)), k.beta_tolerance)) break;
        const BcdWorkNumber em = work_int(m);
        const BcdWorkNumber tem = work_add(em, em);
        // Each pass takes two steps of the fraction: this even coefficient gives ap and bp, and
        // the odd, negated one below gives app and bpp.
        BcdWorkNumber d = work_div(work_mul(work_mul(em, work_sub(b, em)), x),
                                   work_mul(work_add(qam, tem), work_add(a, tem)));
        const BcdWorkNumber ap = work_add(az, work_mul(d, am));
        const BcdWorkNumber bp = work_add(bz, work_mul(d, bm));
        d = work_neg(work_div(work_mul(work_mul(work_add(a, em), work_add(qab, em)), x),
                              work_mul(work_add(a, tem), work_add(qap, tem))));
        const BcdWorkNumber app = work_add(ap, work_mul(d, az));
        const BcdWorkNumber bpp = work_add(bp, work_mul(d, bz));
        aold = az;
        // Tests the quotient before it is formed: with a denominator of 1 or more it cannot exceed
        // the numerator. A negative bpp, or a zero one under a nonzero numerator, ends here as
        // well.
        if (work_lt(bpp, k.one) && work_gt(work_abs(app), work_mul(k.limit, bpp))) {
            return fail(CALC_ERR_MATH, az);
        }
        // Dividing everything by bpp leaves the ratios unchanged and makes the new bz exactly 1,
        // which keeps the recurrence from growing with each pass.
        az = work_div(app, bpp);
        am = work_div(ap, bpp);
        bm = work_div(bp, bpp);
        bz = k.one;
        if (const uint16_t code = bcd_error_code(az)) return code;
        if (busy_tick_check_break() != 0) return fail(CALC_ERR_BREAK, az);
    }
    return CALC_OK;
}

// P(a, x) and Q(a, x): the series gives P for x < a + 1, the fraction Q beyond; the other is
// its complement.
void gamma_pair(const BcdWorkNumber& a, const BcdWorkNumber& x, BcdWorkNumber& lower,
                BcdWorkNumber& upper) {
    const GammaConstants& k = gamma_constants();
    // Handled first because the formula below takes ln x.
    if (work_is_zero(x)) {
        lower = k.zero;
        upper = k.one;
        return;
    }
    const bool series = work_lt(x, work_add(a, k.one));
    BcdWorkNumber lg, part;
    // The series starts at 1 instead of 1/a, so it goes with Γ(a + 1), while the fraction goes
    // with Γ(a). The codes of these calls are not examined; dist_gamma_lower and dist_gamma_upper
    // read theirs from the final value.
    if (series) {
        dist_lgamma(work_add(a, k.one), lg);
        dist_gamma_series(x, a, part);
    } else {
        dist_lgamma(a, lg);
        dist_gamma_cfrac(x, a, part);
    }
    // The factor x^a·e^-x/Γ is formed from logarithms, so a power such as 100^100 is not computed
    // by itself. For a = x = 1 the series gives e - 1 = 1.71828, and times e^-1 that is P =
    // 0.63212.
    const BcdWorkNumber v =
        work_mul(work_exp(work_sub(work_sub(work_mul(a, work_ln(x)), x), lg)), part);
    (series ? lower : upper) = v;
    (series ? upper : lower) = work_sub(k.one, v);
}

}  // namespace

uint16_t dist_lgamma(const BcdWorkNumber& x, BcdWorkNumber& out) {
    const GammaConstants& k = gamma_constants();
    if (const uint16_t code = dist_check_finite(x)) {
        if (code == CALC_ERR_INVALID_TYPE) return fail(CALC_ERR_MATH, out);
        out = x;
        return code;
    }
    // The Lanczos sum holds for positive arguments only; a negative one is refused rather than
    // answered with a value that means nothing.
    if (work_is_negative(x)) return fail(CALC_ERR_DOMAIN, out);
    // The divisor is raised before each division, so the terms run from x + 1 to x + 10.
    BcdWorkNumber sum = k.one;
    BcdWorkNumber divisor = x;
    for (const BcdWorkNumber& c : k.lanczos) {
        number_add_alt(k.one, divisor);
        sum = work_add(sum, work_div(c, divisor));
    }
    const BcdWorkNumber shifted = work_add(x, k.nine_half);
    out = work_mul(work_add(x, k.half), work_ln(shifted));
    out = work_sub(out, shifted);
    // The sum belongs to Γ(x + 1); dividing by x turns it into Γ(x), and this is the division that
    // fails for x = 0.
    out = work_add(out, work_ln(work_div(work_mul(k.sqrt_2pi, sum), x)));
    return bcd_error_code(out);
}

uint16_t dist_log_beta_half(const BcdWorkNumber& x, BcdWorkNumber& out) {
    const GammaConstants& k = gamma_constants();
    const BcdWorkNumber s = work_mul(x, k.two);
    if (!work_gt(s, k.tiny_s)) {
        out = work_neg(work_ln(x));
    } else if (work_gt(s, k.thirty)) {
        // For large x the two ln Γ are large and close together, and their difference would lose
        // digits. This polynomial in 1/s² avoids the subtraction; its leading terms are ln √π -
        // ln(x)/2 + 1/(4s), about -0.91925 for x = 20.
        const BcdWorkNumber w = work_div(k.one, work_square(s));
        BcdWorkNumber p = work_mul(work_int(-4340), w);
        p = work_mul(work_add(p, work_int(765)), w);
        p = work_mul(work_sub(p, work_int(252)), w);
        p = work_mul(work_add(p, work_int(210)), w);
        p = work_div(work_sub(p, work_int(1260)), s);
        out = work_add(k.ln_sqrt_pi, work_div(work_add(p, work_mul(work_int(2520), work_ln(x))),
                                              work_int(-5040)));
    } else {
        BcdWorkNumber g1, g2;
        dist_lgamma(x, g1);
        dist_lgamma(work_add(x, k.half), g2);
        out = work_add(work_sub(g1, g2), k.ln_sqrt_pi);
    }
    return bcd_error_code(out);
}

uint16_t dist_log_beta(const BcdWorkNumber& a, const BcdWorkNumber& b, BcdWorkNumber& out) {
    const GammaConstants& k = gamma_constants();
    // B is symmetric, so either argument equal to 0.5 can use the special form with the other one.
    if (work_eq(a, k.half)) return dist_log_beta_half(b, out);
    if (work_eq(b, k.half)) return dist_log_beta_half(a, out);
    BcdWorkNumber ga, gb, gab;
    dist_lgamma(a, ga);
    dist_lgamma(b, gb);
    dist_lgamma(work_add(a, b), gab);
    out = work_sub(work_add(ga, gb), gab);
    return bcd_error_code(out);
}

uint16_t dist_inc_beta(const BcdWorkNumber& x, const BcdWorkNumber& y, const BcdWorkNumber& a,
                       const BcdWorkNumber& b, BcdWorkNumber& out1, BcdWorkNumber& out2) {
    const GammaConstants& k = gamma_constants();
    for (const BcdWorkNumber* v : {&x, &y, &a, &b}) {
        // On every failure the error goes to out1 and out2 is left as it was, so out2 may be read
        // only after a 0 code.
        if (const uint16_t code = dist_check_finite(*v)) return fail(code, out1);
    }
    if (!work_gt(a, k.zero) || !work_gt(b, k.zero)) return fail(CALC_ERR_DOMAIN, out1);
    if (dist_check_probability(x) != 0 || dist_check_probability(y) != 0) {
        return fail(CALC_ERR_DOMAIN, out1);
    }
    // Without the cancellation rule, which would hide a sum off by the 13th digit.
    BcdWorkNumber off = x;
    // off collects x + y and then its distance from 1; the absolute value makes the sign
    // irrelevant.
    number_add(y, off);
    number_sub(k.one, off);
    if (work_gt(work_abs(off), k.sum_tolerance)) return fail(CALC_ERR_MATH, out1);
    // This and the y = 0 case must come before the logarithms of both arguments below.
    if (work_is_zero(x)) {
        out1 = k.zero;
        out2 = k.one;
        return CALC_OK;
    }
    if (work_is_zero(y)) {
        out1 = k.one;
        out2 = k.zero;
        return CALC_OK;
    }
    // The fraction converges quickly below the mean; beyond it the complement is computed.
    const bool exchanged =
        !work_lt(x, work_div(work_add(a, k.one), work_add(work_add(a, b), k.two)));
    // Uses I_x(a, b) = 1 - I_y(b, a). For a = 2, b = 3 the border is 3/7: x = 0.2 goes straight
    // in, x = 0.6 is computed as (3, 2, 0.4) and complemented.
    const BcdWorkNumber& fa = exchanged ? b : a;
    const BcdWorkNumber& fb = exchanged ? a : b;
    const BcdWorkNumber& fx = exchanged ? y : x;
    const BcdWorkNumber& fy = exchanged ? x : y;
    BcdWorkNumber az;
    if (const uint16_t code = beta_fraction(fa, fb, fx, az)) {
        out1 = az;
        return code;
    }
    BcdWorkNumber lb;
    dist_log_beta(fa, fb, lb);
    // Logarithm of x^a·y^b/(a·B(a, b)). For a = 2, b = 3, x = 0.2 the factor is 0.12288, and times
    // 1.4713 it gives 0.1808.
    BcdWorkNumber e = work_add(work_mul(fa, work_ln(fx)), work_mul(fb, work_ln(fy)));
    e = work_sub(work_sub(e, work_ln(fa)), lb);
    const BcdWorkNumber i = work_mul(work_exp(e), az);
    const BcdWorkNumber rest = work_sub(k.one, i);
    out1 = exchanged ? rest : i;
    out2 = exchanged ? i : rest;
    return bcd_error_code(out1);
}

uint16_t dist_gamma_series(const BcdWorkNumber& x, const BcdWorkNumber& a, BcdWorkNumber& out) {
    const GammaConstants& k = gamma_constants();
    BcdWorkNumber sum = k.one, term = k.one, tolerance = k.series_tolerance;
    for (int n = 1; n < GAMMA_SERIES_TERMS; ++n) {
        const BcdWorkNumber r = work_div(x, work_add(a, work_int(n)));
        const BcdWorkNumber previous = term;
        term = work_mul(term, r);
        sum = work_add(sum, term);
        // gamma_pair comes here with x < a + 1, so r stays below 1 and the threshold stays
        // positive while it shrinks.
        tolerance = work_mul(tolerance, work_sub(k.one, r));
        // The test looks at the previous term, so the newer one is already in the sum when the
        // loop stops.
        if (work_is_error(sum) || work_lt(previous, tolerance)) break;
    }
    out = sum;
    return bcd_error_code(out);
}

uint16_t dist_gamma_cfrac(const BcdWorkNumber& x, const BcdWorkNumber& a, BcdWorkNumber& out) {
    const GammaConstants& k = gamma_constants();
    const BcdWorkNumber c = work_sub(x, a);
    const BcdWorkNumber c1 = work_add(c, k.one);
    BcdWorkNumber u = work_mul(work_sub(c, k.one), c1);
    BcdWorkNumber v = work_mul(work_int(4), c1);
    BcdWorkNumber w = work_sub(k.one, a);
    BcdWorkNumber s = k.zero, f = k.zero, g = k.one, h = k.one;
    // In pass n, s becomes n(n - a) and u becomes (x - a + 2n - 1)(x - a + 2n + 1), both by
    // additions alone. f is the ratio of successive terms, g the term and h their sum. For a = 1
    // the first s is 0, so h stays 1 and the result is 1/x.
    for (int pass = 0; pass < GAMMA_FRACTION_PASSES; ++pass) {
        s = work_add(s, w);
        u = work_add(u, v);
        v = work_add(v, k.eight);
        w = work_add(w, k.two);
        const BcdWorkNumber sf = work_mul(s, work_add(k.one, f));
        f = work_div(sf, work_sub(u, sf));
        const BcdWorkNumber previous = g;
        g = work_mul(g, f);
        h = work_add(h, g);
        if (work_is_error(h)) break;
        if (work_gt(previous, k.zero) && work_gt(f, k.zero) &&
            work_lt(previous, work_mul(k.series_tolerance, work_sub(k.one, f)))) {
            break;
        }
    }
    // The common divisor x - a + 1 is at least 2 for calls from gamma_pair, which come with x >= a
    // + 1.
    out = work_div(h, c1);
    return bcd_error_code(out);
}

// Takes a before x, while the series and the fraction take x before a; swapped arguments would
// still compile.
uint16_t dist_gamma_lower(const BcdWorkNumber& a, const BcdWorkNumber& x, BcdWorkNumber& out) {
    BcdWorkNumber upper;
    gamma_pair(a, x, out, upper);
    return bcd_error_code(out);
}

uint16_t dist_gamma_upper(const BcdWorkNumber& a, const BcdWorkNumber& x, BcdWorkNumber& out) {
    BcdWorkNumber lower;
    gamma_pair(a, x, lower, out);
    return bcd_error_code(out);
}
