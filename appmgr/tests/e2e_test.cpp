// The calculator end to end on its own thread, driven by key names through the headless host:
// start-up into the main menu, the cursor, launching an application, MENU over it and back,
// and the notice after a damaged main memory.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "appmgr/app_table.h"
#include "appmgr/headless_calc.h"
#include "appmgr/launcher.h"
#include "storage/mcs_area.h"
#include "sysui/display.h"

namespace {

std::vector<uint8_t> screen(const HeadlessCalculator& calc) {
    const LcdBuffer& lcd = calc.display();
    return std::vector<uint8_t>(lcd.pixels, lcd.pixels + LCD_PIXEL_BYTES);
}

bool all_white(const std::vector<uint8_t>& pixels) {
    for (const uint8_t byte : pixels) {
        if (byte != 0xFF) return false;
    }
    return true;
}

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
    }
    void TearDown() override { calc.reset(); }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(EndToEnd, StartsIntoTheMainMenu) {
    ASSERT_TRUE(calc->start());
    EXPECT_EQ(launcher_state.in_menu, 1);
    EXPECT_EQ(launcher_state.menu_state, 3);
    EXPECT_EQ(launcher_state.selection.index, 0);
    EXPECT_FALSE(all_white(screen(*calc)));
    EXPECT_TRUE(calc->save_png("main_menu.png"));
}

TEST_F(EndToEnd, MenuOverAnApplicationAndBack) {
    ASSERT_TRUE(calc->start());
    const std::vector<uint8_t> first_menu = screen(*calc);
    ASSERT_TRUE(calc->type("RIGHT"));
    EXPECT_EQ(launcher_state.selection.index, 1);
    const std::vector<uint8_t> menu = screen(*calc);
    EXPECT_NE(menu, first_menu);

    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(launcher_state.current.index, 1);
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_EQ(launcher_state.child_flag, 1);
    EXPECT_EQ(launcher_state.menu_state, 0);
    EXPECT_STREQ(launcher_state.folder, "@STAT");
    const std::vector<uint8_t> application = screen(*calc);
    EXPECT_NE(application, menu);

    // MENU brings the menu over the application, with the cursor on it.
    ASSERT_TRUE(calc->type("MENU"));
    EXPECT_EQ(launcher_state.in_menu, 1);
    EXPECT_EQ(launcher_state.child_flag, 0);
    EXPECT_EQ(screen(*calc), menu);

    // Choosing the same application resumes it where it waited, screen and all.
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_EQ(launcher_state.child_flag, 1);
    EXPECT_EQ(screen(*calc), application);

    // An application that returns brings the menu back with the cursor on it.
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(launcher_state.in_menu, 1);
    EXPECT_EQ(launcher_state.selection.index, 1);
    EXPECT_EQ(screen(*calc), menu);
}

TEST_F(EndToEnd, LaunchingAnotherApplicationFromTheMenuOverOne) {
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("RIGHT EXE MENU RIGHT EXE"));
    EXPECT_EQ(launcher_state.current.index, 2);
    EXPECT_EQ(launcher_state.in_menu, 0);
    // Round trips through the menu do not pile up frames on either area.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(calc->type("MENU RIGHT EXE MENU LEFT EXE"));
    EXPECT_EQ(launcher_state.current.index, 2);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(launcher_state.in_menu, 1);
}

TEST_F(EndToEnd, ShiftMenuStaysWithTheApplication) {
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(launcher_state.in_menu, 0);
    ASSERT_TRUE(calc->type("SHIFT MENU"));
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_EQ(launcher_state.child_flag, 1);
}

TEST_F(EndToEnd, UnknownKeyNamesTypeNothing) {
    ASSERT_TRUE(calc->start());
    EXPECT_FALSE(calc->type("RIGHT NOSUCHKEY"));
    EXPECT_EQ(launcher_state.selection.index, 0);
}

TEST_F(EndToEnd, StopAndStartAgain) {
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("RIGHT EXE"));
    calc->stop();
    ASSERT_TRUE(calc->start());
    EXPECT_EQ(launcher_state.in_menu, 1);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(launcher_state.in_menu, 0);
}

void damage_main_memory() {
    // The header's first word points past the end of the area.
    const uint32_t wrong = 0xFFFFFFF0u;
    std::memcpy(mcs_at(0), &wrong, sizeof wrong);
}

TEST_F(EndToEnd, DamagedMainMemoryIsClearedWithANotice) {
    calc->host().set_restore_hook(damage_main_memory);
    ASSERT_TRUE(calc->start());
    // The notice waits for MENU before the launcher runs.
    EXPECT_EQ(launcher_state.menu_state, 2);
    EXPECT_EQ(launcher_state.in_menu, 1);
    EXPECT_EQ(mcs_check(nullptr), 0);
    const std::vector<uint8_t> notice = screen(*calc);
    EXPECT_TRUE(calc->save_png("memory_cleared.png"));
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(launcher_state.menu_state, 2);
    ASSERT_TRUE(calc->type("MENU"));
    EXPECT_EQ(launcher_state.menu_state, 3);
    EXPECT_NE(screen(*calc), notice);
}

}  // namespace
