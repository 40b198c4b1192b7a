// Display memory and drawing: Vram layout, pixels, shapes, fills, bitmaps, read-back, the
// colour blend, the state colour and the status-bar words. Drawings are compared as small
// character pictures of a screen region.
//
// Set QEL_DISPLAY_DUMP to a folder to save the display after every test as a picture there
// (PNG when the test binary is built with libpng, else binary PPM).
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

namespace {

// ---- A host that records what reaches the shell ------------------------------------------------

struct Sent {
    int32_t id;
    int32_t a, b, c, d;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Sent& s) {
    return os << "{" << s.id << ": " << s.a << ", " << s.b << ", " << s.c << ", " << s.d << "}";
}

// What reached the shell through the headless host, oldest first.
std::vector<Sent> sent_to(const HeadlessHost& host) {
    std::vector<Sent> out;
    for (const HostMessage& m : host.log()) {
        out.push_back({m.id, m.args[0], m.args[1], m.args[2], m.args[3]});
    }
    return out;
}

Sent rect_msg(int32_t x, int32_t y, int32_t w, int32_t h) {
    return {HOST_MSG_LCD_REFRESH_RECT, x, y, w, h};
}

// ---- Character pictures ------------------------------------------------------------------------

constexpr uint16_t RED = 0xF800;
constexpr uint16_t BLUE = 0x001F;
constexpr uint16_t GREEN = 0x07E0;

char pixel_char(uint16_t c) {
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
std::string screen_art(int32_t x, int32_t y, int32_t w, int32_t h) {
    std::string s;
    for (int32_t row = y; row < y + h; ++row) {
        if (row != y) s += '|';
        for (int32_t col = x; col < x + w; ++col) s += pixel_char(disp_get_pixel_screen(row, col));
    }
    return s;
}

std::string content_art(int32_t x, int32_t y, int32_t w, int32_t h) {
    return screen_art(x, y + DISP_STATUS_ROWS, w, h);
}

std::vector<uint8_t> vram_copy() {
    return {Vram, Vram + VRAM_BYTES};
}

// Number of Vram pixels that differ from the colour.
int count_not(uint16_t colour) {
    int n = 0;
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) n += disp_get_pixel_screen(y, x) != colour;
    }
    return n;
}

void paint_content(uint16_t colour) {
    disp_vram_fill(0, colour);
}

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

// ---- Colours -------------------------------------------------------------------------------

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
    EXPECT_EQ(disp_pixel_code(0x7BEF), 0);
    EXPECT_EQ(disp_pixel_code(0xFFDF), 7);  // the near-white key still reads as white
}

TEST_F(DisplayColour, BlendGivesTheBackgroundItsShare) {
    struct Case {
        uint16_t a, b;
        int32_t percent;
        uint16_t expected;
    };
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

TEST_F(DisplayColour, StateColourFromSettingExamOrCode) {
    struct Case {
        uint8_t setting;
        uint32_t exam;
        uint32_t variant;
        int code;
        uint16_t expected;
    };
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

    disp_state_color_setting = 5;
    disp_set_state_color_from_setting(0x1234);
    EXPECT_EQ(disp_state_color, 0xF81F);
    disp_state_color_setting = 8;
    disp_set_state_color_from_setting(0x1234);
    EXPECT_EQ(disp_state_color, 0x1234);
}

// ---- Pixels --------------------------------------------------------------------------------

TEST_F(DisplayPixels, VramLayoutRowsOf768BytesHighByteFirst) {
    // Content pixel (1, 0) is screen row 24.
    disp_set_pixel(0, COLOR_RED, 1);
    EXPECT_EQ(Vram[24 * 768 + 2], 0xF8);
    EXPECT_EQ(Vram[24 * 768 + 3], 0x00);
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
    disp_put_pixel_rgb(BLUE, 10, nullptr, 8, DISP_PIXEL_SCREEN | 0x02);
    EXPECT_EQ(disp_get_pixel_screen(34, 7), RED);
    EXPECT_EQ(disp_get_pixel_screen(10, 8), BLUE);
    EXPECT_EQ(count_not(RGB565_BLACK), 2);
}

TEST_F(DisplayPixels, OutOfRangeWritesChangeNothing) {
    const std::vector<uint8_t> before = vram_copy();
    const int32_t content[][2] = {{-1, 0}, {0, -1}, {384, 0}, {0, 192}, {INT32_MIN, INT32_MAX}};
    for (const auto& p : content) disp_set_pixel(p[1], COLOR_WHITE, p[0]);
    // Content rows above 0 still reach the status bar; only rows off the display are dropped.
    const int32_t rgb_content[][2] = {{-1, 0}, {0, -25}, {384, 0}, {0, 192}, {0, INT32_MAX}};
    for (const auto& p : rgb_content) disp_put_pixel_rgb(RGB565_WHITE, p[1], nullptr, p[0], 0);
    disp_put_pixel_rgb(RGB565_WHITE, 216, nullptr, 0, DISP_PIXEL_SCREEN);
    disp_put_pixel_rgb(RGB565_WHITE, -1, nullptr, 0, DISP_PIXEL_SCREEN);
    EXPECT_TRUE(vram_copy() == before);
    EXPECT_EQ(disp_dirty_rect().width, 0);
    EXPECT_EQ(disp_get_pixel(192, 0), 0);
    EXPECT_EQ(disp_get_pixel_screen(-1, 0), 0);
}

TEST_F(DisplayPixels, CodeImageNibbles) {
    CodeImage4 image;
    std::memset(image.bytes, 0x77, sizeof image.bytes);
    dlog_layer_set_pixel(0, 0xA, &image, 0);
    dlog_layer_set_pixel(0, 0x1B, &image, 1);  // only the low four bits
    EXPECT_EQ(image.bytes[0], 0xAB);
    dlog_layer_set_pixel(191, 0xC, &image, 383);  // the last byte, 0x8FFF
    EXPECT_EQ(image.bytes[0x8FFF], 0x7C);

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
    EXPECT_EQ(image.bytes[3 * 192 + 2] >> 4, COLOR_MAGENTA);
    EXPECT_EQ(count_not(RGB565_BLACK), 0) << "a buffer write leaves Vram alone";
}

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

// ---- Changed area ----------------------------------------------------------------------------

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

    disp_dirty_add(-5, -5, 10, 10);
    EXPECT_EQ(rect(), (std::array{0, 0, 5, 5}));
    disp_dirty_add(380, 210, INT32_MAX, INT32_MAX);
    EXPECT_EQ(rect(), (std::array{0, 0, 384, 216}));
    disp_dirty_clear();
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

// ---- Shapes --------------------------------------------------------------------------------

TEST_F(DisplayShapes, DiagonalLineDrawsOnePixelPerColumn) {
    paint_content(RGB565_WHITE);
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
        paint_content(RGB565_BLACK);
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
    const ShapeRecord back = {11, 0, 0, 0, 2, SHAPE_DASH_INK_FIRST, STYLE_PLAIN, 1, 3, 2};
    disp_draw_shape(RED, 0, &cursor, &back, 1, 0);
    EXPECT_EQ(content_art(0, 0, 12, 1), "rr..rrr..rrr");
    EXPECT_EQ(cursor.step, 12u);
}

TEST_F(DisplayShapes, SizeIsSquareSideAndStep) {
    paint_content(RGB565_WHITE);
    PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
    ShapeRecord shape = {0, 0, 6, 0, 2, SHAPE_LINE, STYLE_PLAIN, COMBINE_SET, 0, 0};
    disp_draw_shape(RED, 0, &cursor, &shape, 2, 0);
    EXPECT_EQ(content_art(0, 0, 10, 3), "rrrrrrrr..|rrrrrrrr..|..........");

    // The dash pattern counts squares.
    paint_content(RGB565_WHITE);
    shape = {0, 4, 7, 4, 2, SHAPE_DASH_INK_FIRST, STYLE_PLAIN, COMBINE_SET, 1, 1};
    disp_draw_shape(BLUE, 0, &cursor, &shape, 2, 0);
    EXPECT_EQ(content_art(0, 4, 10, 2), "bb..bb....|bb..bb....");

    // Squares three apart.
    paint_content(RGB565_WHITE);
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
                if (y < DISP_STATUS_ROWS && disp_get_pixel_screen(y, x) == RGB565_BLACK) continue;
                ++drawn;
                const int64_t cy = y - DISP_STATUS_ROWS;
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
    EXPECT_EQ(count_not(RGB565_WHITE) - 24 * 384, 384 + 191);
    for (int32_t x = 0; x < DISP_WIDTH; ++x) {
        EXPECT_EQ(disp_get_pixel(100, x), x == 5 ? BLUE : RED) << x;
    }
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        EXPECT_EQ(disp_get_pixel(y, 5), BLUE) << y;
    }
    EXPECT_EQ(screen_art(0, 0, 384, 24).find_first_not_of("#|"), std::string::npos);
}

TEST_F(DisplayShapes, CombineRules) {
    struct Case {
        int monochrome;
        uint8_t combine;
        uint8_t style;
        uint16_t background, ink, expected;
    };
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
    EXPECT_EQ(disp_get_pixel(0, 1), 0xFBEF);

    PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
    const ShapeRecord shape = {10, 10, 0, 0, 2, SHAPE_POINT, STYLE_PLAIN, COMBINE_SET, 0, 0};
    disp_draw_shape(RED, 0, &cursor, &shape, 1, 25);
    EXPECT_EQ(disp_get_pixel(10, 10), 0xF9E7);
    disp_line_erase(0, 0, 2, 0);
    EXPECT_EQ(content_art(0, 0, 3, 1), "...");
}

TEST_F(DisplayShapes, ShellTargetLeavesVramAlone) {
    HeadlessHost host;
    host.attach();
    const std::vector<uint8_t> before = vram_copy();
    PlotCursor cursor = {0, {}, 0, 0, 0};
    const ShapeRecord shape = {3, 4, 0, 0, 2, SHAPE_POINT, STYLE_PLAIN, COMBINE_XOR, 0, 0};
    disp_draw_shape(RED, 0, &cursor, &shape, 2, 0);
    lcd_flush_sent_pixels();
    host.detach();
    EXPECT_TRUE(vram_copy() == before);
    // No background is read from Vram for the shell: XOR with 0 keeps the ink.
    EXPECT_EQ(sent_to(host), std::vector<Sent>{rect_msg(3, 28, 2, 2)});
    for (const auto& [x, y] : {std::pair{3, 28}, {4, 28}, {3, 29}, {4, 29}}) {
        EXPECT_EQ(host.pixel(x, y), RED) << x << "," << y;
    }
    const LcdRect r = lcd_dirty_rect();
    EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}), (std::array{3, 28, 2, 2}));
}

TEST_F(DisplayShapes, BoxOutline) {
    const char* const box = ".......|.rrrrr.|.r...r.|.r...r.|.rrrrr.|.......";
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
    const ShapeRecord shape = {0, 0, 4, 6, 2, SHAPE_BOX, STYLE_PLAIN, COMBINE_SET, 0, 0};
    disp_draw_shape(BLUE, 0, &cursor, &shape, 2, 0);
    EXPECT_EQ(content_art(0, 0, 7, 9),
              "bbbbbb.|bbbbbb.|bb..bb.|bb..bb.|bb..bb.|bb..bb.|bbbbbb.|bbbbbb.|.......");
}

TEST_F(DisplayShapes, Circle) {
    // The stepping run by hand for radius 3 visits (0,3) (1,3) (2,2) (3,1) (3,0) and their
    // mirror images.
    paint_content(RGB565_WHITE);
    PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 7};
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
            EXPECT_GT(drawn, 0);
            EXPECT_EQ(disp_get_pixel(50 - radius, 40), RED) << "top of radius " << radius;
        }
    }
    for (int32_t size : {1, 2, 3}) {
        paint_content(RGB565_WHITE);
        const ShapeRecord c = {200, 130, 120, 0, 2, SHAPE_CIRCLE, STYLE_PLAIN, COMBINE_SET, 0, 0};
        disp_draw_shape(RED, 0, &cursor, &c, size, 0);
        EXPECT_EQ(disp_get_pixel(10, 200), RED) << "top, size " << size;
        EXPECT_EQ(disp_get_pixel(130, 200), RGB565_WHITE);
    }
}

// ---- Fills ---------------------------------------------------------------------------------

TEST_F(DisplayFills, ScreenRectangleMustLieOnTheDisplay) {
    struct Case {
        int32_t x1, y1, x2, y2;
        int pixels;
    };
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
    const FillRect invert = {30, 30, 31, 30, FILL_INVERT, {}};
    disp_area_fill(&invert, RED);
    EXPECT_EQ(disp_get_pixel_screen(30, 30), 0xEDCB);
    EXPECT_EQ(disp_get_pixel_screen(30, 31), 0x0000);
}

TEST_F(DisplayFills, ContentFillsStayInTheContentArea) {
    disp_vram_fill(2, RGB565_BLACK);
    const FillRect code = {1, 0, 0, 1, FILL_COLOR, {}};
    disp_area_fill_code(&code, COLOR_RED | 0x10);
    EXPECT_EQ(screen_art(0, 23, 3, 4), "###|rr#|rr#|###");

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
    const DispArea x3 = {2, 2, 1, 1};
    disp_area_fill_x3(&x3);
    EXPECT_EQ(content_art(2, 2, 6, 6), "######|#....#|#....#|#....#|#....#|######");
}

TEST_F(DisplayFills, ThreeByThreeBlocks) {
    struct Case {
        uint8_t mode;
        const char* expected;  // content (0, 0), 7 x 4, rectangle (0, 0)..(4, 1) over blue
    };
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
    disp_set_pixel(1, COLOR_BLACK, 4);
    const FillRect invert = {0, 0, 3, 0, FILL_INVERT, {}};
    disp_area_fill_3x3(&invert);
    EXPECT_EQ(content_art(0, 0, 7, 4), "...rrr.|...rrr.|...rrr.|.......");
    // Blocks are cut at the display's edges.
    paint_content(BLUE);
    const FillRect corner = {380, 189, 383, 191, FILL_COLOR, {}};
    disp_area_fill_3x3(&corner);
    EXPECT_EQ(content_art(379, 188, 5, 4), "bbbbb|b####|b####|b####");
    const FillRect outside = {0, 0, 3, 192, FILL_COLOR, {}};
    disp_area_fill_3x3(&outside);
    EXPECT_EQ(content_art(0, 0, 1, 1), "b");
}

TEST_F(DisplayFills, WholeRows) {
    struct Case {
        int mode;
        int32_t first, last;
    };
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
    const DispArea rect = {2, 1, -5, -5};
    disp_invert_rect(&rect);
    EXPECT_EQ(screen_art(0, 23, 4, 4), "####|###.|##?.|....");
    EXPECT_EQ(disp_get_pixel(1, 2), 0x07FF);
    const DispArea far = {400, 0, 500, 10};
    const std::vector<uint8_t> before = vram_copy();
    disp_invert_rect(&far);
    EXPECT_TRUE(vram_copy() == before);
}

// ---- Bitmaps -------------------------------------------------------------------------------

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

// ---- Read-back and recolouring -------------------------------------------------------------

TEST_F(DisplayReadBack, AreaAsRgb565HighByteFirst) {
    disp_put_pixel_rgb(0x1234, 5, nullptr, 5, 0);
    disp_put_pixel_rgb(0xABCD, 5, nullptr, 6, 0);
    disp_put_pixel_rgb(0x5678, 6, nullptr, 5, 0);
    uint8_t out[10];
    std::memset(out, 0xEE, sizeof out);
    const DispArea rect = {6, 6, 5, 5};
    disp_area_read(out, &rect);
    const uint8_t expected[10] = {0x12, 0x34, 0xAB, 0xCD, 0x56, 0x78, 0x00, 0x00, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0);
}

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

// ---- Status-bar words --------------------------------------------------------------------------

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
    const Case cases[] = {
        {std::string(90, 'x'), 84},
        {std::string(84, 'x'), 84},
        {"short", 5},
        {a83 + "\xE5\x41"
               "B",
         83},                              // a two-byte character would end past 84: left out
        {a83.substr(1) + "\x7F\x50", 84},  // ends exactly at 84
        {"ab\xF9", 2},                     // a lead byte without its second byte ends the text
        {"", 0},
    };
    StatusTextAttr attr = {{1, 2, 3}};
    for (const Case& c : cases) {
        uint8_t* buffer =
            status_area_state(2, reinterpret_cast<const uint8_t*>(c.text.c_str()), &attr);
        EXPECT_EQ(status_text_of(buffer), c.text.substr(0, c.kept)) << c.text.size();
        EXPECT_EQ(std::count(buffer + c.kept, buffer + STATUS_TEXT_BYTES, 0),
                  int(STATUS_TEXT_BYTES - c.kept));
    }

    StatusTextAttr out = {};
    status_area_state(1, nullptr, &out);
    EXPECT_EQ((std::array{out.words[0], out.words[1], out.words[2]}),
              (std::array<uint32_t, 3>{1, 2, 3}));

    uint8_t* buffer = status_area_state(2, nullptr, &attr);
    EXPECT_EQ(std::count(buffer, buffer + STATUS_TEXT_BYTES, 0), int(STATUS_TEXT_BYTES));

    status_area_state(2, reinterpret_cast<const uint8_t*>("abc"), nullptr);
    EXPECT_EQ(status_area_state(0, nullptr, nullptr), buffer);
    EXPECT_EQ(buffer[0], 0);
    status_area_state(1, nullptr, &out);
    EXPECT_EQ((std::array{out.words[0], out.words[1], out.words[2]}),
              (std::array<uint32_t, 3>{1, 0, 0x0700}));
}

}  // namespace
