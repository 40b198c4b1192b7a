// The notices a calculation-screen line shows when it was one statement: the inverse-search
// warning of a discrete inverse distribution and the warning that more solutions may exist. The
// line runs as the calculation screen runs it (a text run) on a calculator thread of its own, with
// the calculation application as the running application.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>

#include "apps/program/prog_strings.h"
#include "apps/program/program_hooks.h"
#include "apps/program/tests/prog_test_support.h"
#include "base/display.h"
#include "eval/eval_core.h"
#include "eval/eval_hooks.h"
#include "testsupport/app_profiles.h"
#include "testsupport/lcd_png.h"
#include "testsupport/screen_fixture.h"
#include "testsupport/test_output.h"

namespace {

const char* running = "@RUNMAT";

int current_is(const char* name) {
    return std::strcmp(name, running) == 0 ? 1 : 0;
}

// The warnings are boxes that wait for EXIT, typed by the test through the host.
class ProgNotice : public ScreenKeyTest {
  protected:
    ProgNotice() : ScreenKeyTest({.dump = false}) {}
    void SetUp() override {
        ScreenKeyTest::SetUp();
        saved_ = key_queue_hooks();
        KeyWaitHooks hooks = saved_;
        hooks.current_is = current_is;
        key_queue_set_hooks(&hooks);
        running = "@RUNMAT";
    }
    void TearDown() override {
        key_queue_set_hooks(&saved_);
        ScreenKeyTest::TearDown();
    }

  private:
    KeyWaitHooks saved_{};
};

// A calculation-screen line run as a text run.
ProgRunResult run_line(const std::string& line) {
    ProgRunResult r;
    const std::string tokens = program_tokens(line);
    const uint8_t* cursor = reinterpret_cast<const uint8_t*>(tokens.data());
    prog_textscreen_reset(r.screen, 0);
    r.screen.output_row = 1;
    r.ok = prog_run(&cursor, r.value, PROG_RUN_TEXT, r.screen, test_running_app_profile());
    r.error = value_error_code(r.value);
    return r;
}

// Red pixels of the WARNING title in the upper half of the content area.
int warning_title_pixels(const HeadlessHost& host) {
    int red = 0;
    for (int y = DISP_STATUS_ROWS; y < DISP_STATUS_ROWS + 60; ++y) {
        for (int x = 0; x < DISP_WIDTH; ++x) {
            const uint16_t p = host.pixel(x, y);
            if ((p >> 11) > 20 && ((p >> 5) & 0x3F) < 16 && (p & 0x1F) < 10) ++red;
        }
    }
    return red;
}

void save_png(const HeadlessHost& host, const char* name) {
    EXPECT_TRUE(lcd_buffer_save_png(host.display(), test_output_path(name)));
}

TEST_F(ProgNotice, OneStatementLineShowsTheInverseSearchWarning) {
    // n 3, p 0.5: the area 0.2 gives 1, the area lowered to 0.1 gives 0.
    const uint64_t idle = host_.idle_count();
    auto run = std::async(std::launch::async, [] { return run_line("InvBinomialCD(0.2,3,0.5)"); });
    ASSERT_TRUE(host_.wait_idle_after(idle, 10000));
    EXPECT_GT(warning_title_pixels(host_), 50);
    save_png(host_, "program_invdist_warning.png");
    const auto exit = key_position_by_name("EXIT");
    EXPECT_EQ(key_queue_host_put(exit->column, exit->row, 0), 1);
    ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const ProgRunResult r = run.get();
    EXPECT_EQ(r.ok, 1) << static_cast<int>(r.error);
}

TEST_F(ProgNotice, NoWarningOtherwise) {
    // Each of these ends without waiting for a key (a shown box would wait for EXIT).
    const struct {
        const char* running;
        const char* line;
    } cases[] = {
        {"@RUNMAT", "InvBinomialCD(0.5,3,0.5)"},       // no second result
        {"@RUNMAT", "InvBinomialCD(0.2,3,0.5)->A:A"},  // two statements
        {"@PROG", "InvBinomialCD(0.2,3,0.5)"},         // not the calculation screen
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        running = c.running;
        auto run = std::async(std::launch::async, [&c] { return run_line(c.line); });
        ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.line;
        EXPECT_EQ(run.get().ok, 1) << c.line;
    }
}

// A stand-in solver: the string reader of StrLen( that raises the warning that more solutions
// may exist.
int string_raising_the_warning(uint8_t* out, const uint8_t*& cursor, uint8_t* token,
                               CalcValue& value) {
    eval_warning_raise(CALC_WARN_MORE_SOLUTIONS);
    return prog_eval_string(out, cursor, token, value);
}

TEST_F(ProgNotice, OneStatementLineShowsTheMoreSolutionsWarning) {
    eval_set_string_hook(string_raising_the_warning);
    const uint64_t idle = host_.idle_count();
    auto run = std::async(std::launch::async, [] { return run_line("StrLen(\"AB\")"); });
    ASSERT_TRUE(host_.wait_idle_after(idle, 10000));
    EXPECT_GT(warning_title_pixels(host_), 50);
    save_png(host_, "program_more_solutions_warning.png");
    const auto exit = key_position_by_name("EXIT");
    EXPECT_EQ(key_queue_host_put(exit->column, exit->row, 0), 1);
    ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(run.get().ok, 1);
    // A warning left from before the run is not shown: the run starts without one.
    eval_warning_raise(CALC_WARN_MORE_SOLUTIONS);
    program_install_hooks();
    auto quiet = std::async(std::launch::async, [] { return run_line("Rnd"); });
    ASSERT_EQ(quiet.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(quiet.get().ok, 1);
}

}  // namespace
