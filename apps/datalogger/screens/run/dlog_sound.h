// The Sound mode: a sound is sampled with the microphone block by block and played back through
// the data logger's speaker (screens/dlog_speaker.h) at a chosen frequency ratio, two graphs
// showing the sampled wave above and the output wave below. The run opens no graph analysis
// itself: it answers DLOG_RUN_PART for each block (and for the output wave before a play), and
// the screen that started it shows the graphs and goes on with dlog_sound_go_on. The computing
// part is model/dlog_run_sound.h. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_run_sound.h"
#include "apps/datalogger/screens/run/dlog_start.h"

// What graph analysis is to show when the run answers DLOG_RUN_PART.
enum DlogSoundShown : int32_t {
    DLOG_SOUND_SHOWN_BLOCK = 0,   // the block in normal mode: its answer says what comes next
    DLOG_SOUND_SHOWN_OUTPUT = 1,  // the output wave drawn before a play: its answer is not read
};

// Where a Sound run goes on after graph analysis has shown a part.
struct DlogSoundRun {
    int32_t block_start;
    int32_t block_end;
    DlogSampleHeader first;  // the header of the block's sampled wave (graph 0)
    BcdNumber recorded;      // the interval the sound was sampled at, kept over a play
    int32_t shown;           // a DlogSoundShown
};

// Sound mode up to its first block: DLOG_RUN_PART with the block to show, -2 when the user
// leaves, -1 after QUIT or a failure.
int dlog_sample_sound(DlogSoundRun& run, DlogAnalysisState& view, DlogSetupRecord& setup);
// Sound mode once graph analysis has shown the part the run answered, with the analysis'
// answer: the next part (DLOG_RUN_PART) or the end, as dlog_sample_sound answers.
int dlog_sound_go_on(DlogSoundRun& run, DlogAnalysisState& view, DlogSetupRecord& setup,
                     int answer);
