// The View Window screen driven by scripted keys over the graph engine's record (through the
// hooks the graph layer installs): editing values and moving on, wrap-around of the ten items,
// a refused dot with its box, the presets, the V-Window memories and the changed flag. Pictures
// go beside the test program.
#include "sysui/vwin_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/running_app.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "number/number_dispatch.h"
#include "storage/mcs_items.h"
#include "storage/storage_hooks.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/screen_fixture.h"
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

class VwinScreen : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        system_state.insert_mode = 2;
        fkey_open_level(0);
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
    // preset (F3); Recall From 3 gives the stored record back.
    EXPECT_EQ(run({F(4), F(1), '3', KEY_CTRL_EXE, KEY_CTRL_EXIT, F(3), KEY_CTRL_EXIT}), 0);
    EXPECT_TRUE(same(stored_record().value[VWIN_XMIN], number("-10")));
    EXPECT_EQ(run({F(4), F(2), '3', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT}), 0);
    EXPECT_TRUE(same(stored_record().value[VWIN_XMIN], number("1")));
    // The initial preset.
    EXPECT_EQ(run({F(1), KEY_CTRL_EXIT}), 0);
    EXPECT_TRUE(same(stored_record().value[VWIN_XMIN], number("-6.3")));
}

void write_record(const VWindow& r) {
    ASSERT_TRUE(mcs_write_ok(mcs_write_by_kind(sizeof r, MCS_KIND_LIST, "VWIN", &r, 0)));
}

struct PresetCase {
    uint8_t angle_unit;
    int key;
    const char *xmin, *xmax, *xscale, *ymin, *ymax, *yscale, *tmax;
};

TEST_F(VwinScreen, PresetsFollowTheAngleUnit) {
    // F1 INITIAL, F2 TRIG (its X range in the angle unit), F3 STANDARD; T/θ always gets the
    // angle unit's defaults.
    const PresetCase cases[] = {
        {0, F(1), "-6.3", "6.3", "1", "-3.1", "3.1", "1", "360"},
        {0, F(2), "-540", "540", "90", "-1.6", "1.6", "0.5", "360"},
        {1, F(2), "-9.4247779607694", "9.4247779607694", "1.5707963267949", "-1.6", "1.6", "0.5",
         "6.28318530717960"},
        {2, F(2), "-600", "600", "100", "-1.6", "1.6", "0.5", "400"},
        {2, F(3), "-10", "10", "1", "-10", "10", "1", "400"},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.key);
        SCOPED_TRACE(c.angle_unit);
        system_state.angle_unit = c.angle_unit;
        run({'1', KEY_CTRL_EXE, KEY_CTRL_UP, '3', KEY_CTRL_EXE, KEY_CTRL_EXIT});
        EXPECT_EQ(run({c.key, KEY_CTRL_EXIT}), 0) << "a preset counts as a change";
        const VWindow r = stored_record();
        EXPECT_TRUE(same(r.value[VWIN_XMIN], number(c.xmin)));
        EXPECT_TRUE(same(r.value[VWIN_XMAX], number(c.xmax)));
        EXPECT_TRUE(same(r.value[VWIN_XSCL], number(c.xscale)));
        EXPECT_TRUE(same(r.value[VWIN_YMIN], number(c.ymin)));
        EXPECT_TRUE(same(r.value[VWIN_YMAX], number(c.ymax)));
        EXPECT_TRUE(same(r.value[VWIN_YSCL], number(c.yscale)));
        EXPECT_TRUE(same(r.value[VWIN_TMIN], number("0")));
        EXPECT_TRUE(same(r.value[VWIN_TMAX], number(c.tmax)));
        // Both dots follow the new X range.
        BcdNumber width{}, dot{}, half{};
        number_binop(r.value[VWIN_XMIN], width, NUMOP_SUB, r.value[VWIN_XMAX]);
        number_binop(number("378"), dot, NUMOP_DIV, width);
        number_binop(number("186"), half, NUMOP_DIV, width);
        EXPECT_TRUE(same(r.value[VWIN_XDOT], dot));
        EXPECT_TRUE(same(r.value[VWIN_XDOT_HALF], half));
    }
    save("trig");
}

TEST_F(VwinScreen, SquareAdjustment) {
    run({KEY_CTRL_EXIT});
    VWindow start = stored_record();
    start.value[VWIN_XMIN] = number("-37.8");
    start.value[VWIN_XMAX] = number("37.8");
    start.value[VWIN_XSCL] = number("5");
    start.value[VWIN_YMIN] = number("-9.3");
    start.value[VWIN_YMAX] = number("9.3");
    start.value[VWIN_YSCL] = number("2");
    write_record(start);
    // F5 opens the square keys: F1 fits X to the Y dot (0.1): X = ±18.9, X scale := Y scale.
    EXPECT_EQ(run({F(5), F(1), KEY_CTRL_EXIT, KEY_CTRL_EXIT}), 0);
    VWindow r = stored_record();
    EXPECT_TRUE(same(r.value[VWIN_XMIN], number("-18.9")));
    EXPECT_TRUE(same(r.value[VWIN_XMAX], number("18.9")));
    EXPECT_TRUE(same(r.value[VWIN_XSCL], number("2")));
    EXPECT_TRUE(same(r.value[VWIN_XDOT], number("0.1")));
    EXPECT_TRUE(same(r.value[VWIN_YMAX], number("9.3")));
    save("square_x");

    // F2 fits Y to the X dot (0.2): Y = ±18.6, Y scale := X scale.
    write_record(start);
    EXPECT_EQ(run({F(5), F(2), KEY_CTRL_EXIT, KEY_CTRL_EXIT}), 0);
    r = stored_record();
    EXPECT_TRUE(same(r.value[VWIN_YMIN], number("-18.6")));
    EXPECT_TRUE(same(r.value[VWIN_YMAX], number("18.6")));
    EXPECT_TRUE(same(r.value[VWIN_YSCL], number("5")));
    EXPECT_TRUE(same(r.value[VWIN_XMAX], number("37.8")));
}

TEST_F(VwinScreen, ASquareOutOfRangeIsRefused) {
    // The Y dot of ±9E97 over 186 rows makes X pass 1E98: "Range ERROR" (closed with EXIT) and
    // the window stays as it was, counted as unchanged.
    run({KEY_CTRL_EXIT});
    VWindow start = stored_record();
    start.value[VWIN_YMIN] = number("-9E97");
    start.value[VWIN_YMAX] = number("9E97");
    write_record(start);
    EXPECT_EQ(run({F(5), F(1), KEY_CTRL_EXIT, KEY_CTRL_EXIT, KEY_CTRL_EXIT}), 1);
    const VWindow r = stored_record();
    EXPECT_EQ(std::memcmp(&r, &start, sizeof r), 0);
}

bool record_exists(const char* name) {
    uint32_t size = 0;
    return mcs_find_by_kind(MCS_KIND_LIST, name, size) == MCS_OK;
}

// The split screens (left, right, and the normal one with split-display handling) make both
// records when they are missing, the normal screen "VWIN" alone.
TEST_F(VwinScreen, SplitScreensMakeBothRecords) {
    const struct {
        int type;
        bool right_record;
    } cases[] = {{VWIN_SCREEN_NORMAL, false},
                 {VWIN_SCREEN_LEFT, true},
                 {VWIN_SCREEN_RIGHT, true},
                 {VWIN_SCREEN_SPLIT, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        (void)mcs_delete_by_kind(MCS_KIND_LIST, "VWIN");
        (void)mcs_delete_by_kind(MCS_KIND_LIST, "VWINR");
        ASSERT_FALSE(record_exists("VWIN"));
        EXPECT_EQ(run({KEY_CTRL_EXIT}, c.type), 1);
        EXPECT_TRUE(record_exists("VWIN"));
        EXPECT_EQ(record_exists("VWINR"), c.right_record);
    }
}

// While a value is edited, the line's ":" stands where the list shows it (x 108) and the typed
// number where the list shows the value (x 126).
TEST_F(VwinScreen, TheEditLineStandsOnTheListsColumns) {
    std::vector<uint16_t> editing;
    int waits = 0;
    host_.set_key_report_observer([&](const HostMessage& m) {
        if (m.id != HOST_MSG_KEY_QUEUE_EMPTY || ++waits != 2) return;
        for (int32_t y = 24; y < 48; ++y) {
            for (int32_t x = 108; x < 144; ++x) editing.push_back(disp_get_pixel(y, x));
        }
        save("editing");
    });
    EXPECT_EQ(run({'5', KEY_CTRL_EXIT, KEY_CTRL_EXIT}), 1);
    host_.set_key_report_observer(nullptr);
    ASSERT_FALSE(editing.empty());
    disp_fill_content(COLOR_WHITE);
    text_draw(108, 24, reinterpret_cast<const uint8_t*>(":5"), 0, -1, RGB565_BLACK, RGB565_WHITE,
              1);
    std::vector<uint16_t> expected;
    for (int32_t y = 24; y < 48; ++y) {
        for (int32_t x = 108; x < 144; ++x) expected.push_back(disp_get_pixel(y, x));
    }
    EXPECT_EQ(editing, expected);
}

struct DotCase {
    const char* folder;
    int type;
    uint8_t dual_screen;  // SETUP item 34
    uint8_t table_dual;   // SETUP item 49
    int edited_field;
};

TEST_F(VwinScreen, ItemFourEditsTheDotOfTheScreenShown) {
    const DotCase cases[] = {
        {"@TABLE", VWIN_SCREEN_NORMAL, 3, 0, VWIN_XDOT_HALF},
        {"@RECUR", VWIN_SCREEN_NORMAL, 3, 0, VWIN_XDOT_HALF},
        {"@TABLE", VWIN_SCREEN_NORMAL, 3, 1, VWIN_XDOT},
        {"@GRAPH", VWIN_SCREEN_NORMAL, 0, 0, VWIN_XDOT},
        {"@GRAPH", VWIN_SCREEN_SPLIT, 0, 0, VWIN_XDOT_HALF},
        {"@GRAPH", VWIN_SCREEN_SPLIT, 3, 0, VWIN_XDOT},
        {"@GRAPH", VWIN_SCREEN_LEFT, 0, 0, VWIN_XDOT_HALF},
        {"@GRAPH", VWIN_SCREEN_LEFT, 3, 0, VWIN_XDOT},
    };
    for (const DotCase& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " type " + std::to_string(c.type) + " item34 " +
                     std::to_string(c.dual_screen) + " item49 " + std::to_string(c.table_dual));
        std::strcpy(running_app_folder, c.folder);
        system_state_byte(34) = c.dual_screen;
        system_state_byte(49) = c.table_dual;
        // X min 0, then 0.5 typed on item 4: X max is 0.5 times the width in dots of that field.
        EXPECT_EQ(run({'0', KEY_CTRL_EXE, KEY_CTRL_DOWN, KEY_CTRL_DOWN, '0', '.', '5', KEY_CTRL_EXE,
                       KEY_CTRL_EXIT},
                      c.type),
                  0);
        const VWindow r = stored_record();
        EXPECT_TRUE(same(r.value[c.edited_field], number("0.5")));
        EXPECT_TRUE(same(r.value[VWIN_XMAX], number(c.edited_field == VWIN_XDOT ? "189" : "93")));
    }
    running_app_folder[0] = 0;
}

}  // namespace
