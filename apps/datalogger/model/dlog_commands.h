// The command texts that would drive the data-logger device: the channel set-up, the
// calibration, the sampling command and the data request, and the trigger level converted into
// the device's volt scale. A text is comma-separated ASCII fields, the first naming the command.
// The device is simulated: a sampling run composes these texts in their order and drops them;
// nothing sends, shows or stores them. Texts go into caller buffers of DLOG_CMD_ROOM bytes.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

inline constexpr int DLOG_CMD_ROOM = 96;

// Kinds of dlog_cmd_append_int.
enum DlogCmdField : int {
    DLOG_CMD_NEXT = 5,   // "," and the integer
    DLOG_CMD_FIRST = 6,  // the integer as the first field
};

// Appends an integer field; 1.
int dlog_cmd_append_int(char* text, int32_t value, int kind);
// Appends "," and the number in plain ASCII; 1.
int dlog_cmd_append_number(char* text, const BcdNumber& number);
// The sensor code the device is told for a probe code on channel number channel.
int32_t dlog_cmd_sensor_code(int32_t code, int channel, const DlogSetupRecord& setup);
// The channel command of sensor position slot sent as channel number channel: 1, or 0 with the
// text left when the slot's code is unknown.
int dlog_cmd_channel(int slot, char* text, int channel, const DlogSetupRecord& setup);
// The same for the position of a channel number.
int dlog_cmd_channel_by_number(int channel, const DlogSetupRecord& setup, char* text);
// The calibration command of code on channel: 1, or 2 (text left) above channel 3 or without a
// calibration.
int dlog_cmd_calibration(int32_t code, int channel, char* text);
// The sampling command; a trigger on CH1 whose custom probe is gone becomes [EXE]key in setup.
int dlog_cmd_sampling(DlogSetupRecord& setup, char* text);
// The data request of channel: fields 5, channel, data code, first, count, 1, 0, log2; 1.
int dlog_cmd_data_request(char* text, int channel, int32_t data_code, int32_t first, int32_t count,
                          int32_t log2);
// The trigger level and edge of the setup's threshold for the probe code, in the device's
// scale; always 1.
int dlog_trigger_level_volts(const DlogSetupRecord& setup, BcdNumber& level_out, int32_t& edge_out,
                             int32_t code);
