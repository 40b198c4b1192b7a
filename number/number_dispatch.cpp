// The number dispatchers and the stored-number wrappers: error operands first, then the
// conversion to the working form (A plain decimal, B exact forms kept), one operation on the
// working copy of the left operand (or of x), and the conversion back with the stored range
// rules. The operations are elsewhere; this file only routes.
#include "number/number_dispatch.h"

#include <initializer_list>

#include "base/system_state.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_integer.h"
#include "number/exact/exact_ops.h"
#include "number/exact/exact_pi.h"
#include "number/exact/exact_recognize.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_units.h"
#include "number/number_utils.h"

namespace {

// Unpacks stored numbers into local working numbers, picks one routine by operation code and packs
// the working number which that routine changed in place. The public functions drop the code a
// routine returns, so a failure reaches the caller only as an error held in the working number,
// which number_from_work turns into a stored error value. Operands are read before out is written,
// which is why out may share storage with an operand. The comparisons write no number and answer
// with an enum instead. The only setting read is system_state.exact_results, and it matters only
// for tangent, inverse sine and inverse cosine.
constexpr uint8_t STORED_COMPLEX_MARK = 0x80;
// Lies just outside the -99..99 that number_exponent_stored otherwise returns, so it cannot be
// mistaken for an exponent.
constexpr int32_t EXPONENT_UNAVAILABLE = -100;

// Only the low byte of the code is stored. It must not be 0: the image F0 00 is no error to
// number_is_error, and the conversions read it as the number zero.
void set_stored_error(BcdNumber& out, CalcErrorCode code) {
    out = number_stored_error(static_cast<uint8_t>(code));
}

// Copies the first error among the operands, in the order given, to out. True when one was
// found.
bool copy_first_error(BcdNumber& out, std::initializer_list<const BcdNumber*> operands) {
    for (const BcdNumber* const x : operands) {
        if (number_is_error(*x)) {
            // out may be the storage of another operand, so nothing may be read from the operands
            // after this copy; the immediate return ensures that.
            out = *x;
            return true;
        }
    }
    return false;
}

// The result of a code that the dispatcher does not accept.
uint16_t unknown_code(BcdWorkNumber& x) {
    // Leaves the error in the working number as well as returning it. The callers ignore the
    // return value, so it is x that carries error 3 into the stored result.
    return number_make_error(CALC_ERR_MATH, x);
}

// Form-A operation of code op on the working copies: l = l op r.
uint16_t binop_a(NumOp op, BcdWorkNumber& l, const BcdWorkNumber& r) {
    // Some routines take (l, r) and others (r, l). The result lands in l either way, since r is
    // const; check the parameter order of a routine before adding a case, because both arguments
    // have the same type and the compiler accepts a swap.
    switch (op) {
        case NUMOP_ADD:
            return number_op_add(l, r);
        case NUMOP_SUB:
            return number_op_sub(l, r);
        case NUMOP_MUL:
            return number_op_mul(l, r);
        case NUMOP_DIV:
            return number_op_div(l, r);
        case NUMOP_POW:
            return number_op_pow(l, r);
        case NUMOP_EQ:
            return number_op_eq(l, r);
        case NUMOP_NE:
            return number_op_ne(l, r);
        case NUMOP_LT:
            return number_op_lt(l, r);
        case NUMOP_GT:
            return number_op_gt(l, r);
        case NUMOP_LE:
            return number_op_le(l, r);
        case NUMOP_GE:
            return number_op_ge(l, r);
        case NUMOP_NPR:
            return number_npr(r, l);
        case NUMOP_NCR:
            return number_ncr(r, l);
        case NUMOP_AND:
            return number_and(l, r);
        case NUMOP_OR:
            return number_or(l, r);
        case NUMOP_XOR:
            return number_xor(l, r);
        case NUMOP_RMDR:
            return number_rmdr(r, l);
        case NUMOP_ADD_ALT:
            return number_add_alt(r, l);
        case NUMOP_SUB_ALT:
            return number_sub_alt(r, l);
        case NUMOP_INT_DIV:
            return number_int_div(l, r);
        default:
            return unknown_code(l);
    }
}

// Form-B operation of code op on the working copies: l = l op r.
uint16_t binop_b(NumOp op, BcdWorkNumber& l, const BcdWorkNumber& r) {
    // The order of arguments is not that of binop_a: add, subtract, multiply and divide take (r,
    // l) here but (l, r) there. A case copied from one switch to the other can therefore swap the
    // operands.
    switch (op) {
        case NUMOP_ADD:
            return number_b_add(r, l);
        case NUMOP_SUB:
            return number_b_sub(r, l);
        case NUMOP_MUL:
            return number_b_mul(r, l);
        case NUMOP_DIV:
            return number_b_div(r, l);
        case NUMOP_POW:
            return number_b_pow(l, r);
        case NUMOP_EQ:
            return number_b_op_eq(l, r);
        case NUMOP_NE:
            return number_b_op_ne(l, r);
        case NUMOP_LT:
            return number_b_op_lt(l, r);
        case NUMOP_GT:
            return number_b_op_gt(l, r);
        case NUMOP_LE:
            return number_b_op_le(l, r);
        case NUMOP_GE:
            return number_b_op_ge(l, r);
        case NUMOP_FRACTION:
            return number_b_fraction(r, l);
        case NUMOP_NPR:
            return number_b_npr(r, l);
        case NUMOP_NCR:
            return number_b_ncr(r, l);
        case NUMOP_AND:
            return number_b_and(l, r);
        case NUMOP_OR:
            return number_b_or(l, r);
        case NUMOP_XOR:
            return number_b_xor(l, r);
        case NUMOP_RMDR:
            return number_b_rmdr(r, l);
        case NUMOP_ADD_ALT:
            return number_b_add_alt(r, l);
        case NUMOP_SUB_ALT:
            return number_b_sub_alt(r, l);
        case NUMOP_INT_DIV:
            return number_b_int_div(l, r);
        case NUMOP_POW_NEGATIVE_BASE:
            return number_b_pow_negative_base(l, r);
        default:
            return unknown_code(l);
    }
}

// Form-A operation of code op in place: x = op(x). Codes that need an angle unit are not accepted
// here; they go through op_int.
uint16_t unop_a(NumOp op, BcdWorkNumber& x) {
    switch (op) {
        case NUMOP_SQRT:
            return number_sqrt(x);
        case NUMOP_EXP:
            return number_exp(x);
        case NUMOP_LN:
            return number_ln(x);
        case NUMOP_LOG10:
            return number_log10(x);
        case NUMOP_SINH:
            return number_sinh(x);
        case NUMOP_COSH:
            return number_cosh(x);
        case NUMOP_TANH:
            return number_tanh(x);
        case NUMOP_ASINH:
            return number_asinh(x);
        case NUMOP_ACOSH:
            return number_acosh(x);
        case NUMOP_ATANH:
            return number_atanh(x);
        case NUMOP_ABS:
            return number_abs(x);
        case NUMOP_SIGNUM:
            return number_signum(x);
        case NUMOP_INTG:
            return number_intg(x);
        case NUMOP_INT:
            return number_int(x);
        case NUMOP_FRAC:
            return number_frac(x);
        case NUMOP_POW10:
            return number_pow10(x);
        case NUMOP_ROUND_INT:
            return number_round_int(x);
        case NUMOP_FACTORIAL:
            return number_factorial(x);
        case NUMOP_NOT:
            // Success is reported whatever number_not does, as its case does not use a result
            // code.
            number_not(x);
            return CALC_OK;
        case NUMOP_CLEAN_TAIL:
            return number_clean_tail(x);
        case NUMOP_LN_1P:
            return number_ln_1p(x);
        case NUMOP_LOG10_1P:
            return number_log10_1p(x);
        case NUMOP_NEGATE:
            return number_negate(x);
        case NUMOP_POW10_M1:
            return number_pow10_m1(x);
        default:
            return unknown_code(x);
    }
}

// Form-B operation of code op in place: x = op(x). It accepts far fewer codes than unop_a:
// NUMOP_EXP, for example, ends in error 3 here, so a caller must choose the dispatcher by the code
// and not only by the form it wants.
uint16_t unop_b(NumOp op, BcdWorkNumber& x) {
    switch (op) {
        case NUMOP_SQRT:
            return number_b_sqrt(x);
        case NUMOP_ABS:
            return number_b_abs(x);
        case NUMOP_CLEAN_TAIL:
            return number_b_clean_tail(x);
        case NUMOP_NEGATE:
            return number_b_negate(x);
        case NUMOP_TO_DECIMAL:
            return number_to_decimal_form(x);
        case NUMOP_ROOT_PI_TO_DECIMAL:
            return number_b_root_pi_to_decimal(x);
        case NUMOP_TO_EXACT:
            return number_b_op63(x, number_constants[NCONST_ZERO]);
        default:
            return unknown_code(x);
    }
}

bool exact_results_on() {
    // Only the value 1 switches exact results on; any other value counts as off.
    return system_state.exact_results == 1;
}

// Tangent and the inverse sine and cosine compute in decimal; while exact results are on, the
// special angles then take their exact values (a table step after tan, a pi-form step after
// sin⁻¹ and cos⁻¹).
uint16_t op_int(int32_t unit, NumOp op, BcdWorkNumber& x) {
    switch (op) {
        case NUMOP_SIN:
            return number_b_sin(x, unit);
        case NUMOP_COS:
            return number_b_cos(x, unit);
        case NUMOP_TAN: {
            const uint16_t code = number_tan(unit, x);
            // The exact step runs only after a successful tangent. On failure x is left as
            // number_tan left it and the code is passed on.
            return code == 0 && exact_results_on() ? number_b_exact_tan(x) : code;
        }
        case NUMOP_ASIN:
        case NUMOP_ACOS: {
            const uint16_t code = op == NUMOP_ASIN ? number_asin(unit, x) : number_acos(unit, x);
            return code == 0 && exact_results_on() ? number_b_exact_angle(x, unit) : code;
        }
        case NUMOP_ATAN:
            return number_b_atan(x, unit);
        case NUMOP_FROM_DEGREES:
            return number_b_from_degrees(x, unit);
        case NUMOP_FROM_RADIANS:
            return number_b_from_radians(x, unit);
        case NUMOP_FROM_GRADS:
            return number_b_from_grads(x, unit);
        default:
            return unknown_code(x);
    }
}

}  // namespace

// Both operands have the same type, so swapped arguments compile and give a wrong answer without
// an error. For 7 - 2 the call is number_binop(two, out, NUMOP_SUB, seven), which works on l = 7
// and r = 2 and stores 5.
void number_binop(const BcdNumber& right, BcdNumber& out, NumOp op, const BcdNumber& left) {
    if (copy_first_error(out, {&left, &right})) return;
    BcdWorkNumber l;
    BcdWorkNumber r;
    number_to_work_a(left, l);
    number_to_work_a(right, r);
    binop_a(op, l, r);
    number_from_work(l, out);
}

// The left operand comes first here, unlike in number_binop, so changing a call from one to the
// other means reordering its arguments too.
void number_binop_b(const BcdNumber& left, const BcdNumber& right, BcdNumber& out, NumOp op) {
    if (copy_first_error(out, {&left, &right})) return;
    BcdWorkNumber l;
    BcdWorkNumber r;
    number_to_work_b(left, l);
    number_to_work_b(right, r);
    binop_b(op, l, r);
    number_from_work(l, out);
}

void number_unop(BcdNumber& out, NumOp op, const BcdNumber& x) {
    if (copy_first_error(out, {&x})) return;
    BcdWorkNumber w;
    number_to_work_a(x, w);
    unop_a(op, w);
    number_from_work(w, out);
}

void number_unop_b(const BcdNumber& x, BcdNumber& out, NumOp op) {
    if (copy_first_error(out, {&x})) return;
    BcdWorkNumber w;
    number_to_work_b(x, w);
    unop_b(op, w);
    number_from_work(w, out);
}

void number_op_int(int32_t unit, BcdNumber& out, NumOp op, const BcdNumber& x) {
    if (copy_first_error(out, {&x})) return;
    BcdWorkNumber w;
    // An exact x becomes plain decimal here, before the angle operation sees it. The result can
    // still be an exact form, which number_from_work stores as well.
    number_to_work_a(x, w);
    op_int(unit, op, w);
    number_from_work(w, out);
}

RelationResult number_compare_op(const BcdNumber& right, const BcdNumber& left, NumOp code) {
    if (number_is_error(left) || number_is_error(right)) return RELATION_UNDECIDED;
    // The sign nibbles of real numbers are 0, 1, 5 and 6, so negative values do not have this bit
    // set. In a complex pair only the real part carries the mark; an imaginary part passed alone
    // is compared as a real number.
    if ((left.bytes[0] & STORED_COMPLEX_MARK) != 0 || (right.bytes[0] & STORED_COMPLEX_MARK) != 0) {
        return RELATION_UNDECIDED;
    }
    BcdWorkNumber r;
    BcdWorkNumber l;
    number_to_work_a(right, r);
    number_to_work_a(left, l);
    // The code of left against right: 2 left < right, 4 left > right. A failed conversion is
    // reported by -1 alone: the operands may be stored variables or list elements, which a
    // comparison must not change.
    const CmpCode cmp = number_cmp_finite(r, l);
    // Must come before the switch: NE, LE and GE test with !=, so the code 240 would make them
    // true.
    if (cmp == CMP_NOT_COMPARABLE) return RELATION_UNDECIDED;
    const auto holds = [](bool b) { return b ? RELATION_TRUE : RELATION_FALSE; };
    // With left = 3 and right = 5, cmp is CMP_LESS: LT, LE and NE hold, while EQ, GT and GE do
    // not.
    switch (code) {
        case NUMOP_EQ:
            return holds(cmp == CMP_EQUAL);
        case NUMOP_NE:
            return holds(cmp != CMP_EQUAL);
        case NUMOP_LT:
            return holds(cmp == CMP_LESS);
        case NUMOP_GT:
            return holds(cmp == CMP_GREATER);
        case NUMOP_LE:
            return holds(cmp != CMP_GREATER);
        case NUMOP_GE:
            return holds(cmp != CMP_LESS);
        default:
            return RELATION_UNDECIDED;
    }
}

void number_add_cb(const BcdNumber& a, const BcdNumber& b, BcdNumber& out) {
    // The operands change places to suit number_binop, which takes the right one first; a stays
    // the left operand.
    number_binop(b, out, NUMOP_ADD, a);
}

void number_add_b_cb(const BcdNumber& a, const BcdNumber& b, BcdNumber& out) {
    number_binop_b(a, b, out, NUMOP_ADD);
}

void number_sub_cb(const BcdNumber& a, const BcdNumber& b, BcdNumber& out) {
    number_binop(b, out, NUMOP_SUB, a);
}

void number_sub_b_cb(const BcdNumber& a, const BcdNumber& b, BcdNumber& out) {
    number_binop_b(a, b, out, NUMOP_SUB);
}

RelationResult number_lt_cb(const BcdNumber& a, const BcdNumber& b) {
    return number_compare_op(b, a, NUMOP_LT);
}

RelationResult number_gt_cb(const BcdNumber& a, const BcdNumber& b) {
    return number_compare_op(b, a, NUMOP_GT);
}

RelationResult number_le_cb(const BcdNumber& a, const BcdNumber& b) {
    return number_compare_op(b, a, NUMOP_LE);
}

RelationResult number_ge_cb(const BcdNumber& a, const BcdNumber& b) {
    return number_compare_op(b, a, NUMOP_GE);
}

void number_op65_stored(const BcdNumber& base, BcdNumber& out, const BcdNumber& exponent) {
    number_binop_b(base, exponent, out, NUMOP_POW_NEGATIVE_BASE);
}

// An all-zero image is the stored number zero. Comparing it with x gives the code of x against
// zero: for x = -5 zero is the greater, so the answer is 2, and for x = 5 it is 4.
CmpCode number_sign_stored(const BcdNumber& x) {
    return number_compare_stored(BcdNumber{}, x);
}

OrderResult number_compare_tri(const BcdNumber& a, const BcdNumber& b) {
    // 4 from the comparison of b with a means b < a.
    switch (number_compare_stored(b, a)) {
        case CMP_EQUAL:
            return ORDER_EQUAL;
        case CMP_GREATER:
            return ORDER_GREATER;
        // Also takes CMP_NOT_COMPARABLE. With an error operand the answer is therefore -1 in both
        // orders, whereas number_sort_compare gives +1.
        default:
            return ORDER_LESS;
    }
}

void number_gcd_stored(BcdNumber& out, const BcdNumber& a, const BcdNumber& b) {
    if (copy_first_error(out, {&a, &b})) return;
    BcdWorkNumber wa;
    BcdWorkNumber wb;
    number_to_work_a(a, wa);
    number_to_work_a(b, wb);
    // The result replaces the first argument, so wa is the one to store.
    number_gcd(wa, wb);
    number_from_work(wa, out);
}

void number_lcm_stored(BcdNumber& out, const BcdNumber& a, const BcdNumber& b) {
    if (copy_first_error(out, {&a, &b})) return;
    BcdWorkNumber wa;
    BcdWorkNumber wb;
    number_to_work_a(a, wa);
    number_to_work_a(b, wb);
    number_lcm(wa, wb);
    number_from_work(wa, out);
}

void number_atan2_stored(const BcdNumber& y, BcdNumber& out, const BcdNumber& x, int32_t unit) {
    if (copy_first_error(out, {&x, &y})) return;
    BcdWorkNumber wx;
    BcdWorkNumber wy;
    number_to_work_a(x, wx);
    number_to_work_a(y, wy);
    // The angle replaces wx, although y is the first parameter of this wrapper.
    number_b_atan2(wx, unit, wy);
    number_from_work(wx, out);
}

void number_round_digits_stored(const BcdNumber& x, int32_t n, BcdNumber& out) {
    if (copy_first_error(out, {&x})) return;
    BcdWorkNumber w;
    number_to_work_a(x, w);
    number_round_digits(n, w);
    number_from_work(w, out);
}

int32_t number_exponent_stored(const BcdNumber& x) {
    if (number_is_error(x)) return EXPONENT_UNAVAILABLE;
    BcdWorkNumber w;
    number_to_work_a(x, w);
    const int16_t e = number_exponent10(w);  // 5000 for an error
    // Also catches the 5000 that stands for an error, so a failed conversion and a too large
    // exponent give the same answer.
    if (e > 99) return EXPONENT_UNAVAILABLE;
    // The 0 is not distinct from the true exponent of a number such as 5.
    return e < -99 ? 0 : e;
}

void number_scale10_stored(BcdNumber& out, const BcdNumber& x, int16_t n) {
    if (copy_first_error(out, {&x})) return;
    BcdWorkNumber w;
    number_to_work_a(x, w);
    // The working exponent can leave the stored range, and the store then decides: 5E98 with n = 3
    // becomes error 3, and 5E-98 with n = -3 becomes zero.
    number_scale10(w, n);
    number_from_work(w, out);
}

void number_round_fix(uint32_t n, BcdNumber& out, const BcdNumber& x) {
    const BcdNumber value = x;  // out may be x
    // Sets the result for the paths that do no rounding: an error value, and a count above 15,
    // where all 15 mantissa digits would be kept anyway.
    out = value;
    if (number_is_error(value)) return;
    // n is unsigned, so a negative count converted by the caller is a huge value and gets the same
    // error.
    if (n > 10) {
        set_stored_error(out, CALC_ERR_DOMAIN);
        return;
    }
    // Ten places is the most the display shows; there the count means significant digits.
    if (n == 10) {
        number_round_digits_stored(value, 11, out);
        return;
    }
    // The count keeps n + e + 1 significant digits, that is n places after the point.
    const int32_t k = static_cast<int32_t>(n) + number_exponent_stored(value) + 2;
    // For 123.456 and n = 2 the exponent is 2, so k = 6 keeps five digits: 123.46. For 0.004 and n
    // = 1 the exponent is -3 and k = 0: the value is below a tenth of the last place shown, so it
    // can only round to zero. At k = 1 the first digit still decides, so 0.05 with n = 1 goes on
    // to the rounding.
    if (k <= 0) {
        out = BcdNumber{};
    } else if (k <= 15) {
        number_round_digits_stored(value, k, out);
    }
}

void number_mod_exp_stored(BcdNumber& out, const BcdNumber& a, const BcdNumber& b,
                           const BcdNumber& c) {
    if (copy_first_error(out, {&a, &b, &c})) return;
    BcdWorkNumber base;
    BcdWorkNumber exponent;
    BcdWorkNumber modulus;
    number_to_work_a(a, base);
    number_to_work_a(b, exponent);
    number_to_work_a(c, modulus);
    // The modulus is passed first, and the power replaces base.
    number_mod_exp(modulus, base, exponent);
    number_from_work(base, out);
}

void number_unit_convert_stored(BcdNumber& out, const BcdNumber& x, uint32_t from, uint8_t to) {
    if (copy_first_error(out, {&x})) return;
    BcdWorkNumber w;
    number_to_work_a(x, w);
    // Unit codes are bytes: only the low byte of the wider source code counts.
    number_unit_convert(to, w, static_cast<uint8_t>(from));
    number_from_work(w, out);
}
