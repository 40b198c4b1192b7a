// The geometry of the graph analysis: the graph areas, the integer scale factors kept in the
// setup's zoom block (pixels per sample and per raw unit, times 10000, with offsets and common
// shifts), the mappings between columns, sample indices, times, rows and values, the automatic
// fits and one zoom step. All pixel arithmetic is integer arithmetic truncating toward zero; a
// scale of 0 or less counts as 1 wherever it divides.
//
// A slot-8 graph (manual sampling, header slot 8) carries an entered x value per sample; its x
// axis is a range of x values kept per item in "@APLWORK" (dlog_range_read).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

inline constexpr int32_t DLOG_SCALE_UNIT = 10000;
inline constexpr int32_t DLOG_LAYER_WIDTH = 384;
inline constexpr int32_t DLOG_LAYER_HEIGHT = 192;
inline constexpr int32_t DLOG_HOME_X = 191;  // the cursor's home column and row
inline constexpr int32_t DLOG_HOME_Y = 95;
inline constexpr int32_t DLOG_SCALE_LEFT = 79;  // first column of the area beside the scales
inline constexpr int32_t DLOG_SLOT8_CENTRE = 231;
inline constexpr uint8_t DLOG_MANUAL_SLOT = 8;

// Redraw depths of the analysis loop.
enum DlogDepth : int32_t {
    DLOG_DEPTH_ONE_GRAPH = -30,
    DLOG_DEPTH_COMPOSE = -32,
    DLOG_DEPTH_ALL = -33,
    DLOG_DEPTH_SCALES = -34,
    DLOG_DEPTH_LIVE = -35,
};
// Automatic fits (V-WIN Auto, FULL, Y).
enum DlogAutoscale : uint8_t {
    DLOG_AUTO = 91,
    DLOG_AUTO_FULL = 92,
    DLOG_AUTO_Y = 93,
};

struct DlogClip {
    int32_t left, right, top, bottom;
};

// Words of the zoom block for graph g (0..3; other indices use graph 0's).
int32_t dlog_xscale(const DlogSetupRecord& setup, int g);  // at least 1
int32_t dlog_yscale(const DlogSetupRecord& setup, int g);  // at least 1
int32_t dlog_xoffset(const DlogSetupRecord& setup, int g);
int32_t dlog_yoffset(const DlogSetupRecord& setup, int g);
inline int32_t dlog_xshift(const DlogSetupRecord& s) {
    return s.zoom[DLOG_ZOOM_XSHIFT];
}
inline int32_t dlog_yshift(const DlogSetupRecord& s) {
    return s.zoom[DLOG_ZOOM_YSHIFT];
}
inline bool dlog_is_slot8(const DlogSampleHeader& h) {
    return h.slot == DLOG_MANUAL_SLOT;
}
// The rows graph g uses: the lower area for graph 1 in comparison.
void dlog_graph_rows(const DlogAnalysisState& state, const DlogSetupRecord& setup, int g,
                     int32_t& top, int32_t& bottom);

DlogAnalysisState& dlog_graph_area_set(DlogAnalysisState& state, const DlogSetupRecord& setup);
DlogSetupRecord& dlog_scale_reset(DlogSetupRecord& setup);
void dlog_index_column(const DlogSetupRecord& setup, int32_t n, int g, DlogAnalysisState& state);
void dlog_column_index(int32_t column, const DlogSetupRecord& setup, int g, int32_t& out);
int dlog_column_time(const DlogSetupRecord& setup, int g, int32_t column, BcdNumber& out,
                     const DlogSampleHeader& header, int32_t adjust);
void dlog_column_snap(int32_t column, int g, const DlogSetupRecord& setup, int32_t& out,
                      int32_t adjust);
int32_t dlog_raw_row(const DlogSetupRecord& setup, int32_t raw, int g, int32_t& out_row);
int dlog_row_value(const DlogSetupRecord& setup, int g, BcdNumber& out, int32_t row,
                   const DlogSampleHeader& header);
int dlog_cursor_to_index(const DlogSetupRecord& setup, DlogAnalysisState& state,
                         const DlogSampleHeader& header);

struct DlogVisible {
    int32_t x_offset;
    int32_t y_offset;
    int32_t first;
    int32_t last;
    DlogClip clip;
};
DlogVisible dlog_visible_range(const DlogSetupRecord& setup, int g, const DlogSampleHeader& header,
                               const DlogAnalysisState& state);

// ---- Slot-8 graphs ---------------------------------------------------------------------------

// The entered x values of a manual-sampling item (12-byte numbers): how many of header.count the
// item really holds, and where they start.
uint32_t dlog_sample_x_values(DlogItemId item, const DlogSampleHeader& header,
                              const uint8_t** values);
BcdNumber dlog_x_value(const uint8_t* values, uint32_t index);
// The smallest and largest x value: 1, or 0 when they cannot be found.
int dlog_sample_min_max(BcdNumber& out_min, DlogItemId memory, BcdNumber& out_max,
                        const DlogSampleHeader& header);
// 1 when all x values are equal, when there are fewer than 2, or when they cannot be found.
int dlog_samples_flat(DlogItemId memory, const DlogSampleHeader& header);
// The x range of a slot-8 item (built from its values and stored when missing): 1 or 0.
int dlog_slot8_range(DlogItemId item, const DlogSampleHeader& header, BcdNumber& low,
                     BcdNumber& high);
// The x units per pixel of a slot-8 graph over columns first..last: 0, or 4 when the range
// cannot be had.
int dlog_pixel_time(BcdNumber& out, const DlogSampleHeader& header, DlogItemId item, int32_t first,
                    int32_t last);
// The column of sample index's x value: (x - low) / units_per_pixel + 79.
int32_t dlog_slot8_column(uint32_t index, DlogItemId item, const BcdNumber& units_per_pixel,
                          const DlogSampleHeader& header);

// ---- Fits and zoom -----------------------------------------------------------------------------

// The X fit of graph g over its samples: false (nothing changed) for a header without samples,
// which the caller reports with the memory error box.
[[nodiscard]] bool dlog_fit_x(const DlogSampleHeader& header, int g, int32_t left,
                              DlogSetupRecord& setup, int32_t right);
void dlog_fit_y(const DlogSampleHeader& header, int32_t top, int g, int32_t bottom,
                DlogSetupRecord& setup);
// The X fit of a live graph over the setup's sample count: false for a count below 1 (as above).
[[nodiscard]] bool dlog_fit_x_live(int32_t right, int g, DlogSetupRecord& setup, int32_t left);
// Answers how many shown graphs had no sample to fit in X (each a memory error box for the
// caller to show).
[[nodiscard]] int dlog_autoscale(DlogSetupRecord& setup, const DlogHeaders& headers, int code,
                                 DlogAnalysisState& state);
// One zoom step of graph g by a cursor key (or EXE); out_depth receives the redraw depth when a
// scale changed.
void dlog_zoom_step(int32_t& out_depth, int g, int32_t key, const DlogHeaders& headers,
                    DlogSetupRecord& setup, DlogAnalysisState& state);
// The output graph (graph 1) of a sound played at another speed: its X scale becomes graph 0's
// divided by recorded / output x repeat, cut to an integer.
void dlog_output_graph_xscale(const BcdNumber& recorded, const BcdNumber& output, int32_t repeat,
                              DlogSetupRecord& setup);
// The output graph's X offset that shows the sample at column p of graph 0 on the same column p
// at the output graph's own scale (the common shift counted in both).
void dlog_output_graph_align(int32_t p, DlogSetupRecord& setup);
// Stored numbers of small integers.
BcdNumber dlog_int_number(int32_t n);
// A stored number truncated to a 32-bit integer; 0 for one that does not fit.
int32_t dlog_number_int(const BcdNumber& x);
