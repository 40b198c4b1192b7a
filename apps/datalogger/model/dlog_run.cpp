// The computing part of a sampling run (see dlog_run.h).
#include "apps/datalogger/model/dlog_run.h"

#include "apps/datalogger/model/dlog_commands.h"
#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_process.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_store.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"

namespace {

constexpr int kScanned = 5;  // CH1, CH2, CH3, SONIC, Mic
// Indexed by sensor position, so the entries must follow the order of setup.sensor.
constexpr int kChannelCodes[kScanned] = {DLOG_CHANNEL_CH1, DLOG_CHANNEL_CH2, DLOG_CHANNEL_CH3,
                                         DLOG_CHANNEL_SONIC, DLOG_CHANNEL_MIC};
constexpr int32_t kFftOnlyMic = 121;
constexpr int32_t kFftDataCodes[2] = {10, 11};
constexpr int32_t kFftFirst = 1;
constexpr int32_t kFftCount = 500;
constexpr int32_t kIncremental = DLOG_DEPTH_LIVE;
// What the device's synthesis answers for a break (any other failure is the memory's).
constexpr int kSynthBroken = 1;

// In these modes dlog_acquire_channels makes the channel data but synthesises no samples, and the
// counts stay 0.
bool live_mode(const DlogSetupRecord& s) {
    return s.sample_mode == DLOG_MODE_NORMAL || s.sample_mode == DLOG_MODE_MANUAL;
}

DlogDone synth_failure(int code) {
    return DlogDone{false, code == kSynthBroken ? CALC_ERR_BREAK : CALC_ERR_MEMORY};
}

}  // namespace

// Filled positions take the graph slots 0, 1, 2 in scan order, and empty ones use none up. The
// first failure ends the run; slots set before it stay set.
DlogDone dlog_acquire_channels(DlogSetupRecord& setup, DlogAnalysisState& view) {
    view.current_graph = 0;
    int k = 0;
    for (int i = 0; i < kScanned; ++i) {
        if (setup.sensor[i] == 0) continue;
        if (k > 2) break;
        int code = kChannelCodes[i];
        // The accelerometer order applies only to CH1 to CH3. If it lists no order for the saved
        // sensors, code keeps its value.
        if (!live_mode(setup) && code <= DLOG_CHANNEL_CH3) dlog_graph_order(code, code, setup);
        if (const DlogDone made = dlog_channel_data_make(setup, code); !made.done) return made;
        setup.graph_source[k] = static_cast<uint16_t>(DLOG_ID_CURRENT + code);
        setup.graph_hidden[k] = 0;
        view.counts[k] = 0;
        if (!live_mode(setup)) {
            DlogSynthCounts counts{};
            // The synthesis sees the counts of the earlier graphs as well as this one's, which
            // starts at 0.
            for (int s = 0; s <= k; ++s) counts.counts[s] = view.counts[s];
            const int r = dlog_synth_samples(k, counts, setup);
            // Stored before the result is checked, so the count reported by a failed synthesis is
            // kept too.
            view.counts[k] = counts.counts[k];
            if (r != 0) return synth_failure(r);
        }
        ++k;
    }
    view.current_graph = 0;
    return DLOG_DONE;
}

DlogDone dlog_fast_data(DlogSetupRecord& setup, DlogAnalysisState& view) {
    const int list_code = setup.sensor[DLOG_POS_CH1] != 0 ? DLOG_CHANNEL_CH1 : DLOG_CHANNEL_MIC;
    const bool fft_only = setup.sensor[DLOG_POS_MIC] == kFftOnlyMic;
    if (!fft_only && setup.fft_off == 0) setup.axes_off = 1;
    const int channel = fft_only ? static_cast<int>(DLOG_CHANNEL_MIC) : setup.byte80;
    if (const DlogDone made = dlog_channel_data_make(setup, channel); !made.done) return made;
    // The FFT-only microphone shows no wave, but its spectrum is computed from one: the wave
    // item is written all the same and only the spectrum takes a graph slot.
    DlogSetupRecord wave = setup;
    // Set in the copy alone, so a failed synthesis leaves the graph slots of setup unchanged.
    wave.graph_source[0] = static_cast<uint16_t>(DLOG_ID_CURRENT + channel);
    DlogSynthCounts counts{};
    if (const int r = dlog_synth_samples(0, counts, wave); r != 0) return synth_failure(r);
    if (!fft_only) {
        setup.graph_source[0] = wave.graph_source[0];
        setup.graph_hidden[0] = 0;
    }
    if (setup.fft_off != 0) return DLOG_DONE;
    const int32_t n = dlog_log2_floor(setup.sample_count);
    char command[DLOG_CMD_ROOM] = {};
    for (int32_t data : kFftDataCodes)
        (void)dlog_cmd_data_request(command, list_code, data, kFftFirst, kFftCount, n);
    // The spectrum follows the wave in slot 1, or takes slot 0 when no wave is shown.
    const int slot = fft_only ? 0 : 1;
    setup.graph_source[slot] = static_cast<uint16_t>(DLOG_ID_FFT);
    setup.graph_hidden[slot] = 0;
    BcdNumber step{};
    dlog_fft_frequency_step(step, setup.interval, setup.sample_count);
    // The result is held back so that both lists are deleted whether or not the transform
    // succeeded.
    const DlogDone done = dlog_fft(setup, step, view);
    (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, DLOG_LIST_TIMES);
    (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, DLOG_LIST_VALUES);
    return done;
}

int dlog_used_channels(const DlogSetupRecord& setup) {
    int used = 0;
    for (int i = 0; i < kScanned; ++i) {
        if (setup.sensor[i] != 0 && used < DLOG_GRAPHS) ++used;
    }
    return used;
}

// False when used is 0. A graph without a source, with an unreadable header or with too few
// samples fails the whole check.
bool dlog_channels_hold(const DlogSetupRecord& setup, int used, int32_t at_least) {
    for (int g = 0; g < used; ++g) {
        DlogSampleHeader h{};
        if (setup.graph_source[g] == 0 || dlog_sample_header_read(h, setup.graph_source[g]) == 0 ||
            static_cast<int32_t>(h.count) < at_least)
            return false;
    }
    return used > 0;
}

int32_t dlog_live_margin(int32_t code, int32_t drawing_kind) {
    int32_t m = 50;
    if (code == 7 || code == 8 || code == 9 || (code >= 302 && code <= 305)) m = 500;
    if (code == 102 || code == 103) m = 1000;
    // Multiplies the margin chosen above: code 2 gets 50 * 14 = 700, code 9 gets 500 * 2 = 1000
    // and code 102 gets 1000 * 4 = 4000.
    if (drawing_kind == kIncremental) m *= code == 2 ? 14 : code == 9 ? 2 : 4;
    return m;
}

// The header follows the exact extremes, while the range moves only when a value leaves it, and
// then by a margin more. With upper 1000 and margin 50, the value 1010 sets upper to 1060, so
// values up to 1060 need no new scale. True means the range changed.
bool dlog_live_take(DlogLiveRange& range, DlogSampleHeader& header, uint16_t value) {
    if (value > header.raw_max) header.raw_max = value;
    if (value < header.raw_min) header.raw_min = value;
    bool changed = false;
    if (value > range.upper) {
        range.upper = value + range.margin;
        changed = true;
    }
    if (value < range.lower) {
        // Kept from going below 0: with margin 50 the value 30 gives 0 and the value 200 gives
        // 150.
        range.lower = range.margin >= value ? 0 : value - range.margin;
        changed = true;
    }
    return changed;
}

void dlog_live_scale(const DlogLiveRange& range, const DlogAnalysisState& view, int g,
                     DlogSetupRecord& setup) {
    int32_t top = view.area_top;
    int32_t bottom = view.area_bottom;
    dlog_graph_rows(view, setup, g, top, bottom);
    const int32_t height = bottom - top - 1;
    int32_t span = range.upper - range.lower;
    // A range without extent would otherwise divide by zero below.
    if (span < 1) span = 1;
    // The product is formed in 64 bits so that it cannot overflow before the division. A very wide
    // range may round down to 0, hence the minimum of 1.
    int32_t scale = static_cast<int32_t>(int64_t{height} * DLOG_SCALE_UNIT / span);
    if (scale < 1) scale = 1;
    // Turns the bottom row into a height above the lower edge of the layer. The offset then places
    // the raw value range.lower, once scaled, at this height.
    const int32_t base = DLOG_LAYER_HEIGHT - bottom;
    setup.zoom[DLOG_ZOOM_YSCALE + g] = scale;
    setup.zoom[DLOG_ZOOM_YOFFSET + g] =
        base - static_cast<int32_t>(int64_t{range.lower} * scale / DLOG_SCALE_UNIT);
}
