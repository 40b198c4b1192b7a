// The conditional-format dialog of the sheet editor: a full-screen form over a target block that
// edits the three conditions (type, comparison, values or expression, format) with its own
// function-key menus and, on leaving, applies them to every cell of the target. The conditions'
// records, evaluation and application are the spreadsheet core's (eval/sheet/sheet_condfmt.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/sheet/sheet_condfmt.h"
#include "storage/sheet/sheet_attrs.h"
#include "sysui/key_wait.h"

// Runs the dialog on the target: 0 applied, -6 nothing changed, -1 left by QUIT inside a line
// editor, 1 Break during the application, or an error code. quit becomes 1 when the dialog was
// left with QUIT (otherwise 0).
int sheet_condfmt_dialog(int* quit, const SheetCondTarget& target);

// The comparison line of a Value Of Cell condition of the kind (1 between "V1<=Cell<=V2", 2
// outside, 3..8 a relation with Value) on a 0-based screen row, as the dialog draws it.
void sheet_condfmt_line_draw(int kind, int32_t row);

// Index (0..2) of the first condition of the set that is set (a non-empty text); when none is,
// the condition store is reloaded from the sheet item and 0 is the answer.
int sheet_condfmt_first_set(const SheetCondSet& set);

// The editor's CONDIT command over a block: the dialog, then the conditional-format
// recalculation when something was applied. -1 when the dialog was left with QUIT, else 0.
int sheet_condfmt_command(const SheetCellBlock& block);
