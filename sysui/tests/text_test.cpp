// Text grid and printing: the grid cursor and its print states, the print family at the cursor,
// the normal-font drawer with its flags, limits and control codes, widths by font code, and the
// small-font printers with style codes. Drawings are checked pixel by pixel against the glyph
// bitmaps of the font tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/host.h"
#include "base/tests/display_dump.h"
#include "sysui/glyphs.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

// Text is passed as unsigned bytes, since the lead bytes of two-byte codes lie above 0x7F and
// would be negative in a signed char.
const uint8_t* T(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

constexpr uint16_t MAGENTA = 0xF81F;  // the content's colour before a test draws
constexpr uint16_t RED = 0xF800;
constexpr uint16_t GREEN = 0x07E0;

class TextTest : public ::testing::Test {
  protected:
    // The dirty rectangle is cleared last, so what a test reads from it comes from its own drawing
    // and not from the preparation. PrintFamilyColoursAndFlags calls this again for each of its
    // cases.
    void SetUp() override {
        disp_reset();
        host_reset();
        text_reset();
        font_clear_slots();
        msg_reset();
        fill(MAGENTA);
        disp_dirty_clear();
    }
    void TearDown() override {
        font_clear_slots();
        dump_display_for_review();
    }
    static void fill(uint16_t colour) {
        for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) {
                // Writes by display memory row, so the status rows are added to get to the
                // content. The status rows keep what the reset left there.
                disp_vram_put_raw(x, y + DISP_STATUS_ROWS, colour);
            }
        }
    }
};

// Sets pixel (x, y) of the display, whose first row is display memory row `first_row`, in a copy
// of display memory.
void put_expected(std::vector<uint8_t>& expected, int32_t x, int32_t y, int32_t first_row,
                  uint16_t colour) {
    // Expects a pixel on the display: callers clip before they call, as nothing is checked here.
    // Row 0 of the content with first_row 24 lands 24 memory rows down.
    const size_t at = static_cast<size_t>(y + first_row) * VRAM_ROW_BYTES + 2 * x;
    expected[at] = static_cast<uint8_t>(colour >> 8);
    expected[at + 1] = static_cast<uint8_t>(colour);
}

// The number of pixels of display memory that differ from the copy.
int pixels_differing(const std::vector<uint8_t>& expected) {
    int wrong = 0;
    for (size_t i = 0; i < VRAM_BYTES; i += 2) {
        // Steps by two bytes, so a pixel counts once even when both of its bytes are wrong.
        wrong += Vram[i] != expected[i] || Vram[i + 1] != expected[i + 1];
    }
    return wrong;
}

bool bit(const uint8_t* glyph, int32_t width, int32_t r, int32_t c) {
    // Glyph rows are packed with the leftmost pixel in the top bit and start on a byte boundary.
    // For width 18, row 1 and column 10, this is the second byte of that row shifted right by 5.
    return (glyph[r * glyph_row_bytes(width) + c / 8] >> (7 - c % 8) & 1) != 0;
}

// The normal glyph of code at content (x, y): set bits in ink, clear bits in paper.
::testing::AssertionResult normal_glyph_at(uint32_t code, int32_t x, int32_t y, uint16_t ink,
                                           uint16_t paper) {
    int32_t w = 0;
    const uint8_t* g = font_glyph_normal(code, &w);
    // A code without a glyph is reported as a failure of its own, before the bitmap is read.
    if (g == nullptr) return ::testing::AssertionFailure() << "no glyph for " << code;
    for (int32_t r = 0; r < 24; ++r) {
        for (int32_t c = 0; c < 18; ++c) {
            // The part of the cell beyond the right or lower edge is skipped, so a clipped glyph
            // can be checked as well: at x 378 the columns 378..383 are compared.
            if (x + c >= DISP_WIDTH || y + r >= DISP_CONTENT_HEIGHT) continue;
            const uint16_t want = bit(g, 18, r, c) ? ink : paper;
            const uint16_t got = disp_get_pixel(y + r, x + c);
            if (got != want) {
                // Stops at the first wrong pixel and names it, where an expectation per pixel
                // could report 432 of them.
                return ::testing::AssertionFailure()
                       << "code " << code << " pixel (" << x + c << ", " << y + r << ") is " << got
                       << ", expected " << want;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Every content pixel of the rectangle (corners included) has the colour.
::testing::AssertionResult area_is(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                   uint16_t colour) {
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) {
            // The bounds are inclusive. A caller that passes a right bound below the left one
            // would get success without a pixel being read.
            if (disp_get_pixel(y, x) != colour) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << disp_get_pixel(y, x)
                       << ", expected " << colour;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// ---- Cursor and print states
// ---------------------------------------------------------------------

using TextCursorTest = TextTest;

TEST_F(TextCursorTest, LocateAndGotoIgnoreOutOfRange) {
    struct Case {
        int32_t column, row;
        int answer;
    };
    // The grid has columns 0..20 and rows 0..7. The cases take both far corners and one step
    // beyond each side.
    const Case cases[] = {{0, 0, 1}, {20, 7, 1}, {21, 0, 0}, {0, 8, 0}, {-1, 3, 0}, {5, -1, 0}};
    for (const Case& c : cases) {
        // A known place before each call, so that a refused position can be seen to leave the
        // cursor at 4, 4.
        text_locate(4, 4);
        EXPECT_EQ(text_locate(c.column, c.row), c.answer) << c.column << ", " << c.row;
        EXPECT_EQ(text_cursor_column(), c.answer ? c.column : 4);
        EXPECT_EQ(text_cursor_row(), c.answer ? c.row : 4);
    }
    // This call counts from 1, unlike text_locate: column 21 and row 8 are the last cell, 20 and 7
    // in the cursor.
    text_cursor_goto(21, 8);
    EXPECT_EQ(text_cursor_column(), 20);
    EXPECT_EQ(text_cursor_row(), 7);
    // Column 22 and row 0 lie just outside the range that counts from 1, and neither call moves
    // the cursor.
    text_cursor_goto(22, 1);
    text_cursor_goto(1, 0);
    EXPECT_EQ(text_cursor_column(), 20);
    EXPECT_EQ(text_cursor_row(), 7);
    // The cursor is the one the host blinks.
    EXPECT_EQ(lcd_cursor.column.load(), 20);
    EXPECT_EQ(lcd_cursor.row.load(), 7);
}

TEST_F(TextCursorTest, KindsSelectShapesAndReadBack) {
    struct Case {
        int32_t kind;
        int shape;
        int32_t read_back;
    };
    // The kind numbers are the caller's, the shape numbers the host's. Kinds without a shape, here
    // 8, 0 and -1, give shape 0 and read back as 0.
    const Case cases[] = {{5, 8, 5},    {6, 16, 6},   {7, 17, 7}, {9, 18, 9}, {10, 20, 10},
                          {11, 24, 11}, {12, 64, 12}, {8, 0, 0},  {0, 0, 0},  {-1, 0, 0}};
    for (const Case& c : cases) {
        // Starts from a hidden pixel cursor, so the checks below show that choosing a kind also
        // makes the cursor visible and returns it to the text grid.
        lcd_cursor.pixel_cursor.store(1);
        text_cursor_hide();
        EXPECT_EQ(text_cursor_set_kind(c.kind), c.shape) << c.kind;
        EXPECT_EQ(lcd_cursor.shape.load(), c.shape);
        EXPECT_EQ(lcd_cursor.visible.load(), 1);
        EXPECT_EQ(lcd_cursor.pixel_cursor.load(), 0);
        EXPECT_EQ(text_cursor_kind(), c.read_back);
    }
    text_cursor_hide();
    // A hidden cursor reads back as -1 whatever shape it had, which keeps it apart from the 0 of
    // an unknown kind.
    EXPECT_EQ(text_cursor_kind(), -1);
}

TEST_F(TextCursorTest, HiddenCursorSurvivesSaveAndRestore) {
    text_locate(3, 2);
    text_cursor_set_kind(6);
    text_cursor_hide();
    TextPrintState saved{};
    text_state_save(&saved);
    // The hidden cursor is saved as kind -1, so the kind 6 chosen before is not in the saved
    // state.
    EXPECT_EQ(saved.kind, -1);
    // The saved place counts from 1: column 3 and row 2 are stored as 4 and 3, and the restore
    // takes the 1 off again.
    EXPECT_EQ(saved.column, 4);
    EXPECT_EQ(saved.row, 3);
    EXPECT_EQ(saved.pixel_cursor, 0);

    text_locate(10, 6);
    // Moves the cursor and makes it visible, so the restore has both a place and a hidden state to
    // bring back.
    text_cursor_set_kind(11);
    text_state_restore_basic(&saved);
    EXPECT_EQ(text_cursor_kind(), -1);
    EXPECT_EQ(text_cursor_column(), 3);
    EXPECT_EQ(text_cursor_row(), 2);

    // A visible cursor comes back with its kind.
    text_cursor_set_kind(9);
    // The restore above left the cursor at 3, 2, and this is the place saved now along with kind
    // 9.
    text_state_save(&saved);
    text_cursor_hide();
    text_locate(0, 0);
    text_state_restore(&saved);
    EXPECT_EQ(text_cursor_kind(), 9);
    EXPECT_EQ(lcd_cursor.shape.load(), 18);
    EXPECT_EQ(text_cursor_column(), 3);
}

TEST_F(TextCursorTest, PixelCursorRoundTripKeepsItsPlace) {
    // The arguments are x, top, row and height: the checks below find 100 in column, 50 in
    // pixel_top, 60 in row and 20 in pixel_height.
    lcd_set_cursor(100, 50, 60, 20);
    lcd_cursor.shape.store(24);
    TextPrintState full{};
    // The full form also stores the top and the height, which a cursor placed by pixels needs and
    // a grid cursor does not.
    text_state_save_full(&full);
    EXPECT_EQ(full.pixel_cursor, 1);
    // The kind is derived from the shape the host shows: 24 belongs to kind 11.
    EXPECT_EQ(full.kind, 11);
    EXPECT_EQ(full.pixel_top, 50);
    EXPECT_EQ(full.pixel_height, 20);

    text_locate(2, 2);
    text_cursor_set_kind(5);
    // The grid calls and these two stores change what was saved, so each value found after the
    // restore must have come from the saved state.
    lcd_cursor.pixel_top.store(7);
    lcd_cursor.pixel_height.store(8);
    text_state_restore(&full);
    EXPECT_EQ(lcd_cursor.pixel_cursor.load(), 1);
    // A pixel position comes back as it was, although 100 and 60 are far outside the 21 by 8 grid.
    EXPECT_EQ(lcd_cursor.column.load(), 100);
    EXPECT_EQ(lcd_cursor.row.load(), 60);
    EXPECT_EQ(lcd_cursor.pixel_top.load(), 50);
    EXPECT_EQ(lcd_cursor.pixel_height.load(), 20);
    EXPECT_EQ(lcd_cursor.shape.load(), 24);

    // The short form does not carry top and height: the current ones stay.
    TextPrintState basic{};
    text_state_save(&basic);
    lcd_cursor.pixel_top.store(7);
    lcd_cursor.pixel_height.store(8);
    text_state_restore_basic(&basic);
    EXPECT_EQ(lcd_cursor.column.load(), 100);
    EXPECT_EQ(lcd_cursor.pixel_top.load(), 7);
    EXPECT_EQ(lcd_cursor.pixel_height.load(), 8);
}

// ---- Print family at the cursor
// --------------------------------------------------------------------

using TextGridTest = TextTest;

TEST_F(TextGridTest, PrintNeverGoesPastTheLastColumn) {
    std::string text;
    // Thirty letters, A to Z and then A to D, nine more than the row has cells.
    for (int i = 0; i < 30; ++i) text += static_cast<char>('A' + i % 26);
    text_locate(0, 2);
    text_print(T(text.c_str()), COLOR_RED);
    // The cursor stops on the last column instead of stepping to 21, which would be outside the
    // grid.
    EXPECT_EQ(text_cursor_column(), 20);
    for (int32_t c = 0; c < 21; ++c) {
        // The 21st letter, U, must still be in the last cell, so the letters after it were dropped
        // and not printed over it. Row 2 starts at y 2 * 24 = 48.
        EXPECT_TRUE(normal_glyph_at(static_cast<uint8_t>(text[c]), 18 * c, 48, RED, RGB565_WHITE));
    }
    // Nothing beyond the cell of column 20, nor on other rows.
    EXPECT_TRUE(area_is(378, 48, 383, 71, MAGENTA));
    EXPECT_TRUE(area_is(0, 47, 383, 47, MAGENTA));
    EXPECT_TRUE(area_is(0, 72, 383, 72, MAGENTA));
}

TEST_F(TextGridTest, PaddedPrintFillsBlanksToTheEndColumn) {
    text_locate(0, 0);
    // The end column does not belong to the field: 10 fills columns 0..9 and leaves the cursor on
    // column 10, at x 180.
    text_print_padded(T("AB"), 10, COLOR_BLACK);
    EXPECT_TRUE(normal_glyph_at('A', 0, 0, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(normal_glyph_at('B', 18, 0, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(area_is(36, 0, 179, 23, RGB565_WHITE));  // eight blanks, columns 2..9
    EXPECT_TRUE(area_is(180, 0, 383, 23, MAGENTA));
    EXPECT_EQ(text_cursor_column(), 10);

    // The cursor already past the end column: nothing at all.
    text_locate(5, 3);
    // Cleared right before the call, so a width of 0 shows that not even the background was
    // painted.
    disp_dirty_clear();
    text_print_padded(T("XY"), 3, COLOR_BLACK);
    EXPECT_EQ(text_cursor_column(), 5);
    EXPECT_EQ(disp_dirty_rect().width, 0);
    EXPECT_TRUE(area_is(0, 72, 383, 95, MAGENTA));
}

TEST_F(TextGridTest, LineEndPrintsBlanksThroughColumn20) {
    // Column 17 is x 306, so two letters and two blanks fill the row up to column 20, which ends
    // at x 377.
    text_locate(17, 1);
    text_print_line(T("AB"));
    EXPECT_TRUE(normal_glyph_at('A', 306, 24, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(normal_glyph_at('B', 324, 24, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(area_is(342, 24, 377, 47, RGB565_WHITE));
    EXPECT_TRUE(area_is(378, 24, 383, 47, MAGENTA));
    EXPECT_TRUE(area_is(0, 24, 305, 47, MAGENTA));
    // As with plain printing the cursor rests on the last column; there is no column 21 to move
    // to.
    EXPECT_EQ(text_cursor_column(), 20);
}

TEST_F(TextGridTest, PrintFamilyColoursAndFlags) {
    struct Case {
        const char* name;
        // A lambda without captures converts to a plain function pointer, so print calls with
        // different parameters fit into one table.
        void (*print)();
        uint16_t ink;    // colour of set glyph bits
        // Magenta here means a transparent print: the clear bits of the glyph must leave the
        // prepared background visible.
        uint16_t paper;  // colour of clear bits (MAGENTA: left as it was)
    };
    const Case cases[] = {
        {"black", [] { text_print_black(T("A")); }, RGB565_BLACK, RGB565_WHITE},
        {"colour", [] { text_print(T("A"), COLOR_RED); }, RED, RGB565_WHITE},
        {"on black", [] { text_print_on_black(T("A"), COLOR_RED); }, RED, RGB565_BLACK},
        {"transparent", [] { text_print_transparent(T("A"), COLOR_RED); }, RED, MAGENTA},
        {"reverse", [] { text_print_reverse(T("A"), COLOR_RED); }, RGB565_WHITE, RED},
        {"green on black", [] { text_print_green_on_black(T("A")); }, GREEN, RGB565_BLACK},
        {"char", [] { text_print_char(T("A"), COLOR_RED); }, RED, RGB565_WHITE},
        {"char colours", [] { text_print_char_colors(T("A"), COLOR_RED, COLOR_BLACK); }, RED,
         RGB565_BLACK},
        {"char transparent", [] { text_print_char_transparent(T("A"), COLOR_RED); }, RED, MAGENTA},
        {"char rgb", [] { text_print_char_rgb(RED, T("A"), GREEN, 0); }, RED, GREEN},
        {"char rgb inverted", [] { text_print_char_rgb(RED, T("A"), GREEN, 1); },
         static_cast<uint16_t>(~RED), GREEN},
        {"reverse black", [] { text_print_reverse_black(T("AB")); }, RGB565_WHITE, RGB565_BLACK},
        {"line reverse", [] { text_print_line_reverse(T("A")); }, RGB565_WHITE, RGB565_BLACK},
        {"line rgb", [] { text_print_line_rgb(RED, T("A"), GREEN); }, RED, GREEN},
        {"line rgb reverse", [] { text_print_line_rgb_reverse(RED, T("A"), GREEN); }, GREEN, RED},
        {"line green on black", [] { text_print_line_green_on_black(T("A")); }, GREEN,
         RGB565_BLACK},
        {"padded transparent", [] { text_print_padded_transparent(T("A"), 2, COLOR_RED); }, RED,
         MAGENTA},
        {"padded colours", [] { text_print_padded_colors(T("A"), 2, COLOR_RED, COLOR_BLACK); }, RED,
         RGB565_BLACK},
        {"padded ex", [] { text_print_padded_ex(TEXT_REVERSE, T("A"), 2, COLOR_RED, COLOR_BLACK); },
         RGB565_BLACK, RED},
        {"padded reverse", [] { text_print_padded_reverse(T("A"), 2, COLOR_RED); }, RGB565_WHITE,
         RED},
    };
    for (const Case& c : cases) {
        // A fresh magenta background for each entry; otherwise a transparent print would show the
        // paper of the entry before it.
        SetUp();
        text_locate(0, 0);
        c.print();
        EXPECT_TRUE(normal_glyph_at('A', 0, 0, c.ink, c.paper)) << c.name;
        // The expected column depends on the start of the name: names with padded end on the end
        // column 2, names with line on column 20, and the others move by one. A new entry must be
        // named accordingly. The entry given AB is expected to move by one as well.
        const int32_t column = std::strncmp(c.name, "padded", 6) == 0 ? 2
                               : std::strncmp(c.name, "line", 4) == 0 ? 20
                                                                      : 1;
        EXPECT_EQ(text_cursor_column(), column) << c.name;
    }
}

TEST_F(TextGridTest, CodePageSetPrintsIn24PixelCells) {
    font_select_gb();
    text_locate(1, 0);
    // Two characters of two bytes each, then the closing zero.
    const uint8_t gb[] = {0xB0, 0xA1, 0xB0, 0xA2, 0};
    text_put_string_colors(gb, 0, COLOR_BLACK, COLOR_WHITE);
    EXPECT_EQ(text_cursor_column(), 3);  // (24 + 48) / 24
    // With a code page chosen, a column is 24 pixels wide for this call, so column 1 starts at x
    // 24 and the cell before it stays magenta.
    EXPECT_TRUE(area_is(0, 0, 23, 23, MAGENTA));
    EXPECT_TRUE(area_is(72, 0, 383, 23, MAGENTA));
    int32_t w = 0;
    const uint8_t* g = font_glyph_gb24(0xB0A1, &w);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(w, 24);
    for (int32_t r = 0; r < 24; ++r) {
        for (int32_t c = 0; c < 24; ++c) {
            // The first character is compared with its own 24-pixel glyph at x 24, so a glyph
            // scaled or shifted to 18 pixels would fail.
            ASSERT_EQ(disp_get_pixel(r, 24 + c), bit(g, 24, r, c) ? RGB565_BLACK : RGB565_WHITE);
        }
    }
    // text_put_string keeps 18-pixel cells for its column.
    text_locate(0, 1);
    // Draws the same 48 pixels but divides them by 18 and drops the rest, so the cursor moves 2
    // columns although the text reaches into the third.
    text_put_string(gb);
    EXPECT_EQ(text_cursor_column(), 2);  // 48 / 18
}

// ---- The normal-font drawer
// ----------------------------------------------------------------------

using TextDrawTest = TextTest;

// One glyph of random bits at every kind of clipping (cut at the left by 1 to 17 columns, at the
// right, above and below), with each flag: every pixel of the cell that lies on the target is
// drawn as its bit says, every other pixel is left as it was, and the changed area is the cell's
// visible part.
TEST_F(TextDrawTest, NormalBlitterDrawsEachBitOfAClippedGlyph) {
    struct Case {
        // The top left corner of the cell, which may lie outside the target: -17 leaves one column
        // visible, 382 two columns, and row 190 two rows of the content.
        int32_t x, y;
        uint32_t flags;
    };
    const Case cases[] = {
        {0, 0, 0},
        {5, 7, 0},
        {-1, 3, 0},
        {-3, 170, 0},
        {-6, 100, TEXT_REVERSE},
        {-17, 20, 0},
        {367, 168, 0},
        {369, -5, TEXT_COMPLEMENT_FG},
        {382, 190, TEXT_REVERSE | TEXT_COMPLEMENT_FG},
        {101, 60, TEXT_TRANSPARENT},
        {-2, 60, TEXT_TRANSPARENT | TEXT_REVERSE},
        {370, 200, TEXT_SCREEN},
        {-9, -11, TEXT_SCREEN | TEXT_REVERSE},
    };
    // A fixed seed gives the same bits in each run, so a failure can be repeated.
    std::mt19937 random(20261228);
    constexpr int32_t kRowBytes = glyph_row_bytes(18);
    // A null glyph is drawn as a cell with all bits clear, and the clipping must hold for it in
    // the same way.
    for (const bool null_glyph : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y << " flags " << c.flags
                                            << (null_glyph ? " null glyph" : ""));
            uint8_t glyph[kRowBytes * 24];
            for (uint8_t& b : glyph) b = static_cast<uint8_t>(random());
            // The background is random as well, so a pixel written by mistake will hardly match
            // what was there.
            for (size_t i = 0; i < VRAM_BYTES; ++i) Vram[i] = static_cast<uint8_t>(random());
            const std::vector<uint8_t> before(Vram, Vram + VRAM_BYTES);
            disp_dirty_clear();
            // The two bytes of each colour differ, so a swapped byte order shows up too.
            const uint16_t fg = 0x1234, bg = 0xABCD;
            font_blit_normal(c.flags, c.x, c.y, null_glyph ? nullptr : glyph, fg, bg);

            const bool reverse = (c.flags & TEXT_REVERSE) != 0;
            // The complement is taken before reverse exchanges the two colours. With both flags
            // the ink is 0xABCD and the paper is the inverted 0x1234, which is 0xEDCB.
            const uint16_t fore = (c.flags & TEXT_COMPLEMENT_FG) ? static_cast<uint16_t>(~fg) : fg;
            const uint16_t ink = reverse ? bg : fore, paper = reverse ? fore : bg;
            // With the screen flag y counts from the first status row and the target has 24 rows
            // more; without it y counts from the content.
            const int32_t first_row = (c.flags & TEXT_SCREEN) ? 0 : DISP_STATUS_ROWS;
            const int32_t rows = (c.flags & TEXT_SCREEN) ? DISP_HEIGHT : DISP_CONTENT_HEIGHT;
            std::vector<uint8_t> expected = before;
            for (int32_t r = 0; r < 24; ++r) {
                for (int32_t col = 0; col < 18; ++col) {
                    const int32_t x = c.x + col, y = c.y + r;
                    if (x < 0 || x >= DISP_WIDTH || y < 0 || y >= rows) continue;
                    const bool set = !null_glyph && bit(glyph, 18, r, col);
                    // On a transparent background only the pixels whose bit is not the reverse
                    // flag are drawn, all in the ink.
                    const bool transparent = (c.flags & TEXT_TRANSPARENT) != 0;
                    // Without reverse the clear bits are skipped, with reverse the set ones. A
                    // null glyph with both flags therefore fills the whole visible cell.
                    if (transparent && set == reverse) continue;
                    put_expected(expected, x, y, first_row, set || transparent ? ink : paper);
                }
            }
            EXPECT_EQ(pixels_differing(expected), 0) << "pixels off";
            // The expected area is the cell cut to the target. At (369, -5) it is 384 - 369 = 15
            // columns wide and 24 - 5 = 19 rows high, and it starts at display row 24.
            const int32_t left = std::max(c.x, 0), top = std::max(c.y, 0);
            const int32_t right = std::min(c.x + 18, DISP_WIDTH);
            const int32_t bottom = std::min(c.y + 24, rows);
            const DispDirtyRect d = disp_dirty_rect();
            EXPECT_EQ((std::vector<int32_t>{d.x, d.y, d.width, d.height}),
                      (std::vector<int32_t>{left, top + first_row, right - left, bottom - top}));
        }
    }
}

TEST_F(TextDrawTest, ClipsAtTheRightEdgeAndStops) {
    // The answer counts the whole advance of the clipped A, 378 + 18 = 396. B would start beyond
    // the edge, so it is neither drawn nor counted.
    EXPECT_EQ(text_draw(378, 10, T("AB"), 0, -1, RGB565_BLACK, RGB565_WHITE, 1), 396);
    EXPECT_TRUE(normal_glyph_at('A', 378, 10, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(area_is(0, 10, 377, 33, MAGENTA));
    EXPECT_EQ(disp_dirty_rect().x, 378);
    // The changed area holds the six visible columns 378..383, not the whole cell.
    EXPECT_EQ(disp_dirty_rect().width, 6);
}

// In screen coordinates too the walk ends at row 192: a text starting on screen rows 192..215
// draws nothing; one starting at row 191 is drawn whole.
TEST_F(TextDrawTest, ScreenCoordinatesEndAtRow192) {
    for (int32_t y : {192, 200, 215}) {
        // Cleared for each start row, so a width of 0 belongs to the call that follows.
        disp_dirty_clear();
        EXPECT_EQ(text_draw(36, y, T("AB"), TEXT_SCREEN, -1, RGB565_BLACK, RGB565_WHITE, 1), 36)
            << y;
        EXPECT_EQ(disp_dirty_rect().width, 0) << y;
    }
    EXPECT_EQ(text_draw(36, 191, T("AB"), TEXT_SCREEN, -1, RGB565_BLACK, RGB565_WHITE, 1), 72);
    int32_t w = 0;
    const uint8_t* a = font_glyph_normal('A', &w);
    // A cell from row 191 ends at row 214, still on the display, so all 24 rows can be compared.
    for (int32_t r = 0; r < 24; ++r) {
        for (int32_t c = 0; c < 18; ++c) {
            ASSERT_EQ(disp_get_pixel_screen(191 + r, 36 + c),
                      bit(a, 18, r, c) ? RGB565_BLACK : RGB565_WHITE)
                << r << ", " << c;
        }
    }
}

TEST_F(TextDrawTest, LimitFillsTheLineWithGlyphZero) {
    // A limit of 90 leaves room for (90 - 36) / 18 = 3 more cells after the text, and the answer
    // is the limit itself.
    EXPECT_EQ(text_draw(0, 0, T("AB"), 0, 90, RGB565_BLACK, RGB565_WHITE, 1), 90);
    EXPECT_TRUE(normal_glyph_at('A', 0, 0, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(normal_glyph_at('B', 18, 0, RGB565_BLACK, RGB565_WHITE));
    // The remaining cells are compared with the glyph of code 0 rather than with plain background,
    // because that glyph is what the drawer puts there.
    for (int32_t x = 36; x < 90; x += 18) {
        EXPECT_TRUE(normal_glyph_at(0, x, 0, RGB565_BLACK, RGB565_WHITE));
    }
    EXPECT_TRUE(area_is(90, 0, 383, 23, MAGENTA));
    // Measuring draws nothing.
    disp_dirty_clear();
    // The last argument 0 only measures: the three cells add up to 54 and the changed area stays
    // empty.
    EXPECT_EQ(text_draw(0, 30, T("ABC"), 0, -1, 0, 0, 0), 54);
    EXPECT_EQ(disp_dirty_rect().width, 0);
}

TEST_F(TextDrawTest, ControlCodesMoveThePosition) {
    // A, next line, B, line start, C, forward, D, back, E.
    const uint8_t text[] = {'A',  0xF9, 0xCA, 'B',  0xF9, 0xCD, 'C',
                            0xF9, 0xC9, 'D',  0xF9, 0xC8, 'E',  0};
    // The next-line code also moves the row of the text cursor, here from 6 to 7.
    text_locate(0, 6);
    // The path: A at 36, B at 54 one line down, C at 0, forward from 18 to 36, D at 36, back from
    // 54 to 36, and E at 36 again, which ends at 54.
    EXPECT_EQ(text_draw(36, 0, text, 0, -1, RGB565_BLACK, RGB565_WHITE, 1), 54);
    EXPECT_TRUE(normal_glyph_at('A', 36, 0, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(normal_glyph_at('B', 54, 24, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(normal_glyph_at('C', 0, 24, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(normal_glyph_at('E', 36, 24, RGB565_BLACK, RGB565_WHITE));  // D overwritten
    EXPECT_EQ(text_cursor_row(), 7);
    // The row never passes 7.
    const uint8_t two_lines[] = {0xF9, 0xCA, 0xF9, 0xCA, 0};
    text_draw(0, 0, two_lines, 0, -1, 0, 0, 0);
    EXPECT_EQ(text_cursor_row(), 7);
}

TEST_F(TextDrawTest, PageCellsAndMissingGlyphs) {
    // 0xE7B5 draws cell 0 of the 0xE7 table, 0xF9xx a blank cell; both advance 18.
    const uint8_t text[] = {0xE7, 0xB5, 0xF9, 0x01, 'A', 0};
    // Three cells of 18. A two-byte code counts as one cell, with or without a picture of its own.
    EXPECT_EQ(text_draw(0, 0, text, 0, -1, RGB565_BLACK, RGB565_WHITE, 1), 54);
    EXPECT_TRUE(normal_glyph_at(0xE7B5, 0, 0, RGB565_BLACK, RGB565_WHITE));
    EXPECT_TRUE(area_is(18, 0, 35, 23, RGB565_WHITE));
    EXPECT_TRUE(normal_glyph_at('A', 36, 0, RGB565_BLACK, RGB565_WHITE));
    // A lead byte without its second byte ends the text.
    const uint8_t cut[] = {'A', 0xE5, 0};
    // The single A is counted, 18 pixels. Reading on past the closing zero would leave the buffer.
    EXPECT_EQ(text_draw(0, 30, cut, 0, -1, 0, 0, 0), 18);
}

TEST_F(TextDrawTest, FieldClearsAndHighlights) {
    // The 6 is an end column, not a length: the field runs from x 18 to 6 * 18 = 108, so two
    // letters are followed by three cleared cells.
    text_draw_field(COLOR_RED, T("AB"), 0, 24, 18, 0, 6);
    EXPECT_TRUE(normal_glyph_at('A', 18, 24, RED, RGB565_WHITE));
    EXPECT_TRUE(area_is(54, 24, 107, 47, RGB565_WHITE));
    EXPECT_TRUE(area_is(108, 24, 383, 47, MAGENTA));
    text_draw_field(COLOR_RED, T("AB"), 0, 48, 18, 1, 6);
    // Highlighting inverts both colours: the red ink becomes 0x07FF and the white paper black.
    EXPECT_TRUE(normal_glyph_at('A', 18, 48, static_cast<uint16_t>(~RED), RGB565_BLACK));
    EXPECT_TRUE(area_is(54, 48, 107, 71, RGB565_BLACK));
    EXPECT_TRUE(area_is(108, 48, 383, 71, MAGENTA));
    // The highlight starts with the text at x 18 and does not reach back to the left edge.
    EXPECT_TRUE(area_is(0, 48, 17, 71, MAGENTA));
}

// ---- Widths
// ------------------------------------------------------------------------------------------

using TextWidthTest = TextTest;

TEST_F(TextWidthTest, ByFontCode) {
    // Glyph widths are read from the font tables, so the expected sums follow the font data
    // instead of repeating numbers.
    int32_t mm = 0;
    ASSERT_NE(font_glyph_minimini('0', &mm), nullptr);
    int32_t mini_a = 0;
    ASSERT_NE(font_glyph_mini('A', &mini_a), nullptr);
    struct Case {
        const char* text;
        uint32_t font;
        int32_t width;
    };
    // Codes 0x100, 0x200 and 0x300 select the normal, mini and mini-mini font. The bit 0x8000 adds
    // one pixel to the whole text, not to each character. Codes 0 and 0x500 name no font and give
    // -1.
    const Case cases[] = {
        {"ABC", 0x100, 54},    {"AA", 0x200, 2 * mini_a},
        {"00", 0x300, 2 * mm}, {"00", 0x8300, 2 * mm + 1},
        {"", 0x300, 0},        {"", 0x8300, 1},
        {"AB", 0x500, -1},     {"AB", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_width(T(c.text), c.font), c.width) << c.text << " " << c.font;
    }
    const uint8_t two_byte[] = {0xE6, 0x41, 'A', 0};
    // The two bytes form one character of 18 pixels, and the A behind them is not counted.
    EXPECT_EQ(text_char_width(two_byte, 0x100), 18);
    EXPECT_EQ(text_char_width(T("AB"), 0x200), mini_a);
    // Control codes count in the normal width: back, forward and line start.
    const uint8_t moves[] = {'A', 'B', 0xF9, 0xC8, 0xF9, 0xC9, 0xF9, 0xC9, 0};
    // Two letters reach 36, back gives 18, and two steps forward give 54.
    EXPECT_EQ(text_width_normal(moves), 54);
    const uint8_t restart[] = {'A', 'B', 0xF9, 0xCD, 'C', 0};
    // The width is the final position, not the furthest one reached: the line start returns to 0,
    // and C then ends at 18.
    EXPECT_EQ(text_width_normal(restart), 18);
}

TEST_F(TextWidthTest, MessageWidthInItsCodePage) {
    msg_select_language(MSG_LANG_ENGLISH);
    MessageText m{};
    ASSERT_NE(msg_get_text(12, &m), nullptr);  // "Execute"
    // The English text has one byte for a character, so its length times 18 is the width.
    EXPECT_EQ(text_msg_width(12, 0x100),
              18 * static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(m.text))));
    // The answer for the mini-mini font is 0, the same as for a missing message, so 0 does not
    // tell the two apart.
    EXPECT_EQ(text_msg_width(12, 0x300), 0);
    EXPECT_EQ(text_msg_width(15, 0x100), 0);  // no such message
    // Measuring a message must not leave a code page selected, or later texts would be read in the
    // wrong set.
    EXPECT_EQ(font_current_set(), FONT_SET_NONE);
}

// ---- Small fonts
// -------------------------------------------------------------------------------------

using TextSmallTest = TextTest;

// The small blitters into Vram: glyphs of random bits in their boxes (background rows above a
// mini glyph, background columns after a mini-mini one or columns cut off it) at every kind of
// clipping, with each flag, against the box drawn pixel by pixel as the flags say.
TEST_F(TextSmallTest, SmallBlittersDrawEachPixelOfAClippedBox) {
    struct Case {
        bool mini;  // else mini-mini
        // The extra columns apply to the mini-mini font: 2 adds background after the glyph, and -2
        // cuts a 7-column glyph to 5. With width 3 and extra -3 nothing remains to be drawn.
        int32_t x, y, width, extra;
        uint32_t flags;
    };
    const Case cases[] = {
        {true, 0, 0, 7, 0, 0},
        {true, -3, 40, 9, 0, SMALL_REVERSE},
        {true, 379, 180, 12, 0, SMALL_TRANSPARENT},
        {true, 100, 2, 10, 0, SMALL_EXTRA_6 | SMALL_TRANSPARENT | SMALL_REVERSE},
        {true, 5, 1, 8, 0, SMALL_EXTRA_3 | SMALL_COMPLEMENT},
        {true, 200, 200, 11, 0, SMALL_SCREEN | SMALL_EXTRA_3},
        {true, -20, 10, 6, 0, 0},
        {false, 50, 50, 5, 2, 0},
        {false, -1, 187, 6, 3, SMALL_REVERSE | SMALL_TRANSPARENT},
        {false, 381, -4, 7, -2, SMALL_SCREEN},
        {false, 30, 30, 3, -3, 0},
    };
    std::mt19937 random(1228);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mini ? "mini" : "mini-mini") << " at " << c.x << ","
                                        << c.y << " flags " << c.flags);
        const int32_t rows = c.mini ? GLYPH_MINI_ROWS : GLYPH_MINIMINI_ROWS;
        std::vector<uint8_t> glyph(static_cast<size_t>(glyph_row_bytes(c.width) * rows));
        for (uint8_t& b : glyph) b = static_cast<uint8_t>(random());
        for (size_t i = 0; i < VRAM_BYTES; ++i) Vram[i] = static_cast<uint8_t>(random());
        const std::vector<uint8_t> before(Vram, Vram + VRAM_BYTES);
        disp_dirty_clear();
        // A foreground and a background that are not inverses of each other, so the complement
        // flag gives two further colours.
        const uint16_t fg = 0x1234, bg = 0xABCD;
        if (c.mini) {
            font_blit_mini(c.y, c.flags, c.x, glyph.data(), c.width, fg, bg, nullptr);
        } else {
            font_blit_minimini(c.extra, c.y, c.flags, c.x, glyph.data(), c.width, fg, bg, nullptr);
        }

        // 0x10 or 0x20 alone among the high flags: with the screen flag no rows are added.
        const uint32_t extra_rows = c.flags >> 4;
        // The flag word is shifted as a whole, so another high flag next to the extra rows gives a
        // number other than 1 or 2 and therefore no rows.
        const int32_t above = !c.mini ? 0 : extra_rows == 1 ? 3 : extra_rows == 2 ? 6 : 0;
        const int32_t box_width = c.mini ? c.width : c.width + c.extra;
        const bool reverse = (c.flags & SMALL_REVERSE) != 0;
        const bool transparent = (c.flags & SMALL_TRANSPARENT) != 0;
        const bool complement = (c.flags & SMALL_COMPLEMENT) != 0;
        // Unlike the complement flag of the normal font, this one inverts the background too.
        const auto fore = static_cast<uint16_t>(complement ? ~fg : fg);
        const auto back = static_cast<uint16_t>(complement ? ~bg : bg);
        const int32_t first_row = (c.flags & SMALL_SCREEN) ? 0 : DISP_STATUS_ROWS;
        const int32_t bottom = (c.flags & SMALL_SCREEN) ? DISP_HEIGHT : DISP_CONTENT_HEIGHT;
        std::vector<uint8_t> expected = before;
        for (int32_t r = -above; r < rows; ++r) {
            for (int32_t col = 0; col < box_width; ++col) {
                const int32_t x = c.x + col, y = c.y + r;
                if (x < 0 || x >= DISP_WIDTH || y < 0 || y >= bottom) continue;
                // Rows above the glyph have a negative r, and added columns lie beyond its width.
                // Both must be excluded before bit() is called, because it would read outside the
                // bitmap.
                const bool on = r >= 0 && col < c.width && bit(glyph.data(), c.width, r, col);
                if (transparent && on == reverse) continue;
                // Reverse is resolved for each pixel, so fore and back need no exchange. With a
                // transparent background the skipped pixels are just those that would have taken
                // back.
                put_expected(expected, x, y, first_row, on != reverse ? fore : back);
            }
        }
        EXPECT_EQ(pixels_differing(expected), 0) << "pixels off";
        // The changed area is the box, cut to the display only.
        const int32_t left = std::max(c.x, 0);
        // The rows above the box may reach into the status rows of the changed area, although no
        // pixel is drawn there. A mini glyph at y 2 with six extra rows gives 2 - 6 + 24 = 20.
        const int32_t top = std::max(c.y - above + first_row, 0);
        const int32_t right = std::min(c.x + box_width, DISP_WIDTH);
        const int32_t low = std::min(c.y + rows + first_row, DISP_HEIGHT);
        const DispDirtyRect d = disp_dirty_rect();
        // A box that lies wholly left of the display, or has no columns left, must not be reported
        // as changed at all.
        if (right <= left) {
            EXPECT_EQ(d.width, 0);
        } else {
            EXPECT_EQ((std::vector<int32_t>{d.x, d.y, d.width, d.height}),
                      (std::vector<int32_t>{left, top, right - left, low - top}));
        }
    }
}

TEST_F(TextSmallTest, StyleCodesToDrawingFlags) {
    struct Case {
        uint32_t style;
        uint32_t font_flags;
        uint32_t mini_flags;
    };
    // The styles 1 and 2 change places on the way to the flags: 1 becomes 2 and 2 becomes 1. The
    // bit 0x8000 has no influence here: 0x8022 gives the same as 34. The bit 0x400 adds 0x10 to
    // the mini flags: 17 gives 2, 0x411 gives 0x12.
    const Case cases[] = {
        {0, 0, 0},      {1, 2, 2},       {2, 1, 1},         {3, 3, 3},          {16, 16, 0},
        {17, 18, 2},    {18, 17, 1},     {19, 19, 3},       {20, 16, 4},        {32, 32, 0},
        {33, 34, 2},    {34, 33, 1},     {35, 35, 3},       {4, 16, 0},         {36, 16, 0},
        {0x8001, 2, 2}, {0x8022, 33, 1}, {0x411, 16, 0x12}, {0x8400, 16, 0x10}, {0x300, 16, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_font_flags(c.style), c.font_flags) << c.style;
        EXPECT_EQ(text_mini_flags(c.style), c.mini_flags) << c.style;
    }
}

TEST_F(TextSmallTest, MiniMiniCellWidthPadsTheGlyph) {
    int32_t w = 0;
    const uint8_t* g = font_glyph_minimini('0', &w);
    ASSERT_NE(g, nullptr);
    // The positions below are written for a glyph of 6 columns, so the test stops here if the font
    // has another width.
    ASSERT_EQ(w, 6);
    int32_t x = 20;
    int32_t y = 40;
    // This drawer takes y before x. With a cell width of 10 the position moves from 20 to 30, and
    // the four columns after the glyph are filled with background.
    EXPECT_EQ(text_draw_minimini(&y, &x, T("0"), 0, 10, RGB565_BLACK, RGB565_WHITE, 1, nullptr),
              30);
    EXPECT_EQ(x, 30);
    for (int32_t r = 0; r < 10; ++r) {
        for (int32_t c = 0; c < 6; ++c) {
            ASSERT_EQ(disp_get_pixel(40 + r, 20 + c),
                      bit(g, 6, r, c) ? RGB565_BLACK : RGB565_WHITE);
        }
    }
    EXPECT_TRUE(area_is(26, 40, 29, 49, RGB565_WHITE));
    EXPECT_TRUE(area_is(30, 40, 40, 49, MAGENTA));
}

TEST_F(TextSmallTest, AlignedTextRightAlignsAndFillsTheBar) {
    // The text has to be 20 pixels wide for the start at 140 used below.
    ASSERT_EQ(text_width_mini(T("AB")), 20);
    // The bar is five mini columns of 12 pixels, 100 to 160, and the text ends at its right edge:
    // 160 - 20 = 140.
    const int32_t end = text_print_mini_aligned(100, 50, T("AB"), 16, COLOR_BLACK, COLOR_YELLOW, 5);
    EXPECT_EQ(end, 160);
    const uint16_t yellow = disp_palette_color(COLOR_YELLOW);
    // The free part left of the text is filled over the same rows as the text itself: 18 glyph
    // rows from 50 on and three more above.
    EXPECT_TRUE(area_is(100, 47, 139, 67, yellow));
    EXPECT_TRUE(area_is(99, 47, 99, 67, MAGENTA));
    EXPECT_TRUE(area_is(100, 46, 140, 46, MAGENTA));
    EXPECT_TRUE(area_is(100, 68, 140, 68, MAGENTA));
    int32_t w = 0;
    const uint8_t* g = font_glyph_mini('A', &w);
    for (int32_t r = 0; r < 18; ++r) {
        for (int32_t c = 0; c < w; ++c) {
            ASSERT_EQ(disp_get_pixel(50 + r, 140 + c), bit(g, w, r, c) ? RGB565_BLACK : yellow);
        }
    }
    // Style 16 adds three background rows above the text.
    EXPECT_TRUE(area_is(140, 47, 159, 49, yellow));
}

TEST_F(TextSmallTest, ShadowIsWhiteBelowRight) {
    // Transparent style with a shadow: only ink and shadow are drawn.
    EXPECT_EQ(text_draw_font(0, 60, 60, T("A"), COLOR_BLACK, COLOR_WHITE, 0, 0, 0x8001, nullptr),
              70);
    int32_t w = 0;
    const uint8_t* g = font_glyph_mini('A', &w);
    int shadow_pixels = 0;
    for (int32_t r = 0; r < 18; ++r) {
        for (int32_t c = 0; c < w; ++c) {
            const bool ink = bit(g, w, r, c);
            // True when the place one right and one down is ink as well; the shadow of this pixel
            // is then hidden under that ink.
            const bool under = r + 1 < 18 && c + 1 < w && bit(g, w, r + 1, c + 1);
            if (ink) {
                ASSERT_EQ(disp_get_pixel(60 + r, 60 + c), RGB565_BLACK);
            }
            // The shadow of a pixel in the last row or column falls outside the glyph's own box
            // and must be drawn there too.
            if (ink && !under) {
                ASSERT_EQ(disp_get_pixel(61 + r, 61 + c), RGB565_WHITE) << r << ", " << c;
                ++shadow_pixels;
            }
            // Neither ink nor shadow falls here, since the pixel up and to the left is not ink or
            // does not exist, so the background must show.
            if (!ink && (r == 0 || c == 0 || !bit(g, w, r - 1, c - 1))) {
                ASSERT_EQ(disp_get_pixel(60 + r, 60 + c), MAGENTA);
            }
        }
    }
    // Without this the test would pass for a glyph in which no shadow is exposed.
    EXPECT_GT(shadow_pixels, 0);
}

// Character by character: a character without a glyph draws nothing and the text goes on. In a
// GB text of the small size a lone byte above 0x7E is such a character.
TEST_F(TextSmallTest, FontTextGoesOnAfterACharacterWithoutGlyph) {
    int32_t w = 0;
    // Fetched before the GB set is chosen, so the comparison uses the plain mini glyph.
    const uint8_t* g = font_glyph_mini('A', &w);
    font_select_gb();
    // The literal is split in two because A is a hexadecimal digit and would otherwise be read as
    // part of the escape. The end at 60 + w shows that the first byte takes no room.
    EXPECT_EQ(text_draw_font(0, 60, 60,
                             T("\xD6"
                               "A"),
                             COLOR_BLACK, COLOR_WHITE, 0, 0, 0, nullptr),
              60 + w);
    for (int32_t r = 0; r < 18; ++r) {
        for (int32_t c = 0; c < w; ++c) {
            ASSERT_EQ(disp_get_pixel(60 + r, 60 + c), bit(g, w, r, c) ? RGB565_BLACK : RGB565_WHITE)
                << r << ", " << c;
        }
    }
    // Puts the font slots back to empty, since the GB set chosen above is global.
    font_clear_slots();
}

TEST_F(TextSmallTest, MiniGridAndRightEdge) {
    // Column 1, line 1 is (0, 6); "AB" ends at x 20, the next mini column is 3.
    EXPECT_EQ(text_print_mini_at(1, 1, T("AB"), COLOR_BLACK, 0), 3);
    int32_t w = 0;
    const uint8_t* g = font_glyph_mini('A', &w);
    // Checks the A at the left edge, from row 6 on. The answer 3 fits mini columns of 12 pixels:
    // the third starts at x 24, the first start not before the end of the text at 20.
    for (int32_t r = 0; r < 18; ++r) {
        for (int32_t c = 0; c < w; ++c) {
            ASSERT_EQ(disp_get_pixel(6 + r, c), bit(g, w, r, c) ? RGB565_BLACK : RGB565_WHITE);
        }
    }
    // A text that runs past x 384 answers 0.
    EXPECT_EQ(text_print_mini_at(32, 2, T("WWW"), COLOR_BLACK, 0), 0);
    EXPECT_EQ(text_draw_font(0, 370, 0, T("W"), 0, 7, 0, 0, 0, nullptr), 384);
}

TEST_F(TextSmallTest, CodeImageReceivesPixelCodes) {
    CodeImage4 image{};
    int32_t x = 4;
    int32_t y = 2;
    // With an image given, the drawing goes there instead of to the display. This drawer takes x
    // before y, and the RGB565 colours arrive in the image as palette codes.
    text_draw_mini(&x, &y, T("A"), 0, -1, disp_palette_color(COLOR_RED), RGB565_WHITE, 1, &image);
    int32_t w = 0;
    const uint8_t* g = font_glyph_mini('A', &w);
    for (int32_t r = 0; r < 18; ++r) {
        for (int32_t c = 0; c < w; ++c) {
            const int32_t px = 4 + c;
            // Two pixels share a byte, and the even x has the upper four bits: x 4 is the upper
            // half of byte 2 and x 5 its lower half.
            const uint8_t byte = image.bytes[(2 + r) * CODE_IMAGE4_ROW_BYTES + px / 2];
            const int code = px % 2 == 0 ? byte >> 4 : byte & 15;
            ASSERT_EQ(code, bit(g, w, r, c) ? COLOR_RED : COLOR_WHITE);
        }
    }
    EXPECT_TRUE(area_is(0, 0, 383, 191, MAGENTA));  // Vram untouched
}

TEST_F(TextSmallTest, OtherDrawers) {
    // The code-page drawer answers -1 while its slot is empty.
    int32_t x = 5;
    int32_t y = 5;
    // Makes sure that no code page is loaded, on which the two answers of -1 depend.
    EXPECT_EQ(font_current_set(), FONT_SET_NONE);
    EXPECT_EQ(text_draw_cjk(&x, &y, T("A"), 0, -1, 0, 0, 1, nullptr, 0), -1);
    EXPECT_EQ(text_draw_cjk(&x, &y, T("A"), 0, -1, 0, 0, 1, nullptr, 1), -1);

    // 16-row font: set pixels only, in the colour.
    int32_t w = 0;
    const uint8_t* g = font_glyph_16('A', &w);
    ASSERT_NE(g, nullptr);
    x = 10;
    y = 100;
    // Returns 1 rather than a position; the new x comes back through the pointer.
    EXPECT_EQ(text_draw_16(T("A"), &x, &y, -1, RED, 1), 1);
    EXPECT_EQ(x, 10 + w);
    for (int32_t r = 0; r < 16; ++r) {
        for (int32_t c = 0; c < w; ++c) {
            // This font has no background of its own, so the clear bits must leave the magenta.
            ASSERT_EQ(disp_get_pixel(100 + r, 10 + c), bit(g, w, r, c) ? RED : MAGENTA);
        }
    }

    // One mini character with palette colours: a two-byte code is taken whole, and nothing
    // after the given character is drawn.
    const uint8_t two[] = {'A', 'B', 0};
    x = 200;
    y = 100;
    // The text holds two letters but the call draws one: x moves by the width of A, and the area
    // after it stays magenta.
    text_draw_mini_char(two, COLOR_RED, &x, &y, 0, -1, COLOR_WHITE, nullptr);
    int32_t wa = 0;
    // Called for the width alone; the bitmap is not needed here.
    font_glyph_mini('A', &wa);
    EXPECT_EQ(x, 200 + wa);
    EXPECT_TRUE(area_is(200 + wa, 100, 383, 117, MAGENTA));
}

TEST_F(TextSmallTest, LocateAfterText) {
    struct Case {
        int language;
        const uint8_t* text;
        int32_t column;  // 1-based, before
        int32_t row;
        int32_t want_column;  // 0-based cursor after
    };
    const uint8_t gb[] = {0xB0, 0xA1, 0xB0, 0xA2, 0};
    const Case cases[] = {
        {MSG_LANG_ENGLISH, T("ABC"), 2, 3, 4},                    // three cells on
        {MSG_LANG_CHINESE, gb, 2, 3, 4},                          // 2 n - n / 2 with n = 2
        {MSG_LANG_ENGLISH, T("ABCDEFGHIJKLMNOPQRSTU"), 2, 3, 7},  // past the grid: unchanged
    };
    for (const Case& c : cases) {
        msg_select_language(c.language);
        // A place that the successful cases do not end on, so a refused move can be told from a
        // real one.
        text_locate(7, 0);
        probsim_locate_after_text(c.text, c.column, c.row);
        EXPECT_EQ(text_cursor_column(), c.want_column) << c.language;
        // Column 7 doubles as the sign for an unchanged cursor, in which case the row is still 0.
        // A new case must therefore not end on column 7.
        EXPECT_EQ(text_cursor_row(), c.want_column == 7 ? 0 : c.row - 1);
        // The Chinese case needs a code page to count its characters; it must be released again
        // before the call returns.
        EXPECT_EQ(font_current_set(), FONT_SET_NONE);
    }
}

TEST_F(TextSmallTest, ReviewScreen) {
    // Puts the printing functions together on one screen. The fixture writes the picture out when
    // the test ends, so the calls themselves have few checks.
    text_cursor_goto(1, 1);
    text_print_line_reverse(T(" TEXT GRID"));
    text_cursor_goto(1, 2);
    text_print(T("Normal 18x24 cells"), COLOR_BLUE);
    text_cursor_goto(1, 3);
    text_print_padded_colors(T("Padded"), 10, COLOR_WHITE, COLOR_RED);
    text_print_transparent(T(" transparent"), COLOR_BLACK);
    text_print_mini_at(1, 5, T("Mini font, style 0"), COLOR_BLACK, 0);
    // Ends the 18 text rows at y 24 * 6 = 144, the lower edge of the sixth text row.
    text_print_mini_aligned(0, 24 * 6 - 18, T("right aligned"), 16, COLOR_WHITE, COLOR_BLUE, 31);
    const TextFontArgs args{nullptr, 4, 170, nullptr, COLOR_BLACK};
    text_draw_minimini_style(&args, 0, COLOR_WHITE, T("mini-mini 0123456789"));
    EXPECT_TRUE(area_is(0, 0, 0, 0, RGB565_BLACK));  // row 0 starts with the reversed blank
}

}  // namespace
