// Results as math text for natural display: a fraction as a stacked fraction, a root under a
// radical sign, a multiple of pi with the pi character, complex numbers, lists in braces and
// matrices in brackets, written as the same template text that the math input editor edits and
// the natural-display layout draws. The result lines of the line documents (the calculation
// history in math input mode, notebook documents) and the Equation application's result screens
// call this. A number with no exact form gets no math text: the caller then shows the linear
// text of format_number.h. Not here: laying the text out or drawing it.
//
// Math text elements: fraction BB 1D 1A num 1B 1A den 1B 1E; mixed fraction 7F 5F 1F 1D 1A
// whole 1B 1A num 1B 1A den 1B 1E; square root 86 1D 1A radicand 1B 1E; list 7F 5C 84, elements
// separated by 1C, 94; matrix 7F 5D A4, each row A4 elements separated by 1C B4, then B4; pi
// E6 4F, imaginary unit 7F 50, angle sign 7F 54, negative sign 87, plus 2B, minus 2D.
//
// Calculator thread only: the settings of the result line are installed in SystemState while a
// text is written, and the formatter's working state lives there too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "value/value.h"

// Room for the longest math text: 1024 bytes and the terminator.
constexpr size_t FMT_MATH_TEXT_SIZE = 1025;
// A list of more elements, or a matrix of more rows or columns, has no math text.
constexpr uint16_t FMT_MATH_LIST_MAX = 20;
constexpr uint16_t FMT_MATH_MATRIX_MAX = 6;

// Conversion codes of a result line: the reformatting command that was applied to it.
constexpr uint8_t FMT_CONVERSION_NONE = 0;
constexpr uint8_t FMT_CONVERSION_DMS = 5;
constexpr uint8_t FMT_CONVERSION_FRACTION = 8;
constexpr uint8_t FMT_CONVERSION_STEP_DOWN = 9;
constexpr uint8_t FMT_CONVERSION_STEP_UP = 10;
constexpr uint8_t FMT_CONVERSION_DECIMAL = 11;

// Fields of the result line's flag byte.
constexpr uint8_t FMT_LINE_FLAG_FRAC_RESULT = 0x40;
constexpr uint8_t FMT_LINE_FLAG_COMPLEX_MODE = 0x18;
constexpr uint8_t FMT_LINE_FLAG_ANGLE_UNIT = 0x03;

// The settings a result line was computed under. The line documents write fmt_result_line
// before they ask for a result's text, and so does every other caller (the Equation
// application, with fmt_result_line_from_settings). Lives only in this process.
struct ResultLineSettings {
    uint16_t conversion;     // low byte: FMT_CONVERSION_*; any other value means none
    uint8_t display_format;  // SystemState display format
    uint8_t work;            // fmt_work as it was before the line's exponent step
    int16_t exp_real;        // the forced exponents that go with it
    int16_t exp_imag;
    uint8_t flags;  // FMT_LINE_FLAG_*: fraction result form, complex mode, angle unit
    uint8_t reserved;
};
static_assert(sizeof(ResultLineSettings) == 10);

extern ResultLineSettings fmt_result_line;

// Non-zero while the math line drawing or the Equation application draws: complex results are
// then written over a common denominator, and a root form keeps both of its minus signs.
extern uint8_t fmt_math_context;

// out = the current settings as a result line with no conversion.
void fmt_result_line_from_settings(ResultLineSettings& out);

// The bit field of flags under mask (shifted down).
uint8_t fmt_result_line_flag(const ResultLineSettings& line, uint8_t mask);

// Results of the math writers.
constexpr int FMT_MATH_LINEAR = 0;  // no math text
constexpr int FMT_MATH_WRITTEN = 1;
constexpr int FMT_MATH_ERROR_VALUE = 255;

// The math text of a number, complex number, list or matrix value. 1 written; 0 no math text
// (out empty: the caller shows the linear text); 255 for an error value (out empty). class_out
// starts at 0 and receives the form class of what was written.
int fmt_value_math(const CalcValue& value, std::span<char> out, uint8_t& class_out);
// The number form with the result-line settings. 1 when out holds math text; 0 when it holds
// linear text (a decimal, a degrees-minutes-seconds or stepped-exponent text). The form class
// is combined into class_out.
int fmt_real_math(uint8_t& class_out, const CalcValue& value, std::span<char> out);
// The list form: 0 for more than 20 elements or more than 1024 bytes.
int fmt_list_math(const CalcValue& list, std::span<char> out, uint8_t& class_out);
// The matrix form: 0 for more than 6 rows or columns or more than 1024 bytes.
int fmt_matrix_math(const CalcValue& matrix, std::span<char> out, uint8_t& class_out);
