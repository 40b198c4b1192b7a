// Real-time sampling: the graph of every used channel grows on the screen while the samples come
// in, one sample each interval of the host's clock, and the vertical range of each graph widens
// whenever a sample falls outside it. The samples come from the simulated device's live wave,
// converted as the channel's sensor delivers them. Manual sampling shares the per-graph range
// keeping. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/screens/dlog_analysis.h"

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
// Allocates the work of a live screen with every layer transparent; null after " Memory ERROR ".
DlogAnalysisWork* dlog_live_work_new();

// Real-time mode: 1 when every sample was taken (headers written back); DLOG_RUN_KEPT after AC
// (what was taken stays, and the headers count it); 0 after a failure.
int dlog_sample_realtime(DlogSetupRecord& setup, DlogAnalysisState& view, int32_t drawing_kind,
                         int16_t device_version);
