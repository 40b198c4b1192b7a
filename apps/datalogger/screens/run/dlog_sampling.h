// The sampling run that START begins: the connection question, the setup, the memory and
// channel checks, the channel commands of the simulated device, the warm-up countdown, then the
// routine of the setup's sampling mode (Real-time, Normal, Period, Clock, Extended, Fast, Sound,
// Manual). A run opens no graph analysis: it answers its result, and the setup screen that
// started it (dlog_sampling, screens/setup/dlog_app.h) opens graph analysis on the new data, or
// on each part of a run viewed while it goes on, and hands the analysis' answer back. No command
// is sent anywhere: the device is simulated and its samples are synthesised on the calculator
// side. Calculator thread only.
#pragma once

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/screens/run/dlog_sound.h"
#include "storage/dlog/dlog_records.h"

// What a run leaves for the screen that started it: its setup and the graph view of its data,
// and where a run viewed part by part goes on.
struct DlogRun {
    DlogSetupRecord setup;
    DlogAnalysisState view;
    int32_t mode;        // the sampling mode the run goes on in
    int answer;          // what graph analysis answered on the part it showed
    int used;            // Extended mode: the used channels
    DlogSoundRun sound;  // Sound mode: the block and the play
};
// What dlog_sampling_run and dlog_sampling_go_on answer.
inline constexpr int DLOG_RUN_ENDED = 0;    // nothing to show: errors shown, or data kept for later
inline constexpr int DLOG_RUN_SHOWN = 1;    // a mode that showed its own graphs
inline constexpr int DLOG_RUN_ANALYSE = 3;  // graph analysis is to open on run's data
// DLOG_RUN_PART (dlog_start.h): graph analysis is to show run's data taken so far, its answer
// is put into run.answer, and dlog_sampling_go_on continues the run.

// One run of the current slot's setup, up to the point where its data are stored or its first
// part is to be shown; it opens no analysis itself.
int dlog_sampling_run(DlogRun& run);
// A run that answered DLOG_RUN_PART, once graph analysis has shown the part (its answer in
// run.answer): the next part, or the end, answered as dlog_sampling_run answers.
int dlog_sampling_go_on(DlogRun& run);
// 0 when the interval is given in seconds and is below 0.4 s, else 1.
int dlog_realtime_interval_ok(const DlogSetupRecord& setup);
// The graph view as a run starts it: cursor at (191, 95), screen 101, graphs 0..2 shown, the
// counts cleared; its other fields are left.
DlogAnalysisState& dlog_graph_view_init(DlogAnalysisState& view);
// The clean-up after a run (nothing is left to clean).
void dlog_after_sampling(DlogSetupRecord& setup);
