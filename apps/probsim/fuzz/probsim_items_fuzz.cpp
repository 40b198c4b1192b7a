// libFuzzer target: arbitrary bytes given to the reader of the probability simulation's items
// (see probsim_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "apps/probsim/fuzz/probsim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_probsim_items(data, size);
    return 0;
}
