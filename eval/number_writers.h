// Number writers: one rounded number, or a rounded value of two parts, as calculator text. The
// digits with the decimal point, the exponent in the linear E form or the natural x10 form,
// the fraction characters, the Norm, Fix, Sci and Eng shapes, and the joining of real and
// imaginary parts (a+bi) or of modulus and angle. Also the mixed-to-improper step that the
// value writers apply to fractions. Not here: rounding by the display settings and the choice
// of writer (format_number.h), the cell formatters and the natural-display result texts.
//
// Texts are zero-terminated strings of the calculator character set. Every writer writes from
// the start of its out buffer, always terminates it, and cuts a text short (a two-byte character
// is never split) rather than pass the end of the buffer; FMT_PART_SIZE and FMT_TEXT_SIZE are
// large enough for every text the writers make.
//
// The writers read the formatter's working state in SystemState (format_number.h): while its
// exponent mode is FMT_EXP_MODE_FORCED they use the forced exponents instead of the numbers'
// own. Calculator thread only; not reentrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "number/number_forms.h"
#include "value/value.h"

// One part: 15 digits, point, sign and the 8-byte natural exponent, with room to spare.
constexpr size_t FMT_PART_SIZE = 32;
// A whole value: two parts, the joining characters and a line break.
constexpr size_t FMT_TEXT_SIZE = 80;

// Calculator characters of number texts.
constexpr uint8_t FMT_CHAR_EXP = 0x0F;       // linear exponent mark
constexpr uint8_t FMT_CHAR_NEGATIVE = 0x87;  // before a negative number or exponent
constexpr uint8_t FMT_CHAR_PLUS = 0x2B;      // positive exponent; between parts
constexpr uint8_t FMT_CHAR_MINUS = 0x2D;     // between parts only
constexpr uint8_t FMT_CHAR_FRACTION = 0xBB;  // between the parts of a fraction
constexpr uint8_t FMT_CHAR_NEWLINE = 0x0D;
constexpr uint16_t FMT_CHAR_IMAG_UNIT = 0x7F50;
constexpr uint16_t FMT_CHAR_ANGLE = 0x7F54;
constexpr uint16_t FMT_CHAR_TIMES = 0xE6FC;        // natural exponent: the multiplication sign
constexpr uint16_t FMT_CHAR_TEN = 0xE6FD;          // natural exponent: 10, exponent >= 0
constexpr uint16_t FMT_CHAR_TEN_MINUS = 0xE6FE;    // natural exponent: 10 with a raised minus
constexpr uint16_t FMT_CHAR_RAISED_ZERO = 0xE5C0;  // raised digits E5 C0 .. E5 C9

// A stored number unpacked for writing. Not a stored record.
struct DigitRecord {
    int32_t exponent;        // power of ten of the first digit, -99..99 (0 for zero); 100 for a
                             // fraction
    int32_t sign;            // +1 or -1
    int32_t fraction_count;  // 0 for a decimal, else the number of fraction characters
    uint8_t digits[15];      // mantissa digits first digit first, or the fraction's characters
                             // (0-9, 10 for a separator)
};

// --- Exponent style ----------------------------------------------------------------------------

constexpr int32_t FMT_EXP_LINEAR = 1;
constexpr int32_t FMT_EXP_NATURAL = 2;
constexpr int32_t FMT_EXP_OVERRIDE_NONE = 0;

// 1 linear (initial), 2 natural. The engine sets it to 2 around every Norm writer and back to 1
// after; the Fix, Sci and Eng writers set it back to 1.
extern int32_t fmt_exp_style;
// 0 none (initial), 1 forces the linear form, 2 the natural form. A caller sets it around a call
// and clears it afterwards.
extern int32_t fmt_exp_style_override;
// Both words to their initial values.
void fmt_exp_style_reset();

// --- Digits, exponents, fractions ---------------------------------------------------------------

// Fills record from number (the complex mark is ignored). -1 for an error value, a malformed
// exponent field (also a list or matrix reference), a digit above 9 (above 10 in a fraction) or
// a fraction whose sign nibble is not 1 or 6; else 0.
int fmt_unpack_digits(DigitRecord& record, const BcdNumber& number);

// Digit modes of fmt_write_digits.
constexpr int FMT_DIGITS_KEEP = 0;   // trailing zeros kept
constexpr int FMT_DIGITS_STRIP = 1;  // trailing zeros of the fractional part stripped
constexpr int FMT_DIGITS_POINT = 2;  // zeros kept; a point always ends the integer part

// Writes count digits of the record (no sign) with the point after the digit of exponent 0, or
// "0." and zeros before them for a negative exponent, or zeros up to the units place. Returns
// the record's sign.
int fmt_write_digits(int count, int mode, std::span<char> out, const DigitRecord& record);
// The natural exponent text of exponent: E6 FC, E6 FD or E6 FE, then two raised digits (one
// for an exponent below 10 when one_digit is set). Returns the number of characters, 3 or 4.
int fmt_write_exp_natural(int exponent, std::span<char> out, int one_digit);
// The linear exponent text: 0x0F, 0x2B or 0x87, then always two digits.
void fmt_write_exp_linear(int exponent, std::span<char> out);
// The characters of a fraction, 0xBB for each separator. Returns the record's sign.
int fmt_write_fraction(const DigitRecord& record, std::span<char> out);

// --- Part writers -------------------------------------------------------------------------------
// The text of one part without its sign, which goes to sign (+1 or -1). imaginary selects the
// forced exponent of the imaginary part. Result 0 fixed notation (Eng: the symbol form), 1 the
// exponent form, 2 a fraction, -1 failure (the number cannot be unpacked; out is empty).

// Norm writer modes.
constexpr int FMT_NORM_1 = 1;     // fixed for exponents -2..9, 10 digits
constexpr int FMT_NORM_2 = 2;     // fixed for exponents -9..9, 10 digits
constexpr int FMT_NORM_FULL = 3;  // fixed for exponents -2..9, 15 digits

int fmt_part_norm(int& sign, const BcdNumber& number, std::span<char> out, int mode, int imaginary);
int fmt_part_fix(int& sign, const BcdNumber& number, std::span<char> out, int n, int imaginary);
int fmt_part_sci(int& sign, const BcdNumber& number, std::span<char> out, int n, int imaginary);
int fmt_part_eng(const BcdNumber& number, std::span<char> out, int& sign, int imaginary);

// --- Value writers ------------------------------------------------------------------------------
// The text of a real or complex value (a polar twin takes the pair modulus, angle). Unless the
// working state says a fraction was shown improper or as stored, mixed fractions are written
// improper while frac_result is 0. A part that cannot be unpacked makes the whole text "ERROR".
// Each returns out.data().

char* fmt_value_norm(const CalcValue& value, int mode, std::span<char> out);
char* fmt_value_norm1(const CalcValue& value, std::span<char> out);
char* fmt_value_norm_polar(const CalcValue& value, int mode, std::span<char> out);
// The number text of CSV exports (a CsvNumberText, storage/files/csv_field.h): the normal form
// with 10 digits of the stored number, into out (size bytes).
void fmt_csv_number_text(const BcdNumber& number, char* out, size_t size);
char* fmt_value_fix(const CalcValue& value, int n, std::span<char> out);
char* fmt_value_fix_polar(const CalcValue& value, int n, std::span<char> out);
char* fmt_value_sci(const CalcValue& value, int n, std::span<char> out);
char* fmt_value_sci_polar(const CalcValue& value, int n, std::span<char> out);
// Both parts in the Eng shape; the imaginary part always on a new line, its 1 kept.
char* fmt_value_eng(const CalcValue& value, std::span<char> out);

// --- Joining ------------------------------------------------------------------------------------

// Break limits of the joins.
constexpr int FMT_BREAK_ALWAYS = 0;
constexpr int FMT_BREAK_NEVER = -1;
constexpr int FMT_BREAK_WIDTH = 21;

// real sign 0 with an imaginary sign leaves the real part out; an imaginary sign of 0 (a real
// value) ends the text after the real part. The imaginary part: 0x2B or 0x2D behind a real part,
// else nothing or 0x87; its text (left out when lone_one is set and it is exactly "1"); 7F 50.
// 0x0D goes before the imaginary part always (limit 0), never (-1), or when the characters of
// both reach the limit (a two-byte character counts one).
void fmt_join_rect(std::string_view imag_text, std::span<char> out, int real_sign,
                   std::string_view real_text, int imag_sign, int lone_one, int break_limit);
// 0x87 for a negative modulus and the modulus text; unless the angle sign is 0, the angle part
// 7F 54, 0x87 for a negative angle and the angle text, placed by the same break rule.
void fmt_join_polar(std::span<char> out, std::string_view modulus_text, int modulus_sign,
                    int angle_sign, std::string_view angle_text, int break_limit);

// --- Mixed to improper
// ----------------------------------------------------------------------------

// out = value with each mixed fraction (whole, numerator, denominator) written improper where
// its text fits in 15 characters; the sign nibble and the complex mark stay. Result 1 when the
// real part is a fraction (changed or not) or the imaginary part was changed; else 0.
int number_fraction_mixed_to_improper(const CalcValue& value, CalcValue& out);
