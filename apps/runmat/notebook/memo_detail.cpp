// The full-screen memo editor: wrapped rows, cursor moves between them, storing on leaving.
#include "apps/runmat/notebook/memo_detail.h"

#include <algorithm>
#include <cstring>

#include "apps/runmat/linedoc/linedoc_editor.h"
#include "apps/runmat/linedoc/linedoc_textdraw.h"
#include "apps/runmat/linedoc/linedoc_textwrap.h"
#include "sysui/base/display.h"
#include "sysui/base/host.h"
#include "sysui/base/key_queue.h"
#include "sysui/base/system_state.h"
#include "sysui/base/token_text.h"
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
constexpr int32_t kShownRows = 8;
constexpr int32_t kMaxRows = 260;
constexpr int32_t kMemoLimit = 255;
constexpr int32_t kMsgTitle = 1779;
constexpr KeyMask kDetailMask = 0x17;
constexpr int32_t kCmdAlphaCase = 16;

const FkeyMenu kDetailMenu = {{{673, FKEY_KIND_CONTROL, 19}, {775, FKEY_KIND_CONTROL, 16}}};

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

struct Detail {
    uint8_t* text;
    int32_t cursor = 0;
    int32_t top_row = 0;  // first shown row
};

int32_t row_of(const uint8_t* text, int32_t cursor, int32_t* x) {
    int32_t starts[kMaxRows];
    const int32_t rows = std::min(memo_wrap_rows(text, starts, kMaxRows), kMaxRows);
    int32_t r = 0;
    while (r + 1 < rows && starts[r + 1] <= cursor && !(starts[r + 1] == cursor && cursor == 0)) {
        ++r;
    }
    int32_t w = 0;
    for (int32_t p = starts[r]; p < cursor; p += mathed_token_bytes(text + p)) {
        w += char_width(text + p);
    }
    if (w > 370 && r + 1 < rows) {
        ++r;
        w = 0;
    }
    *x = w;
    return r;
}

// The offset in row r nearest to pixel x.
int32_t offset_in_row(const uint8_t* text, int32_t r, int32_t x) {
    int32_t starts[kMaxRows];
    const int32_t rows = std::min(memo_wrap_rows(text, starts, kMaxRows), kMaxRows);
    r = std::clamp(r, 0, rows - 1);
    const int32_t end = r + 1 < rows ? starts[r + 1] : mathed_text_length(text);
    int32_t w = 0;
    int32_t p = starts[r];
    while (p < end && text[p] != 0) {
        const int32_t cw = char_width(text + p);
        if (w + cw > x) break;
        w += cw;
        p += mathed_token_bytes(text + p);
    }
    // Never on the blank that ends a row.
    if (p == end && p > starts[r] && r + 1 < rows && text[p - 1] == ' ') --p;
    return p;
}

void draw(const Detail& d) {
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 167, COLOR_WHITE);
    int32_t starts[kMaxRows];
    const int32_t rows = std::min(memo_wrap_rows(d.text, starts, kMaxRows), kMaxRows);
    const int32_t length = mathed_text_length(d.text);
    for (int32_t i = 0; i < kShownRows && d.top_row + i < rows; ++i) {
        const int32_t r = d.top_row + i;
        draw_chars(d.text, starts[r], r + 1 < rows ? starts[r + 1] : length, 1 + kRowStep * i);
    }
    const ScrollBarRecord bar{0, kRowStep * (rows + 1) - 1, 168, kRowStep * d.top_row, 378, 0, 168,
                              6};
    (void)disp_scrollbar_draw(&bar);
    int32_t x = 0;
    const int32_t r = row_of(d.text, d.cursor, &x);
    const int32_t y = 1 + kRowStep * (r - d.top_row);
    lcd_set_cursor(x, y, y, 16);
}

void keep_cursor_seen(Detail& d) {
    int32_t x = 0;
    const int32_t r = row_of(d.text, d.cursor, &x);
    if (r < d.top_row) d.top_row = r;
    if (r >= d.top_row + kShownRows) d.top_row = r - kShownRows + 1;
}

}  // namespace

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
    if (kRowWidth - w <= 6) push(p);
    return rows;
}

int32_t memo_detail_edit(LineHeader* header, LineMemo* memo, int32_t n) {
    const FkeyMenu* saved_menu[1] = {};
    fkey_save_app_menus(0, 0, saved_menu);
    FkeyFamilyState families{};
    fkey_save_family_state(&families);
    fkey_register_menu(0, &kDetailMenu);
    fkey_open_level(0);
    const KeyMask saved_mask = key_mask;
    key_mask = kDetailMask;
    status_clear_text(1);
    status_set_text_style(kMsgTitle, 1, COLOR_WHITE, 0);
    status_dirty = 1;
    Detail d{memo->text};
    (void)linedoc_line_read(1, header, n);
    for (;;) {
        keep_cursor_seen(d);
        draw(d);
        fkey_draw_bar();
        KeyCode code = 0;
        if (key_wait(&code) != 0) {
            if (code == 0) continue;
            const int32_t at = input_insert_char(d.cursor, d.text, kMemoLimit, code);
            if (at != d.cursor) {
                d.cursor = at;
                memo->changed = 1;
                linedoc_state.modified = 1;
            }
            continue;
        }
        const int32_t length = mathed_text_length(d.text);
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_EXE || code == KEY_CTRL_QUIT) break;
        if (code == kCmdAlphaCase) {
            linedoc_alpha_case_toggle(system_state.shift_state);
        } else if (code == KEY_CTRL_AC) {
            if (length > 0) {
                std::memset(d.text, 0, 256);
                d.cursor = 0;
                d.top_row = 0;
                memo->changed = 1;
                linedoc_state.modified = 1;
            }
        } else if (code == KEY_CTRL_DEL) {
            if (length > 0) {
                const int32_t at =
                    d.cursor == 0 ? 0
                                  : static_cast<int32_t>(
                                        mathed_token_before(d.text, d.text + d.cursor) - d.text);
                const int bytes = mathed_token_bytes(d.text + at);
                std::memmove(d.text + at, d.text + at + bytes,
                             static_cast<size_t>(length - at - bytes) + 1);
                d.cursor = at;
                memo->changed = 1;
                linedoc_state.modified = 1;
            }
        } else if (code == KEY_CTRL_LEFT) {
            if (d.cursor > 0) {
                d.cursor =
                    static_cast<int32_t>(mathed_token_before(d.text, d.text + d.cursor) - d.text);
            }
        } else if (code == KEY_CTRL_RIGHT) {
            if (d.cursor < length) d.cursor += mathed_token_bytes(d.text + d.cursor);
        } else if (code == KEY_CTRL_UP || code == KEY_CTRL_DOWN) {
            int32_t x = 0;
            const int32_t r = row_of(d.text, d.cursor, &x);
            int32_t starts[kMaxRows];
            const int32_t rows = std::min(memo_wrap_rows(d.text, starts, kMaxRows), kMaxRows);
            if (code == KEY_CTRL_UP && r > 0) d.cursor = offset_in_row(d.text, r - 1, x);
            if (code == KEY_CTRL_DOWN && r + 1 < rows) d.cursor = offset_in_row(d.text, r + 1, x);
        }
    }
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
    fkey_restore_family_state(&families);
    fkey_restore_app_menus(0, 0, saved_menu);
    key_mask = saved_mask;
    status_clear_text(1);
    status_dirty = 1;
    return 0;
}
