// Walking along a curve of the Geometry application (a function graph, a point plot): the
// walker shrinks its step where the curve bends by more than a couple of pixels and grows it
// where the curve is straight, and looks for breaks inside a step (poles, asymptotes, ends of
// the domain) so that no line is drawn across them. Also the plot step (what one step of the
// walk draws) and the plot cache, in which a plot keeps its pixel lines for replaying.
//
// Use: build a walker, call step() until it answers false, look at the samples after each
// step (geo_plot_step for a plot). The walker holds the graph it walks, not owned.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/geo_walker.h"
#include "apps/geometry/model/graph_functions.h"

class GraphWalker : public VariableStepWalker {
  public:
    // For plotting through the plane: bends of half a pixel and two and a half pixels, the
    // plane's window as the box.
    GraphWalker(const GeoPlane& plane, const GeoNum& step, GeoGraph& graph,
                const GeoInterval& interval, const GeoNum& delta);
    // For hit tests and boxes: bends of the tolerance and five times it, the given box.
    GraphWalker(const GeoNum& tolerance, const GeoNum& step, GeoGraph& graph,
                const GeoInterval& interval, const GeoNum& delta, const GeoBox& box);

    // 1 the step may grow (nothing defined, or a bend below the lower limit), -1 it must shrink
    // (some samples undefined, or a bend above the upper limit), 0 keep.
    int classify() override;
    void copy_sample(int from, int to) override;
    void set_sample(int index, const GeoNum& t) override;
    void save_position() override;
    void restore_position() override;
    // Whether the current step can be seen in the box.
    int plot_step() const;
    // 1 no sample has finite x and y, -1 one or two have, 0 all three.
    int count_defined() const;
    // The smallest step the walk may take (a pixel, where whole pixels are enough).
    void set_min_step(const GeoNum& step) { min_step_ = step; }

    GeoGraph& graph;
    SCGraphX fx;
    SCGraphY fy;
    int32_t parametric;
    GeoNum break_tolerance;
    GeoNum delta;
    GeoBox box;
    GeoNum lower_bend;
    GeoNum upper_bend;
    GeoNum xs[3] = {};
    GeoNum ys[3] = {};

  private:
    void set_up(const GeoInterval& interval, const GeoNum& step);
    GeoNum saved_xs_[3] = {};
    GeoNum saved_ys_[3] = {};
};

// --- Plot cache ---------------------------------------------------------------------------------

constexpr int32_t GEO_PLOT_CACHE_SEGMENTS = 10;
constexpr int32_t GEO_PLOT_SEGMENT_ENTRIES = 256;

struct GeoPlotSegment {
    int32_t capacity;
    int32_t used;  // index of the last entry stored, -1 when none
    uint32_t* entries;
};

// Pixel lines as packed entries: bits 0-14 x and 15-29 y (15-bit two's complement, wider values
// keep their low bits), bit 30 the start of a new polyline.
struct GeoPlotCache {
    uint8_t reset = 1;
    // Set when an entry found no room: the cache then holds only the first part of the plot and
    // is not to be replayed in its place.
    uint8_t overflowed = 0;
    int32_t write_segment = -1;
    int32_t write_entry = -1;
    int32_t read_segment = 0;
    int32_t read_entry = 0;
    int32_t segment_count = 0;
    GeoPlotSegment* segments[GEO_PLOT_CACHE_SEGMENTS] = {};
};

uint32_t geo_plot_cache_pack(const GeoPixel& p, bool move);
GeoPixel geo_plot_cache_unpack(uint32_t entry);
// Every segment emptied (buffers kept); nothing stored.
void geo_plot_cache_reset(GeoPlotCache& cache);
// Every segment freed, then reset.
void geo_plot_cache_clear(GeoPlotCache& cache);
void geo_plot_cache_destroy(GeoPlotCache& cache);
// After a plot: empty segments dropped, the others shrunk to what they hold.
void geo_plot_cache_compact(GeoPlotCache& cache);
// 1 when stored; 0 when there is no room (the cache is then marked overflowed).
int geo_plot_cache_put(const GeoPixel& p, GeoPlotCache& cache, bool move);
// The line from a to b: only b when the last entry is a's pixel, else a (a move) and b.
int geo_plot_cache_add_line(const GeoPixel& a, GeoPlotCache& cache, const GeoPixel& b);
int32_t geo_plot_cache_new_segment(GeoPlotCache& cache);
void geo_plot_cache_drop_segment(int32_t index, GeoPlotCache& cache);
void geo_plot_cache_read_at(GeoPlotCache& cache, int32_t segment, int32_t entry);
// The next pixel line from the read position: 1 with it, 0 at the end.
int geo_plot_cache_next_line(GeoPlotCache& cache, GeoPixelLine& out);
// Replays every line in the colour with the plane's line width.
void geo_plot_cache_draw(int colour, GeoPlotCache& cache, GeoPlane& plane);
// A complete plot that can be replayed in place of plotting again.
bool geo_plot_cache_usable(const GeoPlotCache& cache);

// --- Plotting
// -------------------------------------------------------------------------------------

// After each step of a walk: the piece from sample 0 to sample 1, or the two pieces around a
// break inside the step.
void geo_plot_step(int colour, GraphWalker& walker, GeoPlotCache* cache, GeoPlane& plane);
// The piece from (ta, xa, ya) to (tb, xb, yb), its non-finite ends moved delta inwards.
void geo_plot_segment(GraphWalker& walker, GeoNum ta, GeoNum xa, GeoNum ya, GeoNum tb, GeoNum xb,
                      GeoNum yb, int colour, GeoPlotCache* cache, GeoPlane& plane);
void geo_plot_around_break(GraphWalker& walker, const GeoNum& t_break, int colour,
                           GeoPlotCache* cache, GeoPlane& plane);
// 1 with the parameter of a break inside the current step.
int geo_find_break(GraphWalker& walker, GeoNum& t_break);
int geo_find_function_break(GraphWalker& walker, GeoNum& t_break);
int geo_find_curve_break(GraphWalker& walker, GeoNum& t_break);
// The slope test: the slope changes its sign at sample 1 by at least the threshold; the
// direction (+1 when the bend is downwards) and the measure |m|.
bool geo_slope_change_test(const GeoNum t[3], const GeoNum y[3], const GeoNum& threshold,
                           int32_t& direction, GeoNum& measure);
// The path turns back at sample 1.
bool geo_turn_back_test(const GeoNum x[3], const GeoNum y[3]);
// 1 when the chord from (x0, y0) to (x1, y1) meets the box (0 when a coordinate is undefined).
int geo_step_meets_box(const GeoNum& x0, const GeoNum& y0, const GeoNum& x1, const GeoNum& y1,
                       const GeoBox& box);
// The first call makes the box of the point, later ones grow it; answers 1.
int geo_box_add_point_started(const GeoNum& x, const GeoNum& y, GeoBox& box, bool& started);
// The same for a point whose coordinates are finite or infinite.
void geo_box_add_defined_point(const GeoNum& x, const GeoNum& y, bool& started, GeoBox& box);
