// Off-screen pictures: clipping, inversion, copies and stretching.
#include "platform/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Also the colour of a new picture when none is given: several tests take a pixel that is still
// white as one that was never written.
constexpr PlatformRgb WHITE{255, 255, 255};
constexpr PlatformRgb RED{255, 0, 0};

bool same(PlatformRgb a, PlatformRgb b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A picture whose pixel (x, y) has red x and green y.
PlatformImage gradient(int32_t w, int32_t h) {
    // Each pixel's colour tells where it came from, so a misplaced copy shows up. This holds up to
    // 256 pixels a side, where the cast to a byte would wrap; the largest used here is 40 by 30.
    PlatformImage img(w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            img.set_pixel(x, y, PlatformRgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7});
        }
    }
    return img;
}

TEST(PlatformRect, ClipAndUnion) {
    struct Case {
        PlatformRect in;
        PlatformRect out;
    };
    // Right and bottom edges are exclusive: -5 with width 10 ends at 5, leaving 0 to 4, and a left
    // of 10 is already outside. An empty result is all zeros, not just zero wide. In the last case
    // left + width exceeds 32 bits, so the clip must not compute it as a plain int32_t sum.
    const Case cases[] = {
        {{-5, -5, 10, 10}, {0, 0, 5, 5}},
        {{8, 8, 10, 10}, {8, 8, 2, 2}},
        {{10, 0, 3, 3}, {0, 0, 0, 0}},
        {{2, 3, 0, 4}, {0, 0, 0, 0}},
        {{INT32_MAX - 1, 0, INT32_MAX, 5}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PlatformRect r = platform_rect_clip(c.in, PlatformSize{10, 10});
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.width, c.out.width);
        EXPECT_EQ(r.height, c.out.height);
    }
    // The columns run from 1 to 4 and from 10 to 11, so the union is 11 - 1 = 10 wide; the rows
    // run from 2 to 6 and from 0 to 1, so it is 6 high.
    const PlatformRect u = platform_rect_union({1, 2, 3, 4}, {10, 0, 1, 1});
    EXPECT_EQ(u.left, 1);
    EXPECT_EQ(u.top, 0);
    EXPECT_EQ(u.width, 10);
    EXPECT_EQ(u.height, 6);
    // An empty rectangle adds nothing. Were its corner counted, the union would start at 0 and be
    // 5 wide.
    const PlatformRect e = platform_rect_union({0, 0, 0, 0}, {3, 3, 2, 2});
    EXPECT_EQ(e.left, 3);
    EXPECT_EQ(e.width, 2);
}

TEST(PlatformImage, InvertTwiceRestoresAndClips) {
    PlatformImage img = gradient(6, 4);
    // The copy must own its pixels: if it shared them with img, the inversion would change both
    // and the comparisons would prove nothing.
    const PlatformImage before = img;
    img.invert_rect({4, 2, 10, 10});
    // The rectangle is cut to columns 4 and 5, rows 2 and 3. Pixel (5, 3) was (5, 3, 7), and each
    // part becomes 255 minus itself. Column 3, just beside the edge, must stay.
    EXPECT_TRUE(same(img.pixel(5, 3), PlatformRgb{250, 252, 248}));
    EXPECT_TRUE(same(img.pixel(3, 3), before.pixel(3, 3)));
    img.invert_rect({4, 2, 10, 10});
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 6; ++x) EXPECT_TRUE(same(img.pixel(x, y), before.pixel(x, y)));
    }
}

TEST(PlatformImage, LinesIncludeBothEnds) {
    PlatformImage img(5, 5);
    img.draw_line(1, 3, 3, 3, RED);
    img.draw_line(0, 0, 0, 2, RED);
    for (int32_t x = 1; x <= 3; ++x) EXPECT_TRUE(same(img.pixel(x, 3), RED));
    // One past the right end of the first line; (0, 3) below is both one past the lower end of the
    // second line and one before the start of the first.
    EXPECT_TRUE(same(img.pixel(4, 3), WHITE));
    EXPECT_TRUE(same(img.pixel(0, 2), RED));
    EXPECT_TRUE(same(img.pixel(0, 3), WHITE));
    img.draw_line(-10, 4, 10, 4, RED);  // clipped, not a crash
    EXPECT_TRUE(same(img.pixel(4, 4), RED));
}

TEST(PlatformImage, BlitClipsSourceAndDestination) {
    const PlatformImage src = gradient(4, 4);
    PlatformImage img(3, 3);
    // Source (x, y) goes to (x - 2, y + 2). Source row -1 doesn't exist, column 1 would land at -1
    // and row 1 at 3, so only source (2, 0) and (3, 0) arrive. Clipping the source's top must
    // shift the destination down by the same amount, or the rows would slip.
    img.blit(-1, 1, src, PlatformRect{1, -1, 3, 3});
    // Source (2, 0) lands at (0, 2); the rows and columns cut off stay white.
    EXPECT_TRUE(same(img.pixel(0, 2), src.pixel(2, 0)));
    EXPECT_TRUE(same(img.pixel(1, 2), src.pixel(3, 0)));
    EXPECT_TRUE(same(img.pixel(0, 1), WHITE));
    EXPECT_TRUE(same(img.pixel(2, 2), WHITE));
}

TEST(PlatformImage, DifferingAreaBoundsTheChangedPixelsInside) {
    struct Case {
        const char* what;
        std::vector<std::pair<PlatformPoint, PlatformRgb>> changes;
        PlatformRect inside;
        PlatformRect expected;
    };
    const PlatformRect whole{0, 0, 10, 8};
    const PlatformRect none{0, 0, 0, 0};
    // Unchanged pixels are (x, y, 7), so the single-byte cases alter one part alone. The two
    // corners are given as lower left and upper right, so the bounds must be taken per axis:
    // columns 2 to 7 and rows 1 to 6 make 6 by 6.
    const Case cases[] = {
        {"nothing changed", {}, whole, none},
        {"only the red byte", {{{5, 3}, {0, 3, 7}}}, whole, {5, 3, 1, 1}},
        {"only the blue byte", {{{5, 3}, {5, 3, 8}}}, whole, {5, 3, 1, 1}},
        {"first and last pixel", {{{0, 0}, RED}, {{9, 7}, RED}}, whole, whole},
        {"two corners", {{{2, 6}, RED}, {{7, 1}, RED}}, whole, {2, 1, 6, 6}},
        {"a change outside is not seen",
         {{{1, 1}, RED}, {{6, 5}, RED}},
         {3, 3, 7, 5},
         {6, 5, 1, 1}},
        {"clipped to the picture", {{{9, 0}, RED}}, {8, -4, 20, 6}, {9, 0, 1, 1}},
    };
    const PlatformImage before = gradient(10, 8);
    for (const Case& c : cases) {
        PlatformImage after = before;
        for (const auto& [at, colour] : c.changes) after.set_pixel(at.x, at.y, colour);
        const PlatformRect r = after.differing_area(before, c.inside);
        // The position of an empty result carries no meaning, so any empty rectangle matches an
        // expected empty one.
        EXPECT_TRUE(platform_rect_empty(r)
                        ? platform_rect_empty(c.expected)
                        : r.left == c.expected.left && r.top == c.expected.top &&
                              r.width == c.expected.width && r.height == c.expected.height)
            << c.what << ": " << r.left << "," << r.top << " " << r.width << "x" << r.height;
    }
    // Pictures of other sizes are compared where both have pixels.
    PlatformImage smaller(4, 4);
    // Makes the shared 4 by 4 corner identical first, so the one pixel set next is the only
    // difference, even though the area asked about is the full 10 by 8.
    smaller.blit(0, 0, before, PlatformRect{0, 0, 4, 4});
    smaller.set_pixel(3, 2, RED);
    const PlatformRect r = smaller.differing_area(before, whole);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.width, 1);
    EXPECT_EQ(r.height, 1);
}

TEST(PlatformImage, StretchNearestDoublesAndHalves) {
    const PlatformImage src = gradient(4, 2);
    PlatformImage big(8, 4);
    big.stretch_nearest({0, 0, 8, 4}, src, {0, 0, 4, 2});
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 8; ++x) EXPECT_TRUE(same(big.pixel(x, y), src.pixel(x / 2, y / 2)));
    }
    PlatformImage small(2, 1);
    small.stretch_nearest({0, 0, 2, 1}, src, {0, 0, 4, 2});
    // When halving, each pixel takes the upper left of the 2 by 2 block it stands for: column 1
    // maps to 1 * 4 / 2 = 2.
    EXPECT_TRUE(same(small.pixel(1, 0), src.pixel(2, 0)));

    // A part alone: the pixels inside `only` as the whole stretch writes them, no others.
    PlatformImage part(8, 4, RED);
    // Column 3 is the second half of source column 1. A stretch that restarted its count at the
    // edge of the part, and not at the edge of the whole target, would go wrong here.
    part.stretch_nearest({0, 0, 8, 4}, src, {0, 0, 4, 2}, {3, 1, 3, 2});
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const bool inside = x >= 3 && x < 6 && y >= 1 && y < 3;
            EXPECT_TRUE(same(part.pixel(x, y), inside ? big.pixel(x, y) : RED)) << x << "," << y;
        }
    }
}

TEST(PlatformImage, AreaAverageWeighsWhatEachPixelCovers) {
    // One row 0, 90, 180 shrunk to two pixels: each covers one and a half source pixels.
    PlatformImage src(3, 1);
    for (int32_t x = 0; x < 3; ++x) {
        const uint8_t v = static_cast<uint8_t>(90 * x);
        src.set_pixel(x, 0, PlatformRgb{v, v, v});
    }
    PlatformImage out(2, 1, RED);
    out.stretch_area_average({0, 0, 2, 1}, src, {0, 0, 3, 1}, {0, 0, 2, 1});
    // The first pixel covers 0 fully and half of 90, so 45 / 1.5 = 30; the second covers the other
    // half of 90 and all of 180, so 225 / 1.5 = 150.
    EXPECT_TRUE(same(out.pixel(0, 0), PlatformRgb{30, 30, 30}));
    EXPECT_TRUE(same(out.pixel(1, 0), PlatformRgb{150, 150, 150}));

    // A black and white checker halved becomes an even grey; a one-colour picture stays so.
    PlatformImage checker(4, 4);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            if ((x + y) % 2 == 0) checker.set_pixel(x, y, PlatformRgb{0, 0, 0});
        }
    }
    PlatformImage half(2, 2);
    half.stretch_area_average({0, 0, 2, 2}, checker, {0, 0, 4, 4}, {0, 0, 2, 2});
    // Each block holds two black and two white pixels: 510 / 4 = 127.5, which rounds up.
    EXPECT_TRUE(same(half.pixel(1, 1), PlatformRgb{128, 128, 128}));
    // Neither side divides evenly, so the pixels get unequal weights; these must still add up to
    // the full area, or a plain red would drift.
    PlatformImage plain(7, 5, RED);
    PlatformImage shrunk(3, 2);
    shrunk.stretch_area_average({0, 0, 3, 2}, plain, {0, 0, 7, 5}, {0, 0, 3, 2});
    EXPECT_TRUE(same(shrunk.pixel(2, 1), RED));

    // Means that lie exactly half way round up: 1, 127, 255, 1 in three pixels are 130 / 4,
    // 764 / 4 and 258 / 4 (the first one is lost to a rounding error in floating point).
    PlatformImage row(4, 1);
    // Counted in thirds, a source pixel is 3 wide and a target pixel 4. The sums are 3 * 1 + 127 =
    // 130, 2 * 127 + 2 * 255 = 764 and 255 + 3 * 1 = 258, hence 32.5, 191 and 64.5 before
    // rounding.
    const uint8_t values[] = {1, 127, 255, 1};
    for (int32_t x = 0; x < 4; ++x) row.set_pixel(x, 0, PlatformRgb{values[x], values[x], 0});
    PlatformImage three(3, 1);
    three.stretch_area_average({0, 0, 3, 1}, row, {0, 0, 4, 1}, {0, 0, 3, 1});
    EXPECT_TRUE(same(three.pixel(0, 0), PlatformRgb{33, 33, 0}));
    EXPECT_TRUE(same(three.pixel(1, 0), PlatformRgb{191, 191, 0}));
    EXPECT_TRUE(same(three.pixel(2, 0), PlatformRgb{65, 65, 0}));
}

TEST(PlatformImage, AreaAverageKeepsThinLinesAndRedrawsPartsAlike) {
    // Shrunk to 0.68 as the display on a small screen is, a one-pixel line never vanishes,
    // wherever it lies; taking the nearest pixel drops one line in three.
    constexpr int32_t W = 384;
    constexpr int32_t SHRUNK = 261;
    for (int32_t line = 0; line < W; ++line) {
        PlatformImage src(W, 1);
        src.set_pixel(line, 0, PlatformRgb{0, 0, 0});
        PlatformImage out(SHRUNK, 1);
        out.stretch_area_average({0, 0, SHRUNK, 1}, src, {0, 0, W, 1}, {0, 0, SHRUNK, 1});
        int darkest = 255;
        // Reading red is enough, since line and background are both grey. The explicit int is
        // needed because the two arguments have different types.
        for (int32_t x = 0; x < SHRUNK; ++x) darkest = std::min<int>(darkest, out.pixel(x, 0).red);
        // An output pixel covers 384 / 261, about 1.47 source pixels. At worst the line is split
        // evenly over two of them, each then 0.5 / 1.47 = 34% black, or about 168, so 180 leaves a
        // little room.
        EXPECT_LT(darkest, 180) << "line at " << line;
    }

    // Only the pixels asked for are written, each exactly as in a whole stretch; the picture
    // may hold only the part of the source those pixels cover.
    const PlatformImage src = gradient(40, 30);
    PlatformImage whole(64, 64, RED);
    whole.stretch_area_average({5, 7, 27, 19}, src, {0, 0, 40, 30}, {5, 7, 27, 19});
    PlatformImage part(64, 64, RED);
    // Same target and source as the whole stretch, with only the last rectangle smaller, so the
    // weights must come from the full mapping and not from the part.
    part.stretch_area_average({5, 7, 27, 19}, src, {0, 0, 40, 30}, {10, 9, 6, 4});
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            const bool inside = x >= 10 && x < 16 && y >= 9 && y < 13;
            EXPECT_TRUE(same(part.pixel(x, y), inside ? whole.pixel(x, y) : RED)) << x << "," << y;
        }
    }
    // The part's columns 10 to 15 are 5 to 10 within the target and draw on source columns 7 to
    // 16; its rows draw on source rows 3 to 9. The piece holds columns 7 to 18 and rows 2 to 11,
    // so everything needed is there.
    PlatformImage piece(12, 10);
    piece.blit(0, 0, src, {7, 2, 12, 10});
    PlatformImage from_piece(64, 64, RED);
    // The source rectangle keeps its full 40 by 30 size, which preserves the scale, and starts at
    // (-7, -2) so that source pixel (7, 2) falls on the piece's (0, 0). Most of it lies outside
    // the piece, which is allowed as long as the requested pixels don't draw on it.
    from_piece.stretch_area_average({5, 7, 27, 19}, piece, {-7, -2, 40, 30}, {10, 9, 6, 4});
    for (int32_t y = 9; y < 13; ++y) {
        for (int32_t x = 10; x < 16; ++x) {
            EXPECT_TRUE(same(from_piece.pixel(x, y), whole.pixel(x, y))) << x << "," << y;
        }
    }
}

}  // namespace
