// libFuzzer target: arbitrary bytes given to the reader of Geometry document streams (see
// geometry_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "apps/geometry/model/fuzz/geometry_fuzz.h"
#include "storage/fuzz/storage_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_storage_host_attach();
    fuzz_geometry_stream(data, size);
    return 0;
}
