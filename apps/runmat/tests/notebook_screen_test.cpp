// The notebook application end to end through the headless calculator: opened from the main
// menu, text lines typed, split, joined and moved through (those holding templates too),
// calculation lines inserted and executed among them, memos of emptied lines kept for UNDO, the
// menus' commands at the cursor, older files opened. Every screen is saved as a PNG in the build
// folder for review.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <memory>
#include <string>

#include "apps/runmat/tests/new_notebook_fixture.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/notebook/nbpack.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"
#include "value/value.h"

namespace {

void set_document_path(const std::string& path) {
    std::fill(std::begin(linedoc_state.path), std::end(linedoc_state.path), 0);
    for (size_t i = 0; i < path.size(); ++i) linedoc_state.path[i] = static_cast<uint8_t>(path[i]);
}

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
    static bool has_memo(int32_t n) {
        LineHeader h{};
        return linedoc_line_read(0, &h, n) != 0 && (h.type & LINE_MEMO_FLAG) != 0;
    }
    // Turns the function-key pages until menu id `id` shows.
    void page_to(int32_t id) {
        for (int k = 0; k < 3 && fkey_current_menu() != id; ++k) ASSERT_TRUE(calc->type("F6"));
        ASSERT_EQ(fkey_current_menu(), id);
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

// MARKER and CHAR on a calculation line that is not edited colour the whole line: the colour
// list chooses, the selection arrows change nothing while SET waits, SET applies it; any other
// key drops the choice unapplied (EXE then does not calculate).
TEST_F(Notebook, CalculationLineTakesAColourWhole) {
    ASSERT_TRUE(calc->type("F6 F3 F2"));  // INSERT, CALC: an empty calculation line
    ASSERT_EQ(type(1), LINE_CALC);
    // Down to the text line and back: the calculation line is no longer edited.
    ASSERT_TRUE(calc->type("1 + 2 DOWN UP"));
    ASSERT_EQ(linedoc_state.current_line, 1);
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

// MARKER while a calculation line is edited colours what is then selected in it: the colour
// list chooses, the CLIP arrows select, SET colours the selection alone.
TEST_F(Notebook, CalculationLineBeingEditedColoursItsSelection) {
    ASSERT_TRUE(calc->type("F6 F3 F2"));  // INSERT, CALC
    ASSERT_TRUE(calc->type("1 + 2"));
    ASSERT_TRUE(calc->type("F6 F5 F1 5"));  // second page, COLOR, MARKER, Green
    EXPECT_EQ(system_state.shift_state, KEY_STATE_CLIP);
    ASSERT_TRUE(calc->type("LEFT"));  // the selection takes the 2
    png_named("calc_selection_marker");
    ASSERT_TRUE(calc->type("F1"));  // SET
    MathEditRecord record{};
    ASSERT_EQ(linedoc_load_text_colour(&record, 1), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.colour), 3),
              std::string("pp") + static_cast<char>((COLOR_GREEN << 4) | COLOR_BLACK));
    EXPECT_EQ(text(1),
              "1\x89"
              "2");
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

// The file list's status bar shows the battery, the SHIFT/ALPHA state and the storage memory's
// free space on its text line, after a document was left too; no settings indicators.
TEST_F(Notebook, TheFileListStatusBarShowsTheFreeSpace) {
    const auto indicators = [] { return status_flags_op(0, nullptr, nullptr, 2) & 0xFFFF; };
    ASSERT_TRUE(calc->type("EXIT F6"));  // No: not saved
    ASSERT_EQ(linedoc_state.path[0], 0) << "back in the file list";
    EXPECT_EQ(indicators(), static_cast<uint32_t>(STATUS_LEADING_ICON | STATUS_SHIFT_ICON |
                                                  STATUS_TEXT | STATUS_USER_ICONS));
    uint8_t text[STATUS_TEXT_BYTES] = {};
    ASSERT_GT(status_get_text(text, nullptr), 0);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(text)).find("KBytes"), std::string::npos);
}

// Leaving the notebook for another application ends the manual simplification that its
// calculation lines started, as leaving the calculation application does.
TEST_F(Notebook, LeavingTheApplicationEndsManualSimplification) {
    system_state.simplify_setting = 1;
    ASSERT_TRUE(calc->type("F6 F3 F2"));  // INSERT, CALC
    ASSERT_EQ(type(1), LINE_CALC);
    ASSERT_TRUE(calc->type("1 FRAC 2 EXE"));
    ASSERT_EQ(system_state.manual_simplify, 1);
    ASSERT_TRUE(calc->type("MENU RIGHT EXE"));
    EXPECT_EQ(system_state.manual_simplify, 0);
    system_state.simplify_setting = 0;
}

// A notebook file of an earlier generation (".jn2") has the stored sizes of its natural-display
// lines and results laid out again when it is opened; a ".jn3" file keeps them as stored.
TEST_F(Notebook, AnOlderGenerationFileIsLaidOutAgainWhenOpened) {
    ASSERT_TRUE(calc->type("F6 F3 F2"));  // INSERT, CALC
    ASSERT_TRUE(calc->type("FRAC 1 DOWN 2 RIGHT EXE"));
    ASSERT_EQ(type(1), LINE_CALC);
    ASSERT_EQ(type(2), LINE_RESULT);
    LineHeader calc_line{};
    ASSERT_EQ(linedoc_line_read(0, &calc_line, 1), 1);
    const LineHeader laid_out = calc_line;
    const ResultDisplayState result = *linedoc_result_display(2);
    ASSERT_GT(laid_out.height, 24) << "a fraction is two rows high";
    // Sizes as another generation's fonts made them.
    calc_line.width = 5;
    calc_line.height = 5;
    ASSERT_EQ(linedoc_line_set_header(1, &calc_line), 1);
    linedoc_result_display(2)->width = 5;
    linedoc_result_display(2)->height = 5;
    set_document_path("\\\\fls0\\NEW.jn3");
    ASSERT_TRUE(calc->type("F1 F1"));  // FILE, SAVE
    ASSERT_EQ(linedoc_state.modified, 0);
    // The same document in a file of the earlier generation (which SAVE never writes).
    const std::u16string older = u"\\\\fls0\\OLD.jn2";
    ASSERT_EQ(
        nbpack_store(reinterpret_cast<const FlsChar*>(older.c_str()), NBPACK_MODE_FILE, nullptr, 0),
        NBPACK_OK);
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_EQ(linedoc_state.path[0], 0) << "the file list";
    struct Case {
        const char* keys;
        const char* file;
        bool laid_out_again;
    };
    for (const Case& c : {Case{"F1", "NEW", false}, Case{"DOWN F1", "OLD", true}}) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(calc->type(c.keys));
        png_named(std::string("opened_") + c.file);
        ASSERT_STREQ(linedoc_state.item, "FOLV1");
        LineHeader h{};
        ASSERT_EQ(linedoc_line_read(0, &h, 1), 1);
        const ResultDisplayState* d = linedoc_result_display(2);
        ASSERT_NE(d, nullptr);
        if (c.laid_out_again) {
            EXPECT_EQ(h.width, laid_out.width);
            EXPECT_EQ(h.height, laid_out.height);
            EXPECT_EQ(d->width, result.width);
            EXPECT_EQ(d->height, result.height);
        } else {
            // (A result takes its size again from its drawing whatever the file.)
            EXPECT_EQ(h.width, 5);
            EXPECT_EQ(h.height, 5);
        }
        ASSERT_TRUE(calc->type("EXIT"));
        ASSERT_EQ(linedoc_state.path[0], 0) << "the file list again";
    }
}

// EXE on a text line holding a fraction splits it like a plain line; inside the template the
// line is split at its end, so the template stays whole.
TEST_F(Notebook, ExeSplitsATextLineHoldingATemplate) {
    ASSERT_TRUE(calc->type("7 + FRAC 1 DOWN 2"));
    ASSERT_EQ(type(1), LINE_TEXT_MATH);
    ASSERT_TRUE(calc->type("EXE"));  // the cursor stands in the denominator
    png_named("split_in_template");
    ASSERT_EQ(linedoc_state.line_count, 3);
    EXPECT_EQ(type(1), LINE_TEXT_MATH);
    EXPECT_EQ(text(1).substr(0, 3), "7\x89\xBB") << "the whole fraction stays on the line";
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(linedoc_state.current_line, 2);
}

// DEL at the start of a text line holding a template joins it to the text line above; UNDO
// splits them again, and UNDO once more joins them.
TEST_F(Notebook, DelJoinsATemplateLineAndUndoTakesItBack) {
    ASSERT_TRUE(calc->type("5 EXE FRAC"));
    ASSERT_EQ(linedoc_state.line_count, 3);
    ASSERT_EQ(type(2), LINE_TEXT_MATH);
    ASSERT_TRUE(calc->type("LEFT"));  // before the fraction
    ASSERT_TRUE(calc->type("DEL"));
    png_named("joined");
    ASSERT_EQ(linedoc_state.line_count, 2);
    EXPECT_EQ(text(1).substr(0, 2), "5\xBB");
    EXPECT_EQ(type(1), LINE_TEXT_MATH);
    ASSERT_TRUE(calc->type("ALPHA DEL"));  // UNDO: split again
    ASSERT_EQ(linedoc_state.line_count, 3);
    EXPECT_EQ(text(1), "5");
    EXPECT_EQ(type(2), LINE_TEXT_MATH);
    ASSERT_TRUE(calc->type("ALPHA DEL"));  // UNDO: joined again
    EXPECT_EQ(linedoc_state.line_count, 2);
    EXPECT_EQ(text(1).substr(0, 2), "5\xBB");
}

// A calculation line with a memo that AC empties loses the memo; UNDO brings text and memo
// back, a further UNDO takes them again; EXIT puts the line back as it was when its edit began.
TEST_F(Notebook, AnEmptiedCalculationLineLosesItsMemoUntilUndo) {
    ASSERT_TRUE(calc->type("F6 F3 F2"));  // INSERT, CALC
    ASSERT_EQ(type(1), LINE_CALC);
    ASSERT_TRUE(calc->type("1 + 2"));
    page_to(2);
    ASSERT_TRUE(calc->type("F1 F1"));    // MEMO, INSERT
    ASSERT_TRUE(calc->type("2 5 EXE"));  // green, "5"
    // Down to the text line and back, then into the line again from its end.
    ASSERT_TRUE(calc->type("DOWN UP LEFT"));
    ASSERT_TRUE(has_memo(1));
    ASSERT_TRUE(has_memo(1));
    ASSERT_TRUE(calc->type("AC"));
    png_named("memo_gone");
    EXPECT_FALSE(has_memo(1));
    EXPECT_EQ(text(1), "");
    ASSERT_TRUE(calc->type("ALPHA DEL"));  // UNDO
    EXPECT_TRUE(has_memo(1));
    EXPECT_EQ(text(1),
              "1\x89"
              "2");
    ASSERT_TRUE(calc->type("ALPHA DEL"));  // UNDO again
    EXPECT_FALSE(has_memo(1));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(has_memo(1)) << "EXIT gives the line back with its memo";
    EXPECT_EQ(text(1),
              "1\x89"
              "2");
}

// DEL while a marker colour waits for its selection on a text line holding a template ends the
// colour command (the math editor's colouring of that line); nothing is deleted.
TEST_F(Notebook, DelEndsAColourCommandOnAMathTextLine) {
    ASSERT_TRUE(calc->type("7 + FRAC 1 DOWN 2 RIGHT"));
    ASSERT_EQ(type(1), LINE_TEXT_MATH);
    const std::string before = text(1);
    page_to(1);
    ASSERT_TRUE(calc->type("F5 F1 5"));  // COLOR, MARKER, Green
    ASSERT_EQ(linedoc_line_shared().colour_mode, 1);
    png_named("math_text_marker");
    ASSERT_TRUE(calc->type("DEL"));
    EXPECT_EQ(linedoc_line_shared().colour_mode, 0);
    EXPECT_EQ(linedoc_line_shared().colour, 255);
    EXPECT_EQ(text(1), before);
}

// A colouring of a text line can be undone until something is typed: typing on a calculation
// line deletes the colour undo buffers too.
TEST_F(Notebook, TypingOnACalculationLineEndsTheColourUndo) {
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
TEST_F(Notebook, AMatrixTemplateGoesInAtTheCursorOfATextLine) {
    ASSERT_TRUE(calc->type("7 8 LEFT"));
    page_to(1);
    ASSERT_TRUE(calc->type("F4 F1 F1"));  // MATH, MAT/VCT, 2x2
    png_named("matrix_in_text");
    const std::string t = text(1);
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t.front(), '7');
    EXPECT_EQ(t.back(), '8');
    EXPECT_NE(t.find("\x7F\x5D"), std::string::npos) << "the matrix template";
    EXPECT_EQ(type(1), LINE_TEXT_MATH);
}

// EXIT and QUIT only close the memo field's function-key menu when it was left open over the
// line.
TEST_F(Notebook, ExitOnlyClosesTheMemoFieldMenu) {
    ASSERT_TRUE(calc->type("7"));
    fkey_open_level(16);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_NE(fkey_current_menu(), 16);
    ASSERT_TRUE(calc->type("8"));
    EXPECT_EQ(text(1), "78") << "the line is still edited";
}

// A memo written while a coloured text line is edited leaves the line's colours as they were.
TEST_F(Notebook, AMemoOnAColouredLineKeepsItsColours) {
    ASSERT_TRUE(calc->type("7 8"));
    page_to(1);
    ASSERT_TRUE(calc->type("F5 F1 5 LEFT F1"));  // COLOR, MARKER, Green, the 8, SET
    MathEditRecord before{};
    ASSERT_EQ(linedoc_load_text_colour(&before, 1), 1);
    ASSERT_TRUE(calc->type("EXIT"));  // the COLOR submenu closes
    page_to(2);
    ASSERT_TRUE(calc->type("F3 F1 2 5 EXE"));  // MEMO, INSERT, green, "5"
    ASSERT_TRUE(has_memo(1));
    ASSERT_TRUE(calc->type("RIGHT"));  // the line stored after a key
    MathEditRecord after{};
    ASSERT_EQ(linedoc_load_text_colour(&after, 1), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.colour), 2),
              std::string(reinterpret_cast<const char*>(before.colour), 2));
}

}  // namespace
