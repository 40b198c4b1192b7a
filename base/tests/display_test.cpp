// Display memory: Vram layout, pixels, the changed area, read-back and recolouring, the colour
// blend, the state colour and the status-bar words. Drawings are compared as small character
// pictures of a screen region.

#include <random>

#include "base/tests/display_fixture.h"

namespace {

// A code's bits are red 4, green 2 and blue 1, so 0xF800 is code 4 and 0x07FF is code 3. Reading a
// pixel back keeps one bit per channel, which is why the palette entries from 8 up do not come
// back as their own code.
TEST_F(DisplayColour, PaletteAndPixelCodes) {
    const uint16_t expected[16] = {0x0000, 0x001F, 0x07E0, 0x07FF, 0xF800, 0xF81F, 0xFFE0, 0xFFFF,
                                   0xBF5F, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0xFBE0, 0xFFDF};
    for (int code = 0; code < 16; ++code) {
        EXPECT_EQ(disp_palette[code], expected[code]) << code;
        EXPECT_EQ(disp_palette_color(code | 0xF0), expected[code]) << "only the low four bits";
    }
    // The eight pure colours come back as their own code.
    for (int code = 0; code < 8; ++code) EXPECT_EQ(disp_pixel_code(expected[code]), code);
    // Top bits of red, green and blue only.
    EXPECT_EQ(disp_pixel_code(0x8410), 7);
    // Each channel is one step below its top bit (15 of 31, 31 of 63, 15 of 31), so a mid grey
    // reads as black, while 0x8410, one step brighter in all three, reads as white.
    EXPECT_EQ(disp_pixel_code(0x7BEF), 0);
    EXPECT_EQ(disp_pixel_code(0xFFDF), 7);  // the near-white key still reads as white
}

// The percentage is the share of the first colour. Channels are widened to eight bits with their
// low bits zero, weighted, and cut back to 5, 6 and 5 bits: white over black at 50 gives red 248 *
// 50 / 100 = 124 -> 15 and green 252 * 50 / 100 = 126 -> 31, so 0x7BEF.
TEST_F(DisplayColour, BlendGivesTheBackgroundItsShare) {
    struct Case {
        uint16_t a, b;
        int32_t percent;
        uint16_t expected;
    };
    // Shares of 0 and below return the second colour unchanged and shares of 100 and above the
    // first, with no rounding loss in either.
    const Case cases[] = {
        {0xFFFF, 0x0000, 50, 0x7BEF},
        {0x1234, 0xABCD, 0, 0xABCD},
        {0x1234, 0xABCD, -7, 0xABCD},
        {0x1234, 0xABCD, 100, 0x1234},
        {0x1234, 0xABCD, 250, 0x1234},
        // red 0xF8 * 25 / 100 = 62 -> 0x38; blue 0xF8 * 75 / 100 = 186 -> 23
        {0xF800, 0x001F, 25, 0x3817},
        // white over red at 25: green 0xFC * 25 / 100 = 63 -> 60, blue 62 -> 7
        {0xFFFF, 0xF800, 25, 0xF9E7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(disp_blend_rgb565(c.a, c.b, c.percent), c.expected)
            << std::hex << c.a << " " << c.b << " " << std::dec << c.percent;
    }
}

// A setting that names a pure colour wins over everything else. With 0xFF, exam state 1 picks by
// variant (1 magenta, 2 yellow, 3 cyan, others green), and the other exam states tried here use
// the palette colour of the code passed in.
TEST_F(DisplayColour, StateColourFromSettingExamOrCode) {
    struct Case {
        uint8_t setting;
        uint32_t exam;
        uint32_t variant;
        int code;
        uint16_t expected;
    };
    // In the last row the setting 8 does not pick palette entry 8: it falls back to the code, and
    // 0x21 counts as 1 by its low four bits, giving blue.
    const Case cases[] = {
        {3, 0, 0, 4, 0x07FF},    {3, 1, 1, 4, 0x07FF},    {0xFF, 1, 1, 4, 0xF81F},
        {0xFF, 1, 2, 4, 0xFFE0}, {0xFF, 1, 3, 4, 0x07FF}, {0xFF, 1, 0, 4, 0x07E0},
        {0xFF, 1, 7, 4, 0x07E0}, {0xFF, 0, 1, 4, 0xF800}, {0xFF, 2, 1, 4, 0xF800},
        {8, 0, 0, 0x21, 0x001F},
    };
    for (const Case& c : cases) {
        disp_state_color_setting = c.setting;
        exam_state.store(c.exam);
        exam_variant.store(c.variant);
        disp_set_state_color(c.code);
        EXPECT_EQ(disp_state_color, c.expected)
            << int(c.setting) << " " << c.exam << " " << c.variant << " " << c.code;
    }
    exam_state_reset();

    // Here the fallback argument is a finished RGB565 colour, not a palette code: setting 5
    // overrides it with magenta, and setting 8 lets 0x1234 through as it is.
    disp_state_color_setting = 5;
    disp_set_state_color_from_setting(0x1234);
    EXPECT_EQ(disp_state_color, 0xF81F);
    disp_state_color_setting = 8;
    disp_set_state_color_from_setting(0x1234);
    EXPECT_EQ(disp_state_color, 0x1234);
}

// The arguments run row, colour code, column, so the row comes before the x position. A pixel's
// byte offset is screen row * 768 + column * 2, and content row 0 lies 24 rows down, below the
// status bar.
TEST_F(DisplayPixels, VramLayoutRowsOf768BytesHighByteFirst) {
    // Content pixel (1, 0) is screen row 24.
    disp_set_pixel(0, COLOR_RED, 1);
    EXPECT_EQ(Vram[24 * 768 + 2], 0xF8);
    EXPECT_EQ(Vram[24 * 768 + 3], 0x00);
    // Row 215, column 383 is the last pixel: 215 * 768 + 766 = 165886, two bytes before the end of
    // Vram. Read back as content, it is row 215 - 24 = 191.
    disp_put_pixel_rgb(0x1234, 215, nullptr, 383, DISP_PIXEL_SCREEN);
    EXPECT_EQ(Vram[VRAM_BYTES - 2], 0x12);
    EXPECT_EQ(Vram[VRAM_BYTES - 1], 0x34);
    disp_put_pixel_rgb(0xABCD, 0, nullptr, 0, DISP_PIXEL_SCREEN);  // the status bar
    EXPECT_EQ(Vram[0], 0xAB);
    EXPECT_EQ(Vram[1], 0xCD);

    EXPECT_EQ(disp_get_pixel(0, 1), 0xF800);
    EXPECT_EQ(disp_get_pixel_screen(24, 1), 0xF800);
    EXPECT_EQ(disp_get_pixel_code(0, 1), COLOR_RED);
    EXPECT_EQ(disp_get_pixel(191, 383), 0x1234);
}

TEST_F(DisplayPixels, PutPixelRgbTakesContentOrScreenRows) {
    disp_put_pixel_rgb(RED, 10, nullptr, 7, 0);
    // With DISP_PIXEL_SCREEN set, row 10 stays row 10; without it, the write above lands on row
    // 34. The extra bit 0x02 has no effect on that choice.
    disp_put_pixel_rgb(BLUE, 10, nullptr, 8, DISP_PIXEL_SCREEN | 0x02);
    EXPECT_EQ(disp_get_pixel_screen(34, 7), RED);
    EXPECT_EQ(disp_get_pixel_screen(10, 8), BLUE);
    EXPECT_EQ(count_not(RGB565_BLACK), 2);
}

TEST_F(DisplayPixels, OutOfRangeWritesChangeNothing) {
    const std::vector<uint8_t> before = vram_copy();
    // The pairs are x, then y, and are swapped in the call because the row goes first. The INT32
    // extremes must be refused without the 24-row shift overflowing.
    const int32_t content[][2] = {{-1, 0}, {0, -1}, {384, 0}, {0, 192}, {INT32_MIN, INT32_MAX}};
    for (const auto& p : content) disp_set_pixel(p[1], COLOR_WHITE, p[0]);
    // Content rows above 0 still reach the status bar; only rows off the display are dropped.
    const int32_t rgb_content[][2] = {{-1, 0}, {0, -25}, {384, 0}, {0, 192}, {0, INT32_MAX}};
    for (const auto& p : rgb_content) disp_put_pixel_rgb(RGB565_WHITE, p[1], nullptr, p[0], 0);
    disp_put_pixel_rgb(RGB565_WHITE, 216, nullptr, 0, DISP_PIXEL_SCREEN);
    disp_put_pixel_rgb(RGB565_WHITE, -1, nullptr, 0, DISP_PIXEL_SCREEN);
    EXPECT_TRUE(vram_copy() == before);
    EXPECT_EQ(disp_dirty_rect().width, 0);
    // Reads outside the display give 0, the same value as a black pixel, so a caller cannot tell
    // the two apart from the result.
    EXPECT_EQ(disp_get_pixel(192, 0), 0);
    EXPECT_EQ(disp_get_pixel_screen(-1, 0), 0);
}

// Two pixels share a byte, at row * 192 + column / 2, with the even column in the high four bits.
// The write at row 191, column 383 therefore lands in the low half of byte 191 * 192 + 191 =
// 0x8FFF.
TEST_F(DisplayPixels, CodeImageNibbles) {
    CodeImage4 image;
    std::memset(image.bytes, 0x77, sizeof image.bytes);
    dlog_layer_set_pixel(0, 0xA, &image, 0);
    dlog_layer_set_pixel(0, 0x1B, &image, 1);  // only the low four bits
    EXPECT_EQ(image.bytes[0], 0xAB);
    dlog_layer_set_pixel(191, 0xC, &image, 383);  // the last byte, 0x8FFF
    EXPECT_EQ(image.bytes[0x8FFF], 0x7C);

    // The bounds check is on the byte offset, not on row and column separately. Column 384 gives
    // offset 192 and is accepted, so that one byte is put back below before the rest is compared
    // with this copy.
    const CodeImage4 before = image;
    dlog_layer_set_pixel(192, 0x1, &image, 0);  // offset 0x9000
    dlog_layer_set_pixel(0, 0x1, &image, 384);  // offset 192: row 1, column 0
    dlog_layer_set_pixel(-1, 0x1, &image, 10);  // negative offset
    dlog_layer_set_pixel(0, 0x1, &image, -2);   // negative column
    EXPECT_EQ(image.bytes[192], 0x17) << "x beyond 383 still lands inside the image";
    image.bytes[192] = 0x77;
    EXPECT_EQ(std::memcmp(image.bytes, before.bytes, sizeof image.bytes), 0);

    // The pixel code of the colour, not the colour.
    disp_put_pixel_rgb(0xF81F, 3, &image, 4, 0);
    // With a buffer given, the row is used without the 24-row shift: row 3, column 4 is the high
    // half of byte 3 * 192 + 2.
    EXPECT_EQ(image.bytes[3 * 192 + 2] >> 4, COLOR_MAGENTA);
    EXPECT_EQ(count_not(RGB565_BLACK), 0) << "a buffer write leaves Vram alone";
}

// Vram changes at once, but the message to the host needs lcd_flush_sent_pixels. Content row 5 is
// reported as screen row 29, since messages and rectangles count rows from the top of the status
// bar.
TEST_F(DisplayPixels, SetPixelNowAlsoSendsItToTheShell) {
    HeadlessHost host;
    host.attach();
    disp_set_pixel_now(COLOR_GREEN, 5, 9);
    EXPECT_TRUE(sent_to(host).empty()) << "the pixel waits for the next display message";
    lcd_flush_sent_pixels();
    host.detach();
    EXPECT_EQ(disp_get_pixel(5, 9), GREEN);
    EXPECT_EQ(sent_to(host), std::vector<Sent>{rect_msg(9, 29, 1, 1)});
    EXPECT_EQ(host.pixel(9, 29), GREEN);
    const LcdRect r = lcd_dirty_rect();
    EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}), (std::array{9, 29, 1, 1}));
}

// The changed area is one bounding box in screen rows, so two distant pixels also cover what lies
// between them. Pixels (20, 5) and (10, 2) give columns 10..20 and rows 26..29, a box 11 wide and
// 4 high.
TEST_F(DisplayChanged, WritesWidenOneRectangle) {
    auto rect = [] {
        const DispDirtyRect r = disp_dirty_rect();
        return std::array{r.x, r.y, r.width, r.height};
    };
    EXPECT_EQ(rect(), (std::array{0, 0, 0, 0}));
    disp_set_pixel(5, COLOR_RED, 20);
    disp_set_pixel(2, COLOR_RED, 10);
    EXPECT_EQ(rect(), (std::array{10, 26, 11, 4}));
    disp_dirty_clear();
    EXPECT_EQ(rect(), (std::array{0, 0, 0, 0}));

    const FillRect fill = {7, 3, 2, 1, FILL_COLOR, {}};  // screen rows 1..3, the status bar
    disp_area_fill(&fill, RED);
    EXPECT_EQ(rect(), (std::array{2, 1, 6, 3}));
    disp_dirty_clear();

    // Added boxes are clipped to the display before they are joined: -5 with size 10 leaves 0..4.
    // The INT32_MAX sizes below must clip as well, although start plus size does not fit in 32
    // bits.
    disp_dirty_add(-5, -5, 10, 10);
    EXPECT_EQ(rect(), (std::array{0, 0, 5, 5}));
    disp_dirty_add(380, 210, INT32_MAX, INT32_MAX);
    EXPECT_EQ(rect(), (std::array{0, 0, 384, 216}));
    disp_dirty_clear();
    // A box wholly to the right of the display and one without width must leave the area empty,
    // not stretch it to their corner.
    disp_dirty_add(400, 0, 5, 5);
    disp_dirty_add(0, 0, 0, 5);
    EXPECT_EQ(rect(), (std::array{0, 0, 0, 0}));

    disp_fill_content(COLOR_WHITE);
    EXPECT_EQ(rect(), (std::array{0, 24, 384, 192}));
    disp_dirty_clear();
    disp_line_solid(3, 4, 3, 4, COLOR_BLUE);
    EXPECT_EQ(rect(), (std::array{3, 28, 1, 1}));
    disp_dirty_all();
    EXPECT_EQ(rect(), (std::array{0, 0, 384, 216}));
}

TEST_F(DisplayReadBack, AreaAsRgb565HighByteFirst) {
    disp_put_pixel_rgb(0x1234, 5, nullptr, 5, 0);
    disp_put_pixel_rgb(0xABCD, 5, nullptr, 6, 0);
    disp_put_pixel_rgb(0x5678, 6, nullptr, 5, 0);
    uint8_t out[10];
    std::memset(out, 0xEE, sizeof out);
    // The bottom right corner is listed first here, yet the read starts at (5, 5) and goes row by
    // row. Corners are inclusive, so 2 x 2 pixels fill 8 bytes, and the two 0xEE bytes after them
    // show that nothing more is written.
    const DispArea rect = {6, 6, 5, 5};
    disp_area_read(out, &rect);
    const uint8_t expected[10] = {0x12, 0x34, 0xAB, 0xCD, 0x56, 0x78, 0x00, 0x00, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0);
}

// Codes are packed two to a byte, the first in the high half, and run on across row ends without
// padding. Nine codes take five bytes: the second byte, 0x27, joins the end of row one to the
// start of row two, and the unused low half of the last is set to 0.
TEST_F(DisplayReadBack, CodesInStreamForm) {
    // 3 x 3 codes: 4 1 2 | 7 0 3 | 5 6 4
    const uint8_t grid[3][3] = {{4, 1, 2}, {7, 0, 3}, {5, 6, 4}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) disp_set_pixel(50 + y, grid[y][x], 60 + x);
    }
    uint8_t out[7];
    std::memset(out, 0xFF, sizeof out);
    const DispArea rect = {60, 50, 62, 52};
    disp_area_read_codes(out, &rect);
    const uint8_t expected[7] = {0x41, 0x27, 0x03, 0x56, 0x40, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0);
}

TEST_F(DisplayReadBack, RectanglesLeavingTheContentAreaCopyNothing) {
    // Corners are inclusive, so 384 and 192 are one column and one row too far. A rectangle that
    // leaves the area in part is refused whole, not clipped, and the buffer keeps its old bytes.
    const DispArea cases[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {382, 0, 384, 2}, {0, 190, 2, 192}};
    for (const DispArea& rect : cases) {
        uint8_t out[32];
        std::memset(out, 0xEE, sizeof out);
        disp_area_read(out, &rect);
        disp_area_read_codes(out, &rect);
        EXPECT_EQ(std::count(out, out + 32, 0xEE), 32) << rect.x1 << "," << rect.y1;
    }
}

TEST_F(DisplayReadBack, WholeContentAsCodeImage) {
    disp_vram_fill(2, RGB565_WHITE);
    disp_set_pixel(0, COLOR_RED, 0);
    disp_set_pixel(0, COLOR_BLUE, 383);
    disp_set_pixel(191, COLOR_GREEN, 2);
    disp_put_pixel_rgb(RGB565_BLACK, 0, nullptr, 1, DISP_PIXEL_SCREEN);  // status bar: unseen
    CodeImage4 image;
    // Three bytes differ from 0x77: red in column 0 gives 0x47, blue in column 383 is the low half
    // of byte 191, and green in column 2 is the high half of the second byte of the last row.
    disp_content_to_buf4(&image);
    EXPECT_EQ(image.bytes[0], 0x47);
    EXPECT_EQ(image.bytes[191], 0x71);
    EXPECT_EQ(image.bytes[191 * 192 + 1], 0x27);
    EXPECT_EQ(std::count(image.bytes, image.bytes + sizeof image.bytes, 0x77),
              int(sizeof image.bytes) - 3);
}

TEST_F(DisplayReadBack, RecolourTakesTheFirstMatchingCode) {
    paint_content(RGB565_WHITE);
    disp_set_pixel(10, COLOR_RED, 10);
    disp_set_pixel(10, COLOR_BLUE, 11);
    disp_set_pixel(10, COLOR_BLACK, 12);
    disp_put_pixel_rgb(0xC810, 10, nullptr, 13, 0);  // a shade with code 5
    const uint8_t old_codes[] = {4, 1, 4, 5};
    const uint8_t new_codes[] = {2, 0, 3, 7};
    // The arguments run last row, first row, first column, last column. Red takes the first pair
    // for code 4 and turns green, not cyan; blue turns black, black has no pair and stays, and the
    // code 5 shade turns white.
    disp_recolor_area(10, 10, 10, 13, old_codes, new_codes, 4);
    EXPECT_EQ(content_art(9, 10, 6, 1), ".g##..");

    // Last row above the first: nothing. Columns and rows beyond the display are skipped.
    disp_set_pixel(5, COLOR_RED, 383);
    disp_recolor_area(4, 5, 0, 383, old_codes, new_codes, 1);
    EXPECT_EQ(disp_get_pixel(5, 383), RED);
    disp_recolor_area(1000, 0, 300, 1000, old_codes, new_codes, 1);
    EXPECT_EQ(disp_get_pixel(5, 383), GREEN);
    const uint8_t white[] = {7};
    const uint8_t black[] = {0};
    disp_recolor_area(191, 191, 0, 0, white, black, 0);
    EXPECT_EQ(disp_get_pixel(191, 0), RGB565_WHITE) << "count 0 matches nothing";
}

// Over pixels of every shade, or a few of them on white: each pixel as the pairs say (the first
// pair naming its code, codes of 8 and more naming none), and the changed area exactly the box
// of the pixels a pair named, even where the new colour is the old one.
TEST_F(DisplayReadBack, RecolourChangesAndMarksOnlyThePixelsItNames) {
    struct Case {
        int32_t last_row, first_row, first_column, last_column;
        std::vector<uint8_t> old_codes, new_codes;
        bool few = false;  // white with some pixels of every shade
    };
    const Case cases[] = {
        {191, 0, 0, 383, {4, 1, 4, 9, 7}, {2, 0, 3, 1, 7}},
        {60, 17, 5, 300, {0, 3}, {6, 6}},
        {2000, 150, 200, 5000, {6, 2, 5}, {1, 14, 15}},  // cut at the edges
        {40, 40, 0, 383, {12}, {1}},                     // a code no pixel has
        {191, 0, 0, 383, {0, 1, 2, 3, 4, 5, 6}, {7, 6, 5, 4, 3, 2, 1}, true},
        {100, 20, 50, 250, {4, 2}, {2, 4}, true},
    };
    // The fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(1228);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rows " << c.first_row << ".." << c.last_row);
        if (c.few) {
            std::memset(Vram, 0xFF, VRAM_BYTES);
            for (int n = 0; n < 40; ++n) {
                // Halving, then doubling, gives an even offset, so the two bytes written belong to
                // one pixel and not to two neighbours.
                const size_t at = random() % (VRAM_BYTES / 2) * 2;
                Vram[at] = static_cast<uint8_t>(random());
                Vram[at + 1] = static_cast<uint8_t>(random());
            }
        } else {
            for (size_t i = 0; i < VRAM_BYTES; ++i) Vram[i] = static_cast<uint8_t>(random());
        }
        // The bytes above were stored straight into Vram; clearing here makes the box read later
        // come from the recolouring alone.
        disp_dirty_clear();
        const std::vector<uint8_t> before = vram_copy();
        const auto count = static_cast<int>(c.old_codes.size());
        disp_recolor_area(c.last_row, c.first_row, c.first_column, c.last_column,
                          c.old_codes.data(), c.new_codes.data(), count);
        // The box starts inside out, so the first match sets all four edges, and a right edge
        // still at -1 means that no pixel matched.
        int32_t left = DISP_WIDTH, top = DISP_HEIGHT, right = -1, bottom = -1;
        int wrong = 0;
        for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) {
                const uint16_t old_colour = pixel_in(before, x, y);
                uint16_t expected = old_colour;
                // Status bar rows come out negative here and so lie outside the tested ranges,
                // which start at row 0 or later.
                const int32_t row = y - DISP_STATUS_ROWS;
                if (row >= c.first_row && row <= c.last_row && x >= c.first_column &&
                    x <= c.last_column) {
                    for (int j = 0; j < count; ++j) {
                        if (c.old_codes[j] == disp_pixel_code(old_colour)) {
                            // The box grows on a match, not on a change: a 0xFFFF pixel under the
                            // pair 7 -> 7 keeps its colour but still counts as marked.
                            expected = disp_palette_color(c.new_codes[j]);
                            left = std::min(left, x);
                            top = std::min(top, y);
                            right = std::max(right, x);
                            bottom = std::max(bottom, y);
                            break;
                        }
                    }
                }
                if (disp_get_pixel_screen(y, x) != expected) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        const DispDirtyRect r = disp_dirty_rect();
        if (right < 0) {
            EXPECT_EQ(r.width, 0) << "nothing named, nothing marked";
        } else {
            EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}),
                      (std::array{left, top, right - left + 1, bottom - top + 1}));
        }
    }
}

// Mode 2 reads the word, 3 replaces it, 4 sets bits and 5 clears them; 0 empties it whatever the
// value, and the unknown mode 9 just returns it.
TEST_F(DisplayStatus, FlagWordModes) {
    uint8_t first = 0;
    uint8_t second = 0;
    EXPECT_EQ(status_flags_op(0, &first, &second, 2), 0x0303u) << "the start value";
    EXPECT_EQ((std::array{first, second}), (std::array<uint8_t, 2>{7, 7}));

    struct Step {
        int mode;
        uint32_t value;
        uint32_t result;
        uint32_t word_after;
    };
    // The steps build on each other, so their order matters: 0x0303 with 0x10 set is 0x0313, and
    // clearing 0x0301 from that leaves 0x0012.
    const Step steps[] = {
        {1, 0xFFFF, 0x0303, 0x0303}, {4, 0x10, 0x0313, 0x0313},   {5, 0x0301, 0x0012, 0x0012},
        {3, 0x8001, 0x8001, 0x8001}, {9, 0x5555, 0x8001, 0x8001}, {0, 0xFFFF, 0, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(status_flags_op(s.value, nullptr, nullptr, s.mode), s.result) << s.mode;
        EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), s.word_after) << s.mode;
    }

    // Colours go in with mode 3 (only through pointers given) and out with mode 2.
    uint8_t in_first = 4;
    status_flags_op(0x20, &in_first, nullptr, 3);
    EXPECT_EQ(status_flags_op(0, &first, &second, 2), 0x20u);
    EXPECT_EQ((std::array{first, second}), (std::array<uint8_t, 2>{4, 7}));
    // Mode 1 takes no colours here but puts both back to 7, undoing the 4 stored above.
    status_flags_op(0, nullptr, nullptr, 1);
    status_flags_op(0, &first, &second, 2);
    EXPECT_EQ((std::array{first, second}), (std::array<uint8_t, 2>{7, 7}));
}

std::string status_text_of(const uint8_t* text) {
    return std::string(reinterpret_cast<const char*>(text));
}

TEST_F(DisplayStatus, TextKeepsAtMost84BytesAndWholeCharacters) {
    struct Case {
        std::string text;
        size_t kept;
    };
    const std::string a83(83, 'A');
    // In the fourth case the lead byte 0xE5 would be byte 84 and its partner byte 85, so both go
    // and 83 remain. Its literal is split because \x41 followed directly by B would be read as one
    // longer hex escape.
    const Case cases[] = {
        {std::string(90, 'x'), 84},
        {std::string(84, 'x'), 84},
        {"short", 5},
        {a83 + "\xE5\x41"
               "B",
         83},                              // a two-byte character would end past 84: left out
        {a83.substr(1) + "\x7F\x50", 84},  // ends exactly at 84
        {"ab\xF9", 3},                     // a lead byte before the terminator is kept
        {"[F1]:\xBD\xD8\xC3\xE6", 9},      // the GB2312 text "截面" ends on the byte 0xE6
        {"", 0},
    };
    StatusTextAttr attr = {{1, 2, 3}};
    for (const Case& c : cases) {
        uint8_t* buffer =
            status_area_state(2, reinterpret_cast<const uint8_t*>(c.text.c_str()), &attr);
        EXPECT_EQ(status_text_of(buffer), c.text.substr(0, c.kept)) << c.text.size();
        // The rest of the buffer must be zero, not just the byte after the text: "short" is stored
        // over 84 x's, whose tail would otherwise remain.
        EXPECT_EQ(std::count(buffer + c.kept, buffer + STATUS_TEXT_BYTES, 0),
                  int(STATUS_TEXT_BYTES - c.kept));
    }

    StatusTextAttr out = {};
    status_area_state(1, nullptr, &out);
    EXPECT_EQ((std::array{out.words[0], out.words[1], out.words[2]}),
              (std::array<uint32_t, 3>{1, 2, 3}));

    // A null text in mode 2 empties the whole buffer.
    uint8_t* buffer = status_area_state(2, nullptr, &attr);
    EXPECT_EQ(std::count(buffer, buffer + STATUS_TEXT_BYTES, 0), int(STATUS_TEXT_BYTES));

    status_area_state(2, reinterpret_cast<const uint8_t*>("abc"), nullptr);
    // Mode 0 hands back the same buffer with the text "abc" gone, so a pointer kept from an
    // earlier call sees the change. The attribute words then read 1, 0, 0x0700 and no longer 1, 2,
    // 3.
    EXPECT_EQ(status_area_state(0, nullptr, nullptr), buffer);
    EXPECT_EQ(buffer[0], 0);
    status_area_state(1, nullptr, &out);
    EXPECT_EQ((std::array{out.words[0], out.words[1], out.words[2]}),
              (std::array<uint32_t, 3>{1, 0, 0x0700}));
}

}  // namespace
