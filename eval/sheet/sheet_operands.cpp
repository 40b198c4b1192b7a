// The spreadsheet's operands of the evaluator: a cell value (A1, $B$2, and a letter directly
// followed by a row), the range functions CellSum( .. CellMedian( and CellIf(. They are valid
// only while the Spreadsheet application runs; anywhere else each is a Syntax ERROR.
#include <cstring>

#include "base/calc_string.h"
#include "base/running_app.h"
#include "eval/eval_core.h"
#include "eval/eval_functions.h"
#include "eval/sheet/sheet_eval.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/sheet/sheet_items.h"
#include "storage/storage_hooks.h"
#include "value/value.h"

namespace {

constexpr uint32_t CONDITION_FLAGS = 0x890004;  // a real scalar (complex read), as decimal
constexpr uint32_t VALUE_FLAGS = 0x90004;       // a scalar, complex allowed

void set_number(EvalOperand& operand, const BcdNumber& n) {
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
    std::memcpy(operand.slot, v.bytes, sizeof v.bytes);
}

bool digit(uint8_t b, uint8_t low) {
    return b >= low && b <= '9';
}

// The row of one to three digits (the first 1..9) at the cursor: its value, the cursor behind
// it; 0 when there is none or it is 1,000 or more.
int read_row(const uint8_t*& cursor) {
    if (!digit(*cursor, '1')) return 0;
    int row = 0;
    int n = 0;
    while (digit(*cursor, '0')) {
        row = row * 10 + (*cursor++ - '0');
        if (++n > 3) return 0;
    }
    return row;
}

// A cell written in raw bytes at the cursor: [$]letter[$]row. 1 with the cell and the cursor
// behind it; 0 otherwise (the cursor unchanged).
int read_cell_bytes(const uint8_t*& cursor, SheetCell& cell) {
    const uint8_t* at = cursor;
    if (*at == '$') ++at;
    if (*at < 'A' || *at > 'Z') return 0;
    const int column = *at++ - 64;
    if (*at == '$') ++at;
    const int row = read_row(at);
    if (row == 0) return 0;
    cell = SheetCell{static_cast<int16_t>(column), static_cast<int16_t>(row)};
    cursor = at;
    return 1;
}

// The value of the cell read behind a reference, with the token behind it loaded. The string
// marker of a string cell stands only as the whole expression; inside a larger one it is 31.
int cell_operand(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, SheetCell cell,
                 const EvalContext& context) {
    tok_first(cursor, token);
    uint8_t follower[TOKEN_BUFFER_SIZE];
    std::memcpy(follower, token, sizeof follower);
    if (tok_code(token) == TOK_COLON ||
        (token[0] != TOK_END && tok_needs_implied_mul(follower, cursor) == 0)) {
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    BcdNumber value{};
    (void)sheet_cell_value_for_eval(value, cell, 0);
    if (!number_is_error(value)) {  // an empty cell gives 0
        set_number(operand, value);
        return 1;
    }
    if (value.bytes[1] == SHEET_ERR_STRING_CELL) {
        const bool whole = context.entry_count == 0 && context.operators.length == 0 &&
                           context.call_depth == 0 && token[0] == TOK_END;
        return eval_fail(operand, whole ? SHEET_ERR_STRING_CELL : SHEET_ERR_NOT_READY);
    }
    return eval_fail(operand, value.bytes[1]);
}

}  // namespace

bool eval_sheet_running() {
    return std::strncmp(running_app_folder, FOLDER_SSHEET, RUNNING_APP_FOLDER_BYTES) == 0;
}

int eval_sheet_letter_is_cell(const uint8_t* token, const uint8_t* cursor) {
    // A one-byte token may be held in both bytes of the buffer (tok_peek_prev).
    if (str_is_lead_byte(token[0]) != 0 || !eval_sheet_running()) return 0;
    const bool letter = token[0] >= 'A' && token[0] <= 'Z';
    if (!letter && token[0] != ALPHA_CODE_X_ALIAS) return 0;
    if (digit(*cursor, '1')) return letter ? 1 : -1;
    // A '$' not followed by a row leaves the letter a variable.
    if (*cursor == '$' && digit(cursor[1], '1')) return letter ? 1 : -1;
    return 0;
}

int eval_op_sheet_letter(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                         EvalContext& context) {
    // The cursor is behind the letter: read the reference from the letter itself.
    const uint8_t* at = cursor - 1;
    SheetCell cell{};
    if (read_cell_bytes(at, cell) == 0) return eval_fail(operand, CALC_ERR_SYNTAX);
    cursor = at;
    return cell_operand(operand, cursor, token, cell, context);
}

int eval_op_cell(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                 EvalContext& context) {
    if (!eval_sheet_running()) return eval_fail(operand, CALC_ERR_SYNTAX);
    // Through '$': the letter and the row must follow.
    const uint8_t* at = cursor - 1;
    SheetCell cell{};
    if (read_cell_bytes(at, cell) == 0) return eval_fail(operand, CALC_ERR_SYNTAX);
    cursor = at;
    return cell_operand(operand, cursor, token, cell, context);
}

int eval_op_cell_range(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token) {
    if (!eval_sheet_running()) return eval_fail(operand, CALC_ERR_SYNTAX);
    const uint8_t code = token[1];
    const uint8_t* at = cursor;
    SheetCell first{};
    SheetCell last{};
    if (read_cell_bytes(at, first) == 0 || *at++ != TOK_COLON || read_cell_bytes(at, last) == 0) {
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    if (*at == TOK_CLOSE) ++at;
    cursor = at;
    tok_first(cursor, token);
    BcdNumber value{};
    const SheetRange range{first.column, first.row, last.column, last.row};
    if (sheet_range_to_list(range, code, value) == 0) return eval_fail(operand, value.bytes[1]);
    set_number(operand, value);
    return 1;
}

int eval_op_cell_if(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context, uint32_t) {
    if (!eval_sheet_running()) return eval_fail(operand, CALC_ERR_SYNTAX);
    CalcValue condition{};
    tok_next(cursor, token);
    if (eval_to_value(token, context, condition, CONDITION_FLAGS, cursor) == 0) {
        return eval_fail(operand, value_error_code(condition));
    }
    if (value_is_complex(condition) != 0) return eval_fail(operand, CALC_ERR_NOT_REAL_NUMBER);
    CalcValue values[2]{};
    for (CalcValue& v : values) {
        if (tok_code(token) != TOK_COMMA) return eval_fail(operand, CALC_ERR_SYNTAX);
        tok_next(cursor, token);
        if (eval_to_value(token, context, v, VALUE_FLAGS, cursor) == 0) {
            return eval_fail(operand, value_error_code(v));
        }
    }
    if (tok_code(token) == TOK_CLOSE) tok_next(cursor, token);
    const bool zero = number_sign_stored(value_real_part(condition)) == CMP_EQUAL;
    const CalcValue& chosen = zero ? values[1] : values[0];
    std::memcpy(operand.slot, chosen.bytes, sizeof chosen.bytes);
    return 1;
}
