// Copy, move and fill of blocks of cells (see sheet_transfer.h).
#include "eval/sheet/sheet_transfer.h"

#include <algorithm>
#include <cstring>

#include "base/busy.h"
#include "eval/eval_hooks.h"
#include "eval/sheet/sheet_condfmt.h"
#include "eval/sheet/sheet_eval.h"
#include "eval/sheet/sheet_recalc.h"
#include "storage/mcs_area.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_store.h"
#include "value/value.h"

namespace {

constexpr int COMMAND_MODE_NUMBER = 2;
constexpr int RANGE_ERROR = CALC_ERR_RANGE;

const char* name() {
    return sheet_eval_name();
}

SheetCell cell_at(int column, int row) {
    return SheetCell{static_cast<int16_t>(column), static_cast<int16_t>(row)};
}

// The busy indicator's first frame (when it is not shown yet), its next frame, and AC/ON.
bool broken_off() {
    if (busy_state.shown_frame == 0) busy_show_first_frame();
    return busy_tick_check_break() != 0;
}

// Value, string and formula go; the attribute byte and the condition of the cell stay, so callers
// that want those changed do it themselves.
void clear_cell(int column, int row) {
    sheet_cell_values_delete(name(), 1, column, row);
    (void)sheet_cell_texts_delete(nullptr, name(), column, row, 1, SHEET_FLAG_STRING);
    (void)sheet_cell_texts_delete(nullptr, name(), column, row, 1, SHEET_FLAG_FORMULA);
}

// Counts at most 255 bytes, the longest text a cell may hold, even if no terminator comes earlier.
uint32_t room_of(const uint8_t* text) {
    return sheet_text_room(
        static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(text), 255)));
}

// The source cell's formula rewritten for the kind: 1 done, 0 too long.
int rewrite(const uint8_t* text, uint8_t* out, SheetCell first, SheetCell last, int kind, int dcol,
            int drow, SheetCell source) {
    // In a move only references into the block follow it: moving A1:A3 two columns right turns =A2
    // into =C2 and leaves =D5 alone.
    if (kind == SHEET_TRANSFER_MOVE) {
        return sheet_refs_move_formula(text, out, first, last, dcol, drow, source);
    }
    // Copy and fill share this rule: carried two rows down, =A1+$B$1 becomes =A3+$B$1.
    return sheet_refs_shift_formula(text, out, first, last, SHEET_SHIFT_COPY, dcol, drow, source);
}

SheetCellInfo info_of(int column, int row) {
    SheetCellInfo info{};
    info.column = static_cast<int16_t>(column);
    info.row = static_cast<int16_t>(row);
    sheet_cell_info(name(), 1, &info);
    return info;
}

// The dry run: 0 when main memory holds the result, 4 when it does not or a formula would grow
// past 255 bytes, 1 Break. Nothing changes.
int dry_run(SheetCell first, SheetCell last, int kind, int dcol, int drow) {
    // Bytes freed at the destinations minus bytes the new contents need, so a negative balance is
    // extra demand. A moved cell's own space is not credited, though the move gives it up.
    int64_t balance = 0;
    const int64_t free_room = mcs_free_room();
    for (int c = first.column; c <= last.column; ++c) {
        // The cost of opening a destination column is charged once, at the first value and at the
        // first text that go into it; both marks start afresh for each column.
        bool value_seen = false;
        bool text_seen = false;
        for (int r = first.row; r <= last.row; ++r) {
            if (broken_off()) return CALC_ERR_BREAK;
            const SheetCellInfo src = info_of(c, r);
            const SheetCellInfo dst = info_of(c + dcol, r + drow);
            uint32_t formula = 0;
            if ((src.flags & SHEET_FLAG_FORMULA) != 0) {
                uint8_t text[SHEET_TEXT_BUFFER] = {};
                if (const uint8_t* f = sheet_cell_formula_fetch(c, name(), r)) {
                    std::memcpy(text, f, sizeof text);
                }
                uint8_t out[SHEET_TEXT_BUFFER] = {};
                if (rewrite(text, out, first, last, kind, dcol, drow, cell_at(c, r)) == 0) {
                    // A formula that would get too long is reported with the same code as missing
                    // room.
                    return CALC_ERR_MEMORY;
                }
                formula = room_of(out);
            }
            // A fill carries only the formula; values and strings come from the recalculation
            // afterwards, so they cost nothing here.
            const uint32_t value = kind == SHEET_TRANSFER_FILL ? 0 : src.value_size;
            const uint32_t string = kind == SHEET_TRANSFER_FILL ? 0 : src.string_size;
            balance += int64_t{dst.value_size} + dst.formula_size + dst.string_size;
            balance -= int64_t{value} + string + formula;
            const int to_column = c + dcol;
            const int to_row = r + drow;
            if (value != 0 && !value_seen) {
                value_seen = true;
                // Going to column 5 when the value columns end at 3 costs two 4-byte column slots
                // and one bitmap. A column inside the table but without values costs just the
                // bitmap.
                if (to_column > dst.values) {
                    balance -= 4 * (to_column - dst.values) + SHEET_BITMAP_SIZE;
                } else if (dst.last_value_row == 0) {
                    balance -= SHEET_BITMAP_SIZE;
                }
            }
            if (formula + string != 0) {
                if (!text_seen) {
                    text_seen = true;
                    // With target column 5 and row 10: if the text columns end at 3, the charge is
                    // 8 + 4 + 40 = 52 bytes; if the column exists but is empty, 44; if it has 7
                    // entries, 12 for the three missing ones.
                    if (to_column > dst.texts) {
                        balance -= 4 * (to_column - dst.texts) + 4 + 4 * to_row;
                    } else if (dst.entry_count == 0) {
                        balance -= 4 + 4 * to_row;
                    } else if (to_row > dst.entry_count) {
                        balance -= 4 * (to_row - dst.entry_count);
                    }
                } else {
                    // Later texts of the same column are charged one 4-byte entry each.
                    balance -= 4;
                }
            }
            // Tested after each cell and not just at the end, so room freed by a later destination
            // cell cannot pay for an earlier one. With 100 bytes free, a balance of -100 passes
            // and -101 fails.
            if (balance < 0 && free_room + balance < 0) return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

// Moves or copies the one cell (c, r) to (c + dcol, r + drow): 0, 1 or 4, or the conditional
// format's code.
int transfer_cell(int c, int r, SheetCell first, SheetCell last, int kind, int dcol, int drow) {
    const int tc = c + dcol;
    const int tr = r + drow;
    // Everything the source holds is read before the destination is cleared: the two are the
    // same cell only in a transfer onto itself, which never comes here.
    uint8_t formula[SHEET_TEXT_BUFFER] = {};
    uint8_t string[SHEET_TEXT_BUFFER] = {};
    const uint8_t* f = sheet_cell_formula_fetch(c, name(), r);
    const bool has_formula = f != nullptr;
    if (has_formula) std::memcpy(formula, f, sizeof formula);
    const uint8_t* s = sheet_cell_string_fetch(c, name(), r);
    const bool has_string = s != nullptr;
    if (has_string) std::memcpy(string, s, sizeof string);
    BcdNumber value{};
    const bool has_value = sheet_cell_value_get(name(), r, value, c) != 0;
    // The mark has to be read before the destination is cleared and, in a move, before the source
    // formula goes; it is set on the new cell only after its formula is written.
    const bool not_stored = has_formula && sheet_cell_mark(c, name(), r, 3) != 0;
    clear_cell(tc, tr);
    if (has_formula) {
        uint8_t out[SHEET_TEXT_BUFFER] = {};
        if (rewrite(formula, out, first, last, kind, dcol, drow, cell_at(c, r)) == 0 ||
            sheet_cell_write(nullptr, name(), tc, tr, out, SHEET_FLAG_FORMULA) != 0) {
            return CALC_ERR_MEMORY;
        }
        if (not_stored) (void)sheet_cell_mark_set(tc, name(), tr);
        // The source formula is deleted only once the destination has been written, so a failed
        // write leaves it in place.
        if (kind == SHEET_TRANSFER_MOVE) {
            (void)sheet_cell_texts_delete(nullptr, name(), c, r, 1, SHEET_FLAG_FORMULA);
        }
    }
    if (kind != SHEET_TRANSFER_FILL) {
        if (has_value) {
            // The value is already held in a local, so the source can give up its space before the
            // store.
            if (kind == SHEET_TRANSFER_MOVE) sheet_cell_values_delete(name(), 1, c, r);
            (void)sheet_cell_texts_delete(nullptr, name(), tc, tr, 1, SHEET_FLAG_STRING);
            if (sheet_cell_store_value(tr, name(), tc, value) != 0) return CALC_ERR_MEMORY;
        }
        if (has_string) {
            if (kind == SHEET_TRANSFER_MOVE) {
                (void)sheet_cell_texts_delete(nullptr, name(), c, r, 1, SHEET_FLAG_STRING);
            }
            // A cell ends up with a value or a string, not both. Were the source to hold both, the
            // string, written second, would replace the value just stored.
            sheet_cell_values_delete(name(), 1, tc, tr);
            if (sheet_cell_write(nullptr, name(), tc, tr, string, SHEET_FLAG_STRING) != 0) {
                return CALC_ERR_MEMORY;
            }
        }
        // A copy or move takes the attribute byte along, and a move then resets the source to the
        // default. A fill leaves the attributes of its cells alone.
        sheet_attr_set(tc, tr, sheet_attr_get(c, r));
        if (kind == SHEET_TRANSFER_MOVE) sheet_attr_set(c, r, SHEET_ATTR_DEFAULT);
    }
    return sheet_condfmt_transfer(r, dcol, drow, c, first, last, 0, kind);
}

// Empties every cell of the range.
// The corners of the range inside the sheet: false (with the record clamped) when one was not.
bool clamp(CellRange& range) {
    bool ok = true;
    auto limit = [&](uint16_t& v, uint16_t high) {
        if (v == 0 || v > high) {
            // The corners are unsigned, so one that slipped below zero shows up as 0x8000 or more
            // and goes to 1, not to the far edge: 0xFFFF becomes 1, while column 30 becomes 26.
            v = v == 0 || v >= 0x8000 ? 1 : high;
            ok = false;
        }
    };
    // All four corners are limited even after one has failed, so the caller gets back a usable
    // range along with the error.
    limit(range.first_column, SHEET_COLUMNS);
    limit(range.last_column, SHEET_COLUMNS);
    limit(range.first_row, SHEET_ROWS);
    limit(range.last_row, SHEET_ROWS);
    return ok;
}

}  // namespace

int sheet_block_transfer(SheetCell destination, SheetCell source, SheetCell first, SheetCell last,
                         int, int kind) {
    // A transfer onto itself must stop here, because transfer_cell clears the destination before
    // writing and would then delete the source.
    if (destination.column == source.column && destination.row == source.row) return 0;
    const int dcol = destination.column - source.column;
    const int drow = destination.row - source.row;
    busy_arm_break();
    if (const int code = dry_run(first, last, kind, dcol, drow)) return code;
    // The order that never overwrites a source cell before it was read.
    const bool rows_down = drow > 0;
    // Moving A1:A3 down one row goes A3, A2, A1, so A3 has left before A2 lands on it. The column
    // order matters only when drow is 0, as otherwise the target lies in another row that was
    // already handled or is not part of the block.
    const bool columns_right = dcol >= 0;
    const int rows = last.row - first.row + 1;
    const int columns = last.column - first.column + 1;
    for (int i = 0; i < rows; ++i) {
        const int r = rows_down ? last.row - i : first.row + i;
        for (int j = 0; j < columns; ++j) {
            const int c = columns_right ? last.column - j : first.column + j;
            // A Break here leaves the cells carried over so far at their destinations.
            if (broken_off()) return CALC_ERR_BREAK;
            if (const int code = transfer_cell(c, r, first, last, kind, dcol, drow)) return code;
        }
    }
    return 0;
}

// The corners are inclusive and must be in order; a reversed pair clears nothing.
void sheet_cells_clear_content(int c0, int r0, int c1, int r1) {
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) clear_cell(c, r);
    }
}

int sheet_value_entry_eval(const uint8_t* text, BcdNumber& value, uint8_t* string, bool& is_string,
                           const uint8_t** stop) {
    CalcValue v{};
    const uint8_t* cursor = text;
    const int ok = eval_run_command(v, &cursor, COMMAND_MODE_NUMBER);
    // Set before the outcome is looked at, so the caller learns where evaluation stopped on
    // failure too.
    if (stop != nullptr) *stop = cursor;
    const uint8_t code = value_error_code(v);
    is_string = false;
    if (ok == 0 && code == SHEET_ERR_STRING_CELL) {
        // A reference to a string cell: its string is the entry.
        const uint8_t* at = text;
        SheetCell cell{};
        if (sheet_ref_parse(at, cell) == 0) return CALC_ERR_SYNTAX;
        // Zeroed first, so a fetch that finds no string yields an empty one; the buffer must have
        // room for 256 bytes.
        std::memset(string, 0, SHEET_TEXT_BUFFER);
        if (const uint8_t* s = sheet_cell_string_fetch(cell.column, name(), cell.row)) {
            std::memcpy(string, s, SHEET_TEXT_BUFFER);
        }
        is_string = true;
        return 0;
    }
    if (ok == 0) return code == SHEET_ERR_NOT_READY ? int{CALC_ERR_SYNTAX} : int{code};
    // A cell entry must be real: a complex result is refused, and for the rest only the real part
    // is kept.
    if (value_is_complex(v) != 0) return CALC_ERR_NOT_REAL_NUMBER;
    value = value_real_part(v);
    return 0;
}

int sheet_fill_range(const uint8_t* text, CellRange& range) {
    if (!clamp(range)) return RANGE_ERROR;
    // The corners may come in either order; from here on c0, r0 is the top left.
    const int c0 = std::min(range.first_column, range.last_column);
    const int c1 = std::max(range.first_column, range.last_column);
    const int r0 = std::min(range.first_row, range.last_row);
    const int r1 = std::max(range.first_row, range.last_row);
    busy_arm_break();
    int result = 0;
    if (text[0] == '=') {
        busy_show_first_frame();
        sheet_cells_clear_content(c0, r0, c1, r1);
        const SheetCell first = cell_at(c0, r0);
        // The formula is written as typed into the top left cell and carried from there to each
        // other cell as a one-cell block: =A1 filled into B1:B3 gives =A1, =A2, =A3. The loop also
        // meets the top left cell, where the transfer returns at once.
        if (sheet_cell_write(nullptr, name(), c0, r0, text, SHEET_FLAG_FORMULA) != 0) {
            result = CALC_ERR_MEMORY;
        } else {
            for (int c = c0; c <= c1 && result == 0; ++c) {
                for (int r = r0; r <= r1 && result == 0; ++r) {
                    result = sheet_block_transfer(cell_at(c, r), first, first, first, 0,
                                                  SHEET_TRANSFER_FILL);
                }
            }
        }
    } else if (text[0] == '"' || text[0] == '\'') {
        sheet_cells_clear_content(c0, r0, c1, r1);
        for (int c = c0; c <= c1 && result == 0; ++c) {
            for (int r = r0; r <= r1 && result == 0; ++r) {
                // Break leaves at once and skips the recalculation at the end, whereas a failed
                // write ends the loops and still goes through it.
                if (broken_off()) return CALC_ERR_BREAK;
                if (sheet_cell_write(nullptr, name(), c, r, text, SHEET_FLAG_STRING) != 0) {
                    result = CALC_ERR_MEMORY;
                }
            }
        }
    } else {
        // A value: evaluated once, before any cell changes.
        BcdNumber value{};
        uint8_t string[SHEET_TEXT_BUFFER] = {};
        bool is_string = false;
        const uint8_t* stop = text;
        const int code = sheet_value_entry_eval(text, value, string, is_string, &stop);
        // An entry that cannot be evaluated leaves every cell of the range as it was. One that
        // reads a cell of the range uses its old content: A1+1 with 5 in A1 fills 6 everywhere.
        if (code != 0) return code;
        for (int c = c0; c <= c1 && result == 0; ++c) {
            for (int r = r0; r <= r1; ++r) {
                if (broken_off()) return CALC_ERR_BREAK;
                clear_cell(c, r);
                const int e =
                    is_string ? sheet_cell_write(nullptr, name(), c, r, string, SHEET_FLAG_STRING)
                              : sheet_cell_store_value(r, name(), c, value);
                if (e != 0) {
                    // The cells not filled yet are left empty.
                    result = CALC_ERR_MEMORY;
                    // If the store fails at B3 while filling A1:C5, this clears B3:B5 and the next
                    // line C1:C5; A1:A5, B1 and B2 keep the new entry.
                    sheet_cells_clear_content(c, r, c, r1);
                    if (c < c1) sheet_cells_clear_content(c + 1, r0, c1, r1);
                    break;
                }
            }
        }
    }
    // Also runs after a failed fill, since cells have changed by then; the fill's own error is
    // reported ahead of the recalculation's.
    const int32_t recalc = sheet_recalc_forced();
    return result != 0 ? result : recalc;
}
