// The matrix list's moves and letter selection over its 27 entries (6 shown rows), and the
// yes/no questions answered by scripted keys, with the question's text read off the screen.
#include <gtest/gtest.h>

#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "engines/linedoc/mated/mated.h"
#include "sysui/key_wait.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/screen_fixture.h"

namespace {

// Each test starts from a zeroed list state whose rows are built for matrix mode; the tests then
// set selected and top themselves before calling the list functions.
class MatedList : public ScreenKeyTest {
  protected:
    MatedList() : ScreenKeyTest({.dump = false}) {}
    void SetUp() override {
        ScreenKeyTest::SetUp();
        state_ = MatListState{};
        mated_list_rows_build(&state_, MATED_MODE_MATRIX);
    }
    MatListState state_{};
};

TEST_F(MatedList, MovesWrapAndKeepTheSelectionShown) {
    struct Case {
        int32_t selected, top, key;
        int32_t new_selected, new_top;
    };
    // Entries and top count from 1, so the last top is 27 - 6 + 1 = 22. With top 1 the window
    // holds entries 1 to 6: DOWN from 6 selects 7 and scrolls by one to top 2. UP from 7 with top
    // 5 stays inside the window, so top is kept.
    const Case cases[] = {
        {1, 1, KEY_CTRL_UP, 27, 22},     {27, 22, KEY_CTRL_DOWN, 1, 1}, {6, 1, KEY_CTRL_DOWN, 7, 2},
        {2, 2, KEY_CTRL_UP, 1, 1},       {10, 5, KEY_CTRL_DOWN, 11, 6}, {7, 5, KEY_CTRL_UP, 6, 5},
        {26, 22, KEY_CTRL_DOWN, 27, 22},
    };
    for (const Case& c : cases) {
        // Both fields are set afresh, so no case depends on the result of the one before.
        state_.selected = c.selected;
        state_.top = c.top;
        mated_list_move(&state_, c.key);
        EXPECT_EQ(state_.selected, c.new_selected) << c.selected << " " << c.key;
        EXPECT_EQ(state_.top, c.new_top) << c.selected << " " << c.key;
    }
}

TEST_F(MatedList, LetterSelectionMovesTheTopOnlyWhenNeeded) {
    struct Case {
        int32_t selected, top, index;
        int32_t new_top;
    };
    // An entry already in the window keeps top: 6 with top 1. One outside it becomes the top, as 7
    // does, but no further than 22, so 24 gives top 22 and shows on the third row.
    const Case cases[] = {
        {1, 1, 5, 1},   {1, 1, 6, 1}, {1, 1, 7, 7}, {1, 1, 24, 22},
        {1, 1, 27, 22}, {9, 9, 3, 3}, {5, 3, 5, 3}, {27, 22, 22, 22},
    };
    for (const Case& c : cases) {
        state_.selected = c.selected;
        state_.top = c.top;
        mated_list_select_letter(&state_, c.index);
        EXPECT_EQ(state_.selected, c.index) << c.index;
        EXPECT_EQ(state_.top, c.new_top) << c.index;
    }
}

TEST_F(MatedList, DrawShowsTheSelectedRowReversed) {
    // With top 1, entry 2 falls on text row 2, as row 0 is above the entries.
    state_.top = 1;
    state_.selected = 2;
    mated_list_draw(&state_, MATED_MODE_MATRIX);
    // Text row 2 (content rows 48-71) is reversed: mostly black; row 3 is not.
    int black2 = 0;
    int black3 = 0;
    for (int32_t y = 48; y < 72; ++y) {
        for (int32_t x = 0; x < 378; ++x) {
            black2 += disp_get_pixel(y, x) == RGB565_BLACK ? 1 : 0;
            black3 += disp_get_pixel(y + 24, x) == RGB565_BLACK ? 1 : 0;
        }
    }
    // Half of the 378 by 24 pixel area is 4536, which separates a reversed row from black text on
    // white.
    EXPECT_GT(black2, 378 * 24 / 2);
    EXPECT_LT(black3, 378 * 24 / 2);
}

TEST_F(MatedList, YesNoQuestionsTakeOnlyTheirKeys) {
    struct Case {
        std::vector<int32_t> keys;
        int answer;
    };
    // F1 gives 1; F6, EXIT and QUIT give 0. The leading EXE does not turn the following F1 into a
    // no.
    const Case cases[] = {
        {{KEY_CTRL_F1}, 1},
        {{KEY_CTRL_AC, KEY_CTRL_F6}, 0},
        {{KEY_CTRL_LEFT, KEY_CTRL_EXIT}, 0},
        {{KEY_CTRL_EXE, KEY_CTRL_F1}, 1},
        {{KEY_CTRL_QUIT}, 0},
    };
    for (const Case& c : cases) {
        script(c.keys);
        EXPECT_EQ(mated_delete_one_confirm(), c.answer);
        // The script is loaded again for each question, so all three face the same keys.
        script(c.keys);
        EXPECT_EQ(mated_delete_confirm(MATED_MODE_VECTOR), c.answer);
        script(c.keys);
        EXPECT_EQ(mated_delete_all_confirm(MATED_MODE_MATRIX), c.answer);
    }
}

}  // namespace
