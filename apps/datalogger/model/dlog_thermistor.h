// The interpolation tables of the two temperature inputs of the device: a raw 12-bit reading
// becomes a count, a temperature in steps of 1/200 degree above -20 degrees Celsius (count 0 is
// -20, count 30000 is 130), which the gain 0.005 and offset -20 of the Celsius probes turn into
// degrees. Each table holds 150 rows ordered by falling reading; the rows are computed at build
// time by tools/thermgen.cpp from the thermistor curve its fixed rows fit. Calculator thread only.
#pragma once

#include <cstdint>

inline constexpr int DLOG_THERMISTOR_ROWS = 150;

struct DlogThermistorRow {
    uint16_t count;
    uint16_t reading;
    int32_t slope;
};

extern const DlogThermistorRow kDlogThermistorFirst[DLOG_THERMISTOR_ROWS];
extern const DlogThermistorRow kDlogThermistorSecond[DLOG_THERMISTOR_ROWS];

// The count of a raw reading of the first and of the second temperature input.
int32_t dlog_thermistor_celsius(uint16_t reading);
int32_t dlog_thermistor_second(uint16_t reading);
