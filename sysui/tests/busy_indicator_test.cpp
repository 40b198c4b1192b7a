// The busy indicator: its pacing by the host clock, the pictures drawn through the base layer's
// draw hook, and the break-request protocol.
#include <gtest/gtest.h>

#include "base/busy.h"
#include "base/timers.h"
#include "sysui/busy_indicator.h"
#include "testsupport/clock_host.h"

namespace {

// A hand-driven clock for the busy indicator.
uint32_t fake_ticks = 0;
uint32_t fake_tick_source() {
    return fake_ticks;
}

class BusyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        busy_indicator_install();
        busy_state_reset();
        fake_ticks = 0;
        clock_.attach();
    }
    void TearDown() override {
        clock_.detach();
        busy_state_reset();
    }
    ClockHost clock_{fake_tick_source};
};

TEST_F(BusyTest, FrameAdvancesOncePerSecondAndWraps) {
    // After a reset (as after a key wait) the first new second gives frame 2.
    struct Step {
        uint32_t ms;
        int frame;
    };
    const Step steps[] = {
        {0, 2},    {999, 0},  {1000, 3}, {1500, 0}, {2000, 4},
        {3000, 1}, {3999, 0}, {4000, 2}, {4000, 0},
    };
    for (const Step& s : steps) {
        fake_ticks = s.ms;
        EXPECT_EQ(busy_tick(), s.frame) << "at " << s.ms << " ms";
    }
}

TEST_F(BusyTest, SecondsAreTakenFromTheTickCountModulo65536) {
    // 65536 ms is second 0 again, so after second 0 the counter wrap gives no new frame;
    // 65535 ms is second 65.
    fake_ticks = 500;
    EXPECT_EQ(busy_tick(), 2);
    fake_ticks = 65536 + 500;
    EXPECT_EQ(busy_tick(), 0);
    fake_ticks = 65535;
    EXPECT_EQ(busy_tick(), 3);
    EXPECT_EQ(busy_state.second_mark, 65);
    fake_ticks = 0xFFFFFFFFu;  // the 32-bit count wrapping: second 65 as well
    EXPECT_EQ(busy_tick(), 0);
}

TEST_F(BusyTest, FrameZeroStopsTheAnimation) {
    busy_state.frame = 0;
    for (uint32_t ms : {0u, 1000u, 5000u}) {
        fake_ticks = ms;
        EXPECT_EQ(busy_tick(), 0);
        EXPECT_EQ(busy_tick_check_break(), 0);
    }
    EXPECT_EQ(busy_state.frame, 0);
    EXPECT_EQ(busy_state.draw_count, 0u);
}

TEST_F(BusyTest, DrawKeepsThePictureForTheDisplay) {
    struct Case {
        int frame;
        int result;
        int shown;
    };
    const Case cases[] = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 0, 4}, {7, 0, 4}, {-1, 0, 4}};
    for (const Case& c : cases) {
        busy_state.shown_frame = 0;
        EXPECT_EQ(busy_draw_frame(c.frame), c.result) << c.frame;
        EXPECT_EQ(busy_state.shown_frame, c.shown) << c.frame;
    }
    busy_state.shown_frame = 3;
    const uint32_t draws = busy_state.draw_count;
    EXPECT_EQ(busy_draw_frame(0), 1);
    EXPECT_EQ(busy_state.shown_frame, 3);
    EXPECT_EQ(busy_state.draw_count, draws);
}

TEST_F(BusyTest, TwoPollsInOneSecondDrawOnce) {
    fake_ticks = 7000;
    EXPECT_EQ(busy_tick_check_break(), 0);
    fake_ticks = 7999;
    EXPECT_EQ(busy_tick_check_break(), 0);
    EXPECT_EQ(busy_state.draw_count, 1u);
    EXPECT_EQ(busy_state.shown_frame, 2);
    fake_ticks = 8000;
    EXPECT_EQ(busy_tick_check_break(), 0);
    EXPECT_EQ(busy_state.draw_count, 2u);
    EXPECT_EQ(busy_state.shown_frame, 3);
}

TEST_F(BusyTest, BreakNeedsBothTheArmAndTheRequest) {
    struct Case {
        uint8_t enabled;
        uint8_t requested;
        int result;
    };
    const Case cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        break_check_enabled.store(c.enabled);
        break_requested.store(c.requested);
        EXPECT_EQ(busy_tick_check_break(), c.result);
        // Polling never clears the request.
        EXPECT_EQ(break_requested.load(), c.requested);
    }
}

TEST_F(BusyTest, ArmingClearsAStaleRequestButKeepsAFreshOne) {
    break_requested.store(1);
    key_log_class.store(16);
    EXPECT_EQ(busy_arm_break(), 0);
    EXPECT_EQ(break_check_enabled.load(), 1);
    EXPECT_EQ(break_requested.load(), 0);
    EXPECT_EQ(key_log_class.load(), 0);
    EXPECT_EQ(busy_tick_check_break(), 0);

    // AC/ON pressed while armed, then a second arm: the request survives.
    break_requested.store(1);
    key_log_class.store(16);
    EXPECT_EQ(busy_arm_break(), 0);
    EXPECT_EQ(break_requested.load(), 1);
    EXPECT_EQ(key_log_class.load(), 16);
    EXPECT_EQ(busy_tick_check_break(), 1);
}

TEST_F(BusyTest, ResetRestoresTheStartStateAndKeepsTheHostClock) {
    busy_state.frame = 0;
    busy_state.second_mark = 3;
    busy_draw_frame(2);
    break_check_enabled.store(1);
    break_requested.store(1);
    key_log_class.store(9);
    busy_state_reset();
    EXPECT_EQ(busy_state.frame, 1);
    EXPECT_EQ(busy_state.second_mark, 61);
    EXPECT_EQ(busy_state.shown_frame, 0);
    EXPECT_EQ(busy_state.draw_count, 0u);
    EXPECT_EQ(break_check_enabled.load(), 0);
    EXPECT_EQ(break_requested.load(), 0);
    EXPECT_EQ(key_log_class.load(), 0);
    // The clock stays the host's: the reset leaves it alone.
    fake_ticks = 4321;
    EXPECT_EQ(tick_count_ms(), 4321u);
}

}  // namespace
