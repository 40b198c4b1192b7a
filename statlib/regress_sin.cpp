// The sinusoidal regression y = a·sin(b·x + c) + d. For a fixed frequency b the model is
// linear in d, a·sin c and a·cos c, so the search runs over b alone: each trial solves the 3 × 3
// least-squares problem and takes the derivative of the residual sum of squares in b; a zero
// of that derivative is bracketed by walking from an estimate (how often the data cross their
// mean) and refined by Brent's method. Angles are in radians whatever the setting.
#include <algorithm>
#include <array>

#include "number/number_dispatch.h"
#include "statlib/list_sort.h"
#include "statlib/lstat_support.h"
#include "statlib/regression.h"
#include "value/list_stats.h"
#include "value/value_convert.h"

namespace {

constexpr int32_t RADIANS = 1;
constexpr int STALL_LIMIT = 5;
// Bounds of our own on the searches, far above what a fit needs: a walk or a Brent search that
// has not ended by then is reported as Math ERROR instead of running on.
constexpr int WALK_LIMIT = 4000;
constexpr int BRENT_LIMIT = 200;

BcdNumber num(const char* text) {
    return cn_from_text(text);
}

BcdNumber sine(const BcdNumber& x) {
    BcdNumber r;
    number_op_int(RADIANS, r, NUMOP_SIN, x);
    return r;
}

BcdNumber cosine(const BcdNumber& x) {
    BcdNumber r;
    number_op_int(RADIANS, r, NUMOP_COS, x);
    return r;
}

bool positive(const BcdNumber& x) {
    return cn_rel(x, NUMOP_GT, cn_zero()) == 1;
}

bool negative(const BcdNumber& x) {
    return cn_rel(x, NUMOP_LT, cn_zero()) == 1;
}

BcdNumber larger(const BcdNumber& a, const BcdNumber& b) {
    return cn_rel(a, NUMOP_GT, b) == 1 ? a : b;
}

// A work list of the fit: its block and its elements.
struct SinList {
    McsHandle handle;
    BcdNumber* e;
};

// The work of one fit: sorted data, the cosine and sine lists, a list for element-by-element
// products (the residuals' room), the spacing of equally spaced x.
struct SinFit {
    const BcdNumber* x;
    SinList y;
    SinList c;
    SinList s;
    SinList work;
    int32_t n;
    BcdNumber h;  // 0 unless the x values are equally spaced
    BcdNumber step;
    // The linear solution at the last trial: d0, B (cosine), A (sine).
    std::array<BcdNumber, 3> coef;
};

}  // namespace

// h = x2 - x1 when every gap differs from it by at most 5E-13·h, else 0; with h the C and S
// lists are cleared. 0, or 1 Break.
int lstat_sin_spacing(const BcdNumber* x, int32_t n, BcdNumber& h, BcdNumber* c, BcdNumber* s) {
    // Plain differences: the cancellation rule of the calculator's subtraction would count gaps
    // as equal that differ by more than the tolerance.
    const auto difference = [](const BcdNumber& a, const BcdNumber& b) {
        return cn_op(a, NUMOP_SUB, b);
    };
    h = difference(x[1], x[0]);
    const BcdNumber tolerance = cn_mul(num("5E-13"), cn_abs(h));
    for (int32_t i = 1; i + 1 < n; ++i) {
        if (lstat_break()) return 1;
        const BcdNumber gap = difference(x[i + 1], x[i]);
        if (cn_rel(cn_abs(difference(gap, h)), NUMOP_GT, tolerance) != 0) {
            h = cn_zero();
            return 0;
        }
    }
    for (int32_t i = 0; i < n; ++i) c[i] = s[i] = cn_zero();
    return 0;
}

// k sign changes of y - ȳ along the sorted data (zero differences skipped): b0 = k·π/R and
// step = 0.25·π/R with R the x range.
uint16_t lstat_sin_start(const BcdNumber* x, int32_t& crossings, const CalcValue& y_sorted,
                         BcdNumber& b0, BcdNumber& step, int32_t n) {
    BcdNumber mean{};
    if (lstat_list_mean_real(mean, y_sorted) == 0) return lstat_code(mean);
    const BcdNumber* y = value_elements(y_sorted);
    crossings = 0;
    int last_sign = 0;
    for (int32_t i = 0; i < n; ++i) {
        const BcdNumber d = cn_sub(y[i], mean);
        const int sign = positive(d) ? 1 : negative(d) ? -1 : 0;
        if (sign == 0) continue;
        if (last_sign != 0 && sign != last_sign) ++crossings;
        last_sign = sign;
    }
    const BcdNumber pi = num("3.14159265358980");
    const BcdNumber range = cn_sub(x[n - 1], x[0]);
    b0 = cn_div(cn_mul(cn_from_int(crossings), pi), range);
    step = cn_div(cn_mul(num("0.25"), pi), range);
    return lstat_code(b0) != 0 ? lstat_code(b0) : lstat_code(step);
}

// C_i = cos(b·x_i), S_i = sin(b·x_i); with equal spacing h only the first pair directly and
// every next one by the rotation through b·h.
void lstat_sin_cos_lists(BcdNumber* s, const BcdNumber* x, BcdNumber* c, const BcdNumber& b,
                         const BcdNumber& h, int32_t n) {
    if (cn_is_zero(h)) {
        for (int32_t i = 0; i < n; ++i) {
            const BcdNumber t = cn_mul(b, x[i]);
            c[i] = cosine(t);
            s[i] = sine(t);
        }
        return;
    }
    const BcdNumber t0 = cn_mul(b, x[0]);
    c[0] = cosine(t0);
    s[0] = sine(t0);
    const BcdNumber rc = cosine(cn_mul(b, h));
    const BcdNumber rs = sine(cn_mul(b, h));
    for (int32_t i = 1; i < n; ++i) {
        c[i] = cn_sub(cn_mul(rc, c[i - 1]), cn_mul(rs, s[i - 1]));
        s[i] = cn_add(cn_mul(rs, c[i - 1]), cn_mul(rc, s[i - 1]));
    }
}

namespace {

// Σ of a work list by the list sum, which removes the round-off tail after each addition.
BcdNumber list_sum(const SinList& list, int32_t n) {
    CalcValue sum{};
    (void)lstat_list_sum(lstat_list_over(list.handle, static_cast<size_t>(n)), sum);
    return value_real_part(sum);
}

// Σ of the element-by-element product of two lists of the fit.
BcdNumber product_sum(SinFit& f, const BcdNumber* a, const BcdNumber* b) {
    for (int32_t i = 0; i < f.n; ++i) f.work.e[i] = cn_mul(a[i], b[i]);
    return list_sum(f.work, f.n);
}

// The linear step at a fixed b: the 3 × 3 normal equations for y ≈ d0 + B·cos + A·sin, solved;
// the gradient g(b) = Σ r·x·(B·S − A·C). 0, or the code of the failure.
uint16_t lstat_sin_fit_at(SinFit& f, const BcdNumber& b, BcdNumber& gradient) {
    if (lstat_break()) return CALC_ERR_BREAK;
    lstat_sin_cos_lists(f.s.e, f.x, f.c.e, b, f.h, f.n);
    BcdNumber sc = list_sum(f.c, f.n);
    BcdNumber ss = list_sum(f.s, f.n);
    const BcdNumber scc = product_sum(f, f.c.e, f.c.e);
    BcdNumber scs = product_sum(f, f.c.e, f.s.e);
    const BcdNumber sss = product_sum(f, f.s.e, f.s.e);
    BcdNumber sy = list_sum(f.y, f.n);
    BcdNumber syc = product_sum(f, f.y.e, f.c.e);
    const BcdNumber sys = product_sum(f, f.y.e, f.s.e);
    // Sums that are rounding noise against their neighbours become exactly 0.
    const BcdNumber t = num("1E-14");
    const auto small_against = [&t](const BcdNumber& v, const BcdNumber& ref) {
        return cn_rel(cn_mul(t, cn_abs(ref)), NUMOP_GT, cn_abs(v)) == 1;
    };
    if (small_against(sc, scc)) sc = cn_zero();
    if (small_against(ss, sss)) ss = cn_zero();
    if (small_against(scs, scc)) scs = cn_zero();
    if (small_against(sy, sys)) sy = cn_zero();
    if (small_against(syc, sys)) syc = cn_zero();
    const std::array<BcdNumber, 9> m = {cn_from_int(f.n), sc, ss, sc, scc, scs, ss, scs, sss};
    const std::array<BcdNumber, 3> v = {sy, syc, sys};
    const uint16_t code = lstat_solve_system(m.data(), v.data(), 3, f.coef.data());
    if (code != 0) return code;
    const BcdNumber& d0 = f.coef[0];
    const BcdNumber& bb = f.coef[1];
    const BcdNumber& aa = f.coef[2];
    BcdNumber g = cn_zero();
    for (int32_t i = 0; i < f.n; ++i) {
        const BcdNumber r =
            cn_sub(cn_sub(cn_sub(f.y.e[i], d0), cn_mul(bb, f.c.e[i])), cn_mul(aa, f.s.e[i]));
        g = cn_add(g,
                   cn_mul(cn_mul(r, f.x[i]), cn_sub(cn_mul(bb, f.s.e[i]), cn_mul(aa, f.c.e[i]))));
    }
    gradient = g;
    return lstat_code(g);
}

// Brent's root search of g over [a, b] (g(a), g(b) of opposite signs or one zero); the root in
// b. 0 or the code of a failure.
uint16_t lstat_sin_brent(SinFit& f, BcdNumber a, BcdNumber fa, BcdNumber& b, BcdNumber fb) {
    BcdNumber c = a, fc = fa;
    BcdNumber d = cn_sub(b, a), e = d;
    const BcdNumber half = num("0.5");
    for (int iteration = 0; iteration < BRENT_LIMIT; ++iteration) {
        if ((positive(fb) && positive(fc)) || (negative(fb) && negative(fc))) {
            c = a;
            fc = fa;
            d = e = cn_sub(b, a);
        }
        if (cn_rel(cn_abs(fc), NUMOP_LT, cn_abs(fb)) == 1) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const BcdNumber tol1 = cn_mul(num("5E-7"), larger(cn_abs(b), f.step));
        const BcdNumber xm = cn_mul(half, cn_sub(c, b));
        if (cn_rel(tol1, NUMOP_GT, cn_abs(xm)) == 1 || cn_is_zero(fb)) return 0;
        bool bisect = true;
        if (cn_rel(cn_abs(e), NUMOP_GE, tol1) == 1 &&
            cn_rel(cn_abs(fa), NUMOP_GE, cn_abs(fb)) == 1) {
            const BcdNumber s = cn_div(fb, fa);
            BcdNumber p, q;
            if (cn_rel(a, NUMOP_EQ, c) == 1) {
                p = cn_mul(cn_mul(cn_from_int(2), xm), s);
                q = cn_sub(cn_from_int(1), s);
            } else {
                const BcdNumber qq = cn_div(fa, fc);
                const BcdNumber r = cn_div(fb, fc);
                p = cn_mul(s, cn_sub(cn_mul(cn_mul(cn_mul(cn_from_int(2), xm), qq), cn_sub(qq, r)),
                                     cn_mul(cn_sub(b, a), cn_sub(r, cn_from_int(1)))));
                q = cn_mul(cn_mul(cn_sub(qq, cn_from_int(1)), cn_sub(r, cn_from_int(1))),
                           cn_sub(s, cn_from_int(1)));
            }
            if (positive(p)) {
                q = cn_negate(q);
            } else {
                p = cn_negate(p);
            }
            const BcdNumber bound1 =
                cn_sub(cn_mul(cn_mul(cn_from_int(3), xm), q), cn_abs(cn_mul(tol1, q)));
            const BcdNumber bound2 = cn_abs(cn_mul(cn_mul(half, e), q));
            if (!number_is_error(p) && !number_is_error(q) &&
                cn_rel(cn_mul(cn_from_int(2), p), NUMOP_LT, bound1) == 1 &&
                cn_rel(p, NUMOP_LT, bound2) == 1) {
                e = d;
                d = cn_div(p, q);
                bisect = number_is_error(d);
            }
        }
        if (bisect) {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        if (cn_rel(cn_abs(d), NUMOP_GT, tol1) == 1) {
            b = cn_add(b, d);
        } else {
            b = cn_rel(c, NUMOP_LT, b) == 1 ? cn_sub(b, tol1) : cn_add(b, tol1);
        }
        const uint16_t code = lstat_sin_fit_at(f, b, fb);
        if (code != 0) return code;
    }
    return CALC_ERR_MATH;
}

// The stall guard of the walks: a gradient equal to the last different one counts a stall.
struct StallGuard {
    BcdNumber reference{};
    int stalls = 0;
    bool started = false;

    // 0, or Math ERROR after five stalls in a row or a gradient that cannot be compared.
    uint16_t see(const BcdNumber& g) {
        if (!started) {
            reference = g;
            started = true;
            return 0;
        }
        const int same = cn_rel(g, NUMOP_EQ, reference);
        if (same < 0) return CALC_ERR_MATH;
        if (same == 1) return ++stalls >= STALL_LIMIT ? CALC_ERR_MATH : 0;
        stalls = 0;
        reference = g;
        return 0;
    }
};

// The frequency b at which the gradient vanishes. 0 or the code of a failure.
uint16_t search(SinFit& f, const BcdNumber& b0, BcdNumber& b) {
    BcdNumber g{};
    uint16_t code = lstat_sin_fit_at(f, b0, g);
    if (code != 0) return code;
    StallGuard guard;
    guard.see(g);
    b = b0;
    BcdNumber other = b0;
    BcdNumber g_other = g;
    int steps = 0;
    if (positive(g)) {
        do {
            other = b;
            g_other = g;
            b = cn_sub(b, f.step);
            if ((code = lstat_sin_fit_at(f, b, g)) != 0 || (code = guard.see(g)) != 0) return code;
            if (++steps > WALK_LIMIT) return CALC_ERR_MATH;
        } while (positive(g) && cn_rel(b, NUMOP_GE, f.step) == 1);
        if (positive(g)) {
            b = f.step;
            return 0;
        }
    } else {
        do {
            other = b;
            g_other = g;
            b = cn_add(b, f.step);
            if ((code = lstat_sin_fit_at(f, b, g)) != 0 || (code = guard.see(g)) != 0) return code;
            if (++steps > WALK_LIMIT) return CALC_ERR_MATH;
        } while (negative(g));
    }
    return lstat_sin_brent(f, other, g_other, b, g);
}

}  // namespace

int lstat_regression_sin(const CalcValue& y, const CalcValue& x, CalcValue& out) {
    lstat_arm_break();
    // An error value in either list comes before the kind checks of both.
    for (const CalcValue* v : {&x, &y}) {
        if (lstat_is_error(*v)) {
            out = *v;
            return 0;
        }
    }
    for (const CalcValue* v : {&x, &y}) {
        if (value_kind(*v) != VALUE_KIND_LIST) return lstat_fail(out, CALC_ERR_NOT_LIST);
        if (lstat_is_complex_list(*v)) return lstat_fail(out, CALC_ERR_COMPLEX_IN_LIST);
    }
    const int32_t n = static_cast<int32_t>(lstat_count(x));
    if (n < 4) return lstat_fail(out, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    if (static_cast<int32_t>(lstat_count(y)) != n) return lstat_fail(out, CALC_ERR_DIMENSION);
    const BcdNumber* xs = lstat_elements(x);
    const BcdNumber* ys = lstat_elements(y);
    CalcValue y_sorted{};
    LstatWork xw, cw, sw, ww;
    if (xs == nullptr || ys == nullptr || !xw.take(static_cast<size_t>(n)) ||
        !lstat_new_list(ys, static_cast<size_t>(n), y_sorted)) {
        return lstat_fail(out, CALC_ERR_MEMORY);
    }
    struct ListGuard {
        CalcValue& v;
        ~ListGuard() { mcs_block_free(value_ref(v).handle); }
    } y_guard{y_sorted};
    BcdNumber* yw = value_elements(y_sorted);
    std::copy(xs, xs + n, xw.data());
    if (lstat_heap_sort_asc2(n, xw.data(), yw) != 0) return lstat_fail(out, CALC_ERR_BREAK);
    int32_t distinct = 1;
    for (int32_t i = 1; i < n; ++i) {
        if (cn_rel(xw[i], NUMOP_NE, xw[i - 1]) == 1) ++distinct;
    }
    if (distinct < 4) return lstat_fail(out, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    if (lstat_break()) return lstat_fail(out, CALC_ERR_BREAK);
    if (!cw.take(static_cast<size_t>(n)) || !sw.take(static_cast<size_t>(n)) ||
        !ww.take(static_cast<size_t>(n))) {
        return lstat_fail(out, CALC_ERR_MEMORY);
    }
    SinFit f{xw.data(),
             {value_ref(y_sorted).handle, yw},
             {cw.handle(), cw.data()},
             {sw.handle(), sw.data()},
             {ww.handle(), ww.data()},
             n,
             cn_zero(),
             cn_zero(),
             {}};
    if (lstat_sin_spacing(f.x, n, f.h, f.c.e, f.s.e) != 0) return lstat_fail(out, CALC_ERR_BREAK);
    int32_t crossings = 0;
    BcdNumber b0{};
    uint16_t code = lstat_sin_start(f.x, crossings, y_sorted, b0, f.step, n);
    if (code != 0) return lstat_fail(out, code);
    BcdNumber b{};
    if (cn_is_zero(b0)) {
        b = cn_mul(cn_from_int(4), f.step);
    } else {
        code = search(f, b0, b);
        if (code != 0) return lstat_fail(out, code);
    }
    BcdNumber g{};
    code = lstat_sin_fit_at(f, b, g);
    if (code != 0) return lstat_fail(out, code);
    const BcdNumber& bb = f.coef[1];
    const BcdNumber& aa = f.coef[2];
    BcdNumber a = cn_zero();
    BcdNumber c = cn_zero();
    if (!cn_is_zero(aa) || !cn_is_zero(bb)) {
        number_atan2_stored(bb, c, aa, RADIANS);
        a = lstat_sqrt(cn_add(cn_mul(aa, aa), cn_mul(bb, bb)));
    }
    if (lstat_break()) return lstat_fail(out, CALC_ERR_BREAK);
    const std::array<BcdNumber, 4> values = {a, b, c, f.coef[0]};
    CalcValue list{};
    if (!lstat_new_list(values.data(), values.size(), list)) {
        return lstat_fail(out, CALC_ERR_MEMORY);
    }
    value_clean_tail(list, list);
    for (const BcdNumber& e : values) {
        if (number_is_error(e)) {
            mcs_block_free(value_ref(list).handle);
            return lstat_fail(out, lstat_code(e));
        }
    }
    out = list;
    return 1;
}
