// The regression command of Zurevoz Azod's graph screen: the statistics
// conditions loaded (their defaults written first when missing), the statistical graphs of the
// points drawn (command 0), or the regression of one of the menu's models computed over the
// regression graph's lists and drawn over the points (commands 14..25). The statistics work is
// pictplot_stat.h's and the statistical-graph engine's. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"

// Answers beside the engine's: after the Memory ERROR box, and after an error box.
constexpr int32_t PICT_REGRESSION_NO_MEMORY = -2;
constexpr int32_t PICT_REGRESSION_ERROR_SHOWN = 0;
// The engine's answer when a regression graph was drawn.
constexpr int32_t PICT_REGRESSION_DRAWN = -28;

// The statistical-graph type of a regression command (14..25), or -1 for another command.
int pictplot_regression_type(int32_t command);
// The position (0..11) of a regression graph type among the menu's models, or -1.
int pictplot_regression_type_of(int graph_type);
// Runs the command for the running application (pictplot_state): -2 after the Memory ERROR box,
// 0 after another error box, else the engine's answer (-28 when the regression was drawn).
// Command 0 prepares the graph slots and runs the statistical graphs' screen. A regression
// command stores the draw switches (record 1 off, record 5 on while graph functions are defined),
// runs the regression of the regression graph's data and keeps its coefficients for the curve
// (the first draw entry takes the model's type, and reg_drawn becomes 1); with a graph context
// the graphs are drawn anew.
// On a time graph (axis_mode 1 or 2) nothing is drawn: the graph screen draws the curve into its
// right pane.
int32_t pictplot_regression_command(int32_t command);
// The curve of the regression kept in the first draw entry (when reg_drawn) drawn into the
// graph context's first plane with the context's view and screen flags: 0, or the curve's error
// (a coefficient or data list gone, or Break).
int pictplot_regression_curve_draw(PictPlotState& state);
