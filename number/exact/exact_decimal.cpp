// Reading the exact forms and turning them into plain decimal (op 51, and op 69 for root and
// pi forms). The digit groups of a fraction and the terms of a root form come from outside
// bytes as well (memory files), so every reader checks what it reads and answers error 3 on a
// malformed form. The builders and the exact arithmetic are not here.
#include <array>

#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/number_checked.h"

namespace {

constexpr unsigned MARK_FRACTION = 0xA;
constexpr unsigned MARK_ROOT = 0xB;
constexpr unsigned MARK_PI = 0xC;
constexpr uint8_t SEPARATOR = 0xA;  // between the digit groups of a fraction
constexpr int DIGIT_STRING_NIBBLES = 15;

using DigitString = std::array<uint8_t, DIGIT_STRING_NIBBLES>;

bool is_error(const BcdWorkNumber& x) {
    return (x.mant[0] & 0xF0) == WORK_ERROR;
}

// The exact-form mark (0xA..0xC) of a finite number, else 0.
unsigned exact_mark(const BcdWorkNumber& x) {
    if ((x.mant[0] & 0xF0) != WORK_FINITE) return 0;
    const unsigned tens = (x.exp >> 4) & 0xF;
    return tens >= MARK_FRACTION && tens <= MARK_PI ? tens : 0;
}

uint16_t set_error(BcdWorkNumber& x, uint16_t code) {
    x = BcdWorkNumber{};
    x.mant[0] = WORK_ERROR;
    x.exp = code;
    return code;
}

// The mantissa as a digit string: nibble 0 is the low nibble of byte 0, nibbles 2k-1 and 2k
// the high and low nibble of byte k.
DigitString spread_digits(const BcdWorkNumber& x) {
    DigitString s{};
    s[0] = x.mant[0] & 0xF;
    for (int k = 1; k <= 7; ++k) {
        s[2 * k - 1] = x.mant[k] >> 4;
        s[2 * k] = x.mant[k] & 0xF;
    }
    return s;
}

// Reads count nibbles as a decimal integer into out. False when the group is empty or holds a
// nibble that is not a digit.
bool read_group(const uint8_t* digits, int count, BcdWorkNumber& out) {
    out = BcdWorkNumber{};
    if (count <= 0) return false;
    int lead = 0;
    for (int i = 0; i < count; ++i) {
        if (digits[i] > 9) return false;
        if (lead == i && digits[i] == 0) ++lead;
    }
    const int n = count - lead;  // at most 15 significant digits
    if (n == 0) return true;
    for (int i = 0; i < n; ++i) {
        const int nib = i + 1;  // d0 is nibble 1, after the kind nibble
        const uint8_t d = digits[lead + i];
        out.mant[nib / 2] |= static_cast<uint8_t>(nib % 2 ? d : d << 4);
    }
    const int e = n - 1;
    out.exp = static_cast<uint16_t>(BCD_EXP_ONE | (e / 10) << 4 | e % 10);
    return true;
}

// Reads a fraction into its parts; anything else, a plain integer included, gives error 3
// (the conversion to decimal reads only fractions).
uint16_t number_fraction_parts(const BcdWorkNumber& x, FractionParts& parts) {
    parts = FractionParts{};
    parts.sign = (x.exp >> 12) == 6 ? -1 : 1;
    if (is_error(x)) {
        parts.integer = x;
        return bcd_error_code(x);
    }
    if (exact_mark(x) == MARK_FRACTION) {
        const DigitString digits = spread_digits(x);
        // The length nibble can claim more than the fifteen digits only in damaged bytes.
        int length = (x.exp & 0xF) + 1;
        if (length > DIGIT_STRING_NIBBLES) length = DIGIT_STRING_NIBBLES;
        int starts[3] = {};
        int counts[3] = {};
        int groups = 0;
        int start = 0;
        for (int i = 0; i <= length && groups < 3; ++i) {
            if (i == length || digits[i] == SEPARATOR) {
                starts[groups] = start;
                counts[groups] = i - start;
                ++groups;
                start = i + 1;
            }
        }
        if (groups < 2) return set_error(parts.integer, CALC_ERR_MATH);
        BcdWorkNumber* const targets2[] = {&parts.numerator, &parts.denominator};
        BcdWorkNumber* const targets3[] = {&parts.integer, &parts.numerator, &parts.denominator};
        BcdWorkNumber* const* targets = groups == 2 ? targets2 : targets3;
        for (int g = 0; g < groups; ++g) {
            if (!read_group(digits.data() + starts[g], counts[g], *targets[g])) {
                parts.numerator = BcdWorkNumber{};
                parts.denominator = BcdWorkNumber{};
                return set_error(parts.integer, CALC_ERR_MATH);
            }
        }
        return CALC_OK;
    }
    return set_error(parts.integer, CALC_ERR_MATH);
}

// Reads a root form into its two terms; anything else, a fraction included, gives error 3
// (the conversion to decimal reads only root forms).
uint16_t number_root_parts(const BcdWorkNumber& x, RootParts& root) {
    root = RootParts{};
    if (is_error(x)) {
        root.first.coefficient = x;
        return bcd_error_code(x);
    }
    const unsigned mark = exact_mark(x);
    if (mark == MARK_ROOT) {
        // Each term is radicand (3 digits), coefficient (2), denominator (2); nibble 7 between
        // the terms is not read.
        const DigitString d = spread_digits(x);
        RootTerm* const terms[] = {&root.first, &root.second};
        for (int t = 0; t < 2; ++t) {
            const uint8_t* const p = d.data() + 8 * t;
            if (!read_group(p, 3, terms[t]->radicand) ||
                !read_group(p + 3, 2, terms[t]->coefficient) ||
                !read_group(p + 5, 2, terms[t]->denominator)) {
                root = RootParts{};
                return set_error(root.first.coefficient, CALC_ERR_MATH);
            }
        }
        if ((x.exp >> 12) == 6) bcd_negate_exp(root.first.coefficient.exp);
        if ((x.exp & 0xF) == 6) bcd_negate_exp(root.second.coefficient.exp);
        return CALC_OK;
    }
    return set_error(root.first.coefficient, CALC_ERR_MATH);
}

// Square root of a plain number by the core, rounded once.
uint16_t square_root(BcdWorkNumber& x) {
    const int cls = bcd_classify(x);
    if (cls == BCD_CLASS_ERROR) return bcd_error_code(x);
    if (cls != BCD_CLASS_FINITE) return set_error(x, CALC_ERR_MATH);
    // The core makes no sign test.
    if (bcd_sign_test(x) == 2) return set_error(x, CALC_ERR_NON_REAL);
    BcdExtNumber e;
    bcd_unpack(x, e);
    bcd_sqrt(e);
    bcd_round(e);
    bcd_pack(e, x);
    return CALC_OK;
}

uint16_t root_term_value(BcdWorkNumber& x, const RootTerm& term) {
    const RootTerm t = term;  // x may be one of the term's numbers
    x = t.radicand;
    uint16_t code = square_root(x);
    if (code == CALC_OK) code = number_mul(t.coefficient, x);
    if (code == CALC_OK) code = number_div(t.denominator, x);
    return code;
}

// A pi form becomes its coefficient, a fraction (mark 0xA) or a plain integer. Zero stays;
// anything else is destroyed (error 3).
uint16_t number_pi_coefficient(BcdWorkNumber& x) {
    if (is_error(x)) return bcd_error_code(x);
    if ((x.mant[0] & 0xF0) == WORK_FINITE && x.exp == 0) return CALC_OK;
    if (exact_mark(x) != MARK_PI) return set_error(x, CALC_ERR_MATH);
    bool fraction = false;
    bool digits_only = (x.mant[0] & 0xF) != 0;  // an integer coefficient is normalised
    for (int i = 0; i < 8; ++i) {
        const unsigned hi = x.mant[i] >> 4;
        const unsigned lo = x.mant[i] & 0xF;
        fraction = fraction || hi == SEPARATOR || lo == SEPARATOR;
        digits_only = digits_only && (i == 0 || hi <= 9) && lo <= 9;
    }
    if (fraction) {
        x.exp = static_cast<uint16_t>((x.exp & 0xFF0F) | MARK_FRACTION << 4);
        return CALC_OK;
    }
    // Non-digits in an integer coefficient come only from damaged bytes and would reach the
    // multiplication as digits.
    if (!digits_only) return set_error(x, CALC_ERR_MATH);
    x.exp &= 0xF00F;  // sign, hundreds 0, the exponent's units digit
    return CALC_OK;
}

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

// Op 69: root and pi forms to plain decimal; fractions and everything else are left.
uint16_t number_b_root_pi_to_decimal(BcdWorkNumber& x) {
    if (is_error(x)) return bcd_error_code(x);
    const unsigned mark = exact_mark(x);
    if (mark == MARK_ROOT) {
        RootParts root;
        uint16_t code = number_root_parts(x, root);
        if (code != CALC_OK) {
            x = root.first.coefficient;
            return code;
        }
        BcdWorkNumber second;
        code = root_term_value(x, root.first);
        if (code == CALC_OK) code = root_term_value(second, root.second);
        if (code != CALC_OK) {
            if (!is_error(x)) x = second;
            return code;
        }
        return number_add_alt(second, x);
    }
    if (mark == MARK_PI) {
        uint16_t code = number_pi_coefficient(x);
        if (code == CALC_OK && exact_mark(x) == MARK_FRACTION) code = fraction_to_decimal(x);
        if (code != CALC_OK) return code;
        return number_mul(number_constants[NCONST_PI], x);
    }
    return CALC_OK;
}

}  // namespace

uint16_t number_to_decimal_form(BcdWorkNumber& x) {
    if (is_error(x)) return bcd_error_code(x);
    switch (exact_mark(x)) {
        case MARK_FRACTION:
            return fraction_to_decimal(x);
        case MARK_ROOT:
        case MARK_PI:
            return number_b_root_pi_to_decimal(x);
        default:
            return CALC_OK;
    }
}
