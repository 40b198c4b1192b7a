// The graph cursor: drawn over the graph keeping the pixels beneath it, taken away again, and
// kept by a popup opened over it (through the popups' graph-cursor hooks).
#include "apps/graph/graph_cursor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sysui/base/display.h"
#include "sysui/base/tests/display_dump.h"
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
    // Without a visible change here, the later comparisons with the cursor's screen would prove
    // nothing.
    EXPECT_NE(count_diffs(graph), 0);
    text_cursor_goto(3, 2);
    text_cursor_set_kind(6);
    TextPrintState expected_text{};
    // Saved after the goto and the kind change, this is the reference for both the popup's copy
    // and the state restored at the end.
    text_state_save_full(&expected_text);

    TextPrintState text{};
    GraphCursorState cursor{};
    ASSERT_EQ(popup_open_saving_state(&text, 1, &cursor), 1);
    EXPECT_EQ(std::memcmp(&text, &expected_text, sizeof text), 0);
    EXPECT_EQ(cursor.x, 100);
    EXPECT_EQ(cursor.y, 80);
    EXPECT_EQ(cursor.shown, 1);
    // Opening the popup takes the cursor down: the saved copy says shown, the live flag is 0.
    EXPECT_EQ(graph_cursor_shown, 0);
    const Screen popup_up = snapshot();
    // With the flag at 0 this must draw nothing; putting the kept pixels back now would overwrite
    // the popup.
    graph_cursor_hide();  // graph code reporting an error while the popup is up
    EXPECT_EQ(count_diffs(popup_up), 0);

    // Moves the text position off (3, 2), so the restore below has something to undo.
    text_cursor_goto(10, 7);  // the popup prints
    ASSERT_EQ(popup_close(), 1);
    text_state_restore(&text);
    graph_cursor_state_set(&cursor);
    EXPECT_EQ(count_diffs(with_cursor), 0);
    TextPrintState restored{};
    text_state_save_full(&restored);
    EXPECT_EQ(std::memcmp(&restored, &expected_text, sizeof restored), 0);
    // Hiding must still uncover the original graph, which shows that the pixels kept beneath the
    // cursor survived the popup.
    graph_cursor_hide();
    EXPECT_EQ(count_diffs(graph), 0);
}

TEST_F(GraphCursorTest, PopupGraphCursorShowHideAtEdgesAndMoving) {
    paint_background();
    const Screen graph = snapshot();
    const int32_t spots[][2] = {{0, 0}, {383, 191}, {1, 190}, {200, 100}};
    // No hide between the spots: each show has to clean up the previous cursor, or the comparison
    // after the single hide would find leftovers.
    for (const auto& s : spots) {
        graph_cursor_show(s[0], s[1]);
        // The pixel is read row first, so the spot {383, 191} is looked up as (191, 383).
        EXPECT_EQ(disp_get_pixel(s[1], s[0]), RGB565_BLACK);
        EXPECT_EQ(graph_cursor_shown, 1);
    }
    EXPECT_EQ(graph_cursor_x, 200);
    EXPECT_EQ(graph_cursor_y, 100);
    graph_cursor_hide();
    EXPECT_EQ(graph_cursor_shown, 0);
    EXPECT_EQ(count_diffs(graph), 0);
    graph_cursor_hide();  // not shown: nothing
    EXPECT_EQ(count_diffs(graph), 0);
}

}  // namespace
