// Conditional formats: the evaluation of one cell's three conditions into their met / not met
// results, the application of a condition set to a block of cells, the colour a cell is drawn
// with, and the travel of conditions with their cells when cells are copied, moved or filled
// and when rows or columns are inserted or deleted (their references rewritten, "Value Of Cell"
// texts built again for the new cell). The records themselves are storage/sheet's
// (sheet_cond_record.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/sheet/sheet_refs.h"
#include "storage/sheet/sheet_cond_record.h"

// The block a condition set is applied to: a rectangle (corners in any order). Made from a
// column and a row by sheet_cond_target: a column alone is the whole column, a row alone the
// whole row, both one cell, neither the whole sheet.
struct SheetCondTarget {
    int16_t first_column;
    int16_t first_row;
    int16_t last_column;
    int16_t last_row;
};
SheetCondTarget sheet_cond_target(int column, int row);

// The attribute byte the cell is drawn with: the format of its first met condition, or its own
// byte when no condition is met or the first met one has no format (0xFB).
uint8_t sheet_cell_colour(int column, int row);

// Evaluates the cell's conditions and writes their results into its record: 0, 1 Break, 4 no
// record or the record could not be written back.
int sheet_condfmt_eval_cell(int column, int row);
// Applies the condition set to every cell of the target (Expression texts moved as a copy by
// each cell's offset from the top-left corner, Value Of Cell conditions built and evaluated for
// each cell): 0, 1 Break, or the first write's code.
int sheet_cond_apply_range(const SheetCondSet& set, const SheetCondTarget& target);
// Change masks of each condition between two sets (kind 0x01, value1 0x02, value2 0x04, text
// 0x08, format 0x10; the type alone sets nothing).
void sheet_cond_changes(const SheetCondSet& before, const SheetCondSet& after, uint8_t masks[3]);

// After rows or columns were inserted (shift > 0, the run starting at first) or deleted (shift
// < 0, first the first row or column behind the deleted run, in the coordinates before the
// move): rewrites the record of the cell in place. 0 or 4.
int sheet_condfmt_refs_insdel(int dcol, int drow, int column, int row, SheetCell first,
                              SheetCell last, int ignored);
// During a row insertion, for a cell carried from old_row to new_row whose record is the same
// as the old one: its Expression references rewritten as rows moved (absolute rows only when
// the insertion starts at row 1). 0 or 4.
int sheet_condfmt_moved_rows(int old_row, int column, int new_row, SheetCell first, SheetCell last,
                             int drow);
// Gives the inserted cell (target) the record of its neighbour (column, source_row), references
// moved by the distance unless absolute. 0, or the write's code.
int sheet_condfmt_to_inserted(int column, int source_row, int dcol, int drow, int target_column,
                              int target_row, SheetCell first, SheetCell last);
// The conditional-format step of a block transfer for one cell (kind 1 copy, 2 move, 3 fill):
// the destination (source + dcol, drow) takes the source's record, rewritten; a source without
// one clears the destination's. 0 or 4.
int sheet_condfmt_transfer(int source_row, int dcol, int drow, int source_column, SheetCell first,
                           SheetCell last, int reserved, int kind);
