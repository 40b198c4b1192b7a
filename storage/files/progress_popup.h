// The progress popup that long storage work shows (storage optimisation, CSV transfers),
// installed at start-up by the system-interface layer that draws popups. Without it nothing is
// shown. Calculator thread only.
#pragma once

#include <cstdint>

// Called with the current count and the total: a total above 0 opens the popup or fills its
// bar; a total of 0 closes it.
using ProgressCallback = void (*)(uint32_t current, uint32_t total);

void storage_set_progress_popup(ProgressCallback popup);
// The installed popup (null for none), for a caller that puts its own in place for a while.
ProgressCallback storage_progress_popup_installed();
// Shows progress through the installed popup (nothing without one).
void storage_progress_popup(uint32_t current, uint32_t total);
