// FORMAT on graphs whose colours come from their data (Color Link On) and on Bar charts: the
// colour chosen goes to the list elements the points, classes, sectors or bars come from (and to
// the matching elements of the slot's plotted copies), or, for Auto, the colours of a cycle in
// turn; a Bar chart's data set, picked with the graph cursor, takes the area colour, paint style
// and border of its own bars, or recolours its list while linked. Lists only: data from
// Spreadsheet cells are not recoloured here. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"

// The linked graph of slot (Scatter, xyLine, NPPlot, Hist, Broken, Pie): 1 when a choice was
// made and stored (the caller stores the records and redraws), 0 when the popup was left without
// one, or an error code already shown. profile: the application that draws the graphs (where it
// keeps the histogram interval).
int sgraph_format_linked(const GraphProfile& profile, StatGraphListExt* ext,
                         const StatGraphListRecord* graph, int slot);
// The Bar chart of slot: the data set picked (at once when it has only one), then its colours.
// 1 when a choice was made, 0 when left, -1 QUIT, or an error code already shown.
int sgraph_format_bars(StatGraphListExt* ext, int slot, GraphContext& ctx);
