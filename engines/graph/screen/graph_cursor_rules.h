// What the cursor loops of the graph screens share besides the cursor itself: the dotted guide
// lines from a point to the axes and their switch, the cursor step, the digit keys that place a
// point, the world point of the screen centre, and the tests that decide, by application, graph
// kind and command, whether a status prompt, a title, a stored coordinate or the guide lines
// apply.
//
// Not here: the cursor shapes (graph_cursor.h), the loops. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "number/number_forms.h"

// The guide-line switch: 1 on (as after a settings reset), turned on by SHIFT+up and off by
// SHIFT+down inside trace.
extern uint8_t graph_guide_switch;

// SHIFT+up and SHIFT+down in a cursor loop whose permission test allowed them: nothing beside
// the table (graph kind 2). Key 30052 turns the guide-line switch on and draws the guide lines of
// (x, y) from the cursor (column, row) into the display, any other key turns it off; then the
// screen is redrawn, the label of graph `index` drawn again when the label band is on and, with
// readout non-zero, the coordinate readout of (x, y).
void graph_redraw_after_command(GraphContext& ctx, const BcdNumber& x, const BcdNumber& y,
                                int32_t column, int32_t row, int readout, int32_t key, int index);

// ---- Permission tests ---------------------------------------------------------------------

// Guide lines of graph solving: 0 when the profile draws none (solve_points), when not forced and
// the switch is off, for command 30247 and for menu commands 0 and 30262..30264; else 1 unless
// graph kind 2.
int graph_solve_guides_allowed(int32_t menu_command, int32_t command, const GraphContext& ctx,
                               int forced);
// Guide lines of the cursor loops (kind: the graph kind): only where the profile draws them
// (Graph, Table, the calculation screen, Program and Conics), never in kind 2, and not over the
// recursion graphs.
int graph_guides_allowed(int forced, int kind, const GraphProfile& profile);
// The application and graph-mode rule above, for TRACE alone, without split screen and with the
// coordinate readout on.
int graph_trace_coord_allowed(const GraphContext& ctx, int32_t command);
// 1 when the command may run on this screen (its status prompt is then shown); *out := 1 for
// the graph solving commands in graph kind 2. `done` refuses the integral commands once a result
// stands.
int graph_command_mode_check(int32_t command, const GraphContext& ctx, int* out, int done);
// 0 for the commands without a title in graph kinds 2 and 3 (301, 355..357, 30221..30234).
int graph_command_allowed(int32_t command, const GraphContext& ctx);
// 1 when EXE leaves a coordinate mark for the command.
int graph_coord_store_allowed(int32_t command, const GraphContext& ctx);
// 1 when the undo key of the stored point (30045) applies.
int graph_coord_toggle_allowed(int32_t command, const GraphContext& ctx);
// True when the sketch menu is showing: the current function-key menu is one of the SHIFT
// family's (246..266) and its first item is the sketch's Cls (label 635). A command loop then
// ends so that the screen's key loop runs the sketch commands.
bool graph_menu_id_test();
// 1 for Tangent and Normal (356, 357, 30221, 30222).
int graph_is_tangent_normal(int32_t command);

// ---- Cursor helpers -----------------------------------------------------------------------

// Pixels a cursor key moves: 3; by auto-repeat 6, or 9 over a background picture.
int32_t graph_cursor_step(int repeat, int picture);

// The dotted guide lines of the point (x, y) drawn from the cursor (column, row) towards the
// axes, every third pixel: into the display in black when plane is null, else as colour 0 into
// that 4-bit plane.
void graph_cursor_point_draw(const GraphContext& ctx, int32_t column, int32_t row,
                             const BcdNumber& x, const BcdNumber& y, uint8_t* plane);

// A point placed by the digit keys 1..9 (a 3 x 3 grid); Vertical (30227) keeps the middle row,
// Horizontal (30228) the middle column, split screen halves the column.
struct GraphPointPos {
    int32_t column;
    int32_t row;
    int32_t hidden;
};
// 1 when ch is "1".."9" and the point was placed (hidden := 0), else 0.
int graph_digit_position(int ch, int32_t command, GraphPointPos& pos, uint32_t flags);

// Both graph planes (two 36,864-byte planes one after the other) moved by 24 pixels: RIGHT
// (30021) moves their contents left, any other key right; the 12 bytes each row uncovers become
// transparent (0xFF).
void graph_planes_shift(uint8_t* planes, int32_t key);

// ext_xmin := the x of the middle column (192, 96 in split screen), ext_ymin := the y of row 96.
void graph_view_centre(GraphContext& ctx);
