// libFuzzer target: arbitrary bytes given to the file browser's picture preview (see
// outside_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "appmgr/fuzz/outside_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_picture_preview(data, size);
    return 0;
}
