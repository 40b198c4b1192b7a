// The conversion add-in: one notice screen telling where the conversion menu now lives (the Run
// application's OPTN menu, F6, then F1). It keeps no items and no settings; MENU is the only
// way out. Calculator thread only.
#pragma once

#include <cstdint>

// The built-in background picture of the notice.
constexpr int32_t CONV_BACKGROUND_PICTURE = 11;

// Draws the notice and waits for keys for ever; every key that reaches it is ignored. The MENU
// key leaves through the launcher's restart point.
[[noreturn]] void conv_app_entry();
