// libFuzzer target: arbitrary bytes given as the settings files SysRAM.mem and ApplicationData.ini
// (see shell_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "shell/fuzz/shell_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_settings_files(data, size);
    return 0;
}
