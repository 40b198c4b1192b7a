// The function-key menu entries the data logger's screens build their menus of: a control
// command on a key, the empty key, and the HELP caption.
#pragma once

#include <cstdint>

#include "sysui/fkey_menu.h"

constexpr FkeyMenuItem dlog_menu_item(int16_t label, int32_t value) {
    return {label, FKEY_KIND_CONTROL, value};
}
inline constexpr FkeyMenuItem DLOG_KEY_NONE{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
inline constexpr int16_t DLOG_LABEL_HELP = 1366;
