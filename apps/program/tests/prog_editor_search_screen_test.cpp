// The program editor's TOP, BOTTOM and SEARCH through the headless calculator: a three-line
// program typed from the keys, the cursor sent to either end and walked over every occurrence
// of a character; each step saved as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apps/program/items/prog_item.h"
#include "apps/program/tests/program_a_fixture.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"

namespace {

std::string text_of(const char* name) {
    uint32_t length = 0;
    const uint8_t* text = prog_item_text(name, length);
    return text == nullptr ? std::string("<none>") : std::string(text, text + length);
}

// 1+2, 1+3 and 1+4 on three lines: '+' is 0x89, the new line 0x0D.
const std::string kProgram =
    "1\x89"
    "2\x0D"
    "1\x89"
    "3\x0D"
    "1\x89"
    "4";

class ProgEditorSearch : public ProgramAFixture {
  protected:
    ProgEditorSearch() : ProgramAFixture("qel_prog_editor_search_") {}
    void SetUp() override {
        ProgramAFixture::SetUp();
        system_state.insert_mode = 2;   // insert
        ASSERT_TRUE(calc->type("F2"));  // EDIT program A
        ASSERT_TRUE(calc->type("1 + 2 EXE 1 + 3 EXE 1 + 4"));
        ASSERT_EQ(text_of("A"), kProgram);
    }
    void shot(const std::string& step) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(
            test_output_path(std::string("prog_editor_") + info->name() + "_" + step + ".png"));
    }
};

// TOP puts the cursor before the first token, BOTTOM behind the last: a digit typed there
// lands at that end, and DEL takes it away again.
TEST_F(ProgEditorSearch, TopAndBottomJumpToTheEnds) {
    ASSERT_TRUE(calc->type("F1 9"));  // TOP
    shot("top");
    EXPECT_EQ(text_of("A"), "9" + kProgram);
    ASSERT_TRUE(calc->type("DEL F2 5"));  // BOTTOM
    shot("bottom");
    EXPECT_EQ(text_of("A"), kProgram + "5");
    ASSERT_TRUE(calc->type("DEL"));
    EXPECT_EQ(text_of("A"), kProgram);
}

// SEARCH finds the first 1 at the cursor itself; each F1 of search-next goes to the next one.
// Past the last one the search returns to the editor with the screen as it was, the cursor on
// the last 1 found: a digit typed then goes before it.
TEST_F(ProgEditorSearch, SearchNextWalksEveryOccurrenceAndReturns) {
    ASSERT_TRUE(calc->type("F1 F3"));  // TOP, SEARCH
    shot("search_input");
    ASSERT_TRUE(calc->type("1 EXE"));
    shot("first");
    ASSERT_TRUE(calc->type("F1"));
    shot("second");
    ASSERT_TRUE(calc->type("F1"));
    shot("third");
    // The text rows of the editor, above the function-key bar (which changes with the mode).
    const std::vector<uint16_t> before = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("F1"));
    shot("after_last");
    const std::vector<uint16_t> after = headless_snapshot(*calc);
    const size_t text_rows = static_cast<size_t>(384) * 168;
    EXPECT_TRUE(std::equal(before.begin() + 384 * 24, before.begin() + text_rows,
                           after.begin() + 384 * 24));
    ASSERT_TRUE(calc->type("7"));
    EXPECT_EQ(text_of("A"),
              "1\x89"
              "2\x0D"
              "1\x89"
              "3\x0D"
              "71\x89"
              "4");
}

// A search text that the program does not hold: the "Not Found" box, and the input stays.
TEST_F(ProgEditorSearch, TextNotInTheProgramIsNotFound) {
    ASSERT_TRUE(calc->type("F1 F3 5 EXE"));
    shot("not_found");
    ASSERT_TRUE(calc->type("EXIT"));
    shot("input_kept");
    ASSERT_TRUE(calc->type("EXIT 8"));
    EXPECT_EQ(text_of("A"), "8" + kProgram);
}

// A<->a turns ALPHA into lower-case ALPHA and back, ALPHA lock likewise: the letter key then
// types a small or a capital letter.
TEST_F(ProgEditorSearch, CaseKeyTurnsTheAlphaStates) {
    ASSERT_TRUE(calc->type("F2 ALPHA F5 XTT"));  // BOTTOM, ALPHA, A<->a, then a
    shot("small_a");
    EXPECT_EQ(text_of("A"), kProgram + "a");
    ASSERT_TRUE(calc->type("SHIFT ALPHA F5 XTT LOG F5 LN"));  // lock, small a b, capital C
    shot("lock");
    EXPECT_EQ(text_of("A"), kProgram + "aabC");
}

}  // namespace
