// The financial calendar: dates from 1 January 1901 to 31 December 2099 as day, month and year,
// serial day numbers on the actual calendar and on the 30/360 basis, the day count between two
// dates with the 360-day month-end rules, the date a number of days away, and the weekday. The
// Date Mode setting (SystemState date_mode: 0 actual, 1 360-day) selects the count of
// fin_day_number and fin_days_between; the weekday and the date shift always use the actual
// calendar. Every year divisible by 4 is a leap year (2000 is; no other century year lies in the
// range). Stateless; calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/fin_mem.h"

constexpr int32_t FIN_FIRST_YEAR = 1901;
constexpr int32_t FIN_LAST_YEAR = 2099;
// The serial number of 31 December 2099 (1 January 1901 is 1).
constexpr int32_t FIN_LAST_DAY_NUMBER = 72684;

struct FinDate {
    int32_t year;
    int32_t month;
    int32_t day;
};

// The days of month 1..12 without a leap day into out; other months leave out unchanged.
void fin_month_length(int32_t month, int32_t& out);
// 1 when February of the year has 29 days ((year - 1900) divisible by 4).
bool fin_leap_year(int32_t year);
// The days of the month in that year (February 29 in a leap year); 0 for a month outside 1..12.
int32_t fin_days_in_month(int32_t year, int32_t month);
// 1 when the date exists and lies in 1901..2099.
bool fin_date_valid(const FinDate& date);

// N on the actual calendar: the whole days of (year - 1901)·365.25 years (counted in hundredths
// of a day), the days of the months before, and the day.
int32_t fin_day_number_actual(int32_t year, int32_t month, int32_t day);
// N in the current date mode: the actual N, or 360·(year - 1901) + 30·(month - 1) + day.
int32_t fin_day_number(int32_t year, int32_t month, int32_t day);
// N(d2) - N(d1) in the current date mode after the 360-day month-end rules, as a stored number;
// negative when d2 lies before d1.
BcdNumber fin_days_between(const FinDate& d1, const FinDate& d2);
// The date of serial number n on the actual calendar.
FinDate fin_date_from_day_number(int32_t n);
// N(d1) + D (direction 0) or N(d1) - D (direction 1) from the record's d1 and D: the serial
// number, or the error value 69 in 360-day mode or outside 1..72684, 64 with a fractional part
// (checked last), the arithmetic's own error.
BcdNumber fin_date_shift(const FinMem& record, int direction);
// 0 Sunday .. 6 Saturday of serial number n.
int32_t fin_weekday_index(int32_t n);
// The message of the weekday, 1219 "(SUN)" .. 1225 "(SAT)".
int32_t fin_weekday_msg(int32_t year, int32_t month, int32_t day);
// The integer part of a number as a 32-bit integer (0 when it has none).
int32_t fin_value_to_int(const BcdNumber& number);

// The dates of a record.
inline FinDate fin_record_d1(const FinMem& r) {
    return FinDate{r.d1_year, r.d1_month, r.d1_day};
}
inline FinDate fin_record_d2(const FinMem& r) {
    return FinDate{r.d2_year, r.d2_month, r.d2_day};
}
