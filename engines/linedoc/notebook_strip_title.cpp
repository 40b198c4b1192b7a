// Editing a strip line's title (see notebook_strip_title.h).
#include "engines/linedoc/notebook_strip_title.h"

#include <cstring>

#include "base/calc_string.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_lineops.h"
#include "engines/linedoc/linedoc_view.h"
#include "sysui/catalog.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/pick_pad.h"
#include "sysui/text.h"

namespace {

// Left edge of the title in pixels. Cursor columns are counted from here, 18 pixels each.
constexpr int32_t kTitleX = 12;
constexpr int32_t kTitleDown = 5;  // the title's row below the line's top
constexpr int32_t kCursorHeight = 22;
// The token that stands for the variable X, as the X,theta,T key can deliver it.
constexpr uint16_t kTokenX = 0x90;

int32_t length_of(const uint8_t* title) {
    return static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(title)));
}

// A lead byte directly before the terminator counts as one byte, so a walk by this size cannot
// step over the end of the string.
int32_t char_size(const uint8_t* p) {
    return str_is_lead_byte(*p) != 0 && p[1] != 0 ? 2 : 1;
}

// Display columns of the title's characters in [from, to).
int32_t columns(const uint8_t* title, int32_t from, int32_t to) {
    int32_t n = 0;
    // A character counts in full as soon as it starts before to, so both offsets should be
    // character starts.
    for (int32_t p = from; p < to && title[p] != 0; p += char_size(title + p)) {
        n += input_char_columns(title + p);
    }
    return n;
}

// The title stays within 16 columns with the key typed at the cursor (in overwrite mode the
// character it replaces no longer counts).
bool fits(const uint8_t* title, int32_t cursor, int32_t key) {
    // Zero-filled with three bytes, so the character is terminated whether it takes one byte or
    // two.
    uint8_t one[3] = {};
    if (key > 0xFF) {
        one[0] = static_cast<uint8_t>(key >> 8);
        one[1] = static_cast<uint8_t>(key);
    } else {
        one[0] = static_cast<uint8_t>(key);
    }
    int32_t width = columns(title, 0, length_of(title));
    // Example with 16 one-column characters: overwriting one gives 16 - 1 + 1 = 16 and fits, while
    // typing behind the last gives 17 and is refused.
    if (system_state.insert_mode == 1 && title[cursor] != 0) {
        width -= input_char_columns(title + cursor);
    }
    return width + input_char_columns(one) <= NOTEBOOK_STRIP_TITLE_COLUMNS;
}

// Stores the title into the strip line. 1, or 0 after the Memory ERROR box.
int store(int32_t n, const uint8_t* title) {
    // The line's own header is read first and handed back with the new text, so the replacement
    // keeps it.
    LineHeader header{};
    if (linedoc_line_read(0, &header, n) == 0) return 0;
    MathEditRecord record{};
    // The terminator is not copied; the zeroed record supplies it.
    std::memcpy(record.text, title, static_cast<size_t>(length_of(title)));
    if (linedoc_line_replace(nullptr, n, &header, &record) == 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    linedoc_state.modified = 1;
    return 1;
}

}  // namespace

// With a negative y nothing is drawn and no cursor is placed, but the cursor is still stepped back
// and answered.
int32_t notebook_strip_title_draw(int32_t cursor, const uint8_t* title, int32_t y) {
    uint8_t text[2 * NOTEBOOK_STRIP_TITLE_COLUMNS + 1] = {};
    (void)tok_string_to_text(text, title, NOTEBOOK_STRIP_TITLE_COLUMNS);
    if (y >= 0) (void)text_draw_at(kTitleX, text, COLOR_BLACK, y, 0);
    int32_t column = columns(title, 0, cursor);
    const bool insert_bar = system_state.insert_mode == 2 && system_state.shift_state == 0;
    if (!insert_bar && column >= NOTEBOOK_STRIP_TITLE_COLUMNS && cursor > 0) {
        // A block cursor stands on the last character, not behind the box's last column.
        int32_t last = 0;
        // Walks from the start because a character's size is known only from its first byte. With
        // 16 one-column characters and cursor 16, last ends at 15 and the column drops from 16 to
        // 15.
        for (int32_t p = 0; p < cursor; p += char_size(title + p)) last = p;
        column -= columns(title, last, cursor);
        cursor = last;
    }
    if (y >= 0) {
        lcd_set_cursor(kTitleX + 18 * column, y, y, kCursorHeight);
        key_set_cursor_for_state();
    }
    return cursor;
}

int32_t notebook_strip_title_edit(int is_character, int32_t key) {
    const int32_t n = linedoc_state.current_line;
    if (line_type_byte(linedoc_line_type(n)) != LINE_STRIP) return 0;
    if (is_character == 0 && key == KEY_CTRL_PASTE) return 0;
    // Zeroed and longer than the copy limit, so the title stays terminated even when strncpy fills
    // all 32 bytes.
    uint8_t title[NOTEBOOK_STRIP_TITLE_BYTES + 2] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    if (is_character == 0) {
        if (const uint8_t* stored = linedoc_line_text(n); stored != nullptr) {
            std::strncpy(reinterpret_cast<char*>(title), reinterpret_cast<const char*>(stored),
                         NOTEBOOK_STRIP_TITLE_BYTES);
        }
        if (key == KEY_CTRL_LEFT) cursor = length_of(title);
        // The arrow has done its work by choosing the cursor's start; cleared, it does not also
        // move the cursor.
        if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT) key = 0;
    }
    // A first key that is still to be handled goes through the loop before anything is drawn or
    // waited for.
    bool pending = key != 0 || is_character != 0;
    for (;;) {
        if (!pending) {
            const int32_t y = linedoc_state.current_y;
            linedoc_draw_strip_box(linedoc_line_record(n), y, 1);
            // The answered cursor is kept, so the next key acts on the character the block cursor
            // stands on.
            cursor = notebook_strip_title_draw(cursor, title, y + kTitleDown);
            fkey_draw_bar();
            KeyCode code = 0;
            is_character = key_wait(&code);
            key = code;
        }
        pending = false;
        if (is_character == 0 && key == KEY_CTRL_XTT) {
            // The variable X becomes the letter: a title is text.
            key = key_xthetat_char();
            if (key == kTokenX) key = 'X';
            is_character = 1;
        } else if (is_character == 0 && key == LINEDOC_CMD_CHAR_SELECT) {
            key = catalog_char_select(0);
            // The redraw precedes the test because the screen must be restored even when no
            // character was picked.
            linedoc_redraw(0);
            if (key == 0) continue;
            is_character = 1;
        }
        if (is_character != 0) {
            // A character that does not fit is dropped and the title stays as it was.
            if (fits(title, cursor, key)) {
                cursor = input_insert_char(cursor, title, NOTEBOOK_STRIP_TITLE_BYTES, key);
                // Set while typing, so the document counts as modified even if EXIT then drops the
                // title.
                linedoc_state.modified = 1;
            }
            continue;
        }
        switch (key) {
            case KEY_CTRL_EXE:
                (void)store(n, title);
                // The answer is 0 whether or not the store succeeded.
                return 0;
            case KEY_CTRL_EXIT:
                return 0;
            case KEY_CTRL_QUIT:
                return key;
            case KEY_CTRL_AC:
            case KEY_CTRL_DEL:
                linedoc_state.modified = 1;
                input_cursor_key(key, NOTEBOOK_STRIP_TITLE_BYTES, title, &cursor, &scroll, 0);
                break;
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                input_cursor_key(key, NOTEBOOK_STRIP_TITLE_BYTES, title, &cursor, &scroll, 0);
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_SHIFT_UP:
            case KEY_CTRL_SHIFT_DOWN:
            case KEY_CTRL_SETUP:
                // After a failed store the answer is 0, so the editor loop does not act on the
                // key.
                return store(n, title) != 0 ? key : 0;
            case LINEDOC_CMD_ALPHA_CASE:
                linedoc_alpha_case_toggle(linedoc_state.key_state_copy);
                break;
            case LINEDOC_CMD_MATRIX:
            case LINEDOC_CMD_LIST:
                // The editors come back to the title being edited.
                (void)linedoc_open_editor_app(key);
                // The title lives in this function's buffer, so it survives the editor; the next
                // pass draws it again.
                linedoc_redraw(0);
                break;
            case KEY_CTRL_REDRAW:
                linedoc_redraw(0);
                break;
            // Other control keys are ignored and editing goes on.
            default:
                // The menus' commands go to the editor loop with the title stored.
                if (key > 0 && key < KEY_CTRL_FIRST) return store(n, title) != 0 ? key : 0;
                break;
        }
    }
}
