/*
 * Finds conditional formats in a block of sheet cells and, if there are any, has the user confirm
 * before they are changed. The search goes column by column and stops at the first cell with a
 * condition text, so a block without one returns with no popup. Otherwise a modal key loop runs
 * between suspending and resuming the function keys.
 */
#include "engines/sgraph/sgraph_sheet_confirm.h"

#include <algorithm>

#include "storage/sheet/sheet_cond_record.h"
#include "storage/sheet/sheet_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kPopupSize = 6;
constexpr int32_t kMsgChangeFormat = 1812;  // three lines: 1812, 1813, 1814
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;

// Corners are sorted, then clamped to columns 1 to 26 and rows 1 to 999: rows 5 and 0 scan 1 to 5.
// A block wholly outside, such as columns 28 to 30, gives an empty loop and false.
bool block_has_condition(int first_column, int last_column, int first_row, int last_row) {
    const int c0 = std::max(1, std::min(first_column, last_column));
    const int c1 = std::min(26, std::max(first_column, last_column));
    const int r0 = std::max(1, std::min(first_row, last_row));
    const int r1 = std::min(999, std::max(first_row, last_row));
    for (int c = c0; c <= c1; ++c) {
        // One check for the whole column saves up to 999 cell lookups.
        if (sheet_cond_column_used(c) == 0) continue;
        for (int r = r0; r <= r1; ++r) {
            if (sheet_cell_first_condition(c, r) >= 0) return true;
        }
    }
    return false;
}

}  // namespace

int sheet_cell_first_condition(int column, int row) {
    if (sheet_cond_cell_used(column, row, sheet_current.name) == 0) return -1;
    SheetCondSet set{};
    // A failed read counts as no condition, the same as an unused cell.
    if (sheet_cond_read(set, sheet_current.name, column, row) == 0) return -1;
    for (int k = 0; k < SHEET_CONDITIONS; ++k) {
        if (set.cond_text[k][0] != 0) return k;
    }
    return -1;
}

int sheet_range_condformat_confirm(int first_column, int last_column, int first_row, int last_row) {
    if (!block_has_condition(first_column, last_column, first_row, last_row)) {
        return SHEET_CONDFMT_NONE;
    }
    const int opened = popup_open(kPopupSize);
    text_cursor_hide();
    for (int line = 1; line <= 3; ++line) {
        (void)popup_print_msg(kMsgChangeFormat + line - 1, kPopupSize, 1, line);
    }
    (void)popup_print_msg(kMsgYes, kPopupSize, 1, 4);
    (void)popup_print_msg(kMsgNo, kPopupSize, 1, 5);
    // The mask is built after popup_open, so it uses the level current at that point; level 1
    // gives bit 2, the value 4.
    const uint16_t suspended = fkey_suspend(static_cast<uint16_t>(1u << (popup_stack.level + 1)));
    int answer = SHEET_CONDFMT_NO;
    for (;;) {
        KeyCode key = 0;
        if (key_wait(&key) == 1) continue;
        if (key == KEY_CTRL_F1) {
            answer = SHEET_CONDFMT_YES;
            break;
        }
        // These keys leave the answer at its initial No; other keys keep the loop waiting.
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_F6 || key == KEY_CTRL_QUIT) break;
    }
    fkey_resume(suspended);
    if (opened != 0) (void)popup_close();
    return answer;
}
