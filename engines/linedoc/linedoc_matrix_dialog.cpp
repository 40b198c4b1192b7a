// The matrix template size dialog: rows m and columns n of the next matrix template, 1 to 6 each.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/display.h"
#include "engines/linedoc/linedoc_lineops.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/popup_state.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kSize = 4;
constexpr int32_t kMsgTitle = 170;
constexpr int32_t kMsgBlank = 171;
constexpr int32_t kMsgRows = 3400;
constexpr int32_t kMsgColumns = 3401;
constexpr int32_t kMaxSide = 6;
constexpr int32_t kValueX = 2 * (3 * 18 + 18);
constexpr int32_t kRowY[2] = {72, 96};
// The entry of a size: text lines 4 (m) and 5 (n) of the content area, from the values' column.
constexpr int32_t kEntryLine[2] = {4, 5};
constexpr int32_t kEntryColumn = kValueX / 18 + 1;
constexpr int32_t kEntryDigits = 11;

void draw(int32_t rows, int32_t columns, int selected) {
    (void)popup_print_msg(kMsgTitle, kSize, 1, 1);
    (void)popup_print_msg(kMsgBlank, kSize, 1, 2);
    (void)popup_print_msg(kMsgRows, kSize, 1, 3);
    (void)popup_print_msg(kMsgColumns, kSize, 1, 4);
    const int32_t values[2] = {rows, columns};
    for (int i = 0; i < 2; ++i) {
        uint8_t text[12] = {};
        int32_t v = values[i];
        int32_t at = 10;
        for (int32_t k = 0; k < 11; ++k) text[k] = ' ';
        do {
            text[at--] = static_cast<uint8_t>('0' + v % 10);
            v /= 10;
        } while (v != 0 && at >= 0);
        // Left-aligned digits padded to 11 columns.
        uint8_t shown[12] = {};
        int32_t s = 0;
        for (int32_t k = at + 1; k < 11; ++k) shown[s++] = text[k];
        while (s < 11) shown[s++] = ' ';
        text_draw_field(COLOR_BLACK, shown, 0, kRowY[i], kValueX, i == selected ? 1 : 0, 20);
    }
}

// The entry of the selected size on its row, starting with the typed digit or the current value
// (RIGHT): 1 to 6 is taken; another number shows Out of Domain and the entry goes on; EXIT or
// QUIT leaves the size as it was. true when a size was taken.
bool entry(int selected, uint8_t* digits, int32_t* size) {
    for (;;) {
        const int32_t cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(digits)));
        if (input_digits_line(kEntryLine[selected], digits, kEntryColumn, kEntryDigits, cursor) !=
            INPUT_ACCEPTED) {
            return false;
        }
        const int32_t value = input_digits_value(digits);
        if (value >= 1 && value <= kMaxSide) {
            *size = value;
            return true;
        }
        (void)err_raise(CALC_ERR_DOMAIN);
    }
}

}  // namespace

int linedoc_matrix_dim_dialog(int32_t* rows, int32_t* columns) {
    int32_t m = std::max<int32_t>(*rows, 1);
    int32_t n = std::max<int32_t>(*columns, 1);
    PopupEntry popup{};
    const int opened = popup_open_saving_state(&popup.print, kSize, &popup.cursor);
    text_cursor_hide();
    int selected = 0;
    int result = 0;
    for (;;) {
        draw(m, n, selected);
        KeyCode code = 0;
        const int is_character = key_wait(&code);
        uint8_t digits[kEntryDigits + 1] = {};
        bool editing = false;
        if (is_character != 0) {
            if (code < '0' || code > '9') continue;
            digits[0] = static_cast<uint8_t>(code);
            editing = true;
        } else if (code == KEY_CTRL_RIGHT) {
            (void)std::snprintf(reinterpret_cast<char*>(digits), sizeof digits, "%d",
                                static_cast<int>(selected == 0 ? m : n));
            editing = true;
        }
        if (editing) {
            // The row's one-line entry takes the place of its highlighted value.
            draw(m, n, -1);
            if (entry(selected, digits, selected == 0 ? &m : &n) && selected == 0) selected = 1;
            text_cursor_hide();
            continue;
        }
        if (code == KEY_CTRL_UP) selected = 0;
        if (code == KEY_CTRL_DOWN) selected = 1;
        if (code == KEY_CTRL_EXE) {
            result = 1;
            break;
        }
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) break;
    }
    if (opened != 0) (void)popup_close();
    restore_print_and_cursor(&popup);
    if (result == 1) {
        *rows = m;
        *columns = n;
    }
    return result;
}
