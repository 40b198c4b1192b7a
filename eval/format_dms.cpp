// Degrees, minutes and seconds: the split of a number by the number layer's own operations, the
// writing of the three parts with their marks, and the whole text of a real or complex value.
#include "eval/format_dms.h"

#include <string_view>

#include "eval/format_number.h"
#include "eval/format_text.h"
#include "eval/number_writers.h"
#include "number/core/bcd_core.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "value/value_convert.h"

namespace {

// Parts of 10^7 degrees or more keep their ordinary text.
constexpr int32_t DMS_LIMIT = 10000000;
// The split keeps the whole value within this many significant digits.
constexpr int DMS_SIGNIFICANT = 14;
constexpr int DEGREE_DIGITS = 7;

BcdNumber without_mark(const BcdNumber& x) {
    BcdNumber n = x;
    n.bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    return n;
}

bool any_error(std::initializer_list<const BcdNumber*> numbers) {
    for (const BcdNumber* n : numbers) {
        if (number_is_error(*n)) return true;
    }
    return false;
}

// out = 60 · x with the rounding tail removed.
void times_sixty(const BcdNumber& x, BcdNumber& out) {
    BcdNumber product;
    number_binop(number_stored_from_int(60), product, NUMOP_MUL, x);
    number_unop(out, NUMOP_CLEAN_TAIL, product);
}

// Whether |x| >= limit (x of either sign).
RelationResult at_least_in_size(const BcdNumber& x, int32_t limit) {
    BcdNumber size;
    number_unop(size, NUMOP_ABS, x);
    return number_compare_op(number_stored_from_int(limit), size, NUMOP_GE);
}

// Moves one unit of 60 from lower into higher while lower has reached 60 in size, in the
// direction of the value's sign.
void carry_sixty(BcdNumber& lower, BcdNumber& higher, bool negative) {
    if (at_least_in_size(lower, 60) != RELATION_TRUE) return;
    const BcdNumber sixty = number_stored_from_int(60);
    const BcdNumber one = number_stored_from_int(1);
    BcdNumber l;
    BcdNumber h;
    number_binop(sixty, l, negative ? NUMOP_ADD : NUMOP_SUB, lower);
    number_binop(one, h, negative ? NUMOP_SUB : NUMOP_ADD, higher);
    lower = l;
    higher = h;
}

// Seconds to two decimal places, after rounding them to the digits the value itself carries.
void round_seconds(const BcdNumber& value, BcdNumber& seconds) {
    if (number_sign_stored(seconds) == CMP_EQUAL) return;
    const int kept =
        DMS_SIGNIFICANT - (number_exponent_stored(value) - number_exponent_stored(seconds));
    if (kept > 0 && kept < 15) {
        BcdNumber rounded;
        number_round_digits_stored(seconds, kept + 1, rounded);
        if (!number_is_error(rounded)) seconds = rounded;
    }
    BcdNumber scaled;
    number_scale10_stored(scaled, seconds, 2);
    BcdNumber whole;
    number_unop(whole, NUMOP_ROUND_INT, scaled);
    number_scale10_stored(seconds, whole, -2);
}

// Two digits before the point: a leading 0 below 10 (and "00" for zero).
void write_two_digit_part(FmtText& t, const DigitRecord& r, int places) {
    if (r.digits[0] == 0 || r.exponent < 1) t.put('0');
    char digits[FMT_PART_SIZE];
    const int count = r.digits[0] == 0 ? 1 : r.exponent + 1 + places;
    fmt_write_digits(count, FMT_DIGITS_STRIP, digits, r);
    t.append(fmt_text_view(digits, sizeof digits));
}

// The ordinary text of one part, split out of the text of the whole value: without its sign,
// the imaginary part also without the imaginary unit.
struct PartTexts {
    std::string_view real;
    std::string_view imag;
};

bool is_lead(std::string_view s, size_t i) {
    return str_is_lead_byte(static_cast<uint8_t>(s[i])) != 0 && i + 1 < s.size();
}

// The split point of a complex text: the new line, else the last 0x2B, else the last 0x2D,
// each one not right behind the exponent mark.
size_t split_point(std::string_view s) {
    size_t newline = std::string_view::npos;
    size_t plus = std::string_view::npos;
    size_t minus = std::string_view::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        if (is_lead(s, i)) {
            ++i;
            continue;
        }
        const bool after_exponent = i > 0 && static_cast<uint8_t>(s[i - 1]) == FMT_CHAR_EXP;
        const auto b = static_cast<uint8_t>(s[i]);
        if (b == FMT_CHAR_NEWLINE && newline == std::string_view::npos) newline = i;
        if (after_exponent) continue;
        if (b == FMT_CHAR_PLUS) plus = i;
        if (b == FMT_CHAR_MINUS) minus = i;
    }
    if (newline != std::string_view::npos) return newline;
    if (plus != std::string_view::npos) return plus;
    return minus;
}

std::string_view drop_sign(std::string_view s) {
    if (!s.empty()) {
        const auto b = static_cast<uint8_t>(s[0]);
        if (b == FMT_CHAR_NEGATIVE || b == FMT_CHAR_PLUS || b == FMT_CHAR_MINUS) s.remove_prefix(1);
    }
    return s;
}

PartTexts split_text(std::string_view text, bool complex) {
    if (!complex) return {drop_sign(text), {}};
    const size_t at = split_point(text);
    if (at == std::string_view::npos) return {drop_sign(text), {}};
    std::string_view imag = text.substr(at);
    if (!imag.empty() && static_cast<uint8_t>(imag[0]) == FMT_CHAR_NEWLINE) imag.remove_prefix(1);
    imag = drop_sign(imag);
    if (imag.size() >= 2 &&
        static_cast<uint8_t>(imag[imag.size() - 2]) == FMT_CHAR_IMAG_UNIT >> 8 &&
        static_cast<uint8_t>(imag.back()) == (FMT_CHAR_IMAG_UNIT & 0xFF)) {
        imag.remove_suffix(2);
    }
    return {drop_sign(text.substr(0, at)), imag};
}

// One part as degrees, minutes and seconds, or its ordinary text when it is too large. sign
// receives the part's sign. false when it cannot be written.
bool write_part(const BcdNumber& part, std::string_view ordinary, std::span<char> out, int& sign) {
    const BcdNumber x = without_mark(part);
    sign = number_sign_stored(x) == CMP_LESS ? -1 : 1;
    const RelationResult large = at_least_in_size(x, DMS_LIMIT);
    if (large == RELATION_UNDECIDED) return false;
    if (large == RELATION_FALSE) {
        BcdNumber d;
        BcdNumber m;
        BcdNumber s;
        if (fmt_split_dms(x, d, m, s) < 0) return false;
        const RelationResult large_degrees = at_least_in_size(d, DMS_LIMIT);
        if (large_degrees == RELATION_UNDECIDED) return false;
        if (large_degrees == RELATION_FALSE) return fmt_write_dms(d, m, s, out, sign) == 0;
    }
    fmt_copy_text(out, ordinary);
    return true;
}

}  // namespace

int fmt_split_dms(const BcdNumber& value, BcdNumber& degrees, BcdNumber& minutes,
                  BcdNumber& seconds) {
    const BcdNumber x = without_mark(value);
    BcdNumber fraction;
    number_unop(degrees, NUMOP_INT, x);
    number_unop(fraction, NUMOP_FRAC, x);
    BcdNumber all_minutes;
    times_sixty(fraction, all_minutes);
    BcdNumber minute_fraction;
    number_unop(minutes, NUMOP_INT, all_minutes);
    number_unop(minute_fraction, NUMOP_FRAC, all_minutes);
    times_sixty(minute_fraction, seconds);
    if (any_error({&degrees, &minutes, &seconds})) return -1;
    round_seconds(x, seconds);
    const bool negative = number_sign_stored(x) == CMP_LESS;
    carry_sixty(seconds, minutes, negative);
    carry_sixty(minutes, degrees, negative);
    return any_error({&degrees, &minutes, &seconds}) ? -1 : 0;
}

int fmt_write_dms(const BcdNumber& degrees, const BcdNumber& minutes, const BcdNumber& seconds,
                  std::span<char> out, int& sign) {
    FmtText t(out);
    sign = 1;
    DigitRecord d;
    DigitRecord m;
    DigitRecord s;
    if (fmt_unpack_digits(d, degrees) < 0 || fmt_unpack_digits(m, minutes) < 0 ||
        fmt_unpack_digits(s, seconds) < 0 || d.fraction_count != 0 || m.fraction_count != 0 ||
        s.fraction_count != 0) {
        return -1;
    }
    for (const DigitRecord* r : {&d, &m, &s}) {
        if (r->digits[0] != 0) {
            sign = r->sign;
            break;
        }
    }
    char digits[FMT_PART_SIZE];
    fmt_write_digits(DEGREE_DIGITS, FMT_DIGITS_STRIP, digits, d);
    t.append(fmt_text_view(digits, sizeof digits));
    t.put(FMT_CHAR_DEGREE);
    write_two_digit_part(t, m, 0);
    t.put2(FMT_CHAR_MINUTE);
    write_two_digit_part(t, s, 2);
    t.put2(FMT_CHAR_SECOND);
    return 0;
}

char* fmt_value_dms(std::span<char> out, const CalcValue& value) {
    fmt_work_set(
        static_cast<uint8_t>(fmt_work_get() & ~(FMT_WORK_EXP_MODE_MASK | FMT_WORK_DIRECTION)));
    CalcValue decimal{};
    value_to_decimal(value, decimal);
    if (value_kind(decimal) != VALUE_KIND_NUMBER) {
        fmt_write_error(out);
        return out.data();
    }
    // The ordinary text comes from a copy: the engine rounds it to the display digits, while
    // the split works on the full value.
    const DisplaySettings settings = fmt_display_mode_get();
    CalcValue rounded = decimal;
    char ordinary[FMT_TEXT_SIZE];
    uint8_t form_class = 0;
    fmt_engine(settings.eng, form_class, rounded, ordinary, settings.kind, settings.digits, 0);
    const bool complex = (decimal.bytes[0] & VALUE_MARK_COMPLEX) != 0;
    const PartTexts parts = split_text(fmt_text_view(ordinary, sizeof ordinary), complex);

    char re[FMT_TEXT_SIZE];
    char im[FMT_TEXT_SIZE];
    im[0] = 0;
    int re_sign = 1;
    int im_sign = 0;
    if (complex && !write_part(value_imag_part(decimal), parts.imag, im, im_sign)) {
        fmt_write_error(out);
        return out.data();
    }
    if (!write_part(value_real_part(decimal), parts.real, re, re_sign)) {
        fmt_write_error(out);
        return out.data();
    }
    fmt_join_rect(fmt_text_view(im, sizeof im), out, re_sign, fmt_text_view(re, sizeof re), im_sign,
                  0, FMT_BREAK_ALWAYS);
    return out.data();
}
