// The colour choice popup (see color_popup.h).
#include "sysui/color_popup.h"

#include <algorithm>

#include "base/display.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/popup_state.h"
#include "sysui/text.h"

namespace {

// One selectable colour. The position in the table is both the cursor order and the hot key order,
// while mask_bit belongs to the colour: code 2 has bit 0x10 in both tables although its row
// differs, so a caller's mask means the same for either list.
struct ColorListEntry {
    uint8_t code;
    int32_t message;
    uint32_t mask_bit;
    PopupRect rect;  // the entry's rectangle, greyed when it is disabled
};

constexpr ColorListEntry LIST_8[8] = {
    {0, 935, 0x01, {35, 24, 191, 47}},  {1, 934, 0x02, {35, 48, 191, 71}},
    {4, 933, 0x04, {35, 72, 191, 95}},  {5, 932, 0x08, {35, 96, 191, 119}},
    {2, 931, 0x10, {186, 24, 344, 47}}, {3, 930, 0x20, {186, 48, 344, 71}},
    {6, 929, 0x40, {186, 72, 344, 95}}, {7, 928, 0x80, {186, 96, 344, 119}},
};

constexpr ColorListEntry LIST_10[10] = {
    {0, 935, 0x01, {35, 24, 191, 47}},       {1, 934, 0x02, {35, 48, 191, 71}},
    {4, 933, 0x04, {35, 72, 191, 95}},       {5, 932, 0x08, {35, 96, 191, 119}},
    {2, 931, 0x10, {35, 120, 191, 143}},     {3, 930, 0x20, {186, 24, 344, 47}},
    {6, 929, 0x40, {186, 48, 344, 71}},      {7, 928, 0x80, {186, 72, 344, 95}},
    {253, 936, 0x8000, {186, 96, 344, 119}}, {254, 937, 0x4000, {186, 120, 344, 143}},
};

constexpr int32_t MSG_CLEAR_NAME = 3459;
constexpr int32_t MSG_MIX_NAME = 1944;

// Entries 0..rows-1 form the left column and rows..total-1 the right one. The cursor arithmetic
// relies on total being twice rows.
struct List {
    const ColorListEntry* entries;
    int total;
    int rows;  // d: rows of a column
};

List list_of(int kind) {
    return kind == COLOR_LIST_10 ? List{LIST_10, 10, 5} : List{LIST_8, 8, 4};
}

bool disabled(const ColorListEntry& e, uint32_t mask) {
    return (e.mask_bit & mask & 0xFFFF) != 0;
}

// A code the list lacks, such as 253 in the 8-colour list, falls back to the first entry, so the
// result is always a valid index.
int entry_of(const List& list, uint8_t code) {
    for (int i = 0; i < list.total; ++i) {
        if (list.entries[i].code == code) return i;
    }
    return 0;
}

// One step of the cursor in the two columns.
int step_once(int n, int step, const List& list) {
    // Up and down run through the table in order and wrap at its ends. Left and right zigzag so
    // that they too reach every entry: with 4 rows, right goes 0, 4, 1, 5, 2, 6, 3, 7 and back to
    // 0, and left runs the same path backwards. The search for an enabled entry depends on this
    // full cycle.
    const int d = list.rows;
    const int total = list.total;
    int next = n;
    if (step == 0) return n;
    if (n == 0) {
        next = step < 0 ? total - 1 : step;
    } else if (n == total - 1 && step > 0) {
        next = 0;
    } else if (n == total - 1) {
        next = n + step;
    } else if (n < d) {
        // Going left from the left column lands one row higher in the right column: with d 4,
        // entry 2 goes to 5.
        next = step == -d ? n + d - 1 : step == d ? n + d : n + step;
    } else {
        next = step == d ? n + 1 - d : n + step;
    }
    if (next < 0) next += d;
    if (next >= total) next -= d;
    return next;
}

void fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code) {
    disp_fill_content_clipped(x1, y1, x2, y2, code);
}

void draw_mini(int32_t x, int32_t y, const uint8_t* text) {
    int32_t cx = x;
    int32_t cy = y;
    text_draw_mini(&cx, &cy, text, 0, -1, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
}

}  // namespace

// Rows come before columns in the parameters, unlike in fill. The parity is taken from absolute
// coordinates, so neighbouring areas join without a seam.
void disp_checker_fill(int32_t y1, int32_t y2, int32_t x1, int32_t x2, int colour) {
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x)
            fill(x, y, x, y, ((x ^ y) & 1) == 0 ? colour : COLOR_WHITE);
    }
}

void disp_checker_clear_even(int32_t y1, int32_t y2, int32_t x1, int32_t x2) {
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) {
            if (((x + y) & 1) == 0) fill(x, y, x, y, COLOR_WHITE);
        }
    }
}

// The complement of disp_checker_clear_even: applying both to one area leaves it entirely white.
void disp_checker_clear_odd(int32_t y1, int32_t y2, int32_t x1, int32_t x2) {
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) {
            if (((x + y) & 1) != 0) fill(x, y, x, y, COLOR_WHITE);
        }
    }
}

void popup_color_swatch_draw(int32_t y, int32_t x) {
    // A white box with a black outline crossed by a red diagonal: no colour.
    fill(x, y, x + 23, y + 17, COLOR_WHITE);
    disp_rect_outline(x, y, x + 23, y + 17, COLOR_BLACK);
    disp_line_solid(x + 2, y + 15, x + 21, y + 2, COLOR_RED);
    // The second line, one pixel to the right, thickens the diagonal and still ends inside the
    // outline at x + 23.
    disp_line_solid(x + 3, y + 15, x + 22, y + 2, COLOR_RED);
}

// w is the distance between the left and right edges, so 23 covers 24 pixels.
void popup_color_entry_draw(int32_t x, int32_t y, int32_t w, uint8_t code, int checker) {
    if (code == COLOR_CHOICE_CLEAR || code == COLOR_CHOICE_MIX) {
        // At the list's sample size the picture replaces the name, for the mixed code as well;
        // other widths get the name centred in a box.
        if (w == 23) {
            popup_color_swatch_draw(y, x);
            return;
        }
        popup_box_draw(x, y, x + w, y + 17, COLOR_BLACK);
        uint8_t name[MSG_TEXT_SIZE] = {0};
        msg_copy_text(name, code == COLOR_CHOICE_CLEAR ? MSG_CLEAR_NAME : MSG_MIX_NAME);
        draw_mini(x + (w - text_width_mini(name)) / 2, y + 1, name);
    } else if (checker != 0) {
        disp_checker_fill(y + 1, y + 17, x + 1, x + w - 1, code);
    } else if (code == COLOR_CHOICE_AUTO) {
        constexpr uint8_t stripes[7] = {1, 4, 5, 2, 3, 6, 7};
        // With w 23 a stripe is 3 pixels wide and the seven cover x + 2 to x + 22; the inner frame
        // drawn afterwards takes the last column.
        const int32_t stripe = (w - 2) / 7;
        for (int i = 0; i < 7; ++i) {
            fill(x + 2 + i * stripe, y + 2, x + 1 + (i + 1) * stripe, y + 15, stripes[i]);
        }
    } else {
        fill(x + 2, y + 2, x + w - 2, y + 15, code & 0x0F);
        // The white line keeps a black sample distinguishable from its black frame.
        if (code == COLOR_BLACK) disp_rect_outline(x + 2, y + 2, x + w - 2, y + 15, COLOR_WHITE);
    }
    disp_rect_outline(x, y, x + w, y + 17, COLOR_BLACK);
    disp_rect_outline(x + 1, y + 1, x + w - 1, y + 16, COLOR_BLACK);
}

uint8_t popup_color_list_draw(uint8_t current, int step, int kind, uint32_t mask) {
    const List list = list_of(kind);
    int n = entry_of(list, current);
    // A disabled current entry moves the cursor even without a key, forwards by one.
    if (step != 0 || disabled(list.entries[n], mask)) {
        const int s = step != 0 ? step : 1;
        n = step_once(n, s, list);
        // Together with the step above this makes at most list.total steps, one full cycle, so the
        // search ends even when the mask disables everything.
        for (int visited = 1; visited < list.total && disabled(list.entries[n], mask); ++visited) {
            n = step_once(n, s, list);
        }
    }
    // Everything is redrawn on each call, so the inverted cursor and the greying of the previous
    // call don't add up.
    popup_clear_text_area(list.rows);
    for (int i = 0; i < list.total; ++i) {
        const ColorListEntry& e = list.entries[i];
        const bool left = i < list.rows;
        const int32_t y = 29 + 24 * (left ? i : i - list.rows);
        const int32_t x = left ? 50 : 195;
        uint8_t label[4] = {static_cast<uint8_t>(i < 9 ? '1' + i : 'A' + i - 9), ':', 0, 0};
        int32_t cx = x;
        int32_t cy = y;
        text_draw_mini(&cx, &cy, label, 0, -1, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
        uint8_t name[MSG_TEXT_SIZE] = {0};
        msg_copy_text(name, e.message);
        text_draw_mini(&cx, &cy, name, 0, -1, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
        popup_color_entry_draw(left ? 161 : 306, y - 1, 23, e.code, 0);
        if (i == n) {
            // The inversion stops short of the sample box at 161 or 306, so the sample keeps its
            // true colour.
            const DispArea cursor = {x, y - 1, left ? 158 : 303, y + 17};
            disp_invert_rect(&cursor);
        }
    }
    // Greying needs a pass of its own after the drawing, since it works by whitening pixels
    // already there. The column rectangles overlap at x 186..191, which is harmless because
    // whitening the same parity twice changes nothing more.
    for (int i = 0; i < list.total; ++i) {
        const ColorListEntry& e = list.entries[i];
        if (disabled(e, mask)) disp_checker_clear_even(e.rect.y1, e.rect.y2, e.rect.x1, e.rect.x2);
    }
    return list.entries[n].code;
}

int popup_choose_color(PopupSize n, uint8_t* code, int kind, uint32_t mask, int own_popup) {
    PopupEntry entry{};
    cancel_shift_state(&entry);
    const List list = list_of(kind);
    const PopupSize size = n != 0 ? n : list.rows;
    bool opened = false;
    if (own_popup != 0) {
        save_print_and_cursor(&entry);
        // The result is kept so that popup_close runs only for a popup opened here.
        opened = popup_open(size) != 0;
    } else {
        popup_clear_text_area(size);
        text_cursor_hide();
    }
    uint8_t current = *code == COLOR_CHOICE_NONE || *code == COLOR_CHOICE_MIX ? 0 : *code;
    // The cancel keys leave the loop with this value, so cancelling overwrites the caller's code
    // with 255.
    uint8_t chosen = COLOR_CHOICE_NONE;
    int step = 0;
    KeyCode key = 0;
    for (;;) {
        // The answer may differ from the code passed in, as disabled entries are skipped; EXE
        // takes this one.
        current = popup_color_list_draw(current, step, kind, mask);
        step = 0;
        const int character = key_wait(&key);
        int hot = -1;
        if (character == 1 && key >= '1' && key <= '9') hot = key - '1';
        if (character == 1 && key >= 'A' && key <= 'F') hot = 9 + key - 'A';
        // This key acts as A, the tenth entry; the range check below ignores it in the 8-colour
        // list.
        if (character == 0 && key == KEY_CTRL_XTT) hot = 9;
        if (hot >= 0) {
            if (hot < list.total && !disabled(list.entries[hot], mask)) {
                chosen = list.entries[hot].code;
                break;
            }
            continue;
        }
        if (character == 1) continue;
        if (key == KEY_CTRL_EXE) {
            chosen = current;
            break;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_AC || key == KEY_CTRL_QUIT) break;
        if (key == KEY_CTRL_UP) step = -1;
        if (key == KEY_CTRL_DOWN) step = 1;
        // A whole column's length tells step_once to change columns.
        if (key == KEY_CTRL_LEFT) step = -list.rows;
        if (key == KEY_CTRL_RIGHT) step = list.rows;
    }
    if (opened) popup_close();
    if (own_popup != 0) restore_print_and_cursor(&entry);
    restore_shift_state(&entry);
    *code = chosen;
    // After a hot key this is the character typed, not EXE.
    return key;
}

// The caller's own variable is untouched, so it must test for 255 before storing the answer.
uint8_t popup_choose_color_8(uint8_t code) {
    (void)popup_choose_color(0, &code, COLOR_LIST_8, 0, 1);
    return code;
}

uint8_t popup_choose_color_masked(uint32_t mask, uint8_t code) {
    (void)popup_choose_color(0, &code, COLOR_LIST_8, mask, 1);
    return code;
}

// Mask bits 0x8000 and 0x4000 disable the entries with codes 253 and 254.
uint8_t popup_choose_color_10(uint32_t mask, uint8_t code) {
    (void)popup_choose_color(0, &code, COLOR_LIST_10, mask, 1);
    return code;
}
