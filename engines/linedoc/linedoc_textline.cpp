// The key loop of a plain text line: typed characters go into the working line, every other key
// to the text-line commands; the line is drawn and stored after every key.
#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/linedoc/colour_undo.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_lineops.h"
#include "engines/linedoc/linedoc_textdraw.h"
#include "engines/linedoc/linedoc_textkeys.h"
#include "engines/linedoc/linedoc_textwrap.h"
#include "engines/linedoc/linedoc_view.h"
#include "eval/mathed_insert.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/pick_pad.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Code that insert_char turns into the plain letter X before it reaches the text.
constexpr uint16_t kXVariable = 0x90;
// A key code that the loop swallows: the line is neither left nor changed, only drawn and stored
// again.
constexpr int32_t kCmdIgnored = 32;

uint8_t type_of(int32_t n) {
    return line_type_byte(linedoc_line_type(n));
}

// The first line a cursor may rest on: a notebook's title line is skipped.
int32_t first_line() {
    return type_of(0) == LINE_TITLE ? 1 : 0;
}

// The working copy of the line being edited. load() fills everything except cursor, so whoever
// reloads decides where the cursor goes. cursor is a byte offset into work.text, not a character
// index; the two differ as soon as a character takes more than one byte.
struct TextLine {
    int32_t n = 0;
    MathEditRecord work{};
    LineHeader header{};
    LineMemo memo{};
    uint16_t cursor = 0;
};

void load(TextLine& t) {
    t.n = linedoc_state.current_line;
    // The memo is cleared before loading so that nothing of the previously edited line's memo can
    // stay in the working copy.
    t.memo = LineMemo{};
    t.memo.colour = LINEDOC_NO_MEMO;
    linedoc_load_line(t.n, &t.work, &t.header, &t.memo,
                      LINEDOC_LOAD_HEADER | LINEDOC_LOAD_TEXT | LINEDOC_LOAD_MEMO);
}

// Measures the text first, because the header goes into the document together with it. When the
// replacement fails, the error is raised, the working copy is read back from the document and the
// cursor goes to 0: the edits since the last successful store are lost. Returns false in that
// case; the callers ignore it and carry on with the reloaded line.
bool store(TextLine& t) {
    linedoc_measure_line(t.work.text, &t.header);
    if (linedoc_line_replace(&t.memo, t.n, &t.header, &t.work) != 0) return true;
    fkey_draw_bar();
    (void)err_raise(CALC_ERR_MEMORY);
    load(t);
    t.cursor = 0;
    return false;
}

// Types one character through the math editor's shared state: the state is pointed at the working
// line, the cursor is copied in before and back out afterwards. The two local arrays are only
// scratch space for the token.
void insert_char(TextLine& t, uint16_t code) {
    if (code == kXVariable) code = 'X';
    // A text line keeps its own undo (linedoc_text_undo_take): no snapshot into buffers that
    // some other editor left in the state.
    const MathedUndoBuffers no_undo(nullptr, nullptr);
    mathed_state_use(t.work);
    mathed_state.cursor = t.cursor;
    uint8_t text[MATHED_TEXT_BYTES];
    uint8_t colours[MATHED_TEXT_BYTES];
    mathed_type_token({code, 1, text, colours});
    t.cursor = mathed_state.cursor;
}

// Removes the whole token before the cursor, which may be several bytes, so no half character is
// left. With "abc" and the cursor at 2, from is 1, length 3 and gone 1; two bytes ("c" and the
// terminator) move to offset 1, one colour byte moves along, colour[2] gets the default, and the
// result is "ac" with the cursor at 1. At the line start nothing happens.
void delete_before(TextLine& t) {
    if (t.cursor == 0) return;
    const int32_t from = static_cast<int32_t>(
        mathed_token_before(t.work.text, t.work.text + t.cursor) - t.work.text);
    // Measured before the move, as the text is shorter afterwards and the colour tail could no
    // longer be located.
    const int32_t length = mathed_text_length(t.work.text);
    const int32_t gone = t.cursor - from;
    std::memmove(t.work.text + from, t.work.text + t.cursor,
                 static_cast<size_t>(length - t.cursor) + 1);
    std::memmove(t.work.colour + from, t.work.colour + t.cursor,
                 static_cast<size_t>(length - t.cursor));
    // The freed colour bytes go back to the default, otherwise text that later grows into them
    // could show old colours.
    std::memset(t.work.colour + length - gone, LINEDOC_DEFAULT_ATTR, static_cast<size_t>(gone));
    t.cursor = static_cast<uint16_t>(from);
}

}  // namespace

// Edits the current line until a key leaves it, and returns that key or a move code. Each pass
// carries out one key, acts on the command's result, draws and stores, then waits for the next
// key. wanted_column may be null; on entry it is a character index, on return the column for
// whoever continues.
int32_t linedoc_edit_text_line(int32_t key, int is_character, int32_t* wanted_column,
                               LinedocLineShared* shared) {
    TextLine t;
    load(t);
    // A character or a paste that opens the line replaces its text. Only the working copy is
    // emptied here; the document changes with the first store.
    if (is_character != 0 || key == KEY_CTRL_PASTE) {
        t.work.text[0] = 0;
        linedoc_attr_reset(&t.work);
    }
    t.cursor = static_cast<uint16_t>(
        linedoc_text_char_offset(t.work.text, wanted_column != nullptr ? *wanted_column : 0));
    // An arrow that brought the cursor here from a neighbour only chooses the side to start on:
    // left enters at the end, right at the start. The key is then zeroed, or it would move the
    // cursor once more.
    if (key == KEY_CTRL_LEFT || key == KEY_CTRL_CLIP_LEFT) {
        t.cursor = static_cast<uint16_t>(mathed_text_length(t.work.text));
        system_state.insert_mode = 2;
        key = 0;
    } else if (key == KEY_CTRL_RIGHT || key == KEY_CTRL_CLIP_RIGHT) {
        t.cursor = 0;
        system_state.insert_mode = 2;
        key = 0;
    }
    if (key == KEY_CTRL_EDIT_LINE) key = 0;
    linedoc_text_undo_take(&t.work, t.cursor);
    // Common way out, used after store(). It reads the working line at the moment of the call, so
    // after a failed store the column given back is 0.
    const auto leave = [&](int32_t result) {
        if (wanted_column != nullptr)
            *wanted_column = linedoc_text_char_index(t.work.text, t.cursor);
        linedoc_state.ans_prefix = 0;
        text_cursor_hide();
        return result;
    };
    // Lives outside the loop because a join may change it and a later split gets the value.
    int memo_side = LINEDOC_MEMO_FROM_ABOVE;
    for (;;) {
        int result = 0;
        bool handled = true;
        // Commands get a copy of the key they may change; the branches that want the change take
        // it back into key.
        int32_t k = key;
        // Built anew on every pass because line_y is a plain value and current_y may have moved
        // with a join or a scroll.
        const LinedocTextEdit edit{linedoc_state.current_y,
                                   &shared->colour,
                                   &t.work,
                                   &t.cursor,
                                   &k,
                                   &shared->colour_mode,
                                   &t.memo,
                                   &t.header,
                                   &shared->memo_backup,
                                   &shared->memo_undo};
        // The snapshot has to come before the insertion, so that UNDO returns to the text without
        // the character. Typing also gives up the removed memo, the colour undo and the last split
        // or join as things to take back.
        if (is_character != 0 && key != 0) {
            linedoc_state.ans_prefix = 0;
            linedoc_state.modified = 1;
            shared->memo_undo = 0;
            linedoc_text_undo_take(&t.work, t.cursor);
            insert_char(t, static_cast<uint16_t>(key));
            colour_undo_delete_buffers();
            linedoc_last_action = 0;
        } else if (key_inject_virtual(key) != 0) {
            // A unit pad ran; the chosen unit comes with the next key wait as if typed.
        } else if (key == KEY_CTRL_XTT) {
            insert_char(t, static_cast<uint16_t>(key_xthetat_char()));
        } else if (key == KEY_CTRL_EXE) {
            // After a split the document holds the text, so the working copy is reloaded and the
            // cursor starts at 0. A refused split leaves the line and cursor as they were.
            if (linedoc_line_split(&t.cursor, &t.work, memo_side, key) != 0) {
                linedoc_last_action = LINEDOC_ACTION_SPLIT;
                load(t);
                t.cursor = 0;
            }
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            // In insert mode 1 the first EXIT only switches to mode 2; the next one stores and
            // leaves.
            if (system_state.insert_mode == 1) {
                system_state.insert_mode = 2;
            } else {
                (void)store(t);
                return leave(key);
            }
        } else if (key == KEY_CTRL_DEL) {
            colour_undo_delete_buffers();
            // While a colour is being chosen, DEL cancels the choice and deletes nothing.
            if (shared->colour_mode == 1 || shared->colour_mode == 2) {
                shared->colour_mode = 0;
                shared->colour = 255;
                fkey_close_level();
                linedoc_redraw(0);
            } else if (linedoc_state.key_state_copy == KEY_STATE_CLIP &&
                       linedoc_selection_started(t.cursor) != 0) {
                result = linedoc_text_key(edit);
                key = k;
            } else {
                // CLIP is on but nothing is selected: the selection is dropped and DEL goes on as
                // an ordinary delete.
                if (linedoc_state.key_state_copy == KEY_STATE_CLIP) {
                    linedoc_state.anchor_offset = t.cursor;
                    (void)status_set_shift_state(KEY_STATE_NONE);
                }
                const int32_t n = t.n;
                // Making the line below current with the cursor at 0 leads into the join that
                // follows, which then works between these two lines instead of reaching for the
                // non-text line above.
                if (t.work.text[0] == 0 && type_of(n - 1) != LINE_TEXT &&
                    type_of(n - 1) != LINE_TEXT_MATH && type_of(n + 1) == LINE_TEXT) {
                    // An empty line under a non-text line takes the text of the line below.
                    linedoc_state.current_y += linedoc_line_height(n);
                    linedoc_state.current_line = n + 1;
                    load(t);
                    t.cursor = 0;
                }
                if (t.cursor == 0) {
                    const int32_t before = linedoc_state.current_line;
                    // It counts as a join for UNDO only when the current line really changed as
                    // well.
                    if (linedoc_line_join(&t.work, &t.cursor, &t.memo, &memo_side) != 0 &&
                        linedoc_state.current_line != before) {
                        linedoc_last_action = LINEDOC_ACTION_JOIN;
                        const uint16_t at = t.cursor;
                        load(t);
                        t.cursor = at;
                    }
                } else if ((t.header.type & LINE_MEMO_FLAG) != 0 &&
                           mathed_text_length(t.work.text) == 1) {
                    // The line's only byte is about to go and the memo goes with it. The backup is
                    // taken first, while t.memo still holds it.
                    shared->memo_backup = t.memo;
                    shared->memo_undo = 1;
                    delete_before(t);
                    linedoc_memo_remove(&t.memo, &t.header, t.n, &t.work);
                    status_clear_text(1);
                } else {
                    linedoc_text_undo_take(&t.work, t.cursor);
                    linedoc_state.modified = 1;
                    delete_before(t);
                }
            }
        } else if (key == KEY_CTRL_AC || key == KEY_CTRL_PASTE) {
            linedoc_state.ans_prefix = 0;
            linedoc_state.modified = 1;
            result = linedoc_text_key(edit);
            key = k;
        } else if (key == KEY_CTRL_UNDO) {
            result = linedoc_text_key(edit);
        } else if (key == KEY_CTRL_SETUP || key == KEY_CTRL_SHIFT_UP ||
                   key == KEY_CTRL_SHIFT_DOWN) {
            (void)store(t);
            return leave(key);
        } else if (key == KEY_CTRL_REDRAW) {
            linedoc_redraw(0);
        } else if (key > 0 && key < KEY_CTRL_FIRST) {
            // These codes are text commands. Apart from the ignored one, the other codes below
            // KEY_CTRL_FIRST store the line and go to the caller.
            const bool text_command =
                (key >= 1 && key <= 5) || key == 28 || (key >= 29 && key <= 31);
            if (key == kCmdIgnored) {
            } else if (text_command) {
                result = linedoc_text_key(edit);
                key = k;
                // The working copy is replaced by the document's line, as this result returns
                // without a store.
                if (result == LINEDOC_TEXT_TO_LOOP) load(t);
            } else {
                (void)store(t);
                return leave(key);
            }
        } else if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT || key == KEY_CTRL_UP ||
                   key == KEY_CTRL_DOWN || key == KEY_CTRL_COPY || key == KEY_CTRL_CUT ||
                   key == KEY_CTRL_CLIP || (key >= KEY_CTRL_CLIP_UP && key <= KEY_CTRL_CLIP_DOWN)) {
            result = linedoc_text_key(edit);
            key = k;
        } else {
            // An unknown key changes nothing, but still passes through drawing and storing.
            handled = false;
        }
        (void)handled;
        const int32_t n = t.n;
        const int32_t last = linedoc_state.line_count - 1;
        switch (result) {
            case LINEDOC_TEXT_TO_LOOP:
                if (wanted_column != nullptr)
                    *wanted_column = linedoc_text_char_index(t.work.text, t.cursor);
                linedoc_state.ans_prefix = 0;
                text_cursor_hide();
                return key;
            case LINEDOC_TEXT_DONE:
                // A command emptied a line that has a memo: the memo is removed as with DEL, with
                // a backup for UNDO.
                if ((t.header.type & LINE_MEMO_FLAG) != 0 && t.work.text[0] == 0) {
                    shared->memo_backup = t.memo;
                    shared->memo_undo = 1;
                    linedoc_memo_remove(&t.memo, &t.header, n, &t.work);
                    linedoc_redraw(0);
                }
                break;
            case LINEDOC_TEXT_AT_END:
                // Returning the arrow makes the next text line start at its first character, see
                // the entry code above. Before any other type of line, or at the last line, the
                // cursor stays put.
                if (n < last && type_of(n + 1) == LINE_TEXT) {
                    (void)store(t);
                    return leave(KEY_CTRL_RIGHT);
                }
                break;
            case LINEDOC_TEXT_AT_START:
                if (n > first_line() && type_of(n - 1) == LINE_TEXT) {
                    (void)store(t);
                    return leave(KEY_CTRL_LEFT);
                }
                break;
            case LINEDOC_TEXT_UP_OUT:
            case LINEDOC_TEXT_DOWN_OUT: {
                const bool up = result == LINEDOC_TEXT_UP_OUT;
                if ((up && n > first_line()) || (!up && n < last)) {
                    (void)store(t);
                    // The column within the cursor's row goes on to the next text line.
                    if (wanted_column != nullptr) {
                        // leave() is not used here, since it would overwrite this row column with
                        // the index counted from the start of the line.
                        int32_t row = 0;
                        (void)linedoc_text_cursor_row(t.work.text, t.cursor, wanted_column, &row);
                    }
                    linedoc_state.ans_prefix = 0;
                    text_cursor_hide();
                    return up ? LINEDOC_MOVE_UP : LINEDOC_MOVE_DOWN;
                }
                break;
            }
            case LINEDOC_TEXT_JOIN: {
                // The join is made from the line start; if it is refused, the cursor returns to
                // where it was.
                const uint16_t keep = t.cursor;
                t.cursor = 0;
                if (linedoc_line_join(&t.work, &t.cursor, &t.memo, &memo_side) != 0) {
                    const uint16_t at = t.cursor;
                    load(t);
                    t.cursor = at;
                } else {
                    t.cursor = keep;
                }
                break;
            }
            case LINEDOC_TEXT_SPLIT:
                // Passes KEY_CTRL_UNDO instead of KEY_CTRL_EXE and, unlike the EXE branch, does
                // not record a split as the last action.
                if (linedoc_line_split(&t.cursor, &t.work, memo_side, KEY_CTRL_UNDO) != 0) {
                    load(t);
                    t.cursor = 0;
                }
                break;
            default:
                break;
        }
        // A text that now needs natural display is edited as such.
        t.n = linedoc_state.current_line;
        // Stored before leaving, as the working copy ends with this call.
        if (linedoc_is_plain_text(t.work.text) == 0) {
            (void)store(t);
            return leave(KEY_CTRL_EDIT_LINE);
        }
        // Draw, follow the cursor, store.
        const int16_t old_height = t.header.height;
        int32_t height = linedoc_text_line_draw(&t.work, t.n, linedoc_state.current_y, t.cursor, 0,
                                                shared->colour_mode, shared->colour);
        int32_t column = 0;
        int32_t row = 0;
        (void)linedoc_text_cursor_row(t.work.text, t.cursor, &column, &row);
        // Rows are 24 high: a cursor in row 2 occupies 48 to 71 below the top of the line.
        const int scrolled = linedoc_view_follow_cursor(24 * row, 24);
        (void)store(t);
        // A new height shifts the lines below, so drawing this line alone would not be enough.
        if (scrolled != 0 || height != old_height) {
            linedoc_view_fit(0);
            linedoc_redraw(0);
        }
        // Drawn again after a possible scroll or full redraw, so that it uses the final current_y.
        height = linedoc_text_line_draw(&t.work, t.n, linedoc_state.current_y, t.cursor, 1,
                                        shared->colour_mode, shared->colour);
        (void)height;
        linedoc_draw_scrollbar();
        fkey_draw_bar();
        // Remembers the shift state from before the wait; only the comparison with the state
        // afterwards shows that the key ended CLIP.
        linedoc_state.key_state_copy = system_state.shift_state;
        KeyCode code = 0;
        is_character = key_wait(&code);
        key = code;
        // A character with code 0 counts as no key, so no zero byte is typed into the text.
        if (is_character != 0 && code == 0) key = 0, is_character = 0;
        if (linedoc_state.key_state_copy == KEY_STATE_CLIP &&
            system_state.shift_state != KEY_STATE_CLIP && key != KEY_CTRL_COPY &&
            key != KEY_CTRL_CUT && key != KEY_CTRL_DEL) {
            // The key ended the CLIP selection.
            lcd_cursor.colour_code.store(COLOR_BLACK);
            // Without a colour choice (colour 255, mode 0) the key only ends the selection and is
            // used up. With one, the choice is cancelled and the key still acts. Key 31 skips
            // both, so its command still finds colour and mode as chosen.
            if (key != 31) {
                if (shared->colour == 255 && shared->colour_mode == 0) {
                    key = 0;
                    is_character = 0;
                } else {
                    fkey_close_level();
                    shared->colour = 255;
                    shared->colour_mode = 0;
                }
                linedoc_redraw(0);
            }
        }
    }
}
