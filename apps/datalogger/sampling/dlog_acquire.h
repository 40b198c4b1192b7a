// Receiving the data of the used channels and the three modes in which the device measures on
// its own: Normal (the whole series received afterwards), Fast (one fast channel, with its FFT
// spectrum) and Extended (long intervals, viewed part by part while it runs). The samples come
// from the simulated device's formula. Calculator thread only.
#pragma once

#include "apps/datalogger/screens/dlog_analysis.h"

// What a mode routine answers besides 1 (success) and 0 (failure, already reported): AC broke
// the run off, and what had been taken is in the channels' items, their headers counting it.
inline constexpr int DLOG_RUN_KEPT = 2;

// Prepares one sample item per used channel (at most three, in the order CH1, CH2, CH3, SONIC,
// Mic) as graph slots 0..2 and, except in Real-time and Manual mode, fills them with the
// device's samples: 1, or 0 after its error was shown.
int dlog_acquire_channels(DlogSetupRecord& setup, DlogAnalysisState& view);
// Normal mode: 1, DLOG_RUN_KEPT or 0.
int dlog_sample_batch(DlogSetupRecord& setup, DlogAnalysisState& view);
// Fast mode: the wave of CH1 or the microphone and its FFT spectrum (item 3915): 1 or 0.
int dlog_sample_fast(DlogSetupRecord& setup, DlogAnalysisState& view);
// Extended mode: series viewed part by part until the count is reached or the user stops; 1
// when every used channel holds a sample.
int dlog_sample_extended(DlogSetupRecord& setup, DlogAnalysisState& view);
