// The SENSOR and MODE commands of the setup menu: choosing a channel's sensor from the vendors'
// lists, a custom probe, none or a rescan; choosing the sampling kind (a choice of slot); the
// Mic & Speaker sub-modes (the Y1 sound opens graph analysis on its wave); and whether
// calibration is offered. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/dlog/dlog_records.h"

int dlog_sensor_select(DlogProbeRecord& description, int position, DlogSetupRecord& setup);
int dlog_calibration_offered(int other_level, int position, const DlogSetupRecord& setup);
int dlog_mode_menu(int& slot, int& row);
int dlog_mic_mode_choose(int& slot);
int dlog_mic_mode_apply(DlogSetupRecord& setup, int32_t code, int no_menu);
// The speaker's "Sample Data" sub-mode: the speaker in Sound mode, then the sample data to play
// chosen on the sample memory: 0 when chosen, -2 when left without a choice, -1 on QUIT.
int dlog_speaker_sample_setup(DlogSetupRecord& setup);
// The sample memory list for choosing the data a speaker output plays: 0 with item set, -2 when
// left without a choice, -1 on QUIT.
int dlog_sound_output_select(DlogItemId& item);
// The interval unit, the interval and the number of samples of the chosen data, in Sound mode.
void dlog_sound_output_apply(DlogSetupRecord& setup, const DlogSampleHeader& header);
void dlog_period_link_clear(DlogSetupRecord& setup, int32_t code, int position);
// The "Caution" notice, the V-Window of a sound wave (X 0..0.005, Y -1.5..1.5) and graph
// analysis in the sound-function kind: the analysis' answer, or 0 when the setup cannot be
// loaded.
int dlog_sound_function_setup();
