// The 24-byte value record: the operand and result of every operation above the decimal
// numbers (an error, a real or complex number, or a list or matrix reference). Only the record
// lives here, below main memory, so that the alpha variables can hold values; what a value
// means and every operation on it belong to the value layer (value/value.h).
#pragma once

#include <cstdint>

// Two 12-byte halves. A number: BcdNumber in the first half (complex: the real part with mark
// 0x80, the imaginary part in the second half). A list or matrix: a reference in the first half.
struct CalcValue {
    uint8_t bytes[24];
};
static_assert(sizeof(CalcValue) == 24);
