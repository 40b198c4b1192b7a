// libFuzzer target: Geometry's readers of picture files (see outside_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "appmgr/fuzz/outside_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_geometry_picture(data, size);
    return 0;
}
