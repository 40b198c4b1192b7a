// The dates of the financial screens: the three popups that ask for a month, a day and a year,
// and a date drawn on a text line as 01M01D1997Y(WED). The calendar itself (day numbers, month
// lengths, weekdays) is value/finance/fin_calendar.h. The drawing routines work outside any key
// loop too (the message viewer shows their texts in context). Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/messages.h"
#include "value/finance/fin_calendar.h"

// Asks for a date with the month, day and year popups. month is in-out: the month popup starts
// with it when opened by RIGHT (first_digit 0), or with the typed digit first_digit ('1'..'9',
// '0'). 0 with the three values; 16 when the day does not exist in that month (nothing is
// changed); -1 QUIT or -2 EXIT of the first popup that was cancelled.
int fin_input_date(int32_t first_digit, int32_t& month, int32_t& day, int32_t& year);
// The month popup alone: 0 with the month; -1 or -2 when cancelled. A month outside 1..12 shows
// error box 16 and asks again without the typed digit.
int fin_input_month(int32_t first_digit, int32_t& month);
// The day popup (1..31) and the year popup (1901..2099; another year shows error box 16 and asks
// again): 0 with the value, -1 or -2.
int fin_input_day(int32_t& day);
int fin_input_year(int32_t& year);
// The digits of a month ("1".."12") and of a year (1901..2099): 0 with the number, 16 outside.
[[nodiscard]] int fin_read_month(const uint8_t* digits, int32_t& month);
[[nodiscard]] int fin_read_year(const uint8_t* digits, int32_t& year);

// The text of a date, "MM" "M" "DD" "D" "YYYY" "Y" and the weekday: 01M01D1997Y(WED), in the
// code page of its marks (a Chinese weekday makes it a GB text with the digits escaped).
void fin_date_text(const FinDate& date, MessageText* out);
// The date on text line `line` from pixel x to x 377 (the rest cleared); highlighted: inverted.
void fin_draw_date(int32_t line, int32_t year, int32_t month, int32_t day, int32_t x,
                   int highlight);
