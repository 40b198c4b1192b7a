// Number-to-text formatting by the display settings: a real or complex value as one line of
// calculator text in Norm 1, Norm 2, Fix n, Sci n or full precision, with the Eng switch, the
// complex mode (a+bi or polar) and fraction forms. Here: the entry points (special values,
// options, the polar conversion), the engine (rounding by the display kind, the exponent state,
// the choice of writer), the rounding itself and the form class. Not here: the writers that
// make the characters (number_writers.h), the natural-display result texts (format_math.h), the
// cell formatters (format_cells.h), the reformatting commands (format_reformat.h), and the
// Base-N and degrees-minutes-seconds texts (format_basen.h, format_dms.h).
//
// Values are CalcValues holding a real number or a complex pair. Calculator thread only: the
// working state lives in SystemState and the exponent style in globals, so nothing here is
// reentrant.
#pragma once

#include <cstdint>
#include <span>

#include "number/number_forms.h"
#include "value/value.h"

// --- Settings and working state in SystemState --------------------------------------------------

// The formatter reads the display settings (display_format, complex_mode, base_n_mode,
// angle_unit, fraction_result, manual_simplify) and keeps its working state (fmt_work,
// fmt_exp_real, fmt_exp_imag) in the settings record (base/system_state.h).

// fmt_work: low nibble the fraction-form state, bits 4-6 the exponent mode, bit 7 the direction
// of the exponent step (also set by Eng).
constexpr uint8_t FMT_WORK_FORM_MASK = 0x0F;
constexpr uint8_t FMT_FORM_IMPROPER_STEP = 1;  // the shown fraction went through mixed-to-improper
constexpr uint8_t FMT_FORM_AS_STORED = 8;      // fraction shown as stored
constexpr uint8_t FMT_WORK_EXP_MODE_MASK = 0x70;
constexpr uint8_t FMT_EXP_MODE_STEP = 0x10;    // a stepped exponent is requested
constexpr uint8_t FMT_EXP_MODE_FORCED = 0x20;  // the forced exponents are in force
constexpr uint8_t FMT_WORK_DIRECTION = 0x80;

uint8_t fmt_work_get();
void fmt_work_set(uint8_t work);
int16_t fmt_exp_real_get();
void fmt_exp_real_set(int16_t exponent);
int16_t fmt_exp_imag_get();
void fmt_exp_imag_set(int16_t exponent);
// fmt_work and both forced exponents cleared, as every top-level text starts.
void fmt_work_reset();

// Display kinds (bits 4-6 of the display-format byte; 4 and above is full precision).
enum FmtKind : int32_t {
    FMT_KIND_NORM1 = 0,
    FMT_KIND_NORM2 = 1,
    FMT_KIND_FIX = 2,
    FMT_KIND_SCI = 3,
    FMT_KIND_FULL = 4,
};

// Decoded from SystemState. Not a stored record.
struct DisplaySettings {
    int32_t kind;    // FmtKind
    int32_t digits;  // Fix places or Sci digits 0-9; 0 for the other kinds
    int32_t eng;     // 1 when the Eng switch is on
    int32_t polar;   // 1 when the complex mode is re^Theta
    int32_t basen;   // Base-N mode: 0 off, 1, 7, 9 or 15
};

DisplaySettings fmt_display_mode_get();

// --- Entry points
// ---------------------------------------------------------------------------------

// Options of fmt_value_text and fmt_value_text_mode.
constexpr int FMT_OPTION_PLAIN = 0;
constexpr int FMT_OPTION_DMS = 5;
constexpr int FMT_OPTION_RECT = 6;         // never the polar form
constexpr int FMT_OPTION_POLAR = 7;        // always the polar form
constexpr int FMT_OPTION_POLAR_EXACT = 8;  // after a polar conversion: fraction form where possible
constexpr int FMT_OPTION_POLAR_DECIMAL = 11;  // after a polar conversion: plain decimals

// The text of value by the display settings and the option. The value is normalised in place
// (root and pi forms become decimals, fractions stay) and, with Eng on, its fractions become
// decimals. Error 18 gives the trimmed "No Solution" text (message 125), any other error value,
// list or matrix "ERROR". In Base-N mode the Base-N text (format_basen.h; options 1 to 4 pick
// the base), option 5 the degrees-minutes-seconds text (format_dms.h). Returns out.data().
char* fmt_value_text(CalcValue& value, std::span<char> out, int option);
// The same on a copy of value. class_out receives the form class (1 for option 5). While
// simp_factor_line is set a fraction value is written improper and the text gets the
// simplification factor line in front.
char* fmt_value_text_mode(uint8_t& class_out, std::span<char> out, const CalcValue& value,
                          int option);
char* fmt_value_text_default(CalcValue& value, std::span<char> out);

// Removes in place the leading blanks (0x20 and the two-byte blank F9 C9), then the trailing
// 0x20 characters.
void fmt_trim_blanks(char* text);

// The engine: rounds value (its own copy) in place by kind and digits, prepares the exponent
// state (unless polar), and writes the text with the writer of the kind, Eng or polar. The form
// class of value is written to class_out before rounding.
void fmt_engine(int eng, uint8_t& class_out, CalcValue& value, std::span<char> out, int kind,
                int digits, int polar);

// The exponent state before a rectangular text: with Eng on (or a stepped exponent requested)
// each part's exponent becomes its forced exponent (a multiple of 3 for Eng) and the mode
// FMT_EXP_MODE_FORCED; in forced mode each call steps the forced exponents by 3 in the direction
// of bit 7 where the mantissa stays readable; otherwise the mode bits are cleared and the parts'
// own exponents stored.
void fmt_exp_state_prepare(const CalcValue& value, int eng);

// value (a complex number, or a negative real) becomes the pair (modulus, angle in the angle
// unit), each part's rounding tail removed and normalised; a real of zero or more stays. Result
// 1, or 0 (value unchanged) when a part is an error value or value is no number.
int fmt_value_to_polar(CalcValue& value);
// The same for the math display: the parts keep their exact forms (a modulus such as the root
// of 2 stays a root form).
int fmt_math_to_polar(CalcValue& value);
// The polar choice of an option (6 never, 7 always, else the complex mode of settings) applied
// to value: 1 when value became the polar pair (by fmt_math_to_polar with keep_exact, else by
// fmt_value_to_polar), which turns Eng off (eng cleared), and then option 8 turns the pair into
// fraction forms where possible and option 11 into plain decimals; 0 when value stays as it is.
int fmt_apply_polar_option(CalcValue& value, int option, const DisplaySettings& settings, int& eng,
                           bool keep_exact);

// --- Rounding by display kind -------------------------------------------------------------------

// Rounding types of fmt_real_round.
constexpr int FMT_ROUND_NORM1 = 0;
constexpr int FMT_ROUND_NORM2 = 1;
constexpr int FMT_ROUND_FIX = 2;  // n decimal places
constexpr int FMT_ROUND_SCI = 3;  // n significant digits (10 for 0)

// Rounds number in place to the digits the type keeps and clears the rest; an overflow keeps
// the number, cut. A fraction and zero are left. The complex mark survives. Result 1 when it
// rounded (or met a fraction), 0 for zero and for a number that cannot be unpacked.
int fmt_real_round(BcdNumber& number, int type, int n);
// Both parts of a real or complex value: types 0 and 1, Fix with n places, Sci with n digits.
void fmt_value_round(CalcValue& value, int mode);
void fmt_value_round_mode(CalcValue& value, int n);
void fmt_value_round_mode3(CalcValue& value, int n);

// --- Form class --------------------------------------------------------------------------------

// Contributions: 0 an integer, 1 a decimal with a fractional part, 2 a fraction or multiple of
// pi, 4 a root form. The running class combined with number's contribution (an error value
// contributes nothing).
uint8_t fmt_form_class(uint8_t running, const BcdNumber& number);
// The class of a value from 0: the imaginary part first, then the real part.
uint8_t fmt_value_form_class(const CalcValue& value);

// --- Simplification factor line ----------------------------------------------------------------

// While simp_factor_line is set and the simplification factor F is above 1 (or 1 while the
// factor-used flag is clear), text becomes "F=", F, 0x0D and the old text (cut to the buffer).
void fmt_simp_factor_line(std::span<char> text);
// The same with another separator than the new line (the math display puts a comma).
void fmt_prepend_simp_factor(std::span<char> text, uint8_t separator);

// --- Messages -----------------------------------------------------------------------------------

// Copies the text of message n of the current language into out (cut to it); false when there
// is none. The message tables sit above the formatter: their owner installs the lookup at
// start-up (null removes it). Without one the formatter uses the English texts.
using FmtMessageLookup = bool (*)(int32_t n, std::span<char> out);
void fmt_set_message_lookup(FmtMessageLookup lookup);
