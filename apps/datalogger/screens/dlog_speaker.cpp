// The speaker output and the questions after a play.
#include "apps/datalogger/screens/dlog_speaker.h"

#include "apps/datalogger/model/dlog_commands.h"
#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_run_sound.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_inputs.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/display.h"
#include "base/host.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/error_box.h"
#include "sysui/status_bar.h"

namespace {

// Both analysis entry points run the same kind of round: they fill in a private copy of the stored
// setup, ask for an interval or a frequency, hand the copy to dlog_speaker_output and let
// dlog_speaker_after_play turn its answer into the next step. DLOG_SPEAKER_GO_ON starts another
// round; other codes go back to the caller. DLOG_SPEAKER_BREAK must be caught before
// dlog_speaker_after_play, which would turn it into DLOG_QUIT.
constexpr uint16_t kFunctionCommandFlag = 3803;
constexpr uint32_t kSettleMs = 100;
constexpr int kAreYouSure = 13;
constexpr int kTryAgain = 11;

void status_text(const char* text) {
    status_clear_text(1);
    StatusTextAttr attr{{1, 0, 0x700}};
    (void)status_area_state(2, reinterpret_cast<const uint8_t*>(text), &attr);
    status_set_indicators(0x0303);
    status_redraw();
}

}  // namespace

// No and EXIT both come back from the question as DLOG_EXIT, and here they mean staying. So -12
// (Yes) becomes -2, -1 (QUIT) stays -1, and -2 becomes 1, DLOG_SPEAKER_GO_ON.
int dlog_speaker_leave_if_sure() {
    const int sure = dlog_confirm(kAreYouSure);
    if (sure == DLOG_YES) return DLOG_EXIT;
    if (sure == DLOG_QUIT) return DLOG_QUIT;
    return DLOG_SPEAKER_GO_ON;
}

int dlog_speaker_after_play(int played) {
    if (played == DLOG_EXIT) return dlog_speaker_leave_if_sure();
    if (played == 0) {
        const int again = dlog_confirm(kTryAgain);
        if (again == DLOG_YES) return DLOG_SPEAKER_GO_ON;
        // No or EXIT at this question ends the play at once, without a second "Are you sure?".
        return again == DLOG_QUIT ? DLOG_QUIT : DLOG_EXIT;
    }
    // QUIT leaves without a question.
    return DLOG_QUIT;
}

int dlog_speaker_output(DlogSetupRecord& setup) {
    status_text("SETTING KQ-300...                ");
    const int broken = dlog_wait_start();
    (void)dlog_sound_output_command(setup);
    // After a break the play command is neither built nor sent. The separate code lets callers
    // leave directly instead of asking whether to try again.
    if (broken != 0) {
        (void)err_raise(CALC_ERR_BREAK);
        return DLOG_SPEAKER_BREAK;
    }
    char text[DLOG_CMD_ROOM] = {};
    dlog_speaker_play_command(setup, text, sizeof text);
    dlog_device_send(text);
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 23, 7);
    status_text("Speaker output: Press [EXE]         ");
    host_sleep_ms(kSettleMs);
    const int r = dlog_wait_exe_exit();
    // EXIT and QUIT pass through unchanged, so dlog_speaker_after_play can tell them from a
    // finished play.
    if (r != DLOG_YES) return r;
    status_text("Press [STOP] key on KQ-300          ");
    (void)dlog_wait_any_key();
    // Whichever key ended the wait, the play counts as finished, and 0 leads to the question about
    // trying again.
    return 0;
}

int dlog_speaker_output_range(DlogAnalysisState& view, DlogAnalysisWork& work) {
    DlogSetupRecord copy{};
    if (!dlog_setup_read_quiet(copy)) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return DLOG_QUIT;
    }
    dlog_speaker_copy_prepare(copy);
    // A graph index out of range falls back to graph 0, which keeps the header lookup inside its
    // array.
    const int g =
        view.current_graph >= 0 && view.current_graph < DLOG_GRAPHS ? view.current_graph : 0;
    // Taken from the sample header once, before the loop: copy.interval is overwritten with the
    // output interval in each round, while the stretch is worked out against the recorded one.
    const BcdNumber recorded = work.headers.graph[g].interval;
    for (;;) {
        dlog_layer_show(work.layers[DLOG_LAYER_COMPOSITE]);
        disp_fill_content_clipped(0, 197 - 24, DISP_WIDTH - 1, 215 - 24, 7);
        BcdNumber output{};
        int32_t repeat = 1;
        dlog_sound_stretch(view, recorded, copy, output, repeat);
        bool asked = false;
        // Answering No to leaving comes back to the interval input with the stretch already worked
        // out; only a new play computes it again.
        while (!asked) {
            const int r = dlog_output_interval(repeat, output);
            if (r == DLOG_ACCEPTED) {
                asked = true;
                continue;
            }
            const int leave = dlog_speaker_leave_if_sure();
            if (leave != DLOG_SPEAKER_GO_ON) return leave;
        }
        // The copy must hold the accepted interval and repeat count before dlog_speaker_output
        // builds the device commands from it.
        copy.interval = output;
        copy.sound_output_count = repeat;
        if (copy.analysis_mode == DLOG_SOUND_TWO_GRAPHS) {
            // The output wave below at the speed it is played, the stretch's first sample on
            // the column it has in the sampled wave above.
            dlog_output_graph_xscale(recorded, output, repeat, copy);
            dlog_output_graph_align(view.start_x, copy);
            copy.pending_autoscale = 0;
            view.command = DLOG_CMD_DRAW_ONLY2;
            const int code = dlog_analysis_redraw(DLOG_DEPTH_ALL, view, work, copy, 0);
            if (code != 0) {
                (void)err_raise(code);
                return DLOG_QUIT;
            }
        }
        const int played = dlog_speaker_output(copy);
        if (played == DLOG_SPEAKER_BREAK) return DLOG_SPEAKER_BREAK;
        const int next = dlog_speaker_after_play(played);
        if (next != DLOG_SPEAKER_GO_ON) return next;
    }
}

int dlog_speaker_output_function(DlogAnalysisState& view, DlogAnalysisWork& work) {
    for (;;) {
        // Read anew in each round, so nothing set for the previous play, such as its interval or
        // sample count, carries over.
        DlogSetupRecord copy{};
        if (!dlog_setup_read_quiet(copy)) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            return DLOG_QUIT;
        }
        dlog_speaker_copy_prepare(copy);
        copy.sound_output_busy = kFunctionCommandFlag;
        dlog_layer_show(work.layers[DLOG_LAYER_COMPOSITE]);
        disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 23, 7);
        dlog_status_bar_setup(0, 0, 0);
        BcdNumber percent{};
        if (dlog_output_frequency_input(percent) != DLOG_ACCEPTED) {
            const int leave = dlog_speaker_leave_if_sure();
            if (leave != DLOG_SPEAKER_GO_ON) return leave;
            // Going on here means a whole new round: the setup is read again and the frequency is
            // asked for again.
            continue;
        }
        status_text("CALCULATE...                   ");
        const BcdNumber window[2] = {view.view.value[VWIN_XMIN], view.view.value[VWIN_XMAX]};
        BcdNumber wave[3]{};
        BcdNumber interval{};
        const int code =
            dlog_sound_output_range(percent, interval, static_cast<int16_t>(view.start_x),
                                    static_cast<int16_t>(view.cursor_x), window, wave);
        if (code != 0) {
            (void)err_raise(code);
            // A break or a domain error ends with 0, so the caller does not see it as leaving;
            // other errors answer DLOG_QUIT.
            return code == CALC_ERR_BREAK || code == CALC_ERR_DOMAIN ? 0 : DLOG_QUIT;
        }
        // The device can be checked only now, because the interval follows from the typed
        // frequency and the window. A refusal starts a new round, where another frequency can be
        // typed.
        const DlogSoundDevice device = dlog_sound_device_check(interval);
        if (device != DLOG_SOUND_DEVICE_OK) {
            (void)err_box(device == DLOG_SOUND_DEVICE_UNREADABLE ? CALC_ERR_COM : CALC_ERR_RANGE,
                          1);
            continue;
        }
        copy.interval = interval;
        copy.sample_count = dlog_sound_wave_count(wave);
        const int played = dlog_speaker_output(copy);
        if (played == DLOG_SPEAKER_BREAK) return DLOG_SPEAKER_BREAK;
        const int next = dlog_speaker_after_play(played);
        if (next != DLOG_SPEAKER_GO_ON) return next;
    }
}
