// What the result-graph set-ups hand to the drawing and the graph screen (stat_result_graph.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "number/number_forms.h"

// One result graph: the curve with its parameter block, the bounds and what is shaded, and the
// value the P readout shows.
struct StatResultGraph {
    int32_t id;  // ResultGraphId
    int (*curve)(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int n);
    BcdNumber params[3];
    BcdNumber bounds[2];
    uint32_t shade;  // ShadeKind
    bool empty;      // only the axes (a test whose condition is none of the three)
    BcdNumber readout;
    int16_t colour = -1;  // the STAT graphs' colour when negative
    bool unshaded = false;
    // The grid of the setup drawn under the curve (the Distribution application's graphs); the
    // STAT result graphs show the axes alone.
    bool grid = false;
};

// The curve's value at x (error values for ids without a curve).
BcdNumber stat_result_graph_curve_value(const StatResultGraph& graph, const BcdNumber& x);

// Draws the graph afresh into the context's planes and onto the screen: 0, or STAT_GRAPH_FAILED
// after an error box.
int stat_result_graph_draw(GraphContext& ctx, const StatResultGraph& graph);

// The keys over a drawn graph until one ends it: an outcome of stat_result_graph.h, or
// STAT_GRAPH_DRAW / STAT_GRAPH_AGAIN when the graph must be drawn again first.
int stat_result_graph_screen(GraphContext& ctx, const StatResultGraph& graph);
