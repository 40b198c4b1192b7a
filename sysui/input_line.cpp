// The one-line editor: buffer operations, the line drawing and the input loops.
#include "sysui/input_line.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "base/calc_string.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "eval/clip_text.h"
#include "eval/eval_hooks.h"
#include "eval/token_arg_counts.h"
#include "eval/value_text.h"
#include "storage/clip.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

constexpr int32_t kCell = TEXT_CELL_WIDTH;
constexpr int32_t kCursorHeight = 22;
// Pixel bound on where a cell may start: the drawing loops stop as soon as x reaches it, whatever
// column limit the caller gave.
constexpr int32_t kDrawRightLimit = 382;
constexpr int32_t kNarrowBlankX = 324;
// The two values of system_state.insert_mode that let a character into the line. With any other
// value input_insert_char leaves both text and cursor as they are.
constexpr uint8_t kInsertOverwrite = 1;
constexpr uint8_t kInsertInsert = 2;

// A lead byte directly before the terminator counts as one byte. Stepping through a buffer by this
// size therefore cannot jump over the closing 0, even when a token has been cut in half.
int32_t char_size(const uint8_t* p) {
    return str_is_lead_byte(*p) != 0 && p[1] != 0 ? 2 : 1;
}

int32_t key_size(KeyCode key) {
    return key > 0xFF ? 2 : 1;
}

// Writes one or two bytes, high byte first, and no terminator. The caller has to make the room
// beforehand and must write the 0 itself when it appends.
void put_key(uint8_t* at, KeyCode key) {
    if (key > 0xFF) {
        at[0] = static_cast<uint8_t>(key >> 8);
        at[1] = static_cast<uint8_t>(key);
    } else {
        at[0] = static_cast<uint8_t>(key);
    }
}

// Counts bytes, not characters or columns: a two-byte token counts 2 here, though its display text
// may fill several columns. Limits, cursors and scroll positions are all in these bytes.
int32_t length_of(const uint8_t* buffer) {
    return static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(buffer)));
}

// The position of the terminator is accepted too, since the cursor may stand behind the last
// character. Whether the position falls on the first byte of a character is not checked.
bool inside_text(const uint8_t* buffer, int32_t cursor) {
    return cursor >= 0 && cursor <= length_of(buffer);
}

int32_t prev_index(const uint8_t* buffer, int32_t index) {
    if (index <= 0) return 0;
    return static_cast<int32_t>(str_prev_char(buffer + index, buffer) - buffer);
}

bool is_final_marker(const uint8_t* buffer, int32_t index) {
    return buffer[index] == INPUT_MARKER && buffer[index + 1] == 0;
}

// Closes the gap by moving the tail together with its terminator. In a text of three one-byte
// characters, deleting at index 1 moves 3 - 1 - 1 + 1 = 2 bytes: the last character and the 0.
void delete_at(uint8_t* buffer, int32_t index) {
    const int32_t size = char_size(buffer + index);
    std::memmove(buffer + index, buffer + index + size,
                 static_cast<size_t>(length_of(buffer) - index - size + 1));
}

// The display text of the character at p (its token text; a code of no page shows itself).
void display_text(const uint8_t* p, uint8_t* out) {
    const uint32_t token = char_size(p) == 2 ? static_cast<uint32_t>(p[0] << 8 | p[1]) : p[0];
    out[0] = 0;
    tok_text(out, token);
    // An empty display text would make the character invisible and leave the cursor nowhere to
    // stand, so its own bytes are copied instead, terminated after one or two bytes.
    if (out[0] == 0) {
        std::memcpy(out, p, static_cast<size_t>(char_size(p)));
        out[char_size(p)] = 0;
    }
}

// Adds up display columns over a byte range. Both ends must lie on character boundaries; the sum
// also ends at the terminator, so a `to` beyond the text does no harm.
int32_t columns_between(const uint8_t* buffer, int32_t from, int32_t to) {
    int32_t columns = 0;
    for (int32_t i = from; i < to && buffer[i] != 0; i += char_size(buffer + i)) {
        columns += input_char_columns(buffer + i);
    }
    return columns;
}

// Used for the part of the line scrolled out on the left, which is not expanded to display text. A
// token that has argument counts is taken to open a parenthesis, just like a plain one, so that
// the depth is already right at the first visible character.
bool opens_parenthesis(const uint8_t* p) {
    if (*p == '(') return true;
    uint8_t token[2] = {p[0], char_size(p) == 2 ? p[1] : uint8_t{0}};
    int smallest = 0, largest = 0;
    return eval_token_arg_counts(token, smallest, largest) != 0;
}

// Five colours repeat with the depth: depth 1 is blue, depth 5 black, and depth 6 is blue again
// because (6 - 1) % 5 is 0. Depth 0, as at an unmatched closing parenthesis, is treated as depth
// 1.
int parenthesis_colour(int32_t depth) {
    static constexpr int kColours[] = {COLOR_BLUE, COLOR_RED, COLOR_GREEN, COLOR_MAGENTA,
                                       COLOR_BLACK};
    return kColours[(std::max(depth, 1) - 1) % 5];
}

// The column counts from 1, so column 1 is pixel 0. Modes 2 and 3 set a pixel cursor clamped to
// the screen width; mode 4 goes through the text grid and leaves the cursor alone when the cell is
// outside it. Other modes do not touch the cursor.
void place_cursor(int cursor_mode, int32_t column, int32_t y) {
    if (cursor_mode == 2 || cursor_mode == 3) {
        lcd_set_cursor(std::clamp(kCell * (column - 1), 0, DISP_WIDTH - 1), y, y, kCursorHeight);
    } else if (cursor_mode == 4) {
        if (column - 1 >= 0 && column - 1 < TEXT_COLUMNS && y / TEXT_CELL_HEIGHT < TEXT_ROWS) {
            text_locate(column - 1, y / TEXT_CELL_HEIGHT);
        }
    }
}

// Draws the characters of buffer[from, to) from x, no further than column last; answers x.
int32_t draw_range(const uint8_t* buffer, int32_t from, int32_t to, int32_t x, int32_t y,
                   int reverse, int32_t last, int colours, int32_t* depth) {
    uint8_t text[TOKEN_TEXT_BUFFER + 2];
    // The bound is tested here before each token and again in input_draw_paren_colors before each
    // character, so a long token is cut at the last column instead of being dropped. The depth
    // goes on from one range to the next through the pointer.
    for (int32_t i = from; i < to && buffer[i] != 0 && x < kCell * last;
         i += char_size(buffer + i)) {
        display_text(buffer + i, text);
        x = input_draw_paren_colors(x, y, text, reverse, last, colours, depth);
    }
    return x;
}

int32_t edit_key_with_margin(uint8_t* buffer, KeyCode* key, int32_t* cursor, int32_t* scroll,
                             int32_t limit, int32_t c, int32_t y, int narrow, int32_t last_column,
                             int32_t margin, int cursor_mode, int colours) {
    const KeyCode k = *key;
    // Keys other than these four change nothing and cause no redraw. The answer is 1 either way,
    // so it does not tell the caller whether the key was used.
    if (k != KEY_CTRL_AC && k != KEY_CTRL_LEFT && k != KEY_CTRL_RIGHT && k != KEY_CTRL_DEL) {
        return 1;
    }
    input_cursor_key(k, limit, buffer, cursor, scroll, narrow);
    // One character of context stays visible before the cursor.
    if (*scroll != 0 && *cursor == *scroll) *scroll = prev_index(buffer, *scroll);
    *scroll = input_line_draw(0, buffer, *scroll, *cursor, 0, c, y, last_column, margin,
                              cursor_mode, colours);
    return 1;
}

bool class_allows(uint32_t flags, KeyCode code) {
    switch (flags & INPUT_CLASS_MASK) {
        case INPUT_CLASS_DIGITS:
            return code >= '0' && code <= '9';
        case INPUT_CLASS_NUMBER:
            return input_char_allowed(code);
        case INPUT_CLASS_EXPR:
            // This test has to come before the shared list, because input_char_allowed accepts
            // 0x7F50. The number class takes that code, the expression class does not; 0x0E and
            // 0xC0 are the reverse case.
            if (code == 0x7F50) return false;
            return code == 0x0E || code == 0xC0 || input_char_allowed(code);
        default:
            return true;
    }
}

void value_from_number(const BcdNumber& number, CalcValue* value) {
    // The number fills just the first 12 bytes. The rest is cleared first so that no leftover
    // bytes become part of the value.
    std::memset(value->bytes, 0, sizeof value->bytes);
    std::memcpy(value->bytes, number.bytes, 12);
}

}  // namespace

// ---- Buffer operations ------------------------------------------------------------------------

int32_t input_char_columns(const uint8_t* p) {
    uint8_t text[TOKEN_TEXT_BUFFER + 2];
    display_text(p, text);
    // Counts characters of the display text, with a minimum of one. Every character of the buffer
    // thus takes up a column, which the scroll and cursor sums depend on.
    return std::max<int32_t>(str_char_count(text), 1);
}

// The first character typed over a standing proposal replaces it whole; after that the call does
// nothing, since the flag is down. It must run before the insertion, which then starts from an
// empty line at cursor 0. The scroll is not touched here, but input_line_draw pulls it back to the
// cursor.
void InputProposal::before_char(uint8_t* buffer, int32_t* cursor) {
    if (!standing) return;
    buffer[0] = 0;
    if (cursor != nullptr) *cursor = 0;
    standing = false;
}

// Answers the cursor behind the inserted character, or the unchanged cursor when nothing was
// inserted. Callers such as input_paste recognise a refusal by this equality alone.
int32_t input_insert_char(int32_t cursor, uint8_t* buffer, int32_t limit, KeyCode key) {
    const int32_t length = length_of(buffer);
    // The line ends at its first 0, so a token whose second byte is 0 (Xmin, 0x7F00) would end
    // it after its lead byte with the cursor behind the end.
    if (cursor < 0 || cursor > length || (key > 0xFF && (key & 0xFF) == 0)) return cursor;
    // The limit leaves out the terminator, so the buffer needs limit + 1 bytes, as with the
    // 256-byte buffer and the limit of 255 in number_line.
    const int32_t room = limit - length;
    const int32_t size = key_size(key);
    uint8_t* at = buffer + cursor;
    const uint8_t mode = system_state.insert_mode;
    // A marker is a place to be filled: even in insert mode a character typed on it takes the
    // overwriting path below and replaces it, where other characters are pushed to the right.
    if (mode == kInsertInsert && *at != INPUT_MARKER) {
        if (room < size) return cursor;
        std::memmove(at + size, at, static_cast<size_t>(length - cursor + 1));
        put_key(at, key);
        return cursor + size;
    }
    if (mode != kInsertOverwrite && mode != kInsertInsert) return cursor;
    // Nothing can be overwritten at the end of the text, so both modes append here, and the
    // terminator has to be written anew behind the character.
    if (*at == 0) {
        if (room < size) return cursor;
        put_key(at, key);
        at[size] = 0;
        return cursor + size;
    }
    const int32_t old = char_size(at);
    // The new character may differ in size from the one it replaces, so the tail moves first.
    // Putting a two-byte token over the first of two one-byte characters needs 1 byte of room and
    // moves 2 - 0 - 1 + 1 = 2 bytes, terminator included. The shrinking case needs no check for
    // room.
    if (size > old) {
        if (room < size - old) return cursor;
        std::memmove(at + size, at + old, static_cast<size_t>(length - cursor - old + 1));
    } else if (size < old) {
        std::memmove(at + size, at + old, static_cast<size_t>(length - cursor - old + 1));
    }
    put_key(at, key);
    return cursor + size;
}

void input_cursor_key(KeyCode key, int32_t limit, uint8_t* buffer, int32_t* cursor, int32_t* scroll,
                      int narrow) {
    // Clearing works from any cursor position and so also recovers from a cursor outside the text.
    // The other keys index the buffer at the cursor and are ignored there.
    if (key != KEY_CTRL_AC && !inside_text(buffer, *cursor)) return;
    if (key == KEY_CTRL_AC) {
        buffer[0] = 0;
        *cursor = 0;
        *scroll = 0;
    } else if (key == KEY_CTRL_LEFT) {
        // Steps on while it lands on a marker, so the cursor passes over markers going left. The
        // exit at cursor 0 or 1 also ends the loop when the text itself begins with a marker.
        do {
            if (*cursor <= 1) {
                *cursor = 0;
                *scroll = 0;
                break;
            }
            *cursor = prev_index(buffer, *cursor);
            if (*cursor < *scroll) *scroll = *cursor;
        } while (buffer[*cursor] == INPUT_MARKER);
    } else if (key == KEY_CTRL_RIGHT) {
        const int32_t last = narrow != 0 ? limit - 1 : limit;
        // The search runs on a trial position. If the end or the limit comes up while markers are
        // being skipped, the function returns with the real cursor still where it was.
        int32_t target = *cursor;
        do {
            if (buffer[target] == 0 || target >= last) return;
            target += char_size(buffer + target);
        } while (buffer[target] == INPUT_MARKER && !is_final_marker(buffer, target));
        // A marker that ends the text stops the skipping but is not entered: with one character
        // and a final marker, RIGHT from index 0 finds the marker at 1 and the cursor stays at 0.
        if (!is_final_marker(buffer, target)) *cursor = target;
    } else if (key == KEY_CTRL_DEL) {
        // Insert mode deletes the character before the cursor. In overwrite mode, at the start of
        // the line or on a marker, the character under the cursor goes instead; with nothing under
        // it, the later branches take the one before.
        const bool backspace = system_state.insert_mode == kInsertInsert && *cursor > 0 &&
                               buffer[*cursor] != INPUT_MARKER;
        if (backspace) {
            const int32_t before = prev_index(buffer, *cursor);
            if (buffer[before] == INPUT_MARKER) return;  // the marker stays
            delete_at(buffer, before);
            *cursor = before;
            if (*cursor < *scroll) *scroll = *cursor;
        } else if (buffer[*cursor] != 0) {
            delete_at(buffer, *cursor);
        } else if (*cursor <= 1) {
            buffer[0] = 0;
            *cursor = 0;
            *scroll = 0;
        } else {
            // Behind the end there is no character under the cursor, so overwrite mode also
            // deletes backwards here. The scroll follows when the cursor moves left of the visible
            // part.
            const int32_t before = prev_index(buffer, *cursor);
            delete_at(buffer, before);
            *cursor = before;
            if (*cursor < *scroll) *scroll = *cursor;
        }
    }
}

int input_paste(uint8_t* buffer, int32_t* cursor, int32_t limit, const uint8_t* text,
                int32_t length, int busy) {
    if (length <= 0 || text == nullptr) return 0;
    if (busy != 0) busy_draw_first_frame();
    // Each character goes through input_insert_char, so pasting follows the insert mode: in
    // overwrite mode it replaces the text that follows the cursor. The source ends at `length` or
    // at a 0, whichever comes first.
    for (int32_t i = 0; i < length && text[i] != 0;) {
        // A lead byte that is the last byte within `length` is taken as a single byte, so the
        // source is not read past its given length.
        const int32_t size = str_is_lead_byte(text[i]) != 0 && i + 1 < length ? 2 : 1;
        const KeyCode key = size == 2 ? (text[i] << 8 | text[i + 1]) : text[i];
        const int32_t next = input_insert_char(*cursor, buffer, limit, key);
        // An unmoved cursor means the character was refused, for want of room for example. The
        // paste ends there and keeps what already went in; the answer is 0 in this case too.
        if (next == *cursor) break;
        *cursor = next;
        i += size;
    }
    return 0;
}

namespace {

constexpr int kSelectionCursorKind = 11;
constexpr int kClipInsertCursorKind = 5;

int32_t next_index(const uint8_t* buffer, int32_t index) {
    return buffer[index] == 0 ? index : index + char_size(buffer + index);
}

// Removes buffer[first, last).
void delete_range(uint8_t* buffer, int32_t first, int32_t last) {
    // The terminator moves with the tail: removing [1, 3) from five bytes moves 5 - 3 + 1 = 3
    // bytes, the last two and the 0. An empty range moves the tail onto itself and changes
    // nothing.
    std::memmove(buffer + first, buffer + last, static_cast<size_t>(length_of(buffer) - last + 1));
}

}  // namespace

// Runs its own key loop from the first selecting key until a key ends the selection. The answer
// says what became of that key: INPUT_CHAR_KEY and INPUT_CONTROL_KEY leave it in *key for the
// caller to handle, the other answers mean it is used up. The line still shows the selection on
// return, and input_edit_key redraws it plain.
int input_select_range(int32_t* scroll, uint8_t* buffer, int32_t* cursor, int32_t limit,
                       KeyCode* key, int32_t c, int32_t y, int cursor_mode, int colours,
                       int32_t last_column, int32_t margin) {
    (void)limit;  // a selection never makes the text longer
    const int32_t length = length_of(buffer);
    if (length == 0 || !inside_text(buffer, *cursor)) return INPUT_NOTHING;
    if (*key != KEY_CTRL_CLIP_LEFT && (*key != KEY_CTRL_CLIP_RIGHT || *cursor >= length)) {
        return INPUT_NOTHING;
    }
    // The anchor stays fixed while the cursor moves to either side of it. The selection is always
    // the bytes between the two, so it may shrink to nothing and grow again on the other side.
    const int32_t anchor = *cursor;
    int result = INPUT_EXIT;
    // The first pass handles the key that opened the selection without waiting for another. Later
    // passes come here with a key already read, and move and redraw only for the two selecting
    // keys.
    for (bool first = true;; first = false) {
        if (first || *key == KEY_CTRL_CLIP_LEFT || *key == KEY_CTRL_CLIP_RIGHT) {
            *cursor = *key == KEY_CTRL_CLIP_LEFT ? prev_index(buffer, *cursor)
                                                 : next_index(buffer, *cursor);
            text_cursor_set_kind(kSelectionCursorKind);
            *scroll = input_line_draw(1, buffer, *scroll, *cursor, anchor, c, y, last_column,
                                      margin, cursor_mode, colours);
        }
        const int character = key_wait(key);
        // Sorted into a half-open range after each key, because the cursor may lie on either side
        // of the anchor.
        const int32_t from = std::min(anchor, *cursor);
        const int32_t to = std::max(anchor, *cursor);
        if (character != 0) {
            result = INPUT_CHAR_KEY;
            break;
        }
        if (*key == KEY_CTRL_CLIP_LEFT || *key == KEY_CTRL_CLIP_RIGHT) continue;
        // These keys change the keyboard state without ending the selection; only the cursor shape
        // is chosen again to match the new state.
        if (*key == KEY_CTRL_STATE_CHANGE || *key == KEY_CTRL_SELECTING) {
            const bool clip_insert = system_state.shift_state == KEY_STATE_CLIP &&
                                     system_state.insert_mode != kInsertOverwrite;
            text_cursor_set_kind(clip_insert ? kClipInsertCursorKind : kSelectionCursorKind);
            continue;
        }
        if (*key == KEY_CTRL_COPY || *key == KEY_CTRL_CUT) {
            // Storing comes before removing: when the clipboard cannot take the text, an error box
            // is shown and the selection ends with the line unchanged, so a cut does not lose it.
            if (item_clip_store(buffer + from, static_cast<uint32_t>(to - from),
                                CLIP_FORM_LINEAR) != 0) {
                err_box(CALC_ERR_MEMORY, 1);
                result = INPUT_NOTHING;
                break;
            }
            if (*key == KEY_CTRL_CUT) {
                delete_range(buffer, from, to);
                *cursor = from;
            }
            result = INPUT_ACCEPTED;
            break;
        }
        if (*key == KEY_CTRL_DEL) {
            delete_range(buffer, from, to);
            *cursor = from;
            result = INPUT_ACCEPTED;
            break;
        }
        if (*key == KEY_CTRL_CLIP_UP || *key == KEY_CTRL_CLIP_DOWN) {
            status_set_shift_state(KEY_STATE_NONE);
            fkey_pop_submenu();
            result = INPUT_EXIT;
            break;
        }
        // EXIT is used up by ending the selection. Any other control key also ends it but is
        // handed back, so that the caller can carry it out on the line.
        result = *key == KEY_CTRL_EXIT ? INPUT_EXIT : INPUT_CONTROL_KEY;
        break;
    }
    // Every way out of the loop passes here, since the selection has changed the cursor shape. The
    // refusals at the top return before that change and need no restoring.
    key_set_cursor_for_state();
    return result;
}

// Answers 0 after a paste, the selection's own answer after a selecting key, and 1 otherwise.
// Cursor and scroll are updated in place and must be kept by the caller for the next key.
int input_edit_key(uint8_t* buffer, KeyCode* key, int32_t* cursor, int32_t* scroll, int32_t limit,
                   int32_t c, int32_t y, int narrow, int32_t last_column, int cursor_mode,
                   int colours) {
    const int32_t margin = narrow != 0 ? 1 : 0;
    int result = 1;
    if (*key == KEY_CTRL_PASTE) {
        input_paste(buffer, cursor, limit, item_clip_text(),
                    static_cast<int32_t>(item_clip_text_length()), 1);
        result = 0;
    } else if (*key == KEY_CTRL_CLIP_LEFT || *key == KEY_CTRL_CLIP_RIGHT) {
        result = input_select_range(scroll, buffer, cursor, limit, key, c, y, cursor_mode, colours,
                                    last_column, margin);
    } else {
        // Returns directly because this helper has already drawn the line; the other two branches
        // share the redraw below.
        return edit_key_with_margin(buffer, key, cursor, scroll, limit, c, y, narrow, last_column,
                                    margin, cursor_mode, colours);
    }
    *scroll = input_line_draw(0, buffer, *scroll, *cursor, 0, c, y, last_column, margin,
                              cursor_mode, colours);
    return result;
}

// Finds the leftmost start from which the text up to the cursor still fits. With last_column 19
// and c 3 there are 16 columns: for twenty one-column characters and the cursor at 20, the walk
// back stops when the sum would be 17 and answers 4.
int32_t input_scroll_start(int32_t last_column, int32_t c, const uint8_t* buffer, int32_t cursor) {
    const int32_t w = last_column - c;
    if (columns_between(buffer, 0, cursor) <= w) return 0;
    int32_t sum = 0;
    int32_t start = cursor;
    while (start > 0) {
        const int32_t before = prev_index(buffer, start);
        sum += input_char_columns(buffer + before);
        // Tested before the start moves, so a token wider than the space left is hidden whole and
        // the line does not begin in the middle of it.
        if (sum > w) break;
        start = before;
    }
    return start;
}

// A closed list: a code not named here is refused. Both the number and the expression class of
// class_allows rest on it, so an addition opens the code to both.
bool input_char_allowed(KeyCode code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return true;
    if (code == 0x7F50 || code == 0x7F54) return true;
    switch (code) {
        case 0x0F:
        case '(':
        case ')':
        case '.':
        case 0x81:
        case 0x82:
        case 0x83:
        case 0x85:
        case 0x86:
        case 0x87:
        case 0x89:
        case 0x8B:
        case 0x90:
        case 0x91:
        case 0x92:
        case 0x93:
        case 0x95:
        case 0x96:
        case 0x99:
        case 0x9B:
        case 0xA5:
        case 0xA8:
        case 0xA9:
        case 0xB5:
        case 0xB8:
        case 0xB9:
        case 0xBB:
        case 0xCD:
        case 0xCE:
        case 0xD0:
            return true;
        default:
            return false;
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

int32_t input_draw_paren_colors(int32_t x, int32_t y, const uint8_t* text, int reverse,
                                int32_t columns, int colours, int32_t* depth) {
    // Takes display text, not buffer bytes, and gives each character one cell. It answers the x
    // behind the last one drawn, from which the next token continues.
    for (const uint8_t* p = text; *p != 0 && x < kDrawRightLimit && x < kCell * columns;
         p = str_next_char(p)) {
        uint8_t one[3] = {p[0], 0, 0};
        if (str_is_lead_byte(*p) != 0 && p[1] != 0) one[1] = p[1];
        uint16_t ink = RGB565_BLACK;
        // An opening parenthesis raises the depth before its colour is chosen and a closing one
        // lowers it afterwards, so a pair shares its colour: in "(())" the outer pair has depth 1
        // and is blue, the inner depth 2 and red. The depth is counted with colours off as well
        // and does not fall below 0.
        if (*p == '(' || *p == ')') {
            if (*p == '(') ++*depth;
            if (colours != 0) ink = disp_palette_color(parenthesis_colour(*depth));
            if (*p == ')') *depth = std::max(*depth - 1, 0);
        }
        // Selected characters stand on black: black ink turns white, and a coloured parenthesis
        // takes the bitwise complement of its colour.
        if (reverse != 0) {
            text_draw(x, y, one, 0, -1, ink == RGB565_BLACK ? RGB565_WHITE : ~ink, RGB565_BLACK, 1);
        } else {
            text_draw(x, y, one, 0, -1, ink, RGB565_WHITE, 1);
        }
        x += kCell;
    }
    return x;
}

// Draws the visible part of the line, clears the rest and places the cursor. The scroll passed in
// is only a wish: it is changed when the cursor would be out of view, and the one really used is
// answered, so callers store it for the next call.
int32_t input_line_draw(int selecting, const uint8_t* buffer, int32_t scroll, int32_t cursor,
                        int32_t anchor, int32_t c, int32_t y, int32_t last_column, int32_t margin,
                        int cursor_mode, int colours) {
    if (cursor < scroll) scroll = cursor;
    // The sum is the cursor's column. With c 1 and last_column 19, 18 columns before the cursor
    // put it in column 19 and the scroll stays; one more gives 20 and a new start is computed.
    if (c + columns_between(buffer, scroll, cursor) > last_column) {
        scroll = input_scroll_start(last_column, c, buffer, cursor);
    }
    // The margin narrows the text but not the cursor. With last_column 19 and margin 1 characters
    // fill columns up to 18, while the cursor may still stand in column 19 behind them.
    const int32_t last_shown = last_column - margin;
    int32_t depth = 0;
    if (colours != 0) {
        // The colours of the visible part depend on parentheses still open to its left, so the
        // hidden characters are counted first. Without colours the depth has no effect and the
        // walk is spared.
        for (int32_t i = 0; i < scroll && buffer[i] != 0; i += char_size(buffer + i)) {
            if (opens_parenthesis(buffer + i)) {
                ++depth;
            } else if (buffer[i] == ')') {
                depth = std::max(depth - 1, 0);
            }
        }
    }
    int32_t x = kCell * (c - 1);
    const int32_t end = length_of(buffer);
    if (selecting == 0 || cursor == anchor) {
        x = draw_range(buffer, scroll, end, x, y, 0, last_shown, colours, &depth);
    } else {
        // The anchor may have scrolled out on the left, so the reversed part begins no earlier
        // than the first visible character. The three runs share x and depth and so join without a
        // gap or a break in the colours.
        const int32_t from = std::max(std::min(anchor, cursor), scroll);
        const int32_t to = std::max(anchor, cursor);
        x = draw_range(buffer, scroll, from, x, y, 0, last_shown, colours, &depth);
        x = draw_range(buffer, from, to, x, y, 1, last_shown, colours, &depth);
        x = draw_range(buffer, to, end, x, y, 0, last_shown, colours, &depth);
    }
    static constexpr uint8_t kBlank[] = " ";
    // Blanks up to the last text column wipe what a longer line left on the screen.
    while (x < kCell * last_shown && x < kDrawRightLimit) {
        text_draw(x, y, kBlank, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
        x += kCell;
    }
    place_cursor(cursor_mode, c + columns_between(buffer, scroll, cursor), y);
    return scroll;
}

int32_t input_line_draw21(int colours, int32_t c, int32_t y, const uint8_t* buffer, int32_t scroll,
                          int32_t cursor) {
    return input_line_draw(0, buffer, scroll, cursor, 0, c, y, TEXT_COLUMNS, 0, 3, colours);
}

int32_t input_line_draw19(int colours, int32_t c, int32_t y, const uint8_t* buffer, int32_t scroll,
                          int32_t cursor) {
    // Column 19 is the last for the cursor and the margin takes one off the text, so characters
    // fill columns up to 18.
    return input_line_draw(0, buffer, scroll, cursor, 0, c, y, 19, 1, 3, colours);
}

int32_t input_line_draw_style4(int32_t line, int32_t c, const uint8_t* buffer, int32_t scroll,
                               int32_t cursor) {
    return input_line_draw(0, buffer, scroll, cursor, 0, c, TEXT_CELL_HEIGHT * (line - 1),
                           TEXT_COLUMNS, 0, 4, 1);
}

int32_t input_line_draw_at(int32_t line, int colours, const uint8_t* buffer, int32_t scroll,
                           int32_t cursor, int32_t c) {
    return input_line_draw(0, buffer, scroll, cursor, 0, c, TEXT_CELL_HEIGHT * (line - 1),
                           TEXT_COLUMNS, 0, 2, colours);
}

int32_t input_line_draw_prompt(int32_t line, int32_t width, int colours, const uint8_t* buffer,
                               int32_t scroll, int32_t cursor, int32_t c) {
    // The column added for the cursor is taken off again by the margin: a width of 10 gives
    // last_column 11, text up to column 10 and room for the cursor behind it.
    return input_line_draw(0, buffer, scroll, cursor, 0, c, TEXT_CELL_HEIGHT * (line - 1),
                           width + 1, 1, 2, colours);
}

// ---- Input loops ------------------------------------------------------------------------------

int input_value_line(const uint8_t* prompt, KeyCode* key, uint8_t* buffer, int first_is_char,
                     int32_t c, int32_t y, CalcValue* value, int32_t limit, uint32_t flags,
                     const KeyCode* exit_keys, int colours) {
    // The mask is changed for the length of the input, so each return below has to put this copy
    // back.
    const KeyMask saved_mask = key_mask;
    // Clip keys need INPUT_CLIP and an editable line, since pasting and cutting would change a
    // text that is only viewed. Otherwise the clip bit is set in the mask as well.
    const bool clip = (flags & INPUT_CLIP) != 0 && (flags & INPUT_VIEW_ONLY) == 0;
    if (!clip) key_mask |= KEY_MASK_CLIP;
    TextPrintState print{};
    text_state_save_full(&print);
    const int narrow = (flags & INPUT_NARROW) != 0 ? 1 : 0;
    const bool view_only = (flags & INPUT_VIEW_ONLY) != 0;
    const auto clip_key = [&](KeyCode k) {
        return clip && (k == KEY_CTRL_PASTE || k == KEY_CTRL_CLIP_LEFT || k == KEY_CTRL_CLIP_RIGHT);
    };
    const uint32_t input_class = flags & INPUT_CLASS_MASK;

    KeyCode pending = 0;
    // The key that opened the input decides what the line starts with. A character replaces the
    // old text, but is only kept as pending here, because the column it is drawn in is not known
    // until the prompt has been printed.
    if (first_is_char != 0) {
        if (view_only || !class_allows(flags, *key)) {
            key_mask = saved_mask;
            return INPUT_REFUSED;
        }
        buffer[0] = 0;
        pending = *key;
    } else if (*key == KEY_CTRL_EXIT || *key == KEY_CTRL_QUIT) {
        key_mask = saved_mask;
        return *key == KEY_CTRL_EXIT ? INPUT_EXIT : INPUT_QUIT;
    } else if (*key == KEY_CTRL_AC && !view_only) {
        buffer[0] = 0;
    } else if (clip_key(*key)) {
        pending = *key;  // run on the caller's text below
    } else if (*key == KEY_CTRL_RIGHT) {
        // A text line (no evaluation) opens on the caller's text.
        if (input_class != INPUT_CLASS_EXPR && (flags & INPUT_NO_EVAL) == 0) {
            char text[VALUE_TEXT_SIZE] = {};
            if ((flags & INPUT_COMPLEX) != 0) {
                value_to_text(*value, std::span<char, VALUE_TEXT_SIZE>(text));
            } else {
                value_to_text_plain(*value, std::span<char, VALUE_TEXT_SIZE>(text));
            }
            // The text is cut to the limit in bytes and terminated behind the cut: with a limit of
            // 5, a value text of 8 bytes keeps its first 5.
            const int32_t n = std::min<int32_t>(length_of(reinterpret_cast<uint8_t*>(text)), limit);
            std::memcpy(buffer, text, static_cast<size_t>(n));
            buffer[n] = 0;
        }
    } else {
        key_mask = saved_mask;
        return INPUT_REFUSED;
    }

    if (c == -1) c = narrow != 0 ? 3 : 1;
    if (prompt != nullptr) {
        const int32_t end =
            text_draw(kCell * (c - 1), y, prompt, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
        // Rounds the end of the prompt up to a whole cell and turns it into a column counted from
        // 1. A prompt that fills exactly four cells puts the input in column 5; one pixel more
        // puts it in column 6.
        c = (end + kCell - 1) / kCell + 1;
    }
    const int32_t last_column = narrow != 0 ? 19 : TEXT_COLUMNS;
    const int32_t margin = narrow != 0 ? 1 : 0;
    auto redraw = [&](int32_t cursor, int32_t scroll) {
        return input_line_draw(0, buffer, scroll, cursor, 0, c, y, last_column, margin, 3, colours);
    };
    auto type = [&](KeyCode k, int32_t cursor) {
        if (narrow != 0) {
            static constexpr uint8_t kBlank[] = " ";
            text_draw(kNarrowBlankX, y, kBlank, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
        }
        return input_insert_char(cursor, buffer, limit, k);
    };

    // PASTE and CLIP LEFT and RIGHT through the line editor; a key that ends a selection is
    // taken as if typed after it. Answers the key still to handle, or 0.
    int carried_kind = 0;
    const auto clip_edit = [&](KeyCode k, int32_t& cursor, int32_t& scroll) -> KeyCode {
        const int answer = input_edit_key(buffer, &k, &cursor, &scroll, limit, c, y, narrow,
                                          last_column, 3, colours);
        // Remembers whether the key handed back was a character or a control key, because the main
        // loop treats the two differently and the code alone does not settle it.
        carried_kind = answer == INPUT_CHAR_KEY ? 1 : 0;
        // Other answers mean the key was used up. An EXIT that ended a selection therefore does
        // not close the input as well.
        return answer == INPUT_CHAR_KEY || answer == INPUT_CONTROL_KEY ? k : 0;
    };
    const bool pending_clip = clip_key(pending);
    // A pending character starts at 0 in the emptied buffer; in the other cases the cursor goes
    // behind the existing text.
    int32_t cursor = pending != 0 && !pending_clip ? 0 : length_of(buffer);
    int32_t scroll = 0;
    if (pending != 0 && !pending_clip) cursor = type(pending, cursor);
    scroll = redraw(cursor, scroll);
    KeyCode carried = 0;
    if (pending_clip) {
        // CLIP RIGHT selects from the start of the text, CLIP LEFT from its end.
        if (pending == KEY_CTRL_CLIP_RIGHT) cursor = 0;
        carried = clip_edit(pending, cursor, scroll);
    }

    int result = INPUT_EXIT;
    for (;;) {
        KeyCode k = carried;
        int kind = 0;
        // A key left over from a selection is handled before a new one is awaited, and is cleared
        // at once so that it runs a single time.
        if (carried != 0) {
            kind = carried_kind;
            carried = 0;
        } else {
            kind = key_wait(&k);
        }
        if (clip_key(k) && kind == 0) {
            carried = clip_edit(k, cursor, scroll);
            continue;
        }
        // Characters outside the input class, or typed on a line that is only viewed, are dropped
        // without a message and the input goes on.
        if (kind == 1) {
            if (!view_only && class_allows(flags, k)) {
                cursor = type(k, cursor);
                scroll = redraw(cursor, scroll);
            }
            continue;
        }
        if (k == KEY_CTRL_XTT) {
            // Numbers and expressions take X,θ,T, and so does a text line of any characters
            // (the Solver's equation, which names X like an expression).
            const bool typed_class = input_class == INPUT_CLASS_NUMBER ||
                                     input_class == INPUT_CLASS_EXPR ||
                                     input_class == INPUT_CLASS_ANY;
            if (!view_only && typed_class) {
                cursor = type(key_xthetat_char(), cursor);
                scroll = redraw(cursor, scroll);
            }
        } else if (k == KEY_CTRL_AC || k == KEY_CTRL_LEFT || k == KEY_CTRL_RIGHT ||
                   k == KEY_CTRL_DEL) {
            // A viewed line can still be scrolled with LEFT and RIGHT; only the keys that change
            // the text are held back.
            if (view_only && (k == KEY_CTRL_AC || k == KEY_CTRL_DEL)) continue;
            edit_key_with_margin(buffer, &k, &cursor, &scroll, limit, c, y, narrow, last_column,
                                 margin, 3, colours);
        } else if (k == KEY_CTRL_EXE) {
            if (view_only) continue;
            // EXE on an empty line is ignored unless the caller asked for it, and then ends the
            // input without touching *value.
            if (buffer[0] == 0) {
                if ((flags & INPUT_EMPTY_EXE) == 0) continue;
                result = INPUT_EMPTY;
                break;
            }
            if ((flags & INPUT_NO_EVAL) != 0) {
                result = INPUT_ACCEPTED;
                break;
            }
            // The evaluation moves this pointer along the text, so afterwards its distance from
            // the buffer shows where it stopped. The clamp keeps that position usable as a cursor.
            const uint8_t* text = buffer;
            CalcValue answer{};
            const int mode = input_class >= INPUT_CLASS_EXPR && (flags & INPUT_RUN_AS_NUMBER) == 0
                                 ? INPUT_RUN_EXPR
                                 : INPUT_RUN_NUMBER;
            const int ok = eval_run_command(answer, &text, mode);
            const int32_t stop =
                std::clamp<int32_t>(static_cast<int32_t>(text - buffer), 0, length_of(buffer));
            // After the error is shown, the input goes on with the text intact and the cursor on
            // the character before the stop. The scroll is computed afresh because that place may
            // lie far outside the visible part.
            if (ok == 0) {
                err_raise(value_error_code(answer));
                cursor = prev_index(buffer, stop);
                scroll = redraw(cursor, input_scroll_start(last_column, c, buffer, cursor));
                continue;
            }
            // A complex result is refused unless the caller takes one. This is tested before
            // *value is written, so a refused result leaves the caller's value as it was.
            if (value_is_complex(answer) != 0 && (flags & INPUT_COMPLEX) == 0) {
                err_box(CALC_ERR_NOT_REAL_NUMBER, 1);
                cursor = stop;
                scroll = redraw(cursor, scroll);
                continue;
            }
            *value = answer;
            result = INPUT_ACCEPTED;
            break;
        } else if (k == KEY_CTRL_EXIT) {
            // Leaving this way keeps *value, but the caller's buffer has been edited in place and
            // holds whatever was typed.
            result = INPUT_EXIT;
            break;
        } else if (k == KEY_CTRL_QUIT) {
            result = INPUT_QUIT;
            break;
        } else if ((flags & INPUT_FMEM) != 0 && !view_only &&
                   (k == KEY_CMD_FMEM_STORE || k == KEY_CMD_FMEM_RECALL ||
                    k == KEY_CMD_FMEM_LIST)) {
            const int type = k == KEY_CMD_FMEM_STORE    ? FMEM_STORE
                             : k == KEY_CMD_FMEM_RECALL ? FMEM_RECALL
                                                        : FMEM_LIST;
            (void)popup_fmem_guarded(type, buffer, &cursor, limit);
            // The popup gets both the buffer and the cursor to work on, so the old scroll may no
            // longer fit and is not reused.
            scroll = redraw(cursor, input_scroll_start(last_column, c, buffer, cursor));
        } else if (exit_keys != nullptr) {
            bool listed = false;
            // The list ends with a 0. It is consulted last and for control keys only, so listing a
            // key that an earlier branch handles, such as EXE or LEFT, has no effect.
            for (const KeyCode* e = exit_keys; *e != 0; ++e) listed = listed || *e == k;
            if (listed) {
                *key = k;
                result = INPUT_EXIT_KEY;
                break;
            }
        }
    }
    text_state_restore(&print);
    key_mask = saved_mask;
    return result;
}

namespace {

int digits_line(int32_t line, uint8_t* buffer, int32_t c, int32_t length, int32_t cursor,
                int colours) {
    const FkeyScreenKeep screen_keep;
    key_mask |= KEY_MASK_CLIP | KEY_MASK_CATALOG;
    TextPrintState print{};
    text_state_save_full(&print);
    // A digit string is short; the copy keeps the caller's digits until EXE.
    uint8_t work[64] = {};
    // The working copy needs a byte for its terminator, so at most 63 digits are taken. Longer
    // text from the caller is cut to the length, and the zeroed array terminates the copy.
    length = std::clamp<int32_t>(length, 1, static_cast<int32_t>(sizeof work) - 1);
    std::memcpy(work, buffer, static_cast<size_t>(std::min(length_of(buffer), length)));
    cursor = std::clamp(cursor, 0, length_of(work));
    const int32_t y = TEXT_CELL_HEIGHT * (line - 1);
    // The last column is for the cursor alone: with c 5 and length 2 the digits stand in columns 5
    // and 6, and the margin of 1 leaves column 7 to the cursor behind them.
    const int32_t last_column = c + length;
    int32_t scroll = input_line_draw(0, work, 0, cursor, 0, c, y, last_column, 1, 2, colours);
    int result = INPUT_EXIT;
    for (;;) {
        KeyCode k = 0;
        if (key_wait(&k) == 1) {
            if (k >= '0' && k <= '9') {
                cursor = input_insert_char(cursor, work, length, k);
                scroll =
                    input_line_draw(0, work, scroll, cursor, 0, c, y, last_column, 1, 2, colours);
            }
            continue;
        }
        if (k == KEY_CTRL_AC || k == KEY_CTRL_LEFT || k == KEY_CTRL_RIGHT || k == KEY_CTRL_DEL) {
            edit_key_with_margin(work, &k, &cursor, &scroll, length, c, y, 0, last_column, 1, 2,
                                 colours);
        } else if (k == KEY_CTRL_EXE && work[0] != 0) {
            // The caller's digits change only here, on EXE with at least one digit. The terminator
            // is copied too, so the buffer must hold length + 1 bytes.
            std::memcpy(buffer, work, static_cast<size_t>(length_of(work) + 1));
            result = INPUT_ACCEPTED;
            break;
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            result = k == KEY_CTRL_EXIT ? INPUT_EXIT : INPUT_QUIT;
            break;
        }
    }
    text_state_restore(&print);
    return result;
}

int integer_range(int32_t line, int32_t c, int32_t low, int32_t* value, int32_t high, int colours) {
    uint8_t digits[4] = {};
    for (;;) {
        // At most two digits are read, so only values from 0 to 99 can be entered. The digits
        // survive a rejected value: after the domain error the same text is offered again with the
        // cursor behind it.
        const int r = digits_line(line, digits, c, 2, length_of(digits), colours);
        if (r != INPUT_ACCEPTED) return r;
        const int32_t n = input_digits_value(digits);
        if (n >= low && n <= high) {
            *value = n;
            return INPUT_ACCEPTED;
        }
        err_box(CALC_ERR_DOMAIN, 1);
    }
}

int number_line(const uint8_t* prompt, BcdNumber* number, int first_is_char, KeyCode* key,
                int32_t c, int32_t y, uint32_t flags, int colours) {
    uint8_t buffer[256] = {};
    CalcValue value{};
    // Hands the present number to the line as its value, from which input_value_line can write an
    // opening text on RIGHT.
    value_from_number(*number, &value);
    const int r = input_value_line(prompt, key, buffer, first_is_char, c, y, &value, 255, flags,
                                   nullptr, colours);
    // The number is replaced only on acceptance, and then by the real part of the result; every
    // other answer leaves it alone.
    if (r == INPUT_ACCEPTED) *number = value_real_part(value);
    return r;
}

constexpr int32_t kCentreRow = 96;

int32_t line_row(int32_t line) {
    return TEXT_CELL_HEIGHT * (line - 1);
}

}  // namespace

// Reads digits up to the first other character, so an empty text gives 0.
int32_t input_digits_value(const uint8_t* text) {
    int32_t n = 0;
    for (const uint8_t* p = text; *p >= '0' && *p <= '9'; ++p) {
        // Tests before multiplying, so the sum cannot overflow, and answers the maximum instead.
        // If that were 99, a second 9 after a first would pass, as (99 - 9) / 10 is 9, and any
        // third digit would give 99.
        if (n > (INPUT_DIGITS_VALUE_MAX - (*p - '0')) / 10) return INPUT_DIGITS_VALUE_MAX;
        n = 10 * n + (*p - '0');
    }
    return n;
}

int input_digits_line(int32_t line, uint8_t* buffer, int32_t c, int32_t length, int32_t cursor) {
    return digits_line(line, buffer, c, length, cursor, 0);
}

int input_digits_line_b(int32_t line, uint8_t* buffer, int32_t c, int32_t length, int32_t cursor) {
    return digits_line(line, buffer, c, length, cursor, 1);
}

int input_integer_range(int32_t line, int32_t c, int32_t low, int32_t* value, int32_t high) {
    return integer_range(line, c, low, value, high, 0);
}

int input_integer_range_b(int32_t low, int32_t* value, int32_t high, int32_t c) {
    // The line is fixed at 5 and parentheses colouring is on; otherwise it is the same range check
    // as in input_integer_range.
    return integer_range(5, c, low, value, high, 1);
}

int input_number_centre_line(BcdNumber* number, int first_is_char, KeyCode* key) {
    static constexpr uint8_t kEmpty[] = "";
    return number_line(kEmpty, number, first_is_char, key, -1, kCentreRow, 3, 0);
}

int input_number_at_line(const uint8_t* prompt, BcdNumber* number, int first_is_char, KeyCode* key,
                         int32_t line, int colours) {
    // The column -1 lets input_value_line choose: column 3 on a narrow line, 1 otherwise, moved on
    // behind the prompt.
    return number_line(prompt, number, first_is_char, key, -1, line_row(line), 2, colours);
}

int input_number_at_pixel(const uint8_t* prompt, BcdNumber* number, int first_is_char, KeyCode* key,
                          int32_t y) {
    return number_line(prompt, number, first_is_char, key, -1, y, 2, 1);
}

int input_number_at(InputPlace* place, const uint8_t* prompt, BcdNumber* number) {
    return number_line(prompt, number, place->first_is_char, &place->key, place->c,
                       line_row(place->line), 2, 1);
}

int input_expr_at(InputPlace* place, const uint8_t* prompt, BcdNumber* number) {
    // Differs from input_number_at only in passing flags 3 instead of 2.
    return number_line(prompt, number, place->first_is_char, &place->key, place->c,
                       line_row(place->line), 3, 1);
}

int input_expr_at_line(const uint8_t* prompt, BcdNumber* number, int first_is_char, KeyCode* key,
                       int32_t line) {
    return number_line(prompt, number, first_is_char, key, -1, line_row(line), 3, 1);
}

namespace {

// An input under an empty function-key bar of its own, with the system keys off meanwhile.
template <typename Input>
int with_empty_menu(Input input) {
    const FkeyScreenKeep screen_keep(0, 0);
    // Replaces the whole mask instead of adding bits to it. The input inside saves this mask and
    // puts it back, not the one from before the call.
    key_mask = 0xE7;
    // The menu is registered by its address, so it is static and outlives the call.
    static const FkeyMenu kEmptyMenu{};
    fkey_register_menu(0, &kEmptyMenu);
    fkey_open_level(0);
    fkey_draw_bar();
    const int r = input();
    // Closes the level opened above. The input's result is held until then, so the bar is taken
    // down whichever way the input ended.
    fkey_close_level();
    return r;
}

}  // namespace

int input_number_with_menu(BcdNumber* number, int32_t line_or_y, const uint8_t* prompt,
                           int first_is_char, KeyCode* key, int pixel) {
    return with_empty_menu([&] {
        // `pixel` says how to read line_or_y: as a pixel row, or as a line counted from 1. It also
        // decides the colouring, which the pixel form turns on and this call of the line form
        // turns off.
        return pixel != 0 ? input_number_at_pixel(prompt, number, first_is_char, key, line_or_y)
                          : input_number_at_line(prompt, number, first_is_char, key, line_or_y, 0);
    });
}

int input_number_at_with_menu(InputPlace* place, const uint8_t* prompt, BcdNumber* number) {
    return with_empty_menu([&] { return input_number_at(place, prompt, number); });
}
