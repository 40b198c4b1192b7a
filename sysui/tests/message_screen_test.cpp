// Messages on screen: messages and records on the grid, at pixels and in popups, in their code
// page with the glyph slots emptied afterwards; clipped and highlighted fields; right alignment;
// the small-font message printers; the title banner and the scroll bar. Drawings are checked
// pixel by pixel against the glyph bitmaps and the stated colours.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/display.h"
#include "base/host.h"
#include "base/tests/display_dump.h"
#include "sysui/glyphs.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

// Colours as disp_get_pixel returns them in RGB565: five bits red, six green, five blue, so 0xF81F
// is full red and blue without green. Magenta fills the screen before each test and is not used
// for drawing, so a magenta pixel is one that nothing has painted.
constexpr uint16_t MAGENTA = 0xF81F;
constexpr uint16_t RED = 0xF800;
constexpr uint16_t BLUE = 0x001F;
constexpr uint16_t CYAN = 0x07FF;

// Builds a message record from a literal. The record starts zeroed and at most MSG_TEXT_SIZE - 1
// bytes are copied, so the text stays terminated even when it is cut. The bytes are taken as they
// are; code_page only says how the printers read them.
MessageText record_of(uint16_t code_page, const char* text) {
    MessageText m{};
    m.code_page = code_page;
    std::strncpy(reinterpret_cast<char*>(m.text), text, MSG_TEXT_SIZE - 1);
    return m;
}

class MessageScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        disp_reset();
        host_reset();
        text_reset();
        font_clear_slots();
        msg_reset();
        msg_select_language(MSG_LANG_ENGLISH);
        disp_vram_fill(0, MAGENTA);
        // Cleared last, so that a nonempty dirty rectangle found later can only come from the
        // test's own drawing. The tests for calls that draw nothing depend on this.
        disp_dirty_clear();
    }
    void TearDown() override {
        // The dump comes after the test body and so shows the last screen that the test left.
        dump_display_for_review();
        font_clear_slots();
        msg_reset();
    }
};

// Glyph rows are padded to whole bytes and the leftmost dot is the highest bit. In an 18-dot
// glyph, column 10 lies in byte 1 of its row and is shifted down by 7 - 2 = 5. The shift binds
// tighter than the &, so the single bit is masked after it.
bool bit(const uint8_t* glyph, int32_t width, int32_t r, int32_t c) {
    return (glyph[r * glyph_row_bytes(width) + c / 8] >> (7 - c % 8) & 1) != 0;
}

::testing::AssertionResult glyph_at(const uint8_t* g, int32_t width, int32_t rows, int32_t x,
                                    int32_t y, uint16_t ink, uint16_t paper) {
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            // Dots past the right screen edge have no pixel to compare and are left out. There is
            // no such test for rows, so callers must keep the whole glyph height on the screen.
            if (x + c >= DISP_WIDTH) continue;
            const uint16_t want = bit(g, width, r, c) ? ink : paper;
            // Magenta as paper means a transparent drawing, in which only the ink dots are
            // compared. Paper dots may have been painted by something else, as with the white
            // shadow in the small-font test.
            if (paper == MAGENTA && want == MAGENTA) continue;
            // disp_get_pixel takes the row first and then the column, while the helpers here take
            // x before y.
            const uint16_t got = disp_get_pixel(y + r, x + c);
            if (got != want) {
                return ::testing::AssertionFailure() << "pixel (" << x + c << ", " << y + r
                                                     << ") is " << got << ", expected " << want;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult normal_glyph_at(uint32_t code, int32_t x, int32_t y, uint16_t ink,
                                           uint16_t paper) {
    // The lookup has to be given a place for the width, but the comparison uses the fixed 18 by 24
    // cell. A code without a glyph is a failure and not a silent pass.
    int32_t w = 0;
    const uint8_t* g = font_glyph_normal(code, &w);
    if (g == nullptr) return ::testing::AssertionFailure() << "no glyph for " << code;
    return glyph_at(g, 18, 24, x, y, ink, paper);
}

::testing::AssertionResult area_is(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                   uint16_t colour) {
    // Both corners belong to the area, so a 24-row line starting at 24 ends at 47. The corners
    // must be in order: with x2 below x1 no pixel is visited and the check succeeds.
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) {
            if (disp_get_pixel(y, x) != colour) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << disp_get_pixel(y, x)
                       << ", expected " << colour;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

int count_colour(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
    // Each comparison adds 0 or 1, so the result is the number of matching pixels, corners
    // included.
    int n = 0;
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) n += disp_get_pixel(y, x) == colour;
    }
    return n;
}

// ---- Messages on the grid
// --------------------------------------------------------------------------

using MessageScreenGridTest = MessageScreenTest;

TEST_F(MessageScreenGridTest, MessageAtGridPosition) {
    // Message 12 is "Execute".
    EXPECT_EQ(text_print_msg(2, COLOR_RED, 3, 12), 36 + 7 * 18);
    const char* word = "Execute";
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(
            normal_glyph_at(static_cast<uint8_t>(word[i]), 36 + 18 * i, 24, RED, RGB565_WHITE));
    }
    EXPECT_TRUE(area_is(162, 24, 383, 47, MAGENTA));
    // A message that does not exist draws nothing.
    constexpr int32_t kNoMessage = 15;
    // The word above has marked part of the screen, so the dirty area is emptied before the calls
    // that must draw nothing. For a missing message the pixel forms hand back their start x of 50,
    // while the grid and popup forms answer 0.
    disp_dirty_clear();
    EXPECT_EQ(text_print_msg(1, COLOR_RED, 1, kNoMessage), 0);
    EXPECT_EQ(text_draw_msg(-1, kNoMessage, 50, 60, 0, COLOR_RED), 50);
    EXPECT_EQ(text_draw_msg_font(kNoMessage, 50, 60, COLOR_RED), 50);
    EXPECT_EQ(text_print_msg_field(kNoMessage, 10, 1, 1, COLOR_RED), 0);
    EXPECT_EQ(popup_print_msg(kNoMessage, 1, 1, 1), 0);
    text_print_msg_right(kNoMessage, 10, 1, 0);
    EXPECT_EQ(disp_dirty_rect().width, 0);
}

TEST_F(MessageScreenGridTest, CodePageMessageUsesWideCellsAndEmptiesTheSlots) {
    // Four bytes make two characters in code page 936, each in a 24-dot cell, so text starting at
    // x 18 ends at 66. Drawing such a record selects the font sets for its page, and they must be
    // empty again afterwards or later plain text would be measured and drawn with them.
    const MessageText gb = record_of(936, "\xB0\xA1\xB0\xA2");
    EXPECT_EQ(text_print_msg_record(&gb, 2, 1, COLOR_BLACK), 18 + 48);
    EXPECT_EQ(font_current_set(), FONT_SET_NONE);
    EXPECT_EQ(font_current_set_small(), FONT_SET_NONE);
    int32_t w = 0;
    // The glyph is fetched directly from the font, since the slots are already empty here. It
    // belongs to the second character, at 18 + 24 = 42.
    const uint8_t* g = font_glyph_gb24(0xB0A2, &w);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(glyph_at(g, 24, 24, 42, 0, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(area_is(66, 0, 383, 23, MAGENTA));

    // A code-page record with an escaped calculator character: backslash, lead byte,
    // backslash, second byte.
    const MessageText escaped = record_of(936,
                                          "\\\xE6\\\x41"
                                          "A");
    // Two ordinary 18-dot cells come out: the escaped pair as the one character 0xE641, then A.
    // The literal is written in two pieces because a hex escape takes in every hex digit that
    // follows, so the A would otherwise become part of it.
    EXPECT_EQ(text_draw_msg_record(&escaped, 0, 48), 36);
    EXPECT_TRUE(normal_glyph_at(0xE641, 0, 48, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(normal_glyph_at('A', 18, 48, RGB565_BLACK, RGB565_WHITE));
    EXPECT_EQ(font_current_set(), FONT_SET_NONE);

    // Widths of code-page messages are measured in their code page too.
    EXPECT_EQ(text_draw_msg_record_mini(&gb, 0, 100, COLOR_BLACK), 32);
    EXPECT_EQ(font_current_set_small(), FONT_SET_NONE);
}

TEST_F(MessageScreenGridTest, LimitInColumns) {
    // Limit 0 draws nothing; limit 3 fills exactly three cells.
    EXPECT_EQ(text_draw_msg(0, 12, 0, 0, 0, COLOR_BLACK), 0);
    EXPECT_TRUE(area_is(0, 0, 383, 23, MAGENTA));
    // Three cells of 18 give 54. The last one drawn is the third letter of the word, the e at x
    // 36, and the fourth cell must be untouched.
    EXPECT_EQ(text_draw_msg(3, 12, 0, 0, 0, COLOR_BLACK), 54);
    EXPECT_TRUE(normal_glyph_at('e', 36, 0, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(area_is(54, 0, 383, 23, MAGENTA));
}

TEST_F(MessageScreenGridTest, RightAlignment) {
    // The column names the cell after the text: (11 - 1) * 18 = 180 is the first free x. Seven
    // letters take 126 dots, so the word starts at 54 and its last letter at 162.
    text_print_msg_right(12, 11, 2, 0);  // ends at x 180
    EXPECT_TRUE(normal_glyph_at('E', 180 - 126, 24, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(normal_glyph_at('e', 162, 24, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(area_is(180, 24, 383, 47, MAGENTA));
    const MessageText ok = record_of(0, "OK");
    text_draw_msg_record_right(&ok, 21);  // ends at x 360 on row 96
    EXPECT_TRUE(normal_glyph_at('O', 324, 96, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(normal_glyph_at('K', 342, 96, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(area_is(360, 96, 383, 119, MAGENTA));
}

// ---- Fields
// ------------------------------------------------------------------------------------------

using MessageScreenFieldTest = MessageScreenTest;

TEST_F(MessageScreenFieldTest, WideTextIsCutAtTheEdge) {
    // Eight letters need 144 dots and the field has 100, so the text is cut in the middle of a
    // glyph and the call answers 0 where a text that fits would give its end x.
    const MessageText m = record_of(0, "ABCDEFGH");
    // Field x 0..99: the sixth glyph starts at 90 and would spill to 107.
    EXPECT_EQ(text_draw_msg_record_field(0, 24, 99, &m, 0, COLOR_BLACK, 0), 0);
    EXPECT_TRUE(normal_glyph_at('A', 0, 24, RGB565_BLACK, RGB565_WHITE));
    int32_t w = 0;
    const uint8_t* f = font_glyph_normal('F', &w);
    for (int32_t r = 0; r < 24; ++r) {
        // Only the ten columns 90 to 99 of the F lie inside the field. They are compared by hand
        // because glyph_at would also expect the eight columns that were cut off.
        for (int32_t c = 0; c < 10; ++c) {
            ASSERT_EQ(disp_get_pixel(24 + r, 90 + c),
                      bit(f, 18, r, c) ? RGB565_BLACK : RGB565_WHITE);
        }
    }
    EXPECT_TRUE(area_is(100, 24, 383, 47, MAGENTA));
    EXPECT_EQ(font_current_set(), FONT_SET_NONE);
}

TEST_F(MessageScreenFieldTest, NarrowTextClearsTheRestOfTheField) {
    const MessageText m = record_of(0, "AB");
    // The right edge, 161, is itself part of the field. Two letters from 18 end at 54, and that x
    // is answered even though the fill goes on to 161.
    EXPECT_EQ(text_draw_msg_record_field(18, 48, 161, &m, 0, COLOR_RED, 0), 54);
    EXPECT_TRUE(normal_glyph_at('A', 18, 48, RED, RGB565_WHITE));
    EXPECT_TRUE(area_is(54, 48, 161, 71, RGB565_WHITE));
    EXPECT_TRUE(area_is(162, 48, 383, 71, MAGENTA));
    EXPECT_TRUE(area_is(0, 48, 17, 71, MAGENTA));
    // Transparent: the rest stays as it was.
    EXPECT_EQ(text_draw_msg_record_field(18, 96, 161, &m, TEXT_TRANSPARENT, COLOR_RED, 0), 54);
    EXPECT_TRUE(normal_glyph_at('A', 18, 96, RED, MAGENTA));
    EXPECT_TRUE(area_is(54, 96, 161, 119, MAGENTA));
}

TEST_F(MessageScreenFieldTest, HighlightFillsWithTheColourAndShowsWhiteText) {
    const MessageText m = record_of(0, "AB");
    // Highlighting makes the text colour the paper and draws the letters in white, so the red
    // asked for appears behind the text and in the rest of the field.
    EXPECT_EQ(text_draw_msg_record_field(18, 48, 161, &m, 0, COLOR_RED, 1), 54);
    EXPECT_TRUE(normal_glyph_at('A', 18, 48, RGB565_WHITE, RED));
    EXPECT_TRUE(normal_glyph_at('B', 36, 48, RGB565_WHITE, RED));
    EXPECT_TRUE(area_is(54, 48, 161, 71, RED));
    EXPECT_TRUE(area_is(162, 48, 383, 71, MAGENTA));
    // The _ex form takes the highlight from bit 0 of its flags; -1 draws plainly.
    EXPECT_EQ(text_draw_msg_record_ex(161, 1, COLOR_BLUE, 18, 96, &m), 54);
    EXPECT_TRUE(area_is(54, 96, 161, 119, BLUE));
    EXPECT_EQ(text_draw_msg_record_ex(-1, 0, COLOR_BLUE, 18, 144, &m), 54);
    EXPECT_TRUE(normal_glyph_at('A', 18, 144, BLUE, RGB565_WHITE));
    // With -1 there is no right edge, so nothing beyond the two letters is filled.
    EXPECT_TRUE(area_is(54, 144, 161, 167, MAGENTA));
}

TEST_F(MessageScreenFieldTest, GridFieldsByColumns) {
    // Columns 2..5 of line 3: x 18..89.
    EXPECT_EQ(text_print_msg_field_hl(12, 5, 3, 2, COLOR_BLACK, 0), 0);  // "Execute" is cut
    // Four columns hold only the first four of the seven letters. The field ends at 5 * 18 - 1 =
    // 89, so x 90 must still be untouched.
    EXPECT_TRUE(normal_glyph_at('E', 18, 48, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(area_is(90, 48, 383, 71, MAGENTA));
    const MessageText m = record_of(0, "X");
    EXPECT_EQ(text_print_msg_record_clip(5, 2, 4, &m, COLOR_BLACK), 36);
    EXPECT_TRUE(area_is(36, 72, 89, 95, RGB565_WHITE));
    EXPECT_TRUE(area_is(90, 72, 383, 95, MAGENTA));
}

// ---- Popups
// ------------------------------------------------------------------------------------------

using MessageScreenPopupTest = MessageScreenTest;

TEST_F(MessageScreenPopupTest, TextPositionsBySize) {
    struct Case {
        int32_t size;
        int32_t line;
        int32_t y;
    };
    const Case cases[] = {{1, 1, 72}, {2, 1, 48}, {3, 2, 72}, {4, 1, 24}, {5, 3, 72}, {6, 6, 144}};
    for (const Case& c : cases) {
        EXPECT_EQ(popup_text_y(c.size, c.line), c.y) << c.size << " " << c.line;
    }
    EXPECT_EQ(popup_text_x(1), 36);
    EXPECT_EQ(popup_text_x(3), 72);
    // Column positions follow the selected font: column 3 is 36 + 2 * 18 = 72 in ordinary cells
    // but 36 + 2 * 24 = 84 with the wide set. The slots are emptied again below because the next
    // checks count in 18-dot cells.
    font_select_gb();
    EXPECT_EQ(popup_text_x(3), 84);
    font_clear_slots();

    EXPECT_EQ(popup_print_msg(12, 2, 2, 1), 54 + 126);
    EXPECT_TRUE(normal_glyph_at('E', 54, 48, RGB565_BLACK, RGB565_WHITE));
    // A null text draws nothing and answers the start of column 2, 36 + 18 = 54.
    EXPECT_EQ(popup_print_text(1, nullptr, 2, 1, 0, 0, 7), 54);
}

TEST_F(MessageScreenPopupTest, FieldsReachX341) {
    popup_print_msg_field(12, 4, 1, 2);  // line 2 of a size-4 popup: y 48
    EXPECT_TRUE(normal_glyph_at('E', 36, 48, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(area_is(162, 48, 341, 71, RGB565_WHITE));
    EXPECT_TRUE(area_is(342, 48, 383, 71, MAGENTA));
    popup_print_field(4, 3, 1, 1, reinterpret_cast<const uint8_t*>("AB"), COLOR_BLACK);
    EXPECT_TRUE(normal_glyph_at('A', 36, 72, RGB565_WHITE, RGB565_BLACK));
    EXPECT_TRUE(area_is(72, 72, 341, 95, RGB565_BLACK));  // inverted white
    EXPECT_TRUE(area_is(342, 72, 383, 95, MAGENTA));
}

// ---- Small fonts
// -------------------------------------------------------------------------------------

TEST_F(MessageScreenTest, SmallFontMessages) {
    const MessageText m = record_of(0, "AB");
    int32_t w = 0;
    const uint8_t* a = font_glyph_mini('A', &w);
    // The positions below are worked out from this width, so the test stops here if the font
    // differs. Two letters of 10 dots from x 10 end at 30.
    ASSERT_EQ(w, 10);
    EXPECT_EQ(text_draw_msg_record_mini(&m, 10, 20, COLOR_RED), 30);
    EXPECT_TRUE(glyph_at(a, 10, 18, 10, 20, RED, RGB565_WHITE));
    // Style 1 is transparent; bit 15 adds a white shadow.
    EXPECT_EQ(text_draw_msg_record_font(0x8001, 60, &m, 10, COLOR_BLACK), 30);
    EXPECT_TRUE(glyph_at(a, 10, 18, 10, 60, RGB565_BLACK, MAGENTA));
    // This shows only that a shadow was drawn, not its shape. The area reaches beyond the letters,
    // which end at x 29 and y 77, to take in dots that are shifted right or down.
    EXPECT_GT(count_colour(10, 60, 31, 79, RGB565_WHITE), 0);
    // Small-font letters differ in width, so the expected end is measured from the English text of
    // the message and not counted in cells.
    EXPECT_EQ(text_draw_msg_font_flags(12, 10, 100, 0, COLOR_BLACK),
              10 + text_width_mini(msg_english_text(12)));
    // Width limit: only the characters that fit.
    EXPECT_EQ(text_draw_msg_record_font_b(&m, 10, 140, 15, 0, COLOR_BLACK), 20);
    // With 15 dots allowed from x 10, the A ends at 20 and fits. The B would end at 30, past the
    // limit of 25, so it is left out whole and not cut as in the fields.
    EXPECT_TRUE(area_is(20, 140, 40, 157, MAGENTA));
}

// ---- Title banner
// ------------------------------------------------------------------------------------

TEST_F(MessageScreenTest, TitleBannerStripesAndCentredTitle) {
    const DispArea area{0, 0, 383, 23};
    const uint8_t* title = reinterpret_cast<const uint8_t*>("TITLE");
    // Five letters are 90 dots wide. Centred on 192 they start at 192 - 45 = 147 and end at 237,
    // which is the answer.
    EXPECT_EQ(text_draw_title_banner(&area, 0, title), 192 - 45 + 90);
    struct Row {
        int32_t y;
        uint16_t colour;
    };
    // The stripes repeat every three rows as blue, cyan and white; the sample takes the plain rows
    // at the top, the first group, and the last group at 18 to 20.
    const Row rows[] = {{0, RGB565_WHITE}, {2, RGB565_WHITE}, {3, BLUE},
                        {4, CYAN},         {5, RGB565_WHITE}, {6, BLUE},
                        {18, BLUE},        {19, CYAN},        {20, RGB565_WHITE}};
    for (const Row& r : rows) {
        // The stripes run on both sides of the title, up to 118 and from 265. The stretch between
        // them is left out because the title lies there.
        EXPECT_TRUE(area_is(1, r.y, 118, r.y, r.colour)) << r.y;
        EXPECT_TRUE(area_is(265, r.y, 383, r.y, r.colour)) << r.y;
    }
    EXPECT_TRUE(area_is(0, 0, 0, 23, RGB565_WHITE));
    EXPECT_TRUE(normal_glyph_at('T', 147, 0, BLUE, RGB565_WHITE));
    EXPECT_TRUE(normal_glyph_at('E', 219, 0, BLUE, RGB565_WHITE));
    // Without a title the width is 0, so the answer is the centre itself.
    EXPECT_EQ(text_draw_title_banner(&area, 0, nullptr), 192);
}

TEST_F(MessageScreenTest, BannerMovedUpLosesItsUpperStripes) {
    // A rectangle whose right and bottom edges lie before its left and top ones is empty.
    const DispArea none{0, 0, -1, -1};
    // Moving by -20 puts the last coloured row, 19, at y -1, so no stripe may reach the screen.
    text_draw_title_banner(&none, -20, nullptr);
    EXPECT_EQ(count_colour(0, 0, 383, 191, BLUE), 0);
    EXPECT_EQ(count_colour(0, 0, 383, 191, CYAN), 0);
    // Moved up by 10: banner rows 13..19 are content rows 3..9.
    text_draw_banner_stripes(10, 1, 118);
    // These content rows would receive banner rows 10 to 12, which the moved form does not draw.
    EXPECT_TRUE(area_is(1, 0, 118, 2, MAGENTA));
    EXPECT_TRUE(area_is(1, 5, 118, 5, BLUE));     // banner row 15
    EXPECT_TRUE(area_is(1, 3, 118, 3, CYAN));     // banner row 13
    EXPECT_TRUE(area_is(1, 4, 118, 4, MAGENTA));  // banner row 14 stays as it was
    EXPECT_TRUE(area_is(1, 10, 118, 10, MAGENTA));
}

// ---- Scroll bar
// --------------------------------------------------------------------------------------

using MessageScreenScrollBarTest = MessageScreenTest;

// The thumb's blue centre rows in the bar's middle column.
std::pair<int32_t, int32_t> blue_rows(int32_t x) {
    // The pair stays at -1 when the column has no blue pixel. Only the first and last blue rows
    // are kept, so a gap between them would not show.
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        if (disp_get_pixel(y, x) == BLUE) {
            if (first < 0) first = y;
            last = y;
        }
    }
    return {first, last};
}

TEST_F(MessageScreenScrollBarTest, ThumbFollowsThePosition) {
    // Thumb rows are relative to the top of the bar. They follow from position * (height - 1) /
    // range in whole numbers, with position + visible for the lower end: in the third row 6 * 100
    // / 10 = 60, and 11 * 100 / 10 = 110 is held at 100. The answer is 1 where the thumb fits as
    // it is, and 0 where it was moved to an end or is missing.
    struct Case {
        int32_t first, last, visible, position;
        int16_t height;
        int answer;
        int32_t thumb_top, thumb_bottom;  // -1: no thumb
    };
    const Case cases[] = {
        {0, 10, 10, 0, 100, 1, 0, 99},    // the whole range visible
        {0, 10, 10, 12, 100, 0, -1, -1},  // position past the last
        {0, 10, 5, 6, 101, 0, 60, 100},   // thumb past the end: clamped to the bottom
        {0, 100, 1, 50, 101, 1, 50, 53},  // one row high: made three
        {0, 20, 5, -2, 100, 0, 1, 14},    // above the top: starts one row down
        {5, 5, 1, 5, 50, 0, -1, -1},      // empty range: no division by zero
    };
    for (const Case& c : cases) {
        // The fixture is set up again for each row, because blue_rows scans the full content
        // height and would also find what the bar before it left behind.
        SetUp();
        const ScrollBarRecord bar{c.first, c.last, c.visible, c.position, 370, 40, c.height, 6};
        EXPECT_EQ(disp_scrollbar_draw(&bar), c.answer) << c.position;
        // Track: black outline, checker inside.
        EXPECT_EQ(disp_get_pixel(40, 370), RGB565_BLACK);
        // The bar is 6 wide from x 370, so its last column is 375, and its last row is the top
        // plus the height minus 1.
        EXPECT_EQ(disp_get_pixel(40 + c.height - 1, 375), RGB565_BLACK);
        // Column 373 is used because the track's own inner left column, 371, is blue and would be
        // taken for a thumb.
        const auto [top, bottom] = blue_rows(373);
        if (c.thumb_top < 0) {
            EXPECT_EQ(top, -1) << c.position;
            // Either checker colour will do here; the point is that the pixel is track and neither
            // thumb nor background.
            EXPECT_TRUE(disp_get_pixel(60, 373) == CYAN || disp_get_pixel(60, 373) == RGB565_WHITE);
        } else {
            // The centre lies inside the outline and the bevel rows; a three-row thumb is all
            // bevel.
            if (c.thumb_bottom - c.thumb_top >= 4) {
                EXPECT_EQ(top, 40 + c.thumb_top + 2) << c.position;
                EXPECT_EQ(bottom, 40 + c.thumb_bottom - 2) << c.position;
            } else {
                EXPECT_EQ(top, -1) << c.position;
            }
            EXPECT_EQ(disp_get_pixel(40 + c.thumb_top + 1, 373), CYAN) << c.position;
            EXPECT_EQ(disp_get_pixel(40 + c.thumb_top, 373), RGB565_BLACK) << c.position;
            EXPECT_EQ(disp_get_pixel(40 + c.thumb_bottom, 373), RGB565_BLACK) << c.position;
        }
    }
}

TEST_F(MessageScreenScrollBarTest, NothingForAnEmptyBar) {
    // The last two values are height and width, and either one at 0 must end the call before it
    // marks any part of the screen.
    const ScrollBarRecord flat{0, 10, 1, 0, 370, 40, 0, 6};
    EXPECT_EQ(disp_scrollbar_draw(&flat), 0);
    const ScrollBarRecord thin{0, 10, 1, 0, 370, 40, 50, 0};
    EXPECT_EQ(disp_scrollbar_draw(&thin), 0);
    EXPECT_EQ(disp_dirty_rect().width, 0);
}

TEST_F(MessageScreenScrollBarTest, TrackInsideIsALightChecker) {
    // No thumb (the position lies past the last entry), so the whole inside shows the track:
    // cyan where x + y is even, white where it is odd, the inner left column blue.
    const ScrollBarRecord bar{0, 10, 10, 12, 370, 40, 100, 6};
    EXPECT_EQ(disp_scrollbar_draw(&bar), 0);
    // The outline takes rows 40 and 139, so the inside is 41 to 138. Dot (373, 41) has the even
    // sum 414 and is cyan, and its neighbour at 372 is white.
    for (int32_t y = 41; y <= 138; ++y) {
        EXPECT_EQ(disp_get_pixel(y, 371), BLUE) << y;
        for (int32_t x = 372; x <= 374; ++x) {
            EXPECT_EQ(disp_get_pixel(y, x), (x + y) % 2 == 0 ? CYAN : RGB565_WHITE)
                << x << "," << y;
        }
    }
}

TEST_F(MessageScreenScrollBarTest, WideTrackKeepsAWhiteRightColumn) {
    // The bar covers x 300 to 319. On a wide bar the last column stays white and the black outline
    // moves in to 318, whereas the 6-dot bars have their outline on the last column.
    const ScrollBarRecord bar{0, 10, 2, 4, 300, 20, 120, 20};
    EXPECT_EQ(disp_scrollbar_draw(&bar), 1);
    EXPECT_TRUE(area_is(319, 20, 319, 139, RGB565_WHITE));
    EXPECT_TRUE(area_is(318, 20, 318, 139, RGB565_BLACK));
    EXPECT_TRUE(area_is(299, 20, 299, 139, MAGENTA));
    // The thumb's highlight is white on a wide bar.
    const int32_t t = 20 + 119 * 4 / 10;
    // The thumb starts at 20 + 119 * 4 / 10 = 67, multiplied before dividing so that the fraction
    // is dropped only once. Its highlight is on row 68, and row 72 is well inside the blue, as the
    // lower end lies near 20 + 119 * 6 / 10 = 91.
    EXPECT_EQ(disp_get_pixel(t + 1, 309), RGB565_WHITE);
    EXPECT_EQ(disp_get_pixel(t + 5, 309), BLUE);
}

// Puts the printers together on one screen for the dump made in TearDown. Only the scroll bar's
// answer and the emptied font set are checked, so a change in the look of this screen does not
// fail the test.
TEST_F(MessageScreenTest, ReviewScreen) {
    const DispArea area{0, 0, 383, 23};
    text_draw_title_banner(&area, 0, reinterpret_cast<const uint8_t*>("Messages"));
    disp_fill_content(COLOR_WHITE);
    // Drawn again after the white fill, so that the banner in the finished picture lies on top of
    // it.
    text_draw_title_banner(&area, 0, reinterpret_cast<const uint8_t*>("Messages"));
    text_print_msg(3, COLOR_BLACK, 1, 2);
    text_print_msg_field_hl(12, 10, 4, 1, COLOR_BLUE, 1);
    text_print_msg_field(12, 20, 5, 11, COLOR_RED);
    const MessageText gb = record_of(936, "\xB0\xA1\xB0\xA2\xB0\xA3");
    text_print_msg_record(&gb, 1, 6, COLOR_BLACK);
    text_draw_msg_font_flags(12, 4, 170, 0x8000, COLOR_BLUE);
    // The bar fills x 376 to 383 and y 24 to 191, right up to the screen's last column. Position 8
    // with 6 visible out of 30 lies inside the range, so the thumb needs no clamping and the
    // answer is 1.
    const ScrollBarRecord bar{0, 30, 6, 8, 376, 24, 168, 8};
    EXPECT_EQ(disp_scrollbar_draw(&bar), 1);
    EXPECT_EQ(font_current_set(), FONT_SET_NONE);
}

}  // namespace
