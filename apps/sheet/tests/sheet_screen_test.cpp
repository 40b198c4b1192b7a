// The Spreadsheet through the headless calculator: opened from the main menu, numbers and
// formulas typed into cells and recalculated, the edit line's entry kinds and its refused
// entries, the cursor at the sheet's edges and Go To, the header strips, the cell colours and
// frames at their pixels, the bulk edits of the menus (clear, delete all, copy and paste), the
// calculations of the selected columns and the ranges picked on the edit line. Every screen is
// saved as a PNG.

#include "apps/sheet/tests/sheet_screen_fixture.h"
#include "sysui/evaltool_notes.h"
#include "testsupport/memory_fill.h"

namespace {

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

// A store into a list, a list file or a vector whose new item does not fit in main memory, not
// even in the place of the old one: Memory ERROR, and the old item stays as it was. With room
// again the same store replaces it.
struct FullStoreCase {
    const char* name;
    const char* keys;  // from A1:A3 selected: the store form and its target, up to its last EXE
    int kind;          // what the old item is: 0 List 1, 1 List 3 of File 2, 2 Vct A
};

void PrintTo(const FullStoreCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr FullStoreCase kFullStoreCases[] = {
    {"list", "F6 F3 F2 DOWN 1 EXE", 0},
    {"list_file", "F6 F3 F3 DOWN 2 EXE", 1},
    {"vector", "F6 F3 F5 DOWN ALPHA XTT EXE", 2},
};

class SheetFullStore : public SheetApp, public ::testing::WithParamInterface<FullStoreCase> {
  protected:
    // The elements of list (file, number) or of Vct A, as written.
    static std::vector<BcdNumber> elements(int kind, int file, int number) {
        std::vector<BcdNumber> out;
        for (uint32_t i = 1;; ++i) {
            CalcValue v{};
            const uint8_t rc = kind == 2 ? item_matrix_read_element(1, v, i, 1, ITEM_VECTOR)
                                         : item_list_read_pair(v, file, number, i);
            if (rc != 0) return out;
            out.push_back(value_of(v));
        }
    }
    static std::vector<BcdNumber> numbers(std::initializer_list<int> values) {
        std::vector<BcdNumber> out;
        for (const int v : values) out.push_back(gnum_int(v));
        return out;
    }
    static bool same(const std::vector<BcdNumber>& a, const std::vector<BcdNumber>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!gnum_eq(a[i], b[i])) return false;
        }
        return true;
    }
};

TEST_P(SheetFullStore, TheOldItemStaysWhenTheNewOneDoesNotFit) {
    const FullStoreCase& c = GetParam();
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE UP UP UP SHIFT 8 DOWN DOWN"));
    // The old item: one element 9 (48 bytes with its entry); the new one of three takes 72.
    const int file = c.kind == 1 ? 2 : ITEM_LIST_CODE_CURRENT_FILE;
    const int number = c.kind == 1 ? 3 : 1;
    CalcValue nine{};
    const BcdNumber n9 = gnum_int(9);
    std::memcpy(nine.bytes, n9.bytes, sizeof n9.bytes);
    if (c.kind == 2) {
        ASSERT_EQ(item_vector_create(1, 1, 1), 0);
        ASSERT_EQ(item_matrix_write_element(1, 1, 1, nine, ITEM_VECTOR), 0);
    } else {
        ASSERT_EQ(item_list_create(file, number, 1), 0);
        ASSERT_EQ(item_list_write_element(file, number, 1, nine), 0);
    }
    leave_main_memory_free(8);
    ASSERT_TRUE(calc->type(c.keys));
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(evaltool_last_result(), evaltool_error_text_of(CALC_ERR_MEMORY));
    png(std::string("full_store_") + c.name);
    EXPECT_TRUE(same(elements(c.kind, file, number), numbers({9}))) << "the old item changed";
    // With room again, EXE on the form that stayed stores the three cells (a list file's column A
    // as its List 1, its other lists gone).
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_EQ(mcs_delete_in_folder("@APLWORK", "FILLER"), MCS_OK);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(same(elements(c.kind, file, c.kind == 1 ? 1 : number), numbers({1, 2, 3})));
    if (c.kind == 1) {
        EXPECT_EQ(item_list_length(file, number), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SheetFullStore, ::testing::ValuesIn(kFullStoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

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

// The contents line (text line 6, screen y 168..191), pixel by pixel.
std::vector<uint16_t> contents_line(const HeadlessCalculator& calc) {
    std::vector<uint16_t> pixels;
    for (int32_t y = 168; y <= 191; ++y) {
        for (int32_t x = 0; x < 384; ++x) pixels.push_back(calc.pixel(x, y));
    }
    return pixels;
}

TEST_F(SheetApp, FdShowsTheCursorValueConvertedUntilTheCursorMoves) {
    // A1 holds 0.5, A2 the fraction 1/2; the line of A2 shows how 1/2 is written.
    ASSERT_TRUE(calc->type("0 . 5 EXE 1 FRAC 2 EXE UP"));
    const std::vector<uint16_t> fraction = contents_line(*calc);
    ASSERT_TRUE(calc->type("UP"));
    const std::vector<uint16_t> decimal = contents_line(*calc);
    ASSERT_NE(decimal, fraction);
    // F<>D shows A1's 0.5 as the fraction it stands for.
    ASSERT_TRUE(calc->type("FD"));
    png("fd_converted");
    EXPECT_EQ(contents_line(*calc), fraction);
    // A command that does not touch the cells keeps the conversion (STORE VAR, left with EXIT).
    ASSERT_TRUE(calc->type("F6 F3 F1 EXIT EXIT EXIT"));
    EXPECT_EQ(contents_line(*calc), fraction);
    // A cursor move ends it.
    ASSERT_TRUE(calc->type("DOWN UP"));
    EXPECT_EQ(contents_line(*calc), decimal);
    png("fd_ended");
}

}  // namespace
