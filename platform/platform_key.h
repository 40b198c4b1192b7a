// The non-character PC keys a view is told about, by name, whatever the toolkit calls them.
// Printable characters arrive separately as typed characters.
#pragma once

#include <cstdint>

enum class PlatformKey : int32_t {
    NONE = 0,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    INSERT,
    HOME,
    PAGE_UP,
    END,
    PAGE_DOWN,
    ESCAPE,
    LEFT,
    UP,
    RIGHT,
    DOWN,
    DELETE,
    BACKSPACE,
    ENTER,
    TAB,
    OTHER,  // a key the shell has no use for
};
