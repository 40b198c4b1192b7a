// The blink timer of the graph selection: calculator timer 7 ticks once a second and puts the
// pseudo key 1021 into the key queue, so that the selection loop, waiting for keys, swaps the
// offered graph's highlight on each tick. The application entry stops it when the application
// is left.
//
// Not here: the selection loop and its two pictures. Calculator thread (the tick runs on the
// host's window thread and only touches the key queue).
#pragma once

#include <cstdint>

// The timer's id and interval, and the key code its tick puts into the queue (at column and
// row -4).
constexpr int32_t GRAPH_BLINK_TIMER = 7;
constexpr uint32_t GRAPH_BLINK_MS = 1000;
constexpr int16_t GRAPH_BLINK_KEY = 1021;

// Registers the timer (when it is not registered yet) and starts it.
void graph_blink_timer_start();
// Stops the timer and removes it; nothing when there is none.
void graph_trace_timer_stop();
// The timer's handler: the blink key into the queue.
void graph_blink_timer_tick();
