// The PC keys a view is told about, by name, whatever the toolkit calls them, with the
// modifier keys held. Printable characters arrive separately as typed characters.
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
    CONTEXT_MENU,  // the keyboard's menu key
    LETTER,        // a letter key 'A'..'Z' (PlatformKeyEvent::letter says which)
    OTHER,         // a key the shell has no use for
};

// Modifier keys held down with a key, as bits.
enum PlatformModifier : uint32_t {
    PLATFORM_MOD_NONE = 0,
    PLATFORM_MOD_SHIFT = 1,
    PLATFORM_MOD_CTRL = 2,
    PLATFORM_MOD_ALT = 4,
};

struct PlatformKeyEvent {
    PlatformKey key;
    uint32_t modifiers;  // PlatformModifier bits
    char letter;         // 'A'..'Z' for PlatformKey::LETTER, whatever the shift state; else 0
};
