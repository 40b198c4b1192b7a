// The progress popup that long storage work shows (storage optimisation, CSV transfers, the
// picture files a notebook file carries): the caller that shows popups passes it with the call
// (sysui's popup_progress_storage, or a screen's own), and a null popup shows nothing.
// Calculator thread only.
#pragma once

#include <cstdint>

// Called with the current count and the total: a total above 0 opens the popup or fills its
// bar; a total of 0 closes it.
using ProgressCallback = void (*)(uint32_t current, uint32_t total);

// Shows progress through popup (nothing when it is null).
inline void storage_progress_show(ProgressCallback popup, uint32_t current, uint32_t total) {
    if (popup != nullptr) popup(current, total);
}
