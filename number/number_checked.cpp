// Checked working-form arithmetic: kind tests, one core routine, one rounding, and the
// non-finite results turned into error 3; the power; the comparisons in their three strengths
// (exact on finite numbers, with all kinds, tolerant) and the relational operators. The digit
// work is the core's (core/); conversions to and from the stored form are in number_forms.cpp.
#include "number/number_checked.h"

#include "number/core/bcd_core.h"
#include "number/core/bcd_short.h"

namespace {

// Core routine with the accumulator's extended copy first.
using CoreBinary = void (*)(BcdExtNumber& acc, BcdExtNumber& s);

void core_add(BcdExtNumber& acc, BcdExtNumber& s) {
    bcd_add(s, acc);
}
void core_add_alt(BcdExtNumber& acc, BcdExtNumber& s) {
    bcd_add_alt(s, acc);
}
void core_sub(BcdExtNumber& acc, BcdExtNumber& s) {
    bcd_sub(acc, s);
}
void core_sub_alt(BcdExtNumber& acc, BcdExtNumber& s) {
    bcd_sub_alt(acc, s);
}
void core_mul(BcdExtNumber& acc, BcdExtNumber& s) {
    bcd_mul(acc, s);
}
void core_div(BcdExtNumber& acc, BcdExtNumber& s) {
    bcd_div(acc, s);
}

uint16_t set_error(BcdWorkNumber& x, uint16_t code) {
    x = BcdWorkNumber{};
    x.mant[0] = WORK_ERROR;
    x.exp = code;
    return code;
}

// The operand tests every checked binary operation starts with: acc's own error is kept, s's
// error is copied into acc, and any other kind that is not a finite number makes acc error 3.
// Returns true when acc now holds the outcome.
bool checked_operands(const BcdWorkNumber& s, BcdWorkNumber& acc, uint16_t& code) {
    const int acc_class = bcd_classify(acc);
    if (acc_class == BCD_CLASS_ERROR) {
        code = bcd_error_code(acc);
        return true;
    }
    const int s_class = bcd_classify(s);
    if (s_class == BCD_CLASS_ERROR) {
        acc = s;
        code = bcd_error_code(acc);
        return true;
    }
    // The core reads an infinity's or a truth value's kind nibble as a digit and could return
    // a finite-looking number, so such operands never reach it.
    if (acc_class != BCD_CLASS_FINITE || s_class != BCD_CLASS_FINITE) {
        code = set_error(acc, CALC_ERR_MATH);
        return true;
    }
    return false;
}

// Rounds the core's result once, packs it into acc and turns a non-finite result into error 3.
uint16_t finish(BcdExtNumber& result, BcdWorkNumber& acc) {
    bcd_round(result);
    bcd_pack(result, acc);
    // Overflow leaves an infinity, a zero divisor the UNDEF kind.
    if (bcd_classify(acc) != BCD_CLASS_FINITE) return set_error(acc, CALC_ERR_MATH);
    return CALC_OK;
}

// The one-pass routine for short operands, with the general core routine behind it.
using ShortBinary = bool (*)(const BcdWorkNumber& s, BcdWorkNumber& acc);

// The general road: operand tests, the core routine and one rounding. Kept out of line so
// that the common path of checked_binary needs no stack frame.
[[gnu::noinline]] uint16_t checked_general(const BcdWorkNumber& s, BcdWorkNumber& acc,
                                           CoreBinary op) {
    uint16_t code = CALC_OK;
    if (checked_operands(s, acc, code)) return code;
    BcdExtNumber a;
    BcdExtNumber b;
    bcd_unpack(acc, a);
    bcd_unpack(s, b);
    op(a, b);
    return finish(a, acc);
}

uint16_t checked_binary(const BcdWorkNumber& s, BcdWorkNumber& acc, ShortBinary short_op,
                        CoreBinary op) {
    // The short routine takes only finite operands, which pass the operand tests untouched.
    if (short_op(s, acc)) return CALC_OK;
    return checked_general(s, acc, op);
}

bool short_add(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return bcd_short::short_add(s, acc, false, false);
}
bool short_add_alt(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return bcd_short::short_add(s, acc, false, true);
}
bool short_sub(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return bcd_short::short_add(s, acc, true, false);
}
bool short_sub_alt(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return bcd_short::short_add(s, acc, true, true);
}

}  // namespace

CmpCode number_cmp_finite(const BcdWorkNumber& a, BcdWorkNumber& b) {
    if (bcd_classify(b) == BCD_CLASS_ERROR) return CMP_NOT_COMPARABLE;
    if (bcd_classify(a) == BCD_CLASS_ERROR) {
        b = a;
        return CMP_NOT_COMPARABLE;
    }
    return static_cast<CmpCode>(bcd_compare(b, a));
}

uint16_t number_add(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return checked_binary(s, acc, short_add, core_add);
}

uint16_t number_add_alt(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return checked_binary(s, acc, short_add_alt, core_add_alt);
}

uint16_t number_sub(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return checked_binary(s, acc, short_sub, core_sub);
}

uint16_t number_sub_alt(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return checked_binary(s, acc, short_sub_alt, core_sub_alt);
}

uint16_t number_mul(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return checked_binary(s, acc, bcd_short_mul, core_mul);
}

uint16_t number_div(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return checked_binary(s, acc, bcd_short_div, core_div);
}

// --- Power ----------------------------------------------------------------------------------

namespace {

bool is_integer(const BcdWorkNumber& x) {
    BcdExtNumber fraction;
    bcd_unpack(x, fraction);
    bcd_frac(fraction);
    return bcd_zero_test_ext(fraction);
}

}  // namespace

uint16_t number_pow(const BcdWorkNumber& exponent, BcdWorkNumber& base) {
    uint16_t code = CALC_OK;
    if (checked_operands(exponent, base, code)) return code;
    if (base.exp == 0) {
        // 0^0 and 0^-n have no value; 0^n for n > 0 is 0.
        if (bcd_sign_test(exponent) != CMP_GREATER) return set_error(base, CALC_ERR_MATH);
        return CALC_OK;
    }
    if (exponent.exp == 0) {
        base = number_constants[NCONST_ONE];
        return CALC_OK;
    }
    if (bcd_sign_test(base) == CMP_LESS && !is_integer(exponent)) {
        return set_error(base, CALC_ERR_NON_REAL);
    }
    BcdExtNumber a;
    BcdExtNumber b;
    bcd_unpack(base, a);
    bcd_unpack(exponent, b);
    bcd_pow(a, b);
    return finish(a, base);
}

// --- Comparisons ----------------------------------------------------------------------------

namespace {

bool is_truth_value(int kind) {
    return kind == BCD_CLASS_TRUE || kind == BCD_CLASS_FALSE;
}

bool is_infinity(int kind) {
    return kind == BCD_CLASS_PLUS_INF || kind == BCD_CLASS_MINUS_INF;
}

void set_undef(BcdWorkNumber& x) {
    x = BcdWorkNumber{};
    x.mant[0] = WORK_UNDEF;
}

// The pairs that neither ordering nor equality can decide. x is told why: a truth value used
// as a number is error 32 unless UNDEF is involved; everything else (two equal infinities,
// UNDEF) is UNDEF.
CmpCode undecided(BcdWorkNumber& x, int x_kind, int y_kind) {
    if (y_kind == BCD_CLASS_OTHER || (!is_truth_value(x_kind) && !is_truth_value(y_kind))) {
        set_undef(x);
    } else {
        set_error(x, CALC_ERR_BOOL_AS_NUMBER);
    }
    return CMP_NOT_COMPARABLE;
}

bool is_finite(const BcdWorkNumber& x) {
    return bcd_classify(x) == BCD_CLASS_FINITE;
}

// number_compare_tol, leaving the reason for a 240 (an error, UNDEF) in reason.
CmpCode compare_tol(const BcdWorkNumber& a, const BcdWorkNumber& b, BcdWorkNumber& reason) {
    reason = b;
    if (!is_finite(a) || !is_finite(b)) return number_compare(reason, a);
    if (number_sub_alt(a, reason) == CALC_OK) return static_cast<CmpCode>(bcd_sign_test(reason));
    // The difference overflowed: the operands are far apart and the exact order is the answer.
    return static_cast<CmpCode>(bcd_compare(b, a));
}

// number_equal_tol, leaving the reason for a 240 in reason.
CmpCode equal_tol(const BcdWorkNumber& a, const BcdWorkNumber& b, BcdWorkNumber& reason) {
    reason = a;
    if (!is_finite(a) || !is_finite(b)) return number_equal_code(reason, b);
    if (number_sub_alt(b, reason) == CALC_OK) return reason.exp == 0 ? CMP_EQUAL : CMP_NOT_EQUAL;
    return static_cast<CmpCode>(bcd_equal(a, b));
}

using TolerantTest = CmpCode (*)(const BcdWorkNumber& a, const BcdWorkNumber& b,
                                 BcdWorkNumber& reason);

// A relational operator: r becomes 1 when the code of the test has a bit of holds, else 0.
// The operands are passed to the test in the order that makes its code that of r against s.
uint16_t relation(BcdWorkNumber& r, const BcdWorkNumber& s, TolerantTest test, bool swap,
                  uint8_t holds) {
    if (bcd_classify(r) == BCD_CLASS_ERROR) return bcd_error_code(r);
    if (bcd_classify(s) == BCD_CLASS_ERROR) {
        r = s;
        return bcd_error_code(r);
    }
    BcdWorkNumber reason;
    const CmpCode code = swap ? test(s, r, reason) : test(r, s, reason);
    if (code == CMP_NOT_COMPARABLE) {
        // A relation that cannot be decided is no truth value: report it instead of 0.
        if (bcd_classify(reason) == BCD_CLASS_ERROR) {
            r = reason;
            return bcd_error_code(r);
        }
        return set_error(r, CALC_ERR_MATH);
    }
    r = number_constants[(code & holds) != 0 ? NCONST_ONE : NCONST_ZERO];
    return CALC_OK;
}

}  // namespace

CmpCode number_equal_finite(BcdWorkNumber& x, const BcdWorkNumber& y) {
    if (bcd_classify(x) == BCD_CLASS_ERROR) return CMP_NOT_COMPARABLE;
    if (bcd_classify(y) == BCD_CLASS_ERROR) {
        x = y;
        return CMP_NOT_COMPARABLE;
    }
    return static_cast<CmpCode>(bcd_equal(x, y));
}

CmpCode number_sign_or_error(const BcdWorkNumber& x) {
    if (bcd_classify(x) == BCD_CLASS_ERROR) return CMP_NOT_COMPARABLE;
    return static_cast<CmpCode>(bcd_sign_test(x));
}

CmpCode number_zero_test(const BcdWorkNumber& x) {
    if (bcd_classify(x) == BCD_CLASS_ERROR) return CMP_NOT_COMPARABLE;
    return x.exp == 0 ? CMP_EQUAL : CMP_NOT_EQUAL;
}

CmpCode number_compare(BcdWorkNumber& x, const BcdWorkNumber& y) {
    const int x_kind = bcd_classify(x);
    if (x_kind == BCD_CLASS_ERROR) return CMP_NOT_COMPARABLE;
    const int y_kind = bcd_classify(y);
    if (y_kind == BCD_CLASS_ERROR) {
        x = y;
        return CMP_NOT_COMPARABLE;
    }
    switch (x_kind) {
        case BCD_CLASS_FINITE:
            if (y_kind == BCD_CLASS_FINITE) return static_cast<CmpCode>(bcd_compare(x, y));
            if (y_kind == BCD_CLASS_PLUS_INF) return CMP_LESS;
            if (y_kind == BCD_CLASS_MINUS_INF) return CMP_GREATER;
            break;
        case BCD_CLASS_MINUS_INF:
            if (y_kind == BCD_CLASS_FINITE || y_kind == BCD_CLASS_PLUS_INF) return CMP_LESS;
            break;
        case BCD_CLASS_PLUS_INF:
            if (y_kind == BCD_CLASS_FINITE || y_kind == BCD_CLASS_MINUS_INF) return CMP_GREATER;
            break;
        case BCD_CLASS_OTHER:
            set_undef(x);
            return CMP_NOT_COMPARABLE;
        default:
            break;
    }
    return undecided(x, x_kind, y_kind);
}

CmpCode number_sign_code(BcdWorkNumber& x) {
    switch (bcd_classify(x)) {
        case BCD_CLASS_ERROR:
            return CMP_NOT_COMPARABLE;
        case BCD_CLASS_TRUE:
        case BCD_CLASS_FALSE:
            set_error(x, CALC_ERR_BOOL_AS_NUMBER);
            return CMP_NOT_COMPARABLE;
        case BCD_CLASS_PLUS_INF:
            return CMP_GREATER;
        case BCD_CLASS_MINUS_INF:
            return CMP_LESS;
        case BCD_CLASS_FINITE:
            return static_cast<CmpCode>(bcd_sign_test(x));
        default:
            set_undef(x);
            return CMP_NOT_COMPARABLE;
    }
}

CmpCode number_equal_code(BcdWorkNumber& x, const BcdWorkNumber& y) {
    const int x_kind = bcd_classify(x);
    if (x_kind == BCD_CLASS_ERROR) return CMP_NOT_COMPARABLE;
    const int y_kind = bcd_classify(y);
    if (y_kind == BCD_CLASS_ERROR) {
        x = y;
        return CMP_NOT_COMPARABLE;
    }
    if (x_kind == BCD_CLASS_FINITE) {
        if (y_kind == BCD_CLASS_FINITE) return static_cast<CmpCode>(bcd_equal(x, y));
        if (is_infinity(y_kind)) return CMP_NOT_EQUAL;
    } else if (is_infinity(x_kind)) {
        if (y_kind == BCD_CLASS_FINITE || (is_infinity(y_kind) && y_kind != x_kind)) {
            return CMP_NOT_EQUAL;
        }
    } else if (x_kind == BCD_CLASS_OTHER) {
        set_undef(x);
        return CMP_NOT_COMPARABLE;
    }
    return undecided(x, x_kind, y_kind);
}

CmpCode number_zero_code(BcdWorkNumber& x) {
    switch (bcd_classify(x)) {
        case BCD_CLASS_ERROR:
            return CMP_NOT_COMPARABLE;
        case BCD_CLASS_TRUE:
        case BCD_CLASS_FALSE:
            set_error(x, CALC_ERR_BOOL_AS_NUMBER);
            return CMP_NOT_COMPARABLE;
        case BCD_CLASS_PLUS_INF:
        case BCD_CLASS_MINUS_INF:
            return CMP_NOT_EQUAL;
        case BCD_CLASS_FINITE:
            return x.exp == 0 ? CMP_EQUAL : CMP_NOT_EQUAL;
        default:
            set_undef(x);
            return CMP_NOT_COMPARABLE;
    }
}

CmpCode number_equal_tol(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    BcdWorkNumber reason;
    return equal_tol(a, b, reason);
}

CmpCode number_compare_tol(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    BcdWorkNumber reason;
    return compare_tol(a, b, reason);
}

// number_compare_tol (s, r) is the code of r against s; number_equal_tol is symmetric.
uint16_t number_op_eq(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return relation(r, s, equal_tol, false, CMP_EQUAL);
}

uint16_t number_op_ne(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return relation(r, s, equal_tol, false, CMP_NOT_EQUAL);
}

uint16_t number_op_lt(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return relation(r, s, compare_tol, true, CMP_LESS);
}

uint16_t number_op_gt(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return relation(r, s, compare_tol, true, CMP_GREATER);
}

uint16_t number_op_le(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return relation(r, s, compare_tol, true, CMP_EQUAL | CMP_LESS);
}

uint16_t number_op_ge(BcdWorkNumber& r, const BcdWorkNumber& s) {
    return relation(r, s, compare_tol, true, CMP_EQUAL | CMP_GREATER);
}
