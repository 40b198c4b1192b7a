// Status screens, the progress popup and the communication-error screen.
#include "apps/datalogger/screens/dlog_status.h"

#include <cstring>

#include "apps/datalogger/screens/dlog_plot.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/display.h"
#include "base/host.h"
#include "sysui/error_box.h"
#include "sysui/glyphs.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// Draws the full-screen texts of a sampling run and asks the questions that go with them. The
// status screens write directly to the display under the title line and request one refresh at the
// end; the waiting variant then loops on keys until the user confirms or breaks off. The progress
// dialogue stacks a confirmation popup on its own popup, so every path out must close as many as
// it opened. The communication-error screen instead saves the content area, covers it and puts it
// back.
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kWhite = 7;
constexpr int kColumns = 21;
constexpr int32_t kMsgDevice = 3097;
constexpr int32_t kMsgEndSampling = 3106;
constexpr int32_t kMsgManualTitle = 3100;
constexpr int32_t kTitleGapX = 154;
constexpr int32_t kTitleGapY = 3;
constexpr int32_t kCommErrorCom = 10;
constexpr int32_t kCommErrorOther = 186;
constexpr uint32_t kMiniStyle = 0x10;

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

// A text at 1-based column and line, padded with blanks to column 21.
void padded(int column, int line, const char* text) {
    text_cursor_goto(column, line);
    text_print_padded(u8(text), kColumns, kBlack);
}

void mini(int32_t x, int32_t y, const char* text) {
    (void)text_draw_font(0, x, y, u8(text), kBlack, kWhite, 0, 0, kMiniStyle, nullptr);
}

void mini_message(int32_t message, int32_t x, int32_t y, int colour) {
    MessageText m{};
    msg_get_text(message, &m);
    (void)text_draw_font(0, x, y, m.text, colour, kWhite, 0, 0, kMiniStyle, nullptr);
}

// "Yes:[F1]" and "No :[F6]" where every question has them: column 7 of lines 5 and 6.
void yes_no_lines() {
    dlog_text_at(7, 5, "Yes:[F1]");
    dlog_text_at(7, 6, "No :[F6]");
}

}  // namespace

void dlog_title_line() {
    text_cursor_goto(1, 1);
    text_print_padded(u8("=========    ========"), kColumns, kBlue);
    // The name goes in after the line, since printing the line fills all 21 columns (nine signs,
    // four blanks, eight signs) and would cover a name drawn before it.
    mini_message(kMsgDevice, kTitleGapX, kTitleGapY, kBlue);
}

void dlog_status_screen(int kind) {
    dlog_title_line();
    dlog_clear_lines(2, 8);
    switch (kind) {
        case DLOG_STATUS_SETTING:
            padded(8, 3, "Setting");
            padded(5, 4, "Data Logger...");
            padded(6, 6, "Cancel:[AC]");
            break;
        case DLOG_STATUS_START:
            padded(4, 3, "Start sampling?");
            padded(6, 6, "Press:[EXE]");
            break;
        case DLOG_STATUS_SAMPLING:
            padded(7, 3, "Sampling...");
            padded(6, 6, "Cancel:[AC]");
            break;
        case DLOG_STATUS_RECEIVING:
            padded(4, 3, "Receiving");
            padded(5, 4, "sample data...");
            padded(6, 6, "Cancel:[AC]");
            break;
        case DLOG_STATUS_WHEN_DONE:
            padded(1, 4, "When sampling is done");
            padded(1, 5, ",press [EXE] key.");
            break;
        case DLOG_STATUS_WARM_UP:
            padded(6, 3, "Warm-up...");
            padded(6, 6, "Cancel:[AC]");
            break;
        case DLOG_STATUS_COUNTDOWN:
            padded(6, 3, "Countdown...");
            padded(6, 6, "Cancel:[AC]");
            break;
        case DLOG_STATUS_CONNECTION:
            mini(15, 36, "*IS THE SENSOR CONNECTED?");
            mini(15, 69, "*CONNECT LINK-CABLE FIRMLY?");
            mini(15, 99, "*IS SAMPLING DONE?");
            padded(6, 7, "Press:[EXE]");
            break;
        case DLOG_STATUS_START_KEY:
            padded(1, 2, "Press KQ-300[START]");
            padded(1, 3, " or QENT[Button]");
            padded(1, 4, " to start sampling.");
            padded(1, 6, "When sampling is done");
            padded(1, 7, ",press [EXE] key.");
            break;
        case DLOG_STATUS_MANUAL: {
            const char* texts[2] = {"Start sampling?", "Press:[EXE]"};
            const int32_t ys[2] = {23, 46};
            for (int i = 0; i < 2; ++i) {
                const int32_t x = (DISP_WIDTH - text_width_mini(u8(texts[i]))) / 2;
                mini(x, ys[i], texts[i]);
            }
            // The four messages follow each other in number and lie 23 pixels apart: i = 3 draws
            // message 3103 at y 161.
            for (int i = 0; i < 4; ++i) {
                const int32_t m = kMsgManualTitle + i;
                mini_message(m, dlog_centre_x_mini(m), 92 + 23 * i, kBlack);
            }
            break;
        }
        default:
            break;
    }
    lcd_request_full_update();
}

// The screen is drawn once; characters and other control keys are dropped without drawing it
// again. The Break box is shown here, so a caller that gets 0 need not report the stop itself.
int dlog_status_wait(int kind) {
    dlog_status_screen(kind);
    for (;;) {
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        if (key == KEY_CTRL_EXE) return 1;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT || key == KEY_CTRL_AC) {
            (void)err_box(CALC_ERR_BREAK, 1);
            return 0;
        }
    }
}

int dlog_draw_message_row(int32_t message, int line) {
    const int32_t width = text_msg_width(message, FONT_NORMAL);
    // Last pixel of the field, counted from x 36 in cells of 18. A width of 100 gives 53 + 18 * 5
    // = 143, which is six cells from 36 to 143; a width under 18 still gets one cell, ending at
    // 53.
    const int32_t right = 53 + 18 * (width / 18);
    MessageText m{};
    msg_get_text(message, &m);
    (void)text_draw_msg_record_field(36, 24 * (line - 1), right, &m, 0, kBlack, 0);
    return line + 1;
}

int dlog_sampling_progress() {
    for (;;) {
        if (!dlog_popup(9, 153)) return DLOG_EXIT;
        dlog_text_at(6, 3, "Sampling...");
        dlog_text_at(6, 5, "View:[F1]");
        dlog_text_at(6, 6, "Stop:[F6]");
        KeyCode key = 0;
        for (;;) {
            if (key_wait(&key) != 0) continue;
            if (key == KEY_CTRL_F1 || key == KEY_CTRL_F6 || key == KEY_CTRL_EXIT ||
                key == KEY_CTRL_QUIT)
                break;
        }
        if (key == KEY_CTRL_F1) {
            dlog_popup_close();
            return DLOG_YES;
        }
        // The question opens over the progress popup. If it cannot be opened, one close is enough
        // for the popup below; once it is open, its own close comes first and the lower popup is
        // closed after it, whatever the answer.
        if (!dlog_popup(9, 153)) {
            dlog_popup_close();
            return DLOG_EXIT;
        }
        (void)text_print_msg(3, kBlack, dlog_centre_column(kMsgEndSampling), kMsgEndSampling);
        yes_no_lines();
        const int answer = dlog_wait_yes_no();
        dlog_popup_close();
        if (answer == DLOG_YES) {
            dlog_popup_close();
            // The key that led to the question decides the result, not the key that answered it:
            // QUIT and then yes gives DLOG_QUIT, F6 or EXIT and then yes gives DLOG_EXIT. Any
            // other answer goes round the loop and opens the progress popup afresh.
            return key == KEY_CTRL_QUIT ? DLOG_QUIT : DLOG_EXIT;
        }
        dlog_popup_close();
    }
}

int dlog_comm_error(int code, int hint) {
    if (code != kCommErrorCom && code != kCommErrorOther) {
        (void)err_raise(code);
        return 0;
    }
    DlogLayer saved{};
    // Must come before the lines are cleared, since this copy is what is shown again at the end.
    dlog_layer_capture(saved);
    dlog_clear_lines(1, 8);
    text_cursor_goto(1, 1);
    text_print_padded(u8(" Communication ERROR"), kColumns, kBlack);
    const char* third = hint == 2 ? "*IS SAMPLING DONE?" : "*REMOVE SENSOR NOT TO USE.";
    // Hints 1 and 2 share four lines and differ in the third; a hint outside 1 to 3 leaves only
    // the heading, and the wait for a key is the same.
    if (hint == 1 || hint == 2) {
        const char* lines[4] = {"*CONNECT LINK-CABLE FIRMLY?", "*RESTART DATA LOGGER.", third,
                                "*QENT CAN USE ONLY CH1~CH3."};
        for (int i = 0; i < 4; ++i) (void)text_print_mini_at(2, 3 + i, u8(lines[i]), kBlack, 0);
        mini(111, 165, "PRESS ANY KEY");
    } else if (hint == 3) {
        mini(15, 81, "*CONNECT LINK-CABLE FIRMLY?");
        mini(15, 105, "*IS THE CALCULATOR RECEIVING?");
        mini(111, 150, "PRESS ANY KEY");
    }
    lcd_request_full_update();
    (void)dlog_wait_any_key();
    dlog_layer_show(saved);
    return 0;
}
