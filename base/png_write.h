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

// The 3-byte RGB rows, top first, of width x height RGB565 pixels, pixel_of(x, y) each: what
// png_encode_rgb takes. (The bytes go through a pointer into a vector of the final size: a
// vector insert a pixel, in a test program built unoptimised, costs more than the drawing
// whose picture it is.)
template <typename PixelOf>
std::vector<uint8_t> png_rgb_of(int32_t width, int32_t height, PixelOf pixel_of) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    uint8_t* out = rgb.data();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const std::array<uint8_t, 3> p = png_rgb888_of(pixel_of(x, y));
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out += 3;
        }
    }
    return rgb;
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

// Writes bytes to file, which must lie in the folder root, through the checked opener
// (platform/file_write.h): a copy beside it and a rename, so a failure leaves any old file as it
// was, and no link below root is followed. false on failure.
[[nodiscard]] bool png_write_file(const std::filesystem::path& root,
                                  const std::filesystem::path& file,
                                  const std::vector<uint8_t>& bytes);

// png_encode_rgb, then png_write_file with the file's own folder as its root (pictures of the
// tests and tools, written where they were asked for).
[[nodiscard]] bool png_save_rgb(const std::filesystem::path& file, const uint8_t* rgb,
                                uint32_t width, uint32_t height);
