// The image viewer's reading of dropped pictures: decoded by the toolkit as the view decodes them,
// then made the viewer's picture. A capture-shaped BMP shows pixel for pixel; what the toolkit's
// decoders mishandle is refused before they see it. Then the fuzz entry (shell/fuzz/viewer_fuzz.h)
// on its seed corpus and on random edits of it; the libFuzzer target searches further in
// ./test.sh's fuzz tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/image_codec.h"
#include "shell/disp_viewer.h"
#include "shell/fuzz/viewer_fuzz.h"
#include "testsupport/fuzz_corpus.h"
#include "testsupport/test_output.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(Bytes& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A 384 x 216 BMP of four bits a pixel with the eight pure colours as its palette (index bit 2
// red, bit 1 green, bit 0 blue), bottom row first, as the format lays it out.
Bytes bmp_4bit(uint32_t compression, const Bytes& pixels) {
    constexpr uint32_t kColours = 8;
    const uint32_t offset = 14 + 40 + 4 * kColours;
    Bytes out{'B', 'M'};
    put32(out, offset + static_cast<uint32_t>(pixels.size()));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, VIEWER_WIDTH);
    put32(out, VIEWER_HEIGHT);
    put16(out, 1);
    put16(out, 4);
    put32(out, compression);
    put32(out, static_cast<uint32_t>(pixels.size()));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, kColours);
    put32(out, 0);
    for (uint32_t i = 0; i < kColours; ++i) {
        out.insert(out.end(),
                   {static_cast<uint8_t>(i & 1 ? 255 : 0), static_cast<uint8_t>(i & 2 ? 255 : 0),
                    static_cast<uint8_t>(i & 4 ? 255 : 0), 0});
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// The colour index of a pixel of the pictures below, row 0 at the top.
uint8_t index_at(int32_t x, int32_t y) {
    return static_cast<uint8_t>((x / 48 + y / 27) % 8);
}

std::filesystem::path dropped(const std::string& name, const Bytes& bytes) {
    const std::filesystem::path file = test_output_path(name);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file;
}

TEST(ViewerPictures, AnUncompressedCaptureShowsPixelForPixel) {
    Bytes pixels;
    for (int32_t y = VIEWER_HEIGHT - 1; y >= 0; --y) {
        for (int32_t x = 0; x < VIEWER_WIDTH; x += 2) {
            pixels.push_back(static_cast<uint8_t>(index_at(x, y) << 4 | index_at(x + 1, y)));
        }
    }
    const std::filesystem::path file = dropped("viewer_capture.bmp", bmp_4bit(0, pixels));
    ASSERT_TRUE(disp_viewer_takes_file(file));
    const std::optional<ViewerPicture> picture =
        disp_viewer_from_rgb(platform_image_decode_file(file));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->layout, ViewerLayout::BITS3);
    for (int32_t y = 0; y < VIEWER_HEIGHT; ++y) {
        for (int32_t x = 0; x < VIEWER_WIDTH; ++x) {
            const uint8_t i = index_at(x, y);
            const PlatformRgb c = disp_viewer_pixel_channels(picture->bytes, picture->layout, y, x);
            ASSERT_EQ(c.red, i & 4 ? 255 : 0) << x << "," << y;
            ASSERT_EQ(c.green, i & 2 ? 255 : 0) << x << "," << y;
            ASSERT_EQ(c.blue, i & 1 ? 255 : 0) << x << "," << y;
        }
    }
}

// A BMP of eight-bit pixels in run-length coded rows (a run of 192 pixels twice, then the end
// of the line), with a move of 255 rows up from the middle of the picture: out of it.
Bytes run_length_move_out(uint32_t compression) {
    Bytes pixels;
    for (int32_t y = 0; y < VIEWER_HEIGHT; ++y) {
        if (y == VIEWER_HEIGHT / 2) pixels.insert(pixels.end(), {0, 2, 5, 255});
        pixels.insert(pixels.end(), {192, 0x12, 192, 0x34, 0, 0});
    }
    pixels.insert(pixels.end(), {0, 1});
    Bytes bytes = bmp_4bit(compression, pixels);
    if (compression == 1) bytes[28] = 8;  // eight bits a pixel
    return bytes;
}

// The BMP above uncompressed, of other sizes (width at 18, height at 22).
Bytes bmp_sized(int32_t width, int32_t height) {
    Bytes bytes = bmp_4bit(0, Bytes(VIEWER_WIDTH / 2 * VIEWER_HEIGHT, 0x12));
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (8 * i));
        bytes[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (8 * i));
    }
    return bytes;
}

Bytes corpus_file(const char* name) {
    std::ifstream in(std::filesystem::path(QEL_SHELL_FUZZ_CORPUS) / "viewer_picture" / name,
                     std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A PNG whose data chunk claims nearly 2 GiB in a file of 625 bytes, its compressed stream
// without an end (a find of the fuzz target, its length made the largest).
Bytes png_data_past_end() {
    Bytes bytes = corpus_file("png_idat_past_end");
    constexpr size_t kLengthAt = 33;  // after the signature and the header chunk
    const uint8_t largest[] = {0x7F, 0xFF, 0xFF, 0xF0};
    if (bytes.size() > kLengthAt + 4) std::copy(largest, largest + 4, bytes.begin() + kLengthAt);
    return bytes;
}

// Files the toolkit's decoders mishandle are refused before they read them, without a word of
// the toolkit's on the error stream: a run-length move out of the picture (its decoder writes
// outside it), a picture of no width or one too large for it to count (it asserts), a PNG chunk
// that claims more than the file holds (it inflates what its buffer held before, for minutes).
TEST(ViewerPictures, WhatTheToolkitMishandlesIsRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"four-bit runs moving out", run_length_move_out(2)},
        {"eight-bit runs moving out", run_length_move_out(1)},
        {"no width", bmp_sized(0, VIEWER_HEIGHT)},
        {"no height", bmp_sized(VIEWER_WIDTH, 0)},
        {"32000 x 32000", bmp_sized(32000, 32000)},
        {"png data past the end", png_data_past_end()},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = dropped("viewer_refused.bmp", c.bytes);
        testing::internal::CaptureStderr();
        const PlatformImage decoded = platform_image_decode_file(file);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(decoded.empty()) << c.name;
        EXPECT_EQ(said, "") << c.name;
    }
    // The same picture top row first (a negative height) is taken.
    const std::filesystem::path file = dropped("viewer_top_first.bmp", bmp_sized(384, -216));
    const PlatformImage top_first = platform_image_decode_file(file);
    EXPECT_EQ(top_first.width(), VIEWER_WIDTH);
    EXPECT_EQ(top_first.height(), VIEWER_HEIGHT);
}

TEST(ViewerPictures, SeedsAndTheirEdits) {
    fuzz_corpus_run(std::filesystem::path(QEL_SHELL_FUZZ_CORPUS) / "viewer_picture",
                    fuzz_viewer_picture, 20);
}

}  // namespace
