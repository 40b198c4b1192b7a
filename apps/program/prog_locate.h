// The Locate command: a text, a list's sub-name or a value written at a fixed cell of the
// program text screen and shown at once, composed over what the row held before (cells the
// item does not cover keep their characters and colours). The output row does not move.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/prog_screen.h"
#include "number/calc_value.h"

// Locate column, row, item (the buffer holds Locate). colour: the ColorCode of the item's cells
// (0 without a colour prefix). 1, or 0 with the error in value.
int prog_exec_locate(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                     ProgTextScreen& screen, int colour);
