// libFuzzer target: arbitrary bytes given as the message check's Table.txt (see shell_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "shell/fuzz/shell_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_message_check(data, size);
    return 0;
}
