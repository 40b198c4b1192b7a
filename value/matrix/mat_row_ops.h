// The four elementary row operations on a stored matrix or vector item (Swap, *Row, *Row+ and
// Row+), shared by the program commands and the matrix element editor's row-operation dialog.
// Every new element is computed first; nothing is written unless every element computed
// without an error, and a write that fails part way puts the columns already written back, so
// the item is either fully changed or left as it was. Not here: the argument parsing of the
// program commands, the dialog. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

enum MatRowOp : int {
    MAT_ROW_SWAP = 0,       // rows m and n exchanged
    MAT_ROW_SCALE = 1,      // row m := k × row m
    MAT_ROW_SCALE_ADD = 2,  // row n := k × row m + row n
    MAT_ROW_ADD = 3,        // row n := row m + row n
};

// Runs op on the item of code (matrix 1: the matrix name of the code, 0: the vector name; see
// storage/matrix_items.h) with the factor k (ignored by Swap and Row+) and the rows m and n
// (n ignored by *Row). Arithmetic uses the complex mode of SystemState; written elements have
// their rounding tail cleaned. Answers 0, or the error code to raise: 77 (CALC_ERR_NO_DATA) the
// item does not exist, 16 (CALC_ERR_DOMAIN) a row outside 1..rows, the first error code the
// arithmetic produced, or 4 (CALC_ERR_MEMORY) when writing failed (the item as it was).
// Once the rows are checked, the busy indicator shows (unless it shows already) and is done with
// when the operation ends (busy_work_done); break checking is left alone.
[[nodiscard]] int32_t mat_row_operation(int op, const CalcValue& k, int code, int matrix, int32_t m,
                                        int32_t n);
