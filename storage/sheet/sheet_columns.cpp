// Whole columns and rows of a cell store: removing and inserting columns, inserting and deleting
// rows, and writing a list down a column (see sheet_store.h).
#include <algorithm>
#include <cstring>

#include "base/system_state.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_cond_record.h"
#include "storage/sheet/sheet_layout.h"

namespace {

// Changes a cell store by whole columns and rows. Each kind of record has a table with one 4-byte
// slot per column, holding the size of that column's record, and a count of those slots. Cutting
// or inserting bytes has to be matched in the slots, the counts and the area sizes, or later
// offsets come out wrong; the layout is therefore read again between steps. Deleting columns
// removes the records and then their slots, while clearing leaves inner slots at zero so that the
// columns to the right keep their place.
constexpr int KINDS_IN_ORDER[3] = {SHEET_KIND_VALUE, SHEET_KIND_RESERVED, SHEET_KIND_TEXT};

// Every kind but the value kind gets the reserved field, so the caller must leave the text kind
// out.
uint32_t area_field(int kind) {
    return kind == SHEET_KIND_VALUE ? SHEET_HEAD_VALUE_AREA : SHEET_HEAD_RESERVED_AREA;
}

// Cuts the table slots of columns first..last of the kind (within its count) and lowers the
// count: 0 or the code of the cut.
int cut_slots(const SheetStoreRef& ref, SheetLayout& layout, int kind, int first, int last) {
    const int count = layout.counts[kind];
    // A table that ends before first has nothing to cut. trim_table relies on this when its last
    // slot is in use.
    if (first > count) return 0;
    last = std::min(last, count);
    const uint32_t n = uint32_t(last - first + 1);
    if (const int code = sheet_ref_cut(ref, sheet_table_slot(layout, kind, first), 4 * n)) {
        return code;
    }
    // The count has to follow the cut before the layout is read, so that the reading sees a table
    // and a count that agree.
    sheet_count_set(ref, kind, count - static_cast<int>(n));
    return sheet_layout_read(ref, layout) ? 0 : SHEET_ERR_NO_SHEET;
}

// Cuts the kind's trailing zero slots.
int trim_table(const SheetStoreRef& ref, SheetLayout& layout, int kind) {
    // With 5 slots of which 4 and 5 are zero, last stops at 3 and slots 4 to 5 are cut. If every
    // slot is zero, the whole table goes.
    int last = layout.counts[kind];
    while (last >= 1 && sheet_table_entry(layout, kind, last) == 0) --last;
    return cut_slots(ref, layout, kind, last + 1, layout.counts[kind]);
}

}  // namespace

// Removes the records of a range of columns with a single cut, which relies on the records of a
// kind lying next to each other in column order. Slots inside the table are only set to zero;
// slots at its end are cut. Columns beyond the table count as already empty and give 0.
int sheet_column_records_delete(SheetCondStore* store, int first_column, const char* name,
                                int count, int kind) {
    SheetStoreRef ref{};
    SheetLayout layout{};
    if (!sheet_layout_open(store, name, ref, layout, false)) return SHEET_ERR_NO_SHEET;
    const int columns = layout.counts[kind];
    if (count < 1 || first_column < 1 || first_column > columns) return 0;
    const int last = std::min(first_column + count - 1, columns);
    uint32_t bytes = 0;
    for (int c = first_column; c <= last; ++c) bytes += sheet_table_entry(layout, kind, c);
    if (bytes != 0) {
        const uint32_t at = sheet_record_offset(layout, kind, first_column);
        if (const int code = sheet_ref_cut(ref, at, bytes)) return code;
        if (kind != SHEET_KIND_TEXT) sheet_field_add(ref, area_field(kind), -int64_t{bytes});
    }
    for (int c = first_column; c <= last; ++c) {
        uint8_t* base = sheet_ref_base(ref);
        // The slot offsets come from the layout read before the cut, so this relies on the cut
        // leaving the table where it was.
        std::memset(base + sheet_table_slot(layout, kind, c), 0, 4);
    }
    if (!sheet_layout_read(ref, layout)) return SHEET_ERR_NO_SHEET;
    if (last == columns) {
        if (const int code = cut_slots(ref, layout, kind, first_column, last)) return code;
    }
    // Cutting the last slots can uncover zero slots that an earlier clear left inside the table;
    // they go as well.
    return trim_table(ref, layout, kind);
}

void sheet_columns_clear(const char* name, int count, int first_column) {
    for (const int kind : KINDS_IN_ORDER) {
        (void)sheet_column_records_delete(nullptr, first_column, name, count, kind);
    }
}

// Deleting column 2 of 4 removes its record and sets slot 2 to zero, then cuts slot 2, so that the
// old columns 3 and 4 become 2 and 3. When the range reaches the table's end, the first step has
// already cut the slots and the second finds nothing to do.
void sheet_columns_delete(int first_column, const char* name, int count, SheetCondStore* store) {
    if (count < 1 || first_column < 1 || first_column > SHEET_COLUMNS) return;
    for (const int kind : KINDS_IN_ORDER) {
        (void)sheet_column_records_delete(store, first_column, name, count, kind);
        SheetStoreRef ref{};
        SheetLayout layout{};
        if (!sheet_layout_open(store, name, ref, layout, false)) return;
        (void)cut_slots(ref, layout, kind, first_column, first_column + count - 1);
    }
}

// Inserts slots only into tables that reach the column, since a shorter table has no columns to
// shift. The limits are checked for every kind before the first insertion, and a failed insertion
// undoes the earlier ones, because the tables must all shift by the same number of columns.
int sheet_columns_insert(int count, int column, const char* name, SheetCondStore* store) {
    if (count < 1 || column < 1 || column > SHEET_COLUMNS) return SHEET_ERR_ARGUMENT;
    SheetStoreRef ref{};
    SheetLayout layout{};
    if (!sheet_layout_open(store, name, ref, layout, store == nullptr)) return SHEET_ERR_NO_SHEET;
    if (store != nullptr && layout.counts[SHEET_KIND_TEXT] + count > SHEET_COLUMNS) {
        // The conditions of the columns pushed past Z go first.
        sheet_cond_columns_delete(count, SHEET_COLUMNS + 1 - count, store);
        // The text table may be shorter now, and the range check below needs its new count.
        if (!sheet_layout_read(ref, layout)) return SHEET_ERR_NO_SHEET;
    }
    for (const int kind : KINDS_IN_ORDER) {
        // A table of 25 slots with count 2 would grow to 27, so the insertion is refused while the
        // tables are still unshifted.
        if (layout.counts[kind] >= column && layout.counts[kind] + count > SHEET_COLUMNS) {
            return SHEET_ERR_RANGE;
        }
    }
    int done[3] = {};
    for (int i = 0; i < 3; ++i) {
        const int kind = KINDS_IN_ORDER[i];
        if (layout.counts[kind] < column) continue;
        int code = sheet_free_room(ref) < 4 * uint32_t(count) ? SHEET_ERR_MEMORY : 0;
        if (code == 0)
            code = sheet_ref_insert(ref, sheet_table_slot(layout, kind, column),
                                    4 * uint32_t(count), nullptr);
        if (code != 0) {
            // Put back the slots inserted into the earlier tables.
            for (int j = i - 1; j >= 0; --j) {
                // Each undo moves offsets, so the layout is read again every time. Tables that
                // were too short to be changed are skipped.
                if (done[j] == 0 || !sheet_layout_read(ref, layout)) continue;
                (void)cut_slots(ref, layout, KINDS_IN_ORDER[j], column, column + count - 1);
            }
            return SHEET_ERR_MEMORY;
        }
        sheet_count_set(ref, kind, layout.counts[kind] + count);
        done[i] = 1;
        if (!sheet_layout_read(ref, layout)) return SHEET_ERR_NO_SHEET;
    }
    return 0;
}

// Opens a gap in the column's list of entries and leaves the texts alone. The entries' offsets
// stay valid because they count from the start of the texts, not from the start of the record.
int sheet_column_texts_insert_rows(const char* name, int column, int row, int count,
                                   SheetCondStore* store) {
    if (column < 1 || column > SHEET_COLUMNS || row < 1 || row > SHEET_ROWS || count < 1) {
        return SHEET_ERR_ARGUMENT;
    }
    uint32_t n = 0;
    if (sheet_cell_find(name, column, row, &n, nullptr, store, nullptr) == 1 || n < uint32_t(row)) {
        return 0;
    }
    // The last entries would pass row 999: with n 998 and count 3, rows 997 and 998 would land on
    // 1000 and 1001. Without a condition store this is refused before anything changes.
    if (n + uint32_t(count) > SHEET_ROWS) {
        if (store == nullptr) return SHEET_ERR_RANGE;
        // The conditions pushed past row 999 go first.
        for (int r = static_cast<int>(n); r > SHEET_ROWS - count; --r) {
            (void)sheet_cell_texts_delete(store, name, column, r, 1, SHEET_FLAG_COND);
        }
        // The deletions can change the record, so n is fetched again. If the cell is no longer
        // found, nothing is left to shift.
        if (sheet_cell_find(name, column, row, &n, nullptr, store, nullptr) != 0) return 0;
    }
    SheetStoreRef ref{};
    SheetLayout layout{};
    if (!sheet_layout_open(store, name, ref, layout, false)) return SHEET_ERR_NO_SHEET;
    const uint32_t bytes = 4 * uint32_t(count);
    if (sheet_free_room(ref) < bytes) return SHEET_ERR_MEMORY;
    uint8_t empties[4 * SHEET_ROWS];
    for (int i = 0; i < count; ++i) std::memcpy(empties + 4 * i, &SHEET_EMPTY_ENTRY, 4);
    const uint32_t record = sheet_record_offset(layout, SHEET_KIND_TEXT, column);
    // The record starts with its 4-byte entry count, so the entry of row 1 lies at record + 4 and
    // that of row 5 at record + 20.
    if (const int code = sheet_ref_insert(ref, record + 4 * uint32_t(row), bytes, empties)) {
        return code;
    }
    // The entry count in the record and the record's size in the table must both grow: 3 rows add
    // 3 to the one and 12 to the other.
    sheet_field_add(ref, record, count);
    sheet_field_add(ref, sheet_table_slot(layout, SHEET_KIND_TEXT, column), bytes);
    return 0;
}

void sheet_column_delete_rows(const char* name, int first_row, int column, int count) {
    sheet_column_values_delete_rows(name, count, column, first_row);
    for (int i = 0; i < count; ++i) {
        // The row number does not advance: the loop relies on each deletion bringing the next row
        // up to first_row. An answer of 0 ends it early.
        if (sheet_cell_texts_delete(nullptr, name, column, first_row, 0, 0) == 0) return;
    }
}

// Makes two passes over the same cells, clearing all of them before the first value is stored; if
// a store fails, the cells after it are left empty. The list is deleted at the end even after a
// failed store, but it stays when the start position is refused.
int sheet_list_to_cells(const char* name, int first_row, int column) {
    if (!sheet_position_ok(column, first_row)) return SHEET_ERR_POSITION;
    const int code = ITEM_LIST_CODE_SSHEET;
    const int length = item_list_length(code, 0);
    const bool along_row = system_state.sheet_move == 1;
    // The cells the list reaches lose what they held first.
    for (int i = 0; i < length; ++i) {
        const int c = along_row ? column + i : column;
        const int r = along_row ? first_row : first_row + i;
        // A list that runs off the sheet is cut short: five elements along a row from column 25
        // reach only columns 25 and 26.
        if (!sheet_position_ok(c, r)) break;
        sheet_cell_values_delete(name, 1, c, r);
        (void)sheet_cell_texts_delete(nullptr, name, c, r, 1, SHEET_FLAG_FORMULA);
        (void)sheet_cell_texts_delete(nullptr, name, c, r, 1, SHEET_FLAG_STRING);
    }
    int result = 0;
    for (int i = 0; i < length; ++i) {
        const int c = along_row ? column + i : column;
        const int r = along_row ? first_row : first_row + i;
        if (!sheet_position_ok(c, r)) break;
        CalcValue element{};
        if (item_list_read_pair(element, code, 0, static_cast<uint32_t>(i + 1)) != MCS_OK) break;
        BcdNumber n{};
        // Only the first number of the pair goes into the cell.
        std::memcpy(n.bytes, element.bytes, sizeof n.bytes);
        result = sheet_cell_store_value(r, name, c, n);
        if (result != 0) break;
    }
    (void)item_list_delete(code, 0);
    return result;
}
