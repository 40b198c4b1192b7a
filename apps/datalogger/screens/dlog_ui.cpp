// Key waits, popups and small screens of the data logger.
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

constexpr int32_t kPopupX1 = 27;
constexpr int32_t kPopupX2 = 357;
constexpr int kBlack = 0;
constexpr int kWhite = 7;
constexpr int32_t kMsgPressExit = 2;
constexpr int32_t kStatusStyleMessage = 1782;
constexpr int32_t kLanguageEnglish = 0;
constexpr int32_t kLanguageFrench = 3;
constexpr const char* kYes = "Yes:[F1]";
constexpr const char* kNo = "No :[F6]";
constexpr const char* kTraxError = "Trax Setup ERROR";

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

KeyCode wait_control(bool& is_char) {
    KeyCode code = 0;
    is_char = key_wait(&code) != 0;
    return code;
}

// Shows the error box of Out of Domain after closing the popup.
void out_of_domain() {
    dlog_popup_close();
    (void)err_box(CALC_ERR_DOMAIN, 1);
}

}  // namespace

// ---- Key waits ----------------------------------------------------------------------------------

int dlog_wait_exe_exit() {
    static constexpr KeyCode kKeys[] = {KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_QUIT};
    const KeyCode k = key_wait_one_of(kKeys);
    return k == KEY_CTRL_EXE ? DLOG_YES : k == KEY_CTRL_EXIT ? DLOG_EXIT : DLOG_QUIT;
}

int dlog_wait_yes_no() {
    static constexpr KeyCode kKeys[] = {KEY_CTRL_F1, KEY_CTRL_F6, KEY_CTRL_EXIT, KEY_CTRL_QUIT};
    const KeyCode k = key_wait_one_of(kKeys);
    return k == KEY_CTRL_F1 ? DLOG_YES : k == KEY_CTRL_QUIT ? DLOG_QUIT : DLOG_EXIT;
}

int dlog_wait_exit() {
    static constexpr KeyCode kKeys[] = {KEY_CTRL_EXIT, KEY_CTRL_QUIT};
    return key_wait_one_of(kKeys) == KEY_CTRL_EXIT ? DLOG_EXIT : DLOG_QUIT;
}

KeyCode dlog_wait_any_key() {
    for (;;) {
        bool c = false;
        const KeyCode k = wait_control(c);
        if (!c && ((k >= KEY_CTRL_STATE_CHANGE && k <= KEY_CTRL_ALPHA) || k == KEY_CTRL_SELECTING))
            continue;
        return k;
    }
}

// ---- Screen services ----------------------------------------------------------------------------

void dlog_clear_lines(int first, int last) {
    for (int line = first < 1 ? 1 : first; line <= last && line <= TEXT_ROWS; ++line) {
        disp_fill_content_clipped(0, 24 * (line - 1), DISP_WIDTH - 1, 24 * line - 1, kWhite);
    }
}

int32_t dlog_centre_x_mini(int32_t message) {
    return (DISP_WIDTH - text_msg_width(message, FONT_MINI)) / 2;
}

int32_t dlog_centre_column(int32_t message) {
    return ((DISP_WIDTH - text_msg_width(message, FONT_NORMAL)) / 2 + 18) / 18;
}

bool dlog_popup(int32_t y1, int32_t y2) {
    if (popup_push(kPopupX1, y1, kPopupX2, y2) == 0) return false;
    popup_frame_draw(kPopupX1, y1, kPopupX2, y2);
    return true;
}

void dlog_popup_close() {
    (void)popup_close();
}

void dlog_text_at(int column, int line, const char* text) {
    text_cursor_goto(column, line);
    text_print(u8(text), kBlack);
}

void dlog_msg_at(int32_t message, int32_t x, int32_t y) {
    (void)text_draw_msg(-1, message, x, y, 0, kBlack);
}

void dlog_status_bar_setup(int32_t message, int show_message, int show_device) {
    status_clear_text(1);
    if (show_message != 0) {
        MessageText m{};
        msg_get_text(message, &m);
        StatusTextAttr attr{{1, 0, 0x700}};
        (void)status_area_state(2, m.text, &attr);
    } else {
        const int32_t language = msg_current_language();
        if (language != kLanguageEnglish && language != kLanguageFrench)
            status_set_text_style(kStatusStyleMessage, 1, 7, 53);
    }
    uint32_t word = 0x0303;
    const int slot = dlog_current_slot();
    if (show_device != 0 && slot >= 1 && slot <= 8)
        word = (slot >= 4 && slot <= 7) ? 0x0B03 : 0x0703;
    status_set_indicators(word);
}

void dlog_draw_setting_row(const char* label, int row, int line, const char* value, int cursor) {
    const int32_t y = 24 * (line - 1);
    const bool on = row == cursor;
    const int fg = on ? kWhite : kBlack;
    const int bg = on ? kBlack : kWhite;
    disp_fill_content_clipped(0, y, DISP_WIDTH - 1, y + 23, bg);
    text_draw_field(fg, u8(label), 0, y, 0, 0, 13);
    text_draw_at_colors(18 * 13, fg, bg, u8(":"), y, 0);
    text_draw_at_colors(252, fg, bg, u8(value), y, 0);
}

// ---- Questions and notices ----------------------------------------------------------------------

int dlog_confirm(int kind) {
    if (!dlog_popup(9, 153)) return DLOG_EXIT;
    switch (kind) {
        case 1:
            dlog_msg_at(2991, 54, 24);
            dlog_text_at(9, 3, "Setup-MEM?");
            break;
        case 2:
            dlog_text_at(4, 2, "Load this");
            dlog_text_at(9, 3, "Setup-MEM?");
            break;
        case 3:
            dlog_text_at(4, 2, "Start this");
            dlog_text_at(9, 3, "Setup-MEM?");
            break;
        case 4:
            dlog_msg_at(2993, 54, 24);
            dlog_text_at(6, 3, "this Program?");
            break;
        case 5:
            dlog_text_at(4, 2, "Overwrite this");
            dlog_text_at(9, 3, "Setup-MEM?");
            break;
        case 6:
            dlog_msg_at(2993, 54, 24);
            dlog_msg_at(2994, 90, 48);
            break;
        case 7:
            dlog_text_at(4, 2, "Overwrite this");
            dlog_text_at(6, 3, "Sample Data?");
            break;
        case 8:
            dlog_msg_at(2948, 54, 24);
            dlog_msg_at(2949, 72, 48);
            break;
        case 9:
            dlog_msg_at(2991, 54, 24);
            dlog_msg_at(2992, 90, 48);
            break;
        case 10:
            dlog_msg_at(2991, 54, 24);
            dlog_text_at(6, 3, "Sample Data?");
            break;
        case 11:
            dlog_text_at(7, 3, "Try Again?");
            break;
        case 12:
            dlog_text_at(4, 2, "Delete");
            dlog_text_at(5, 3, "Sketch Data?");
            break;
        case 13:
            (void)text_print_msg(3, kBlack, dlog_centre_column(3115), 3115);
            break;
        case 14:
            (void)text_print_msg(3, kBlack, dlog_centre_column(3106), 3106);
            break;
        default:
            break;
    }
    dlog_text_at(7, 5, kYes);
    dlog_text_at(7, 6, kNo);
    const int r = dlog_wait_yes_no();
    dlog_popup_close();
    return r;
}

int dlog_setup_error(int code) {
    struct Line {
        int column, line;
        const char* text;
    };
    int size = 4;
    Line lines[4] = {};
    int n = 0;
    auto add = [&](int c, int l, const char* t) { lines[n++] = {c, l, t}; };
    auto trax = [&](int c, const char* t) {
        add(4, 3, kTraxError);
        add(c, 5, t);
    };
    switch (code) {
        case 0:
            size = 3;
            add(5, 4, "No set sensor");
            break;
        case 1:
            add(4, 3, "Input");
            add(7, 4, "Program Name");
            break;
        case 2:
            size = 3;
            add(7, 4, "Complete!");
            break;
        case 3:
            add(4, 3, "Input");
            break;
        case 4:
            add(4, 3, "Input Custom");
            add(9, 4, "Probe Name");
            break;
        case 5:
            add(4, 3, "\"Photogate\"");
            add(4, 4, "is CH1 or SONIC");
            break;
        case 6:
            add(3, 2, "Interval must be");
            add(4, 3, "at least 0.02sec");
            add(3, 4, "for using");
            add(4, 5, "Motion Sensor.");
            break;
        case 7:
            add(3, 3, "Use AC Adaptor");
            add(3, 4, "with MotionSensor");
            break;
        case 8:
            size = 3;
            add(3, 3, "Replace Batteries");
            add(10, 4, "or");
            add(4, 5, "Use AC Adaptor");
            break;
        case 9:
            add(4, 3, "Too Many");
            add(9, 4, "Channels!");
            break;
        case 10:
            add(4, 3, "Cannot Use");
            add(7, 4, "\"Microphone\"!");
            break;
        case 11:
            add(4, 3, "Cannot Use");
            add(7, 4, "\"Photogate\"");
            break;
        case 12:
            size = 3;
            add(4, 3, "Range ERROR");
            break;
        case 13:
            size = 5;
            break;
        case 14:
            trax(5, "[Sample-Mode]");
            break;
        case 15:
            trax(3, "[Sample-Interval]");
            break;
        case 16:
            trax(4, "[Sample-Number]");
            break;
        case 17:
            trax(5, "[Sample-FFT]");
            break;
        case 18:
            trax(4, "[Channel-Sensor]");
            break;
        case 19:
            trax(4, "[Trigger-Source]");
            break;
        case 20:
            trax(3, "[GraphAnaly-Mode]");
            break;
        case 21:
            add(4, 3, "Not supported");
            add(7, 4, "in Folvia");
            break;
        case 22:
            break;
        default:
            return code;
    }
    if (popup_open(size) == 0) return 0;
    for (int i = 0; i < n; ++i) dlog_text_at(lines[i].column, lines[i].line, lines[i].text);
    if (code == 3) dlog_msg_at(2947, 72, 72);
    if (code == 12) dlog_msg_at(3080, 54, 96);
    if (code == 13) {
        dlog_msg_at(3079, 54, 24);
        dlog_msg_at(3080, 72, 72);
        dlog_msg_at(3081, 72, 96);
        dlog_msg_at(3082, 72, 120);
    }
    if (code == 22) {
        dlog_msg_at(1, 54, 48);
        dlog_msg_at(kMsgPressExit, 54, 72);
    }
    (void)dlog_wait_any_key();
    dlog_popup_close();
    return 0;
}

int dlog_alert(int kind) {
    TextPrintState saved{};
    text_state_save_full(&saved);
    text_cursor_hide();
    if (!dlog_popup(9, 153)) {
        text_state_restore(&saved);
        return DLOG_EXIT;
    }
    if (kind == 0) {
        dlog_msg_at(2957, 36, 24);
        dlog_msg_at(2958, 108, 48);
    } else if (kind == 1) {
        dlog_msg_at(3010, 54, 24);
        dlog_msg_at(3007, 36, 48);
        dlog_text_at(7, 4, ":10-10001");
    } else if (kind == 2) {
        for (int i = 0; i < 3; ++i) {
            const int32_t m = 3109 + i;
            dlog_msg_at(m, 18 * (dlog_centre_column(m) - 1), 24 + 24 * i);
        }
    }
    dlog_msg_at(kMsgPressExit, 36, 120);
    const int r = dlog_wait_exit();
    dlog_popup_close();
    text_state_restore(&saved);
    return r;
}

int dlog_sensor_properties(const DlogProbeRecord& record, int recompute) {
    if (!dlog_popup(9, 129)) return DLOG_AGAIN;
    MessageText title{};
    msg_get_text(2960, &title);
    (void)text_draw_font(0, dlog_centre_x_mini(2960), 21, title.text, kBlack, kWhite, 0, 0, 0x10,
                         nullptr);
    char name[32] = {};
    dlog_text_copy(name, record.name, 21);
    (void)text_draw_at(42, u8(name), kBlack, 54, 0);
    dlog_msg_at(2962, 42, 78);
    (void)text_draw_at(107, u8(":"), kBlack, 78, 0);
    if (record.unit[0] != 0) {
        (void)text_draw_at(120, u8(record.unit), kBlack, 78, 0);
    } else {
        dlog_msg_at(2945, 120, 78);
    }
    dlog_msg_at(2963, 42, 102);
    (void)text_draw_at(107, u8(":"), kBlack, 102, 0);
    BcdNumber low = record.range_low;
    BcdNumber high = record.range_high;
    if (recompute != 0) {
        const bool narrow = record.type == 1;
        low = dlog_round7(
            gnum_add(gnum_mul(record.slope, gnum_int(narrow ? 0 : -10)), record.intercept));
        high = dlog_round7(
            gnum_add(gnum_mul(record.slope, gnum_int(narrow ? 5 : 10)), record.intercept));
    }
    if (gnum_gt(low, high)) std::swap(low, high);
    char range[DLOG_NUMBER_ROOM] = {};
    dlog_append_number(range, low, 0);
    std::strcat(range, " - ");
    dlog_append_number(range, high, 0);
    (void)text_draw_at(120, u8(range), kBlack, 102, 0);
    (void)dlog_wait_exit();
    dlog_popup_close();
    return DLOG_AGAIN;
}

int dlog_saved_to_list_notice(int number) {
    if (!dlog_popup(9, 177)) return DLOG_EXIT;
    dlog_msg_at(3038, 36, 24);
    dlog_msg_at(3039, 72, 48);
    dlog_msg_at(3040, 36, 72);
    char text[8];
    std::snprintf(text, sizeof text, ":%d", number);
    dlog_text_at(10, 5, text);
    dlog_msg_at(kMsgPressExit, 36, 144);
    const int r = dlog_wait_exit();
    dlog_popup_close();
    return r;
}

int dlog_device_info() {
    if (!dlog_popup(9, 153)) return 0;
    char model[DLOG_DEVICE_FIELD] = {};
    char battery[DLOG_DEVICE_FIELD] = {};
    char version[DLOG_DEVICE_FIELD] = {};
    if (dlog_device_status(model, battery, version) == 0) {
        dlog_text_at(6, 2, "Not Detect");
    } else {
        const bool kq300 = std::atoi(version) == 1;
        dlog_text_at(4, 2, kq300 ? "KQ-300:" : " QENT :");
        dlog_msg_at(2950, 180, 24);
        dlog_text_at(15, 2, std::strlen(version) > 5 ? "" : version);
        if (kq300) {
            dlog_msg_at(2951, 72, 48);
            dlog_text_at(10, 3, ":");
            const int level = std::atoi(battery);
            dlog_msg_at(level > 520 ? 2953 : level > 440 ? 2954 : 2955, 180, 48);
            dlog_msg_at(2952, 72, 72);
            dlog_text_at(10, 4, ":");
            if (model[0] == '0') {
                dlog_msg_at(2956, 180, 72);
            } else {
                dlog_text_at(11, 4, model);
            }
        }
    }
    (void)dlog_wait_any_key();
    dlog_popup_close();
    return 0;
}

namespace {

constexpr int kHelpLineChars = 30;
constexpr int kHelpPadChars = 37;
constexpr int32_t kContentRows = 192;

// Draws the text from line top on; answers whether the whole text was shown.
bool help_draw(const char* text, int top) {
    disp_fill_content(kWhite);
    int n = top;
    char line[64] = {};
    int length = 0;
    auto emit = [&](int pad) {
        while (length < pad && length < 60) line[length++] = ' ';
        line[length] = 0;
        const int32_t y = 21 * n - 18;
        if (n >= 1 && n <= 9)
            (void)text_draw_font(0, 0, y, u8(line), kBlack, kWhite, 0, 0, 0x10, nullptr);
        ++n;
        length = 0;
        return 21 * n - 18 < kContentRows;
    };
    for (const char* p = text; *p != 0; ++p) {
        if (*p == '|') {
            if (!emit(kHelpPadChars)) return false;
            continue;
        }
        line[length++] = *p;
        if (length == kHelpLineChars) {
            line[length++] = ' ';
            line[length++] = ' ';
            if (!emit(0)) return false;
        }
    }
    if (!emit(kHelpLineChars)) return true;
    while (21 * n - 18 < kContentRows) {
        if (!emit(40)) break;
    }
    return true;
}

}  // namespace

int dlog_help_viewer(const char* text) {
    const FkeyScreenKeep screen_keep;
    key_mask = 0xE7;
    const FkeyMenusKept menus_kept(0, 0);
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    int top = 1;
    int result = 0;
    for (;;) {
        const bool all = help_draw(text, top);
        fkey_draw_bar();
        bool c = false;
        const KeyCode k = wait_control(c);
        if (c) continue;
        if (k == KEY_CTRL_UP && top != 1) ++top;
        if (k == KEY_CTRL_DOWN && !all) --top;
        if (k == KEY_CTRL_EXIT || k == KEY_CTRL_EXE) break;
        if (k == KEY_CTRL_QUIT) {
            result = KEY_CTRL_QUIT;
            break;
        }
    }
    disp_fill_content(kWhite);
    fkey_close_level();
    return result;
}

void dlog_complete_notice() {
    memmgr_message_popup(373, kMsgPressExit, 371, 372);
}

// ---- Inputs -------------------------------------------------------------------------------------

int dlog_number_popup(int kind, int32_t& out) {
    struct Kind {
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
        if (value < k.low || value > k.high) {
            out_of_domain();
            continue;
        }
        dlog_popup_close();
        out = value;
        return DLOG_ACCEPTED;
    }
}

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

int dlog_name_input(int first_is_char, KeyCode first_key, char* text, int max_len, int column,
                    int line, int case_key) {
    const FkeyScreenKeep screen_keep;
    key_mask = 0xF7;
    const FkeyMenusKept menus_kept(0, 1);
    static const FkeyMenu kEmpty{};
    static const FkeyMenu kCase{{{775, FKEY_KIND_CONTROL, 1}}};
    fkey_register_menu(0, &kEmpty);
    fkey_register_menu(1, &kCase);
    fkey_open_level(case_key != 0 ? 1 : 0);
    (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    int case_state = KEY_STATE_ALPHA_LOCK;
    uint8_t buffer[32] = {};
    dlog_text_copy(reinterpret_cast<char*>(buffer), text, static_cast<size_t>(max_len));
    int32_t cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(buffer)));
    int32_t scroll = 0;
    const int32_t y = 24 * (line - 1);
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
        std::memset(text, 0, static_cast<size_t>(max_len) + 1);
        dlog_text_copy(text, reinterpret_cast<char*>(buffer), static_cast<size_t>(max_len));
    }
    (void)status_set_shift_state(KEY_STATE_NONE);
    text_cursor_hide();
    fkey_close_level();
    return result;
}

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

bool dlog_interval_bounds(BcdNumber& low_out, BcdNumber& high_out, const DlogSetupRecord& setup) {
    const char* low = nullptr;
    const char* high = "299";
    switch (setup.sample_mode) {
        case DLOG_MODE_NORMAL:
            low = "0.2";
            break;
        case DLOG_MODE_SHORT: {
            bool motion = setup.sensor[DLOG_POS_SONIC] != 0;
            for (int p = DLOG_POS_CH1; p <= DLOG_POS_CH3; ++p)
                motion = motion || setup.sensor[p] == 307;
            low = motion ? "0.02" : "0.0005";
            break;
        }
        case DLOG_MODE_EXTENDED:
            low = "300";
            high = "14400";
            break;
        case DLOG_MODE_FAST:
            low = "0.00002";
            high = "0.0005";
            break;
        case DLOG_MODE_SOUND:
            low = "0.00002";
            high = "0.000027";
            break;
        default:
            return false;
    }
    low_out = gnum_text(low);
    high_out = gnum_text(high);
    return true;
}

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
        if (n > 8192) setup.fft_off = 1;
        count_out = n;
        return DLOG_ACCEPTED;
    }
}
