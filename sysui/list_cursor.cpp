// The cursor of the scrolling item lists.
#include "sysui/list_cursor.h"

#include <algorithm>

// Moves a list's cursor and scrolls its first shown line just far enough to keep the cursor in
// view, wrapping at both ends for up and down.
void list_cursor_up(ListCursor* list, int32_t count, int32_t visible) {
    if (list->cursor <= 1) {
        list->cursor = count;
        // With 20 lines and 6 visible the view starts at 15; a shorter list starts at 1.
        list->first = std::max(count - (visible - 1), 1);
        return;
    }
    --list->cursor;
    if (list->cursor < list->first) list->first = list->cursor;
}

void list_cursor_down(ListCursor* list, int32_t count, int32_t visible) {
    if (list->cursor >= count) {
        list->cursor = 1;
        list->first = 1;
        return;
    }
    list_cursor_advance(list, count, visible);
}

void list_cursor_advance(ListCursor* list, int32_t count, int32_t visible) {
    if (list->cursor >= count) return;
    ++list->cursor;
    if (list->cursor > list->first + visible - 1) ++list->first;
}
