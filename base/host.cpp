// The message transport between the calculator thread and the host's window thread, the copy of
// Vram into the host's LcdBuffer, the rectangle of pixels sent straight to the host, and the
// blinking cursor's painter.
#include "base/host.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "base/display.h"

std::atomic<uint8_t> lcd_reverse_display{0};
std::atomic<int32_t> key_log_playback_flag{0};
LcdCursorState lcd_cursor{{0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {7}};

namespace {

uint64_t monotonic_ns() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

// ---- Transport -------------------------------------------------------------------------------

struct Transport {
    std::mutex mutex;
    std::condition_variable changed;
    CalcHost* host = nullptr;
    std::thread::id window_thread;
    // Raised by every attach and detach: a waiter of an older generation gives up.
    uint64_t generation = 0;
    // The one posted message; the sender waits until served reaches its sequence number.
    bool has_pending = false;
    bool serving = false;
    HostMessage pending{};
    uint64_t posted = 0;
    uint64_t served = 0;
    // Round trips to a host other than the window thread's own, for the display path's meters.
    uint64_t round_trips = 0;
    // Calls into the host in progress on any thread; detach waits for the other threads' ones.
    int calls_in_flight = 0;
};

Transport& transport() {
    static Transport t;
    return t;
}

// Calls into the host made by this thread that are still in progress.
thread_local int calls_on_this_thread = 0;

// Keeps the host alive for one call made outside the lock: host_detach waits for it.
class HostCall {
  public:
    HostCall() {
        Transport& t = transport();
        std::lock_guard<std::mutex> lock(t.mutex);
        host_ = t.host;
        if (host_ != nullptr) {
            ++t.calls_in_flight;
            ++calls_on_this_thread;
        }
    }
    ~HostCall() {
        if (host_ == nullptr) return;
        Transport& t = transport();
        std::lock_guard<std::mutex> lock(t.mutex);
        --t.calls_in_flight;
        --calls_on_this_thread;
        t.changed.notify_all();
    }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    CalcHost* host() const { return host_; }

  private:
    CalcHost* host_;
};

void dispatch(CalcHost& host, const HostMessage& m) {
    switch (m.id) {
        case HOST_MSG_LCD_REFRESH_ALL:
            host.lcd_refresh_all();
            break;
        case HOST_MSG_LCD_REFRESH_ROWS:
            host.lcd_refresh_rows(m.args[0], m.args[1]);
            break;
        case HOST_MSG_LCD_REFRESH_RECT:
            host.lcd_refresh_rect(LcdRect{m.args[0], m.args[1], m.args[2], m.args[3]});
            break;
        case HOST_MSG_LCD_SET_PIXEL:
            host.lcd_set_pixel(m.args[0], m.args[1], static_cast<uint16_t>(m.args[2]));
            break;
        case HOST_MSG_KEY_TAKEN:
            host.key_taken(m.args[0], m.args[1]);
            break;
        case HOST_MSG_KEY_QUEUE_EMPTY:
            // A refresh the key wait asked for comes with its report (one round trip).
            if (m.args[2] != 0) host.lcd_refresh_all();
            host.key_queue_empty();
            // The key wait's report carries the last key taken, so that it costs one round trip.
            if (m.args[0] != 0 || m.args[1] != 0) host.key_taken(m.args[0], m.args[1]);
            break;
        default:
            break;
    }
}

// Caller holds the lock.
void detach_locked(Transport& t, std::unique_lock<std::mutex>& lock) {
    t.host = nullptr;
    t.has_pending = false;
    ++t.generation;
    t.changed.notify_all();
    t.changed.wait(lock, [&] { return t.calls_in_flight == calls_on_this_thread; });
}

constexpr size_t DEBUG_TEXT_BYTES = 1024;
constexpr uint8_t CALC_EXPONENT = 0x0F;  // the calculator's exponent mark
constexpr uint8_t CALC_NEGATIVE = 0x87;  // and its negative sign

// ---- Copy state (window thread) -----------------------------------------------------------------

// A rectangle as {x, y, width, height}; empty when width or height is 0.
struct Area {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

Area area_union(const Area& a, const Area& b) {
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const int32_t left = std::min(a.x, b.x);
    const int32_t top = std::min(a.y, b.y);
    const int32_t right = std::max(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::max(a.y + a.height, b.y + b.height);
    return Area{left, top, right - left, bottom - top};
}

Area area_clip(const Area& a) {
    const int32_t left = std::max(a.x, 0);
    const int32_t top = std::max(a.y, 0);
    const int32_t right = std::min(a.x + a.width, DISP_WIDTH);
    const int32_t bottom = std::min(a.y + a.height, DISP_HEIGHT);
    if (right <= left || bottom <= top) return Area{};
    return Area{left, top, right - left, bottom - top};
}

struct CopyState {
    // The buffer the last copy went to; another buffer gets a whole copy.
    const LcdBuffer* last_buffer = nullptr;
    // The reverse switch of the last copy; a change recopies everything.
    uint8_t last_reverse = 0;
    // Set by attach and reset: the next copy takes all of Vram.
    bool stale = true;
    // Parts of the buffer written from the window side (single pixels, the cursor), which
    // therefore differ from Vram until the next copy covers them.
    Area window_written;
};

CopyState copy_state;

void note_window_write(const Area& a) {
    copy_state.window_written = area_union(copy_state.window_written, area_clip(a));
}

LcdRect rect_of(const Area& a) {
    if (a.width <= 0 || a.height <= 0) return LcdRect{0, 0, 0, 0};
    return LcdRect{a.x, a.y, a.width, a.height};
}

bool same_word(const uint8_t* a, const uint8_t* b) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
}

// Copies the area of Vram into the buffer (complemented when reverse is 1) and answers the
// bounding box of the pixels whose bytes it changed: a screen drawn again as it was changes
// nothing that needs painting.
Area copy_rows(LcdBuffer& buffer, const Area& area, uint8_t reverse) {
    const size_t from = static_cast<size_t>(area.x) * 2;
    const size_t bytes = static_cast<size_t>(area.width) * 2;
    uint8_t row_bytes[VRAM_ROW_BYTES];
    size_t left = bytes;
    size_t right = 0;  // one past the last differing byte
    int32_t top = -1;
    int32_t bottom = -1;
    for (int32_t row = area.y; row < area.y + area.height; ++row) {
        const size_t start = static_cast<size_t>(row) * VRAM_ROW_BYTES + from;
        const uint8_t* source = Vram + start;
        if (reverse != 0) {
            for (size_t i = 0; i < bytes; ++i) row_bytes[i] = static_cast<uint8_t>(~source[i]);
            source = row_bytes;
        }
        uint8_t* target = buffer.pixels + start;
        if (std::memcmp(source, target, bytes) == 0) continue;
        // The rows differ: the first and the last differing byte, looked for eight bytes at a
        // time and then byte by byte.
        size_t first = 0;
        while (bytes - first >= sizeof(uint64_t) && same_word(source + first, target + first)) {
            first += sizeof(uint64_t);
        }
        while (source[first] == target[first]) ++first;
        size_t last = bytes;
        while (last - first >= sizeof(uint64_t) &&
               same_word(source + last - sizeof(uint64_t), target + last - sizeof(uint64_t))) {
            last -= sizeof(uint64_t);
        }
        while (source[last - 1] == target[last - 1]) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0) top = row;
        bottom = row;
        std::memcpy(target + first, source + first, last - first);
    }
    if (top < 0) return Area{};
    // Byte offsets to whole pixels.
    const int32_t x0 = area.x + static_cast<int32_t>(left / 2);
    const int32_t x1 = area.x + static_cast<int32_t>((right + 1) / 2);
    return Area{x0, top, x1 - x0, bottom - top + 1};
}

// ---- Pixels sent straight, until the host takes them
// ---------------------------------------------

// Written on the calculator thread by lcd_put_pixel; read and emptied on the window thread only
// inside a display handler, while the calculator thread waits (the rule that Vram follows).
struct SentPixels {
    uint16_t colour[DISP_HEIGHT][DISP_WIDTH];
    uint8_t waiting[DISP_HEIGHT][DISP_WIDTH];  // 1: the colour is not in the host's copy yet
    Area area;                                 // bounding box of the waiting pixels
};

SentPixels& sent_pixels() {
    static SentPixels pixels{};
    return pixels;
}

bool sent_pixels_waiting() {
    const Area& a = sent_pixels().area;
    return a.width > 0 && a.height > 0;
}

// Stores the waiting pixels into the buffer (as they were sent, never complemented) and answers
// the area they cover.
Area take_sent_pixels(LcdBuffer& buffer) {
    SentPixels& p = sent_pixels();
    const Area a = p.area;
    for (int32_t y = a.y; y < a.y + a.height; ++y) {
        for (int32_t x = a.x; x < a.x + a.width; ++x) {
            if (p.waiting[y][x] == 0) continue;
            p.waiting[y][x] = 0;
            lcd_buffer_set_pixel(buffer, x, y, p.colour[y][x]);
        }
    }
    p.area = Area{};
    return a;
}

// ---- Rectangle of sent pixels (calculator thread)
// ------------------------------------------------

constexpr LcdRect EMPTY_RECT{-1, -1, -1, -1};
LcdRect sent_rect = EMPTY_RECT;

void grow_sent_rect(int32_t x, int32_t y) {
    if (sent_rect.width < 0) {
        sent_rect = LcdRect{x, y, 1, 1};
        return;
    }
    // A negative coordinate never moves an edge.
    if (x >= 0) {
        if (x < sent_rect.x) {
            sent_rect.width += sent_rect.x - x;
            sent_rect.x = x;
        } else if (x >= sent_rect.x + sent_rect.width) {
            sent_rect.width = x - sent_rect.x + 1;
        }
    }
    if (y >= 0) {
        if (y < sent_rect.y) {
            sent_rect.height += sent_rect.y - y;
            sent_rect.y = y;
        } else if (y >= sent_rect.y + sent_rect.height) {
            sent_rect.height = y - sent_rect.y + 1;
        }
    }
}

// ---- Cursor patterns ---------------------------------------------------------------------------

constexpr int32_t CURSOR_TALL = 22;
constexpr int32_t CURSOR_LOW_LIMIT = 18;  // heights up to this take the narrow forms
constexpr int32_t SMALL_ARROW_ROWS = 16;

// A right-pointing arrow: a bar of bar_width columns down the box, and a triangle whose rows
// first..last widen by two pixels a row up to the middle and narrow again after it.
int arrow_pattern(int32_t row, int32_t column, int32_t bar_width, int32_t first, int32_t last) {
    if (column < 0) return 0;
    if (column < bar_width) return 1;
    if (row < first || row > last) return 0;
    const int32_t from_edge = std::min(row - first, last - row);
    return column < bar_width + 2 * (from_edge + 1) ? 1 : 0;
}

int small_arrow_pattern(int32_t row, int32_t column) {
    if (row < 0 || row >= SMALL_ARROW_ROWS || column >= 12) return 0;
    return arrow_pattern(row, column, 2, 3, 12);
}

bool solid_shape(int shape) {
    return shape == 0 || shape == 8 || shape == 24;
}

}  // namespace

// ---- Attaching and serving ----------------------------------------------------------------------

void host_attach(CalcHost* host) {
    Transport& t = transport();
    std::unique_lock<std::mutex> lock(t.mutex);
    if (t.host != nullptr) detach_locked(t, lock);
    t.host = host;
    t.window_thread = std::this_thread::get_id();
    ++t.generation;
    copy_state.stale = true;
}

void host_detach() {
    Transport& t = transport();
    std::unique_lock<std::mutex> lock(t.mutex);
    if (t.host != nullptr) detach_locked(t, lock);
}

CalcHost* host_attached() {
    Transport& t = transport();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.host;
}

int host_serve_pending() {
    Transport& t = transport();
    std::unique_lock<std::mutex> lock(t.mutex);
    if (!t.has_pending || t.serving || t.host == nullptr) return 0;
    const HostMessage message = t.pending;
    const uint64_t sequence = t.posted;
    const uint64_t generation = t.generation;
    CalcHost* host = t.host;
    t.serving = true;
    lock.unlock();
    dispatch(*host, message);
    lock.lock();
    t.serving = false;
    if (t.generation == generation) {
        t.served = sequence;
        t.has_pending = false;
    }
    t.changed.notify_all();
    return 1;
}

// ---- Calling the host
// ----------------------------------------------------------------------------

namespace {

// Set by lcd_request_full_update_before_key_wait: a whole-display refresh not sent yet.
std::atomic<bool> full_update_waiting{false};

int send_message(const HostMessage& message);

// The waiting refresh goes first, so that the host sees the messages in the order asked for.
void send_waiting_update() {
    if (full_update_waiting.exchange(false)) {
        (void)send_message(HostMessage{HOST_MSG_LCD_REFRESH_ALL, {0, 0, 0, 0}});
    }
}

}  // namespace

int host_send(const HostMessage& message) {
    send_waiting_update();
    return send_message(message);
}

namespace {

int send_message(const HostMessage& message) {
    Transport& t = transport();
    std::unique_lock<std::mutex> lock(t.mutex);
    if (t.host == nullptr) return 0;
    if (std::this_thread::get_id() == t.window_thread) {
        // The window thread cannot wait for itself: handle the message here.
        CalcHost* host = t.host;
        lock.unlock();
        dispatch(*host, message);
        return 1;
    }
    const uint64_t generation = t.generation;
    // One message at a time, should several threads send.
    t.changed.wait(lock, [&] { return !t.has_pending || t.generation != generation; });
    if (t.generation != generation) return 0;
    t.pending = message;
    t.has_pending = true;
    ++t.round_trips;
    const uint64_t sequence = ++t.posted;
    CalcHost* host = t.host;
    ++t.calls_in_flight;
    ++calls_on_this_thread;
    lock.unlock();
    host->message_pending();
    lock.lock();
    --t.calls_in_flight;
    --calls_on_this_thread;
    t.changed.notify_all();
    t.changed.wait(lock, [&] { return t.served >= sequence || t.generation != generation; });
    return t.served >= sequence ? 1 : 0;
}

}  // namespace

void host_report_key_queue_empty(int32_t last_column, int32_t last_row) {
    // Pixels sent straight since the last refresh are shown before the host hears of the wait.
    lcd_flush_sent_pixels();
    // Without a host the report goes nowhere, as documented. One message: the host hears of
    // the refresh asked for before the wait and of the key taken from the same round trip.
    const int32_t refresh = full_update_waiting.exchange(false) ? 1 : 0;
    (void)send_message(HostMessage{HOST_MSG_KEY_QUEUE_EMPTY, {last_column, last_row, refresh, 0}});
}

void host_send_waiting_update() {
    send_waiting_update();
}

uint64_t host_round_trips() {
    Transport& t = transport();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.round_trips;
}

uint32_t host_tick_count_ms() {
    const HostCall call;
    if (call.host() != nullptr) return call.host()->tick_count_ms();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

uint64_t host_counter_ns() {
    const HostCall call;
    if (call.host() != nullptr) return call.host()->counter_ns();
    return monotonic_ns();
}

uint64_t CalcHost::counter_ns() {
    return monotonic_ns();
}

int64_t host_calendar_time_s() {
    const HostCall call;
    if (call.host() != nullptr) return call.host()->calendar_time_s();
    return static_cast<int64_t>(std::time(nullptr));
}

void host_sleep_ms(uint32_t ms) {
    // What the calculator asked to show is shown before it sleeps.
    send_waiting_update();
    const HostCall call;
    if (call.host() != nullptr) {
        call.host()->sleep_ms(ms);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

std::filesystem::path host_user_folder() {
    const HostCall call;
    return call.host() != nullptr ? call.host()->user_folder() : std::filesystem::path{};
}

int32_t host_saved_language() {
    const HostCall call;
    return call.host() != nullptr ? call.host()->saved_language() : -1;
}

void host_restore_saved_state() {
    const HostCall call;
    if (call.host() != nullptr) call.host()->restore_saved_state();
}

std::filesystem::path host_storage_root() {
    const HostCall call;
    return call.host() != nullptr ? call.host()->storage_root() : std::filesystem::path{};
}

bool host_timer_set(int32_t window_timer_id, uint32_t interval_ms) {
    const HostCall call;
    return call.host() != nullptr && call.host()->timer_set(window_timer_id, interval_ms);
}

void host_timer_kill(int32_t window_timer_id) {
    const HostCall call;
    if (call.host() != nullptr) call.host()->timer_kill(window_timer_id);
}

void debug_trace_text(const uint8_t* text) {
    char line[DEBUG_TEXT_BYTES];
    size_t n = 0;
    for (; text != nullptr && text[n] != 0 && n < DEBUG_TEXT_BYTES - 1; ++n) {
        const uint8_t c = text[n];
        line[n] = c == CALC_EXPONENT ? 'E' : c == CALC_NEGATIVE ? '-' : static_cast<char>(c);
    }
    line[n] = 0;
    const HostCall call;
    if (call.host() != nullptr) {
        call.host()->debug_output(line);
    } else {
        std::fprintf(stderr, "%s\n", line);
    }
}

// ---- Display transfer ---------------------------------------------------------------------------

void lcd_request_full_update() {
    // Without a host a refresh goes nowhere, as documented.
    (void)host_send(HostMessage{HOST_MSG_LCD_REFRESH_ALL, {0, 0, 0, 0}});
}

void lcd_request_full_update_before_key_wait() {
    full_update_waiting.store(true);
}

void lcd_request_rows_update(int32_t first, int32_t last) {
    (void)host_send(HostMessage{HOST_MSG_LCD_REFRESH_ROWS, {first, last, 0, 0}});
}

void lcd_put_pixel(int32_t x, int32_t y, uint16_t colour) {
    grow_sent_rect(x, y);
    // Pixels off the display are ignored, as the host ignores them.
    if (x < 0 || x >= DISP_WIDTH || y < 0 || y >= DISP_HEIGHT) return;
    SentPixels& p = sent_pixels();
    p.colour[y][x] = colour;
    p.waiting[y][x] = 1;
    p.area = area_union(p.area, Area{x, y, 1, 1});
}

void lcd_flush_dirty_rect() {
    const LcdRect r = sent_rect;
    if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0) return;
    (void)host_send(HostMessage{HOST_MSG_LCD_REFRESH_RECT, {r.x, r.y, r.width, r.height}});
}

void lcd_flush_sent_pixels() {
    if (!sent_pixels_waiting()) return;
    const Area a = sent_pixels().area;
    (void)host_send(HostMessage{HOST_MSG_LCD_REFRESH_RECT, {a.x, a.y, a.width, a.height}});
}

LcdRect lcd_take_sent_pixels(LcdBuffer& buffer) {
    return rect_of(take_sent_pixels(buffer));
}

void lcd_dirty_rect_reset() {
    sent_rect = EMPTY_RECT;
}

LcdRect lcd_dirty_rect() {
    return sent_rect;
}

LcdRect lcd_copy_vram_to_buffer(LcdBuffer& buffer) {
    // Pixels sent straight come first, so that Vram replaces them where it is copied, as it
    // replaces every pixel written from the window side.
    const Area sent = take_sent_pixels(buffer);
    if (buffer.lcd_off != 0) return rect_of(sent);
    const uint8_t reverse = lcd_reverse_display.load() == 1 ? 1 : 0;
    Area area;
    if (copy_state.stale || copy_state.last_buffer != &buffer ||
        copy_state.last_reverse != reverse) {
        area = Area{0, 0, DISP_WIDTH, DISP_HEIGHT};
    } else {
        const DispDirtyRect changed = disp_dirty_rect();
        area = area_union(copy_state.window_written,
                          area_clip(Area{changed.x, changed.y, changed.width, changed.height}));
    }
    const Area differed = copy_rows(buffer, area, reverse);
    disp_dirty_clear();
    copy_state.window_written = Area{};
    copy_state.stale = false;
    copy_state.last_buffer = &buffer;
    copy_state.last_reverse = reverse;
    return rect_of(area_union(differed, sent));
}

void lcd_buffer_set_pixel(LcdBuffer& buffer, int32_t x, int32_t y, uint16_t colour) {
    if (x < 0 || x >= DISP_WIDTH || y < 0 || y >= DISP_HEIGHT) return;
    uint8_t* p = buffer.pixels + static_cast<size_t>(y) * VRAM_ROW_BYTES + 2 * x;
    p[0] = static_cast<uint8_t>(colour >> 8);
    p[1] = static_cast<uint8_t>(colour);
    if (&buffer == copy_state.last_buffer) note_window_write(Area{x, y, 1, 1});
}

uint16_t lcd_buffer_pixel(const LcdBuffer& buffer, int32_t x, int32_t y) {
    if (x < 0 || x >= DISP_WIDTH || y < 0 || y >= DISP_HEIGHT) return 0;
    const uint8_t* p = buffer.pixels + static_cast<size_t>(y) * VRAM_ROW_BYTES + 2 * x;
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// ---- Cursor ------------------------------------------------------------------------------------

void lcd_set_cursor(int32_t x, int32_t top, int32_t y, int32_t height) {
    lcd_cursor.column.store(std::clamp(x, 0, DISP_WIDTH - 1));
    lcd_cursor.row.store(std::clamp(y, 0, DISP_CONTENT_HEIGHT - 1));
    lcd_cursor.pixel_top.store(top);
    lcd_cursor.pixel_height.store(height);
    lcd_cursor.pixel_cursor.store(1);
    lcd_cursor.visible.store(1);
}

int lcd_draw_cursor_shape(int32_t row, int32_t column, int shape) {
    if (row < 0 || row >= CURSOR_TALL || column < 0 || column >= 18) return 0;
    switch (shape) {
        case 16:
        case 17:
        case 18:
        case 20:
            // A black block with a white column on each side.
            return column >= 1 && column <= 16 ? 1 : 0;
        case 64:
            return arrow_pattern(row, column, 4, 4, 17);
        default:
            return 0;
    }
}

namespace {

// Where the cursor of a shape at content position (x, y) lies, by the cursor words now.
LcdCursorBox cursor_box(int shape, int32_t x, int32_t y) {
    const bool pixel = lcd_cursor.pixel_cursor.load() != 0;
    int32_t top = y;
    int32_t height = CURSOR_TALL;
    if (pixel && (shape == 0 || shape == 8 || shape == 64)) {
        height = lcd_cursor.pixel_height.load();
        if (shape != 64) top = lcd_cursor.pixel_top.load();
    }
    if (shape == 8 || shape == 24) height += 2;
    const bool low = height <= CURSOR_LOW_LIMIT;
    const int32_t width = solid_shape(shape) ? (low ? 2 : 3) : (low ? 12 : 18);
    if (shape == 64 && !low) height = CURSOR_TALL;
    return LcdCursorBox{x, top + DISP_STATUS_ROWS, width, height, shape};
}

// Writes the colour colour_at(row, column, x, y) gives into each pixel of the box that lies on
// the display.
template <typename ColourAt>
void fill_box(LcdBuffer& buffer, const LcdCursorBox& box, ColourAt colour_at) {
    for (int32_t r = 0; r < box.height; ++r) {
        const int32_t sy = box.y + r;
        if (sy < 0 || sy >= DISP_HEIGHT) continue;
        for (int32_t c = 0; c < box.width; ++c) {
            const int32_t sx = box.x + c;
            if (sx < 0 || sx >= DISP_WIDTH) continue;
            lcd_buffer_set_pixel(buffer, sx, sy, colour_at(r, c, sx, sy));
        }
    }
}

// Puts the Vram pixels of the box back into the buffer.
void erase_box(LcdBuffer& buffer, const LcdCursorBox& box) {
    fill_box(buffer, box,
             [](int32_t, int32_t, int32_t x, int32_t y) { return disp_vram_get(x, y); });
}

void paint_box(LcdBuffer& buffer, const LcdCursorBox& box) {
    const int shape = box.shape;
    const bool solid = solid_shape(shape);
    const bool small_arrow = shape == 64 && box.height <= CURSOR_LOW_LIMIT;
    const uint16_t ink = disp_palette_color(lcd_cursor.colour_code.load());
    const uint16_t back =
        shape == 64 ? disp_palette_color(lcd_cursor.back_colour_code.load()) : RGB565_WHITE;
    fill_box(buffer, box, [&](int32_t r, int32_t c, int32_t, int32_t) -> uint16_t {
        if (solid) return ink;
        const int set =
            small_arrow ? small_arrow_pattern(r, c) : lcd_draw_cursor_shape(r, c, shape);
        return set != 0 ? RGB565_BLACK : back;
    });
}

}  // namespace

void lcd_draw_cursor(LcdBuffer& buffer, int on, int shape, int32_t x, int32_t y) {
    const LcdCursorBox box = cursor_box(shape, x, y);
    if (on == 0) {
        erase_box(buffer, box);
    } else {
        paint_box(buffer, box);
    }
}

bool lcd_blink_step(LcdBlinkState& state, LcdBuffer& buffer) {
    const bool visible = lcd_cursor.visible.load() != 0;
    const int shape = lcd_cursor.shape.load();
    int32_t x = lcd_cursor.column.load();
    int32_t y = lcd_cursor.row.load();
    if (lcd_cursor.pixel_cursor.load() == 0) {
        x *= LCD_TEXT_CELL_WIDTH;
        y *= LCD_TEXT_CELL_HEIGHT;
    }
    const LcdCursorBox now = cursor_box(shape, x, y);
    bool changed = false;
    if (state.shown) {
        // The cursor shown is taken away where it was drawn: also when it was hidden, moved or
        // changed its shape since (another screen may show there now).
        erase_box(buffer, state.box);
        state.shown = false;
        changed = true;
        const bool same = now.x == state.box.x && now.y == state.box.y &&
                          now.width == state.box.width && now.height == state.box.height &&
                          now.shape == state.box.shape;
        if (visible && same) return true;  // the "off" half of the blink
    }
    if (!visible) return changed;
    paint_box(buffer, now);
    state.box = now;
    state.shown = true;
    return true;
}

// ---- Tests -------------------------------------------------------------------------------------

void lcd_cursor_reset() {
    lcd_cursor.column.store(0);
    lcd_cursor.row.store(0);
    lcd_cursor.shape.store(0);
    lcd_cursor.visible.store(0);
    lcd_cursor.pixel_cursor.store(0);
    lcd_cursor.pixel_top.store(0);
    lcd_cursor.pixel_height.store(0);
}

void host_reset() {
    host_detach();
    full_update_waiting.store(false);
    sent_rect = EMPTY_RECT;
    SentPixels& pixels = sent_pixels();
    std::memset(pixels.waiting, 0, sizeof pixels.waiting);
    pixels.area = Area{};
    lcd_reverse_display.store(0);
    key_log_playback_flag.store(0);
    lcd_cursor_reset();
    lcd_cursor.colour_code.store(0);
    lcd_cursor.back_colour_code.store(7);
    copy_state = CopyState{};
}
