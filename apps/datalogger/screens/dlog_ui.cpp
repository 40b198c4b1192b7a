// The data logger's number, name, distance, picture-number, list and interval popups.
#include "apps/datalogger/screens/dlog_ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value_convert.h"

namespace {

// Asks the user for the values the data logger's menus need: numbers, names, distances, intervals
// and list pairs. The range-checked popups follow one cycle: open, draw the prompt, read a line,
// check it, and on a bad value close, show the domain error and open again. They write their
// output arguments only when a value is accepted, so after a cancel the caller's old values still
// stand. The shared expression reader closes the popup itself on failure, while the digit inputs
// leave that to the function that opened it.
constexpr int kBlack = 0;
// The SHIFT menus of a text input (its key mask keeps them from opening).
constexpr int32_t kNameShiftMenus = 2;

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

// Shows the error box of Out of Domain after closing the popup.
void out_of_domain() {
    dlog_popup_close();
    (void)err_box(CALC_ERR_DOMAIN, 1);
}

}  // namespace

// ---- Inputs -------------------------------------------------------------------------------------

int dlog_number_popup(int kind, int32_t& out) {
    struct Kind {
        // column is where the digits are typed and has to match the prompt drawn below: "[1~99]:"
        // starts at column 7 and has 7 characters, so kind 1 types at 14. A changed prompt needs a
        // changed column. low and high are both accepted values.
        int32_t column, digits, low, high;
    };
    Kind k{};
    switch (kind) {
        case 1:
            k = {14, 2, 1, 99};
            break;
        case 3:
            k = {17, 2, 1, 26};
            break;
        case 4:
            k = {13, 3, 0, 999};
            break;
        case 5:
            k = {13, 2, 1, 10};
            break;
        case 6:
            k = {14, 2, 1, 10};
            break;
        case 7:
            k = {14, 3, 0, 999};
            break;
        case 8:
            k = {14, 2, 1, 99};
            break;
        // An unlisted kind, 2 included, is stopped here before a popup opens, so the second switch
        // below sees only the listed kinds.
        default:
            (void)err_box(CALC_ERR_MEMORY, 1);
            return DLOG_QUIT;
    }
    for (;;) {
        if (!dlog_popup(33, 129)) return DLOG_QUIT;
        switch (kind) {
            case 1:
                dlog_text_at(5, 3, "Memory Number");
                dlog_text_at(7, 5, "[1~99]:");
                break;
            case 3:
                dlog_text_at(3, 3, "Select List No.");
                dlog_text_at(6, 5, "List 1~26 :");
                break;
            case 4:
                dlog_msg_at(3013, 36, 48);
                dlog_msg_at(2984, 144, 96);
                dlog_text_at(12, 5, ":");
                break;
            case 5:
                dlog_msg_at(3019, 54, 48);
                dlog_msg_at(3020, 144, 72);
                dlog_msg_at(2984, 144, 96);
                dlog_text_at(12, 5, ":");
                break;
            case 6:
                dlog_text_at(3, 3, "Input Degree of");
                dlog_text_at(4, 4, "Fourier Series");
                dlog_text_at(4, 5, " 1-10(*5):");
                break;
            case 7:
                dlog_text_at(3, 3, "FFT Start Freq");
                dlog_text_at(9, 5, "Hz :");
                break;
            case 8:
                dlog_text_at(3, 3, "Start Degree of");
                dlog_text_at(4, 4, "Fourier Series");
                dlog_text_at(4, 5, " 1-99(*1):");
                break;
            default:
                break;
        }
        uint8_t digits[8] = {};
        const int r = input_digits_line_b(5, digits, k.column, k.digits, 0);
        if (r == INPUT_EXIT || r == INPUT_QUIT || r == INPUT_REFUSED) {
            dlog_popup_close();
            return r == INPUT_REFUSED ? INPUT_EXIT : r;
        }
        const int32_t value = input_digits_value(digits);
        // For kind 3 the entry 27 is above high: the popup closes, the domain error shows, and the
        // loop asks again with an empty field. Kinds 4 and 7 take 0 as a value.
        if (value < k.low || value > k.high) {
            out_of_domain();
            continue;
        }
        dlog_popup_close();
        out = value;
        return DLOG_ACCEPTED;
    }
}

// Swaps upper and lower case but keeps the kind of state, so a locked state stays locked. In a
// state without ALPHA it returns before touching the status bar or the cursor.
void dlog_toggle_case(int& state) {
    switch (state) {
        case KEY_STATE_ALPHA:
            state = KEY_STATE_ALPHA_LOWER;
            break;
        case KEY_STATE_ALPHA_LOWER:
            state = KEY_STATE_ALPHA;
            break;
        case KEY_STATE_ALPHA_LOCK:
            state = KEY_STATE_ALPHA_LOWER_LOCK;
            break;
        case KEY_STATE_ALPHA_LOWER_LOCK:
            state = KEY_STATE_ALPHA_LOCK;
            break;
        default:
            return;
    }
    (void)status_set_shift_state(state);
    key_set_cursor_for_state();
    text_cursor_hide();
}

// Edits a copy of text on one line until EXE, EXIT or QUIT. The caller's array must hold max_len +
// 1 bytes, because acceptance clears that many, and max_len must leave room for the final zero in
// the 32-byte buffer. With first_is_char set, first_key is handled as the first typed key, so a
// character already read by the caller is not lost.
int dlog_name_input(int first_is_char, KeyCode first_key, char* text, int max_len, int column,
                    int line, int case_key) {
    const FkeyScreenKeep screen_keep;
    key_mask = 0xF7;
    const FkeyMenusKept menus_kept(0, 1);
    static const FkeyMenu kEmpty{};
    static const FkeyMenu kCase{{{775, FKEY_KIND_CONTROL, 1}}};
    fkey_register_menu(0, &kEmpty);
    fkey_register_menu(1, &kCase);
    fkey_build_family(FKEY_FAMILY_SHIFT, kNameShiftMenus);
    fkey_open_level(case_key != 0 ? 1 : 0);
    (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    int case_state = KEY_STATE_ALPHA_LOCK;
    uint8_t buffer[32] = {};
    dlog_text_copy(reinterpret_cast<char*>(buffer), text, static_cast<size_t>(max_len));
    int32_t cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(buffer)));
    int32_t scroll = 0;
    const int32_t y = 24 * (line - 1);
    // The field ends at column 21 at the latest: column 5 with 8 characters gives 13, while column
    // 14 with 12 gives 21 instead of 26.
    const int32_t last = column + max_len < 21 ? column + max_len : 21;
    int result = DLOG_EXIT;
    bool first = first_is_char != 0;
    for (;;) {
        fkey_draw_bar();
        scroll = input_line_draw(0, buffer, scroll, cursor, 0, column - 1, y, last, 0, 4, 0);
        KeyCode key = 0;
        bool is_char = false;
        if (first) {
            key = first_key;
            is_char = true;
            first = false;
        } else {
            is_char = key_wait(&key) != 0;
        }
        if (is_char) {
            const bool ok = key == ' ' || key == '"' || key == '.' || (key >= '0' && key <= '9') ||
                            (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') ||
                            key == '[' || key == ']' || key == '{' || key == '}' || key == 0x89 ||
                            key == 0x99 || key == 0xA9 || key == 0xB9 || key == 0xCD;
            if (ok) cursor = input_insert_char(cursor, buffer, max_len, key);
            continue;
        }
        if (key == 1) {
            dlog_toggle_case(case_state);
            continue;
        }
        if (key == KEY_CTRL_AC || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
            key == KEY_CTRL_DEL) {
            input_cursor_key(key, max_len, buffer, &cursor, &scroll, 0);
            // After clearing, AC acts as an F-key does: ALPHA lock is forced again.
            if (key == KEY_CTRL_AC && case_key == 0)
                (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
            continue;
        }
        if (key >= KEY_CTRL_F1 && key <= KEY_CTRL_F6) {
            // Without the case menu the lock is forced back to upper case. With it the forcing is
            // left out, since it would undo a lower-case choice while case_state still held it.
            if (case_key == 0) (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
            continue;
        }
        if (key == KEY_CTRL_EXE) {
            result = DLOG_ACCEPTED;
            break;
        }
        if (key == KEY_CTRL_EXIT) break;
        if (key == KEY_CTRL_QUIT) {
            result = DLOG_QUIT;
            break;
        }
    }
    if (result == DLOG_ACCEPTED) {
        // Only EXE reaches the caller's text; clearing it first leaves no tail of a longer old
        // name behind a shorter new one.
        std::memset(text, 0, static_cast<size_t>(max_len) + 1);
        dlog_text_copy(text, reinterpret_cast<char*>(buffer), static_cast<size_t>(max_len));
    }
    // The ALPHA lock forced for the name goes with it: the screen behind reads keys as keys.
    (void)status_set_shift_state(KEY_STATE_NONE);
    text_cursor_hide();
    fkey_close_level();
    return result;
}

// Reads an expression in an open popup, and the result tells who closes that popup: on
// DLOG_ACCEPTED it stays open for the caller to close; on every other result it is already closed
// here. DLOG_AGAIN covers the remaining input results and tells the caller to open the popup anew
// and ask again.
int dlog_popup_read_number(const char* prompt, int line, BcdNumber& value, bool again) {
    // AC opens an empty line, RIGHT one holding the value's text.
    KeyCode key = again ? KEY_CTRL_RIGHT : KEY_CTRL_AC;
    const int r = input_expr_at_line(u8(prompt), &value, 0, &key, line);
    if (r == INPUT_ACCEPTED) return DLOG_ACCEPTED;
    dlog_popup_close();
    if (r == INPUT_QUIT) return DLOG_QUIT;
    return r == INPUT_EXIT || r == INPUT_REFUSED ? DLOG_EXIT : DLOG_AGAIN;
}

int32_t dlog_pulley_count(const BcdNumber& distance, const DlogSetupRecord& setup) {
    const int32_t a = setup.sensor[DLOG_POS_CH1];
    const int32_t b = setup.sensor[DLOG_POS_SONIC];
    const char* step = (a == 344 || b == 344) ? "0.0205" : "0.01570796327";
    return dlog_number_to_int(gnum_div(distance, gnum_text(step)));
}

int dlog_distance_input(int32_t& count_out, BcdNumber& distance_out, const DlogSetupRecord& setup) {
    BcdNumber value{};
    bool again = false;
    for (;;) {
        if (!dlog_popup(33, 129)) return DLOG_QUIT;
        const int32_t end = text_draw_msg(-1, 3057, 36, 48, 0, kBlack);
        (void)text_draw_at(end, u8("(m)"), kBlack, 48, 0);
        const int r = dlog_popup_read_number(" 0.1m-4m :", 5, value, again);
        if (r == DLOG_AGAIN) continue;
        if (r != DLOG_ACCEPTED) return r;
        // Both limits are accepted: 0.1 and 4 pass. After a refusal again is set, so the next
        // popup starts with the rejected value for editing instead of an empty line.
        if (gnum_lt(value, gnum_text("0.1")) || gnum_gt(value, gnum_int(4))) {
            out_of_domain();
            again = true;
            continue;
        }
        dlog_popup_close();
        distance_out = value;
        count_out = dlog_pulley_count(value, setup);
        return DLOG_ACCEPTED;
    }
}

// The picture-memory popup in the data logger's own frame and text lines, not
// pict_memory_ask: its number is typed in bracket colours and a number outside 1..20 closes
// the popup before "Out of Domain", which then asks in a popup opened again.
int dlog_ask_picture_number() {
    // Answers 1 to 20, or 0 when the popup cannot open or the user leaves, so 0 is free to mean no
    // picture. Input results below INPUT_EXIT other than INPUT_QUIT just open the popup again.
    for (;;) {
        if (!dlog_popup(9, 129)) return 0;
        for (int i = 0; i < 4; ++i) {
            const int32_t messages[4] = {5, 19, 20, 1116};
            (void)text_print_msg(2 + i, kBlack, 2, messages[i]);
        }
        uint8_t digits[4] = {};
        const int r = input_digits_line_b(5, digits, 17, 2, 0);
        if (r == INPUT_EXIT || r == INPUT_QUIT) {
            dlog_popup_close();
            return 0;
        }
        if (r < INPUT_EXIT) {
            dlog_popup_close();
            continue;
        }
        const int32_t n = input_digits_value(digits);
        if (n < 1 || n > 20) {
            out_of_domain();
            continue;
        }
        dlog_popup_close();
        return n;
    }
}

// Answers 1 to 26 for a list, 0 for no change and -1 for QUIT. A typed digit from 1 to 9 becomes
// the first digit of the field; 0 or a letter opens it empty. Typing 2 and then 7 gives 27, which
// shows the domain error and answers 0.
int32_t dlog_list_number_input(bool is_char, KeyCode key, int line) {
    uint8_t digits[4] = {};
    if (is_char && key >= '1' && key <= '9') digits[0] = static_cast<uint8_t>(key);
    const int r = input_digits_line_b(line, digits, 14, 2, digits[0] != 0 ? 1 : 0);
    if (r == INPUT_QUIT) return -1;
    if (r != INPUT_ACCEPTED) return 0;
    const int32_t n = input_digits_value(digits);
    if (n >= 1 && n <= 26) return n;
    (void)err_box(CALC_ERR_DOMAIN, 1);
    return 0;
}

int dlog_store_list_picker(int32_t& first_out, int32_t& second_out, int kind) {
    struct Kind {
        const char* title;
        const char* first;
        const char* second;
        int32_t a, b;
    };
    // These defaults serve a kind without a case of its own; kinds 3 and 4 change only the second
    // label and keep lists 1 and 2, while kind 5 proposes lists 3 and 4.
    Kind k{"Store Sample Data", " Time :List ", " Data :List ", 1, 2};
    switch (kind) {
        case 2:
            k = {"Store FFT Data", " Freq :List ", " Data :List ", 1, 2};
            break;
        case 3:
            k.second = " Dist :List ";
            break;
        case 4:
            k.second = " Count:List ";
            break;
        case 5:
            k = {"Store Sample Data", " Vel  :List ", " Acc  :List ", 3, 4};
            break;
        default:
            break;
    }
    int32_t lists[2] = {k.a, k.b};
    int row = 0;
    // Opened once, outside the loop: a rejected list number leaves it open and only the two rows
    // are drawn again. Each return below therefore closes it.
    if (!dlog_popup(33, 129)) return DLOG_QUIT;
    dlog_text_at(3, 3, k.title);
    for (;;) {
        for (int i = 0; i < 2; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "%s%d", i == 0 ? k.first : k.second, lists[i]);
            text_cursor_goto(3, 4 + i);
            if (i == row) {
                text_print_padded_reverse(u8(text), 19, kBlack);
            } else {
                text_print_padded(u8(text), 19, kBlack);
            }
        }
        KeyCode key = 0;
        const bool is_char = key_wait(&key) != 0;
        if (is_char || key == KEY_CTRL_RIGHT) {
            const int32_t n = dlog_list_number_input(is_char, key, 4 + row);
            if (n < 0) {
                dlog_popup_close();
                return DLOG_QUIT;
            }
            if (n > 0) lists[row] = n;
            continue;
        }
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) row = 1 - row;
        if (key == KEY_CTRL_EXE) {
            first_out = lists[0];
            second_out = lists[1];
            dlog_popup_close();
            return DLOG_ACCEPTED;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            dlog_popup_close();
            return key == KEY_CTRL_EXIT ? DLOG_EXIT : DLOG_QUIT;
        }
    }
}

// The hint shown is only text; the range that counts comes from dlog_interval_bounds. When that
// gives no bounds, a converted value is accepted at any size.
int dlog_interval_input_fast(const DlogSetupRecord& setup, BcdNumber& interval_out) {
    BcdNumber low{};
    BcdNumber high{};
    const bool bounded = dlog_interval_bounds(low, high, setup);
    const char* hint = nullptr;
    int column = 5;
    switch (setup.sample_mode) {
        case DLOG_MODE_NORMAL:
            hint = "0.2-299 sec";
            break;
        case DLOG_MODE_SHORT:
            hint = gnum_eq(low, gnum_text("0.02")) ? " 0.02-299 sec" : "0.0005-299 sec";
            break;
        case DLOG_MODE_EXTENDED:
            hint = "5-240 min";
            column = 8;
            break;
        case DLOG_MODE_FAST:
            hint =
                "20-500 \xE6\x4B"
                "sec";
            column = 7;
            break;
        case DLOG_MODE_SOUND:
            hint =
                "20-27 \xE6\x4B"
                "sec";
            column = 7;
            break;
        default:
            break;
    }
    BcdNumber value{};
    bool again = false;
    for (;;) {
        if (!dlog_popup(9, 153)) return DLOG_QUIT;
        dlog_msg_at(3006, 36, 48);
        if (hint != nullptr) dlog_text_at(column, 5, hint);
        const int r = dlog_popup_read_number("     :", 6, value, again);
        if (r == DLOG_AGAIN) continue;
        if (r != DLOG_ACCEPTED) return r;
        BcdNumber seconds{};
        // The typed number is in the setup's interval unit and the bounds are in seconds, so
        // conversion comes before the comparison. A failed conversion ends the input with
        // DLOG_EXIT instead of asking again.
        if (!dlog_memory_ok(dlog_to_seconds(value, seconds, setup.interval_unit))) {
            dlog_popup_close();
            return DLOG_EXIT;
        }
        if (bounded && (gnum_lt(seconds, low) || gnum_gt(seconds, high))) {
            out_of_domain();
            again = true;
            continue;
        }
        dlog_popup_close();
        interval_out = dlog_round7(seconds);
        return DLOG_ACCEPTED;
    }
}

// The sampling mode decides the range; only the modes without a range of their own look at
// fft_off, where 0 lowers the upper limit from 10001 to 8192. Prompt, digits and limits must be
// changed together, since digits caps what can be typed: 120000 needs 6.
int dlog_sample_count_input(DlogSetupRecord& setup, int32_t& count_out) {
    const char* prompt = "10-10001:";
    int column = 5;
    int digits = 5;
    int32_t low = 10;
    int32_t high = 10001;
    if (setup.sample_mode == DLOG_MODE_PERIOD || setup.sample_mode == DLOG_MODE_CLOCK) {
        prompt = " 1-255 :";
        digits = 3;
        low = 1;
        high = 255;
    } else if (setup.sample_mode == DLOG_MODE_SOUND) {
        prompt = "30000-120000:";
        column = 4;
        digits = 6;
        low = 30000;
        high = 120000;
    } else if (setup.fft_off == 0) {
        prompt = "10-8192:";
        high = 8192;
    }
    for (;;) {
        if (!dlog_popup(9, 153)) return DLOG_QUIT;
        dlog_msg_at(3007, 36, 48);
        dlog_text_at(column, 5, prompt);
        uint8_t text[8] = {};
        const int r = input_digits_line_b(6, text, 10, digits, 0);
        if (r == INPUT_EXIT || r == INPUT_QUIT || r == INPUT_REFUSED) {
            dlog_popup_close();
            return r == INPUT_REFUSED ? INPUT_EXIT : r;
        }
        const int32_t n = input_digits_value(text);
        if (n < low || n > high) {
            out_of_domain();
            continue;
        }
        dlog_popup_close();
        // More than 8192 samples rule out the FFT. In the general modes an active FFT already
        // limits the entry to 8192, but in sound mode the least count is 30000, so an accepted
        // count there always turns it off.
        if (n > 8192) setup.fft_off = 1;
        count_out = n;
        return DLOG_ACCEPTED;
    }
}
