// libFuzzer target: arbitrary bytes given as a played key log and its recording, compared (see
// shell_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "shell/fuzz/shell_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_keylog_compare(data, size);
    return 0;
}
