// The two display shapes of a fraction (improper d/c and mixed a b/c), the Simp step of manual
// simplification with its search for the smallest common factor, and the test that a fraction
// is not in reduced mixed shape. Reading and writing the fraction encoding is exact_forms.cpp's;
// a shape that no longer fits the encoding comes out as its plain decimal value.
#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/exact/exact_integer.h"
#include "number/number_checked.h"
#include "number/number_utils.h"

int32_t simp_lowest_terms_flag = 0;

namespace {

constexpr int16_t SIMP_MAX_FACTOR_EXPONENT = 3;  // factors 0..9999

bool is_error(const BcdWorkNumber& x) {
    return bcd_classify(x) == BCD_CLASS_ERROR;
}

bool is_one(const BcdWorkNumber& x) {
    return bcd_equal(x, number_constants[NCONST_ONE]) == CMP_EQUAL;
}

// Error values carry nothing but the kind and the code.
uint16_t set_error(BcdWorkNumber& x, uint16_t code) {
    x = BcdWorkNumber{};
    return number_make_error(code, x);
}

// The shape could not be written: x keeps its value as a plain decimal.
uint16_t fall_back_to_decimal(const BcdWorkNumber& saved, BcdWorkNumber& x) {
    x = saved;
    return number_to_decimal_form(x);
}

// A Simp that fails leaves the error in x and no factor.
uint16_t simp_fail(BcdWorkNumber& n, BcdWorkNumber& x, uint16_t code) {
    n = number_constants[NCONST_ZERO];
    return set_error(x, code);
}

// Trial factors 2, 3, then alternately +2 and +4 from 5: every prime, and only composites
// whose prime factors come earlier.
int32_t next_trial_factor(int32_t p) {
    if (p < 5) return p == 2 ? 3 : 5;
    return p % 6 == 5 ? p + 2 : p + 4;
}

bool divides(int32_t p, const BcdWorkNumber& v) {
    BcdWorkNumber factor{};
    bcd_from_int32(p, factor);
    BcdWorkNumber rest = v;
    return number_mod_positive(rest, factor) == CALC_OK && rest.exp == 0;
}

// The first trial factor that divides both numerator and denominator, 1 when none does. That
// is the smallest prime factor of their gcd, so only the gcd is searched, up to its root.
uint16_t smallest_common_factor(const FractionParts& p, BcdWorkNumber& factor) {
    factor = number_constants[NCONST_ONE];
    if (p.numerator.exp == 0 || p.denominator.exp == 0) return CALC_OK;
    BcdWorkNumber g = p.numerator;
    const uint16_t code = number_gcd_core(g, p.denominator, 0);
    if (code != CALC_OK) {
        factor = g;
        return code;
    }
    if (is_one(g)) return CALC_OK;
    for (int32_t t = 2;; t = next_trial_factor(t)) {
        BcdWorkNumber square{};
        bcd_from_int32(t, square);
        number_mul(square, square);
        if (bcd_compare(square, g) == CMP_GREATER) break;  // t·t > g: g itself is prime
        if (divides(t, g)) {
            bcd_from_int32(t, factor);
            return CALC_OK;
        }
    }
    factor = g;
    return CALC_OK;
}

}  // namespace

uint16_t fraction_parts_divide(const BcdWorkNumber& n, FractionParts& parts) {
    BcdWorkNumber numerator = parts.numerator;
    BcdWorkNumber denominator = parts.denominator;
    uint16_t code = number_div(n, numerator);
    if (code == CALC_OK) code = number_div(n, denominator);
    if (code != CALC_OK) return code;
    if (number_has_fraction_digits(numerator) != 0 ||
        number_has_fraction_digits(denominator) != 0) {
        return CALC_ERR_CANT_SIMPLIFY;
    }
    parts.numerator = numerator;
    parts.denominator = denominator;
    BcdWorkNumber g = numerator;
    if (number_gcd_core(g, denominator, 0) == CALC_OK && is_one(g)) simp_lowest_terms_flag = 1;
    return CALC_OK;
}

uint16_t number_b_to_improper(BcdWorkNumber& x) {
    if (number_b_is_fraction(x) == 0) return number_b_check(x);
    const BcdWorkNumber saved = x;
    FractionParts p;
    uint16_t code = number_fraction_parts(x, p);
    if (code != CALC_OK) {
        x = p.integer;
        return code;
    }
    code = number_mul(p.denominator, p.integer);
    if (code == CALC_OK) code = number_add(p.integer, p.numerator);
    if (code != CALC_OK) return fall_back_to_decimal(saved, x);
    p.integer = number_constants[NCONST_ZERO];
    if (number_fraction_build(p, x) != CALC_OK) return fall_back_to_decimal(saved, x);
    return CALC_OK;
}

uint16_t number_b_to_mixed(BcdWorkNumber& x) {
    if (number_b_is_fraction(x) == 0) return number_b_check(x);
    const BcdWorkNumber saved = x;
    // As one rational term (signed improper numerator over the denominator), the root-form
    // builder mixes and reduces it whatever the simplification setting (keep_improper 0).
    RootParts root;
    const uint16_t code = number_fraction_to_root_parts(x, root);
    if (code != CALC_OK) {
        x = root.first.coefficient;
        return code;
    }
    if (number_root_build(root, x, 0) != CALC_OK) return fall_back_to_decimal(saved, x);
    return CALC_OK;
}

uint16_t number_simp(BcdWorkNumber& n, BcdWorkNumber& x) {
    if (system_state.manual_simplify != 1) return CALC_OK;
    if (is_error(x)) {
        n = number_constants[NCONST_ZERO];
        return bcd_error_code(x);
    }
    if (number_b_is_fraction(x) == 0) return simp_fail(n, x, CALC_ERR_INVALID_TYPE);
    if (is_error(n)) return simp_fail(n, x, bcd_error_code(n));
    if (number_b_is_integer(n) == 0) return simp_fail(n, x, CALC_ERR_NOT_INTEGER);
    if (n.exp >= BCD_EXP_NEGATIVE || number_exponent10(n) > SIMP_MAX_FACTOR_EXPONENT) {
        return simp_fail(n, x, CALC_ERR_DOMAIN);
    }
    if (is_one(n)) return CALC_OK;

    const BcdWorkNumber saved = x;
    FractionParts p;
    uint16_t code = number_fraction_parts(x, p);
    if (code != CALC_OK) return simp_fail(n, x, code);
    if (n.exp != 0) {
        code = fraction_parts_divide(n, p);
        if (code != CALC_OK) return simp_fail(n, x, code);
    } else {
        code = smallest_common_factor(p, n);
        if (code != CALC_OK) return simp_fail(n, x, code);
        if (is_one(n)) {
            simp_lowest_terms_flag = 1;
        } else {
            code = fraction_parts_divide(n, p);
            if (code != CALC_OK) return simp_fail(n, x, code);
        }
    }
    if (number_fraction_build(p, x) != CALC_OK) return fall_back_to_decimal(saved, x);
    return CALC_OK;
}

int32_t number_fraction_is_unsimplified(const BcdWorkNumber& x) {
    FractionParts before;
    if (number_b_is_fraction(x) == 0 || number_fraction_parts(x, before) != CALC_OK) return 0;
    BcdWorkNumber shaped = x;
    if (number_b_to_mixed(shaped) != CALC_OK) return 0;
    // The mixed shape of a fraction that fits is read back with the same parts exactly when it
    // is that fraction; an integer or a plain decimal reads differently or not at all.
    FractionParts after;
    if (number_fraction_parts(shaped, after) != CALC_OK) return 1;
    const bool same = bcd_compare(before.integer, after.integer) == CMP_EQUAL &&
                      bcd_compare(before.numerator, after.numerator) == CMP_EQUAL &&
                      bcd_compare(before.denominator, after.denominator) == CMP_EQUAL;
    return same ? 0 : 1;
}
