// The cursor over the periodic table (see elem_cursor.h).
#include "apps/periodic/model/elem_cursor.h"

#include "apps/periodic/model/elem_data.h"
#include "base/key_codes.h"

namespace {

// Moves a cursor over the periodic table, skipping its empty cells, and scrolls the window of the
// large view along with it. elem_cursor_move passes each arrow key to one of four helpers, which
// change the caller's row, column and window origins in place; no state is kept here. Rows 1 to 7
// are the periods, and the two series rows for lanthanoids and actinoids come below them. The full
// view wraps at the edges and includes the series rows, while in the large view the arrow keys
// stop there. elem_large_window_fit separately brings the window back over a given cell.
constexpr int kLastRow = 7;
constexpr int kLastColumn = 18;
// The leftmost column of the window when it shows column 18 at its right edge: 18 - 7 + 1 = 12.
constexpr int kFullColumnOrigin = kLastColumn - ELEM_LARGE_COLUMNS + 1;  // 12

// The markers in group 3 count as occupied because their negative values differ from 0, so the
// cursor can stop on them.
bool occupied(int row, int column) {
    return elem_cursor_cell(row, column) != 0;
}

// The row origin after the cursor went to another row by a jump.
void follow_row(int row, int& row_origin) {
    if (row < row_origin) row_origin = row;
    if (row > row_origin + ELEM_LARGE_ROWS - 1) row_origin = row - ELEM_LARGE_ROWS + 1;
}

// Within a column this steps up one cell; from the top cell the full view wraps to the bottom. Row
// 1 comes first because there is no row above it to test.
void move_up(int& row, int& column, int& row_origin, bool large) {
    if (row == 1) {
        if (large) return;
        if (column == 1) row = kLastRow;
        if (column == kLastColumn) row = ELEM_ROW_ACTINOIDS;
        return;
    }
    if (row >= ELEM_ROW_LANTHANOIDS) {  // series rows: the row above, same column
        --row;
        return;
    }
    if (occupied(row - 1, column)) {
        // The cursor stands on the window's top row, so the window has to move with it; the test
        // must come before row changes.
        if (row == row_origin) --row_origin;
        --row;
        return;
    }
    if (large || column == 1) return;
    // Columns 1 to 3 end in period 7, the others in the actinoid row: from row 2, column 2 wraps
    // to row 7 and column 13 to the actinoids.
    row = column <= 3 ? kLastRow : ELEM_ROW_ACTINOIDS;
}

void move_down(int& row, int& column, int& row_origin, bool large) {
    if (row < kLastRow) {
        if (!occupied(row + 1, column)) return;
        // Mirrors move_up: on the last visible row the window scrolls down together with the
        // cursor.
        if (row == row_origin + ELEM_LARGE_ROWS - 1) ++row_origin;
        ++row;
        return;
    }
    if (large) return;
    if (row == ELEM_ROW_ACTINOIDS || column <= 3) {  // wrap to the top of the column
        // Picks the first filled period of the column: 1 for columns 1 and 18, 2 for columns 2 and
        // 13 to 17, and 4 for columns 3 to 12. These must agree with the grid's empty cells.
        if (column == 1 || column == kLastColumn) {
            row = 1;
        } else if (column == 2 || column >= 13) {
            row = 2;
        } else {
            row = 4;
        }
        return;
    }
    // From period 7 into the lanthanoid row, or from there to the actinoids.
    ++row;
}

// Goes back through the table in reading order: from column 1 it continues at column 18 of the row
// above, so row 4, column 1 leads to row 3, column 18.
void move_left(int& row, int& column, int& row_origin, int& column_origin, bool large) {
    if (column == 1) {
        if (row == 1) {
            if (large) return;
            // Left of hydrogen the full view wraps to the last cell of period 7; the large view
            // returned above.
            row = kLastRow;
            column = kLastColumn;
            column_origin = kFullColumnOrigin;
            follow_row(row, row_origin);
            return;
        }
        --row;
        column = kLastColumn;
        column_origin = kFullColumnOrigin;
        follow_row(row, row_origin);
        return;
    }
    if (row == 1) {  // helium
        column = 1;
        column_origin = 1;
        return;
    }
    // Periods 2 and 3 are empty between columns 2 and 13, so the cursor jumps the gap, and the
    // window goes to its left end.
    if ((row == 2 || row == 3) && column == 13) {
        column = 2;
        column_origin = 1;
        return;
    }
    if (row >= ELEM_ROW_LANTHANOIDS) {
        if (large) return;
        if (column <= ELEM_SERIES_FIRST_COLUMN) {
            // Leaving a series on the left leads to group 2 of its own period, the element just
            // before the series, and not to the marker in column 3.
            row = row == ELEM_ROW_LANTHANOIDS ? 6 : kLastRow;
            column = 2;
            return;
        }
    }
    // At the window's left edge both move: with origin 5 and column 5, each becomes 4.
    if (column == column_origin) --column_origin;
    --column;
}

// The counterpart of move_left, with the same gaps and row changes taken in the other direction.
void move_right(int& row, int& column, int& row_origin, int& column_origin, bool large) {
    if (row == 1 && column == 1) {  // hydrogen
        column = kLastColumn;
        column_origin = kFullColumnOrigin;
        return;
    }
    if ((row == 2 || row == 3) && column == 2) {
        column = 13;
        column_origin = kFullColumnOrigin;
        return;
    }
    if (column == kLastColumn) {
        if (row < kLastRow) {
            ++row;
            column = 1;
            column_origin = 1;
            follow_row(row, row_origin);
            return;
        }
        if (large) return;
        if (row == kLastRow) {
            row = 1;
            column = 1;
        } else {
            // Past the end of a series the cursor returns to its period, at the column where the
            // series rows begin.
            row = row == ELEM_ROW_LANTHANOIDS ? 6 : kLastRow;
            column = ELEM_SERIES_FIRST_COLUMN;
        }
        return;
    }
    if (row >= ELEM_ROW_LANTHANOIDS && large) return;
    // At the right edge the window follows: with 7 columns and origin 1, moving from column 7
    // gives column 8 and origin 2.
    if (column == column_origin + ELEM_LARGE_COLUMNS - 1) ++column_origin;
    ++column;
}

}  // namespace

// Answers 0 for an empty cell. A series row is looked up as one line counted from 1, so its
// columns are shifted, and cells left of its start read as empty.
int elem_cursor_cell(int row, int column) {
    if (row == ELEM_ROW_LANTHANOIDS || row == ELEM_ROW_ACTINOIDS) {
        if (column < ELEM_SERIES_FIRST_COLUMN) return 0;
        return elem_cell_element(1, column - ELEM_SERIES_FIRST_COLUMN + 1,
                                 row == ELEM_ROW_LANTHANOIDS ? ELEM_LANTHANOIDS : ELEM_ACTINOIDS);
    }
    return elem_cell_element(row, column, ELEM_GRID);
}

// Mind the parameter order: column comes first and row near the end, all as references of the same
// type, so the compiler won't notice a swap.
int elem_cursor_move(int& column, KeyCode key, int& column_origin, int& row_origin, int& row,
                     int large) {
    const int old_row = row;
    const int old_column = column;
    const bool in_large = large != 0;
    switch (key) {
        case KEY_CTRL_EXE:
            // On the marker cells in group 3 of periods 6 and 7, EXE enters the matching series at
            // its first element; elsewhere it changes nothing and the answer is 0.
            if (column == 3 && (row == 6 || row == kLastRow)) {
                row = row == 6 ? ELEM_ROW_LANTHANOIDS : ELEM_ROW_ACTINOIDS;
                column = ELEM_SERIES_FIRST_COLUMN;
            }
            break;
        case KEY_CTRL_UP:
            move_up(row, column, row_origin, in_large);
            break;
        case KEY_CTRL_DOWN:
            move_down(row, column, row_origin, in_large);
            break;
        case KEY_CTRL_LEFT:
            move_left(row, column, row_origin, column_origin, in_large);
            break;
        case KEY_CTRL_RIGHT:
            move_right(row, column, row_origin, column_origin, in_large);
            break;
        default:
            break;
    }
    return row != old_row || column != old_column ? 1 : 0;
}

// Shifts the origins by the least amount that makes the cell visible, and leaves them alone when
// it already is. Here too the order of rows and columns in the parameters is mixed.
void elem_large_window_fit(int column, int& row_origin, int row, int& column_origin) {
    if (row < row_origin) row_origin = row;
    if (row >= kLastRow && row - row_origin >= ELEM_LARGE_ROWS)
        row_origin = row - ELEM_LARGE_ROWS + 1;
    if (column < column_origin) column_origin = column;
    // Column 10 with origin 1 is 9 columns in, beyond the 7 shown, so the origin becomes 10 - 7 +
    // 1 = 4.
    if (column >= 8 && column - column_origin >= ELEM_LARGE_COLUMNS)
        column_origin = column - ELEM_LARGE_COLUMNS + 1;
}
