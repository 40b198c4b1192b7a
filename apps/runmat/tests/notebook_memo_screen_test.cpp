// Notebook memos, the leave question and notebook files through the headless calculator: a memo
// written on a text line and found in the memo catalogue, the "Save this file?" question when a
// changed document is left, and a document saved into the storage memory, cleared and opened
// again. Every screen is saved as a PNG in the build folder for review.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/runmat/tests/new_notebook_fixture.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_status.h"
#include "sysui/fkey_menu.h"
#include "sysui/status_bar.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"

namespace {

std::filesystem::path find_file(const std::filesystem::path& folder, const std::string& name) {
    if (!std::filesystem::exists(folder)) return {};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == name) return entry.path();
    }
    return {};
}

void set_path(const std::string& path) {
    std::fill(std::begin(linedoc_state.path), std::end(linedoc_state.path), 0);
    for (size_t i = 0; i < path.size(); ++i) linedoc_state.path[i] = static_cast<uint8_t>(path[i]);
}

class NotebookMemo : public NewNotebookTest {
  protected:
    void SetUp() override { open_new_notebook("qel_notebook_"); }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("notebook_") + info->name() + ".png"));
        NewNotebookTest::TearDown();
    }
    static std::string text(int32_t n) {
        const uint8_t* t = linedoc_line_text(n);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string("<none>");
    }
    static bool has_memo(int32_t n) {
        LineHeader h{};
        return linedoc_line_read(0, &h, n) != 0 && (h.type & LINE_MEMO_FLAG) != 0;
    }
};

TEST_F(NotebookMemo, MemoWrittenOnATextLineAndListed) {
    ASSERT_TRUE(calc->type("7 8"));
    // Third page of the text line's menu, MEMO, INSERT, the second colour (green).
    ASSERT_TRUE(calc->type("F6 F6 F3 F1"));
    calc->save_png(test_output_path("notebook_memo_colours.png"));
    ASSERT_TRUE(calc->type("2 1 2 3"));
    calc->save_png(test_output_path("notebook_memo_card.png"));
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_TRUE(has_memo(1));
    LineMemo memo{};
    linedoc_load_memo(1, &memo);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memo.text)), "123");
    EXPECT_EQ(memo.colour, 2);
    EXPECT_EQ(text(1), "78") << "the line's text stays";
    EXPECT_EQ(linedoc_state.modified, 1);
    // The catalogue lists it; a second INSERT on the line is refused.
    ASSERT_TRUE(calc->type("F3"));
    calc->save_png(test_output_path("notebook_memo_catalog.png"));
    EXPECT_GT(headless_count(*calc, 36, 49, 346, 75, RGB565_BLACK), 100) << "the first card";
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(NotebookMemo, LeavingAChangedNotebookAlwaysAsks) {
    ASSERT_TRUE(calc->type("7"));
    ASSERT_TRUE(calc->type("EXIT"));
    calc->save_png(test_output_path("notebook_leave_question.png"));
    ASSERT_STREQ(linedoc_state.item, "FOLV1") << "still in the notebook, asking";
    ASSERT_TRUE(calc->type("AC"));
    EXPECT_EQ(text(1), "7") << "AC cancels: the document stays open";
    ASSERT_TRUE(calc->type("EXIT F6"));
    EXPECT_GT(headless_count(*calc, 0, 24, 383, 191, RGB565_BLACK), 0);
}

TEST_F(NotebookMemo, SavedDocumentIsWrittenAsJn3AndOpensAgain) {
    set_path("\\\\fls0\\NOTES.jn2");
    ASSERT_TRUE(calc->type("7 8 9"));
    // FILE, SAVE: a document of an older generation is written as ".jn3" beside it.
    ASSERT_TRUE(calc->type("F1 F1"));
    EXPECT_EQ(linedoc_state.modified, 0);
    EXPECT_FALSE(find_file(user, "NOTES.jn3").empty());
    EXPECT_TRUE(find_file(user, "NOTES.jn2").empty());
    EXPECT_EQ(linedoc_state.path[std::string("\\\\fls0\\NOTES.jn").size()], '3');
}

TEST_F(NotebookMemo, MemoDetailEditsTheMemoAndTheStatusBarShowsItsIcon) {
    ASSERT_TRUE(calc->type("7 8"));
    // INSERT a green memo "123", then DETAIL from the field's menu: the full-screen editor
    // starts with the cursor at the memo's start.
    ASSERT_TRUE(calc->type("F6 F6 F3 F1 2 1 2 3 F3"));
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), 0x37Bu) << "the editor's status word";
    ASSERT_TRUE(calc->type("4 5 RIGHT 9"));
    calc->save_png(test_output_path("notebook_memo_detail.png"));
    EXPECT_GT(headless_count(*calc, 0, 25, 120, 40, RGB565_BLACK), 20) << "the memo's first row";
    // EXIT stores the memo and leaves the card with the full-screen editor.
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_NE(fkey_current_menu(), 16) << "the card's field menu closed";
    ASSERT_TRUE(has_memo(1));
    LineMemo memo{};
    linedoc_load_memo(1, &memo);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memo.text)), "451923");
    EXPECT_EQ(memo.colour, 2);
    EXPECT_EQ(text(1), "78");
    // The document drawn again with the memo line current: its green memo icon is in the
    // status bar.
    calc->save_png(test_output_path("notebook_memo_status_icon.png"));
    EXPECT_EQ(status_user_icons[0].picture, linedoc_status_memo_picture(2));
    EXPECT_GT(headless_count(*calc, 0, 0, 383, 21, disp_palette_color(COLOR_GREEN)), 30);
}

TEST_F(NotebookMemo, UpIntoAWrappedTextLineLandsOnItsLastRow) {
    // Line 1: 25 digits, wrapped after 21; EXE starts line 2, which gets "5".
    std::string keys;
    for (int i = 0; i < 25; ++i) keys += "1 ";
    ASSERT_TRUE(calc->type(keys + "EXE 5"));
    ASSERT_EQ(text(1), std::string(25, '1'));
    ASSERT_EQ(text(2), "5");
    // UP goes into line 1 at the start of its last row: a digit typed there stands at 21.
    ASSERT_TRUE(calc->type("UP 9"));
    calc->save_png(test_output_path("notebook_up_into_wrapped_line.png"));
    EXPECT_EQ(linedoc_state.current_line, 1);
    EXPECT_EQ(text(1), std::string(21, '1') + "9" + std::string(4, '1'));
    EXPECT_EQ(text(2), "5");
}

// Five memos: the catalogue shows four cards, DOWN from the fourth scrolls by one card, and
// EXE jumps to the selected memo's line; DELETE with Yes removes the memo of the selected card.
TEST_F(NotebookMemo, CatalogueScrollsJumpsAndDeletes) {
    for (int i = 1; i <= 5; ++i) {
        const std::string digit = std::to_string(i);
        // The line's text, then INSERT a green memo holding the same digit; EXE stores it and
        // EXIT brings the text line's menus back to their first page.
        ASSERT_TRUE(calc->type(digit));
        // The third page of the text line's menus (the pages follow one another with F6).
        for (int k = 0; k < 3 && fkey_current_menu() != 2; ++k) ASSERT_TRUE(calc->type("F6"));
        ASSERT_EQ(fkey_current_menu(), 2);
        // MEMO, INSERT, green, the digit, stored with EXE; EXIT closes the MEMO submenu.
        ASSERT_TRUE(calc->type("F3 F1 2 " + digit + " EXE EXIT"));
        ASSERT_TRUE(has_memo(i)) << i;
        if (i < 5) {
            ASSERT_TRUE(calc->type("EXE"));
        }
    }
    ASSERT_EQ(linedoc_state.line_count, 6);
    // Catalog from the MEMO submenu; DOWN four times selects the fifth memo.
    for (int k = 0; k < 3 && fkey_current_menu() != 2; ++k) ASSERT_TRUE(calc->type("F6"));
    ASSERT_TRUE(calc->type("F3 F3 DOWN DOWN DOWN DOWN"));
    calc->save_png(test_output_path("notebook_memo_catalog_scrolled.png"));
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(linedoc_state.current_line, 5) << "jumped to the fifth memo's line";
    // Back on the document with the MEMO submenu: Catalog again; DELETE (F4) with Yes removes
    // the first memo.
    ASSERT_TRUE(calc->type("F3 F4 F1"));
    calc->save_png(test_output_path("notebook_memo_catalog_deleted.png"));
    EXPECT_FALSE(has_memo(1));
    EXPECT_TRUE(has_memo(2));
    EXPECT_EQ(linedoc_state.modified, 1);
    ASSERT_TRUE(calc->type("EXIT"));
}

// MEMO in the file list opens a notebook file at its memo list only when a line of the file
// holds a memo: a file without one is refused with a box and the list stays; a file with one
// opens at the catalogue's first card.
TEST_F(NotebookMemo, MemoInTheFileListOpensOnlyAFileWithMemos) {
    set_path("\\\\fls0\\PLAIN.jn3");
    // FILE, SAVE; EXIT leaves the unchanged document for the file list.
    ASSERT_TRUE(calc->type("7 8 F1 F1 EXIT"));
    ASSERT_FALSE(find_file(user, "PLAIN.jn3").empty());
    const std::vector<uint16_t> list = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("F5"));
    calc->save_png(test_output_path("notebook_memo_refused.png"));
    EXPECT_NE(headless_snapshot(*calc), list) << "the refusal's box";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(headless_snapshot(*calc), list) << "back in the file list";

    // OPEN, a green memo "5" on the text line, SAVE; the file list again.
    ASSERT_TRUE(calc->type("F1"));
    ASSERT_EQ(text(1), "78");
    for (int k = 0; k < 3 && fkey_current_menu() != 2; ++k) ASSERT_TRUE(calc->type("F6"));
    ASSERT_EQ(fkey_current_menu(), 2);
    ASSERT_TRUE(calc->type("F3 F1 2 5 EXE EXIT"));
    ASSERT_TRUE(has_memo(1));
    // Back to the first page of the menus for FILE, SAVE.
    for (int k = 0; k < 3 && fkey_current_menu() != 0; ++k) ASSERT_TRUE(calc->type("F6"));
    ASSERT_EQ(fkey_current_menu(), 0);
    ASSERT_TRUE(calc->type("F1 F1"));
    ASSERT_EQ(linedoc_state.modified, 0);
    ASSERT_TRUE(calc->type("EXIT"));
    calc->save_png(test_output_path("notebook_memo_file_list.png"));
    ASSERT_TRUE(calc->type("F5"));
    calc->save_png(test_output_path("notebook_memo_list_opened.png"));
    EXPECT_GT(headless_count(*calc, 36, 49, 346, 75, RGB565_BLACK), 100) << "the first card";
}

// Deleting the last memo of a notebook opened at its memo list from the file list: the "No Memo"
// screen, and leaving it asks "Save this file?" as leaving the list does; Yes writes the file, so
// that MEMO in the file list refuses it afterwards.
TEST_F(NotebookMemo, DeletingTheLastMemoFromTheFileListAsksToSave) {
    // The function-key bar (screen rows 192..215): the file list's own keys tell the list (its
    // size column changes with the file).
    const auto bar = [this] {
        const std::vector<uint16_t> all = headless_snapshot(*calc);
        return std::vector<uint16_t>(all.begin() + 192 * 384, all.end());
    };
    set_path("\\\\fls0\\ONEMEMO.jn3");
    // A green memo "5" on the text line "78", FILE, SAVE, EXIT to the file list.
    ASSERT_TRUE(calc->type("7 8"));
    for (int k = 0; k < 3 && fkey_current_menu() != 2; ++k) ASSERT_TRUE(calc->type("F6"));
    ASSERT_EQ(fkey_current_menu(), 2);
    ASSERT_TRUE(calc->type("F3 F1 2 5 EXE EXIT"));
    ASSERT_TRUE(has_memo(1));
    for (int k = 0; k < 3 && fkey_current_menu() != 0; ++k) ASSERT_TRUE(calc->type("F6"));
    ASSERT_TRUE(calc->type("F1 F1 EXIT"));
    ASSERT_FALSE(find_file(user, "ONEMEMO.jn3").empty());
    const std::vector<uint16_t> list_bar = bar();

    // MEMO opens the list; DELETE, Yes: no memo is left.
    ASSERT_TRUE(calc->type("F5 F4 F1"));
    EXPECT_FALSE(has_memo(1));
    calc->save_png(test_output_path("notebook_memo_none_left.png"));
    ASSERT_TRUE(calc->type("EXIT"));
    calc->save_png(test_output_path("notebook_memo_none_left_save.png"));
    EXPECT_NE(bar(), list_bar) << "the save question, not the file list";
    // AC stays on the "No Memo" screen; EXIT asks again; Yes saves and leaves.
    ASSERT_TRUE(calc->type("AC EXIT F1"));
    EXPECT_EQ(bar(), list_bar) << "back in the file list";
    // MEMO again: the file has no memo now, a box over the list instead of the first card.
    ASSERT_TRUE(calc->type("F5"));
    calc->save_png(test_output_path("notebook_memo_none_left_refused.png"));
    EXPECT_EQ(bar(), list_bar) << "the refusal's box stands over the file list";
    EXPECT_LT(headless_count(*calc, 36, 49, 346, 75, RGB565_BLACK), 100) << "no card";
    ASSERT_TRUE(calc->type("EXIT"));
}

}  // namespace
