// The host interface: everything the calculator side asks of the program that shows it. The
// desktop shell is one host, the headless test host (headless_host.h) another; the calculator
// side sees only this header.
//
// Two threads meet here. The window thread belongs to the host: it paints, takes input and runs
// timer handlers. The calculator thread runs the whole calculator side. They share:
//   - Vram, read by the host only while the calculator thread waits inside a synchronous
//     message (below), so Vram itself needs no lock;
//   - the key queue (its own module), which the host fills from the window thread;
//   - a few std::atomic words (the key-log playback flag, the reverse-display switch, the
//     cursor the shell blinks).
//
// Synchronous messages. The calculator thread posts one message and blocks until the window
// thread has handled it: it calls CalcHost::message_pending, the host arranges for its window
// thread to call host_serve_pending, which runs the matching CalcHost handler and releases the
// calculator thread. A message sent on the window thread itself is handled at once on that
// thread (nothing to wait for); a message sent while no host is attached goes nowhere and
// returns at once; host_detach releases a calculator thread that is still waiting.
//
// This module owns the message transport, the copy of Vram into the host's LcdBuffer, the
// rectangle of pixels sent straight to the host, and the blinking cursor's painter. It does not
// own Vram or its changed area (display.h), the key queue, or the calculator timers
// (timers.h), which use the host's timer callbacks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>

// ---- Messages from the calculator thread to the window thread ------------------------------

enum HostMessageId : int32_t {
    HOST_MSG_NONE = 0,
    HOST_MSG_LCD_REFRESH_ALL = 32868,   // no arguments
    HOST_MSG_LCD_REFRESH_ROWS = 32869,  // first row, last row (screen rows)
    HOST_MSG_LCD_REFRESH_RECT = 32873,  // x, y, width, height (screen coordinates)
    HOST_MSG_LCD_SET_PIXEL = 32874,     // x, y, RGB565 colour
    HOST_MSG_KEY_TAKEN = 32875,         // column, row of the last reported key position
    HOST_MSG_KEY_QUEUE_EMPTY = 32876,   // column, row of the last key taken, or 0, 0; then 1
                                        // when the whole display is refreshed first
};

// One message with its arguments, in the order of the comments above; unused ones are 0.
struct HostMessage {
    int32_t id;  // HostMessageId
    int32_t args[4];
};
static_assert(sizeof(HostMessage) == 20);

struct LcdRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(LcdRect) == 16);

// ---- The host's copy of the display --------------------------------------------------------

constexpr size_t LCD_PIXEL_BYTES = 165888;  // 384 x 216 RGB565, as in Vram

// The host's copy of the display, in the layout the shell keeps: a 4-byte head, the pixel
// bytes (rows of 768 bytes, high byte first), the cursor position and the LCD-off flag.
// Written on the window thread only.
struct LcdBuffer {
    uint32_t head;
    uint8_t pixels[LCD_PIXEL_BYTES];
    int32_t cursor_x;
    int32_t cursor_y;
    int32_t lcd_off;  // non-zero: nothing is copied from Vram, the host does not paint
};
static_assert(sizeof(LcdBuffer) == 165904);
static_assert(offsetof(LcdBuffer, pixels) == 4);

// ---- The host ------------------------------------------------------------------------------

// What a host implements. Each entry says who calls it, on which thread, whether it may block,
// and what its answer means. No entry may call back into the calculator side, except where
// its comment allows it.
class CalcHost {
  public:
    virtual ~CalcHost() = default;

    // -- Transport --

    // Called on the calculator thread right after it posted a message, before it starts
    // waiting. Must not block. The host arranges for host_serve_pending to run on its window
    // thread soon (post an event to its loop, signal a condition). A host driven from one
    // thread may call host_serve_pending from here directly: the handler then runs on the
    // calculator thread, which is waiting for it anyway.
    virtual void message_pending() = 0;

    // -- Display (handlers of synchronous messages) --
    // Called on the window thread from host_serve_pending (or on the thread that sent the
    // message when that is the window thread), while the calculator thread is blocked: Vram
    // may be read. May take as long as painting takes; must not wait for the calculator
    // thread.

    // HOST_MSG_LCD_REFRESH_ALL: copy Vram with lcd_copy_vram_to_buffer and repaint all rows.
    virtual void lcd_refresh_all() = 0;
    // HOST_MSG_LCD_REFRESH_ROWS: copy Vram with lcd_copy_vram_to_buffer and repaint screen
    // rows first..last.
    virtual void lcd_refresh_rows(int32_t first, int32_t last) = 0;
    // The two refreshes of Vram copy with lcd_copy_vram_to_buffer, which also stores the pixels
    // sent straight since the last copy and answers the rectangle of the buffer that changed:
    // nothing else needs repainting.
    // HOST_MSG_LCD_REFRESH_RECT: store the pixels sent straight with lcd_take_sent_pixels and
    // repaint that rectangle of the LcdBuffer and the one lcd_take_sent_pixels answers; copy
    // nothing from Vram.
    virtual void lcd_refresh_rect(const LcdRect& rect) = 0;
    // HOST_MSG_LCD_SET_PIXEL: store the colour at screen pixel (x, y) of the LcdBuffer (high
    // byte first; use lcd_buffer_set_pixel, which ignores positions outside the display) and
    // repaint it. The display transfer itself no longer sends it (lcd_put_pixel keeps pixels
    // for the next refresh).
    virtual void lcd_set_pixel(int32_t x, int32_t y, uint16_t colour) = 0;

    // -- Key source (handlers of synchronous messages, same thread rules as the display) --
    // The host feeds keys by putting them into the key queue from its window thread, at any
    // time; these two tell it where the calculator's key wait stands.

    // HOST_MSG_KEY_QUEUE_EMPTY: the calculator's key wait found the queue empty. A host that
    // plays keys back (a key log, a test script) puts its next key now; it may call the key
    // queue's put from here. When the message's third argument is 1, lcd_refresh_all is called
    // first, from the same message.
    virtual void key_queue_empty() = 0;
    // HOST_MSG_KEY_TAKEN, or HOST_MSG_KEY_QUEUE_EMPTY with arguments other than (0, 0): called
    // right after key_queue_empty, from the same message, when the last key put with the
    // remember flag has position (column, row) other than (0, 0).
    virtual void key_taken(int32_t column, int32_t row) = 0;

    // -- Timers --

    // Called on the calculator thread; must not block. Starts (or restarts) a repeating timer
    // of that id firing every interval_ms. From then on the host calls timer_window_callback
    // (timers.h) with the id on its window thread, concurrently with the calculator thread,
    // until timer_kill. Answers true when the timer was set, false when it could not be (the
    // calculator keeps its timer stopped).
    virtual bool timer_set(int32_t window_timer_id, uint32_t interval_ms) = 0;
    // Called on the calculator thread; must not block. Stops the timer; an unknown id is
    // ignored. A handler already running may finish.
    virtual void timer_kill(int32_t window_timer_id) = 0;

    // -- Clock and sleep --

    // Any thread; must not block. The millisecond tick count of a monotonic clock, wrapping at
    // 2^32. The busy indicator and the timers pace themselves by it (tick_count_ms, timers.h).
    virtual uint32_t tick_count_ms() = 0;
    // Any thread; must not block. A high-resolution counter that only grows, on which the
    // microsecond delay busy-waits (tick_delay_us, timers.h, calibrates it against the tick
    // count). By default the nanoseconds of the process's monotonic clock.
    virtual uint64_t counter_ns();
    // Any thread; must not block. Calendar time in seconds since 1970-01-01 UTC.
    virtual int64_t calendar_time_s() = 0;
    // Called on the calculator thread (the key wait's 10 ms before it looks at the queue and
    // before it takes a key that came; an idle key wait blocks without it). Blocks for about ms
    // milliseconds of the host's clock; a host with a simulated clock may just advance it.
    virtual void sleep_ms(uint32_t ms) = 0;

    // -- Debug output --

    // Any thread; must not block for long. One line of developer debug output (plain 8-bit
    // text, already converted by debug_trace_text). A host may drop it.
    virtual void debug_output(const char* text) = 0;

    // -- User folders --

    // Called on the calculator thread; may block for file-system work. The per-user folder of
    // the product, created when missing; an empty path when there is none.
    virtual std::filesystem::path user_folder() = 0;
    // Called on the calculator thread; may block for file-system work. The folder that stands
    // for the root of the storage memory: user_folder()/"FLASH_Folder", or
    // user_folder()/"BackupUserData" while the host switches its root there. (The calculator
    // side reads and writes the main-memory image in user_folder()/"BackupUserData" itself.)
    // Created when missing; an empty path when there is none.
    virtual std::filesystem::path storage_root() = 0;

    // -- Saved state at start --
    // Both are called on the calculator thread during its start (app_system_load), may block
    // for file-system work and must not send messages. A host without saved state keeps the
    // defaults.

    // The message language stored by the last run ("Lang" of the settings file), or -1.
    virtual int32_t saved_language() { return -1; }
    // Restores the rest of the settings file over the freshly reset settings, after the
    // calculator side has read main memory from the last run's image. Whatever is restored is
    // checked afterwards: a damaged main memory is reset with a notice.
    virtual void restore_saved_state() {}
};

// ---- Attaching and serving (host side) --------------------------------------------------------

// Makes host the host of the calculator side and the calling thread its window thread.
// Replaces a host attached before (as host_detach would). The whole copy of the display is
// stale for a new host, so the next copy takes all of Vram.
void host_attach(CalcHost* host);
// Detaches the host: later messages go nowhere, and a calculator thread waiting for a message
// returns. Call it on the window thread (then no handler is running) before the host is
// destroyed. Waits for calls into the host made on other threads (timer_set, sleep_ms, ...)
// to return.
void host_detach();
// The attached host; null when none.
CalcHost* host_attached();
// Window thread: handles the posted message, if any, through the host's handler and releases
// the calculator thread. Answers 1 when a message was handled, 0 when none was waiting.
[[nodiscard]] int host_serve_pending();

// ---- Calling the host (calculator side) -------------------------------------------------------

// Posts a message and waits until the window thread has handled it (see the top of this file).
// Answers 1 when a host handled it, 0 when it went nowhere (no host, or the host was detached
// while the caller waited).
[[nodiscard]] int host_send(const HostMessage& message);

// The pixels sent straight and not yet taken (lcd_flush_sent_pixels), then one
// HOST_MSG_KEY_QUEUE_EMPTY carrying (column, row) and the refresh waiting from
// lcd_request_full_update_before_key_wait, if any: its handler calls lcd_refresh_all for that
// refresh, key_queue_empty, then key_taken when (column, row) is not (0, 0). For the key
// queue's wait.
void host_report_key_queue_empty(int32_t last_column, int32_t last_row);
// Sends the refresh waiting from lcd_request_full_update_before_key_wait, if any. For the key
// queue's wait when it takes a key without reporting.
void host_send_waiting_update();

// The messages posted so far to an attached host and waited for (in the window, each one round
// trip to the window thread), for meters of the display path. Never reset.
[[nodiscard]] uint64_t host_round_trips();

// The host's clock and services; without a host: the process's monotonic clock (in
// milliseconds, and in nanoseconds for the counter), the system's calendar time, a real sleep,
// empty folders, timers that cannot be set.
uint32_t host_tick_count_ms();
uint64_t host_counter_ns();
int64_t host_calendar_time_s();
void host_sleep_ms(uint32_t ms);
std::filesystem::path host_user_folder();
std::filesystem::path host_storage_root();
[[nodiscard]] bool host_timer_set(int32_t window_timer_id, uint32_t interval_ms);
// The host's saved state (CalcHost::saved_language, restore_saved_state); without a host -1
// and nothing.
int32_t host_saved_language();
void host_restore_saved_state();
void host_timer_kill(int32_t window_timer_id);

// Writes a calculator text to the host's debug output: at most 1,023 bytes of it, with the
// exponent mark 0x0F shown as 'E' and the minus sign 0x87 as '-'. Without a host it goes to the
// standard error stream.
void debug_trace_text(const uint8_t* text);

// ---- Display transfer (calculator thread) ---------------------------------------------------

// Shows the whole display: HOST_MSG_LCD_REFRESH_ALL. The ordinary step after drawing.
void lcd_request_full_update();
// Shows the whole display as lcd_request_full_update does, for a key wait about to begin: the
// refresh waits to be carried by the wait's report (host_report_key_queue_empty), so that the
// two cost one round trip to the window. Anything sent before (any message, a sleep, a key
// taken without a report) sends the refresh first. Vram must stay as it is to be shown until
// then: for a picture that is drawn only for the transfer, use lcd_request_full_update.
void lcd_request_full_update_before_key_wait();
// Shows screen rows first..last: HOST_MSG_LCD_REFRESH_ROWS.
void lcd_request_rows_update(int32_t first, int32_t last);
// Sends one pixel straight to the host (screen coordinates), bypassing Vram, and widens the
// rectangle of sent pixels by it. No message per pixel: the pixel waits on the calculator side
// (a pixel off the display is dropped) and reaches the host's copy with the next display
// message: lcd_flush_dirty_rect, lcd_flush_sent_pixels, a refresh of Vram (which then replaces
// it where Vram is copied), or the key wait's report (host_report_key_queue_empty flushes
// first).
void lcd_put_pixel(int32_t x, int32_t y, uint16_t colour);
// Sends HOST_MSG_LCD_REFRESH_RECT with the rectangle of sent pixels, unless it is empty (any
// field negative). The rectangle is kept; lcd_dirty_rect_reset empties it.
void lcd_flush_dirty_rect();
// Sends HOST_MSG_LCD_REFRESH_RECT with the bounding box of the pixels sent straight that the
// host has not taken yet; nothing when there are none.
void lcd_flush_sent_pixels();
// Empties the rectangle of sent pixels (all four fields -1).
void lcd_dirty_rect_reset();
// The rectangle of sent pixels: {left, top, width, height}, each -1 when empty.
LcdRect lcd_dirty_rect();

// The reverse-display switch: 1 shows the display in inverted colours (every byte copied into
// the LcdBuffer is complemented; Vram and single pixels sent straight are not). Toggled by the
// developer colour menu; 0 at start.
extern std::atomic<uint8_t> lcd_reverse_display;

// ---- Inside the host's handlers (window thread, calculator thread blocked) ----------------------

// Copies Vram into the buffer's pixels, complemented when the reverse-display switch is 1,
// unless the buffer's LCD-off flag is set (then nothing is copied, and the changed area of
// Vram is kept for a later copy). Only the part of Vram that changed since the last copy is
// copied, unless the buffer is new to the transfer, the host was attached since, or the
// reverse switch changed since.
// Answers the rectangle of the buffer this copy changed (the pixels sent straight included);
// width 0 when nothing changed.
LcdRect lcd_copy_vram_to_buffer(LcdBuffer& buffer);
// Stores the pixels sent straight that are waiting (lcd_put_pixel), as sent, into the buffer,
// also while its LCD-off flag is set, and answers their bounding box (width 0: none).
LcdRect lcd_take_sent_pixels(LcdBuffer& buffer);
// Stores one RGB565 pixel, high byte first, at screen (x, y); ignored outside the display.
void lcd_buffer_set_pixel(LcdBuffer& buffer, int32_t x, int32_t y, uint16_t colour);
// The RGB565 pixel at screen (x, y); 0 outside the display.
uint16_t lcd_buffer_pixel(const LcdBuffer& buffer, int32_t x, int32_t y);

// ---- The blinking cursor ------------------------------------------------------------------------

// The text grid's cells, in which a text cursor's column and row count.
constexpr int32_t LCD_TEXT_CELL_WIDTH = 18;
constexpr int32_t LCD_TEXT_CELL_HEIGHT = 24;

// The cursor as the host's blinking painter sees it. The text grid's cursor routines and
// lcd_set_cursor write it on the calculator thread; the host's cursor timer reads it on the
// window thread at any time, hence the atomics.
struct LcdCursorState {
    std::atomic<int32_t> column;  // text column 0..20, or pixel x when pixel_cursor is set
    std::atomic<int32_t> row;     // text row 0..7, or content pixel y when pixel_cursor is set
    std::atomic<uint16_t> shape;  // 0, 8, 16, 17, 18, 20, 24 or 64
    std::atomic<uint8_t> visible;
    std::atomic<int32_t> pixel_cursor;      // non-zero: column and row are a pixel position
    std::atomic<int32_t> pixel_top;         // the pixel cursor's top content row
    std::atomic<int32_t> pixel_height;      // and its height
    std::atomic<uint8_t> colour_code;       // ColorCode of solid cursors (set by the editors)
    std::atomic<uint8_t> back_colour_code;  // ColorCode behind the arrow cursor (shape 64)
};

extern LcdCursorState lcd_cursor;

// Calculator thread: makes the pixel cursor visible at (x, y): x is clamped to 0..383 and y to
// 0..191 (content rows); top and height are kept for the painter.
void lcd_set_cursor(int32_t x, int32_t top, int32_t y, int32_t height);
// Window thread (the host's cursor timer): with on set paints the cursor of the shape at
// content position (x, y) into the buffer; with on clear puts the Vram pixels back in its
// place. Pixels outside the display are skipped. The host repaints afterwards.
void lcd_draw_cursor(LcdBuffer& buffer, int on, int shape, int32_t x, int32_t y);

// The place of a cursor the painter drew: screen rectangle and shape.
struct LcdCursorBox {
    int32_t x;
    int32_t y;  // screen row (the status rows included)
    int32_t width;
    int32_t height;
    int shape;
};
// The blinking cursor as a window (or the headless host) shows it: whether it is drawn into the
// buffer now, and where.
struct LcdBlinkState {
    bool shown = false;
    LcdCursorBox box{};
};
// Window thread, one step of the host's cursor timer: a cursor shown is taken away (the blink's
// dark half); one shown where the cursor words no longer put it (hidden, moved, another shape
// or kind) is taken away and the new one drawn at once. A visible cursor not shown is drawn.
// true when the buffer changed and the host should repaint the LCD.
bool lcd_blink_step(LcdBlinkState& state, LcdBuffer& buffer);
// 1 when the pattern of a patterned shape (16, 17, 18, 20 or 64) is set at (row, column) of its
// 18 x 22 box, else 0; 0 for solid shapes and unknown ones. The painter draws the small arrow of
// a low pixel cursor from a pattern of its own.
int lcd_draw_cursor_shape(int32_t row, int32_t column, int shape);

// ---- Key-log playback --------------------------------------------------------------------------

// Non-zero while the host replays a key log. Set on the window thread; the calculator timers
// refuse ids above 5 while it is set.
extern std::atomic<int32_t> key_log_playback_flag;

// ---- Tests --------------------------------------------------------------------------------------

// Detaches any host and puts the transfer's state back as at start: rectangle of sent pixels
// empty, reverse switch 0, cursor hidden (shape 0, position 0, pixel values 0, colour codes 0
// and 7), playback flag 0.
void host_reset();

// The cursor back to column 0, row 0, shape 0, hidden, no pixel cursor (pixel values 0); the
// colour codes are kept. host_reset and the text grid's reset both start from it.
void lcd_cursor_reset();
