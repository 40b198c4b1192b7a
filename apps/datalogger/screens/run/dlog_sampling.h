// The sampling run that START begins: the connection question, the setup, the memory and
// channel checks, the channel commands of the simulated device, the warm-up countdown, then the
// routine of the setup's sampling mode (Real-time, Normal, Period, Clock, Extended, Fast, Sound,
// Manual); the run answers its result and START's screen (dlog_sampling) opens graph analysis on
// the new data. No command is sent anywhere: the device is
// simulated and its samples are synthesised on the calculator side. Calculator thread only.
#pragma once

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "storage/dlog/dlog_records.h"

// What a run leaves for the screen that started it: its setup and the graph view of its data.
struct DlogRun {
    DlogSetupRecord setup;
    DlogAnalysisState view;
};
// What dlog_sampling_run answers.
inline constexpr int DLOG_RUN_ENDED = 0;    // nothing to show: errors shown, or data kept for later
inline constexpr int DLOG_RUN_SHOWN = 1;    // a mode that showed its own graphs
inline constexpr int DLOG_RUN_ANALYSE = 3;  // graph analysis is to open on run's data

// One run of the current slot's setup, up to the point where its data are stored; it opens no
// analysis itself.
int dlog_sampling_run(DlogRun& run);
// One run and then, when the run asks for it, graph analysis on its data: 1 when it ended in
// graph analysis (or in a mode that shows its own graphs), 0 otherwise (its errors shown).
int dlog_sampling();
// 0 when the interval is given in seconds and is below 0.4 s, else 1.
int dlog_realtime_interval_ok(const DlogSetupRecord& setup);
// The graph view as a run starts it: cursor at (191, 95), screen 101, graphs 0..2 shown, the
// counts cleared; its other fields are left.
DlogAnalysisState& dlog_graph_view_init(DlogAnalysisState& view);
// The clean-up after a run (nothing is left to clean).
void dlog_after_sampling(DlogSetupRecord& setup);
