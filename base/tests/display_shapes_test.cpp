// Display drawing of shapes and fills: lines with their styles and clipping, points, boxes,
// circles, the combine rules and the blend, fills of rectangles, blocks and rows. Drawings are
// compared as small character pictures of a screen region.

#include <random>

#include "base/tests/display_fixture.h"

namespace {

// Draws into Vram and reads the pixels back, as character art, as counts of pixels unlike a
// background, or as whole copies of Vram. Most shape tests hand a ShapeRecord and a PlotCursor to
// disp_draw_shape; the cursor names the target and carries the dash counter from draw to draw, so
// a pattern that must start at its beginning needs a fresh one. Shapes use content coordinates,
// whose row 0 is screen row 24, and painting the content leaves the 24 status rows black as the
// fixture's reset left them. Counts over the whole screen therefore subtract 24 * 384.
TEST_F(DisplayShapes, DiagonalLineDrawsOnePixelPerColumn) {
    paint_content(RGB565_WHITE);
    // The line spans 384 columns but 192 rows, so x is the longer axis: each column gets exactly
    // one pixel while most rows get two.
    disp_line(0, 0, 383, 191, STYLE_PLAIN, COLOR_RED);
    int red = 0;
    for (int32_t x = 0; x < DISP_WIDTH; ++x) {
        int in_column = 0;
        for (int32_t y = 0; y < DISP_HEIGHT; ++y) in_column += disp_get_pixel_screen(y, x) == RED;
        EXPECT_EQ(in_column, 1) << "column " << x;
        red += in_column;
    }
    EXPECT_EQ(red, 384);
    EXPECT_EQ(disp_get_pixel(0, 0), RED);
    EXPECT_EQ(disp_get_pixel(191, 383), RED);
    // Content row 0 lies just below these 24 rows. They stay black from the reset, so a pixel
    // drawn with a missing row offset would show up here.
    EXPECT_EQ(screen_art(0, 0, 4, 24).find_first_not_of("#|"), std::string::npos)
        << "the status bar is untouched";
}

TEST_F(DisplayShapes, StylesAndDashPatterns) {
    struct Case {
        uint8_t kind;
        uint8_t style;
        int32_t on, off;
        const char* expected;  // content row 0, x 0..11
    };
    // With 3 on and 2 off the pattern repeats every five pixels. Combined with the dotted style,
    // ink needs both rules to agree: the dashes cover x 0-2, 5-7 and 10-11, the dots take even x,
    // which leaves 0, 2, 6 and 10. Kinds 7 and 0 draw nothing at all.
    const Case cases[] = {
        {SHAPE_LINE, STYLE_PLAIN, 0, 0, "rrrrrrrrrrrr"},
        {SHAPE_DASH_INK_FIRST, STYLE_PLAIN, 3, 2, "rrr..rrr..rr"},
        {SHAPE_DASH_GAP_FIRST, STYLE_PLAIN, 3, 2, "..rrr..rrr.."},
        {SHAPE_DASH_INK_FIRST, STYLE_PLAIN, 1, 3, "r...r...r..."},
        {SHAPE_LINE, STYLE_WHITE, 0, 0, "............"},
        {SHAPE_LINE, STYLE_DOTTED, 0, 0, "r.r.r.r.r.r."},
        {SHAPE_DASH_INK_FIRST, STYLE_DOTTED, 3, 2, "r.r...r...r."},
        // A dash pattern without length draws a plain line.
        {SHAPE_DASH_GAP_FIRST, STYLE_PLAIN, 0, 0, "rrrrrrrrrrrr"},
        {7, STYLE_PLAIN, 0, 0, "############"},
        {0, STYLE_PLAIN, 0, 0, "############"},
    };
    for (const Case& c : cases) {
        // Black tells the two sorts of blank apart: gaps and the white style are written as white
        // pixels ('.'), while pixels that were not touched stay '#'.
        paint_content(RGB565_BLACK);
        // Made anew for each case, because a step left over from the case before would shift the
        // start of the dashes.
        PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
        const ShapeRecord shape = {0, 0, 11, 0, 2, c.kind, c.style, COMBINE_SET, c.on, c.off};
        disp_draw_shape(RED, 0, &cursor, &shape, 1, 0);
        EXPECT_EQ(content_art(0, 0, 12, 1), c.expected) << int(c.kind) << " " << int(c.style);
        EXPECT_EQ(content_art(12, 0, 1, 1), "#");
        EXPECT_EQ(content_art(0, 1, 13, 1), "#############");
    }
    // Dashes keep their rhythm on a line drawn backwards.
    paint_content(RGB565_BLACK);
    PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
    // The pattern starts at the first end point, x 11: ink on 11-9, gap on 8-7, ink on 6-4, gap on
    // 3-2, ink on 1-0. Read from the left this ends with a cut dash.
    const ShapeRecord back = {11, 0, 0, 0, 2, SHAPE_DASH_INK_FIRST, STYLE_PLAIN, 1, 3, 2};
    disp_draw_shape(RED, 0, &cursor, &back, 1, 0);
    EXPECT_EQ(content_art(0, 0, 12, 1), "rr..rrr..rrr");
    // The counter moves once for every pixel of the line, gaps included: 12 steps for x 11 down to
    // 0.
    EXPECT_EQ(cursor.step, 12u);
}

TEST_F(DisplayShapes, SizeIsSquareSideAndStep) {
    paint_content(RGB565_WHITE);
    PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
    // With size 2 the squares start at x 0, 2, 4 and 6. The last one reaches past the end point,
    // so columns 0 to 7 are red although the line ends at 6.
    ShapeRecord shape = {0, 0, 6, 0, 2, SHAPE_LINE, STYLE_PLAIN, COMBINE_SET, 0, 0};
    disp_draw_shape(RED, 0, &cursor, &shape, 2, 0);
    EXPECT_EQ(content_art(0, 0, 10, 3), "rrrrrrrr..|rrrrrrrr..|..........");

    // The dash pattern counts squares.
    paint_content(RGB565_WHITE);
    // Squares start at 0, 2, 4 and 6 and take ink and gap in turn, so ink covers columns 0-1 and
    // 4-5. A pattern counted in pixels would alternate single columns instead.
    shape = {0, 4, 7, 4, 2, SHAPE_DASH_INK_FIRST, STYLE_PLAIN, COMBINE_SET, 1, 1};
    disp_draw_shape(BLUE, 0, &cursor, &shape, 2, 0);
    EXPECT_EQ(content_art(0, 4, 10, 2), "bb..bb....|bb..bb....");

    // Squares three apart.
    paint_content(RGB565_WHITE);
    // Squares at 0, 3 and 6 meet without gaps and fill columns 0 to 8 over three rows.
    shape = {0, 8, 8, 8, 2, SHAPE_LINE, STYLE_PLAIN, COMBINE_SET, 0, 0};
    disp_draw_shape(RED, 0, &cursor, &shape, 3, 0);
    EXPECT_EQ(content_art(0, 8, 11, 3), "rrrrrrrrr..|rrrrrrrrr..|rrrrrrrrr..");

    // Sizes below 1 draw single pixels.
    paint_content(RGB565_WHITE);
    shape = {0, 12, 3, 12, 2, SHAPE_LINE, STYLE_PLAIN, COMBINE_SET, 0, 0};
    disp_draw_shape(RED, 0, &cursor, &shape, 0, 0);
    EXPECT_EQ(content_art(0, 12, 5, 2), "rrrr.|.....");
}

TEST_F(DisplayShapes, PointsClipToTheContentArea) {
    struct Case {
        int32_t x, y, size;
        int pixels;  // drawn, all of them inside [x, x + size) x [y, y + size)
    };
    // A square that starts inside is cut at the right and bottom: from (382, 190) with size 3 only
    // 2 x 2 pixels remain, and from (383, 0) with size 200 one column of 192. A square that starts
    // at a negative position is dropped whole, even where part of it would reach the display.
    // INT32_MAX checks that adding the size to x does not wrap round to a visible column.
    const Case cases[] = {
        {382, 190, 3, 4}, {0, 0, 3, 9},  {383, 191, 1, 1},     {384, 0, 1, 0},   {0, 192, 1, 0},
        {-1, 5, 3, 0},    {5, -1, 3, 0}, {INT32_MAX, 0, 2, 0}, {100, 100, 2, 4}, {383, 0, 200, 192},
    };
    for (const Case& c : cases) {
        paint_content(RGB565_WHITE);
        PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
        const ShapeRecord shape = {c.x, c.y, 0, 0, 2, SHAPE_POINT, STYLE_PLAIN, COMBINE_SET, 0, 0};
        disp_draw_shape(RED, 0, &cursor, &shape, c.size, 0);
        int drawn = 0;
        for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) {
                if (disp_get_pixel_screen(y, x) == RGB565_WHITE) continue;
                // The status bar is black rather than white, so its black pixels are background
                // too. Any other colour there counts as drawn and then fails the range check,
                // since cy is negative in those rows.
                if (y < DISP_STATUS_ROWS && disp_get_pixel_screen(y, x) == RGB565_BLACK) continue;
                ++drawn;
                const int64_t cy = y - DISP_STATUS_ROWS;
                // The sums are made in 64 bits because x + size for INT32_MAX would overflow
                // int32_t.
                EXPECT_TRUE(x >= c.x && x < int64_t{c.x} + c.size && cy >= c.y &&
                            cy < int64_t{c.y} + c.size)
                    << "stray pixel " << x << "," << cy;
            }
        }
        EXPECT_EQ(drawn, c.pixels) << c.x << "," << c.y << " size " << c.size;
    }
}

TEST_F(DisplayShapes, LinesClipAtTheEdgesWithoutWrapping) {
    paint_content(RGB565_WHITE);
    disp_line_solid(-10, 100, 400, 100, COLOR_RED);
    disp_line_solid(5, -20, 5, 300, COLOR_BLUE);
    // The row gives 384 pixels and the column 192, but they share the crossing at (5, 100), hence
    // 191 more. A line that wrapped into a neighbouring row would raise the count.
    EXPECT_EQ(count_not(RGB565_WHITE) - 24 * 384, 384 + 191);
    for (int32_t x = 0; x < DISP_WIDTH; ++x) {
        // The blue line is drawn second and so owns the crossing.
        EXPECT_EQ(disp_get_pixel(100, x), x == 5 ? BLUE : RED) << x;
    }
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        EXPECT_EQ(disp_get_pixel(y, 5), BLUE) << y;
    }
    EXPECT_EQ(screen_art(0, 0, 384, 24).find_first_not_of("#|"), std::string::npos);
}

// Straight plain and white lines are written as runs; the point plotter, given the same shape,
// is the oracle of their pixels and of the changed area.
TEST_F(DisplayShapes, StraightLinesDrawWhatThePlotterDraws) {
    struct Case {
        int32_t x1, y1, x2, y2;
        uint8_t style;
    };
    const Case cases[] = {
        {10, 40, 200, 40, STYLE_PLAIN},        // horizontal
        {200, 41, 10, 41, STYLE_PLAIN},        // drawn right to left
        {7, 3, 7, 150, STYLE_PLAIN},           // vertical
        {8, 150, 8, 3, STYLE_WHITE},           // bottom up, white
        {30, 30, 30, 30, STYLE_PLAIN},         // a single point
        {-50, 0, 500, 0, STYLE_PLAIN},         // cut at both sides, top content row
        {383, -9, 383, 250, STYLE_PLAIN},      // cut at the top and the bottom, last column
        {0, 191, 383, 191, STYLE_WHITE},       // the last content row
        {-20, 60, -1, 60, STYLE_PLAIN},        // left of the display
        {100, 192, 100, 400, STYLE_PLAIN},     // below the content
        {-100000, 5, 100000, 5, STYLE_PLAIN},  // far past both sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2
                                        << " style " << int{c.style});
        // disp_draw_shape takes an RGB565 value and disp_line a palette code; looking the code up
        // gives both drawings the same ink.
        const uint16_t colour = disp_palette_color(COLOR_RED);
        // Blue differs from the red ink and from the white style, so a missing pixel shows in
        // either case.
        paint_content(disp_palette_color(COLOR_BLUE));
        // Cleared after the background is painted, so that the area read later comes from the line
        // alone. The second drawing repeats the same order.
        disp_dirty_clear();
        PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
        const ShapeRecord shape = {c.x1,       c.y1,    c.x2,        c.y2, 2,
                                   SHAPE_LINE, c.style, COMBINE_SET, 0,    0};
        disp_draw_shape(colour, 0, &cursor, &shape, 1, 0);
        // Both results must be taken now: the second drawing repaints the background and clears
        // the area.
        const std::vector<uint8_t> plotted = vram_copy();
        const DispDirtyRect plotted_area = disp_dirty_rect();

        paint_content(disp_palette_color(COLOR_BLUE));
        disp_dirty_clear();
        disp_line(c.x1, c.y1, c.x2, c.y2, c.style, COLOR_RED);
        EXPECT_TRUE(vram_copy() == plotted);
        const DispDirtyRect area = disp_dirty_rect();
        // The areas are compared for the lines wholly off the content as well, so both ways must
        // leave the same rectangle when nothing is drawn.
        EXPECT_EQ(area.x, plotted_area.x);
        EXPECT_EQ(area.y, plotted_area.y);
        EXPECT_EQ(area.width, plotted_area.width);
        EXPECT_EQ(area.height, plotted_area.height);
    }
}

TEST_F(DisplayShapes, CombineRules) {
    struct Case {
        int monochrome;
        uint8_t combine;
        uint8_t style;
        uint16_t background, ink, expected;
    };
    // In colour the rules work on the bits: blue 0x001F OR red 0xF800 gives 0xF81F, and an unknown
    // rule such as 9 acts as COMBINE_SET. In monochrome each side counts as 1 when it is not
    // white, and the result is written as ink or white. So XOR of red over blue is 1 ^ 1 = 0,
    // white, and a white point ORed over green turns the pixel red instead of keeping the green.
    const Case cases[] = {
        {0, COMBINE_SET, STYLE_PLAIN, 0x1234, RED, RED},
        {0, COMBINE_OR, STYLE_PLAIN, BLUE, RED, 0xF81F},
        {0, COMBINE_AND, STYLE_PLAIN, 0xF81F, RED, RED},
        {0, COMBINE_AND, STYLE_PLAIN, GREEN, RED, 0x0000},
        {0, COMBINE_XOR, STYLE_PLAIN, 0xFFFF, RED, 0x07FF},
        {0, 9, STYLE_PLAIN, 0x1234, RED, RED},
        // Monochrome: ink or white by "not white" of the point and the background.
        {1, COMBINE_SET, STYLE_PLAIN, BLUE, RED, RED},
        {1, COMBINE_XOR, STYLE_PLAIN, BLUE, RED, RGB565_WHITE},
        {1, COMBINE_XOR, STYLE_PLAIN, RGB565_WHITE, RED, RED},
        {1, COMBINE_AND, STYLE_PLAIN, RGB565_WHITE, RED, RGB565_WHITE},
        {1, COMBINE_AND, STYLE_PLAIN, GREEN, RED, RED},
        {1, COMBINE_OR, STYLE_WHITE, GREEN, RED, RED},
        {1, COMBINE_OR, STYLE_WHITE, RGB565_WHITE, RED, RGB565_WHITE},
        {1, COMBINE_SET, STYLE_WHITE, GREEN, RED, RGB565_WHITE},
    };
    for (const Case& c : cases) {
        // This call takes the row before the column, the shape record x before y. The unequal 40
        // and 41 make a swapped pair visible.
        disp_put_pixel_rgb(c.background, 40, nullptr, 41, 0);
        PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
        const ShapeRecord shape = {41, 40, 0, 0, 2, SHAPE_POINT, c.style, c.combine, 0, 0};
        disp_draw_shape(c.ink, c.monochrome, &cursor, &shape, 1, 0);
        EXPECT_EQ(disp_get_pixel(40, 41), c.expected)
            << c.monochrome << " " << int(c.combine) << " " << std::hex << c.background;
    }
}

TEST_F(DisplayShapes, BlendMixesWithTheBackground) {
    paint_content(RGB565_WHITE);
    disp_line_blend(0, 0, 2, 0, COLOR_RED);
    // Half of white and half of red: red stays 31, green falls from 63 to 31 and blue from 31 to
    // 15, both rounded down, which packs to 0xFBEF.
    EXPECT_EQ(disp_get_pixel(0, 1), 0xFBEF);

    PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
    const ShapeRecord shape = {10, 10, 0, 0, 2, SHAPE_POINT, STYLE_PLAIN, COMBINE_SET, 0, 0};
    disp_draw_shape(RED, 0, &cursor, &shape, 1, 25);
    // The last argument is the background's share in percent. At 25 white leaves 63 * 25 / 100 =
    // 15 in green and 31 * 25 / 100 = 7 in blue, while red stays full: 0xF9E7.
    EXPECT_EQ(disp_get_pixel(10, 10), 0xF9E7);
    disp_line_erase(0, 0, 2, 0);
    EXPECT_EQ(content_art(0, 0, 3, 1), "...");
}

TEST_F(DisplayShapes, ShellTargetLeavesVramAlone) {
    HeadlessHost host;
    host.attach();
    const std::vector<uint8_t> before = vram_copy();
    // A target of 0 instead of PLOT_TO_VRAM sends the pixels to the shell.
    PlotCursor cursor = {0, {}, 0, 0, 0};
    const ShapeRecord shape = {3, 4, 0, 0, 2, SHAPE_POINT, STYLE_PLAIN, COMBINE_XOR, 0, 0};
    disp_draw_shape(RED, 0, &cursor, &shape, 2, 0);
    // Flushed while the host is still attached, so that the gathered pixels reach its log. The
    // four pixels of the square arrive as one rectangle, with y 4 moved to screen row 28.
    lcd_flush_sent_pixels();
    host.detach();
    EXPECT_TRUE(vram_copy() == before);
    // No background is read from Vram for the shell: XOR with 0 keeps the ink.
    EXPECT_EQ(sent_to(host), std::vector<Sent>{rect_msg(3, 28, 2, 2)});
    for (const auto& [x, y] : {std::pair{3, 28}, {4, 28}, {3, 29}, {4, 29}}) {
        EXPECT_EQ(host.pixel(x, y), RED) << x << "," << y;
    }
    // The flush sends the rectangle but does not empty it, so it can still be read here.
    const LcdRect r = lcd_dirty_rect();
    EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}), (std::array{3, 28, 2, 2}));
}

TEST_F(DisplayShapes, BoxOutline) {
    const char* const box = ".......|.rrrrr.|.r...r.|.r...r.|.rrrrr.|.......";
    // The same box given from each of its four corners: the order of the end points must not
    // change the outline.
    const int32_t corners[][4] = {{1, 1, 5, 4}, {1, 4, 5, 1}, {5, 1, 1, 4}, {5, 4, 1, 1}};
    for (const auto& k : corners) {
        paint_content(RGB565_WHITE);
        PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
        const ShapeRecord shape = {k[0],      k[1],        k[2],        k[3], 2,
                                   SHAPE_BOX, STYLE_PLAIN, COMBINE_SET, 0,    0};
        disp_draw_shape(RED, 0, &cursor, &shape, 1, 0);
        EXPECT_EQ(content_art(0, 0, 7, 6), box)
            << k[0] << "," << k[1] << " " << k[2] << "," << k[3];
    }
    // Size 2: squares two apart along every side.
    paint_content(RGB565_WHITE);
    PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
    // Squares start at x 0, 2, 4 and y 0, 2, 4, 6, so the outline covers columns 0-5 and rows 0-7
    // and leaves a hole of 2 x 4 pixels.
    const ShapeRecord shape = {0, 0, 4, 6, 2, SHAPE_BOX, STYLE_PLAIN, COMBINE_SET, 0, 0};
    disp_draw_shape(BLUE, 0, &cursor, &shape, 2, 0);
    EXPECT_EQ(content_art(0, 0, 7, 9),
              "bbbbbb.|bbbbbb.|bb..bb.|bb..bb.|bb..bb.|bb..bb.|bbbbbb.|bbbbbb.|.......");
}

TEST_F(DisplayShapes, Circle) {
    // The stepping run by hand for radius 3 visits (0,3) (1,3) (2,2) (3,1) (3,0) and their
    // mirror images.
    paint_content(RGB565_WHITE);
    // The counter starts at 7, not 0, so that both a reset and a count by the circle would be
    // noticed.
    PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 7};
    // A circle takes its centre from the first point and its radius from the third field; the
    // fourth is 0 here.
    const ShapeRecord shape = {10, 10, 3, 0, 2, SHAPE_CIRCLE, STYLE_PLAIN, COMBINE_SET, 0, 0};
    disp_draw_shape(RED, 0, &cursor, &shape, 1, 0);
    EXPECT_EQ(content_art(6, 6, 9, 9),
              ".........|...rrr...|..r...r..|.r.....r.|.r.....r.|.r.....r.|..r...r..|"
              "...rrr...|.........");
    EXPECT_EQ(cursor.step, 7u) << "circles leave the dash counter alone";

    paint_content(RGB565_WHITE);
    const ShapeRecord dot = {20, 20, 0, 0, 2, SHAPE_CIRCLE, STYLE_PLAIN, COMBINE_SET, 0, 0};
    disp_draw_shape(RED, 0, &cursor, &dot, 1, 0);
    EXPECT_EQ(content_art(19, 19, 3, 3), "...|.r.|...");
    // Radius 0 makes all mirror images fall on the centre, and nothing else may be drawn.
    EXPECT_EQ(count_not(RGB565_WHITE) - 24 * 384, 1);

    // Larger circles stay on their radius, also across the edges, and end. Steps above 1
    // drift off the radius on large circles, so the check stops at radius 40.
    for (int32_t radius : {1, 2, 10, 37}) {
        for (int32_t size : {1, 2, 3}) {
            paint_content(RGB565_WHITE);
            const ShapeRecord c = {40,           50,          radius,      0, 2,
                                   SHAPE_CIRCLE, STYLE_PLAIN, COMBINE_SET, 0, 0};
            disp_draw_shape(RED, 0, &cursor, &c, size, 0);
            int drawn = 0;
            for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
                for (int32_t x = 0; x < DISP_WIDTH; ++x) {
                    if (disp_get_pixel(y, x) != RED) continue;
                    ++drawn;
                    // The corner of each square lies within a step of the circle.
                    bool near = false;
                    // A red pixel may be any part of a square, so every corner that could have
                    // produced it is tried: for size 3 the nine positions up to two pixels left
                    // and above. One corner near the circle is enough.
                    for (int32_t dy = 0; dy < size && !near; ++dy) {
                        for (int32_t dx = 0; dx < size && !near; ++dx) {
                            const double d = std::hypot(x - dx - 40.0, y - dy - 50.0);
                            near = d >= radius - size && d <= radius + size;
                        }
                    }
                    EXPECT_TRUE(near)
                        << "radius " << radius << " size " << size << " at " << x << "," << y;
                }
            }
            // Without this an empty picture would pass, since the distance check looks at red
            // pixels alone.
            EXPECT_GT(drawn, 0);
            EXPECT_EQ(disp_get_pixel(50 - radius, 40), RED) << "top of radius " << radius;
        }
    }
    for (int32_t size : {1, 2, 3}) {
        paint_content(RGB565_WHITE);
        // The circle reaches down to row 250, past the last content row 191, so its lower part is
        // clipped. The top at 130 - 120 = row 10 must still be drawn and the centre left white.
        const ShapeRecord c = {200, 130, 120, 0, 2, SHAPE_CIRCLE, STYLE_PLAIN, COMBINE_SET, 0, 0};
        disp_draw_shape(RED, 0, &cursor, &c, size, 0);
        EXPECT_EQ(disp_get_pixel(10, 200), RED) << "top, size " << size;
        EXPECT_EQ(disp_get_pixel(130, 200), RGB565_WHITE);
    }
}

TEST_F(DisplayFills, ScreenRectangleMustLieOnTheDisplay) {
    struct Case {
        int32_t x1, y1, x2, y2;
        int pixels;
    };
    // The rectangle is refused whole when any edge leaves the screen, not cut: columns 380-384
    // give nothing, 380-383 give 4 x 4 = 16 pixels. Both corners are included, so equal corners
    // fill one pixel, and they may come in either order.
    const Case cases[] = {
        {380, 0, 384, 3, 0},  {380, 0, 383, 3, 16},    {0, 213, 3, 216, 0},
        {0, 213, 3, 215, 12}, {-1, 0, 3, 3, 0},        {0, -1, 3, 3, 0},
        {383, 3, 380, 0, 16}, {INT32_MIN, 0, 3, 3, 0}, {5, 5, 5, 5, 1},
    };
    for (const Case& c : cases) {
        disp_vram_fill(2, RGB565_BLACK);
        const FillRect rect = {c.x1, c.y1, c.x2, c.y2, FILL_COLOR, {}};
        disp_area_fill(&rect, RED);
        EXPECT_EQ(count_not(RGB565_BLACK), c.pixels)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(DisplayFills, Modes) {
    struct Case {
        uint8_t mode;
        const char* expected;  // screen (0, 0), 4 x 3, over blue with a black (1, 1)
    };
    // The checker colours pixels with an even x + y, the black (1, 1) among them, and leaves the
    // others as they were, here blue. Modes that are not known, 0 and 9, fill with white.
    const Case cases[] = {
        {FILL_COLOR, "rrrb|rrrb|bbbb"}, {FILL_CHECKER, "rbrb|brbb|bbbb"},
        {FILL_WHITE, "...b|...b|bbbb"}, {0, "...b|...b|bbbb"},
        {9, "...b|...b|bbbb"},
    };
    for (const Case& c : cases) {
        disp_vram_fill(2, BLUE);
        disp_put_pixel_rgb(RGB565_BLACK, 1, nullptr, 1, DISP_PIXEL_SCREEN);
        const FillRect rect = {0, 0, 2, 1, c.mode, {}};
        disp_area_fill(&rect, RED);
        EXPECT_EQ(screen_art(0, 0, 4, 3), c.expected) << int(c.mode);
    }
    // The stated case: a 2 x 2 checker at (0, 0) colours (0, 0) and (1, 1) only.
    disp_vram_fill(2, RGB565_WHITE);
    const FillRect two = {0, 0, 1, 1, FILL_CHECKER, {}};
    disp_area_fill(&two, RGB565_BLACK);
    EXPECT_EQ(screen_art(0, 0, 3, 3), "#..|.#.|...");

    disp_put_pixel_rgb(0x1234, 30, nullptr, 30, DISP_PIXEL_SCREEN);
    // Inverting ignores the colour passed in: 0x1234 becomes its complement 0xEDCB and the white
    // neighbour becomes 0.
    const FillRect invert = {30, 30, 31, 30, FILL_INVERT, {}};
    disp_area_fill(&invert, RED);
    EXPECT_EQ(disp_get_pixel_screen(30, 30), 0xEDCB);
    EXPECT_EQ(disp_get_pixel_screen(30, 31), 0x0000);
}

// Every mode over rectangles of many widths and both parities, on pixels of every shade: each
// pixel of the rectangle as its mode says, all others as they were, and the rectangle marked.
TEST_F(DisplayFills, ModesOverWideRectangles) {
    struct Case {
        int32_t x1, y1, x2, y2;
    };
    const Case cases[] = {
        {0, 0, 0, 0},    {7, 3, 9, 3},       {1, 1, 4, 2},     {3, 40, 7, 41},
        {10, 9, 17, 12}, {11, 50, 27, 50},   {0, 0, 383, 215}, {1, 100, 383, 101},
        {0, 7, 382, 9},  {200, 0, 200, 215}, {5, 5, 68, 30},
    };
    const uint8_t modes[] = {FILL_COLOR, FILL_CHECKER, FILL_WHITE, FILL_INVERT};
    // The fixed seed repeats the same backgrounds on every run, so a failure can be reproduced.
    std::mt19937 random(1228);
    for (const uint8_t mode : modes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << int{mode} << " " << c.x1 << "," << c.y1
                                            << " " << c.x2 << "," << c.y2);
            for (size_t i = 0; i < VRAM_BYTES; ++i) Vram[i] = static_cast<uint8_t>(random());
            disp_dirty_clear();
            const std::vector<uint8_t> before = vram_copy();
            const FillRect rect = {c.x1, c.y1, c.x2, c.y2, mode, {}};
            disp_area_fill(&rect, 0x1234);
            int wrong = 0;
            for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
                for (int32_t x = 0; x < DISP_WIDTH; ++x) {
                    const uint16_t old = pixel_in(before, x, y);
                    uint16_t want = old;
                    if (x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2) {
                        if (mode == FILL_COLOR) want = 0x1234;
                        // Parity comes from the screen position, not from the rectangle's corner:
                        // the one at (7, 3) starts with a coloured pixel, the one at (3, 40) with
                        // one left alone.
                        if (mode == FILL_CHECKER && (x + y) % 2 == 0) want = 0x1234;
                        if (mode == FILL_WHITE) want = RGB565_WHITE;
                        if (mode == FILL_INVERT) want = static_cast<uint16_t>(~old);
                    }
                    // Counted instead of checked one by one, so that a broken mode gives one
                    // message per case and not up to 384 * 216 = 82944.
                    wrong += disp_get_pixel_screen(y, x) != want;
                }
            }
            EXPECT_EQ(wrong, 0);
            const DispDirtyRect d = disp_dirty_rect();
            // The whole rectangle is marked even when the checker leaves its ends alone: for
            // columns 11-27 of row 50 the ink lies on 12-26, yet the marked width is 17.
            EXPECT_EQ((std::array{d.x, d.y, d.width, d.height}),
                      (std::array{c.x1, c.y1, c.x2 - c.x1 + 1, c.y2 - c.y1 + 1}));
        }
    }
}

TEST_F(DisplayFills, ContentFillsStayInTheContentArea) {
    disp_vram_fill(2, RGB565_BLACK);
    // Corners in mixed order, in content coordinates: the fill lands on screen rows 24 and 25. The
    // extra 0x10 in the colour code below does not change the red.
    const FillRect code = {1, 0, 0, 1, FILL_COLOR, {}};
    disp_area_fill_code(&code, COLOR_RED | 0x10);
    EXPECT_EQ(screen_art(0, 23, 3, 4), "###|rr#|rr#|###");

    // Each rectangle is just one row or column too far, at the bottom, the top and the right. The
    // part inside must not be filled either.
    const FillRect outside[] = {{0, 0, 1, 192, FILL_COLOR, {}},
                                {0, -1, 1, 1, FILL_COLOR, {}},
                                {383, 0, 384, 1, FILL_COLOR, {}}};
    const std::vector<uint8_t> before = vram_copy();
    for (const FillRect& r : outside) disp_area_fill_code(&r, COLOR_BLUE);
    const DispArea area_outside = {0, -1, 3, 3};
    disp_area_clear_content(&area_outside);
    const DispArea x3_outside = {0, 0, 128, 1};  // to column 384
    disp_area_fill_x3(&x3_outside);
    EXPECT_TRUE(vram_copy() == before);

    const DispArea clear = {6, 3, 4, 2};
    disp_area_clear_content(&clear);
    EXPECT_EQ(content_art(3, 1, 5, 4), "#####|#...#|#...#|#####");

    // Units of three: (1, 1)..(2, 2) is (3, 3)..(6, 6).
    paint_content(RGB565_BLACK);
    // The far corner maps to 2 * 3 = 6, the first pixel of its unit, so the area is 4 x 4 pixels
    // and not 6 x 6.
    const DispArea x3 = {2, 2, 1, 1};
    disp_area_fill_x3(&x3);
    EXPECT_EQ(content_art(2, 2, 6, 6), "######|#....#|#....#|#....#|#....#|######");
}

TEST_F(DisplayFills, ThreeByThreeBlocks) {
    struct Case {
        uint8_t mode;
        const char* expected;  // content (0, 0), 7 x 4, rectangle (0, 0)..(4, 1) over blue
    };
    // Blocks start at every third pixel from the top left corner and are drawn whole, so a
    // rectangle ending at (4, 1) fills columns 0-5 and rows 0-2. There is no colour argument: ink
    // is black. Unlike in disp_area_fill, the checker writes its other pixels too, in white.
    const Case cases[] = {
        {FILL_COLOR, "######b|######b|######b|bbbbbbb"},
        {FILL_CHECKER, "#.#.#.b|.#.#.#b|#.#.#.b|bbbbbbb"},
        {FILL_WHITE, "......b|......b|......b|bbbbbbb"},
        {7, "......b|......b|......b|bbbbbbb"},
    };
    for (const Case& c : cases) {
        paint_content(BLUE);
        const FillRect rect = {4, 1, 0, 0, c.mode, {}};
        disp_area_fill_3x3(&rect);
        EXPECT_EQ(content_art(0, 0, 7, 4), c.expected) << int(c.mode);
    }
    // Invert: each block takes the complement of its own top-left pixel as it was.
    paint_content(RGB565_WHITE);
    disp_set_pixel(0, COLOR_BLACK, 0);
    disp_set_pixel(0, COLOR_CYAN, 3);  // complement: red
    // This pixel lies inside the second block but not at its top left, so it must have no
    // influence: the whole block turns red.
    disp_set_pixel(1, COLOR_BLACK, 4);
    const FillRect invert = {0, 0, 3, 0, FILL_INVERT, {}};
    disp_area_fill_3x3(&invert);
    EXPECT_EQ(content_art(0, 0, 7, 4), "...rrr.|...rrr.|...rrr.|.......");
    // Blocks are cut at the display's edges.
    paint_content(BLUE);
    // Blocks start at columns 380 and 383; of the second only one column fits on the display.
    const FillRect corner = {380, 189, 383, 191, FILL_COLOR, {}};
    disp_area_fill_3x3(&corner);
    EXPECT_EQ(content_art(379, 188, 5, 4), "bbbbb|b####|b####|b####");
    // Row 192 is outside the content, so here the call is refused altogether, unlike the blocks
    // above that merely overhang.
    const FillRect outside = {0, 0, 3, 192, FILL_COLOR, {}};
    disp_area_fill_3x3(&outside);
    EXPECT_EQ(content_art(0, 0, 1, 1), "b");
}

TEST_F(DisplayFills, WholeRows) {
    struct Case {
        int mode;
        int32_t first, last;
    };
    // Modes 0 and 1 start below the status bar, and mode 1 also spares the screen rows from 191
    // down. Mode 2 takes the whole screen, and so does the unlisted -1.
    const Case cases[] = {{0, 24, 215}, {1, 24, 190}, {2, 0, 215}, {-1, 0, 215}};
    for (const Case& c : cases) {
        disp_vram_fill(2, RGB565_BLACK);
        disp_vram_fill(c.mode, 0x1234);  // unequal bytes: the pixel loop
        for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
            const uint16_t want = y >= c.first && y <= c.last ? 0x1234 : 0x0000;
            EXPECT_EQ(disp_get_pixel_screen(y, 0), want) << "mode " << c.mode << " row " << y;
            EXPECT_EQ(disp_get_pixel_screen(y, 383), want) << "mode " << c.mode << " row " << y;
        }
    }
    disp_vram_fill(2, RGB565_BLACK);
    disp_fill_content(COLOR_WHITE);  // equal bytes: the byte fill
    EXPECT_EQ(count_not(RGB565_WHITE), 24 * 384);
}

TEST_F(DisplayFills, InvertRectangleSkipsWhatLiesOutside) {
    paint_content(RGB565_WHITE);
    disp_set_pixel(1, COLOR_RED, 2);
    // Unlike the fills, inverting cuts the rectangle to the content: columns 0-2 and rows 0-1
    // remain. The negative rows must not reach the status bar, whose last row stays black in the
    // picture below.
    const DispArea rect = {2, 1, -5, -5};
    disp_invert_rect(&rect);
    EXPECT_EQ(screen_art(0, 23, 4, 4), "####|###.|##?.|....");
    // The complement of red 0xF800, shown as '?' in the picture because it has no letter of its
    // own.
    EXPECT_EQ(disp_get_pixel(1, 2), 0x07FF);
    const DispArea far = {400, 0, 500, 10};
    const std::vector<uint8_t> before = vram_copy();
    disp_invert_rect(&far);
    EXPECT_TRUE(vram_copy() == before);
}

}  // namespace
