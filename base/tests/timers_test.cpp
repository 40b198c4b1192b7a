// Calculator timers on the headless host's simulated clock, the key-log playback refusals, the
// bulk operations over ids 4..10, and the calibrated microsecond delay on hosts' clocks.
#include "base/timers.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/headless_host.h"
#include "base/host.h"
#include "testsupport/clock_host.h"

namespace {

std::vector<int> fired;

template <int N>
void record() {
    fired.push_back(N);
}

// Its own host, not the screen tests' fixture (testsupport/screen_fixture.h): base's tests include
// nothing of the layers above, and the timers need no calculator state beside their own.
class TimersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host_reset();
        timers_reset();
        fired.clear();
        host.attach();
    }
    void TearDown() override {
        host.detach();
        timers_reset();
        host_reset();
    }
    HeadlessHost host;
};

bool running(int32_t id) {
    CalcTimer t{};
    return timer_find(id, &t) && t.running;
}

TEST_F(TimersTest, AStartedTimerRunsItsHandlerOnEachInterval) {
    EXPECT_EQ(timer_register(4, record<4>, 100), 1);
    EXPECT_EQ(timer_register(6, record<6>, 250), 1);
    EXPECT_EQ(timer_start(4), TIMER_OK);
    EXPECT_EQ(timer_start(6), TIMER_OK);
    EXPECT_TRUE(host.timer_active(1004));
    EXPECT_TRUE(host.timer_active(1006));
    host.advance_clock(99);
    EXPECT_TRUE(fired.empty());
    host.advance_clock(421);  // to 520: 4 at 100, 200, 250 is 6, 300, 400, 500 is 6 and 4
    EXPECT_EQ(fired, (std::vector<int>{4, 4, 6, 4, 4, 4, 6}));
    EXPECT_EQ(timer_stop(4), TIMER_OK);
    EXPECT_FALSE(host.timer_active(1004));
    fired.clear();
    host.advance_clock(1000);
    EXPECT_EQ(fired, (std::vector<int>{6, 6, 6, 6}));
}

TEST_F(TimersTest, RegistrationLeavesAnExistingTimerAlone) {
    ASSERT_EQ(timer_register(5, record<5>, 100), 1);
    EXPECT_EQ(timer_register(5, record<6>, 300), 0);
    CalcTimer t{};
    ASSERT_TRUE(timer_find(5, &t));
    EXPECT_EQ(t.interval, 100u);
    EXPECT_FALSE(t.running);
    EXPECT_EQ(timer_start(5), TIMER_OK);
    host.advance_clock(100);
    EXPECT_EQ(fired, std::vector<int>{5});
}

TEST_F(TimersTest, SingleOperationsAnswerByTheTable) {
    EXPECT_EQ(timer_register(4, record<4>, 50), 1);
    struct Step {
        int (*op)(int32_t);
        int32_t id;
        int answer;
        bool running_after;
    };
    const Step steps[] = {
        {timer_start, 9, TIMER_NO_SUCH, false},  {timer_stop, 9, TIMER_NO_SUCH, false},
        {timer_remove, 9, TIMER_NO_SUCH, false}, {timer_stop, 4, TIMER_OK, false},
        {timer_start, 4, TIMER_OK, true},        {timer_start, 4, TIMER_OK, true},
        {timer_remove, 4, TIMER_OK, false},      {timer_remove, 4, TIMER_NO_SUCH, false},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.op(s.id), s.answer);
        EXPECT_EQ(running(s.id), s.running_after);
    }
    // Starting a running timer set no second host timer; removing it killed the one it had.
    EXPECT_EQ(host.timer_set_calls(), 1);
    EXPECT_FALSE(host.timer_active(1004));
}

TEST_F(TimersTest, KeyLogPlaybackRefusesIdsAboveFive) {
    EXPECT_EQ(timer_register(5, record<5>, 10), 1);
    EXPECT_EQ(timer_register(6, record<6>, 10), 1);
    key_log_playback_flag.store(1);
    EXPECT_EQ(timer_start(6), TIMER_REFUSED);
    EXPECT_EQ(timer_start(5), TIMER_OK);
    EXPECT_EQ(timer_stop(6), TIMER_REFUSED);
    EXPECT_EQ(timer_remove(6), TIMER_REFUSED);
    EXPECT_EQ(timer_start(77), TIMER_REFUSED) << "refused before the lookup";
    EXPECT_TRUE(timer_find(6, nullptr));
    EXPECT_EQ(timer_register(7, record<7>, 10), 0) << "no registration during playback";
    EXPECT_FALSE(timer_find(7, nullptr));
    // The bulk operations skip the refused ids.
    timer_start_all();
    EXPECT_FALSE(running(6));
    EXPECT_EQ(timer_stop_all(), 1) << "id 5 was not refused";
    EXPECT_FALSE(running(5));
    timer_remove_all();
    EXPECT_FALSE(timer_find(5, nullptr));
    EXPECT_TRUE(timer_find(6, nullptr));
    key_log_playback_flag.store(0);
    EXPECT_EQ(timer_remove(6), TIMER_OK);
}

TEST_F(TimersTest, StopAllAnswersWhetherAnyOfFourToTenIsRegistered) {
    EXPECT_EQ(timer_stop_all(), 0);
    EXPECT_EQ(timer_register(3, record<3>, 10), 1);
    EXPECT_EQ(timer_register(11, record<11>, 10), 1);
    EXPECT_EQ(timer_stop_all(), 0) << "3 and 11 are outside the bulk range";
    EXPECT_EQ(timer_register(7, record<7>, 10), 1);
    EXPECT_EQ(timer_stop_all(), 1) << "registered and stopped still counts";
}

TEST_F(TimersTest, BulkOperationsTouchOnlyIdsFourToTen) {
    for (int32_t id : {3, 4, 10, 11}) EXPECT_EQ(timer_register(id, record<0>, 10), 1);
    EXPECT_EQ(timer_start(3), TIMER_OK);
    timer_start_all();
    EXPECT_TRUE(running(3));
    EXPECT_TRUE(running(4));
    EXPECT_TRUE(running(10));
    EXPECT_FALSE(running(11));
    EXPECT_EQ(timer_stop_all(), 1);
    EXPECT_TRUE(running(3));
    EXPECT_FALSE(running(4));
    EXPECT_FALSE(running(10));
    timer_start_all();
    timer_remove_all();
    EXPECT_FALSE(timer_find(4, nullptr));
    EXPECT_FALSE(timer_find(10, nullptr));
    EXPECT_FALSE(host.timer_active(1004));
    EXPECT_TRUE(timer_find(3, nullptr));
    EXPECT_TRUE(timer_find(11, nullptr));
}

TEST_F(TimersTest, WithoutAHostATimerStaysStopped) {
    host.detach();
    EXPECT_EQ(timer_register(4, record<4>, 10), 1);
    EXPECT_EQ(timer_start(4), TIMER_OK);
    EXPECT_FALSE(running(4));
    host.attach();
    EXPECT_EQ(timer_start(4), TIMER_OK);
    EXPECT_TRUE(running(4));
}

TEST_F(TimersTest, TheCallbackIgnoresUnknownIds) {
    EXPECT_EQ(timer_register(4, record<4>, 10), 1);
    timer_window_callback(4);     // the calculator id, not the host's
    timer_window_callback(1005);  // nobody
    EXPECT_TRUE(fired.empty());
    timer_window_callback(1004);
    EXPECT_EQ(fired, std::vector<int>{4});
}

void stop_self() {
    fired.push_back(8);
    EXPECT_EQ(timer_stop(8), TIMER_OK);
}

TEST_F(TimersTest, AHandlerMayStopItsOwnTimer) {
    EXPECT_EQ(timer_register(8, stop_self, 30), 1);
    EXPECT_EQ(timer_start(8), TIMER_OK);
    host.advance_clock(200);
    EXPECT_EQ(fired, std::vector<int>{8});
    EXPECT_FALSE(running(8));
}

// ---- Ticks -----------------------------------------------------------------------------------

uint32_t fake_ms = 0;
uint64_t fake_counter = 0;
uint64_t counter_per_ms = 0;
int ms_reads = 0;
int counter_reads = 0;

// Each look at the millisecond clock moves it by 1 ms, and the counter with it.
uint32_t stepping_ms() {
    ++ms_reads;
    ++fake_ms;
    fake_counter += counter_per_ms;
    return fake_ms;
}

// Each read of the counter moves it by 1.
uint64_t stepping_counter() {
    ++counter_reads;
    return ++fake_counter;
}

class TimersTicksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        timers_reset();
        fake_ms = 0xFFFFFFF0u;  // the wait spans the 32-bit wrap
        fake_counter = 0;
        ms_reads = 0;
        counter_reads = 0;
        clock.attach();
    }
    void TearDown() override {
        clock.detach();
        timers_reset();
    }
    ClockHost clock{stepping_ms, stepping_counter};
};

TEST_F(TimersTicksTest, CalibrationDividesTheCounterOverMoreThan100MsBy100000) {
    // The wait ends at the 101st millisecond, so the rate is 1.01 x the true one, truncated.
    struct Case {
        uint64_t per_ms;
        int64_t rate;
    };
    const Case cases[] = {{1000, 1}, {2500, 2}, {3000, 3}, {99000, 99}, {100000, 101}};
    for (const Case& c : cases) {
        counter_per_ms = c.per_ms;
        ms_reads = 0;
        EXPECT_EQ(tick_calibrate(), c.rate) << c.per_ms;
        EXPECT_EQ(ms_reads, 102) << "one start reading and 101 until past 100 ms";
    }
}

// A clock that stands still, as the headless host's simulated clock does while the calculator
// works without sleeping, must not hold the first delay for ever.
uint32_t standing_ms() {
    ++ms_reads;
    return 5000;
}

uint64_t fast_counter() {
    return fake_counter += 1000000;  // a millisecond of nanoseconds a read
}

TEST_F(TimersTicksTest, AStandingClockGivesTheNanosecondRate) {
    clock.use(standing_ms, fast_counter);
    EXPECT_EQ(tick_calibrate(), 1000);
    EXPECT_GT(ms_reads, 900);  // about a second of the counter
    tick_delay_us(3);
    EXPECT_EQ(tick_rate(), 1000);
}

TEST_F(TimersTicksTest, TheFirstDelayCalibratesAndLaterOnesOnlyCount) {
    counter_per_ms = 3000;
    EXPECT_EQ(tick_rate(), 0);
    tick_delay_us(1);
    EXPECT_EQ(tick_rate(), 3);
    struct Case {
        int32_t us;
        int reads;  // counter reads: the start and one per step of 1 until us x 3
    };
    const Case cases[] = {{10, 31}, {1, 4}, {0, 2}, {-5, 2}};
    for (const Case& c : cases) {
        ms_reads = 0;
        counter_reads = 0;
        tick_delay_us(c.us);
        EXPECT_EQ(counter_reads, c.reads) << c.us;
        EXPECT_EQ(ms_reads, 0) << "the rate is kept";
    }
}

// The headless host's counter is simulated like its clock: a delay and the calibration before
// it cost a read per millisecond, not real time spun away, and the clock stays where it is.
// With real sleeping the counter is real time again.
TEST_F(TimersTicksTest, TheHeadlessCounterMovesAMillisecondARead) {
    clock.detach();
    {
        HeadlessHost host;
        host.attach();
        host.advance_clock(777);
        const uint64_t first = tick_read_counter();
        EXPECT_EQ(tick_read_counter() - first, HeadlessHost::COUNTER_STEP_NS);
        tick_delay_us(5000);
        EXPECT_EQ(tick_rate(), 1000) << "the standing tick count gives the nanosecond rate";
        // The calibration's thousand reads past a billion nanoseconds, which the delay, counted
        // from before them, has waited out too.
        const uint64_t moved = tick_read_counter() - first;
        EXPECT_GE(moved, 1006 * HeadlessHost::COUNTER_STEP_NS);
        EXPECT_LE(moved, 1012 * HeadlessHost::COUNTER_STEP_NS);
        tick_delay_us(5000);
        EXPECT_EQ(tick_read_counter() - first - moved, 7 * HeadlessHost::COUNTER_STEP_NS)
            << "the start, five steps of 1 ms, and this read";
        EXPECT_EQ(host.clock_ms(), 777u);
        host.detach();
    }
    {
        HeadlessHost host;
        host.real_sleep(true);
        host.attach();
        const uint64_t before = tick_read_counter();
        EXPECT_GT(before, 1000 * HeadlessHost::COUNTER_STEP_NS) << "the monotonic clock";
        host.detach();
    }
    clock.attach();
}

// The clock is the attached host's: another host brings its own, and with none the process's.
TEST_F(TimersTicksTest, TheClockIsTheAttachedHosts) {
    EXPECT_EQ(tick_count_ms(), 0xFFFFFFF1u);
    EXPECT_EQ(tick_read_counter(), fake_counter);
    EXPECT_EQ(counter_reads, 1);
    {
        HeadlessHost host;
        host.attach();
        host.advance_clock(1234);
        EXPECT_EQ(tick_count_ms(), 1234u);
        host.detach();
    }
    const uint64_t before = tick_read_counter();
    EXPECT_GT(tick_read_counter(), before);
    EXPECT_GT(before, 1u) << "the monotonic clock's nanoseconds";
    clock.attach();
}

}  // namespace
