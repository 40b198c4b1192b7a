// The cell ranges typed on the Spreadsheet's statistics settings lines ("A1:B5"): the parser
// of the typed text. Pure functions.
#pragma once

#include <cstdint>

// A cell: column 1 (A) .. 26 (Z), row 1..999; both 0 when unset.
struct StatCellCorner {
    int16_t column;
    int16_t row;
};

// What a settings line takes.
constexpr int STAT_RANGE_CELL = 1;       // a single cell
constexpr int STAT_RANGE_RANGE = 2;      // a range
constexpr int STAT_RANGE_FREQUENCY = 3;  // a range, or "1" for no frequency
constexpr int STAT_RANGE_OR_NONE = 4;    // a range (none is set only by commands)

// Parses text (0-terminated, at most 9 characters) of the input type into the corners: type 1
// writes the cell into first; the others a range "A1:B5" whose corners are kept as typed (not
// ordered). For type 3 a text whose number value is 1 clears both corners. 1 parsed; 0 refused
// with the corners unchanged.
int stat_cell_range_parse(StatCellCorner& first, const char* text, int type, StatCellCorner& last);
