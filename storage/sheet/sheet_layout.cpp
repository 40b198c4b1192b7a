// The checked layout of a cell store and its byte insertions and cuts (see sheet_layout.h).
#include "storage/sheet/sheet_layout.h"

#include <bit>
#include <cstring>

#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_items.h"

namespace {

// The item's data and size; false when it is not there.
bool item_bytes(const char* name, uint8_t*& base, uint32_t& size) {
    // The base points at the item's own bytes, so writes through it change the sheet directly.
    uint32_t data = 0;
    if (mcs_item_find(FOLDER_SSHEET, name, &size, nullptr, nullptr, &data) != 0) return false;
    base = mcs_at(data);
    return base != nullptr;
}

// The end of the cells of a sheet item of size bytes: in front of its packed parts and trailer
// when its head says it has them. 0 for a trailer that does not fit.
uint32_t item_cells_end(const uint8_t* base, uint32_t size) {
    if (size < SHEET_HEAD_SIZE) return 0;
    // The head's second byte tells whether packed parts follow the cells; without them the cells
    // reach to the end of the item.
    if (base[1] != 1) return size;
    SheetItemTrailer t{};
    if (!sheet_trailer_read(base, size, t)) return 0;
    // An item of 200 bytes with one attribute part of 40 has its cells end at 200 - 56 = 144.
    return size - sheet_trailer_parts_size(t);
}

}  // namespace

bool sheet_ref_open(SheetCondStore* store, const char* name, SheetStoreRef& ref, bool create) {
    ref = SheetStoreRef{};
    ref.cond = store;
    // A condition store needs neither a name nor an item, so both name and create are ignored for
    // it.
    if (store != nullptr) return true;
    if (name != nullptr && name[0] != '\0') {
        std::strncpy(ref.name, name, 8);
    } else {
        sheet_current_name(ref.name);
    }
    uint8_t* base = nullptr;
    uint32_t size = 0;
    if (ref.name[0] != '\0' && item_bytes(ref.name, base, size)) return true;
    if (!create) return false;
    // The create may put "SHEET" into ref.name, and the lines below must use that name. It also
    // empties the shared condition store, as sheet_item_create does.
    if (sheet_item_create(ref.name) == 0) return false;
    (void)sheet_current_name_set(ref.name);
    return item_bytes(ref.name, base, size);
}

bool sheet_layout_read(const SheetStoreRef& ref, SheetLayout& layout) {
    layout = SheetLayout{};
    if (ref.cond != nullptr) {
        // The used length is checked first, so that no byte past the store's array is read.
        return ref.cond->used <= SHEET_COND_CAPACITY &&
               sheet_layout_of_bytes(ref.cond->data, ref.cond->used, false, layout);
    }
    uint8_t* base = nullptr;
    uint32_t size = 0;
    return item_bytes(ref.name, base, size) && sheet_layout_of_bytes(base, size, true, layout);
}

bool sheet_layout_of_bytes(const uint8_t* bytes, uint32_t size, bool item, SheetLayout& layout) {
    layout = SheetLayout{};
    // The layout hands out a writable base; the check itself only reads.
    layout.base = const_cast<uint8_t*>(bytes);
    // A trailer that does not fit gives an end of 0, which the next check refuses.
    layout.end = item ? item_cells_end(bytes, size) : size;
    if (layout.end < SHEET_HEAD_SIZE) return false;
    SheetStoreHead head;
    std::memcpy(&head, layout.base, sizeof head);
    // Only an item must carry the mark; a condition store is accepted without it.
    if (item && head.mark != 1) return false;
    const int16_t counts[3] = {head.values, head.texts, head.reserved};
    for (int kind = 0; kind < 3; ++kind) {
        // The range check also keeps the unsigned table sizes below from being computed with a
        // negative count.
        if (counts[kind] < 0 || counts[kind] > SHEET_COLUMNS) return false;
        layout.counts[kind] = counts[kind];
    }
    // Table order in the store: values, reserved, texts; the areas follow in the same order.
    layout.table_start[SHEET_KIND_VALUE] = SHEET_HEAD_SIZE;
    // With 2 value columns, none reserved and 1 text column, the tables start at 16, 24 and 24 and
    // end at 28.
    layout.table_start[SHEET_KIND_RESERVED] = SHEET_HEAD_SIZE + 4 * uint32_t(head.values);
    layout.table_start[SHEET_KIND_TEXT] =
        layout.table_start[SHEET_KIND_RESERVED] + 4 * uint32_t(head.reserved);
    const uint64_t tables_end = layout.table_start[SHEET_KIND_TEXT] + 4 * uint64_t(head.texts);
    if (tables_end > layout.end) return false;
    uint64_t sums[3] = {};
    for (int kind = 0; kind < 3; ++kind) {
        for (int c = 0; c < layout.counts[kind]; ++c) {
            // A table entry is the size of its column's record, 0 for a column without one.
            // Records carry no offsets, so each place in the areas follows from these sizes alone.
            const uint32_t s = sheet_get32(layout.base + layout.table_start[kind] + 4 * c);
            // A value record is a bitmap followed by whole values, so any other size cannot be
            // split into rows.
            if (kind == SHEET_KIND_VALUE && s != 0 &&
                (s < SHEET_BITMAP_SIZE || (s - SHEET_BITMAP_SIZE) % SHEET_VALUE_SIZE != 0)) {
                return false;
            }
            // The least text record is its count word and one entry, 8 bytes in all.
            if (kind == SHEET_KIND_TEXT && s != 0 && (s < 8 || s % 4 != 0)) return false;
            sums[kind] += s;
        }
    }
    // The head repeats the sums of the value and reserved areas. It is not asked for a text sum;
    // the comparison with the end below checks that one.
    if (sums[SHEET_KIND_VALUE] != head.value_area ||
        sums[SHEET_KIND_RESERVED] != head.reserved_area) {
        return false;
    }
    layout.area_start[SHEET_KIND_VALUE] = static_cast<uint32_t>(tables_end);
    const uint64_t reserved_start = tables_end + head.value_area;
    const uint64_t text_start = reserved_start + head.reserved_area;
    // The areas must fill the store exactly, neither short nor over. An insertion or cut whose
    // sizes were not entered in the tables is noticed here.
    if (text_start + sums[SHEET_KIND_TEXT] != layout.end) return false;
    layout.area_start[SHEET_KIND_RESERVED] = static_cast<uint32_t>(reserved_start);
    layout.area_start[SHEET_KIND_TEXT] = static_cast<uint32_t>(text_start);
    for (int kind = 0; kind < 3; ++kind) layout.area_size[kind] = static_cast<uint32_t>(sums[kind]);
    return true;
}

bool sheet_layout_open(SheetCondStore* store, const char* name, SheetStoreRef& ref,
                       SheetLayout& layout, bool create) {
    return sheet_ref_open(store, name, ref, create) && sheet_layout_read(ref, layout);
}

uint32_t sheet_table_entry(const SheetLayout& layout, int kind, int column) {
    // Columns count from 1. One past the table simply has no record, which reads the same as an
    // entry of 0.
    if (column < 1 || column > layout.counts[kind]) return 0;
    return sheet_get32(layout.base + layout.table_start[kind] + 4 * (column - 1));
}

void sheet_table_entry_set(SheetLayout& layout, int kind, int column, uint32_t size) {
    if (column < 1 || column > layout.counts[kind]) return;
    sheet_put32(layout.base + layout.table_start[kind] + 4 * (column - 1), size);
}

// Adds up the sizes of the columns in front. With sizes 12, 0 and 20, column 3 starts 12 bytes
// into the area. A column past the table gets the area's end, 32, which is where its record would
// be inserted.
uint32_t sheet_record_offset(const SheetLayout& layout, int kind, int column) {
    uint32_t at = layout.area_start[kind];
    for (int c = 1; c < column && c <= layout.counts[kind]; ++c) {
        at += sheet_table_entry(layout, kind, c);
    }
    return at;
}

// Looks the item up at each call instead of keeping a pointer, because an insertion or cut can
// change where the bytes lie. Null when the item is gone.
uint8_t* sheet_ref_base(const SheetStoreRef& ref) {
    if (ref.cond != nullptr) return ref.cond->data;
    uint8_t* base = nullptr;
    uint32_t size = 0;
    return item_bytes(ref.name, base, size) ? base : nullptr;
}

uint32_t sheet_table_slot(const SheetLayout& layout, int kind, int column) {
    // The column is not checked against the count: count + 1 gives the end of the table, the place
    // for a new entry. Column 0 must not be passed.
    return layout.table_start[kind] + 4 * uint32_t(column - 1);
}

void sheet_count_set(const SheetStoreRef& ref, int kind, int count) {
    uint8_t* base = sheet_ref_base(ref);
    if (base == nullptr) return;
    const int16_t n = static_cast<int16_t>(count);
    // Offsets of the three 16-bit counts in the head. Only the store changes; a layout read
    // earlier keeps its old counts.
    const uint32_t at = kind == SHEET_KIND_VALUE ? 2 : (kind == SHEET_KIND_RESERVED ? 4 : 6);
    std::memcpy(base + at, &n, 2);
}

void sheet_field_add(const SheetStoreRef& ref, uint32_t offset, int64_t delta) {
    uint8_t* base = sheet_ref_base(ref);
    if (base == nullptr) return;
    // The sum is formed in 64 bits, so a negative delta works: 100 with -12 becomes 88. The caller
    // must see to it that the result stays within 0 and 32 bits.
    sheet_put32(base + offset, static_cast<uint32_t>(sheet_get32(base + offset) + delta));
}

SheetStoreHead& sheet_head(const SheetLayout& layout) {
    // This is the store's own head and not a copy: a write changes the store at once, while the
    // layout's fields stay as they were read.
    return *reinterpret_cast<SheetStoreHead*>(layout.base);
}

uint32_t sheet_free_room(const SheetStoreRef& ref) {
    if (ref.cond != nullptr) {
        // A used length above the capacity gives 0 instead of wrapping to a huge room.
        return ref.cond->used < SHEET_COND_CAPACITY ? SHEET_COND_CAPACITY - ref.cond->used : 0;
    }
    return mcs_free_room();
}

// Opens a gap of count bytes at offset and fills it. The head's counts and sums and the table
// entries are left to the caller, and sheet_layout_of_bytes accepts the store again only when they
// add up to the new end.
int sheet_ref_insert(const SheetStoreRef& ref, uint32_t offset, uint32_t count,
                     const void* source) {
    if (count == 0) return 0;
    if (ref.cond != nullptr) {
        SheetCondStore& s = *ref.cond;
        if (offset > s.used || count > SHEET_COND_CAPACITY - s.used) return SHEET_ERR_MEMORY;
        // The tail moves before the source is read, so a source inside this store must lie wholly
        // in front of offset.
        std::memmove(s.data + offset + count, s.data + offset, s.used - offset);
        if (source != nullptr) {
            std::memmove(s.data + offset, source, count);
        } else {
            // Without a source the gap is zeroed, so old bytes never show up as table entries or
            // texts.
            std::memset(s.data + offset, 0, count);
        }
        s.used += count;
        return 0;
    }
    const int code = mcs_item_insert_bytes(FOLDER_SSHEET, ref.name, offset, count, source);
    return code == 0 ? 0 : mcs_error_to_api(code);
}

int sheet_ref_cut(const SheetStoreRef& ref, uint32_t offset, uint32_t count) {
    if (count == 0) return 0;
    if (ref.cond != nullptr) {
        SheetCondStore& s = *ref.cond;
        // Compared by subtraction, since offset + count could wrap; the first test keeps the
        // subtraction itself from doing so.
        if (offset > s.used || count > s.used - offset) return SHEET_ERR_MEMORY;
        std::memmove(s.data + offset, s.data + offset + count, s.used - offset - count);
        s.used -= count;
        // The bytes given up at the end are zeroed. With 100 used and 20 cut at 40, bytes 60 to 99
        // move down to 40 and bytes 80 to 99 become 0.
        std::memset(s.data + s.used, 0, count);
        return 0;
    }
    const int code = mcs_item_cut_bytes(FOLDER_SSHEET, ref.name, offset, count);
    return code == 0 ? 0 : mcs_error_to_api(code);
}

// ---- Value records -----------------------------------------------------------------------------

bool sheet_bitmap_test(const uint8_t* bitmap, int row) {
    // Rows count from 1 and the highest bit comes first: row 1 is 0x80 of byte 0, row 8 is 0x01,
    // row 9 is 0x80 of byte 1. The row is not checked here.
    return (bitmap[(row - 1) / 8] & (0x80 >> ((row - 1) % 8))) != 0;
}

// Changes the bit only. The caller must insert or cut the row's value too, or
// sheet_value_record_ok finds a size that does not match the bitmap.
void sheet_bitmap_set(uint8_t* bitmap, int row, bool on) {
    const uint8_t bit = static_cast<uint8_t>(0x80 >> ((row - 1) % 8));
    if (on) {
        bitmap[(row - 1) / 8] |= bit;
    } else {
        bitmap[(row - 1) / 8] &= static_cast<uint8_t>(~bit);
    }
}

// Counts the rows in front of this one that have a value; the row's own bit is not counted,
// whether set or not.
uint32_t sheet_bitmap_rank(const uint8_t* bitmap, int row) {
    const int byte = (row - 1) / 8;
    uint32_t n = 0;
    for (int i = 0; i < byte; ++i) n += static_cast<uint32_t>(std::popcount(bitmap[i]));
    // The bits of the row's byte above the row's bit.
    const int shift = 8 - (row - 1) % 8;
    // For row 11 the shift is 6, which leaves the bits of rows 9 and 10. For the first row of a
    // byte it is 8 and leaves nothing; that is allowed because the byte is widened to int first.
    n += static_cast<uint32_t>(std::popcount(static_cast<unsigned>(bitmap[byte] >> shift)));
    return n;
}

uint32_t sheet_bitmap_count(const uint8_t* bitmap) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < SHEET_BITMAP_SIZE; i += sizeof(uint64_t)) {
        uint64_t word = 0;
        // Copied into the word so that the bitmap needs no alignment; the byte order does not
        // matter to a count of bits.
        std::memcpy(&word, bitmap + i, sizeof word);
        n += static_cast<uint32_t>(std::popcount(word));
    }
    return n;
}

int sheet_bitmap_last_row(const uint8_t* bitmap) {
    // A byte at a time from the byte of row 999, rows past 999 masked off; the lowest set bit
    // of a byte is its last row. Every cell reference asks, so no bit-by-bit walk.
    constexpr int last_byte = (SHEET_ROWS - 1) / 8;
    // Row 999 is bit 0x02 of byte 124, so the mask comes out as 0x01, the bit of row 1000.
    const auto past_last = static_cast<uint8_t>(0xFF >> (1 + (SHEET_ROWS - 1) % 8));
    for (int i = last_byte; i >= 0; --i) {
        const uint8_t byte =
            i == last_byte ? static_cast<uint8_t>(bitmap[i] & ~past_last) : bitmap[i];
        // A first byte of 0xA0 holds rows 1 and 3: it has 5 zero bits at its low end, and 8 - 5
        // gives 3.
        if (byte != 0) return 8 * i + 8 - std::countr_zero(byte);
    }
    return 0;
}

bool sheet_value_record_ok(const uint8_t* record, uint32_t size) {
    if (size < SHEET_BITMAP_SIZE) return false;
    // Rows 1000 to 1024: bit 0 of byte 124 and bytes 125..127.
    if ((record[124] & 0x01) != 0 || record[125] != 0 || record[126] != 0 || record[127] != 0) {
        return false;
    }
    // The size must match exactly, so that each set bit has its value and no value is left without
    // a bit.
    return SHEET_BITMAP_SIZE + SHEET_VALUE_SIZE * uint64_t{sheet_bitmap_count(record)} == size;
}

// ---- Text records ------------------------------------------------------------------------------

bool sheet_text_record(uint8_t* record, uint32_t size, SheetTextRecord& out) {
    // Record and size are filled in even on failure, but the count is then not to be relied on.
    out = SheetTextRecord{record, size, 0};
    if (size < 4) return false;
    out.count = sheet_get32(record);
    // Only the count and the entry table are checked here. Where the texts lie is checked per
    // entry, by sheet_text_length and sheet_cell_text_sizes.
    return out.count <= SHEET_ROWS && 4 + 4 * uint64_t{out.count} <= size;
}

uint32_t sheet_entry(const SheetTextRecord& r, int row) {
    // The count takes the first word, so row 1 lies at byte 4 without subtracting 1. The row must
    // be within 1 and the record's count.
    return sheet_get32(r.record + 4 * row);
}

void sheet_entry_set(SheetTextRecord& r, int row, uint32_t entry) {
    sheet_put32(r.record + 4 * row, entry);
}

uint32_t sheet_entry_make(uint32_t offset, uint8_t state, uint8_t flags) {
    // The offset has 17 bits: the low 16 stay in place and the top one goes into a flag of its
    // own, because the state takes bits 16 to 22 and the flags 24 to 31. Offset 0x10020 is stored
    // as 0x0020 with that flag set. Higher offset bits are dropped.
    return (offset & 0xFFFF) | ((offset & 0x10000) != 0 ? SHEET_ENTRY_OFFSET_BIT16 : 0) |
           (uint32_t{state & 0x7Fu} << 16) | (uint32_t{flags} << 24);
}

uint32_t sheet_entry_moved(uint32_t entry, int64_t delta) {
    // A negative delta moves the text down, offset 40 with -12 becoming 28. The result must stay
    // within 0 and 0x1FFFF, or sheet_entry_make cuts it off.
    const uint32_t offset = static_cast<uint32_t>(sheet_entry_offset(entry) + delta);
    return sheet_entry_make(offset, sheet_entry_state(entry), sheet_entry_flags(entry));
}

bool sheet_text_length(const SheetTextRecord& r, uint32_t offset, uint32_t& length) {
    // Offsets count from the start of the texts, behind the entry table, and not from the start of
    // the record.
    const uint64_t at = uint64_t{sheet_texts_base(r)} + offset;
    if (at >= r.size) return false;
    // The search stops at the record's end, so a text without its zero byte is reported as false
    // and never read beyond the record.
    const void* zero = std::memchr(r.record + at, 0, r.size - at);
    if (zero == nullptr) return false;
    length = static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - (r.record + at));
    return true;
}

// A cell's texts lie one behind the other: first the formula or condition, then the string. The
// sizes are the rooms they take up, not their lengths, and a text the cell lacks has size 0.
bool sheet_cell_text_sizes(const SheetTextRecord& r, uint32_t entry, uint32_t& main,
                           uint32_t& string) {
    main = 0;
    string = 0;
    if (sheet_entry_empty(entry)) return true;
    const uint8_t flags = sheet_entry_flags(entry);
    const uint32_t offset = sheet_entry_offset(entry);
    uint32_t length = 0;
    if ((flags & (SHEET_FLAG_FORMULA | SHEET_FLAG_COND)) != 0) {
        if (!sheet_text_length(r, offset, length)) return false;
        main = sheet_text_room(length);
    }
    if ((flags & SHEET_FLAG_STRING) != 0) {
        // The string starts behind the main text's room, or at the offset itself when there is no
        // main text.
        if (!sheet_text_length(r, offset + main, length)) return false;
        string = sheet_text_room(length);
    }
    // Finding the zero bytes is not enough, since the room of the last text can reach further than
    // its end.
    return uint64_t{sheet_texts_base(r)} + offset + main + string <= r.size;
}

// Finds where the texts of the rows above stop, which relies on texts lying in row order. Rows
// without an entry are passed over: for row 5 with rows 3 and 4 empty, and row 2 at offset 16 with
// rooms of 12 and 8, the end is 36.
bool sheet_texts_end_above(const SheetTextRecord& r, int row, uint32_t& end) {
    end = 0;
    for (int above = row - 1; above >= 1; --above) {
        const uint32_t e = sheet_entry(r, above);
        if (sheet_entry_empty(e)) continue;
        uint32_t main = 0;
        uint32_t string = 0;
        if (!sheet_cell_text_sizes(r, e, main, string)) return false;
        end = sheet_entry_offset(e) + main + string;
        return true;
    }
    // No row above has a text, so the end stays 0, the very start of the texts.
    return true;
}
