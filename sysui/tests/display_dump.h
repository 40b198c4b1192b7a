// Saving the display as a picture for a person to look at (PNG when the test binary is built
// with libpng, else binary PPM). Shared by the test files that dump screens.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "sysui/display.h"

#if defined(QEL_TEST_HAVE_PNG)
#include <png.h>
#endif

// ---- Picture dump for a person to look at ---------------------------------------------------

inline std::array<uint8_t, 3> rgb888(uint16_t c) {
    const int r = c >> 11 & 0x1F;
    const int g = c >> 5 & 0x3F;
    const int b = c & 0x1F;
    return {static_cast<uint8_t>(r * 255 / 31), static_cast<uint8_t>(g * 255 / 63),
            static_cast<uint8_t>(b * 255 / 31)};
}

inline std::vector<uint8_t> display_rgb888() {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(DISP_WIDTH) * DISP_HEIGHT * 3);
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            const auto p = rgb888(disp_get_pixel_screen(y, x));
            rgb.insert(rgb.end(), p.begin(), p.end());
        }
    }
    return rgb;
}

// Saves the display at path without its extension plus ".png" or ".ppm"; false on failure.
inline bool save_display_picture(const std::filesystem::path& base) {
    const std::vector<uint8_t> rgb = display_rgb888();
#if defined(QEL_TEST_HAVE_PNG)
    const std::string path = base.string() + ".png";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, DISP_WIDTH, DISP_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        png_write_row(png, rgb.data() + static_cast<size_t>(y) * DISP_WIDTH * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
#else
    const std::string path = base.string() + ".ppm";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", DISP_WIDTH, DISP_HEIGHT);
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    return std::fclose(f) == 0 && ok;
#endif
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
