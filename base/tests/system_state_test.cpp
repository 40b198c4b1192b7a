// The setup bytes and their defaults, the examination words, and the busy pacing's draw hook.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "base/busy.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "testsupport/clock_host.h"

namespace {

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
    for (int n = 0; n < SETUP_BYTE_COUNT; ++n) system_state_byte(n) = 0x5A;
    system_state_reset();
    for (int n = 0; n < SETUP_BYTE_COUNT; ++n) {
        EXPECT_EQ(system_state_byte(n), expected[n]) << "byte " << n;
        EXPECT_EQ(system_state_setup_default(n), expected[n]) << "byte " << n;
    }
}

TEST_F(SystemStateTest, NamedBytesSitWhereTheNumberLayerReadsThem) {
    // Each named field is the byte of its number.
    const struct {
        uint8_t SystemState::*field;
        int byte;
    } named[] = {{&SystemState::angle_unit, 19},       {&SystemState::shift_state, 20},
                 {&SystemState::insert_mode, 21},      {&SystemState::base_n_mode, 23},
                 {&SystemState::func_type, 24},        {&SystemState::complex_mode, 42},
                 {&SystemState::display_format, 43},   {&SystemState::list_file, 46},
                 {&SystemState::expression_flags, 59}, {&SystemState::ran_sequence, 60},
                 {&SystemState::fmt_work, 61},         {&SystemState::graph_eval_mode, 74},
                 {&SystemState::linear_input, 83},     {&SystemState::fraction_result, 87},
                 {&SystemState::manual_simplify, 96},  {&SystemState::exam_nl, 97},
                 {&SystemState::exact_results, 98}};
    for (const auto& n : named) {
        system_state.*n.field = 0xA5;
        EXPECT_EQ(system_state_byte(n.byte), 0xA5) << n.byte;
        system_state_byte(n.byte) = 0;
    }
    system_state.fmt_exp_real = 0x1234;
    EXPECT_EQ(system_state_byte(62) | system_state_byte(63) << 8, 0x1234);
    system_state_reset();
    // Radians, real mode, automatic simplification, exact results off until the line-document
    // engine brings the flag up to date.
    EXPECT_EQ(system_state.angle_unit, 1);
    EXPECT_EQ(system_state.complex_mode, 0);
    EXPECT_EQ(system_state.manual_simplify, 0);
    EXPECT_EQ(system_state.exact_results, 0);
}

TEST_F(SystemStateTest, ByteNinetySevenFollowsTheNlExamination) {
    struct Case {
        uint32_t state;
        uint32_t variant;
        uint8_t byte97;
    };
    const Case cases[] = {{0, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 1}, {2, 2, 0}};
    for (const Case& c : cases) {
        exam_state.store(c.state);
        exam_variant.store(c.variant);
        system_state_reset();
        EXPECT_EQ(system_state.exam_nl, c.byte97) << c.state << "/" << c.variant;
        EXPECT_EQ(system_state_setup_default(97), c.byte97);
    }
}

TEST_F(SystemStateTest, ByteNinetyTwoFollowsTheFrenchModel) {
    for (const int32_t model : {MODEL_GENERAL, MODEL_NORTH_AMERICA, MODEL_FRANCE, MODEL_CHINA}) {
        model_region.store(model);
        system_state_reset();
        const uint8_t expected = model == MODEL_FRANCE ? 1 : 0;
        EXPECT_EQ(system_state_setup_default(92), expected) << model;
        EXPECT_EQ(system_state.q1q3_type, expected) << model;
    }
    model_region.store(MODEL_GENERAL);
}

TEST_F(SystemStateTest, BytesOutsideTheBlockDefaultToZero) {
    for (int n : {-1, 200, 255, 1000}) EXPECT_EQ(system_state_setup_default(n), 0) << n;
}

TEST_F(SystemStateTest, ExamResetTurnsExaminationOff) {
    exam_state.store(1);
    exam_variant.store(2);
    exam_state_reset();
    EXPECT_EQ(exam_state.load(), 0u);
    EXPECT_EQ(exam_variant.load(), 0u);
}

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
    ClockHost clock(hook_tick_source);
    clock.attach();
    hook_ticks = 0;
    EXPECT_EQ(busy_tick_check_break(), 0);  // no hook: the frame advances unseen
    EXPECT_EQ(busy_state.frame, 2);

    hooked_frames.clear();
    busy_set_draw_hook(record_frame);
    busy_arm_break();
    for (uint32_t ms : {1000u, 1500u, 2000u}) {
        hook_ticks = ms;
        EXPECT_EQ(busy_tick_check_break(), 0);
    }
    hook_ticks = 3000;
    EXPECT_EQ(busy_poll_break(), 0);
    EXPECT_EQ(hooked_frames, (std::vector<int>{3, 4, 1}));
    EXPECT_EQ(busy_phase, 1);

    busy_set_draw_hook(nullptr);
    busy_state_reset();
}

// The paced poll runs the whole poll on every BUSY_PACED_CALLS-th call only, but answers a
// requested break at the first call after it, emptying the queue as the whole poll does.
TEST(BusyHookTest, PacedPollsTickSeldomAndBreakAtOnce) {
    busy_state_reset();
    key_queue_reset();
    ClockHost clock(hook_tick_source);
    clock.attach();
    hook_ticks = 7000;  // a new second: the next whole poll draws a frame
    hooked_frames.clear();
    busy_set_draw_hook(record_frame);
    busy_arm_break();
    for (int call = 1; call < BUSY_PACED_CALLS; ++call) EXPECT_EQ(busy_check_break_paced(), 0);
    EXPECT_TRUE(hooked_frames.empty());
    EXPECT_EQ(busy_check_break_paced(), 0);
    EXPECT_EQ(hooked_frames, (std::vector<int>{2}));

    EXPECT_EQ(busy_check_break_paced(), 0);
    EXPECT_EQ(key_queue_host_put(2, 3, 0), 1);
    break_requested.store(1);
    EXPECT_EQ(busy_check_break_paced(), 1);
    EXPECT_EQ(key_queue_count(), 0);
    EXPECT_EQ(busy_check_break_paced(), 1);  // the request stays until the next arming

    busy_set_draw_hook(nullptr);
    key_queue_reset();
    busy_state_reset();
}

// The setting guards: what each puts back, what the kept setup bytes say while they live, and
// guards of two stacks that end out of order.
TEST_F(SystemStateTest, GuardsPutBackAndKeepThePersonsBytes) {
    const auto lasting = [](uint8_t SystemState::*field) {
        uint8_t bytes[SETUP_BYTE_COUNT];
        system_state_lasting_bytes(bytes);
        return bytes[reinterpret_cast<const uint8_t*>(&(system_state.*field)) -
                     reinterpret_cast<const uint8_t*>(&system_state)];
    };
    system_state.angle_unit = 1;
    system_state.base_n_mode = 0;
    {
        const SetupOverride degrees(&SystemState::angle_unit, 0);
        const SetupOverride hexadecimal(&SystemState::base_n_mode, 15);
        EXPECT_EQ(system_state.angle_unit, 0);
        EXPECT_EQ(lasting(&SystemState::angle_unit), 1);
        EXPECT_EQ(lasting(&SystemState::base_n_mode), 0);
        {
            // A guard of a byte already held: the oldest guard's value is the person's.
            const SetupOverride grads(&SystemState::angle_unit, 2);
            EXPECT_EQ(lasting(&SystemState::angle_unit), 1);
        }
        EXPECT_EQ(system_state.angle_unit, 0);
        // A change in between, inside the guard, is the screen's own.
        system_state.angle_unit = 2;
        EXPECT_EQ(lasting(&SystemState::angle_unit), 1);
    }
    EXPECT_EQ(system_state.angle_unit, 1);
    EXPECT_EQ(system_state.base_n_mode, 0);
    EXPECT_EQ(lasting(&SystemState::angle_unit), 1);

    // Out of order, as when the guard of one stack area ends while a newer one of the other
    // area lives: the byte ends as it was before both.
    std::optional<SetupOverride> older;
    std::optional<SetupOverride> newer;
    older.emplace(&SystemState::angle_unit, 0);
    newer.emplace(&SystemState::angle_unit, 2);
    older.reset();
    EXPECT_EQ(system_state.angle_unit, 2) << "the newer guard still holds it";
    EXPECT_EQ(lasting(&SystemState::angle_unit), 1);
    newer.reset();
    EXPECT_EQ(system_state.angle_unit, 1);

    // restore_as: the value put back instead.
    {
        SetupOverride mode(&SystemState::graph_eval_mode, 3);
        mode.restore_as(2);
        EXPECT_EQ(lasting(&SystemState::graph_eval_mode), 2);
    }
    EXPECT_EQ(system_state.graph_eval_mode, 2);
}

}  // namespace
