// Paging through the stored input lines on a fresh line of the linear calculation screen, end
// to end through the headless calculator: which line the cursor keys show, where the cursor
// stands when a line is taken for editing, and what the other keys do while a line is shown.
#include <gtest/gtest.h>

#include <string>

#include "apps/runmat/tests/runmat_linear_fixture.h"
#include "base/display.h"
#include "storage/replay_history.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"

namespace {

class LinearHistory : public LinearFixture {
  protected:
    LinearHistory() : LinearFixture("runmat_history_") {}
    // The input line's tokens, with the plus token (0x89) shown as '+'.
    static std::string line() {
        std::string out = LinearFixture::line();
        for (char& c : out) {
            if (static_cast<uint8_t>(c) == 0x89) c = '+';
        }
        return out;
    }
    // Three stored lines, oldest first: 1+1, 2+2, 3+3; then a fresh, empty line.
    void store_three() {
        ASSERT_TRUE(calc->type("1 + 1 EXE 2 + 2 EXE 3 + 3 EXE AC"));
        ASSERT_EQ(item_replay_count(), 3);
    }
};

// A line shown read-only is drawn in black; taken for editing it shows its bracket colours.
TEST_F(LinearHistory, ABrowsedLineIsDrawnInBlack) {
    ASSERT_TRUE(calc->type("( 1 ) EXE AC UP"));
    ASSERT_EQ(runmat_screen_state().history_browse, 1);
    calc->save_png(test_output_path("runmat_history_browsed_black.png"));
    const uint16_t blue = disp_palette_color(COLOR_BLUE);
    EXPECT_EQ(headless_count(*calc, 0, 24, 17, 47, blue), 0) << "the bracket in black";
    EXPECT_GT(headless_count(*calc, 0, 24, 17, 47, RGB565_BLACK), 5);
    EXPECT_EQ(runmat_screen_state().colours[0][0], COLOR_BLUE) << "the line keeps its colours";
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_GT(headless_count(*calc, 0, 24, 17, 47, blue), 5) << "taken: in its colour";
}

TEST_F(LinearHistory, CursorKeysChooseTheLineAndWhereTheCursorStands) {
    struct Case {
        const char* keys;
        const char* shown;  // row 1 afterwards
        int browse;         // 1 read-only, 0 taken for editing
        int tok_cursor;     // where the cursor stands once taken (1-based)
    };
    const Case cases[] = {
        {"DOWN", "1+1", 1, 1},            // down starts at the oldest line
        {"DOWN DOWN", "2+2", 1, 1},       //
        {"UP", "3+3", 1, 1},              // up starts at the newest
        {"UP UP UP UP UP", "1+1", 1, 1},  // not below the oldest
        {"UP DOWN DOWN", "3+3", 1, 1},    // not above the newest
        {"RIGHT", "3+3", 0, 1},           // the newest, cursor at its start
        {"LEFT", "3+3", 0, 4},            // the newest, cursor at its end
        {"DOWN RIGHT", "1+1", 0, 1},      // the shown line is kept
        {"UP UP LEFT", "2+2", 0, 4},      //
        {"DOWN DOWN UP LEFT", "1+1", 0, 4},
    };
    store_three();
    for (const Case& c : cases) {
        ASSERT_TRUE(calc->type("AC"));
        ASSERT_TRUE(calc->type(c.keys));
        const RunMatScreen& s = runmat_screen_state();
        EXPECT_EQ(row(1), c.shown) << c.keys;
        EXPECT_EQ(line(), c.shown) << c.keys;
        EXPECT_EQ(s.history_browse, c.browse) << c.keys;
        if (c.browse == 0) {
            EXPECT_EQ(s.tok_cursor, c.tok_cursor) << c.keys;
            EXPECT_EQ(s.history_index, 0) << c.keys;
            EXPECT_EQ(s.line_fresh, 0) << c.keys;
        }
    }
}

TEST_F(LinearHistory, TakenLinesAreEditedWhereTheCursorStands) {
    store_three();
    const struct {
        const char* keys;
        const char* line;
    } cases[] = {
        {"RIGHT 4", "43+3"},
        {"LEFT 4", "3+34"},
        {"UP UP LEFT 7", "2+27"},
        {"DOWN RIGHT 9", "91+1"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(calc->type("AC"));
        ASSERT_TRUE(calc->type(c.keys));
        EXPECT_EQ(line(), c.line) << c.keys;
        EXPECT_EQ(row(1), c.line) << c.keys;
    }
}

TEST_F(LinearHistory, EmptyHistoryLeavesTheCursorKeysIdle) {
    ASSERT_EQ(item_replay_count(), 0);
    for (const char* key : {"UP", "DOWN", "LEFT", "RIGHT"}) {
        ASSERT_TRUE(calc->type(key));
        const RunMatScreen& s = runmat_screen_state();
        EXPECT_EQ(line(), "") << key;
        EXPECT_EQ(s.history_browse, 0) << key;
        EXPECT_EQ(s.history_index, 0) << key;
        EXPECT_EQ(row(1), "") << key;
    }
}

TEST_F(LinearHistory, AfterAResultOnlyLeftAndRightRecall) {
    ASSERT_TRUE(calc->type("1 + 1 EXE 2 + 2 EXE"));
    ASSERT_EQ(runmat_screen_state().result_shown, 1);
    const std::string before = row(4);
    ASSERT_TRUE(calc->type("UP DOWN"));
    EXPECT_EQ(runmat_screen_state().history_browse, 0);
    EXPECT_EQ(line(), "");
    EXPECT_EQ(row(4), before) << "the screen is left as it was";
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_EQ(line(), "2+2");
    EXPECT_EQ(runmat_screen_state().tok_cursor, 4);
    EXPECT_EQ(runmat_screen_state().result_shown, 0);
}

TEST_F(LinearHistory, KeysWhileALineIsShown) {
    store_three();
    // DEL and the fraction key leave the shown line alone.
    ASSERT_TRUE(calc->type("UP DEL FRAC"));
    EXPECT_EQ(line(), "3+3");
    EXPECT_EQ(runmat_screen_state().history_browse, 1);
    // A character drops the shown line and starts a new one.
    ASSERT_TRUE(calc->type("5"));
    EXPECT_EQ(line(), "5");
    EXPECT_EQ(row(1), "5");
    EXPECT_EQ(runmat_screen_state().history_browse, 0);
    // EXE runs the shown line.
    ASSERT_TRUE(calc->type("AC UP UP EXE"));
    EXPECT_EQ(row(1), "2+2");
    EXPECT_EQ(row(2), std::string(RUNMAT_COLUMNS - 1, ' ') + "4");
    EXPECT_EQ(item_replay_count(), 4);
}

}  // namespace
