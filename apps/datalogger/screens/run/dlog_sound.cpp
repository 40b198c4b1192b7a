// Sound mode, the speaker output and the Y1 sound set-up.
#include "apps/datalogger/screens/run/dlog_sound.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "apps/datalogger/model/dlog_commands.h"
#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_inputs.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/run/dlog_acquire.h"
#include "apps/datalogger/screens/run/dlog_sampling.h"
#include "apps/datalogger/screens/run/dlog_start.h"
#include "base/display.h"
#include "base/host.h"
#include "eval/number_ascii.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/error_box.h"
#include "sysui/status_bar.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr int32_t kBlockSize = 2000;
constexpr int32_t kFirstBlockEnd = 2001;
constexpr int32_t kNextBlock = 140;
constexpr int32_t kSpeakerAnswer = 141;
constexpr int32_t kSpeakerSensor = 112;
constexpr int32_t kSpeakerWord = 30;
constexpr int32_t kSpeakerWordStretch = 30000;
constexpr uint16_t kFunctionCommandFlag = 3803;
constexpr int32_t kMaxRepeat = 8;
constexpr char kDeviceLimit[] = "54E-6";
constexpr char kOutputLimit[] = "2E-4";
constexpr int32_t kOldDevice = 104;
constexpr int32_t kSoundDataCode = 0;
constexpr int kSpeakerPosition = 5;
constexpr uint32_t kSettleMs = 100;
constexpr uint8_t kSoundFunctionKind = DLOG_ENTRY_FUNCTION_ONLY;
constexpr int kCautionNotice = 13;
constexpr int kAreYouSure = 13;
constexpr int kTryAgain = 11;
constexpr int32_t kLongestStretch = 999;
constexpr uint8_t kTwoGraphs = 2;  // the graph kind of the sampled wave over the output wave

// The answer of the questions below that goes on with the play (or the graphs) instead of
// leaving: a code no screen answers.
constexpr int kGoOn = 1;

// "Are you sure?" before leaving a play: the code to leave with, or kGoOn for No.
int leave_if_sure() {
    const int sure = dlog_confirm(kAreYouSure);
    if (sure == DLOG_YES) return DLOG_EXIT;
    if (sure == DLOG_QUIT) return DLOG_QUIT;
    return kGoOn;
}

// What a play that was not broken off leads to: kGoOn to play again, or the code to leave with.
int after_play(int played) {
    if (played == DLOG_EXIT) return leave_if_sure();
    if (played == 0) {
        const int again = dlog_confirm(kTryAgain);
        if (again == DLOG_YES) return kGoOn;
        return again == DLOG_QUIT ? DLOG_QUIT : DLOG_EXIT;
    }
    return DLOG_QUIT;
}

void status_text(const char* text) {
    status_clear_text(1);
    StatusTextAttr attr{{1, 0, 0x700}};
    (void)status_area_state(2, reinterpret_cast<const uint8_t*>(text), &attr);
    status_set_indicators(0x0303);
    status_redraw();
}

void send_request(int32_t first, int32_t count) {
    char text[DLOG_CMD_ROOM] = {};
    (void)dlog_cmd_data_request(text, DLOG_CHANNEL_MIC, kSoundDataCode, first, count, 0);
    dlog_device_send(text);
}

// The device values when an interval longer than the device's own limit needs them: 0 fine,
// 1 unreadable, 2 an old device that cannot play it.
int device_check(const BcdNumber& interval) {
    if (!gnum_gt(interval, gnum_text(kDeviceLimit))) return 0;
    int16_t version = 0;
    if (dlog_device_values(&version) == 0) return 1;
    return version == kOldDevice ? 2 : 0;
}

}  // namespace

int32_t dlog_stretch_repeat(int32_t c) {
    if (c < 1000) return 1;
    int32_t d = 2;
    while (c / d > kLongestStretch) ++d;
    return d;
}

int dlog_speaker_output(DlogSetupRecord& setup) {
    status_text("SETTING KQ-300...                ");
    const int broken = dlog_wait_start();
    (void)dlog_sound_output_command(setup);
    if (broken != 0) {
        (void)err_raise(CALC_ERR_BREAK);
        return DLOG_SPEAKER_BREAK;
    }
    char text[DLOG_CMD_ROOM] = "3,";
    text_append_number_ascii(std::span<char>(text), setup.interval);
    char tail[24];
    std::snprintf(tail, sizeof tail, ",%d,0,-1", static_cast<int>(setup.sample_count));
    dlog_text_append(text, tail, sizeof text - 1 - std::strlen(text));
    dlog_device_send(text);
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 23, 7);
    status_text("Speaker output: Press [EXE]         ");
    host_sleep_ms(kSettleMs);
    const int r = dlog_wait_exe_exit();
    if (r != DLOG_YES) return r;
    status_text("Press [STOP] key on KQ-300          ");
    (void)dlog_wait_any_key();
    return 0;
}

int dlog_sample_sound(DlogAnalysisState& view, DlogSetupRecord& setup) {
    if (dlog_wait_trigger_start(setup, nullptr, nullptr) != 1) return DLOG_EXIT;
    if (dlog_sampling_screen(setup) != 1) return DLOG_EXIT;
    view.entry = DLOG_ENTRY_SOUND_SAMPLING;
    setup.axes_off = 1;
    setup.analysis_mode = kTwoGraphs;
    setup.compare_flag = 1;
    dlog_graph_area_set(view, setup);
    setup.pending_autoscale = 0;
    int32_t block_start = 1;
    int32_t block_end = kFirstBlockEnd;
    send_request(block_start, block_end);
    for (;;) {
        // A block of the sound.
        DlogSampleHeader first{};
        if (dlog_done(dlog_acquire_channels(setup, view)) != 1 ||
            dlog_sample_header_read(first, setup.graph_source[0]) == 0) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            return DLOG_QUIT;
        }
        // The sampled wave is fitted to the upper graph's rows as the output wave is to the
        // lower's; the reset scale would put it off the screen.
        int32_t upper_top = view.area_top;
        int32_t upper_bottom = view.area_bottom;
        dlog_graph_rows(view, setup, 0, upper_top, upper_bottom);
        dlog_fit_y(first, upper_top, 0, upper_bottom, setup);
        if (dlog_setup_save(setup) == 0) return DLOG_QUIT;  // the store said Memory ERROR
        bool next_block = false;
        while (!next_block) {
            if (!dlog_setup_read_quiet(setup)) {
                (void)err_box(CALC_ERR_MEMORY, 1);
                return DLOG_QUIT;
            }
            view.last_graph = 1;
            setup.graph_source[1] = DLOG_ID_SOUND_FORM;
            setup.graph_hidden[1] = 0;
            setup.graph_hidden[2] = 1;
            int32_t top = view.area_top;
            int32_t bottom = view.area_bottom;
            dlog_graph_rows(view, setup, 1, top, bottom);
            dlog_fit_y(first, top, 1, bottom, setup);
            setup.zoom[DLOG_ZOOM_XSCALE + 1] = setup.zoom[DLOG_ZOOM_XSCALE];
            setup.zoom[DLOG_ZOOM_XOFFSET + 1] = setup.zoom[DLOG_ZOOM_XOFFSET];
            view.command = DLOG_CMD_NORMAL;
            const int answer = dlog_graph_analysis(setup, view);
            if (answer == kNextBlock) {
                if (setup.sample_count > block_end) {
                    block_start += kBlockSize;
                    block_end += kBlockSize;
                    setup.graph_hidden[1] = 1;
                    send_request(block_start, block_end);
                    next_block = true;
                }
                continue;
            }
            if (answer != kSpeakerAnswer) {
                const int leave = leave_if_sure();
                if (leave != kGoOn) return leave;
                continue;
            }
            // The speaker output.
            const BcdNumber recorded = setup.interval;
            setup.sensor[kSpeakerPosition] = kSpeakerSensor;
            setup.word192 = kSpeakerWord;
            setup.sound_output_count = 1;
            setup.sound_output_busy = 0;
            BcdNumber output = recorded;
            int32_t repeat = 1;
            for (;;) {
                const int r = dlog_output_interval(repeat, output);
                if (r == DLOG_ACCEPTED) break;
                const int leave = leave_if_sure();
                if (leave != kGoOn) return leave;
            }
            setup.sound_output_count = repeat;
            if (repeat > kMaxRepeat || gnum_gt(output, gnum_text(kOutputLimit))) {
                (void)err_box(CALC_ERR_INVALID_SETTING, 1);
                continue;
            }
            const int device = device_check(output);
            if (device == 1) return DLOG_EXIT;
            if (device == 2) {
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
            const int next = after_play(played);
            if (next != kGoOn) return next;
        }
    }
}

int dlog_speaker_output_range(DlogAnalysisState& view, DlogAnalysisWork& work) {
    DlogSetupRecord copy{};
    if (!dlog_setup_read_quiet(copy)) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return DLOG_QUIT;
    }
    for (int p = 0; p < 5; ++p) copy.sensor[p] = 0;
    copy.sensor[kSpeakerPosition] = kSpeakerSensor;
    copy.word192 = kSpeakerWordStretch;
    copy.sample_mode = DLOG_MODE_SOUND;
    const int g =
        view.current_graph >= 0 && view.current_graph < DLOG_GRAPHS ? view.current_graph : 0;
    const BcdNumber recorded = work.headers.graph[g].interval;
    for (;;) {
        dlog_layer_show(work.layers[DLOG_LAYER_COMPOSITE]);
        disp_fill_content_clipped(0, 197 - 24, DISP_WIDTH - 1, 215 - 24, 7);
        if (view.start_index > view.trace_index) {
            const int32_t t = view.start_index;
            view.start_index = view.trace_index;
            view.trace_index = t;
        }
        const int32_t c = view.trace_index - view.start_index;
        const int32_t d = dlog_stretch_repeat(c);
        copy.sample_count = d * (c / d);
        BcdNumber output = gnum_mul(recorded, gnum_int(d));
        // The speaker is told the factor the stretch was thinned by.
        int32_t repeat = d;
        bool asked = false;
        while (!asked) {
            const int r = dlog_output_interval(repeat, output);
            if (r == DLOG_ACCEPTED) {
                asked = true;
                continue;
            }
            const int leave = leave_if_sure();
            if (leave != kGoOn) return leave;
        }
        copy.interval = output;
        copy.sound_output_count = repeat;
        if (copy.analysis_mode == kTwoGraphs) {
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
        const int next = after_play(played);
        if (next != kGoOn) return next;
    }
}

int dlog_speaker_output_function(DlogAnalysisState& view, DlogAnalysisWork& work) {
    for (;;) {
        DlogSetupRecord copy{};
        if (!dlog_setup_read_quiet(copy)) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            return DLOG_QUIT;
        }
        for (int p = 0; p < 5; ++p) copy.sensor[p] = 0;
        copy.sensor[kSpeakerPosition] = kSpeakerSensor;
        copy.word192 = kSpeakerWordStretch;
        copy.sample_mode = DLOG_MODE_SOUND;
        copy.sound_output_busy = kFunctionCommandFlag;
        dlog_layer_show(work.layers[DLOG_LAYER_COMPOSITE]);
        disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 23, 7);
        dlog_status_bar_setup(0, 0, 0);
        BcdNumber percent{};
        if (dlog_output_frequency_input(percent) != DLOG_ACCEPTED) {
            const int leave = leave_if_sure();
            if (leave != kGoOn) return leave;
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
            return code == CALC_ERR_BREAK || code == CALC_ERR_DOMAIN ? 0 : DLOG_QUIT;
        }
        const int device = device_check(interval);
        if (device != 0) {
            (void)err_box(device == 1 ? CALC_ERR_COM : CALC_ERR_RANGE, 1);
            continue;
        }
        copy.interval = interval;
        copy.sample_count = dlog_number_int(gnum_div(gnum_sub(wave[1], wave[0]), wave[2]));
        const int played = dlog_speaker_output(copy);
        if (played == DLOG_SPEAKER_BREAK) return DLOG_SPEAKER_BREAK;
        const int next = after_play(played);
        if (next != kGoOn) return next;
    }
}

int dlog_sound_function_setup() {
    (void)dlog_setup_error(kCautionNotice);
    DlogAnalysisState view{};
    dlog_graph_view_init(view);
    VWindow& v = view.view;
    if (graph_vwin_read(v) != 0) graph_vwin_preset(v, 304);
    v.value[VWIN_XMIN] = gnum_int(0);
    v.value[VWIN_XMAX] = gnum_text("0.005");
    v.value[VWIN_XDOT] = gnum_div(v.value[VWIN_XMAX], gnum_int(382));
    v.value[VWIN_YMIN] = gnum_text("-1.5");
    v.value[VWIN_YMAX] = gnum_text("1.5");
    v.value[VWIN_YSCL] = gnum_int(1);
    (void)graph_vwin_write(v);
    (void)vwin_screen(0);
    (void)graph_vwin_read(v);
    view.entry = kSoundFunctionKind;
    DlogSetupRecord setup{};
    if (dlog_setup_load(setup) == 0) return 0;
    setup.pending_autoscale = 0;
    for (int g = 0; g < 4; ++g) {
        setup.graph_source[g] = 0;
        setup.graph_hidden[g] = 1;
        setup.mark_kind[g] = 2;
        setup.connect[g] = 1;
    }
    dlog_scale_reset(setup);
    setup.zoom[DLOG_ZOOM_XSCALE + 3] = DLOG_SCALE_UNIT;
    setup.zoom[DLOG_ZOOM_YSCALE + 3] = DLOG_SCALE_UNIT;
    setup.zoom[DLOG_ZOOM_XOFFSET + 3] = 0;
    setup.zoom[DLOG_ZOOM_YOFFSET + 3] = 0;
    setup.analysis_mode = 1;
    setup.axes_off = 1;
    dlog_graph_area_set(view, setup);
    return dlog_graph_analysis(setup, view);
}
