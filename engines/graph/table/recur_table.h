// The recursion table: the matrix item "RECURTBL" (matrix code 36) with one row
// per n from R Start to R End; column 0 holds n, then for each selected formula in the order
// a, b, c its value column and, with the Σ display on, its sum column right after it. Built
// from the selected formulas AN, BN, CN (recur_formula.h) with the running terms of RECRW
// (recur_values.h). Rows and columns are counted from 0 here.
//
// Callers: the Recursion application's screens through recur_table_prepare, the recursion graphs
// of the graph engine calling recur_table_compute before they plot. Not here: the screens that
// show the table. Calculator thread only.
#pragma once

#include "number/number_forms.h"

// Builds RECURTBL from the selected formulas, deleting the old one and the graph work records
// first: 0, or 1 Break (AC/ON), 2 Syntax ERROR, 4 Memory ERROR, 69 Invalid Setting (a bad
// range), 71 nothing selected, 77 a needed formula without its item, or the code of a formula's
// evaluation error that is not an undefined term (an undefined term stays in its cell as an
// error value). A failure leaves no RECURTBL; RECRW is deleted at the end whatever the result.
[[nodiscard]] int recur_table_compute();
// Shows the busy indicator, then reuses RECURTBL when it exists with rows or columns, or computes
// it. On an error: RECURTBL and the graph work records are deleted, the error box is shown (it
// waits for the user) and the code is returned; else 0.
int recur_table_prepare();
// 1 when RECURTBL exists with rows or columns other than 0, else 0.
int recur_table_exists();
// Writes value into element (row, column) of RECURTBL, a table of `columns` columns: 0, or 4
// when the item is missing or the element lies outside it.
int recur_table_cell_write(int row, int column, int columns, const BcdNumber& value);
