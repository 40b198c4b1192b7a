// libFuzzer target: arbitrary bytes given to pictures of the graph screens and the background (see
// outside_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "appmgr/fuzz/outside_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_graph_picture(data, size);
    return 0;
}
