// Fixed-width cell formatters: a value written into a field of 6, 13 or 14 characters aligned
// right, or of 10 (14) characters aligned left, for list and matrix editors, statistics tables,
// graph and table readouts, the spreadsheet, the Equation and Financial screens, Geometry
// measurements and the 3D graph add-in; and the padding of any calculator text to a field.
// Values are always written as decimals (exact forms become decimals) and the digits that do
// not fit are cut off, not rounded. Not here: texts by the display settings (format_number.h).
//
// Field widths count characters; a two-byte character counts one. Every function takes the
// value by reference, works on a copy, writes a zero-terminated text into out (cut to out,
// two-byte characters whole; FMT_CELL_SIZE is always enough) and returns out.data(). Error
// values, parts that cannot be unpacked and failed conversions give "ERROR", not padded.
// Calculator thread only.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "value/value.h"

// The longest cell text: 14 characters of two bytes each and the terminator.
constexpr size_t FMT_CELL_SIZE = 2 * 14 + 1;

// The cut mark of the 6-character cells.
constexpr uint8_t FMT_CHAR_CUT = '>';

// Exponents in the right-aligned cells are compact: 0x0F, 0x87 only for a negative exponent,
// the digits without a leading zero (natural form while fmt_exp_style_override is 2: E6 FC,
// E6 FD or E6 FE and one raised digit below 10, else two).

// 6 characters, right-aligned: a+bi, each part rounded to ten digits first; a text longer than
// 6 characters keeps 5 and gets '>'.
char* fmt_value_cell6(const CalcValue& value, std::span<char> out);
// The same with modulus and angle; fmt_value_cell6 when the polar conversion fails.
char* fmt_value_cell6_polar(const CalcValue& value, std::span<char> out);
// 13 characters, right-aligned, a real number only (a complex value gives "ERROR"), rounded to
// ten digits; a longer text keeps its first 13 characters.
char* fmt_real_cell13(const CalcValue& value, std::span<char> out);
// 14 characters, right-aligned: a+bi with each part rounded to ten digits.
char* fmt_value_cell14(const CalcValue& value, std::span<char> out);
// The same with modulus and angle; fmt_value_cell14 when the polar conversion fails.
char* fmt_value_cell14_polar(const CalcValue& value, std::span<char> out);
// 10 characters (14 for a complex value), left-aligned, not rounded, the exponent in the full
// form (a sign and two digits; natural unless fmt_exp_style_override is 1, and always linear
// while the Geometry application runs).
char* fmt_value_left10(const CalcValue& value, std::span<char> out);
// The same with modulus and angle (10 characters, 13 for the pair); fmt_value_left10 when the
// polar conversion fails.
char* fmt_value_left10_polar(const CalcValue& value, std::span<char> out);

// Blanks (0x20) and then text, n characters in all; a longer text gives its first n characters.
char* fmt_pad_left(std::string_view text, int n, std::span<char> out);
// text and then blanks up to n characters; a longer text gives its first n characters.
char* fmt_pad_right(std::span<char> out, std::string_view text, int n);
