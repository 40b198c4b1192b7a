// The preparation of the statistical graphs before they are drawn: the data of StatGraph1-3
// are checked, each graph's numbers are computed into its slot's temporary lists
// (sgraph_data.h), and, while the setup's "Stat Wind" is "Auto", the view window is made to fit
// the data and stored as "VWIN". The caller then sets up its graph context from that window and
// draws (sgraph_draw.h).
//
// Every graph type is prepared: Scatter, xyLine, NPPlot, Hist, MedBox, ModBox, N-Dist, Broken,
// the regression graphs, Pie and Bar. A Pie chart ends the preparation: the graphs after it are
// not prepared and no window is computed.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/flist/graph_profile.h"
#include "engines/sgraph/sgraph_records.h"
#include "storage/graph_items.h"

// profile: the application the graphs are drawn for (where its histogram interval is kept).
// vwin: the window as read from "VWIN"; with "Stat Wind" "Auto" it receives the new window.
// ext: the five extended records (null while a graph is on: 30). silent 1 returns every error
// untouched; silent 0 deletes the statistical temporaries and shows the error box first.
// graph: the five graph records (NPPlot, Sin and Logistic have their frequency list cleared
// here). outcome: 0, or -2 (EXIT) and -1 (QUIT) when the "Histogram Setting" popup was left
// without drawing (the answer is then 0 and nothing further is prepared).
// stored_interval 1: the histograms take the stored interval (sgraph_hist_pair.h); 0: they
// take the smallest start and the largest width of their own intervals (stored, else from the
// window or the data), which are then stored there (28 when out of range) and, unless silent,
// shown in the popup for the user to change and confirm.
// 0, or the error: the data checks' codes, 28 for a window without width or height, 4 when
// "VWIN" cannot be written, 1 Break.
int sgraph_prepare_graphs(const GraphProfile& profile, VWindow& vwin, StatGraphListExt* ext,
                          int silent, StatGraphListRecord* graph, int32_t& outcome,
                          int stored_interval);
