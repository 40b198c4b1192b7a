// Number writers: digits, exponents, fractions, the part shapes of the display kinds and the
// joins of two parts. Every text is built through a bounded writer so that no caller's buffer
// is ever passed, whatever the working state or the number's bytes say.
#include "eval/number_writers.h"

#include <algorithm>
#include <cstring>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "eval/format_number.h"
#include "eval/format_text.h"

// Turns packed decimal numbers and complex values into display text. A value writer runs a part
// writer on the real part and, when the complex mark is set, on the imaginary part; each part is
// unpacked into a DigitRecord and written as a fraction, plain digits, or a mantissa with an
// exponent or symbol. Part texts carry no sign: it travels beside them as 1 or -1, and the joins
// place signs, unit or angle mark and line break. The exponent styles and the working state in
// system_state steer the result. Digits past a count are dropped without rounding.
int32_t fmt_exp_style = FMT_EXP_LINEAR;
// Checked before fmt_exp_style, so a forced style wins over the engine's request in Norm texts.
// Fix, Sci and Eng look at this override alone.
int32_t fmt_exp_style_override = FMT_EXP_OVERRIDE_NONE;

void fmt_exp_style_reset() {
    fmt_exp_style = FMT_EXP_LINEAR;
    fmt_exp_style_override = FMT_EXP_OVERRIDE_NONE;
}

namespace {

constexpr int DIGIT_COUNT = 15;
constexpr int FRACTION_SEPARATOR = 10;

// Nibble i of the digit string: nibble 0 is the low nibble of byte 1, then bytes 2-8 high
// nibble first.
uint8_t nibble(const BcdNumber& x, int i) {
    if (i == 0) return x.bytes[1] & 0x0F;
    // i = 1 is the high nibble of byte 2, i = 2 its low nibble, and i = 14 the low nibble of byte
    // 8: an odd i is a high nibble.
    const uint8_t b = x.bytes[1 + (i + 1) / 2];
    return (i % 2 == 1) ? (b >> 4) : (b & 0x0F);
}

// Mirror of nibble. The other half of the byte is kept, which for i = 0 protects the high nibble
// of byte 1, where a fraction holds its length. v must be below 16, since it is merged without a
// mask.
void set_nibble(BcdNumber& x, int i, uint8_t v) {
    if (i == 0) {
        x.bytes[1] = static_cast<uint8_t>((x.bytes[1] & 0xF0) | v);
        return;
    }
    uint8_t& b = x.bytes[1 + (i + 1) / 2];
    b = (i % 2 == 1) ? static_cast<uint8_t>((b & 0x0F) | v << 4)
                     : static_cast<uint8_t>((b & 0xF0) | v);
}

// One digit is enough to look at: fmt_unpack_digits refuses a decimal number with a leading zero
// unless all its digits are zero. Fractions are excluded because their first digit says nothing
// about the value.
bool is_zero_record(const DigitRecord& r) {
    return r.fraction_count == 0 && r.digits[0] == 0;
}

uint8_t work_byte() {
    return system_state.fmt_work;
}

bool exponents_forced() {
    return (work_byte() & FMT_WORK_EXP_MODE_MASK) == FMT_EXP_MODE_FORCED;
}

int forced_exponent(int imaginary) {
    return imaginary != 0 ? fmt_exp_imag_get() : fmt_exp_real_get();
}

// Largest multiple of 3 not above e.
int floor3(int e) {
    // The remainder takes the sign of e, hence the added 3: e = -2 gives -2 - 1 = -3, where e - e
    // % 3 would give 0. For e = 4 the answer is 3.
    return e - ((e % 3) + 3) % 3;
}

// The Norm writer's exponent style: natural when forced so, or asked for by the engine unless
// linear is forced.
bool norm_natural() {
    return fmt_exp_style_override == FMT_EXP_NATURAL ||
           (fmt_exp_style_override != FMT_EXP_LINEAR && fmt_exp_style == FMT_EXP_NATURAL);
}

// Fix, Sci and Eng: natural unless linear is forced.
bool fse_natural() {
    return fmt_exp_style_override != FMT_EXP_LINEAR;
}

// The digit count of a mantissa shifted to the exponent c: reduced by c - e when c > e, so
// that no digit beyond the rounded ones appears.
int mantissa_count(int count, const DigitRecord& r, int c) {
    // With exponent 0, c = 3 and count 10, seven digits remain: 1.234567891 becomes 0.001234567,
    // ten digits with the leading zeros.
    return c > r.exponent ? count - (c - r.exponent) : count;
}

// The exponent form: the mantissa (the number with exponent e - c, count digits) followed by
// the exponent text of c.
void write_exponent_form(const DigitRecord& r, int c, int count, int mode, bool natural,
                         std::span<char> out) {
    // Only the exponent of the copy moves. 12345 has exponent 4, so c = 3 leaves 1 and the
    // mantissa reads 12.345.
    DigitRecord mantissa = r;
    mantissa.exponent = r.exponent - c;
    char digits[FMT_PART_SIZE];
    fmt_write_digits(count, mode, digits, mantissa);
    char exponent[FMT_PART_SIZE];
    if (natural) {
        fmt_write_exp_natural(c, exponent, 0);
    } else {
        fmt_write_exp_linear(c, exponent);
    }
    FmtText t(out);
    t.append(fmt_text_view(digits, sizeof digits));
    t.append(fmt_text_view(exponent, sizeof exponent));
}

// Unpacks number for a part writer; a fraction is written at once.
enum class PartStart { Failed, Fraction, Number };

// A fraction is finished here, before the callers look at forced exponents or digit counts, so
// neither alters it. On failure sign stays 1 and r may be half filled, so it must not be used.
PartStart part_start(int& sign, const BcdNumber& number, std::span<char> out, DigitRecord& r) {
    FmtText clear(out);
    sign = 1;
    if (fmt_unpack_digits(r, number) < 0) return PartStart::Failed;
    sign = r.sign;
    if (r.fraction_count != 0) {
        fmt_write_fraction(r, out);
        return PartStart::Fraction;
    }
    return PartStart::Number;
}

// Covers the parts that part_start has already settled: -1 for a failure, 2 for a fraction. The
// part writers themselves answer 0 for a text without an exponent and 1 for one with it.
int part_result(PartStart s) {
    return s == PartStart::Failed ? -1 : 2;
}

// Engineering symbol of an exponent that is a multiple of 3 from -15 to 18; 0 when none.
uint16_t eng_symbol(int c) {
    switch (c) {
        case -15:
            return 0x01;  // femto
        case -12:
            return 'p';
        case -9:
            return 0x03;  // nano
        case -6:
            return 0xE64B;  // micro
        case -3:
            return 'm';
        case 0:
            // The space is needed as a non-zero answer, since 0 means no symbol: it keeps numbers
            // from 1 up to 1000 out of the exponent form.
            return ' ';
        case 3:
            return 'k';
        case 6:
            return 0x07;  // Mega
        case 9:
            return 0x08;  // Giga
        case 12:
            return 0x09;  // Tera
        case 15:
            return 0x0A;  // Peta
        case 18:
            return 0x0B;  // Exa
        default:
            return 0;
    }
}

using PartWriter = int (*)(int& sign, const BcdNumber& number, std::span<char> out, int arg,
                           int imaginary);

// The line-break limit of the value writers: always a new line while forced exponents are in
// force or a fraction form was recorded, else by width.
int value_break_limit() {
    const uint8_t work = work_byte();
    if ((work & FMT_WORK_EXP_MODE_MASK) == FMT_EXP_MODE_FORCED) return FMT_BREAK_ALWAYS;
    if ((work & FMT_WORK_FORM_MASK) != 0) return FMT_BREAK_ALWAYS;
    return FMT_BREAK_WIDTH;
}

// Mixed fractions are shown improper unless the working state records that the shown fraction
// already went through that step or is shown as stored, or fractions are shown mixed.
CalcValue fraction_step(const CalcValue& value) {
    CalcValue v = value;
    const uint8_t form = work_byte() & FMT_WORK_FORM_MASK;
    if (form == FMT_FORM_IMPROPER_STEP || form == FMT_FORM_AS_STORED) return v;
    if (system_state.fraction_result != 0) return v;
    if (number_fraction_mixed_to_improper(value, v) == 1) {
        // Only the form bits are replaced, so the exponent mode held in the same byte survives.
        // The record outlives this call and affects the texts written after it.
        fmt_work_set(
            static_cast<uint8_t>((work_byte() & ~FMT_WORK_FORM_MASK) | FMT_FORM_IMPROPER_STEP));
    }
    return v;
}

char* write_value(const CalcValue& value, std::span<char> out, PartWriter part, int arg,
                  bool lone_one, bool polar) {
    // Has to come before value_break_limit: a step recorded here sets the form bits that function
    // reads, and a complex value then breaks the line whatever its width.
    const CalcValue v = fraction_step(value);
    char re[FMT_PART_SIZE];
    char im[FMT_PART_SIZE];
    // Without the complex mark the second part writer does not run; the empty text and im_sign 0
    // then make the joins leave that part out.
    im[0] = 0;
    int re_sign = 0;
    int im_sign = 0;
    if (part(re_sign, value_real_part(v), std::span<char>(re), arg, 0) < 0) {
        fmt_write_error(out);
        return out.data();
    }
    if ((v.bytes[0] & VALUE_MARK_COMPLEX) != 0 &&
        part(im_sign, value_imag_part(v), std::span<char>(im), arg, 1) < 0) {
        fmt_write_error(out);
        return out.data();
    }
    const int limit = value_break_limit();
    if (polar) {
        fmt_join_polar(out, fmt_text_view(re, sizeof re), re_sign, im_sign,
                       fmt_text_view(im, sizeof im), limit);
    } else {
        fmt_join_rect(fmt_text_view(im, sizeof im), out, re_sign, fmt_text_view(re, sizeof re),
                      im_sign, lone_one ? 1 : 0, limit);
    }
    return out.data();
}

// Both texts are terminated buffers; a two-byte character counts one.
bool needs_break(int break_limit, const char* so_far, const char* part) {
    if (break_limit == FMT_BREAK_ALWAYS) return true;
    if (break_limit == FMT_BREAK_NEVER) return false;
    // Reaching the limit already breaks: with a limit of 10, parts of 5 and 4 characters share a
    // line, while 5 and 5 do not.
    return str_char_count(reinterpret_cast<const uint8_t*>(so_far)) +
               str_char_count(reinterpret_cast<const uint8_t*>(part)) >=
           break_limit;
}

// Mixed-to-improper on the 12 bytes of one part; true when the part was replaced.
bool part_to_improper(uint8_t* bytes) {
    BcdNumber x;
    std::memcpy(x.bytes, bytes, 12);
    // In a fraction the high nibble of byte 1 is the length less one, separators included: 1 2/3
    // is held as 1, 10, 2, 10, 3 and has 4 there.
    const int count = (x.bytes[1] >> 4) + 1;
    uint64_t groups[3] = {0, 0, 0};
    int group_digits[3] = {0, 0, 0};
    int g = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t c = nibble(x, i);
        if (c == FRACTION_SEPARATOR) {
            if (++g > 2) return false;
        } else if (c > 9) {
            return false;
        } else {
            groups[g] = groups[g] * 10 + c;
            ++group_digits[g];
        }
    }
    // A fraction without a whole part has a single separator and leaves here unchanged. An empty
    // group is refused too, as it would otherwise pass for the number 0.
    if (g != 2 || group_digits[0] == 0 || group_digits[1] == 0 || group_digits[2] == 0) {
        return false;
    }
    // At most 15 nibbles with two separators leave 13 digits, so the product stays far below
    // 2^64.
    const uint64_t numerator = groups[0] * groups[2] + groups[1];
    // For 1 2/3 the numerator is 1 * 3 + 2 = 5 and the text becomes 5, 10, 3. Nothing is reduced:
    // 1 2/4 turns into 6/4. The size allows two 64-bit numbers of 20 digits and the separator.
    uint8_t text[2 * 20 + 1];
    int n = 0;
    for (const uint64_t part : {numerator, groups[2]}) {
        if (n != 0) text[n++] = FRACTION_SEPARATOR;
        uint8_t reversed[20];
        int k = 0;
        uint64_t rest = part;
        // Runs at least once, so that a zero still gets its digit.
        do {
            reversed[k++] = static_cast<uint8_t>(rest % 10);
            rest /= 10;
        } while (rest != 0);
        while (k > 0) text[n++] = reversed[--k];
    }
    // The improper form can be longer than the mixed one: a six-digit whole part and a six-digit
    // denominator may need 12 + 1 + 6 = 19 nibbles. Such a part stays mixed.
    if (n > DIGIT_COUNT) return false;
    BcdNumber y = x;
    // Clears what the old digits would leave behind a shorter result. Byte 0, with the sign and
    // the fraction mark, and bytes 9 to 11 are kept.
    for (int i = 2; i <= 8; ++i) y.bytes[i] = 0;
    // For 5/3 n is 3, so the high nibble becomes 2; the loop then puts the 5 into the low nibble
    // and 10 and 3 into byte 2.
    y.bytes[1] = static_cast<uint8_t>((n - 1) << 4);
    for (int i = 0; i < n; ++i) {
        set_nibble(y, i, text[i]);
    }
    std::memcpy(bytes, y.bytes, 12);
    return true;
}

}  // namespace

// --- Digits, exponents, fractions -------------------------------------------------------------

int fmt_unpack_digits(DigitRecord& record, const BcdNumber& number) {
    record = DigitRecord{};
    record.sign = 1;
    const uint8_t first = (number.bytes[0] >> 4) & 0x07;  // without the complex mark
    const uint8_t tens = number.bytes[0] & 0x0F;
    if (first == 7) return -1;
    // The leading digit holds both the sign and the hundreds of the exponent: 0 and 1 are
    // positive, 5 and 6 negative, and 1 and 6 add one hundred.
    const bool negative = first == 5 || first == 6;
    // 10 cannot be a decimal tens digit, so it marks a fraction, and the high nibble of byte 1 is
    // then a length instead of the exponent's units.
    if (tens == 0x0A) {
        if (first != 1 && first != 6) return -1;
        const int count = (number.bytes[1] >> 4) + 1;
        // A count nibble of 15 would claim 16 characters; the record holds 15.
        if (count > static_cast<int>(sizeof record.digits)) return -1;
        for (int i = 0; i < count; ++i) {
            const uint8_t c = nibble(number, i);
            if (c > FRACTION_SEPARATOR) return -1;
            record.digits[i] = c;
        }
        // Not a power of ten to be shown: the part writers finish a fraction before they read any
        // exponent.
        record.exponent = 100;
        record.sign = negative ? -1 : 1;
        record.fraction_count = count;
        return 0;
    }
    // Only 0, 1, 5 and 6 can lead a decimal number; the rest are marks of other records.
    if (tens > 9 || (first != 0 && first != 1 && first != 5 && first != 6)) return -1;
    const int units = number.bytes[1] >> 4;
    if (units > 9) return -1;
    bool any = false;
    for (int i = 0; i < DIGIT_COUNT; ++i) {
        const uint8_t d = nibble(number, i);
        if (d > 9) return -1;
        record.digits[i] = d;
        any = any || d != 0;
    }
    if (!any) return 0;                    // zero: exponent 0, sign +1
    if (record.digits[0] == 0) return -1;  // not normalised
    const int hundreds = (first == 1 || first == 6) ? 1 : 0;
    // The stored exponent is 100 too high. Bytes 0x10 0x21 give 100 + 0 + 2 - 100 = 2, so digits
    // 1, 5 mean 150; 0x09 0x91 gives 99 - 100 = -1, so the same digits mean 0.15.
    record.exponent = hundreds * 100 + tens * 10 + units - 100;
    record.sign = negative ? -1 : 1;
    return 0;
}

// Takes four shapes in turn: zero, a number below one, digits that end before the point, and a
// point within or right behind the digits. For a non-zero number count runs from its first
// significant digit, not from the point. The sign is only returned, for the joins to write.
int fmt_write_digits(int count, int mode, std::span<char> out, const DigitRecord& record) {
    FmtText t(out);
    // The record holds 15 digits; a larger count would read past them.
    count = std::min(count, DIGIT_COUNT);
    const int e = record.exponent;
    if (is_zero_record(record)) {
        t.put('0');
        if (mode == FMT_DIGITS_STRIP) return record.sign;
        // For zero the count includes the 0 before the point, so a count of 3 gives 0.00.
        if (count > 1 || mode == FMT_DIGITS_POINT) t.put('.');
        t.zeros(count - 1);
        return record.sign;
    }
    if (e < 0) {
        // 0.0012 with count 2 gets two zeros and then 12. Fix 2 on 0.000012 asks for -5 + 2 + 1 =
        // -2 digits: none is shown, and 5 - 1 - 2 = 2 zeros follow the point, giving 0.00.
        int shown = std::max(count, 0);
        if (mode == FMT_DIGITS_STRIP) {
            while (shown > 0 && record.digits[shown - 1] == 0) --shown;
            // A non-zero number starts with a non-zero digit, so only a count of 0 or less leads
            // here: the number lies below the last place shown.
            if (shown == 0) {
                t.put('0');
                return record.sign;
            }
        }
        t.put('0');
        t.put('.');
        // A negative count (a number below the places shown) leaves fewer places.
        t.zeros(-e - 1 + std::min(count, 0));
        for (int i = 0; i < shown; ++i) t.put(static_cast<uint8_t>('0' + record.digits[i]));
        return record.sign;
    }
    if (e >= count) {
        for (int i = 0; i < count; ++i) t.put(static_cast<uint8_t>('0' + record.digits[i]));
        // Fills up to the units place: exponent 4, count 2 and digits 1, 2 give 12 and 4 + 1 - 2 =
        // 3 zeros, 12000. A count of 0 or less leaves zeros alone.
        t.zeros(e + 1 - std::max(count, 0));
        if (mode == FMT_DIGITS_POINT) t.put('.');
        return record.sign;
    }
    for (int i = 0; i <= e; ++i) t.put(static_cast<uint8_t>('0' + record.digits[i]));
    // Stripping stops at the point, so zeros of the whole part survive: 1200 keeps both of its
    // zeros, while 1.50 becomes 1.5.
    int last = count;
    if (mode == FMT_DIGITS_STRIP) {
        while (last > e + 1 && record.digits[last - 1] == 0) --last;
    }
    // The point mode writes the point even with no place behind it: Fix 0 shows 12 as "12.".
    if (last > e + 1 || mode == FMT_DIGITS_POINT) t.put('.');
    for (int i = e + 1; i < last; ++i) t.put(static_cast<uint8_t>('0' + record.digits[i]));
    return record.sign;
}

// Answers the characters written, a two-byte one counted once. The minus belongs to the ten
// character, so -5 with one_digit set is the times sign, ten with minus and a raised 5: three
// characters. Otherwise two raised digits are written, 05 here, and the answer is 4.
int fmt_write_exp_natural(int exponent, std::span<char> out, int one_digit) {
    FmtText t(out);
    t.put2(FMT_CHAR_TIMES);
    t.put2(exponent >= 0 ? FMT_CHAR_TEN : FMT_CHAR_TEN_MINUS);
    const int a = exponent < 0 ? -exponent : exponent;
    if (one_digit != 0 && a < 10) {
        t.put2(static_cast<uint16_t>(FMT_CHAR_RAISED_ZERO + a));
        return 3;
    }
    t.put2(static_cast<uint16_t>(FMT_CHAR_RAISED_ZERO + a / 10 % 10));
    t.put2(static_cast<uint16_t>(FMT_CHAR_RAISED_ZERO + a % 10));
    return 4;
}

void fmt_write_exp_linear(int exponent, std::span<char> out) {
    FmtText t(out);
    t.put(FMT_CHAR_EXP);
    t.put(exponent >= 0 ? FMT_CHAR_PLUS : FMT_CHAR_NEGATIVE);
    const int a = exponent < 0 ? -exponent : exponent;
    // Two places are always written, 5 as 05, and nothing above the tens is shown.
    t.put(static_cast<uint8_t>('0' + a / 10 % 10));
    t.put(static_cast<uint8_t>('0' + a % 10));
}

int fmt_write_fraction(const DigitRecord& record, std::span<char> out) {
    FmtText t(out);
    const int count = std::min<int>(record.fraction_count, DIGIT_COUNT);
    for (int i = 0; i < count; ++i) {
        const uint8_t c = record.digits[i];
        t.put(c == FRACTION_SEPARATOR ? FMT_CHAR_FRACTION : static_cast<uint8_t>('0' + c));
    }
    return record.sign;
}

// --- Part writers -------------------------------------------------------------------------------

int fmt_part_norm(int& sign, const BcdNumber& number, std::span<char> out, int mode,
                  int imaginary) {
    DigitRecord r;
    const PartStart s = part_start(sign, number, out, r);
    if (s != PartStart::Number) return part_result(s);
    const bool forced = exponents_forced();
    const int c = forced ? forced_exponent(imaginary) : r.exponent;
    const int digits = mode == FMT_NORM_FULL ? 15 : 10;
    // In Norm 2 exponents down to -9 stay plain, in the other modes only down to -2: there 0.01 is
    // written out, while 0.001 becomes 1 with exponent -3. Upward each mode changes over at
    // exponent 10.
    const int low = mode == FMT_NORM_2 ? -9 : -2;
    if (!forced && c >= low && c <= 9) {
        fmt_write_digits(digits, FMT_DIGITS_STRIP, out, r);
        return 0;
    }
    write_exponent_form(r, c, mantissa_count(digits, r, c), FMT_DIGITS_STRIP, norm_natural(), out);
    return 1;
}

int fmt_part_fix(int& sign, const BcdNumber& number, std::span<char> out, int n, int imaginary) {
    DigitRecord r;
    const PartStart s = part_start(sign, number, out, r);
    if (s != PartStart::Number) return part_result(s);
    const bool forced = exponents_forced();
    const int c = forced ? forced_exponent(imaginary) : r.exponent;
    if (!forced && c <= 9) {
        // c + n + 1 reaches from the first significant digit to the n-th place: 123.456 with n = 2
        // takes 2 + 2 + 1 = 5 digits, 123.45. The count may go negative for small numbers, which
        // fmt_write_digits allows for.
        fmt_write_digits(std::min(c + n + 1, 10), FMT_DIGITS_POINT, out, r);
        return 0;
    }
    write_exponent_form(r, c, mantissa_count(10, r, c), FMT_DIGITS_STRIP, fse_natural(), out);
    return 1;
}

int fmt_part_sci(int& sign, const BcdNumber& number, std::span<char> out, int n, int imaginary) {
    DigitRecord r;
    const PartStart s = part_start(sign, number, out, r);
    if (s != PartStart::Number) return part_result(s);
    const bool forced = exponents_forced();
    const int e = r.exponent;
    const int c = forced ? forced_exponent(imaginary) : e;
    int count = n != 0 ? n : 10;
    int mode = FMT_DIGITS_KEEP;
    // With exponent 5, a forced c of 2 and n = 3, the mantissa has 5 - 2 + 1 = 4 digits before the
    // point, so count rises to 4. With c = 8 at most 10 - 3 = 7 digits are allowed.
    if (forced) {
        // Every digit before the point stays, and none beyond the ten rounded ones appears.
        count = std::min(std::max(count, e - c + 1), 10 - (c - e));
        mode = FMT_DIGITS_STRIP;
    }
    write_exponent_form(r, c, count, mode, fse_natural(), out);
    return 1;
}

int fmt_part_eng(const BcdNumber& number, std::span<char> out, int& sign, int imaginary) {
    DigitRecord r;
    const PartStart s = part_start(sign, number, out, r);
    if (s != PartStart::Number) return part_result(s);
    // 12345 has exponent 4, so c is 3 and the text is 12.345 with k; 0.05 has exponent -2, so c is
    // -3 and the text is 50 with m.
    const int c = exponents_forced() ? forced_exponent(imaginary) : floor3(r.exponent);
    const uint16_t symbol = eng_symbol(c);
    if (c >= -15 && c <= 20 && symbol != 0) {
        DigitRecord mantissa = r;
        mantissa.exponent = r.exponent - c;
        char digits[FMT_PART_SIZE];
        fmt_write_digits(mantissa_count(10, r, c), FMT_DIGITS_STRIP, digits, mantissa);
        FmtText t(out);
        t.append(fmt_text_view(digits, sizeof digits));
        // The micro sign is a two-byte character and needs both bytes written; the other symbols
        // fit in one.
        if (symbol > 0xFF) {
            t.put2(symbol);
        } else {
            t.put(static_cast<uint8_t>(symbol));
        }
        return 0;
    }
    // Reached when c has no symbol, either outside the table or a forced exponent that is not a
    // multiple of 3. The latter is lowered, 4 to 3, and the mantissa is worked out again for the
    // lowered exponent.
    const int c3 = floor3(c);
    write_exponent_form(r, c3, mantissa_count(10, r, c3), FMT_DIGITS_STRIP, fse_natural(), out);
    return 1;
}

// --- Value writers ------------------------------------------------------------------------------

namespace {

int norm_part(int& sign, const BcdNumber& number, std::span<char> out, int mode, int imaginary) {
    return fmt_part_norm(sign, number, out, mode, imaginary);
}

}  // namespace

// Leaves fmt_exp_style alone, so a request for natural exponents holds over several Norm texts,
// until a Fix, Sci or Eng value or a reset clears it.
char* fmt_value_norm(const CalcValue& value, int mode, std::span<char> out) {
    return write_value(value, out, norm_part, mode, true, false);
}

void fmt_csv_number_text(const BcdNumber& number, char* out, size_t size) {
    CalcValue value{};
    // The number becomes the real half and the remaining bytes stay zero. The working state in
    // force applies, forced exponents included.
    std::memcpy(value.bytes, number.bytes, sizeof number.bytes);
    fmt_value_norm(value, 2, std::span<char>(out, size));
}

char* fmt_value_norm1(const CalcValue& value, std::span<char> out) {
    return fmt_value_norm(value, FMT_NORM_1, out);
}

char* fmt_value_norm_polar(const CalcValue& value, int mode, std::span<char> out) {
    return write_value(value, out, norm_part, mode, false, true);
}

char* fmt_value_fix(const CalcValue& value, int n, std::span<char> out) {
    write_value(value, out, fmt_part_fix, n, true, false);
    // Clears the engine's request, which Fix did not read, so that a later Norm text does not pick
    // it up.
    fmt_exp_style = FMT_EXP_LINEAR;
    return out.data();
}

char* fmt_value_fix_polar(const CalcValue& value, int n, std::span<char> out) {
    write_value(value, out, fmt_part_fix, n, false, true);
    fmt_exp_style = FMT_EXP_LINEAR;
    return out.data();
}

char* fmt_value_sci(const CalcValue& value, int n, std::span<char> out) {
    write_value(value, out, fmt_part_sci, n, false, false);
    fmt_exp_style = FMT_EXP_LINEAR;
    return out.data();
}

char* fmt_value_sci_polar(const CalcValue& value, int n, std::span<char> out) {
    write_value(value, out, fmt_part_sci, n, false, true);
    fmt_exp_style = FMT_EXP_LINEAR;
    return out.data();
}

// Does not go through write_value: fmt_part_eng takes its arguments in another order and has no
// digit count. Mixed fractions are therefore shown as stored, and a complex value breaks the line
// at any width.
char* fmt_value_eng(const CalcValue& value, std::span<char> out) {
    char re[FMT_PART_SIZE];
    char im[FMT_PART_SIZE];
    im[0] = 0;
    int re_sign = 0;
    int im_sign = 0;
    fmt_exp_style = FMT_EXP_LINEAR;
    if (fmt_part_eng(value_real_part(value), re, re_sign, 0) < 0) {
        fmt_write_error(out);
        return out.data();
    }
    if ((value.bytes[0] & VALUE_MARK_COMPLEX) != 0 &&
        fmt_part_eng(value_imag_part(value), im, im_sign, 1) < 0) {
        fmt_write_error(out);
        return out.data();
    }
    fmt_join_rect(fmt_text_view(im, sizeof im), out, re_sign, fmt_text_view(re, sizeof re), im_sign,
                  0, FMT_BREAK_ALWAYS);
    return out.data();
}

// --- Joining ------------------------------------------------------------------------------------

void fmt_join_rect(std::string_view imag_text, std::span<char> out, int real_sign,
                   std::string_view real_text, int imag_sign, int lone_one, int break_limit) {
    // The parts may lie in out itself: build the text aside first.
    char so_far[FMT_TEXT_SIZE];
    FmtText head(so_far);
    // The real part is dropped only for a sign of 0 next to an imaginary part. The part writers
    // answer 1 or -1, also for zero, so a zero real part coming from the value writers is still
    // shown.
    const bool real_present = !(real_sign == 0 && imag_sign != 0);
    if (real_present) {
        if (real_sign < 0) head.put(FMT_CHAR_NEGATIVE);
        head.append(real_text);
    }
    char imag[FMT_TEXT_SIZE];
    FmtText part(imag);
    if (imag_sign != 0) {
        // Behind a real part the sign is the plus or minus operator; standing alone, a negative
        // part takes the negative sign and a positive one takes none.
        if (real_present) {
            part.put(imag_sign < 0 ? FMT_CHAR_MINUS : FMT_CHAR_PLUS);
        } else if (imag_sign < 0) {
            part.put(FMT_CHAR_NEGATIVE);
        }
        // Only the exact text 1 is left out, so that the unit stands alone; 1.00 is kept.
        if (!(lone_one != 0 && imag_text == "1")) part.append(imag_text);
        part.put2(FMT_CHAR_IMAG_UNIT);
    }
    const std::string_view head_text = fmt_text_view(so_far, sizeof so_far);
    const std::string_view imag_part = fmt_text_view(imag, sizeof imag);
    // The width is measured on the finished parts, signs and unit included.
    const bool line_break = imag_sign != 0 && needs_break(break_limit, so_far, imag);
    FmtText t(out);
    t.append(head_text);
    if (imag_sign == 0) return;
    if (line_break) t.put(FMT_CHAR_NEWLINE);
    t.append(imag_part);
}

void fmt_join_polar(std::span<char> out, std::string_view modulus_text, int modulus_sign,
                    int angle_sign, std::string_view angle_text, int break_limit) {
    // Built aside as in fmt_join_rect, so the parts are read in full before out is written.
    char so_far[FMT_TEXT_SIZE];
    FmtText head(so_far);
    if (modulus_sign < 0) head.put(FMT_CHAR_NEGATIVE);
    head.append(modulus_text);
    char angle[FMT_TEXT_SIZE];
    FmtText part(angle);
    if (angle_sign != 0) {
        part.put2(FMT_CHAR_ANGLE);
        // The sign goes behind the angle mark, directly before the angle's digits; a positive
        // angle gets none.
        if (angle_sign < 0) part.put(FMT_CHAR_NEGATIVE);
        part.append(angle_text);
    }
    const std::string_view head_text = fmt_text_view(so_far, sizeof so_far);
    const std::string_view angle_part = fmt_text_view(angle, sizeof angle);
    const bool line_break = angle_sign != 0 && needs_break(break_limit, so_far, angle);
    FmtText t(out);
    t.append(head_text);
    if (angle_sign == 0) return;
    if (line_break) t.put(FMT_CHAR_NEWLINE);
    t.append(angle_part);
}

// --- Mixed to improper
// ----------------------------------------------------------------------------

int number_fraction_mixed_to_improper(const CalcValue& value, CalcValue& out) {
    // The copy lets value and out be the same object.
    const CalcValue v = value;
    out = v;
    int result = 0;
    if ((v.bytes[0] & 0x0F) == 0x0A) {
        part_to_improper(out.bytes);
        result = 1;
    }
    // The imaginary part starts at byte 12 and means something only under the complex mark, so
    // that is tested before its own fraction mark.
    if ((v.bytes[0] & VALUE_MARK_COMPLEX) != 0 && (v.bytes[12] & 0x0F) == 0x0A &&
        part_to_improper(out.bytes + 12)) {
        result = 1;
    }
    return result;
}
