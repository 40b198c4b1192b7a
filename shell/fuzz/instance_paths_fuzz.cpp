// libFuzzer target: arbitrary bytes as the environment paths the user folder and the
// single-instance guard are made from (see shell_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "shell/fuzz/shell_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_instance_paths(data, size);
    return 0;
}
