// Examination mode: the elapsed-time text, the guarded box behind error code 95, the
// elapsed-time box closing by itself, and the entering dialogue's answers.
#include "sysui/exam_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "number/number_forms.h"
#include "sysui/base/host.h"
#include "sysui/base/system_state.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/tests/popup_key_test.h"

namespace {

TEST(ExamElapsedText, HoursMinutesSeconds) {
    struct Case {
        int32_t seconds;
        const char* text;
        int more;
    };
    const Case cases[] = {
        {3909, " 1:05:09", 0},  {65, " 0:01:05", 0},    {0, " 0:00:00", 0},
        {43199, "11:59:59", 0}, {43200, "11:59:59", 1}, {400000, "11:59:59", 1},
    };
    for (const Case& c : cases) {
        char text[9] = {};
        EXPECT_EQ(exam_elapsed_text(c.seconds, text), c.more) << c.seconds;
        EXPECT_EQ(std::string(text), c.text);
    }
}

class ExamMode : public PopupKeyTest {
  protected:
    void SetUp() override {
        PopupKeyTest::SetUp();
        exam_reset();
        capture_reset();
        exam_install();
    }
    void TearDown() override {
        err_set_exam_box(nullptr);
        exam_set_start_source(nullptr);
        exam_state.store(0);
        exam_variant.store(1);
        PopupKeyTest::TearDown();
    }
    int full_updates() const {
        int n = 0;
        for (const HostMessage& h : host_.log()) n += h.id == HOST_MSG_LCD_REFRESH_ALL;
        return n;
    }
};

TEST_F(ExamMode, ErrorCode95ShowsTheGuardedBox) {
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(err_raise(CALC_ERR_EXAM_MODE), 0);
    EXPECT_EQ(host_.scripted_keys_left(), 0u);  // the box waited for EXIT
    EXPECT_EQ(capture_nesting, 0);
    EXPECT_EQ(exam_guard, 0u);
    // While one is shown, another is refused at once.
    exam_guard = EXAM_GUARD_MODE_BOX;
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(exam_stack_check(1), 0);
    EXPECT_EQ(host_.scripted_keys_left(), 1u);
}

TEST_F(ExamMode, ElapsedTimeBoxClosesAfterFourRefreshes) {
    static int64_t start = 0;
    start = host_calendar_time_s() - 3909;
    exam_set_start_source([] { return start; });
    const int before = full_updates();
    exam_elapsed_time_screen();
    EXPECT_EQ(full_updates() - before, 4);
    EXPECT_EQ(exam_guard, 0u);
    // Refused while a box is shown.
    exam_guard = EXAM_GUARD_ANY_BOX;
    exam_elapsed_time_screen();
    EXPECT_EQ(full_updates() - before, 4);
}

TEST_F(ExamMode, EnteringDialogueAnswers) {
    struct Case {
        const char* what;
        uint32_t type;
        std::vector<int32_t> keys;
        uint32_t state;
    };
    const Case cases[] = {
        {"IB, yes and continue", 0, {KEY_CTRL_F1, KEY_CTRL_F1 + 1}, 1},
        {"IB, no", 0, {KEY_CTRL_F6}, 0},
        {"IB, stop", 0, {KEY_CTRL_F1, KEY_CTRL_F6}, 0},
        {"UK, the attention box accepted", 1, {KEY_CTRL_F1, KEY_CTRL_F1 + 1, KEY_CTRL_F1}, 1},
        {"NL, the attention box refused", 2, {KEY_CTRL_F1, KEY_CTRL_F1 + 1, KEY_CTRL_F6}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exam_state.store(3);
        exam_variant.store(c.type);
        script(c.keys);
        exam_request();
        EXPECT_EQ(exam_state.load(), c.state);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        EXPECT_EQ(exam_guard, 0u);
        EXPECT_EQ(capture_nesting, 0);
    }
}

}  // namespace
