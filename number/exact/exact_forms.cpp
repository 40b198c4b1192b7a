// Readers and builders of the three exact encodings, the classification tests, the pi
// constants and the two settings that steer the exact forms. The digit strings come from
// outside bytes as well (memory files), so the readers check every nibble and answer error 3
// on a malformed form; the builders check what they are given rather than write digits that
// would read back as another number. The conversions to decimal are in exact_decimal.cpp, the
// fraction shapes and Simp in exact_simplify.cpp, the arithmetic in exact_ops.cpp.
#include "number/exact/exact_forms.h"

#include "number/exact/exact_arith.h"

#include <array>
#include <utility>

#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_integer.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_utils.h"

namespace {

constexpr uint8_t SEPARATOR = 0xA;    // between the digit groups of a fraction
constexpr char SEPARATOR_CHAR = ':';  // its low nibble is 0xA, like every digit's own value
constexpr int DIGIT_STRING_NIBBLES = 15;
constexpr int FRACTION_MAX_NIBBLES = 10;
constexpr int FRACTION_MAX_GROUPS = 3;
constexpr int ROOT_SECOND_TERM = 8;                   // nibble 7 between the terms is 0
constexpr int16_t ROOT_MAX_COEFFICIENT_EXPONENT = 1;  // 2 digits
constexpr int16_t ROOT_MAX_RADICAND_EXPONENT = 2;     // 3 digits
constexpr int16_t PI_MAX_DENOMINATOR_EXPONENT = 2;    // 3 digits
constexpr int16_t PI_MAX_INTEGER_EXPONENT = 5;        // 6 digits
constexpr unsigned SIGN_NEGATIVE = 6;                 // thousands digit of a negative word
constexpr unsigned SIGN_POSITIVE = 1;
constexpr unsigned SIGN_NONE = 0;  // a root form's zero first term
constexpr uint32_t EXAM_ACTIVE = 1;
constexpr uint32_t EXAM_VARIANT_NO_EXACT = 2;
constexpr int INT32_DIGITS = 10;

using DigitString = std::array<uint8_t, DIGIT_STRING_NIBBLES>;

unsigned mark_of(const BcdWorkNumber& x) {
    return (x.exp >> 4) & 0xF;
}

bool is_error(const BcdWorkNumber& x) {
    return bcd_classify(x) == BCD_CLASS_ERROR;
}

// A finite number without a mark: its word is an exponent.
bool is_plain(const BcdWorkNumber& x) {
    return bcd_classify(x) == BCD_CLASS_FINITE && mark_of(x) <= 9;
}

bool is_zero(const BcdWorkNumber& x) {
    return x.exp == 0;
}

bool is_negative(const BcdWorkNumber& x) {
    return x.exp >= BCD_EXP_NEGATIVE;
}

// Error values carry nothing but the kind and the code.
uint16_t set_error(BcdWorkNumber& x, uint16_t code) {
    x = BcdWorkNumber{};
    return number_make_error(code, x);
}

// The first error among the numbers, null when there is none.
template <typename Pointer, size_t N>
const BcdWorkNumber* first_error(const std::array<Pointer, N>& numbers) {
    for (const BcdWorkNumber* n : numbers) {
        if (is_error(*n)) return n;
    }
    return nullptr;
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

// The inverse of spread_digits; the kind nibble and bytes 8-9 become 0.
void pack_digits(const DigitString& s, BcdWorkNumber& x) {
    x.mant[0] = s[0];
    for (int k = 1; k <= 7; ++k) x.mant[k] = static_cast<uint8_t>(s[2 * k - 1] << 4 | s[2 * k]);
    x.zero[0] = 0;
    x.zero[1] = 0;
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

// A plain integer with no sign, as a 32-bit value; false when it is none or does not fit.
bool to_count(const BcdWorkNumber& x, int32_t& out) {
    if (!is_plain(x) || is_negative(x) || number_has_fraction_digits(x) != 0) return false;
    return number_to_int32(x, out) == CALC_OK;
}

// Appends the digits of v, padded with zeros to width, to the nibble string at pos.
bool append_digits(int32_t v, int width, DigitString& s, int& pos) {
    std::array<char, INT32_DIGITS + 1> digits{};
    std::array<char, DIGIT_STRING_NIBBLES + 1> padded{};
    if (int_to_digit_text(v, digits) != CALC_OK) return false;
    number_text_zero_pad(width, padded, digits.data());
    for (const char* c = padded.data(); *c != '\0'; ++c) {
        if (pos >= DIGIT_STRING_NIBBLES) return false;
        s[pos++] = static_cast<uint8_t>(*c & 0xF);
    }
    return true;
}

bool append_separator(DigitString& s, int& pos) {
    if (pos >= DIGIT_STRING_NIBBLES) return false;
    s[pos++] = SEPARATOR_CHAR & 0xF;
    return true;
}

void negate(BcdWorkNumber& x) {
    bcd_negate_exp(x.exp);
}

RootTerm zero_term() {
    return {number_constants[NCONST_ZERO], number_constants[NCONST_ZERO],
            number_constants[NCONST_ONE]};
}

// Radicand and denominator are non-negative integers, the denominator at least 1, the
// coefficient an integer: anything else would be written as digits of another number.
bool term_is_well_formed(const RootTerm& t) {
    const auto integer = [](const BcdWorkNumber& v) {
        return is_plain(v) && number_has_fraction_digits(v) == 0;
    };
    return integer(t.coefficient) && integer(t.radicand) && !is_negative(t.radicand) &&
           integer(t.denominator) && !is_negative(t.denominator) && !is_zero(t.denominator);
}

bool term_fits(const RootTerm& t) {
    return number_exponent10(t.coefficient) <= ROOT_MAX_COEFFICIENT_EXPONENT &&
           number_exponent10(t.radicand) <= ROOT_MAX_RADICAND_EXPONENT &&
           number_exponent10(t.denominator) <= ROOT_MAX_COEFFICIENT_EXPONENT;
}

// The seven nibbles of a term: radicand padded to width (3, or 4 with the 0 between the
// terms), |coefficient| and denominator padded to 2.
bool append_term(const RootTerm& t, int radicand_width, DigitString& s, int& pos) {
    int32_t radicand = 0;
    int32_t coefficient = 0;
    int32_t denominator = 0;
    BcdWorkNumber magnitude = t.coefficient;
    number_abs(magnitude);
    return to_count(t.radicand, radicand) && to_count(magnitude, coefficient) &&
           to_count(t.denominator, denominator) &&
           append_digits(radicand, radicand_width, s, pos) &&
           append_digits(coefficient, 2, s, pos) && append_digits(denominator, 2, s, pos);
}

// The rational value coefficient/denominator of a root form's single term.
uint16_t build_rational(const RootTerm& term, BcdWorkNumber& x, int32_t keep_improper) {
    FractionParts parts{1, number_constants[NCONST_ZERO], term.coefficient, term.denominator};
    fraction_parts_normalize_signs(parts);
    const bool manual = system_state.manual_simplify == 1;
    if (!(manual && keep_improper == 1)) {
        const uint16_t code = fraction_parts_to_mixed(parts);
        if (code != CALC_OK) {
            x = parts.integer;
            return code;
        }
    }
    return number_fraction_build(parts, x);
}

uint16_t pi_multiple(BcdWorkNumber& x, NumberConstant coefficient) {
    x = number_constants[coefficient];
    if (system_state.exact_results == 1) return number_pi_make(x);
    return number_mul(number_constants[NCONST_PI], x);
}

}  // namespace

// --- Tests -----------------------------------------------------------------------------------

int number_b_classify(const BcdWorkNumber& x) {
    const int cls = bcd_classify(x);
    if (cls != BCD_CLASS_FINITE) return cls;
    const unsigned mark = mark_of(x);
    return mark >= EXACT_CLASS_FRACTION && mark <= EXACT_CLASS_PI ? static_cast<int>(mark) : cls;
}

uint16_t number_b_check(const BcdWorkNumber& x) {
    return bcd_error_code(x);
}

int32_t number_b_is_fraction(const BcdWorkNumber& x) {
    return number_b_classify(x) == EXACT_CLASS_FRACTION ? 1 : 0;
}

int32_t number_b_is_root_form(const BcdWorkNumber& x) {
    return number_b_classify(x) == EXACT_CLASS_ROOT ? 1 : 0;
}

int32_t number_b_is_pi_form(const BcdWorkNumber& x) {
    return number_b_classify(x) == EXACT_CLASS_PI ? 1 : 0;
}

int32_t number_b_is_integer(const BcdWorkNumber& x) {
    return is_plain(x) && number_has_fraction_digits(x) == 0 ? 1 : 0;
}

namespace {

// The remainder modulo 2 of an integer: 0 or 1, or -1 when x is no integer or too large.
int parity(const BcdWorkNumber& x) {
    if (number_b_is_integer(x) == 0) return -1;
    BcdWorkNumber rest = x;
    if (number_mod_positive(rest, number_constants[NCONST_TWO]) != CALC_OK) return -1;
    return is_zero(rest) ? 0 : 1;
}

}  // namespace

int32_t number_b_is_even(const BcdWorkNumber& x) {
    return parity(x) == 0 ? 1 : 0;
}

int32_t number_b_is_odd(const BcdWorkNumber& x) {
    return parity(x) == 1 ? 1 : 0;
}

int16_t number_b_exponent10(const BcdWorkNumber& x) {
    BcdWorkNumber plain = x;
    number_to_decimal_form(plain);
    return number_exponent10(plain);
}

// --- Fractions -------------------------------------------------------------------------------

uint16_t number_fraction_parts(const BcdWorkNumber& x, FractionParts& parts) {
    const BcdWorkNumber source = x;
    parts = FractionParts{};
    parts.sign = (source.exp >> 12) == SIGN_NEGATIVE ? -1 : 1;
    parts.denominator = number_constants[NCONST_ONE];
    if (is_error(source)) {
        parts.integer = source;
        return bcd_error_code(source);
    }
    if (number_b_is_integer(source) == 1) {
        parts.integer = source;
        parts.integer.exp = bcd_abs_exp(parts.integer.exp);
        return CALC_OK;
    }
    if (number_b_is_fraction(source) == 0) return set_error(parts.integer, CALC_ERR_MATH);

    const DigitString digits = spread_digits(source);
    // The length nibble can claim more than the fifteen digits only in damaged bytes.
    int length = (source.exp & 0xF) + 1;
    if (length > DIGIT_STRING_NIBBLES) length = DIGIT_STRING_NIBBLES;
    std::array<int, FRACTION_MAX_GROUPS> starts{};
    std::array<int, FRACTION_MAX_GROUPS> counts{};
    int groups = 0;
    int start = 0;
    for (int i = 0; i <= length && groups < FRACTION_MAX_GROUPS; ++i) {
        if (i == length || digits[i] == SEPARATOR) {
            starts[groups] = start;
            counts[groups] = i - start;
            ++groups;
            start = i + 1;
        }
    }
    if (groups < 2) return set_error(parts.integer, CALC_ERR_MATH);
    const std::array<BcdWorkNumber*, FRACTION_MAX_GROUPS> targets =
        groups == 2 ? std::array<BcdWorkNumber*, FRACTION_MAX_GROUPS>{&parts.numerator,
                                                                      &parts.denominator, nullptr}
                    : std::array<BcdWorkNumber*, FRACTION_MAX_GROUPS>{
                          &parts.integer, &parts.numerator, &parts.denominator};
    for (int g = 0; g < groups; ++g) {
        if (!read_group(digits.data() + starts[g], counts[g], *targets[g])) {
            parts.numerator = BcdWorkNumber{};
            parts.denominator = BcdWorkNumber{};
            return set_error(parts.integer, CALC_ERR_MATH);
        }
    }
    // A zero denominator is never written; reading one would divide by zero later.
    if (is_zero(parts.denominator)) {
        parts.numerator = BcdWorkNumber{};
        return set_error(parts.integer, CALC_ERR_MATH);
    }
    return CALC_OK;
}

uint16_t number_fraction_split(const BcdWorkNumber& x, std::span<BcdWorkNumber, 3> out3) {
    FractionParts parts;
    const uint16_t code = number_fraction_parts(x, parts);
    if (code != CALC_OK) {
        out3[0] = parts.integer;
        out3[1] = BcdWorkNumber{};
        out3[2] = BcdWorkNumber{};
        return code;
    }
    if (parts.sign < 0) {
        negate(parts.integer);
        negate(parts.numerator);
    }
    out3[0] = parts.integer;
    out3[1] = parts.numerator;
    out3[2] = parts.denominator;
    return CALC_OK;
}

uint16_t number_fraction_build(const FractionParts& parts, BcdWorkNumber& x) {
    const FractionParts p = parts;  // x may be one of the parts
    if (const BcdWorkNumber* e =
            first_error(std::array{&p.integer, &p.numerator, &p.denominator})) {
        x = *e;
        return bcd_error_code(x);
    }
    const auto count = [](const BcdWorkNumber& v) {
        return is_plain(v) && !is_negative(v) && number_has_fraction_digits(v) == 0;
    };
    if (is_zero(p.denominator) || !count(p.integer) || !count(p.numerator) ||
        !count(p.denominator)) {
        return set_error(x, CALC_ERR_MATH);
    }
    if (is_zero(p.numerator)) {
        x = p.integer;
        if (p.sign < 0) negate(x);
        return CALC_OK;
    }
    // Nibbles minus one: each part's digit count is its exponent + 1, plus the separators.
    const int integer_exponent = is_zero(p.integer) ? -2 : number_exponent10(p.integer);
    const int last_nibble =
        number_exponent10(p.denominator) + number_exponent10(p.numerator) + integer_exponent + 4;
    if (last_nibble >= FRACTION_MAX_NIBBLES) {
        BcdWorkNumber value = p.numerator;
        uint16_t code = number_div(p.denominator, value);
        if (code == CALC_OK) code = number_add(p.integer, value);
        if (code == CALC_OK && p.sign < 0) negate(value);
        x = value;
        return code;
    }
    int32_t integer = 0;
    int32_t numerator = 0;
    int32_t denominator = 0;
    DigitString s{};
    int pos = 0;
    bool written = to_count(p.integer, integer) && to_count(p.numerator, numerator) &&
                   to_count(p.denominator, denominator);
    if (written && integer != 0) {
        written = append_digits(integer, 0, s, pos) && append_separator(s, pos);
    }
    written = written && append_digits(numerator, 0, s, pos) && append_separator(s, pos) &&
              append_digits(denominator, 0, s, pos);
    if (!written) return set_error(x, CALC_ERR_MATH);
    pack_digits(s, x);
    const unsigned sign = p.sign < 0 ? SIGN_NEGATIVE : SIGN_POSITIVE;
    x.exp = static_cast<uint16_t>(sign << 12 | EXACT_CLASS_FRACTION << 4 | (pos - 1));
    return CALC_OK;
}

// --- Root forms ------------------------------------------------------------------------------

uint16_t number_fraction_to_root_parts(const BcdWorkNumber& x, RootParts& root) {
    FractionParts p;
    const uint16_t code = number_fraction_parts(x, p);
    root = RootParts{zero_term(), zero_term()};
    if (code != CALC_OK) {
        root.first.coefficient = p.integer;
        return code;
    }
    // integer·denominator + numerator, with the sign.
    BcdWorkNumber numerator = p.integer;
    uint16_t step = number_mul(p.denominator, numerator);
    if (step == CALC_OK) step = number_add(p.numerator, numerator);
    if (step != CALC_OK) {
        root.first.coefficient = numerator;
        return step;
    }
    if (p.sign < 0) negate(numerator);
    root.second.coefficient = numerator;
    root.second.radicand = number_constants[is_zero(numerator) ? NCONST_ZERO : NCONST_ONE];
    root.second.denominator = p.denominator;
    return CALC_OK;
}

uint16_t number_root_parts(const BcdWorkNumber& x, RootParts& root) {
    const BcdWorkNumber source = x;  // x may be one of the parts
    root = RootParts{zero_term(), zero_term()};
    if (is_error(source)) {
        root.first.coefficient = source;
        return bcd_error_code(source);
    }
    if (number_b_is_fraction(source) == 1 || number_b_is_integer(source) == 1) {
        return number_fraction_to_root_parts(source, root);
    }
    if (number_b_is_root_form(source) == 0) return set_error(root.first.coefficient, CALC_ERR_MATH);
    const DigitString d = spread_digits(source);
    for (RootTerm* t : {&root.first, &root.second}) {
        const uint8_t* const p = d.data() + (t == &root.first ? 0 : ROOT_SECOND_TERM);
        if (!read_group(p, 3, t->radicand) || !read_group(p + 3, 2, t->coefficient) ||
            !read_group(p + 5, 2, t->denominator) || is_zero(t->denominator)) {
            root = RootParts{zero_term(), zero_term()};
            return set_error(root.first.coefficient, CALC_ERR_MATH);
        }
    }
    if ((source.exp >> 12) == SIGN_NEGATIVE) negate(root.first.coefficient);
    if ((source.exp & 0xF) == SIGN_NEGATIVE) negate(root.second.coefficient);
    return CALC_OK;
}

uint16_t root_term_value(BcdWorkNumber& x, const RootTerm& term) {
    const RootTerm t = term;  // x may be one of the term's numbers
    x = t.radicand;
    uint16_t code = number_sqrt(x);
    if (code == CALC_OK) code = number_mul(t.coefficient, x);
    if (code == CALC_OK) code = number_div(t.denominator, x);
    return code;
}

uint16_t number_root_build(const RootParts& root, BcdWorkNumber& x, int32_t keep_improper) {
    RootParts r = root;  // x may be one of the parts
    if (const BcdWorkNumber* e = first_error(
            std::array{&r.first.coefficient, &r.first.radicand, &r.first.denominator,
                       &r.second.coefficient, &r.second.radicand, &r.second.denominator})) {
        x = *e;
        return bcd_error_code(x);
    }
    // A zero term is written as (0, 0, 1) and always first, so that a single term is read
    // back, displayed and recognised as rational the same way whichever place it came in.
    for (RootTerm* t : {&r.first, &r.second}) {
        if (is_plain(t->coefficient) && is_zero(t->coefficient)) *t = zero_term();
    }
    if (!term_is_well_formed(r.first) || !term_is_well_formed(r.second)) {
        return set_error(x, CALC_ERR_MATH);
    }
    for (RootTerm* t : {&r.first, &r.second}) {
        if (is_zero(t->radicand)) *t = zero_term();
    }
    if (!is_zero(r.first.coefficient) && is_zero(r.second.coefficient)) {
        std::swap(r.first, r.second);
    }
    if (is_zero(r.first.coefficient)) {
        if (is_zero(r.second.coefficient)) {
            x = number_constants[NCONST_ZERO];
            return CALC_OK;
        }
        if (bcd_equal(r.second.radicand, number_constants[NCONST_ONE]) == CMP_EQUAL) {
            return build_rational(r.second, x, keep_improper);
        }
    }
    if (!term_fits(r.first) || !term_fits(r.second)) {
        BcdWorkNumber value;
        BcdWorkNumber second;
        uint16_t code = root_term_value(value, r.first);
        if (code == CALC_OK) code = root_term_value(second, r.second);
        if (code == CALC_OK) code = number_add_alt(second, value);
        x = code == CALC_OK || is_error(value) ? value : second;
        return code;
    }
    DigitString s{};
    int pos = 0;
    if (!append_term(r.first, 3, s, pos) || !append_term(r.second, 4, s, pos)) {
        return set_error(x, CALC_ERR_MATH);
    }
    pack_digits(s, x);
    const unsigned first_sign = is_zero(r.first.coefficient)       ? SIGN_NONE
                                : is_negative(r.first.coefficient) ? SIGN_NEGATIVE
                                                                   : SIGN_POSITIVE;
    const unsigned second_sign = is_negative(r.second.coefficient) ? SIGN_NEGATIVE : SIGN_POSITIVE;
    x.exp = static_cast<uint16_t>(first_sign << 12 | EXACT_CLASS_ROOT << 4 | second_sign);
    return CALC_OK;
}

// --- Pi forms --------------------------------------------------------------------------------

uint16_t number_pi_coefficient(BcdWorkNumber& x) {
    if (is_error(x)) return bcd_error_code(x);
    if (bcd_classify(x) == BCD_CLASS_FINITE && is_zero(x)) return CALC_OK;
    if (number_b_is_pi_form(x) == 0) return set_error(x, CALC_ERR_MATH);
    bool fraction = false;
    bool digits_only = (x.mant[0] & 0xF) != 0;  // an integer coefficient is normalised
    for (int i = 0; i < 8; ++i) {
        const unsigned hi = x.mant[i] >> 4;
        const unsigned lo = x.mant[i] & 0xF;
        fraction = fraction || hi == SEPARATOR || lo == SEPARATOR;
        digits_only = digits_only && (i == 0 || hi <= 9) && lo <= 9;
    }
    if (fraction) {
        x.exp = static_cast<uint16_t>((x.exp & 0xFF0F) | EXACT_CLASS_FRACTION << 4);
        return CALC_OK;
    }
    // Non-digits in an integer coefficient come only from damaged bytes and would reach the
    // multiplication as digits.
    if (!digits_only) return set_error(x, CALC_ERR_MATH);
    x.exp &= 0xF00F;  // sign, hundreds 0, the exponent's units digit
    return CALC_OK;
}

uint16_t number_pi_make(BcdWorkNumber& x) {
    if (is_error(x)) return bcd_error_code(x);
    if (number_b_is_fraction(x) == 1) {
        FractionParts p;
        if (number_fraction_parts(x, p) == CALC_OK &&
            number_exponent10(p.denominator) <= PI_MAX_DENOMINATOR_EXPONENT) {
            x.exp = static_cast<uint16_t>((x.exp & 0xFF0F) | EXACT_CLASS_PI << 4);
            return CALC_OK;
        }
    } else if (number_b_is_integer(x) == 1 && !is_zero(x) &&
               number_exponent10(x) <= PI_MAX_INTEGER_EXPONENT) {
        x.exp = static_cast<uint16_t>((x.exp & 0xFF0F) | EXACT_CLASS_PI << 4);
        return CALC_OK;
    }
    const uint16_t code = number_to_decimal_form(x);
    if (code != CALC_OK) return code;
    return number_mul(number_constants[NCONST_PI], x);
}

void number_b_pi(BcdWorkNumber& x) {
    pi_multiple(x, NCONST_ONE);
}

void number_b_two_pi(BcdWorkNumber& x) {
    pi_multiple(x, NCONST_TWO);
}

// --- Digit text ------------------------------------------------------------------------------

uint16_t int_to_digit_text(int32_t v, std::span<char> text) {
    if (v < 0) return CALC_ERR_MATH;
    std::array<char, INT32_DIGITS> reversed{};
    size_t n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (text.size() < n + 1) return CALC_ERR_MATH;
    for (size_t i = 0; i < n; ++i) text[i] = reversed[n - 1 - i];
    text[n] = '\0';
    return CALC_OK;
}

// --- Settings --------------------------------------------------------------------------------

void number_update_exact_flag() {
    const bool linear = system_state.linear_input != 0;
    const bool exam_without_exact =
        exam_state.load() == EXAM_ACTIVE && exam_variant.load() == EXAM_VARIANT_NO_EXACT;
    system_state.exact_results = linear || exam_without_exact ? 0 : 1;
}

void number_clear_exact_flag() {
    system_state.exact_results = 0;
}

void number_clear_manual_simp() {
    system_state.manual_simplify = 0;
}
