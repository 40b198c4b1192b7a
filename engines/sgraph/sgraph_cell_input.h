// The cell ranges of the Spreadsheet's statistics settings lines: their texts ("A12",
// "A1:B5", "None" or "1" when unset) and the small line editor in which a range or a cell is
// typed on a settings line (9 characters: A-Z, 0-9 and ':'). The settings screens
// (sgraph_settings.h) run it on the range under the cursor; the parser is stat_cell_range.h.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "engines/sgraph/stat_cell_range.h"
#include "storage/sheet/sheet_stat_items.h"

// The error code an unparsable range shows (its box reads "Range ERROR").
constexpr int SGRAPH_CELL_RANGE_ERROR = 33;
// The value column of the StatGraph settings lines in their cell-range form.
constexpr int32_t SGRAPH_CELL_VALUE_COLUMN = 12;

// The corners of a range and back: {first column, first row} and {last column, last row}.
void sgraph_range_corners(const CellRange& range, StatCellCorner& first, StatCellCorner& last);
CellRange sgraph_range_of(const StatCellCorner& first, const StatCellCorner& last);

// "A12" for a cell (column + 64, then the row) into text (8 bytes): true; an empty text and
// false when the column or the row is 0.
bool sgraph_cell_ref_text(char* text, const StatCellCorner& cell);
// "A1:B5" when all four fields are set; otherwise "None" (message 1400) when none is not 0 and
// "1" when it is 0 (a frequency range that is none reads "1"). text takes 32 bytes. true.
bool sgraph_cell_range_text(const CellRange& range, char* text, int none);
// The same range text with message 0, or an empty text with message 1400 "None" when a field is
// unset. true.
bool sgraph_cell_range_text_none(const CellRange& range, char* text, int32_t& message);

// Types a cell (type STAT_RANGE_CELL, into first) or a range (the other types, into both
// corners) on settings row `row` (1..7, content y 24 (row - 1)): the label message with a colon
// after it, the line from `value_column`. by_char not 0: the line starts empty with the
// character in first_key (X,θ,T types 'X'); else it starts with the current text (type 4 with
// "None" as an empty line). EXE parses the text (stat_cell_range_parse): stored and
// KEY_CTRL_EXE, or the Range ERROR box and editing goes on. EXIT (KEY_CTRL_EXIT) and QUIT
// (KEY_CTRL_QUIT) leave the corners as they were. The caller's key mask and menu 0 are put back.
KeyCode sgraph_cell_range_input(StatCellCorner& last, StatCellCorner& first, int type, int by_char,
                                KeyCode first_key, int32_t value_column, int32_t row,
                                int32_t label);

// Ranges of a graph record and its extension by number.
enum SgraphRangeNumber : int {
    SGRAPH_RANGE_X = 1,
    SGRAPH_RANGE_Y = 2,
    SGRAPH_RANGE_FREQUENCY = 3,
    SGRAPH_RANGE_CATEGORY = 4,
    SGRAPH_RANGE_PIE_DATA = 5,
    SGRAPH_RANGE_PIE_STORE = 6,
    SGRAPH_RANGE_BAR1 = 7,
    SGRAPH_RANGE_BAR2 = 8,
    SGRAPH_RANGE_BAR3 = 9,
};
// Range `range` (1..9) of the record or its extension; null for another number.
CellRange* sgraph_range_by_number(StatGraphRecord& record, StatGraphExt& ext, int range);
// The range input on range `range` (1..9) of the record or its extension, with that range's
// label and input type (frequency 3; pie store and bar data 2 and 3 type 4; the others 2), at
// value column 12 of settings row `row`; a stored range is written back into the record. The
// key that ended it (sgraph_cell_range_input); a number outside 1..9 changes nothing and
// answers KEY_CTRL_EXIT.
KeyCode sgraph_range_line_input(KeyCode key, StatGraphExt* ext, int32_t row,
                                StatGraphRecord* record, int range, int by_char);
