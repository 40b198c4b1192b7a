// Variable operands: each handler reads one value through the service that owns it and leaves it
// in the operand; the stored-expression call evaluates a function memory or graph function in
// place, with its argument stored into the function's variable for the time of the call.
#include "eval/eval_variables.h"

#include <array>
#include <cstring>

#include "base/calc_string.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/eval_functions.h"
#include "eval/eval_lists.h"
#include "eval/eval_operands.h"
#include "eval/linedoc_answers.h"
#include "eval/token_cursor.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/block_slots.h"
#include "storage/fmem.h"
#include "storage/graph/dyna_cond.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/recur_values.h"
#include "storage/graph_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "storage/stat_results.h"
#include "storage/table_range.h"
#include "value/alpha_read.h"
#include "value/matrix/mat_shape.h"
#include "value/value_apply_binary.h"
#include "value/value_jet.h"

namespace {

constexpr uint8_t RESTRICT_THETA = 0x04;
constexpr uint8_t RESTRICT_MASK = 0x1F;

// Getkey waits this long before it looks at the queue.
constexpr uint32_t GETKEY_PAUSE_MS = 50;

// The argument of a call counts as a Pol( marker: at most four nested calls with arguments.
constexpr uint32_t CALL_ARG_FLAGS_PLAIN = 0x90000 | 0x1000;
constexpr uint32_t CALL_ARG_FLAGS_DERIV = 0x10000 | 0x1000;
// The low byte 0x08 puts the barrier below the stored text.
constexpr uint32_t CALL_TEXT_FLAGS_PLAIN = 0x90008;
constexpr uint32_t CALL_TEXT_FLAGS_DERIV = 0x10008;

// Room for a stored text: 255 bytes, its zero byte and a second zero byte, so that a lead byte
// just before the end never makes the reader step past the copy.
constexpr size_t CALL_TEXT_ROOM = GFUNC_TEXT_MAX + 2;
constexpr uint8_t TOKEN_SIN = 0x81;  // sin, cos and tan follow each other
constexpr uint8_t TOKEN_TAN = 0x83;
constexpr uint8_t TOKEN_F1 = 0x14;  // f1..f6 follow each other
constexpr uint8_t TOKEN_F6 = 0x19;

void set_value(EvalOperand& operand, const CalcValue& v) {
    std::memcpy(operand.slot, v.bytes, sizeof v.bytes);
}

void set_number(EvalOperand& operand, const BcdNumber& n) {
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
    set_value(operand, v);
}

uint8_t restrict_mask() {
    return system_state.graph_eval_mode & RESTRICT_MASK;
}

// A variable read into the operand; 0 with the error there.
int alpha_operand(EvalOperand& operand, uint8_t letter) {
    CalcValue v{};
    const int ok = eval_alpha_value(v, letter);
    set_value(operand, v);
    return ok;
}

int unavailable(EvalOperand& operand) {
    return eval_fail(operand, EVAL_OPERAND_NO_SOURCE_ERROR);
}

// --- Stored-expression calls ------------------------------------------------------------------

enum class CallName { Fmem, GraphY, GraphR, GraphXt, GraphYt, GraphX, Fn };

CallName call_name(uint16_t code) {
    switch (code) {
        case 0x7FF0:
            return CallName::GraphY;
        case 0x7FF1:
            return CallName::GraphR;
        case 0x7FF2:
            return CallName::GraphXt;
        case 0x7FF3:
            return CallName::GraphYt;
        case 0x7FF4:
            return CallName::GraphX;
        case 0xF91B:
            return CallName::Fn;
        default:
            return CallName::Fmem;
    }
}

// The variable an argument goes to when the call does not name one.
uint8_t default_variable(CallName name) {
    switch (name) {
        case CallName::GraphR:
            return ALPHA_CODE_THETA;
        case CallName::GraphX:
            return 'Y';
        case CallName::GraphXt:
        case CallName::GraphYt:
            return 'T';
        default:
            return 'X';
    }
}

// Reads the number behind a graph-function name or fn (1..20): the buffer holds the name; on
// success it holds the token behind the number.
int read_call_number(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, int& n) {
    tok_next(cursor, token);
    if (tok_is_expr_end(token)) {
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    if (!tok_is_digit(token) || token[0] == '0') {
        return eval_fail(operand, CALC_ERR_INVALID_TYPE);
    }
    n = token[0] - '0';
    tok_next(cursor, token);
    if (tok_is_digit(token)) {
        const int d = token[0] - '0';
        if (n == 1) {
            n = 10 + d;
        } else if (n == 2 && d == 0) {
            n = 20;
        } else {
            return eval_fail(operand, CALC_ERR_DOMAIN);
        }
        tok_next(cursor, token);
    }
    if (tok_is_number_char(token)) {
        return eval_fail(operand, CALC_ERR_INVALID_TYPE);
    }
    return 1;
}

bool type_suits(CallName name, uint16_t type) {
    switch (name) {
        case CallName::GraphY:
            return type == GFUNC_TYPE_Y || type == GFUNC_TYPE_Y_LT || type == GFUNC_TYPE_Y_GT ||
                   type == GFUNC_TYPE_Y_LE || type == GFUNC_TYPE_Y_GE;
        case CallName::GraphX:
            return type == GFUNC_TYPE_X || type == GFUNC_TYPE_X + 1 || type == GFUNC_TYPE_X_LT ||
                   type == GFUNC_TYPE_X_GT || type == GFUNC_TYPE_X_LE || type == GFUNC_TYPE_X_GE;
        case CallName::GraphXt:
        case CallName::GraphYt:
            return type == GFUNC_TYPE_PARAM;
        case CallName::GraphR:
            return type == GFUNC_TYPE_R;
        default:
            return false;
    }
}

bool type_known(uint16_t type) {
    for (CallName name :
         {CallName::GraphY, CallName::GraphX, CallName::GraphXt, CallName::GraphR}) {
        if (type_suits(name, type)) {
            return true;
        }
    }
    return false;
}

// Position of the parametric separator in a text, stepping two-byte tokens as units; -1 when
// there is none.
int find_separator(const uint8_t* text) {
    for (int i = 0; text[i] != 0;) {
        if (text[i] == GFUNC_PARAM_SEPARATOR) {
            return i;
        }
        i += (str_is_lead_byte(text[i]) && text[i + 1] != 0) ? 2 : 1;
    }
    return -1;
}

// Copies the stored text of the call into text. The copy keeps the evaluation away from main
// memory, whose items may move while the text is evaluated (a V-Window or factor read creates
// its record when it is missing). 1, or 0 with the error.
int eval_function_text(EvalOperand& operand, CallName name, int n,
                       std::array<uint8_t, CALL_TEXT_ROOM>& text) {
    text.fill(0);
    if (name == CallName::Fmem || name == CallName::Fn) {
        const uint8_t* stored = item_fmem_text(n);
        if (stored == nullptr) {
            return eval_fail(operand, CALC_ERR_NO_DATA);
        }
        uint32_t length = item_fmem_length(n);
        if (length > GFUNC_TEXT_MAX - 1) {
            length = GFUNC_TEXT_MAX - 1;
        }
        std::memcpy(text.data(), stored, length);
        return 1;
    }
    if (gfunc_item_size(n) == 0) {
        return eval_fail(operand, CALC_ERR_NO_DATA);
    }
    const uint16_t type = gfunc_type_read(n);
    if (!type_suits(name, type)) {
        return eval_fail(operand, type_known(type) ? CALC_ERR_SYNTAX : CALC_ERR_SYSTEM);
    }
    const int copied = gfunc_expr_copy(n, text.data());
    if (copied != 0) {
        return eval_fail(operand, static_cast<uint16_t>(copied));
    }
    if (type == GFUNC_TYPE_PARAM) {
        const int separator = find_separator(text.data());
        if (name == CallName::GraphXt) {
            if (separator >= 0) {
                std::fill(text.begin() + separator, text.end(), 0);
            }
        } else {
            if (separator < 0) {
                return eval_fail(operand, CALC_ERR_NO_DATA);
            }
            const size_t start = static_cast<size_t>(separator) + 1;
            std::memmove(text.data(), text.data() + start, text.size() - start);
            std::fill(text.end() - static_cast<long>(start), text.end(), 0);
        }
    }
    if (text[0] == 0) {
        return eval_fail(operand, CALC_ERR_NO_DATA);
    }
    return 1;
}

// The argument's variable, saved so that the call can put it back.
struct SavedVariable {
    uint8_t letter = 0;  // 0: the call has no argument
    CalcValue value{};
};

void restore_variable(const SavedVariable& saved) {
    if (saved.letter != 0) {
        // The letter was checked when it was saved.
        (void)mcs_alpha_store(saved.value, saved.letter);
    }
}

bool names_variable(const uint8_t* token) {
    return (token[0] >= 'A' && token[0] <= 'Z') || token[0] == ALPHA_CODE_X_ALIAS ||
           token[0] == ALPHA_CODE_R || token[0] == ALPHA_CODE_THETA;
}

// '(' in the buffer: reads the optional "variable=" and the argument, stores the argument into
// the variable and steps past ')'. arg receives the argument (for the chain rule).
int read_call_argument(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                       EvalContext& context, CallName name, SavedVariable& saved,
                       EvalOperand& arg) {
    tok_next(cursor, token);
    uint8_t letter = default_variable(name);
    if (token[0] != 0 && *cursor == '=') {
        if (str_is_lead_byte(token[0]) || !names_variable(token)) {
            return eval_fail(operand, CALC_ERR_SYNTAX);
        }
        letter = token[0] == ALPHA_CODE_X_ALIAS ? 'X' : token[0];
        tok_next(cursor, token);
        tok_next(cursor, token);
    }
    CalcValue check{};
    if (!eval_alpha_value(check, letter)) {
        set_value(operand, check);
        return 0;
    }
    saved.letter = letter;
    // eval_alpha_value just read the same letter.
    (void)mcs_alpha_fetch(saved.value, letter);

    arg = EvalOperand{};
    arg.tag = operand.tag;
    const uint32_t flags =
        operand.tag == EVAL_TAG_PLAIN ? CALL_ARG_FLAGS_PLAIN : CALL_ARG_FLAGS_DERIV;
    if (!eval_core(cursor, token, arg, context, flags)) {
        std::memcpy(operand.slot, arg.slot, sizeof operand.slot);
        return 0;
    }
    if (token[0] != ')') {
        eval_operand_release(arg);
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    CalcValue v{};
    if (arg.tag == EVAL_TAG_PLAIN) {
        std::memcpy(v.bytes, arg.slot, sizeof v.bytes);
    } else {
        std::memcpy(v.bytes, arg.slot[0].bytes, sizeof arg.slot[0].bytes);
    }
    const uint16_t code = item_alpha_set(v, letter);
    if (code != 0) {
        // A list or matrix cannot be a variable's value.
        eval_operand_release(arg);
        return eval_fail(operand, code == MCS_NOT_FOUND ? uint16_t{CALC_ERR_SYNTAX} : code);
    }
    tok_next(cursor, token);
    return 1;
}

}  // namespace

// --- Services -----------------------------------------------------------------------------------

int eval_alpha_value(CalcValue& result, uint8_t letter) {
    result = CalcValue{};
    if (item_alpha_get(letter, result) != MCS_OK) {
        result = CalcValue{};
        value_set_error(result, CALC_ERR_SYNTAX);
        return 0;
    }
    const uint8_t mode = system_state.base_n_mode;
    if (mode == 0) {
        return 1;
    }
    if (value_is_complex(result)) {
        result = CalcValue{};
        value_set_error(result, CALC_ERR_NOT_REAL_NUMBER);
        return 0;
    }
    value_basen_wrap(result, result, mode);
    return result.bytes[0] != 0xF0;
}

// --- Handlers -----------------------------------------------------------------------------------

int eval_op_alpha_var(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                      EvalContext& context) {
    // In the Spreadsheet a letter directly followed by a row names a cell.
    const int cell = eval_sheet_letter_is_cell(token, cursor);
    if (cell > 0) return eval_op_sheet_letter(operand, cursor, token, context);
    if (cell < 0) return eval_fail(operand, CALC_ERR_SYNTAX);
    if (!alpha_operand(operand, token[0])) {
        return 0;
    }
    tok_next(cursor, token);
    return 1;
}

int eval_op_ans(EvalOperand& operand) {
    if (system_state.expression_flags & EVAL_STATE_LINEDOC_ANS) {
        CalcValue v{};
        const int ok = eval_linedoc_answer_scalar(v);
        set_value(operand, v);
        return ok;
    }
    return alpha_operand(operand, ALPHA_CODE_ANS);
}

int eval_op_r(EvalOperand& operand) {
    if (restrict_mask() != 0) {
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    return alpha_operand(operand, ALPHA_CODE_R);
}

int eval_op_theta(EvalOperand& operand) {
    const uint8_t mask = restrict_mask();
    if (mask != 0 && (mask & RESTRICT_THETA) == 0) {
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    return alpha_operand(operand, ALPHA_CODE_THETA);
}

int eval_op_pi(EvalOperand& operand) {
    CalcValue v{};
    value_pi(v);
    set_value(operand, v);
    return 1;
}

int eval_op_imag_unit(EvalOperand& operand) {
    CalcValue zero{};
    CalcValue one{};
    value_from_small_int(0, zero);
    value_from_small_int(1, one);
    CalcValue v{};
    value_join_complex(value_real_part(zero), value_real_part(one), v);
    set_value(operand, v);
    return 1;
}

int eval_op_getkey(EvalOperand& operand) {
    host_sleep_ms(GETKEY_PAUSE_MS);
    const KeyQueue queue = key_queue_snapshot();
    int16_t code = 0;
    if (queue.count > 0 && queue.count <= KEY_QUEUE_SIZE) {
        const int32_t column = queue.column[queue.count - 1];
        const int32_t row = queue.row[queue.count - 1];
        if (column == 1 && row == 1) {
            key_queue_clear();
            return eval_fail(operand, CALC_ERR_BREAK);
        }
        // Injected codes and menu icons are no keys of the keyboard.
        if (column >= 1 && column <= 7 && row >= 1 && row <= 12) {
            code = static_cast<int16_t>(10 * column + row - 1);
        }
    }
    key_queue_clear();
    CalcValue v{};
    value_from_int16(code, v);
    set_value(operand, v);
    return 1;
}

int eval_op_stat_result(EvalOperand& operand, uint8_t* token) {
    CalcValue v{};
    if (!eval_stat_result_value(tok_code(token), v)) return eval_fail(operand, CALC_ERR_NO_DATA);
    set_value(operand, v);
    return 1;
}

namespace {

// Field of a V-Window token: 0x7F00-0x7F02, 0x7F04-0x7F06, 0x7F08-0x7F0A (and the same from
// 0x7F10 for the right window) give fields 0-2, 4-6 and 7-9.
int vwin_field(uint8_t trail) {
    const int low = trail & 0x0F;
    return low < 4 ? low : low - (low < 8 ? 0 : 1);
}

int read_vwin(EvalOperand& operand, const char* name, int field, int which) {
    BcdNumber n{};
    if (graph_named_vwin_read(name, n, field, which) != 0) {
        return eval_fail(operand, CALC_ERR_NO_DATA);
    }
    set_number(operand, n);
    return 1;
}

}  // namespace

int eval_op_vwin(EvalOperand& operand, uint8_t* token) {
    const int field = token[0] == 0xF9 ? VWIN_XDOT : vwin_field(token[1]);
    return read_vwin(operand, "VWIN", field, 1);
}

int eval_op_vwin_right(EvalOperand& operand, uint8_t* token) {
    const int field = token[0] == 0xF9 ? VWIN_XDOT_HALF : vwin_field(token[1]);
    return read_vwin(operand, "VWINR", field, 0);
}

int eval_op_zoom_factor(EvalOperand& operand, uint8_t* token) {
    BcdNumber n{};
    graph_factor_read(token[1] == 0x0B ? 0 : 1, n);
    set_number(operand, n);
    return n.bytes[0] != 0xF0;
}

int eval_op_dyna_cond(EvalOperand& operand, uint8_t* token) {
    BcdNumber n{};
    if (const int code = dyna_cond_value(token[1] - 0x0D, n); code != 0) {
        return eval_fail(operand, static_cast<uint16_t>(code));
    }
    set_number(operand, n);
    return 1;
}

int eval_op_table_range(EvalOperand& operand, uint8_t* token) {
    BcdNumber n{};
    if (const int code = item_table_range_value(token[1] - 0x91, n); code != 0) {
        return eval_fail(operand, static_cast<uint16_t>(code));
    }
    set_number(operand, n);
    return 1;
}

int eval_op_fin_value(EvalOperand& operand, uint8_t* token) {
    const int index = token[1] >= 0x64 && token[1] <= 0x68 ? token[1] - 0x64 : token[1] - 0xCC + 5;
    uint32_t size = 0;
    BcdNumber n{};
    const auto offset = static_cast<uint32_t>(index) * sizeof n.bytes;
    if (mcs_find_in_folder(FOLDER_FINANCE, "fina_mem", size) != MCS_OK || size < offset + 12 ||
        mcs_read_current(offset + 1, sizeof n.bytes, n.bytes) != MCS_OK) {
        return eval_fail(operand, CALC_ERR_NO_DATA);
    }
    set_number(operand, n);
    return 1;
}

int eval_op_equation_result(EvalOperand& operand, uint8_t* token) {
    // Sim Coef, Ply Coef, Sim Result and Ply Result: the Equation application's matrix items;
    // F Result and R Result: the tables of the graph functions and of the recursion formulas.
    // Each is copied into a new matrix (No Data while absent).
    static constexpr int kEquationItems[4] = {ITEM_MATRIX_SIMLCOEF, ITEM_MATRIX_POLYCOEF,
                                              ITEM_MATRIX_SIMLRSLT, ITEM_MATRIX_POLYRSLT};
    constexpr uint8_t kFResult = 0x90;
    constexpr uint8_t kRResult = 0x94;
    const bool table = token[1] == kFResult || token[1] == kRResult;
    int item = 0;
    if (token[1] == kFResult) {
        item = ITEM_MATRIX_GRAPHTBL;
    } else if (token[1] == kRResult) {
        item = ITEM_MATRIX_RECURTBL;
    } else if (token[1] >= 0x60 && token[1] <= 0x63) {
        item = kEquationItems[token[1] - 0x60];
    } else {
        return unavailable(operand);
    }
    CalcValue v{};
    if (eval_fetch_matrix(item, ITEM_MATRIX, v) == 0) {
        return eval_fail(operand, value_error_code(v));
    }
    // A table keeps the points where a function failed as error elements; their rows are left
    // out, and a table of nothing else has no result.
    if (table) {
        CalcValue rows{};
        const int ok = mat_rows_without_errors(v, rows);
        mcs_block_free(value_ref(v).handle);
        if (ok == 0) return eval_fail(operand, value_error_code(rows));
        v = rows;
    }
    set_value(operand, v);
    return 1;
}

int eval_op_recursion(EvalOperand& operand, uint8_t* token, uint32_t flags) {
    // Term codes of the Recursion application: the range and start values 1..14, the running
    // terms from 272, which only the evaluation of a recursion formula may use.
    static constexpr struct {
        uint16_t token;
        uint16_t code;
    } kTerms[] = {
        {0x7F95, 1},   {0x7F96, 2},   {0x7FA4, 3},   {0x7FAA, 4},   {0xF915, 5},   {0x7FA5, 6},
        {0x7FAB, 7},   {0xF916, 8},   {0x7FA6, 9},   {0x7FAC, 10},  {0xF917, 11},  {0x7FAD, 12},
        {0x7FAE, 13},  {0xF918, 14},  {0x7FA0, 272}, {0x7FA1, 273}, {0x7FA7, 275}, {0x7FA8, 276},
        {0xF912, 278}, {0xF913, 279}, {0x7FA3, 281},
    };
    const uint16_t token_code = tok_code(token);
    int code = 0;
    for (const auto& t : kTerms) {
        if (t.token == token_code) code = t.code;
    }
    if (code == 0 || (code >= 256 && (flags & EVAL_FLAG_RECURSION) == 0)) {
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    BcdNumber n{};
    if (const int error = recur_term_value_get(code, n); error != 0) {
        return eval_fail(operand, static_cast<uint16_t>(error));
    }
    set_number(operand, n);
    return 1;
}

int eval_op_function_call(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                          EvalContext& context) {
    const uint8_t* const call_cursor = cursor;
    const CallName name = call_name(tok_code(token));
    int n = 0;
    if (name == CallName::Fmem) {
        n = token[0] - (TOKEN_F1 - 1);
        tok_next(cursor, token);
    } else if (!read_call_number(operand, cursor, token, n)) {
        return 0;
    }

    SavedVariable saved;
    EvalOperand arg{};
    if (token[0] == '(' && !read_call_argument(operand, cursor, token, context, name, saved, arg)) {
        restore_variable(saved);
        return 0;
    }

    const uint8_t depth = context.call_depth;
    if (depth >= EVAL_CALL_DEPTH_MAX) {
        restore_variable(saved);
        return eval_fail(operand, CALC_ERR_STACK);
    }
    if (depth == 0) {
        system_state.expression_flags |= EVAL_STATE_CALL_ACTIVE;
        eval_outer_call_cursor = call_cursor;
    }
    // The return position as an offset from the call, never a host pointer; the handler keeps
    // the cursor itself for the time of the call.
    context.saved_cursor[depth] = static_cast<uint32_t>(cursor - call_cursor);
    context.call_depth = static_cast<uint8_t>(depth + 1);
    const uint8_t* const return_cursor = cursor;
    uint8_t return_token[TOKEN_BUFFER_SIZE];
    std::memcpy(return_token, token, sizeof return_token);

    std::array<uint8_t, CALL_TEXT_ROOM> text{};
    if (!eval_function_text(operand, name, n, text)) {
        context.call_depth = depth;
        restore_variable(saved);
        return 0;
    }

    const uint8_t* text_cursor = text.data();
    uint8_t text_token[TOKEN_BUFFER_SIZE] = {1, 0, 0};
    tok_next(text_cursor, text_token);
    EvalOperand result{};
    result.tag = operand.tag;
    const uint32_t flags =
        operand.tag == EVAL_TAG_PLAIN ? CALL_TEXT_FLAGS_PLAIN : CALL_TEXT_FLAGS_DERIV;
    const int ok = eval_core(text_cursor, text_token, result, context, flags);
    restore_variable(saved);
    context.call_depth = depth;
    if (!ok) {
        std::memcpy(operand.slot, result.slot, sizeof operand.slot);
        return 0;
    }
    if (text_token[0] != 0) {
        eval_operand_release(result);
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    if (operand.tag != EVAL_TAG_PLAIN && saved.letter == 'X') {
        value_jet_chain(result, arg, operand);
        if (number_is_error(operand.slot[0])) {
            return 0;
        }
    } else {
        std::memcpy(operand.slot, result.slot, sizeof operand.slot);
    }

    if (depth == 0) {
        system_state.expression_flags &= static_cast<uint8_t>(~EVAL_STATE_CALL_ACTIVE);
    }
    cursor = return_cursor;
    std::memcpy(token, return_token, sizeof return_token);
    return 1;
}

namespace {

// The search of eval_expr_has_trig; looks counts the stored texts opened so far.
bool has_trig(const uint8_t* text, int depth, int& looks) {
    const uint8_t* cursor = text;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    while (tok_is_expr_end(token) == 0) {
        if (token[0] >= TOKEN_SIN && token[0] <= TOKEN_TAN) return true;
        const uint16_t code = tok_code(token);
        const bool fmem = token[0] >= TOKEN_F1 && token[0] <= TOKEN_F6;
        const bool numbered = (code >= 0x7FF0 && code <= 0x7FF4) || code == 0xF91B;
        if (!fmem && !numbered) {
            tok_next(cursor, token);
            continue;
        }
        // A stored text is looked into like the call would evaluate it; a call that could not
        // run (a bad number, no text) adds nothing, and the search stops at the depth limit.
        const CallName name = call_name(code);
        EvalOperand scratch{};
        int n = 0;
        if (fmem) {
            n = token[0] - (TOKEN_F1 - 1);
            tok_next(cursor, token);
        } else if (!read_call_number(scratch, cursor, token, n)) {
            continue;
        }
        if (depth + 1 >= EVAL_TRIG_SEARCH_DEPTH || looks >= EVAL_TRIG_SEARCH_TEXTS) continue;
        ++looks;
        std::array<uint8_t, CALL_TEXT_ROOM> stored{};
        if (eval_function_text(scratch, name, n, stored) != 0 &&
            has_trig(stored.data(), depth + 1, looks)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool eval_expr_has_trig(const uint8_t* text, int depth) {
    int looks = 0;
    return has_trig(text, depth, looks);
}
