// libFuzzer target: arbitrary bytes as a picture dropped on the window for the image viewer (see
// viewer_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "shell/fuzz/viewer_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_viewer_picture(data, size);
    return 0;
}
