// The viewer's rows for messages 805..1202: warnings, the key recorder's key names, the colour
// and style popups, the SETUP settings, the V-Window, the graph commands' titles and readouts,
// the matrix editor, the Link capture settings and the Financial screens.
#include <algorithm>
#include <cstring>
#include <span>

#include "base/display.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_rows.h"
#include "engines/graph/screen/graph_modify.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/table/gtable_screen.h"
#include "engines/linedoc/mated/mated.h"
#include "engines/sgraph/sgraph_settings.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "number/calc_value.h"
#include "storage/fin_mem.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/capture.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr int32_t kLine = TEXT_CELL_HEIGHT;
// The kMsg constants are message numbers in the same numbering as the rows below, used where a
// screen needs a message from outside its own row.
constexpr int32_t kMsgPressExit = 2;
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
constexpr int32_t kMsgOn = 982;
constexpr int32_t kMsgPowerTitle = 747;
// The conversion add-in's background among the built-in pictures.
constexpr int32_t kPictureConversion = 11;
// Small fonts with the white halo, as the graph screens write their readouts.
constexpr uint32_t kReadoutFont = 0x8011;
// Used where the text is drawn from a MessageText record. kReadoutFont serves the calls that pass
// a message number.
constexpr uint32_t kReadoutRecordFont = 0x8021;
// Both readout positions are pixels: the content row of the text, and the x at which right-aligned
// readouts end.
constexpr int32_t kReadoutY = 150;
constexpr int32_t kReadoutRight = 379;

// The text calls take unsigned bytes. The cast makes no copy, so the string has to stay alive for
// the duration of the call.
const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// The first argument is the warning's code, not a message number, so the row alone ties the code
// to its messages, as 47 to 807 and 808. Like each draw function in this file it returns 1, which
// msgchk_paint_rows passes on; that function returns 0 itself for a group already on show.
int32_t warning_code(const MsgCall&, const MsgArgs& args) {
    (void)err_warning_box_code(args[0]);
    return 1;
}

// The backlight key setting of the Power Properties screen: its title, the setting and a colon
// before the value.
int32_t backlight_setting(const MsgCall&, const MsgArgs& args) {
    (void)text_print_msg_field(kMsgPowerTitle, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    (void)text_print_msg_field(811, TEXT_COLUMNS, 2, 1, COLOR_BLACK);
    msgw_text_at(1, 3, ":");
    (void)text_print_msg_field(args[0], TEXT_COLUMNS, 3, 2, COLOR_BLACK);
    msgw_key();
    return 1;
}

// Neither parameter is read. The box gets its fixed code 3 and a single line whose message number
// is 0.
int32_t warning_title_alone(const MsgCall&, const MsgArgs&) {
    const int32_t none[2] = {0, 0};
    (void)err_warning_box(3, nullptr, ERR_LINES_MESSAGES, 1, none, nullptr);
    return 1;
}

// Three lines placed as in a size-4 popup and "Press:[EXIT]" on line 5 of a size-5 popup.
int32_t capture_settings_notice(const MsgCall& call, const MsgArgs&) {
    // The result is kept so that popup_close runs only for a popup that was really opened. When
    // popup_open returns 0, the lines are still printed and the key is still awaited.
    const bool opened = popup_open(5) != 0;
    // Counting from call.first lets one function serve the three groups 885..887, 888..890 and
    // 891..893. A row that uses it must span three messages.
    for (int32_t i = 0; i < 3; ++i) (void)popup_print_msg(call.first + i, 4, 1, i + 1);
    (void)popup_print_msg(kMsgPressExit, 5, 1, 5);
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

// The argument is the character handed to the input: 'A' for message 901 and 0 for message 903.
// The number typed in is dropped.
int32_t modify_value(const MsgCall&, const MsgArgs& args) {
    BcdNumber value{};
    (void)graph_modify_value_input(0, static_cast<uint8_t>(args[0]), value);
    return 1;
}

// The conversion add-in's notice on its picture: the title in blue and five lines, transparent.
int32_t conversion_notice(const MsgCall&, const MsgArgs&) {
    (void)capture_draw_picture_by_index(kPictureConversion, 1);
    for (int32_t i = 0; i < 6; ++i) {
        (void)text_print_msg_field_ex(907 + i, TEXT_COLUMNS, i + 1, 1, TEXT_TRANSPARENT,
                                      i == 0 ? COLOR_BLUE : COLOR_BLACK, 0);
    }
    msgw_key();
    return 1;
}

// The category pages of the catalogue for one category.
int32_t one_category(const MsgCall&, const MsgArgs& args) {
    (void)text_print_msg_field(731, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    // The three characters fill columns 1 to 3, which is why the category name starts in column 4.
    msgw_text_at(1, 2, " 1:");
    (void)text_print_msg_field(args[0], TEXT_COLUMNS, 2, 4, COLOR_BLACK);
    msgw_marker_blank(TEXT_COLUMNS, 7);
    msgw_key();
    // The first key ends the numbered list. The content is then cleared and the same message
    // becomes the blue title of a second screen, which has a key wait of its own.
    disp_fill_content(COLOR_WHITE);
    (void)text_print_msg_field(args[0], TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    msgw_key();
    return 1;
}

// The ten colour names 928..937 form one group because this single popup stands for all of them.
// The choice made in it is dropped.
int32_t colours_10(const MsgCall&, const MsgArgs&) {
    (void)popup_choose_color_10(0, 0);
    return 1;
}

int32_t paint_styles(const MsgCall&, const MsgArgs&) {
    // The popup gets the address of this local for its value. What it leaves there is not used.
    int value = -1;
    (void)popup_style_choose(0, &value, 1);
    return 1;
}

// The style-and-colour settings popup: args holds {title, kind} pairs and, after them, 0, then
// the value of every item (0x8080 when none is given).
int32_t style_settings(const MsgCall&, const MsgArgs& args) {
    StyleItemRecord records[5] = {};
    int count = 0;
    // Titles sit at even positions and kinds right behind them. A title of 0 ends the list, and so
    // does the fifth record, which keeps the writes inside records. The arguments of 940..942 give
    // three records, from i = 0, 2 and 4.
    for (size_t i = 0; i + 1 < args.size() && args[i] != 0 && count < 5; i += 2) {
        records[count].title = args[i];
        records[count].kind = static_cast<uint16_t>(args[i + 1]);
        // Every record gets the same value, whatever the row holds.
        records[count].value = 0x8080;
        ++count;
    }
    (void)popup_style_settings5(records, count);
    return 1;
}

int32_t line_styles(const MsgCall&, const MsgArgs&) {
    // One entry for each message of the row 948..953.
    constexpr int kMarkStyles = 6;  // the six "xyLine/Dot" .. "Scatter/Cross" entries
    uint16_t value = 1;
    (void)popup_line_style_choose(6, &value, kMarkStyles, 1);
    return 1;
}

// "Background" with the picture numbers 0 and 1 behind "Pict".
int32_t background_picture(const MsgCall& call, const MsgArgs&) {
    (void)text_print_msg_field(1019, 12, 1, 1, COLOR_BLACK);
    msgw_text_at(13, 1, ":");
    // The record has to hold the message text before the numbers go in, since each
    // msg_append_number call adds to the end of what is there. The label is 12 columns wide, so
    // the colon takes column 13 and the record starts in column 14.
    MessageText value{};
    (void)msg_get_text(call.n, &value);
    (void)msg_append_number(0, &value);
    (void)msg_append_number(1, &value);
    (void)text_print_msg_record_clip(20, 14, 1, &value, COLOR_BLACK);
    msgw_key();
    return 1;
}

// The View Window under its title with a zeroed record.
int32_t view_window(const MsgCall&, const MsgArgs& args) {
    constexpr int32_t kMsgViewWindow = 433;
    (void)text_print_msg_field(kMsgViewWindow, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    const VWindow record{};
    // The three arguments go through unchanged and are all that separates the two groups: 1, 1, 0
    // for messages 1073..1078 and 5, 5, 4 for 1079..1082.
    vwin_draw_items(&record, args[0], args[1], args[2]);
    msgw_key();
    return 1;
}

int32_t graph_memory_recall(const MsgCall& call, const MsgArgs&) {
    (void)msgw_call_app_with(call, MSGAPP_GRAPH_MEMORY_POPUP, 0);
    return 1;
}

int32_t table_range(const MsgCall& call, const MsgArgs&) {
    (void)msgw_call_app_with(call, MSGAPP_GTABLE_RANGE_SCREEN);
    return 1;
}

// A graph readout right-aligned to end at x 379 on content row 150.
int32_t readout_right(const MsgCall& call, const MsgArgs&) {
    MessageText record{};
    (void)msg_get_text(call.n, &record);
    // The width has to be known before drawing, because the start is counted back from the right
    // edge. A text 60 pixels wide starts at x 319.
    const int32_t width = text_width_mini(record.text);
    (void)text_draw_msg_font_flags(call.n, kReadoutRight - width, kReadoutY, kReadoutFont,
                                   COLOR_BLACK);
    msgw_key();
    return 1;
}

// The argument is the command's number, and the message number itself is not used. Each message
// has a row of its own because the two numberings do not run in parallel: 1095 goes with 30243,
// 1096 with 30254 and 1097 with 30244.
int32_t command_title(const MsgCall&, const MsgArgs& args) {
    (void)graph_command_title_draw(args[0]);
    msgw_key();
    return 1;
}

// "LOWER=" or "UPPER=" at x 0 or 192 of content row 150.
int32_t bound_readout(const MsgCall& call, const MsgArgs& args) {
    // The font call used here draws from a record, so the text is fetched by number first.
    MessageText record{};
    (void)msg_get_text(call.n, &record);
    (void)text_draw_msg_record_font_b(&record, args[0], kReadoutY, -1, kReadoutRecordFont,
                                      COLOR_BLACK);
    msgw_key();
    return 1;
}

int32_t list_numbers(const MsgCall&, const MsgArgs&) {
    // The two popups run one after the other, the second only once the first has returned. Their
    // results are dropped.
    int32_t number = 1;
    (void)sgraph_list_number_popup(number);
    (void)graph_list_memory_popup();
    return 1;
}

// The analysis-of-variance table under its two lines.
int32_t anova_table(const MsgCall& call, const MsgArgs&) {
    // The rules of the table come first: a horizontal one at y 48 and a vertical one at x 36. The
    // builder then fills in the table, and as it does not run its own keys, msgw_key has to hold
    // the screen.
    disp_line_solid(0, 48, 372, 48, COLOR_BLACK);
    disp_line_solid(36, 24, 36, 93, COLOR_BLACK);
    (void)msgw_call_app_with(call, MSGAPP_STAT_ANOVA_TABLE);
    msgw_key();
    return 1;
}

// A zero value as the six-character cell of a readout, its blanks removed.
void zero_cell(uint8_t* out, size_t size) {
    // A value-initialised CalcValue serves as the number zero here and in zero_behind.
    CalcValue zero{};
    char cell[16] = {};
    (void)fmt_value_cell6(zero, std::span<char>(cell));
    (void)graph_text_strip_blanks(reinterpret_cast<uint8_t*>(cell));
    // At most size - 1 bytes are copied, and never more than 15, without a terminating zero. The
    // caller must therefore pass a buffer that is already zeroed, as slope_readout does, and a
    // size of at least 1.
    std::memcpy(out, cell, strnlen(cell, std::min(size - 1, sizeof cell - 1)));
}

// The first argument is the content row and the second picks the way of drawing: 1132 sits at row
// 174 and is drawn from a record, 1133 at row 175 and is drawn by number.
int32_t slope_readout(const MsgCall& call, const MsgArgs& args) {
    uint8_t value[16] = {};
    zero_cell(value, sizeof value);
    int32_t end = 0;
    if (args[1] != 0) {
        MessageText record{};
        (void)msg_get_text(call.n, &record);
        // Both branches keep the x at which the message ends, so the zero can be drawn directly
        // behind it whatever the length of the text.
        end = text_draw_msg_record_font_b(&record, 0, args[0], -1, kReadoutRecordFont, COLOR_BLACK);
    } else {
        end = text_draw_msg_font_flags(call.n, 0, args[0], kReadoutFont, COLOR_BLACK);
    }
    // text_draw_mini takes its position through pointers, so it gets variables of its own instead
    // of the row's constant arguments.
    int32_t x = end;
    int32_t y = args[0];
    (void)text_draw_mini(&x, &y, value, 0, -1, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
    msgw_key();
    return 1;
}

// The row operations: their title, the operation in blue on line 2, line 3 cleared.
int32_t row_operation(const MsgCall& call, const MsgArgs&) {
    constexpr int32_t kMsgRowOperation = 164;
    (void)text_print_msg_field(kMsgRowOperation, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    (void)text_print_msg_field(call.n, TEXT_COLUMNS, 2, 1, COLOR_BLUE);
    disp_fill_content_clipped(0, 2 * kLine, DISP_WIDTH - 1, 3 * kLine - 1, COLOR_WHITE);
    msgw_key();
    return 1;
}

// The matrix list: matrix 1 shows "None" while no Mat A is stored; nothing stored is removed
// for it.
int32_t matrix_list(const MsgCall&, const MsgArgs&) {
    constexpr int32_t kMatrixMode = 1;
    (void)mated_open(kMatrixMode, 0);
    return 1;
}

// A mode popup: the message from a column of line 2 and "Press:[EXIT]" on line 4.
int32_t mode_notice(const MsgCall& call, const MsgArgs& args) {
    // The argument is the starting column, 5 for message 1141 and 4 for 1142. As in
    // capture_settings_notice, the popup is closed only if it was opened here.
    const bool opened = popup_open(4) != 0;
    (void)popup_print_msg(call.n, 4, args[0], 2);
    (void)popup_print_msg(kMsgPressExit, 4, 1, 4);
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

// The capture settings: "Capture", a colon and the four values on lines 3..6.
int32_t capture_values(const MsgCall&, const MsgArgs&) {
    constexpr int32_t kMsgCapture = 556;
    constexpr int32_t kColonX = 235;
    constexpr int32_t kValueX = 253;
    constexpr int32_t kRight = 377;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t y = kLine * (i + 2);
        (void)text_draw_msg(-1, kMsgCapture, 0, y, 0, COLOR_BLACK);
        (void)text_draw_at(kColonX, text(":"), COLOR_BLACK, y, 0);
        MessageText value{};
        (void)msg_get_text(1145 + i, &value);
        (void)text_draw_msg_record_field(kValueX, y, kRight, &value, 0, COLOR_BLACK, 0);
    }
    msgw_key();
    return 1;
}

// The Cash Flow graph's axis names in the mini font.
int32_t cash_axes(const MsgCall&, const MsgArgs&) {
    // The first name starts at x 348 on the top row and the second at x 0 on row 129. They share
    // one screen, so their row is a group.
    constexpr int32_t kCashX = 348;
    constexpr int32_t kTimeY = 129;
    MessageText cash{};
    MessageText time{};
    (void)msg_get_text(1149, &cash);
    (void)msg_get_text(1150, &time);
    (void)text_draw_msg_record_mini(&cash, kCashX, 0, COLOR_BLACK);
    (void)text_draw_msg_record_mini(&time, 0, kTimeY, COLOR_BLACK);
    msgw_key();
    return 1;
}

// A zero value as display text behind the message on line 2.
int32_t zero_behind(const MsgCall& call, const MsgArgs&) {
    // The returned x is where the message ends, and the zero is placed from there, so the two stay
    // together for both 1154 and 1155.
    const int32_t end = text_draw_msg(-1, call.n, 0, kLine, 0, COLOR_BLACK);
    CalcValue zero{};
    char shown[32] = {};
    (void)fmt_value_text_default(zero, std::span<char>(shown));
    text_draw_field(COLOR_BLACK, text(shown), 0, kLine, end, 0, TEXT_COLUMNS);
    msgw_key();
    return 1;
}

// The argument is the content row of the readout. The builder receives the message number and does
// the drawing, and the key wait is added here.
int32_t graph_readout(const MsgCall& call, const MsgArgs& args) {
    (void)msgw_call_app_with(call, MSGAPP_FIN_GRAPH_READOUT, call.n, args[0]);
    msgw_key();
    return 1;
}

// A Financial variable line with the value "0" on line 2 (a title message before it, 0 none;
// the rows from line 3 cleared when asked), and the marker blank of line 1.
int32_t fin_variable(const MsgCall& call, const MsgArgs& args) {
    // The sign of the first argument tells where the title comes from. A positive value is a
    // message number, such as 296 for 1171..1175.
    if (args[0] > 0) (void)text_print_msg_field(args[0], TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    // A negative value carries the title number of the Financial builder. Row 1193..1197 passes
    // -MSGFIN_TITLE_AMORTIZATION, and the negation here restores it.
    if (args[0] < 0) (void)msgw_call_app_with(call, MSGAPP_FIN_TITLE, -args[0]);
    (void)msgw_call_app_with(call, MSGAPP_FIN_DRAW_VAR_LINE, call.n, 2);
    if (args[1] != 0) (void)msgw_call_app_with(call, MSGAPP_FIN_CLEAR_ROWS, 3);
    if (args[2] != 0) msgw_marker_blank(TEXT_COLUMNS, 1);
    msgw_key();
    return 1;
}

// The amortization graph's two readout lines at content rows 117 and 143 with zero values: n,
// then INT and PRN on a second screen.
int32_t amortization_readouts(const MsgCall& call, const MsgArgs&) {
    constexpr int32_t kUpper = 117;
    constexpr int32_t kLower = 143;
    // The first message of the group stays on the upper line while the lower one changes. For
    // 1200..1202 the loop runs twice, showing 1200 above 1201 and then 1200 above 1202.
    for (int32_t second = call.first + 1; second <= call.last; ++second) {
        // msgchk_show_message clears the screen only once, before the row is drawn, so each pass
        // has to clear it again or the second readout would land on top of the first.
        disp_vram_fill(0, RGB565_WHITE);
        (void)msgw_call_app_with(call, MSGAPP_FIN_GRAPH_READOUT, call.first, kUpper);
        (void)msgw_call_app_with(call, MSGAPP_FIN_GRAPH_READOUT, second, kLower);
        msgw_key();
    }
    return 1;
}

// The setting-line words: label and values by the row's bounds.
constexpr MsgArgs values_of(int32_t label, int32_t first, int32_t last, int32_t suffix_e = 0,
                            int32_t suffix_1 = 0) {
    // This is the argument order of the msgw_label_values rows. The label need not belong to the
    // row: 973..977 are shown behind label 965. A single value is given as both first and last, as
    // in values_of(985, 986, 986).
    return {label, first, last, suffix_e, suffix_1};
}

// msgchk_paint_rows takes the first row that holds the number. The rows follow each other without
// a gap from 805 to 999; a number left out would show the line of stars instead. MSG_GROUP marks
// messages that share one screen, which is not drawn again while the viewer moves within the
// group.
constexpr MsgRow kRows805To999[] = {
    {805, 806, MSG_EACH, msgw_lines, {msg_line(1, MSG_SELF, MSG_BLUE)}},
    {807, 808, MSG_GROUP, warning_code, {47}},
    {809, 809, MSG_EACH, msgw_popup, {3, 809}},
    {810, 810, MSG_EACH, msgw_stat_title, {82}},
    {811, 812, MSG_GROUP, backlight_setting, {812}},
    {813, 813, MSG_EACH, backlight_setting, {813}},
    {814, 814, MSG_EACH, warning_title_alone, {}},
    {815, 815, MSG_EACH, msgw_connection_modes, {}},
    {816, 819, MSG_EACH, msgw_run, {1, 1}},
    {820, 820, MSG_EACH, msgw_no_data, {}},
    {821, 872, MSG_EACH, msgw_run, {0, 1}},
    {873, 875, MSG_GROUP, msgw_error_entry, {50}},
    {876, 878, MSG_GROUP, msgw_error_entry, {51}},
    {879, 881, MSG_GROUP, msgw_error_entry, {49}},
    {882, 884, MSG_GROUP, msgw_error_entry, {52}},
    {885, 887, MSG_GROUP, capture_settings_notice, {}},
    {888, 890, MSG_GROUP, capture_settings_notice, {}},
    {891, 893, MSG_GROUP, capture_settings_notice, {}},
    {894, 896, MSG_GROUP, warning_code, {53}},
    {897, 900, MSG_GROUP, msgw_popup, {6, 897, 898, 899, 900, kMsgYes, kMsgNo}},
    {901, 901, MSG_EACH, modify_value, {'A'}},
    {902, 902, MSG_EACH, msgw_no_data, {}},
    {903, 903, MSG_EACH, modify_value, {0}},
    {904, 906, MSG_GROUP, msgw_error_entry, {54}},
    {907, 912, MSG_GROUP, conversion_notice, {}},
    {913, 913, MSG_EACH, one_category, {913}},
    {914, 916, MSG_EACH, msgw_run, {1, 1}},
    {917, 917, MSG_EACH, msgw_app_draw, {MSGAPP_SYSTEM_MENU_DRAW, 0}},
    {918, 918, MSG_EACH, msgw_lines, {msg_line(1, MSG_SELF)}},
    {919, 922, MSG_GROUP, msgw_app_draw, {MSGAPP_SYSTEM_DISPLAY_DRAW}},
    {923, 923, MSG_EACH, msgw_lines, {msg_line(1, MSG_SELF)}},
    {924, 927, MSG_EACH, msgw_run, {0, 1}},
    {928, 937, MSG_GROUP, colours_10, {}},
    {938, 939, MSG_GROUP, paint_styles, {}},
    {940,
     942,
     MSG_GROUP,
     style_settings,
     {940, STYLE_KIND_COLOR_8, 941, STYLE_KIND_LINE, 942, STYLE_KIND_COLOR_8}},
    {943,
     945,
     MSG_GROUP,
     style_settings,
     {943, STYLE_KIND_COLOR_8, 944, STYLE_KIND_PAINT, 945, STYLE_KIND_COLOR_8}},
    {946, 947, MSG_GROUP, msgw_app_run, {MSGAPP_PROG_COLOR_CHOICE}},
    {948, 953, MSG_GROUP, line_styles, {}},
    {954, 954, MSG_EACH, msgw_capture_number, {}},
    {955, 958, MSG_EACH, msgw_label_values, values_of(955, 956, 958)},
    {959, 964, MSG_EACH, msgw_label_values, values_of(959, 960, 964)},
    {965, 972, MSG_EACH, msgw_label_values, values_of(965, 966, 972)},
    {973, 977, MSG_EACH, msgw_label_values, values_of(965, 973, 977)},
    {978, 980, MSG_EACH, msgw_label_values, values_of(978, 979, 980)},
    {981, 983, MSG_EACH, msgw_label_values, values_of(981, 982, 983)},
    {984, 984, MSG_EACH, msgw_label_value, {MSG_SELF, kMsgOn}},
    {985, 986, MSG_EACH, msgw_label_values, values_of(985, 986, 986)},
    {987, 987, MSG_EACH, msgw_label_value, {MSG_SELF, kMsgOn}},
    {988, 990, MSG_EACH, msgw_label_values, values_of(988, 989, 990)},
    {991, 991, MSG_EACH, msgw_label_value, {MSG_SELF, kMsgOn}},
    {992, 995, MSG_EACH, msgw_label_values, values_of(992, 993, 995)},
    {996, 996, MSG_EACH, msgw_label_value, {MSG_SELF, kMsgOn}},
    {997, 999, MSG_EACH, msgw_label_values, values_of(997, 998, 999)},
};

// A label followed by its values in the rows that start with the label.
constexpr MsgRow labelled(int16_t first, int16_t last) {
    // The first message is the label and the rest are its values: labelled(1002, 1004) shows label
    // 1002 with 1003 and 1004. The row needs at least two messages.
    return {first, last, MSG_EACH, msgw_label_values, values_of(first, first + 1, last)};
}
constexpr MsgRow on_setting(int16_t n) {
    // For a setting whose row holds only its label. The value is borrowed from message 982, which
    // belongs to the row 981..983.
    return {n, n, MSG_EACH, msgw_label_value, {MSG_SELF, kMsgOn}};
}

// The same rules hold as for the table above, without a gap from 1000 to 1202. Some labels borrow
// their value from another range, as 1064 does with 990 and 1066 with 2158. Rows 1014..1016 and
// 1017..1018 share label 1014 and are split because only the second sets suffix_1.
constexpr MsgRow kRows1000To1202[] = {
    on_setting(1000),
    on_setting(1001),
    labelled(1002, 1004),
    labelled(1005, 1007),
    labelled(1008, 1010),
    labelled(1011, 1013),
    {1014, 1016, MSG_EACH, msgw_label_values, values_of(1014, 1015, 1016, 1)},
    {1017, 1018, MSG_EACH, msgw_label_values, values_of(1014, 1017, 1018, 1, 1)},
    {1019, 1020, MSG_EACH, msgw_label_values, values_of(1019, 1020, 1020)},
    {1021, 1021, MSG_EACH, background_picture, {}},
    {1022, 1023, MSG_EACH, msgw_label_values, values_of(1022, 1023, 1023, 0, 1)},
    {1024, 1025, MSG_EACH, msgw_label_values, values_of(1024, 1025, 1025, 0, 1)},
    labelled(1026, 1027),
    labelled(1028, 1030),
    on_setting(1031),
    labelled(1032, 1034),
    labelled(1035, 1037),
    on_setting(1038),
    labelled(1039, 1041),
    on_setting(1042),
    labelled(1043, 1045),
    labelled(1046, 1051),
    labelled(1052, 1054),
    labelled(1055, 1057),
    labelled(1058, 1060),
    labelled(1061, 1063),
    {1064, 1064, MSG_EACH, msgw_label_value, {1064, 990}},
    on_setting(1065),
    {1066, 1066, MSG_EACH, msgw_label_value, {1066, 2158}},
    labelled(1067, 1068),
    labelled(1069, 1071),
    {1072, 1072, MSG_EACH, msgw_label_value, {1072, 2159}},
    {1073, 1078, MSG_GROUP, view_window, {1, 1, 0}},
    {1079, 1082, MSG_GROUP, view_window, {5, 5, 4}},
    {1083, 1085, MSG_GROUP, msgw_show_three, {1083, 1084, 1085, 1}},
    {1086, 1086, MSG_EACH, graph_memory_recall, {}},
    {1087, 1088, MSG_GROUP, msgw_top_lines, {1087, 1088}},
    {1089, 1091, MSG_GROUP, table_range, {}},
    {1092, 1092, MSG_EACH, readout_right, {}},
    {1093, 1093, MSG_EACH, command_title, {30241}},
    {1094, 1094, MSG_EACH, command_title, {30242}},
    {1095, 1095, MSG_EACH, command_title, {30243}},
    {1096, 1096, MSG_EACH, command_title, {30254}},
    {1097, 1097, MSG_EACH, command_title, {30244}},
    {1098, 1098, MSG_EACH, command_title, {30245}},
    {1099, 1099, MSG_EACH, command_title, {30246}},
    {1100, 1101, MSG_EACH, readout_right, {}},
    {1102, 1102, MSG_EACH, command_title, {30248}},
    {1103, 1103, MSG_EACH, command_title, {30251}},
    {1104, 1104, MSG_EACH, command_title, {30250}},
    {1105, 1105, MSG_EACH, command_title, {30249}},
    {1106, 1106, MSG_EACH, command_title, {30252}},
    {1107, 1107, MSG_EACH, command_title, {30256}},
    {1108, 1108, MSG_EACH, command_title, {30257}},
    {1109, 1109, MSG_EACH, command_title, {30258}},
    {1110, 1110, MSG_EACH, command_title, {30253}},
    {1111, 1111, MSG_EACH, bound_readout, {0}},
    {1112, 1112, MSG_EACH, bound_readout, {192}},
    {1113, 1113, MSG_EACH, command_title, {30265}},
    {1114, 1114, MSG_EACH, readout_right, {}},
    {1115, 1115, MSG_EACH, list_numbers, {}},
    {1116, 1116, MSG_EACH, msgw_app_run, {MSGAPP_DLOG_ASK_PICTURE_NUMBER}},
    {1117, 1117, MSG_EACH, anova_table, {}},
    {1118, 1123, MSG_EACH, msgw_run, {0, 1}},
    {1124, 1128, MSG_EACH, msgw_run, {0, 1}},
    {1129, 1131, MSG_EACH, msgw_run, {0, 1}},
    {1132, 1132, MSG_EACH, slope_readout, {174, 1}},
    {1133, 1133, MSG_EACH, slope_readout, {175, 0}},
    {1134, 1134, MSG_EACH, command_title, {30259}},
    {1135, 1135, MSG_EACH, msgw_self_top_left, {COLOR_BLACK}},
    {1136, 1139, MSG_EACH, row_operation, {}},
    {1140, 1140, MSG_EACH, matrix_list, {}},
    {1141, 1141, MSG_EACH, mode_notice, {5}},
    {1142, 1142, MSG_EACH, mode_notice, {4}},
    {1143, 1143, MSG_EACH, msgw_app_draw, {MSGAPP_LINK_SETTINGS_SCREEN, 0, -1, -1}},
    {1144, 1144, MSG_EACH, msgw_app_draw, {MSGAPP_LINK_SETTINGS_SCREEN, 1, -1, -1}},
    {1145, 1148, MSG_GROUP, capture_values, {}},
    {1149, 1150, MSG_GROUP, cash_axes, {}},
    {1151, 1153, MSG_GROUP, msgw_fin_screen, {MSGFIN_SIMPLE_INTEREST, 0}},
    {1154, 1155, MSG_EACH, zero_behind, {}},
    {1156, 1161, MSG_EACH, graph_readout, {129}},
    {1162, 1163, MSG_GROUP, msgw_top_lines, {1162, 1163}},
    {1164, 1170, MSG_EACH, fin_variable, {0, 0, 1}},
    {1171, 1175, MSG_EACH, fin_variable, {296, 1, 0}},
    {1176, 1177, MSG_GROUP, msgw_fin_screen, {MSGFIN_CASHFLOW, 0}},
    {1178, 1181, MSG_EACH, fin_variable, {297, 1, 0}},
    {1182, 1182, MSG_EACH, msgw_app_run, {MSGAPP_FIN_SELECT_LIST}},
    {1183, 1183, MSG_EACH, graph_readout, {129}},
    {1184, 1192, MSG_EACH, fin_variable, {0, 0, 1}},
    {1193, 1197, MSG_EACH, fin_variable, {-MSGFIN_TITLE_AMORTIZATION, 1, 0}},
    {1198, 1199, MSG_GROUP, msgw_top_lines, {1198, 1199}},
    {1200, 1202, MSG_GROUP, amortization_readouts, {}},
};

}  // namespace

// The previous number is passed along because the group rule in msgchk_paint_rows depends on it.
int32_t msgchk_paint_msgs_805_999(int32_t n, int32_t previous, const MsgViewApps& apps) {
    return msgchk_paint_rows(kRows805To999, std::size(kRows805To999), n, previous, apps);
}

// The Financial memory is set up on each call, before the row is looked up, so this happens for
// the graph and matrix rows too.
int32_t msgchk_paint_msgs_1000_1202(int32_t n, int32_t previous, const MsgViewApps& apps) {
    // Every row of this painter may read the Financial working values.
    (void)fin_mem_init();
    return msgchk_paint_rows(kRows1000To1202, std::size(kRows1000To1202), n, previous, apps);
}
