// The logistic regression y = c/(1 + a·e^(−b·x)). Up to 500 points: Levenberg–Marquardt from
// start values read off the data's ranges, after rescaling the data into a well-conditioned
// range. Above 500 points: start values from the integral form of the logistic equation, then
// at most ten Newton steps on the residual sum of squares with a step search.
#include <algorithm>
#include <array>
#include <cstddef>

#include "number/number_dispatch.h"
#include "statlib/list_sort.h"
#include "statlib/lstat_support.h"
#include "statlib/regression.h"
#include "value/value_convert.h"

namespace {

// Checks the two lists, copies them into work blocks and sorts the pairs by x before either
// fitting method sees them. The methods share the Model evaluation and return 0 or an error code,
// and the entry point turns the resulting a, b, c into elements 0 to 2 of a new list. Arithmetic
// errors travel inside the numbers and are looked for at chosen points, not after each operation.
// The first method orders its parameters a, b, c and the second c, a, b, so their vectors must not
// be mixed.
constexpr size_t RESULT_COUNT = 7;
constexpr int32_t LM_POINT_LIMIT = 500;
// Counts rejected steps in a row; an accepted step sets the count back to 0.
constexpr int LM_RETRY_LIMIT = 100;
// Tested after a step that has not converged, so passing the limit is a failure, unlike the Newton
// limit below.
constexpr int LM_ITERATION_LIMIT = 200;
constexpr int NEWTON_ITERATION_LIMIT = 10;

// A stored number with the statistics arithmetic as operators (form B, NumOp 48 and 49 for
// + and −), so that the formulas below read as formulas.
struct N {
    BcdNumber v;
    // Starting at the number zero lets an array of N serve as a set of running sums without
    // further setup.
    N() : v(cn_zero()) {}
    // Implicit, so that the operators below can return the result of a cn_ call directly.
    N(const BcdNumber& b) : v(b) {}  // NOLINT: numbers convert freely here
    explicit N(int32_t i) : v(cn_from_int(i)) {}
    explicit N(const char* text) : v(cn_from_text(text)) {}
    bool error() const { return number_is_error(v); }
};
N operator+(const N& a, const N& b) {
    return cn_add(a.v, b.v);
}
N operator-(const N& a, const N& b) {
    return cn_sub(a.v, b.v);
}
N operator*(const N& a, const N& b) {
    return cn_mul(a.v, b.v);
}
N operator/(const N& a, const N& b) {
    return cn_div(a.v, b.v);
}
N operator-(const N& a) {
    return cn_negate(a.v);
}
bool operator<(const N& a, const N& b) {
    // A comparison that fails counts as false here and in operator> alike. With an error operand,
    // !(a > b) therefore does not mean a ≤ b.
    return cn_rel(a.v, NUMOP_LT, b.v) == 1;
}
bool operator>(const N& a, const N& b) {
    return cn_rel(a.v, NUMOP_GT, b.v) == 1;
}
N abs_of(const N& a) {
    return cn_abs(a.v);
}
N exp_of(const N& a) {
    return lstat_exp(a.v);
}
N sqrt_of(const N& a) {
    return lstat_sqrt(a.v);
}

// 100·ln 10: beyond it e^(−b·x) would overflow.
const N& overflow_guard() {
    // Parsed once and kept, since the model asks for it at every point.
    static const N g("230.258509299405");
    return g;
}

// The parameters of the curve.
struct Params {
    N a, b, c;
};

// The model over the points: A_i = a·e^(−b·x_i), f_i = c/(1 + A_i) (A_i = 9.99999999999999E+99
// and f_i = 0 where the exponential would overflow). error becomes 3 when a division fails, else
// stays 0.
void lstat_logistic_model(const N* x, const N& b, const N& a, const N& c, N* f, N* big_a, int32_t n,
                          uint16_t& error) {
    error = 0;
    for (int32_t i = 0; i < n; ++i) {
        const N t = -(b * x[i]);
        if (t > overflow_guard()) {
            big_a[i] = N("9.99999999999999E+99");
            f[i] = N(0);
        } else {
            big_a[i] = a * exp_of(t);
            f[i] = c / (N(1) + big_a[i]);
            if (f[i].error()) {
                error = CALC_ERR_MATH;
                return;
            }
        }
    }
}

// The model over the points with the residual sum of squares.
struct Model {
    const N* x;
    const N* y;
    N* big_a;
    N* f;
    int32_t n;

    // 0, or the code of a failure.
    uint16_t evaluate(const Params& p, N& sum) const {
        uint16_t error = 0;
        lstat_logistic_model(x, p.b, p.a, p.c, f, big_a, n, error);
        if (error != 0) return error;
        sum = N(0);
        for (int32_t i = 0; i < n; ++i) {
            const N r = y[i] - f[i];
            sum = sum + r * r;
        }
        // Only the total is tested, after all the squares have been added.
        return sum.error() ? lstat_code(sum.v) : 0;
    }
};

N norm3(const N& a, const N& b, const N& c) {
    return sqrt_of(a * a + b * b + c * c);
}

// Solves the 3 × 3 system m·d = g (m row by row). 0 or the solver's code.
uint16_t solve3(const std::array<N, 9>& m, const std::array<N, 3>& g, std::array<N, 3>& d) {
    std::array<BcdNumber, 9> mb{};
    std::array<BcdNumber, 3> gb{};
    std::array<BcdNumber, 3> db{};
    for (size_t i = 0; i < 9; ++i) mb[i] = m[i].v;
    for (size_t i = 0; i < 3; ++i) gb[i] = g[i].v;
    const uint16_t code = lstat_solve_system(mb.data(), gb.data(), 3, db.data());
    for (size_t i = 0; i < 3; ++i) d[i] = db[i];
    return code;
}

// Levenberg–Marquardt on the sorted points (x and y are work copies it may rescale).
uint16_t lstat_logistic_lm(N* x, N* y, N* big_a, N* f, int32_t n, Params& out) {
    N ymax = y[0], ymin = y[0], xmax = x[0], xmin = x[0];
    for (int32_t i = 1; i < n; ++i) {
        if (y[i] > ymax) ymax = y[i];
        if (y[i] < ymin) ymin = y[i];
        if (x[i] > xmax) xmax = x[i];
        if (x[i] < xmin) xmin = x[i];
    }
    const N v = ymax - ymin;
    // Only an extreme spread is scaled: y from 0 to 5E20 is divided by 5E20 and runs from 0 to 1.
    const bool y_scaled = v < N("1E-25") || v > N("1E20");
    if (y_scaled) {
        for (int32_t i = 0; i < n; ++i) y[i] = y[i] / v;
        ymax = ymax / v;
        ymin = ymin / v;
    }
    // Data wholly below zero is mirrored, so −5 to −2 becomes 2 to 5. The new maximum is the old
    // minimum negated, which is why it is saved before ymin changes.
    const bool y_negated = ymax < N(0);
    if (y_negated) {
        for (int32_t i = 0; i < n; ++i) y[i] = -y[i];
        const N top = -ymin;
        ymin = -ymax;
        ymax = top;
    }
    N range = xmax - xmin;
    N m(1);
    const bool x_scaled = range < N("1E-3") || range > N("1E3");
    if (x_scaled) {
        m = N(1);
        // m is a power of ten taken from the range's exponent, so scaling moves the decimal point
        // and keeps the digits. A range of 5000 gives m = 0.001 and a new range of 5.
        number_scale10_stored(m.v, N(1).v, static_cast<int16_t>(-cn_exponent(range.v)));
        for (int32_t i = 0; i < n; ++i) x[i] = x[i] * m;
        xmax = xmax * m;
        xmin = xmin * m;
        range = xmax - xmin;
    }
    Params p;
    // With a = e^(mid·b) the exponential term is 1 at the middle of the x range, so the first
    // curve passes through c/2 there. For x from 0 to 10, b = 0.1 and a = e^0.5, about 1.65.
    p.b = N(1) / range;
    const N mid = N("0.5") * (xmax + xmin);
    if (mid * p.b > overflow_guard()) return CALC_ERR_MATH;
    p.a = exp_of(mid * p.b);
    // An a this far from 1 means that the data lies far from x = 0 for its width. For x from 2000
    // to 2010, a would be e^200.5; measured from xmin it is e^0.5 again.
    const bool shifted = p.a < N("1E-3") || p.a > N("1E3");
    const N shift = xmin;
    if (shifted) {
        for (int32_t i = 0; i < n; ++i) x[i] = x[i] - shift;
        p.a = exp_of(N("0.5"));
        p.b = N(1) / (xmax - xmin);
    }
    // The y extreme of larger magnitude stands in for the upper limit of the curve.
    p.c = abs_of(ymin) < abs_of(ymax) ? ymax : ymin;
    const Model model{x, y, big_a, f, n};
    N s;
    uint16_t code = model.evaluate(p, s);
    if (code != 0) return code;
    N norm = norm3(p.a, p.b, p.c);
    N lambda("1E-4");
    // λ falls by ten at each accepted step; below this floor it stays, so that a long run of
    // accepted steps cannot round it to 0 (which would read as a failure at the next retry).
    const N lambda_floor("1E-90");
    int retries = 0;
    // k counts accepted steps; the inner loop sets it to −1 to tell the outer one that the fit has
    // converged.
    for (int k = 1;; ++k) {
        std::array<N, 9> jtj{};
        std::array<N, 3> jtr{};
        for (int32_t i = 0; i < n; ++i) {
            // Uses the f and big_a of the evaluation accepted last, so they must still match p
            // here.
            const N f2a = f[i] * f[i] * big_a[i];
            // The derivatives of the residual y − f, not of f, by a, b and c. That sign is why the
            // solved step is subtracted from p below.
            const std::array<N, 3> row = {f2a / (p.a * p.c), -(x[i] * f2a / p.c),
                                          -(N(1) / (N(1) + big_a[i]))};
            const N r = y[i] - f[i];
            for (size_t u = 0; u < 3; ++u) {
                for (size_t w = 0; w < 3; ++w) jtj[u * 3 + w] = jtj[u * 3 + w] + row[u] * row[w];
                jtr[u] = jtr[u] + row[u] * r;
            }
        }
        for (;;) {
            // A fresh copy for each try, so that the damping of a rejected step does not build up.
            // Indices 0, 4 and 8 are the diagonal.
            std::array<N, 9> damped = jtj;
            for (size_t u = 0; u < 3; ++u) damped[u * 4] = damped[u * 4] * (N(1) + lambda);
            std::array<N, 3> d{};
            code = solve3(damped, jtr, d);
            if (code != 0) return code;
            const Params trial{p.a - d[0], p.b - d[1], p.c - d[2]};
            const N step = norm3(d[0], d[1], d[2]);
            N s_trial;
            // A trial whose model fails ends the fit with that code; only a larger sum of squares
            // leads to more damping.
            code = model.evaluate(trial, s_trial);
            if (code != 0) return code;
            // Rejected: p and the normal equations stay, and a λ ten times larger gives a shorter
            // step. f and big_a now belong to the rejected trial, but are not read again before a
            // trial is accepted.
            if (s_trial > s) {
                if (++retries > LM_RETRY_LIMIT || cn_is_zero(lambda.v)) return CALC_ERR_MATH;
                lambda = lambda * N(10);
                continue;
            }
            retries = 0;
            const N lowered = lambda / N(10);
            if (!(lowered < lambda_floor)) lambda = lowered;
            p = trial;
            s = s_trial;
            // The step relative to the parameters before it. If that quotient fails, the step
            // length itself is compared with the tolerance.
            N change = step / norm;
            if (change.error()) change = step;
            norm = norm3(p.a, p.b, p.c);
            if (change < N("1E-6")) {
                k = -1;
            }
            break;
        }
        if (k < 0) break;
        if (k > LM_ITERATION_LIMIT) return CALC_ERR_MATH;
    }
    if (p.a < N(0)) return CALC_ERR_MATH;
    // The order matters: shift is in scaled units, so a is corrected while b still is too. From
    // e^(−b·(x − shift)) comes the factor e^(b·shift), and then b·(x·m) gives b·m.
    if (shifted) p.a = p.a * exp_of(p.b * shift);
    if (x_scaled) p.b = p.b * m;
    if (y_scaled) p.c = p.c * v;
    if (y_negated) p.c = -p.c;
    out = p;
    return 0;
}

// Start values from the integral form y − y_1 = b·∫y dx − (b/c)·∫y² dx.
uint16_t lstat_logistic_start(const N* x, const N* y, int32_t n, Params& p, N& s) {
    N i1(0), i2(0);
    N s11(0), s12(0), s22(0), s1y(0), s2y(0);
    for (int32_t i = 1; i < n; ++i) {
        const N h = N("0.5") * (x[i] - x[i - 1]);
        i1 = i1 + h * (y[i] + y[i - 1]);
        // Subtracted, so i2 carries the minus sign of the equation and its coefficient is b/c
        // itself.
        i2 = i2 - h * (y[i] * y[i] + y[i - 1] * y[i - 1]);
        const N dy = y[i] - y[0];
        s11 = s11 + i1 * i1;
        s12 = s12 + i1 * i2;
        s22 = s22 + i2 * i2;
        s1y = s1y + i1 * dy;
        s2y = s2y + i2 * dy;
    }
    std::array<BcdNumber, 4> m = {s11.v, s12.v, s12.v, s22.v};
    std::array<BcdNumber, 2> g = {s1y.v, s2y.v};
    std::array<BcdNumber, 2> pq{};
    const uint16_t code = lstat_solve_system(m.data(), g.data(), 2, pq.data());
    if (code != 0) return code;
    p.b = pq[0];
    // The unknowns are b and b/c, so a solution of 0.5 and 0.05 means c = 10.
    p.c = N(pq[0]) / N(pq[1]);
    // From (c − y) = a·(y·e^(−b·x)), a straight line through the origin whose least-squares slope
    // is a.
    N num(0), den(0);
    for (int32_t i = 0; i < n; ++i) {
        const N e = exp_of(-(p.b * x[i]));
        num = num + (p.c - y[i]) * y[i] * e;
        den = den + (y[i] * e) * (y[i] * e);
    }
    p.a = num / den;
    // For fixed a and b the curve is proportional to c, so the best c is a single quotient of
    // sums.
    N gy(0), gg(0);
    for (int32_t i = 0; i < n; ++i) {
        const N gi = N(1) / (N(1) + p.a * exp_of(-(p.b * x[i])));
        gy = gy + y[i] * gi;
        gg = gg + gi * gi;
    }
    p.c = gy / gg;
    s = N(0);
    for (int32_t i = 0; i < n; ++i) {
        const N gi = N(1) / (N(1) + p.a * exp_of(-(p.b * x[i])));
        const N r = p.c * gi - y[i];
        s = s + r * r;
    }
    // Failures in the loops above are looked for here, in the four numbers that leave the
    // function.
    for (const N* v : {&p.a, &p.b, &p.c, &s}) {
        if (v->error()) return lstat_code(v->v);
    }
    return 0;
}

// The gradient and Hessian of S = Σ (f − y)² in (c, a, b), from the exact derivatives of f.
uint16_t lstat_logistic_newton_system(const N* x, const N* y, int32_t n, const Params& p,
                                      std::array<N, 3>& g, std::array<N, 9>& h) {
    g = {};
    h = {};
    for (int32_t i = 0; i < n; ++i) {
        const N e = exp_of(-(p.b * x[i]));
        const N d = N(1) + p.a * e;
        const N d2 = d * d;
        const N d3 = d2 * d;
        const N f = p.c / d;
        const N r = f - y[i];
        // The derivatives of f by c, a and b, in that order, which the gradient, the Hessian and
        // the step all keep.
        const std::array<N, 3> df = {N(1) / d, -(p.c * e / d2), p.c * p.a * x[i] * e / d2};
        const N f_ca = -(e / d2);
        const N f_cb = p.a * x[i] * e / d2;
        const N f_aa = N(2) * p.c * e * e / d3;
        const N f_ab = p.c * x[i] * e / d2 - N(2) * p.a * p.c * x[i] * e * e / d3;
        const N f_bb =
            N(2) * p.c * p.a * p.a * x[i] * x[i] * e * e / d3 - p.c * p.a * x[i] * x[i] * e / d2;
        // f is linear in c, so its second derivative by c is 0. Symmetry supplies the lower half.
        const std::array<N, 9> second = {N(0), f_ca, f_cb, f_ca, f_aa, f_ab, f_cb, f_ab, f_bb};
        for (size_t u = 0; u < 3; ++u) {
            g[u] = g[u] + N(2) * r * df[u];
            for (size_t w = 0; w < 3; ++w) {
                h[u * 3 + w] = h[u * 3 + w] + N(2) * (df[u] * df[w] + r * second[u * 3 + w]);
            }
        }
    }
    for (const N& v : g) {
        if (v.error()) return lstat_code(v.v);
    }
    return 0;
}

// S at the parameters plus t times the step (in the order c, a, b).
uint16_t lstat_logistic_trial(const Model& model, const Params& p, const std::array<N, 3>& step,
                              const N& t, Params& moved, N& s) {
    if (lstat_break()) return CALC_ERR_BREAK;
    // The step is ordered c, a, b but Params is a, b, c, hence the indices 1, 2, 0.
    moved = Params{p.a + t * step[1], p.b + t * step[2], p.c + t * step[0]};
    return model.evaluate(moved, s);
}

// On entry s must be the sum of squares at p, because the first trial is measured against it. p
// moves only to points whose sum is no larger, so it stays usable whenever the search stops.
uint16_t lstat_logistic_newton(const N* x, const N* y, N* big_a, N* f, int32_t n, Params& p, N s) {
    const Model model{x, y, big_a, f, n};
    const std::array<const char*, 6> factors = {"1", "0.1", "0.01", "0.001", "0.0001", "0.00001"};
    // The square root of 5E-11 is about 7.07E-6, a bound on relative change.
    const N tolerance = sqrt_of(N("5E-11"));
    for (int iteration = 0; iteration < NEWTON_ITERATION_LIMIT; ++iteration) {
        std::array<N, 3> g{};
        std::array<N, 9> h{};
        uint16_t code = lstat_logistic_newton_system(x, y, n, p, g, h);
        if (code != 0) return code;
        std::array<N, 3> d{};
        code = solve3(h, g, d);
        if (code != 0) return code;
        // Solving H·d = g gives the uphill direction, so the Newton step is −d.
        std::array<N, 3> step = {-d[0], -d[1], -d[2]};
        Params moved;
        N s_moved;
        bool found = false;
        // Pass 0 tries the Newton step at six lengths. If none is acceptable, as can happen where
        // the Hessian is not positive definite, pass 1 tries steepest descent with the same
        // factors.
        for (int pass = 0; pass < 2 && !found; ++pass) {
            if (pass == 1) {
                // Steepest descent along −g with the length gᵀg / (gᵀ·H·g).
                N gg(0), ghg(0);
                for (size_t u = 0; u < 3; ++u) {
                    gg = gg + g[u] * g[u];
                    N hg(0);
                    for (size_t w = 0; w < 3; ++w) hg = hg + h[u * 3 + w] * g[w];
                    ghg = ghg + g[u] * hg;
                }
                const N length = gg / ghg;
                if (length.error()) break;
                for (size_t u = 0; u < 3; ++u) step[u] = -(length * g[u]);
            }
            for (const char* factor : factors) {
                code = lstat_logistic_trial(model, p, step, N(factor), moved, s_moved);
                if (code == CALC_ERR_BREAK) return code;
                // The first factor that does not raise S is taken, not the best one. A failed
                // evaluation just moves on to a smaller factor; only a break ends the search.
                if (code == 0 && !(s_moved > s)) {
                    found = true;
                    break;
                }
            }
        }
        // With no acceptable step in either direction, the current p is the answer and counts as
        // success.
        if (!found) return 0;
        // Only a and b decide convergence; c is not tested.
        const N change_a = abs_of((moved.a - p.a) / p.a);
        const N change_b = abs_of((moved.b - p.b) / p.b);
        p = moved;
        s = s_moved;
        const N change = change_a > change_b ? change_a : change_b;
        if (change < tolerance) return 0;
    }
    // Using up the iterations is no failure: p holds the last accepted parameters.
    return 0;
}

}  // namespace

// An error value in x is returned whole, while one in y is rebuilt from its code. Note that out
// stands between x and y in the argument list.
int lstat_regression_logistic(const CalcValue& x, CalcValue& out, const CalcValue& y) {
    lstat_arm_break();
    if (lstat_is_error(x)) {
        out = x;
        return 0;
    }
    for (const CalcValue* v : {&x, &y}) {
        if (lstat_is_error(*v)) return lstat_fail(out, value_error_code(*v));
        if (value_kind(*v) != VALUE_KIND_LIST) return lstat_fail(out, CALC_ERR_NOT_LIST);
        if (lstat_is_complex_list(*v)) return lstat_fail(out, CALC_ERR_COMPLEX_IN_LIST);
    }
    const int32_t n = static_cast<int32_t>(lstat_count(x));
    if (n <= 2) return lstat_fail(out, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    if (static_cast<int32_t>(lstat_count(y)) != n) return lstat_fail(out, CALC_ERR_DIMENSION);
    const BcdNumber* xs = lstat_elements(x);
    const BcdNumber* ys = lstat_elements(y);
    if (xs == nullptr || ys == nullptr) return lstat_fail(out, CALC_ERR_MEMORY);
    // Counts runs of equal neighbours in the given order: 1, 1, 2, 3 makes three runs, while 1, 1,
    // 2, 2 makes two and is refused. Three parameters need three.
    int32_t runs = 1;
    for (int32_t i = 1; i < n; ++i) {
        if (cn_rel(xs[i], NUMOP_NE, xs[i - 1]) == 1) ++runs;
    }
    if (runs < 3) return lstat_fail(out, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    const size_t count = static_cast<size_t>(n);
    LstatWork xw, yw, aw, fw;
    if (!xw.take(count) || !yw.take(count) || !aw.take(count) || !fw.take(count)) {
        return lstat_fail(out, CALC_ERR_MEMORY);
    }
    // Copies, because sorting reorders them and the first method also rescales them in place.
    std::copy(xs, xs + n, xw.data());
    std::copy(ys, ys + n, yw.data());
    // y moves along with x so the pairs stay together. A nonzero answer is reported as a break.
    if (lstat_heap_sort_asc2(n, xw.data(), yw.data()) != 0) return lstat_fail(out, CALC_ERR_BREAK);
    // N holds exactly one stored number, so the work arrays serve as arrays of N.
    static_assert(sizeof(N) == sizeof(BcdNumber));
    N* x_n = reinterpret_cast<N*>(xw.data());
    N* y_n = reinterpret_cast<N*>(yw.data());
    N* a_n = reinterpret_cast<N*>(aw.data());
    N* f_n = reinterpret_cast<N*>(fw.data());
    Params p;
    uint16_t code = 0;
    if (n <= LM_POINT_LIMIT) {
        code = lstat_logistic_lm(x_n, y_n, a_n, f_n, n, p);
        // Memory and break codes reach the user; every other failure of the fit becomes a math
        // error.
        if (code != 0 && code != CALC_ERR_MEMORY && code != CALC_ERR_BREAK) code = CALC_ERR_MATH;
        // The method just run has no break test of its own, so a request made meanwhile is picked
        // up here.
        if (code == 0 && lstat_break()) code = CALC_ERR_BREAK;
    } else {
        N s;
        code = lstat_logistic_start(x_n, y_n, n, p, s);
        if (code == 0) code = lstat_logistic_newton(x_n, y_n, a_n, f_n, n, p, s);
        if (code != 0 && code != CALC_ERR_MEMORY && code != CALC_ERR_BREAK) code = CALC_ERR_MATH;
    }
    if (code != 0) return lstat_fail(out, code);
    std::array<BcdNumber, RESULT_COUNT> values{};
    // Elements 3 to 6 stay at the number zero, as this fit reports neither r nor r².
    for (BcdNumber& v : values) v = cn_zero();
    values[0] = p.a.v;
    values[1] = p.b.v;
    values[2] = p.c.v;
    for (size_t i = 0; i < 3; ++i) {
        values[i] = cn_clean(lstat_to_decimal(values[i]));
        if (number_is_error(values[i])) return lstat_fail(out, CALC_ERR_MATH);
    }
    // Tested after cleaning, so an a that has become 0 is refused too, as is one that cannot be
    // compared.
    if (cn_rel(values[0], NUMOP_GT, cn_zero()) != 1) return lstat_fail(out, CALC_ERR_MATH);
    CalcValue list{};
    if (!lstat_new_list(values.data(), values.size(), list))
        return lstat_fail(out, CALC_ERR_MEMORY);
    out = list;
    return 1;
}
