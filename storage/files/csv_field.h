// CSV fields: the three CSV settings, the field and line grammar under the separator setting,
// the two text forms of a number in a field (decimal, and the calculator's exact fraction
// "=n/d", "=w+n/d", "=-w-n/d"), and the text of a value for export.
//
// Reading and formatting work on caller buffers; the number text of the calculator comes from
// the formatter above this layer through a hook installed at start-up. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "number/number_forms.h"
#include "storage/files/text_file.h"

// ---- Settings
// ------------------------------------------------------------------------------------

// Separator bits of the reading side.
constexpr uint8_t CSV_SEPARATE_COMMA = 0x40;
constexpr uint8_t CSV_SEPARATE_SEMICOLON = 0x20;
constexpr uint8_t CSV_SEPARATE_BLANK = 0x10;
constexpr uint8_t CSV_SEPARATE_TAB = 0x80;

// The system-wide CSV settings, set by the CSV setting screen of the editors and reset with the
// system settings. The combinations offered: comma with point, semicolon with point, semicolon
// with comma.
struct CsvSettings {
    uint8_t separator_bits;  // which characters separate fields on reading (CSV_SEPARATE_*)
    char separator_char;     // the character written between fields
    char decimal_char;       // the decimal point read and written in decimal numbers
};
extern CsvSettings csv_settings;
// Comma separation and the decimal point.
void csv_settings_reset();

// 1 when c separates fields under the setting, else 0.
int csv_is_separator(uint8_t c);

// ---- Fields
// --------------------------------------------------------------------------------------

constexpr int32_t CSV_FIELD_BUFFER = 65;  // 64 characters and the end byte

enum CsvFieldCode : int32_t {
    CSV_FIELD_LINE_END = 1,  // LF, CR, or CR LF
    CSV_FIELD_EMPTY = 2,     // a separator came first (consumed)
    CSV_FIELD_TEXT = 3,      // a field; its text is in the buffer
    CSV_FIELD_LONG = 4,      // 64 characters or more: the first 64 kept, the rest skipped
    CSV_FIELD_FAILED = 5,    // a read failure
    CSV_FIELD_END = 6,       // the end of the file before any byte of the field
    CSV_FIELD_NUL = 7,       // a field holding a NUL byte: a damaged file, never a number
};

// Reads one field into field (CSV_FIELD_BUFFER bytes, ended by 0). A field beginning with a
// double quote or an apostrophe is quoted: separators belong to it until the same quote
// character comes again (the quotes stay in the text). A line end always ends a field and is
// given back, so that the next read reports it; outside quotes a separator ends the field and
// is consumed; the end of the file ends a started field. A field with a NUL byte anywhere in it
// (past its 64th character too) answers CSV_FIELD_NUL, with its text up to the 64th character.
[[nodiscard]] int32_t csv_read_field(BufferedFile* file, char* field);
// Reads until a separator (consumed) or a line end (given back): 0, also at the end of the
// file; 3 when reading fails. *nul (when given) becomes true when a NUL byte was skipped.
[[nodiscard]] int32_t csv_skip_field(BufferedFile* file, bool* nul = nullptr);
// Reads until the end of the line: 1 at a line end, 6 at the end of the file before any line
// end, 5 when reading fails. *nul (when given) becomes true when a NUL byte was skipped.
[[nodiscard]] int32_t csv_skip_line_end(BufferedFile* file, bool* nul = nullptr);

// ---- Numbers
// -------------------------------------------------------------------------------------

// The value of a field: 1 with the number in value, 0 when the field is no number (value is
// then 0xF0 followed by eleven zero bytes). A field beginning with "=" is an exact fraction;
// any other a decimal: sign, digits, the decimal character and digits, "E" or "e" with a sign
// and at most two significant digits; more than 15 digits round half up; the exponent must
// stay within -99 to 99.
[[nodiscard]] int csv_parse_value(const char* field, BcdNumber& value);

// The steps of csv_parse_value. A decimal field in parts: the sign, the integer digits without
// leading zeros and the fraction digits without trailing zeros (each "0" when none is left,
// each cut to 63 digits), and the field's own exponent.
struct CsvDecimal {
    bool negative = false;
    std::string integer = "0";
    std::string fraction = "0";
    int exponent = 0;
};
// Splits a decimal field under the decimal character of the setting: 1, or 0 when the field
// is no decimal (also a mantissa without any digit, and an exponent of more than two
// significant digits).
[[nodiscard]] int csv_parse_decimal(std::string_view field, CsvDecimal& parts);
// The 15 mantissa digits of a decimal that is not zero, rounded half up at the 16th digit (a
// carry out of all nines gives 1 and zeros), and the decimal exponent of the first
// significant digit, the field's own exponent not yet added.
void csv_mantissa_digits(const CsvDecimal& parts, std::string& mantissa, int& exponent);
// The stored number of a decimal: 1, or 0 when its exponent leaves -99 to 99.
[[nodiscard]] int csv_decimal_value(const CsvDecimal& parts, BcdNumber& value);

// An exact fraction field in parts: the sign, the whole part ("0" without one), numerator and
// denominator, as decimal digits without leading zeros, each cut to 10 digits.
struct CsvFraction {
    bool negative = false;
    std::string whole = "0";
    std::string numerator;
    std::string denominator;
};
// Splits "=n/d", "=+n/d", "=-n/d", "=w+n/d" or "=-w-n/d": 1, or 0 when the field is none of
// these (a part without digits, a whole part whose sign disagrees, a denominator of 0, anything
// after it).
[[nodiscard]] int csv_parse_fraction(std::string_view field, CsvFraction& parts);
// Moves whole units of the numerator into the whole part and divides numerator and
// denominator by their greatest common divisor. Parts beyond 31 bits stay unreduced.
void csv_fraction_reduce(CsvFraction& parts);
// The stored exact fraction of the parts: 1, or 0 when it needs more than 10 digit nibbles.
[[nodiscard]] int csv_fraction_value(const CsvFraction& parts, BcdNumber& value);

// The number text of the calculator with 10 significant digits in its normal form (fixed
// notation for exponents -9 to 9, else mantissa, the exponent character 0x0F and a signed
// two-digit exponent; negative numbers begin with 0x87; an error gives "ERROR"), ended by 0.
// The formatter owns it (fmt_csv_number_text, eval/number_writers.h); an export's caller passes
// it with the call.
using CsvNumberText = void (*)(const BcdNumber& value, char* out, size_t size);

constexpr size_t CSV_TEXT_BUFFER = 64;

// The export text of a stored number into out (CSV_TEXT_BUFFER bytes, ended by 0); answers its
// length. Real numbers, and complex numbers by their real part, are written; fractions as
// "=n/d" and the like, other values as the calculator's text by number_text in ASCII with the
// decimal character of the setting. Errors, list and matrix references and "ERROR" give an
// empty text, and so do the other values when number_text is null.
int32_t csv_format_value(const BcdNumber& value, char* out, CsvNumberText number_text);
// The steps of csv_format_value, on a value already normalised. The text of an exact fraction
// ("=n/d", "=-n/d", "=w+n/d", "=-w-n/d"; empty when its sign or digits are malformed), and the
// calculator's text of any other value in ASCII with the decimal character of the setting
// (empty for "ERROR"); both into out (CSV_TEXT_BUFFER bytes) and answer the length.
int32_t csv_fraction_text(const BcdNumber& value, char* out);
int32_t csv_value_text(const BcdNumber& value, char* out, CsvNumberText number_text);
