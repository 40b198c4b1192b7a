// Calculator timers, the millisecond tick count and the microsecond delay.
//
// Timers: applications register a handler under a small id; starting a timer sets a repeating
// host timer (host.h) whose id is the calculator id + 1000, and the host calls
// timer_window_callback on its window thread, which runs the handler there, concurrently with
// the calculator thread. While the host replays a key log, ids above 5 can be neither started,
// stopped nor removed.
//
// Ticks: the millisecond tick count and the high-resolution counter are the host's clock
// (CalcHost::tick_count_ms and counter_ns; the process's own when no host is attached): a test
// drives the clock by hand through a host of its own. The microsecond delay busy-waits on the
// counter, calibrated once against the tick count.
//
// This module does not own the host's timer mechanism (host.h) or the busy indicator, which
// paces itself by the tick count (busy.h).
#pragma once

#include <cstdint>

// ---- Ticks ---------------------------------------------------------------------------------

// The tick count everything on the calculator side paces itself by: milliseconds, wrapping at
// 2^32. Any thread.
uint32_t tick_count_ms();
// The high-resolution counter, which only grows (the host's; by default nanoseconds of the
// process's monotonic clock). Any thread.
uint64_t tick_read_counter();

// Counter ticks per microsecond: waits until the tick count has advanced by more than 100 ms
// (unsigned difference), and divides the counter's advance meanwhile by 100,000. Costs about
// 101 ms of the tick source's time. A tick source that does not move while the counter advances
// by 10^9 gives the rate of the default nanosecond counter, 1000.
int64_t tick_calibrate();
// Busy-waits until the counter has advanced by microseconds x the tick rate; the first call
// measures the rate with tick_calibrate and keeps it. Zero or negative waits return at once.
void tick_delay_us(int32_t microseconds);
// The kept tick rate; 0 until the first delay measured it.
int64_t tick_rate();

// ---- Timers --------------------------------------------------------------------------------

// A handler runs on the host's window thread; it touches only state meant for that thread.
using TimerHandler = void (*)();

// Not stored: lives in the timer table for the process's lifetime.
struct CalcTimer {
    TimerHandler handler;
    uint32_t interval;  // milliseconds
    bool running;
};

// The host timer of calculator timer n has id n + TIMER_WINDOW_ID_BASE.
constexpr int32_t TIMER_WINDOW_ID_BASE = 1000;
// The bulk operations act on these ids, in order.
constexpr int32_t TIMER_BULK_FIRST = 4;
constexpr int32_t TIMER_BULK_LAST = 10;
// During key-log playback ids above this are refused.
constexpr int32_t TIMER_PLAYBACK_MAX_ID = 5;

enum TimerResult : int {
    TIMER_OK = 0,
    TIMER_REFUSED = -1,  // key-log playback and id above 5
    TIMER_NO_SUCH = -2,  // no timer of that id
};

// Registration as the applications do it: when no timer of the id exists and no key log is
// being replayed, creates {handler, interval, not running} and answers 1; otherwise leaves
// everything alone and answers 0. Calculator thread; the handler must not be null.
[[nodiscard]] int timer_register(int32_t id, TimerHandler handler, uint32_t interval_ms);
// Copies the timer of the id into *timer (when not null); false when there is none.
[[nodiscard]] bool timer_find(int32_t id, CalcTimer* timer);

// Calculator thread. 0 started, or already running (nothing changes); -1 refused; -2 none. A
// host that cannot set the timer (or no host) leaves the timer stopped; the answer is still 0.
[[nodiscard]] int timer_start(int32_t id);
// 0 stopped, or not running; -1 refused; -2 none.
[[nodiscard]] int timer_stop(int32_t id);
// Stops the timer and erases it: 0 removed; -1 refused; -2 none.
[[nodiscard]] int timer_remove(int32_t id);
// Starts every registered, stopped timer among ids 4..10, skipping refused ids.
void timer_start_all();
// Stops every running timer among ids 4..10; answers 1 when at least one of them is registered
// and was not refused (running or not), else 0.
[[nodiscard]] int timer_stop_all();
// Stops and removes the timers 4..10, skipping refused ids.
void timer_remove_all();

// The host's timer procedure, on its window thread: runs the handler of the timer whose host
// id this is, when that timer exists.
void timer_window_callback(int32_t window_timer_id);

// ---- Tests ---------------------------------------------------------------------------------

// Kills and erases every timer and forgets the tick rate.
void timers_reset();
