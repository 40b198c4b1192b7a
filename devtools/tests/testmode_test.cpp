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

// TEST MODE runs on top of an application and gives it back unchanged, whichever of its pages
// cleared the whole display or reset the function keys: leaving shows the application's
// screen, status bar and function-key bar as they were before it opened (without the ALPHA
// lock that opened it), and the application's own menus are still in place.
TEST(TestModeScreen, LeavingGivesTheApplicationItsWholeScreenBack) {
    const struct {
        const char* keys;
        const char* name;
    } visits[] = {
        {"", "menu_only"},
        // The normal-font pages: seven lead bytes, two screens each, then the font menu.
        {"2 1 EXE EXE EXE EXE EXE EXE EXE EXE EXE EXE EXE EXE EXE EXE EXIT", "font_pages"},
        // The mini-font table resets the function keys and switches the status bar off.
        {"2 2 EXE EXE EXE EXE EXE EXE EXE EXE EXE EXE EXE EXE EXE EXE EXIT", "mini_table"},
    };
    const int32_t region = model_region.load();
    for (const auto& visit : visits) {
        SCOPED_TRACE(visit.name);
        model_region.store(MODEL_GENERAL);
        HeadlessCalculator calc;
        ASSERT_TRUE(calc.start());
        key_queue_post_work([] { put_access_item("VEVEZEVU", true); });
        ASSERT_TRUE(calc.wait_idle());
        ASSERT_TRUE(calc.type("EXE"));  // the first application, with its function-key bar
        const LcdBuffer& lcd = calc.display();
        const std::vector<uint8_t> before(std::begin(lcd.pixels), std::end(lcd.pixels));
        ASSERT_TRUE(calc.type("SHIFT ALPHA EXE"));
        ASSERT_TRUE(calc.type(visit.keys));
        ASSERT_TRUE(calc.type("EXIT"));
        ASSERT_TRUE(
            calc.save_png(test_output_path(std::string("testmode_back_") + visit.name + ".png")));
        const std::vector<uint8_t> after(std::begin(lcd.pixels), std::end(lcd.pixels));
        EXPECT_TRUE(after == before);
        // A calculation redraws the screen from the application's own menus: the same bar.
        ASSERT_TRUE(calc.type("1 + 2 EXE"));
        const std::vector<uint8_t> later(std::begin(lcd.pixels), std::end(lcd.pixels));
        constexpr size_t kBarStart = size_t{768} * 192;
        EXPECT_TRUE(std::equal(later.begin() + kBarStart, later.end(), before.begin() + kBarStart));
    }
    model_region.store(region);
}

}  // namespace
