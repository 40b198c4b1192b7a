// The sampling run.
#include "apps/datalogger/screens/run/dlog_sampling.h"

#include <cassert>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_channels.h"
#include "apps/datalogger/model/dlog_commands.h"
#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_status.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/run/dlog_acquire.h"
#include "apps/datalogger/screens/run/dlog_manual.h"
#include "apps/datalogger/screens/run/dlog_photogate.h"
#include "apps/datalogger/screens/run/dlog_realtime.h"
#include "apps/datalogger/screens/run/dlog_sound.h"
#include "apps/datalogger/screens/run/dlog_start.h"
#include "base/busy.h"
#include "base/display.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"

namespace {

// The device version that, with an interval below 0.4 s, makes the run draw with DLOG_DEPTH_LIVE.
constexpr int32_t kIncrementalVersion = 104;
constexpr uint8_t kFullRedraw = 0x5D;
constexpr int32_t kMaxChannels = 3;
constexpr int kCommandPositions = 5;

// The accelerometer axes are addressed by channel numbers of their own.
int axis_command(int32_t code) {
    if (code >= 364 && code <= 366) return 13;
    if (code == 367 || code == 368 || code == 370) return 14;
    if (code >= 371 && code <= 373) return 15;
    return 0;
}

void send(const char* text) {
    if (text[0] != 0) dlog_device_send(text);
}

// The channel commands of the used positions CH1..Mic.
void channel_commands(DlogSetupRecord& setup, DlogAnalysisState& view) {
    // Counted up once for each used position, so it ends as the index of the last live graph: two
    // sensors give 1.
    view.last_live_graph = -1;
    for (int p = 0; p < kCommandPositions; ++p) {
        const int32_t code = setup.sensor[p];
        if (code == 0) continue;
        char text[DLOG_CMD_ROOM] = {};
        const int axis = axis_command(code);
        if (axis != 0) {
            if (dlog_cmd_channel(p, text, axis, setup) == 1) send(text);
            // Overwritten for each used position, so after the loop it holds the number of the
            // last one addressed.
            setup.byte80 = static_cast<uint8_t>(axis);
            (void)dlog_accel_check(setup);
        } else {
            const int channel = dlog_channel_number(p);
            if (dlog_cmd_channel_by_number(channel, setup, text) == 1) send(text);
            // The buffer still holds the channel command; it is emptied before the calibration
            // command is built in it.
            text[0] = 0;
            if (dlog_cmd_calibration(code, channel, text) == 1) send(text);
            setup.byte80 = static_cast<uint8_t>(channel);
        }
        ++view.last_live_graph;
    }
}

void status_indicator_of_slot() {
    const int slot = dlog_current_slot();
    uint32_t word = 0x0303;
    // Slots 1 to 3 and 8 add 0x0400 to the base word, slots 4 to 7 add 0x0800, and any other slot
    // keeps 0x0303.
    if (slot >= 1 && slot <= 8) word = (slot >= 4 && slot <= 7) ? 0x0B03 : 0x0703;
    status_set_indicators(word);
}

// The popup of a channel count that cannot be sampled.
void channel_notice(int lines, const char* first, int column, const char* second,
                    int second_column) {
    if (popup_open(lines) == 0) return;
    dlog_text_at(column, lines == 3 ? 4 : 3, first);
    if (second != nullptr) dlog_text_at(second_column, 4, second);
    (void)dlog_wait_any_key();
    dlog_popup_close();
}

// The graph slots as every mode but Period and Clock starts them.
void graph_slots_prepare(DlogSetupRecord& setup, DlogAnalysisState& view) {
    setup.analysis_mode = 1;
    // Both conditions are needed for the comparison. axes_off is set in this branch alone;
    // otherwise it keeps the value loaded with the setup.
    if (setup.fft_off == 0 && setup.sensor[DLOG_POS_MIC] != 121) {
        setup.compare_flag = 1;
        setup.axes_off = 1;
    } else {
        setup.compare_flag = 0;
    }
    // Must come before the loop, which fits each graph between view.area_left and view.area_right.
    dlog_graph_area_set(view, setup);
    dlog_scale_reset(setup);
    const bool manual = dlog_current_slot() == DLOG_MANUAL_SLOT;
    for (int g = 0; g < DLOG_GRAPHS; ++g) {
        // Every graph starts hidden and with source 0, so that one left in the loaded setup by an
        // earlier run doesn't show.
        setup.graph_source[g] = 0;
        setup.graph_hidden[g] = 1;
        dlog_memory_ok(dlog_fit_x_live(view.area_right, g, setup, view.area_left));
        // Manual points stand alone, with mark kind 0 and no line between them; the other modes
        // get mark kind 2 and joined points.
        setup.mark_kind[g] = manual ? 0 : 2;
        setup.connect[g] = manual ? 0 : 1;
    }
}

// Saves the setup with the graph view made ready for analysis: 1, or 0 after the store has
// shown " Memory ERROR ".
int save_for_analysis(DlogSetupRecord& setup, DlogAnalysisState& view) {
    view.command = DLOG_CMD_NORMAL;
    view.submode = 0;
    // Set before the save, so the stored setup carries the request for a full redraw to whoever
    // loads it later.
    setup.pending_autoscale = kFullRedraw;
    return dlog_setup_save(setup) == 0 ? 0 : 1;
}

// What the Sound run's answer leaves the screen that started it: its graphs were shown, or a
// part is to be.
int sound_outcome(int r) {
    // Must be tested first, because DLOG_RUN_PART is not 0 either. DLOG_QUIT and DLOG_EXIT are
    // negative, so leaving the sound also counts as shown.
    if (r == DLOG_RUN_PART) return DLOG_RUN_PART;
    return r != 0 ? DLOG_RUN_SHOWN : DLOG_RUN_ENDED;
}

// What a mode routine's answer (1, 0, DLOG_RUN_KEPT, DLOG_RUN_PART) leaves the screen that
// started the run; the setup is saved for analysis where it is to open, now or later.
int mode_outcome(DlogRun& run, int r) {
    if (r == DLOG_RUN_PART) return DLOG_RUN_PART;
    if (r == DLOG_RUN_KEPT) {
        // AC kept what had been taken: the setup names it for graph analysis later.
        (void)save_for_analysis(run.setup, run.view);
        return DLOG_RUN_ENDED;
    }
    if (r != 1) return DLOG_RUN_ENDED;
    // A run that succeeded still ends without analysis if its setup can't be saved.
    return save_for_analysis(run.setup, run.view) == 1 ? DLOG_RUN_ANALYSE : DLOG_RUN_ENDED;
}

}  // namespace

int dlog_realtime_interval_ok(const DlogSetupRecord& setup) {
    // The limit itself passes: 0.4 s answers 1 and 0.39 s answers 0. A number in another unit is
    // not compared at all.
    return setup.interval_unit == DLOG_UNIT_SEC && gnum_lt(setup.interval, gnum_text("0.4")) ? 0
                                                                                             : 1;
}

DlogAnalysisState& dlog_graph_view_init(DlogAnalysisState& view) {
    view.cursor_x = DLOG_HOME_X;
    view.cursor_y = DLOG_HOME_Y;
    view.start_x = 0;
    view.trace_index = 0;
    view.start_index = 0;
    view.cursor_inside = 0;
    view.command = DLOG_CMD_NORMAL;
    view.submode = 0;
    view.current_graph = 0;
    view.first_graph = 0;
    view.last_graph = 2;
    // Only a starting value: channel_commands counts it anew from -1.
    view.last_live_graph = 0;
    view.bar_hidden = 1;
    view.function_graph = 0;
    view.entry = 0;
    view.time_unit = DLOG_UNIT_AUTO;
    for (int32_t& c : view.counts) c = 0;
    return view;
}

// The run works on run.setup and run.view in place, and the mode routines take both from there. An
// early return of 0 equals DLOG_RUN_ENDED, so the caller needs no separate case for a run that
// never began.
int dlog_sampling_run(DlogRun& run) {
    DlogSetupRecord& setup = run.setup;
    DlogAnalysisState& view = run.view;
    int32_t drawing_kind = DLOG_DEPTH_ALL;
    disp_fill_content(7);
    status_clear_text(1);
    dlog_status_bar_setup(0, 0, 0);
    status_indicator_of_slot();
    if (dlog_status_wait(DLOG_STATUS_CONNECTION) == 0) return 0;
    if (dlog_setup_load(setup) == 0) return 0;
    dlog_graph_view_init(view);
    dlog_status_screen(DLOG_STATUS_SETTING);
    if (busy_state.frame == 0) busy_draw_first_frame();
    (void)busy_arm_break();
    if (dlog_check_sampling_memory(setup) == 0) return 0;
    int32_t first_code = 0;
    int channels = 0;
    int first_channel = 0;
    dlog_active_channels(first_code, channels, first_channel, setup);
    // Both limits on the count are checked before the start question and before any channel
    // command is sent.
    if (channels == 0) {
        channel_notice(3, "No set sensor", 5, nullptr, 0);
        return 0;
    }
    if (channels > kMaxChannels) {
        channel_notice(4, "Too Many", 4, "Channels!", 9);
        return 0;
    }
    if (dlog_wait_start() != 0) {
        (void)err_box(CALC_ERR_BREAK, 1);
        return 0;
    }
    (void)dlog_accel_check(setup);
    (void)dlog_accel_check(setup);
    // The commands take their channel from the position in setup.sensor, so they go out before
    // dlog_channels_reorder gets the setup.
    channel_commands(setup, view);
    const int32_t mode = setup.sample_mode;
    if (mode != DLOG_MODE_NORMAL && mode != DLOG_MODE_MANUAL) dlog_channels_reorder(setup);
    if (setup.warm_up != -1) {
        // -1 means no warm-up, 0 takes the time dlog_setup_warmup works out, and another value is
        // the time in seconds. With 0 stored and 30 worked out, the countdown runs 30 seconds.
        // Fast and Extended skip it, and a countdown that answers 0 ends the run.
        const int32_t seconds = setup.warm_up == 0 ? dlog_setup_warmup(setup) : setup.warm_up;
        if (seconds > 0 && mode != DLOG_MODE_FAST && mode != DLOG_MODE_EXTENDED &&
            dlog_countdown(DLOG_STATUS_WARM_UP, seconds, 0) == 0)
            return 0;
    }
    int16_t version = 0;
    // Only these two modes use the version and the drawing kind; for the others the device isn't
    // asked.
    if (mode == DLOG_MODE_NORMAL || mode == DLOG_MODE_MANUAL) {
        if (dlog_device_values(&version) == 0) {
            (void)dlog_comm_error(CALC_ERR_COM, 1);
            return 0;
        }
        // Both conditions must hold: 0.2 s on version 104 switches to live drawing without
        // scrolling, while 0.2 s on another version or 1 s on this one keeps DLOG_DEPTH_ALL.
        if (dlog_realtime_interval_ok(setup) == 0 && version == kIncrementalVersion) {
            drawing_kind = DLOG_DEPTH_LIVE;
            setup.real_scroll_off = 1;
        }
    }
    if (mode != DLOG_MODE_PERIOD && mode != DLOG_MODE_CLOCK) graph_slots_prepare(setup, view);
    // Kept so that dlog_sampling_go_on can tell which routine continues the run.
    run.mode = mode;
    int r = 1;
    switch (mode) {
        // The constants don't match the names the user sees: DLOG_MODE_NORMAL is real-time
        // sampling, and DLOG_MODE_SHORT is the mode shown as Normal.
        case DLOG_MODE_NORMAL:
            r = dlog_sample_realtime(setup, view, drawing_kind, version);
            break;
        case DLOG_MODE_SHORT:
            r = dlog_sample_batch(setup, view);
            break;
        case DLOG_MODE_PERIOD:
        case DLOG_MODE_CLOCK:
            // Returns directly, past mode_outcome, so no setup is saved for graph analysis.
            return dlog_sample_photogate(setup) == 1 ? DLOG_RUN_SHOWN : DLOG_RUN_ENDED;
        case DLOG_MODE_EXTENDED:
            r = dlog_sample_extended(setup, view, run.used);
            break;
        case DLOG_MODE_FAST:
            r = dlog_sample_fast(setup, view);
            break;
        case DLOG_MODE_SOUND:
            return sound_outcome(dlog_sample_sound(run.sound, view, setup));
        case DLOG_MODE_MANUAL:
            r = dlog_sample_manual(setup, view, drawing_kind);
            // Manual never answers DLOG_RUN_ANALYSE. Both 1 and DLOG_RUN_KEPT save the setup for
            // later, and the run then ends.
            if (r == 0) return DLOG_RUN_ENDED;
            (void)save_for_analysis(setup, view);
            return DLOG_RUN_ENDED;
        default:
            break;
    }
    return mode_outcome(run, r);
}

int dlog_sampling_go_on(DlogRun& run) {
    if (run.mode == DLOG_MODE_SOUND) {
        return sound_outcome(dlog_sound_go_on(run.sound, run.view, run.setup, run.answer));
    }
    // Only Sound and Extended runs can answer DLOG_RUN_PART, so a run that isn't Sound must be
    // Extended here. Its next part doesn't depend on run.answer, whereas Sound chooses its next
    // step by it.
    assert(run.mode == DLOG_MODE_EXTENDED);
    return mode_outcome(run, dlog_extended_go_on(run.setup, run.view, run.used));
}

void dlog_after_sampling(DlogSetupRecord& setup) {
    (void)setup;
}
