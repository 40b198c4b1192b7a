// Saving the display as a PNG picture for a person to look at. Shared by the test files that
// dump screens.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/display.h"
#include "base/png_write.h"

inline std::vector<uint8_t> display_rgb888() {
    return png_rgb_of(DISP_WIDTH, DISP_HEIGHT,
                      [](int32_t x, int32_t y) { return disp_get_pixel_screen(y, x); });
}

// Saves the display at path without its extension plus ".png"; false on failure.
inline bool save_display_picture(const std::filesystem::path& base) {
    const std::vector<uint8_t> rgb = display_rgb888();
    return png_save_rgb(base.string() + ".png", rgb.data(), DISP_WIDTH, DISP_HEIGHT);
}

// With QEL_DISPLAY_DUMP set to a folder, saves the display there under the running test's name;
// fixtures call it when a test ends.
inline void dump_display_for_review() {
    const char* dir = std::getenv("QEL_DISPLAY_DUMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (dir == nullptr || info == nullptr) return;
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    EXPECT_TRUE(save_display_picture(std::filesystem::path(dir) / name));
}
