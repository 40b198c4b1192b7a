// The CONFIG command of the setup menu: the sampling configuration of time-based sampling with
// its two methods and input popups, the configuration of the fast, period and Mic & Speaker
// slots, and that of manual sampling. Each screen takes one key per call and answers 0 (save
// and show again), -20 (show again), -2 (EXIT) or -1 (QUIT). Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

int dlog_config_time(DlogSetupRecord& setup);
void dlog_config_time_draw(DlogSetupRecord& setup);
int dlog_interval_input(DlogSetupRecord& setup, BcdNumber& interval);
int dlog_rate_input(DlogSetupRecord& setup);
int dlog_total_time_input(DlogSetupRecord& setup);
void dlog_samples_from_total(BcdNumber& samples, const BcdNumber& rate, const char* total_text,
                             int in_seconds);
int dlog_config_other(int& row, DlogSetupRecord& setup, int channel);
int dlog_config_manual(int& row, DlogSetupRecord& setup);
void dlog_config_manual_draw(const DlogSetupRecord& setup, int row);
// The time-based mode rule; saves the setup.
void dlog_mode_from_interval(DlogSetupRecord& setup);
