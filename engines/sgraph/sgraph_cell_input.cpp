// Cell-range texts and the cell-range line editor (see sgraph_cell_input.h).
#include "engines/sgraph/sgraph_cell_input.h"

#include <cstdio>
#include <cstring>

#include "base/calc_string.h"
#include "base/display.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

// Turns cell ranges into text and back, and runs the key loop in which a range or a single cell is
// typed on a settings line. sgraph_range_line_input looks the range up by its number, splits it
// into two corners, lets sgraph_cell_range_input edit them and joins them again only when EXE
// ended the line. The loop works on a line buffer of its own, so the corners change only once
// stat_cell_range_parse has accepted the text. InputGuard holds the key mask and the colon menu
// for exactly as long as that loop runs.
constexpr int32_t kMsgNone = 1400;
constexpr int32_t kLineRight = 377;
// The line holds 9 characters (a range "A100:B999" at most).
constexpr int32_t kLineLimit = 9;
constexpr int kCursorMode = 3;
// While the line is edited the system keys of the settings screens stay off, and CATALOG too.
constexpr KeyMask kInputKeyMask = 0xF7;
constexpr int16_t kLabelColon = 515;

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// The last byte of out is set to zero whatever the copy did, so the text stays terminated when the
// message fills the buffer. size must be at least 1, because size - 1 is used as an index.
void msg_text(int32_t message, char* out, size_t size) {
    MessageText text{};
    msg_get_text(message, &text);
    (void)str_copy_bounded(static_cast<int32_t>(size - 1), reinterpret_cast<uint8_t*>(out),
                           text.text);
    out[size - 1] = 0;
}

// What the line accepts: digits, capital letters and the colon; X,θ,T types 'X'.
bool accepted(KeyCode key) {
    // This filters single characters only. A colon passes even when a single cell is being typed;
    // the form of the whole text is judged by the parser at EXE.
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == ':';
}

// The caller's key mask and menu 0 kept; the ":" menu on a level of its own meanwhile.
class InputGuard {
  public:
    InputGuard() {
        // The menu is registered by address, so it has static storage and stays valid after the
        // constructor returns.
        static constexpr FkeyMenu kColonMenu = {{{kLabelColon, FKEY_KIND_CHAR, ':'},
                                                 {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                                 {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                                 {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                                 {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                                 {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0}}};
        // The member keep_ is built before this body runs, so it sees the caller's mask and menu
        // before they are replaced here.
        key_mask = kInputKeyMask;
        fkey_register_menu(0, &kColonMenu);
        fkey_open_level(0);
    }
    // The level is closed first and keep_ is destroyed after this body, the reverse of the order
    // in which they were set up.
    ~InputGuard() { fkey_close_level(); }
    // A copy would close the menu level a second time.
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

  private:
    const FkeyScreenKeep keep_{0, 0};
};

// The starting text of the line for the corners and the input type.
void start_text(const StatCellCorner& first, const StatCellCorner& last, int type, char* out) {
    out[0] = 0;
    if (type == STAT_RANGE_CELL) {
        (void)sgraph_cell_ref_text(out, first);
        return;
    }
    const CellRange range = sgraph_range_of(first, last);
    // Only this type starts empty. With the other range types an unset range falls through and the
    // line starts with "1", the text sgraph_cell_range_text gives when none is 0.
    if (type == STAT_RANGE_OR_NONE && cell_range_unset(range)) return;  // "None" starts empty
    char text[32];
    (void)sgraph_cell_range_text(range, text, 0);
    // The longest range, "A100:B999", has 4 + 1 + 4 = 9 characters and just fits; with its
    // terminator it takes 10 bytes of out.
    std::snprintf(out, kLineLimit + 1, "%.9s", text);
}

}  // namespace

void sgraph_range_corners(const CellRange& range, StatCellCorner& first, StatCellCorner& last) {
    first = {static_cast<int16_t>(range.first_column), static_cast<int16_t>(range.first_row)};
    last = {static_cast<int16_t>(range.last_column), static_cast<int16_t>(range.last_row)};
}

CellRange sgraph_range_of(const StatCellCorner& first, const StatCellCorner& last) {
    return {static_cast<uint16_t>(first.column), static_cast<uint16_t>(first.row),
            static_cast<uint16_t>(last.column), static_cast<uint16_t>(last.row)};
}

bool sgraph_cell_ref_text(char* text, const StatCellCorner& cell) {
    text[0] = 0;
    // Columns above 26 and rows above 999 are refused as well as 0, which keeps the text to one
    // letter and three digits. Column 2 with row 15 gives "B15".
    if (cell.column < 1 || cell.column > 26 || cell.row < 1 || cell.row > 999) return false;
    std::snprintf(text, 8, "%c%d", static_cast<char>('A' + cell.column - 1), cell.row);
    return true;
}

bool sgraph_cell_range_text(const CellRange& range, char* text, int none) {
    if (cell_range_unset(range)) {
        if (none != 0) {
            msg_text(kMsgNone, text, 32);
        } else {
            std::snprintf(text, 32, "1");
        }
        return true;
    }
    StatCellCorner first{};
    StatCellCorner last{};
    sgraph_range_corners(range, first, last);
    char a[8];
    char b[8];
    (void)sgraph_cell_ref_text(a, first);
    (void)sgraph_cell_ref_text(b, last);
    // A corner that sgraph_cell_ref_text refuses leaves its side of the colon empty; the answer is
    // still true.
    std::snprintf(text, 32, "%s:%s", a, b);
    return true;
}

// Either text holds the range and message is 0, or text is empty and message names what to show in
// its place.
bool sgraph_cell_range_text_none(const CellRange& range, char* text, int32_t& message) {
    message = 0;
    if (cell_range_unset(range)) {
        text[0] = 0;
        message = kMsgNone;
        return true;
    }
    return sgraph_cell_range_text(range, text, 0);
}

// last stands before first in the parameter list. Both have the same type, so exchanged arguments
// compile without a warning.
KeyCode sgraph_cell_range_input(StatCellCorner& last, StatCellCorner& first, int type, int by_char,
                                KeyCode first_key, int32_t value_column, int32_t row,
                                int32_t label) {
    const InputGuard guard;
    const int32_t y = TEXT_CELL_HEIGHT * (row - 1);
    uint8_t line[kLineLimit + 2] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    if (by_char == 0) {
        start_text(first, last, type, reinterpret_cast<char*>(line));
        cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(line)));
    } else {
        // A first key the line does not accept is dropped, and editing then starts on an empty
        // line with the cursor at 0.
        const KeyCode c = first_key == KEY_CTRL_XTT ? KeyCode{'X'} : first_key;
        if (accepted(c)) cursor = input_insert_char(0, line, kLineLimit, c);
    }
    // The label with its colon; the line from the value column.
    disp_fill_content_clipped(0, y, kLineRight, y + TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
    (void)text_draw_msg(value_column - 2, label, 0, y, 0, COLOR_BLACK);
    (void)text_draw_at(TEXT_CELL_WIDTH * (value_column - 2), bytes(":"), COLOR_BLACK, y, 0);
    for (;;) {
        scroll = input_line_draw(0, line, scroll, cursor, 0, value_column, y, TEXT_COLUMNS, 0,
                                 kCursorMode, 0);
        fkey_draw_bar();
        KeyCode key = 0;
        const bool is_char = key_wait(&key) == 1;
        // The X,θ,T key can arrive as a control key, with is_char false. It is turned into 'X'
        // here, and the test below names 'X' so that it is still inserted as a character.
        if (key == KEY_CTRL_XTT) key = 'X';
        if (is_char || key == 'X') {
            // A character that is not accepted ends here and does not reach input_edit_key.
            if (accepted(key)) cursor = input_insert_char(cursor, line, kLineLimit, key);
            continue;
        }
        switch (key) {
            case KEY_CTRL_EXE: {
                // The parser works on copies, so a text it refuses cannot leave a corner half
                // changed.
                StatCellCorner a = first;
                StatCellCorner b = last;
                if (stat_cell_range_parse(a, reinterpret_cast<const char*>(line), type, b) == 1) {
                    first = a;
                    // For a single cell only first is stored; last keeps the value it came with.
                    if (type != STAT_RANGE_CELL) last = b;
                    text_cursor_hide();
                    return KEY_CTRL_EXE;
                }
                (void)err_raise(SGRAPH_CELL_RANGE_ERROR);
                break;
            }
            case KEY_CTRL_EXIT:
            case KEY_CTRL_QUIT:
                text_cursor_hide();
                return key;
            default:
                (void)input_edit_key(line, &key, &cursor, &scroll, kLineLimit, value_column, y, 0,
                                     TEXT_COLUMNS, kCursorMode, 0);
                break;
        }
    }
}

CellRange* sgraph_range_by_number(StatGraphRecord& record, StatGraphExt& ext, int range) {
    // The position in this table is the SgraphRangeNumber value, with 0 left as a null filler. The
    // pointers lead into the caller's record and extension and are valid only as long as those
    // are.
    CellRange* const ranges[10] = {nullptr,
                                   &record.x_range,
                                   &record.y_range,
                                   &record.freq_range,
                                   &ext.category_range,
                                   &ext.pie_data_range,
                                   &ext.pie_percent_range,
                                   &ext.data1_range,
                                   &ext.data2_range,
                                   &ext.data3_range};
    return range >= SGRAPH_RANGE_X && range <= SGRAPH_RANGE_BAR3 ? ranges[range] : nullptr;
}

KeyCode sgraph_range_line_input(KeyCode key, StatGraphExt* ext, int32_t row,
                                StatGraphRecord* record, int range, int by_char) {
    struct RangeLine {
        int32_t label;
        int type;
    };
    // Indexed by the same range number as the table in sgraph_range_by_number, so the two must
    // keep the same order; entry 0 is a filler.
    static constexpr RangeLine kLines[10] = {
        {0, 0},
        {1485, STAT_RANGE_RANGE},
        {1489, STAT_RANGE_RANGE},
        {1491, STAT_RANGE_FREQUENCY},
        {1518, STAT_RANGE_RANGE},
        {1520, STAT_RANGE_RANGE},
        {1526, STAT_RANGE_OR_NONE},
        {1532, STAT_RANGE_RANGE},
        {1534, STAT_RANGE_OR_NONE},
        {1536, STAT_RANGE_OR_NONE},
    };
    if (range < SGRAPH_RANGE_X || range > SGRAPH_RANGE_BAR3) return KEY_CTRL_EXIT;
    // The check above has limited range to 1..9, so the pointer is not null.
    CellRange* target = sgraph_range_by_number(*record, *ext, range);
    StatCellCorner first{};
    StatCellCorner last{};
    sgraph_range_corners(*target, first, last);
    const KeyCode result =
        sgraph_cell_range_input(last, first, kLines[range].type, by_char, key,
                                SGRAPH_CELL_VALUE_COLUMN, row, kLines[range].label);
    if (result == KEY_CTRL_EXE) *target = sgraph_range_of(first, last);
    return result;
}
