// The text screen that the linear calculation screen's lines run on, and what the screen's keys
// keep of the display around the screens they open: through the headless calculator with key
// scripts, each screen saved as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/runmat/calcscreen/runmat_app.h"
#include "apps/runmat/tests/runmat_linear_fixture.h"
#include "base/display.h"
#include "sysui/text.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"

namespace {

class LinearTextScreen : public LinearFixture {
  protected:
    LinearTextScreen() : LinearFixture("runmat_text_") {}
    // Row r (1..7) of the text screen's cells, one-byte characters only.
    static std::string text_row(int r) {
        const ProgTextScreen& t = runmat_text_screen_state();
        std::string out;
        for (int c = 0; c < PROG_SCREEN_COLUMNS; ++c)
            out += static_cast<char>(t.cells[r - 1][2 * c]);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }
    // True when every cell is blank and both colour planes and both words are 0.
    static bool text_screen_blank() {
        const ProgTextScreen& t = runmat_text_screen_state();
        for (const auto& cells : t.cells) {
            for (const uint8_t byte : cells) {
                if (byte != ' ') return false;
            }
        }
        for (int r = 0; r < PROG_SCREEN_ROWS; ++r) {
            for (int c = 0; c < PROG_SCREEN_COLUMNS; ++c) {
                if (t.colour_a[r][c] != 0 || t.colour_b[r][c] != 0) return false;
            }
        }
        return t.word0 == 0 && t.word1 == 0;
    }
};

// The key loop makes its text screen blank; a line runs on it (the text screen then holds what
// the screen shows); AC makes it blank again with the screen.
TEST_F(LinearTextScreen, TheLoopsTextScreenStartsBlankAndAcResetsIt) {
    EXPECT_TRUE(text_screen_blank());
    ASSERT_TRUE(calc->type("1 + 2 EXE ( ( 4"));
    EXPECT_EQ(text_row(1), "1+2");
    EXPECT_FALSE(text_screen_blank());
    ASSERT_TRUE(calc->type("AC"));
    EXPECT_TRUE(text_screen_blank());
    EXPECT_EQ(row(1), "");
    // The next line runs on the fresh text screen from row 1.
    ASSERT_TRUE(calc->type("5 EXE"));
    EXPECT_EQ(text_row(1), "5");
    EXPECT_EQ(text_row(2), "");
}

// FORMAT (SHIFT 5) types the chosen colour's token; on the bottom row the text screen takes the
// screen's colours as well (the open bracket's blue among them); elsewhere it keeps its own.
// The eighth choice and EXIT type nothing.
TEST_F(LinearTextScreen, TheColourKeyOnTheBottomRowGivesTheTextScreenTheColours) {
    struct Case {
        const char* before;  // keys that put the cursor on its row
        int32_t row;
        const char* choice;
        std::string line;
        uint8_t text_colour;  // the text screen's colours of the open bracket's cell
    };
    const std::string red = "(\x7F\x34";
    const std::string black = "(\xF9\x9B";
    for (const Case& c : {
             Case{"", 1, "3", red, 0},
             Case{"1 EXE 2 EXE 3 EXE", 7, "3", red, COLOR_BLUE},
             Case{"1 EXE 2 EXE 3 EXE", 7, "1", black, COLOR_BLUE},
             Case{"1 EXE 2 EXE 3 EXE", 7, "8", "(", 0},
             Case{"1 EXE 2 EXE 3 EXE", 7, "EXIT", "(", 0},
         }) {
        ASSERT_TRUE(calc->type("AC"));
        ASSERT_TRUE(calc->type(c.before));
        ASSERT_TRUE(calc->type("("));
        ASSERT_EQ(runmat_screen_state().row, c.row) << c.before;
        ASSERT_EQ(runmat_screen_state().colours[c.row - 1][0], COLOR_BLUE);
        ASSERT_TRUE(calc->type("SHIFT 5"));
        ASSERT_TRUE(calc->save_png(test_output_path("runmat_text_colour_popup.png")));
        ASSERT_TRUE(calc->type(c.choice));
        EXPECT_EQ(line(), c.line) << c.before << " / " << c.choice;
        const ProgTextScreen& t = runmat_text_screen_state();
        EXPECT_EQ(t.colour_a[c.row - 1][0], c.text_colour) << c.before << " / " << c.choice;
        EXPECT_EQ(t.colour_b[c.row - 1][0], c.text_colour) << c.before << " / " << c.choice;
    }
}

// G<>T shows the graph screen; back on the calculation screen the text cursor is as it was (its
// shape and cell while a line is typed, hidden while a result or a recalled line is shown), and
// so is the status bar with the screen's own indicators (the graph screen shows others).
TEST_F(LinearTextScreen, TheGraphKeyGivesTheCursorBackAsItWas) {
    for (const char* keys : {"1 + 2 LEFT", "1 + 2 EXE", "1 EXE AC UP"}) {
        ASSERT_TRUE(calc->type("EXIT AC"));
        ASSERT_TRUE(calc->type(keys));
        TextPrintState before{};
        text_state_save_full(&before);
        const std::vector<uint16_t> screen_before = headless_snapshot(*calc);
        ASSERT_TRUE(calc->type("SHIFT F6"));
        ASSERT_TRUE(calc->save_png(test_output_path("runmat_text_graph_screen.png")));
        EXPECT_NE(headless_snapshot(*calc), screen_before) << keys << ": no graph screen";
        ASSERT_TRUE(calc->type("EXIT"));
        TextPrintState after{};
        text_state_save_full(&after);
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0)
            << keys << ": kind " << before.kind << " -> " << after.kind << ", column "
            << before.column << " -> " << after.column << ", row " << before.row << " -> "
            << after.row;
        EXPECT_EQ(headless_snapshot(*calc), screen_before) << keys;
    }
}

}  // namespace
