// Complex pairs and complex rectangles. The pair operations are built from the form-B real
// operations so that exact parts stay exact; the decimal fall-backs (the scaled division and
// square root) work in extended precision and round once. The rectangles serve the
// polynomial root solver's enclosures.
#include "number/number_complex.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/busy.h"
#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_integer.h"
#include "number/exact/exact_ops.h"
#include "number/exact/exact_recognize.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_utils.h"

namespace {

// ln 10 to 15 digits. It is also what number_ln gives for 10, so log10 of a power of ten
// comes out exact.
constexpr BcdWorkNumber LN_10{{0x02, 0x30, 0x25, 0x85, 0x09, 0x29, 0x94, 0x05}, {}, 0x1000};
// Powers of a root form multiply out only while the parts stay small integers or exact forms.
constexpr int16_t MAX_EXACT_POWER_EXPONENT = 6;
// The test in cplx_pow_general excludes both ends, so a count taken by repeated multiplication
// lies between -32766 and 32766 and can be negated without overflow.
constexpr int32_t MAX_EXACT_POWER_COUNT = 32767;
// Beyond these exponents the squares in |z| are formed from the ratio of the parts instead.
constexpr int16_t ABS_SQUARE_EXPONENT_LIMIT = 48;
// Handed as the angle unit to the cosine, sine and arctangent below, so the results here do not
// depend on an angle setting of the user.
constexpr int32_t UNIT_RADIANS = 1;

using OperandOp = uint16_t (*)(const BcdWorkNumber& y, BcdWorkNumber& x);
using PartOp = uint16_t (*)(BcdWorkNumber& x);

// Complex results are always simplified: the user's manual-simplification setting is off for
// the length of one operation (manual_simplify_off) and comes back afterwards.

bool exact_results_on() {
    // Among these functions only cplx_pow asks this, to decide whether a power of a root form may
    // be multiplied out.
    return system_state.exact_results == 1;
}

bool is_error(const BcdWorkNumber& x) {
    return bcd_classify(x) == BCD_CLASS_ERROR;
}

// Tests the stored form without converting it: the kind nibble must be that of a finite number and
// the exponent word 0. The digits are not looked at.
bool is_zero(const BcdWorkNumber& x) {
    return (x.mant[0] & 0xF0) == WORK_FINITE && x.exp == 0;
}

// Looks only at the stored imaginary part. An error there is not a zero, so callers clear out
// errors first.
bool is_real(const CplxWorkPair& z) {
    return is_zero(z.im);
}

const BcdWorkNumber& constant(NumberConstant index) {
    return number_constants[index];
}

// A plain-decimal copy (op 51).
BcdWorkNumber plain(const BcdWorkNumber& x) {
    // The conversion's code is dropped here. A caller that needs to know of a failure classifies
    // the returned value, as sign_of, plain_parts and box_compare do.
    BcdWorkNumber p = x;
    number_to_decimal_form(p);
    return p;
}

// The sign of a number's plain value: 4 positive, 2 negative, 1 zero; 240 when it is no
// finite number.
int sign_of(const BcdWorkNumber& x) {
    const BcdWorkNumber p = plain(x);
    // Converting first lets fractions, root forms and multiples of pi be judged by the same
    // decimal sign test.
    if (bcd_classify(p) != BCD_CLASS_FINITE) return CMP_NOT_COMPARABLE;
    return bcd_sign_test(p);
}

// An operand without a sign, for which sign_of answers 240, counts as not negative. Callers then
// take the branch for values of 0 and above.
bool is_negative(const BcdWorkNumber& x) {
    return sign_of(x) == CMP_LESS;
}

// True for the three classes that hold a value without rounding. A plain decimal gives false even
// when it is an integer, so callers test for integers separately.
bool is_exact_form(const BcdWorkNumber& x) {
    const int cls = number_b_classify(x);
    return cls == EXACT_CLASS_FRACTION || cls == EXACT_CLASS_ROOT || cls == EXACT_CLASS_PI;
}

BcdWorkNumber abs_of(const BcdWorkNumber& x) {
    BcdWorkNumber a = x;
    number_b_abs(a);
    return a;
}

// The error of z, with an imaginary error moved into the real part.
bool pair_error(CplxWorkPair& z, uint16_t& code) {
    // The real part is looked at first, so its error wins when both parts hold one. The code is
    // written only when the answer is true.
    if (is_error(z.re)) {
        code = bcd_error_code(z.re);
        return true;
    }
    if (is_error(z.im)) {
        z.re = z.im;
        code = bcd_error_code(z.re);
        return true;
    }
    return false;
}

// The first error of acc, then of s, into acc's real part.
bool pair_errors(CplxWorkPair& acc, const CplxWorkPair& s, uint16_t& code) {
    // The order of precedence is acc.re, acc.im, s.re, s.im. After a true answer the caller can
    // return at once, because acc.re already holds the error.
    if (pair_error(acc, code)) return true;
    for (const BcdWorkNumber* part : {&s.re, &s.im}) {
        if (is_error(*part)) {
            acc.re = *part;
            code = bcd_error_code(acc.re);
            return true;
        }
    }
    return false;
}

// The result of two part operations: the real part's code, else the imaginary part's error
// moved into the real part.
uint16_t settle(CplxWorkPair& z, uint16_t re_code, uint16_t im_code) {
    // A nonzero re_code is returned without touching z, so the failed operation must already have
    // left its error in z.re.
    if (re_code != 0) return re_code;
    if (im_code != 0) {
        z.re = z.im;
        return im_code;
    }
    return 0;
}

// Applies op to both parts even when the first one fails. settle then picks the code to report,
// and an error already in z is returned before op runs.
uint16_t each_part(CplxWorkPair& z, PartOp op) {
    uint16_t code = 0;
    if (pair_error(z, code)) return code;
    const uint16_t re_code = op(z.re);
    const uint16_t im_code = op(z.im);
    return settle(z, re_code, im_code);
}

// Only the real part receives the error; the imaginary part keeps what it held. Readers of a
// failed pair must therefore look at the real part.
uint16_t pair_fail(CplxWorkPair& z, uint16_t code) {
    number_make_error(code, z.re);
    return code;
}

CplxWorkPair real_pair(const BcdWorkNumber& re) {
    return CplxWorkPair{re, constant(NCONST_ZERO)};
}

// --- Extended-precision steps ---------------------------------------------------------------
// Each step leaves the UNDEF kind when an operand is not finite, so a chain of steps needs a
// single finiteness test at its end.

bool finite(const BcdExtNumber& x) {
    // Also the test that lets UNDEF travel: each step below checks its operands with it and hands
    // on UNDEF instead of calling the core.
    return bcd_classify_ext(x) == BCD_CLASS_FINITE;
}

BcdExtNumber undefined_ext() {
    BcdExtNumber x{};
    x.digits[0] = WORK_UNDEF;
    return x;
}

BcdExtNumber ext_of(const BcdWorkNumber& x) {
    BcdExtNumber e;
    bcd_unpack(x, e);
    return e;
}

// x comes in by value, so the caller's operand stays as it was. Mind the argument order of the
// core routines: addition and multiplication take the accumulator second, subtraction and division
// take it first.
BcdExtNumber ext_add(BcdExtNumber x, const BcdExtNumber& y) {
    if (!finite(x) || !finite(y)) return undefined_ext();
    number_ext_add_alt(y, x);
    return x;
}

// Gives x - y; the accumulator x is the first argument of the core routine.
BcdExtNumber ext_sub(BcdExtNumber x, const BcdExtNumber& y) {
    if (!finite(x) || !finite(y)) return undefined_ext();
    number_ext_sub_alt(x, y);
    return x;
}

BcdExtNumber ext_mul(BcdExtNumber x, const BcdExtNumber& y) {
    if (!finite(x) || !finite(y)) return undefined_ext();
    number_ext_mul(y, x);
    return x;
}

// Gives x / y. The divisor is checked for being finite but not for being 0, so callers judge the
// quotient itself afterwards.
BcdExtNumber ext_div(BcdExtNumber x, const BcdExtNumber& y) {
    if (!finite(x) || !finite(y)) return undefined_ext();
    number_ext_div(x, y);
    return x;
}

BcdExtNumber ext_sqrt(BcdExtNumber x) {
    if (!finite(x)) return undefined_ext();
    number_ext_sqrt(x);
    return x;
}

// Multiplies by 10^n. The shift is narrowed to 16 bits, so n has to fit that range; the callers
// derive it from decimal exponents.
BcdExtNumber ext_scaled(BcdExtNumber x, int n) {
    if (!finite(x)) return undefined_ext();
    number_ext_scale10(x, static_cast<int16_t>(n));
    return x;
}

// The sign is kept in the exponent word, so taking the absolute value leaves the digits alone.
// Unlike the steps above, this one does not test for a finite operand.
BcdExtNumber ext_abs(BcdExtNumber x) {
    x.exp = bcd_abs_exp(x.exp);
    return x;
}

BcdExtNumber ext_negated(BcdExtNumber x) {
    bcd_negate_exp(x.exp);
    return x;
}

BcdExtNumber ext_constant(NumberConstant index) {
    return ext_of(constant(index));
}

// Rounds once and packs; anything but a finite number is error 3.
uint16_t ext_store(BcdExtNumber x, BcdWorkNumber& out) {
    if (!finite(x)) return number_make_error(CALC_ERR_MATH, out);
    bcd_round(x);
    bcd_pack(x, out);
    // The second test is needed because rounding and packing can themselves leave something that
    // is no finite number, for instance when the exponent no longer fits the packed form.
    if (bcd_classify(out) != BCD_CLASS_FINITE) return number_make_error(CALC_ERR_MATH, out);
    return 0;
}

// Stores both parts; the first failure is reported in the real part.
uint16_t ext_store_pair(const BcdExtNumber& re, const BcdExtNumber& im, CplxWorkPair& z) {
    // Both parts are stored before either code is judged, so an error in the imaginary part can be
    // moved into the real part by settle.
    const uint16_t re_code = ext_store(re, z.re);
    const uint16_t im_code = ext_store(im, z.im);
    return settle(z, re_code, im_code);
}

// Plain decimal copies of a pair's parts; a part that does not convert, or is no finite
// number, leaves its error in the result and gives false.
bool plain_parts(const CplxWorkPair& z, BcdWorkNumber& re, BcdWorkNumber& im, uint16_t& code) {
    // On success code keeps its former value. On failure the real part is reported before the
    // imaginary one, and an infinity or UNDEF becomes error 3.
    re = plain(z.re);
    im = plain(z.im);
    for (BcdWorkNumber* part : {&re, &im}) {
        const int cls = bcd_classify(*part);
        if (cls == BCD_CLASS_ERROR) {
            code = bcd_error_code(*part);
            return false;
        }
        if (cls != BCD_CLASS_FINITE) {
            code = CALC_ERR_MATH;
            return false;
        }
    }
    return true;
}

// --- Division -------------------------------------------------------------------------------

// Every part that is a plain decimal is an integer; exact forms are allowed.
bool exact_division_operands(const CplxWorkPair& z, const CplxWorkPair& w) {
    for (const BcdWorkNumber* part : {&z.re, &z.im, &w.re, &w.im}) {
        // One decimal part such as 0.5 is enough to rule out the fraction route. The quotient then
        // comes from the scaled division.
        if (!is_exact_form(*part) && number_b_is_integer(*part) == 0) return false;
    }
    return true;
}

// Common body of cplx_div and cplx_fraction. The operation passed as div is used only when the
// divisor is purely real or purely imaginary; with both divisor parts present the two callers take
// the same route, first fractions, then the scaled division.
uint16_t divide(CplxWorkPair& acc, const CplxWorkPair& s, OperandOp div) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_errors(acc, s, code)) return code;
    // Both operands are copied because acc is overwritten part by part below, and s may be the
    // same pair as acc.
    const CplxWorkPair z = acc;
    const CplxWorkPair w = s;
    // A divisor of 0 also lands here, since its imaginary part is 0. What comes out is then
    // whatever div makes of a zero divisor.
    if (is_zero(w.im)) {
        const uint16_t re_code = div(w.re, acc.re);
        const uint16_t im_code = div(w.re, acc.im);
        return settle(acc, re_code, im_code);
    }
    if (is_zero(w.re)) {
        // (a + bi) ÷ di = b/d - (a/d)i
        acc.re = z.im;
        acc.im = z.re;
        const uint16_t re_code = div(w.im, acc.re);
        uint16_t im_code = div(w.im, acc.im);
        // The sign is turned only after a successful division, so an error value in acc.im is left
        // as it is.
        if (im_code == 0) im_code = number_b_negate(acc.im);
        return settle(acc, re_code, im_code);
    }
    if (exact_division_operands(z, w)) {
        // n starts as c and dd as d, and each is multiplied by itself to give c² + d². For 3 + 4i
        // this is 9 + 16 = 25.
        BcdWorkNumber n = w.re;
        BcdWorkNumber dd = w.im;
        code = number_b_mul(w.re, n);
        if (code == 0) code = number_b_mul(w.im, dd);
        if (code == 0) code = number_b_add_alt(dd, n);
        if (code == 0 && !is_zero(n)) {
            // ((ac + bd) + (bc - ad)i) ÷ (c² + d²); the parts are integers or exact forms, so
            // the quotients are kept as fractions: (1 + 2i) ÷ (3 + 4i) = 11/25 + 2/25 i.
            BcdWorkNumber re = z.re;
            BcdWorkNumber bd = z.im;
            BcdWorkNumber im = z.im;
            BcdWorkNumber ad = z.re;
            uint16_t re_code = number_b_mul(w.re, re);
            if (re_code == 0) re_code = number_b_mul(w.im, bd);
            if (re_code == 0) re_code = number_b_add_alt(bd, re);
            if (re_code == 0) re_code = number_b_fraction(n, re);
            uint16_t im_code = number_b_mul(w.re, im);
            if (im_code == 0) im_code = number_b_mul(w.im, ad);
            if (im_code == 0) im_code = number_b_sub_alt(ad, im);
            if (im_code == 0) im_code = number_b_fraction(n, im);
            // Failure of an exact step is not reported to the caller. Control drops through to the
            // decimal division, which works from the untouched copies z and w.
            if (re_code == 0 && im_code == 0) {
                acc = CplxWorkPair{re, im};
                return 0;
            }
        }
    }
    acc = z;
    return cplx_div_scaled(acc, w);
}

// Smith's method on the unscaled parts, for quotients that leave the range of the scaled
// division.
uint16_t divide_smith(const BcdExtNumber& a, const BcdExtNumber& b, const BcdExtNumber& c,
                      const BcdExtNumber& d, CplxWorkPair& out) {
    const BcdExtNumber one = ext_constant(NCONST_ONE);
    BcdExtNumber re;
    BcdExtNumber im;
    // Dividing by the larger of |c| and |d| keeps the ratio r within -1 to 1 and the denominator 1
    // + r² between 1 and 2, so no square of c or d itself is ever formed.
    if (bcd_compare_ext(ext_abs(c), ext_abs(d)) != CMP_LESS) {
        const BcdExtNumber r = ext_div(d, c);
        const BcdExtNumber den = ext_add(one, ext_mul(r, r));
        const BcdExtNumber ac = ext_div(a, c);
        const BcdExtNumber bc = ext_div(b, c);
        re = ext_div(ext_add(ac, ext_mul(r, bc)), den);
        im = ext_div(ext_sub(bc, ext_mul(r, ac)), den);
    } else {
        // Traced for (1 + 2i) ÷ (3 + 4i): r = 0.75, den = 1.5625, a/d = 0.25 and b/d = 0.5. The
        // real part is (0.5 + 0.1875) / 1.5625 = 0.44, the imaginary part (0.375 - 0.25) / 1.5625
        // = 0.08.
        const BcdExtNumber r = ext_div(c, d);
        const BcdExtNumber den = ext_add(one, ext_mul(r, r));
        const BcdExtNumber ad = ext_div(a, d);
        const BcdExtNumber bd = ext_div(b, d);
        re = ext_div(ext_add(bd, ext_mul(r, ad)), den);
        im = ext_div(ext_sub(ext_mul(r, bd), ad), den);
    }
    // No step above is checked on its own. A quotient that failed has become UNDEF or another
    // non-finite value by now, and the store turns it into error 3.
    return ext_store_pair(re, im, out);
}

// --- Square root ----------------------------------------------------------------------------

// The decimal square root of a + bi with a and b not zero and t = |z|, in extended precision.
// All three are scaled by 10^(-2C) so that 2(t ± a) stays in range; the results are scaled back
// by 10^C. A part taken from b, when b's scaled copy underflowed, is scaled by 10^(-C).
uint16_t sqrt_scaled(const BcdWorkNumber& a, const BcdWorkNumber& b, const BcdWorkNumber& t,
                     CplxWorkPair& out) {
    // The halving lets an even power of ten be taken out, whose square root is again a power of
    // ten. For 3 + 4i times 10^100, with t = 5 times 10^100 and exponents of 100, C is 50. The
    // scaled values are 3, 4 and 5, the root is 2 + i, and scaling back gives (2 + i) times 10^50.
    const int c = std::max({number_exponent10(a), number_exponent10(b), number_exponent10(t)}) / 2;
    const BcdExtNumber sa = ext_scaled(ext_of(a), -2 * c);
    const BcdExtNumber st = ext_scaled(ext_of(t), -2 * c);
    BcdExtNumber sb = ext_scaled(ext_of(b), -2 * c);
    // b itself is not zero, so an exponent word of 0 here means that its scaled copy vanished. The
    // unscaled b is then used, and the scale factors near the end make up for it.
    const bool b_unscaled = sb.exp == 0;
    if (b_unscaled) sb = ext_of(b);
    const BcdExtNumber two = ext_constant(NCONST_TWO);
    const bool a_positive = bcd_sign_test(a) == CMP_GREATER;
    // Either choice adds two positive amounts, because t - a equals t + |a| for a negative a. No
    // leading digits cancel.
    const BcdExtNumber v = ext_sqrt(ext_mul(two, a_positive ? ext_add(st, sa) : ext_sub(st, sa)));
    const BcdExtNumber half_v = ext_div(v, two);
    BcdExtNumber re;
    BcdExtNumber im;
    if (a_positive) {
        re = half_v;
        im = ext_div(sb, v);
    } else {
        // The real part is kept at or above 0 and the imaginary part takes the sign of b, which
        // selects the principal root.
        re = ext_div(ext_abs(sb), v);
        im = bcd_sign_test(b) == CMP_LESS ? ext_negated(half_v) : half_v;
    }
    uint16_t code = ext_store_pair(re, im, out);
    if (code != 0) return code;
    // v is too small by 10^C. A quotient scaled b / v is too small by 10^C as well and is
    // multiplied by that power, whereas unscaled b / v is too large by 10^C and is divided by it.
    // Only the part formed from b is affected: the imaginary part for a positive a, the real part
    // for a negative one.
    const int re_scale = !a_positive && b_unscaled ? -c : c;
    const int im_scale = a_positive && b_unscaled ? -c : c;
    const uint16_t re_code = number_scale10(out.re, static_cast<int16_t>(re_scale));
    const uint16_t im_code = number_scale10(out.im, static_cast<int16_t>(im_scale));
    code = settle(out, re_code, im_code);
    // Scaling back is the last step that can leave the number range, so both parts are tested once
    // more even when no code was returned.
    if (code == 0 && (!finite(ext_of(out.re)) || !finite(ext_of(out.im)))) {
        return pair_fail(out, CALC_ERR_MATH);
    }
    return code;
}

// --- Powers ---------------------------------------------------------------------------------

// e^(w·ln z) into z.
uint16_t pow_by_logarithm(CplxWorkPair& z, const CplxWorkPair& w) {
    // The order is fixed, since each step works in place on the result of the one before. The
    // original base is gone after the logarithm, so a caller that still needs it must hold a copy.
    uint16_t code = cplx_ln(z);
    if (code == 0) code = cplx_mul(w, z);
    if (code == 0) code = cplx_exp(z);
    return code;
}

// A part that has become a plain decimal that is no small integer ends exact multiplication.
bool inexact_part(const BcdWorkNumber& x) {
    // Fractions, root forms and multiples of pi are of other classes and so let the multiplication
    // go on.
    if (number_b_classify(x) != BCD_CLASS_FINITE) return false;
    return number_b_is_integer(x) == 0 || number_exponent10(x) > MAX_EXACT_POWER_EXPONENT;
}

// One root form in either part is enough. Such bases are the ones cplx_pow multiplies out.
bool has_root_part(const CplxWorkPair& z) {
    return number_b_is_root_form(z.re) != 0 || number_b_is_root_form(z.im) != 0;
}

// --- Rectangles -----------------------------------------------------------------------------

uint16_t box_fail(CplxBox& box, uint16_t code) {
    // The error lives in the first number of the rectangle only; the other three keep their old
    // values and mean nothing after a failure.
    number_make_error(code, box.low.re);
    return code;
}

// Checks the numbers in the order low.re, low.im, high.re, high.im. The rectangle is not changed,
// and code is written only when an error is found.
bool box_error(const CplxBox& box, uint16_t& code) {
    for (const BcdWorkNumber* x : {&box.low.re, &box.low.im, &box.high.re, &box.high.im}) {
        if (is_error(*x)) {
            code = bcd_error_code(*x);
            return true;
        }
    }
    return false;
}

// The errors of acc, then of s, into acc's first number.
bool box_errors(CplxBox& acc, const CplxBox& s, uint16_t& code) {
    // acc is searched completely before s, so an error in any of its four numbers takes
    // precedence. box_fail then writes the code where callers expect it.
    if (box_error(acc, code) || box_error(s, code)) {
        box_fail(acc, code);
        return true;
    }
    return false;
}

// The four numbers of acc combined with the matching numbers of operand by op.
uint16_t box_parts(CplxBox& acc, const CplxBox& operand, OperandOp op) {
    BcdWorkNumber* const targets[] = {&acc.low.re, &acc.low.im, &acc.high.re, &acc.high.im};
    const BcdWorkNumber* const sources[] = {&operand.low.re, &operand.low.im, &operand.high.re,
                                            &operand.high.im};
    for (int i = 0; i < 4; ++i) {
        // The operand comes first and the accumulator second, as in number_sub. A failure at a
        // later number leaves the earlier ones already combined, so acc is then good only for its
        // error. Callers pass a copy as operand, never acc itself.
        const uint16_t code = op(*sources[i], *targets[i]);
        if (code != 0) return box_fail(acc, code);
    }
    return 0;
}

// Exchanging the bounds of s keeps low at or below high. For the intervals [1, 3] and [0, 2] the
// result is [1 - 2, 3 - 0] = [-1, 3]; subtracting like from like would give [1, 1].
uint16_t box_subtract(CplxBox& acc, const CplxBox& s) {
    uint16_t code = 0;
    if (box_errors(acc, s, code)) return code;
    // Interval subtraction: the lowest difference takes the other's highest value.
    const CplxBox swapped{s.high, s.low};
    return box_parts(acc, swapped, number_b_sub);
}

// Plain-decimal comparison for the rectangles: the code of b against a (1 equal, 2 b < a,
// 4 b > a), 240 when either is no finite number.
int box_compare(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    const BcdWorkNumber pa = plain(a);
    const BcdWorkNumber pb = plain(b);
    if (bcd_classify(pa) != BCD_CLASS_FINITE || bcd_classify(pb) != BCD_CLASS_FINITE) {
        return CMP_NOT_COMPARABLE;
    }
    // The operands are handed over in reverse because the answer describes b as seen from a. A
    // caller that passes a bound first and a candidate second reads the position of the candidate.
    return bcd_compare(pb, pa);
}

}  // namespace

// --- Arithmetic ------------------------------------------------------------------------------

uint16_t cplx_add(const CplxWorkPair& s, CplxWorkPair& acc) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_errors(acc, s, code)) return code;
    // s is copied so that it may be the same pair as acc: the first addition would otherwise
    // change the operand of a later one.
    const CplxWorkPair w = s;
    const uint16_t re_code = number_b_add_alt(w.re, acc.re);
    const uint16_t im_code = number_b_add_alt(w.im, acc.im);
    return settle(acc, re_code, im_code);
}

// acc becomes acc - s. Real and imaginary parts use the subtraction with the cancellation rule, so
// parts that agree but for rounding noise give an exact 0 and the pair can become real again.
uint16_t cplx_sub(const CplxWorkPair& s, CplxWorkPair& acc) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_errors(acc, s, code)) return code;
    const CplxWorkPair w = s;
    const uint16_t re_code = number_b_sub_alt(w.re, acc.re);
    const uint16_t im_code = number_b_sub_alt(w.im, acc.im);
    return settle(acc, re_code, im_code);
}

uint16_t cplx_mul(const CplxWorkPair& s, CplxWorkPair& acc) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_errors(acc, s, code)) return code;
    const CplxWorkPair w = s;
    const CplxWorkPair z = acc;
    // (a + bi)(c + di) = (ac - bd) + (ad + bc)i
    BcdWorkNumber bd = z.im;
    BcdWorkNumber bc = z.im;
    // The codes of the four products are not looked at; an error in one of them has to reach the
    // result through the closing sum or difference. For (1 + 2i)(3 + 4i) the products are ac = 3,
    // bd = 8, ad = 4 and bc = 6, giving -5 + 10i.
    number_b_mul(w.re, acc.re);
    number_b_mul(w.im, bd);
    acc.im = z.re;
    number_b_mul(w.im, acc.im);
    number_b_mul(w.re, bc);
    const uint16_t re_code = number_b_sub_alt(bd, acc.re);
    const uint16_t im_code = number_b_add_alt(bc, acc.im);
    return settle(acc, re_code, im_code);
}

// Differs from cplx_fraction only in how a purely real or purely imaginary divisor is applied to
// the two parts.
uint16_t cplx_div(CplxWorkPair& acc, const CplxWorkPair& s) {
    return divide(acc, s, number_b_div);
}

uint16_t cplx_fraction(CplxWorkPair& acc, const CplxWorkPair& s) {
    return divide(acc, s, number_b_fraction);
}

// Decimal division with a single rounding at the end. It is the last resort of divide, and it
// turns exact forms into decimals before it starts.
uint16_t cplx_div_scaled(CplxWorkPair& acc, const CplxWorkPair& s) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_errors(acc, s, code)) return code;
    BcdWorkNumber a;
    BcdWorkNumber b;
    BcdWorkNumber c;
    BcdWorkNumber d;
    if (!plain_parts(acc, a, b, code) || !plain_parts(s, c, d, code)) {
        return pair_fail(acc, code);
    }
    // Scaling all four parts by the divisor's larger exponent keeps c² + d² near 1 and the
    // products in range; the factor cancels in the quotients.
    const int m = std::max(number_exponent10(c), number_exponent10(d));
    const BcdExtNumber sa = ext_scaled(ext_of(a), -m);
    const BcdExtNumber sb = ext_scaled(ext_of(b), -m);
    const BcdExtNumber sc = ext_scaled(ext_of(c), -m);
    const BcdExtNumber sd = ext_scaled(ext_of(d), -m);
    // With the divisor scaled to 3 + 4i and the dividend to 1 + 2i, n is 25, p is 3 + 8 = 11 and q
    // is 6 - 4 = 2, so the quotient is 0.44 + 0.08i.
    const BcdExtNumber n = ext_add(ext_mul(sc, sc), ext_mul(sd, sd));
    const BcdExtNumber p = ext_add(ext_mul(sa, sc), ext_mul(sb, sd));
    const BcdExtNumber q = ext_sub(ext_mul(sb, sc), ext_mul(sa, sd));
    const BcdExtNumber re = ext_div(p, n);
    const BcdExtNumber im = ext_div(q, n);
    // A dividend much larger than the divisor can leave the range after scaling, and a quotient is
    // then not finite. Smith's method starts again from the unscaled parts and settles the
    // outcome, error included.
    if (finite(re) && finite(im)) return ext_store_pair(re, im, acc);
    return divide_smith(ext_of(a), ext_of(b), ext_of(c), ext_of(d), acc);
}

// acc becomes acc ^ w. The cases go from special to general: real operands, a zero base, exponents
// 0 and 1, a purely imaginary base, a base with a root form, and last the logarithm. The order
// matters, because later cases rely on zero bases and zero exponents having been dealt with.
uint16_t cplx_pow(CplxWorkPair& acc, const CplxWorkPair& w, int32_t flag) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_errors(acc, w, code)) return code;
    const CplxWorkPair z = acc;
    const CplxWorkPair e = w;
    const bool w_real = is_real(e);
    const bool w_integer = w_real && number_b_is_integer(e.re) != 0;
    if (is_real(z) && w_real) {
        // A negative base with a non-integer exponent is the real odd root for flag 1; the
        // form-B power takes that way itself (op 65).
        if (!is_negative(z.re) || w_integer || flag == 1) {
            acc.im = constant(NCONST_ZERO);
            return number_b_pow(acc.re, e.re);
        }
    }
    // Only exponents with an imaginary part get here, since a zero base with a real exponent was
    // answered above. The real part of the exponent decides: 0^(2 + 3i) is 0, while 0^(3i) is
    // error 3.
    if (is_zero(z.re) && is_zero(z.im)) {
        if (sign_of(e.re) != CMP_GREATER) return pair_fail(acc, CALC_ERR_MATH);
        acc = real_pair(constant(NCONST_ZERO));
        return 0;
    }
    if (w_real) {
        if (is_zero(e.re)) {
            acc = real_pair(constant(NCONST_ONE));
            return 0;
        }
        const BcdWorkNumber pw = plain(e.re);
        // acc still holds the base, so it is returned untouched. Going on to the logarithm would
        // round it and lose any exact form.
        if (bcd_classify(pw) == BCD_CLASS_FINITE &&
            bcd_equal(pw, constant(NCONST_ONE)) == CMP_EQUAL) {
            return 0;
        }
        if (is_zero(z.re) && w_integer) {
            // (bi)^n = b^n · i^(n mod 4)
            BcdWorkNumber quarter = e.re;
            // The code below counts on a remainder from 0 to 3, for negative exponents too. The
            // remainder picks the power of i, while the full exponent goes into the real power.
            code = number_b_mod_positive(constant(NCONST_FOUR), quarter);
            int16_t k = 0;
            if (code == 0) code = number_b_to_int16(k, quarter);
            if (code != 0) return pair_fail(acc, code);
            BcdWorkNumber power = z.im;
            code = number_b_pow(power, e.re);
            // The failed power holds the error value itself, so it is moved into the real part,
            // where callers look for it.
            if (code != 0) {
                acc.re = power;
                return code;
            }
            // i² = -1 and i³ = -i bring the minus sign, and an odd remainder puts the value into
            // the imaginary part. For (2i)^3 the power is 8 and k is 3, which gives 0 - 8i.
            if (k >= 2) code = number_b_negate(power);
            acc = k % 2 == 0 ? CplxWorkPair{power, constant(NCONST_ZERO)}
                             : CplxWorkPair{constant(NCONST_ZERO), power};
            // For odd k the failed value sits in the imaginary part, so it is copied to the real
            // part as well.
            if (code != 0) acc.re = power;
            return code;
        }
        // Repeated multiplication is worth its time only when the result can stay exact. A base
        // without a root form goes through the logarithm even when the exponent is an integer.
        if (exact_results_on() && w_integer && has_root_part(z)) return cplx_pow_general(acc, e);
    }
    return pow_by_logarithm(acc, e);
}

// Multiplies a base with root parts out, one factor at a time, and gives way to the logarithm as
// soon as the result can no longer be exact. The caller gets a value in either case; only its form
// differs.
uint16_t cplx_pow_general(CplxWorkPair& z, const CplxWorkPair& w) {
    uint16_t code = 0;
    if (pair_errors(z, w, code)) return code;
    const CplxWorkPair entry = z;
    int16_t count = 0;
    // The conditions run from left to right, so count is filled only for a real integer exponent
    // that fits 16 bits. In the other cases it stays 0 and the logarithm takes over.
    const bool small_integer = is_real(w) && number_b_is_integer(w.re) != 0 &&
                               number_b_to_int16(count, w.re) == 0 &&
                               count > -MAX_EXACT_POWER_COUNT && count < MAX_EXACT_POWER_COUNT;
    if (!has_root_part(z) || !small_integer || count == 0) return pow_by_logarithm(z, w);
    CplxWorkPair base = z;
    // z^(-n) is formed as (1/z)^n. The inverse is taken once, as fractions, so the loop below
    // needs nothing but multiplications.
    if (count < 0) {
        base = real_pair(constant(NCONST_ONE));
        code = cplx_fraction(base, z);
        if (code != 0) return pow_by_logarithm(z, w);
    }
    // Decimal parts such as 0.5 become fractions, so that the products can stay exact.
    if (cplx_op63(base) != 0) return pow_by_logarithm(z, w);
    CplxWorkPair product = real_pair(constant(NCONST_ONE));
    const int32_t rounds = count < 0 ? -count : count;
    // After round i the product is base^(i + 1). For (√2 + √2 i)^2 the first round gives the base
    // itself, whose root forms pass the test, and the second gives 2 - 2 = 0 and 2 + 2 = 4, the
    // exact result 4i.
    for (int32_t i = 0; i < rounds; ++i) {
        code = cplx_mul(base, product);
        // Up to 32766 rounds can take long, so each one polls for a break. The break is tested
        // before the product's code and therefore wins over it.
        if (busy_tick_check_break() != 0) return pair_fail(z, CALC_ERR_BREAK);
        if (code != 0 || inexact_part(product.re) || inexact_part(product.im)) {
            z = entry;
            return pow_by_logarithm(z, w);
        }
    }
    z = product;
    return 0;
}

// Compares part by part with the tolerant equality and joins the two answers. 1 + 2i against 1 +
// 3i gives 1 and 0, hence 0. The result is a real pair holding 1 or 0, not a truth value.
uint16_t cplx_equal(CplxWorkPair& acc, const CplxWorkPair& s) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_errors(acc, s, code)) return code;
    BcdWorkNumber re = plain(acc.re);
    BcdWorkNumber im = plain(acc.im);
    code = number_op_eq(re, plain(s.re));
    if (code == 0) code = number_op_eq(im, plain(s.im));
    if (code == 0) code = number_and(re, im);
    acc = real_pair(re);
    return code;
}

// The counterpart of cplx_equal, with "or" in place of "and": one differing part is enough. 1 + 2i
// against 1 + 3i gives 0 and 1, hence 1.
uint16_t cplx_not_equal(CplxWorkPair& acc, const CplxWorkPair& s) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_errors(acc, s, code)) return code;
    BcdWorkNumber re = plain(acc.re);
    BcdWorkNumber im = plain(acc.im);
    code = number_op_ne(re, plain(s.re));
    if (code == 0) code = number_op_ne(im, plain(s.im));
    if (code == 0) code = number_or(re, im);
    acc = real_pair(re);
    return code;
}

uint16_t cplx_square(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_error(z, code)) return code;
    if (is_real(z)) {
        // The copy keeps operand and accumulator apart. A real value needs one multiplication
        // here, and its imaginary part stays the 0 it was.
        const BcdWorkNumber x = z.re;
        return number_b_mul(x, z.re);
    }
    const CplxWorkPair factor = z;
    return cplx_mul(factor, z);
}

// Divides 1 by z in a separate pair, so the divisor is still intact during the division. The pair
// is copied back on failure too, which brings the error into z.
uint16_t cplx_reciprocal(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_error(z, code)) return code;
    CplxWorkPair one = real_pair(constant(NCONST_ONE));
    if (is_real(z)) {
        code = number_b_div(z.re, one.re);
        z.re = one.re;
        return code;
    }
    code = cplx_div(one, z);
    z = one;
    return code;
}

// --- Functions -------------------------------------------------------------------------------

uint16_t cplx_sqrt(CplxWorkPair& z) {
    // Takes the principal root, trying the exact routes first: a real z, a purely imaginary z,
    // then parts that come out as integers or exact forms. The extended-precision routine is used
    // only when none of them fits.
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_error(z, code)) return code;
    const BcdWorkNumber a = z.re;
    const BcdWorkNumber b = z.im;
    if (is_zero(b)) {
        if (!is_negative(a)) return number_b_sqrt(z.re);
        // The root of a negative real is purely imaginary: -9 becomes 0 + 9i and then 0 + 3i.
        // settle gets 0 for the real part, which is a constant, and moves a failure of the root
        // into it.
        z.im = abs_of(a);
        z.re = constant(NCONST_ZERO);
        code = number_b_sqrt(z.im);
        return settle(z, 0, code);
    }
    if (is_zero(a)) {
        // √(bi) = √(|b|/2) · (1 ± i)
        BcdWorkNumber g = abs_of(b);
        code = number_b_fraction(constant(NCONST_TWO), g);
        if (code == 0) code = number_b_sqrt(g);
        if (code != 0) return pair_fail(z, code);
        BcdWorkNumber unit = constant(NCONST_ONE);
        if (is_negative(b)) number_b_negate(unit);
        z = real_pair(g);
        return cplx_mul(CplxWorkPair{constant(NCONST_ONE), unit}, z);
    }
    CplxWorkPair t = z;
    code = cplx_abs(t);
    if (code != 0) {
        z = t;
        return code;
    }
    // p = √(2(|z| + |a|)); Re √z = p/2 and Im √z = b/p for a > 0, the two swapped for a < 0.
    BcdWorkNumber p = t.re;
    // Adding |a| rather than a keeps both terms positive, so nothing cancels whichever sign a has.
    // For 3 + 4i and for -3 + 4i alike, p = √(2 · (5 + 3)) = 4.
    code = number_b_add(abs_of(a), p);
    if (code == 0) code = number_b_mul(constant(NCONST_TWO), p);
    if (code == 0) code = number_b_sqrt(p);
    if (code != 0) return pair_fail(z, code);
    // Only an integer or exact p lets both quotients be kept as fractions. With p = 4, half of it
    // is 2 and b/p is 1: 3 + 4i gives 2 + i, and -3 + 4i gives 1 + 2i.
    if (is_exact_form(p) || number_b_is_integer(p) != 0) {
        BcdWorkNumber half_p = p;
        BcdWorkNumber b_over_p = b;
        const uint16_t half_code = number_b_fraction(constant(NCONST_TWO), half_p);
        const uint16_t ratio_code = number_b_fraction(p, b_over_p);
        if (!is_negative(a)) {
            z = CplxWorkPair{half_p, b_over_p};
            return settle(z, half_code, ratio_code);
        }
        z = CplxWorkPair{b_over_p, half_p};
        code = settle(z, ratio_code, half_code);
        // With a and b both negative, b/p is a negative real part, so the whole root is turned
        // round. For -3 - 4i the pair -1 + 2i becomes 1 - 2i.
        if (code == 0 && is_negative(b)) code = cplx_negate(z);
        return code;
    }
    // p was already rounded and is no longer used. The plain decimals of z and of |z| go to
    // sqrt_scaled instead; the imaginary part of t is 0 and only fills a place.
    BcdWorkNumber pa;
    BcdWorkNumber pb;
    BcdWorkNumber pt;
    BcdWorkNumber unused;
    if (!plain_parts(z, pa, pb, code) || !plain_parts(t, pt, unused, code)) {
        return pair_fail(z, code);
    }
    return sqrt_scaled(pa, pb, pt, z);
}

uint16_t cplx_exp(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_error(z, code)) return code;
    BcdWorkNumber e = plain(z.re);
    code = number_exp(e);
    // A failed exponential is returned in the real part. For a real z the trigonometric steps are
    // skipped, and the imaginary part is set to an exact 0.
    if (code != 0 || is_real(z)) {
        z = real_pair(e);
        return code;
    }
    // e^(a + bi) = e^a cos b + (e^a sin b)i, b in radians.
    BcdWorkNumber c = z.im;
    BcdWorkNumber s = z.im;
    number_b_cos(c, UNIT_RADIANS);
    number_b_sin(s, UNIT_RADIANS);
    z = CplxWorkPair{c, s};
    const uint16_t re_code = number_b_mul(e, z.re);
    const uint16_t im_code = number_b_mul(e, z.im);
    return settle(z, re_code, im_code);
}

// A real exponent goes straight to the decimal power of ten. Otherwise 10^z is formed as e^(z · ln
// 10): both parts are multiplied by LN_10, and cplx_exp does the rest.
uint16_t cplx_pow10(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_error(z, code)) return code;
    if (is_real(z)) {
        z.re = plain(z.re);
        return number_pow10(z.re);
    }
    const uint16_t re_code = number_b_mul(LN_10, z.re);
    const uint16_t im_code = number_b_mul(LN_10, z.im);
    code = settle(z, re_code, im_code);
    if (code != 0) return code;
    return cplx_exp(z);
}

uint16_t cplx_ln(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_error(z, code)) return code;
    // ln|z| = ln M + ln(1 + (m/M)²)/2 with M the larger and m the smaller of |a| and |b|,
    // which never squares a part.
    BcdWorkNumber big = abs_of(z.re);
    BcdWorkNumber small = abs_of(z.im);
    // box_compare describes its second operand, so GREATER means that small is the larger one.
    // After the swap the ratio small / big is at most 1.
    if (box_compare(big, small) == CMP_GREATER) std::swap(big, small);
    BcdWorkNumber re = plain(big);
    // This comes before the division by big on purpose: the larger part is 0 only when the whole
    // pair is 0, and ln 0 has to end the function here.
    code = number_ln(re);
    if (code != 0) return pair_fail(z, code);
    BcdWorkNumber t = small;
    code = number_b_fraction(big, t);
    // The temporary copy keeps operand and accumulator apart. For 3 + 4i the steps are 3/4 = 0.75,
    // 0.5625, ln 1.5625 = 0.446287, its half 0.223144, and with ln 4 = 1.386294 the sum is
    // 1.609438 = ln 5.
    if (code == 0) code = number_b_mul(BcdWorkNumber(t), t);
    if (code == 0) code = number_to_decimal_form(t);
    // The logarithm of 1 + t takes t itself. Forming 1 + t first would lose the digits of a small
    // t, that is, of a part much smaller than the other.
    if (code == 0) code = number_ln_1p(t);
    if (code == 0) code = number_b_fraction(constant(NCONST_TWO), t);
    if (code == 0) code = number_b_add_alt(t, re);
    if (code != 0) {
        // The chain can stop with the error in either number: in re when the final sum failed,
        // otherwise in t.
        z.re = is_error(re) ? re : t;
        return code;
    }
    // The real part enters through the accumulator and the imaginary part as the last operand. z
    // must still hold its original parts here, which is why the real part of the result waits in
    // re.
    BcdWorkNumber angle = z.re;
    code = number_b_atan2(angle, UNIT_RADIANS, z.im);
    if (code != 0) {
        z = real_pair(angle);
        return code;
    }
    z = CplxWorkPair{re, angle};
    return 0;
}

uint16_t cplx_log10(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_error(z, code)) return code;
    // Negative reals are left to the complex logarithm. For -100 it gives ln 100 + πi, and
    // division by ln 10 turns that into 2 + 1.364376i.
    if (is_real(z) && !is_negative(z.re)) {
        z.re = plain(z.re);
        return number_log10(z.re);
    }
    code = cplx_ln(z);
    if (code != 0) return code;
    const uint16_t re_code = number_b_div(LN_10, z.re);
    const uint16_t im_code = number_b_div(LN_10, z.im);
    return settle(z, re_code, im_code);
}

uint16_t cplx_abs(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_error(z, code)) return code;
    // With one part 0 the modulus is the absolute value of the other. No square or root is taken,
    // so an exact form is not put at risk.
    if (is_zero(z.im) || is_zero(z.re)) {
        z = real_pair(is_zero(z.im) ? z.re : z.im);
        return number_b_abs(z.re);
    }
    BcdWorkNumber big = abs_of(z.re);
    BcdWorkNumber small = abs_of(z.im);
    if (box_compare(big, small) == CMP_GREATER) std::swap(big, small);
    const auto outside = [](const BcdWorkNumber& x) {
        const int16_t e = number_b_exponent10(x);
        return e < -ABS_SQUARE_EXPONENT_LIMIT || e > ABS_SQUARE_EXPONENT_LIMIT;
    };
    BcdWorkNumber r;
    // One part beyond the limit on either side is enough, as its square could leave the number
    // range. For (3 + 4i) times 10^60 the steps are 0.75, 0.5625, 1.5625, 1.25, and finally 1.25
    // times the larger part, 5 times 10^60.
    if (outside(big) || outside(small)) {
        // M·√(1 + (m/M)²)
        r = small;
        code = number_b_fraction(big, r);
        if (code == 0) code = number_b_mul(BcdWorkNumber(r), r);
        if (code == 0) code = number_b_add(constant(NCONST_ONE), r);
        if (code == 0) code = number_b_sqrt(r);
        if (code == 0) code = number_b_mul(big, r);
    } else {
        // Within the limits the squares are added directly, which keeps integers exact: for 3 +
        // 4i, 16 + 9 = 25 and the root is 5. r and small are squared in place.
        r = big;
        code = number_b_mul(big, r);
        if (code == 0) code = number_b_mul(BcdWorkNumber(small), small);
        if (code == 0) code = number_b_add(small, r);
        if (code == 0) code = number_b_clean_tail(r);
        if (code == 0) code = number_b_sqrt(r);
    }
    z = real_pair(r);
    // A step can fail while its error value sits in small rather than in r. The result must then
    // be made an error here, or the caller would find an ordinary number beside a nonzero code.
    if (code != 0 && !is_error(z.re)) return pair_fail(z, code);
    return code;
}

// Works on each part by itself. Exact forms are made decimal first, because number_int is given
// plain decimals here; a failed conversion ends that part with its own code.
uint16_t cplx_int(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    return each_part(z, [](BcdWorkNumber& x) {
        const uint16_t code = number_to_decimal_form(x);
        return code != 0 ? code : number_int(x);
    });
}

uint16_t cplx_frac(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    return each_part(z, [](BcdWorkNumber& x) {
        const uint16_t code = number_to_decimal_form(x);
        return code != 0 ? code : number_frac(x);
    });
}

uint16_t cplx_intg(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    return each_part(z, [](BcdWorkNumber& x) {
        const uint16_t code = number_to_decimal_form(x);
        return code != 0 ? code : number_intg(x);
    });
}

// The real operation runs on the parts as they are, without a conversion to decimal, so it also
// meets exact forms.
uint16_t cplx_clean_tail(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    return each_part(z, number_b_clean_tail);
}

// The real part is computed as 0 - re, the imaginary part by a change of sign. The copy of re is
// needed because z.re is set to 0 before the subtraction.
uint16_t cplx_negate(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_error(z, code)) return code;
    const BcdWorkNumber re = z.re;
    z.re = constant(NCONST_ZERO);
    const uint16_t re_code = number_b_sub(re, z.re);
    const uint16_t im_code = number_b_negate(z.im);
    return settle(z, re_code, im_code);
}

uint16_t cplx_to_decimal(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    return each_part(z, number_to_decimal_form);
}

// cplx_pow_general runs its base through this before multiplying. The second argument of the real
// operation is the constant 0 for both parts.
uint16_t cplx_op63(CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    return each_part(
        z, [](BcdWorkNumber& x) { return number_b_op63(x, number_constants[NCONST_ZERO]); });
}

uint16_t cplx_round_relative(const BcdWorkNumber& ref, CplxWorkPair& z) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (pair_error(z, code)) return code;
    // The copy allows ref to be one of the parts of z; rounding the real part would otherwise
    // change the reference used for the imaginary part.
    const BcdWorkNumber tol = ref;
    // The recognition answers the class of a part that already is an exact form; only an
    // error value left in a part counts as failure.
    number_b_round_relative(z.re, tol);
    number_b_round_relative(z.im, tol);
    return settle(z, number_b_check(z.re), number_b_check(z.im));
}

// --- Tests and copies ------------------------------------------------------------------------

int32_t cplx_pair_kind(const CplxWorkPair& z) {
    if (is_error(z.re) || is_error(z.im)) return CMP_NOT_COMPARABLE;
    // Answers 1 for a real pair and 2 for a complex one by reading the stored bytes: the lead byte
    // may be at most 0x10 and the exponent word must be 0. Errors were answered with 240 above.
    return z.im.mant[0] <= 0x10 && z.im.exp == 0 ? 1 : 2;
}

// Only reports: unlike pair_error it does not move an imaginary error into the real part. The code
// of the real part comes first.
uint16_t cplx_check_parts(const CplxWorkPair& z) {
    const uint16_t code = number_b_check(z.re);
    return code != 0 ? code : number_b_check(z.im);
}

void cplx_copy(const CplxWorkPair& src, CplxWorkPair& dst) {
    dst = src;
}

// --- Rectangles ------------------------------------------------------------------------------

uint16_t cplx_box_add(const CplxBox& s, CplxBox& acc) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    uint16_t code = 0;
    if (box_errors(acc, s, code)) return code;
    // The copy lets s be the same rectangle as acc. Lows are added to lows and highs to highs, so
    // [1, 2] + [3, 4] gives [4, 6].
    const CplxBox operand = s;
    return box_parts(acc, operand, number_b_add);
}

uint16_t cplx_box_sub(CplxBox& acc, const CplxBox& s) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    return box_subtract(acc, s);
}

// Each part of a product is linear in each bound taken alone, so its extremes over two rectangles
// lie at corners. The result spans all sixteen corner products: for the real intervals [-1, 2] and
// [3, 4] they are -3, -4, 6 and 8, which gives [-4, 8].
uint16_t cplx_box_mul(CplxBox& acc, const CplxBox& s) {
    uint16_t code = 0;
    if (box_errors(acc, s, code)) return code;
    const auto corners = [](const CplxBox& b) {
        return std::array<CplxWorkPair, 4>{
            CplxWorkPair{b.low.re, b.low.im}, CplxWorkPair{b.low.re, b.high.im},
            CplxWorkPair{b.high.re, b.low.im}, CplxWorkPair{b.high.re, b.high.im}};
    };
    // The corners are copies, and acc is written only after the loops or on failure, so s may be
    // the same rectangle as acc.
    const std::array<CplxWorkPair, 4> left = corners(acc);
    const std::array<CplxWorkPair, 4> right = corners(s);
    CplxBox result{};
    bool first = true;
    for (const CplxWorkPair& l : left) {
        for (const CplxWorkPair& r : right) {
            CplxWorkPair product = l;
            code = cplx_mul(r, product);
            if (code != 0) return box_fail(acc, code);
            // The first product sets both bounds. Starting from a rectangle of zeros would draw 0
            // into every result, even where no product comes near it.
            if (first) {
                result = CplxBox{product, product};
                first = false;
                continue;
            }
            // The four codes tell where the product lies relative to each current bound. They are
            // taken and checked together, before any bound moves.
            const int cmp_re_low = box_compare(result.low.re, product.re);
            const int cmp_im_low = box_compare(result.low.im, product.im);
            const int cmp_re_high = box_compare(result.high.re, product.re);
            const int cmp_im_high = box_compare(result.high.im, product.im);
            for (const int cmp : {cmp_re_low, cmp_im_low, cmp_re_high, cmp_im_high}) {
                if (cmp == CMP_NOT_COMPARABLE) return box_fail(acc, CALC_ERR_MATH);
            }
            if (cmp_re_low == CMP_LESS) result.low.re = product.re;
            if (cmp_im_low == CMP_LESS) result.low.im = product.im;
            if (cmp_re_high == CMP_GREATER) result.high.re = product.re;
            if (cmp_im_high == CMP_GREATER) result.high.im = product.im;
        }
    }
    acc = result;
    return 0;
}

// Computes 0 minus the rectangle, so the exchange of bounds in box_subtract applies: [1, 2]
// becomes [-2, -1]. The operand is copied because box is cleared first.
uint16_t cplx_box_negate(CplxBox& box) {
    const CplxBox operand = box;
    box = CplxBox{};
    return box_subtract(box, operand);
}

// A point becomes a rectangle whose low and high corners coincide. An error in z is caught first
// and ends up in the first number of box.
uint16_t cplx_box_from_pair(CplxBox& box, const CplxWorkPair& z) {
    const uint16_t code = cplx_check_parts(z);
    if (code != 0) return box_fail(box, code);
    box = CplxBox{z, z};
    return 0;
}

// True when a lies within b, edges included: [1, 2] is inside [1, 3]. A bound that cannot be
// compared makes the answer false, so false does not prove that a reaches outside b.
bool cplx_box_inside(const CplxBox& a, const CplxBox& b) {
    // Each bound of a against the matching bound of b: a low of a must not lie below b's, a
    // high not above.
    struct Bound {
        const BcdWorkNumber* inner;
        const BcdWorkNumber* outer;
        // The comparison code that places the bound of a beyond that of b: less for a low, greater
        // for a high.
        int outside;
    };
    const Bound bounds[] = {{&a.low.re, &b.low.re, CMP_LESS},
                            {&a.low.im, &b.low.im, CMP_LESS},
                            {&a.high.re, &b.high.re, CMP_GREATER},
                            {&a.high.im, &b.high.im, CMP_GREATER}};
    for (const Bound& bound : bounds) {
        const int cmp = box_compare(*bound.outer, *bound.inner);
        if (cmp == CMP_NOT_COMPARABLE || cmp == bound.outside) return false;
    }
    return true;
}

// Narrows b to the part it shares with a: the higher of the two lows and the lower of the two
// highs. [1, 3] and [2, 5] give [2, 3]. The work is done on a copy, so b changes only at the end
// or receives an error.
uint16_t cplx_box_intersect(const CplxBox& a, CplxBox& b) {
    CplxBox result = b;
    BcdWorkNumber* const lows[] = {&result.low.re, &result.low.im};
    const BcdWorkNumber* const a_lows[] = {&a.low.re, &a.low.im};
    BcdWorkNumber* const highs[] = {&result.high.re, &result.high.im};
    const BcdWorkNumber* const a_highs[] = {&a.high.re, &a.high.im};
    for (int i = 0; i < 2; ++i) {
        const int low_cmp = box_compare(*lows[i], *a_lows[i]);
        const int high_cmp = box_compare(*highs[i], *a_highs[i]);
        // Error operands are not filtered out beforehand. A bound holding an error cannot be
        // compared and is thus reported as error 3, not under its own code.
        if (low_cmp == CMP_NOT_COMPARABLE || high_cmp == CMP_NOT_COMPARABLE) {
            return box_fail(b, CALC_ERR_MATH);
        }
        if (low_cmp == CMP_GREATER) *lows[i] = *a_lows[i];
        if (high_cmp == CMP_LESS) *highs[i] = *a_highs[i];
        // A high below its low means that nothing is shared, as with [1, 2] and [3, 4], and gives
        // error 3. Rectangles that only touch are accepted and leave a width of 0.
        if (box_compare(*lows[i], *highs[i]) == CMP_LESS) return box_fail(b, CALC_ERR_MATH);
    }
    b = result;
    return 0;
}

uint16_t cplx_box_center_radius(const CplxBox& box, CplxWorkPair& centre, CplxWorkPair& radius) {
    const SetupOverride manual_simplify_off(&SystemState::manual_simplify, 0);
    // Works on a copy and sets the outputs last, so centre or radius may be a corner of box
    // itself.
    const CplxBox input = box;
    uint16_t code = 0;
    CplxWorkPair middle = input.low;
    CplxWorkPair spread{};
    if (!box_error(input, code)) {
        code = cplx_add(input.high, middle);
        if (code == 0) code = cplx_div(middle, real_pair(constant(NCONST_TWO)));
        spread = middle;
        // The radius is the distance from the centre to the low corner, half the diagonal, so the
        // circle covers the whole rectangle. From 0 to 6 + 8i the centre is 3 + 4i and the radius
        // 5, held as a real pair.
        if (code == 0) code = cplx_sub(input.low, spread);
        if (code == 0) code = cplx_abs(spread);
    }
    if (code != 0) {
        // Both outputs receive the error, so a caller that goes on with only one of them still
        // meets it.
        CplxWorkPair failed{};
        pair_fail(failed, code);
        centre = failed;
        radius = failed;
        return code;
    }
    centre = middle;
    radius = spread;
    return 0;
}
