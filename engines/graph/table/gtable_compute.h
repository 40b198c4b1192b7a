// The numeric table of the Table application (and of the graph screens' table views): the
// table matrix in main memory
// (GRAPHTBL, or RECURTBL for the recursion table) with one row per value of the variable, the
// variable in column 1 and one or more columns a function: building it from the range or from a
// list, computing one row again, inserting and deleting rows, copying a column into a list.
//
// Works on a graph context whose function table holds the functions selected for the table
// (all of one kind: Y=, polar or parametric). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "number/number_forms.h"
#include "storage/table_range.h"

constexpr int GTABLE_MAX_ROWS = 999;

// The cell cursor of the table screen: the matrix row on the first visible line, the first
// function column shown, the cursor column (1 the X column, 2..4 the visible function columns)
// and the cursor's visible line (1..4).
struct GtableCursor {
    int32_t first_row;
    int32_t first_column;
    int32_t cursor_column;
    int32_t cursor_row;
};
extern GtableCursor gtable_cursor;

// Columns a function takes: 1 (Y or r), 2 (Xt, Yt), and with derivatives 2 (Y, Y'),
// 3 (r, r', dY/dX), 5 (Xt, Yt, Xt', Yt', dY/dX). flags: the first entry's flags.
int gtable_columns_per_func(uint32_t flags, int derivatives);
// The function entry that owns function column k (1 = the column right of X).
int gtable_column_of_func(int k, const GraphContext& ctx);

// Builds the whole table (from the list of system-state byte 47 when it is not 0, else from
// RANGE). 0, or 4, 9, 25, 69, 77, 85 or the evaluation's code; a failure leaves no matrix.
[[nodiscard]] int gtable_compute(GraphContext& ctx);
// Writes x into column 1 of the row and computes the functions' columns of that row. 0, or the
// evaluation's code (the table is then deleted).
[[nodiscard]] int gtable_column_compute(const BcdNumber& x, GraphContext& ctx, int row);
// Row commands 352 delete, 353 insert above, 354 add below the cursor row. 1 when an
// insertion failed, else 0.
int gtable_row_edit(GraphContext& ctx, int command);
// Inserts a copy of row `row` at that row (the original moves down). 0, or 4.
[[nodiscard]] int gtable_row_insert(int matrix, int row);
// Copies the column's values that are not error values into list n (of the current list
// file), in place of the old list. 0, or 4 when the new list does not fit in the place of the old
// one and its companion (both then kept).
[[nodiscard]] int gtable_column_to_list(int n, int column, int matrix);
// Writes a number into element (row, column) of the matrix item of the code. 0, or 4.
[[nodiscard]] int graph_matrix_element_write(const BcdNumber& value, int matrix, int row,
                                             int column);
// The point of function index at the row: Y= (x, Y), parametric (Xt, Yt), polar r at θ turned
// into x = r cos θ, y = r sin θ.
void gtable_values_read(BcdNumber& x, BcdNumber& y, int row, GraphContext& ctx, int index);
// The element (row, column) of the table matrix; an error value 3 when it cannot be read.
BcdNumber gtable_cell(const GraphContext& ctx, int row, int column);
// Rows and columns of the table matrix (0, 0 when missing).
void gtable_size(const GraphContext& ctx, int& rows, int& columns);
