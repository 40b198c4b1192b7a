// Degree 4 and more: Laguerre's method root by root on the deflated polynomial, Newton polish
// on the undeflated one, then the refinement that turns root clusters into multiple roots and
// rounds every root to its error estimate.
//
// The search itself runs on plain decimals (exact forms would only slow each step and are
// recognised again by the final rounding).
#include <array>
#include <cstdio>
#include <string>

#include "base/system_state.h"
#include "number/number_complex.h"
#include "value/equa_poly.h"
#include "value/equa_poly_arith.h"
#include "value/equa_poly_steps.h"
#include "value/matrix/mat_access.h"
#include "value/value_convert.h"
#include "value/value_functions.h"

namespace ea = equa_arith;

namespace {

constexpr int kMaxIterations = 240;
constexpr int kRestartFrom = 121;
constexpr int kPolishSteps = 10;
constexpr int N = EQUA_POLY_MAX_DEGREE + 1;
constexpr int kVerifyRounds = 10;

using Coefficients = std::array<CalcValue, N>;  // ascending: element k multiplies x^k

struct Limits {
    CalcValue step = ea::text("1E-10");       // relative step of Laguerre and Newton
    CalcValue snap_value = ea::text("1E-6");  // polynomial value for snapping a part to 0
    CalcValue snap_ratio = ea::text("1E-3");
    CalcValue error_start = ea::text("1E-12");
    CalcValue cluster = ea::text("1E-10");
    CalcValue small_slope = ea::text("1E-8");
    CalcValue small_error = ea::text("1E-7");
    CalcValue ten = ea::num(10);
};

// Horner's rule: P(x).
CalcValue equa_poly_eval(const Coefficients& c, int d, const CalcValue& x) {
    CalcValue f = c[static_cast<size_t>(d)];
    for (int k = d - 1; k >= 0; --k) f = ea::add(ea::mul(f, x), c[static_cast<size_t>(k)]);
    return f;
}

// P(x) and P'(x) in one pass.
void equa_poly_eval_with_slope(const Coefficients& c, int d, const CalcValue& x, CalcValue& f,
                               CalcValue& slope) {
    f = c[static_cast<size_t>(d)];
    slope = ea::num(0);
    for (int k = d - 1; k >= 0; --k) {
        slope = ea::add(ea::mul(slope, x), f);
        f = ea::add(ea::mul(f, x), c[static_cast<size_t>(k)]);
    }
}

// The Taylor coefficients P^(i)(x)/i!, i = 0..d, by repeated synthetic division.
Coefficients equa_poly_taylor(const Coefficients& c, int d, const CalcValue& x) {
    Coefficients t = c;
    for (int i = 0; i <= d; ++i) {
        for (int k = d - 1; k >= i; --k) {
            t[static_cast<size_t>(k)] =
                ea::add(t[static_cast<size_t>(k)], ea::mul(x, t[static_cast<size_t>(k + 1)]));
        }
    }
    return t;
}

bool less(const CalcValue& a, const CalcValue& b) {
    return ea::compare(a, b) < 0;
}

void trace_number(const char* label, const CalcValue& v, const char* after) {
    ea::trace(label);
    ea::trace_real(v);
    ea::trace(after);
}

// One iteration's line of the trace.
void trace_iteration(int j, const CalcValue& x, const CalcValue& dx, const CalcValue& x1,
                     const CalcValue& epsx, const CalcValue& abb) {
    char number[16] = {};
    std::snprintf(number, sizeof number, "%d\t", j);
    ea::trace("iter = ");
    ea::trace(number);
    ea::trace_complex(x);
    ea::trace("i\tdx = ");
    ea::trace_complex(dx);
    ea::trace("i\tx1 = ");
    ea::trace_complex(x1);
    ea::trace("i\t");
    trace_number("epsx = ", epsx, "\t");
    trace_number("abb = ", abb, "\n");
}

// One root of the polynomial of degree d from the start x.
uint16_t equa_poly_laguerre(const Coefficients& c, int d, CalcValue& x, const Limits& lim) {
    if (d == 1) {
        x = ea::neg(ea::div(c[0], c[1]));
        return ea::error(x);
    }
    static constexpr const char* kDamping[8] = {"0",    "0.5",  "0.25", "0.75",
                                                "0.13", "0.38", "0.62", "0.88"};
    const CalcValue dv = ea::num(d);
    CalcValue best = x;
    CalcValue best_abb{};
    int count = 0;
    int restarts = 0;
    for (int j = 1; j <= kMaxIterations; ++j) {
        CalcValue f = c[static_cast<size_t>(d)];
        CalcValue f1 = ea::num(0);
        CalcValue f2 = ea::num(0);
        for (int k = d - 1; k >= 0; --k) {
            f2 = ea::add(ea::mul(f2, x), f1);
            f1 = ea::add(ea::mul(f1, x), f);
            f = ea::add(ea::mul(f, x), c[static_cast<size_t>(k)]);
        }
        const CalcValue abb = ea::abs(f);
        if (ea::error(abb) != 0) return CALC_ERR_MATH;
        if (ea::is_zero(abb)) {
            ea::trace("*** Solved! ***\n");
            ea::trace_complex(x);
            ea::trace("i\t");
            trace_number("abb = ", abb, "\n");
            return 0;
        }
        if (j == 1 || less(abb, best_abb)) {
            best = x;
            best_abb = abb;
        }
        if (mat_break_requested()) return CALC_ERR_BREAK;
        // s = √((d−1)(d(f'² − 2 f f'') − f'²)) with f'' = P''/2.
        const CalcValue f1sq = ea::mul(f1, f1);
        const CalcValue inner =
            ea::sub(ea::mul(dv, ea::sub(f1sq, ea::mul(ea::num(2), ea::mul(f, f2)))), f1sq);
        const CalcValue s = ea::sqrt(ea::mul(ea::num(d - 1), inner));
        const CalcValue dp = ea::div(ea::add(f1, s), f);
        const CalcValue dm = ea::div(ea::sub(f1, s), f);
        const CalcValue adp = ea::abs(dp);
        const CalcValue adm = ea::abs(dm);
        const bool minus = less(adp, adm);
        const CalcValue den = minus ? dm : dp;
        const CalcValue aden = minus ? adm : adp;
        if (ea::error(aden) != 0) return CALC_ERR_MATH;
        CalcValue dx{};
        bool forced = false;
        if (!ea::is_zero(aden)) {
            dx = ea::div(dv, den);
        } else {
            dx = ea::mul(ea::add(ea::num(1), ea::abs(x)), ea::unit_circle(ea::num(j)));
            forced = true;
            ea::trace("*** dx = (1+abx)*exp(i*iter...) ***\n");
        }
        CalcValue x1 = ea::sub(x, dx);
        const CalcValue epsx = j == 1 || ea::is_zero(x) ? ea::num(1) : ea::abs(ea::div(dx, x));
        if (j >= kRestartFrom && !forced) {
            bool restart = false;
            if (ea::exponent(epsx) >= 4) {
                restart = true;
            } else if (!less(epsx, ea::num(1))) {
                restart = ++count >= 3;
            } else if (!less(epsx, ea::text("0.9"))) {
                restart = ++count >= 5;
            } else {
                count = 0;
            }
            if (restart) {
                ea::trace("*** SPECIAL2 ***\n");
                count = 0;
                ++restarts;
                x1 = ea::mul(ea::num(-restarts), ea::unit_circle(ea::num(j - 120)));
                forced = true;
            }
        }
        trace_iteration(j, x, dx, x1, epsx, abb);
        if (!less(lim.step, epsx)) {
            if (less(best_abb, abb)) x = best;
            return ea::error(x);
        }
        if (j % 10 != 0) {
            x = x1;
        } else {
            x = ea::sub(x, ea::mul(ea::text(kDamping[(j / 10) % 8]), dx));
            char line[32] = {};
            std::snprintf(line, sizeof line, "case = %d\n", (j / 10) % 8);
            ea::trace("*** new cnf ***\n");
            ea::trace(line);
        }
        if (ea::error(x) != 0) return ea::error(x);
    }
    x = best;
    if (ea::error(x) != 0) return ea::error(x);
    if (ea::exponent(best_abb) < 1) {
        ea::trace("*** minimum ***\n");
        return 0;
    }
    return CALC_ERR_MATH;
}

// A part negligible beside the other is set to 0 when the polynomial agrees.
uint16_t equa_poly_snap_small_part(const Coefficients& p, int n, CalcValue& x, const Limits& lim) {
    const CalcValue r = ea::abs(ea::re(x));
    const CalcValue i = ea::abs(ea::im(x));
    const bool real_big = !less(r, i);
    const CalcValue big = real_big ? r : i;
    const CalcValue small = real_big ? i : r;
    if (ea::is_zero(big) || less(ea::mul(big, lim.snap_ratio), small)) return 0;
    const CalcValue candidate = real_big ? ea::re(x) : ea::complex(ea::num(0), ea::im(x));
    if (mat_break_requested()) return CALC_ERR_BREAK;
    const CalcValue now = ea::abs(equa_poly_eval(p, n, x));
    if (ea::error(now) != 0) return ea::error(now);
    const CalcValue then = ea::abs(equa_poly_eval(p, n, candidate));
    if (ea::error(then) != 0) return 0;
    if (less(then, now) || !less(lim.snap_value, then)) x = candidate;
    return 0;
}

// B = Σ|a_k|·|x|^k, the size of the terms that Horner's rule adds up at x.
CalcValue term_bound(const Coefficients& p, int n, const CalcValue& x) {
    CalcValue b = ea::num(0);
    const CalcValue ax = ea::abs(x);
    CalcValue power = ea::num(1);
    for (int k = 0; k <= n; ++k) {
        b = ea::add(b, ea::mul(ea::abs(p[static_cast<size_t>(k)]), power));
        power = ea::mul(power, ax);
    }
    return b;
}

// The rounding noise of P(x) by Horner's rule: 1E-14 of B.
CalcValue horner_noise(const Coefficients& p, int n, const CalcValue& x) {
    return ea::mul(ea::text("1E-14"), term_bound(p, n, x));
}

uint16_t equa_poly_newton_polish(const Coefficients& p, int n, CalcValue& x, const Limits& lim) {
    for (int step = 0; step < kPolishSteps; ++step) {
        if (mat_break_requested()) return CALC_ERR_BREAK;
        CalcValue f{};
        CalcValue slope{};
        equa_poly_eval_with_slope(p, n, x, f, slope);
        const CalcValue aslope = ea::abs(slope);
        if (ea::error(aslope) != 0) return CALC_ERR_MATH;
        if (ea::is_zero(aslope)) return 0;
        // Once |P(x)| is down in the rounding noise of Horner's rule, P and P' tell nothing
        // more: near a multiple root their quotient would throw x far from the root (onto
        // another root, or into the void).
        if (!less(horner_noise(p, n, x), ea::abs(f))) return 0;
        const CalcValue dx = ea::div(f, slope);
        const CalcValue adx = ea::abs(dx);
        if (ea::error(adx) != 0 || ea::is_zero(adx)) return 0;
        const CalcValue before = ea::abs(x);
        x = ea::sub(x, dx);
        if (!less(ea::mul(lim.step, before), adx)) return 0;
    }
    return 0;
}

struct Found {
    std::array<CalcValue, N> roots{};
    std::array<int, N> mult{};
    std::array<CalcValue, N> estimate{};
    int count = 0;
};

// Multiplicity of root x by the ring of Taylor coefficients (step 2 of the refinement); the
// radius r of the deciding G comes back too.
int estimate_multiplicity(const Coefficients& p, int n, const CalcValue* roots, int count,
                          const CalcValue& x, const Limits& lim, CalcValue& radius,
                          uint16_t& code) {
    const CalcValue b = term_bound(p, n, x);
    const Coefficients t = equa_poly_taylor(p, n, x);
    int last = 1;
    for (int g = 1; g <= n; ++g) {
        if (mat_break_requested()) {
            code = CALC_ERR_BREAK;
            return 1;
        }
        const CalcValue cg = ea::abs(t[static_cast<size_t>(g)]);
        if (ea::is_zero(cg)) continue;
        radius = ea::pow(ea::div(ea::mul(lim.error_start, b), cg), ea::div(ea::num(1), ea::num(g)));
        const CalcValue reach = ea::mul(ea::num(2), radius);
        int near = 0;
        for (int i = 0; i < count; ++i) {
            if (!less(reach, ea::abs(ea::sub(roots[i], x)))) ++near;
        }
        last = near;
        if (near == 0 || near == g) return g;
    }
    return last < 1 ? 1 : last;
}

// ---- Rectangles of the complex plane (step 3 of the refinement) --------------------------------

CplxBox point_box(const CalcValue& v) {
    CplxWorkPair pair{};
    cplx_from_stored_b(v, pair);
    CplxBox box{};
    (void)cplx_box_from_pair(box, pair);
    return box;
}

// The modulus of a working pair, as a value.
CalcValue modulus(const CplxWorkPair& pair) {
    CalcValue v{};
    cplx_to_stored(pair, v);
    return ea::abs(v);
}

// Horner's rule over a rectangle: the enclosure of c(X) for every point of X.
CplxBox equa_poly_eval_interval(const Coefficients& c, int d, const CplxBox& x) {
    CplxBox f = point_box(c[static_cast<size_t>(d)]);
    for (int k = d - 1; k >= 0; --k) {
        (void)cplx_box_mul(f, x);
        (void)cplx_box_add(point_box(c[static_cast<size_t>(k)]), f);
    }
    return f;
}

Coefficients equa_poly_derivative(const Coefficients& p, int n) {
    Coefficients d{};
    for (int k = 0; k < n; ++k) {
        d[static_cast<size_t>(k)] = ea::mul(ea::num(k + 1), p[static_cast<size_t>(k + 1)]);
    }
    d[static_cast<size_t>(n)] = ea::num(0);
    return d;
}

// Step 3 for a simple root x ≠ 0: Krawczyk's test in rectangle arithmetic. When a rectangle
// around x is shown to hold exactly one root, x becomes its centre and the estimate grows to
// its half-diagonal where that is larger; when the test fails, x and the estimate stay.
uint16_t verify_simple(const Coefficients& p, int n, CalcValue& x, CalcValue& estimate,
                       const Limits& lim) {
    const Coefficients dp = equa_poly_derivative(p, n);
    CalcValue f{};
    CalcValue slope{};
    equa_poly_eval_with_slope(p, n, x, f, slope);
    const CalcValue inverse = ea::div(ea::num(1), slope);
    if (ea::error(inverse) != 0) return 0;  // no slope to divide by: nothing to verify
    const CplxBox a = point_box(inverse);
    const CplxBox x0 = point_box(x);
    // δ = −P(x)·A
    CplxBox delta = equa_poly_eval_interval(p, n, x0);
    if (cplx_box_mul(delta, a) != 0 || cplx_box_negate(delta) != 0) return 0;
    CplxWorkPair centre{};
    CplxWorkPair radius{};
    if (cplx_box_center_radius(delta, centre, radius) != 0) return 0;
    const CalcValue rho =
        ea::add(ea::div(modulus(radius), ea::num(10)), lim.small_error);  // + 1E-7
    // The inflation [−ρ, ρ] along the real axis, or the imaginary one for a root on it.
    const CalcValue zero = ea::num(0);
    const bool on_imaginary = ea::is_zero(ea::re(x));
    const CalcValue low = on_imaginary ? ea::complex(zero, ea::neg(rho)) : ea::neg(rho);
    const CalcValue high = on_imaginary ? ea::complex(zero, rho) : rho;
    CplxBox inflate{};
    cplx_from_stored_b(low, inflate.low);
    cplx_from_stored_b(high, inflate.high);
    CplxBox l = delta;
    CplxBox m{};
    bool done = false;
    for (int round = 0; round < kVerifyRounds && !done; ++round) {
        if (mat_break_requested()) return CALC_ERR_BREAK;
        m = l;
        if (cplx_box_add(inflate, m) != 0) return 0;
        const CplxBox s = m;
        CplxBox around = x0;
        if (cplx_box_add(m, around) != 0) return 0;
        // N = 1 − P'(X)·A
        CplxBox nbox = equa_poly_eval_interval(dp, n - 1, around);
        if (cplx_box_mul(nbox, a) != 0 || cplx_box_negate(nbox) != 0) return 0;
        if (cplx_box_add(point_box(ea::num(1)), nbox) != 0) return 0;
        const CalcValue corner = modulus(nbox.high);
        if (ea::error(corner) != 0 || !less(corner, ea::num(1))) return 0;
        CplxBox bound = s;
        for (int step = 0; step < 2; ++step) {
            // L = δ + M·N
            l = m;
            if (cplx_box_mul(l, nbox) != 0 || cplx_box_add(delta, l) != 0) return 0;
            const bool inside = cplx_box_inside(l, m);
            bound = s;
            if (cplx_box_intersect(l, bound) != 0) return 0;  // no overlap: left as it is
            m = bound;
            if (inside) {
                done = true;
                break;
            }
        }
    }
    CplxBox moved = x0;
    if (cplx_box_add(m, moved) != 0) return 0;
    CplxWorkPair middle{};
    CplxWorkPair half{};
    if (cplx_box_center_radius(m, centre, half) != 0) return 0;
    if (cplx_box_center_radius(moved, middle, radius) != 0) return 0;
    CalcValue verified{};
    cplx_to_stored(middle, verified);
    if (ea::error(verified) != 0) return 0;
    x = verified;
    const CalcValue r = modulus(half);
    if (ea::error(r) == 0 && less(estimate, r)) estimate = r;
    return 0;
}

// Step 4 for a cluster of m members around mean: the error estimate, or an error code.
uint16_t cluster_error(const Coefficients& p, int n, const CalcValue& mean, int m,
                       const CalcValue& radius, const Limits& lim, CalcValue& estimate) {
    const Coefficients t = equa_poly_taylor(p, n, mean);
    int zeros = 0;
    while (zeros < m && ea::is_zero(t[static_cast<size_t>(zeros)])) ++zeros;
    bool upper_zero = true;
    for (int i = 1; i < m; ++i) upper_zero = upper_zero && ea::is_zero(t[static_cast<size_t>(i)]);
    if (zeros == m) {
        estimate = lim.cluster;
    } else if (zeros == m - 1 && m >= 3 &&
               !less(lim.small_slope, ea::abs(t[static_cast<size_t>(m - 1)]))) {
        const CalcValue e = ea::mul(ea::num(50), ea::abs(t[static_cast<size_t>(m - 1)]));
        estimate = less(e, lim.small_error) ? e : lim.small_error;
    } else if (upper_zero) {
        estimate = ea::abs(t[0]);
    } else {
        Coefficients q{};
        if (equa_poly_cauchy_poly(t.data(), m, q.data()) != 0) return CALC_ERR_MATH;
        if (equa_poly_root_bound(q.data(), m, estimate) != 0) return CALC_ERR_MATH;
        if (less(ea::mul(lim.ten, radius), estimate)) return CALC_ERR_MATH;
    }
    return ea::error(estimate);
}

uint16_t equa_poly_refine(const Coefficients& p, int n, const CalcValue* roots, Found& out,
                          const Limits& lim) {
    std::array<bool, N> used{};
    for (int i = 0; i < n; ++i) {
        if (used[static_cast<size_t>(i)]) continue;
        const CalcValue x = roots[i];
        uint16_t code = 0;
        CalcValue radius = lim.error_start;
        int m = estimate_multiplicity(p, n, roots, n, x, lim, radius, code);
        if (code != 0) return code;
        CalcValue root = x;
        CalcValue estimate = lim.error_start;
        if (m <= 1) {
            m = 1;
            used[static_cast<size_t>(i)] = true;
            if (!ea::is_zero(x)) {
                code = verify_simple(p, n, root, estimate, lim);
                if (code != 0) return code;
            }
        } else {
            // The m unused roots nearest to x form the cluster (x first: distance 0).
            std::array<CalcValue, N> members{};
            for (int taken = 0; taken < m; ++taken) {
                int nearest = -1;
                CalcValue dist{};
                for (int j = 0; j < n; ++j) {
                    if (used[static_cast<size_t>(j)]) continue;
                    const CalcValue dj = ea::abs(ea::sub(roots[j], x));
                    if (nearest < 0 || less(dj, dist)) {
                        nearest = j;
                        dist = dj;
                    }
                }
                if (nearest < 0) {
                    m = taken;
                    break;
                }
                used[static_cast<size_t>(nearest)] = true;
                members[static_cast<size_t>(taken)] = roots[nearest];
            }
            code = equa_poly_cluster_mean(members.data(), 0, m, root);
            if (code != 0) return code;
            code = cluster_error(p, n, root, m, radius, lim, estimate);
            if (code != 0) return code;
        }
        out.roots[static_cast<size_t>(out.count)] = root;
        out.mult[static_cast<size_t>(out.count)] = m;
        out.estimate[static_cast<size_t>(out.count)] = estimate;
        ++out.count;
    }
    return 0;
}

}  // namespace

uint16_t equa_poly_roots_iterative(int n, int* multiplicities, const CalcValue* monic,
                                   CalcValue* roots, int& count) {
    count = 0;
    if (n < 1 || n > EQUA_POLY_MAX_DEGREE) return CALC_ERR_DIMENSION;
    Found found{};
    {
        const SetupOverride decimal(&SystemState::exact_results, 0);
        const Limits lim;
        Coefficients p{};
        if (const uint16_t code = equa_poly_reverse(monic, n + 1, p.data()); code != 0) return code;
        for (int k = 0; k <= n; ++k)
            p[static_cast<size_t>(k)] = ea::to_decimal(p[static_cast<size_t>(k)]);
        Coefficients work = p;
        std::array<CalcValue, N> raw{};
        CalcValue x = ea::num(0);
        for (int d = n; d >= 1; --d) {
            if (const uint16_t code = equa_poly_laguerre(work, d, x, lim); code != 0) return code;
            if (mat_break_requested()) return CALC_ERR_BREAK;
            if (const uint16_t code = equa_poly_snap_small_part(p, n, x, lim); code != 0)
                return code;
            x = ea::clean(x);
            ea::trace("\nx = ");
            ea::trace_complex(x);
            ea::trace("i\n");
            if (const uint16_t code = equa_poly_newton_polish(p, n, x, lim); code != 0) return code;
            ea::trace("x = ");
            ea::trace_complex(x);
            ea::trace("i\n\n");
            if (ea::error(x) != 0) return ea::error(x);
            raw[static_cast<size_t>(d - 1)] = x;
            // Synthetic division by (t − x); the remainder is dropped.
            CalcValue carry = work[static_cast<size_t>(d)];
            for (int k = d - 1; k >= 0; --k) {
                const CalcValue t = work[static_cast<size_t>(k)];
                work[static_cast<size_t>(k)] = carry;
                carry = ea::add(ea::mul(carry, x), t);
            }
            work[static_cast<size_t>(d)] = ea::num(0);
        }
        if (const uint16_t code = equa_poly_refine(p, n, raw.data(), found, lim); code != 0)
            return code;
    }
    // The rounding runs with the caller's exact-result flag, so exact forms are recognised.
    for (int i = 0; i < found.count; ++i) {
        roots[i] = ea::round_relative(found.roots[static_cast<size_t>(i)],
                                      found.estimate[static_cast<size_t>(i)]);
        if (ea::error(roots[i]) != 0) return ea::error(roots[i]);
        multiplicities[i] = found.mult[static_cast<size_t>(i)];
    }
    count = found.count;
    const uint16_t code = equa_poly_sort_merge(roots, count, multiplicities);
    ea::trace((std::string(76, '*') + "\n\n").c_str());
    return code;
}
