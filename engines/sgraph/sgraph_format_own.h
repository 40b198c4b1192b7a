// FORMAT on a statistical graph's own colours (Color Link Off): the popup shows what the graph's
// points, classes or sectors share now (read from their colour lists, sgraph_dclist.h; mixed
// when they differ), and the choice goes into the graph's style bytes and into every element of
// its colour lists, which the redraw then uses as they stand. The colour lists of the other
// graphs keep what FORMAT in trace gave their single elements. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"

// The own colours of the graph in slot (its extended record's style bytes are changed; the
// caller stores the records and draws the graphs again). profile: the application (where it
// keeps the histogram interval). Answers 1 when stored, -30 when a colour list was left (EXIT,
// AC, QUIT), -21 when a style popup was left without a completed choice, -30 for a type without
// colours of its own, 77 without a box for a Broken graph in Auto without classes or data, 0
// after the Break box, or an error code whose box was shown (4 for a colour list that cannot be
// read or written).
int32_t sgraph_format_own(const GraphProfile& profile, StatGraphListExt& ext,
                          const StatGraphListRecord& graph, int slot, GraphContext& ctx);
