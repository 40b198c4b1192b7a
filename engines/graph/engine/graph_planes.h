// The pixel stores of the graph screens: the two 4-bit graph planes (the second right behind the
// first), the background plane with the background picture record, the four union shading
// layers, and the style counter of the plotter. They live for the whole run of the calculator
// side; each drawing pass clears what it uses. Plane format: 384 x 192 pixels, 192 bytes a row,
// two pixels a byte (even column in the high nibble); colour code 15 is transparent, so a cleared
// plane holds 0xFF. Plane row r is display content row r.
//
// Not here: drawing into them (graph_plane.h), composing them into the display.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "storage/graph/graph_work.h"

// The first and the second graph plane and the background plane (graph_planes,
// graph_background_plane) are storage/graph/graph_plane_store.h, where the layers below read them.
// Layer k (0..3) records the colour of the (k+1)-th inequality that covered a pixel.
constexpr int GRAPH_UNION_LAYERS = 4;
extern uint8_t graph_union_layers[GRAPH_UNION_LAYERS * GRAPH_PLANE_BYTES];

// The background picture record (graph_background) is storage/graph/graph_work.h.

// Counts the calls of the styled plotter; the broken and dotted styles use it, the drawers set
// it to 0 where a new curve piece starts.
extern uint32_t graph_style_counter;

// Every plane and layer cleared to 0xFF, no background, counter 0.
void graph_planes_reset();
// Both graph planes cleared to 0xFF.
void graph_planes_clear();
// The union layers cleared to 0xFF.
void graph_union_layers_clear();
