// The View Window screen driven by scripted keys over the graph engine's record (through the
// hooks the graph layer installs): editing values and moving on, wrap-around of the ten items,
// a refused dot with its box, the presets, the V-Window memories and the changed flag. Pictures
// go beside the test program.
#include "sysui/vwin_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "number/number_dispatch.h"
#include "storage/mcs_items.h"
#include "sysui/base/display.h"
#include "sysui/base/headless_host.h"
#include "sysui/base/system_state.h"
#include "sysui/base/tests/display_dump.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

BcdNumber number(const char* text) {
    CalcValue v{};
    value_from_text(text, v);
    return value_real_part(v);
}

VWindow stored_record() {
    VWindow r{};
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "VWIN", size), MCS_OK);
    EXPECT_EQ(mcs_read_current(1, sizeof r, &r), MCS_OK);
    return r;
}

bool same(const BcdNumber& a, const BcdNumber& b) {
    return number_compare_tri(a, b) == 0;
}

class VwinScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        msg_select_language(MSG_LANG_ENGLISH);
        system_state.insert_mode = 2;
        host_.attach();
        host_.set_key_sink(key_queue_host_put);
        fkey_open_level(0);
    }
    void TearDown() override {
        dump_display_for_review();
        host_.detach();
        reset_calculator_state();
    }
    int run(std::initializer_list<int32_t> keys, int type = VWIN_SCREEN_NORMAL) {
        // Values below 10 are the screen's function-key results.
        host_.script_keys(key_script(keys, 10));
        const int r = vwin_screen(type);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        return r;
    }
    void save(const char* name) {
        const auto folder = std::filesystem::canonical("/proc/self/exe").parent_path();
        EXPECT_TRUE(save_display_picture(folder / (std::string("vwin_") + name)));
    }
    HeadlessHost host_;
};

constexpr KeyCode F(int n) {
    return KEY_CTRL_F1 + n - 1;
}

TEST_F(VwinScreen, TypedValuesAreStoredAndTheCursorMovesOn) {
    EXPECT_EQ(run({KEY_CTRL_EXIT}), 1) << "nothing changed";
    EXPECT_EQ(run({'5', KEY_CTRL_EXE, '9', KEY_CTRL_EXE, KEY_CTRL_EXIT}), 0);
    const VWindow r = stored_record();
    EXPECT_TRUE(same(r.value[VWIN_XMIN], number("5")));
    EXPECT_TRUE(same(r.value[VWIN_XMAX], number("9")));
    // The dot follows the X range: 4 / 378.
    BcdNumber dot{};
    number_binop(number("378"), dot, NUMOP_DIV, number("4"));
    EXPECT_TRUE(same(r.value[VWIN_XDOT], dot));
    save("edited");
}

TEST_F(VwinScreen, TheTenItemsWrapAround) {
    // UP from item 1 lands on item 10 (pitch); DOWN from 10 back on 1 (X min).
    EXPECT_EQ(
        run({KEY_CTRL_UP, '2', KEY_CTRL_EXE, KEY_CTRL_DOWN, '7', KEY_CTRL_EXE, KEY_CTRL_EXIT}), 0);
    const VWindow r = stored_record();
    EXPECT_TRUE(same(r.value[VWIN_TPITCH], number("2")));
    EXPECT_TRUE(same(r.value[VWIN_XMIN], number("7")));
    save("wrapped");
}

TEST_F(VwinScreen, ARefusedDotKeepsItsValue) {
    run({KEY_CTRL_EXIT});
    const VWindow before = stored_record();
    // Item 4 (dot): 0 is refused with "Out of Domain" (closed with EXIT); editing goes on with
    // the refused value in the line, EXIT leaves it.
    EXPECT_EQ(run({KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, '0', KEY_CTRL_EXE, KEY_CTRL_EXIT,
                   KEY_CTRL_EXIT, KEY_CTRL_EXIT}),
              1);
    const VWindow after = stored_record();
    EXPECT_TRUE(same(after.value[VWIN_XDOT], before.value[VWIN_XDOT]));
}

TEST_F(VwinScreen, MemoriesAndPresets) {
    run({'1', KEY_CTRL_EXE, KEY_CTRL_EXIT});
    // Store In 3 (F4 opens the memory keys, EXIT goes back to the first ones); the standard
    // preset; Recall From 3 gives the stored record back.
    EXPECT_EQ(run({F(4), F(1), '3', KEY_CTRL_EXE, KEY_CTRL_EXIT, F(2), KEY_CTRL_EXIT}), 0);
    EXPECT_TRUE(same(stored_record().value[VWIN_XMIN], number("-10")));
    EXPECT_EQ(run({F(4), F(2), '3', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT}), 0);
    EXPECT_TRUE(same(stored_record().value[VWIN_XMIN], number("1")));
    // The initial preset.
    EXPECT_EQ(run({F(1), KEY_CTRL_EXIT}), 0);
    EXPECT_TRUE(same(stored_record().value[VWIN_XMIN], number("-6.3")));
}

}  // namespace
