// Drawing shared by the template editors and the template summaries of the 3D graph: the small
// pictures of the vector letters (r, u, v under an arrow), square brackets around a block of
// value cells, a value cell (six characters right-aligned in 72 pixels, with its underline), and
// the form headers of the nine forms of lines, planes and spheres. Content coordinates;
// calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"
#include "number/number_forms.h"

// The letter pictures: 12 x 18 pixels, one bit a pixel, two bytes a row.
constexpr int32_t G3D_GLYPH_WIDTH = 12;
constexpr int32_t G3D_GLYPH_HEIGHT = 18;
enum Graph3dVectorLetter : int { G3D_GLYPH_R = 0, G3D_GLYPH_U = 1, G3D_GLYPH_V = 2 };
const uint8_t* graph3d_vector_glyph(int letter);

// A one-bit picture of width x 18 pixels with its top-left corner at (x, y), set bits in the
// palette colour, clear bits left alone.
void graph3d_glyph_draw(int32_t y, const uint8_t* bitmap, int32_t x, int32_t width, int colour);

// Square brackets around a block of `cells` columns (1..4, `cell_pitch` apart) and `rows` rows
// (1..3, `row_pitch` apart) of 72-pixel cells whose first cell's text starts at (x + 9, y).
void graph3d_bracket_pair_draw(int32_t x, int32_t y, int cells, int rows, int32_t cell_pitch,
                               int32_t row_pitch, int colour);

// The value as the six-character cell text (the cell formatter's, leading blanks kept) in the
// mini font from x, with a line of 72 pixels 18 below y; reversed draws white on a black box.
void graph3d_value_cell_draw(const CalcValue& value, int32_t x, int32_t y, int colour,
                             bool reversed, uint32_t style);
// The same for a stored number.
void graph3d_number_cell_draw(const BcdNumber& number, int32_t x, int32_t y, int colour,
                              uint32_t style);

// A calculator text in the mini font at (x, y) in the palette colour on white (style: the
// small-font style code); answers the x behind it.
int32_t graph3d_mini_text(const char* text, int32_t x, int32_t y, int colour, uint32_t style);

// The header of template form `kind` (1..9) from (x, y): the equation, or the form's name.
void graph3d_template_form_draw(int32_t x, int kind, int32_t y);
