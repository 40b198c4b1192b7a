// Capture files as PNG images, with libpng (see eval_tool.h).
//
// A replay capture file of tagged records becomes one 8-bit RGB image, 384 pixels wide, the
// captures one below the other (capture k in rows (k - 1) x 216 to k x 216 - 1); the image then
// takes the capture file's name. Such an image can serve as the recorded capture file of the
// log, and is read back for comparison.
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "base/png_write.h"
#include "devtools/evaltool/eval_tool.h"
#include "platform/file_read.h"

namespace {

constexpr int kPngLevel = 9;

struct MemoryReader {
    const uint8_t* bytes;
    size_t length;
    size_t at;
};

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (r->length - r->at < count) png_error(png, "short");
    std::memcpy(out, r->bytes + r->at, count);
    r->at += count;
}

// The pixel of record data at (x, y) as RGB.
std::array<uint8_t, 3> record_pixel(const uint8_t* data, bool sixteen, int32_t x, int32_t y) {
    if (sixteen) {
        const size_t i = 2 * (static_cast<size_t>(x) * CAPTURE_HEIGHT + y);
        return evaltool_rgb_of(static_cast<uint16_t>(data[i] << 8 | data[i + 1]));
    }
    const uint8_t b = data[static_cast<size_t>(x / 2) * CAPTURE_HEIGHT + y];
    const int code = (x % 2) == 0 ? b >> 4 : b & 0x0F;
    return evaltool_rgb_of(CAPTURE_PALETTE[code]);
}

}  // namespace

std::array<uint8_t, 3> evaltool_rgb_of(uint16_t value) {
    if (value == 0xFFFF) return {255, 255, 255};
    return {static_cast<uint8_t>((value >> 8) & 0xF8), static_cast<uint8_t>((value >> 3) & 0xFC),
            static_cast<uint8_t>((value << 3) & 0xFF)};
}

int evaltool_count_capture_records(const uint8_t* bytes, size_t length) {
    if (length <= CAPTURE_HEAD_BYTES) return 0;
    int count = 0;
    size_t at = CAPTURE_HEAD_BYTES;
    while (at < length) {
        if (length - at < 2) return -1;
        size_t size = 0;
        if (bytes[at] == '0' && bytes[at + 1] == '3') {
            size = CAPTURE_BYTES_4;
        } else if (bytes[at] == '1' && bytes[at + 1] == '0') {
            size = CAPTURE_BYTES_16;
        } else {
            return -1;
        }
        // A record cut short is not converted: its pixels are not there to read.
        if (length - at - 2 < size) return -1;
        at += 2 + size;
        ++count;
    }
    return count;
}

int evaltool_convert_replay_captures(const std::filesystem::path& root,
                                     const std::filesystem::path& path) {
    if (path.empty()) return -1;
    std::string bytes;
    if (platform_read_file(path, &bytes) != FileRead::OK) return 0;
    const std::vector<uint8_t> file(bytes.begin(), bytes.end());
    const int count = evaltool_count_capture_records(file.data(), file.size());
    if (count < 1 || count > CAPTURE_RECORDS_MAX) return -1;
    const uint32_t rows = static_cast<uint32_t>(count) * CAPTURE_HEIGHT;
    std::vector<uint8_t> rgb(static_cast<size_t>(rows) * CAPTURE_WIDTH * 3);
    size_t at = CAPTURE_HEAD_BYTES;
    for (int k = 0; k < count; ++k) {
        const bool sixteen = file[at] == '1';
        const uint8_t* data = file.data() + at + 2;
        for (int32_t y = 0; y < CAPTURE_HEIGHT; ++y) {
            uint8_t* row =
                rgb.data() + (static_cast<size_t>(k) * CAPTURE_HEIGHT + y) * CAPTURE_WIDTH * 3;
            for (int32_t x = 0; x < CAPTURE_WIDTH; ++x) {
                const auto p = record_pixel(data, sixteen, x, y);
                std::memcpy(row + 3 * x, p.data(), 3);
            }
        }
        at += 2 + (sixteen ? CAPTURE_BYTES_16 : CAPTURE_BYTES_4);
    }
    // The image takes the records' place at once: a failed write leaves the records.
    (void)evaltool_write_png(root, path, rgb, CAPTURE_WIDTH, rows);
    return 0;
}

bool evaltool_write_png(const std::filesystem::path& root, const std::filesystem::path& path,
                        const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height) {
    PngEncodeOptions options;
    options.level = kPngLevel;
    options.gamma_one = true;
    return png_write_file(root, path, png_encode_rgb(rgb.data(), width, height, options));
}

int evaltool_decode_png(const uint8_t* bytes, size_t length, std::vector<uint8_t>* rgb,
                        uint32_t* width, uint32_t* height) {
    rgb->clear();
    if (length < 8 || png_sig_cmp(bytes, 0, 4) != 0) return 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(png != nullptr ? &png : nullptr, nullptr, nullptr);
        return 0;
    }
    MemoryReader reader{bytes, length, 4};
    // What the jump back needs lives outside the jump's frame.
    std::vector<uint8_t>& out = *rgb;
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        out.clear();
        return 0;
    }
    png_set_read_fn(png, &reader, read_bytes);
    png_set_sig_bytes(png, 4);
    // No image of more than 4000 captures is read.
    png_set_user_limits(png, CAPTURE_WIDTH, CAPTURE_HEIGHT * CAPTURE_RECORDS_MAX);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // Only the 8-bit RGB images that the conversion writes are meaningful here.
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    // Row by row: a stream cut short ends the reading before memory for rows it lacks is taken.
    const size_t row_bytes = static_cast<size_t>(w) * 3;
    for (png_uint_32 y = 0; y < h; ++y) {
        out.resize(row_bytes * (y + 1));
        png_read_row(png, out.data() + row_bytes * y, nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    *width = w;
    *height = h;
    return 1;
}

int evaltool_read_png(EvaluationTool& tool, const std::filesystem::path& path) {
    tool.image_pixels.clear();
    tool.image_width = tool.image_height = 0;
    std::string bytes;
    if (platform_read_file(path, &bytes) != FileRead::OK) return 0;
    return evaltool_decode_png(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                               &tool.image_pixels, &tool.image_width, &tool.image_height);
}
