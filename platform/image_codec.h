// Reading pictures from encoded bytes (PNG), through the toolkit's decoders. Window thread
// (the toolkit's decoders are set up on first use).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/image.h"

// The PNG picture in bytes as RGB (transparency dropped); an empty picture when the bytes are
// not a PNG the decoder can read.
PlatformImage platform_image_decode_png(const uint8_t* bytes, size_t size);
