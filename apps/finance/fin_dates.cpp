// The date popups and the drawn date of the financial screens (see fin_dates.h).
#include "apps/finance/fin_dates.h"

#include <cstdio>
#include <cstring>

#include "base/calc_string.h"
#include "base/display.h"
#include "number/number_forms.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr PopupSize kDatePopup = 4;
constexpr int32_t kMsgInputDate = 687, kMsgMonth = 688, kMsgDay = 689, kMsgYear = 690;
constexpr int32_t kMsgMonthPrompt = 1228, kMsgDayPrompt = 1230, kMsgYearPrompt = 1232;
constexpr int32_t kMsgMark[3] = {1216, 1217, 1218};  // "M", "D", "Y"
// Text line and column of the entry fields (popup line 4).
constexpr int32_t kFieldLine = 5;
constexpr int32_t kMonthColumn = 17, kDayColumn = 16, kYearColumn = 10;

// Opens the popup with its three message lines; answers whether it opened.
bool open_popup(TextPrintState& print, int32_t what, int32_t prompt) {
    // Keeps the text state in print; the caller must hand that same object and the returned flag
    // to close_popup. The messages are printed even when the popup did not open.
    const int opened = popup_open_saving_state(&print, kDatePopup, nullptr);
    popup_print_msg(kMsgInputDate, kDatePopup, 1, 1);
    popup_print_msg(what, kDatePopup, 1, 2);
    popup_print_msg(prompt, kDatePopup, 1, 4);
    return opened > 0;
}

// The popup is closed only if it was opened, but the text state is restored either way, after the
// closing.
void close_popup(bool opened, const TextPrintState& print) {
    if (opened) popup_close();
    text_state_restore(&print);
}

// The digits of a whole number 0..9999, or -1 for anything else.
int32_t digits_value(const uint8_t* digits) {
    int32_t value = 0;
    int32_t count = 0;
    for (; *digits != 0; ++digits, ++count) {
        // The count is tested before the digit is added, so a fifth character is refused and value
        // never exceeds 9999. Leading zeros count as digits: "007" gives 7.
        if (*digits < '0' || *digits > '9' || count >= 4) return -1;
        value = value * 10 + (*digits - '0');
    }
    // An empty entry answers -1, which keeps it apart from a typed "0".
    return count == 0 ? -1 : value;
}

// A mark or weekday message (at most 8 bytes of it) after the date so far.
void append_msg(MessageText* out, int32_t message) {
    MessageText text{};
    msg_get_text(message, &text);
    // Cuts the message after 8 bytes, which keeps a long weekday or mark from taking over the date
    // text.
    text.text[8] = 0;
    (void)msg_append_text(out, &text);
}

// The number's digits, at least `digits` of them, after the date so far.
void append_number(MessageText* out, int32_t n, int digits) {
    char text[8] = {};
    // digits is a minimum width: 7 with 2 gives "07", while 1997 with 1 stays as it is. The buffer
    // has room for seven characters, and the callers reduce n to at most four digits.
    std::snprintf(text, sizeof text, "%0*d", digits, static_cast<int>(n));
    (void)msg_append_calc_text(out, reinterpret_cast<const uint8_t*>(text));
}

}  // namespace

int fin_read_month(const uint8_t* digits, int32_t& month) {
    const int32_t value = digits_value(digits);
    // The lower bound also catches the -1 for an empty or non-numeric entry. On an error month
    // keeps its old value.
    if (value < 1 || value > 12) return CALC_ERR_DOMAIN;
    month = value;
    return 0;
}

int fin_read_year(const uint8_t* digits, int32_t& year) {
    const int32_t value = digits_value(digits);
    // An unreadable entry is -1 and so falls below the first year, with no test of its own.
    if (value < FIN_FIRST_YEAR || value > FIN_LAST_YEAR) return CALC_ERR_DOMAIN;
    year = value;
    return 0;
}

int fin_input_month(int32_t first_digit, int32_t& month) {
    TextPrintState print{};
    const bool opened = open_popup(print, kMsgMonth, kMsgMonthPrompt);
    uint8_t buffer[8] = {};
    // A typed digit wins over the stored month. Without one the field is prefilled, so month 7
    // opens with "7"; a month outside 1 to 12 opens an empty field.
    if (first_digit != 0) {
        buffer[0] = static_cast<uint8_t>(first_digit);
    } else if (month >= 1 && month <= 12) {
        std::snprintf(reinterpret_cast<char*>(buffer), sizeof buffer, "%d", month);
    }
    int result = 0;
    for (;;) {
        // Measured on each turn, so the cursor stands behind the prefilled text at first and at
        // the start after a refused entry.
        const int32_t length = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(buffer)));
        const int r = input_digits_line(kFieldLine, buffer, kMonthColumn, 2, length);
        if (r != INPUT_ACCEPTED) {
            result = r == INPUT_QUIT ? -1 : -2;
            break;
        }
        int32_t value = 0;
        if (fin_read_month(buffer, value) == 0) {
            month = value;
            break;
        }
        err_raise(CALC_ERR_DOMAIN);
        // Drops the refused text and the typed digit before asking again.
        std::memset(buffer, 0, sizeof buffer);
    }
    close_popup(opened, print);
    return result;
}

int fin_input_day(int32_t& day) {
    TextPrintState print{};
    const bool opened = open_popup(print, kMsgDay, kMsgDayPrompt);
    int32_t value = 0;
    // The input line itself keeps the day within 1 to 31. Whether the month has that day is left
    // to fin_input_date, as the year is not known yet.
    const int r = input_integer_range(kFieldLine, kDayColumn, 1, &value, 31);
    // Closed before the answer is looked at, so a cancelled entry also removes the popup.
    close_popup(opened, print);
    if (r != INPUT_ACCEPTED) return r == INPUT_QUIT ? -1 : -2;
    day = value;
    return 0;
}

int fin_input_year(int32_t& year) {
    TextPrintState print{};
    const bool opened = open_popup(print, kMsgYear, kMsgYearPrompt);
    int result = 0;
    for (;;) {
        // Declared inside the loop, so every attempt starts with an empty field; unlike the month,
        // the year is not prefilled.
        uint8_t buffer[8] = {};
        const int r = input_digits_line(kFieldLine, buffer, kYearColumn, 4, 0);
        if (r != INPUT_ACCEPTED) {
            result = r == INPUT_QUIT ? -1 : -2;
            break;
        }
        int32_t value = 0;
        if (fin_read_year(buffer, value) == 0) {
            year = value;
            break;
        }
        err_raise(CALC_ERR_DOMAIN);
    }
    close_popup(opened, print);
    return result;
}

int fin_input_date(int32_t first_digit, int32_t& month, int32_t& day, int32_t& year) {
    // Works on local copies, so the caller's date changes only as a whole. The current month goes
    // in as the prefill for the first popup.
    int32_t m = month, d = 0, y = 0;
    int r = fin_input_month(first_digit, m);
    // Each popup opens only if the one before was accepted; the first -1 or -2 passes through to
    // the caller.
    if (r == 0) r = fin_input_day(d);
    if (r == 0) r = fin_input_year(y);
    if (r != 0) return r;
    // Needs all three values because February depends on the year: day 29 passes for 2000 and is
    // refused for 2001. The error is returned, not shown, here.
    if (d > fin_days_in_month(y, m)) return CALC_ERR_DOMAIN;
    month = m;
    day = d;
    year = y;
    return 0;
}

void fin_date_text(const FinDate& date, MessageText* out) {
    *out = MessageText{};
    // The remainders keep odd values within the two and four digits the text has room for.
    append_number(out, date.month % 100, 2);
    append_msg(out, kMsgMark[0]);
    append_number(out, date.day % 100, 2);
    append_msg(out, kMsgMark[1]);
    append_number(out, date.year % 10000, 1);
    append_msg(out, kMsgMark[2]);
    append_msg(out, fin_weekday_msg(date.year, date.month, date.day));
}

void fin_draw_date(int32_t line, int32_t year, int32_t month, int32_t day, int32_t x,
                   int highlight) {
    MessageText record{};
    fin_date_text(FinDate{year, month, day}, &record);
    const int32_t y = TEXT_CELL_HEIGHT * (line - 1);
    text_draw_msg_record_field(x, y, 377, &record, 0, COLOR_BLACK, highlight);
}
