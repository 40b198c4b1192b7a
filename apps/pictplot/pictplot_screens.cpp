// The View Window pages and the Time Setting screen (see pictplot_screens.h).
#include "apps/pictplot/pictplot_screens.h"

#include <array>
#include <cstring>

#include "apps/pictplot/pictplot_items.h"
#include "apps/pictplot/pictplot_points.h"
#include "apps/pictplot/pictplot_setup.h"
#include "base/display.h"
#include "eval/format_cells.h"
#include "number/calc_value.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

// Supplies the rows of three screens and runs them on pictplot_settings_list, which draws them and
// handles the cursor. Each row pairs a function that describes its label and value with one that
// answers a key. The View Window rows never change a number; their key function only asks to leave
// for the other page, and pictplot_vwin_pages turns that answer into the next list. The Time
// Setting rows edit a copy through pictplot_value_input and store it only after the range check.
constexpr int32_t kMsgRightTitle = 435;
constexpr int32_t kMsgLeftTitle = 434;
constexpr int32_t kMsgTimeTitle = 1945;
constexpr int32_t kMsgStart = 1089;
constexpr int32_t kMsgStep = 1091;
constexpr int16_t kLabelLeft = 753;
constexpr int16_t kLabelRight = 752;
constexpr KeyCode kCodeLeft = 1;
constexpr KeyCode kCodeRight = 2;
constexpr uint8_t kXChar = 0x90;

// Which number a View Window row shows.
struct PageRow {
    int32_t label;
    // A function of the state instead of a pointer to the number, so the table can be constant and
    // the choice of view is made again at each drawing.
    const BcdNumber* (*number)(const PictPlotState& s, int i);
    int index;
};

// The index is not checked and has to be 0 to 4.
const BcdNumber* time_axis(const PictPlotState& s, int i) {
    const BcdNumber* t[] = {&s.t_axis.tmin, &s.t_axis.tmax, &s.t_axis.tscale, &s.t_axis.tdot,
                            &s.t_axis.tvdot};
    return t[i];
}
// The vertical range of the time graph: range_view 0..2 for T-X, else 5..7.
const BcdNumber* vertical(const PictPlotState& s, int i) {
    // With i = 1 this reads entry 1 for the T-X graph and entry 6 otherwise.
    return &pictplot_view_entry(s.range_view, (s.axis_mode == PICT_AXIS_TX ? 0 : 5) + i);
}
const BcdNumber* pane(const PictPlotState& s, int i) {
    return &pictplot_view_entry(s.pane_view, i);
}

// The Right page shows Tvdot as its dot (the time graph's pane is half wide).
constexpr PageRow kRightRows[] = {{1633, time_axis, 0}, {1634, time_axis, 1}, {1635, time_axis, 2},
                                  {1636, time_axis, 4}, {1637, vertical, 0},  {1638, vertical, 1},
                                  {1639, vertical, 2}};
// Entries 4 and 8 of the pane view are passed over, so the index is not simply the row number.
constexpr PageRow kLeftRows[] = {
    {1073, pane, 0}, {1074, pane, 1}, {1075, pane, 2}, {1076, pane, 3},  {1077, pane, 5},
    {1078, pane, 6}, {1079, pane, 7}, {1080, pane, 9}, {1081, pane, 10}, {1082, pane, 11}};
constexpr int kRightCount = sizeof kRightRows / sizeof kRightRows[0];
constexpr int kLeftCount = sizeof kLeftRows / sizeof kLeftRows[0];

// Leaves a plain text with no message number. The number's bytes are copied into a cleared value,
// since the formatter takes the wider type.
void number_text(const BcdNumber& n, PictRowText& out) {
    out = PictRowText{};
    out.kind = PICT_TEXT_PLAIN;
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
    std::array<char, FMT_CELL_SIZE> text{};
    fmt_value_left10(v, text);
    // At most one byte less than the field is copied, and the record was cleared above, so the
    // text always ends in a zero even when it is cut.
    std::memcpy(out.text, text.data(), std::min(sizeof out.text - 1, std::strlen(text.data())));
}

// The list calls a row's describe function with the state and two outputs only, without a row
// number. Table and index are therefore template arguments, which gives each row a function of its
// own.
template <const PageRow* Rows, int I>
void describe_page_row(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    l = PictRowText{};
    l.message = Rows[I].label;
    number_text(*Rows[I].number(s, Rows[I].index), v);
}

// Only the F6 code is answered; any other key gives 0, so the page stays as it is. The answer 16
// leads to the Left page, and 4 from set_left_page leads back.
int set_right_page(PictPlotState&, KeyCode k) {
    return k == kCodeLeft ? PICT_ROW_LEAVE_16 : 0;
}
int set_left_page(PictPlotState&, KeyCode k) {
    return k == kCodeRight ? PICT_ROW_LEAVE_4 : 0;
}

constexpr FkeyMenu page_menu(int16_t label, int32_t code) {
    FkeyMenu m{};
    // Item 5 is the sixth key, F6.
    m.items[5] = {label, FKEY_KIND_CONTROL, code};
    return m;
}

// Expands to one settings row per index, in table order, all with the same key function and menu.
// The count comes from the table, so a new table line needs no change here.
template <int... I>
constexpr std::array<PictSettingsRow, sizeof...(I)> right_rows(std::integer_sequence<int, I...>) {
    return {PictSettingsRow{set_right_page, describe_page_row<kRightRows, I>,
                            page_menu(kLabelLeft, kCodeLeft)}...};
}
template <int... I>
constexpr std::array<PictSettingsRow, sizeof...(I)> left_rows(std::integer_sequence<int, I...>) {
    return {PictSettingsRow{set_left_page, describe_page_row<kLeftRows, I>,
                            page_menu(kLabelRight, kCodeRight)}...};
}
const auto kRightPage = right_rows(std::make_integer_sequence<int, kRightCount>{});
const auto kLeftPage = left_rows(std::make_integer_sequence<int, kLeftCount>{});

void title(int32_t message) {
    // The whole content area is cleared here because the list later clears only its own rows.
    disp_fill_content(COLOR_WHITE);
    MessageText text{};
    msg_get_text(message, &text);
    text_draw_msg_record(&text, 0, 0);
}

// ---- Time Setting ---------------------------------------------------------------------------

constexpr int kTimeFirstRow = 4;

// Both bounds are strict: -1E10 and 1E10 themselves are refused.
bool start_ok(const BcdNumber& v) {
    return gnum_lt(gnum_text("-1E10"), v) && gnum_lt(v, gnum_text("1E10"));
}
// A step of zero is refused as well.
bool step_ok(const BcdNumber& v) {
    return gnum_lt(BcdNumber{}, v) && gnum_lt(v, gnum_text("1E10"));
}

// Edits one of the two times on its row; the row's answer.
int edit_time(PictPlotState& s, KeyCode key, BcdNumber& field, int row,
              bool (*ok)(const BcdNumber&)) {
    // The key that reached the row decides how the input opens: X,θ,T or a code below it starts a
    // new entry with that character, RIGHT opens the present value, and anything else leaves the
    // row untouched.
    int new_entry = 0;
    KeyCode first = key;
    if (key == KEY_CTRL_XTT) {
        new_entry = 1;
        first = kXChar;
    } else if (key == KEY_CTRL_RIGHT) {
        new_entry = 0;
    } else if (key > 0 && key < KEY_CTRL_XTT) {
        new_entry = 1;
    } else {
        return 0;
    }
    // Editing goes on in a copy, so the stored time keeps its old value until the new one has
    // passed the check.
    BcdNumber value = field;
    for (;;) {
        const int r = pictplot_value_input(kTimeFirstRow + row, value, new_entry, first);
        // EXIT, QUIT and a refused input all end the edit with the field unchanged, and the list
        // carries on.
        if (r != 0) return 0;
        if (ok(value)) break;
        (void)err_raise(CALC_ERR_INVALID_SETTING);
        new_entry = 0;  // the input opens again on the refused value
        first = KEY_CTRL_RIGHT;
    }
    field = gnum_clean(value);
    (void)pictplot_setup_item_write(s);
    // Reports the change and moves the cursor down, so Start is followed by Step.
    return PICT_ROW_CHANGED | PICT_ROW_NEXT;
}

int set_start(PictPlotState& s, KeyCode k) {
    return edit_time(s, k, s.t_start, 0, start_ok);
}
int set_step(PictPlotState& s, KeyCode k) {
    return edit_time(s, k, s.t_step, 1, step_ok);
}
void describe_start(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    l = PictRowText{};
    l.message = kMsgStart;
    number_text(s.t_start, v);
}
void describe_step(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    l = PictRowText{};
    l.message = kMsgStep;
    number_text(s.t_step, v);
}

// The order has to match the row numbers 0 and 1 given to edit_time, which place the input line
// over the row being edited.
const PictSettingsRow kTimeRows[] = {{set_start, describe_start, {}},
                                     {set_step, describe_step, {}}};

}  // namespace

int pictplot_value_input(int row, BcdNumber& value, int new_entry, KeyCode first_key) {
    static constexpr uint8_t kPrompt[] = ":";
    // The input works on this copy; value is written only when the entry is accepted.
    BcdNumber number = value;
    KeyCode key = new_entry != 0 ? first_key : KEY_CTRL_RIGHT;
    const int r =
        input_number_with_menu(&number, row + 1, kPrompt, new_entry != 0 ? 1 : 0, &key, 0);
    if (r == INPUT_ACCEPTED) {
        value = gnum_decimal(number);
        return 0;
    }
    if (r == INPUT_EXIT) return PICT_INPUT_EXIT;
    if (r == INPUT_QUIT) return PICT_INPUT_QUIT;
    return PICT_INPUT_REFUSED;
}

int32_t pictplot_vwin_pages(PictPlotState& state, int* changed) {
    *changed = 0;
    // The status bar goes back to the colour mode it had when the pages opened.
    const bool full_colour = status_full_colour_mode != 0;
    // Starting with the Right page's answer makes that page open first.
    int32_t r = PICT_ROW_LEAVE_4;
    int page_changed = 0;
    // The list returns either a leave answer, which picks the next page, or the key that ended it,
    // which ends the loop. Both pages start on text row 2 and show six rows at a time, so the
    // seven and ten rows scroll.
    while (r == PICT_ROW_LEAVE_4 || r == PICT_ROW_LEAVE_16) {
        if (r == PICT_ROW_LEAVE_4) {
            title(kMsgRightTitle);
            r = pictplot_settings_list(state, kRightCount, kRightPage.data(), 2, 9, &page_changed);
        } else {
            title(kMsgLeftTitle);
            r = pictplot_settings_list(state, kLeftCount, kLeftPage.data(), 2, 6, &page_changed);
        }
    }
    status_display_mode = static_cast<uint16_t>(
        STATUS_DISPLAY_MODE_PENDING | (full_colour ? STATUS_DISPLAY_MODE_FULL_COLOUR : 0));
    return r;
}

int32_t pictplot_time_setting(PictPlotState& state, int* changed) {
    title(kMsgTimeTitle);
    static constexpr uint8_t kT[] = "T";
    // The "T" stands on text row 2 and the list begins on row 4, so the list's clearing touches
    // neither it nor the title.
    text_draw_at(0, kT, COLOR_BLACK, TEXT_CELL_HEIGHT * (2 - 1), 0);
    return pictplot_settings_list(state, 2, kTimeRows, kTimeFirstRow, 6, changed);
}
