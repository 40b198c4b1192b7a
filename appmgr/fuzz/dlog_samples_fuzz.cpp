// libFuzzer target: the data logger's sample memory list on damaged sample memories (see
// outside_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "appmgr/fuzz/outside_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_dlog_sample_memory(data, size);
    return 0;
}
