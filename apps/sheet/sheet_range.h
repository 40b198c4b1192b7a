// The range commands of the sheet editor that move data between cells and the rest of the
// calculator: sorting the values of one row or column, storing a range into a variable, a list,
// a list file, a matrix or a vector, and recalling lists, list files, matrices and vectors into
// the sheet. The forms that ask for their arguments are sheet_forms.h. Results are 0 or an error
// code; the caller guards the commands that change many cells with the sheet's backup.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/sheet/sheet_refs.h"
#include "eval/sheet/sheet_transfer.h"

// Target kinds of the store and recall commands.
constexpr int SHEET_TARGET_VARIABLE = 1;
constexpr int SHEET_TARGET_LIST = 2;
constexpr int SHEET_TARGET_FILE = 3;
constexpr int SHEET_TARGET_MATRIX = 4;
constexpr int SHEET_TARGET_FILL = 5;
constexpr int SHEET_TARGET_VECTOR = 6;

// Sorts the values of a one-row or one-column range (direction 0 ascending, 1 descending): the
// values go to the front in order, each with the attribute byte of the cell it came from; the
// empty positions follow with their own bytes. 2 when a cell holds a string or a formula
// (nothing changed), 28 for a range of more than one row and column, 4 on a failed write.
int sheet_sort_range(const CellRange& range, int direction);
// Stores the range (corners in any order) into target number `target` of the kind: variable
// 1..28 (27 r, 28 θ), list 1..26 of the current file, list file 1..6, matrix or vector letter
// 1..26. 0 or the code (2 an empty or error first cell for a variable, 33 a list range of more
// than one row and column, 9 a matrix past 999, 28 a vector range of more than one row and
// column, 4 memory, 1 break). A store that fails changes nothing: the old variable, list, list
// file, matrix or vector stays until its replacement fits in its place.
int sheet_store_cells(const CellRange& range, int target, int kind);
// Writes the values of the range into list `number` of list file `file` (0 the current file):
// one element per cell, an empty cell or an error value as 0; 0, 4 when the new list does not
// fit in the place of the old one and its companion (both then kept), or 1 on a break (nothing
// stored).
int sheet_cells_to_list(const CellRange& range, int file, int number, int direction);
// Recalls list `source` of the current file (along the row with the Move setting Right, else
// down the column), list file `source` (lists 1..26 into consecutive columns), or matrix or
// vector letter `source` into the sheet from the cell: 0 or the code (33 past the sheet's
// end, 28 a list file past it, 25 a complex list, 26 or 90 a complex matrix or vector, 77 no
// data, 4 memory, 1 Break).
int sheet_recall_cells(SheetCell first, int source, int kind);
