// Operation codes of the number dispatchers and the dispatchers themselves: every operation on
// stored numbers from outside the number layer goes through here, which converts the operands
// to the working form, runs the operation and stores the result.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// Operation codes; left and right are the operands as written (left - right). No other code
// is accepted by any dispatcher.
enum NumOp : uint8_t {
    NUMOP_ADD = 0,
    NUMOP_SUB = 1,
    NUMOP_MUL = 2,
    NUMOP_DIV = 3,
    NUMOP_POW = 4,
    NUMOP_EQ = 5,  // the relational codes 5..10 give the number 1 or 0
    NUMOP_NE = 6,
    NUMOP_LT = 7,
    NUMOP_GT = 8,
    NUMOP_LE = 9,
    NUMOP_GE = 10,
    NUMOP_SQRT = 11,
    NUMOP_EXP = 12,
    NUMOP_LN = 13,
    NUMOP_LOG10 = 14,
    NUMOP_SIN = 15,
    NUMOP_COS = 16,
    NUMOP_TAN = 17,
    NUMOP_ASIN = 18,
    NUMOP_ACOS = 19,
    NUMOP_ATAN = 20,
    NUMOP_SINH = 21,
    NUMOP_COSH = 22,
    NUMOP_TANH = 23,
    NUMOP_ASINH = 24,
    NUMOP_ACOSH = 25,
    NUMOP_ATANH = 26,
    NUMOP_ABS = 27,
    NUMOP_SIGNUM = 28,
    NUMOP_INTG = 29,
    NUMOP_INT = 30,
    NUMOP_FRAC = 31,
    NUMOP_FRACTION = 32,  // left ⌟ right, an exact fraction
    NUMOP_POW10 = 33,
    NUMOP_ROUND_INT = 34,
    NUMOP_FACTORIAL = 35,
    NUMOP_NPR = 36,
    NUMOP_NCR = 37,
    NUMOP_FROM_DEGREES = 38,
    NUMOP_FROM_RADIANS = 39,
    NUMOP_FROM_GRADS = 40,
    NUMOP_AND = 41,
    NUMOP_OR = 42,
    NUMOP_NOT = 43,
    NUMOP_CLEAN_TAIL = 44,
    NUMOP_RMDR = 45,
    NUMOP_LN_1P = 46,
    NUMOP_LOG10_1P = 47,
    NUMOP_ADD_ALT = 48,  // + and - with the cancellation rule (the evaluator's)
    NUMOP_SUB_ALT = 49,
    NUMOP_NEGATE = 50,
    NUMOP_TO_DECIMAL = 51,
    NUMOP_TO_EXACT = 63,
    NUMOP_POW10_M1 = 64,
    NUMOP_POW_NEGATIVE_BASE = 65,
    NUMOP_XOR = 68,
    NUMOP_ROOT_PI_TO_DECIMAL = 69,
    NUMOP_INT_DIV = 70,
};

// Exact comparison "left code right" for the relational codes 5..10 (note: right operand
// first): 1 when it holds, 0 when not. -1 when either operand is an error value or complex;
// also -1 when a conversion fails or the code is not relational, and then left's first two
// bytes are overwritten with error 3.
int number_compare_op(const BcdNumber& right, BcdNumber& left, NumOp code);
