// The analysis-mode menu: which sample memory each graph shows, the analysis mode, the mark and
// line style of each graph, and DRAW into the graph analysis. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/dlog/dlog_records.h"

int dlog_analysis_menu(int code);
int dlog_compare_check(const DlogSetupRecord& setup);
int dlog_style_sample_draw(int line, int mark_kind, int current, int graph, int connect,
                           int colour);
