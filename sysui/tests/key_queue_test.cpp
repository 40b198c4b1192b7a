// The key queue: the full queue, the pseudo-key handshake, busy key classes, the keys reported
// to the host and to the key log's hook, the discard that keeps a playback's keys, and work
// posted to the waiting calculator thread.

#include "sysui/tests/key_queue_fixture.h"

namespace {

TEST_F(KeyQueueTest, TwentyEntriesThenFullAndOldestFirst) {
    for (int16_t i = 0; i < KEY_QUEUE_SIZE; ++i) {
        EXPECT_EQ(put(Pos{-2, -2}, static_cast<int16_t>(100 + i), 0), 1) << i;
    }
    EXPECT_EQ(put(K_7), 0);
    EXPECT_EQ(key_queue_count(), KEY_QUEUE_SIZE);
    for (int16_t i = 0; i < KEY_QUEUE_SIZE; ++i) {
        const Taken t = take();
        EXPECT_EQ(t.code, 100 + i);
        EXPECT_EQ(t.column, -2);
    }
    EXPECT_EQ(key_queue_count(), 0);
}

TEST_F(KeyQueueTest, PseudoKeyHandshake) {
    struct Case {
        int32_t column;
        int answer;
    };
    for (const Case c : {Case{7, 3}, Case{6, 2}}) {
        key_queue_reset();
        // Idle: the pseudo key is queued and the answer is 0.
        EXPECT_EQ(put(Pos{c.column, 11}), 0);
        EXPECT_EQ(key_queue_snapshot().pseudo_state, KEY_PSEUDO_QUEUED);
        EXPECT_EQ(put(K_7), 1);
        // The take drops the pseudo key and delivers the key behind it.
        const Taken t = take();
        EXPECT_EQ(t.column, K_7.column);
        EXPECT_EQ(t.row, K_7.row);
        EXPECT_EQ(key_queue_snapshot().pseudo_state, KEY_PSEUDO_TAKEN);
        // The next pseudo key is answered and not queued.
        EXPECT_EQ(put(Pos{c.column, 12}), c.answer);
        EXPECT_EQ(key_queue_count(), 0);
        EXPECT_EQ(key_queue_snapshot().pseudo_state, KEY_PSEUDO_IDLE);
        EXPECT_EQ(key_queue_snapshot().last_column, c.column);
        EXPECT_EQ(key_queue_snapshot().last_row, 12);
    }
}

TEST_F(KeyQueueTest, BusyKeyClassesOfTheWatchedKeys) {
    struct Case {
        Pos key;
        uint8_t key_class;
    };
    const Case cases[] = {
        {{4, 9}, 2},
        {{7, 10}, 3},
        {{6, 10}, 4},
        {{5, 10}, 5},
        {{4, 10}, 6},
        {{3, 10}, 7},
        {{2, 10}, 8},
        {{2, 9}, 9},
        {{3, 8}, 10},
        {{3, 9}, 11},
        {{2, 8}, 12},
        {{4, 8}, 13},
        {{3, 2}, 14},
        {{7, 9}, 15},
        {{1, 1}, 16},
        {{6, 9}, 17},
        {{7, 5}, 18},
        {{2, 6}, 19},
        // Any other key, and injections, leave the class as it was.
        {{5, 5}, 77},
        {{6, 2}, 77},
        {{-2, -2}, 77},
        {{-1, -1}, 77},
    };
    for (const Case& c : cases) {
        key_queue_clear();
        key_log_class.store(77);
        put(c.key);
        EXPECT_EQ(key_log_class.load(), c.key_class) << c.key.column << "," << c.key.row;
    }
    EXPECT_EQ(break_requested.load(), 0);
}

TEST_F(KeyQueueTest, TakenKeysAreReportedToTheHost) {
    // The host hears of the empty queue and of the last key put with the remember flag; an
    // injection does not change that position.
    script({K_7, K_8});
    KeyCode code = 0;
    wait(&code);
    put(Pos{-2, -2}, 30102, 0);
    wait(&code);
    EXPECT_EQ(code, 30102);
    wait(&code);
    EXPECT_EQ(code, '8');
    std::vector<int32_t> ids;
    for (const HostMessage& m : host_.log()) {
        if (m.id != HOST_MSG_LCD_REFRESH_ALL) ids.push_back(m.id);
    }
    // First wait: empty, nothing remembered yet. Second: a key waits, nothing sent. Third:
    // empty, then the last key put (7, 5).
    const std::vector<int32_t> expected = {HOST_MSG_KEY_QUEUE_EMPTY, HOST_MSG_KEY_QUEUE_EMPTY,
                                           HOST_MSG_KEY_TAKEN};
    EXPECT_EQ(ids, expected);
    ASSERT_EQ(host_.keys_taken().size(), 1u);
    EXPECT_EQ(host_.keys_taken()[0].column, 7);
    EXPECT_EQ(host_.keys_taken()[0].row, 5);
}

// The key log's hook sees every key handed out, injected codes too; pseudo keys never.
std::vector<Pos> hooked_keys;
void hook_key(int32_t column, int32_t row) {
    hooked_keys.push_back(Pos{column, row});
}

TEST_F(KeyQueueTest, TheTakenHookSeesEveryKeyHandedOut) {
    hooked_keys.clear();
    key_queue_set_taken_hook(hook_key);
    put(K_7);
    put(Pos{7, 12});  // a pseudo key: dropped by the take
    put(Pos{-2, -2}, 30102, 0);
    EXPECT_EQ(take().column, 7);
    EXPECT_EQ(take().code, 30102);
    key_queue_set_taken_hook(nullptr);
    ASSERT_EQ(hooked_keys.size(), 2u);
    EXPECT_EQ(hooked_keys[0].column, 7);
    EXPECT_EQ(hooked_keys[0].row, 5);
    EXPECT_EQ(hooked_keys[1].column, -2);
}

// Keys typed ahead are dropped, except while a key log plays: its keys must all arrive.
TEST_F(KeyQueueTest, DiscardKeepsTheKeysOfAPlayback) {
    struct Case {
        int32_t playback;
        int32_t left;
    };
    for (const Case c : {Case{0, 0}, Case{1, 2}}) {
        key_queue_reset();
        key_log_playback_flag.store(c.playback);
        put(K_7);
        put(K_8);
        key_queue_discard();
        EXPECT_EQ(key_queue_count(), c.left) << c.playback;
    }
    key_log_playback_flag.store(0);
    key_queue_reset();
}

TEST_F(KeyQueueTest, PostedWorkRunsOnTheWaitingCalculatorThread) {
    // A calculator thread blocked on the empty queue runs work posted from this thread at once,
    // in the order posted, and goes on waiting for its key.
    std::atomic<int> steps{0};
    std::thread::id ran_on{};
    std::atomic<bool> taken{false};
    std::thread calculator([&] {
        int32_t column = 0, row = 0;
        int16_t code = 0;
        (void)key_queue_get(&column, &row, &code);
        taken = true;
    });
    const std::thread::id calculator_id = calculator.get_id();
    key_queue_post_work([&] {
        ran_on = std::this_thread::get_id();
        steps = steps * 10 + 1;
    });
    key_queue_post_work([&] { steps = steps * 10 + 2; });
    for (int i = 0; i < 5000 && steps.load() != 12; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(steps.load(), 12);
    EXPECT_EQ(ran_on, calculator_id);
    EXPECT_FALSE(taken.load());
    EXPECT_EQ(put(K_7), 1);
    calculator.join();
    EXPECT_TRUE(taken.load());
    // A reset drops work nobody ran.
    key_queue_post_work([&] { steps = 0; });
    key_queue_reset();
    script({K_7});
    KeyCode code = 0;
    wait(&code);
    EXPECT_EQ(steps.load(), 12);
}

}  // namespace
