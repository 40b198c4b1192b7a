// The LCD's placement, colour rules and paints, against the values the design states.
#include "shell/lcd_paint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

bool same(PlatformRgb a, PlatformRgb b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

std::unique_ptr<LcdBuffer> white_buffer() {
    auto buffer = std::make_unique<LcdBuffer>();
    *buffer = LcdBuffer{};
    std::memset(buffer->pixels, 0xFF, sizeof buffer->pixels);
    return buffer;
}

TEST(LcdPlacement, AtHalfScaleAndSqueezed) {
    struct Case {
        bool squeezed;
        double scale;
        PlatformRect window;
        int32_t content_top;
        int32_t content_height;
    };
    const Case cases[] = {
        {false, 0.5, {56, 130, 384, 216}, 152, 194},
        {true, 0.5, {14, 38, 384, 216}, 60, 194},
        {false, 1.0, {114, 260, 768, 432}, 304, 388},
        // 600 / 2046: S(v) = 2 x trunc(v x k).
        {false, 600.0 / 2046, {32, 76, 224, 126}, 88, 114},
    };
    for (const Case& c : cases) {
        const LcdPlacement p = shell_lcd_placement(c.squeezed, c.scale);
        const PlatformRect r = shell_lcd_window_rect(p);
        EXPECT_EQ(r.left, c.window.left);
        EXPECT_EQ(r.top, c.window.top);
        EXPECT_EQ(r.width, c.window.width);
        EXPECT_EQ(r.height, c.window.height);
        EXPECT_EQ(p.content_top, c.content_top);
        EXPECT_EQ(p.content_height, c.content_height);
    }
}

TEST(LcdColour, BitmapAndPixelRules) {
    struct Case {
        uint16_t value;
        PlatformRgb bitmap;
        PlatformRgb full;
        PlatformRgb eight;
    };
    const Case cases[] = {
        {0xFFFF, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
        {0x0000, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {0x8410, {132, 130, 132}, {128, 128, 128}, {255, 255, 255}},
        {0xF800, {255, 0, 0}, {248, 0, 0}, {255, 0, 0}},
        {0x07E0, {0, 255, 0}, {0, 252, 0}, {0, 255, 0}},
        {0x001F, {0, 0, 255}, {0, 0, 248}, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        const uint8_t hi = static_cast<uint8_t>(c.value >> 8);
        const uint8_t lo = static_cast<uint8_t>(c.value);
        EXPECT_TRUE(same(shell_lcd_convert_pixel(c.value), c.bitmap)) << std::hex << c.value;
        EXPECT_TRUE(same(shell_lcd_pixel_colour(hi, lo, true), c.full)) << std::hex << c.value;
        EXPECT_TRUE(same(shell_lcd_pixel_colour(hi, lo, false), c.eight)) << std::hex << c.value;
    }
}

TEST(LcdPaint, WholeLcdLandsAtItsPlace) {
    auto buffer = white_buffer();
    lcd_buffer_set_pixel(*buffer, 0, 0, 0xF800);
    lcd_buffer_set_pixel(*buffer, 383, 215, 0x001F);
    PlatformImage surface(498, 1023, PlatformRgb{1, 2, 3});
    const LcdPlacement p = shell_lcd_placement(false, 0.5);
    const PlatformRect changed = shell_lcd_paint_all(surface, *buffer, p);
    EXPECT_EQ(changed.left, 56);
    EXPECT_EQ(changed.width, 384);
    EXPECT_TRUE(same(surface.pixel(56, 130), PlatformRgb{255, 0, 0}));
    EXPECT_TRUE(same(surface.pixel(56 + 383, 130 + 215), PlatformRgb{0, 0, 255}));
    EXPECT_TRUE(same(surface.pixel(57, 130), PlatformRgb{255, 255, 255}));
    EXPECT_TRUE(same(surface.pixel(55, 130), PlatformRgb{1, 2, 3}));
    EXPECT_TRUE(same(surface.pixel(56, 130 + 216), PlatformRgb{1, 2, 3}));

    // With the LCD off nothing is painted.
    buffer->lcd_off = 1;
    PlatformImage untouched(498, 1023, PlatformRgb{1, 2, 3});
    EXPECT_EQ(shell_lcd_paint_all(untouched, *buffer, p).width, 0);
    EXPECT_TRUE(same(untouched.pixel(56, 130), PlatformRgb{1, 2, 3}));
}

TEST(LcdPaint, AreaRules) {
    auto buffer = white_buffer();
    for (int32_t x = 0; x < LCD_WIDTH; ++x) {
        for (int32_t y = 0; y < LCD_HEIGHT; ++y) lcd_buffer_set_pixel(*buffer, x, y, 0);
    }
    const LcdPlacement p = shell_lcd_placement(false, 0.5);
    struct Case {
        int32_t x, y, width, height;
        PlatformRect changed;
    };
    const Case cases[] = {
        // Rows 24..30 repaint everything below the status band (rows 22..215).
        {0, 24, 384, 7, {56, 152, 384, 194}},
        {-1, 5, 1, 1, {56, 130, 384, 216}},
        {10, 10, 0, 5, {0, 0, 0, 0}},
        {10, 10, 5, 0, {0, 0, 0, 0}},
        {10, 20, 3, 2, {56 + 10, 130 + 20, 3, 2}},
        {383, 215, 1, 1, {56 + 383, 130 + 215, 1, 1}},
        // Outside the display: clipped, nothing read or written outside the buffer.
        {380, 210, 100, 100, {56 + 380, 130 + 210, 4, 6}},
        {500, 500, 2, 2, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PlatformImage surface(498, 1023, PlatformRgb{9, 9, 9});
        const PlatformRect r =
            shell_lcd_paint_area(surface, *buffer, p, c.x, c.y, c.width, c.height, true);
        EXPECT_EQ(r.left, c.changed.left) << c.x << "," << c.y;
        EXPECT_EQ(r.top, c.changed.top) << c.x << "," << c.y;
        EXPECT_EQ(r.width, c.changed.width) << c.x << "," << c.y;
        EXPECT_EQ(r.height, c.changed.height) << c.x << "," << c.y;
        if (r.width > 0) {
            EXPECT_TRUE(same(surface.pixel(r.left, r.top), PlatformRgb{0, 0, 0}));
        }
        // Only what was reported changed.
        EXPECT_TRUE(same(surface.pixel(r.left + r.width, r.top + r.height), PlatformRgb{9, 9, 9}));
    }
}

TEST(LcdPaint, SinglePixelsFillTheirCellAtLargeScales) {
    auto buffer = white_buffer();
    lcd_buffer_set_pixel(*buffer, 4, 5, 0xF800);
    PlatformImage surface(996, 2046);
    const LcdPlacement p = shell_lcd_placement(false, 1.0);
    const PlatformRect r = shell_lcd_paint_area(surface, *buffer, p, 4, 5, 1, 1, true);
    EXPECT_EQ(r.left, 114 + 8);
    EXPECT_EQ(r.top, 260 + 10);
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(r.height, 2);
    EXPECT_TRUE(same(surface.pixel(r.left + 1, r.top + 1), PlatformRgb{248, 0, 0}));
}

}  // namespace
