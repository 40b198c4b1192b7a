// The viewers of result lists (see stat_list_viewers.h).
#include "apps/stat/stat_list_viewers.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "apps/stat/stat_form.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "eval/format_cells.h"
#include "storage/app_folders.h"
#include "storage/list_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/setup_screen.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

// Shows result lists as scrolling tables with a cursor, and repeats the value under the cursor at
// greater length at the bottom right. One viewer shows a single list, the other several lists of
// equal length side by side. Both install a guard for the function keys, check the lists, then
// redraw the whole table after each key until a key gives an answer. Elements are read from
// storage at each redraw, so no copy of a list is held.
constexpr int32_t kColumnWidth = 84;
// Columns start right of the row numbers: four of them end at 36 + 4 * 84 = 372, inside the right
// edge of 377, while a fifth would run past it.
constexpr int32_t kNumberWidth = 36;
constexpr int32_t kFullValueY = 6 * TEXT_CELL_HEIGHT;
constexpr int32_t kRight = 377;
constexpr KeyMask kNoOptnVarsPrgm = KEY_MASK_OPTN | KEY_MASK_VARS | KEY_MASK_PRGM;

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

CalcValue element(int code, int number, int row) {
    CalcValue v{};
    // An element that cannot be read is shown as an all-zero value instead of stopping the viewer;
    // the reset also discards whatever the failed read left in v.
    if (item_list_read_pair(v, code, number, static_cast<uint32_t>(row)) != 0) v = CalcValue{};
    return v;
}

// The cell text (at most 6 characters) right-aligned in a column, in the small font.
void cell_draw(int32_t x, int32_t y, int32_t width, const CalcValue& v, bool current) {
    char text[FMT_CELL_SIZE] = {};
    fmt_value_cell6(v, std::span<char>(text));
    (void)text_print_mini_aligned(x + 2, y + 4, bytes(text), 0, COLOR_BLACK, COLOR_WHITE,
                                  (width - 4) / TEXT_MINI_COLUMN_WIDTH);
    // Inverting must follow the text, since it turns the drawn black on white into white on black.
    if (current) {
        const DispArea area{x + 1, y, x + width - 1, y + TEXT_CELL_HEIGHT - 1};
        disp_invert_rect(&area);
    }
}

void full_value_draw(const CalcValue& v) {
    char text[FMT_CELL_SIZE] = {};
    fmt_real_cell13(v, std::span<char>(text));
    // This call serves to get the width of the text; the second one draws it so that it ends at
    // kRight.
    const int32_t w = text_draw(0, 0, bytes(text), 0, -1, RGB565_BLACK, RGB565_WHITE, 0);
    (void)text_draw(kRight - w, kFullValueY, bytes(text), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
}

// Keys common to both viewers: 0 to go on, else the answer.
int common_key(KeyCode key) {
    // The answers must differ from 0, because both viewers take 0 as "stay and redraw". Keys not
    // listed here therefore have no effect.
    switch (key) {
        case KEY_CTRL_EXIT:
        case KEY_CTRL_AC:
            return STAT_VIEW_EXIT;
        case KEY_CTRL_EXE:
            return STAT_VIEW_EXE;
        case KEY_CTRL_QUIT:
            return STAT_VIEW_QUIT;
        case KEY_CTRL_VWINDOW:
            return vwin_screen(VWIN_SCREEN_NORMAL) == 0 ? STAT_VIEW_EXIT : 0;
        case KEY_CTRL_SETUP: {
            int changed = 0;
            (void)setup_app_screen(FOLDER_STAT, &changed);
            // Changed settings close the viewer, while a visit to the setup screen without a
            // change returns to the table.
            return changed != 0 ? STAT_VIEW_EXIT : 0;
        }
        default:
            return 0;
    }
}

// Row movement with wrapping; the window of `visible` rows follows.
void row_move(int& row, int& top, int length, int visible, int step) {
    // Needs a length of at least 1, which the viewers ensure by leaving early on an empty list.
    // With 12 rows and 5 visible, going up from row 1 gives row 12 and top 12 - 5 + 1 = 8; going
    // down from row 12 gives row 1 and top 1.
    row += step;
    if (row < 1) {
        row = length;
        top = length > visible ? length - visible + 1 : 1;
    } else if (row > length) {
        row = 1;
        top = 1;
    }
    // Without a wrap the window shifts just far enough: from row 5 with top 1, one step down gives
    // row 6 and top 6 - 5 + 1 = 2.
    if (row < top) top = row;
    if (row >= top + visible) top = row - visible + 1;
}

// Holds the function-key state for the life of a viewer, so that its early returns clean up too.
// The member keep_ is built before the constructor body registers the empty menu and destroyed
// after the destructor body closes the level; moving that work elsewhere would change this order.
class ViewerGuard {
  public:
    ViewerGuard() {
        // Static, so the registered pointer stays valid after the constructor returns.
        static constexpr FkeyMenu kEmpty{};
        fkey_register_menu(0, &kEmpty);
        key_mask = static_cast<KeyMask>(key_mask | kNoOptnVarsPrgm);
        fkey_open_level(0);
    }
    ~ViewerGuard() { fkey_close_level(); }
    ViewerGuard(const ViewerGuard&) = delete;
    ViewerGuard& operator=(const ViewerGuard&) = delete;

  private:
    const FkeyScreenKeep keep_{0, 0};
};

}  // namespace

int stat_answer_list_view(int32_t screen_id) {
    // The title takes text row 0 and the full value row 6, which leaves rows 1 to 5 for the list.
    constexpr int kVisible = 5;
    const ViewerGuard guard;
    const int length = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0);
    if (length == 0) {
        (void)err_raise(CALC_ERR_NO_DATA);
        return STAT_VIEW_EXIT;
    }
    int row = 1;
    int top = 1;
    for (;;) {
        disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, COLOR_WHITE);
        stat_draw_screen_title(screen_id);
        for (int r = 0; r < kVisible && top + r <= length; ++r) {
            const int32_t y = TEXT_CELL_HEIGHT * (r + 1);
            char number[8] = {};
            std::snprintf(number, sizeof number, "%d", top + r);
            (void)text_draw(0, y, bytes(number), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
            cell_draw(kNumberWidth, y, 2 * kColumnWidth,
                      element(ITEM_LIST_CODE_CURRENT_FILE, 0, top + r), top + r == row);
        }
        full_value_draw(element(ITEM_LIST_CODE_CURRENT_FILE, 0, row));
        fkey_draw_bar();
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        // With a single column, LEFT and RIGHT have no cell to move to and act as UP and DOWN.
        if (key == KEY_CTRL_UP || key == KEY_CTRL_LEFT) {
            row_move(row, top, length, kVisible, -1);
        } else if (key == KEY_CTRL_DOWN || key == KEY_CTRL_RIGHT) {
            row_move(row, top, length, kVisible, 1);
        } else if (const int answer = common_key(key)) {
            return answer;
        }
    }
}

int stat_result_lists_view(const StatViewColumn* columns, int32_t screen_id, int count) {
    // One row fewer than in the single list view, because the headings take the row under the
    // title.
    constexpr int kVisible = 4;
    const ViewerGuard guard;
    // The first column sets the length for the whole table, so the caller must pass at least one
    // column.
    const int length = item_list_length(columns[0].code, columns[0].number);
    if (length == 0) {
        (void)err_raise(CALC_ERR_NO_DATA);
        return STAT_VIEW_EXIT;
    }
    // One row number indexes all the columns, so lists of different length are refused before
    // anything is drawn.
    for (int c = 1; c < count; ++c) {
        if (item_list_length(columns[c].code, columns[c].number) != length) {
            (void)err_raise(CALC_ERR_DIMENSION);
            return STAT_VIEW_EXIT;
        }
    }
    int row = 1;
    int top = 1;
    int column = 0;
    for (;;) {
        disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, COLOR_WHITE);
        stat_draw_screen_title(screen_id);
        for (int c = 0; c < count; ++c) {
            const int32_t x = kNumberWidth + kColumnWidth * c;
            MessageText heading{};
            msg_get_text(columns[c].heading, &heading);
            // Centres the heading in its column: in column 1, x is 36 + 84 = 120, and a heading 40
            // wide starts at 120 + 22 = 142.
            int32_t hx = x + (kColumnWidth - text_width_mini(heading.text)) / 2;
            int32_t hy = TEXT_CELL_HEIGHT + 4;
            (void)text_draw_mini(&hx, &hy, heading.text, 0, -1, RGB565_BLACK, RGB565_WHITE, 1,
                                 nullptr);
        }
        for (int r = 0; r < kVisible && top + r <= length; ++r) {
            const int32_t y = TEXT_CELL_HEIGHT * (r + 2);
            char number[8] = {};
            std::snprintf(number, sizeof number, "%d", top + r);
            (void)text_draw(0, y, bytes(number), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
            for (int c = 0; c < count; ++c) {
                cell_draw(kNumberWidth + kColumnWidth * c, y, kColumnWidth,
                          element(columns[c].code, columns[c].number, top + r),
                          top + r == row && c == column);
            }
        }
        full_value_draw(element(columns[column].code, columns[column].number, row));
        fkey_draw_bar();
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        if (key == KEY_CTRL_UP) {
            row_move(row, top, length, kVisible, -1);
        } else if (key == KEY_CTRL_DOWN) {
            row_move(row, top, length, kVisible, 1);
        } else if (key == KEY_CTRL_LEFT) {
            // Leaving the first column continues in the last column of the row above. With 3
            // columns and 5 rows, LEFT from row 1, column 0 leads to row 5, column 2, and top
            // becomes 2.
            if (--column < 0) {
                column = count - 1;
                row_move(row, top, length, kVisible, -1);
            }
        } else if (key == KEY_CTRL_RIGHT) {
            // The mirror case: past the last column the cursor goes to column 0 of the next row,
            // and from the last row back to row 1.
            if (++column >= count) {
                column = 0;
                row_move(row, top, length, kVisible, 1);
            }
        } else if (const int answer = common_key(key)) {
            return answer;
        }
    }
}
