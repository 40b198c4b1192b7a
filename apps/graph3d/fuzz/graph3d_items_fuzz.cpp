// libFuzzer target: arbitrary bytes given to the 3D graph's readers of its items and pictures
// (see graph3d_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "apps/graph3d/fuzz/graph3d_fuzz.h"
#include "storage/fuzz/storage_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_storage_host_attach();
    fuzz_graph3d_items(data, size);
    return 0;
}
