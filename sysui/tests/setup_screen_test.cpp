// The SETUP screen driven by scripted keys: the item lists of the applications, scrolling and
// wrap-around, the choices and the setting bytes they write (checked after each script), the
// number popup of the display format, and the examination-mode refusals. Pictures of the
// screen go beside the test program.
#include "sysui/setup_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/list_cursor.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/screen_fixture.h"

namespace {

class SetupScreen : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        fkey_open_level(0);
    }
    int run(const char* folder, std::initializer_list<int32_t> keys, int* changed) {
        script(keys);
        const int r = setup_app_screen(folder, changed);
        EXPECT_EQ(host_.scripted_keys_left(), 0u) << folder;
        return r;
    }
    void save(const char* name) {
        const auto folder = std::filesystem::canonical("/proc/self/exe").parent_path();
        EXPECT_TRUE(save_display_picture(folder / (std::string("setup_") + name)));
    }
    std::string value_of(int item) {
        uint8_t text[32] = {};
        setup_value_text(item, text);
        return reinterpret_cast<char*>(text);
    }
};

constexpr KeyCode F(int n) {
    return KEY_CTRL_F1 + n - 1;
}

TEST_F(SetupScreen, ItemListsOfTheApplications) {
    struct Case {
        const char* folder;
        int32_t count;
        std::vector<uint8_t> first;
    };
    const Case cases[] = {
        {"@EQUA", 6, {83, 87, 24, 19, 42, 43}},
        {"@equa", 6, {83, 87, 24, 19, 42, 43}},
        {"@RUNMAT", 14, {83, 23, 87, 24}},
        {"@GRAPH", 17, {83, 25, 93, 33, 34}},
        {"@PROG", 1, {24}},
        {"@TUTOR", 0, {}},
        {"All", 43, {23, 24, 25, 26, 19}},
        {"@NOSUCH", -1, {}},
    };
    for (const Case& c : cases) {
        uint8_t items[64] = {};
        ASSERT_EQ(setup_items_of(c.folder, items), c.count) << c.folder;
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(items[i], c.first[i]) << c.folder;
    }
    int changed = 1;
    EXPECT_EQ(setup_app_screen("@SYSTEM", &changed), SETUP_DONE);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(setup_app_screen("@NOSUCH", &changed), SETUP_DONE);
}

// Every application's items, whole and in display order.
TEST_F(SetupScreen, EveryApplicationsItemsInOrder) {
    struct Case {
        const char* folder;
        std::vector<uint8_t> items;
    };
    const Case cases[] = {
        {"@RUNMAT", {83, 23, 87, 24, 25, 26, 19, 42, 27, 28, 29, 30, 43, 95}},
        {"@STAT", {32, 45, 46, 81, 87, 24, 33, 44, 88, 86, 19, 42, 27, 28, 29, 30, 43, 92}},
        {"@GRAPH", {83, 25, 93, 33, 34, 35, 26, 44, 88, 86, 19, 42, 27, 28, 29, 30, 43}},
        {"@DYNA", {83, 36, 84, 85, 25, 33, 44, 19, 42, 28, 29, 30}},
        {"@RECUR", {83, 37, 25, 33, 49, 87, 35, 44, 88, 86, 19, 42, 27, 28, 29, 43}},
        {"@EQUA", {83, 87, 24, 19, 42, 43}},
        {"@PROG", {24}},
        {"@CAS", {19, 41, 43}},
        {"@ALGEBRA", {43}},
        {"@TUTOR", {}},
        {"@CONICS", {24, 25, 33, 38, 44, 88, 86, 19, 42, 27, 28, 29, 30, 43}},
        {"@LINK", {66}},
        {"@SYSTEM", {}},
        {"@MAT", {87, 24, 19, 42, 43}},
        {"@SSHEET", {78, 79, 80, 32, 45, 87, 24, 33, 44, 88, 86, 19, 42, 27, 28, 29, 30, 43, 92}},
        {"@TABLE", {83, 47, 33, 49, 87, 35, 26, 44, 88, 86, 19, 42, 27, 28, 29, 30, 43}},
        {"@FINANCE", {39, 40, 94, 90, 44, 30, 43}},
        {"@FOLV", {46, 81, 87, 24, 19, 42, 43, 95}},
        {"@TEXT", {24}},
        {"@LIST", {46, 81}},
        {"All",
         {23, 24, 25, 26, 19, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
          45, 46, 47, 49, 66, 78, 79, 80, 81, 84, 85, 86, 87, 88, 90, 93, 94, 92, 83, 95, 91}},
        {"@DIST", {87, 44, 19, 28, 29, 30}},
        {"@SIMCALC", {19, 42, 43, 95}},
    };
    for (const Case& c : cases) {
        uint8_t items[64] = {};
        ASSERT_EQ(setup_items_of(c.folder, items), static_cast<int32_t>(c.items.size()))
            << c.folder;
        EXPECT_EQ(std::vector<uint8_t>(items, items + c.items.size()), c.items) << c.folder;
    }
}

TEST_F(SetupScreen, EquationScreenShowsSixLines) {
    script({KEY_CTRL_EXIT});
    int changed = 0;
    EXPECT_EQ(setup_app_screen("@EQUA", &changed), SETUP_EXIT);
    EXPECT_EQ(changed, 0);
    // Six titles, the seventh line blank.
    auto ink_on_line = [](int32_t line) {
        for (int32_t y = 24 * line; y < 24 * line + 24; ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                if (disp_get_pixel(y, x) != RGB565_WHITE) return true;
            }
        }
        return false;
    };
    for (int32_t line = 0; line < 6; ++line) EXPECT_TRUE(ink_on_line(line)) << line;
    EXPECT_FALSE(ink_on_line(6));
    save("equa");
}

TEST_F(SetupScreen, DisplayFormatBytes) {
    int changed = 0;
    // @EQUA: Display is the sixth item. F1 (Fix), 3, EXE.
    const KeyCode down5[] = {KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN,
                             KEY_CTRL_DOWN};
    (void)down5;
    EXPECT_EQ(run("@EQUA", {KEY_CTRL_UP, F(1), '3', KEY_CTRL_EXE, KEY_CTRL_EXE}, &changed),
              SETUP_DONE);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(system_state.display_format, 0x23);
    EXPECT_EQ(value_of(43), "Fix3");
    EXPECT_EQ(run("@EQUA", {KEY_CTRL_UP, F(4), KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    EXPECT_EQ(system_state.display_format, 0xA3);
    EXPECT_EQ(value_of(43), "Fix3/E");
    EXPECT_EQ(run("@EQUA", {KEY_CTRL_UP, F(3), KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    EXPECT_EQ(system_state.display_format, 0x80);
    EXPECT_EQ(value_of(43), "Norm1/E");
    EXPECT_EQ(run("@EQUA", {KEY_CTRL_UP, F(3), KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    EXPECT_EQ(system_state.display_format, 0x90) << "Norm1 then Norm2";
    // Sci with a digit out of range asks again; EXIT in the popup changes nothing.
    EXPECT_EQ(run("@EQUA",
                  {KEY_CTRL_UP, F(2), '1', '2', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT,
                   KEY_CTRL_EXIT},
                  &changed),
              SETUP_EXIT);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(system_state.display_format, 0x90);
    EXPECT_EQ(run("@EQUA", {KEY_CTRL_UP, F(2), '5', KEY_CTRL_EXE, KEY_CTRL_EXIT}, &changed),
              SETUP_EXIT);
    EXPECT_EQ(system_state.display_format, 0xB5);
    save("display_sci");
}

TEST_F(SetupScreen, ChoicesWriteTheirBytes) {
    int changed = 0;
    // @EQUA: Angle is item 4, Complex Mode item 5.
    EXPECT_EQ(
        run("@EQUA",
            {KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, F(2), KEY_CTRL_DOWN, F(3), KEY_CTRL_EXE},
            &changed),
        SETUP_DONE);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(system_state.angle_unit, 1);
    EXPECT_EQ(system_state.complex_mode, 2);
    EXPECT_EQ(system_state_byte(41), 1) << "the polar form makes the answer type complex";
    EXPECT_EQ(value_of(19), "Rad");
    // Values survive leaving and coming back; choosing the same again still counts.
    EXPECT_EQ(run("@EQUA", {KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(system_state.angle_unit, 1);
    // Func Type pages: F6 turns to page 2, F1 there is Y> (4); page 3 F4 is 11.
    EXPECT_EQ(run("@EQUA", {KEY_CTRL_DOWN, KEY_CTRL_DOWN, F(6), F(1), KEY_CTRL_EXE}, &changed),
              SETUP_DONE);
    EXPECT_EQ(system_state.func_type, 4);
    EXPECT_EQ(
        run("@EQUA", {KEY_CTRL_DOWN, KEY_CTRL_DOWN, F(6), F(6), F(4), KEY_CTRL_EXE}, &changed),
        SETUP_DONE);
    EXPECT_EQ(system_state.func_type, 11);
    // Linear input output, then Math.
    EXPECT_EQ(run("@EQUA", {F(2), KEY_CTRL_EXE}, &changed), SETUP_DONE);
    EXPECT_EQ(system_state.linear_input, 1);
    EXPECT_EQ(run("@EQUA", {F(1), KEY_CTRL_QUIT}, &changed), SETUP_QUIT);
    EXPECT_EQ(system_state.linear_input, 0);
    // A key the item does not offer changes nothing.
    EXPECT_EQ(run("@EQUA", {F(5), KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    EXPECT_EQ(changed, 0);
}

TEST_F(SetupScreen, ScrollingAndWrapAround) {
    int changed = 0;
    // @RUNMAT has 14 items: UP on the first goes to the last (Simplify, item 95).
    EXPECT_EQ(run("@RUNMAT", {KEY_CTRL_UP, F(2), KEY_CTRL_EXE}, &changed), SETUP_DONE);
    EXPECT_EQ(system_state_byte(95), 1);
    save("runmat_last");
    // DOWN seven times reaches item 8 (Complex Mode) and scrolls by one; DOWN past the last
    // wraps to the first (Input/Output).
    EXPECT_EQ(run("@RUNMAT",
                  {KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN,
                   KEY_CTRL_DOWN, KEY_CTRL_DOWN, F(2), KEY_CTRL_EXE},
                  &changed),
              SETUP_DONE);
    EXPECT_EQ(system_state.complex_mode, 1);
    save("runmat_scrolled");
    EXPECT_EQ(run("@RUNMAT", {KEY_CTRL_UP, KEY_CTRL_DOWN, F(2), KEY_CTRL_EXE}, &changed),
              SETUP_DONE);
    EXPECT_EQ(system_state.linear_input, 1);
}

// The item lists' cursor on its own: UP and DOWN wrap between the ends, the view follows one
// line at a time, and an accepted entry moves down but never past the last line.
TEST(ListCursorSteps, WrapAndScroll) {
    enum Step { UP, DOWN, ADVANCE };
    struct Case {
        ListCursor from;
        Step step;
        int32_t count;
        int32_t visible;
        ListCursor to;
    };
    const Case cases[] = {
        {{1, 1}, UP, 14, 7, {14, 8}},       {{14, 8}, DOWN, 14, 7, {1, 1}},
        {{7, 1}, DOWN, 14, 7, {8, 2}},      {{8, 2}, UP, 14, 7, {7, 2}},
        {{2, 2}, UP, 14, 7, {1, 1}},        {{1, 1}, UP, 3, 7, {3, 1}},
        {{3, 1}, DOWN, 3, 7, {1, 1}},       {{7, 1}, ADVANCE, 14, 7, {8, 2}},
        {{14, 8}, ADVANCE, 14, 7, {14, 8}},
    };
    for (const Case& c : cases) {
        ListCursor list = c.from;
        if (c.step == UP) list_cursor_up(&list, c.count, c.visible);
        if (c.step == DOWN) list_cursor_down(&list, c.count, c.visible);
        if (c.step == ADVANCE) list_cursor_advance(&list, c.count, c.visible);
        EXPECT_EQ(list.cursor, c.to.cursor) << c.from.cursor << " step " << c.step;
        EXPECT_EQ(list.first, c.to.first) << c.from.cursor << " step " << c.step;
    }
}

TEST_F(SetupScreen, ExaminationModeRefusals) {
    int changed = 0;
    exam_state.store(1);
    exam_variant.store(3);
    // Inequality types are refused with the examination box (the first EXIT closes it).
    const uint8_t before = system_state.func_type;
    EXPECT_EQ(run("@PROG", {F(6), F(1), KEY_CTRL_EXIT, KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    EXPECT_EQ(system_state.func_type, before);
    EXPECT_EQ(changed, 0);
    exam_variant.store(2);
    system_state.linear_input = 1;
    EXPECT_EQ(run("@EQUA", {F(1), KEY_CTRL_EXIT, KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    EXPECT_EQ(system_state.linear_input, 1);
    EXPECT_EQ(run("@EQUA", {F(3), KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    EXPECT_EQ(system_state.linear_input, 0);
    EXPECT_EQ(system_state.exam_nl, 1);
}

TEST_F(SetupScreen, ColourItemsUseTheColourPopup) {
    int changed = 0;
    // @STAT: Plot/LineCol is item 9. F1 opens the 8-colour list on the current colour (Blue,
    // entry 1); DOWN goes to Red (code 4), EXE takes it.
    system_state_byte(88) = 1;
    EXPECT_EQ(run("@STAT",
                  {KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN,
                   KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, F(1), KEY_CTRL_DOWN, KEY_CTRL_EXE,
                   KEY_CTRL_EXE},
                  &changed),
              SETUP_DONE);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(system_state_byte(88), 4);
    EXPECT_EQ(value_of(88), "Red");
    // White (key 8) is disabled; EXIT cancels and changes nothing.
    EXPECT_EQ(
        run("@STAT",
            {KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN,
             KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, F(1), '8', KEY_CTRL_EXIT, KEY_CTRL_EXIT},
            &changed),
        SETUP_EXIT);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(system_state_byte(88), 4);
}

// The plot/line colour reads the graph settings' colour names (one message per colour), not
// the colour popup's entries.
TEST_F(SetupScreen, PlotLineColourNamesComeFromTheGraphColourMessages) {
    const struct {
        uint8_t code;
        const char* name;
        int32_t message;
    } cases[] = {{0, "Black", 2161},  {1, "Blue", 2160},  {2, "Green", 2157},
                 {3, "Cyan", 2156},   {4, "Red", 2159},   {5, "Magenta", 2158},
                 {6, "Yellow", 2155}, {7, "White", 2154}, {9, "Black", 2161}};
    for (const auto& c : cases) {
        system_state_byte(88) = c.code;
        const uint32_t before = msg_use_count(c.message);
        EXPECT_EQ(value_of(88), c.name) << int(c.code);
        EXPECT_GT(msg_use_count(c.message), before) << int(c.code);
    }
}

TEST_F(SetupScreen, ScreenPutsBackWhatItChanged) {
    key_mask = 0x10;
    const int32_t depth = fkey_menu_stack_depth();
    int changed = 0;
    EXPECT_EQ(run("@GRAPH", {KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    EXPECT_EQ(key_mask, 0x10);
    EXPECT_EQ(fkey_menu_stack_depth(), depth);
}

// The list and file numbers follow their word directly, as the picture numbers do.
TEST_F(SetupScreen, NumberedValuesFollowTheirWord) {
    const struct {
        int item;
        uint8_t value;
        const char* text;
    } cases[] = {
        {45, 0, "None"},  {45, 3, "List3"},   {45, 26, "List26"}, {46, 2, "File2"},
        {47, 0, "Range"}, {47, 12, "List12"}, {44, 7, "Pict07"},
    };
    for (const auto& c : cases) {
        system_state_byte(c.item) = c.value;
        EXPECT_EQ(value_of(c.item), c.text) << c.item << " " << int(c.value);
    }
}

// Dual Screen (item 34) offers its choices in the graph application only: in the list of every
// setting its function keys do nothing.
TEST_F(SetupScreen, DualScreenChoicesOnlyInTheGraphApplication) {
    int changed = 0;
    system_state_byte(34) = 3;
    // "All": Dual Screen is the twelfth line.
    std::vector<int32_t> keys(11, KEY_CTRL_DOWN);
    for (int32_t k : {F(1), F(2), F(3), static_cast<KeyCode>(KEY_CTRL_EXIT)}) keys.push_back(k);
    script(keys);
    EXPECT_EQ(setup_app_screen("All", &changed), SETUP_EXIT);
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(system_state_byte(34), 3);
    // "@GRAPH": the fifth line; F2 is "G to T".
    EXPECT_EQ(run("@GRAPH",
                  {KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, F(2), KEY_CTRL_EXE},
                  &changed),
              SETUP_DONE);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(system_state_byte(34), 1);
}

// The picture-number popup prints its prompt at grid column 2 of row 4, the row on which the
// number is typed from column 17.
TEST_F(SetupScreen, PictureNumberPromptStandsOnTheNumberRow) {
    std::vector<uint16_t> shown;
    host_.set_key_report_observer([&](const HostMessage& m) {
        if (m.id != HOST_MSG_KEY_QUEUE_EMPTY || !shown.empty()) return;
        for (int32_t y = 96; y < 120; ++y) {
            for (int32_t x = 36; x < 54; ++x) shown.push_back(disp_get_pixel(y, x));
        }
    });
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(setup_number_input_small(reinterpret_cast<const uint8_t*>("P")), -1);
    host_.set_key_report_observer(nullptr);
    ASSERT_FALSE(shown.empty());
    disp_fill_content(COLOR_WHITE);
    text_draw(36, 96, reinterpret_cast<const uint8_t*>("P"), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
    std::vector<uint16_t> expected;
    for (int32_t y = 96; y < 120; ++y) {
        for (int32_t x = 36; x < 54; ++x) expected.push_back(disp_get_pixel(y, x));
    }
    EXPECT_EQ(shown, expected);
}

// A Chinese value is GB text: the list draws it in its code page, as the message itself draws
// at the same place (drawn as calculator characters the same bytes would look different).
TEST_F(SetupScreen, ChineseValuesDrawInTheirCodePage) {
    ASSERT_EQ(msg_select_language(MSG_LANG_CHINESE), 1);
    system_state.angle_unit = 0;  // degrees
    constexpr int32_t kAngleItem = 19, kDegreeMessage = 956, kValueX = 234, kValueRight = 359;
    MessageText value{};
    setup_value_record(kAngleItem, &value);
    MessageText degree{};
    ASSERT_NE(msg_get_text(kDegreeMessage, &degree), nullptr);
    EXPECT_EQ(degree.code_page, 936) << "the Chinese table has the value";
    EXPECT_EQ(value.code_page, 936);
    EXPECT_STREQ(reinterpret_cast<const char*>(value.text),
                 reinterpret_cast<const char*>(degree.text));

    const uint8_t items[] = {kAngleItem};
    auto field = [] {
        std::vector<uint16_t> pixels;
        for (int32_t y = 0; y < TEXT_CELL_HEIGHT; ++y) {
            for (int32_t x = kValueX; x <= kValueRight; ++x) pixels.push_back(disp_get_pixel(y, x));
        }
        return pixels;
    };
    setup_list_draw(items, 1, 1, 0);
    const std::vector<uint16_t> listed = field();
    disp_fill_content(COLOR_WHITE);
    (void)text_draw_msg_record_field(kValueX, 0, kValueRight, &degree, 0, COLOR_BLACK, 0);
    EXPECT_EQ(listed, field());
    MessageText as_calc = degree;
    as_calc.code_page = 0;
    disp_fill_content(COLOR_WHITE);
    (void)text_draw_msg_record_field(kValueX, 0, kValueRight, &as_calc, 0, COLOR_BLACK, 0);
    EXPECT_NE(listed, field());
    setup_list_draw(items, 1, 1, 0);
    save("chinese_angle");
}

}  // namespace
