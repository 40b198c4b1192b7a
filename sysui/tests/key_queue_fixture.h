// The key queue and the key-wait loop driven through the headless host, shared by their tests:
// key positions, the queue put and taken by hand, and the fixture whose host script feeds the
// queue.
#pragma once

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
#include "testsupport/screen_fixture.h"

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

inline void reset_all() {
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

inline int put(Pos p, int16_t code = 0, int remember = 1) {
    return key_queue_put(&p.column, &p.row, code, remember);
}

struct Taken {
    int32_t column;
    int32_t row;
    int16_t code;
};

inline Taken take() {
    Taken t{};
    key_queue_get(&t.column, &t.row, &t.code);
    return t;
}

inline uint8_t shift_state() {
    return system_state.shift_state;
}

// The headless host plays the window thread; its sleeps move a simulated clock, so waits cost
// no real time, and its script feeds the queue whenever a wait finds it empty.
class KeyFixture : public ScreenKeyTest {
  protected:
    KeyFixture() : ScreenKeyTest({.dump = false}) {}
    // The queue, the wait and what they draw start anew; the rest of the calculator is not used.
    void reset_state() override { reset_all(); }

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
};

using KeyQueueTest = KeyFixture;
using KeyWaitTest = KeyFixture;
using BreakTest = KeyFixture;
