// The normal distribution's numerics on the working twin of its record (the density, the
// probability between two bounds, the inverse), and the standard normal density and
// probability on stored numbers behind P(, Q(, R( and their derivatives. The cumulative
// probability is formed from erf near the centre and erfc in the tails (a table by the regions
// of the two standardized bounds), so far tails keep their digits; the inverse goes through the
// inverse error function and clamps results beyond the number range to ±9.99E+99.
#include "value/dist/dist_normal_direct.h"

#include "number/number_utils.h"
#include "value/dist/dist_work.h"

namespace {

struct NormalConstants {
    BcdWorkNumber zero, half, one, two, sixteen, guard, sqrt2, sqrt_2pi, limit, half_limit;
};

const NormalConstants& normal_constants() {
    static const NormalConstants k = [] {
        NormalConstants c{};
        c.zero = work_int(0);
        c.half = work_num("0.5");
        c.one = work_int(1);
        c.two = work_int(2);
        c.sixteen = work_int(16);
        c.guard = work_num("1E50");
        c.sqrt2 = work_num("1.4142135623731");
        c.sqrt_2pi = work_num("2.506628274631");
        dist_set_plus_limit(c.limit);
        c.half_limit = work_num("4.995E99");
        return c;
    }();
    return k;
}

// x / sigma - mu / sigma, or (x - mu) / sigma when sigma < 1 (a small sigma would enlarge
// both quotients before they cancel).
BcdWorkNumber standardize(const BcdWorkNumber& x, const BcdWorkNumber& sigma,
                          const BcdWorkNumber& mu, bool small_sigma) {
    if (small_sigma) return work_div(work_sub(x, mu), sigma);
    return work_sub(work_div(x, sigma), work_div(mu, sigma));
}

// Clean tail, then the result check for anything that is not an infinity.
uint16_t clean_bound(BcdWorkNumber& z) {
    number_clean_tail(z);
    const int cls = bcd_classify(z);
    if (cls == BCD_CLASS_PLUS_INF || cls == BCD_CLASS_MINUS_INF) return CALC_OK;
    return dist_result_check(z);
}

// Regions of the standardized bounds for the table of the cumulative core.
int lower_region(const BcdWorkNumber& w, const NormalConstants& n) {
    if (!work_gt(w, work_neg(n.sixteen))) return 0;
    if (work_lt(w, work_neg(n.half))) return 1;
    if (!work_gt(w, n.half)) return 2;
    return 3;
}

int upper_region(const BcdWorkNumber& w, const NormalConstants& n) {
    if (work_lt(w, work_neg(n.half))) return 0;
    if (!work_gt(w, n.half)) return 1;
    if (work_lt(w, n.sixteen)) return 2;
    return 3;
}

// 2·P from the regions of wL (row) and wU (column), with S = erf(w) near the centre and
// T = erfc(|w|) beyond. The cells below the diagonal cannot occur: lower <= upper.
BcdWorkNumber doubled_probability(int row, int col, const BcdWorkNumber& sl,
                                  const BcdWorkNumber& su, const BcdWorkNumber& tl,
                                  const BcdWorkNumber& tu, const NormalConstants& n) {
    switch (row * 4 + col) {
        case 0:
            return tu;
        case 1:
            return work_add(su, n.one);
        case 2:
            return work_sub(n.two, tu);
        case 3:
            return n.two;
        case 4:
            return work_sub(tu, tl);
        case 5:
            return work_add(n.one, work_sub(su, tl));
        case 6:
            return work_sub(n.two, work_add(tu, tl));
        case 7:
            return work_sub(n.two, tl);
        case 9:
            return work_sub(su, sl);
        case 10:
            return work_sub(n.one, work_add(tu, sl));
        case 11:
            return work_sub(n.one, sl);
        case 14:
            return work_sub(tl, tu);
        case 15:
            return tl;
        default:
            return n.zero;
    }
}

// v = ±9.99E+99 by the sign asked for.
void set_limit(BcdWorkNumber& v, bool negative) {
    negative ? dist_set_minus_limit(v) : dist_set_plus_limit(v);
}

// mu + delta (or mu - delta) unless half of it reaches 4.995E+99, where the bound is the limit
// with the sign of that half; a computed bound passes the clean tail and the result check. The
// bounds of the central interval take that sign too: a mean far below the number range gives
// -9.99E+99 for both bounds, not +9.99E+99 for the upper one.
uint16_t bounded_sum(const BcdWorkNumber& mu, const BcdWorkNumber& delta, bool minus,
                     BcdWorkNumber& out) {
    const NormalConstants& n = normal_constants();
    const BcdWorkNumber m2 = work_mul(mu, n.half);
    const BcdWorkNumber d2 = work_mul(delta, n.half);
    const BcdWorkNumber half_sum = minus ? work_sub(m2, d2) : work_add(m2, d2);
    if (!work_lt(work_abs(half_sum), n.half_limit)) {
        set_limit(out, work_is_negative(half_sum));
        return CALC_OK;
    }
    out = minus ? work_sub(mu, delta) : work_add(mu, delta);
    number_clean_tail(out);
    return dist_result_check(out);
}

}  // namespace

uint16_t dist_normal_check_args(const BcdWorkNumber& sigma, const BcdWorkNumber& mu) {
    if (const uint16_t code = dist_check_finite(sigma)) return code;
    if (const uint16_t code = dist_check_finite(mu)) return code;
    return dist_check_positive(sigma);
}

uint16_t dist_normal_pd_direct(NormalDistWork& work) {
    if (const uint16_t code = dist_check_finite(work.x)) return code;
    if (const uint16_t code = dist_normal_check_args(work.sigma, work.mu)) return code;
    const NormalConstants& n = normal_constants();

    // Far out in the tail the exponent would only underflow; the guard keeps the quotients of
    // a small sigma from overflowing on the way.
    BcdWorkNumber g;
    if (work_lt(work.sigma, n.sixteen)) {
        g = work_sub(work_mul(work.x, n.half), work_mul(work.mu, n.half));
    } else {
        g = standardize(work.x, work.sigma, work.mu, false);
    }
    BcdWorkNumber density = n.zero;
    if (!work_gt(work_abs(g), n.guard)) {
        BcdWorkNumber u = work_div(work_sub(work.x, work.mu), work_mul(work.sigma, n.sqrt2));
        number_pow(n.two, u);
        density = work_div(work_exp(work_neg(u)), work_mul(work.sigma, n.sqrt_2pi));
    }
    number_clean_tail(density);
    dist_result_check(density);
    work.density = density;
    if (dist_check_nonneg(work.density) != 0 || dist_flush_tiny(work.density) != 0) {
        return CALC_ERR_MATH;
    }
    return CALC_OK;
}

uint16_t dist_normal_cd_direct(NormalDistWork& work) {
    if (const uint16_t code = dist_normal_check_args(work.sigma, work.mu)) return code;
    // Bounds that are no finite numbers cannot be ordered.
    if (const uint16_t code = dist_check_finite(work.lower)) return code;
    if (const uint16_t code = dist_check_finite(work.upper)) return code;
    if (const uint16_t code = dist_check_bounds_order(work.lower, work.upper)) return code;
    const NormalConstants& n = normal_constants();

    const bool small_sigma = work_lt(work.sigma, n.one);
    work.z_low = standardize(work.lower, work.sigma, work.mu, small_sigma);
    work.z_up = standardize(work.upper, work.sigma, work.mu, small_sigma);
    work.prob = n.zero;
    if (const uint16_t code = clean_bound(work.z_low)) return code;
    if (const uint16_t code = clean_bound(work.z_up)) return code;

    BcdWorkNumber p = n.zero;
    const BcdWorkNumber wl = work_div(work.z_low, n.sqrt2);
    const BcdWorkNumber wu = work_div(work.z_up, n.sqrt2);
    const bool empty = work_eq(work.z_low, work.z_up);
    if (!empty && !work_lt(wu, work_neg(n.sixteen)) && !work_gt(wl, n.sixteen)) {
        // Each bound: erf(w) near 0, else erfc(|w|), which keeps the far tails exact.
        BcdWorkNumber sl, su, tl, tu;
        const int row = lower_region(wl, n);
        const int col = upper_region(wu, n);
        if (row == 2) {
            dist_erf(wl, 0, sl);
        } else {
            dist_erf(work_abs(wl), 1, tl);
        }
        if (col == 1) {
            dist_erf(wu, 0, su);
        } else {
            dist_erf(work_abs(wu), 1, tu);
        }
        p = work_mul(doubled_probability(row, col, sl, su, tl, tu, n), n.half);
        if (dist_check_probability(work_abs(p)) != 0) return CALC_ERR_MATH;
    }
    work.prob = p;
    number_clean_tail(work.prob);
    dist_result_check(work.prob);
    if (dist_flush_tiny(work.prob) != 0) return CALC_ERR_MATH;
    return CALC_OK;
}

uint16_t dist_inv_normal_direct(NormalDistWork& work, const BcdWorkNumber* target, int32_t direct) {
    if (const uint16_t code = dist_check_finite(work.area)) return code;
    if (const uint16_t code = dist_check_finite(work.sigma)) return code;
    if (const uint16_t code = dist_check_finite(work.mu)) return code;
    const NormalConstants& n = normal_constants();
    work.inv1 = n.zero;
    work.inv2 = n.zero;
    if (const uint16_t code = dist_check_probability(work.area)) return code;
    if (const uint16_t code = dist_check_positive(work.sigma)) return code;

    const int32_t tail = work.tail;
    const bool left = tail == DIST_TAIL_LEFT;
    const bool right = tail == DIST_TAIL_RIGHT;
    const bool one_sided = left || right;
    // The erf target and the area it was formed from.
    BcdWorkNumber y = one_sided ? work_sub(work_mul(work.area, n.two), n.one) : work.area;
    BcdWorkNumber erf_area = work.area;
    bool erf_one_sided = one_sided;
    if (direct == 1 && one_sided && target != nullptr) {
        y = *target;
        erf_area = *target;
        erf_one_sided = false;
    }

    // The ends, and results beyond the number range, are the limits.
    auto set_ends = [&](bool inv1_negative) {
        if (one_sided) {
            set_limit(work.inv1, inv1_negative);
        } else {
            set_limit(work.inv1, false);
            set_limit(work.inv2, true);
        }
    };
    if (work_eq(work.area, n.one)) {
        set_ends(right);
        return CALC_OK;
    }
    if (work_is_zero(work.area)) {
        if (one_sided) {
            set_limit(work.inv1, left);
        } else {
            work.inv1 = work.mu;
            work.inv2 = work.mu;
        }
        return CALC_OK;
    }

    BcdWorkNumber w;
    if (const uint16_t code = dist_erfinv(w, y, erf_area, erf_one_sided ? 1 : 0)) return code;

    BcdWorkNumber reach = work_div(n.limit, n.sqrt2);
    BcdWorkNumber v = w;
    if (!work_lt(work.sigma, n.one)) {
        reach = work_div(reach, work.sigma);
    } else {
        v = work_mul(w, work.sigma);
    }
    if (!work_lt(work_abs(v), reach)) {
        set_ends(left ? work_is_negative(w) : !work_is_negative(w));
        return CALC_OK;
    }

    const BcdWorkNumber delta = work_mul(work_mul(work.sigma, w), n.sqrt2);
    if (one_sided) return bounded_sum(work.mu, delta, right, work.inv1);
    if (const uint16_t code = bounded_sum(work.mu, delta, false, work.inv1)) return code;
    return bounded_sum(work.mu, delta, true, work.inv2);
}

NormalDistRecord dist_normal_standard_record() {
    const BcdNumber zero = number_stored_small_int(0);
    NormalDistRecord record{};
    record.x = record.lower = record.upper = record.area = zero;
    record.density = record.prob = record.inv1 = record.inv2 = zero;
    record.z_low = record.z_up = zero;
    record.sigma = number_stored_small_int(1);
    record.mu = zero;
    return record;
}

uint16_t dist_std_normal_probability(const BcdNumber* lower, const BcdNumber* upper,
                                     BcdNumber& prob) {
    NormalDistRecord record = dist_normal_standard_record();
    BcdWorkNumber limit;
    if (lower != nullptr) {
        record.lower = *lower;
    } else {
        dist_set_minus_limit(limit);
        number_from_work(limit, record.lower);
    }
    if (upper != nullptr) {
        record.upper = *upper;
    } else {
        dist_set_plus_limit(limit);
        number_from_work(limit, record.upper);
    }
    NormalDistWork work;
    dist_normal_params_to_work(work, record);
    const uint16_t code = dist_normal_cd_direct(work);
    dist_normal_params_from_work(work, record);
    prob = record.prob;
    return code;
}

uint16_t dist_std_normal_density(const BcdNumber& x, BcdNumber& density) {
    NormalDistRecord record{};
    record.x = x;
    record.sigma = number_stored_small_int(1);  // μ stays the all-zero number
    NormalDistWork work{};
    dist_normal_params_to_work(work, record);
    const uint16_t code = dist_normal_pd_direct(work);
    if (code != 0) return code;
    dist_normal_params_from_work(work, record);
    density = record.density;
    return 0;
}
