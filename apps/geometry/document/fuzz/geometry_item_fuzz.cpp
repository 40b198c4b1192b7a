// libFuzzer target: arbitrary bytes given to the reader of Geometry document items (see
// document_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "apps/geometry/document/fuzz/document_fuzz.h"
#include "storage/fuzz/storage_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_storage_host_attach();
    fuzz_geometry_item(data, size);
    return 0;
}
