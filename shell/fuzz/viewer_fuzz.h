// The image viewer's reading of a picture dropped on the window, driven by one input: the bytes
// as a ".bmp" file, decoded as the view decodes it (the toolkit's BMP and PNG decoders, told
// apart by the bytes; they run without a display), then made the viewer's picture. A picture the
// viewer takes is 384 x 216 in the room the dialog is handed, and shows again as it was decoded
// (exactly for the eight colours, within the 16-bit colours' steps otherwise). Any crash,
// sanitizer report, hang or broken rule is a finding. Built where the toolkit is; the libFuzzer
// target beside this file calls it, and the random-input test of the test build calls it with
// the seed corpus in corpus/ and its mutations.
#pragma once

#include <cstddef>
#include <cstdint>

void fuzz_viewer_picture(const uint8_t* data, size_t size);
