// The key queue (full queue, pseudo-key handshake, busy key classes, the break request), the
// key-wait loop (key tables by SHIFT/ALPHA state, the state machine, insert switch, capture
// injection, dropped positions), the busy indicator drawn to the shell, and both threads
// working the queue at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "base/busy.h"
#include "base/display.h"
#include "base/headless_host.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "sysui/busy_indicator.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"

namespace {

struct Pos {
    int32_t column;
    int32_t row;
};

constexpr Pos K_AC{1, 1};
constexpr Pos K_SHIFT{7, 9};
constexpr Pos K_ALPHA{7, 8};
constexpr Pos K_OPTN{6, 9};
constexpr Pos K_EXIT{4, 8};
constexpr Pos K_EXE{3, 2};
constexpr Pos K_DEL{4, 5};
constexpr Pos K_UP{2, 9};
constexpr Pos K_LEFT{3, 9};
constexpr Pos K_1{7, 3};
constexpr Pos K_3{5, 3};
constexpr Pos K_7{7, 5};
constexpr Pos K_8{6, 5};

void reset_all() {
    busy_indicator_install();
    host_reset();
    key_queue_reset();
    key_wait_reset();
    busy_state_reset();
    system_state_reset();
    disp_reset();
    fkey_reset_state();
    status_reset();
    system_state.shift_state = 0;
    system_state.insert_mode = 1;
    lcd_cursor.visible.store(0);
}

int put(Pos p, int16_t code = 0, int remember = 1) {
    return key_queue_put(&p.column, &p.row, code, remember);
}

struct Taken {
    int32_t column;
    int32_t row;
    int16_t code;
};

Taken take() {
    Taken t{};
    key_queue_get(&t.column, &t.row, &t.code);
    return t;
}

uint8_t shift_state() {
    return system_state.shift_state;
}

// The headless host plays the window thread; its sleeps move a simulated clock, so waits cost
// no real time, and its script feeds the queue whenever a wait finds it empty.
class KeyFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_all();
        host_.attach();
        host_.set_key_sink(key_queue_host_put);
    }
    void TearDown() override {
        host_.detach();
        reset_all();
    }

    void script(const std::vector<Pos>& keys) {
        std::vector<ScriptedKey> s;
        for (const Pos& p : keys) s.push_back(ScriptedKey{p.column, p.row, 0});
        host_.script_keys(s);
    }

    // One wait; fails instead of hanging when nothing could arrive.
    int wait(KeyCode* code, int alpha_mode = 0, uint8_t* flag = nullptr) {
        if (key_queue_count() == 0 && host_.scripted_keys_left() == 0) {
            ADD_FAILURE() << "a wait with no key to come";
            *code = -999;
            return -1;
        }
        return key_wait_ex(code, 0, flag, 0, alpha_mode);
    }

    HeadlessHost host_;
};

using KeyQueueTest = KeyFixture;
using KeyWaitTest = KeyFixture;
using BreakTest = KeyFixture;

// ---- The queue ----------------------------------------------------------------------------------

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

// ---- The key-wait loop --------------------------------------------------------------------------

struct Step {
    Pos key;
    int16_t injected;  // the code of an injected entry
    int kind;
    KeyCode code;
    uint8_t state_after;
};

struct Sequence {
    const char* name;
    uint8_t state_before;
    int alpha_mode;
    bool cursor_shown;
    std::vector<Step> steps;
};

TEST_F(KeyWaitTest, StatesAndCodes) {
    const Sequence sequences[] = {
        {"SHIFT twice", 0, 0, false, {{K_SHIFT, 0, 0, 30006, 1}, {K_SHIFT, 0, 0, 30006, 0}}},
        {"ALPHA lock, letters, EXIT",
         0,
         0,
         false,
         {{K_SHIFT, 0, 0, 30006, 1},
          {K_ALPHA, 0, 0, 30007, 0x84},
          {K_7, 0, 1, 'M', 0x84},
          {K_8, 0, 1, 'N', 0x84},
          {K_EXIT, 0, 0, 30002, 0}}},
        {"EXIT keeps the lock with alpha mode bit 0",
         0x84,
         1,
         false,
         {{K_EXIT, 0, 0, 30002, 0x84}, {K_EXE, 0, 0, 30004, 0x84}, {K_AC, 0, 0, 30015, 0x84}}},
        {"EXE, AC/ON end the lock",
         0x84,
         0,
         false,
         {{K_EXE, 0, 0, 30004, 0},
          {K_SHIFT, 0, 0, 30006, 1},
          {K_ALPHA, 0, 0, 30007, 0x84},
          {K_AC, 0, 0, 30015, 0}}},
        {"DEL in the lock and in plain ALPHA",
         0x84,
         0,
         false,
         {{K_DEL, 0, 0, 30025, 0x84},
          {K_ALPHA, 0, 0, 30007, 0},
          {K_ALPHA, 0, 0, 30007, 4},
          {K_DEL, 0, 0, 30045, 0}}},
        {"lower-case ALPHA",
         0,
         2,
         false,
         {{K_ALPHA, 0, 0, 30007, 8},
          {K_7, 0, 1, 'm', 0},
          {K_SHIFT, 0, 0, 30006, 1},
          {K_ALPHA, 0, 0, 30007, 0x88},
          {K_8, 0, 1, 'n', 0x88},
          {K_ALPHA, 0, 0, 30007, 0}}},
        {"SHIFT then a key without a SHIFT meaning",
         0,
         0,
         false,
         {{K_SHIFT, 0, 0, 30006, 1}, {K_3, 0, 0, 0, 0}}},
        {"injections ignore the state",
         0x84,
         0,
         false,
         {{{-1, -1}, 'A', 1, 'A', 0x84},
          {{-2, -2}, 30102, 0, 30102, 0x84},
          {{-4, -4}, -2, 0, -2, 0x84}}},
        {"CLIP with the cursor hidden",
         0,
         0,
         false,
         {{K_SHIFT, 0, 0, 30006, 1}, {K_8, 0, 0, 30050, 0}}},
        {"CLIP with the cursor shown",
         0,
         0,
         true,
         {{K_SHIFT, 0, 0, 30006, 1},
          {K_8, 0, 0, 30050, 2},
          {K_UP, 0, 0, 30041, 2},
          {K_LEFT, 0, 0, 30042, 2},
          {K_1, 0, 0, 0, 0}}},
        {"a PC character on its key: the character in an ALPHA lock",
         0x84,
         0,
         false,
         {{K_1, '1', 1, '1', 0x84}, {K_1, 0, 1, 'U', 0x84}, {K_EXE, 0, 0, 30004, 0}}},
        {"a PC character on its key: the character in a single ALPHA",
         4,
         0,
         false,
         {{K_1, '1', 1, '1', 0}, {K_ALPHA, 0, 0, 30007, 4}, {K_1, 0, 1, 'U', 0}}},
        {"a PC character on its key: the key without ALPHA, with SHIFT as on the face",
         0,
         0,
         false,
         {{K_1, '1', 1, '1', 0}, {K_SHIFT, 0, 0, 30006, 1}, {K_1, '1', 1, 0x7F51, 0}}},
        {"ALPHA + EXE is EXE", 4, 0, false, {{K_EXE, 0, 0, 30004, 0}}},
        {"SHIFT + EXE is a new line", 1, 0, false, {{K_EXE, 0, 1, 0x0D, 0}}},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        key_queue_reset();
        key_wait_reset();
        system_state.shift_state = s.state_before;
        lcd_cursor.visible.store(s.cursor_shown ? 1 : 0);
        for (size_t i = 0; i < s.steps.size(); ++i) {
            const Step& st = s.steps[i];
            put(st.key, st.injected, st.key.column < 0 ? 0 : 1);
            KeyCode code = -1;
            EXPECT_EQ(wait(&code, s.alpha_mode), st.kind) << "step " << i;
            EXPECT_EQ(code, st.code) << "step " << i;
            EXPECT_EQ(shift_state(), st.state_after) << "step " << i;
        }
    }
}

TEST_F(KeyWaitTest, ShiftDelSwitchesInsert) {
    struct Case {
        uint8_t before;
        uint8_t after;
    };
    for (const Case c : {Case{1, 2}, Case{2, 1}, Case{0, 1}, Case{7, 1}}) {
        system_state.insert_mode = c.before;
        script({K_SHIFT, K_DEL});
        KeyCode code = 0;
        wait(&code);
        EXPECT_EQ(wait(&code), 0);
        EXPECT_EQ(code, KEY_CTRL_INS);
        EXPECT_EQ(system_state.insert_mode, c.after) << int{c.before};
    }
}

TEST_F(KeyWaitTest, CaptureRunsAtTheNextWait) {
    script({K_SHIFT, K_7});
    KeyCode code = 0;
    wait(&code);
    EXPECT_EQ(wait(&code), 0);
    EXPECT_EQ(code, KEY_CTRL_CAPTURE);
    // Nothing else is scripted: the next wait is served by the injected request, which runs
    // the capture dialog (EXIT leaves it) before the code is delivered.
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    script({K_EXIT});
    EXPECT_EQ(wait(&code), 0);
    EXPECT_EQ(code, KEY_CTRL_CAPTURE_RUN);
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    EXPECT_EQ(key_queue_count(), 0);
}

TEST_F(KeyWaitTest, PositionsThatAreNoKeyAreDropped) {
    // Column or row 0, table holes, the empty row 11, beyond column 7 or row 12 (no main-menu
    // grid to translate them yet), beyond -4; only the last key arrives.
    const Pos dropped[] = {{0, 5}, {3, 0}, {2, 1}, {4, 11}, {8, 3}, {3, 13}, {-5, -5}, {2, 12}};
    for (const Pos& p : dropped) put(p, 55, 0);
    put(K_7);
    uint8_t flag = 9;
    KeyCode code = 0;
    EXPECT_EQ(wait(&code, 0, &flag), 1);
    EXPECT_EQ(code, '7');
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(key_queue_count(), 0);
}

TEST_F(KeyWaitTest, HiddenKeyAndKeyIndexTable) {
    EXPECT_EQ(key_index_at(4, 12), 60);
    EXPECT_EQ(key_index_at(1, 1), 42);
    EXPECT_EQ(key_index_at(7, 10), 36);  // F1
    EXPECT_EQ(key_index_at(2, 10), 41);  // F6
    EXPECT_EQ(key_index_at(0, 0), -1);
    EXPECT_EQ(key_index_at(7, 13), -1);
    // Every position reaches a distinct index, and none of the indices no key has.
    std::vector<int> seen(KEY_INDEX_COUNT, 0);
    for (int32_t row = 1; row <= 12; ++row) {
        for (int32_t column = 1; column <= 7; ++column) {
            const int k = key_index_at(column, row);
            if (k >= 0) ++seen[static_cast<size_t>(k)];
        }
    }
    for (int k = 0; k < KEY_INDEX_COUNT; ++k) {
        const bool unreachable = k == 44 || k == 46 || k == 49 || k == 51 || (k >= 54 && k <= 59);
        EXPECT_EQ(seen[static_cast<size_t>(k)], unreachable ? 0 : 1) << k;
    }
    // The key alone is looked at here: TEST MODE's menu, which the hidden key opens when the
    // suite's hooks are installed, is left out (devtools tests it).
    key_wait_set_testmode_menu(nullptr);
    for (uint8_t state : {0, 1, 2, 4, 0x84}) {
        system_state.shift_state = state;
        put(Pos{4, 12});
        KeyCode code = 0;
        EXPECT_EQ(wait(&code), 0);
        EXPECT_EQ(code, KEY_CTRL_HIDDEN) << int{state};
    }
}

TEST_F(KeyWaitTest, TablesByState) {
    struct Case {
        Pos key;
        uint8_t state;
        int kind;
        KeyCode code;
    };
    const Case cases[] = {
        {{7, 7}, 0, 0, 30001},  {{7, 7}, 1, 1, 0x7F54}, {{7, 7}, 4, 1, 'A'},
        {{7, 7}, 8, 1, 'a'},    {{6, 8}, 8, 1, 0xCD},   {{5, 8}, 0x88, 1, 0xCE},
        {{7, 2}, 1, 1, 0x7F50}, {{6, 3}, 1, 1, 0x7F40}, {{7, 4}, 1, 0, 30100},
        {{5, 5}, 1, 0, 30036},  {{4, 2}, 4, 0, 30070},  {{4, 2}, 1, 1, 0xC0},
        {{6, 6}, 0, 0, 30046},  {{6, 6}, 4, 1, 'H'},    {{4, 9}, 1, 0, 30037},
        {{5, 9}, 1, 0, 30028},  {{6, 9}, 1, 0, 30059},  {{2, 8}, 1, 0, 30063},
        {{3, 8}, 2, 0, 30044},  {{1, 1}, 1, 0, 0},      {{6, 2}, 4, 1, ' '},
        {{5, 2}, 1, 1, 0xD0},   {{2, 6}, 0, 1, 0x0E},   {{7, 10}, 4, 0, 30009},
        {{7, 5}, 2, 0, 0},
    };
    // The codes as they stand: the catalogue, which SHIFT + 4 would open, stays off.
    key_mask = KEY_MASK_CATALOG;
    for (const Case& c : cases) {
        key_wait_reset();
        system_state.shift_state = c.state;
        lcd_cursor.visible.store(1);
        put(c.key);
        KeyCode code = -1;
        EXPECT_EQ(wait(&code), c.kind)
            << c.key.column << "," << c.key.row << " in " << int{c.state};
        EXPECT_EQ(code, c.code) << c.key.column << "," << c.key.row << " in " << int{c.state};
    }
}

TEST_F(KeyWaitTest, ShiftOptnSequence) {
    // SHIFT, SHIFT + OPTN, SHIFT: the fourth SHIFT counts from the SHIFT state even when the
    // application cleared the state byte in between.
    script({K_SHIFT, K_OPTN, K_SHIFT});
    KeyCode code = 0;
    wait(&code);
    EXPECT_EQ(key_shift_optn_count, 1);
    wait(&code);
    EXPECT_EQ(code, KEY_CTRL_SHIFT_OPTN);
    EXPECT_EQ(key_shift_optn_count, 2);
    wait(&code);
    EXPECT_EQ(key_shift_optn_count, 3);
    system_state.shift_state = 0;
    script({K_SHIFT});
    wait(&code);
    EXPECT_EQ(key_shift_optn_count, 0);
    EXPECT_EQ(shift_state(), 0);

    // SHIFT, SHIFT holds 4 while SHIFT repeats; anything else ends it.
    key_wait_reset();
    script({K_SHIFT, K_SHIFT, K_SHIFT, K_1});
    const uint8_t counts[] = {1, 4, 4, 0};
    for (uint8_t expected : counts) {
        wait(&code);
        EXPECT_EQ(key_shift_optn_count, expected);
    }
}

TEST_F(KeyWaitTest, XThetaTCharacterByFunctionType) {
    struct Case {
        uint8_t type;
        int character;
    };
    for (const Case c :
         {Case{0, 0x90}, Case{1, 0xCE}, Case{2, 'T'}, Case{3, 0x90}, Case{255, 0x90}}) {
        system_state.func_type = c.type;
        EXPECT_EQ(key_xthetat_char(), c.character) << int{c.type};
    }
}

TEST_F(KeyWaitTest, CursorKindByStateAndInsert) {
    struct Case {
        int state;
        int insert1;
        int other;
    };
    const Case cases[] = {{1, 7, 1},  {2, 11, 5},    {4, 9, 3}, {0x84, 9, 3},
                          {8, 10, 4}, {0x88, 10, 4}, {0, 6, 0}, {3, 6, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(key_cursor_kind(c.state, 1), c.insert1) << c.state;
        EXPECT_EQ(key_cursor_kind(c.state, 2), c.other) << c.state;
        EXPECT_EQ(key_cursor_kind(c.state, 0), c.other) << c.state;
    }
}

TEST_F(KeyWaitTest, PendingDisplayModeIsAppliedAtTheWait) {
    struct Case {
        uint16_t word;
        uint8_t full_colour;
        uint16_t state_colour;
        uint16_t word_after;
    };
    const Case cases[] = {
        {0x8011, 1, disp_palette_color(0), 0},
        {0x8000, 0, disp_palette_color(7), 0},
        {0x8010, 1, disp_palette_color(7), 0},
        {0x0011, 9, 0x1234, 0x0011},  // not pending: nothing happens
    };
    for (const Case& c : cases) {
        status_full_colour_mode = 9;
        disp_state_color = 0x1234;
        status_display_mode = c.word;
        put(K_7);
        KeyCode code = 0;
        wait(&code);
        EXPECT_EQ(status_full_colour_mode, c.full_colour) << c.word;
        EXPECT_EQ(disp_state_color, c.state_colour) << c.word;
        EXPECT_EQ(status_display_mode, c.word_after) << c.word;
    }
}

TEST_F(KeyWaitTest, ExaminationIconAreaIsPutBackIntoVram) {
    // Whatever the refresh draws over the icon area for the shell, Vram keeps its pixels.
    for (int32_t y = 0; y < 22; ++y) {
        for (int32_t x = 343; x <= 358; ++x) disp_vram_put(x, y, static_cast<uint16_t>(x * 7 + y));
    }
    put(K_7);
    KeyCode code = 0;
    wait(&code);
    for (int32_t y = 0; y < 22; ++y) {
        for (int32_t x = 343; x <= 358; ++x) {
            ASSERT_EQ(disp_vram_get(x, y), static_cast<uint16_t>(x * 7 + y)) << x << "," << y;
        }
    }
    // The shell was shown the display at the start of the wait.
    EXPECT_EQ(host_.pixel(350, 5), static_cast<uint16_t>(350 * 7 + 5));
}

// ---- Function-key menus seen from the wait -----------------------------------------------------

constexpr Pos K_F[7] = {{0, 0}, {7, 10}, {6, 10}, {5, 10}, {4, 10}, {3, 10}, {2, 10}};
constexpr Pos K_VARS{5, 9};

// Menu 5 with an item of each kind; F5 has no label.
const FkeyMenu MENU_5 = {{{1, FKEY_KIND_CHAR, 'Q'},
                          {1, FKEY_KIND_CONTROL, 30500},
                          {1, FKEY_KIND_OPEN_MENU, 6},
                          {1, FKEY_KIND_NEXT_PAGE, 7},
                          {0, FKEY_KIND_CHAR, 'Z'},
                          {1, FKEY_KIND_CONTROL, 30035}}};
const FkeyMenu MENU_PLAIN = {{{1, FKEY_KIND_CHAR, 'x'}}};

struct MenuStep {
    Pos key;
    int kind;
    KeyCode code;
    int32_t top;  // fkey_effective_menu afterwards
    int32_t depth;
};

struct MenuSequence {
    const char* name;
    uint8_t state_before;
    KeyMask mask;
    uint16_t suspend;
    bool cursor_shown;
    std::vector<MenuStep> steps;
};

TEST_F(KeyWaitTest, MenusFollowKeysAndState) {
    const MenuSequence sequences[] = {
        {"F-key items by kind",
         0,
         0,
         0,
         false,
         {{K_F[1], 1, 'Q', 5, 2},
          {K_F[2], 0, 30500, 5, 2},
          {K_F[5], 0, 30013, 5, 2},  // no label: the F-key code stays
          {K_F[3], 0, 0, 6, 3},
          {K_EXIT, 0, 0, 5, 2},      // a submenu is popped and EXIT consumed
          {K_EXIT, 0, 30002, 5, 2},  // at the level's root EXIT is delivered
          {K_F[4], 0, 0, 7, 2}}},    // next page replaces the menu
        {"menu command 30035 ends the ALPHA lock", 0x84, 0, 0, false, {{K_F[6], 0, 30035, 5, 2}}},
        {"OPTN, VARS and PRGM open their families from the level's root",
         0,
         0,
         0,
         false,
         {{K_F[3], 0, 0, 6, 3},
          {K_OPTN, 0, 30008, 129, 3},
          {K_VARS, 0, 30016, 195, 3},
          {K_SHIFT, 0, 30006, 246, 4},
          {K_VARS, 0, 30028, 267, 3}}},
        {"KeyMask keeps OPTN and the ALPHA menu shut",
         0,
         KEY_MASK_OPTN | KEY_MASK_ALPHA_MENU,
         0,
         false,
         {{K_OPTN, 0, 30008, 5, 2}, {K_ALPHA, 0, 30007, 5, 2}}},
        {"a suspended bar leaves F-keys and OPTN to the caller",
         0,
         0,
         0x80,
         false,
         {{K_F[1], 0, 30009, 5, 2}, {K_OPTN, 0, 30008, 5, 2}, {K_EXIT, 0, 30002, 5, 2}}},
        {"SHIFT and ALPHA menus come and go with the state",
         0,
         0,
         0,
         false,
         {{K_SHIFT, 0, 30006, 246, 3},
          {K_3, 0, 0, 5, 2},  // no SHIFT meaning: code 0, the SHIFT state ends
          {K_ALPHA, 0, 30007, 291, 3},
          {K_7, 1, 'M', 5, 2},
          {K_SHIFT, 0, 30006, 246, 3},
          {K_ALPHA, 0, 30007, 291, 3},
          {K_8, 1, 'N', 291, 3},
          {K_ALPHA, 0, 30007, 5, 2}}},
        {"the CLIP menu lasts as long as the CLIP state",
         0,
         0,
         0,
         true,
         {{K_SHIFT, 0, 30006, 246, 3},
          {K_8, 0, 30050, 288, 3},
          {K_UP, 0, 30041, 288, 3},
          {K_1, 0, 0, 5, 2}}},
    };
    for (const MenuSequence& m : sequences) {
        SCOPED_TRACE(m.name);
        fkey_reset_state();
        key_queue_reset();
        key_wait_reset();
        fkey_register_menu(5, &MENU_5);
        for (int32_t id : {6, 7, 129, 195, 246, 267, 288, 291}) fkey_register_menu(id, &MENU_PLAIN);
        for (int family = 0; family < FKEY_FAMILY_COUNT; ++family) {
            fkey_set_family_word(family, 1);
        }
        fkey_push_level_marker();
        fkey_push_menu(5);
        key_mask = m.mask;
        fkey_suspend(m.suspend);
        system_state.shift_state = m.state_before;
        lcd_cursor.visible.store(m.cursor_shown ? 1 : 0);
        for (size_t i = 0; i < m.steps.size(); ++i) {
            const MenuStep& st = m.steps[i];
            put(st.key);
            KeyCode code = -1;
            EXPECT_EQ(wait(&code), st.kind) << "step " << i;
            EXPECT_EQ(code, st.code) << "step " << i;
            EXPECT_EQ(fkey_effective_menu(), st.top) << "step " << i;
            EXPECT_EQ(fkey_menu_stack_depth(), st.depth) << "step " << i;
        }
        if (m.state_before == 0x84) {
            EXPECT_EQ(shift_state(), 0);
        }
    }
}

TEST_F(KeyWaitTest, StateChangesMarkTheStatusBar) {
    // A change of the state byte marks the bar, which the next wait redraws and unmarks; a key
    // that leaves the state as it was does not mark it.
    status_dirty = 0;
    script({K_SHIFT, K_1});
    KeyCode code = 0;
    wait(&code);
    EXPECT_EQ(status_dirty, 1);
    wait(&code);  // redraws first, then SHIFT ends: marked again
    EXPECT_EQ(status_dirty, 1);
    script({K_7});
    wait(&code);  // redraws; '7' in state 0 changes nothing
    EXPECT_EQ(status_dirty, 0);
}

// ---- Break key and busy indicator
// -----------------------------------------------------------------

TEST_F(BreakTest, AcOnSetsTheRequestOnlyWhileArmed) {
    struct Case {
        bool armed;
        Pos key;
        uint8_t requested;
        uint8_t key_class;
    };
    const Case cases[] = {
        {false, K_AC, 0, 16},
        {true, K_AC, 1, 16},
        {true, Pos{1, 2}, 0, 77},  // the rest of column 1 leaves both alone
        {true, K_EXE, 0, 14},
    };
    for (const Case& c : cases) {
        busy_state_reset();
        if (c.armed) busy_arm_break();
        key_log_class.store(77);
        put(c.key);
        EXPECT_EQ(break_requested.load(), c.requested) << c.armed << c.key.row;
        EXPECT_EQ(key_log_class.load(), c.key_class) << c.armed << c.key.row;
        EXPECT_EQ(busy_tick_check_break(), c.requested);
        // Every poll throws the typed keys away.
        EXPECT_EQ(key_queue_count(), 0);
    }
}

TEST_F(BreakTest, AcOnIntoAFullQueueStillBreaks) {
    // The key itself is lost like any other, but the request is recorded; unarmed nothing is.
    for (bool armed : {false, true}) {
        busy_state_reset();
        key_queue_clear();
        if (armed) busy_arm_break();
        for (int i = 0; i < KEY_QUEUE_SIZE; ++i) put(K_7);
        EXPECT_EQ(put(K_AC), 0);
        EXPECT_EQ(key_queue_count(), KEY_QUEUE_SIZE);
        EXPECT_EQ(break_requested.load(), armed ? 1 : 0);
        EXPECT_EQ(key_log_class.load(), armed ? KEY_CLASS_AC_ON : 18);
    }
}

TEST_F(BreakTest, ArmTwiceKeepsARequestMadeInBetween) {
    busy_arm_break();
    put(K_AC);
    busy_arm_break();
    EXPECT_EQ(busy_poll_break(), 1);
    EXPECT_EQ(busy_tick_check_break(), 1);
}

TEST_F(BreakTest, PollBreakEmptiesTheQueueAndAnswers) {
    // Off: 0, queue emptied, nothing drawn.
    put(K_7);
    EXPECT_EQ(busy_poll_break(), 0);
    EXPECT_EQ(key_queue_count(), 0);
    EXPECT_EQ(busy_state.draw_count, 0u);
    // Armed, no request: ticks, and a new frame advances the phase.
    busy_arm_break();
    host_.advance_clock(1000);
    EXPECT_EQ(busy_poll_break(), 0);
    EXPECT_EQ(busy_state.frame, 2);
    EXPECT_EQ(busy_phase, 1);
    EXPECT_EQ(busy_poll_break(), 0);  // same second
    EXPECT_EQ(busy_phase, 1);
    // A request answers 1 at once, without a tick.
    put(K_AC);
    host_.advance_clock(1000);
    EXPECT_EQ(busy_poll_break(), 1);
    EXPECT_EQ(busy_state.frame, 2);
    EXPECT_EQ(key_queue_count(), 0);
}

// Keys typed while the calculator works on the key it took stay queued as long as the work is
// short, so fast typing loses none; after KEY_TYPE_AHEAD_MS of work the polls throw them away,
// and a break spends the queue at once, its AC/ON included.
TEST_F(BreakTest, PollsKeepKeysTypedAheadOfShortWork) {
    struct Case {
        uint32_t worked_ms;  // since the key was taken
        bool armed;
        bool ac;  // AC/ON typed among the keys
        int32_t left;
    };
    const Case cases[] = {
        {0, false, false, 2},
        {KEY_TYPE_AHEAD_MS - 1, false, false, 2},
        {KEY_TYPE_AHEAD_MS - 1, true, false, 2},
        {KEY_TYPE_AHEAD_MS - 1, false, true, 3},  // unarmed, AC/ON is a key like the others
        {KEY_TYPE_AHEAD_MS, false, false, 0},
        {KEY_TYPE_AHEAD_MS + 2000, true, false, 0},
        {0, true, true, 0},  // the break spends them
    };
    for (const Case& c : cases) {
        busy_state_reset();
        key_queue_clear();
        put(K_7);
        (void)take();  // the work on K_7 begins
        if (c.armed) busy_arm_break();
        put(K_8);
        put(K_EXE);
        if (c.ac) put(K_AC);
        host_.advance_clock(c.worked_ms);
        for (int poll = 0; poll < 2; ++poll) {
            const int broke = poll == 0 ? busy_tick_check_break() : busy_poll_break();
            EXPECT_EQ(broke, c.armed && c.ac ? 1 : 0) << c.worked_ms << poll;
            EXPECT_EQ(key_queue_count(), c.left) << c.worked_ms << " " << c.armed << c.ac;
        }
        if (c.left >= 2) {
            EXPECT_EQ(take().row, K_8.row);
            EXPECT_EQ(take().row, K_EXE.row);
        }
    }
    // Before any key was taken there is no short work to keep keys for.
    busy_state_reset();
    key_queue_reset();
    put(K_7);
    EXPECT_EQ(busy_tick_check_break(), 0);
    EXPECT_EQ(key_queue_count(), 0);
}

TEST_F(BreakTest, PhaseWrapsAfterFifteen) {
    busy_arm_break();
    for (int i = 1; i <= 17; ++i) {
        host_.advance_clock(1000);
        EXPECT_EQ(busy_poll_break(), 0);
        EXPECT_EQ(busy_phase, i % 16) << i;
    }
}

TEST_F(BreakTest, FrameZeroStillEmptiesAndReportsButNeverDraws) {
    busy_arm_break();
    busy_state.frame = 0;
    put(K_7);
    host_.advance_clock(5000);
    EXPECT_EQ(busy_poll_break(), 0);
    EXPECT_EQ(busy_tick_check_break(), 0);
    EXPECT_EQ(key_queue_count(), 0);
    put(K_AC);
    EXPECT_EQ(busy_tick_check_break(), 1);
    EXPECT_EQ(busy_state.draw_count, 0u);
    EXPECT_EQ(busy_state.frame, 0);
    // The next key wait disarms, clears the request and class, and brings frame 1 back; the
    // first tick of a new second then gives frame 2.
    put(K_7);
    KeyCode code = 0;
    wait(&code);
    EXPECT_EQ(break_check_enabled.load(), 0);
    EXPECT_EQ(break_requested.load(), 0);
    EXPECT_EQ(key_log_class.load(), 0);
    EXPECT_EQ(busy_state.frame, 1);
    EXPECT_EQ(busy_state.second_mark, 61);
    EXPECT_EQ(busy_tick(), 2);
}

TEST_F(BreakTest, IndicatorGoesToTheShellNotToVram) {
    // Each picture reaches the shell's copy at (360, 0), 22 x 22, with the transparent yellow
    // leaving what the shell showed; Vram stays untouched.
    for (int frame : {1, 2, 3, 4, 7}) {
        HeadlessHost shell;  // a fresh copy of the display for each picture
        shell.attach();
        EXPECT_EQ(busy_draw_frame(frame), 0);
        const uint8_t* picture = busy_picture(frame);
        int ink = 0;
        for (int32_t y = 0; y < BUSY_ICON_SIZE; ++y) {
            for (int32_t x = 0; x < BUSY_ICON_SIZE; ++x) {
                const uint8_t byte = picture[static_cast<size_t>(y) * BUSY_ICON_ROW_BYTES +
                                             static_cast<size_t>(x / 2)];
                const int c = (x & 1) == 0 ? byte >> 4 : byte & 15;
                const uint16_t expected = c == COLOR_YELLOW ? 0 : disp_palette_color(c);
                ASSERT_EQ(shell.pixel(BUSY_ICON_X + x, y), expected)
                    << frame << ": " << x << "," << y;
                if (c != COLOR_YELLOW) ++ink;
                ASSERT_EQ(disp_vram_get(BUSY_ICON_X + x, y), 0) << x << "," << y;
            }
        }
        EXPECT_GT(ink, 0) << frame;
        shell.detach();
    }
    host_.attach();
    // The four pictures differ, and 7 draws the fourth.
    for (int a = 1; a <= 4; ++a) {
        for (int b = a + 1; b <= 4; ++b) {
            EXPECT_NE(0, std::memcmp(busy_picture(a), busy_picture(b),
                                     BUSY_ICON_SIZE * BUSY_ICON_ROW_BYTES))
                << a << " " << b;
        }
    }
    EXPECT_EQ(busy_picture(7), busy_picture(4));
    status_dirty = 0;
    EXPECT_EQ(busy_draw_frame(0), 1);
    EXPECT_EQ(status_dirty, 1);  // even frame 0 marks the bar
}

TEST_F(BreakTest, FirstFrameDrawnWhenWorkStarts) {
    busy_draw_first_frame();
    EXPECT_EQ(busy_state.shown_frame, 1);
    EXPECT_EQ(busy_state.draw_count, 1u);
    EXPECT_EQ(host_.pixel(BUSY_ICON_X + 19, 11), disp_palette_color(COLOR_BLUE));
}

// For a person to look at (QEL_DISPLAY_DUMP=<folder>): the status bar in the ALPHA lock with the
// busy indicator over it, as the shell shows it.
TEST_F(BreakTest, DumpIndicatorOverTheStatusBar) {
    const char* folder = std::getenv("QEL_DISPLAY_DUMP");
    script({K_SHIFT, K_ALPHA});
    KeyCode code = 0;
    wait(&code);
    wait(&code);
    status_redraw();
    lcd_request_full_update();
    busy_draw_frame(3);
    EXPECT_EQ(busy_state.shown_frame, 3);
    if (folder == nullptr) return;
    // The picture helper reads Vram; show it the shell's copy.
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) disp_vram_put(x, y, host_.pixel(x, y));
    }
    EXPECT_TRUE(save_display_picture(std::filesystem::path(folder) / "busy_over_status_bar"));
}

// ---- Two threads
// ------------------------------------------------------------------------------------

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
