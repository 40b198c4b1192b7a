// libFuzzer target: TEST MODE's variable manager on a damaged main memory (see outside_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "appmgr/fuzz/outside_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_testmode_varmgr(data, size);
    return 0;
}
