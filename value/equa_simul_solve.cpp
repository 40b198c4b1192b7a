// The Simultaneous mode's solve over its matrix items: SIMLCOEF in, SIMLRSLT out.
#include "value/equa_linear.h"

#include "number/exact/exact_forms.h"
#include "storage/matrix_items.h"
#include "value/matrix/mat_access.h"
#include "value/value_linear_system.h"

namespace {

void free_temporary(const CalcValue& v) {
    if (value_is_list_or_matrix(v) != 0 && mat_is_temporary(value_ref(v).handle)) {
        mcs_block_free(value_ref(v).handle);
    }
}

// Columns first..first + width - 1 of every row of SIMLCOEF as a new n × width matrix, complex
// storage only when an element is complex. false (nothing held) on a read or block failure.
bool read_columns(int n, int first, int width, CalcValue& out) {
    bool complex = false;
    for (int i = 1; i <= n && !complex; ++i) {
        for (int j = first; j < first + width; ++j) {
            CalcValue e{};
            if (item_matrix_read_element(ITEM_MATRIX_SIMLCOEF, e, static_cast<uint32_t>(i),
                                         static_cast<uint32_t>(j), ITEM_MATRIX) != 0) {
                return false;
            }
            if (value_is_complex(e) != 0) complex = true;
        }
    }
    MatBlock block;
    if (!mat_new(static_cast<uint16_t>(n), static_cast<uint16_t>(width), complex, out, block)) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < width; ++j) {
            CalcValue e{};
            if (item_matrix_read_element(ITEM_MATRIX_SIMLCOEF, e, static_cast<uint32_t>(i + 1),
                                         static_cast<uint32_t>(first + j), ITEM_MATRIX) != 0) {
                free_temporary(out);
                return false;
            }
            mat_put_at(block, static_cast<size_t>(i), static_cast<size_t>(j), e);
        }
    }
    return true;
}

// SIMLRSLT made from the result matrix; false (item deleted) when it cannot be written.
bool write_result(int n, const CalcValue& result) {
    MatBlock block;
    if (!mat_open(result, block)) return false;
    if (item_matrix_create(ITEM_MATRIX_SIMLRSLT, static_cast<uint16_t>(n), block.columns,
                           ITEM_MATRIX) != 0) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < block.columns; ++j) {
            const CalcValue e = mat_get_at(block, static_cast<size_t>(i), static_cast<size_t>(j));
            if (item_matrix_write_element(ITEM_MATRIX_SIMLRSLT, static_cast<uint32_t>(i + 1),
                                          static_cast<uint32_t>(j + 1), e, ITEM_MATRIX) > 2) {
                (void)item_matrix_delete(ITEM_MATRIX_SIMLRSLT);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

uint16_t equa_simul_solve(int n, int& columns) {
    columns = 0;
    number_update_exact_flag();
    (void)item_matrix_delete(ITEM_MATRIX_SIMLRSLT);  // its absence is no error
    CalcValue a{};
    CalcValue b{};
    if (!read_columns(n, 1, n, a)) return CALC_ERR_MEMORY;
    if (!read_columns(n, n + 1, 1, b)) {
        free_temporary(a);
        return CALC_ERR_MEMORY;
    }
    const auto release = [&] {
        free_temporary(a);
        free_temporary(b);
    };
    if (mat_break_requested()) {
        release();
        return CALC_ERR_BREAK;
    }
    // A failed resize leaves Memory ERROR in A, which the solve reports.
    (void)mat_rotate_complex_constants(n, a, b);
    if (mat_break_requested()) {
        release();
        return CALC_ERR_BREAK;
    }
    CalcValue result{};
    const uint16_t code = equa_solve_linear(result, n, a, b);
    release();
    if (value_kind(result) != VALUE_KIND_MATRIX) {
        return code == 0 ? static_cast<uint16_t>(CALC_ERR_MEMORY) : code;
    }
    const bool written = write_result(n, result);
    if (written) columns = value_ref(result).columns;
    free_temporary(result);
    return written ? code : uint16_t{CALC_ERR_MEMORY};
}
