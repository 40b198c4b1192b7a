// Means, deviations and variances in two passes, and the sums of products.
#include "statlib/list_moments.h"

#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "statlib/lstat_support.h"
#include "value/list_stats.h"

namespace {

// Forms the count, sums, mean, variances and standard deviations of a list, optionally weighted by
// a second list, and the sums of products of two lists. The moment functions check their lists
// first, accumulate the sums in one pass, derive the mean, then run a second pass over the
// deviations from it. Both end in store_deviations, so the divisors n and n − 1 are handled in one
// place. The products have their own single-pass loop, which the two entry points at the end
// share. Results travel through reference parameters as numbers that may hold an error, so the
// return value alone doesn't tell whether each one is usable.
constexpr size_t LIST_MAX = 999;

// The six one-variable slots, for filling them with one error.
struct OneVarSlots {
    // References to the caller's own results, so fail overwrites them directly, including sums
    // already stored. σ² and s² are not among them and keep their contents when fail runs.
    BcdNumber& n;
    BcdNumber& mean;
    BcdNumber& sum;
    BcdNumber& sum_squares;
    BcdNumber& sigma_x;
    BcdNumber& sx;

    // Returns 0 so that a caller can report and leave in one statement, return slots.fail(code).
    int fail(uint16_t code) {
        lstat_results_set_error(sx, sigma_x, sum_squares, sum, code, n, mean);
        return 0;
    }
};

bool is_positive(const BcdNumber& x) {
    return number_sign_stored(x) == CMP_GREATER;
}

// The variance from the sum of squared deviations d and the divisor; a value not above zero
// (rounding can make it so) becomes 0.
BcdNumber variance(const BcdNumber& d, const BcdNumber& divisor) {
    const BcdNumber v = cn_div(d, divisor);
    // The error test comes first, so a failed division keeps its error instead of being turned
    // into 0 by the sign test.
    if (number_is_error(v) || is_positive(v)) return v;
    return cn_zero();
}

// Steps 7 to 9 shared by both forms: σ², σx, then s² and sx unless n <= 1.
void store_deviations(const BcdNumber& d, const BcdNumber& n, BcdNumber& pop_var,
                      BcdNumber& sigma_x, BcdNumber& sample_var, BcdNumber& sx) {
    const BcdNumber n1 = cn_sub(n, cn_from_int(1));
    const BcdNumber pop = variance(d, n);
    // σx is the root of the cleaned variance, so the stored pair agrees. With the data 1, 2, 3, 4,
    // d is 5 and n is 4: σ² = 1.25 and s² = 5/3.
    pop_var = cn_clean(pop);
    sigma_x = cn_clean(lstat_sqrt(pop_var));
    // The test is on the total, not on the number of elements: frequencies 0.5 and 0.5 give n = 1
    // and end here too. It keeps a zero or negative n − 1 from being used as a divisor; the
    // population results above stay valid.
    if (cn_rel(n, NUMOP_LE, cn_from_int(1)) != 0) {
        sample_var = sx = lstat_error(CALC_ERR_NOT_ENOUGH_ELEMENTS);
        return;
    }
    sample_var = cn_clean(variance(d, n1));
    sx = cn_clean(lstat_sqrt(sample_var));
}

}  // namespace

void lstat_results_set_error(BcdNumber& sx, BcdNumber& sigma_x, BcdNumber& sum_squares,
                             BcdNumber& sum, uint16_t code, BcdNumber& n, BcdNumber& mean) {
    const BcdNumber e = lstat_error(code);
    sx = sigma_x = sum_squares = sum = n = mean = e;
}

// Unweighted form. The data 1, 2, 3, 4 give n = 4, Σx = 10, Σx² = 30 and a mean of 2.5; the second
// pass then adds 2.25 + 0.25 + 0.25 + 2.25 = 5 for store_deviations.
int lstat_mean_sd(BcdNumber& mean, BcdNumber& sum, BcdNumber& sx, const CalcValue& data,
                  BcdNumber& n, BcdNumber& sum_squares, BcdNumber& sigma_x, BcdNumber& pop_var,
                  BcdNumber& sample_var) {
    OneVarSlots slots{n, mean, sum, sum_squares, sigma_x, sx};
    lstat_arm_break();
    if (lstat_is_error(data)) return slots.fail(value_error_code(data));
    if (value_kind(data) != VALUE_KIND_LIST) return slots.fail(CALC_ERR_NOT_LIST);
    if (lstat_is_complex_list(data)) return slots.fail(CALC_ERR_COMPLEX_IN_LIST);
    const size_t count = lstat_count(data);
    if (count == 0 || count > LIST_MAX) return slots.fail(CALC_ERR_DIMENSION);
    const BcdNumber* x = lstat_elements(data);
    if (x == nullptr) return slots.fail(CALC_ERR_MEMORY);
    n = cn_from_int(static_cast<int32_t>(count));
    BcdNumber s = cn_zero();
    BcdNumber s2 = cn_zero();
    for (size_t i = 0; i < count; ++i) {
        s = cn_add(s, x[i]);
        s2 = cn_add(s2, cn_mul(x[i], x[i]));
        if (lstat_break()) return slots.fail(CALC_ERR_BREAK);
    }
    // Cleaning happens once, after the loop; the running totals keep their full digits until then.
    sum = cn_clean(s);
    sum_squares = cn_clean(s2);
    if (number_is_error(sum)) {
        // Every moment depends on the sum: the deviations carry its error too rather than
        // whatever the caller's slots held before (Σx² keeps its own value).
        mean = sigma_x = sx = pop_var = sample_var = sum;
        return 1;
    }
    mean = cn_clean(cn_div(sum, n));
    // The squares can fail while the sum is fine: 1E60 is a valid element, but its square is out
    // of range. Σx and the mean therefore stay, and only the spread results take the error.
    if (number_is_error(sum_squares)) {
        sigma_x = sx = pop_var = sample_var = sum_squares;
        return 1;
    }
    if (lstat_break()) return slots.fail(CALC_ERR_BREAK);
    BcdNumber d = cn_zero();
    for (size_t i = 0; i < count; ++i) {
        const BcdNumber dev = cn_sub(x[i], mean);
        d = cn_add(d, cn_mul(dev, dev));
        if (lstat_break()) return slots.fail(CALC_ERR_BREAK);
    }
    store_deviations(d, n, pop_var, sigma_x, sample_var, sx);
    return 1;
}

// Weighted form. With x = 1, 2, 4 and f = 2, 1, 1 the sums are n = 4, Σx = 8 and Σx² = 22, the
// mean is 2, and the squared deviations weigh in as 2 + 0 + 4 = 6, so σ² = 1.5 and s² = 2.
int lstat_list_variance(const CalcValue& freq, BcdNumber& sum_squares, const CalcValue& data,
                        BcdNumber& n, BcdNumber& mean, BcdNumber& sum, BcdNumber& sigma_x,
                        BcdNumber& pop_var, BcdNumber& sx, BcdNumber& sample_var) {
    OneVarSlots slots{n, mean, sum, sum_squares, sigma_x, sx};
    lstat_arm_break();
    // Data comes before the frequencies, so its error is the one reported when both lists are bad.
    for (const CalcValue* v : {&data, &freq}) {
        if (lstat_is_error(*v)) return slots.fail(value_error_code(*v));
        if (value_kind(*v) != VALUE_KIND_LIST) return slots.fail(CALC_ERR_NOT_LIST);
        if (lstat_is_complex_list(*v)) return slots.fail(CALC_ERR_COMPLEX_IN_LIST);
    }
    const size_t count = lstat_count(data);
    if (count != lstat_count(freq) || count == 0 || count > LIST_MAX) {
        return slots.fail(CALC_ERR_DIMENSION);
    }
    const BcdNumber* x = lstat_elements(data);
    const BcdNumber* f = lstat_elements(freq);
    if (x == nullptr || f == nullptr) return slots.fail(CALC_ERR_MEMORY);
    if (lstat_break()) return slots.fail(CALC_ERR_BREAK);
    CalcValue total{};
    if (lstat_list_sum(freq, total) == 0) return slots.fail(value_error_code(total));
    if (cn_is_zero(cn_of(total))) {
        slots.fail(CALC_ERR_NOT_ENOUGH_ELEMENTS);
        // Must follow fail, which has just written the error into n as well.
        n = cn_zero();
        pop_var = sample_var = lstat_error(CALC_ERR_NOT_ENOUGH_ELEMENTS);
        return 1;
    }
    BcdNumber sf = cn_zero();
    BcdNumber sxf = cn_zero();
    BcdNumber sx2f = cn_zero();
    for (size_t i = 0; i < count; ++i) {
        // Only the sign is tested, so a frequency of 0 passes and its element adds nothing to n.
        if (number_sign_stored(f[i]) == CMP_LESS) return slots.fail(CALC_ERR_DOMAIN);
        sf = cn_add(sf, f[i]);
        sxf = cn_add(sxf, cn_mul(x[i], f[i]));
        sx2f = cn_add(sx2f, cn_mul(cn_mul(x[i], x[i]), f[i]));
        if (lstat_break()) return slots.fail(CALC_ERR_BREAK);
    }
    n = cn_clean(sf);
    sum = cn_clean(sxf);
    sum_squares = cn_clean(sx2f);
    // Everything else is divided or weighted by n, so an error here replaces all six slots.
    if (number_is_error(n)) return slots.fail(lstat_code(n));
    if (number_is_error(sum)) {
        // Unlike the unweighted form, an error in Σx also replaces Σx².
        mean = sum_squares = sigma_x = sx = pop_var = sample_var = sum;
        return 1;
    }
    if (cn_is_zero(n)) {
        mean = sigma_x = sx = lstat_error(CALC_ERR_NOT_ENOUGH_ELEMENTS);
        return 0;
    }
    if (lstat_break()) return slots.fail(CALC_ERR_BREAK);
    mean = cn_clean(cn_div(sum, n));
    if (number_is_error(sum_squares)) {
        sigma_x = sx = pop_var = sample_var = sum_squares;
        return 1;
    }
    BcdNumber d = cn_zero();
    for (size_t i = 0; i < count; ++i) {
        const BcdNumber dev = cn_sub(x[i], mean);
        d = cn_add(d, cn_mul(cn_mul(dev, dev), f[i]));
        if (lstat_break()) return slots.fail(CALC_ERR_BREAK);
    }
    store_deviations(d, n, pop_var, sigma_x, sample_var, sx);
    if (lstat_break()) return slots.fail(CALC_ERR_BREAK);
    return 1;
}

int lstat_list_variance_call(const CalcValue& freq, BcdNumber& sum, BcdNumber& n, BcdNumber& mean,
                             const CalcValue& data, BcdNumber& sum_squares, BcdNumber& sigma_x,
                             BcdNumber& sx) {
    // A named object, so the override lasts until the function returns; an unnamed temporary would
    // end with this statement.
    const SetupOverride exact_off(&SystemState::exact_results, 0);
    BcdNumber pop_var{};
    BcdNumber sample_var{};
    return lstat_list_variance(freq, sum_squares, data, n, mean, sum, sigma_x, pop_var, sx,
                               sample_var);
}

namespace {

// Σ x·y·w over two (or three) real lists; a null w weighs every product 1.
int sum_of_products(const CalcValue& x, const CalcValue& y, const CalcValue* freq,
                    BcdNumber& result) {
    const CalcValue* lists[] = {&x, &y, freq};
    for (const CalcValue* v : lists) {
        if (v == nullptr) continue;
        // The comma expression stores the error in result and then returns 0.
        if (lstat_is_error(*v)) return result = lstat_error(value_error_code(*v)), 0;
        if (value_kind(*v) != VALUE_KIND_LIST) return result = lstat_error(CALC_ERR_NOT_LIST), 0;
        if (lstat_is_complex_list(*v)) return result = lstat_error(CALC_ERR_COMPLEX_IN_LIST), 0;
    }
    const size_t count = lstat_count(x);
    // The null test must stand before the dereference, since the unweighted call passes no
    // frequency list.
    if (lstat_count(y) != count || (freq != nullptr && lstat_count(*freq) != count)) {
        result = lstat_error(CALC_ERR_DIMENSION);
        return 0;
    }
    const BcdNumber* xs = lstat_elements(x);
    const BcdNumber* ys = lstat_elements(y);
    const BcdNumber* fs = freq != nullptr ? lstat_elements(*freq) : nullptr;
    // Null element pointers matter only when there is something to read. Two empty lists without
    // frequencies skip the loop and leave the sum at its starting zero.
    if (count > 0 && (xs == nullptr || ys == nullptr || (freq != nullptr && fs == nullptr))) {
        result = lstat_error(CALC_ERR_MEMORY);
        return 0;
    }
    if (freq != nullptr) {
        CalcValue total{};
        if (lstat_list_sum(*freq, total) == 0) return result = cn_of(total), 0;
        if (cn_is_zero(cn_of(total))) return result = lstat_error(CALC_ERR_NOT_ENOUGH_ELEMENTS), 0;
    }
    BcdNumber s = cn_zero();
    for (size_t i = 0; i < count; ++i) {
        BcdNumber term = cn_mul(xs[i], ys[i]);
        if (fs != nullptr) {
            if (number_sign_stored(fs[i]) == CMP_LESS) {
                result = lstat_error(CALC_ERR_DOMAIN);
                return 0;
            }
            term = cn_mul(term, fs[i]);
        }
        s = cn_add(s, term);
        // Stops at the first failed term or addition, so result carries the error that occurred
        // first.
        if (number_is_error(s)) return result = s, 0;
        if (lstat_break()) return result = lstat_error(CALC_ERR_BREAK), 0;
    }
    result = cn_clean(s);
    return number_is_error(result) ? 0 : 1;
}

}  // namespace

// The parameters arrive as y, result, x; x is checked first, so its error wins over one in y.
int lstat_sum_xy(const CalcValue& y, BcdNumber& result, const CalcValue& x) {
    return sum_of_products(x, y, nullptr, result);
}

int lstat_sum_xy_freq(const CalcValue& x, const CalcValue& y, BcdNumber& result,
                      const CalcValue& freq) {
    return sum_of_products(x, y, &freq, result);
}
