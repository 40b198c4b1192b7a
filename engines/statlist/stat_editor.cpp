// The list editor's table: cursor, window and drawing (see stat_editor.h).
#include "engines/statlist/stat_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "eval/number_writers.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

// The Sub Name setup item: 0 shows the sub-name row.
constexpr int kSetupSubName = 81;
// The value of system_state.complex_mode that makes stat_cell_value_text take the polar cell
// formatter; other values take fmt_value_cell6.
constexpr uint8_t kComplexPolar = 2;
constexpr int32_t kMsgListShort = 3419;  // "List " before a one-digit number
constexpr int32_t kMsgList = 3420;       // "List" before two digits
constexpr int32_t kMsgSub = 1475;
constexpr int32_t kGridLeft = 37;
constexpr int32_t kColumnWidth = 84;
constexpr int32_t kRowHeight = TEXT_CELL_HEIGHT;
// Row numbers end one pixel left of the first grid line at kGridLeft, so clearing their band
// leaves that line alone.
constexpr int32_t kRowNumberRight = 36;
constexpr int32_t kBottomLine = 6;  // the seventh text line, counted from 0
constexpr uint32_t kMiniStyle = 16;
constexpr char kMemError[] = "Mem ERROR";
constexpr char kTextBreak = '\n';

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// The line break counts while bottom_current is set. A two-line text left over from the cell the
// cursor has just left therefore does not cost the table a row.
bool two_line_bottom(const StatEditor& e) {
    return e.bottom_current && std::strchr(e.bottom, kTextBreak) != nullptr;
}

// Content y of the first element row.
int32_t first_row_y() {
    return stat_subname_shown() ? 2 * kRowHeight : kRowHeight;
}

// Meant for lists inside the window: with first_list 4, List 4 starts at x 37 and List 7 at 37 +
// 84 * 3 = 289.
int32_t column_x(const StatEditor& e, int32_t list) {
    return kGridLeft + kColumnWidth * (list - e.first_list);
}

// A text in the mini font right-aligned to end at right, in the colour on white.
void mini_right(int32_t right, int32_t y, const char* text, int colour) {
    // The drawing call takes a left edge, so the text is measured first and its width taken off
    // the wanted right edge.
    const int32_t x = right - text_width_mini(bytes(text));
    (void)text_draw_font(0, x, y, bytes(text), colour, COLOR_WHITE, 0, 0, kMiniStyle, nullptr);
}

// Inversion acts on what is already on the screen, so the callers draw a cell's text first and
// mark the cursor afterwards.
void invert(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const DispArea area{x1, y1, x2, y2};
    disp_invert_rect(&area);
}

void head_draw(const StatEditor& e, int32_t list) {
    MessageText text{};
    msg_get_text(list < 10 ? kMsgListShort : kMsgList, &text);
    // The 12 extra bytes hold the longest 32-bit number, 11 characters with its sign, and the
    // terminator.
    char head[MSG_TEXT_SIZE + 12];
    std::snprintf(head, sizeof head, "%s%d", reinterpret_cast<const char*>(text.text), list);
    const int32_t left = column_x(e, list);
    const int32_t width = text_width_mini(bytes(head));
    // Centres the head in its column: a width of 40 starts at left + 22. A head as wide as the
    // column or wider would start on or before the grid line, so the offset never falls below 1.
    const int32_t x = left + std::max<int32_t>(1, (kColumnWidth - width) / 2);
    (void)text_draw_font(0, x, 4, bytes(head), COLOR_BLACK, COLOR_WHITE, 0, 0, kMiniStyle, nullptr);
    // The cursor block starts one pixel right of the vertical line and stops at y 21, just above
    // the line at y 22.
    if (e.row == STAT_ROW_HEAD && e.list == list) {
        invert(left + 1, 0, left + kColumnWidth - 1, 21);
    }
}

void subname_draw(const StatEditor& e, int32_t list) {
    // The extra zeroed byte terminates a name that fills all ITEM_LIST_SUBNAME_BYTES.
    uint8_t name[ITEM_LIST_SUBNAME_BYTES + 1] = {};
    (void)item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, list);
    const int32_t left = column_x(e, list);
    (void)text_draw_font(0, left + 3, kRowHeight + 4, name, COLOR_BLACK, COLOR_WHITE, 0, 0,
                         kMiniStyle, nullptr);
    if (e.row == STAT_ROW_SUBNAME && e.list == list) {
        invert(left + 1, kRowHeight, left + kColumnWidth - 1, 2 * kRowHeight - 3);
    }
}

uint8_t element_colour(int32_t list, int32_t row) {
    char name[16];
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, list, name);
    uint8_t attribute = 0;
    // An attribute that cannot be read is no error for the table; the cell is then drawn in black.
    if (item_list_attr_get(name, static_cast<uint32_t>(row), attribute) != 0) return COLOR_BLACK;
    // The colour is in the low four bits: an attribute of 0x21 gives colour 1.
    return static_cast<uint8_t>(attribute & 0x0F);
}

void cell_draw(const StatEditor& e, int32_t list, int32_t row, int32_t y) {
    const int32_t left = column_x(e, list);
    // Each list is asked for its own length, because e.length belongs to the cursor list alone. A
    // cell past the end of its list stays blank.
    if (row <= item_list_length(ITEM_LIST_CODE_CURRENT_FILE, list)) {
        CalcValue v{};
        // The size must match the 32 bytes that stat_cell_value_text may write.
        char text[32];
        if (item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, list, static_cast<uint32_t>(row)) !=
            0) {
            std::strcpy(text, " ERROR");
        } else {
            stat_cell_value_text(v, text);
        }
        mini_right(left + kColumnWidth - 3, y + 4, text, element_colour(list, row));
    }
    // This stands outside the length test so that the cursor also shows on the blank cell where a
    // value is appended.
    if (e.row == row && e.list == list) {
        invert(left + 1, y, left + kColumnWidth - 1, y + kRowHeight - 2);
    }
}

void bottom_line(const char* text, int32_t line) {
    // The text ends at the right screen edge; one wider than the screen starts at x 0 and runs out
    // on the right instead.
    const int32_t width = text_width_normal(bytes(text));
    (void)text_draw_at(std::max<int32_t>(0, DISP_WIDTH - width), bytes(text), COLOR_BLACK,
                       kRowHeight * line, 0);
}

void bottom_draw(const StatEditor& e) {
    // An empty text leaves the bottom lines as they are, which in stat_editor_draw means blank
    // from the clearing.
    if (!e.bottom_current || e.bottom[0] == 0) return;
    const char* cut = std::strchr(e.bottom, kTextBreak);
    if (cut == nullptr) {
        bottom_line(e.bottom, kBottomLine);
        return;
    }
    char first[STAT_BOTTOM_TEXT];
    // Copies the part before the break and leaves a byte for the terminator: in "12", break, "34"
    // the break is at offset 2, so first becomes "12" and the lower line starts at cut + 1.
    const size_t n = std::min(static_cast<size_t>(cut - e.bottom), sizeof first - 1);
    std::memcpy(first, e.bottom, n);
    first[n] = 0;
    // The first part goes one line above the usual bottom line, into the space that
    // stat_visible_rows gives up for a two-line text.
    bottom_line(first, kBottomLine - 1);
    bottom_line(cut + 1, kBottomLine);
}

// The row after the last element, where a value is appended.
int32_t append_row(const StatEditor& e) {
    // Three elements give row 4. A full list of 999 gives 999, so the cursor stops on the last
    // element and has no append row.
    return std::min(e.length + 1, STAT_ROW_LAST);
}

// Moves the window so that an element row under the cursor shows.
void keep_visible(StatEditor& e) {
    const int32_t rows = stat_visible_rows(e);
    // The head row and the sub-name row (0 and -1) stand above the elements, so a cursor there
    // brings the window back to element 1.
    if (e.row < 1) {
        e.top = 1;
        return;
    }
    if (e.row < e.top) e.top = e.row;
    // Scrolls by as little as needed: with four rows and top 1, a cursor on row 6 gives top 6 - 4
    // + 1 = 3, and rows 3 to 6 show.
    if (e.row > e.top + rows - 1) e.top = e.row - rows + 1;
    e.top = std::max(1, e.top);
}

void keep_list_visible(StatEditor& e) {
    if (e.list < e.first_list) e.first_list = e.list;
    // With first_list 1, a move to List 7 gives first_list 4, so Lists 4 to 7 show. As the cursor
    // stops at List 26, this step gives at most 23.
    if (e.list > e.first_list + STAT_VISIBLE_LISTS - 1) {
        e.first_list = e.list - STAT_VISIBLE_LISTS + 1;
    }
}

// The row above or below in the order 0, -1 (when shown), 1 .. length + 1.
int32_t row_step(const StatEditor& e, int32_t row, int direction, bool wrap) {
    // The sub-name row has number -1 but stands between 0 and 1 on the screen, so the steps around
    // the head are chosen by case and not by counting. With three elements and the sub-name row,
    // DOWN runs 0, -1, 1, 2, 3, 4 and then wraps to 0.
    const bool sub = stat_subname_shown();
    const int32_t last = append_row(e);
    if (direction > 0) {
        if (row == STAT_ROW_HEAD) return sub ? STAT_ROW_SUBNAME : 1;
        if (row == STAT_ROW_SUBNAME) return 1;
        // Testing for at least last also catches a row beyond the append row, which would
        // otherwise go on counting.
        if (row >= last) return wrap ? STAT_ROW_HEAD : row;
        return row + 1;
    }
    if (row == STAT_ROW_HEAD) return wrap ? last : row;
    if (row == STAT_ROW_SUBNAME) return STAT_ROW_HEAD;
    if (row == 1) return sub ? STAT_ROW_SUBNAME : STAT_ROW_HEAD;
    return row - 1;
}

}  // namespace

bool stat_subname_shown() {
    return system_state_byte(kSetupSubName) == 0;
}

// The answer lies between three and five and depends on the bottom text, so it can change when
// that text is made or dropped.
int32_t stat_visible_rows(const StatEditor& e) {
    int32_t rows = stat_subname_shown() ? 4 : 5;
    if (two_line_bottom(e)) --rows;
    return rows;
}

// Leaves mode, graph_shown and form_class as they are. Storing the current list file here is what
// stops the key loop from resetting again on its next frame.
void stat_editor_reset(StatEditor& e) {
    e.list = 1;
    e.row = 1;
    e.first_list = 1;
    e.top = 1;
    e.list_file = system_state.list_file;
    // With the flag down, the next stat_editor_draw makes the text of the new cursor cell.
    e.bottom_current = false;
    e.bottom[0] = 0;
    stat_editor_refresh(e);
}

void stat_editor_refresh(StatEditor& e) {
    // The length comes first because append_row below reads it, and the row is limited before the
    // window follows it. Moving from row 8 into a list of three elements puts the cursor on row 4.
    e.length = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, e.list);
    // The setup item may have been switched off while the cursor stood on the sub-name row.
    if (e.row == STAT_ROW_SUBNAME && !stat_subname_shown()) e.row = STAT_ROW_HEAD;
    if (e.row > append_row(e)) e.row = append_row(e);
    keep_list_visible(e);
    keep_visible(e);
}

void stat_cursor_move(StatEditor& e, KeyCode key, bool repeated) {
    switch (key) {
        case KEY_CTRL_UP:
        case KEY_CTRL_DOWN: {
            const int direction = key == KEY_CTRL_DOWN ? 1 : -1;
            // A held key takes two steps and neither wraps, so it comes to rest at the end of the
            // list; a single press there wraps to the other end.
            e.row = row_step(e, e.row, direction, !repeated);
            if (repeated) e.row = row_step(e, e.row, direction, false);
            break;
        }
        case KEY_CTRL_LEFT:
            if (e.list > 1) --e.list;
            break;
        case KEY_CTRL_RIGHT:
            if (e.list < STAT_LISTS) ++e.list;
            break;
        default:
            // Other keys leave before the bottom text is dropped, so a reformatted value stays.
            return;
    }
    e.bottom_current = false;
    stat_editor_refresh(e);
}

void stat_cell_value_text(const CalcValue& value, char* text) {
    char cell[FMT_CELL_SIZE];
    if (system_state.complex_mode == kComplexPolar) {
        (void)fmt_value_cell6_polar(value, cell);
    } else {
        (void)fmt_value_cell6(value, cell);
    }
    // The formatter's five-letter "ERROR" gets a leading space to fill six characters, the same
    // text cell_draw shows for an element it cannot read.
    std::snprintf(text, 32, "%s", std::strcmp(cell, "ERROR") == 0 ? " ERROR" : cell);
}

void stat_bottom_text(StatEditor& e) {
    e.bottom[0] = 0;
    // Set before the early returns, so that the empty text of the head or append row also counts
    // as made and is not worked out again on each frame.
    e.bottom_current = true;
    if (e.row == STAT_ROW_SUBNAME) {
        uint8_t name[ITEM_LIST_SUBNAME_BYTES + 1] = {};
        (void)item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, e.list);
        std::snprintf(e.bottom, sizeof e.bottom, "%s", reinterpret_cast<const char*>(name));
        return;
    }
    if (e.row < 1 || e.row > e.length) return;
    CalcValue v{};
    if (item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, e.list, static_cast<uint32_t>(e.row)) !=
        0) {
        std::strcpy(e.bottom, kMemError);
        return;
    }
    char out[FMT_TEXT_SIZE];
    // Starts from form 0, so that a form chosen for the previous cell does not carry over to this
    // one.
    e.form_class = 0;
    (void)fmt_value_text_mode(e.form_class, out, v, FMT_OPTION_PLAIN);
    std::snprintf(e.bottom, sizeof e.bottom, "%s", out);
}

bool stat_bottom_reformat(StatEditor& e, int32_t key) {
    if (e.row < 1 || e.row > e.length) return false;
    CalcValue v{};
    // The element is read again from the list, so each form is made from the stored value and not
    // from the shown text, and the list is not changed.
    if (item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, e.list, static_cast<uint32_t>(e.row)) !=
        0) {
        return false;
    }
    char out[FMT_TEXT_SIZE];
    switch (key) {
        case KEY_CTRL_SHIFT_FD:
            (void)fmt_value_cell_convert_a(e.form_class, out, v, FMT_OPTION_PLAIN);
            break;
        case KEY_CTRL_FD:
            (void)fmt_value_cell_convert_b(e.form_class, out, v, FMT_OPTION_PLAIN);
            break;
        case KEY_CMD_DMS:
        case KEY_CMD_EXP_STEP_DOWN:
        case KEY_CMD_EXP_STEP_UP:
            // The test stands in the shared case, so it covers degrees and both exponent steps
            // while the two FD keys go without it. Returning here keeps the old bottom text.
            if (value_is_nonnegative_real(v) == 0 && fmt_display_mode_get().polar != 0) {
                return false;
            }
            if (key == KEY_CMD_DMS) {
                (void)fmt_value_text_mode(e.form_class, out, v, FMT_OPTION_DMS);
            } else {
                (void)fmt_value_cell_convert_c(
                    e.form_class, out, v, key == KEY_CMD_EXP_STEP_UP ? FMT_STEP_UP : FMT_STEP_DOWN);
            }
            break;
        default:
            return false;
    }
    std::snprintf(e.bottom, sizeof e.bottom, "%s", out);
    // Keeps stat_editor_draw from replacing the new form with the plain value text.
    e.bottom_current = true;
    return true;
}

void disp_table_grid4_draw(int32_t rows, int subname_shown) {
    // One head band, or two with the sub-name row, is added to the element rows: four rows with
    // sub-names and five without both give six bands. The result is limited to the content area.
    const int32_t bottom = std::min<int32_t>(DISP_CONTENT_HEIGHT - 1,
                                             (rows + (subname_shown ? 2 : 1)) * kRowHeight - 1);
    // Four columns need five lines, hence the inclusive limit.
    for (int32_t i = 0; i <= STAT_VISIBLE_LISTS; ++i) {
        const int32_t x = kGridLeft + kColumnWidth * i;
        disp_line_solid(x, 0, x, bottom, COLOR_BLACK);
    }
    // 37 + 84 * 4 - 1 = 372, one pixel short of the last vertical line at x 373.
    const int32_t right = kGridLeft + kColumnWidth * STAT_VISIBLE_LISTS - 1;
    disp_line_solid(kGridLeft, 22, right, 22, COLOR_BLACK);
    if (subname_shown != 0) disp_line_solid(kGridLeft, 46, right, 46, COLOR_BLACK);
}

void stat_row_number_draw(int32_t n, int32_t b) {
    const int32_t y = first_row_y() + kRowHeight * b;
    // The band is cleared first, so a number can be drawn over an older one without the rest of
    // the table.
    disp_fill_content_clipped(0, y, kRowNumberRight, y + kRowHeight - 1, COLOR_WHITE);
    char text[8];
    std::snprintf(text, sizeof text, "%3d", static_cast<int>(n));
    mini_right(kRowNumberRight, y + 4, text, COLOR_BLACK);
}

void stat_editor_draw(StatEditor& e) {
    // The bottom text must be made before the rows are counted, because a second line takes one
    // row away. The window is then adjusted, or a cursor in the lowest row could vanish under the
    // text.
    if (!e.bottom_current) stat_bottom_text(e);
    keep_visible(e);
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, COLOR_WHITE);
    const bool sub = stat_subname_shown();
    const int32_t rows = stat_visible_rows(e);
    const int32_t last_list = std::min(STAT_LISTS, e.first_list + STAT_VISIBLE_LISTS - 1);
    for (int32_t list = e.first_list; list <= last_list; ++list) {
        head_draw(e, list);
        if (sub) subname_draw(e, list);
    }
    if (sub) {
        MessageText label{};
        msg_get_text(kMsgSub, &label);
        (void)text_draw_font(0, 3, kRowHeight + 4, label.text, COLOR_BLACK, COLOR_WHITE, 0, 0,
                             kMiniStyle, nullptr);
    }
    for (int32_t b = 0; b < rows; ++b) {
        const int32_t row = e.top + b;
        // The window can reach past the last row: top 996 with five rows would end at row 1000,
        // which does not exist.
        if (row > STAT_ROW_LAST) break;
        stat_row_number_draw(row, b);
        for (int32_t list = e.first_list; list <= last_list; ++list) {
            cell_draw(e, list, row, first_row_y() + kRowHeight * b);
        }
    }
    // The lines are drawn after the cells, whose texts have a white background that could
    // otherwise cover them.
    disp_table_grid4_draw(rows, sub ? 1 : 0);
    bottom_draw(e);
}
