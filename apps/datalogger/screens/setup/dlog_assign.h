// Putting a sensor on a channel: the rules that make the rest of the setup fit it (photogates,
// the microphone, the motion sensor, modes that cannot keep their settings), the FFT range
// menu of the microphone, and the catalogue list popups from which a sensor is chosen.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

// Stores code a into channel index k (0 CH1 .. 3 SONIC, 4 Mic, others as given) after the
// rules; a refused sensor shows its popup and is not stored. Always -20.
int dlog_channel_sensor_assign(DlogSetupRecord& setup, int32_t a, int k);
void dlog_setup_photogate(int32_t a, DlogSetupRecord& setup, int k);
DlogSetupRecord& dlog_setup_to_realtime(DlogSetupRecord& setup);
// 1 with the default trigger threshold of a sensor, 0 when it has no range.
int dlog_trigger_threshold_default(BcdNumber& out, int32_t a);

// The FFT range popup (F1..F4): 0 chosen, -2 EXIT, -1 QUIT.
int dlog_fft_range_menu(DlogSetupRecord& setup);
// The first FFT range (2 - 1000 Hz). Always 0.
int dlog_fft_range_default(DlogSetupRecord& setup);

// The list popup of a catalogue list (1..9) for channel index 0..2: 0 with the chosen code,
// -2 EXIT, -1 QUIT. setup_type is the slot whose sensors are offered.
int dlog_probe_list_popup(int32_t& code_out, int list, int channel);
int dlog_probe_group_popup(int head, int32_t& code_out, int list, int channel);
// Whether record index of a list is offered at the first (group 0) or second (group 1) level.
bool dlog_probe_offered(int index, int list, int level, int channel, const DlogSetupRecord& setup);
