// Both threads working the key queue at once: a stream of keys with a break over it, scripted
// keys through the handshake, and an idle wait that blocks until a key or a wake.

#include "sysui/tests/key_queue_fixture.h"

namespace {

// A window thread puts a numbered stream of keys (retrying while the queue is full) while the
// calculator thread takes them: every key arrives once, in order. Then the calculator thread
// arms break checking and polls like long work while the window thread types over it and
// presses AC/ON: the poll sees the break, and the typed keys are gone.
TEST_F(BreakTest, TwoThreadsStreamKeysAndBreak) {
    constexpr int16_t KEYS = 2000;
    constexpr Pos POSITIONS[] = {K_7, K_8, K_1, K_3, K_EXE, K_UP, K_DEL};
    std::atomic<bool> stream_done{false};
    std::atomic<bool> armed{false};
    std::atomic<bool> ac_pressed{false};
    std::vector<int16_t> received;
    received.reserve(KEYS);

    std::thread window([&] {
        for (int16_t i = 1; i <= KEYS; ++i) {
            Pos p = POSITIONS[i % 7];
            // Bounded by the consumer, which drains whatever is queued.
            while (key_queue_put(&p.column, &p.row, i, 1) != 1) std::this_thread::yield();
        }
        stream_done.store(true);
        while (!armed.load()) std::this_thread::yield();
        for (int i = 0; i < 50; ++i) {
            Pos p = POSITIONS[i % 7];
            // The queue may be full here: a refused key is legitimate, the poll drops them all.
            (void)key_queue_put(&p.column, &p.row, 0, 1);
        }
        Pos ac = K_AC;
        // A full queue refuses AC/ON too, but its break request still gets through.
        (void)key_queue_put(&ac.column, &ac.row, 0, 1);
        ac_pressed.store(true);
    });

    // The calculator thread (this one): take only what is queued, so a lost key shows as a
    // shortfall rather than a hang.
    while (static_cast<int>(received.size()) < KEYS) {
        if (key_queue_count() == 0) {
            if (stream_done.load() && key_queue_count() == 0) break;
            std::this_thread::yield();
            continue;
        }
        const Taken t = take();
        received.push_back(t.code);
    }
    busy_arm_break();
    armed.store(true);
    // Bounded: the window thread presses AC/ON right after it sees the arming, and one poll
    // after that must see the request.
    int breaks = 0;
    for (;;) {
        breaks = busy_tick_check_break();
        if (breaks != 0) break;
        if (ac_pressed.load()) {
            breaks = busy_tick_check_break();
            break;
        }
        std::this_thread::yield();
    }
    window.join();

    ASSERT_EQ(received.size(), static_cast<size_t>(KEYS));
    for (int16_t i = 1; i <= KEYS; ++i) ASSERT_EQ(received[static_cast<size_t>(i - 1)], i);
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(key_log_class.load(), KEY_CLASS_AC_ON);
    EXPECT_EQ(busy_tick_check_break(), 1);
    EXPECT_EQ(key_queue_count(), 0);
}

// The calculator thread runs real key waits over the host's script while the test thread plays
// the window thread and serves every message: the script arrives whole and in order, each key
// put only when a wait reported the queue empty.
TEST_F(KeyQueueTest, TwoThreadsScriptedKeysThroughTheHandshake) {
    host_.serve_inline(false);
    script({K_SHIFT, K_ALPHA, K_7, K_8, K_EXIT, K_3, K_SHIFT, K_3});
    const std::vector<std::pair<int, KeyCode>> expected = {
        {0, 30006}, {0, 30007}, {1, 'M'}, {1, 'N'}, {0, 30002}, {1, '3'}, {0, 30006}, {0, 0}};
    std::vector<std::pair<int, KeyCode>> got;
    std::atomic<bool> done{false};
    std::thread calculator([&] {
        for (size_t i = 0; i < expected.size(); ++i) {
            KeyCode code = 0;
            const int kind = key_wait(&code);
            got.emplace_back(kind, code);
        }
        done.store(true);
    });
    while (!done.load()) {
        if (host_.posted_unserved() > 0) {
            host_.serve_next();
        } else {
            std::this_thread::yield();
        }
    }
    calculator.join();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    EXPECT_EQ(shift_state(), 0);
    EXPECT_EQ(key_queue_count(), 0);
}

// Counts the key wait's poll-hook calls (hooks are plain function pointers).
std::atomic<int> polls_seen{0};

// The calculator thread waits on an empty queue: it blocks, using neither the host's sleeps
// nor its poll hook, until a wake (the poll hook runs again) or a key, which it takes at once:
// no host time passes in the whole wait.
TEST_F(KeyQueueTest, AnIdleWaitBlocksUntilAKeyOrAWake) {
    polls_seen.store(0);
    KeyWaitHooks hooks{};
    hooks.poll = [] { polls_seen.fetch_add(1); };
    key_queue_set_hooks(&hooks);
    const uint64_t idle_before = host_.idle_count();
    Taken taken{};
    std::thread calculator([&] { taken = take(); });
    ASSERT_TRUE(host_.wait_idle_after(idle_before, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const uint64_t clock = host_.clock_ms();
    EXPECT_EQ(polls_seen.load(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(host_.clock_ms(), clock);
    EXPECT_EQ(polls_seen.load(), 1);

    key_queue_wake();
    for (int i = 0; i < 1000 && polls_seen.load() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(polls_seen.load(), 2);
    EXPECT_EQ(host_.clock_ms(), clock);

    ASSERT_EQ(put(K_EXE, 0, 1), 1);
    calculator.join();
    EXPECT_EQ(taken.column, K_EXE.column);
    EXPECT_EQ(taken.row, K_EXE.row);
    EXPECT_EQ(host_.clock_ms(), clock);
    EXPECT_EQ(key_queue_count(), 0);
    key_queue_set_hooks(nullptr);

    // A wake while no wait blocks is kept: the next wait on an empty queue polls twice.
    key_queue_wake();
    polls_seen.store(0);
    key_queue_set_hooks(&hooks);
    std::thread again([&] { taken = take(); });
    for (int i = 0; i < 1000 && polls_seen.load() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(polls_seen.load(), 2);
    ASSERT_EQ(put(K_3, 0, 1), 1);
    again.join();
    EXPECT_EQ(taken.column, K_3.column);
    key_queue_set_hooks(nullptr);
}

}  // namespace
