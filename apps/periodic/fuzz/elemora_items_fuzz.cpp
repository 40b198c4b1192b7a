// libFuzzer target: arbitrary bytes given to the readers of the periodic table's items (see
// elemora_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "apps/periodic/fuzz/elemora_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_elemora_items(data, size);
    return 0;
}
