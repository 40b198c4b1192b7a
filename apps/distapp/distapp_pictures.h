// The Distribution application's own pictures: the 74 x 44 icon of each distribution on the
// list screen and the 36 x 24 tail pictures of the form's Tail row. Both are drawn here by
// code (a density curve or probability bars over an axis), as 4-bit colour codes whose
// background is the transparent key, so they sit on whatever the screen has below them.
// Calculator thread only.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t DISTAPP_ICON_WIDTH = 74;
constexpr int32_t DISTAPP_ICON_HEIGHT = 44;
constexpr int32_t DISTAPP_TAIL_PIC_WIDTH = 36;
constexpr int32_t DISTAPP_TAIL_PIC_HEIGHT = 24;

// 4-bit colour codes, two a byte, the even column in the high nibble.
using DistIconCodes = std::array<uint8_t, DISTAPP_ICON_WIDTH * DISTAPP_ICON_HEIGHT / 2>;
using DistTailCodes = std::array<uint8_t, DISTAPP_TAIL_PIC_WIDTH * DISTAPP_TAIL_PIC_HEIGHT / 2>;

// The icon of distribution type (1..8): its curve or bars in black, the shaded part in colour.
void distapp_icon_codes(int type, uint8_t colour, DistIconCodes& out);
// The tail picture of tail 0..3: the bell curve unshaded, shaded left, in the middle, right.
void distapp_tail_codes(uint8_t tail, uint8_t colour, DistTailCodes& out);
// The colour code of one pixel of such a picture (rows of width pixels).
uint8_t distapp_picture_code(const uint8_t* codes, int32_t width, int32_t column, int32_t row);

// Draw them with their top-left corner at content coordinates (x, y).
void distapp_icon_draw(int type, uint8_t colour, int32_t x, int32_t y);
void distapp_tail_draw(uint8_t tail, uint8_t colour, int32_t x, int32_t y);
