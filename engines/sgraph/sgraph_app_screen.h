// The statistical-graph screen of the applications (the STAT list editor first): the graphs of
// the five graph slots prepared and drawn, then the screen's keys: the CALC menu (the statistics
// and regressions of a graph on screen, whose DRAW adds the regression curve as slot 0), trace,
// zoom, the view window and SETUP, the picture commands, and the graph/text switch back to the
// last result page. The programs' sister screen is sgraph_screen.h. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"

// Results of the screen for its caller.
constexpr int32_t SGRAPH_APP_BACK = -21;            // EXIT, AC: back to the caller
constexpr int32_t SGRAPH_APP_QUIT = -22;            // QUIT
constexpr int32_t SGRAPH_APP_GRAPH_TEXT = -23;      // the graph/text switch with no result page
constexpr int32_t SGRAPH_APP_WINDOW_CHANGED = -27;  // V-Window or SETUP changed
constexpr int32_t SGRAPH_APP_ENDED = 0;             // a calculation ended it, or an error shown

// The CALC codes of the screen's menus (37..62) as calculation types: 20 one-variable, 21
// two-variable, the regression types, -2 for the codes without a calculation, 0 outside.
int sgraph_calc_command_type(int32_t code);

// Compute 1 prepares and draws the graphs that are on and runs the screen; compute 0 shows the
// image kept in the graph planes again and runs the screen. The records are the caller's and
// may be changed (slot 0 by a regression's DRAW). Answers the screen's result; error receives
// the code of an error that was reported (the result is then SGRAPH_APP_ENDED).
int32_t sgraph_draw_all(const GraphProfile& profile, StatGraphListExt* ext,
                        StatGraphListRecord* graph, int& error, int compute);
// sgraph_draw_all, then the temporaries tidied by the result: -27, -22 and -21 delete those of
// the graph slots, the common ones and the colour lists; 0 deletes every statistical-graph
// temporary and answers -21; -23 keeps them; any other result answers -22.
int32_t sgraph_draw_all_checked(const GraphProfile& profile, int compute, StatGraphListExt* ext,
                                StatGraphListRecord* graph);
// Puts the colour-link indicator (a small pie chart beside coloured squares, 36 x 22) into the
// first picture entry of the status bar, right-aligned one pixel from the edge. The screen shows
// it while a linked Scatter, xyLine, NPPlot, Hist, Broken, Pie or Bar graph is drawn.
void sgraph_link_indicator_set();
// The key loop over the drawn graphs (graph_class: 1 one-variable, 2 two-variable, 3 chart).
int32_t sgraph_app_screen(StatGraphListExt* ext, GraphContext& ctx, int& error,
                          StatGraphListRecord* graph, int graph_class);
