// Inserting and deleting rows and columns with everything that refers to them (see
// sheet_rowcol.h).
#include "eval/sheet/sheet_rowcol.h"

#include <cstring>

#include "base/busy.h"
#include "eval/sheet/sheet_condfmt.h"
#include "eval/sheet/sheet_eval.h"
#include "eval/sheet/sheet_recalc.h"
#include "eval/sheet/sheet_refs.h"
#include "storage/mcs_area.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_cond_record.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "storage/storage_hooks.h"

namespace {

const char* name() {
    return sheet_eval_name();
}

// Narrows to 16 bits. The largest position built here is the line just behind a deletion at the
// sheet's edge, row 1000 or column 27, which still fits.
SheetCell cell_at(int column, int row) {
    return SheetCell{static_cast<int16_t>(column), static_cast<int16_t>(row)};
}

// Calls visit(column, row) for every cell of the store with a text of the flag, column by
// column and row by row; stops at the first non-zero answer and gives it.
template <typename Visit>
int for_each_text(SheetCondStore* store, uint8_t flag, Visit visit) {
    for (int column = 1; column <= SHEET_COLUMNS; ++column) {
        uint32_t n = 0;
        // n limits the row walk, so rows below a column's last entry are not looked up. It is read
        // once per column: visit may rewrite a cell's text but must not insert or delete rows.
        if (sheet_column_last_entry(store, column, name(), 0, &n) <= 0) continue;
        for (int row = 1; row <= static_cast<int>(n); ++row) {
            uint32_t entry = 0;
            if (sheet_cell_find(name(), column, row, nullptr, &entry, store, nullptr) != 0)
                continue;
            // An entry can be there and yet be empty, or hold another kind of text, such as a
            // string while formulas are wanted.
            if (sheet_entry_empty(entry) || (sheet_entry_flags(entry) & flag) == 0) continue;
            if (const int code = visit(column, row)) return code;
        }
    }
    return 0;
}

// Rewrites every formula with rewrite(text, out, column, row) -> code and writes the changed
// ones back. A failure shows its error box and ends the rewriting with its code.
template <typename Rewrite>
int rewrite_formulas(Rewrite rewrite) {
    sheet_states_clear(0, name());
    return for_each_text(nullptr, SHEET_FLAG_FORMULA, [&](int column, int row) {
        uint8_t text[SHEET_TEXT_BUFFER] = {};
        const uint8_t* f = sheet_cell_formula_fetch(column, name(), row);
        if (f == nullptr) return 0;
        // Copies the full 256 bytes and not just the text, so the fetched pointer must have that
        // many readable bytes behind it.
        std::memcpy(text, f, sizeof text);
        uint8_t out[SHEET_TEXT_BUFFER] = {};
        int code = rewrite(text, out, column, row);
        // A formula that comes out the same is not written: with two rows inserted at 5, =A3 is
        // skipped and =A7 is stored as =A9. The code is tested first because out may not be used
        // after a failed rewrite.
        if (code == 0 &&
            std::strcmp(reinterpret_cast<char*>(text), reinterpret_cast<char*>(out)) != 0 &&
            sheet_cell_write(nullptr, name(), column, row, out, SHEET_FLAG_FORMULA) != 0) {
            code = CALC_ERR_MEMORY;
        }
        if (code != 0) storage_error_box(code);
        return code;
    });
}

// Rewrites the conditions of every cell that has one, except those visit leaves out.
template <typename Visit>
int each_condition(Visit visit) {
    return for_each_text(&sheet_cond_store(), SHEET_FLAG_COND, visit);
}

// The cells of the inserted run take the conditions of the cell before it (row first - 1 or
// column first - 1), their references moved by the distance.
int conditions_into_inserted(bool rows, int first, int count) {
    // A run at the first row or column has no line before it to inherit from, so its cells stay
    // without conditions.
    if (first <= 1) return 0;
    const SheetCell a = cell_at(1, 1);
    const SheetCell b = cell_at(SHEET_COLUMNS, SHEET_ROWS);
    // The loop runs along the inserted line: over the columns when rows were inserted, over the
    // rows when columns were.
    for (int line = 1; line <= (rows ? SHEET_COLUMNS : SHEET_ROWS); ++line) {
        const int column = rows ? line : first - 1;
        const int row = rows ? first - 1 : line;
        if (sheet_cond_cell_used(column, row, "") == 0) continue;
        for (int i = 0; i < count; ++i) {
            const int to = first + i;
            // The run may reach over the edge: 5 rows at 998 fill only rows 998 and 999.
            if (to > (rows ? SHEET_ROWS : SHEET_COLUMNS)) break;
            // The distance counts from the source line, so for rows inserted at 5 the condition of
            // row 4 goes to row 5 moved by 1 and to row 6 moved by 2.
            const int code =
                rows ? sheet_condfmt_to_inserted(column, row, 0, to - row, column, to, a, b)
                     : sheet_condfmt_to_inserted(column, row, to - column, 0, to, row, a, b);
            if (code != 0) return code;
        }
    }
    return 0;
}

// Rewrites every condition for the shift; with insert, the cells of the inserted run are left
// out (they get theirs from conditions_into_inserted).
int conditions_shifted(bool rows, int first, int shift) {
    // For a deletion, first is the first line behind the deleted run and shift is negative:
    // deleting rows 3 and 4 arrives here as first 5, shift -2. For an insertion, first is the
    // start of the run itself.
    const SheetCell a = rows ? cell_at(1, first) : cell_at(first, 1);
    const SheetCell b = cell_at(SHEET_COLUMNS, SHEET_ROWS);
    return each_condition([&](int column, int row) {
        const int at = rows ? row : column;
        // Positions are those after the cells have moved, so the condition store must be shifted
        // before this runs. With first 5 and shift 2, the cells at 5 and 6 are passed over; a
        // negative shift leaves out no cell.
        if (shift > 0 && at >= first && at < first + shift) return 0;
        return rows ? sheet_condfmt_refs_insdel(0, shift, column, row, a, b, 0)
                    : sheet_condfmt_refs_insdel(shift, 0, column, row, a, b, 0);
    });
}

uint32_t text_room(const uint8_t* text) {
    return sheet_text_room(
        static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(text), 255)));
}

// The dry run of a row insertion: 33 when a moving formula cell would pass row 999, 4 when the
// grown formulas do not fit, a rewrite's code; else 0. Nothing changes.
int insert_rows_dry_run(int first_row, int count) {
    uint32_t growth = 0;
    const int code = for_each_text(nullptr, SHEET_FLAG_FORMULA, [&](int column, int row) {
        // A formula in row 998 allows one inserted row but not two, since 998 + 2 is 1000.
        // Formulas above first_row stay where they are and do not count.
        if (row >= first_row && row + count > SHEET_ROWS) return SHEET_ERR_RANGE;
        const uint8_t* f = sheet_cell_formula_fetch(column, name(), row);
        if (f == nullptr) return 0;
        uint8_t text[SHEET_TEXT_BUFFER] = {};
        std::memcpy(text, f, sizeof text);
        uint8_t out[SHEET_TEXT_BUFFER] = {};
        // The formula still stands at its old row here, while the later real rewrite meets it at
        // its new one; each passes the cell's position at that moment.
        if (const int e = sheet_refs_shift_rows(text, out, first_row, SHEET_REFS_INSERT, count,
                                                column, row)) {
            return e;
        }
        if (text_room(out) > text_room(text)) growth += text_room(out) - text_room(text);
        return 0;
    });
    if (code != 0) return code;
    return growth > mcs_free_room() ? CALC_ERR_MEMORY : 0;
}

}  // namespace

int sheet_rows_insert(int first_row, int count) {
    if (first_row < 1 || first_row > SHEET_ROWS || count < 1) return SHEET_ERR_ARGUMENT;
    // Indexed by column number, so element 0 is unused.
    bool entries_added[SHEET_COLUMNS + 1] = {};
    int code = 0;
    int failed = 0;
    for (int column = 1; column <= SHEET_COLUMNS && code == 0; ++column) {
        // Break is asked for before the column is touched, so a Break at column 4 has columns 1 to
        // 3 to undo.
        if (busy_tick_check_break() != 0) {
            code = CALC_ERR_BREAK;
            failed = column - 1;
            break;
        }
        code = sheet_column_values_shift_down(name(), column, first_row, count);
        if (code != 0) {
            failed = column - 1;
            break;
        }
        uint32_t before = 0;
        (void)sheet_column_last_entry(nullptr, column, name(), 0, &before);
        code = sheet_column_texts_insert_rows(name(), column, first_row, count, nullptr);
        uint32_t after = 0;
        (void)sheet_column_last_entry(nullptr, column, name(), 0, &after);
        // Remembers whether this column's entry list really grew. The undo deletes text entries
        // only where it did; otherwise it would take out entries that were there before.
        entries_added[column] = after > before;
        if (code != 0) failed = column;  // its values moved: put them back too
    }
    if (code == 0) return 0;
    for (int column = 1; column <= failed; ++column) {
        if (entries_added[column]) {
            // Names the same row count times, relying on each deletion to close the gap and bring
            // the next inserted entry to first_row.
            for (int i = 0; i < count; ++i) {
                (void)sheet_cell_texts_delete(nullptr, name(), column, first_row, 0, 0);
            }
        }
        sheet_column_values_delete_rows(name(), count, column, first_row);
    }
    return code;
}

// Unlike sheet_rows_insert, a failure puts nothing back: the columns done before stay shifted
// until the caller's backup restores them.
int sheet_cond_rows_insert(int count, int first_row) {
    for (int column = 1; column <= SHEET_COLUMNS; ++column) {
        if (sheet_cond_column_used(column) == 0) continue;
        if (sheet_column_texts_insert_rows("", column, first_row, count, &sheet_cond_store()) !=
            0) {
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

int sheet_insert_rows(int first_row, int count) {
    if (first_row < 1 || first_row > SHEET_ROWS || count < 1) return SHEET_ERR_ARGUMENT;
    busy_arm_break();
    // Must come before the first change, because only here can an overflowing formula row or
    // missing room for longer references be reported with the sheet untouched.
    if (const int code = insert_rows_dry_run(first_row, count)) return code;
    if (const int code = sheet_rows_insert(first_row, count)) return code;
    if (const int code = sheet_cond_rows_insert(count, first_row)) return code;
    sheet_attrs_insert_rows(first_row, count);
    // Runs before the inserted rows get their conditions: those are copied from row first_row - 1,
    // whose references must already be the shifted ones.
    if (const int code = conditions_shifted(true, first_row, count)) return code;
    if (const int code = conditions_into_inserted(true, first_row, count)) return code;
    // Runs last, on formulas already at their new rows, so the recalculation sees cells and
    // references that agree.
    const int code = rewrite_formulas([&](const uint8_t* text, uint8_t* out, int column, int row) {
        return sheet_refs_shift_rows(text, out, first_row, SHEET_REFS_INSERT, count, column, row);
    });
    if (code != 0) return code;
    return sheet_recalc_after_edit();
}

int sheet_delete_rows(int first_row, int count) {
    if (first_row < 1 || first_row > SHEET_ROWS || count < 1) return SHEET_ERR_ARGUMENT;
    // Cuts the run at the sheet's end: 5 rows at 998 become 2. The condition shift below depends
    // on the cut count, as it starts at first_row + count.
    if (first_row + count - 1 > SHEET_ROWS) count = SHEET_ROWS - first_row + 1;
    busy_arm_break();
    for (int column = 1; column <= SHEET_COLUMNS; ++column) {
        sheet_column_delete_rows(name(), first_row, column, count);
        if (sheet_cond_column_used(column) == 0) continue;
        for (int i = 0; i < count; ++i) {
            (void)sheet_cell_texts_delete(&sheet_cond_store(), "", column, first_row, 0, 0);
        }
    }
    sheet_attrs_delete_rows(first_row, count);
    if (const int code = conditions_shifted(true, first_row + count, -count)) return code;
    const int code = rewrite_formulas([&](const uint8_t* text, uint8_t* out, int column, int row) {
        return sheet_refs_shift_rows(text, out, first_row, SHEET_REFS_DELETE, count, column, row);
    });
    if (code != 0) return code;
    return sheet_recalc_after_edit();
}

int sheet_insert_columns(int first_column, int count) {
    if (first_column < 1 || first_column > SHEET_COLUMNS || count < 1) return SHEET_ERR_ARGUMENT;
    busy_arm_break();
    // There is no dry run as for rows, since a column is one letter wherever it moves and
    // references do not grow. A failure here ends the command before conditions, attributes or
    // references are touched.
    if (const int code = sheet_columns_insert(count, first_column, name())) return code;
    if (sheet_columns_insert(count, first_column, "", &sheet_cond_store()) != 0) {
        return CALC_ERR_MEMORY;
    }
    sheet_attrs_insert_columns(first_column, count);
    if (const int code = conditions_shifted(false, first_column, count)) return code;
    if (const int code = conditions_into_inserted(false, first_column, count)) return code;
    const int code = rewrite_formulas([&](const uint8_t* text, uint8_t* out, int column, int row) {
        return sheet_refs_shift_columns(text, out, first_column, SHEET_REFS_INSERT, count, column,
                                        row);
    });
    if (code != 0) return code;
    return sheet_recalc_after_edit();
}

int sheet_delete_columns(int first_column, int count) {
    if (first_column < 1 || first_column > SHEET_COLUMNS || count < 1) return SHEET_ERR_ARGUMENT;
    // Column 25 with count 4 becomes count 2, columns Y and Z.
    if (first_column + count - 1 > SHEET_COLUMNS) count = SHEET_COLUMNS - first_column + 1;
    busy_arm_break();
    sheet_columns_delete(first_column, name(), count);
    sheet_cond_columns_delete(count, first_column);
    // Both the cells and the condition store have closed up by now, so the walk meets each
    // remaining condition at its new column.
    if (const int code = conditions_shifted(false, first_column + count, -count)) return code;
    sheet_attrs_delete_columns(first_column, count);
    const int code = rewrite_formulas([&](const uint8_t* text, uint8_t* out, int column, int row) {
        return sheet_refs_shift_columns(text, out, first_column, SHEET_REFS_DELETE, count, column,
                                        row);
    });
    if (code != 0) return code;
    return sheet_recalc_after_edit();
}
