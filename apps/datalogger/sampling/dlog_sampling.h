// The sampling run that START begins. The whole run (start triggers and the countdown, the
// Normal, Fast, Extended, real-time, photogate, clock, manual and sound modes, AC keeping the
// samples taken) is the sampling code's; until it lands, START runs the plain time-based run
// below on the simulated device: each channel with a sensor gets its current data item, the
// device's samples fill it, and the graph analysis opens on them. Calculator thread only.
#pragma once

#include "storage/dlog/dlog_records.h"

// One sampling run of the current slot's setup: 0 done, or an error code that has been shown.
int dlog_sampling();
// The clean-up after a run (nothing is left to clean in the plain run).
void dlog_after_sampling(DlogSetupRecord& setup);
