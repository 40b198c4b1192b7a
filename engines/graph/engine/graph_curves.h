// The single-graph drawers: given a context and one entry of its table, they sample the graph,
// convert the samples to pixels, join consecutive samples in the entry's style, break the curve
// where it is undefined, jumps across the view or leaves its domain, shade inequalities and
// integrals column by column (row by row for X= graphs), record every drawn point for trace and,
// in a measuring pass, only collect the extents. Four schemes: Y= by pixel column (every third,
// refined to single columns where the curve enters or leaves the view), X= by pixel row,
// parametric and polar by the T/θ pitch, table-driven graphs by data row.
//
// The drawers use the context's work array: record 0 the current sample, record 1 the previous.
// All return 0, or 1 (Break), 4 (the point store is full), 28 (too many T/θ steps), or a hard
// evaluation error (graph_eval.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/graph/engine/graph_points.h"

[[nodiscard]] int graph_draw_func_curve(GraphContext& ctx, int n, int element, uint8_t colour);
[[nodiscard]] int graph_draw_func_x(GraphContext& ctx, int n, int element, uint8_t colour);
[[nodiscard]] int graph_draw_func_t(GraphContext& ctx, int n, int element, uint8_t colour);
[[nodiscard]] int graph_draw_table_graph(GraphContext& ctx, int n, int element, uint8_t colour);

// Joins a Y= graph's previous sample (record 1) to its current one (record 0) and runs the
// shading of the `count` columns that ends at the current one; graph_join_x is the twin for X=
// graphs by rows.
void graph_draw_point_list(GraphContext& ctx, int n, int count, uint8_t colour);
void graph_join_x(GraphContext& ctx, int n, int count, uint8_t colour);
// The same with the two samples given.
void graph_join_y_samples(GraphContext& ctx, int n, const GraphSample& current,
                          const GraphSample& previous, int count, uint8_t colour);
void graph_join_x_samples(GraphContext& ctx, int n, const GraphSample& current,
                          const GraphSample& previous, int count, uint8_t colour);

// As graph_line_pixels, with the integral and inequality shading of entry n for every column (a
// function of X) or row (a function of Y) the line reaches.
void graph_line_hooked(int32_t column1, int32_t column2, int32_t row1, int32_t row2, uint8_t style,
                       uint32_t area_flags, uint8_t colour, GraphContext& ctx, int n);

// The integral shading of one column: between the curve and the x axis (or entry 1's curve),
// inside the entry's bounds.
void graph_draw_func_span(int32_t column, GraphContext& ctx, int n, int32_t row, uint16_t flags,
                          uint8_t colour);
// The inequality shading of one column (Y inequalities) or row (X inequalities).
void graph_shade_ineq_column(int n, int32_t column, GraphContext& ctx, int32_t row, uint16_t flags,
                             uint8_t colour);
void graph_shade_ineq_row(GraphContext& ctx, uint8_t colour, int32_t row, int32_t column,
                          uint16_t flags, int n);
// Advances the inequality counter for an inequality entry.
void graph_ineq_count(int n, GraphContext& ctx);

// The domain tracking of entry n at a column or row: 0 draw, GRAPH_RANGE_Y_NAN (columns) or
// GRAPH_RANGE_X_NAN (rows) skip.
uint16_t graph_domain_clip_column(GraphContext& ctx, int32_t column, int n);
uint16_t graph_domain_clip_row(GraphContext& ctx, int32_t row, int n);
// Folds a sample into the extents; flag GRAPH_RANGE_X_NAN skips x, GRAPH_RANGE_Y_NAN skips y.
void graph_extent_update(const BcdNumber& x, const BcdNumber& y, uint16_t flags, GraphContext& ctx);
// 1 when entry n's drawn points are recorded for trace.
int graph_trace_records(int n, const GraphContext& ctx);
// 1 when the text is the one-token text X (the y = x line of the recursion web graph).
bool graph_text_is_plain_x(const uint8_t* text);

// ---- One graph, sample by sample ----------------------------------------------------------------
// The drawers above and the simultaneous drawers (graph_draw.h) share these steps. A track holds
// what one graph carries from sample to sample.

// Rows between the samples of X= graphs.
constexpr int32_t GRAPH_X_ROW_STEP = 3;

struct GraphCurveTrack {
    GraphSample previous;
    GraphPointList* list;  // the block of the simultaneous drawers; null: the entry's own run
    bool recorded;         // the points are recorded for trace
    bool plot;             // Draw Type Plot: samples are dots, not joined
    uint8_t ineq_count;    // the inequality counter of this graph
};

// Starts a graph: the track, the inequality counter and the entry's records (element 0 or 1
// starts them afresh, a later element after a break record). 0, or 4.
[[nodiscard]] int graph_curve_start(GraphContext& ctx, int n, int element, GraphCurveTrack& track);
// One column of a Y= graph (the first column, or a later one `step` columns further).
[[nodiscard]] int graph_curve_y_sample(GraphContext& ctx, int n, int element, int32_t column,
                                       bool first, int step, GraphCurveTrack& track,
                                       uint8_t colour);
// One row of an X= graph (from row 189 upward in steps of 3).
[[nodiscard]] int graph_curve_x_sample(GraphContext& ctx, int n, int element, int32_t row,
                                       bool first, GraphCurveTrack& track, uint8_t colour);
// One T/θ value of a parametric or polar graph.
[[nodiscard]] int graph_curve_t_sample(GraphContext& ctx, int n, int element, const BcdNumber& t,
                                       bool first, GraphCurveTrack& track, uint8_t colour);
// One data row (from 1) of a table-driven graph.
[[nodiscard]] int graph_curve_table_point(GraphContext& ctx, int n, int index, bool first,
                                          GraphCurveTrack& track, uint8_t colour);

// The columns of Y= graphs: the first, the last and the step, by the screen flags and the style
// of the entry given.
void graph_y_columns(const GraphContext& ctx, const GraphFuncEntry& first_entry, int32_t& first,
                     int32_t& last, int32_t& step);

// The T/θ steps of entry n (its domain, or the view's range; n -1 for the view's): t0, t1, the
// pitch and the number of whole steps. 0, or 28 for 32,767 steps or more.
struct GraphTRange {
    BcdNumber t0;
    BcdNumber t1;
    BcdNumber pitch;
    int32_t steps;
};
[[nodiscard]] int graph_t_range(const GraphContext& ctx, int n, GraphTRange& out);
// The h-th value: t0 + h * pitch for h up to the steps, then t1 once when the last multiple fell
// short of it. false past the end.
[[nodiscard]] bool graph_t_at(const GraphTRange& range, int32_t h, BcdNumber& t);
