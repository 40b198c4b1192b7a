// The Recursion application's table: the matrix item "RECURTBL" (matrix code 36) with one row
// per n from R Start to R End; column 0 holds n, then for each selected formula in the order
// a, b, c its value column and, with the Σ display on, its sum column right after it. Built
// from the selected formulas AN, BN, CN with the running terms of RECRW. Calculator thread
// only.
#pragma once

#include "number/number_forms.h"

// Builds RECURTBL from the selected formulas: 0, or 1 Break, 2 Syntax ERROR, 4 Memory ERROR,
// 69 Invalid Setting, 71 nothing selected, 77 a selected formula without its item. RECRW is
// deleted at the end whatever the result.
[[nodiscard]] int recur_table_compute();
// Reuses an existing table or computes it; on an error deletes RECURTBL, resets the graph
// work, shows the error and returns its code.
int recur_table_prepare();
// 1 when RECURTBL exists with rows or columns other than 0, else 0.
int recur_table_exists();
// Writes one value into RECURTBL at (row, column) of a table with the given column count.
int recur_table_cell_write(int row, int column, int columns, const BcdNumber& value);
