// Display memory and drawing tests' shared parts: what reaches the shell through the headless
// host, drawings as small character pictures of a screen region, and the fixture that resets
// the display and the examination state. Set QEL_DISPLAY_DUMP to a folder to save the display
// after every test as a picture there (PNG when the test binary is built with libpng, else
// binary PPM).

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/host.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"

// The helpers have names of their own, apart from those of the other test files linked
// with them.
namespace display_tests {

struct Sent {
    int32_t id;
    int32_t a, b, c, d;
    bool operator==(const Sent&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Sent& s) {
    return os << "{" << s.id << ": " << s.a << ", " << s.b << ", " << s.c << ", " << s.d << "}";
}

// What reached the shell through the headless host, oldest first.
inline std::vector<Sent> sent_to(const HeadlessHost& host) {
    std::vector<Sent> out;
    for (const HostMessage& m : host.log()) {
        out.push_back({m.id, m.args[0], m.args[1], m.args[2], m.args[3]});
    }
    return out;
}

inline Sent rect_msg(int32_t x, int32_t y, int32_t w, int32_t h) {
    return {HOST_MSG_LCD_REFRESH_RECT, x, y, w, h};
}

constexpr uint16_t RED = 0xF800;
constexpr uint16_t BLUE = 0x001F;
constexpr uint16_t GREEN = 0x07E0;

inline char pixel_char(uint16_t c) {
    switch (c) {
        case RGB565_WHITE:
            return '.';
        case RGB565_BLACK:
            return '#';
        case RED:
            return 'r';
        case BLUE:
            return 'b';
        case GREEN:
            return 'g';
        default:
            return '?';
    }
}

// The screen region (x, y, w, h), one character a pixel, rows separated by '|'.
inline std::string screen_art(int32_t x, int32_t y, int32_t w, int32_t h) {
    std::string s;
    for (int32_t row = y; row < y + h; ++row) {
        if (row != y) s += '|';
        for (int32_t col = x; col < x + w; ++col) s += pixel_char(disp_get_pixel_screen(row, col));
    }
    return s;
}

inline std::string content_art(int32_t x, int32_t y, int32_t w, int32_t h) {
    return screen_art(x, y + DISP_STATUS_ROWS, w, h);
}

inline std::vector<uint8_t> vram_copy() {
    return {Vram, Vram + VRAM_BYTES};
}

// The colour of screen pixel (x, y) in a copy of Vram.
inline uint16_t pixel_in(const std::vector<uint8_t>& vram, int32_t x, int32_t y) {
    const size_t at = static_cast<size_t>(y) * VRAM_ROW_BYTES + 2 * static_cast<size_t>(x);
    return static_cast<uint16_t>(vram[at] << 8 | vram[at + 1]);
}

// Number of Vram pixels that differ from the colour.
inline int count_not(uint16_t colour) {
    int n = 0;
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) n += disp_get_pixel_screen(y, x) != colour;
    }
    return n;
}

inline void paint_content(uint16_t colour) {
    disp_vram_fill(0, colour);
}

// Not the screen tests' fixture (testsupport/screen_fixture.h): base's tests include nothing of
// the layers above; the tests that watch the shell attach a host of their own.
class DisplayFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        host_reset();
        exam_state_reset();
        disp_reset();
    }
    void TearDown() override {
        dump_display_for_review();
        host_reset();
        exam_state_reset();
        disp_reset();
    }
};

using DisplayColour = DisplayFixture;
using DisplayPixels = DisplayFixture;
using DisplayChanged = DisplayFixture;
using DisplayShapes = DisplayFixture;
using DisplayFills = DisplayFixture;
using DisplayBitmaps = DisplayFixture;
using DisplayReadBack = DisplayFixture;
using DisplayStatus = DisplayFixture;

}  // namespace display_tests

using namespace display_tests;
