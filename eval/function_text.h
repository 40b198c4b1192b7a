// One graph function's text as the function list stores it: a text, or for a parametric
// function its Xt and Yt parts joined by GFUNC_PARAM_SEPARATOR (storage/graph_items.h). Here:
// finding the second part, and the conversion of a natural-display text to linear input, part
// by part. The function list, the graph engine and the applications that show a function's text
// read it from here. Not here: the stored items (storage/graph/), the list and its editing
// (engines/flist/). Calculator thread only.
#pragma once

#include <cstdint>

// The position behind the first separator of a text (stepping over two-byte characters), or
// the position of its terminator when there is none.
const uint8_t* gfunc_text_after_separator(const uint8_t* text);

// One text, natural to linear, in place (both parts of a parametric text). text holds
// GFUNC_TEXT_MAX bytes.
void gfunc_convert_text_mode(uint8_t* text);
