// The degrees-minutes-seconds text of a number: the sexagesimal form that the
// degrees-minutes-seconds command asks for (option 5 of fmt_value_text and fmt_value_text_mode)
// and that a result line recording that command redraws. Not here: the ordinary text of a part
// too large for the sexagesimal form (format_number.h writes it) and the Base-N texts
// (format_basen.h).
//
// Calculator thread only: the text is built with the formatter's working state in SystemState.
#pragma once

#include <span>

#include "number/number_forms.h"
#include "value/value.h"

// Calculator characters of the sexagesimal form.
constexpr uint8_t FMT_CHAR_DEGREE = 0x9C;
constexpr uint16_t FMT_CHAR_MINUTE = 0xE596;
constexpr uint16_t FMT_CHAR_SECOND = 0xE598;

// The degrees-minutes-seconds text of a real or complex value: each part below 10^7 in size
// as degrees, minutes and seconds (seconds to two decimal places, carried into minutes and
// degrees at 60), a larger part as its ordinary text by the display settings; the imaginary
// part on a new line. "ERROR" for anything that cannot be written. Clears the exponent mode
// and direction of the working state first. Returns out.data().
char* fmt_value_dms(std::span<char> out, const CalcValue& value);

// Splits the real number value (its complex mark ignored) into whole degrees, whole minutes
// and seconds rounded to two decimal places, all carrying the sign of value. -1 when a step
// meets an error value, else 0.
int fmt_split_dms(const BcdNumber& value, BcdNumber& degrees, BcdNumber& minutes,
                  BcdNumber& seconds);

// Writes degrees (up to 7 digits), 0x9C, minutes (two digits), E5 96, seconds (two integer
// digits and up to two decimal places, trailing zeros stripped), E5 98, all without sign; the
// sign goes to sign: that of the degrees, or of the first non-zero part when the degrees are
// zero (so that -0.5 keeps its minus). -1 when a number cannot be unpacked, else 0.
int fmt_write_dms(const BcdNumber& degrees, const BcdNumber& minutes, const BcdNumber& seconds,
                  std::span<char> out, int& sign);
