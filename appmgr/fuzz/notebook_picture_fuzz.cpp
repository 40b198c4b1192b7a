// libFuzzer target: arbitrary bytes given to picture lines of notebooks (see outside_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "appmgr/fuzz/outside_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_notebook_picture(data, size);
    return 0;
}
