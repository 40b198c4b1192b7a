// libFuzzer target: arbitrary bytes played as a dropped list of key logs (see
// keylog_fuzz_entry.h).
#include <cstddef>
#include <cstdint>

#include "devtools/fuzz/keylog_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_keylog_list(data, size);
    return 0;
}
