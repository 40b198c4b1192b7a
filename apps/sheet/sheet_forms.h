// The small forms of the sheet editor's range commands: the Sequence form, and the store,
// recall and fill form (a cell line and a target line). Each form edits its lines with the
// one-line editor and runs its command on EXE or F1; errors show their box and keep the form.
// The commands that change cells leave the sheet's backup in place for the editor, which runs
// the recalculation and drops it. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/sheet/sheet_range.h"

// The Sequence form for the first cell: 0 done, -2 EXIT, -1 QUIT.
int sheet_sequence_form(SheetCell first);
// The store (mode 1) or recall form (any other mode; kind SHEET_TARGET_FILL is the fill) over
// the range or from its first corner; formula: the fill's starting text (may be null). 0 done,
// -2 EXIT, -1 QUIT.
int sheet_store_recall_form(CellRange& range, int kind, int mode, const uint8_t* formula);
// Reads "A1" or "A1:B3" (a single cell gives equal corners): true with the range.
bool sheet_range_text_parse(const uint8_t* text, CellRange& range);
