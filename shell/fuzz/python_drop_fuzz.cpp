// libFuzzer target: arbitrary bytes given as a Python file dropped on the window (see
// shell_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "shell/fuzz/shell_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_python_drop(data, size);
    return 0;
}
