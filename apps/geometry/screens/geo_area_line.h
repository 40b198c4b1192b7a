// The expression line of the area calculation: a text of at most 255 bytes (the application
// state's expression text) edited in the measurement box's value area; EXE stores it into the
// expression in edit (a new expression when there is none). Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"

constexpr int32_t GEO_EXPRESSION_LIMIT = 255;

// Runs the line, the reference (or null) inserted at the text cursor first; answers the key that
// left it (EXIT, AC or QUIT end the area calculation; UP, DOWN, a function key, OPTN, V-Window or
// SETUP leave it open).
KeyCode geo_area_line_run(const char* reference);
// The missing closing brackets appended (within the limit): 1 when the text fits.
int geo_complete_brackets(uint8_t* text, int32_t limit);
