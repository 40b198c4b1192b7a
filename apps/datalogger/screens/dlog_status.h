// The full-screen status texts that accompany every step of a sampling run (the device's
// connection questions, "Setting Data Logger...", "Sampling...", "Receiving sample data...",
// the warm-up and the countdown), the sampling-progress popup of the long modes, the
// communication-error screen, and the message row of the list popups. Line 1 is the title line
// of the device; lines 2..8 hold the texts. Calculator thread only.
#pragma once

#include <cstdint>

// Kinds of dlog_status_screen.
enum DlogStatusKind : int {
    DLOG_STATUS_SETTING = 1,
    DLOG_STATUS_START = 2,
    DLOG_STATUS_SAMPLING = 3,
    DLOG_STATUS_RECEIVING = 4,
    DLOG_STATUS_WHEN_DONE = 5,
    DLOG_STATUS_WARM_UP = 6,
    DLOG_STATUS_COUNTDOWN = 7,
    DLOG_STATUS_CONNECTION = 8,
    DLOG_STATUS_START_KEY = 9,
    DLOG_STATUS_MANUAL = 10,
};

// The title line: "=========    ========" in blue with the device's name in its gap.
void dlog_title_line();
// The status screen of a kind (1..10), then a full refresh of the display.
void dlog_status_screen(int kind);
// The status screen, then EXE answers 1; EXIT, QUIT and AC show the Break box and answer 0.
int dlog_status_wait(int kind);
// The message at x 36 of line, clipped to whole cells of its width; answers the next line.
int dlog_draw_message_row(int32_t message, int line);
// "Sampling..." with View:[F1] and Stop:[F6]: -12 for F1; after a confirmed "End Sampling?" -2
// (F6, EXIT) or -1 (QUIT).
int dlog_sampling_progress();
// The communication-error screen of error 10 or 186 with its hint (1..3) until any key, the
// content area put back after it; other codes show their error box only. Answers 0.
int dlog_comm_error(int code, int hint);
