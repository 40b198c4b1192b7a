// FORMAT on the statistical-graph screen: the colours and paint styles of the graph chosen with
// the graph cursor, written into its style bytes (G_CNDEX) and shown at once. The single colour
// of Scatter, xyLine, NPPlot, Broken, N-Dist and the regression curves (or Auto, a colour per
// point); the area colour, paint style and border of a histogram or a Pie chart; the box,
// whisker, outlier and inside colours and the paint of a box plot. Graphs whose colours come
// from their data (Color Link On) and Bar charts go to sgraph_format_link.h; for the
// Spreadsheet's linked graphs the cells then take the new colours. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"

// Results beside the graph choice's -1 (QUIT) and -2 (EXIT).
constexpr int32_t SGRAPH_FORMAT_DONE = -30;  // done (the graphs drawn again), or nothing to do
constexpr int32_t SGRAPH_FORMAT_LEFT = -21;  // the popup was left without a choice
constexpr int32_t SGRAPH_FORMAT_SHEET_SAVE_FAILED = 102;  // the sheet's cells could not be saved

// The area-paint-border popup (the area-border one with paint null): area 252 mixed or 253 Auto,
// paint 0 Normal, 1 Lighter, 2 mixed, border 254 Clear; White offered only for the
// Spreadsheet's data (sheet), no Clear for areas, no Auto for borders. true with the choices
// when accepted.
bool sgraph_area_popup(uint8_t& area, int* paint, uint8_t& border, bool sheet);
// The area-paint popup of one sector: area 253 Auto, paint 0 Normal, 1 Lighter; White offered
// only for the Spreadsheet's data (sheet). true with the choices when accepted.
bool sgraph_area_paint_popup(uint8_t& area, int& paint, bool sheet);
// A border choice into its style bytes: Clear sets the low four bits of clear_byte to 1, a colour
// clears them and goes to the high four bits of flags_byte.
void sgraph_border_store(uint8_t border, uint8_t& flags_byte, uint8_t& clear_byte);
// The FORMAT command over the screen's records, which it changes and stores. Answers the results
// above, 0 after a redraw that failed (its error shown), or 4 when the records cannot be stored.
int32_t sgraph_format_command(StatGraphListExt* ext, GraphContext& ctx, StatGraphListRecord* graph);
