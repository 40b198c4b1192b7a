// The cursor of a scrolling list of numbered lines (the SETUP and V-Window item lists): the line
// the cursor is on and the first line shown, both counted from 1. UP on the first line goes to
// the last and DOWN on the last back to the first; the view follows the cursor one line at a
// time. What the lines show and how they are drawn is the screen's own.
#pragma once

#include <cstdint>

struct ListCursor {
    int32_t cursor = 1;  // 1..count
    int32_t first = 1;   // the first line shown
};

// One line up, from the first to the last; count lines in all, visible of them on the screen.
void list_cursor_up(ListCursor* list, int32_t count, int32_t visible);

// One line down, from the last to the first.
void list_cursor_down(ListCursor* list, int32_t count, int32_t visible);

// One line down but not past the last (after an accepted entry).
void list_cursor_advance(ListCursor* list, int32_t count, int32_t visible);
