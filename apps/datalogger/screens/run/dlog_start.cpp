// Start triggers, the sampling screen and the countdown.
#include "apps/datalogger/screens/run/dlog_start.h"

#include <cstdio>

#include "apps/datalogger/model/dlog_commands.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_status.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "base/timers.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/text.h"

namespace {

// Takes a run from its trigger source through the time the measurement needs.
// dlog_wait_trigger_start chooses the start screen and wait for the source, and
// dlog_sampling_screen then covers the measuring itself. Both use dlog_countdown for timed waits,
// which paces itself with dlog_sleep_breakable so that AC is noticed within a second. The
// functions answer 1 to go on and 0 to give up, except dlog_sleep_breakable, where 1 means that AC
// broke the sleep.
constexpr int kColumns = 21;
constexpr int kBlack = 0;
constexpr uint32_t kSecondMs = 1000;
constexpr uint32_t kSliceMs = 10;
constexpr int kManualSlot = 8;

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

// The first frame is drawn only while the indicator stands at frame 0, so an indicator that is
// already turning is not set back.
void start_busy() {
    (void)busy_arm_break();
    if (busy_state.frame == 0) busy_draw_first_frame();
}

int32_t countdown_seconds(const BcdNumber& seconds) {
    const BcdNumber whole = gnum_decimal(seconds);
    return dlog_number_to_int(whole);
}

}  // namespace

// Sleeps in slices of at most 10 ms with a poll after each, so 25 ms runs as 10, 10 and 5. With ms
// 0 it answers 0 without polling.
int dlog_sleep_breakable(uint32_t ms) {
    while (ms > 0) {
        const uint32_t step = ms < kSliceMs ? ms : kSliceMs;
        host_sleep_ms(step);
        ms -= step;
        if (busy_tick_check_break() != 0) return 1;
    }
    return 0;
}

int dlog_countdown(int status, int32_t seconds, int realtime, uint32_t* elapsed_ms) {
    dlog_status_screen(status);
    start_busy();
    const uint32_t start = tick_count_ms();
    // The loop stops before it shows the floor. From 3 the sampling screen shows 3, 2, 1, 0, the
    // CountDown trigger of Real-time mode shows 3, 2, and the other cases show 3, 2, 1, with one
    // second for each number.
    const int32_t floor = status == DLOG_STATUS_SAMPLING                     ? -1
                          : status == DLOG_STATUS_COUNTDOWN && realtime == 1 ? 1
                                                                             : 0;
    // The elapsed time is taken before the Break box is raised, so the time the box stays up is
    // not counted.
    auto broken = [&] {
        if (elapsed_ms != nullptr) *elapsed_ms = tick_count_ms() - start;
        (void)err_box(CALC_ERR_BREAK, 1);
        return 0;
    };
    // A start value at or below the floor skips the loop, and the countdown counts as run out at
    // once.
    for (int32_t n = seconds; n > floor; --n) {
        if (busy_tick_check_break() != 0) return broken();
        char text[32];
        std::snprintf(text, sizeof text, "         %d sec", static_cast<int>(n));
        text_cursor_goto(1, 4);
        text_print_padded(u8(text), kColumns, kBlack);
        if (busy_tick_check_break() != 0) return broken();
        lcd_request_full_update();
        if (dlog_sleep_breakable(kSecondMs) != 0) return broken();
    }
    if (elapsed_ms != nullptr) *elapsed_ms = tick_count_ms() - start;
    return 1;
}

void dlog_sampling_graph_show(const DlogSetupRecord& setup, DlogAnalysisState& view,
                              DlogAnalysisWork& work) {
    disp_fill_content(7);
    DlogLayer& frame = work.layers[DLOG_LAYER_OVERLAY];
    (void)dlog_draw_scales(frame, setup, work.headers, view, 0);
    dlog_layer_show(frame);
    lcd_request_full_update();
}

int dlog_wait_trigger_start(DlogSetupRecord& setup, DlogAnalysisState* view,
                            DlogAnalysisWork* work) {
    char command[DLOG_CMD_ROOM] = {};
    (void)dlog_cmd_sampling(setup, command);
    const int32_t source = setup.trigger_source;
    switch (source) {
        case DLOG_TRIGGER_EXE:
        case DLOG_TRIGGER_COUNTDOWN: {
            const int screen =
                dlog_current_slot() == kManualSlot ? DLOG_STATUS_MANUAL : DLOG_STATUS_START;
            if (dlog_status_wait(screen) == 0) return 0;
            // The graph needs both pointers; with either one null the run goes on with the status
            // screens alone.
            const bool graph = view != nullptr && work != nullptr;
            if (source == DLOG_TRIGGER_EXE) {
                if (graph) dlog_sampling_graph_show(setup, *view, *work);
                return 1;
            }
            const int realtime = setup.sample_mode == DLOG_MODE_NORMAL ? 1 : 0;
            if (dlog_countdown(DLOG_STATUS_COUNTDOWN, countdown_seconds(setup.trigger_value),
                               realtime) == 0)
                return 0;
            // The graph is drawn after the countdown because the countdown puts up its own status
            // screen. Without a graph the sampling status follows, except in Real-time mode, where
            // the countdown's last screen stays.
            if (graph) {
                dlog_sampling_graph_show(setup, *view, *work);
            } else if (realtime == 0) {
                dlog_status_screen(DLOG_STATUS_SAMPLING);
            }
            return 1;
        }
        // Nothing is waited for here: the wait for the logger's START key belongs to
        // dlog_sampling_screen.
        case DLOG_TRIGGER_START:
            return 1;
        case DLOG_TRIGGER_CH1:
        case DLOG_TRIGGER_CH2:
        case DLOG_TRIGGER_CH3:
        case DLOG_TRIGGER_MIC:
        case DLOG_TRIGGER_SONIC:
        case DLOG_TRIGGER_SONIC2:
            return dlog_status_wait(DLOG_STATUS_START);
        default:
            (void)err_box(CALC_ERR_MEMORY, 1);
            return 0;
    }
}

int dlog_sampling_screen(DlogSetupRecord& setup, uint32_t* elapsed_ms) {
    // Cleared first, so the paths that run no countdown report 0.
    if (elapsed_ms != nullptr) *elapsed_ms = 0;
    dlog_title_line();
    dlog_clear_lines(2, 8);
    text_cursor_goto(7, 3);
    text_print_padded(u8("Sampling..."), kColumns, kBlack);
    text_cursor_goto(6, 6);
    text_print_padded(u8("Cancel:[AC]"), kColumns, kBlack);
    lcd_request_full_update();
    switch (setup.trigger_source) {
        case DLOG_TRIGGER_START:
            return dlog_status_wait(DLOG_STATUS_START_KEY);
        case DLOG_TRIGGER_CH1:
        case DLOG_TRIGGER_CH2:
        case DLOG_TRIGGER_CH3:
        case DLOG_TRIGGER_MIC:
        case DLOG_TRIGGER_SONIC:
        case DLOG_TRIGGER_SONIC2:
            return dlog_status_wait(DLOG_STATUS_WHEN_DONE);
        case DLOG_TRIGGER_EXE:
        case DLOG_TRIGGER_COUNTDOWN: {
            start_busy();
            // The time is the interval times the gaps between samples: 11 samples at 0.5 s have 10
            // gaps and take 5 s. A count of 0 or 1 gives 0 instead of a negative time.
            const BcdNumber total = gnum_mul(
                setup.interval, gnum_int(setup.sample_count > 0 ? setup.sample_count - 1 : 0));
            // A measurement shorter than a second still holds the screen for one second, and
            // elapsed_ms stays 0 on this path.
            if (gnum_gt(gnum_int(1), total)) {
                if (dlog_sleep_breakable(kSecondMs) != 0) {
                    (void)err_box(CALC_ERR_BREAK, 1);
                    return 0;
                }
            } else if (dlog_countdown(DLOG_STATUS_SAMPLING, dlog_number_to_int(total), 0,
                                      elapsed_ms) == 0) {
                return 0;
            }
            dlog_status_screen(DLOG_STATUS_RECEIVING);
            return 1;
        }
        default:
            (void)err_box(CALC_ERR_MEMORY, 1);
            return 0;
    }
}
