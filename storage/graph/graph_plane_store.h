// The pixel stores of the graph screens that layers below the graph engine read: the two 4-bit
// graph planes (the second right behind the first) and the background plane, with their format
// and the pixel read, and PxlTest( of the evaluator over them. Plane format: 384 x 192 pixels,
// 192 bytes a row, two pixels a byte (even column in the high nibble); colour code 15 is
// transparent, so a cleared plane holds 0xFF. The graph engine draws into them and clears them
// (engines/graph/engine/graph_planes.h). Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t GRAPH_PLANE_WIDTH = 384;
constexpr int32_t GRAPH_PLANE_HEIGHT = 192;
constexpr int32_t GRAPH_PLANE_ROW_BYTES = 192;
constexpr size_t GRAPH_PLANE_BYTES = 36864;

// Colour code of an empty plane pixel.
constexpr uint8_t GRAPH_TRANSPARENT = 15;

// The first and the second graph plane, one after the other, and the background plane.
extern uint8_t graph_planes[2 * GRAPH_PLANE_BYTES];
extern uint8_t graph_background_plane[GRAPH_PLANE_BYTES];

// The nibble at (row, column) of a plane; 0xFF outside it.
uint8_t graph_plane_get_pixel(int32_t row, int32_t column, const uint8_t* plane);

// PxlTest( for a program pixel (row 1..187, column 1..379): -1 while no graph screen was drawn
// (no "GRPMODE" or mode 0), else the program colour number of the pixel (0 for an untouched
// one): the first plane, else the background picture, else the second plane.
int graph_pxltest(int32_t row, int32_t column);
