// PNG and BMP decoding on the toolkit's image class.
#include "platform/image_codec.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/file_read.h"

namespace {

PlatformImage from_wx(const wxImage& image) {
    PlatformImage out(image.GetWidth(), image.GetHeight());
    std::memcpy(out.data(), image.GetData(), out.row_bytes() * out.height());
    return out;
}

// The toolkit keeps its handlers for the life of the process. Its start puts BMP's in place; a
// process that decodes without starting the toolkit (a fuzz target) adds it here. What is added
// here is held here too: without the toolkit's end nothing frees the handlers, and once the
// toolkit's own list has gone at exit they would look lost to a leak checker.
wxImageHandler* added_bmp = nullptr;
wxImageHandler* added_png = nullptr;

void add_handlers() {
    if (wxImage::FindHandler(wxBITMAP_TYPE_BMP) == nullptr) {
        added_bmp = new wxBMPHandler;
        wxImage::AddHandler(added_bmp);
    }
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        added_png = new wxPNGHandler;
        wxImage::AddHandler(added_png);
    }
}

// What the toolkit is given to decode is checked first, since its decoders trust the bytes in
// ways that go wrong on damaged files: its BMP decoder follows a damaged run-length move past
// the picture it fills (writing outside it) and asserts on a picture of no width or of more
// pixels than it can count; its PNG decoder does not notice the end of the bytes and inflates
// whatever its buffer held before, for minutes when a chunk claims more than the file holds.

// Larger files are no picture this program reads.
constexpr size_t kPictureFileMax = 64u << 20;
// The longest side taken: far beyond any picture this program shows, and below the sizes the
// toolkit cannot make (32,000 x 32,000 pixels overflow its count of bytes).
constexpr uint32_t kSideMax = 8192;

uint32_t little_endian_16(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8;
}

uint32_t little_endian_32(const uint8_t* bytes) {
    return little_endian_16(bytes) | little_endian_16(bytes + 2) << 16;
}

uint32_t big_endian_32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

bool side_taken(int64_t side) {
    return side >= 1 && side <= kSideMax;
}

// A BMP: the file header (14 bytes), then an information header of 12 bytes (16-bit sizes) or of
// 40 and more (32-bit sizes, the height negative for rows top first, and the compression code).
constexpr size_t kBmpInfoAt = 14;
constexpr uint32_t kBmpCoreInfo = 12;
constexpr uint32_t kBmpInfoWithCompression = 40;
constexpr uint32_t kBmpRunLength8 = 1;
constexpr uint32_t kBmpRunLength4 = 2;

bool bmp_taken(const uint8_t* bytes, size_t size) {
    if (size < kBmpInfoAt + 4) return false;
    const uint8_t* info = bytes + kBmpInfoAt;
    const uint32_t info_size = little_endian_32(info);
    if (info_size == kBmpCoreInfo) {
        return size >= kBmpInfoAt + kBmpCoreInfo && side_taken(little_endian_16(info + 4)) &&
               side_taken(little_endian_16(info + 6));
    }
    if (info_size < kBmpInfoWithCompression || size < kBmpInfoAt + kBmpInfoWithCompression) {
        return false;
    }
    const auto width = static_cast<int32_t>(little_endian_32(info + 4));
    const auto height = static_cast<int32_t>(little_endian_32(info + 8));
    const uint32_t compression = little_endian_32(info + 16);
    return side_taken(width) && side_taken(height < 0 ? -static_cast<int64_t>(height) : height) &&
           compression != kBmpRunLength8 && compression != kBmpRunLength4;
}

// A PNG: the signature, then chunks of a 4-byte length, a 4-byte type, the data and a 4-byte
// check, the first one the header with the picture's width and height, the last one "IEND".
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kPngChunkFrame = 12;
constexpr uint32_t kPngLengthMax = 0x7FFFFFFF;

bool png_taken(const uint8_t* bytes, size_t size) {
    size_t at = sizeof kPngSignature;
    if (size < at + kPngChunkFrame + 8 || std::memcmp(bytes + at + 4, "IHDR", 4) != 0 ||
        !side_taken(big_endian_32(bytes + at + 8)) || !side_taken(big_endian_32(bytes + at + 12))) {
        return false;
    }
    // Every chunk lies inside the bytes, up to the end chunk.
    while (size - at >= kPngChunkFrame) {
        const uint32_t length = big_endian_32(bytes + at);
        if (length > kPngLengthMax || length > size - at - kPngChunkFrame) return false;
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) return true;
        at += kPngChunkFrame + length;
    }
    return false;
}

// Whether the toolkit is given the bytes: a BMP or a PNG that passes the checks above. Other
// bytes are no picture to it either (it has no other decoder).
bool decoder_takes(const uint8_t* bytes, size_t size) {
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return bmp_taken(bytes, size);
    if (size >= sizeof kPngSignature &&
        std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0) {
        return png_taken(bytes, size);
    }
    return false;
}

PlatformImage decode(const uint8_t* bytes, size_t size, wxBitmapType type) {
    if (bytes == nullptr || !decoder_takes(bytes, size)) return PlatformImage();
    add_handlers();
    wxMemoryInputStream stream(bytes, size);
    wxImage image;
    // Quietly: a bad picture is answered with an empty one, not a message box.
    wxLogNull no_messages;
    if (!image.LoadFile(stream, type) || !image.IsOk()) return PlatformImage();
    return from_wx(image);
}

}  // namespace

PlatformImage platform_image_decode_file(const std::filesystem::path& path) {
    std::string bytes;
    if (platform_read_file(path, &bytes, kPictureFileMax) != FileRead::OK) return PlatformImage();
    return decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), wxBITMAP_TYPE_ANY);
}

PlatformImage platform_image_decode_png(const uint8_t* bytes, size_t size) {
    return decode(bytes, size, wxBITMAP_TYPE_PNG);
}
