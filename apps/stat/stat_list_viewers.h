// The viewers of the result lists of the distributions computed on list data: the answer list
// alone under the screen's title, or two or three result lists side by side under their names.
// The cell under the cursor is highlighted and its full value written right-aligned below the
// table. Calculator thread only.
#pragma once

#include <cstdint>

// The answers of both viewers.
constexpr int STAT_VIEW_QUIT = 2;
constexpr int STAT_VIEW_EXIT = 3;  // EXIT, AC, a changed View Window or SETUP, an error box
constexpr int STAT_VIEW_EXE = 4;

// One column of the multi-list viewer: its heading message and its list (name code as
// storage/list_items.h names them, and number).
struct StatViewColumn {
    int32_t heading;
    uint8_t code;
    uint8_t number;
};

// The answer list, five rows visible, row numbers at the left.
int stat_answer_list_view(int32_t screen_id);
// count (2 or 3) lists, four rows visible. An empty first list shows "No Data", lists of
// different lengths "Dimension ERROR"; both answer STAT_VIEW_EXIT.
int stat_result_lists_view(const StatViewColumn* columns, int32_t screen_id, int count);
