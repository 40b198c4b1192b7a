// The graph selection's blink timer.
#include "engines/graph/screen/graph_blink.h"

#include "base/key_queue.h"
#include "base/timers.h"

// Each tick queues the blink key at column and row -4; starting registers the timer before running
// it, and stopping halts it before removing it.
void graph_blink_timer_tick() {
    const int32_t position = -4;
    (void)key_queue_put(&position, &position, GRAPH_BLINK_KEY, 0);
}

void graph_blink_timer_start() {
    (void)timer_register(GRAPH_BLINK_TIMER, graph_blink_timer_tick, GRAPH_BLINK_MS);
    (void)timer_start(GRAPH_BLINK_TIMER);
}

void graph_trace_timer_stop() {
    (void)timer_stop(GRAPH_BLINK_TIMER);
    (void)timer_remove(GRAPH_BLINK_TIMER);
}
