// libFuzzer target: arbitrary bytes as a CSV file loaded by the matrix editor (see
// outside_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "appmgr/fuzz/outside_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_matrix_csv(data, size);
    return 0;
}
