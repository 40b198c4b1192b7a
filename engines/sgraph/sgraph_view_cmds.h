// The view of the statistical-graph screens and the commands that change it: the graph context
// made ready from the setup and "VWIN", the screen drawn anew with its graphs, and the ZOOM
// menu's commands over the statistical graphs. Both the applications' screen and the programs'
// screen use them. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"

// Results of the view commands, as the trace answers them (sgraph_trace.h).
// The context of a screen from the setup and "VWIN" (the setup's Grid, Axes, Label and Graph Func
// switched for a Pie or Bar chart while the settings load); fresh 1 also prepares a new graph
// screen (planes cleared, grid and axes). The context's plane is the graph plane and its function
// table an empty one of the engine's. 0 or the view's error (the graph work records are
// discarded when the screen cannot be prepared).
int sgraph_context_ready(const StatGraphListRecord* graph, GraphContext& ctx, bool fresh);
// The empty graph screen of the view of "VWIN": settings loaded, view set up, graph kind bits
// cleared, screen prepared and refreshed. 0 or the error.
int sgraph_view_redraw(GraphContext& ctx);
// The screen anew for the view of "VWIN" with the graphs of slots 0 to 3 drawn over it, and the
// graph functions selected for the statistical graphs when slot 4 is on. 0 or the error of the
// view, of a renderer or of a function's drawing.
int sgraph_redraw_graphs(GraphContext& ctx, const StatGraphListRecord* graph,
                         const StatGraphListExt* ext);
// A ZOOM command (30200..30209 and the keys '+' and '-') over the statistical graphs, inside a
// menu level of its own: a new window is drawn at once. Answers -30 (go on), -27 (the view changed
// and could not be drawn, the temporaries are deleted and the error shown; or V-Window / SETUP
// changed), -23 (G<->T), -21 (EXIT), -22 (QUIT), or a key for the caller's loop.
int32_t sgraph_zoom_command(GraphContext& ctx, int32_t command, const StatGraphListRecord* graph,
                            const StatGraphListExt* ext);
// A SKETCH command (30220, 30224-30234): Cls draws the statistical graphs again without the
// sketches (the box-zoom record deleted); the others go to the graph engine's command handler,
// whose answer maps as for zoom. Answers as sgraph_zoom_command.
int32_t sgraph_sketch_command(GraphContext& ctx, int32_t command, const StatGraphListExt* ext,
                              const StatGraphListRecord* graph);
// The graph engine's trace (TRACE) over the graph functions drawn over the statistical graphs
// (select bit 0x08), with the engine's answer as the screen's result: -30 nothing to do or TRACE
// again, -21 EXIT, -22 QUIT, -23 G<->T, -27 V-Window or SETUP changed, or a key for the screen.
// (Y-CAL walks the functions itself, sgraph_ycal.h.)
int32_t sgraph_functions_command(GraphContext& ctx, int32_t command);
