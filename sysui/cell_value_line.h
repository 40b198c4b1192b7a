// The value line of a cell editor: the full text of the cursor cell's value, in the display form
// that a display-form key picks (F⇔D, SHIFT F⇔D, ►DMS, ENG, ←ENG), right-aligned on text line
// 7 of the content, or over lines 6 and 7 when the text carries a line break. The grids of the
// Equation application and the 3D graph's template editor show their cursor cell with it.
// Calculator thread only.
#pragma once

#include <cstdint>
#include <span>

#include "number/calc_value.h"

// The text of a value for a value line: converted by F⇔D, SHIFT F⇔D, ►DMS, ENG or ←ENG
// (conversion keeps the form class from press to press), plain for any other key.
void equa_value_text(const CalcValue& value, int32_t key, uint8_t& conversion, std::span<char> out);
// A value-line text right-aligned in 21 columns on line 7, or split at its line break over
// lines 6 and 7 (then 1 is answered, else 0); blank_line6 clears line 6 for a one-line text.
int equa_value_text_show(char* text, bool blank_line6);
