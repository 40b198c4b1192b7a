// PNG pictures of RGB pixels, encoded with libpng: the display dumps of the headless host and
// the tests, and the pictures that build-time tools generate. Depends on nothing else in the
// project, so a tool may compile png_write.cpp on its own.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

// 8-bit RGB of an RGB565 pixel, each channel scaled to 0..255.
inline std::array<uint8_t, 3> png_rgb888_of(uint16_t c) {
    return {static_cast<uint8_t>((c >> 11 & 0x1F) * 255 / 31),
            static_cast<uint8_t>((c >> 5 & 0x3F) * 255 / 63),
            static_cast<uint8_t>((c & 0x1F) * 255 / 31)};
}

// How png_encode_rgb compresses: the zlib level (-1 libpng's default) and whether a gamma of
// 1.0 is recorded.
struct PngEncodeOptions {
    int level = -1;
    bool gamma_one = false;
};

// The PNG bytes of width x height pixels given as rows top first, 3 bytes a pixel; empty when
// encoding fails.
std::vector<uint8_t> png_encode_rgb(const uint8_t* rgb, uint32_t width, uint32_t height,
                                    const PngEncodeOptions& options = {});

// Writes bytes to file through a temporary file in the same folder and a rename, so a failure
// leaves any old file as it was; false on failure.
[[nodiscard]] bool png_write_file(const std::filesystem::path& file,
                                  const std::vector<uint8_t>& bytes);

// png_encode_rgb, then png_write_file.
[[nodiscard]] bool png_save_rgb(const std::filesystem::path& file, const uint8_t* rgb,
                                uint32_t width, uint32_t height);
