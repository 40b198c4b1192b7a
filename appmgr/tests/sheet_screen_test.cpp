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
#include <string>
#include <vector>

#include "appmgr/app_table.h"
#include "appmgr/headless_calc.h"
#include "appmgr/launcher.h"
#include "appmgr/tests/headless_pixels.h"
#include "apps/sheet/sheet_files.h"
#include "eval/sheet/sheet_condfmt.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_cond_record.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "sysui/base/display.h"
#include "sysui/base/system_state.h"
#include "sysui/fkey_menu.h"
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
        ASSERT_EQ(app_table_message[launcher_state.current.index], kMsgSpreadsheet);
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
    ASSERT_TRUE(calc->type("XTT ^ 2 EXE DOWN XTT EXE DOWN 1 EXE DOWN 3 EXE DOWN 1 EXE"));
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
    ASSERT_TRUE(calc->type("XTT LOG EXE"));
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
        ASSERT_EQ(app_table_message[launcher_state.current.index], kMsgSpreadsheet);
    }
    void put_file(const std::string& name, const std::string& bytes) {
        std::ofstream(root / name, std::ios::binary) << bytes;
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

}  // namespace
