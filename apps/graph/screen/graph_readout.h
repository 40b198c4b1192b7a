// The readouts at the bottom of a graph screen while a cursor stands on a graph: the coordinates
// of the point ("X=" x at the left of the lower line, "Y=" y at the right) and, when the setup
// asks for them, the derivatives on the upper line; the band of the function-key bar that the
// readouts cover, saved before and put back after each key.
//
// Not here: computing the values (engine/graph_eval.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph/engine/graph_eval.h"

// Content rows of the two readout lines and the column of the right-hand readout.
constexpr int32_t GRAPH_READOUT_LOWER_ROW = 174;
constexpr int32_t GRAPH_READOUT_UPPER_ROW = 150;
constexpr int32_t GRAPH_READOUT_RIGHT_X = 192;

// The band of the function-key bar (display rows 192..215) as RGB565 pixels.
struct GraphReadoutBand {
    uint16_t pixels[24 * 384];
};
void graph_band_save(GraphReadoutBand& band);
void graph_band_restore(const GraphReadoutBand& band);

// A value as the readouts write it: the 13-character cell without leading blanks ("ERROR" for an
// error value). out holds at least 32 bytes.
void graph_readout_value_text(const BcdNumber& value, char* out);
// The same in the 6-character cell (derivatives, slopes).
void graph_readout_short_text(const BcdNumber& value, char* out);

// "X=" x at (0, 174) and "Y=" y at (192, 174).
void graph_coord_readout_xy(const BcdNumber& x, const BcdNumber& y);
// Clears the band to white and draws the readouts of the record by its kind: 1 Y=, X= and
// inequalities (the strict kinds use ":" instead of "="); 2 polar ("r=", "θ=", with derivatives
// "dr/dθ=" and "dY/dX=" above); 3 parametric (X and Y, and "T=" above when show_t is 1; with
// derivatives "T=" and "dY/dX=" below, "dX/dT=" and "dY/dT=" above).
void graph_coord_readout(int show_t, const GraphReadout& record);
