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

// The full poll of long loops: empties keys typed meanwhile, steps the busy indicator once a
// second, and raises KeyboardInterrupt when a break is pending.
void pyvm_break_poll();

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
