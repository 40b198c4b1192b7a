// The Vave Durar application through the headless calculator: opening it from the main menu,
// the built-in templates, the letters of the variable screen, the range and speed screens, the
// played frames (Stop&Go steps, timed speeds on the simulated clock), the speed menu between
// runs, and the stored animation (STORE's item layout and size, RECALL's round trip). Every
// screen is saved as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "apps/dyna/dyna_mem.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/screen/dyna_builtin.h"
#include "eval/clip_text.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/background_link.h"
#include "storage/clip.h"
#include "storage/graph/dyna_cond.h"
#include "storage/graph/dyna_scan.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/popup.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/memory_fill.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/value.h"

namespace {

constexpr int32_t kMsgDyna = 1675;

std::vector<uint8_t> text_of(int n) {
    uint8_t text[GFUNC_TEXT_MAX] = {};
    if (gfunc_expr_copy(n, text) != 0) return {};
    return std::vector<uint8_t>(text, text + std::strlen(reinterpret_cast<char*>(text)));
}

std::vector<uint8_t> bytes_of(const char* s) {
    return std::vector<uint8_t>(s, s + std::strlen(s));
}

CalcValue value_of(const BcdNumber& x) {
    CalcValue v{};
    std::memcpy(v.bytes, x.bytes, sizeof x.bytes);
    return v;
}

void set(char letter, const char* value) {
    ASSERT_EQ(mcs_alpha_store(valuetest::val(value), static_cast<uint8_t>(letter)), 0);
}

bool is(char letter, const char* value) {
    CalcValue v{};
    if (mcs_alpha_fetch(v, static_cast<uint8_t>(letter)) != MCS_OK) return false;
    return valuetest::same_number(v, valuetest::val(value));
}

// Pixels of a colour in a rectangle of the screen (screen coordinates).
int count(HeadlessCalculator& calc, int x0, int y0, int x1, int y1, int code) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (calc.pixel(x, y) == disp_palette_color(code)) ++n;
        }
    }
    return n;
}

DynaCond cond() {
    DynaCond c{};
    EXPECT_EQ(dyna_cond_read(c), 0);
    return c;
}

std::vector<uint8_t> item(const char* name) {
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_DYNA, name, size) != MCS_OK) return {};
    std::vector<uint8_t> out(size);
    if (mcs_read_current(1, size, out.data()) != MCS_OK) return {};
    return out;
}

class DynaApp : public ::testing::Test {
  protected:
    void SetUp() override { start(false); }
    void start(bool linear) {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state.linear_input = linear ? 1 : 0;
        ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgDyna);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("dyna_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) { calc->save_png(test_output_path("dyna_" + name + ".png")); }
    bool box_shown() const { return popup_stack.level >= 0; }
    // Y1 = AX+B from the built-in list, B = 0: the family of lines through the origin.
    void line_family() {
        ASSERT_TRUE(calc->type("F5"));
        png("builtin_list");
        ASSERT_TRUE(calc->type("EXE"));
        set('B', "0");
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(DynaApp, BuiltInTemplatesAreStoredSelected) {
    png("list_empty");
    // The seven templates as stored (X the variable 0x90, + 0x89, - 0x99, ² 0x8B, ^ 0xA8).
    const char* expected[DYNA_BUILTIN_COUNT] = {
        "A\x90\x89"
        "B",
        "A(\x90\x99"
        "B)\x8B\x89"
        "C",
        "A\x90\x8B\x89"
        "B\x90\x89"
        "C",
        "A\x90\xA8"
        "3\x89"
        "B\x90\x8B\x89"
        "C\x90\x89"
        "D",
        "A\x81(B\x90\x89"
        "C)",
        "A\x82(B\x90\x89"
        "C)",
        "A\x83(B\x90\x89"
        "C)"};
    for (int i = 1; i <= DYNA_BUILTIN_COUNT; ++i) {
        EXPECT_EQ(bytes_of(reinterpret_cast<const char*>(dyna_builtin_expr(i))),
                  bytes_of(expected[i - 1]))
            << i;
    }
    // Natural display stores the natural form of the template: the square as a power of 2.
    ASSERT_TRUE(calc->type("F5 DOWN EXE"));
    EXPECT_EQ(text_of(1), bytes_of("A(\x90\x99"
                                   "B)\xA8\x1A"
                                   "2\x1B\x89"
                                   "C"));
    png("list_natural_template");
    // Linear input keeps the stored text as it stands.
    calc.reset();
    start(true);
    ASSERT_TRUE(calc->type("F5"));
    png("builtin_list_linear");
    ASSERT_TRUE(calc->type("DOWN EXE"));
    EXPECT_EQ(text_of(1), bytes_of(expected[1]));
    uint8_t h[4] = {};
    ASSERT_EQ(gfunc_header_read(1, h), 1);
    EXPECT_EQ(h[0] | h[1] << 8, GFUNC_TYPE_Y);
    EXPECT_EQ(h[2] & GFUNC_SELECT_DYNA, GFUNC_SELECT_DYNA);
    // EXIT from the list stores nothing; QUIT neither.
    ASSERT_TRUE(calc->type("DOWN F5 EXIT F5 SHIFT EXIT"));
    EXPECT_TRUE(text_of(2).empty());
    png("list_template");
}

TEST_F(DynaApp, LettersOfTheSelectedFunction) {
    line_family();
    png("list_y1");
    // A stored dynamic variable that the function does not use gives way to the first letter.
    ASSERT_EQ(dyna_cond_default(), 0);
    DynaCond c = cond();
    c.letter = 3;
    ASSERT_EQ(dyna_cond_write(c), 0);
    ASSERT_TRUE(calc->type("F4"));
    png("var_screen");
    int selected = 0;
    DynaLetters letters{};
    EXPECT_EQ(dyna_scan_functions(selected, letters), 2);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(letters.distinct, 2);
    EXPECT_EQ(letters.marks[0], DYNA_LETTER_FIRST);
    EXPECT_EQ(letters.marks[1], DYNA_LETTER_USED);
    EXPECT_EQ(cond().letter, 1) << "A";
    // The cursor row (A) in reverse: black over most of text row 2.
    EXPECT_GT(count(*calc, 0, 24 + 48, 377, 24 + 71, COLOR_BLACK), 6000);
    // The letter A in red on the header row.
    EXPECT_GT(count(*calc, 13 * 18, 24 + 24, 14 * 18 - 1, 24 + 47, COLOR_RED), 20);
    // B = 3 typed on B's row; SELECT makes B the dynamic variable.
    ASSERT_TRUE(calc->type("DOWN 3 EXE"));
    EXPECT_TRUE(is('B', "3"));
    ASSERT_TRUE(calc->type("DOWN F1"));
    EXPECT_EQ(cond().letter, 2);
    png("var_screen_b");
    // X,θ,T starts the input with X: B = X = 5.
    set('X', "5");
    ASSERT_TRUE(calc->type("XTT EXE"));
    EXPECT_TRUE(is('B', "5"));
    // No function selected: "No item is selected" and back to the list.
    ASSERT_TRUE(calc->type("EXIT F1 F4"));
    EXPECT_TRUE(box_shown());
    png("no_item_selected");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(box_shown());
}

TEST_F(DynaApp, SettingAndSpeedScreens) {
    line_family();
    ASSERT_TRUE(calc->type("F4 F2"));
    png("setting");
    // Start 5, End 1, Step 1: stored, and DYNA refuses the range with Invalid Setting.
    ASSERT_TRUE(calc->type("5 EXE 1 EXE 1 EXE"));
    DynaCond c = cond();
    EXPECT_TRUE(valuetest::same_number(value_of(c.start), valuetest::val("5")));
    EXPECT_TRUE(valuetest::same_number(value_of(c.end), valuetest::val("1")));
    int error = 0;
    EXPECT_EQ(dyna_range_count(c, error), 0);
    EXPECT_EQ(error, 69);
    ASSERT_TRUE(calc->type("EXE F6"));
    EXPECT_TRUE(box_shown()) << "Invalid Setting";
    png("invalid_setting");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(box_shown());
    // Start 1, End 1, Step 1 is one frame.
    ASSERT_TRUE(calc->type("F2 1 EXE 1 EXE 1 EXE EXE"));
    EXPECT_EQ(dyna_range_count(cond(), error), 1);
    // The speed screen: F1..F4 store the speed, EXIT keeps it, QUIT goes back to the list.
    ASSERT_TRUE(calc->type("F3"));
    png("speed");
    // Each line's symbol stands right of the widest line (" F1:Stop&Go", eleven cells): the
    // Slow line's ">" between x 200 and 260, nothing of it left of x 198 beyond " F2:Slow".
    EXPECT_GT(count(*calc, 200, 24 + 72, 260, 24 + 95, COLOR_BLACK), 10);
    EXPECT_EQ(count(*calc, 8 * 18, 24 + 72, 197, 24 + 95, COLOR_BLACK), 0);
    ASSERT_TRUE(calc->type("F4 EXIT"));
    EXPECT_EQ(cond().speed, DYNA_SPEED_FAST);
    ASSERT_TRUE(calc->type("F3 F1 EXE"));
    EXPECT_EQ(cond().speed, DYNA_SPEED_STOP_GO);
    png("var_stop_go");
}

TEST_F(DynaApp, StopAndGoStepsThroughTheFramesAndTheMenuWaits) {
    line_family();
    // A from 1 to 5 (the defaults), Stop&Go.
    ASSERT_TRUE(calc->type("F4 F3 F1 EXE F6"));
    png("frame_1");
    EXPECT_TRUE(is('A', "1"));
    // The first frame: the line Y = X in the graph area (blue is the colour of Y1).
    const int first = count(*calc, 0, 24, 383, 215 - 24, COLOR_BLUE);
    EXPECT_GT(first, 150);
    ASSERT_TRUE(calc->type("RIGHT RIGHT"));
    EXPECT_TRUE(is('A', "3"));
    png("frame_3");
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_TRUE(is('A', "2"));
    // EXIT stops: the speed menu with the range and the F-keys.
    ASSERT_TRUE(calc->type("EXIT"));
    png("speed_menu");
    EXPECT_EQ(cond().frame, 0);
    // EXE plays the stored frames again from the first, still in Stop&Go.
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(is('A', "1"));
    ASSERT_TRUE(calc->type("RIGHT"));
    EXPECT_TRUE(is('A', "2"));
    // AC stops too; F2 in the menu chooses Slow and plays at once; the play is stopped by AC.
    ASSERT_TRUE(calc->type("AC EXIT"));
    png("var_after_play");
    ASSERT_TRUE(calc->type("SHIFT EXIT"));
}

TEST_F(DynaApp, TimedSpeedsKeepTheirPeriodOnTheSimulatedClock) {
    line_family();
    // Dynamic Type Stop: ten passes, then the speed menu.
    system_state.dyna_type = 1;
    struct Case {
        const char* key;
        uint64_t period_ms;
    };
    const Case cases[] = {{"F2", 750}, {"F3", 500}, {"F4", 250}};
    // Five frames: a pass shows 0..4 and 4..0, each end shown twice: 10 frames a pass.
    constexpr uint64_t kFramesShown = 10 * 10;
    for (const Case& c : cases) {
        ASSERT_TRUE(calc->type(std::string("F4 F3 ") + c.key + " EXE"));
        const uint64_t before = calc->host().clock_ms();
        ASSERT_TRUE(calc->type("F6"));
        const uint64_t elapsed = calc->host().clock_ms() - before;
        EXPECT_GE(elapsed, kFramesShown * c.period_ms) << c.key;
        EXPECT_LT(elapsed, kFramesShown * c.period_ms * 11 / 10) << c.key;
        png(std::string("timed_") + c.key);
        ASSERT_TRUE(calc->type("EXIT EXIT"));
    }
}

TEST_F(DynaApp, ContinuousPlayRunsOnUntilAcStopsIt) {
    line_family();
    system_state.dyna_type = 0;  // Cont
    ASSERT_TRUE(calc->type("F4 F3 F3 EXE"));
    // AC pressed once the play has gone on past twenty passes of ten frames at Normal speed.
    const uint64_t start = calc->host().clock_ms();
    constexpr uint64_t kPressAt = 200 * 500;
    std::atomic<bool> pressed{false};
    calc->host().set_sleep_observer([&](uint64_t now) {
        if (pressed.load() || now < start + kPressAt) return;
        pressed.store(true);
        const int32_t column = 1;
        const int32_t row = 1;
        (void)key_queue_put(&column, &row, 0, 1);
    });
    ASSERT_TRUE(calc->type("F6"));
    calc->host().set_sleep_observer(nullptr);
    EXPECT_TRUE(pressed.load());
    const uint64_t elapsed = calc->host().clock_ms() - start;
    EXPECT_GE(elapsed, kPressAt);
    EXPECT_LT(elapsed, kPressAt + 1000) << "stopped within a frame of the key";
    png("cont_stopped");
    EXPECT_EQ(cond().frame, 0);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(DynaApp, AnyKeyStopsATimedPlayAndIsTaken) {
    line_family();
    system_state.dyna_type = 0;  // Cont
    ASSERT_TRUE(calc->type("F4 F3 F4 EXE"));
    // EXE typed during the play at Fast: it stops the play and does not replay it from the menu.
    const uint64_t start = calc->host().clock_ms();
    constexpr uint64_t kPressAt = 60 * 250;
    std::atomic<bool> pressed{false};
    calc->host().set_sleep_observer([&](uint64_t now) {
        if (pressed.load() || now < start + kPressAt) return;
        pressed.store(true);
        (void)key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CTRL_EXE);
    });
    ASSERT_TRUE(calc->type("F6"));
    calc->host().set_sleep_observer(nullptr);
    EXPECT_TRUE(pressed.load());
    const uint64_t elapsed = calc->host().clock_ms() - start;
    EXPECT_GE(elapsed, kPressAt);
    EXPECT_LT(elapsed, kPressAt + 1000);
    EXPECT_EQ(key_queue_count(), 0);
    png("key_stopped");
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(DynaApp, SpeedMenuKeysChooseTheSpeedAndPlayAgain) {
    line_family();
    system_state.dyna_type = 1;
    ASSERT_TRUE(calc->type("F4 F3 F1 EXE F6 EXIT"));
    // F3 in the menu: Normal, written to COND, and the stored frames play at once: ten passes
    // of ten frames half a second apart, then the menu again.
    const uint64_t before = calc->host().clock_ms();
    ASSERT_TRUE(calc->type("F3"));
    const uint64_t elapsed = calc->host().clock_ms() - before;
    EXPECT_EQ(cond().speed, DYNA_SPEED_NORMAL);
    EXPECT_GE(elapsed, 100u * 500);
    EXPECT_LT(elapsed, 100u * 500 * 11 / 10);
    png("speed_menu_after_normal");
    // F1 goes back to Stop&Go: the first frame waits for a key; G<>T stops it and the menu
    // shows again; EXIT leaves to the variable screen, EXIT again to the list.
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(cond().speed, DYNA_SPEED_STOP_GO);
    EXPECT_TRUE(is('A', "1"));
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT"));
    EXPECT_TRUE(is('A', "4"));
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    png("list_after_menu");
}

TEST_F(DynaApp, GraphTextStartsPausedAndQuitLeavesToTheList) {
    line_family();
    system_state.dyna_type = 1;
    ASSERT_TRUE(calc->type("F4 F3 F3 EXE F6"));
    // At Normal with Dynamic Type Stop the play ends by itself: the speed menu. G<>T there plays
    // the stored frames again, the first one waiting for a key.
    const uint64_t before = calc->host().clock_ms();
    ASSERT_TRUE(calc->type("SHIFT F6"));
    EXPECT_LT(calc->host().clock_ms() - before, 500u) << "waiting on the first frame";
    EXPECT_TRUE(is('A', "1"));
    png("paused_first_frame");
    // EXE starts the timed play: ten passes later the menu again.
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_GE(calc->host().clock_ms() - before, 100u * 500);
    // QUIT from a Stop&Go frame leaves the run: the list with the cursor on Y1.
    ASSERT_TRUE(calc->type("F1"));
    ASSERT_TRUE(calc->type("RIGHT SHIFT EXIT"));
    png("quit_from_frame");
    EXPECT_GT(count(*calc, 0, 48, 377, 71, COLOR_BLUE), 3000) << "Y1 highlighted in the list";
}

TEST_F(DynaApp, LinearInputRunsTheSameAnimation) {
    calc.reset();
    start(true);
    ASSERT_TRUE(calc->type("F5 EXE"));
    png("list_linear_y1");
    EXPECT_EQ(text_of(1), bytes_of("A\x90\x89"
                                   "B"));
    ASSERT_TRUE(calc->type("F4"));
    png("var_linear");
    ASSERT_TRUE(calc->type("DOWN 2 EXE"));
    EXPECT_TRUE(is('B', "2"));
    ASSERT_TRUE(calc->type("F3 F1 EXE F6 RIGHT RIGHT RIGHT RIGHT"));
    EXPECT_TRUE(is('A', "5"));
    png("frame_linear_5");
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    EXPECT_EQ(system_state.linear_input, 1);
}

TEST_F(DynaApp, SetupSwitchingTheInputModeSwitchesTheList) {
    line_family();
    ASSERT_TRUE(calc->type("F4 SHIFT MENU"));
    png("setup_from_var");
    // Input/Output, the first item: F2 is linear input. Leaving SETUP ends the run and the list
    // of the other input mode shows.
    ASSERT_TRUE(calc->type("F2 EXIT"));
    EXPECT_EQ(system_state.linear_input, 1);
    png("list_after_setup");
    EXPECT_GT(count(*calc, 0, 48, 377, 71, COLOR_BLUE), 3000) << "Y1 highlighted in the list";
    EXPECT_EQ(text_of(1), bytes_of("A\x90\x89"
                                   "B"));
    ASSERT_TRUE(calc->type("F4"));
    png("var_after_setup");
}

TEST_F(DynaApp, TwoFunctionsShowTooManyFunctionsAndSelectSkipsEmptyRows) {
    line_family();
    // Y2 from the third template; both selected: the header shows "Too Many Functions".
    ASSERT_TRUE(calc->type("DOWN F5 DOWN DOWN EXE"));
    EXPECT_NE(gfunc_flag_test(2, GFUNC_SELECT_DYNA), 0);
    ASSERT_TRUE(calc->type("F4"));
    png("var_two_functions");
    // Row 0 in reverse: mostly black.
    EXPECT_GT(count(*calc, 0, 24, 377, 47, COLOR_BLACK), 5000);
    int selected = 0;
    DynaLetters letters{};
    (void)dyna_scan_functions(selected, letters);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(letters.distinct, 3) << "A, B, C";
    // The animation draws both: blue Y1 and red Y2 in the first frame.
    ASSERT_TRUE(calc->type("F3 F1 EXE F6"));
    png("frame_two_functions");
    EXPECT_GT(count(*calc, 0, 48, 383, 191, COLOR_BLUE), 100);
    EXPECT_GT(count(*calc, 0, 48, 383, 191, COLOR_RED), 100);
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    // SELECT on an empty row does nothing; CONVERT to Y> clears the select bit and makes the
    // line broken; SELECT then leaves the inequality alone.
    ASSERT_TRUE(calc->type("DOWN F1"));
    EXPECT_EQ(gfunc_item_ptr(3), nullptr);
    ASSERT_TRUE(calc->type("UP F3 F4 F2"));
    EXPECT_EQ(gfunc_type_read(2), GFUNC_TYPE_Y_GT);
    EXPECT_EQ(gfunc_flag_test(2, GFUNC_SELECT_DYNA), 0);
    EXPECT_EQ(gfunc_style_read(2), 5);
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(gfunc_flag_test(2, GFUNC_SELECT_DYNA), 0);
    png("list_converted");
}

TEST_F(DynaApp, StoreWritesTheRecordAndRecallPutsItBack) {
    line_family();
    set('C', "7");
    // r and θ keep their values through the record too.
    ASSERT_EQ(mcs_alpha_store(valuetest::val("2"), ALPHA_CODE_R), 0);
    ASSERT_TRUE(calc->type("F4 F3 F1 EXE F6 EXIT"));
    // STORE asks first; F6 says no.
    ASSERT_TRUE(calc->type("F5"));
    png("store_popup");
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_TRUE(item("D_MEM").empty());
    ASSERT_TRUE(calc->type("F5 F1"));
    const std::vector<uint8_t> record = item("D_MEM");
    // 884 + the texts (4 bytes of AX+B, plus 5) + 19 empty functions of 5 + 532.
    ASSERT_EQ(record.size(), 884u + (4 + 5) + 19 * 5 + 532);
    EXPECT_EQ(record[14] | record[15] << 8, 20);
    EXPECT_EQ(std::memcmp(record.data() + 964,
                          "A\x90\x89"
                          "B",
                          5),
              0);
    EXPECT_EQ(record[0], system_state.dyna_type);
    EXPECT_EQ(record[4], system_state.angle_unit);
    DynaCond stored{};
    std::memcpy(&stored, record.data() + 16, sizeof stored);
    EXPECT_EQ(stored.speed, DYNA_SPEED_STOP_GO);
    EXPECT_EQ(record[884 + 2] & GFUNC_SELECT_DYNA, GFUNC_SELECT_DYNA);
    CalcValue c{};
    std::memcpy(c.bytes, record.data() + 60 + 2 * 24, 24);
    EXPECT_TRUE(valuetest::same_number(c, valuetest::val("7")));
    // STORE again replaces it.
    ASSERT_TRUE(calc->type("F5 F1"));
    EXPECT_EQ(item("D_MEM"), record);
    ASSERT_TRUE(calc->type("EXIT EXIT"));

    // Everything changed: the function gone, the variables, the range and the V-Window.
    gfunc_delete(1);
    set('C', "1");
    ASSERT_EQ(mcs_alpha_store(valuetest::val("5"), ALPHA_CODE_R), 0);
    VWindow before{};
    ASSERT_EQ(graph_vwin_read(before), 0);
    VWindow changed = before;
    changed.value[1] = changed.value[0];
    ASSERT_EQ(graph_vwin_write(changed), 0);
    DynaCond other = cond();
    other.speed = DYNA_SPEED_FAST;
    ASSERT_EQ(dyna_cond_write(other), 0);
    // A function that was empty at STORE time, and another colour for Y1.
    const uint8_t colour = graph_func_colour(1);
    const uint8_t x[] = "\x90";
    ASSERT_EQ(gfunc_expr_write(x, 5), 0);
    ASSERT_EQ(graph_func_colour_write(1, colour == COLOR_RED ? COLOR_GREEN : COLOR_RED), 0);
    // RECALL: the stored set-up comes back and plays (Stop&Go waits on the first frame).
    ASSERT_TRUE(calc->type("F6"));
    png("recall_frame");
    EXPECT_EQ(text_of(1), bytes_of("A\x90\x89"
                                   "B"));
    EXPECT_TRUE(is('C', "7"));
    CalcValue r{};
    ASSERT_EQ(mcs_alpha_fetch(r, ALPHA_CODE_R), MCS_OK);
    EXPECT_TRUE(valuetest::same_number(r, valuetest::val("2")));
    VWindow after{};
    ASSERT_EQ(graph_vwin_read(after), 0);
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
    EXPECT_EQ(cond().speed, DYNA_SPEED_STOP_GO);
    EXPECT_EQ(gfunc_item_ptr(5), nullptr);
    EXPECT_EQ(graph_func_colour(1), colour);
    EXPECT_NE(gfunc_flag_test(1, GFUNC_SELECT_DYNA), 0);
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    png("recall_back");
}

TEST_F(DynaApp, StoreWithoutRoomShowsMemoryErrorAndKeepsNothing) {
    line_family();
    ASSERT_TRUE(calc->type("F4 F3 F1 EXE F6 EXIT"));
    // Main memory filled up to 1,000 bytes: less than the 1,520 bytes of D_MEM and its entry.
    uint32_t total = 0;
    uint32_t used = 0;
    uint32_t room = 0;
    mcs_usage(total, used, room);
    ASSERT_GT(room, 4000u);
    const uint32_t filler = (room - 1000) / 4 * 4;
    ASSERT_EQ(mcs_create_in_folder(FOLDER_DYNA, "FILLER", filler, nullptr), MCS_OK);
    ASSERT_TRUE(calc->type("F5 F1"));
    EXPECT_TRUE(box_shown()) << "Memory ERROR";
    png("store_no_room");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(item("D_MEM").empty());
    // With the room back STORE works.
    ASSERT_EQ(mcs_delete_in_folder(FOLDER_DYNA, "FILLER"), MCS_OK);
    ASSERT_TRUE(calc->type("F5 F1"));
    EXPECT_FALSE(box_shown());
    EXPECT_EQ(item("D_MEM").size(), 1520u);
}

// STORE over a memory while the V-Window must be made again for the new record and main memory
// has room for neither: 50, and the older memory stays as it was (it used to go first, the
// V-Window then took its room and the new memory found none).
TEST_F(DynaApp, StoreWithoutRoomKeepsTheOlderMemory) {
    const uint8_t text[] = "A\x90";
    ASSERT_EQ(gfunc_expr_write(text, 1), 0);
    ASSERT_EQ(gfunc_type_write(1, GFUNC_TYPE_Y), 0);
    ASSERT_EQ(dyna_cond_default(), 0);
    ASSERT_EQ(dyna_store(nullptr, cond()), 0);
    const std::vector<uint8_t> older = item("D_MEM");
    ASSERT_EQ(older.size(), 1520u);
    ASSERT_EQ(mcs_delete_by_kind(MCS_KIND_LIST, "VWIN"), MCS_OK);
    leave_main_memory_free(8);
    EXPECT_EQ(dyna_store(nullptr, cond()), DYNA_MEM_NO_ROOM);
    EXPECT_EQ(item("D_MEM"), older);
    // With room again the memory is stored anew, with the V-Window made again.
    ASSERT_EQ(mcs_delete_in_folder("@APLWORK", "FILLER"), MCS_OK);
    ASSERT_EQ(dyna_store(nullptr, cond()), 0);
    EXPECT_EQ(item("D_MEM").size(), 1520u);
    VWindow vwin{};
    EXPECT_EQ(graph_vwin_read(vwin), 0);
}

TEST_F(DynaApp, StoreKeepsWholeWordsAndTheBackgroundLink) {
    // Y1 = AX: two bytes of text, 884 + 7 + 19 x 5 + 532 = 1518 bytes, kept as 1520.
    const uint8_t text[] = "A\x90";
    ASSERT_EQ(gfunc_expr_write(text, 1), 0);
    ASSERT_EQ(gfunc_type_write(1, GFUNC_TYPE_Y), 0);
    ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_DYNA), 0);
    EXPECT_EQ(dyna_mem_size(), 1518u);
    const std::u16string path = u"\\fls0\\BACK.jq3";
    std::vector<uint16_t> link(path.begin(), path.end());
    link.push_back(0);
    ASSERT_EQ(item_background_write(link.data()), 0);
    ASSERT_EQ(dyna_cond_default(), 0);
    ASSERT_EQ(dyna_store(nullptr, cond()), 0);
    const std::vector<uint8_t> record = item("D_MEM");
    ASSERT_EQ(record.size(), 1520u);
    EXPECT_EQ(std::memcmp(record.data() + 1520 - 532, link.data(), 2 * link.size()), 0);
    // The link and the function gone; RECALL brings both back.
    const uint16_t none[1] = {0};
    (void)item_background_write(none);
    gfunc_delete(1);
    ASSERT_EQ(item_background_read(std::vector<uint16_t>(ITEM_BACKGROUND_PATH_MAX + 1).data()), 0u);
    DynaCond c{};
    ASSERT_EQ(dyna_recall(c), 0);
    std::vector<uint16_t> back(ITEM_BACKGROUND_PATH_MAX + 1);
    ASSERT_EQ(item_background_read(back.data()), path.size());
    EXPECT_TRUE(std::equal(path.begin(), path.end(), back.begin()));
    EXPECT_EQ(text_of(1), bytes_of("A\x90"));
}

TEST_F(DynaApp, ClipCopiesTheCursorRow) {
    line_family();
    // CLIP on the list, then COPY: the row's expression on the clipboard (read back linear).
    ASSERT_TRUE(calc->type("SHIFT 8"));
    png("clip_menu");
    ASSERT_TRUE(calc->type("F1"));
    const uint8_t* clip = item_clip_text();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(bytes_of(reinterpret_cast<const char*>(clip)), bytes_of("A\x90\x89"
                                                                      "B"));
    EXPECT_EQ(system_state.shift_state, 0);
    EXPECT_EQ(text_of(1), bytes_of("A\x90\x89"
                                   "B"))
        << "COPY keeps the function";
}

TEST_F(DynaApp, RecallWithoutStoredAnimationStaysInTheList) {
    ASSERT_TRUE(item("D_MEM").empty());
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_FALSE(box_shown());
    png("recall_nothing");
}

// A D_MEM record of size bytes up to its texts: the function count, the conditions (Start 1,
// End 5, Step 1, Stop&Go, the dynamic variable letter), the preset V-Window, blue, and twenty Y=
// headers of normal style, those of the bits of selected (bit n - 1 for function n) selected.
std::vector<uint8_t> dmem_head(size_t size, uint16_t count, uint16_t letter, uint32_t selected) {
    std::vector<uint8_t> record(size, 0);
    std::memcpy(record.data() + 14, &count, sizeof count);
    const DynaCond defaults{
        gnum_int(1), gnum_int(5), gnum_int(1), DYNA_SPEED_STOP_GO, letter, 0, 0};
    std::memcpy(record.data() + 16, &defaults, sizeof defaults);
    VWindow vwin{};
    graph_vwin_preset(vwin, 304);
    graph_vwin_t_defaults(vwin);
    std::memcpy(record.data() + 732, &vwin, sizeof vwin);
    for (int n = 0; n < 20; ++n) {
        record[864 + n] = 1;
        record[884 + 4 * n] = GFUNC_TYPE_Y & 0xFF;
        record[884 + 4 * n + 1] = GFUNC_TYPE_Y >> 8;
        record[884 + 4 * n + 2] = (selected >> n & 1) != 0 ? GFUNC_SELECT_DYNA : 0;
        record[884 + 4 * n + 3] = 2;
    }
    return record;
}

// The record as the item D_MEM of @DYNA.
void dmem_put(const std::vector<uint8_t>& record) {
    (void)mcs_folder_create(FOLDER_DYNA, nullptr);
    ASSERT_EQ(mcs_create_in_folder(FOLDER_DYNA, "D_MEM", static_cast<uint32_t>(record.size()),
                                   record.data()),
              MCS_OK);
}

TEST_F(DynaApp, RecallOfAMalformedRecordStaysInsideIt) {
    // A record whose only text runs into the background link without its 0, and a count of
    // functions far above twenty.
    constexpr uint32_t kText = 12;
    std::vector<uint8_t> record = dmem_head(964 + kText + 532, 0x7FFF, 1, 0xFFFFF);
    std::memset(record.data() + 964, 'A', kText);
    // The link: a path without its end fills the whole 532 bytes.
    std::memset(record.data() + 964 + kText, 'Q', 532);
    dmem_put(record);
    ASSERT_TRUE(calc->type("F6"));
    png("recall_malformed");
    EXPECT_FALSE(box_shown());
    EXPECT_EQ(text_of(1), std::vector<uint8_t>(kText, 'A'));
    EXPECT_EQ(gfunc_item_ptr(2), nullptr);
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    // A record too short for its fixed part: the Memory ERROR box, nothing changed.
    ASSERT_EQ(mcs_delete_in_folder(FOLDER_DYNA, "D_MEM"), MCS_OK);
    ASSERT_EQ(mcs_create_in_folder(FOLDER_DYNA, "D_MEM", 100, record.data()), MCS_OK);
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_TRUE(box_shown());
    png("recall_short");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(text_of(1), std::vector<uint8_t>(kText, 'A'));
}

// A stored text longer than a function takes is cut to its first 255 bytes (256 with its 0), and
// the next function's text starts behind its 0, not inside it.
TEST_F(DynaApp, RecallCutsALongTextAndFindsTheNextOne) {
    constexpr uint32_t kLong = 300;
    // Only function 2 selected.
    std::vector<uint8_t> record = dmem_head(964 + kLong + 1 + 2 + 18 + 532, 20, 2, 1u << 1);
    // Function 1: 300 X tokens; function 2: "B"; functions 3..20 empty.
    std::memset(record.data() + 964, 0x90, kLong);
    record[964 + kLong + 1] = 'B';
    dmem_put(record);
    ASSERT_TRUE(calc->type("F6"));
    png("recall_long_text");
    EXPECT_EQ(text_of(1), std::vector<uint8_t>(GFUNC_TEXT_MAX - 1, 0x90));
    EXPECT_EQ(text_of(2), bytes_of("B"));
    EXPECT_EQ(gfunc_item_ptr(3), nullptr);
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
}

TEST_F(DynaApp, MoreThanFiveLettersScrollAndWrap) {
    line_family();
    // Y2 = CX + D, Y3 = EX + F, selected for the animation: six letters A..F.
    const char* texts[2] = {
        "C\x90\x89"
        "D",
        "E\x90\x89"
        "F"};
    for (int n = 2; n <= 3; ++n) {
        ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>(texts[n - 2]), n), 0);
        ASSERT_EQ(gfunc_type_write(n, GFUNC_TYPE_Y), 0);
        ASSERT_EQ(gfunc_flag_set(n, 1, GFUNC_SELECT_DYNA), 0);
    }
    set('F', "6");
    ASSERT_TRUE(calc->type("F4"));
    png("var_six_first");
    // Up on A wraps to F: the last five letters B..F, F reversed on row 6, the up arrow on row 2.
    ASSERT_TRUE(calc->type("UP"));
    png("var_six_wrapped");
    EXPECT_GT(count(*calc, 0, 24 + 6 * 24, 377, 24 + 7 * 24 - 1, COLOR_BLACK), 5000);
    EXPECT_GT(count(*calc, 20 * 18, 24 + 2 * 24, 383, 24 + 3 * 24 - 1, COLOR_MAGENTA), 10);
    // SELECT takes F; down wraps to A at the top again.
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(cond().letter, 6);
    ASSERT_TRUE(calc->type("DOWN"));
    EXPECT_GT(count(*calc, 0, 24 + 2 * 24, 377, 24 + 3 * 24 - 1, COLOR_BLACK), 5000);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST(DynaEntry, GraphTypesLeftBehindAreReset) {
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    // X= (3), a type the Graph application offers and Vave Durar does not.
    system_state.func_type = 3;
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT RIGHT EXE"));
    EXPECT_EQ(system_state.func_type, 0);
    // In the US examination variant CONVERT to an inequality is refused; to Y= it is not.
    ASSERT_TRUE(calc->type("F5 EXE"));
    exam_state.store(1);
    exam_variant.store(3);
    ASSERT_TRUE(calc->type("F3 F4 F2"));
    EXPECT_GE(popup_stack.level, 0) << "the examination box";
    calc->save_png(test_output_path("dyna_exam_convert.png"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(gfunc_type_read(1), GFUNC_TYPE_Y);
    exam_state.store(0);
    exam_variant.store(0);
}

// The stored animation survives the main-memory image written at stop and read at start: RECALL
// after a restart brings the set-up back.
TEST(DynaImage, StoredAnimationSurvivesARestart) {
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() / ("qel_dyna_" + std::to_string(::getpid()));
    std::filesystem::remove_all(user);
    model_region.store(MODEL_GENERAL);
    std::vector<uint8_t> stored;
    {
        HeadlessCalculator calc(user);
        ASSERT_TRUE(calc.start());
        ASSERT_TRUE(calc.type("RIGHT RIGHT RIGHT RIGHT RIGHT EXE F5 DOWN DOWN EXE"));
        set('C', "-2");
        ASSERT_TRUE(calc.type("F4 F3 F1 EXE F6 EXIT F5 F1 EXIT EXIT"));
        stored = item("D_MEM");
        ASSERT_FALSE(stored.empty());
        calc.stop();
    }
    HeadlessCalculator calc(user);
    ASSERT_TRUE(calc.start());
    EXPECT_EQ(item("D_MEM"), stored);
    gfunc_delete(1);
    set('C', "0");
    ASSERT_TRUE(calc.type("RIGHT RIGHT RIGHT RIGHT RIGHT EXE F6"));
    // The natural form, as the template was stored.
    EXPECT_EQ(text_of(1), bytes_of("A\x90\xA8\x1A"
                                   "2\x1B\x89"
                                   "B\x90\x89"
                                   "C"));
    EXPECT_TRUE(is('C', "-2"));
    calc.save_png(test_output_path("dyna_recall_after_restart.png"));
    ASSERT_TRUE(calc.type("EXIT EXIT EXIT"));
    calc.stop();
    std::filesystem::remove_all(user);
}

// The Graph application's BUILT-IN offers the same templates and selects the function for Graph.
TEST(DynaBuiltIn, GraphListTakesTheTemplates) {
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT EXE"));
    ASSERT_TRUE(calc->type("F4 F3"));
    calc->save_png(test_output_path("dyna_graph_builtin_list.png"));
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(text_of(1), bytes_of("A\x90\x89"
                                   "B"));
    EXPECT_NE(gfunc_flag_test(1, GFUNC_SELECT_GRAPH), 0);
    EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_DYNA), 0);
    calc->save_png(test_output_path("dyna_graph_builtin_stored.png"));
}

}  // namespace

// The status bar goes back to its standard colours when the application starts and after each
// played animation: a full-colour mode left on is gone at the next key wait.
TEST(DynaStatusBar, StartAndPlayRequestTheStandardStatusBar) {
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    system_state.linear_input = 0;
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT RIGHT"));
    status_full_colour_mode = 1;
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(launcher_app_message(), kMsgDyna);
    EXPECT_EQ(status_full_colour_mode, 0);
    // Y1 = AX+B, B = 0, Stop&Go: the first frame waits for a key.
    ASSERT_TRUE(calc->type("F5 EXE"));
    set('B', "0");
    ASSERT_TRUE(calc->type("F4 F3 F1 EXE F6"));
    status_full_colour_mode = 1;
    ASSERT_TRUE(calc->type("EXIT"));
    calc->save_png(test_output_path("dyna_status_after_play.png"));
    EXPECT_EQ(status_full_colour_mode, 0);
}

// Linear input: TYPE on function 16 or later shows the list's last page (functions 15..20 on
// the six rows), so that text row 6 holds function 20's label instead of a blank row behind
// function 20.
TEST(DynaLinearType, TypeFromFunction16ShowsTheLastPage) {
    for (const int downs : {15, 17, 19}) {
        auto calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state.linear_input = 1;
        ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT RIGHT EXE"));
        std::string keys;
        for (int i = 0; i < downs; ++i) keys += "DOWN ";
        keys += "F3 F1";
        ASSERT_TRUE(calc->type(keys));
        calc->save_png(test_output_path("dyna_linear_type_" + std::to_string(downs + 1) + ".png"));
        // Text row 6: screen rows 24 + 6 x 24 .. + 23, label columns 0..3.
        int ink = 0;
        for (int y = 168; y < 192; ++y) {
            for (int x = 0; x < 72; ++x) {
                if (calc->pixel(x, y) != disp_palette_color(COLOR_WHITE)) ++ink;
            }
        }
        EXPECT_GT(ink, 0) << "cursor on function " << downs + 1;
    }
}

// CLIP lays the cursor row out for its selection: a row taller than the list area whose start
// was scrolled away above is moved back so that its start (and its label) show again.
TEST_F(DynaApp, ClipBringsTheStartOfATallRowIntoView) {
    // Nine nested denominators: a row far taller than the list area. Back on it from function
    // 2, the list shows its lower part, the label and the first fraction bar above the screen.
    std::string keys;
    for (int i = 0; i < 9; ++i) keys += "FRAC 1 DOWN ";
    keys += "1 EXE UP";
    ASSERT_TRUE(calc->type(keys));
    png("tall_row");
    // The label strip of the highlighted row: white only where the label is drawn.
    const auto label_ink = [this] { return count(*calc, 0, 48, 47, 215 - 24, COLOR_WHITE); };
    EXPECT_EQ(label_ink(), 0);
    ASSERT_TRUE(calc->type("SHIFT 8"));
    png("tall_row_clip");
    EXPECT_EQ(system_state.shift_state, 2);
    EXPECT_GT(label_ink(), 0) << "the row's start and label in view";
    // COPY takes the whole row: all nine fractions.
    ASSERT_TRUE(calc->type("F1"));
    const uint8_t* clip = item_clip_text();
    ASSERT_NE(clip, nullptr);
    const std::vector<uint8_t> copied = bytes_of(reinterpret_cast<const char*>(clip));
    EXPECT_EQ(std::count(copied.begin(), copied.end(), uint8_t{0xBB}), 9);
}

// The Stop&Go symbol begins with a pause sign: on the speed screen's F1 line its first cell
// holds two upright bars (columns with a long vertical run of ink, in two groups apart), which
// a slanted sign such as an angle bracket never has.
TEST_F(DynaApp, StopAndGoSymbolBeginsWithAPauseSign) {
    line_family();
    ASSERT_TRUE(calc->type("F4 F3"));
    png("speed_stop_go_symbol");
    // The symbol stands 8 pixels right of the widest line, " F1:Stop&Go" (eleven cells).
    const int x0 = 11 * 18 + 8;
    std::vector<bool> bar;
    for (int x = x0; x < x0 + 18; ++x) {
        int run = 0;
        int longest = 0;
        for (int y = 72; y < 96; ++y) {
            run = calc->pixel(x, y) == disp_palette_color(COLOR_BLACK) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        bar.push_back(longest >= 8);
    }
    int groups = 0;
    for (size_t i = 0; i < bar.size(); ++i) {
        if (bar[i] && (i == 0 || !bar[i - 1])) ++groups;
    }
    EXPECT_EQ(groups, 2);
}

namespace {

// The speed keys of the speed screen show the speed pictures, not text, each told apart by its
// strokes: the upright strokes (columns inked over ten rows or more, in groups) and the ink runs
// of a row near the top of the symbols (the arms of the chevrons, the triangles' sides).
TEST_F(DynaApp, SpeedKeysShowTheSpeedSymbols) {
    line_family();
    ASSERT_TRUE(calc->type("F4 F3"));
    png("speed_keys");
    constexpr int kBarTop = 192;
    constexpr int kInside = 4;  // columns clear of the label frame
    const auto ink = [this](int slot, int x, int y) {
        return calc->pixel(slot * FKEY_LABEL_WIDTH + x, kBarTop + y) == 0x0000;
    };
    struct Case {
        int32_t code;
        int uprights;  // groups of upright strokes
        int top_runs;  // ink runs along row 8
        const char* name;
    } cases[] = {{347, 3, 4, "Stop&Go: two pause bars and the triangle's side"},
                 {348, 0, 1, "Slow: one chevron"},
                 {349, 1, 2, "Normal: the triangle's side and its slope"},
                 {350, 0, 2, "Fast: two chevrons"}};
    for (int slot = 0; slot < 4; ++slot) {
        const Case& c = cases[slot];
        uint8_t picture[FKEY_LABEL_BYTES] = {};
        ASSERT_TRUE(fkey_label_shape(c.code, picture)) << c.name;
        bool same = true;
        for (int y = 0; y < FKEY_LABEL_HEIGHT; ++y) {
            for (int x = 0; x < FKEY_LABEL_WIDTH; ++x) {
                const bool bit = (picture[y * 8 + x / 8] & (0x80 >> (x % 8))) != 0;
                if (bit != ink(slot, x, y)) same = false;
            }
        }
        EXPECT_TRUE(same) << c.name << ": the key shows its picture";
        int uprights = 0, top_runs = 0;
        bool last_upright = false, last_top = false;
        for (int x = kInside; x < FKEY_LABEL_WIDTH - kInside; ++x) {
            int run = 0, longest = 0;
            for (int y = 0; y < FKEY_LABEL_HEIGHT; ++y) {
                run = ink(slot, x, y) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            const bool upright = longest >= 10;
            if (upright && !last_upright) ++uprights;
            last_upright = upright;
            const bool top = ink(slot, x, 8);
            if (top && !last_top) ++top_runs;
            last_top = top;
        }
        EXPECT_EQ(uprights, c.uprights) << c.name;
        EXPECT_EQ(top_runs, c.top_runs) << c.name;
    }
    ASSERT_TRUE(calc->type("EXIT"));
}

}  // namespace

namespace {

// Linear input: deleting a parametric function whose slot type is Y= makes it one line; the
// cursor goes to that line and the page stays where it was (it starts at Yt2 here).
TEST_F(DynaApp, LinearDeleteKeepsThePage) {
    calc.reset();
    start(true);
    ASSERT_TRUE(calc->type("F3 F3"));
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE 6 EXE 7 EXE 8 EXE"));
    ASSERT_TRUE(calc->type("F3 F1"));
    // From Y5 up to Yt2 (the page scrolls with the cursor), then down to Yt3 on the third row.
    ASSERT_TRUE(calc->type("UP UP UP UP UP DOWN DOWN"));
    png("linear_delete_before");
    ASSERT_GT(count(*calc, 0, 24 + 72, 287, 24 + 95, COLOR_GREEN), 3000);
    ASSERT_TRUE(calc->type("DEL F1"));
    png("linear_delete_after");
    EXPECT_EQ(gfunc_item_ptr(3), nullptr);
    // Y3 is the second row, highlighted in its colour; Yt2 still the first.
    EXPECT_GT(count(*calc, 0, 24 + 48, 287, 24 + 71, COLOR_GREEN), 3000);
    EXPECT_GT(count(*calc, 0, 24 + 24, 60, 24 + 47, COLOR_RED), 20);
}

}  // namespace
