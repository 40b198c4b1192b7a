// The Sound mode: a sound is sampled with the microphone block by block and played back through
// the data logger's speaker (screens/dlog_speaker.h) at a chosen frequency ratio, two graphs
// showing the sampled wave above and the output wave below. Also the set-up of graph analysis
// for the Y1 sound. The computing part is model/dlog_run_sound.h. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_run_sound.h"
#include "apps/datalogger/screens/dlog_analysis.h"

// Sound mode: -2 when the user leaves, -1 after QUIT or a failure.
int dlog_sample_sound(DlogAnalysisState& view, DlogSetupRecord& setup);
// The "Caution" notice, the V-Window of a sound wave (X 0..0.005, Y -1.5..1.5) and graph
// analysis in the sound-function kind: the analysis' answer, or 0 when the setup cannot be
// loaded.
int dlog_sound_function_setup();
