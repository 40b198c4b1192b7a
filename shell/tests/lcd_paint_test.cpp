// The LCD's placement, colour rules and paints, against the values the design states.
#include "shell/lcd_paint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

namespace {

// Compares channel by channel and returns a plain bool, so the tests wrap it in EXPECT_TRUE; a
// failure then reports no colour values unless the test streams some context.
bool same(PlatformRgb a, PlatformRgb b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Every pixel of the buffer from the next number of a fixed pseudo-random sequence.
template <typename ColourOf>
void fill_random(LcdBuffer& buffer, uint32_t seed, ColourOf colour_of) {
    for (int32_t y = 0; y < LCD_HEIGHT; ++y) {
        for (int32_t x = 0; x < LCD_WIDTH; ++x) {
            // The unsigned arithmetic wraps modulo 2^32, and the seed advances before its first
            // use. In such a sequence bit k repeats after 2^(k+1) steps, so callers take bits from
            // 16 up: bit 16 repeats after 131072 steps, more than the 384 x 216 = 82944 pixels of
            // the display.
            seed = seed * 1103515245u + 12345u;
            lcd_buffer_set_pixel(buffer, x, y, colour_of(seed));
        }
    }
}

// Walks the size of a alone, so b must be at least as large; the callers create both images with
// the same dimensions.
int32_t differing_pixels(const PlatformImage& a, const PlatformImage& b) {
    int32_t count = 0;
    for (int32_t y = 0; y < a.height(); ++y) {
        for (int32_t x = 0; x < a.width(); ++x) {
            if (!same(a.pixel(x, y), b.pixel(x, y))) ++count;
        }
    }
    return count;
}

// Every field outside the pixels is zero, which leaves lcd_off at 0 so that the paints take
// effect. Filling each byte with 0xFF makes every 16-bit pixel 0xFFFF, white whatever the byte
// order.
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
        // Not S of the design height but what is left of the window below content_top. In the last
        // case that is 76 + 126 - 88 = 114, where scaling 194 on its own would give 2 x
        // trunc(56.9) = 112.
        int32_t content_height;
    };
    // The doubling comes after the truncation, so the results are even. For the last case k is
    // about 0.2933: the width is 2 x trunc(384 x k) = 2 x 112 = 224 and the height 2 x trunc(216 x
    // k) = 2 x 63 = 126.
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
    // The bitmap rule repeats a channel's high bits in its low ones: 0x8410 holds 16, 32, 16,
    // giving 128 + 4, 128 + 2, 128 + 4. The full pixel rule only shifts, giving 128 for each and
    // 248 for a full red, yet 0xFFFF still comes out as 255 in all channels. The eight-colour rule
    // yields only 0 or 255 per channel.
    const Case cases[] = {
        {0xFFFF, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
        {0x0000, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {0x8410, {132, 130, 132}, {128, 128, 128}, {255, 255, 255}},
        {0xF800, {255, 0, 0}, {248, 0, 0}, {255, 0, 0}},
        {0x07E0, {0, 255, 0}, {0, 252, 0}, {0, 255, 0}},
        {0x001F, {0, 0, 255}, {0, 0, 248}, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        // The pixel rule takes the value as two bytes, high byte first: 0x8410 is passed as 0x84
        // and 0x10.
        const uint8_t hi = static_cast<uint8_t>(c.value >> 8);
        const uint8_t lo = static_cast<uint8_t>(c.value);
        EXPECT_TRUE(same(shell_lcd_convert_pixel(c.value), c.bitmap)) << std::hex << c.value;
        EXPECT_TRUE(same(shell_lcd_pixel_colour(hi, lo, true), c.full)) << std::hex << c.value;
        EXPECT_TRUE(same(shell_lcd_pixel_colour(hi, lo, false), c.eight)) << std::hex << c.value;
    }
}

TEST(LcdPaint, WholeLcdLandsAtItsPlace) {
    auto buffer = white_buffer();
    // Opposite corners get different colours, so a shifted, mirrored or cropped paint cannot match
    // both expectations.
    lcd_buffer_set_pixel(*buffer, 0, 0, 0xF800);
    lcd_buffer_set_pixel(*buffer, 383, 215, 0x001F);
    // None of the painted colours equals the background, so a pixel next to the display that still
    // holds it was not touched.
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
    // Black differs from the surface's grey 9, so the first reported pixel shows whether it was
    // really painted.
    for (int32_t x = 0; x < LCD_WIDTH; ++x) {
        for (int32_t y = 0; y < LCD_HEIGHT; ++y) lcd_buffer_set_pixel(*buffer, x, y, 0);
    }
    const LcdPlacement p = shell_lcd_placement(false, 0.5);
    struct Case {
        int32_t x, y, width, height;
        PlatformRect changed;
    };
    // The start (0, 24) and the x of -1 widen the request: the first to 216 - 22 = 194 rows from
    // 130 + 22 = 152, the second to the whole display. Clipping keeps the start and cuts the size:
    // from (380, 210) only 384 - 380 = 4 columns and 216 - 210 = 6 rows remain.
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
        // A fresh surface for each case, so that no earlier paint can hide a wrong one.
        PlatformImage surface(498, 1023, PlatformRgb{9, 9, 9});
        const PlatformRect r =
            shell_lcd_paint_area(surface, *buffer, p, c.x, c.y, c.width, c.height, true);
        EXPECT_EQ(r.left, c.changed.left) << c.x << "," << c.y;
        EXPECT_EQ(r.top, c.changed.top) << c.x << "," << c.y;
        EXPECT_EQ(r.width, c.changed.width) << c.x << "," << c.y;
        EXPECT_EQ(r.height, c.changed.height) << c.x << "," << c.y;
        // An empty result has no first pixel to look at; its corner check below falls on (0, 0),
        // which must keep the background.
        if (r.width > 0) {
            EXPECT_TRUE(same(surface.pixel(r.left, r.top), PlatformRgb{0, 0, 0}));
        }
        // Only what was reported changed.
        EXPECT_TRUE(same(surface.pixel(r.left + r.width, r.top + r.height), PlatformRgb{9, 9, 9}));
    }
}

// The rectangle step alone: no special places (x -1, the status band's (0, 24)) and no LCD-off
// test of its own; height 0 paints nothing, width 0 too (an empty rectangle).
TEST(LcdPaint, RectangleStep) {
    auto buffer = white_buffer();
    lcd_buffer_set_pixel(*buffer, 0, 24, 0xF800);
    const LcdPlacement p = shell_lcd_placement(false, 0.5);
    PlatformImage surface(498, 1023, PlatformRgb{9, 9, 9});
    // The same start (0, 24) that makes shell_lcd_paint_area repaint 194 rows stays a 2 x 1
    // rectangle here.
    const PlatformRect r = shell_lcd_paint_rect(surface, *buffer, p, 0, 24, 2, 1, true);
    EXPECT_EQ(r.left, 56);
    EXPECT_EQ(r.top, 130 + 24);
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(r.height, 1);
    // 248 and not 255: this step colours by the pixel rule, while shell_lcd_paint_all uses the
    // bitmap rule.
    EXPECT_TRUE(same(surface.pixel(56, 154), PlatformRgb{248, 0, 0}));
    EXPECT_TRUE(same(surface.pixel(57, 154), PlatformRgb{255, 255, 255}));
    EXPECT_TRUE(same(surface.pixel(56, 155), PlatformRgb{9, 9, 9}));
    for (const auto& [width, height] : {std::pair{3, 0}, std::pair{0, 3}}) {
        EXPECT_EQ(shell_lcd_paint_rect(surface, *buffer, p, 5, 5, width, height, true).width, 0);
    }
}

TEST(LcdPaint, SinglePixelsFillTheirCellAtLargeScales) {
    auto buffer = white_buffer();
    lcd_buffer_set_pixel(*buffer, 4, 5, 0xF800);
    PlatformImage surface(996, 2046);
    const LcdPlacement p = shell_lcd_placement(false, 1.0);
    // At scale 1.0 the display is 768 pixels wide, so each LCD pixel covers a 2 x 2 cell; pixel
    // (4, 5) starts at 114 + 4 x 2 and 260 + 5 x 2.
    const PlatformRect r = shell_lcd_paint_area(surface, *buffer, p, 4, 5, 1, 1, true);
    EXPECT_EQ(r.left, 114 + 8);
    EXPECT_EQ(r.top, 260 + 10);
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(r.height, 2);
    EXPECT_TRUE(same(surface.pixel(r.left + 1, r.top + 1), PlatformRgb{248, 0, 0}));
}

TEST(LcdPaint, BelowOneToOneTheDisplayIsShrunkSmoothly) {
    // Scale 0.5 is the one-to-one size, 384 window pixels for 384 LCD pixels, and counts as not
    // shrunk; the limit itself is excluded.
    EXPECT_FALSE(shell_lcd_shrunk(shell_lcd_placement(false, 0.5)));
    EXPECT_FALSE(shell_lcd_shrunk(shell_lcd_placement(false, 0.75)));
    EXPECT_TRUE(shell_lcd_shrunk(shell_lcd_placement(false, 0.4999)));

    // Text-like strokes: black columns one pixel wide, every third column.
    auto buffer = white_buffer();
    for (int32_t x = 0; x < LCD_WIDTH; x += 3) {
        for (int32_t y = 30; y < 60; ++y) lcd_buffer_set_pixel(*buffer, x, y, 0);
    }
    // 1366 x 768: the face at 768 / 2046, the LCD 2 x trunc(384 x 0.375) = 288 pixels across.
    const LcdPlacement p = shell_lcd_placement(false, 768.0 / 2046);
    const PlatformRect lcd = shell_lcd_window_rect(p);
    ASSERT_EQ(lcd.width, 288);
    PlatformImage surface(373, 768);
    shell_lcd_paint_all(surface, *buffer, p);
    // Every stroke shows as grey: none is dropped, and none is shown at full black either
    // (each window pixel takes its share of the white around it).
    const int32_t row = lcd.top + lcd.height * 45 / LCD_HEIGHT;
    int32_t greys = 0;
    // The sampled row lies inside the strokes' rows 30 to 59, so white comes only from the sides.
    // A window pixel spans 384 / 288 = 1.33 LCD columns, wider than a stroke, which is why no
    // value may reach 0.
    for (int32_t x = lcd.left; x < lcd.left + lcd.width; ++x) {
        const uint8_t v = surface.pixel(x, row).red;
        EXPECT_GT(v, 0) << x;
        if (v < 200) ++greys;
    }
    // Evaluated from the left in integers: 384 / 3 = 128 strokes, then 128 x 288 / 384 = 96 dark
    // pixels at least.
    EXPECT_GE(greys, LCD_WIDTH / 3 * 288 / LCD_WIDTH);
}

TEST(LcdPaint, ShrunkPartsMatchAWholePaint) {
    // Black and white only, where the bitmap rule and the pixel rule agree.
    auto buffer = white_buffer();
    fill_random(*buffer, 12345, [](uint32_t r) -> uint16_t { return (r >> 16 & 1) ? 0 : 0xFFFF; });
    const LcdPlacement p = shell_lcd_placement(false, 710.0 / 2046);
    PlatformImage surface(345, 710, PlatformRgb{9, 9, 9});
    shell_lcd_paint_all(surface, *buffer, p);

    struct Change {
        int32_t x, y, width, height;
    };
    // Two corners, an inner block and a strip on the bottom rows. None starts at (0, 24) or at x
    // -1, which would widen the repaint and no longer test a partial one.
    const Change changes[] = {{0, 0, 1, 1}, {383, 215, 1, 1}, {100, 50, 37, 20}, {5, 211, 300, 5}};
    for (const Change& c : changes) {
        for (int32_t y = c.y; y < c.y + c.height; ++y) {
            for (int32_t x = c.x; x < c.x + c.width; ++x) {
                // Inverting swaps black and white, so every pixel of the part really changes and a
                // skipped one shows up.
                lcd_buffer_set_pixel(*buffer, x, y, lcd_buffer_pixel(*buffer, x, y) ^ 0xFFFF);
            }
        }
        // The surface carries over from change to change, while the expected image is painted from
        // scratch. At this scale a window pixel on the part's edge also mixes LCD pixels outside
        // it, and those edges must match too.
        const PlatformRect changed =
            shell_lcd_paint_area(surface, *buffer, p, c.x, c.y, c.width, c.height, true);
        EXPECT_FALSE(platform_rect_empty(changed));
        PlatformImage expected(345, 710, PlatformRgb{9, 9, 9});
        shell_lcd_paint_all(expected, *buffer, p);
        EXPECT_EQ(differing_pixels(surface, expected), 0) << c.x << "," << c.y;
    }
}

TEST(LcdPaint, AChangedPartAloneMatchesAWholePaintAtEveryScale) {
    // Any colour: the part is painted by the whole paint's own rule.
    auto buffer = white_buffer();
    fill_random(*buffer, 777, [](uint32_t r) { return static_cast<uint16_t>(r >> 16); });
    struct Change {
        int32_t x, y, width, height;
    };
    // The last two parts overhang the left and right edges, so the loops below also pass x from -3
    // and up to 429 to the buffer's pixel functions; the test relies on these accepting
    // coordinates outside the display.
    const Change changes[] = {{0, 0, 1, 1},     {383, 215, 1, 1}, {100, 50, 37, 20},
                              {5, 211, 300, 5}, {-3, 7, 10, 2},   {380, 100, 50, 9}};
    // Shrunk (a small screen), 1:1 and enlarged.
    for (const double scale : {710.0 / 2046, 0.5, 0.75}) {
        const LcdPlacement p = shell_lcd_placement(false, scale);
        const PlatformRect lcd = shell_lcd_window_rect(p);
        // Three spare pixels to the right and below keep the background, so a paint that runs past
        // the display counts as a difference.
        const int32_t width = lcd.left + lcd.width + 3;
        const int32_t height = lcd.top + lcd.height + 3;
        PlatformImage surface(width, height, PlatformRgb{9, 9, 9});
        shell_lcd_paint_all(surface, *buffer, p);
        for (const Change& c : changes) {
            for (int32_t y = c.y; y < c.y + c.height; ++y) {
                for (int32_t x = c.x; x < c.x + c.width; ++x) {
                    // Adding a non-zero constant modulo 2^16 changes every value, even at the top:
                    // 0xFFFF becomes 0x0840.
                    lcd_buffer_set_pixel(
                        *buffer, x, y,
                        static_cast<uint16_t>(lcd_buffer_pixel(*buffer, x, y) + 0x0841));
                }
            }
            // Unlike shell_lcd_paint_area, this follows the bitmap rule of the whole paint, so
            // random colours can be compared exactly.
            const PlatformRect changed = shell_lcd_paint_changed(
                surface, *buffer, p, PlatformRect{c.x, c.y, c.width, c.height});
            EXPECT_FALSE(platform_rect_empty(changed));
            PlatformImage expected(width, height, PlatformRgb{9, 9, 9});
            shell_lcd_paint_all(expected, *buffer, p);
            EXPECT_EQ(differing_pixels(surface, expected), 0) << scale << ": " << c.x << "," << c.y;
        }
        // Nothing changed, nothing painted.
        EXPECT_TRUE(platform_rect_empty(
            shell_lcd_paint_changed(surface, *buffer, p, PlatformRect{0, 0, 0, 0})));
    }
}

}  // namespace
