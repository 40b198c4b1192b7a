// The cursor of the table screen and of the large view: each key's move over the grid, the
// wraps of the table screen, the edges of the large view and the window that follows the cursor.
#include <gtest/gtest.h>

#include "apps/periodic/model/elem_cursor.h"
#include "apps/periodic/model/elem_data.h"
#include "sysui/key_wait.h"

namespace {

// One key press on the table screen: the start cell, the key and the cell the cursor has to reach.
// Rows and columns count from 1. Rows 1 to 7 are the main grid, row 8 holds the lanthanoids and
// row 9 the actinoids.
struct Move {
    int row, column;
    KeyCode key;
    int to_row, to_column;
    const char* what;
};

constexpr KeyCode U = KEY_CTRL_UP, D = KEY_CTRL_DOWN, L = KEY_CTRL_LEFT, R = KEY_CTRL_RIGHT,
                  X = KEY_CTRL_EXE;

// With 0 as its last argument, elem_cursor_move wraps at the edges and skips empty cells. Right on
// beryllium at (2, 2), for example, passes columns 3 to 12 and stops on boron at (2, 13). Left and
// right also step between periods, so right on helium at (1, 18) continues at lithium (2, 1).
TEST(ElemCursor, TableScreenMoves) {
    const Move cases[] = {
        {7, 18, R, 1, 1, "right on oganesson goes to hydrogen"},
        {1, 1, L, 7, 18, "left on hydrogen goes to oganesson"},
        {2, 2, U, 7, 2, "up on beryllium goes to radium"},
        {2, 13, U, 9, 13, "up on boron goes to the actinoid row (californium)"},
        {4, 3, U, 7, 3, "up on scandium goes to the actinoid marker"},
        {9, 18, D, 1, 18, "down on lawrencium goes to helium"},
        {7, 2, D, 2, 2, "down on radium goes to beryllium"},
        {6, 3, X, 8, 4, "EXE on L* goes to lanthanum"},
        {7, 3, X, 9, 4, "EXE on A* goes to actinium"},
        {5, 5, X, 5, 5, "EXE on an element does not move"},
        {1, 1, U, 7, 1, "up on hydrogen goes to francium"},
        {1, 18, U, 9, 18, "up on helium goes to lawrencium"},
        {2, 1, U, 1, 1, "up on lithium goes to hydrogen"},
        {4, 5, U, 9, 5, "up on vanadium: nothing above, to the actinoid row"},
        {8, 10, U, 7, 10, "up from the lanthanoid row"},
        {9, 7, U, 8, 7, "up from the actinoid row"},
        {1, 1, D, 2, 1, "down on hydrogen"},
        {3, 1, D, 4, 1, "down on sodium"},
        {7, 5, D, 8, 5, "down on dubnium into the lanthanoid row"},
        {8, 5, D, 9, 5, "down from the lanthanoid row into the actinoid row"},
        {9, 1, D, 1, 1, "row 9 wraps: column 1 to row 1"},
        {9, 13, D, 2, 13, "row 9 wraps: columns 13-17 to row 2"},
        {9, 8, D, 4, 8, "row 9 wraps: columns 3-12 to row 4"},
        {7, 3, D, 4, 3, "A* wraps to scandium"},
        {7, 1, D, 1, 1, "francium wraps to hydrogen"},
        {1, 18, L, 1, 1, "left on helium goes to hydrogen"},
        {2, 13, L, 2, 2, "left on boron goes to beryllium"},
        {3, 13, L, 3, 2, "left on aluminium goes to magnesium"},
        {4, 1, L, 3, 18, "left on potassium goes to argon"},
        {8, 4, L, 6, 2, "left on lanthanum goes to barium"},
        {9, 4, L, 7, 2, "left on actinium goes to radium"},
        {8, 9, L, 8, 8, "left inside the lanthanoid row"},
        {5, 7, L, 5, 6, "left one column"},
        {1, 1, R, 1, 18, "right on hydrogen goes to helium"},
        {2, 2, R, 2, 13, "right on beryllium goes to boron"},
        {3, 2, R, 3, 13, "right on magnesium goes to aluminium"},
        {1, 18, R, 2, 1, "right on helium goes to lithium"},
        {6, 18, R, 7, 1, "right on radon goes to francium"},
        {8, 18, R, 6, 4, "right on lutetium goes to hafnium"},
        {9, 18, R, 7, 4, "right on lawrencium goes to rutherfordium"},
        {4, 17, R, 4, 18, "right one column"},
    };
    for (const Move& m : cases) {
        SCOPED_TRACE(m.what);
        // The move changes row and column in place, so each case works on its own copies. Both
        // origins start at 1 and are not checked here.
        int row = m.row, column = m.column, row_origin = 1, column_origin = 1;
        // The column comes first and the row fifth, with the two origins between them, column
        // origin before row origin. All of them are plain ints, so the compiler does not notice a
        // swapped pair.
        const int moved = elem_cursor_move(column, m.key, column_origin, row_origin, row, 0);
        EXPECT_EQ(row, m.to_row) << m.what;
        EXPECT_EQ(column, m.to_column) << m.what;
        // The conditional binds more loosely than ||, so the expected value is 1 if either
        // coordinate changed and 0 otherwise. EXE on (5, 5) has to return 0.
        EXPECT_EQ(moved, row != m.row || column != m.column ? 1 : 0) << m.what;
        // The series markers count as cells too: up on scandium ends on (7, 3), which must not
        // read as 0.
        EXPECT_NE(elem_cursor_cell(row, column), 0) << m.what << ": the cursor left the elements";
    }
}

// A move in the large view, with the window's top left cell before and after it. The window shows
// 7 of 18 columns and 6 of 7 rows, so the column origin runs from 1 to 12 and the row origin from
// 1 to 2.
struct LargeMove {
    int row, column, row_origin, column_origin;
    KeyCode key;
    int to_row, to_column, to_row_origin, to_column_origin;
    const char* what;
};

// Passing 1 as the last argument selects the rules of the large view. Up and down stop where no
// element follows, while left and right still continue into the next period. Right on krypton goes
// from (4, 18) to (5, 1): the column origin drops from 12 to 1, but the row origin stays 1 because
// row 5 is already visible.
TEST(ElemCursor, LargeViewMoves) {
    const LargeMove cases[] = {
        {1, 1, 1, 1, L, 1, 1, 1, 1, "left on hydrogen does not move"},
        {1, 1, 1, 1, U, 1, 1, 1, 1, "up on hydrogen does not move"},
        {4, 18, 1, 12, R, 5, 1, 1, 1, "right on krypton: rubidium, window on columns 1-7"},
        {7, 18, 2, 12, R, 7, 18, 2, 12, "right on oganesson does not wrap"},
        {7, 18, 2, 12, D, 7, 18, 2, 12, "down on the last row does not enter the series"},
        {2, 2, 1, 1, U, 2, 2, 1, 1, "up on beryllium: nothing above, no move"},
        {4, 3, 1, 1, U, 4, 3, 1, 1, "up on scandium: nothing above, no move"},
        {6, 4, 1, 1, D, 7, 4, 2, 1, "down from the last visible row moves the window"},
        {3, 1, 3, 1, U, 2, 1, 2, 1, "up from the first visible row moves the window"},
        {3, 7, 1, 1, R, 3, 8, 1, 2, "right from the last visible column moves the window"},
        {4, 5, 1, 5, L, 4, 4, 1, 4, "left from the first visible column moves the window"},
        {5, 1, 1, 1, L, 4, 18, 1, 12, "left on rubidium goes to krypton, columns 12-18"},
        {7, 1, 2, 1, L, 6, 18, 2, 12, "left on francium goes to radon"},
        {1, 1, 1, 1, R, 1, 18, 1, 12, "right on hydrogen goes to helium, columns 12-18"},
    };
    for (const LargeMove& m : cases) {
        SCOPED_TRACE(m.what);
        int row = m.row, column = m.column, row_origin = m.row_origin,
            column_origin = m.column_origin;
        (void)elem_cursor_move(column, m.key, column_origin, row_origin, row, 1);
        EXPECT_EQ(row, m.to_row) << m.what;
        EXPECT_EQ(column, m.to_column) << m.what;
        EXPECT_EQ(row_origin, m.to_row_origin) << m.what;
        EXPECT_EQ(column_origin, m.to_column_origin) << m.what;
        // The cursor stays inside the window of 7 columns by 6 rows.
        EXPECT_GE(column, column_origin) << m.what;
        // Both ends are inclusive: column origin 12 shows columns 12 to 18, and row origin 2 shows
        // rows 2 to 7.
        EXPECT_LE(column, column_origin + 6) << m.what;
        EXPECT_GE(row, row_origin) << m.what;
        EXPECT_LE(row, row_origin + 5) << m.what;
    }
}

// The window shifts only as far as the cursor needs, each axis by itself. Column 9 lies right of
// the window 1 to 7, so the origin becomes 9 - 6 = 3. Column 4 lies left of origin 5, so the
// origin becomes 4, while row 3 is inside rows 2 to 7 and leaves row origin 2 alone.
TEST(ElemCursor, WindowFitsTheCursor) {
    struct Case {
        int row, column, row_origin, column_origin;
        int to_row_origin, to_column_origin;
    } cases[] = {
        {7, 18, 1, 1, 2, 12},  // oganesson: columns 12-18, rows 2-7
        {1, 1, 2, 12, 1, 1},   // hydrogen
        {4, 9, 1, 1, 1, 3},    // column 9 from origin 1: 3..9
        {6, 7, 1, 1, 1, 1},    // visible already
        {3, 4, 2, 5, 2, 4},
    };
    for (const Case& c : cases) {
        int ro = c.row_origin, co = c.column_origin;
        // The origins are read and written through the arguments, which is why they are copied out
        // of the constant case first. The order here is column, row origin, row, column origin.
        elem_large_window_fit(c.column, ro, c.row, co);
        EXPECT_EQ(ro, c.to_row_origin) << c.row << "," << c.column;
        EXPECT_EQ(co, c.to_column_origin) << c.row << "," << c.column;
    }
}

}  // namespace
