// The rules that decide, from a setup's sensor codes, which configurations are allowed: sensor
// classes, calibration, interval limits, sensors forbidden in a sampling kind, the graph order of
// a three-axis accelerometer; the unit options that keep sensor codes and the advanced settings
// consistent; the time-based mode rule and the trigger-channel rule. Pure rules over a decoded
// setup; nothing is stored here. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/dlog/dlog_records.h"

// Class of the code at position: 2, 3, 4 the X, Y, Z axis of the accelerometer (is_axis 1);
// else is_axis 0 and 1 for a code of 1 or more, 0 for none.
int dlog_sensor_class(const DlogSetupRecord& setup, int position, int& is_axis);
int dlog_code_class(int32_t code);
// 1 when CH1..CH3 hold an accelerometer axis.
int dlog_has_accelerometer(const DlogSetupRecord& setup);
// 0 for the codes that cannot be calibrated. In slot 6 position 1 means SONIC.
int dlog_sensor_calibratable(int position, const DlogSetupRecord& setup);
int dlog_code_calibratable(int32_t code);
// 0 when CH1..SONIC hold a sensor that refuses minutes as the interval unit.
int dlog_minutes_allowed(const DlogSetupRecord& setup);
// Bit 1 motion sensors, bit 2 accelerometer axes on CH1..SONIC.
int dlog_interval_sensor_flags(const DlogSetupRecord& setup);
// 1 in slots 3 and 6 when CH1..SONIC hold a photogate.
int dlog_has_gate_sensor(int slot, const DlogSetupRecord& setup);
// Raises or lowers the interval to what the first listed sensor allows.
void dlog_interval_limit(DlogSetupRecord& setup);
int dlog_sensor_not_allowed(int slot, int32_t code);
int dlog_any_sensor_not_allowed(int slot, const DlogSetupRecord& setup);
// new_graph := graph under the accelerometer order of saved_sensor[0..2] (unchanged when the
// combination is not listed; graph 4 and above map to themselves).
void dlog_graph_order(int graph, int& new_graph, const DlogSetupRecord& setup);
// Photogates (no unit line, no calibration): 30, 89, 343, 344.
bool dlog_is_photogate(int32_t code);
// Pulley photogates: 89, 344 (on CH1 or SONIC the distance replaces the sample count).
bool dlog_has_pulley(const DlogSetupRecord& setup);

// ---- Unit options ----------------------------------------------------------------------------

inline constexpr int DLOG_UNIT_GROUPS = 7;
// The code of option value (1-based) of group; 0 outside the group's options.
int32_t dlog_unit_group_code(int group, int option);
// The group (0..6) and option of a code; -1 when the code belongs to no group.
int dlog_unit_group_of(int32_t code, int& option);
// Rewrites every sensor code of a unit group to the group's chosen option.
void dlog_apply_unit_choices(DlogSetupRecord& setup);
// Sets the option of the group the code at position belongs to.
void dlog_sensor_unit_choices_from_sensor(DlogSetupRecord& setup, int position);

// ---- Mode rules -------------------------------------------------------------------------------

// The interval bounds of the setup's mode in seconds, both inclusive; false for a mode without
// bounds (period, clock and manual sampling).
bool dlog_interval_bounds(BcdNumber& low_out, BcdNumber& high_out, const DlogSetupRecord& setup);

// The sampling mode of a time-based setup by its interval and trigger (no save).
int32_t dlog_time_based_mode(const DlogSetupRecord& setup);
// The trigger-channel rule: a trigger on an empty channel falls back by slot.
void dlog_trigger_check(DlogSetupRecord& setup);
// The number of channel lines of the setup menu of slot: 3 in slots 1 and 8, 4 in slot 4, 2 in
// slot 6, 1 otherwise.
int dlog_channel_lines(int slot);
int dlog_channel_block_count(int slot);
int dlog_slot_is_qent(int slot);
