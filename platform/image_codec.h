// Reading pictures from encoded bytes (PNG) and files (BMP, PNG), through the toolkit's decoders. Window thread
// (the toolkit's decoders are set up on first use).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/image.h"

// The PNG picture in bytes as RGB (transparency dropped); an empty picture when the bytes are
// not a PNG the decoder can read.
PlatformImage platform_image_decode_png(const uint8_t* bytes, size_t size);

// The picture in a file (BMP or PNG, told apart by the toolkit from the bytes) as RGB; an empty
// picture when the file cannot be read or decoded.
PlatformImage platform_image_decode_file(const std::filesystem::path& path);
