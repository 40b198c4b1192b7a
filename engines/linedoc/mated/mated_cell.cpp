// The element editor of the matrix and vector editor (see mated_cell.h).
#include "engines/linedoc/mated/mated_cell.h"

#include <cstring>

#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/linedoc/mated/mated.h"
#include "engines/linedoc/mated/mated_rowop.h"
#include "eval/eval_hooks.h"
#include "eval/value_text.h"
#include "storage/app_folders.h"
#include "storage/matrix_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/pick_pad.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value_convert.h"

namespace {

// Runs the element editor as two nested key loops sharing one MatEditState. The outer loop in
// mated_cell_editor draws the grid and carries out commands; input_loop, entered through
// mated_cell_input, owns the typed line until it is stored or given up. A menu command that ends
// the typing comes back in *key, and the outer loop keeps it in pending and runs it without
// waiting for another key. Row and column changes go to the item services first; the dimensions,
// cursor and window in the state follow only after success.
constexpr int32_t kFmemTypeToken = -5;
constexpr uint16_t kTokenFn = 0xF91B;
constexpr int32_t kBufferBytes = 256;
// One less than the buffer, so that a full line still has its terminating zero.
constexpr int32_t kInputLimit = 255;
constexpr int32_t kInputY = TEXT_CELL_HEIGHT * 6;
// Key masks: PRGM and the SHIFT and ALPHA menus off on the grid; the SHIFT and ALPHA menus off
// while a value is typed.
constexpr KeyMask kGridKeyMask = 0x64;
constexpr KeyMask kInputKeyMask = 0x60;

// Drawing with input_row set leaves the bottom text out, which frees the row for the input line.
// scroll goes in as the old position and comes back as the one the drawing used.
void redraw_input(MatEditState* s, int32_t mode, const uint8_t* buffer, int32_t* scroll,
                  int32_t cursor) {
    (void)mated_grid_draw(mode, "", s, 1);
    disp_fill_content_clipped(0, kInputY, DISP_WIDTH - 1, kInputY + TEXT_CELL_HEIGHT - 1,
                              COLOR_WHITE);
    *scroll = input_line_draw21(1, 1, kInputY, buffer, *scroll, cursor);
}

// The input loop of mated_cell_input.
int input_loop(MatEditState* s, int32_t mode, int first_key_given, int32_t* key) {
    // The zero fill matters: EXE takes a zero first byte as an empty line, and strncpy below
    // relies on the last byte being zero already.
    uint8_t buffer[kBufferBytes] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    if (first_key_given == 0) {
        CalcValue v{};
        if (item_matrix_read_element(s->code, v, static_cast<uint32_t>(s->row),
                                     static_cast<uint32_t>(s->column), s->matrix) != 0) {
            // Nothing has been typed yet, so an element that can't be read ends the input without
            // a box from here.
            return MATED_INPUT_NOTHING;
        }
        char text[VALUE_TEXT_SIZE];
        value_to_text(v, std::span<char, VALUE_TEXT_SIZE>(text, VALUE_TEXT_SIZE));
        std::strncpy(reinterpret_cast<char*>(buffer), text, kInputLimit);
        cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(buffer)));
    } else if (*key != 0x0D && *key != 0x0E) {
        cursor = input_insert_char(cursor, buffer, kInputLimit, *key);
    }
    bool family_open = false;
    for (;;) {
        redraw_input(s, mode, buffer, &scroll, cursor);
        fkey_draw_bar();
        KeyCode code = 0;
        // A non-zero answer means that code holds a character to insert; with 0 it holds a control
        // or menu code for the switch below.
        const int character = key_wait(&code);
        if (character != 0) {
            if (code != 0) cursor = input_insert_char(cursor, buffer, kInputLimit, code);
            continue;
        }
        if (key_inject_virtual(code) != 0) continue;
        switch (code) {
            case KEY_CTRL_XTT:
                cursor = input_insert_char(cursor, buffer, kInputLimit, key_xthetat_char());
                break;
            case KEY_CTRL_EXE: {
                // An empty line is not evaluated, and the element keeps its value.
                if (buffer[0] == 0) return MATED_INPUT_EMPTY;
                CalcValue value{};
                // The evaluation moves this pointer, and after an error its distance from the
                // buffer start gives the new cursor place.
                const uint8_t* at = buffer;
                // Set just around the evaluation. A return placed between the two calls would
                // leave the flag on.
                status_keep_flag98(1);
                const int ok = eval_run_command(value, &at, INPUT_RUN_NUMBER);
                status_keep_flag98(0);
                if (ok == 1) {
                    // The value goes straight into the item. If that fails the input ends with the
                    // memory error, and the typed line is lost with the local buffer.
                    if (item_matrix_write_element(s->code, static_cast<uint32_t>(s->row),
                                                  static_cast<uint32_t>(s->column), value,
                                                  s->matrix) != 0) {
                        (void)err_raise(CALC_ERR_MEMORY);
                        return MATED_INPUT_NOTHING;
                    }
                    return MATED_INPUT_STORED;
                }
                (void)err_raise(value_error_code(value));
                // The line stays for correction with the cursor one byte before the place where
                // reading stopped: a stop at 5 puts it at 4, a stop at 0 leaves it at 0.
                const int32_t stop = static_cast<int32_t>(at - buffer);
                cursor = stop > 0 ? stop - 1 : 0;
                break;
            }
            case KEY_CTRL_EXIT:
                // After OPTN or VARS the first EXIT only clears this flag and the typed line
                // stays; the next one gives up the input. Pressing both OPTN and VARS still takes
                // only one extra EXIT, as the flag does not count.
                if (family_open) {
                    family_open = false;
                } else {
                    return MATED_INPUT_NOTHING;
                }
                break;
            case KEY_CTRL_OPTN:
            case KEY_CTRL_VARS:
                family_open = true;
                break;
            case KEY_CTRL_QUIT:
                return MATED_INPUT_QUIT;
            default:
                // The popup is offered the key before the menu codes are checked. It can change
                // the line, the cursor and the scroll, so all three are passed by address.
                if (popup_fmem_cell_key(code, buffer, &cursor, &scroll, kInputLimit, kInputY) !=
                    0) {
                    break;
                }
                // A menu command ends the typing without storing the line; the caller receives the
                // code and carries the command out on the unchanged element.
                if (code >= 1 && code <= KEY_CTRL_FIRST) {
                    *key = code;
                    return MATED_INPUT_MENU_CODE;
                }
                break;
        }
    }
}

// Keeps a vector one row or one column wide. A 1 x 3 vector refuses a new row but may grow to 1 x
// 4; a 1 x 1 vector may grow either way. Deletions and matrices pass. The caller drops a refused
// command without a message.
bool vector_keeps_shape(const MatEditState* s, int32_t mode, int32_t command) {
    if (mode != MATED_MODE_VECTOR) return true;
    if ((command == MATED_CMD_ROW_INSERT || command == MATED_CMD_ROW_ADD) && s->columns >= 2) {
        return false;
    }
    if ((command == MATED_CMD_COLUMN_INSERT || command == MATED_CMD_COLUMN_ADD) && s->rows >= 2) {
        return false;
    }
    return true;
}

}  // namespace

int mated_rowcol_edit(int32_t command, MatEditState* s, int matrix) {
    // Relies on the order of the command codes: 4 to 6 are the row commands, 7 to 9 the same three
    // for columns. A new code in between would break this test.
    const bool rows = command <= MATED_CMD_ROW_ADD;
    const int32_t count = rows ? s->rows : s->columns;
    const bool removes = command == MATED_CMD_ROW_DELETE || command == MATED_CMD_COLUMN_DELETE;
    if (removes && count < 2) return 0;
    if (!removes && count > MATED_MAX_DIM - 1) return 0;
    // Both refusals return before this point, so each start of the busy display is matched by the
    // reset at the end.
    busy_show_first_frame();
    // References into the state: the changes to at and first below move the real cursor and
    // window, for rows or columns alike. They must therefore wait until the item service has
    // succeeded.
    int32_t& at = rows ? s->row : s->column;
    int32_t& first = rows ? s->top : s->left;
    const int32_t window = rows ? MATED_GRID_ROWS : MATED_GRID_COLUMNS;
    uint8_t result = 0;
    switch (command) {
        case MATED_CMD_ROW_DELETE:
        case MATED_CMD_COLUMN_DELETE:
            result = rows ? item_matrix_delete_row(s->code, static_cast<uint32_t>(at), matrix)
                          : item_matrix_delete_column(s->code, static_cast<uint32_t>(at), matrix);
            if (result != 0) break;
            // count is still the old number here. Deleting row 5 of 5 moves the cursor to 4, while
            // deleting row 2 of 5 leaves it at 2, now on the row that followed.
            if (at == count) --at;
            // A window that began at the old last line would begin past the end, so it steps back
            // by one: with 8 rows and top 8, top becomes 7.
            if (count == first && first > 1) --first;
            (rows ? s->rows : s->columns) = count - 1;
            break;
        case MATED_CMD_ROW_INSERT:
        case MATED_CMD_COLUMN_INSERT:
            result = rows ? item_matrix_insert_row(s->code, static_cast<uint32_t>(at), matrix)
                          : item_matrix_insert_column(s->code, static_cast<uint32_t>(at), matrix);
            // The cursor index stays, so it now stands on the inserted line and the line it was on
            // has moved one further.
            if (result == 0) (rows ? s->rows : s->columns) = count + 1;
            break;
        default:
            // Insert before the next one, or append after the last.
            result =
                rows ? item_matrix_insert_row(s->code, static_cast<uint32_t>(at + 1), matrix)
                     : item_matrix_insert_column(s->code, static_cast<uint32_t>(at + 1), matrix);
            if (result != 0) break;
            ++at;
            (rows ? s->rows : s->columns) = count + 1;
            // The cursor went forward by just one, so a single step of the window is enough to
            // show it again.
            if (at > first + window - 1) ++first;
            break;
    }
    busy_state_reset();
    return result != 0 ? CALC_ERR_MEMORY : 0;
}

// Wraps the input loop so that each of its results passes through the same clean-up: the blank
// menu level is closed, the caller's key mask put back and the text cursor hidden. A new early
// return here would skip that.
int mated_cell_input(MatEditState* s, int32_t mode, int first_key_given, int32_t* key) {
    const KeyMask saved = key_mask;
    key_mask = kInputKeyMask;
    fkey_open_level(MATED_MENU_BLANK);
    const int result = input_loop(s, mode, first_key_given, key);
    // After a stored value the cursor goes on in reading order: in a 2 x 3 matrix from (1,3) to
    // (2,1). At (2,3) it stays, because the move would wrap round to (1,1).
    if (result == MATED_INPUT_STORED && !(s->row == s->rows && s->column == s->columns)) {
        mated_cursor_move(s, KEY_CTRL_RIGHT);
    }
    fkey_close_level();
    key_mask = saved;
    text_cursor_hide();
    return result;
}

void mated_cell_editor(int32_t mode, int32_t code) {
    system_state.manual_simplify = 0;
    const FkeyMenusKept families_kept(FkeyKept::families);
    fkey_set_family_word(FKEY_FAMILY_OPTN, 1);
    fkey_set_family_word(FKEY_FAMILY_VARS, 2);
    const FkeyScreenKeep screen_keep;
    key_mask = kGridKeyMask;
    fkey_open_level(mode == MATED_MODE_VECTOR ? MATED_MENU_VECTOR_CELLS : MATED_MENU_MATRIX_CELLS);
    MatEditState s{};
    if (!mated_edit_state_init(&s, code, mode)) {
        (void)err_raise(CALC_ERR_NO_DATA);
    } else {
        char bottom[MATED_BOTTOM_TEXT] = {};
        uint8_t form_class = 0;
        // True while the bottom line shows a form chosen with a reformat key. When false, the text
        // is built anew from the element before the next drawing, so commands that change the
        // element or the cursor must clear it.
        bool keep = false;
        // A command left over from an ended input; 0 means none, which works because menu codes
        // start at 1.
        int32_t pending = 0;
        for (bool running = true; running;) {
            int32_t key = pending;
            int character = 0;
            if (pending == 0) {
                if (!keep) mated_bottom_text(&s, bottom, &form_class);
                (void)mated_grid_draw(mode, bottom, &s);
                fkey_draw_bar();
                KeyCode c = 0;
                character = key_wait(&c);
                key = c;
            }
            // Cleared before the command runs, since the command may itself start an input that
            // leaves a new code here.
            pending = 0;
            if (character != 0) {
                // These codes start no input, so the grid stays as it is.
                if (key == 0 || key == 0x0D || key == 0x0E) continue;
                const int r = mated_cell_input(&s, mode, 1, &key);
                if (r == MATED_INPUT_QUIT) running = false;
                if (r == MATED_INPUT_MENU_CODE) pending = key;
                keep = false;
                continue;
            }
            if (key_inject_virtual(key) != 0) continue;
            if (mated_is_reformat_key(key)) {
                // The call stands on the left so that it runs even when keep is already true. A
                // refused form leaves the text alone, and a form chosen earlier stays on the
                // screen.
                keep = mated_bottom_reformat(&s, key, bottom, &form_class) || keep;
                continue;
            }
            switch (key) {
                case MATED_CMD_ROW_DELETE:
                case MATED_CMD_ROW_INSERT:
                case MATED_CMD_ROW_ADD:
                case MATED_CMD_COLUMN_DELETE:
                case MATED_CMD_COLUMN_INSERT:
                case MATED_CMD_COLUMN_ADD:
                    keep = false;
                    if (vector_keeps_shape(&s, mode, key)) {
                        (void)err_raise(mated_rowcol_edit(key, &s, s.matrix));
                    }
                    break;
                case MATED_CMD_EDIT: {
                    keep = false;
                    // Only a place for the returned menu code: with first_key_given 0 the input
                    // loop never reads the starting value.
                    int32_t k = KEY_CTRL_RIGHT;
                    const int r = mated_cell_input(&s, mode, 0, &k);
                    if (r == MATED_INPUT_QUIT) running = false;
                    if (r == MATED_INPUT_MENU_CODE) pending = k;
                    break;
                }
                case MATED_CMD_SWAP:
                case MATED_CMD_SCALE:
                case MATED_CMD_SCALE_ADD:
                case MATED_CMD_ADD: {
                    keep = false;
                    int32_t result = 0;
                    const int r = mated_rowop_dialog(&result, key, &s);
                    if (r == MATED_ROWOP_QUIT) running = false;
                    // Only an answer of 0 from the dialog carries a result to report; other
                    // answers end the command without a box here.
                    if (r == 0) (void)err_raise(result);
                    fkey_back_to_level_root();
                    break;
                }
                case KEY_CTRL_XTT: {
                    // The control key is turned into its character first, because the input
                    // inserts *key as it is.
                    int32_t k = key_xthetat_char();
                    const int r = mated_cell_input(&s, mode, 1, &k);
                    if (r == MATED_INPUT_QUIT) running = false;
                    if (r == MATED_INPUT_MENU_CODE) pending = k;
                    keep = false;
                    break;
                }
                case KEY_CTRL_UP:
                case KEY_CTRL_DOWN:
                case KEY_CTRL_LEFT:
                case KEY_CTRL_RIGHT:
                    keep = false;
                    mated_cursor_move(&s, key);
                    break;
                case KEY_CTRL_SETUP: {
                    keep = false;
                    int changed = 0;
                    (void)setup_app_screen(FOLDER_MAT, &changed);
                    break;
                }
                case KEY_CMD_FMEM_LIST: {
                    const int r = popup_fmem_list_choose();
                    // This answer starts typing in the cell with the token as the first character.
                    // A quit leaves the editor, and other answers return to the grid.
                    if (r == kFmemTypeToken) {
                        int32_t k = kTokenFn;
                        const int ri = mated_cell_input(&s, mode, 1, &k);
                        if (ri == MATED_INPUT_QUIT) running = false;
                        if (ri == MATED_INPUT_MENU_CODE) pending = k;
                    } else if (r == INPUT_QUIT) {
                        running = false;
                    }
                    break;
                }
                case KEY_CTRL_EXIT:
                case KEY_CTRL_QUIT:
                    running = false;
                    break;
                default:
                    break;
            }
        }
    }
    // Reached both after the key loop and after the missing-item error, so the level opened above
    // is closed either way.
    fkey_close_level();
}
