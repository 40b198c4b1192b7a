// The statistical graphs of the point lists made ready for the statistical-graph engine: the
// data ranges written into the condition items, the engine's slots and their temporary lists
// made from the graph records, the regression curve drawn last kept in slot 0, and (for drawing
// and trace) the plotted copies of the point graphs. The graphs are drawn over the picture in
// the picture's own window: the setup's "Stat Wind" is held at Manual while they are prepared.
//
// Not here: the regression command (pictplot_regression.h), the drawing of the points
// (pictplot_points.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"

// Answers of pictplot_stat_graphs_prepare beside 0.
constexpr int PICT_PREPARE_NO_MEMORY = -2;     // the Memory ERROR box was shown
constexpr int PICT_PREPARE_ERROR_SHOWN = -21;  // the engine's error box was shown

// The data ranges of the axis mode into the condition items, the graph records read (the
// defaults written first when missing) and the engine's slots 0..4 prepared into set; while a
// regression is drawn its curve (slot 0 of sg_draw) stays in slot 0. The slot table is kept in
// sg_draw. 0, PICT_PREPARE_NO_MEMORY or PICT_PREPARE_ERROR_SHOWN.
int pictplot_stat_graphs_prepare(PictPlotState& state, StatGraphSet& set);
// The plotted copies and summaries of the graphs of slots 1..3 that are on, made by the
// engine's preparation with "Stat Wind" held at Manual (the window stays). 0 or the engine's
// error code (no box shown).
int pictplot_plot_copies_prepare(StatGraphListRecord* graph, StatGraphListExt* ext);
// The statistical graphs that are on, drawn anew over the picture in the window of "VWIN"
// (the planes emptied, the axes drawn, the graph functions of slot 4 over them): prepared as
// above, then drawn. 0, or the error after its box (the engine's temporaries then deleted).
int pictplot_stat_graphs_redraw(PictPlotState& state, GraphContext& ctx);
