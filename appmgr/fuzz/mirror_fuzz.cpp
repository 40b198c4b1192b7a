// libFuzzer target: arbitrary bytes given to the restore of main memory from its mirror folder (see
// outside_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "appmgr/fuzz/outside_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_mirror_restore(data, size);
    return 0;
}
