// The background furniture of the graph area: the grid (dots or lines), the two axes, their tick
// marks, the axis names ("x", "y", "O") and, with the axes setting Scale, the scale numbers. All of
// it is drawn into a 4-bit plane (the background plane while a picture lies under the graph, else
// the first graph plane) without copying pixels to the display: the redraw composes it.
//
// Not here: graphs, the composition (engines/graph/screen/graph_compose.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// Grid modes (graph_grid_setting gives them from the setup).
constexpr int GRAPH_GRID_DOTS = 1;
constexpr int GRAPH_GRID_LINES = 2;
// Axes modes (graph_axes_setting gives them from the setup).
constexpr int GRAPH_AXES_ON = 0;
constexpr int GRAPH_AXES_OFF = 1;
constexpr int GRAPH_AXES_SCALE = 2;

// Grid colour code and the axes' colour code.
constexpr uint8_t GRAPH_GRID_COLOUR = 3;
constexpr uint8_t GRAPH_AXES_COLOUR = 0;

// Draws grid, axes, ticks, names and scale numbers for the context's view and flags. The axes are
// named "x" and "y"; a graph against time of Zurevoz Azod (GraphContext::
// time_axis) "t" with "y" or "x"; the y axis has no name under a drawn one-variable statistical
// graph (types 3..8 among the first four records of the Spreadsheet's or STAT's conditions) or a
// distribution graph (GraphContext::dist_graph). Scale numbers need axes_mode Scale and the setup's
// Scale. Every grid point, grid line and tick checks AC/ON (in Zurevoz Azod, which puts its axes
// layer together again with its picture screen, without the busy indicator); a loop over the
// grid or the ticks visits at most one value a column or row and ends on a value that adding the
// scale does not change. 0; 1 when AC was pressed while the grid or the ticks were drawn (what was
// drawn stays); the V-Window error of the automatic scales (screen_state[4] == 1 asks for them).
[[nodiscard]] int graph_draw_axes_grid(GraphContext& ctx, int grid_mode, int axes_mode,
                                       uint32_t flags);

// The scale for a range: the power of ten below it, a tenth of that when the range starts below
// 2, half of it at exactly 2, doubled when the range is 18 steps or more. 10 gives 1, 19 gives 2,
// 20 gives 5, 25 gives 10, 180 gives 20.
BcdNumber graph_nice_scale(const BcdNumber& range);
// Xscale and Yscale from the ranges of "VWIN", into the context and the stored V-Window. 0 or the
// error of the V-Window read or write.
[[nodiscard]] int graph_auto_scales(GraphContext& ctx);

// A scale number: its plane column (x axis) or row (y axis) and its text.
struct GraphScaleLabel {
    int32_t position;  // 0 ends a list
    uint8_t text[12];
};
static_assert(sizeof(GraphScaleLabel) == 16);

// True when previous is 0 or column - previous leaves room for the text and 5 pixels.
bool graph_label_gap_ok(int32_t column, const uint8_t* text, int32_t previous);
// The widest text of a list in the mini-mini font (a character of width 0 or less counts 8).
int32_t graph_scale_labels_max_width(const GraphScaleLabel* list);

// The scale labels' passes, on lists ended by a position of 0. screen flags: the half of a split
// screen (GRAPH_SCREEN_SPLIT, GRAPH_SCREEN_RIGHT_HALF) bounds the labels. The range flags say
// where an axis lies outside the view (GRAPH_RANGE_*, 0 inside).
// Crowded x labels: at most two stay, the outermost fitting one on each side of the y axis.
void graph_x_scale_labels_thin(uint32_t flags, GraphScaleLabel* xs, int32_t y_axis_column,
                               uint16_t column_flag);
// Crowded y labels (drawn right-aligned at label_column; the list runs from the lowest value up):
// at most two stay, the outermost fitting one on each side of the x axis.
void graph_y_scale_labels_thin(GraphScaleLabel* ys, int32_t label_column, int32_t x_axis_row,
                               uint32_t flags, uint16_t row_flag);
// A y label between the x labels' row and 18 rows under the x axis pushes out the x labels that
// reach under it, and goes itself. Nothing happens with the x axis at row 3 or above (no x
// labels are drawn there).
void graph_scale_labels_origin_clash(GraphScaleLabel* ys, GraphScaleLabel* xs, int32_t label_column,
                                     int32_t x_labels_row, int32_t x_axis_row);
// Draws the x labels centred on their columns at text_row (none below row 178), leaving out
// those that leave the screen's part and, with the origin mark shown (Label On, not the recursion
// graphs of the profile), those over it.
void graph_draw_x_scale_labels(const GraphScaleLabel* xs, int32_t text_row, uint8_t* plane,
                               uint32_t flags, int32_t y_axis_column, uint16_t column_flag,
                               const GraphProfile& profile = kGraphProfileNone);
// Draws the y labels right-aligned at label_column on their rows, leaving out those at the
// screen's edges, at the x axis and, with the origin mark shown, round the origin.
void graph_draw_y_scale_labels(const GraphScaleLabel* ys, int32_t label_column, uint8_t* plane,
                               int32_t x_axis_row, uint32_t flags, uint16_t row_flag,
                               uint16_t column_flag,
                               const GraphProfile& profile = kGraphProfileNone);
