// Pixel counts on the headless calculator's display, shared by the screen tests of this folder.
#pragma once

#include <cstdint>

#include "appmgr/headless_calc.h"

// Pixels of the colour in the rectangle (screen coordinates, corners included).
inline int headless_count(const HeadlessCalculator& calc, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2, uint16_t colour) {
    int n = 0;
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) n += calc.pixel(x, y) == colour ? 1 : 0;
    }
    return n;
}
