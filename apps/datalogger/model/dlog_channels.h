// Channels of a setup: the device channel numbers of the sensor positions, the channels in use,
// and the plot colour of each channel (five 4-bit codes in three bytes of the setup).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/dlog/dlog_records.h"

// The channel number (DlogChannel) of a sensor position; 0 outside 0..7.
int dlog_channel_number(int position);
// The sensor position of a channel number; 0 for one outside the table.
int dlog_channel_position(int channel);
// Counts positions 0..5 holding a sensor and gives the lowest one's code and channel number;
// custom probes that are gone are cleared in the setup and not counted. count_out 0 (and the
// other outputs left) when none holds one.
void dlog_active_channels(int32_t& first_code_out, int& count_out, int& first_channel_out,
                          DlogSetupRecord& setup);
// The default plot colour of a channel number (1 outside the table).
int dlog_channel_default_colour(int channel);
// The colour of a channel in setup (its default for channels without a nibble).
int dlog_setup_channel_colour(const DlogSetupRecord& setup, int channel);
// The colour of a channel in the current setup (use_default 0, its default when the setup
// cannot be read), or the default (use_default 1).
int dlog_channel_colour(int channel, int use_default);
// Writes a channel's colour nibble; channels without one change nothing.
void dlog_channel_colour_set(int colour, int channel, DlogSetupRecord& setup);
// The channel of graph index 0..7 in the analysis menu's rule (0..3 CH1..SONIC, 4 MIC, 5 12,
// 6 DIG I, 7 6).
int dlog_graph_index_channel(int index);
