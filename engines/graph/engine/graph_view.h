// Filling a graph context before drawing, in this order: zero it, graph_settings_load,
// graph_view_setup, fill the function table (graph_table.h), graph_screen_setup, then draw
// (graph_draw.h). The settings come from the setup bytes, the view from the V-Window record.
//
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// Angle unit, draw type, label band, derivative columns, graph kind, the settings bits, the
// sketch style and colour; the screen flags cleared and the first four screen-state words 1.
void graph_settings_load(GraphContext& ctx);
// The graph kind 0..3 of the application's dual-screen setting (the table's where the profile
// shows a table beside the graph).
int graph_kind_setting(const GraphProfile& profile);
// Copies "VWIN" (which 1) or "VWINR" (0) into the context with the derived Ydot, the reversed
// flags and a positive scale and pitch direction (written back to the record). 0; 4 when a
// missing record cannot be rebuilt; 69 (Invalid Setting) for a view that cannot be drawn (a zero
// dot size or pitch, equal bounds, bounds that differ only beyond the twelfth digit): the context
// is then incomplete and must not be drawn with.
[[nodiscard]] int graph_view_setup(GraphContext& ctx, int which);
// Clears the planes for the screen (the half of a split screen), loads the background picture and
// prepares the grid and axes modes. 0 or the error of the background loader.
[[nodiscard]] int graph_screen_setup(GraphContext& ctx);
// The background picture of the setup into the background plane: 0, or 62 when it cannot be
// shown. With skip only clears the shown bit (graph_screen_setup skips it for the data logger and
// for an application that keeps its picture in the second plane).
[[nodiscard]] int graph_background_load(int skip);
// The axes setting: 0 On, 1 Off, 2 Scale.
int graph_axes_setting();
// The grid setting: 0 none, 1 dots, 2 lines.
int graph_grid_setting();
// The sketch colour of the setup, 1..7, or 0 for the default colour.
int graph_colour_setting();
// Stores a sketch colour into the setup: the colour when it is 1..7, else 0.
void pictplot_setup_colour_set(int colour);
