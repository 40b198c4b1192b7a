// libFuzzer target of the byte-order walk of items (byte_order_entry.h).
#include <cstddef>
#include <cstdint>

#include "storage/fuzz/byte_order_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    byte_order_fuzz_one(data, size);
    return 0;
}
