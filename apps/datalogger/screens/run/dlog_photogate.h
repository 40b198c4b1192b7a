// The Period and Clock modes: a photogate times its events, and the times become calculator
// lists (a Time list and a Count list for a gate; Time, Dist, Vel and Acc lists for a pulley,
// whose gate counts the spokes of a wheel), each pair shown as a statistical graph. The
// simulated photogate delivers its gate times into List 0 (dlog_gate_times_receive).
// Calculator thread only.
#pragma once

#include "storage/dlog/dlog_records.h"

// 1 when the lists were written and the graphs shown (or the single time shown), 0 otherwise.
int dlog_sample_photogate(DlogSetupRecord& setup);
// Shows the lists x_list and y_list as StatGraph 2 (a line graph over the points, the other
// StatGraphs off): 1, or 0 after its error was shown.
int dlog_photogate_graph(int x_list, int y_list);
