// The input history of the calculation screens: the item "REPLAY" (type byte 0xD4) in the folder
// of the running application (@RUNMAT for @SIMCALC), holding input lines as token texts, each
// ended by a zero byte, oldest first. The lines use at most 256 bytes; the item's size is
// rounded up to a multiple of 4 (trailing zero bytes are padding). Not here: the screens that
// browse it. Calculator thread only.
#pragma once

#include <cstdint>

constexpr uint32_t ITEM_REPLAY_BYTES = 256;
// Answer of item_replay_add when the line does not fit.
constexpr uint8_t ITEM_REPLAY_NO_ROOM = 48;

// The history's folder name (9 bytes with the terminator): the running application's folder,
// @RUNMAT while @SIMCALC runs; empty when no application's folder is known (there is then no
// history).
void item_replay_folder(char* destination);
// Number of lines kept; 0 when there is no history.
int32_t item_replay_count();
// Length of line n (1 the oldest, 0 the last); -1 when the history or the line cannot be read.
int32_t item_replay_line_length(int32_t line);
// Copies line n (1 the oldest, 0 the last) with its zero byte into destination (room for 256
// bytes); false when it cannot be read.
bool item_replay_line_get(int32_t line, uint8_t* destination);
// Appends the line, dropping the oldest lines while the whole would pass 256 bytes. A history
// made anew takes setup byte 10 from the Base-N byte 23. → 0, or ITEM_REPLAY_NO_ROOM when main
// memory has no room for it, there is no folder, or the line alone is longer than 255 bytes.
uint8_t item_replay_add(const uint8_t* text);
