// Units, number texts and the days-hours-minutes-seconds form.
#include "apps/datalogger/model/dlog_texts.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "base/busy.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "eval/number_ascii.h"
#include "eval/number_writers.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/sgraph_list_read.h"
#include "sysui/busy_indicator.h"

namespace {

// Converts times between the interval units and seconds, and writes numbers, unit names and
// durations as calculator texts. Both conversions run through convert, which asks factor for
// either a power of ten or a multiplier. The number writers format into a zeroed local buffer and
// then concatenate it, so the caller's buffer must already hold a terminated string. The duration
// text and the integer reading are built on the appended number text. The list search works apart
// from these, element by element, with a break test on each round.
constexpr int kWorkList = 28;
constexpr int32_t kSecondsPerDay = 86400;

// The factor of a unit as a number; false for a unit without one.
bool factor(int unit, BcdNumber& out, bool& is_power, int16_t& power) {
    is_power = false;
    switch (unit) {
        case 1:
            // Units 1 and 2 give only an exponent and leave out untouched, so a caller has to test
            // is_power before it uses out.
            is_power = true;
            power = -6;
            return true;
        case 2:
            is_power = true;
            power = -3;
            return true;
        case 3:
        case 10:
            out = gnum_int(1);
            return true;
        case 4:
            out = gnum_int(60);
            return true;
        case 5:
            out = gnum_int(3600);
            return true;
        case 6:
            out = gnum_int(86400);
            return true;
        default:
            return false;
    }
}

// Unit 5 turns 3 into 3 * 3600 = 10800 seconds, and back by dividing 10800 by 3600. Unit 2 scales
// 250 by the exponent -3 to 0.25 seconds, and the way back uses the exponent 3.
bool convert(const BcdNumber& value, BcdNumber& out, int unit, bool to_seconds) {
    BcdNumber f{};
    bool is_power = false;
    int16_t power = 0;
    if (!factor(unit, f, is_power, power)) return false;
    if (is_power) {
        number_scale10_stored(out, value, static_cast<int16_t>(to_seconds ? power : -power));
    } else if (unit == 3 || unit == 10) {
        out = value;
    } else {
        number_binop_b(value, f, out, to_seconds ? NUMOP_MUL : NUMOP_DIV);
    }
    return true;
}

}  // namespace

bool dlog_to_seconds(const BcdNumber& value, BcdNumber& out, int unit) {
    return convert(value, out, unit, true);
}

bool dlog_from_seconds(const BcdNumber& value, BcdNumber& out, int unit) {
    return convert(value, out, unit, false);
}

bool dlog_unit_name(int unit, char* text) {
    const char* name = nullptr;
    switch (unit) {
        case 1:
            name =
                "\xE6\x4B"
                "sec";
            break;
        case 2:
            name = "msec";
            break;
        case 3:
            name = "sec";
            break;
        case 4:
            name = "min";
            break;
        case 5:
            name = "hr";
            break;
        case 6:
            name = "d";
            break;
        case 7:
            name = "time";
            break;
        case 10:
            name = "Hz";
            break;
        case 20:
            name = "";
            break;
        case 21:
            name = "m";
            break;
        default:
            return false;
    }
    std::strcat(text, name);
    return true;
}

void dlog_append_number(char* text, const BcdNumber& value, int plain) {
    char written[FMT_TEXT_SIZE] = {};
    if (plain != 0) {
        text_append_number_ascii(std::span<char>(written), value);
    } else {
        fmt_value_norm(number_value_of(value), FMT_NORM_2, std::span<char>(written));
        // The loop covers the whole buffer; the zero bytes behind the text match no case and stay.
        // As the tests form one else-if chain, a byte is replaced at most once and a replacement
        // is not tested again.
        for (char& c : written) {
            // Where char is signed, a byte such as 0xBA is negative and would not equal the
            // constant, so the high codes are compared unsigned.
            const auto u = static_cast<uint8_t>(c);
            if (c == '+')
                c = static_cast<char>(0x89);
            else if (c == '-')
                c = static_cast<char>(0x99);
            else if (u == 0xBA)
                c = static_cast<char>(FMT_CHAR_NEGATIVE);
            else if (u == 0xBC)
                c = static_cast<char>(FMT_CHAR_EXP);
        }
    }
    std::strcat(text, written);
}

void dlog_number_cell6(char* text, const BcdNumber& value) {
    char cell[16] = {};
    fmt_value_cell6(number_value_of(value), std::span<char>(cell));
    std::strcat(text, cell);
}

void dlog_append_number_left10(char* text, const BcdNumber& value) {
    char cell[FMT_TEXT_SIZE] = {};
    fmt_value_left10(number_value_of(value), std::span<char>(cell));
    std::strcat(text, cell);
}

void dlog_seconds_per_day(BcdNumber& out) {
    out = gnum_int(kSecondsPerDay);
}

void dlog_int_to_number(int32_t n, BcdNumber& out) {
    // The longest text, "-2147483648", takes 11 characters and its zero byte, so 16 bytes suffice.
    char text[16] = {};
    std::snprintf(text, sizeof text, "%d", static_cast<int>(n));
    out = gnum_text(text);
}

void dlog_strip_leading_blanks(char* text) {
    size_t i = 0;
    while (text[i] == ' ') ++i;
    // Source and target overlap, hence memmove; the extra byte carries the terminator. For two
    // blanks before "12", i is 2 and three bytes move. A text of blanks alone becomes empty.
    if (i > 0) std::memmove(text, text + i, std::strlen(text + i) + 1);
}

int32_t dlog_number_to_int(const BcdNumber& value) {
    char text[DLOG_NUMBER_ROOM] = {};
    // The plain form is needed here, because the calculator form replaces the ASCII signs that the
    // parser below looks for.
    dlog_append_number(text, value, 1);
    const char* p = text;
    bool negative = false;
    // A sign is skipped only if present, and "+" leaves negative false. Reading ends at the first
    // character that is no digit, so 12.7 gives 12 and -12.7 gives -12.
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    int64_t n = 0;
    while (*p >= '0' && *p <= '9' && n < 1000000000) n = n * 10 + (*p++ - '0');
    return static_cast<int32_t>(negative ? -n : n);
}

// For 90061 seconds, days is about 1.04 and whole is 1, which writes "1d"; the rest of 3661
// seconds is about 1.017 hours and adds "1h1m1s".
void dlog_format_dhms(const BcdNumber& seconds, char* out) {
    const BcdNumber days = gnum_div(seconds, gnum_int(86400));
    BcdNumber whole{};
    number_unop(whole, NUMOP_INT, days);
    // Below one day the day part is left out and the text starts with the hours.
    if (!gnum_lt(days, gnum_int(1))) {
        char day[DLOG_NUMBER_ROOM] = {};
        dlog_append_number(day, days, 0);
        // The day count is written with its fraction and then cut at the point; a text without a
        // point is used as it is.
        char* point = std::strchr(day, '.');
        if (point != nullptr) *point = 0;
        std::strcat(out, day);
        std::strcat(out, "d");
    }
    const BcdNumber rest = gnum_sub(seconds, gnum_mul(gnum_int(86400), whole));
    CalcValue hours = number_value_of(gnum_div(rest, gnum_int(3600)));
    char dms[FMT_TEXT_SIZE] = {};
    fmt_value_text(hours, std::span<char>(dms), FMT_OPTION_DMS);
    char* o = out + std::strlen(out);
    for (const char* p = dms; *p != 0; ++p) {
        const auto c = static_cast<uint8_t>(*p);
        if (c == 0x9C) {
            *o++ = 'h';
        } else if (c == 0xE5) {
            // 0xE5 leads a two-byte character, so the second byte decides the letter. Any other
            // second byte, the terminator included, ends the copy. Since two bytes shrink to one
            // letter, the result is never longer than the source text.
            const auto next = static_cast<uint8_t>(p[1]);
            if (next == 0x96)
                *o++ = 'm';
            else if (next == 0x98)
                *o++ = 's';
            else
                break;
            ++p;
        } else {
            *o++ = *p;
        }
    }
    *o = 0;
}

int dlog_work_list_max(BcdNumber& out) {
    const uint16_t n = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, kWorkList);
    if (n == 0) return 9;
    (void)busy_arm_break();
    BcdNumber most{};
    // The statistical reader answers 4 for an element it cannot read and 25 for a complex one.
    uint16_t r = sgraph_list_element_read(ITEM_LIST_CODE_CURRENT_FILE, kWorkList, 1, most);
    // The first element seeds the maximum, so a list of negative values alone still gives its true
    // largest element.
    if (r != 0) return r;
    for (uint16_t i = 2; i <= n; ++i) {
        const int frame = busy_tick();
        if (frame != 0) (void)busy_draw_frame(frame);
        // A break request counts only while break checking is enabled. This return and the read
        // errors leave out unwritten.
        if (break_check_enabled.load() != 0 && break_requested.load() != 0) return CALC_ERR_BREAK;
        BcdNumber x{};
        r = sgraph_list_element_read(ITEM_LIST_CODE_CURRENT_FILE, kWorkList, i, x);
        if (r != 0) return r;
        // Only a strictly greater element replaces the maximum, so among equal ones the earliest
        // is kept.
        if (number_sort_compare(x, most) == ORDER_GREATER) most = x;
    }
    out = most;
    return 0;
}

// With n = 8, "CH1" copies three bytes and zeroes five. A text of n or more bytes fills the field
// completely and leaves no terminator, so readers must be bounded by n.
void dlog_text_copy(char* out, const char* text, size_t n) {
    const size_t k = strnlen(text, n);
    std::memcpy(out, text, k);
    std::memset(out + k, 0, n - k);
}

void dlog_text_append(char* out, const char* text, size_t n) {
    char* end = out + std::strlen(out);
    // k can reach n, so out needs room for its present text, n more bytes and the terminator.
    const size_t k = strnlen(text, n);
    std::memcpy(end, text, k);
    end[k] = 0;
}
