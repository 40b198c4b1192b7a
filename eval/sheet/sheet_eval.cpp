// Cell values for formulas, the deferred evaluation of deep reference chains and the range
// functions (see sheet_eval.h).
#include "eval/sheet/sheet_eval.h"

#include <algorithm>
#include <cstring>

#include "base/calc_string.h"
#include "base/stack_room.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/eval_hooks.h"
#include "eval/eval_lists.h"
#include "eval/token_cursor.h"
#include "statlib/list_quartiles.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "storage/storage_hooks.h"
#include "value/list_stats.h"
#include "value/value.h"
#include "value/value_apply_binary.h"

// Turns a reference to a cell into a value and stores what its formula gives. Reading a cell whose
// formula is not evaluated yet runs the evaluator, whose operands read further cells, so the two
// steps call each other once per link of a reference chain. The three globals carry what return
// values cannot through that nesting: the first error, the deferral flags and the cell where the
// stack ran short. The guarded entry clears the flags, starts the chain and runs it again after a
// deferral; the range functions collect their cells through it.
int32_t sheet_calc_error = 0;
uint16_t sheet_eval_flags = 0;
SheetCell sheet_deferred_cell{};

namespace {

constexpr int COMMAND_MODE_NUMBER = 2;  // the command runner's mode for one number
constexpr uint8_t AUTO_CALC_OFF = 1;

bool is_error(const BcdNumber& v) {
    return number_is_error(v);
}

// Gives 0 for an ordinary number, so callers can compare codes without testing for an error first.
uint16_t code_of(const BcdNumber& v) {
    return is_error(v) ? v.bytes[1] : 0;
}

BcdNumber zero_number() {
    return BcdNumber{};
}

const char* name() {
    return sheet_eval_name();
}

bool stack_short() {
    return stack_room() < SHEET_STACK_GUARD;
}

// The 12-byte real part of an evaluator value (the complex mark stays for the caller's test).
BcdNumber first_half(const CalcValue& v) {
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    return n;
}

// Step 6 of a formula evaluation: the string result of a formula that is one reference takes
// a copy of that cell's string; any other result is stored as the cell's value. 0, or the code
// of the write that failed.
int store_result(SheetCell cell, const uint8_t* text, const BcdNumber& value) {
    // A cell keeps a number or a string as its result, not both: this branch deletes the stored
    // value before writing the string, and the path below deletes the string before storing the
    // number.
    if (code_of(value) == SHEET_ERR_STRING_CELL) {
        sheet_cell_values_delete(name(), 1, cell.column, cell.row);
        const uint8_t* cursor = text;
        SheetCell source{};
        uint8_t string[SHEET_TEXT_BUFFER] = {};
        // Parsing stops behind the first reference. When there is none, or the source cell has no
        // string, the empty buffer is still written as the result.
        if (sheet_ref_parse(cursor, source) == 0) {
            sheet_calc_error_note(CALC_ERR_SYNTAX);
        } else if (const uint8_t* s = sheet_cell_string_fetch(source.column, name(), source.row)) {
            std::memcpy(string, s, SHEET_TEXT_BUFFER);
        }
        return sheet_cell_write(nullptr, name(), cell.column, cell.row, string, SHEET_FLAG_STRING);
    }
    (void)sheet_cell_texts_delete(nullptr, name(), cell.column, cell.row, 1, SHEET_FLAG_STRING);
    return sheet_cell_store_value(cell.row, name(), cell.column, value);
}

}  // namespace

void sheet_calc_error_note(int code) {
    // Nested evaluations report while they unwind, innermost first, so keeping the first code
    // preserves the cause instead of the errors that follow from it.
    if (sheet_calc_error == 0) sheet_calc_error = code;
}

BcdNumber sheet_error_value(uint16_t code) {
    BcdNumber v{};
    v.bytes[0] = 0xF0;
    // One byte holds the code: 34 gives F0 22 and then zeros, and a code above 255 would lose its
    // high byte.
    v.bytes[1] = static_cast<uint8_t>(code);
    return v;
}

const char* sheet_eval_name() {
    return sheet_current.name;
}

void sheet_eval_reset() {
    sheet_calc_error = 0;
    sheet_eval_flags = 0;
    sheet_deferred_cell = SheetCell{};
}

int sheet_cell_value_for_eval(BcdNumber& out, SheetCell cell, int empty_result) {
    out = zero_number();
    SheetCellInfo info{};
    info.column = cell.column;
    info.row = cell.row;
    sheet_cell_info(name(), 1, &info);
    // The top bit is masked off because the comparisons below need the bare state.
    const uint8_t state = info.state & 0x7F;
    const bool stored = info.value_size != 0;
    BcdNumber value{};
    if (stored) (void)sheet_cell_value_get(name(), cell.row, value, cell.column);
    // For a formula that is not evaluated now: its last stored value serves, and having none is a
    // memory error.
    auto stored_or_missing = [&] {
        if (stored) {
            out = value;
        } else {
            out = sheet_error_value(CALC_ERR_MEMORY);
            sheet_calc_error_note(CALC_ERR_MEMORY);
        }
    };
    if ((info.flags & SHEET_FLAG_FORMULA) != 0) {
        // Tested before everything else, Auto Calc included, because evaluating again would never
        // end. With A1 "=B1" and B1 "=A1", reading A1 marks it, B1 is evaluated, and its reference
        // finds A1 still in progress: 34.
        if (state == SHEET_STATE_IN_PROGRESS) {
            out = sheet_error_value(SHEET_ERR_CIRCULAR);
            sheet_calc_error_note(SHEET_ERR_CIRCULAR);
        } else if (system_state.sheet_auto_calc != AUTO_CALC_OFF && state != SHEET_STATE_DONE) {
            uint8_t text[SHEET_TEXT_BUFFER] = {};
            if (const uint8_t* f = sheet_cell_formula_fetch(cell.column, name(), cell.row)) {
                std::memcpy(text, f, SHEET_TEXT_BUFFER);
            }
            (void)sheet_cell_ref_eval(out, cell, text[0] != 0 ? text + 1 : text, 1);
        } else if ((info.flags & SHEET_FLAG_STRING) != 0) {
            out = sheet_error_value(SHEET_ERR_STRING_CELL);
        } else {
            stored_or_missing();
        }
    } else if ((info.flags & SHEET_FLAG_STRING) != 0) {
        out = sheet_error_value(SHEET_ERR_STRING_CELL);
    } else if (stored) {
        out = value;
    } else {
        // out is still 0 here, so with an empty_result of 0 a caller tells an empty cell from a
        // failed one by the missing error code.
        return empty_result;
    }
    return is_error(out) ? 0 : 1;
}

int sheet_cell_ref_eval(BcdNumber& out, SheetCell cell, const uint8_t* text, int mode) {
    // Deferral happens before the state is touched. It notes no error, because the guarded entry
    // runs the chain again; the flag tells each outer evaluation that its failure is provisional.
    if (stack_short()) {
        sheet_eval_flags |= SHEET_EVAL_DEFERRED;
        sheet_deferred_cell = cell;
        out = sheet_error_value(CALC_ERR_MEMORY);
        return 0;
    }
    // Must come before the evaluation, since a reference back to this cell is recognised only by
    // this state.
    if (sheet_cell_state_set(cell.column, name(), cell.row, SHEET_STATE_IN_PROGRESS) == 0) {
        sheet_calc_error_note(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    // The text may lie in a shared buffer that the nested evaluations use again.
    uint8_t copy[SHEET_TEXT_BUFFER] = {};
    std::memcpy(copy, text, strnlen(reinterpret_cast<const char*>(text), SHEET_FORMULA_MAX));
    CalcValue result{};
    const uint8_t* cursor = copy;
    int ok = 0;
    if (mode == 0) {
        ok = eval_run_command(result, &cursor, COMMAND_MODE_NUMBER);
    } else {
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        ok = eval_at_cursor(token, result, cursor, 1);
    }
    // Taken on failure too, as the error code then lies in these bytes.
    BcdNumber value = first_half(result);
    // A formula that is one reference to a string cell ends with the string marker: its result
    // is that string.
    if (ok == 0 && code_of(value) == SHEET_ERR_STRING_CELL) ok = 1;
    bool skip_pending = false;
    if (ok == 0) {
        // A deferred failure keeps its error value but notes nothing, otherwise the pass would
        // report an error that the second run may remove.
        if ((sheet_eval_flags & SHEET_EVAL_DEFERRED) != 0) {
            skip_pending = true;
        } else if (code_of(value) == SHEET_ERR_NOT_READY) {
            value = sheet_error_value(CALC_ERR_SYNTAX);
            sheet_calc_error_note(CALC_ERR_SYNTAX);
        } else if (code_of(value) != 0) {
            sheet_calc_error_note(code_of(value));
        } else {
            // A failure without an error code keeps no value of its own.
            value = sheet_error_value(CALC_ERR_SYNTAX);
        }
    }
    // A pending recalculation replaces even a successful value, and no error is noted for it.
    if (!skip_pending && (sheet_eval_flags & SHEET_EVAL_PENDING) != 0) {
        value = sheet_error_value(CALC_ERR_MEMORY);
    }
    // The test needs the full result, because value holds only the real part and would pass for a
    // real number. An error already found is kept.
    if (!is_error(value) && value_is_complex(result) != 0) {
        value = sheet_error_value(SHEET_ERR_COMPLEX);
        sheet_calc_error_note(SHEET_ERR_COMPLEX);
    }
    out = value;
    if (store_result(cell, copy, value) != 0) {
        sheet_calc_error_note(CALC_ERR_MEMORY);
        (void)sheet_cell_mark_set(cell.column, name(), cell.row);
        (void)sheet_cell_state_set(cell.column, name(), cell.row, SHEET_STATE_DONE);
        return CALC_ERR_MEMORY;
    }
    // After a deferral the cell is not marked done, as the value just stored is only the
    // provisional error.
    if ((sheet_eval_flags & SHEET_EVAL_DEFERRED) == 0 &&
        sheet_cell_state_set(cell.column, name(), cell.row, SHEET_STATE_DONE) == 0) {
        sheet_calc_error_note(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    return 0;
}

int sheet_cell_value_guarded(SheetCell cell, BcdNumber& out) {
    // Returns without setting the deferred flag, which also ends the recursion below when no room
    // is left.
    if (stack_short()) {
        out = sheet_error_value(CALC_ERR_MEMORY);
        return 0;
    }
    sheet_eval_flags = 0;
    int result = sheet_cell_value_for_eval(out, cell, 0);
    if ((sheet_eval_flags & SHEET_EVAL_DEFERRED) != 0) {
        // The deep end of the chain first, from here, where the stack is shallow.
        const SheetCell deferred = sheet_deferred_cell;
        BcdNumber ignored{};
        (void)sheet_cell_value_guarded(deferred, ignored);
        sheet_states_clear(SHEET_STATE_DONE, name());
        sheet_eval_flags = 0;
        result = sheet_cell_value_for_eval(out, cell, 0);
    }
    return result;
}

int sheet_range_to_list(const SheetRange& range, uint8_t code, BcdNumber& out) {
    out = zero_number();
    const int c0 = std::min(range.first_column, range.last_column);
    const int c1 = std::max(range.first_column, range.last_column);
    const int r0 = std::min(range.first_row, range.last_row);
    const int r1 = std::max(range.first_row, range.last_row);
    // Checked before any cell is read, and it bounds the array below: A1:B500 has 2 * 500 = 1000
    // cells and is refused, A1:A999 just fits.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > SHEET_RANGE_MAX_CELLS) {
        out = sheet_error_value(CALC_ERR_MEMORY);
        return 0;
    }
    BcdNumber values[SHEET_RANGE_MAX_CELLS];
    size_t count = 0;
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) {
            const SheetCell cell{static_cast<int16_t>(c), static_cast<int16_t>(r)};
            BcdNumber v{};
            // Three outcomes: a number is written back and collected, an empty cell (0 without a
            // code) is skipped, and any error, a string cell's 32 included, makes the whole
            // function a Syntax ERROR.
            if (sheet_cell_value_guarded(cell, v) == 1) {
                if (sheet_cell_store_value(r, name(), c, v) != 0) {
                    sheet_calc_error_note(CALC_ERR_MEMORY);
                }
                values[count++] = v;
            } else if (code_of(v) != 0) {
                out = sheet_error_value(CALC_ERR_SYNTAX);
                return 0;
            }
        }
    }
    // A range of only empty cells gives 0 for every function, without an error.
    if (count == 0) return 1;
    CalcValue list{};
    if (value_new_list(values, count, list) != 0) {
        out = sheet_error_value(CALC_ERR_MEMORY);
        sheet_calc_error_note(CALC_ERR_MEMORY);
        return 0;
    }
    CalcValue result{};
    int done = 1;
    // The list functions differ in argument order, some taking the list first and some the result.
    // No case may return, as the list is freed behind the switch.
    switch (code) {
        case SHEET_CELL_SUM:
            done = lstat_list_sum(list, result);
            break;
        case SHEET_CELL_PROD:
            done = lstat_list_prod(result, list);
            break;
        case SHEET_CELL_MIN:
        case SHEET_CELL_MAX:
            result = eval_list_extreme(list, code == SHEET_CELL_MAX);
            // The extreme comes back as a value without a status, so success is read from its
            // error code.
            done = value_error_code(result) == 0 ? 1 : 0;
            break;
        case SHEET_CELL_MEAN:
            done = lstat_list_mean(result, list);
            break;
        case SHEET_CELL_MEDIAN:
            done = lstat_list_median(list, result);
            break;
        default:
            break;
    }
    value_free(list);
    if (done == 0) sheet_calc_error_note(CALC_ERR_DATA);
    out = first_half(result);
    return 1;
}

int sheet_ref_parse(const uint8_t*& cursor, SheetCell& cell) {
    // Works on a copy, so the caller's cursor stays put when no reference is found.
    const uint8_t* at = cursor;
    if (*at == '$') ++at;
    if (*at >= 'A' && *at <= 'Z') {
        const int column = *at++ - 64;
        if (*at == '$') ++at;
        if (*at >= '0' && *at <= '9') {
            const int row = sheet_ref_digits(at);
            // 'A' is 65, so columns count from 1. The cap keeps a long row number within int16_t.
            cell =
                SheetCell{static_cast<int16_t>(column), static_cast<int16_t>(std::min(row, 9999))};
            cursor = at;
            return 1;
        }
    }
    storage_error_box(CALC_ERR_SYNTAX);
    return 0;
}

int sheet_ref_operand_read(SheetCell& cell, const uint8_t*& cursor, uint8_t* token,
                           BcdNumber& out) {
    out = zero_number();
    auto letter = [&] {
        return str_is_lead_byte(token[0]) == 0 && token[0] >= 'A' && token[0] <= 'Z';
    };
    auto digit = [&](uint8_t low) {
        return str_is_lead_byte(token[0]) == 0 && token[0] >= low && token[0] <= '9';
    };
    if (tok_code(token) == '$') tok_next(cursor, token);
    if (!letter()) {
        out = sheet_error_value(CALC_ERR_SYNTAX);
        return 0;
    }
    const int column = token[0] - 64;
    tok_next(cursor, token);
    if (tok_code(token) == '$') tok_next(cursor, token);
    if (!digit('1')) return 0;
    int row = 0;
    // Reads at most three digits; a fourth is rejected below. "$B$12" gives column 2, row 12,
    // while "A1000" stops at 100 with a digit left over. Unlike sheet_ref_parse, token and cursor
    // stay advanced after a failure.
    for (int digits = 0; digits < 3 && digit('0'); ++digits) {
        row = row * 10 + (token[0] - '0');
        tok_next(cursor, token);
    }
    // The test gets its own copy, so token stays as loaded for the caller.
    uint8_t follower[TOKEN_BUFFER_SIZE];
    std::memcpy(follower, token, sizeof follower);
    if (digit('0') || tok_code(token) == TOK_COLON ||
        (token[0] != TOK_END && tok_needs_implied_mul(follower, cursor) == 0)) {
        return 0;
    }
    // The answer 1 means only that a reference was read: an error in the cell, such as 32 for a
    // string, is left in out for the caller to check.
    cell = SheetCell{static_cast<int16_t>(column), static_cast<int16_t>(row)};
    (void)sheet_cell_value_for_eval(out, cell, 0);
    return 1;
}
