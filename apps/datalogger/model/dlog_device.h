// The simulated data-logger device. No port or link is used: the device's status is a fixed
// reply, samples are computed from the sample index, and the command texts a device would be
// sent are composed and dropped. Waits sleep on the host's clock (simulated in tests) and poll
// the break flag, so AC stops them. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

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
// graph_source[0..channel]: 0, 1 when AC stopped it, 4 when an item cannot be read or written.
int dlog_synth_samples(int channel, DlogSynthCounts& state, const DlogSetupRecord& setup);
// Raw sample j of channel index channel with phase offset b (the formula of the device).
uint16_t dlog_synth_value(int channel, int32_t j, int32_t b);

// Composes the sound-output command ("1,12,65535,10," and the repeat count) when no sound output
// is being set up; the text goes nowhere. out (room 32), when given, receives it. Always 0.
int dlog_sound_output_command(const DlogSetupRecord& setup, char* out = nullptr);
// The time range, data step and sample count of a sound output: 0, or 16 when the count lies
// outside 10..30000. percent becomes percent / 100; window holds the x range {min, max};
// result receives {start, end, step}.
int dlog_sound_output_range(BcdNumber& percent, BcdNumber& device_interval_out, int16_t left_px,
                            int16_t right_px, const BcdNumber (&window)[2], BcdNumber (&result)[3]);
