// The speaker output: a sound played back through the data logger's speaker at a chosen
// frequency ratio, from the Sound run (a block just sampled) or from graph analysis (the stretch
// between two trace positions, or the graph of Y1 as a sound), and the questions after a play.
// The device is simulated: the speaker's command texts go to the simulated device
// (dlog_device_send) and nothing plays on the desktop; playing means showing the screens and
// waiting for the keys the device would need. The computing part is model/dlog_run_sound.h.
// Calculator thread only.
#pragma once

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/screens/dlog_analysis.h"

// Answers of the speaker routines besides 0, -2 (EXIT) and -1 (QUIT).
inline constexpr int DLOG_SPEAKER_BREAK = -6;
// The answer of the questions below that goes on with the play (or the graphs) instead of
// leaving: a code no screen answers.
inline constexpr int DLOG_SPEAKER_GO_ON = 1;

// The speaker output of setup's sound: 0 started and stopped, -2 EXIT, -1 QUIT, -6 after AC.
int dlog_speaker_output(DlogSetupRecord& setup);
// The stretch between the view's two trace positions played back (graph analysis).
int dlog_speaker_output_range(DlogAnalysisState& view, DlogAnalysisWork& work);
// The graph of Y1 over the view's V-Window played as a sound (graph analysis); 0 also after a
// computation error.
int dlog_speaker_output_function(DlogAnalysisState& view, DlogAnalysisWork& work);
// "Are you sure?" before leaving a play: the code to leave with, or DLOG_SPEAKER_GO_ON for No.
int dlog_speaker_leave_if_sure();
// What a play that was not broken off (dlog_speaker_output's answer) leads to:
// DLOG_SPEAKER_GO_ON to play again, or the code to leave with.
int dlog_speaker_after_play(int played);
