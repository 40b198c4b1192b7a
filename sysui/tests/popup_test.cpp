/*
 * Exercises the popup windows by reading back pixels: their geometry and frame, nesting, the save
 * stack beneath them, the packed images and the rectangle drawing. Most tests paint a background,
 * take a snapshot, open or draw something, and compare the display after closing. The popups share
 * one stack, whose level is -1 when empty and 4 when full, and opening or closing one also changes
 * the mask of suspended function keys. Popups must be closed in reverse order, since each close
 * gives back what the newest one covered. Because stack, mask and display are global, the fixture
 * resets them around each test.
 */
#include "sysui/popup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/display.h"
#include "base/host.h"
#include "base/tests/display_dump.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/message_screen.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/screen.h"

namespace {

constexpr uint16_t BLUE565 = 0x001F;

// The eight basic colours by code (R << 2 | G << 1 | B).
constexpr uint16_t BASIC[8] = {0x0000, 0x001F, 0x07E0, 0x07FF, 0xF800, 0xF81F, 0xFFE0, 0xFFFF};

// Keeps only the top bit of red, green and blue (bits 15, 10 and 4) and looks up the basic colour
// with that code. For 0x8410 all three bits are set, giving code 7, white; the slightly darker
// 0x7BEF has none of them set and gives code 0, black.
uint16_t nearest_basic(uint16_t v) {
    return BASIC[(v >> 15 & 1) << 2 | (v >> 10 & 1) << 1 | (v >> 4 & 1)];
}

// disp_get_pixel takes the row first, so the arguments are swapped here to let the tests write x
// before y.
uint16_t px(int32_t x, int32_t y) {
    return disp_get_pixel(y, x);
}  // content coordinates
// Video memory rows include the status bar, hence the added offset; with it, px(x, y) reads back
// the pixel that put(x, y) wrote. The value is stored as raw RGB565, so tests can use colours that
// are not basic ones.
void put(int32_t x, int32_t y, uint16_t v) {
    disp_vram_put(x, y + DISP_STATUS_ROWS, v);
}

// All four edges belong to the rectangle, so x2 and y2 are its last pixels and not one past them.
bool inside(const PopupRect& r, int32_t x, int32_t y) {
    return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

// Resets before and after each test, because the popup stack, the function keys and the display
// outlive a fixture object. The dump has to come before the reset, or it would not show what the
// test left.
class PopupTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_all(); }
    void TearDown() override {
        dump_display_for_review();
        reset_all();
    }
    static void reset_all() {
        reset_calculator_state();
        disp_reset();
        popup_reset();
        fkey_reset_state();
        text_reset();
        font_clear_slots();
    }
};

// ---- Geometry and frame ------------------------------------------------------------------------

struct SizeCase {
    PopupSize n;
    int32_t top;
    int32_t bottom;
    std::vector<int32_t> text_rows;
};

// The height from top to bottom is 24 * (n + 1), and the first text row lies 15 below the top with
// 24 between rows. Size 3 runs from 33 to 33 + 96 = 129, with text at 48, 72 and 96.
const std::vector<SizeCase> kSizes = {
    {1, 57, 105, {72}},
    {2, 33, 105, {48, 72}},
    {3, 33, 129, {48, 72, 96}},
    {4, 9, 129, {24, 48, 72, 96}},
    {5, 9, 153, {24, 48, 72, 96, 120}},
    {6, 9, 177, {24, 48, 72, 96, 120, 144}},
};

TEST_F(PopupTest, PopupGeometryEachSizeGivesItsRectangleFrameAndTextRows) {
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.n);
        // Each size starts with an empty stack, so the popup is always level 0 and its rectangle
        // is in rects[0].
        reset_all();
        paint_background();
        const Screen before = snapshot();
        ASSERT_EQ(popup_open(c.n), 1);
        EXPECT_EQ(popup_stack.level, 0);
        const PopupRect r = popup_stack.rects[0];
        EXPECT_EQ(r.x1, 27);
        EXPECT_EQ(r.y1, c.top);
        EXPECT_EQ(r.x2, 357);
        EXPECT_EQ(r.y2, c.bottom);
        for (size_t k = 0; k < c.text_rows.size(); ++k) {
            // popup_text_y counts its lines from 1, while the table index k starts at 0.
            EXPECT_EQ(popup_text_y(c.n, static_cast<int32_t>(k + 1)), c.text_rows[k]);
        }
        // Nothing outside the rectangle changes.
        int outside_changed = 0;
        for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) {
                if (!inside(r, x, y) && px(x, y) != screen_px(before, x, y)) ++outside_changed;
            }
        }
        EXPECT_EQ(outside_changed, 0);
        const int32_t x1 = 27, y1 = c.top, x2 = 357, y2 = c.bottom;
        // Points are given relative to the corners so that one list serves all the sizes. They
        // step inwards through outline, white gap or shadow, blue band and inner outline to the
        // white text area, which spans x 35 to 349 and y1 + 8 to y2 - 8.
        const struct {
            int32_t x, y;
            uint16_t colour;
        } frame[] = {
            {x1, y1, RGB565_BLACK},
            {x2, y2, RGB565_BLACK},
            {x1, (y1 + y2) / 2, RGB565_BLACK},
            {x1 + 1, y1 + 1, RGB565_WHITE},  // between outline and band
            {x2 - 1, y1 + 1, RGB565_WHITE},
            {x2 - 1, y1 + 2, RGB565_BLACK},  // right shadow
            {x1 + 1, y2 - 1, RGB565_WHITE},
            {x1 + 2, y2 - 1, RGB565_BLACK},  // bottom shadow
            {x1 + 2, y1 + 2, BLUE565},
            {x1 + 5, y1 + 5, BLUE565},
            {x2 - 2, y2 - 2, BLUE565},
            {x2 - 5, y2 - 5, BLUE565},
            {x1 + 6, y1 + 6, RGB565_BLACK},
            {x2 - 7, y2 - 7, RGB565_BLACK},
            {x2 - 6, y2 - 6, RGB565_WHITE},  // the inner outline sits one further in on the right
            {x1 + 7, y1 + 7, RGB565_BLACK},
            {x2 - 7, y1 + 7, RGB565_BLACK},
            {x1 + 7, y2 - 8, RGB565_BLACK},
            {x1 + 8, y1 + 8, RGB565_WHITE},
            {35, y1 + 8, RGB565_WHITE},
            {349, y2 - 8, RGB565_WHITE},
            {350, y2 - 8, RGB565_BLACK},
            {35, y2 - 7, RGB565_BLACK},
        };
        for (const auto& f : frame) {
            EXPECT_EQ(px(f.x, f.y), f.colour) << "at " << f.x << "," << f.y;
        }
        EXPECT_EQ(popup_close(), 1);
        // A single popup over the background gives it back exactly, including colours that are not
        // basic ones.
        EXPECT_EQ(count_diffs(before), 0);
    }
}

TEST_F(PopupTest, PopupGeometryInvalidSizeOpensNothing) {
    paint_background();
    const Screen before = snapshot();
    // Sizes run from 1 to 6, so these are the neighbours on both sides and a negative one. The two
    // drawing routines must refuse them as well, not just popup_open.
    for (const PopupSize n : {0, 7, -1}) {
        EXPECT_EQ(popup_open(n), 0) << n;
        popup_frame_by_size(n);
        popup_clear_text_area(n);
    }
    EXPECT_EQ(popup_stack.level, -1);
    EXPECT_EQ(fkey_get_suspend_mask(), 0);
    EXPECT_EQ(count_diffs(before), 0);
}

TEST_F(PopupTest, PopupFrameBySizeDrawsWithoutSavingAndClearTextAreaKeepsTheFrame) {
    paint_background();
    popup_frame_by_size(3);
    EXPECT_EQ(popup_stack.level, -1);
    EXPECT_EQ(fkey_get_suspend_mask(), 0);
    // Red over the whole size 3 rectangle, frame included, makes the extent of the later clearing
    // visible.
    disp_fill_content_clipped(27, 33, 357, 129, COLOR_RED);
    popup_clear_text_area(3);
    // Two opposite corners of the text area must turn white; the other four points lie one pixel
    // beyond its left, right, top and bottom edges and must stay red.
    const struct {
        int32_t x, y;
        uint16_t colour;
    } cases[] = {
        {35, 41, RGB565_WHITE}, {349, 121, RGB565_WHITE}, {34, 41, 0xF800},
        {350, 121, 0xF800},     {35, 40, 0xF800},         {349, 122, 0xF800},
    };
    for (const auto& c : cases) EXPECT_EQ(px(c.x, c.y), c.colour) << c.x << "," << c.y;
}

// ---- Nesting -----------------------------------------------------------------------------------

TEST_F(PopupTest, PopupNestingFiveDeepSixthRefusedClosedInReverseOrder) {
    paint_background();
    const PopupSize sizes[] = {6, 2, 4, 1, 5};  // overlapping in several ways
    std::vector<Screen> before;
    for (int i = 0; i < 5; ++i) {
        // before[i] is the display just before popup i opens, which is what closing popup i has to
        // bring back.
        before.push_back(snapshot());
        ASSERT_EQ(popup_open(sizes[i]), 1) << i;
        EXPECT_EQ(popup_stack.level, i);
        // Each open popup holds one bit of the mask, starting from the lowest: with i = 2 three
        // are open and the mask is 7.
        EXPECT_EQ(fkey_get_suspend_mask(), (1u << (i + 1)) - 1);
    }
    const Screen full = snapshot();
    // The stack holds five levels. A refused open or push must leave the display, the level and
    // the mask alone, as the caller has nothing to close afterwards.
    EXPECT_EQ(popup_open(3), 0);
    EXPECT_EQ(popup_push(11, 9, 372, 177), 0);
    EXPECT_EQ(count_diffs(full), 0);
    EXPECT_EQ(popup_stack.level, 4);
    EXPECT_EQ(fkey_get_suspend_mask(), 0x1F);

    // The popups are drawn in basic colours, so even the packed levels restore exactly.
    for (int i = 4; i >= 0; --i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(popup_close(), 1);
        EXPECT_EQ(popup_stack.level, i - 1);
        // Closing popup i clears only its own bit: after i = 2 the mask is 3, for the two popups
        // still open.
        EXPECT_EQ(fkey_get_suspend_mask(), (1u << i) - 1);
        EXPECT_EQ(count_diffs(before[static_cast<size_t>(i)]), 0);
    }
    EXPECT_EQ(popup_close(), 0);
    EXPECT_EQ(count_diffs(before[0]), 0);
}

// Only the background is kept in full colour; what a popup covers of the popups below it is packed
// to basic colours. Closing the third popup therefore brings popup 0 back with its inks rounded,
// while the background around it is exact.
TEST_F(PopupTest, PopupNestingLowerPopupsComeBackInTheNearestBasicColours) {
    paint_background();
    const Screen background = snapshot();
    ASSERT_EQ(popup_open(6), 1);
    // Non-basic colours inside popup 0, above popup 1's rows and below them.
    const struct {
        int32_t x, y;
        uint16_t colour, basic;
    } inks[] = {
        {40, 30, 0x7BEF, 0x0000}, {41, 30, 0x8410, 0xFFFF},  {42, 30, 0xFC00, 0xFFE0},
        {43, 30, 0x8010, 0xF81F}, {40, 160, 0x0410, 0x07FF}, {41, 160, 0x4208, 0x0000},
    };
    // These points lie outside the rows of both later popups (57 to 105 and 33 to 105), so they
    // change only because a close redraws the whole save area.
    for (const auto& k : inks) put(k.x, k.y, k.colour);
    ASSERT_EQ(popup_open(1), 1);
    const Screen with_two = snapshot();
    ASSERT_EQ(popup_open(2), 1);
    // Drawn on the background after the first popup opened: undone by closing level 2.
    put(15, 5, 0x1234);    // outside the save area: stays
    put(15, 15, 0x1234);   // background inside the save area
    put(100, 80, 0x5678);  // over the top popup

    ASSERT_EQ(popup_close(), 1);
    EXPECT_EQ(popup_stack.level, 1);
    for (const auto& k : inks) EXPECT_EQ(px(k.x, k.y), k.basic) << k.x << "," << k.y;
    EXPECT_EQ(px(15, 5), 0x1234);
    EXPECT_EQ(px(15, 15), screen_px(background, 15, 15));
    // Popup 1 (rows 57..105) is back as it was; the background outside popup 0 exactly.
    const PopupRect p0 = popup_stack.rects[0], p1 = popup_stack.rects[1];
    // Three zones are compared: popup 1 exactly, as it was drawn in basic colours; the rest of
    // popup 0 after rounding; and the background exactly. Each mismatching pixel adds one.
    int wrong = 0;
    for (int32_t y = POPUP_SAVE_Y1; y <= POPUP_SAVE_Y2; ++y) {
        for (int32_t x = POPUP_SAVE_X1; x <= POPUP_SAVE_X2; ++x) {
            const uint16_t got = px(x, y);
            if (inside(p1, x, y)) {
                wrong += got != screen_px(with_two, x, y);
            } else if (inside(p0, x, y)) {
                wrong += got != nearest_basic(screen_px(with_two, x, y));
            } else {
                wrong += got != screen_px(background, x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    ASSERT_EQ(popup_close(), 1);
    ASSERT_EQ(popup_close(), 1);
    // Row 5 lies above the save area, so no close restores this pixel and the test puts it back by
    // hand before comparing the whole display.
    put(15, 5, screen_px(background, 15, 5));
    EXPECT_EQ(count_diffs(background), 0);
}

TEST_F(PopupTest, PopupCloseWithNothingOpenChangesNothing) {
    paint_background();
    // The cursor and the mask get values other than those after a reset, so that a close which
    // resets them would be noticed.
    text_cursor_goto(4, 3);
    text_cursor_set_kind(5);
    fkey_suspend(0x40);
    TextPrintState cursor_before{}, cursor_after{};
    text_state_save_full(&cursor_before);
    const Screen before = snapshot();
    EXPECT_EQ(popup_close(), 0);
    EXPECT_EQ(count_diffs(before), 0);
    EXPECT_EQ(fkey_get_suspend_mask(), 0x40);
    text_state_save_full(&cursor_after);
    EXPECT_EQ(std::memcmp(&cursor_before, &cursor_after, sizeof cursor_before), 0);
    int32_t x1 = 5, y1 = 6, x2 = 7, y2 = 8;
    EXPECT_EQ(popup_save_stack(POPUP_POP, &x1, &y1, &x2, &y2), -1);
    // A pop from an empty stack must not write through the pointers: 5 + 6 + 7 + 8 is still 26.
    EXPECT_EQ(x1 + y1 + x2 + y2, 26);
}

TEST_F(PopupTest, PopupCloseKeepsTheTextCursor) {
    ASSERT_EQ(popup_open(2), 1);
    // The cursor is moved while the popup is open, and the close must keep that new position and
    // kind instead of returning to those from before the opening.
    text_cursor_goto(5, 4);
    text_cursor_set_kind(5);
    TextPrintState before{}, after{};
    text_state_save_full(&before);
    EXPECT_EQ(popup_close(), 1);
    text_state_save_full(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// ---- The save stack used directly --------------------------------------------------------------

TEST_F(PopupTest, PopupSaveStackPushesAndPopsCallersRectangles) {
    const PopupRect rects[] = {{11, 9, 372, 177},
                               {27, 57, 357, 105},
                               {0, 0, 383, 191},
                               {100, 20, 120, 40},
                               {11, 9, 12, 10}};
    for (int i = 0; i < 5; ++i) {
        // Push and pop share one set of non-const pointers, so a copy is passed and the table
        // stays the reference.
        PopupRect r = rects[i];
        EXPECT_EQ(popup_save_stack(POPUP_PUSH, &r.x1, &r.y1, &r.x2, &r.y2), i);
    }
    PopupRect extra{1, 2, 3, 4};
    EXPECT_EQ(popup_save_stack(POPUP_PUSH, &extra.x1, &extra.y1, &extra.x2, &extra.y2), -1);
    EXPECT_EQ(popup_stack.level, 4);
    // 7 is not an operation of the stack: the answer is -1, and the pops that follow still start
    // from level 4.
    EXPECT_EQ(popup_save_stack(7, &extra.x1, &extra.y1, &extra.x2, &extra.y2), -1);
    for (int i = 4; i >= 0; --i) {
        // Filled with -1 first, so that a match with the table can only come from values the pop
        // wrote.
        PopupRect r{-1, -1, -1, -1};
        EXPECT_EQ(popup_save_stack(POPUP_POP, &r.x1, &r.y1, &r.x2, &r.y2), i);
        EXPECT_EQ(std::memcmp(&r, &rects[i], sizeof r), 0) << i;
    }
    EXPECT_EQ(popup_stack.level, -1);
    EXPECT_EQ(fkey_get_suspend_mask(), 0);  // the raw stack leaves the function keys alone
}

TEST_F(PopupTest, PopupSaveStackClearForgetsWithoutRestoring) {
    paint_background();
    ASSERT_EQ(popup_open(4), 1);
    const Screen shown = snapshot();
    // Clearing drops the saved levels but leaves the popup on the display, so a later close finds
    // nothing to give back.
    popup_stack_clear();
    EXPECT_EQ(popup_stack.level, -1);
    EXPECT_EQ(count_diffs(shown), 0);
    EXPECT_EQ(popup_close(), 0);
}

// ---- Packed images -----------------------------------------------------------------------------

TEST_F(PopupTest, PopupPack4LayoutAndRoundTrip) {
    const uint16_t row[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000};  // codes 4 2 1 7 0
    for (int i = 0; i < 5; ++i) put(10 + i, 50, row[i]);
    // Two pixels share a byte, the left one in the high nibble, so five pixels need three bytes:
    // codes 4 and 2 make 0x42. The 0xAA filling shows that the last high nibble was really
    // written; the low one has no pixel and is not compared.
    uint8_t buf[3] = {0xAA, 0xAA, 0xAA};
    popup_area_pack4(50, 50, buf, 10, 14, 1);
    EXPECT_EQ(buf[0], 0x42);
    EXPECT_EQ(buf[1], 0x17);
    EXPECT_EQ(buf[2] >> 4, 0);
    disp_fill_content_clipped(0, 50, 383, 50, COLOR_MAGENTA);
    // The last argument picks the direction: 1 packs the display into the buffer, 0 draws the
    // buffer back.
    popup_area_pack4(50, 50, buf, 10, 14, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(px(10 + i, 50), row[i]) << i;
    EXPECT_EQ(px(15, 50), 0xF81F);  // the row stops at x_last
    EXPECT_EQ(px(9, 50), 0xF81F);
}

TEST_F(PopupTest, PopupRestore4EvenXStartsAtTheLowNibble) {
    // Code 7 everywhere else would show as white on the black display if a wrong nibble were read.
    std::vector<uint8_t> level(POPUP_SAVE_PACKED_BYTES, 0x77);
    // Row 9: x 11 blue (high nibble), x 12 green (low nibble), x 13 red.
    level[0] = 0x12;
    level[1] = 0x47;
    // Row 10, x 371 and x 372 (the last pixel: odd offset from x 11, so a low nibble).
    level[POPUP_SAVE_PACKED_ROW_BYTES + 180] = 0x56;
    // The saved rows start at x 11, so the pixel at x sits in byte (x - 11) / 2, and an even x
    // takes the low nibble. For x 372 the offset is 361: byte 180, low nibble, code 6, yellow.
    disp_fill_content(COLOR_BLACK);
    popup_area_restore4(12, 9, 13, 9, level.data());
    EXPECT_EQ(px(11, 9), 0x0000);
    EXPECT_EQ(px(12, 9), 0x07E0);
    EXPECT_EQ(px(13, 9), 0xF800);
    EXPECT_EQ(px(14, 9), 0x0000);
    // Parts outside the saved area are skipped.
    popup_area_restore4(370, 0, 383, 10, level.data());
    EXPECT_EQ(px(372, 10), 0xFFE0);
    EXPECT_EQ(px(371, 10), 0xF81F);
    EXPECT_EQ(px(373, 10), 0x0000);
    EXPECT_EQ(px(372, 8), 0x0000);
}

// ---- Rectangles --------------------------------------------------------------------------------

TEST_F(PopupTest, PopupRectangleRoutines) {
    // On a red ground both kinds of mistake show: a pixel left out stays red, and one drawn too
    // far is no longer red.
    disp_fill_content(COLOR_RED);
    popup_box_draw(10, 10, 20, 15, COLOR_BLUE);
    const PopupRect fill{30, 30, 32, 31};
    disp_rect_fill(&fill, COLOR_GREEN);
    disp_rect_outline(40, 40, 44, 44, COLOR_CYAN);
    popup_clear_rect(60, 60, 61, 61);
    // The box has a white inside, whereas the plain outline leaves its inside red, as (42, 42)
    // shows. Both corners given to each routine belong to its rectangle.
    const struct {
        int32_t x, y;
        uint16_t colour;
    } cases[] = {
        {10, 10, 0x001F}, {20, 15, 0x001F}, {15, 10, 0x001F}, {11, 11, 0xFFFF}, {19, 14, 0xFFFF},
        {9, 10, 0xF800},  {21, 15, 0xF800}, {30, 30, 0x07E0}, {32, 31, 0x07E0}, {33, 31, 0xF800},
        {42, 40, 0x07FF}, {44, 42, 0x07FF}, {42, 42, 0xF800}, {60, 61, 0xFFFF}, {62, 61, 0xF800},
    };
    for (const auto& c : cases) EXPECT_EQ(px(c.x, c.y), c.colour) << c.x << "," << c.y;
}

// ---- Print state and graph cursor --------------------------------------------------------------

TEST_F(PopupTest, PopupOpenSavingStateWithoutRecordsIsPopupOpen) {
    paint_background();
    const Screen background = snapshot();
    ASSERT_EQ(popup_open(3), 1);
    // The picture of an ordinary size 3 popup, to be matched by the call without records below.
    const Screen plain = snapshot();
    ASSERT_EQ(popup_close(), 1);
    const GraphCursorState shown_cursor{40, 50, 1, {}};
    graph_cursor_state_set(&shown_cursor);
    // With null for both records nothing is stored, and the graph cursor must not be hidden
    // either: graph_cursor_shown is still 1 afterwards. An ordinary popup_close ends it.
    EXPECT_EQ(popup_open_saving_state(nullptr, 3, nullptr), 1);
    EXPECT_EQ(count_diffs(plain), 0);
    EXPECT_EQ(graph_cursor_shown, 1);
    EXPECT_EQ(popup_stack.level, 0);
    ASSERT_EQ(popup_close(), 1);
    EXPECT_EQ(count_diffs(background), 0);
}

}  // namespace
