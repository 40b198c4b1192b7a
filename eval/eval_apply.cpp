// Operator application for the evaluator core: which value service each operator token goes
// to, with the angle unit and complex mode of the setup, which temporary blocks are freed, and
// the forms the evaluator computes itself (fractions and mixed fractions, SI prefixes,
// degrees-minutes-seconds, the unit-conversion token). Derivative-carrying operands get the
// chain rule after every one-operand function. Not here: the arithmetic (value/), the parser.
#include "eval/eval_apply.h"

#include <cstring>

#include "base/system_state.h"
#include "eval/eval_literals.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "number/number_integer_add.h"
#include "number/number_utils.h"
#include "value/value_apply_binary.h"
#include "value/value_apply_function.h"
#include "value/value_jet.h"

namespace {

constexpr uint8_t TOK_CBRT = 0x96;
constexpr uint8_t TOK_POW10 = 0xB5;
constexpr uint8_t TOK_UNIT_LEAD = 0xE7;
constexpr uint8_t SI_FIRST = 0x01;
constexpr uint8_t SI_LAST = 0x0B;
// Powers of ten of femto, pico, nano, micro, milli, kilo, Mega, Giga, Tera, Peta, Exa.
constexpr int16_t SI_EXPONENTS[] = {-15, -12, -9, -6, -3, 3, 6, 9, 12, 15, 18};

uint8_t angle_unit() {
    return system_state.angle_unit;
}

uint8_t complex_mode() {
    return system_state.complex_mode;
}

bool basen_off() {
    return system_state.base_n_mode == 0;
}

McsHandle list_handle(const EvalOperand& operand) {
    if (operand.tag != EVAL_TAG_PLAIN) return MCS_HANDLE_NONE;
    const CalcValue v = value_eval_operand_value(operand);
    return value_is_list_or_matrix(v) != 0 ? value_ref(v).handle : MCS_HANDLE_NONE;
}

// Frees the operand's temporary block unless the result holds the very same block.
void release_unless_reused(EvalOperand& consumed, McsHandle kept) {
    const McsHandle handle = list_handle(consumed);
    if (handle == MCS_HANDLE_NONE || handle == kept) return;
    eval_operand_release(consumed);
}

BcdNumber number_of(int32_t n) {
    BcdNumber out{};
    eval_int_to_number(out, n);
    return out;
}

// x scaled by ten to the power n in plain decimal: overflow Ma ERROR, underflow 0.
BcdNumber scale_number(const BcdNumber& x, int16_t n) {
    if (number_is_error(x)) return x;
    BcdNumber plain{};
    number_unop_b(x, plain, NUMOP_TO_DECIMAL);
    BcdNumber out{};
    number_scale10_stored(out, plain, n);
    return out;
}

// Scales a real or complex number in place (imaginary part first); the error code or 0.
uint16_t scale_scalar(CalcValue& v, int16_t n) {
    CplxPair pair{};
    value_split_complex(v, pair);
    const BcdNumber im = scale_number(pair.im, n);
    if (number_is_error(im)) return im.bytes[1];
    const BcdNumber re = scale_number(pair.re, n);
    if (number_is_error(re)) return re.bytes[1];
    return value_join_complex(re, im, v);
}

// Scales every element of a list in place (a copy when the data belongs to an item).
uint16_t scale_list(CalcValue& v, int16_t n) {
    if (mcs_pointer_where(value_ref(v).handle) != MCS_WHERE_BLOCK) {
        CalcValue copy{};
        const uint16_t code = value_copy_alloc(v, copy);
        if (code != 0) return code;
        v = copy;
    }
    BcdNumber* elements = value_elements(v);
    if (elements == nullptr) return CALC_ERR_MEMORY;
    const size_t count = value_element_count(v);
    const size_t numbers = value_is_complex(v) != 0 ? 2 * count : count;
    for (size_t i = 0; i < numbers; ++i) {
        const BcdNumber scaled = scale_number(elements[i], n);
        if (number_is_error(scaled)) return scaled.bytes[1];
        elements[i] = scaled;
    }
    return 0;
}

// 1 when the operand's value was negative; it is then made positive.
int eval_abs_was_negative(EvalOperand& operand) {
    if (number_sign_stored(operand.slot[0]) != CMP_LESS) return 0;
    value_eval_negate(operand, operand, complex_mode());
    return 1;
}

bool is_real_scalar(const EvalOperand& operand) {
    if (operand.tag != EVAL_TAG_PLAIN) return true;
    return value_eval_is_list_or_matrix(operand) == 0 && value_eval_is_complex(operand) == 0;
}

// The mixed form: the fraction just formed in result, the whole part below on the value stack.
int apply_mixed(EvalContext& context, EvalOperand& numerator, EvalOperand& result) {
    if (!is_real_scalar(numerator) || !is_real_scalar(result)) {
        return eval_fail(result, CALC_ERR_NOT_REAL_NUMBER);
    }
    EvalOperand whole{};
    if (eval_pop_operand(whole, context) == 0) return eval_fail(result, CALC_ERR_SYNTAX);
    if (whole.tag == EVAL_TAG_PLAIN && value_eval_is_list_or_matrix(whole) != 0) {
        eval_operand_release(whole);
        return eval_fail(result, CALC_ERR_INVALID_TYPE);
    }
    if (!is_real_scalar(whole)) return eval_fail(result, CALC_ERR_NOT_REAL_NUMBER);
    const int negative = eval_abs_was_negative(result) ^ eval_abs_was_negative(whole);
    value_eval_add(whole, result, result, complex_mode());
    if (value_eval_is_error(result) != 0) return 0;
    if (negative != 0) value_eval_negate(result, result, complex_mode());
    return value_eval_is_error(result) != 0 ? 0 : 1;
}

// Reads one further part of a dms form into part: 1 when a number followed by a dms mark was
// read, 2 when there is no further part, 0 on error (in part).
int eval_read_dms_part(const uint8_t*& cursor, uint8_t* token, BcdNumber& part) {
    tok_next(cursor, token);
    if (tok_is_number_char(token) == 0) return 2;
    if (eval_parse_decimal(cursor, token, part) == 0) return 0;
    if (token[0] != TOK_DMS) {
        part = BcdNumber{};
        part.bytes[0] = 0xF0;
        part.bytes[1] = CALC_ERR_SYNTAX;
        return 0;
    }
    return 1;
}

// acc = acc + part / divisor in plain decimal; the error code or 0.
uint16_t add_dms_part(BcdNumber& acc, const BcdNumber& part, int32_t divisor) {
    BcdNumber share{};
    number_binop(number_of(divisor), share, NUMOP_DIV, part);
    number_binop(share, acc, NUMOP_ADD, acc);
    return number_is_error(acc) ? acc.bytes[1] : 0;
}

// + and - of two small whole numbers (a program's counters and running sums) straight in the
// stored form: the bytes the value layer's addition gives, and a result that the round-off tail
// rule leaves alone, so nothing else is to be done. False for everything else (Base-N mode
// with its range rule among it), result untouched.
bool add_small_integers(const uint8_t* op, const EvalOperand& left, EvalOperand& result) {
    if ((op[0] != TOK_PLUS && op[0] != TOK_MINUS) || !basen_off() || left.tag != EVAL_TAG_PLAIN ||
        result.tag != EVAL_TAG_PLAIN) {
        return false;
    }
    BcdNumber sum{};
    if (!number_add_small_integers(left.slot[0], result.slot[0], op[0] == TOK_MINUS, sum)) {
        return false;
    }
    result.slot[0] = sum;
    result.slot[1] = BcdNumber{};
    return true;
}

}  // namespace

int eval_apply_binary(EvalOperand& result, EvalContext& context, const uint8_t* op, int at_finish) {
    if (tok_is_binary_op(op) != 0) {
        EvalOperand left{};
        if (eval_pop_operand(left, context) == 0) {
            eval_operand_release(result);
            return eval_fail(result, CALC_ERR_SYNTAX);
        }
        if (op[0] == TOK_FRAC) return eval_apply_fraction(context, left, result);
        return eval_apply_binary_value(op, result, left);
    }
    if (at_finish != 0 && basen_off() && (op[0] == TOK_STRUCT_OPEN || op[0] == TOK_STRUCT_NEXT)) {
        eval_operand_release(result);
        return eval_fail(result, CALC_ERR_SYNTAX);
    }
    return eval_apply_unary(result, op);
}

int eval_apply_binary_value(const uint8_t* op, EvalOperand& result, EvalOperand& left) {
    if (add_small_integers(op, left, result)) return 1;
    EvalOperand right = result;
    value_eval_binary_op(op, left, right, result, angle_unit(), complex_mode());
    const McsHandle kept = list_handle(result);
    release_unless_reused(left, kept);
    release_unless_reused(right, kept);
    return eval_finish_value(result);
}

int eval_apply_unary(EvalOperand& operand, const uint8_t* op) {
    const uint8_t b = op[0];
    if (b == TOK_OPEN || (basen_off() && (b == TOK_STRUCT_OPEN || b == TOK_STRUCT_NEXT))) {
        return 1;
    }
    if (operand.tag > EVAL_TAG_SECOND) return eval_fail(operand, CALC_ERR_SYNTAX);
    const EvalOperand inner = operand;
    if (tok_is_prefix_function(op) != 0) {
        value_eval_prefix_fn(op, inner, operand, angle_unit(), complex_mode());
    } else if (tok_is_postfix_or_close(op) == 0 || tok_is_close_bracket(op) != 0) {
        eval_operand_release(operand);
        return eval_fail(operand, CALC_ERR_SYNTAX);
    } else if (b >= SI_FIRST && b <= SI_LAST) {
        if (operand.tag == EVAL_TAG_PLAIN) {
            eval_si_scale(operand, b);
        } else {
            eval_si_scale_derivs(operand, b);
        }
    } else {
        value_eval_postfix_op(op, inner, operand, angle_unit(), complex_mode());
    }
    EvalOperand consumed = inner;
    release_unless_reused(consumed, list_handle(operand));
    if (value_eval_is_error(operand) != 0) return 0;
    if (inner.tag != EVAL_TAG_PLAIN && b != TOK_CBRT && b != TOK_POW10) {
        value_jet_chain(operand, inner, operand);
    }
    return eval_finish_value(operand);
}

int eval_finish_value(EvalOperand& operand) {
    if (operand.tag > EVAL_TAG_SECOND) return eval_fail(operand, CALC_ERR_SYNTAX);
    if (value_eval_is_error(operand) != 0) return 0;
    value_eval_clean_tail(operand, operand);
    return value_eval_is_error(operand) != 0 ? 0 : 1;
}

int eval_apply_fraction(EvalContext& context, EvalOperand& left, EvalOperand& right) {
    const OperatorString& ops = context.operators;
    if (ops.length >= 2 && ops.tokens[ops.length - 1] == TOK_FRAC &&
        ops.tokens[ops.length - 2] == TOK_FRAC) {
        eval_operand_release(left);
        eval_operand_release(right);
        return eval_fail(right, CALC_ERR_SYNTAX);
    }
    if (value_eval_is_list_or_matrix(left) != 0 || value_eval_is_list_or_matrix(right) != 0) {
        eval_operand_release(left);
        eval_operand_release(right);
        return eval_fail(right, CALC_ERR_INVALID_TYPE);
    }
    const EvalOperand numerator = left;
    value_eval_fraction(left, right, right, complex_mode());
    if (value_eval_is_error(right) != 0) return 0;
    uint8_t top[TOKEN_BUFFER_SIZE] = {};
    if (eval_opstack_top(context.operators, top) != 0 && top[0] == TOK_FRAC) {
        eval_opstack_pop(context.operators, top);
        EvalOperand num = numerator;
        if (apply_mixed(context, num, right) == 0) return 0;
    }
    return 1;
}

int eval_si_scale(EvalOperand& operand, uint8_t prefix) {
    if (prefix < SI_FIRST || prefix > SI_LAST) return eval_fail(operand, CALC_ERR_SYNTAX);
    const int16_t n = SI_EXPONENTS[prefix - SI_FIRST];
    CalcValue v = value_eval_operand_value(operand);
    uint16_t code = 0;
    switch (value_kind(v)) {
        case VALUE_KIND_ERROR:
            return 0;
        case VALUE_KIND_MATRIX:
            eval_operand_release(operand);
            return eval_fail(operand, CALC_ERR_INVALID_TYPE);
        case VALUE_KIND_LIST:
            code = scale_list(v, n);
            if (code != 0) {
                // v is the operand's own block, or a copy of item data made here.
                if (value_ref(v).handle != list_handle(operand)) eval_value_release(v);
                eval_operand_release(operand);
                return eval_fail(operand, code);
            }
            break;
        default:
            code = scale_scalar(v, n);
            if (code != 0) return eval_fail(operand, code);
            break;
    }
    value_eval_set_value(operand, v);
    return 1;
}

int eval_si_scale_derivs(EvalOperand& operand, uint8_t prefix) {
    if (prefix < SI_FIRST || prefix > SI_LAST) return eval_fail(operand, CALC_ERR_SYNTAX);
    if (operand.tag != EVAL_TAG_FIRST && operand.tag != EVAL_TAG_SECOND) {
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    const int16_t n = SI_EXPONENTS[prefix - SI_FIRST];
    const BcdNumber value = scale_number(operand.slot[0], n);
    if (number_is_error(value)) return eval_fail(operand, value.bytes[1]);
    operand.slot[0] = value;
    operand.slot[1] = scale_number(number_of(1), n);
    if (operand.tag == EVAL_TAG_SECOND) operand.slot[2] = BcdNumber{};
    return 1;
}

int eval_apply_dms(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token) {
    if (operand.tag > EVAL_TAG_SECOND) return eval_fail(operand, CALC_ERR_SYNTAX);
    if (operand.tag == EVAL_TAG_PLAIN) {
        if (value_eval_is_list_or_matrix(operand) != 0) {
            eval_operand_release(operand);
            return eval_fail(operand, CALC_ERR_INVALID_TYPE);
        }
        if (value_eval_is_complex(operand) != 0) {
            return eval_fail(operand, CALC_ERR_NOT_REAL_NUMBER);
        }
    }
    value_eval_to_decimal(operand, operand);
    if (value_eval_is_error(operand) != 0) return 0;
    BcdNumber part{};
    int read = eval_read_dms_part(cursor, token, part);
    if (read == 0) return eval_fail(operand, part.bytes[1]);
    if (read == 2) return 1;
    uint16_t code = add_dms_part(operand.slot[0], part, 60);
    if (code != 0) return eval_fail(operand, code);
    read = eval_read_dms_part(cursor, token, part);
    if (read == 0) return eval_fail(operand, part.bytes[1]);
    if (read == 2) return 1;
    code = add_dms_part(operand.slot[0], part, 3600);
    if (code != 0) return eval_fail(operand, code);
    tok_next(cursor, token);
    return 1;
}

int eval_read_unit_conversion(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token) {
    const uint8_t from = token[1];
    tok_next(cursor, token);
    if (tok_code(token) != TOK_CONV) return eval_fail(operand, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    if (tok_is_unit(token) == 0) return eval_fail(operand, CALC_ERR_SYNTAX);
    const uint8_t to = token[1];
    token[0] = TOK_UNIT_LEAD;
    token[1] = from;
    token[2] = to;
    return 1;
}
