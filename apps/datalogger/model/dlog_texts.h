// Number texts and interval units of the data logger: seconds to and from a unit, the unit's
// name, the 10-digit number text (calculator characters or plain ASCII), the 6-character cell,
// the days-hours-minutes-seconds text, and the largest element of the FFT's work list.
// Texts are calculator texts appended behind the zero byte of a caller buffer of at least
// DLOG_NUMBER_ROOM bytes. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"

inline constexpr int DLOG_NUMBER_ROOM = 64;

// out = value in seconds of a value in unit (1, 2, 4, 5, 6 scaled; 3 and 10 copied); any other
// unit leaves out and answers false (the caller shows error box 4).
bool dlog_to_seconds(const BcdNumber& value, BcdNumber& out, int unit);
// The inverse: seconds into the unit.
bool dlog_from_seconds(const BcdNumber& value, BcdNumber& out, int unit);
// Appends the unit's name ("µsec", "msec", "sec", "min", "hr", "d", "time", "Hz", "", "m");
// other units append nothing and answer false (the caller shows error box 4).
bool dlog_unit_name(int unit, char* text);
// Appends the number with 10 significant digits; plain 0 in calculator characters, 1 in ASCII.
void dlog_append_number(char* text, const BcdNumber& value, int plain);
// The 6-character right-aligned cell of the value by the display setting (">" cut, "ERROR").
void dlog_number_cell6(char* text, const BcdNumber& value);
// The left-aligned 10-character text of the value appended.
void dlog_append_number_left10(char* text, const BcdNumber& value);
// out = 86400.
void dlog_seconds_per_day(BcdNumber& out);
// The integer as a number, read from its decimal text.
void dlog_int_to_number(int32_t n, BcdNumber& out);
// Removes the leading blanks of text in place.
void dlog_strip_leading_blanks(char* text);
// The plain number text read as a decimal integer (sign and digits up to another character).
int32_t dlog_number_to_int(const BcdNumber& value);
// Appends the days-hours-minutes-seconds text of a number of seconds ("1d0h0m0s").
void dlog_format_dhms(const BcdNumber& seconds, char* out);
// The largest element of list 28 of the current list file: 0 with it in out, 9 for an empty or
// missing list, the read's code when an element cannot be read, 1 on AC.
int dlog_work_list_max(BcdNumber& out);

// The fixed-width text copies of the records: at most n bytes of text into out, the rest of the n
// bytes zero (as strncpy, so stored fields keep their byte images); and at most n bytes of text
// appended to the string out, which stays terminated (as strncat).
void dlog_text_copy(char* out, const char* text, size_t n);
void dlog_text_append(char* out, const char* text, size_t n);
