// The template selection screen of the 3D graph ("Select Template": Line, Plane, Sphere,
// Cylinder, Cone, three at a time, each with its picture) with the graph types on its function
// keys, and the dispatch from a chosen template to its editor. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_view_state.h"

// The screen: 1 line, 2 plane, 3 sphere, 4 cylinder, 5 cone; 6..9 for the graph types Z=,
// Param, RotX and RotY of its menus; -1 for EXIT or QUIT. start 2..5 highlights that item,
// anything else item 1.
int graph3d_template_select(int start);
// Draws the screen: the window from item first, the highlighted screen row 1..3.
void graph3d_template_select_draw(int first, int row);
// The chooser's item of a template kind (1..5), 0 for none.
int graph3d_template_category(int kind);
// The editor of chooser item 1..5 for the graph: the key that ended it (30002 EXIT shows the
// chooser again).
int32_t graph3d_template_editor(Graph3dRecord& record, int item);
