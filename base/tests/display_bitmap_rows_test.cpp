// Plain bitmaps (no key colour, effect, combining or blend) are copied into vram row by row;
// every other bitmap goes pixel by pixel. Drawn over black with COMBINE_OR, a bitmap takes the
// pixel-by-pixel way and must leave the same vram as drawn plain: here for every pixel type, odd
// widths (padded rows), source offsets and the clipping at the right and bottom edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "base/display.h"
#include "base/host.h"

namespace {

struct RowsCase {
    uint8_t type;
    int32_t x, y, width, height, source_x, source_y;
    uint16_t colour_pair;
};

std::vector<uint8_t> vram_after(const BitmapRecord& drawn) {
    host_reset();
    disp_reset();
    std::memset(Vram, 0, sizeof(Vram));
    disp_bitmap_draw(&drawn, BITMAP_TO_VRAM);
    return std::vector<uint8_t>(Vram, Vram + sizeof(Vram));
}

TEST(DisplayBitmapRows, PlainCopyDrawsWhatThePixelLoopDraws) {
    const RowsCase cases[] = {
        {BITMAP_RGB565, 0, 0, 384, 216, 0, 0, 0},      // the whole display
        {BITMAP_RGB565, 7, 30, 13, 9, 3, 2, 0},        // offsets into the bitmap
        {BITMAP_RGB565, 370, 210, 40, 20, 1, 0, 0},    // cut at the right and the bottom
        {BITMAP_CODES4, 5, 40, 9, 5, 0, 0, 0},         // odd width: rows padded to 10
        {BITMAP_CODES4, 100, 24, 31, 17, 5, 3, 0},     // an odd first column
        {BITMAP_CODES4, 377, 200, 12, 30, 2, 1, 0},    // cut
        {BITMAP_MONO, 0, 50, 13, 4, 0, 0, 0x0700},     // rows padded to 16
        {BITMAP_MONO, 33, 60, 70, 11, 9, 4, 0x0205},   // first column inside a byte
        {BITMAP_MONO, 380, 212, 21, 9, 3, 0, 0x0F0E},  // cut
        {BITMAP_MONO, 10, 10, 8, 3, 7, 2, 0x1234},     // pair codes with high bits set
    };
    std::mt19937 random(20261228);
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int{c.type} << " at " << c.x << "," << c.y
                                        << " from " << c.source_x << "," << c.source_y);
        std::vector<uint8_t> data(static_cast<size_t>(2 * (c.width + 8) * c.height));
        for (uint8_t& b : data) b = static_cast<uint8_t>(random());
        BitmapRecord r{};
        r.x = c.x;
        r.y = c.y;
        r.source_x = c.source_x;
        r.source_y = c.source_y;
        r.width = c.width;
        r.height = c.height;
        r.pixel_type = c.type;
        r.data = data.data();
        r.colour_pair = c.colour_pair;
        r.transparent = COLOR_NONE;
        r.effect = BITMAP_EFFECT_NONE;
        r.combine = COMBINE_SET;
        const std::vector<uint8_t> plain = vram_after(r);
        r.combine = COMBINE_OR;
        const std::vector<uint8_t> by_pixel = vram_after(r);
        EXPECT_TRUE(plain == by_pixel);
        EXPECT_NE(plain, std::vector<uint8_t>(plain.size(), 0));
    }
    host_reset();
    disp_reset();
}

}  // namespace
