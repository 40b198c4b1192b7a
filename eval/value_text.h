// The display text of a value for the places that show or copy one outside the formatter's own
// screens (the one-line editor, the Solver's lines, cell and document editors, the trace of the
// polynomial root finder): the formatter's plain text with linear exponents.
#pragma once

#include <span>

#include "value/value.h"
#include "value/value_convert.h"

// The display text of a real or complex value in plain display format with the calculator's own
// signs (0x89 plus, 0x99 minus), carriage returns left out. An error value gives the empty text.
// The display format and the formatter's exponent style are as before afterwards.
void value_to_text(const CalcValue& v, std::span<char, VALUE_TEXT_SIZE> out);
// The text of the real number in the first half of v, formatted as in real mode.
void value_to_text_plain(const CalcValue& v, std::span<char, VALUE_TEXT_SIZE> out);
