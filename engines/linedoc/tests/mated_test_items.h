// What the matrix editor's screen tests read back from main memory: the dimensions of a matrix
// or vector item and its elements as whole numbers.
#pragma once

#include <cstdint>
#include <string>

#include "storage/matrix_items.h"
#include "value/value.h"

// "RxC", or "none" when the item does not exist.
inline std::string mated_test_dims(int code, int matrix = ITEM_MATRIX) {
    uint16_t r = 0;
    uint16_t c = 0;
    if (item_matrix_dims(code, r, c, matrix) != 0) return "none";
    return std::to_string(r) + "x" + std::to_string(c);
}

// The element as a whole number, -999 when it cannot be read.
inline int32_t mated_test_element(int code, uint32_t row, uint32_t column,
                                  int matrix = ITEM_MATRIX) {
    CalcValue v{};
    if (item_matrix_read_element(code, v, row, column, matrix) != 0) return -999;
    return value_to_int32(v);
}
