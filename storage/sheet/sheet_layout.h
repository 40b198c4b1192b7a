// The cell store's layout as the store operations see it for one operation: which store (the
// sheet item of a name, or an open condition store), where its tables and areas begin, checked
// against its size, and the byte insertions and cuts that change it. Shared by the files of
// storage/sheet/ only; every other caller goes through sheet_store.h.
#pragma once

#include <cstdint>
#include <cstring>

#include "storage/sheet/sheet_store.h"

// A 32-bit field of a store in host order (fields need not be aligned).
inline uint32_t sheet_get32(const uint8_t* at) {
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}
inline void sheet_put32(uint8_t* at, uint32_t v) {
    std::memcpy(at, &v, 4);
}

// A store named for one operation.
struct SheetStoreRef {
    SheetCondStore* cond;  // null: the sheet item
    char name[9];          // the sheet item's name, never empty once opened
};

// The layout of a store at one moment: addresses stay valid until the next change.
struct SheetLayout {
    uint8_t* base;
    uint32_t end;   // end of the cells (the sheet item's packed parts and trailer lie behind)
    int counts[3];  // entries of the value, text and reserved tables (indexed by kind)
    uint32_t table_start[3];
    uint32_t area_start[3];
    uint32_t area_size[3];
};

// Resolves the store: for the sheet item, the name (empty: the current sheet) and the item,
// created when create is set and it is missing. false when there is no such item.
bool sheet_ref_open(SheetCondStore* store, const char* name, SheetStoreRef& ref, bool create);
// The layout, checked: the head's counts within 0..26, the tables and areas inside the store,
// the area sizes equal to their tables' sums, every record size of a possible shape. false for
// a store that fails any of these (nothing may then be read from it).
bool sheet_layout_read(const SheetStoreRef& ref, SheetLayout& layout);
// The same over size bytes at bytes: a sheet item (its mark 1, its cells ending in front of its
// packed parts) or a condition store image.
bool sheet_layout_of_bytes(const uint8_t* bytes, uint32_t size, bool item, SheetLayout& layout);
// Opens and reads the layout in one step.
bool sheet_layout_open(SheetCondStore* store, const char* name, SheetStoreRef& ref,
                       SheetLayout& layout, bool create);

// The table entry of a column (0 beyond the table's count) and its record's offset.
uint32_t sheet_table_entry(const SheetLayout& layout, int kind, int column);
void sheet_table_entry_set(SheetLayout& layout, int kind, int column, uint32_t size);
uint32_t sheet_record_offset(const SheetLayout& layout, int kind, int column);
SheetStoreHead& sheet_head(const SheetLayout& layout);

// The store's first byte right now, unchecked: for patching the head and tables right after a
// change of known place (the layout is read again afterwards). Null when the item is gone.
uint8_t* sheet_ref_base(const SheetStoreRef& ref);
// Offset of a column's slot in the table of the kind (tables in store order: value, reserved,
// text).
uint32_t sheet_table_slot(const SheetLayout& layout, int kind, int column);
// Offsets of the head's fields.
constexpr uint32_t SHEET_HEAD_VALUE_AREA = 8;
constexpr uint32_t SHEET_HEAD_RESERVED_AREA = 12;
// Sets the head's entry count of the table of the kind.
void sheet_count_set(const SheetStoreRef& ref, int kind, int count);
// Adds delta to the 32-bit field at offset of the store.
void sheet_field_add(const SheetStoreRef& ref, uint32_t offset, int64_t delta);

// Free bytes for growth: main memory's free room, or the condition store's capacity left.
uint32_t sheet_free_room(const SheetStoreRef& ref);

// Inserts count bytes (source null: zeros) at the offset, or cuts them; the layout is read
// again afterwards (false from sheet_layout_read cannot happen for a change made here, but the
// caller's addresses are stale). 0 or the item interface's code.
[[nodiscard]] int sheet_ref_insert(const SheetStoreRef& ref, uint32_t offset, uint32_t count,
                                   const void* source);
[[nodiscard]] int sheet_ref_cut(const SheetStoreRef& ref, uint32_t offset, uint32_t count);

// ---- Value records ---------------------------------------------------------------------------

bool sheet_bitmap_test(const uint8_t* bitmap, int row);
void sheet_bitmap_set(uint8_t* bitmap, int row, bool on);
// Set bits of the rows before the row (1-based).
uint32_t sheet_bitmap_rank(const uint8_t* bitmap, int row);
// Set bits of rows 1..1024.
uint32_t sheet_bitmap_count(const uint8_t* bitmap);
// The last row of 1..999 whose bit is set; 0 for none.
int sheet_bitmap_last_row(const uint8_t* bitmap);
// A value record of size bytes is whole: its bitmap counts as many values as it holds and no
// row above 999 is set.
bool sheet_value_record_ok(const uint8_t* record, uint32_t size);

// ---- Text records ----------------------------------------------------------------------------

// A text record at one moment.
struct SheetTextRecord {
    uint8_t* record;
    uint32_t size;
    uint32_t count;  // n
};

// Reads the record of size bytes: false when its count does not fit it or passes 999.
bool sheet_text_record(uint8_t* record, uint32_t size, SheetTextRecord& out);
uint32_t sheet_entry(const SheetTextRecord& r, int row);
void sheet_entry_set(SheetTextRecord& r, int row, uint32_t entry);
// An entry with the offset, state and flags.
uint32_t sheet_entry_make(uint32_t offset, uint8_t state, uint8_t flags);
// The entry with its offset moved by delta (bit 23 kept in step with bit 16).
uint32_t sheet_entry_moved(uint32_t entry, int64_t delta);
// Offset from the record start of the entry table's end (texts start there).
inline uint32_t sheet_texts_base(const SheetTextRecord& r) {
    return 4 + 4 * r.count;
}
// Length of the zero-terminated text at the offset (counted from the texts base); false when
// it does not end inside the record.
bool sheet_text_length(const SheetTextRecord& r, uint32_t offset, uint32_t& length);
// The bytes of a non-empty entry's main text (flags 0x04 or 0x10) and of its string text (0x02),
// each length + 1 rounded up to 4 (0 when absent); false for texts outside the record.
bool sheet_cell_text_sizes(const SheetTextRecord& r, uint32_t entry, uint32_t& main,
                           uint32_t& string);
// The offset just behind the texts of the nearest non-empty entry above the row (0 when there
// is none); false for a damaged entry.
bool sheet_texts_end_above(const SheetTextRecord& r, int row, uint32_t& end);
