// Sound mode.
#include "apps/datalogger/screens/run/dlog_sound.h"

#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_run_sound.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_inputs.h"
#include "apps/datalogger/screens/dlog_speaker.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/run/dlog_acquire.h"
#include "apps/datalogger/screens/run/dlog_sampling.h"
#include "apps/datalogger/screens/run/dlog_start.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"

namespace {

constexpr int32_t kFirstBlockEnd = 2001;

// The block of the sound the device sends next: acquired, fitted to the upper graph and shown.
int block_take(DlogSoundRun& run, DlogAnalysisState& view, DlogSetupRecord& setup);

// The block (or the setup a play saved) read back and shown, the lower graph over it: graph
// analysis is to show it.
int block_show(DlogSoundRun& run, DlogAnalysisState& view, DlogSetupRecord& setup) {
    if (!dlog_setup_read_quiet(setup)) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return DLOG_QUIT;
    }
    dlog_sound_show_lower(view, run.first, setup);
    view.command = DLOG_CMD_NORMAL;
    run.shown = DLOG_SOUND_SHOWN_BLOCK;
    return DLOG_RUN_PART;
}

int block_take(DlogSoundRun& run, DlogAnalysisState& view, DlogSetupRecord& setup) {
    run.first = DlogSampleHeader{};
    if (dlog_done(dlog_acquire_channels(setup, view)) != 1 ||
        dlog_sample_header_read(run.first, setup.graph_source[0]) == 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return DLOG_QUIT;
    }
    dlog_sound_fit_upper(view, run.first, setup);
    if (dlog_setup_save(setup) == 0) return DLOG_QUIT;  // the store said Memory ERROR
    return block_show(run, view, setup);
}

// What graph analysis answered over a block: the next block, the speaker output (the output
// wave drawn first), or leaving.
int after_block(DlogSoundRun& run, DlogAnalysisState& view, DlogSetupRecord& setup, int answer) {
    if (answer == DLOG_ANALYSIS_NEXT_BLOCK) {
        if (dlog_sound_next_block(setup, run.block_start, run.block_end))
            return block_take(run, view, setup);
        return block_show(run, view, setup);
    }
    if (answer != DLOG_ANALYSIS_SPEAKER) {
        const int leave = dlog_speaker_leave_if_sure();
        if (leave != DLOG_SPEAKER_GO_ON) return leave;
        return block_show(run, view, setup);
    }
    // The speaker output.
    run.recorded = setup.interval;
    dlog_sound_speaker_prepare(setup);
    BcdNumber output = run.recorded;
    int32_t repeat = 1;
    for (;;) {
        const int r = dlog_output_interval(repeat, output);
        if (r == DLOG_ACCEPTED) break;
        const int leave = dlog_speaker_leave_if_sure();
        if (leave != DLOG_SPEAKER_GO_ON) return leave;
    }
    setup.sound_output_count = repeat;
    if (dlog_sound_output_refused(repeat, output)) {
        (void)err_box(CALC_ERR_INVALID_SETTING, 1);
        return block_show(run, view, setup);
    }
    const DlogSoundDevice device = dlog_sound_device_check(output);
    if (device == DLOG_SOUND_DEVICE_UNREADABLE) return DLOG_EXIT;
    if (device == DLOG_SOUND_DEVICE_TOO_OLD) {
        (void)err_box(CALC_ERR_INVALID_SETTING, 1);
        return block_show(run, view, setup);
    }
    setup.interval = output;
    dlog_output_graph_xscale(run.recorded, output, repeat, setup);
    setup.pending_autoscale = 0;
    view.command = DLOG_CMD_DRAW_ONLY2;
    run.shown = DLOG_SOUND_SHOWN_OUTPUT;
    return DLOG_RUN_PART;
}

// The play once graph analysis has drawn the output wave, then the question what comes next.
int after_output(DlogSoundRun& run, DlogAnalysisState& view, DlogSetupRecord& setup) {
    const int played = dlog_speaker_output(setup);
    // The graphs saved the setup with the output interval; the sound keeps the one it was
    // sampled at, or each further play would start from the last one's speed.
    setup.interval = run.recorded;
    if (dlog_setup_save(setup) == 0) return DLOG_QUIT;
    if (played == DLOG_SPEAKER_BREAK) return DLOG_EXIT;
    const int next = dlog_speaker_after_play(played);
    if (next != DLOG_SPEAKER_GO_ON) return next;
    return block_show(run, view, setup);
}

}  // namespace

int dlog_sample_sound(DlogSoundRun& run, DlogAnalysisState& view, DlogSetupRecord& setup) {
    if (dlog_wait_trigger_start(setup, nullptr, nullptr) != 1) return DLOG_EXIT;
    if (dlog_sampling_screen(setup) != 1) return DLOG_EXIT;
    dlog_sound_begin(view, setup);
    run.block_start = 1;
    run.block_end = kFirstBlockEnd;
    dlog_sound_block_request(run.block_start, run.block_end);
    return block_take(run, view, setup);
}

int dlog_sound_go_on(DlogSoundRun& run, DlogAnalysisState& view, DlogSetupRecord& setup,
                     int answer) {
    if (run.shown == DLOG_SOUND_SHOWN_OUTPUT) return after_output(run, view, setup);
    return after_block(run, view, setup, answer);
}
