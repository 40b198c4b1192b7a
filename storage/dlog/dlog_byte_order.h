// The integer half of the data logger's record conversion: integers are stored high byte first
// and held in host order in the decoded records (dlog_records.h). Reversing the bytes is its own
// inverse, so one call serves both directions. The number fields are the application's
// (apps/datalogger/model/dlog_codec.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "storage/dlog/dlog_records.h"

// Reverses the two bytes of each of four 16-bit values at p.
void dlog_swap16x4(uint8_t* p);
// Reverses the four bytes of each of n 32-bit values at p.
void dlog_swap32n(uint8_t* p, int n);
// Reverses every integer of the runs inside a record of size bytes; runs that pass the end are
// left alone.
void dlog_record_swap_ints(uint8_t* record, size_t size, std::span<const DlogIntRun> runs);
// Reads and writes 16-bit values high byte first (raw samples).
inline uint16_t dlog_be16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline void dlog_put_be16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
