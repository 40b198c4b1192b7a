// The whole-item check of a sheet (see sheet_check.h).
#include "storage/sheet/sheet_check.h"

#include <cstring>

#include "storage/sheet/sheet_items.h"

namespace {

// Checks a sheet item from the outside in: first its layout, then the trailer and the heads of the
// packed parts where the item has them, then the value and text records column by column. The
// order matters, because the record walk takes its counts, sizes and offsets from the layout read
// at the start. The codes here name the first stage that fails.
enum Fault : int {
    FAULT_LAYOUT = 1,
    FAULT_PARTS = 2,
    FAULT_RECORDS = 3,
};

// The head is copied out, so the part may start at any address. The sum is taken in 64 bits so
// that a huge packed size cannot wrap round to the expected total.
bool part_head_ok(const uint8_t* data, uint64_t at, uint32_t part_size) {
    SheetPartHead head{};
    std::memcpy(&head, data + at, sizeof head);
    return uint64_t{head.packed} + SHEET_PART_HEAD_SIZE == part_size;
}

// A text record: its entries' texts inside it, each cell's texts starting where the cell above
// ended, and nothing behind the last one.
bool text_record_ok(uint8_t* record, uint32_t size) {
    SheetTextRecord r{};
    if (!sheet_text_record(record, size, r) || r.count == 0) return false;
    uint32_t expected = 0;
    bool any = false;
    for (int row = 1; row <= static_cast<int>(r.count); ++row) {
        const uint32_t e = sheet_entry(r, row);
        if (sheet_entry_empty(e)) continue;
        uint32_t main = 0;
        uint32_t string = 0;
        // Texts must join up without gaps: if row 2 holds 6 + 4 bytes at offset 0, the next
        // non-empty row must start at offset 10.
        if (sheet_entry_flags(e) == 0 || sheet_entry_offset(e) != expected ||
            !sheet_cell_text_sizes(r, e, main, string)) {
            return false;
        }
        expected += main + string;
        any = true;
    }
    // The last entry is not empty: trailing empty entries are always trimmed.
    return any && !sheet_entry_empty(sheet_entry(r, static_cast<int>(r.count))) &&
           uint64_t{sheet_texts_base(r)} + expected == size;
}

}  // namespace

bool sheet_store_records_ok(const SheetLayout& layout) {
    for (int c = 1; c <= layout.counts[SHEET_KIND_VALUE]; ++c) {
        const uint32_t size = sheet_table_entry(layout, SHEET_KIND_VALUE, c);
        // A size of 0 marks a column without a record.
        if (size == 0) continue;
        const uint8_t* record = layout.base + sheet_record_offset(layout, SHEET_KIND_VALUE, c);
        if (!sheet_value_record_ok(record, size)) return false;
    }
    for (int c = 1; c <= layout.counts[SHEET_KIND_TEXT]; ++c) {
        const uint32_t size = sheet_table_entry(layout, SHEET_KIND_TEXT, c);
        if (size == 0) continue;
        uint8_t* record = layout.base + sheet_record_offset(layout, SHEET_KIND_TEXT, c);
        if (!text_record_ok(record, size)) return false;
    }
    return true;
}

int sheet_item_check(const uint8_t* data, uint32_t size) {
    SheetLayout layout{};
    if (!sheet_layout_of_bytes(data, size, true, layout)) return FAULT_LAYOUT;
    if (data[1] == 1) {
        SheetItemTrailer t{};
        if (!sheet_trailer_read(data, size, t)) return FAULT_PARTS;
        // The parts are located backwards from the trailer: the conditions end where it starts,
        // and the attributes end where the conditions start. With sizes 40 and 100 they begin 40
        // and 140 bytes before the trailer; an absent part takes no space.
        const uint64_t conds_at =
            uint64_t{size} - SHEET_TRAILER_SIZE - (t.conds != 0 ? t.conds_size : 0);
        const uint64_t attrs_at = conds_at - (t.attrs != 0 ? t.attrs_size : 0);
        if ((t.conds != 0 && !part_head_ok(data, conds_at, t.conds_size)) ||
            (t.attrs != 0 && !part_head_ok(data, attrs_at, t.attrs_size))) {
            return FAULT_PARTS;
        }
    }
    return sheet_store_records_ok(layout) ? 0 : FAULT_RECORDS;
}
