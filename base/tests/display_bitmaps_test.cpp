// Display bitmaps: rows padded by pixel type, the source position and clipping, transparency
// effects, content and simple forms, and bitmaps straight to the shell. Drawings are compared as
// small character pictures of a screen region.

#include "base/tests/display_fixture.h"

namespace {

BitmapRecord bitmap(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t type, const uint8_t* data) {
    BitmapRecord r = {};
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    r.pixel_type = type;
    r.data = data;
    r.colour_pair = 0x0700;
    r.transparent = COLOR_NONE;
    r.effect = BITMAP_EFFECT_NONE;
    r.combine = COMBINE_SET;
    return r;
}

TEST_F(DisplayBitmaps, RowsArePaddedByPixelType) {
    // Width 5 in 4-bit codes: stride 6, so row 1 starts at byte 3.
    const uint8_t codes[] = {0x47, 0x01, 0x2F, 0x17, 0x04, 0x7F};
    paint_content(RGB565_WHITE);
    BitmapRecord r = bitmap(0, 30, 5, 2, BITMAP_CODES4, codes);
    disp_bitmap_draw(&r, BITMAP_TO_VRAM);
    EXPECT_EQ(screen_art(0, 30, 6, 3), "r.#bg.|b.#r..|......");
    EXPECT_EQ(disp_bitmap_pixel(6, BITMAP_CODES4, codes, 0, 4, 1), 0xFFFF);

    // Width 10 in bits: stride 16, so row 1 starts at byte 2. Set bits take code 4 (red),
    // clear bits code 1 (blue).
    const uint8_t bits[] = {0xA0, 0x40, 0x01, 0xC0};
    paint_content(RGB565_WHITE);
    r = bitmap(0, 40, 10, 2, BITMAP_MONO, bits);
    r.colour_pair = 0x0104;
    disp_bitmap_draw(&r, BITMAP_TO_VRAM);
    EXPECT_EQ(screen_art(0, 40, 11, 3), "rbrbbbbbbr.|bbbbbbbrrr.|...........");

    // RGB565 high byte first, rows of exactly the width.
    const uint8_t rgb[] = {0xF8, 0x00, 0x00, 0x1F, 0x07, 0xE0, 0x00, 0x00};
    paint_content(RGB565_WHITE);
    r = bitmap(0, 50, 2, 2, BITMAP_RGB565, rgb);
    disp_bitmap_draw(&r, BITMAP_TO_VRAM);
    EXPECT_EQ(screen_art(0, 50, 3, 3), "rb.|g#.|...");

    // Any other type reads black.
    paint_content(RGB565_WHITE);
    r = bitmap(0, 60, 2, 1, 9, rgb);
    disp_bitmap_draw(&r, BITMAP_TO_VRAM);
    EXPECT_EQ(screen_art(0, 60, 3, 1), "##.");
}

TEST_F(DisplayBitmaps, SourcePositionAndClipping) {
    const uint8_t codes[] = {0x14, 0x21, 0x42, 0x14, 0x21, 0x42};  // b r g b r g, two rows
    struct Case {
        int32_t x, source_x, source_y;
        const char* expected;  // screen (378, 30), 6 x 3
    };
    const Case cases[] = {
        {378, 0, 0, "brgbrg|brgbrg|......"},  {378, 2, 1, "gbrg..|......|......"},
        {378, 6, 0, "brgbrg|brgbrg|......"},   // source x equal to the width: from (0, 0)
        {378, 1, -1, "brgbrg|brgbrg|......"},  // negative source y: from (0, 0)
        {380, 0, 0, "..brgb|..brgb|......"},   // only columns 380..383
        {384, 0, 0, "......|......|......"},
    };
    for (const Case& c : cases) {
        disp_vram_fill(2, RGB565_WHITE);
        BitmapRecord r = bitmap(c.x, 30, 6, 2, BITMAP_CODES4, codes);
        r.source_x = c.source_x;
        r.source_y = c.source_y;
        disp_bitmap_draw(&r, BITMAP_TO_VRAM);
        EXPECT_EQ(screen_art(378, 30, 6, 3), c.expected) << c.x << " " << c.source_x;
        EXPECT_EQ(count_not(RGB565_WHITE),
                  int(std::count_if(c.expected, c.expected + std::strlen(c.expected),
                                    [](char ch) { return ch != '.' && ch != '|'; })))
            << "nothing wraps into the next row";
    }
    // Bottom rows beyond the display are cut.
    disp_vram_fill(2, RGB565_WHITE);
    BitmapRecord r = bitmap(0, 215, 6, 2, BITMAP_CODES4, codes);
    disp_bitmap_draw(&r, BITMAP_TO_VRAM);
    EXPECT_EQ(screen_art(0, 214, 6, 2), "......|brgbrg");
    // No data, no size, or a negative position: nothing.
    const std::vector<uint8_t> before = vram_copy();
    for (BitmapRecord bad :
         {bitmap(0, 0, 6, 2, BITMAP_CODES4, nullptr), bitmap(0, 0, 0, 2, BITMAP_CODES4, codes),
          bitmap(0, 0, 6, -1, BITMAP_CODES4, codes), bitmap(-1, 0, 6, 2, BITMAP_CODES4, codes),
          bitmap(0, 216, 6, 2, BITMAP_CODES4, codes)}) {
        disp_bitmap_draw(&bad, BITMAP_TO_VRAM);
    }
    disp_bitmap_draw_simple(nullptr, 0, 0, 6, 2);
    EXPECT_TRUE(vram_copy() == before);
}

TEST_F(DisplayBitmaps, TransparencyEffectsCombineAndBlend) {
    // Codes 4 (red), 15 (near-white key), 1 (blue), 0 (black).
    const uint8_t codes[] = {0x4F, 0x10};
    struct Case {
        uint8_t transparent, effect, combine;
        int32_t blend;
        uint16_t expected[4];  // screen (0, 30)..(3, 30) over green
    };
    const Case cases[] = {
        {COLOR_NONE, BITMAP_EFFECT_NONE, COMBINE_SET, 0, {RED, 0xFFDF, BLUE, 0}},
        {COLOR_KEY_WHITE, BITMAP_EFFECT_NONE, COMBINE_SET, 0, {RED, GREEN, BLUE, 0}},
        {COLOR_KEY_WHITE | 0x30, 0, COMBINE_SET, 0, {RED, GREEN, BLUE, 0}},
        {COLOR_BLACK, BITMAP_EFFECT_INVERT, COMBINE_SET, 0, {0x07FF, 0x0020, 0xFFE0, GREEN}},
        // Checker: odd x + y (row 30: odd columns) show the transparent colour.
        {COLOR_NONE, BITMAP_EFFECT_CHECKER, COMBINE_SET, 0, {RED, 0xFFFF, BLUE, 0xFFFF}},
        {COLOR_BLUE, BITMAP_EFFECT_CHECKER, COMBINE_SET, 0, {RED, BLUE, GREEN, BLUE}},
        {COLOR_NONE, BITMAP_EFFECT_NONE, COMBINE_OR, 0, {0xFFE0, 0xFFFF, 0x07FF, GREEN}},
        {COLOR_NONE, BITMAP_EFFECT_NONE, COMBINE_AND, 0, {0, 0x07C0, 0, 0}},
        {COLOR_NONE, BITMAP_EFFECT_NONE, COMBINE_XOR, 0, {0xFFE0, 0xF83F, 0x07FF, GREEN}},
        // Blend 50 of green with red, blue, black.
        {COLOR_KEY_WHITE, BITMAP_EFFECT_NONE, COMBINE_SET, 50, {0x7BE0, GREEN, 0x03EF, 0x03E0}},
    };
    for (const Case& c : cases) {
        disp_vram_fill(2, GREEN);
        BitmapRecord r = bitmap(0, 30, 4, 1, BITMAP_CODES4, codes);
        r.transparent = c.transparent;
        r.effect = c.effect;
        r.combine = c.combine;
        r.blend = c.blend;
        disp_bitmap_draw(&r, BITMAP_TO_VRAM);
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(disp_get_pixel_screen(30, x), c.expected[x])
                << "transparent " << int(c.transparent) << " effect " << int(c.effect)
                << " combine " << int(c.combine) << " x " << x;
        }
    }
}

TEST_F(DisplayBitmaps, ContentAndSimpleForms) {
    const uint8_t codes[] = {0x4F, 0x10};
    disp_vram_fill(2, GREEN);
    BitmapRecord r = bitmap(1, 0, 4, 1, BITMAP_CODES4, codes);
    disp_bitmap_draw_content(&r);
    EXPECT_EQ(r.y, 0) << "the caller's record is not changed";
    EXPECT_EQ(screen_art(0, 24, 6, 1), "gr?b#g");

    disp_vram_fill(2, GREEN);
    disp_bitmap_draw_simple(codes, 2, 0, 4, 1);  // code 15 transparent, into the status bar
    EXPECT_EQ(screen_art(0, 0, 7, 1), "ggrgb#g");
}

TEST_F(DisplayBitmaps, StraightToTheShell) {
    const uint8_t codes[] = {0x41, 0x20, 0x12, 0x40};  // width 3: stride 4
    HeadlessHost host;
    host.attach();
    disp_set_pixel_now(COLOR_RED, 100, 100);  // an earlier pixel: the draw starts afresh
    host.clear_log();
    const std::vector<uint8_t> before = vram_copy();
    BitmapRecord r = bitmap(10, 20, 3, 2, BITMAP_CODES4, codes);
    r.combine = COMBINE_XOR;  // nothing is read from Vram for the shell
    disp_bitmap_draw(&r, BITMAP_TO_SHELL);
    EXPECT_TRUE(vram_copy() == before);
    // One message for the whole picture, the earlier pixel taken with it.
    EXPECT_EQ(sent_to(host), std::vector<Sent>{rect_msg(10, 20, 3, 2)});
    const uint16_t shown[2][3] = {{RED, BLUE, GREEN}, {BLUE, GREEN, RED}};
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(host.pixel(10 + x, 20 + y), shown[y][x]);
    }
    EXPECT_EQ(host.pixel(100, 124), RED);

    // Off the display nothing is drawn, the rectangle is emptied and flushed: nothing to send.
    disp_set_pixel_now(COLOR_RED, 100, 100);
    host.clear_log();
    r.x = 384;
    disp_bitmap_draw(&r, BITMAP_TO_SHELL);
    host.detach();
    EXPECT_TRUE(sent_to(host).empty());
    EXPECT_LT(lcd_dirty_rect().width, 0);
}

}  // namespace
