// Channel acquisition and the Normal, Fast and Extended modes.
#include "apps/datalogger/sampling/dlog_acquire.h"

#include "apps/datalogger/model/dlog_commands.h"
#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_process.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/sampling/dlog_start.h"
#include "apps/datalogger/screens/dlog_status.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "sysui/error_box.h"
#include "sysui/text.h"

namespace {

// Creates the sample items of the used channels, fills them from the simulated device and runs the
// three modes built on that. Each mode first waits for its start trigger and gives up with 0 if
// that does not succeed. Normal and Extended share dlog_acquire_channels, while Fast creates its
// single wave item itself and derives a spectrum from it. The setup record carries the result
// onward, as its graph slots name the items that the graph screens read.
constexpr int kScanned = 5;  // CH1, CH2, CH3, SONIC, Mic
constexpr int kChannelCodes[kScanned] = {DLOG_CHANNEL_CH1, DLOG_CHANNEL_CH2, DLOG_CHANNEL_CH3,
                                         DLOG_CHANNEL_SONIC, DLOG_CHANNEL_MIC};
constexpr int32_t kFftOnlyMic = 121;
constexpr int32_t kFftDataCodes[2] = {10, 11};
constexpr int32_t kFftFirst = 1;
constexpr int32_t kFftCount = 500;
constexpr uint8_t kExtendedKind = 13;

// In these two modes dlog_acquire_channels only creates the items and leaves their counts at 0.
bool live_mode(const DlogSetupRecord& s) {
    return s.sample_mode == DLOG_MODE_NORMAL || s.sample_mode == DLOG_MODE_MANUAL;
}

// Code 1 is shown as a break and any other code as a memory error. The fixed 0 lets a caller show
// the error and fail in one return statement.
int report(int code) {
    (void)err_raise(code == 1 ? CALC_ERR_BREAK : CALC_ERR_MEMORY);
    return 0;
}

// The sample count that the time before a break covers: the first sample at once, then one
// each interval (at most the setup's count).
int32_t taken_in(uint32_t elapsed_ms, const DlogSetupRecord& setup) {
    const BcdNumber seconds = gnum_div(gnum_int(static_cast<int32_t>(elapsed_ms)), gnum_int(1000));
    BcdNumber whole{};
    whole = gnum_div(seconds, setup.interval);
    // The added 1 is the sample at time zero. After 2500 ms with an interval of 0.5 seconds, 2.5 /
    // 0.5 = 5 intervals have passed and 6 samples count, unless the setup asks for fewer.
    const int32_t n = dlog_number_int(whole) + 1;
    return n < setup.sample_count ? n : setup.sample_count;
}

}  // namespace

int dlog_acquire_channels(DlogSetupRecord& setup, DlogAnalysisState& view) {
    view.current_graph = 0;
    int k = 0;
    for (int i = 0; i < kScanned; ++i) {
        if (setup.sensor[i] == 0) continue;
        // Graph slots are handed out in scan order, so a fourth used sensor gets neither an item
        // nor a slot.
        if (k > 2) break;
        int code = kChannelCodes[i];
        if (!live_mode(setup) && code <= DLOG_CHANNEL_CH3) dlog_graph_order(code, code, setup);
        if (dlog_channel_data_create(setup, code) != 1) return 0;
        setup.graph_source[k] = static_cast<uint16_t>(DLOG_ID_CURRENT + code);
        setup.graph_hidden[k] = 0;
        view.counts[k] = 0;
        if (!live_mode(setup)) {
            DlogSynthCounts counts{};
            // The sample routine works on its own counts record: the counts of the slots so far go
            // in and only that of slot k comes back. It is copied back before the error test, so
            // the view also keeps the count of a broken-off fill.
            for (int s = 0; s <= k; ++s) counts.counts[s] = view.counts[s];
            const int r = dlog_synth_samples(k, counts, setup);
            view.counts[k] = counts.counts[k];
            if (r != 0) return report(r);
        }
        ++k;
    }
    view.current_graph = 0;
    return 1;
}

int dlog_sample_batch(DlogSetupRecord& setup, DlogAnalysisState& view) {
    if (dlog_wait_trigger_start(setup, nullptr, nullptr) != 1) return 0;
    uint32_t elapsed = 0;
    if (dlog_sampling_screen(setup, &elapsed) != 1) {
        // AC during the measurement: the samples the device had taken by then are kept.
        if (elapsed == 0) return 0;
        const int32_t planned = setup.sample_count;
        // The shortened count makes the acquisition write only the samples taken before the break.
        // The planned count is put back below whatever the result, so the caller's setup is not
        // left shortened.
        setup.sample_count = taken_in(elapsed, setup);
        (void)busy_arm_break();
        const int r = dlog_acquire_channels(setup, view);
        setup.sample_count = planned;
        return r == 1 ? DLOG_RUN_KEPT : 0;
    }
    return dlog_acquire_channels(setup, view);
}

int dlog_sample_fast(DlogSetupRecord& setup, DlogAnalysisState& view) {
    if (dlog_wait_trigger_start(setup, nullptr, nullptr) != 1) return 0;
    if (dlog_sampling_screen(setup) != 1) return 0;
    const int list_code = setup.sensor[DLOG_POS_CH1] != 0 ? DLOG_CHANNEL_CH1 : DLOG_CHANNEL_MIC;
    dlog_status_screen(DLOG_STATUS_RECEIVING);
    const bool fft_only = setup.sensor[DLOG_POS_MIC] == kFftOnlyMic;
    if (!fft_only && setup.fft_off == 0) setup.axes_off = 1;
    const int channel = fft_only ? static_cast<int>(DLOG_CHANNEL_MIC) : setup.byte80;
    if (dlog_channel_data_create(setup, channel) != 1) return 0;
    // The FFT-only microphone shows no wave, but its spectrum is computed from one: the wave
    // item is written all the same and only the spectrum takes a graph slot.
    DlogSetupRecord wave = setup;
    // Only the copy gets the wave in slot 0; the real setup receives it below if the wave is to be
    // shown.
    wave.graph_source[0] = static_cast<uint16_t>(DLOG_ID_CURRENT + channel);
    DlogSynthCounts counts{};
    const int r = dlog_synth_samples(0, counts, wave);
    if (r != 0) return report(r);
    if (!fft_only) {
        setup.graph_source[0] = wave.graph_source[0];
        setup.graph_hidden[0] = 0;
    }
    if (setup.fft_off != 0) return 1;
    const int32_t n = dlog_log2_floor(setup.sample_count);
    char command[DLOG_CMD_ROOM] = {};
    for (int32_t data : kFftDataCodes)
        (void)dlog_cmd_data_request(command, list_code, data, kFftFirst, kFftCount, n);
    // The spectrum takes slot 1 behind a shown wave, or slot 0 when it stands alone.
    const int slot = fft_only ? 0 : 1;
    setup.graph_source[slot] = static_cast<uint16_t>(DLOG_ID_FFT);
    setup.graph_hidden[slot] = 0;
    BcdNumber step{};
    dlog_fft_frequency_step(step, setup.interval, setup.sample_count);
    const int done = dlog_fft(setup, step, view);
    (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, DLOG_LIST_TIMES);
    (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, DLOG_LIST_VALUES);
    // Both work lists are deleted before this test, so they do not remain after a failed transform
    // either.
    return done == 1 ? 1 : 0;
}

int dlog_sample_extended(DlogSetupRecord& setup, DlogAnalysisState& view) {
    if (dlog_wait_trigger_start(setup, nullptr, nullptr) != 1) return 0;
    dlog_title_line();
    dlog_clear_lines(2, 8);
    dlog_text_at(7, 3, "Sampling...");
    dlog_text_at(6, 6, "Cancel:[AC]");
    lcd_request_full_update();
    // The kind stays set while the series is incomplete and is cleared once every used channel has
    // reached the full count. Stopping early leaves it set.
    view.entry = kExtendedKind;
    int used = 0;
    for (int i = 0; i < kScanned; ++i) {
        if (setup.sensor[i] != 0 && used < DLOG_GRAPHS) ++used;
    }
    // True if each used graph slot has a readable header counting at least at_least samples.
    // Without a used channel it answers false, so such a run cannot end as a success.
    auto every_channel_holds = [&](int32_t at_least) {
        for (int g = 0; g < used; ++g) {
            DlogSampleHeader h{};
            if (setup.graph_source[g] == 0 ||
                dlog_sample_header_read(h, setup.graph_source[g]) == 0 ||
                static_cast<int32_t>(h.count) < at_least)
                return false;
        }
        return used > 0;
    };
    // Each round fetches the channels anew and opens the analysis on them. The loop ends when the
    // user stops, when fetching fails or when the series is complete.
    for (;;) {
        const int answer = dlog_sampling_progress();
        if (answer != DLOG_YES) return every_channel_holds(1) ? 1 : 0;
        if (dlog_acquire_channels(setup, view) != 1) return 0;
        // Set again on each round, because the analysis gets the view itself and may have left
        // another command in it.
        view.command = DLOG_CMD_NORMAL;
        (void)dlog_graph_analysis(setup, view);
        if (every_channel_holds(setup.sample_count)) {
            view.entry = 0;
            return 1;
        }
    }
}
