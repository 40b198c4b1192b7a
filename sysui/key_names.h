// Names of the calculator's 50 keys and their key positions, for scripts and tests that type
// keys by name ("SHIFT", "MENU", "7", "EXE", ...). Matching ignores case. Not the face picture's
// key rectangles (the shell's) or the codes a key gives (key_wait.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/key_queue.h"

struct KeyName {
    const char* name;
    KeyMatrixPos position;
};

// The position of a named key; none for an unknown name.
std::optional<KeyMatrixPos> key_position_by_name(std::string_view name);
// The name of the key at a position; null when no key is there.
const char* key_name_at(int32_t column, int32_t row);
// The whole table, one row a key (some keys have a second, spelled-out name).
const KeyName* key_name_table(size_t* count);
