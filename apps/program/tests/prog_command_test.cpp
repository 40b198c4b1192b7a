// One command line: the whole text evaluated, the errors and where the text pointer stops, the
// result kinds each mode refuses, and the one-line editor evaluating through it once the hooks
// are installed.
#include "apps/program/prog_command.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/busy.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "number/number_dispatch.h"
#include "sysui/busy_indicator.h"
#include "testsupport/calc_state.h"
#include "testsupport/clock_host.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

class ProgCommand : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

TEST_F(ProgCommand, ResultsAndRefusals) {
    struct Case {
        const char* text;
        int mode;
        uint8_t complex_mode;
        int ok;
        uint8_t error;      // when not ok
        const char* value;  // when ok
    };
    const Case cases[] = {
        {"1\x89"
         "2",
         2, 0, 1, 0, "3"},
        {"2\xA9"
         "3\x99"
         "1",
         3, 0, 1, 0, "5"},
        {"1\x89", 2, 0, 0, CALC_ERR_SYNTAX, nullptr},
        {"1)2", 2, 0, 0, CALC_ERR_SYNTAX, nullptr},  // text left over
        {"{1,2}", 2, 0, 0, CALC_ERR_INVALID_TYPE, nullptr},
        {"1\x89\x7F\x50", 3, 1, 0, CALC_ERR_NOT_REAL_NUMBER, nullptr},
        {"1\x89\x7F\x50", 2, 1, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        system_state.complex_mode = c.complex_mode;
        const auto* text = reinterpret_cast<const uint8_t*>(c.text);
        const uint8_t* cursor = text;
        CalcValue out{};
        EXPECT_EQ(prog_run_command(out, &cursor, c.mode), c.ok) << c.text;
        if (c.ok == 0) {
            EXPECT_EQ(value_error_code(out), c.error) << c.text;
            EXPECT_GE(cursor, text);
            EXPECT_LE(cursor, text + std::strlen(c.text));
        } else if (c.value != nullptr) {
            CalcValue expected{};
            value_from_text(c.value, expected);
            EXPECT_EQ(number_compare_tri(value_real_part(out), value_real_part(expected)), 0)
                << c.text;
        }
    }
}

// A clock that stands still: the busy indicator draws only when asked to.
uint32_t still_clock() {
    return 7000;
}

// A command line starts the busy indicator unless it shows already.
TEST_F(ProgCommand, TheBusyIndicatorStartsUnlessItShows) {
    busy_indicator_install();
    ClockHost clock(still_clock);
    clock.attach();
    for (const int32_t shown : {0, 2}) {
        busy_state_reset();
        busy_state.second_mark = static_cast<uint16_t>(still_clock() / 1000);
        busy_state.shown_frame = shown;
        const auto* text = reinterpret_cast<const uint8_t*>(
            "1\x89"
            "2");
        const uint8_t* cursor = text;
        CalcValue out{};
        EXPECT_EQ(prog_run_command(out, &cursor, 2), 1);
        EXPECT_EQ(busy_state.draw_count, shown == 0 ? 1u : 0u) << shown;
        EXPECT_EQ(busy_state.shown_frame, shown == 0 ? 1 : shown) << shown;
    }
    clock.detach();
    busy_set_draw_hook(nullptr);
    busy_state_reset();
}

}  // namespace
