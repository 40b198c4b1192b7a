// The custom probe editor, its calibration and saving.
#include "apps/datalogger/screens/setup/dlog_probe_editor.h"

#include <cstdio>
#include <cstring>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_codec.h"
#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_menu_items.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/display.h"
#include "base/host.h"
#include "base/token_text.h"
#include "number/number_dispatch.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int kBlack = 0;
constexpr int kWhite = 7;
constexpr int kRowName = 2;
constexpr int kRowSlope = 4;
constexpr int kRowIntercept = 5;
constexpr int kRowUnit = 6;
constexpr int kRowWarmUp = 7;
constexpr int kRowType = 8;
constexpr int kNameChars = 18;
constexpr int kUnitChars = 8;
constexpr int kExponentLimit = 30;
// Exclusive limit: 999 is the highest warm-up time that passes the check.
constexpr int32_t kMaxWarmUp = 1000;
// These two are the kinds dlog_probe_calibrate takes: the first asks for two points and fits a new
// line, the second asks for one and moves only the intercept.
constexpr int kCalibrate = 8;
constexpr int kZeroAdjust = 9;
constexpr uint32_t kDeviceWaitMs = 99;
// The highest count of stored probes at which one more may still be added, so the memory fills up
// at 99.
constexpr int kMaxProbes = 98;

// The editor compares these with the key that key_wait returns, in the same switch as the
// KEY_CTRL_ codes, so a new command must not take the value of a key handled there.
enum EditorCommand : int32_t {
    CMD_EDIT = 1,
    CMD_CALIB = 2,
    CMD_ZERO = 3,
    CMD_HELP = 6,
    CMD_NARROW = 16,
    CMD_WIDE = 17,
    CMD_SAVE = 18,
};

// The help command sits on F5, which no other command of the editor uses.
const FkeyMenu kMenus[4] = {
    {{dlog_menu_item(42, CMD_EDIT), dlog_menu_item(1350, CMD_CALIB), dlog_menu_item(1356, CMD_ZERO),
      DLOG_KEY_NONE, dlog_menu_item(DLOG_LABEL_HELP, CMD_HELP), dlog_menu_item(1167, CMD_SAVE)}},
    {{dlog_menu_item(42, CMD_EDIT), dlog_menu_item(1350, CMD_CALIB), dlog_menu_item(1356, CMD_ZERO),
      DLOG_KEY_NONE, dlog_menu_item(DLOG_LABEL_HELP, CMD_HELP), dlog_menu_item(16, CMD_SAVE)}},
    {{DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, dlog_menu_item(1357, CMD_NARROW), DLOG_KEY_NONE,
      dlog_menu_item(1167, CMD_SAVE)}},
    {{DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE, dlog_menu_item(1363, CMD_WIDE),
      dlog_menu_item(1167, CMD_SAVE)}},
};

// The bars separate the lines of the help text, and two in a row leave an empty line.
constexpr char kHelp[] =
    "CUSTOM PROBE EDITOR HELP||CUSTOM PROBE EQUATION IS|ALWAYS A POLYNOMIAL.| K1 X + K0||"
    "SLOPE:K1|INTERCEPT:K0|UNIT NAME:| FOR DISPLAY PURPOSES ONLY|WARM-UP:TIME(SEC)||"
    "CALIBRATION FUNCTION|1.PRESS [F2] (CALIB).|2.PREPARE TWO SAMPLES,|  WHOSE MEASUREMENTS|"
    "  YOU ALREADY KNOW.|3.CONNECT PROBE TO CH1(6pin).|4.USE PROBE TO MEASURE|"
    "  FIRST SAMPLE, AND|  INPUT ITS KNOWN VALUE.|5.USE PROBE TO MEASURE|"
    "  SECOND SAMPLE, AND|  INPUT ITS KNOWN VALUE.";

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

// Both the list of selectable rows and the drawing ask this, which keeps the cursor from reaching
// a type row that is not on the screen.
bool has_type_row(int mode) {
    return mode == DLOG_EDIT_STORED || mode == DLOG_EDIT_NEW || mode == DLOG_EDIT_PRESET_SETUP;
}

// The rows a mode offers, in order.
int rows_of(int mode, int (&rows)[6]) {
    // A copy can change only its name and its line. The drawing leaves out unit, warm-up and type
    // in the same mode, so the two must be changed together.
    if (mode == DLOG_EDIT_COPY) {
        rows[0] = kRowName;
        rows[1] = kRowSlope;
        rows[2] = kRowIntercept;
        return 3;
    }
    const int all[6] = {kRowName, kRowSlope, kRowIntercept, kRowUnit, kRowWarmUp, kRowType};
    // DLOG_EDIT_PRESET ends up with five rows: the input type of a preset stays as new_probe set
    // it.
    const int n = has_type_row(mode) ? 6 : 5;
    for (int i = 0; i < n; ++i) rows[i] = all[i];
    return n;
}

void number_text(char* out, const BcdNumber& v) {
    // The number is appended, so the buffer has to hold an empty string first.
    out[0] = 0;
    dlog_append_number(out, v, 0);
}

// The title doubles as the hint for the selected row. Each row has one message for a new probe and
// one for an existing probe, except the type row, which has a single message for both.
int32_t title_message(int row, bool new_probe) {
    switch (row) {
        case kRowName:
            return new_probe ? 2973 : 2985;
        case kRowSlope:
            return new_probe ? 2974 : 2986;
        case kRowIntercept:
            return new_probe ? 2975 : 2987;
        case kRowUnit:
            return new_probe ? 2976 : 2988;
        case kRowWarmUp:
            return new_probe ? 2977 : 2989;
        default:
            return 2990;
    }
}

// Copies and stored probes count as existing ones here, which affects only the title.
bool is_new(int mode) {
    return mode == DLOG_EDIT_NEW || mode == DLOG_EDIT_PRESET || mode == DLOG_EDIT_PRESET_SETUP;
}

// A number typed on the row's line after the prompt: INPUT_ACCEPTED with it.
int read_number(const char* prompt, int line, BcdNumber& out) {
    KeyCode key = KEY_CTRL_AC;  // no first key: an empty line
    return input_expr_at_line(u8(prompt), &out, 0, &key, line);
}

void refuse_trigger_source() {
    (void)dlog_setup_error(19);
}

}  // namespace

// Checks a typed slope (kind 0) or intercept (other kinds) and returns 0 or the error code to
// show. An error number carries its own code in its second byte, and that code is passed on. Zero
// is refused for a slope because calibration divides by it. out is written only on success, so the
// caller's value survives a refusal.
int dlog_probe_check_value(const BcdNumber& typed, int kind, BcdNumber& out) {
    if (number_is_error(typed)) return typed.bytes[1];
    if (kind == 0 && gnum_is_zero(typed)) return CALC_ERR_INVALID_SETTING;
    // The range is tested on the rounded value, since that is the one kept. Zero skips the
    // exponent test.
    const BcdNumber v = dlog_round7(typed);
    if (!gnum_is_zero(v)) {
        const int32_t e = number_exponent_stored(v);
        if (e < -kExponentLimit || e > kExponentLimit) return CALC_ERR_DOMAIN;
        // The exponent test alone would let 5E30 through, as its exponent is still 30. This
        // comparison makes 1E30 itself the largest size accepted, with either sign.
        if (gnum_gt(gnum_abs(v), gnum_text("1E30"))) return CALC_ERR_DOMAIN;
    }
    out = v;
    return 0;
}

int dlog_probe_check_warm_up(const BcdNumber& typed, int32_t& out) {
    // The range is tested before the fraction is cut off: -0.5 is refused instead of becoming 0,
    // while 999.9 passes and is kept as 999.
    if (number_is_error(typed) || gnum_lt(typed, gnum_int(0)) ||
        !gnum_lt(typed, gnum_int(kMaxWarmUp)))
        return CALC_ERR_DOMAIN;
    BcdNumber whole{};
    number_unop(whole, NUMOP_INT, typed);
    out = dlog_number_to_int(whole);
    return 0;
}

// Fits a new line through two samples. The measured values were read through the probe's present
// line, so they are first turned back into raw inputs, and the new line then maps those inputs to
// the known values. With slope 2 and intercept 1, readings of 5 and 9 come from inputs 2 and 4;
// known values of 10 and 20 then give slope 5 and intercept 0. The present slope must not be zero.
int dlog_calibration_line(DlogProbeRecord& probe, const BcdNumber (&measured)[2],
                          const BcdNumber (&known)[2]) {
    BcdNumber r[2];
    for (int p = 0; p < 2; ++p)
        r[p] = gnum_div(gnum_sub(measured[p], probe.intercept), probe.slope);
    // Two equal inputs cannot define a line, and the division below would be by zero.
    if (gnum_eq(r[0], r[1])) return CALC_ERR_INVALID_SETTING;
    const BcdNumber s = gnum_div(gnum_sub(known[1], known[0]), gnum_sub(r[1], r[0]));
    const BcdNumber rounded = dlog_round7(s);
    // Equal known values give a slope of 0: the probe is refused and keeps its line whole.
    if (gnum_is_zero(rounded) || number_is_error(rounded)) return CALC_ERR_INVALID_SETTING;
    // The intercept is worked out from the unrounded slope, so the slope's rounding error does not
    // enter it. The probe is changed only from here on, after the last refusal.
    probe.intercept = dlog_round7(gnum_sub(known[0], gnum_mul(s, r[0])));
    probe.slope = rounded;
    return 0;
}

void dlog_probe_editor_draw(int row, int first_row, const DlogProbeRecord& probe, int mode,
                            int new_flag) {
    (void)first_row;
    // The whole screen is painted anew on each call, so the editor needs no partial updates after
    // a change.
    disp_fill_content(kWhite);
    dlog_status_bar_setup(0, 0, 1);
    (void)text_draw_msg(-1, title_message(row, new_flag != 0), 0, 0, 0, kBlack);
    uint8_t name[48] = {};
    std::strcpy(reinterpret_cast<char*>(name), "[");
    tok_string_to_text_fit(name, u8(probe.name), 19);
    std::strcat(reinterpret_cast<char*>(name), "]");
    (void)text_locate(0, 1);
    text_print(name, kBlack);
    (void)text_draw_msg(-1, 2978, 0, 48, 0, kBlack);
    char value[DLOG_NUMBER_ROOM];
    // Prints one labelled line at once, which lets the same value buffer be refilled for the next
    // field.
    auto field = [&](int line, int32_t label, const char* text) {
        (void)text_draw_msg(-1, label, 0, 24 * line, 0, kBlack);
        (void)text_locate(10, line);
        text_print(u8(":"), kBlack);
        text_print(u8(text), kBlack);
    };
    number_text(value, probe.slope);
    field(3, 2979, value);
    number_text(value, probe.intercept);
    field(4, 2980, value);
    if (mode != DLOG_EDIT_COPY) {
        uint8_t unit[32] = {};
        tok_string_to_text_fit(unit, u8(probe.unit), 9);
        field(5, 2981, reinterpret_cast<const char*>(unit));
        std::snprintf(value, sizeof value, "%d", static_cast<int>(probe.warm_up));
        MessageText sec{};
        msg_get_text(2984, &sec);
        std::strcat(value, reinterpret_cast<const char*>(sec.text));
        field(6, 2982, value);
        if (has_type_row(mode))
            field(7, 2983,
                  probe.type == 2 ? "\xE5\xBE"
                                    "10V"
                                  : "0-5 V");
    }
    // The selected row is shown by swapping black and white over its 24 pixel rows, so this has to
    // follow the drawing of the text. For the intercept, row 5, r is 4 and the band runs from 96
    // to 119.
    const int r = row == kRowName ? 1 : row - 1;
    const uint8_t from[2] = {kWhite, kBlack};
    const uint8_t to[2] = {kBlack, kWhite};
    disp_recolor_area(24 * r + 23, 24 * r, 0, 377, from, to, 2);
}

// Returns 0 once the probe has its new line, otherwise a code for leaving. The probe is left
// untouched until the needed values have been entered, so backing out at the second sample loses
// only the calibration, not the present line. channel counts from 0.
int dlog_probe_calibrate(DlogProbeRecord& probe, int kind, int channel) {
    BcdNumber measured[2]{};
    BcdNumber known[2]{};
    const int points = kind == kCalibrate ? 2 : 1;
    disp_fill_content(kWhite);
    (void)text_draw_msg(-1, kind == kCalibrate ? 3031 : 3037, 0, 0, 0, kBlack);
    (void)text_draw_msg(-1, 3032, 0, 24, 0, kBlack);
    (void)text_draw_msg(-1, 3033, 0, 48, 0, kBlack);
    for (int p = 0; p < points; ++p) {
        // Clears the prompt and values of the first sample before the second is asked for; the
        // headings above stay.
        dlog_clear_lines(5, 8);
        (void)text_draw_msg(-1, p == 0 ? 3034 : 3036, 0, 96, 0, kBlack);
        if (dlog_wait_start() != 0) {
            (void)err_box(CALC_ERR_BREAK, 1);
            return DLOG_EXIT;
        }
        // The device's command of the probe line is composed and goes nowhere.
        char command[64] = {};
        std::snprintf(command, sizeof command, "4,%d,1,0,", channel + 1);
        dlog_append_number(command, probe.intercept, 1);
        std::strcat(command, ",");
        dlog_append_number(command, probe.slope, 1);
        host_sleep_ms(kDeviceWaitMs);
        int r = read_number("", 7, measured[p]);
        if (r == INPUT_EXIT || r == INPUT_QUIT) return r;
        char shown[DLOG_NUMBER_ROOM] = {};
        number_text(shown, measured[p]);
        std::strcat(shown, probe.unit);
        // Lines are counted from 1 here and from 0 in text_locate, so the value is printed on the
        // line just cleared.
        dlog_clear_lines(7, 7);
        (void)text_locate(0, 6);
        text_print(u8(shown), kBlack);
        if (kind == kZeroAdjust) {
            // Lowers the line by the reading, so that the same input now gives zero: an intercept
            // of 3 and a reading of 0.5 leave 2.5. The slope stays, and no known value is asked
            // for.
            probe.intercept = gnum_sub(probe.intercept, measured[p]);
            return 0;
        }
        char prompt[128] = {};
        MessageText m{};
        msg_get_text(3035, &m);
        std::snprintf(prompt, sizeof prompt, "%s(%s)?", reinterpret_cast<const char*>(m.text),
                      probe.unit);
        dlog_clear_lines(8, 8);
        (void)text_locate(0, 7);
        text_print(u8(prompt), kBlack);
        r = read_number("", 8, known[p]);
        if (r == INPUT_EXIT || r == INPUT_QUIT) return r;
    }
    // Both samples are complete here. A refused pair shows its error and leaves the probe with its
    // former line.
    const int code = dlog_calibration_line(probe, measured, known);
    if (code != 0) {
        (void)err_box(code, 1);
        return DLOG_EXIT;
    }
    return 0;
}

// Runs the editor until the user saves (0), leaves or quits. Each pass draws the screen, waits for
// a key, acts on it and, for a stored probe, writes the record back. row is the caller's variable,
// so the cursor stands where it was when the editor is entered again.
int dlog_probe_editor(DlogProbeRecord& probe, int& row, const char* name, int mode, int context) {
    // This has to precede the registration below, which replaces menus 0 to 3.
    const FkeyMenusKept menus_kept(0, 3, FkeyKept::app_menus);
    for (int m = 0; m < 4; ++m) fkey_register_menu(m, &kMenus[m]);
    int rows[6] = {};
    const int count = rows_of(mode, rows);
    // A new probe without a name starts directly in the input of the current row, without waiting
    // for a key first.
    bool edit_now = mode == DLOG_EDIT_NEW && probe.name[0] == 0;
    int result = DLOG_EXIT;
    for (;;) {
        dlog_probe_editor_draw(row, kRowName, probe, mode, is_new(mode) ? 1 : 0);
        int menu = mode == DLOG_EDIT_COPY ? 1 : 0;
        // The type row offers only the other type: type 1 gets the menu with the wide command,
        // type 2 the one with the narrow command.
        if (row == kRowType) menu = probe.type == 1 ? 3 : 2;
        (void)status_set_shift_state(row == kRowName || row == kRowUnit ? KEY_STATE_ALPHA_LOCK
                                                                        : KEY_STATE_NONE);
        // This start value is what makes the first pass an edit when edit_now skips the key wait;
        // otherwise key_wait replaces it.
        KeyCode key = KEY_CTRL_RIGHT;
        bool is_char = false;
        if (!edit_now) {
            fkey_open_level(menu);
            fkey_draw_bar();
            is_char = key_wait(&key) != 0;
            fkey_close_level();
        }
        edit_now = false;
        // On the type row no branch below matches, so an edit does nothing there; the type is
        // changed by the function keys alone.
        const bool edit = !is_char && (key == CMD_EDIT || key == KEY_CTRL_RIGHT);
        if (edit) {
            const int line = row == kRowName ? 2 : row;
            if (row == kRowName) {
                // Only an empty name asks again, and it starts over from the probe's present name.
                // Leaving the input or typing a quotation mark ends the edit with the old name
                // kept.
                for (;;) {
                    char text[24] = {};
                    dlog_text_copy(text, probe.name, kNameChars);
                    const int r = dlog_name_input(0, 0, text, kNameChars, 2, line, 1);
                    if (r == DLOG_QUIT) {
                        result = DLOG_QUIT;
                        goto done;
                    }
                    if (r != DLOG_ACCEPTED) break;
                    if (std::strchr(text, '"') != nullptr) {
                        (void)err_box(CALC_ERR_SYNTAX, 1);
                        break;
                    }
                    if (text[0] == 0) {
                        (void)dlog_setup_error(4);
                        continue;
                    }
                    // Clearing the field first removes the tail of a longer old name. It would
                    // otherwise stay in the record, be stored with it and count in the byte
                    // comparison that dlog_probe_edit makes for a copy.
                    std::memset(probe.name, 0, sizeof probe.name);
                    dlog_text_copy(probe.name, text, kNameChars);
                    break;
                }
            } else if (row == kRowSlope || row == kRowIntercept) {
                BcdNumber typed{};
                const int r =
                    read_number(row == kRowSlope ? " Slope    :" : " Intercept:", 8, typed);
                if (r == INPUT_QUIT) {
                    result = DLOG_QUIT;
                    goto done;
                }
                if (r == INPUT_ACCEPTED) {
                    BcdNumber v{};
                    // Kind 0 refuses a zero slope, while an intercept of zero is allowed. A
                    // refused value only shows its error and the old one stays.
                    const int code = dlog_probe_check_value(typed, row == kRowSlope ? 0 : 1, v);
                    if (code != 0) {
                        (void)err_box(code, 1);
                    } else if (row == kRowSlope) {
                        probe.slope = v;
                    } else {
                        probe.intercept = v;
                    }
                }
            } else if (row == kRowUnit) {
                char text[16] = {};
                dlog_text_copy(text, probe.unit, kUnitChars);
                // Column 12 is where the drawn value begins: the colon sits in column 10 counted
                // from 0, and the unit follows it.
                const int r = dlog_name_input(0, 0, text, kUnitChars, 12, 6, 1);
                if (r == DLOG_QUIT) {
                    result = DLOG_QUIT;
                    goto done;
                }
                if (r == DLOG_ACCEPTED) {
                    if (std::strchr(text, '"') != nullptr) {
                        (void)err_box(CALC_ERR_SYNTAX, 1);
                    } else {
                        std::memset(probe.unit, 0, sizeof probe.unit);
                        dlog_text_copy(probe.unit, text, kUnitChars);
                    }
                }
            } else if (row == kRowWarmUp) {
                BcdNumber typed{};
                const int r = read_number(" Warm-up  :", 8, typed);
                if (r == INPUT_QUIT) {
                    result = DLOG_QUIT;
                    goto done;
                }
                int32_t seconds = 0;
                if (r == INPUT_ACCEPTED) {
                    if (dlog_probe_check_warm_up(typed, seconds) != 0) {
                        (void)err_box(CALC_ERR_DOMAIN, 1);
                    } else {
                        probe.warm_up = seconds;
                    }
                }
            }
        } else if (!is_char) {
            switch (key) {
                case CMD_CALIB:
                case CMD_ZERO:
                    // context serves as the channel number. Any answer but quit, including a
                    // failed calibration, returns to the editor.
                    if (dlog_probe_calibrate(probe, key == CMD_CALIB ? kCalibrate : kZeroAdjust,
                                             context) == DLOG_QUIT) {
                        result = DLOG_QUIT;
                        goto done;
                    }
                    break;
                case CMD_NARROW:
                    probe.type = 1;
                    break;
                case CMD_WIDE:
                    probe.type = 2;
                    break;
                case CMD_SAVE:
                case KEY_CTRL_EXE:
                    // A probe cannot be saved without a name; the editor stays open after the
                    // message.
                    if (probe.name[0] != 0) {
                        result = 0;
                        goto done;
                    }
                    (void)dlog_setup_error(4);
                    break;
                case CMD_HELP:
                    if (dlog_help_viewer(kHelp) == KEY_CTRL_QUIT) {
                        result = DLOG_QUIT;
                        goto done;
                    }
                    break;
                case KEY_CTRL_EXIT:
                    result = DLOG_EXIT;
                    goto done;
                case KEY_CTRL_QUIT:
                    result = DLOG_QUIT;
                    goto done;
                case KEY_CTRL_UP:
                case KEY_CTRL_DOWN: {
                    // The step goes through the list of rows, not through the line numbers: down
                    // from the name, row 2, leads to the slope, row 4. The cursor stops at both
                    // ends.
                    int i = 0;
                    while (i < count && rows[i] != row) ++i;
                    if (key == KEY_CTRL_UP && i > 0) row = rows[i - 1];
                    if (key == KEY_CTRL_DOWN && i + 1 < count) row = rows[i + 1];
                    break;
                }
                default:
                    break;
            }
        }
        // A stored probe is written after every pass that does not leave the loop, so changes made
        // earlier stay in memory even when the user then exits. A name that yields no positive
        // item number is not written.
        if (mode == DLOG_EDIT_STORED && name != nullptr) {
            const DlogItemId id = dlog_item_number(name);
            if (id > 0 && dlog_probe_write(id, probe) != 0) {
                (void)err_raise(CALC_ERR_MEMORY);
                result = DLOG_EXIT;
                goto done;
            }
        }
    }
// Each way out comes through here, so the alpha lock set for the name and unit rows is not left
// on.
done:
    (void)status_set_shift_state(KEY_STATE_NONE);
    return result;
}

namespace {

// Builds the new probe of a preset (or the plain voltage input): 0, or -1 after error box 4.
int new_probe(DlogProbeRecord& probe, int32_t preset_code) {
    // The zeroed record also gives the text fields their terminators, as the copies below fill at
    // most all but the last byte.
    std::memset(&probe, 0, sizeof probe);
    // A preset code of 0 or less means the plain voltage input, with type 1 and no warm-up.
    probe.base_sensor = preset_code > 0 ? preset_code : DLOG_CODE_VOLTAGE_6PIN;
    probe.type = preset_code > 0 ? dlog_probe_input_type(preset_code) : 1;
    probe.warm_up = 0;
    if (preset_code > 0) dlog_probe_warmup_table(preset_code, probe.warm_up);
    // The neutral line, which reads the input unchanged, is set before the calibration call
    // further down, which receives both values and whose result is ignored.
    probe.slope = gnum_int(1);
    probe.intercept = gnum_int(0);
    char name[DLOG_TEXT_ROOM] = {};
    if (dlog_probe_name(probe.base_sensor, name, 0) == 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return DLOG_QUIT;
    }
    dlog_text_copy(probe.name, name, sizeof probe.name - 1);
    char unit[DLOG_TEXT_ROOM] = {};
    (void)dlog_probe_unit(unit, probe.base_sensor, 0);
    dlog_text_copy(probe.unit, unit, sizeof probe.unit - 1);
    (void)dlog_probe_calibration(probe.intercept, probe.base_sensor, probe.slope);
    (void)dlog_probe_range(probe.range_high, probe.range_low, probe.base_sensor);
    return 0;
}

// True for the probe that the current setup measures on CH1 while CH1 is also the trigger source.
// Such a probe may be neither edited nor replaced.
bool is_ch1_trigger_probe(const DlogSetupRecord& setup, DlogItemId id) {
    return setup.trigger_source == DLOG_TRIGGER_CH1 && setup.sensor[DLOG_POS_CH1] == id;
}

// Creates item id with the probe: 0, 13 full, 4 other; an existing item answers 0x25 (exists).
int create_probe(DlogItemId id, const DlogProbeRecord& probe) {
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, name);
    // The conversion to the stored form is done on a copy. The caller's probe must stay in working
    // form, because dlog_probe_edit may pass it here a second time or return to the editor with
    // it.
    DlogProbeRecord stored = probe;
    (void)dlog_probe_codec(stored, DLOG_TO_STORED);
    const uint8_t r = mcs_create_in_folder(FOLDER_TRAX4, name, DLOG_PROBE_SIZE, &stored);
    if (r == MCS_OK) return 0;
    if (r == MCS_ERR_FOLDER_EXISTS) return MCS_ERR_FOLDER_EXISTS;
    return r == MCS_ERR_NO_ROOM_CREATE ? CALC_ERR_MEMORY_FULL : CALC_ERR_MEMORY;
}

}  // namespace

// Prepares the probe for the mode, runs the editor and stores the result. A stored probe is
// written by the editor itself, a copy gets the next free number, and a new probe goes to a number
// the user picks. The answer is 0, a code for leaving, or for a changed copy the id of its new
// item.
int dlog_probe_edit(const char* name, DlogProbeRecord& probe, int mode, int32_t preset_code,
                    int context) {
    DlogSetupRecord setup{};
    // The setup is needed only for the trigger checks, but without it no mode goes on.
    if (dlog_setup_load(setup) == 0) return DLOG_EXIT;
    if (mode == DLOG_EDIT_STORED) {
        if (name == nullptr || dlog_probe_read(name, probe) == 0) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            return DLOG_EXIT;
        }
        if (is_ch1_trigger_probe(setup, dlog_item_number(name))) {
            refuse_trigger_source();
            return DLOG_EXIT;
        }
    }
    // A full memory is reported before the user types anything. A copy is not stopped here, since
    // it needs room only if it gets changed.
    if ((mode == DLOG_EDIT_NEW || mode == DLOG_EDIT_PRESET || mode == DLOG_EDIT_PRESET_SETUP) &&
        dlog_count_items('2') > kMaxProbes) {
        (void)err_box(CALC_ERR_MEMORY_FULL, 1);
        return DLOG_EXIT;
    }
    if (mode == DLOG_EDIT_NEW || mode == DLOG_EDIT_PRESET || mode == DLOG_EDIT_PRESET_SETUP) {
        if (new_probe(probe, mode == DLOG_EDIT_NEW ? 0 : preset_code) != 0) return DLOG_QUIT;
    }
    // Taken after the record is filled in, as the reference for telling whether a copy was
    // changed.
    const DlogProbeRecord given = probe;
    // Existing probes open on the slope, new ones on the name.
    int row = (mode == DLOG_EDIT_STORED || mode == DLOG_EDIT_COPY) ? kRowSlope : kRowName;
    for (;;) {
        const int r = dlog_probe_editor(probe, row, name, mode, context);
        // For the other modes a result of 0 means that the probe is ready but not yet stored.
        if (r != 0 || mode == DLOG_EDIT_STORED) return r;
        if (mode == DLOG_EDIT_COPY) {
            // An unchanged copy creates no item and answers 0, so the caller can tell it from an
            // id.
            if (std::memcmp(&probe, &given, sizeof probe) == 0) return 0;
            // With 99 or more probes stored, item 2099 is removed to make way. This has to come
            // before the search for the next number.
            if (dlog_count_items('2') > kMaxProbes) {
                char last[DLOG_NAME_BUFFER] = "2099";
                (void)dlog_item_delete(last, FOLDER_TRAX4);
            }
            const int n = dlog_next_probe_number();
            if (n > DLOG_MEMORY_ENTRIES) {
                (void)err_box(CALC_ERR_MEMORY_FULL, 1);
                return DLOG_EXIT;
            }
            const int c = dlog_probe_write(DLOG_ID_PROBE + n, probe);
            if (c != 0) {
                (void)err_box(c, 1);
                return DLOG_EXIT;
            }
            (void)dlog_saved_to_list_notice(n);
            return DLOG_ID_PROBE + n;
        }
        int32_t n = 0;
        const int asked = dlog_number_popup(1, n);
        if (asked == DLOG_QUIT) return DLOG_QUIT;
        // Leaving the number popup leads back to the editor with the probe and the cursor as they
        // were, as do the other continue statements below.
        if (asked != 0) continue;
        const DlogItemId id = DLOG_ID_PROBE + n;
        // The chosen number may belong to the probe in use as the trigger source, which must not
        // be overwritten.
        if (is_ch1_trigger_probe(setup, id)) {
            refuse_trigger_source();
            continue;
        }
        int c = create_probe(id, probe);
        // An existing item is replaced only after a yes: it is deleted and the creation repeated.
        // The second result then passes through the same error checks as a first one.
        if (c == MCS_ERR_FOLDER_EXISTS) {
            const int answer = dlog_confirm(6);
            if (answer == DLOG_QUIT) return DLOG_QUIT;
            if (answer != DLOG_YES) continue;
            char stored[DLOG_NAME_BUFFER];
            dlog_item_number_text(id, stored);
            (void)dlog_item_delete(stored, FOLDER_TRAX4);
            c = create_probe(id, probe);
        }
        if (c == CALC_ERR_MEMORY_FULL) {
            (void)err_box(CALC_ERR_MEMORY_FULL, 1);
            return DLOG_EXIT;
        }
        if (c != 0) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            return DLOG_EXIT;
        }
        return 0;
    }
}
