// The headless host: display copy, message log, key script and simulated clock.
#include "base/headless_host.h"

#include <chrono>

#include <algorithm>
#include <system_error>
#include <utility>

#include "base/timers.h"

namespace {}  // namespace

// An empty user_folder is accepted here; user_folder() and storage_root() then both return an
// empty path.
HeadlessHost::HeadlessHost(std::filesystem::path user_folder)
    : lcd_(std::make_unique<LcdBuffer>()), user_folder_(std::move(user_folder)) {
    *lcd_ = LcdBuffer{};
}

// Detaching here keeps the attached host pointer from outliving the object.
HeadlessHost::~HeadlessHost() {
    detach();
}

// The calling thread becomes the window thread, the one on which advance_clock() runs timers.
// Thread and count are set before host_attach(), so a message arriving right after it finds them
// ready and no posts from an earlier attachment are counted.
void HeadlessHost::attach() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        window_thread_ = std::this_thread::get_id();
        posted_ = 0;
    }
    host_attach(this);
}

// Does nothing when another host has been attached since, so that one stays in place.
void HeadlessHost::detach() {
    if (host_attached() == this) host_detach();
}

// ---- Serving -------------------------------------------------------------------------------

void HeadlessHost::serve_inline(bool inline_serving) {
    std::lock_guard<std::mutex> lock(mutex_);
    inline_serving_ = inline_serving;
}

// In inline mode the message is served on the calling thread; otherwise it is only counted, for
// serve_next() to take up. The mode is read under the lock but serving happens outside it, because
// the mutex is not recursive and handlers such as key_queue_empty() take it.
void HeadlessHost::message_pending() {
    bool serve_now = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        serve_now = inline_serving_;
        if (!serve_now) ++posted_;
    }
    if (serve_now) {
        // Nothing to do when the message was served meanwhile.
        (void)host_serve_pending();
    } else {
        posted_changed_.notify_all();
    }
}

// Blocks until a post is counted, then uses up exactly one: after three posts and two calls,
// posted_unserved() gives 1. The result is false without waiting when this host is not attached,
// and also when the serving call returns anything but 1.
bool HeadlessHost::serve_next() {
    {
        if (host_attached() != this) return false;
        std::unique_lock<std::mutex> lock(mutex_);
        posted_changed_.wait(lock, [&] { return posted_ > 0; });
        --posted_;
    }
    return host_serve_pending() == 1;
}

int HeadlessHost::posted_unserved() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return posted_;
}

// Waits without lowering the count, so the post is still there for serve_next().
void HeadlessHost::wait_posted() {
    std::unique_lock<std::mutex> lock(mutex_);
    posted_changed_.wait(lock, [&] { return posted_ > 0; });
}

bool HeadlessHost::on_window_thread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::this_thread::get_id() == window_thread_;
}

// ---- Display -------------------------------------------------------------------------------

void HeadlessHost::note(const HostMessage& message) {
    ++handled_;
    // The log keeps the earliest messages once full, while handled_ goes on counting.
    if (log_.size() < LOG_LIMIT) log_.push_back(message);
}

uint16_t HeadlessHost::pixel(int32_t x, int32_t y) const {
    return lcd_buffer_pixel(*lcd_, x, y);
}

void HeadlessHost::set_lcd_off(bool off) {
    lcd_->lcd_off = off ? 1 : 0;
}

void HeadlessHost::blink_cursor(int on) {
    if (lcd_cursor.visible.load() == 0) return;
    int32_t x = lcd_cursor.column.load();
    int32_t y = lcd_cursor.row.load();
    // A text cursor's position is in character cells and is scaled to pixels; a pixel cursor's
    // position is used as it is.
    if (lcd_cursor.pixel_cursor.load() == 0) {
        x *= LCD_TEXT_CELL_WIDTH;
        y *= LCD_TEXT_CELL_HEIGHT;
    }
    lcd_draw_cursor(*lcd_, on, lcd_cursor.shape.load(), x, y);
}

bool HeadlessHost::blink_step() {
    return lcd_blink_step(blink_, *lcd_);
}

void HeadlessHost::clear_log() {
    log_.clear();
    handled_ = 0;
    keys_taken_.clear();
}

void HeadlessHost::lcd_refresh_all() {
    note(HostMessage{HOST_MSG_LCD_REFRESH_ALL, {0, 0, 0, 0}});
    lcd_copy_vram_to_buffer(*lcd_);
}

void HeadlessHost::lcd_refresh_rows(int32_t first, int32_t last) {
    note(HostMessage{HOST_MSG_LCD_REFRESH_ROWS, {first, last, 0, 0}});
    // The row range is only logged; the copy is the same full one as in lcd_refresh_all().
    lcd_copy_vram_to_buffer(*lcd_);
}

void HeadlessHost::lcd_refresh_rect(const LcdRect& rect) {
    note(HostMessage{HOST_MSG_LCD_REFRESH_RECT, {rect.x, rect.y, rect.width, rect.height}});
    // Nothing to repaint without a window.
    (void)lcd_take_sent_pixels(*lcd_);
}

void HeadlessHost::lcd_set_pixel(int32_t x, int32_t y, uint16_t colour) {
    note(HostMessage{HOST_MSG_LCD_SET_PIXEL, {x, y, colour, 0}});
    lcd_buffer_set_pixel(*lcd_, x, y, colour);
}

// ---- Keys ----------------------------------------------------------------------------------

void HeadlessHost::set_key_sink(HeadlessKeySink sink) {
    key_sink_ = sink;
}

void HeadlessHost::script_keys(const std::vector<ScriptedKey>& keys) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_.insert(script_.end(), keys.begin(), keys.end());
}

void HeadlessHost::clear_script() {
    std::lock_guard<std::mutex> lock(mutex_);
    script_.clear();
}

size_t HeadlessHost::scripted_keys_left() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return script_.size();
}

uint64_t HeadlessHost::idle_count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return idle_count_;
}

// Pass an idle_count() read before the action to wait for; an idle report that comes before this
// call is then not missed. With after at 4 it returns true once the count reaches 5, or false on
// timeout.
bool HeadlessHost::wait_idle_after(uint64_t after, uint32_t timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return idle_changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                  [&] { return idle_count_ > after; });
}

void HeadlessHost::set_key_report_observer(std::function<void(const HostMessage&)> observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    key_report_observer_ = std::move(observer);
}

// The observer is copied under the lock and called outside it, so it may script keys or replace
// itself without deadlock.
void HeadlessHost::report_key_wait(const HostMessage& message) {
    std::function<void(const HostMessage&)> observer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        observer = key_report_observer_;
    }
    if (observer) observer(message);
}

void HeadlessHost::key_queue_empty() {
    note(HostMessage{HOST_MSG_KEY_QUEUE_EMPTY, {0, 0, 0, 0}});
    // The observer runs before the script is looked at, so keys it adds can be delivered in this
    // same report.
    report_key_wait(HostMessage{HOST_MSG_KEY_QUEUE_EMPTY, {0, 0, 0, 0}});
    ScriptedKey key{};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (key_sink_ == nullptr || script_.empty()) {
            // Idle means there was no sink or no key left; a key refused by the sink does not
            // count.
            ++idle_count_;
            idle_changed_.notify_all();
            return;
        }
        // Only copied here; it leaves the script once the sink has accepted it.
        key = script_.front();
    }
    // A full queue keeps the key for the next report.
    if (key_sink_(key.column, key.row, key.code) == 1) {
        std::lock_guard<std::mutex> lock(mutex_);
        script_.pop_front();
    }
}

void HeadlessHost::key_taken(int32_t column, int32_t row) {
    note(HostMessage{HOST_MSG_KEY_TAKEN, {column, row, 0, 0}});
    report_key_wait(HostMessage{HOST_MSG_KEY_TAKEN, {column, row, 0, 0}});
    keys_taken_.push_back(ScriptedKey{column, row, 0});
}

// ---- Clock and timers ----------------------------------------------------------------------

void HeadlessHost::advance_clock(uint32_t ms) {
    const uint64_t until = clock_.load() + ms;
    // On other threads only the clock moves, and timers that fall due wait for the next advance on
    // the window thread.
    if (on_window_thread()) run_due_timers(until);
    clock_.store(until);
}

// Runs due timers one at a time, earliest first, moving the clock to each due time. From clock 0
// with an interval of 100 and until at 250, the handler runs at 100 and 200, and the next due time
// is 300. An interval of 0 is rescheduled as 1, since otherwise the timer would stay due and the
// loop would not end.
void HeadlessHost::run_due_timers(uint64_t until) {
    for (;;) {
        int32_t id = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto next = timers_.end();
            // The search starts afresh each round because the last handler may have changed the
            // timers.
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->second.due <= until &&
                    (next == timers_.end() || it->second.due < next->second.due)) {
                    next = it;
                }
            }
            if (next == timers_.end()) return;
            // The clock is not moved back for an overdue timer. One due at 100 with interval 100,
            // found at clock 350, runs once and is next due at 450.
            if (next->second.due > clock_.load()) clock_.store(next->second.due);
            // Missed periods fold into this one run.
            next->second.due = clock_.load() + std::max<uint32_t>(next->second.interval, 1);
            id = next->first;
        }
        // Outside the lock: the handler may set or kill timers.
        timer_window_callback(id);
    }
}

uint64_t HeadlessHost::clock_ms() const {
    return clock_.load();
}

void HeadlessHost::set_calendar_base(int64_t seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    calendar_base_ = seconds;
}

bool HeadlessHost::timer_active(int32_t window_timer_id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timers_.count(window_timer_id) != 0;
}

int HeadlessHost::timer_set_calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timer_set_calls_;
}

bool HeadlessHost::timer_set(int32_t window_timer_id, uint32_t interval_ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++timer_set_calls_;
    // Setting an id that is already active replaces its interval and restarts its period from now.
    timers_[window_timer_id] = Timer{interval_ms, clock_.load() + interval_ms};
    return true;
}

void HeadlessHost::timer_kill(int32_t window_timer_id) {
    std::lock_guard<std::mutex> lock(mutex_);
    timers_.erase(window_timer_id);
}

uint32_t HeadlessHost::tick_count_ms() {
    // The cast wraps to 0 after 2^32 ms, about 49.7 simulated days, so compare ticks by unsigned
    // subtraction.
    return static_cast<uint32_t>(clock_.load());
}

uint64_t HeadlessHost::counter_ns() {
    if (real_sleep_.load()) return CalcHost::counter_ns();
    // Each call moves the counter on by one step, so code polling it sees time pass without real
    // waiting. fetch_add returns the old value, hence the second addition.
    return counter_.fetch_add(COUNTER_STEP_NS) + COUNTER_STEP_NS;
}

int64_t HeadlessHost::calendar_time_s() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only whole simulated seconds count: a clock of 2500 adds 2 to the base.
    return calendar_base_ + static_cast<int64_t>(clock_.load() / 1000);
}

void HeadlessHost::set_sleep_observer(std::function<void(uint64_t clock_ms)> observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    sleep_observer_ = std::move(observer);
}

// The clock moves first, so on the window thread due timers run inside the sleep and the observer
// sees the time after it. Real time passes only when real_sleep_ is set.
void HeadlessHost::sleep_ms(uint32_t ms) {
    advance_clock(ms);
    std::function<void(uint64_t)> observer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        observer = sleep_observer_;
    }
    if (observer) observer(clock_.load());
    if (real_sleep_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- Debug output ----------------------------------------------------------------------------

void HeadlessHost::debug_output(const char* text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (debug_lines_.size() < LOG_LIMIT) debug_lines_.emplace_back(text);
}

// Returns a copy, so the caller can read it while other threads add lines.
std::vector<std::string> HeadlessHost::debug_lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return debug_lines_;
}

// ---- Folders -------------------------------------------------------------------------------

void HeadlessHost::use_backup_root(bool backup) {
    std::lock_guard<std::mutex> lock(mutex_);
    backup_root_ = backup;
}

namespace {

// The folder, created when missing; empty when it cannot be.
std::filesystem::path made_folder(const std::filesystem::path& folder) {
    if (folder.empty()) return {};
    std::error_code error;
    // The error_code form reports a failure through error instead of throwing; a folder that
    // already exists is no error.
    std::filesystem::create_directories(folder, error);
    return error ? std::filesystem::path{} : folder;
}

}  // namespace

std::filesystem::path HeadlessHost::user_folder() {
    return made_folder(user_folder_);
}

std::filesystem::path HeadlessHost::storage_root() {
    bool backup = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        backup = backup_root_;
    }
    // Without this check the joined path would be relative and the folder would be created in the
    // working directory.
    if (user_folder_.empty()) return {};
    return made_folder(user_folder_ / (backup ? "BackupUserData" : "FLASH_Folder"));
}
