// libFuzzer target: arbitrary bytes given to Zurevoz Azod's picture-file blocks
// (see outside_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "appmgr/fuzz/outside_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_pictplot_file(data, size);
    return 0;
}
