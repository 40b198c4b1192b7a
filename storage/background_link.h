// The link to the background picture of the graph screens: the item "BACKGROU" of folder main
// (kind 4) holding a storage path of 16-bit characters ended by 0 or 0xFFFF, item size
// 2 x length + 2. Not here: the picture itself or the SETUP screen that chooses it. Calculator
// thread only.
#pragma once

#include <cstdint>

// The longest path a link holds, in characters without its end.
constexpr uint32_t ITEM_BACKGROUND_PATH_MAX = 265;

// Copies the path with a zero end into destination (room for 266 characters); answers its
// number of characters, 0 when there is no link.
uint32_t item_background_read(uint16_t* destination);
// Replaces the link by the path (ended by 0 or 0xFFFF). A write that fails keeps the old link.
// → 0, or the interface code of the failed create; MCS_ERR_SIZE for a path longer than 265
// characters (nothing changed).
uint8_t item_background_write(const uint16_t* path);
