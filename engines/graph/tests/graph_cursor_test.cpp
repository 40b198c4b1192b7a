// The graph cursor: drawn over the graph keeping the pixels beneath it, taken away again, and
// kept by a popup opened over it (through the popups' graph-cursor hooks).
#include "engines/graph/graph_cursor.h"
#include "base/key_codes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/display.h"
#include "base/tests/display_dump.h"
#include "sysui/popup.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/screen.h"

namespace {

class GraphCursorTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override {
        dump_display_for_review();
        reset_calculator_state();
    }
};

TEST_F(GraphCursorTest, PopupOverTheGraphCursorKeepsItsPixelsAndState) {
    paint_background();
    const Screen graph = snapshot();
    graph_cursor_show(100, 80);
    const Screen with_cursor = snapshot();
    EXPECT_NE(count_diffs(graph), 0);
    text_cursor_goto(3, 2);
    text_cursor_set_kind(6);
    TextPrintState expected_text{};
    text_state_save_full(&expected_text);

    TextPrintState text{};
    GraphCursorState cursor{};
    ASSERT_EQ(popup_open_saving_state(&text, 1, &cursor), 1);
    EXPECT_EQ(std::memcmp(&text, &expected_text, sizeof text), 0);
    EXPECT_EQ(cursor.x, 100);
    EXPECT_EQ(cursor.y, 80);
    EXPECT_EQ(cursor.shown, 1);
    EXPECT_EQ(graph_cursor_shown, 0);
    const Screen popup_up = snapshot();
    graph_cursor_hide();  // graph code reporting an error while the popup is up
    EXPECT_EQ(count_diffs(popup_up), 0);

    text_cursor_goto(10, 7);  // the popup prints
    ASSERT_EQ(popup_close(), 1);
    text_state_restore(&text);
    graph_cursor_state_set(&cursor);
    EXPECT_EQ(count_diffs(with_cursor), 0);
    TextPrintState restored{};
    text_state_save_full(&restored);
    EXPECT_EQ(std::memcmp(&restored, &expected_text, sizeof restored), 0);
    graph_cursor_hide();
    EXPECT_EQ(count_diffs(graph), 0);
}

TEST_F(GraphCursorTest, PopupGraphCursorShowHideAtEdgesAndMoving) {
    paint_background();
    const Screen graph = snapshot();
    // Inside the area the diamond at the centre is in the cursor colour; at the corners of the
    // display nothing outside the graph area (columns 3..381, rows 3..189) is touched.
    const int32_t spots[][2] = {{0, 0}, {383, 191}, {3, 189}, {200, 100}};
    for (const auto& s : spots) {
        const Screen before = snapshot();
        graph_cursor_show(s[0], s[1], COLOR_BLUE);
        EXPECT_EQ(graph_cursor_shown, 1);
        for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) {
                if (x >= 3 && x <= 381 && y >= 3 && y <= 189) continue;
                ASSERT_EQ(disp_get_pixel(y, x), screen_px(before, x, y)) << x << "," << y;
            }
        }
        if (s[0] >= 3 && s[0] <= 381 && s[1] >= 3 && s[1] <= 189) {
            EXPECT_EQ(disp_get_pixel(s[1], s[0]), disp_palette_color(COLOR_BLUE));
        }
    }
    EXPECT_EQ(graph_cursor_x, 200);
    EXPECT_EQ(graph_cursor_y, 100);
    graph_cursor_hide();
    EXPECT_EQ(graph_cursor_shown, 0);
    EXPECT_EQ(count_diffs(graph), 0);
    graph_cursor_hide();  // not shown: nothing
    EXPECT_EQ(count_diffs(graph), 0);
}

// The cross as drawn, row by row: X the cursor colour, o white (colour 15), . the background.
TEST_F(GraphCursorTest, CrossIsOutlinedInTheCursorColourAndFilledWhite) {
    static const char* const picture[19] = {
        "......XXXXXXX......", "......XXXXXXX......", "......XXoooXX......", "......XXoooXX......",
        "......XXoooXX......", "......XXoooXX......", "XXXXXXXXoooXXXXXXXX", "XXXXXXXXoXoXXXXXXXX",
        "XXooooooXXXooooooXX", "XXoooooXXXXXoooooXX", "XXooooooXXXooooooXX", "XXXXXXXXoXoXXXXXXXX",
        "XXXXXXXXoooXXXXXXXX", "......XXoooXX......", "......XXoooXX......", "......XXoooXX......",
        "......XXoooXX......", "......XXXXXXX......", "......XXXXXXX......",
    };
    paint_background();
    const Screen graph = snapshot();
    graph_cursor_show(100, 80, COLOR_RED);
    for (int32_t r = 0; r < 19; ++r) {
        for (int32_t c = 0; c < 19; ++c) {
            const int32_t x = 100 - 9 + c;
            const int32_t y = 80 - 9 + r;
            const char p = picture[r][c];
            const uint16_t expected = p == 'X'   ? disp_palette_color(COLOR_RED)
                                      : p == 'o' ? disp_palette_color(15)
                                                 : screen_px(graph, x, y);
            ASSERT_EQ(disp_get_pixel(y, x), expected) << r << "," << c;
        }
    }
    graph_cursor_hide();
    EXPECT_EQ(count_diffs(graph), 0);
}

// The PAN arrow hangs from the point; near the right edge it is cut at column 381 and at the
// last content row, and it never counts as the shown cross.
TEST_F(GraphCursorTest, PanArrowIsClippedAtTheRightAndBottom) {
    paint_background();
    const Screen graph = snapshot();
    graph_cursor_show(378, 180, COLOR_BLUE, KEY_CMD_PAN);
    EXPECT_EQ(graph_cursor_shown, 0);
    EXPECT_EQ(disp_get_pixel(180, 378), disp_palette_color(COLOR_MAGENTA));  // the tip
    EXPECT_EQ(disp_get_pixel(191, 381), disp_palette_color(COLOR_MAGENTA));  // row 11, col 3
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        EXPECT_EQ(disp_get_pixel(y, 382), screen_px(graph, 382, y));
        EXPECT_EQ(disp_get_pixel(y, 383), screen_px(graph, 383, y));
    }
    graph_cursor_hide();  // the cross's hide leaves the arrow alone
    EXPECT_NE(count_diffs(graph), 0);
    graph_cursor_hide(KEY_CMD_PAN);
    EXPECT_EQ(count_diffs(graph), 0);
    // Past the last column one column is still drawn.
    graph_cursor_show(383, 10, COLOR_BLUE, KEY_CMD_PAN);
    graph_cursor_hide(KEY_CMD_PAN);
    EXPECT_EQ(count_diffs(graph), 0);
}

}  // namespace
