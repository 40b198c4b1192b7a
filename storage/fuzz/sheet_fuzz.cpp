// libFuzzer target: arbitrary bytes given to the sheet item reader (see storage_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "storage/fuzz/storage_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_storage_host_attach();
    fuzz_sheet(data, size);
    return 0;
}
