// Every application shows its status bar: the battery at the left of the band (x 2..15 of rows
// 1..19) is drawn on the first screen of each built application, the main menu's own header
// aside. Screens are saved as PNGs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <memory>
#include <string>

#include "appmgr/launcher.h"
#include "base/display.h"
#include "base/system_state.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

// The application at position index of the general model's menu (four icons a row).
std::string keys_to(int index) {
    std::string keys;
    for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
    for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
    return keys + "EXE";
}

int battery_ink(const HeadlessCalculator& calc) {
    int ink = 0;
    for (int32_t y = 1; y < 20; ++y) {
        for (int32_t x = 2; x < 16; ++x) ink += calc.pixel(x, y) != RGB565_WHITE ? 1 : 0;
    }
    return ink;
}

TEST(StatusLine, EveryApplicationShowsItsStatusBar) {
    const struct {
        const char* name;
        int index;
    } apps[] = {{"calculation", 0}, {"notebook", 2}, {"graph", 4},
                {"table", 6},       {"program", 10}, {"link", 13},
                {"memory", 14},     {"system", 15},  {"statistics", 1}};
    for (const auto& app : apps) {
        SCOPED_TRACE(app.name);
        const std::filesystem::path user =
            std::filesystem::temp_directory_path() /
            ("qel_status_line_" + std::to_string(::getpid()) + "_" + app.name);
        std::filesystem::remove_all(user);
        auto calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type(keys_to(app.index)));
        EXPECT_TRUE(
            calc->save_png(test_output_path(std::string("status_line_") + app.name + ".png")));
        EXPECT_EQ(launcher_state.in_menu, 0) << "the application runs";
        EXPECT_GT(battery_ink(*calc), 40) << "the status band is empty";
        calc.reset();
        std::filesystem::remove_all(user);
    }
}

// The function lists of the graph applications show their indicators (angle unit, display
// format and the like) right of the battery, as the graph list does: the Vave Durar and
// Recursion lists showed the battery alone.
TEST(StatusLine, GraphListsShowTheirIndicators) {
    const struct {
        const char* name;
        const char* keys;
    } lists[] = {{"graph", "5"}, {"dyna", "6"}, {"recursion", "8"}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        auto calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type(list.keys));
        EXPECT_TRUE(calc->save_png(
            test_output_path(std::string("status_line_list_") + list.name + ".png")));
        int ink = 0;
        for (int32_t y = 1; y < 22; ++y) {
            for (int32_t x = 24; x < DISP_WIDTH; ++x) ink += calc->pixel(x, y) != RGB565_WHITE;
        }
        EXPECT_GT(ink, 100) << "no indicators beside the battery";
    }
}

}  // namespace
