// The condition store, the store's entry points by address, and the reads of many cells at
// once (see sheet_store.h).
#include <algorithm>
#include <cstring>

#include "storage/sheet/sheet_layout.h"

namespace {

SheetCondStore cond_store;
// One byte longer than the longest text for its terminator. It holds a single text, which the next
// formula found overwrites.
uint8_t pending_buffer[SHEET_TEXT_MAX + 1];

// The column's text record, checked; false when there is none.
bool text_record(const SheetLayout& layout, int column, SheetTextRecord& r) {
    // A column beyond the table's count also reads as size 0, so callers need not compare the
    // column with the count.
    const uint32_t size = sheet_table_entry(layout, SHEET_KIND_TEXT, column);
    if (size == 0) return false;
    return sheet_text_record(layout.base + sheet_record_offset(layout, SHEET_KIND_TEXT, column),
                             size, r);
}

// The column's value record, checked; null when there is none.
const uint8_t* value_record(const SheetLayout& layout, int column, uint32_t& size) {
    // The size is set even when the record is refused, so callers must go by the returned address.
    size = sheet_table_entry(layout, SHEET_KIND_VALUE, column);
    if (size == 0) return nullptr;
    const uint8_t* record = layout.base + sheet_record_offset(layout, SHEET_KIND_VALUE, column);
    return sheet_value_record_ok(record, size) ? record : nullptr;
}

// The count can include empty entries at the end, so the search runs backwards. With 5 entries of
// which the last two are empty and the third is not, the result is 3.
int last_entry_of(const SheetTextRecord& r) {
    for (int row = static_cast<int>(r.count); row >= 1; --row) {
        if (!sheet_entry_empty(sheet_entry(r, row))) return row;
    }
    return 0;
}

}  // namespace

SheetCondStore& sheet_cond_store() {
    return cond_store;
}

void sheet_cond_store_clear(SheetCondStore& store) {
    std::memset(store.data, 0, sizeof store.data);
    // An empty store still has its head, whose zero counts describe empty tables, so the used size
    // is never below that.
    store.used = SHEET_HEAD_SIZE;
}

uint8_t* sheet_item_data(const char* name) {
    SheetStoreRef ref{};
    SheetLayout layout{};
    // Opens with create set, so asking for the data of a missing item makes the item. The address
    // holds until the next change of the store.
    return sheet_layout_open(nullptr, name, ref, layout, true) ? layout.base : nullptr;
}

// 0 can mean "no record" because the head stands at the start of the store, so no record begins
// there.
uint32_t sheet_column_locate(const char* name, int column, int kind, SheetCondStore* store,
                             uint8_t** record) {
    if (record != nullptr) *record = nullptr;
    SheetStoreRef ref{};
    SheetLayout layout{};
    if (column < 1 || column > SHEET_COLUMNS || kind < 0 || kind > 2 ||
        !sheet_layout_open(store, name, ref, layout, false) ||
        sheet_table_entry(layout, kind, column) == 0) {
        return 0;
    }
    const uint32_t offset = sheet_record_offset(layout, kind, column);
    if (record != nullptr) *record = layout.base + offset;
    return offset;
}

// Count comes before offset here, while sheet_ref_insert takes the offset first. The store is only
// opened, its layout is not checked, so the offset is the caller's responsibility.
int sheet_store_insert(SheetCondStore* store, const char* name, uint32_t count, uint32_t offset,
                       const void* source) {
    SheetStoreRef ref{};
    if (!sheet_ref_open(store, name, ref, false)) return SHEET_ERR_NO_SHEET;
    return sheet_ref_insert(ref, offset, count, source);
}

int sheet_store_cut(SheetCondStore* store, const char* name, uint32_t count, uint32_t offset) {
    SheetStoreRef ref{};
    if (!sheet_ref_open(store, name, ref, false)) return SHEET_ERR_NO_SHEET;
    return sheet_ref_cut(ref, offset, count);
}

void sheet_cell_info(const char* name, int count, SheetCellInfo* records) {
    SheetStoreRef ref{};
    SheetLayout layout{};
    // The layout is read once for the whole list. If that fails, each record still gets its
    // position back with the other fields cleared.
    const bool have = sheet_layout_open(nullptr, name, ref, layout, false);
    for (int i = 0; i < count; ++i) {
        SheetCellInfo& info = records[i];
        // Position is input and the rest is output, so it is saved before the record is wiped.
        const int column = info.column;
        const int row = info.row;
        info = SheetCellInfo{};
        info.column = static_cast<int16_t>(column);
        info.row = static_cast<int16_t>(row);
        if (!have || !sheet_position_ok(column, row)) continue;
        info.values = static_cast<int16_t>(layout.counts[SHEET_KIND_VALUE]);
        info.texts = static_cast<int16_t>(layout.counts[SHEET_KIND_TEXT]);
        uint32_t size = 0;
        // Value and text details are filled separately: a column with no text record, or a damaged
        // one, still reports its values.
        if (const uint8_t* values = value_record(layout, column, size)) {
            info.last_value_row = static_cast<int16_t>(sheet_bitmap_last_row(values));
            if (sheet_column_row_ptr_checked(values, size, row) != nullptr) {
                info.value_size = SHEET_VALUE_SIZE;
            }
        }
        SheetTextRecord r{};
        if (!text_record(layout, column, r)) continue;
        info.entry_count = static_cast<int16_t>(r.count);
        info.last_entry_row = static_cast<int16_t>(last_entry_of(r));
        // Rows beyond the record's entries have no text, but the column's counts above stay filled
        // in.
        if (uint32_t(row) > r.count) continue;
        const uint32_t e = sheet_entry(r, row);
        if (sheet_entry_empty(e)) continue;
        uint32_t main = 0;
        uint32_t string = 0;
        // State and flags are reported only once the texts are known to lie inside the record.
        if (!sheet_cell_text_sizes(r, e, main, string)) continue;
        info.state = static_cast<uint8_t>(e >> 16);
        info.flags = sheet_entry_flags(e);
        // The main text is not always a formula, so its size is passed on only with the formula
        // flag.
        if ((info.flags & SHEET_FLAG_FORMULA) != 0) info.formula_size = main;
        info.string_size = string;
    }
}

void sheet_window_read(SheetWindow& window, const char* name, int column, int row) {
    // Cells left out below keep null addresses and zero flags. The addresses that are filled in
    // point into the sheet item itself and go stale with its next change.
    window = SheetWindow{};
    SheetStoreRef ref{};
    SheetLayout layout{};
    if (!sheet_position_ok(column, row) || !sheet_layout_open(nullptr, name, ref, layout, false)) {
        return;
    }
    for (int i = 0; i < SHEET_WINDOW_COLUMNS; ++i) {
        const int c = column + i;
        // A window reaching past the last column or row is filled only as far as the sheet goes.
        if (c > SHEET_COLUMNS) break;
        uint32_t size = 0;
        const uint8_t* values = value_record(layout, c, size);
        SheetTextRecord r{};
        const bool texts = text_record(layout, c, r);
        for (int j = 0; j < SHEET_WINDOW_ROWS; ++j) {
            const int rr = row + j;
            if (rr > SHEET_ROWS) break;
            // Cells are numbered down each column first: window column 2, row offset 3 is 2 *
            // SHEET_WINDOW_ROWS + 3.
            const int cell = i * SHEET_WINDOW_ROWS + j;
            if (values != nullptr)
                window.values[cell] = sheet_column_row_ptr_checked(values, size, rr);
            if (!texts || uint32_t(rr) > r.count) continue;
            const uint32_t e = sheet_entry(r, rr);
            uint32_t main = 0;
            uint32_t string = 0;
            if (sheet_entry_empty(e) || !sheet_cell_text_sizes(r, e, main, string)) continue;
            const uint8_t flags = sheet_entry_flags(e);
            const uint8_t* at = r.record + sheet_texts_base(r) + sheet_entry_offset(e);
            window.flags[cell] = flags;
            if ((flags & SHEET_FLAG_FORMULA) != 0) window.formulas[cell] = at;
            // The string text follows the main text, whose size is already rounded up to 4. A main
            // text of 5 characters takes 8 bytes; without one main is 0 and the string starts at
            // the entry's offset.
            if ((flags & SHEET_FLAG_STRING) != 0) window.strings[cell] = at + main;
        }
    }
}

int sheet_next_pending_formula(const char* name, int& column, int& row, int resume,
                               const uint8_t** text) {
    if (text != nullptr) *text = nullptr;
    SheetStoreRef ref{};
    SheetLayout layout{};
    if (!sheet_layout_open(nullptr, name, ref, layout, false)) return 0;
    int c = std::max(column, 1);
    // With resume set, the search starts one row behind the given cell, so the last hit is not
    // found again. Past the last row it goes on at row 1 of the next column.
    int r = std::max(row, 1) + (resume != 0 ? 1 : 0);
    if (r > SHEET_ROWS) {
        ++c;
        r = 1;
    }
    // Only the first column starts at the given row; the loop step sets r back to 1 for the
    // others, also when a column is skipped.
    for (; c <= std::min(SHEET_COLUMNS, layout.counts[SHEET_KIND_TEXT]); ++c, r = 1) {
        SheetTextRecord rec{};
        if (!text_record(layout, c, rec)) continue;
        for (; r <= static_cast<int>(rec.count); ++r) {
            const uint32_t e = sheet_entry(rec, r);
            // Pending means a non-empty entry with a formula and state 0.
            if (sheet_entry_empty(e) || (sheet_entry_flags(e) & SHEET_FLAG_FORMULA) == 0 ||
                sheet_entry_state(e) != 0) {
                continue;
            }
            uint32_t length = 0;
            if (!sheet_text_length(rec, sheet_entry_offset(e), length)) continue;
            // A longer text is cut to what the buffer holds.
            length = std::min(length, SHEET_TEXT_MAX);
            // The caller gets a copy, which stays readable when the sheet item changes afterwards.
            std::memcpy(pending_buffer, rec.record + sheet_texts_base(rec) + sheet_entry_offset(e),
                        length);
            pending_buffer[length] = 0;
            column = c;
            row = r;
            if (text != nullptr) *text = pending_buffer;
            return 1;
        }
    }
    // Nothing pending was found, and column and row keep the caller's values.
    return 0;
}
