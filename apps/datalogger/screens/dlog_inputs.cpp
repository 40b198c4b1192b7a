// Threshold, output-frequency, alpha-variable and list-number popups.
#include "apps/datalogger/screens/dlog_inputs.h"

#include <cstdio>
#include <cstring>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/display.h"
#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// Asks for numbers and storage targets in popups, and works out the sampling intervals that follow
// from some of them. The number inputs share one loop: draw the popup, read a number, start over
// on DLOG_AGAIN, pass any other refusal code to the caller, and answer a number outside the limits
// with an error box before asking anew. The two storing popups run their own key loops instead and
// repaint their rows on each turn. Results are written only once the entry is accepted, so a
// cancelled popup leaves the caller's values as they were.
constexpr int kBlack = 0;
constexpr int kWhite = 7;
constexpr int32_t kMsgThreshold = 3022;
constexpr int32_t kMsgStoreData = 3107;
constexpr int32_t kMsgInput = 3108;
constexpr int32_t kMsgData = 3114;
constexpr int kPromptFits = 16;
constexpr int kRangeLineCentre = 17;
constexpr int32_t kLowestSpeed = 12;
constexpr int32_t kHighestSpeed = 800;
// The rounding count keeps one digit less: 4 significant digits.
constexpr int kIntervalDigits = 5;
constexpr int kRowEnd = 19;

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

// Appends to out, which must be a terminated string. A count of zero or less adds nothing, so the
// centring sums below may go negative.
void blanks(char* out, int n) {
    for (int i = 0; i < n; ++i) std::strcat(out, " ");
}

}  // namespace

// Chooses among four layouts by the lengths of unit and range, and reports through popup_lines
// whether the popup needs 3 lines or 4. range_line is filled only in the 4-line layout and is
// empty otherwise, which the caller uses as its test.
void dlog_threshold_prompt(int32_t code, const BcdNumber& low, const BcdNumber& high, char* prompt,
                           char* range_line, int& popup_lines) {
    char unit[DLOG_TEXT_ROOM] = {};
    if (code != 9 && code != 26) {
        (void)dlog_probe_unit(unit, code, 1);
        // A unit text starting with "?" or reading "None" is no unit to show, so the prompt goes
        // without one.
        if (unit[0] == '?' || std::strcmp(unit, "None") == 0) unit[0] = 0;
    }
    char range[DLOG_NUMBER_ROOM] = {};
    dlog_append_number(range, low, 1);
    std::strcat(range, "~");
    dlog_append_number(range, high, 1);
    const int u = static_cast<int>(std::strlen(unit));
    const int r = static_cast<int>(std::strlen(range));
    prompt[0] = 0;
    range_line[0] = 0;
    popup_lines = 3;
    if (code == 31) {
        std::strcat(prompt, "   pH ");
        std::strcat(prompt, range);
        std::strcat(prompt, ":");
    } else if (u + r + 4 <= kPromptFits) {
        blanks(prompt, (12 - u - r) / 2);
        std::strcat(prompt, range);
        std::strcat(prompt, unit);
        std::strcat(prompt, ":");
    } else if (r > kPromptFits) {
        blanks(prompt, (12 - u) / 2);
        std::strcat(prompt, unit);
        std::strcat(prompt, ":");
    } else {
        // The range fits on a line but not beside the unit, such as 11 characters with a unit of
        // 3, so it gets a line of its own above the prompt.
        popup_lines = 4;
        std::strcpy(range_line, range);
        std::strcat(prompt, " ");
        std::strcat(prompt, unit);
        std::strcat(prompt, ":");
    }
}

// The limits come from the probe code and are inclusive. A probe without a usable range raises its
// error and ends as DLOG_QUIT before any popup opens.
int dlog_threshold_input(int32_t code, BcdNumber& out) {
    BcdNumber high{};
    BcdNumber low{};
    const int error = dlog_probe_range(high, low, code);
    if (error != 0) {
        (void)err_raise(error);
        return DLOG_QUIT;
    }
    char prompt[40] = {};
    char range_line[DLOG_NUMBER_ROOM] = {};
    int lines = 3;
    dlog_threshold_prompt(code, low, high, prompt, range_line, lines);
    // Declared outside the loop, so after a refusal the rejected number goes back to the reader
    // together with again set.
    BcdNumber value{};
    bool again = false;
    for (;;) {
        if (!dlog_popup(lines == 3 ? 33 : 9, 129)) return DLOG_QUIT;
        dlog_msg_at(kMsgThreshold, 36, lines == 3 ? 48 : 24);
        if (range_line[0] != 0) {
            // Centres the range: 11 characters start at column (17 - 11) / 2 + 3 = 6.
            const int column =
                (kRangeLineCentre - static_cast<int>(std::strlen(range_line))) / 2 + 3;
            dlog_text_at(column, 4, range_line);
        }
        const int r = dlog_popup_read_number(prompt, 5, value, again);
        if (r == DLOG_AGAIN) continue;
        if (r != DLOG_ACCEPTED) return r;
        // The popup is closed before the limits are tested, so the error box does not open on top
        // of it; the loop then draws it afresh.
        dlog_popup_close();
        if (gnum_lt(value, low) || gnum_gt(value, high)) {
            (void)err_box(CALC_ERR_DOMAIN, 1);
            again = true;
            continue;
        }
        // Rounding follows the limit test, so the number as entered is what gets compared.
        out = dlog_round7(value);
        return DLOG_ACCEPTED;
    }
}

// Picks one of two fixed intervals by the total time; mode has no influence. The answer is always
// 1.
int dlog_interval_from_total_time(int32_t& unit, const BcdNumber& total, BcdNumber& interval,
                                  int32_t& count, int32_t mode) {
    (void)mode;
    unit = DLOG_UNIT_USEC;
    interval = gnum_lt(total, gnum_int(2)) ? gnum_text("0.00002") : gnum_text("0.000027");
    // The added 1 counts the sample at time zero. A total of 1 gives 1 / 0.00002 + 1 = 50001
    // samples, and a total of 3 gives 111111 + 1 = 111112.
    count = dlog_number_to_int(gnum_div(total, interval)) + 1;
    return 1;
}

// The bounds are fixed at 1 and 3 and do not depend on the setup.
void dlog_total_time_bounds(BcdNumber& low_out, BcdNumber& high_out, const DlogSetupRecord& setup) {
    (void)setup;
    low_out = gnum_int(1);
    high_out = gnum_int(3);
}

int dlog_output_frequency_input(BcdNumber& value_out) {
    for (;;) {
        if (!dlog_popup(33, 129)) return DLOG_QUIT;
        dlog_text_at(3, 3, "Output Frequency");
        // Starts from zero on each turn, so unlike the threshold input a refused number is not
        // offered again.
        BcdNumber value{};
        const int r = dlog_popup_read_number("    %:", 5, value);
        if (r == DLOG_AGAIN) continue;
        if (r != DLOG_ACCEPTED) return r;
        dlog_popup_close();
        if (gnum_lt(value, gnum_int(kLowestSpeed)) || gnum_gt(value, gnum_int(kHighestSpeed))) {
            (void)err_box(CALC_ERR_DOMAIN, 1);
            continue;
        }
        value_out = value;
        return DLOG_ACCEPTED;
    }
}

// Divides the interval by the percentage, then doubles it until it is no shorter than 0.00002,
// multiplying step by the same factor. At 800 percent 0.00002 becomes 0.0000025; three doublings
// bring it back to 0.00002 and step grows eightfold. step is scaled in place, so the caller must
// set it first. percent and interval must be above zero, or the loop would not end.
void dlog_output_interval_for(const BcdNumber& percent, int32_t& step, BcdNumber& interval) {
    const BcdNumber lowest = gnum_text("0.00002");
    BcdNumber out = gnum_div(interval, gnum_div(percent, gnum_int(100)));
    while (gnum_lt(out, lowest)) {
        out = gnum_mul(out, gnum_int(2));
        step *= 2;
    }
    number_round_digits_stored(out, kIntervalDigits, interval);
}

int dlog_output_interval(int32_t& step, BcdNumber& interval) {
    BcdNumber percent{};
    const int r = dlog_output_frequency_input(percent);
    if (r != DLOG_ACCEPTED) return r;
    dlog_output_interval_for(percent, step, interval);
    return DLOG_ACCEPTED;
}

// Answers 1 after EXE, and 0 after EXIT or QUIT or when the popup cannot open. values[0] is the
// period and values[1] the frequency, matching the two rows.
int dlog_store_alpha_mem(const BcdNumber (&values)[2]) {
    if (!dlog_popup(9, 129)) return 0;
    // Taken after the popup has opened, so the early return above has no state to put back; both
    // ways out of the loop restore it.
    const uint8_t kept_shift = system_state.shift_state;
    (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    char letters[2] = {'S', 'H'};
    int row = 0;
    dlog_text_at(4, 2, "Store Alpha-MEM");
    int result = 0;
    for (;;) {
        for (int i = 0; i < 2; ++i) {
            char text[24];
            std::snprintf(text, sizeof text, "%s%c ",
                          i == 0 ? " Period(sec)  :" : " Frequency(Hz):", letters[i]);
            text_cursor_goto(3, 4 + i);
            if (i == row) {
                text_print_reverse(u8(text), kBlack);
            } else {
                text_print(u8(text), kBlack);
            }
        }
        KeyCode key = 0;
        if (key_wait(&key) != 0) {
            // A letter changes the target of the highlighted row only; other characters are
            // ignored.
            if (key >= 'A' && key <= 'Z') letters[row] = static_cast<char>(key);
            continue;
        }
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) row = 1 - row;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) break;
        if (key == KEY_CTRL_EXE) {
            for (int i = 0; i < 2; ++i) {
                // An error value is skipped, and its variable keeps what it held; the other value
                // is still stored. If both rows name the same letter, the frequency is stored last
                // and remains.
                if (number_is_error(values[i])) continue;
                CalcValue v{};
                (void)value_join_complex(values[i], gnum_int(0), v);
                (void)mcs_alpha_store(v, static_cast<uint8_t>(letters[i]));
            }
            result = 1;
            break;
        }
    }
    (void)status_set_shift_state(kept_shift);
    dlog_popup_close();
    return result;
}

int dlog_store_rows(int rows) {
    return rows == 3 || rows == 4 ? 3 : 4;
}

// Lets the user give each row a list number. rows is held to 2 to 4, and row 0 is the input list.
// All four outputs are written on EXE, whatever rows is: with two rows the third and fourth get
// their defaults 3 and 4.
int dlog_store_channel_lists(int32_t& first_out, int32_t& second_out, int32_t& third_out,
                             int32_t& fourth_out, int rows, const DlogSetupRecord& setup,
                             int data_label) {
    if (rows < 2) rows = 2;
    if (rows > 4) rows = 4;
    const int32_t bottom = rows == 4 ? 153 : 129;
    const int32_t top = rows == 2 ? 33 : 9;
    int channels[3] = {};
    int n = 0;
    for (int p = DLOG_POS_CH1; p <= DLOG_POS_CH3 && n < rows - 1; ++p) {
        if (setup.sensor[p] != 0) channels[n++] = p + 1;
    }
    while (n < rows - 1) {
        channels[n] = n + 1;
        ++n;
    }
    int32_t lists[4] = {1, 2, 3, 4};
    const int first_line = dlog_store_rows(rows);
    if (!dlog_popup(top, bottom)) return DLOG_QUIT;
    dlog_msg_at(kMsgStoreData, 36, 24 * (first_line - 2));
    int row = 0;
    for (;;) {
        for (int i = 0; i < rows; ++i) {
            const int line = first_line + i;
            const int32_t y = 24 * (line - 1);
            // Each turn clears and redraws every row, which also removes the highlight from the
            // row that had it.
            disp_fill_content_clipped(36, y, 341, y + 23, kWhite);
            char text[24];
            // With data_label set, row 1 carries a message text in place of its channel number.
            if (i == 0 || (i == 1 && data_label != 0)) {
                dlog_msg_at(i == 0 ? kMsgInput : kMsgData, 54, y);
                std::snprintf(text, sizeof text, ":List %d", static_cast<int>(lists[i]));
                text_cursor_goto(9, line);
            } else {
                // Row 0 is the input list, so row i belongs to channels[i - 1].
                std::snprintf(text, sizeof text, " CH%d  :List %d", channels[i - 1],
                              static_cast<int>(lists[i]));
                text_cursor_goto(3, line);
            }
            text_print_padded(u8(text), kRowEnd, kBlack);
            if (i == row) {
                const uint8_t from[2] = {kWhite, kBlack};
                const uint8_t to[2] = {kBlack, kWhite};
                // Highlights by swapping black and white. The area lies 24 pixels lower than the y
                // used for the fill: the row filled from 72 to 95 is recoloured from 96 to 119.
                disp_recolor_area(y + 24 + 23, y + 24, 36, 341, from, to, 2);
            }
        }
        KeyCode key = 0;
        const bool is_char = key_wait(&key) != 0;
        if (is_char || key == KEY_CTRL_RIGHT) {
            // The key that started the entry is handed on with it. A negative answer quits the
            // whole popup, 0 keeps the old list number, and a positive one replaces it.
            const int32_t n2 = dlog_list_number_input(is_char, key, first_line + row);
            if (n2 < 0) {
                dlog_popup_close();
                return DLOG_QUIT;
            }
            if (n2 > 0) lists[row] = n2;
            continue;
        }
        // The selection wraps around at both ends.
        if (key == KEY_CTRL_UP) row = row == 0 ? rows - 1 : row - 1;
        if (key == KEY_CTRL_DOWN) row = row == rows - 1 ? 0 : row + 1;
        if (key == KEY_CTRL_EXE) {
            first_out = lists[0];
            second_out = lists[1];
            third_out = lists[2];
            fourth_out = lists[3];
            dlog_popup_close();
            return DLOG_ACCEPTED;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            dlog_popup_close();
            return key == KEY_CTRL_EXIT ? DLOG_EXIT : DLOG_QUIT;
        }
    }
}
