// TEST MODE's entry, menu and shared routines: the number texts, the access condition on graph
// function 13, the hidden key opening the menu inside a key wait and the menu giving the screen
// back, and the whole path through the headless calculator (ALPHA lock, EXE) with PNGs.
#include "devtools/testmode/testmode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "devtools/tests/devtools_fixture.h"
#include "storage/graph/graph_funcs.h"
#include "sysui/key_wait.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// Graph function 13 with text and the select bit as given.
void put_access_item(const char* text, bool selected) {
    ASSERT_EQ(gfunc_expr_write(bytes(text), 13), 0);
    ASSERT_EQ(gfunc_flag_set(13, selected ? 1 : 0, 0x80), 0);
}

TEST(TestModeText, FormatsIntegers) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {
        {-120, "-120"}, {0, "0"}, {7, "7"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        char out[12];
        testmode_format_int(out, c.value);
        EXPECT_STREQ(out, c.text) << c.value;
    }
}

TEST(TestModeText, FormatsHexadecimal) {
    char out[5];
    testmode_format_hex16(out, 0xE547);
    EXPECT_STREQ(out, "E547");
    testmode_format_hex16(out, 0x12007F);  // the low 16 bits only
    EXPECT_STREQ(out, "007F");
    testmode_print_hex_byte(0, out);
    EXPECT_STREQ(out, "00**");
    testmode_print_hex_byte(0x7F, out);
    EXPECT_STREQ(out, "7F**");
}

class TestModeEntry : public UserFolderTest {};

TEST_F(TestModeEntry, AccessNeedsTheExactNameAndTheSelectBit) {
    EXPECT_EQ(testmode_dummy_item_present(), 0);  // no function 13
    const struct {
        const char* text;
        bool selected;
        int present;
    } cases[] = {{"VEVEZEVU", true, 1},
                 {"VEVEZEVU", false, 0},
                 {"VEVEZEVUX", true, 0},
                 {"XVEVEZEVU", true, 0},
                 {"VEVEZEV", true, 0}};
    for (const auto& c : cases) {
        put_access_item(c.text, c.selected);
        EXPECT_EQ(testmode_dummy_item_present(), c.present) << c.text << " " << c.selected;
    }
}

// The whole path in the running calculator: ALPHA lock and EXE open TEST MODE only while the
// access item is selected; MENU does nothing there; EXIT shows the screen as it was.
TEST(TestModeScreen, AlphaLockExeOpensTheMenu) {
    HeadlessCalculator calc;
    ASSERT_TRUE(calc.start());
    const auto item = [&](bool selected) {
        key_queue_post_work([selected] { put_access_item("VEVEZEVU", selected); });
        ASSERT_TRUE(calc.wait_idle());
    };
    const auto screen = [&] {
        const LcdBuffer& lcd = calc.display();
        return std::vector<uint8_t>(std::begin(lcd.pixels), std::end(lcd.pixels));
    };

    item(false);
    ASSERT_TRUE(calc.type("SHIFT ALPHA EXE"));
    ASSERT_TRUE(calc.save_png(test_output_path("testmode_not_selected.png")));
    ASSERT_TRUE(calc.type("AC"));

    item(true);
    const std::vector<uint8_t> before = screen();
    ASSERT_TRUE(calc.type("SHIFT ALPHA EXE"));
    ASSERT_TRUE(calc.save_png(test_output_path("testmode_menu.png")));
    const std::vector<uint8_t> menu = screen();
    EXPECT_NE(menu, before);
    // Row 0 of the text grid holds the title in black on white: ink in its cells.
    int ink = 0;
    for (int32_t x = 0; x < 378; ++x) ink += calc.pixel(x, 24 + 12) == 0x0000 ? 1 : 0;
    EXPECT_GT(ink, 20);
    ASSERT_TRUE(calc.type("MENU"));
    EXPECT_EQ(screen(), menu);
    ASSERT_TRUE(calc.type("EXIT"));
    ASSERT_TRUE(calc.save_png(test_output_path("testmode_left.png")));
    const std::vector<uint8_t> after = screen();
    // The content area is as before; the status bar lost its ALPHA lock.
    EXPECT_TRUE(std::equal(after.begin() + 768 * 24, after.end(), before.begin() + 768 * 24));
}

}  // namespace
