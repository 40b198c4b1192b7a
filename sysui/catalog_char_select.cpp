// The character-select screen of the catalogue: a grid of special characters in six lists
// (five on F1..F5 for the line-document and program editors, one plain list for the Python
// editors), the highlighted one returned on EXE. Owns the lists and the remembered list
// number; not the editors that insert the character.
#include <algorithm>
#include <cstdint>

#include "base/display.h"
#include "base/system_state.h"
#include "sysui/catalog.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Both ends belong to the range, so a lone character has first equal to last. A two-byte code is
// held as lead byte times 256 plus trail byte, and no range here runs from one lead byte into the
// next. catalog_char_list unrolls the ranges into one flat array, and the grid, the cursor and EXE
// all work on positions in that array.
struct CharRange {
    uint16_t first, last;
};

// The lists as ranges of character codes, in the order shown.
constexpr CharRange kMath[] = {
    {0x2B, 0x2B},     {0x2D, 0x2D},     {0xA9, 0xA9},     {0xB9, 0xB9},     {0x5E, 0x5E},
    {0x2A, 0x2A},     {0x2F, 0x2F},     {0x3D, 0x3D},     {0x11, 0x11},     {0x3C, 0x3C},
    {0x3E, 0x3E},     {0x10, 0x10},     {0x12, 0x12},     {0x87, 0x87},     {0xE5BE, 0xE5BF},
    {0xE6B0, 0xE6B1}, {0xE5A3, 0xE5A4}, {0x7F50, 0x7F50}, {0xE5B0, 0xE5B0}, {0xE5E4, 0xE5E4},
    {0xE64F, 0xE64F}, {0x7F53, 0x7F53}, {0xE542, 0xE542}, {0x86, 0x86},     {0xE551, 0xE551},
    {0xE54F, 0xE54F}, {0xE6BB, 0xE6BB}, {0xE6B7, 0xE6B9}, {0xE5C0, 0xE5DF}, {0xC2, 0xC3},
    {0xCB, 0xCC},     {0x7FC7, 0x7FC7}, {0x7F54, 0x7F54}, {0x8C, 0x8C},     {0x9C, 0x9C},
    {0xAC, 0xAC},     {0xBC, 0xBC},     {0xE6BD, 0xE6CB}, {0xE6D6, 0xE6D6}, {0xE6CC, 0xE6D5},
    {0xE6B2, 0xE6B5}, {0xE6BC, 0xE6BC}, {0xE6B6, 0xE6B6}, {0xE6D7, 0xE6DE}, {0x90, 0x90},
    {0xE6FB, 0xE6FE},
};
constexpr CharRange kSymbol[] = {
    {0x21, 0x21},     {0xE5AC, 0xE5AC}, {0xE5AB, 0xE5AB}, {0x22, 0x29},     {0x2C, 0x2C},
    {0x2E, 0x2E},     {0x3A, 0x3B},     {0x3F, 0x40},     {0x5B, 0x5D},     {0x5F, 0x60},
    {0x7B, 0x7E},     {0x13, 0x13},     {0xB5, 0xB5},     {0xBB, 0xBB},     {0xE594, 0xE598},
    {0xE590, 0xE593}, {0xE599, 0xE59E}, {0xE5A1, 0xE5A1}, {0xE59F, 0xE59F}, {0xE5A2, 0xE5A2},
    {0xE5A0, 0xE5A0}, {0xE5A5, 0xE5A7}, {0xE5B5, 0xE5B6}, {0xE5B8, 0xE5BC}, {0xE690, 0xE699},
    {0xE5E8, 0xE5EB}, {0xE69A, 0xE69D}, {0xE5EC, 0xE5EF}, {0xE69E, 0xE6A2}, {0xE5AF, 0xE5AF},
    {0xE6A3, 0xE6A8}, {0xE5AE, 0xE5AE}, {0xE6A9, 0xE6AA}, {0xE5AD, 0xE5AD}, {0xE5E0, 0xE5E3},
    {0xE5F0, 0xE5F5}, {0xE5FB, 0xE5FD}, {0xE6AE, 0xE6AE},
};
constexpr CharRange kCapital[] = {{0xE540, 0xE551}, {0xE553, 0xE558}, {0xE501, 0xE51E},
                                  {0xE520, 0xE535}, {0xE560, 0xE57E}, {0xE580, 0xE582}};
constexpr CharRange kSmall[] = {
    {0xE640, 0xE658}, {0xE601, 0xE635}, {0xE660, 0xE67E}, {0xE680, 0xE682}};
constexpr CharRange kLetters[] = {{0xE741, 0xE75A}, {0xE761, 0xE77A}};
constexpr CharRange kPlain[] = {{0x21, 0x7E}};

struct CharList {
    const CharRange* ranges;
    int32_t count;
};
// The position in this array is the list number: 0..4 answer to F1..F5 in that order, and the
// plain list has to stay last because the Python editors reach it as CATALOG_CHAR_LISTS - 1.
constexpr CharList kLists[CATALOG_CHAR_LISTS] = {
    {kMath, std::size(kMath)},   {kSymbol, std::size(kSymbol)},   {kCapital, std::size(kCapital)},
    {kSmall, std::size(kSmall)}, {kLetters, std::size(kLetters)}, {kPlain, std::size(kPlain)},
};
// The labels of F1..F5.
constexpr int16_t kLabels[5] = {120, 308, 674, 307, 1088};

// Column 20, just right of the grid, is kept for the scroll arrows.
constexpr int32_t kColumns = 19;
constexpr int32_t kLines = 6;
constexpr int32_t kMsgTitle = 601;
constexpr uint16_t kArrowUp = 0xE692, kArrowDown = 0xE693;
constexpr KeyMask kCharSelectMask = 0xE7;
// The control codes of F1..F5 in the screen's menu.
constexpr KeyCode kCodeFirstList = 1;

// The list of F1..F5 shown last (0..4).
int32_t remembered_list = 0;

// The character's bytes as the text services take them: one byte below 0x100, else two.
void char_bytes(uint16_t code, uint8_t* out) {
    // Lead byte first, so 0xE5BE becomes E5 BE 00 and 0x2B becomes 2B 00. The caller's buffer
    // needs room for three bytes.
    if (code > 0xFF) {
        out[0] = static_cast<uint8_t>(code >> 8);
        out[1] = static_cast<uint8_t>(code & 0xFF);
        out[2] = 0;
    } else {
        out[0] = static_cast<uint8_t>(code);
        out[1] = 0;
    }
}

void put_char(int32_t column, int32_t line, uint16_t code, bool highlighted) {
    uint8_t bytes[3] = {};
    char_bytes(code, bytes);
    text_locate(column, line);
    if (highlighted) {
        text_print_char_colors(bytes, COLOR_WHITE, COLOR_BLACK);
    } else {
        text_print_char(bytes, COLOR_BLACK);
    }
}

// top counts list lines, while cursor counts characters. The whole content area is redrawn each
// time, so cells past the last character stay white without being cleared one by one.
void draw_grid(const uint16_t* chars, int32_t n, int32_t top, int32_t cursor) {
    disp_fill_content(COLOR_WHITE);
    MessageText title{};
    msg_get_text(kMsgTitle, &title);
    text_draw_msg_record_field(0, 0, 377, &title, 0, COLOR_BLUE, 0);
    for (int32_t line = 1; line <= kLines; ++line) {
        for (int32_t column = 1; column <= kColumns; ++column) {
            const int32_t i = (top + line - 1) * kColumns + column - 1;
            if (i < n) put_char(column, line, chars[i], i == cursor);
        }
    }
    // Rounded up to whole lines: the 120 characters of kMath give (120 + 18) / 19 = 7 lines. With
    // top 0 the down arrow shows because 0 + 6 < 7; with top 1 only the up arrow does.
    const int32_t list_lines = (n + kColumns - 1) / kColumns;
    if (top > 0) put_char(kColumns + 1, 1, kArrowUp, false);
    if (top + kLines < list_lines) put_char(kColumns + 1, kLines, kArrowDown, false);
}

void register_menu(int kind, FkeyMenu* menu) {
    *menu = FkeyMenu{};
    // The menu was emptied above, so the Python kind registers a bar without labels. The codes
    // 1..5 set here are those that the key loop of catalog_char_select turns back into list
    // numbers.
    if (kind != CATALOG_CHAR_PYTHON) {
        for (int32_t i = 0; i < 5; ++i) {
            menu->items[i] = {kLabels[i], FKEY_KIND_CONTROL, kCodeFirstList + i};
        }
    }
    fkey_register_menu(0, menu);
}

}  // namespace

int32_t catalog_char_list(int32_t list, uint16_t* out) {
    // An unknown list number answers 0 and leaves out untouched.
    if (list < 0 || list >= CATALOG_CHAR_LISTS) return 0;
    int32_t n = 0;
    const CharList& l = kLists[list];
    for (int32_t r = 0; r < l.count; ++r) {
        // The counter is wider than the 16-bit bounds, so the loop would end even for a range up
        // to 0xFFFF, where a 16-bit counter would wrap to 0.
        for (uint32_t c = l.ranges[r].first; c <= l.ranges[r].last; ++c) {
            // Characters beyond the limit are counted but not written, and the answer is cut to
            // the limit below, so it never exceeds what out holds.
            if (n < CATALOG_CHAR_LIST_MAX) out[n] = static_cast<uint16_t>(c);
            ++n;
        }
    }
    return std::min(n, CATALOG_CHAR_LIST_MAX);
}

void catalog_char_select_reset() {
    remembered_list = 0;
}

// Saves the caller's status flags, text state and shift state, runs the key loop, then gives them
// back in the order at the end. Every exit from the loop passes through that restoring part, so a
// new key must leave with break and not with return.
uint16_t catalog_char_select(int kind) {
    FkeyScreenKeep screen_keep(0, 0);
    key_mask = kCharSelectMask;
    FkeyMenu menu{};
    register_menu(kind, &menu);
    fkey_open_level(0);
    uint8_t colour1 = 0, colour2 = 0;
    const uint32_t saved_flags = status_flags_op(0, &colour1, &colour2, 2);
    status_flags_op(3, nullptr, nullptr, 3);
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    const uint8_t saved_shift = system_state.shift_state;
    // The caller's shift state is dropped while the grid is open and set again at the end.
    if (saved_shift != 0) status_set_shift_state(KEY_STATE_NONE);

    uint16_t chars[CATALOG_CHAR_LIST_MAX] = {};
    int32_t list = kind == CATALOG_CHAR_PYTHON ? CATALOG_CHAR_LISTS - 1 : remembered_list;
    // None of the lists is empty, so n is at least 1; the wrap to n - 1 and the read of
    // chars[cursor] rely on that.
    int32_t n = catalog_char_list(list, chars);
    int32_t cursor = 0, top = 0;
    uint16_t chosen = 0;
    for (;;) {
        const int32_t line = cursor / kColumns;
        const int32_t last_line = (n - 1) / kColumns;
        top = std::clamp(top, std::max(line - kLines + 1, 0), line);
        draw_grid(chars, n, top, cursor);
        fkey_draw_bar();
        KeyCode k = 0;
        // Anything but a control key is ignored, and the screen is drawn again.
        if (key_wait(&k) != 0) continue;
        if (k == KEY_CTRL_LEFT) {
            cursor = cursor == 0 ? n - 1 : cursor - 1;
        } else if (k == KEY_CTRL_RIGHT) {
            cursor = cursor == n - 1 ? 0 : cursor + 1;
        } else if (k == KEY_CTRL_UP) {
            // From the first line UP goes to the very last character, not to the same column of
            // the last line.
            cursor = line == 0 ? n - 1 : cursor - kColumns;
        } else if (k == KEY_CTRL_DOWN) {
            // The last line can be short: in kMath, DOWN from position 113 would reach 132 and is
            // held at 119, the last character.
            cursor = line == last_line ? 0 : std::min(cursor + kColumns, n - 1);
        } else if (kind != CATALOG_CHAR_PYTHON && k >= kCodeFirstList && k < kCodeFirstList + 5) {
            list = k - kCodeFirstList;
            // Remembered at the key press, so the list comes back next time even if the user
            // leaves without choosing.
            remembered_list = list;
            n = catalog_char_list(list, chars);
            // The new list may be shorter, and an old cursor could lie past its end.
            cursor = top = 0;
        } else if (k == KEY_CTRL_EXE) {
            chosen = chars[cursor];
            break;
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_AC || k == KEY_CTRL_QUIT) {
            break;
        }
    }

    fkey_close_level();
    screen_keep.give_back();  // before the caller's status line, text state and shift state
    status_flags_op(saved_flags, &colour1, &colour2, 3);
    status_dirty = 1;
    text_state_restore(&print);
    // Set even when the saved state was 0, so a shift state left over from this screen does not
    // reach the caller.
    status_set_shift_state(saved_shift);
    return chosen;
}
