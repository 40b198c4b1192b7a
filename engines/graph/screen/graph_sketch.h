// The sketch commands of the graph screen and the lines they draw: Cls, Tangent and Normal (the
// trace cursor chooses the point, EXE draws the line across the view in the sketch style and
// colour), Inverse (the graph chosen by the graph selection drawn with x and y exchanged). The
// free-cursor sketches (Plot, Line, Circle, PEN, Text ...) are not served here.
//
// Not here: the cursor walk (graph_trace.h), the choice of a graph (graph_select.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_context.h"

// Tangent and Normal once a line was drawn (and the program variants).
constexpr int32_t GRAPH_CMD_TANGENT_DRAWN = 356;
constexpr int32_t GRAPH_CMD_NORMAL_DRAWN = 357;

// The line of the last tangent or normal: y = slope * x + intercept; a vertical line has the
// error value as its slope and its x as the intercept.
struct GraphSketchLine {
    BcdNumber slope;
    BcdNumber intercept;
};
extern GraphSketchLine graph_sketch_line;

// Draws the entries of a sketch table (lines of the sketch commands, the asymptotes of a conic)
// on the context's planes in place of its own table: the variables X, Y, r and θ are kept, no
// labels are drawn and the samples are joined. 0 or the drawing's error.
int graph_draw_sketch_table(GraphContext& ctx, GraphFuncTable& table);

// The sketch command of the graph screen's key loop (30220..30234). Cls draws the screen again
// without the stored points; Tangent and Normal run trace with the command; Inverse asks for the
// graph and draws its inverse. Answers as a key-loop handler: 0 or -6 go on, -1 QUIT, -2 EXIT,
// -11 after an error box, -14 the V-Window or SETUP changed, 31062 AC, or a key for the loop.
// The free-cursor sketches answer -6.
int graph_command_handler(GraphContext& ctx, int32_t command);

// The line through (x0, y0) with the slope (Tangent: the slope itself; Normal: -1 / slope, a
// vertical line for slope 0) drawn across the view into the graph plane. The command (Tangent or
// Normal, or their drawn codes) becomes 356 or 357 on success. Answers 0, 3 when the slope or
// the intercept is no number (nothing drawn), or the drawing's error (the graph work records are
// then cleared).
[[nodiscard]] int graph_line_draw(const BcdNumber& x0, const BcdNumber& slope, const BcdNumber& y0,
                                  int32_t& command, GraphContext& ctx);
// The same line straight into the display as the segment between its crossings with the view
// (the preview under the cursor); nothing when y0 is no number or the line misses the view.
void graph_line_draw_clipped(const BcdNumber& x0, const BcdNumber& slope, const BcdNumber& y0,
                             int32_t command, GraphContext& ctx);
// The inverse of entry `index` (x and y exchanged) drawn in the colour with the sketch style.
// 0, or the drawing's error (the graph work records are then cleared).
[[nodiscard]] int graph_draw_inverse(GraphContext& ctx, int index, uint8_t colour);
// The curve of the line: out = slope * x + intercept of graph_sketch_line. Answers 0.
int graph_line_function(const BcdNumber& x, BcdNumber& out, GraphContext& ctx, int n);
// True when v lies between a and b (either order, bounds included).
bool graph_value_between(const BcdNumber& v, const BcdNumber& a, const BcdNumber& b);

// The circle of the sketch and program Circle commands, centred on (ext_xmin, ext_ymin) of the
// context's view: radius ext_xmax when radius_given, else the distance from the centre to
// (ext_xmax, ext_ymax). Drawn as a native parametric curve over 0..2π in steps of π/30 (in
// radians and joined whatever the setup says) in the style and colour, then the screen redrawn;
// the context and the draw-type setting are as before afterwards. 0, or the drawing's error
// (the graph work records are then discarded).
int graph_circle_draw(GraphContext& ctx, int radius_given, uint8_t style, uint8_t colour);
// The native curve of the circle: the point at angle t (radians) of the circle whose radius is
// entry n's number in the table.
int graph_circle_point(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext& ctx, int n);
