// Argument parsers of the program commands (see prog_args.h).
#include "apps/program/prog_args.h"

#include <cstring>

#include "apps/program/prog_run.h"
#include "eval/eval_core.h"
#include "eval/eval_lists.h"
#include "eval/eval_literals.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

// Two-byte codes are compared with tok_code(token), one-byte codes with token[0]. The parsers rely
// on List1 to List6 being consecutive: 0x7F6C lies in the range and 0x7F6C - 0x7F6A + 1 gives list
// 3.
constexpr uint16_t TOKEN_LIST = 0x7F51;
constexpr uint16_t TOKEN_LIST1 = 0x7F6A;
constexpr uint16_t TOKEN_LIST6 = 0x7F6F;
constexpr uint8_t TOKEN_X = 0x90;
constexpr uint8_t TOKEN_ANS = 0xC0;
constexpr uint8_t TOKEN_OPEN_INDEX = 0x5B;
constexpr uint8_t TOKEN_CLOSE_INDEX = 0x5D;
constexpr uint8_t TOKEN_OPEN_LIST = 0x7B;
constexpr uint32_t INDEX_BARRIER = 0x01;
constexpr uint32_t ARGUMENT_MARK = EVAL_FLAG_GCD_MARK;

// The X variable has its own byte 0x90 outside A-Z, so a plain range test would miss it.
bool is_letter(uint8_t b) {
    return (b >= 'A' && b <= 'Z') || b == TOKEN_X;
}

}  // namespace

int prog_eval_arg_value(uint8_t* token, const uint8_t*& cursor, CalcValue& out, int in_brackets) {
    EvalContext context{};
    // The zeroed context would start with an operator capacity of 0, so it is set before the
    // evaluator runs.
    context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
    out = CalcValue{};
    // The evaluator's markers: the barrier ends an argument at ',' or ']', the argument mark of a
    // function at ',' or ')'.
    const uint32_t mark = in_brackets != 0 ? INDEX_BARRIER : ARGUMENT_MARK;
    return eval_to_value(token, context, out, EVAL_FLAGS_ANY_RESULT | mark, cursor);
}

// The byte 0x90 and the letter 'X' both answer 'X', so callers compare a single code for that
// variable.
uint8_t prog_variable_code(const uint8_t* token) {
    const uint8_t b = token[0];
    if (b >= 'A' && b <= 'Z') return b;
    if (b == TOKEN_X) return 'X';
    if (b == ALPHA_CODE_R || b == ALPHA_CODE_THETA) return b;
    return 0;
}

// Tests the buffer without moving the cursor; after a 1 the letter is still in token and the
// caller steps past it.
int prog_expect_letter(const uint8_t* token, CalcValue& value, int with_r_theta) {
    if (is_letter(token[0])) return 1;
    if (with_r_theta != 0 && (token[0] == ALPHA_CODE_R || token[0] == ALPHA_CODE_THETA)) return 1;
    return prog_set_error(value, CALC_ERR_SYNTAX);
}

int prog_expect_comma(const uint8_t* token, CalcValue& value, int strict) {
    if (token[0] == TOK_COMMA) return 1;
    if (strict != 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    // Value stays untouched here, so a caller that passes strict 0 must not take this 0 for a
    // reported error.
    return 0;
}

// Modes 0 and 1 only look at the token and leave it in the buffer. The default mode alone reads
// on, and it accepts a missing ')' as well.
int prog_expect_close(int mode, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    switch (mode) {
        case 0:
            if (tok_is_statement_end(token) != 0 || token[0] == TOKEN_CLOSE_INDEX) return 1;
            return prog_set_error(value, CALC_ERR_SYNTAX);
        case 1:
            if (token[0] == TOKEN_OPEN_INDEX) return 1;
            return prog_set_error(value, CALC_ERR_SYNTAX);
        default:
            if (token[0] == TOK_CLOSE) tok_next(cursor, token);
            return 1;
    }
}

int prog_parse_list_arg(int& number, uint8_t* token, const uint8_t*& cursor, CalcValue& value) {
    const uint16_t code = tok_code(token);
    if (code == TOKEN_LIST) {
        const int n = eval_parse_list_ref(token, cursor, 1, nullptr, 1);
        // A negative result is the negated error code, so -n is what goes into the run value.
        if (n < 0) return prog_set_error(value, static_cast<uint16_t>(-n));
        // Number 0 means Ans to prog_parse_list_number; a command argument read here needs a
        // numbered list, so 0 is refused.
        if (n == 0) return prog_set_error(value, CALC_ERR_INVALID_TYPE);
        number = n;
        return 1;
    }
    if (code >= TOKEN_LIST1 && code <= TOKEN_LIST6) {
        number = code - TOKEN_LIST1 + 1;
        tok_next(cursor, token);
        return 1;
    }
    if (token[0] == TOKEN_OPEN_LIST || tok_is_expr_end(token) != 0) {
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    return prog_set_error(value, CALC_ERR_NOT_LIST);
}

int prog_parse_list_number(int& number, uint8_t* token, const uint8_t*& cursor, CalcValue& value) {
    const uint16_t code = tok_code(token);
    if (code >= TOKEN_LIST1 && code <= TOKEN_LIST6) {
        number = code - TOKEN_LIST1 + 1;
        tok_next(cursor, token);
        return 1;
    }
    // After List the reference follows; a bare reference begins in the buffer.
    const int n = eval_parse_list_ref(token, cursor, code == TOKEN_LIST ? 1 : 0, nullptr, 1);
    if (n < 0) return prog_set_error(value, static_cast<uint16_t>(-n));
    // Unlike in prog_parse_list_arg, 0 is passed on to the caller, who has to handle Ans.
    number = n;
    return 1;
}

int prog_parse_mat_letter(const uint8_t*& cursor, uint8_t* token, int& letter, CalcValue& value) {
    // Starts with the Mat token in the buffer and, unlike the list parsers, stops on the letter
    // itself: the caller must call tok_next before it looks at what follows.
    tok_next(cursor, token);
    if (token[0] == TOKEN_ANS) {
        letter = 0;
        return 1;
    }
    if (is_letter(token[0])) {
        // The X token needs its own case: 0x90 - 'A' + 1 would give 80, while 'X' - 'A' + 1 gives
        // 24. A gives 1, which keeps 0 free for Ans.
        letter = token[0] == TOKEN_X ? 'X' - 'A' + 1 : token[0] - 'A' + 1;
        return 1;
    }
    return prog_set_error(value, CALC_ERR_NOT_MATRIX);
}

int prog_parse_list_target(int& number, const uint8_t*& cursor, uint8_t* token) {
    // This is a trial reading, so cursor and token are saved together; putting back only one would
    // leave the buffer out of step with the text. The lambda returns 0 so that each failed test
    // can rewind and leave in one statement.
    const uint8_t* const saved_cursor = cursor;
    const uint8_t saved_token[TOKEN_BUFFER_SIZE] = {token[0], token[1], token[2]};
    auto restore = [&]() {
        cursor = saved_cursor;
        token[0] = saved_token[0];
        token[1] = saved_token[1];
        token[2] = saved_token[2];
        return 0;
    };
    // The cursor stands at the List token here, not behind it as in the other parsers, so the
    // token is read first.
    tok_first(cursor, token);
    const uint16_t code = tok_code(token);
    int n = 0;
    if (code == TOKEN_LIST) {
        n = eval_parse_list_ref(token, cursor, 1, nullptr, 1);
        if (n < 0) return restore();
    } else if (code >= TOKEN_LIST1 && code <= TOKEN_LIST6) {
        n = code - TOKEN_LIST1 + 1;
        tok_next(cursor, token);
    } else {
        return restore();
    }
    if (token[0] != TOKEN_OPEN_INDEX) return restore();
    tok_next(cursor, token);
    CalcValue index{};
    if (prog_eval_arg_value(token, cursor, index, 1) == 0) return restore();
    // Only an index that evaluates to the number 0 makes a target: List 1[0] goes on, List 1[2] is
    // rewound. The index may be of another kind here, so it is released before leaving.
    if (value_kind(index) != VALUE_KIND_NUMBER || prog_value_nonzero(index) != 0) {
        eval_value_release(index);
        return restore();
    }
    if (token[0] != TOKEN_CLOSE_INDEX) return restore();
    tok_next(cursor, token);
    // Something like List 1[0]+1 is an expression and not a target, so anything but an end or the
    // assignment rewinds.
    if (tok_is_statement_end(token) == 0 && token[0] != TOK_ASSIGN) return restore();
    // Written only after the last test, so a failed trial leaves the caller's number alone.
    number = n;
    return 1;
}

int prog_arg_real_check(CalcValue& value, int complex_is_syntax) {
    // A plain real number is what the checks and the conversion below would leave.
    if (value_is_plain_real(value)) return 1;
    if (value_is_list_or_matrix(value) != 0) return prog_set_error(value, CALC_ERR_INVALID_TYPE);
    if (value_is_complex(value) != 0) {
        return prog_set_error(value,
                              complex_is_syntax != 0 ? CALC_ERR_SYNTAX : CALC_ERR_NOT_REAL_NUMBER);
    }
    CalcValue decimal{};
    value_to_decimal(value, decimal);
    value = decimal;
    // The conversion can itself end in an error value; it is already in value, so no further error
    // is written.
    if (value_error_code(value) != 0) return 0;
    return 1;
}

int prog_arg_int(CalcValue& value, int32_t& out, int32_t bound) {
    if (value_is_complex(value) != 0) return prog_set_error(value, CALC_ERR_NOT_REAL_NUMBER);
    // The conversion takes 1..bound; 0 is accepted here too, tested only when the conversion
    // refuses the value (an index or a count is seldom 0, and the test is not free).
    CalcValue converted = value;
    // The conversion works on a copy, because the zero test below needs the value as it was. If
    // both refuse it, the copy, which carries the conversion's error, replaces value.
    if (eval_arg_small_int(out, converted, bound) != 0) return 1;
    if (value_kind(value) == VALUE_KIND_NUMBER && prog_value_nonzero(value) == 0) {
        out = 0;
        return 1;
    }
    value = converted;
    return 0;
}

int prog_eval_real_arg(int32_t& out, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                       int32_t bound, int in_brackets) {
    // Evaluates into a local and copies it out only on failure, so the run value keeps its
    // contents when the argument is accepted.
    CalcValue v{};
    if (prog_eval_arg_value(token, cursor, v, in_brackets) == 0) {
        value = v;
        return 0;
    }
    if (prog_arg_real_check(v, 0) == 0 || prog_arg_int(v, out, bound) == 0) {
        value = v;
        return 0;
    }
    return 1;
}

int prog_eval_int_arg(uint8_t* token, const uint8_t*& cursor, CalcValue& value, int32_t& out) {
    CalcValue v{};
    if (prog_eval_arg_value(token, cursor, v) == 0) {
        value = v;
        return 0;
    }
    if (prog_arg_real_check(v, 0) == 0) {
        value = v;
        return 0;
    }
    // Zero is settled first because the small-integer conversion takes numbers from 1 upwards.
    if (prog_value_nonzero(v) == 0) {
        out = 0;
        return 1;
    }
    // The conversion takes no negative numbers, so the sign is remembered and removed: -12 becomes
    // 12, converts to n = 12 and leaves as -12.
    const bool negative = value_is_nonnegative_real(v) == 0;
    if (negative) {
        BcdNumber magnitude{};
        number_unop(magnitude, NUMOP_ABS, value_real_part(v));
        // Overwrites just the real part at the start of v; the rest of the value stays as it was.
        std::memcpy(v.bytes, magnitude.bytes, sizeof magnitude.bytes);
    }
    int32_t n = 0;
    if (eval_arg_small_int(n, v, 9999) == 0) {
        value = v;
        return 0;
    }
    out = negative ? -n : n;
    return 1;
}

int prog_eval_argument(uint8_t* token, const uint8_t*& cursor, CalcValue& value, int& index,
                       int alone) {
    // The digits are read as tokens and never evaluated, so a variable or a bracketed expression
    // is refused even if its value would be in range.
    if (tok_is_digit(token) == 0) {
        return prog_set_error(
            value, tok_starts_operand(token) != 0 ? CALC_ERR_INVALID_TYPE : CALC_ERR_SYNTAX);
    }
    int n = token[0] - '0';
    tok_next(cursor, token);
    // For "12" n is 1, then 1 * 10 + 2 = 12. A leading zero is accepted: "07" gives 7.
    if (tok_is_digit(token) != 0) {
        n = n * 10 + token[0] - '0';
        tok_next(cursor, token);
    }
    // Comes before the range test, so "123" is a type error and not a domain error, while "99"
    // passes here and fails the range below.
    if (tok_is_digit(token) != 0 || token[0] == TOK_POINT || token[0] == TOK_EXP_MARK) {
        return prog_set_error(value, CALC_ERR_INVALID_TYPE);
    }
    if (alone != 0 && tok_is_expr_end(token) == 0 && token[0] != TOKEN_OPEN_INDEX &&
        token[0] != TOK_CLOSE) {
        return prog_set_error(value, CALC_ERR_INVALID_TYPE);
    }
    if (n == 0 || n > 20) return prog_set_error(value, CALC_ERR_DOMAIN);
    index = n;
    return 1;
}
