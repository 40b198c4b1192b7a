// Conditional formats: evaluation, application, colours, and their travel with the cells (see
// sheet_condfmt.h).
#include "eval/sheet/sheet_condfmt.h"

#include <algorithm>
#include <cstring>

#include "base/busy.h"
#include "eval/sheet/sheet_cond_eval.h"
#include "eval/sheet/sheet_eval.h"
#include "number/number_dispatch.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_store.h"
#include "storage/storage_hooks.h"

namespace {

// Evaluates the conditional formats of cells and keeps their records right when cells are copied,
// moved or inserted. Each record holds several conditions with a stored result; the evaluating
// functions write those results, and sheet_cell_colour only reads them, so a colour is as fresh as
// the last evaluation. An Expression condition is a text whose references must be shifted when its
// cell travels, while a Value Of Cell condition is built again from its values and the cell's
// name. The functions for travelling cells share rewrite_set for both jobs and write the record
// only after it succeeds.
constexpr int RESULT_KEEP_TEXT = 3;

SheetCell cell_at(int column, int row) {
    return SheetCell{static_cast<int16_t>(column), static_cast<int16_t>(row)};
}

bool empty(const uint8_t* t) {
    return t[0] == 0;
}

bool is_zero(const BcdNumber& n) {
    return !number_is_error(n) && number_sign_stored(n) == CMP_EQUAL;
}

bool is_expression(const SheetCondSet& set, int i) {
    return set.cond_type[i][0] == SHEET_COND_EXPRESSION;
}

// The condition counts as set (applied to cells).
bool is_set(const SheetCondSet& set, int i) {
    if (is_expression(set, i)) return !empty(set.cond_text[i]);
    const int kind = set.cmp_kind[i][0];
    // Between and not between count as set with either value present; the single comparisons need
    // the first.
    if (kind == 1 || kind == 2) return !empty(set.value1[i]) || !empty(set.value2[i]);
    if (kind >= 3 && kind <= 8) return !empty(set.value1[i]);
    // A kind outside 1 to 8 also counts as set. Its built text stays empty and its evaluation
    // leaves out at zero, so it ends as not met.
    return true;
}

// The Value Of Cell text of condition i built for the cell.
void build_for(SheetCondSet& set, int i, int column, int row) {
    char name[6];
    sheet_cell_name(row, name, column);
    uint8_t text[SHEET_COND_TEXT_BUFFER] = {};
    sheet_cond_text_build(text, reinterpret_cast<const uint8_t*>(name), set.cmp_kind[i][0],
                          set.value1[i], set.value2[i]);
    // Copies the whole field from a zeroed buffer, so no bytes of a longer earlier text survive
    // behind the new one. Records and texts are compared byte for byte elsewhere, where such
    // leftovers would count as a difference.
    std::memcpy(set.cond_text[i], text, sizeof set.cond_text[i]);
}

// Evaluates the built text of condition i for the cell once (the outcome is the caller's).
int evaluate_for(const SheetCondSet& set, int i, int column, int row, BcdNumber& out) {
    char name[6];
    sheet_cell_name(row, name, column);
    return sheet_cond_text_eval(set.value1[i], set.value2[i], out, set.cmp_kind[i][0],
                                reinterpret_cast<const uint8_t*>(name), cell_at(column, row));
}

// True for the BLANK keyword alone or for an empty literal, two quotes with nothing between them.
bool keyword_blank(const uint8_t* v) {
    return (v[0] == 0xF9 && v[1] == 0x7C && v[2] == 0) || (v[0] == '"' && v[1] == '"' && v[2] == 0);
}

// The result a condition takes from a decided out-value: met, not met, or Break (-1).
int decide(const BcdNumber& out, int kind) {
    // Errors must be sorted out before the zero test, which would take any of them for a non-zero
    // value. Break becomes -1 so the caller can stop; any other error is met for kind 3 and not
    // met for the other kinds.
    if (number_is_error(out)) {
        if (out.bytes[1] == CALC_ERR_BREAK) return -1;
        return kind == 3 ? SHEET_COND_MET : SHEET_COND_NOT_MET;
    }
    return is_zero(out) ? SHEET_COND_NOT_MET : SHEET_COND_MET;
}

// One condition of the cell: met, not met, or -1 for Break.
int evaluate_condition(const SheetCondSet& set, int i, int column, int row) {
    const SheetCell cell = cell_at(column, row);
    const int kind = set.cmp_kind[i][0];
    BcdNumber out{};
    if (is_expression(set, i)) {
        // Mode 1 makes a string literal standing alone false.
        const int r = sheet_cond_expr_eval(set.cond_text[i], out, cell, 1);
        return r == 1 || r == RESULT_KEEP_TEXT ? decide(out, kind) : SHEET_COND_NOT_MET;
    }
    uint8_t cell_text[SHEET_COND_TEXT_BUFFER] = {};
    // Takes the cell's part back out of the stored text, so 1≤A1≤5 yields A1, and the comparison
    // is built again around it below.
    sheet_cond_cell_part(set.cond_text[i], cell_text, kind);
    BcdNumber value{};
    (void)sheet_cell_value_for_eval(value, cell, 1);
    const bool v1 = !empty(set.value1[i]);
    const bool v2 = !empty(set.value2[i]);
    // The value is fetched only for this test. An error cell can go on only for equal or not equal
    // with a first value; the other kinds end as not met.
    if (number_is_error(value)) {
        if ((kind != 3 && kind != 4) || !v1) return SHEET_COND_NOT_MET;
        // An error cell is not blank, so "not equal to blank" is met and "equal to blank" is not.
        if (keyword_blank(set.value1[i])) return kind == 4 ? SHEET_COND_MET : SHEET_COND_NOT_MET;
        // A first value of exactly 0 is not met against an error cell, for equal and not equal
        // alike.
        if (set.value1[i][0] == '0' && set.value1[i][1] == 0) return SHEET_COND_NOT_MET;
    } else if ((kind == 1 || kind == 2) ? !(v1 && v2) : !v1) {
        return SHEET_COND_NOT_MET;
    }
    const int r = sheet_cond_text_eval(set.value1[i], set.value2[i], out, kind, cell_text, cell);
    // Results 0 and 2 both end as not met, so a syntax error does not stop the remaining
    // conditions.
    return r == 1 || r == RESULT_KEEP_TEXT ? decide(out, kind) : SHEET_COND_NOT_MET;
}

// Rewrites the Expression conditions of a record with rewrite (1 done, 0 too long; their
// results become not met) and builds the Value Of Cell ones again for the cell, evaluating each
// once: with value_results the evaluation gives the result (met for a non-zero value), else its
// outcome is not kept. false when a rewrite failed.
template <typename Rewrite>
bool rewrite_set(SheetCondSet& set, int column, int row, Rewrite rewrite, bool value_results) {
    for (int i = 0; i < SHEET_CONDITIONS; ++i) {
        if (empty(set.cond_text[i])) continue;
        if (is_expression(set, i)) {
            uint8_t out[SHEET_TEXT_BUFFER] = {};
            // The set may be half rewritten at this point, so callers must not store it after a
            // false result.
            if (rewrite(set.cond_text[i], out) == 0) return false;
            // The field is cleared first so that nothing of the old text stays behind the new one.
            std::memset(set.cond_text[i], 0, sizeof set.cond_text[i]);
            std::memcpy(set.cond_text[i], out, sizeof out);
            // The old result belonged to the old text; it is dropped until the condition is
            // evaluated again.
            set.result[i][0] = SHEET_COND_NOT_MET;
        } else {
            build_for(set, i, column, row);
            BcdNumber out{};
            const int e = evaluate_for(set, i, column, row, out);
            if (value_results) {
                set.result[i][0] = e == 1 && !is_zero(out) ? SHEET_COND_MET : SHEET_COND_NOT_MET;
            }
        }
    }
    return true;
}

// Sorts columns and rows separately, so any two opposite corners will do: (3,1) and (1,5) become
// (1,1) and (3,5).
void order(SheetCell& a, SheetCell& b) {
    if (a.column > b.column) std::swap(a.column, b.column);
    if (a.row > b.row) std::swap(a.row, b.row);
}

}  // namespace

// A zero stands for a whole axis: column 3 with row 0 covers column 3 from row 1 to SHEET_ROWS,
// and two zeros cover the whole sheet.
SheetCondTarget sheet_cond_target(int column, int row) {
    const auto c = static_cast<int16_t>(column);
    const auto r = static_cast<int16_t>(row);
    if (column != 0 && row != 0) return SheetCondTarget{c, r, c, r};
    if (column != 0) return SheetCondTarget{c, 1, c, SHEET_ROWS};
    if (row != 0) return SheetCondTarget{1, r, SHEET_COLUMNS, r};
    return SheetCondTarget{1, 1, SHEET_COLUMNS, SHEET_ROWS};
}

uint8_t sheet_cell_colour(int column, int row) {
    SheetCondSet set{};
    if (sheet_cond_read(set, "", column, row) != 0) {
        for (int i = 0; i < SHEET_CONDITIONS; ++i) {
            if (set.result[i][0] != SHEET_COND_MET) continue;
            if (set.format[i][0] != SHEET_COND_NO_FORMAT) return set.format[i][0];
            // The first condition that is met decides. If it has no format, later ones are not
            // consulted and the cell keeps its own attribute colour.
            break;
        }
    }
    return sheet_attr_get(column, row);
}

int sheet_condfmt_eval_cell(int column, int row) {
    SheetCondSet set{};
    if (sheet_cond_read(set, "", column, row) == 0) return CALC_ERR_MEMORY;
    const uint8_t* raw = sheet_cond_record_get(column, row, "");
    if (raw == nullptr) return CALC_ERR_MEMORY;
    uint8_t record[SHEET_COND_TEXT_MAX] = {};
    // The results are patched into a copy of the raw record, so everything else in it goes back to
    // the store unchanged.
    std::memcpy(record, raw, sizeof record);
    for (int i = 0; i < SHEET_CONDITIONS; ++i) {
        // A condition without text is skipped, and its stored result byte stays as it was.
        if (empty(set.cond_text[i])) continue;
        const int result = evaluate_condition(set, i, column, row);
        // Returns before anything is written, so after a Break the record still has all its
        // earlier results.
        if (result < 0) return CALC_ERR_BREAK;
        const int at = sheet_cond_result_offset(record, i);
        // A negative offset means there is no place for this result in the record, so it must not
        // be used as an index.
        if (at >= 0) record[at] = static_cast<uint8_t>(result);
    }
    return sheet_cell_write(&sheet_cond_store(), "", column, row, record, SHEET_FLAG_COND) != 0
               ? CALC_ERR_MEMORY
               : 0;
}

int sheet_cond_apply_range(const SheetCondSet& set, const SheetCondTarget& target) {
    // The corners may come in any order; the loops need them ascending.
    const int c0 = std::min(target.first_column, target.last_column);
    const int c1 = std::max(target.first_column, target.last_column);
    const int r0 = std::min(target.first_row, target.last_row);
    const int r1 = std::max(target.first_row, target.last_row);
    // For a single cell the Expression text is stored as given, without passing through the shift.
    const bool single = c0 == c1 && r0 == r1;
    busy_show_first_frame();
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) {
            // Break is checked once per cell. Cells written before it keep their new records;
            // nothing is rolled back.
            if (busy_tick_check_break() != 0) {
                storage_error_box(CALC_ERR_BREAK);
                return CALC_ERR_BREAK;
            }
            // Each cell starts from the given set, not from the previous cell's copy, so shifts do
            // not add up.
            SheetCondSet cell = set;
            for (int i = 0; i < SHEET_CONDITIONS; ++i) {
                cell.result[i][0] = SHEET_COND_NOT_MET;
                if (is_expression(set, i) && !empty(set.cond_text[i]) && !single) {
                    uint8_t out[SHEET_TEXT_BUFFER] = {};
                    // Cleared before the shift, so when the shift fails this cell is stored with
                    // an empty condition text and the run goes on after the error box.
                    std::memset(cell.cond_text[i], 0, sizeof cell.cond_text[i]);
                    // The shift is measured from the first cell of the range: in B2:D4 the cell D4
                    // gets 2 columns and 2 rows.
                    if (sheet_refs_shift_text(set.cond_text[i], out, cell_at(c0, r0),
                                              cell_at(c0, r0), SHEET_SHIFT_COPY, c - c0, r - r0,
                                              cell_at(c, r), 0) == 0) {
                        storage_error_box(CALC_ERR_MEMORY);
                    } else {
                        std::memcpy(cell.cond_text[i], out, sizeof out);
                    }
                }
                // Expression conditions are not evaluated here; they are stored as not met until
                // sheet_condfmt_eval_cell runs for the cell.
                if (is_expression(set, i) || !is_set(set, i)) continue;
                build_for(cell, i, c, r);
                BcdNumber out{};
                const int e = evaluate_for(cell, i, c, r, out);
                if (e == 2) {
                    // No box is shown when out carries the not-ready code. Either way the result
                    // stays not met and the cell is still written.
                    if (!(number_is_error(out) && out.bytes[1] == SHEET_ERR_NOT_READY)) {
                        storage_error_box(CALC_ERR_SYNTAX);
                    }
                } else if (e == 1) {
                    if (number_is_error(out) && out.bytes[1] == CALC_ERR_BREAK) {
                        storage_error_box(CALC_ERR_BREAK);
                        // Leaves before the write below, so the cell being worked on keeps its old
                        // record.
                        return CALC_ERR_BREAK;
                    }
                    cell.result[i][0] = is_zero(out) ? SHEET_COND_NOT_MET : SHEET_COND_MET;
                } else {
                    cell.result[i][0] = e == RESULT_KEEP_TEXT ? SHEET_COND_MET : SHEET_COND_NOT_MET;
                }
            }
            // A non-zero code from the write ends the whole run, with the earlier cells already
            // changed.
            if (const int code = sheet_cond_record_write(cell, c, r)) return code;
        }
    }
    return 0;
}

// Gives one bit mask per condition, so a caller can tell which fields differ: a changed kind and a
// changed format together give 0x11.
void sheet_cond_changes(const SheetCondSet& before, const SheetCondSet& after, uint8_t masks[3]) {
    for (int i = 0; i < SHEET_CONDITIONS; ++i) {
        uint8_t m = 0;
        if (before.cmp_kind[i][0] != after.cmp_kind[i][0]) m |= 0x01;
        // Compares the whole field, including bytes behind the closing zero, so both sets need
        // clean tails for equal texts to count as equal.
        if (std::memcmp(before.value1[i], after.value1[i], sizeof before.value1[i]) != 0) m |= 0x02;
        if (std::memcmp(before.value2[i], after.value2[i], sizeof before.value2[i]) != 0) m |= 0x04;
        if (std::memcmp(before.cond_text[i], after.cond_text[i], sizeof before.cond_text[i]) != 0)
            m |= 0x08;
        if (before.format[i][0] != after.format[i][0]) m |= 0x10;
        masks[i] = m;
    }
}

int sheet_condfmt_refs_insdel(int dcol, int drow, int column, int row, SheetCell first,
                              SheetCell last, int) {
    SheetCondSet set{};
    // A cell without a record has nothing to adjust, which is success, not an error.
    if (sheet_cond_read(set, "", column, row) == 0) return 0;
    order(first, last);
    const SheetCell cell = cell_at(column, row);
    const bool ok = rewrite_set(
        set, column, row,
        [&](const uint8_t* in, uint8_t* out) {
            return sheet_refs_shift_text(in, out, first, last, SHEET_SHIFT_INSDEL, dcol, drow, cell,
                                         0);
        },
        false);
    // Nothing has been written yet, so the cell keeps its old record when a text became too long.
    if (!ok) return CALC_ERR_MEMORY;
    return sheet_cond_record_write(set, column, row);
}

int sheet_condfmt_moved_rows(int old_row, int column, int new_row, SheetCell first, SheetCell last,
                             int drow) {
    uint8_t old_record[SHEET_COND_TEXT_MAX] = {};
    const uint8_t* a = sheet_cond_record_get(column, old_row, "");
    if (a == nullptr) return 0;
    // Copied before the second fetch, so the comparison does not depend on the first pointer
    // staying valid.
    std::memcpy(old_record, a, sizeof old_record);
    const uint8_t* b = sheet_cond_record_get(column, new_row, "");
    // Goes on only if the record at the new row is byte for byte the one at the old row; a row
    // with a different record is left alone.
    if (b == nullptr || std::memcmp(old_record, b, sizeof old_record) != 0) return 0;
    SheetCondSet set{};
    if (sheet_cond_split(b, set) == 0) return 0;
    order(first, last);
    const SheetCell cell = cell_at(column, new_row);
    const bool ok = rewrite_set(
        set, column, new_row,
        [&](const uint8_t* in, uint8_t* out) {
            return sheet_refs_shift_rows_insert(in, out, first, last, drow, cell);
        },
        false);
    if (!ok) return CALC_ERR_MEMORY;
    return sheet_cond_record_write(set, column, new_row);
}

int sheet_condfmt_to_inserted(int column, int source_row, int dcol, int drow, int target_column,
                              int target_row, SheetCell first, SheetCell last) {
    SheetCondSet set{};
    if (sheet_cond_read(set, "", column, source_row) == 0) return 0;
    order(first, last);
    const SheetCell target = cell_at(target_column, target_row);
    // Passes true at the end, so the Value Of Cell results are worked out for the target cell at
    // once and stored with its record.
    const bool ok = rewrite_set(
        set, target_column, target_row,
        [&](const uint8_t* in, uint8_t* out) {
            return sheet_refs_shift_text(in, out, first, last, SHEET_SHIFT_INSDEL, dcol, drow,
                                         target, 1);
        },
        true);
    if (!ok) {
        // The failure is shown here and 0 is returned, so the caller does not see it as an error;
        // the target's record is not written.
        storage_error_box(CALC_ERR_MEMORY);
        return 0;
    }
    return sheet_cond_record_write(set, target_column, target_row);
}

int sheet_condfmt_transfer(int source_row, int dcol, int drow, int source_column, SheetCell first,
                           SheetCell last, int, int kind) {
    const int column = source_column + dcol;
    const int row = source_row + drow;
    SheetCondSet set{};
    // A source without conditions clears the target's record, so the target does not keep
    // conditions that its new content never had.
    if (sheet_cond_read(set, "", source_column, source_row) == 0) {
        (void)sheet_cell_texts_delete(&sheet_cond_store(), "", column, row, 1, SHEET_FLAG_COND);
        return 0;
    }
    // Kind 2 is a move. The source record can go because set already holds its contents, and it
    // must go before the target is written: with no offset both are the same cell, and a later
    // delete would remove the new record.
    if (kind == 2) {
        (void)sheet_cell_texts_delete(&sheet_cond_store(), "", source_column, source_row, 1,
                                      SHEET_FLAG_COND);
    }
    const SheetCell source = cell_at(source_column, source_row);
    const bool ok = rewrite_set(
        set, column, row,
        [&](const uint8_t* in, uint8_t* out) {
            // A move and a copy treat references differently, so each has its own rewriting call;
            // both get the source cell, not the target.
            if (kind == 2) return sheet_refs_move_text(in, out, first, last, dcol, drow, source);
            return sheet_refs_shift_text(in, out, first, last, SHEET_SHIFT_COPY, dcol, drow, source,
                                         0);
        },
        false);
    if (!ok) return CALC_ERR_MEMORY;
    // Any failure of the write is passed on as a memory error, whatever code it gave.
    return sheet_cond_record_write(set, column, row) != 0 ? CALC_ERR_MEMORY : 0;
}
