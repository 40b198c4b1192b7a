// Two-colour drawing into Vram four pixels a store: the drawers of 1-bit images (glyphs, 1-bit
// bitmaps) look the eight bytes of each four bits up instead of choosing every pixel's colour;
// every screen drawn again draws thousands of such pixels.
#pragma once

#include <cstdint>
#include <cstring>

constexpr int PIXEL_QUAD = 4;  // pixels a quad

// quads[n]: the pixels of the four bits of n, the highest bit first, as Vram holds them (a
// pixel high byte first): clear for a 0 bit, set for a 1 bit. pixels[bit] is one pixel.
struct PixelQuads {
    uint8_t pixels[2][2];
    uint8_t quads[1 << PIXEL_QUAD][2 * PIXEL_QUAD];
};

inline void pixel_quads_make(PixelQuads& q, uint16_t clear, uint16_t set) {
    q.pixels[0][0] = static_cast<uint8_t>(clear >> 8);
    q.pixels[0][1] = static_cast<uint8_t>(clear);
    q.pixels[1][0] = static_cast<uint8_t>(set >> 8);
    q.pixels[1][1] = static_cast<uint8_t>(set);
    uint8_t pairs[4][4];
    for (int n = 0; n < 4; ++n) {
        std::memcpy(pairs[n], q.pixels[n >> 1], 2);
        std::memcpy(pairs[n] + 2, q.pixels[n & 1], 2);
    }
    for (int n = 0; n < 1 << PIXEL_QUAD; ++n) {
        std::memcpy(q.quads[n], pairs[n >> 2], 4);
        std::memcpy(q.quads[n] + 4, pairs[n & 3], 4);
    }
}
