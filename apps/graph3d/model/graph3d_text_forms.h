// The two input forms of the 3D graph's expression texts: the linear text the items keep and the
// natural-display text that the math input mode edits and shows. Calculator thread only.
#pragma once

#include <cstdint>

// Mode 1: the linear text (a 256-byte buffer) into the natural-display form; any other mode: a
// natural text into the linear form. Then the missing brackets are completed (at most 255
// bytes). An empty or null text is left alone; a conversion that cannot be made leaves the text
// as it was.
void graph3d_expr_normalise(uint8_t* text, int mode);
// The text of buffer (256 bytes) made ready for the current input mode: natural in math input,
// linear otherwise.
void graph3d_expr_for_input_mode(uint8_t* text);
