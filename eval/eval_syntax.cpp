// The syntax checker of unevaluated expressions.
#include "eval/eval_syntax.h"

#include "eval/mathed_text.h"
#include "eval/natural_convert.h"
#include "eval/token_arg_counts.h"
#include "eval/token_cursor.h"
#include "number/number_forms.h"

namespace {

constexpr uint16_t CODE_LIST_TEMPLATE = 0x7F5C;
constexpr uint16_t CODE_MATRIX_TEMPLATE = 0x7F5D;
constexpr uint16_t CODE_DERIVATIVE = 0x7F26;
constexpr uint16_t CODE_DERIVATIVE2 = 0x7F27;
constexpr uint16_t CODE_SIGMA = 0x7F29;
constexpr uint16_t CODE_LOGAB = 0x7F85;
constexpr uint16_t CODE_INTEGRAL = 0x8D;
constexpr uint16_t CODE_BOND_PRC = 0xF9B7;
constexpr uint16_t CODE_BOND_YLD = 0xF9B8;
constexpr uint16_t CODE_MAT = 0x7F40;
constexpr uint16_t CODE_VCT = 0x7F84;
constexpr uint16_t CODE_LIST = 0x7F51;
constexpr uint8_t TOKEN_LIST_OPEN = 0x7B;
constexpr uint8_t TOKEN_LIST_CLOSE = 0x7D;
constexpr uint8_t TOKEN_INDEX_OPEN = 0x5B;
constexpr uint8_t TOKEN_INDEX_CLOSE = 0x5D;
constexpr uint8_t TOKEN_ROW_CLOSE = 0xB4;
constexpr uint8_t TOKEN_2D_LIST_CLOSE = 0x94;
constexpr int LIST_ELEMENTS_MAX = 999;

bool is_code(const uint8_t* token, uint16_t code) {
    return tok_code(token) == code;
}

bool one_byte(const uint8_t* token, uint8_t b) {
    return tok_code(token) == b;
}

// A template of the math input editor: its head in the buffer, its structure code at the cursor.
bool template_at(const uint8_t* token, const uint8_t* cursor) {
    uint8_t probe[3] = {token[0], token[1], 0};
    probe[mathed_token_bytes(token)] = *cursor;
    return mathed_template_index(probe) != MATHED_NO_TEMPLATE;
}

bool admitted(const uint8_t* token, int mode) {
    const uint16_t c = tok_code(token);
    const bool general =
        tok_is_open_or_prob(token) != 0 || c == CODE_LOGAB || tok_is_list_stat_function(token) != 0;
    switch (mode) {
        case SYNTAX_SOLVE:
            return general || c == CODE_INTEGRAL || c == CODE_DERIVATIVE ||
                   tok_is_dist_function(token) != 0 ||
                   (tok_is_fin_function(token, 1) != 0 && c != CODE_BOND_PRC && c != CODE_BOND_YLD);
        case SYNTAX_INTEGRAL:
            return tok_is_dist_function(token) != 0 || c == CODE_LOGAB || c == TOK_OPEN ||
                   tok_is_list_stat_function(token) != 0;
        default:
            return general;
    }
}

class Checker {
  public:
    Checker(uint8_t* token, const uint8_t*& cursor, int& depth)
        : token_(token), cursor_(cursor), depth_(depth) {}

    int expression(int mode, int stop_at_comma, int nested);

  private:
    int function_call(int mode, int stop_at_comma, int nested);
    int list_literal();
    int bracket(int mode);
    int template_call(int mode);
    // The close of the brace list, of an index and of a row of the two-dimensional matrix; and
    // the close of the two-dimensional list, which ends its last element as '}' ends a brace
    // list's: without it the check would run on over the rest of the expression behind the list.
    bool element_end(int mode) const {
        return mode == SYNTAX_ELEMENT &&
               (one_byte(token_, TOKEN_INDEX_CLOSE) || one_byte(token_, TOKEN_LIST_CLOSE) ||
                (tok_basen_mode() == 0 &&
                 (one_byte(token_, TOKEN_ROW_CLOSE) || one_byte(token_, TOKEN_2D_LIST_CLOSE))));
    }
    void next() { tok_next(cursor_, token_); }

    uint8_t* token_;
    const uint8_t*& cursor_;
    int& depth_;
};

// A template: rewritten slot by slot into a scratch text, which steps over it and finds what
// cannot be read (a Syntax ERROR); its slots are not checked against the mode. Then the head:
// a list or matrix template is no value here (62); in Solve('s expression the templates of
// d²/dx²( and Σ( are refused, elsewhere those of every function written with a parenthesis.
int Checker::template_call(int mode) {
    const uint16_t c = tok_code(token_);
    const bool paren_head = tok_is_paren_function(token_) != 0;
    uint8_t scratch[CONVERT_STRING_BYTES + 2] = {};
    NaturalConvertContext context{};
    if (eval_rewrite_call_args(scratch, cursor_, token_, context) == 0) return CALC_ERR_SYNTAX;
    if (c == CODE_LIST_TEMPLATE || c == CODE_MATRIX_TEMPLATE) return CALC_ERR_INVALID_TYPE;
    if (mode == SYNTAX_SOLVE) {
        return c == CODE_DERIVATIVE2 || c == CODE_SIGMA ? CALC_ERR_SYNTAX : 0;
    }
    return paren_head ? CALC_ERR_SYNTAX : 0;
}

// A call and its arguments. Its arguments inherit stop_at_comma: with it, a ',' beyond the
// largest argument count ends the call (left open, as at an expression end) and the expression
// around it; without it, that ',' is a Syntax ERROR.
int Checker::function_call(int mode, int stop_at_comma, int nested) {
    int smallest = 0, largest = 0;
    eval_token_arg_counts(token_, smallest, largest);
    const bool plain = one_byte(token_, TOK_OPEN) || is_code(token_, CODE_LOGAB);
    if (nested != 0 && !plain) return CALC_ERR_SYNTAX;
    if (!admitted(token_, mode)) return CALC_ERR_SYNTAX;
    next();
    int count = 0;
    for (;;) {
        if (const int e = expression(mode, stop_at_comma, plain ? 0 : 1)) return e;
        ++count;
        if (one_byte(token_, TOK_COMMA)) {
            if (count >= largest) return stop_at_comma != 0 ? 0 : CALC_ERR_SYNTAX;
            next();
            continue;
        }
        if (one_byte(token_, TOK_CLOSE)) {
            if (count < smallest) return CALC_ERR_SYNTAX;
            next();
            return 0;
        }
        // A call left open at the expression's end.
        return 0;
    }
}

int Checker::list_literal() {
    next();
    int count = 0;
    for (;;) {
        if (++count > LIST_ELEMENTS_MAX) return CALC_ERR_SYNTAX;
        if (const int e = expression(SYNTAX_ELEMENT, 0, 1)) return e;
        if (one_byte(token_, TOK_COMMA)) {
            next();
            continue;
        }
        if (one_byte(token_, TOKEN_LIST_CLOSE)) next();
        return 0;
    }
}

// '[': a matrix literal ('[' '[') or an index of at most two expressions.
int Checker::bracket(int mode) {
    if (*cursor_ == TOKEN_INDEX_OPEN) {
        return mode == SYNTAX_ELEMENT ? CALC_ERR_BAD_LIST_MATRIX : CALC_ERR_INVALID_TYPE;
    }
    next();
    for (int index = 0; index < 2; ++index) {
        if (const int e = expression(SYNTAX_ELEMENT, 0, 1)) return e;
        if (!one_byte(token_, TOK_COMMA)) break;
        if (index == 1) return CALC_ERR_SYNTAX;
        next();
    }
    if (one_byte(token_, TOKEN_INDEX_CLOSE)) {
        next();
        return 0;
    }
    return tok_is_expr_end(token_) != 0 ? 0 : CALC_ERR_SYNTAX;
}

int Checker::expression(int mode, int stop_at_comma, int nested) {
    if (++depth_ > SYNTAX_MAX_DEPTH) return CALC_ERR_STACK;
    if (tok_is_expr_end(token_) != 0) return CALC_ERR_SYNTAX;
    for (;;) {
        if (tok_is_expr_end(token_) != 0 || one_byte(token_, TOK_CLOSE) || element_end(mode)) {
            break;
        }
        int e = 0;
        const bool basen_off = tok_basen_mode() == 0;
        if (basen_off && template_at(token_, cursor_)) {
            e = template_call(mode);
        } else if (is_code(token_, CODE_LIST_TEMPLATE) || is_code(token_, CODE_MATRIX_TEMPLATE)) {
            e = CALC_ERR_INVALID_TYPE;
        } else if (mode == SYNTAX_ELEMENT &&
                   (is_code(token_, CODE_MAT) || is_code(token_, CODE_VCT) ||
                    is_code(token_, CODE_LIST))) {
            e = CALC_ERR_BAD_LIST_MATRIX;
        } else if (one_byte(token_, TOKEN_LIST_OPEN)) {
            e = mode == SYNTAX_ELEMENT ? CALC_ERR_BAD_LIST_MATRIX : list_literal();
        } else if (one_byte(token_, TOKEN_INDEX_OPEN)) {
            e = bracket(mode);
        } else {
            int smallest = 0, largest = 0;
            if (eval_token_arg_counts(token_, smallest, largest) != 0) {
                e = function_call(mode, stop_at_comma, nested);
            } else {
                next();
            }
        }
        if (e != 0) return e;
    }
    --depth_;
    return 0;
}

}  // namespace

int eval_check_syntax(uint8_t* token, const uint8_t*& cursor, int mode, int stop_at_comma,
                      int nested, int& depth) {
    Checker checker(token, cursor, depth);
    return checker.expression(mode, stop_at_comma, nested);
}

int eval_skip_checked_expr(const uint8_t*& cursor, uint8_t* token, int mode, int end_may_close) {
    int depth = 0;
    if (const int e = eval_check_syntax(token, cursor, mode, end_may_close, 0, depth)) return e;
    if (one_byte(token, TOK_COMMA)) return 0;
    if (end_may_close != 0 && (one_byte(token, TOK_CLOSE) || tok_is_expr_end(token) != 0)) {
        return 0;
    }
    return CALC_ERR_SYNTAX;
}

int eval_check_template_arg(const uint8_t*& cursor, uint8_t* token, int mode) {
    int depth = 0;
    if (const int e = eval_check_syntax(token, cursor, mode, 0, 0, depth)) return e;
    return one_byte(token, TOK_COMMA) || one_byte(token, TOK_STRUCT_SEP) ? 0 : CALC_ERR_SYNTAX;
}
