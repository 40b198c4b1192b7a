// The computing part of Sound mode and the speaker output: the set-up of the two graphs (the
// sampled wave above, the output wave below), the requests for the sound's blocks, the settings
// of a speaker output and its command text, the limits of an output interval, the device check,
// the stretch of a sampled sound that is played back, and the set-up of graph analysis for the Y1
// sound. What a person sees and presses is in screens/run/dlog_sound.cpp (the Sound run) and
// screens/dlog_speaker.cpp (the speaker output), which show the boxes. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "storage/dlog/dlog_records.h"
#include "storage/graph/graph_vwin.h"

// The graph kind of the sampled wave over the output wave.
inline constexpr uint8_t DLOG_SOUND_TWO_GRAPHS = 2;
// The samples of a block of the sound the device is asked for at a time.
inline constexpr int32_t DLOG_SOUND_BLOCK = 2000;

// What dlog_sound_device_check answers.
enum DlogSoundDevice : int {
    DLOG_SOUND_DEVICE_OK = 0,
    DLOG_SOUND_DEVICE_UNREADABLE = 1,
    DLOG_SOUND_DEVICE_TOO_OLD = 2,  // an old device that cannot play the interval
};

// The repeat factor of a stretch of c samples: 1 below 1000, else the smallest d >= 2 with
// c / d <= 999.
int32_t dlog_stretch_repeat(int32_t c);
// Sound mode's set-up of the view and the setup once the sampling screen ends: the sound kind,
// no axes, the two graphs, the graph area; no automatic scaling.
void dlog_sound_begin(DlogAnalysisState& view, DlogSetupRecord& setup);
// Sends the device the data request of the sound's block from first to end.
void dlog_sound_block_request(int32_t first, int32_t end);
// The block after first..end when the sound has more samples: true with both moved on by a
// block and the device asked for it (the output wave hidden meanwhile), false at the last block.
bool dlog_sound_next_block(DlogSetupRecord& setup, int32_t& first, int32_t& end);
// The sampled wave (graph 0, whose header is first) fitted to the upper graph's rows.
void dlog_sound_fit_upper(const DlogAnalysisState& view, const DlogSampleHeader& first,
                          DlogSetupRecord& setup);
// The output wave (graph 1, the sound form) shown under it, fitted to the lower rows as the
// sampled wave is to the upper ones, with the same X scale and offset.
void dlog_sound_show_lower(DlogAnalysisState& view, const DlogSampleHeader& first,
                           DlogSetupRecord& setup);
// The speaker's settings of a speaker output of the sampled sound.
void dlog_sound_speaker_prepare(DlogSetupRecord& setup);
// A copy of the setup made ready to play: no channel but the speaker, the stretch word, Sound
// mode.
void dlog_speaker_copy_prepare(DlogSetupRecord& copy);
// Whether the output's repeat count or interval lies beyond what the speaker plays (more than 8
// repeats, an interval above 2E-4 s): Invalid Setting.
bool dlog_sound_output_refused(int32_t repeat, const BcdNumber& interval);
// The device values, when an interval longer than the device's own limit needs them.
DlogSoundDevice dlog_sound_device_check(const BcdNumber& interval);
// The speaker output's command text "3,<interval>,<count>,0,-1" into text (room bytes). The
// speaker's set-up command is dlog_sound_output_command (dlog_device.h).
void dlog_speaker_play_command(const DlogSetupRecord& setup, char* text, size_t room);
// The stretch between the view's trace positions (put in order first) as a copy plays it: its
// end moved to the last sample the thinning keeps, its sample count thinned by the repeat factor,
// the output interval that factor times the recorded one, and the factor itself as the repeat count
// to offer.
void dlog_sound_stretch(DlogAnalysisState& view, const BcdNumber& recorded, DlogSetupRecord& copy,
                        BcdNumber& output, int32_t& repeat);
// The samples of Y1's wave (from, to, step).
int32_t dlog_sound_wave_count(const BcdNumber wave[3]);
// The V-Window of a sound wave: X 0..0.005, Y -1.5..1.5 (the preset when none was stored).
void dlog_sound_function_window(VWindow& v);
// The setup of graph analysis for the Y1 sound: no graph sources, the fourth graph's unit scale,
// one graph, no axes, the graph area of the view.
void dlog_sound_function_graphs(DlogAnalysisState& view, DlogSetupRecord& setup);
