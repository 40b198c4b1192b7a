// The discrete inverses: bisection over the integers on the cumulative cores, the second search
// on the lowered area, and the one global second result.
#include "statlib/dist_discrete_inv.h"

#include "base/busy.h"
#include "statlib/dist_discrete.h"
#include "statlib/dist_hypergeo.h"
#include "statlib/dist_list_mode.h"
#include "value/dist/dist_checks.h"
#include "value/dist/dist_work.h"

// run_inverse fills this record and dist_inv_second_reset clears its valid flag. The three numbers
// have meaning only while valid is 1, since clearing leaves them in place, so a reader tests valid
// first. An upper-tail search does not touch it.
DistInvSecondResult dist_inv_second_result{};

namespace {

// top is the highest count tried for the Poisson and geometric families. limit is an answer rather
// than a bound: it is returned where no finite count can be given.
struct InvConstants {
    BcdWorkNumber zero, one, two, half, nine_tenths, tiny, top, first_probe, limit;
};

// The table is built on the first call and shared afterwards, so the decimal strings are converted
// once and not on every search.
const InvConstants& inv_constants() {
    static const InvConstants k = [] {
        InvConstants c{};
        c.zero = work_int(0);
        c.one = work_int(1);
        c.two = work_int(2);
        c.half = work_num("0.5");
        c.nine_tenths = work_num("0.9");
        c.tiny = work_num("1E-15");
        c.top = work_num("1E10");
        c.first_probe = work_int(500000);
        dist_set_plus_limit(c.limit);
        return c;
    }();
    return k;
}

// Lets a search leave in one statement with the error both written into out and returned as the
// code.
uint16_t fail(uint16_t code, BcdWorkNumber& out) {
    return number_make_error(code, out);
}

uint16_t done(const BcdWorkNumber& value, BcdWorkNumber& out) {
    out = value;
    return CALC_OK;
}

// The sign of P - area as the searches judge it (exact-form subtraction, 13-digit cancellation).
int sign_against(const BcdWorkNumber& p, const BcdWorkNumber& area) {
    return number_b_sign_test(work_b_sub(p, area));
}

// Bisection over the integers between lo and hi from the probe x. prob(x, P) gives P(X <= x)
// for a lower-tail search (P below the area moves lo up) or P(X >= x) for an upper-tail search
// (P below the area moves hi down); a P equal to the area ends at x. When the next probe would
// be lo, the result is hi (lower tail) or lo (upper tail).
template <typename Prob>
uint16_t integer_bisection(const BcdWorkNumber& area, bool lower_tail, BcdWorkNumber lo,
                           BcdWorkNumber hi, BcdWorkNumber x, Prob prob, BcdWorkNumber& out) {
    // The loop relies on lo and hi bracketing the answer. In a lower-tail search P at lo is below
    // the area and P at hi reaches it; in an upper-tail search P at lo reaches it and P at hi does
    // not. The ends are not probed here, so callers settle them beforehand.
    const InvConstants& k = inv_constants();
    for (;;) {
        // Every pass runs a whole cumulative calculation, and a range up to 1E+10 can take about
        // 35 passes, so the break key is polled before each one.
        if (busy_tick_check_break() != 0) return fail(CALC_ERR_BREAK, out);
        BcdWorkNumber p;
        if (const uint16_t code = prob(x, p)) return fail(code, out);
        const int sign = sign_against(p, area);
        if (sign == CMP_NOT_COMPARABLE) return fail(CALC_ERR_MATH, out);
        if (sign == CMP_EQUAL) return done(x, out);
        // One comparison serves both directions: lo moves when P is below the area in a lower-tail
        // search or above it in an upper-tail search, and hi moves in the other two cases.
        const bool below = sign == CMP_LESS;
        (below == lower_tail ? lo : hi) = x;
        // The midpoint is cut to an integer. With lo = 5 and hi = 10 the next probe is 7; if P(7)
        // exceeds the area, hi = 7 and the probe is 6; if P(6) is below it, lo = 6 and the
        // midpoint 6.5 becomes 6, which equals lo, so a lower-tail search answers 7.
        BcdWorkNumber next = work_mul(work_add(lo, hi), k.half);
        number_int(next);
        if (work_eq(next, lo)) return done(lower_tail ? hi : lo, out);
        x = next;
    }
}

// Range probabilities of the three families on a record of their own.
uint16_t binomial_range(const BcdWorkNumber& lower, const BcdWorkNumber& upper,
                        const BcdWorkNumber& n, const BcdWorkNumber& p, BcdWorkNumber& out) {
    // Each probe works on a fresh zeroed record, so the caller's record, which also holds the area
    // and the result, is not disturbed during the search.
    BinomialDistWork w{};
    w.numtrial = n;
    w.p = p;
    w.lower = lower;
    w.x = upper;
    const uint16_t code = dist_binomial_cd_core(0, w);
    // The result is copied even when the core fails, so callers must look at the code before using
    // out.
    out = w.result;
    return code;
}

// The core is a template argument because both families share one record layout and differ just in
// the function called. For the geometric family the mean argument carries p.
template <uint16_t (*Core)(int32_t, PoissonDistWork&)>
uint16_t poisson_layout_range(const BcdWorkNumber& lower, const BcdWorkNumber& upper,
                              const BcdWorkNumber& mean, BcdWorkNumber& out) {
    PoissonDistWork w{};
    w.mean = mean;
    w.lower = lower;
    w.x = upper;
    const uint16_t code = Core(0, w);
    out = w.result;
    return code;
}

constexpr auto poisson_range = poisson_layout_range<dist_poisson_cd_core>;
constexpr auto geo_range = poisson_layout_range<dist_geo_cd_core>;

// The searches are declared in the header and can be called without an inverse core, so they test
// their arguments themselves. The first failing test decides the code: area, then p, then n.
uint16_t binomial_search_checks(const BcdWorkNumber& area, const BcdWorkNumber& n,
                                const BcdWorkNumber& p) {
    if (const uint16_t code = dist_check_probability(area)) return code;
    if (const uint16_t code = dist_check_probability(p)) return code;
    return dist_check_pos_integer(n);
}

uint16_t poisson_search_checks(const BcdWorkNumber& area, const BcdWorkNumber& mean) {
    if (!work_gt(mean, inv_constants().zero)) return CALC_ERR_DOMAIN;
    return dist_check_probability(area);
}

uint16_t geo_search_checks(const BcdWorkNumber& area, const BcdWorkNumber& p) {
    if (const uint16_t code = dist_check_probability(p)) return code;
    return dist_check_probability(area);
}

// The steps every inverse core shares after its checks: flag 1 runs the upper-tail search; flag
// 0 the lower-tail search, then the same search on the lowered area for the second result.
template <typename Lower, typename Upper>
uint16_t run_inverse(const BcdWorkNumber& area, BcdWorkNumber& result, int32_t search_flag,
                     Lower lower, Upper upper) {
    // Any flag other than 1 takes the lower-tail path below.
    if (search_flag == 1) return upper(area, result);
    const uint16_t code = lower(area, result);
    // Cleared before the error return, so a failed search cannot leave the pair of an earlier
    // calculation marked as valid.
    dist_inv_second_result.valid = 0;
    if (code != 0) return code;
    // The lowering works on a copy because area refers to the caller's record and its original
    // value is stored further down.
    BcdWorkNumber lowered = area, step;
    dist_area_step_down(lowered, step);
    BcdWorkNumber second;
    // With n = 2 and p = 0.5 the cumulative values are 0.25, 0.75 and 1. Area 0.76 gives 2 and the
    // lowered 0.75 gives 1, so the pair is kept; area 0.75 and its lowered 0.74 both give 1, so it
    // is not. An error in this second search just means no pair, and the first result stands.
    if (lower(lowered, second) == 0 && number_b_compare(second, result) != CMP_EQUAL) {
        dist_clamp_result(area, dist_inv_second_result.area);
        dist_clamp_result(result, dist_inv_second_result.first);
        dist_clamp_result(second, dist_inv_second_result.second);
        dist_inv_second_result.valid = 1;
    }
    return CALC_OK;
}

}  // namespace

void dist_inv_second_reset() {
    dist_inv_second_result.valid = 0;
}

int dist_area_step_down(BcdWorkNumber& area, BcdWorkNumber& step) {
    const InvConstants& k = inv_constants();
    // The loop below edits mantissa nibbles as decimal digits, so the number must be in decimal
    // form first.
    number_to_decimal_form(area);
    step = area;
    if (number_b_sign_test(area) == CMP_EQUAL) return 0;
    // The digit loop would turn the single digit of 1 into 0, so 1 is handled apart and goes to
    // 0.9 with a step of 0.1.
    if (work_eq(area, k.one)) {
        area = k.nine_tenths;
        step = work_sub(k.one, k.nine_tenths);
        return 1;
    }
    const BcdWorkNumber old = area;
    // The low nibble is the later digit of a byte and is tested first. No borrow can arise, since
    // the digit reduced is not zero: 0.12 keeps its 2 in the high nibble of byte 1, where
    // subtracting 0x10 gives 0.11.
    for (int i = 7; i >= 0; --i) {
        uint8_t& byte = area.mant[i];
        const uint8_t low = byte & 0x0F;
        // Byte 0 holds the kind in its high nibble and the leading digit in its low nibble.
        const uint8_t high = i == 0 ? 0 : static_cast<uint8_t>(byte >> 4);
        if (low != 0) {
            byte = static_cast<uint8_t>(byte - 1);
        } else if (high != 0) {
            byte = static_cast<uint8_t>(byte - 0x10);
        } else {
            continue;
        }
        break;
    }
    // The leading digit becomes 0 just when it was a lone 1, as in 0.1. The proper zero replaces
    // it so that no number with a zero mantissa and a leftover exponent remains.
    if ((area.mant[0] & 0x0F) == 0) area = k.zero;
    // Without the cancellation rule: the step may be the fifteenth digit of the area.
    step = old;
    number_sub(area, step);
    return 1;
}

int dist_store_limit_1e10(BcdNumber& out) {
    // Taken from the same constant the searches use, so the application's bound and the search
    // range stay equal.
    dist_clamp_result(inv_constants().top, out);
    return 0;
}

// --- Lower-tail searches
// --------------------------------------------------------------------------

uint16_t dist_binomial_inv_lower(const BcdWorkNumber& area, const BcdWorkNumber& n,
                                 const BcdWorkNumber& p, BcdWorkNumber& out) {
    const InvConstants& k = inv_constants();
    if (const uint16_t code = binomial_search_checks(area, n, p)) return fail(code, out);
    if (work_eq(area, k.one)) return done(n, out);
    if (work_is_zero(area)) return work_eq(p, k.one) ? fail(CALC_ERR_MATH, out) : done(k.zero, out);
    BcdWorkNumber p0;
    // The bisection treats lo as already too small, so 0 has to be tested beforehand. With n = 2,
    // p = 0.5 and area 0.2, P(X <= 0) = 0.25 suffices and the answer is 0; the bisection alone
    // would end at 1.
    if (const uint16_t code = binomial_range(k.zero, k.zero, n, p, p0)) return fail(code, out);
    if (sign_against(p0, area) != CMP_LESS) return done(k.zero, out);
    return integer_bisection(
        area, true, k.zero, n, work_intg(work_mul(n, k.half)),
        [&](const BcdWorkNumber& x, BcdWorkNumber& pr) {
            return binomial_range(k.zero, x, n, p, pr);
        },
        out);
}

uint16_t dist_poisson_inv_lower(const BcdWorkNumber& area, const BcdWorkNumber& mean,
                                BcdWorkNumber& out) {
    const InvConstants& k = inv_constants();
    if (const uint16_t code = poisson_search_checks(area, mean)) return fail(code, out);
    if (work_is_zero(area)) return done(k.zero, out);
    // For a finite count the Poisson cumulative probability stays below 1, so the limit is
    // returned in place of a count.
    if (work_eq(area, k.one)) return done(k.limit, out);
    BcdWorkNumber pr;
    if (const uint16_t code = poisson_range(k.zero, k.zero, mean, pr)) return fail(code, out);
    if (sign_against(pr, area) != CMP_LESS) return done(k.zero, out);
    // Checks that the top of the range reaches the area. Without this the bisection could end at
    // 1E+10 although that count does not qualify.
    if (const uint16_t code = poisson_range(k.zero, k.top, mean, pr)) return fail(code, out);
    if (sign_against(pr, area) == CMP_LESS) return fail(CALC_ERR_MATH, out);
    // Starting at 500000 instead of the middle of the range finds answers up to that count in
    // about 20 passes.
    return integer_bisection(
        area, true, k.zero, k.top, k.first_probe,
        [&](const BcdWorkNumber& x, BcdWorkNumber& p) { return poisson_range(k.zero, x, mean, p); },
        out);
}

uint16_t dist_geo_inv_lower(const BcdWorkNumber& area, const BcdWorkNumber& p, BcdWorkNumber& out) {
    const InvConstants& k = inv_constants();
    if (const uint16_t code = geo_search_checks(area, p)) return fail(code, out);
    if (work_is_zero(area)) return done(k.zero, out);
    // With p = 1 the first trial succeeds for certain, so one trial already gives probability 1.
    if (work_eq(area, k.one)) return done(work_eq(p, k.one) ? k.one : k.limit, out);
    BcdWorkNumber pr;
    // The count of trials starts at 1, so 1 is the lowest candidate here and also the lower end of
    // the bisection. The ranges still start at 0, which adds no probability.
    if (const uint16_t code = geo_range(k.zero, k.one, p, pr)) return fail(code, out);
    if (sign_against(pr, area) != CMP_LESS) return done(k.one, out);
    // A very small p may not reach the area within the range: with p = 1E-12, P(X <= 1E+10) is
    // about 0.01, so an area of 0.5 ends in the math error.
    if (const uint16_t code = geo_range(k.zero, k.top, p, pr)) return fail(code, out);
    if (sign_against(pr, area) == CMP_LESS) return fail(CALC_ERR_MATH, out);
    return integer_bisection(
        area, true, k.one, k.top, k.first_probe,
        [&](const BcdWorkNumber& x, BcdWorkNumber& q) { return geo_range(k.zero, x, p, q); }, out);
}

// --- Upper-tail searches
// --------------------------------------------------------------------------

uint16_t dist_binomial_inv_upper(const BcdWorkNumber& area, const BcdWorkNumber& n,
                                 const BcdWorkNumber& p, BcdWorkNumber& out) {
    const InvConstants& k = inv_constants();
    if (const uint16_t code = binomial_search_checks(area, n, p)) return fail(code, out);
    if (work_eq(area, k.one)) return done(k.zero, out);
    if (work_is_zero(area)) return work_eq(p, k.one) ? fail(CALC_ERR_MATH, out) : done(n, out);
    BcdWorkNumber pn;
    // An upper-tail bisection takes hi as failing and can return no more than the count below it,
    // so n is tested first. With n = 2, p = 0.5 and area 0.2, P(X >= 2) = 0.25 qualifies and the
    // answer is 2 instead of 1.
    if (const uint16_t code = binomial_range(n, n, n, p, pn)) return fail(code, out);
    if (sign_against(pn, area) != CMP_LESS) return done(n, out);
    return integer_bisection(
        area, false, k.zero, n, work_intg(work_mul(n, k.half)),
        [&](const BcdWorkNumber& x, BcdWorkNumber& pr) { return binomial_range(x, n, n, p, pr); },
        out);
}

uint16_t dist_poisson_inv_upper(const BcdWorkNumber& area, const BcdWorkNumber& mean,
                                BcdWorkNumber& out) {
    const InvConstants& k = inv_constants();
    if (const uint16_t code = poisson_search_checks(area, mean)) return fail(code, out);
    // Every count satisfies P(X >= x) >= 0, so there is no largest one and the limit is returned.
    if (work_is_zero(area)) return done(k.limit, out);
    if (work_eq(area, k.one)) return done(k.zero, out);
    BcdWorkNumber pr;
    // The upper tail is summed up to 1E+10 and no further, so at the top it shrinks to a single
    // point. If even that reaches the area, the top is the answer.
    if (const uint16_t code = poisson_range(k.top, k.top, mean, pr)) return fail(code, out);
    if (sign_against(pr, area) != CMP_LESS) return done(k.top, out);
    // This is the tail from 0, the largest one the search can see. If it misses the area, no probe
    // could reach it.
    if (const uint16_t code = poisson_range(k.zero, k.top, mean, pr)) return fail(code, out);
    if (sign_against(pr, area) == CMP_LESS) return fail(CALC_ERR_MATH, out);
    return integer_bisection(
        area, false, k.zero, k.top, k.first_probe,
        [&](const BcdWorkNumber& x, BcdWorkNumber& p) { return poisson_range(x, k.top, mean, p); },
        out);
}

uint16_t dist_geo_inv_upper(const BcdWorkNumber& area, const BcdWorkNumber& p, BcdWorkNumber& out) {
    const InvConstants& k = inv_constants();
    if (const uint16_t code = geo_search_checks(area, p)) return fail(code, out);
    if (work_eq(area, k.one)) return done(k.zero, out);
    // With p = 1 the count is 1 for certain, so the tail from 2 onwards already has probability 0.
    if (work_is_zero(area)) return done(work_eq(p, k.one) ? k.two : k.limit, out);
    BcdWorkNumber pr;
    if (const uint16_t code = geo_range(k.zero, k.top, p, pr)) return fail(code, out);
    if (sign_against(pr, area) == CMP_LESS) return fail(CALC_ERR_MATH, out);
    // With p = 0.5 and area 0.3, P(X >= 2) = 0.5 qualifies and P(X >= 3) = 0.25 does not, so the
    // answer is 2.
    return integer_bisection(
        area, false, k.zero, k.top, k.first_probe,
        [&](const BcdWorkNumber& x, BcdWorkNumber& q) { return geo_range(x, k.top, p, q); }, out);
}

// --- Cores ---------------------------------------------------------------------------------------

uint16_t dist_inv_binomial_core(int32_t mode, BinomialDistWork& work, int32_t search_flag) {
    if (mode != 0) return dist_inv_binomial_list(work);
    // Finiteness comes first because the range comparisons below need real numbers. The first bad
    // value among n, area and p decides the code.
    for (const BcdWorkNumber* v : {&work.numtrial, &work.area, &work.p}) {
        if (const uint16_t code = dist_check_finite(*v)) return code;
    }
    const InvConstants& k = inv_constants();
    if (const uint16_t code = dist_check_probability(work.area)) return code;
    if (const uint16_t code = dist_check_probability(work.p)) return code;
    // Areas 0 and 1 are answered without the cumulative core, which refuses such a p itself, so
    // testing here gives the same error for every area.
    if (work_gt(work.p, k.zero) && work_lt(work.p, k.tiny)) return CALC_ERR_MATH;
    if (const uint16_t code = dist_check_pos_integer(work.numtrial)) return code;
    const BcdWorkNumber n = work.numtrial, p = work.p;
    return run_inverse(
        work.area, work.result, search_flag,
        [&](const BcdWorkNumber& a, BcdWorkNumber& out) {
            return dist_binomial_inv_lower(a, n, p, out);
        },
        [&](const BcdWorkNumber& a, BcdWorkNumber& out) {
            return dist_binomial_inv_upper(a, n, p, out);
        });
}

uint16_t dist_inv_poisson_core(int32_t mode, PoissonDistWork& work, int32_t search_flag) {
    if (mode != 0) return dist_inv_poisson_list(work);
    if (const uint16_t code = dist_check_finite(work.mean)) return code;
    if (const uint16_t code = dist_check_finite(work.area)) return code;
    const InvConstants& k = inv_constants();
    if (const uint16_t code = dist_check_probability(work.area)) return code;
    // An area of exactly 0 passes, since the searches answer it directly.
    if (work_gt(work.area, k.zero) && work_lt(work.area, k.tiny)) return CALC_ERR_MATH;
    if (!work_gt(work.mean, k.zero)) return CALC_ERR_DOMAIN;
    const BcdWorkNumber mean = work.mean;
    return run_inverse(
        work.area, work.result, search_flag,
        [&](const BcdWorkNumber& a, BcdWorkNumber& out) {
            return dist_poisson_inv_lower(a, mean, out);
        },
        [&](const BcdWorkNumber& a, BcdWorkNumber& out) {
            return dist_poisson_inv_upper(a, mean, out);
        });
}

// Once both values are known to be finite, p is tested before the area, so when both are out of
// range the code for p is returned.
uint16_t dist_inv_geo_core(int32_t mode, PoissonDistWork& work, int32_t search_flag) {
    if (mode != 0) return dist_inv_geo_list(work);
    if (const uint16_t code = dist_check_finite(work.area)) return code;
    if (const uint16_t code = dist_check_finite(work.mean)) return code;
    if (const uint16_t code = dist_check_probability(work.mean)) return code;
    if (const uint16_t code = dist_check_probability(work.area)) return code;
    const BcdWorkNumber p = work.mean;
    return run_inverse(
        work.area, work.result, search_flag,
        [&](const BcdWorkNumber& a, BcdWorkNumber& out) { return dist_geo_inv_lower(a, p, out); },
        [&](const BcdWorkNumber& a, BcdWorkNumber& out) { return dist_geo_inv_upper(a, p, out); });
}

// The parameters go to the searches as they are, in the order n, M, N. A code from the first
// search comes back through run_inverse, and the second-result handling is the same as for the
// other families.
uint16_t dist_inv_hypergeo_core(int32_t mode, HypergeoDistWork& work, int32_t search_flag) {
    if (mode != 0) return dist_inv_hypergeo_list(work);
    const BcdWorkNumber n = work.n, m = work.M, total = work.N;
    return run_inverse(
        work.area, work.result, search_flag,
        [&](const BcdWorkNumber& a, BcdWorkNumber& out) {
            return dist_hypergeo_inv_lower(a, n, m, total, out);
        },
        [&](const BcdWorkNumber& a, BcdWorkNumber& out) {
            return dist_hypergeo_inv_upper(a, n, m, total, out);
        });
}
