// The sampling run that START begins: the connection question, the setup, the memory and
// channel checks, the channel commands of the simulated device, the warm-up countdown, then the
// routine of the setup's sampling mode (Real-time, Normal, Period, Clock, Extended, Fast, Sound,
// Manual), and graph analysis on the new data. No command is sent anywhere: the device is
// simulated and its samples are synthesised on the calculator side. Calculator thread only.
#pragma once

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "storage/dlog/dlog_records.h"

// Whether a Real-time or Manual run is taking samples.
extern bool dlog_sampling_active;

// One run of the current slot's setup: 1 when it ended in graph analysis (or in a mode that
// shows its own graphs), 0 otherwise (its errors shown).
int dlog_sampling();
// 0 when the interval is given in seconds and is below 0.4 s, else 1.
int dlog_realtime_interval_ok(const DlogSetupRecord& setup);
// The graph view as a run starts it: cursor at (191, 95), screen 101, graphs 0..2 shown, the
// counts cleared; its other fields are left.
DlogAnalysisState& dlog_graph_view_init(DlogAnalysisState& view);
// The clean-up after a run (nothing is left to clean).
void dlog_after_sampling(DlogSetupRecord& setup);
