// The question asked before FORMAT recolours Spreadsheet cells that carry conditional formats:
// their colour lives in the first condition's format, which the answer Yes changes. Calculator
// thread only.
#pragma once

// Answers of sheet_range_condformat_confirm.
constexpr int SHEET_CONDFMT_YES = 0;
constexpr int SHEET_CONDFMT_NO = 1;
constexpr int SHEET_CONDFMT_NONE = 2;

// Looks for a cell of the current sheet's rectangle (corners in any order) with a condition set.
// None: SHEET_CONDFMT_NONE and nothing shown. Otherwise a six-line popup asks " Change format /
// of conditional / format?" with "Yes:[F1]" and "No :[F6]" and waits: F1 gives
// SHEET_CONDFMT_YES; EXIT, F6 and QUIT give SHEET_CONDFMT_NO. The popup is closed again.
int sheet_range_condformat_confirm(int first_column, int last_column, int first_row, int last_row);
// The index (0..2) of the cell's first condition that is set, or -1 when it has none.
int sheet_cell_first_condition(int column, int row);
