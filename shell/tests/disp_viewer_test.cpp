// The image viewer's logic: both pixel layouts, the read-out line, the pixel under a point at
// several zooms, the zoom's limits and sizes, the grid, and a capture picture turned into the
// viewer's bytes.
#include "shell/disp_viewer.h"

#include <gtest/gtest.h>

namespace {

bool same(PlatformRgb a, PlatformRgb b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(DispViewer, SixteenBitPixelAndItsReadOut) {
    std::vector<uint8_t> picture(VIEWER_PICTURE_BYTES, 0);
    // A pixel is two bytes, high byte first: F8 00 is the word f800, whose top five bits (31)
    // shifted up by three give red 248.
    picture[0] = 0xF8;
    picture[1] = 0x00;
    picture[2] = 0xFF;
    picture[3] = 0xFF;
    const PlatformRgb red = disp_viewer_pixel_channels(picture, ViewerLayout::BITS16, 0, 0);
    EXPECT_TRUE(same(red, {248, 0, 0}));
    EXPECT_EQ(disp_viewer_readout({0, 0}, red), "(X,Y,color[R,G,B]) = (0,0,f800[248,0,0])");
    // Row comes before column here, so 0, 1 is the second pixel, bytes 2 and 3. Plain shifts would
    // turn ffff into 248, 252, 248; white must come out as full 255s.
    const PlatformRgb white = disp_viewer_pixel_channels(picture, ViewerLayout::BITS16, 0, 1);
    EXPECT_TRUE(same(white, {255, 255, 255}));
    EXPECT_EQ(disp_viewer_readout({383, 215}, white),
              "(X,Y,color[R,G,B]) = (383,215,ffff[255,255,255])");
}

TEST(DispViewer, ThreeBitPixelsTwoToAByte) {
    std::vector<uint8_t> picture(VIEWER_PICTURE_BYTES, 0);
    // The high nibble is the left pixel, with red, green and blue in bits 4, 2 and 1: 6 is yellow,
    // 1 is blue.
    picture[0] = 0x61;
    EXPECT_TRUE(
        same(disp_viewer_pixel_channels(picture, ViewerLayout::BITS3, 0, 0), {255, 255, 0}));
    EXPECT_TRUE(same(disp_viewer_pixel_channels(picture, ViewerLayout::BITS3, 0, 1), {0, 0, 255}));
    // Row 1 starts 192 bytes on.
    picture[192] = 0x70;
    EXPECT_TRUE(
        same(disp_viewer_pixel_channels(picture, ViewerLayout::BITS3, 1, 0), {255, 255, 255}));
    // Short data reads as black rather than past its end.
    EXPECT_TRUE(same(disp_viewer_pixel_channels({0xFF}, ViewerLayout::BITS16, 5, 5), {0, 0, 0}));
}

TEST(DispViewer, PixelUnderAPoint) {
    struct Case {
        PlatformPoint point;
        int32_t zoom;
        bool inside;
        PlatformPoint pixel;
    };
    // The picture starts at (10, 80) at every zoom. The cases fit a division that truncates toward
    // zero, so points less than one zoomed pixel before the edge still count as pixel 0: at zoom
    // 3, y 78 gives -2 / 3 = 0, but 77 gives -1 and is outside.
    const Case cases[] = {
        {{10, 80}, 1, true, {0, 0}},
        {{393, 295}, 1, true, {383, 215}},
        {{394, 100}, 1, false, {}},
        {{9, 100}, 1, false, {}},
        {{10, 79}, 1, false, {}},
        {{10, 79}, 2, true, {0, 0}},
        {{30, 78}, 3, true, {6, 0}},
        {{30, 77}, 3, false, {}},
        {{10 + 3839, 80 + 2159}, 10, true, {383, 215}},
    };
    for (const Case& c : cases) {
        const auto pixel = disp_viewer_pixel_at(c.point, c.zoom);
        // Must stop the test on a mismatch, since the pixel is dereferenced below.
        ASSERT_EQ(pixel.has_value(), c.inside) << c.point.x << "," << c.point.y << " x" << c.zoom;
        if (!c.inside) continue;
        EXPECT_EQ(pixel->x, c.pixel.x);
        EXPECT_EQ(pixel->y, c.pixel.y);
    }
}

TEST(DispViewer, ZoomLimitsSizesAndGrid) {
    EXPECT_EQ(disp_viewer_zoom_step(10, 1), 10);
    EXPECT_EQ(disp_viewer_zoom_step(9, 1), 10);
    EXPECT_EQ(disp_viewer_zoom_step(1, -1), 1);
    EXPECT_EQ(disp_viewer_zoom_step(2, -1), 1);
    // 384 and 216 pixels plus borders: 10 on each side, 80 above and 10 below.
    EXPECT_EQ(disp_viewer_client_size(1).width, 404);
    EXPECT_EQ(disp_viewer_client_size(1).height, 306);
    const PlatformImage white(VIEWER_WIDTH, VIEWER_HEIGHT);
    const PlatformImage big = disp_viewer_zoomed(white, 10, false);
    EXPECT_EQ(big.width(), 3840);
    EXPECT_EQ(big.height(), 2160);
    // At zoom 3 column 0 covers x 0 to 2, so its line takes the first x of column 1 and the
    // picture keeps its size.
    const PlatformImage grid = disp_viewer_zoomed(white, 3, true);
    EXPECT_TRUE(same(grid.pixel(3, 1), {0, 0, 0}));  // the line after column 0
    EXPECT_TRUE(same(grid.pixel(1, 3), {0, 0, 0}));  // the line after row 0
    EXPECT_TRUE(same(grid.pixel(1, 1), {255, 255, 255}));
    EXPECT_TRUE(same(grid.pixel(0, 0), {255, 255, 255}));  // no line before the first
}

TEST(DispViewer, CapturePictureBecomesTheViewersBytes) {
    PlatformImage eight(VIEWER_WIDTH, VIEWER_HEIGHT);
    // Channels of only 0 or 255 select the three-bit layout.
    eight.set_pixel(0, 0, {255, 255, 0});
    eight.set_pixel(1, 0, {0, 0, 255});
    const auto three = disp_viewer_from_rgb(eight);
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ(three->layout, ViewerLayout::BITS3);
    EXPECT_EQ(three->bytes.size(), VIEWER_PICTURE_BYTES);
    EXPECT_EQ(three->bytes[0], 0x61);
    // Pixels 2 and 3 were never set; a new image is white, so both nibbles are 7.
    EXPECT_EQ(three->bytes[1], 0x77);

    PlatformImage full(VIEWER_WIDTH, VIEWER_HEIGHT);
    full.set_pixel(2, 1, {248, 0, 0});
    // Each channel is a multiple of its 5-6-5 step (8, 4, 8), so the way back loses nothing.
    full.set_pixel(3, 1, {8, 4, 16});
    const auto sixteen = disp_viewer_from_rgb(full);
    ASSERT_TRUE(sixteen.has_value());
    EXPECT_EQ(sixteen->layout, ViewerLayout::BITS16);
    const PlatformImage back = disp_viewer_picture(sixteen->bytes, ViewerLayout::BITS16);
    EXPECT_TRUE(same(back.pixel(2, 1), {248, 0, 0}));
    EXPECT_TRUE(same(back.pixel(3, 1), {8, 4, 16}));
    EXPECT_TRUE(same(back.pixel(0, 0), {255, 255, 255}));

    // The width fits but 192 rows are not 216: another size is refused, not padded.
    EXPECT_FALSE(disp_viewer_from_rgb(PlatformImage(384, 192)).has_value());
}

}  // namespace
