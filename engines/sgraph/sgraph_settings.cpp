// The selection screen, the calc settings screen, the list-number popup and the setting-line
// drawers (see sgraph_settings.h).
#include "engines/sgraph/sgraph_settings.h"

#include "engines/sgraph/sgraph_cell_input.h"

#include <cstdio>
#include <cstring>

#include "base/display.h"
#include "number/number_forms.h"
#include "storage/stat_conditions.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr KeyMask kSettingsKeyMask = 0xE7;
// Right pixel edge of a setting line. setting_line clears up to it and invert_line highlights up
// to it, so the highlight covers exactly the cleared band; change it in one place only.
constexpr int32_t kLineRight = 377;
constexpr int32_t kMsgStatGraph = 1478;
constexpr int32_t kMsgDraw = 1479;
constexpr int32_t kMsgOn = 1480;
constexpr int32_t kMsgOff = 1481;
constexpr int32_t kMsgList = 1358;
constexpr int32_t kMsgSelectListNo = 440;
constexpr int32_t kMsgSelectBlank = 441;
constexpr int32_t kMsgListRange = 1115;
constexpr int32_t kMsgCalcLines[5] = {1554, 1555, 1556, 1557, 1558};
constexpr int32_t kMsgCalcCellLines[5] = {1559, 1560, 1561, 1562, 1563};
constexpr int32_t kValueColumn = 13;
// The colon of the cell-range lines; their ranges are typed from the column after it.
constexpr int32_t kCellValueColumn = 11;
// The number input after "  List[1~26]:" (0-based grid column).
constexpr int32_t kListNumberColumn = 15;
constexpr int16_t kLabelOn = 17;
constexpr int16_t kLabelOff = 18;
constexpr int16_t kLabelDraw = 19;
constexpr int16_t kLabelList = 178;
constexpr int16_t kLabelOne = 103;  // "1": frequency one
constexpr int16_t kLabelCell = 124;

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// The command number of a menu item arrives from key_wait as the key code, so every number used in
// a menu here needs its own case in that screen's switch.
constexpr FkeyMenuItem cmd(int16_t label, int32_t command) {
    return {label, FKEY_KIND_CONTROL, command};
}
constexpr FkeyMenuItem none() {
    return {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
}

// The caller's key mask and application menus 0..count-1 kept, the screen's menus registered
// and a menu level of its own opened on the first; all put back on every way out.
class ScreenGuard {
  public:
    // keep_ is initialised before the body runs, so it captures the caller's state before the mask
    // and the menus are overwritten. It takes an inclusive menu range: two menus give 0 to 1.
    ScreenGuard(int32_t count, const FkeyMenu* menus) : keep_(0, count - 1) {
        key_mask = kSettingsKeyMask;
        // Menus are passed by address; the screens hand over static arrays, which outlive the
        // guard.
        for (int32_t id = 0; id < count; ++id) fkey_register_menu(id, &menus[id]);
        fkey_open_level(0);
    }
    // The level is closed first; keep_ is destroyed after this body and restores the menus
    // underneath it.
    ~ScreenGuard() { fkey_close_level(); }
    ScreenGuard(const ScreenGuard&) = delete;
    ScreenGuard& operator=(const ScreenGuard&) = delete;

  private:
    const FkeyScreenKeep keep_;
};

// Rows count from 1: with 24-pixel cells row 2 covers y 24 to 47. Inverting is a toggle, so a row
// must be freshly drawn before each call or a second call would undo the highlight.
void invert_line(int32_t row) {
    const DispArea area{0, TEXT_CELL_HEIGHT * (row - 1), kLineRight, TEXT_CELL_HEIGHT * row - 1};
    disp_invert_rect(&area);
}

// Copies the message as plain characters, cut to size - 1 and always terminated; the code page of
// the message is lost here.
void msg_text(int32_t message, char* out, size_t size) {
    MessageText text{};
    msg_get_text(message, &text);
    std::snprintf(out, size, "%s", reinterpret_cast<const char*>(text.text));
}

// A non-null graph selects the list form. Record n is indexed directly, so graph 1 is element 1
// and element 0 is skipped.
uint16_t draw_flag(const StatGraphListRecord* graph, const StatGraphRecord* cells, int n) {
    return graph != nullptr ? graph[n].draw : cells[n].draw;
}

void selection_draw(const StatGraphListRecord* graph, const StatGraphRecord* cells, int cursor) {
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, COLOR_WHITE);
    for (int n = 1; n <= 3; ++n) {
        const int32_t y = TEXT_CELL_HEIGHT * (n - 1);
        char name[MSG_TEXT_SIZE + 4];
        // Two bytes are held back so that the digit and a new terminator still fit behind a
        // message that fills the buffer.
        msg_text(kMsgStatGraph, name, sizeof name - 2);
        const size_t end = std::strlen(name);  // "StatGraph" and the graph's digit
        // Works for single digits only, which the loop's 1 to 3 guarantees.
        name[end] = static_cast<char>('0' + n);
        name[end + 1] = 0;
        (void)text_draw_at(0, bytes(name), COLOR_BLACK, y, 0);
        // The returned x is where the drawn label ends, so On or Off follows it whatever the
        // label's width in the current language.
        const int32_t x = text_draw_msg(-1, kMsgDraw, 216, y, 0, COLOR_BLACK);
        (void)text_draw_msg(-1, draw_flag(graph, cells, n) == 1 ? kMsgOn : kMsgOff, x, y, 0,
                            COLOR_BLACK);
        if (n == cursor) invert_line(n);
    }
}

}  // namespace

void sgraph_list_name_text(char* text, int32_t list) {
    // Zero means no list, which for a frequency is a weight of one, hence the bare "1"; negative
    // numbers are shown the same way.
    if (list <= 0) {
        std::snprintf(text, 16, "1");
        return;
    }
    char name[MSG_TEXT_SIZE];
    msg_text(kMsgList, name, sizeof name);
    // Twelve spare bytes hold the longest positive 32-bit number, ten digits, and the terminator.
    // The text is cut to the caller's 16 bytes only in the last step.
    char whole[MSG_TEXT_SIZE + 12];
    std::snprintf(whole, sizeof whole, "%s%d", name, static_cast<int>(list));
    std::snprintf(text, 16, "%.15s", whole);
}

void sgraph_mark_text(char* text, int32_t mark) {
    static constexpr uint8_t kMarks[3][2] = {{0xE6, 0xA6}, {0xE6, 0xAE}, {0xE5, 0xA5}};
    // Cleared before the range test, so an unknown mark leaves an empty text rather than the
    // buffer's old contents.
    text[0] = 0;
    if (mark < 0 || mark > 2) return;
    text[0] = static_cast<char>(kMarks[mark][0]);
    text[1] = static_cast<char>(kMarks[mark][1]);
    text[2] = 0;
}

uint16_t sgraph_message_code_page() {
    // The On message serves as a sample of the language's texts. The calc screen passes the result
    // along with list names, because those are built from a message and need its code page to be
    // drawn.
    MessageText text{};
    msg_get_text(kMsgOn, &text);
    return text.code_page;
}

namespace {

// A setting line from its label and value texts. The value null or empty: the label alone,
// with the colon only when colon is set (the value texts of the screens).
void setting_line(const MessageText& label, const MessageText* value, int32_t row,
                  int32_t value_column, int highlight, bool colon) {
    // The whole line is cleared first, so a shorter new value leaves no remains of the old one.
    const int32_t y = TEXT_CELL_HEIGHT * (row - 1);
    disp_fill_content_clipped(0, y, kLineRight, y + TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
    // A value record with an empty text counts as no value, so callers can pass a zeroed record
    // instead of null.
    const bool has_value = value != nullptr && value->text[0] != 0;
    // Without a value column the value follows the label, which is then drawn unclipped.
    int32_t x = value_column > 0 || !has_value
                    ? text_draw_msg_record_field(0, y, kLineRight, &label, 0, COLOR_BLACK, 0)
                    : text_draw_msg_record(&label, 0, y);
    if (value_column > 0 && (has_value || colon)) {
        // Columns count from 1, so column 13 starts 12 cell widths from the left. This replaces
        // the x returned by the label, which matters only when there is no value column.
        x = TEXT_CELL_WIDTH * (value_column - 1);
        x = text_draw_at(x, bytes(":"), COLOR_BLACK, y, 0);
    }
    // The value as a field up to the line's end, in the code page of its text.
    if (has_value) (void)text_draw_msg_record_field(x, y, kLineRight, value, 0, COLOR_BLACK, 0);
    // Done last, since it inverts the pixels already drawn.
    if (highlight != 0) invert_line(row);
}

}  // namespace

void sgraph_setting_value_draw(int32_t label, const char* value, int32_t row, int32_t value_column,
                               int highlight, uint16_t code_page) {
    MessageText name{};
    msg_get_text(label, &name);
    MessageText text{};
    text.code_page = code_page;
    // A null value leaves the record zeroed, which setting_line takes as empty: the label and its
    // colon are still drawn.
    if (value != nullptr) {
        std::snprintf(reinterpret_cast<char*>(text.text), sizeof text.text, "%s", value);
    }
    setting_line(name, &text, row, value_column, highlight, true);
}

void sgraph_setting_line_draw(int32_t label, int32_t value, int32_t row, int32_t value_column,
                              int highlight) {
    MessageText name{};
    // Message number 0 is never looked up; the record stays empty and that part of the line is
    // blank.
    if (label != 0) msg_get_text(label, &name);
    MessageText text{};
    if (value != 0) msg_get_text(value, &text);
    setting_line(name, &text, row, value_column, highlight, false);
}

void sgraph_setting_record_draw(const MessageText& label, int32_t row, int32_t value_column,
                                const MessageText& value, int highlight) {
    setting_line(label, &value, row, value_column, highlight, false);
}

int sgraph_slot4_enable(const GraphProfile& profile, StatGraphListRecord* graph) {
    constexpr int kFunctionsSlot = 4;
    // The caller's record changes in memory in both forms, and stays changed even if the write
    // below fails.
    graph[kFunctionsSlot].draw = 1;
    // The Spreadsheet keeps its records in its own item: slot 4 is switched on there.
    if (profile.stat_records == GraphStatRecords::Sheet) {
        // All five records are read first because the write takes the whole array; otherwise the
        // other four would be stored as zeros.
        StatGraphRecord cells[SHEET_STAT_GRAPHS] = {};
        if (sheet_sg_cnd_read(nullptr, cells) != 0) return CALC_ERR_MEMORY;
        cells[kFunctionsSlot].draw = 1;
        return sheet_sg_cnd_write(cells, nullptr) == 0 ? 0 : int{CALC_ERR_MEMORY};
    }
    return item_statgraph_cond_write(reinterpret_cast<const uint8_t*>(graph), nullptr) ==
                   ITEM_STAT_COND_OK
               ? 0
               : int{CALC_ERR_MEMORY};
}

int sgraph_list_number_popup(int32_t& number) {
    constexpr PopupSize kSize = 3;
    // A popup that cannot open is reported like EXIT, so callers simply keep their old number.
    if (popup_open(kSize) == 0) return INPUT_EXIT;
    (void)text_draw_msg(-1, kMsgSelectListNo, POPUP_TEXT_X, 48, 0, COLOR_BLACK);
    (void)text_draw_msg(-1, kMsgSelectBlank, POPUP_TEXT_X, 72, 0, COLOR_BLACK);
    (void)popup_print_msg(kMsgListRange, kSize, 1, 3);
    // The input works on a local, so number is assigned only after an accepted entry.
    int32_t n = 0;
    // Third text line of the popup, the one that carries the range prompt.
    const int32_t line = popup_first_text_line[kSize] + 2;
    const int r = input_integer_range(line, kListNumberColumn, 1, &n, 26);
    (void)popup_close();
    // Tested only after the popup is closed, so that a cancelled input does not leave it on the
    // screen.
    if (r != INPUT_ACCEPTED) return r;
    number = n;
    return 0;
}

int sgraph_settings_menu(StatGraphListRecord* graph, StatGraphRecord* cells) {
    static constexpr FkeyMenu kMenu[1] = {
        {{cmd(kLabelOn, 1), cmd(kLabelOff, 2), none(), none(), none(), cmd(kLabelDraw, 3)}}};
    const ScreenGuard guard(1, kMenu);
    int cursor = 1;
    for (;;) {
        selection_draw(graph, cells, cursor);
        fkey_draw_bar();
        KeyCode key = 0;
        // A nonzero result marks a typed character, which this screen ignores; only key codes
        // reach the switch.
        if (key_wait(&key) != 0) continue;
        switch (key) {
            case 1:
            case 2:
                if (graph != nullptr) {
                    // The record is changed before the write. If the write fails, the error box
                    // appears, the loop goes on and the next redraw shows the new state from
                    // memory.
                    graph[cursor].draw = key == 1 ? 1 : 0;
                    if (const int code = item_statgraph_cond_write(
                            reinterpret_cast<const uint8_t*>(graph), nullptr)) {
                        (void)err_raise(code == ITEM_STAT_COND_NO_ITEM ? CALC_ERR_MEMORY : code);
                    }
                } else {
                    cells[cursor].draw = key == 1 ? 1 : 0;
                    if (const int code = sheet_sg_cnd_write(cells, nullptr)) {
                        (void)err_raise(code == ITEM_STAT_COND_NO_ITEM ? CALC_ERR_MEMORY : code);
                    }
                }
                break;
            case KEY_CTRL_UP:
                // The cursor stops at the first and last line and does not wrap, which also keeps
                // it a valid record index.
                if (cursor > 1) --cursor;
                break;
            case KEY_CTRL_DOWN:
                if (cursor < 3) ++cursor;
                break;
            case 3:
            case KEY_CTRL_EXE:
                // Nothing is written on leaving, because each On or Off was stored when it was
                // pressed.
                return SGRAPH_SETTINGS_DRAW;
            case KEY_CTRL_EXIT:
                return SGRAPH_SETTINGS_EXIT;
            case KEY_CTRL_QUIT:
                return SGRAPH_SETTINGS_QUIT;
            default:
                break;
        }
    }
}

int32_t sgraph_calc_settings_draw(const StatCalcCond* cells, const StatCalcRecord* lists,
                                  int cursor) {
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, COLOR_WHITE);
    // A non-null cells picks the range form throughout; otherwise lists is read and must not be
    // null.
    const int32_t* labels = cells != nullptr ? kMsgCalcCellLines : kMsgCalcLines;
    for (int line = 1; line <= 5; ++line) {
        char value[32];
        if (cells != nullptr) {
            // Same order as the label table and as the array in calc_range_input; if one differs,
            // a line would show one range and edit another.
            const CellRange* ranges[5] = {&cells->var1_x, &cells->var1_freq, &cells->var2_x,
                                          &cells->var2_y, &cells->var2_freq};
            (void)sgraph_cell_range_text(*ranges[line - 1], value, 0);
        } else {
            const uint16_t numbers[5] = {lists->x1, lists->f1, lists->x2, lists->y2, lists->f2};
            sgraph_list_name_text(value, numbers[line - 1]);
        }
        // A list name is a message text; a range is plain characters.
        sgraph_setting_value_draw(
            labels[line - 1], value, line, cells != nullptr ? kCellValueColumn : kValueColumn,
            line == cursor ? 1 : 0, cells != nullptr ? uint16_t{0} : sgraph_message_code_page());
    }
    // Needs a cursor from 1 to 5, since it is used as an index without a check.
    return labels[cursor - 1];
}

namespace {

// Writes the form that is given. The result is dropped, so the caller carries on with its records
// in memory either way.
void calc_cond_write(const StatCalcCond* cells, const StatCalcRecord* lists) {
    if (cells != nullptr) {
        (void)sheet_sc_cnd_write(*cells);
    } else {
        (void)item_calc_cond_write(reinterpret_cast<const uint8_t*>(lists));
    }
}

// The range input on a line of the cell-range form: frequency lines take "1" for none.
KeyCode calc_range_input(StatCalcCond* cells, int line, int by_char, KeyCode key) {
    CellRange* ranges[5] = {&cells->var1_x, &cells->var1_freq, &cells->var2_x, &cells->var2_y,
                            &cells->var2_freq};
    const bool frequency = line == 2 || line == 5;
    StatCellCorner first{};
    StatCellCorner last{};
    // The input starts from the corners of the stored range and edits these two copies, so the
    // range itself is untouched until EXE.
    sgraph_range_corners(*ranges[line - 1], first, last);
    const KeyCode r = sgraph_cell_range_input(
        last, first, frequency ? STAT_RANGE_FREQUENCY : STAT_RANGE_RANGE, by_char, key,
        kCellValueColumn + 1, line, kMsgCalcCellLines[line - 1]);
    // Only EXE stores. Every key is returned, so that the screen can tell QUIT, which closes it,
    // from keys that just end the input.
    if (r == KEY_CTRL_EXE) {
        *ranges[line - 1] = sgraph_range_of(first, last);
        calc_cond_write(cells, nullptr);
    }
    return r;
}

}  // namespace

int sgraph_calc_settings_screen(StatCalcCond* cells, StatCalcRecord* lists) {
    // Menu 0 on the data lines, menu 1 on the frequency lines; CELL in the cell-range form.
    static constexpr FkeyMenu kMenus[2] = {
        {{cmd(kLabelList, 7), none(), none(), none(), none(), none()}},
        {{cmd(kLabelOne, 10), cmd(kLabelList, 7), none(), none(), none(), none()}}};
    static constexpr FkeyMenu kCellMenus[2] = {
        {{cmd(kLabelCell, 8), none(), none(), none(), none(), none()}},
        {{cmd(kLabelOne, 10), cmd(kLabelCell, 8), none(), none(), none(), none()}}};
    const ScreenGuard guard(2, cells != nullptr ? kCellMenus : kMenus);
    int cursor = 1;
    for (;;) {
        // Writing at the top of each pass stores whatever the previous key changed, so the key
        // cases below only edit memory.
        calc_cond_write(cells, lists);
        const bool frequency = cursor == 2 || cursor == 5;
        fkey_back_to_level_root();
        fkey_set_level_menu(frequency ? 1 : 0, 0);
        (void)sgraph_calc_settings_draw(cells, lists, cursor);
        fkey_draw_bar();
        KeyCode key = 0;
        const bool is_char = key_wait(&key) != 0;
        // The range form takes these keys before the switch. Key 8 is its CELL command, which the
        // list menus do not have.
        if (cells != nullptr &&
            (is_char || key == KEY_CTRL_XTT || key == KEY_CTRL_RIGHT || key == 8)) {
            // Set for a typed character or the X,θ,T key, clear for RIGHT and CELL; the key itself
            // is passed on as well.
            const int by_char = is_char || key == KEY_CTRL_XTT ? 1 : 0;
            // QUIT inside the input ends the whole screen. After any other key the loop redraws
            // with the range as it now stands.
            if (calc_range_input(cells, cursor, by_char, key) == KEY_CTRL_QUIT) {
                calc_cond_write(cells, lists);
                return SGRAPH_SETTINGS_QUIT;
            }
            continue;
        }
        if (is_char) continue;
        switch (key) {
            case KEY_CTRL_UP:
                if (cursor > 1) --cursor;
                break;
            case KEY_CTRL_DOWN:
                if (cursor < 5) ++cursor;
                break;
            case 7:
                if (lists != nullptr) {
                    uint16_t* fields[5] = {&lists->x1, &lists->f1, &lists->x2, &lists->y2,
                                           &lists->f2};
                    int32_t n = 0;
                    // A popup left by EXIT or by QUIT keeps the field as it was and returns to
                    // this screen.
                    if (sgraph_list_number_popup(n) == 0)
                        *fields[cursor - 1] = static_cast<uint16_t>(n);
                }
                break;
            case 10:
                // The "1" command belongs to the frequency menu; on a data line it is ignored, so
                // a data field cannot be emptied this way.
                if (!frequency) break;
                // Frequency one has no value of its own: it is list number 0 in the list form and
                // a default range in the range form.
                if (lists != nullptr) {
                    (cursor == 2 ? lists->f1 : lists->f2) = 0;
                } else {
                    (cursor == 2 ? cells->var1_freq : cells->var2_freq) = CellRange{};
                }
                break;
            case KEY_CTRL_EXE:
                calc_cond_write(cells, lists);
                return SGRAPH_SETTINGS_DONE;
            case KEY_CTRL_EXIT:
                calc_cond_write(cells, lists);
                return SGRAPH_SETTINGS_EXIT;
            case KEY_CTRL_QUIT:
                calc_cond_write(cells, lists);
                return SGRAPH_SETTINGS_QUIT;
            default:
                if (lists != nullptr && key >= 1 && key <= 5) {
                    uint16_t* fields[5] = {&lists->x1, &lists->f1, &lists->x2, &lists->y2,
                                           &lists->f2};
                    *fields[cursor - 1] = static_cast<uint16_t>(key);
                }
                break;
        }
    }
}
