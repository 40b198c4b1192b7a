// Operation codes of the number dispatchers and the dispatchers themselves: every operation on
// stored numbers from outside the number layer goes through here, which converts the operands
// to the working form, runs the operation and stores the result. Also the stored-number
// wrappers with fixed operations, some of them shaped to be handed out as callbacks. The
// operations themselves live in number_checked, number_functions, number_utils and exact/.
//
// All operands and results are stored numbers; a result may be the same storage as an
// operand. Real numbers only: a complex value is split into its parts before it comes here.
// An error operand is never given to an operation: the first one found is copied to the
// result. A code that a dispatcher does not accept gives error 3.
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

// out = left op right in plain decimal. Note the order: right operand first. Accepts 0-10, 36,
// 37, 41, 42, 45, 48, 49, 68, 70. Left is checked for an error first, then right.
void number_binop(const BcdNumber& right, BcdNumber& out, NumOp op, const BcdNumber& left);
// out = left op right with exact forms kept. Left operand first. Accepts 0-10, 32, 36, 37, 41,
// 42, 45, 48, 49, 65, 68, 70. Left is checked for an error first, then right.
void number_binop_b(const BcdNumber& left, const BcdNumber& right, BcdNumber& out, NumOp op);
// out = op(x) in plain decimal. Accepts 11-14, 21-31, 33-35, 43, 44, 46, 47, 50, 64.
void number_unop(BcdNumber& out, NumOp op, const BcdNumber& x);
// out = op(x) with exact forms kept. Accepts 11, 27, 44, 50, 51, 63, 69.
void number_unop_b(const BcdNumber& x, BcdNumber& out, NumOp op);
// out = op(x) with the angle unit (0 degrees, 1 radians, 2 grads), x in plain decimal.
// Accepts 15-20 and 38-40.
void number_op_int(int32_t unit, BcdNumber& out, NumOp op, const BcdNumber& x);

// The answer of a relational test.
enum RelationResult : int {
    RELATION_UNDECIDED = -1,  // an error or complex operand, a failed conversion, no relation
    RELATION_FALSE = 0,
    RELATION_TRUE = 1,
};

// Exact comparison "left code right" for the relational codes 5..10 (right operand first; no
// cancellation rule): 1 when it holds, 0 when not. -1 when either operand is an error value or
// complex, when a conversion fails or when the code is not relational. The operands are never
// changed.
RelationResult number_compare_op(const BcdNumber& right, const BcdNumber& left, NumOp code);

// Callbacks for element-wise list code and searches.
// out = a + b and out = a - b, in plain decimal and with exact forms kept.
void number_add_cb(const BcdNumber& a, const BcdNumber& b, BcdNumber& out);
void number_add_b_cb(const BcdNumber& a, const BcdNumber& b, BcdNumber& out);
void number_sub_cb(const BcdNumber& a, const BcdNumber& b, BcdNumber& out);
void number_sub_b_cb(const BcdNumber& a, const BcdNumber& b, BcdNumber& out);
// number_compare_op of a (left) against b (right): a < b, a > b, a <= b, a >= b; 1, 0 or -1.
RelationResult number_lt_cb(const BcdNumber& a, const BcdNumber& b);
RelationResult number_gt_cb(const BcdNumber& a, const BcdNumber& b);
RelationResult number_le_cb(const BcdNumber& a, const BcdNumber& b);
RelationResult number_ge_cb(const BcdNumber& a, const BcdNumber& b);

// Stored-number wrappers.
// out = base ^ exponent for a negative base and a non-integer exponent (the odd root of a
// negative base, exact forms kept); error operands copied, base first.
void number_op65_stored(const BcdNumber& base, BcdNumber& out, const BcdNumber& exponent);
// The sign of x: 1 zero, 2 negative, 4 positive, 240 error.
CmpCode number_sign_stored(const BcdNumber& x);
// Three-way comparison: 0 when a = b, 1 when a > b, -1 when a < b or either is an error.
OrderResult number_compare_tri(const BcdNumber& a, const BcdNumber& b);
// out = GCD(a, b) and LCM(a, b) of integers; error operands copied, a first.
void number_gcd_stored(BcdNumber& out, const BcdNumber& a, const BcdNumber& b);
void number_lcm_stored(BcdNumber& out, const BcdNumber& a, const BcdNumber& b);
// out = the angle of the point (x, y) in the unit; error operands copied, x first.
void number_atan2_stored(const BcdNumber& y, BcdNumber& out, const BcdNumber& x, int32_t unit);
// out = x rounded with the count n, which keeps n - 1 significant digits (number_round_digits).
void number_round_digits_stored(const BcdNumber& x, int32_t n, BcdNumber& out);
// The decimal exponent of x, -99..99; 0 when it is below -99; -100 for an error value or an
// exponent above 99.
int32_t number_exponent_stored(const BcdNumber& x);
// out = x × 10^n (number_scale10); the stored range rules apply.
void number_scale10_stored(BcdNumber& out, const BcdNumber& x, int16_t n);
// Rounding for the fixed-decimals display: out = x rounded to n decimal places, half away from
// zero (n = 10: to ten significant digits); n above 10 gives error 16.
void number_round_fix(uint32_t n, BcdNumber& out, const BcdNumber& x);
// out = a^b mod c, the modular power (number_mod_exp); error operands copied, a first, then b,
// then c.
void number_mod_exp_stored(BcdNumber& out, const BcdNumber& a, const BcdNumber& b,
                           const BcdNumber& c);
// out = x converted from the unit code from (its low byte) to the unit code to by
// number_unit_convert; an error x is copied.
void number_unit_convert_stored(BcdNumber& out, const BcdNumber& x, uint32_t from, uint8_t to);
