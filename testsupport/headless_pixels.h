// Pixel counts on the headless calculator's display, shared by the screen tests of this folder.
#pragma once

#include <cstdint>
#include <vector>

#include "testsupport/headless_calc.h"

// Pixels of the colour in the rectangle (screen coordinates, corners included).
inline int headless_count(const HeadlessCalculator& calc, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2, uint16_t colour) {
    int n = 0;
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) n += calc.pixel(x, y) == colour ? 1 : 0;
    }
    return n;
}

// Every pixel of the display rows y1..y2, row by row (a bar or a band of a screen to compare).
inline std::vector<uint16_t> headless_rows(const HeadlessCalculator& calc, int32_t y1, int32_t y2) {
    std::vector<uint16_t> pixels;
    pixels.reserve(static_cast<size_t>(384 * (y2 - y1 + 1)));
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = 0; x < 384; ++x) pixels.push_back(calc.pixel(x, y));
    }
    return pixels;
}

// Every pixel of the display, row by row (to compare a screen before and after a key script).
inline std::vector<uint16_t> headless_snapshot(const HeadlessCalculator& calc) {
    return headless_rows(calc, 0, 215);
}
