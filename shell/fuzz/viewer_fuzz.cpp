// The image viewer's reading of a dropped picture driven by one input (see viewer_fuzz.h).
#include "shell/fuzz/viewer_fuzz.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/image_codec.h"
#include "shell/disp_viewer.h"

namespace {

// Writes one input to a temporary .bmp file, has it decoded and made into viewer bytes, then turns
// those bytes back into pixels and compares them one by one with the decoded picture. A rule that
// fails ends the process in a trap, which a fuzzer records as a crash. The process id in the file
// name keeps processes running side by side from overwriting each other's input.
const std::filesystem::path& dropped_file() {
    static const std::filesystem::path file = [] {
        const std::filesystem::path made =
            std::filesystem::temp_directory_path() /
            ("qel_viewer_fuzz_" + std::to_string(::getpid()) + ".bmp");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(dropped_file(), ignored);
        });
        return made;
    }();
    return file;
}

void require(bool rule) {
    if (!rule) __builtin_trap();
}

// What the viewer shows of a decoded colour in the 16-bit layout: the top five, six and five bits
// of the channels, the brightest of them white.
PlatformRgb shown_16_bit(PlatformRgb decoded) {
    // The masks clear the low three, two and three bits: red 0x9D becomes 0x98.
    const PlatformRgb kept{static_cast<uint8_t>(decoded.red & 0xF8),
                           static_cast<uint8_t>(decoded.green & 0xFC),
                           static_cast<uint8_t>(decoded.blue & 0xF8)};
    // Without this case the brightest colour would be expected as 248, 252, 248 and not as white.
    if (kept.red == 0xF8 && kept.green == 0xFC && kept.blue == 0xF8) return {255, 255, 255};
    return kept;
}

}  // namespace

void fuzz_viewer_picture(const uint8_t* data, size_t size) {
    const std::filesystem::path& file = dropped_file();
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the file is decoded.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    require(disp_viewer_takes_file(file));
    const PlatformImage decoded = platform_image_decode_file(file);
    const std::optional<ViewerPicture> picture = disp_viewer_from_rgb(decoded);
    if (!picture) {
        // A picture may be turned down for its size only; one of the right size must be taken.
        require(decoded.width() != VIEWER_WIDTH || decoded.height() != VIEWER_HEIGHT);
        return;
    }
    require(picture->bytes.size() == VIEWER_PICTURE_BYTES);
    const PlatformImage shown = disp_viewer_picture(picture->bytes, picture->layout);
    for (int32_t y = 0; y < VIEWER_HEIGHT; ++y) {
        for (int32_t x = 0; x < VIEWER_WIDTH; ++x) {
            const PlatformRgb a = shown.pixel(x, y);
            const PlatformRgb decoded_pixel = decoded.pixel(x, y);
            const PlatformRgb b = picture->layout == ViewerLayout::BITS3
                                      ? decoded_pixel
                                      : shown_16_bit(decoded_pixel);
            require(a.red == b.red && a.green == b.green && a.blue == b.blue);
        }
    }
}
