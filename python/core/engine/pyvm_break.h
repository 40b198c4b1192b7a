// The interpreter's polls of the break request (AC/ON). The window thread sets the request;
// the calculator thread reads it here through the atomics of the busy module, so a loop that
// polls always sees it. A pending break raises the KeyboardInterrupt instance of the state.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/busy.h"

// True when break checking is on and a break is requested: two atomic byte reads, the cost of
// the poll at every allocation.
inline bool pyvm_break_pending() {
    return break_check_enabled.load(std::memory_order_relaxed) != 0 &&
           break_requested.load(std::memory_order_relaxed) != 0;
}

// Polls since the last whole poll; calculator thread only.
extern int32_t pyvm_break_polls;
// The whole poll: empties the keys typed meanwhile, steps the busy indicator once a second, and
// raises KeyboardInterrupt when a break is pending.
void pyvm_break_poll_whole();
// The poll of long loops and of every function call: a pending break is seen at every poll
// through two atomic loads, and the whole poll (the key queue's lock, the clock read) runs every
// BUSY_PACED_CALLS-th time, as in the calculator's other frequent polls. Inline: the virtual
// machine polls at every call.
inline void pyvm_break_poll() {
    if (!pyvm_break_pending() && ++pyvm_break_polls < BUSY_PACED_CALLS) return;
    pyvm_break_poll_whole();
}

// A loop counter that runs the full poll at its first step (start at 0x7FFFFFFF) and then each
// time it passes every (start at 0 to skip the first poll).
struct PyVmPollCounter {
    uint32_t count;
    uint32_t every;
    void step() {
        if (count > every) {
            count = 0;
            pyvm_break_poll();
        } else {
            ++count;
        }
    }
};
