// libFuzzer target: arbitrary bytes given to the key-log readers (see keylog_fuzz_entry.h).
#include <cstddef>
#include <cstdint>

#include "devtools/fuzz/keylog_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_keylog(data, size);
    return 0;
}
