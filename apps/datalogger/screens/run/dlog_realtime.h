// Real-time sampling: the graph of every used channel grows on the screen while the samples come
// in, one sample each interval of the host's clock, and the vertical range of each graph widens
// whenever a sample falls outside it. The samples come from the simulated device's live wave,
// converted as the channel's sensor delivers them. Manual sampling shares the per-graph range
// keeping (model/dlog_run.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_run.h"
#include "apps/datalogger/screens/dlog_analysis.h"

// Allocates the work of a live screen with every layer transparent; null after " Memory ERROR ".
DlogAnalysisWork* dlog_live_work_new();

// Real-time mode: 1 when every sample was taken (headers written back); DLOG_RUN_KEPT after AC
// (what was taken stays, and the headers count it); 0 after a failure.
int dlog_sample_realtime(DlogSetupRecord& setup, DlogAnalysisState& view, int32_t drawing_kind,
                         int16_t device_version);
