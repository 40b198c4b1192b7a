// The commands of Zurevoz Azod's graph screen that the graph engines run over the right
// pane's time graph: the regressions of the REG menu (the curve computed over the points
// against time and drawn beside the picture), zoom, the sketch commands, G-Solve over a drawn
// regression, and trace. Each runs with the engines' window VWIN (VWINR for a regression) set to
// the time graph's axes, the context's view and screen flags on the right pane, and every
// recomposition of the engines going through the graph screen's own (the picture pane under
// the planes); afterwards VWIN gets the range view back and the context the picture view.
//
// Not here: the screen's own keys (pictplot_graph.h), the regression's statistics
// (pictplot_regression.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"

// The screen goes on with its keys (redrawn where needed).
constexpr int32_t PICT_GRAPH_GO_ON = 0;

// True for the keys and commands pictplot_graph_command serves: the regressions 14..25, '+',
// '-', the zoom commands 30200..30203 and 30205..30209, the sketches 370 and 30220..30234,
// G-Solve 30240..30247, 30262 and 30263, and TRACE 30210.
bool pictplot_graph_command_is(int32_t key);
// Runs one of them. Answers PICT_GRAPH_GO_ON, PICT_CMD_LIST (on to the List screen: the lists do
// not fit a regression, or it failed), PICT_RESULT_QUIT, or a key or command that the screen's
// loop handles next (V-Window, SETUP, G<->T and the graph commands a cursor passed on).
int32_t pictplot_graph_command(PictPlotState& state, int32_t key);
