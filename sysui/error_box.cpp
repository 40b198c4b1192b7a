// Error codes and error boxes. The boxes draw with the popup and message routines and wait through
// the key-wait loop; the only state kept here is the examination-mode hook.
#include "sysui/error_box.h"

#include <cstdio>
#include <cstring>

#include "base/calc_string.h"
#include "base/display.h"
#include "base/system_state.h"
#include "sysui/evaltool_notes.h"
#include "sysui/exam_mode.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Codes whose box lines are messages of the current language; unlisted codes fall back to
// "Error No[n]".
constexpr ErrorCodeEntry kTable[] = {
    {1, {56, 57, 58}},        {2, {79, 80, 81}},        {3, {82, 83, 84}},
    {4, {76, 77, 78}},        {5, {85, 86, 87}},        {6, {88, 89, 90}},
    {7, {91, 92, 93}},        {8, {94, 95, 96}},        {9, {97, 98, 99}},
    {10, {100, 101, 102}},    {11, {103, 104, 105}},    {12, {106, 107, 108}},
    {13, {109, 110, 111}},    {14, {112, 113, 114}},    {15, {115, 116, 117}},
    {16, {1709, 1710, 1711}}, {17, {121, 122, 123}},    {18, {124, 125, 126}},
    {19, {127, 128, 129}},    {20, {130, 131, 132}},    {21, {133, 134, 135}},
    {22, {136, 137, 138}},    {23, {73, 74, 75}},       {24, {139, 140, 141}},
    {25, {142, 143, 144}},    {26, {145, 146, 147}},    {28, {152, 153, 154}},
    {29, {70, 71, 72}},       {30, {67, 68, 69}},       {31, {79, 80, 81}},
    {32, {79, 80, 81}},       {33, {152, 153, 154}},    {34, {698, 699, 700}},
    {35, {602, 603, 604}},    {36, {726, 727, 728}},    {37, {482, 483, 484}},
    {38, {460, 461, 462}},    {39, {425, 426, 427}},    {40, {655, 656, 657}},
    {41, {707, 708, 709}},    {42, {704, 705, 706}},    {43, {479, 480, 481}},
    {44, {717, 718, 719}},    {46, {667, 668, 669}},    {48, {787, 788, 789}},
    {49, {879, 880, 881}},    {50, {873, 874, 875}},    {51, {876, 877, 878}},
    {52, {882, 883, 884}},    {54, {904, 905, 906}},    {55, {1573, 1574, 1575}},
    {57, {1567, 1568, 1569}}, {58, {1727, 1728, 1729}}, {59, {1754, 1755, 1756}},
    {60, {1590, 1591, 1592}}, {62, {677, 678, 679}},    {63, {1691, 1692, 1693}},
    {64, {1694, 1695, 1696}}, {65, {1697, 1698, 1699}}, {66, {1700, 1701, 1702}},
    {67, {1703, 1704, 1705}}, {68, {1706, 1707, 1708}}, {69, {1712, 1713, 1714}},
    {70, {1718, 1719, 1720}}, {71, {1724, 1725, 1726}}, {72, {1730, 1731, 1732}},
    {73, {1733, 1734, 1735}}, {74, {1617, 1618, 1619}}, {75, {1715, 1716, 1717}},
    {76, {1932, 1933, 1934}}, {77, {2007, 2008, 2009}}, {78, {2010, 2011, 2012}},
    {79, {2015, 2016, 2017}}, {80, {2024, 2025, 2026}}, {81, {1736, 1737, 1738}},
    {82, {1739, 1740, 1741}}, {83, {1984, 1985, 1986}}, {84, {1946, 1947, 1948}},
    {85, {2028, 2029, 2030}}, {86, {1955, 1956, 1957}}, {87, {2147, 2148, 2149}},
    {89, {2228, 2229, 2230}}, {90, {2231, 2232, 2233}}, {91, {2234, 2235, 2236}},
    {92, {2237, 2238, 2239}}, {93, {2240, 2241, 2242}}, {94, {2243, 2244, 2245}},
};
// err_code_table hands out a bare pointer, so ERR_TABLE_COUNT is the only length a caller has to
// walk the table with. A row added or removed here must change that constant too, or the build
// stops.
static_assert(sizeof(kTable) / sizeof(kTable[0]) == ERR_TABLE_COUNT);

// Popup sizes count the text lines: three message lines and the "Press:[EXIT]" line make 4. Code
// 27 has four message lines of its own and so needs 5.
constexpr int32_t kErrorBoxSize = 4;
constexpr int32_t kCantSolveSize = 5;
// Every buffer given to err_fallback_line must hold this many bytes. The longest line, "Error
// No[-2147483648]", takes 21 characters and the terminator, so no code is cut.
constexpr int32_t kFallbackLineBytes = 48;

// WARNING boxes span x 11..372; tops and bottoms by size 0..5 (1 and 2 are refused).
constexpr int32_t kWarnX1 = 11;
constexpr int32_t kWarnX2 = 372;
// Indexed directly by size, so entry 0 is only a filler. Size 4, for example, spans rows 13 to
// 153.
constexpr int32_t kWarnTop[6] = {0, 62, 38, 38, 13, 13};
constexpr int32_t kWarnBottom[6] = {0, 130, 130, 154, 153, 177};
constexpr int32_t kWarnTextX = 21;
constexpr int32_t kWarnTextRight = 359;

// The print state and graph cursor every box keeps around its lifetime.
struct SavedScreenState {
    TextPrintState print;
    GraphCursorState cursor;
};

// Runs before the first popup or text call of a box, so that the state kept is the caller's and
// not one the box has already changed. The early returns of the boxes come before this call, which
// keeps it paired with leave_box on every path.
SavedScreenState enter_box() {
    SavedScreenState s{};
    text_state_save_full(&s.print);
    popup_graph_cursor_take(&s.cursor);
    return s;
}

void leave_box(const SavedScreenState& s) {
    text_state_restore(&s.print);
    popup_graph_cursor_put_back(&s.cursor);
}

// The keys that end an error box, a text box and a WARNING without a question. err_wait_exit_key
// turns the accepted code into an offset from KEY_CTRL_EXIT, so a key added here also adds a
// possible answer there.
bool is_exit_key(KeyCode code) {
    return code == KEY_CTRL_EXIT || code == KEY_CTRL_AC || code == KEY_CTRL_LEFT ||
           code == KEY_CTRL_RIGHT || code == KEY_CTRL_QUIT;
}

// Waits for F1 (1) or EXIT, F6, QUIT (0); everything else, AC included, is ignored.
int wait_yes_no(bool cancel_shift) {
    for (;;) {
        // Inside the loop, so the shift state is cleared again before each wait, also after a key
        // that was ignored.
        if (cancel_shift) {
            status_set_shift_state(KEY_STATE_NONE);
            status_dirty = 1;
        }
        KeyCode code = 0;
        // An answer of 1 means a character key; its code is skipped before it can be compared with
        // the control codes below.
        if (key_wait(&code) == 1) continue;
        if (code == KEY_CTRL_F1) return 1;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_F6 || code == KEY_CTRL_QUIT) return 0;
    }
}

// A message at pixel (x, y) in black on white, in its own code page.
void draw_msg_line(int32_t message, int32_t x, int32_t y) {
    // Message 0 stands for an empty line, which lets a caller fill a fixed-size array only partly.
    if (message == 0) return;
    MessageText record{};
    // Leaves before any code page is selected, so a message without text needs no resetting.
    if (msg_get_text(message, &record) == nullptr) return;
    msg_select_codepage(record.code_page);
    text_draw(x, y, record.text, 0, kWarnTextRight, disp_palette_color(COLOR_BLACK),
              disp_palette_color(COLOR_WHITE), 1);
    // Page 0 is put back after each line, so the page of one message does not carry over to the
    // text drawn next.
    msg_select_codepage(0);
}

// A calculator text drawn cell by cell from (x, y): control characters move the pen, drawing
// stops at x 384 or row 192. Answers the end x.
int32_t draw_cells(const uint8_t* text, int32_t x, int32_t y) {
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    const uint16_t white = disp_palette_color(COLOR_WHITE);
    size_t i = 0;
    // The limits are tested before each character, so a control character that moves the pen past
    // the right or bottom edge ends the drawing as well.
    while (text[i] != 0 && x < DISP_WIDTH && y < 192) {
        uint32_t c = text[i];
        size_t n = 1;
        // A lead byte directly before the terminator is taken as a single byte. Joining it with
        // the zero would make the step of two jump over the end of the text.
        if (str_is_lead_byte(text[i]) != 0 && text[i + 1] != 0) {
            c = c << 8 | text[i + 1];
            n = 2;
        }
        if (c == TEXT_CC_BACK) {
            x -= TEXT_CELL_WIDTH;
        } else if (c == TEXT_CC_FORWARD) {
            x += TEXT_CELL_WIDTH;
        } else if (c == TEXT_CC_NEWLINE) {
            // A new line changes only the row and keeps x; going back to the left is a control
            // character of its own, and it goes to x 0 of the screen, not to the x passed in.
            y += TEXT_CELL_HEIGHT;
        } else if (c == TEXT_CC_LINE_START) {
            x = 0;
        } else {
            // Room for a two-byte character and its terminator; for a single byte the second
            // element is already the zero that ends the string.
            uint8_t one[3] = {text[i], n == 2 ? text[i + 1] : uint8_t{0}, 0};
            text_draw(x, y, one, 0, -1, black, white, 1);
            // One- and two-byte characters advance by the same cell, so three printed characters
            // end at the starting x plus three cell widths. err_warning_box uses that end to clear
            // the rest of the line.
            x += TEXT_CELL_WIDTH;
        }
        i += n;
    }
    return x;
}

}  // namespace

// ---- Table -------------------------------------------------------------------------------------

const ErrorCodeEntry* err_code_table() {
    return kTable;
}

const ErrorCodeEntry* err_find_code(int32_t code) {
    // Searched rather than indexed because the codes have gaps: 27, 45, 47, 53, 56, 61 and 88 have
    // no row. Codes are distinct, so the first match is the only one.
    for (const ErrorCodeEntry& e : kTable) {
        if (e.code == code) return &e;
    }
    return nullptr;
}

uint8_t* err_fallback_line(int32_t line, int32_t code, uint8_t* out) {
    const char* fixed = line == 1 ? "Undefinition    " : line == 2 ? "         Error  " : nullptr;
    if (fixed != nullptr) {
        std::snprintf(reinterpret_cast<char*>(out), kFallbackLineBytes, "%s", fixed);
    } else {
        // The cast makes the argument match %ld whatever type int32_t is on the platform.
        std::snprintf(reinterpret_cast<char*>(out), kFallbackLineBytes, "Error No[%ld]",
                      static_cast<long>(code));
    }
    return out;
}

// ---- Error box ---------------------------------------------------------------------------------

int err_raise(int32_t code) {
    // Code 95 is the refusal of examination mode: its box, by the rule of the refusals.
    if (code == CALC_ERR_EXAM_MODE) return exam_stack_check(0);
    // With save 1 the box opens a popup, so the screen beneath comes back without the caller
    // redrawing it, provided a save level was free.
    return err_box(code, 1);
}

int exam_mode_box(int own_popup) {
    constexpr int32_t kMsgExamMode = 2270;
    const SavedScreenState saved = enter_box();
    // Stays 0 when only the frame is drawn or no save level was free, so the closing step never
    // pops a level that belongs to another popup.
    int opened = 0;
    if (own_popup != 0) {
        opened = popup_open(kErrorBoxSize);
    } else {
        popup_frame_draw(POPUP_X1, popup_top_row[kErrorBoxSize], POPUP_X2,
                         popup_bottom_row[kErrorBoxSize]);
    }
    text_cursor_hide();
    popup_print_msg(kMsgExamMode, kErrorBoxSize, 1, 2);
    popup_print_msg(ERR_MSG_PRESS_EXIT, kErrorBoxSize, 1, 4);
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) == 1) continue;
        // A narrower set than is_exit_key: LEFT and RIGHT do not close this box, which is why it
        // runs its own loop.
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_AC || code == KEY_CTRL_QUIT) break;
    }
    leave_box(saved);
    if (opened != 0) popup_close();
    return 0;
}

int exam_stack_check(int force) {
    // The examination-mode module chooses where the screen beneath is kept.
    return exam_refusal_box(force);
}

int err_print_table_lines(int32_t code) {
    const ErrorCodeEntry* e = err_find_code(code);
    // Answers before anything is printed, so err_box can still put the fallback lines into the
    // same empty popup.
    if (e == nullptr) return 0;
    for (int32_t line = 1; line <= 3; ++line) {
        popup_print_msg(e->messages[line - 1], kErrorBoxSize, 1, line);
    }
    popup_print_msg(ERR_MSG_PRESS_EXIT, kErrorBoxSize, 1, 4);
    return 1;
}

int err_wait_exit_key() {
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) == 1) continue;  // character keys do not close a box
        // EXIT itself gives 0, so 0 is a normal answer and no sign of failure; QUIT gives 30029 -
        // 30002 = 27.
        if (is_exit_key(code)) return code - KEY_CTRL_EXIT;
    }
}

int err_box(int32_t code, int save) {
    // The evaluation tool's note names the error while its box is open.
    evaltool_note_error_text(code);
    // The note above has already run, so a call with code 0 empties the noted text although no box
    // appears.
    if (code == 0) return 0;
    const SavedScreenState saved = enter_box();
    const int32_t size = code == CALC_ERR_CANT_SOLVE ? kCantSolveSize : kErrorBoxSize;
    int opened = 0;
    // Only exactly 1 opens a popup; any other value draws the bare frame and leaves the redrawing
    // to the caller.
    if (save == 1) {
        // A full save stack leaves the lines on the bare screen; nothing is closed later.
        opened = popup_open(size);
    } else {
        popup_frame_draw(POPUP_X1, popup_top_row[size], POPUP_X2, popup_bottom_row[size]);
    }
    text_cursor_hide();
    // Code 27 has no table row, so it must be caught before the table lookup, which would
    // otherwise send it to the fallback lines.
    if (code == CALC_ERR_CANT_SOLVE) {
        for (int32_t line = 1; line <= 4; ++line) {
            popup_print_msg(ERR_MSG_CANT_SOLVE + line - 1, size, 1, line);
        }
        popup_print_msg(ERR_MSG_PRESS_EXIT, size, 1, 5);
    } else if (err_print_table_lines(code) == 0) {
        // One buffer serves all three lines, since each is printed before the next is formatted.
        // This branch runs only when the test above printed nothing; a code with a row has its
        // whole box, exit line included, drawn by that test.
        uint8_t line_text[kFallbackLineBytes];
        for (int32_t line = 1; line <= 3; ++line) {
            popup_print_text(size, err_fallback_line(line, code, line_text), 1, line, 0,
                             COLOR_BLACK, COLOR_WHITE);
        }
        popup_print_msg(ERR_MSG_PRESS_EXIT, size, 1, 4);
    }
    err_wait_exit_key();
    leave_box(saved);
    if (opened != 0) popup_close();
    // Emptied only after the key has come, so the error name can be read for as long as the box
    // waits.
    evaltool_note_error_text(0);
    return 0;
}

// ---- WARNING and ATTENTION
// -----------------------------------------------------------------------

bool err_warning_rect(int32_t size, int32_t* top, int32_t* bottom) {
    // Keeps the index inside the six-entry arrays and away from the filler at 0. On false both
    // outputs are left untouched.
    if (size < 1 || size > 5) return false;
    *top = kWarnTop[size];
    *bottom = kWarnBottom[size];
    return true;
}

namespace {

// Draws from the outside in, because each filled area covers what lies under it: border, red area,
// inner text box, then the title. With top 13 and bottom 153 the red starts at row 15 and the
// inner box at row 43, five rows above the first text line.
void titled_frame(int32_t top, int32_t bottom, int32_t title) {
    disp_rect_outline(kWarnX1, top, kWarnX2, bottom, COLOR_BLACK);
    // White along the top and left, black along the bottom and right: the outer frame looks
    // raised.
    disp_line_solid(12, top + 1, 371, top + 1, COLOR_WHITE);
    disp_line_solid(12, top + 1, 12, bottom - 1, COLOR_WHITE);
    disp_line_solid(13, bottom - 1, 371, bottom - 1, COLOR_BLACK);
    disp_line_solid(371, top + 2, 371, bottom - 1, COLOR_BLACK);
    disp_fill_content_clipped(13, top + 2, 370, bottom - 2, COLOR_RED);  // 0xF800
    popup_box_draw(17, top + 30, 365, bottom - 7, COLOR_BLACK);
    // The inner box has the two colours the other way round, white at the bottom and right, so it
    // looks sunken into the red area.
    disp_line_solid(17, bottom - 6, 366, bottom - 6, COLOR_WHITE);
    disp_line_solid(366, top + 30, 366, bottom - 6, COLOR_WHITE);
    disp_line_solid(18, top + 31, 365, top + 31, COLOR_BLACK);
    disp_line_solid(17, top + 30, 17, bottom - 7, COLOR_BLACK);
    // Drawn last and with a transparent background, so the red stays visible around the letters.
    text_draw_msg(-1, title, kWarnX1, top + 5, TEXT_TRANSPARENT, COLOR_WHITE);
}

}  // namespace

void err_warning_frame_draw(int32_t top, int32_t bottom) {
    titled_frame(top, bottom, ERR_MSG_WARNING);
}

void exam_attention_frame_draw(int32_t top, int32_t bottom) {
    titled_frame(top, bottom, ERR_MSG_ATTENTION);
}

int err_warning_box(int32_t size, const uint8_t* const* strings, int kind, int exit_mode,
                    const int32_t* numbers, const MessageText* const* records) {
    // A refused size answers 0, which a caller asking a question cannot tell from "No".
    if (size < 3 || size > 5) return 0;
    const SavedScreenState saved = enter_box();
    text_cursor_hide();
    const int32_t top = kWarnTop[size];
    const int32_t bottom = kWarnBottom[size];
    // Pushes the WARNING rectangle itself, as it differs from the popup rectangle of the same
    // size. The answer decides whether popup_close runs at the end.
    const int pushed = popup_push(kWarnX1, top, kWarnX2, bottom);
    // Drawn even without a save level: the warning must be seen; nothing is restored then.
    err_warning_frame_draw(top, bottom);
    // The array chosen by kind must hold size - 1 entries: two for size 3, three for size 4, four
    // for size 5.
    for (int32_t i = 0; i < size - 1; ++i) {
        // Lines are 24 rows apart; a size-4 box has them at 48, 72 and 96, and its key line
        // follows at 120.
        const int32_t y = top + 35 + 24 * i;
        if (kind == ERR_LINES_MESSAGES) {
            if (numbers != nullptr) draw_msg_line(numbers[i], kWarnTextX, y);
        } else if (kind == ERR_LINES_RECORDS) {
            const MessageText* r = records != nullptr ? records[i] : nullptr;
            if (r == nullptr) continue;
            // A record is drawn as one string only if it names a code page and that page could be
            // selected. Otherwise it goes through draw_cells as calculator characters.
            if (r->code_page != 0 && msg_select_codepage(r->code_page) == 1) {
                text_draw(kWarnTextX, y, r->text, 0, kWarnTextRight,
                          disp_palette_color(COLOR_BLACK), disp_palette_color(COLOR_WHITE), 1);
                msg_select_codepage(0);
            } else {
                draw_cells(r->text, kWarnTextX, y);
            }
        } else {
            // Every kind other than messages and records ends here, so an unknown kind is read as
            // strings.
            const uint8_t* s = strings != nullptr ? strings[i] : nullptr;
            if (s == nullptr) continue;
            const int32_t end = draw_cells(s, kWarnTextX, y);
            // Clears the 24 rows of the line from the end of the text to the right limit; a text
            // that already passed the limit leaves nothing to clear.
            if (end <= kWarnTextRight) popup_clear_rect(end, y, kWarnTextRight, y + 23);
        }
    }
    const int32_t last_y = top + 24 * size + 11;
    draw_msg_line(exit_mode != 0 ? ERR_MSG_PRESS_EXIT : ERR_MSG_YES_NO, kWarnTextX, last_y);
    // The comma drops the key offset, so a box without a question answers 0 whichever key closed
    // it. The question leaves the shift state alone, unlike the ATTENTION box.
    const int result = exit_mode != 0 ? (err_wait_exit_key(), 0) : wait_yes_no(false);
    if (pushed != 0) popup_close();
    leave_box(saved);
    return result;
}

int err_warning_box_code(int32_t code) {
    evaltool_note_error_text(code);
    // The zeros carry meaning: an untouched third entry becomes an empty line, and an untouched
    // first entry marks a code without messages of its own.
    int32_t numbers[3] = {0, 0, 0};
    if (code == CALC_WARN_MORE_SOLUTIONS) {
        numbers[0] = 807;
        numbers[1] = 808;
    } else if (code == CALC_WARN_FILE_VERSION) {
        numbers[0] = 894;
        numbers[1] = 895;
        numbers[2] = 896;
    }
    if (numbers[0] == 0) {
        uint8_t lines[3][kFallbackLineBytes];
        const uint8_t* strings[3];
        // The pointers lead into the rows of lines, so both arrays must live until the box has
        // closed. Three entries are exactly what a size-4 box reads.
        for (int32_t i = 0; i < 3; ++i) strings[i] = err_fallback_line(i + 1, code, lines[i]);
        err_warning_box(4, strings, ERR_LINES_STRINGS, 1, nullptr, nullptr);
    } else {
        err_warning_box(4, nullptr, ERR_LINES_MESSAGES, 1, numbers, nullptr);
    }
    evaltool_note_error_text(0);
    return 0;
}

int err_warning_box4(int32_t m1, int32_t m2, int32_t m3, int32_t m4) {
    const int32_t numbers[4] = {m1, m2, m3, m4};
    err_warning_box(4, nullptr, ERR_LINES_MESSAGES, 1, numbers, nullptr);
    return 0;
}

int err_warning_box_n(int32_t size, int32_t m1, int32_t m2, int32_t m3, int32_t m4) {
    const int32_t numbers[4] = {m1, m2, m3, m4};
    // Exit mode 0 makes it a question. Sizes 3, 4 and 5 show the first two, three or four numbers;
    // any other size answers 0 without drawing.
    return err_warning_box(size, nullptr, ERR_LINES_MESSAGES, 0, numbers, nullptr);
}

int exam_ib_attention_box(int32_t n) {
    // The bounds protect the index into the top and bottom arrays.
    if (n > 5 || n < 1) return 0;
    const SavedScreenState saved = enter_box();
    text_cursor_hide();
    const int32_t top = kWarnTop[n];
    exam_attention_frame_draw(top, kWarnBottom[n]);
    constexpr int32_t kLines[5] = {3152, 3153, 3154, 3155, ERR_MSG_YES_NO};
    // The question is simply the fifth line; with n 5 the rows are 48, 72, 96, 120 and 144, and
    // the frame ends at 177.
    for (int32_t i = 0; i < 5; ++i) draw_msg_line(kLines[i], kWarnTextX, top + 35 + 24 * i);
    const int result = wait_yes_no(true);
    leave_box(saved);
    return result;
}

// ---- Text box ----------------------------------------------------------------------------------

int err_text_box(int32_t n, const uint8_t* text) {
    // The size also indexes popup_first_text_line, so it is checked before any state is saved.
    if (n < 1 || n > POPUP_SIZE_MAX) return 0;
    const SavedScreenState saved = enter_box();
    const int opened = popup_open(n);
    text_cursor_hide();
    text_locate(0, popup_first_text_line[n] - 1);
    // A null text still gives an empty box that waits for its key.
    if (text != nullptr) text_print(text, COLOR_BLACK);
    err_wait_exit_key();
    leave_box(saved);
    if (opened != 0) popup_close();
    return 0;
}
