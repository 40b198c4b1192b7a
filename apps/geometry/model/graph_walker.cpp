/*
 * Walks a graph three samples at a time, judges how strongly each step bends, finds breaks inside
 * it and draws the pieces while recording them as pixel polylines. The walker keeps xs and ys in
 * step with the base walker's samples, and both the bend test and the break searches read them.
 * Plotting a step first looks for a break, then draws either around it or just the first half of
 * the step. The cache packs points into heap segments: it is written through put and add_line, and
 * replayed from the start by draw.
 */
#include "apps/geometry/model/graph_walker.h"

#include <cstring>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_search.h"
#include "base/heap.h"

using namespace geo_ops;

namespace {

bool finite(const GeoNum& x) {
    return geo_num_is_finite(x);
}

// Finite or infinite.
bool defined(const GeoNum& x) {
    return geo_num_class(x) != GEO_UNDEFINED;
}

// Undefined is neither finite nor infinite, so !finite alone would not tell an asymptote from a
// point outside the domain.
bool infinite(const GeoNum& x) {
    return defined(x) && !finite(x);
}

// Smallest half-difference of slopes that makes a function step worth searching for a break.
// Slopes 12 and -8 give exactly 10 and still qualify.
const GeoNum& bend_threshold() {
    static const GeoNum value = geo_num_from_int(10);
    return value;
}

}  // namespace

// --- GraphWalker ---------------------------------------------------------------------------------

GraphWalker::GraphWalker(const GeoPlane& plane, const GeoNum& step, GeoGraph& g,
                         const GeoInterval& interval, const GeoNum& d)
    : graph(g), fx(g), fy(g), parametric(g.is_continuous() == 0 ? 1 : 0), delta(d) {
    // The accepted bend shrinks as the scale grows: an x_scale of 10 gives a band from 0.05 to
    // 0.25. The other constructor keeps the same 1 to 5 ratio.
    lower_bend = GEO_HALF / plane.x_scale;
    upper_bend = geo_num_from_text("2.5") / plane.x_scale;
    box = plane.window;
    set_up(interval, step);
}

GraphWalker::GraphWalker(const GeoNum& tolerance, const GeoNum& step, GeoGraph& g,
                         const GeoInterval& interval, const GeoNum& d, const GeoBox& b)
    : graph(g), fx(g), fy(g), parametric(g.is_continuous() == 0 ? 1 : 0), delta(d), box(b) {
    lower_bend = tolerance;
    upper_bend = num(5) * tolerance;
    set_up(interval, step);
}

void GraphWalker::set_up(const GeoInterval& interval, const GeoNum& step) {
    break_tolerance = geo_num_from_text("0.3") * delta;
    construct(true, step, interval.lo, interval.hi);
    // The low end goes in at index 2 through this class's set_sample, so xs[2] and ys[2] are
    // filled along with the parameter.
    set_sample(2, interval.lo);
}

// The coordinates must move with the base sample; otherwise classify and the break searches would
// pair a parameter with another sample's point.
void GraphWalker::copy_sample(int from, int to) {
    VariableStepWalker::copy_sample(from, to);
    xs[to] = xs[from];
    ys[to] = ys[from];
}

void GraphWalker::set_sample(int index, const GeoNum& t) {
    VariableStepWalker::set_sample(index, t);
    xs[index] = graph.x_at(t);
    ys[index] = graph.y_at(t);
}

// There is one saved copy, so a second save replaces the first. Parameters and coordinates are
// saved and restored together to stay matched.
void GraphWalker::save_position() {
    VariableStepWalker::save_position();
    std::memcpy(saved_xs_, xs, sizeof xs);
    std::memcpy(saved_ys_, ys, sizeof ys);
}

void GraphWalker::restore_position() {
    VariableStepWalker::restore_position();
    std::memcpy(xs, saved_xs_, sizeof xs);
    std::memcpy(ys, saved_ys_, sizeof ys);
}

// Returns a verdict rather than a count: 1 when no sample is finite, 0 when all three are, -1 for
// a mixture. An infinite coordinate counts as not finite, so one pole among three samples gives
// -1.
int GraphWalker::count_defined() const {
    int n = 0;
    for (int i = 0; i < 3; ++i) n += finite(xs[i]) && finite(ys[i]) ? 1 : 0;
    if (n == 0) return 1;
    return n == 3 ? 0 : -1;
}

// Mixed or wholly non-finite samples are decided by count_defined alone. Otherwise the result is 1
// below lower_bend, -1 above upper_bend and 0 between them, both limits included.
int GraphWalker::classify() {
    const int defined_samples = count_defined();
    if (defined_samples != 0) return defined_samples;
    // The bend is the middle sample's distance from the mean of its neighbours: heights 0, 3, 2
    // give |3 - 1| = 2. A parametric curve takes the larger of the x and y bends, since it can
    // turn in either direction.
    GeoNum bend = abs(ys[1] - (ys[0] + ys[2]) * GEO_HALF);
    if (parametric != 0) {
        const GeoNum across = abs(xs[1] - (xs[0] + xs[2]) * GEO_HALF);
        if (across > bend) bend = across;
    }
    if (bend < lower_bend) return 1;
    if (bend > upper_bend) return -1;
    return 0;
}

// A parametric step is visible if either of its two chords survives clipping. For a function only
// the sample heights are compared with the box, edges included, and x is not tested.
int GraphWalker::plot_step() const {
    if (parametric != 0) {
        for (int i = 0; i < 2; ++i) {
            int visible = 0;
            (void)geo_clip_segment(
                visible, GeoSegment{GeoPoint{xs[i], ys[i]}, GeoPoint{xs[i + 1], ys[i + 1]}}, box);
            if (visible != 0) return 1;
        }
        return 0;
    }
    for (const GeoNum& y : ys) {
        if (box.bottom <= y && y <= box.top) return 1;
    }
    return 0;
}

// --- Plot cache
// ------------------------------------------------------------------------------------

namespace {

// An entry holds x in bits 0 to 14, y in bits 15 to 29 and, in bit 30, the mark that starts a new
// polyline.
constexpr uint32_t kMove = 1u << 30;
constexpr uint32_t kField = 0x7FFF;

GeoPlotSegment* new_segment_record() {
    auto* s = static_cast<GeoPlotSegment*>(heap_alloc(sizeof(GeoPlotSegment)));
    if (s == nullptr) return nullptr;
    s->entries = static_cast<uint32_t*>(heap_alloc(sizeof(uint32_t) * GEO_PLOT_SEGMENT_ENTRIES));
    // The record is released when its entry array cannot be had, so callers get a complete segment
    // or null.
    if (s->entries == nullptr) {
        heap_free(s);
        return nullptr;
    }
    s->capacity = GEO_PLOT_SEGMENT_ENTRIES;
    // used is the index of the last entry, not a count, so -1 means empty and 0 means one entry.
    s->used = -1;
    return s;
}

void free_segment(GeoPlotSegment* s) {
    if (s == nullptr) return;
    heap_free(s->entries);
    heap_free(s);
}

int32_t sign_extend(uint32_t field) {
    // Bit 14 is the sign of a 15-bit field: 0x7FFF becomes 32767 - 32768 = -1.
    return (field & 0x4000) != 0 ? static_cast<int32_t>(field) - 0x8000
                                 : static_cast<int32_t>(field);
}

// The entry at a position, or false when the position holds none.
bool entry_at(const GeoPlotCache& cache, int32_t segment, int32_t entry, uint32_t& out) {
    // The negative checks matter because a reset cache has its write position at -1, and add_line
    // asks for that entry.
    if (segment < 0 || segment >= cache.segment_count) return false;
    const GeoPlotSegment* s = cache.segments[segment];
    if (entry < 0 || entry > s->used) return false;
    out = s->entries[entry];
    return true;
}

// One entry on from the read position (entry 0 of the next segment when this one is used up).
void advance_read(GeoPlotCache& cache) {
    ++cache.read_entry;
    // Crossing to the next segment here lets a line start in one segment and end in the next. If
    // that segment is empty, entry_at fails and reading stops.
    if (cache.read_segment < cache.segment_count &&
        cache.read_entry > cache.segments[cache.read_segment]->used) {
        ++cache.read_segment;
        cache.read_entry = 0;
    }
}

}  // namespace

// Coordinates from -16384 to 16383 survive packing; others wrap, so 20000 unpacks as -12768. The
// point (-1, 2) with a move packs to 0x40017FFF.
uint32_t geo_plot_cache_pack(const GeoPixel& p, bool move) {
    return (static_cast<uint32_t>(p.x) & kField) | ((static_cast<uint32_t>(p.y) & kField) << 15) |
           (move ? kMove : 0);
}

GeoPixel geo_plot_cache_unpack(uint32_t entry) {
    return GeoPixel{sign_extend(entry & kField), sign_extend((entry >> 15) & kField)};
}

// The segments stay allocated for reuse. With the write position at -1, the next put starts again
// at segment 0.
void geo_plot_cache_reset(GeoPlotCache& cache) {
    for (int32_t i = 0; i < cache.segment_count; ++i) cache.segments[i]->used = -1;
    cache.write_segment = -1;
    cache.write_entry = -1;
    cache.reset = 1;
    cache.overflowed = 0;
}

void geo_plot_cache_clear(GeoPlotCache& cache) {
    for (int32_t i = 0; i < cache.segment_count; ++i) {
        free_segment(cache.segments[i]);
        cache.segments[i] = nullptr;
    }
    // The count must be zero before the reset, which would otherwise follow the pointers just set
    // to null.
    cache.segment_count = 0;
    geo_plot_cache_reset(cache);
}

void geo_plot_cache_destroy(GeoPlotCache& cache) {
    geo_plot_cache_clear(cache);
}

// Returns the new segment's index, or -1 when the table is full or the heap has no room. The write
// position is left to the caller.
int32_t geo_plot_cache_new_segment(GeoPlotCache& cache) {
    if (cache.segment_count >= GEO_PLOT_CACHE_SEGMENTS) return -1;
    GeoPlotSegment* s = new_segment_record();
    if (s == nullptr) return -1;
    cache.segments[cache.segment_count] = s;
    return cache.segment_count++;
}

// Later segments move down by one, so indexes held above the dropped one go stale; the read and
// write positions are not adjusted here.
void geo_plot_cache_drop_segment(int32_t index, GeoPlotCache& cache) {
    if (index < 0 || index >= cache.segment_count) return;
    free_segment(cache.segments[index]);
    for (int32_t i = index; i + 1 < cache.segment_count; ++i) {
        cache.segments[i] = cache.segments[i + 1];
    }
    cache.segments[--cache.segment_count] = nullptr;
}

void geo_plot_cache_compact(GeoPlotCache& cache) {
    // Running backwards means a drop shifts only segments already handled, so none is skipped.
    for (int32_t i = cache.segment_count - 1; i >= 0; --i) {
        GeoPlotSegment* s = cache.segments[i];
        if (s->used < 0) {
            geo_plot_cache_drop_segment(i, cache);
            continue;
        }
        const int32_t keep = s->used + 1;
        if (keep >= s->capacity) continue;
        // A segment with used 9 and a larger capacity is refitted to 10 entries, after which the
        // next put must move to another segment. If the allocation fails, the larger array stays
        // and remains valid.
        auto* fitted = static_cast<uint32_t*>(heap_alloc(sizeof(uint32_t) * keep));
        if (fitted == nullptr) continue;
        std::memcpy(fitted, s->entries, sizeof(uint32_t) * keep);
        heap_free(s->entries);
        s->entries = fitted;
        s->capacity = keep;
    }
    if (cache.write_segment >= cache.segment_count) {
        cache.write_segment = cache.segment_count - 1;
        cache.write_entry =
            cache.write_segment >= 0 ? cache.segments[cache.write_segment]->used : -1;
    }
}

int geo_plot_cache_put(const GeoPixel& p, GeoPlotCache& cache, bool move) {
    int32_t segment = cache.write_segment;
    int32_t entry = cache.write_entry + 1;
    // After a reset the segment is -1 and steps to 0, so old segments are refilled before a new
    // one is allocated.
    if (segment < 0 || entry >= cache.segments[segment]->capacity) {
        entry = 0;
        ++segment;
        while (segment < cache.segment_count && cache.segments[segment]->capacity <= 0) ++segment;
        if (segment >= cache.segment_count) segment = geo_plot_cache_new_segment(cache);
    }
    if (segment < 0) {
        // The flag stays set until a reset, so a cache that lost a point is not taken for a
        // complete plot. The write position does not move.
        cache.overflowed = 1;
        return 0;
    }
    GeoPlotSegment* s = cache.segments[segment];
    s->entries[entry] = geo_plot_cache_pack(p, move);
    // Moving used along with each write keeps a reader from reaching entries left by an earlier
    // plot in a reused segment.
    s->used = entry;
    cache.write_segment = segment;
    cache.write_entry = entry;
    cache.reset = 0;
    return 1;
}

int geo_plot_cache_add_line(const GeoPixel& a, GeoPlotCache& cache, const GeoPixel& b) {
    uint32_t last = 0;
    if (entry_at(cache, cache.write_segment, cache.write_entry, last)) {
        const GeoPixel at = geo_plot_cache_unpack(last);
        // The start point goes through the same packing as the stored one, so coordinates that
        // wrapped still compare equal. Joined lines (0,0)-(5,5) and (5,5)-(9,5) then take three
        // entries instead of four.
        const GeoPixel want = geo_plot_cache_unpack(geo_plot_cache_pack(a, false));
        if (at.x == want.x && at.y == want.y) return geo_plot_cache_put(b, cache, false);
    }
    if (geo_plot_cache_put(a, cache, true) == 0) return 0;
    return geo_plot_cache_put(b, cache, false);
}

void geo_plot_cache_read_at(GeoPlotCache& cache, int32_t segment, int32_t entry) {
    cache.read_segment = segment;
    cache.read_entry = entry;
}

// The second entry is looked at but not consumed, because it is also the start of the next line.
// For move (0,0), (5,5), move (8,8), (9,9) the calls give (0,0)-(5,5), skip the jump, then give
// (8,8)-(9,9).
int geo_plot_cache_next_line(GeoPlotCache& cache, GeoPixelLine& out) {
    for (;;) {
        uint32_t first = 0;
        if (!entry_at(cache, cache.read_segment, cache.read_entry, first)) return 0;
        advance_read(cache);
        uint32_t second = 0;
        if (!entry_at(cache, cache.read_segment, cache.read_entry, second)) return 0;
        if ((second & kMove) != 0) continue;  // a new polyline starts at the second entry
        const GeoPixel a = geo_plot_cache_unpack(first);
        const GeoPixel b = geo_plot_cache_unpack(second);
        out = GeoPixelLine{a.x, a.y, b.x, b.y};
        return 1;
    }
}

void geo_plot_cache_draw(int colour, GeoPlotCache& cache, GeoPlane& plane) {
    geo_plot_cache_read_at(cache, 0, 0);
    GeoPixelLine line;
    while (geo_plot_cache_next_line(cache, line) != 0) geo_draw_line(line, plane, colour);
}

// A cache with nothing put since its reset is refused as well as one that overflowed.
bool geo_plot_cache_usable(const GeoPlotCache& cache) {
    return cache.reset == 0 && cache.overflowed == 0;
}

// --- Plotting
// --------------------------------------------------------------------------------------

void geo_plot_segment(GraphWalker& walker, GeoNum ta, GeoNum xa, GeoNum ya, GeoNum tb, GeoNum xb,
                      GeoNum yb, int colour, GeoPlotCache* cache, GeoPlane& plane) {
    // A non-finite end is moved inwards by delta and evaluated again, once. If the new point is
    // undefined the piece is dropped below, while an infinite one goes on to the clip.
    if (!finite(xa) || !finite(ya)) {
        ta = ta + walker.delta;
        xa = walker.graph.x_at(ta);
        ya = walker.graph.y_at(ta);
    }
    if (!finite(xb) || !finite(yb)) {
        tb = tb - walker.delta;
        xb = walker.graph.x_at(tb);
        yb = walker.graph.y_at(tb);
    }
    if (!defined(xa) || !defined(ya) || !defined(xb) || !defined(yb)) return;
    int visible = 0;
    const GeoSegment piece =
        geo_clip_segment(visible, GeoSegment{GeoPoint{xa, ya}, GeoPoint{xb, yb}}, plane.window);
    if (visible == 0) return;
    geo_draw_world_line(piece.p1, plane, piece.p2, colour);
    if (cache != nullptr) {
        (void)geo_plot_cache_add_line(GeoGraph::world_to_screen(plane, piece.p1), *cache,
                                      GeoGraph::world_to_screen(plane, piece.p2));
    }
}

// Leaves a gap of delta on each side so that no line joins the two branches: a break at 1 with
// delta 0.01 ends one piece at 0.99 and resumes at 1.01. A side with no room left is omitted, as
// when the break is at sample 0.
void geo_plot_around_break(GraphWalker& walker, const GeoNum& t_break, int colour,
                           GeoPlotCache* cache, GeoPlane& plane) {
    const GeoNum before = t_break - walker.delta;
    const GeoNum after = t_break + walker.delta;
    if (before > walker.sample(0)) {
        geo_plot_segment(walker, walker.sample(0), walker.xs[0], walker.ys[0], before,
                         walker.graph.x_at(before), walker.graph.y_at(before), colour, cache,
                         plane);
    }
    if (after < walker.sample(2)) {
        geo_plot_segment(walker, after, walker.graph.x_at(after), walker.graph.y_at(after),
                         walker.sample(2), walker.xs[2], walker.ys[2], colour, cache, plane);
    }
    // Mode 2 goes with a step drawn as far as sample 2; the unbroken case draws only to sample 1
    // and sets mode 1.
    walker.set_mode(2);
}

void geo_plot_step(int colour, GraphWalker& walker, GeoPlotCache* cache, GeoPlane& plane) {
    if (walker.count_defined() == 1) return;
    GeoNum t_break;
    if (geo_find_break(walker, t_break) != 0) {
        geo_plot_around_break(walker, t_break, colour, cache, plane);
        return;
    }
    geo_plot_segment(walker, walker.sample(0), walker.xs[0], walker.ys[0], walker.sample(1),
                     walker.xs[1], walker.ys[1], colour, cache, plane);
    walker.set_mode(1);
}

// Needs three distinct parameters, as it divides by their differences. For t 0, 1, 2 and y 0, 30,
// 0 the slopes are 30 and -30, so m is -30, direction is 1 (a peak) and measure is 30. Slopes of
// the same sign are rejected, and the outputs are then left unwritten.
bool geo_slope_change_test(const GeoNum t[3], const GeoNum y[3], const GeoNum& threshold,
                           int32_t& direction, GeoNum& measure) {
    const GeoNum s1 = (y[1] - y[0]) / (t[1] - t[0]);
    const GeoNum s2 = (y[2] - y[1]) / (t[2] - t[1]);
    const GeoNum m = (s2 - s1) * GEO_HALF;
    if (abs(m) < threshold || s1 * s2 > GEO_ZERO) return false;
    direction = is_negative(m) ? 1 : -1;
    measure = abs(m);
    return true;
}

// The dot product of the two chords is negative when the path turns by more than a right angle:
// (0,0), (2,0), (1,1) gives -2. An exact right angle gives 0 and does not count.
bool geo_turn_back_test(const GeoNum x[3], const GeoNum y[3]) {
    return (x[1] - x[0]) * (x[2] - x[1]) + (y[1] - y[0]) * (y[2] - y[1]) < GEO_ZERO;
}

int geo_find_function_break(GraphWalker& w, GeoNum& t_break) {
    GeoNum t[3] = {w.sample(0), w.sample(1), w.sample(2)};
    const GeoNum* y = w.ys;
    // With one end defined and the other not, the domain must end within the step, so bisection
    // looks for that edge and no asymptote test is made.
    if (defined(y[0]) != defined(y[2])) {
        DomainBoundaryEvaluator criterion(w.break_tolerance);
        BisectionState state;
        geo_bisect_init_values(t[2], t[0], y[0], y[2], state, w.fy, criterion);
        if (geo_bisect_run(state) != GEO_SEARCH_FOUND) return 0;
        t_break = state.middle;
        return 1;
    }
    int32_t direction = 0;
    GeoNum measure;
    if (!geo_slope_change_test(t, y, bend_threshold(), direction, measure)) return 0;
    if (infinite(y[0])) {
        t_break = t[0];
        return 1;
    }
    if (infinite(y[2])) {
        t_break = t[2];
        return 1;
    }
    // The two-sided search runs first; the golden search for a one-sided asymptote is tried only
    // if it finds nothing, and reuses the slope test's measure and direction. If both fail, the
    // step is treated as continuous and t_break is not written.
    TwoSidedAsymptoteEvaluator two_sided(w.break_tolerance, y[2] - y[1], y[2] > y[0] ? 1 : -1);
    BisectionState state;
    geo_bisect_init_values(t[2], t[0], y[0], y[2], state, w.fy, two_sided);
    if (geo_bisect_run(state) == GEO_SEARCH_FOUND) {
        t_break = state.middle;
        return 1;
    }
    OneSidedAsymptoteEvaluator one_sided(w.break_tolerance, measure, direction);
    GoldenState golden;
    geo_golden_init_values(t[1], golden, t[0], t[2], y[0], y[1], y[2], w.fy, one_sided);
    if (geo_golden_run(golden) != GEO_SEARCH_FOUND) return 0;
    t_break = golden.x[1];
    return 1;
}

int geo_find_curve_break(GraphWalker& w, GeoNum& t_break) {
    const GeoNum t[3] = {w.sample(0), w.sample(1), w.sample(2)};
    const GeoNum* x = w.xs;
    const GeoNum* y = w.ys;
    const bool end0 = finite(x[0]) && finite(y[0]);
    const bool end2 = finite(x[2]) && finite(y[2]);
    // Finite is the test here, unlike the function case, so a step from a finite to an infinite
    // end also goes to the boundary search. The infinite-end checks below therefore matter only
    // when neither end is finite.
    if (end0 != end2) {
        GeometricDomainBoundaryEvaluator criterion(w.break_tolerance);
        BisectionState state;
        geo_bisect_init_pair(t[2], t[0], x[0], x[2], y[0], y[2], state, w.fx, w.fy, criterion);
        if (geo_bisect_run(state) != GEO_SEARCH_FOUND) return 0;
        t_break = state.middle;
        return 1;
    }
    if (!geo_turn_back_test(x, y)) return 0;
    if (infinite(x[0]) || infinite(y[0])) {
        t_break = t[0];
        return 1;
    }
    if (infinite(x[2]) || infinite(y[2])) {
        t_break = t[2];
        return 1;
    }
    // Either coordinate can run off to infinity, so x is searched first and then y, and the first
    // break found wins.
    for (int coordinate = 0; coordinate < 2; ++coordinate) {
        const GeoNum* v = coordinate == 0 ? x : y;
        SCFunction& f = coordinate == 0 ? static_cast<SCFunction&>(w.fx) : w.fy;
        TwoSidedAsymptoteEvaluator criterion(w.break_tolerance, v[2] - v[1], v[2] > v[0] ? 1 : -1);
        BisectionState state;
        geo_bisect_init_values(t[2], t[0], v[0], v[2], state, f, criterion);
        if (geo_bisect_run(state) == GEO_SEARCH_FOUND) {
            t_break = state.middle;
            return 1;
        }
    }
    return 0;
}

int geo_find_break(GraphWalker& walker, GeoNum& t_break) {
    return walker.parametric != 0 ? geo_find_curve_break(walker, t_break)
                                  : geo_find_function_break(walker, t_break);
}

int geo_step_meets_box(const GeoNum& x0, const GeoNum& y0, const GeoNum& x1, const GeoNum& y1,
                       const GeoBox& box) {
    // Infinite coordinates pass this check and are left to the segment test; only undefined ones
    // rule the step out.
    if (!defined(x0) || !defined(y0) || !defined(x1) || !defined(y1)) return 0;
    return geo_segment_meets_box(GeoPoint{x0, y0}, box, GeoPoint{x1, y1});
}

// The first point replaces whatever the box held with a box of zero size, so the caller must begin
// with started false. Later points only extend it.
int geo_box_add_point_started(const GeoNum& x, const GeoNum& y, GeoBox& box, bool& started) {
    const GeoPoint p{x, y};
    if (!started) {
        box = geo_box_from_points(p, p);
        started = true;
    } else {
        geo_box_add_point(box, p);
    }
    return 1;
}

// Undefined points leave both box and started untouched, so started still false at the end means
// that no point was added and the box holds no result.
void geo_box_add_defined_point(const GeoNum& x, const GeoNum& y, bool& started, GeoBox& box) {
    if (defined(x) && defined(y)) (void)geo_box_add_point_started(x, y, box, started);
}
