// The statistical graphs made of points: Scatter (marks), xyLine (marks joined in list order)
// and NPPlot (the sorted data against their normal quantiles), drawn from the lists the
// preparation left in the slot (sgraph_data.h) into the first graph plane of the context. Marks
// follow the graph's mark: dot a filled 7×7 square, cross a 19×19 cross, square a hollow 9×9
// square. The colour is the graph's colour, or with its Auto flag the cycle Blue, Red, Green,
// Magenta, Black along the points.
//
// Each answers 0 (drawn), 77 when the slot has no points, 4 or 25 for an unreadable or complex
// point, or 1 (Break); what was drawn stays. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"

// The colour of point i (from 1) of the graph.
uint8_t sgraph_point_colour(const StatGraphListExt& ext, int32_t point);
// The number of the colour list DCLIST(n) in which the marks of slot keep one colour each while
// Color Link is off (slot - 1; -1 for slot 0).
int sgraph_point_colour_list(int slot);
// That colour list made with n elements from the graph's colour (or its Auto cycle) when it does
// not exist yet. 0 or 4.
int sgraph_point_colours_ready(int slot, const StatGraphListExt& ext, int32_t n);
// Colour list DCLIST(number) made the same way (sgraph_dclist.h): the xyLine segments', the
// NPPlot and Broken points'. 0 or 4.
int sgraph_point_list_ready(int number, const StatGraphListExt& ext, int32_t n);

// The marks of the plotted points STAT(10s+5), STAT(10s+6) that lie inside the view.
int sgraph_scatter_marks(int slot, const StatGraphListExt& ext, const StatGraphListRecord& graph,
                         GraphContext& ctx);
int sgraph_scatter_draw(GraphContext& ctx, int slot, const StatGraphListRecord& graph,
                        const StatGraphListExt& ext);
// The marks, then thin segments between consecutive points; a point beyond the view's wide
// range or undefined breaks the line.
int sgraph_xyline_draw(GraphContext& ctx, int slot, const StatGraphListRecord& graph,
                       const StatGraphListExt& ext);
// Nothing drawn (0) when the two lists of the slot differ in length.
int sgraph_npplot_draw(GraphContext& ctx, int slot, const StatGraphListRecord& graph,
                       const StatGraphListExt& ext);
