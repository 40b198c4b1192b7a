// The sampling configuration screens and their popups.
#include "apps/datalogger/screens/setup/dlog_config.h"

#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/setup/dlog_trigger.h"

#include <cstdio>
#include <cstring>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_menu_items.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/setup/dlog_assign.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// Draws the sampling configuration screens for the time-based, other and manual kinds, and turns
// single key presses into changes of the setup record. Each screen function draws once, waits for
// one key, acts on it and returns a code, so the selected row and method live in the setup or in
// the caller's row between calls. Times are held in seconds and rates per second; minutes appear
// only while showing or reading a value. On the time-based screen, method 1 takes interval and
// sample count as input, while method 2 takes rate and total time and derives the other two. The
// other two screens save the setup after each key except those that leave at once with EXIT or
// QUIT.
constexpr int kBlack = 0;
constexpr int kWhite = 7;
constexpr int kMagenta = 5;
constexpr int kBlue = 1;
constexpr int kRed = 4;
// Both ends are allowed. The first sample falls at time 0, so 10001 samples span 10000 intervals.
constexpr int32_t kMinSamples = 10;
constexpr int32_t kMaxSamples = 10001;
constexpr char kCursorMark[] = "\xE6\x9B";

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

// These codes come back from key_wait like ordinary control keys and share a switch with the
// KEY_CTRL_ values, so they must stay distinct from those.
enum ConfigCommand : int32_t {
    CMD_METHOD1 = 10020,
    CMD_METHOD2 = 10021,
    CMD_TRIGGER = 10022,
    CMD_SEC = 10023,
    CMD_MIN = 10024,
    CMD_AUTO = 10029,
    CMD_MANUAL = 10030,
    CMD_NONE = 10031,
    CMD_NUMBER = 10032,
    CMD_ON = 10033,
    CMD_OFF = 10034,
};

// dlog_config_time picks the bar by index, so the order matters: 0 interval, 1 sample count, 2
// rate, 3 total time, 4 and 5 warm-up in method 1 and 2, 6 interval without the minutes key.
const FkeyMenu kTimeBars[7] = {
    {{dlog_menu_item(1358, CMD_SEC), dlog_menu_item(1359, CMD_MIN), DLOG_KEY_NONE, DLOG_KEY_NONE,
      dlog_menu_item(1361, CMD_METHOD2), dlog_menu_item(1362, CMD_TRIGGER)}},
    {{DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, dlog_menu_item(1361, CMD_METHOD2),
      dlog_menu_item(1362, CMD_TRIGGER)}},
    {{DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, dlog_menu_item(1360, CMD_METHOD1), DLOG_KEY_NONE,
      dlog_menu_item(1362, CMD_TRIGGER)}},
    {{DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, dlog_menu_item(1360, CMD_METHOD1), DLOG_KEY_NONE,
      dlog_menu_item(1362, CMD_TRIGGER)}},
    {{dlog_menu_item(53, CMD_AUTO), dlog_menu_item(54, CMD_MANUAL), dlog_menu_item(362, CMD_NONE),
      DLOG_KEY_NONE, dlog_menu_item(1361, CMD_METHOD2), dlog_menu_item(1362, CMD_TRIGGER)}},
    {{dlog_menu_item(53, CMD_AUTO), dlog_menu_item(54, CMD_MANUAL), dlog_menu_item(362, CMD_NONE),
      dlog_menu_item(1360, CMD_METHOD1), DLOG_KEY_NONE, dlog_menu_item(1362, CMD_TRIGGER)}},
    {{dlog_menu_item(1358, CMD_SEC), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE,
      dlog_menu_item(1361, CMD_METHOD2), dlog_menu_item(1362, CMD_TRIGGER)}},
};
// Indexed by dlog_config_other: 0 for rows 2 to 4, 1 for the on/off row of the fast and sound
// modes, 2 for the warm-up row of the remaining modes.
const FkeyMenu kOtherBars[3] = {
    {{dlog_menu_item(1336, CMD_NUMBER), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE,
      dlog_menu_item(1362, CMD_TRIGGER)}},
    {{dlog_menu_item(17, CMD_ON), dlog_menu_item(18, CMD_OFF), DLOG_KEY_NONE, DLOG_KEY_NONE,
      DLOG_KEY_NONE, dlog_menu_item(1362, CMD_TRIGGER)}},
    {{dlog_menu_item(53, CMD_AUTO), dlog_menu_item(54, CMD_MANUAL), dlog_menu_item(362, CMD_NONE),
      DLOG_KEY_NONE, DLOG_KEY_NONE, dlog_menu_item(1362, CMD_TRIGGER)}},
};
// The unit row uses the empty bar 0; the time limit row uses bar 1 with its on and off keys.
const FkeyMenu kManualBars[2] = {
    {{DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{dlog_menu_item(17, CMD_ON), dlog_menu_item(18, CMD_OFF), DLOG_KEY_NONE, DLOG_KEY_NONE,
      DLOG_KEY_NONE, DLOG_KEY_NONE}},
};

// The screen's key mask, family state and menus, kept for the call and put back on leaving.
class ScreenScope {
  public:
    // kept_ is built before the body runs, so the old menus are held before fkey_register_menu
    // replaces them. The old mask is likewise read before the new one is set.
    ScreenScope(const FkeyMenu* menus, int count, KeyMask mask) : kept_(0, count - 1) {
        mask_ = key_mask;
        key_mask = mask;
        for (int i = 0; i < count; ++i) fkey_register_menu(i, &menus[i]);
    }
    ~ScreenScope() { key_mask = mask_; }
    // A copy would put the mask and menus back a second time, so copying is ruled out.
    ScreenScope(const ScreenScope&) = delete;
    ScreenScope& operator=(const ScreenScope&) = delete;

  private:
    FkeyMenusKept kept_;
    KeyMask mask_;
};

// Waits for one key of a configuration screen on bar.
KeyCode one_key(int bar, bool& is_char) {
    // The menu level is opened and closed around a single wait, so the two calls stay paired
    // whichever key ends it. is_char tells a typed character from a control key or menu command;
    // callers must test it before comparing key with command codes.
    fkey_open_level(bar);
    fkey_draw_bar();
    KeyCode key = 0;
    is_char = key_wait(&key) != 0;
    fkey_close_level();
    return key;
}

void number_text(char* out, const BcdNumber& v) {
    out[0] = 0;
    dlog_append_number(out, v, 0);
}

void label_value(int line, int32_t label, int value_column, const char* value, int colour,
                 int32_t label_x = 0) {
    const int32_t y = 24 * (line - 1);
    (void)text_draw_msg(-1, label, label_x, y, 0, colour);
    (void)text_locate(value_column - 1, line - 1);
    text_print(u8(":"), colour);
    text_print(u8(value), colour);
}

// Reverses text row row - 1 (counted from 0, the title's row) and marks it with the triangle.
void mark_row(int row, bool triangle) {
    const int r = row - 1;
    // The title row and rows below the screen are left alone. Row 2 gives r = 1 and covers y 24 to
    // 47.
    if (r < 1 || r > 7) return;
    // Only white and black are swapped, so text in red or blue keeps its colour on the reversed
    // row.
    const uint8_t from[2] = {kWhite, kBlack};
    const uint8_t to[2] = {kBlack, kWhite};
    disp_recolor_area(24 * r + 23, 24 * r, 0, 377, from, to, 2);
    if (triangle) {
        (void)text_locate(20, r);
        text_print(u8(kCursorMark), kMagenta);
    }
}

// The sign of warm_up selects the kind: 0 is automatic, negative is none, and a positive value is
// a number of seconds set by hand. warm_up_command writes the same encoding. out needs room for
// the number and the message appended to it.
void warm_up_text(char* out, int32_t warm_up) {
    MessageText m{};
    if (warm_up == 0) {
        msg_get_text(3004, &m);
        std::strcpy(out, reinterpret_cast<const char*>(m.text));
    } else if (warm_up < 0) {
        msg_get_text(3005, &m);
        std::strcpy(out, reinterpret_cast<const char*>(m.text));
    } else {
        std::snprintf(out, 32, "%d", static_cast<int>(warm_up));
        msg_get_text(2984, &m);
        std::strcat(out, reinterpret_cast<const char*>(m.text));
    }
}

// The interval in the setup's unit with the unit's name.
void interval_text(char* out, const DlogSetupRecord& s) {
    BcdNumber v{};
    out[0] = 0;
    // When the conversion fails, out stays an empty string, so callers can print it without a
    // further check.
    if (!dlog_memory_ok(dlog_from_seconds(s.interval, v, s.interval_unit))) return;
    number_text(out, v);
    (void)dlog_memory_ok(dlog_unit_name(s.interval_unit, out));
}

// Any key other than the automatic and none commands opens the number popup, so callers pass just
// the three warm-up commands. If the popup is left without a value, its code is returned and
// warm_up keeps its old value.
int warm_up_command(DlogSetupRecord& s, int32_t key) {
    if (key == CMD_AUTO) {
        s.warm_up = 0;
        return 0;
    }
    if (key == CMD_NONE) {
        s.warm_up = -1;
        return 0;
    }
    int32_t seconds = 0;
    const int r = dlog_number_popup(4, seconds);
    if (r != 0) return r;
    s.warm_up = seconds;
    return 0;
}

int trigger_loop(DlogSetupRecord& s) {
    int line = DLOG_TRIGGER_LINE_SOURCE;
    int sub_menu = 0;
    int r = DLOG_AGAIN;
    while (r == DLOG_AGAIN) r = dlog_trigger_setup(sub_menu, s, line);
    return r;
}

// A small line editor of digits and "." for the rate and total-time popups; redraw is called
// after every key so that what follows the typed value can be shown.
template <typename Redraw>
int edit_number(char* text, int limit, int column, int line, Redraw redraw) {
    // Editing works on a copy that starts with the caller's text and the cursor at its end. The
    // copy is written back on EXE, EXIT and QUIT alike, so text must have room for limit
    // characters and its end; a caller that wants the old text after EXIT has to keep it.
    uint8_t buffer[24] = {};
    dlog_text_copy(reinterpret_cast<char*>(buffer), text, sizeof buffer - 1);
    int32_t cursor = static_cast<int32_t>(std::strlen(text));
    int32_t scroll = 0;
    for (;;) {
        scroll =
            input_line_draw(0, buffer, scroll, cursor, 0, column - 1, 24 * (line - 1), 21, 0, 4, 0);
        // This also runs before the first key, so the dependent value is visible as soon as the
        // editor opens.
        redraw(reinterpret_cast<const char*>(buffer));
        KeyCode key = 0;
        if (key_wait(&key) != 0) {
            // Characters are filtered one by one; whether the whole text is an acceptable number
            // is left to the caller.
            if ((key >= '0' && key <= '9') || key == '.')
                cursor = input_insert_char(cursor, buffer, limit, key);
            continue;
        }
        if (key == KEY_CTRL_AC || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
            key == KEY_CTRL_DEL) {
            input_cursor_key(key, limit, buffer, &cursor, &scroll, 0);
            continue;
        }
        if (key == KEY_CTRL_EXE || key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            text_cursor_hide();
            std::strcpy(text, reinterpret_cast<const char*>(buffer));
            return key == KEY_CTRL_EXE    ? DLOG_ACCEPTED
                   : key == KEY_CTRL_EXIT ? DLOG_EXIT
                                          : DLOG_QUIT;
        }
    }
}

// Int(x) as an integer, -1 when it does not fit.
int32_t int_part(const BcdNumber& x) {
    BcdNumber i{};
    number_unop(i, NUMOP_INT, x);
    BcdWorkNumber w{};
    number_to_work_a(i, w);
    int32_t v = 0;
    // The -1 lies below kMinSamples, so the callers' range check refuses a count that does not fit
    // without a separate test.
    return number_to_int32(w, v) == 0 ? v : -1;
}

}  // namespace

// ---- Rules --------------------------------------------------------------------------------------

void dlog_mode_from_interval(DlogSetupRecord& setup) {
    // The mode follows from the interval and sensors already in the setup, so those have to be
    // stored before this call.
    setup.sample_mode = dlog_time_based_mode(setup);
    (void)dlog_setup_save(setup);
}

void dlog_samples_from_total(BcdNumber& samples, const BcdNumber& rate, const char* total_text,
                             int in_seconds) {
    BcdNumber total = number_stored_from_text(total_text);
    // Any value other than 1 means that the text is in minutes.
    if (in_seconds != 1) total = gnum_mul(total, gnum_int(60));
    // The extra 1 is the sample at time 0: at 2 per second, "3" minutes gives 2 * 180 + 1 = 361.
    // Rounding comes before callers cut the result to a whole number. A rate of 1/3 held as
    // 0.333... over 30 seconds gives slightly under 11, which cutting alone would turn into 10.
    samples = dlog_round7(gnum_add(gnum_mul(rate, total), gnum_int(1)));
}

// ---- Time-based screen --------------------------------------------------------------------------

void dlog_config_time_draw(DlogSetupRecord& s) {
    disp_fill_content(kWhite);
    dlog_status_bar_setup(0, 0, 1);
    const bool method2 = s.config_method == 2;
    (void)text_draw_msg(-1, method2 ? 2996 : 2995, 0, 0, 0, kBlack);
    // Drawing also corrects the record: the count is brought into range and, in method 2, rate and
    // total time are worked out anew. The popups read those fields, so dlog_config_time draws
    // before it handles a key.
    if (s.sample_count < kMinSamples) s.sample_count = kMinSamples;
    if (s.sample_count > kMaxSamples) s.sample_count = kMaxSamples;
    if (method2) {
        // Interval and count are the source here. An interval of 0.5 with 101 samples gives a rate
        // of 2 per second and a total of 50 seconds. The interval must not be zero.
        s.sample_rate = gnum_div(gnum_int(1), s.interval);
        s.total_time = gnum_mul(s.interval, gnum_int(s.sample_count - 1));
    }
    char text[DLOG_NUMBER_ROOM] = {};
    // In method 2 the text stays empty and the interval line shows just its label and colon.
    if (!method2) interval_text(text, s);
    label_value(2, 2997, 10, text, method2 ? kRed : kBlack);
    std::snprintf(text, sizeof text, "%d", static_cast<int>(s.sample_count));
    label_value(3, 2999, 10, text, method2 ? kBlue : kBlack);
    BcdNumber rate = s.sample_rate;
    // The stored rate is per second whatever unit is shown; only this local copy is multiplied for
    // the display per minute.
    if (s.rate_per_second != 1) rate = gnum_mul(rate, gnum_int(60));
    number_text(text, rate);
    label_value(4, s.rate_per_second == 1 ? 3000 : 3001, 10, text, method2 ? kBlack : kRed);
    const BcdNumber total =
        method2 ? s.total_time : gnum_mul(s.interval, gnum_int(s.sample_count - 1));
    BcdNumber shown = total;
    if (s.total_in_seconds != 1) shown = gnum_div(total, gnum_int(60));
    number_text(text, shown);
    std::strcat(text, s.total_in_seconds == 1 ? "sec" : "min");
    label_value(5, 3002, 10, text, kBlack);
    warm_up_text(text, s.warm_up);
    label_value(6, 3003, 10, text, kBlack);
    // The triangle marks rows where EXE opens a popup. The warm-up row 6 is changed with the
    // function keys, so it goes without.
    mark_row(s.config_row, s.config_row != 6);
}

int dlog_interval_input(DlogSetupRecord& setup, BcdNumber& interval) {
    // Bit 0 raises the shortest interval to 0.02 seconds and bit 1 to 0.0025; bit 0 wins when both
    // are set. The unit of minutes has its own limits and ignores the flags. The range text and
    // the low value repeat the same choice and must be changed together.
    const int flags = dlog_interval_sensor_flags(setup);
    const bool minutes = setup.interval_unit == DLOG_UNIT_MIN;
    const char* range = minutes            ? "5-240 min"
                        : (flags & 1) != 0 ? " 0.02-299 sec"
                        : (flags & 2) != 0 ? "0.0025-299 sec"
                                           : "0.0005-299 sec";
    const BcdNumber low = gnum_text(minutes            ? "5"
                                    : (flags & 1) != 0 ? "0.02"
                                    : (flags & 2) != 0 ? "0.0025"
                                                       : "0.0005");
    const BcdNumber high = gnum_int(minutes ? 240 : 299);
    for (;;) {
        if (!dlog_popup(9, 153)) return DLOG_QUIT;
        dlog_msg_at(3006, 36, 48);
        dlog_text_at(minutes ? 7 : 4, 4, range);
        BcdNumber value{};
        const int r = dlog_popup_read_number("     :", 5, value);
        if (r == DLOG_AGAIN) continue;
        if (r != DLOG_ACCEPTED) return r;
        // Both limits are allowed values, and they are compared in the unit being typed, before
        // minutes become seconds. The popup is closed before the error box and opened anew on the
        // next round.
        if (gnum_lt(value, low) || gnum_gt(value, high)) {
            dlog_popup_close();
            (void)err_box(CALC_ERR_DOMAIN, 1);
            continue;
        }
        dlog_popup_close();
        if (minutes) value = gnum_mul(value, gnum_int(60));
        interval = dlog_round7(value);
        // Below 0.2 seconds the mode is short, from 0.2 to 299 normal, above that extended. The
        // smallest entry in minutes, 5, becomes 300 seconds, so an interval typed in minutes
        // always ends up extended, and one typed in seconds never does.
        if (gnum_lt(interval, gnum_text("0.2"))) {
            setup.sample_mode = DLOG_MODE_SHORT;
        } else if (gnum_gt(interval, gnum_int(299))) {
            setup.sample_mode = DLOG_MODE_EXTENDED;
            // Extended mode is started with EXE, so an earlier trigger source is replaced here.
            setup.trigger_source = DLOG_TRIGGER_EXE;
        } else {
            setup.sample_mode = DLOG_MODE_NORMAL;
        }
        // The mode is already in the setup, but the interval is handed back through the reference;
        // the caller must store it so that the two agree.
        return DLOG_ACCEPTED;
    }
}

int dlog_rate_input(DlogSetupRecord& setup) {
    bool motion = false;
    int axis_class = 0;
    for (int p = DLOG_POS_CH1; p <= DLOG_POS_SONIC; ++p) {
        // A sensor with code 307 on any of these positions sets the strictest limit. Of axis_class
        // only whether it is zero matters further down.
        motion = motion || setup.sensor[p] == 307;
        const int c = dlog_code_class(setup.sensor[p]);
        if (axis_class == 0 && c >= 2) axis_class = c;
    }
    const bool per_second = setup.rate_per_second == 1;
    // The limits match the shortest intervals of dlog_interval_input: 1/50 is 0.02, 1/400 is
    // 0.0025 and 1/2000 is 0.0005 seconds. Per minute they grow by 60, so 2000 becomes 120000.
    const int32_t per_s = motion ? 50 : axis_class != 0 ? 400 : 2000;
    const int32_t maximum = per_second ? per_s : per_s * 60;
    char range[16];
    std::snprintf(range, sizeof range, "1-%d:", static_cast<int>(maximum));
    // compute overwrites setup.interval while the user types, so the old value is kept here and
    // put back on EXIT and QUIT.
    const BcdNumber kept_interval = setup.interval;
    BcdNumber shown = setup.sample_rate;
    if (!per_second) shown = gnum_mul(shown, gnum_int(60));
    char text[24] = {};
    number_text(text, shown);
    if (!dlog_popup(9, 177)) return DLOG_QUIT;
    dlog_msg_at(per_second ? 3008 : 3009, 36, 24);
    dlog_text_at(3, 3, range);
    dlog_msg_at(3096, 18 * 6, 24 * 6);
    BcdNumber samples{};
    BcdNumber rate_per_s{};
    auto compute = [&](const char* t) {
        const BcdNumber typed = number_stored_from_text(t);
        rate_per_s = per_second ? typed : gnum_div(typed, gnum_int(60));
        samples = gnum_add(gnum_mul(rate_per_s, setup.total_time), gnum_int(1));
        // A typed zero, as at the start of "0.5", would divide by zero, so the last interval is
        // kept until the rate is nonzero.
        if (!gnum_is_zero(rate_per_s)) setup.interval = gnum_div(gnum_int(1), rate_per_s);
    };
    for (;;) {
        // The field starts right after the range text: "1-2000:" has 7 characters, so typing
        // begins in column 10.
        const int r =
            edit_number(text, 10, 3 + static_cast<int>(std::strlen(range)), 3, [&](const char* t) {
                compute(t);
                char line[DLOG_NUMBER_ROOM] = {};
                const int32_t n = int_part(samples);
                std::snprintf(line, sizeof line, "%d", static_cast<int>(n));
                // The whole line is cleared to remove a longer earlier count, then the frame and
                // label are drawn again before the new number.
                dlog_clear_lines(5, 5);
                popup_frame_draw(27, 9, 357, 177);
                (void)text_draw_msg(-1, 2999, 36, 96, 0, kBlack);
                dlog_text_at(10, 5, line);
            });
        if (r == DLOG_EXIT) {
            setup.interval = kept_interval;
            dlog_popup_close();
            return DLOG_EXIT;
        }
        if (r == DLOG_QUIT) {
            setup.interval = kept_interval;
            dlog_popup_close();
            return DLOG_QUIT;
        }
        compute(text);
        const BcdNumber typed = number_stored_from_text(text);
        const int32_t n = int_part(samples);
        // An error value is sorted out before any comparison. The rate can be within its limit and
        // still be refused for its count: 100 per second over 200 seconds needs 20001 samples. The
        // popup stays open with the typed text.
        if (number_is_error(typed) || gnum_lt(typed, gnum_int(1)) ||
            gnum_gt(typed, gnum_int(maximum)) || n < kMinSamples || n > kMaxSamples) {
            (void)err_box(CALC_ERR_DOMAIN, 1);
            continue;
        }
        setup.sample_rate = rate_per_s;
        // setup.interval already holds 1/rate from compute. The count is cut to a whole number, so
        // the next draw may shorten the total: 1 per second over 10.5 seconds gives 11 samples and
        // then a total of 10 seconds.
        setup.sample_count = n;
        dlog_popup_close();
        return DLOG_ACCEPTED;
    }
}

int dlog_total_time_input(DlogSetupRecord& setup) {
    const bool seconds = setup.total_in_seconds == 1;
    char previous[DLOG_NUMBER_ROOM] = {};
    BcdNumber shown = setup.total_time;
    if (!seconds) shown = gnum_div(shown, gnum_int(60));
    // The current total is formatted only to recognise an unchanged entry later; the input field
    // itself starts empty.
    number_text(previous, shown);
    char text[24] = {};
    if (!dlog_popup(9, 153)) return DLOG_QUIT;
    dlog_msg_at(seconds ? 3011 : 3012, 36, 24);
    dlog_text_at(5, 3, ":");
    for (;;) {
        BcdNumber samples{};
        const int r = edit_number(text, 10, 6, 3, [&](const char* t) {
            if (t[0] == 0) return;
            dlog_samples_from_total(samples, setup.sample_rate, t, setup.total_in_seconds);
            char line[DLOG_NUMBER_ROOM] = {};
            std::snprintf(line, sizeof line, "%d", static_cast<int>(int_part(samples)));
            (void)text_draw_msg(-1, 2999, 36, 72, 0, kBlack);
            // The blanks remove leftover digits when the new count is shorter, as when 1001
            // becomes 101.
            dlog_text_at(10, 4, "           ");
            dlog_text_at(10, 4, line);
        });
        if (r != DLOG_ACCEPTED) {
            dlog_popup_close();
            return r;
        }
        // EXE on an empty field is ignored, and editing goes on.
        if (text[0] == 0) continue;
        dlog_samples_from_total(samples, setup.sample_rate, text, setup.total_in_seconds);
        const int32_t n = int_part(samples);
        if (n < kMinSamples || n > kMaxSamples) {
            (void)dlog_alert(1);
            continue;
        }
        dlog_popup_close();
        // Typing the value already shown counts as no change and leaves like EXIT, with the setup
        // untouched. The comparison is on the text, so "10" and "10.0" differ.
        if (std::strcmp(text, previous) == 0) return DLOG_EXIT;
        // The rate and interval stay as they are; a new total time changes the number of samples.
        setup.sample_count = n;
        BcdNumber total = number_stored_from_text(text);
        if (!seconds) total = gnum_mul(total, gnum_int(60));
        setup.total_time = total;
        return DLOG_ACCEPTED;
    }
}

int dlog_config_time(DlogSetupRecord& setup) {
    const ScreenScope scope(kTimeBars, 7, 0xE7);
    dlog_config_time_draw(setup);
    const bool method2 = setup.config_method == 2;
    int bar = 0;
    switch (setup.config_row) {
        case 2:
            bar = 0;
            // Where minutes are not allowed, the unit is forced back to seconds and the bar
            // without the minutes key is used, so the two cannot disagree.
            if (dlog_minutes_allowed(setup) == 0) {
                bar = 6;
                setup.interval_unit = DLOG_UNIT_SEC;
            }
            break;
        case 3:
            bar = 1;
            break;
        case 4:
            bar = 2;
            break;
        case 5:
            bar = 3;
            break;
        default:
            bar = method2 ? 5 : 4;
            break;
    }
    bool is_char = false;
    const KeyCode key = one_key(bar, is_char);
    if (is_char) return 0;
    int& row = setup.config_row;
    switch (key) {
        case CMD_METHOD1:
            setup.config_method = 1;
            // Method 1 edits rows 2 and 3, method 2 rows 4 and 5. Switching jumps to the first row
            // of the new method, except from the warm-up row 6, which both share.
            if (row != 6) row = 2;
            return 0;
        case CMD_METHOD2:
            if (setup.sample_count < kMinSamples) setup.sample_count = kMinSamples;
            if (setup.sample_count > kMaxSamples) setup.sample_count = kMaxSamples;
            setup.config_method = 2;
            if (row != 6) row = 4;
            return 0;
        case CMD_TRIGGER:
            return trigger_loop(setup);
        case CMD_SEC:
            setup.interval_unit = DLOG_UNIT_SEC;
            return 0;
        case CMD_MIN:
            setup.interval_unit = DLOG_UNIT_MIN;
            return 0;
        case CMD_AUTO:
        case CMD_MANUAL:
        case CMD_NONE: {
            const int r = warm_up_command(setup, key);
            return r == 0 ? 0 : DLOG_AGAIN;
        }
        case KEY_CTRL_EXE:
        case KEY_CTRL_RIGHT: {
            int r = DLOG_AGAIN;
            if (row == 2) {
                BcdNumber interval{};
                r = dlog_interval_input(setup, interval);
                if (r == 0) setup.interval = interval;
            } else if (row == 3) {
                int32_t n = 0;
                r = dlog_sample_count_input(setup, n);
                if (r == 0) setup.sample_count = n;
            } else if (row == 4) {
                r = dlog_rate_input(setup);
            } else if (row == 5) {
                r = dlog_total_time_input(setup);
            } else {
                return 0;
            }
            // EXIT and QUIT from a popup are both reported as DLOG_AGAIN; the leaving codes are
            // returned for keys pressed on the screen itself.
            return r == 0 ? 0 : DLOG_AGAIN;
        }
        // Up and down stay within the rows of the current method: 2, 3, 6 in method 1 and 4, 5, 6
        // in method 2. There is no wrap at either end.
        case KEY_CTRL_UP:
            if (row == 3)
                row = 2;
            else if (row == 5)
                row = 4;
            else if (row == 6)
                row = method2 ? 5 : 3;
            return 0;
        case KEY_CTRL_DOWN:
            if (row == 3)
                row = 6;
            else if (row >= 2 && row <= 5)
                row = row + 1;
            return 0;
        case KEY_CTRL_EXIT:
            return DLOG_EXIT;
        case KEY_CTRL_QUIT:
            return DLOG_QUIT;
        default:
            return 0;
    }
}

// ---- Screen of the other kinds ----------------------------------------------------------------

namespace {

void draw_other(const DlogSetupRecord& s, int row) {
    disp_fill_content(kWhite);
    dlog_status_bar_setup(0, 0, 1);
    (void)text_draw_msg(-1, 3045, 0, 0, 0, kBlack);
    // These two modes have no fixed interval, so a message takes the place of the value, and the
    // total time line is left out.
    const bool period = s.sample_mode == DLOG_MODE_PERIOD || s.sample_mode == DLOG_MODE_CLOCK;
    (void)text_draw_msg(-1, 2997, 18, 24, 0, kBlack);
    text_cursor_goto(11, 2);
    text_print(u8(":"), kBlack);
    if (period) {
        (void)text_draw_msg(-1, 3049, 216, 24, 0, kBlack);
    } else {
        char text[DLOG_NUMBER_ROOM] = {};
        interval_text(text, s);
        if (s.interval_unit == DLOG_UNIT_USEC && text[0] != ' ') {
            char number[DLOG_NUMBER_ROOM] = {};
            BcdNumber v{};
            (void)dlog_memory_ok(dlog_from_seconds(s.interval, v, s.interval_unit));
            number_text(number, v);
            // Microsecond values are cut to five characters so that the unit fits behind them:
            // "12.3456" becomes "12.34". The buffer starts zeroed, so shorter numbers are
            // unaffected.
            number[5] = 0;
            std::snprintf(text, sizeof text, "%s", number);
            (void)dlog_memory_ok(dlog_unit_name(DLOG_UNIT_USEC, text));
        }
        dlog_text_at(12, 2, text);
    }
    char text[DLOG_NUMBER_ROOM] = {};
    // With a pulley the interval field holds a distance in metres, which dlog_config_other stores
    // there, and this line shows it in place of the sample count.
    if (dlog_has_pulley(s)) {
        (void)text_draw_msg(-1, 3056, 18, 48, 0, kBlack);
        BcdNumber d{};
        number_round_digits_stored(s.interval, 5, d);
        number_text(text, d);
        std::strcat(text, "m");
    } else {
        (void)text_draw_msg(-1, 2999, 18, 48, 0, kBlack);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(s.sample_count));
    }
    text_cursor_goto(11, 3);
    text_print(u8(":"), kBlack);
    text_print(u8(text), kBlack);
    if (!period) {
        char dhms[DLOG_NUMBER_ROOM] = "[";
        dlog_format_dhms(gnum_mul(s.interval, gnum_int(s.sample_count - 1)), dhms);
        std::strcat(dhms, "]");
        const int32_t n = str_char_count(u8(dhms));
        // Right-aligned to end in column 21: a text of 8 characters starts in column 14. Limiting
        // n to 21 keeps the start at column 1 or later.
        dlog_text_at(22 - (n > 21 ? 21 : n), 4, dhms);
    }
    if (s.sample_mode == DLOG_MODE_FAST) {
        (void)text_draw_msg(-1, 3046, 18, 72 + 24, 0, kBlack);
        MessageText m{};
        msg_get_text(s.fft_off == 1 ? 983 : 982, &m);
        text_cursor_goto(11, 5);
        text_print(u8(":"), kBlack);
        text_print(m.text, kBlack);
        if (s.fft_off == 0) {
            const int32_t range = dlog_number_int(s.fft_range);
            const char* texts[4] = {"[2-1000Hz]", "[4-2000Hz]", "[6-3000Hz]", "[8-4000Hz]"};
            // The ranges 2, 4, 6 and 8 map to entries 0 to 3, so 6 gives "[6-3000Hz]". Other
            // values draw nothing and never index outside the table.
            if (range >= 2 && range <= 8 && range % 2 == 0)
                dlog_text_at(11, 6, texts[range / 2 - 1]);
        }
    } else if (s.sample_mode != DLOG_MODE_EXTENDED && s.sample_mode != DLOG_MODE_SOUND) {
        (void)text_draw_msg(-1, 3003, 18, 96, 0, kBlack);
        warm_up_text(text, s.warm_up);
        text_cursor_goto(11, 5);
        text_print(u8(":"), kBlack);
        text_print(u8(text), kBlack);
    }
    mark_row(row, false);
}

// Sensor codes on CH1 with which the FFT cannot be switched on; dlog_config_other shows an error
// for them instead of the range menu.
bool fft_refuses_on(const DlogSetupRecord& s) {
    const int32_t c = s.sensor[DLOG_POS_CH1];
    return c == 1 || (c >= 3 && c <= 9) || (c >= 101 && c <= 103) || (c >= 112 && c <= 114) ||
           (c >= 302 && c <= 305);
}

}  // namespace

int dlog_config_other(int& row, DlogSetupRecord& setup, int channel) {
    const ScreenScope scope(kOtherBars, 3, 0xE7);
    draw_other(setup, row);
    const int mode = setup.sample_mode;
    const bool period = mode == DLOG_MODE_PERIOD || mode == DLOG_MODE_CLOCK;
    // These modes draw nothing selectable on row 5, so the cursor moves between rows 2 and 3 only.
    // Row 4 merely shows the total time and is skipped in all modes.
    const bool no_total = mode == DLOG_MODE_EXTENDED || mode == DLOG_MODE_SOUND;
    const int bar = row <= 4 ? 0 : (mode == DLOG_MODE_FAST || mode == DLOG_MODE_SOUND) ? 1 : 2;
    bool is_char = false;
    const KeyCode key = one_key(bar, is_char);
    if (key == KEY_CTRL_EXIT && !is_char) return DLOG_EXIT;
    if (key == KEY_CTRL_QUIT && !is_char) return DLOG_QUIT;
    if (!is_char) {
        switch (key) {
            case CMD_TRIGGER:
                // For these two slots the trigger source follows the sensor on the given channel,
                // and it is set before the trigger screen opens so that the screen starts from it.
                if (setup.slot == 3 || setup.slot == 6) {
                    if (setup.sensor[channel] == 0) {
                        setup.trigger_source = DLOG_TRIGGER_EXE;
                    } else {
                        setup.trigger_source =
                            channel == DLOG_POS_SONIC ? DLOG_TRIGGER_SONIC2 : DLOG_TRIGGER_CH1;
                    }
                }
                // Only QUIT is passed on; after any other result the setup is saved and this
                // screen continues.
                if (trigger_loop(setup) == DLOG_QUIT) return DLOG_QUIT;
                break;
            case KEY_CTRL_UP:
                // The rows form a ring. Upwards it runs 2, 5, 3, 2 in ordinary modes, 2, 3, 2
                // without row 5, and 3, 5, 3 in the period and clock modes, where the interval
                // cannot be chosen.
                if (row == 2)
                    row = no_total ? 3 : 5;
                else if (row == 3)
                    row = period ? 5 : 2;
                else if (row == 5)
                    row = 3;
                else
                    row -= 1;
                break;
            case KEY_CTRL_DOWN:
                if (row == 3)
                    row = no_total ? 2 : 5;
                else if (row == 5)
                    row = period ? 3 : 2;
                else
                    row += 1;
                break;
            default: {
                const bool pick = key == CMD_NUMBER || key == KEY_CTRL_EXE || key == KEY_CTRL_RIGHT;
                if (row == 2 && !period && pick) {
                    // While the FFT is on, interval and sample count are locked; it has to be
                    // switched off on row 5 first.
                    if (setup.fft_off == 0) {
                        (void)dlog_setup_error(17);
                    } else {
                        BcdNumber interval{};
                        if (dlog_interval_input_fast(setup, interval) == 0)
                            setup.interval = interval;
                    }
                } else if (row == 3 && pick) {
                    if (setup.fft_off == 0) {
                        (void)dlog_setup_error(17);
                    } else if (dlog_has_pulley(setup)) {
                        int32_t count = 0;
                        BcdNumber distance{};
                        // Distance and count belong together, so both are read into locals and
                        // stored only when the popup is accepted.
                        if (dlog_distance_input(count, distance, setup) == 0) {
                            setup.interval = distance;
                            setup.sample_count = count;
                        }
                    } else {
                        int32_t n = 0;
                        if (dlog_sample_count_input(setup, n) == 0) setup.sample_count = n;
                    }
                } else if (row == 5 && (mode == DLOG_MODE_FAST || mode == DLOG_MODE_SOUND)) {
                    if (key == CMD_ON) {
                        if (fft_refuses_on(setup)) {
                            (void)dlog_setup_error(18);
                        } else {
                            (void)dlog_fft_range_menu(setup);
                        }
                    } else if (key == CMD_OFF) {
                        setup.fft_off = 1;
                        // Switching the FFT off also moves the microphone position from code 121
                        // to 111; other codes there are kept.
                        if (setup.sensor[DLOG_POS_MIC] == 121) setup.sensor[DLOG_POS_MIC] = 111;
                    }
                } else if (row == 5 && (key == CMD_AUTO || key == CMD_MANUAL || key == CMD_NONE)) {
                    (void)warm_up_command(setup, key);
                }
                break;
            }
        }
    }
    // Cursor moves and ignored keys reach this save too. If it does not return 1, the screen is
    // left with DLOG_EXIT.
    return dlog_setup_save(setup) == 1 ? DLOG_AGAIN : DLOG_EXIT;
}

// ---- Manual screen -----------------------------------------------------------------------------

void dlog_config_manual_draw(const DlogSetupRecord& setup, int row) {
    disp_fill_content(kWhite);
    dlog_status_bar_setup(0, 0, 1);
    (void)text_draw_msg(-1, 3045, 0, 0, 0, kBlack);
    (void)text_draw_msg(-1, 2981, 18, 24, 0, kBlack);
    dlog_text_at(10, 2, ":");
    dlog_text_at(11, 2, setup.manual_unit);
    (void)text_draw_msg(-1, 3099, 18, 48, 0, kBlack);
    dlog_text_at(11, 3, ":");
    (void)text_draw_msg(-1, setup.time_limit != 0 ? 982 : 983, 216, 48, 0, kBlack);
    mark_row(row, false);
    // Only the unit row opens an input, so it alone gets the triangle; the time limit row is
    // switched with the function keys.
    if (row == 2) {
        (void)text_locate(20, 1);
        text_print(u8(kCursorMark), kMagenta);
    }
}

int dlog_config_manual(int& row, DlogSetupRecord& setup) {
    const ScreenScope scope(kManualBars, 2, 0xD7);
    dlog_config_manual_draw(setup, row);
    bool is_char = false;
    const KeyCode key = one_key(row == 3 ? 1 : 0, is_char);
    if (!is_char) {
        if (key == KEY_CTRL_EXIT) return DLOG_EXIT;
        if (key == KEY_CTRL_QUIT) return DLOG_QUIT;
        if (key == CMD_ON) setup.time_limit = 1;
        if (key == CMD_OFF) setup.time_limit = 0;
        // With just two rows, up and down both switch to the other one.
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) row = row == 2 ? 3 : 2;
    }
    if (row == 2 && (is_char || key == KEY_CTRL_EXE || key == KEY_CTRL_RIGHT)) {
        // A typed character starts a new unit with that character, while EXE or right edits the
        // stored one.
        bool first = is_char;
        for (;;) {
            dlog_clear_lines(2, 2);
            (void)text_draw_msg(-1, 2981, 18, 24, 0, kBlack);
            dlog_text_at(10, 2, "[");
            dlog_text_at(19, 2, "] ");
            char unit[16] = {};
            dlog_text_copy(unit, first ? "" : setup.manual_unit, 8);
            const int r = dlog_name_input(first ? 1 : 0, key, unit, 8, 11, 2, 0);
            // After a refused unit the next round is no longer a first one, so it starts again
            // from the stored unit, not from the rejected text or the original key.
            first = false;
            // QUIT returns at once without saving, while EXIT drops the typed unit and goes on to
            // the save below.
            if (r == DLOG_QUIT) return DLOG_QUIT;
            if (r != DLOG_ACCEPTED) break;
            if (std::strchr(unit, '"') != nullptr) {
                (void)err_box(CALC_ERR_SYNTAX, 1);
                continue;
            }
            // The field is cleared first so that no bytes of a longer earlier unit stay behind a
            // shorter one.
            std::memset(setup.manual_unit, 0, sizeof setup.manual_unit);
            dlog_text_copy(setup.manual_unit, unit, 8);
            break;
        }
    }
    return dlog_setup_save(setup) == 1 ? DLOG_AGAIN : DLOG_EXIT;
}
