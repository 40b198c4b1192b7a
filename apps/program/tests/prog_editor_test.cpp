// The program editor's text changes and layout: insertion and overwriting by the insert mode,
// deletion, EXE in overwrite mode, Base-N programs, wrapped tokens, bracket colours, the search
// and the count of display rows that the editor keeps from the changed lines only.
#include "apps/program/app/prog_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/program/tests/prog_test_support.h"
#include "base/display.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "eval/clip_text.h"
#include "storage/clip.h"
#include "storage/mcs_items.h"
#include "sysui/fkey_menu.h"

namespace {

constexpr uint8_t INSERT = 2;
constexpr uint8_t OVERWRITE = 1;

class ProgEditor : public ProgTest {
  protected:
    // Opens the program of the text with the cursor at start.
    void open(const std::string& tokens, int32_t start = 1, bool base_n = false) {
        ASSERT_TRUE(store_raw(tokens, base_n));
        ASSERT_EQ(prog_editor_open(&record, "P", start), 0);
    }
    static bool store_raw(const std::string& tokens, bool base_n) {
        std::string item(10, '\0');
        item[8] = base_n ? 1 : 0;
        item += tokens;
        item.push_back('\0');
        while (item.size() % 4 != 0) item.push_back('\0');
        (void)mcs_delete_by_kind(MCS_KIND_PROGRAM, "P");
        return mcs_create_by_kind(MCS_KIND_PROGRAM, "P", uint32_t(item.size()), item.data()) ==
               MCS_OK;
    }
    std::string text() const {
        uint32_t length = 0;
        const uint8_t* t = prog_item_text("P", length);
        return t == nullptr ? std::string("<none>") : std::string(t, t + length);
    }
    uint32_t item_size() const {
        uint32_t size = 0;
        EXPECT_EQ(mcs_find_by_kind(MCS_KIND_PROGRAM, "P", size), MCS_OK);
        return size;
    }
    // The row count kept by the edits equals a fresh count.
    void expect_rows_recounted() {
        ProgEditRecord fresh{};
        ASSERT_EQ(prog_editor_open(&fresh, "P", 1), 0);
        EXPECT_EQ(record.total_rows, fresh.total_rows) << ::testing::PrintToString(text());
    }
    std::string row(int r) const {
        std::string out;
        for (int c = 0; c < PROG_EDIT_COLUMNS; ++c) out += char(record.cells[r - 1][2 * c]);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }
    ProgEditRecord record{};
};

TEST_F(ProgEditor, InsertAndOverwriteByTheInsertMode) {
    open("ABC", 2);
    system_state.insert_mode = INSERT;
    ASSERT_EQ(prog_editor_insert('X', &record, nullptr), 0);
    EXPECT_EQ(text(), "AXBC");
    EXPECT_EQ(record.cursor, 3);
    system_state.insert_mode = OVERWRITE;
    ASSERT_EQ(prog_editor_insert(0xF700, &record, nullptr), 0);  // If over B: one byte more
    EXPECT_EQ(text(), std::string("AX\xF7\x00"
                                  "C",
                                  5));
    EXPECT_EQ(item_size() % 4, 0u);
    prog_editor_goto(&record, 3);
    ASSERT_EQ(prog_editor_insert('Y', &record, nullptr), 0);  // a one-byte token over If
    EXPECT_EQ(text(), "AXYC");
    EXPECT_EQ(item_size(), 16u);
    expect_rows_recounted();
}

TEST_F(ProgEditor, DeleteAtTheEndAndUnderTheCursor) {
    open("ABC", 4);
    system_state.insert_mode = OVERWRITE;
    EXPECT_EQ(prog_editor_delete(&record, nullptr), 1);
    EXPECT_EQ(text(), "AB");
    prog_editor_goto(&record, 1);
    EXPECT_EQ(prog_editor_delete(&record, nullptr), 1);
    EXPECT_EQ(text(), "B");
    system_state.insert_mode = INSERT;
    prog_editor_goto(&record, 1);
    EXPECT_EQ(prog_editor_delete(&record, nullptr), 0);  // nothing before the cursor
    EXPECT_EQ(text(), "B");
}

TEST_F(ProgEditor, ExeInOverwriteModeGoesToTheNextLine) {
    system_state.insert_mode = OVERWRITE;
    open(
        "AB\x0C"
        "CD",
        1);
    ASSERT_EQ(prog_editor_insert(0x0D, &record, nullptr), 0);
    EXPECT_EQ(text(),
              "AB\x0C"
              "CD");  // the Disps stays
    EXPECT_EQ(record.cursor, 4);
    prog_editor_goto(&record, record.end);
    ASSERT_EQ(prog_editor_insert(0x0D, &record, nullptr), 0);
    EXPECT_EQ(text(),
              "AB\x0C"
              "CD\x0D");
    system_state.insert_mode = INSERT;
    prog_editor_goto(&record, 2);
    ASSERT_EQ(prog_editor_insert(0x0D, &record, nullptr), 0);  // splits the line
    EXPECT_EQ(text(),
              "A\x0D"
              "B\x0C"
              "CD\x0D");
    expect_rows_recounted();
}

TEST_F(ProgEditor, BaseNProgramsTakeHexDigits) {
    system_state.insert_mode = INSERT;
    open("", 1, true);
    EXPECT_EQ(record.basen, 1);
    ASSERT_EQ(prog_editor_insert(0x81, &record, nullptr), 0);  // sin
    ASSERT_EQ(prog_editor_insert('.', &record, nullptr), 0);   // refused
    ASSERT_EQ(prog_editor_insert(0x95, &record, nullptr), 0);  // log
    EXPECT_EQ(text(), "\x1D\x1B");
}

TEST_F(ProgEditor, LongLinesWrapAndRowsAreCountedLocally) {
    system_state.insert_mode = INSERT;
    // Twenty letters, then a six-character token that crosses column 21.
    open("ABCDEFGHIJKLMNOPQRST\xF7\x0C", 1);
    EXPECT_EQ(row(1), "ABCDEFGHIJKLMNOPQRSTR");
    EXPECT_EQ(row(2), "eturn");
    EXPECT_EQ(record.total_rows, 2);
    prog_editor_goto(&record, 21);
    EXPECT_EQ(record.row, 1);
    EXPECT_EQ(record.column, 21);
    prog_editor_move(30021, &record);  // over the token in one step
    EXPECT_EQ(record.cursor, 23);
    EXPECT_EQ(record.row, 2);
    for (int i = 0; i < 12; ++i) ASSERT_EQ(prog_editor_insert(0x0D, &record, nullptr), 0);
    expect_rows_recounted();
    EXPECT_EQ(record.row, 6);  // the view scrolled with the cursor
    EXPECT_GT(record.top_row, 1);
    prog_editor_move(30018, &record);
    expect_rows_recounted();
}

// UP and DOWN go to the token under the cursor's column on the row above or below: the row's
// end when that row is shorter (its new-line or Disps token, or the end of the text), the token
// that covers the column when a wide token does; UP on the first row goes to the start, DOWN
// on the last to the end.
TEST_F(ProgEditor, UpAndDownKeepTheColumn) {
    const std::string digits = "123456789012345678901234567890";  // rows of 21 and 9
    const std::string short_above =
        "12\x0D"
        "3456789";  // 12 <new line> 3456789
    const std::string disps =
        "12\x0C"
        "345";
    const std::string wide =
        "123456789\x0D"
        "A\xF7\x0C"
        "9";  // Return covers columns 2..7
    const struct {
        const std::string* text;
        int32_t from;
        int32_t key;
        int32_t to;
    } cases[] = {
        {&digits, 31, 30018, 10},    {&digits, 10, 30023, 31},    {&digits, 15, 30023, 31},
        {&digits, 25, 30018, 4},     {&digits, 3, 30018, 1},      {&digits, 25, 30023, 31},
        {&short_above, 8, 30018, 3}, {&short_above, 2, 30023, 5}, {&short_above, 3, 30023, 6},
        {&disps, 5, 30018, 2},       {&disps, 3, 30023, 6},       {&wide, 5, 30023, 12},
        {&wide, 14, 30018, 8},       {&wide, 12, 30018, 2},       {&wide, 1, 30018, 1},
    };
    for (const auto& c : cases) {
        open(*c.text, c.from);
        ASSERT_EQ(record.cursor, c.from);
        prog_editor_move(c.key, &record);
        EXPECT_EQ(record.cursor, c.to) << ::testing::PrintToString(*c.text) << " from " << c.from
                                       << (c.key == 30018 ? " up" : " down");
    }
}

// The view follows the cursor one row at a time: DOWN from the sixth row scrolls by one row,
// UP from the first row scrolls back by one; the scroll bar's range counts the rows beyond six.
TEST_F(ProgEditor, UpAndDownScrollTheViewByOneRow) {
    std::string lines;
    for (int i = 0; i < 10; ++i) lines += std::string(1, char('0' + i)) + "\x0D";
    open(lines, 1);  // ten lines and the empty row behind the last new line
    EXPECT_EQ(prog_editor_extra_rows(&record), 5);
    const struct {
        int32_t key;
        int32_t row;
        int32_t top_row;
        const char* first_row;
    } steps[] = {
        {30023, 2, 1, "0"}, {30023, 3, 1, "0"}, {30023, 4, 1, "0"}, {30023, 5, 1, "0"},
        {30023, 6, 1, "0"}, {30023, 6, 2, "1"}, {30023, 6, 3, "2"}, {30018, 5, 3, "2"},
        {30018, 4, 3, "2"}, {30018, 3, 3, "2"}, {30018, 2, 3, "2"}, {30018, 1, 3, "2"},
        {30018, 1, 2, "1"}, {30018, 1, 1, "0"},
    };
    int n = 0;
    for (const auto& s : steps) {
        prog_editor_move(s.key, &record);
        EXPECT_EQ(record.row, s.row) << "step " << n;
        EXPECT_EQ(record.top_row, s.top_row) << "step " << n;
        EXPECT_EQ(row(1).substr(0, 1), s.first_row) << "step " << n;
        ++n;
    }
}

TEST_F(ProgEditor, BracketsTakeColoursByDepth) {
    open("((((((1)))))):(", 1);
    const uint8_t expected[] = {COLOR_BLUE,    COLOR_RED,   COLOR_GREEN,
                                COLOR_MAGENTA, COLOR_BLACK, COLOR_BLUE};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(record.colours[0][c], expected[c]) << c;
    EXPECT_EQ(record.colours[0][12], COLOR_BLUE);
    EXPECT_EQ(record.colours[0][14], COLOR_BLUE);  // ':' starts again
}

TEST_F(ProgEditor, SearchNeverStopsInsideATwoByteToken) {
    open(
        "\xF7\x41"
        "A",
        1);  // a two-byte token whose trail byte is 'A', then 'A'
    const uint8_t a[] = {'A'};
    EXPECT_EQ(prog_editor_find(&record, a, 1, 0), 3);
    EXPECT_EQ(prog_editor_find(&record, a, 1, 3), 0);
}

TEST_F(ProgEditor, CutRemovesExactlyTheSelection) {
    for (const uint8_t mode : {INSERT, OVERWRITE}) {
        system_state.insert_mode = mode;
        open(std::string("AB\xF7\x00"
                         "CD",
                         6),
             2);
        prog_editor_select_start(&record);
        prog_editor_move(30021, &record);
        prog_editor_move(30021, &record);  // B and If selected, rightwards
        ASSERT_EQ(prog_editor_copy_selection(&record), 0);
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(item_clip_text()), item_clip_text_length()),
            std::string("B\xF7\x00", 3));
        record.selecting = 1;
        record.anchor = 2;
        prog_editor_cut_selection(&record, nullptr);
        EXPECT_EQ(text(), "ACD") << int(mode);
        EXPECT_EQ(record.cursor, 2);
        // Leftwards from D over C.
        prog_editor_goto(&record, 3);
        prog_editor_select_start(&record);
        prog_editor_move(30020, &record);
        prog_editor_cut_selection(&record, nullptr);
        EXPECT_EQ(text(), "AD") << int(mode);
        expect_rows_recounted();
    }
}

// The editor's 88 menus: every one is there, every item that opens or turns to a menu reaches one
// of them, every token item names a token with a display text, and every other label has a
// caption to draw.
TEST(ProgEditorMenus, TheTreesHangTogether) {
    fkey_reset_state();
    prog_editor_register_menus();
    for (int32_t id = 20; id <= 107; ++id) {
        FkeyMenu menu{};
        ASSERT_EQ(fkey_get_menu_items(id, &menu), 1) << "menu " << id;
        for (int slot = 0; slot < FKEY_SLOTS; ++slot) {
            const FkeyMenuItem& item = menu.items[slot];
            const std::string where =
                "menu " + std::to_string(id) + " F" + std::to_string(slot + 1);
            if (item.label == FKEY_LABEL_EMPTY) continue;
            if (item.kind == FKEY_KIND_OPEN_MENU || item.kind == FKEY_KIND_NEXT_PAGE) {
                EXPECT_TRUE(item.value >= 20 && item.value <= 107) << where;
            }
            if (item.label == FKEY_LABEL_TOKEN) {
                EXPECT_EQ(item.kind, FKEY_KIND_CHAR) << where;
                uint8_t text[TOKEN_TEXT_BUFFER] = {};
                tok_text(text, static_cast<uint32_t>(item.value));
                EXPECT_NE(text[0], 0) << where;
                EXPECT_NE(std::string(reinterpret_cast<char*>(text)), "@") << where;
            } else {
                EXPECT_NE(fkey_label_caption(item.label), nullptr)
                    << where << " label " << item.label;
            }
        }
    }
    fkey_reset_state();
}

}  // namespace

namespace {

// Single steps answer the cells they pass: a token its width, a new-line token the rest of its
// row as well, a token that crosses column 21 its width; nothing at either end.
TEST_F(ProgEditor, SingleStepsAnswerTheCellsPassed) {
    open(
        "AB\x0D"
        "C\x81",
        1);  // A B new-line C sin
    const struct {
        int32_t from;
        bool right;
        int32_t passed;
        int32_t to;
    } steps[] = {
        {1, true, 1, 2}, {3, true, 19, 4}, {4, false, 19, 3}, {5, true, 4, 6},
        {6, true, 0, 6}, {1, false, 0, 1}, {6, false, 4, 5},
    };
    for (const auto& s : steps) {
        prog_editor_goto(&record, s.from);
        const int32_t passed = s.right ? prog_editor_right(&record) : prog_editor_left(&record);
        EXPECT_EQ(passed, s.passed) << s.from << (s.right ? " right" : " left");
        EXPECT_EQ(record.cursor, s.to) << s.from;
    }
    open("ABCDEFGHIJKLMNOPQRST\xF7\x0C", 21);  // Return crosses column 21
    EXPECT_EQ(prog_editor_right(&record), 6);
    EXPECT_EQ(prog_editor_left(&record), 6);
}

TEST_F(ProgEditor, XThetaTByModeAndBaseN) {
    const struct {
        bool base_n;
        uint8_t mode;
        std::string inserted;
    } cases[] = {
        {false, 0, "\x90"}, {false, 1, "\xCE"}, {false, 2, "T"},
        {false, 7, "\x90"}, {true, 1, "\x1A"},
    };
    system_state.insert_mode = INSERT;
    for (const auto& c : cases) {
        open("", 1, c.base_n);
        system_state.func_type = c.mode;
        prog_editor_xthetat(&record, nullptr);
        EXPECT_EQ(text(), c.inserted) << int(c.mode);
    }
    system_state.func_type = 0;
}

TEST_F(ProgEditor, ClipKeysSelectAndPastePutsTheClipboardIn) {
    system_state.insert_mode = INSERT;
    open("ABCD", 2);
    prog_editor_select_move(&record, 30043);  // CLIP right
    prog_editor_select_move(&record, 30043);
    EXPECT_EQ(record.selecting, 1);
    EXPECT_EQ(record.anchor, 2);
    EXPECT_EQ(record.cursor, 4);
    ASSERT_EQ(prog_editor_copy_selection(&record), 0);  // "BC"
    prog_editor_goto(&record, 5);
    prog_editor_paste(&record, nullptr, 1);
    EXPECT_EQ(text(), "ABCDBC");
    prog_editor_paste(&record, nullptr, 0);  // no other source
    EXPECT_EQ(text(), "ABCDBC");
    open("12", 1, true);  // Base-N: no selection and no paste
    prog_editor_select_move(&record, 30043);
    EXPECT_EQ(record.selecting, 0);
    prog_editor_paste(&record, nullptr, 1);
    EXPECT_EQ(text(), "12");
}

TEST_F(ProgEditor, BracketColoursRowsAndItemText) {
    open("((1)):(\x0D(((2)))\x0D\x0D\x0D\x0D\x0D\x0D", 1);
    const auto laid_out = record.colours[1][2];
    std::memset(record.colours, 0, sizeof record.colours);
    prog_editor_bracket_colours(&record);
    EXPECT_EQ(record.colours[0][0], COLOR_BLUE);
    EXPECT_EQ(record.colours[0][1], COLOR_RED);
    EXPECT_EQ(record.colours[0][4], COLOR_BLUE);
    EXPECT_EQ(record.colours[0][6], COLOR_BLUE);   // after ':'
    EXPECT_EQ(record.colours[1][2], COLOR_GREEN);  // a new line starts again
    EXPECT_EQ(record.colours[1][2], laid_out);
    // Eight display rows: two beyond the six shown.
    EXPECT_EQ(record.total_rows, 8);
    EXPECT_EQ(prog_editor_extra_rows(&record), 2);
    uint32_t size = 0;
    const uint8_t* t = prog_editor_item_text("P", &size);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(size, uint32_t(text().size()) + 11);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t), text().size()), text());
}

}  // namespace
