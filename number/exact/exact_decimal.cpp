// The two conversions of exact forms to plain decimal: op 51 (every exact form) and op 69
// (root and pi forms, fractions kept). Both read the forms with the checked readers of
// exact_forms.cpp, so a malformed form ends as error 3 rather than as a wrong number.
#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/number_checked.h"

namespace {

// sign·(numerator/denominator + integer), rounded after each step as the form-A operations do.
uint16_t fraction_to_decimal(BcdWorkNumber& x) {
    FractionParts p;
    uint16_t code = number_fraction_parts(x, p);
    if (code != CALC_OK) {
        x = p.integer;
        return code;
    }
    BcdWorkNumber q = p.numerator;
    code = number_div(p.denominator, q);
    if (code == CALC_OK) code = number_add(p.integer, q);
    if (code == CALC_OK && p.sign < 0) bcd_negate_exp(q.exp);
    x = q;
    return code;
}

uint16_t root_form_to_decimal(BcdWorkNumber& x) {
    RootParts root;
    uint16_t code = number_root_parts(x, root);
    if (code != CALC_OK) {
        x = root.first.coefficient;
        return code;
    }
    BcdWorkNumber first;
    BcdWorkNumber second;
    code = root_term_value(first, root.first);
    if (code == CALC_OK) code = root_term_value(second, root.second);
    if (code == CALC_OK) code = number_add_alt(second, first);
    x = code == CALC_OK || bcd_classify(first) == BCD_CLASS_ERROR ? first : second;
    return code;
}

// The coefficient times the table pi. The coefficient is a fraction or an integer, so the
// form-B product with the plain pi would compute in plain decimal all the same.
uint16_t pi_form_to_decimal(BcdWorkNumber& x) {
    uint16_t code = number_pi_coefficient(x);
    if (code == CALC_OK && number_b_is_fraction(x) == 1) code = fraction_to_decimal(x);
    if (code != CALC_OK) return code;
    return number_mul(number_constants[NCONST_PI], x);
}

}  // namespace

uint16_t number_b_root_pi_to_decimal(BcdWorkNumber& x) {
    switch (number_b_classify(x)) {
        case BCD_CLASS_ERROR:
            return bcd_error_code(x);
        case EXACT_CLASS_ROOT:
            return root_form_to_decimal(x);
        case EXACT_CLASS_PI:
            return pi_form_to_decimal(x);
        default:
            return CALC_OK;
    }
}

uint16_t number_to_decimal_form(BcdWorkNumber& x) {
    switch (number_b_classify(x)) {
        case BCD_CLASS_ERROR:
            return bcd_error_code(x);
        case EXACT_CLASS_FRACTION:
            return fraction_to_decimal(x);
        case EXACT_CLASS_ROOT:
        case EXACT_CLASS_PI:
            return number_b_root_pi_to_decimal(x);
        default:
            return CALC_OK;
    }
}
