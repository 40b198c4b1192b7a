// libFuzzer target: arbitrary bytes given as the command line (see shell_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "shell/fuzz/shell_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_command_line(data, size);
    return 0;
}
