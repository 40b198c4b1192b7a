// Choosing the graph a command acts on: when more than one graph is drawn, a blinking cursor
// stands on a representative point of one graph while its caption shows in its colour, and UP
// and DOWN (or, for the data sets of a lying Bar chart, LEFT and RIGHT) step to the next one.
// Also the representative points themselves. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/graph/screen/graph_select.h"
#include "engines/sgraph/sgraph_records.h"

// Results of the selections.
constexpr int SGRAPH_SELECT_DONE = 0;   // EXE
constexpr int SGRAPH_SELECT_EXIT = -2;  // EXIT
constexpr int SGRAPH_SELECT_QUIT = -1;  // QUIT

// The pixel column and row of the point (x, y); both -1 when it lies outside the graph area.
void sgraph_point_pixels(const GraphContext& ctx, const BcdNumber& x, const BcdNumber& y,
                         int32_t& column, int32_t& row);
// The cursor place of the graph in slot: a middle datum of its lists (the element n/2 + 1), a
// box plot's median or the curve at the middle column, as pixel column and row of the graph area
// (both -1 when the point lies outside it or the type has none). 0 or the read error.
int sgraph_slot_anchor_point(int32_t& column, int32_t& row, int slot,
                             const StatGraphListRecord& graph, const GraphContext& ctx);
// The cursor place of Bar data set 1-3: the middle bar's top (its centre and value; x and y
// exchanged for "Horiz"). Both -1 when off the area. 0, or 4 when the data list is too short.
int sgraph_bar_anchor_point(int32_t& column, int32_t& row, int set, const StatGraphListExt& ext,
                            const GraphContext& ctx);
// The cursor place of bar k of data set 1-3, as for the anchor.
int sgraph_bar_point(int32_t& column, int32_t& row, int set, int32_t k, const StatGraphListExt& ext,
                     const GraphContext& ctx);
// The next (forward) or previous named data set of the Bar chart, round from 3 to 1; the current
// one when only one is named or it is above 3.
int sgraph_bar_set_step(int current, bool forward, const StatGraphListExt& ext);
// With graph records: the user picks one of slots 1-3 that are on, starting at slot (in/out).
// Without (graph null): one of the named data sets 1-3 of the Bar chart whose extended record is
// ext[0]. Answers SGRAPH_SELECT_DONE, _EXIT or _QUIT.
int sgraph_calc_graph_select(const StatGraphListExt* ext, int& slot,
                             const StatGraphListRecord* graph, GraphContext& ctx);
// The same over slots 0-3 (the regression graph of slot 0 too), for FORMAT. When the graph
// functions are drawn over the graphs (slot 4 on), stepping past the last or the first graph
// goes on into the graph engine's choice among them (graph_select.h), from where UP above the
// first and DOWN below the last come back to slot 3 and slot 0 (or the nearest one that is on);
// with no function to choose the step goes on past them. A function chosen ends the choice with
// its number (1..20), slot 4, its entry in chosen (when given) and the functions' table loaded
// in the context for the caller, who clears it.
int sgraph_graph_cursor_select(int& slot, const StatGraphListExt* ext,
                               const StatGraphListRecord* graph, GraphContext& ctx,
                               GraphSelection* chosen = nullptr);
// FORMAT's choice of a graph among the slots 0-4 that are on, into slot: the first of them
// (slot 0 when none is) at once when at most one is on, or when the other one is the functions
// over the graphs and none of them can take FORMAT; else sgraph_graph_cursor_select. Answers
// as that.
int sgraph_format_graph_select(int& slot, const StatGraphListRecord* graph,
                               const StatGraphListExt* ext, GraphContext& ctx,
                               GraphSelection* chosen);
