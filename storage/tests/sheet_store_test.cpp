// The cell store: the item's layout byte for byte for the documented cases, values by bitmap,
// texts with their entries and offsets, columns and rows, the refusal of bad positions and of
// damaged items, and a random sequence of edits against a plain model of the cells.
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "storage/app_folders.h"
#include "storage/list_items.h"
#include "storage/sheet/sheet_check.h"
#include "storage/sheet/sheet_layout.h"
#include "storage/tests/sheet_test_support.h"

using namespace sheet_test;
using item_test::number;

namespace {

using SheetStore = SheetFixture;

// Columns count from 1, so A is 1 and Z is 26. Later tests write the columns beyond C as plain
// numbers.
constexpr int A = 1, B = 2, C = 3;

// The helpers take the column first, but sheet_cell_store_value takes the row before the name and
// the column after it. A failed assertion returns from this helper only; the calling test goes on.
void store(int column, int row, uint16_t n) {
    ASSERT_EQ(sheet_cell_store_value(row, "SHEET", column, number(n)), 0);
}

// Replaces only the text of the kind named by the flag; the cell's other text and its value stay.
// Unlike the value call, this one takes the column before the row.
void write(int column, int row, const char* t, uint8_t flag = SHEET_FLAG_FORMULA) {
    ASSERT_EQ(sheet_cell_write(nullptr, "SHEET", column, row, text(t), flag), 0);
}

// Runs the store's own consistency check on a copy of the item. The emptiness assertion comes
// first because a missing item has no bytes to check.
void expect_whole() {
    const Bytes b = item_bytes();
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(sheet_item_check(b.data(), static_cast<uint32_t>(b.size())), 0);
}

}  // namespace

TEST_F(SheetStore, ANewItemIsTheHeadAlone) {
    // A writable array rather than a literal, with room for eight characters and the terminator.
    char name[9] = "SHEET";
    ASSERT_EQ(sheet_item_create(name), 1);
    // Sixteen bytes: no value columns, no text columns and empty areas. This is also the size an
    // item shrinks back to once its last cell is gone, which later tests rely on.
    EXPECT_EQ(item_bytes(), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(has_value(A, 1));
    EXPECT_EQ(formula_of(A, 1), "<none>");
    // Asking about an empty cell must report no value and no flags without adding anything to the
    // sheet.
    SheetCellInfo info{};
    info.column = 1;
    info.row = 1;
    sheet_cell_info("SHEET", 1, &info);
    EXPECT_EQ(info.value_size, 0u);
    EXPECT_EQ(info.flags, 0);
}

TEST_F(SheetStore, TheFirstValueGrowsTheTableAndTheBitmap) {
    char name[9] = "SHEET";
    ASSERT_EQ(sheet_item_create(name), 1);
    store(B, 3, 5);
    const Bytes b = item_bytes();
    // 4 x column + 128 + 12 bytes more than the head.
    ASSERT_EQ(b.size(), 16u + 148u);
    EXPECT_EQ(b[2], 2);              // A: the value table reaches column B
    EXPECT_EQ(u32_at(b, 8), 140u);   // the value area
    EXPECT_EQ(u32_at(b, 16), 0u);    // column A: no record
    EXPECT_EQ(u32_at(b, 20), 140u);  // column B: bitmap and one value
    // Bits run from the top of each byte: row r has the mask 0x80 >> ((r - 1) % 8) in byte (r - 1)
    // / 8. Row 3 gives 0x80 >> 2 = 0x20.
    EXPECT_EQ(b[24], 0x20);          // row 3 is bit 5 of byte 0
    EXPECT_TRUE(value_is(B, 3, 5));
    const size_t before = b.size();
    store(B, 3, 7);  // overwritten in place
    EXPECT_EQ(item_bytes().size(), before);
    EXPECT_TRUE(value_is(B, 3, 7));
    store(B, 999, 1);
    // Row 999 gives 998 / 8 = 124 with remainder 6. The bitmap still starts at byte 24, as the new
    // value is added behind it and no table entry is needed.
    EXPECT_EQ(item_bytes()[24 + 124], 0x80 >> 6) << "row 999 is bit 1 of byte 124";
    expect_whole();
}

TEST_F(SheetStore, ValuesStayInRowOrder) {
    // Written out of order on purpose. The bitmap says only which rows are filled, so a value is
    // found by its rank among the set bits, and a later write of row 2 must go in front of row 9's
    // value.
    const int rows[] = {9, 2, 500, 3, 999, 1};
    // Row 500 stores 0, so the test also covers a stored zero, which counts as a value and not as
    // an empty cell.
    for (int r : rows) store(C, r, static_cast<uint16_t>(r % 100));
    for (int r : rows) EXPECT_TRUE(value_is(C, r, static_cast<uint16_t>(r % 100))) << r;
    EXPECT_EQ(sheet_column_last_value_row(C, "SHEET"), 999);
    EXPECT_EQ(sheet_column_cell_count(C, "SHEET"), 6);
    // The arguments are the name, the number of rows, the column and the first row. Rows 2, 3, 9
    // and 500 go; 1 and 999 lie just outside and stay.
    sheet_cell_values_delete("SHEET", 500, C, 2);  // rows 2..501
    EXPECT_TRUE(value_is(C, 1, 1));
    EXPECT_FALSE(has_value(C, 2));
    EXPECT_FALSE(has_value(C, 500));
    EXPECT_TRUE(value_is(C, 9 + 0, 9) == false);
    EXPECT_TRUE(value_is(C, 999, 99));
    expect_whole();
    // The last row of the range must not pass 999: nothing happens.
    sheet_cell_values_delete("SHEET", 2, C, 999);
    EXPECT_TRUE(has_value(C, 999));
    // Emptied one end at a time, so that the second call removes the last value of the column.
    sheet_cell_values_delete("SHEET", 1, C, 999);
    sheet_cell_values_delete("SHEET", 1, C, 1);
    // No value left: the record and the table go.
    EXPECT_EQ(item_bytes().size(), 16u);
}

// The whole-bitmap reads against the bits one by one: the last of rows 1..999 (row 1000 and
// beyond never count) and the count of all 1024.
TEST(SheetBitmap, LastRowAndCountAgreeWithTheBits) {
    // A fixed seed repeats the same patterns on every run. The chosen ones sit at edges: 8 and 9
    // on either side of a byte border, 993 at the start of the byte holding 999, and 1017 at the
    // start of the last byte.
    std::mt19937 random(78);
    std::vector<std::vector<int>> patterns = {
        {}, {1}, {8}, {9}, {993}, {998}, {999}, {1000}, {999, 1000}, {1, 1024}, {5, 640, 1017}};
    for (int i = 0; i < 200; ++i) {
        std::vector<int> rows;
        const int n = static_cast<int>(random() % 6);
        // The same row may be drawn twice. That is why the expected count below comes from the
        // bits and not from rows.size().
        for (int k = 0; k < n; ++k) rows.push_back(1 + static_cast<int>(random() % 1024));
        patterns.push_back(rows);
    }
    for (const std::vector<int>& rows : patterns) {
        uint8_t bitmap[SHEET_BITMAP_SIZE] = {};
        for (int row : rows) sheet_bitmap_set(bitmap, row, true);
        // Zero stands for no row at all. The pattern {1000} therefore expects a last row of 0 but
        // a count of 1, and {999, 1000} expects 999 and 2.
        int last = 0;
        uint32_t count = 0;
        for (int row = 1; row <= 1024; ++row) {
            if (!sheet_bitmap_test(bitmap, row)) continue;
            ++count;
            if (row <= SHEET_ROWS) last = row;
        }
        EXPECT_EQ(sheet_bitmap_last_row(bitmap), last) << ::testing::PrintToString(rows);
        EXPECT_EQ(sheet_bitmap_count(bitmap), count) << ::testing::PrintToString(rows);
    }
}

TEST_F(SheetStore, ComplexValuesKeepTheirRealPartErrorsStayWhole) {
    BcdNumber complex = number(4);
    // The top bit of the first byte marks a number as complex. It has to be cleared on storing,
    // because value_is compares all 12 bytes with a plain 4.
    complex.bytes[0] |= 0x80;
    ASSERT_EQ(sheet_cell_store_value(1, "SHEET", A, complex), 0);
    EXPECT_TRUE(value_is(A, 1, 4));
    BcdNumber error{};
    // An error value has the top bit set too. Clearing it as for a complex number would turn 0xF0
    // into 0x70, so errors must be told apart before that step.
    error.bytes[0] = 0xF0;
    error.bytes[1] = 34;
    ASSERT_EQ(sheet_cell_store_value(2, "SHEET", A, error), 0);
    BcdNumber back{};
    ASSERT_EQ(sheet_cell_value_get("SHEET", 2, back, A), 1);
    EXPECT_EQ(back.bytes[0], 0xF0);
    EXPECT_EQ(back.bytes[1], 34);
}

TEST_F(SheetStore, BadPositionsAreRefusedFirst) {
    struct Case {
        int column, row;
    } cases[] = {{27, 1}, {0, 1}, {1, 0}, {1, 1000}};
    for (const auto& c : cases) {
        // The three calls answer a bad position differently: the value store and the text write
        // each have their own error code, while the deletion returns 0, as against 1 when it has
        // done its work.
        EXPECT_EQ(sheet_cell_store_value(c.row, "SHEET", c.column, number(1)), SHEET_ERR_POSITION);
        EXPECT_EQ(
            sheet_cell_write(nullptr, "SHEET", c.column, c.row, text("=1"), SHEET_FLAG_FORMULA),
            SHEET_ERR_TEXT_POSITION);
        EXPECT_EQ(sheet_cell_texts_delete(nullptr, "SHEET", c.column, c.row, 1, 4), 0);
    }
    // Nothing was looked up, so nothing was created.
    EXPECT_TRUE(item_bytes().empty());
}

TEST_F(SheetStore, ATextBelowAnEmptyColumnStartsWithEmptyEntries) {
    write(B, 5, "\"ABC", SHEET_FLAG_STRING);
    const Bytes b = item_bytes();
    // Head, value table of 0 and text table of 2 entries (columns A and B).
    ASSERT_EQ(b[6], 2);
    // The 16-byte head and two table entries of 4 bytes put B's record at byte 24.
    const size_t record = 16 + 8;
    EXPECT_EQ(u32_at(b, record), 5u) << "n";
    // An offset of 0xFFFF with no flags is an empty entry. Rows above the text need one each,
    // since an entry's place in the record gives its row.
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(u32_at(b, record + 4 * r), 0x0000FFFFu) << r;
    // The low half is the offset, counted from the end of the entries, and the top byte holds the
    // flags. The text therefore starts at 4 + 5 x 4 = 24 bytes into the record.
    EXPECT_EQ(u32_at(b, record + 20), 0x02000000u) << "offset 0, state 0, flag string";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + record + 24)), "\"ABC");
    // B's table slot holds the size of its record: the count, five entries and the text, whose 5
    // bytes with the terminator are padded to 8, 32 in all.
    EXPECT_EQ(u32_at(b, 16 + 4), 4u + 20u + 8u);
    expect_whole();
}

TEST_F(SheetStore, LongerTextsMoveTheCellsBelowOnly) {
    write(A, 1, "=1");
    write(A, 3, "=3");
    write(B, 2, "=B");
    const Bytes before = item_bytes();
    // With its terminator the new text takes 11 bytes, padded to 12, where "=1" took 4. The item
    // grows by 8.
    write(A, 1, "=1+1+1+1+1");  // 3 words instead of 1
    const Bytes after = item_bytes();
    EXPECT_EQ(after.size(), before.size() + 8);
    EXPECT_EQ(formula_of(A, 1), "=1+1+1+1+1");
    EXPECT_EQ(formula_of(A, 3), "=3");
    EXPECT_EQ(formula_of(B, 2), "=B");
    // A3's offset moved by 8; B's record kept its offsets.
    uint32_t entry = 0;
    ASSERT_EQ(sheet_cell_find("SHEET", A, 3, nullptr, &entry, nullptr, nullptr), 0);
    // A3's text stood at 4, behind one word, and now stands behind three. Offsets count within
    // their own column's record, so B2 stays at 0.
    EXPECT_EQ(entry & 0xFFFF, 12u);
    ASSERT_EQ(sheet_cell_find("SHEET", B, 2, nullptr, &entry, nullptr, nullptr), 0);
    EXPECT_EQ(entry & 0xFFFF, 0u);
    write(A, 1, "=1");
    // Shrinking must undo the growth exactly, offsets and padding included, so the whole item is
    // compared and not just its size.
    EXPECT_EQ(item_bytes(), before);
    expect_whole();
}

TEST_F(SheetStore, AStringFollowsTheFormula) {
    // A cell can hold both kinds of text behind a single entry. Each write must replace its own
    // kind and carry the other along.
    write(C, 2, "=A1");
    write(C, 2, "\"TEXT", SHEET_FLAG_STRING);
    EXPECT_EQ(formula_of(C, 2), "=A1");
    EXPECT_EQ(string_of(C, 2), "\"TEXT");
    // Growing the string must not disturb the formula stored in front of it.
    write(C, 2, "\"LONGER TEXT", SHEET_FLAG_STRING);
    EXPECT_EQ(formula_of(C, 2), "=A1");
    // The last argument picks what is returned: 2 the flags, and 3, used in the state test, the
    // state.
    EXPECT_EQ(sheet_cell_flags(C, "SHEET", 2, 0, 2), SHEET_FLAG_FORMULA | SHEET_FLAG_STRING);
    // Mode 1 with a flag removes that kind alone and leaves the rows where they are. The string
    // then has to move to the front of the cell's text.
    ASSERT_EQ(sheet_cell_texts_delete(nullptr, "SHEET", C, 2, 1, SHEET_FLAG_FORMULA), 1);
    EXPECT_EQ(formula_of(C, 2), "<none>");
    EXPECT_EQ(string_of(C, 2), "\"LONGER TEXT");
    expect_whole();
}

TEST_F(SheetStore, DeletingTextsTrimsEntriesAndRecords) {
    write(A, 2, "=2");
    write(A, 7, "=7");
    write(B, 1, "=B1");
    // A7 was the reason for entries 3 to 7. With it gone they are all empty and at the end, so the
    // count falls from 7 to 2, where A2 still stands.
    ASSERT_EQ(sheet_cell_texts_delete(nullptr, "SHEET", A, 7, 1, SHEET_FLAG_FORMULA), 1);
    uint32_t n = 0;
    EXPECT_EQ(sheet_column_last_entry(nullptr, A, "SHEET", 0, &n), 2);
    EXPECT_EQ(n, 2u) << "the trailing empty entries were cut";
    // B is the text table's last column: removing its only text removes the record and slot.
    ASSERT_EQ(sheet_cell_texts_delete(nullptr, "SHEET", B, 1, 1, SHEET_FLAG_FORMULA), 1);
    EXPECT_EQ(item_bytes()[6], 1);
    // A2 was the last text in the sheet, so its record and the text table go as well and the bare
    // head is left.
    ASSERT_EQ(sheet_cell_texts_delete(nullptr, "SHEET", A, 2, 1, SHEET_FLAG_FORMULA), 1);
    EXPECT_EQ(item_bytes().size(), 16u);
}

TEST_F(SheetStore, ModeZeroDeletionMovesTheRowsBelowUp) {
    write(A, 1, "=1");
    write(A, 3, "=3");
    write(A, 4, "=4");
    // Mode 0 removes the row's entry whatever it holds, so the flag argument is 0. A2 is empty
    // here, yet the call returns 1 and the texts of rows 3 and 4 move to 2 and 3.
    ASSERT_EQ(sheet_cell_texts_delete(nullptr, "SHEET", A, 2, 0, 0), 1);
    EXPECT_EQ(formula_of(A, 2), "=3");
    EXPECT_EQ(formula_of(A, 3), "=4");
    // This time row 2 holds "=3", which is lost, and "=4" moves up once more.
    ASSERT_EQ(sheet_cell_texts_delete(nullptr, "SHEET", A, 2, 0, 0), 1);
    EXPECT_EQ(formula_of(A, 2), "=4");
    expect_whole();
}

TEST_F(SheetStore, StatesMarksAndThePendingScan) {
    write(A, 2, "=1");
    write(A, 5, "\"S", SHEET_FLAG_STRING);
    write(B, 1, "=2");
    EXPECT_EQ(sheet_cell_state_set(A, "SHEET", 2, SHEET_STATE_DONE), 1);
    EXPECT_EQ(sheet_cell_flags(A, "SHEET", 2, 0, 3), SHEET_STATE_DONE);
    // Row 3 has an entry only because row 5 needs one. It holds no text, so there is nothing to
    // give a state to.
    EXPECT_EQ(sheet_cell_state_set(A, "SHEET", 3, SHEET_STATE_DONE), 0) << "an empty entry";
    int column = 1;
    int row = 1;
    const uint8_t* t = nullptr;
    // The scan goes down each column before the next and returns the hit through column and row,
    // which also serve as the start of the next call.
    ASSERT_EQ(sheet_next_pending_formula("SHEET", column, row, 0, &t), 1);
    EXPECT_EQ(column, B);  // A2 is done, A5 is no formula
    EXPECT_EQ(row, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(t), "=2");
    // B1 was not given a state, so it is still pending. The answer 0 shows that a 1 here starts
    // the search behind the given cell.
    EXPECT_EQ(sheet_next_pending_formula("SHEET", column, row, 1, &t), 0);
    sheet_states_clear(0, "SHEET");
    // Has to be set back by hand, as the earlier scan left the position at B1 and A2 lies before
    // it.
    column = row = 1;
    ASSERT_EQ(sheet_next_pending_formula("SHEET", column, row, 0, &t), 1);
    EXPECT_EQ(column, A);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(sheet_cell_mark(A, "SHEET", 2, 3), 0);
    EXPECT_EQ(sheet_cell_mark_set(A, "SHEET", 2), 1);
    EXPECT_EQ(sheet_cell_mark(A, "SHEET", 2, 3), 1);
    EXPECT_EQ(sheet_cell_mark(A, "SHEET", 5, 1), 0) << "no formula";
    write(A, 2, "=3");  // a write clears the mark and the state
    EXPECT_EQ(sheet_cell_mark(A, "SHEET", 2, 3), 0);
}

TEST_F(SheetStore, RowInsertionMovesBitsAndEntries) {
    store(A, 995, 1);
    const Bytes before = item_bytes();
    // Moving row 995 down by 5 would put it at 1000. The call is refused before anything moves,
    // and the next one, by 4, reaches 999 exactly.
    EXPECT_EQ(sheet_column_values_shift_down("SHEET", A, 1, 5), SHEET_ERR_RANGE);
    EXPECT_EQ(item_bytes(), before);
    ASSERT_EQ(sheet_column_values_shift_down("SHEET", A, 1, 4), 0);
    EXPECT_TRUE(value_is(A, 999, 1));
    write(B, 3, "=3");
    // Two rows are inserted at row 2, so the text of row 3 goes to row 5.
    ASSERT_EQ(sheet_column_texts_insert_rows("SHEET", B, 2, 2, nullptr), 0);
    EXPECT_EQ(formula_of(B, 5), "=3");
    write(B, 999, "=9");
    // Row 999 is now filled, so even one more row would push a text off the sheet.
    EXPECT_EQ(sheet_column_texts_insert_rows("SHEET", B, 1, 1, nullptr), SHEET_ERR_RANGE);
    // The first row comes before the column here and the count comes last. Rows 1 to 4 are
    // removed: row 5 moves to 1 and row 999 to 995.
    sheet_column_delete_rows("SHEET", 1, B, 4);
    EXPECT_EQ(formula_of(B, 1), "=3");
    EXPECT_EQ(formula_of(B, 995), "=9");
    expect_whole();
}

TEST_F(SheetStore, ColumnsInsertDeleteAndClear) {
    store(A, 1, 1);
    write(B, 1, "=B");
    store(C, 2, 3);
    // Two columns are inserted at B. A stays, B moves to 4 and C to 5, values and texts alike.
    ASSERT_EQ(sheet_columns_insert(2, B, "SHEET"), 0);
    EXPECT_TRUE(value_is(A, 1, 1));
    EXPECT_EQ(formula_of(4, 1), "=B");
    EXPECT_TRUE(value_is(5, 2, 3));
    // A filled column Z blocks any insertion, since its contents would leave the sheet. The checks
    // after the deletion also show that the refused calls moved nothing.
    store(26, 1, 9);
    EXPECT_EQ(sheet_columns_insert(1, 1, "SHEET"), SHEET_ERR_RANGE);
    EXPECT_EQ(sheet_columns_insert(0, 1, "SHEET"), SHEET_ERR_ARGUMENT);
    // Three columns from column 2 on. The value in column 5 moves to 2 and the one in 26 to 23.
    sheet_columns_delete(2, "SHEET", 3);  // B, C, D
    EXPECT_EQ(formula_of(B, 1), "<none>");
    EXPECT_TRUE(value_is(B, 2, 3));
    EXPECT_TRUE(value_is(23, 1, 9));
    // Thirty columns from A reach past Z; the surplus is ignored and the whole sheet is emptied.
    sheet_columns_clear("SHEET", 30, 1);
    EXPECT_EQ(item_bytes().size(), 16u);
}

TEST_F(SheetStore, ListsGoDownTheColumnOrAlongTheRow) {
    // The setting decides the direction: 0 goes down the column, 1 along the row. Both rounds
    // start one cell before the sheet's edge, so of the values 10, 20 and 30 the third finds no
    // room.
    for (const uint8_t move : {0, 1}) {
        system_state.sheet_move = move;
        ASSERT_EQ(item_list_create(ITEM_LIST_CODE_SSHEET, 0, 3), MCS_OK);
        for (uint32_t i = 1; i <= 3; ++i) {
            ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_SSHEET, 0, i,
                                              item_test::real(uint16_t(10 * i))),
                      MCS_OK);
        }
        // Puts a formula into the first target cell; in the downward round the value must replace
        // it, not join it.
        write(move != 0 ? 25 : 1, move != 0 ? 998 : 998, "=X");
        ASSERT_EQ(sheet_list_to_cells("SHEET", 998, move != 0 ? 25 : 1), 0);
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_SSHEET, 0), 0) << "the list is deleted";
        if (move == 0) {
            EXPECT_TRUE(value_is(1, 998, 10));
            EXPECT_TRUE(value_is(1, 999, 20));  // stops at row 999
            EXPECT_EQ(formula_of(1, 998), "<none>");
        } else {
            EXPECT_TRUE(value_is(25, 998, 10));
            EXPECT_TRUE(value_is(26, 998, 20));  // stops at column Z
        }
    }
}

TEST_F(SheetStore, DamagedItemsAreRefusedUnchanged) {
    store(B, 3, 5);
    write(A, 2, "=1");
    // The item has two value slots at bytes 16 and 20 and one text slot at byte 24. B's value
    // record is 140 bytes long and A's text record is 4 + 2 x 4 + 4 = 16.
    const Bytes good = item_bytes();
    struct Damage {
        size_t at;
        uint8_t value;
    } cases[] = {
        {2, 27},         // more value columns than the sheet has
        {8, 0xFF},       // a value area larger than its records
        {6, 9},          // a text table running into the areas
        {16 + 4, 0x7C},  // a value record whose size is no bitmap plus values
        {16 + 8, 0x40},  // a text record reaching past the item
    };
    for (const auto& d : cases) {
        Bytes bad = good;
        bad[d.at] = d.value;
        uint32_t data = 0;
        ASSERT_EQ(mcs_item_find(FOLDER_SSHEET, "SHEET", nullptr, nullptr, nullptr, &data), 0);
        // Overwrites the item where it lies in main memory. The size is unchanged, so nothing
        // moves and data stays valid for the whole round.
        std::memcpy(mcs_at(data), bad.data(), bad.size());
        EXPECT_NE(sheet_item_check(bad.data(), static_cast<uint32_t>(bad.size())), 0) << d.at;
        EXPECT_EQ(sheet_cell_store_value(1, "SHEET", A, number(1)), SHEET_ERR_NO_SHEET) << d.at;
        EXPECT_EQ(sheet_cell_write(nullptr, "SHEET", A, 1, text("=2"), SHEET_FLAG_FORMULA),
                  SHEET_ERR_NO_SHEET)
            << d.at;
        EXPECT_FALSE(has_value(B, 3)) << d.at;
        // The refused writes must leave even the damaged bytes alone.
        EXPECT_EQ(item_bytes(), bad) << d.at;
        // Restored so that the next case has one damaged byte only and not the sum of all before
        // it.
        std::memcpy(mcs_at(data), good.data(), good.size());
    }
}

// A random sequence of edits against a plain model: every cell's value and texts, and the
// item's own check, after every step.
TEST_F(SheetStore, RandomEditsKeepTheModel) {
    // A value of -1 means none, as the edits store 0 to 999. An empty text means none too, which
    // works because every text written starts with "=" or a quotation mark.
    struct Cell {
        int value = -1;
        std::string formula;
        std::string string;
    };
    std::map<std::pair<int, int>, Cell> model;
    std::mt19937 rng(55);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Indexing the model creates a blank cell for every position touched, and deletions leave
    // blanks behind. Removing them keeps the model to the cells that hold something.
    auto tidy = [&] {
        for (auto it = model.begin(); it != model.end();) {
            const Cell& c = it->second;
            it = c.value < 0 && c.formula.empty() && c.string.empty() ? model.erase(it)
                                                                      : std::next(it);
        }
    };
    for (int step = 0; step < 1500; ++step) {
        // Six columns by 40 rows is small enough that 1500 steps often hit filled cells, so
        // overwriting, shrinking and trimming all get exercised.
        const int column = pick(1, 6);
        const int row = pick(1, 40);
        // Used only until the switch ends. In the row deletion the swap hands this element to the
        // old map, which is destroyed there, so the reference must not be touched afterwards.
        Cell& cell = model[{column, row}];
        switch (pick(0, 7)) {
            case 0:
            case 1: {
                const int v = pick(0, 999);
                ASSERT_EQ(sheet_cell_store_value(row, "SHEET", column, number(uint16_t(v))), 0);
                cell.value = v;
                break;
            }
            case 2: {
                // Lengths from 2 to 21 characters make the padded size change between writes,
                // which moves the texts below up or down. The letter varies with the step, so a
                // stale text shows.
                const std::string f = "=" + std::string(size_t(pick(1, 20)), char('A' + step % 26));
                write(column, row, f.c_str());
                cell.formula = f;
                break;
            }
            case 3: {
                const std::string s = "\"" + std::string(size_t(pick(0, 9)), char('a' + step % 26));
                write(column, row, s.c_str(), SHEET_FLAG_STRING);
                cell.string = s;
                break;
            }
            // The deletion returns 1 even if the cell has no such text, so it can be asserted for
            // any random position.
            case 4:
                ASSERT_EQ(
                    sheet_cell_texts_delete(nullptr, "SHEET", column, row, 1, SHEET_FLAG_FORMULA),
                    1);
                cell.formula.clear();
                break;
            case 5:
                ASSERT_EQ(
                    sheet_cell_texts_delete(nullptr, "SHEET", column, row, 1, SHEET_FLAG_STRING),
                    1);
                cell.string.clear();
                break;
            case 6:
                sheet_cell_values_delete("SHEET", 1, column, row);
                cell.value = -1;
                break;
            default: {  // delete one row of the column: the cells below move up
                sheet_column_delete_rows("SHEET", row, column, 1);
                std::map<std::pair<int, int>, Cell> moved;
                for (auto& [key, c] : model) {
                    // The deleted row itself matches neither branch and is dropped with its value
                    // and both texts. With row 5 deleted, row 4 is copied as it is and row 6
                    // becomes row 5.
                    if (key.first != column || key.second < row) {
                        moved[key] = c;
                    } else if (key.second > row) {
                        moved[{column, key.second - 1}] = c;
                    }
                }
                model.swap(moved);
                break;
            }
        }
        tidy();
        const Bytes b = item_bytes();
        // Deletions drawn before the first write may find no item yet, and there is then nothing
        // to check.
        if (!b.empty()) {
            ASSERT_EQ(sheet_item_check(b.data(), uint32_t(b.size())), 0) << step;
        }
        // The structure is checked at every step, but the 240 cells are compared at every 50th
        // only, which keeps the run short.
        if (step % 50 != 0) continue;
        for (int c = 1; c <= 6; ++c) {
            for (int r = 1; r <= 40; ++r) {
                // A lookup by find leaves the model unchanged; a cell it does not hold must read
                // as empty in all three respects.
                const auto it = model.find({c, r});
                const Cell want = it != model.end() ? it->second : Cell{};
                ASSERT_EQ(has_value(c, r), want.value >= 0) << step << " " << c << "," << r;
                if (want.value >= 0) {
                    ASSERT_TRUE(value_is(c, r, uint16_t(want.value)));
                }
                ASSERT_EQ(formula_of(c, r), want.formula.empty() ? "<none>" : want.formula);
                ASSERT_EQ(string_of(c, r), want.string.empty() ? "<none>" : want.string);
            }
        }
    }
}

TEST_F(SheetStore, FormatsOverABlock) {
    // B2:C3 share the background 3 and differ in text colour.
    sheet_attr_set(2, 2, 0x31);
    sheet_attr_set(3, 2, 0x32);
    sheet_attr_set(2, 3, 0x33);
    sheet_attr_set(3, 3, 0x34);
    const SheetCellBlock block{2, 2, 3, 3};
    const SheetFormat common = sheet_format_common(block);
    // A property shared by the whole block is returned as it is; one that differs gives the mixed
    // marker.
    EXPECT_EQ(common.text, SHEET_FORMAT_MIXED_COLOUR);
    EXPECT_EQ(common.back, 3u);
    EXPECT_EQ(common.style, 0u);
    // Passing the mixed marker back leaves every cell its own text colour. Style 1 adds 8 to the
    // high half, so background 5 gives 0xD and the cell 0x31 becomes 0xD1.
    sheet_format_apply(block, SheetFormat{SHEET_FORMAT_MIXED_COLOUR, 5, 1});
    EXPECT_EQ(sheet_attr_get(2, 2), 0xD1) << "the text colour kept, background 5, checker";
    EXPECT_EQ(sheet_attr_get(3, 3), 0xD4);
    EXPECT_EQ(sheet_attr_get(4, 3), 0xF0) << "outside the block";
    // One cell: a text colour of 255 keeps the cell's own.
    sheet_format_apply(SheetCellBlock{2, 2, 2, 2}, SheetFormat{SHEET_FORMAT_KEEP_TEXT, 1, 0});
    // Style 0 also takes the checker away again: 0xD1 becomes 0x11.
    EXPECT_EQ(sheet_attr_get(2, 2), 0x11);
    // The whole sheet: every byte.
    sheet_format_apply(SheetCellBlock{1, 1, SHEET_COLUMNS, SHEET_ROWS}, SheetFormat{2, 6, 0});
    EXPECT_EQ(sheet_attr_get(26, 999), 0x62);
    // Inserting two rows pushes the last two off the sheet. Deleting them again brings the first
    // rows back but not those, so the pair of calls does not restore the last rows.
    sheet_attrs_insert_rows(1, 2);
    EXPECT_EQ(sheet_attr_get(1, 1), 0xF0) << "rows inserted at 1 have no format";
    sheet_attrs_delete_rows(1, 2);
    EXPECT_EQ(sheet_attr_get(1, 1), 0x62);
    EXPECT_EQ(sheet_attr_get(1, 999), 0xF0) << "the last rows become 0xF0";
}
