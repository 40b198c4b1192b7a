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
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(DISP_WIDTH) * DISP_HEIGHT * 3);
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            const auto p = png_rgb888_of(disp_get_pixel_screen(y, x));
            rgb.insert(rgb.end(), p.begin(), p.end());
        }
    }
    return rgb;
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
