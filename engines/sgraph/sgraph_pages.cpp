// The result pages of the statistics calculations (see sgraph_pages.h).
#include "engines/sgraph/sgraph_pages.h"

#include <cstring>
#include <span>

#include "base/display.h"
#include "base/key_codes.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/sgraph/sgraph_screen.h"
#include "eval/format_cells.h"
#include "number/number_utils.h"
#include "storage/list_items.h"
#include "storage/stat_results.h"
#include "sysui/error_box.h"
#include "sysui/evaltool_notes.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"
#include "value/value.h"

namespace {

constexpr int VISIBLE = 6;  // value lines 2..7
constexpr int32_t COLUMN_EQUALS = 5;
constexpr int32_t COLUMN_VALUE = 6;
constexpr int32_t MSG_READ_ERROR = 1441;
constexpr int32_t MSG_MEM_ERROR = 1461;
constexpr int32_t MSG_MOD = 1442;
constexpr int32_t MSG_MOD_F = 1443;
constexpr int32_t MSG_MOD_N = 1444;
constexpr uint8_t UP_MARK[] = {0xE6, 0x92, 0};
constexpr uint8_t DOWN_MARK[] = {0xE6, 0x93, 0};
constexpr uint8_t MODES_LIST_CODE = 254;  // STATV1

// For types 19 and 20 lines leaves out the mode lines, whose number is known only at run time;
// sgraph_result_page_title adds them.
struct Title {
    int type;
    int32_t message;
    int lines;
};
constexpr Title TITLES[] = {
    {9, 228, 6},  {10, 229, 3},  {11, 230, 6},  {12, 231, 7}, {13, 232, 8},
    {14, 233, 5}, {15, 234, 5},  {16, 235, 5},  {17, 236, 4}, {18, 237, 4},
    {19, 227, 0}, {20, 225, 13}, {21, 226, 16}, {25, 805, 6}, {26, 806, 5},
};
constexpr int TYPE_MODES = 19;  // the modes of the last one-variable calculation alone
constexpr int TYPE_ONE_VAR = 20;

// Labels and result codes of the one- and two-variable pages.
constexpr int32_t ONEVAR_LABELS[11] = {1430, 1431, 1432, 1433, 1434, 1435,
                                       1436, 1437, 1438, 1439, 1440};
// Runs parallel to ONEVAR_LABELS: the entry at line - 1 in each makes one line, so both must be
// reordered together.
constexpr uint16_t ONEVAR_CODES[11] = {2, 3, 4, 5, 6, 1, 7, 24, 25, 26, 8};
constexpr uint16_t TWOVAR_CODES[16] = {2, 3, 4, 5, 6, 1, 9, 10, 11, 12, 13, 16, 7, 8, 14, 15};

// Regression lines: a label message and the result code; code 0 is the model line.
struct RegLine {
    int32_t label;
    uint16_t code;
};
// MODEL has no label or value of its own. Its code 0 is what makes sgraph_result_page_draw print
// the type's model message instead.
constexpr RegLine A{1464, 17}, B{1465, 18}, C{2101, 19}, D{2102, 20}, E{2103, 21}, R{1466, 22},
    R2{1462, 23}, MSE{1463, 36}, MODEL{0, 0};

// Types 9 and 10 share one model message. A type without a model answers 0.
int32_t model_message(int type) {
    switch (type) {
        case 9:
        case 10:
            return 2104;
        case 14:
            return 2105;
        case 15:
            return 2106;
        case 16:
            return 2107;
        case 11:
            return 2108;
        case 12:
            return 2109;
        case 13:
            return 2111;
        case 17:
            return 2112;
        case 18:
            return 2113;
        case 25:
            return 2114;
        case 26:
            return 2115;
        default:
            return 0;
    }
}

// The lines of a regression page, from line 1.
int regression_lines(int type, RegLine* out) {
    // Out needs room for eight lines, which type 13 fills completely; a longer page would need the
    // caller's array enlarged as well. Types without a case of their own get the six lines of the
    // default.
    int n = 0;
    auto add = [&](std::initializer_list<RegLine> lines) {
        for (const RegLine& l : lines) out[n++] = l;
    };
    switch (type) {
        case 10:
            add({A, B, MODEL});
            break;
        case 11:
            add({A, B, C, R2, MSE, MODEL});
            break;
        case 12:
            add({A, B, C, D, R2, MSE, MODEL});
            break;
        case 13:
            add({A, B, C, D, E, R2, MSE, MODEL});
            break;
        case 17:
            add({A, B, C, D, MSE, MODEL});
            break;
        case 18:
            add({A, B, C, MSE, MODEL});
            break;
        default:
            add({A, B, R, R2, MSE, MODEL});
            break;
    }
    return n;
}

// A message in its own code page (a Chinese label is GB text).
void draw_message(int32_t x, int row, int32_t message) {
    MessageText text{};
    // A message that cannot be fetched leaves its place on the screen as it was.
    if (msg_get_text(message, &text) != nullptr)
        (void)text_draw_msg_record(&text, x, TEXT_CELL_HEIGHT * row);
}

void draw_text(int32_t x, int row, const char* text) {
    text_draw(x, TEXT_CELL_HEIGHT * row, reinterpret_cast<const uint8_t*>(text), 0, -1,
              RGB565_BLACK, RGB565_WHITE, 1);
}

// "=" and the value on text row row (1..6); a value that cannot be read shows the message.
void draw_value(int row, const CalcValue* value, int32_t unreadable) {
    // The equals sign is drawn before the value is looked at, so it stands even when the value is
    // unreadable or blank.
    draw_text(TEXT_CELL_WIDTH * COLUMN_EQUALS, row, "=");
    if (value == nullptr) {
        draw_message(TEXT_CELL_WIDTH * COLUMN_VALUE, row, unreadable);
        return;
    }
    if (value_error_code(*value) != 0) return;  // an error marker shows blank
    char text[32] = {};
    fmt_value_left10(*value, std::span<char>(text));
    draw_text(TEXT_CELL_WIDTH * COLUMN_VALUE, row, text);
    // The top line of a page is what the page last showed as its result (x̄, or a).
    if (row == 1) evaltool_note_done_text(reinterpret_cast<const uint8_t*>(text));
}

// Code 0 is refused before the lookup, and a negative answer of the lookup counts as not read.
bool result(uint16_t code, CalcValue& out) {
    return code != 0 && item_stat_result_get(code, out) >= 0;
}

void draw_coded(int row, int32_t x, int32_t label, uint16_t code, int32_t unreadable) {
    draw_message(x, row, label);
    CalcValue v{};
    draw_value(row, result(code, v) ? &v : nullptr, unreadable);
}

// Read from the list at every call, so title, scrolling limit and drawing follow the modes list as
// it stands.
int mode_count() {
    return static_cast<int>(item_list_length(MODES_LIST_CODE, 1));
}

// "Mod" and mode k of the modes list.
void draw_mode_line(int k, int row) {
    draw_message(0, row, MSG_MOD);
    CalcValue v{};
    const bool read =
        item_list_read_pair(v, MODES_LIST_CODE, 1, static_cast<uint32_t>(k)) == ITEM_LIST_OK;
    draw_value(row, read ? &v : nullptr, MSG_READ_ERROR);
}

void draw_onevar_line(int line, int row) {
    const int modes = mode_count();
    if (line <= 11) {
        draw_coded(row, 0, ONEVAR_LABELS[line - 1], ONEVAR_CODES[line - 1], MSG_READ_ERROR);
    } else if (line <= 11 + modes) {
        draw_mode_line(line - 11, row);
    } else if (line == 12 + modes) {
        draw_message(0, row, MSG_MOD_N);
        CalcValue v{};
        // The count is not a stored result, so it is made into a number here and put at the head
        // of a zeroed value to go through the same drawing as the others.
        const BcdNumber n = number_stored_from_int(modes);
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        draw_value(row, &v, MSG_READ_ERROR);
    } else {
        draw_coded(row, 0, MSG_MOD_F, 27, MSG_READ_ERROR);
    }
}

}  // namespace

// Draws the title and answers the line count that sgraph_prog_calc_show scrolls by: type 20 with 2
// modes gives 13 + 2 = 15. An unknown type draws nothing and answers 0.
int sgraph_result_page_title(int type) {
    for (const Title& t : TITLES) {
        if (t.type != type) continue;
        draw_message(0, 0, t.message);
        return type == TYPE_ONE_VAR || type == TYPE_MODES ? t.lines + mode_count() : t.lines;
    }
    return 0;
}

// Draws over what is on the screen without clearing it, so the caller wipes first; otherwise a
// shorter page or a vanished mark would leave old text. First counts from 1, since the tables are
// indexed with line - 1.
void sgraph_result_page_draw(int type, int first) {
    int lines = 0;
    RegLine reg[8] = {};
    if (type == TYPE_ONE_VAR) {
        lines = 13 + mode_count();
    } else if (type == TYPE_MODES) {
        lines = mode_count();
    } else if (type == 21) {
        lines = 16;
    } else {
        lines = regression_lines(type, reg);
    }
    for (int row = 1; row <= VISIBLE && first + row - 1 <= lines; ++row) {
        const int line = first + row - 1;
        if (type == TYPE_ONE_VAR) {
            draw_onevar_line(line, row);
        } else if (type == TYPE_MODES) {
            draw_mode_line(line, row);
        } else if (type == 21) {
            draw_coded(row, TEXT_CELL_WIDTH, 1445 + line - 1, TWOVAR_CODES[line - 1],
                       MSG_READ_ERROR);
        } else if (reg[line - 1].code == 0) {
            draw_message(0, row, model_message(type));
        } else {
            // The labels end before "=" (one-character labels stand in column 4).
            const int32_t width = text_msg_width(reg[line - 1].label, FONT_NORMAL);
            draw_coded(row, TEXT_CELL_WIDTH * COLUMN_EQUALS - width, reg[line - 1].label,
                       reg[line - 1].code, MSG_MEM_ERROR);
        }
    }
    const int32_t mark_x = TEXT_CELL_WIDTH * (TEXT_COLUMNS - 1);
    if (first > 1)
        text_draw(mark_x, TEXT_CELL_HEIGHT, UP_MARK, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
    if (first + VISIBLE - 1 < lines) {
        text_draw(mark_x, TEXT_CELL_HEIGHT * VISIBLE, DOWN_MARK, 0, -1, RGB565_BLACK, RGB565_WHITE,
                  1);
    }
}

// Each round wipes the screen, draws title and page, and waits for one key, so scrolling only has
// to change first. An answer of 0 comes with the closing key in key; the 4 for missing results
// leaves key untouched.
int sgraph_prog_calc_show(const GraphProfile& profile, int32_t& key) {
    int32_t kind = 0;
    uint8_t first_parameter = 0;
    uint8_t second_parameter = 0;
    (void)item_stat_results_kind(kind, first_parameter, second_parameter);
    if (kind < 0) return 4;
    int first = 1;
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        const int lines = sgraph_result_page_title(static_cast<int>(kind));
        sgraph_result_page_draw(static_cast<int>(kind), first);
        KeyCode code = 0;
        key_wait(&code);
        switch (code) {
            case KEY_CTRL_EXIT:
            case KEY_CTRL_EXE:
            case KEY_CTRL_AC:
            case KEY_CTRL_QUIT:
                key = code;
                return 0;
            case KEY_CTRL_UP:
                if (first > 1) --first;
                break;
            case KEY_CTRL_DOWN:
                // Keeps the last page full: 15 lines let first grow to 10. A page of six lines or
                // fewer does not scroll.
                if (first < lines - (VISIBLE - 1)) ++first;
                break;
            case KEY_CTRL_VWINDOW:
                // A changed window ends the page as EXIT does.
                if (vwin_screen(VWIN_SCREEN_NORMAL) == 0) {
                    key = KEY_CTRL_EXIT;
                    return 0;
                }
                // With any other answer the page stays and is drawn again by the next round, over
                // whatever the window screen left.
                break;
            case KEY_CTRL_GRAPH_TABLE: {
                // In the calculation screen and programs the switch shows the program's graph
                // screen; leaving it comes back to this page. Elsewhere it ends the page.
                if (!profile.program_screen) {
                    key = KEY_CTRL_GRAPH_TABLE;
                    return 0;
                }
                int32_t graph_key = 0;
                const int code = sgraph_prog_draw_command(profile, graph_key, 1);
                if (code != 0) {
                    (void)err_box(code, 1);
                    // The error has already been shown in its box, so the page ends as if EXIT had
                    // been pressed and answers 0 instead of passing the code on.
                    key = KEY_CTRL_EXIT;
                    return 0;
                }
                break;
            }
            default:
                break;
        }
    }
}
