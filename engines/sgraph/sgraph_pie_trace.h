// The Pie chart on the statistical-graph screen: its trace (the cursor in the middle of one
// sector, LEFT / UP to the previous sector and RIGHT / DOWN to the next, round at both ends) and
// the switch of its legend between percentages and data values. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"

// The pixel 81 pixels from the centre of the pie at the middle angle of sector c (from 1). 0; 4
// when a percentage cannot be read, 25 when it is not real.
int sgraph_pie_trace_point(int32_t& row, int32_t c, int32_t& column);
// Flips the pie display (percentages / data) of the first of slots 0-3 that is on with a Pie
// and stores the records. 0, or 4 when they cannot be stored.
int sgraph_pie_display_toggle(StatGraphListRecord* graph, StatGraphListExt* ext);
// The trace of the Pie chart of slot (the screen's five records); FORMAT on a linked chart
// recolours the traced sector's datum. Answers as sgraph_trace_run.
int32_t sgraph_trace_pie(const StatGraphListExt* exts, const StatGraphListRecord* graph, int slot,
                         GraphContext& ctx);
