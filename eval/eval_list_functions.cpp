// The list and matrix functions among the operands: Augment(, List->Mat(, Mat->List(, Dlist and
// the list statistics Max(, Min(, Mean(, Median(. Each reads its arguments with nested
// evaluations or the list-argument reader, frees every argument block it holds on every path,
// and leaves its result in a new block. The matrix join, the list-to-matrix builders and the
// means and medians are the value layer's and statlib's.
#include <cassert>
#include <cstring>

#include "eval/eval_list_stage.h"
#include "eval/eval_lists.h"
#include "eval/eval_literals.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "statlib/list_build.h"
#include "statlib/list_quartiles.h"
#include "value/list_stats.h"
#include "value/matrix/mat_access.h"
#include "value/matrix/mat_shape.h"
#include "value/value_apply_binary.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_functions.h"

namespace {

constexpr uint32_t AUGMENT_FLAGS = 0xF0004;  // any result kind, the argument marker
constexpr uint32_t COLUMN_FLAGS = 0x810004;  // a real scalar as decimal, the argument marker
constexpr uint16_t TOKEN_MAX = 0x7F20;
constexpr uint16_t TOKEN_MIN = 0x7F2D;
constexpr uint16_t TOKEN_MEAN = 0x7F2E;
constexpr uint16_t TOKEN_MAT = 0x7F40;
constexpr uint8_t COMPLEX_RESULTS = 1;

void set_value(EvalOperand& operand, const CalcValue& v) {
    std::memcpy(operand.slot, v.bytes, sizeof v.bytes);
}

// The operand takes result (1) or its error (0); the arguments' blocks are freed either way.
int settle(EvalOperand& operand, const CalcValue& result, CalcValue& a, CalcValue& b) {
    value_free(a);
    value_free(b);
    set_value(operand, result);
    return value_kind(result) == VALUE_KIND_ERROR ? 0 : 1;
}

int settle(EvalOperand& operand, const CalcValue& result, CalcValue& a) {
    CalcValue none{};
    return settle(operand, result, a, none);
}

CalcValue error_value(uint16_t code) {
    CalcValue e{};
    value_set_error(e, code);
    return e;
}

// After the last argument: ')' is stepped over; an expression end may take its place.
bool close_arguments(const uint8_t*& cursor, uint8_t* token) {
    if (token[0] == TOK_CLOSE) {
        tok_next(cursor, token);
        return true;
    }
    return tok_is_expr_end(token) != 0;
}

// Two lists one after the other: at most 999 elements (else 78), complex storage when either
// has it (a real list's imaginary parts 0).
CalcValue eval_list_concat(const CalcValue& a, const CalcValue& b) {
    MatBlock x;
    MatBlock y;
    if (!mat_open(a, x) || !mat_open(b, y)) return error_value(CALC_ERR_MEMORY);
    if (x.count + y.count > EVAL_LIST_MAX) return error_value(CALC_ERR_ELEMENT_COUNT);
    const bool complex = x.complex || y.complex;
    const McsHandle handle = mat_block_new(x.count + y.count, complex);
    if (handle == MCS_HANDLE_NONE) return error_value(CALC_ERR_MEMORY);
    CalcValue joined{};
    mat_make_list(joined, complex, handle, static_cast<uint16_t>(x.count + y.count));
    MatBlock d;
    // The list was just made on a fresh block of its own size.
    [[maybe_unused]] const bool opened = mat_open(joined, d);
    assert(opened);
    for (size_t i = 0; i < x.count; ++i) mat_put(d, i, mat_get(x, i));
    for (size_t i = 0; i < y.count; ++i) mat_put(d, x.count + i, mat_get(y, i));
    return joined;
}

// The quantity an element is compared by: itself, or its modulus for complex storage.
BcdNumber comparison_key(const CalcValue& e, bool by_modulus) {
    if (!by_modulus) return value_real_part(e);
    CalcValue m{};
    value_abs(e, m, COMPLEX_RESULTS);
    return value_real_part(m);
}

// 1 when candidate beats best (strictly larger for Max, smaller for Min); -1 when they cannot
// be compared.
RelationResult beats(const BcdNumber& candidate, const BcdNumber& best, bool largest) {
    return number_compare_op(best, candidate, largest ? NUMOP_GT : NUMOP_LT);
}

// The largest or smallest element of a list; the first of equal ones.
CalcValue eval_list_extreme(const CalcValue& list, bool largest) {
    MatBlock b;
    if (!mat_open(list, b) || b.count == 0) return error_value(CALC_ERR_MEMORY);
    CalcValue best = mat_get(b, 0);
    BcdNumber best_key = comparison_key(best, b.complex);
    for (size_t i = 1; i < b.count; ++i) {
        const CalcValue e = mat_get(b, i);
        const BcdNumber key = comparison_key(e, b.complex);
        const RelationResult better = beats(key, best_key, largest);
        if (better == RELATION_UNDECIDED) return error_value(CALC_ERR_MATH);
        if (better == RELATION_TRUE) {
            best = e;
            best_key = key;
        }
    }
    return best;
}

// The element-wise larger or smaller of two lists of one length (else 9); of equal elements
// the first list's.
CalcValue eval_list_pick(const CalcValue& a, const CalcValue& b, bool largest) {
    MatBlock x;
    MatBlock y;
    if (!mat_open(a, x) || !mat_open(b, y)) return error_value(CALC_ERR_MEMORY);
    if (x.count != y.count) return error_value(CALC_ERR_DIMENSION);
    const bool by_modulus = x.complex || y.complex;
    EvalStage stage;
    for (size_t i = 0; i < x.count; ++i) {
        const CalcValue first = mat_get(x, i);
        const CalcValue second = mat_get(y, i);
        const RelationResult better =
            beats(comparison_key(second, by_modulus), comparison_key(first, by_modulus), largest);
        if (better == RELATION_UNDECIDED) {
            eval_stage_release(stage);
            return error_value(CALC_ERR_MATH);
        }
        if (!eval_stage_add(stage, better == RELATION_TRUE ? second : first)) {
            return error_value(CALC_ERR_MEMORY);
        }
    }
    CalcValue picked{};
    if (!eval_stage_finish_list(stage, picked)) return error_value(CALC_ERR_MEMORY);
    return picked;
}

// The matrix argument of Mat->List(: a literal, or a letter, X or Ans with or without Mat.
int read_matrix_arg(uint8_t* token, const uint8_t*& cursor, EvalContext& context,
                    CalcValue& matrix) {
    matrix = CalcValue{};
    if (token[0] == '[' || tok_code(token) == 0x7F5D) {
        EvalOperand literal{};
        const int ok = eval_op_matrix_literal(literal, cursor, token, context);
        std::memcpy(matrix.bytes, literal.slot, sizeof matrix.bytes);
        return ok;
    }
    if (tok_code(token) == TOKEN_MAT) tok_next(cursor, token);
    const int number = eval_matrix_item_number(token);
    if (number < 0) return mat_fail(matrix, CALC_ERR_NOT_MATRIX);
    tok_next(cursor, token);
    return eval_fetch_matrix(number, 1, matrix);
}

// Column c (from 1) of a matrix as a list, complex storage when an element of it is complex.
CalcValue column_of(const CalcValue& matrix, size_t c) {
    MatBlock m;
    if (!mat_open(matrix, m)) return error_value(CALC_ERR_MEMORY);
    EvalStage stage;
    for (size_t r = 0; r < m.rows; ++r) {
        if (!eval_stage_add(stage, mat_get_at(m, r, c - 1))) return error_value(CALC_ERR_MEMORY);
    }
    CalcValue list{};
    if (!eval_stage_finish_list(stage, list)) return error_value(CALC_ERR_MEMORY);
    return list;
}

// Neighbouring differences of a list, each without its round-off tail.
CalcValue differences(const CalcValue& list) {
    MatBlock b;
    if (!mat_open(list, b)) return error_value(CALC_ERR_MEMORY);
    if (b.count < 2) return error_value(CALC_ERR_DIMENSION);
    EvalStage stage;
    for (size_t i = 0; i + 1 < b.count; ++i) {
        CalcValue d{};
        value_sub_alt(mat_get(b, i + 1), mat_get(b, i), d, COMPLEX_RESULTS);
        value_clean_tail(d, d);
        if (value_kind(d) == VALUE_KIND_ERROR) {
            eval_stage_release(stage);
            return d;
        }
        if (!eval_stage_add(stage, d)) return error_value(CALC_ERR_MEMORY);
    }
    CalcValue result{};
    if (!eval_stage_finish_list(stage, result)) return error_value(CALC_ERR_MEMORY);
    return result;
}

}  // namespace

int eval_op_augment(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context) {
    tok_next(cursor, token);
    CalcValue a{};
    CalcValue b{};
    if (!eval_to_value(token, context, a, AUGMENT_FLAGS, cursor)) return settle(operand, a, b);
    if (value_is_list_or_matrix(a) == 0) {
        return settle(operand, error_value(CALC_ERR_INVALID_TYPE), a);
    }
    if (token[0] != TOK_COMMA) return settle(operand, error_value(CALC_ERR_SYNTAX), a);
    tok_next(cursor, token);
    if (!eval_to_value(token, context, b, AUGMENT_FLAGS, cursor)) {
        const CalcValue error = b;
        return settle(operand, error, a);
    }
    if (token[0] == TOK_CLOSE) tok_next(cursor, token);
    CalcValue result{};
    if (value_kind(a) == VALUE_KIND_MATRIX && value_kind(b) == VALUE_KIND_MATRIX) {
        mat_augment(result, a, b);
    } else if (value_kind(a) == VALUE_KIND_LIST && value_kind(b) == VALUE_KIND_LIST) {
        result = eval_list_concat(a, b);
    } else {
        value_set_error(result, CALC_ERR_INVALID_TYPE);
    }
    return settle(operand, result, a, b);
}

int eval_op_list_to_mat(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                        EvalContext& context) {
    tok_next(cursor, token);
    CalcValue built{};  // the first list, then the matrix built so far
    size_t lists = 0;
    uint16_t length = 0;
    for (;;) {
        CalcValue list{};
        if (!eval_read_list_arg(token, cursor, list, context, 1)) {
            const CalcValue error = list;
            return settle(operand, error, built);
        }
        const uint16_t count = value_ref(list).count;
        if (lists == 0) length = count;
        if (count != length) return settle(operand, error_value(CALC_ERR_DIMENSION), built, list);
        CalcValue next{};
        if (lists == 0) {
            next = list;
            list = CalcValue{};
        } else if (lists == 1) {
            lstat_list_build_b(next, built, list);
        } else {
            lstat_list_build_c(built, list, next);
        }
        value_free(built);
        value_free(list);
        built = next;
        ++lists;
        if (value_kind(built) == VALUE_KIND_ERROR) return settle(operand, built, list);
        if (token[0] == TOK_COMMA) {
            tok_next(cursor, token);
            continue;
        }
        if (close_arguments(cursor, token)) break;
        return settle(operand, error_value(CALC_ERR_SYNTAX), built);
    }
    if (lists == 1) {
        CalcValue column{};
        lstat_list_build_a(column, built);
        return settle(operand, column, built);
    }
    set_value(operand, built);
    return 1;
}

int eval_op_mat_to_list(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                        EvalContext& context) {
    tok_next(cursor, token);
    CalcValue matrix{};
    if (!read_matrix_arg(token, cursor, context, matrix)) {
        const CalcValue error = matrix;
        return settle(operand, error, matrix);
    }
    if (token[0] != TOK_COMMA) return settle(operand, error_value(CALC_ERR_SYNTAX), matrix);
    tok_next(cursor, token);
    CalcValue column{};
    if (!eval_to_value(token, context, column, COLUMN_FLAGS, cursor)) {
        const CalcValue error = column;
        return settle(operand, error, matrix);
    }
    if (token[0] != TOK_CLOSE && tok_is_expr_end(token) == 0) {
        return settle(operand, error_value(CALC_ERR_SYNTAX), matrix);
    }
    int32_t c = 0;
    if (!eval_arg_small_int(c, column, EVAL_MATRIX_DIMENSION_MAX)) {
        const CalcValue error = column;
        return settle(operand, error, matrix);
    }
    if (c > value_ref(matrix).columns) {
        return settle(operand, error_value(CALC_ERR_DOMAIN), matrix);
    }
    if (token[0] == TOK_CLOSE) tok_next(cursor, token);
    return settle(operand, column_of(matrix, static_cast<size_t>(c)), matrix);
}

int eval_op_dlist(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                  EvalContext& context) {
    tok_next(cursor, token);
    CalcValue list{};
    int ok = 0;
    if (token[0] == '{' || tok_code(token) == 0x7F5C) {
        // The list-argument reader refuses a literal in list-element mode.
        ok = eval_read_list_arg(token, cursor, list, context, 0);
    } else {
        const int number = eval_parse_list_ref(token, cursor, 0, nullptr, 0);
        if (number < 0) return eval_fail(operand, static_cast<uint16_t>(-number));
        ok = eval_fetch_list(number, list);
    }
    if (!ok) {
        const CalcValue error = list;
        return settle(operand, error, list);
    }
    return settle(operand, differences(list), list);
}

int eval_op_list_stats(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                       EvalContext& context) {
    const uint16_t function = tok_code(token);
    tok_next(cursor, token);
    CalcValue a{};
    CalcValue b{};
    if (!eval_read_list_arg(token, cursor, a, context, 0)) {
        const CalcValue error = a;
        return settle(operand, error, b);
    }
    const bool two = token[0] == TOK_COMMA;
    if (two) {
        tok_next(cursor, token);
        if (!eval_read_list_arg(token, cursor, b, context, 0)) {
            const CalcValue error = b;
            return settle(operand, error, a);
        }
    }
    if (!close_arguments(cursor, token)) return settle(operand, error_value(CALC_ERR_SYNTAX), a, b);
    CalcValue result{};
    const bool extreme = function == TOKEN_MAX || function == TOKEN_MIN;
    if (extreme) {
        result = two ? eval_list_pick(a, b, function == TOKEN_MAX)
                     : eval_list_extreme(a, function == TOKEN_MAX);
    } else if (function == TOKEN_MEAN) {
        if (two) {
            lstat_list_mean_freq(b, result, a);
        } else {
            lstat_list_mean(result, a);
        }
    } else if (two) {
        lstat_list_median_freq(a, result, b);
    } else {
        lstat_list_median(a, result);
    }
    return settle(operand, result, a, b);
}
