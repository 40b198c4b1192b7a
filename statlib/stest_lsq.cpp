// Householder least squares on the design matrix item.
#include "statlib/stest_lsq.h"

#include <algorithm>

#include "statlib/stat_lists.h"
#include "statlib/stest_support.h"
#include "storage/matrix_items.h"

namespace {

uint16_t x_read(uint32_t i, uint32_t j, BcdNumber& out) {
    return stat_matrix_element_read(i, out, STEST_DESIGN_MATRIX, j);
}

// An error value is not stored but answered as its code, so a failed calculation cannot enter the
// design matrix.
uint16_t x_write(uint32_t i, uint32_t j, const BcdNumber& value) {
    if (number_is_error(value)) return lstat_code(value);
    const CalcValue v = cv_of(value);
    return item_matrix_write_element(STEST_DESIGN_MATRIX, i, j, v, ITEM_MATRIX) == 0
               ? CALC_OK
               : CALC_ERR_MEMORY;
}

uint16_t design_rows(uint16_t& rows) {
    uint16_t columns = 0;
    if (item_matrix_dims(STEST_DESIGN_MATRIX, rows, columns, ITEM_MATRIX) != 0) {
        return CALC_ERR_NO_DATA;
    }
    return CALC_OK;
}

// Bottom-up merge sort of index[0..n-1] by key(i, out); the left element is taken while the
// right one is greater or equal, which keeps equal keys in order.
template <typename Key>
uint16_t merge_sort(uint16_t* index, size_t n, Key key) {
    LstatWork scratch;
    if (n < 2) return CALC_OK;
    // Two indexes fit in one stored number's room; the scratch copy needs n of them.
    if (!scratch.take((n + 5) / 6)) return CALC_ERR_MEMORY;
    // Six two-byte indexes share the room of one 12-byte number, and the count taken above is
    // rounded up: 7 indexes take 2 numbers.
    auto* copy = reinterpret_cast<uint16_t*>(scratch.data());
    lstat_arm_break();
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                BcdNumber a{}, b{};
                // Keys are read again for each comparison, since only the indexes are moved. A key
                // that cannot be read ends the sort.
                if (const uint16_t code = key(index[i], a)) return code;
                if (const uint16_t code = key(index[j], b)) return code;
                copy[k++] = stest_holds(b, NUMOP_GE, a) ? index[i++] : index[j++];
            }
            while (i < mid) copy[k++] = index[i++];
            while (j < hi) copy[k++] = index[j++];
            if (lstat_break()) return CALC_ERR_BREAK;
        }
        // The index array is written only here, after a complete pass, so after an error or a
        // break it is still a full permutation of what the caller put in. The caller must fill it
        // with 0 to n - 1 beforehand.
        for (size_t k = 0; k < n; ++k) index[k] = copy[k];
    }
    return CALC_OK;
}

// Applies the reflection stored in column j to column k (rows j..n).
uint16_t reflect_column(uint32_t j, uint32_t k, uint32_t rows) {
    // Computes x - 2·v·(v·x), where v is column j from row j down. The whole product v·x is needed
    // before column k changes, hence two loops. v must already have length 1: for v = (0.6, 0.8)
    // and x = (1, 0) the factor is -1.2 and x becomes (0.28, -0.96), still of length 1.
    BcdNumber dot = cn_zero();
    for (uint32_t i = j; i <= rows; ++i) {
        BcdNumber xij{}, xik{};
        if (const uint16_t code = x_read(i, j, xij)) return code;
        if (const uint16_t code = x_read(i, k, xik)) return code;
        dot = cn_add(dot, cn_mul(xij, xik));
    }
    const BcdNumber factor = cn_mul(stest_num(-2), dot);
    for (uint32_t i = j; i <= rows; ++i) {
        BcdNumber xij{}, xik{};
        if (const uint16_t code = x_read(i, j, xij)) return code;
        if (const uint16_t code = x_read(i, k, xik)) return code;
        if (const uint16_t code = x_write(i, k, cn_add(xik, cn_mul(factor, xij)))) return code;
    }
    return lstat_break() ? CALC_ERR_BREAK : CALC_OK;
}

}  // namespace

uint16_t stest_index_sort_list(int32_t list, uint16_t* index) {
    const int32_t n = stat_list_size(list);
    if (n < 0) return CALC_ERR_DIMENSION;
    // The indexes count from 0 and the stored list from 1, so the key of index i is element i + 1.
    return merge_sort(index, static_cast<size_t>(n), [list](uint16_t i, BcdNumber& out) {
        return stat_list_element_read(i + 1u, out, list);
    });
}

uint16_t stest_index_sort_value(uint16_t* index, const CalcValue& list) {
    const BcdNumber* elements = value_elements(list);
    const size_t n = value_element_count(list);
    if (n > 0 && elements == nullptr) return CALC_ERR_DIMENSION;
    return merge_sort(index, n, [elements](uint16_t i, BcdNumber& out) {
        out = elements[i];
        return static_cast<uint16_t>(CALC_OK);
    });
}

uint16_t stest_column_norm(uint32_t first_row, uint32_t column, int32_t count, BcdNumber& norm) {
    if (count < 0) {
        norm = lstat_error(CALC_ERR_NO_DATA);
        return CALC_ERR_NO_DATA;
    }
    if (count == 0) {
        norm = cn_zero();
        return CALC_OK;
    }
    if (count == 1) {
        BcdNumber x{};
        if (const uint16_t code = x_read(first_row, column, x)) return code;
        norm = cn_abs(x);
        return lstat_code(norm);
    }
    // Squares of very large or very small elements would leave the number range, so elements are
    // summed in three groups, the outer two scaled by 1E-50 or 1E50 before squaring.
    const BcdNumber up = stest_pow10(50), down = stest_pow10(-50);
    BcdNumber big = cn_zero(), mid = cn_zero(), small = cn_zero();
    lstat_arm_break();
    for (int32_t k = 0; k < count; ++k) {
        BcdNumber x{};
        if (const uint16_t code = x_read(first_row + static_cast<uint32_t>(k), column, x)) {
            return code;
        }
        x = cn_abs(x);
        if (stest_holds(x, NUMOP_GE, up)) {
            const BcdNumber s = cn_mul(x, down);
            big = cn_add(big, cn_mul(s, s));
        } else if (stest_holds(x, NUMOP_GT, down)) {
            // Once a large element has been seen, the small ones are skipped, as they are far too
            // small to change the result.
            mid = cn_add(mid, cn_mul(x, x));
        } else if (cn_is_zero(big) && !cn_is_zero(x)) {
            const BcdNumber s = cn_mul(x, up);
            small = cn_add(small, cn_mul(s, s));
        }
        if (lstat_break()) {
            norm = lstat_error(CALC_ERR_BREAK);
            return CALC_ERR_BREAK;
        }
    }
    // The largest group present sets the scale and the next one down is adjusted to it. Elements
    // 3E60 and 4E60 are summed as 3E10 and 4E10; the root 5E10 times 1E50 gives 5E60. A column of
    // zeros ends in the last branch with norm 0.
    if (!cn_is_zero(big)) {
        norm = cn_mul(up, stest_sqrt(cn_add(big, cn_mul(cn_mul(mid, down), down))));
    } else if (!cn_is_zero(mid)) {
        norm = stest_sqrt(cn_add(mid, cn_mul(cn_mul(small, down), down)));
    } else {
        norm = cn_mul(down, stest_sqrt(small));
    }
    return lstat_code(norm);
}

uint16_t stest_householder(uint32_t first, uint32_t last) {
    uint16_t rows = 0;
    if (const uint16_t code = design_rows(rows)) return code;
    // There must be at least as many rows as columns, otherwise a later column would have no row
    // left for its diagonal element.
    if (last == 0 || rows < last) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    lstat_arm_break();
    // Lets columns be added to an existing factorisation: the new ones first go through the
    // reflections 1 to first - 1, in their original order. Those columns must still hold the unit
    // vectors of the earlier call.
    for (uint32_t k = first; k <= last; ++k) {
        for (uint32_t j = 1; j < first; ++j) {
            if (const uint16_t code = reflect_column(j, k, rows)) return code;
        }
    }
    const BcdNumber root2 = stest_text("1.41421356237310");
    for (uint32_t j = first; j <= last; ++j) {
        BcdNumber s{}, xjj{};
        if (const uint16_t code = stest_column_norm(j, j, static_cast<int32_t>(rows - j + 1), s)) {
            return code;
        }
        if (const uint16_t code = x_read(j, j, xjj)) return code;
        BcdNumber rjj{};
        // s is added with the sign of the diagonal element, so the two never cancel, and the
        // diagonal of R gets the opposite sign. For the column (3, 4), s is 5, the element becomes
        // 8 and R gets -5.
        if (cn_is_negative(xjj)) {
            xjj = cn_sub(xjj, s);
            rjj = s;
        } else {
            xjj = cn_add(xjj, s);
            rjj = cn_negate(s);
        }
        // The matrix cell on the diagonal is needed for the reflection vector, so the diagonal of
        // R goes to a list of its own. The rest of R stays in the matrix above the diagonal.
        if (const uint16_t code = stat_list_element_write(STEST_LIST_R_DIAGONAL, j, rjj)) {
            return code;
        }
        if (const uint16_t code = x_write(j, j, xjj)) return code;
        // v_j scaled to a unit vector: |v|² = 2·s·|X_jj|.
        const BcdNumber scale =
            cn_div(stest_num(1), cn_mul(cn_mul(root2, stest_sqrt(s)), stest_sqrt(cn_abs(xjj))));
        // For the column (3, 4) the vector is (8, 4), and its squared length 80 equals 2·5·8. An
        // error value stops here before the column is scaled, but its diagonal element and the
        // list entry have already changed.
        if (number_is_error(scale)) return lstat_code(scale);
        for (uint32_t i = j; i <= rows; ++i) {
            BcdNumber x{};
            if (const uint16_t code = x_read(i, j, x)) return code;
            if (const uint16_t code = x_write(i, j, cn_mul(x, scale))) return code;
        }
        // Only columns to the right are updated, and only after column j has unit length, which
        // reflect_column relies on.
        for (uint32_t k = j + 1; k <= last; ++k) {
            if (const uint16_t code = reflect_column(j, k, rows)) return code;
        }
        if (lstat_break()) return CALC_ERR_BREAK;
    }
    return CALC_OK;
}

uint16_t stest_reflect_rss(uint32_t first, uint32_t last, BcdNumber& rss, int coefficients,
                           int keep, int with_rss) {
    uint16_t rows = 0;
    if (const uint16_t code = design_rows(rows)) return code;
    // The work copy of the response.
    LstatWork w;
    // The reflections work on this copy, so the stored response changes only when keep is set.
    if (!w.take(rows)) return CALC_ERR_MEMORY;
    for (uint32_t i = 1; i <= rows; ++i) {
        if (const uint16_t code = stat_list_element_read(i, w[i - 1], STEST_LIST_RESPONSE)) {
            return code;
        }
    }
    lstat_arm_break();
    // The same reflections as on the columns, in the same order. With first above 1 the stored
    // response must already carry the earlier ones, as a call with keep leaves it.
    for (uint32_t j = first; j <= last; ++j) {
        BcdNumber dot = cn_zero();
        for (uint32_t i = j; i <= rows; ++i) {
            BcdNumber x{};
            if (const uint16_t code = x_read(i, j, x)) return code;
            dot = cn_add(dot, cn_mul(x, w[i - 1]));
        }
        const BcdNumber factor = cn_mul(stest_num(-2), dot);
        for (uint32_t i = j; i <= rows; ++i) {
            BcdNumber x{};
            if (const uint16_t code = x_read(i, j, x)) return code;
            w[i - 1] = cn_add(w[i - 1], cn_mul(factor, x));
            if (number_is_error(w[i - 1])) return lstat_code(w[i - 1]);
        }
        if (lstat_break()) return CALC_ERR_BREAK;
    }
    // The write-back and the residual sum come before the coefficients, because the back
    // substitution overwrites the copy.
    if (keep != 0) {
        for (uint32_t i = 1; i <= rows; ++i) {
            if (const uint16_t code = stat_list_element_write(STEST_LIST_RESPONSE, i, w[i - 1])) {
                return code;
            }
        }
    }
    if (with_rss != 0) {
        BcdNumber sum = cn_zero();
        // After the reflections the rows below last hold what the columns cannot explain, so their
        // squares add up to the residual sum. With as many columns as rows the sum is empty and 0.
        for (uint32_t i = last + 1; i <= rows; ++i) sum = cn_add(sum, cn_mul(w[i - 1], w[i - 1]));
        rss = sum;
        if (number_is_error(sum)) return lstat_code(sum);
    }
    if (coefficients != 0) {
        // Solves the triangular system from the last coefficient down to the first, whatever first
        // is, so the R diagonal must be filled from 1 to last. The unsigned j ends the loop on
        // reaching 0.
        for (uint32_t j = last; j >= 1; --j) {
            BcdNumber rjj{};
            if (const uint16_t code = stat_list_element_read(j, rjj, STEST_LIST_R_DIAGONAL)) {
                return code;
            }
            const BcdNumber coef = cn_div(w[j - 1], rjj);
            if (number_is_error(coef)) return lstat_code(coef);
            if (const uint16_t code = stat_list_element_write(STEST_LIST_COEFFICIENTS, j, coef)) {
                return code;
            }
            // Takes the solved coefficient's part out of the rows above, so that each earlier row
            // has one unknown left when its turn comes.
            for (uint32_t l = 1; l < j; ++l) {
                BcdNumber x{};
                if (const uint16_t code = x_read(l, j, x)) return code;
                w[l - 1] = cn_sub(w[l - 1], cn_mul(coef, x));
            }
        }
    }
    return CALC_OK;
}
