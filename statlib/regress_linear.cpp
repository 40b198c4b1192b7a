// The weighted straight line, the polynomial fits of degree 1 to 4 (normal equations from
// 2d + 1 power sums, a Hankel matrix) and the four models that become straight lines after
// taking logarithms; with them the small services all regressions share.
#include "statlib/regression.h"

#include <array>

#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "statlib/lstat_support.h"
#include "value/value_convert.h"
#include "value/value_tests.h"

namespace {

// Fits lines and polynomials to two lists with optional frequencies and answers 1 with a new
// seven-element list in out, or 0 with an error value there. The regression entry points run
// check_lists first; the straight line and the logarithm models then meet in
// lstat_linreg_weighted, while degrees 2 to 4 build and solve their own system. Coefficients start
// at element 0, and the fits that go through the straight line put r and r² in elements 5 and 6.
// Work memory comes from block slots, so an exit must give back what was taken before it, and a
// finished result block passes to the caller.
constexpr size_t RESULT_COUNT = 7;

// 1.0000000004: the bound above which |r| and r² count as failed.
BcdNumber r_threshold() {
    // The margin above 1 absorbs rounding: an |r| of 1.0000000001 is kept, while 1.000001 is
    // replaced by an error.
    return cn_from_text("1.0000000004");
}

int fail(CalcValue& out, uint16_t code) {
    return lstat_fail(out, code);
}

// A new result list of the values.
int answer_list(const BcdNumber* values, size_t n, CalcValue& out) {
    // Built in a local first, so out changes only when the new block is there or the error is set.
    // On success the block belongs to whoever holds out.
    CalcValue list{};
    if (!lstat_new_list(values, n, list)) return fail(out, CALC_ERR_MEMORY);
    out = list;
    return 1;
}

// The round-off tail of every element removed; an error element fails the list (freed).
int clean_result_list(CalcValue& out) {
    // Source and target are the same value, so the element pointer is fetched after this call.
    value_clean_tail(out, out);
    const BcdNumber* e = value_elements(out);
    const size_t n = value_element_count(out);
    for (size_t i = 0; i < n && e != nullptr; ++i) {
        if (number_is_error(e[i])) {
            // The code is read before the block is freed because e points into that block. Freeing
            // comes before fail, which overwrites out and with it the only handle.
            const uint16_t code = lstat_code(e[i]);
            mcs_block_free(value_ref(out).handle);
            return fail(out, code);
        }
    }
    return 1;
}

// The common list checks of a worker: 0 or the code that refuses them.
uint16_t check_lists(const CalcValue& x, const CalcValue& y, const CalcValue* freq) {
    // The order decides which error wins: x before y before freq, and for each list an error value
    // it carries before its kind, its complex mark and its data. A null freq means unweighted and
    // is skipped.
    for (const CalcValue* v : {&x, &y, freq}) {
        if (v == nullptr) continue;
        if (lstat_is_error(*v)) return value_error_code(*v);
        if (value_kind(*v) != VALUE_KIND_LIST) return CALC_ERR_NOT_LIST;
        if (lstat_is_complex_list(*v)) return CALC_ERR_COMPLEX_IN_LIST;
        if (lstat_elements(*v) == nullptr && lstat_count(*v) > 0) return CALC_ERR_MEMORY;
    }
    // Lengths are compared after all kinds are known to be lists. Empty lists of equal length
    // pass, so minimum counts are up to the callers.
    const size_t n = lstat_count(x);
    if (lstat_count(y) != n || (freq != nullptr && lstat_count(*freq) != n)) {
        return CALC_ERR_DIMENSION;
    }
    return 0;
}

}  // namespace

// One pass that keeps the running extremes. An empty, complex or dataless list answers 0 with both
// outputs untouched, so callers initialise them; a failed comparison or a break answers 0 with the
// error number in both outputs.
int lstat_list_max_min(const CalcValue& list, BcdNumber& largest, BcdNumber& smallest) {
    if (lstat_is_complex_list(list)) return 0;
    const BcdNumber* x = lstat_elements(list);
    const size_t n = lstat_count(list);
    if (x == nullptr || n == 0) return 0;
    BcdNumber hi = x[0];
    BcdNumber lo = x[0];
    for (size_t i = 1; i < n; ++i) {
        if (lstat_break()) {
            largest = smallest = lstat_error(CALC_ERR_BREAK);
            return 0;
        }
        const int above = cn_rel(x[i], NUMOP_GT, hi);
        const int below = cn_rel(x[i], NUMOP_LT, lo);
        // cn_rel gives 1 for true, 0 for false and a negative value when it cannot compare. The
        // element's own error is passed on if it has one; otherwise a math error stands for the
        // failure.
        if (above < 0 || below < 0) {
            largest = smallest = number_is_error(x[i]) ? x[i] : lstat_error(CALC_ERR_MATH);
            return 0;
        }
        if (above == 1) hi = x[i];
        if (below == 1) lo = x[i];
    }
    largest = hi;
    smallest = lo;
    return 1;
}

// Builds x^k from x² and x⁴ with few multiplications, for instance x⁷ = (x⁴·x²)·x. The limit of 8
// is the highest power sum that degree 4 needs. Any other k, 0 included, answers 0 and hands back
// x itself, not 1.
int lstat_power_of(const BcdNumber& x, BcdNumber& out, int k) {
    if (k < 1 || k > 8) {
        out = x;
        return 0;
    }
    const BcdNumber x2 = cn_mul(x, x);
    const BcdNumber x4 = cn_mul(x2, x2);
    switch (k) {
        case 1:
            out = x;
            break;
        case 2:
            out = x2;
            break;
        case 3:
            out = cn_mul(x2, x);
            break;
        case 4:
            out = x4;
            break;
        case 5:
            out = cn_mul(x4, x);
            break;
        case 6:
            out = cn_mul(x4, x2);
            break;
        case 7:
            out = cn_mul(cn_mul(x4, x2), x);
            break;
        default:
            out = cn_mul(x4, x4);
            break;
    }
    return 1;
}

// Moves the elements of a list into values, which must have room for all of them, and frees the
// list's block. The handle inside out is dead afterwards. A value that is no list is left alone.
void lstat_free_work(BcdNumber* values, CalcValue& out) {
    if (value_kind(out) != VALUE_KIND_LIST) return;
    const BcdNumber* e = value_elements(out);
    const size_t n = value_element_count(out);
    for (size_t i = 0; i < n && e != nullptr; ++i) {
        // An element marked complex becomes a non-real error, while an error element is copied as
        // it is, even if its first byte has that mark bit set.
        values[i] = (e[i].bytes[0] & VALUE_MARK_COMPLEX) != 0 && !number_is_error(e[i])
                        ? lstat_error(CALC_ERR_NON_REAL)
                        : e[i];
    }
    mcs_block_free(value_ref(out).handle);
}

// Sums over coordinates measured from the smallest x and y, which keeps the products small and
// loses fewer digits in the differences below. For x = 10, 11, 12 and y = 5, 7, 9 the origin is
// (10, 5), the sums are sx = 3, sy = 6, sxy = 10, sxx = 5, syy = 20, and the result is a = 2, b =
// −15, r = 1.
int lstat_linreg_weighted(const CalcValue* freq, const CalcValue& y, const CalcValue& x,
                          CalcValue& result) {
    BcdNumber hi{};
    BcdNumber x0{};
    BcdNumber y0{};
    // The second search runs only if the first succeeds, so hi holds the error of the one that
    // failed. If neither output was written, the math error is used.
    if (lstat_list_max_min(x, hi, x0) == 0 || lstat_list_max_min(y, hi, y0) == 0) {
        return fail(result, number_is_error(hi) ? lstat_code(hi) : uint16_t{CALC_ERR_MATH});
    }
    x0 = lstat_to_exact(x0);
    y0 = lstat_to_exact(y0);
    const size_t n = lstat_count(x);
    const BcdNumber* xs = lstat_elements(x);
    const BcdNumber* ys = lstat_elements(y);
    const BcdNumber* fs = freq != nullptr ? lstat_elements(*freq) : nullptr;
    // Without frequencies the total weight is the point count at once; with them it is summed in
    // the loop.
    BcdNumber total = freq != nullptr ? cn_zero() : cn_from_int(static_cast<int32_t>(n));
    BcdNumber sx = cn_zero(), sy = cn_zero(), sxy = cn_zero(), sxx = cn_zero(), syy = cn_zero();
    if (freq != nullptr && (lstat_count(*freq) == 0 || fs == nullptr)) {
        return fail(result, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    }
    size_t used = 0;
    for (size_t i = 0; i < n; ++i) {
        BcdNumber w = cn_from_int(1);
        if (fs != nullptr) {
            w = fs[i];
            const int below = cn_rel(w, NUMOP_LT, cn_zero());
            // A negative weight is a domain error and an uncomparable one reports its own code.
            // Zero is allowed: such a point adds nothing to the sums and is not counted in used.
            if (below != 0)
                return fail(result, below < 0 ? lstat_code(w) : uint16_t{CALC_ERR_DOMAIN});
            if (cn_rel(w, NUMOP_GT, cn_zero()) == 1) ++used;
            w = lstat_to_exact(w);
        }
        const BcdNumber dx = cn_sub(lstat_to_exact(xs[i]), x0);
        const BcdNumber dy = cn_sub(lstat_to_exact(ys[i]), y0);
        if (fs != nullptr) {
            total = cn_add(total, w);
            sx = cn_add(sx, cn_mul(dx, w));
            sy = cn_add(sy, cn_mul(dy, w));
            sxy = cn_add(sxy, cn_mul(cn_mul(dx, dy), w));
            sxx = cn_add(sxx, cn_mul(cn_mul(dx, dx), w));
            syy = cn_add(syy, cn_mul(cn_mul(dy, dy), w));
        } else {
            sx = cn_add(sx, dx);
            sy = cn_add(sy, dy);
            sxy = cn_add(sxy, cn_mul(dx, dy));
            sxx = cn_add(sxx, cn_mul(dx, dx));
            syy = cn_add(syy, cn_mul(dy, dy));
        }
        if (lstat_break()) return fail(result, CALC_ERR_BREAK);
    }
    // At least two points must carry weight, since one point fixes no line. The unweighted case
    // has no such test here.
    if (fs != nullptr && used < 2) return fail(result, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    // These are W times the centred sums, so no mean is divided out and rounding stays low. In the
    // example cxy = 3·10 − 3·6 = 12, cxx = 15 − 9 = 6 and cyy = 60 − 36 = 24.
    const BcdNumber cxy = cn_sub(cn_mul(total, sxy), cn_mul(sx, sy));
    const BcdNumber cxx = cn_sub(cn_mul(total, sxx), cn_mul(sx, sx));
    const BcdNumber cyy = cn_sub(cn_mul(total, syy), cn_mul(sy, sy));
    // cxx is 0 when the weighted points share one x, so the quotient is tested before anything is
    // built on it.
    const BcdNumber a = cn_div(cxy, cxx);
    if (number_is_error(a)) return fail(result, lstat_code(a));
    BcdNumber t = cn_mul(a, sx);
    t = cn_sub(sy, t);
    BcdNumber b = cn_div(t, total);
    // Moves the intercept back to the original axes: b = (sy − a·sx)/W − a·x0 + y0. In the example
    // this is 0 − 20 + 5 = −15.
    t = cn_mul(a, x0);
    b = cn_sub(b, t);
    b = cn_add(b, y0);
    if (number_is_error(b)) return fail(result, lstat_code(b));
    // With weights of 0 or more neither factor can be negative mathematically, so a negative
    // product shows that rounding has swamped the sums.
    if (cn_rel(cn_mul(cxx, cyy), NUMOP_LT, cn_zero()) == 1) return fail(result, CALC_ERR_MATH);
    BcdNumber r = cn_div(cxy, cn_mul(lstat_sqrt(cn_abs(cxx)), lstat_sqrt(cn_abs(cyy))));
    // Two listed points lie on their line exactly, so r is set to the sign alone. A quotient that
    // failed, as for a level line, compares as not below zero and becomes 1.
    if (n == 2) r = cn_from_int(cn_rel(r, NUMOP_LT, cn_zero()) == 1 ? -1 : 1);
    // A value past the bound only turns this element into an error; the call still succeeds and a
    // and b stay usable.
    if (cn_rel(cn_abs(r), NUMOP_GT, r_threshold()) == 1) r = lstat_error(CALC_ERR_MATH);
    // The product of the two slopes, y on x and x on y, avoids the square roots and their
    // rounding: 12/6 · 12/24 = 1 in the example.
    BcdNumber r2 = cn_mul(cn_div(cxy, cxx), cn_div(cxy, cyy));
    if (n == 2) r2 = cn_from_int(1);
    if (cn_rel(r2, NUMOP_GT, r_threshold()) == 1) r2 = lstat_error(CALC_ERR_MATH);
    r = cn_clean(r);
    r2 = cn_clean(r2);
    // When cleaning has made r a whole number, r² is taken from it so that the pair agrees; r = 1
    // cannot stand beside 0.9999999999999.
    if (!number_is_error(r) && value_is_integer(r) != 0) r2 = cn_mul(r, r);
    std::array<BcdNumber, RESULT_COUNT> values = {a, b, cn_zero(), cn_zero(), cn_zero(), r, r2};
    for (BcdNumber& v : values) v = lstat_to_decimal(v);
    return answer_list(values.data(), values.size(), result);
}

// Degree 1 goes to the weighted line; the others set up normal equations with the highest power
// first. More points than the degree are required, and with frequencies more points of positive
// weight.
int lstat_regression_poly(const CalcValue& y, int degree, const CalcValue& x, const CalcValue* freq,
                          CalcValue& out) {
    lstat_arm_break();
    const uint16_t code = check_lists(x, y, freq);
    if (code != 0) return fail(out, code);
    const size_t n = lstat_count(x);
    const size_t d = static_cast<size_t>(degree);
    if (degree < 1 || degree > 4 || n <= d) return fail(out, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    if (degree == 1) {
        // The setting is held at 0 only while this scope runs, so the straight line works without
        // exact results.
        const SetupOverride exact_off(&SystemState::exact_results, 0);
        if (lstat_linreg_weighted(freq, y, x, out) == 0) return 0;
        // Element by element: an r or r² that failed its bound stays an error beside a and b.
        BcdNumber* e = value_elements(out);
        for (size_t i = 0; i < RESULT_COUNT; ++i) e[i] = cn_clean(e[i]);
        return 1;
    }
    const BcdNumber* xs = lstat_elements(x);
    const BcdNumber* ys = lstat_elements(y);
    const BcdNumber* fs = freq != nullptr ? lstat_elements(*freq) : nullptr;
    LstatWork xw;
    LstatWork yw;
    // The LstatWork owners free their blocks on every return below, so the error exits need no
    // cleanup of their own.
    if (!xw.take(n) || !yw.take(n)) return fail(out, CALC_ERR_MEMORY);
    BcdNumber hi{};
    BcdNumber lo{};
    if (lstat_list_max_min(x, hi, lo) == 0) return fail(out, lstat_code(hi));
    // A single x value cannot fix a curve, and is refused before any sums are formed.
    if (cn_is_zero(cn_sub(hi, lo))) return fail(out, CALC_ERR_MATH);
    BcdNumber m = cn_zero();
    BcdNumber q = cn_zero();
    // Only the parabola is moved to the smallest x and y; degrees 3 and 4 use the data as given,
    // with m and q at 0 and unused later.
    if (degree == 2) {
        m = lo;
        if (lstat_list_max_min(y, hi, q) == 0) return fail(out, lstat_code(hi));
    }
    for (size_t i = 0; i < n; ++i) {
        xw[i] = degree == 2 ? cn_sub(xs[i], m) : xs[i];
        yw[i] = degree == 2 ? cn_sub(ys[i], q) : ys[i];
        if (lstat_break()) return fail(out, CALC_ERR_BREAK);
    }
    const size_t size = d + 1;
    // Sized for degree 4: a 5 × 5 matrix with five right-hand sides. Smaller systems pack their
    // rows by size, not by 5.
    std::array<BcdNumber, 25> matrix{};
    std::array<BcdNumber, 5> vector{};
    if (lstat_break()) return fail(out, CALC_ERR_BREAK);
    BcdNumber w_total = cn_from_int(static_cast<int32_t>(n));
    if (fs != nullptr) {
        size_t positive = 0;
        w_total = cn_zero();
        for (size_t i = 0; i < n; ++i) {
            const int below = cn_rel(fs[i], NUMOP_LT, cn_zero());
            if (below != 0)
                return fail(out, below < 0 ? lstat_code(fs[i]) : uint16_t{CALC_ERR_DOMAIN});
            if (cn_rel(fs[i], NUMOP_GT, cn_zero()) == 1) ++positive;
            w_total = cn_add(w_total, fs[i]);
        }
        if (number_is_error(w_total)) return fail(out, lstat_code(w_total));
        if (positive <= d) return fail(out, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    }
    // S_k = Σ f·x'^k (k = 0..2d, S_0 = W) and T_k = Σ f·x'^k·y' (k = 0..d).
    std::array<BcdNumber, 9> s{};
    std::array<BcdNumber, 5> t{};
    s[0] = lstat_to_exact(w_total);
    // One loop makes both kinds of sums. For d = 2, k = 1 to 4 gives S_1 to S_4, and k = 5, 6, 7
    // gives T_0, T_1, T_2.
    for (size_t k = 1; k <= 2 * d + d + 1; ++k) {
        const bool power_sum = k <= 2 * d;
        const size_t e = power_sum ? k : k - 2 * d - 1;  // T_0.. after S_2d
        if (lstat_break()) return fail(out, CALC_ERR_BREAK);
        BcdNumber sum = cn_zero();
        for (size_t i = 0; i < n; ++i) {
            BcdNumber term = cn_from_int(1);
            // Exponent 0 has to keep the term at 1, because lstat_power_of would answer x for it.
            if (e > 0) lstat_power_of(xw[i], term, static_cast<int>(e));
            if (!power_sum) term = cn_mul(term, yw[i]);
            if (fs != nullptr) term = cn_mul(term, fs[i]);
            sum = cn_add(sum, term);
        }
        sum = lstat_to_exact(sum);
        if (number_is_error(sum)) return fail(out, lstat_code(sum));
        (power_sum ? s[k] : t[e]) = sum;
    }
    for (size_t i = 0; i < size; ++i) {
        // Descending powers make c[0] the leading coefficient. For d = 2 the rows are S_4 S_3 S_2,
        // S_3 S_2 S_1, S_2 S_1 S_0 against T_2, T_1, T_0.
        for (size_t j = 0; j < size; ++j) matrix[i * size + j] = s[2 * d - i - j];
        vector[i] = t[d - i];
    }
    std::array<BcdNumber, 5> c{};
    const uint16_t solved =
        lstat_solve_system(matrix.data(), vector.data(), static_cast<int>(size), c.data());
    // The solver's code for infinitely many solutions is reported as an invalid setting; its other
    // codes pass through.
    if (solved != 0) {
        return fail(out, solved == CALC_ERR_INFINITE_SOLUTIONS ? uint16_t{CALC_ERR_INVALID_SETTING}
                                                               : solved);
    }
    for (size_t i = 0; i < size; ++i) {
        c[i] = cn_clean(lstat_to_decimal(c[i]));
        if (number_is_error(c[i])) return fail(out, lstat_code(c[i]));
    }
    // Expands a·(x − m)² + c1·(x − m) + c2 + q. With m = 1, q = 3 and c = 2, 0, 0 this gives 2x² −
    // 4x + 5, which is 3 at x = 1.
    if (degree == 2) {
        const BcdNumber a = c[0];
        const BcdNumber b = cn_sub(c[1], cn_mul(cn_mul(cn_from_int(2), a), m));
        const BcdNumber cc =
            cn_add(cn_add(c[2], cn_sub(cn_mul(a, cn_mul(m, m)), cn_mul(c[1], m))), q);
        c[0] = a;
        c[1] = b;
        c[2] = cc;
    }
    // Elements beyond the coefficients hold the number zero, so a cubic fills 0 to 3 and leaves 4
    // to 6 at zero. No r is computed for these degrees.
    std::array<BcdNumber, RESULT_COUNT> values{};
    for (BcdNumber& v : values) v = cn_zero();
    for (size_t i = 0; i < size; ++i) values[i] = c[i];
    if (answer_list(values.data(), values.size(), out) == 0) return 0;
    return clean_result_list(out);
}

namespace {

// LOG takes the logarithm of x only, EXP and EXP_AB of y only, and POWER of both.
enum class LogModel { LOG, EXP, POWER, EXP_AB };

// Transforms copies of the lists, fits a line to them and turns its slope and intercept into the
// model's parameters. The r and r² in the result therefore describe the transformed points, not
// the original ones.
int log_family(LogModel model, const CalcValue* freq, const CalcValue& y, CalcValue& out,
               const CalcValue& x) {
    lstat_arm_break();
    const uint16_t code = check_lists(x, y, freq);
    if (code != 0) return fail(out, code);
    const size_t n = lstat_count(x);
    if (n == 1) return fail(out, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    if ((model == LogModel::LOG || model == LogModel::POWER) && lstat_break()) {
        return fail(out, CALC_ERR_BREAK);
    }
    const bool ln_x = model == LogModel::LOG || model == LogModel::POWER;
    const bool ln_y = model != LogModel::LOG;
    CalcValue xt{};
    CalcValue yt{};
    // The logarithms are written into these copies, so the caller's lists stay as they are. Both
    // blocks are owned here and must be freed on each way out.
    if (!lstat_new_list(lstat_elements(x), n, xt)) return fail(out, CALC_ERR_MEMORY);
    if (!lstat_new_list(lstat_elements(y), n, yt)) {
        mcs_block_free(value_ref(xt).handle);
        return fail(out, CALC_ERR_MEMORY);
    }
    const auto release = [&] {
        mcs_block_free(value_ref(xt).handle);
        mcs_block_free(value_ref(yt).handle);
    };
    BcdNumber* xe = value_elements(xt);
    BcdNumber* ye = value_elements(yt);
    for (size_t i = 0; i < n; ++i) {
        if (ln_x) xe[i] = lstat_ln(xe[i]);
        if (ln_y) ye[i] = lstat_ln(ye[i]);
        for (const BcdNumber* e : {&xe[i], &ye[i]}) {
            if (number_is_error(*e)) {
                // Saved before release because e points into one of the two blocks.
                const uint16_t c = lstat_code(*e);
                release();
                return fail(out, c);
            }
        }
        if (lstat_break()) {
            release();
            return fail(out, CALC_ERR_BREAK);
        }
    }
    int ok = 0;
    {
        // The inner scope ends the override right after the fit, before the exponentials below are
        // taken.
        const SetupOverride exact_off(&SystemState::exact_results, 0);
        ok = lstat_linreg_weighted(freq, yt, xt, out);
    }
    // Freed before the result is looked at, so success and failure share one release.
    release();
    if (ok == 0) return 0;
    BcdNumber* r = value_elements(out);
    // Copied out first, as the cases below overwrite both elements. The line gives slope then
    // intercept, while the models answer the constant first.
    const BcdNumber slope = r[0];
    const BcdNumber intercept = r[1];
    // For y = 3x² the line is ln y = ln 3 + 2·ln x, so POWER answers 3 and 2. For y = 5·2^x the
    // slope is ln 2, and EXP_AB answers 5 and 2.
    switch (model) {
        case LogModel::LOG:
            r[0] = intercept;
            r[1] = slope;
            break;
        case LogModel::EXP:
        case LogModel::POWER:
            r[0] = lstat_exp(intercept);
            r[1] = slope;
            break;
        case LogModel::EXP_AB:
            r[0] = lstat_exp(intercept);
            r[1] = lstat_exp(slope);
            break;
    }
    for (int i = 0; i < 2; ++i) {
        if (number_is_error(r[i])) {
            const uint16_t c = lstat_code(r[i]);
            mcs_block_free(value_ref(out).handle);
            return fail(out, c);
        }
    }
    // Any error element fails the fit here, r and r² included; the degree 1 polynomial keeps them
    // in its list instead.
    return clean_result_list(out);
}

}  // namespace

// Fits y = a + b·ln x and answers a, then b. The points (1, 2) and (e, 5) give a = 2 and b = 3.
int lstat_regression_log(const CalcValue* freq, const CalcValue& y, CalcValue& out,
                         const CalcValue& x) {
    return log_family(LogModel::LOG, freq, y, out, x);
}

// Fits y = a·e^(b·x); a y without a real logarithm cannot be used.
int lstat_regression_exp(const CalcValue* freq, const CalcValue& y, CalcValue& out,
                         const CalcValue& x) {
    return log_family(LogModel::EXP, freq, y, out, x);
}

// Fits y = a·x^b, so both x and y must have logarithms.
int lstat_regression_power(const CalcValue* freq, const CalcValue& y, CalcValue& out,
                           const CalcValue& x) {
    return log_family(LogModel::POWER, freq, y, out, x);
}

// Fits y = a·b^x; the base b is the exponential of the line's slope.
int lstat_regression_exp_ab(const CalcValue* freq, const CalcValue& y, CalcValue& out,
                            const CalcValue& x) {
    return log_family(LogModel::EXP_AB, freq, y, out, x);
}
