// Stored number bytes formatted for display, driven by one input: the bytes of a value record as
// a memory file, the main-memory image or a CSV cell could hand them over (digit nibbles above 9,
// any exponent word, any marks), shown in every display mode. The libFuzzer target beside this
// file and a random-input test of the test build call it. Every input must give a text ended
// inside the buffer: any crash, sanitizer report or hang is a finding.
#pragma once

#include <cstddef>
#include <cstdint>

// Input: byte 0 the display (bits 0-2 the kind Norm 1, Norm 2, Fix, Sci or full precision,
// counted modulo 5; bit 3 Eng; bits 4-5 the complex mode: real, a+bi or r∠θ; bits 6-7 the angle
// unit), byte 1 (low nibble the Fix or Sci digits modulo 10, high nibble the formatter's option),
// then the 24 bytes of the value (missing bytes are 0). The value is formatted as it stands, and
// each 12-byte half once more as a real number and as the real part of a complex one.
void fuzz_number_format(const uint8_t* data, size_t size);

// The bytes that select the display before the value's 24.
constexpr size_t FUZZ_NUMBER_FORMAT_HEAD = 2;
