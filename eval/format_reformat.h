// Reformatting keys and commands: while a result is shown, the "F<>D" key switches it between
// fraction and decimal, SHIFT with that key between mixed and improper fraction, and two menu
// commands step its exponent by three; the degrees-minutes-seconds command is option 5 of
// fmt_value_text and fmt_value_text_mode (format_number.h). The screens that show results hand
// the shown value and the key or command here and draw the text that comes back. Not here: the
// keys themselves and the menus that offer the commands (the screens own them).
//
// A second press does the next step because each call reads the state the previous one left:
// the low nibble of fmt_work (the screen variants) or the form class the caller keeps (the
// editor-cell variants), and the exponent mode and forced exponents. fmt_value_text and
// fmt_value_text_mode clear that state, so the next ordinary redraw ends the alternation.
//
// Screen variants change the caller's value where noted; editor-cell variants work on a copy,
// take an option (6 rectangular, 7 polar, else the complex mode decides), read and write the
// caller's form class and end with the simplification factor line. Every text is written by
// fmt_engine with the display kind and digits into out (FMT_TEXT_SIZE is enough); each returns
// out.data(). Calculator thread only.
#pragma once

#include <cstdint>
#include <span>

#include "base/key_codes.h"
#include "value/value.h"

// Low nibble of fmt_work as the toggles leave it (beside FMT_FORM_IMPROPER_STEP and
// FMT_FORM_AS_STORED of format_number.h).
constexpr uint8_t FMT_FORM_DECIMAL_SHOWN = 2;
constexpr uint8_t FMT_FORM_FRACTION_SHOWN = 4;

// Exponent-step directions: 0 the exponent goes down (more digits before the point), 1 up.
constexpr int FMT_STEP_DOWN = 0;
constexpr int FMT_STEP_UP = 1;

// "F<>D" on a shown result: a decimal becomes the fraction it stands for where there is one
// (written back into value), a fraction is shown as a decimal (value keeps the fraction).
char* fmt_value_convert_b(CalcValue& value, std::span<char> out);
// The same in an editor cell: form_class 2 (a fraction shown) goes to decimals, 3 (fraction and
// decimal parts) to fractions and, if that changes nothing, to decimals, any other to fractions.
char* fmt_value_cell_convert_b(uint8_t& form_class, std::span<char> out, const CalcValue& value,
                               int option);
// SHIFT with "F<>D": a fraction alternates between its stored (mixed) form and the improper
// form; a decimal is first made a fraction where possible (written back into value).
char* fmt_value_convert_a(CalcValue& value, std::span<char> out);
char* fmt_value_cell_convert_a(uint8_t& form_class, std::span<char> out, const CalcValue& value,
                               int option);
// The exponent step in direction 0 or 1: the first press shows each part with an exponent that
// is a multiple of 3 (at or below the part's own for direction 0, at or above it for 1), each
// further press moves it by 3 while the mantissa stays readable. value becomes plain decimals
// in place.
char* fmt_value_convert_c(CalcValue& value, std::span<char> out, int direction);
char* fmt_value_cell_convert_c(uint8_t& form_class, std::span<char> out, const CalcValue& value,
                               int direction);
// value turned into the other form by the form class the caller last showed (see
// fmt_value_cell_convert_b); made improper while simp_factor_line is set.
void fmt_value_pick_form(CalcValue& value, uint8_t form_class);
