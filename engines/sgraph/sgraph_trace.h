// Trace over the statistical graphs of a screen: a cursor on the graphs of slots 1 to 3 that are
// on, stepped through their data with LEFT and RIGHT (the points of Scatter, xyLine and NPPlot,
// the class mid-points of Hist and Broken, the summary values and outliers of the box plots) or
// moved three columns a press along the curve of N-Dist and the regressions; UP and DOWN go to
// the previous or next graph that is on; past the last or the first one the graph engine's trace
// over the graph functions drawn with DefG, when there are any. The graph's caption stays at the
// top left, the point's values at the bottom. Pie and Bar charts are not traced here. Calculator
// thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"
#include "number/number_forms.h"

// Results of the trace beside the keys it passes on.
constexpr int32_t SGRAPH_TRACE_EXIT = -21;
constexpr int32_t SGRAPH_TRACE_QUIT = -22;
constexpr int32_t SGRAPH_TRACE_EXE = -12;
constexpr int32_t SGRAPH_TRACE_GRAPH_TEXT = -23;
constexpr int32_t SGRAPH_TRACE_AGAIN = -30;
constexpr int32_t SGRAPH_TRACE_CHANGED = -27;
constexpr int32_t SGRAPH_TRACE_REDRAW_FAILED = 102;

// The number of stops of the graph in slot (0 for the curves, which move by columns). 0 or the
// read error of its lists.
int sgraph_trace_stop_count(const StatGraphListRecord& graph, int slot, int32_t& count);
// The point of stop k (from 1) of the graph in slot, and its pixel column and row of the graph
// area (-1 when the point lies outside). Box plots sit on row 45 × slot. 0 or the read error.
int sgraph_trace_stop_point(const StatGraphListRecord& graph, int slot, int32_t k,
                            const GraphContext& ctx, BcdNumber& x, BcdNumber& y, int32_t& column,
                            int32_t& row);
// The stop whose x is nearest to target (the first of equals). 0 or the read error.
int sgraph_trace_nearest_stop(const StatGraphListRecord& graph, const GraphContext& ctx, int slot,
                              const BcdNumber& target, int32_t& stop);
// The readout of a box plot's stop on the lower readout line in the colour: the label of index
// 1 minX, 2 Q1, 3 Med, 4 Q3, 5 maxX (any other index "X") at x 0, "=" at x 60 and the value in
// the six-character cell from x 72 (cut to end in ">" when it is longer).
void sgraph_box_label_line(int index, const BcdNumber& value, uint8_t colour);
// As the trace of a graph starts: the settings of an application that keeps its graphs' records
// of its own (the Spreadsheet's cell ranges, Zurevoz Azod's point lists) read again. 0, or
// SGRAPH_TRACE_EXIT after the Memory ERROR box when they cannot be read.
int32_t sgraph_trace_settings_read(const GraphContext& ctx);
// The keys every trace loop shares: EXIT, QUIT, AC, EXE in a program, TRACE, V-Window and SETUP
// (when they changed something), G<->T and any key outside the control range end the trace with
// result (true); the picture keys and the examination box are served and, like the other control
// codes, keep the loop going (false).
bool sgraph_trace_common_key(GraphContext& ctx, int32_t key, int32_t& result);
// After FORMAT of one traced element's own colours (stored: 1 stored, 0 the popup left, else an
// error code, whose box is shown): the graphs drawn again when stored. 0 to go on, or
// SGRAPH_TRACE_REDRAW_FAILED.
int32_t sgraph_trace_own_format_done(int stored, const StatGraphListRecord* graph,
                                     const StatGraphListExt* ext, GraphContext& ctx);
// FORMAT on one traced datum of the linked graph of slot: the colour chosen (eight colours) goes
// to element of list (and, for the Spreadsheet's data, to the cells of its graph), then every
// graph is drawn again. 0 to go on (also when the popup was left or the colour could not be
// stored, its box shown), or SGRAPH_TRACE_REDRAW_FAILED.
int32_t sgraph_trace_recolour(int32_t list, uint32_t element, int slot,
                              const StatGraphListRecord* graph, const StatGraphListExt* ext,
                              GraphContext& ctx);
// The trace, started by the TRACE command: EXIT -21, QUIT -22 (also when the first datum cannot
// be read, after the "No Data" box), EXE -12 in a program, TRACE again -30, V-Window or SETUP
// changed -27, G<->T -23, AC 31062, or a key outside the control range for the screen. 0 at once
// when a Pie or Bar chart is on.
int32_t sgraph_trace_run(const StatGraphListExt* ext, const StatGraphListRecord* graph,
                         GraphContext& ctx);
