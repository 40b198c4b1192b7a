// The computing part of a sampling run: the data items of the used channels filled with the
// simulated device's samples (Normal, Fast and Extended modes), the count a broken-off run kept,
// the spectrum of Fast mode, and the shown range of a graph that grows while it is sampled
// (Real-time and Manual modes). What a person sees and presses during a run is in
// screens/run/; every routine here answers a code, and the screen shows the box. Calculator
// thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/model/dlog_done.h"
#include "storage/dlog/dlog_records.h"

// What a mode routine answers besides 1 (success) and 0 (failure, already reported): AC broke
// the run off, and what had been taken is in the channels' items, their headers counting it.
inline constexpr int DLOG_RUN_KEPT = 2;

// Prepares one sample item per used channel (at most three, in the order CH1, CH2, CH3, SONIC,
// Mic) as graph slots 0..2 and, except in Real-time and Manual mode, fills them with the
// device's samples.
[[nodiscard]] DlogDone dlog_acquire_channels(DlogSetupRecord& setup, DlogAnalysisState& view);
// Fast mode once the device has measured: the wave of CH1 or the microphone and, unless the
// setup turns it off, its FFT spectrum (item 3915) in the next graph slot.
[[nodiscard]] DlogDone dlog_fast_data(DlogSetupRecord& setup, DlogAnalysisState& view);
// The number of graph slots the used channels take (at most three).
int dlog_used_channels(const DlogSetupRecord& setup);
// Whether each of the first used graph slots holds at least at_least samples (false without any).
bool dlog_channels_hold(const DlogSetupRecord& setup, int used, int32_t at_least);

// The shown range of one graph while it is sampled.
struct DlogLiveRange {
    int32_t upper = 0;
    int32_t lower = 0x7FFF;
    int32_t margin = 50;
};

// The margin of a sensor's range: 500 for the temperature and optical inputs, 1000 for motion,
// else 50; with incremental drawing (-35) times 14 for code 2, 2 for code 9, else 4.
int32_t dlog_live_margin(int32_t code, int32_t drawing_kind);
// Keeps the header's smallest and largest sample and widens the range around value; true when
// the range changed.
bool dlog_live_take(DlogLiveRange& range, DlogSampleHeader& header, uint16_t value);
// The Y scale and offset of graph g from its range over the view's graph area.
void dlog_live_scale(const DlogLiveRange& range, const DlogAnalysisState& view, int g,
                     DlogSetupRecord& setup);
