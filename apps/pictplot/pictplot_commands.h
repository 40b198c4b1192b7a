// The graph commands of the picture screen, run by the graph engine over the picture with its
// points: the zoom keys and the ZOOM menu, PAN, MODIFY of a graph function chosen with DefG,
// TRACE over the statistical graphs of the points, the SKETCH menu and G-Solve on the drawn
// regression or graph functions. While the engine runs, the context's own composition
// (pictplot_context_compose) keeps the picture and the points under the graphs; afterwards the
// picture's window is taken back from "VWIN".
//
// Not here: the picture screen's loop and its other commands (pictplot_app.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"

// True for a key or command that pictplot_picture_command runs: '+', '-', the ZOOM commands
// (AUTO aside), TRACE, the sketch commands, G-Solve and ∫dx, MODIFY and PAN.
bool pictplot_picture_command_is(int32_t key);
// Runs one of them on the picture screen. Answers what the screen handles next: 0 nothing
// (the screen is drawn), KEY_CTRL_QUIT back to the picture screen, 30039 the time graph, or a
// key or command the engine passed on (V-Window, SETUP, a ZOOM, sketch or solving command).
int32_t pictplot_picture_command(PictPlotState& state, int32_t key);
