// libFuzzer target: arbitrary bytes as a Python script kept as a main-memory item (see
// pyitems_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "python/port/fuzz/pyitems_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_python_items(data, size);
    return 0;
}
