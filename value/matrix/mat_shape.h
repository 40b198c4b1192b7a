// Matrix shape operations: the transpose (Trn) and the side-by-side join (Augment(). Both read
// their operands, never change or free them, and write the result into a new temporary block
// that the result value owns. Callers pass matrix references only: the kind checks and their
// errors (Trn of a list is 93) belong to the calling entries (value_matrix.h, the evaluator's
// Augment( operand, the echelon worker).
#pragma once

#include "value/value.h"

// The most rows or columns a transposed matrix, and the most columns a joined one, may have.
constexpr uint16_t MAT_DIMENSION_MAX = 999;

// out = the transpose of src. 1, or 0 with an error in out (only its two error bytes written):
// 9 when src has more than 999 rows or columns, 4 when no block can be had or src's data lies
// in no known place.
int mat_transpose(const CalcValue& src, CalcValue& out);

// out = left with right joined to its right side; complex storage when either has it (the
// elements of a real operand get zero imaginary parts). 1, or 0 with an error in out: 9 when
// the row counts differ, 78 when the result would be wider than 999 columns, 4 when no block
// can be had.
int mat_augment(CalcValue& out, const CalcValue& left, const CalcValue& right);

// out = the rows of src that hold no error element (neither part of any element an error value),
// in their order. 1, or 0 with an error in out: 78 when no row is left, 4 when no block can be
// had or src's data lies in no known place.
int mat_rows_without_errors(const CalcValue& src, CalcValue& out);
