// The probability simulation's pictures and its drawing routines over them. The pictures are
// drawn at build time by tools/probsimgen with our own code. An application picture is a 4-byte
// header (a big-endian word whose high nibble is the pixel kind, BitmapPixelType, and whose low
// 12 bits are the width; then the height as a big-endian word) followed by the pixels; pictures
// of 4-bit colour codes show code 15 as transparent. The experiment menu's background is a
// 384 x 168 picture of 16-bit pixels, stored compressed. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/display.h"
#include "sysui/capture.h"

enum ProbPictureId : int {
    PIC_STAGE = 0,        // the stage the animations play on, drawn at (113, 1)
    PIC_COIN_SPIN_FIRST,  // 4 frames of a tumbling coin
    PIC_COIN_HEADS = PIC_COIN_SPIN_FIRST + 4,
    PIC_COIN_TAILS,
    PIC_DIE_ROLL_FIRST,  // 4 frames a die kind, kinds 4, 6, 8, 12, 20 in order
    PIC_DIE_FACE_FIRST = PIC_DIE_ROLL_FIRST + 20,  // the face of each die kind, in the same order
    PIC_PIPS_FIRST = PIC_DIE_FACE_FIRST + 5,       // six-sided faces 1..6
    PIC_NUMBER_FIRST = PIC_PIPS_FIRST + 6,         // face numbers 1..20
    PIC_SPIN_DISC = PIC_NUMBER_FIRST + 20,
    PIC_BAG,
    PIC_MARBLE_FIRST,  // marbles A..E
    PIC_CARD_BACK = PIC_MARBLE_FIRST + 5,
    PIC_CARD_FACE,
    PIC_SUIT_FIRST,                        // hearts, clubs, spades, diamonds (suits 1..4)
    PIC_VALUE_FIRST = PIC_SUIT_FIRST + 4,  // values A, 2..10, J, Q, K
    PIC_REPLACE = PIC_VALUE_FIRST + 13,    // the Replacement-On mark of the table
    PIC_COUNT,
};

inline constexpr int PROB_PICTURE_HEADER = 4;

// The picture of an id (generated); null for an id outside the set.
const uint8_t* probsim_picture_data(int id);
// The background of the experiment menu (generated): 384 x 168, RGB565, one zlib stream.
extern const uint8_t probsim_background_data[];
extern const uint32_t probsim_background_size;
PictureRecord probsim_background_picture();

int32_t probsim_picture_width(const uint8_t* picture);
int32_t probsim_picture_height(const uint8_t* picture);

// Draws a picture at content (x, y); a null picture draws nothing.
void probsim_draw_bitmap(const uint8_t* picture, int32_t x, int32_t y);
// The picture of an id at content (x, y).
void probsim_draw_picture(int id, int32_t x, int32_t y);
// A one-pixel black outline of the rectangle, white inside.
void probsim_draw_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A horizontal or vertical line (both ends included) in the colour, filled as a rectangle one
// pixel wide: the table and the graph draw many of them on every trial of a run.
void probsim_rule(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour = COLOR_BLACK);
// White over the rectangle.
void probsim_clear_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Every black pixel of the rectangle becomes red.
void probsim_recolor_red(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
