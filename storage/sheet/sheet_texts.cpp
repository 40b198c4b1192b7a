// The cells' texts: per column a record of entries (one per row up to the highest) followed by
// the texts of the non-empty entries in row order (see sheet_store.h).
#include <algorithm>
#include <cstring>

#include "storage/sheet/sheet_layout.h"

namespace {

// Reads and edits the texts of sheet cells inside one packed record per column. An edit first
// locates and checks the record, then inserts or cuts bytes and patches the entry count, the
// entries' offsets and the column's size in the table, which must all agree again before the
// layout is next read. Offsets count from the start of the texts, so adding or removing entries
// leaves them right, while a change in a text's room moves those of the rows below. The two fetch
// methods hand out the static buffers declared here, and the next call of the same method
// overwrites its buffer.
uint8_t formula_buffer[SHEET_TEXT_MAX + 1];
uint8_t string_buffer[SHEET_TEXT_MAX + 1];

// A column's text record located in a store, checked.
struct Located {
    SheetStoreRef ref;
    SheetLayout layout;
    uint32_t offset;  // of the record from the store start
    SheetTextRecord record;
};

// 1 no record, 2 damaged, 0 found.
int locate_texts(SheetCondStore* store, const char* name, int column, bool create, Located& at) {
    // The result is reset first, so a caller that gets 1 or 2 never sees an older record. On 1 the
    // reference and layout are already filled, which write_new_record depends on.
    at = Located{};
    if (!sheet_layout_open(store, name, at.ref, at.layout, create)) return 2;
    const uint32_t size = sheet_table_entry(at.layout, SHEET_KIND_TEXT, column);
    if (size == 0) return 1;
    at.offset = sheet_record_offset(at.layout, SHEET_KIND_TEXT, column);
    return sheet_text_record(at.layout.base + at.offset, size, at.record) ? 0 : 2;
}

// Reads the record again after a change (the layout must be whole again).
bool relocate(Located& at, int column) {
    // Sizes and offsets are taken from the store again, so the count, the size in the table and
    // the bytes must already agree when this is called.
    if (!sheet_layout_read(at.ref, at.layout)) return false;
    const uint32_t size = sheet_table_entry(at.layout, SHEET_KIND_TEXT, column);
    if (size == 0) return false;
    at.offset = sheet_record_offset(at.layout, SHEET_KIND_TEXT, column);
    return sheet_text_record(at.layout.base + at.offset, size, at.record);
}

// The record's address right now (no check), for patching between a change and the next read.
uint8_t* record_now(const Located& at) {
    // The base is asked for again instead of using at.record, whose contents date from the last
    // check. The offset stays right because the edits made between two reads lie inside the
    // record, behind its start.
    return sheet_ref_base(at.ref) + at.offset;
}

void set_entry_now(const Located& at, int row, uint32_t entry) {
    // The count takes the first four bytes and rows start at 1, so row 1 lies at byte 4 and row 3
    // at byte 12.
    std::memcpy(record_now(at) + 4 * row, &entry, 4);
}

uint32_t entry_now(const Located& at, int row) {
    uint32_t e;
    std::memcpy(&e, record_now(at) + 4 * row, 4);
    return e;
}

void set_count_now(const Located& at, uint32_t n) {
    std::memcpy(record_now(at), &n, 4);
}

// Moves the offsets of the non-empty entries of rows from..to by delta.
void move_offsets(const Located& at, int from, int to, int64_t delta) {
    // With from above to, as after a change in the last row, the loop does nothing. Empty entries
    // carry no offset and must keep their exact value to be recognised as empty.
    for (int row = from; row <= to; ++row) {
        const uint32_t e = entry_now(at, row);
        if (!sheet_entry_empty(e)) set_entry_now(at, row, sheet_entry_moved(e, delta));
    }
}

uint32_t text_limit(uint8_t flag) {
    // A condition gets one byte less than its maximum, which leaves space for the terminator.
    return flag == SHEET_FLAG_COND ? SHEET_COND_TEXT_MAX - 1 : SHEET_TEXT_MAX;
}

// The text's bytes in a store: the text, its terminator and zero padding up to room.
void fill_text(uint8_t* to, const uint8_t* text, uint32_t length, uint32_t room) {
    // The terminator is simply the first zero left behind the text, so room must be larger than
    // length.
    std::memset(to, 0, room);
    std::memcpy(to, text, length);
}

// Removes trailing empty entries, and the whole record when nothing is left in it.
void trim_record(Located& at, int column) {
    // Callers must have patched the count and the size before this, or the record fails its check
    // here and is left untrimmed.
    if (!relocate(at, column)) return;
    int n = static_cast<int>(at.record.count);
    // With five entries of which rows 4 and 5 are empty, last ends at 3 and the 8 bytes from byte
    // 16 of the record are cut.
    int last = n;
    while (last >= 1 && sheet_entry_empty(sheet_entry(at.record, last))) --last;
    if (last == n) return;
    // The counted entries were all empty, so no text is left either and the record can go as a
    // whole.
    if (last == 0) {
        (void)sheet_column_records_delete(at.ref.cond, column, at.ref.name, 1, SHEET_KIND_TEXT);
        return;
    }
    const uint32_t cut = 4 * uint32_t(n - last);
    // Empty entries own no text bytes, and the remaining offsets count from the start of the
    // texts, so they stay valid although the texts move up.
    if (sheet_ref_cut(at.ref, at.offset + 4 + 4 * uint32_t(last), cut) != 0) return;
    set_count_now(at, static_cast<uint32_t>(last));
    sheet_field_add(at.ref, sheet_table_slot(at.layout, SHEET_KIND_TEXT, column), -int64_t{cut});
}

// Writing into a column that has no text record yet.
int write_new_record(Located& at, int column, int row, const uint8_t* text, uint32_t length,
                     uint8_t flag) {
    const uint32_t room = sheet_text_room(length);
    // The table only reaches up to the last column that needed it. With 3 entries and a write to
    // column 5, it first grows by 8 bytes.
    const int texts = at.layout.counts[SHEET_KIND_TEXT];
    const uint32_t grow = column > texts ? 4 * uint32_t(column - texts) : 0;
    const uint32_t record_size = 4 + 4 * uint32_t(row) + room;
    // The room for the table and the record is checked in one go, before the first insert, so a
    // full store is found before the table has been widened.
    if (sheet_free_room(at.ref) < grow + record_size) return SHEET_ERR_ROOM;
    if (grow != 0) {
        const uint32_t slot = at.layout.table_start[SHEET_KIND_TEXT] + 4 * uint32_t(texts);
        if (const int code = sheet_ref_insert(at.ref, slot, grow, nullptr)) return code;
        sheet_count_set(at.ref, SHEET_KIND_TEXT, column);
        // Wider tables push back what follows them, so the record's offset may only be worked out
        // from a fresh layout.
        if (!sheet_layout_read(at.ref, at.layout)) return SHEET_ERR_NO_SHEET;
    }
    // The buffer is sized for the highest row and the longest text, and the record is built in it
    // so that one insert brings it in complete.
    uint8_t record[4 + 4 * SHEET_ROWS + SHEET_COND_TEXT_MAX];
    const uint32_t n = static_cast<uint32_t>(row);
    std::memcpy(record, &n, 4);
    // Rows above the written one need entries too, since an entry is found by its row. For row 3
    // this gives count 3, two empty entries, the real entry at byte 12 and the text at byte 16
    // with offset 0.
    for (int r = 1; r < row; ++r) std::memcpy(record + 4 * r, &SHEET_EMPTY_ENTRY, 4);
    const uint32_t entry = sheet_entry_make(0, SHEET_STATE_NONE, flag);
    std::memcpy(record + 4 * row, &entry, 4);
    fill_text(record + 4 + 4 * row, text, length, room);
    const uint32_t offset = sheet_record_offset(at.layout, SHEET_KIND_TEXT, column);
    if (const int code = sheet_ref_insert(at.ref, offset, record_size, record)) return code;
    // A column without a record has size 0 in the table, so adding the record's size sets it.
    sheet_field_add(at.ref, sheet_table_slot(at.layout, SHEET_KIND_TEXT, column), record_size);
    return 0;
}

// Writing below the record's last entry.
int write_past_end(Located& at, int column, int row, const uint8_t* text, uint32_t length,
                   uint8_t flag) {
    const uint32_t room = sheet_text_room(length);
    const uint32_t n = at.record.count;
    // Every row between the old end and the new one needs an entry: with 4 entries and a write to
    // row 7, 12 bytes are added, two empty entries and the real one.
    const uint32_t entries = 4 * (uint32_t(row) - n);
    if (sheet_free_room(at.ref) < entries + room) return SHEET_ERR_TEXT_ROOM;
    uint32_t end = 0;
    // No text can follow the last entry's, so the end of the texts above row n + 1 is the end of
    // all texts, and the new text starts there.
    if (!sheet_texts_end_above(at.record, static_cast<int>(n) + 1, end)) return SHEET_ERR_NO_SHEET;
    uint8_t added[4 * SHEET_ROWS];
    for (uint32_t r = n + 1; r < uint32_t(row); ++r) {
        std::memcpy(added + 4 * (r - n - 1), &SHEET_EMPTY_ENTRY, 4);
    }
    const uint32_t entry = sheet_entry_make(end, SHEET_STATE_NONE, flag);
    std::memcpy(added + entries - 4, &entry, 4);
    // The slot is worked out once, before the inserts, and used for both size changes below.
    const uint32_t slot = sheet_table_slot(at.layout, SHEET_KIND_TEXT, column);
    // The entries go in between the last entry and the first text. The texts move back as a block,
    // so the old entries' offsets stay right.
    if (const int code = sheet_ref_insert(at.ref, at.offset + 4 + 4 * n, entries, added)) {
        return code;
    }
    set_count_now(at, static_cast<uint32_t>(row));
    // The size grows in two steps, first by the entries and later by the text, so that the record
    // can still be read and trimmed if the second insert fails.
    sheet_field_add(at.ref, slot, entries);
    uint8_t bytes[SHEET_COND_TEXT_MAX];
    fill_text(bytes, text, length, room);
    // The start of the texts now lies behind row entries instead of n, which the record read
    // earlier does not know, so it is worked out here from row.
    const uint32_t texts_at = at.offset + 4 + 4 * uint32_t(row) + end;
    if (const int code = sheet_ref_insert(at.ref, texts_at, room, bytes)) {
        // Without its text the new entry must not stay.
        set_entry_now(at, row, SHEET_EMPTY_ENTRY);
        // With the new entry emptied, the trim also takes away the empty entries added in front of
        // it.
        trim_record(at, column);
        return code;
    }
    sheet_field_add(at.ref, slot, room);
    return 0;
}

// Writing into an existing entry (empty or not).
int write_in_place(Located& at, int column, int row, const uint8_t* text, uint32_t length,
                   uint8_t flag) {
    const uint32_t room = sheet_text_room(length);
    const uint32_t e = sheet_entry(at.record, row);
    uint32_t start = 0;
    uint32_t main = 0;
    uint32_t string = 0;
    uint8_t flags = 0;
    // An empty entry has no offset to reuse. Its text belongs right behind the texts of the rows
    // above, which keeps the texts in row order.
    if (sheet_entry_empty(e)) {
        if (!sheet_texts_end_above(at.record, row, start)) return SHEET_ERR_NO_SHEET;
    } else {
        if (!sheet_cell_text_sizes(at.record, e, main, string)) return SHEET_ERR_NO_SHEET;
        start = sheet_entry_offset(e);
        flags = sheet_entry_flags(e);
    }
    const bool string_text = flag == SHEET_FLAG_STRING;
    // A cell's formula or condition comes first and its string follows directly. With start 16 and
    // a main text of 8 bytes, the string lies at 24.
    const uint32_t place = string_text ? start + main : start;
    const uint32_t old = string_text ? string : main;
    const uint32_t texts_base = at.offset + sheet_texts_base(at.record);
    const uint32_t slot = sheet_table_slot(at.layout, SHEET_KIND_TEXT, column);
    // Only the difference in room is inserted or cut and the rest is overwritten. Going from 8 to
    // 12 bytes inserts 4 and later moves the offsets of the rows below by 4.
    if (room > old) {
        if (sheet_free_room(at.ref) < room - old) return SHEET_ERR_TEXT_ROOM;
        if (const int code = sheet_ref_insert(at.ref, texts_base + place, room - old, nullptr)) {
            return code;
        }
    } else if (room < old) {
        if (const int code = sheet_ref_cut(at.ref, texts_base + place, old - room)) return code;
    }
    // Widening to 64 bits before subtracting keeps a shrinking text's delta negative.
    const int64_t delta = int64_t{room} - old;
    sheet_field_add(at.ref, slot, delta);
    fill_text(sheet_ref_base(at.ref) + texts_base + place, text, length, room);
    // Flags already present are kept, so writing a string leaves the cell's formula known. The
    // not-stored mark goes and the state starts afresh with either text.
    const uint8_t new_flags = static_cast<uint8_t>((flags | flag) & ~SHEET_FLAG_NOT_STORED);
    set_entry_now(at, row, sheet_entry_make(start, SHEET_STATE_NONE, new_flags));
    // The cell's own start does not change, even when its formula grows in front of its string,
    // because only the start is kept in the entry.
    if (delta != 0) move_offsets(at, row + 1, static_cast<int>(at.record.count), delta);
    return 0;
}

}  // namespace

int sheet_cell_find(const char* name, int column, int row, uint32_t* count, uint32_t* entry,
                    SheetCondStore* store, uint8_t** record) {
    // Outputs may be null and are reset before any check. The result is 1 for a bad position or no
    // usable record, and 2 when the record ends above the row, with count and record still set. An
    // empty entry counts as found. The record address points into the store, so it must not be
    // kept across a change.
    if (count != nullptr) *count = 0;
    if (entry != nullptr) *entry = SHEET_EMPTY_ENTRY;
    if (record != nullptr) *record = nullptr;
    if (!sheet_position_ok(column, row)) return 1;
    Located at;
    if (locate_texts(store, name, column, false, at) != 0) return 1;
    if (count != nullptr) *count = at.record.count;
    if (record != nullptr) *record = at.record.record;
    if (at.record.count < uint32_t(row)) return 2;
    if (entry != nullptr) *entry = sheet_entry(at.record, row);
    return 0;
}

int sheet_cell_write(SheetCondStore* store, const char* name, int column, int row,
                     const uint8_t* text, uint8_t flag) {
    if (!sheet_position_ok(column, row)) return SHEET_ERR_TEXT_POSITION;
    Located at;
    // The sheet is created if needed, and the state of the column's record then picks one of three
    // ways to write: a new record, entries added at the end, or a change to an existing entry.
    const int found = locate_texts(store, name, column, true, at);
    if (found == 2) return SHEET_ERR_NO_SHEET;
    // A longer text is cut off at the limit without an error.
    const uint32_t length =
        static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(text), text_limit(flag)));
    if (found == 1) return write_new_record(at, column, row, text, length, flag);
    if (at.record.count < uint32_t(row)) return write_past_end(at, column, row, text, length, flag);
    return write_in_place(at, column, row, text, length, flag);
}

int sheet_cell_text_get(int column, const char* name, int row, uint8_t* destination, int kind) {
    // Works on the sheet item only and gives 1 with a terminated copy, or 0 with the destination
    // untouched. The destination needs SHEET_TEXT_MAX + 1 bytes.
    if (!sheet_position_ok(column, row)) return 0;
    Located at;
    if (locate_texts(nullptr, name, column, false, at) != 0 || at.record.count < uint32_t(row)) {
        return 0;
    }
    const uint32_t e = sheet_entry(at.record, row);
    if (sheet_entry_empty(e)) return 0;
    const uint8_t flags = sheet_entry_flags(e);
    uint32_t main = 0;
    uint32_t string = 0;
    if (!sheet_cell_text_sizes(at.record, e, main, string)) return 0;
    uint32_t offset = sheet_entry_offset(e);
    // Asking for the string skips the main text in front of it. Any other kind gets the main text,
    // be it a formula or a condition.
    if (kind == SHEET_FLAG_STRING) {
        if ((flags & SHEET_FLAG_STRING) == 0) return 0;
        offset += main;
    } else if ((flags & (SHEET_FLAG_FORMULA | SHEET_FLAG_COND)) == 0) {
        return 0;
    }
    uint32_t length = 0;
    if (!sheet_text_length(at.record, offset, length)) return 0;
    // The cut keeps the terminator written below within the destination's last byte.
    length = std::min(length, SHEET_TEXT_MAX);
    std::memcpy(destination, at.record.record + sheet_texts_base(at.record) + offset, length);
    destination[length] = 0;
    return 1;
}

const uint8_t* sheet_cell_formula_fetch(int column, const char* name, int row) {
    formula_buffer[SHEET_TEXT_MAX] = 0;
    const int found = sheet_cell_text_get(column, name, row, formula_buffer, SHEET_FLAG_FORMULA);
    formula_buffer[SHEET_TEXT_MAX] = 0;
    return found != 0 ? formula_buffer : nullptr;
}

const uint8_t* sheet_cell_string_fetch(int column, const char* name, int row) {
    // Strings have their own buffer, so a cell's formula and string can be held at the same time.
    const int found = sheet_cell_text_get(column, name, row, string_buffer, SHEET_FLAG_STRING);
    string_buffer[SHEET_TEXT_MAX] = 0;
    return found != 0 ? string_buffer : nullptr;
}

int sheet_cell_texts_delete(SheetCondStore* store, const char* name, int column, int row, int mode,
                            int kind) {
    // Mode 0 removes the cell's entry with its texts, so the rows below move up by one. Mode 1
    // removes only the text of the given kind and keeps the row. The result is 1 also when there
    // was nothing to delete, and 0 for a bad position, a damaged sheet or a failed cut.
    if (!sheet_position_ok(column, row)) return 0;
    Located at;
    const int found = locate_texts(store, name, column, false, at);
    if (found == 2) return 0;
    if (found == 1 || at.record.count < uint32_t(row)) return 1;
    const uint32_t e = sheet_entry(at.record, row);
    const uint32_t slot = sheet_table_slot(at.layout, SHEET_KIND_TEXT, column);
    const int n = static_cast<int>(at.record.count);
    uint32_t cut = 0;
    if (!sheet_entry_empty(e)) {
        uint32_t main = 0;
        uint32_t string = 0;
        if (!sheet_cell_text_sizes(at.record, e, main, string)) return 0;
        const bool cut_main =
            main != 0 && (mode == 0 || kind == SHEET_FLAG_FORMULA || kind == SHEET_FLAG_COND);
        const bool cut_string = string != 0 && (mode == 0 || kind == SHEET_FLAG_STRING);
        const uint32_t start = sheet_entry_offset(e);
        const uint32_t texts_base = at.offset + sheet_texts_base(at.record);
        // Both texts are neighbours, so one cut is enough. With 8 bytes of formula and 12 of
        // string, mode 0 cuts 20 bytes at the start, while the string alone is 12 bytes from start
        // + 8.
        const uint32_t from = cut_main ? start : start + main;
        cut = (cut_main ? main : 0) + (cut_string ? string : 0);
        if (cut != 0) {
            if (sheet_ref_cut(at.ref, texts_base + from, cut) != 0) return 0;
            sheet_field_add(at.ref, slot, -int64_t{cut});
            // This must come before the entry itself is removed below, while the rows still have
            // their old numbers and n is still the count.
            move_offsets(at, row + 1, n, -int64_t{cut});
        }
        if (mode == 1 && cut != 0) {
            // Losing the string leaves the state alone, whereas losing the main text also resets
            // the state and the not-stored mark, which belong to it.
            uint8_t flags = sheet_entry_flags(e);
            uint8_t state = sheet_entry_state(e);
            if (kind == SHEET_FLAG_STRING) {
                flags &= static_cast<uint8_t>(~SHEET_FLAG_STRING);
            } else {
                flags &= static_cast<uint8_t>(~(kind | SHEET_FLAG_NOT_STORED));
                state = SHEET_STATE_NONE;
            }
            // A cell without flags must become a proper empty entry, or the trim would not
            // recognise it.
            set_entry_now(at, row,
                          flags == 0 ? SHEET_EMPTY_ENTRY : sheet_entry_make(start, state, flags));
        }
    }
    if (mode == 0) {
        // Removing the four bytes is what moves the rows below up. The count and the size must
        // follow before the trim reads the record.
        if (sheet_ref_cut(at.ref, at.offset + 4 * uint32_t(row), 4) != 0) return 0;
        set_count_now(at, static_cast<uint32_t>(n - 1));
        sheet_field_add(at.ref, slot, -4);
    }
    if (mode == 0 || cut != 0) trim_record(at, column);
    return 1;
}

void sheet_cells_strings_clear(int column, int first_row, const char* name, int count) {
    // A row without a string gives 1 and does not stop the loop. It ends early on a failure or
    // once it runs past the last row.
    for (int i = 0; i < count; ++i) {
        if (sheet_cell_texts_delete(nullptr, name, column, first_row + i, 1, SHEET_FLAG_STRING) ==
            0) {
            return;
        }
    }
}

void sheet_cells_formulas_clear(int column, int first_row, const char* name, int count) {
    for (int i = 0; i < count; ++i) {
        if (sheet_cell_texts_delete(nullptr, name, column, first_row + i, 1, SHEET_FLAG_FORMULA) ==
            0) {
            return;
        }
    }
}

int sheet_column_last_entry(SheetCondStore* store, int column, const char* name, int start_row,
                            uint32_t* count) {
    // Gives the nearest non-empty row at or above start_row, 0 if there is none, and -1 for a bad
    // column or no usable record. A start outside the entries means the last entry. With rows 3
    // and 4 empty and row 2 filled, a start of 4 gives 2.
    if (count != nullptr) *count = 0;
    if (column < 1 || column > SHEET_COLUMNS) return -1;
    Located at;
    if (locate_texts(store, name, column, false, at) != 0) return -1;
    if (count != nullptr) *count = at.record.count;
    const int n = static_cast<int>(at.record.count);
    int row = start_row < 1 || start_row > n ? n : start_row;
    for (; row >= 1; --row) {
        if (!sheet_entry_empty(sheet_entry(at.record, row))) return row;
    }
    return 0;
}

namespace {

// The entry of a cell of the sheet item and where it lies; false when there is none.
bool item_entry(int column, const char* name, int row, Located& at, uint32_t& entry) {
    if (!sheet_position_ok(column, row)) return false;
    if (locate_texts(nullptr, name, column, false, at) != 0 || at.record.count < uint32_t(row)) {
        return false;
    }
    // The entry handed out may be an empty one, so callers test for that themselves.
    entry = sheet_entry(at.record, row);
    return true;
}

void set_state(const Located& at, int row, uint32_t entry, int state) {
    // The state sits in bits 16 to 22 and the other bits are kept. State 3 becomes 0x00030000, and
    // a value above 127 loses its higher bits. No size changes, so the record can be patched
    // directly.
    const uint32_t e = (entry & ~0x007F0000u) | ((uint32_t(state) & 0x7F) << 16);
    std::memcpy(at.record.record + 4 * row, &e, 4);
}

}  // namespace

int sheet_cell_flags(int column, const char* name, int row, int value, int mode) {
    Located at;
    uint32_t e = SHEET_EMPTY_ENTRY;
    const bool has_entry = item_entry(column, name, row, at, e);
    const uint8_t flags = has_entry && !sheet_entry_empty(e) ? sheet_entry_flags(e) : 0;
    switch (mode) {
        // Mode 1 adds the value flag by asking the value records, since the entry does not hold
        // it. Mode 2 gives the entry's flags alone and mode 3 its state.
        case 1: {
            BcdNumber v{};
            const bool stored = sheet_cell_value_get(name, row, v, column) != 0;
            return flags | (stored ? SHEET_FLAG_VALUE : 0);
        }
        case 2:
            return flags;
        case 3:
            return flags != 0 ? sheet_entry_state(e) : 0;
        case 4:
        case 5:
        case 6:
        case 7:
            // These modes answer 1 even when there is no entry to change, unlike
            // sheet_cell_state_set, which then answers 0.
            if (flags != 0) set_state(at, row, e, value);
            return 1;
        default:
            return 0;
    }
}

int sheet_cell_state_set(int column, const char* name, int row, int state) {
    Located at;
    uint32_t e = SHEET_EMPTY_ENTRY;
    if (!item_entry(column, name, row, at, e) || sheet_entry_empty(e) ||
        sheet_entry_flags(e) == 0) {
        return 0;
    }
    set_state(at, row, e, state);
    return 1;
}

void sheet_states_clear(int mask, const char* name) {
    for (int column = 1; column <= SHEET_COLUMNS; ++column) {
        Located at;
        if (locate_texts(nullptr, name, column, false, at) != 0) continue;
        for (int row = 1; row <= static_cast<int>(at.record.count); ++row) {
            const uint32_t e = sheet_entry(at.record, row);
            if (sheet_entry_empty(e)) continue;
            // The mask holds the bits to keep: state 5 with mask 4 becomes 4, and mask 0 clears
            // the state entirely.
            set_state(at, row, e, sheet_entry_state(e) & mask);
        }
    }
}

int sheet_cell_mark(int column, const char* name, int row, int mode) {
    Located at;
    uint32_t e = SHEET_EMPTY_ENTRY;
    if (!item_entry(column, name, row, at, e) || sheet_entry_empty(e) ||
        (sheet_entry_flags(e) & SHEET_FLAG_FORMULA) == 0) {
        return 0;
    }
    // The flags are the top byte of an entry, so the mark can be changed in the whole word. Mode 1
    // sets it, mode 3 only asks for it and other modes clear it. In mode 3 a result of 0 can also
    // mean that the cell has no formula.
    const uint32_t mark = uint32_t{SHEET_FLAG_NOT_STORED} << 24;
    if (mode == 3) return (e & mark) != 0 ? 1 : 0;
    e = mode == 1 ? (e | mark) : (e & ~mark);
    std::memcpy(at.record.record + 4 * row, &e, 4);
    return 1;
}

int sheet_cell_mark_set(int column, const char* name, int row) {
    return sheet_cell_mark(column, name, row, 1);
}
