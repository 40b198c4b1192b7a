// The busy indicator and the break request. Long work arms break checking, then polls
// busy_tick_check_break in its loops: each poll advances the indicator once a second of the
// host tick count and answers whether AC/ON asked for a break. The key queue sets the request
// on the window thread; the key-wait loop disarms it. The indicator is drawn into the
// shell's copy of the display straight away, not into Vram, so applications never read the
// icon back; the status bar's next redraw takes it away.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "sysui/timers.h"  // tick_count_ms, the clock the indicator paces itself by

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

// Marks the status bar for redraw; then frame 0 draws nothing and returns 1; 1, 2 and 3 draw
// their picture and any other value the fourth, returning 0. The 22 x 22 picture goes to screen
// (360, 0) of the shell's display copy, yellow (code 6) transparent.
int busy_draw_frame(int frame);
// Draws the first picture and marks the status bar; long work calls it when it starts.
void busy_draw_first_frame();

// The four busy pictures: 22 x 22 pixels of 4-bit colour codes, rows of 11 bytes.
constexpr int32_t BUSY_ICON_SIZE = 22;
constexpr int32_t BUSY_ICON_X = 360;
constexpr size_t BUSY_ICON_ROW_BYTES = 11;
// Picture 1..4 (other values give the fourth).
const uint8_t* busy_picture(int picture);

// Advanced at every new frame drawn by busy_poll_break, 0..15 and round again; the Python
// interpreter's break polling reads it.
extern int32_t busy_phase;

// Empties the key queue (keys typed during long work are lost), busy_tick, then
// busy_draw_frame of the new frame when there is one; 1 when break checking is on and a break
// is requested, else 0. The request is not cleared.
int busy_tick_check_break();

// Empties the key queue; 0 at once when break checking is off, 1 at once when a break is
// requested; otherwise ticks, and on a new frame draws it and advances busy_phase; 0.
int busy_poll_break();

// The state at program start: frame 1, second mark 61, nothing shown, break checking off,
// no request, no key class, phase 0; the host clock as tick source.
void busy_state_reset();
