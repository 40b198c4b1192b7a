// The graph picture of the 3D graph: every vertex of the grids projected with the two view
// angles and the zoom level, one polygon record per vertex (with a row shade and a depth key),
// caps for cylinders and cones, the records sorted far to near and drawn see-through, then the
// box, the axes marker and the value labels. Rotating and zooming only repeat this; nothing is
// evaluated. Integer arithmetic throughout except the depth key. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_raster.h"
#include "apps/graph3d/model/graph3d_view_state.h"

// The projection record: the projected point, the model point, and the view in Q15 (the sines
// and cosines of A = 180° - Φ and B = -90° - θ times 32768, truncated), with the two products
// (cosA cosB) >> 15 and (cosA sinB) >> 15.
struct Graph3dRotation {
    int32_t sx, sy;
    int32_t x, y, z;
    int32_t sin_a, cos_a, sin_b, cos_b, cos_a_cos_b, cos_a_sin_b;
};
static_assert(sizeof(Graph3dRotation) == 44);

// The view part of a rotation from θ and Φ of the view state.
void graph3d_rotation_setup(Graph3dRotation& rotation);
// (x, y, z) into (sx, sy) with the zoom level of the view state:
//   sx = 192 + (((x cosB - y sinB) / k) >> 16)
//   sy = 96 - (((z sinA - x cosA sinB - y cosA cosB) / k) >> 16)
// in 32-bit arithmetic that wraps on overflow (done unsigned, so that it is defined), each
// result cut to 16 bits.
void graph3d_project_point(Graph3dRotation& rotation);

// The far view point: r = (x0 + y0 + z0) - (x1 + y1 + z1) of the box and P = r (sinΦ cosθ,
// sinΦ sinθ, cosΦ); a larger distance from P is nearer to the viewer.
struct Graph3dViewPoint {
    double r, px, py, pz;
};
Graph3dViewPoint graph3d_view_point();

// One record a vertex of a rows x columns grid (projecting each vertex into its sx, sy) into
// list; count is advanced.
void graph3d_mesh_polygons(Graph3dVertex* vertices, Graph3dPolygon* list, Graph3dRotation& rotation,
                           uint16_t line_colour, uint16_t area_colour, uint8_t kind, int32_t* count,
                           int rows, int columns);

// Draws the records in list order into frame.
void graph3d_draw_polygons(int32_t count, const Graph3dPolygon* list, uint8_t* frame);
void graph3d_draw_quad(const Graph3dPolygon& record, uint8_t* frame);
void graph3d_draw_quad_thick(const Graph3dPolygon& record, uint8_t* frame);

// The box, the axes marker and the labels by the settings.
void graph3d_draw_frame(uint8_t* frame);
void graph3d_draw_axes_marker(uint8_t* frame, const Graph3dRotation& rotation);

// The background picture under the graphs: 147,456 bytes of a frame, or null for white. The
// graph screen sets it when it opens (the Background setting's picture) and clears it; one set
// before the calculator heap was last emptied (an application start) counts as none.
void graph3d_set_background(const uint8_t* picture);

// Composes the picture of the three records' grids into frame; extra, when given, is a 25 x 25
// grid drawn as a wire frame in the sketch colour (G-Solve's section plane). The polygon list
// lives on the calculator heap; without room for it only the background and the frame are drawn.
void graph3d_draw_all(uint8_t* frame, const Graph3dRecord* graphs, Graph3dVertex* extra);
