// The list editor's cell input (see stat_editor.h): an edit line on the seventh text line whose
// text EXE evaluates (or stores as a sub-name) into the cursor's cell.
#include <cstring>

#include "base/display.h"
#include "engines/statlist/stat_editor.h"
#include "eval/eval_hooks.h"
#include "eval/format_number.h"
#include "eval/number_writers.h"
#include "storage/block_slots.h"
#include "storage/list_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/pick_pad.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// One byte more than kValueLimit, so a value line of 255 characters still has index 255 for its
// terminating zero.
constexpr int32_t kBufferBytes = 256;
constexpr int32_t kValueLimit = 255;
constexpr int32_t kSubnameLimit = 8;
constexpr int32_t kInputY = TEXT_CELL_HEIGHT * 6;

// The editor is drawn first and the edit line last, so the white strip and the text lie over
// whatever the editor put there. bottom_current stays true while the input runs, and each way out
// of stat_cell_input sets it back to false.
void redraw(StatEditor& e, const uint8_t* buffer, int32_t* scroll, int32_t cursor) {
    e.bottom_current = true;
    e.bottom[0] = 0;
    stat_editor_draw(e);
    disp_fill_content_clipped(0, kInputY, DISP_WIDTH - 1, kInputY + TEXT_CELL_HEIGHT - 1,
                              COLOR_WHITE);
    *scroll = input_line_draw21(1, 1, kInputY, buffer, *scroll, cursor);
}

// The cell's current text (EDIT): the sub-name or the element's value text.
int32_t current_text(const StatEditor& e, uint8_t* buffer, int32_t limit) {
    // A row that is neither the sub-name nor within 1..length matches no branch and leaves the
    // buffer as it came in. The caller passes it zeroed, so the row after the last element opens
    // as an empty line with the cursor at 0.
    if (e.row == STAT_ROW_SUBNAME) {
        (void)item_list_subname_get(buffer, ITEM_LIST_CODE_CURRENT_FILE, e.list);
        buffer[ITEM_LIST_SUBNAME_BYTES] = 0;
    } else if (e.row >= 1 && e.row <= e.length) {
        CalcValue v{};
        // An element that can't be read gives an empty line, not an error.
        if (item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, e.list,
                                static_cast<uint32_t>(e.row)) == 0) {
            char out[FMT_TEXT_SIZE];
            uint8_t form_class = 0;
            (void)fmt_value_text_mode(form_class, out, v, FMT_OPTION_PLAIN);
            std::strncpy(reinterpret_cast<char*>(buffer), out, static_cast<size_t>(limit));
        }
    }
    // strncpy writes no terminator when the text has limit or more characters; this line cuts such
    // a text at limit.
    buffer[limit] = 0;
    return static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(buffer)));
}

// EXE on the sub-name row: 1 stored, 0 refused (the text stays), -1 the store failed.
int store_subname(const StatEditor& e, const uint8_t* buffer) {
    // The lookup takes a zero-padded field, with no terminator when the name fills it. The copy
    // has no bound of its own, so kSubnameLimit must not exceed ITEM_LIST_SUBNAME_BYTES.
    uint8_t name[ITEM_LIST_SUBNAME_BYTES] = {};
    std::memcpy(name, buffer, std::strlen(reinterpret_cast<const char*>(buffer)));
    const int owner = item_list_number_by_subname(name);
    // An owner of 0 means no list has the name. Storing a list's own name again is allowed.
    if (owner != 0 && owner != e.list) {
        (void)err_raise(CALC_ERR_ALREADY_EXISTS);
        return 0;
    }
    if (item_list_subname_set(ITEM_LIST_CODE_CURRENT_FILE, e.list, buffer) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return -1;
    }
    return 1;
}

// A value typed at an element row: the list is made with it when absent, else the element is
// written (the row after the last appends).
uint8_t store_element(const StatEditor& e, const CalcValue& value) {
    // With no elements yet, the row isn't passed on: the value makes the list, whichever row the
    // cursor is on.
    if (item_list_length(ITEM_LIST_CODE_CURRENT_FILE, e.list) == 0) {
        return item_list_write_value(&value, ITEM_LIST_CODE_CURRENT_FILE, e.list, 0);
    }
    return item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, e.list,
                                   static_cast<uint32_t>(e.row), value);
}

// STORED and FAILED both end the input; AGAIN keeps the edit line open with its text.
enum class Evaluated { STORED, AGAIN, FAILED };

// EXE on the head row or an element row.
Evaluated evaluate(StatEditor& e, uint8_t* buffer, int32_t& cursor) {
    const bool head = e.row == STAT_ROW_HEAD;
    CalcValue value{};
    const uint8_t* at = buffer;
    // The flag must be cleared before the result is tested, or the error return would leave it
    // set.
    status_keep_flag98(1);
    const int ok = eval_run_command(value, &at, head ? INPUT_RUN_STORE : INPUT_RUN_NUMBER);
    status_keep_flag98(0);
    if (ok != 1) {
        (void)err_raise(value_error_code(value));
        // The evaluator moves `at` through the buffer, so its offset shows where it stopped. The
        // cursor goes one byte before that: a stop at offset 4 gives 3, and a stop at 0 stays 0.
        const int32_t stop = static_cast<int32_t>(at - buffer);
        cursor = stop > 0 ? stop - 1 : 0;
        return Evaluated::AGAIN;
    }
    if (head) {
        if (value_kind(value) != VALUE_KIND_LIST) {
            // A matrix result holds a temporary block that nothing else frees.
            if (value_kind(value) == VALUE_KIND_MATRIX) mcs_block_free(value_ref(value).handle);
            (void)err_raise(CALC_ERR_NOT_LIST);
            return Evaluated::AGAIN;
        }
        if (const uint8_t code = item_list_from_block(value, ITEM_LIST_CODE_CURRENT_FILE, e.list)) {
            (void)err_raise(code);
            return Evaluated::FAILED;
        }
        return Evaluated::STORED;
    }
    // An element holds a single number. A list or matrix result owns a block that has to be freed
    // before the refusal, while other kinds have none to free here.
    if (value_kind(value) != VALUE_KIND_NUMBER) {
        if (value_kind(value) == VALUE_KIND_LIST || value_kind(value) == VALUE_KIND_MATRIX) {
            mcs_block_free(value_ref(value).handle);
        }
        (void)err_raise(CALC_ERR_INVALID_TYPE);
        return Evaluated::AGAIN;
    }
    if (store_element(e, value) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return Evaluated::FAILED;
    }
    return Evaluated::STORED;
}

// After a stored value the cursor goes down one row when the list reaches it.
void after_store(StatEditor& e) {
    // The length is read again before the row test because the store may have lengthened the list.
    // Appending at row 3 of a two-element list makes the length 3, so 4 <= 4 holds and the cursor
    // moves to row 4, ready for the next append.
    e.length = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, e.list);
    if (e.row >= 1 && e.row < STAT_ROW_LAST && e.row + 1 <= e.length + 1) ++e.row;
    e.bottom_current = false;
    stat_editor_refresh(e);
}

}  // namespace

// Runs the edit line until EXE, EXIT or QUIT ends it. With first_is_char zero it opens on the
// cell's current text, cursor at the end; otherwise it starts empty, with the key as first
// character if that key may start an input.
int stat_cell_input(StatEditor& e, int first_is_char, KeyCode key) {
    // The edit line's cursor goes with the line, however it ends.
    struct CursorOff {
        ~CursorOff() { text_cursor_hide(); }
    } const cursor_off;
    const bool subname = e.row == STAT_ROW_SUBNAME;
    const int32_t limit = subname ? kSubnameLimit : kValueLimit;
    uint8_t buffer[kBufferBytes] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    if (first_is_char == 0) {
        cursor = current_text(e, buffer, limit);
    } else if (stat_char_starts_input(key)) {
        cursor = input_insert_char(cursor, buffer, limit, key);
    }
    for (;;) {
        redraw(e, buffer, &scroll, cursor);
        fkey_draw_bar();
        KeyCode code = 0;
        // A nonzero return means a character, zero a control key. A character code of 0 inserts
        // nothing and the line is just redrawn.
        if (key_wait(&code) != 0) {
            if (code != 0) cursor = input_insert_char(cursor, buffer, limit, code);
            continue;
        }
        // A nonzero return means the key has been dealt with, so it must not reach the switch as
        // well.
        if (key_inject_virtual(code) != 0) continue;
        switch (code) {
            case KEY_CTRL_XTT:
                cursor = input_insert_char(cursor, buffer, limit, key_xthetat_char());
                break;
            case KEY_CTRL_EXE: {
                // EXE on an empty line neither evaluates nor stores, so the cell keeps what it
                // had. This holds for the sub-name too.
                if (buffer[0] == 0) {
                    e.bottom_current = false;
                    return STAT_INPUT_EMPTY;
                }
                if (subname) {
                    const int stored = store_subname(e, buffer);
                    // The break leaves only the switch; the loop then redraws the line with the
                    // refused text for correction.
                    if (stored == 0) break;
                    e.bottom_current = false;
                    return stored > 0 ? STAT_INPUT_STORED : STAT_INPUT_EXIT;
                }
                const Evaluated result = evaluate(e, buffer, cursor);
                if (result == Evaluated::AGAIN) break;
                if (result == Evaluated::FAILED) {
                    e.bottom_current = false;
                    stat_editor_refresh(e);
                    return STAT_INPUT_EXIT;
                }
                after_store(e);
                return STAT_INPUT_STORED;
            }
            case KEY_CTRL_EXIT:
                e.bottom_current = false;
                return STAT_INPUT_EXIT;
            case KEY_CTRL_QUIT:
                e.bottom_current = false;
                return STAT_INPUT_QUIT;
            // Other keys go to a handler that gets the text, cursor and scroll by pointer, so it
            // can change all three before the next redraw.
            default:
                (void)popup_fmem_cell_key(code, buffer, &cursor, &scroll, limit, kInputY);
                break;
        }
    }
}
