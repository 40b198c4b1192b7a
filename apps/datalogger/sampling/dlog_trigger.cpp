// The trigger configuration screen as far as the plain sampling run needs it: the source that
// sampling starts on, shown on its line. The other sources with their thresholds, edges,
// countdown and microphone sensitivity are the sampling code's.
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_config.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/display.h"
#include "sysui/message_screen.h"
#include "sysui/text.h"

namespace {

constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int32_t kMsgTitle = 3014;
constexpr int32_t kMsgSource = 3015;
constexpr int32_t kMsgExeKey = 3016;
constexpr int32_t kMsgCountdown = 3017;
constexpr int32_t kMsgStartKey = 3030;

const char* source_text(int32_t source) {
    switch (source) {
        case DLOG_TRIGGER_CH1:
            return "CH1";
        case DLOG_TRIGGER_CH2:
            return "CH2";
        case DLOG_TRIGGER_CH3:
            return "CH3";
        case DLOG_TRIGGER_MIC:
            return "Mic";
        case DLOG_TRIGGER_SONIC:
        case DLOG_TRIGGER_SONIC2:
            return "SONIC";
        default:
            return nullptr;
    }
}

}  // namespace

int dlog_trigger_setup(int first_row, DlogSetupRecord& setup, int& row) {
    (void)first_row;
    row = 2;
    disp_fill_content(COLOR_WHITE);
    dlog_status_bar_setup(0, 0, 1);
    (void)text_draw_msg(-1, kMsgTitle, 0, 0, 0, kBlue);
    (void)text_draw_msg(-1, kMsgSource, 18, 24, 0, kBlack);
    dlog_text_at(10, 2, ":");
    const char* text = source_text(setup.trigger_source);
    if (text != nullptr) {
        dlog_text_at(12, 2, text);
    } else {
        const int32_t message = setup.trigger_source == DLOG_TRIGGER_START       ? kMsgStartKey
                                : setup.trigger_source == DLOG_TRIGGER_COUNTDOWN ? kMsgCountdown
                                                                                 : kMsgExeKey;
        (void)text_draw_msg(-1, message, 198, 24, 0, kBlack);
    }
    for (;;) {
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        if (key == KEY_CTRL_EXE || key == KEY_CTRL_EXIT) return 0;
        if (key == KEY_CTRL_QUIT) return DLOG_QUIT;
    }
}
