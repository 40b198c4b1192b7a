// The calculation application's linear face end to end through the headless calculator: key
// scripts typed from the main menu, the screen's cells and the display read back, every screen
// saved as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/runmat/calcscreen/runmat_app.h"
#include "apps/runmat/calcscreen/runmat_exec.h"
#include "apps/runmat/tests/runmat_linear_fixture.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/linedoc/linedoc_status.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/replay_history.h"
#include "sysui/fkey_menu.h"
#include "sysui/status_bar.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"
#include "value/value.h"

namespace {

class LinearScreen : public LinearFixture {
  protected:
    LinearScreen() : LinearFixture("runmat_") {}
    static std::string right(const std::string& text) {
        return std::string(RUNMAT_COLUMNS - text.size(), ' ') + text;
    }
    int count(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) const {
        return headless_count(*calc, x1, y1, x2, y2, colour);
    }
};

TEST_F(LinearScreen, TheMatrixEditorKeyHasItsCaption) {
    // F1 of the base menu: the label is drawn (it was blank), the other keys have none.
    EXPECT_GT(count(4, 197, 58, 213, RGB565_BLACK), 30);
    EXPECT_EQ(count(68, 197, 122, 213, RGB565_BLACK), 0);
}

// Back from the matrix and vector editor the screen shows its own status indicators again and
// the calculation as it was.
TEST_F(LinearScreen, TheMatrixEditorGivesTheScreenAndItsIndicatorsBack) {
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    ASSERT_TRUE(calc->type("F1"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_matrix_editor_open.png")));
    (void)status_flags_op(0x3FF, nullptr, nullptr, 3);  // what the editor may leave
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), 127u);
    EXPECT_EQ(row(1), "1+2");
    EXPECT_EQ(row(2), right("3"));
}

TEST_F(LinearScreen, EnteringTakesTheGraphWorkAreasAndTheDefaultStatusColour) {
    // A fresh start in the main menu (MENU over the application would resume it).
    calc.reset();
    calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    system_state.linear_input = 1;
    // What another application left: a background picture, the alternate status colour.
    graph_background.flags = GRAPH_BG_PRESENT;
    graph_background_plane[100] = 0x55;
    status_full_colour_mode = 1;
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(graph_background.flags, 0u);
    EXPECT_EQ(graph_background_plane[100], 0);
    EXPECT_EQ(status_full_colour_mode, 0);
}

// Main memory with room for no history: the math face gives way to the linear face without a
// word when 44 bytes or fewer are free, and runs above that (item sizes go in steps of four, so
// 48 is the next room that can be made).
TEST_F(LinearScreen, TooLittleMemoryForTheHistoryRunsTheLinearFace) {
    // Fills main memory until `left` bytes are free, as near as item sizes allow; the free room.
    auto fill_to = [](uint32_t left) {
        for (int n = 0; mcs_free_room() > left + 2000; ++n) {
            const std::string name = "BIG" + std::to_string(n);
            if (mcs_create_in_folder("@APLWORK", name.c_str(), 1000, nullptr) != MCS_OK) break;
        }
        uint32_t size = mcs_free_room() - left;
        for (int tries = 0; tries < 40 && mcs_free_room() != left; ++tries) {
            (void)mcs_delete_in_folder("@APLWORK", "LAST");
            if (mcs_create_in_folder("@APLWORK", "LAST", size, nullptr) != MCS_OK) {
                --size;
                continue;
            }
            const uint32_t free_now = mcs_free_room();
            if (free_now == left) break;
            size = free_now > left ? size + (free_now - left) : size - (left - free_now);
        }
        return mcs_free_room();
    };
    auto history_exists = [] {
        uint32_t size = 0;
        return mcs_item_find("@RUNMAT", "RUN2D1", &size, nullptr, nullptr, nullptr) == 0;
    };
    struct Case {
        uint32_t least;
        uint32_t most;
        uint8_t linear;
    };
    for (const Case c : {Case{RUNMAT_MATH_MIN_FREE, RUNMAT_MATH_MIN_FREE, 1},
                         Case{RUNMAT_MATH_MIN_FREE + 1, RUNMAT_MATH_MIN_FREE + 4, 0}}) {
        calc.reset();
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state.linear_input = 0;  // math input asked for, and no history yet
        ASSERT_FALSE(history_exists());
        uint32_t free_room = fill_to(c.least);
        if (free_room < c.least) {
            (void)mcs_delete_in_folder("@APLWORK", "LAST");
            free_room = fill_to(c.most);
        }
        ASSERT_GE(free_room, c.least);
        ASSERT_LE(free_room, c.most);
        ASSERT_TRUE(calc->type("EXE"));
        EXPECT_EQ(system_state.linear_input, c.linear) << free_room << " bytes free";
        EXPECT_EQ(history_exists(), c.linear == 0) << free_room << " bytes free";
    }
}

TEST_F(LinearScreen, ExeTakesBackTheProgramsShiftMenusAndTheAlternateColour) {
    fkey_set_family_word(FKEY_FAMILY_SHIFT, 14);
    status_full_colour_mode = 1;
    ASSERT_TRUE(calc->type("1 EXE"));
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_SHIFT), 1);
    EXPECT_EQ(status_full_colour_mode, 0);
}

TEST_F(LinearScreen, CursorColoursFollowTheSelectionsDirection) {
    struct Case {
        const char* keys;
        uint8_t colour;
        uint8_t back;
    };
    for (const Case& c :
         {Case{"1 2 3 LEFT LEFT LEFT SHIFT 8 RIGHT RIGHT", COLOR_BLACK, COLOR_WHITE},
          Case{"EXIT AC 1 2 3 SHIFT 8 LEFT LEFT", COLOR_WHITE, COLOR_BLACK},
          Case{"EXIT", COLOR_BLACK, COLOR_WHITE}}) {
        ASSERT_TRUE(calc->type(c.keys));
        EXPECT_EQ(lcd_cursor.colour_code.load(), c.colour) << c.keys;
        EXPECT_EQ(lcd_cursor.back_colour_code.load(), c.back) << c.keys;
    }
}

// The screens and menus the calculation screen opens come back to it as it was.
TEST_F(LinearScreen, SettingsMenusAndCatalogueOpenAndGiveTheScreenBack) {
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    const std::vector<uint16_t> calculation = headless_snapshot(*calc);
    for (const char* keys : {"SHIFT MENU", "SHIFT F3", "OPTN", "VARS", "F1", "SHIFT 4"}) {
        ASSERT_TRUE(calc->type(keys));
        EXPECT_NE(headless_snapshot(*calc), calculation) << keys << " opened nothing";
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_EQ(headless_snapshot(*calc), calculation) << keys;
    }
}

// A unit category of the OPTN menus arrives as a virtual key: its pad opens over the screen,
// a digit types the unit into the line, EXIT gives the screen back untouched.
TEST_F(LinearScreen, UnitCategoryKeyOpensItsPadAndTypesTheUnit) {
    constexpr int16_t kEnergyUnits = 31081;
    ASSERT_TRUE(calc->type("2"));
    const std::vector<uint16_t> before = headless_snapshot(*calc);
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, kEnergyUnits), 1);
    ASSERT_TRUE(calc->wait_idle());
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_unit_pad.png")));
    EXPECT_NE(headless_snapshot(*calc), before) << "the pad stands over the screen";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(headless_snapshot(*calc), before) << "the pad leaves no trace";
    EXPECT_EQ(line(), "2");
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, kEnergyUnits), 1);
    ASSERT_TRUE(calc->wait_idle());
    ASSERT_TRUE(calc->type("1"));
    EXPECT_EQ(line(), "2\xE7\xEF") << "the first unit of the pad follows the 2";
}

TEST_F(LinearScreen, SumPrintsRightAlignedAndAgainOnExe) {
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    EXPECT_EQ(row(1), "1+2");
    EXPECT_EQ(row(2), right("3"));
    EXPECT_EQ(runmat_screen_state().result_shown, 1);
    // The digit 3 is drawn in the last cell of screen row 2 (content y 24..47, screen 48..71).
    EXPECT_GT(count(360, 48, 377, 71, RGB565_BLACK), 10);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(row(3), right("3"));
    CalcValue ans{};
    EXPECT_EQ(mcs_alpha_fetch(ans, ALPHA_CODE_ANS), MCS_OK);
    EXPECT_EQ(value_to_int32(ans), 3);
}

TEST_F(LinearScreen, OpenBracketIsCompletedInTheHistory) {
    ASSERT_TRUE(calc->type("( 1 + 2 EXE"));
    EXPECT_EQ(row(1), "(1+2)");
    EXPECT_EQ(row(2), right("3"));
    uint8_t line[256] = {};
    ASSERT_TRUE(item_replay_line_get(0, line));
    EXPECT_STREQ(reinterpret_cast<char*>(line),
                 "(1\x89"
                 "2)");
}

// EXE adds only the missing closing brackets to the line and its history: a divisor holding an
// implied multiplication stays as typed, and is read as one operand all the same.
TEST_F(LinearScreen, OnlyMissingClosingBracketsAreCompletedInTheHistory) {
    const struct {
        const char* keys;
        const char* history;
        const char* shown;
    } cases[] = {
        {"1 / 2 XTT",
         "1\xB9"
         "2\x90",
         "1/2X"},
        {"1 / ( 2 XTT )", "1\xB9(2\x90)", "1/(2X)"},
        {"1 / 2 ^ 3",
         "1\xB9"
         "2\xA8"
         "3",
         "1/2^3"},
        {"( 1 / 2 XTT",
         "(1\xB9"
         "2\x90)",
         "(1/2X)"},
    };
    // X = 4, so that each line runs without an error (0 would divide by zero).
    ASSERT_TRUE(calc->type("4 -> XTT EXE"));
    for (const auto& c : cases) {
        ASSERT_TRUE(calc->type(std::string("AC ") + c.keys + " EXE"));
        uint8_t line[256] = {};
        ASSERT_TRUE(item_replay_line_get(0, line));
        EXPECT_STREQ(reinterpret_cast<char*>(line), c.history) << c.keys;
        std::string shown = row(1);
        for (char& ch : shown) {
            if (ch == '\xB9') ch = '/';
            if (ch == '\x90') ch = 'X';
            if (ch == '\xA8') ch = '^';
        }
        EXPECT_EQ(shown, c.shown) << c.keys;
    }
    ASSERT_TRUE(calc->type("AC 1 / 2 XTT EXE"));
    EXPECT_EQ(row(2), right("0.125")) << "1/(2X) for X = 4";
}

TEST_F(LinearScreen, SyntaxErrorShowsTheBoxAndKeepsTheLine) {
    ASSERT_TRUE(calc->type("1 + EXE"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_syntax_error_box.png")));
    // The box is up: its frame covers the middle of the screen.
    EXPECT_GT(count(60, 80, 320, 160, RGB565_BLACK), 100);
    ASSERT_TRUE(calc->type("EXIT"));
    const RunMatScreen& s = runmat_screen_state();
    EXPECT_EQ(row(1), "1+");
    EXPECT_EQ(s.error_edit, 1);
    EXPECT_EQ(s.row, 1);
    EXPECT_EQ(s.tok_cursor, 2) << "the cursor stands on the token being read: +";
    ASSERT_TRUE(calc->type("RIGHT 3 EXE"));
    EXPECT_EQ(row(2), right("4")) << "the line is corrected and runs";
}

TEST_F(LinearScreen, NestedBracketsTakeTheirDepthColours) {
    ASSERT_TRUE(calc->type("( ( 1 ) )"));
    const RunMatScreen& s = runmat_screen_state();
    EXPECT_EQ(s.colours[0][0], COLOR_BLUE);
    EXPECT_EQ(s.colours[0][1], COLOR_RED);
    EXPECT_EQ(s.colours[0][2], COLOR_BLACK);
    EXPECT_EQ(s.colours[0][3], COLOR_RED);
    EXPECT_EQ(s.colours[0][4], COLOR_BLUE);
    EXPECT_GT(count(0, 24, 17, 47, disp_palette_color(COLOR_BLUE)), 5);
    EXPECT_GT(count(18, 24, 35, 47, disp_palette_color(COLOR_RED)), 5);
}

// A line that runs loses its bracket colours, except the line typed right below a result on
// the bottom row, whose output also started on the bottom row: it keeps them. Each case runs
// on a fresh screen; the rows are where the line stands once its own result is shown.
TEST_F(LinearScreen, ARunLineLosesItsBracketColoursUnlessItRanBelowABottomResult) {
    struct Case {
        const char* keys;
        int32_t line_row;  // the last line's row after its result
        uint8_t colour;    // of its open bracket
        const char* earlier_line;
        int32_t earlier_row;  // an earlier bracketed line, which lost its colours
    };
    for (const Case& c : {
             Case{"( 1 + 2 ) EXE", 1, 0, "", 0},
             // The result of (4) lands on row 7 by scrolling: the output row was below the last.
             Case{"1 EXE 2 EXE 3 EXE ( 4 ) EXE", 6, 0, "", 0},
             Case{"1 EXE 2 EXE 3 EXE ( 4 ) EXE ( 5 ) EXE", 6, COLOR_BLUE, "(4)", 4},
             // EXE on the empty line prints the result again on row 7 without scrolling.
             Case{"1 EXE 2 EXE 3 EXE EXE ( 4 ) EXE", 6, COLOR_BLUE, "", 0},
         }) {
        ASSERT_TRUE(calc->type("AC"));
        ASSERT_TRUE(calc->type(c.keys));
        const RunMatScreen& s = runmat_screen_state();
        EXPECT_EQ(s.result_at_bottom, c.line_row == 6 ? 1 : 0) << c.keys;
        EXPECT_EQ(s.colours[c.line_row - 1][0], c.colour) << c.keys;
        EXPECT_EQ(s.colours[c.line_row - 1][2], c.colour) << c.keys << ": the closing bracket";
        const int32_t y = c.line_row * 24;
        const int blue = count(0, y, 17, y + 23, disp_palette_color(COLOR_BLUE));
        if (c.colour == COLOR_BLUE) {
            EXPECT_GT(blue, 5) << c.keys;
        } else {
            EXPECT_EQ(blue, 0) << c.keys;
        }
        if (c.earlier_row != 0) {
            EXPECT_EQ(row(c.earlier_row), c.earlier_line) << c.keys;
            EXPECT_EQ(s.colours[c.earlier_row - 1][0], 0) << c.keys;
        }
    }
}

TEST_F(LinearScreen, LongLinesWrapAtTwentyOneCells) {
    struct Case {
        int characters;
        int rows;        // of the text
        int cursor_row;  // the cursor stands behind the last character
    };
    for (const Case c : {Case{21, 1, 2}, Case{42, 2, 3}, Case{43, 3, 3}}) {
        ASSERT_TRUE(calc->type("AC"));
        std::string keys;
        for (int i = 0; i < c.characters; ++i) keys += i % 2 == 0 ? "1 " : "2 ";
        ASSERT_TRUE(calc->type(keys));
        EXPECT_EQ(runmat_line_rows(runmat_screen_state().tokens), c.rows) << c.characters;
        EXPECT_EQ(runmat_screen_state().row, c.cursor_row) << c.characters;
    }
    // A new line after 5 characters starts a row of its own.
    ASSERT_TRUE(calc->type("AC 1 2 3 4 5 SHIFT EXE 6"));
    EXPECT_EQ(runmat_line_rows(runmat_screen_state().tokens), 2);
    EXPECT_EQ(runmat_screen_state().row, 2);
}

// The result goes to the row below the cursor at the line's end: a line that fills its row to
// column 21 leaves the cursor on the next row, and the result one row further down; EXE with the
// cursor up in a line taller than the screen brings the line's end back before the result.
TEST_F(LinearScreen, TheResultFollowsTheLinesEnd) {
    std::string keys;
    for (int i = 0; i < 10; ++i) keys += "1 + ";
    ASSERT_TRUE(calc->type(keys + "1"));  // 21 characters
    ASSERT_EQ(runmat_screen_state().row, 2);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(3), right("11"));
    // 151 characters, eight rows; the last one is +1+9.
    keys = "AC ";
    for (int i = 0; i < 75; ++i) keys += "1 + ";
    ASSERT_TRUE(calc->type(keys + "9 UP UP UP UP UP UP UP UP"));
    ASSERT_EQ(runmat_screen_state().tok_cursor, 1) << "the cursor at the start, row 1 on top";
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(row(6), "+1+9");
    EXPECT_EQ(row(7), right("84"));
}

TEST_F(LinearScreen, HistoryRecallUpUpDownDown) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE AC"));
    ASSERT_EQ(item_replay_count(), 3);
    const char* expected[] = {"3", "2", "3", "3"};
    const char* keys[] = {"UP", "UP", "DOWN", "DOWN"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(calc->type(keys[i]));
        EXPECT_EQ(row(1), expected[i]) << i;
        EXPECT_EQ(runmat_screen_state().history_browse, 1);
    }
    // RIGHT takes the shown line for editing with the cursor at its start.
    ASSERT_TRUE(calc->type("RIGHT 4 EXE"));
    EXPECT_EQ(row(1), "43");
    EXPECT_EQ(row(2), right("43"));
}

TEST_F(LinearScreen, OperatorAfterAResultTakesAns) {
    ASSERT_TRUE(calc->type("5 EXE + 1 EXE"));
    EXPECT_EQ(row(3), "Ans+1");
    EXPECT_EQ(row(4), right("6"));
}

TEST_F(LinearScreen, DeleteInBothModes) {
    ASSERT_TRUE(calc->type("1 2 3 DEL"));
    EXPECT_EQ(row(1), "12") << "at the end DEL takes the last token";
    ASSERT_TRUE(calc->type("LEFT DEL"));
    EXPECT_EQ(row(1), "2") << "insert mode: the token before the cursor";
    ASSERT_TRUE(calc->type("AC 3 4 5 LEFT LEFT"));
    system_state.insert_mode = 1;
    ASSERT_TRUE(calc->type("DEL"));
    EXPECT_EQ(row(1), "35") << "overwrite mode: the token under the cursor";
    system_state.insert_mode = 2;
}

TEST_F(LinearScreen, DeleteAtTheStartAndNewLinesInOverwriteMode) {
    const struct {
        uint8_t insert_mode;  // 1 overwrite, 2 insert
        const char* keys;
        std::string tokens;
    } cases[] = {
        {2, "1 2 3 LEFT LEFT LEFT DEL", "23"},  // insert mode at the start: the token under it
        {1, "1 2 3 LEFT LEFT LEFT DEL", "23"},
        {2, "1 2 3 LEFT DEL", "13"},
        {1, "1 2 3 LEFT LEFT DEL", "13"},
        {2, "DEL", ""},
        // A new line typed over the text goes on to the row's end and is put there.
        {1, "1 2 3 LEFT LEFT SHIFT EXE 4",
         "123\x0D"
         "4"},
        {1, "1 2 SHIFT EXE 3 4 UP SHIFT EXE 5",
         "12\x0D"
         "5"
         "4"},
        {2, "1 2 3 LEFT LEFT SHIFT EXE 4",
         "1\x0D"
         "423"},
    };
    for (const auto& c : cases) {
        system_state.insert_mode = 2;
        ASSERT_TRUE(calc->type("AC"));
        system_state.insert_mode = c.insert_mode;
        ASSERT_TRUE(calc->type(c.keys));
        EXPECT_EQ(reinterpret_cast<const char*>(runmat_screen_state().tokens), c.tokens)
            << c.keys << " in mode " << int(c.insert_mode);
    }
    system_state.insert_mode = 2;
}

TEST_F(LinearScreen, UpAndDownMoveARowOfCells) {
    // 30 characters: row 1 holds 21, row 2 the other 9.
    std::string keys;
    for (int i = 0; i < 30; ++i) keys += std::to_string(i % 10) + " ";
    ASSERT_TRUE(calc->type(keys + "LEFT LEFT LEFT LEFT"));
    const RunMatScreen& s = runmat_screen_state();
    ASSERT_EQ(s.row, 2);
    ASSERT_EQ(s.col, 6);
    const struct {
        const char* keys;
        int32_t row;
        int32_t col;
    } steps[] = {
        {"UP", 1, 6},    {"DOWN", 2, 6}, {"UP", 1, 6}, {"RIGHT RIGHT RIGHT RIGHT RIGHT", 1, 11},
        {"DOWN", 2, 10},                // the second row ends in column 10
        {"UP", 1, 10},   {"UP", 1, 1},  // on the first row UP goes to the start
        {"DOWN", 2, 1},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(calc->type(step.keys));
        EXPECT_EQ(s.row, step.row) << step.keys;
        EXPECT_EQ(s.col, step.col) << step.keys;
    }
    // A shorter first row ended by a new line: UP stops on its CR.
    ASSERT_TRUE(calc->type("AC 1 2 SHIFT EXE 3 4 5 6 UP"));
    EXPECT_EQ(s.row, 1);
    EXPECT_EQ(s.col, 3);
}

TEST_F(LinearScreen, BaseNInputRefusesTokensAndTypesTheHexDigits) {
    ASSERT_TRUE(calc->type("SHIFT MENU DOWN F3 EXIT"));  // SETUP: Mode Hex
    ASSERT_EQ(system_state.base_n_mode, 15);
    ASSERT_EQ(runmat_screen_state().basen, 1);
    // LOG LN SIN COS TAN give B to F, X,theta,T gives A; the point, the power, the square, the
    // square root, pi and the exponent are refused.
    ASSERT_TRUE(calc->type("XTT LOG LN SIN COS TAN . ^ SQUARE SHIFT SQUARE SHIFT EXP EXP 1"));
    EXPECT_STREQ(reinterpret_cast<const char*>(runmat_screen_state().tokens),
                 "\x1A\x1B\x1C\x1D\x1E\x1F"
                 "1");
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_basen_digits.png")));
    ASSERT_TRUE(calc->type("EXE"));
    // 0x0ABCDEF1 in eight hexadecimal digits; the digits A to F show as their characters.
    EXPECT_EQ(row(2), right("0\x1A\x1B\x1C\x1D\x1E\x1F"
                            "1"));
}

TEST_F(LinearScreen, ResultsScrollTheScreenAtTheBottom) {
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(calc->type(std::to_string(i) + " EXE"));
    EXPECT_EQ(row(6), "5");
    EXPECT_EQ(row(7), right("5"));
    EXPECT_EQ(row(1), right("2")) << "the first line and its result scrolled away";
}

// What a program wrote on the bottom row by itself stays on the screen: the result that would
// land there scrolls the rows up first, and so does typing after a line whose own text takes the
// bottom row.
TEST_F(LinearScreen, TextOnTheBottomRowMakesRoomForWhatComesBelow) {
    enter("Locate 1,7,\"AB\"", "runmat_locate_bottom");
    ASSERT_EQ(row(7), "AB");
    for (const char* line : {"1", "2", "3"}) enter(line, std::string("runmat_locate_") + line);
    EXPECT_EQ(row(5), "3");
    EXPECT_EQ(row(6), "AB") << "scrolled up, not written over";
    EXPECT_EQ(row(7), right("3"));
    ASSERT_TRUE(calc->type("AC 1 EXE 2 EXE 3 EXE"));
    enter("Locate 1,1,\"X\"", "runmat_locate_on_the_last_row");
    const std::string locate_line = row(7);
    ASSERT_TRUE(calc->type("5"));
    EXPECT_EQ(row(6), locate_line);
    EXPECT_EQ(row(7), "5");
}

// A run that ended on a result screen of its own leaves nothing shown here: the next line starts
// with blank rows behind it.
TEST_F(LinearScreen, ARunThatShowedAResultScreenLeavesNoResultShown) {
    runmat_set_line_runner(
        [](const uint8_t**, CalcValue& value, RunMatScreen&, ProgTextScreen&, RunMatRun& run) {
            value = CalcValue{};
            run.output_kind = OUTPUT_GRAPH;
            run.output_row = 2;
            return 1;
        });
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    const RunMatScreen& s = runmat_screen_state();
    EXPECT_EQ(s.result_shown, 0);
    EXPECT_EQ(s.result_kind, OUTPUT_GRAPH);
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(s.start_row, 2);
}

TEST_F(LinearScreen, ListResultIsShownInItsViewerThenDone) {
    ASSERT_TRUE(calc->type("SHIFT * 1 , 2 , 3 SHIFT / EXE"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_list_viewer.png")));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0), 3) << "List Ans is written";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(row(1), "{1,2,3}");
    EXPECT_EQ(row(2), right("Done"));
    EXPECT_EQ(runmat_screen_state().result_kind, 1);
    // The keys that show a value in another form leave Done alone.
    ASSERT_TRUE(calc->type("FD"));
    EXPECT_EQ(row(2), right("Done"));
    // A list stored into a list leaves List Ans as it was: no viewer, only Done.
    ASSERT_TRUE(calc->type("SHIFT * 4 SHIFT / -> SHIFT 1 1 EXE"));
    EXPECT_EQ(row(4), right("Done"));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0), 3);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 1);
}

TEST_F(LinearScreen, ResultIsShownAgainInItsOtherForms) {
    ASSERT_TRUE(calc->type("1 FRAC 4 EXE"));
    const std::string fraction = row(2);
    ASSERT_TRUE(calc->type("FD"));
    EXPECT_EQ(row(2), right("0.25")) << "F<>D: the decimal over the fraction";
    ASSERT_TRUE(calc->type("FD"));
    EXPECT_EQ(row(2), fraction) << "and back";
    EXPECT_EQ(runmat_screen_state().row, 3) << "the next line still starts below the result";
    ASSERT_TRUE(calc->type("2 EXE"));
    EXPECT_EQ(row(3), "2");
    EXPECT_EQ(row(4), right("2"));
}

TEST_F(LinearScreen, AStoreShowsTheStoredValue) {
    ASSERT_TRUE(calc->type("7 -> ALPHA 4 EXE ALPHA 4 + 1 EXE"));
    EXPECT_EQ(row(2), right("7"));
    EXPECT_EQ(row(4), right("8"));
}

TEST_F(LinearScreen, BaseNModeShowsTheIconOfItsBase) {
    struct Case {
        uint8_t mode;
        bool icon;
    };
    for (const Case c :
         {Case{9, true}, Case{15, true}, Case{1, true}, Case{7, true}, Case{0, false}}) {
        system_state.base_n_mode = c.mode;
        ASSERT_TRUE(calc->type("1 EXE"));
        const uint8_t* picture = linedoc_status_base_picture(c.mode);
        EXPECT_EQ(picture != nullptr, c.icon) << int(c.mode);
        EXPECT_EQ(status_user_icons[0].picture, picture) << int(c.mode);
        EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2),
                  c.icon ? LINEDOC_STATUS_WORD_ICON : LINEDOC_STATUS_WORD_SETTINGS)
            << int(c.mode);
        if (c.mode == 9) {
            ASSERT_TRUE(calc->save_png(test_output_path("runmat_status_base_dec.png")));
            // The icon's blue frame and name stand in the status bar after the SHIFT indicator.
            EXPECT_GT(count(39, 0, 39 + 35, 21, disp_palette_color(COLOR_BLUE)), 40);
        }
    }
    // Each base has a picture of its own.
    EXPECT_NE(linedoc_status_base_picture(9), linedoc_status_base_picture(15));
    EXPECT_EQ(linedoc_status_base_picture(2), nullptr);
}

}  // namespace
