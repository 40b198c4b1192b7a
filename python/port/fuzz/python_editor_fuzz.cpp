// libFuzzer target: arbitrary bytes given to the Python editor's loader (see pyedit_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "python/port/fuzz/pyedit_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_python_editor(data, size);
    return 0;
}
