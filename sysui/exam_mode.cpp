// Examination mode: entering dialogue, guarded box and elapsed-time box.
#include "sysui/exam_mode.h"

#include <cstdio>
#include <cstring>

#include "base/app_settings.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/stack_room.h"
#include "base/system_state.h"
#include "eval/eval_hooks.h"
#include "sysui/busy_indicator.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/exam_screen.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

uint32_t exam_guard = 0;

namespace {

constexpr KeyCode kKeyF2 = KEY_CTRL_F1 + 1;  // F1..F6 are 30009..30014
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
constexpr int32_t kMsgPressExit = 2;
constexpr int32_t kMsgOs = 3209;
constexpr int32_t kMsgElapsed = 2374;
constexpr int32_t kMsgOrMore = 2375;
constexpr KeyMatrixPos kExitAndAc[] = {{4, 8}, {1, 1}};
constexpr int32_t kSecondsBeforeClosing = 10;
constexpr int32_t kRefreshesBeforeClosing = 4;

// Keys until F-key `yes` (1) or EXIT, F6, QUIT (0); the SHIFT/ALPHA state is cleared first.
int wait_answer(KeyCode yes) {
    for (;;) {
        (void)status_set_shift_state(0);
        KeyCode code = 0;
        if (key_wait(&code) == 1) continue;
        if (code == yes) return 1;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_F6 || code == KEY_CTRL_QUIT) return 0;
    }
}

// " 03.80." and the model code, padded with blanks to 15 characters.
void version_text(char* out) {
    const char* model = "0202";
    switch (model_region.load()) {
        case MODEL_NORTH_AMERICA:
            model = "3202";
            break;
        case MODEL_FRANCE:
            model = "2202";
            break;
        case MODEL_CHINA:
            model = "4202";
            break;
        default:
            break;
    }
    std::snprintf(out, 16, " 03.80.%-8s", model);
}

// Line 3 of a popup: "OS" and the version from text column 4.
void print_version_line(int32_t size, int32_t line) {
    popup_print_msg(kMsgOs, size, 1, line);
    char version[16];
    version_text(version);
    // Screen text column 4 (x 72), right behind "OS": the fifteen characters then end at x 342,
    // inside the frame.
    constexpr int32_t kVersionPopupColumn = 3;
    popup_print_text(size, reinterpret_cast<const uint8_t*>(version), kVersionPopupColumn, line, 0,
                     0, 7);
}

// True when the newest key of the queue is EXIT (or AC when ac counts), which is taken out of it
// then; the keys before it stay. The boxes watch the queue without a key wait: a key taken by
// a wait would go to the launcher (MENU would leave the box behind a jump).
bool exit_in_queue(bool ac) {
    return key_queue_take_newest_at(kExitAndAc, ac ? 2 : 1);
}

bool french() {
    return model_region.load() == MODEL_FRANCE;
}

// The question exam_enter asks first.
constexpr int kNoticeEntering = 3;

}  // namespace

// The boxes of the entering dialogue draw their frames over the screen that exam_enter keeps.

int exam_notice_box(int kind) {
    (void)kind;  // the entering question is the one kind asked here
    const bool fr = french();
    const auto size = static_cast<PopupSize>(fr ? 5 : 6);
    popup_frame_by_size(size);
    if (fr) {
        popup_print_msg(2381, size, 1, 1);
        popup_print_msg(2382, size, 1, 2);
    } else {
        const int32_t first = 3193 + 4 * static_cast<int32_t>(exam_variant.load() % 4);
        for (int32_t i = 0; i < 4; ++i) popup_print_msg(first + i, size, 1, i + 1);
    }
    popup_print_msg(kMsgYes, size, 1, size - 1);
    popup_print_msg(kMsgNo, size, 1, size);
    return wait_answer(KEY_CTRL_F1);
}

int exam_how_to_exit_box() {
    popup_frame_by_size(6);
    for (int32_t i = 0; i < 6; ++i) popup_print_msg(2363 + i, 6, 1, i + 1);
    return wait_answer(kKeyF2);
}

void exam_entering_box(int re_entering) {
    popup_frame_by_size(5);
    popup_print_msg(re_entering == 1 ? 2372 : 2361, 5, 1, 1);
    popup_print_msg(re_entering == 1 ? 2373 : 2362, 5, 1, 2);
    print_version_line(5, 3);
    popup_print_msg(kMsgPressExit, 5, 1, 5);
    lcd_request_full_update();
    int32_t last = exam_elapsed_seconds();
    int32_t changes = 0;
    while (changes < kSecondsBeforeClosing && !exit_in_queue(false)) {
        host_sleep_ms(10);
        const int32_t now = exam_elapsed_seconds();
        if (now != last) {
            last = now;
            ++changes;
        }
    }
}

namespace {

// Room for every piece of an ExamUiContext, the screen piece set by the box.
struct ContextPlaces {
    KeyMask mask = 0;
    uint8_t shift_alpha = 0;
    TextPrintState print{};
    uint16_t suspend = 0;
    ExamScreenPiece screen{};
    int32_t capture = 0;
    ExamUiContext context(bool with_screen) {
        return {&mask, &shift_alpha, &print, &suspend, with_screen ? &screen : nullptr, &capture};
    }
};

bool full_colour_mode() {
    return status_full_colour_mode != 0;
}

// The whole screen of the entering dialogue when neither the stack nor the popup save stack
// can keep it.
uint8_t whole_screen[VRAM_BYTES];

}  // namespace

int32_t exam_elapsed_seconds() {
    const int64_t start = app_settings.exam_start_time;
    return static_cast<int32_t>(static_cast<uint32_t>(host_calendar_time_s() - start));
}

int exam_elapsed_text(int32_t seconds, char* out) {
    constexpr int32_t kTwelveHours = 12 * 3600;
    if (seconds >= kTwelveHours) {
        std::memcpy(out, "11:59:59", 9);
        return 1;
    }
    const int32_t s = seconds < 0 ? 0 : seconds;
    std::snprintf(out, 9, "%2d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return 0;
}

int exam_mode_box_guarded(uint8_t* buffer, int full_colour) {
    if ((exam_guard & EXAM_GUARD_MODE_BOX) != 0) return 0;
    const uint32_t saved = exam_guard;
    exam_guard |= EXAM_GUARD_MODE_BOX | EXAM_GUARD_ANY_BOX;
    ContextPlaces places;
    places.screen = {EXAM_AREA_POPUP, full_colour, buffer, 0, 0};
    ExamUiContext context = places.context(true);
    exam_ui_context_save(&context);
    exam_mode_box(0);
    exam_ui_context_restore(&context);
    exam_guard = saved;
    return 0;
}

int exam_mode_box_small_stack() {
    uint8_t buffer[EXAM_SMALL_BUFFER_BYTES];
    return exam_mode_box_guarded(buffer, 0);
}

int exam_mode_box_large_stack() {
    uint8_t buffer[EXAM_LARGE_BUFFER_BYTES];
    return exam_mode_box_guarded(buffer, 1);
}

namespace {

// Which of the stack variants has room to keep the screen beneath: the full-colour buffer in
// full-colour mode, else the packed one; none with less room, where the box is skipped (the
// packed buffer would put a full-colour screen back in basic colours).
enum class StackVariant { none, small, large };
StackVariant stack_variant() {
    const int room = stack_room();
    if (full_colour_mode()) {
        return room > static_cast<int>(EXAM_POPUP_FULL_BYTES) ? StackVariant::large
                                                              : StackVariant::none;
    }
    return room > static_cast<int>(EXAM_POPUP_PACKED_BYTES) ? StackVariant::small
                                                            : StackVariant::none;
}

}  // namespace

int exam_refusal_box(int force) {
    const auto in_main_menu = key_queue_hooks().in_main_menu;
    const bool main_menu = in_main_menu != nullptr && in_main_menu() != 0;
    if (!main_menu && force == 0) return exam_mode_box(1);
    switch (stack_variant()) {
        case StackVariant::large:
            return exam_mode_box_large_stack();
        case StackVariant::small:
            return exam_mode_box_small_stack();
        case StackVariant::none:
            break;
    }
    return 0;
}

void exam_elapsed_time_screen(uint8_t* buffer, int full_colour) {
    if (fkey_suspend_mask != 0 || (exam_guard & EXAM_GUARD_ANY_BOX) != 0) return;
    exam_guard |= EXAM_GUARD_ANY_BOX;
    ContextPlaces places;
    places.screen = {EXAM_AREA_POPUP, full_colour, buffer, 0, 0};
    ExamUiContext context = places.context(true);
    exam_ui_context_save(&context);
    popup_frame_by_size(6);
    int32_t shown = -1;
    int32_t refreshes = 0;
    for (;;) {
        const int32_t elapsed = exam_elapsed_seconds();
        if (elapsed != shown) {
            if (refreshes == kRefreshesBeforeClosing) break;
            shown = elapsed;
            ++refreshes;
            char text[9];
            const int more = exam_elapsed_text(elapsed, text);
            popup_clear_text_area(6);
            popup_print_msg(kMsgElapsed, 6, 1, 1);
            popup_print_text(6, reinterpret_cast<const uint8_t*>(text), 1, 3, 0, 0, 7);
            if (more != 0) popup_print_msg(kMsgOrMore, 6, 11, 3);
            print_version_line(6, 4);
            popup_print_msg(kMsgPressExit, 6, 1, 6);
            status_transfer_with_exam_icon();
        }
        if (exit_in_queue(true)) break;
        host_sleep_ms(10);
    }
    key_queue_clear();
    exam_ui_context_restore(&context);
    exam_guard &= ~EXAM_GUARD_ANY_BOX;
}

void exam_elapsed_small_stack() {
    uint8_t buffer[EXAM_SMALL_BUFFER_BYTES];
    exam_elapsed_time_screen(buffer, 0);
}

void exam_elapsed_large_stack() {
    uint8_t buffer[EXAM_LARGE_BUFFER_BYTES];
    exam_elapsed_time_screen(buffer, 1);
}

void exam_elapsed_time_box() {
    switch (stack_variant()) {
        case StackVariant::large:
            exam_elapsed_large_stack();
            break;
        case StackVariant::small:
            exam_elapsed_small_stack();
            break;
        case StackVariant::none:
            break;
    }
}

void exam_enter(int area, int full_colour, uint8_t* buffer, ExamEnterHook on_enter) {
    if ((exam_guard & EXAM_GUARD_ENTERING) != 0) return;
    exam_guard |= EXAM_GUARD_ENTERING | EXAM_GUARD_ANY_BOX;
    ContextPlaces places;
    ExamUiContext context = places.context(false);
    exam_ui_context_save(&context);
    const int pushed = exam_screen_save(area, full_colour, buffer);
    const auto put_back = [&] {
        exam_screen_restore(area, full_colour, buffer);
        lcd_request_full_update();
    };
    const uint32_t type = exam_variant.load();
    bool yes = exam_notice_box(kNoticeEntering) == 1;
    if (yes) {
        put_back();
        yes = exam_how_to_exit_box() == 1;
    }
    if (yes && type >= 1 && type <= 3) {
        put_back();
        yes = exam_ib_attention_box(5) == 1;
    }
    if (!yes) {
        exam_state.store(0);
    } else {
        // The work of entering may take a while (a notebook's document stored, a script saved).
        busy_draw_first_frame();
        (void)busy_arm_break();
        if (on_enter != nullptr) on_enter();
        exam_state.store(1);
        if (type == 2) {
            system_state.linear_input = 0;
            system_state.exam_nl = 1;
        }
        status_dirty = 1;
        put_back();
        exam_entering_box(0);
    }
    put_back();
    if (area == EXAM_AREA_POPUP && buffer == nullptr && pushed != 0) exam_screen_drop_level();
    exam_ui_context_restore(&context);
    exam_guard &= ~(EXAM_GUARD_ENTERING | EXAM_GUARD_ANY_BOX);
}

void exam_enter_small_stack(ExamEnterHook on_enter) {
    uint8_t buffer[EXAM_SMALL_BUFFER_BYTES];
    exam_enter(EXAM_AREA_POPUP, 0, buffer, on_enter);
}

void exam_enter_large_stack(ExamEnterHook on_enter) {
    uint8_t buffer[EXAM_LARGE_BUFFER_BYTES];
    exam_enter(EXAM_AREA_POPUP, 1, buffer, on_enter);
}

void exam_request(ExamEnterHook on_enter) {
    const int room = stack_room();
    if (room > (full_colour_mode() ? EXAM_REQUEST_LARGE_ROOM : EXAM_REQUEST_SMALL_ROOM)) {
        if (full_colour_mode()) {
            exam_enter_large_stack(on_enter);
        } else {
            exam_enter_small_stack(on_enter);
        }
        return;
    }
    if (room > EXAM_REQUEST_MIN_ROOM && fkey_suspend_mask == 0) {
        exam_enter(EXAM_AREA_POPUP, 1, nullptr, on_enter);
        return;
    }
    exam_enter(EXAM_AREA_WHOLE, 1, whole_screen, on_enter);
}

void exam_reset() {
    exam_guard = 0;
}
