// The size screens and coefficient editors of the Simultaneous and Polynomial modes: one
// implementation over a small record of what differs between the two.
#include <array>
#include <cstdio>
#include <cstring>
#include <span>

#include "apps/equation/equa_app.h"
#include "apps/equation/equa_screens.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/eval_hooks.h"
#include "eval/format_reformat.h"
#include "eval/value_text.h"
#include "number/exact/exact_forms.h"
#include "number/number_dispatch.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/setup_screen.h"
#include "sysui/text.h"
#include "value/value_convert.h"

namespace {

enum : int16_t {
    LABEL_SIZE_2 = 323,  // 323..327 read 2..6
    LABEL_SOLVE = 328,
    LABEL_DELETE = 56,
    LABEL_CLEAR = 329,
    LABEL_EDIT = 42,
};
// These are the codes the editor's function keys deliver. The size screen gives 1 to 5 to its
// sizes instead; the two sets do not clash because each screen registers its own menu before it
// waits.
enum : int32_t { CODE_SOLVE = 1, CODE_DELETE = 2, CODE_CLEAR = 3, CODE_EDIT = 4 };
enum : int32_t { MSG_NO_DATA = 186, MSG_DATA_EXISTS = 188 };
constexpr KeyMask kSizeMask = 0xE7;
constexpr KeyMask kEditorMask = 0x64;  // PRGM and the SHIFT and ALPHA menus off
constexpr KeyMask kEditorLeftMask = 0xE3;
constexpr int32_t kEditorOptnMenus = 1;
constexpr int32_t kEditorVarsMenus = 2;

// What differs between the two modes.
struct CoefMode {
    int code;           // the coefficient item
    int32_t title;      // the size screen's title message; +1..+3 the lines below it
    int32_t size_line;  // "Unknowns" / "Degree" (y 72)
    int32_t blank;      // the blank line at y 120
    int32_t question;   // "Number Of Unknowns?" / "Degree?" (y 144)
    bool simul;
};
constexpr CoefMode kSimul = {ITEM_MATRIX_SIMLCOEF, 185, 190, 191, 192, true};
constexpr CoefMode kPoly = {ITEM_MATRIX_POLYCOEF, 193, 194, 195, 196, false};

// Simultaneous mode has a row for each equation, polynomial mode a single row; recreate adds size
// + 1 columns. Size 3 is thus 3 x 4 or 1 x 4.
uint16_t item_rows(int size, const CoefMode& m) {
    return static_cast<uint16_t>(m.simul ? size : 1);
}

// Also called when no results are stored, so the answers of the deletions are dropped.
void delete_results(const CoefMode& m) {
    if (m.simul) {
        (void)item_matrix_delete(ITEM_MATRIX_SIMLRSLT);
    } else {
        (void)item_matrix_delete(ITEM_MATRIX_POLYRSLT);
        (void)item_matrix_delete(ITEM_MATRIX_POLYMULT);
    }
}

// Whether main memory holds a new coefficient item of the size: the items it replaces count
// as free. Without room the Memory box is shown and nothing is deleted.
bool room_for(int size, const CoefMode& m) {
    const uint32_t n = static_cast<uint32_t>(size);
    // Both forms come to 12 for each cell plus 36. Size 3 needs 12 * 3 * 4 + 36 = 180 in
    // simultaneous mode and 12 * 3 + 48 = 84 in polynomial mode.
    const uint32_t needed = m.simul ? 12 * n * (n + 1) + 36 : 12 * n + 48;
    // The items added up here must be the ones recreate deletes; counting another would promise
    // room that the creation does not find.
    uint32_t freed = item_matrix_bytes(m.code, ITEM_MATRIX);
    if (m.simul) {
        freed += item_matrix_bytes(ITEM_MATRIX_SIMLRSLT, ITEM_MATRIX);
    } else {
        freed += item_matrix_bytes(ITEM_MATRIX_POLYRSLT, ITEM_MATRIX) +
                 item_matrix_bytes(ITEM_MATRIX_POLYMULT, ITEM_MATRIX);
    }
    if (mcs_free_room() + freed >= needed) return true;
    err_raise(CALC_ERR_MEMORY);
    return false;
}

// The coefficient item anew as zeros; false after the Memory box.
bool recreate(int size, const CoefMode& m) {
    (void)item_matrix_delete(m.code);
    // Old results do not belong to the new coefficients. Both deletions come before the creation
    // because room_for has counted their bytes as free, so a creation that fails does not bring
    // the old item back.
    delete_results(m);
    return equa_item_result_check(item_matrix_create(
               m.code, item_rows(size, m), static_cast<uint16_t>(size + 1), ITEM_MATRIX)) != 0;
}

// The stored size: SIMLCOEF's rows, POLYCOEF's columns - 1; 0 when absent.
int stored_size(const CoefMode& m) {
    uint16_t rows = 0;
    uint16_t columns = 0;
    if (item_matrix_dims(m.code, rows, columns, ITEM_MATRIX) != 0) return 0;
    // A polynomial of degree n has n + 1 coefficients, so four columns mean degree 3.
    return m.simul ? rows : columns - 1;
}

void size_screen_draw(const CoefMode& m, int size) {
    disp_fill_content(COLOR_WHITE);
    MessageText title{};
    msg_get_text(m.title, &title);
    disp_fill_content_clipped(0, 0, 383, 23, COLOR_BLACK);
    (void)text_draw_msg_record_field(0, 0, 377, &title, 0, COLOR_BLACK, 1);
    if (size == 0) {
        text_draw_msg(-1, MSG_NO_DATA, 0, 24, 0, COLOR_BLACK);
        text_draw_msg(-1, MSG_NO_DATA + 1, 0, 48, 0, COLOR_BLACK);
    } else {
        text_draw_msg(-1, MSG_DATA_EXISTS, 0, 24, 0, COLOR_BLACK);
        text_draw_msg(-1, MSG_DATA_EXISTS + 1, 0, 48, 0, COLOR_BLACK);
        text_draw_msg(-1, m.size_line, 0, 72, 0, COLOR_BLACK);
        char text[16] = {};
        std::snprintf(text, sizeof text, ":%d", size);
        // The size stands at x 324, on the same line as the size message, for example ":3".
        text_draw(18 * 18, 72, reinterpret_cast<const uint8_t*>(text), 0, -1,
                  disp_palette_color(COLOR_BLACK), disp_palette_color(COLOR_WHITE), 1);
    }
    text_draw_msg(-1, m.blank, 0, 120, 0, COLOR_BLACK);
    text_draw_msg(-1, m.question, 0, 144, 0, COLOR_BLACK);
}

// ---- The editor ----------------------------------------------------------------------------

struct Editor {
    // The record kSimul or kPoly. It decides the item, whether up and down apply, and whether a
    // cell may be complex.
    const CoefMode& mode;
    // The caller's own variable, not a copy: DELETE sets it to 0 for the caller too.
    int& size;
    EquaGridView view{};
    // Whether results of the present coefficients are stored, so that edit_cell knows to delete
    // them once a cell changes.
    bool has_results = false;
};

// Puts the cursor on the first cell and takes the grid's dimensions from the stored item. From
// here on the moves keep row = first_row + screen_row, and the same for columns; a change to one
// of the three needs a matching change to another.
void view_reset(Editor& e) {
    EquaGridView& v = e.view;
    v = EquaGridView{};
    uint16_t rows = 0;
    uint16_t columns = 0;
    (void)item_matrix_dims(e.mode.code, rows, columns, ITEM_MATRIX);
    v.rows = rows;
    v.columns = columns;
    // The last index on screen, with at most four rows and four columns showing: a 6 x 7 item
    // gives 3 and 3, a 2 x 3 item 1 and 2.
    v.last_screen_row = (rows < 4 ? rows : 4) - 1;
    v.last_screen_column = (columns < 4 ? columns : 4) - 1;
}

void move_right(Editor& e);
void move_left(Editor& e);

// The cursor first moves on the screen and then the grid scrolls under it. With six rows, rows 0
// to 3 are reached with first_row 0, row 4 with first_row 1 and row 5 with first_row 2; the next
// step wraps to row 0.
void move_down(Editor& e) {
    EquaGridView& v = e.view;
    v.previous_row = v.row;
    if (v.row + 1 >= v.rows) {
        v.row = 0;
        v.first_row = 0;
        v.screen_row = 0;
        return;
    }
    ++v.row;
    if (v.screen_row < v.last_screen_row) {
        ++v.screen_row;
    } else {
        ++v.first_row;
    }
}

void move_up(Editor& e) {
    EquaGridView& v = e.view;
    v.previous_row = v.row;
    if (v.row == 0) {
        v.row = v.rows - 1;
        // The wrap shows the last full screen: with six rows, row 5 comes with first_row 6 - 1 - 3
        // = 2 and screen row 3.
        v.first_row = v.rows - 1 - v.last_screen_row;
        v.screen_row = v.last_screen_row;
        return;
    }
    --v.row;
    if (v.screen_row > 0) {
        --v.screen_row;
    } else {
        --v.first_row;
    }
}

void move_right(Editor& e) {
    EquaGridView& v = e.view;
    if (v.column + 1 >= v.columns) {
        v.column = 0;
        v.first_column = 0;
        v.screen_column = 0;
        // In simultaneous mode the cursor reads on into the next row, and from the last cell it
        // reaches the first because move_down wraps. A polynomial stays on its one row.
        if (e.mode.simul) move_down(e);
        return;
    }
    ++v.column;
    if (v.screen_column < v.last_screen_column) {
        ++v.screen_column;
    } else {
        ++v.first_column;
    }
}

void move_left(Editor& e) {
    EquaGridView& v = e.view;
    if (v.column == 0) {
        v.column = v.columns - 1;
        // With seven columns the wrap gives column 6, first_column 3 and screen column 3. In
        // simultaneous mode it also goes one row up, so the first cell leads to the last.
        v.first_column = v.columns - 1 - v.last_screen_column;
        v.screen_column = v.last_screen_column;
        if (e.mode.simul) move_up(e);
        return;
    }
    --v.column;
    if (v.screen_column > 0) {
        --v.screen_column;
    } else {
        --v.first_column;
    }
}

// edit_cell asks this before moving on, so that entering the last cell leaves the cursor there
// instead of wrapping to the first.
bool on_last_cell(const Editor& e) {
    return e.view.row == e.view.rows - 1 && e.view.column == e.view.columns - 1;
}

FkeyMenu editor_menu() {
    FkeyMenu menu{};
    menu.items[0] = {LABEL_SOLVE, FKEY_KIND_CONTROL, CODE_SOLVE};
    menu.items[1] = {LABEL_DELETE, FKEY_KIND_CONTROL, CODE_DELETE};
    menu.items[2] = {LABEL_CLEAR, FKEY_KIND_CONTROL, CODE_CLEAR};
    menu.items[3] = {LABEL_EDIT, FKEY_KIND_CONTROL, CODE_EDIT};
    for (int i = 4; i < FKEY_SLOTS; ++i) menu.items[i] = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    return menu;
}

// The edit line of a cell: text line 7, 21 columns, at most 255 bytes.
constexpr int32_t kEditY = 144;
// One less than edit_cell's buffer, which leaves room for the ending zero.
constexpr int32_t kEditLimit = 255;
constexpr int32_t kEditColumn = 1;

// Answers the scroll position now in force. The caller must keep it and pass it to the next draw.
int32_t edit_line_draw(const uint8_t* buffer, int32_t scroll, int32_t cursor) {
    return input_line_draw(0, buffer, scroll, cursor, 0, kEditColumn, kEditY, TEXT_COLUMNS, 0, 3,
                           1);
}

// Where the edit cursor goes after evaluation stopped at byte stop: there, or one byte back
// when stop is the second byte of a two-byte character.
int32_t cursor_at_stop(const uint8_t* buffer, int32_t stop) {
    // Walks whole characters from the start, since a byte alone does not tell whether it is a
    // second byte. For one plain byte followed by a two-byte character, stop 2 falls inside the
    // latter and gives 1; stop 1 stays 1.
    int32_t at = 0;
    while (buffer[at] != 0 && at < stop) {
        const int32_t next =
            at + (str_is_lead_byte(buffer[at]) != 0 && buffer[at + 1] != 0 ? 2 : 1);
        if (next > stop) return at;
        at = next;
    }
    return at;
}

// EXE on a non-empty edit line: the line evaluated as one command and written into the cursor
// cell. True when the cell took it; false, the box shown and the cursor placed, when editing
// goes on: at the fault of a text that does not evaluate, after the evaluated text when the
// item cannot take the value (the typed text stays for another try).
bool commit(Editor& e, const uint8_t* buffer, int32_t& cursor) {
    const EquaGridView& v = e.view;
    const uint8_t* text = buffer;
    CalcValue value{};
    const int ok = eval_run_command(value, &text, INPUT_RUN_NUMBER);
    // The evaluation moves text along the buffer, so the distance from the start is where it
    // stopped, after a fault as well as after a success.
    const int32_t stop = static_cast<int32_t>(text - buffer);
    if (ok == 0) {
        err_raise(value_error_code(value));
        cursor = cursor_at_stop(buffer, stop);
        return false;
    }
    // Polynomial coefficients must be real, while simultaneous ones may be complex. The test comes
    // before the write, so a refused value leaves the cell as it was.
    if (!e.mode.simul && value_is_complex(value) != 0) {
        err_raise(CALC_ERR_NOT_REAL_NUMBER);
        cursor = cursor_at_stop(buffer, stop);
        return false;
    }
    // The view counts cells from 0 and the item from 1: row 0, column 2 is written as element (1,
    // 3).
    if (equa_item_result_check(item_matrix_write_element(
            e.mode.code, static_cast<uint32_t>(v.row + 1), static_cast<uint32_t>(v.column + 1),
            value, ITEM_MATRIX)) == 0) {
        cursor = cursor_at_stop(buffer, stop);
        return false;
    }
    return true;
}

// Edits the cursor cell on line 7 from its first key: a character (first_is_char), or F4 EDIT
// (first_is_char 0) for the cell's value as text. Answers 30029 when QUIT ended it, else 0.
int32_t edit_cell(Editor& e, KeyCode key, int first_is_char) {
    EquaGridView& v = e.view;
    // Filled with zeros, which the code below relies on: the copy of the cell's text writes no
    // ending zero, and a zero first byte means an empty line.
    std::array<uint8_t, 256> buffer{};
    FkeyMenu empty{};
    // An empty menu covers the editor's own while typing, so its SOLVE, DELETE, CLEAR and EDIT
    // codes are not on offer. It is popped after the loop, which is why the loop is left by break
    // and not by return.
    for (auto& item : empty.items) item = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    fkey_register_menu(1, &empty);
    fkey_push_menu(1);
    fkey_draw_bar();
    if (v.rows < 4) disp_fill_content_clipped(0, 120, 383, 143, COLOR_WHITE);
    TextPrintState print{};
    text_state_save_full(&print);
    int32_t cursor = 0;
    // A character starts a new line in place of the old value, whereas EDIT starts from the cell's
    // value with the cursor behind it.
    if (first_is_char != 0) {
        cursor = input_insert_char(0, buffer.data(), kEditLimit, key);
    } else {
        std::array<char, VALUE_TEXT_SIZE> text{};
        if (e.mode.simul) {
            value_to_text(v.cell, std::span<char, VALUE_TEXT_SIZE>(text));
        } else {
            value_to_text_plain(v.cell, std::span<char, VALUE_TEXT_SIZE>(text));
        }
        for (size_t i = 0; text[i] != 0 && i < kEditLimit; ++i) {
            buffer[i] = static_cast<uint8_t>(text[i]);
        }
        cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(buffer.data())));
    }
    int32_t scroll = edit_line_draw(buffer.data(), 0, cursor);
    int32_t answer = 0;
    // Set only when the item took a value. Leaving by EXIT, QUIT or EXE on an empty line keeps it
    // false, and the stored results then survive.
    bool stored = false;
    KeyCode k = 0;
    int kind = 0;
    bool again = false;  // a key the line editor handed back, taken without waiting
    for (;;) {
        if (!again) kind = key_wait(&k);
        again = false;
        if (kind != 0) {
            cursor = input_insert_char(cursor, buffer.data(), kEditLimit, k);
            scroll = edit_line_draw(buffer.data(), scroll, cursor);
            continue;
        }
        if (k == KEY_CTRL_XTT) {
            cursor = input_insert_char(cursor, buffer.data(), kEditLimit, key_xthetat_char());
            scroll = edit_line_draw(buffer.data(), scroll, cursor);
        } else if (k == KEY_CTRL_EXE) {
            if (buffer[0] == 0) {
                // An empty line keeps the cell and moves on, as a committed value would.
                if (!on_last_cell(e)) move_right(e);
                break;
            }
            if (commit(e, buffer.data(), cursor)) {
                stored = true;
                break;
            }
            // The cursor may have jumped to a fault far from the visible part, so the scroll is
            // worked out from the cursor and not carried over as it is while typing.
            scroll = edit_line_draw(
                buffer.data(), input_scroll_start(TEXT_COLUMNS, kEditColumn, buffer.data(), cursor),
                cursor);
        } else if (k == KEY_CTRL_EXIT || k == CODE_SOLVE) {
            break;
        } else if (k == KEY_CTRL_QUIT) {
            answer = KEY_CTRL_QUIT;
            break;
        } else if (k == KEY_CMD_FMEM_STORE || k == KEY_CMD_FMEM_RECALL || k == KEY_CMD_FMEM_LIST) {
            const int type = k == KEY_CMD_FMEM_STORE    ? FMEM_STORE
                             : k == KEY_CMD_FMEM_RECALL ? FMEM_RECALL
                                                        : FMEM_LIST;
            const int r = popup_fmem_guarded(type, buffer.data(), &cursor, kEditLimit);
            if (r == 0 || r == INPUT_QUIT || r == INPUT_EXIT || r == FMEM_LIST_INSERT) {
                scroll = edit_line_draw(
                    buffer.data(),
                    input_scroll_start(TEXT_COLUMNS, kEditColumn, buffer.data(), cursor), cursor);
            }
        } else {
            // AC, DEL, the arrows, PASTE and the CLIP selection; a key that ends a selection
            // comes back to be taken as if it came next.
            const int r = input_edit_key(buffer.data(), &k, &cursor, &scroll, kEditLimit,
                                         kEditColumn, kEditY, 0, TEXT_COLUMNS, 3, 1);
            // The key is already in k. Kind 1 sends it to the insertion at the top of the loop,
            // kind 0 to the tests of control keys.
            if (r == INPUT_CONTROL_KEY || r == INPUT_CHAR_KEY) {
                kind = r == INPUT_CHAR_KEY ? 1 : 0;
                again = true;
            }
        }
    }
    text_state_restore(&print);
    (void)fkey_pop_menu();
    if (!stored) return answer;
    // The stored results came from the old coefficients. Clearing the flag spares the following
    // cells a second deletion.
    if (e.has_results) {
        delete_results(e.mode);
        e.has_results = false;
    }
    if (!on_last_cell(e)) move_right(e);
    return answer;
}

int32_t editor(const CoefMode& mode, int& size) {
    const KeyMask saved_mask = key_mask;
    number_update_exact_flag();
    key_mask = kEditorMask;
    // OPTN and VARS give their commands to the cells (the format commands among them).
    (void)fkey_set_optn_menus(kEditorOptnMenus);
    (void)fkey_set_vars_menus(kEditorVarsMenus);
    const FkeyMenusKept menus_kept(0, 1, FkeyKept::app_menus);
    const FkeyMenu menu = editor_menu();
    fkey_register_menu(0, &menu);
    fkey_open_level(0);
    Editor e{mode, size};
    view_reset(e);
    uint16_t r = 0;
    uint16_t c = 0;
    // Results can be there from an earlier visit, because choosing the stored size opens the
    // editor without creating the item anew.
    e.has_results = item_matrix_dims(mode.simul ? ITEM_MATRIX_SIMLRSLT : ITEM_MATRIX_POLYRSLT, r, c,
                                     ITEM_MATRIX) == 0;
    int32_t format_key = 0;
    int32_t answer = KEY_CTRL_EXIT;
    for (;;) {
        key_mask = kEditorMask;
        equa_editor_redraw(e.view, size, mode.code, format_key);
        // A conversion lasts for one drawing: the key sets converted and format_key, the next pass
        // draws with them, and both are cleared here. Clearing them before the redraw would lose
        // the conversion.
        e.view.converted = 0;
        format_key = 0;
        fkey_draw_bar();
        KeyCode k = 0;
        const int is_char = key_wait(&k);
        if (is_char != 0) {
            if (k == 13 || k == 14) continue;
            if (edit_cell(e, k, 1) == KEY_CTRL_QUIT) {
                answer = KEY_CTRL_QUIT;
                break;
            }
            continue;
        }
        if (k == KEY_CTRL_XTT) {
            if (edit_cell(e, static_cast<KeyCode>(key_xthetat_char()), 1) == KEY_CTRL_QUIT) {
                answer = KEY_CTRL_QUIT;
                break;
            }
        } else if (k == CODE_EDIT) {
            // The key passed here is not used, since first_is_char 0 makes edit_cell start from
            // the cell's text.
            if (edit_cell(e, KEY_CTRL_RIGHT, 0) == KEY_CTRL_QUIT) {
                answer = KEY_CTRL_QUIT;
                break;
            }
        } else if (k == KEY_CMD_FMEM_LIST) {
            // Only an insert answer opens the edit line, with FMEM_TOKEN as its first character;
            // otherwise the grid is just drawn again.
            if (popup_fmem_list(1) == FMEM_LIST_INSERT &&
                edit_cell(e, FMEM_TOKEN, 1) == KEY_CTRL_QUIT) {
                answer = KEY_CTRL_QUIT;
                break;
            }
        } else if (k == CODE_SOLVE || k == KEY_CTRL_EXE) {
            // EXE solves only here on the grid; on the edit line edit_cell takes it to store the
            // value.
            const int32_t back =
                mode.simul ? equa_simul_result_screen(size) : equa_poly_result_screen(size);
            if (back == KEY_CTRL_QUIT) {
                answer = KEY_CTRL_QUIT;
                break;
            }
            // Number 0 is registered again in case the result screen has put its own menu there.
            // It is done without a result too, since the editor goes on in both cases.
            fkey_register_menu(0, &menu);
            // Without a result the cursor stays on its cell; after one the grid starts again from
            // the first cell.
            if (back != EQUA_NO_RESULT) {
                e.has_results = true;
                view_reset(e);
            }
        } else if (k == CODE_DELETE) {
            if (equa_delete_coef_confirm() == 1) {
                (void)item_matrix_delete(mode.code);
                delete_results(mode);
                size = 0;
                // size_screen ends only on QUIT, so this answer leads back to it, where the stored
                // size is read again and is now 0.
                answer = CODE_DELETE;
                break;
            }
        } else if (k == CODE_CLEAR || k == KEY_CTRL_AC) {
            (void)recreate(size, mode);
            e.has_results = false;
            view_reset(e);
        } else if (k == KEY_CTRL_FD || k == KEY_CTRL_SHIFT_FD) {
            e.view.converted = 1;
            format_key = k;
        } else if (k == KEY_CMD_DMS || k == KEY_CMD_EXP_STEP_DOWN || k == KEY_CMD_EXP_STEP_UP) {
            // In polar mode only plain non-negative real cells convert.
            const CalcValue& c = e.view.cell;
            // Complex and error values are sorted out before the sign of the real part is read. A
            // refused cell, such as -3 in this mode, leaves both flags at 0 and is drawn as
            // before.
            const bool refused = system_state.complex_mode == 2 &&
                                 (value_is_complex(c) != 0 || value_error_code(c) != 0 ||
                                  number_sign_stored(value_real_part(c)) == CMP_LESS);
            if (!refused) {
                e.view.converted = 1;
                format_key = k;
            }
        } else if (k == KEY_CTRL_RIGHT) {
            move_right(e);
        } else if (k == KEY_CTRL_LEFT) {
            move_left(e);
        } else if (k == KEY_CTRL_DOWN && mode.simul) {
            move_down(e);
        } else if (k == KEY_CTRL_UP && mode.simul) {
            move_up(e);
        } else if (k == KEY_CTRL_SETUP) {
            int changed = 0;
            (void)setup_app_screen(EQUA_FOLDER, &changed);
            // A changed setting drops polynomial results, while simultaneous ones stay stored.
            if (changed != 0) {
                number_update_exact_flag();
                if (!mode.simul) delete_results(mode);
            }
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            answer = k;
            break;
        }
    }
    // Pairs with fkey_open_level above. The loop is left by break only, so the level is closed and
    // the mask set on each way out.
    fkey_close_level();
    // The mask by hand, not FkeyScreenKeep: a simultaneous-equation editor leaves its caller the
    // left-arrow mask instead of the one it found.
    key_mask = mode.simul ? kEditorLeftMask : saved_mask;
    return answer;
}

void size_screen(const CoefMode& mode) {
    const FkeyScreenKeep screen_keep(0, 0);
    key_mask = kSizeMask;
    FkeyMenu menu{};
    for (int i = 0; i < 5; ++i) {
        // Key n carries code n and stands for size n + 1: F1 gives 2 and F5 gives 6, which is why
        // chosen is k + 1 below.
        menu.items[i] = {static_cast<int16_t>(LABEL_SIZE_2 + i), FKEY_KIND_CONTROL, i + 1};
    }
    menu.items[5] = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    if (!mode.simul) delete_results(mode);  // roots never outlive the mode
    for (;;) {
        key_mask = kSizeMask;
        fkey_register_menu(0, &menu);
        // Opened anew on each pass and closed right after the key wait, on both branches, so that
        // the editor and SETUP do not run inside this level.
        fkey_open_level(0);
        // Read from the item on each pass, because the editor's DELETE or a new size may have
        // changed it.
        int size = stored_size(mode);
        size_screen_draw(mode, size);
        fkey_draw_bar();
        KeyCode k = 0;
        if (key_wait(&k) != 0) {
            fkey_close_level();
            continue;
        }
        fkey_close_level();
        int chosen = 0;
        if (k >= 1 && k <= 5) {
            chosen = k + 1;
            // The stored size opens with its coefficients kept. Another size is checked for room
            // first, so a refusal loses nothing; with size 3 stored, F2 opens it as it is and F3
            // creates a 4 x 5 item of zeros in simultaneous mode.
            if (chosen != size && (!room_for(chosen, mode) || !recreate(chosen, mode))) continue;
        } else if (k == KEY_CTRL_EXE && size != 0) {
            chosen = size;
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            break;
        } else if (k == KEY_CTRL_SETUP) {
            int changed = 0;
            (void)setup_app_screen(EQUA_FOLDER, &changed);
            if (changed != 0 && !mode.simul) delete_results(mode);
            continue;
        } else {
            continue;
        }
        // EXIT and DELETE come back to the size screen; QUIT leaves the mode.
        if (editor(mode, chosen) == KEY_CTRL_QUIT) break;
    }
}

}  // namespace

void equa_simul_main() {
    size_screen(kSimul);
}

void equa_poly_main() {
    size_screen(kPoly);
}

// The item must exist and n must be its size: the grid takes its dimensions from the item, while
// solving and CLEAR go by n. It is 0 after DELETE.
int32_t equa_simul_editor(int& n) {
    return editor(kSimul, n);
}

// The same terms hold for degree. Unlike the simultaneous editor, this one gives key_mask back as
// it found it.
int32_t equa_poly_editor(int& degree) {
    return editor(kPoly, degree);
}
