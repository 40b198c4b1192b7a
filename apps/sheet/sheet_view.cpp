// The editor's cursor record and the Go To popup (see sheet_view.h).
#include "apps/sheet/sheet_view.h"

#include <algorithm>
#include <cstring>

#include "storage/sheet/sheet_store.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kMsgGoTo = 630;
constexpr int32_t kMsgCellPrompt = 1315;
constexpr int32_t kGotoPopupSize = 3;
// Four characters hold the longest name the parser accepts, a letter and three digits such as
// Z999.
constexpr int32_t kFieldLimit = 4;
constexpr int32_t kFieldColumn = 8;  // text-grid column of the field (popup column 7)
constexpr int kTextGridCursor = 4;

// The largest first row that still fills the window: with 999 rows and 5 shown it is 995, with 4
// shown 996.
int16_t last_first_row(const SheetView& view) {
    return static_cast<int16_t>(SHEET_ROWS + 1 - view.rows_shown);
}

bool goto_char(KeyCode key) {
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
}

}  // namespace

void sheet_view_init(SheetView& view) {
    // Clearing the whole record also drops the selection and the paste frame, which
    // sheet_view_reset leaves alone.
    view = SheetView{};
    view.rows_shown = SHEET_VIEW_ROWS;
    // The cleared record holds 0 here, which would mean that a selection is being made.
    view.idle_mark = 1;
    sheet_view_reset(view);
}

void sheet_view_reset(SheetView& view) {
    view.first_column = 1;
    view.first_row = 1;
    view.cursor_column = 1;
    view.cursor_row = 1;
}

// Each axis is handled separately, and a cursor coordinate of 0 (a header strip) skips its
// scrolling. With columns 1 to 4 shown, a cursor on column 7 gives first column 7 - 4 + 1 = 4, so
// the cursor becomes the last column shown.
void sheet_view_follow(SheetView& view) {
    if (view.rows_shown < 1) view.rows_shown = SHEET_VIEW_ROWS;
    if (view.cursor_column >= 1) {
        if (view.cursor_column < view.first_column) view.first_column = view.cursor_column;
        if (view.cursor_column > view.first_column + SHEET_VIEW_COLUMNS - 1) {
            view.first_column = static_cast<int16_t>(view.cursor_column - SHEET_VIEW_COLUMNS + 1);
        }
    }
    if (view.cursor_row >= 1) {
        if (view.cursor_row < view.first_row) view.first_row = view.cursor_row;
        if (view.cursor_row > view.first_row + view.rows_shown - 1) {
            view.first_row = static_cast<int16_t>(view.cursor_row - view.rows_shown + 1);
        }
    }
    // The limits apply even when the cursor asked for no scrolling: first row 996, valid with 4
    // rows shown, comes back to 995 once 5 are shown.
    view.first_column = std::clamp<int16_t>(view.first_column, 1, SHEET_VIEW_LAST_FIRST_COLUMN);
    view.first_row = std::clamp<int16_t>(view.first_row, 1, last_first_row(view));
}

// Only the upper limits are applied, so column and row must be at least 1. Z999 with 5 rows shown
// puts W995 at the top left and the cursor in the opposite corner.
void sheet_view_jump(SheetView& view, int column, int row) {
    view.cursor_column = static_cast<int16_t>(column);
    view.cursor_row = static_cast<int16_t>(row);
    view.first_column = static_cast<int16_t>(std::min<int>(column, SHEET_VIEW_LAST_FIRST_COLUMN));
    view.first_row = static_cast<int16_t>(std::min<int>(row, last_first_row(view)));
}

void sheet_view_select_start(SheetView& view) {
    view.anchor_column = view.end_column = view.cursor_column;
    view.anchor_row = view.end_row = view.cursor_row;
    view.selected = 1;
    view.idle_mark = 0;
}

// The corners keep their old values; sheet_view_range ignores them while selected is 0.
void sheet_view_select_end(SheetView& view) {
    view.selected = 0;
    view.idle_mark = 1;
}

void sheet_view_range(const SheetView& view, int& first_column, int& first_row, int& last_column,
                      int& last_row) {
    if (view.selected == 0) {
        first_column = last_column = view.cursor_column;
        first_row = last_row = view.cursor_row;
        return;
    }
    // The end may lie before the anchor on either axis: anchor C5 with end A2 gives A2 to C5.
    first_column = std::min(view.anchor_column, view.end_column);
    last_column = std::max(view.anchor_column, view.end_column);
    first_row = std::min(view.anchor_row, view.end_row);
    last_row = std::max(view.anchor_row, view.end_row);
}

// On failure column and row are left untouched. An empty text fails at the letter test, "A0" at
// the row limit, and leading zeros count as digits, so "A007" is row 7.
bool sheet_cell_name_parse(const uint8_t* text, int& column, int& row) {
    if (text[0] < 'A' || text[0] > 'Z') return false;
    int digits = 0;
    int value = 0;
    for (const uint8_t* p = text + 1; *p != 0; ++p) {
        // The digit limit also bounds value at 999, so it cannot overflow on a long text.
        if (*p < '0' || *p > '9' || ++digits > 3) return false;
        value = value * 10 + (*p - '0');
    }
    if (digits == 0 || value < 1 || value > SHEET_ROWS) return false;
    column = text[0] - 'A' + 1;
    row = value;
    return true;
}

// The view changes only when EXE finds a valid name; EXIT and QUIT leave it as it was. All three
// leave the loop through the same closing steps.
int sheet_goto_dialog(SheetView& view, int selecting, int pop_menu) {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, kGotoPopupSize, nullptr);
    const uint16_t suspended = fkey_suspend(static_cast<uint16_t>(1u << (popup_stack.level + 1)));
    (void)popup_print_msg(kMsgGoTo, kGotoPopupSize, 1, 1);
    (void)popup_print_msg(kMsgCellPrompt, kGotoPopupSize, 1, 2);
    const int32_t y = popup_text_y(kGotoPopupSize, 2);
    // Zeroed so that the parser finds an end even when nothing was typed.
    uint8_t field[kFieldLimit + 2] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    int result = 0;
    for (;;) {
        scroll = input_line_draw(0, field, scroll, cursor, 0, kFieldColumn, y,
                                 kFieldColumn + kFieldLimit + 1, 0, kTextGridCursor, 0);
        KeyCode key = 0;
        // An answer of 1 is treated as a character key: digits and capital letters are inserted,
        // others ignored, and the loop redraws the field.
        if (key_wait(&key) == 1) {
            if (goto_char(key_selection_letter(key))) {
                cursor = input_insert_char(cursor, field, kFieldLimit, key_selection_letter(key));
            }
            continue;
        }
        if (key == KEY_CTRL_AC || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
            key == KEY_CTRL_DEL) {
            input_cursor_key(key, kFieldLimit, field, &cursor, &scroll, 0);
        } else if (key == KEY_CTRL_EXE) {
            int column = 0;
            int row = 0;
            if (sheet_cell_name_parse(field, column, row)) {
                sheet_view_jump(view, column, row);
                // The jump moves only the cursor, so the selection's end must follow it here. The
                // anchor stays: from B2, going to D7 selects B2 to D7.
                if (selecting != 0) {
                    view.end_column = view.cursor_column;
                    view.end_row = view.cursor_row;
                }
                result = 0;
                break;
            }
            (void)err_raise(SHEET_ERR_RANGE);
            // The field keeps its text; the next EXE reads it afresh from its start.
            cursor = 0;
            scroll = 0;
        } else if (key == KEY_CTRL_EXIT) {
            result = -2;
            break;
        } else if (key == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
    }
    text_cursor_hide();
    // Takes the value fkey_suspend returned, so every way out of the loop has to pass here.
    fkey_resume(suspended);
    if (opened != 0) (void)popup_close();
    text_state_restore(&print);
    if (pop_menu != 0) (void)fkey_pop_menu();
    return result;
}
