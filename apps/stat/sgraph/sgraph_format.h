// FORMAT on the statistical-graph screen: the colours and paint styles of the graph chosen with
// the graph cursor, written into its style bytes (G_CNDEX) and shown at once. The single colour
// of Scatter, xyLine, NPPlot, Broken, N-Dist and the regression curves (or Auto, a colour per
// point); the area colour, paint style and border of a histogram or a Pie chart; the box,
// whisker, outlier and inside colours and the paint of a box plot. Graphs whose colours come
// from their data (Color Link On) and Bar charts are left as they are. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph/engine/graph_context.h"
#include "apps/stat/sgraph/sgraph_records.h"

// Results beside the graph choice's -1 (QUIT) and -2 (EXIT).
constexpr int32_t SGRAPH_FORMAT_DONE = -30;  // done (the graphs drawn again), or nothing to do
constexpr int32_t SGRAPH_FORMAT_LEFT = -21;  // the popup was left without a choice

// The FORMAT command over the screen's records, which it changes and stores. Answers the results
// above, 0 after a redraw that failed (its error shown), or 4 when the records cannot be stored.
int32_t sgraph_format_command(StatGraphListExt* ext, GraphContext& ctx, StatGraphListRecord* graph);
