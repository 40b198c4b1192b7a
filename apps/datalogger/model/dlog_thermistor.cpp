// Readings of the temperature inputs through their tables.
#include "apps/datalogger/model/dlog_thermistor.h"

namespace {

// Turns a raw temperature reading into a count by linear interpolation: the scaled reading is
// compared with the falling rows, and the first row below it supplies the base count and slope.
constexpr int32_t kReadingScale = 16;
constexpr uint16_t kFirstTop = 59006;
constexpr uint16_t kSecondTop = 62464;
constexpr int32_t kFirstDivisor = 80000;
constexpr int32_t kSecondDivisor = 5333333;
constexpr int32_t kFirstBottom = 30000;
constexpr int32_t kSecondBottom = 24598;

int32_t interpolate(const DlogThermistorRow* rows, uint16_t reading, uint16_t top, int32_t divisor,
                    int32_t bottom) {
    // A 12-bit reading still fits after scaling: 4095 * 16 = 65520.
    const auto scaled = static_cast<uint16_t>(reading * kReadingScale);
    if (scaled > top) return 0;
    for (int i = 1; i < DLOG_THERMISTOR_ROWS; ++i) {
        const DlogThermistorRow& r = rows[i];
        if (r.reading < scaled) {
            // Widening before the multiplication keeps a large distance times slope from
            // overflowing 32 bits.
            const int64_t step = static_cast<int64_t>(scaled - r.reading) * r.slope / divisor;
            return r.count - static_cast<int32_t>(step);
        }
    }
    return bottom;
}

}  // namespace

int32_t dlog_thermistor_celsius(uint16_t reading) {
    return interpolate(kDlogThermistorFirst, reading, kFirstTop, kFirstDivisor, kFirstBottom);
}

int32_t dlog_thermistor_second(uint16_t reading) {
    return interpolate(kDlogThermistorSecond, reading, kSecondTop, kSecondDivisor, kSecondBottom);
}
