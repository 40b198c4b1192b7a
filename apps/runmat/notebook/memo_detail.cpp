// The full-screen memo editor: wrapped rows, cursor moves between them, storing on leaving.
#include "apps/runmat/notebook/memo_detail.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_textdraw.h"
#include "engines/linedoc/linedoc_textwrap.h"
#include "sysui/catalog.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kRowWidth = 377;
constexpr int32_t kRowStep = 21;
// Rows sit at y 1 + 21 x row, the first at 1 and the eighth at 148; eight steps of 21 fill the 168
// pixel rows of the content area.
constexpr int32_t kShownRows = 8;
// Enough for a memo within the limit: each row but an empty last one holds at least one byte, so
// 255 bytes give at most 256 rows.
constexpr int32_t kMaxRows = 260;
constexpr int32_t kMemoLimit = 255;
constexpr int32_t kMsgTitle = 1779;
constexpr KeyMask kDetailMask = 0x17;
constexpr int32_t kCmdAlphaCase = 16;

// The last numbers, 19 and 16, are the codes the key loop tests as kCmdChar and kCmdAlphaCase, so
// both places must change together.
const FkeyMenu kDetailMenu = {{{673, FKEY_KIND_CONTROL, 19}, {775, FKEY_KIND_CONTROL, 16}}};

// Measures the shown form of the character, the same one draw_chars draws, so that wrapping and
// cursor x agree with the screen.
int32_t char_width(const uint8_t* p) {
    uint8_t s[TOKEN_TEXT_BUFFER] = {};
    linedoc_char_shown(p, s);
    return text_width_mini(s);
}

uint16_t code_at(const uint8_t* p) {
    return mathed_token_bytes(p) == 2 ? static_cast<uint16_t>(p[0] << 8 | p[1]) : p[0];
}

void draw_chars(const uint8_t* text, int32_t from, int32_t to, int32_t y) {
    int32_t x = 0;
    for (int32_t p = from; p < to && text[p] != 0; p += mathed_token_bytes(text + p)) {
        uint8_t s[TOKEN_TEXT_BUFFER] = {};
        linedoc_char_shown(text + p, s);
        int32_t dy = y;
        (void)text_draw_mini(&x, &dy, s, 0, -1, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
    }
}

constexpr int32_t kCursorLimitX = 370;
// Just below the eighth row's y of 148, so y > 147 means the cursor is on the eighth shown row or
// further down.
constexpr int32_t kLastRowY = 147;
constexpr uint32_t kStatusWord = 0x37B;
constexpr int32_t kCmdChar = 19;

struct Rows {
    int32_t starts[kMaxRows];
    int32_t count;
    int32_t length;
};

Rows rows_of(const uint8_t* text) {
    Rows r{};
    r.count = std::min(memo_wrap_rows(text, r.starts, kMaxRows), kMaxRows);
    r.length = mathed_text_length(text);
    return r;
}

// The row whose start is the offset (the last row starting at or before it).
int32_t row_at(const Rows& r, int32_t offset) {
    // Also works for an offset inside a row, which the first shown offset can become once an edit
    // moves the row starts.
    int32_t row = 0;
    while (row + 1 < r.count && r.starts[row + 1] <= offset) ++row;
    return row;
}

// The end is exclusive and takes in a blank that closes the row.
int32_t row_end(const Rows& r, int32_t row) {
    return row + 1 < r.count ? r.starts[row + 1] : r.length;
}

int32_t before(const uint8_t* text, int32_t offset) {
    return static_cast<int32_t>(mathed_token_before(text, text + offset) - text);
}

}  // namespace

// One pass that keeps w, the width of the row so far, and brk, the offset after its last break
// character. When a row is full, p goes to the start chosen for the next one, and characters
// carried over from the full row are measured again. The count goes on past max although no more
// starts are stored, so a caller must clamp it as rows_of does.
int32_t memo_wrap_rows(const uint8_t* text, int32_t* starts, int32_t max) {
    int32_t rows = 0;
    const auto push = [&](int32_t s) {
        if (rows < max) starts[rows] = s;
        ++rows;
    };
    push(0);
    int32_t start = 0;
    int32_t w = 0;
    int32_t brk = -1;
    int32_t p = 0;
    while (text[p] != 0) {
        const int bytes = mathed_token_bytes(text + p);
        const int32_t cw = char_width(text + p);
        // With w at 370, a character 7 wide makes 377 and wraps. The test p > start gives a
        // character wider than a whole row its own row; without it the loop would not advance.
        if (w + cw >= kRowWidth && p > start) {
            int32_t next = p;
            if (text[p] == ' ') {
                next = p + 1;
            } else if (brk > start) {
                next = brk;
            }
            if (text[next] == 0 && next == p + 1) break;  // the blank ends the text
            start = next;
            p = next;
            w = 0;
            brk = -1;
            push(start);
            continue;
        }
        w += cw;
        if (linedoc_text_is_break_char(code_at(text + p)) != 0) brk = p + bytes;
        p += bytes;
    }
    // Matches kCursorLimitX: at w 371 there are 6 pixels left, and a cursor with x past 370 needs
    // a next row to be shown on.
    if (kRowWidth - w <= 6) push(p);
    return rows;
}

// When the cursor lies above the first shown row, row is negative and row_y less than 1, for
// example -20 one row up; the DEL key relies on this to scroll back.
int32_t memo_wrap_locate(const uint8_t* text, int32_t* row_y, int32_t first, int32_t cursor,
                         int32_t* cursor_x, int32_t* row) {
    const Rows r = rows_of(text);
    const int32_t top = row_at(r, first);
    int32_t at = row_at(r, cursor);
    int32_t x = 0;
    for (int32_t p = r.starts[at]; p < cursor && text[p] != 0; p += mathed_token_bytes(text + p)) {
        x += char_width(text + p);
    }
    if (x > kCursorLimitX) {
        ++at;
        x = 0;
    }
    *cursor_x = x;
    *row = at - top;
    *row_y = 1 + kRowStep * (at - top);
    return r.count - top;
}

int memo_wrap_break_blank(const uint8_t* text, int32_t first, int32_t cursor) {
    (void)first;  // rows are the same from any row start
    if (cursor < 0 || text[cursor] != ' ') return 0;
    const Rows r = rows_of(text);
    for (int32_t row = 1; row < r.count; ++row) {
        if (r.starts[row] == cursor + 1) return 1;
    }
    return 0;
}

void memo_wrap_vertical(const uint8_t* text, int32_t* cursor, int32_t first, int32_t cursor_x,
                        int32_t target_y, KeyCode key) {
    const Rows r = rows_of(text);
    const int32_t target = row_at(r, first) + (target_y - 1) / kRowStep;
    if (target < 0 || target >= r.count) return;
    const int32_t start = r.starts[target];
    const int32_t end = row_end(r, target);
    const bool last_row = target + 1 >= r.count;
    // The last place of the row: its end for the last row, else before its last character.
    const int32_t last = last_row || end <= start ? end : before(text, end);
    int32_t result = last;
    int32_t left = 0;
    for (int32_t p = start; p < end && text[p] != 0; p += mathed_token_bytes(text + p)) {
        const int32_t right = left + char_width(text + p);
        if (right >= cursor_x) {
            // For a character from x 40 to 48 and cursor_x 45, UP stays before it (48 - 45 is 3)
            // while DOWN goes after it (45 - 40 is 5). The min below keeps the cursor from
            // slipping onto the next row's start.
            const bool after = key == KEY_CTRL_UP ? cursor_x != 0 && right - cursor_x < 3
                                                  : cursor_x != 0 && cursor_x - left > 4;
            result = after ? std::min(p + mathed_token_bytes(text + p), last) : p;
            break;
        }
        left = right;
    }
    while (result > start && memo_wrap_break_blank(text, first, result) != 0) {
        result = before(text, result);
    }
    *cursor = result;
}

void memo_wrap_scroll(int32_t target_y, const uint8_t* text, int32_t* first, int32_t cursor,
                      int32_t cursor_x, KeyCode key) {
    (void)target_y;
    (void)cursor;
    (void)cursor_x;
    const Rows r = rows_of(text);
    const int32_t top = row_at(r, *first);
    if (key == KEY_CTRL_DOWN && top + 1 < r.count) *first = r.starts[top + 1];
    if (key == KEY_CTRL_UP && top > 0) *first = r.starts[top - 1];
}

void memo_detail_draw(int32_t first, int32_t cursor, int32_t cursor_x, int32_t row_y,
                      int key_was_char, const uint8_t* text) {
    (void)cursor;
    (void)key_was_char;  // the whole screen is drawn after every key
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 167, COLOR_WHITE);
    const Rows r = rows_of(text);
    const int32_t top = row_at(r, first);
    for (int32_t i = 0; i < kShownRows && top + i < r.count; ++i) {
        draw_chars(text, r.starts[top + i], row_end(r, top + i), 1 + kRowStep * i);
    }
    // The bar works in pixels like the rows: nine rows give 21 x 10 - 1 = 209, and each row
    // scrolled off the top adds 21.
    const ScrollBarRecord bar{0, kRowStep * (r.count + 1) - 1, 168, kRowStep * top, 378, 0, 168, 6};
    (void)disp_scrollbar_draw(&bar);
    lcd_set_cursor(cursor_x, row_y, row_y, 16);
}

// Only the text, cursor and first carry over from key to key as the editing position; x and y are
// worked out again on each pass. Edits go straight into memo->text, and the line in the document
// is replaced once, after the loop.
int32_t memo_detail_edit(LineHeader* header, LineMemo* memo, int32_t n) {
    FkeyScreenKeep screen_keep;
    FkeyMenusKept menus_kept(0, 0);
    fkey_register_menu(0, &kDetailMenu);
    fkey_open_level(0);
    key_mask = kDetailMask;
    const uint32_t saved_word = status_flags_op(0, nullptr, nullptr, 2);
    status_clear_text(1);
    status_set_text_style(kMsgTitle, 1, COLOR_WHITE, 0);
    (void)status_flags_op(kStatusWord, nullptr, nullptr, 3);
    status_dirty = 1;
    uint8_t* text = memo->text;
    int32_t cursor = 0;
    int32_t first = 0;
    (void)linedoc_line_read(1, header, n);
    const auto changed = [&] {
        memo->changed = 1;
        linedoc_state.modified = 1;
    };
    // The cursor's row y and x from the first shown offset.
    const auto locate = [&](int32_t* x, int32_t* y) {
        int32_t row = 0;
        return memo_wrap_locate(text, y, first, cursor, x, &row);
    };
    const auto insert = [&](KeyCode code) {
        // An unchanged offset is taken as nothing inserted, so neither the memo nor the document
        // is marked changed.
        const int32_t at = input_insert_char(cursor, text, kMemoLimit, code);
        if (at == cursor) return;
        cursor = at;
        changed();
        int32_t x = 0;
        int32_t y = 0;
        (void)locate(&x, &y);
        if (y > kLastRowY) memo_wrap_scroll(y, text, &first, cursor, x, KEY_CTRL_DOWN);
    };
    int key_was_char = 0;
    for (;;) {
        int32_t x = 0;
        int32_t y = 0;
        (void)locate(&x, &y);
        memo_detail_draw(first, cursor, x, y, key_was_char, text);
        fkey_draw_bar();
        KeyCode code = 0;
        key_was_char = key_wait(&code);
        if (key_was_char != 0) {
            if (code != 0) insert(code);
            continue;
        }
        const int32_t length = mathed_text_length(text);
        // All three keys leave by the same path, so EXIT stores the memo too; the key itself is
        // not passed on to the caller.
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_EXE || code == KEY_CTRL_QUIT) break;
        if (code == kCmdAlphaCase) {
            linedoc_alpha_case_toggle(system_state.shift_state);
        } else if (code == kCmdChar) {
            const uint16_t chosen = catalog_char_select(0);
            if (chosen != 0) insert(chosen);
        } else if (code == KEY_CTRL_AC) {
            if (length > 0) {
                // This is the 255 byte limit and the terminator, so memo->text must be at least
                // 256 bytes long.
                std::memset(text, 0, 256);
                cursor = 0;
                first = 0;
                changed();
            }
        } else if (code == KEY_CTRL_DEL) {
            if (length > 0) {
                // At offset 0 the character under the cursor goes, elsewhere the one before it.
                // The + 1 below takes the terminator along: with length 10, at 4 and a two-byte
                // character, 5 bytes move.
                const int32_t at = cursor == 0 ? 0 : before(text, cursor);
                const int bytes = mathed_token_bytes(text + at);
                std::memmove(text + at, text + at + bytes,
                             static_cast<size_t>(length - at - bytes) + 1);
                cursor = at;
                changed();
                (void)locate(&x, &y);
                if (y < 1 && first > 0) memo_wrap_scroll(y, text, &first, cursor, x, KEY_CTRL_UP);
            }
        } else if (code == KEY_CTRL_LEFT) {
            if (cursor > 0) {
                // Taken before the cursor moves, since x and y belong to its old place.
                const bool row_start = y == 1 && x == 0;
                cursor = before(text, cursor);
                // A row-ending blank is no resting place, so one key press passes two characters;
                // at offset 0 there is nothing further back to step to.
                if (cursor > 0 && memo_wrap_break_blank(text, first, cursor) != 0) {
                    cursor = before(text, cursor);
                }
                if (row_start && first > 0) {
                    memo_wrap_scroll(y, text, &first, cursor, x, KEY_CTRL_UP);
                }
            }
        } else if (code == KEY_CTRL_RIGHT) {
            if (cursor < length) {
                cursor += mathed_token_bytes(text + cursor);
                // With a blank at offset 40 closing a row, the key pressed at 39 lands on 41, the
                // start of the next row.
                if (memo_wrap_break_blank(text, first, cursor) != 0) {
                    cursor += mathed_token_bytes(text + cursor);
                }
                (void)locate(&x, &y);
                if (y > kLastRowY) memo_wrap_scroll(y, text, &first, cursor, x, KEY_CTRL_DOWN);
            }
        } else if (code == KEY_CTRL_UP) {
            if (y > 1) {
                memo_wrap_vertical(text, &cursor, first, x, y - kRowStep, KEY_CTRL_UP);
            } else if (first > 0) {
                // Scrolling must come first: memo_wrap_vertical counts rows from first, so y 1
                // then means the newly shown row.
                memo_wrap_scroll(y, text, &first, cursor, x, KEY_CTRL_UP);
                memo_wrap_vertical(text, &cursor, first, x, 1, KEY_CTRL_UP);
            }
        } else if (code == KEY_CTRL_DOWN) {
            const int32_t rows = locate(&x, &y);
            if (y < kLastRowY) {
                if ((y - 1) / kRowStep + 1 < rows) {
                    memo_wrap_vertical(text, &cursor, first, x, y + kRowStep, KEY_CTRL_DOWN);
                }
            } else if (rows > kShownRows) {
                memo_wrap_scroll(y, text, &first, cursor, x, KEY_CTRL_DOWN);
                memo_wrap_vertical(text, &cursor, first, x, kLastRowY + 1, KEY_CTRL_DOWN);
            }
        }
    }
    // Replacing the line takes its header and text as well as the memo, so these two are loaded
    // again here. The load gets a spare memo record, which keeps it off the edited one. This runs
    // whether or not the memo was changed.
    LineHeader h{};
    MathEditRecord record{};
    LineMemo unused{};
    linedoc_load_line(n, &record, &h, &unused, LINEDOC_LOAD_HEADER | LINEDOC_LOAD_TEXT);
    h.type |= LINE_MEMO_FLAG;
    if (linedoc_line_replace(memo, n, &h, &record) == 0) (void)err_raise(CALC_ERR_MEMORY);
    memo->changed = 0;
    *header = h;
    text_cursor_hide();
    fkey_close_level();
    menus_kept.give_back();  // the caller's menus and mask before its status line
    screen_keep.give_back();
    status_clear_text(1);
    (void)status_flags_op(saved_word, nullptr, nullptr, 3);
    status_dirty = 1;
    return static_cast<int32_t>(saved_word);
}
