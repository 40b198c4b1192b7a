// The link item "BACKGROU" (folder main, kind 4): the 16-bit storage path of the picture file
// that the graph screens show as their background, ended by 0 or 0xFFFF. Only the item; loading
// the picture belongs to the graph screens. Calculator thread only.
#pragma once

#include <cstdint>

// Room of a stored path in 16-bit units, the terminator included.
constexpr uint32_t BACKGROUND_PATH_UNITS = 266;

// Copies the path (at most BACKGROUND_PATH_UNITS - 1 units) and a 0 terminator into out, which
// takes BACKGROUND_PATH_UNITS units; answers its length, 0 when the item is missing.
uint32_t item_background_read(uint16_t* out);
// Stores the path (ended by 0 or 0xFFFF, at most BACKGROUND_PATH_UNITS - 1 units) as the item,
// replacing an old one only when the new one could be written. 0, or 4 when main memory has no
// room (the old item is kept).
[[nodiscard]] int item_background_write(const uint16_t* path);
