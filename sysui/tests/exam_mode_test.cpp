// Examination mode: the elapsed-time text, the guarded box behind error code 95, the
// elapsed-time box closing by itself, and the entering dialogue's answers.
#include "sysui/exam_mode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "number/number_forms.h"
#include "sysui/base/host.h"
#include "sysui/base/system_state.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/exam_menu.h"
#include "sysui/key_wait.h"
#include "sysui/tests/popup_key_test.h"
#include "testsupport/screen.h"
#include "testsupport/test_output.h"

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

TEST_F(ExamMode, HiddenKeyShowsTheBoxInTheExaminationState) {
    // The hidden key (4, 12) is delivered as 32000 in both states; in the examination state the
    // box is shown first and waits for EXIT.
    for (const uint32_t state : {0u, 1u}) {
        exam_state.store(state);
        std::vector<ScriptedKey> keys = {{4, 12, 0}};
        if (state == 1) keys.push_back({KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CTRL_EXIT});
        host_.script_keys(keys);
        KeyCode code = 0;
        EXPECT_EQ(key_wait(&code), 0);
        EXPECT_EQ(code, KEY_CTRL_HIDDEN);
        EXPECT_EQ(host_.scripted_keys_left(), 0u) << state;
    }
}

// ---- The examination menu and its help pages ---------------------------------------------------

TEST(ExamHelpPages, LinesOfTheThreePages) {
    struct Case {
        int page, french;
        int32_t count, first, last;
    };
    // The last line of pages 1 and 2 of the general version is the end of the Texas block; the
    // other pages end with an empty line.
    const Case cases[] = {
        {EXAM_HELP_ENTER, 0, 70, 3210, 3243},      {EXAM_HELP_APPLICATIONS, 0, 58, 3244, 3252},
        {EXAM_HELP_EXIT, 0, 58, 2300, -1},         {EXAM_HELP_ENTER, 1, 14, 2271, -1},
        {EXAM_HELP_APPLICATIONS, 1, 12, 2286, -1}, {EXAM_HELP_EXIT, 1, 43, 2300, -1},
    };
    msg_select_language(MSG_LANG_ENGLISH);
    for (const Case& c : cases) {
        const ExamHelpLine* lines = nullptr;
        ASSERT_EQ(exam_help_page(c.page, c.french, &lines), c.count) << c.page << c.french;
        EXPECT_EQ(lines[0].message, c.first);
        EXPECT_EQ(lines[c.count - 1].message, c.last);
        EXPECT_EQ(lines[0].colour, 1) << "headings are blue";
        // Every line names a message of the English table.
        for (int32_t i = 0; i < c.count; ++i) {
            if (lines[i].message < 0) continue;
            MessageText text{};
            EXPECT_NE(msg_get_text(lines[i].message, &text), nullptr) << lines[i].message;
        }
    }
    const ExamHelpLine* none = nullptr;
    EXPECT_EQ(exam_help_page(4, 0, &none), 0);
}

// Keeps the screen before every key of a script (saved for review where a name is given).
std::vector<Screen> g_shown;
std::map<size_t, std::string> g_named;
int keeping_sink(int32_t column, int32_t row, int16_t code) {
    const auto named = g_named.find(g_shown.size());
    if (named != g_named.end()) {
        EXPECT_TRUE(save_display_picture(test_output_path(named->second)));
    }
    g_shown.push_back(snapshot());
    return key_queue_host_put(column, row, code);
}

class ExamMenu : public ExamMode {
  protected:
    void SetUp() override {
        ExamMode::SetUp();
        host_.set_key_sink(keeping_sink);
        g_shown.clear();
        g_named.clear();
        calls.clear();
        exam_set_result_popup([](int32_t a, int32_t b, int32_t c) { calls.push_back({a, b, c}); });
    }
    void TearDown() override {
        exam_set_result_popup(nullptr);
        model_region.store(MODEL_GENERAL);
        ExamMode::TearDown();
    }
    void run(const std::vector<int32_t>& keys, void (*screen)()) {
        g_shown.clear();
        script(keys);
        screen();
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
    }
    static std::vector<std::vector<int32_t>> calls;
};
std::vector<std::vector<int32_t>> ExamMenu::calls;

constexpr KeyCode F(int n) {
    return KEY_CTRL_F1 + n - 1;
}

TEST_F(ExamMenu, KeysOfTheMenu) {
    // F2 opens help page 1 (EXIT back), F4 page 3 (QUIT back), F1 the unlock question: F6 says
    // no, F1 yes and the result popup follows.
    g_named = {{0, "exam_menu"},
               {1, "exam_help_enter"},
               {3, "exam_help_exit"},
               {5, "exam_unlock_question"}};
    run({F(2), KEY_CTRL_EXIT, F(4), KEY_CTRL_QUIT, F(1), F(6), F(1), F(1), KEY_CTRL_EXIT},
        exam_menu_screen);
    EXPECT_EQ(calls, (std::vector<std::vector<int32_t>>{{371, 372, 373}}));
    EXPECT_EQ(key_mask, 0);
    // In the examination state F1 only shows the "Examination Mode" box (closed by EXIT).
    exam_state.store(1);
    g_named = {{1, "exam_menu_refused"}};
    run({F(1), KEY_CTRL_EXIT, KEY_CTRL_EXIT}, exam_menu_screen);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ExamMenu, HelpPagesScrollWithinTheirLines) {
    // French page 2 has 12 lines: DOWN stops with line 6 on top (the top 5), so the screen after
    // five DOWNs and after eight is the same; UP moves back by one.
    model_region.store(MODEL_FRANCE);
    run({KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN,
         KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_UP, KEY_CTRL_EXIT},
        [] { exam_info_pages(EXAM_HELP_APPLICATIONS); });
    ASSERT_EQ(g_shown.size(), 10u);
    EXPECT_NE(count_diffs(g_shown[0]), 0);
    EXPECT_EQ(g_shown[5], g_shown[8]);
    EXPECT_EQ(g_shown[9], g_shown[4]);
    // The general page 3 pages by seven lines: page down twice, page up once is one page down.
    model_region.store(MODEL_GENERAL);
    run({30053, 30053, 30052, KEY_CTRL_EXE}, [] { exam_info_pages(EXAM_HELP_EXIT); });
    run({30053, KEY_CTRL_EXE}, [] { exam_info_pages(EXAM_HELP_EXIT); });
    const Screen one_page_down = g_shown[1];
    run({30053, 30053, 30052, KEY_CTRL_EXE}, [] { exam_info_pages(EXAM_HELP_EXIT); });
    EXPECT_EQ(g_shown[3], one_page_down);
}

}  // namespace
