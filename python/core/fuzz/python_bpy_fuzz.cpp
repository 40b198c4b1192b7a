// libFuzzer target: arbitrary bytes as a compiled file (see pyfront_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "python/core/fuzz/pyfront_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_python_bpy(data, size);
    return 0;
}
