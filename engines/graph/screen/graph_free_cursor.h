// The free cursor: a cross that the arrow keys move over the whole graph area, independent of any
// graph. It picks the points of the zoom commands (the corners of BOX, the centre of IN, OUT and
// INTEGER) and of the sketch commands (Plot, F-Line, Circle, Vertical, Horizontal, PEN, Text,
// Plot On/Off/Change). Every move writes the cursor's graph coordinates into X (after a
// horizontal move) and Y (after a vertical one), so that a program or a later calculation sees
// where the cursor stood.
//
// Not here: the new window of a zoom (graph_zoom.h), the circle drawing (graph_sketch.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_context.h"

// Commands of the free cursor besides the zoom commands (graph_zoom.h).
constexpr int32_t GRAPH_CMD_BOX_SECOND = 300;     // BOX, second corner
constexpr int32_t GRAPH_CMD_FLINE_SECOND = 301;   // F-Line, second end
constexpr int32_t GRAPH_CMD_CIRCLE_RADIUS = 355;  // Circle, radius point
constexpr int32_t GRAPH_CMD_PLOT_REPLAY = 370;    // a program's Plot shown again

// Runs the free cursor for a command. 0 when a zoom point or the box was chosen (in ext_xmin,
// ext_ymin and, for BOX, ext_xmax, ext_ymax of the context's view: the left x and lower y, the
// right x and upper y); -6 the command ended (AC during PEN); -1 QUIT; -2 EXIT (or a circle error
// in the statistical graphs); -11 G<->T or after an error box; -12 EXE of Plot in a program or
// the calculation screen; -14 the V-Window or SETUP changed; 377 PASTE; 31062 AC; or a key code
// outside 30000..30199 for the screen's key loop. colour_record (may be null) is the caller's
// byte record whose third byte keeps the sketch colour chosen with FORMAT.
int graph_free_cursor_loop(GraphContext& ctx, int32_t command, uint8_t* colour_record);

// The rubber band of a command between the first point (h1, l1) and the cursor (h, l), drawn
// straight into the display in the colour and the context's line style: 300 the box outline,
// 301 the line, 355 the mark of the centre, 30227 the vertical line through the cursor column,
// 30228 the horizontal line through its row. Columns are those of the area (the right half of a
// split screen adds 192 itself).
void graph_sketch_preview(int32_t command, uint8_t colour, int32_t h, int32_t l, int32_t h1,
                          int32_t l1, GraphContext& ctx);
