// Style and colour of a graph: FORMAT on the function list (the function at the cursor) and on
// the graph screen (a drawn graph), through the system's style-and-colour popup, and the colour
// of a function alone. The style goes into the function item, the colour into the colour record
// "GCOLOR"; a failed write shows Memory ERROR and leaves the old values everywhere.
//
// Not here: choosing the graph on the screen, redrawing. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// Results beside 0 (changed).
constexpr int GRAPH_FORMAT_CANCELLED = 1;
constexpr int GRAPH_FORMAT_UNCHANGED = -3;
constexpr int GRAPH_FORMAT_FAILED = -6;  // error 4 shown

// FORMAT on the list: style and colour of function n (1..20). A change discards the graph work
// records and the table matrix first. 0 changed, or one of the results above.
int graph_item_colour_edit(const GraphProfile& profile, int n);
// FORMAT on the graph screen: style and colour of entry `index` of the context's table; the
// entry takes the new values at once (and its old ones back on a failure). 0 changed, or one of
// the results above.
int graph_format_edit(int index, GraphContext& ctx);
// Whether the colour record of the profile's application ("GRECUR" in Recursion, "GCONICS" in
// Conics, "GPROGCMD" in programs or for a recorded drawing command (type bit 2), else "GCOLOR")
// exists or main memory has room to create it (its entry count + 20 bytes): 1 or 0.
int graph_colour_record_room(const GraphProfile& profile, uint16_t type);
// The colour of function n alone (the colour popup): 0 written; 43 cancelled or unchanged;
// -6 after the Memory ERROR box.
int gfunc_colour_edit(int n);
// The line style and colour of the sketch commands (FORMAT during Tangent and Normal): 1 when
// the popup was accepted and the context's sketch style and colour took its values, else 0.
int graph_style_popup(GraphContext& ctx);
