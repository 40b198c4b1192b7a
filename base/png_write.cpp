// PNG encoding through libpng (see png_write.h).
#include "base/png_write.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_write.h"

namespace {

// The io pointer is the output vector that png_encode_rgb registers with png_set_write_fn, so the
// PNG grows in memory.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passed instead of null, for which libpng would install its stdio flush and treat the vector as a
// FILE.
void no_flush(png_structp) {}

}  // namespace

// Reads rgb as height rows of width * 3 bytes with no padding; an empty result means failure.
std::vector<uint8_t> png_encode_rgb(const uint8_t* rgb, uint32_t width, uint32_t height,
                                    const PngEncodeOptions& options) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || width == 0 || height == 0) {
        png_destroy_write_struct(png != nullptr ? &png : nullptr,
                                 info != nullptr ? &info : nullptr);
        return {};
    }
    // libpng's default error handler jumps back here with a nonzero value, so a failure in any
    // call below frees both structs and drops the partial output.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (options.level >= 0) png_set_compression_level(png, options.level);
    // Must precede png_write_info, which writes the chunks that come before the image data.
    if (options.gamma_one) png_set_gAMA(png, info, 1.0);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
        // Widened before multiplying: at width 40000, row 36000 starts at byte 4320000000, beyond
        // 32 bits.
        png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool png_write_file(const std::filesystem::path& root, const std::filesystem::path& file,
                    const std::vector<uint8_t>& bytes) {
    // A failed encode arrives here as an empty vector, and nothing is written for it.
    if (bytes.empty()) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return platform_write_whole(root, file, text) == FileWrite::OK;
}

bool png_save_rgb(const std::filesystem::path& file, const uint8_t* rgb, uint32_t width,
                  uint32_t height) {
    // A bare name such as a.png has an empty parent path; made absolute, it yields a real root
    // folder.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) return false;
    return png_write_file(absolute.parent_path(), absolute, png_encode_rgb(rgb, width, height));
}
