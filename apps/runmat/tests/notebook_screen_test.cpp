// The notebook application end to end through the headless calculator: opened from the main
// menu, text lines typed, split, joined and moved through, calculation lines inserted and
// executed among them. Every screen is saved as a PNG in the build folder for review.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <memory>
#include <string>

#include "apps/runmat/tests/new_notebook_fixture.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/list_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"
#include "value/value.h"

namespace {

class Notebook : public NewNotebookTest {
  protected:
    void SetUp() override { open_new_notebook("qel_notebook_screen_"); }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("notebook_") + info->name() + ".png"));
        NewNotebookTest::TearDown();
    }
    static std::string text(int32_t n) {
        const uint8_t* t = linedoc_line_text(n);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string("<none>");
    }
    static uint8_t type(int32_t n) { return line_type_byte(linedoc_line_type(n)); }
    void png_named(const std::string& name) {
        calc->save_png(test_output_path("notebook_" + name + ".png"));
    }
};

// SAVE-AS asks for the name with F1 and F2 labelled by the characters they type; F1 types the
// apostrophe into the name, which becomes the document's file.
TEST_F(Notebook, SaveAsNameScreenLabelsItsCharacterKeys) {
    ASSERT_TRUE(calc->type("F1 F2"));
    png_named("save_as_name_screen");
    EXPECT_GT(headless_count(*calc, 4, 197, 58, 213, RGB565_BLACK), 0) << "F1: '";
    EXPECT_GT(headless_count(*calc, 68, 197, 122, 213, RGB565_BLACK), 0) << "F2: ~";
    EXPECT_EQ(headless_count(*calc, 132, 197, 186, 213, RGB565_BLACK), 0) << "F3: none";
    ASSERT_TRUE(calc->type("XTT F1 F2 EXE"));
    std::string path;
    for (const uint16_t c : linedoc_state.path) {
        if (c == 0) break;
        path += static_cast<char>(c);
    }
    EXPECT_NE(path.find("\\A'~.jn3"), std::string::npos) << path;
}

TEST_F(Notebook, NewDocumentHasTitleAndOneTextLineBeingEdited) {
    EXPECT_EQ(linedoc_state.line_count, 2);
    EXPECT_EQ(type(0), LINE_TITLE);
    EXPECT_EQ(type(1), LINE_TEXT);
    EXPECT_EQ(linedoc_state.current_line, 1) << "the cursor never rests on the title";
}

TEST_F(Notebook, TypedTextWrapsSplitsAndJoinsAgain) {
    // SHIFT ALPHA locks the letters; "A" is the X,theta,T key.
    ASSERT_TRUE(calc->type("SHIFT ALPHA XTT LOG LN ALPHA"));
    EXPECT_EQ(text(1), "ABC");
    ASSERT_TRUE(calc->type("LEFT EXE"));
    ASSERT_EQ(linedoc_state.line_count, 3);
    EXPECT_EQ(text(1), "AB");
    EXPECT_EQ(text(2), "C");
    EXPECT_EQ(linedoc_state.current_line, 2);
    calc->save_png(test_output_path("notebook_split.png"));
    // DEL at the start of the lower line joins it to the one above, the cursor at the seam.
    ASSERT_TRUE(calc->type("DEL"));
    ASSERT_EQ(linedoc_state.line_count, 2);
    EXPECT_EQ(text(1), "ABC");
    ASSERT_TRUE(calc->type("1"));
    EXPECT_EQ(text(1), "AB1C");
}

TEST_F(Notebook, LongTextWrapsIntoRowsAndIsDrawn) {
    std::string keys;
    for (int i = 0; i < 30; ++i) keys += "7 ";
    ASSERT_TRUE(calc->type(keys));
    EXPECT_EQ(text(1), std::string(30, '7'));
    EXPECT_EQ(linedoc_line_height(1), 48) << "21 characters a row";
    // Both rows show dark glyph pixels (title band is content rows 0..23).
    EXPECT_GT(headless_count(*calc, 0, 48, 377, 71, RGB565_BLACK), 50);
    EXPECT_GT(headless_count(*calc, 0, 72, 160, 95, RGB565_BLACK), 50);
}

TEST_F(Notebook, CalculationLineInsertedAboveAndExecuted) {
    ASSERT_TRUE(calc->type("7"));
    // Second page, INSERT, CALC: an empty calculation line above the text line.
    ASSERT_TRUE(calc->type("F6 F3 F2"));
    ASSERT_EQ(type(1), LINE_CALC);
    EXPECT_EQ(type(2), LINE_TEXT);
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    ASSERT_EQ(type(2), LINE_RESULT);
    EXPECT_EQ(value_to_int32(*linedoc_result_value(2)), 3);
    EXPECT_EQ(text(3), "7") << "the text line stays below the calculation";
}

// MARKER and CHAR on a calculation line colour the whole line: the colour list chooses, the
// selection arrows change nothing while SET waits, SET applies it; any other key drops the
// choice unapplied (EXE then does not calculate).
TEST_F(Notebook, CalculationLineTakesAColourWhole) {
    ASSERT_TRUE(calc->type("F6 F3 F2"));  // INSERT, CALC: an empty calculation line
    ASSERT_EQ(type(1), LINE_CALC);
    ASSERT_TRUE(calc->type("1 + 2"));
    ASSERT_TRUE(calc->type("F6 F5 F1"));  // second page, COLOR, MARKER
    png_named("calc_marker_list");
    ASSERT_TRUE(calc->type("5"));  // Green
    EXPECT_EQ(system_state.shift_state, KEY_STATE_CLIP);
    ASSERT_TRUE(calc->type("LEFT"));  // a selection arrow: nothing to select on this line
    EXPECT_EQ(linedoc_line_shared().colour_mode, 1);
    ASSERT_TRUE(calc->type("F1"));  // SET
    png_named("calc_marker_set");
    const auto colours = [](int32_t n) {
        MathEditRecord record{};
        EXPECT_EQ(linedoc_load_text_colour(&record, n), 1);
        return std::string(reinterpret_cast<const char*>(record.colour),
                           static_cast<size_t>(mathed_text_length(record.text)));
    };
    EXPECT_EQ(text(1),
              "1\x89"
              "2");
    EXPECT_EQ(colours(1), std::string(3, static_cast<char>(COLOR_GREEN << 4)));
    EXPECT_EQ(linedoc_line_shared().colour_mode, 0);
    EXPECT_EQ(system_state.shift_state, KEY_STATE_NONE);
    ASSERT_TRUE(calc->type("F2 3"));  // CHAR, Red
    EXPECT_EQ(linedoc_line_shared().colour_mode, 2);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(linedoc_line_shared().colour_mode, 0);
    EXPECT_EQ(colours(1), std::string(3, static_cast<char>(COLOR_GREEN << 4)));
    EXPECT_NE(type(2), LINE_RESULT) << "the key that dropped the colour did nothing else";
}

// X,theta,T on a text line holding a natural-display template types the letter X: only
// calculation lines take the variable.
TEST_F(Notebook, XKeyOnAMathTextLineTypesTheLetter) {
    ASSERT_TRUE(calc->type("FRAC 1 DOWN 2 RIGHT XTT"));
    png_named("math_text_x");
    EXPECT_EQ(type(1), LINE_TEXT_MATH);
    const std::string t = text(1);
    EXPECT_NE(t.find('X'), std::string::npos) << t;
    EXPECT_EQ(t.find('\x90'), std::string::npos) << t;
}

// LIST of a calculation line's menu opens the statistics list editor over the
// document; what is typed there stays in the list, and EXIT or QUIT come back to the document.
TEST_F(Notebook, ListKeyOpensTheStatisticsListEditor) {
    ASSERT_TRUE(calc->type("F6 F3 F2"));
    ASSERT_EQ(type(1), LINE_CALC);
    // The new line is of another kind: its menus come in at their first page, and F6 turns
    // to the page with LIST on F4.
    EXPECT_EQ(fkey_current_menu(), 0);
    ASSERT_TRUE(calc->type("F6"));
    png_named("calc_line_menu");
    const int32_t lines = linedoc_state.line_count;
    for (const char* leave : {"EXIT", "SHIFT EXIT"}) {
        ASSERT_TRUE(calc->type("F4"));
        png_named(std::string("list_editor_") + (leave[0] == 'E' ? "exit" : "quit"));
        ASSERT_TRUE(calc->type(leave[0] == 'E' ? "7 EXE" : "DOWN 8 EXE"));
        ASSERT_TRUE(calc->type(leave));
        EXPECT_STREQ(linedoc_state.item, "FOLV1");
        EXPECT_EQ(linedoc_state.line_count, lines);
    }
    // The editor opens on row 1 of List 1 each time: 7 there, then 8 below it.
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 2);
    EXPECT_EQ(linedoc_state.modified, 1);
    png_named("list_editor_back");
}

}  // namespace
