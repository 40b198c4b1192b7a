// The SENSOR and MODE commands of the setup menu: choosing a channel's sensor from the vendors'
// lists, a custom probe, none or a rescan; choosing the sampling kind (a choice of slot); the
// Mic & Speaker sub-modes; and whether calibration is offered. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/dlog/dlog_records.h"

int dlog_sensor_select(DlogProbeRecord& description, int position, DlogSetupRecord& setup);
int dlog_calibration_offered(int other_level, int position, const DlogSetupRecord& setup);
int dlog_mode_menu(int& slot, int& row);
int dlog_mic_mode_choose(int& slot);
int dlog_mic_mode_apply(DlogSetupRecord& setup, int32_t code, int no_menu);
void dlog_speaker_sample_setup(DlogSetupRecord& setup);
void dlog_period_link_clear(DlogSetupRecord& setup, int32_t code, int position);
