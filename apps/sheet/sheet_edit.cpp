// The cell edit line and the reference pick (see sheet_edit.h).
#include "apps/sheet/sheet_edit.h"

#include <algorithm>
#include <cstring>

#include "apps/sheet/sheet_screen.h"
#include "base/busy.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "eval/paren_complete.h"
#include "eval/sheet/sheet_eval.h"
#include "eval/sheet/sheet_recalc.h"
#include "eval/sheet/sheet_refs.h"
#include "eval/sheet/sheet_transfer.h"
#include "eval/value_text.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/pick_pad.h"
#include "sysui/text.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

// Runs the one-line editor for a sheet cell and the pick of a cell or range whose name goes into
// its text. sheet_cell_edit owns the text buffer and the byte cursor; keys change both, the pick
// inserts a name at the cursor, and EXE hands the text to store_entry, which sorts it by its first
// byte and writes the cell. The sheet's backup is begun before the cell is touched, and the old
// content is cleared only once the new entry has passed its checks. Text is token bytes in
// 256-byte buffers, at most 255 used, so lengths and cursors count bytes, not characters. An entry
// with an error to correct leaves the line open.
constexpr int32_t kLimit = SHEET_TEXT_MAX;  // 255 bytes of token text
constexpr int32_t kBufferBytes = SHEET_TEXT_MAX + 1;
constexpr int32_t kLineY = SHEET_CONTENTS_Y;
constexpr uint8_t kQuote = 0x22;
constexpr uint8_t kApostrophe = '\'';
// This setting is stored as "off", so the tests below ask for a value other than 1 to learn that
// automatic calculation is on.
constexpr uint8_t AUTO_CALC_OFF = 1;
constexpr uint8_t MOVE_RIGHT = 1;
// Control codes of the edit-line and pick menus.
constexpr int32_t kCmdPick = 48;
constexpr int32_t kCmdPickSet = 32;
// The function-memory keys.
constexpr int kPixelCursor = 3;

constexpr FkeyMenuItem chr(int16_t label, int32_t value) {
    return {label, FKEY_KIND_CHAR, value};
}
// The index here is the menu id. The last two items of menu 0 open ids 1 and 2, so the order must
// match the loop in sheet_cell_edit that registers them.
constexpr FkeyMenu kEditMenus[3] = {
    {{{971, FKEY_KIND_CONTROL, kCmdPick},
      chr(952, '$'),
      chr(515, ':'),
      chr(516, 0x7FEF),
      {124, FKEY_KIND_OPEN_MENU, 1},
      {513, FKEY_KIND_OPEN_MENU, 2}}},
    {{chr(169, 0x7FEB), chr(170, 0x7FEC), chr(171, 0x7FED), chr(434, 0x7FEE), chr(173, 0x7FE9),
      chr(174, 0x7FEA)}},
    {{chr(548, '='), chr(549, 0x11), chr(550, '>'), chr(551, '<'), chr(552, 0x12), chr(553, 0x10)}},
};
// Codes 23 to 27 arrive as control keys and are handled by the cases with the same numbers in
// sheet_ref_pick; a change here needs the same change there.
constexpr FkeyMenu kPickMenu = {{{972, FKEY_KIND_CONTROL, kCmdPickSet},
                                 {964, FKEY_KIND_CONTROL, 23},
                                 {965, FKEY_KIND_CONTROL, 24},
                                 {966, FKEY_KIND_CONTROL, 25},
                                 {967, FKEY_KIND_CONTROL, 26},
                                 {968, FKEY_KIND_CONTROL, 27}}};

// These bytes begin a two-byte token; the byte after one belongs to it and must not be read as a
// character of its own.
bool lead_byte(uint8_t b) {
    return b == 0x7F || b == 0xE5 || b == 0xE6 || b == 0xE7 || b == 0xF7 || b == 0xF9;
}

// The search for the zero stops at 256 bytes, so an unterminated buffer yields 256 and not a read
// beyond that.
int32_t text_length(const uint8_t* text) {
    return static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(text), kBufferBytes));
}

// Inserts the bytes at the cursor, the text cut at 255 bytes; the position behind them (at
// most 255).
int32_t insert_bytes(uint8_t* text, int32_t cursor, const uint8_t* bytes) {
    // Twice the buffer size holds the largest case, a full text plus a full insertion, before the
    // cut. The buffer starts as zeros, so what follows the joined text is already terminated.
    uint8_t out[2 * kBufferBytes] = {};
    const int32_t length = text_length(text);
    cursor = std::clamp(cursor, 0, length);
    const int32_t n = text_length(bytes);
    std::memcpy(out, text, static_cast<size_t>(cursor));
    std::memcpy(out + cursor, bytes, static_cast<size_t>(n));
    std::memcpy(out + cursor + n, text + cursor, static_cast<size_t>(length - cursor));
    // The text always gets 255 bytes and a zero, so it must have room for 256. Inserting "B3" into
    // "=+2" at 1 gives "=B3+2" and answers 3; 10 bytes put at 250 would end at 260, so the answer
    // is 255.
    std::memcpy(text, out, kLimit);
    text[kLimit] = 0;
    return std::min(cursor + n, kLimit);
}

// Whether a token's display text opens a bracket.
bool token_opens(uint32_t token) {
    // A plain "(" is decided at once and other codes below 0x80 never open a bracket. For the rest
    // the display text is looked up, because a function token can carry its own "(" at the end of
    // its name.
    if (token == '(') return true;
    if (token < 0x80) return false;
    uint8_t text[TOKEN_TEXT_BUFFER] = {};
    tok_text(text, token);
    const int32_t n = text_length(text);
    return n > 0 && text[n - 1] == '(';
}

// The line is painted white first, since a shorter text would leave the end of the previous one on
// the screen. The scroll is handed back so that the next drawing starts from the same place.
void draw_line(const uint8_t* buffer, int32_t& scroll, int32_t cursor) {
    disp_fill_content_clipped(0, kLineY, DISP_WIDTH - 1, kLineY + TEXT_CELL_HEIGHT - 1,
                              COLOR_WHITE);
    key_set_cursor_for_state();
    scroll = input_line_draw21(1, 1, kLineY, buffer, scroll, cursor);
}

// Any setting other than MOVE_RIGHT moves down. At the last column or row the cursor stays,
// without wrapping, and the view is then scrolled to show it.
void move_after_store(SheetView& view) {
    if (system_state.sheet_move == MOVE_RIGHT) {
        if (view.cursor_column < SHEET_COLUMNS) ++view.cursor_column;
    } else if (view.cursor_row < SHEET_ROWS) {
        ++view.cursor_row;
    }
    sheet_view_follow(view);
}

// Results of store_entry.
enum StoreResult { STORE_DONE, STORE_EDIT_ON };

// Step 4 of the edit line: the text into the cursor cell. STORE_EDIT_ON keeps the line open
// (cursor placed at an error of a value entry).
StoreResult store_entry(uint8_t* buffer, const SheetView& view, int32_t& cursor) {
    const char* name = sheet_current.name;
    const int column = view.cursor_column;
    const int row = view.cursor_row;
    // The backup comes before any change to the sheet. When it cannot be made nothing has been
    // written, and STORE_DONE closes the line after the error.
    if (sheet_backup_begin(name) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return STORE_DONE;
    }
    sheet_states_clear(0, name);
    sheet_eval_reset();
    busy_show_first_frame();
    // Read here, before the value branch overrides the setting for its evaluation.
    const bool auto_calc = system_state.sheet_auto_calc != AUTO_CALC_OFF;
    int32_t code = 0;
    switch (sheet_input_kind(buffer)) {
        case SHEET_INPUT_FORMULA: {
            // A lone "=" is refused before the cell is cleared, so the old content survives and
            // the line stays open with its text.
            if (buffer[1] == 0) {
                (void)sheet_backup_end(name, 0);
                busy_state_reset();
                (void)err_raise(CALC_ERR_SYNTAX);
                return STORE_EDIT_ON;
            }
            // Done before the write, so the stored formula is balanced: "=(1+2" is kept as
            // "=(1+2)".
            sheet_formula_brackets_complete(buffer);
            // The block is the single cursor cell. Its old content goes first, whatever kind it
            // was, so that it cannot remain beside the new entry.
            sheet_cells_clear_content(column, row, column, row);
            if (sheet_cell_write(nullptr, name, column, row, buffer, SHEET_FLAG_FORMULA) != 0) {
                code = CALC_ERR_MEMORY;
                break;
            }
            if (auto_calc) {
                code = sheet_recalc();
            } else {
                // Without automatic calculation only this cell is evaluated, and the number
                // returned here is not used. Of the calculation errors only a Break is passed on;
                // with any other the formula stays stored.
                BcdNumber value{};
                sheet_cell_eval_guarded(
                    value, SheetCell{static_cast<int16_t>(column), static_cast<int16_t>(row)}, 0);
                sheet_states_clear(0, name);
                code = sheet_calc_error == CALC_ERR_BREAK ? CALC_ERR_BREAK : 0;
            }
            break;
        }
        case SHEET_INPUT_STRING: {
            sheet_cells_clear_content(column, row, column, row);
            // Both opening marks are stored as the quote, so '12 becomes "12 and later readers
            // meet a single form.
            if (buffer[0] == kApostrophe) buffer[0] = kQuote;
            if (sheet_cell_write(nullptr, name, column, row, buffer, SHEET_FLAG_STRING) != 0) {
                code = CALC_ERR_MEMORY;
                break;
            }
            if (auto_calc) code = sheet_recalc();
            break;
        }
        // A value entry is calculated once and only its result is stored: typing 1+2 leaves 3 in
        // the cell, and editing it later shows 3.
        default: {
            BcdNumber value{};
            uint8_t string[SHEET_TEXT_BUFFER] = {};
            bool is_string = false;
            const uint8_t* stop = buffer;
            int evaluated = 0;
            {
                // References give the stored values while the entry is evaluated.
                const SetupOverride off(&SystemState::sheet_auto_calc, AUTO_CALC_OFF);
                // The braces end the override right after this call. Were it still in force
                // further down, the recalculation would run with automatic calculation switched
                // off.
                evaluated = sheet_value_entry_eval(buffer, value, string, is_string, &stop);
            }
            // The evaluation failed before the cell was cleared, so the old content is still there
            // and the typed text can be corrected.
            if (evaluated != 0) {
                (void)sheet_backup_end(name, 0);
                busy_state_reset();
                (void)err_raise(evaluated);
                if (evaluated != CALC_ERR_NOT_REAL_NUMBER) {
                    // The evaluator stops behind the byte it refused, so the cursor goes one back:
                    // a stop 3 bytes into the buffer gives 2. The clamp covers a stop at the very
                    // start. A result that is not real has no such place and leaves the cursor
                    // alone.
                    const int32_t at = static_cast<int32_t>(stop - buffer);
                    cursor = std::clamp(at - 1, 0, text_length(buffer));
                }
                return STORE_EDIT_ON;
            }
            sheet_cells_clear_content(column, row, column, row);
            // The entry may come out as text, for instance through a reference to a string cell,
            // and is then stored as a string from its own buffer.
            const int written =
                is_string ? sheet_cell_write(nullptr, name, column, row, string, SHEET_FLAG_STRING)
                          : sheet_cell_store_value(row, name, column, value);
            if (written != 0) {
                code = CALC_ERR_MEMORY;
                break;
            }
            if (auto_calc) code = sheet_recalc();
            break;
        }
    }
    // The busy display ends before an error is raised.
    busy_state_reset();
    if (code != 0) {
        // Memory and Break put the sheet back; any other code keeps the entry.
        (void)sheet_backup_end(name, code);
        (void)err_raise(code);
    }
    return STORE_DONE;
}

// The start text of the edit command: the cell's formula, string or value.
bool fill_from_cell(const SheetView& view, uint8_t flags, uint8_t* buffer) {
    // The formula flag is tested first because a formula cell may have a value as well, and it is
    // the formula that is to be edited. False means that there is nothing to edit, and the caller
    // then cancels.
    const char* name = sheet_current.name;
    const int column = view.cursor_column;
    const int row = view.cursor_row;
    if ((flags & SHEET_FLAG_FORMULA) != 0) {
        const uint8_t* f = sheet_cell_formula_fetch(column, name, row);
        if (f == nullptr) return false;
        // The copy takes all 256 bytes whatever the length of the text, so the fetched buffer must
        // be at least that long.
        std::memcpy(buffer, f, kBufferBytes);
    } else if ((flags & SHEET_FLAG_STRING) != 0) {
        const uint8_t* s = sheet_cell_string_fetch(column, name, row);
        if (s == nullptr) return false;
        std::memcpy(buffer, s, kBufferBytes);
    } else if ((flags & SHEET_FLAG_VALUE) != 0) {
        BcdNumber n{};
        if (sheet_cell_value_get(name, row, n, column) == 0) return false;
        // value_to_text wants a CalcValue, so the number's bytes are laid over the front of a
        // zeroed one.
        CalcValue v{};
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        char text[VALUE_TEXT_SIZE] = {};
        value_to_text(v, std::span<char, VALUE_TEXT_SIZE>(text, VALUE_TEXT_SIZE));
        // strncpy does not terminate a text that fills the limit; the zero written behind the
        // branches does.
        std::strncpy(reinterpret_cast<char*>(buffer), text, kLimit);
    } else {
        return false;
    }
    buffer[kLimit] = 0;
    return true;
}

void draw_pick(const SheetView& pick, const uint8_t* text, int32_t edit_cursor, bool range) {
    sheet_screen_draw(pick, nullptr, 0, 1, nullptr);
    // The name goes into a copy, so moving about never changes the caller's text. The preview uses
    // the same insertion as the final pick and therefore shows exactly what EXE will leave.
    uint8_t shown[kBufferBytes] = {};
    std::memcpy(shown, text, kBufferBytes);
    int32_t at = edit_cursor;
    if (range) {
        at = sheet_range_text_insert(pick, shown, edit_cursor);
    } else {
        char name[8] = {};
        sheet_cell_name(pick.cursor_row, name, pick.cursor_column);
        at = insert_bytes(shown, edit_cursor, reinterpret_cast<const uint8_t*>(name));
    }
    text_cursor_hide();
    disp_fill_content_clipped(0, kLineY, DISP_WIDTH - 1, kLineY + TEXT_CELL_HEIGHT - 1,
                              COLOR_WHITE);
    // The scroll starts from 0 at each drawing, since the pick does not keep the edit line's own
    // scroll.
    int32_t scroll = 0;
    (void)input_line_draw(0, shown, scroll, at, 0, 1, kLineY, TEXT_COLUMNS, 0, 0, 1);
    fkey_draw_bar();
}

}  // namespace

// Only the first byte counts, so "=" after a space makes a value entry, and an empty text counts
// as a value too.
int sheet_input_kind(const uint8_t* text) {
    if (text[0] == kQuote || text[0] == kApostrophe) return SHEET_INPUT_STRING;
    if (text[0] == '=') return SHEET_INPUT_FORMULA;
    return SHEET_INPUT_VALUE;
}

int32_t sheet_range_text_insert(const SheetView& range, uint8_t* text, int32_t cursor) {
    uint8_t name[16] = {};
    sheet_range_name(range.anchor_column, range.anchor_row, range.end_column, range.end_row, name);
    return insert_bytes(text, cursor, name);
}

// eval_paren_complete goes first and may change the text; its error and position are not used. The
// scan then counts the brackets still open and adds as many at the end. A ")" with nothing open is
// passed over, so "=1)+(2" becomes "=1)+(2)".
void sheet_formula_brackets_complete(uint8_t* text) {
    uint16_t error = 0;
    int position = 0;
    (void)eval_paren_complete(&error, kLimit, text, &position);
    int depth = 0;
    bool quoted = false;
    for (const uint8_t* p = text; *p != 0; ++p) {
        uint32_t token = *p;
        // A two-byte token is taken whole, or its second byte could pass for a quote or a bracket.
        // The test for zero keeps a lead byte at the very end from carrying p past the terminator.
        if (lead_byte(*p) && p[1] != 0) {
            token = static_cast<uint32_t>(*p) << 8 | p[1];
            ++p;
        }
        // Brackets inside quotes are text and must not be counted.
        if (token == kQuote) {
            quoted = !quoted;
        } else if (!quoted && token == ')') {
            if (depth > 0) --depth;
        } else if (!quoted && token_opens(token)) {
            ++depth;
        }
    }
    // Closing brackets are added only while they fit: with 254 bytes and three open, one is
    // written. The text needs room for the zero at index 255.
    int32_t length = text_length(text);
    while (depth-- > 0 && length < kLimit) text[length++] = ')';
    text[length] = 0;
}

int sheet_ref_pick(int32_t edit_column, int32_t* edit_cursor, const SheetView& view, uint8_t* text,
                   int preset) {
    (void)edit_column;
    // Made before the pick registers its own menu, because that takes id 0, which the edit line
    // uses as well.
    const FkeyScreenKeep screen_keep(0, 0);
    fkey_register_menu(0, &kPickMenu);
    fkey_open_level(0);
    key_mask = static_cast<KeyMask>(key_mask | KEY_MASK_CLIP);
    // The pick moves a copy, so the editor's cursor and scroll are unchanged whatever the outcome.
    SheetView pick = view;
    pick.selected = 0;
    pick.block_shown = 0;
    // Index 0 is a header strip and has no cell name to insert, so the column, and below it the
    // row, is raised to at least 1.
    if (preset != 0 || pick.cursor_column < 1)
        pick.cursor_column = std::max<int16_t>(pick.cursor_column, 1);
    if (preset != 0 || pick.cursor_row < 1) pick.cursor_row = std::max<int16_t>(pick.cursor_row, 1);
    sheet_view_follow(pick);
    bool range = false;
    int result = -2;
    for (;;) {
        // The anchor stays where CLIP was pressed and the other corner follows the cursor, so the
        // end may lie above or left of the anchor.
        if (range) {
            pick.end_column = pick.cursor_column;
            pick.end_row = pick.cursor_row;
        }
        draw_pick(pick, text, *edit_cursor, range);
        KeyCode key = 0;
        // Character keys mean nothing while picking and only cause a redraw.
        if (key_wait(&key) == 1) continue;
        bool done = false;
        switch (key) {
            case KEY_CTRL_UP:
                if (pick.cursor_row > 1) --pick.cursor_row;
                break;
            case KEY_CTRL_DOWN:
                if (pick.cursor_row < SHEET_ROWS) ++pick.cursor_row;
                break;
            case KEY_CTRL_LEFT:
                if (pick.cursor_column > 1) --pick.cursor_column;
                break;
            case KEY_CTRL_RIGHT:
                if (pick.cursor_column < SHEET_COLUMNS) ++pick.cursor_column;
                break;
            case KEY_CTRL_CLIP:
                // CLIP pressed again during a range moves the anchor to the cursor, and the range
                // starts anew from that one cell.
                range = true;
                pick.anchor_column = pick.end_column = pick.cursor_column;
                pick.anchor_row = pick.end_row = pick.cursor_row;
                pick.selected = 1;
                break;
            case 23:
                // The jump works on the copy. Only -1 ends the pick, as QUIT; after any other
                // answer picking goes on.
                if (sheet_goto_dialog(pick, 0, 0) == -1) {
                    result = -1;
                    done = true;
                }
                break;
            // Codes 24 to 27 jump to the first row, first column, last row and last column and
            // keep the other coordinate. In a range they stretch it, as the free corner follows.
            case 24:
                pick.cursor_row = 1;
                break;
            case 25:
                pick.cursor_column = 1;
                break;
            case 26:
                pick.cursor_row = SHEET_ROWS;
                break;
            case 27:
                pick.cursor_column = SHEET_COLUMNS;
                break;
            case KEY_CTRL_EXE:
            case kCmdPickSet: {
                // The caller's text and cursor are changed only in this case; each other way out
                // leaves them as they were.
                if (range) {
                    *edit_cursor = sheet_range_text_insert(pick, text, *edit_cursor);
                } else {
                    char name[8] = {};
                    sheet_cell_name(pick.cursor_row, name, pick.cursor_column);
                    *edit_cursor =
                        insert_bytes(text, *edit_cursor, reinterpret_cast<const uint8_t*>(name));
                }
                result = 0;
                done = true;
                break;
            }
            case KEY_CTRL_EXIT:
                // EXIT goes back one stage at a time: first from the range to a single cell, then
                // out of the pick.
                if (range) {
                    range = false;
                    pick.selected = 0;
                } else {
                    result = -2;
                    done = true;
                }
                break;
            case KEY_CTRL_QUIT:
                result = -1;
                done = true;
                break;
            default:
                break;
        }
        if (done) break;
        sheet_view_follow(pick);
    }
    fkey_close_level();
    return result;
}

int sheet_cell_edit(const SheetEditStart& start, CalcValue* value_out, uint8_t* text_out) {
    SheetView& view = *start.view;
    const FkeyMenusKept menus_kept(0, 2, FkeyKept::app_menus);
    // The ids must be 0 to 2, the same three that are kept above and that the items of the first
    // menu open.
    for (int id = 0; id < 3; ++id) fkey_register_menu(id, &kEditMenus[id]);
    fkey_open_level(0);
    uint8_t buffer[kBufferBytes + 1] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    int result = SHEET_EDIT_DONE;
    bool running = true;
    // Kind 1 types the key that opened the line as its first character, except 0x0D and 0x0E,
    // which are dropped here as in the loop. A control key other than the edit command opens an
    // empty line.
    if (start.kind == 1) {
        if (start.key != 0x0D && start.key != 0x0E) {
            cursor = input_insert_char(cursor, buffer, kLimit, start.key);
        }
    } else if (start.key == SHEET_EDIT_KEY) {
        if (!fill_from_cell(view, start.flags, buffer)) {
            // The loop is skipped but the common end still runs, so the menu level opened above is
            // closed.
            result = SHEET_EDIT_CANCELLED;
            running = false;
        }
        cursor = text_length(buffer);
    }
    while (running) {
        draw_line(buffer, scroll, cursor);
        fkey_draw_bar();
        KeyCode key = 0;
        const int kind = key_wait_ex(&key, 0, nullptr, 0, 0);
        if (kind == 1) {
            if (key != 0 && key != 0x0D && key != 0x0E) {
                cursor = input_insert_char(cursor, buffer, kLimit, key);
            }
            continue;
        }
        // A nonzero answer means that the key has been dealt with, and the switch must not act on
        // it a second time.
        if (key_inject_virtual(key) != 0) continue;
        switch (key) {
            case KEY_CTRL_XTT:
                cursor = input_insert_char(cursor, buffer, kLimit, key_xthetat_char());
                break;
            case KEY_CTRL_AC:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
            case KEY_CTRL_DEL:
            case KEY_CTRL_PASTE:
            case KEY_CTRL_CLIP_LEFT:
            case KEY_CTRL_CLIP_RIGHT: {
                KeyCode k = key;
                (void)input_edit_key(buffer, &k, &cursor, &scroll, kLimit, 1, kLineY, 0,
                                     TEXT_COLUMNS, kPixelCursor, 1);
                break;
            }
            case KEY_CMD_FMEM_LIST:
            case KEY_CMD_FMEM_STORE:
            case KEY_CMD_FMEM_RECALL: {
                const int type = key == KEY_CMD_FMEM_LIST ? 3 : key == KEY_CMD_FMEM_STORE ? 1 : 2;
                (void)popup_fmem_guarded(type, buffer, &cursor, kLimit);
                // The popup has covered part of the sheet, so the sheet is drawn again before the
                // line.
                sheet_screen_draw(view, value_out, 0, 1, text_out);
                break;
            }
            case kCmdPick:
                // On a full line no byte of a name would fit, so the pick is not started.
                if (text_length(buffer) < kLimit) {
                    const int picked = sheet_ref_pick(0, &cursor, view, buffer, 0);
                    sheet_screen_draw(view, value_out, 0, 1, text_out);
                    // QUIT in the pick leaves the edit line too, without storing. A cancelled pick
                    // returns to the line with its text as it was.
                    if (picked == -1) {
                        result = SHEET_EDIT_QUIT;
                        running = false;
                    }
                }
                break;
            case KEY_CTRL_EXIT:
                disp_fill_content_clipped(0, kLineY, DISP_WIDTH - 1, kLineY + TEXT_CELL_HEIGHT - 1,
                                          COLOR_WHITE);
                result = SHEET_EDIT_CANCELLED;
                running = false;
                break;
            case KEY_CTRL_QUIT:
                result = SHEET_EDIT_QUIT;
                running = false;
                break;
            case KEY_CTRL_EXE:
                // An empty line skips the store, so EXE leaves the cell as it is and only moves
                // the cursor. With STORE_EDIT_ON the break leaves just the switch, and the loop
                // goes on with the cursor that store_entry placed.
                if (buffer[0] != 0 && store_entry(buffer, view, cursor) == STORE_EDIT_ON) {
                    sheet_screen_draw(view, value_out, 0, 1, text_out);
                    break;
                }
                move_after_store(view);
                result = SHEET_EDIT_DONE;
                running = false;
                break;
            default:
                break;
        }
    }
    text_cursor_hide();
    fkey_close_level();
    return result;
}
