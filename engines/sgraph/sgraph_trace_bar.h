// Trace over a Bar chart: the cursor on the top of one bar, LEFT and RIGHT step through the bars
// of the current data set and UP and DOWN change the data set (the keys turned by a quarter for
// lying bars); the caption names the data set ("Data1" ..) and the readout line below shows the
// category number and the bar's value ("f="). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"

// The readout of bar k on the lower readout line: its category padded to 17 characters at x 0
// (the number k, or with the Spreadsheet's data, category_source 1, the text of category cell k
// no wider than 180 pixels), "f=" at x 192 and the value after it in the colour ("ERROR" for an
// error value).
void sgraph_bar_trace_readout(int32_t k, int category_source, const StatGraphListExt& ext,
                              const BcdNumber& value, uint8_t colour);
// The trace of the Bar chart of slot (the screen's five records; its data sets as named); FORMAT
// on a linked chart recolours the traced bar's datum. Answers as sgraph_trace_run.
int32_t sgraph_trace_bar(const StatGraphListExt* exts, const StatGraphListRecord* graph, int slot,
                         GraphContext& ctx);
