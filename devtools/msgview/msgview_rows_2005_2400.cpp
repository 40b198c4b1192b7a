// The viewer's rows for messages 2005..2400: error boxes, spreadsheet, System and Link screens,
// STAT results and the regression formulas; the StatGraph settings screen of every graph type
// and the vector screens of the matrix editor. Numbers 2259..2400 have no row: the red stars.
#include <array>
#include <cstddef>

#include "base/display.h"
#include "base/system_state.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_keep.h"
#include "devtools/msgview/msgview_rows.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/screen/zoom_factor_popup.h"
#include "engines/linedoc/mated/mated.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/sgraph_settings.h"
#include "engines/sgraph/sgraph_ycal.h"
#include "storage/app_folders.h"
#include "storage/stat_conditions.h"
#include "sysui/choice_popup.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"

namespace {

// The pixel step between text lines. A result line i counted from 0 below a title is drawn at
// kLine * (i + 1), because the title itself takes the rows from 0 to kLine - 1.
constexpr int32_t kLine = TEXT_CELL_HEIGHT;
constexpr int32_t kMsgPressExit = 2;
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
constexpr uint32_t kSmallHaloFont = 32785;

// Gives string literals the byte pointer type of the text calls without copying them.
const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// Ends a screen that leaves nothing open. Painters with several screens in a row call msgw_key()
// between them and use this one for the last.
int32_t done_with_key() {
    msgw_key();
    return 1;
}

// The record lives only in this call. Whatever the settings loop writes into it is gone when the
// painter returns, so looking at the popup changes no stored style.
int32_t paint_style_loop(const MsgCall&, const MsgArgs&) {
    StyleItemRecord record{944, STYLE_KIND_PAINT, 0, 0};
    (void)popup_style_settings_loop(&record, 1);
    return 1;
}

// A popup of size 3 with the message on line 3 alone.
int32_t cancel_line(const MsgCall& call, const MsgArgs&) {
    // The result is kept because the popup may not open. The message is printed and the key
    // awaited in either case, but only a popup that was opened is closed.
    const bool opened = popup_open(3) != 0;
    (void)popup_print_msg(call.n, 3, 1, 3);
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

int32_t command_title(const MsgCall&, const MsgArgs& args) {
    (void)graph_command_title_draw(args[0]);
    return done_with_key();
}

// StatGraph setting lines with their value at column 7: {label, value message or 0, line, hl}
// groups of four, ended by a label 0. A value 0 leaves the value blank.
int32_t settings_at7(const MsgCall&, const MsgArgs& args) {
    constexpr int32_t kValueColumn = 7;
    for (size_t i = 0; i + 3 < args.size() && args[i] != 0; i += 4) {
        if (args[i + 1] != 0) {
            sgraph_setting_line_draw(args[i], args[i + 1], args[i + 2], kValueColumn, args[i + 3]);
        } else {
            // A value of 0 must not be looked up as a message number, so the line is drawn by the
            // call that takes its value as text.
            sgraph_setting_value_draw(args[i], " ", args[i + 2], kValueColumn, args[i + 3]);
        }
    }
    return done_with_key();
}

// "Expre" with its colon and a reversed empty field, then the line again plain.
int32_t expression_field(const MsgCall& call, const MsgArgs&) {
    (void)text_print_msg_field(call.n, 6, 1, 1, COLOR_BLACK);
    msgw_text_at(7, 1, ":");
    // The padded print below takes no position and starts at the text cursor, so the cursor has to
    // be set to column 8 first, just behind the colon.
    text_cursor_goto(8, 1);
    text_print_padded_reverse(text(""), TEXT_COLUMNS, COLOR_BLACK);
    // The whole first text line, with inclusive corners. Inverting it flips the label and also the
    // field that has just been printed in reverse.
    const DispArea area{0, 0, TEXT_CELL_WIDTH * TEXT_COLUMNS - 1, kLine - 1};
    disp_invert_rect(&area);
    msgw_key();
    // The white fill removes the inverted line before the second picture. Without it the label
    // would be printed over the remains of the first one.
    disp_vram_fill(0, RGB565_WHITE);
    (void)text_print_msg_field(call.n, 6, 1, 1, COLOR_BLACK);
    msgw_text_at(7, 1, ":");
    return done_with_key();
}

// "Expre:" "Cell", the calculator character 0x10 and "Value" behind it.
int32_t expression_cell_value(const MsgCall&, const MsgArgs&) {
    (void)text_print_msg_field(2034, 6, 1, 1, COLOR_BLACK);
    msgw_text_at(7, 1, ":");
    // The line is put together in a record first and printed once, so that the column limit
    // applies to the joined text and not to its three parts.
    MessageText line{};
    (void)msg_get_text(2061, &line);
    MessageText value{};
    (void)msg_get_text(2035, &value);
    // A message record made by hand: its text is the single byte 0x10 followed by the closing 0.
    // It is appended before the value, as the order of the two appends is the order on the screen.
    const MessageText mark{0, {0x10, 0}, 0};
    (void)msg_append_text(&line, &mark);
    (void)msg_append_text(&line, &value);
    (void)text_print_msg_record_clip(TEXT_COLUMNS, 8, 1, &line, COLOR_BLACK);
    return done_with_key();
}

// The recommended battery types between brackets on lines 1..4.
int32_t battery_types(const MsgCall& call, const MsgArgs&) {
    // Four messages for the group 2056..2059, each on its own line. The brackets stand at column 2
    // and at the last column, with the message starting at column 3 between them.
    for (int32_t i = 0; i < 4; ++i) {
        msgw_text_at(2, i + 1, "[");
        (void)text_print_msg_field(call.first + i, 20, i + 1, 3, COLOR_BLACK);
        msgw_text_at(TEXT_COLUMNS, i + 1, "]");
    }
    return done_with_key();
}

int32_t condition_lines(const MsgCall& call, const MsgArgs& args) {
    (void)msgw_call_app_with(call, MSGAPP_SHEET_CONDFMT_LINE, args[0], 0);
    msgw_key();
    // Row 2060..2062 passes {1, 1} and goes on to a second screen after the key; row 2063 passes
    // {2, 0} and ends with the first.
    if (args[1] != 0) {
        disp_vram_fill(0, RGB565_WHITE);
        const MsgArgs lines = {2060, 0, 1, 0, 2062, 0, 2, 0};
        return settings_at7(call, lines);
    }
    return 1;
}

int32_t interval_bounds(const MsgCall&, const MsgArgs&) {
    for (int32_t i = 0; i < 2; ++i) {
        (void)text_print_msg_field(2088 + i, 20, i + 1, 1, COLOR_BLACK);
        // Printed after the field, which starts at column 1 and reaches past column 7. In the
        // other order the field could cover the value.
        msgw_text_at(7, i + 1, "=0");
    }
    return done_with_key();
}

int32_t warning_four(const MsgCall& call, const MsgArgs&) {
    (void)err_warning_box4(call.first, call.first + 1, call.first + 2, call.first + 3);
    return 1;
}

int32_t x_value_input(const MsgCall&, const MsgArgs&) {
    const bool opened = popup_open(3) != 0;
    (void)popup_print_msg(444, 3, 1, 1);
    (void)popup_print_msg(445, 3, 1, 2);
    // The input gets a local number that is dropped on return. The input call takes the place of
    // the key wait here, so the popup stays open while it runs.
    BcdNumber value{};
    (void)sgraph_x_input(value, 0, KEY_CTRL_AC, 5);
    if (opened) (void)popup_close();
    return 1;
}

// The results of a quartic regression under its title: a..e with zero values.
int32_t quartic_results(const MsgCall&, const MsgArgs&) {
    // Listed one by one because the five labels are not consecutive: the first two come from 1464
    // and 1465, and only the last three are the numbers of this row.
    constexpr int32_t kLabels[5] = {1464, 1465, 2101, 2102, 2103};
    (void)text_print_msg_field(232, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t end = text_draw_msg(-1, kLabels[i], 0, kLine * (i + 1), 0, COLOR_BLACK);
        (void)text_draw_at(end, text("=0"), COLOR_BLACK, kLine * (i + 1), 0);
    }
    return done_with_key();
}

int32_t formulas(const MsgCall&, const MsgArgs&) {
    return msgchk_show_2104_2138();
}

int32_t result_run(const MsgCall& call, const MsgArgs&) {
    return msgchk_stat_result_run(call.first, call.last, *call.apps);
}

int32_t form(const MsgCall& call, const MsgArgs&) {
    msgchk_stat_form(call.n, *call.apps);
    return 1;
}

int32_t progress(const MsgCall&, const MsgArgs&) {
    constexpr int32_t kTotal = 100;
    // Fixed numbers: the row that leads here is 2144, but the popup shows 1868 and 1869. The 0
    // fills the third place of the array.
    const int32_t messages[3] = {1868, 1869, 0};
    popup_progress(kTotal, nullptr, 1, messages, 0);
    // Position and total are the same value, 100 of 100, so the bar is shown full. It needs the
    // popup opened by the call before it.
    popup_progress_bar(kTotal, kTotal);
    msgw_key();
    (void)popup_close();
    return 1;
}

// Draws the text without clearing the status bar first; the row's only argument is the text
// colour.
int32_t status_text(const MsgCall& call, const MsgArgs& args) {
    status_set_text_style(call.n, STATUS_ALIGN_AFTER, args[0], 0);
    (void)status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 3);
    status_dirty = 1;
    return done_with_key();
}

int32_t program_wait(const MsgCall& call, const MsgArgs&) {
    const bool opened = popup_open(4) != 0;
    for (int32_t i = 0; i < 3; ++i) (void)popup_print_msg(call.first + i, 4, 1, i + 1);
    (void)popup_print_msg(kMsgPressExit, 4, 1, 4);
    // Hidden before the application's wait starts, so that no text cursor is left showing over the
    // popup while it waits.
    text_cursor_hide();
    (void)msgw_call_app_with(call, MSGAPP_PROG_WAIT_YES_NO, 0);
    if (opened) (void)popup_close();
    return 1;
}

// The eight colours to choose from, then the colour names as Plot/Line colours.
int32_t colours_8(const MsgCall& call, const MsgArgs&) {
    (void)popup_choose_color_8(0);
    // Each screen here starts from white, so the colour popup and the first four names do not show
    // through. The eight names 2154..2161 are split into two screens of four, both under the label
    // 1066.
    disp_vram_fill(0, RGB565_WHITE);
    (void)msgchk_label_values(1066, 2154, 2157, call.previous, 0, 0);
    // Clears the lines of 2154..2157 before 2158..2161 are drawn in the same places.
    disp_vram_fill(0, RGB565_WHITE);
    (void)msgchk_label_values(1066, 2158, 2161, call.previous, 0, 0);
    return 1;
}

// args hold the right edge and the y. The text is fetched only to be measured, then drawn by
// number: with an edge of 378 and a width of 100 it starts at x = 278. The measuring function must
// belong to the font that is drawn, or the edge shifts.
int32_t right_aligned(const MsgCall& call, const MsgArgs& args) {
    MessageText record{};
    (void)msg_get_text(call.n, &record);
    (void)text_draw_msg(-1, call.n, args[0] - text_width_normal(record.text), args[1], 0,
                        COLOR_BLACK);
    return done_with_key();
}

// The line comes from the row and is not fixed at 2: row 2165 passes 2, drawn at y = kLine, while
// rows 2176 and 2178 pass 7, drawn at 6 * kLine.
int32_t line2_transparent(const MsgCall& call, const MsgArgs& args) {
    (void)text_draw_msg(-1, call.n, TEXT_CELL_WIDTH, kLine * (args[0] - 1), TEXT_TRANSPARENT,
                        COLOR_BLACK);
    return done_with_key();
}

// Message fields on the lines of a size-5 popup (args: the lines, 0 empty), its text area
// cleared first when asked (args[5]).
int32_t popup5_fields(const MsgCall&, const MsgArgs& args) {
    const bool opened = popup_open(5) != 0;
    // Done before the fields are printed, since it would wipe them otherwise. Row 2171..2173 asks
    // for it with its sixth argument, while row 2166..2170 passes 0.
    if (args[5] != 0) popup_clear_text_area(5);
    for (int32_t i = 0; i < 5; ++i) {
        if (args[static_cast<size_t>(i)] != 0) {
            popup_print_msg_field(args[static_cast<size_t>(i)], 5, 1, i + 1);
        }
    }
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

// The box is given 0 for all four messages, and the number of the row is not passed to it.
int32_t warning_question(const MsgCall&, const MsgArgs&) {
    (void)err_warning_box_n(3, 0, 0, 0, 0);
    return 1;
}

int32_t file_size(const MsgCall& call, const MsgArgs&) {
    const int32_t end = text_draw_msg(-1, 1654, TEXT_CELL_WIDTH, 3 * kLine, 0, COLOR_BLACK);
    (void)text_draw_at(end, text(":123"), COLOR_BLACK, 3 * kLine, 0);
    (void)text_draw_msg(-1, call.n, TEXT_CELL_WIDTH, 6 * kLine, TEXT_TRANSPARENT, COLOR_BLACK);
    return done_with_key();
}

// The list number comes from the row (22, 24 or 25). No key wait is added after the application's
// call.
int32_t list_number(const MsgCall& call, const MsgArgs& args) {
    (void)msgw_call_app_with(call, MSGAPP_STAT_LIST_NUMBER, args[0]);
    return 1;
}

// ---- 2199..2400
// ----------------------------------------------------------------------------------

// The StatGraph conditions the settings rows draw from: the default form, in a local record.
struct StatGraphView {
    // The entries are indexed by StatGraph number, so StatGraph1 is entry 1 and not entry 0. Both
    // arrays have the same length, and an index means the same graph in each.
    StatGraphListRecord graphs[5];
    StatGraphListExt ext[5];
};
// Filled by msgchk_paint_msgs_2199_2400 before it runs its rows and only read by the painter.
// Until then it is all zero, so the settings rows depend on being reached through that function.
StatGraphView stat_graph_view{};

int32_t statgraph_settings(const MsgCall&, const MsgArgs& args) {
    constexpr int kStatGraph1 = 1;  // the screen opens on StatGraph1
    // A copy for this row alone: the type set below and whatever the screen changes do not reach
    // the shared view. Note that the screen takes ext before graphs, while the call that reads the
    // items takes graphs first.
    StatGraphView view = stat_graph_view;
    view.graphs[kStatGraph1].type = static_cast<uint16_t>(args[0]);
    (void)sgraph_settings_screen(view.ext, view.graphs);
    return 1;
}

int32_t zoom_factor(const MsgCall&, const MsgArgs&) {
    (void)popup_zoom_factor();
    return 1;
}

// The SETUP list from its first line with the display format shown as "/E".
int32_t setup_list(const MsgCall&, const MsgArgs&) {
    constexpr uint8_t kFormatWithE = 0x80;
    // A named object, so that it lives to the end of the function, past the drawing and the key
    // wait. As an unnamed temporary it would be gone before the list is drawn.
    const SetupOverride format(&SystemState::display_format, kFormatWithE);
    uint8_t items[64] = {};
    // The item list depends on the folder given here and is written into the zeroed buffer of 64
    // entries. The returned count bounds the search below.
    const int32_t count = setup_items_of(FOLDER_RUNMAT, items);
    // From the first line, or from the page that shows the display format where it lies lower.
    constexpr uint8_t kDisplayItem = SETUP_ITEM(display_format);
    // Positions count from 1. If the display format is not in the list, or the list is empty, this
    // stays 1 and the list is shown from its start.
    int32_t position = 1;
    for (int32_t i = 0; i < count; ++i) {
        if (items[i] == kDisplayItem) position = i + 1;
    }
    constexpr int32_t kLines = 7;
    setup_list_draw(items, count > 0 ? count : 0, position > kLines ? position - kLines + 1 : 1,
                    position);
    return done_with_key();
}

int32_t vector_name(const MsgCall&, const MsgArgs&) {
    const bool opened = popup_open(1) != 0;
    (void)popup_print_msg(2252, 1, 5, 1);
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

int32_t delete_vector(const MsgCall&, const MsgArgs&) {
    // The argument that makes the matrix editor's dialog speak of vectors; delete_all_vectors
    // passes the same value. The dialog's answer is not used.
    constexpr int32_t kVectors = 2;
    (void)mated_delete_confirm(kVectors);
    return 1;
}

int32_t delete_all_vectors(const MsgCall&, const MsgArgs&) {
    constexpr int32_t kVectors = 2;
    (void)mated_delete_all_confirm(kVectors);
    return 1;
}

int32_t halo_right(const MsgCall& call, const MsgArgs&) {
    MessageText record{};
    (void)msg_get_text(call.n, &record);
    (void)text_draw_msg_font_flags(call.n, 379 - text_width_mini(record.text), 150, kSmallHaloFont,
                                   COLOR_BLACK);
    return done_with_key();
}

// Covers three consecutive messages as one group: error_box(2007, 77) stands for 2007..2009, so
// the next row starts at 2010. The cast is needed because the sum is an int, and braces refuse to
// narrow it to int16_t.
constexpr MsgRow error_box(int16_t first, int32_t code) {
    return {first, static_cast<int16_t>(first + 2), MSG_GROUP, msgw_error_box, {code}};
}
// The same three numbers are given twice, as the range the row covers and as the messages it
// shows, so deriving both from first keeps them from drifting apart.
constexpr MsgRow three(int16_t first) {
    return {first,
            static_cast<int16_t>(first + 2),
            MSG_GROUP,
            msgw_show_three,
            {first, first + 1, first + 2, 1}};
}
// One number for one graph type. The types do not rise with the numbers (2200 is type 3 and 2201
// type 2), so they are written out in the table and cannot be computed from n.
constexpr MsgRow graph_type(int16_t n, int32_t type) {
    return {n, n, MSG_EACH, statgraph_settings, {type}};
}

// Ascending and without gaps: each number from 2005 to 2198 has exactly one row. Some rows show
// messages that belong to other rows, such as 2184 beside 2164, but the range decides which
// numbers lead to a row.
constexpr MsgRow kRows2005To2198[] = {
    {2005, 2006, MSG_EACH, msgw_label_values, {984, 2005, 2006}},
    error_box(2007, 77),
    error_box(2010, 78),
    {2013, 2013, MSG_EACH, paint_style_loop, {}},
    {2014, 2014, MSG_EACH, cancel_line, {}},
    error_box(2015, 79),
    {2018, 2020, MSG_GROUP, msgw_app_draw, {MSGAPP_SYSTEM_USER_NAME_DRAW}},
    {2021, 2023, MSG_GROUP, msgw_popup, {5, 2021, 2022, 2023, kMsgYes, kMsgNo}},
    error_box(2024, 80),
    {2027, 2027, MSG_EACH, command_title, {30247}},
    error_box(2028, 85),
    {2031, 2033, MSG_GROUP, settings_at7, {2031, 2032, 1, 0, 2031, 2033, 2, 0}},
    {2034, 2034, MSG_EACH, expression_field, {}},
    {2035, 2035, MSG_EACH, expression_cell_value, {}},
    {2036, 2036, MSG_EACH, settings_at7, {2036, 2037, 1, 0}},
    {2037, 2037, MSG_EACH, msgw_app_run, {MSGAPP_SHEET_CONDFMT_DIALOG, 5}},
    three(2038),
    three(2041),
    {2044, 2044, MSG_EACH, msgw_lines, {msg_line(3, 2044)}},
    {2045, 2051, MSG_GROUP, msgw_app_draw, {MSGAPP_LINK_TIPS_DRAW}},
    {2052, 2052, MSG_EACH, msgw_lines, {msg_line(1, 2052)}},
    {2053, 2054, MSG_EACH, status_text, {COLOR_WHITE}},
    {2055, 2055, MSG_EACH, msgw_app_draw, {MSGAPP_SYSTEM_MENU_DRAW, 1}},
    {2056, 2059, MSG_GROUP, battery_types, {}},
    {2060, 2062, MSG_GROUP, condition_lines, {1, 1}},
    {2063, 2063, MSG_EACH, condition_lines, {2, 0}},
    {2064, 2064, MSG_EACH, settings_at7, {2064, 0, 1, 1}},
    {2065, 2068, MSG_EACH, msgw_run, {0, 1}},
    {2069, 2069, MSG_EACH, msgw_self_top_left, {COLOR_BLACK}},
    {2070, 2087, MSG_GROUP, result_run, {}},
    {2088, 2089, MSG_GROUP, interval_bounds, {}},
    {2090, 2092, MSG_GROUP, result_run, {}},
    {2093, 2093, MSG_EACH, msgw_self_top_left, {COLOR_BLACK}},
    {2094, 2097, MSG_GROUP, warning_four, {}},
    {2098, 2098, MSG_EACH, msgw_lines, {msg_line(3, 2098)}},
    {2099, 2099, MSG_EACH, x_value_input, {}},
    {2100, 2100, MSG_EACH, msgw_self_top_left, {COLOR_BLACK}},
    {2101, 2103, MSG_GROUP, quartic_results, {}},
    {2104, 2138, MSG_GROUP, formulas, {}},
    {2139, 2139, MSG_EACH, form, {}},
    {2140, 2140, MSG_EACH, msgw_app_draw, {MSGAPP_LINK_SETTINGS_SCREEN, -1, -1, 1}},
    {2141, 2141, MSG_EACH, msgw_app_draw, {MSGAPP_SYSTEM_POWER_DRAW, 1, -1, 1}},
    {2142, 2142, MSG_EACH, msgw_app_draw, {MSGAPP_SYSTEM_POWER_DRAW, 1, -1, 2}},
    {2143, 2143, MSG_EACH, msgw_app_draw, {MSGAPP_SYSTEM_POWER_DRAW, 1, -1, 6}},
    {2144, 2144, MSG_EACH, progress, {}},
    {2145, 2146, MSG_EACH, status_text, {COLOR_KEY_WHITE}},
    {2147, 2149, MSG_GROUP, msgw_error_entry, {87}},
    {2150, 2152, MSG_GROUP, program_wait, {}},
    {2153, 2153, MSG_EACH, msgw_lines, {msg_line(7, 2153)}},
    {2154, 2161, MSG_GROUP, colours_8, {}},
    {2162, 2162, MSG_EACH, status_text, {COLOR_KEY_WHITE}},
    {2163, 2163, MSG_EACH, right_aligned, {378, 1}},
    {2164, 2164, MSG_EACH, msgw_label_value, {2164, 2184}},
    {2165, 2165, MSG_EACH, line2_transparent, {2}},
    {2166, 2170, MSG_GROUP, popup5_fields, {2166, 2167, 2168, 2169, 2170, 0}},
    {2171, 2173, MSG_GROUP, popup5_fields, {2171, 2172, 2173, 0, kMsgPressExit, 1}},
    {2174, 2174, MSG_EACH, msgw_connection_modes, {}},
    {2175, 2175, MSG_EACH, warning_question, {}},
    {2176, 2176, MSG_EACH, line2_transparent, {7}},
    {2177, 2177, MSG_EACH, file_size, {}},
    {2178, 2178, MSG_EACH, line2_transparent, {7}},
    {2179, 2179, MSG_EACH, list_number, {22}},
    {2180, 2180, MSG_EACH, list_number, {24}},
    {2181, 2181, MSG_EACH, list_number, {25}},
    {2182,
     2183,
     MSG_GROUP,
     msgw_lines,
     {msg_line(1, 2182, MSG_BLUE, 1, true), msg_line(2, 2183, MSG_BLUE, 1, true)}},
    {2184, 2184, MSG_EACH, msgw_label_value, {1509, 2184}},
    {2185,
     2187,
     MSG_GROUP,
     msgw_lines,
     {msg_line(1, 2185, MSG_BLUE), msg_line(3, 2186), msg_line(4, 2187)}},
    {2188,
     2188,
     MSG_EACH,
     msgw_lines,
     {msg_line(1, 501, MSG_BLUE), msg_line(3, 502), msg_line(5, 2188)}},
    {2189, 2194, MSG_EACH, msgw_run, {0, 1}},
    three(2195),
    {2198, 2198, MSG_EACH, msgw_lines, {msg_line(1, 2198)}},
};

// Covers 2199..2258 without gaps. The painters behind graph_type() need the view that is filled
// just before this table is used.
constexpr MsgRow kRows2199To2400[] = {
    graph_type(2199, 1),
    graph_type(2200, 3),
    graph_type(2201, 2),
    graph_type(2202, 4),
    graph_type(2203, 5),
    graph_type(2204, 6),
    graph_type(2205, 7),
    graph_type(2206, 8),
    graph_type(2207, 9),
    graph_type(2208, 10),
    graph_type(2209, 11),
    graph_type(2210, 12),
    graph_type(2211, 13),
    graph_type(2212, 14),
    graph_type(2213, 15),
    graph_type(2214, 16),
    graph_type(2215, 17),
    graph_type(2216, 18),
    graph_type(2217, 26),
    graph_type(2218, 30),
    graph_type(2219, 31),
    graph_type(2220, 0),
    {2221, 2222, MSG_GROUP, zoom_factor, {}},
    {2223, 2223, MSG_EACH, setup_list, {}},
    {2224, 2224, MSG_EACH, msgw_popup, {1, 2224}},
    {2225, 2227, MSG_GROUP, msgw_memmgr_popup, {2225, 2226, 2227, kMsgPressExit}},
    error_box(2228, 89),
    error_box(2231, 90),
    error_box(2234, 91),
    error_box(2237, 92),
    error_box(2240, 93),
    error_box(2243, 94),
    {2246, 2246, MSG_EACH, msgw_self_top_left, {COLOR_BLUE, 1}},
    {2247, 2247, MSG_EACH, msgw_lines, {msg_line(1, 2247, MSG_BLUE)}},
    {2248, 2249, MSG_GROUP, msgw_app_run, {MSGAPP_SHEET_FILE_MENU, 6, 1}},
    {2250, 2251, MSG_EACH, right_aligned, {384, 0}},
    {2252, 2252, MSG_EACH, vector_name, {}},
    {2253, 2254, MSG_GROUP, delete_vector, {}},
    {2255, 2257, MSG_GROUP, delete_all_vectors, {}},
    {2258, 2258, MSG_EACH, halo_right, {}},
};

}  // namespace

// These rows do not read stat_graph_view, so nothing has to be prepared or put back around them.
int32_t msgchk_paint_msgs_2005_2198(int32_t n, int32_t previous, const MsgViewApps& apps) {
    return msgchk_paint_rows(kRows2005To2198, std::size(kRows2005To2198), n, previous, apps);
}

// Keeping, resetting and putting back happen on each call, whatever row n leads to.
int32_t msgchk_paint_msgs_2199_2400(int32_t n, int32_t previous, const MsgViewApps& apps) {
    // The StatGraph conditions in their default form, while the stored ones are kept aside: the
    // settings screen writes the conditions it shows, and they are put back afterwards.
    const MsgKeptItem graph = msgview_keep(FOLDER_STAT, "G_CND", "msgvgcnd");
    // Each of the two items is kept under a name of its own, so the second does not take the place
    // of the first. Both must be kept before the defaults are written, or the defaults would be
    // what is put back.
    const MsgKeptItem extended = msgview_keep(FOLDER_STAT, "G_CNDEX", "msgvgcdx");
    (void)item_statgraph_cond_default();
    (void)item_statgraph_condex_default(nullptr);
    (void)item_statgraph_condex_read(reinterpret_cast<uint8_t*>(stat_graph_view.graphs),
                                     reinterpret_cast<uint8_t*>(stat_graph_view.ext));
    // The result is held in a local because the stored conditions still have to be put back before
    // the function returns. The rows draw from the view that has just been read from the default
    // items.
    const int32_t result =
        msgchk_paint_rows(kRows2199To2400, std::size(kRows2199To2400), n, previous, apps);
    // Put back in the reverse order of keeping. This runs whatever the result was, so a number
    // without a row restores the conditions too.
    msgview_put_back(extended);
    msgview_put_back(graph);
    return result;
}
