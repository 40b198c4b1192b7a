// The simulated data-logger device. No port or link is used: the device's status is a fixed
// reply, samples are computed from the sample index, and the command texts a device would be
// sent are composed and dropped. Waits sleep on the host's clock (simulated in tests) and poll
// the break flag, so AC stops them. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

// The simulated device's input: a sampling run hands it each command text it composes, in order;
// the device does nothing with them. The last DLOG_DEVICE_KEPT texts stay readable, so that
// what a run would have sent can be looked at.
inline constexpr int DLOG_DEVICE_KEPT = 16;
void dlog_device_send(const char* text);
// The text sent back-th last (0 the newest); "" when there is none.
const char* dlog_device_sent(int back);
// How many texts were sent since the last clear.
int dlog_device_sent_count();
void dlog_device_sent_clear();

// The device's status reply and the version code its firmware field gives (x 100, truncated).
inline constexpr char DLOG_DEVICE_REPLY[] = "0,0,477,1.06";
inline constexpr int DLOG_DEVICE_FIELD = 16;  // room of each field buffer

// Fields 2, 3 and 4 of the reply into the three buffers, then 100 ms of the host's clock.
// Always 1.
int dlog_device_status(char* model_text, char* battery_text, char* version_text);
// The version code (106 for the fixed reply) into version_code_out: 1, or 0 when the status
// cannot be had.
int dlog_device_values(int16_t* version_code_out);
// The wait that stands for the device's start handshake: twelve steps of 99 ms with the busy
// indicator; 1 as soon as AC is pressed, else 0.
int dlog_wait_start();

// The running counts of the channels being sampled (the analysis state's counts 0..2).
struct DlogSynthCounts {
    int32_t counts[4];
};
// Computes and stores the samples of channel index channel (0..2) into the items named by
// graph_source[0..channel]: 0, 1 when AC stopped it (the samples taken stay, and the header's
// count says how many), 4 when an item cannot be read or written.
int dlog_synth_samples(int channel, DlogSynthCounts& state, const DlogSetupRecord& setup);
// Raw sample j of channel index channel with phase offset b (the formula of the device; the
// phase 2 (channel + 1) j + b does not wrap).
uint16_t dlog_synth_value(int channel, int32_t j, int32_t b);

// The live wave of the device: (sin(k / 100) + 1) x 1000 as a 16-bit integer, in decimal
// arithmetic (0..2000).
int16_t dlog_wave_raw(int32_t k);
// Real-time sample m of graph slot: k = (30 slot + 1) (m + 30 slot + 900), taken as a signed
// 16-bit integer (the product wraps, as the device's does).
int16_t dlog_realtime_raw(int slot, int32_t m);
// The reading of graph slot at the running count c of manual sampling: k = (slot + 1) (c +
// 30 slot + 30), taken as a signed 16-bit integer.
int16_t dlog_manual_raw(int slot, int32_t c);
// What the channel's sensor delivers for a live raw reading: the temperature inputs through
// their tables, motion held while a hold is on (hold word 10, readings below 1074 keep held),
// the accelerometer axes about 2048, the others as 12-bit counts (4096 - count when the header's
// direction is -1).
uint16_t dlog_sensor_sample(int32_t code, int16_t raw, int16_t direction, int32_t hold_word,
                            uint16_t& held);

// The time between gate events i - 1 and i (i from 1) of a photogate on the simulated device:
// 0.1 + raw / 10000 seconds of the live wave's raw value at k = 20 i (0.1 to 0.3 s).
BcdNumber dlog_gate_interval(int32_t i);

// Composes the sound-output command ("1,12,65535,10," and the repeat count) when no sound output
// is being set up; the text goes nowhere. out (room 32), when given, receives it. Always 0.
int dlog_sound_output_command(const DlogSetupRecord& setup, char* out = nullptr);
// The time range, data step and sample count of a sound output: 0, or 16 when the count lies
// outside 10..30000. percent becomes percent / 100; window holds the x range {min, max};
// result receives {start, end, step}.
int dlog_sound_output_range(BcdNumber& percent, BcdNumber& device_interval_out, int16_t left_px,
                            int16_t right_px, const BcdNumber (&window)[2], BcdNumber (&result)[3]);
