// Plain ASCII text of a number, for the places that cannot take the calculator's own
// characters: the program command that sends values to an outside device and the data-logger
// application. Not here: the calculator-character texts (number_writers.h, format_number.h).
#pragma once

#include <span>

#include "number/number_forms.h"

// Appends the text of number behind the last character of the zero-terminated calculator text
// in text (two-byte characters are skipped whole), cut to the buffer and terminated. The number
// is written by the Norm 2 writer without rounding (ten significant digits, fractions as they
// are stored), its exponent in the form then in force (by default 'E', a sign and two digits),
// and the calculator characters mapped to ASCII: the exponent marks 0x0F and 0xBC to 'E', the
// negative signs 0x87 and 0xBA to '-', the plus 0x89 to '+', the fraction separator 0xBB to
// 'a'. The formatter's working state is set aside for the call, so a text shown before (a
// stepped exponent, an Eng text) does not change what is sent.
void text_append_number_ascii(std::span<char> text, const BcdNumber& number);
