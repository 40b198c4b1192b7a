// CSV fields: the three CSV settings, the field and line grammar under the separator setting,
// the two text forms of a number in a field (decimal, and the calculator's exact fraction
// "=n/d", "=w+n/d", "=-w-n/d"), and the text of a value for export.
//
// Reading and formatting work on caller buffers; the number text of the calculator comes from
// the formatter above this layer through a hook installed at start-up. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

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
};

// Reads one field into field (CSV_FIELD_BUFFER bytes, ended by 0). A field beginning with a
// double quote or an apostrophe is quoted: separators belong to it until the same quote
// character comes again (the quotes stay in the text). A line end always ends a field and is
// given back, so that the next read reports it; outside quotes a separator ends the field and
// is consumed; the end of the file ends a started field.
[[nodiscard]] int32_t csv_read_field(BufferedFile* file, char* field);
// Reads until a separator (consumed) or a line end (given back): 0, also at the end of the
// file; 3 when reading fails.
[[nodiscard]] int32_t csv_skip_field(BufferedFile* file);
// Reads until the end of the line: 1 at a line end, 6 at the end of the file before any line
// end, 5 when reading fails.
[[nodiscard]] int32_t csv_skip_line_end(BufferedFile* file);

// ---- Numbers
// -------------------------------------------------------------------------------------

// The value of a field: 1 with the number in value, 0 when the field is no number (value is
// then 0xF0 followed by eleven zero bytes). A field beginning with "=" is an exact fraction;
// any other a decimal: sign, digits, the decimal character and digits, "E" or "e" with a sign
// and at most two significant digits; more than 15 digits round half up; the exponent must
// stay within -99 to 99.
[[nodiscard]] int csv_parse_value(const char* field, BcdNumber& value);

// The number text of the calculator with 10 significant digits in its normal form (fixed
// notation for exponents -9 to 9, else mantissa, the exponent character 0x0F and a signed
// two-digit exponent; negative numbers begin with 0x87; an error gives "ERROR"), ended by 0.
// Installed at start-up by the layer that owns the formatter.
using CsvNumberText = void (*)(const BcdNumber& value, char* out, size_t size);
void csv_set_number_text(CsvNumberText text);

constexpr size_t CSV_TEXT_BUFFER = 64;

// The export text of a stored number into out (CSV_TEXT_BUFFER bytes, ended by 0); answers its
// length. Real numbers, and complex numbers by their real part, are written; fractions as
// "=n/d" and the like, other values as the calculator's text in ASCII with the decimal
// character of the setting. Errors, list and matrix references and "ERROR" give an empty text.
int32_t csv_format_value(const BcdNumber& value, char* out);
