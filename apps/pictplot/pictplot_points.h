// The plotted points as markers, and the views of the time graphs: the five marker shapes in
// the seven point colours, the points of the four point lists drawn into the application's
// second plane (the picture screen, the left picture pane or the right time-graph pane of the
// graph screen), the redraw after a change, the defaults and the dot sizes of the time axis,
// and the context's view built for a T-Y or T-X graph and put back afterwards.
//
// Views are the graph engine's GraphView, whose first eighteen numbers are addressed by index
// here as the application numbers them (0 Xmin, 1 Xmax, 2 Xscale, 3 Xdot, 4 the half-pane X
// dot, 5 Ymin, 6 Ymax, 7 Yscale, 8 Ydot, 9..11 T/θ). Not here: the screens themselves, the
// statistics (pictplot_stat.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"

// Marker shapes (the plot type).
constexpr int PICT_MARKER_SQUARE = 0;        // hollow 9 x 9 square
constexpr int PICT_MARKER_CROSS = 1;         // small cross
constexpr int PICT_MARKER_FILLED = 2;        // filled 7 x 7 square
constexpr int PICT_MARKER_PLUS = 3;          // large hollow plus, the whole cell
constexpr int PICT_MARKER_DOUBLE_CROSS = 4;  // large double cross, the whole cell
constexpr int PICT_MARKER_TYPES = 5;
constexpr int PICT_MARKER_SIZE = 19;   // cells of 19 x 19 pixels
constexpr int PICT_MARKER_CENTRE = 9;  // offset of the centre
// Colours with a marker image; a point of another colour is drawn in black.
constexpr int PICT_MARKER_COLOURS = 7;
// One layer of the second plane.
constexpr uint32_t PICT_LAYER_BYTES = 0x9000;

// Pane bits of the context's screen flags.
constexpr uint32_t PICT_PANE = 0x80;        // a pane of the graph screen is drawn
constexpr uint32_t PICT_PANE_RIGHT = 0x40;  // the right pane

// Number i (0..17) of a view.
BcdNumber& pictplot_view_entry(GraphView& view, int i);
const BcdNumber& pictplot_view_entry(const GraphView& view, int i);

// 1 when pixel (row, column) of the 19 x 19 cell belongs to the marker of the type.
int pictplot_marker_pixel(int type, int row, int column);
// Draws the marker of the state's plot type in the colour with its centre at (column, row) into
// the current layer of plane_copy (the second while blink_drawing), clipped to rows 0..191 and
// to the columns of the screen or pane (0..383; 0..190 in the left pane of a time graph;
// 194..383 in the right pane).
void pictplot_marker_draw(PictPlotState& state, int32_t column, int32_t row, int colour);
// Draws points 1 .. min(point_count, len_t) into the current layer (cleared first, except in
// the right pane), skipping the point being moved while the blink draws; points outside the
// view are left out.
void pictplot_draw_background(PictPlotState& state);
// Redraws the points of the running application after the plane or the points changed, with
// the blink flag and the current point (see pictplot_redraw in the .cpp for the steps).
void pictplot_redraw(int blink, int point);

// Tmin -6.3, Tmax 6.3, Tscale 1 and the vertical range -3.1 .. 3.1 (scale 1) into range_view
// (entries 0..2 for a T-X graph, else 5..7), then the dot sizes.
void pictplot_view_defaults(PictPlotState& state);
// Tdot = (Tmax - Tmin) / 378 and Tvdot = (Tmax - Tmin) / 186, each step cleaned of its
// round-off tail.
void pictplot_time_axis_update(PictPlotState& state);
// The context's view for the time graph of axis_mode (nothing on the picture screen).
void pictplot_graph_view_set(PictPlotState& state);
// The context's view back from range_view (time graphs) or pict_view (the picture screen).
void pictplot_view_restore(PictPlotState& state);
