// The break request and the busy indicator's pacing. Long work arms break checking, then polls
// busy_tick_check_break in its loops: each poll advances the indicator once a second of the
// host tick count and answers whether AC/ON asked for a break. The key queue sets the request
// on the window thread; the key-wait loop disarms it.
//
// This module draws nothing: a new frame goes to the draw hook, which the system interface
// installs at start-up (busy_indicator.h draws the pictures). Without a hook (the number and
// value layers tested alone) the frames advance unseen.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/timers.h"  // tick_count_ms, the clock the indicator paces itself by

// Break checking on (1) or off (0). Written on the calculator thread, read by the key queue on
// the window thread.
extern std::atomic<uint8_t> break_check_enabled;
// 1 after AC/ON was put into the key queue while break checking was on. Set on the window
// thread; the calculator thread only reads it and clears it when it arms or disarms.
extern std::atomic<uint8_t> break_requested;
// The class of the last key of the key log's fixed set put into the queue (16 for AC/ON); 0
// none. Set on the window thread.
extern std::atomic<uint8_t> key_log_class;

// Busy-indicator state, calculator thread only.
struct BusyBreakState {
    int32_t frame;         // 0 stops the animation; otherwise 1..4
    uint16_t second_mark;  // the second count at which the frame last changed
    uint16_t reserved;
    // What the status bar should show: 0 nothing, else the picture 1..4 last drawn.
    int32_t shown_frame;
    // Counts the draws, so that a display can tell a redraw of the same picture.
    uint32_t draw_count;
};
static_assert(sizeof(BusyBreakState) == 16);

extern BusyBreakState busy_state;

// Turns break checking on and clears the request and the key class; when it is already on,
// changes nothing (a request made meanwhile stays). Returns 0.
int busy_arm_break();

// Frame 0: 0 and nothing changes. Otherwise, when the second ((tick count mod 65536) / 1000)
// differs from the mark, the mark takes it and the frame rises by one, 4 wrapping to 1; the
// new frame is returned. Within the same second: 0.
int busy_tick();

// Draws busy frame 1..4 and records it in busy_state (shown_frame, draw_count); its answer is
// not used. Called on the calculator thread from the polls below.
using BusyDrawHook = int (*)(int frame);
// Installs the draw hook; null removes it. busy_state_reset leaves it in place.
void busy_set_draw_hook(BusyDrawHook hook);

// Advanced at every new frame drawn by busy_poll_break, 0..15 and round again; the Python
// interpreter's break polling reads it.
extern int32_t busy_phase;

// Empties the key queue when it answers a break, and otherwise once the work has gone on long
// enough (key_queue_drop_typed_during_work: keys typed during long work are lost, keys typed
// ahead of a short evaluation stay), busy_tick, then the draw hook with the new frame when there is
// one; 1 when break checking is on and a break is requested, else 0. The request is not cleared.
[[nodiscard]] int busy_tick_check_break();

// busy_tick_check_break without the indicator: the key queue as it leaves it and the same
// answer, but no frame advanced or drawn. For drawing that is part of putting a screen together
// again, where a busy picture would only flash.
[[nodiscard]] int busy_check_break_unseen();

// The poll of work that polls very often: every statement of a program and every evaluation.
// A requested break is seen at once (busy_tick_check_break runs and answers 1); otherwise only
// every BUSY_PACED_CALLS-th call runs busy_tick_check_break (the typed keys dropped, the clock
// read for the indicator, the queue's lock taken), and the others answer 0 after two atomic
// loads. The indicator and the dropping of typed keys then trail by at most that many calls,
// which are microseconds each where this poll is used.
[[nodiscard]] int busy_check_break_paced();
constexpr int32_t BUSY_PACED_CALLS = 16;

// Empties the key queue as busy_tick_check_break does; 0 at once when break checking is off,
// 1 at once when a break is requested; otherwise ticks, and on a new frame calls the draw hook
// and advances busy_phase; 0.
[[nodiscard]] int busy_poll_break();

// Draws the first frame through the draw hook unless a frame is shown already: the indicator
// of work that cannot be broken off.
void busy_show_first_frame();

// The frames start over as at every key wait: frame 1, and a second mark no clock second equals,
// so the next tick draws the next frame. Break checking and what is shown stay as they are.
void busy_frames_restart();
// Long work that ends inside a run that goes on (a program's statement): the indicator no longer
// counts as shown, so the next start draws its first frame again, and its frames start over.
// Break checking stays as it is, so the run can still be broken off.
void busy_work_done();

// The state at program start: frame 1, second mark 61, nothing shown, break checking off,
// no request, no key class, phase 0, the paced poll's count at 0.
void busy_state_reset();
