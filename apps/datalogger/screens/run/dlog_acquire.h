// The three modes in which the device measures on its own, as the user sees them: Normal (the
// whole series received afterwards), Fast (one fast channel, with its FFT spectrum) and Extended
// (long intervals, viewed part by part while it runs). The samples come from the simulated
// device's formula (model/dlog_run.h). Calculator thread only.
#pragma once

#include "apps/datalogger/model/dlog_run.h"
#include "apps/datalogger/screens/run/dlog_start.h"

// Normal mode: 1, or 0 (AC during the measurement among them).
int dlog_sample_batch(DlogSetupRecord& setup, DlogAnalysisState& view);
// Fast mode: the wave of CH1 or the microphone and its FFT spectrum (item 3915): 1 or 0.
int dlog_sample_fast(DlogSetupRecord& setup, DlogAnalysisState& view);
// Extended mode: the first part taken (DLOG_RUN_PART, graph analysis is to show it), or the end:
// 1 when every used channel holds a sample, 0 after a failure. used receives the count of used
// channels that dlog_extended_go_on is given.
int dlog_sample_extended(DlogSetupRecord& setup, DlogAnalysisState& view, int& used);
// Extended mode once graph analysis has shown a part: the next part, or the end, as
// dlog_sample_extended answers.
int dlog_extended_go_on(DlogSetupRecord& setup, DlogAnalysisState& view, int used);
