// Conversions of whole values: round-off tail removal, Fix rounding, plain decimal, root and pi
// forms to decimal, mixed and improper fractions, the modular power MOD_Exp and unit conversion,
// each applied to a number, to both parts of a complex number and element by element to lists
// and matrices; and the conversions between values and text. Not here: the list and matrix
// workers themselves (value_list.h and the matrix value operations), which call back into the
// element-wise conversions for every element.
//
// An error value is copied unchanged. out may be the same value as an operand. Each returns out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "value/value.h"

// --- Element-wise conversions ------------------------------------------------------------------

// Op 44: the round-off tail rule on every number.
CalcValue& value_clean_tail(const CalcValue& v, CalcValue& out);
// Every number rounded to n decimal places as the Fix display does (n = 0..10; above: error 16).
// A complex number whose imaginary part rounds to 0 becomes real.
CalcValue& value_round_fix(const CalcValue& v, uint32_t n, CalcValue& out);
// True for a real number in its plain canonical decimal form with no imaginary part: every
// conversion below that only touches exact forms and fractions gives it back byte for byte.
// Inline: every read of a variable asks it.
inline bool value_is_plain_real(const CalcValue& v) {
    static constexpr uint8_t NO_IMAGINARY_PART[12] = {};
    return number_is_plain_canonical(value_real_part(v)) &&
           std::memcmp(v.bytes + 12, NO_IMAGINARY_PART, sizeof NO_IMAGINARY_PART) == 0;
}
// Op 51: every exact form to plain decimal.
CalcValue& value_to_decimal(const CalcValue& v, CalcValue& out);
// Op 69: root and pi forms to plain decimal; fractions are kept.
CalcValue& value_root_pi_to_decimal(const CalcValue& v, CalcValue& out);
// Every fraction made mixed and reduced.
CalcValue& value_to_mixed(const CalcValue& v, CalcValue& out);
// out = v, with a real number's fraction made improper; lists, matrices and complex numbers are
// copied as they are.
CalcValue& value_to_improper(const CalcValue& v, CalcValue& out);

// --- MOD_Exp and unit conversion ----------------------------------------------------------------

// out = base ^ exponent mod modulus (integers of at most 10 digits), or the list of it for each
// exponent of a real list. Errors: a matrix anywhere or a list as base or modulus 62, a list of
// exponents with complex storage 25, a complex number 67.
CalcValue& value_mod_exp(const CalcValue& base, const CalcValue& exponent, const CalcValue& modulus,
                         CalcValue& out);
// out = v converted from the source unit to the target unit (unit codes of the number layer),
// for a number or every element of a real list. Errors: refused during examination mode with a
// variant other than 0, 1 and 3: 2; a matrix 62; a list with complex storage 25; a complex
// number 67; units of different quantities or equal units 48.
CalcValue& value_convert_unit(const CalcValue& v, uint32_t source_unit, uint8_t target_unit,
                              CalcValue& out);

// --- Values and text
// ------------------------------------------------------------------------------

// out = the number of the decimal text (zero-terminated; error 3 for anything that is no number).
CalcValue& value_from_text(const char* text, CalcValue& out);

// The display text of a value: at most the formatter's 48-byte work text, terminator included
// (the evaluator writes it, eval/value_text.h).
constexpr size_t VALUE_TEXT_SIZE = 48;
