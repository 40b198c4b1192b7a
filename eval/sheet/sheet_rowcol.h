// Inserting and deleting whole rows and columns of the current sheet: the cells of the sheet
// item, the conditional formats in the condition store, the attribute bytes and the references
// inside every formula and condition move together, so that every reference keeps naming the
// same cell ("??" for one into deleted cells or pushed out of the sheet). Each command ends with
// the recalculation after a bulk edit.
//
// The caller guards each command with the sheet's backup (sheet_backup_begin before, and
// sheet_backup_end with the result after, which restores the sheet on Break and Memory).
// Calculator thread only.
#pragma once

// count empty rows at first_row into every column of the sheet item: 0, 33 a row would pass
// 999, 4 no room, 1 Break; a failing column puts the columns done before back.
[[nodiscard]] int sheet_rows_insert(int first_row, int count);
// The same for the condition store, where conditions pushed past row 999 are deleted: 0 or 4.
[[nodiscard]] int sheet_cond_rows_insert(int count, int first_row);

// The commands: 0 or an error code (33 Range before anything changed when a formula cell would
// be pushed past row 999 or data past column Z, 4 Memory when the rewritten formulas do not
// fit, 1 Break, or the recalculation's code).
[[nodiscard]] int sheet_insert_rows(int first_row, int count);
[[nodiscard]] int sheet_delete_rows(int first_row, int count);
[[nodiscard]] int sheet_insert_columns(int first_column, int count);
[[nodiscard]] int sheet_delete_columns(int first_column, int count);
