// Whole-display snapshots for tests that check what a screen left behind: a copy of Vram, a
// background of mostly non-basic colours to draw over, and the count of pixels that differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/display.h"

using Screen = std::vector<uint8_t>;

inline Screen snapshot() {
    return Screen(Vram, Vram + VRAM_BYTES);
}

// Pixel (x, content row y) of a snapshot.
inline uint16_t screen_px(const Screen& s, int32_t x, int32_t y) {
    const size_t i = static_cast<size_t>(y + DISP_STATUS_ROWS) * VRAM_ROW_BYTES + 2 * x;
    return static_cast<uint16_t>(s[i] << 8 | s[i + 1]);
}

// A background of mostly non-basic colours over the whole display.
inline void paint_background() {
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            const uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^
                               (static_cast<uint32_t>(y) * 19349663u) * 2654435761u;
            disp_vram_put_raw(x, y, static_cast<uint16_t>(h >> 8));
        }
    }
}

// Pixels that differ between the display and the snapshot, status bar included.
inline int count_diffs(const Screen& expected) {
    int n = 0;
    for (int32_t y = -DISP_STATUS_ROWS; y < DISP_CONTENT_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            if (disp_get_pixel_screen(y + DISP_STATUS_ROWS, x) != screen_px(expected, x, y)) ++n;
        }
    }
    return n;
}
