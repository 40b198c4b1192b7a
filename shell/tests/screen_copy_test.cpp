// The screen copy's picture: its size by zoom and frame, the frame ring, the colour rules of
// both display modes, the picture before the calculator thread exists, and a stored zoom
// outside the menu's.
#include "shell/screen_copy.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

bool same(PlatformRgb a, PlatformRgb b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
constexpr PlatformRgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// A white display buffer with one pixel set.
std::unique_ptr<LcdBuffer> buffer_with(int32_t x, int32_t y, uint16_t colour) {
    auto buffer = std::make_unique<LcdBuffer>();
    for (size_t i = 0; i < sizeof buffer->pixels; ++i) buffer->pixels[i] = 0xFF;
    const size_t at = (static_cast<size_t>(y) * 384 + x) * 2;
    buffer->pixels[at] = static_cast<uint8_t>(colour >> 8);
    buffer->pixels[at + 1] = static_cast<uint8_t>(colour);
    return buffer;
}

TEST(ScreenCopy, SizesByZoomAndFrame) {
    struct Case {
        int32_t zoom, outer, width, height;
    };
    for (const Case& c : {Case{1, 0, 384, 216}, Case{2, 0, 768, 432}, Case{3, 1, 1154, 650},
                          Case{1, 1, 386, 218}}) {
        const PlatformImage p = shell_capture_picture(nullptr, c.zoom, c.outer, false);
        EXPECT_EQ(p.width(), c.width) << c.zoom << " " << c.outer;
        EXPECT_EQ(p.height(), c.height) << c.zoom << " " << c.outer;
    }
}

TEST(ScreenCopy, FrameRingIsBlackAndTheDisplayInsideIt) {
    const auto buffer = buffer_with(0, 0, 0x0000);
    const PlatformImage p = shell_capture_picture(buffer.get(), 3, 1, true);
    for (int32_t x = 0; x < p.width(); ++x) {
        ASSERT_TRUE(same(p.pixel(x, 0), kBlack));
        ASSERT_TRUE(same(p.pixel(x, p.height() - 1), kBlack));
    }
    for (int32_t y = 0; y < p.height(); ++y) {
        ASSERT_TRUE(same(p.pixel(0, y), kBlack));
        ASSERT_TRUE(same(p.pixel(p.width() - 1, y), kBlack));
    }
    // The black display pixel (0, 0) is the 3 x 3 block from (1, 1); white follows it.
    EXPECT_TRUE(same(p.pixel(1, 1), kBlack));
    EXPECT_TRUE(same(p.pixel(3, 3), kBlack));
    EXPECT_TRUE(same(p.pixel(4, 4), kWhite));
    EXPECT_TRUE(same(p.pixel(p.width() - 2, p.height() - 2), kWhite));
}

TEST(ScreenCopy, ColourRulesOfBothModes) {
    struct Case {
        uint16_t value;
        bool full_colour;
        PlatformRgb colour;
    };
    const Case cases[] = {
        {0xFFFF, true, kWhite},      {0xFFFF, false, kWhite},     {0x8410, false, kWhite},
        {0xF800, true, {248, 0, 0}}, {0x001F, true, {0, 0, 248}}, {0x07E0, false, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        const auto buffer = buffer_with(383, 215, c.value);
        const PlatformImage p = shell_capture_picture(buffer.get(), 2, 0, c.full_colour);
        const PlatformRgb got = p.pixel(767, 431);
        EXPECT_TRUE(same(got, c.colour))
            << std::hex << c.value << " " << c.full_colour << ": " << int(got.red) << ","
            << int(got.green) << "," << int(got.blue);
        EXPECT_TRUE(same(p.pixel(766, 430), got));
    }
}

TEST(ScreenCopy, BeforeTheCalculatorThreadAWhiteArea) {
    const PlatformImage p = shell_capture_picture(nullptr, 1, 1, false);
    EXPECT_TRUE(same(p.pixel(0, 0), kBlack));
    for (int32_t y = 1; y <= 216; ++y) {
        for (int32_t x = 1; x <= 384; ++x) ASSERT_TRUE(same(p.pixel(x, y), kWhite));
    }
}

TEST(ScreenCopy, StoredZoomOutsideTheMenusIsTheMultiplier) {
    // A hand-edited "CaptZoom" of 4 or 10 enlarges by 4 or 10, as 1 to 3 do.
    for (int32_t zoom : {4, 10}) {
        EXPECT_TRUE(shell_capture_zoom_usable(zoom));
        const PlatformImage p = shell_capture_picture(nullptr, zoom, 1, false);
        EXPECT_EQ(p.width(), 2 + 384 * zoom) << zoom;
        EXPECT_EQ(p.height(), 2 + 216 * zoom) << zoom;
    }
    // No picture where none can be made: the copy does nothing.
    for (int32_t zoom : {0, -1, 11, 1000000}) {
        EXPECT_FALSE(shell_capture_zoom_usable(zoom)) << zoom;
        EXPECT_TRUE(shell_capture_picture(nullptr, zoom, 0, false).empty()) << zoom;
    }
    for (int32_t zoom : {1, 2, 3}) EXPECT_TRUE(shell_capture_zoom_usable(zoom));
}

}  // namespace
