// The SETUP key of the setup menu: twelve settings of the current slot's setup in a scrolling
// list: the device (which moves the slot between the two devices), four display switches and
// the units of seven sensors. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/dlog/dlog_records.h"

// Answers the list's result (0, -2, -1), or -2 when a setup cannot be loaded or saved; slot is
// in and out.
int dlog_advanced_settings(int& slot);
int dlog_advanced_list(int& first, int& item, int& slot, DlogSetupRecord (&setups)[DLOG_SLOTS]);
void dlog_advanced_draw(int first, int item, int slot, const DlogSetupRecord& setup);
void dlog_item_value(char* out, int index, int slot, const DlogSetupRecord& setup);
int dlog_apply_sensor_unit_choices(DlogSetupRecord& setup);
