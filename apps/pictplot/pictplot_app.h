// Zurevoz Azod ("@PICTPLT"): its launcher entry, the exit routine the
// application manager runs when it is left, and the picture screen with its function-key
// menus, from which the Plot, Edit and List screens and the files are reached.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"
#include "engines/graph/engine/graph_context.h"

// Launcher entry; never returns (MENU leaves through the application manager's restart point).
void pictplot_app_entry(int mode, uint16_t sub_index);
// The exit routine: stops the application's timers, puts the saved setup bytes back, writes the
// picture view into VWIN and deletes the temporary lists.
void pictplot_app_exit();
// The screen drawn afresh from VWIN: the picture screen's axes, the DefG functions and the
// points, or the graph screen (full 1 everything, 0 the composition). 0 or the view's error.
int pictplot_screen_refresh(GraphContext& ctx, PictPlotState& state, int full);
