// TEST MODE's error-message check: the system's error boxes, warning boxes, message popups and
// a number of application screens one after another, each built with the services the system
// uses when the situation really occurs; a key goes from one step to the next (see testmode.h).
#include <array>
#include <initializer_list>

#include "base/display.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_rows.h"
#include "devtools/testmode/testmode.h"
#include "devtools/testmode/testmode_screen.h"
#include "engines/sgraph/sgraph_settings.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"

namespace {

// Row pitch for the full-screen steps below: a line at content row n is drawn at y = n * kLine.
constexpr int32_t kLine = TEXT_CELL_HEIGHT;
constexpr int32_t kRight = 377;
constexpr int32_t kMsgPressExit = 2;
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
// Box edges in pixels, both with the top at 9. The tall bottom is 24 further down than the normal
// one, which gives room for a sixth line.
constexpr int32_t kBoxTop = 9;
constexpr int32_t kBoxBottom = 153;
constexpr int32_t kTallBoxBottom = 177;

// The key and the kind tm_key returns are both dropped, so the key pressed here has no influence
// on which step follows.
void wait_key() {
    KeyCode key = 0;
    (void)tm_key(&key);
}

void white() {
    disp_vram_fill(0, RGB565_WHITE);
}

// The boxes come in list order. The result of err_box is dropped, so an answer given in one box
// does not change the ones after it.
void boxes(std::initializer_list<int32_t> codes) {
    for (const int32_t code : codes) (void)err_box(code, 1);
}

// A message as a full-width line at content row y, cut at x 377 (optionally highlighted).
void line_at(int32_t message, int32_t y, uint32_t flags = 0, int highlight = 0) {
    MessageText record{};
    // A message without text draws nothing; the calling screen still waits for its key, so the
    // step shows as an empty white display instead of being skipped.
    if (msg_get_text(message, &record) == nullptr) return;
    (void)text_draw_msg_record_field(0, y, kRight, &record, flags, COLOR_BLACK, highlight);
}

// A message at a pixel position.
void at(int32_t message, int32_t x, int32_t y, uint32_t flags = 0, int colour = COLOR_BLACK) {
    (void)text_draw_msg(-1, message, x, y, flags, colour);
}

// A box of the popup frame from (27, 9) to (357, bottom) over the saved screen, its lines placed
// as in a popup of layout_size ({line, message} pairs, message 0 ending them), a key, closed.
void box(int32_t bottom, int32_t layout_size, std::initializer_list<std::array<int32_t, 2>> lines) {
    // The push can fail. Then the frame and the close are both left out, while the lines are still
    // printed and the key still awaited. popup_close must stay tied to a successful push, or it
    // would close something this function did not open.
    const bool saved = popup_push(POPUP_X1, kBoxTop, POPUP_X2, bottom) != 0;
    if (saved) popup_frame_draw(POPUP_X1, kBoxTop, POPUP_X2, bottom);
    // layout_size places the lines and bottom sizes the frame, independently of each other: lines
    // laid out for a popup of 5 can stand in a box of another height, so change the two together.
    for (const auto& [line, message] : lines) (void)popup_print_msg(message, layout_size, 1, line);
    wait_key();
    if (saved) (void)popup_close();
}

// A popup of a size with message lines (0 an empty line), a key, closed.
void popup(int32_t size, std::initializer_list<int32_t> lines) {
    const bool opened = popup_open(size) != 0;
    int32_t line = 1;
    for (const int32_t message : lines) {
        if (message != 0) (void)popup_print_msg(message, size, 1, line);
        ++line;
    }
    wait_key();
    if (opened) (void)popup_close();
}

// The array is taken by value, so the pointer handed on leads to a writable copy belonging to this
// call. Slots a caller gives as 0 are passed on as 0.
void link_screen(const MsgViewApps& apps, std::array<int32_t, MSGAPP_ARGS> lines) {
    msgchk_link_screen(lines.data(), apps);
}

void progress(int32_t first, int32_t second) {
    constexpr int32_t kTotal = 100;
    // The trailing 0 ends the list after the two messages.
    const int32_t messages[3] = {first, second, 0};
    popup_progress(kTotal, nullptr, 1, messages, 0);
    wait_key();
    (void)popup_close();
}

// The connection-mode choice in a box of the tall popup area.
void connection_box() {
    // Same pairing as in box(): the frame and the close depend on the push, the lines and the key
    // do not.
    const bool saved = popup_push(POPUP_X1, kBoxTop, POPUP_X2, kTallBoxBottom) != 0;
    if (saved) popup_frame_draw(POPUP_X1, kBoxTop, POPUP_X2, kTallBoxBottom);
    msgview_connection_mode_lines(POPUP_SIZE_MAX);
    wait_key();
    if (saved) (void)popup_close();
}

// A name of the program/text conversion: cut to ten characters with '~' as the tenth when
// longer, then ".txt".
void conversion_name(const char* name, char* out) {
    // out needs 15 bytes at most: ten characters of name, four of suffix and the terminating 0.
    // The callers give 16.
    size_t n = 0;
    while (name[n] != 0) ++n;
    size_t at = 0;
    // Exactly ten characters stay whole. With eleven, "ABCDEFGHIJK" keeps its first nine and
    // becomes "ABCDEFGHI~.txt"; "name_1" simply becomes "name_1.txt".
    if (n > 10) {
        for (; at < 9; ++at) out[at] = name[at];
        out[at++] = '~';
    } else {
        for (; at < n; ++at) out[at] = name[at];
    }
    for (const char c : {'.', 't', 'x', 't'}) out[at++] = c;
    out[at] = 0;
}

void change_file_name(const MsgViewApps& apps) {
    constexpr int32_t kLayout = 5;
    const bool saved = popup_push(POPUP_X1, kBoxTop, POPUP_X2, kBoxBottom) != 0;
    if (saved) popup_frame_draw(POPUP_X1, kBoxTop, POPUP_X2, kBoxBottom);
    (void)popup_print_msg(1908, kLayout, 1, 1);
    char first[16] = {};
    char second[16] = {};
    conversion_name("name_1", first);
    conversion_name("name_2", second);
    (void)popup_print_text(kLayout, tm_text(first), 4, 2, 0, COLOR_BLACK, COLOR_WHITE);
    // Each draw returns the x where it ended, and the next piece starts there. The second name and
    // the "?" thus follow the message directly, however long its text is; all three share y 72.
    const int32_t end = text_draw_msg(-1, 1910, 36, 72, 0, COLOR_BLACK);
    const int32_t name_end = text_draw_at(end, tm_text(second), COLOR_BLACK, 72, 0);
    (void)text_draw_at(name_end, tm_text("?"), COLOR_BLACK, 72, 0);
    (void)popup_print_msg(kMsgYes, kLayout, 1, 4);
    (void)popup_print_msg(kMsgNo, kLayout, 1, 5);
    // The application call takes the place of wait_key in this box. Its result is dropped, so Yes
    // and No both just lead to the close and nothing is renamed.
    const MsgCall call{0, 0, 0, 0, &apps};
    (void)msgw_call_app_with(call, MSGAPP_PROG_WAIT_YES_NO, 1);
    if (saved) (void)popup_close();
}

// The nineteen popups of three lines and "Press:[EXIT]".
constexpr std::array<int32_t, 19> kThreeLines = {70,   76,   121,  152,  904,  1590, 1691,
                                                 1697, 1703, 1706, 1718, 1715, 2010, 2024,
                                                 1984, 2028, 2228, 2234, 2240};

void three_lines(int32_t first) {
    white();
    popup(4, {first, first + 1, first + 2, kMsgPressExit});
}

}  // namespace

// Runs straight through the numbered steps with no way out in between; results of the boxes and
// choices are ignored. The steps depend on each other only through what is left on the display,
// which is why those that need a clean background whiten it first.
void msgchk_error_messages(const MsgViewApps& apps) {
    // Shared by the application calls below, two of them through lambdas that capture it by
    // reference. It has to live as long as this function runs.
    const MsgCall call{0, 0, 0, 0, &apps};
    text_cursor_hide();
    // Gives a full-screen step its frame: white display, the drawing, one key. The drawing passed
    // in must not wait for a key itself, or the step would take two.
    const auto screen = [](auto draw) {
        white();
        draw();
        wait_key();
    };
    const auto format_box = [] {
        box(kBoxBottom, 5, {{1, 729}, {2, 347}, {4, kMsgYes}, {5, kMsgNo}});
    };
    boxes({18});                            // 1
    screen([] { line_at(1662, kLine); });   // 2
    msgchk_popup_five(36, 37, 38, 39, 10);  // 3
    msgchk_popup_five(46, 47, 48, 49, 50);
    boxes({23, 6, 8, 10, 11, 12, 13, 14, 15, 22});  // 4
    screen([] {                                     // 5
        // Written out as a list because the numbers are not consecutive: 746 stands in fourth
        // place, where 314 would follow 313.
        const int32_t lines[7] = {311, 312, 313, 746, 315, 316, 317};
        for (int32_t i = 0; i < 7; ++i) at(lines[i], 0, kLine * i);
    });
    format_box();                                        // 6
    link_screen(apps, {366, 0, 382, 0, 0, 0, 0});        // 7
    memmgr_message_popup(371, 372, 373, kMsgPressExit);  // 8
    link_result_popup(374, 375, 376);
    link_screen(apps, {0, 378, 379, 380, 381, 382, 0});  // 9
    link_screen(apps, {391, 0, 382, 0, 0, 0, 0});
    boxes({39, 38});        // 10
    // Six lines need the layout of 6 and the tall bottom edge.
    box(kTallBoxBottom, 6,  // 11
        {{1, 465}, {2, 466}, {3, 467}, {4, 468}, {5, 469}, {6, kMsgPressExit}});
    boxes({43, 37});  // 12
    msgchk_popup_five(498, 499, 500, 39, 10);
    screen([] { at(506, 0, 0, TEXT_TRANSPARENT, COLOR_BLUE); });  // 13
    box(kBoxBottom, 5, {{1, 508}, {2, 509}, {3, 510}});           // 14
    (void)memmgr_confirm_yes_no(464, 523);                        // 15
    screen([] { at(536, 0, 72, TEXT_TRANSPARENT); });             // 16
    screen([] {
        // Seven consecutive messages, 537 to 543, on rows 0 to 6.
        for (int32_t i = 0; i < 7; ++i) at(537 + i, 0, kLine * i);
    });
    boxes({40});  // 17
    screen([] { line_at(659, 96); });
    screen([&] { (void)msgw_call_app_with(call, MSGAPP_MEMMGR_DEVICE_DRAW); });
    (void)memmgr_choice_popup(661, 662, 665, 664);  // 18
    (void)memmgr_choice_popup(661, 662, 665, 666);
    boxes({46});  // 19
    screen([] { line_at(673, 72, TEXT_TRANSPARENT); });
    (void)memmgr_choice_popup(681, 682, 663, 664);  // 20
    (void)memmgr_choice_popup(683, 684, 663, 664);
    (void)memmgr_choice_popup(685, 686, 663, 664);
    memmgr_message_popup(704, 705, 706, kMsgPressExit);  // 21
    boxes({41, 44});                                     // 22
    memmgr_message_popup(720, 721, 722, kMsgPressExit);
    memmgr_message_popup(723, 724, 725, kMsgPressExit);
    boxes({36});  // 23
    format_box();
    popup(5, {730, 347, 0, 0, kMsgPressExit});  // 24
    screen([] {                                 // 25
        line_at(748, 96);
        // The padded colon is drawn first, and the x it returns is where message 749 begins, on
        // the same row at y 120.
        const int32_t x = text_draw_at(0, tm_text("           :"), COLOR_BLACK, 120, 0);
        at(749, x, 120);
    });
    popup(3, {809});  // 26
    {                 // 27
        const bool opened = popup_open(POPUP_SIZE_MAX) != 0;
        // The lines are laid out as for a popup of 5 although the popup itself is opened at the
        // largest size; connection_box() passes the largest size for the layout as well.
        msgview_connection_mode_lines(5);
        wait_key();
        if (opened) (void)popup_close();
    }
    boxes({50, 51, 52});                           // 28
    // Three boxes of three consecutive messages: 885 to 887, 888 to 890 and 891 to 893.
    for (const int32_t first : {885, 888, 891}) {  // 29
        const bool saved = popup_push(POPUP_X1, kBoxTop, POPUP_X2, kBoxBottom) != 0;
        if (saved) popup_frame_draw(POPUP_X1, kBoxTop, POPUP_X2, kBoxBottom);
        for (int32_t i = 0; i < 3; ++i) (void)popup_print_msg(first + i, 4, 1, i + 1);
        (void)popup_print_msg(kMsgPressExit, 5, 1, 5);
        wait_key();
        if (saved) (void)popup_close();
    }
    {  // 30
        constexpr uint16_t kMarkColourItem = 10;
        // The item exists for this call alone; whatever the popup leaves in it is dropped at the
        // end of the block.
        StyleItem item{kMarkColourItem, 0, 0};
        (void)popup_style_settings(&item, 1);
    }
    screen([] { at(1648, 18, 24, TEXT_TRANSPARENT); });  // 31
    screen([] { line_at(1658, 0); });
    screen([] { line_at(1659, 0); });
    boxes({58});  // 32
    memfile_conversion_notice();
    screen([] { sgraph_setting_value_draw(1809, "", 1, 13, 0); });  // 33
    memmgr_exit_popup(1833, 1834, 1835, 1836);                      // 34
    memmgr_exit_popup(1837, 1838, 1839, 1840);
    progress(1846, 2144);  // 35
    progress(1868, 1869);
    connection_box();  // 36
    {                  // 37
        // ERR_LINES_MESSAGES goes with this array: its entries are message numbers, not text.
        const int32_t lines[4] = {1896, 1897, 1898, 1899};
        (void)err_warning_box(5, nullptr, ERR_LINES_MESSAGES, 1, lines, nullptr);
    }
    change_file_name(apps);                         // 38
    screen([] { at(1945, 0, 0, 0, COLOR_BLUE); });  // 39
    screen([&] { (void)msgw_call_app_with(call, MSGAPP_LINK_TIPS_DRAW); });
    progress(1846, 2144);                                // 40
    screen([] { at(2165, 18, 24, TEXT_TRANSPARENT); });  // 41
    {                                                    // 42
        const bool saved = popup_push(POPUP_X1, kBoxTop, POPUP_X2, kBoxBottom) != 0;
        if (saved) popup_frame_draw(POPUP_X1, kBoxTop, POPUP_X2, kBoxBottom);
        (void)popup_print_msg(2166, 5, 1, 1);
        (void)popup_print_msg(2167, 5, 1, 2);
        for (int32_t i = 0; i < 3; ++i) popup_print_msg_field(2168 + i, 5, 1, i + 3);
        wait_key();
        if (saved) (void)popup_close();
    }
    {  // 43
        const bool saved = popup_push(POPUP_X1, kBoxTop, POPUP_X2, kBoxBottom) != 0;
        if (saved) popup_frame_draw(POPUP_X1, kBoxTop, POPUP_X2, kBoxBottom);
        // Has to come after the frame and before the text, since it would wipe lines already
        // printed.
        popup_clear_rect(35, 41, 349, 169);
        for (int32_t i = 0; i < 3; ++i) (void)popup_print_msg(2171 + i, 5, 1, i + 1);
        (void)popup_print_msg(kMsgPressExit, 5, 1, 5);
        wait_key();
        if (saved) (void)popup_close();
    }
    connection_box();                                  // 44
    (void)err_warning_box_code(47);                    // 45
    link_screen(apps, {584, 585, 586, 587, 0, 0, 0});  // 46
    screen([] {                                        // 47
        at(2177, 18, 120, TEXT_TRANSPARENT);
        at(2178, 18, 144, TEXT_TRANSPARENT);
    });
    screen([] {  // 48
        line_at(2182, 0, TEXT_TRANSPARENT, 1);
        line_at(2183, kLine, TEXT_TRANSPARENT, 1);
    });
    screen([] {  // 49
        const int32_t lines[4] = {335, 651, 652, 653};
        for (int32_t i = 0; i < 4; ++i) at(lines[i], 0, kLine * i);
        // Row 6, so rows 4 and 5 stay empty below the four lines.
        at(527, 0, kLine * 6);
    });
    screen([] {  // 50
        line_at(2185, 0, 0, 1);
        at(2186, 0, 48);
        at(2187, 0, 72);
    });
    screen([] {  // 51
        line_at(501, 0, 0, 1);
        at(502, 0, 48);
        at(2188, 0, 96);
    });
    for (const int32_t first : kThreeLines) three_lines(first);  // 52
    {                                                            // 53
        white();
        // Receives the text state at the opening. It is put back after the close, so the steps
        // that follow do not print with settings made for this popup.
        TextPrintState print{};
        const bool opened = popup_open_saving_state(&print, 4, nullptr) != 0;
        for (int32_t i = 0; i < 3; ++i) (void)popup_print_msg(2150 + i, 4, 1, i + 1);
        (void)popup_print_msg(kMsgPressExit, 4, 1, 4);
        (void)msgw_call_app_with(call, MSGAPP_PROG_WAIT_YES_NO, 1);
        if (opened) (void)popup_close();
        text_state_restore(&print);
    }
    white();  // 54
    // Three messages in a popup of 4: the fourth line stays empty, with no key hint.
    popup(4, {1742, 1743, 1744});
    three_lines(1955);  // 55
    // Leaves a blank display to the caller, without waiting for a key.
    white();            // 56
}
