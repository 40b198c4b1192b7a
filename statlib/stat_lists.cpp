// Lists by number over the list items of storage.
#include "statlib/stat_lists.h"

#include "number/number_utils.h"
#include "statlib/lstat_support.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "value/value.h"

namespace {

// The count that stands for a number naming no list: reads then fail with System ERROR.
constexpr int32_t INVALID_LIST_SIZE = CALC_ERR_SYSTEM;

}  // namespace

bool stat_list_item(int32_t number, int& code, int& item_number) {
    // 0 is the answer list "0LIST0", which the current list file's name code names with 0.
    if (number >= 0 && number <= STAT_LIST_USER_LAST) {
        code = ITEM_LIST_CODE_CURRENT_FILE;
        item_number = number;
        return true;
    }
    if (number >= STAT_LIST_TEMP_BASE) {
        code = ITEM_LIST_CODE_STAT;
        item_number = number - STAT_LIST_TEMP_BASE;
        return true;
    }
    return false;
}

int32_t stat_list_size(int32_t number) {
    int code = 0;
    int item = 0;
    if (!stat_list_item(number, code, item)) return INVALID_LIST_SIZE;
    return item_list_length(code, item);
}

uint16_t stat_list_element_read(uint32_t index, BcdNumber& out, int32_t number) {
    int code = 0;
    int item = 0;
    if (!stat_list_item(number, code, item)) return CALC_ERR_SYSTEM;
    CalcValue pair{};
    if (item_list_read_pair(pair, code, item, index) != 0) return CALC_ERR_NO_DATA;
    if (value_is_complex(pair) != 0) return CALC_ERR_COMPLEX_IN_LIST;
    out = value_real_part(pair);
    return CALC_OK;
}

uint16_t stat_matrix_element_read(uint32_t row, BcdNumber& out, int32_t matrix, uint32_t column) {
    CalcValue v{};
    if (item_matrix_read_element(matrix, v, row, column, ITEM_MATRIX) != 0) {
        return CALC_ERR_NO_DATA;
    }
    if (value_is_complex(v) != 0) return STAT_ERR_COMPLEX_IN_MATRIX;
    out = value_real_part(v);
    return CALC_OK;
}

uint16_t stat_list_element_write(int32_t number, uint32_t index, const BcdNumber& value) {
    int code = 0;
    int item = 0;
    if (!stat_list_item(number, code, item)) return CALC_ERR_SYSTEM;
    if (index < 1 || index > ITEM_LIST_MAX_ELEMENTS) return CALC_ERR_MEMORY;
    // The list is made, or lengthened with zeros, so that the element lands at its own index.
    const uint16_t length = item_list_length(code, item);
    if (length == 0) {
        if (item_list_ensure(static_cast<uint16_t>(index), code, item) != 0) return CALC_ERR_MEMORY;
    } else {
        const CalcValue zero = cv_of(number_stored_small_int(0));
        for (uint32_t k = length + 1u; k < index; ++k) {
            if (item_list_write_element(code, item, k, zero) != 0) return CALC_ERR_MEMORY;
        }
    }
    const CalcValue v = cv_of(value);
    return item_list_write_element(code, item, index, v) == 0 ? CALC_OK : CALC_ERR_MEMORY;
}

uint16_t stat_list_create(int32_t number, uint16_t count) {
    int code = 0;
    int item = 0;
    if (!stat_list_item(number, code, item)) return CALC_ERR_SYSTEM;
    return item_list_ensure(count, code, item) == 0 ? CALC_OK : CALC_ERR_MEMORY;
}

void stat_list_delete(int32_t number) {
    int code = 0;
    int item = 0;
    if (stat_list_item(number, code, item)) static_cast<void>(item_list_delete(code, item));
}
