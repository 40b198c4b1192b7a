// The editor's bulk edits of cells: the guard of the sheet's backup around them and the steps
// after each (recalculation or conditional formats and attributes), the row and column
// commands, the clears, the DEL key and the cell-format popup. Shared by the cell loop and the
// header loop (sheet_app.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/sheet/sheet_attrs.h"

// Copies the sheet to its backup; false after showing the Memory ERROR box when it cannot.
bool sheet_bulk_begin();
// Ends a bulk edit begun with sheet_bulk_begin: a nonzero code restores the sheet on Break and
// Memory and shows its box; code 0 with recalc runs the recalculation after a bulk edit (an
// error restores the backup and shows its box). The conditions-in-use flag drops when the
// condition store is empty; the backup is deleted.
void sheet_bulk_end(int code, bool recalc);
// Puts the backup back over the current sheet (whatever went wrong) and deletes it.
void sheet_backup_restore(const char* name);

// DELETE ROW, DELETE COLUMN, INSERT ROW, INSERT COLUMN over the rows or columns of the block.
void sheet_rowcol_command(int32_t command, const SheetCellBlock& block);
// CLEAR CONTENT, FORMAT or ALL over the block (busy indicator and break check armed while
// selecting).
void sheet_clear_command(int32_t command, const SheetCellBlock& block, bool selecting);
// The DEL key: clears the cursor cell's contents; while selecting it clears nothing (the
// backup and the steps after a bulk edit still run).
void sheet_delete_key(const SheetCellBlock& block, bool selecting);
// The format popup over the block's cells, the chosen fields written and the attributes packed.
void sheet_format_command(const SheetCellBlock& block);
