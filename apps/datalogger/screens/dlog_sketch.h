// The sketch tools of the graph analysis: with a free cursor the user plots points, draws lines
// between two points, text, with a pen, and full vertical or horizontal lines, all into the
// sketch layer, which the analysis lays over the graphs. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/screens/dlog_plot.h"

enum DlogSketchTool : int {
    DLOG_SKETCH_CLS = 107,
    DLOG_SKETCH_PLOT_ON = 108,
    DLOG_SKETCH_PLOT_OFF = 109,
    DLOG_SKETCH_PLOT_CHANGE = 110,
    DLOG_SKETCH_FLINE = 111,
    DLOG_SKETCH_TEXT = 112,
    DLOG_SKETCH_PEN = 113,
    DLOG_SKETCH_VERTICAL = 114,
    DLOG_SKETCH_HORIZONTAL = 115,
};
// Results: 0 after Cls, -2 left with EXIT, -1 left with QUIT or after an error.
inline constexpr int DLOG_SKETCH_EXIT = -2;
inline constexpr int DLOG_SKETCH_QUIT = -1;

int dlog_sketch(DlogSetupRecord& setup, DlogLayer (&layers)[DLOG_LAYER_COUNT], int code,
                const DlogHeaders& headers, DlogAnalysisState& state);
// Draws the display text of a character or token into layer in the mini-mini font from (x, y);
// the end column (at most 381); nothing for y below 184.
int32_t dlog_sketch_text(int32_t x, uint32_t code, int32_t y, DlogLayer& layer, int colour);
