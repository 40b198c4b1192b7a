// libFuzzer target: the applications of the main menu starting on damaged items of their own
// folder (see app_start_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "appmgr/fuzz/app_start_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_app_items(data, size);
    return 0;
}
