// The break-request protocol and the busy indicator's pacing; the pictures are drawn through
// the hook that the system interface installs (busy_indicator.h).
#include "base/busy.h"

#include "base/key_queue.h"

namespace {

constexpr int32_t FIRST_FRAME = 1;
constexpr int32_t LAST_FRAME = 4;
// A mark no second count (0..65) can equal, so the first tick after a reset always advances.
constexpr uint16_t NO_SECOND = 61;
constexpr int32_t PHASE_COUNT = 16;

BusyDrawHook draw_hook = nullptr;

void draw(int frame) {
    if (draw_hook != nullptr) draw_hook(frame);
}

}  // namespace

std::atomic<uint8_t> break_check_enabled{0};
std::atomic<uint8_t> break_requested{0};
std::atomic<uint8_t> key_log_class{0};

BusyBreakState busy_state{FIRST_FRAME, NO_SECOND, 0, 0, 0};
int32_t busy_phase = 0;

void busy_set_draw_hook(BusyDrawHook hook) {
    draw_hook = hook;
}

int busy_arm_break() {
    if (break_check_enabled.load() == 0) {
        break_requested.store(0);
        key_log_class.store(0);
        break_check_enabled.store(1);
    }
    return 0;
}

int busy_tick() {
    if (busy_state.frame == 0) return 0;
    const auto second = static_cast<uint16_t>((tick_count_ms() & 0xFFFF) / 1000);
    if (second == busy_state.second_mark) return 0;
    busy_state.second_mark = second;
    busy_state.frame = busy_state.frame >= LAST_FRAME ? FIRST_FRAME : busy_state.frame + 1;
    return busy_state.frame;
}

namespace {

// 1 when break checking is on and AC/ON asked for a break.
int break_pending() {
    return break_check_enabled.load() != 0 && break_requested.load() != 0 ? 1 : 0;
}

// The queue as the polls leave it: the AC/ON that breaks the work is spent by the break (it
// must not reach the next key wait, where it would take the error box away at once), and
// keys typed during long work are thrown away.
void drop_keys(int breaking) {
    if (breaking != 0) {
        key_queue_clear();
    } else {
        key_queue_drop_typed_during_work();
    }
}

}  // namespace

int busy_check_break_unseen() {
    const int breaking = break_pending();
    drop_keys(breaking);
    return breaking;
}

int busy_tick_check_break() {
    const int breaking = busy_check_break_unseen();
    const int frame = busy_tick();
    if (frame != 0) draw(frame);
    return breaking;
}

namespace {

// Calls of busy_check_break_paced since it last ran the whole poll; calculator thread only.
int32_t paced_calls = 0;

}  // namespace

int busy_check_break_paced() {
    if (break_pending() == 0 && ++paced_calls < BUSY_PACED_CALLS) return 0;
    paced_calls = 0;
    return busy_tick_check_break();
}

int busy_poll_break() {
    const int breaking = break_pending();
    drop_keys(breaking);
    if (break_check_enabled.load() == 0) return 0;
    if (breaking != 0) return 1;
    const int frame = busy_tick();
    if (frame != 0) {
        draw(frame);
        busy_phase = busy_phase >= PHASE_COUNT - 1 ? 0 : busy_phase + 1;
    }
    return 0;
}

void busy_show_first_frame() {
    if (busy_state.shown_frame == 0) draw(FIRST_FRAME);
}

void busy_frames_restart() {
    busy_state.frame = FIRST_FRAME;
    busy_state.second_mark = NO_SECOND;
}

void busy_work_done() {
    busy_frames_restart();
    busy_state.shown_frame = 0;
}

void busy_state_reset() {
    busy_state = BusyBreakState{FIRST_FRAME, NO_SECOND, 0, 0, 0};
    busy_phase = 0;
    paced_calls = 0;
    break_check_enabled.store(0);
    break_requested.store(0);
    key_log_class.store(0);
}
