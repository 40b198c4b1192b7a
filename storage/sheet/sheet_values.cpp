// The cells' stored values: a 128-byte row bitmap per column and the 12-byte values of the set
// rows in row order (see sheet_store.h).
#include <cstring>

#include "storage/sheet/sheet_layout.h"

namespace {

// Stores, reads, deletes and moves cell values in one record per column of the sheet item. A row's
// bit says whether it has a value, and the number of set bits before it says where that value
// lies, so bits and values must always change together. Storing and deleting insert or cut value
// bytes, correct the size fields and then update the bitmap. Moving rows changes only bits,
// because the values' order stays the same. Addresses taken from a layout are out of date once
// bytes are inserted or cut.
constexpr uint8_t COMPLEX_MARK = 0x80;

// The column's value record, checked whole; false when it has none or it is damaged.
bool value_record(const SheetLayout& layout, int column, uint32_t& offset, uint32_t& size) {
    size = sheet_table_entry(layout, SHEET_KIND_VALUE, column);
    // Size 0 means no record, and offset is then left unset, so callers may use it only after
    // true.
    if (size == 0) return false;
    offset = sheet_record_offset(layout, SHEET_KIND_VALUE, column);
    return sheet_value_record_ok(layout.base + offset, size);
}

bool open_item(const char* name, SheetStoreRef& ref, SheetLayout& layout, bool create) {
    return sheet_layout_open(nullptr, name, ref, layout, create);
}

// The bitmap of the column's value record in the sheet item, checked; null when there is none.
const uint8_t* column_bitmap(const char* name, int column) {
    if (column < 1 || column > SHEET_COLUMNS) return nullptr;
    SheetStoreRef ref{};
    SheetLayout layout{};
    uint32_t offset = 0;
    uint32_t size = 0;
    if (!open_item(name, ref, layout, false) || !value_record(layout, column, offset, size)) {
        return nullptr;
    }
    return layout.base + offset;
}

// Moves the bits of rows from..999 by delta (positive down, negative up); bits that leave rows
// 1..999 are dropped. The values stay where they are: their order does not change.
void shift_bits(uint8_t* bitmap, int from, int delta) {
    // Old and new rows can overlap, so the bits are read from a copy. Moving rows 5 and 7 down by
    // 2 would otherwise read the freshly set bit 7 again. The rows moved onto must be free and no
    // set bit may be dropped, or the number of bits no longer matches the values.
    uint8_t copy[SHEET_BITMAP_SIZE];
    std::memcpy(copy, bitmap, sizeof copy);
    for (int row = from; row <= SHEET_ROWS; ++row) sheet_bitmap_set(bitmap, row, false);
    for (int row = from; row <= SHEET_ROWS; ++row) {
        const int to = row + delta;
        if (sheet_bitmap_test(copy, row) && to >= 1 && to <= SHEET_ROWS) {
            sheet_bitmap_set(bitmap, to, true);
        }
    }
}

// Adds delta bytes to the column's value record size and to the value area.
void record_grew(const SheetStoreRef& ref, const SheetLayout& before, int column, int64_t delta) {
    // The value area and the column's record size both count these bytes and must change by the
    // same amount, straight after the insert or cut.
    sheet_field_add(ref, SHEET_HEAD_VALUE_AREA, delta);
    sheet_field_add(ref, sheet_table_slot(before, SHEET_KIND_VALUE, column), delta);
}

}  // namespace

const uint8_t* sheet_column_row_ptr(const uint8_t* record, int row) {
    // With rows 2, 5 and 9 set, row 9 has two set rows before it, so its value starts at byte 128
    // + 2 * 12 = 152.
    if (row < 1 || row > SHEET_ROWS || !sheet_bitmap_test(record, row)) return nullptr;
    return record + SHEET_BITMAP_SIZE + SHEET_VALUE_SIZE * sheet_bitmap_rank(record, row);
}

const uint8_t* sheet_column_row_ptr_checked(const uint8_t* record, uint32_t record_size, int row) {
    if (record_size < SHEET_BITMAP_SIZE) return nullptr;
    const uint8_t* at = sheet_column_row_ptr(record, row);
    // The whole value must fit in the record. A record of 140 bytes holds one value, so a second
    // one, ending at 152, gives null.
    if (at == nullptr || at + SHEET_VALUE_SIZE > record + record_size) return nullptr;
    return at;
}

int sheet_cell_value_get(const char* name, int row, BcdNumber& out, int column) {
    // On 0 the output is left as it was.
    if (!sheet_position_ok(column, row)) return 0;
    SheetStoreRef ref{};
    SheetLayout layout{};
    uint32_t offset = 0;
    uint32_t size = 0;
    if (!open_item(name, ref, layout, false) || !value_record(layout, column, offset, size)) {
        return 0;
    }
    const uint8_t* at = sheet_column_row_ptr_checked(layout.base + offset, size, row);
    if (at == nullptr) return 0;
    std::memcpy(out.bytes, at, SHEET_VALUE_SIZE);
    return 1;
}

int sheet_cell_value_read(const char* name, int row, uint8_t* out24, int column) {
    // The value fills the first 12 bytes and the other 12 stay zero, as do all 24 when the cell
    // has no value.
    std::memset(out24, 0, 24);
    BcdNumber value{};
    if (sheet_cell_value_get(name, row, value, column) == 0) return 0;
    // An error value keeps its first byte unchanged, as the mark bit is only removed from real
    // numbers.
    if (!number_is_error(value)) value.bytes[0] &= static_cast<uint8_t>(~COMPLEX_MARK);
    std::memcpy(out24, value.bytes, SHEET_VALUE_SIZE);
    return 1;
}

int sheet_cell_store_value(int row, const char* name, int column, const BcdNumber& value) {
    if (!sheet_position_ok(column, row)) return SHEET_ERR_POSITION;
    BcdNumber stored = value;
    // The mark is cleared on a copy, so the caller's number does not change.
    if (!number_is_error(stored)) stored.bytes[0] &= static_cast<uint8_t>(~COMPLEX_MARK);
    SheetStoreRef ref{};
    SheetLayout layout{};
    if (!open_item(name, ref, layout, true)) return SHEET_ERR_NO_SHEET;
    if (sheet_table_entry(layout, SHEET_KIND_VALUE, column) == 0) {
        const int values = layout.counts[SHEET_KIND_VALUE];
        const uint32_t grow = column > values ? 4 * uint32_t(column - values) : 0;
        // Table growth, bitmap and first value are checked together, before the first insert.
        if (sheet_free_room(ref) < grow + SHEET_BITMAP_SIZE + SHEET_VALUE_SIZE) {
            return SHEET_ERR_ROOM;
        }
        if (grow != 0) {
            const uint32_t at = layout.table_start[SHEET_KIND_VALUE] + 4 * uint32_t(values);
            if (const int code = sheet_ref_insert(ref, at, grow, nullptr)) return code;
            sheet_count_set(ref, SHEET_KIND_VALUE, column);
            // The record's place depends on the tables in front of it, so the layout is read again
            // once the table is wider.
            if (!sheet_layout_read(ref, layout)) return SHEET_ERR_NO_SHEET;
        }
        const uint32_t at = sheet_record_offset(layout, SHEET_KIND_VALUE, column);
        // The new record starts as a bare bitmap without values, and the first value then goes in
        // by the same path as any later one.
        if (const int code = sheet_ref_insert(ref, at, SHEET_BITMAP_SIZE, nullptr)) return code;
        record_grew(ref, layout, column, SHEET_BITMAP_SIZE);
        if (!sheet_layout_read(ref, layout)) return SHEET_ERR_NO_SHEET;
    }
    uint32_t offset = 0;
    uint32_t size = 0;
    if (!value_record(layout, column, offset, size)) return SHEET_ERR_NO_SHEET;
    uint8_t* record = layout.base + offset;
    // The count of set rows before this one gives the place whether or not the row has a value
    // yet. With rows 2 and 9 stored, row 5 goes to byte 140 and the value of row 9 moves to 152.
    const uint32_t at =
        offset + SHEET_BITMAP_SIZE + SHEET_VALUE_SIZE * sheet_bitmap_rank(record, row);
    if (sheet_bitmap_test(record, row)) {
        std::memcpy(layout.base + at, stored.bytes, SHEET_VALUE_SIZE);
        return 0;
    }
    if (const int code = sheet_ref_insert(ref, at, SHEET_VALUE_SIZE, stored.bytes)) return code;
    record_grew(ref, layout, column, SHEET_VALUE_SIZE);
    // The bit is set only after the insert worked, as a bit without its value would shift the
    // places of the rows behind it. The base is fetched again, while the offset still holds
    // because the insert was behind it.
    sheet_bitmap_set(sheet_ref_base(ref) + offset, row, true);
    return 0;
}

void sheet_cell_values_delete(const char* name, int count, int column, int first_row) {
    // A range that runs past the last row is refused as a whole here, not shortened.
    if (count < 1 || column < 1 || column > SHEET_COLUMNS || first_row < 1 ||
        first_row > SHEET_ROWS || first_row + count - 1 > SHEET_ROWS) {
        return;
    }
    SheetStoreRef ref{};
    SheetLayout layout{};
    uint32_t offset = 0;
    uint32_t size = 0;
    if (!open_item(name, ref, layout, false) || !value_record(layout, column, offset, size)) return;
    uint8_t bitmap[SHEET_BITMAP_SIZE];
    // Bits are cleared in a copy, so the record stays consistent if the cut fails.
    std::memcpy(bitmap, layout.base + offset, sizeof bitmap);
    const int last = first_row + count - 1;
    uint32_t cleared = 0;
    uint32_t first_value = 0;
    for (int row = first_row; row <= last; ++row) {
        if (!sheet_bitmap_test(bitmap, row)) continue;
        // Values of the range lie next to each other, so the place of the first one and their
        // number are enough for one cut. With rows 2, 5 and 9 stored, deleting 4 to 9 cuts 24
        // bytes from byte 140.
        if (cleared == 0)
            first_value = SHEET_BITMAP_SIZE + SHEET_VALUE_SIZE * sheet_bitmap_rank(bitmap, row);
        ++cleared;
    }
    if (cleared == 0) return;
    for (int row = first_row; row <= last; ++row) sheet_bitmap_set(bitmap, row, false);
    if (sheet_ref_cut(ref, offset + first_value, SHEET_VALUE_SIZE * cleared) != 0) return;
    record_grew(ref, layout, column, -int64_t{SHEET_VALUE_SIZE} * cleared);
    std::memcpy(sheet_ref_base(ref) + offset, bitmap, sizeof bitmap);
    // A record without values is not kept. Its bitmap and sizes have been brought into line above,
    // so the store can be read again for the deletion.
    if (sheet_bitmap_count(bitmap) == 0) {
        (void)sheet_column_records_delete(nullptr, column, ref.name, 1, SHEET_KIND_VALUE);
    }
}

int sheet_column_last_value_row(int column, const char* name) {
    // A column without values gives 0, which is no valid row.
    const uint8_t* bitmap = column_bitmap(name, column);
    return bitmap != nullptr ? sheet_bitmap_last_row(bitmap) : 0;
}

int sheet_column_cell_count(int column, const char* name) {
    const uint8_t* bitmap = column_bitmap(name, column);
    return bitmap != nullptr ? static_cast<int>(sheet_bitmap_count(bitmap)) : 0;
}

int sheet_column_values_shift_down(const char* name, int column, int first_row, int count) {
    if (column < 1 || column > SHEET_COLUMNS || first_row < 1 || first_row > SHEET_ROWS ||
        count < 1) {
        return SHEET_ERR_ARGUMENT;
    }
    SheetStoreRef ref{};
    SheetLayout layout{};
    uint32_t offset = 0;
    uint32_t size = 0;
    if (!open_item(name, ref, layout, false) || !value_record(layout, column, offset, size))
        return 0;
    uint8_t* bitmap = layout.base + offset;
    const int last = sheet_bitmap_last_row(bitmap);
    // Nothing is stored from first_row on, so there is nothing to move and even a large count is
    // no error.
    if (last < first_row) return 0;
    // Checked before any bit moves: with the last value in row 998, a count of 2 is refused and
    // the column stays unchanged.
    if (last + count > SHEET_ROWS) return SHEET_ERR_RANGE;
    shift_bits(bitmap, first_row, count);
    return 0;
}

void sheet_column_values_delete_rows(const char* name, int count, int column, int first_row) {
    if (count < 1 || column < 1 || column > SHEET_COLUMNS || first_row < 1 ||
        first_row > SHEET_ROWS) {
        return;
    }
    // Unlike the plain deletion, a range that is too long is shortened: row 998 with count 5
    // becomes count 2.
    if (first_row + count - 1 > SHEET_ROWS) count = SHEET_ROWS - first_row + 1;
    sheet_cell_values_delete(name, count, column, first_row);
    // The deletion may have cut bytes or removed the whole record, so everything is looked up
    // again, and without a record no rows are left to move.
    SheetStoreRef ref{};
    SheetLayout layout{};
    uint32_t offset = 0;
    uint32_t size = 0;
    if (!open_item(name, ref, layout, false) || !value_record(layout, column, offset, size)) return;
    // The deletion has freed the rows moved onto, as shift_bits needs. If the range reaches the
    // last row, nothing lies below it.
    if (first_row + count <= SHEET_ROWS)
        shift_bits(layout.base + offset, first_row + count, -count);
}
