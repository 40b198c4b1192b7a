// GeoGraph, the plane with a window that also is a curve (declared in draw/geo_plane.h with the
// plane mapping): its window and steps, the axes with their ticks and values, the grid, the
// trace marker, and the walks along the curve that plot it, hit-test it, bound it and search it
// (through the graph walker and the numeric searches). Calculator thread only.
#include <algorithm>
#include <cstring>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_interp.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_search.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/graph_functions.h"
#include "apps/geometry/model/graph_walker.h"
#include "base/display.h"
#include "number/number_functions.h"

using namespace geo_ops;

namespace {

constexpr int kTickPixels = 3;
// Bounds the rows of the grid as well as the ticks of an axis.
constexpr int kMaxTicks = 1000;      // a window never needs more; guards a bad step
constexpr int kMaxGridColumns = 25;  // more columns than this draw no grid
constexpr int kGridColour = 3;       // cyan
constexpr int kAxisColour = 0;       // black
constexpr int kTraceDiscRadius = 2;
constexpr int kExponentMark = 0x0F;
constexpr uint8_t kCalcPlus = 0x89;
constexpr size_t kLabelText = 64;

const GeoNum& tenth() {
    static const GeoNum v = geo_num_from_text("0.1");
    return v;
}

const GeoNum& extent_limit() {
    static const GeoNum v = geo_num_from_int(100000);
    return v;
}

// Parses the text into a slot the caller owns and returns that slot. Callers bind the result to a
// static reference, so the text is parsed once; the slot must be static too and declared first, or
// the reference would dangle.
const GeoNum& from_text(const char* text, GeoNum& slot) {
    slot = geo_num_from_text(text);
    return slot;
}

bool finite(const GeoNum& x) {
    return geo_num_is_finite(x);
}

// geo_box_init takes left, right, top, bottom, so y_max goes in before y_min.
GeoBox window_box(const GeoGraph& g) {
    GeoBox box;
    geo_box_init(box, g.x_min, g.x_max, g.y_max, g.y_min);
    return box;
}

// A range held to +-100000 and at least 2e-4 wide (widened by 1e-4 on both sides).
GeoInterval held_range(const GeoInterval& range) {
    static GeoNum narrow_slot;
    static GeoNum margin_slot;
    static const GeoNum& narrow = from_text("2E-4", narrow_slot);
    static const GeoNum& margin = from_text("1E-4", margin_slot);
    // Clipping comes before the width test, so a range that the limit cuts down to a sliver is
    // widened as well. A constant value 1 gives 1..1 and leaves as 0.9999..1.0001, which a window
    // can be built on.
    GeoInterval r = geo_interval_intersect(range, GeoInterval{-extent_limit(), extent_limit()});
    if (r.hi - r.lo < narrow) r = GeoInterval{r.lo - margin, r.hi + margin};
    return r;
}

// The text of a tick's value: rounded to four places, trimmed.
void value_text(const GeoNum& v, char* out) {
    char text[GEO_NUM_TEXT_SIZE] = {};
    geo_num_to_text(std::span<char, GEO_NUM_TEXT_SIZE>(text), geo_num_round_step(4, v));
    geo_label_trim(text);
    // strncpy adds no terminator when the text fills the space, hence the explicit one; out must
    // hold kLabelText bytes.
    std::strncpy(out, text, kLabelText - 1);
    out[kLabelText - 1] = 0;
}

bool inside_pixels(const ZRRect& r, const GeoPlane& plane) {
    return r.left >= plane.pixels.left && r.top >= plane.pixels.top &&
           r.right <= plane.pixels.right && r.bottom <= plane.pixels.bottom;
}

// The value label at the outer end of a tick: left of a y-axis tick, below an x-axis tick.
void draw_tick_label(GeoPlane& plane, const GeoNum& v, const GeoNum& tick_length, bool y_axis) {
    char text[kLabelText];
    value_text(v, text);
    const int32_t w = geo_label_width(text);
    const GeoPoint anchor = y_axis ? GeoPoint{-tick_length, v} : GeoPoint{v, -tick_length};
    const GeoPixel p = GeoGraph::world_to_screen(plane, anchor);
    // Points too far off the screen are dropped before pixel arithmetic is done on them.
    if (!geo_pixel_in_reach(p)) return;
    const ZRRect r = y_axis ? ZRRect{p.x - w, p.y - 6, p.x, p.y + 7}
                            : ZRRect{p.x - w / 2, p.y + 2, p.x - w / 2 + w, p.y + 15};
    // A label is drawn only when its whole box lies in the plane's pixels, so none is cut at the
    // edge. The trace text is less strict and needs only to overlap them.
    if (inside_pixels(r, plane)) geo_draw_label_text(r, text, GEO_LABEL_STYLE_OBJECT, kAxisColour);
}

void draw_tick(GeoPlane& plane, const GeoNum& v, const GeoNum& tick_length, bool y_axis) {
    const GeoSegment s = y_axis ? GeoSegment{GeoPoint{-tick_length, v}, GeoPoint{GEO_ZERO, v}}
                                : GeoSegment{GeoPoint{v, -tick_length}, GeoPoint{v, GEO_ZERO}};
    geo_draw_segment(kAxisColour, s, plane);
}

// The tick values of an axis in drawing order: from 0 outwards (up, then down) when 0 lies
// inside, else from the first multiple of the step upwards. The first and last of each run are
// reported for the end labels.
template <typename Visit>
void walk_ticks(const GeoNum& step, const GeoNum& lower, const GeoNum& upper, Visit visit) {
    // A step that is not positive would not advance towards the bound, and a bound that is not
    // finite gives no usable end, so neither yields ticks.
    if (!(step > GEO_ZERO) || !finite(lower) || !finite(upper)) return;
    if (lower < GEO_ZERO && GEO_ZERO < upper) {
        GeoNum last{};
        bool any = false;
        for (int k = 1; k <= kMaxTicks; ++k) {
            // Multiplies anew for each tick instead of adding the step repeatedly, so rounding
            // errors do not build up. With step 5 and a window of -10..10 this run gives 5 alone,
            // since a tick on the bound itself is left out.
            const GeoNum v = num(k) * step;
            if (!(v < upper)) break;
            visit(v, false);
            last = v;
            any = true;
        }
        // The second call for the same value carries end = true. With 0 inside the window only the
        // outermost tick of each side is reported so, and 0 itself is not visited.
        if (any) visit(last, true);
        any = false;
        for (int k = 1; k <= kMaxTicks; ++k) {
            const GeoNum v = num(-k) * step;
            if (!(v > lower)) break;
            visit(v, false);
            last = v;
            any = true;
        }
        if (any) visit(last, true);
        return;
    }
    // Rounds up to the first multiple not below the lower bound: step 2 over 3..12 gives ceil(1.5)
    // * 2 = 4, then 6, 8 and 10, with 4 and 10 reported as ends. A lower bound that is itself a
    // multiple, 0 included, is visited.
    const GeoNum first = geo_num_ceil(lower / step) * step;
    GeoNum last{};
    bool any = false;
    for (int k = 0; k < kMaxTicks; ++k) {
        const GeoNum v = first + num(k) * step;
        if (!(v < upper)) break;
        visit(v, false);
        if (!any) visit(v, true);
        last = v;
        any = true;
    }
    if (any) visit(last, true);
}

// The length of a tick in world units: three pixels of the plane's x scale.
GeoNum tick_length(const GeoPlane& plane) {
    return num(kTickPixels) / plane.x_scale;
}

// The trace text at its placement by the trace point.
void draw_trace_text(GeoPlane& plane, const GeoPoint& at, const char* text) {
    // The code names the side of the point where the text goes: 0 above, 1 right, 2 below, 3 left,
    // 4 upper left, 5 upper right, 6 lower left, and anything else lower right. Each box is 13
    // pixels high and as wide as the text.
    const int code = geo_label_placement_auto(at, plane);
    const GeoPixel p = GeoGraph::world_to_screen(plane, at);
    if (!geo_pixel_in_reach(p)) return;
    const int32_t w = geo_label_width(text);
    const int32_t x = p.x;
    const int32_t y = p.y;
    ZRRect r{};
    switch (code) {
        case 0:
            r = ZRRect{x - w / 2, y - 17, x - w / 2 + w, y - 4};
            break;
        case 1:
            r = ZRRect{x + 4, y - 6, x + w + 4, y + 7};
            break;
        case 2:
            r = ZRRect{x - w / 2, y + 4, x - w / 2 + w, y + 17};
            break;
        case 3:
            r = ZRRect{x - w, y - 6, x, y + 7};
            break;
        case 4:
            r = ZRRect{x - w, y - 16, x, y - 3};
            break;
        case 5:
            r = ZRRect{x + 4, y - 16, x + w + 4, y - 3};
            break;
        case 6:
            r = ZRRect{x - w, y + 4, x, y + 17};
            break;
        default:
            r = ZRRect{x + 4, y + 4, x + w + 4, y + 17};
            break;
    }
    if (geo_rects_meet(r, plane.pixels)) {
        geo_draw_label_text(r, text, GEO_LABEL_STYLE_OBJECT, kAxisColour);
    }
}

// Adds as much of the text as fits and keeps the terminator. The buffer must already hold a
// terminated string, which is why the text builders set out[0] to 0 first.
void append(char* out, size_t size, const char* text) {
    const size_t at = std::strlen(out);
    if (at + 1 >= size) return;
    std::strncat(out, text, size - at - 1);
}

void coordinate_text(const GeoNum& v, char* out) {
    // A value that is not finite skips the rounding and goes to the text conversion as it is.
    const GeoNum shown = finite(v) ? geo_num_round_step(3, v) : v;
    geo_num_to_text(std::span<char, GEO_NUM_TEXT_SIZE>(out, GEO_NUM_TEXT_SIZE), shown);
}

// A coefficient of an equation text: 0 below 1e-4 in size, else rounded to four places.
GeoNum coefficient(const GeoNum& v) {
    static GeoNum small_slot;
    static const GeoNum& small = from_text("1E-4", small_slot);
    // Keeps rounding noise out of the equation: -0.00003 becomes 0 rather than a tiny number with
    // an exponent.
    if (abs(v) < small) return GEO_ZERO;
    return finite(v) ? geo_num_round_step(4, v) : v;
}

void coefficient_text(const GeoNum& v, char* out) {
    geo_num_to_text(std::span<char, GEO_NUM_TEXT_SIZE>(out, GEO_NUM_TEXT_SIZE), v);
}

}  // namespace

// --- Construction and state --------------------------------------------------------------------

GeoGraph::GeoGraph()
    : x_min(geo_num_from_int(-10)),
      x_max(geo_num_from_int(10)),
      y_min(geo_num_from_int(-10)),
      y_max(geo_num_from_int(10)),
      x_tick(GEO_ZERO),
      y_tick(GEO_ZERO),
      trace{GEO_ZERO, GEO_ZERO},
      parameter(GEO_ZERO),
      walk_step(GEO_ZERO),
      pixel_size(GEO_ZERO),
      grid_spacing(GEO_ZERO) {
    // The mask keeps bits 0, 4 and 10 to 15 of the flags and clears the others, then the axes are
    // switched on.
    flags = static_cast<uint16_t>((flags & 0xFC11) | GEO_GRAPH_AXES);
    // Needs the four window bounds set above. For -10..10 it gives ticks of 5 and a walk step of
    // 0.5.
    recompute_steps();
    // Zero stands for not yet plotted: plot sets the real size, and until then meets_box takes its
    // tolerance from the box instead.
    pixel_size = GEO_ZERO;
}

GeoGraph::~GeoGraph() = default;

// The trace point, its parameter and the flag that calls it valid are copied together, so they
// still agree. pixel_size and grid_spacing keep this graph's own values.
void GeoGraph::copy_state(const GeoGraph& other) {
    x_min = other.x_min;
    x_max = other.x_max;
    y_min = other.y_min;
    y_max = other.y_max;
    walk_step = other.walk_step;
    flags = other.flags;
    x_tick = other.x_tick;
    y_tick = other.y_tick;
    trace = other.trace;
    parameter = other.parameter;
}

// Picks a step of 1, 2 or 5 times a power of ten, sized to leave a handful of ticks in the
// interval. An interval with no positive, finite width gets a step of 1.
GeoNum geo_tick_step(const GeoInterval& interval) {
    static GeoNum quarter_slot;
    static const GeoNum& quarter = from_text("0.25", quarter_slot);
    const GeoNum r = interval.hi - interval.lo;
    GeoNum l = quarter * r;
    // number_log10 replaces l by its logarithm and returns non-zero on failure, so from here on l
    // is the logarithm of a quarter of the width.
    if (!finite(l) || !(l > GEO_ZERO) || number_log10(l) != 0) return GEO_ONE;
    // p is the power of ten at or below a quarter of the width, so the width is at least 4 and
    // less than 40 times p.
    const GeoNum p = geo_num_pow(geo_num_from_int(10), geo_num_floor(l));
    // The small subtraction keeps a width of exactly 10p or 5p in the lower class. A width of 20
    // has p = 1 and q just under 20, so the step is 5; a width of 10 has q just under 10 and gets
    // 2; a width of 4 gets 1.
    const GeoNum q = r / p - GEO_TOLERANCE;
    if (q > num(10)) return num(5) * p;
    if (q > num(5)) return num(2) * p;
    return p;
}

void GeoGraph::recompute_steps() {
    x_tick = geo_tick_step(x_range());
    y_tick = geo_tick_step(y_range());
    walk_step = tenth() * x_tick;
    // A very narrow window would make the walk step vanish, so it falls back to 0.1.
    if (walk_step < GEO_TOLERANCE) walk_step = tenth();
}

// Ticks and walk step are derived from the bounds, so changing the window through the setters
// keeps them in step; code that writes x_min or x_max directly has to call recompute_steps itself.
void GeoGraph::set_x_range(const GeoInterval& interval) {
    x_min = interval.lo;
    x_max = interval.hi;
    recompute_steps();
}

void GeoGraph::set_y_range(const GeoInterval& interval) {
    y_min = interval.lo;
    y_max = interval.hi;
    recompute_steps();
}

void GeoGraph::set_grid_mode(int mode) {
    // Replaces the grid bits alone; bits of the mode that do not fit the mask are dropped instead
    // of spilling into other flags.
    flags = static_cast<uint16_t>((flags & ~GEO_GRAPH_GRID_MASK) |
                                  ((mode << GEO_GRAPH_GRID_SHIFT) & GEO_GRAPH_GRID_MASK));
}

void GeoGraph::zoom_x_interval(GeoInterval& interval) {
    static GeoNum factor_slot;
    static const GeoNum& factor = from_text("1.3", factor_slot);
    interval = geo_interval_scale(factor, interval);
}

void GeoGraph::zoom_y_interval(GeoInterval& interval) {
    static GeoNum factor_slot;
    static const GeoNum& factor = from_text("1.3", factor_slot);
    interval = geo_interval_scale(factor, interval);
}

// Sets point, parameter and valid flag together, since draw_trace_tangent takes the slope from the
// parameter but the disc from the point. The values are not tested here; draw_trace skips a point
// that is not finite.
int GeoGraph::set_trace_point(const GeoNum& t) {
    trace = GeoPoint{x_at(t), y_at(t)};
    set_parameter(t);
    flags |= GEO_GRAPH_TRACE_VALID;
    return GEO_GRAPH_TRACE_VALID;
}

// --- Fitting --------------------------------------------------------------------------------

void GeoGraph::fit_plane(GeoPlane& plane, GeoGraph& graph) {
    GeoBox box = window_box(graph);
    // A window with almost no width or height would give no usable scale, so the box is given some
    // extent before either mapping is set up.
    if (box.right - box.left < GEO_TOLERANCE || box.top - box.bottom < GEO_TOLERANCE) {
        geo_box_ensure_extent(box);
    }
    if ((graph.flags & GEO_GRAPH_COMMON_SCALE) != 0) {
        fit_window(plane, box);
    } else {
        set_window_scales(plane, box);
    }
    // The plane may settle on another window than the one asked for, for instance to keep a common
    // scale. The graph takes it over so that axes, ticks and curve use the same bounds as the
    // pixel mapping.
    graph.x_min = plane.window.left;
    graph.x_max = plane.window.right;
    graph.y_min = plane.window.bottom;
    graph.y_max = plane.window.top;
    graph.recompute_steps();
}

void GeoGraph::fit_to_extent(GeoGraph& graph) {
    GeoInterval x{GEO_ZERO, GEO_ONE};
    GeoInterval y{GEO_ZERO, GEO_ONE};
    graph.extent(x, y);
    // If either range is unusable the window is left wholly as it was, rather than being fitted in
    // one direction only.
    if (!geo_interval_usable(x) || !geo_interval_usable(y)) return;
    // The margin of factor 1.3 is put on before the ranges are stored, so the steps computed by
    // the setters suit the final window.
    graph.zoom_x_interval(x);
    graph.zoom_y_interval(y);
    graph.set_x_range(x);
    graph.set_y_range(y);
}

void GeoGraph::extent(GeoInterval& x, GeoInterval& y) {
    SCGraphX fx(*this);
    SCGraphY fy(*this);
    const GeoInterval d = domain();
    // Both ranges are taken over the whole parameter domain and then held, so a curve that runs
    // off to very large values still yields a window within 100000 of zero, give or take the small
    // margin.
    x = held_range(geo_func_value_range(fx, d, GEO_ZERO));
    y = held_range(geo_func_value_range(fy, d, GEO_ZERO));
}

// --- The picture ------------------------------------------------------------------------------

void GeoGraph::redraw(GeoPlane& plane) {
    // The grid goes first so that axes and labels are drawn over it.
    if (grid_mode() != 0) draw_grid(plane);
    if ((flags & GEO_GRAPH_AXES) != 0) draw_axes(plane);
    if ((flags & GEO_GRAPH_ALL_LABELS) != 0) draw_labels(plane);
}

void GeoGraph::redraw_all(GeoPlane& plane) {
    // Must come first, because the drawing below maps through the plane's window and scales and
    // reads the graph's bounds and ticks.
    fit_plane(plane, *this);
    disp_fill_content(COLOR_WHITE);
    draw_background(plane);
    draw_areas(plane);
    redraw(plane);
    // The value 3 asks for both parts of the trace: bit 1 is the marker, bit 2 the text.
    draw_trace(plane, 3);
    update(plane);
}

void GeoGraph::draw_axes(GeoPlane& plane) {
    plane.line_width = 1;
    geo_draw_segment(kAxisColour, GeoSegment{GeoPoint{x_min, GEO_ZERO}, GeoPoint{x_max, GEO_ZERO}},
                     plane);
    geo_draw_segment(kAxisColour, GeoSegment{GeoPoint{GEO_ZERO, y_max}, GeoPoint{GEO_ZERO, y_min}},
                     plane);
    draw_ticks(plane);
}

void GeoGraph::draw_ticks(GeoPlane& plane) {
    const GeoNum length = tick_length(plane);
    // End labels are drawn in the same walk as the marks: each tick is visited once for its mark,
    // and the end visits add a label only. The value 0 gets none, as the axes cross there.
    const bool end_labels = (flags & GEO_GRAPH_END_LABELS) != 0;
    for (const bool y_axis : {true, false}) {
        const GeoNum& step = y_axis ? y_tick : x_tick;
        const GeoNum& lower = y_axis ? y_min : x_min;
        const GeoNum& upper = y_axis ? y_max : x_max;
        walk_ticks(step, lower, upper, [&](const GeoNum& v, bool end) {
            if (!end) {
                draw_tick(plane, v, length, y_axis);
            } else if (end_labels && !geo_num_equal(v, GEO_ZERO)) {
                draw_tick_label(plane, v, length, y_axis);
            }
        });
    }
}

void GeoGraph::draw_labels(GeoPlane& plane) {
    const GeoNum length = tick_length(plane);
    for (const bool y_axis : {true, false}) {
        const GeoNum& step = y_axis ? y_tick : x_tick;
        const GeoNum& lower = y_axis ? y_min : x_min;
        const GeoNum& upper = y_axis ? y_max : x_max;
        walk_ticks(step, lower, upper, [&](const GeoNum& v, bool end) {
            if (!end && !geo_num_equal(v, GEO_ZERO)) draw_tick_label(plane, v, length, y_axis);
        });
    }
}

void GeoGraph::draw_grid(GeoPlane& plane) {
    const GeoNum& g = grid_spacing;
    if (!finite(g) || !(g > GEO_ZERO)) return;
    const GeoBox& w = plane.window;
    // Starts at the multiple of the spacing nearest to the window's edge, which may lie up to half
    // a spacing outside: with spacing 3 a left edge of -11 starts at -12, one of -10 at -9.
    const GeoNum fx = g * geo_num_floor(w.left / g + GEO_HALF);
    const GeoNum fy = g * geo_num_floor(w.bottom / g + GEO_HALF);
    // Draws nothing when the columns would be too dense. Over -10..10 a spacing of 1 passes, as 10
    // < -10 + 25; a spacing of 0.5 reaches only 2.5 and is refused.
    if (!(w.right < fx + num(kMaxGridColumns) * g)) return;
    const int mode = grid_mode();
    if (mode == GEO_GRAPH_GRID_DOTS) {
        // Larger dots are used when fewer than eight spacings fit across the window.
        const int size = w.right - w.left < num(8) * g ? 2 : 1;
        for (int i = 0; i <= kMaxGridColumns; ++i) {
            const GeoNum x = fx + num(i) * g;
            if (!(x <= w.right)) break;
            for (int j = 0; j < kMaxTicks; ++j) {
                const GeoNum y = fy + num(j) * g;
                if (!(y <= w.top)) break;
                geo_draw_point_dot(size, plane, GeoPoint{x, y}, kGridColour);
            }
        }
    } else if (mode == GEO_GRAPH_GRID_LINES) {
        for (int i = 0; i <= kMaxGridColumns; ++i) {
            const GeoNum x = fx + num(i) * g;
            if (!(x <= w.right)) break;
            geo_draw_segment(kGridColour, GeoSegment{GeoPoint{x, w.bottom}, GeoPoint{x, w.top}},
                             plane);
        }
        for (int j = 0; j < kMaxTicks; ++j) {
            const GeoNum y = fy + num(j) * g;
            if (!(y <= w.top)) break;
            geo_draw_segment(kGridColour, GeoSegment{GeoPoint{w.left, y}, GeoPoint{w.right, y}},
                             plane);
        }
    }
}

// Shortens the exponent form of a number in place and leaves a text without the exponent mark
// alone. Writing E for the mark, 2.E+05 becomes 2E+05, then 2E05, then 2E5.
void geo_label_trim(char* text) {
    char* mark = std::strchr(text, kExponentMark);
    if (mark == nullptr) return;
    if (mark > text && mark[-1] == '.') std::memmove(mark - 1, mark, std::strlen(mark) + 1);
    size_t n = std::strlen(text);
    if (n >= 3 && static_cast<uint8_t>(text[n - 3]) == kCalcPlus) {
        // Moves the two exponent digits and the terminator over the plus sign, which is why three
        // bytes are moved and the length is taken again afterwards.
        std::memmove(text + n - 3, text + n - 2, 3);
        n = std::strlen(text);
    }
    if (n >= 2 && text[n - 2] == '0') std::memmove(text + n - 2, text + n - 1, 2);
}

// --- Trace ------------------------------------------------------------------------------------

void GeoGraph::draw_trace(GeoPlane& plane, int parts) {
    // Tracing must be switched on and the point must be valid; the point must also be finite and
    // inside the plane's window, or neither marker nor text is drawn.
    if ((flags & GEO_GRAPH_TRACING) == 0 || (flags & GEO_GRAPH_TRACE_VALID) == 0) return;
    if (!finite(trace.x) || !finite(trace.y)) return;
    if (geo_box_contains_point(plane.window, trace) == 0) return;
    switch (trace_kind()) {
        case 0:
            draw_trace_point(plane, parts);
            break;
        case 1:
            draw_trace_tangent(plane, parts);
            break;
        default:
            break;
    }
}

void GeoGraph::draw_trace_point(GeoPlane& plane, int parts) {
    if ((parts & 1) != 0) {
        const GeoPixel p = world_to_screen(plane, trace);
        geo_fill_disc(plane, p.x, p.y, kTraceDiscRadius, kAxisColour, 0, 0);
    }
    if ((parts & 2) != 0) {
        char text[kLabelText];
        geo_trace_point_text(trace, text, sizeof text);
        draw_trace_text(plane, trace, text);
    }
}

void GeoGraph::draw_trace_tangent(GeoPlane& plane, int parts) {
    GeoNum a;
    GeoNum b;
    GeoNum c;
    // Works from the stored parameter, not from the trace point, so the two must have been set
    // together as set_trace_point and find_nearest do.
    geo_graph_tangent(*this, parameter, a, b, c);
    if ((parts & 1) != 0) {
        geo_draw_line_through(GeoLine{a, b, c}, plane, kAxisColour);
        const GeoPixel p = world_to_screen(plane, trace);
        geo_fill_disc(plane, p.x, p.y, kTraceDiscRadius, kAxisColour, 0, 0);
    }
    if ((parts & 2) != 0) {
        char text[kLabelText];
        geo_plane_line_equation_text(a, b, c, text, sizeof text);
        draw_trace_text(plane, trace, text);
    }
}

// Gives a text such as (1.5,2), with coordinates rounded to three places. It is cut to fit when
// the buffer is short, and a size of 0 leaves the buffer untouched.
void geo_trace_point_text(const GeoPoint& p, char* out, size_t size) {
    if (size == 0) return;
    out[0] = 0;
    char x[GEO_NUM_TEXT_SIZE];
    char y[GEO_NUM_TEXT_SIZE];
    coordinate_text(p.x, x);
    coordinate_text(p.y, y);
    append(out, size, "(");
    append(out, size, x);
    append(out, size, ",");
    append(out, size, y);
    append(out, size, ")");
}

void geo_plane_line_equation_text(const GeoNum& a, const GeoNum& b, const GeoNum& c, char* out,
                                  size_t size) {
    if (size == 0) return;
    out[0] = 0;
    const GeoNum ka = coefficient(a);
    const GeoNum kb = coefficient(b);
    const GeoNum kc = coefficient(c);
    char text[GEO_NUM_TEXT_SIZE];
    coefficient_text(ka, text);
    append(out, size, text);
    append(out, size, "X");
    // A plus is written only before a positive coefficient, because a negative one brings its own
    // sign: 0.6, -0.8 and 0.2 give a text of the form 0.6X-0.8Y+0.2.
    if (kb > GEO_ZERO) append(out, size, "+");
    coefficient_text(kb, text);
    append(out, size, text);
    append(out, size, "Y");
    if (kc > GEO_ZERO) append(out, size, "+");
    coefficient_text(kc, text);
    append(out, size, text);
}

void geo_graph_tangent(GeoGraph& graph, const GeoNum& t, GeoNum& a, GeoNum& b, GeoNum& c) {
    SCGraphX fx(graph);
    SCGraphY fy(graph);
    SCApproximateDerivative dx(fx, 1);
    SCApproximateDerivative dy(fy, 1);
    const GeoNum xd = dx.evaluate(t);
    const GeoNum yd = dy.evaluate(t);
    const GeoNum x = graph.x_at(t);
    const GeoNum y = graph.y_at(t);
    // Dividing by the length of the derivative makes (a, b) a unit normal of the tangent, and c is
    // chosen so that the curve point satisfies aX + bY + c = 0. A derivative of (3, 4) at the
    // point (1, 2) gives n = 5, a = -0.8, b = 0.6 and c = -0.4.
    const GeoNum n = sqrt(xd * xd + yd * yd);
    a = -yd / n;
    b = xd / n;
    c = -(b * y + a * x);
}

// --- Walks along the curve ---------------------------------------------------------------------

void GeoGraph::update(GeoPlane& plane) {
    plot(*this, plane, nullptr, 0);
}

void GeoGraph::plot(GeoGraph& graph, GeoPlane& plane, GeoPlotCache* cache, int colour) {
    static GeoNum edge_slot;
    static GeoNum walk_slot;
    static const GeoNum& edge = from_text("0.05", edge_slot);
    static const GeoNum& walk = from_text("0.005", walk_slot);
    // Stored in the graph, not just used here: later calls of meets_box derive their tolerance
    // from the scale of the last plot.
    graph.pixel_size = GEO_ONE / plane.x_scale;
    const GeoNum delta = edge * graph.pixel_size;
    const GeoInterval d = graph.domain();
    if (!finite(d.lo) || !finite(d.hi) || !(d.hi > d.lo)) return;
    // Replaces the step that recompute_steps derived from the ticks by 1/200 of the domain, so
    // -10..10 is walked with a step of 0.1.
    graph.walk_step = walk * (d.hi - d.lo);
    GraphWalker walker(plane, graph.walk_step, graph, d, delta);
    // A continuous curve gets one pixel as the walker's least step; for other curves no such limit
    // is set.
    if (graph.is_continuous() == 1 && graph.pixel_size > GEO_ZERO) {
        walker.set_min_step(graph.pixel_size);
    }
    while (walker.step()) geo_plot_step(colour, walker, cache, plane);
}

int GeoGraph::meets_box(const GeoBox& box) {
    static GeoNum walk_slot;
    static const GeoNum& walk = from_text("0.02", walk_slot);
    const GeoNum width = box.right - box.left;
    // A tenth of a pixel once the curve has been plotted, otherwise a hundredth of the box's
    // width. The walk step is also tied to the box, at 0.02 of its width, so a smaller box is
    // searched more finely.
    const GeoNum tolerance =
        pixel_size > GEO_ZERO ? tenth() * pixel_size : tenth() * tenth() * width;
    const GeoInterval d = domain();
    if (!finite(d.lo) || !finite(d.hi) || !(d.hi > d.lo) || !(width > GEO_ZERO)) return 0;
    GraphWalker walker(tolerance, walk * width, *this, d, tolerance, box);
    if (is_continuous() == 1 && pixel_size > GEO_ZERO) walker.set_min_step(pixel_size);
    return walk_meets_box(walker, box);
}

// Returns 1 at the first piece of the curve that meets the box and 0 when the walk ends without
// one.
int GeoGraph::walk_meets_box(GraphWalker& walker, const GeoBox& box) {
    while (walker.step()) {
        // Such a step is not tested against the box; the walker is put in mode 2 and the walk goes
        // on.
        if (walker.count_defined() != 0) {
            walker.set_mode(2);
            continue;
        }
        // A step holds three points, so two chords are tested: first to middle and middle to last.
        for (int i = 0; i < 2; ++i) {
            if (geo_step_meets_box(walker.xs[i], walker.ys[i], walker.xs[i + 1], walker.ys[i + 1],
                                   box) != 0) {
                return 1;
            }
        }
    }
    return 0;
}

void GeoGraph::bounding_box(int& found, GeoGraph& graph, GeoBox& out) {
    // Cleared before any early return, so the caller can rely on it; out is meaningful only when
    // it comes back as 1.
    found = 0;
    const GeoInterval d = graph.domain();
    if (!finite(d.lo) || !finite(d.hi) || !(d.hi > d.lo)) return;
    const GeoNum tolerance = tenth() * (graph.x_max - graph.x_min);
    GraphWalker walker(tolerance, tenth() * (d.hi - d.lo), graph, d, tolerance, window_box(graph));
    bool started = false;
    // The loop adds just the middle point of each step, so the start of the domain is added by
    // itself. An undefined start is allowed here, and started records whether a point has been
    // taken yet.
    geo_box_add_defined_point(graph.x_at(d.lo), graph.y_at(d.lo), started, out);
    while (walker.step()) geo_box_add_defined_point(walker.xs[1], walker.ys[1], started, out);
    found = started ? 1 : 0;
}

int GeoGraph::visible_extent(GeoBox& out) {
    static GeoNum walk_slot;
    static const GeoNum& walk = from_text("0.05", walk_slot);
    const GeoInterval d = domain();
    const GeoPoint start{x_at(d.lo), y_at(d.lo)};
    // Unlike bounding_box, this refuses a curve whose first point is not finite, because the box
    // is begun from that point. The box is left unwritten on such a return.
    if (!finite(start.x) || !finite(start.y)) return 0;
    if (!finite(d.hi) || !(d.hi > d.lo)) return 0;
    const GeoBox window = window_box(*this);
    const GeoNum tolerance = tenth() * tenth() * (x_max - x_min);
    GraphWalker walker(tolerance, walk * (d.hi - d.lo), *this, d, tolerance, window);
    geo_box_clear(out);
    geo_box_add_point(out, start);
    while (walker.step()) {
        if (finite(walker.xs[1]) && finite(walker.ys[1])) {
            geo_box_add_point(out, GeoPoint{walker.xs[1], walker.ys[1]});
        }
    }
    const GeoNum height = window.top - window.bottom;
    // Keeps the result no taller than the window by holding on to the end that is in view. In a
    // window of -10..10, a curve over -4..30 keeps -4 and ends at 16, and one over -30..5 keeps 5
    // and starts at -15.
    if (out.top - out.bottom > height) {
        if (out.bottom > window.bottom) {
            out.top = out.bottom + height;
        } else if (window.top > out.top) {
            out.bottom = out.top - height;
        } else {
            // The curve reaches both the lower and the upper edge, so the whole window is taken,
            // its left and right sides included.
            out = window;
        }
    }
    return 1;
}

void GeoGraph::defined_domain(const GeoNum& tolerance, GeoGraph& graph, GeoInterval& out) {
    SCGraphX fx(graph);
    out = geo_defined_interval(fx, graph.domain(), tolerance);
    // For a curve not reported as continuous the y function is examined too, and the result is the
    // part of the domain where both hold; otherwise x alone decides.
    if (graph.is_continuous() == 0) {
        SCGraphY fy(graph);
        out = geo_interval_intersect(out, geo_defined_interval(fy, graph.domain(), tolerance));
    }
}

// --- Searches ---------------------------------------------------------------------------------

int GeoGraph::find_root(GeoNum& t) {
    static GeoNum tol_slot;
    static const GeoNum& relative = from_text("1E-6", tol_slot);
    const GeoInterval d = domain();
    SCGraphY fy(*this);
    // The parameter tolerance is relative to the domain, so -10..10 is searched down to 2e-5. The
    // root is one of y as a function of the parameter, and t receives it.
    BisectionRootFinder finder(d, GEO_TOLERANCE, (d.hi - d.lo) * relative, fy);
    return geo_root_find(finder, t);
}

// The sign is passed straight to the finder; find_nearest uses -1 for its search of the least
// distance. The extreme value itself is dropped, and the caller gets the parameter and the
// search's code.
int GeoGraph::find_minimum(int32_t sign, GeoNum& t) {
    static GeoNum tol_slot;
    static const GeoNum& relative = from_text("1E-6", tol_slot);
    const GeoInterval d = domain();
    SCGraphY fy(*this);
    GoldenSectionMinFinder finder(d, (d.hi - d.lo) * relative, fy, sign);
    GeoNum value;
    return geo_min_search(value, finder, t);
}

void GeoGraph::find_nearest() {
    static GeoNum tol_slot;
    static const GeoNum& relative = from_text("0.02", tol_slot);
    const GeoInterval d = domain();
    // The distance is measured from the present trace point, so trace must not be changed until
    // the search is over.
    SCGraphDist distance(*this, trace);
    // The tolerance is coarse, 0.02 of the domain, or 0.4 for -10..10, against 1e-6 in the other
    // searches.
    GoldenSectionMinFinder finder(d, (d.hi - d.lo) * relative, distance, -1);
    GeoNum value;
    GeoNum t = parameter;
    const int code = geo_min_search(value, finder, t);
    // Point and parameter are updated together whatever the outcome; the flag alone tells whether
    // they count. A failed search clears it, and draw_trace then shows nothing until a point is
    // set again.
    trace = GeoPoint{x_at(t), y_at(t)};
    set_parameter(t);
    if (code == GEO_SEARCH_FOUND) {
        flags |= GEO_GRAPH_TRACE_VALID;
    } else {
        flags &= static_cast<uint16_t>(~GEO_GRAPH_TRACE_VALID);
    }
}
