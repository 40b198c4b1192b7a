// The 3D graph's view globals: the two view angles and the zoom level, the grid counts of the
// last render, the box in model coordinates, the vertex grids the render left on the calculator
// heap (one a graph and one for G-Solve) and the six display settings in memory. Also the
// working record of one graph that the list, the editors, the render and the modes share.
//
// The grids outlive the graph screen; any change of a graph, the V-Window or a setting that
// changes the picture discards them (graph3d_render_discard). Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/graph3d/graph3d_items.h"

// One grid point (12 bytes). Model coordinates run over -2048..2048 inside the V-Window box.
struct Graph3dVertex {
    int16_t x;
    int16_t y;
    int16_t z;
    int16_t sx;  // screen point of the last projection (content coordinates)
    int16_t sy;
    uint16_t flags;  // VertexFlags; 0: usable
};
static_assert(sizeof(Graph3dVertex) == 12);

enum VertexFlags : uint16_t {
    VERTEX_OUTSIDE = 0x0001,  // outside the box, or a coordinate past 16 bits
    VERTEX_X_UNDEFINED = 0x1000,
    VERTEX_Y_UNDEFINED = 0x2000,
    VERTEX_Z_UNDEFINED = 0x4000,
};

constexpr int32_t G3D_ZOOM_DEFAULT = 18;
constexpr int32_t G3D_ZOOM_MIN = 1;
constexpr int32_t G3D_ZOOM_MAX = 31;
constexpr int32_t G3D_THETA_DEFAULT = 20;
constexpr int32_t G3D_PHI_DEFAULT = 70;
constexpr int16_t G3D_BOX_HALF = 2048;

struct Graph3dViewState {
    int32_t theta;  // -180 < theta <= 180, whole degrees
    int32_t phi;    // 0 <= phi < 360
    int32_t zoom;   // 1..31; a larger level gives a smaller picture
    int32_t x_grid;
    int32_t y_grid;
    int32_t s_grid;
    int32_t t_grid;
    int16_t x0, x1, y0, y1, z0, z1;  // the box
    Graph3dVertex* buffers[G3D_GRAPHS];
    Graph3dVertex* gsolve;
    Graph3dSetup setup;
};
extern Graph3dViewState graph3d_view;

// The working record of one graph.
struct Graph3dRecord {
    int32_t loaded;    // 1 once filled
    int32_t number;    // 1..3
    int32_t selected;  // SELECT word (0 when the template record is invalid)
    // Item Z<n> in main memory, or null when it is missing or the template record is invalid;
    // valid until main memory next changes.
    const uint8_t* expression;
    int32_t type;          // TYPE word
    Graph3dTemplate tmpl;  // memory order
    uint16_t line_colour;  // the area colour for the line kinds 1..4
    uint16_t line_colour2;
    uint16_t area_colour;
};

// Graph types (TYPE words).
enum Graph3dType : int32_t {
    G3D_TYPE_TEMPLATE_0 = 0,
    G3D_TYPE_TEMPLATE = 1,
    G3D_TYPE_Z = 2,
    G3D_TYPE_PARAM = 3,
    G3D_TYPE_ROT_X = 4,
    G3D_TYPE_ROT_Y = 5,
};

constexpr uint16_t G3D_COLOUR_CLEAR = 0xFFDF;

// Frees the three graph grids and the G-Solve grid and clears their references.
void graph3d_render_discard();
// 1 when none of the three graph grids is held.
int graph3d_render_empty();
// Frees the heap block behind *block, if any, and clears the reference.
void graph3d_block_free(Graph3dVertex** block);
// Angles, zoom and settings back to their start values and the grid references forgotten, not
// freed: for when the calculator heap has been reset (an application start, the tests' reset).
void graph3d_view_reset();
