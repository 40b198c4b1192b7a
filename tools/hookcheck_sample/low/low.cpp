// A sample for the hook-list check's own test: the lower module's installer.
#include "low/low.h"

void low_install() {
    static const LowHooks hooks{nullptr, nullptr};
    low_set_hooks(&hooks);
    low_set_elsewhere(nullptr);
    low_raw_hook = nullptr;
    low_handler_install(nullptr);
}
