// The echelon elimination worker behind Ref and Rref (mat_echelon_rows.h): recursive Gaussian
// elimination on a prepared matrix (rows ordered by leading column, leading entries scaled to
// 1). Every row below the pivot row is replaced by a cross-multiplied combination with the
// pivot row, built from one-element pieces joined with mat_augment and then normalized; the
// new matrix is assembled from rows with mat_stack_rows. A matrix with complex storage goes to
// the complex twin.
//
// The worker consumes its input block (when it is a temporary one) and returns a new one; every
// intermediate block is freed as soon as it is joined, stacked or replaced, and on failure only
// the error value is left. Blocks of main-memory data are never freed.
#pragma once

#include "value/value.h"

// The row echelon form of the prepared matrix of rows × columns, or an error value: 4 no block
// slot or heap room, 1 Break, an element operation's error, or a recursive call's error.
CalcValue mat_echelon(CalcValue matrix, int rows, int columns);
CalcValue mat_echelon_cplx(CalcValue matrix, int rows, int columns);

// Block operations of the worker. Each polls the break key before every element it copies. On
// failure error is set and the input reference comes back with the error code in its first
// two bytes: 4 when no block can be had (the input block freed), 1 on a break (the input block
// and any block already taken freed). The complex twins write complex storage (mark 0xB0),
// with zero imaginary parts for rows that come from real storage.

// R × (C + 1): a zero column, then the old columns. Consumes the input block.
CalcValue mat_prepend_zero_column(CalcValue matrix, bool& error);
CalcValue mat_prepend_zero_column_cplx(CalcValue matrix, bool& error);
// The echelon form of the last C - 1 columns with a zero column in front (C >= 2). Consumes
// the input block.
CalcValue mat_echelon_skip_column(CalcValue matrix, bool& error);
CalcValue mat_echelon_skip_column_cplx(CalcValue matrix, bool& error);
// 1 × C: row r. Consumes nothing.
CalcValue mat_extract_row(const CalcValue& matrix, int row, bool& error);
CalcValue mat_extract_row_cplx(const CalcValue& matrix, int row, bool& error);
// (R1 + R2) × C: the rows of top, then those of bottom. Consumes both blocks.
CalcValue mat_stack_rows(CalcValue top, CalcValue bottom, bool& error);
CalcValue mat_stack_rows_cplx(CalcValue top, CalcValue bottom, bool& error);
// (R - 1) × (C - 1): the input without row 0 and column 0. Consumes the input block.
CalcValue mat_drop_first_row_column(CalcValue matrix, bool& error);
CalcValue mat_drop_first_row_column_cplx(CalcValue matrix, bool& error);
