// The 3D graph screen: renders the selected graphs when no grids are held, then lets the user
// turn the view in 10-degree steps, zoom in 31 levels, jump to standard views, switch the box,
// axes and labels, sketch (Cls, Plot, Text), animate the rotation, open SETUP and the V-Window,
// and store the screen as a picture. The picture is composed in a frame of its own and copied
// to the display before every key wait. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_view_state.h"
#include "base/key_codes.h"

// The codes of the screen's menus are the 3D graph's codes of the key table (base/key_codes.h).

// The screen's function-key menus, which its modes and tools open too.
enum Graph3dViewMenu : int {
    G3D_VIEW_MENU_BASE = 0,
    G3D_VIEW_MENU_SHIFT = 1,
    G3D_VIEW_MENU_ZOOM = 2,
    G3D_VIEW_MENU_SKETCH = 3,
    G3D_VIEW_MENU_GSOLVE = 4,
    G3D_VIEW_MENU_OPTN = 5,
    G3D_VIEW_MENU_PICTURE = 6,
    G3D_VIEW_MENU_STORE = 7,
    G3D_VIEW_MENU_ROTATE = 8,
    G3D_VIEW_MENU_CROSS_AXES = 9,  // X, Y, Z of CROSS
    G3D_VIEW_MENU_CROSS = 10,      // the cross-section mode: UP, DOWN and the views
    G3D_VIEW_MENU_NEXT_BACK = 11,  // trace, and INTSECT and RELATION over three graphs
    G3D_VIEW_MENU_CROSS_ONLY = 12,
    G3D_VIEW_MENU_BARE = 13,
    G3D_VIEW_MENUS = 14,
};

// The screen over the three records: the key code that ended it (30002 EXIT, also after any
// failure; 30015 AC; 30029 QUIT; 30039 G↔T; 30037 when SETUP changed something; 32130 when the
// V-Window changed; or a code 30000..30199 a mode handed back).
int32_t graph3d_view_screen(Graph3dRecord* graphs);
// The sketch tools on the picture: the key code that ended them.
int32_t graph3d_sketch_plot(uint8_t* frame);
int32_t graph3d_sketch_text(uint8_t* frame);
// Turns the view step by step (32124 L→R, 32125 R→L, 32126 T→B, 32127 B→T) for 72 steps, each
// composed into frame and shown; AC stops it with the Break box.
void graph3d_rotate_animation(int32_t command, uint8_t* frame, const Graph3dRecord* graphs);
// The view angles after one step of a rotation command (the arrow keys' steps).
void graph3d_rotate_step(int32_t command, int32_t* theta, int32_t* phi);
// Milliseconds between two steps of the rotation animation.
constexpr uint32_t G3D_ROTATE_FRAME_MS = 40;
constexpr int G3D_ROTATE_STEPS = 72;
