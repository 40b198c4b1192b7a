// Sheet items: names and the current sheet, the packed attribute and condition parts with
// their trailer (the packed bytes checked by zlib itself), loading them back, and the backup
// around bulk edits.
#include <zlib.h>

#include "storage/app_folders.h"
#include "storage/sheet/sheet_cond_record.h"
#include "storage/tests/sheet_test_support.h"

using namespace sheet_test;
using item_test::number;

namespace {

using SheetItems = SheetFixture;

// Edits sheets in calculator memory and checks the item's bytes after each save. Attributes and
// conditions live in working copies marked by the in-use flags of sheet_current; the save calls
// pack them behind the cells and keep a 16-byte trailer at the very end, and sheet_parts_load
// brings them back. Saving and loading take no sheet name, so a test selects its sheet first. The
// last tests cover the backup that is taken before a bulk edit and ended with a result code.
SheetItemTrailer trailer_of(const Bytes& b) {
    SheetItemTrailer t{};
    std::memcpy(&t, b.data() + b.size() - 16, 16);
    return t;
}

// zlib's own inflate of a part's packed bytes (behind its 16-byte head at offset).
Bytes inflate_part(const Bytes& item, size_t offset, size_t capacity) {
    // The second word of the head is the packed length. It is copied out with memcpy because the
    // bytes need not be aligned for a 32-bit read.
    uint32_t p = 0;
    std::memcpy(&p, item.data() + offset + 4, 4);
    Bytes out(capacity);
    // Goes in as the room in out and comes back as the unpacked length; a part larger than
    // capacity fails the Z_OK check.
    uLongf length = capacity;
    const int rc = uncompress(out.data(), &length, item.data() + offset + 16, p);
    EXPECT_EQ(rc, Z_OK);
    out.resize(length);
    return out;
}

// Create may write another name into its argument, so it gets a writable buffer; copying at most 8
// of the 9 zeroed bytes keeps the end byte. Create and name set answer 1 on success, unlike most
// calls here, which answer 0.
void select_new_sheet(const char* name) {
    char n[9] = {};
    std::strncpy(n, name, 8);
    ASSERT_EQ(sheet_item_create(n), 1);
    ASSERT_EQ(sheet_current_name_set(n), 1);
    sheet_current_select(n);
}

void give_conditions() {
    SheetCondSet set{};
    sheet_cond_set_preset(set);
    std::strcpy(reinterpret_cast<char*>(set.cond_text[0]), "A1>0");
    set.cond_type[0][0] = SHEET_COND_EXPRESSION;
    set.format[0][0] = 0x14;
    ASSERT_EQ(sheet_cond_record_write(set, 2, 3), 0);
    // The save that follows packs conditions in use, so the helper sets the flag along with the
    // record.
    sheet_current.conds_in_use = 1;
}

}  // namespace

TEST_F(SheetItems, NamesAndTheCurrentSheet) {
    char empty[9] = "";
    ASSERT_EQ(sheet_item_create(empty), 1);
    EXPECT_STREQ(empty, "SHEET");
    char longer[12] = "TOOLONGNAME";
    // The name used is written back into the buffer. This second call answers 1 although SHEET was
    // already made above.
    ASSERT_EQ(sheet_item_create(longer), 1);
    EXPECT_STREQ(longer, "SHEET") << "more than 8 characters";
    // Setting the current name cuts a long name to 8 characters where create falls back to SHEET,
    // and it works although this test made no item of that name.
    EXPECT_EQ(sheet_current_name_set("ABCDEFGHIJ"), 1);
    char current[9] = {};
    sheet_current_name(current);
    EXPECT_STREQ(current, "ABCDEFGH");
    EXPECT_EQ(sheet_current_name_set("@X"), 0);
    // An item of the folder that is no sheet.
    const uint8_t settings[20] = {7};
    ASSERT_EQ(mcs_create_in_folder(FOLDER_SSHEET, "@SC_CND", sizeof settings, settings), MCS_OK);
    // The state is 0 for a sheet, 1 for no item and 2 for an item that is not a sheet.
    EXPECT_EQ(sheet_item_state("@SC_CND"), 2);
    EXPECT_EQ(sheet_current_name_set("@SC_CND"), 2);
    sheet_current_name(current);
    EXPECT_STREQ(current, "ABCDEFGH") << "unchanged";
    EXPECT_EQ(sheet_item_state("NONE"), 1);
    EXPECT_EQ(sheet_item_state("SHEET"), 0);
    // "@SNAME" is 11 bytes: u16 1, the name zero-filled, a zero byte.
    const Bytes sname = item_bytes(SHEET_NAME_ITEM);
    ASSERT_GE(sname.size(), 11u);
    EXPECT_EQ(Bytes(sname.begin(), sname.begin() + 11),
              (Bytes{1, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0}));
}

TEST_F(SheetItems, DeletingTheCurrentSheet) {
    select_new_sheet("ONE");
    select_new_sheet("TWO");
    sheet_delete("ONE");
    char current[9] = {};
    sheet_current_name(current);
    EXPECT_STREQ(current, "TWO") << "another sheet leaves the name alone";
    // Deleting the current sheet falls back to SHEET if it exists and otherwise to an empty name.
    // Here neither is left; further down SHEET exists when THREE is deleted.
    sheet_delete("TWO");
    sheet_current_name(current);
    EXPECT_STREQ(current, "") << "no SHEET to fall back on";
    select_new_sheet("SHEET");
    select_new_sheet("THREE");
    sheet_delete("THREE");
    sheet_current_name(current);
    EXPECT_STREQ(current, "SHEET");
}

TEST_F(SheetItems, AFreshSheetHasNoTrailer) {
    select_new_sheet("SHEET");
    ASSERT_EQ(sheet_cell_store_value(1, "SHEET", 1, number(2)), 0);
    const Bytes before = item_bytes();
    EXPECT_EQ(sheet_attr_save(), 0);
    EXPECT_EQ(sheet_cond_save(), 0);
    EXPECT_EQ(item_bytes(), before) << "nothing in use, nothing packed";
    // Byte 1 of the item tells whether a trailer follows: 0 here, 1 once a part has been packed.
    EXPECT_EQ(before[1], 0);
}

TEST_F(SheetItems, BothPartsPackAndComeBack) {
    select_new_sheet("SHEET");
    ASSERT_EQ(sheet_cell_write(nullptr, "SHEET", 1, 1, text("=B1"), SHEET_FLAG_FORMULA), 0);
    const Bytes cells = item_bytes();
    sheet_attr_set(3, 7, 0x25);
    sheet_current.attrs_in_use = 1;
    ASSERT_EQ(sheet_attr_save(), 0);
    give_conditions();
    ASSERT_EQ(sheet_cond_save(), 0);
    const Bytes item = item_bytes();
    const SheetItemTrailer t = trailer_of(item);
    EXPECT_EQ(item[1], 1);
    EXPECT_EQ(t.attrs, 1u);
    EXPECT_EQ(t.conds, 1u);
    // The cells come first, unchanged; then the attribute part, the condition part, the trailer.
    ASSERT_EQ(item.size(), cells.size() + t.attrs_size + t.conds_size + 16);
    // The comparison starts at byte 2 because byte 1 changes from 0 to 1 when the trailer is
    // added.
    EXPECT_TRUE(std::equal(cells.begin() + 2, cells.end(), item.begin() + 2));
    const size_t attrs_at = cells.size();
    const size_t conds_at = attrs_at + t.attrs_size;
    uint32_t head[4];
    std::memcpy(head, item.data() + attrs_at, 16);
    EXPECT_EQ(head[0], 1u);
    // The trailer's size counts the 16-byte head as well, while the head holds the packed length
    // alone, kept to a multiple of 4.
    EXPECT_EQ(head[1] + 16, t.attrs_size);
    EXPECT_EQ(head[1] % 4, 0u);
    EXPECT_EQ(head[2], 1u);
    EXPECT_EQ(head[3], 0u);
    // The 100 spare bytes let a part that is too long show up in the size check instead of failing
    // to unpack.
    const Bytes attrs = inflate_part(item, attrs_at, SHEET_ATTR_COUNT + 100);
    ASSERT_EQ(attrs.size(), SHEET_ATTR_COUNT);
    EXPECT_EQ(attrs[sheet_attr_index(3, 7)], 0x25);
    // Index 0 was never set, so it holds the default attribute 0xF0.
    EXPECT_EQ(attrs[0], 0xF0);
    // The condition part is the store in file order: its counts are big-endian.
    const Bytes conds = inflate_part(item, conds_at, SHEET_COND_CAPACITY);
    ASSERT_GE(conds.size(), 16u);
    EXPECT_EQ(conds[6], 0) << "text count high byte first";
    EXPECT_EQ(conds[7], 2);
    // Back into memory.
    sheet_attrs_reset();
    // Both working copies are emptied first, so the values read below can only come from the item.
    sheet_cond_store_clear(sheet_cond_store());
    ASSERT_EQ(sheet_parts_load(), 0);
    EXPECT_EQ(sheet_current.attrs_in_use, 1);
    EXPECT_EQ(sheet_current.conds_in_use, 1);
    EXPECT_EQ(sheet_attr_get(3, 7), 0x25);
    SheetCondSet set{};
    ASSERT_EQ(sheet_cond_read(set, "", 2, 3), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(set.cond_text[0]), "A1>0");
    EXPECT_EQ(set.format[0][0], 0x14);
}

TEST_F(SheetItems, ConditionsGoBehindAnAttributePart) {
    select_new_sheet("SHEET");
    // The flag alone is enough to pack the part; no attribute has been changed.
    sheet_current.attrs_in_use = 1;
    ASSERT_EQ(sheet_attr_save(), 0);
    const Bytes with_attrs = item_bytes();
    EXPECT_EQ(trailer_of(with_attrs).conds, 0u);
    give_conditions();
    ASSERT_EQ(sheet_cond_save(), 0);
    const Bytes both = item_bytes();
    const SheetItemTrailer t = trailer_of(both);
    EXPECT_EQ(t.attrs, 1u);
    EXPECT_EQ(t.conds, 1u);
    // The attribute part stayed where it was.
    EXPECT_TRUE(std::equal(with_attrs.begin(), with_attrs.end() - 16, both.begin()));
}

TEST_F(SheetItems, RepackingAttributesKeepsTheConditionPart) {
    select_new_sheet("SHEET");
    sheet_current.attrs_in_use = 1;
    ASSERT_EQ(sheet_attr_save(), 0);
    give_conditions();
    ASSERT_EQ(sheet_cond_save(), 0);
    const Bytes before = item_bytes();
    const SheetItemTrailer t0 = trailer_of(before);
    // The condition part ends where the trailer begins, so it is cut out by counting back from the
    // end of the item.
    const Bytes cond_part(before.end() - 16 - t0.conds_size, before.end() - 16);
    // 26 different values compress less well than the defaults, so the attribute part grows and
    // the condition part behind it has to move without changing.
    for (int c = 1; c <= 26; ++c) sheet_attr_set(c, c * 30, uint8_t(c));  // packs larger
    ASSERT_EQ(sheet_attr_save(), 0);
    const Bytes after = item_bytes();
    const SheetItemTrailer t1 = trailer_of(after);
    EXPECT_GT(t1.attrs_size, t0.attrs_size);
    EXPECT_EQ(t1.conds_size, t0.conds_size);
    EXPECT_EQ(Bytes(after.end() - 16 - t1.conds_size, after.end() - 16), cond_part);
    sheet_attrs_reset();
    ASSERT_EQ(sheet_parts_load(), 0);
    // Column 5 was given row 5 * 30 = 150 and the value 5.
    EXPECT_EQ(sheet_attr_get(5, 150), 5);
}

TEST_F(SheetItems, AConditionPartAloneLoadsDefaultAttributes) {
    select_new_sheet("SHEET");
    give_conditions();
    ASSERT_EQ(sheet_cond_save(), 0);
    EXPECT_EQ(trailer_of(item_bytes()).attrs, 0u);
    // A leftover in the working copy that loading must replace with the default, since the item
    // has no attribute part.
    sheet_attr_set(1, 1, 0x11);
    ASSERT_EQ(sheet_parts_load(), 0);
    EXPECT_EQ(sheet_current.attrs_in_use, 0);
    EXPECT_EQ(sheet_attr_get(1, 1), 0xF0);
    EXPECT_EQ(sheet_cond_cell_used(2, 3, ""), 1);
}

TEST_F(SheetItems, ADamagedPartLoadsEmpty) {
    select_new_sheet("SHEET");
    give_conditions();
    ASSERT_EQ(sheet_cond_save(), 0);
    uint32_t size = 0;
    uint32_t data = 0;
    ASSERT_EQ(mcs_item_find(FOLDER_SSHEET, "SHEET", &size, nullptr, nullptr, &data), 0);
    // The trailer takes the last 16 bytes, so this is the first of the last four bytes of the
    // condition part. Padding to a multiple of 4 adds at most 3 bytes and cannot reach it.
    mcs_at(data)[size - 16 - 4] ^= 0xFF;  // inside the packed stream
    // A part that does not unpack is no error for the load: it answers 0 and leaves the store
    // empty, at 16 bytes used.
    ASSERT_EQ(sheet_parts_load(), 0);
    EXPECT_EQ(sheet_current.conds_in_use, 0);
    EXPECT_EQ(sheet_cond_store().used, 16u);
    // A trailer whose sizes pass the item is refused outright.
    mcs_at(data)[size - 4] = 0x7F;
    EXPECT_EQ(sheet_parts_load(), 4);
}

TEST_F(SheetItems, TheBackupRestoresOnBreakAndMemoryOnly) {
    select_new_sheet("SHEET");
    ASSERT_EQ(sheet_cell_store_value(1, "SHEET", 1, number(1)), 0);
    const Bytes before = item_bytes();
    // Codes 1 and 4 bring the old item back; 2 and 0 keep the edit.
    for (const int code : {1, 4, 2, 0}) {
        ASSERT_EQ(sheet_backup_begin("SHEET"), 0);
        ASSERT_EQ(sheet_cell_store_value(2, "SHEET", 1, number(2)), 0);
        const int restored = sheet_backup_end("SHEET", code);
        EXPECT_EQ(restored, code == 1 || code == 4 ? 1 : 0) << code;
        // The item must equal its old bytes exactly when a restore is reported, so both directions
        // are checked.
        EXPECT_EQ(item_bytes() == before, restored == 1)
            << code << " " << item_bytes().size() << " " << before.size();
        // A nonzero answer means not found: the backup item is removed whether or not it was
        // restored.
        EXPECT_NE(
            mcs_item_find(FOLDER_APLWORK, SHEET_BACKUP_NAME, nullptr, nullptr, nullptr, nullptr), 0)
            << "the backup is gone";
        // Clears the value in row 2 that codes 2 and 0 leave behind, so the next round starts from
        // the single value again.
        sheet_cell_values_delete("SHEET", 1, 1, 2);
    }
}

TEST_F(SheetItems, ACopyWithoutRoomFails) {
    select_new_sheet("SHEET");
    // Copying a sheet onto itself is accepted and answers 0.
    EXPECT_EQ(sheet_item_copy_over(FOLDER_SSHEET, "SHEET", FOLDER_SSHEET, "SHEET"), 0);
    // Fill main memory so that no copy of the sheet fits.
    for (int row = 1; row <= 999 && mcs_free_room() > 200; ++row) {
        // The room is tested in both loops, so filling stops within a row and not up to 26 values
        // later.
        for (int column = 1; column <= 26 && mcs_free_room() > 200; ++column) {
            (void)sheet_cell_store_value(row, "SHEET", column, number(1));
        }
    }
    // The backup is a full copy of the sheet, which has itself used up the memory. The failed
    // attempt must leave no backup item in the work folder.
    EXPECT_NE(sheet_backup_begin("SHEET"), 0) << "no backup, so no bulk edit";
    EXPECT_NE(mcs_item_find(FOLDER_APLWORK, SHEET_BACKUP_NAME, nullptr, nullptr, nullptr, nullptr),
              0);
}
