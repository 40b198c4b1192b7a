// A headless host whose clock a test drives by hand: the calculator side reads its tick count and
// its high-resolution counter from the host (timers.h), so a test that needs a clock of its own
// (one that stands, leaps a second at each read, or counts its reads) attaches this host with
// the clock functions it wants. A function left null keeps the headless host's own simulated
// tick count and counter. Header only, so that any test program can use it.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/headless_host.h"

class ClockHost : public HeadlessHost {
  public:
    using Milliseconds = uint32_t (*)();
    using Counter = uint64_t (*)();

    explicit ClockHost(Milliseconds ms = nullptr, Counter counter = nullptr) { use(ms, counter); }

    // Changes the clock functions (any thread; the calculator side sees them at its next read).
    void use(Milliseconds ms, Counter counter = nullptr) {
        ms_.store(ms);
        counter_.store(counter);
    }

    uint32_t tick_count_ms() override {
        const Milliseconds ms = ms_.load();
        return ms != nullptr ? ms() : HeadlessHost::tick_count_ms();
    }
    uint64_t counter_ns() override {
        const Counter counter = counter_.load();
        return counter != nullptr ? counter() : HeadlessHost::counter_ns();
    }

  private:
    std::atomic<Milliseconds> ms_{nullptr};
    std::atomic<Counter> counter_{nullptr};
};
