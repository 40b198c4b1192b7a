// How every sampling mode begins: the start that the setup's trigger source asks for, the
// "Sampling..." screen over the time the measurement takes, and the countdown that the warm-up,
// the CountDown trigger and the sampling screen share. The device is simulated: waiting for it
// means showing the screen the device would need and waiting for the key the user is told to
// press. Countdowns pace themselves by the host's clock. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/screens/dlog_analysis.h"

// What a mode that is viewed while it runs (Extended, Sound) answers, besides its own codes:
// graph analysis is to show the part taken so far, and the mode's go-on routine continues the
// run with the analysis' answer. No run opens graph analysis itself.
inline constexpr int DLOG_RUN_PART = 4;

// The start of a run: 1 to go on, 0 after a break (the Break box shown) or for an invalid
// source (" Memory ERROR "). With view and work the empty graph is shown before the start.
int dlog_wait_trigger_start(DlogSetupRecord& setup, DlogAnalysisState* view,
                            DlogAnalysisWork* work);
// Clears the content area, draws the empty graph of the view into the fifth layer, shows it and
// refreshes the display.
void dlog_sampling_graph_show(const DlogSetupRecord& setup, DlogAnalysisState& view,
                              DlogAnalysisWork& work);
// The sampling screen of the long modes: 1 to go on, 0 after a break or an invalid source.
// elapsed_ms, when given, receives the time the screen's countdown ran before a break.
int dlog_sampling_screen(DlogSetupRecord& setup, uint32_t* elapsed_ms = nullptr);
// Counts seconds down on status screen `status`, one a second of the host's clock, down to the
// floor (-1 for the sampling screen, 1 for the CountDown trigger of Real-time mode, else 0):
// 1 when it ran out, 0 after AC (the Break box shown). elapsed_ms, when given, receives the
// time it ran.
int dlog_countdown(int status, int32_t seconds, int realtime, uint32_t* elapsed_ms = nullptr);
// Sleeps ms on the host's clock in short steps, polling AC: 1 when AC broke it off.
int dlog_sleep_breakable(uint32_t ms);
