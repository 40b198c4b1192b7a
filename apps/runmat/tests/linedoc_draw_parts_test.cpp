// The drawing pieces of line documents checked pixel by pixel in display memory: the white and
// inverted bands clipped to the content area, the stop line's picture, the scroll bar's place,
// the memo and base-n icons of the status bar, and one row of a text line (its display text,
// its attribute bytes and its drawing by selection kind).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/display.h"
#include "engines/linedoc/linedoc_status.h"
#include "engines/linedoc/linedoc_textdraw.h"
#include "engines/linedoc/linedoc_view.h"
#include "sysui/status_bar.h"
#include "testsupport/calc_state.h"

namespace {

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

int count_colour(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
    int n = 0;
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) n += disp_get_pixel(y, x) == colour ? 1 : 0;
    }
    return n;
}

class LinedocDrawParts : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 191, COLOR_BLACK);
    }
};

TEST_F(LinedocDrawParts, BandsAreClippedToTheContentRows) {
    struct Case {
        int32_t y, height;
        int32_t first_row, last_row;  // rows expected to change; last < first: none
    };
    const Case cases[] = {
        {10, 24, 10, 33}, {-10, 24, 0, 13}, {160, 24, 160, 167},
        {-30, 24, 0, -1}, {168, 24, 0, -1}, {0, 168, 0, 167},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 191, COLOR_BLACK);
        linedoc_clear_band(c.y, 20, c.height, 30);
        const int rows = c.last_row >= c.first_row ? c.last_row - c.first_row + 1 : 0;
        EXPECT_EQ(count_colour(0, 0, DISP_WIDTH - 1, 191, RGB565_WHITE), rows * 30);
        if (rows > 0) {
            EXPECT_EQ(disp_get_pixel(c.first_row, 20), RGB565_WHITE);
            EXPECT_EQ(disp_get_pixel(c.last_row, 49), RGB565_WHITE);
            EXPECT_EQ(disp_get_pixel(c.first_row, 50), RGB565_BLACK);
        }
        // Inverting the same band twice gives the picture back; once turns white to black.
        linedoc_invert_band(c.y, 20, c.height, 30);
        EXPECT_EQ(count_colour(0, 0, DISP_WIDTH - 1, 191, RGB565_WHITE), 0);
        linedoc_invert_band(c.y, 20, c.height, 30);
        EXPECT_EQ(count_colour(0, 0, DISP_WIDTH - 1, 191, RGB565_WHITE), rows * 30);
    }
    // The function-key bar's rows below the area are never touched.
    EXPECT_EQ(count_colour(0, 168, DISP_WIDTH - 1, 191, RGB565_WHITE), 0);
}

TEST_F(LinedocDrawParts, ScrollbarFrameIsTheLastSixColumns) {
    linedoc_draw_scrollbar_frame();
    EXPECT_EQ(count_colour(378, 0, 383, 167, RGB565_WHITE), 6 * 168);
    EXPECT_EQ(count_colour(0, 0, 377, 167, RGB565_WHITE), 0);
    EXPECT_EQ(count_colour(0, 168, 383, 191, RGB565_WHITE), 0);
}

TEST_F(LinedocDrawParts, SeparatorIsARedBarWithTaperedEnds) {
    const uint16_t red = disp_palette_color(COLOR_RED);
    linedoc_draw_separator(50);
    // The picture covers x 0-377 and 12 rows: nothing of it is left black, nothing beside it
    // changes.
    EXPECT_EQ(count_colour(0, 50, 377, 61, RGB565_BLACK), 0);
    EXPECT_EQ(count_colour(378, 50, 383, 61, RGB565_BLACK), 6 * 12);
    EXPECT_EQ(count_colour(0, 49, 383, 49, RGB565_BLACK), 384);
    EXPECT_EQ(count_colour(0, 62, 383, 62, RGB565_BLACK), 384);
    // A horizontal bar: the middle rows are the longest, the ends taper off, the first and last
    // rows are white.
    int previous = 0;
    for (int32_t r = 0; r <= 5; ++r) {
        const int n = count_colour(0, 50 + r, 377, 50 + r, red);
        EXPECT_GE(n, previous) << "row " << r;
        EXPECT_EQ(n, count_colour(0, 61 - r, 377, 61 - r, red)) << "symmetric, row " << r;
        previous = n;
    }
    EXPECT_EQ(count_colour(0, 50, 377, 50, red), 0);
    EXPECT_GT(count_colour(0, 55, 377, 55, red), 360);
    EXPECT_LT(count_colour(0, 53, 377, 53, red), count_colour(0, 55, 377, 55, red));
    EXPECT_EQ(disp_get_pixel(55, 0), RGB565_WHITE);
    EXPECT_EQ(disp_get_pixel(55, 377), RGB565_WHITE);
    // Clipped at both ends of the area.
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 191, COLOR_BLACK);
    linedoc_draw_separator(-6);
    linedoc_draw_separator(162);
    EXPECT_EQ(count_colour(0, 0, 377, 5, RGB565_BLACK), 0);
    EXPECT_EQ(count_colour(0, 6, 377, 161, RGB565_BLACK), 378 * 156);
    EXPECT_EQ(count_colour(0, 162, 377, 167, RGB565_BLACK), 0);
    EXPECT_EQ(count_colour(0, 168, 383, 191, RGB565_BLACK), 384 * 24);
}

TEST_F(LinedocDrawParts, TextWidthPrefixCountsCharacters) {
    struct Case {
        std::string text;
        int32_t bytes;
        int32_t chars;
    };
    const Case cases[] = {
        {"", 0, 0},    {"ABC", 0, 0},       {"ABC", 2, 2},       {"ABC", 3, 3},
        {"ABC", 9, 3}, {"\x7F\x50X", 2, 1}, {"\x7F\x50X", 3, 2}, {"A\xE6\xA2)", 4, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linedoc_text_width_prefix(c.bytes, u8(c.text.c_str())), c.chars)
            << c.text << " " << c.bytes;
    }
}

TEST_F(LinedocDrawParts, MemoIconsByColour) {
    const uint8_t* seen[8] = {};
    for (uint8_t colour = 0; colour < 8; ++colour) {
        const bool has_icon = colour == 2 || colour == 3 || colour == 5 || colour == 6;
        EXPECT_EQ(linedoc_status_memo_icon(colour), has_icon ? 1 : 0) << int{colour};
        EXPECT_EQ(status_user_icons[0].picture != nullptr, has_icon) << int{colour};
        seen[colour] = status_user_icons[0].picture;
        if (!has_icon) continue;
        EXPECT_EQ(status_user_icons[0].width, LINEDOC_STATUS_ICON_WIDTH);
        EXPECT_EQ(status_user_icons[0].height, LINEDOC_STATUS_ICON_HEIGHT);
        // The icon's frame is in the memo's colour.
        const uint8_t* picture = status_user_icons[0].picture;
        const int codes = LINEDOC_STATUS_ICON_WIDTH / 2 * LINEDOC_STATUS_ICON_HEIGHT;
        int ink = 0;
        for (int i = 0; i < codes; ++i) {
            ink += (picture[i] >> 4) == colour ? 1 : 0;
            ink += (picture[i] & 15) == colour ? 1 : 0;
        }
        EXPECT_GT(ink, 2 * LINEDOC_STATUS_ICON_WIDTH) << int{colour};
    }
    EXPECT_NE(seen[2], seen[3]);
    EXPECT_NE(seen[5], seen[6]);
    EXPECT_EQ(linedoc_status_memo_icon(LINEDOC_STATUS_ICON_WIDTH), 0);
}

TEST_F(LinedocDrawParts, RowDisplayTextAndColours) {
    struct Case {
        std::string row;
        std::string shown;
    };
    const std::string a19(19, 'A');
    const Case cases[] = {
        {"", ""},
        {"AB C", "AB C"},
        {std::string(22, 'B'), std::string(21, 'B')},
        // The token's display text "sin " is cut to the two columns left.
        {a19 + "\x81", a19 + "si"},
        {"X\x81Y", "Xsin Y"},
    };
    for (const Case& c : cases) {
        uint8_t out[LINEDOC_ROW_DISPLAY_BYTES];
        linedoc_text_row_display(out, u8(c.row.c_str()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out)), c.shown) << c.row;
    }
    // One attribute per display byte: the token's four display bytes take its attribute.
    const uint8_t attrs[3] = {0x71, 0x24, 0x70};
    uint8_t colours[LINEDOC_ROW_DISPLAY_BYTES];
    linedoc_text_row_colours(u8("X\x81Y"), attrs, colours);
    const uint8_t expected[6] = {0x71, 0x24, 0x24, 0x24, 0x24, 0x70};
    EXPECT_EQ(std::memcmp(colours, expected, 6), 0);
    for (int i = 6; i < LINEDOC_ROW_DISPLAY_BYTES; ++i) EXPECT_EQ(colours[i], 'p') << i;
    linedoc_text_row_colours(u8("AB"), nullptr, colours);
    for (int i = 0; i < LINEDOC_ROW_DISPLAY_BYTES; ++i) EXPECT_EQ(colours[i], 'p') << i;
    // Four one-byte characters show as two-byte characters of the 0xE6 set, one column each,
    // their attribute on both bytes.
    for (const uint8_t c : {0x04, 0x0E, 0xCE, 0xD0}) {
        const uint8_t row[3] = {c, 'A', 0};
        const uint8_t row_attrs[2] = {0x24, 0x71};
        uint8_t out[LINEDOC_ROW_DISPLAY_BYTES];
        linedoc_text_row_display(out, row);
        EXPECT_EQ(out[0], 0xE6) << int(c);
        EXPECT_NE(out[1], 0) << int(c);
        EXPECT_EQ(out[2], 'A') << int(c);
        EXPECT_EQ(out[3], 0) << int(c);
        linedoc_text_row_colours(row, row_attrs, colours);
        EXPECT_EQ(colours[0], 0x24) << int(c);
        EXPECT_EQ(colours[1], 0x24) << int(c);
        EXPECT_EQ(colours[2], 0x71) << int(c);
    }
}

TEST_F(LinedocDrawParts, RowDrawnBySelectionKind) {
    // Cells 0-2 hold "ABC"; the kinds select different cells. A selected cell in the plain
    // CLIP style is white on black: most of its pixels are black.
    struct Case {
        int kind;
        int32_t start, end;
        bool selected[4];  // cells 0..3 (cell 3 is a blank after the text)
    };
    const Case cases[] = {
        {LINEDOC_SEL_NONE, 0, 0, {false, false, false, false}},
        {LINEDOC_ROW_TO_COLUMN, 0, 1, {true, true, false, false}},
        {LINEDOC_ROW_BETWEEN, 1, 1, {false, true, false, false}},
        {LINEDOC_ROW_FROM_COLUMN, 1, 0, {false, true, true, false}},
        {LINEDOC_SEL_WHOLE, 0, 0, {true, true, true, false}},
    };
    const uint8_t attrs[3] = {'p', 'p', 'p'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 191, COLOR_BLACK);
        linedoc_text_row_draw(c.end, u8("ABC"), 24, c.kind, c.start, 0, COLOR_WHITE, attrs);
        for (int cell = 0; cell < 4; ++cell) {
            const int black = count_colour(18 * cell, 24, 18 * cell + 17, 47, RGB565_BLACK);
            if (c.selected[cell]) {
                EXPECT_GT(black, 18 * 24 / 2) << "cell " << cell;
            } else {
                EXPECT_LT(black, 18 * 24 / 2) << "cell " << cell;
            }
        }
        // Blanks fill the row to column 21 and x 382-383 are white.
        EXPECT_EQ(count_colour(4 * 18, 24, 377, 47, RGB565_BLACK), 0);
        EXPECT_EQ(count_colour(382, 24, 383, 47, RGB565_BLACK), 0);
        EXPECT_EQ(count_colour(0, 0, 383, 23, RGB565_WHITE), 0) << "nothing above the row";
    }
}

// One coloured character (blue on a yellow marker) unselected and selected in each style with
// red chosen: plain CLIP inverts both colours (7 - colour), the marker preview puts the chosen
// colour behind the glyph, the text colour preview on the glyph, the applied style keeps both.
TEST_F(LinedocDrawParts, ColouredCharacterBySelectionStyle) {
    const uint8_t attr = static_cast<uint8_t>(COLOR_YELLOW << 4 | COLOR_BLUE);
    struct Case {
        int selected, style;
        uint8_t glyph, back;
    };
    const Case cases[] = {
        {0, 0, COLOR_BLUE, COLOR_YELLOW}, {1, 0, 7 - COLOR_BLUE, 7 - COLOR_YELLOW},
        {1, 1, COLOR_BLUE, COLOR_RED},    {1, 2, COLOR_RED, COLOR_YELLOW},
        {1, 3, COLOR_BLUE, COLOR_YELLOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << " " << c.style);
        disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 191, COLOR_BLACK);
        EXPECT_EQ(
            linedoc_text_draw_coloured(u8("W"), 36, 48, &attr, c.selected, COLOR_RED, c.style), 54);
        const int glyph = count_colour(36, 48, 53, 71, disp_palette_color(c.glyph));
        const int back = count_colour(36, 48, 53, 71, disp_palette_color(c.back));
        EXPECT_GT(glyph, 20);
        EXPECT_GT(back, glyph);
        EXPECT_EQ(glyph + back, 18 * 24) << "the cell holds the two colours only";
    }
    // Nothing is drawn from x 384 on.
    EXPECT_EQ(linedoc_text_draw_coloured(u8("W"), 384, 48, &attr, 0, COLOR_RED, 0), 384);
}

}  // namespace
