// Row echelon forms (Ref, Rref) and the row operations they share with the elimination worker
// (mat_echelon.h): the zero tests, row normalization, row exchange, ordering of rows and back
// elimination, each in a real-storage and a complex-storage form.
//
// mat_ref and mat_rref copy the operand into a new block (the operand is never changed), put
// the rows in order (zero rows last, the largest leading entry first, every leading entry
// scaled to 1), hand the copy to mat_echelon, normalize again and, for Rref, clear the entries
// above each leading 1. The row operations take the matrix by value and work in place on its
// block; the reference they give back may carry a new handle, a new mark (complex storage that
// became real) or an error (the block then freed when it was temporary).
//
// The leading entry of a row is its first entry from the left that does not count as zero.
// Zero tests: exact (compares equal to 0; for complex storage both parts), or with the
// threshold 1E-10 on the modulus of each part (a comparison that fails counts as zero).
#pragma once

#include <cstdint>

#include "value/value.h"

// out = the row echelon form or the reduced row echelon form of the matrix. 1, or 0 with an
// error in out: 9 more than 999 rows or columns, 4 no block (or shrinking to real storage
// failed), 1 Break, an element operation's error, or the worker's error.
int mat_ref(const CalcValue& matrix, CalcValue& out);
int mat_rref(const CalcValue& matrix, CalcValue& out);

// 1 when entry (row, column) counts as zero: the exact test, or the threshold test when
// threshold is set. The real form reads the real part only.
int mat_element_is_zero(int column, int row, int threshold, const CalcValue& matrix);
int mat_cplx_element_is_zero_exact(int row, int column, const CalcValue& matrix);
int mat_cplx_element_is_zero(int row, int column, int threshold, const CalcValue& matrix);

// Every row normalized: entries from the left that count as zero (by the test threshold
// picks) become exactly 0; the leading entry becomes 1 and each later entry is divided by its
// old value (an exact fraction in the real form, value_div in the complex form). The complex
// form gives real storage back when no divided entry is complex.
CalcValue mat_normalize_rows(int rows, int columns, int threshold, CalcValue matrix);
CalcValue mat_normalize_rows_cplx(int rows, int columns, int threshold, CalcValue matrix);

// Rows a and b exchanged in place (both parts in the complex form).
void mat_swap_rows(const CalcValue& matrix, int a, int b);
void mat_swap_rows_cplx(const CalcValue& matrix, int a, int b);

// Rows ordered by leading column (exact test): rows leading further left first, zero rows
// last, of rows with the same leading column the one found first moves up.
CalcValue mat_sort_rows_by_leading(CalcValue matrix);
CalcValue mat_sort_rows_by_leading_cplx(CalcValue matrix);
// Among the rows that lead in row 0's leading column, the largest modulus first (real storage;
// of equal moduli the upper row stays above).
CalcValue mat_sort_pivot_rows(CalcValue matrix);

// The entries above every leading entry cleared, each leading entry taken to be 1; complex
// selects the complex form.
CalcValue mat_back_eliminate(int complex, CalcValue matrix);
CalcValue mat_back_eliminate_cplx(CalcValue matrix);
