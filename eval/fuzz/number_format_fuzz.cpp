// libFuzzer target: arbitrary bytes formatted as a stored value in every display mode (see
// number_format_entry.h).
#include <cstddef>
#include <cstdint>

#include "eval/fuzz/number_format_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_number_format(data, size);
    return 0;
}
