// Form tests, fraction helpers and the complex dispatch on stored numbers. Each function converts
// its operands to the working form the number layer needs, calls it, and stores the result.
#include "value/value_tests.h"

#include <array>

#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_recognize.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"

// Stored numbers are classified and transformed here, and complex pairs are routed by operation
// code to the number layer. The exact-form tests only read the mark in the first byte, while the
// integer, parity and mixed-fraction tests compute on the value; each test answers 0 for an error
// value. The transforms work on local copies and take their error code from the stored result,
// since storing can itself end in an error. The one shared state used is simp_factor, which
// value_simplify_by_factor both reads and rewrites, so successive calls depend on each other.
BcdNumber simp_factor{};
int32_t simp_factor_used = 0;

namespace {

// The marks are values of the low nibble of byte 0. They must stay consecutive, because
// value_is_exact_form tests them as one range.
constexpr uint8_t MARK_FRACTION = 0xA;
constexpr uint8_t MARK_ROOT = 0xB;
constexpr uint8_t MARK_PI = 0xC;

// The exact-form mark of v, or 0 for an error value (whose low nibble means nothing).
uint8_t exact_mark(const BcdNumber& v) {
    return number_is_error(v) ? 0 : static_cast<uint8_t>(v.bytes[0] & 0x0F);
}

void set_error(BcdNumber& out, uint16_t code) {
    // The whole number is cleared first so that nothing of the old value stays behind the error.
    // The code is cut to one byte, so it must not exceed 255.
    out = BcdNumber{};
    out.bytes[0] = 0xF0;
    out.bytes[1] = static_cast<uint8_t>(code);
}

// x in working form B, changed by op, stored into out. The working code is returned.
template <typename Op>
uint16_t through_work_b(const BcdNumber& v, BcdNumber& out, Op op) {
    BcdWorkNumber x;
    number_to_work_b(v, x);
    op(x);
    // out is written only after op has finished with the local copy, so v and out may be the same
    // number.
    number_from_work(x, out);
    return number_is_error(out) ? out.bytes[1] : 0;
}

CplxWorkPair pair_to_work(const CplxPair& p) {
    CplxWorkPair w;
    number_to_work_b(p.re, w.re);
    number_to_work_b(p.im, w.im);
    return w;
}

void pair_from_work(const CplxWorkPair& w, CplxPair& out) {
    number_from_work(w.re, out.re);
    number_from_work(w.im, out.im);
}

}  // namespace

// --- Tests -------------------------------------------------------------------------------------

int value_is_integer(const BcdNumber& v) {
    if (number_is_error(v)) return 0;
    BcdNumber frac;
    number_unop(frac, NUMOP_FRAC, v);
    if (number_is_error(frac)) return 0;
    // An integer leaves a zero fractional part: 2.5 leaves 0.5 and gives 0, -3 leaves 0 and gives
    // 1.
    return number_compare_stored(frac, BcdNumber{}) == CMP_EQUAL ? 1 : 0;
}

int value_is_even_integer(const BcdNumber& v) {
    if (number_is_error(v)) return 0;
    BcdWorkNumber x;
    number_to_work_b(v, x);
    // Parity is asked only once the number is known to be an integer. 2.5 is therefore neither
    // even nor odd, and a 0 here does not imply an odd number.
    return number_b_is_integer(x) != 0 && number_b_is_even(x) != 0 ? 1 : 0;
}

int value_is_odd_integer(const BcdNumber& v) {
    if (number_is_error(v)) return 0;
    BcdWorkNumber x;
    number_to_work_b(v, x);
    return number_b_is_integer(x) != 0 && number_b_is_odd(x) != 0 ? 1 : 0;
}

int value_is_fraction(const BcdNumber& v) {
    return exact_mark(v) == MARK_FRACTION ? 1 : 0;
}

int value_is_form_b(const BcdNumber& v) {
    return exact_mark(v) == MARK_ROOT ? 1 : 0;
}

int value_is_form_c(const BcdNumber& v) {
    return exact_mark(v) == MARK_PI ? 1 : 0;
}

int value_is_exact_form(const BcdNumber& v) {
    const uint8_t mark = exact_mark(v);
    // The 0 that exact_mark gives for an error value lies below the range, so errors need no test
    // of their own.
    return mark >= MARK_FRACTION && mark <= MARK_PI ? 1 : 0;
}

int value_is_mixed_fraction(const BcdNumber& v) {
    if (number_is_error(v)) return 0;
    BcdWorkNumber x;
    number_to_work_b(v, x);
    if (number_b_is_fraction(x) == 0) return 0;
    FractionParts parts;
    // An unreadable fraction leaves its error in the integer part: no mixed fraction.
    if (number_fraction_parts(x, parts) != 0) return 0;
    // An integer part of 2, as in 2⌟1⌟3, gives 1; a zero integer part means a plain fraction and
    // gives 0.
    return bcd_is_zero(parts.integer) == 1 ? 0 : 1;
}

// --- Fraction helpers ----------------------------------------------------------------------------

uint16_t value_fraction_split(const BcdNumber& v, std::span<BcdNumber, 3> parts) {
    std::array<BcdWorkNumber, 3> work{};
    number_to_work_b(v, work[0]);
    // work[0] is both the input and the first result, so the number itself is gone after this
    // call.
    const uint16_t code = number_fraction_split(work[0], work);
    // All three parts are stored even when the split fails, so the caller has to look at the
    // returned code before using them.
    for (size_t i = 0; i < work.size(); ++i) number_from_work(work[i], parts[i]);
    return code;
}

int value_simplify_by_factor(const BcdNumber& v, BcdNumber& out) {
    BcdWorkNumber x;
    BcdWorkNumber n;
    number_to_work_b(v, x);
    number_to_work_a(simp_factor, n);
    const uint16_t code = number_simp(n, x);
    // The factor is written back before the code is checked, so whatever number_simp leaves in n
    // is kept even when the simplification fails.
    number_from_work(n, simp_factor);
    if (code != 0) {
        set_error(out, code);
        return 0;
    }
    number_from_work(x, out);
    return number_is_error(out) ? 0 : 1;
}

uint16_t value_to_improper_stored(const BcdNumber& v, BcdNumber& out) {
    return through_work_b(v, out, [](BcdWorkNumber& x) { number_b_to_improper(x); });
}

uint16_t value_to_mixed_stored(const BcdNumber& v, BcdNumber& out) {
    return through_work_b(v, out, [](BcdWorkNumber& x) { number_b_to_mixed(x); });
}

uint16_t number_round_relative_stored(const BcdNumber& x, const BcdNumber& reference,
                                      BcdNumber& out) {
    // An error in x wins over one in reference: with codes 3 and 16 the result is 3.
    if (number_is_error(x)) {
        out = x;
        return x.bytes[1];
    }
    if (number_is_error(reference)) {
        out = reference;
        return reference.bytes[1];
    }
    BcdWorkNumber tol;
    number_to_work_b(reference, tol);
    // The recognition answers the class of an exact form it leaves; only the stored result
    // tells an error.
    return through_work_b(x, out, [&tol](BcdWorkNumber& w) { number_b_round_relative(w, tol); });
}

// --- Complex dispatch
// ------------------------------------------------------------------------------

void value_cplx_binop(uint8_t op, const CplxPair& left, const CplxPair& right, CplxPair& out) {
    // Only the real part is tested for an error, and the left operand's error wins. The whole pair
    // is copied, imaginary part included.
    if (number_is_error(left.re)) {
        out = left;
        return;
    }
    if (number_is_error(right.re)) {
        out = right;
        return;
    }
    // acc starts as the left operand and ends as the result. The argument order varies: add,
    // subtract and multiply take acc second, the other operations take it first.
    CplxWorkPair acc = pair_to_work(left);
    const CplxWorkPair s = pair_to_work(right);
    switch (op) {
        case NUMOP_ADD:
        case NUMOP_ADD_ALT:
            cplx_add(s, acc);
            break;
        case NUMOP_SUB:
        case NUMOP_SUB_ALT:
            cplx_sub(s, acc);
            break;
        case NUMOP_MUL:
            cplx_mul(s, acc);
            break;
        case NUMOP_DIV:
            cplx_div(acc, s);
            break;
        case NUMOP_POW:
            cplx_pow(acc, s, 2);
            break;
        case NUMOP_EQ:
            cplx_equal(acc, s);
            break;
        case NUMOP_NE:
            cplx_not_equal(acc, s);
            break;
        case NUMOP_FRACTION:
            cplx_fraction(acc, s);
            break;
        default:
            // For an unknown code only the real part becomes the error; the imaginary part still
            // holds the left operand's, so callers must test re first.
            number_make_error(CALC_ERR_MATH, acc.re);
            break;
    }
    // Both operands were copied before this point, so out may be the same pair as left or right.
    pair_from_work(acc, out);
}

void value_cplx_unop(uint8_t op, const CplxPair& v, CplxPair& out) {
    if (number_is_error(v.re)) {
        out = v;
        return;
    }
    CplxWorkPair z = pair_to_work(v);
    switch (op) {
        case NUMOP_SQRT:
            cplx_sqrt(z);
            break;
        case NUMOP_EXP:
            cplx_exp(z);
            break;
        case NUMOP_LN:
            cplx_ln(z);
            break;
        case NUMOP_LOG10:
            cplx_log10(z);
            break;
        case NUMOP_ABS:
            cplx_abs(z);
            break;
        case NUMOP_INTG:
            cplx_intg(z);
            break;
        case NUMOP_INT:
            cplx_int(z);
            break;
        case NUMOP_FRAC:
            cplx_frac(z);
            break;
        case NUMOP_POW10:
            cplx_pow10(z);
            break;
        case NUMOP_NEGATE:
            cplx_negate(z);
            break;
        case NUMOP_TO_DECIMAL:
            cplx_to_decimal(z);
            break;
        default:
            // As in value_cplx_binop, the error goes into the real part alone and the imaginary
            // part of v is stored unchanged.
            number_make_error(CALC_ERR_MATH, z.re);
            break;
    }
    pair_from_work(z, out);
}
