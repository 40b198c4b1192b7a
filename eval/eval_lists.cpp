// List and matrix literals, references to stored lists, matrices and vectors, and their single
// elements. A literal is read twice: its elements are checked and counted, then evaluated one
// by one into a growing staging block; the list or matrix is then made in a block of its own.
// Stored items are copied through storage's item services.
#include "eval/eval_lists.h"

#include <cstring>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "eval/eval_hooks.h"
#include "eval/eval_list_stage.h"
#include "eval/eval_literals.h"
#include "eval/eval_operands.h"
#include "eval/eval_syntax.h"
#include "eval/eval_variables.h"
#include "eval/linedoc_answers.h"
#include "eval/token_cursor.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "value/matrix/mat_access.h"
#include "value/value_apply_binary.h"

uint16_t eval_list_element_index = 0;

namespace {

constexpr uint8_t TOKEN_LIST_OPEN = '{';
constexpr uint8_t TOKEN_LIST_CLOSE = '}';
constexpr uint8_t TOKEN_MATRIX_OPEN = '[';
constexpr uint8_t TOKEN_MATRIX_CLOSE = ']';
constexpr uint8_t TOKEN_QUOTE = '"';
// The two-dimensional forms (Base-N off): a list closes with 0x94, a matrix row opens with
// 0xA4 and closes with 0xB4, elements are separated by the structure separator 0x1C.
constexpr uint8_t STRUCT_LIST_CLOSE = 0x94;
constexpr uint8_t STRUCT_ROW_OPEN = 0xA4;
constexpr uint8_t STRUCT_ROW_CLOSE = 0xB4;
constexpr uint16_t TOKEN_LIST = 0x7F51;
constexpr uint16_t TOKEN_LIST1 = 0x7F6A;
constexpr uint16_t TOKEN_LIST6 = 0x7F6F;
constexpr uint16_t TOKEN_IMAGINARY = 0x7F50;
constexpr uint8_t TOKEN_ANS = 0xC0;
constexpr uint8_t TOKEN_X = 0x90;
constexpr uint8_t TOKEN_R = 0xCD;
constexpr uint8_t TOKEN_THETA = 0xCE;

constexpr uint32_t ELEMENT_FLAGS = 0x90001;         // scalar or complex, barrier
constexpr uint32_t ELEMENT_MODE_FLAGS = 0x10001;    // real scalar, barrier
constexpr uint32_t MATRIX_ELEMENT_FLAGS = 0x90002;  // scalar or complex, barrier
constexpr uint32_t LIST_INDEX_FLAGS = 0x810001;     // real scalar as decimal, barrier
constexpr uint32_t MATRIX_INDEX_FLAGS = 0x810002;

constexpr int LIST_REF_MAX = 26;
constexpr size_t LIST_NAME_BYTES = 8;
constexpr uint16_t TOKEN_STR = 0xF93F;
constexpr uint8_t RESTRICT_MASK = 0x1F;
constexpr uint8_t RESTRICT_THETA = 0x04;
constexpr int EXAM_ACTIVE = 1;
constexpr int EXAM_TYPE_VECTORS_ALLOWED = 1;

bool basen_off() {
    return tok_basen_mode() == 0;
}

void set_value(EvalOperand& operand, const CalcValue& v) {
    std::memcpy(operand.slot, v.bytes, sizeof v.bytes);
}

// The operand made the error of a failed value (its own error value), answering 0.
int fail_with(EvalOperand& operand, const CalcValue& error) {
    set_value(operand, error);
    return 0;
}

bool linedoc_answer_asked() {
    return (system_state.expression_flags & EVAL_STATE_LINEDOC_ANS) != 0;
}

// The open line document's List Ans (matrix false) or Mat Ans; before the document has set its
// answers System ERROR.
int linedoc_answer(bool matrix, CalcValue& out) {
    return matrix ? eval_linedoc_answer_matrix(out) : eval_linedoc_answer_list(out);
}

// Element `index` (0-based) of the document's List Ans or Mat Ans into operand.
int linedoc_answer_element(EvalOperand& operand, bool matrix, int32_t row, int32_t column) {
    CalcValue whole{};
    if (!linedoc_answer(matrix, whole)) return eval_fail(operand, whole.bytes[1]);
    const ValueRef r = value_ref(whole);
    const int32_t rows = r.count;
    const int32_t columns = matrix ? r.columns : 1;
    int ok = 1;
    if (row < 1 || row > rows || column < 1 || column > columns) {
        ok = eval_fail(operand, CALC_ERR_DOMAIN);
    } else {
        const size_t n = value_element_count(whole);
        const size_t i = static_cast<size_t>((row - 1) * columns + (column - 1));
        const BcdNumber* elements = value_elements(whole);
        CalcValue e{};
        if (elements == nullptr) {
            ok = eval_fail(operand, CALC_ERR_MEMORY);
        } else {
            if ((r.mark & VALUE_MARK_COMPLEX) != 0) {
                (void)value_join_complex(elements[i], elements[n + i], e);
            } else {
                std::memcpy(e.bytes, elements[i].bytes, sizeof elements[i].bytes);
            }
            set_value(operand, e);
        }
    }
    if (mcs_pointer_where(r.handle) == 0) mcs_block_free(r.handle);
    return ok;
}

bool list_element_mode() {
    return (system_state.graph_eval_mode & EVAL_STATE_LIST_ELEMENT_MODE) != 0;
}

bool is_list_literal_start(const uint8_t* token) {
    return token[0] == TOKEN_LIST_OPEN || tok_code(token) == 0x7F5C;
}

// '[' that opens an index (and not a matrix literal, which begins "[[").
bool opens_index(const uint8_t* token, const uint8_t* cursor) {
    return token[0] == TOKEN_MATRIX_OPEN && *cursor != TOKEN_MATRIX_OPEN;
}

// After an index: ']' is stepped over; an expression end may take its place.
bool close_index(const uint8_t*& cursor, uint8_t* token) {
    if (token[0] == TOKEN_MATRIX_CLOSE) {
        tok_next(cursor, token);
        return true;
    }
    return tok_is_expr_end(token) != 0;
}

// The value of a copied item, or its failure: 77 absent, 4 no block.
int copied_item(ItemCopyResult copied, CalcValue& out) {
    switch (copied) {
        case ITEM_COPIED:
            return 1;
        case ITEM_NO_BLOCK:
            return mat_fail(out, CALC_ERR_MEMORY);
        default:
            return mat_fail(out, CALC_ERR_NO_DATA);
    }
}

}  // namespace

// List Ans and Mat Ans come from the open line document while it evaluates a line.
int eval_fetch_list(int number, CalcValue& out) {
    out = CalcValue{};
    if (number == 0 && linedoc_answer_asked()) return linedoc_answer(false, out);
    uint16_t count = 0;
    bool complex = false;
    McsHandle handle = MCS_HANDLE_NONE;
    const ItemCopyResult copied = item_list_copy_to_block(0, number, count, complex, handle);
    if (copied == ITEM_COPIED) mat_make_list(out, complex, handle, count);
    return copied_item(copied, out);
}

int eval_fetch_matrix(int number, int matrix, CalcValue& out) {
    out = CalcValue{};
    if (number == ITEM_MATRIX_ANS && linedoc_answer_asked()) return linedoc_answer(true, out);
    uint16_t rows = 0;
    uint16_t columns = 0;
    bool complex = false;
    McsHandle handle = MCS_HANDLE_NONE;
    const ItemCopyResult copied =
        item_matrix_copy_to_block(number, matrix, rows, columns, complex, handle);
    if (copied == ITEM_COPIED) mat_make_value(out, complex, handle, rows, columns);
    return copied_item(copied, out);
}

namespace {

// An index of an element access, evaluated: 1 with its value, or 0 with the error in operand.
int read_index(uint8_t* token, const uint8_t*& cursor, EvalContext& context, uint32_t flags,
               EvalOperand& operand, CalcValue& v) {
    if (!eval_to_value(token, context, v, flags, cursor)) return fail_with(operand, v);
    return 1;
}

// The evaluated index as an element number 1..999: 1, or 0 with the error in operand.
int index_number(CalcValue& v, EvalOperand& operand, int32_t& index) {
    if (!eval_arg_small_int(index, v, EVAL_LIST_MAX)) return fail_with(operand, v);
    return 1;
}

int element_access(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                   EvalContext& context, int number) {
    tok_next(cursor, token);
    CalcValue v{};
    if (!read_index(token, cursor, context, LIST_INDEX_FLAGS, operand, v)) return 0;
    if (!close_index(cursor, token)) return eval_fail(operand, CALC_ERR_SYNTAX);
    int32_t index = 0;
    if (!index_number(v, operand, index)) return 0;
    if (number == 0 && linedoc_answer_asked()) {
        return linedoc_answer_element(operand, false, index, 1);
    }
    CalcValue e{};
    const uint8_t read =
        item_list_read_pair(e, ITEM_LIST_CODE_CURRENT_FILE, number, static_cast<uint32_t>(index));
    if (read == ITEM_LIST_BAD_ELEMENT) return eval_fail(operand, CALC_ERR_DOMAIN);
    if (read != ITEM_LIST_OK) return eval_fail(operand, CALC_ERR_NO_DATA);
    set_value(operand, e);
    return 1;
}

// A list or matrix reference that gives one element in list-element mode.
int list_element_of_mode(EvalOperand& operand, CalcValue& list) {
    CalcValue e{};
    const int found = eval_list_element(eval_list_element_index, e, list);
    value_free(list);
    if (!found) return eval_fail(operand, CALC_ERR_DIMENSION);
    if (value_is_complex(e) != 0) return eval_fail(operand, CALC_ERR_NON_REAL);
    set_value(operand, e);
    return 1;
}

int matrix_reference(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                     EvalContext& context, int matrix) {
    if (matrix == 0 && exam_state == EXAM_ACTIVE && exam_variant != EXAM_TYPE_VECTORS_ALLOWED) {
        return eval_fail(operand, CALC_ERR_EXAM_MODE);
    }
    tok_next(cursor, token);
    const int number = eval_matrix_item_number(token);
    if (number < 0) return eval_fail(operand, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    if (!opens_index(token, cursor)) {
        CalcValue m{};
        if (!eval_fetch_matrix(number, matrix, m)) return fail_with(operand, m);
        set_value(operand, m);
        return 1;
    }
    tok_next(cursor, token);
    CalcValue i{};
    CalcValue j{};
    if (!read_index(token, cursor, context, MATRIX_INDEX_FLAGS, operand, i)) return 0;
    if (token[0] != TOK_COMMA) return eval_fail(operand, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    if (!read_index(token, cursor, context, MATRIX_INDEX_FLAGS, operand, j)) return 0;
    int32_t row = 0;
    int32_t column = 0;
    if (!index_number(i, operand, row) || !index_number(j, operand, column)) return 0;
    if (!close_index(cursor, token)) return eval_fail(operand, CALC_ERR_SYNTAX);
    if (number == ITEM_MATRIX_ANS && linedoc_answer_asked()) {
        return linedoc_answer_element(operand, true, row, column);
    }
    CalcValue e{};
    const uint8_t read = item_matrix_read_element(number, e, static_cast<uint32_t>(row),
                                                  static_cast<uint32_t>(column), matrix);
    if (read == ITEM_MATRIX_OUTSIDE) return eval_fail(operand, CALC_ERR_DOMAIN);
    if (read != ITEM_MATRIX_OK) return eval_fail(operand, CALC_ERR_NO_DATA);
    set_value(operand, e);
    return 1;
}

// The first 8 bytes of a list name, a two-byte character never split.
void cut_list_name(const uint8_t* text, uint8_t* name) {
    std::memset(name, 0, LIST_NAME_BYTES);
    size_t length = 0;
    while (text[length] != 0) {
        const size_t size = str_is_lead_byte(text[length]) && text[length + 1] != 0 ? 2 : 1;
        if (length + size > LIST_NAME_BYTES) break;
        std::memcpy(name + length, text + length, size);
        length += size;
    }
}

// A list given by name (the string in the buffer): its number, a new one for name_out, or a
// negative error code.
int list_by_name(uint8_t* token, const uint8_t*& cursor, char* name_out) {
    uint8_t text[EVAL_STRING_ARG_BYTES] = {};
    CalcValue failed{};
    if (eval_parse_string_arg(token, failed, cursor, text) == 0) {
        return -static_cast<int>(value_error_code(failed));
    }
    uint8_t name[LIST_NAME_BYTES];
    cut_list_name(text, name);
    const int named = item_list_number_by_subname(name);
    if (named != 0) return named;
    if (name_out == nullptr) return -CALC_ERR_NO_DATA;
    for (int n = 1; n <= LIST_REF_MAX; ++n) {
        if (item_list_length(0, n) == 0) {
            std::memcpy(name_out, name, LIST_NAME_BYTES);
            name_out[LIST_NAME_BYTES] = 0;
            return n;
        }
    }
    return -CALC_ERR_MEMORY;
}

}  // namespace

// --- Supporting operations ---------------------------------------------------------------------

int eval_parse_string_arg(uint8_t* token, CalcValue& result, const uint8_t*& cursor,
                          uint8_t* buffer) {
    buffer[0] = 0;
    if (tok_code(token) == TOKEN_STR) {
        return eval_string_expression(buffer, cursor, token, result) != 0 ? 1 : 0;
    }
    if (token[0] != TOKEN_QUOTE) return mat_fail(result, CALC_ERR_SYNTAX);
    size_t length = 0;
    tok_next(cursor, token);
    while (token[0] != TOK_END && token[0] != TOKEN_QUOTE && tok_is_statement_end(token) == 0) {
        const size_t size = str_is_lead_byte(token[0]) ? 2 : 1;
        if (length + size < EVAL_STRING_ARG_BYTES) {
            std::memcpy(buffer + length, token, size);
            length += size;
        }
        tok_next(cursor, token);
    }
    buffer[length] = 0;
    if (token[0] == TOKEN_QUOTE) tok_next(cursor, token);
    return 1;
}

int eval_parse_list_ref(uint8_t* token, const uint8_t*& cursor, int fetch_first, char* name_out,
                        int names_allowed) {
    if (fetch_first != 0) tok_next(cursor, token);
    const uint8_t b = token[0];
    if (b >= '1' && b <= '9') {
        int n = b - '0';
        tok_next(cursor, token);
        if (token[0] >= '0' && token[0] <= '9') {
            n = n * 10 + token[0] - '0';
            tok_next(cursor, token);
        }
        if (tok_is_number_char(token) != 0 || token[0] == TOK_FRAC ||
            tok_code(token) == TOKEN_IMAGINARY) {
            return -CALC_ERR_INVALID_TYPE;
        }
        return n > LIST_REF_MAX ? -CALC_ERR_DOMAIN : n;
    }
    if (b == '0') return -CALC_ERR_INVALID_TYPE;
    if (b == TOKEN_ANS) {
        tok_next(cursor, token);
        return 0;
    }
    const bool letter = (b >= 'A' && b <= 'Z') || b == TOKEN_X;
    if (letter || b == TOKEN_R || b == TOKEN_THETA) {
        const uint8_t mask = system_state.graph_eval_mode & RESTRICT_MASK;
        if (!letter && mask != 0 && (mask & RESTRICT_THETA) == 0) return -CALC_ERR_SYNTAX;
        CalcValue v{};
        int32_t n = 0;
        if (!eval_alpha_value(v, b) || !eval_arg_small_int(n, v, LIST_REF_MAX)) {
            return -static_cast<int>(value_error_code(v));
        }
        tok_next(cursor, token);
        return n;
    }
    if ((b == TOKEN_QUOTE || tok_code(token) == TOKEN_STR) && names_allowed != 0) {
        return list_by_name(token, cursor, name_out);
    }
    return -CALC_ERR_SYNTAX;
}

int eval_read_list_arg(uint8_t* token, const uint8_t*& cursor, CalcValue& result,
                       EvalContext& context, int names_allowed) {
    result = CalcValue{};
    if (tok_is_expr_end(token) != 0) return mat_fail(result, CALC_ERR_SYNTAX);
    const uint16_t code = tok_code(token);
    int number = 0;
    if (code == TOKEN_LIST) {
        number = eval_parse_list_ref(token, cursor, 1, nullptr, 1);
    } else if (code >= TOKEN_LIST1 && code <= TOKEN_LIST6) {
        number = code - TOKEN_LIST1 + 1;
        tok_next(cursor, token);
    } else if (is_list_literal_start(token)) {
        if (list_element_mode()) return mat_fail(result, CALC_ERR_SYNTAX);
        EvalOperand literal{};
        const int ok = eval_op_list_literal(literal, cursor, token, context);
        std::memcpy(result.bytes, literal.slot, sizeof result.bytes);
        return ok;
    } else if (names_allowed != 0) {
        number = eval_parse_list_ref(token, cursor, 0, nullptr, 1);
        if (number == -CALC_ERR_SYNTAX) number = -CALC_ERR_NOT_LIST;
    } else {
        return mat_fail(result, CALC_ERR_NOT_LIST);
    }
    if (number < 0) return mat_fail(result, static_cast<uint16_t>(-number));
    return eval_fetch_list(number, result);
}

int eval_matrix_item_number(const uint8_t* token) {
    if (token[0] >= 'A' && token[0] <= 'Z') return token[0] - 'A' + 1;
    if (token[0] == TOKEN_X) return ITEM_MATRIX_LETTER_X;
    if (token[0] == TOKEN_ANS) return ITEM_MATRIX_ANS;
    return -1;
}

int eval_list_element(int index, CalcValue& result, const CalcValue& list) {
    MatBlock b;
    if (value_kind(list) != VALUE_KIND_LIST || !mat_open(list, b) || index < 1 ||
        static_cast<size_t>(index) > b.count) {
        return 0;
    }
    result = mat_get(b, static_cast<size_t>(index) - 1);
    return 1;
}

int eval_matrix_element(int row, int column, CalcValue& result, const CalcValue& matrix) {
    MatBlock b;
    if (value_kind(matrix) != VALUE_KIND_MATRIX || !mat_open(matrix, b) || row < 1 ||
        row > b.rows || column < 1 || column > b.columns) {
        return 0;
    }
    result = mat_get_at(b, static_cast<size_t>(row) - 1, static_cast<size_t>(column) - 1);
    return 1;
}

void eval_make_matrix_value(CalcValue& result, int real_or_complex, McsHandle block, uint16_t rows,
                            uint16_t columns) {
    mat_make_value(result, real_or_complex != 1, block, rows, columns);
}

// --- Literals ----------------------------------------------------------------------------------

namespace {

// A literal is read twice. The first pass steps over every element with the syntax checker (an
// element of a literal: nested lists and matrices, Mat, Vct, List and functions with arguments
// other than the bracket, logab( and the list statistics are refused) and counts them, so that
// its syntax and shape are known before anything is evaluated; the second pass evaluates the
// elements into the list or matrix.
int check_element(uint8_t* token, const uint8_t*& cursor) {
    int depth = 0;
    return eval_check_syntax(token, cursor, SYNTAX_ELEMENT, 0, 0, depth);
}

// Where the first element of a literal begins, for the second pass.
struct LiteralStart {
    const uint8_t* cursor;
    uint8_t token[TOKEN_BUFFER_SIZE];
};

LiteralStart literal_start(const uint8_t* cursor, const uint8_t* token) {
    LiteralStart start{cursor, {}};
    std::memcpy(start.token, token, sizeof start.token);
    return start;
}

void back_to(const LiteralStart& start, const uint8_t*& cursor, uint8_t* token) {
    cursor = start.cursor;
    std::memcpy(token, start.token, sizeof start.token);
}

// The elements of a list literal from the first, which is in the buffer: element(i) steps over
// element i (from 0) and answers 0 or an error code; between elements ',' (the brace form) or
// 0x1C, at the end '}' (the brace form) or 0x94, stepped over, or an expression end. 0 with
// count set, or the error code.
template <typename Element>
int walk_list(const uint8_t*& cursor, uint8_t* token, bool brace, int& count, Element element) {
    count = 0;
    for (;;) {
        if (count == EVAL_LIST_MAX) return CALC_ERR_ELEMENT_COUNT;
        if (const int e = element(count)) return e;
        ++count;
        if ((brace && token[0] == TOK_COMMA) || (basen_off() && token[0] == TOK_STRUCT_SEP)) {
            tok_next(cursor, token);
            continue;
        }
        if ((brace && token[0] == TOKEN_LIST_CLOSE) ||
            (!brace && basen_off() && token[0] == STRUCT_LIST_CLOSE)) {
            tok_next(cursor, token);
            return 0;
        }
        if (tok_is_expr_end(token) != 0) return 0;
        return CALC_ERR_SYNTAX;
    }
}

bool row_open(const uint8_t* t) {
    return t[0] == TOKEN_MATRIX_OPEN || (basen_off() && t[0] == STRUCT_ROW_OPEN);
}

bool row_close(const uint8_t* t) {
    return t[0] == TOKEN_MATRIX_CLOSE || (basen_off() && t[0] == STRUCT_ROW_CLOSE);
}

// The rows of a matrix literal from the opening of the first, which is in the buffer: element()
// steps over one element and answers 0 or an error code. Rows of unequal length give 91, more
// than 999 rows or columns 78; the closing bracket may be left out at an expression end. 0 with
// rows and columns set, or the error code.
template <typename Element>
int walk_matrix(const uint8_t*& cursor, uint8_t* token, size_t& rows, size_t& columns,
                Element element) {
    rows = 0;
    columns = 0;
    bool open_end = false;  // the expression ended inside the matrix
    while (!open_end) {
        tok_next(cursor, token);  // past the row's opening
        size_t n = 0;
        for (;;) {
            if (const int e = element()) return e;
            ++n;
            if (token[0] == TOK_COMMA || (basen_off() && token[0] == TOK_STRUCT_SEP)) {
                tok_next(cursor, token);
                continue;
            }
            if (row_close(token)) {
                tok_next(cursor, token);
                break;
            }
            if (tok_is_expr_end(token) != 0) {
                open_end = true;
                break;
            }
            return CALC_ERR_SYNTAX;
        }
        ++rows;
        if (rows == 1) columns = n;
        if (n != columns) return CALC_ERR_BAD_LIST_MATRIX;
        if (rows > EVAL_MATRIX_DIMENSION_MAX || columns > EVAL_MATRIX_DIMENSION_MAX) {
            return CALC_ERR_ELEMENT_COUNT;
        }
        if (open_end || row_open(token)) continue;
        if (row_close(token)) {
            tok_next(cursor, token);
            return 0;
        }
        if (tok_is_expr_end(token) != 0) return 0;
        return CALC_ERR_SYNTAX;
    }
    return 0;
}

// The error code of a failed evaluation's error value.
uint16_t code_of(const CalcValue& failed) {
    const uint8_t code = value_error_code(failed);
    return code != 0 ? code : static_cast<uint16_t>(CALC_ERR_SYNTAX);
}

}  // namespace

int eval_op_list_literal(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                         EvalContext& context) {
    const bool brace = token[0] == TOKEN_LIST_OPEN;
    tok_next(cursor, token);
    const LiteralStart start = literal_start(cursor, token);
    // In list-element mode the first pass evaluates the plotted element, which must be real, and
    // is the only one: the others are only checked.
    const bool element_mode = list_element_mode();
    CalcValue picked{};
    int count = 0;
    int e = walk_list(cursor, token, brace, count, [&](int i) -> int {
        if (!element_mode || i + 1 != eval_list_element_index) return check_element(token, cursor);
        return eval_to_value(token, context, picked, ELEMENT_MODE_FLAGS, cursor) != 0
                   ? 0
                   : code_of(picked);
    });
    if (e != 0) return eval_fail(operand, static_cast<uint16_t>(e));
    if (element_mode) {
        if (eval_list_element_index < 1 || eval_list_element_index > count) {
            return eval_fail(operand, CALC_ERR_DIMENSION);
        }
        set_value(operand, picked);
        return 1;
    }
    back_to(start, cursor, token);
    EvalStage stage;
    int evaluated = 0;
    e = walk_list(cursor, token, brace, evaluated, [&](int) -> int {
        CalcValue v{};
        if (!eval_to_value(token, context, v, ELEMENT_FLAGS, cursor)) return code_of(v);
        return eval_stage_add(stage, v) ? 0 : static_cast<int>(CALC_ERR_MEMORY);
    });
    if (e == 0 && evaluated != count) e = CALC_ERR_SYNTAX;
    if (e != 0) return eval_stage_fail(stage, operand, static_cast<uint16_t>(e));
    CalcValue list{};
    if (!eval_stage_finish_list(stage, list)) return eval_fail(operand, CALC_ERR_MEMORY);
    set_value(operand, list);
    return 1;
}

int eval_op_matrix_literal(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                           EvalContext& context) {
    tok_next(cursor, token);
    if (!row_open(token)) return eval_fail(operand, CALC_ERR_SYNTAX);
    const LiteralStart start = literal_start(cursor, token);
    size_t rows = 0;
    size_t columns = 0;
    int e = walk_matrix(cursor, token, rows, columns, [&] { return check_element(token, cursor); });
    if (e != 0) return eval_fail(operand, static_cast<uint16_t>(e));
    back_to(start, cursor, token);
    EvalStage stage;
    size_t evaluated_rows = 0;
    size_t evaluated_columns = 0;
    e = walk_matrix(cursor, token, evaluated_rows, evaluated_columns, [&]() -> int {
        CalcValue v{};
        if (!eval_to_value(token, context, v, MATRIX_ELEMENT_FLAGS, cursor)) return code_of(v);
        return eval_stage_add(stage, v) ? 0 : static_cast<int>(CALC_ERR_MEMORY);
    });
    if (e == 0 && (evaluated_rows != rows || evaluated_columns != columns)) e = CALC_ERR_SYNTAX;
    if (e != 0) return eval_stage_fail(stage, operand, static_cast<uint16_t>(e));
    CalcValue m{};
    if (!eval_stage_finish_matrix(stage, static_cast<uint16_t>(rows),
                                  static_cast<uint16_t>(columns), m)) {
        return eval_fail(operand, CALC_ERR_MEMORY);
    }
    set_value(operand, m);
    return 1;
}

// --- References --------------------------------------------------------------------------------

int eval_op_list(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                 EvalContext& context) {
    const uint16_t code = tok_code(token);
    int number = 0;
    if (code == TOKEN_LIST) {
        number = eval_parse_list_ref(token, cursor, 1, nullptr, 1);
        if (number < 0) return eval_fail(operand, static_cast<uint16_t>(-number));
    } else {
        number = code - TOKEN_LIST1 + 1;
        tok_next(cursor, token);
    }
    if (opens_index(token, cursor)) return element_access(operand, cursor, token, context, number);
    CalcValue list{};
    if (!eval_fetch_list(number, list)) return fail_with(operand, list);
    if (list_element_mode()) return list_element_of_mode(operand, list);
    set_value(operand, list);
    return 1;
}

int eval_op_mat(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                EvalContext& context) {
    return matrix_reference(operand, cursor, token, context, 1);
}

int eval_op_vct(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                EvalContext& context) {
    return matrix_reference(operand, cursor, token, context, 0);
}
