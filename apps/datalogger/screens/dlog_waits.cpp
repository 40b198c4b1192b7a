// The data logger's key waits and the line, popup and status-bar services of its screens.
#include "apps/datalogger/screens/dlog_ui.h"

#include "apps/datalogger/model/dlog_store.h"
#include "base/display.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kPopupX1 = 27;
constexpr int32_t kPopupX2 = 357;
constexpr int kBlack = 0;
constexpr int kWhite = 7;
constexpr int32_t kStatusStyleMessage = 1782;
constexpr int32_t kLanguageEnglish = 0;
constexpr int32_t kLanguageFrench = 3;

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

// Returns the code and reports through is_char whether key_wait answered with a character, because
// a character and a control key are told apart by that answer and not by the code alone.
KeyCode wait_control(bool& is_char) {
    KeyCode code = 0;
    is_char = key_wait(&code) != 0;
    return code;
}

}  // namespace

// ---- Key waits ----------------------------------------------------------------------------------

int dlog_wait_exe_exit() {
    static constexpr KeyCode kKeys[] = {KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_QUIT};
    const KeyCode k = key_wait_one_of(kKeys);
    // Only EXE and EXIT are tested, so whatever else comes back counts as QUIT.
    return k == KEY_CTRL_EXE ? DLOG_YES : k == KEY_CTRL_EXIT ? DLOG_EXIT : DLOG_QUIT;
}

int dlog_wait_yes_no() {
    static constexpr KeyCode kKeys[] = {KEY_CTRL_F1, KEY_CTRL_F6, KEY_CTRL_EXIT, KEY_CTRL_QUIT};
    const KeyCode k = key_wait_one_of(kKeys);
    // F6 and EXIT both fall through to DLOG_EXIT, so callers cannot tell an explicit No from
    // leaving the question.
    return k == KEY_CTRL_F1 ? DLOG_YES : k == KEY_CTRL_QUIT ? DLOG_QUIT : DLOG_EXIT;
}

int dlog_wait_exit() {
    static constexpr KeyCode kKeys[] = {KEY_CTRL_EXIT, KEY_CTRL_QUIT};
    return key_wait_one_of(kKeys) == KEY_CTRL_EXIT ? DLOG_EXIT : DLOG_QUIT;
}

KeyCode dlog_wait_any_key() {
    for (;;) {
        bool c = false;
        const KeyCode k = wait_control(c);
        // The range test relies on the codes from KEY_CTRL_STATE_CHANGE to KEY_CTRL_ALPHA being
        // consecutive. A character is answered even when its code falls inside that range.
        if (!c && ((k >= KEY_CTRL_STATE_CHANGE && k <= KEY_CTRL_ALPHA) || k == KEY_CTRL_SELECTING))
            continue;
        return k;
    }
}

// ---- Screen services ----------------------------------------------------------------------------

void dlog_clear_lines(int first, int last) {
    for (int line = first < 1 ? 1 : first; line <= last && line <= TEXT_ROWS; ++line) {
        disp_fill_content_clipped(0, 24 * (line - 1), DISP_WIDTH - 1, 24 * line - 1, kWhite);
    }
}

int32_t dlog_centre_x_mini(int32_t message) {
    return (DISP_WIDTH - text_msg_width(message, FONT_MINI)) / 2;
}

int32_t dlog_centre_column(int32_t message) {
    // Turns the left margin into a 1-based column, rounding down to the 18-pixel grid: a margin of
    // 100 pixels gives (100 + 18) / 18 = 6, the column that starts at x 90.
    return ((DISP_WIDTH - text_msg_width(message, FONT_NORMAL)) / 2 + 18) / 18;
}

bool dlog_popup(int32_t y1, int32_t y2) {
    // On failure nothing has been drawn and no popup was added, so the caller must not call
    // dlog_popup_close.
    if (popup_push(kPopupX1, y1, kPopupX2, y2) == 0) return false;
    popup_frame_draw(kPopupX1, y1, kPopupX2, y2);
    return true;
}

void dlog_popup_close() {
    (void)popup_close();
}

void dlog_text_at(int column, int line, const char* text) {
    text_cursor_goto(column, line);
    text_print(u8(text), kBlack);
}

void dlog_msg_at(int32_t message, int32_t x, int32_t y) {
    (void)text_draw_msg(-1, message, x, y, 0, kBlack);
}

void dlog_status_bar_setup(int32_t message, int show_message, int show_device) {
    status_clear_text(1);
    if (show_message != 0) {
        MessageText m{};
        msg_get_text(message, &m);
        StatusTextAttr attr{{1, 0, 0x700}};
        (void)status_area_state(2, m.text, &attr);
    } else {
        const int32_t language = msg_current_language();
        if (language != kLanguageEnglish && language != kLanguageFrench)
            status_set_text_style(kStatusStyleMessage, 1, 7, 53);
    }
    if (show_device != 0) {
        dlog_status_indicator_restore();
    } else {
        status_set_indicators(0x0303);
    }
}

void dlog_status_indicator_restore() {
    const int slot = dlog_current_slot();
    // Slots 4 to 7 also lie within 1 to 8, so they must be tested first: slot 5 gives 0x0B03, slot
    // 2 gives 0x0703 and slot 0 gives 0x0303.
    status_set_indicators((slot >= 4 && slot <= 7)   ? 0x0B03
                          : (slot >= 1 && slot <= 8) ? 0x0703
                                                     : 0x0303);
}

void dlog_draw_setting_row(const char* label, int row, int line, const char* value, int cursor) {
    const int32_t y = 24 * (line - 1);
    const bool on = row == cursor;
    const int fg = on ? kWhite : kBlack;
    const int bg = on ? kBlack : kWhite;
    // The whole row is filled before any text, since the label call passes no background colour
    // and the gaps between the texts must be reversed too.
    disp_fill_content_clipped(0, y, DISP_WIDTH - 1, y + 23, bg);
    text_draw_field(fg, u8(label), 0, y, 0, 0, 13);
    text_draw_at_colors(18 * 13, fg, bg, u8(":"), y, 0);
    text_draw_at_colors(252, fg, bg, u8(value), y, 0);
}
