#include "sysui/choice_popup.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/display.h"
#include "base/headless_host.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/screen_fixture.h"

namespace {

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

using Pixels = std::vector<uint16_t>;

Pixels content_pixels() {
    Pixels v;
    v.reserve(static_cast<size_t>(DISP_WIDTH) * 192);
    for (int32_t y = 0; y < 192; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) v.push_back(disp_get_pixel(y, x));
    }
    return v;
}

uint16_t at(const Pixels& p, int32_t x, int32_t y) {
    return p[static_cast<size_t>(y) * DISP_WIDTH + static_cast<size_t>(x)];
}

void paint_background() {
    for (int32_t y = 0; y < 192; ++y) {
        disp_fill_content_clipped(0, y, DISP_WIDTH - 1, y, (y / 7) % 8);
    }
}

// Keys as the window thread would deliver them while a popup waits: control codes (30000 and
// up) and characters. Before each key reaches the queue the screen then on show is kept, so a
// test can look at what the user saw at every wait.
std::vector<Pixels> g_shown;

// And the key mask and SHIFT/ALPHA byte in force at each wait.
std::vector<KeyMask> g_masks;
std::vector<uint8_t> g_shift_states;

int snapshot_sink(int32_t column, int32_t row, int16_t code) {
    g_shown.push_back(content_pixels());
    g_masks.push_back(key_mask);
    g_shift_states.push_back(system_state.shift_state);
    return key_queue_host_put(column, row, code);
}

std::vector<uint16_t> u16_path(const char* path) {
    std::vector<uint16_t> v;
    for (const char* p = path; *p != 0; ++p) v.push_back(static_cast<uint8_t>(*p));
    v.push_back(0);
    return v;
}

constexpr int16_t kExit = KEY_CTRL_EXIT;
constexpr int16_t kExe = KEY_CTRL_EXE;
constexpr int16_t kAc = KEY_CTRL_AC;
constexpr int16_t kUp = KEY_CTRL_UP;
constexpr int16_t kDown = KEY_CTRL_DOWN;
constexpr int16_t kLeft = KEY_CTRL_LEFT;
constexpr int16_t kRight = KEY_CTRL_RIGHT;
constexpr int16_t kDel = KEY_CTRL_DEL;
constexpr int16_t kF1 = KEY_CTRL_F1;
constexpr int16_t kF6 = KEY_CTRL_F6;
constexpr int16_t kQuit = KEY_CTRL_QUIT;

class ChoicePopupFixture : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        host_.set_key_sink(snapshot_sink);
        g_shown.clear();
        g_masks.clear();
        g_shift_states.clear();
        paint_background();
        before_ = content_pixels();
    }
    Pixels before_;
};

using ChoicePopupYesNo = ChoicePopupFixture;
using ChoicePopupNumbered = ChoicePopupFixture;
using ChoicePopupProgress = ChoicePopupFixture;
using ChoicePopupSlider = ChoicePopupFixture;

// ---- Yes/no and file overwrite ------------------------------------------------------------

TEST_F(ChoicePopupYesNo, AnswersByTheKeysItListens) {
    struct Case {
        std::initializer_list<int32_t> keys;
        int answer;
    };
    const Case cases[] = {
        {{kF1}, 1},
        {{kExit}, 0},
        {{kF6}, 0},
        {{kQuit}, 0},
        {{'A', kUp, kAc, kF1}, 1},  // characters and unlisted control keys are ignored
    };
    for (const Case& c : cases) {
        script(c.keys);
        EXPECT_EQ(popup_wait_yes_no(), c.answer);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
    }
}

// The one wait of every question: the first of its keys ends it, and what comes after that key
// stays queued for the caller.
using KeyWaitOneOf = ScreenKeyTest;

TEST_F(KeyWaitOneOf, AnswersTheFirstOfItsKeysAndLeavesTheRest) {
    struct Case {
        std::vector<KeyCode> listened;
        std::vector<int32_t> keys;
        KeyCode answer;
        size_t left;
    };
    const Case cases[] = {
        {{kF1, kExit}, {kExit}, kExit, 0},
        {{kF1, kExit}, {'A', kUp, kF6, kExit, kF1}, kExit, 1},
        {{kAc}, {'7', kExe, kAc, kAc}, kAc, 1},
        {{kLeft, kRight, kQuit}, {kDel, kDown, kQuit}, kQuit, 0},
    };
    for (const Case& c : cases) {
        script(c.keys);
        EXPECT_EQ(key_wait_one_of(c.listened), c.answer);
        EXPECT_EQ(host_.scripted_keys_left(), c.left);
        while (host_.scripted_keys_left() != 0) {
            KeyCode rest = 0;
            (void)key_wait(&rest);
        }
    }
}

TEST_F(ChoicePopupYesNo, ShortFileQuestionShowsFourLinesAndRestoresTheScreen) {
    const auto path = u16_path("\\\\fls0\\LONGFILENAME1234.jm3");
    script({kF1});
    EXPECT_EQ(popup_confirm_file_b(path.data(), 1), 1);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(content_pixels(), before_);
    EXPECT_EQ(popup_stack.level, -1);

    // What was shown: the size-4 popup with the name cut to 12 characters and the three lines.
    paint_background();
    popup_open(4);
    text_draw(POPUP_TEXT_X, popup_text_y(4, 1), u8("[LONGFILENAME]"), 0, -1, RGB565_BLACK,
              RGB565_WHITE, 1);
    popup_print_msg_field(515, 4, 1, 2);
    popup_print_msg_field(3, 4, 1, 3);
    popup_print_msg_field(4, 4, 1, 4);
    const Pixels expected = content_pixels();
    popup_stack_clear();
    int differing = 0;
    for (int32_t y = popup_top_row[4]; y <= popup_bottom_row[4]; ++y) {
        for (int32_t x = POPUP_X1; x <= 341; ++x) {
            differing += at(g_shown[0], x, y) != at(expected, x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(ChoicePopupYesNo, LongFileQuestionIsSizeFiveAndAnswersNo) {
    const auto path = u16_path("\\\\fls0\\A.jm3");
    script({kF6});
    EXPECT_EQ(popup_confirm_file(path.data()), 0);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(content_pixels(), before_);
    // The frame of size 5 reaches its own top row; a size-4 one would not.
    EXPECT_NE(at(g_shown[0], 200, popup_top_row[5] + 1), at(before_, 200, popup_top_row[5] + 1));
    paint_background();
    popup_open(5);
    popup_print_msg_field(514, 5, 1, 2);
    const Pixels expected = content_pixels();
    popup_stack_clear();
    const int32_t y2 = popup_text_y(5, 2);
    for (int32_t y = y2; y < y2 + 24; ++y) {
        for (int32_t x = POPUP_TEXT_X; x <= 341; ++x) {
            ASSERT_EQ(at(g_shown[0], x, y), at(expected, x, y)) << x << "," << y;
        }
    }
}

// ---- Numbered choice
// ------------------------------------------------------------------------------

const uint8_t* const kThree[] = {u8("Pick"), u8("A"), u8("B"), u8("C")};

TEST_F(ChoicePopupNumbered, ThreeEntriesFollowTheirKeys) {
    struct Case {
        std::initializer_list<int32_t> keys;
        int result;
    };
    const Case cases[] = {
        {{kUp, kExe}, 3},  // UP on entry 1 wraps to the last
        {{'4', 'U'}, 1},   // 4 is beyond the list; U is the ALPHA meaning of 1
        {{'P', 'W'}, 3},   // P stands for 4: ignored; W for 3
        {{kAc}, 0},       {{kExit}, -1},
        {{kQuit}, -1},    {{kDown, kDown, kDown, kExe}, 1},  // DOWN on the last wraps to 1
        {{'3'}, 3},       {{kF1, 'Z', '0', kExe}, 1},        // unlisted keys do nothing
        {{'u'}, 1},       {{'p', 'w'}, 3},                   // lower-case letters as their capitals
    };
    for (const Case& c : cases) {
        script(c.keys);
        EXPECT_EQ(popup_numbered_choice(4, kThree), c.result);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        EXPECT_EQ(content_pixels(), before_);
        EXPECT_EQ(popup_stack.level, -1);
        EXPECT_EQ(key_mask, 0);
    }
}

TEST_F(ChoicePopupNumbered, KeepsTheCallersStateWhileItRuns) {
    key_mask = KEY_MASK_VARS;
    system_state.shift_state = KEY_STATE_ALPHA_LOCK;
    fkey_push_level_marker();  // the calling application's own level
    const int32_t depth = fkey_menu_stack_depth();
    script({'1'});
    EXPECT_EQ(popup_numbered_choice(2, kThree), 1);
    ASSERT_EQ(g_masks.size(), 1u);
    EXPECT_EQ(g_masks[0], 0xE7);  // OPTN, VARS, PRGM, SHIFT and ALPHA menus, CATALOG off
    EXPECT_EQ(key_mask, KEY_MASK_VARS);
    EXPECT_EQ(system_state.shift_state, KEY_STATE_ALPHA_LOCK);
    EXPECT_EQ(fkey_menu_stack_depth(), depth);
    // Counts outside 2..10 show nothing.
    EXPECT_EQ(popup_numbered_choice(1, kThree), -1);
    EXPECT_EQ(popup_numbered_choice(11, kThree), -1);
    EXPECT_EQ(g_shown.size(), 1u);
}

bool has_colour(const Pixels& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t c) {
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) {
            if (at(p, x, y) == c) return true;
        }
    }
    return false;
}

// The label "e:" as the mini font draws it at line i of the list.
bool label_matches(const Pixels& shown, int32_t line, const char* label) {
    const PopupRect& r = POPUP_CHOICE_RECT;
    const int32_t y = r.y1 + 42 + 20 * (line - 1);
    disp_fill_content(COLOR_WHITE);
    int32_t x = r.x1 + 12;
    int32_t yy = y;
    text_draw_mini(&x, &yy, u8(label), 0, -1, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
    const Pixels ref = content_pixels();
    for (int32_t yy2 = y; yy2 < y + 16; ++yy2) {
        for (int32_t xx = r.x1 + 12; xx < x; ++xx) {
            if (at(shown, xx, yy2) != at(ref, xx, yy2)) return false;
        }
    }
    return true;
}

TEST_F(ChoicePopupNumbered, NineEntriesScrollWithArrows) {
    const uint8_t* const nine[] = {u8("Title"), u8("1"), u8("2"), u8("3"), u8("4"),
                                   u8("5"),     u8("6"), u8("7"), u8("8"), u8("9")};
    script({kDown, kDown, kDown, kDown, kDown, kDown, kExit});
    EXPECT_EQ(popup_numbered_choice(10, nine), -1);
    ASSERT_EQ(g_shown.size(), 7u);
    const PopupRect& r = POPUP_CHOICE_RECT;
    const uint16_t magenta = disp_palette_color(COLOR_MAGENTA);
    auto line_y = [&](int32_t i) { return r.y1 + 42 + 20 * (i - 1); };
    // On the cursor line the inversion turns the magenta arrow green.
    auto arrow = [&](const Pixels& p, int32_t i, uint16_t colour = 0) {
        return has_colour(p, r.x2 - 40, line_y(i), r.x2 - 12, line_y(i) + 15,
                          colour != 0 ? colour : magenta);
    };
    const Pixels first = g_shown[0];
    const Pixels scrolled = g_shown[6];  // after six DOWNs: cursor on 7, lines 2..7
    EXPECT_FALSE(arrow(first, 1));
    EXPECT_TRUE(arrow(first, 6));
    EXPECT_TRUE(arrow(scrolled, 1));
    EXPECT_TRUE(arrow(scrolled, 6, 0x07E0));
    // The blue double line under the title.
    for (int32_t x = r.x1 + 8; x <= r.x2 - 8; ++x) {
        ASSERT_EQ(at(first, x, r.y1 + 35), 0x001F);
        ASSERT_EQ(at(first, x, r.y1 + 36), 0x001F);
    }
    // The cursor line is inverted: its top row is black across, the others white there.
    EXPECT_EQ(at(first, r.x1 + 200, line_y(1) - 1), RGB565_BLACK);
    EXPECT_EQ(at(first, r.x1 + 200, line_y(2) - 1), RGB565_WHITE);
    EXPECT_EQ(at(scrolled, r.x1 + 200, line_y(6) - 1), RGB565_BLACK);
    EXPECT_EQ(at(scrolled, r.x1 + 200, line_y(1) - 1), RGB565_WHITE);
    for (int32_t i = 1; i <= 6; ++i) {
        const std::string first_label = std::to_string(i) + ":";
        const std::string scrolled_label = std::to_string(i + 1) + ":";
        // The cursor lines are inverted; the other labels are drawn plainly.
        if (i != 1) {
            EXPECT_TRUE(label_matches(first, i, first_label.c_str())) << i;
        }
        if (i != 6) {
            EXPECT_TRUE(label_matches(scrolled, i, scrolled_label.c_str())) << i;
        }
    }
}

TEST_F(ChoicePopupNumbered, EntryTextsFitTheirRoom) {
    struct Case {
        const char* tokens;  // null: the single token below
        uint32_t token;
        int normal;
        int32_t right;
        const char* shown;  // what the same place shows when drawn plainly
        int32_t end;
    };
    // x 37: 17 normal columns up to x 357; padding stops 18 before the limit.
    const Case cases[] = {
        {"Title\x97"
         "A",
         0, 1, 357, "TitleAbs A       ", 37 + 17 * 18},
        {nullptr, 0xE7C0, 1, 357, "acre", 37 + 4 * 18},  // "[acre]" without brackets, unpadded
        {"ABCDEFGHIJKLMNOPQRSTU", 0, 1, 145, "ABCDEF", 37 + 6 * 18},
    };
    for (const Case& c : cases) {
        disp_fill_content(COLOR_RED);
        const int32_t end = popup_numbered_entry_draw(
            37, c.tokens != nullptr ? u8(c.tokens) : nullptr, c.normal, 19, c.token, 0, c.right);
        EXPECT_EQ(end, c.end) << c.shown;
        const Pixels shown = content_pixels();
        disp_fill_content(COLOR_RED);
        text_draw(37, 19, u8(c.shown), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
        EXPECT_EQ(shown, content_pixels()) << c.shown;
    }
    // The mini font stops before a character would pass the limit.
    disp_fill_content(COLOR_RED);
    const int32_t end = popup_numbered_entry_draw(39, u8("ABCDEFGHIJKLMNOP"), 0, 60, 0, 0, 100);
    EXPECT_LE(end, 100);
    EXPECT_GT(end, 100 - GLYPH_MINI_MAX_WIDTH);
    EXPECT_EQ(disp_get_pixel(65, 101), disp_palette_color(COLOR_RED));
}

TEST_F(ChoicePopupNumbered, PickPadFormDrawsTokenNamesWithoutTitle) {
    const uint16_t pad[] = {0xE7C0, 0xE7C2, 0xE7D1};  // "[acre]", "[ha]", "[L]"
    const PopupRect rect = {27, 9, 357, 177};
    disp_fill_content(COLOR_WHITE);
    popup_numbered_list_draw(&rect, pad, 3, nullptr, 1, 2, 4);
    const Pixels shown = content_pixels();
    // The same lines drawn plainly: label at x1 + 3, name at x1 + 39, 24 rows apart from
    // y1 + 2; the cursor line reversed; the fourth line blank.
    disp_fill_content(COLOR_WHITE);
    const char* labels[] = {"1:", "2:", "3:"};
    const char* names[] = {"acre", "ha", "L"};
    for (int i = 0; i < 3; ++i) {
        const uint32_t flags = i == 1 ? TEXT_REVERSE : 0;
        text_draw(30, 11 + 24 * i, u8(labels[i]), flags, -1, RGB565_BLACK, RGB565_WHITE, 1);
        text_draw(66, 11 + 24 * i, u8(names[i]), flags, -1, RGB565_BLACK, RGB565_WHITE, 1);
    }
    EXPECT_EQ(shown, content_pixels());
}

// ---- Progress -----------------------------------------------------------------------------------

int32_t bar_end(const Pixels& p) {
    // The last x of the checker on row 101, or POPUP_BAR_X - 1 when empty.
    const uint16_t blue = disp_palette_color(COLOR_BLUE);
    const uint16_t cyan = disp_palette_color(COLOR_CYAN);
    int32_t end = POPUP_BAR_X - 1;
    for (int32_t x = POPUP_BAR_X; x < POPUP_BAR_X + POPUP_BAR_WIDTH; ++x) {
        const bool even = (x - POPUP_BAR_X) % 2 == 0;
        for (int32_t y = POPUP_BAR_Y1; y <= POPUP_BAR_Y2; ++y) {
            const bool even_row = (y - POPUP_BAR_Y1) % 2 == 0;
            if (at(p, x, y) != (even == even_row ? blue : cyan)) return end;
        }
        end = x;
    }
    return end;
}

TEST_F(ChoicePopupProgress, OpensFillsAndClampsTheBar) {
    popup_progress(10, nullptr, 0, nullptr, 0);
    EXPECT_EQ(popup_stack.level, 0);
    EXPECT_EQ(break_check_enabled.load(), 1);
    EXPECT_EQ(bar_end(content_pixels()), POPUP_BAR_X - 1);
    EXPECT_EQ(disp_get_pixel(POPUP_BAR_Y1, POPUP_BAR_X), RGB565_WHITE);
    int full_updates = 0;
    for (const HostMessage& h : host_.log()) full_updates += h.id == HOST_MSG_LCD_REFRESH_ALL;
    EXPECT_EQ(full_updates, 1);
    host_.clear_log();

    struct Step {
        int32_t current;
        int32_t end;
    };
    for (const Step s : {Step{5, 191}, Step{20, 317}}) {
        popup_progress(10, nullptr, 0, nullptr, s.current);
        EXPECT_EQ(bar_end(content_pixels()), s.end) << s.current;
        EXPECT_EQ(disp_get_pixel(POPUP_BAR_Y1, s.end + 1) == RGB565_WHITE || s.end == 317, true);
        // The last display message before the busy indicator's own.
        HostMessage m{};
        for (const HostMessage& h : host_.log()) {
            if (h.id == HOST_MSG_LCD_REFRESH_ALL || h.id == HOST_MSG_LCD_REFRESH_ROWS) m = h;
        }
        EXPECT_EQ(m.id, HOST_MSG_LCD_REFRESH_ROWS);
        EXPECT_EQ(m.args[0], 24);
        EXPECT_EQ(m.args[1], 215);
    }
    EXPECT_EQ(popup_stack.level, 0);  // still open: the caller closes it
    // Neither an empty total nor a negative count opens a second level.
    popup_progress(0, nullptr, 0, nullptr, 3);
    popup_progress(10, nullptr, 0, nullptr, -1);
    EXPECT_EQ(popup_stack.level, 0);
    EXPECT_EQ(bar_end(content_pixels()), 317);
    EXPECT_EQ(popup_close(), 1);
    EXPECT_EQ(content_pixels(), before_);
}

TEST_F(ChoicePopupProgress, FrameAndItsLinesByKind) {
    popup_progress(4, nullptr, 0, nullptr, 0);
    const Pixels plain = content_pixels();
    // The bar frame: blue box and outline, black shading right and below.
    EXPECT_EQ(at(plain, 61, 96), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(at(plain, 62, 97), 0x001F);
    EXPECT_EQ(at(plain, 322, 120), RGB565_BLACK);
    EXPECT_EQ(at(plain, 200, 98), RGB565_BLACK);
    popup_close();

    // "One Moment Please" on line 2 as a field.
    paint_background();
    popup_open(5);
    popup_print_msg_field(509, 5, 1, 2);
    const Pixels expected = content_pixels();
    popup_stack_clear();
    const int32_t y2 = popup_text_y(5, 2);
    for (int32_t y = y2; y < y2 + 24; ++y) {
        for (int32_t x = POPUP_TEXT_X; x <= 341; ++x)
            ASSERT_EQ(at(plain, x, y), at(expected, x, y));
    }

    // Messages by number, and a file name as the text.
    paint_background();
    const int32_t messages[3] = {0, 509, 0};
    popup_progress(4, nullptr, 1, messages, 0);
    const Pixels by_messages = content_pixels();
    popup_close();
    for (int32_t y = y2; y < y2 + 24; ++y) {
        for (int32_t x = POPUP_TEXT_X; x <= 341; ++x) {
            ASSERT_EQ(at(by_messages, x, y), at(expected, x, y));
        }
    }
    const int32_t y1 = popup_text_y(5, 1);
    EXPECT_FALSE(has_colour(by_messages, POPUP_TEXT_X, y1, 341, y1 + 23, RGB565_BLACK));

    const auto path = u16_path("\\\\fls0\\DATA.csv");
    popup_progress_file(path.data(), 3, 0);
    const Pixels by_file = content_pixels();
    popup_close();
    paint_background();
    popup_open(5);
    popup_print_field(5, 2, 1, 0, u8("DATA.csv"), COLOR_BLACK);
    const Pixels file_expected = content_pixels();
    popup_stack_clear();
    for (int32_t y = y2; y < y2 + 24; ++y) {
        for (int32_t x = POPUP_TEXT_X; x <= 341; ++x) {
            ASSERT_EQ(at(by_file, x, y), at(file_expected, x, y));
        }
    }
}

// ---- Percentage slider
// ----------------------------------------------------------------------------

TEST_F(ChoicePopupSlider, KeysChangeTheValue) {
    status_full_colour_mode = 1;
    struct Case {
        int32_t start;
        std::initializer_list<int32_t> keys;
        int result;
        int32_t value;
    };
    const Case cases[] = {
        {3, {kLeft}, -12, 0},
        {0, {kLeft, kExe}, 0, 0},  // at the limit LEFT does nothing
        {98, {kRight}, -12, 100},
        {100, {kRight, kExit}, -2, 100},
        {50, {kAc}, -2, 50},
        {50, {kQuit}, -2, 50},
        {50, {'A'}, -12, 50},
        {50, {kUp, kExe}, 0, 50},
        {0, {'1', '5', '0', kExe, kExit, kDel, kExe}, -12, 15},  // 150: Out of Domain first
        {40, {'7', kExit}, -12, 40},  // typing cancelled keeps the old value
        // The one-line editor's keys: DEL at the start removes the digit under the cursor,
        // inserting before it moves the rest, a fourth digit does not fit, AC empties the line.
        {20, {'1', '5', kLeft, kLeft, kDel, kExe}, -12, 5},
        {20, {'1', kLeft, '2', kExe}, -12, 21},
        {20, {'1', '0', '0', '7', kExe}, -12, 100},
        {20, {'9', kAc, kExe, '4', kExe}, -12, 4},
        {20, {'1', '2', kLeft, kDel, kExe}, -12, 2},
    };
    for (const Case& c : cases) {
        int32_t value = c.start;
        script(c.keys);
        EXPECT_EQ(popup_percent_slider(&value), c.result) << c.start;
        EXPECT_EQ(value, c.value) << c.start;
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        EXPECT_EQ(key_mask, 0);
        EXPECT_EQ(system_state.insert_mode,
                  system_state_setup_default(offsetof(SystemState, insert_mode)));
    }
}

TEST_F(ChoicePopupSlider, RefusesWithoutKeysOutsideItsRangeOrColourMode) {
    int32_t value = 50;
    status_full_colour_mode = 0;
    EXPECT_EQ(popup_percent_slider(&value), 0);
    EXPECT_EQ(content_pixels(), before_);
    status_full_colour_mode = 1;
    for (int32_t bad : {-1, 101}) {
        value = bad;
        EXPECT_EQ(popup_percent_slider(&value), -2);
        EXPECT_EQ(value, bad);
    }
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(ChoicePopupSlider, DrawsTheGradientKnobAndValue) {
    status_full_colour_mode = 1;
    system_state.shift_state = KEY_STATE_SHIFT;
    status_dirty = 0;
    int32_t value = 50;
    script({kExe});
    key_mask = KEY_MASK_OPTN;
    EXPECT_EQ(popup_percent_slider(&value), 0);
    // While it ran the SHIFT state was cancelled and CLIP and CATALOG were off.
    ASSERT_EQ(g_masks.size(), 1u);
    EXPECT_EQ(g_masks[0], KEY_MASK_OPTN | KEY_MASK_CLIP | KEY_MASK_CATALOG);
    EXPECT_EQ(g_shift_states[0], 0);
    EXPECT_EQ(key_mask, KEY_MASK_OPTN);
    EXPECT_EQ(system_state.shift_state, KEY_STATE_SHIFT);
    EXPECT_EQ(status_dirty, 1);
    ASSERT_EQ(g_shown.size(), 1u);
    const Pixels& s = g_shown[0];
    EXPECT_EQ(at(s, 36, 139), POPUP_SLIDER_GREY);
    // Gradient rows away from the knob (x 216..223 at 50 %).
    for (int32_t a : {0, 40, 123, 132, 200, 255}) {
        EXPECT_EQ(at(s, 92 + a, 150), popup_grey(a)) << a;
    }
    EXPECT_EQ(at(s, 92 + 10, 142), popup_grey(5));
    EXPECT_EQ(at(s, 348 - 10, 165), popup_grey(251));
    EXPECT_EQ(at(s, 347, 142), 0x8410);
    EXPECT_EQ(at(s, 93, 165), 0x8410);
    EXPECT_EQ(at(s, 347, 164), RGB565_WHITE);
    EXPECT_EQ(at(s, 347, 165), RGB565_WHITE);
    EXPECT_EQ(popup_grey(255), 0xFFFF);
    int knob = 0;
    for (int32_t x = 216; x < 224; ++x) {
        for (int32_t y = 144; y < 164; ++y) knob += at(s, x, y) != popup_grey(x - 92) ? 1 : 0;
    }
    EXPECT_GT(knob, 80);
    // " 50" in the mini font, ending where "%" begins (x 40 + the width of "100"), so that
    // the typed digits from x 39 take the same place.
    const int32_t right = 40 + text_width_mini(u8("100"));
    disp_fill_content(COLOR_WHITE);
    int32_t x = right - text_width_mini(u8(" 50"));
    int32_t y = 146;
    text_draw_mini(&x, &y, u8(" 50"), 0, -1, RGB565_BLACK, POPUP_SLIDER_GREY, 1, nullptr);
    const Pixels ref = content_pixels();
    for (int32_t yy = 146; yy < 146 + 18; ++yy) {
        for (int32_t xx = right - text_width_mini(u8(" 50")); xx < right; ++xx) {
            ASSERT_EQ(at(s, xx, yy), at(ref, xx, yy)) << xx << "," << yy;
        }
    }
}

TEST_F(ChoicePopupSlider, TypedValueAboveHundredShowsOutOfDomainAndTypingGoesOn) {
    status_full_colour_mode = 1;
    int32_t value = 3;
    script({'1', '5', '0', kExe, kExit, kDel, kExe});
    EXPECT_EQ(popup_percent_slider(&value), -12);
    EXPECT_EQ(value, 15);
    ASSERT_EQ(g_shown.size(), 7u);
    // At the fifth wait the error box stands over the typing (its size-4 frame), and after EXIT
    // the screen beneath is back as it was.
    const Pixels& typing = g_shown[3];
    const Pixels& box = g_shown[4];
    const Pixels& after = g_shown[5];
    int changed = 0;
    for (int32_t x = POPUP_X1; x <= POPUP_X2; ++x) {
        changed += at(box, x, popup_top_row[4] + 1) != at(typing, x, popup_top_row[4] + 1);
    }
    EXPECT_GT(changed, 200);
    for (int32_t y = 0; y < 130; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) ASSERT_EQ(at(after, x, y), at(typing, x, y));
    }
}

}  // namespace
