// The financial calendar (see fin_calendar.h).
#include "value/finance/fin_calendar.h"

#include "base/system_state.h"
#include "value/finance/fin_num.h"

namespace {

// Converts dates to serial day numbers and back without a table of years: a date becomes whole
// years of 365.25 days, the months before it and the day, and the reverse peels off the same
// blocks of years. Years are counted in hundredths of a day, so the fraction left over tells a
// leap year. The 360-day setting changes fin_day_number and fin_days_between, while the weekday
// keeps the actual count and fin_date_shift refuses that mode.
constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// A year in hundredths of a day, and the blocks of ten and a hundred years.
constexpr int32_t kYearHundredths = 36525;
constexpr int32_t kDecadeHundredths = 365250;
constexpr int32_t kCenturyHundredths = 3652500;
// The remainder of the hundredths that marks a leap year.
constexpr int32_t kLeapRemainder = 75;
constexpr int32_t kWeekdayFirstMessage = 1219;

bool date_mode_360() {
    return system_state.date_mode == 1;
}

// Days of the months before `month`; February with 29 days when leap.
int32_t days_before(int32_t month, bool leap) {
    int32_t days = 0;
    for (int32_t m = 1; m < month && m <= 12; ++m) {
        days += kMonthDays[m - 1] + (m == 2 && leap ? 1 : 0);
    }
    return days;
}

}  // namespace

void fin_month_length(int32_t month, int32_t& out) {
    if (month >= 1 && month <= 12) out = kMonthDays[month - 1];
}

bool fin_leap_year(int32_t year) {
    return (year - 1900) % 4 == 0;
}

int32_t fin_days_in_month(int32_t year, int32_t month) {
    int32_t days = 0;
    // A month outside 1..12 leaves days at 0, so fin_date_valid rejects it: no day from 1 up fits.
    fin_month_length(month, days);
    if (month == 2 && fin_leap_year(year)) days = 29;
    return days;
}

bool fin_date_valid(const FinDate& date) {
    return date.year >= FIN_FIRST_YEAR && date.year <= FIN_LAST_YEAR && date.day >= 1 &&
           date.day <= fin_days_in_month(date.year, date.month);
}

int32_t fin_day_number_actual(int32_t year, int32_t month, int32_t day) {
    const int32_t years = year > FIN_FIRST_YEAR ? year - FIN_FIRST_YEAR : 0;
    const int32_t hundredths = years / 100 * kCenturyHundredths +
                               years / 10 % 10 * kDecadeHundredths + years % 10 * kYearHundredths;
    // 1904 has 3 years before it: 109575 hundredths give 1095 whole days and the remainder 75, so
    // February counts 29 days.
    const bool leap = hundredths % 100 == kLeapRemainder;
    return hundredths / 100 + days_before(month, leap) + day;
}

int32_t fin_day_number(int32_t year, int32_t month, int32_t day) {
    if (!date_mode_360()) return fin_day_number_actual(year, month, day);
    const int32_t years = year > FIN_FIRST_YEAR ? year - FIN_FIRST_YEAR : 0;
    return 360 * years + 30 * (month - 1) + day;
}

BcdNumber fin_days_between(const FinDate& d1, const FinDate& d2) {
    int32_t day1 = d1.day;
    int32_t day2 = d2.day;
    if (date_mode_360()) {
        const auto february_end = [](const FinDate& d, int32_t day) {
            return d.month == 2 && day >= (fin_leap_year(d.year) ? 29 : 28);
        };
        // This runs before the tests for 31 because they read the day1 set here: 28 February to 31
        // March 2023 becomes day 30 to day 30 and counts 30.
        if (february_end(d1, day1)) {
            if (february_end(d2, day2)) day2 = 30;
            day1 = 30;
        }
        if (day2 == 31 && day1 >= 30) day2 = 30;
        if (day1 == 31) day1 = 30;
    }
    return gnum_int(fin_day_number(d2.year, d2.month, day2) -
                    fin_day_number(d1.year, d1.month, day1));
}

FinDate fin_date_from_day_number(int32_t n) {
    int32_t rest = n * 100;
    int32_t count = 0;
    for (const int32_t block : {kCenturyHundredths, kDecadeHundredths, kYearHundredths}) {
        int32_t digit = 0;
        // The strict comparison keeps the last day of a block inside it: n = 1461 leaves 36525
        // after three years and becomes day 366 of 1904.
        while (rest - block > 0) {
            rest -= block;
            ++digit;
        }
        count = count * 10 + digit;
    }
    // The day is rounded up: n = 366 leaves 75 hundredths after one year, which is day 1 of 1902.
    FinDate date{FIN_FIRST_YEAR + count, 1, (rest + 99) / 100};
    // A leap year starts 75 hundredths past a whole day, so a whole n leaves 25 here.
    const bool leap = rest % 100 == 25;
    for (int32_t m = 1; m <= 12; ++m) {
        const int32_t length = kMonthDays[m - 1] + (m == 2 && leap ? 1 : 0);
        if (date.day <= length) {
            date.month = m;
            break;
        }
        date.day -= length;
    }
    return date;
}

BcdNumber fin_date_shift(const FinMem& record, int direction) {
    if (date_mode_360()) return gnum_error(CALC_ERR_INVALID_SETTING);
    const BcdNumber start =
        gnum_int(fin_day_number_actual(record.d1_year, record.d1_month, record.d1_day));
    BcdNumber result = direction == 0 ? gnum_add(start, record.days) : gnum_sub(start, record.days);
    if (fnum_is_error(result)) return result;
    BcdNumber checked = result;
    if (gnum_lt(result, gnum_int(1)) || gnum_gt(result, gnum_int(FIN_LAST_DAY_NUMBER))) {
        checked = gnum_error(CALC_ERR_INVALID_SETTING);
    }
    // Tested after the range, so 72684.5 reports its fraction and not the limit.
    if (!fnum_is_integer(result)) checked = gnum_error(CALC_ERR_NOT_INTEGER);
    return checked;
}

int32_t fin_weekday_index(int32_t n) {
    // Number 1, 1 January 1901, gives 2, a Tuesday.
    return (n + 1) % 7;
}

int32_t fin_weekday_msg(int32_t year, int32_t month, int32_t day) {
    return kWeekdayFirstMessage + fin_weekday_index(fin_day_number_actual(year, month, day));
}

int32_t fin_value_to_int(const BcdNumber& number) {
    int32_t n = 0;
    return fnum_to_int32(number, n) == 0 ? n : 0;
}
