// The Sound mode and the speaker output: a sound is sampled with the microphone block by block
// and played back through the data logger's speaker at a chosen frequency ratio, two graphs
// showing the sampled wave above and the output wave below. The same output plays a stretch of a
// sampled sound from graph analysis, or the graph of Y1. The device is simulated: the speaker's
// command texts go to the simulated device (dlog_device_send) and nothing plays on the desktop;
// playing means showing the screens and waiting for the keys the device would need. Also the
// set-up of graph analysis for the Y1 sound. The computing part is model/dlog_run_sound.h.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_run_sound.h"
#include "apps/datalogger/screens/dlog_analysis.h"

// Answers of the speaker routines besides 0, -2 (EXIT) and -1 (QUIT).
inline constexpr int DLOG_SPEAKER_BREAK = -6;

// Sound mode: -2 when the user leaves, -1 after QUIT or a failure.
int dlog_sample_sound(DlogAnalysisState& view, DlogSetupRecord& setup);
// The speaker output of setup's sound: 0 started and stopped, -2 EXIT, -1 QUIT, -6 after AC.
int dlog_speaker_output(DlogSetupRecord& setup);
// The stretch between the view's two trace positions played back (graph analysis).
int dlog_speaker_output_range(DlogAnalysisState& view, DlogAnalysisWork& work);
// The graph of Y1 over the view's V-Window played as a sound (graph analysis); 0 also after a
// computation error.
int dlog_speaker_output_function(DlogAnalysisState& view, DlogAnalysisWork& work);
// The "Caution" notice, the V-Window of a sound wave (X 0..0.005, Y -1.5..1.5) and graph
// analysis in the sound-function kind: the analysis' answer, or 0 when the setup cannot be
// loaded.
int dlog_sound_function_setup();
