// The popups that read what a sampling run needs beside the setup screens: the trigger threshold
// of a probe in its unit, the output frequency of a sound and the output interval it gives, the
// period and frequency stored into alpha variables, and the list numbers that sampled data is
// stored into. Results: 0 accepted, -2 EXIT, -1 QUIT. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

// The trigger threshold of probe code in its unit, inside the probe's range, rounded to 7
// digits; -1 also when the range cannot be had (its error shown).
int dlog_threshold_input(int32_t code, BcdNumber& out);
// The prompt and the popup of the threshold: the prompt text (room 40), the range text shown on
// its own line (empty when it stands in the prompt or is not shown) and the popup's line count.
void dlog_threshold_prompt(int32_t code, const BcdNumber& low, const BcdNumber& high, char* prompt,
                           char* range_line, int& popup_lines);

// Sound mode: interval 0.00002 s below a total of 2 s, else 0.000027 s, and count = total /
// interval + 1; unit becomes microseconds. 1.
int dlog_interval_from_total_time(int32_t& unit, const BcdNumber& total, BcdNumber& interval,
                                  int32_t& count, int32_t mode);
// The total time of Sound mode lies between 1 and 3 seconds.
void dlog_total_time_bounds(BcdNumber& low_out, BcdNumber& high_out, const DlogSetupRecord& setup);
// The output speed in percent, 12 to 800.
int dlog_output_frequency_input(BcdNumber& value_out);
// interval / (percent / 100), doubled with step while below 0.00002 s, rounded to 4 digits.
void dlog_output_interval_for(const BcdNumber& percent, int32_t& step, BcdNumber& interval);
// Asks the speed and turns interval into the output's interval (step starts at 1 with the
// caller); nothing changes unless the input answers 0.
int dlog_output_interval(int32_t& step, BcdNumber& interval);

// "Store Alpha-MEM": the period (values[0]) and the frequency (values[1]) into the variables of
// the chosen letters (S and H at first): 1 stored, 0 after EXIT or QUIT.
int dlog_store_alpha_mem(const BcdNumber (&values)[2]);

// The first line of the list rows of the channel-list picker: 3 for 3 or 4 rows, else 4.
int dlog_store_rows(int rows);
// "Store Sample Data" with the Input row and one row per used CH1..CH3 (rows 2..4 in all): the
// list numbers of each (defaults 1, 2, 3, 4); with data_label the first channel row reads
// "Data".
int dlog_store_channel_lists(int32_t& first_out, int32_t& second_out, int32_t& third_out,
                             int32_t& fourth_out, int rows, const DlogSetupRecord& setup,
                             int data_label);
