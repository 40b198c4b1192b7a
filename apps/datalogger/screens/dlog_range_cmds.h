// The commands of the graph analysis that work on a whole graph or on a range of samples chosen
// with the cursor (CSV export, storing to lists, regression, Fourier series, sound output,
// trace): starting a command, choosing the range with the cursor keys, running the command on
// it, and the preparation of the graphs before the analysis draws. Results are the loop codes
// of the analysis. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/screens/dlog_analysis.h"

enum DlogLoopCode : int32_t {
    DLOG_LOOP_CONTINUE = -20,
    DLOG_LOOP_BACK = -21,    // back to normal with a redraw
    DLOG_LOOP_SUB = -22,     // a sub-screen ran
    DLOG_LOOP_CURSOR = -23,  // the cursor mode goes on
    DLOG_LOOP_CLOSE = -24,   // close the menu level (function only)
    DLOG_LOOP_LEAVE = -1,
};

// What the range commands hand back to the analysis loop.
struct DlogLoopRequest {
    int32_t depth = 0;   // the next redraw depth, 0 when unchanged
    int32_t menu = -1;   // a menu to open, -1 none
    int32_t key = 0;     // a key code to treat next, 0 none
    int32_t result = 0;  // the analysis' own result to leave with
};

int dlog_range_command_start(int command, DlogSetupRecord& setup, DlogAnalysisState& state,
                             DlogAnalysisWork& work, DlogLoopRequest& request);
int dlog_range_command_all(DlogSetupRecord& setup, DlogAnalysisState& state, DlogAnalysisWork& work,
                           DlogLoopRequest& request);
int dlog_range_command_run(DlogSetupRecord& setup, DlogAnalysisState& state, DlogAnalysisWork& work,
                           DlogLoopRequest& request);
int dlog_range_by_points(const int32_t (&range)[4], int32_t column_offset, DlogSetupRecord& setup,
                         DlogAnalysisState& state, DlogAnalysisWork& work);
// Cursor keys of the range choice and of trace; fast 1 moves four samples a key.
void dlog_range_keys(int32_t key, int fast, DlogSetupRecord& setup, DlogAnalysisState& state,
                     DlogAnalysisWork& work, DlogLoopRequest& request);
void dlog_graph_sources_check(DlogSetupRecord& setup, DlogAnalysisWork& work,
                              DlogAnalysisState& state);
int dlog_slot8_rescale(const DlogSetupRecord& setup, const DlogSampleHeader& header, int graph,
                       int32_t pixel, int apply);
// Samples first..last - 1 of the current slot-8 graph with their entered x values into lists,
// as manual sampling stores them: the store's result.
int dlog_slot8_resample(const DlogSetupRecord& setup, const DlogAnalysisState& state, int32_t first,
                        int32_t last);
int dlog_analysis_reset(DlogSetupRecord& setup, DlogAnalysisState& state, DlogAnalysisWork& work);
// The graph whose samples a command reads (Gph1's for the derived forms).
DlogItemId dlog_graph_item(const DlogSetupRecord& setup, int g);
