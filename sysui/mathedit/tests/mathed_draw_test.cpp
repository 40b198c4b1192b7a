// Drawing natural lines into display memory: placement of result and input lines, scrolling
// to the cursor with its marks, the selection drawn inverted, and the undo of an edit that
// cannot be shown.
#include "sysui/mathedit/mathed_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"

namespace {

// Fixture for tests that draw one MathEditRecord and then check the returned box, the pixels and
// the global mathed_state. That state and the display are shared by all tests, so SetUp resets
// both before each one.
class MathDraw : public ::testing::Test {
  protected:
    // The undo pointers are set after the resets, so nothing a reset does to mathed_state can drop
    // them. They point into the fixture, which lets a test fill or compare the snapshot directly.
    void SetUp() override {
        system_state_reset();
        mathed_state_reset();
        disp_reset();
        disp_fill_content(COLOR_WHITE);
        record = MathEditRecord{};
        mathed_state.undo_text = undo_text;
        mathed_state.undo_colours = undo_colours;
    }
    void TearDown() override { dump_display_for_review(); }
    // Clearing the whole text first supplies the terminating zero, so bytes must be shorter than
    // record.text. An empty vector skips the copy because its data() may be null.
    void set(const std::vector<uint8_t>& bytes) {
        std::memset(record.text, 0, sizeof record.text);
        if (!bytes.empty()) std::memcpy(record.text, bytes.data(), bytes.size());
    }
    // The leftmost and rightmost columns with ink (not white) in content rows y1..y2.
    void ink_columns(int32_t y1, int32_t y2, int32_t* left, int32_t* right) const {
        *left = DISP_WIDTH;
        *right = -1;
        // When no ink is found, left stays DISP_WIDTH and right stays -1.
        for (int32_t y = y1; y <= y2; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) {
                if (disp_get_pixel(y, x) != RGB565_WHITE) {
                    *left = std::min(*left, x);
                    *right = std::max(*right, x);
                }
            }
        }
    }
    MathEditRecord record{};
    uint8_t undo_text[256] = {};
    uint8_t undo_colours[256] = {};
};

TEST_F(MathDraw, ResultLineIsRightAligned) {
    set({'1', '2', '3', '4', '5'});  // 90 pixels
    uint16_t step = 0;
    LayoutBox box{};
    EXPECT_EQ(mathed_draw_buffer(record, 0, 0, &step, 0, 0, 1, 0, &box), 1);
    EXPECT_EQ(box.width, 90);
    int32_t left = 0;
    int32_t right = 0;
    ink_columns(0, 23, &left, &right);
    // The five cells start at column 377 - 90 = 287. A digit's ink may begin anywhere inside its
    // 18-pixel cell, so 287 to 304 is accepted.
    EXPECT_GE(left, 377 - 90);
    EXPECT_LT(left, 377 - 90 + 18);
    EXPECT_LE(right, 376);
}

TEST_F(MathDraw, LongInputLineScrollsToTheCursorAndMarksIt) {
    std::vector<uint8_t> digits(28, '8');  // 504 pixels
    set(digits);
    uint16_t cursor = 28;
    LayoutBox box{};
    mathed_state.top_reserve = 0;
    EXPECT_EQ(mathed_draw_buffer(record, 1, 0, &cursor, 0, 1, 1, 0, &box), 0);
    EXPECT_EQ(box.width, 377) << "too wide is reported as 377";
    EXPECT_GT(mathed_state.x_scroll, 0);
    EXPECT_EQ(mathed_state.x_scroll % 24, 0);
    // 359 is 377 less one 18-pixel cell. For a cursor at 504, a scroll of 144 would leave 360, so
    // the next multiple of 24, 168, is needed.
    EXPECT_LE(mathed_state.cursor_x - mathed_state.x_scroll, 359);
    // The left mark in magenta at the line's start.
    int magenta = 0;
    for (int32_t y = 0; y < 24; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            magenta += disp_get_pixel(y, x) == disp_palette_color(COLOR_MAGENTA) ? 1 : 0;
        }
    }
    EXPECT_GT(magenta, 3);
}

TEST_F(MathDraw, ResultLineScrollStepIsClamped) {
    std::vector<uint8_t> digits(25, '3');  // 450 pixels
    set(digits);
    uint16_t step = 9;  // far beyond the end
    LayoutBox box{};
    mathed_draw_buffer(record, 0, 0, &step, 0, 0, 1, 0, &box);
    // One call takes off a single step and does not jump to the last useful one: 450 pixels exceed
    // 377 by only 73, yet 9 becomes 8.
    EXPECT_EQ(step, 8) << "lowered by one when the rest fits";
}

TEST_F(MathDraw, SelectionIsDrawnInverted) {
    set({'1', '2', '3'});
    status_set_shift_state(KEY_STATE_CLIP);
    uint16_t cursor = 2;
    // The selection runs from the anchor up to, but not including, the cursor: 0 and 2 select
    // bytes 0 and 1.
    mathed_state.anchor = 0;  // active: the first two digits are selected
    LayoutBox box{};
    mathed_draw_buffer(record, 1, 0, &cursor, 0, 1, 1, 0, &box);
    // Selected cells have a black background, the third a white one.
    EXPECT_EQ(disp_get_pixel(1, 1), RGB565_BLACK);
    // Columns 1, 19 and 37 lie one pixel inside the cells starting at 0, 18 and 36, where
    // background is expected, not ink.
    EXPECT_EQ(disp_get_pixel(1, 19), RGB565_BLACK);
    EXPECT_EQ(disp_get_pixel(1, 37), RGB565_WHITE);
    status_set_shift_state(0);
}

TEST_F(MathDraw, AnEditThatCannotBeShownIsUndone) {
    std::vector<uint8_t> roots;
    for (int i = 0; i < 14; ++i) roots.insert(roots.end(), {0x86, 0x1D, 0x1A});
    roots.push_back('2');
    for (int i = 0; i < 14; ++i) roots.insert(roots.end(), {0x1B, 0x1E});
    set(roots);
    const uint8_t before[] = {'4', '2'};
    std::memcpy(undo_text, before, sizeof before);
    mathed_state.undo_cursor = 1;
    mathed_state.last_key = 0x86;
    // The 14 opening triples fill bytes 0 to 41, the digit is byte 42 and the innermost closing
    // pair is 43 and 44, so 45 stands just behind the innermost template.
    uint16_t cursor = 45;
    LayoutBox box{};
    EXPECT_EQ(mathed_draw_buffer(record, 1, 0, &cursor, 0, 1, 1, 0, &box), 1);
    EXPECT_EQ(record.text[0], '4');
    // A zero here shows that the snapshot's end came back too, not just its two digits over the
    // old 71 bytes.
    EXPECT_EQ(record.text[2], 0);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(mathed_state.last_key, 0u);
}

TEST_F(MathDraw, AColouredLayoutIsOneColourAndAnEmptyTextItsOwnHeight) {
    constexpr uint16_t kEmptyHeight = 30;
    const std::vector<uint8_t> white(Vram, Vram + VRAM_BYTES);
    static constexpr uint8_t kEmpty[] = "";
    for (const uint8_t* text : {static_cast<const uint8_t*>(nullptr), kEmpty}) {
        const LayoutBox box = mathed_layout_coloured(text, COLOR_RED, 0, 0, 1, 1, kEmptyHeight);
        EXPECT_EQ(box.width, 18);
        EXPECT_EQ(box.height, kEmptyHeight);
        EXPECT_EQ(box.depth, 0);
    }
    EXPECT_EQ(std::memcmp(white.data(), Vram, VRAM_BYTES), 0) << "an empty text drew";

    static constexpr uint8_t kText[] = "123";
    for (const int keep_undo : {0, 1}) {
        // The previous pass left red digits, so the content must be white again before measuring
        // is compared with the saved display memory.
        disp_fill_content(COLOR_WHITE);
        const LayoutBox measured =
            mathed_layout_coloured(kText, COLOR_RED, 0, 0, 0, keep_undo, kEmptyHeight);
        EXPECT_EQ(std::memcmp(white.data(), Vram, VRAM_BYTES), 0) << "measuring drew";
        const LayoutBox drawn =
            mathed_layout_coloured(kText, COLOR_RED, 0, 0, 1, keep_undo, kEmptyHeight);
        EXPECT_EQ(drawn.width, 54);  // three digits of 18
        EXPECT_EQ(measured.width, drawn.width);
        EXPECT_EQ(measured.height, drawn.height);
        EXPECT_EQ(mathed_state.undo_text, undo_text);
        int ink = 0;
        int other = 0;
        for (int32_t y = 0; y < drawn.height; ++y) {
            for (int32_t x = 0; x < drawn.width; ++x) {
                const uint16_t p = disp_get_pixel(y, x);
                if (p == RGB565_WHITE) continue;
                // The conditional yields the counter itself, so each non-white pixel raises
                // exactly one of the two.
                ++(p == disp_palette_color(COLOR_RED) ? ink : other);
            }
        }
        EXPECT_GT(ink, 0);
        EXPECT_EQ(other, 0) << "ink not in the colour asked";
    }
}

TEST_F(MathDraw, WrapRequestShowsItsCursorAndEndsAtAClose) {
    set({'2', 0x89, '3'});
    system_state.insert_mode = 1;
    mathed_state_use(record);
    mathed_state.cursor = 0;
    mathed_cursor_shape();
    EXPECT_EQ(lcd_cursor.shape.load(), 64);
    mathed_state.cursor = 3;  // the end
    // This call also writes state: with the cursor on the terminating zero, insert_mode goes from
    // 1 to 2.
    mathed_cursor_shape();
    EXPECT_EQ(system_state.insert_mode, 2);
}

}  // namespace
