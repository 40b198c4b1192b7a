// Generic binary value operations: the choice by the kinds of the two operands. Real scalars go
// to the number dispatchers, complex scalars to the complex dispatch, lists to the list
// workers, matrices to the matrix workers. Owns no state; the workers own the block handling.
#include "value/value_binary.h"

#include <cstring>

#include "number/number_dispatch.h"
#include "value/value_list.h"
#include "value/value_matrix.h"
#include "value/value_tests.h"

namespace {

// The arithmetic operations: the scalar code of the form-B dispatcher and the element code of
// the list worker.
enum class Arith { add, add_alt, sub, sub_alt, mul, div, fraction, pow };

struct ArithCodes {
    NumOp scalar;
    uint8_t element;
};

ArithCodes arith_codes(Arith op) {
    switch (op) {
        case Arith::add:
            return {NUMOP_ADD, NUMOP_ADD_ALT};
        case Arith::add_alt:
            return {NUMOP_ADD_ALT, NUMOP_ADD_ALT};
        case Arith::sub:
            return {NUMOP_SUB, NUMOP_SUB_ALT};
        case Arith::sub_alt:
            return {NUMOP_SUB_ALT, NUMOP_SUB_ALT};
        case Arith::mul:
            return {NUMOP_MUL, NUMOP_MUL};
        case Arith::div:
            return {NUMOP_DIV, NUMOP_DIV};
        case Arith::fraction:
            return {NUMOP_FRACTION, NUMOP_FRACTION};
        case Arith::pow:
            return {NUMOP_POW, NUMOP_POW};
    }
    return {NUMOP_ADD, NUMOP_ADD_ALT};
}

bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}

void set_error(CalcValue& out, uint16_t code) {
    value_set_error(out, code);
}

// A real result: the number in the first half, the unread second half cleared.
void set_real(CalcValue& out, const BcdNumber& n) {
    std::memcpy(out.bytes, n.bytes, 12);
    std::memset(out.bytes + 12, 0, 12);
}

// Both operands are numbers here; a real one gets imaginary part 0.
void complex_binop(uint8_t op, const CalcValue& left, const CalcValue& right, CalcValue& out) {
    CplxPair l;
    CplxPair r;
    value_split_complex(left, l);
    value_split_complex(right, r);
    CplxPair result;
    value_cplx_binop(op, l, r, result);
    value_join_complex(result.re, result.im, out);
}

void real_binop_b(NumOp op, const CalcValue& left, const CalcValue& right, CalcValue& out) {
    BcdNumber result;
    number_binop_b(value_real_part(left), value_real_part(right), result, op);
    set_real(out, result);
}

// Power of two real scalars: a negative base with a non-integer exponent has a real result only
// as an odd root (op 65) in real mode, and the complex power otherwise.
void real_pow(const CalcValue& left, const CalcValue& right, CalcValue& out, uint8_t complex_mode) {
    const BcdNumber base = value_real_part(left);
    const BcdNumber exponent = value_real_part(right);
    CalcValue zero_value;
    value_from_small_int(0, zero_value);
    const BcdNumber zero = value_real_part(zero_value);
    if (number_compare_op(base, zero, NUMOP_LE) == RELATION_TRUE ||
        value_is_integer(exponent) != 0) {
        real_binop_b(NUMOP_POW, left, right, out);
        return;
    }
    if (complex_mode == 0) {
        BcdNumber result;
        number_op65_stored(base, result, exponent);
        set_real(out, result);
        return;
    }
    complex_binop(NUMOP_POW, left, right, out);
}

// The kind pairs with a matrix (a list beside it is refused before): two matrices add,
// subtract and multiply; a matrix and a number scale either way; a matrix is divided by a
// number and raised to a number. Everything else is 62.
CalcValue& matrix_case(Arith op, const CalcValue& left, const CalcValue& right, CalcValue& out,
                       uint8_t complex_mode) {
    const bool left_matrix = value_kind(left) == VALUE_KIND_MATRIX;
    const bool right_matrix = value_kind(right) == VALUE_KIND_MATRIX;
    const uint8_t element = arith_codes(op).element;
    switch (op) {
        case Arith::add:
        case Arith::add_alt:
        case Arith::sub:
        case Arith::sub_alt:
            if (left_matrix && right_matrix) {
                return value_mat_add_sub(element, left, right, out, complex_mode);
            }
            break;
        case Arith::mul:
            if (left_matrix && right_matrix)
                return value_mat_product(left, right, out, complex_mode);
            return value_mat_scale(left, right, out, complex_mode);
        case Arith::div:
        case Arith::fraction:
            if (!right_matrix) return value_mat_divide(element, left, right, out, complex_mode);
            break;
        case Arith::pow:
            if (!right_matrix) return value_mat_power(left, right, out, complex_mode);
            break;
    }
    set_error(out, CALC_ERR_INVALID_TYPE);
    return out;
}

CalcValue& arith(Arith op, const CalcValue& left, const CalcValue& right, CalcValue& out,
                 uint8_t complex_mode) {
    if (is_error(left)) {
        out = CalcValue(left);
        return out;
    }
    if (is_error(right)) {
        out = CalcValue(right);
        return out;
    }
    const int left_kind = value_kind(left);
    const int right_kind = value_kind(right);
    const ArithCodes codes = arith_codes(op);
    if (left_kind == VALUE_KIND_MATRIX || right_kind == VALUE_KIND_MATRIX) {
        if (left_kind == VALUE_KIND_LIST || right_kind == VALUE_KIND_LIST) {
            set_error(out, CALC_ERR_INVALID_TYPE);
            return out;
        }
        return matrix_case(op, left, right, out, complex_mode);
    }
    if (left_kind == VALUE_KIND_LIST || right_kind == VALUE_KIND_LIST) {
        // The caller's own references go on, so that the worker can see an operand replaced
        // by out and reuse its block.
        if (op == Arith::pow) return value_list_pow(left, right, out, complex_mode);
        return value_list_binop(codes.element, left, right, out, complex_mode);
    }
    const bool complex = value_is_complex(left) != 0 || value_is_complex(right) != 0;
    if (!complex) {
        if (op == Arith::pow) {
            const CalcValue l = left;
            const CalcValue r = right;
            real_pow(l, r, out, complex_mode);
        } else {
            real_binop_b(codes.scalar, left, right, out);
        }
        return out;
    }
    const CalcValue l = left;
    const CalcValue r = right;
    complex_binop(codes.scalar, l, r, out);
    return out;
}

// The relations. Ordering codes go to the form-A dispatcher as left op right.
CalcValue& relation(NumOp op, CalcValue& out, const CalcValue& left, const CalcValue& right) {
    if (is_error(left)) {
        out = CalcValue(left);
        return out;
    }
    if (is_error(right)) {
        out = CalcValue(right);
        return out;
    }
    const int left_kind = value_kind(left);
    const int right_kind = value_kind(right);
    if (left_kind == VALUE_KIND_MATRIX || right_kind == VALUE_KIND_MATRIX) {
        set_error(out, CALC_ERR_INVALID_TYPE);
        return out;
    }
    const bool left_complex = value_is_complex(left) != 0;
    const bool right_complex = value_is_complex(right) != 0;
    const bool equality = op == NUMOP_EQ || op == NUMOP_NE;
    if (left_kind == VALUE_KIND_LIST || right_kind == VALUE_KIND_LIST) {
        if (equality) return value_list_equality(op, left, right, out);
        if ((left_kind == VALUE_KIND_LIST && left_complex) ||
            (right_kind == VALUE_KIND_LIST && right_complex)) {
            set_error(out, CALC_ERR_COMPLEX_IN_LIST);
            return out;
        }
        if (left_complex || right_complex) {
            set_error(out, CALC_ERR_NOT_REAL_NUMBER);
            return out;
        }
        return value_list_real_binop(op, left, right, out);
    }
    if (!left_complex && !right_complex) {
        BcdNumber result;
        number_binop(value_real_part(right), result, op, value_real_part(left));
        set_real(out, result);
        return out;
    }
    if (!equality) {
        set_error(out, CALC_ERR_NOT_REAL_NUMBER);
        return out;
    }
    CplxPair l;
    CplxPair r;
    value_split_complex(left, l);
    value_split_complex(right, r);
    CplxPair result;
    value_cplx_binop(op, l, r, result);
    set_real(out, result.re);
    return out;
}

}  // namespace

CalcValue& value_add(const CalcValue& left, const CalcValue& right, CalcValue& out,
                     uint8_t complex_mode) {
    return arith(Arith::add, left, right, out, complex_mode);
}

CalcValue& value_add_alt(const CalcValue& left, const CalcValue& right, CalcValue& out,
                         uint8_t complex_mode) {
    return arith(Arith::add_alt, left, right, out, complex_mode);
}

CalcValue& value_sub(const CalcValue& left, const CalcValue& right, CalcValue& out,
                     uint8_t complex_mode) {
    return arith(Arith::sub, left, right, out, complex_mode);
}

CalcValue& value_sub_alt(const CalcValue& left, const CalcValue& right, CalcValue& out,
                         uint8_t complex_mode) {
    return arith(Arith::sub_alt, left, right, out, complex_mode);
}

CalcValue& value_mul(const CalcValue& left, const CalcValue& right, CalcValue& out,
                     uint8_t complex_mode) {
    return arith(Arith::mul, left, right, out, complex_mode);
}

CalcValue& value_div(const CalcValue& left, const CalcValue& right, CalcValue& out,
                     uint8_t complex_mode) {
    return arith(Arith::div, left, right, out, complex_mode);
}

CalcValue& value_fraction(const CalcValue& left, const CalcValue& right, CalcValue& out,
                          uint8_t complex_mode) {
    return arith(Arith::fraction, left, right, out, complex_mode);
}

CalcValue& value_pow(const CalcValue& left, const CalcValue& right, CalcValue& out,
                     uint8_t complex_mode) {
    return arith(Arith::pow, left, right, out, complex_mode);
}

CalcValue& value_eq(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return relation(NUMOP_EQ, out, left, right);
}

CalcValue& value_ne(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return relation(NUMOP_NE, out, left, right);
}

CalcValue& value_lt(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return relation(NUMOP_LT, out, left, right);
}

CalcValue& value_gt(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return relation(NUMOP_GT, out, left, right);
}

CalcValue& value_le(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return relation(NUMOP_LE, out, left, right);
}

CalcValue& value_ge(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return relation(NUMOP_GE, out, left, right);
}
