// The summary of a template graph in the 3D graph's list: the parameters of its template written
// as value fields into the form that was chosen (the points, vectors or coefficients in their
// equation). Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/graph3d/graph3d_items.h"

// Draws the summary of the record with its top at content row y (the list passes 24 (r + 1) + 2
// for the entry at text row r) in the palette colour; kinds 0, 12 and 13 draw nothing.
void graph3d_template_summary_draw(const Graph3dTemplate& tmpl, int32_t y, int colour);
