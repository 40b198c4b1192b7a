// The viewer's shared screen builders (see msgview.h): message lines at the top left, popups of
// message lines, runs in pages, the error box of a group, setting lines and the input popup.
#include <algorithm>

#include "base/display.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_rows.h"
#include "engines/sgraph/sgraph_settings.h"
#include "number/number_forms.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// Draws messages in the layouts that the viewer's painters share: plain lines, popups, pages and
// setting lines. A builder that is given the previous number first tests it against its group and
// answers 0 without drawing when that screen was just shown; the others draw on every call. Most
// then draw into display memory, wait in msgw_key and, if they opened a popup, close it before
// they return. Nothing is kept between calls, so skipping a repeated group depends entirely on the
// number the caller passes.
constexpr int32_t kLine = TEXT_CELL_HEIGHT;  // one text line, 24 pixels
constexpr int32_t kRunPage = 7;
constexpr uint8_t kNoData[] = "No Data";
constexpr int32_t kMsgOn = 982;
constexpr int32_t kMsgSuffixE = 2223;  // "/E"
constexpr int32_t kMsgPlotType = 1641;
constexpr uint8_t kPlotMark[] = {0xE5, 0xA5, 0};
constexpr int32_t kMsgBoxInside = 1517;
constexpr int32_t kFirstColour = 1987;
constexpr int32_t kLastColour = 2004;
constexpr int32_t kFirstFormula = 2104;
constexpr int32_t kLastFormula = 2138;
constexpr int32_t kFormulaRight = 377;
// A setting line: the label clipped at x 215, the colon at column 13, the value from x 234
// clipped at x 359, and a blank in column 21 in magenta on white (the list's marker column).
constexpr int32_t kLabelRight = 215;
constexpr int32_t kColonColumn = 13;
constexpr int32_t kValueX = 234;
constexpr int32_t kValueRight = 359;
constexpr uint8_t kColon[] = ":";
constexpr uint8_t kBlank[] = " ";

// The popup of a size saved and framed by hand, as the builders of the viewer open it: the frame
// only when the save succeeded. Answers whether it was saved.
bool push_framed(int32_t size) {
    // The size indexes the row tables directly, so it must be a valid popup size. When the save
    // fails the callers still print their lines and wait, but without a frame, and they must not
    // call popup_close, since nothing was saved.
    if (popup_push(POPUP_X1, popup_top_row[size], POPUP_X2, popup_bottom_row[size]) == 0) {
        return false;
    }
    popup_frame_draw(POPUP_X1, popup_top_row[size], POPUP_X2, popup_bottom_row[size]);
    return true;
}

void marker_blank(int32_t row) {
    text_locate(TEXT_COLUMNS - 1, row);
    text_print_char_colors(kBlank, COLOR_MAGENTA, COLOR_WHITE);
}

// One setting line of records on text row (0-based).
void setting_line(const MessageText* label, const MessageText* value, int32_t row) {
    const int32_t y = kLine * row;
    (void)text_draw_msg_record_field(0, y, kLabelRight, label, 0, COLOR_BLACK, 0);
    // kColonColumn counts from 1 and text_locate from 0, hence the minus one. Rows count from 0
    // for both the pixel and the cell drawing: row 2 is y 48.
    text_locate(kColonColumn - 1, row);
    text_print_black(kColon);
    (void)text_draw_msg_record_field(kValueX, y, kValueRight, value, 0, COLOR_BLACK, 0);
    marker_blank(row);
}

}  // namespace

int32_t msgchk_no_data(int32_t last, int32_t first, int32_t previous) {
    // Note the parameter order, last before first. A group of one number is drawn even when it was
    // also the previous one; with first 10 and last 12, a previous 11 skips it.
    if (first != last && first <= previous && previous <= last) return 0;
    text_locate(0, 1);
    text_print_padded(kNoData, TEXT_COLUMNS, COLOR_BLACK);
    msgw_key();
    return 1;
}

void msgchk_show_one(int32_t n, int32_t size) {
    if (size > 0) {
        const bool saved = push_framed(size);
        (void)popup_print_msg(n, size, 1, 1);
        msgw_key();
        if (saved) (void)popup_close();
        return;
    }
    (void)text_draw_msg(-1, n, 0, 0, 0, COLOR_BLACK);
    msgw_key();
}

int32_t msgchk_show_two(int32_t a, int32_t b, int32_t previous, int in_popup) {
    // With b 0 there is no group to skip, so a alone is drawn each time, even when previous equals
    // a.
    if (b != 0 && (previous == a || previous == b)) return 0;
    if (in_popup != 0) {
        const bool saved = push_framed(2);
        (void)popup_print_msg(a, 2, 1, 1);
        if (b != 0) (void)popup_print_msg(b, 2, 1, 2);
        msgw_key();
        if (saved) (void)popup_close();
        return 1;
    }
    (void)text_draw_msg(-1, a, 0, 0, 0, COLOR_BLACK);
    if (b != 0) (void)text_draw_msg(-1, b, 0, kLine, 0, COLOR_BLACK);
    msgw_key();
    return 1;
}

int32_t msgchk_show_three(int32_t a, int32_t b, int32_t c, int in_popup) {
    const int32_t lines[3] = {a, b, c};
    if (in_popup != 0) {
        const bool saved = push_framed(3);
        for (int32_t i = 0; i < 3; ++i) {
            if (lines[i] != 0) (void)popup_print_msg(lines[i], 3, 1, i + 1);
        }
        msgw_key();
        if (saved) (void)popup_close();
        return 1;
    }
    for (int32_t i = 0; i < 3; ++i) {
        if (lines[i] != 0) (void)text_draw_msg(-1, lines[i], 0, kLine * i, 0, COLOR_BLACK);
    }
    msgw_key();
    return 1;
}

void msgchk_popup_five(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    const bool saved = push_framed(5);
    const int32_t lines[5] = {a, b, c, d, e};
    // Unlike msgchk_show_three, this loop has no test for 0, so each of the five numbers is passed
    // on to be drawn.
    for (int32_t i = 0; i < 5; ++i) {
        (void)text_draw_msg(-1, lines[i], POPUP_TEXT_X, kLine * (i + 1), 0, COLOR_BLACK);
    }
    msgw_key();
    if (saved) (void)popup_close();
}

int32_t msgchk_show_run(int32_t first, int32_t last, int32_t previous, int in_popup,
                        int32_t column) {
    if (first <= previous && previous <= last) return 0;
    // Both ends count: 100..109 is ten messages, shown on two pages, 100..106 and 107..109. With
    // last below first the paged form draws nothing, waits for no key and still answers 1.
    const int32_t count = last - first + 1;
    if (in_popup != 0) {
        // Callers keep popup runs to six messages, the largest popup.
        const int32_t size = std::clamp<int32_t>(count, 1, POPUP_SIZE_MAX);
        const bool opened = popup_open(size) != 0;
        for (int32_t i = 0; i < size; ++i) (void)popup_print_msg(first + i, size, column, i + 1);
        msgw_key();
        popup_clear_text_area(size);
        if (opened) (void)popup_close();
        return 1;
    }
    // Columns count from 1, so column 1 starts at x 0.
    const int32_t x = TEXT_CELL_WIDTH * (column - 1);
    for (int32_t page = first; page <= last; page += kRunPage) {
        const int32_t lines = std::min(kRunPage, last - page + 1);
        for (int32_t i = 0; i < lines; ++i) {
            (void)text_draw_msg(-1, page + i, x, kLine * i, 0, COLOR_BLACK);
        }
        msgw_key();
        // Cleared after the key, so that a shorter next page does not keep lines of this one; the
        // last page is cleared too.
        disp_vram_fill(0, RGB565_WHITE);
    }
    return 1;
}

int32_t msgchk_show_2104_2138() {
    // The 35 formulas fill exactly five pages, the last being 2132..2138. The content is not
    // cleared between pages, unlike in msgchk_show_run.
    for (int32_t page = kFirstFormula; page <= kLastFormula; page += kRunPage) {
        const int32_t lines = std::min(kRunPage, kLastFormula - page + 1);
        for (int32_t i = 0; i < lines; ++i) {
            MessageText record{};
            // A formula without a text leaves its line as it was.
            if (msg_get_text(page + i, &record) == nullptr) continue;
            (void)text_draw_msg_record_field(0, kLine * i, kFormulaRight, &record, 0, COLOR_BLACK,
                                             0);
        }
        msgw_key();
    }
    return 1;
}

int32_t msgchk_input_popup(int32_t line2, int32_t line1, const uint8_t* text) {
    GraphCursorState cursor{};
    // Taken before the popup opens and put back after it closes, so the input line's use of the
    // cursor stays within this pair of calls.
    popup_graph_cursor_take(&cursor);
    const bool opened = popup_open(3) != 0;
    (void)popup_print_msg(line1, 3, 1, 1);
    if (line2 != 0) (void)popup_print_msg(line2, 3, 1, 2);
    BcdNumber thrown_away{};
    KeyCode key = KEY_CTRL_AC;
    (void)input_expr_at_line(text, &thrown_away, 0, &key, 5);
    if (opened) (void)popup_close();
    popup_graph_cursor_put_back(&cursor);
    return 1;
}

int32_t msgchk_error_box3(int32_t a, int32_t previous, int32_t code) {
    // The group is always three numbers: with a 500, a previous number of 500 to 502 skips the
    // box. The code alone picks the box; a serves only for this test.
    if (a <= previous && previous <= a + 2) return 0;
    (void)err_raise(code);
    return 1;
}

int32_t msgchk_label_value(int32_t label, int32_t value) {
    MessageText label_text{};
    MessageText value_text{};
    (void)msg_get_text(label, &label_text);
    (void)msg_get_text(value, &value_text);
    // There is no group test here, so a caller that wants repeats skipped must test before the
    // call.
    setting_line(&label_text, &value_text, 0);
    msgw_key();
    return 1;
}

int32_t msgchk_label_values(int32_t label, int32_t first, int32_t last, int32_t previous,
                            int suffix_e, int suffix_1) {
    // A label numbered just before its values belongs to the group. Label 100 with values 101..103
    // is skipped after 100 too; label 50 with the same values is skipped only after 101..103.
    const int32_t group_first = label + 1 == first ? label : first;
    if (group_first <= previous && previous <= last) return 0;
    MessageText label_text{};
    (void)msg_get_text(label, &label_text);
    MessageText suffix{};
    (void)msg_get_text(kMsgSuffixE, &suffix);
    // The second condition stops at the last text row; values beyond it are not shown, though they
    // still count in the group test above.
    for (int32_t value = first; value <= last && value - first < TEXT_ROWS; ++value) {
        MessageText value_text{};
        (void)msg_get_text(value, &value_text);
        // The order matters: the number goes on first, so a value with both suffixes ends in
        // "1/E".
        if (suffix_1 != 0) (void)msg_append_number(1, &value_text);
        if (suffix_e != 0) (void)msg_append_text(&value_text, &suffix);
        setting_line(&label_text, &value_text, value - first);
    }
    msgw_key();
    return 1;
}

int32_t msgchk_label_on(int32_t label) {
    return msgchk_label_value(label, kMsgOn);
}

int32_t msgchk_plot_type_line() {
    MessageText label{};
    (void)msg_get_text(kMsgPlotType, &label);
    (void)text_draw_msg_record_field(0, 0, kLabelRight, &label, 0, COLOR_BLACK, 0);
    text_locate(kColonColumn - 1, 0);
    text_print_black(kColon);
    // The mark is placed by text cell, right after the colon, and not at kValueX as in
    // setting_line, because it is printed as a token string and not as a message record.
    text_locate(kColonColumn, 0);
    text_print_padded(kPlotMark, TEXT_COLUMNS - 1, COLOR_BLACK);
    marker_blank(0);
    msgw_key();
    return 1;
}

void msgchk_setting_pair(int32_t label, int32_t value) {
    constexpr int32_t kWideColon = 13;
    constexpr int32_t kNarrowColon = 11;
    // The same label and value are drawn twice, so that one key wait shows both colon positions.
    sgraph_setting_line_draw(label, value, 1, kWideColon, 0);
    sgraph_setting_line_draw(label, value, 2, kNarrowColon, 0);
    msgw_key();
}

int32_t msgchk_setting_run_1987_2004() {
    // Eighteen screens, each waiting for its own key. The status bar and content are reset inside
    // the loop, so each pair starts on a clean area.
    for (int32_t n = kFirstColour; n <= kLastColour; ++n) {
        msgchk_reset_status_bar();
        disp_vram_fill(0, RGB565_WHITE);
        msgchk_setting_pair(kMsgBoxInside, n);
    }
    return 1;
}

void msgchk_link_screen(const int32_t* lines, const MsgViewApps& apps) {
    disp_vram_fill(0, RGB565_WHITE);
    // The row fields of the call are 0 because only the builder table matters here; the line
    // numbers go in as the builder's arguments. The key is waited for whatever the builder did, so
    // a null entry gives a blank white area until a key comes.
    const MsgCall call{0, 0, 0, 0, &apps};
    (void)msgw_call_app(call, MSGAPP_LINK_SCREEN_DRAW, lines);
    msgw_key();
}
