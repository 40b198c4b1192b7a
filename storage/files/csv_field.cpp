// CSV fields and the text forms of numbers in them (see csv_field.h).
#include "storage/files/csv_field.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>

#include "number/exact/exact_forms.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"

// Turns the bytes of a CSV file into fields, fields into stored numbers, and stored numbers back
// into export text. On reading, csv_read_field delivers one field or line-end code per call, and
// csv_parse_value sends its text down the fraction path when it begins with "=", else down the
// decimal path. Each path splits the text into digit strings first and packs them into a BcdNumber
// afterwards. On writing, csv_format_value picks the fraction or the calculator text by the first
// byte of the number. Both directions consult csv_settings at the time of the call, so a change of
// setting between two fields affects the second one.
CsvSettings csv_settings{CSV_SEPARATE_COMMA, ',', '.'};

namespace {

constexpr int32_t FIELD_MAX = CSV_FIELD_BUFFER - 1;  // 64 characters
constexpr size_t DIGIT_RUN = 255;                    // digits a part may have in a field
constexpr size_t DIGIT_KEEP = 63;                    // digits a part keeps
constexpr size_t MANTISSA = 15;                      // digits of a stored number
constexpr size_t FRACTION_PART = 10;                 // digits of each part of a fraction
// Counts the separators between the parts as well as their digits: 1234/56789 takes 4 + 1 + 5 = 10
// and just fits.
constexpr size_t FRACTION_NIBBLES = 10;
constexpr int EXPONENT_LIMIT = 99;
constexpr uint8_t NO_NUMBER = 0xF0;
// Used in two places of a stored fraction: as the low nibble of byte 0 it marks the number as a
// fraction, and among the digits it separates the parts. No decimal digit has this value, so
// neither use can be mistaken for one.
constexpr uint8_t FRACTION_MARK = 0xA;
constexpr uint8_t COMPLEX_MARK = 0x80;
constexpr uint8_t CALC_EXPONENT = 0x0F;
constexpr uint8_t CALC_MINUS = 0x87;
constexpr uint8_t CALC_PLUS = 0x89;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_line_end(uint8_t c) {
    return c == '\n' || c == '\r';
}

// After a CR: a following LF belongs to the line end, any other byte is given back.
int32_t finish_line_end(BufferedFile* file) {
    uint8_t next = 0;
    const int got = csv_file_getc(file, &next);
    if (got < 0) return CSV_FIELD_FAILED;
    if (got > 0 && next != '\n') (void)csv_file_ungetc(file, next);
    return CSV_FIELD_LINE_END;
}

// A run of at most DIGIT_RUN digits from text[pos].
std::string digit_run(std::string_view text, size_t& pos) {
    std::string digits;
    while (pos < text.size() && is_digit(text[pos]) && digits.size() < DIGIT_RUN) {
        digits.push_back(text[pos++]);
    }
    return digits;
}

// An empty string gives "0" just like "000" does, so callers that must tell a missing part from a
// zero have to look at the digits before this call.
std::string without_leading_zeros(std::string digits) {
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : digits.substr(first);
}

// ---- Decimal -------------------------------------------------------------------------------

}  // namespace

// The parts are filled in as the text is read, so after an answer of 0 they may hold half a number
// and must not be used.
int csv_parse_decimal(std::string_view text, CsvDecimal& parts) {
    parts = CsvDecimal{};
    size_t pos = 0;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        parts.negative = text[pos++] == '-';
    }
    const std::string integer = digit_run(text, pos);
    parts.integer = without_leading_zeros(integer).substr(0, DIGIT_KEEP);
    parts.fraction.assign(1, '0');
    // Remembered separately because the integer part already reads "0" when it is missing. This
    // lets ".5" and "5." pass while a lone "." fails.
    bool any_digit = !integer.empty();
    if (pos < text.size() && text[pos] == csv_settings.decimal_char) {
        ++pos;
        std::string fraction = digit_run(text, pos);
        any_digit = any_digit || !fraction.empty();
        const size_t last = fraction.find_last_not_of('0');
        // Trailing zeros go before the cut to 63 digits: "1.500" leaves "5", and "2.000" leaves
        // "0", which csv_decimal_value compares against to recognise zero.
        fraction = last == std::string::npos ? std::string("0") : fraction.substr(0, last + 1);
        parts.fraction = fraction.substr(0, DIGIT_KEEP);
    }
    // A mantissa needs a digit: "-", "." or "E5" alone is no number (it would read as 0).
    if (!any_digit) return 0;
    if (pos == text.size()) return 1;
    if (text[pos] != 'E' && text[pos] != 'e') return 0;
    ++pos;
    bool negative_exponent = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative_exponent = text[pos++] == '-';
    }
    const std::string digits = digit_run(text, pos);
    if (digits.empty() || pos != text.size()) return 0;
    const std::string significant = without_leading_zeros(digits);
    // Leading zeros do not count, so "E007" is 7 while "E100" is refused. The limit also keeps
    // std::stoi within its range.
    if (significant.size() > 2) return 0;
    const int value = std::stoi(significant);
    parts.exponent = negative_exponent ? -value : value;
    return 1;
}

// The parts must not be zero: with only zeros there is no first significant digit to find, and the
// substr calls below rely on one. csv_decimal_value answers for zero before it gets here.
void csv_mantissa_digits(const CsvDecimal& parts, std::string& mantissa, int& exponent) {
    // The digits from the first significant one, and that digit's decimal exponent.
    std::string digits = parts.integer == "0" ? parts.fraction : parts.integer + parts.fraction;
    // The number of integer digits less one is the exponent: "123" with fraction "45" gives digits
    // "12345" and exponent 2.
    exponent = static_cast<int>(parts.integer.size()) - 1;
    if (parts.integer == "0") {
        const size_t zeros = digits.find_first_not_of('0');
        // Each zero after the decimal point lowers the exponent by one: fraction "00125" has two
        // zeros, which gives exponent -3 and digits "125".
        exponent = -static_cast<int>(zeros) - 1;
        digits = digits.substr(zeros);
    }
    const size_t last = digits.find_last_not_of('0');
    digits = digits.substr(0, last + 1);
    if (digits.size() > MANTISSA) {
        // Only the 16th digit decides; those after it are dropped unseen. The answer is the same
        // for both signs, since the sign is not part of the digits.
        const bool round_up = digits[MANTISSA] >= '5';
        digits.resize(MANTISSA);
        // Carries leftwards through nines until a digit can take the one. Sixteen digits
        // 9999999999999995 with exponent 14 become 1 followed by fourteen zeros with exponent 15.
        for (size_t i = MANTISSA; round_up && i-- > 0;) {
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
            if (i == 0) {  // a carry out of all nines
                digits.insert(digits.begin(), '1');
                digits.resize(MANTISSA);
                ++exponent;
            }
        }
    }
    digits.resize(MANTISSA, '0');
    mantissa = digits;
}

// Fills the first nine bytes with a sign nibble, two exponent digits and 15 mantissa digits; the
// bytes after them stay zero. On an answer of 0 the value is left all zero, which is also the form
// of a true zero, so the answer has to be tested.
int csv_decimal_value(const CsvDecimal& parts, BcdNumber& value) {
    std::memset(value.bytes, 0, sizeof value.bytes);
    // Zero is settled before the exponent is looked at, so "0E99" and "-0" both give the same
    // all-zero number.
    if (parts.integer == "0" && parts.fraction == "0") return 1;  // zero
    std::string digits;
    int exponent = 0;
    csv_mantissa_digits(parts, digits, exponent);
    exponent += parts.exponent;
    // Tested after rounding and after adding the field's exponent, since either can cross the
    // limit: "123E98" has exponent 2 + 98 = 100 and is refused.
    if (exponent < -EXPONENT_LIMIT || exponent > EXPONENT_LIMIT) return 0;
    uint8_t nibbles[18] = {};
    // Gives 1 or 0 for a positive number and 6 or 5 for a negative one, the larger of each pair
    // meaning an exponent of 0 or more. csv_format_value accepts these same four values as real
    // numbers.
    nibbles[0] = static_cast<uint8_t>((exponent >= 0 ? 1 : 0) + (parts.negative ? 5 : 0));
    // Negative exponents are stored as 100 plus the exponent; the sign nibble tells them from
    // positive ones. For 0.00125 the exponent -3 becomes 97 and the bytes begin 0x09 0x71 0x25;
    // for -1.5 they begin 0x60 0x01 0x50.
    const int biased = (exponent + 100) % 100;
    nibbles[1] = static_cast<uint8_t>(biased / 10);
    nibbles[2] = static_cast<uint8_t>(biased % 10);
    for (size_t i = 0; i < MANTISSA; ++i) nibbles[3 + i] = static_cast<uint8_t>(digits[i] - '0');
    for (size_t i = 0; i < 9; ++i) {
        value.bytes[i] = static_cast<uint8_t>(nibbles[2 * i] << 4 | nibbles[2 * i + 1]);
    }
    return 1;
}

// ---- Fractions -----------------------------------------------------------------------------

int csv_parse_fraction(std::string_view text, CsvFraction& parts) {
    parts = CsvFraction{};
    if (!text.starts_with('=')) return 0;
    size_t pos = 1;  // after "="
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        parts.negative = text[pos++] == '-';
    }
    // Every part needs a digit: "=/4" or "=--1/2" is no number (a missing part would read as 0).
    const auto part = [&text, &pos](std::string& out) {
        const std::string digits = digit_run(text, pos);
        out = without_leading_zeros(digits);
        return !digits.empty();
    };
    std::string digits;
    if (!part(digits) || pos >= text.size()) return 0;
    if (text[pos] == '/') {
        parts.numerator = digits;
    } else if (text[pos] == '+' || text[pos] == '-') {
        // The sign applies to the whole value, so "=-1-1/2" is minus one and a half. "=-1+1/2" and
        // "=1-1/2" would be sums and are refused.
        if ((text[pos] == '-') != parts.negative) return 0;  // the signs must agree
        parts.whole = digits;
        ++pos;
        if (!part(parts.numerator) || pos >= text.size() || text[pos] != '/') return 0;
    } else {
        return 0;
    }
    ++pos;  // the "/"
    if (!part(parts.denominator) || pos != text.size() || parts.denominator == "0") return 0;
    parts.whole = parts.whole.substr(0, FRACTION_PART);
    parts.numerator = parts.numerator.substr(0, FRACTION_PART);
    parts.denominator = parts.denominator.substr(0, FRACTION_PART);
    return 1;
}

// Moves whole units of the numerator into the whole part and reduces the rest by the greatest
// common divisor. Parts beyond 31 bits stay as they are.
void csv_fraction_reduce(CsvFraction& parts) {
    constexpr uint64_t LIMIT = 0x7FFFFFFF;
    const uint64_t whole = std::stoull(parts.whole);
    uint64_t numerator = std::stoull(parts.numerator);
    uint64_t denominator = std::stoull(parts.denominator);
    if (whole > LIMIT || numerator > LIMIT || denominator > LIMIT) return;
    uint64_t new_whole = whole;
    if (numerator >= denominator) {
        new_whole += numerator / denominator;
        numerator %= denominator;
        // The parts are written back only at the end, so this return leaves them as they came in,
        // not half converted.
        if (new_whole > LIMIT) return;
    }
    // A numerator of 0 keeps its denominator, because the greatest common divisor with 0 is the
    // denominator itself and would turn it into 1: "=4/2" ends as whole 2, numerator 0,
    // denominator 2.
    if (numerator >= 1) {
        const uint64_t divisor = std::gcd(numerator, denominator);
        numerator /= divisor;
        denominator /= divisor;
    }
    parts.whole = std::to_string(new_whole);
    parts.numerator = std::to_string(numerator);
    parts.denominator = std::to_string(denominator);
}

namespace {

// Turns the library's 0 for success into true, so that the calls can be chained with "||".
bool to_work(const std::string& digits, BcdWorkNumber& x) {
    return number_from_text(digits, x) == 0;
}

// The text of a fraction value; empty when it is malformed.
std::string fraction_text(const BcdNumber& value);

}  // namespace

int csv_fraction_value(const CsvFraction& parts, BcdNumber& value) {
    size_t nibbles = parts.numerator.size() + parts.denominator.size() + 1;
    // A whole part of "0" is not counted and takes no separator: 3/4 needs 3 nibbles and 1+3/4
    // needs 5.
    if (parts.whole != "0") nibbles += parts.whole.size() + 1;
    if (nibbles > FRACTION_NIBBLES) return 0;
    FractionParts fraction{};
    fraction.sign = parts.negative ? -1 : 1;
    if (!to_work(parts.whole, fraction.integer) || !to_work(parts.numerator, fraction.numerator) ||
        !to_work(parts.denominator, fraction.denominator)) {
        return 0;
    }
    BcdWorkNumber work{};
    if (number_fraction_build(fraction, work) != 0) return 0;
    number_from_work(work, value);
    return number_is_error(value) ? 0 : 1;
}

namespace {

// text into out (CSV_TEXT_BUFFER bytes), cut to fit; its length.
int32_t copy_text(const std::string& text, char* out) {
    // Leaves room for the end byte, so the answer is at most 63.
    const size_t length = std::min(text.size(), CSV_TEXT_BUFFER - 1);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
    return static_cast<int32_t>(length);
}

// The text of a fraction value; empty when it is malformed.
std::string fraction_text(const BcdNumber& value) {
    const uint8_t sign = value.bytes[0] >> 4;
    // The second test limits the count nibble to 9, which bounds the scan below to ten nibbles,
    // all within the first seven bytes.
    if ((sign != 1 && sign != 6) || value.bytes[1] >= 0xA0) return {};
    // The count nibble's nibbles from nibble 3 on: digits and one or two separators only.
    const auto nibble = [&value](size_t i) {
        return static_cast<uint8_t>(i % 2 == 0 ? value.bytes[i / 2] >> 4 : value.bytes[i / 2] & 15);
    };
    const size_t count = static_cast<size_t>(value.bytes[1] >> 4) + 1;
    int separators = 0;
    // Checks the raw nibbles before they go to the number routines. The bytes 0x1A 0x23 0xA4 have
    // count nibble 2, so the three nibbles 3, 0xA and 4 are read: two digits and one separator,
    // which passes.
    for (size_t i = 3; i < 3 + count; ++i) {
        const uint8_t n = nibble(i);
        if (n == FRACTION_MARK) {
            ++separators;
        } else if (n > 9) {
            return {};
        }
    }
    if (separators < 1 || separators > 2) return {};
    BcdWorkNumber work{};
    number_to_work_b(value, work);
    FractionParts parts{};
    if (number_fraction_parts(work, parts) != 0) return {};
    int32_t whole = 0;
    int32_t numerator = 0;
    int32_t denominator = 0;
    if (number_to_int32(parts.integer, whole) != 0 ||
        number_to_int32(parts.numerator, numerator) != 0 ||
        number_to_int32(parts.denominator, denominator) != 0) {
        return {};
    }
    const bool negative = parts.sign < 0;
    std::string text = negative ? "=-" : "=";
    if (whole != 0) {
        // Repeats the sign between whole part and numerator, the form csv_parse_fraction demands,
        // so that an exported "=-1-1/2" can be read back.
        text += std::to_string(whole) + (negative ? "-" : "+");
    }
    return text + std::to_string(numerator) + "/" + std::to_string(denominator);
}

}  // namespace

void csv_settings_reset() {
    csv_settings = CsvSettings{CSV_SEPARATE_COMMA, ',', '.'};
}

// Goes by separator_bits alone; separator_char, the character for writing, has no influence here.
// Several bits may be set at once, and then each of their characters separates.
int csv_is_separator(uint8_t c) {
    switch (c) {
        case ',':
            return (csv_settings.separator_bits & CSV_SEPARATE_COMMA) != 0 ? 1 : 0;
        case ';':
            return (csv_settings.separator_bits & CSV_SEPARATE_SEMICOLON) != 0 ? 1 : 0;
        case ' ':
            return (csv_settings.separator_bits & CSV_SEPARATE_BLANK) != 0 ? 1 : 0;
        case '\t':
            return (csv_settings.separator_bits & CSV_SEPARATE_TAB) != 0 ? 1 : 0;
        default:
            return 0;
    }
}

// Giving the line end back keeps the row structure intact: the next csv_read_field reports it. The
// flag is only ever raised, so a caller can pass one that already holds an earlier finding.
int32_t csv_skip_field(BufferedFile* file, bool* nul) {
    for (;;) {
        uint8_t c = 0;
        const int got = csv_file_getc(file, &c);
        if (got < 0) return 3;
        if (got == 0 || csv_is_separator(c) != 0) return 0;
        if (is_line_end(c)) {
            (void)csv_file_ungetc(file, c);
            return 0;
        }
        if (c == 0 && nul != nullptr) *nul = true;
    }
}

int32_t csv_skip_line_end(BufferedFile* file, bool* nul) {
    for (;;) {
        uint8_t c = 0;
        const int got = csv_file_getc(file, &c);
        if (got < 0) return CSV_FIELD_FAILED;
        if (got == 0) return CSV_FIELD_END;
        if (c == '\n') return CSV_FIELD_LINE_END;
        if (c == '\r') return finish_line_end(file);
        if (c == 0 && nul != nullptr) *nul = true;
    }
}

// A separator is consumed with the field before it, so under comma separation the line "a,,b"
// answers text, empty, text and then line end. The first byte alone decides between these codes.
int32_t csv_read_field(BufferedFile* file, char* field) {
    field[0] = 0;
    uint8_t c = 0;
    int got = csv_file_getc(file, &c);
    if (got < 0) return CSV_FIELD_FAILED;
    if (got == 0) return CSV_FIELD_END;
    if (c == '\n') return CSV_FIELD_LINE_END;
    if (c == '\r') return finish_line_end(file);
    if (csv_is_separator(c) != 0) return CSV_FIELD_EMPTY;
    // Only the first character can open a quoted field; a quote further in is ordinary text.
    const uint8_t quote = (c == '"' || c == '\'') ? c : 0;
    bool quoted = quote != 0;
    // A NUL byte is no character of a text file: the field (and so the file) is damaged. Kept
    // apart from the text, which ends at the first NUL and could otherwise read as a number.
    bool nul = false;
    int32_t length = 0;
    for (;;) {
        nul |= c == 0;
        field[length++] = static_cast<char>(c);
        // Tested after storing, so a field of exactly 64 characters is already reported as long.
        // The end byte goes to index 64, the last of the buffer.
        if (length >= FIELD_MAX) {
            field[FIELD_MAX] = 0;
            // The same flag is passed on, so a NUL byte in the skipped rest outranks the report of
            // a long field, as one in the kept part does.
            if (csv_skip_field(file, &nul) != 0) return CSV_FIELD_FAILED;
            return nul ? CSV_FIELD_NUL : CSV_FIELD_LONG;
        }
        got = csv_file_getc(file, &c);
        if (got < 0) return CSV_FIELD_FAILED;
        if (got == 0) break;
        // Comes before the quote test, so a quote that is never closed cannot swallow the
        // following lines.
        if (is_line_end(c)) {
            (void)csv_file_ungetc(file, c);
            break;
        }
        if (quoted) {
            if (c == quote) quoted = false;
        } else if (csv_is_separator(c) != 0) {
            break;
        }
    }
    field[length] = 0;
    return nul ? CSV_FIELD_NUL : CSV_FIELD_TEXT;
}

int csv_parse_value(const char* field, BcdNumber& value) {
    std::memset(value.bytes, 0, sizeof value.bytes);
    // The refusal mark is set first and replaced only on success. The parsers work on a separate
    // result, because a failed csv_decimal_value would leave zero behind, which reads as a valid
    // number.
    value.bytes[0] = NO_NUMBER;
    const std::string_view text(field);
    BcdNumber result{};
    bool ok = false;
    if (text.starts_with('=')) {
        CsvFraction parts;
        if (csv_parse_fraction(text, parts) != 0) {
            // Reducing has to come before the length test in csv_fraction_value: "=10000/20000"
            // would need 11 nibbles, but as 1/2 it needs 3.
            csv_fraction_reduce(parts);
            ok = csv_fraction_value(parts, result) != 0;
        }
    } else {
        CsvDecimal parts;
        ok = csv_parse_decimal(text, parts) != 0 && csv_decimal_value(parts, result) != 0;
    }
    if (!ok) return 0;
    value = result;
    return 1;
}

int32_t csv_format_value(const BcdNumber& value, char* out, CsvNumberText number_text) {
    out[0] = 0;
    BcdNumber number = value;
    const uint8_t kind = number.bytes[0] >> 4;
    // These are the real kinds 0, 1, 5 and 6 with the top bit set; clearing it leaves an ordinary
    // real number. The work is done on a copy, so the caller's value is unchanged.
    if (kind == 8 || kind == 9 || kind == 13 || kind == 14) {
        number.bytes[0] &= static_cast<uint8_t>(~COMPLEX_MARK);  // the real part
    } else if (kind != 0 && kind != 1 && kind != 5 && kind != 6) {
        return 0;  // an error, a list or matrix reference
    }
    number_unop_b(number, number, NUMOP_ROOT_PI_TO_DECIMAL);
    // Tested after the conversion above, on the number that will be written. In a decimal this
    // nibble is the tens digit of the exponent, 0 to 9, so the mark is unambiguous.
    if ((number.bytes[0] & 0x0F) == FRACTION_MARK) return csv_fraction_text(number, out);
    return csv_value_text(number, out, number_text);
}

int32_t csv_fraction_text(const BcdNumber& value, char* out) {
    return copy_text(fraction_text(value), out);
}

int32_t csv_value_text(const BcdNumber& value, char* out, CsvNumberText number_text) {
    std::string text;
    if (number_text != nullptr) {
        char calc[CSV_TEXT_BUFFER] = {};
        number_text(value, calc, sizeof calc);
        // Guarantees an end for the loop below even when the hook fills the whole buffer.
        calc[sizeof calc - 1] = 0;
        if (std::string_view(calc) != "ERROR") {
            for (const char* p = calc; *p != 0; ++p) {
                const auto c = static_cast<uint8_t>(*p);
                // One character replaces one, so the length does not change. With a decimal comma
                // set, the bytes 0x87 '2' '.' '5' become "-2,5".
                text.push_back(c == CALC_EXPONENT ? 'E'
                               : c == CALC_MINUS  ? '-'
                               : c == CALC_PLUS   ? '+'
                               : c == '.'         ? csv_settings.decimal_char
                                                  : *p);
            }
        }
    }
    return copy_text(text, out);
}
