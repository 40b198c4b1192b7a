// Notebook lines through the headless calculator. Text lines drawn with a CLIP selection: a
// selection that runs past a line's end shows the cell after its last character selected (the
// line break is part of it), a line that the selection ends at the start of shows nothing
// selected, and a selection ending behind a space swallowed at a row end shows the characters
// before it. The block cursor after INS. The menus and keys follow the type of the line under the
// cursor. A picture file without its header is refused. Every screen is saved as a PNG in the
// build folder for review.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "apps/runmat/tests/new_notebook_fixture.h"
#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/files/picture_file.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/picture_files.h"
#include "testsupport/test_output.h"

namespace {

// Screen row of the top of document row r below the title (the status bar is 24 rows, the
// title band the first 24 content rows).
constexpr int32_t kFirstLineY = 48;

class NotebookLines : public NewNotebookTest {
  protected:
    void SetUp() override { open_new_notebook("qel_notebook_lines_"); }
    static std::string text(int32_t n) {
        const uint8_t* t = linedoc_line_text(n);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string("<none>");
    }
    // A cell drawn selected in the plain CLIP style is white on black: most of it is black.
    bool cell_selected(int32_t row_y, int32_t column) const {
        const int black =
            headless_count(*calc, 18 * column, row_y, 18 * column + 17, row_y + 23, RGB565_BLACK);
        return black > 18 * 24 / 2;
    }
    void png(const std::string& name) const {
        EXPECT_TRUE(calc->save_png(test_output_path("notebook_lines_" + name + ".png")));
    }
};

// "ABC", an empty line and "DEF"; CLIP at the start of "DEF" and up twice: the selection runs
// from the start of "ABC" to the start of "DEF".
TEST_F(NotebookLines, SelectionOverLineEndsShowsTheEndCells) {
    ASSERT_TRUE(calc->type("SHIFT ALPHA XTT LOG LN ALPHA EXE EXE SHIFT ALPHA SIN COS TAN ALPHA"));
    ASSERT_EQ(text(1), "ABC");
    ASSERT_EQ(text(2), "");
    ASSERT_EQ(text(3), "DEF");
    ASSERT_TRUE(calc->type("LEFT LEFT LEFT SHIFT 8 UP UP"));
    png("over_line_ends");
    ASSERT_EQ(system_state.shift_state, KEY_STATE_CLIP);
    ASSERT_EQ(linedoc_state.current_line, 1);
    ASSERT_EQ(linedoc_state.anchor_line, 3);
    struct Case {
        int32_t line;  // document line 1..3
        int32_t column;
        bool selected;
    };
    const Case cases[] = {
        {1, 0, true},  {1, 1, true},
        {1, 2, true},  {1, 3, true},   // the cell after "ABC": its line end is selected
        {1, 4, false}, {2, 0, true},   // the empty line between is selected whole
        {2, 1, false}, {3, 0, false},  // nothing of "DEF": the selection ends before it
        {3, 1, false}, {3, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell_selected(kFirstLineY + 24 * (c.line - 1), c.column), c.selected)
            << "line " << c.line << " column " << c.column;
    }
}

// "ABC", twenty-one sevens and "8"; CLIP at the start of "8" and up until "ABC": the line of
// sevens lies between and is selected whole; its sevens fill their row, so the empty row below
// them is drawn empty, with no selected cell.
TEST_F(NotebookLines, FullLineBetweenKeepsItsEmptyRowEmpty) {
    std::string keys = "SHIFT ALPHA XTT LOG LN ALPHA EXE ";
    for (int i = 0; i < 21; ++i) keys += "7 ";
    ASSERT_TRUE(calc->type(keys + "EXE 8"));
    ASSERT_EQ(text(2), std::string(21, '7'));
    ASSERT_EQ(linedoc_line_height(2), 48);
    ASSERT_TRUE(calc->type("LEFT SHIFT 8 UP UP UP"));
    png("full_line_between");
    ASSERT_EQ(linedoc_state.current_line, 1);
    ASSERT_EQ(linedoc_state.anchor_line, 3);
    const int32_t sevens_y = kFirstLineY + 24;
    for (int32_t column = 0; column < 21; ++column) {
        EXPECT_TRUE(cell_selected(sevens_y, column)) << "column " << column;
    }
    EXPECT_FALSE(cell_selected(sevens_y + 24, 0)) << "the empty row";
    EXPECT_FALSE(cell_selected(sevens_y + 48, 0)) << "8";
}

// Twenty-one sevens, a space and "89": the space is swallowed at the end of the first row. The
// cursor at the start of the second row, CLIP and LEFT step over the space: the last seven and
// the space are selected, and the last seven is drawn selected.
TEST_F(NotebookLines, SelectionEndingAfterASwallowedSpaceShowsItsCharacters) {
    std::string keys;
    for (int i = 0; i < 21; ++i) keys += "7 ";
    ASSERT_TRUE(calc->type(keys + "ALPHA . 8 9"));
    ASSERT_EQ(text(1), std::string(21, '7') + " 89");
    ASSERT_EQ(linedoc_line_height(1), 48);
    ASSERT_TRUE(calc->type("LEFT LEFT SHIFT 8 LEFT"));
    png("after_swallowed_space");
    ASSERT_EQ(system_state.shift_state, KEY_STATE_CLIP);
    for (int32_t column = 0; column < 21; ++column) {
        EXPECT_EQ(cell_selected(kFirstLineY, column), column == 20) << "column " << column;
    }
    EXPECT_FALSE(cell_selected(kFirstLineY + 24, 0)) << "8";
    EXPECT_FALSE(cell_selected(kFirstLineY + 24, 1)) << "9";
}

}  // namespace

namespace {

// INS inside a text line sets the insert-mode byte to 1 and the cursor becomes the block; the
// next key that goes into the line (a character typed, a cursor key) sets it back to insert, and
// the cursor is the insert cursor again.
TEST_F(NotebookLines, InsertModeByteOneShowsTheBlockCursor) {
    ASSERT_TRUE(calc->type("SHIFT ALPHA XTT LOG LN ALPHA LEFT LEFT"));
    ASSERT_EQ(text(1), "ABC");
    EXPECT_NE(lcd_cursor.shape.load(), 64);
    struct Case {
        const char* keys;
        uint8_t insert_mode;
        bool block;
    };
    const Case cases[] = {
        {"SHIFT DEL", 1, true},
        {"7", 2, false},
        {"SHIFT DEL", 1, true},
        {"RIGHT", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(calc->type(c.keys));
        EXPECT_EQ(system_state.insert_mode, c.insert_mode);
        EXPECT_EQ(lcd_cursor.shape.load() == 64, c.block);
        if (c.block) png("block_cursor");
    }
}

// A picture file whose picture header does not begin "ZR" is refused with " Data ERROR" and no
// picture line is inserted.
TEST_F(NotebookLines, PictureWithoutItsHeaderIsRefused) {
    bool ok = false;
    (void)write_test_picture("Z.jq3", PICTURE_FORMAT_RGB565, 384, 216, &ok);
    ASSERT_TRUE(ok);
    std::filesystem::path file;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(user)) {
        if (entry.path().filename() == "Z.jq3") file = entry.path();
    }
    ASSERT_FALSE(file.empty());
    {
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(33);
        bytes.put('Q');  // "ZQ"
    }
    // Second page, INSERT, PICTURE: the picture files; EXE chooses the only one.
    ASSERT_TRUE(calc->type("F6 F3 F4 EXE"));
    png("picture_no_header");
    EXPECT_GT(headless_count(*calc, 0, 48, 383, 191, disp_palette_color(COLOR_BLUE)), 1000)
        << "the error box's frame";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(linedoc_state.line_count, 2);
    EXPECT_NE(line_type_byte(linedoc_line_type(1)), LINE_PICTURE);
}

// The notebook's menus and keys follow the line under the cursor: on a strip CLIP is off and
// the strip menus are in force; back on a text line the text menus return and the bar goes
// back to its first page. Between two text lines nothing changes: the page shown stays.
TEST_F(NotebookLines, MenusFollowTheLineType) {
    const auto first_menu = []() {
        FkeyMenu m{};
        (void)fkey_get_menu_items(0, &m);
        return std::string(reinterpret_cast<const char*>(&m), sizeof m);
    };
    ASSERT_TRUE(calc->type("7 EXE 8"));
    const std::string text_menu = first_menu();
    // STRIP (F2) and the first kind of the strip list: a strip above the line "8".
    ASSERT_TRUE(calc->type("F2 EXE"));
    ASSERT_EQ(line_type_byte(linedoc_line_type(2)), LINE_STRIP);
    const std::string strip_menu = first_menu();
    ASSERT_NE(strip_menu, text_menu);
    png("strip_line_menus");
    struct Case {
        const char* keys;
        int32_t line;
        bool clip_off;
        bool strip_menus;
        int32_t menu;  // the menu on the bar
    };
    const Case cases[] = {
        {"DOWN", 3, false, false, 0},
        {"F6", 3, false, false, 1},  // the text menus' second page
        {"UP", 2, true, true, 0},    // other menus: back to the first page
        {"UP", 1, false, false, 0},
        {"F6", 1, false, false, 1},
        {"DOWN DOWN", 3, false, false, 0},  // over the strip and back to a text line
        {"F6 UP UP", 1, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(calc->type(c.keys));
        EXPECT_EQ(linedoc_state.current_line, c.line);
        EXPECT_EQ((key_mask & KEY_MASK_CLIP) != 0, c.clip_off);
        EXPECT_EQ(first_menu(), c.strip_menus ? strip_menu : text_menu);
        EXPECT_EQ(fkey_current_menu(), c.menu);
    }
}

}  // namespace
