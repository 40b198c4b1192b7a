// The cursor of the table screen and of the large view: one key's move over the grid of the
// periodic table (rows 1-7 the periods, 8 and 9 the lanthanoid and actinoid rows, whose cells are
// columns 4-18), and the window of the large view that follows it. Pure functions over the
// cursor; no drawing.
#pragma once

#include <cstdint>

#include "base/key_queue.h"

constexpr int ELEM_ROW_LANTHANOIDS = 8;
constexpr int ELEM_ROW_ACTINOIDS = 9;
constexpr int ELEM_SERIES_FIRST_COLUMN = 4;
// The large view shows 7 columns and 6 rows from its origin.
constexpr int ELEM_LARGE_COLUMNS = 7;
constexpr int ELEM_LARGE_ROWS = 6;

// Moves the cursor (row, column) for UP, DOWN, LEFT, RIGHT or EXE; large not 0 in the large view
// (no wrap between the first and last rows or columns, no entry into the series rows, the window
// origin following the cursor). 1 when the cursor moved, else 0.
int elem_cursor_move(int& column, KeyCode key, int& column_origin, int& row_origin, int& row,
                     int large);
// Makes the cursor visible in the large view's window: the origins move as little as needed.
void elem_large_window_fit(int column, int& row_origin, int row, int& column_origin);
// The content of the cursor's cell: an atomic number, a series marker (-1, -2) or 0; rows 8 and
// 9 hold their series from column 4.
int elem_cursor_cell(int row, int column);
