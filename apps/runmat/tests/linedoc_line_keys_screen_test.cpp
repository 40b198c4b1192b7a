// The key handling of an edited line through the headless calculator: text lines holding
// natural-display templates split and join like plain ones, the memo of an emptied calculation
// line waits for UNDO, DEL ends a colour command, typing drops the colour undo, the commands of
// the menus act at the cursor, and a wide calculation line keeps where it was scrolled to.
// Every screen is saved as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "apps/runmat/tests/new_notebook_fixture.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_item.h"
#include "eval/mathed_text.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "sysui/fkey_menu.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/value.h"

namespace {

std::string text_of(int32_t n) {
    const uint8_t* t = linedoc_line_text(n);
    return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string("<none>");
}

uint8_t type_of(int32_t n) {
    return line_type_byte(linedoc_line_type(n));
}

bool memo_on(int32_t n) {
    LineHeader h{};
    return linedoc_line_read(0, &h, n) != 0 && (h.type & LINE_MEMO_FLAG) != 0;
}

class LineKeys : public NewNotebookTest {
  protected:
    void SetUp() override { open_new_notebook("qel_line_keys_"); }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("line_keys_") + info->name() + ".png"));
        NewNotebookTest::TearDown();
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("line_keys_" + name + ".png"));
    }
    // Turns the function-key pages until menu id `id` shows.
    void page_to(int32_t id) {
        for (int k = 0; k < 3 && fkey_current_menu() != id; ++k) ASSERT_TRUE(calc->type("F6"));
        ASSERT_EQ(fkey_current_menu(), id);
    }
};

// EXE on a text line holding a fraction splits it like a plain line; inside the template the
// line is split at its end, so the template stays whole.
TEST_F(LineKeys, ExeSplitsATextLineHoldingATemplate) {
    ASSERT_TRUE(calc->type("7 + FRAC 1 DOWN 2"));
    ASSERT_EQ(type_of(1), LINE_TEXT_MATH);
    ASSERT_TRUE(calc->type("EXE"));  // the cursor stands in the denominator
    png("split_in_template");
    ASSERT_EQ(linedoc_state.line_count, 3);
    EXPECT_EQ(type_of(1), LINE_TEXT_MATH);
    EXPECT_EQ(text_of(1).substr(0, 3), "7\x89\xBB") << "the whole fraction stays on the line";
    EXPECT_EQ(text_of(2), "");
    EXPECT_EQ(linedoc_state.current_line, 2);
}

// DEL at the start of a text line holding a template joins it to the text line above; UNDO
// splits them again, and UNDO once more joins them.
TEST_F(LineKeys, DelJoinsATemplateLineAndUndoTakesItBack) {
    ASSERT_TRUE(calc->type("5 EXE FRAC"));
    ASSERT_EQ(linedoc_state.line_count, 3);
    ASSERT_EQ(type_of(2), LINE_TEXT_MATH);
    ASSERT_TRUE(calc->type("LEFT"));  // before the fraction
    ASSERT_TRUE(calc->type("DEL"));
    png("joined");
    ASSERT_EQ(linedoc_state.line_count, 2);
    EXPECT_EQ(text_of(1).substr(0, 2), "5\xBB");
    EXPECT_EQ(type_of(1), LINE_TEXT_MATH);
    ASSERT_TRUE(calc->type("ALPHA DEL"));  // UNDO: split again
    ASSERT_EQ(linedoc_state.line_count, 3);
    EXPECT_EQ(text_of(1), "5");
    EXPECT_EQ(type_of(2), LINE_TEXT_MATH);
    ASSERT_TRUE(calc->type("ALPHA DEL"));  // UNDO: joined again
    EXPECT_EQ(linedoc_state.line_count, 2);
    EXPECT_EQ(text_of(1).substr(0, 2), "5\xBB");
}

// A calculation line with a memo that AC empties loses the memo; UNDO brings text and memo
// back, a further UNDO takes them again; EXIT puts the line back as it was when its edit began.
TEST_F(LineKeys, AnEmptiedCalculationLineLosesItsMemoUntilUndo) {
    ASSERT_TRUE(calc->type("F6 F3 F2"));  // INSERT, CALC
    ASSERT_EQ(type_of(1), LINE_CALC);
    ASSERT_TRUE(calc->type("1 + 2"));
    page_to(2);
    ASSERT_TRUE(calc->type("F1 F1"));    // MEMO, INSERT
    ASSERT_TRUE(calc->type("2 5 EXE"));  // green, "5"
    // Down to the text line and back, then into the line again from its end.
    ASSERT_TRUE(calc->type("DOWN UP LEFT"));
    ASSERT_TRUE(memo_on(1));
    ASSERT_TRUE(memo_on(1));
    ASSERT_TRUE(calc->type("AC"));
    png("memo_gone");
    EXPECT_FALSE(memo_on(1));
    EXPECT_EQ(text_of(1), "");
    ASSERT_TRUE(calc->type("ALPHA DEL"));  // UNDO
    EXPECT_TRUE(memo_on(1));
    EXPECT_EQ(text_of(1),
              "1\x89"
              "2");
    ASSERT_TRUE(calc->type("ALPHA DEL"));  // UNDO again
    EXPECT_FALSE(memo_on(1));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(memo_on(1)) << "EXIT gives the line back with its memo";
    EXPECT_EQ(text_of(1),
              "1\x89"
              "2");
}

// DEL while a marker colour waits for its selection on a text line holding a template ends the
// colour command (the math editor's colouring of that line); nothing is deleted.
TEST_F(LineKeys, DelEndsAColourCommandOnAMathTextLine) {
    ASSERT_TRUE(calc->type("7 + FRAC 1 DOWN 2 RIGHT"));
    ASSERT_EQ(type_of(1), LINE_TEXT_MATH);
    const std::string before = text_of(1);
    page_to(1);
    ASSERT_TRUE(calc->type("F5 F1 5"));  // COLOR, MARKER, Green
    ASSERT_EQ(linedoc_line_shared().colour_mode, 1);
    png("math_text_marker");
    ASSERT_TRUE(calc->type("DEL"));
    EXPECT_EQ(linedoc_line_shared().colour_mode, 0);
    EXPECT_EQ(linedoc_line_shared().colour, 255);
    EXPECT_EQ(text_of(1), before);
}

// A colouring of a text line can be undone until something is typed: typing on a calculation
// line deletes the colour undo buffers too.
TEST_F(LineKeys, TypingOnACalculationLineEndsTheColourUndo) {
    const auto buffer_there = [] {
        return mcs_item_find("@APLWORK", "COL_BUF1", nullptr, nullptr, nullptr, nullptr) == 0;
    };
    ASSERT_TRUE(calc->type("F6 F3 F2 1 DOWN"));  // a calculation line above the text line
    ASSERT_EQ(linedoc_state.current_line, 2);
    ASSERT_TRUE(calc->type("7 8"));
    page_to(1);
    ASSERT_TRUE(calc->type("F5 F1 5 LEFT F1"));  // COLOR, MARKER, Green, select the 8, SET
    ASSERT_TRUE(buffer_there());
    ASSERT_TRUE(calc->type("SHIFT UP"));  // a page up: the calculation line, not edited
    ASSERT_EQ(linedoc_state.current_line, 1);
    ASSERT_TRUE(buffer_there()) << "moving changed nothing";
    ASSERT_TRUE(calc->type("2"));
    EXPECT_FALSE(buffer_there());
}

// The matrix template of the menus goes in at the cursor of the text line being edited; the
// line's text stays around it.
TEST_F(LineKeys, AMatrixTemplateGoesInAtTheCursorOfATextLine) {
    ASSERT_TRUE(calc->type("7 8 LEFT"));
    page_to(1);
    ASSERT_TRUE(calc->type("F4 F1 F1"));  // MATH, MAT/VCT, 2x2
    png("matrix_in_text");
    const std::string t = text_of(1);
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t.front(), '7');
    EXPECT_EQ(t.back(), '8');
    EXPECT_NE(t.find("\x7F\x5D"), std::string::npos) << "the matrix template";
    EXPECT_EQ(type_of(1), LINE_TEXT_MATH);
}

// EXIT and QUIT only close the memo field's function-key menu when it was left open over the
// line.
TEST_F(LineKeys, ExitOnlyClosesTheMemoFieldMenu) {
    ASSERT_TRUE(calc->type("7"));
    fkey_open_level(16);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_NE(fkey_current_menu(), 16);
    ASSERT_TRUE(calc->type("8"));
    EXPECT_EQ(text_of(1), "78") << "the line is still edited";
}

class MathLineKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("EXE"));
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("math_line_keys_") + info->name() + ".png"));
        calc.reset();
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

// An earlier calculation line that is not edited is entered at the column the line moves
// brought, its start: DEL there deletes nothing.
TEST_F(MathLineKeys, AnEarlierLineIsEnteredAtItsStart) {
    ASSERT_TRUE(calc->type("1 + 2 EXE UP UP"));
    ASSERT_EQ(linedoc_state.current_line, 0);
    ASSERT_TRUE(calc->type("DEL"));
    EXPECT_EQ(text_of(0),
              "1\x89"
              "2");
    ASSERT_TRUE(calc->type("9"));
    EXPECT_EQ(text_of(0),
              "91\x89"
              "2")
        << "the edit began at the start";
}

// A result shown in another form from the empty line below it keeps the fresh line: an operator
// typed first goes on from that answer.
TEST_F(MathLineKeys, AnOperatorAfterAResultFormKeyGoesOnFromTheAnswer) {
    ASSERT_TRUE(calc->type("1 FRAC 2 EXE"));
    ASSERT_TRUE(calc->type("FD"));  // the result in decimal
    ASSERT_TRUE(calc->type("+ 1 EXE"));
    ASSERT_EQ(type_of(3), LINE_RESULT);
    EXPECT_EQ(text_of(2).substr(0, 2), "\xC0\x89") << "Ans went in front of the plus";
}

// A calculation line wider than the screen, left in its middle, keeps where it was scrolled to:
// drawn while not edited it shows the part around the cursor, with the mark that more lies to
// the left.
TEST_F(MathLineKeys, AWideLineKeepsWhereItWasScrolledTo) {
    ASSERT_TRUE(calc->type("5 EXE"));
    std::string keys;
    for (int i = 0; i < 30; ++i) keys += "1 ";
    ASSERT_TRUE(calc->type(keys));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(calc->type("LEFT"));
    ASSERT_EQ(linedoc_state.current_line, 2);
    ASSERT_TRUE(calc->type("UP"));
    calc->save_png(test_output_path("math_line_keys_wide_line_left.png"));
    ASSERT_EQ(linedoc_state.current_line, 1);
    const uint8_t* record = linedoc_line_record(2);
    ASSERT_NE(record, nullptr);
    uint16_t scroll = 0;
    std::memcpy(&scroll, record + 4, 2);
    EXPECT_EQ(scroll, 1 + 25) << "1 + the cursor's place";
    // The line's first row (content rows 48..71): the left scroll mark in magenta.
    EXPECT_GT(headless_count(*calc, 0, 72, 20, 95, disp_palette_color(COLOR_MAGENTA)), 3);
}

// The m x n command's dialog: a digit starts the entry of the selected size, EXE takes it and
// goes on to n; a size outside 1 to 6 shows Out of Domain and the entry goes on; EXE in the
// dialog types the template of that size.
TEST_F(MathLineKeys, TheMatrixSizeDialogTakesEnteredSizes) {
    ASSERT_TRUE(calc->type("F4 F1 F3"));  // MATH, MAT/VCT, m x n
    ASSERT_TRUE(calc->type("7 EXE"));
    calc->save_png(test_output_path("math_line_keys_matrix_size_refused.png"));
    ASSERT_TRUE(calc->type("EXIT AC 2 EXE 3"));
    calc->save_png(test_output_path("math_line_keys_matrix_size_entry.png"));
    ASSERT_TRUE(calc->type("EXE EXE"));
    EXPECT_EQ(mathed_state.matrix_dims, 2 | 3 << 8);
    EXPECT_NE(text_of(0).find("\x7F\x5D"), std::string::npos) << "the template was typed";
}

// A result wider than the screen is scrolled by RIGHT and LEFT on its line: the shown part moves
// by a step and the line keeps its scroll state.
TEST_F(MathLineKeys, AWideResultScrollsSideways) {
    ASSERT_EQ(item_list_create_filled(valuetest::num("1000"), ITEM_LIST_CODE_CURRENT_FILE, 1, 14),
              0);
    for (const uint16_t c : {uint16_t{0x7F51}, uint16_t{'1'}}) {  // List 1
        ASSERT_EQ(key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR, c), 1);
        ASSERT_TRUE(calc->wait_idle());
    }
    ASSERT_TRUE(calc->type("EXE UP"));
    ASSERT_EQ(type_of(linedoc_state.current_line), LINE_RESULT);
    const ResultDisplayState* d = linedoc_result_display(linedoc_state.current_line);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->scroll, 1) << "wider than the line, shown from its start";
    const std::vector<uint16_t> start = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("RIGHT"));
    calc->save_png(test_output_path("math_line_keys_wide_result_right.png"));
    d = linedoc_result_display(linedoc_state.current_line);
    EXPECT_EQ(d->scroll, 2);
    EXPECT_NE(headless_snapshot(*calc), start);
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_EQ(linedoc_result_display(linedoc_state.current_line)->scroll, 1);
    EXPECT_EQ(headless_snapshot(*calc), start);
}

}  // namespace
