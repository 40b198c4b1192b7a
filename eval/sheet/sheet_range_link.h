// The spreadsheet's side of the statistics link over cell ranges: the transfer of a one-row or
// one-column range into a list item under a policy for special cells, the writing of a list back
// into a range, and the small range operations the statistical-graph engine calls (length,
// emptiness, overlap, the pie chart's result range). Results are 0 or an error code.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"
#include "storage/sheet/sheet_stat_items.h"

// RangePolicy: four 4-bit fields for string cells (bits 0-3), formula cells (4-7), empty cells
// (8-11) and cells whose value cannot be read (12-15); 1 stops, 2 takes 0, other values skip
// the cell (formula cells: their stored value).
using RangePolicy = uint16_t;
constexpr RangePolicy SHEET_POLICY_DATA = 0x1101;
constexpr RangePolicy SHEET_POLICY_DATA_LOOSE = 0x1100;
constexpr RangePolicy SHEET_POLICY_SORT = 0x1311;
constexpr int SHEET_ERR_NO_DATA = 77;
constexpr int SHEET_ERR_OVERLAP = 87;

// Per position 1..999 of the last transfer: 1 where the cell supplied a stored value.
extern uint8_t sheet_range_row_marks[1000];

// Copies the range's cells in order into the list of code and number, one element per cell:
// 0, 1 Break, 2 a refused cell, 4 memory, 33 a range of more than one row and column, 77 a
// refused empty cell, or the code of an error value met as the last element. The range's
// corners are put in ascending order. A failure leaves no list. colour: the list's attribute
// companion is made with each element's cell colour, the text colour the cell is drawn with (4
// without room for it, 22 when it cannot be made).
int sheet_range_list_transfer(CellRange& range, int code, int number, RangePolicy policy,
                              int colour);
// The cells of a one-row or one-column range; out (when not null) takes the ordered corners.
int sheet_range_length(const CellRange& range, CellRange* out);
// 1 when some cell of the range holds nothing (no value, no text); 0, also for an unset range.
int sheet_range_has_empty_cell(const CellRange& range);
// 1 when a corner is unset.
int sheet_range_is_empty(const CellRange& range);
// 1 when the two one-row or one-column ranges share a cell.
int sheet_ranges_overlap(const CellRange& a, const CellRange& b);
// Stores the real part of the value (an error value as 0) into the cell: 0, 33 outside the
// sheet, 4 a failed store.
int sheet_range_store_value(const CalcValue& value, int column, const char* name, int row);
// Writes the list's elements into the cells from position first to last along the fixed row
// (direction 1) or column (direction 0); a missing element is 0; each written cell's attribute
// byte becomes 0xF0. 0, 33 past the sheet's end, 4.
int sheet_range_write_list(int code, int number, int first, int last, int fixed, int direction);
// What writing a value into every cell of the one-row or one-column range takes from main
// memory: *adds the growth (12 bytes a cell and 12 more, 4 for each new slot of the value
// table, 132 for each column that has no value record yet), *frees what the cells' present
// contents give back (12 for a stored value, the room of a formula or string text).
void sheet_range_memory_need(const CellRange& range, uint32_t* adds, uint32_t* frees);
// The pie chart's result list (temporary list 10 of the statistics) into the result range after
// the checks: 0 (also for an unset result range), 33, 9 different cell counts, 87 overlap, 4.
int sheet_range_pair_check(const CellRange& result, const CellRange& b, const CellRange& c);
