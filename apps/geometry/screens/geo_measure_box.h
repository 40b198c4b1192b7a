// The measurement box beyond what the main loop calls (geo_commands.h): its field loop, the
// value applied from the value line, locking at the current value and choosing the measurement
// shown. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"

// The fields from the value field on, until a key that ends the box: that key.
KeyCode geo_measure_box_fields(int* is_character);
// The typed text fixes the current measurement (a lock is removed first and put back when the
// text is refused): -1 when done, else the text position at which editing goes on.
int32_t geo_measure_value_apply(const char* text);
// Locked at its current value (1) or freed (0); saved.
void geo_measure_lock(int lock);
// The choice at the index of the category's list becomes the measurement shown; saved.
void geo_measure_choose(int32_t index);
