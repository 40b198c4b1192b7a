// The viewer's rows for messages 402..804: the Link and Memory Manager screens, the setting and
// number popups, the expression inputs, the System screens, the spreadsheet's files, the
// catalogue's categories and the STAT titles.
#include "base/display.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_rows.h"
#include "engines/graph/screen/zoom_factor_popup.h"
#include "engines/linedoc/notebook_prompts.h"
#include "sysui/capture.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"
#include "sysui/text.h"

namespace {

// The height of one text row. The transparent draws here take a vertical position instead of a
// line number, so row i of such a screen starts at kLine * i.
constexpr int32_t kLine = TEXT_CELL_HEIGHT;
constexpr int32_t kMsgPressExit = 2;
// Yes and No are separate messages that rows and handlers place on lines of their own, so a popup
// that needs them spends two of its lines on them.
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
constexpr int32_t kMsgUsed = 533;
constexpr int32_t kMsgStorageMem = 347;
// The built-in pictures of the Memory Manager and of the Link application's capture mode.
constexpr int32_t kPictureMemoryManager = 4;
constexpr int32_t kPictureCaptureMode = 14;
// One space, printed at column 17 by the popups that blank that cell. It is a byte array because
// the popup printer takes uint8_t text.
constexpr uint8_t kBlank[] = " ";

// Changes the pointer type and copies nothing, so the result lives as long as the string passed
// in. The callers here pass literals, which last for the whole program.
const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// The popup runs its own course and its result is dropped, so the handler returns 1 however the
// popup was left. The zoom factor, number, confirm and choice handlers below do the same.
int32_t fmem_list(const MsgCall&, const MsgArgs&) {
    (void)popup_fmem_list(1);
    return 1;
}

int32_t zoom_factor(const MsgCall&, const MsgArgs&) {
    (void)popup_zoom_factor();
    return 1;
}

// Hands the row's five arguments on in order, so a row must supply them in the order that
// setup_number_input takes. Row 438 passes 438, 439, 1576, 0 and 9: the two messages of its group,
// then three further values.
int32_t number_input(const MsgCall&, const MsgArgs& args) {
    (void)setup_number_input(args[0], args[1], args[2], args[3], args[4]);
    return 1;
}

// The expression inputs: the group's first number on line 1, the second on line 2, and the
// prompt of the variable on the input line.
int32_t expression_input(const MsgCall& call, const MsgArgs& args) {
    // Three leading spaces, then one or two bytes of the variable and the colon. The longest form
    // ends at index 5, so the zeros behind it terminate the string and eight bytes are enough.
    uint8_t prompt[8] = {' ', ' ', ' ', 0, 0, 0, 0, 0};
    // Taken as unsigned so that the comparison and the shift below work on the plain bits of the
    // code.
    const auto variable = static_cast<uint32_t>(args[0]);
    size_t at = 3;
    // A code above 0xFF takes two bytes, high byte first. 0xE647 puts 0xE6 at index 3, 0x47 at
    // index 4 and the colon at index 5, while 'X' takes index 3 alone with the colon at 4. Codes
    // wider than 16 bits would lose their upper part here.
    if (variable > 0xFF) prompt[at++] = static_cast<uint8_t>(variable >> 8);
    prompt[at++] = static_cast<uint8_t>(variable);
    prompt[at] = ':';
    // The second message of the group is passed before the first: for 444..445 the call gets 445,
    // then 444. Both come from call.first, so the same popup appears whichever of the two is being
    // viewed. The popup's own result is returned here, not a fixed 1.
    return msgchk_input_popup(call.first + 1, call.first, prompt);
}

// The message itself on line 1, ":" at column 13 and "Y=" behind it.
int32_t self_with_type(const MsgCall& call, const MsgArgs&) {
    (void)text_print_msg_field(call.n, TEXT_COLUMNS, 1, 1, COLOR_BLACK);
    // The message field is printed across the full text width first. The colon and "Y=" fall
    // inside that span, so they have to follow it to remain visible.
    msgw_text_at(13, 1, ":");
    msgw_text_at(14, 1, "Y=");
    msgw_key();
    return 1;
}

// The two arguments are swapped on the way: row 463 holds 463, 464 and the call receives 464, 463.
// Row 523 pairs its message with 464 in the same order, so a new row should list its own message
// first.
int32_t confirm_yes_no(const MsgCall&, const MsgArgs& args) {
    (void)memmgr_confirm_yes_no(args[1], args[0]);
    return 1;
}

// Passes four messages in row order. The group being viewed may be either half: row 661 shows 661,
// 662 with 665, 664, while row 663 borrows 681, 682 to go in front of its own pair.
int32_t choice_popup(const MsgCall&, const MsgArgs& args) {
    (void)memmgr_choice_popup(args[0], args[1], args[2], args[3]);
    return 1;
}

// The Backup screen line by line on the Memory Manager's picture.
int32_t backup_lines(const MsgCall&, const MsgArgs&) {
    // Message 507 has a row of its own in the table. Here it is the blue heading that 511 and 512
    // need to be seen in place.
    constexpr int32_t kMsgBackup = 507;
    // The picture call stands on the left of the condition, so it is made in either colour mode.
    // It must come before the texts, which are drawn transparent and would be covered by a picture
    // drawn later.
    if (capture_draw_picture_by_index(kPictureMemoryManager, 1) == 0 &&
        status_full_colour_mode != 0) {
        // This is a plain assignment that replaces the whole mode value, so other bits set earlier
        // do not survive. It happens when the picture call returned 0 and full colour is on.
        status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    }
    (void)text_draw_msg(-1, kMsgBackup, 0, 0, TEXT_TRANSPARENT, COLOR_BLUE);
    (void)text_draw_msg(-1, 511, 0, 96, TEXT_TRANSPARENT, COLOR_BLACK);
    (void)text_draw_msg(-1, 512, 0, 120, TEXT_TRANSPARENT, COLOR_BLACK);
    // Holds the finished screen until a key arrives. Without a wait the handler would return as
    // soon as it had drawn.
    msgw_key();
    return 1;
}

// "ABC" is a sample name, there to give the popup something to show beside its messages.
int32_t overwrite_popup(const MsgCall&, const MsgArgs&) {
    (void)memmgr_overwrite_popup(text("ABC"), 0);
    return 1;
}

// Two messages in blue at the top left, transparent.
int32_t blue_pair(const MsgCall&, const MsgArgs& args) {
    (void)text_draw_msg(-1, args[0], 0, 0, TEXT_TRANSPARENT, COLOR_BLUE);
    (void)text_draw_msg(-1, args[1], 0, kLine, TEXT_TRANSPARENT, COLOR_BLUE);
    msgw_key();
    return 1;
}

// A popup of message lines, then the System application's key wait instead of the viewer's;
// args: size, lines, and a column for a marker blank on every line (0 none).
int32_t system_popup(const MsgCall& call, const MsgArgs& args) {
    const int32_t size = args[0];
    // The result is kept so that the close below matches a popup that really opened. The lines are
    // printed in either case.
    const bool opened = popup_open(size) != 0;
    for (int32_t line = 1; line <= size; ++line) {
        const int32_t message = args[static_cast<size_t>(line)];
        if (message != 0) (void)popup_print_msg(message, size, 1, line);
    }
    (void)msgw_call_app_with(call, MSGAPP_SYSTEM_WAIT_KEY);
    if (opened) (void)popup_close();
    return 1;
}

int32_t no_files(const MsgCall& call, const MsgArgs&) {
    // The message is drawn transparent, so whatever was on the content area before would show
    // through without this fill.
    disp_fill_content(COLOR_WHITE);
    (void)text_print_msg_field_ex(call.n, TEXT_COLUMNS, 4, 1, TEXT_TRANSPARENT, COLOR_BLACK, 0);
    msgw_key();
    return 1;
}

// The argument selects the prompt and is not a message number: row 548 passes
// LINEDOC_CONFIRM_DELETE_LINE and row 691 passes KEY_CTRL_EXIT.
int32_t confirm_line(const MsgCall&, const MsgArgs& args) {
    (void)linedoc_confirm_popup(args[0]);
    return 1;
}

// The capture mode's screen on its picture: two blue lines and two choices, transparent.
int32_t capture_mode_lines(const MsgCall&, const MsgArgs&) {
    (void)capture_draw_picture_by_index(kPictureCaptureMode, 1);
    // The fourth line is message 1870, from far outside this group, so the numbers are listed
    // instead of being counted up from 572. The index gives both place and colour: 0 and 1 are
    // blue at 0 and kLine, 2 and 3 are black below them.
    const int32_t lines[4] = {572, 573, 574, 1870};
    for (int32_t i = 0; i < 4; ++i) {
        (void)text_draw_msg(-1, lines[i], 0, kLine * i, TEXT_TRANSPARENT,
                            i < 2 ? COLOR_BLUE : COLOR_BLACK);
    }
    // The picture and its lines stay up until this key. Nothing has to be closed afterwards,
    // because the screen is drawn directly and not in a popup.
    msgw_key();
    return 1;
}

// The application names of the main menu's choice popup: the lines on a cleared text area,
// a blank at column 17 of each of the five lines.
int32_t application_names(const MsgCall& call, const MsgArgs& args) {
    constexpr int32_t kSize = 5;
    const bool opened = popup_open(kSize) != 0;
    // Clears the lines that get no name. A group shorter than five would otherwise leave the
    // popup's earlier contents on its last lines.
    popup_clear_text_area(kSize);
    for (int32_t line = 1; line <= kSize; ++line) {
        const int32_t count = args[0];
        if (line <= count) (void)popup_print_msg(call.first + line - 1, kSize, 1, line);
        (void)popup_print_text(kSize, kBlank, 17, line, 0, COLOR_BLACK, COLOR_WHITE);
    }
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

int32_t used_popup(const MsgCall& call, const MsgArgs&) {
    // A popup of size 1 with the same open, wait and close order as system_popup. The blank at
    // column 17 is printed after the message, so it replaces anything the message put there.
    const bool opened = popup_open(1) != 0;
    (void)popup_print_msg(kMsgUsed, 1, 1, 1);
    (void)popup_print_text(1, kBlank, 17, 1, 0, COLOR_BLACK, COLOR_WHITE);
    (void)msgw_call_app_with(call, MSGAPP_SYSTEM_WAIT_KEY);
    if (opened) (void)popup_close();
    return 1;
}

// "Go To" twice: as a field from column 2 of line 1 and from column 1 of line 2.
int32_t go_to(const MsgCall& call, const MsgArgs&) {
    constexpr int32_t kSize = 3;
    const bool opened = popup_open(kSize) != 0;
    // Starts zeroed, so the two prints below have defined contents to work from even if the lookup
    // stores nothing. The text is fetched once and the record then serves both prints.
    MessageText record{};
    (void)msg_get_text(call.first, &record);
    popup_print_msg_record_field(&record, kSize, 2, 1);
    popup_print_msg_record_field(&record, kSize, 1, 2);
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

// "Delete All?" on the lines of a size-5 popup inside a size-4 one; only EXIT, F1, F6 and QUIT
// close it.
int32_t delete_all_sheet(const MsgCall& call, const MsgArgs&) {
    // Receives the text state when the popup opens and gives it back at the end, so the colours
    // and positions used in here do not carry over to the caller.
    TextPrintState print{};
    const bool opened = popup_open_saving_state(&print, 4, nullptr) != 0;
    // Hidden after the state has been saved and before the lines are printed, as this sheet takes
    // no typed input.
    text_cursor_hide();
    (void)popup_print_msg(call.n, 5, 1, 1);
    (void)popup_print_msg(kMsgYes, 5, 1, 3);
    (void)popup_print_msg(kMsgNo, 5, 1, 4);
    // Uses key_wait_ex directly instead of msgw_key, because an ordinary key must not end this
    // sheet.
    for (;;) {
        // Reset on each pass so that a key from an earlier wait cannot be mistaken for a new one.
        KeyCode key = 0;
        // A non-zero result means there is no key to examine, so the wait starts again.
        if (key_wait_ex(&key, 0, nullptr, 0, 0) != 0) continue;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_F1 || key == KEY_CTRL_F6 ||
            key == KEY_CTRL_QUIT) {
            break;
        }
    }
    // The popup is closed first and the text state restored second, so that anything the close
    // changes in that state is undone as well.
    if (opened) (void)popup_close();
    text_state_restore(&print);
    return 1;
}

int32_t reset_page2(const MsgCall&, const MsgArgs&) {
    constexpr int32_t kLines[7] = {335, 651, 652, 653, 0, 0, 527};
    for (int32_t i = 0; i < 7; ++i) {
        if (kLines[i] != 0) (void)text_print_msg_field(kLines[i], TEXT_COLUMNS, i + 1, 1, 0);
    }
    msgw_key();
    return 1;
}

// "Total Data Size": 100 right-aligned in ten columns and " Bytes", then "Free Bytes".
int32_t data_size(const MsgCall&, const MsgArgs&) {
    constexpr int32_t kSize = 5;
    const bool opened = popup_open(kSize) != 0;
    (void)popup_print_msg(694, kSize, 1, 1);
    (void)popup_print_text(kSize, text("       100"), 1, 2, 0, COLOR_BLACK, COLOR_WHITE);
    (void)popup_print_msg(696, kSize, 11, 2);
    (void)popup_print_msg(695, kSize, 1, 3);
    msgw_key();
    if (opened) (void)popup_close();
    return 1;
}

// The catalogue's categories in two pages: the numbered list under its title, then each name as
// the title it becomes. args: the first and the last category message.
int32_t categories(const MsgCall&, const MsgArgs& args) {
    constexpr int32_t kMsgSelectCategory = 731;
    // Both ends are included: 732..737 gives 6 and 794..795 gives 2.
    const int32_t count = args[1] - args[0] + 1;
    (void)text_print_msg_field(kMsgSelectCategory, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    for (int32_t i = 0; i < count; ++i) {
        // Builds a three-character label such as " 1:" for the first entry, which is why the name
        // starts at column 4. A single digit is made from '1' + i, so this form holds for nine
        // entries at most.
        const char number[4] = {' ', static_cast<char>('1' + i), ':', 0};
        msgw_text_at(1, i + 2, number);
        (void)text_print_msg_field(args[0] + i, TEXT_COLUMNS, i + 2, 4, COLOR_BLACK);
    }
    msgw_marker_blank(TEXT_COLUMNS, 7);
    msgw_key();
    disp_fill_content(COLOR_WHITE);
    for (int32_t i = 0; i < count; ++i) {
        (void)text_print_msg_field(args[0] + i, TEXT_COLUMNS, i + 1, 1, COLOR_BLUE);
    }
    msgw_key();
    return 1;
}

// The two messages form one text, drawn from the left edge with the second exactly one row height
// below the first.
int32_t syntax_lines(const MsgCall&, const MsgArgs&) {
    (void)text_draw_msg_font(743, 0, 0, COLOR_BLACK);
    (void)text_draw_msg_font(744, 0, kLine, COLOR_BLACK);
    msgw_key();
    return 1;
}

int32_t syntax_help(const MsgCall&, const MsgArgs&) {
    // Message 982 lies outside this file's range and is here as the value shown behind the colon.
    constexpr int32_t kMsgOn = 982;
    (void)text_print_msg_field(745, 12, 1, 1, COLOR_BLACK);
    // The field before it is limited to 12 columns from column 1, which leaves column 13 for the
    // colon and lets the value start at 14.
    msgw_text_at(13, 1, ":");
    (void)text_print_msg_field(kMsgOn, 20, 1, 14, COLOR_BLACK);
    msgw_marker_blank(TEXT_COLUMNS, 1);
    msgw_key();
    return 1;
}

int32_t backlight_always(const MsgCall&, const MsgArgs&) {
    (void)text_print_msg_field(747, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    (void)text_print_msg_field(748, TEXT_COLUMNS, 2, 1, COLOR_BLACK);
    msgw_text_at(1, 3, ":");
    (void)text_print_msg_field(749, TEXT_COLUMNS, 3, 2, COLOR_BLACK);
    msgw_key();
    return 1;
}

// Its row is MSG_EACH, so call.n is the message being viewed and no argument is needed.
int32_t edit_note(const MsgCall& call, const MsgArgs&) {
    (void)text_draw_msg_font(call.n, 0, 0, COLOR_BLACK);
    msgw_key();
    return 1;
}

// The Financial menu page 2, as the rows of 286 draw it.
int32_t fin_page2(const MsgCall&, const MsgArgs&) {
    constexpr const char* kLabels[6] = {"F1:", "F2:", "F3:", "F4:", "F5:", "F6:"};
    constexpr int32_t kLines[6] = {293, 294, 790, 791, 0, 292};
    (void)text_print_msg_field(286, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    for (int32_t i = 0; i < 6; ++i) {
        if (kLines[i] == 0) continue;
        msgw_text_at(1, i + 2, kLabels[i]);
        (void)text_print_msg_field(kLines[i], TEXT_COLUMNS, i + 2, 4, COLOR_BLACK);
    }
    msgw_key();
    return 1;
}

// Each row gives a first and last message, a mode, a handler and the handler's arguments. The
// ranges run upwards from 402 to 600 without gap or overlap, and an edit should keep that. The
// mode goes with how a handler finds its text: those drawing call.n stand in MSG_EACH rows, while
// MSG_GROUP rows build one screen from call.first, from arguments or from fixed numbers. What the
// arguments mean depends on the handler, so changing a row's handler means rewriting them too.
constexpr MsgRow kRows402To600[] = {
    {402, 403, MSG_GROUP, msgw_top_lines, {402, 403}},
    {404, 406, MSG_GROUP, msgw_show_three, {404, 405, 406, 1}},
    {407, 408, MSG_GROUP, msgw_top_lines, {407, 408}},
    {409, 411, MSG_GROUP, msgw_show_three, {409, 410, 411, 1}},
    {412, 414, MSG_GROUP, msgw_show_three, {412, 413, 414, 1}},
    {415, 416, MSG_GROUP, msgw_popup, {2, 415, 416}},
    {417, 421, MSG_EACH, msgw_run, {0, 1}},
    {422, 422, MSG_EACH, msgw_lines, {msg_line(1, 422, MSG_BLUE)}},
    {423, 424, MSG_GROUP, msgw_top_lines, {423, 424}},
    {425, 427, MSG_GROUP, msgw_error_box, {39}},
    {428, 432, MSG_GROUP, msgw_app_run, {MSGAPP_STAT_LIST_SORT, 32}},
    {433, 433, MSG_EACH, msgw_lines, {msg_line(1, 433, MSG_BLUE)}},
    {434, 434, MSG_EACH, msgw_self_top_left, {COLOR_BLUE}},
    {435, 435, MSG_EACH, msgw_lines, {msg_line(1, 435, MSG_BLUE)}},
    {436, 436, MSG_EACH, fmem_list, {}},
    {437, 437, MSG_EACH, zoom_factor, {}},
    {438, 439, MSG_GROUP, number_input, {438, 439, 1576, 0, 9}},
    {440, 441, MSG_GROUP, msgw_app_run, {MSGAPP_FIN_SELECT_LIST}},
    {442, 443, MSG_GROUP, number_input, {442, 443, 1580, 1, 6}},
    {444, 445, MSG_GROUP, expression_input, {'X'}},
    {446, 447, MSG_GROUP, expression_input, {0xE647}},
    {448, 449, MSG_GROUP, expression_input, {'T'}},
    {450, 451, MSG_GROUP, expression_input, {'Y'}},
    {452, 453, MSG_GROUP, expression_input, {'X'}},
    {454, 455, MSG_GROUP, expression_input, {'X'}},
    {456, 457, MSG_GROUP, expression_input, {'r'}},
    {458, 459, MSG_EACH, self_with_type, {}},
    {460, 462, MSG_GROUP, msgw_error_box, {38}},
    {463, 464, MSG_GROUP, confirm_yes_no, {463, 464}},
    {465, 469, MSG_GROUP, msgw_popup, {6, 465, 466, 467, 468, 469, kMsgPressExit}},
    {470, 471, MSG_EACH, msgw_no_data, {}},
    {472, 476, MSG_EACH, msgw_run, {1, 1}},
    {477, 478, MSG_GROUP, msgw_popup, {2, 477, 478}},
    {479, 481, MSG_GROUP, msgw_error_box, {43}},
    {482, 484, MSG_GROUP, msgw_error_box, {37}},
    {485, 487, MSG_GROUP, msgw_memmgr_popup, {485, 486, 487, kMsgPressExit}},
    {488, 494, MSG_EACH, msgw_run, {0, 1}},
    {495, 497, MSG_GROUP, msgw_show_three, {495, 496, 497, 1}},
    {498, 500, MSG_GROUP, msgw_storage_cleared, {498, 499, 500, 39, 10}},
    {501, 504, MSG_GROUP, msgw_app_draw, {MSGAPP_MEMMGR_TOP_DRAW}},
    {505, 506, MSG_EACH, msgw_self_top_left, {COLOR_BLUE, 1}},
    {507, 507, MSG_EACH, msgw_app_draw, {MSGAPP_MEMMGR_BACKUP_DRAW}},
    {508, 510, MSG_GROUP, msgw_popup, {5, 508, 509, 510}},
    {511, 512, MSG_GROUP, backup_lines, {}},
    {513, 513, MSG_EACH, msgw_self_top_left, {COLOR_BLUE, 1}},
    {514, 515, MSG_GROUP, overwrite_popup, {}},
    {516, 518, MSG_GROUP, msgw_show_three, {516, 517, 518, 1}},
    {519, 522, MSG_GROUP, msgw_app_draw, {MSGAPP_DYNA_SPEED_DRAW}},
    {523, 523, MSG_EACH, confirm_yes_no, {523, 464}},
    {524, 525, MSG_GROUP, blue_pair, {524, 525}},
    {526, 527, MSG_GROUP, msgw_app_draw, {MSGAPP_SYSTEM_RESET_MENU_DRAW}},
    {528, 528, MSG_EACH, msgw_popup, {5, 528, 342, 345, kMsgYes, kMsgNo}},
    {529, 531, MSG_GROUP, msgw_show_three, {529, 530, 531, 1}},
    {532, 532, MSG_EACH, system_popup, {5, 532, 341, 0, 0, kMsgPressExit}},
    {533, 533, MSG_EACH, system_popup, {1, kMsgUsed}},
    {534, 535, MSG_GROUP, msgw_top_lines, {534, 535}},
    {536, 536, MSG_EACH, no_files, {}},
    {537,
     543,
     MSG_GROUP,
     msgw_lines,
     {msg_line(1, 537), msg_line(2, 538), msg_line(3, 539), msg_line(4, 540), msg_line(5, 541),
      msg_line(6, 542), msg_line(7, 543)}},
    {544, 544, MSG_EACH, msgw_lines, {msg_line(1, 544, MSG_BLUE, 1, true)}},
    {545, 545, MSG_EACH, msgw_lines, {msg_line(1, 545, MSG_BLUE)}},
    {546, 547, MSG_GROUP, confirm_yes_no, {546, 547}},
    {548, 549, MSG_GROUP, confirm_line, {LINEDOC_CONFIRM_DELETE_LINE}},
    {550, 553, MSG_EACH, msgw_run, {1, 1}},
    {554, 556, MSG_GROUP, msgw_link_screen, {357, 0, 554, 555, 556}},
    {557, 557, MSG_EACH, msgw_link_screen, {557, 0, 502, 658}},
    {558, 563, MSG_EACH, msgw_run, {0, 1}},
    {564, 567, MSG_GROUP, msgw_app_run, {MSGAPP_LINK_CABLE_TYPE_MENU}},
    {568, 571, MSG_GROUP, msgw_app_run, {MSGAPP_LINK_WAKEUP_MENU}},
    {572, 574, MSG_GROUP, capture_mode_lines, {}},
    {575, 577, MSG_GROUP, msgw_link_screen, {572, 573, 1870, 575, 576, 577}},
    {578, 583, MSG_EACH, msgw_run, {0, 1}},
    {584, 587, MSG_GROUP, msgw_link_screen, {584, 585, 586, 587}},
    {588, 591, MSG_EACH, msgw_run, {0, 1}},
    {592, 596, MSG_EACH, msgw_run, {0, 1}},
    {597, 600, MSG_EACH, msgw_run, {1, 1}},
};

// MSG_SELF takes the place of a message number, so this one value can serve rows with different
// numbers and ranges such as 635..639. The line is blue and stands at the top.
constexpr int32_t kFirstTitle = msg_line(1, MSG_SELF, MSG_BLUE);

// Follows the same layout as the first table and joins it without a gap, covering 601 to 804.
// Several rows name messages outside their own range to complete a screen: 658 begins with 557,
// and 729 adds the storage memory line with Yes and No. Renumbering a message therefore means
// searching the arguments as well as the ranges.
constexpr MsgRow kRows601To804[] = {
    {601, 601, MSG_EACH, msgw_lines, {kFirstTitle}},
    {602, 604, MSG_GROUP, msgw_error_box, {35}},
    {605, 605, MSG_EACH, msgw_lines, {kFirstTitle}},
    {606, 610, MSG_GROUP, application_names, {5}},
    {611, 615, MSG_GROUP, application_names, {5}},
    {616, 620, MSG_GROUP, application_names, {5}},
    {621, 623, MSG_GROUP, application_names, {3}},
    {624, 624, MSG_EACH, used_popup, {}},
    {625, 626, MSG_EACH, msgw_self_top_left, {COLOR_BLUE, 1}},
    {627, 628, MSG_GROUP, msgw_app_run, {MSGAPP_SHEET_DELETE_CONFIRM}},
    {629, 629, MSG_EACH, msgw_lines, {msg_line(4, 629, 0, 1, true)}},
    {630, 631, MSG_GROUP, go_to, {}},
    {632, 633, MSG_EACH, msgw_lines, {kFirstTitle}},
    {634, 634, MSG_EACH, delete_all_sheet, {}},
    {635, 639, MSG_EACH, msgw_lines, {kFirstTitle}},
    {640, 640, MSG_EACH, msgw_app_run, {MSGAPP_SHEET_FILE_MENU, 3}},
    {641, 641, MSG_EACH, msgw_app_run, {MSGAPP_SHEET_FILE_MENU, 4}},
    {642, 642, MSG_EACH, msgw_self_top_left, {COLOR_BLUE, 1}},
    {643, 644, MSG_GROUP, msgw_top_lines, {643, 644}},
    {645, 645, MSG_EACH, msgw_lines, {msg_line(1, MSG_SELF)}},
    {646, 648, MSG_EACH, msgw_lines, {msg_line(1, MSG_SELF)}},
    {649, 650, MSG_GROUP, msgw_top_lines, {649, 650}},
    {651, 653, MSG_GROUP, reset_page2, {}},
    {654, 654, MSG_EACH, msgw_lines, {msg_line(1, MSG_SELF)}},
    {655, 657, MSG_GROUP, msgw_error_box, {40}},
    {658, 659, MSG_GROUP, msgw_link_screen, {557, 0, 658, 659}},
    {660, 660, MSG_EACH, msgw_app_draw, {MSGAPP_MEMMGR_DEVICE_DRAW}},
    {661, 662, MSG_GROUP, choice_popup, {661, 662, 665, 664}},
    {663, 664, MSG_GROUP, choice_popup, {681, 682, 663, 664}},
    {665, 666, MSG_GROUP, choice_popup, {661, 662, 665, 666}},
    {667, 669, MSG_GROUP, msgw_error_box, {46}},
    {670, 672, MSG_GROUP, msgw_memmgr_popup, {670, 671, 672, kMsgPressExit}},
    {673, 673, MSG_EACH, msgw_lines, {msg_line(4, 673, 0, 1, true)}},
    {674, 676, MSG_GROUP, msgw_memmgr_popup, {674, 675, 676, kMsgPressExit}},
    {677, 679, MSG_GROUP, msgw_error_box, {62}},
    {680, 680, MSG_EACH, msgw_lines, {msg_line(1, MSG_SELF)}},
    {681, 682, MSG_GROUP, choice_popup, {681, 682, 663, 664}},
    {683, 684, MSG_GROUP, choice_popup, {683, 684, 663, 664}},
    {685, 686, MSG_GROUP, choice_popup, {685, 686, 663, 664}},
    {687, 688, MSG_GROUP, msgw_app_run, {MSGAPP_FIN_INPUT_MONTH}},
    {689, 689, MSG_EACH, msgw_app_run, {MSGAPP_FIN_INPUT_DAY, 1}},
    {690, 690, MSG_EACH, msgw_app_run, {MSGAPP_FIN_INPUT_YEAR, 1901}},
    {691, 693, MSG_GROUP, confirm_line, {KEY_CTRL_EXIT}},
    {694, 696, MSG_GROUP, data_size, {}},
    {697, 697, MSG_EACH, msgw_app_run, {MSGAPP_NOTEBOOK_SIZE_POPUP}},
    {698, 700, MSG_GROUP, msgw_error_entry, {34}},
    {701, 702, MSG_GROUP, msgw_app_run, {MSGAPP_STAT_MAT_NAME}},
    {703, 703, MSG_EACH, self_with_type, {}},
    {704, 706, MSG_GROUP, msgw_error_entry, {42}},
    {707, 709, MSG_GROUP, msgw_error_entry, {41}},
    {710, 712, MSG_GROUP, msgw_show_three, {710, 711, 712, 1}},
    {713, 716, MSG_EACH, msgw_run, {1, 1}},
    {717, 719, MSG_GROUP, msgw_error_entry, {44}},
    {720, 722, MSG_GROUP, msgw_memmgr_popup, {720, 721, 722, kMsgPressExit}},
    {723, 725, MSG_GROUP, msgw_memmgr_popup, {723, 724, 725, kMsgPressExit}},
    {726, 728, MSG_GROUP, msgw_error_entry, {36}},
    {729, 729, MSG_EACH, msgw_popup, {5, 729, kMsgStorageMem, 0, kMsgYes, kMsgNo}},
    {730, 730, MSG_EACH, system_popup, {5, 730, kMsgStorageMem, 0, 0, kMsgPressExit}},
    {731, 737, MSG_GROUP, categories, {732, 737}},
    {738, 742, MSG_GROUP, categories, {738, 742}},
    {743, 744, MSG_GROUP, syntax_lines, {}},
    {745, 745, MSG_EACH, syntax_help, {}},
    {746, 746, MSG_EACH, msgw_app_draw, {MSGAPP_SYSTEM_MENU_DRAW, 0}},
    {747, 747, MSG_EACH, msgw_lines, {msg_line(1, 747, MSG_BLUE)}},
    {748, 748, MSG_EACH, msgw_app_draw, {MSGAPP_SYSTEM_POWER_DRAW, 1, -1, -1}},
    {749, 749, MSG_EACH, backlight_always, {}},
    {750, 750, MSG_EACH, edit_note, {}},
    {751, 752, MSG_EACH, msgw_show_two, {751, 752, 1}},
    {753, 758, MSG_EACH, msgw_run, {1, 1}},
    {759, 765, MSG_EACH, msgw_run, {0, 1}},
    {766, 770, MSG_EACH, msgw_run, {1, 1}},
    {771, 772, MSG_EACH, msgw_show_two, {771, 772, 1}},
    {773, 776, MSG_EACH, msgw_run, {1, 1}},
    {777, 780, MSG_EACH, msgw_run, {1, 1}},
    {781, 782, MSG_EACH, msgw_show_two, {781, 782, 1}},
    {783, 786, MSG_EACH, msgw_run, {1, 1}},
    {787, 789, MSG_GROUP, msgw_error_entry, {48}},
    {790, 791, MSG_GROUP, fin_page2, {}},
    {792, 792, MSG_EACH, msgw_fin_screen, {MSGFIN_DEPRECIATION, 0}},
    {793, 793, MSG_EACH, msgw_fin_title, {MSGFIN_TITLE_BOND}},
    {794, 795, MSG_GROUP, categories, {794, 795}},
    {796, 804, MSG_EACH, msgw_stat_title, {90}},
};

}  // namespace

// Passes the table and its length to the shared row painter and returns its result unchanged. The
// length comes from std::size, so a new row needs no count adjusted. There is no range check on n
// here.
int32_t msgchk_paint_msgs_402_600(int32_t n, int32_t previous, const MsgViewApps& apps) {
    return msgchk_paint_rows(kRows402To600, std::size(kRows402To600), n, previous, apps);
}

// Does the same for the second table. The split lies between 600 and 601, so a row moved across it
// would no longer match the range in either function's name.
int32_t msgchk_paint_msgs_601_804(int32_t n, int32_t previous, const MsgViewApps& apps) {
    return msgchk_paint_rows(kRows601To804, std::size(kRows601To804), n, previous, apps);
}
