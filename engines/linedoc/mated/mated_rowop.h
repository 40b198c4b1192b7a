// The matrix row operations of the editor: the four routines that name the matrix by its letter
// (the program commands' form) and the row-operation dialog of the element editor. The
// arithmetic and the all-or-nothing writing are the shared row operation of the value layer
// (value/matrix/mat_row_ops.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/linedoc/mated/mated_grid.h"
#include "number/calc_value.h"

// Results of mated_rowop_dialog beside 0 (done).
constexpr int MATED_ROWOP_QUIT = -1;
constexpr int MATED_ROWOP_EXIT = -2;

// The matrix code of a letter argument: 'A'..'Z' 1..26, the X variable token 0x90 Mat X, any
// other byte Mat Ans.
int32_t mated_letter_code(uint8_t letter);
// Row m := k × row m (*Row); row n := k × row m + row n (*Row+); row n := row m + row n
// (Row+); rows m and n exchanged (Swap). 0, or the error code: 77 no such matrix, 16 a row
// outside 1..rows, 4 writing failed (nothing changed), or the arithmetic's first error.
[[nodiscard]] int32_t mated_row_scale(const CalcValue& k, uint8_t letter, int32_t m);
int32_t mated_row_scale_add(const CalcValue& k, uint8_t letter, int32_t m, int32_t n);
int32_t mated_row_add(uint8_t letter, int32_t n, int32_t m);
int32_t mated_row_swap(int32_t m, int32_t n, uint8_t letter);

// The dialog of operation code 11..14 (Swap, *Row, *Row+, Row+) on the editor's matrix:
// MATED_ROWOP_QUIT, MATED_ROWOP_EXIT (nothing done), or 0 with the operation's result code in
// *result_out (the editor raises it).
int mated_rowop_dialog(int32_t* result_out, int32_t code, MatEditState* state);
