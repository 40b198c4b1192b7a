// libFuzzer target: arbitrary bytes given as CSV files imported into the sheet (see
// outside_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "appmgr/fuzz/outside_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_csv_sheet(data, size);
    return 0;
}
