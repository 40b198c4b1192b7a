// Value functions by operation: the choice by kind for every calculator function. Real numbers
// go to the number dispatchers, complex numbers to the complex dispatch, lists to the list
// workers, matrices to the matrix workers where the function takes a matrix (62 elsewhere).
//
// Lists and matrices are handed to the workers as the caller's own value, so that a worker can
// reuse the block of a temporary operand that out replaces. Scalars are read into locals first,
// so out may be the operand.
#include "value/value_functions.h"

#include <cstring>

#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/block_slots.h"
#include "value/matrix/mat_det_inverse.h"
#include "value/value_apply_binary.h"
#include "value/value_basen.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_list.h"
#include "value/value_matrix.h"
#include "value/value_prob.h"
#include "value/value_tests.h"

namespace {

enum class Kind { Error, Matrix, List, Real, Complex };

// Splits only scalars into Real and Complex. A list or matrix with complex storage is still List
// or Matrix, so a function that refuses complex elements has to ask is_complex as well.
Kind kind_of(const CalcValue& v) {
    switch (value_kind(v)) {
        case VALUE_KIND_ERROR:
            return Kind::Error;
        case VALUE_KIND_MATRIX:
            return Kind::Matrix;
        case VALUE_KIND_LIST:
            return Kind::List;
        default:
            return value_is_complex(v) != 0 ? Kind::Complex : Kind::Real;
    }
}

bool is_list_or_matrix(const CalcValue& v) {
    return value_is_list_or_matrix(v) != 0;
}
bool is_complex(const CalcValue& v) {
    return value_is_complex(v) != 0;
}
bool is_complex_list(const CalcValue& v) {
    return kind_of(v) == Kind::List && value_is_complex(v) != 0;
}

CalcValue& set_error(CalcValue& out, uint16_t code) {
    value_set_error(out, code);
    return out;
}

// A real result (or the error value a number operation left) in the first half; the second
// half is cleared so that no stale imaginary part survives.
CalcValue& set_number(CalcValue& out, const BcdNumber& n) {
    std::memcpy(out.bytes, n.bytes, sizeof n.bytes);
    std::memset(out.bytes + sizeof n.bytes, 0, sizeof out.bytes - sizeof n.bytes);
    return out;
}

// The result goes to a local first, so out may be v. The two one-operand dispatchers differ in
// argument order: number_unop takes result, operation, operand, while number_unop_b takes operand,
// result, operation. Mixing them up would still compile in places where both numbers are writable.
CalcValue& real_unop_a(NumOp op, const CalcValue& v, CalcValue& out) {
    BcdNumber r;
    number_unop(r, op, value_real_part(v));
    return set_number(out, r);
}

CalcValue& real_unop_b(NumOp op, const CalcValue& v, CalcValue& out) {
    BcdNumber r;
    number_unop_b(value_real_part(v), r, op);
    return set_number(out, r);
}

CalcValue& real_angle_op(NumOp op, int32_t angle_unit, const CalcValue& v, CalcValue& out) {
    BcdNumber r;
    number_op_int(angle_unit, r, op, value_real_part(v));
    return set_number(out, r);
}

// The complex path: split (a real operand gets imaginary part 0), the complex dispatch, join
// (no complex mark when the imaginary part comes out 0).
CalcValue& complex_unop(NumOp op, const CalcValue& v, CalcValue& out) {
    CplxPair pair, result;
    value_split_complex(v, pair);
    value_cplx_unop(op, pair, result);
    value_join_complex(result.re, result.im, out);
    return out;
}

// "left code right" on stored numbers.
RelationResult holds(const BcdNumber& left, NumOp code, const BcdNumber& right) {
    // The comparison takes the right operand first, so the arguments are swapped here and callers
    // can write them in reading order: holds(0, NUMOP_LE, x) asks whether 0 <= x.
    return number_compare_op(right, left, code);
}

// The domain tests of the real scalar branch; equal values pass.
enum class Domain { NonNegative, AtLeastOne, UnitInterval };

RelationResult in_domain(Domain domain, const BcdNumber& x) {
    switch (domain) {
        case Domain::NonNegative:
            return holds(number_stored_small_int(0), NUMOP_LE, x);
        case Domain::AtLeastOne:
            return holds(number_stored_small_int(1), NUMOP_LE, x);
        case Domain::UnitInterval: {
            // One test on the magnitude covers both ends of the interval. For x = -0.5 it asks 1
            // >= 0.5 and passes; for x = -2 it asks 1 >= 2 and fails; -1 and 1 both pass.
            BcdNumber magnitude;
            number_unop_b(x, magnitude, NUMOP_ABS);
            return holds(number_stored_small_int(1), NUMOP_GE, magnitude);
        }
    }
    // Reached only with a value outside the enumeration. Undecided is the cautious answer, since
    // the callers turn it into a math error instead of computing.
    return RELATION_UNDECIDED;
}

// √, ln, log: outside the real domain 17 in real mode, else the complex path.
CalcValue& root_log(NumOp op, const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    // A complex operand takes the complex path whatever the mode is; complex_mode matters here
    // only for a negative real number and for the elements of a list.
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            return set_error(out, CALC_ERR_INVALID_TYPE);
        case Kind::List:
            return value_list_root_log(op, v, out, complex_mode);
        case Kind::Complex:
            return complex_unop(op, v, out);
        case Kind::Real:
            break;
    }
    // The test has three outcomes. Zero counts as inside, so ln 0 is left to the number operation
    // to answer. For -4 the test 0 <= -4 is false: real mode gives error 17, and any other mode
    // computes √-4 as a complex number.
    const RelationResult inside = in_domain(Domain::NonNegative, value_real_part(v));
    if (inside == RELATION_UNDECIDED) return set_error(out, CALC_ERR_MATH);
    if (inside == RELATION_FALSE) {
        if (complex_mode == 0) return set_error(out, CALC_ERR_NON_REAL);
        return complex_unop(op, v, out);
    }
    // The square root belongs to the other number dispatcher than ln and log, so the operation
    // code alone does not say which function to call.
    return op == NUMOP_SQRT ? real_unop_b(op, v, out) : real_unop_a(op, v, out);
}

// e^, 10^: complex numbers through the complex path.
CalcValue& exp_like(NumOp op, const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            return set_error(out, CALC_ERR_INVALID_TYPE);
        case Kind::List:
            return value_list_unop(op, v, out, complex_mode);
        case Kind::Complex:
            return complex_unop(op, v, out);
        case Kind::Real:
            break;
    }
    // No domain test comes before this call, because the exponentials are defined for every real
    // number. That is also why complex_mode is needed only by the list worker.
    return real_unop_a(op, v, out);
}

// sin, cos, tan, tan⁻¹ and (with the |x| <= 1 test) sin⁻¹, cos⁻¹; a complex number is 17.
CalcValue& trig(NumOp op, const CalcValue& v, CalcValue& out, int32_t angle_unit,
                uint8_t complex_mode, bool inverse_sine_cosine) {
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            return set_error(out, CALC_ERR_INVALID_TYPE);
        case Kind::List:
            // The list worker for sin⁻¹ and cos⁻¹ is a separate one, since those two need a domain
            // decision for each element, as the scalar branch below makes for its single number.
            if (inverse_sine_cosine)
                return value_list_asin_acos(op, v, out, angle_unit, complex_mode);
            return value_list_trig(op, v, out, angle_unit, complex_mode);
        case Kind::Complex:
            return set_error(out, CALC_ERR_NON_REAL);
        case Kind::Real:
            break;
    }
    // The range is checked before the number operation runs. sin⁻¹ of 2 asks 1 >= 2, which is
    // false, and gives error 17 in every mode; the complex setup does not open a complex path here
    // as it does in root_log.
    if (inverse_sine_cosine) {
        const RelationResult inside = in_domain(Domain::UnitInterval, value_real_part(v));
        if (inside == RELATION_UNDECIDED) return set_error(out, CALC_ERR_MATH);
        if (inside == RELATION_FALSE) return set_error(out, CALC_ERR_NON_REAL);
    }
    return real_angle_op(op, angle_unit, v, out);
}

// The hyperbolic functions; a complex number is 17.
CalcValue& hyperbolic(NumOp op, const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            return set_error(out, CALC_ERR_INVALID_TYPE);
        case Kind::List:
            // cosh⁻¹ and tanh⁻¹ have limited domains and therefore their own list workers; the
            // other hyperbolic functions share the general one.
            if (op == NUMOP_ACOSH) return value_list_acosh(v, out, complex_mode);
            if (op == NUMOP_ATANH) return value_list_atanh(v, out, complex_mode);
            return value_list_unop(op, v, out, complex_mode);
        case Kind::Complex:
            return set_error(out, CALC_ERR_NON_REAL);
        case Kind::Real:
            break;
    }
    // cosh⁻¹ needs x >= 1 and tanh⁻¹ needs |x| <= 1. The end points pass this test, so tanh⁻¹ of 1
    // still reaches the number operation, which has to give the answer for it.
    if (op == NUMOP_ACOSH || op == NUMOP_ATANH) {
        const Domain domain = op == NUMOP_ACOSH ? Domain::AtLeastOne : Domain::UnitInterval;
        const RelationResult inside = in_domain(domain, value_real_part(v));
        if (inside == RELATION_UNDECIDED) return set_error(out, CALC_ERR_MATH);
        if (inside == RELATION_FALSE) return set_error(out, CALC_ERR_NON_REAL);
    }
    return real_unop_a(op, v, out);
}

// Intg, Int, Frac: both parts of a complex number through the complex path.
CalcValue& integer_part(NumOp op, const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            return value_mat_integer_part(op, v, out, complex_mode);
        case Kind::List:
            return value_list_integer_part(op, v, out, complex_mode);
        case Kind::Complex:
            return complex_unop(op, v, out);
        case Kind::Real:
            break;
    }
    return real_unop_a(op, v, out);
}

// x! and logical Not: real numbers only.
CalcValue& real_only_unop(NumOp op, const CalcValue& v, CalcValue& out) {
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            return set_error(out, CALC_ERR_INVALID_TYPE);
        case Kind::List:
            // For a list, is_complex reports the storage of the whole list. It is therefore
            // refused once, before the worker starts and before any result block is needed, and
            // with a different code than a single complex number.
            if (is_complex(v)) return set_error(out, CALC_ERR_COMPLEX_IN_LIST);
            return value_list_real_unop(op, v, out);
        case Kind::Complex:
            return set_error(out, CALC_ERR_NOT_REAL_NUMBER);
        case Kind::Real:
            break;
    }
    return real_unop_a(op, v, out);
}

// The angle marks: the value is taken as given in mark_unit and converted into the angle unit;
// in that same unit it stays as it is.
CalcValue& angle_mark(NumOp op, int32_t mark_unit, const CalcValue& v, CalcValue& out,
                      int32_t angle_unit) {
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            return set_error(out, CALC_ERR_INVALID_TYPE);
        case Kind::List:
            if (is_complex(v)) return set_error(out, CALC_ERR_COMPLEX_IN_LIST);
            return value_list_angle_mark(op, v, out, angle_unit);
        case Kind::Complex:
            return set_error(out, CALC_ERR_NOT_REAL_NUMBER);
        case Kind::Real:
            break;
    }
    // Without this shortcut a value already in the right unit would go through a conversion for
    // nothing. With the degree mark (unit 0) and angle unit 0, 30 comes back as 30; with angle
    // unit 1 it is converted to radians. Lists have no such shortcut here and leave the decision
    // to their worker.
    if (angle_unit == mark_unit) return set_number(out, value_real_part(v));
    return real_angle_op(op, angle_unit, v, out);
}

using RealBinary = void (*)(const BcdNumber& left, const BcdNumber& right, BcdNumber& out);

// The frame of the two-operand real functions: errors (left first), a matrix 62, lists element
// by element when no operand is complex (a complex list 25, a complex number beside a list 67),
// two real numbers through the operation, a complex number 67.
CalcValue& real_binary(uint8_t list_code, CalcValue& out, const CalcValue& left,
                       const CalcValue& right, RealBinary operation) {
    // Both kinds are read before out is written, so out may be either operand. The order of the
    // tests decides which error wins when several apply: an error operand beats a matrix, and a
    // matrix beats everything complex.
    const Kind lk = kind_of(left);
    const Kind rk = kind_of(right);
    if (lk == Kind::Error) return out = left;
    if (rk == Kind::Error) return out = right;
    if (lk == Kind::Matrix || rk == Kind::Matrix) return set_error(out, CALC_ERR_INVALID_TYPE);
    if (lk == Kind::List || rk == Kind::List) {
        // Complex lists are tested before complex numbers, so a complex list beside a complex
        // number gives 25, not 67. After this test a complex operand can only be the scalar beside
        // the list.
        if (is_complex_list(left) || is_complex_list(right)) {
            return set_error(out, CALC_ERR_COMPLEX_IN_LIST);
        }
        if (is_complex(left) || is_complex(right)) return set_error(out, CALC_ERR_NOT_REAL_NUMBER);
        return value_list_real_binop(list_code, left, right, out);
    }
    if (lk == Kind::Complex || rk == Kind::Complex) {
        return set_error(out, CALC_ERR_NOT_REAL_NUMBER);
    }
    BcdNumber r;
    operation(value_real_part(left), value_real_part(right), r);
    return set_number(out, r);
}

// Turns one operation code into a plain function that fits RealBinary. The dispatcher takes the
// right operand first, so 7 rmdr 2 is passed as 2, result, operation, 7; swapping the two would
// compute 2 rmdr 7.
template <NumOp Op>
void binop_a(const BcdNumber& left, const BcdNumber& right, BcdNumber& out) {
    number_binop(right, out, Op, left);
}

// Adapts the argument order of the number layer, result first, to RealBinary, where the result
// comes last. lcm_op does the same.
void gcd_op(const BcdNumber& left, const BcdNumber& right, BcdNumber& out) {
    number_gcd_stored(out, left, right);
}

void lcm_op(const BcdNumber& left, const BcdNumber& right, BcdNumber& out) {
    number_lcm_stored(out, left, right);
}

using BitwiseBinary = void (*)(const BcdNumber& a, const BcdNumber& b, BcdNumber& out);

// The same order of checks as real_binary, but lists are refused together with matrices, so two
// real numbers are the only operands that reach the operation.
CalcValue& bits_binary(CalcValue& out, const CalcValue& left, const CalcValue& right,
                       BitwiseBinary operation) {
    if (kind_of(left) == Kind::Error) return out = left;
    if (kind_of(right) == Kind::Error) return out = right;
    if (is_list_or_matrix(left) || is_list_or_matrix(right)) {
        return set_error(out, CALC_ERR_INVALID_TYPE);
    }
    if (is_complex(left) || is_complex(right)) return set_error(out, CALC_ERR_NOT_REAL_NUMBER);
    BcdNumber r;
    operation(value_real_part(left), value_real_part(right), r);
    return set_number(out, r);
}

// A single number is not treated as a list of one element: the default case gives a real or
// complex number the same error 62 as a matrix.
CalcValue& list_reduce(uint8_t code, const CalcValue& list, CalcValue& out) {
    switch (kind_of(list)) {
        case Kind::Error:
            return out = list;
        case Kind::List:
            if (is_complex(list)) return set_error(out, CALC_ERR_COMPLEX_IN_LIST);
            return value_list_reduce_gcd_lcm(code, list, out);
        default:
            return set_error(out, CALC_ERR_INVALID_TYPE);
    }
}

// The cleared value: no reference, no number.
void clear_value(CalcValue& v) {
    std::memset(v.bytes, 0, sizeof v.bytes);
}

using NumberInPlace = int (*)(BcdNumber& x);

// v is both operand and result, so whatever block it owns must be dealt with here. Every refused
// operand returns 0 with the error stored in v; an error already in v stays as it is. Otherwise
// the return value is the one of the list worker or the number function.
int prob_in_place(CalcValue& v, int code, NumberInPlace number_fn) {
    switch (kind_of(v)) {
        case Kind::Error:
            return 0;
        case Kind::Matrix:
            // The block is freed while v still refers to it. Overwriting v with the error first
            // would lose the handle, and the block could no longer be released.
            value_free(v);
            clear_value(v);
            set_error(v, CALC_ERR_INVALID_TYPE);
            return 0;
        case Kind::List:
            if (is_complex(v)) {
                value_free(v);
                clear_value(v);
                set_error(v, CALC_ERR_COMPLEX_IN_LIST);
                return 0;
            }
            return value_list_prob(v, code);
        case Kind::Complex:
            // A complex number lies entirely inside the value and owns no block, so nothing has to
            // be freed before the error replaces it.
            set_error(v, CALC_ERR_NOT_REAL_NUMBER);
            return 0;
        case Kind::Real:
            break;
    }
    // The number function works on a local copy, which is stored back whatever ok says. An error
    // value it leaves in x therefore reaches v too.
    BcdNumber x = value_real_part(v);
    const int ok = number_fn(x);
    set_number(v, x);
    return ok;
}

// A new real list {first, second} in a 24-byte block; error 4 when no block is free.
CalcValue& make_pair_list(const CalcValue& first, const CalcValue& second, CalcValue& out) {
    // The errors of the steps that produced the two values surface here, the first value's before
    // the second's. Only real parts are taken, so the callers must pass real scalars. Both are
    // read before out is written.
    if (kind_of(first) == Kind::Error) return out = first;
    if (kind_of(second) == Kind::Error) return out = second;
    const BcdNumber pair[2] = {value_real_part(first), value_real_part(second)};
    value_new_list(pair, 2, out);
    return out;
}

// Checks shared by Pol( and Rec(: errors, then lists and matrices 62, then complex 67.
bool polar_args_fail(const CalcValue& a, const CalcValue& b, CalcValue& out) {
    // True means that out already holds the final answer and the caller must return at once. After
    // false, both arguments are real numbers and value_real_part may be used on them without
    // further tests.
    if (kind_of(a) == Kind::Error) {
        out = a;
        return true;
    }
    if (kind_of(b) == Kind::Error) {
        out = b;
        return true;
    }
    if (is_list_or_matrix(a) || is_list_or_matrix(b)) {
        set_error(out, CALC_ERR_INVALID_TYPE);
        return true;
    }
    if (is_complex(a) || is_complex(b)) {
        set_error(out, CALC_ERR_NOT_REAL_NUMBER);
        return true;
    }
    return false;
}

// Frees the block of a temporary list made here (never the caller's values).
void free_temporary(CalcValue& v) {
    if (is_list_or_matrix(v)) value_free(v);
}

// Passed as complex_mode by the functions that are built from other operations, in place of the
// setup byte, so that their inner steps do not depend on the user's real or complex setting.
constexpr uint8_t COMPLEX_RESULTS = 1;

}  // namespace

// --- Roots, exponentials and logarithms ------------------------------------------------------

CalcValue& value_sqrt(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return root_log(NUMOP_SQRT, v, out, complex_mode);
}

CalcValue& value_exp(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return exp_like(NUMOP_EXP, v, out, complex_mode);
}

CalcValue& value_pow10(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return exp_like(NUMOP_POW10, v, out, complex_mode);
}

CalcValue& value_ln(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return root_log(NUMOP_LN, v, out, complex_mode);
}

CalcValue& value_log10(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return root_log(NUMOP_LOG10, v, out, complex_mode);
}

// --- Trigonometric and hyperbolic functions --------------------------------------------------

CalcValue& value_sin(const CalcValue& v, CalcValue& out, int32_t angle_unit, uint8_t complex_mode) {
    return trig(NUMOP_SIN, v, out, angle_unit, complex_mode, false);
}

CalcValue& value_cos(const CalcValue& v, CalcValue& out, int32_t angle_unit, uint8_t complex_mode) {
    return trig(NUMOP_COS, v, out, angle_unit, complex_mode, false);
}

CalcValue& value_tan(const CalcValue& v, CalcValue& out, int32_t angle_unit, uint8_t complex_mode) {
    return trig(NUMOP_TAN, v, out, angle_unit, complex_mode, false);
}

CalcValue& value_atan(const CalcValue& v, CalcValue& out, int32_t angle_unit,
                      uint8_t complex_mode) {
    // tan⁻¹ accepts every real number, so it passes false and skips the |x| <= 1 test that sin⁻¹
    // and cos⁻¹ turn on with true.
    return trig(NUMOP_ATAN, v, out, angle_unit, complex_mode, false);
}

CalcValue& value_asin(const CalcValue& v, CalcValue& out, int32_t angle_unit,
                      uint8_t complex_mode) {
    return trig(NUMOP_ASIN, v, out, angle_unit, complex_mode, true);
}

CalcValue& value_acos(const CalcValue& v, CalcValue& out, int32_t angle_unit,
                      uint8_t complex_mode) {
    return trig(NUMOP_ACOS, v, out, angle_unit, complex_mode, true);
}

CalcValue& value_sinh(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return hyperbolic(NUMOP_SINH, v, out, complex_mode);
}

CalcValue& value_cosh(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return hyperbolic(NUMOP_COSH, v, out, complex_mode);
}

CalcValue& value_tanh(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return hyperbolic(NUMOP_TANH, v, out, complex_mode);
}

CalcValue& value_asinh(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return hyperbolic(NUMOP_ASINH, v, out, complex_mode);
}

CalcValue& value_acosh(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return hyperbolic(NUMOP_ACOSH, v, out, complex_mode);
}

CalcValue& value_atanh(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return hyperbolic(NUMOP_ATANH, v, out, complex_mode);
}

// --- Parts, signs and integer parts ----------------------------------------------------------

CalcValue& value_abs(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            return value_mat_to_real(NUMOP_ABS, v, out, 0, complex_mode);
        case Kind::List:
            return value_list_to_real(NUMOP_ABS, v, out, 0, complex_mode);
        case Kind::Complex: {
            CplxPair pair, result;
            value_split_complex(v, pair);
            value_cplx_unop(NUMOP_ABS, pair, result);
            // The modulus comes back in the real part of the result, so 3+4i gives 5. Storing it
            // with set_number clears the second half of out, which matters when out is the complex
            // operand itself.
            return set_number(out, result.re);
        }
        case Kind::Real:
            break;
    }
    return real_unop_b(NUMOP_ABS, v, out);
}

CalcValue& value_intg(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return integer_part(NUMOP_INTG, v, out, complex_mode);
}

CalcValue& value_int(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return integer_part(NUMOP_INT, v, out, complex_mode);
}

CalcValue& value_frac(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    return integer_part(NUMOP_FRAC, v, out, complex_mode);
}

CalcValue& value_negate(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            // The closing 0 is the workers' n, the number of places for Fix rounding; negation has
            // no use for it.
            return value_mat_map(NUMOP_NEGATE, v, out, complex_mode, 0);
        case Kind::List:
            return value_list_map(NUMOP_NEGATE, v, out, complex_mode, 0);
        case Kind::Complex:
            return complex_unop(NUMOP_NEGATE, v, out);
        case Kind::Real:
            break;
    }
    return real_unop_b(NUMOP_NEGATE, v, out);
}

CalcValue& value_op63(const CalcValue& v, CalcValue& out) {
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            return value_mat_map(NUMOP_TO_EXACT, v, out, 0, 0);
        case Kind::List:
            return value_list_map(NUMOP_TO_EXACT, v, out, 0, 0);
        case Kind::Complex: {
            CplxPair pair;
            value_split_complex(v, pair);
            // Each part is converted on its own and in place, so number_unop_b must accept its
            // operand as its result. The parts are joined again afterwards, which drops the
            // complex mark if the imaginary part is 0.
            number_unop_b(pair.re, pair.re, NUMOP_TO_EXACT);
            number_unop_b(pair.im, pair.im, NUMOP_TO_EXACT);
            value_join_complex(pair.re, pair.im, out);
            return out;
        }
        case Kind::Real:
            break;
    }
    return real_unop_b(NUMOP_TO_EXACT, v, out);
}

CalcValue& value_arg(const CalcValue& v, CalcValue& out, int32_t angle_unit, uint8_t complex_mode) {
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            return value_mat_to_real(VALUE_OP_ARG, v, out, angle_unit, complex_mode);
        case Kind::List:
            return value_list_to_real(VALUE_OP_ARG, v, out, angle_unit, complex_mode);
        case Kind::Real:
        case Kind::Complex:
            break;
    }
    // Real numbers share this path with imaginary part 0. The arctangent takes the imaginary part
    // first: for -3 it gets 0 and -3 and returns half a turn, 180 in degrees, while 3 gives 0.
    // Swapping the parts would give a quarter turn instead.
    CplxPair pair;
    value_split_complex(v, pair);
    BcdNumber r;
    number_atan2_stored(pair.im, r, pair.re, angle_unit);
    return set_number(out, r);
}

// The calculator function with an operand and a result. It shares its name with the one-argument
// accessor used throughout this code, which returns the stored number; the argument count alone
// tells them apart.
CalcValue& value_real_part(const CalcValue& v, CalcValue& out) {
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            return value_mat_to_real(VALUE_OP_REAL_PART, v, out, 0, 0);
        case Kind::List:
            return value_list_to_real(VALUE_OP_REAL_PART, v, out, 0, 0);
        case Kind::Real:
        case Kind::Complex:
            break;
    }
    CplxPair pair;
    value_split_complex(v, pair);
    return set_number(out, pair.re);
}

CalcValue& value_imag_part(const CalcValue& v, CalcValue& out) {
    switch (kind_of(v)) {
        case Kind::Error:
            return out = v;
        case Kind::Matrix:
            return value_mat_to_real(VALUE_OP_IMAG_PART, v, out, 0, 0);
        case Kind::List:
            return value_list_to_real(VALUE_OP_IMAG_PART, v, out, 0, 0);
        case Kind::Real:
        case Kind::Complex:
            break;
    }
    CplxPair pair;
    value_split_complex(v, pair);
    return set_number(out, pair.im);
}

CalcValue& value_conjugate(const CalcValue& v, CalcValue& out) {
    switch (kind_of(v)) {
        case Kind::Error:
        case Kind::Real:
            return out = v;
        case Kind::Matrix:
            // Real storage has no imaginary parts to negate, so the value is its own conjugate and
            // the worker is not called. The list case below follows the same rule.
            if (!is_complex(v)) return out = v;
            return value_mat_map(VALUE_OP_CONJUGATE, v, out, 0, 0);
        case Kind::List:
            if (!is_complex(v)) return out = v;
            return value_list_map(VALUE_OP_CONJUGATE, v, out, 0, 0);
        case Kind::Complex:
            break;
    }
    CplxPair pair;
    value_split_complex(v, pair);
    // Only the imaginary part changes sign: 2+3i becomes 2-3i. The real part passes through
    // untouched, so its exact form is kept.
    number_unop_b(pair.im, pair.im, NUMOP_NEGATE);
    value_join_complex(pair.re, pair.im, out);
    return out;
}

// --- Real-only functions ---------------------------------------------------------------------

CalcValue& value_factorial(const CalcValue& v, CalcValue& out) {
    return real_only_unop(NUMOP_FACTORIAL, v, out);
}

CalcValue& value_not(const CalcValue& v, CalcValue& out) {
    return real_only_unop(NUMOP_NOT, v, out);
}

CalcValue& value_from_degrees(const CalcValue& v, CalcValue& out, int32_t angle_unit) {
    // The second argument is the mark's own unit in the coding of angle_unit: 0 degrees, 1
    // radians, 2 grads. It has to match the operation code, because angle_mark skips the
    // conversion whenever it equals the current unit.
    return angle_mark(NUMOP_FROM_DEGREES, 0, v, out, angle_unit);
}

CalcValue& value_from_radians(const CalcValue& v, CalcValue& out, int32_t angle_unit) {
    return angle_mark(NUMOP_FROM_RADIANS, 1, v, out, angle_unit);
}

CalcValue& value_from_grads(const CalcValue& v, CalcValue& out, int32_t angle_unit) {
    return angle_mark(NUMOP_FROM_GRADS, 2, v, out, angle_unit);
}

// --- Two real operands -----------------------------------------------------------------------

CalcValue& value_rmdr(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    // The operation is named twice, once as a code for the list worker and once as a function for
    // two numbers. Both must name the same operation in this and the following functions, or lists
    // and single numbers would give different answers.
    return real_binary(NUMOP_RMDR, out, left, right, binop_a<NUMOP_RMDR>);
}

CalcValue& value_int_div(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return real_binary(NUMOP_INT_DIV, out, left, right, binop_a<NUMOP_INT_DIV>);
}

CalcValue& value_npr(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return real_binary(NUMOP_NPR, out, left, right, binop_a<NUMOP_NPR>);
}

CalcValue& value_ncr(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return real_binary(NUMOP_NCR, out, left, right, binop_a<NUMOP_NCR>);
}

CalcValue& value_and(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return real_binary(NUMOP_AND, out, left, right, binop_a<NUMOP_AND>);
}

CalcValue& value_or(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return real_binary(NUMOP_OR, out, left, right, binop_a<NUMOP_OR>);
}

CalcValue& value_xor(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return real_binary(NUMOP_XOR, out, left, right, binop_a<NUMOP_XOR>);
}

// gcd and lcm use value-level codes for the list worker and adapter functions for numbers, since
// they are not reached through the two-operand number dispatcher as the functions above are.
CalcValue& value_gcd(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return real_binary(VALUE_OP_GCD, out, left, right, gcd_op);
}

CalcValue& value_lcm(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return real_binary(VALUE_OP_LCM, out, left, right, lcm_op);
}

// --- Base-N bitwise operators ----------------------------------------------------------------

CalcValue& value_bits_and(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return bits_binary(out, left, right, value_bitwise_and);
}

CalcValue& value_bits_or(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return bits_binary(out, left, right, value_bitwise_or);
}

CalcValue& value_bits_xor(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return bits_binary(out, left, right, value_bitwise_xor);
}

CalcValue& value_bits_xnor(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    return bits_binary(out, left, right, value_bitwise_xnor);
}

CalcValue& value_bits_not(CalcValue& out, const CalcValue& v) {
    // Follows the order of checks in bits_binary: error, then list or matrix, then complex number.
    if (kind_of(v) == Kind::Error) return out = v;
    if (is_list_or_matrix(v)) return set_error(out, CALC_ERR_INVALID_TYPE);
    if (is_complex(v)) return set_error(out, CALC_ERR_NOT_REAL_NUMBER);
    BcdNumber r;
    value_bitwise_not(value_real_part(v), r);
    return set_number(out, r);
}

// --- List reductions -------------------------------------------------------------------------

CalcValue& value_list_gcd(const CalcValue& list, CalcValue& out) {
    return list_reduce(VALUE_OP_GCD, list, out);
}

CalcValue& value_list_lcm(const CalcValue& list, CalcValue& out) {
    return list_reduce(VALUE_OP_LCM, list, out);
}

// --- Functions built on other operations -----------------------------------------------------

CalcValue& value_reciprocal(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    if (kind_of(v) == Kind::Matrix) {
        // The inverse takes a new block; a temporary operand that out replaces goes.
        const McsHandle replaced = value_replaced_block(out, v, nullptr);
        // The operand is copied because v and out may be the same value. The replaced handle was
        // taken before anything was written, as it could not be found once out is overwritten.
        const CalcValue m = v;
        CalcValue inverse{};
        mat_inverse(inverse, m);
        // The old block may hold the elements of m, so it can go only after mat_inverse has read
        // them.
        mcs_block_free(replaced);
        return out = inverse;
    }
    // Everything but a matrix is computed as 1 ÷ v, so errors, lists, complex numbers and a zero
    // divisor are all handled by the division.
    const CalcValue one = number_value_of(number_stored_small_int(1));
    return value_div(one, v, out, complex_mode);
}

CalcValue& value_cbrt(const CalcValue& v, CalcValue& out, uint8_t complex_mode) {
    if (kind_of(v) == Kind::Matrix) return set_error(out, CALC_ERR_INVALID_TYPE);
    BcdNumber third;
    // The exponent is the exact fraction 1⌟3 and not the decimal 0.333..., which would make the
    // cube root of 8 only approximately 2. For a negative number in real mode, value_pow looks for
    // an odd root, so -8 can give -2; otherwise the complex power is used.
    number_binop_b(number_stored_small_int(1), number_stored_small_int(3), third, NUMOP_FRACTION);
    const CalcValue exponent = number_value_of(third);
    return value_pow(v, exponent, out, complex_mode);
}

CalcValue& value_xroot(CalcValue& out, const CalcValue& x, const CalcValue& y,
                       uint8_t complex_mode) {
    // The root is computed as y ^ (1⌟x): for x = 3 and y = 8 the exponent is 1⌟3. It is built in a
    // local value before out is written, so out may be x or y. An error in x, or one from forming
    // the fraction, ends the function before the power is tried.
    const CalcValue one = number_value_of(number_stored_small_int(1));
    CalcValue exponent{};
    value_fraction(one, x, exponent, complex_mode);
    if (kind_of(exponent) == Kind::Error) return out = exponent;
    // A matrix can be raised only to an integer, and it is the exponent that must be one, not x. x
    // = 2 gives 1⌟2 and is refused, while x = 1⌟2 gives 2 and squares the matrix.
    if (kind_of(y) == Kind::Matrix) {
        uint16_t code = CALC_OK;
        if (is_list_or_matrix(exponent)) {
            code = CALC_ERR_INVALID_TYPE;
        } else if (is_complex(exponent)) {
            code = CALC_ERR_NOT_REAL_NUMBER;
        } else if (value_is_integer(value_real_part(exponent)) == 0) {
            code = CALC_ERR_INVALID_SETTING;
        }
        if (code != CALC_OK) {
            // When x is a list, the exponent is a list with a block of its own. It must be
            // released on this exit as well as after the power below.
            free_temporary(exponent);
            return set_error(out, code);
        }
    }
    value_pow(y, exponent, out, complex_mode);
    // The power still reads the exponent's elements while it runs, so the block is freed only
    // after it has returned.
    free_temporary(exponent);
    return out;
}

CalcValue& value_pol(CalcValue& out, const CalcValue& x, const CalcValue& y, int32_t angle_unit) {
    if (polar_args_fail(x, y, out)) return out;
    CalcValue z{};
    // The point is treated as the complex number x + yi, whose modulus and argument are the polar
    // coordinates. With x = 3, y = 4 and degrees, r is 5 and theta about 53.13. If y is 0 the
    // joined value is real, which value_abs and value_arg also accept.
    value_join_complex(value_real_part(x), value_real_part(y), z);
    CalcValue r{}, theta{};
    value_abs(z, r, COMPLEX_RESULTS);
    // Only the radius is brought to mixed fraction form; the angle is stored as value_arg returns
    // it.
    value_to_mixed(r, r);
    value_arg(z, theta, angle_unit, COMPLEX_RESULTS);
    return make_pair_list(r, theta, out);
}

CalcValue& value_rec(CalcValue& out, const CalcValue& r, const CalcValue& theta,
                     int32_t angle_unit) {
    if (polar_args_fail(r, theta, out)) return out;
    // Both coordinates are built in locals, since out may be r or theta and each is needed twice.
    // With r = 2 and theta = 60 degrees, x is 2 × 0.5 = 1 and y is 2 × sin 60, or √3. An error in
    // either step passes through the later ones and comes out of make_pair_list.
    CalcValue x{}, y{};
    value_cos(theta, x, angle_unit, COMPLEX_RESULTS);
    value_mul(r, x, x, COMPLEX_RESULTS);
    value_to_mixed(x, x);
    value_sin(theta, y, angle_unit, COMPLEX_RESULTS);
    value_mul(r, y, y, COMPLEX_RESULTS);
    value_to_mixed(y, y);
    return make_pair_list(x, y, out);
}

CalcValue& value_from_polar(int32_t angle_unit, const CalcValue& r, const CalcValue& theta,
                            CalcValue& out) {
    if (kind_of(r) == Kind::Error) return out = r;
    if (kind_of(theta) == Kind::Error) return out = theta;
    if (kind_of(r) == Kind::Matrix || kind_of(theta) == Kind::Matrix) {
        return set_error(out, CALC_ERR_INVALID_TYPE);
    }
    // Covers complex numbers and complex lists alike, with the polar error and not the codes 67
    // and 25 that the real-only functions use.
    if (is_complex(r) || is_complex(theta)) return set_error(out, CALC_ERR_INVALID_POLAR);
    const CalcValue zero = number_value_of(number_stored_small_int(0));
    if (kind_of(r) == Kind::List) {
        // The number of negative moduli: the sum of the list r < 0.
        CalcValue negative{}, count{};
        // The relation gives 1 for each negative modulus and 0 for the others, so the sum counts
        // them: {1, -2, -3} becomes {0, 1, 1} with sum 2, and the whole list is refused.
        value_lt(negative, r, zero);
        value_list_sum(negative, count);
        // Freed as soon as it has been summed, before the two exits below, which would otherwise
        // leave the block allocated.
        free_temporary(negative);
        if (kind_of(count) == Kind::Error) return out = count;
        // The test is for anything but false, so an undecided comparison is refused too. The
        // scalar branch uses the same form; a modulus of 0 gives 0 > 0, which is false, and is
        // accepted.
        if (holds(value_real_part(count), NUMOP_GT, value_real_part(zero)) != RELATION_FALSE) {
            return set_error(out, CALC_ERR_INVALID_POLAR);
        }
    } else if (holds(value_real_part(zero), NUMOP_GT, value_real_part(r)) != RELATION_FALSE) {
        return set_error(out, CALC_ERR_INVALID_POLAR);
    }

    // Both products are finished before out is written, because out may be r or theta. Each one
    // writes over its own factor, so for lists the temporary block of x or y can be reused instead
    // of a new one being taken for the product.
    CalcValue x{}, y{};
    value_cos(theta, x, angle_unit, COMPLEX_RESULTS);
    value_mul(r, x, x, COMPLEX_RESULTS);
    value_sin(theta, y, angle_unit, COMPLEX_RESULTS);
    value_mul(r, y, y, COMPLEX_RESULTS);
    CalcValue i{};
    value_join_complex(number_stored_small_int(0), number_stored_small_int(1), i);
    // Multiplying by i moves y to the imaginary part, and the addition then completes x + yi,
    // element by element for lists. With r = 2 and theta = 90 degrees, x is 0 and y is 2, so the
    // result is 2i. An error in y or x is passed on by the addition.
    value_mul(y, i, y, COMPLEX_RESULTS);
    value_add(y, x, out, COMPLEX_RESULTS);
    // x and y are lists when r or theta is one. Their blocks are needed until the addition has
    // read them, and they belong to this function alone, so they are released here.
    free_temporary(x);
    free_temporary(y);
    return out;
}

CalcValue& value_round_relative(CalcValue& out, const CalcValue& reference, const CalcValue& x) {
    // x is checked first although reference is the earlier parameter, so when both are errors the
    // one in x is returned.
    if (kind_of(x) == Kind::Error) return out = x;
    if (kind_of(reference) == Kind::Error) return out = reference;
    if (is_list_or_matrix(x)) return set_error(out, CALC_ERR_INVALID_TYPE);
    const BcdNumber ref = value_real_part(reference);
    CplxPair pair;
    value_split_complex(x, pair);
    const bool complex = is_complex(x);
    number_round_relative_stored(pair.re, ref, pair.re);
    if (!complex) return set_number(out, pair.re);
    // Both parts are rounded against the same reference, not each against its own size. If the
    // imaginary part becomes 0, joining the parts leaves a real number.
    number_round_relative_stored(pair.im, ref, pair.im);
    value_join_complex(pair.re, pair.im, out);
    return out;
}

// --- In-place functions ----------------------------------------------------------------------

int value_prob_p(CalcValue& v) {
    // The code selects the function for the elements of a list and the pointer the one for a
    // single number. As with the two-operand functions, the two must belong together here and in
    // the five functions below.
    return prob_in_place(v, VALUE_PROB_P, number_prob_p);
}
int value_prob_q(CalcValue& v) {
    return prob_in_place(v, VALUE_PROB_Q, number_prob_q);
}
int value_prob_r(CalcValue& v) {
    return prob_in_place(v, VALUE_PROB_R, number_prob_r);
}
int value_prob_t(CalcValue& v) {
    return prob_in_place(v, VALUE_PROB_T, number_prob_t);
}
int value_x_hat(CalcValue& v) {
    return prob_in_place(v, VALUE_PROB_X_HAT, number_x_hat);
}
int value_y_hat(CalcValue& v) {
    return prob_in_place(v, VALUE_PROB_Y_HAT, number_y_hat);
}
