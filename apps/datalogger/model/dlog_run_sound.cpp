// The computing part of Sound mode and the speaker output (see dlog_run_sound.h).
#include "apps/datalogger/model/dlog_run_sound.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>

#include "apps/datalogger/model/dlog_commands.h"
#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "eval/number_ascii.h"
#include "storage/graph/graph_numbers.h"

namespace {

// Prepares sound sampling, speaker output and the graph of the Y1 sound by filling the setup and
// view that the screens work with. A sampled sound is fetched block by block, then fitted to the
// upper graph, and its scales are reused for the output wave below. For playback a stretch is
// chosen and thinned, its repeat factor and interval are checked against limits, and a command
// text is built.
constexpr int32_t kSpeakerSensor = 112;
constexpr int32_t kSpeakerWord = 30;
constexpr int32_t kSpeakerWordStretch = 30000;
constexpr int32_t kMaxRepeat = 8;
constexpr char kDeviceLimit[] = "54E-6";
constexpr char kOutputLimit[] = "2E-4";
constexpr int32_t kOldDevice = 104;
constexpr int32_t kSoundDataCode = 0;
constexpr int kSpeakerPosition = 5;
constexpr int kChannelPositions = 5;
constexpr int32_t kLongestStretch = 999;
constexpr int32_t kStretchShortest = 1000;
constexpr uint8_t kOneGraph = 1;
constexpr int32_t kWindowPreset = 304;
constexpr int32_t kWindowColumns = 382;
constexpr uint16_t kMarkDot = 2;

}  // namespace

int32_t dlog_stretch_repeat(int32_t c) {
    // A stretch below 1000 is played whole. For 2500, a factor of 2 leaves 1250 and 3 leaves 833,
    // so the answer is 3. A stretch of 7999 gives 8, the largest factor dlog_sound_output_refused
    // accepts; 8000 gives 9.
    if (c < kStretchShortest) return 1;
    int32_t d = 2;
    while (c / d > kLongestStretch) ++d;
    return d;
}

void dlog_sound_begin(DlogAnalysisState& view, DlogSetupRecord& setup) {
    view.entry = DLOG_ENTRY_SOUND_SAMPLING;
    // The axes and graph kind are set before dlog_graph_area_set, which is handed this setup.
    setup.axes_off = 1;
    setup.analysis_mode = DLOG_SOUND_TWO_GRAPHS;
    setup.compare_flag = 1;
    dlog_graph_area_set(view, setup);
    setup.pending_autoscale = 0;
}

void dlog_sound_block_request(int32_t first, int32_t end) {
    char text[DLOG_CMD_ROOM] = {};
    (void)dlog_cmd_data_request(text, DLOG_CHANNEL_MIC, kSoundDataCode, first, end, 0);
    dlog_device_send(text);
}

bool dlog_sound_next_block(DlogSetupRecord& setup, int32_t& first, int32_t& end) {
    // With blocks 1 to 2000 and 5000 samples, the next calls ask for 2001 to 4000 and 4001 to
    // 6000, and the one after that answers false. On false, first and end stay as they were.
    if (setup.sample_count <= end) return false;
    first += DLOG_SOUND_BLOCK;
    end += DLOG_SOUND_BLOCK;
    setup.graph_hidden[1] = 1;
    dlog_sound_block_request(first, end);
    return true;
}

void dlog_sound_fit_upper(const DlogAnalysisState& view, const DlogSampleHeader& first,
                          DlogSetupRecord& setup) {
    // The sampled wave is fitted to the upper graph's rows as the output wave is to the lower's;
    // the reset scale would put it off the screen.
    int32_t top = view.area_top;
    int32_t bottom = view.area_bottom;
    dlog_graph_rows(view, setup, 0, top, bottom);
    dlog_fit_y(first, top, 0, bottom, setup);
}

void dlog_sound_show_lower(DlogAnalysisState& view, const DlogSampleHeader& first,
                           DlogSetupRecord& setup) {
    // The last graph and its source are set before the rows are asked for and the fit is made.
    view.last_graph = 1;
    setup.graph_source[1] = DLOG_ID_SOUND_FORM;
    setup.graph_hidden[1] = 0;
    setup.graph_hidden[2] = 1;
    int32_t top = view.area_top;
    int32_t bottom = view.area_bottom;
    dlog_graph_rows(view, setup, 1, top, bottom);
    // The fit uses the sampled wave's header, so both waves are scaled from the same smallest and
    // largest sample.
    dlog_fit_y(first, top, 1, bottom, setup);
    // Graph 0's X scale and offset are copied, so they must be final before this call.
    setup.zoom[DLOG_ZOOM_XSCALE + 1] = setup.zoom[DLOG_ZOOM_XSCALE];
    setup.zoom[DLOG_ZOOM_XOFFSET + 1] = setup.zoom[DLOG_ZOOM_XOFFSET];
}

void dlog_sound_speaker_prepare(DlogSetupRecord& setup) {
    setup.sensor[kSpeakerPosition] = kSpeakerSensor;
    setup.word192 = kSpeakerWord;
    setup.sound_output_count = 1;
    setup.sound_output_busy = 0;
}

void dlog_speaker_copy_prepare(DlogSetupRecord& copy) {
    // Positions 0 to 4 are cleared; the speaker sits at position 5, just after them.
    for (int p = 0; p < kChannelPositions; ++p) copy.sensor[p] = 0;
    copy.sensor[kSpeakerPosition] = kSpeakerSensor;
    copy.word192 = kSpeakerWordStretch;
    copy.sample_mode = DLOG_MODE_SOUND;
}

bool dlog_sound_output_refused(int32_t repeat, const BcdNumber& interval) {
    // Both limits are themselves allowed: 8 repeats at 2E-4 pass.
    return repeat > kMaxRepeat || gnum_gt(interval, gnum_text(kOutputLimit));
}

DlogSoundDevice dlog_sound_device_check(const BcdNumber& interval) {
    // An interval up to 54E-6 is accepted without asking the device, so 5E-5 needs no contact
    // while 6E-5 does.
    if (!gnum_gt(interval, gnum_text(kDeviceLimit))) return DLOG_SOUND_DEVICE_OK;
    int16_t version = 0;
    if (dlog_device_values(&version) == 0) return DLOG_SOUND_DEVICE_UNREADABLE;
    return version == kOldDevice ? DLOG_SOUND_DEVICE_TOO_OLD : DLOG_SOUND_DEVICE_OK;
}

void dlog_speaker_play_command(const DlogSetupRecord& setup, char* text, size_t room) {
    if (room == 0) return;
    std::snprintf(text, room, "3,");
    text_append_number_ascii(std::span<char>(text, room), setup.interval);
    // The longest tail, with a ten-digit negative count, takes 17 characters and its terminator.
    char tail[24];
    std::snprintf(tail, sizeof tail, ",%d,0,-1", static_cast<int>(setup.sample_count));
    // The room left is counted from the text so far, less one byte for the terminator.
    dlog_text_append(text, tail, room - 1 - std::strlen(text));
}

void dlog_sound_stretch(DlogAnalysisState& view, const BcdNumber& recorded, DlogSetupRecord& copy,
                        BcdNumber& output, int32_t& repeat) {
    // The trace positions may have been picked in either order; swapping them keeps the length c
    // from being negative.
    if (view.start_index > view.trace_index) {
        const int32_t t = view.start_index;
        view.start_index = view.trace_index;
        view.trace_index = t;
    }
    const int32_t c = view.trace_index - view.start_index;
    const int32_t d = dlog_stretch_repeat(c);
    // The stretch ends on the last sample that its thinning keeps.
    view.trace_index = view.start_index + d * (c / d);
    // For c = 2500 and d = 3 the whole steps number 833, so the end and the count both use 2499,
    // the length before thinning.
    copy.sample_count = d * (c / d);
    // Each kept sample stands for d recorded ones, so the interval grows by d to keep the
    // duration.
    output = gnum_mul(recorded, gnum_int(d));
    // The speaker is told the factor the stretch was thinned by.
    repeat = d;
}

int32_t dlog_sound_wave_count(const BcdNumber wave[3]) {
    // For a wave from 0 to 0.005 in steps of 0.00002 the quotient is 250, the number of steps; no
    // extra end point is added.
    return dlog_number_int(gnum_div(gnum_sub(wave[1], wave[0]), wave[2]));
}

void dlog_sound_function_window(VWindow& v) {
    // A readable window keeps its other values; the preset fills them when there is none.
    if (graph_vwin_read(v) != 0) graph_vwin_preset(v, kWindowPreset);
    v.value[VWIN_XMIN] = gnum_int(0);
    v.value[VWIN_XMAX] = gnum_text("0.005");
    // The dot width must match the new X range, so it is derived after XMAX is set.
    v.value[VWIN_XDOT] = gnum_div(v.value[VWIN_XMAX], gnum_int(kWindowColumns));
    v.value[VWIN_YMIN] = gnum_text("-1.5");
    v.value[VWIN_YMAX] = gnum_text("1.5");
    v.value[VWIN_YSCL] = gnum_int(1);
}

void dlog_sound_function_graphs(DlogAnalysisState& view, DlogSetupRecord& setup) {
    setup.pending_autoscale = 0;
    for (size_t g = 0; g < std::size(setup.graph_source); ++g) {
        setup.graph_source[g] = 0;
        setup.graph_hidden[g] = 1;
        setup.mark_kind[g] = kMarkDot;
        setup.connect[g] = 1;
    }
    dlog_scale_reset(setup);
    // The fourth graph (index 3) is set after dlog_scale_reset, so that the reset cannot undo
    // these values.
    setup.zoom[DLOG_ZOOM_XSCALE + 3] = DLOG_SCALE_UNIT;
    setup.zoom[DLOG_ZOOM_YSCALE + 3] = DLOG_SCALE_UNIT;
    setup.zoom[DLOG_ZOOM_XOFFSET + 3] = 0;
    setup.zoom[DLOG_ZOOM_YOFFSET + 3] = 0;
    setup.analysis_mode = kOneGraph;
    setup.axes_off = 1;
    dlog_graph_area_set(view, setup);
}
