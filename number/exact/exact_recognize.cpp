// Recognition of plain decimals as exact forms: the continued-fraction search for the shortest
// fraction within a tolerance (op 63), square roots of short fractions, and the combined
// recognition applied to the results of numeric procedures. The search computes in plain
// decimal with the checked form-A operations; writing the forms is left to the builders of
// exact_forms.h, exact_root.h and exact_pi.h. No setting of SystemState is changed here.
#include "number/exact/exact_recognize.h"

#include <array>

#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_integer.h"
#include "number/exact/exact_ops.h"
#include "number/exact/exact_pi.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_utils.h"

namespace {

// The default tolerance is 10^-14 (before it is scaled to the magnitude of x).
constexpr int16_t DEFAULT_TOLERANCE_EXPONENT = -14;
// Largest sum of the decimal exponents of numerator and denominator before scaling.
constexpr int BASE_DIGIT_BUDGET = 9;
// The bracket grows at least like the Fibonacci numbers, so the digit budget ends the search
// long before this; the cap only guards against a bracket spoilt by rounding.
constexpr int MAX_SEARCH_STEPS = 200;
// Significant digits a stored number holds; rounding to as many leaves it unchanged.
constexpr int STORED_DIGITS = 15;

bool is_plain_finite(const BcdWorkNumber& x) {
    return number_b_classify(x) == BCD_CLASS_FINITE;
}

bool is_exact_form(int cls) {
    return cls == EXACT_CLASS_FRACTION || cls == EXACT_CLASS_ROOT || cls == EXACT_CLASS_PI;
}

bool is_zero(const BcdWorkNumber& x) {
    return number_zero_test(x) == CMP_EQUAL;
}

bool is_negative(const BcdWorkNumber& x) {
    return number_sign_or_error(x) == CMP_LESS;
}

// a <= b for two finite plain numbers.
bool at_most(const BcdWorkNumber& a, const BcdWorkNumber& b) {
    return bcd_compare(a, b) != CMP_GREATER;
}

BcdWorkNumber from_int(int32_t v) {
    BcdWorkNumber x{};
    bcd_from_int32(v, x);
    return x;
}

// v·10^n.
BcdWorkNumber scaled(int32_t v, int16_t n) {
    BcdWorkNumber x = from_int(v);
    number_scale10(x, n);
    return x;
}

// The tolerance as a plain non-negative decimal: a tolerance is a distance, so its sign does
// not count. Returns the error code of an unreadable tolerance (t then holds it).
uint16_t plain_tolerance(const BcdWorkNumber& tol, BcdWorkNumber& t) {
    t = tol;
    const uint16_t code = number_to_decimal_form(t);
    if (code != CALC_OK) return code;
    if (bcd_classify(t) != BCD_CLASS_FINITE) return number_make_error(CALC_ERR_MATH, t);
    return number_abs(t);
}

// x rounded to k significant digits (number_round_digits counts one head position more).
// k of 15 or more leaves x as it is.
uint16_t round_significant(BcdWorkNumber& x, int k) {
    if (k >= STORED_DIGITS) return CALC_OK;
    return number_round_digits(k < 1 ? 2 : k + 1, x);
}

// The rounding fall-back of the search: x rounded to e(x) - e(r) significant digits, with
// e(x) taken as 0 for |x| < 1.
uint16_t round_to_tolerance(BcdWorkNumber& x, int ex, int er) {
    return round_significant(x, (ex < 0 ? 0 : ex) - er);
}

// Checked form-A steps that stop at the first code: a failed step leaves its code in `code`
// and every later step does nothing.
struct Steps {
    uint16_t code = CALC_OK;

    BcdWorkNumber mul(BcdWorkNumber a, const BcdWorkNumber& b) {
        if (code == CALC_OK) code = number_mul(b, a);
        return a;
    }
    BcdWorkNumber div(BcdWorkNumber a, const BcdWorkNumber& b) {
        if (code == CALC_OK) code = number_div(b, a);
        return a;
    }
    BcdWorkNumber add(BcdWorkNumber a, const BcdWorkNumber& b) {
        if (code == CALC_OK) code = number_add(b, a);
        return a;
    }
    BcdWorkNumber sub(BcdWorkNumber a, const BcdWorkNumber& b) {
        if (code == CALC_OK) code = number_sub(b, a);
        return a;
    }
    BcdWorkNumber integer(BcdWorkNumber a) {
        if (code == CALC_OK) code = number_int(a);
        return a;
    }
};

enum class SearchEnd { found, over_budget, failed };

// The continued-fraction walk for |f| in (r, 1 - r): the bracket t/p <= |f| <= l/m closes in
// on |f| by batches of mediant steps until one bound lies within r, the candidate's digits
// exceed the budget or an operation fails. num and den receive the bound found.
SearchEnd bracket_search(const BcdWorkNumber& f, const BcdWorkNumber& one_minus_f,
                         const BcdWorkNumber& r, int budget, BcdWorkNumber& num,
                         BcdWorkNumber& den) {
    Steps s;
    const BcdWorkNumber one = from_int(1);
    BcdWorkNumber t{};
    BcdWorkNumber p = one;
    BcdWorkNumber l = one;
    BcdWorkNumber m = one;
    if (bcd_compare(f, scaled(5, -1)) == CMP_LESS) {
        m = s.integer(s.div(one, f));
    } else {
        p = s.integer(s.div(one, one_minus_f));
        t = s.sub(p, one);
    }
    for (int step = 0; step < MAX_SEARCH_STEPS && s.code == CALC_OK; ++step) {
        // Scaled errors of the two bounds, both >= 0 up to rounding.
        const BcdWorkNumber err_lower = s.sub(s.mul(f, p), t);
        const BcdWorkNumber err_upper = s.sub(l, s.mul(f, m));
        if (s.code != CALC_OK) break;
        const bool upper = bcd_compare(err_lower, err_upper) == CMP_GREATER;
        const BcdWorkNumber& cand_num = upper ? l : t;
        const BcdWorkNumber& cand_den = upper ? m : p;
        const BcdWorkNumber& cand_err = upper ? err_upper : err_lower;
        if (number_exponent10(cand_num) + number_exponent10(cand_den) > budget) {
            return SearchEnd::over_budget;
        }
        const BcdWorkNumber distance = s.div(cand_err, cand_den);
        if (s.code != CALC_OK) break;
        if (at_most(distance, r)) {
            num = cand_num;
            den = cand_den;
            return SearchEnd::found;
        }
        // Move the other bound as many mediant steps towards the candidate as keep it on its
        // side, then take the next mediant as the new candidate side.
        if (upper) {
            const BcdWorkNumber k = s.integer(s.div(err_lower, err_upper));
            t = s.add(t, s.mul(k, l));
            p = s.add(p, s.mul(k, m));
            l = s.add(l, t);
            m = s.add(m, p);
        } else {
            const BcdWorkNumber k = s.integer(s.div(err_upper, err_lower));
            l = s.add(l, s.mul(k, t));
            m = s.add(m, s.mul(k, p));
            t = s.add(t, l);
            p = s.add(p, m);
        }
    }
    return SearchEnd::failed;
}

}  // namespace

int32_t number_decimal_to_fraction(std::span<BcdWorkNumber, 3> triple, const BcdWorkNumber& tol) {
    triple[1] = BcdWorkNumber{};
    triple[2] = from_int(1);
    const int cls = number_b_classify(triple[0]);
    if (cls == EXACT_CLASS_FRACTION) {
        std::array<BcdWorkNumber, 3> parts{};
        if (number_fraction_split(triple[0], parts) != CALC_OK) return 0;
        triple[0] = parts[0];
        triple[1] = parts[1];
        triple[2] = parts[2];
        return 1;
    }
    if (cls != BCD_CLASS_FINITE) return 0;

    const BcdWorkNumber x = triple[0];
    BcdWorkNumber f = x;
    if (number_frac(f) != CALC_OK) return 0;
    if (is_zero(f)) return 1;
    const bool f_negative = is_negative(f);
    number_abs(f);

    BcdWorkNumber t{};
    if (plain_tolerance(tol, t) != CALC_OK) return 0;
    const bool given = !is_zero(t);
    BcdWorkNumber r = scaled(1, DEFAULT_TOLERANCE_EXPONENT);
    if (given && number_exponent10(t) >= DEFAULT_TOLERANCE_EXPONENT) r = t;

    BcdWorkNumber whole = x;
    if (number_int(whole) != CALC_OK) return 0;
    if (at_most(f, r)) {
        if (!given && is_zero(whole)) return 0;
        triple[0] = whole;
        return 1;
    }
    BcdWorkNumber one_minus_f = from_int(1);
    if (number_sub(f, one_minus_f) != CALC_OK) return 0;
    if (at_most(one_minus_f, r)) {
        BcdWorkNumber nearest = x;
        if (number_round_int(nearest) != CALC_OK) return 0;
        triple[0] = nearest;
        return 1;
    }

    const int ex = number_exponent10(x);
    const int ef = number_exponent10(f);
    const int er = number_exponent10(r);
    const auto round_fallback = [&]() -> int32_t {
        BcdWorkNumber rounded = x;
        if (round_to_tolerance(rounded, ex, er) != CALC_OK) return 0;
        triple[0] = rounded;
        return 1;
    };
    int budget = BASE_DIGIT_BUDGET;
    if (given) {
        // A coarse tolerance, or a fractional part the tolerance hardly resolves, leaves too
        // few digits for a meaningful fraction: round instead.
        if (er >= -6 || (er == -7 && ex > 1) || ef < -5 || ef - er <= 4) return round_fallback();
        budget = (-9 * er) / 14;
    }
    int h = 0;
    if (ex >= 0) {
        // The integer digits of x use up part of the budget and of the precision.
        if (budget < ex + 4) return 0;
        budget -= ex + 2;
        h = er >= -13 ? ex + 1 : ex - ef;
    }
    if (number_scale10(r, static_cast<int16_t>(h + ef + 1)) != CALC_OK) return 0;
    budget -= 2;

    BcdWorkNumber num{};
    BcdWorkNumber den{};
    const SearchEnd end = bracket_search(f, one_minus_f, r, budget, num, den);
    if (end == SearchEnd::over_budget) return given ? round_fallback() : 0;
    if (end != SearchEnd::found) return 0;
    if (f_negative) number_negate(num);
    triple[0] = whole;
    triple[1] = num;
    triple[2] = den;
    return 1;
}

uint16_t number_b_op63(BcdWorkNumber& x, const BcdWorkNumber& tol) {
    if (const uint16_t code = number_b_check(x)) return code;
    if (!is_plain_finite(x) || number_b_is_integer(x)) return CALC_OK;
    BcdWorkNumber t{};
    if (const uint16_t code = plain_tolerance(tol, t)) {
        x = t;
        return code;
    }

    std::array<BcdWorkNumber, 3> triple{x, BcdWorkNumber{}, BcdWorkNumber{}};
    if (!number_decimal_to_fraction(triple, t)) return CALC_OK;
    if (is_zero(triple[1]) && number_has_fraction_digits(triple[0])) {
        // The rounding fall-back: the rounded value may itself be a short fraction.
        std::array<BcdWorkNumber, 3> again{triple[0], BcdWorkNumber{}, BcdWorkNumber{}};
        if (!number_decimal_to_fraction(again, t)) return CALC_OK;
        triple = again;
    }
    if (is_zero(triple[1])) {
        // A rounded or integral value: written as it is, not through the fraction builder,
        // which takes integers only.
        x = triple[0];
        return CALC_OK;
    }
    FractionParts parts{1, triple[0], triple[1], triple[2]};
    if (is_negative(x)) {
        parts.sign = -1;
        number_abs(parts.integer);
        number_abs(parts.numerator);
    }
    return number_fraction_build(parts, x);
}

int32_t number_abs_within(const BcdWorkNumber& bound, const BcdWorkNumber& x) {
    BcdWorkNumber b = bound;
    BcdWorkNumber v = x;
    if (number_to_decimal_form(b) != CALC_OK || number_to_decimal_form(v) != CALC_OK) return 0;
    if (bcd_classify(b) != BCD_CLASS_FINITE || bcd_classify(v) != BCD_CLASS_FINITE) return 0;
    number_abs(v);
    return at_most(v, b) ? 1 : 0;
}

uint16_t number_b_root_from_square(BcdWorkNumber& x, const BcdWorkNumber& tol) {
    if (const uint16_t code = number_b_check(x)) return code;
    if (!is_plain_finite(x) || number_b_is_integer(x)) return CALC_OK;
    BcdWorkNumber t{};
    if (const uint16_t code = plain_tolerance(tol, t)) {
        x = t;
        return code;
    }

    BcdWorkNumber square = x;
    if (number_b_mul(x, square) != CALC_OK || !is_plain_finite(square)) return CALC_OK;
    number_b_clean_tail(square);
    if (number_exponent10(square) <= 0) {
        if (number_b_op63(square, t) != CALC_OK) return CALC_OK;
    } else {
        // Above 10 the tolerance is taken relative to the square.
        Steps s;
        const BcdWorkNumber bound = s.mul(s.mul(from_int(2), t), square);
        BcdWorkNumber frac = square;
        if (s.code != CALC_OK || number_frac(frac) != CALC_OK) return CALC_OK;
        BcdWorkNumber below_one = frac;
        number_sub(from_int(1), below_one);
        if (number_abs_within(bound, frac)) {
            number_int(square);
        } else if (number_abs_within(bound, below_one)) {
            number_round_int(square);
        } else if (number_b_op63(square, t) != CALC_OK) {
            return CALC_OK;
        }
    }
    if (!number_b_is_fraction(square) && !number_b_is_integer(square)) return CALC_OK;

    BcdWorkNumber root = square;
    if (number_b_sqrt(root) != CALC_OK) return CALC_OK;
    if (is_negative(x) && number_b_negate(root) != CALC_OK) return CALC_OK;
    x = root;
    return CALC_OK;
}

uint16_t number_b_round_relative(BcdWorkNumber& x, const BcdWorkNumber& tol) {
    if (const uint16_t code = number_b_check(x)) return code;
    const int cls = number_b_classify(x);
    if (is_exact_form(cls)) return static_cast<uint16_t>(cls);
    if (cls != BCD_CLASS_FINITE) return CALC_OK;
    BcdWorkNumber t{};
    if (const uint16_t code = plain_tolerance(tol, t)) {
        x = t;
        return code;
    }

    if (bcd_compare(t, from_int(1)) != CMP_LESS) {
        if (number_abs_within(t, x)) {
            x = BcdWorkNumber{};
            return CALC_OK;
        }
        return round_significant(x, number_exponent10(x) - number_exponent10(t) + 1);
    }

    const BcdWorkNumber input = x;
    if (const uint16_t code = number_b_op63(x, t)) return code;
    if (system_state.exact_results != 1) return CALC_OK;
    if (!is_plain_finite(x) || number_b_is_integer(x)) return CALC_OK;

    BcdWorkNumber q = scaled(5, DEFAULT_TOLERANCE_EXPONENT);
    if (bcd_compare(t, q) == CMP_GREATER) q = t;
    if (is_zero(t)) {
        // With no tolerance given, a number below q is too small to tell a root or a pi
        // multiple from round-off.
        BcdWorkNumber magnitude = x;
        number_abs(magnitude);
        if (bcd_compare(magnitude, q) == CMP_LESS) return CALC_OK;
    }

    BcdWorkNumber candidate = input;
    if (number_b_root_from_square(candidate, q) == CALC_OK &&
        is_exact_form(number_b_classify(candidate))) {
        x = candidate;
        return CALC_OK;
    }
    candidate = input;
    const int32_t unit = system_state.angle_unit;
    if (number_b_angle_to_pi_form(candidate, q, unit) == CALC_OK &&
        is_exact_form(number_b_classify(candidate))) {
        x = candidate;
    }
    return CALC_OK;
}
