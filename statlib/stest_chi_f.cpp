// Chi-square tests, the 2-sample F test and the F probability of the analyses of variance.
#include "statlib/stest_chi_f.h"

#include "base/system_state.h"
#include "statlib/stat_lists.h"
#include "statlib/stest_checks.h"
#include "statlib/stest_linreg.h"
#include "statlib/stest_support.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"

namespace {

// The observed table: a matrix item (mode 0) or a copy of a matrix value's elements.
struct Table {
    bool item = false;   // read from the matrix item, else from the copy
    int32_t matrix = 0;  // the item: Mat A..Z as 1..26
    LstatWork copy;
    uint16_t rows = 0, columns = 0;

    // Row i and column j count from 1 in both forms. The copy is stored row by row: with 3
    // columns, row 2 column 1 is element (2 - 1) * 3 + 0 = 3.
    uint16_t read(uint32_t i, uint32_t j, BcdNumber& out) const {
        if (!item) {
            out = copy[(i - 1) * columns + (j - 1)];
            return CALC_OK;
        }
        return stat_matrix_element_read(i, out, matrix, j);
    }
};

// Opens the table; a value's elements are copied first, so that re-creating the answer matrix
// cannot take them away.
uint16_t open_table(const ChiTwoWayRec& rec, int32_t mode, Table& t) {
    // Mode 0 only notes the matrix number and size, and the elements are read from the item when
    // needed. Any other mode takes the matrix value from the chi2 slot, which later receives the
    // statistic.
    if (mode == 0) {
        t.item = true;
        t.matrix = rec.observed;
        static_cast<void>(item_matrix_dims(rec.observed, t.rows, t.columns, ITEM_MATRIX));
        return CALC_OK;
    }
    const CalcValue v = stest_slot_value(rec.chi2);
    if (value_kind(v) != VALUE_KIND_MATRIX) return CALC_ERR_NOT_MATRIX;
    if (value_is_complex(v) != 0) return STAT_ERR_COMPLEX_IN_MATRIX;
    const ValueRef ref = value_ref(v);
    t.rows = ref.count;
    t.columns = ref.columns;
    const BcdNumber* elements = value_elements(v);
    const size_t n = static_cast<size_t>(t.rows) * t.columns;
    if (elements == nullptr || !t.copy.take(n)) return CALC_ERR_MEMORY;
    for (size_t k = 0; k < n; ++k) t.copy[k] = elements[k];
    return CALC_OK;
}

uint16_t ans_read(uint32_t i, uint32_t j, BcdNumber& out) {
    // Whatever the reason for a failed read, the caller sees a memory error, since the answer
    // matrix was created by the test itself.
    return stat_matrix_element_read(i, out, ITEM_MATRIX_ANS, j) == 0 ? CALC_OK : CALC_ERR_MEMORY;
}

uint16_t ans_write(uint32_t i, uint32_t j, const BcdNumber& value) {
    const CalcValue v = cv_of(value);
    return item_matrix_write_element(ITEM_MATRIX_ANS, i, j, v, ITEM_MATRIX) == 0 ? CALC_OK
                                                                                 : CALC_ERR_MEMORY;
}

// An observed count: its error, 16 when negative, 64 when not an integer.
uint16_t check_count(const BcdNumber& o) {
    return stest_check_nonneg_int(o);
}

}  // namespace

// Makes two passes over the table. The first checks the counts and forms the row totals; the
// second works column by column, replacing the answer matrix with expected counts while summing
// chi-square. A failure after the matrix is re-created leaves it partly filled.
uint16_t stest_chi_two_way(ChiTwoWayRec& rec, int32_t mode) {
    Table table;
    if (const uint16_t code = open_table(rec, mode, table)) return code;
    const uint16_t rows = table.rows, cols = table.columns;
    // A single row or column would give zero degrees of freedom.
    if (rows <= 1 || cols <= 1) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    if (item_matrix_recreate(ITEM_MATRIX_ANS, rows, cols, ITEM_MATRIX) != 0) {
        return CALC_ERR_MEMORY;
    }
    lstat_arm_break();
    // Row totals, kept in the last column of the answer matrix until the expected counts
    // overwrite them.
    BcdNumber total = cn_zero();
    for (uint32_t i = 1; i <= rows; ++i) {
        BcdNumber row = cn_zero();
        for (uint32_t j = 1; j <= cols; ++j) {
            BcdNumber o{};
            if (const uint16_t code = table.read(i, j, o)) return code;
            // The counts are checked in this pass only; the second pass reads the same cells again
            // and relies on it.
            if (const uint16_t code = check_count(o)) return code;
            row = cn_add(row, o);
            if (lstat_break()) return CALC_ERR_BREAK;
        }
        // An empty row would make its expected counts zero, and the contributions divide by the
        // root of the expected count. The column totals are tested below for the same reason.
        if (cn_is_zero(row)) return CALC_ERR_MATH;
        if (const uint16_t code = ans_write(i, cols, row)) return code;
        total = cn_add(total, row);
    }
    const BcdNumber maxv = stest_maxv();
    const BcdNumber e50 = stest_pow10(50);
    BcdNumber chi2 = cn_zero();
    // The columns must run from left to right. The row totals sit in the last column, so they
    // survive until that column is processed, and even there each total is read before its own
    // cell is overwritten.
    for (uint32_t j = 1; j <= cols; ++j) {
        BcdNumber column = cn_zero();
        for (uint32_t i = 1; i <= rows; ++i) {
            BcdNumber o{};
            if (const uint16_t code = table.read(i, j, o)) return code;
            column = cn_add(column, o);
        }
        if (cn_is_zero(column)) return CALC_ERR_MATH;
        for (uint32_t i = 1; i <= rows; ++i) {
            BcdNumber row{}, o{};
            // For the table 10, 20 / 30, 40 the first cell has row total 30 and column total 40,
            // so the expected count is 40 * 30 / 100 = 12. Dividing the largest number by the row
            // total tests for overflow without forming the product.
            if (const uint16_t code = ans_read(i, cols, row)) return code;
            if (const uint16_t code = table.read(i, j, o)) return code;
            // Totals too large for their product are scaled down by 10^50 twice.
            const BcdNumber e =
                stest_holds(cn_div(maxv, row), NUMOP_GT, column)
                    ? cn_div(cn_mul(column, row), total)
                    : cn_mul(
                          cn_mul(cn_div(cn_mul(cn_div(row, e50), cn_div(column, e50)), total), e50),
                          e50);
            if (const uint16_t code = ans_write(i, j, e)) return code;
            // The contribution (o - e)² / e is formed as (o / √e - √e)², which avoids squaring the
            // full difference. With o = 30 and e = 25 this is (6 - 5)² = 1, the same as 25 / 25.
            const BcdNumber root = stest_sqrt(e);
            const BcdNumber d = cn_sub(cn_div(o, root), root);
            chi2 = cn_add(chi2, cn_mul(d, d));
            if (number_is_error(chi2)) return lstat_code(chi2);
            if (lstat_break()) return CALC_ERR_BREAK;
        }
    }
    // A table of 3 rows and 4 columns has 2 * 3 = 6 degrees of freedom.
    const BcdNumber df = cn_mul(stest_num(rows - 1), stest_num(cols - 1));
    const BcdNumber upper = stest_pow10(11);
    BcdNumber p{};
    // The right tail is integrated up to 10^11 only. A larger statistic is replaced by that bound
    // as the lower limit, so the limits never come in reverse order; rec.chi2 still receives the
    // true value.
    const BcdNumber lower = stest_holds(chi2, NUMOP_GT, upper) ? upper : chi2;
    if (const uint16_t code = stest_chi_cd(lower, upper, df, p)) return code;
    // The probability is stored before it is checked, while chi2 and df are stored only after it
    // passes. On failure the record can thus hold a new p beside the old chi2.
    rec.p = stest_clean(p);
    if (stest_check_probability(rec.p) != 0) return CALC_ERR_MATH;
    rec.chi2 = stest_clean(chi2);
    rec.df = stest_clean(df);
    return CALC_OK;
}

// In value mode the chi2 and p slots bring in the observed and expected lists. Both slots are
// overwritten with results only after the loop has read the last element, and that order must be
// kept.
uint16_t stest_chi_gof(ChiGofRec& rec, int32_t mode) {
    const CalcValue observed = stest_slot_value(rec.chi2);
    const CalcValue expected = stest_slot_value(rec.p);
    int32_t k = 0;
    const BcdNumber* os = nullptr;
    const BcdNumber* es = nullptr;
    if (mode == 0) {
        k = stat_list_size(rec.observed);
        if (k <= 1) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
        if (stat_list_size(rec.expected) != k) return CALC_ERR_DIMENSION;
    } else {
        k = static_cast<int32_t>(value_element_count(observed));
        if (k <= 1) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
        if (static_cast<int32_t>(value_element_count(expected)) != k) return CALC_ERR_DIMENSION;
        os = value_elements(observed);
        es = value_elements(expected);
        if (os == nullptr || es == nullptr) return CALC_ERR_MEMORY;
    }
    // The degrees of freedom come from the caller and are not derived from k. The checks up to
    // here return directly because the contribution list has not been touched yet.
    if (const uint16_t code = stest_check_positive_int(rec.df)) return code;
    // From here a failure in value mode takes the contribution list away again.
    const auto fail = [mode](uint16_t code) {
        // In mode 0 the list stays as it is, possibly with only the contributions written before
        // the failure.
        if (mode != 0) static_cast<void>(item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, 0));
        return code;
    };
    // The contribution list holds exactly the k contributions, nothing of an earlier result.
    if (item_list_ensure(static_cast<uint16_t>(k), ITEM_LIST_CODE_CURRENT_FILE, 0) != 0) {
        return fail(CALC_ERR_MEMORY);
    }
    lstat_arm_break();
    BcdNumber chi2 = cn_zero();
    for (int32_t i = 1; i <= k; ++i) {
        BcdNumber o{}, e{};
        if (mode == 0) {
            if (const uint16_t code = stat_list_element_read(i, o, rec.observed)) return fail(code);
            if (const uint16_t code = stat_list_element_read(i, e, rec.expected)) return fail(code);
        } else {
            o = os[i - 1];
            e = es[i - 1];
        }
        if (const uint16_t code = check_count(o)) return fail(code);
        // A strictly positive expected count keeps the division below defined. Unlike the observed
        // count, it may be fractional.
        if (const uint16_t code = stest_check_positive(e)) return fail(code);
        const BcdNumber d = cn_sub(o, e);
        if (number_is_error(d)) return fail(lstat_code(d));
        if (lstat_break()) return fail(CALC_ERR_BREAK);
        // With o = 12 and e = 10 the contribution is 2² / 10 = 0.4. It goes into the list at the
        // same position as its category.
        const BcdNumber c = cn_div(cn_mul(d, d), e);
        if (number_is_error(c)) return fail(lstat_code(c));
        const CalcValue cv = cv_of(c);
        if (item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 0, i, cv) != 0) {
            return fail(CALC_ERR_MEMORY);
        }
        chi2 = cn_add(chi2, c);
        if (number_is_error(chi2)) return fail(lstat_code(chi2));
    }
    BcdNumber p{};
    // The p-value is the right tail, from the statistic up to the largest number.
    if (const uint16_t code = stest_chi_cd(chi2, stest_maxv(), rec.df, p)) return fail(code);
    rec.p = stest_clean(p);
    if (stest_check_probability(rec.p) != 0) return fail(CALC_ERR_MATH);
    rec.chi2 = stest_clean(chi2);
    rec.df_out = stest_clean(rec.df);
    return CALC_OK;
}

// Forms F as the squared ratio of the sample deviations, then finds both tail areas and picks or
// doubles one according to the alternative. The deviations start from the record and pass through
// stest_two_samples, which may replace them.
uint16_t stest_two_sample_f(TwoSampleFTestRec& rec, int32_t list_input) {
    BcdNumber mean1{}, mean2{}, sx1 = rec.sx1, sx2 = rec.sx2;
    if (const uint16_t code = stest_two_samples(rec, list_input, mean1, sx1, mean2, sx2)) {
        return code;
    }
    const BcdNumber one = stest_num(1);
    const BcdNumber sqrt_max = stest_text("9.99499875E49");
    // This test comes before the division. With sx2 = 0 the product is 0, which is not above sx1,
    // so the zero divisor ends here as a math error. For sx2 of 1 or more the quotient cannot
    // exceed sx1.
    if (stest_holds(sx2, NUMOP_LT, one) && stest_holds(cn_mul(sqrt_max, sx2), NUMOP_LE, sx1)) {
        return CALC_ERR_MATH;
    }
    const BcdNumber q = cn_div(sx1, sx2);
    // The square of the bound is about 9.99E99, so a ratio below it can be squared without leaving
    // that range.
    if (stest_holds(sqrt_max, NUMOP_LE, q)) return CALC_ERR_MATH;
    rec.f = stest_clean(cn_mul(q, q));
    const BcdNumber df1 = cn_sub(rec.n1, one);
    const BcdNumber df2 = cn_sub(rec.n2, one);
    BcdNumber left{}, right{};
    if (const uint16_t code = stest_f_cd(cn_zero(), rec.f, df1, df2, left, false)) return code;
    BcdNumber smaller{};
    // The smaller tail is integrated directly and the larger one is taken as its complement.
    // Subtracting a left area close to 1 from 1 would lose the digits of a small right tail.
    if (stest_holds(left, NUMOP_LT, stest_text("0.5"))) {
        right = cn_sub(one, left);
        smaller = left;
    } else {
        if (const uint16_t code =
                stest_f_cd(cn_zero(), cn_div(one, rec.f), df2, df1, right, false)) {
            return code;
        }
        left = cn_sub(one, right);
        smaller = right;
    }
    BcdNumber p{};
    if (rec.alternative == TEST_TWO_SIDED) {
        // A smaller tail of 0.03 gives p = 0.06. The limit to 1 catches a doubled area that comes
        // out slightly above it.
        p = cn_mul(stest_num(2), smaller);
        if (stest_holds(p, NUMOP_GT, one)) p = one;
    } else {
        p = rec.alternative == TEST_LEFT_TAIL ? left : right;
    }
    rec.p = stest_clean(p);
    return stest_check_probability(rec.p) != 0 ? CALC_ERR_MATH : CALC_OK;
}

// Reports failure through p, which then holds an error value, so callers must test p before using
// the results. When both mean squares are zero, f is left unwritten.
void stest_anova_f_p(const BcdNumber& ms_error, const BcdNumber& df_error, BcdNumber& p,
                     const BcdNumber& ms_factor, const BcdNumber& df_factor, BcdNumber& f) {
    const BcdNumber maxv = stest_maxv();
    if (cn_is_zero(ms_factor)) {
        if (cn_is_zero(ms_error)) {
            p = lstat_error(CALC_ERR_MATH);
            return;
        }
        f = cn_zero();
        p = stest_num(1);
        return;
    }
    // Catches a quotient beyond the largest number, including a zero error mean square with a
    // nonzero factor. F is then set to that number and p to 0. The product is formed only for an
    // error mean square below 1, so it cannot overflow itself.
    if (stest_holds(ms_error, NUMOP_LT, stest_num(1)) &&
        stest_holds(cn_mul(ms_error, maxv), NUMOP_LT, ms_factor)) {
        f = maxv;
        p = cn_zero();
        return;
    }
    f = cn_div(ms_factor, ms_error);
    if (number_is_error(f)) {
        p = f;
        return;
    }
    BcdNumber prob{};
    // If the probability fails, f already holds the valid ratio and only p carries the error.
    if (const uint16_t code = stest_f_cd(f, maxv, df_factor, df_error, prob, true)) {
        p = lstat_error(code);
        return;
    }
    p = prob;
}

// The plain forms hand the same routine to stest_plain, so a change to a test affects both ways of
// calling it.
uint16_t stest_chi_two_way_plain(ChiTwoWayRec& rec, int32_t mode) {
    return stest_plain(stest_chi_two_way, rec, mode);
}
uint16_t stest_chi_gof_plain(ChiGofRec& rec, int32_t mode) {
    return stest_plain(stest_chi_gof, rec, mode);
}
uint16_t stest_two_sample_f_plain(TwoSampleFTestRec& rec, int32_t list_input) {
    return stest_plain(stest_two_sample_f, rec, list_input);
}
