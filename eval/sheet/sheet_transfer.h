// Copy, move and fill of blocks of cells in the current sheet. The transfer (the paste of a
// copied or cut block) carries values, strings, formula texts (their references rewritten),
// attribute bytes and conditional formats cell by cell, in an order that never overwrites a
// source cell before it was read, and refuses before changing anything when main memory would
// not hold the result. The fill writes one typed entry (a value, a string or a formula whose
// references follow each cell) into every cell of a range and recalculates.
//
// The caller checks that the pasted block fits the sheet and guards the command with the
// sheet's backup (sheet_items.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/sheet/sheet_refs.h"
#include "number/number_forms.h"
#include "storage/sheet/sheet_stat_items.h"

// Kinds of sheet_block_transfer.
constexpr int SHEET_TRANSFER_COPY = 1;
constexpr int SHEET_TRANSFER_MOVE = 2;
constexpr int SHEET_TRANSFER_FILL = 3;  // formula texts and conditional formats only

// Copies (kind 1) or moves (kind 2) the block first..last (ordered corners) so that cell source
// lands on destination; kind 3 is the fill step. reserved has no effect. 0, 1 Break, 4 Memory
// (main memory too small, before any change; a rewritten formula longer than 255 bytes; a
// write that failed), or the code of a failed conditional-format transfer.
[[nodiscard]] int sheet_block_transfer(SheetCell destination, SheetCell source, SheetCell first,
                                       SheetCell last, int reserved, int kind);
// Removes the stored value, string text and formula text of every cell of the block (ordered
// corners); formats and conditions stay.
void sheet_cells_clear_content(int c0, int r0, int c1, int r1);
// Evaluates a value entry once (a text that is neither a formula nor a string) as a command
// line: 0 with the number in value, or, when the text names a string cell, with that cell's
// string (256 bytes) in string and is_string set; otherwise the error code (a string cell inside
// a larger expression counts as Syntax ERROR, a complex result as code 67). *stop (when not null)
// receives where the evaluation stopped.
[[nodiscard]] int sheet_value_entry_eval(const uint8_t* text, BcdNumber& value, uint8_t* string,
                                         bool& is_string, const uint8_t** stop);
// Fills the range with text as typed (a leading '"' or apostrophe: a string; '=': a formula;
// else a value evaluated once), then recalculates with Auto Calc on. 0 or an error code: 28 for
// a range outside rows 1..999 (the corner clamped in range, nothing filled), 2 or the
// evaluation's code for a value that does not evaluate, 67 for a complex value, 1 Break, 4.
[[nodiscard]] int sheet_fill_range(const uint8_t* text, CellRange& range);
