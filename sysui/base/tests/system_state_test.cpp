// The setup bytes and their defaults, the examination words, and the busy pacing's draw hook.
#include <gtest/gtest.h>

#include <vector>

#include "sysui/base/busy.h"
#include "sysui/base/system_state.h"
#include "sysui/base/timers.h"

namespace {

// The setup block and the examination words are global, so they are reset on both sides of each
// test. The words go first because system_state_reset reads them to choose byte 97.
class SystemStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        exam_state_reset();
        system_state_reset();
    }
    void TearDown() override {
        exam_state_reset();
        system_state_reset();
    }
};

TEST_F(SystemStateTest, ResetGivesTheDefaultOfEveryByte) {
    // Both ends are included; a single byte has first equal to last. Bytes in no range are
    // expected to be 0.
    struct Range {
        int first;
        int last;
        uint8_t value;
    };
    const Range non_zero[] = {
        {12, 15, 255}, {19, 19, 1}, {21, 21, 2}, {26, 26, 1},    {28, 29, 3}, {34, 34, 3},
        {35, 39, 1},   {46, 46, 1}, {48, 49, 1}, {50, 58, 255},  {82, 82, 1}, {84, 84, 1},
        {88, 88, 2},   {90, 91, 1}, {93, 93, 1}, {198, 198, 10},
    };
    uint8_t expected[SETUP_BYTE_COUNT] = {};
    for (const Range& r : non_zero) {
        for (int n = r.first; n <= r.last; ++n) expected[n] = r.value;
    }
    // 0x5A is the default of no byte, so a byte that the reset skipped would show up.
    for (uint8_t& b : system_state.bytes) b = 0x5A;
    system_state_reset();
    for (int n = 0; n < SETUP_BYTE_COUNT; ++n) {
        EXPECT_EQ(system_state.bytes[n], expected[n]) << "byte " << n;
        EXPECT_EQ(system_state_setup_default(n), expected[n]) << "byte " << n;
    }
}

// The literal numbers are the point: setup item n is byte n, so renumbering an enumerator would
// silently make it read another item.
TEST_F(SystemStateTest, NamedBytesSitWhereTheNumberLayerReadsThem) {
    EXPECT_EQ(SETUP_ANGLE_UNIT, 19);
    EXPECT_EQ(SETUP_BASE_N_MODE, 23);
    EXPECT_EQ(SETUP_COMPLEX_MODE, 42);
    EXPECT_EQ(SETUP_DISPLAY_FORMAT, 43);
    EXPECT_EQ(SETUP_EXPR_END_FLAGS, 59);
    EXPECT_EQ(SETUP_RAN_SEQUENCE, 60);
    EXPECT_EQ(SETUP_GRAPH_EVAL_MODE, 74);
    EXPECT_EQ(SETUP_LINEAR_INPUT, 83);
    EXPECT_EQ(SETUP_MANUAL_SIMPLIFY, 96);
    EXPECT_EQ(SETUP_EXACT_RESULTS, 98);
    // Radians, real mode, automatic simplification, exact results off until the line-document
    // engine brings the flag up to date.
    EXPECT_EQ(system_state.bytes[SETUP_ANGLE_UNIT], 1);
    EXPECT_EQ(system_state.bytes[SETUP_COMPLEX_MODE], 0);
    EXPECT_EQ(system_state.bytes[SETUP_MANUAL_SIMPLIFY], 0);
    EXPECT_EQ(system_state.bytes[SETUP_EXACT_RESULTS], 0);
}

TEST_F(SystemStateTest, ByteNinetySevenFollowsTheNlExamination) {
    struct Case {
        uint32_t state;
        uint32_t variant;
        uint8_t byte97;
    };
    // Only state 1 together with variant 2 gives 1. The pair 0/2 shows that the variant alone is
    // not enough, and 2/2 that the state must be exactly 1, not merely non-zero.
    const Case cases[] = {{0, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 1}, {2, 2, 0}};
    for (const Case& c : cases) {
        exam_state.store(c.state);
        exam_variant.store(c.variant);
        // The block keeps its old byte until it is reset, so each case resets after storing the
        // words.
        system_state_reset();
        EXPECT_EQ(system_state.bytes[97], c.byte97) << c.state << "/" << c.variant;
        EXPECT_EQ(system_state_setup_default(97), c.byte97);
    }
}

TEST_F(SystemStateTest, BytesOutsideTheBlockDefaultToZero) {
    // -1 and 200 are the nearest numbers on either side of the valid range 0 to 199.
    for (int n : {-1, 200, 255, 1000}) EXPECT_EQ(system_state_setup_default(n), 0) << n;
}

TEST_F(SystemStateTest, ExamResetTurnsExaminationOff) {
    // Both words are made non-zero first, so the reset has to clear each of them.
    exam_state.store(1);
    exam_variant.store(2);
    exam_state_reset();
    EXPECT_EQ(exam_state.load(), 0u);
    EXPECT_EQ(exam_variant.load(), 0u);
}

// A clock the test sets by hand, in milliseconds, so frame changes do not depend on real time.
uint32_t hook_ticks = 0;
uint32_t hook_tick_source() {
    return hook_ticks;
}
std::vector<int> hooked_frames;
int record_frame(int frame) {
    hooked_frames.push_back(frame);
    return 0;
}

TEST(BusyHookTest, PollsHandEachNewFrameToTheHookAndRunWithoutOne) {
    busy_state_reset();
    tick_set_source(hook_tick_source);
    hook_ticks = 0;
    EXPECT_EQ(busy_tick_check_break(), 0);  // no hook: the frame advances unseen
    EXPECT_EQ(busy_state.frame, 2);

    hooked_frames.clear();
    busy_set_draw_hook(record_frame);
    busy_arm_break();
    // 1000 starts a new second and gives frame 3, 1500 is still in that second and gives nothing,
    // and 2000 gives frame 4.
    for (uint32_t ms : {1000u, 1500u, 2000u}) {
        hook_ticks = ms;
        busy_tick_check_break();
    }
    hook_ticks = 3000;
    // The next second wraps the frame from 4 to 1. The phase ends at 1 although three frames
    // reached the hook, because only this poll advances it.
    busy_poll_break();
    EXPECT_EQ(hooked_frames, (std::vector<int>{3, 4, 1}));
    EXPECT_EQ(busy_phase, 1);

    // The hook is global and would go on recording in later tests.
    busy_set_draw_hook(nullptr);
    busy_state_reset();
}

}  // namespace
