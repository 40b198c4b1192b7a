// Storing a result as Ans, List Ans or Mat Ans through the item services of main memory.
#include "engines/linedoc/linedoc_answer.h"

#include <cstring>

#include "number/number_forms.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "value/value.h"

namespace {

constexpr int kListAns = 0;

int store_list(CalcValue& value) {
    // The store consumes the block it is given, so it gets a duplicate and value keeps its own
    // block for the caller.
    CalcValue copy{};
    if (value_copy_alloc(value, copy) != 0) {
        value_set_error(value, CALC_ERR_MEMORY);
        return 0;
    }
    // The store takes the copy's block whatever happens.
    if (item_list_from_block(copy, ITEM_LIST_CODE_CURRENT_FILE, kListAns) != 0) {
        (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, kListAns);
        value_set_error(value, CALC_ERR_MEMORY);
        return 0;
    }
    return 1;
}

// Copies the elements one at a time into the answer matrix; any failed write drops the answer
// items, so no half-filled matrix is left behind.
int store_matrix(CalcValue& value) {
    const ValueRef r = value_ref(value);
    const uint16_t rows = r.count;
    const uint16_t columns = r.columns;
    // The size goes in as columns, then rows, the reverse of the row, column order of the element
    // writes below.
    if (item_ans_matrix_prepare(columns, rows) != 0) {
        item_ans_matrices_delete();
        value_set_error(value, CALC_ERR_MEMORY);
        return 0;
    }
    // A complex matrix holds its n real parts first and its n imaginary parts after them.
    const bool complex = (r.mark & VALUE_MARK_COMPLEX) != 0;
    const BcdNumber* elements = value_elements(value);
    const size_t n = static_cast<size_t>(rows) * columns;
    for (uint32_t i = 0; elements != nullptr && i < n; ++i) {
        CalcValue e{};
        if (complex) {
            (void)value_join_complex(elements[i], elements[n + i], e);
        } else {
            std::memcpy(e.bytes, elements[i].bytes, 12);
        }
        // Elements lie row by row and items count from 1: with 3 columns, i = 4 gives row 2,
        // column 2.
        const uint32_t row = i / columns + 1;
        const uint32_t column = i % columns + 1;
        if (item_matrix_write_element(ITEM_MATRIX_ANS, row, column, e, ITEM_MATRIX) != 0) {
            item_ans_matrices_delete();
            value_set_error(value, CALC_ERR_MEMORY);
            return 0;
        }
        // A single row or column, 1 x 1 included, is written to the vector answer too.
        if ((rows == 1 || columns == 1) &&
            item_matrix_write_element(ITEM_MATRIX_ANS, row, column, e, ITEM_VECTOR) != 0) {
            item_ans_matrices_delete();
            value_set_error(value, CALC_ERR_MEMORY);
            return 0;
        }
    }
    return 1;
}

}  // namespace

int linedoc_store_list_value(CalcValue& value) {
    // A first byte of 0xF0 or more marks an error value; returning here leaves the earlier answers
    // untouched.
    if (value.bytes[0] >= 0xF0) return 1;
    switch (value_kind(value)) {
        case VALUE_KIND_LIST:
            return store_list(value);
        case VALUE_KIND_MATRIX:
            return store_matrix(value);
        default:
            (void)mcs_alpha_store(value, ALPHA_CODE_ANS);
            return 1;
    }
}
