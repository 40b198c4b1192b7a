// libFuzzer target: arbitrary bytes given to the data logger's readers of setup, probe and
// sample items (see dlog_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "apps/datalogger/fuzz/dlog_fuzz.h"
#include "storage/fuzz/storage_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_storage_host_attach();
    fuzz_dlog_items(data, size);
    return 0;
}
