// Sound mode and the Y1 sound set-up.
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
#include "storage/graph/graph_vwin.h"
#include "sysui/error_box.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr int32_t kFirstBlockEnd = 2001;
constexpr int32_t kNextBlock = 140;
constexpr int32_t kSpeakerAnswer = 141;
constexpr uint8_t kSoundFunctionKind = DLOG_ENTRY_FUNCTION_ONLY;
constexpr int kCautionNotice = 13;

}  // namespace

int dlog_sample_sound(DlogAnalysisState& view, DlogSetupRecord& setup) {
    if (dlog_wait_trigger_start(setup, nullptr, nullptr) != 1) return DLOG_EXIT;
    if (dlog_sampling_screen(setup) != 1) return DLOG_EXIT;
    dlog_sound_begin(view, setup);
    int32_t block_start = 1;
    int32_t block_end = kFirstBlockEnd;
    dlog_sound_block_request(block_start, block_end);
    for (;;) {
        // A block of the sound.
        DlogSampleHeader first{};
        if (dlog_done(dlog_acquire_channels(setup, view)) != 1 ||
            dlog_sample_header_read(first, setup.graph_source[0]) == 0) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            return DLOG_QUIT;
        }
        dlog_sound_fit_upper(view, first, setup);
        if (dlog_setup_save(setup) == 0) return DLOG_QUIT;  // the store said Memory ERROR
        bool next_block = false;
        while (!next_block) {
            if (!dlog_setup_read_quiet(setup)) {
                (void)err_box(CALC_ERR_MEMORY, 1);
                return DLOG_QUIT;
            }
            dlog_sound_show_lower(view, first, setup);
            view.command = DLOG_CMD_NORMAL;
            const int answer = dlog_graph_analysis(setup, view);
            if (answer == kNextBlock) {
                next_block = dlog_sound_next_block(setup, block_start, block_end);
                continue;
            }
            if (answer != kSpeakerAnswer) {
                const int leave = dlog_speaker_leave_if_sure();
                if (leave != DLOG_SPEAKER_GO_ON) return leave;
                continue;
            }
            // The speaker output.
            const BcdNumber recorded = setup.interval;
            dlog_sound_speaker_prepare(setup);
            BcdNumber output = recorded;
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
                continue;
            }
            const DlogSoundDevice device = dlog_sound_device_check(output);
            if (device == DLOG_SOUND_DEVICE_UNREADABLE) return DLOG_EXIT;
            if (device == DLOG_SOUND_DEVICE_TOO_OLD) {
                (void)err_box(CALC_ERR_INVALID_SETTING, 1);
                continue;
            }
            setup.interval = output;
            dlog_output_graph_xscale(recorded, output, repeat, setup);
            setup.pending_autoscale = 0;
            view.command = DLOG_CMD_DRAW_ONLY2;
            (void)dlog_graph_analysis(setup, view);
            const int played = dlog_speaker_output(setup);
            // The graphs saved the setup with the output interval; the sound keeps the one it
            // was sampled at, or each further play would start from the last one's speed.
            setup.interval = recorded;
            if (dlog_setup_save(setup) == 0) return DLOG_QUIT;
            if (played == DLOG_SPEAKER_BREAK) return DLOG_EXIT;
            const int next = dlog_speaker_after_play(played);
            if (next != DLOG_SPEAKER_GO_ON) return next;
        }
    }
}

int dlog_sound_function_setup() {
    (void)dlog_setup_error(kCautionNotice);
    DlogAnalysisState view{};
    dlog_graph_view_init(view);
    VWindow& v = view.view;
    dlog_sound_function_window(v);
    (void)graph_vwin_write(v);
    (void)vwin_screen(0);
    // What the user changed on the V-Window screen is the window the wave is played over.
    (void)graph_vwin_read(v);
    view.entry = kSoundFunctionKind;
    DlogSetupRecord setup{};
    if (dlog_setup_load(setup) == 0) return 0;
    dlog_sound_function_graphs(view, setup);
    return dlog_graph_analysis(setup, view);
}
