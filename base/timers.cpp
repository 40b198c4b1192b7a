// Calculator timers over the host's timers, the tick count and the calibrated microsecond delay.
#include "base/timers.h"

#include <cassert>
#include <map>
#include <mutex>

#include "base/host.h"

namespace {

// ---- Ticks ---------------------------------------------------------------------------------

// Counter ticks per microsecond, 0 until measured. Calculator thread.
int64_t tick_rate_value = 0;

constexpr uint32_t CALIBRATION_MS = 100;
constexpr int64_t CALIBRATION_US = 100000;
// A tick source that stands still (the headless host's simulated clock moves only while the
// calculator sleeps) would hold the calibration for ever: once the counter has gone on for a
// second of the default counter's nanoseconds, that counter's rate is taken instead.
constexpr uint64_t CALIBRATION_GIVE_UP = 1000000000;
constexpr int64_t DEFAULT_COUNTER_RATE = 1000;  // nanoseconds a microsecond

// ---- Timers --------------------------------------------------------------------------------

// The table lives for the whole process. The calculator thread changes it; the host's timer
// procedure reads it on the window thread, so both take the lock.
struct TimerTable {
    std::mutex mutex;
    std::map<int32_t, CalcTimer> timers;
};

TimerTable& table() {
    static TimerTable t;
    return t;
}

bool refused(int32_t id) {
    return key_log_playback_flag.load() != 0 && id > TIMER_PLAYBACK_MAX_ID;
}

// Caller holds the lock.
void kill_locked(int32_t id, CalcTimer& timer) {
    if (!timer.running) return;
    host_timer_kill(id + TIMER_WINDOW_ID_BASE);
    timer.running = false;
}

}  // namespace

// ---- Ticks -------------------------------------------------------------------------------------

uint32_t tick_count_ms() {
    return host_tick_count_ms();
}

uint64_t tick_read_counter() {
    return host_counter_ns();
}

int64_t tick_calibrate() {
    const uint32_t start_ms = tick_count_ms();
    const uint64_t start = tick_read_counter();
    while (static_cast<uint32_t>(tick_count_ms() - start_ms) <= CALIBRATION_MS) {
        if (tick_read_counter() - start > CALIBRATION_GIVE_UP) return DEFAULT_COUNTER_RATE;
    }
    const uint64_t end = tick_read_counter();
    return static_cast<int64_t>(end - start) / CALIBRATION_US;
}

void tick_delay_us(int32_t microseconds) {
    const uint64_t start = tick_read_counter();
    if (tick_rate_value == 0) tick_rate_value = tick_calibrate();
    const int64_t target = static_cast<int64_t>(microseconds) * tick_rate_value;
    while (static_cast<int64_t>(tick_read_counter() - start) < target) {
    }
}

int64_t tick_rate() {
    return tick_rate_value;
}

// ---- Timers ------------------------------------------------------------------------------------

int timer_register(int32_t id, TimerHandler handler, uint32_t interval_ms) {
    // A null handler would only fail later, on the window thread, when the timer fires.
    assert(handler != nullptr);
    if (key_log_playback_flag.load() != 0) return 0;
    TimerTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.timers.try_emplace(id, CalcTimer{handler, interval_ms, false}).second ? 1 : 0;
}

bool timer_find(int32_t id, CalcTimer* timer) {
    TimerTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.timers.find(id);
    if (it == t.timers.end()) return false;
    if (timer != nullptr) *timer = it->second;
    return true;
}

int timer_start(int32_t id) {
    if (refused(id)) return TIMER_REFUSED;
    TimerTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.timers.find(id);
    if (it == t.timers.end()) return TIMER_NO_SUCH;
    CalcTimer& timer = it->second;
    if (!timer.running && host_timer_set(id + TIMER_WINDOW_ID_BASE, timer.interval)) {
        timer.running = true;
    }
    return TIMER_OK;
}

int timer_stop(int32_t id) {
    if (refused(id)) return TIMER_REFUSED;
    TimerTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.timers.find(id);
    if (it == t.timers.end()) return TIMER_NO_SUCH;
    kill_locked(id, it->second);
    return TIMER_OK;
}

int timer_remove(int32_t id) {
    if (refused(id)) return TIMER_REFUSED;
    TimerTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.timers.find(id);
    if (it == t.timers.end()) return TIMER_NO_SUCH;
    kill_locked(id, it->second);
    t.timers.erase(it);
    return TIMER_OK;
}

void timer_start_all() {
    // The bulk operations skip refused ids by design.
    for (int32_t id = TIMER_BULK_FIRST; id <= TIMER_BULK_LAST; ++id) (void)timer_start(id);
}

int timer_stop_all() {
    int any = 0;
    for (int32_t id = TIMER_BULK_FIRST; id <= TIMER_BULK_LAST; ++id) {
        if (timer_stop(id) == TIMER_OK) any = 1;
    }
    return any;
}

void timer_remove_all() {
    // The bulk operations skip refused ids by design.
    for (int32_t id = TIMER_BULK_FIRST; id <= TIMER_BULK_LAST; ++id) (void)timer_remove(id);
}

void timer_window_callback(int32_t window_timer_id) {
    TimerHandler handler = nullptr;
    {
        TimerTable& t = table();
        std::lock_guard<std::mutex> lock(t.mutex);
        const auto it = t.timers.find(window_timer_id - TIMER_WINDOW_ID_BASE);
        if (it != t.timers.end()) handler = it->second.handler;
    }
    // Outside the lock: the handler may itself stop or start timers.
    if (handler != nullptr) handler();
}

// ---- Tests -------------------------------------------------------------------------------------

void timers_reset() {
    {
        TimerTable& t = table();
        std::lock_guard<std::mutex> lock(t.mutex);
        for (auto& [id, timer] : t.timers) kill_locked(id, timer);
        t.timers.clear();
    }
    tick_rate_value = 0;
}
