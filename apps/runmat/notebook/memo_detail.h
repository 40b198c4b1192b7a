// "MEMO DETAIL": the full-screen editor of one line memo. The memo is wrapped into rows of at
// most 377 pixels in the mini font (after a blank that reaches the edge, else after the row's
// last break character, else before the character that does not fit), eight rows are shown with
// a scroll bar, and the memo is stored back into its line when the editor is left.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "engines/linedoc/linedoc_item.h"

// Edits the memo of line n and stores it (memo flag kept, colour kept); header receives the
// line's header. Answers the status flag word in force before it ran (restored on leaving).
int32_t memo_detail_edit(LineHeader* header, LineMemo* memo, int32_t n);
// Draws the eight rows from the first shown offset (a row start), the scroll bar and the cursor
// at (cursor_x, row_y) of the content area. key_was_char: the key just handled was a character.
void memo_detail_draw(int32_t first, int32_t cursor, int32_t cursor_x, int32_t row_y,
                      int key_was_char, const uint8_t* text);
// Locates the cursor from the first shown offset: row_y (1 + 21 x the shown row), cursor_x (the
// width of its row's characters before it; past 370 it is shown at x 0 of the next row) and the
// shown row. Answers the number of rows from the first shown offset.
int32_t memo_wrap_locate(const uint8_t* text, int32_t* row_y, int32_t first, int32_t cursor,
                         int32_t* cursor_x, int32_t* row);
// Moves the cursor into the shown row at target_y (its row y) at pixel x cursor_x: key UP lands
// after the character reaching x when its right edge lies less than 3 pixels past x, DOWN when
// x lies more than 4 pixels past its left edge; otherwise before it. A row that ends before x
// gives its last place; the cursor never lands on a row-ending blank.
void memo_wrap_vertical(const uint8_t* text, int32_t* cursor, int32_t first, int32_t cursor_x,
                        int32_t target_y, KeyCode key);
// Moves the first shown offset one row down (key DOWN) or up (UP).
void memo_wrap_scroll(int32_t target_y, const uint8_t* text, int32_t* first, int32_t cursor,
                      int32_t cursor_x, KeyCode key);
// 1 when the cursor stands on a blank that ends a row (the cursor steps over it), else 0.
int memo_wrap_break_blank(const uint8_t* text, int32_t first, int32_t cursor);
// Start offsets of the memo's rows into starts (at most max); answers the row count. A last row
// with 6 pixels or less left adds an empty row.
int32_t memo_wrap_rows(const uint8_t* text, int32_t* starts, int32_t max);
