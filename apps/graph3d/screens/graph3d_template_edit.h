// The template editors of the 3D graph: the grid editor of lines, planes and spheres in their
// nine forms, and the list editor of cylinders and cones. An editor shows the form's equation, a
// picture of the shape and the value cells; a typed value is an expression the system evaluator
// turns into a number; EXE or SET stores the template (the analysis builds the graph's text) in
// the items of "@3DGRAPH". Nothing is stored before the analysis has accepted the values.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/model/graph3d_view_state.h"
#include "base/key_codes.h"
#include "base/key_queue.h"

// The grid editor's forms are chosen by the key table's G3D_CMD_LINE_* (express: kind 1,
// points: 2, vector: 3, point and vector: 4), G3D_CMD_PLANE_* and G3D_CMD_SPHERE_* codes.
constexpr int32_t G3D_KEY_EDIT = 4;  // EDIT of the grid editor's menu

// The grid editor of graph record's line (category 1), plane (2) or sphere (3): 30002 (EXIT),
// 30029 (QUIT), or 30004 / 32142 after the template was stored; 0 at once for another category.
int32_t graph3d_template_edit(Graph3dRecord& record, int category);
// The cylinder (kind 10) and cone (11) editors: 30002, 30029, or 30004 / 32142 after storing.
int32_t graph3d_template_cylinder(Graph3dRecord& record);
int32_t graph3d_template_cone(Graph3dRecord& record);

// The input of the value of item `label` (0..5 but the heading 3) in screen row r (1..5) of the
// cylinder and cone editor, over the cell's number, first key `key` when with_first_key: 0 with
// the value stored in plain decimal, 254 after EXIT, 255 after QUIT, 250 for any other end (the
// cell unchanged).
int graph3d_template_value_input(int r, int label, CplxPair* cell, int with_first_key, KeyCode key);

// The grid of the kind's form (its row's); one row of four cells for a kind without a form.
Graph3dFormGrid graph3d_form_grid(int kind);

// The cursor (row, column) moved by an arrow key in the grid of the kind: rows and columns wrap;
// the forms read row by row move up (down) a row when left (right) passes a row's end, the
// vector forms move a column when up (down) passes a column's end.
struct Graph3dCellCursor {
    int row;
    int column;
};
void graph3d_template_cursor_move(Graph3dCellCursor& cursor, int kind, int32_t key);

// The whole grid editor screen of the kind with its cells; the cursor cell reversed, its value
// on the value line in the display form of format_key (0 the plain form).
void graph3d_template_screen_draw(int kind, const Graph3dFieldGroups& cells,
                                  const Graph3dCellCursor& cursor, int32_t format_key,
                                  uint8_t& conversion);

// Stores the template of the kind built from the cells into graph record (the room check, the
// analysis, TEMPLATE, TYPE, the expression and its selection, the record read again): 0, or the
// error code it has shown.
int graph3d_template_store(Graph3dRecord& record, const Graph3dFieldGroups& cells, int kind);
