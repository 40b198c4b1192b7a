// Depreciation: the input form, the result screens of the four methods and of the FP rate, and
// the scrolling table of the schedule with the way to its graph (see fin_calcs.h).
#include <cstring>
#include <span>

#include "apps/finance/fin_calcs.h"
#include "apps/finance/fin_graph.h"
#include "apps/finance/fin_screen.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "number/number_forms.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/finance/fin_calendar.h"
#include "value/finance/fin_depr.h"
#include "value/finance/fin_num.h"

namespace {

constexpr int32_t kTitle = 792;
// Index of the system state byte that column_colour reads for the third column.
constexpr int32_t kGraphColourByte = 90;

// The order is the order of the form's lines; all six are plain numbers, each tied to its FinMem
// member.
constexpr FinField kFields[] = {
    {1236, 0, &FinMem::n, FIN_FIELD_NUMBER},    {1237, 0, &FinMem::rate, FIN_FIELD_NUMBER},
    {1238, 0, &FinMem::pv, FIN_FIELD_NUMBER},   {1239, 0, &FinMem::fv, FIN_FIELD_NUMBER},
    {1240, 0, &FinMem::year, FIN_FIELD_NUMBER}, {1241, 0, &FinMem::yr1, FIN_FIELD_NUMBER},
};
// Menu 0: SL, the FP submenu, SYD, DB; menu 1: FP and the FP rate.
constexpr FkeyMenu kMenus[] = {
    {{fin_key(FIN_LABEL_SL, 1), FkeyMenuItem{FIN_LABEL_FP, FKEY_KIND_OPEN_MENU, 1},
      fin_key(FIN_LABEL_SYD, 3), fin_key(FIN_LABEL_DB, 4)}},
    {{fin_key(FIN_LABEL_FP_RATE_MENU, 7), fin_key(FIN_LABEL_RATE, 8)}},
};
// Differs from kTableMenu only in what F6 leads to: the table from here, the graph from the table.
// Both deliver code 6.
constexpr FkeyMenu kResultMenu = {
    {fin_key(FIN_LABEL_REPEAT, 1), {}, {}, {}, {}, fin_key(FIN_LABEL_TABLE, 6)}};
constexpr FkeyMenu kTableMenu = {
    {fin_key(FIN_LABEL_REPEAT, 1), {}, {}, {}, {}, fin_key(FIN_LABEL_GRAPH, 6)}};

// Maps the menu codes to methods. Code 2 does not occur because F2 opens the submenu. Everything
// unlisted becomes the FP rate, so depreciation_compute has to refuse unknown codes before calling
// this.
int32_t method_of(int32_t code) {
    switch (code) {
        case 1:
            return FIN_DEPR_SL;
        case 3:
            return FIN_DEPR_SYD;
        case 4:
            return FIN_DEPR_DB;
        case 7:
            return FIN_DEPR_FP;
        default:
            return FIN_DEPR_FP_RATE;
    }
}

// ---- The table -------------------------------------------------------------------------------

constexpr int32_t kTableRows = 4;
// Tops of the four visible rows, 24 pixels apart; the columns below are 84 pixels apart. The cell
// areas, underlines and frame in the drawing code are laid out around these values.
constexpr int32_t kRowY[kTableRows] = {54, 78, 102, 126};
constexpr int32_t kColumnRight[3] = {120, 204, 288};
constexpr int32_t kHeadingCentre[3] = {84, 168, 252};
constexpr int32_t kHeadingLineY = 42;

// Columns count from 1 here, while the arrays and the heading loop count from 0 and add 1. The
// third column's colour is read at each call, so it follows the setting.
int column_colour(int32_t column) {
    if (column == 1) return COLOR_BLACK;
    if (column == 2) return COLOR_RED;
    return system_state_byte(kGraphColourByte);
}

int32_t method_message(int32_t method) {
    switch (method) {
        case FIN_DEPR_FP:
            return 1252;
        case FIN_DEPR_SYD:
            return 1253;
        case FIN_DEPR_DB:
            return 1254;
        default:
            // SL, and any method not listed above, takes this heading.
            return 1251;
    }
}

// The six-character cell text of a schedule value.
void cell_text(const BcdNumber& number, uint8_t* out, size_t size) {
    // An error value cannot go through the cell formatter; it shows message 1117, cut to the
    // buffer and terminated explicitly.
    if (number_is_error(number)) {
        MessageText error{};
        msg_get_text(1117, &error);
        (void)str_copy_bounded(static_cast<int32_t>(size - 1), out, error.text);
        out[size - 1] = 0;
        return;
    }
    CalcValue value{};
    // The number fills the front of a zeroed CalcValue, the form the formatter takes.
    std::memcpy(value.bytes, number.bytes, sizeof number.bytes);
    fmt_value_cell6(value, std::span<char>(reinterpret_cast<char*>(out), size));
}

}  // namespace

void fin_depreciation_table_header(int32_t method) {
    const int32_t messages[3] = {1249, method_message(method), 1250};
    for (int32_t c = 0; c < 3; ++c) {
        const int32_t width = text_msg_width(messages[c], FONT_NORMAL);
        // Centres the heading by its measured width: 36 pixels around centre 84 start at x 66.
        text_draw_msg(-1, messages[c], kHeadingCentre[c] - width / 2, TEXT_CELL_HEIGHT, 0,
                      column_colour(c + 1));
        // The underlines run from 48 to 117, 132 to 201 and 216 to 285.
        disp_line_solid(48 + 84 * c, kHeadingLineY, 117 + 84 * c, kHeadingLineY,
                        column_colour(c + 1));
    }
}

namespace {

// Paints the whole table anew for each key. rows is the length of the schedule, top the schedule
// row shown first; the cursor is given as a schedule row, not as a screen row, so it has to lie
// within the four rows from top.
void table_draw(int32_t method, int32_t rows, int32_t top, int32_t cursor_row,
                int32_t cursor_column) {
    disp_fill_content(COLOR_WHITE);
    fin_draw_title(kTitle);
    fin_depreciation_table_header(method);
    for (int32_t r = 0; r < kTableRows; ++r) {
        const int32_t row = top + r;
        // A schedule shorter than the window leaves the remaining rows blank: with 3 rows the
        // fourth pass ends the loop.
        if (row > rows) break;
        for (int32_t c = 1; c <= 3; ++c) {
            uint8_t text[16] = {};
            cell_text(fin_depr_schedule_value(row, c), text, sizeof text);
            const bool on_cursor = row == cursor_row && c == cursor_column;
            const int colour = column_colour(c);
            // Black on a black cursor cell is drawn normally and inverted.
            const bool filled = on_cursor && colour != COLOR_BLACK;
            // Extends from 76 pixels left of the column's right edge to 4 beyond it; the first
            // cell covers x 44 to 124 and y 56 to 71.
            const DispArea cell_area{kColumnRight[c - 1] - 76, kRowY[r] + 2,
                                     kColumnRight[c - 1] + 4, kRowY[r] + 17};
            if (filled) {
                disp_fill_content_clipped(cell_area.x1, cell_area.y1, cell_area.x2, cell_area.y2,
                                          colour);
            }
            const uint16_t ink = disp_palette_color(filled ? COLOR_WHITE : colour);
            const uint16_t paper = disp_palette_color(filled ? colour : COLOR_WHITE);
            // The first call, starting at x 0, only measures: x comes back as the text's width.
            // Subtracting it from the right edge aligns the second call, which draws; a width of
            // 30 in the first column starts at x 90.
            int32_t x = 0, y = kRowY[r] + 4;
            (void)text_draw_mini(&x, &y, text, 0, -1, ink, paper, 0, nullptr);
            x = kColumnRight[c - 1] - x;
            (void)text_draw_mini(&x, &y, text, 0, -1, ink, paper, 1, nullptr);
            // Comes after the text, since the inversion has to turn both letters and background.
            if (on_cursor && !filled) disp_invert_rect(&cell_area);
        }
    }
    const int32_t last = kRowY[kTableRows - 1] + 17;
    // The frame is drawn after the cells, so a filled cursor cell cannot cut into it. It spans x
    // 40 to 300 and y 50 to 144.
    disp_line_solid(40, kHeadingLineY + 8, 300, kHeadingLineY + 8, COLOR_BLACK);
    disp_line_solid(40, last + 1, 300, last + 1, COLOR_BLACK);
    // Clears below the frame before the full value is written there.
    disp_fill_content_clipped(0, last + 2, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, COLOR_WHITE);
    disp_line_solid(40, kHeadingLineY + 8, 40, last + 1, COLOR_BLACK);
    disp_line_solid(300, kHeadingLineY + 8, 300, last + 1, COLOR_BLACK);
    // Line 7: the cursor cell's full value, right-aligned.
    uint8_t full[40] = {};
    // The cells hold only six characters, so the selected value is repeated here at greater
    // length.
    fin_number_text(fin_depr_schedule_value(cursor_row, cursor_column), full);
    const int32_t width = text_width(full, FONT_NORMAL);
    text_draw_at(TEXT_COLUMNS * 18 - width, full, COLOR_BLACK, TEXT_CELL_HEIGHT * 6, 0);
}

}  // namespace

void fin_table_cursor_move(int32_t rows, int32_t& top, int32_t& row, int32_t& column,
                           KeyCode direction) {
    // Both helpers answer whether the row changed; LEFT and RIGHT need this to know if they may
    // wrap. Scrolling moves top just enough to keep the cursor visible.
    const auto up = [&] {
        if (row <= 1) return false;
        --row;
        if (row < top) top = row;
        return true;
    };
    const auto down = [&] {
        if (row >= rows) return false;
        ++row;
        // With top 1 and the cursor on row 4 of 6, DOWN gives row 5, past the last visible row 4,
        // so top becomes 2.
        if (row > top + kTableRows - 1) ++top;
        return true;
    };
    switch (direction) {
        case KEY_CTRL_UP:
            up();
            break;
        case KEY_CTRL_DOWN:
            down();
            break;
        case KEY_CTRL_LEFT:
            // From the first column the cursor goes to the last column of the row above; on row 1
            // it stays put.
            if (column > 1) {
                --column;
            } else if (up()) {
                column = 3;
            }
            break;
        case KEY_CTRL_RIGHT:
            // The mirror case: from the third column on to the first of the next row, and no move
            // at the end of the schedule.
            if (column < 3) {
                ++column;
            } else if (down()) {
                column = 1;
            }
            break;
        default:
            break;
    }
}

namespace {

// The table; answers the key that left it (F1, EXIT, QUIT) or 6 for its graph.
int depreciation_table(int32_t method, int32_t rows) {
    const FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    fkey_register_menu(0, &kTableMenu);
    fkey_open_level(0);
    // Rows and columns count from 1, as fin_depr_schedule_value expects them.
    int32_t top = 1, row = 1, column = 1;
    int answer = 0;
    for (;;) {
        table_draw(method, rows, top, row, column);
        fkey_draw_bar();
        KeyCode k = 0;
        // Without a key the table is drawn again before the next wait.
        if (key_wait(&k) != 0) continue;
        if (k == 1 || k == 6 || k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            answer = k;
            break;
        }
        // Receives every key that does not leave the table and ignores those that are not arrows.
        fin_table_cursor_move(rows, top, row, column, k);
    }
    fkey_close_level();
    return answer;
}

// Calculates first, then leads through the result screen, the table and the graph. The schedule is
// not passed along: the result lines and the table read it through fin_depr_schedule_value, with
// rows as its length.
int depreciation_compute(int32_t code, FinScreenState& state) {
    if (code != 1 && code != 3 && code != 4 && code != 7 && code != 8) return FIN_FORM_STAY;
    fin_calc_start();
    const int32_t method = method_of(code);
    FinMem record = fin_record();
    int32_t rows = 0;
    BcdNumber result{};
    const uint16_t error = fin_depreciation_run(record, method, rows, result);
    if (error != 0) {
        err_raise(error);
        return FIN_FORM_STAY;
    }
    // The rate is a single figure without a schedule, so this path ends before the result screen
    // with its way to the table.
    if (method == FIN_DEPR_FP_RATE) {
        (void)fin_result_ready(0, result);
        return FIN_FORM_STAY;
    }
    if (method != FIN_DEPR_SL && !fin_result_ready(0, result)) return FIN_FORM_STAY;
    FinResultLine lines[4] = {};
    int32_t count = 1;
    if (method == FIN_DEPR_SL) {
        int32_t j = 1;
        (void)fin_check_count(record.year, rows, j);
        // More rows than n means the schedule runs into one extra year. With n = 5 and 6 rows the
        // third line shows the amount of row 6; with 5 rows it shows 0.
        const bool partial = rows > fin_value_to_int(record.n);
        lines[0] = fin_line(1242, result);
        lines[1] = fin_line(1243, fin_depr_schedule_value(j, 2));
        lines[2] = fin_line(1244, partial ? fin_depr_schedule_value(rows, 2) : gnum_int(0));
        lines[3] = fin_line(1245, gnum_int(0));
        lines[3].date_year = -1;
        count = 4;
    } else {
        // The three other methods share one result line and differ only in its label.
        const int32_t label = method == FIN_DEPR_FP ? 1246 : method == FIN_DEPR_SYD ? 1247 : 1248;
        lines[0] = fin_line(label, result);
    }
    const int answer = fin_result_screen(kTitle, lines, count, kResultMenu);
    // Only F6 goes on to the table; fin_result_back turns the other answers into the form's.
    if (answer != 6) return fin_result_back(answer, state);
    const int left = depreciation_table(method, rows);
    if (left == KEY_CTRL_QUIT) return FIN_FORM_LEAVE;
    if (left == 6) {
        fin_calc_start();
        // Reset so that the QUIT test after the graph sees only a key pressed there.
        state.key = 0;
        const int r = fin_depr_graph(state);
        if (r != 0) err_raise(r);
        if (state.key == KEY_CTRL_QUIT) return FIN_FORM_LEAVE;
    }
    // Coming back from the table or the graph puts the form's cursor on its first line again.
    state.line = FIN_FIRST_LINE;
    return FIN_FORM_STAY;
}

// The 6 and the 2 are the lengths of kFields and kMenus; both menus deliver their codes to
// depreciation_compute.
constexpr FinForm kForm = {kTitle, kFields, 6, 0, kMenus, 2, depreciation_compute};

}  // namespace

void fin_depreciation_main() {
    (void)fin_form_run(kForm);
}

void fin_depreciation_screen(int) {
    fin_form_draw(kForm, fin_screen_first_state());
}

void fin_depreciation_title() {
    fin_draw_title(kTitle);
}

void fin_depreciation_line(int32_t method_code) {
    constexpr int32_t kFirstCode = 81;  // 81 SL, 82 FP, 83 SYD, 84 DB
    // The order has to follow the codes, as the position is the code minus 81: 83 gives index 2,
    // SYD.
    constexpr int32_t kMethods[4] = {FIN_DEPR_SL, FIN_DEPR_FP, FIN_DEPR_SYD, FIN_DEPR_DB};
    const int32_t index = method_code - kFirstCode;
    // A code outside 81 to 84 falls back to the SL headings and never indexes the array; 80, for
    // example, gives -1.
    fin_depreciation_table_header(index >= 0 && index < 4 ? kMethods[index] : FIN_DEPR_SL);
}
