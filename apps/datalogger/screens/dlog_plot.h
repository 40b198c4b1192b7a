// Drawing of the graph analysis into its layers (DlogLayer: 384 x 192 pixels of 4-bit colour
// codes, code 15 transparent): lines and marks, the sampled graphs and their derivative forms,
// the scale frame with its labels, the newest samples while sampling, the composition of the
// layers onto the screen, and the trace and zoom pictures. Uses the geometry of
// model/dlog_geometry.h. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "base/display.h"

using DlogLayer = CodeImage4;
inline constexpr int DLOG_TRANSPARENT = 15;
inline constexpr int DLOG_LAYER_COUNT = 6;
enum DlogLayerIndex : int {
    DLOG_LAYER_COMPOSITE = 3,
    DLOG_LAYER_OVERLAY = 4,
    DLOG_LAYER_SKETCH = 5,
};

// Every pixel transparent.
void dlog_layer_clear(DlogLayer& layer);
// Colour code of a pixel (255 outside the layer).
int dlog_layer_pixel(const DlogLayer& layer, int32_t x, int32_t y);
// A Bresenham line from (x1, y1) to (x2, y2) without its start point, each point clipped.
void dlog_layer_line(int32_t x2, int32_t y1, int32_t y2, int32_t x1, DlogLayer& layer,
                     const DlogClip& clip, int colour);
void dlog_layer_line_full(DlogLayer& layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          int colour);
// The same line into the layer and straight onto the screen.
void dlog_live_line(int32_t x2, int32_t y1, int32_t y2, DlogLayer& layer, int32_t x1,
                    const DlogClip& clip, int colour);
void dlog_mark_cross(DlogLayer& layer, const DlogClip& clip, int32_t x, int32_t y, int colour);
void dlog_mark_square(const DlogClip& clip, int32_t x, int32_t y, DlogLayer& layer, int colour);
void dlog_mark_block(int32_t x, int32_t y, DlogLayer& layer, const DlogClip& clip, int colour,
                     int n);
void dlog_layer_clear_pixel(int32_t row, int32_t column, DlogLayer& layer);
// 0 when last is 0; 1 when i >= last or the 12-byte values i..last are all equal; else 0.
int dlog_values_constant_from(uint32_t i, const uint8_t* values, uint32_t last);

// The colour of graph g by its source and header.
int dlog_graph_colour(const DlogSetupRecord& setup, const DlogSampleHeader& header, int g);
// Plots graph g into layer: 1, or 0 when its data cannot be found.
int dlog_graph_plot(const DlogSetupRecord& setup, const DlogAnalysisState& state, DlogLayer& layer,
                    const DlogSampleHeader& header, int g);
void dlog_plot_samples(const DlogAnalysisState& state, const DlogSampleHeader& header,
                       DlogLayer& layer, const uint8_t* data, int g, const DlogSetupRecord& setup);
// The d/dt (source 3801) or d²/dt² (3802) form of Gph1's data into graph g's layer.
void dlog_plot_derivative(const DlogSampleHeader& header, const DlogAnalysisState& state,
                          DlogLayer& layer, int g, const DlogSetupRecord& setup);
// Plots the newest sample of each shown graph onto the layer and the screen.
void dlog_plot_live_step(DlogLayer& layer, const DlogHeaders& headers, const DlogSetupRecord& setup,
                         const DlogAnalysisState& state);
// The scale layer of the current graph: 0 or an error code.
int dlog_draw_scales(DlogLayer& layer, const DlogSetupRecord& setup, const DlogHeaders& headers,
                     const DlogAnalysisState& state, int no_labels);
// The time-axis layer used while sampling: 0 or an error code.
int dlog_draw_time_scale(const DlogAnalysisState& state, DlogLayer& layer,
                         const DlogHeaders& headers, const DlogSetupRecord& setup);
// The cross-hair and the magnifier, straight onto the screen (content coordinates).
void dlog_draw_trace_mark(int32_t x, int32_t y);
void dlog_draw_zoom_mark(int32_t x, int32_t y);

// Copies every non-transparent pixel of source onto target.
void dlog_layer_overlay(DlogLayer& target, const DlogLayer& source);
// Clears the content rows to white, draws the background picture when one is on, then every
// pixel of the layer that is not transparent.
void dlog_layer_show(const DlogLayer& layer);
