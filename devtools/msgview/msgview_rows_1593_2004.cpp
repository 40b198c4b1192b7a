// The viewer's rows for messages 1593..2004: the unit pick pads, the Zurevoz Azod and file
// information screens, the main-menu cells, error boxes and status-bar texts, the programming
// and file-management screens, the System screens and the graph commands' titles.
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_rows.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/sgraph/sgraph_settings.h"
#include "sysui/capture.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/filesel/filesel_ops.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/pick_pad.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kLine = TEXT_CELL_HEIGHT;
// The numbers up to kMsgOn are ordinary message numbers that rows print beside their own messages.
// They also stand in the argument lists of the tables below, so a change here reaches those rows
// as well.
constexpr int32_t kMsgPressExit = 2;
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
// The value half of the label and value rows 1640 and 1830..1832, where the row's own number is
// the label.
constexpr int32_t kMsgOn = 982;
// The built-in picture behind the "Hello" of 1610.
constexpr int32_t kPictureHello = 8;
constexpr uint32_t kHelloFont = 17;

// String literals are arrays of char, while the text calls take bytes. The cast changes only the
// pointer type: nothing is copied, and bytes above 0x7f in a literal reach the drawing call
// unchanged.
const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// The common end of painters that only draw: the picture stays up until the key wait returns, then
// 1 is returned. A painter with something to undo after the wait, such as an open popup, calls
// msgw_key() itself, because nothing can follow the wait in here.
int32_t done_with_key() {
    msgw_key();
    return 1;
}

// The unit pick pads: the pad of the virtual key, its choice put into the key queue and every
// waiting key dropped again. In the examination states whose commands are restricted only the
// keys are dropped.
int32_t pick_pad(const MsgCall&, const MsgArgs& args) {
    // Read once into a local, so the three comparisons below judge the same value even if the
    // atomic changes between them.
    const uint32_t variant = exam_variant.load();
    // Restricted means state 1 together with a variant other than 0, 1 and 3. Variant 2 in state 1
    // therefore skips the pad, while variant 3 in state 1, or variant 2 in state 0, shows it.
    const bool restricted = exam_state.load() == 1 && variant != 0 && variant != 1 && variant != 3;
    if (!restricted) {
        // Preset to 0, which afterwards stands for "no key chosen": the queue is then left without
        // a new entry.
        KeyCode chosen = 0;
        // The return value tells which kind of code was chosen: 1 marks a character, and other
        // results are queued as a key code.
        const int character = key_virtual_pad(args[0], &chosen);
        if (chosen != 0) {
            // The kind travels in the column and row places of the queue entry, both holding the
            // same marker. Two variables are needed because the queue call takes each by address.
            int32_t column = character == 1 ? KEY_INJECT_CHAR : KEY_INJECT_CODE;
            int32_t row = column;
            (void)key_queue_put(&column, &row, static_cast<int16_t>(chosen), 0);
        }
    }
    // Placed outside the condition, so that waiting keys are dropped in the restricted case too,
    // and after the put, so that the chosen key is dropped with them and does not answer a later
    // wait.
    key_queue_discard();
    return 1;
}

// The counterpart of pick_pad for a virtual key that opens no pad: the key in args[0] is injected
// directly, and the queue is emptied afterwards so that nothing it left there ends the next
// screen's wait.
int32_t inject_virtual(const MsgCall&, const MsgArgs& args) {
    (void)key_inject_virtual(args[0]);
    key_queue_discard();
    return 1;
}

int32_t hello(const MsgCall& call, const MsgArgs&) {
    (void)capture_draw_picture_by_index(kPictureHello, 1);
    (void)text_draw_msg_font_flags(call.n, 230, 48, kHelloFont, COLOR_BLACK);
    return done_with_key();
}

// The title depends only on the command code in args[0]. The message number of the row is not
// passed on, so titles() below must pair each number with the code whose title shows it.
int32_t command_title(const MsgCall&, const MsgArgs& args) {
    (void)graph_command_title_draw(args[0]);
    return done_with_key();
}

// A popup of size 2 saved when possible and framed by hand, with one or two messages.
int32_t popup2(const MsgCall& call, const MsgArgs& args) {
    // The rows come from the tables for size 2, the same size that the printing calls below are
    // given, so frame and text agree. A zero result means that the background was not saved.
    const bool saved = popup_push(POPUP_X1, popup_top_row[2], POPUP_X2, popup_bottom_row[2]) != 0;
    if (saved) popup_frame_draw(POPUP_X1, popup_top_row[2], POPUP_X2, popup_bottom_row[2]);
    (void)popup_print_msg(args[0] == 0 ? call.n : args[0], 2, 1, 1);
    if (args[1] != 0) (void)popup_print_msg(args[1], 2, 1, 2);
    msgw_key();
    // Closed only when the push succeeded. Closing without it would take a popup off that this
    // painter never put on.
    if (saved) (void)popup_close();
    return 1;
}

// The Axes List line of the List Memory store.
int32_t axes_list(const MsgCall&, const MsgArgs&) {
    constexpr int32_t kRight = 377;
    disp_vram_fill(0, RGB565_WHITE);
    (void)text_print_msg_field(636, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    MessageText axes{};
    (void)msg_get_text(1620, &axes);
    (void)text_draw_msg_record_field(0, kLine, kRight, &axes, 0, COLOR_BLACK, 0);
    // The drawing call returns the x where the text ended, and the next call continues there. The
    // ":1" thus follows the label directly, whatever its length in the present language.
    const int32_t end = text_draw_msg(-1, 1326, 0, 2 * kLine, 0, COLOR_BLACK);
    (void)text_draw_at(end, text(":1"), COLOR_BLACK, 2 * kLine, 0);
    const DispArea area{0, 2 * kLine, kRight, 3 * kLine - 1};
    disp_invert_rect(&area);
    return done_with_key();
}

// Seven labels clipped at column 10, each followed by a colon there.
int32_t colon_labels(const MsgCall& call, const MsgArgs&) {
    for (int32_t i = 0; i < 7; ++i) {
        (void)text_print_msg_field(call.first + i, 9, i + 1, 1, COLOR_BLACK);
        // The field above is limited to 9 columns, which leaves column 10 free for the colon even
        // where a translated label is longer.
        msgw_text_at(10, i + 1, ":");
    }
    return done_with_key();
}

// A message on a line from column 2 over the present background (and a second message or a text
// after it, by the row).
int32_t file_kind(const MsgCall& call, const MsgArgs& args) {
    // Column 2 in pixels, one cell in from the left edge.
    const int32_t x = TEXT_CELL_WIDTH;
    const int32_t end =
        text_draw_msg(-1, call.n, x, kLine * (args[0] - 1), TEXT_TRANSPARENT, COLOR_BLACK);
    if (args[1] != 0) {
        (void)text_draw_at(end, text(":123"), COLOR_BLACK, kLine * (args[0] - 1), 0);
        (void)text_draw_msg(-1, 2177, x, kLine * 6, TEXT_TRANSPARENT, COLOR_BLACK);
    }
    return done_with_key();
}

// The value text is split into two adjacent literals on purpose. A hexadecimal escape takes in all
// hex digits that follow it, so zeros written straight after \xa6 would become part of the escape;
// the compiler joins the two literals only after the escapes have been read.
int32_t dimension(const MsgCall& call, const MsgArgs&) {
    const int32_t end = text_draw_msg(-1, call.n, 18, 95, TEXT_TRANSPARENT, COLOR_BLACK);
    (void)text_draw_at(end,
                       text(": 000\xe5\xa6"
                            "000"),
                       COLOR_BLACK, 95, 0);
    return done_with_key();
}

// The value is drawn from the end position of the label, on the same y of 120. The last text
// stands apart at a fixed place, x 365 and y 72, and does not depend on the length of the message.
int32_t images(const MsgCall& call, const MsgArgs&) {
    const int32_t end = text_draw_msg(-1, call.n, 18, 120, TEXT_TRANSPARENT, COLOR_BLACK);
    (void)text_draw_at(end, text(":1"), COLOR_BLACK, 120, 0);
    (void)text_draw_at(365, text("\xe6\x9b"), COLOR_BLACK, 72, 0);
    return done_with_key();
}

int32_t root_line(const MsgCall& call, const MsgArgs&) {
    (void)text_print_msg_field_hl(call.n, TEXT_COLUMNS, 1, 1, COLOR_BLACK, COLOR_WHITE);
    return done_with_key();
}

// The row's argument picks the mode: 1664..1665 pass the normal one and 1877 the compatible one.
// The extension buffer is only there for the call to use; its content is not read afterwards.
int32_t output_mode(const MsgCall&, const MsgArgs& args) {
    char extension[5] = {};
    filesel_output_mode_draw(extension, args[0], FILE_TYPE_STORAGE);
    return done_with_key();
}

// The cell's place, application and kind come from cell(), and the message number goes last as its
// title. The application code does the drawing, reached through call.apps, which arrives inside
// call.
int32_t menu_cell(const MsgCall& call, const MsgArgs& args) {
    (void)msgw_call_app_with(call, MSGAPP_APP_MENU_CELL_DRAW, args[0], args[1], args[2], call.n);
    return done_with_key();
}

// The main-menu grid; the status bar is not drawn during the wait.
int32_t menu_grid(const MsgCall& call, const MsgArgs&) {
    (void)msgw_call_app_with(call, MSGAPP_APP_MENU_DRAW, 4, 1);
    // The old value is kept and restored rather than set to 1, so a status bar that was already
    // switched off stays off. The restore has to follow the wait, which is why done_with_key() is
    // not used here.
    const int32_t bar = AppStatusBarSwitch;
    AppStatusBarSwitch = 0;
    msgw_key();
    AppStatusBarSwitch = bar;
    return 1;
}

int32_t no_solution(const MsgCall&, const MsgArgs&) {
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 7 * kLine - 1, COLOR_WHITE);
    for (int32_t i = 0; i < 3; ++i) (void)text_draw_msg(-1, 1721 + i, 0, kLine * (i + 1), 0, 0);
    return done_with_key();
}

// The notice is left wholly to the called function: no message number is passed and no key wait is
// added here.
int32_t conversion_notice(const MsgCall&, const MsgArgs&) {
    memfile_conversion_notice();
    return 1;
}

int32_t refresh_background(const MsgCall&, const MsgArgs&) {
    (void)graph_refresh_bg_confirm();
    return 1;
}

// The status bar's text: args {clear first, colour, then the Zurevoz Azod status before (1) or
// after (2) the text}.
int32_t status_text(const MsgCall& call, const MsgArgs& args) {
    // The clearing has to come first, since both the message and the Zurevoz Azod status are
    // written into the same text afterwards. Rows with 0 here write without clearing.
    if (args[0] != 0) status_clear_text(0);
    if (args[2] == 1) (void)msgw_call_app_with(call, MSGAPP_PICTPLOT_STATUS_TEXT, 1);
    // The message is written between the two tests on args[2], and this order alone decides
    // whether the Zurevoz Azod status stands before it (1787) or after it (1788 and 1789).
    status_set_text_style(call.n, STATUS_ALIGN_AFTER, args[1], 0);
    if (args[2] == 2) (void)msgw_call_app_with(call, MSGAPP_PICTPLOT_STATUS_TEXT, 1);
    (void)status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 3);
    // Set once the whole text is in place and before the key wait, so that the wait begins with
    // the bar already marked as changed.
    status_dirty = 1;
    return done_with_key();
}

// The style-and-colour settings popup with {title, kind} pairs of args (the group's own numbers
// when the title is MSG_SELF), all with the value of the last argument.
int32_t style_settings(const MsgCall& call, const MsgArgs& args) {
    // Zeroed, so the record fields that are not filled below are 0. The size of 5 is also the
    // limit that both loops check before they write.
    StyleItemRecord records[5] = {};
    int count = 0;
    // The pairs end at the first title 0. Row 1790 gives one record, because args[2] is 0. The
    // bound i + 2 keeps the last argument, which holds the value for all records, from being read
    // as part of a pair.
    for (size_t i = 0; i + 2 < args.size() && args[i] != 0 && count < 5; i += 2) {
        records[count].title = args[i];
        records[count].kind = static_cast<uint16_t>(args[i + 1]);
        records[count].value = static_cast<uint16_t>(args[MSG_ROW_ARGS - 1]);
        ++count;
    }
    if (args[0] == MSG_SELF) {
        // MSG_SELF is not 0, so the loop above has already made a record of it. The count starts
        // again from 0 and the records are overwritten with real numbers: 1791..1794 give four,
        // all with the kind in args[1].
        count = 0;
        for (int32_t n = call.first; n <= call.last && count < 5; ++n) {
            records[count].title = n;
            records[count].kind = static_cast<uint16_t>(args[1]);
            records[count].value = static_cast<uint16_t>(args[MSG_ROW_ARGS - 1]);
            ++count;
        }
    }
    (void)popup_style_settings5(records, count);
    return 1;
}

int32_t setting_pair(const MsgCall& call, const MsgArgs& args) {
    msgchk_setting_pair(call.n, args[0]);
    return 1;
}

int32_t conditions(const MsgCall& call, const MsgArgs&) {
    for (int32_t n = call.first; n <= call.last; ++n) {
        sgraph_setting_value_draw(n, "", n - call.first + 2, 0, 0);
    }
    return done_with_key();
}

// Messages as 19-column fields in a size-5 popup, placed on the lines of a size-4 popup.
int32_t fields_of_size4(const MsgCall& call, const MsgArgs&) {
    const bool opened = popup_open(5) != 0;
    const int32_t lines[5] = {call.first, call.first + 1, call.first + 2, kMsgYes, kMsgNo};
    for (int32_t i = 0; i < 5; ++i) popup_print_msg_field(lines[i], 4, 1, i + 1);
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

// Takes four consecutive messages from the group's first, so its rows have to span exactly four
// numbers, as 1833..1836 and 1837..1840 do.
int32_t exit_popup(const MsgCall& call, const MsgArgs&) {
    memmgr_exit_popup(call.first, call.first + 1, call.first + 2, call.first + 3);
    return 1;
}

int32_t progress(const MsgCall&, const MsgArgs& args) {
    constexpr int32_t kTotal = 100;
    // Up to two message numbers followed by a 0. Row 1846 pairs its own number with 2144, and row
    // 1868..1869 shows both of its numbers together.
    const int32_t messages[3] = {args[0], args[1], 0};
    popup_progress(kTotal, nullptr, 1, messages, args[2]);
    msgw_key();
    (void)popup_close();
    return 1;
}

int32_t battery(const MsgCall& call, const MsgArgs& args) {
    (void)msgw_call_app_with(call, MSGAPP_SYSTEM_BATTERY_DRAW, 1, args[0]);
    return done_with_key();
}

int32_t warning_question(const MsgCall& call, const MsgArgs&) {
    (void)err_warning_box_n(5, call.first, call.first + 1, call.first + 2, call.first + 3);
    return 1;
}

// "Remove password protection and try again." and the Program application's wait for F1 or
// EXIT.
int32_t remove_password(const MsgCall& call, const MsgArgs&) {
    // One constant serves the opening and each print, because the printing calls place their lines
    // by the size of the popup they are told.
    constexpr int32_t kSize = 5;
    const bool opened = popup_open(kSize) != 0;
    const int32_t lines[3] = {1904, 1905, 1983};
    for (int32_t i = 0; i < 3; ++i) (void)popup_print_msg(lines[i], kSize, 2, i + 1);
    (void)popup_print_msg(kMsgPressExit, kSize, 1, 5);
    (void)msgw_call_app_with(call, MSGAPP_PROG_WAIT_YES_NO, 0);
    if (opened) (void)popup_close();
    return 1;
}

int32_t password(const MsgCall& call, const MsgArgs&) {
    (void)text_print_msg_field_ex(call.n, TEXT_COLUMNS, 3, 1, TEXT_TRANSPARENT, COLOR_BLUE, 0);
    msgw_text_at(1, 4, "[        ]");
    return done_with_key();
}

// "Change file name?" with its two names and the arrow between them.
int32_t change_file_name(const MsgCall& call, const MsgArgs&) {
    constexpr int32_t kSize = 5;
    const bool opened = popup_open(kSize) != 0;
    (void)popup_print_msg(1908, kSize, 1, 1);
    (void)text_print_msg(3, COLOR_BLACK, 3, call.n);
    const int32_t end = text_print_msg(4, COLOR_BLACK, 3, 1910);
    (void)text_draw_at(end, text(".txt?"), COLOR_BLACK, 3 * kLine, 0);
    (void)popup_print_msg(kMsgYes, kSize, 1, 4);
    (void)popup_print_msg(kMsgNo, kSize, 1, 5);
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

// A popup of size 5 with its text area cleared, the message on line 1 and a blank at column 17
// of every line.
int32_t title_popup(const MsgCall& call, const MsgArgs&) {
    constexpr int32_t kSize = 5;
    const bool opened = popup_open(kSize) != 0;
    popup_clear_text_area(kSize);
    (void)popup_print_msg(call.n, kSize, 1, 1);
    for (int32_t line = 1; line <= kSize; ++line) {
        (void)popup_print_text(kSize, text(" "), 17, line, 0, COLOR_BLACK, COLOR_WHITE);
    }
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

int32_t system_popup(const MsgCall& call, const MsgArgs& args) {
    constexpr int32_t kSize = 5;
    const bool opened = popup_open(kSize) != 0;
    for (int32_t line = 1; line <= kSize; ++line) {
        if (args[static_cast<size_t>(line - 1)] != 0) {
            (void)popup_print_msg(args[static_cast<size_t>(line - 1)], kSize, 1, line);
        }
    }
    (void)msgw_call_app_with(call, MSGAPP_SYSTEM_WAIT_KEY);
    if (opened) (void)popup_close();
    return 1;
}

// The applications are passed by reference, so call.apps must not be null when this painter runs.
int32_t form(const MsgCall& call, const MsgArgs&) {
    msgchk_stat_form(call.n, *call.apps);
    return 1;
}

int32_t time_setting(const MsgCall& call, const MsgArgs&) {
    disp_vram_fill(0, RGB565_WHITE);
    (void)text_print_msg_field(call.n, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    return done_with_key();
}

// The result comes from the called function instead of the fixed 1 that the other named painters
// in this namespace return.
int32_t colour_names(const MsgCall&, const MsgArgs&) {
    return msgchk_setting_run_1987_2004();
}

// A title box of a graph command of the code for each number from the row's first.
constexpr MsgRow titles(int16_t first, int16_t last, int32_t code) {
    return {first, last, MSG_EACH, command_title, {code}};
}
// The two numbers of a pad's pair each show the pad.
constexpr MsgRow pad(int16_t first, int16_t last, int32_t key) {
    return {first, last, MSG_EACH, pick_pad, {key}};
}
// An error box takes three consecutive messages, so only the first number is given: error3(1617,
// 74) covers 1617..1619. The cast is needed because first + 2 is computed as int, and braces do
// not accept narrowing back to int16_t.
constexpr MsgRow error3(int16_t first, int32_t code) {
    return {first, static_cast<int16_t>(first + 2), MSG_EACH, msgw_error_box3, {code}};
}
// Position and application are separate: 1674 and 1684 both stand at position 4 but name
// applications 4 and 14. As each cell has a row of its own, shared positions never meet in one
// picture.
constexpr MsgRow cell(int16_t n, int32_t position, int32_t application, int32_t kind) {
    return {n, n, MSG_EACH, menu_cell, {position, application, kind}};
}

// The rows are in ascending order and cover 1593..1800 without gap or overlap, so each number
// belongs to one row. Keep this when splitting or joining rows. Helpers such as error3() take up
// three numbers, so the row after error3(1691, 63) starts at 1694.
constexpr MsgRow kRows1593To1800[] = {
    {1593, 1593, MSG_EACH, msgw_self_top_left, {COLOR_BLACK, 1}},
    pad(1594, 1595, 31071),
    pad(1596, 1597, 31072),
    pad(1598, 1599, 31073),
    pad(1600, 1601, 31074),
    pad(1602, 1602, 31075),
    pad(1603, 1603, 31076),
    pad(1604, 1604, 31077),
    pad(1605, 1605, 31078),
    pad(1606, 1606, 31079),
    pad(1607, 1608, 31070),
    {1609, 1609, MSG_EACH, inject_virtual, {31081}},
    {1610, 1610, MSG_EACH, hello, {}},
    {1611, 1611, MSG_EACH, msgw_self_top_left, {COLOR_BLACK}},
    titles(1612, 1612, 30101),
    {1613, 1613, MSG_EACH, popup2, {}},
    {1614, 1616, MSG_GROUP, msgw_show_three, {1614, 1615, 1616, 1}},
    error3(1617, 74),
    {1620, 1620, MSG_EACH, axes_list, {}},
    {1621, 1623, MSG_GROUP, msgw_show_three, {1621, 1622, 1623, 1}},
    {1624, 1628, MSG_EACH, msgw_run, {0, 1}},
    {1629, 1632, MSG_EACH, msgw_run, {0, 1}},
    {1633, 1639, MSG_GROUP, colon_labels, {}},
    {1640, 1640, MSG_EACH, msgw_label_value, {1640, kMsgOn}},
    {1641,
     1641,
     MSG_EACH,
     [](const MsgCall&, const MsgArgs&) { return msgchk_plot_type_line(); },
     {}},
    {1642, 1642, MSG_EACH, msgw_label_value, {1019, 1642}},
    {1643, 1643, MSG_EACH, msgw_label_value, {1643, 2160}},
    {1644, 1644, MSG_EACH, msgw_label_value, {1644, 2159}},
    {1645, 1645, MSG_EACH, msgw_show_two, {1645, 0, 1}},
    {1646, 1653, MSG_EACH, file_kind, {2, 0}},
    {1654, 1654, MSG_EACH, file_kind, {4, 1}},
    {1655, 1655, MSG_EACH, dimension, {}},
    {1656, 1656, MSG_EACH, images, {}},
    {1657, 1661, MSG_EACH, msgw_lines, {msg_line(1, MSG_SELF)}},
    {1662, 1662, MSG_EACH, root_line, {}},
    {1663, 1663, MSG_EACH, msgw_self_top_left, {COLOR_BLACK}},
    {1664, 1665, MSG_GROUP, output_mode, {FILESEL_OUTPUT_NORMAL}},
    {1666, 1669, MSG_EACH, msgw_run, {1, 1}},
    cell(1670, 0, 0, 1),
    cell(1671, 1, 1, 2),
    cell(1672, 2, 2, 2),
    cell(1673, 3, 3, 2),
    cell(1674, 4, 4, 2),
    cell(1675, 5, 5, 2),
    cell(1676, 6, 6, 2),
    cell(1677, 7, 7, 2),
    cell(1678, 8, 8, 2),
    cell(1679, 9, 9, 2),
    cell(1680, 10, 10, 2),
    cell(1681, 11, 11, 1),
    cell(1682, 2, 12, 2),
    cell(1683, 3, 13, 1),
    cell(1684, 4, 14, 1),
    cell(1685, 5, 15, 1),
    cell(1686, 5, 19, 1),
    cell(1687, 6, 16, 1),
    cell(1688, 8, 18, 1),
    cell(1689, 3, 17, 1),
    {1690, 1690, MSG_EACH, menu_grid, {}},
    error3(1691, 63),
    error3(1694, 64),
    error3(1697, 65),
    error3(1700, 66),
    error3(1703, 67),
    error3(1706, 68),
    error3(1709, 16),
    error3(1712, 69),
    error3(1715, 75),
    error3(1718, 70),
    {1721, 1723, MSG_GROUP, no_solution, {}},
    error3(1724, 71),
    error3(1727, 58),
    error3(1730, 72),
    error3(1733, 73),
    error3(1736, 81),
    error3(1739, 82),
    {1742, 1744, MSG_GROUP, msgw_app_run, {MSGAPP_PICTPLOT_INFO_POPUP, 1}},
    {1745, 1747, MSG_GROUP, msgw_show_three, {1745, 1746, 1747, 1}},
    {1748, 1750, MSG_GROUP, msgw_show_three, {1748, 1749, 1750, 1}},
    {1751, 1753, MSG_GROUP, msgw_top_lines, {1751, 1752, 1753}},
    error3(1754, 59),
    {1757, 1758, MSG_GROUP, msgw_top_lines, {1757, 1758}},
    {1759, 1762, MSG_EACH, msgw_run, {0, 1}},
    {1763, 1765, MSG_GROUP, conversion_notice, {}},
    {1766, 1768, MSG_GROUP, refresh_background, {}},
    {1769, 1772, MSG_GROUP, msgw_popup, {6, 1769, 1770, 1771, 1772, kMsgYes, kMsgNo}},
    {1773, 1776, MSG_EACH, msgw_run, {1, 1}},
    {1777, 1778, MSG_GROUP, msgw_show_two, {1777, 1778, 1}},
    {1779, 1779, MSG_EACH, status_text, {1, COLOR_WHITE, 0}},
    {1780, 1781, MSG_GROUP, msgw_show_two, {1780, 1781, 1}},
    {1782, 1782, MSG_EACH, status_text, {0, COLOR_WHITE, 0}},
    {1783, 1784, MSG_EACH, status_text, {1, COLOR_WHITE, 0}},
    {1785, 1785, MSG_EACH, status_text, {0, COLOR_WHITE, 0}},
    {1786, 1786, MSG_EACH, status_text, {1, COLOR_WHITE, 0}},
    {1787, 1787, MSG_EACH, status_text, {1, COLOR_WHITE, 1}},
    {1788, 1789, MSG_EACH, status_text, {0, COLOR_WHITE, 2}},
    {1790,
     1790,
     MSG_EACH,
     style_settings,
     {1790, STYLE_KIND_COLOR_10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8080}},
    {1791,
     1794,
     MSG_GROUP,
     style_settings,
     {MSG_SELF, STYLE_KIND_COLOR_8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8080}},
    {1795, 1795, MSG_EACH, msgw_self_top_left, {COLOR_BLACK}},
    {1796, 1796, MSG_EACH, setting_pair, {1493}},
    {1797, 1800, MSG_EACH, msgw_run, {1, 1}},
};

// Continues at 1801 and covers each number up to 2004 once, in ascending order. Arguments that a
// row leaves out are 0, which painters such as popup2 and system_popup take as "no message".
constexpr MsgRow kRows1801To2004[] = {
    {1801, 1804, MSG_EACH, msgw_run, {1, 1}},
    {1805, 1806, MSG_EACH, status_text, {0, COLOR_KEY_WHITE, 0}},
    {1807, 1809, MSG_GROUP, conditions, {}},
    {1810, 1811, MSG_GROUP, popup2, {1810, 1811}},
    {1812, 1814, MSG_GROUP, fields_of_size4, {}},
    {1815, 1815, MSG_EACH, msgw_label_value, {2036, 1815}},
    {1816, 1818, MSG_GROUP, msgw_show_three, {1816, 1817, 1818, 1}},
    {1819, 1819, MSG_EACH, msgw_label_value, {1819, 990}},
    {1820, 1822, MSG_GROUP, msgw_show_three, {1820, 1821, 1822, 1}},
    {1823, 1829, MSG_EACH, msgw_run, {0, 1}},
    {1830, 1832, MSG_EACH, msgw_label_value, {MSG_SELF, kMsgOn}},
    {1833, 1836, MSG_GROUP, exit_popup, {}},
    {1837, 1840, MSG_GROUP, exit_popup, {}},
    {1841, 1845, MSG_EACH, msgw_run, {0, 1}},
    {1846, 1846, MSG_EACH, progress, {1846, 2144, 0}},
    {1847, 1849, MSG_GROUP, msgw_show_three, {1847, 1848, 1849, 1}},
    {1850, 1851, MSG_GROUP, popup2, {1850, 1851}},
    {1852, 1854, MSG_GROUP, msgw_show_three, {1852, 1853, 1854, 1}},
    {1855, 1858, MSG_EACH, msgw_run, {1, 1}},
    {1859, 1861, MSG_GROUP, msgw_show_three, {1859, 1860, 1861, 1}},
    {1862, 1865, MSG_EACH, msgw_run, {1, 1}},
    {1866, 1867, MSG_GROUP, popup2, {1866, 1867}},
    {1868, 1869, MSG_GROUP, progress, {1868, 1869, 0}},
    {1870, 1870, MSG_EACH, msgw_app_run, {MSGAPP_LINK_CAPTURE_MODE_MENU}},
    {1871, 1873, MSG_GROUP, msgw_connection_modes, {}},
    {1874, 1876, MSG_GROUP, msgw_top_lines, {1874, 1875, 1876}},
    {1877, 1877, MSG_EACH, output_mode, {FILESEL_OUTPUT_COMPATIBLE}},
    {1878, 1878, MSG_EACH, file_kind, {2, 0}},
    {1879, 1879, MSG_EACH, battery, {0}},
    {1880, 1880, MSG_EACH, battery, {2}},
    {1881,
     1882,
     MSG_GROUP,
     [](const MsgCall&, const MsgArgs&) {
         (void)text_draw_msg(-1, 1881, 0, 0, 0, COLOR_BLACK);
         msgw_key();
         // The lambda's return type is deduced from this line. int32_t{1} makes it the type that
         // the row's painter must have; a plain 1 would give int, which is not the same type as
         // int32_t on every target.
         return int32_t{1};
     },
     {}},
    {1883, 1883, MSG_EACH, battery, {-1}},
    {1884, 1887, MSG_EACH, msgw_run, {0, 1}},
    {1888, 1888, MSG_EACH, msgw_lines, {msg_line(1, 1888)}},
    {1889, 1891, MSG_EACH, msgw_run, {1, 1}},
    {1892, 1895, MSG_EACH, msgw_run, {0, 1}},
    {1896, 1899, MSG_GROUP, warning_question, {}},
    {1900, 1903, MSG_EACH, msgw_run, {0, 1}},
    {1904, 1905, MSG_GROUP, remove_password, {}},
    {1906, 1907, MSG_EACH, password, {}},
    {1908, 1908, MSG_EACH, msgw_app_run, {MSGAPP_PROG_TEXTCONV_DIALOG, 3}},
    {1909, 1909, MSG_EACH, change_file_name, {}},
    {1910, 1910, MSG_EACH, msgw_app_run, {MSGAPP_PROG_TEXTCONV_DIALOG, 3}},
    {1911, 1911, MSG_EACH, title_popup, {}},
    {1912, 1929, MSG_EACH, status_text, {0, COLOR_KEY_WHITE, 0}},
    {1930, 1931, MSG_GROUP, msgw_app_draw, {MSGAPP_SYSTEM_BACKLIGHT_BAR}},
    error3(1932, 76),
    {1935, 1935, MSG_EACH, status_text, {0, COLOR_WHITE, 0}},
    {1936, 1937, MSG_GROUP, msgw_app_draw, {MSGAPP_SYSTEM_MENU_DRAW, 1}},
    {1938, 1938, MSG_EACH, msgw_app_draw, {MSGAPP_SYSTEM_RESET_MENU_DRAW2}},
    {1939, 1940, MSG_GROUP, msgw_popup, {5, 1939, 1940, 0, kMsgYes, kMsgNo}},
    {1941, 1942, MSG_GROUP, system_popup, {1941, 1942, 0, 0, kMsgPressExit}},
    {1943, 1943, MSG_EACH, form, {}},
    {1944,
     1944,
     MSG_EACH,
     style_settings,
     {1944, STYLE_KIND_MARK, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8000}},
    {1945, 1945, MSG_EACH, time_setting, {}},
    error3(1946, 84),
    titles(1949, 1949, 30200),
    titles(1950, 1950, 30202),
    titles(1951, 1951, 30203),
    titles(1952, 1952, 30208),
    titles(1953, 1953, 30262),
    titles(1954, 1954, 30263),
    error3(1955, 86),
    {1958, 1958, MSG_EACH, msgw_self_top_left, {COLOR_BLACK}},
    {1959, 1960, MSG_EACH, status_text, {0, COLOR_KEY_WHITE, 0}},
    titles(1961, 1961, 30221),
    titles(1962, 1962, 30222),
    titles(1963, 1963, 30223),
    titles(1964, 1964, 30224),
    titles(1965, 1965, 30231),
    titles(1966, 1966, 30232),
    titles(1967, 1967, 30233),
    titles(1968, 1968, 30234),
    titles(1969, 1969, 30226),
    titles(1970, 1970, 30227),
    titles(1971, 1971, 30228),
    titles(1972, 1972, 30229),
    titles(1973, 1973, 30230),
    {1974, 1976, MSG_GROUP, msgw_popup, {5, 1974, 1975, 1976, kMsgYes, kMsgNo}},
    {1977, 1979, MSG_EACH, msgw_run, {1, 1}},
    {1980, 1982, MSG_EACH, msgw_run, {1, 1}},
    {1983, 1983, MSG_EACH, remove_password, {}},
    {1984, 1986, MSG_GROUP, msgw_error_entry, {83}},
    {1987, 2004, MSG_GROUP, colour_names, {}},
};

}  // namespace

// Table and length are passed together, the length taken from the array itself, so rows can be
// added without changing a count. The result of the row search is handed back as it is.
int32_t msgchk_paint_msgs_1593_1800(int32_t n, int32_t previous, const MsgViewApps& apps) {
    return msgchk_paint_rows(kRows1593To1800, std::size(kRows1593To1800), n, previous, apps);
}

// The range in the name is that of the table. A number moved from one table to the other also has
// to be asked for through the other function.
int32_t msgchk_paint_msgs_1801_2004(int32_t n, int32_t previous, const MsgViewApps& apps) {
    return msgchk_paint_rows(kRows1801To2004, std::size(kRows1801To2004), n, previous, apps);
}
