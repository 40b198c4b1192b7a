// Reading pictures from encoded bytes (PNG) and files (BMP, PNG), through the toolkit's decoders.
// Window thread, or the one thread of a process that never starts the toolkit (a fuzz target);
// the decoders are set up on first use, without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/image.h"

// The PNG picture in bytes as RGB (transparency dropped); an empty picture when the bytes are
// not a PNG the decoder can read.
PlatformImage platform_image_decode_png(const uint8_t* bytes, size_t size);

// The picture in a file (BMP or PNG, told apart from the bytes) as RGB; an empty picture when the
// file is no regular file, cannot be read, is larger than any picture file this program reads,
// or cannot be decoded. Both refuse, before the toolkit's decoder reads them, what that decoder
// mishandles: a side of no pixels or of more than 8,192, a BMP of run-length coded pixels, a PNG
// whose chunks do not lie inside the bytes up to its end chunk.
PlatformImage platform_image_decode_file(const std::filesystem::path& path);
