// The data logger's questions, notices, alerts, property and device popups and help viewer.
#include "apps/datalogger/screens/dlog_ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "base/display.h"
#include "eval/value_text.h"
#include "number/number_utils.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"
#include "value/value_convert.h"

namespace {

// Draws the data logger's modal boxes: each function opens a popup, places text and numbered
// messages in it, waits for keys and closes it again before returning. Two position systems are
// mixed: dlog_text_at takes a one-based column and line, dlog_msg_at takes pixels, where column c
// and line l lie at 18 x (c - 1) and 24 x (l - 1). When a popup cannot be opened, the function
// returns at once without waiting for a key. The help viewer works differently: it takes over the
// content area and the function-key bar and redraws the whole text after each key.
constexpr int kBlack = 0;
constexpr int kWhite = 7;
constexpr int32_t kMsgPressExit = 2;
constexpr const char* kYes = "Yes:[F1]";
constexpr const char* kNo = "No :[F6]";
constexpr const char* kTraxError = "Trax Setup ERROR";

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

}  // namespace

// ---- Questions and notices ----------------------------------------------------------------------

int dlog_confirm(int kind) {
    // A popup that cannot open gives DLOG_EXIT, the same type of answer the key wait gives, so a
    // caller must not read it as consent.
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
        // An unlisted kind still shows the Yes and No lines and waits, only without a question
        // above them.
        default:
            break;
    }
    dlog_text_at(7, 5, kYes);
    dlog_text_at(7, 6, kNo);
    const int r = dlog_wait_yes_no();
    dlog_popup_close();
    return r;
}

// Answers 0 when the code belongs to this table, even if the popup could not be opened, and hands
// any other code back unchanged so that the caller can treat it elsewhere. The switch only
// collects lines and a size; drawing waits until the popup is open, because the size must be known
// first.
int dlog_setup_error(int code) {
    struct Line {
        int column, line;
        const char* text;
    };
    int size = 4;
    // Four entries are the limit, and add does not check it. Code 6 already uses all four, so a
    // longer text needs a larger array.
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

// The text state is saved before the cursor is hidden and must be restored on each way out, the
// failed popup included; otherwise the caller's screen would go on without its cursor and text
// settings.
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

// Shows a probe's name, unit and input range, and answers DLOG_AGAIN whether or not the popup
// opened. The record is only read: a recomputed range is shown but not stored in it.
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
    // A probe with an empty unit text gets message 2945 in the place of the unit.
    if (record.unit[0] != 0) {
        (void)text_draw_at(120, u8(record.unit), kBlack, 78, 0);
    } else {
        dlog_msg_at(2945, 120, 78);
    }
    dlog_msg_at(2963, 42, 102);
    (void)text_draw_at(107, u8(":"), kBlack, 102, 0);
    BcdNumber low = record.range_low;
    BcdNumber high = record.range_high;
    // The range is worked out from the line slope x reading + intercept at the two ends of the
    // reading span: 0 to 5 for type 1, -10 to 10 for the others. Slope 2 and intercept 1 give 1 to
    // 11 for type 1 and -19 to 21 otherwise.
    if (recompute != 0) {
        const bool narrow = record.type == 1;
        low = dlog_round7(
            gnum_add(gnum_mul(record.slope, gnum_int(narrow ? 0 : -10)), record.intercept));
        high = dlog_round7(
            gnum_add(gnum_mul(record.slope, gnum_int(narrow ? 5 : 10)), record.intercept));
    }
    // A negative slope turns the ends round: slope -2 with intercept 0 on the span 0 to 5 gives 0
    // and -10, shown as -10 to 0. The swap also covers stored limits in the wrong order.
    if (gnum_gt(low, high)) std::swap(low, high);
    char low_text[VALUE_TEXT_SIZE] = {};
    char high_text[VALUE_TEXT_SIZE] = {};
    value_to_text_plain(number_value_of(low), low_text);
    value_to_text_plain(number_value_of(high), high_text);
    // Room for both texts, the three characters of the separator and the terminator. The zero fill
    // matters, since the first strcat looks for the end of an empty string.
    char range[2 * VALUE_TEXT_SIZE + 4] = {};
    std::strcat(range, low_text);
    std::strcat(range, " - ");
    std::strcat(range, high_text);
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
    // Holds the colon, up to six characters of the number and the terminator; snprintf cuts a
    // longer number instead of writing past the end.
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
        // atoi stops at the first character that is not a digit, so "1.02" counts as 1 while
        // "12.0" does not. This major number decides the heading and whether the battery and model
        // lines appear at all.
        const bool kq300 = std::atoi(version) == 1;
        dlog_text_at(4, 2, kq300 ? "KQ-300:" : " QENT :");
        dlog_msg_at(2950, 180, 24);
        // A version text of more than five characters is left blank.
        dlog_text_at(15, 2, std::strlen(version) > 5 ? "" : version);
        if (kq300) {
            dlog_msg_at(2951, 72, 48);
            dlog_text_at(10, 3, ":");
            const int level = std::atoi(battery);
            // Above 520 shows message 2953, 441 to 520 message 2954, and 440 or less message 2955.
            // A battery text without leading digits reads as 0 and so lands in the lowest group.
            dlog_msg_at(level > 520 ? 2953 : level > 440 ? 2954 : 2955, 180, 48);
            dlog_msg_at(2952, 72, 72);
            dlog_text_at(10, 4, ":");
            // A model text beginning with '0' stands for no name to print; message 2956 is shown
            // in its place.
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
    // Finishes one line: pads it with spaces, draws it if its row is on screen, and moves to the
    // next row. The answer tells whether that next row still fits. Row n starts at y = 21 x n -
    // 18, so row 9 is at 171 and row 10 would be at 192, the first one outside.
    auto emit = [&](int pad) {
        while (length < pad && length < 60) line[length++] = ' ';
        line[length] = 0;
        const int32_t y = 21 * n - 18;
        // Rows below 1 are laid out but not drawn, which is how scrolling works: with top = -1 the
        // first two lines fall on rows -1 and 0, and the third appears at the top.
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
        // Lines are broken after 30 characters without regard to words. A '|' directly after the
        // 30th character therefore adds an empty line, since the full line has already been sent
        // out.
        if (length == kHelpLineChars) {
            line[length++] = ' ';
            line[length++] = ' ';
            if (!emit(0)) return false;
        }
    }
    // The end of the text sends out its last line even when that is empty. Reaching this point
    // means everything was shown, so the answer is true whether or not a further row fits.
    if (!emit(kHelpLineChars)) return true;
    while (21 * n - 18 < kContentRows) {
        if (!emit(40)) break;
    }
    return true;
}

}  // namespace

// Scrolls a help text until EXIT or EXE, answering 0, or until QUIT, answering that key code so
// that the caller can pass it on. The menu level opened here is closed on both ways out.
int dlog_help_viewer(const char* text) {
    const FkeyScreenKeep screen_keep;
    key_mask = 0xE7;
    const FkeyMenusKept menus_kept(0, 0);
    // Registered by address, so it is static and outlives this call.
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    int top = 1;
    int result = 0;
    for (;;) {
        const bool all = help_draw(text, top);
        fkey_draw_bar();
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        // top is the row of the text's first line and runs downward from 1: down lowers it to 0,
        // -1 and so on, until help_draw reports the end of the text in view, and up raises it back
        // to 1 at most.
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
    // The popup takes its lines in the order they are shown: "Complete!" above "Press:[EXIT]",
    // as the file screens and the Memory Manager show it.
    memmgr_message_popup(MEMMGR_MSG_COMPLETE_1, MEMMGR_MSG_COMPLETE_2, MEMMGR_MSG_COMPLETE_3,
                         kMsgPressExit);
}
