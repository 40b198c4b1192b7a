// The Conics form catalogue: the 30 equation forms by code (rectangular 1..9, polar 17..31,
// parametric 33..38), their coefficient letters and hints, how each equation is drawn and
// which coefficient values make a form drawable.
#pragma once

#include <cstdint>

// A form code 1..38; 10..16 and 32 are free.
using ConicForm = int;

enum ConicGroup : int { CONIC_GROUP_RECT = 1, CONIC_GROUP_POL = 2, CONIC_GROUP_PARAM = 3 };

// True for a used form code.
bool conics_form_used(int code);
// The entries of a group: RECT 9, POL 15, PARAM 6.
int conics_group_size(int group);
// The code of the 1-based position in a group.
int conics_group_code(int group, int position);
// The form's coefficient letters in the order of the coefficient screen ("" for a free code).
const char* conics_form_letters(int code);
// The hint shown beside a letter of the form (calculator character set), or null.
const uint8_t* conics_form_hint(int code, char letter);
// The colour of the form from GCONICS (blue when the record or the entry is missing).
int conics_form_colour(int code);

// Draws the equation of the form in the colour on white: on the graph screen's label lines
// (in_list 0) or in the list at text row `row` (in_list 1). Free codes draw nothing.
int conics_form_text(int code, int colour, int in_list, int row);
// The form's list icon (74 x 44, one bit a pixel) in the colour over white at screen x 298 and
// screen y 24·row, covering the entry's two text rows. Free codes draw nothing.
void conics_form_icon_draw(int row, int code, int colour);
// 0 when the current coefficients make the form drawable, 1 when they do not.
int conics_check_params(int code);
// Paints the colour at (x, y) and (x, y + 1) for x from first_x up to end_x (not included).
int conics_fill_span(int colour, int32_t y, int32_t first_x, int32_t end_x);
