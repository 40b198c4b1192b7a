// libFuzzer target: arbitrary bytes given to language and label files (see outside_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "appmgr/fuzz/outside_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_language_file(data, size);
    return 0;
}
