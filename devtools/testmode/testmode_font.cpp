// TEST MODE's font and language test menu, its character-code pages in the normal, mini and
// mini-mini fonts and in the two code-page glyph sets, and the font comparison (see testmode.h).
#include <algorithm>
#include <array>
#include <cstring>

#include "base/display.h"
#include "base/system_state.h"
#include "devtools/testmode/testmode.h"
#include "devtools/testmode/testmode_screen.h"
#include "storage/graph/graph_funcs.h"
#include "sysui/catalog.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// ---- Shared -----------------------------------------------------------------------------------

constexpr std::array<uint8_t, 7> kLeadBytes = {0, 0x7F, 0xF7, 0xF9, 0xE5, 0xE6, 0xE7};
// The colours of the pages by index, and their names on the mini-font page.
constexpr std::array<int, 8> kColours = {COLOR_BLACK, COLOR_BLUE, COLOR_RED,    COLOR_MAGENTA,
                                         COLOR_GREEN, COLOR_CYAN, COLOR_YELLOW, COLOR_WHITE};
// Parallel to kColours: one index picks both the colour and its name, so the two arrays must keep
// the same order and length.
constexpr std::array<const char*, 8> kColourNames = {"BLACK", "BLUE", "RED",    "MAGENTA",
                                                     "GREEN", "CYAN", "YELLOW", "WHITE"};
// Indexes into kColours, not colour values: 0 is black and 7 is white, so the pages start black on
// white.
constexpr int kForegroundStart = 0;
constexpr int kBackgroundStart = 7;

bool is_lead_byte(uint32_t byte) {
    // The 0 in kLeadBytes stands for the page of single-byte characters and is not a lead byte,
    // hence the separate test. Without it, byte 0 would count as one.
    return byte != 0 && std::find(kLeadBytes.begin(), kLeadBytes.end(), byte) != kLeadBytes.end();
}

// The cells the mini and mini-mini pages leave empty: on page 0 the byte 0 and the lead bytes,
// which alone are the first half of a two-byte character, not a character. On the other pages
// every code is drawn.
bool mini_cell_empty(uint8_t lead, uint32_t byte) {
    // Example: byte 0x7F is left out on page 0, but on the page of lead 0xE5 the pair E5 7F is
    // drawn.
    return lead == 0 && (byte == 0 || is_lead_byte(byte));
}

// The character of the code on a page: the byte alone on page 0, else the lead and the byte.
void character_of(uint8_t lead, uint32_t byte, uint8_t* out) {
    // out needs three bytes. Lead 0 with byte 0x41 gives 41 00; lead 0x7F with byte 0x50 gives 7F
    // 50 00. A byte of 0 ends the string early, which leaves the lead byte alone on a two-byte
    // page.
    int at = 0;
    if (lead != 0) out[at++] = lead;
    out[at++] = static_cast<uint8_t>(byte);
    out[at] = 0;
}

int step(int value, int delta, int modulo) {
    // The remainder of a negative number is negative in C++, so modulo is added and the remainder
    // taken again. step(0, -1, 8) goes -1, 7, 7; step(7, 1, 8) goes 0, 8, 0. The result lies in 0
    // to modulo - 1, so it can be used directly as an array index.
    return ((value + delta) % modulo + modulo) % modulo;
}

// The lead byte as "7F**" at a pixel or grid position, black on white.
void lead_label(uint8_t lead, char* out) {
    // Callers provide five bytes: four characters and the terminating 0.
    testmode_print_hex_byte(lead, out);
}

// An empty menu 0 registered and its bar drawn.
constexpr FkeyMenu kEmptyMenu{};
void empty_bar() {
    // Old menus go first, so that menu 0 is the one left to draw. kEmptyMenu is a namespace
    // constant, so the pointer registered here stays valid after the return.
    fkey_reset_menus();
    fkey_register_menu(0, &kEmptyMenu);
    fkey_draw_bar();
}

// The status bar off while a page fills the whole display, and back afterwards; its rows white
// both times.
void status_rows_white() {
    // Both corners are inclusive, hence the - 1 on the width and on the row count.
    const FillRect rows{0, 0, DISP_WIDTH - 1, DISP_STATUS_ROWS - 1, FILL_COLOR, {}};
    disp_area_fill(&rows, RGB565_WHITE);
}
// Must be paired with status_bar_on(). The pages that call it have no return in between, and one
// added there would leave the bar switched off for the rest of the system.
void status_bar_off() {
    AppStatusBarSwitch = 0;
    status_rows_white();
}
void status_bar_on() {
    // The rows are whitened to remove what the page drew there; setting status_dirty then marks
    // the bar as needing to be drawn again.
    status_rows_white();
    AppStatusBarSwitch = 1;
    status_dirty = 1;
}

// ---- Normal-font pages
// ---------------------------------------------------------------------------

constexpr std::array<uint32_t, 4> kNormalStyles = {0, TEXT_REVERSE, TEXT_TRANSPARENT,
                                                   TEXT_TRANSPARENT | TEXT_REVERSE};

// Draws half a code page as 16 columns by 8 rows. The column is the high digit of the byte and the
// row the low one: half 0 has the low digits 0 to 7, half 1 has 8 to F. style, fg and bg are
// indexes and must already be in range.
void normal_screen(uint8_t lead, int half, int style, int fg, int bg) {
    tm_clear_display();
    for (uint32_t r = 8 * half; r < 8 * half + 8u; ++r) {
        for (uint32_t h = 0; h < 16; ++h) {
            const uint32_t byte = h * 16 + r;
            // Lead bytes are left out on all pages here, unlike on the mini pages, where this
            // applies to page 0 alone.
            if (is_lead_byte(byte) || (lead == 0 && byte == 0)) continue;
            uint8_t character[3] = {};
            character_of(lead, byte, character);
            // r % 8 brings the second half back to the top rows. Byte 0x4A has h = 4 and r = 10,
            // so it stands at column 4, row 2 of half 1.
            text_locate(static_cast<int32_t>(h), static_cast<int32_t>(r % 8));
            text_put_string_colors(character, kNormalStyles[static_cast<size_t>(style)],
                                   kColours[static_cast<size_t>(fg)],
                                   kColours[static_cast<size_t>(bg)]);
        }
    }
    char label[5] = {};
    lead_label(lead, label);
    // Column 16 is the first one to the right of the characters, which take columns 0 to 15.
    tm_print_at(16, 0, label);
}

// ---- Mini-font table -------------------------------------------------------------------------

constexpr std::array<const char*, 4> kMiniStyleNames = {"NORMAL", "REV", "OR", "OR&REV"};
// Just right of the grid, which ends at x 240.
constexpr int32_t kMiniInfoX = 252;
// The grid has 240 / 16 = 15 columns and 160 / 20 = 8 rows. The loops and character positions in
// mini_screen rely on these figures, partly as plain numbers, so change them together.
constexpr int32_t kGridRight = 240;
constexpr int32_t kGridBottom = 160;
constexpr int32_t kGridColumn = 16;
constexpr int32_t kGridRow = 20;

void grid_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t size) {
    // A fresh cursor for each line, so no drawing state passes from one line to the next.
    PlotCursor cursor{PLOT_TO_VRAM, {}, 0, 0, 0};
    const ShapeRecord line{x1, y1, x2, y2, 2, SHAPE_LINE, STYLE_PLAIN, COMBINE_SET, 0, 0};
    disp_line_bresenham(&cursor, &line, RGB565_BLACK, size, 0, 0);
}

void mini_screen(uint8_t lead, int half, int style, int fg, int bg) {
    tm_clear_display();
    const auto info = [](int32_t y, const char* text) {
        (void)text_draw(kMiniInfoX, y, tm_text(text), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
    };
    info(72, kColourNames[static_cast<size_t>(fg)]);
    info(96, kColourNames[static_cast<size_t>(bg)]);
    info(120, kMiniStyleNames[static_cast<size_t>(style)]);
    char label[5] = {};
    lead_label(lead, label);
    info(168, label);
    // The box of point size 3 along the top and left edges, then the single-pixel grid.
    constexpr int32_t kBoxPoint = 3;
    grid_line(0, 0, kGridRight, 0, kBoxPoint);
    grid_line(0, 0, 0, kGridBottom, kBoxPoint);
    // The end value is included to close the grid: 16 vertical lines around 15 columns and, below,
    // 9 horizontal lines around 8 rows.
    for (int32_t x = 0; x <= kGridRight; x += kGridColumn) grid_line(x, 0, x, kGridBottom, 1);
    for (int32_t y = 0; y <= kGridBottom; y += kGridRow) grid_line(0, y, kGridRight, y, 1);
    for (uint32_t k = 0; k < 8; ++k) {
        const uint32_t r = 8 * half + k;
        // Fifteen columns, so the codes 0xF0 to 0xFF are not on this page.
        for (uint32_t h = 0; h < 15; ++h) {
            const uint32_t byte = h * 16 + r;
            if (mini_cell_empty(lead, byte)) continue;
            uint8_t character[3] = {};
            character_of(lead, byte, character);
            // The position is worked out anew for each cell because text_draw_mini takes x and y
            // by pointer and can move them. The 2 is the distance from the grid line: byte 0x4A in
            // half 1 has h = 4 and k = 2 and goes to (66, 42).
            int32_t x = static_cast<int32_t>(2 + 16 * h);
            int32_t y = static_cast<int32_t>(2 + 20 * k);
            (void)text_draw_mini(&x, &y, character, static_cast<uint32_t>(style), -1,
                                 disp_palette_color(kColours[static_cast<size_t>(fg)]),
                                 disp_palette_color(kColours[static_cast<size_t>(bg)]), 1, nullptr);
        }
    }
}

// ---- Mini-mini pages
// -----------------------------------------------------------------------------

constexpr std::array<uint32_t, 10> kMiniMiniFlags = {0, 1, 2, 3, 4, 0x10, 0x11, 0x12, 0x13, 0x14};

// The settings of the mini-mini pages, changed by the function keys and kept from page to page.
// fg, bg and flag are indexes into the tables above.
struct MiniMiniState {
    int fg = kForegroundStart;
    int bg = kBackgroundStart;
    int flag = 0;
    int32_t width = -1;
    // From 0 to 7. Odd modes use the chosen background instead of white, and modes 4 to 7 use
    // width instead of -1. In mode 5 both apply; in mode 0 neither does.
    int mode = 0;
};

void minimini_screen(uint8_t lead, int half, const MiniMiniState& s) {
    tm_clear_display();
    char label[5] = {};
    lead_label(lead, label);
    tm_print_at(16, 5, label);
    // Nine rows are drawn per half, so the two overlap: low digits 0 to 8 first, then 7 to F.
    // Digits 7 and 8 appear on both.
    const uint32_t first = half == 0 ? 0 : 7;
    const uint16_t background =
        s.mode % 2 == 0 ? RGB565_WHITE : disp_palette_color(kColours[static_cast<size_t>(s.bg)]);
    const int32_t width = s.mode >= 4 ? s.width : -1;
    for (uint32_t k = 0; k < 9; ++k) {
        const uint32_t r = first + k;
        // x is set once per row and handed on from character to character, so each one starts
        // where the last drawing left it. There is no fixed grid, and a code that is skipped takes
        // up no room.
        int32_t x = 2;
        int32_t y = static_cast<int32_t>(2 + 11 * k);
        // Fourteen columns: codes from 0xE0 up are not drawn here.
        for (uint32_t h = 0; h < 14; ++h) {
            const uint32_t byte = h * 16 + r;
            if (mini_cell_empty(lead, byte)) continue;
            uint8_t character[3] = {};
            character_of(lead, byte, character);
            (void)text_draw_minimini(&y, &x, character, kMiniMiniFlags[static_cast<size_t>(s.flag)],
                                     width, disp_palette_color(kColours[static_cast<size_t>(s.fg)]),
                                     background, 1, nullptr);
        }
    }
}

// ---- Code-page pages -----------------------------------------------------------------------

constexpr std::array<uint32_t, 5> kCodePageFlags = {
    0, TEXT_REVERSE, TEXT_TRANSPARENT, TEXT_TRANSPARENT | TEXT_REVERSE, TEXT_COMPLEMENT_FG};
// Below the six character rows, which end at y 6 * 24 = 144.
constexpr int32_t kCodePageLabelX = 324;
constexpr int32_t kCodePageLabelY = 168;

// Shows 96 trail bytes of one lead in a fixed grid of 24 by 24 pixels. With lead 0, character_of
// leaves the lead out and the same 96 codes are drawn as single bytes.
void codepage_screen(uint32_t lead, int half, int flag, int fg, int bg) {
    tm_clear_display();
    char label[5] = {};
    lead_label(static_cast<uint8_t>(lead), label);
    (void)text_draw(kCodePageLabelX, kCodePageLabelY, tm_text(label), 0, -1, RGB565_BLACK,
                    RGB565_WHITE, 1);
    // Half 0 covers trail bytes 0x40 to 0x9F and half 1 covers 0xA0 to 0xFF; values below 0x40 are
    // not shown. No code is skipped, unlike on the other pages.
    const uint32_t first = half == 0 ? 0x40 : 0xA0;
    for (uint32_t row = 0; row < 6; ++row) {
        for (uint32_t c = 0; c < 16; ++c) {
            // Example for half 0: row 2, column 3 is 0x40 + 32 + 3 = 0x63, drawn at (72, 48).
            const uint32_t trail = first + 16 * row + c;
            uint8_t character[3] = {};
            character_of(static_cast<uint8_t>(lead), trail, character);
            (void)text_draw(static_cast<int32_t>(24 * c), static_cast<int32_t>(24 * row), character,
                            kCodePageFlags[static_cast<size_t>(flag)], -1,
                            disp_palette_color(kColours[static_cast<size_t>(fg)]),
                            disp_palette_color(kColours[static_cast<size_t>(bg)]), 1);
        }
    }
}

// ---- The menu --------------------------------------------------------------------------------

constexpr std::array<const char*, 12> kMenuLines = {
    "--- TEST ---",     "[1]:Character Code", "[2]:Mini Chara Code", "[3]:MiniMini Chara ",
    "[4]:Message Data", "[5]:SETUP",          "[6]:Popup Test",      "[7]:Font Comparison",
    "[8]:GB Code",      "[9]:SJIS Code",      "[0]:Function Menu",   "[A]:Color Set"};
constexpr int32_t kMenuWindow = 8;
// Twelve menu lines less the window of eight. A line added to kMenuLines needs this raised too, or
// it can't be scrolled into view; set too high, it would make the window read past the array.
constexpr int32_t kMenuLastTop = 4;
constexpr char kSetupAll[] = "All";

// ---- Font comparison ---------------------------------------------------------------------------

constexpr int32_t kInputBytes = 12;
constexpr int32_t kInputColumn = 7;  // behind " Input:" on row 2
// The same row 2 in pixels, for the input-line services that take a y instead of a row.
constexpr int32_t kInputY = 2 * TEXT_CELL_HEIGHT;
// These two codes are put into the menu entries below and come back as control keys in
// testmode_font_comparison, whose switch handles them.
constexpr int32_t kCaseSwitch = 5;
constexpr int32_t kCharSelect = 6;
constexpr int16_t kLabelCase = 775;
constexpr int16_t kLabelCharSelect = 673;
constexpr FkeyMenu kComparisonMenu = {{{},
                                       {},
                                       {},
                                       {},
                                       {kLabelCase, FKEY_KIND_CONTROL, kCaseSwitch},
                                       {kLabelCharSelect, FKEY_KIND_CONTROL, kCharSelect}}};
constexpr KeyCode kSelectLeft = KEY_CTRL_CLIP_LEFT;
constexpr KeyCode kSelectRight = KEY_CTRL_CLIP_RIGHT;
constexpr int32_t kFieldEnd = 12;

// Rebuilds the whole screen except the input and the results. It is needed again after the
// character catalogue, so callers must draw those parts themselves afterwards.
void comparison_frame() {
    tm_clear_display();
    fkey_reset_menus();
    fkey_register_menu(0, &kComparisonMenu);
    fkey_draw_bar();
    tm_print_row(0, " < Font Comparison >  ");
    tm_print_row(2, " Input:");
}

void comparison_line(const uint8_t* input, int32_t scroll, int32_t cursor) {
    (void)input_line_draw(0, input, scroll, cursor, 0, kInputColumn, kInputY, TEXT_COLUMNS, 0, 4,
                          0);
}

// The input in the normal and the mini font, plain and reversed, and its two widths.
void comparison(const uint8_t* input, bool measured_by_drawing, bool reversed_widths) {
    // Clears the result area first, so that nothing of a longer input or a wider number remains
    // beside a shorter one.
    disp_fill_content_clipped(0, 96, 377, 167, COLOR_WHITE);
    text_draw_field(COLOR_BLACK, input, 0, 96, 18, 0, kFieldEnd);
    text_draw_field(COLOR_BLACK, input, 0, 120, 18, 1, kFieldEnd);
    (void)text_print_mini_at(20, 5, input, COLOR_BLACK, 0x10);
    (void)text_print_mini_at(20, 6, input, COLOR_BLACK, 0x12);
    int32_t mini = 0;
    int32_t minimini = 0;
    // Two ways to get the same widths, chosen by the caller. Here the text is run through the
    // drawing functions from (0, 0), with the argument that is 1 on the code pages set to 0; the
    // mini width is the x it ends at, the mini-mini width is the return value.
    if (measured_by_drawing) {
        int32_t x = 0;
        int32_t y = 0;
        (void)text_draw_mini(&x, &y, input, 0, -1, RGB565_BLACK, RGB565_WHITE, 0, nullptr);
        mini = x;
        int32_t mx = 0;
        int32_t my = 0;
        minimini =
            text_draw_minimini(&my, &mx, input, 0, -1, RGB565_BLACK, RGB565_WHITE, 0, nullptr);
    } else {
        // The other way asks the width functions directly and draws nothing.
        mini = text_width_mini(input);
        minimini = text_width_minimini(input, 0);
    }
    // Twelve bytes are enough for the longest 32-bit value, "-2147483648", with its terminating 0.
    char text[12] = {};
    testmode_format_int(text, mini);
    text_draw_field(COLOR_BLACK, tm_text(text), 0, 144, 18, reversed_widths ? 1 : 0, kFieldEnd);
    testmode_format_int(text, minimini);
    text_draw_field(COLOR_BLACK, tm_text(text), 0, 144, 90, reversed_widths ? 1 : 0, kFieldEnd);
}

// Capital and small letters swapped in the ALPHA states.
void switch_case() {
    // The tests read the old state and write to next. Testing the changing value instead would
    // turn ALPHA into small letters and straight back. A state outside the four stays as it was
    // and is simply set again.
    const uint8_t state = system_state.shift_state;
    uint8_t next = state;
    if (state == KEY_STATE_ALPHA) next = KEY_STATE_ALPHA_LOWER;
    if (state == KEY_STATE_ALPHA_LOWER) next = KEY_STATE_ALPHA;
    if (state == KEY_STATE_ALPHA_LOCK) next = KEY_STATE_ALPHA_LOWER_LOCK;
    if (state == KEY_STATE_ALPHA_LOWER_LOCK) next = KEY_STATE_ALPHA_LOCK;
    (void)status_set_shift_state(next);
    key_set_cursor_for_state();
    // Comes last, because setting the cursor for the new state may have changed the cursor; the
    // input line is drawn by comparison_line.
    text_cursor_hide();
}

}  // namespace

// Goes through seven pages of two halves, one key each. The keys for style and colours redraw the
// page from its first half, and any other key moves on, EXIT included. The settings last across
// pages, and the function ends after the last half.
void testmode_show_char_codes() {
    int style = 0;
    int fg = kForegroundStart;
    int bg = kBackgroundStart;
    for (size_t page = 0; page < kLeadBytes.size(); ++page) {
        // No step in the loop head: the key decides whether the half advances, and setting half to
        // 0 restarts the page with the new setting.
        for (int half = 0; half < 2;) {
            normal_screen(kLeadBytes[page], half, style, fg, bg);
            KeyCode key = 0;
            const int kind = tm_key(&key);
            if (kind == 1 && (key == '1' || key == '2')) {
                // 4 is the size of kNormalStyles, and the 8 used for the colours is the size of
                // kColours.
                style = step(style, key == '1' ? 1 : -1, 4);
                half = 0;
            } else if (kind == 0 && (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN)) {
                fg = step(fg, key == KEY_CTRL_UP ? 1 : -1, 8);
                half = 0;
            } else if (kind == 0 && (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT)) {
                bg = step(bg, key == KEY_CTRL_RIGHT ? 1 : -1, 8);
                half = 0;
            } else {
                // Everything not handled above ends up here, including characters other than 1 and
                // 2.
                ++half;
            }
        }
    }
}

void testmode_show_mini_codes() {
    status_bar_off();
    empty_bar();
    int style = 0;
    int fg = kForegroundStart;
    int bg = kBackgroundStart;
    for (size_t page = 0; page < kLeadBytes.size(); ++page) {
        for (int half = 0; half < 2;) {
            mini_screen(kLeadBytes[page], half, style, fg, bg);
            KeyCode key = 0;
            // The comparison relies on the codes of F1 to F6 being consecutive and ascending.
            if (tm_key(&key) == 0 && key >= KEY_CTRL_F1 && key <= KEY_CTRL_F6) {
                // Odd-numbered keys step forward and even-numbered ones back: F1 and F2 change the
                // foreground, F3 and F4 the background, F5 and F6 the style. F4 gives (4 - 1) % 2
                // = 1, so -1.
                const int delta = (key - KEY_CTRL_F1) % 2 == 0 ? 1 : -1;
                if (key <= KEY_CTRL_F2)
                    fg = step(fg, delta, 8);
                else if (key <= KEY_CTRL_F4)
                    bg = step(bg, delta, 8);
                else
                    style = step(style, delta, 4);
                // Skips the ++half below, so the same half is drawn again with the new setting.
                continue;
            }
            ++half;
        }
    }
    status_bar_on();
}

void testmode_show_minimini_codes() {
    empty_bar();
    // Declared outside the loops so that the choices carry over to the following pages.
    MiniMiniState s;
    for (size_t page = 0; page < kLeadBytes.size(); ++page) {
        for (int half = 0; half < 2;) {
            minimini_screen(kLeadBytes[page], half, s);
            KeyCode key = 0;
            const int kind = tm_key(&key);
            if (kind == 0) {
                // Inside this switch, continue goes on with the loop over half and redraws the
                // same half, while break leaves only the switch and reaches ++half. A new setting
                // key has to end in continue.
                switch (key) {
                    case KEY_CTRL_F1:
                        s.fg = step(s.fg, 1, 8);
                        continue;
                    case KEY_CTRL_F2:
                        s.bg = step(s.bg, 1, 8);
                        continue;
                    case KEY_CTRL_F3:
                        s.flag = step(s.flag, 1, static_cast<int>(kMiniMiniFlags.size()));
                        continue;
                    case KEY_CTRL_F4:
                        // The width has no limits here and starts at -1. F4 and F5 change it in
                        // every mode, but minimini_screen uses it from mode 4 on, so below that
                        // the presses show nothing until F6 gets there.
                        ++s.width;
                        continue;
                    case KEY_CTRL_F5:
                        --s.width;
                        continue;
                    case KEY_CTRL_F6:
                        s.mode = step(s.mode, 1, 8);
                        continue;
                    // The arrow keys change nothing and do not move on either; the same half is
                    // just drawn again.
                    case KEY_CTRL_UP:
                    case KEY_CTRL_DOWN:
                    case KEY_CTRL_LEFT:
                    case KEY_CTRL_RIGHT:
                        continue;
                    default:
                        break;
                }
            }
            ++half;
        }
    }
}

void testmode_show_codepage_codes(int code_page) {
    constexpr int kShiftJis = 932;
    // 932 selects the SJIS glyphs; any other number gets the GB set. The menu passes 936 for that
    // one.
    if (code_page == kShiftJis) {
        font_select_sjis();
    } else {
        font_select_gb();
    }
    status_bar_off();
    empty_bar();
    int flag = 0;
    int fg = kForegroundStart;
    int bg = kBackgroundStart;
    // Leaves both loops by a flag instead of a return, so that the status bar and the font slots
    // are put back below on every way out.
    bool ended = false;
    constexpr uint32_t kFirstLead = 0x81;
    constexpr uint32_t kLastLead = 0xFE;
    // The step jumps from the single-byte page 0 to 0x81 and then counts up to 0xFE. That makes 1
    // + 126 pages of two halves, which is why EXIT and AC end this test early, unlike the other
    // code pages.
    for (uint32_t lead = 0; lead <= kLastLead && !ended; lead = lead == 0 ? kFirstLead : lead + 1) {
        for (int half = 0; half < 2 && !ended;) {
            codepage_screen(lead, half, flag, fg, bg);
            KeyCode key = 0;
            const int kind = tm_key(&key);
            if (kind == 0 && key == KEY_CTRL_F1) {
                fg = step(fg, 1, 8);
            } else if (kind == 0 && key == KEY_CTRL_F2) {
                bg = step(bg, 1, 8);
            } else if (kind == 0 && key == KEY_CTRL_F3) {
                flag = step(flag, 1, static_cast<int>(kCodePageFlags.size()));
            } else if (kind == 0 && (key == KEY_CTRL_EXIT || key == KEY_CTRL_AC)) {
                ended = true;
            } else {
                ++half;
            }
        }
    }
    status_bar_on();
    // Undoes the glyph selection made at the start; without it the chosen code-page glyphs would
    // stay selected after the test.
    font_clear_slots();
}

void testmode_font_comparison() {
    // Takes the Graph select bit off function 13: the hidden key stays off until it is selected
    // again, and EXE in an ALPHA lock stays EXE here.
    (void)gfunc_flag_set(TESTMODE_ACCESS_FUNCTION, 0, 0xFF);
    comparison_frame();
    // Twelve bytes of text and a terminating 0. The limit counts bytes, so a two-byte character
    // uses two of them. Zero-filled, it starts as an empty string.
    uint8_t input[kInputBytes + 1] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    for (;;) {
        // Drawn again before each key, so the branches below need only change input, cursor and
        // scroll.
        comparison_line(input, scroll, cursor);
        KeyCode key = 0;
        const int kind = tm_key(&key);
        if (kind == 1) {
            // Codes 13 and 14 are dropped instead of being inserted as characters. The other
            // characters go in at the cursor, and the call returns the new cursor position.
            if (key != 13 && key != 14) cursor = input_insert_char(cursor, input, kInputBytes, key);
            continue;
        }
        switch (key) {
            // The editing keys share one call, which gets cursor and scroll by pointer and can
            // move both.
            case KEY_CTRL_AC:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
            case KEY_CTRL_DEL:
            case KEY_CTRL_PASTE:
            case kSelectLeft:
            case kSelectRight:
                (void)input_edit_key(input, &key, &cursor, &scroll, kInputBytes, kInputColumn,
                                     kInputY, 0, TEXT_COLUMNS, 4, 0);
                break;
            case kCaseSwitch:
                switch_case();
                break;
            case kCharSelect: {
                const uint16_t chosen = catalog_char_select(1);
                // 0 means that no character was chosen: the input stays as it is and no comparison
                // is made.
                if (chosen == 0) break;
                // The catalogue has used the display, so the frame, the input line and the results
                // are all drawn again, in that order because the frame clears the display.
                comparison_frame();
                cursor = input_insert_char(cursor, input, kInputBytes, chosen);
                comparison_line(input, scroll, cursor);
                // After a catalogue choice the widths come from the width functions and are shown
                // reversed; EXE measures by drawing and shows them plain. The look of the numbers
                // therefore tells which way they were obtained, and pressing EXE next compares the
                // two for the same input.
                comparison(input, false, true);
                break;
            }
            case KEY_CTRL_EXE:
                comparison(input, true, false);
                break;
            case KEY_CTRL_EXIT:
                tm_clear_display();
                // Takes the comparison menu off again, so its two keys do not stay registered
                // after the return.
                fkey_reset_menus();
                return;
            default:
                break;
        }
    }
}

void testmode_font_menu(const MsgViewApps& apps) {
    tm_clear_display();
    int32_t top = 0;
    for (;;) {
        // Shows eight lines from top on. With top at its limit of 4 these are entries 4 to 11, the
        // last of the array.
        tm_print_rows(kMenuLines.data() + top, kMenuWindow);
        KeyCode key = 0;
        const int kind = tm_key(&key);
        // Control keys either leave or scroll by one line within 0 to kMenuLastTop; the rest are
        // ignored and the menu is printed again.
        if (kind == 0) {
            if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) return;
            if (key == KEY_CTRL_UP && top > 0) --top;
            if (key == KEY_CTRL_DOWN && top < kMenuLastTop) ++top;
            continue;
        }
        // Needed as an output argument of the setup screen; its value is not used here.
        int changed = 0;
        // The choice does not look at top, so an entry works even while its line is scrolled out
        // of the window: A opens the colour menu from the first screen as well.
        switch (key_selection_letter(key)) {
            case '1':
                testmode_show_char_codes();
                break;
            case '2':
                testmode_show_mini_codes();
                break;
            case '3':
                testmode_show_minimini_codes();
                break;
            case '4':
                testmode_message_test_menu(apps);
                break;
            case '5':
                (void)setup_app_screen(kSetupAll, &changed);
                break;
            case '7':
                testmode_font_comparison();
                break;
            case '8':
                testmode_show_codepage_codes(936);
                break;
            case '9':
                testmode_show_codepage_codes(932);
                break;
            case '0':
                testmode_function_menu_input();
                break;
            case 'A':
                testmode_colour_select_menu();
                break;
            default:  // '6' and the rest: nothing
                break;
        }
    }
}
