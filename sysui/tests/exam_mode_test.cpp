// Examination mode: the elapsed-time text, the guarded box behind error code 95, the
// elapsed-time box closing by itself, and the entering dialogue's answers.
#include "sysui/exam_mode.h"
#include "base/stack_room.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/app_settings.h"
#include "base/busy.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/eval_hooks.h"
#include "number/number_forms.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/exam_menu.h"
#include "sysui/exam_screen.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "testsupport/lcd_png.h"
#include "testsupport/screen.h"
#include "testsupport/screen_fixture.h"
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

// Every pixel one of the eight basic colours: the packed forms keep such a screen exactly.
void paint_basic() {
    for (int32_t y = 0; y < DISP_HEIGHT; ++y)
        for (int32_t x = 0; x < DISP_WIDTH; ++x)
            disp_vram_put_raw(x, y, disp_palette_color((x * 7 + y * 3) % 8));
}

void scribble() {
    for (int32_t y = 0; y < DISP_HEIGHT; ++y)
        for (int32_t x = 0; x < DISP_WIDTH; ++x) disp_vram_put_raw(x, y, 0x1234);
}

// Content pixels that differ from the snapshot (the status bar is redrawn by the key wait).
int content_diffs(const Screen& before) {
    int n = 0;
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y)
        for (int32_t x = 0; x < DISP_WIDTH; ++x)
            n += disp_vram_get(x, y + DISP_STATUS_ROWS) != screen_px(before, x, y);
    return n;
}

bool in_popup_area(int32_t x, int32_t content_y) {
    return x >= POPUP_SAVE_X1 && x <= POPUP_SAVE_X2 && content_y >= POPUP_SAVE_Y1 &&
           content_y <= POPUP_SAVE_Y2;
}

// Pixels of the region (popup area, content rows, whole screen) that differ from the snapshot,
// and pixels outside it that differ from the scribble.
enum Region { POPUP_AREA, CONTENT_ROWS, WHOLE, NOTHING };
std::pair<int, int> restored(const Screen& before, Region region) {
    int inside_wrong = 0, outside_wrong = 0;
    for (int32_t y = -DISP_STATUS_ROWS; y < DISP_CONTENT_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            const bool inside = region == WHOLE || (region == CONTENT_ROWS && y >= 0) ||
                                (region == POPUP_AREA && in_popup_area(x, y));
            const uint16_t now = disp_vram_get(x, y + DISP_STATUS_ROWS);
            if (inside) {
                inside_wrong += now != screen_px(before, x, y);
            } else {
                outside_wrong += now != 0x1234;
            }
        }
    }
    return {inside_wrong, outside_wrong};
}

class ExamMode : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        exam_reset();
        capture_reset();
    }
    void TearDown() override {
        app_settings.exam_start_time = 0;
        exam_state.store(0);
        exam_variant.store(1);
        ScreenKeyTest::TearDown();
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
    // One refresh a second: 3906 s at the first, 3909 s at the fourth and last, which the
    // shell's copy of the display keeps after the box has put the screen back.
    app_settings.exam_start_time = host_calendar_time_s() - 3906;
    disp_fill_content(COLOR_WHITE);
    const Screen under = snapshot();
    const int before = full_updates();
    exam_elapsed_time_box();
    EXPECT_EQ(full_updates() - before, 4);
    EXPECT_EQ(exam_guard, 0u);
    EXPECT_EQ(content_diffs(under), 0);
    EXPECT_TRUE(lcd_buffer_save_png(host_.display(), test_output_path("exam_elapsed_time.png")));
    // Line 3 of the box as " 1:05:09" draws it.
    popup_frame_by_size(6);
    (void)popup_print_text(6, reinterpret_cast<const uint8_t*>(" 1:05:09"), 1, 3, 0, 0, 7);
    const int32_t top = DISP_STATUS_ROWS + TEXT_CELL_HEIGHT * (popup_first_text_line[6] + 1);
    int wrong = 0;
    for (int32_t y = top; y < top + TEXT_CELL_HEIGHT; ++y)
        for (int32_t x = 18; x < 18 * 10; ++x) wrong += host_.pixel(x, y) != disp_vram_get(x, y);
    EXPECT_EQ(wrong, 0);
    // The version line below ends inside the frame: its inner outline stays black there.
    EXPECT_EQ(host_.pixel(POPUP_X2 - 7, top + TEXT_CELL_HEIGHT + 12), RGB565_BLACK);
    // Refused while a box is shown.
    exam_guard = EXAM_GUARD_ANY_BOX;
    exam_elapsed_time_box();
    EXPECT_EQ(full_updates() - before, 4);
}

// The boxes watch the newest key of the queue: EXIT (or AC for the elapsed-time box) there closes
// them and is taken out; a key after it keeps the box open. No key goes through the launcher.
TEST_F(ExamMode, BoxesCloseOnTheNewestKeyOfTheQueue) {
    static int menu_keys = 0;
    menu_keys = 0;
    KeyWaitHooks hooks{};
    hooks.menu_key = [](int32_t*, int32_t*) {
        ++menu_keys;
        return 0;
    };
    key_queue_set_hooks(&hooks);
    auto put = [](int32_t column, int32_t row) {
        EXPECT_EQ(key_queue_put(&column, &row, 0, 1), 1);
    };
    struct Case {
        const char* what;
        std::vector<KeyMatrixPos> keys;
        int refreshes;
    };
    const Case cases[] = {
        {"EXIT", {{4, 8}}, 1},
        {"AC", {{1, 1}}, 1},
        {"MENU, then EXIT", {{4, 9}, {4, 8}}, 1},
        {"EXIT, then 7", {{4, 8}, {7, 5}}, 4},
    };
    app_settings.exam_start_time = host_calendar_time_s();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const KeyMatrixPos& k : c.keys) put(k.column, k.row);
        const int before = full_updates();
        exam_elapsed_time_box();
        EXPECT_EQ(full_updates() - before, c.refreshes);
        EXPECT_EQ(key_queue_count(), 0) << "the keys left are thrown away";
    }
    EXPECT_EQ(menu_keys, 0);
    // The entering box: EXIT closes it at once; a key before it stays queued.
    put(7, 5);
    put(4, 8);
    const int32_t start = exam_elapsed_seconds();
    exam_entering_box(0);
    EXPECT_LT(exam_elapsed_seconds() - start, 10);
    EXPECT_EQ(key_queue_count(), 1);
    key_queue_set_hooks(nullptr);
    key_queue_clear();
}

// Accepted, the mode is entered with the busy indicator's first frame drawn and break checking
// armed (the work of entering may take a while), which the next key wait disarms.
TEST_F(ExamMode, EnteringShowsTheBusyIndicatorAndArmsTheBreak) {
    static int busy_at_enter = -1;
    busy_at_enter = -1;
    const uint32_t draws = busy_state.draw_count;
    exam_state.store(3);
    exam_variant.store(0);
    script({KEY_CTRL_F1, KEY_CTRL_F1 + 1});
    exam_request([] { busy_at_enter = break_check_enabled.load(); });
    EXPECT_EQ(exam_state.load(), 1u);
    EXPECT_EQ(busy_at_enter, 1);
    EXPECT_EQ(busy_state.draw_count, draws + 1);
    EXPECT_EQ(busy_state.shown_frame, 1);
    EXPECT_EQ(break_check_enabled.load(), 1);
    script({KEY_CTRL_EXIT});
    KeyCode code = 0;
    (void)key_wait(&code);
    EXPECT_EQ(break_check_enabled.load(), 0);
}

// The entering box names re-entering when asked; it closes by itself after ten seconds of the
// examination clock (here each reading of the clock is one second later).
TEST_F(ExamMode, EnteringBoxSaysReEnteringWhenAsked) {
    app_settings.exam_start_time = host_calendar_time_s();
    std::vector<uint16_t> box[2];
    for (const int re_entering : {0, 1}) {
        disp_fill_content(COLOR_WHITE);
        exam_entering_box(re_entering);
        // The popup's text rows, its two first lines among them.
        const int32_t top = DISP_STATUS_ROWS + TEXT_CELL_HEIGHT * (popup_first_text_line[5] - 1);
        for (int32_t y = top; y < top + 3 * TEXT_CELL_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x)
                box[re_entering].push_back(disp_vram_get(x, y));
        }
        EXPECT_GT(std::count(box[re_entering].begin(), box[re_entering].end(), RGB565_BLACK), 200)
            << re_entering;
    }
    EXPECT_NE(box[0], box[1]);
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
        exam_request(nullptr);
        EXPECT_EQ(exam_state.load(), c.state);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        EXPECT_EQ(exam_guard, 0u);
        EXPECT_EQ(capture_nesting, 0);
    }
}

TEST_F(ExamMode, HiddenKeyShowsTheBoxInTheExaminationState) {
    // The hidden key (4, 12) is delivered as 32000 in both states; in the examination state the
    // box is shown first and waits for EXIT. TEST MODE's menu is left out here (devtools tests it).
    key_wait_set_testmode_menu(nullptr);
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

// CAPTURE in the examination state shows the refusal box at the next wait, unless a screen has
// taken the function keys (a suspend bit set): then nothing is shown.
TEST_F(ExamMode, CaptureRefusalOnlyWhileNoSuspendBitIsSet) {
    exam_state.store(1);
    for (const uint16_t suspend : {uint16_t{0}, uint16_t{0x100}}) {
        SCOPED_TRACE(suspend);
        fkey_clear_suspend_mask();
        (void)fkey_suspend(suspend);
        host_.script_keys({{KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CTRL_CAPTURE_RUN},
                           {KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CTRL_EXIT}});
        KeyCode code = 0;
        EXPECT_EQ(key_wait(&code), 0);
        EXPECT_EQ(code, KEY_CTRL_CAPTURE_RUN);
        EXPECT_EQ(host_.scripted_keys_left(), suspend == 0 ? 0u : 1u);
        host_.clear_script();
    }
    fkey_clear_suspend_mask();
}

// ---- What the boxes keep while they are shown -------------------------------------------------

TEST_F(ExamMode, ScreenSavedInEachArea) {
    struct Case {
        const char* what;
        int area, full_colour;
        bool buffer, basic;
        int answer;
        Region region;
    };
    const Case cases[] = {
        {"popup area, full colour", EXAM_AREA_POPUP, 1, true, false, 1, POPUP_AREA},
        {"popup area, packed", EXAM_AREA_POPUP, 0, true, true, 1, POPUP_AREA},
        {"popup area on the save stack", EXAM_AREA_POPUP, 1, false, false, 1, POPUP_AREA},
        {"whole screen, full colour", EXAM_AREA_WHOLE, 1, true, false, 1, WHOLE},
        {"whole screen, packed content rows", EXAM_AREA_WHOLE, 0, true, true, 1, CONTENT_ROWS},
        {"whole screen without a buffer", EXAM_AREA_WHOLE, 1, false, false, 0, NOTHING},
    };
    std::vector<uint8_t> buffer(VRAM_BYTES, 0xA5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.basic ? paint_basic() : paint_background();
        const Screen before = snapshot();
        EXPECT_EQ(exam_screen_save(c.area, c.full_colour, c.buffer ? buffer.data() : nullptr),
                  c.answer);
        scribble();
        exam_screen_restore(c.area, c.full_colour, c.buffer ? buffer.data() : nullptr);
        EXPECT_EQ(restored(before, c.region), std::make_pair(0, 0));
        if (!c.buffer && c.area == EXAM_AREA_POPUP) {
            // The level stays until its owner drops it.
            EXPECT_EQ(popup_stack.level, 0);
            exam_screen_drop_level();
            EXPECT_EQ(popup_stack.level, -1);
        }
    }
    // The forms fit the stack variants' buffers.
    EXPECT_LE(EXAM_POPUP_PACKED_BYTES, EXAM_SMALL_BUFFER_BYTES);
    EXPECT_LE(EXAM_POPUP_FULL_BYTES, EXAM_LARGE_BUFFER_BYTES);
}

TEST_F(ExamMode, ScreenOnTheSaveStackOverAnOpenPopup) {
    // The level above an open popup keeps packed codes; restoring copies them back.
    ASSERT_EQ(popup_open(4), 1);
    paint_basic();
    const Screen before = snapshot();
    ASSERT_EQ(exam_screen_save(EXAM_AREA_POPUP, 1, nullptr), 1);
    EXPECT_EQ(popup_stack.level, 1);
    scribble();
    exam_screen_restore(EXAM_AREA_POPUP, 1, nullptr);
    EXPECT_EQ(restored(before, POPUP_AREA), std::make_pair(0, 0));
    exam_screen_drop_level();
    EXPECT_EQ(popup_stack.level, 0);
    (void)popup_close();
}

TEST_F(ExamMode, UiContextSavedAndPutBack) {
    key_mask = KEY_MASK_CLIP;
    (void)status_set_shift_state(KEY_STATE_SHIFT);
    (void)text_locate(5, 3);
    (void)text_cursor_set_kind(5);
    (void)fkey_suspend(0x100);
    capture_nesting = 1;
    status_full_colour_mode = 1;
    paint_background();
    const Screen before = snapshot();

    KeyMask mask = 0;
    uint8_t shift_alpha = 0;
    TextPrintState print{};
    uint16_t suspend = 0;
    std::vector<uint8_t> buffer(EXAM_LARGE_BUFFER_BYTES);
    ExamScreenPiece screen{EXAM_AREA_POPUP, 1, buffer.data(), 0, 0};
    int32_t capture = 0;
    ExamUiContext context{&mask, &shift_alpha, &print, &suspend, &screen, &capture};
    exam_ui_context_save(&context);
    EXPECT_EQ(key_mask, EXAM_KEY_MASK);
    EXPECT_EQ(system_state.shift_state, 0);
    EXPECT_EQ(text_cursor_kind(), -1);
    EXPECT_EQ(fkey_get_suspend_mask(), 0x100 | EXAM_FKEY_SUSPEND);
    EXPECT_EQ(capture_nesting, EXAM_CAPTURE_HELD);

    // What a box changes meanwhile.
    scribble();
    status_full_colour_mode = 0;
    (void)text_locate(0, 0);
    exam_ui_context_restore(&context);
    EXPECT_EQ(key_mask, KEY_MASK_CLIP);
    EXPECT_EQ(system_state.shift_state, KEY_STATE_SHIFT);
    EXPECT_EQ(text_cursor_kind(), 5);
    EXPECT_EQ(text_cursor_column(), 5);
    EXPECT_EQ(text_cursor_row(), 3);
    EXPECT_EQ(fkey_get_suspend_mask(), 0x100);
    EXPECT_EQ(capture_nesting, 1);
    EXPECT_EQ(status_full_colour_mode, 1);
    EXPECT_EQ(restored(before, POPUP_AREA), std::make_pair(0, 0));

    // A null piece is skipped: only the key mask is touched.
    ExamUiContext mask_only{&mask, nullptr, nullptr, nullptr, nullptr, nullptr};
    exam_ui_context_save(&mask_only);
    EXPECT_EQ(key_mask, EXAM_KEY_MASK);
    EXPECT_EQ(fkey_get_suspend_mask(), 0x100);
    EXPECT_EQ(capture_nesting, 1);
    exam_ui_context_restore(&mask_only);
    EXPECT_EQ(key_mask, KEY_MASK_CLIP);
    fkey_clear_suspend_mask();
    capture_nesting = 0;
}

TEST_F(ExamMode, RefusalBoxByMainMenuForceAndStackRoom) {
    // Over the main menu (or forced) the box keeps the screen in a buffer on the stack: the
    // full-colour one in full-colour mode, the packed one (which keeps basic colours only) in
    // the other mode; with no room for the buffer of the mode nothing is shown. Elsewhere it
    // opens its own popup.
    struct Case {
        const char* what;
        int main_menu, force, full_colour, room;
        bool shown, exact;
    };
    const Case cases[] = {
        {"own popup", 0, 0, 1, 1000, true, true},
        {"forced, full-colour buffer", 0, 1, 1, 200000, true, true},
        {"main menu, full-colour buffer", 1, 0, 1, 200000, true, true},
        // The packed buffer would put the full-colour screen back in basic colours.
        {"main menu, full colour, room for the packed buffer only", 1, 0, 1, 100000, false, true},
        {"main menu, 4-bit mode, room for the packed buffer", 1, 0, 0, 100000, true, false},
        {"main menu, 4-bit mode, no room", 1, 0, 0, 30000, false, true},
        {"forced, 4-bit mode", 0, 1, 0, 200000, true, false},
        {"main menu, no room", 1, 0, 1, 30000, false, true},
    };
    static int main_menu = 0;
    KeyWaitHooks hooks{};
    hooks.in_main_menu = [] { return main_menu; };
    key_queue_set_hooks(&hooks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main_menu = c.main_menu;
        stack_room_state.fixed = c.room;
        status_full_colour_mode = static_cast<uint8_t>(c.full_colour);
        paint_background();
        const Screen before = snapshot();
        script({KEY_CTRL_EXIT});
        EXPECT_EQ(exam_stack_check(c.force), 0);
        EXPECT_EQ(host_.scripted_keys_left(), c.shown ? 0u : 1u);
        EXPECT_EQ(content_diffs(before) == 0, c.exact);
        EXPECT_EQ(popup_stack.level, -1);
        EXPECT_EQ(exam_guard, 0u);
        EXPECT_EQ(capture_nesting, 0);
        EXPECT_EQ(key_mask, 0);
        EXPECT_EQ(fkey_get_suspend_mask(), 0);
        key_queue_clear();
        host_.clear_script();
    }
    // The elapsed-time box by the same rule: in full-colour mode with room for the packed buffer
    // only, no box.
    status_full_colour_mode = 1;
    stack_room_state.fixed = 100000;
    const int updates = full_updates();
    exam_elapsed_time_box();
    EXPECT_EQ(full_updates(), updates);
    stack_room_state.fixed = -1;
    key_queue_set_hooks(nullptr);
    status_full_colour_mode = 0;
}

TEST_F(ExamMode, EnteringDialogueKeepsTheScreenWhereverItFits) {
    // Refused at the first question, the screen is as it was, whichever place kept it.
    struct Case {
        const char* what;
        int full_colour, room;
        uint16_t suspend;
    };
    const Case cases[] = {
        {"full-colour buffer", 1, 200000, 0},
        {"packed buffer", 0, 100000, 0},
        {"popup save stack", 1, 50000, 0},
        {"the module's whole-screen buffer, keys suspended", 1, 50000, 0x100},
        {"the module's whole-screen buffer, little room", 0, 30000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stack_room_state.fixed = c.room;
        status_full_colour_mode = static_cast<uint8_t>(c.full_colour);
        (void)fkey_suspend(c.suspend);
        paint_basic();
        const Screen before = snapshot();
        exam_state.store(3);
        script({KEY_CTRL_F6});
        exam_request(nullptr);
        EXPECT_EQ(exam_state.load(), 0u);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        EXPECT_EQ(content_diffs(before), 0);
        EXPECT_EQ(popup_stack.level, -1);
        EXPECT_EQ(fkey_get_suspend_mask(), c.suspend);
        EXPECT_EQ(exam_guard, 0u);
        fkey_clear_suspend_mask();
    }
    stack_room_state.fixed = -1;
    status_full_colour_mode = 0;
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
    }
    void TearDown() override {
        model_region.store(MODEL_GENERAL);
        ExamMode::TearDown();
    }
    void run(const std::vector<int32_t>& keys, void (*screen)()) {
        g_shown.clear();
        script(keys);
        screen();
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
    }
};

constexpr KeyCode F(int n) {
    return KEY_CTRL_F1 + n - 1;
}

TEST_F(ExamMenu, KeysOfTheMenu) {
    // F2 opens help page 1 (EXIT back), F4 page 3 (QUIT back), F1 the unlock question: F6 says
    // no, F1 yes and the result popup follows (EXIT closes it, EXIT leaves the menu).
    g_named = {{0, "exam_menu"},
               {1, "exam_help_enter"},
               {3, "exam_help_exit"},
               {5, "exam_unlock_question"},
               {8, "exam_unlock_result"}};
    run({F(2), KEY_CTRL_EXIT, F(4), KEY_CTRL_QUIT, F(1), F(6), F(1), F(1), KEY_CTRL_EXIT,
         KEY_CTRL_EXIT},
        exam_menu_screen);
    EXPECT_EQ(key_mask, 0);
    ASSERT_EQ(g_shown.size(), 10u);
    // The result popup is the Link application's with messages 371..373, over the menu that
    // shows again once it is closed.
    const Screen popup = g_shown[8];
    const Screen menu = g_shown[9];
    EXPECT_NE(popup, menu);
    std::copy(menu.begin(), menu.end(), Vram);
    g_named.clear();
    run({KEY_CTRL_EXIT}, [] { link_result_popup(371, 372, 373); });
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0], popup);
    // In the examination state F1 only shows the "Examination Mode" box (closed by EXIT), and no
    // result popup.
    exam_state.store(1);
    g_named = {{1, "exam_menu_refused"}};
    run({F(1), KEY_CTRL_EXIT, KEY_CTRL_EXIT}, exam_menu_screen);
    ASSERT_EQ(g_shown.size(), 3u);
    EXPECT_EQ(g_shown[2], g_shown[0]) << "the box closed over the menu, nothing followed";
}

// In Chinese the help lines are drawn by the message drawer in the line's other colour: the
// heading "There are four" of page 1 in blue, as that drawer draws it on white; the line after
// the heading of the French page 1, black in the mini font, is blue there.
TEST_F(ExamMenu, ChineseHelpLinesUseTheMessageDrawer) {
    model_region.store(MODEL_GENERAL);
    msg_select_language(MSG_LANG_CHINESE);
    g_named = {{0, "exam_help_enter_zh"}};
    run({KEY_CTRL_EXIT}, [] { exam_info_pages(EXAM_HELP_ENTER); });
    ASSERT_EQ(g_shown.size(), 1u);
    disp_fill_content(COLOR_WHITE);
    (void)text_draw_msg(-1, 3210, 0, 0, 0, COLOR_BLUE);
    int wrong = 0, blue = 0;
    for (int32_t y = 0; y < TEXT_CELL_HEIGHT; ++y) {
        for (int32_t x = 0; x < 370; ++x) {
            wrong += disp_get_pixel(y, x) != screen_px(g_shown[0], x, y);
            blue += screen_px(g_shown[0], x, y) == disp_palette_color(COLOR_BLUE);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(blue, 0);
    // The line after the heading of the French page 1 is blue there.
    model_region.store(MODEL_FRANCE);
    g_named = {{0, "exam_help_enter_french_zh"}};
    run({KEY_CTRL_EXIT}, [] { exam_info_pages(EXAM_HELP_ENTER); });
    ASSERT_EQ(g_shown.size(), 1u);
    disp_fill_content(COLOR_WHITE);
    (void)text_draw_msg(-1, 2272, 0, TEXT_CELL_HEIGHT, 0, COLOR_BLUE);
    wrong = 0;
    for (int32_t y = TEXT_CELL_HEIGHT; y < 2 * TEXT_CELL_HEIGHT; ++y) {
        for (int32_t x = 0; x < 370; ++x)
            wrong += disp_get_pixel(y, x) != screen_px(g_shown[0], x, y);
    }
    EXPECT_EQ(wrong, 0);
    msg_select_language(MSG_LANG_ENGLISH);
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
