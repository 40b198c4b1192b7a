// The Distribution application's result graph: the density curve of a continuous distribution or
// the probability bars of a discrete one, with the region of the record's tail shaded, under a
// readout band with the probability and the parameters. The window is the distribution's own
// (distapp_window_compute); the curves and their drawing are the statistics result graphs'
// (apps/stat/sgraph/stat_result_graph.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/distapp/distapp_settings.h"
#include "storage/graph_items.h"

// Modes of distapp_graph_run: after a calculation (the window computed into VWIN and the graph
// drawn), or from G↔T (the graph drawn again in the window VWIN holds).
constexpr int DISTAPP_GRAPH_DRAW = 34;
constexpr int DISTAPP_GRAPH_AGAIN = 35;

// Outcomes of distapp_graph_run.
constexpr int DISTAPP_GRAPH_QUIT = -1;
constexpr int DISTAPP_GRAPH_FAILED = -2;  // an error, already shown
constexpr int DISTAPP_GRAPH_LEFT = -11;   // EXIT or G↔T
constexpr int DISTAPP_GRAPH_WINDOW_CHANGED = -14;

// The two shading bounds of the record's tail: x and x; -9.99E99 and x; Lower and Upper; x and
// 9.99E99.
void distapp_shade_bounds(const DistAppRecord& record, BcdNumber out[2]);
// The window of type for its record into window (the other fields kept) and, for the discrete
// types, the x of the highest bar: 0, or the error code (28 for a window that cannot be shown;
// window untouched).
int distapp_window_compute(int type, const DistAppSettings& settings, VWindow& window,
                           BcdNumber& highest_bar);
// The graph of type until EXIT, G↔T, QUIT or a changed window (an outcome above). EXIT and G↔T
// set the settings' graph-shown flag.
int distapp_graph_run(int type, DistAppSettings& settings, int mode);
