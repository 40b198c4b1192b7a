// The commands that move cells: rows and columns inserted and deleted, blocks copied and moved,
// ranges filled; their refusals before anything changes, and the attribute bytes that move
// with the cells.
#include "eval/sheet/sheet_recalc.h"
#include "eval/sheet/sheet_rowcol.h"
#include "eval/sheet/sheet_transfer.h"
#include "eval/tests/sheet_test_support.h"
#include "storage/app_folders.h"
#include "storage/files/csv_transfer.h"
#include "storage/mcs_area.h"
#include "storage/sheet/sheet_items.h"

using namespace sheet_eval_test;

namespace {

using SheetEdit = SheetTest;

// The bytes are copied out, so a snapshot taken before a command can be compared with the item
// after it. Equal snapshots show that a refused command wrote nothing to the item. If there is no
// item the result is empty.
std::vector<uint8_t> item() {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(FOLDER_SSHEET, "SHEET", &size, nullptr, nullptr, &data) != 0) return {};
    return std::vector<uint8_t>(mcs_at(data), mcs_at(data) + size);
}

int transfer(const char* to, const char* from, const char* first, const char* last, int kind) {
    return sheet_block_transfer(cell(to), cell(from), cell(first), cell(last), 0, kind);
}

// The range is passed on by reference because the fill may correct it, which FillingARange checks
// on a row that is too high.
int fill(const std::string& text, CellRange& range) {
    return sheet_fill_range(reinterpret_cast<const uint8_t*>(text.c_str()), range);
}

}  // namespace

TEST_F(SheetEdit, InsertingARowMovesCellsAndReferences) {
    formula("B1", "A5");
    formula("B2", "$A$5");
    formula("B3", "A2");
    number("A5", "7");
    // The new row is row 3, so references to row 5 become row 6 whether they are absolute or not,
    // and the reference to row 2 stays.
    ASSERT_EQ(sheet_insert_rows(3, 1), 0);
    EXPECT_EQ(formula_of("B1"), expect_formula("A6"));
    EXPECT_EQ(formula_of("B2"), expect_formula("$A$6"));
    EXPECT_EQ(formula_of("B4"), expect_formula("A2")) << "B3 moved down, A2 stays";
    EXPECT_EQ(value_of("A6"), "7");
    EXPECT_EQ(value_of("B1"), "7") << "recalculated";
}

TEST_F(SheetEdit, DeletingRowsTurnsReferencesIntoThemToQuestionMarks) {
    // Rows 3 and 4 go. A2 lies above them and stays, A3 and A4 have no cell left, and A5 moves up
    // by two to become A3. B9 becomes B7 and its A7 becomes A5 in the same way.
    formula("B1", "A2+A3+A4+A5");
    formula("B9", "A7");
    // The recalculation that ends the command reports the formula that no longer evaluates.
    ASSERT_EQ(sheet_delete_rows(3, 2), CALC_ERR_SYNTAX);
    EXPECT_EQ(formula_of("B1"), expect_formula("A2+??+??+A3"));
    EXPECT_EQ(formula_of("B7"), expect_formula("A5"));
    EXPECT_EQ(value_of("B1"), "E2") << "?? does not evaluate";
}

TEST_F(SheetEdit, RefusalsBeforeAnythingChanges) {
    number("A995", "1");
    std::vector<uint8_t> before = item();
    // Five new rows would put the value of row 995 into row 1000, one past the last.
    EXPECT_EQ(sheet_insert_rows(1, 5), SHEET_ERR_RANGE);
    EXPECT_EQ(item(), before) << "a value would pass row 999";
    // The value is removed so that the next refusal can come from the formula in C999 alone, and a
    // new snapshot is taken after it.
    sheet_cell_values_delete("", 1, 1, 995);
    formula("C999", "1");
    before = item();
    EXPECT_EQ(sheet_insert_rows(10, 1), SHEET_ERR_RANGE);
    EXPECT_EQ(item(), before) << "a formula cell would pass row 999";
    ASSERT_EQ(sheet_cell_texts_delete(nullptr, "", 3, 999, 1, SHEET_FLAG_FORMULA), 1);
    // A formula of 255 bytes that would grow by one digit.
    std::string text = "A9";
    while (text.size() < 254) text += "+1";
    // The text is A9 followed by 126 times +1, 254 characters, and the equals sign in front makes
    // 255. Inserting at row 1 turns A9 into A10, which needs one byte more than the largest
    // length.
    formula("D1", text.substr(0, 254));
    ASSERT_EQ(formula_of("D1").size(), 255u);
    before = item();
    EXPECT_EQ(sheet_insert_rows(1, 1), CALC_ERR_MEMORY);
    EXPECT_EQ(item(), before);
}

TEST_F(SheetEdit, InsertedColumnsTakeTheAttributesOnTheirLeft) {
    for (int row = 1; row <= 3; ++row) {
        // The bytes of column B differ from row to row, 0x21 to 0x23, so a copy taken from the
        // wrong row would show. Column C has one common value.
        sheet_attr_set(2, row, static_cast<uint8_t>(0x20 + row));
        sheet_attr_set(3, row, 0x77);
    }
    formula("E1", "C1+B1");
    ASSERT_EQ(sheet_insert_columns(3, 1), 0);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(sheet_attr_get(3, row), 0x20 + row) << "the new C copies B";
        EXPECT_EQ(sheet_attr_get(4, row), 0x77) << "the old C moved to D";
    }
    EXPECT_EQ(formula_of("F1"), expect_formula("D1+B1"));
    ASSERT_EQ(sheet_insert_columns(1, 1), 0);
    EXPECT_EQ(sheet_attr_get(1, 1), 0xF0) << "a new column A has no format";
    EXPECT_EQ(formula_of("G1"), expect_formula("E1+C1"));
    // Deleting A and B: the old B comes back to A, the copy to B.
    ASSERT_EQ(sheet_delete_columns(1, 2), 0);
    // By now column A has no format, C and D hold the bytes first given to B, and E holds 0x77.
    // Without A and B those three move to A, B and C.
    EXPECT_EQ(sheet_attr_get(1, 2), 0x22);
    EXPECT_EQ(sheet_attr_get(2, 2), 0x22);
    EXPECT_EQ(sheet_attr_get(3, 2), 0x77);
    // The last column has nothing to its right to move in, so it ends with the no-format byte.
    EXPECT_EQ(sheet_attr_get(26, 2), 0xF0);
    EXPECT_EQ(formula_of("E1"), expect_formula("C1+A1"));
    formula("A9", "A1+B1");
    // Column A is deleted, so the A1 in the formula of E1 turns into question marks and the
    // closing recalculation reports a syntax error, although the columns have been removed.
    ASSERT_EQ(sheet_delete_columns(1, 1), CALC_ERR_SYNTAX);
    EXPECT_EQ(formula_of("D1"), expect_formula("B1+??"));
}

TEST_F(SheetEdit, CopiesRewriteRelativeReferences) {
    formula("B1", "A1");
    formula("C1", "$A$1");
    // The paste lies two rows below the source, so the relative A1 becomes A3 while $A$1 keeps its
    // place.
    ASSERT_EQ(transfer("B3", "B1", "B1", "C1", SHEET_TRANSFER_COPY), 0);
    EXPECT_EQ(formula_of("B3"), expect_formula("A3"));
    EXPECT_EQ(formula_of("C3"), expect_formula("$A$1"));
    EXPECT_EQ(formula_of("B1"), expect_formula("A1")) << "the source stays";
}

TEST_F(SheetEdit, AnOverlappingPasteReadsEveryCellFirst) {
    number("A1", "1");
    number("A2", "2");
    number("A3", "3");
    string("B2", "S");
    sheet_attr_set(1, 3, 0x12);
    // Source A1 to B3 and target A2 to B4 share two rows. Copying straight from top to bottom
    // would read A2 after it had been overwritten and leave 1 in A2, A3 and A4.
    ASSERT_EQ(transfer("A2", "A1", "A1", "B3", SHEET_TRANSFER_COPY), 0);
    EXPECT_EQ(value_of("A1"), "1");
    EXPECT_EQ(value_of("A2"), "1");
    EXPECT_EQ(value_of("A3"), "2");
    EXPECT_EQ(value_of("A4"), "3");
    EXPECT_EQ(string_of("B3"), "\"S");
    // An empty source cell is pasted too: it clears the string that stood in B2, after that string
    // has been read for B3.
    EXPECT_EQ(string_of("B2"), "<none>") << "B1 was empty";
    EXPECT_EQ(sheet_attr_get(1, 4), 0x12);
}

TEST_F(SheetEdit, MovesCarryTheBlockAndLeaveOtherFormulas) {
    number("A1", "4");
    formula("B1", "A1*2");
    formula("C5", "A1");
    // The block moves one column to the right, onto part of itself. The 4 takes the place of the
    // formula in B1, which goes to C1, so B1 afterwards holds a value and no formula.
    ASSERT_EQ(transfer("B1", "A1", "A1", "B1", SHEET_TRANSFER_MOVE), 0);
    EXPECT_EQ(value_of("B1"), "4");
    EXPECT_EQ(formula_of("C1"), expect_formula("B1*2")) << "inside the block: moved with it";
    EXPECT_EQ(formula_of("C5"), expect_formula("A1")) << "outside the block: unchanged";
    EXPECT_EQ(value_of("A1"), "-");
    EXPECT_EQ(formula_of("B1"), "<none>");
}

TEST_F(SheetEdit, APasteThatDoesNotFitChangesNothing) {
    for (int row = 1; row <= 30; ++row) formula(("A" + std::to_string(row)).c_str(), "B1+1");
    // Main memory filled with values up to a little room.
    for (int row = 1; row <= 999 && mcs_free_room() > 160; ++row) {
        for (int column = 5; column <= 26 && mcs_free_room() > 160; ++column) {
            ASSERT_EQ(sheet_cell_store_value(row, "", column, number_stored_from_text("1")), 0);
        }
    }
    const std::vector<uint8_t> before = item();
    // Thirty more formulas need more than the little room left, and the unchanged item shows that
    // the room is checked before the first cell is written. Two of them still fit afterwards.
    EXPECT_EQ(transfer("C1", "A1", "A1", "A30", SHEET_TRANSFER_COPY), CALC_ERR_MEMORY);
    EXPECT_EQ(item(), before);
    EXPECT_EQ(transfer("C1", "A1", "A1", "A2", SHEET_TRANSFER_COPY), 0) << "two cells fit";
    EXPECT_EQ(formula_of("C2"), expect_formula("D1+1"));
}

TEST_F(SheetEdit, FillingARange) {
    CellRange range{1, 1, 1, 3};
    number("B1", "1");
    number("B2", "2");
    number("B3", "3");
    // The first character decides how the text is used: '=' makes a formula that is adjusted for
    // each cell, a quote makes a string, and other text is evaluated and its value stored, as 2+3
    // gives 5 below.
    ASSERT_EQ(fill("=" + bytes_of("B1*2"), range), 0);
    EXPECT_EQ(formula_of("A1"), expect_formula("B1*2"));
    EXPECT_EQ(formula_of("A2"), expect_formula("B2*2"));
    EXPECT_EQ(formula_of("A3"), expect_formula("B3*2"));
    EXPECT_EQ(value_of("A3"), "6");
    CellRange strings{3, 1, 4, 2};
    ASSERT_EQ(fill("\"TXT", strings), 0);
    EXPECT_EQ(string_of("D2"), "\"TXT");
    CellRange values{3, 5, 3, 6};
    ASSERT_EQ(fill(bytes_of("2+3"), values), 0);
    EXPECT_EQ(value_of("C6"), "5");
    // A value that fails: the evaluation's error, nothing changed.
    const std::vector<uint8_t> before = item();
    // The evaluation comes before the writing, so A1 to A3 keep the formulas from the first fill.
    EXPECT_EQ(fill(bytes_of("1/0"), range), CALC_ERR_MATH);
    EXPECT_EQ(item(), before);
    EXPECT_EQ(fill(bytes_of("1+"), range), CALC_ERR_SYNTAX);
    // A first row of 1000: Range ERROR, the record's row clamped to 999.
    CellRange outside{1, 1000, 1, 1000};
    EXPECT_EQ(fill(bytes_of("1"), outside), CALC_ERR_RANGE);
    // The refused range comes back with its first row corrected from 1000 to 999, so the caller's
    // record is changed even though the sheet is not.
    EXPECT_EQ(outside.first_row, 999);
    EXPECT_EQ(item(), before);
}

TEST_F(SheetEdit, TheCsvTransferReachesTheCurrentSheet) {
    number("A1", "1");
    number("A2", "2");
    number("C1", "5");
    number("C9", "6");  // the second occupied cell of C
    static CsvTarget target{};
    target = CsvTarget{};
    target.kind = CSV_TARGET_SHEET;
    int32_t rows = 0;
    int32_t columns = 0;
    ASSERT_EQ(csv_target_info(target, rows, columns), 0);
    // The lengths count occupied cells and not the last row: C has values in rows 1 and 9 and gets
    // 2. The number of rows is the largest of these counts, and B, which is empty, still counts as
    // a column with length 0.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(target.lengths[0], 2);
    EXPECT_EQ(target.lengths[1], 0);
    EXPECT_EQ(target.lengths[2], 2);
    CplxPair value{};
    ASSERT_EQ(csv_fetch_value(target, 2, 1, value), 0);
    EXPECT_EQ(std::memcmp(value.re.bytes, number_stored_from_text("2").bytes, 12), 0);
    // The fetch takes the row before the column, so this asks for C2. An empty cell is answered
    // with 1 and not with a zero value.
    EXPECT_EQ(csv_fetch_value(target, 2, 3, value), 1) << "C2 is empty";
    ASSERT_EQ(csv_store_value(target, 2, 1, number_stored_from_text("7")), 0);
    EXPECT_EQ(value_of("A2"), "7");
}
