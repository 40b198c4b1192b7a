// The coordinate plane of Geometry drawing: GeoPlane maps a world window (geometry numbers)
// onto a rectangle of pixels of the content area (x 0..383, y 0..191, display row y + 24), and
// GeoGraph is the base of everything that is drawn as a plane with a window onto it: its static
// operations map between world and pixels through a plane, and its virtual operations give a
// curve by a parameter (x_at, y_at), which the walkers of the model follow.
//
// The view, the function-graph and point-plot renderers derive from GeoGraph where the document
// and its views are built. Nothing here draws; geo_draw.h does. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/kernel/geo_records.h"

// A rectangle of pixels, all four bounds inclusive.
struct ZRRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    // Adds dx to left and right and dy to top and bottom.
    void offset(int32_t dx, int32_t dy);
};
static_assert(sizeof(ZRRect) == 16);

struct GeoPixel {
    int32_t x;
    int32_t y;
};

// Two world corners (x1, y1) and (x2, y2), stored x1, x2, y1, y2.
struct GeoRect {
    GeoNum x1;
    GeoNum x2;
    GeoNum y1;
    GeoNum y2;
};
static_assert(sizeof(GeoRect) == 48);

struct GeoPixelLine {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

// Drawing modes of a plane the objects ask about (the application keeps a copy of its
// interaction mode in the plane).
constexpr uint16_t GEO_MODE_AREA_CALC = 16;      // area calculation
constexpr uint16_t GEO_MODE_PENDING_ANGLE = 17;  // an attached angle being placed
constexpr uint16_t GEO_MODE_PICTURE = 18;        // drawing for a stored picture

struct GeoPlane {
    uint8_t line_width;  // pixels, 1 after initialisation
    ZRRect pixels;       // the drawing area
    GeoBox window;       // the world rectangle the pixel rectangle shows
    GeoNum x_scale;      // pixels per world unit
    GeoNum y_scale;
    GeoNum origin_x;  // world x at pixel column 0
    GeoNum origin_y;  // world y at pixel row 0
    uint16_t mode;
};

// Flag bits of GeoGraph::flags.
constexpr uint16_t GEO_GRAPH_AXES = 0x0001;        // the axes are drawn
constexpr uint16_t GEO_GRAPH_ALL_LABELS = 0x0002;  // every tick of both axes gets its value
constexpr uint16_t GEO_GRAPH_GRID_MASK = 0x000C;   // 0 no grid, 1 dots, 2 lines
constexpr int GEO_GRAPH_GRID_SHIFT = 2;
constexpr uint16_t GEO_GRAPH_END_LABELS = 0x0010;    // the outermost ticks get their values
constexpr uint16_t GEO_GRAPH_COMMON_SCALE = 0x0020;  // one scale for x and y
constexpr uint16_t GEO_GRAPH_TRACING = 0x0040;
constexpr uint16_t GEO_GRAPH_TRACE_VALID = 0x0080;
constexpr uint16_t GEO_GRAPH_TRACE_KIND_MASK = 0x0300;  // 0 point, 1 tangent line
constexpr int GEO_GRAPH_TRACE_KIND_SHIFT = 8;
constexpr int GEO_GRAPH_GRID_DOTS = 1;
constexpr int GEO_GRAPH_GRID_LINES = 2;

struct GeoPlotCache;
class GraphWalker;

// A plane with a window onto it that also is a curve: the parameter t runs over the domain and
// (x_at (t), y_at (t)) is the curve's point. The window (an x and a y interval), the tick steps
// of the axes, the grid spacing and the trace state live here; pixels never do: every drawing
// operation receives the GeoPlane that maps the window onto the content area.
//
// The static mapping operations are defined here in draw/ with the plane. Everything else is
// defined in the model beside the curve walker that plots and searches along the curve
// (model/geo_graph.cpp): a program that makes a GeoGraph links the Geometry model. The view of
// a document, the function-graph and point-plot renderers derive from it in document/.
class GeoGraph {
  public:
    // Window x -10 .. 10, y -10 .. 10; the axes on (flags 1); tick steps 5, walk step 0.5;
    // every other number 0.
    GeoGraph();
    virtual ~GeoGraph();
    GeoGraph(const GeoGraph&) = delete;
    GeoGraph& operator=(const GeoGraph&) = delete;

    // --- The curve --------------------------------------------------------------------------
    // The point at parameter t (t itself for both in the base).
    virtual GeoNum x_at(const GeoNum& t) { return t; }
    virtual GeoNum y_at(const GeoNum& t) { return t; }
    virtual GeoInterval y_range() { return GeoInterval{y_min, y_max}; }
    virtual GeoInterval x_range() { return GeoInterval{x_min, x_max}; }
    // The parameter's interval (the x interval in the base).
    virtual GeoInterval domain() { return x_range(); }
    // 1 when x is the parameter itself (a function graph), 0 for a curve whose x is a function of
    // t too.
    virtual int32_t is_continuous() { return 1; }
    // An extremum of y along the curve (sign -1 a minimum, +1 a maximum): 2 inside the domain,
    // 1 at one of its ends, with its parameter.
    virtual int find_minimum(int32_t sign, GeoNum& t);
    // A root of y along the curve: 2 found (with its parameter), 1 none.
    virtual int find_root(GeoNum& t);
    // The ranges of x_at and y_at over the domain (41 samples), held to +-100000 and at least
    // 2e-4 wide.
    virtual void extent(GeoInterval& x, GeoInterval& y);
    // Widen the x (respectively y) interval given by 1.3 about its middle.
    virtual void zoom_x_interval(GeoInterval& interval);
    virtual void zoom_y_interval(GeoInterval& interval);
    // Grid, axes and labels, drawn over what is there.
    virtual void redraw(GeoPlane& plane);
    virtual void draw_background(GeoPlane&) {}
    virtual void draw_areas(GeoPlane&) {}
    // The curve plotted in colour 0 (no plot cache).
    virtual void update(GeoPlane& plane);
    // The whole picture: the plane fitted, the content area white, background, areas, grid,
    // axes and labels, the trace marker and text, the curve.
    virtual void redraw_all(GeoPlane& plane);
    // The trace marker (parts bit 0) and its text (bit 1) when tracing is on and the trace point
    // is valid and inside the window.
    virtual void draw_trace(GeoPlane& plane, int parts);
    // The x interval; the steps recomputed.
    virtual void set_x_range(const GeoInterval& interval);
    // The trace point at t (valid from then on), t the parameter; answers 128.
    virtual int set_trace_point(const GeoNum& t);
    // 1 when the curve passes through the world box.
    virtual int meets_box(const GeoBox& box);
    virtual void set_parameter(const GeoNum& t) { parameter = t; }
    // A new renderer of the same curve (none in the base).
    virtual GeoGraph* clone() { return nullptr; }
    // The trace point moved to the nearest point of the curve; not valid when that is an end
    // of the domain.
    virtual void find_nearest();
    // The box of the curve within the window: 1 when the curve starts at a finite point.
    virtual int visible_extent(GeoBox& out);

    // --- Window and steps -------------------------------------------------------------------
    void set_y_range(const GeoInterval& interval);
    // Both tick steps from their intervals (geo_tick_step), the walk step a tenth of the x tick
    // step (0.1 when that is below 1e-10).
    void recompute_steps();
    // The window, the walk step, the flags, the tick steps, the trace point and the parameter of
    // the other graph (not its pixel size or grid spacing).
    void copy_state(const GeoGraph& other);
    int grid_mode() const { return (flags & GEO_GRAPH_GRID_MASK) >> GEO_GRAPH_GRID_SHIFT; }
    void set_grid_mode(int mode);
    int trace_kind() const {
        return (flags & GEO_GRAPH_TRACE_KIND_MASK) >> GEO_GRAPH_TRACE_KIND_SHIFT;
    }

    // The plane's window from the graph's (one common scale with flag bit 5, else separate
    // scales; a window narrower than 1e-10 widened first), and the adjusted window back.
    static void fit_plane(GeoPlane& plane, GeoGraph& graph);
    // The curve walked and drawn in the colour through the plane, its pixels kept in the cache
    // when one is given.
    static void plot(GeoGraph& graph, GeoPlane& plane, GeoPlotCache* cache, int colour);
    // The box of the points along the curve within the window (flag: whether there was one).
    static void bounding_box(int& found, GeoGraph& graph, GeoBox& out);
    // The part of the domain where the curve is defined (within the tolerance).
    static void defined_domain(const GeoNum& tolerance, GeoGraph& graph, GeoInterval& out);
    // The window becomes the curve's extent widened by the two zoom operations (x (0, 1) and
    // y (0, 1) when the extent is not usable).
    static void fit_to_extent(GeoGraph& graph);

    // --- Drawing parts of the picture -------------------------------------------------------
    void draw_axes(GeoPlane& plane);
    void draw_ticks(GeoPlane& plane);
    void draw_labels(GeoPlane& plane);
    void draw_grid(GeoPlane& plane);
    void draw_trace_point(GeoPlane& plane, int parts);
    void draw_trace_tangent(GeoPlane& plane, int parts);

    // --- Plane mapping ------------------------------------------------------------------------
    // World to pixel: differences from the origin times the scales (y downwards), the
    // round-off tail cleaned, rounded half away from zero; beyond 32 bits 2147483647 or
    // -2147483647.
    static GeoPixel world_to_screen(const GeoPlane& plane, const GeoPoint& p);
    static GeoPoint screen_to_world(const GeoPlane& plane, int32_t x, int32_t y);
    static GeoPixelLine segment_to_screen(const GeoPlane& plane, const GeoSegment& segment);
    // The pixels of the two corners: the first gives left and top, the other right and bottom.
    static ZRRect rect_to_screen(const GeoPlane& plane, const GeoRect& rect);
    // The world box of the pixel rectangle's corners (left, bottom) and (right, top).
    static GeoBox screen_rect_to_box(const GeoPlane& plane, const ZRRect& rect);
    // The origin so that the world point maps to the pixel.
    static void anchor_pixel(GeoPlane& plane, const GeoPoint& p, int32_t x, int32_t y);
    // The same with the pixel given as two numbers (a half pixel allowed).
    static void anchor_point(GeoPlane& plane, const GeoNum& x, const GeoNum& y, const GeoPoint& p);
    // One common scale for both axes: the box's centre at the rectangle's centre (only a pan
    // when the scales are equal and the box keeps the window's size).
    static void fit_window(GeoPlane& plane, const GeoBox& box);
    // Separate scales: the box fills the pixel rectangle.
    static void set_window_scales(GeoPlane& plane, const GeoBox& box);
    static void window_rect(GeoBox& out, const GeoPlane& plane);
    // 4 left of the window's middle, else 5; 2 more below its middle.
    static int label_quadrant(const GeoPlane& plane, const GeoPoint& p);

    GeoNum x_min;
    GeoNum x_max;
    GeoNum y_min;
    GeoNum y_max;
    uint16_t flags = 0;
    GeoNum x_tick;
    GeoNum y_tick;
    GeoPoint trace{};
    GeoNum parameter;
    GeoNum walk_step;
    // 1 / x scale of the plane of the last plot (0 until the first).
    GeoNum pixel_size;
    GeoNum grid_spacing;

  protected:
    // The walk of a hit test: 1 as soon as a step with all its samples defined meets the box (a
    // step with undefined samples restarts the walker's bracket).
    static int walk_meets_box(GraphWalker& walker, const GeoBox& box);
};

// The step of an axis's ticks for the interval: p = 10 ^ floor(log10 (r / 4)), r the width;
// 5 p when r / p exceeds 10 (less 1e-10), 2 p when it exceeds 5, else p.
GeoNum geo_tick_step(const GeoInterval& interval);
// "(x,y)" of the trace point, each coordinate rounded (4 significant places) when finite;
// undefined gives "Error".
void geo_trace_point_text(const GeoPoint& p, char* out, size_t size);
// "aX+bY+c" of a line, coefficients below 1e-4 in size taken as 0, the others rounded.
void geo_plane_line_equation_text(const GeoNum& a, const GeoNum& b, const GeoNum& c, char* out,
                                  size_t size);
// The tangent of the curve at t: (a, b, c) of a x + b y + c = 0 with (a, b) a unit normal.
void geo_graph_tangent(GeoGraph& graph, const GeoNum& t, GeoNum& a, GeoNum& b, GeoNum& c);
// Tick-value texts: "." before the exponent mark dropped, a positive exponent's plus sign and a
// leading exponent zero dropped.
void geo_label_trim(char* text);

// Line width 1, pixel rectangle 0, 0, 127, 63, the window fitted to the box, mode 1. The
// display is not touched.
void geo_view_init(GeoPlane& plane, const GeoBox& box);
// The plane of the whole content area (0, 0, 383, 191) showing the box with one scale.
void geo_plane_for_content(GeoPlane& plane, const GeoBox& box);
