// The background furniture of the graph area: the grid (dots or lines), the two axes, their tick
// marks, the axis names ("x", "y", "O") and, with the axes setting Scale, the scale numbers. All of
// it is drawn into a 4-bit plane (the background plane while a picture lies under the graph, else
// the first graph plane) without copying pixels to the display: the redraw composes it.
//
// Not here: graphs, the composition (apps/graph/screen/graph_compose.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph/engine/graph_context.h"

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

// Draws grid, axes, ticks, names and scale numbers for the context's view and flags. 0; 1 when AC
// was pressed while the grid or the ticks were drawn (what was drawn stays); the V-Window error of
// the automatic scales (screen_state[4] == 1 asks for them).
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
