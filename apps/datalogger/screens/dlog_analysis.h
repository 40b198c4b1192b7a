// The graph analysis: up to three sampled graphs drawn and examined with trace, zoom, move,
// automatic scaling, sketching, pictures, regression and Fourier analysis, storing to lists and
// CSV files, and a Y=f(x) function drawn over the data. It owns the key loop, the function-key
// menus, the mode state machine and the six layers. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/screens/dlog_plot.h"

// 0 left normally (setup saved); -1 QUIT or after an error; -2 a draw-only run finished; 141
// EXE in normal mode with entry 15, or SPEAKER with entry 15; 140 NEXT (the next block of a
// sound) with entry 15.
int dlog_graph_analysis(DlogSetupRecord& setup, DlogAnalysisState& state);
// What graph analysis answers over a block of the Sound run: NEXT (the next block), and EXE or
// SPEAKER (the speaker output).
inline constexpr int DLOG_ANALYSIS_NEXT_BLOCK = 140;
inline constexpr int DLOG_ANALYSIS_SPEAKER = 141;
void dlog_next_graph(DlogAnalysisState& state, int32_t key, int current,
                     const DlogSetupRecord& setup);
int dlog_count_drawn_graphs(int first, const DlogSetupRecord& setup, int last);
// A state as a new owner sets it (entry kind as given).
DlogAnalysisState dlog_analysis_state_new(int entry);

// The working set of one run of the analysis: layers, headers, the regression flag.
struct DlogAnalysisWork {
    DlogLayer layers[DLOG_LAYER_COUNT];
    DlogHeaders headers;
    int32_t depth;
    int32_t next_menu;  // a menu change pending (-1 none)
    bool regression_shown;
    int32_t regression_range[4];  // start index, end index, start column, end column
};
int dlog_analysis_redraw(int32_t depth, DlogAnalysisState& state, DlogAnalysisWork& work,
                         DlogSetupRecord& setup, int no_cursor);
