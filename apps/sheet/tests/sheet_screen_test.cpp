// The Spreadsheet through the headless calculator: opened from the main menu, numbers and
// formulas typed into cells and recalculated, the edit line's entry kinds and its refused
// entries, the cursor at the sheet's edges and Go To, the header strips, the cell colours and
// frames at their pixels, and the bulk edits of the menus (clear, delete all, copy and paste).
// Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_files.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_sheet.h"
#include "eval/sheet/sheet_condfmt.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_cond_record.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_stat_items.h"
#include "storage/sheet/sheet_store.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "sysui/fkey_menu.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

namespace {

constexpr int32_t kMsgSpreadsheet = 1673;
constexpr uint16_t kHeader = 0x07FF;

// Keys of the texts typed into cells: "=" is SHIFT ".", the letters come with ALPHA.
const char* const kEquals = "SHIFT .";

// Whether the cell's stored number is n.
bool value_is(int column, int row, int n) {
    BcdNumber v{};
    if (sheet_cell_value_get(sheet_current.name, row, v, column) == 0) return false;
    return gnum_eq(v, gnum_int(n));
}

std::string formula(int column, int row) {
    const uint8_t* t = sheet_cell_formula_fetch(column, sheet_current.name, row);
    return t != nullptr ? reinterpret_cast<const char*>(t) : "<none>";
}

std::string string_text(int column, int row) {
    const uint8_t* t = sheet_cell_string_fetch(column, sheet_current.name, row);
    return t != nullptr ? reinterpret_cast<const char*>(t) : "<none>";
}

BcdNumber value_of(const CalcValue& v) {
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    return n;
}

bool has_value(int column, int row) {
    BcdNumber n{};
    return sheet_cell_value_get(sheet_current.name, row, n, column) != 0;
}

class SheetApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgSpreadsheet);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("sheet_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("sheet_" + name + ".png"));
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(SheetApp, NumbersAndAFormulaTypedIntoCells) {
    EXPECT_STREQ(sheet_current.name, "SHEET");
    png("empty");
    // 2 in A1; EXE moves the cursor down (Move: Lower).
    ASSERT_TRUE(calc->type("2 EXE"));
    EXPECT_TRUE(value_is(1, 1, 2));
    // =A1*3 in B1.
    ASSERT_TRUE(calc->type(std::string("UP RIGHT ") + kEquals + " ALPHA XTT 1 * 3 EXE"));
    EXPECT_EQ(formula(2, 1),
              "=A1\xA9"
              "3");  // the multiplication token
    EXPECT_TRUE(value_is(2, 1, 6));
    png("formula");
    // Changing A1 recalculates B1 (Auto Calc On).
    ASSERT_TRUE(calc->type("UP LEFT 5 EXE"));
    EXPECT_TRUE(value_is(2, 1, 15));
    // A value entry is evaluated once and stored as a number, not as a formula.
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    EXPECT_TRUE(value_is(1, 2, 3));
    EXPECT_EQ(formula(1, 2), "<none>");
    png("values");
}

TEST_F(SheetApp, EntryKindsAndRefusedEntries) {
    // "=" alone: Syntax ERROR and the line stays; AC and a value then store normally.
    ASSERT_TRUE(calc->type(kEquals));
    ASSERT_TRUE(calc->type("EXE"));
    png("syntax_box");
    ASSERT_TRUE(calc->type("EXIT AC 4 EXE"));
    EXPECT_TRUE(value_is(1, 1, 4));
    // Missing brackets are completed.
    ASSERT_TRUE(calc->type(std::string(kEquals) + " ( ALPHA XTT 1 + 2 EXE"));
    EXPECT_EQ(formula(1, 2),
              "=(A1\x89"
              "2)");  // the addition token
    EXPECT_TRUE(value_is(1, 2, 6));
    // 2i is complex: refused with the box of code 67, the line kept.
    ASSERT_TRUE(calc->type("2 SHIFT 0 EXE"));
    png("complex_box");
    EXPECT_FALSE(has_value(1, 3));
    ASSERT_TRUE(calc->type("EXIT DEL DEL 7 EXE"));
    EXPECT_TRUE(value_is(1, 3, 7));
    // An apostrophe starts a string: stored with a quote character in front.
    ASSERT_TRUE(calc->type("ALPHA EXP ALPHA XTT EXE"));
    EXPECT_EQ(string_text(1, 4), "\"A");
    EXPECT_FALSE(has_value(1, 4));
    // EXIT leaves the cell as it was.
    ASSERT_TRUE(calc->type("UP 9 EXIT"));
    EXPECT_TRUE(value_is(1, 3, 7));
    png("entries");
}

// VARS V-WIN X min is Xmin, a token whose second byte is 0: the edit line, which ends at its
// first 0, refuses it, and the keys after it are typed at the end of what the line holds (they
// once went past the end of the text).
TEST_F(SheetApp, XminIsRefusedByTheEditLine) {
    ASSERT_TRUE(calc->type("1 + VARS F1 F1 F1 2"));
    png("xmin_refused");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(value_is(1, 1, 3));
}

TEST_F(SheetApp, CursorAtTheEdgesAndGoTo) {
    // F1..F6 of menu 3 page: EDIT (F2), JUMP (F4) -> GO (F1).
    ASSERT_TRUE(calc->type("F2 F4 F1 ALPHA LOG 0 EXE"));  // "B0": Range ERROR
    png("goto_range_box");
    ASSERT_TRUE(calc->type("EXIT"));
    // The field keeps "B0" with the cursor at its start; retyped as Z999.
    ASSERT_TRUE(calc->type("AC ALPHA 0 9 9 9 EXE"));
    png("goto_z999");
    // Z999 is the last cell: W is the first column shown and 995 the first row.
    ASSERT_TRUE(calc->type("3 EXE"));
    EXPECT_TRUE(value_is(26, 999, 3));
    // DOWN at 999 and RIGHT at Z do nothing; the entry stays in Z999.
    ASSERT_TRUE(calc->type("RIGHT DOWN 4 EXE"));
    EXPECT_TRUE(value_is(26, 999, 4));
    // Column W shows first: its header cell at x 47..129 holds a letter in black on cyan
    // except the cursor column Z, which is the fourth (x 299..381) and black.
    EXPECT_GT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000);
    EXPECT_EQ(headless_count(*calc, 299, 24, 381, 45, kHeader), 0);
    png("edges");
}

TEST_F(SheetApp, GridColoursAndTheCursorFrame) {
    // Attribute 0x14: blue background, red text.
    sheet_attr_set(1, 1, 0x14);
    ASSERT_TRUE(calc->type("8 EXE"));
    png("colours");
    EXPECT_EQ(calc->pixel(48, 48), disp_palette_color(COLOR_BLUE));
    EXPECT_GT(headless_count(*calc, 84, 47, 126, 69, disp_palette_color(COLOR_RED)), 5);
    // The grid lines at x 46, 130, 214, 298 and 382 (rows below the cursor frame).
    for (int x : {46, 130, 214, 298, 382}) EXPECT_EQ(calc->pixel(x, 130), 0x0000) << x;
    for (int y : {46, 70, 94, 118, 142, 166}) EXPECT_EQ(calc->pixel(200, y), 0x0000) << y;
    // The cursor frame on A2 (after EXE): three black pixels at its outer edge, then white.
    ASSERT_TRUE(calc->type("UP"));
    EXPECT_EQ(calc->pixel(48, 48), 0xFFFF);
    EXPECT_EQ(calc->pixel(45, 58), 0x0000);
    EXPECT_EQ(calc->pixel(47, 58), 0x0000);
    EXPECT_EQ(calc->pixel(48, 58), 0xFFFF);
    // The header cells of the cursor's column and row are black, the others cyan.
    EXPECT_EQ(headless_count(*calc, 47, 24, 129, 45, kHeader), 0);
    EXPECT_GT(headless_count(*calc, 131, 24, 213, 45, kHeader), 1000);
    EXPECT_EQ(headless_count(*calc, 1, 47, 45, 69, kHeader), 0);
    EXPECT_GT(headless_count(*calc, 1, 71, 45, 93, kHeader), 500);
}

TEST_F(SheetApp, ClearDeleteAllAndCopyPaste) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE UP UP UP"));
    // COPY A1 (EDIT F2, COPY F2), paste into C2 (RIGHT RIGHT DOWN, PASTE F1), then EXIT.
    ASSERT_TRUE(calc->type("F2 F2 RIGHT RIGHT DOWN"));
    png("paste_block");
    ASSERT_TRUE(calc->type("F1 EXIT"));
    EXPECT_TRUE(value_is(3, 2, 1));
    EXPECT_TRUE(value_is(1, 1, 1));
    // CLIP A1:A2, CLEAR (F5) CONTENT (F1).
    ASSERT_TRUE(calc->type("EXIT LEFT LEFT UP SHIFT 8 DOWN"));
    png("selection");
    ASSERT_TRUE(calc->type("F5 F1"));
    EXPECT_FALSE(has_value(1, 1));
    EXPECT_FALSE(has_value(1, 2));
    EXPECT_TRUE(value_is(1, 3, 3));
    // DEL clears the cursor cell.
    // The first EXIT closes the CLEAR menu, the second ends the selection.
    ASSERT_TRUE(calc->type("EXIT EXIT DOWN DEL"));
    EXPECT_FALSE(has_value(1, 3));
    // DELETE ALL (DELETE F3, ALL F3): F6 keeps the sheet, F1 empties it.
    ASSERT_TRUE(calc->type("F3 F3"));
    png("delete_all");
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_TRUE(value_is(3, 2, 1));
    ASSERT_TRUE(calc->type("F3 F3 F1"));
    EXPECT_FALSE(has_value(3, 2));
    EXPECT_STREQ(sheet_current.name, "SHEET");
}

TEST_F(SheetApp, HeaderStripsAndWholeRows) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE"));
    // UP from row 1 reaches the letter strip; DOWN returns to row 1 of that column.
    ASSERT_TRUE(calc->type("UP UP UP UP"));
    png("letter_strip");
    ASSERT_TRUE(calc->type("DOWN 9 EXE"));
    EXPECT_TRUE(value_is(1, 1, 9));
    // LEFT from column A reaches the row strip; DELETE (F3) deletes row 2 there.
    ASSERT_TRUE(calc->type("LEFT"));
    png("row_strip");
    ASSERT_TRUE(calc->type("F3"));
    EXPECT_TRUE(value_is(1, 2, 3));
    EXPECT_FALSE(has_value(1, 3));
    // On the letter strip: EDIT (F2), SORTASC (F3) sorts the whole column.
    ASSERT_TRUE(calc->type("UP UP RIGHT F2 F3"));
    EXPECT_TRUE(value_is(1, 1, 3));
    EXPECT_TRUE(value_is(1, 2, 9));
    ASSERT_TRUE(calc->type("EXIT DOWN LEFT"));
    // The corner of both strips: an empty function-key bar.
    ASSERT_TRUE(calc->type("UP UP"));
    png("corner");
    ASSERT_TRUE(calc->type("RIGHT DOWN"));
}

TEST_F(SheetApp, SortKeepsEachValuesColours) {
    // A1:A5 hold 3, empty, 1, 2, empty; A1 is blue with red text.
    ASSERT_TRUE(calc->type("3 EXE DOWN 1 EXE 2 EXE"));
    sheet_attr_set(1, 1, 0x14);
    // CLIP A1:A5, EDIT (F2), next page (F6), SORTASC (F2).
    ASSERT_TRUE(calc->type("UP UP UP UP SHIFT 8 DOWN DOWN DOWN DOWN"));
    png("sort_selection");
    ASSERT_TRUE(calc->type("F2 F6 F2"));
    EXPECT_TRUE(value_is(1, 1, 1));
    EXPECT_TRUE(value_is(1, 2, 2));
    EXPECT_TRUE(value_is(1, 3, 3));
    EXPECT_FALSE(has_value(1, 4));
    EXPECT_FALSE(has_value(1, 5));
    EXPECT_EQ(sheet_attr_get(1, 3), 0x14);
    EXPECT_EQ(sheet_attr_get(1, 1), SHEET_ATTR_DEFAULT);
    png("sorted");
    // A string in the range stops the sort with nothing changed.
    ASSERT_TRUE(calc->type("EXIT EXIT DOWN ALPHA EXP ALPHA XTT EXE"));
    ASSERT_TRUE(calc->type("UP UP UP UP SHIFT 8 DOWN DOWN DOWN DOWN F2 F6 F3"));
    png("sort_string_box");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(value_is(1, 1, 1));
    EXPECT_TRUE(value_is(1, 3, 3));
}

TEST_F(SheetApp, SequenceFillStoreAndRecall) {
    // Sequence X^2, X, 1, 3, 1 from B2 (EDIT F2, SEQ F5).
    ASSERT_TRUE(calc->type("RIGHT DOWN F2 F5"));
    // EXE on a line moves on to the next one.
    ASSERT_TRUE(calc->type("XTT ^ 2 EXE XTT EXE 1 EXE 3 EXE 1 EXE"));
    png("sequence_form");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(value_is(2, 2, 1));
    EXPECT_TRUE(value_is(2, 3, 4));
    EXPECT_TRUE(value_is(2, 4, 9));
    png("sequence_done");
    // FILL A1:A3 with 7 (select, EDIT F2, next page F6, FILL F1; the formula line, EXE).
    ASSERT_TRUE(calc->type("EXIT LEFT UP SHIFT 8 DOWN DOWN F2 F6 F1"));
    ASSERT_TRUE(calc->type("DOWN 7 EXE EXE"));
    for (int r = 1; r <= 3; ++r) EXPECT_TRUE(value_is(1, r, 7)) << r;
    // A1:B3 into a vector: refused with code 28; into Mat A: a 3 x 2 matrix.
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT UP UP SHIFT 8 DOWN DOWN RIGHT F6 F3 F5"));
    ASSERT_TRUE(calc->type("DOWN ALPHA XTT EXE EXE"));
    png("store_vector_box");
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    uint16_t rows = 0;
    uint16_t columns = 0;
    EXPECT_NE(item_matrix_dims(1, rows, columns, ITEM_VECTOR), 0);
    // The command ended the selection: A1:B3 again, MAT (F4).
    ASSERT_TRUE(calc->type("LEFT UP UP SHIFT 8 DOWN DOWN RIGHT F4 DOWN ALPHA XTT EXE EXE"));
    ASSERT_EQ(item_matrix_dims(1, rows, columns, ITEM_MATRIX), 0);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 2);
    CalcValue element{};
    ASSERT_EQ(item_matrix_read_element(1, element, 3, 2, ITEM_MATRIX), 0);
    EXPECT_TRUE(gnum_eq(value_of(element), gnum_int(4)));  // B3 of the sequence
    ASSERT_EQ(item_matrix_read_element(1, element, 2, 1, ITEM_MATRIX), 0);
    EXPECT_TRUE(gnum_eq(value_of(element), gnum_int(7)));
    // List 1 = {5, 6} recalled into D1 (RECALL F4, LIST F1): down the column.
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 1, 2), 0);
    for (int i = 0; i < 2; ++i) {
        CalcValue v{};
        const BcdNumber n = gnum_int(5 + i);
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 1, i + 1, v), 0);
    }
    // EXIT until the second page (its root since F6) shows; more EXITs change nothing.
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT EXIT RIGHT RIGHT UP UP F4 F1"));
    png("recall_form");
    ASSERT_TRUE(calc->type("1 EXE EXE"));
    EXPECT_TRUE(value_is(4, 1, 5));
    EXPECT_TRUE(value_is(4, 2, 6));
    png("recalled");
}

// The Fill form: the title in blue, "Formula" above "Cell Range", each with ":" at column 11,
// the cell line chosen at the start. "Cell Range" stays whole while the range is typed, and EXE
// on the cell line hands the typing on to the formula (the formula typed next used to land in
// the range and give Syntax ERROR).
TEST_F(SheetApp, FillFormTakesTheFormulaAfterTheRange) {
    constexpr uint16_t kBlack = 0x0000;
    constexpr uint16_t kBlue = 0x001F;
    // Text row r of the content (0-based) on the screen, and cell column c.
    const auto row_y = [](int r) { return 24 + 24 * r; };
    const auto cell_x = [](int c) { return 18 * c; };
    ASSERT_TRUE(calc->type("SHIFT 8 DOWN DOWN F2 F6 F1"));
    png("fill_form");
    EXPECT_GT(headless_count(*calc, 0, row_y(0), 383, row_y(0) + 23, kBlue), 50) << "blue title";
    EXPECT_EQ(headless_count(*calc, 0, row_y(0), 383, row_y(0) + 23, kBlack), 0);
    // The formula line is not chosen (black on white), the cell line is (white on black).
    EXPECT_LT(headless_count(*calc, 0, row_y(1), cell_x(9) + 17, row_y(1) + 23, kBlack), 400);
    EXPECT_GT(headless_count(*calc, 0, row_y(2), cell_x(9) + 17, row_y(2) + 23, kBlack), 1500);
    for (int r : {1, 2}) {
        EXPECT_GT(
            headless_count(*calc, cell_x(10), row_y(r), cell_x(10) + 17, row_y(r) + 23, kBlack), 4)
            << "\":\" on row " << r;
    }
    // Typing the range: the label's last letter ("e" in column 10) stays.
    ASSERT_TRUE(calc->type("RIGHT"));
    png("fill_range_typing");
    const int label_end =
        headless_count(*calc, cell_x(9), row_y(2), cell_x(9) + 17, row_y(2) + 23, kBlack);
    EXPECT_GT(label_end, 20) << "the label's last letter";
    EXPECT_LT(label_end, 18 * 24 - 20) << "the label's last letter";
    // EXE stores the range and moves on to the formula: 7 EXE fills it, EXE runs.
    ASSERT_TRUE(calc->type("EXE 7 EXE"));
    png("fill_formula_typed");
    ASSERT_TRUE(calc->type("EXE"));
    for (int r = 1; r <= 3; ++r) EXPECT_TRUE(value_is(1, r, 7)) << r;
}

// The position of the name among the sheets as the list shows them.
int list_index(const char* name) {
    char names[8][9] = {};
    const int n = sheet_list_page(names, 1);
    for (int i = 0; i < n; ++i) {
        if (std::strcmp(names[i], name) == 0) return i;
    }
    return -1;
}

TEST_F(SheetApp, NewSaveAsOpenAndDeleteSheets) {
    // NEW (FILE F1, NEW F1): the name is typed in alpha lock.
    ASSERT_TRUE(calc->type("F1 F1"));
    png("name_input");
    // The name's first letter, typed, stands in the first place after "[" (column 2).
    ASSERT_TRUE(calc->type("XTT LOG"));
    png("name_typed");
    EXPECT_GT(headless_count(*calc, 18, 48, 35, 71, 0x0000), 20) << "A";
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_STREQ(sheet_current.name, "AB");
    EXPECT_FALSE(has_value(1, 1));
    ASSERT_TRUE(calc->type("5 EXE"));
    EXPECT_TRUE(value_is(1, 1, 5));
    // SAVE.AS onto the existing "AB" asks first; No keeps the name line, EXIT leaves it.
    ASSERT_TRUE(calc->type("F1 F3 XTT LOG EXE"));
    png("overwrite_box");
    ASSERT_TRUE(calc->type("F6 EXIT"));
    EXPECT_STREQ(sheet_current.name, "AB");
    // The FILE menu stays open after a cancelled command: EXIT closes it.
    ASSERT_TRUE(calc->type("EXIT"));
    // SAVE.AS "A": a copy becomes current.
    ASSERT_TRUE(calc->type("F1 F3 XTT EXE"));
    png("saved_as");
    EXPECT_STREQ(sheet_current.name, "A");
    EXPECT_TRUE(value_is(1, 1, 5));
    EXPECT_EQ(sheet_count(), 3);
    // OPEN "SHEET" from the list (the FILE menu is still open after SAVE.AS).
    ASSERT_TRUE(calc->type("F2"));
    png("sheet_list");
    const int at = list_index("SHEET");
    ASSERT_GE(at, 0);
    for (int i = 0; i < at; ++i) ASSERT_TRUE(calc->type("DOWN"));
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_STREQ(sheet_current.name, "SHEET");
    EXPECT_FALSE(has_value(1, 1));
    // Delete the current sheet from the list: the selected remaining one becomes current.
    // (OPEN put the menus back to the base menu.)
    ASSERT_TRUE(calc->type("F1 F2"));
    for (int i = 0; i < at; ++i) ASSERT_TRUE(calc->type("DOWN"));
    ASSERT_TRUE(calc->type("F1"));
    png("delete_sheet_box");
    ASSERT_TRUE(calc->type("F1 EXIT"));
    EXPECT_EQ(sheet_count(), 2);
    EXPECT_EQ(list_index("SHEET"), -1);
    EXPECT_TRUE(std::strcmp(sheet_current.name, "A") == 0 ||
                std::strcmp(sheet_current.name, "AB") == 0)
        << sheet_current.name;
    EXPECT_TRUE(value_is(1, 1, 5));
}

// The first condition of the cell as stored: comparison kind, value text and format byte.
struct FirstCondition {
    int kind;
    std::string value;
    int format;
};
FirstCondition first_condition(int column, int row) {
    SheetCondSet set{};
    if (sheet_cond_read(set, sheet_current.name, column, row) == 0) return {0, "<none>", 0};
    return {set.cmp_kind[0][0], reinterpret_cast<const char*>(set.value1[0]), set.format[0][0]};
}

TEST_F(SheetApp, ConditionalFormatSetEditedAndDeleted) {
    // A1:A5 hold 1..5; CLIP A1:A5, next page (F6), CONDIT (F5).
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE"));
    ASSERT_TRUE(calc->type("UP UP UP UP UP SHIFT 8 DOWN DOWN DOWN DOWN F6 F5"));
    png("condfmt_open");
    // CMP (F3), ">" (F5); the Value line (two lines down) takes 2+3-2, stored as its value 3.
    ASSERT_TRUE(calc->type("F3 F5 EXIT DOWN DOWN 2 + 3 - 2 EXE"));
    // FORMAT (F4), STYLE (F1): text colour red (item 1, hot key 3), background blue (item 2,
    // hot key 2); the paint style of the starting byte 0xF0 (checker) stays.
    ASSERT_TRUE(calc->type("F4 F1 1 3 2 2 EXIT EXIT"));
    png("condfmt_dialog");
    ASSERT_TRUE(calc->type("EXE"));
    png("condfmt_applied");
    const uint16_t blue = disp_palette_color(COLOR_BLUE);
    // Each cell's colour, stored condition, and the pixels of rows 3 and 4 (a checker fill:
    // even x + y blue, odd white).
    struct Case {
        int row;
        int colour;
        int kind;
        const char* value;
    };
    for (const Case& c : {Case{1, 0xF0, 5, "3"}, Case{3, 0xF0, 5, "3"}, Case{4, 0x94, 5, "3"},
                          Case{5, 0x94, 5, "3"}}) {
        EXPECT_EQ(sheet_cell_colour(1, c.row), c.colour) << c.row;
        const FirstCondition f = first_condition(1, c.row);
        EXPECT_EQ(f.kind, c.kind) << c.row;
        EXPECT_EQ(f.value, c.value) << c.row;
        EXPECT_EQ(f.format, 0x94) << c.row;
    }
    EXPECT_EQ(calc->pixel(50, 126), blue);
    EXPECT_EQ(calc->pixel(51, 126), 0xFFFF);
    EXPECT_EQ(calc->pixel(50, 102), 0xFFFF);
    EXPECT_GT(headless_count(*calc, 84, 119, 126, 141, disp_palette_color(COLOR_RED)), 5);

    // Leaving at once changes nothing (the menu stays on the page with CONDIT).
    ASSERT_TRUE(calc->type("UP UP F5"));
    png("condfmt_cell_open");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(first_condition(1, 3).value, "3");

    // A4 alone: a complex value is refused with its box and not stored; 4 is stored and A4 is
    // no longer coloured.
    ASSERT_TRUE(calc->type("DOWN F5 DOWN DOWN 1 + SHIFT 0 EXE"));
    png("condfmt_complex_box");
    EXPECT_EQ(first_condition(1, 4).value, "3");
    ASSERT_TRUE(calc->type("EXIT AC 4 EXE EXE"));
    EXPECT_EQ(first_condition(1, 4).value, "4");
    EXPECT_EQ(sheet_cell_colour(1, 4), 0xF0);
    EXPECT_EQ(sheet_cell_colour(1, 5), 0x94);

    // A5: the value cleared deletes the condition; the cell keeps its own colour.
    ASSERT_TRUE(calc->type("DOWN F5 DOWN DOWN RIGHT AC EXE EXE"));
    png("condfmt_deleted");
    EXPECT_EQ(first_condition(1, 5).value, "");
    EXPECT_EQ(sheet_cell_colour(1, 5), 0xF0);
    EXPECT_EQ(calc->pixel(50, 150), 0xFFFF);
}

// FILE opens NEW, OPEN, SAVE-AS and RECALC: each command's label is a picture of its own.
TEST_F(SheetApp, FileMenuLabelsAreDistinct) {
    ASSERT_TRUE(calc->type("F1"));
    png("file_menu");
    auto label = [&](int n) {
        std::vector<uint16_t> pixels;
        for (int32_t y = 193; y < 216; ++y) {
            for (int32_t x = (n - 1) * 64; x < n * 64; ++x) pixels.push_back(calc->pixel(x, y));
        }
        return pixels;
    };
    for (int n = 1; n <= 4; ++n) {
        EXPECT_GT(headless_count(*calc, (n - 1) * 64 + 8, 196, n * 64 - 8, 212, 0x0000), 20)
            << "F" << n << " has no caption";
        for (int m = n + 1; m <= 4; ++m) EXPECT_NE(label(n), label(m)) << "F" << n << " F" << m;
    }
}

TEST_F(SheetApp, ConditionalFormatKindSwitchAndKeyword) {
    // B1: V1 1 and V2 2 of the "between" comparison, then "=" (CMP F3, F3): both values go.
    ASSERT_TRUE(calc->type("RIGHT F6 F5 DOWN DOWN 1 EXE DOWN 2 EXE F3 F3 EXIT"));
    png("condfmt_kind_switch");
    // The Value line (one up from Format) takes the keyword BLANK (CHAR F5, next page, F1),
    // kept as typed.
    ASSERT_TRUE(calc->type("UP F5 F6 F1 EXIT EXE"));
    png("condfmt_blank");
    ASSERT_TRUE(calc->type("EXE"));
    SheetCondSet set{};
    ASSERT_EQ(sheet_cond_read(set, sheet_current.name, 2, 1), 1);
    EXPECT_EQ(set.cmp_kind[0][0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(set.value1[0])), "\xF9\x7C");
    EXPECT_EQ(set.value2[0][0], 0);
    EXPECT_EQ(set.format[0][0], 0xFB);
}

TEST_F(SheetApp, ConditionalFormatExpression) {
    // A1 holds 1; C1 gets the Expression A1>0 (TYPE F2, Expr F2; ">" from the CHAR pages) and
    // a blue checker format, and is coloured by it.
    ASSERT_TRUE(
        calc->type("1 EXE UP RIGHT RIGHT F6 F5 F2 F2 EXIT DOWN ALPHA XTT 1 F5 F6 F4 EXIT 0"));
    png("condfmt_expression_edit");
    ASSERT_TRUE(calc->type("EXE F4 F1 2 2 EXIT EXIT"));
    png("condfmt_expression");
    ASSERT_TRUE(calc->type("EXE"));
    SheetCondSet set{};
    ASSERT_EQ(sheet_cond_read(set, sheet_current.name, 3, 1), 1);
    EXPECT_EQ(set.cond_type[0][0], SHEET_COND_EXPRESSION);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(set.cond_text[0])), "A1>0");
    EXPECT_EQ(sheet_cell_colour(3, 1), 0x90);
    EXPECT_EQ(sheet_cell_colour(2, 1), 0xF0);
}

TEST(SheetExam, TheCsvItemRaisesCode95InExaminationMode) {
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    exam_state.store(1);
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT EXE"));
    ASSERT_TRUE(calc->type("F1 F5"));
    calc->save_png(test_output_path("sheet_exam_csv.png"));
    // The box is up: EXIT closes it and the sheet is as before.
    ASSERT_TRUE(calc->type("EXIT 4 EXE"));
    exam_state.store(0);
    EXPECT_TRUE(value_is(1, 1, 4));
    FkeyMenu file{};
    ASSERT_EQ(fkey_get_menu_items(2, &file), 1);
    EXPECT_EQ(file.items[4].kind, FKEY_KIND_CONTROL);
    EXPECT_EQ(file.items[4].value, 72);
}

class SheetCsv : public SheetApp {
  protected:
    void SetUp() override {
        user = test_output_path(std::string("sheet_csv_user_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(user);
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        root = calc->host().storage_root();
        ASSERT_FALSE(root.empty());
        ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgSpreadsheet);
    }
    void put_file(const std::string& name, const std::string& bytes) {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    std::string read_file(const std::string& name) {
        std::ifstream in(root / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path user;
    std::filesystem::path root;
};

TEST_F(SheetCsv, ImportFillsTheSheetAndRefusesOversizedFiles) {
    ASSERT_TRUE(calc->type("9 EXE"));
    put_file("DATA.csv", "1,2\r\n3,4\r\n5\r\n");
    // FILE (F1), CSV (F5), LOAD (F1), the browser's first file (EXE).
    ASSERT_TRUE(calc->type("F1 F5 F1"));
    png("csv_browser");
    ASSERT_TRUE(calc->type("EXE"));
    png("csv_loaded");
    EXPECT_TRUE(value_is(1, 1, 1));
    EXPECT_TRUE(value_is(2, 1, 2));
    EXPECT_TRUE(value_is(1, 2, 3));
    EXPECT_TRUE(value_is(2, 2, 4));
    EXPECT_TRUE(value_is(1, 3, 5));
    EXPECT_FALSE(has_value(2, 3)) << "a cell the file leaves empty holds no value";
    uint32_t size = 0;
    EXPECT_NE(mcs_find_in_folder(FOLDER_APLWORK, "SHEET", size), MCS_OK);
    // 27 columns or 1000 rows: Invalid Data Size, the sheet as it was.
    std::string wide;
    for (int i = 0; i < 27; ++i) wide += i == 0 ? "1" : ",1";
    std::string tall;
    for (int i = 0; i < 1000; ++i) tall += "7\r\n";
    for (const std::string& bytes : {wide, tall}) {
        std::filesystem::remove(root / "DATA.csv");
        put_file("DATA.csv", bytes + "\r\n");
        ASSERT_TRUE(calc->type("F1 EXE"));
        png("csv_too_large");
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_TRUE(value_is(1, 1, 1));
        EXPECT_TRUE(value_is(2, 2, 4));
        EXPECT_FALSE(has_value(3, 1));
    }
}

// The statistics link: with a block selected, GRAPH2 draws StatGraph2 alone from the block's
// columns through the statistical-graph engine, and the records keep the block's ranges.
std::string range_text(const CellRange& r) {
    return std::to_string(r.first_column) + "," + std::to_string(r.first_row) + ":" +
           std::to_string(r.last_column) + "," + std::to_string(r.last_row);
}

// Elements of the sheet's hidden list n (the graph data copied from the cells).
int hidden_list_length(int n) {
    return item_list_length(ITEM_LIST_CODE_STAT, 100 + n);
}

// The keys of a whole number: one digit key after the other.
std::string spaced(int n) {
    std::string out;
    for (const char d : std::to_string(n)) out += std::string(out.empty() ? "" : " ") + d;
    return out;
}

std::string repeat(const std::string& keys, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += keys + " ";
    return out;
}

TEST_F(SheetApp, GraphCommandsDrawTheSelectedColumns) {
    // A1:A10 = 1..10, B1:B10 = 2, 4, .. 20, C1:C10 = 1.
    std::string keys;
    for (int r = 1; r <= 10; ++r) keys += spaced(r) + " EXE ";
    keys += "RIGHT " + repeat("UP", 10);
    for (int r = 1; r <= 10; ++r) keys += spaced(2 * r) + " EXE ";
    keys += "RIGHT " + repeat("UP", 10) + repeat("1 EXE", 10);
    ASSERT_TRUE(calc->type(keys));
    EXPECT_TRUE(value_is(2, 10, 20));
    EXPECT_TRUE(value_is(3, 10, 1));
    // The block A1:C10 (CLIP), then GRAPH (next page, F1) and GRAPH2 (F2).
    ASSERT_TRUE(
        calc->type("LEFT LEFT " + repeat("UP", 10) + "SHIFT 8 RIGHT RIGHT " + repeat("DOWN", 9)));
    png("graph_block");
    ASSERT_TRUE(calc->type("F6 F1 F2"));
    png("graph2_scatter");
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000) << "the graph screen is up";
    EXPECT_EQ(hidden_list_length(38), 10) << "x of record 2";
    EXPECT_EQ(hidden_list_length(39), 10) << "y of record 2";
    EXPECT_EQ(hidden_list_length(40), 10) << "frequencies of record 2";
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_read(nullptr, graphs), 0);
    EXPECT_EQ(range_text(graphs[2].x_range), "1,1:1,10");
    EXPECT_EQ(range_text(graphs[2].y_range), "2,1:2,10");
    EXPECT_EQ(range_text(graphs[2].freq_range), "3,1:3,10");
    EXPECT_EQ(range_text(graphs[1].x_range), "1,1:1,5") << "StatGraph1 untouched";
    EXPECT_EQ(range_text(graphs[3].y_range), "2,1:2,5") << "StatGraph3 untouched";
    for (int k = 0; k < SHEET_STAT_GRAPHS; ++k) EXPECT_EQ(graphs[k].draw, k == 2 ? 1 : 0) << k;
    // EXIT: back to the cells, the hidden lists gone.
    ASSERT_TRUE(calc->type("EXIT"));
    png("graph2_back");
    EXPECT_GT(headless_count(*calc, 299, 24, 381, 45, kHeader), 1000) << "column D's header";
    EXPECT_EQ(hidden_list_length(38), 0);
}

TEST_F(SheetApp, GraphTextKeyKeepsTheGraphBehindTheCells) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE RIGHT " + repeat("UP", 5) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    // GRAPH1 without a block: StatGraph1's own ranges A1:A5 and B1:B5.
    ASSERT_TRUE(calc->type("F6 F1 F1"));
    png("graph1_scatter");
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000);
    EXPECT_EQ(hidden_list_length(35), 5) << "x of record 1";
    // SHIFT F6 (graph/text): the cells again, the graph's lists kept.
    ASSERT_TRUE(calc->type("SHIFT F6"));
    png("graph1_text");
    EXPECT_GT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000);
    EXPECT_EQ(hidden_list_length(35), 5);
    // SHIFT F6 on the cells: the graph again; EXIT ends it.
    ASSERT_TRUE(calc->type("SHIFT F6"));
    png("graph1_again");
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_GT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000);
    EXPECT_EQ(hidden_list_length(35), 0);
    // A graph kept behind the cells does not outlive the application: MENU and another
    // application (Statistics, two to the left).
    ASSERT_TRUE(calc->type("F1 SHIFT F6"));
    EXPECT_EQ(hidden_list_length(35), 5);
    ASSERT_TRUE(calc->type("MENU LEFT LEFT EXE"));
    EXPECT_NE(launcher_app_message(), kMsgSpreadsheet);
    EXPECT_EQ(hidden_list_length(35), 0);
}

// The graph/text key on the cells shows the graph kept behind them as it was left: a cell
// changed meanwhile does not redraw it (drawn again, the point of B1 = 9 would move the window).
TEST_F(SheetApp, GraphTextKeyShowsTheKeptImage) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE RIGHT " + repeat("UP", 5) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    ASSERT_TRUE(calc->type("F6 F1 F1"));  // GRAPH1
    png("kept_graph_first");
    const auto picture = [&] {
        std::vector<uint16_t> pixels;
        for (int y = 24; y < 168; ++y) {
            for (int x = 0; x < 384; ++x) pixels.push_back(calc->pixel(x, y));
        }
        return pixels;
    };
    const std::vector<uint16_t> first = picture();
    ASSERT_TRUE(calc->type("SHIFT F6"));  // the cells, the graph kept
    ASSERT_TRUE(calc->type(repeat("UP", 5) + "9 EXE"));
    ASSERT_TRUE(value_is(2, 1, 9));
    ASSERT_TRUE(calc->type("SHIFT F6"));  // the kept graph again
    png("kept_graph_again");
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000) << "the graph screen";
    EXPECT_TRUE(picture() == first);
    ASSERT_TRUE(calc->type("EXIT"));
}

// The sheet's graphs are shown on the statistical-graph screen of the applications: its CALC
// works on the graph's cells, the sheet's calculation settings take the graph's ranges, and the
// regression drawn into slot 0 is kept in the sheet's own records (the STAT application's stay).
TEST_F(SheetApp, GraphScreenCalcTakesTheGraphsRanges) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE RIGHT " + repeat("UP", 5) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    StatCalcCond cond{};
    ASSERT_EQ(sheet_sc_cnd_default(), 0);
    ASSERT_EQ(sheet_sc_cnd_read(cond), 0);
    cond.var2_x = CellRange{4, 1, 4, 3};  // D1:D3, replaced by the graph's ranges
    ASSERT_EQ(sheet_sc_cnd_write(cond), 0);
    uint8_t stat_before[STATGRAPH_BYTES] = {};
    ASSERT_EQ(item_statgraph_cond_read(stat_before), ITEM_STAT_COND_OK);
    ASSERT_TRUE(calc->type("F6 F1 F1"));
    png("graph_screen_calc_menu");
    // CALC, X, ax+b: the result page of LinearReg over A1:A5 and B1:B5.
    ASSERT_TRUE(calc->type("F1 F2 F1"));
    png("graph_screen_linreg_page");
    ASSERT_EQ(sheet_sc_cnd_read(cond), 0);
    EXPECT_EQ(cond.calc_type, 9);
    EXPECT_EQ(range_text(cond.var2_x), "1,1:1,5");
    EXPECT_EQ(range_text(cond.var2_y), "2,1:2,5");
    EXPECT_TRUE(cell_range_unset(cond.var2_freq));
    // a = 0.4, b = 1.6 by least squares of (1,3) (2,1) (3,4) (4,1) (5,5).
    CalcValue a{};
    CalcValue b{};
    ASSERT_EQ(item_stat_result_get(17, a), 9);
    ASSERT_EQ(item_stat_result_get(18, b), 9);
    EXPECT_TRUE(gnum_eq(value_of(a), gnum_text("0.4")));
    EXPECT_TRUE(gnum_eq(value_of(b), gnum_text("1.6")));
    // DRAW: the regression in slot 0 of the sheet's records.
    ASSERT_TRUE(calc->type("F6"));
    png("graph_screen_linreg_drawn");
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_read(nullptr, graphs), 0);
    EXPECT_EQ(graphs[0].draw, 1);
    EXPECT_EQ(graphs[0].graph_type, 9);
    uint8_t stat_after[STATGRAPH_BYTES] = {};
    ASSERT_EQ(item_statgraph_cond_read(stat_after), ITEM_STAT_COND_OK);
    EXPECT_EQ(std::memcmp(stat_before, stat_after, sizeof stat_before), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_GT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000) << "the cells again";
}

// FORMAT of a sheet's histogram keeps the new area colour in the sheet's own extension; the
// STAT application's graph settings stay as they were.
TEST_F(SheetApp, FormatOfASheetGraphIsKeptInTheSheetsSettings) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 4;  // Hist of A1:A5
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    uint8_t stat_before[STATGRAPH_EXT_BYTES] = {};
    uint8_t stat_records[STATGRAPH_BYTES] = {};
    ASSERT_EQ(item_statgraph_condex_read(stat_records, stat_before), ITEM_STAT_COND_OK);
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE"));
    // GRAPH1: the Histogram Setting popup first, EXE draws.
    ASSERT_TRUE(calc->type("F6 F1 F1 EXE"));
    png("hist_drawn");
    ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT: the area popup of the histogram
    png("hist_format");
    ASSERT_TRUE(calc->type("1 3 EXIT"));  // Area Color, Red, OK
    png("hist_format_red");
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    EXPECT_EQ(extensions[1].colours[12] >> 4, COLOR_RED) << "the sheet's Hist Area colour";
    uint8_t stat_after[STATGRAPH_EXT_BYTES] = {};
    ASSERT_EQ(item_statgraph_condex_read(stat_records, stat_after), ITEM_STAT_COND_OK);
    EXPECT_EQ(std::memcmp(stat_before, stat_after, sizeof stat_before), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// The Spreadsheet's leave hook: installed while it runs, it deletes the statistical graphs'
// work lists when another application is chosen (the colour lists too, which the start of the
// next application does not delete itself).
// FORMAT of a sheet's linked scatter plot recolours the cells it was drawn from: the text
// colour of A1:A5 and B1:B5 becomes the colour chosen, the cells outside keep theirs; FORMAT
// while tracing recolours the traced point's cells.
TEST_F(SheetApp, FormatOfALinkedSheetGraphColoursItsCells) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    extensions[1].colours[0] = 0x11;  // Color Link On, X&Y
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE 6 EXE RIGHT " + repeat("UP", 6) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    ASSERT_TRUE(calc->type("F6 F1 F1"));  // GRAPH1: the scatter plot of A1:A5, B1:B5
    ASSERT_TRUE(calc->type("SHIFT 5"));   // FORMAT: the colour list
    png("linked_format");
    ASSERT_TRUE(calc->type("3"));  // Red
    png("linked_format_red");
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(sheet_attr_get(1, row) & SHEET_ATTR_TEXT_MASK, COLOR_RED) << "A" << row;
        EXPECT_EQ(sheet_attr_get(2, row) & SHEET_ATTR_TEXT_MASK, COLOR_RED) << "B" << row;
    }
    EXPECT_EQ(sheet_attr_get(1, 6), SHEET_ATTR_DEFAULT) << "A6 lies outside the graph's range";
    ASSERT_TRUE(calc->type("EXIT"));
    png("linked_format_cells");
    // While tracing, FORMAT colours the traced point's cells alone: the second point's A2, B2.
    ASSERT_TRUE(calc->type("F1 SHIFT F1 RIGHT SHIFT 5"));  // GRAPH1 again (its menu is open)
    png("linked_trace_format");
    ASSERT_TRUE(calc->type("2"));  // Blue
    png("linked_trace_format_blue");
    for (int row = 1; row <= 5; ++row) {
        const int expected = row == 2 ? COLOR_BLUE : COLOR_RED;
        EXPECT_EQ(sheet_attr_get(1, row) & SHEET_ATTR_TEXT_MASK, expected) << "A" << row;
        EXPECT_EQ(sheet_attr_get(2, row) & SHEET_ATTR_TEXT_MASK, expected) << "B" << row;
    }
    ASSERT_TRUE(calc->type("EXIT"));
}

// Cells with a conditional format keep their colour in the format of their first condition:
// FORMAT of a linked graph asks before it changes them. Yes colours that format (the cells
// without conditions take the colour in their own byte); No leaves the cells, and the graph's
// lists take back the colours they had.
TEST_F(SheetApp, FormatAsksBeforeColouringConditionallyFormattedCells) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    extensions[1].colours[0] = 0x11;  // Color Link On, X&Y
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE RIGHT " + repeat("UP", 5) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    // A1:A5 get the condition "> 3" with red text on blue (CLIP, CONDIT as in the dialog test).
    ASSERT_TRUE(calc->type("LEFT " + repeat("UP", 5) + "SHIFT 8 " + repeat("DOWN", 4) + "F6 F5"));
    ASSERT_TRUE(calc->type("F3 F5 EXIT DOWN DOWN 3 EXE F4 F1 1 3 2 2 EXIT EXIT EXE"));
    ASSERT_EQ(first_condition(1, 2).format, 0x94);
    ASSERT_TRUE(calc->type("F1 F1"));      // GRAPH1: the scatter plot of A1:A5, B1:B5
    ASSERT_TRUE(calc->type("SHIFT 5 3"));  // FORMAT, Red: the question
    png("condfmt_question");
    EXPECT_GT(headless_count(*calc, 40, 40, 340, 160, 0xFFFF), 20000) << "the popup is up";
    ASSERT_TRUE(calc->type("F1"));  // Yes
    png("condfmt_yes");
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(first_condition(1, row).format, 0x90 | COLOR_RED) << "A" << row;
        EXPECT_EQ(sheet_attr_get(1, row), SHEET_ATTR_DEFAULT) << "A" << row;
        EXPECT_EQ(sheet_attr_get(2, row) & SHEET_ATTR_TEXT_MASK, COLOR_RED) << "B" << row;
    }
    // FORMAT, Blue, No (F6): cells and lists as they were.
    ASSERT_TRUE(calc->type("SHIFT 5 2 F6"));
    png("condfmt_no");
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(first_condition(1, row).format, 0x90 | COLOR_RED) << "A" << row;
        EXPECT_EQ(sheet_attr_get(2, row) & SHEET_ATTR_TEXT_MASK, COLOR_RED) << "B" << row;
        for (const int list : {35, 36}) {
            uint8_t colour = 0;
            ASSERT_EQ(
                sgraph_element_colour(sgraph_sheet_list(list), static_cast<uint32_t>(row), colour),
                0);
            EXPECT_EQ(colour, COLOR_RED) << "list " << list << " element " << row;
        }
    }
    // While tracing, the same question for the traced point's cells: No keeps its colours.
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT SHIFT 5 2"));  // TRACE, the second point, FORMAT, Blue
    png("condfmt_trace_question");
    ASSERT_TRUE(calc->type("F6"));
    png("condfmt_trace_no");
    EXPECT_EQ(first_condition(1, 2).format, 0x90 | COLOR_RED);
    EXPECT_EQ(sheet_attr_get(2, 2) & SHEET_ATTR_TEXT_MASK, COLOR_RED);
    for (const int list : {35, 36}) {
        uint8_t colour = 0;
        ASSERT_EQ(sgraph_element_colour(sgraph_sheet_list(list), 2, colour), 0);
        EXPECT_EQ(colour, COLOR_RED) << "list " << list;
    }
    ASSERT_TRUE(calc->type("EXIT"));
}

// Two linked scatter plots on the same columns: FORMAT of StatGraph1 (A1:A5, B1:B5) gives the
// rows StatGraph2 (A3:A6, B3:B6) shares with it the new colour in StatGraph2's lists and plotted
// points too; its own last row keeps its colour.
TEST_F(SheetApp, FormatBringsOtherLinkedGraphsOnTheSameColumnsInLine) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    for (const int k : {1, 2}) {
        extensions[k].colours[0] = 0x11;  // Color Link On, X&Y
        graphs[k].draw = 1;
    }
    graphs[3].draw = 0;
    graphs[2].x_range = CellRange{1, 3, 1, 6};
    graphs[2].y_range = CellRange{2, 3, 2, 6};
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE 6 EXE RIGHT " + repeat("UP", 6) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE 2 EXE"));
    ASSERT_TRUE(calc->type("F6 F1 F4 F6"));  // GRAPH, SELECT, DRAW: both plots
    png("linked_two_plots");
    ASSERT_EQ(hidden_list_length(38), 4) << "x of StatGraph2";
    ASSERT_TRUE(calc->type("SHIFT 5 EXE"));  // FORMAT of StatGraph1: the colour list
    png("linked_two_plots_format");
    ASSERT_TRUE(calc->type("3"));  // Red
    png("linked_two_plots_red");
    // StatGraph2's x and y lists (38, 39) and its plotted points (STAT25, STAT26): elements 1-3
    // are rows 3-5.
    const int32_t lists[] = {sgraph_sheet_list(38), sgraph_sheet_list(39), sgraph_slot_list(2, 5),
                             sgraph_slot_list(2, 6)};
    for (const int32_t list : lists) {
        for (uint32_t element = 1; element <= 4; ++element) {
            uint8_t colour = 0;
            ASSERT_EQ(sgraph_element_colour(list, element, colour), 0) << list;
            EXPECT_EQ(colour == COLOR_RED, element <= 3)
                << "list " << list << " element " << element;
        }
    }
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(SheetApp, LeavingTheApplicationDeletesTheGraphsWorkLists) {
    EXPECT_TRUE(launcher_exit_handler_is(sheet_app_exit));
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE RIGHT " + repeat("UP", 5) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    // The graph kept behind the cells, with its hidden lists; a colour list of the graphs.
    ASSERT_TRUE(calc->type("F6 F1 F1 SHIFT F6"));
    ASSERT_EQ(hidden_list_length(35), 5);
    ASSERT_EQ(item_dclist_attr_create(5, 3), 0);
    int found = 0;
    ASSERT_EQ(item_dclist_attr_find(found, 5), 0);
    ASSERT_NE(found, 0);
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 1, 2), 0);
    // MENU and Statistics (two to the left).
    ASSERT_TRUE(calc->type("MENU LEFT LEFT EXE"));
    png("left_for_statistics");
    EXPECT_NE(launcher_app_message(), kMsgSpreadsheet);
    for (const int n : {32, 35, 36, 44}) EXPECT_EQ(hidden_list_length(n), 0) << n;
    found = 0;
    (void)item_dclist_attr_find(found, 5);
    EXPECT_EQ(found, 0) << "DCLIST5";
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 2) << "the user's list stays";
}

TEST_F(SheetApp, PieChartPercentagesGoIntoTheThirdColumn) {
    // StatGraph1 a Pie chart; A1:A3 the categories 1, 2, 3, B1:B3 the data 1, 1, 2.
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 30;
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE RIGHT UP UP UP 1 EXE 1 EXE 2 EXE"));
    // The block A1:C3, GRAPH (next page, F1), GRAPH1 (F1): C1:C3 take the percentages.
    ASSERT_TRUE(calc->type("LEFT UP UP UP SHIFT 8 RIGHT RIGHT DOWN DOWN F6 F1 F1"));
    png("graph_pie");
    EXPECT_TRUE(value_is(3, 1, 25));
    EXPECT_TRUE(value_is(3, 2, 25));
    EXPECT_TRUE(value_is(3, 3, 50));
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    EXPECT_EQ(range_text(extensions[1].category_range), "1,1:1,3");
    EXPECT_EQ(range_text(extensions[1].pie_data_range), "2,1:2,3");
    EXPECT_EQ(range_text(extensions[1].pie_percent_range), "3,1:3,3");
    ASSERT_TRUE(calc->type("EXIT"));
    png("graph_pie_back");
}

// A pie chart of sheet data names its sectors by the category cells (strings without their
// quote, numbers as shown) in a legend whose label field is 72 pixels wide, so the "%" signs
// stand at x 201 instead of 153.
TEST_F(SheetApp, PieLegendShowsTheCategoryCells) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 30;
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    // A1 "BA", A2 "AB", A3 7; B1:B3 1, 1, 2; the block A1:C3, GRAPH1.
    ASSERT_TRUE(
        calc->type("ALPHA EXP ALPHA LOG ALPHA XTT EXE ALPHA EXP ALPHA XTT ALPHA LOG EXE "
                   "7 EXE RIGHT UP UP UP 1 EXE 1 EXE 2 EXE"));
    ASSERT_EQ(string_text(1, 1), "\"BA");
    ASSERT_TRUE(calc->type("LEFT UP UP UP SHIFT 8 RIGHT RIGHT DOWN DOWN F6 F1 F1"));
    png("graph_pie_categories");
    const struct {
        int n;
        bool found;
        const char* text;
    } cases[] = {{1, true, "BA"}, {2, true, "AB"}, {3, true, "7"}, {4, false, ""}, {0, false, ""}};
    for (const auto& c : cases) {
        char text[49] = {'x'};
        EXPECT_EQ(sgraph_pie_category_text(1, c.n, text), c.found) << c.n;
        EXPECT_STREQ(text, c.text) << c.n;
    }
    const uint16_t magenta = disp_palette_color(COLOR_MAGENTA);
    EXPECT_GT(headless_count(*calc, 199, 24 + 3, 212, 24 + 16, magenta), 0) << "the first %";
    EXPECT_EQ(headless_count(*calc, 150, 24 + 3, 166, 24 + 16, magenta), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// A bar chart of sheet data: the categories under the bars are the texts of the category cells.
TEST_F(SheetApp, BarLabelsShowTheCategoryCells) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 31;
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    // A1 "BA", A2 "AB", A3 7; B1:B3 3, 1, 2; the block A1:B3, GRAPH1.
    ASSERT_TRUE(
        calc->type("ALPHA EXP ALPHA LOG ALPHA XTT EXE ALPHA EXP ALPHA XTT ALPHA LOG EXE "
                   "7 EXE RIGHT UP UP UP 3 EXE 1 EXE 2 EXE"));
    ASSERT_TRUE(calc->type("LEFT UP UP UP SHIFT 8 RIGHT DOWN DOWN F6 F1 F1"));
    png("graph_bar_categories");
    EXPECT_EQ(sgraph_sheet_drawn_slot(31), 1);
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000) << "the graph screen is up";
    char text[49] = {};
    EXPECT_TRUE(sgraph_pie_category_text(1, 2, text));
    EXPECT_STREQ(text, "AB");
    ASSERT_TRUE(calc->type("EXIT"));
}

// A histogram drawn from the sheet asks its classes in the "Histogram Setting" popup and keeps
// them at the head of the sheet's "@SG_CND"; the STAT application's "G_CND" keeps its own pair.
TEST_F(SheetApp, HistogramClassesStayWithTheSheet) {
    ASSERT_EQ(item_statgraph_cond_repair(gnum_int(77), gnum_int(3), 0), ITEM_STAT_COND_OK);
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 4;  // Hist
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    // A1:A3 = 5, 15, 25; the block A1:A3, GRAPH (next page, F1), GRAPH1 (F1): the popup.
    ASSERT_TRUE(calc->type("5 EXE 1 5 EXE 2 5 EXE UP UP UP SHIFT 8 DOWN DOWN F6 F1 F1"));
    // Start 0, width 10, EXE draws.
    ASSERT_TRUE(calc->type("0 EXE 1 0 EXE"));
    png("hist_popup");
    ASSERT_TRUE(calc->type("EXE"));
    png("hist_drawn");
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000) << "the graph screen is up";
    BcdNumber start{};
    BcdNumber width{};
    ASSERT_EQ(sheet_sg_cnd_pair_read(start, width), 0);
    EXPECT_TRUE(gnum_eq(start, gnum_int(0)));
    EXPECT_TRUE(gnum_eq(width, gnum_int(10)));
    ASSERT_EQ(item_statgraph_cond_head_read(start, width), ITEM_STAT_COND_OK);
    EXPECT_TRUE(gnum_eq(start, gnum_int(77))) << "STAT's pair untouched";
    EXPECT_TRUE(gnum_eq(width, gnum_int(3)));
    ASSERT_TRUE(calc->type("EXIT"));
}

// Element n of the kept results STATV0 as an integer (-999 when missing).
int kept_result(int n) {
    CalcValue v{};
    if (item_list_read_pair(v, ITEM_LIST_CODE_STATV, 0, static_cast<uint32_t>(n)) != 0) return -999;
    const BcdNumber b = value_of(v);
    for (int k = -100; k <= 100; ++k) {
        if (gnum_eq(b, gnum_int(k))) return k;
    }
    return -998;
}

TEST_F(SheetApp, CalculationsOfTheSelectedColumns) {
    // A1:A3 = 1, 2, 3 and B1:B3 = 3, 5, 7 (y = 2x + 1).
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE RIGHT UP UP UP 3 EXE 5 EXE 7 EXE"));
    // The block A1:A3, CALC (next page, F2), 1-VAR (F1): n 3, mean 2, sum 6.
    ASSERT_TRUE(calc->type("LEFT UP UP UP SHIFT 8 DOWN DOWN F6 F2 F1"));
    png("calc_onevar");
    EXPECT_EQ(kept_result(1), 3);
    EXPECT_EQ(kept_result(2), 2);
    EXPECT_EQ(kept_result(3), 6);
    ASSERT_TRUE(calc->type("EXIT"));
    png("calc_onevar_back");
    EXPECT_GT(headless_count(*calc, 299, 24, 381, 45, kHeader), 1000) << "the cells again";
    StatCalcCond cond{};
    ASSERT_EQ(sheet_sc_cnd_read(cond), 0);
    EXPECT_EQ(cond.calc_type, 20);
    EXPECT_EQ(range_text(cond.var1_x), "1,1:1,3");
    // The block grown to A1:B3, REG (F3), X (F1), ax+b (F1): a 2, b 1.
    ASSERT_TRUE(calc->type("RIGHT F3 F1 F1"));
    png("calc_linear");
    EXPECT_EQ(kept_result(1), 2);
    EXPECT_EQ(kept_result(2), 1);
    ASSERT_EQ(sheet_sc_cnd_read(cond), 0);
    EXPECT_EQ(cond.calc_type, 9);
    EXPECT_EQ(range_text(cond.var2_y), "2,1:2,3");
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(SheetApp, SettingsScreensTakeTheSelectedBlock) {
    // The block A1:C4 (CLIP from A1), CALC (next page, F2), SET (F6): the calculation settings
    // screen over the ranges the block gave.
    ASSERT_TRUE(calc->type("SHIFT 8 RIGHT RIGHT DOWN DOWN DOWN F6 F2 F6"));
    png("calc_settings");
    EXPECT_LT(headless_count(*calc, 47, 24, 381, 45, kHeader), 1000) << "the settings screen";
    StatCalcCond cond{};
    ASSERT_EQ(sheet_sc_cnd_read(cond), 0);
    EXPECT_EQ(range_text(cond.var1_x), "1,1:1,4");
    EXPECT_EQ(range_text(cond.var1_freq), "2,1:2,4");
    EXPECT_EQ(range_text(cond.var2_x), "1,1:1,4");
    EXPECT_EQ(range_text(cond.var2_y), "2,1:2,4");
    EXPECT_EQ(range_text(cond.var2_freq), "3,1:3,4");
    // EXIT: the cells again. GRAPH (EXIT to the first page, F1), SELECT (F4): StatGraph1, the
    // one drawn, takes the block's columns.
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_GT(headless_count(*calc, 299, 24, 381, 45, kHeader), 1000);
    ASSERT_TRUE(calc->type("EXIT F1 F4"));
    png("graph_select");
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_read(nullptr, graphs), 0);
    EXPECT_EQ(range_text(graphs[1].x_range), "1,1:1,4");
    EXPECT_EQ(range_text(graphs[1].y_range), "2,1:2,4");
    EXPECT_EQ(range_text(graphs[1].freq_range), "3,1:3,4");
    EXPECT_EQ(range_text(graphs[2].x_range), "1,1:1,5") << "StatGraph2 is not drawn";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_GT(headless_count(*calc, 299, 24, 381, 45, kHeader), 1000);
}

TEST_F(SheetApp, PickingARangeOnTheEditLine) {
    // "=" CELL (F5) Sum (F5), back (EXIT), GRAB (F1): C5 (from A1), CLIP, up to A1, EXE.
    ASSERT_TRUE(calc->type(std::string(kEquals) + " F5 F5 EXIT F1 RIGHT RIGHT " +
                           repeat("DOWN", 4) + "SHIFT 8 LEFT LEFT " + repeat("UP", 3)));
    png("pick_range");
    ASSERT_TRUE(calc->type("UP EXE"));
    png("pick_inserted");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(formula(1, 1),
              "=\x7F\xE9"
              "C5:A1)");
}

TEST_F(SheetApp, PickingACellInTheConditionExpression) {
    // C1: CONDIT (next page, F5), TYPE (F2) Expr (F2), the expression line, EDIT (F6); inside the
    // editor EDIT again picks: from C1 two cells left is A1, EXE inserts it; then ">" and 0.
    ASSERT_TRUE(calc->type("1 EXE UP RIGHT RIGHT F6 F5 F2 F2 EXIT DOWN F6 F6 LEFT LEFT"));
    png("condfmt_pick");
    ASSERT_TRUE(calc->type("EXE F5 F6 F4 EXIT 0"));
    png("condfmt_picked");
    ASSERT_TRUE(calc->type("EXE EXE"));
    SheetCondSet set{};
    ASSERT_EQ(sheet_cond_read(set, sheet_current.name, 3, 1), 1);
    EXPECT_EQ(set.cond_type[0][0], SHEET_COND_EXPRESSION);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(set.cond_text[0])), "A1>0");
}

TEST_F(SheetCsv, SaveAsWritesTheColumnsAndSetChoosesTheFormat) {
    // Nothing stored: SAVE.AS (FILE F1, CSV F5, SAVE.AS F2) does nothing. The CSV menu stays.
    ASSERT_TRUE(calc->type("F1 F5 F2"));
    png("csv_save_empty");
    EXPECT_FALSE(std::filesystem::exists(root / "SHEET.csv"));
    // A1 1, A2 2.5, B1 -3; SAVE.AS, the current folder (F1), the proposed name SHEET (EXE).
    ASSERT_TRUE(calc->type("1 EXE 2 . 5 EXE UP UP RIGHT NEG 3 EXE"));
    ASSERT_TRUE(calc->type("F2"));
    png("csv_save_browser");
    ASSERT_TRUE(calc->type("F1"));
    png("csv_save_name");
    ASSERT_TRUE(calc->type("EXE"));
    png("csv_save_complete");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(read_file("SHEET.csv"), "1,-3\r\n2.5,\r\n");
    // SET (F3): semicolon (F2) and decimal comma (DOWN F2); saved over the file after the
    // question (F1).
    ASSERT_TRUE(calc->type("F3"));
    png("csv_set");
    ASSERT_TRUE(calc->type("F2 DOWN F2 EXIT"));
    ASSERT_TRUE(calc->type("F2 F1 EXE"));
    png("csv_save_overwrite");
    ASSERT_TRUE(calc->type("F1 EXIT"));
    EXPECT_EQ(read_file("SHEET.csv"), "1;-3\r\n2,5;\r\n");
    ASSERT_TRUE(calc->type("F3 F1 EXIT"));  // back to comma and point
}

// A sheet whose name is a device name of the PC proposes no file name: the File Name screen
// starts empty, and what is typed there is the name.
TEST_F(SheetCsv, ASheetNamedLikeADeviceProposesNoName) {
    // NEW (FILE F1, NEW F1) "AUX" (A U X), 1 in A1.
    ASSERT_TRUE(calc->type("F1 F1 XTT 1 + EXE"));
    ASSERT_STREQ(sheet_current.name, "AUX");
    ASSERT_TRUE(calc->type("1 EXE"));
    // SAVE.AS (FILE F1, CSV F5, SAVE.AS F2), this folder (F1): an empty line.
    ASSERT_TRUE(calc->type("F1 F5 F2 F1"));
    png("csv_device_name_empty");
    // AB typed after nothing: the file is AB.csv.
    ASSERT_TRUE(calc->type("XTT LOG EXE"));
    png("csv_device_name_complete");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(read_file("AB.csv"), "1\r\n");
    EXPECT_FALSE(std::filesystem::exists(root / "AUXAB.csv"));
}

TEST_F(SheetCsv, AFieldThatIsNoNumberShowsWhereAndKeepsTheSheet) {
    ASSERT_TRUE(calc->type("9 EXE"));
    put_file("BAD.csv", "1,2\r\n3,x\r\n");
    ASSERT_TRUE(calc->type("F1 F5 F1 EXE"));
    png("csv_error_popup");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(value_is(1, 1, 9));
    EXPECT_FALSE(has_value(2, 1));
}

// FORMAT of a linked Pie chart of cells with a conditional format: the answer No to the question
// about those cells leaves the cells and the sectors' colours as they were, but the pie keeps
// the border chosen in the same popup (it lives in the graph's style, not in the cells).
TEST_F(SheetApp, PieBorderStaysWhenTheConditionalCellsAreKept) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 30;
    extensions[1].colours[0] = 0x11;  // Color Link on, over the pie's data cells
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    const uint8_t border_before = static_cast<uint8_t>(extensions[1].colours[5] >> 4);
    ASSERT_NE(border_before, COLOR_RED);
    // A1:A3 the categories 1, 2, 3; B1:B3 the data 1, 1, 2 with the condition "> 0" (text red).
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE RIGHT UP UP UP 1 EXE 1 EXE 2 EXE"));
    ASSERT_TRUE(calc->type("UP UP UP SHIFT 8 DOWN DOWN F6 F5"));
    ASSERT_TRUE(calc->type("F3 F5 EXIT DOWN DOWN 0 EXE F4 F1 1 3 EXIT EXIT"));
    png("pie_linked_condition");
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_NE(sheet_cond_cell_used(2, 1, sheet_current.name), 0);
    uint8_t cells_before[3] = {};
    for (int r = 1; r <= 3; ++r) cells_before[r - 1] = sheet_cell_colour(2, r);
    // The block A1:C3, GRAPH1 (the menu stays on the page with CONDIT and GRAPH); FORMAT: Area
    // Color green, Border Color red, OK; the question: No.
    ASSERT_TRUE(calc->type("LEFT UP UP SHIFT 8 RIGHT RIGHT DOWN DOWN F1 F1"));
    png("pie_linked_cells");
    ASSERT_TRUE(calc->type("SHIFT 5"));
    png("pie_linked_format");
    ASSERT_TRUE(calc->type("1 5 2 3 EXIT"));
    png("pie_linked_question");
    ASSERT_TRUE(calc->type("F6"));
    png("pie_linked_kept");
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(sheet_cell_colour(2, r), cells_before[r - 1]) << r;
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    EXPECT_EQ(extensions[1].colours[5] >> 4, COLOR_RED) << "the border is kept";
    ASSERT_TRUE(calc->type("EXIT"));
}

}  // namespace
