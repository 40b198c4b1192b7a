// The headless host: a host without a window, for tests and scripted runs. It keeps its own
// copy of the display (filled through the display transfer, exactly as a window would be), a
// log of the messages it handled, a script of keys that it hands to the key queue one at a
// time whenever the calculator's key wait finds the queue empty, and a simulated clock that
// only moves when told to, on which its timers fire. Its high-resolution counter is simulated
// too: each read moves it on by COUNTER_STEP_NS, so that a microsecond busy-wait ends after a
// read per millisecond it asks for, and the first one's calibration (timers.h), which finds the
// tick count standing, gives up after a thousand reads with the nanosecond rate; with
// real_sleep(true) (asked for before the calculator starts) it is the process's monotonic clock.
//
// A test that needs a clock of its own derives from it (testsupport/clock_host.h): the calculator
// side reads its clock from the host alone.
//
// Threads. The thread that calls attach() plays the window thread. By default the host serves
// each message as soon as it is posted, on the sending thread (one thread can then play both
// sides). With serve_inline(false) messages wait until the window thread calls serve_next(), so
// a test can run the calculator side on a thread of its own and check the handshake.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/host.h"

// Puts one key into the key queue, as the window thread's key path does: a key position, or
// for a negative position the code. Answers what the queue answers (1 queued).
using HeadlessKeySink = int (*)(int32_t column, int32_t row, int16_t code);

struct ScriptedKey {
    int32_t column;
    int32_t row;
    int16_t code;  // only for injected codes (negative positions)
};

class HeadlessHost : public CalcHost {
  public:
    // user_folder: the folder that stands for the product's per-user folder (created on first
    // use); empty for none.
    explicit HeadlessHost(std::filesystem::path user_folder = {});
    ~HeadlessHost() override;  // detaches when attached
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Becomes the host; the calling thread plays the window thread.
    void attach();
    void detach();

    // -- Serving --
    // true (the default): each message is handled at once on the thread that sent it.
    void serve_inline(bool inline_serving);
    // Window thread, with inline serving off: waits until a message is posted and handles it.
    // Answers false, without waiting, when the host is not attached.
    bool serve_next();
    // Number of times the calculator side has posted a message that is not handled yet (0 or
    // 1); lets a test see that the calculator thread is waiting.
    int posted_unserved() const;
    // Window thread: waits until a message has been posted and not handled yet.
    void wait_posted();

    // -- The display copy --
    const LcdBuffer& display() const { return *lcd_; }
    // The pixel at screen (x, y) of the copy; 0 outside the display.
    uint16_t pixel(int32_t x, int32_t y) const;
    // The LCD-off flag of the copy: while set nothing is copied from Vram.
    void set_lcd_off(bool off);
    // One step of the blinking cursor, as a window's cursor timer makes it: while the cursor
    // is visible, paints it (on) or takes it away (off) at its text cell (column x 18, row x
    // 24) or at its pixel position.
    void blink_cursor(int on);
    // One step of the cursor timer exactly as the window's (lcd_blink_step, host.h); true when
    // the copy changed.
    bool blink_step();
    // The messages handled, oldest first (at most LOG_LIMIT of them; later ones are counted
    // but not kept).
    const std::vector<HostMessage>& log() const { return log_; }
    uint64_t handled_count() const { return handled_; }
    // Empties the message log, its count and the list of keys taken.
    void clear_log();
    static constexpr size_t LOG_LIMIT = 1 << 16;

    // -- Keys --
    void set_key_sink(HeadlessKeySink sink);
    // Adds keys to the end of the script.
    void script_keys(const std::vector<ScriptedKey>& keys);
    // Drops the keys of the script not handed over yet.
    void clear_script();
    size_t scripted_keys_left() const;
    // Times the key wait found the queue empty with no scripted key left to hand over: the
    // calculator is idle, waiting for the user. Any thread.
    uint64_t idle_count() const;
    // Waits until idle_count() exceeds after; false when timeout_ms of real time pass first.
    bool wait_idle_after(uint64_t after, uint32_t timeout_ms) const;
    // true: sleep_ms also sleeps for real (a calculator running on a thread of its own then
    // paces its key waits and busy polls as in the window). false by default.
    void real_sleep(bool on) { real_sleep_ = on; }
    // Called on the calculator's thread by every sleep_ms, once the clock has moved, with the
    // new clock: a test looks at the display exactly while a timed wait holds it. Empty: none.
    void set_sleep_observer(std::function<void(uint64_t clock_ms)> observer);
    // The positions reported with HOST_MSG_KEY_TAKEN, oldest first.
    const std::vector<ScriptedKey>& keys_taken() const { return keys_taken_; }
    // Called with every HOST_MSG_KEY_QUEUE_EMPTY and HOST_MSG_KEY_TAKEN on the thread that
    // serves it (the calculator's, when serving inline), before the script is looked at: a key
    // log played back hears where the calculator's key wait stands. Empty: none.
    void set_key_report_observer(std::function<void(const HostMessage&)> observer);

    // -- Clock and timers --
    // Moves the simulated clock forward and, on the window thread, runs every timer that falls
    // due meanwhile, in the order of their due times. A timer that fell due more than once in
    // the step runs once for it, as window timers do. The calculator's sleep_ms does the same,
    // so the key wait's 10 ms move the clock without real waiting; a key wait blocked on an
    // empty queue leaves the clock where it is.
    void advance_clock(uint32_t ms);
    uint64_t clock_ms() const;
    // How far each read moves the simulated counter: a millisecond.
    static constexpr uint64_t COUNTER_STEP_NS = 1000000;
    // Calendar time at clock 0 (seconds since 1970); 0 by default.
    void set_calendar_base(int64_t seconds);
    bool timer_active(int32_t window_timer_id) const;
    // Number of timer_set calls received.
    int timer_set_calls() const;

    // -- Debug output --
    // The lines received, oldest first (at most LOG_LIMIT).
    std::vector<std::string> debug_lines() const;

    // -- Folders --
    // true: storage_root() is the "BackupUserData" folder, as while the main-memory image is
    // loaded or saved.
    void use_backup_root(bool backup);

    // -- Saved state --
    // What saved_language answers (-1 by default) and what restore_saved_state runs (nothing
    // by default; a test can put a damaged main memory in place with it).
    void set_saved_language(int32_t language) { saved_language_ = language; }
    void set_restore_hook(void (*hook)()) { restore_hook_ = hook; }

    // -- CalcHost --
    void message_pending() override;
    void lcd_refresh_all() override;
    void lcd_refresh_rows(int32_t first, int32_t last) override;
    void lcd_refresh_rect(const LcdRect& rect) override;
    void lcd_set_pixel(int32_t x, int32_t y, uint16_t colour) override;
    void key_queue_empty() override;
    void key_taken(int32_t column, int32_t row) override;
    bool timer_set(int32_t window_timer_id, uint32_t interval_ms) override;
    void timer_kill(int32_t window_timer_id) override;
    uint32_t tick_count_ms() override;
    uint64_t counter_ns() override;
    int64_t calendar_time_s() override;
    void sleep_ms(uint32_t ms) override;
    void debug_output(const char* text) override;
    std::filesystem::path user_folder() override;
    std::filesystem::path storage_root() override;
    int32_t saved_language() override { return saved_language_; }
    void restore_saved_state() override {
        if (restore_hook_ != nullptr) restore_hook_();
    }

  private:
    int32_t saved_language_ = -1;
    std::atomic<bool> real_sleep_{false};
    std::function<void(uint64_t)> sleep_observer_;                 // guarded by mutex_
    std::function<void(const HostMessage&)> key_report_observer_;  // guarded by mutex_
    void report_key_wait(const HostMessage& message);
    uint64_t idle_count_ = 0;  // guarded by mutex_
    mutable std::condition_variable idle_changed_;
    void (*restore_hook_)() = nullptr;

    struct Timer {
        uint32_t interval;
        uint64_t due;
    };

    void note(const HostMessage& message);
    bool on_window_thread() const;
    // Runs due timers up to the clock; window thread.
    void run_due_timers(uint64_t until);

    std::unique_ptr<LcdBuffer> lcd_;
    std::vector<HostMessage> log_;
    uint64_t handled_ = 0;
    std::vector<ScriptedKey> keys_taken_;
    std::deque<ScriptedKey> script_;
    HeadlessKeySink key_sink_ = nullptr;

    mutable std::mutex mutex_;  // guards what both threads touch: below
    std::condition_variable posted_changed_;
    bool inline_serving_ = true;
    int posted_ = 0;
    std::thread::id window_thread_;
    std::map<int32_t, Timer> timers_;
    int timer_set_calls_ = 0;
    std::atomic<uint64_t> clock_{0};
    std::atomic<uint64_t> counter_{0};  // the simulated counter's nanoseconds
    int64_t calendar_base_ = 0;

    std::vector<std::string> debug_lines_;
    std::filesystem::path user_folder_;
    LcdBlinkState blink_;
    bool backup_root_ = false;
};
