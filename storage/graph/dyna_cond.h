// The Vave Durar conditions: the item "COND" of folder @DYNA (44 bytes, numbers and words in
// host order): the range the coefficient letter runs through (D Start, D End, D pitch), the
// speed, the letter (D Var) and the frame and cycle counters of the animation. Here are the
// record, its defaults, its reader and writers and the count of frames of its range; the animation
// itself and the Vave Durar screens are not. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

struct DynaCond {
    BcdNumber start;  // D Start
    BcdNumber end;    // D End
    BcdNumber pitch;  // D pitch
    uint16_t speed;   // 1 Stop&Go, 2 Slow, 3 Normal, 4 Fast
    uint16_t letter;  // D Var: 1..26 for A..Z
    uint16_t frame;   // the current frame of the animation
    uint16_t cycles;  // the cycle count of the animation
};
static_assert(sizeof(DynaCond) == 44);

// Speeds of DynaCond::speed.
constexpr uint16_t DYNA_SPEED_STOP_GO = 1;
constexpr uint16_t DYNA_SPEED_SLOW = 2;
constexpr uint16_t DYNA_SPEED_NORMAL = 3;
constexpr uint16_t DYNA_SPEED_FAST = 4;

// D Var of the letters A..Z.
constexpr int DYNA_LETTERS = 26;
// The variable D Var names: 'A'..'Z' for 1..26, X (0x90) for 80.
inline uint8_t dyna_letter_code(uint16_t letter) {
    return static_cast<uint8_t>(letter + 64);
}

// COND into out: 0, or 4 when it is missing or cannot be read.
[[nodiscard]] int dyna_cond_read(DynaCond& out);
// Writes the record (D Start, D End and D pitch made plain decimal first, in the record too),
// over COND or into a new COND: 0, or 4 when it cannot be created or written.
[[nodiscard]] int dyna_cond_write(DynaCond& record);
// Writes the defaults: start 1, end 5, pitch 1, speed Normal, letter A, counters 0. 0 or 4.
[[nodiscard]] int dyna_cond_default();
// COND into out, the defaults written first when it cannot be read: 0, or 4.
[[nodiscard]] int dyna_cond_load(DynaCond& out);
// D Start (index 0), D End (1) or D pitch (2) into out: the stored conditions, the default ones
// stored first when there are none. 0, 4 when they cannot be stored, or 23 when they do not read
// back.
int dyna_cond_value(int index, BcdNumber& out);

// The most frames a range gives.
constexpr int DYNA_MAX_FRAMES = 63;
// The number of frames of the range, Int((D End - D Start) / D pitch) + 1 (1..63), or 0 with
// error set: 69 (Invalid Setting) for a zero pitch or one that points away from D End, 4 when
// the quotient is above 32767 or the frames are more than 63. error is 0 with frames.
int dyna_range_count(const DynaCond& cond, int& error);
