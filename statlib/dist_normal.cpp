// The normal distribution's record conversions, its density and cumulative cores, the checks
// and limits they stand on, and the error function. All arithmetic runs on working numbers
// through the checked operations of the number layer, so every intermediate is rounded to 15
// digits and an error in any step travels on inside the values.
#include "statlib/dist_normal.h"

#include <array>
#include <string_view>

#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/number_checked.h"
#include "number/number_dispatch.h"
#include "number/number_functions.h"
#include "number/number_utils.h"
#include "value/value_functions.h"

namespace {

BcdWorkNumber work_from_text(std::string_view text) {
    BcdWorkNumber w;
    number_from_text(text, w);
    return w;
}

BcdWorkNumber work_small(uint16_t n) {
    BcdWorkNumber w;
    number_from_small_int(w, n);
    return w;
}

// The code of x against y: 1 equal, 2 x < y, 4 x > y, 240 when either is an error.
int compare(const BcdWorkNumber& x, const BcdWorkNumber& y) {
    BcdWorkNumber copy = x;
    return number_cmp_finite(y, copy);
}

bool less(const BcdWorkNumber& x, const BcdWorkNumber& y) {
    return compare(x, y) == CMP_LESS;
}
bool greater(const BcdWorkNumber& x, const BcdWorkNumber& y) {
    return compare(x, y) == CMP_GREATER;
}

BcdWorkNumber absolute(const BcdWorkNumber& x) {
    BcdWorkNumber a = x;
    number_abs(a);
    return a;
}

// acc = (acc + term) * factor, the step of every polynomial below.
void horner_step(BcdWorkNumber& acc, const BcdWorkNumber& term, const BcdWorkNumber& factor) {
    number_add(term, acc);
    number_mul(factor, acc);
}

// Constants of the error function, rounded to 15 significant digits.
struct ErfConstants {
    std::array<BcdWorkNumber, 5> a;
    std::array<BcdWorkNumber, 4> b;
    std::array<BcdWorkNumber, 9> c;
    std::array<BcdWorkNumber, 8> d;
    std::array<BcdWorkNumber, 6> p;
    std::array<BcdWorkNumber, 5> q;
    BcdWorkNumber inv_sqrt_pi;
};

template <size_t N>
std::array<BcdWorkNumber, N> parse_all(const std::array<std::string_view, N>& texts) {
    std::array<BcdWorkNumber, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = work_from_text(texts[i]);
    return out;
}

const ErfConstants& erf_constants() {
    static const ErfConstants k = {
        parse_all<5>({"3.16112374387057", "113.86415415105", "377.485237685302", "3209.37758913847",
                      "0.185777706184603"}),
        parse_all<4>(
            {"23.6012909523441", "244.024637934444", "1282.61652607737", "2844.23683343917"}),
        parse_all<9>({"0.56418849698867", "8.88314979438838", "66.1191906371416", "298.6351381974",
                      "881.952221241769", "1712.04761263407", "2051.07837782607", "1230.339354798",
                      "2.15311535474404E-8"}),
        parse_all<8>({"15.7449261107098", "117.693950891312", "537.18110186201", "1621.38957456669",
                      "3290.79923573346", "4362.61909014325", "3439.36767414372",
                      "1230.33935480375"}),
        parse_all<6>({"0.305326634961232", "0.360344899949804", "0.125781726111229",
                      "0.0160837851487423", "6.58749161529838E-4", "0.0163153871373021"}),
        parse_all<5>({"2.56852019228982", "1.87295284992347", "0.527905102951428",
                      "0.0605183413124413", "0.00233520497626869"}),
        work_from_text("0.564189583547756"),
    };
    return k;
}

// Constants of the normal cores.
struct NormalConstants {
    BcdWorkNumber zero, half, one, two, sixteen, guard, sqrt2, sqrt_2pi, tiny;
};

const NormalConstants& normal_constants() {
    static const NormalConstants k = {
        work_small(0),
        work_from_text("0.5"),
        work_small(1),
        work_small(2),
        work_from_text("16"),
        work_from_text("1E50"),
        work_from_text("1.4142135623731"),
        work_from_text("2.506628274631"),
        work_from_text("1E-99"),
    };
    return k;
}

// An error value returns its code; any other kind that is no finite number gives 62.
uint16_t classify_input(const BcdWorkNumber& v) {
    switch (bcd_classify(v)) {
        case BCD_CLASS_FINITE:
            return CALC_OK;
        case BCD_CLASS_ERROR:
            return bcd_error_code(v);
        default:
            return CALC_ERR_INVALID_TYPE;
    }
}

// erfc(y) for 0.5 <= y < 16 (the two upper ranges), y >= 16 gives 0.
void erfc_upper(const BcdWorkNumber& y, BcdWorkNumber& r) {
    const ErfConstants& k = erf_constants();
    const NormalConstants& n = normal_constants();
    if (!less(y, n.sixteen)) {
        r = n.zero;
        return;
    }
    BcdWorkNumber num, den;
    if (less(y, work_small(4))) {
        num = k.c[8];
        number_mul(y, num);
        den = y;
        for (int i = 0; i < 7; ++i) {
            horner_step(num, k.c[i], y);
            horner_step(den, k.d[i], y);
        }
        number_add(k.c[7], num);
        number_add(k.d[7], den);
        r = num;
        number_div(den, r);
    } else {
        BcdWorkNumber z = y;
        number_square(z);
        number_reciprocal(z);
        num = k.p[5];
        number_mul(z, num);
        den = z;
        for (int i = 0; i < 4; ++i) {
            horner_step(num, k.p[i], z);
            horner_step(den, k.q[i], z);
        }
        number_add(k.p[4], num);
        number_add(k.q[4], den);
        r = z;
        number_mul(num, r);
        number_div(den, r);
        BcdWorkNumber t = k.inv_sqrt_pi;
        number_sub(r, t);
        number_div(y, t);
        r = t;
    }
    BcdWorkNumber e = y;
    number_square(e);
    number_negate(e);
    number_exp(e);
    number_mul(e, r);
}

// Regions of the standardized bounds for the table of the cumulative core.
int lower_region(const BcdWorkNumber& w, const NormalConstants& n) {
    BcdWorkNumber minus_sixteen = n.sixteen, minus_half = n.half;
    number_negate(minus_sixteen);
    number_negate(minus_half);
    if (!greater(w, minus_sixteen)) return 0;
    if (less(w, minus_half)) return 1;
    if (!greater(w, n.half)) return 2;
    return 3;
}

int upper_region(const BcdWorkNumber& w, const NormalConstants& n) {
    BcdWorkNumber minus_half = n.half;
    number_negate(minus_half);
    if (less(w, minus_half)) return 0;
    if (!greater(w, n.half)) return 1;
    if (less(w, n.sixteen)) return 2;
    return 3;
}

// a + b, a - b as new numbers.
BcdWorkNumber sum(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    BcdWorkNumber r = a;
    number_add(b, r);
    return r;
}

BcdWorkNumber difference(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    BcdWorkNumber r = a;
    number_sub(b, r);
    return r;
}

// x / sigma - mu / sigma, or (x - mu) / sigma when sigma < 1 (a small sigma would enlarge
// both quotients before they cancel).
BcdWorkNumber standardize(const BcdWorkNumber& x, const BcdWorkNumber& sigma,
                          const BcdWorkNumber& mu, bool small_sigma) {
    if (small_sigma) {
        BcdWorkNumber z = difference(x, mu);
        number_div(sigma, z);
        return z;
    }
    BcdWorkNumber z = x;
    number_div(sigma, z);
    BcdWorkNumber m = mu;
    number_div(sigma, m);
    number_sub(m, z);
    return z;
}

// Clean tail, then the result check for anything that is not an infinity.
uint16_t clean_bound(BcdWorkNumber& z) {
    number_clean_tail(z);
    const int cls = bcd_classify(z);
    if (cls == BCD_CLASS_PLUS_INF || cls == BCD_CLASS_MINUS_INF) return CALC_OK;
    return dist_result_check(z);
}

}  // namespace

// --- Checks ------------------------------------------------------------------------------------

uint16_t dist_check_positive(const BcdWorkNumber& v) {
    if (const uint16_t code = bcd_error_code(v)) return code;
    return greater(v, normal_constants().zero) ? CALC_OK : CALC_ERR_DOMAIN;
}

uint16_t dist_check_nonneg(const BcdWorkNumber& v) {
    if (const uint16_t code = bcd_error_code(v)) return code;
    return less(v, normal_constants().zero) ? CALC_ERR_DOMAIN : CALC_OK;
}

uint16_t dist_check_probability(const BcdWorkNumber& v) {
    if (const uint16_t code = bcd_error_code(v)) return code;
    const NormalConstants& n = normal_constants();
    if (less(v, n.zero) || greater(v, n.one)) return CALC_ERR_DOMAIN;
    return CALC_OK;
}

uint16_t dist_check_bounds_order(const BcdWorkNumber& lower, const BcdWorkNumber& upper) {
    if (const uint16_t code = bcd_error_code(lower)) return code;
    if (const uint16_t code = bcd_error_code(upper)) return code;
    return less(upper, lower) ? CALC_ERR_WRONG_ARGUMENT_SIZE : CALC_OK;
}

uint16_t dist_result_check(BcdWorkNumber& r) {
    switch (bcd_classify(r)) {
        case BCD_CLASS_FINITE:
            return CALC_OK;
        case BCD_CLASS_ERROR:
            return bcd_error_code(r);
        case BCD_CLASS_PLUS_INF:
        case BCD_CLASS_MINUS_INF:
            return number_make_error(15, r);
        default:
            return number_make_error(CALC_ERR_MATH, r);
    }
}

uint16_t dist_flush_tiny(BcdWorkNumber& v) {
    if (const uint16_t code = bcd_error_code(v)) return code;
    const NormalConstants& n = normal_constants();
    if (!less(v, n.zero) && less(v, n.tiny)) v = n.zero;
    return CALC_OK;
}

void dist_set_plus_limit(BcdWorkNumber& v) {
    number_from_small_int(v, 0);
    v.mant[0] = 0x09;
    v.mant[1] = 0x99;
    v.exp = 0x1099;
}

void dist_set_minus_limit(BcdWorkNumber& v) {
    dist_set_plus_limit(v);
    v.exp = 0x6099;
}

uint16_t dist_normal_check_args(const BcdWorkNumber& sigma, const BcdWorkNumber& mu) {
    if (const uint16_t code = classify_input(sigma)) return code;
    if (const uint16_t code = classify_input(mu)) return code;
    return dist_check_positive(sigma);
}

// --- Error function --------------------------------------------------------------------------

uint16_t dist_erf(const BcdWorkNumber& x, int32_t complement, BcdWorkNumber& out) {
    const ErfConstants& k = erf_constants();
    const NormalConstants& n = normal_constants();
    if (const uint16_t code = bcd_error_code(x)) {
        out = x;
        return code;
    }
    const BcdWorkNumber y = absolute(x);
    if (less(y, n.half)) {
        BcdWorkNumber z = x;
        number_square(z);
        BcdWorkNumber num = k.a[4];
        number_mul(z, num);
        BcdWorkNumber den = z;
        for (int i = 0; i < 3; ++i) {
            horner_step(num, k.a[i], z);
            horner_step(den, k.b[i], z);
        }
        number_add(k.a[3], num);
        number_add(k.b[3], den);
        BcdWorkNumber r = x;
        number_mul(num, r);
        number_div(den, r);
        out = complement != 0 ? difference(n.one, r) : r;
        return bcd_error_code(out);
    }
    BcdWorkNumber r;
    erfc_upper(y, r);
    const bool negative = less(x, n.zero);
    if (complement != 0) {
        out = negative ? difference(n.two, r) : r;
    } else {
        out = negative ? difference(r, n.one) : difference(n.one, r);
    }
    return bcd_error_code(out);
}

// --- Cores -------------------------------------------------------------------------------------

uint16_t dist_normal_pd_core(int32_t mode, NormalDistWork& work) {
    if (mode != 0) return CALC_ERR_MATH;
    if (const uint16_t code = classify_input(work.x)) return code;
    if (const uint16_t code = dist_normal_check_args(work.sigma, work.mu)) return code;
    const NormalConstants& n = normal_constants();

    // Far out in the tail the exponent would only underflow; the guard keeps the quotients of
    // a small sigma from overflowing on the way.
    BcdWorkNumber g;
    if (less(work.sigma, n.sixteen)) {
        BcdWorkNumber xh = work.x, mh = work.mu;
        number_mul(n.half, xh);
        number_mul(n.half, mh);
        g = difference(xh, mh);
    } else {
        g = standardize(work.x, work.sigma, work.mu, false);
    }
    number_abs(g);
    BcdWorkNumber density;
    if (greater(g, n.guard)) {
        density = n.zero;
    } else {
        BcdWorkNumber u = difference(work.x, work.mu);
        BcdWorkNumber scale = work.sigma;
        number_mul(n.sqrt2, scale);
        number_div(scale, u);
        number_pow(n.two, u);
        number_negate(u);
        number_exp(u);
        BcdWorkNumber norm = work.sigma;
        number_mul(n.sqrt_2pi, norm);
        density = u;
        number_div(norm, density);
    }
    number_clean_tail(density);
    dist_result_check(density);
    work.density = density;
    if (dist_check_nonneg(work.density) != 0 || dist_flush_tiny(work.density) != 0) {
        return CALC_ERR_MATH;
    }
    return CALC_OK;
}

uint16_t dist_normal_cd_core(int32_t mode, NormalDistWork& work) {
    if (mode != 0) return CALC_ERR_MATH;
    if (const uint16_t code = dist_normal_check_args(work.sigma, work.mu)) return code;
    // Bounds that are no finite numbers cannot be ordered.
    if (const uint16_t code = classify_input(work.lower)) return code;
    if (const uint16_t code = classify_input(work.upper)) return code;
    if (const uint16_t code = dist_check_bounds_order(work.lower, work.upper)) return code;
    const NormalConstants& n = normal_constants();

    const bool small_sigma = less(work.sigma, n.one);
    work.z_low = standardize(work.lower, work.sigma, work.mu, small_sigma);
    work.z_up = standardize(work.upper, work.sigma, work.mu, small_sigma);
    work.prob = n.zero;
    if (const uint16_t code = clean_bound(work.z_low)) return code;
    if (const uint16_t code = clean_bound(work.z_up)) return code;

    BcdWorkNumber p = n.zero;
    BcdWorkNumber wl = work.z_low, wu = work.z_up;
    number_div(n.sqrt2, wl);
    number_div(n.sqrt2, wu);
    BcdWorkNumber minus_sixteen = n.sixteen;
    number_negate(minus_sixteen);
    const bool empty = compare(work.z_low, work.z_up) == CMP_EQUAL;
    if (!empty && !less(wu, minus_sixteen) && !greater(wl, n.sixteen)) {
        // Each bound: erf(w) near 0, else erfc(|w|), which keeps the far tails exact.
        BcdWorkNumber sl, su, tl, tu;
        const int row = lower_region(wl, n);
        const int col = upper_region(wu, n);
        if (row == 2) {
            dist_erf(wl, 0, sl);
        } else {
            dist_erf(absolute(wl), 1, tl);
        }
        if (col == 1) {
            dist_erf(wu, 0, su);
        } else {
            dist_erf(absolute(wu), 1, tu);
        }
        BcdWorkNumber d = n.zero;  // the cells below the diagonal cannot occur: lower <= upper
        switch (row * 4 + col) {
            case 0:
                d = tu;
                break;
            case 1:
                d = sum(su, n.one);
                break;
            case 2:
                d = difference(n.two, tu);
                break;
            case 3:
                d = n.two;
                break;
            case 4:
                d = difference(tu, tl);
                break;
            case 5:
                d = sum(n.one, difference(su, tl));
                break;
            case 6:
                d = difference(n.two, sum(tu, tl));
                break;
            case 7:
                d = difference(n.two, tl);
                break;
            case 9:
                d = difference(su, sl);
                break;
            case 10:
                d = difference(n.one, sum(tu, sl));
                break;
            case 11:
                d = difference(n.one, sl);
                break;
            case 14:
                d = difference(tl, tu);
                break;
            case 15:
                d = tl;
                break;
            default:
                break;
        }
        p = d;
        number_mul(n.half, p);
        if (dist_check_probability(absolute(p)) != 0) return CALC_ERR_MATH;
    }
    work.prob = p;
    number_clean_tail(work.prob);
    dist_result_check(work.prob);
    if (dist_flush_tiny(work.prob) != 0) return CALC_ERR_MATH;
    return CALC_OK;
}

// --- Records ---------------------------------------------------------------------------------

void dist_clamp_result(const BcdWorkNumber& v, BcdNumber& out) {
    switch (bcd_classify(v)) {
        case BCD_CLASS_ERROR:
            number_from_work(v, out);
            return;
        case BCD_CLASS_FINITE:
            break;
        case BCD_CLASS_PLUS_INF:
        case BCD_CLASS_MINUS_INF: {
            BcdWorkNumber limit;
            if (bcd_classify(v) == BCD_CLASS_PLUS_INF) {
                dist_set_plus_limit(limit);
            } else {
                dist_set_minus_limit(limit);
            }
            number_from_work(limit, out);
            return;
        }
        default: {
            BcdWorkNumber e;
            number_make_error(CALC_ERR_MATH, e);
            number_from_work(e, out);
            return;
        }
    }
    BcdWorkNumber plain = v;
    if (number_to_decimal_form(plain) != 0) {
        number_from_work(plain, out);
        return;
    }
    if (number_exponent10(plain) >= 100) {
        BcdWorkNumber limit;
        if (bcd_sign_test(plain) == CMP_LESS) {
            dist_set_minus_limit(limit);
        } else {
            dist_set_plus_limit(limit);
        }
        number_from_work(limit, out);
        return;
    }
    number_from_work(v, out);
}

void dist_normal_params_to_work(NormalDistWork& work, const NormalDistRecord& record) {
    work = NormalDistWork{};
    work.angle_unit = record.angle_unit;
    work.tail = record.tail;
    work.list1 = record.list1;
    work.list2 = record.list2;
    for (int i = 0; i < 3; ++i) work.result_lists[i] = record.result_lists[i];
    number_to_work_a(record.x, work.x);
    number_to_work_a(record.lower, work.lower);
    number_to_work_a(record.upper, work.upper);
    number_to_work_a(record.area, work.area);
    number_to_work_a(record.sigma, work.sigma);
    number_to_work_a(record.mu, work.mu);
    number_to_work_a(record.density, work.density);
    number_to_work_a(record.prob, work.prob);
    number_to_work_a(record.inv1, work.inv1);
    number_to_work_a(record.inv2, work.inv2);
    number_to_work_a(record.z_low, work.z_low);
    number_to_work_a(record.z_up, work.z_up);
}

void dist_normal_params_from_work(const NormalDistWork& work, NormalDistRecord& record) {
    record.angle_unit = work.angle_unit;
    record.tail = work.tail;
    record.list1 = work.list1;
    record.list2 = work.list2;
    for (int i = 0; i < 3; ++i) record.result_lists[i] = work.result_lists[i];
    dist_clamp_result(work.x, record.x);
    dist_clamp_result(work.lower, record.lower);
    dist_clamp_result(work.upper, record.upper);
    dist_clamp_result(work.area, record.area);
    dist_clamp_result(work.sigma, record.sigma);
    dist_clamp_result(work.mu, record.mu);
    dist_clamp_result(work.density, record.density);
    dist_clamp_result(work.prob, record.prob);
    dist_clamp_result(work.inv1, record.inv1);
    dist_clamp_result(work.inv2, record.inv2);
    dist_clamp_result(work.z_low, record.z_low);
    dist_clamp_result(work.z_up, record.z_up);
}

// --- Checks on stored numbers and values -----------------------------------------------------

uint16_t stest_check_probability(const BcdNumber& v) {
    if (number_is_error(v)) return v.bytes[1];
    BcdNumber zero, one;
    number_from_work(normal_constants().zero, zero);
    number_from_work(normal_constants().one, one);
    // A failed comparison (-1) counts as a failed test.
    if (number_compare_op(zero, v, NUMOP_GE) != 1) return CALC_ERR_DOMAIN;
    if (number_compare_op(one, v, NUMOP_LE) != 1) return CALC_ERR_DOMAIN;
    return CALC_OK;
}

int calc_check_integer(const CalcValue& v) {
    // Only a real number can be an integer; a list's reference is no number to test.
    if (value_kind(v) != VALUE_KIND_NUMBER || value_is_complex(v) != 0) return 0;
    CalcValue frac;
    value_frac(v, frac, 0);
    BcdNumber zero;
    number_from_work(normal_constants().zero, zero);
    return number_compare_op(zero, value_real_part(frac), NUMOP_EQ) == 1 ? 1 : 0;
}
