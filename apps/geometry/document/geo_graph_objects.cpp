/*
 * Gives the document its plotted objects: functions and point plots, each a ggraph that hands
 * evaluation, drawing and hit tests to a renderer it owns. A function's renderer evaluates an
 * expression at x; a point plot's renderer joins stored samples with straight lines, using value
 * sets for the parameters, x and y. Changing what is plotted normally installs a new renderer, so
 * the saved one stays intact for undo. The pixels of the last plot sit in a cache that must be
 * reset whenever the renderer or its data changes. Helpers at the end manage lists of value sets
 * and create objects by class id.
 */
#include "apps/geometry/document/geo_graph_objects.h"

#include <cstring>

#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_interp.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_search.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/annotation.h"
#include "apps/geometry/model/construction.h"
#include "apps/geometry/model/points_circles.h"
#include "base/heap.h"
#include "storage/geometry/geom_stream_format.h"

using namespace geo_ops;

namespace {

bool finite(const GeoNum& x) {
    return geo_num_is_finite(x);
}

// The slot must outlive the returned reference. Callers pass a static slot and bind a static
// reference to it, so the text is parsed once.
const GeoNum& from_text(const char* text, GeoNum& slot) {
    slot = geo_num_from_text(text);
    return slot;
}

GeoBox window_of(const GeoGraph& g) {
    GeoBox box;
    geo_box_init(box, g.x_min, g.x_max, g.y_max, g.y_min);
    return box;
}

// An empty function (no tokens): undefined everywhere.
CASExpressionFunction* empty_function() {
    static const uint8_t kNone[1] = {0};
    return new CASExpressionFunction(kNone);
}

// The parameters start at 0 with step 1, so a sample's parameter equals its index. The plot takes
// over all three sets; if one of them cannot be made, the others are freed and null is returned.
DataPlot* empty_plot(int32_t capacity) {
    auto* parameters = new RangeDataSet(GEO_ONE, GEO_ZERO, 0);
    auto* x = new SimpleDataSet(capacity);
    auto* y = new SimpleDataSet(capacity);
    if (parameters == nullptr || x == nullptr || y == nullptr || !x->usable() || !y->usable()) {
        delete parameters;
        delete x;
        delete y;
        return nullptr;
    }
    return new DataPlot(parameters, x, y);
}

}  // namespace

// --- Value sets
// ------------------------------------------------------------------------------------

GeoNum RangeDataSet::value_at(int32_t i) const {
    // With start 0, step 1 and count 5, index 3 gives 3 and index 5 is undefined.
    if (i < 0 || i >= count_) return GEO_UNDEF;
    return start + num(i) * step;
}

DataSet* RangeDataSet::clone() const {
    // The constructor takes the step before the start.
    auto* copy = new RangeDataSet(step, start, count_);
    if (copy != nullptr) std::memcpy(copy->name, name, sizeof name);
    return copy;
}

// Finds the pair of neighbouring samples around t: index is the first of them and fraction the
// share of the way to the second. With start 0, step 1 and count 5, t = 2.25 gives index 2,
// fraction 0.25. At least two samples are needed. On false, index and fraction must not be used.
bool RangeDataSet::locate(GeoNum& fraction, const GeoNum& t, const RangeDataSet& set,
                          int32_t& index) {
    const GeoNum d = t - set.start;
    // The first sample needs its own case: the tolerance taken off below would push it to index
    // -1.
    if (abs(d) < GEO_TOLERANCE) {
        index = 0;
        fraction = GEO_ZERO;
        return set.count_ > 1;
    }
    const GeoNum q = d / set.step;
    // Taking off the tolerance puts a sample at the end of the interval before it. For the last of
    // five samples q is 4, which gives index 3 and fraction 1 instead of an index with no
    // right-hand neighbour.
    const GeoNum i = geo_num_floor(q - GEO_TOLERANCE);
    if (!finite(i)) return false;
    fraction = q - i;
    // The clamp keeps a huge quotient a large integer, which the range test at the end then
    // refuses.
    index = geo_num_to_int_clamped(i);
    if (is_negative(set.step)) {
        index += 1;
        fraction = GEO_ONE - fraction;
    }
    return index >= 0 && index <= set.count_ - 2;
}

// The storage is raw memory, and count_ tells how much of it has been written, so reads must stay
// below count_. The capacity is set only once the allocation has succeeded; without storage,
// append has no room to write to.
SimpleDataSet::SimpleDataSet(int32_t capacity) {
    if (capacity <= 0) return;
    values_ = static_cast<GeoNum*>(heap_alloc(sizeof(GeoNum) * static_cast<size_t>(capacity)));
    if (values_ != nullptr) capacity_ = capacity;
}

SimpleDataSet::~SimpleDataSet() {
    heap_free(values_);
}

GeoNum SimpleDataSet::value_at(int32_t i) const {
    if (i < 0 || i >= count_) return GEO_UNDEF;
    return values_[i];
}

DataSet* SimpleDataSet::clone() const {
    // The full capacity is kept, so the copy can take as many further values as the source. If its
    // storage could not be allocated, the copy is returned holding fewer values, not as null.
    auto* copy = new SimpleDataSet(capacity_);
    if (copy == nullptr) return nullptr;
    for (int32_t i = 0; i < count_ && i < copy->capacity_; ++i) copy->values_[i] = values_[i];
    copy->count_ = count_ < copy->capacity_ ? count_ : copy->capacity_;
    // The name is a calculator text: a lead byte takes its trail byte along, never half of one.
    geo_copy_text_bounded(copy->name, sizeof copy->name, name);
    return copy;
}

// The set does not grow: once full it refuses the value and stays unchanged.
bool SimpleDataSet::append(const GeoNum& v) {
    if (count_ >= capacity_) return false;
    values_[count_++] = v;
    return true;
}

void SimpleDataSet::interpolate(int32_t index, const SimpleDataSet& set, GeoNum& out,
                                const GeoNum& fraction) {
    // For neighbours 10 and 20 and fraction 0.25 this gives 10 * 0.75 + 20 * 0.25 = 12.5.
    out = set.value_at(index) * (GEO_ONE - fraction) + set.value_at(index + 1) * fraction;
}

void SimpleDataSet::write(const SimpleDataSet& set, ZRWriteMCSFile& file) {
    // Capacity, count, then values: read expects exactly this order. Storing the capacity lets a
    // set that was read back take as many more values as before. The name is not stored.
    file.write_count(static_cast<uint32_t>(set.capacity_));
    file.write_count(static_cast<uint32_t>(set.count_));
    for (int32_t i = 0; i < set.count_; ++i) file.write_number(set.values_[i]);
}

void SimpleDataSet::read(ZRReadMCSFile& file, SimpleDataSet*& set) {
    set = nullptr;
    const uint32_t capacity = file.read_count();
    const uint32_t count = file.read_count();
    if (file.failed()) return;
    // The values must fit the capacity stored with them, and the capacity the stream itself.
    const uint32_t room = file.file_system() != nullptr ? file.file_system()->size() : 0;
    // Checked before anything is allocated. The product is formed in 64 bits so that a large count
    // cannot wrap round and pass, and the capacity limit keeps the byte size within a 32-bit
    // signed integer. Without a file system the room is 0, so only a count of 0 passes.
    if (count > capacity || static_cast<uint64_t>(count) * GEOM_NUMBER_BYTES > room ||
        capacity > static_cast<uint32_t>(INT32_MAX / sizeof(GeoNum))) {
        file.fail(ZR_ERR_BAD_FIELD);
        return;
    }
    auto* made = new SimpleDataSet(static_cast<int32_t>(capacity));
    if (made == nullptr || !made->usable()) {
        delete made;
        file.fail(ZR_ERR_NO_ROOM);
        return;
    }
    for (uint32_t i = 0; i < count && !file.failed(); ++i) {
        made->values_[i] = file.read_number();
        // The count rises with each value, so a set cut short by a read error still covers only
        // values that were written. Such a set is handed out too: the caller has to test failed()
        // and delete it.
        made->count_ = static_cast<int32_t>(i + 1);
    }
    set = made;
}

// --- SimpleGraph
// -----------------------------------------------------------------------------------

SimpleGraph::~SimpleGraph() {
    delete function_;
}

GeoNum SimpleGraph::y_at(const GeoNum& t) {
    return function_ != nullptr ? function_->evaluate(t) : GEO_UNDEF;
}

void SimpleGraph::extent(GeoInterval& x, GeoInterval& y) {
    static const GeoNum limit = geo_num_from_int(100000);
    x = x_range();
    y = function_ != nullptr ? geo_func_value_range(*function_, x, GEO_ZERO)
                             : GeoInterval{GEO_ZERO, GEO_ZERO};
    // Clips the values to -100000 .. 100000, so a function with a pole does not stretch the extent
    // without limit.
    y = geo_interval_intersect(y, GeoInterval{-limit, limit});
}

int SimpleGraph::meets_box(const GeoBox& box) {
    static GeoNum tenth_slot;
    static GeoNum fifth_slot;
    static const GeoNum& hundredth = from_text("0.01", tenth_slot);
    static const GeoNum& fifth = from_text("0.2", fifth_slot);
    const GeoNum width = box.right - box.left;
    // The tolerance and the step are shares of the width, so a box with no width, or one that is
    // not finite, counts as not met.
    if (!finite(width) || !(width > GEO_ZERO)) return 0;
    // One pixel when the pixel size is known, otherwise a hundredth of the box width: a box 10
    // wide gives 0.1.
    const GeoNum tolerance = pixel_size > GEO_ZERO ? pixel_size : hundredth * width;
    GraphWalker walker(tolerance, fifth * width, *this, GeoInterval{box.left, box.right}, tolerance,
                       box);
    if (pixel_size > GEO_ZERO) walker.set_min_step(pixel_size);
    return walk_meets_box(walker, box);
}

GeoGraph* SimpleGraph::clone() {
    CASExpressionFunction* f =
        function_ != nullptr ? static_cast<CASExpressionFunction*>(function_->clone()) : nullptr;
    auto* copy = new SimpleGraph(f);
    if (copy == nullptr) {
        // The function has no owner yet at this point, as the graph that would have taken it was
        // not made.
        delete f;
        return nullptr;
    }
    copy->copy_state(*this);
    return copy;
}

// Projects vertically: x is kept and y is taken from the function, so for y = x * x the point (2,
// 7) goes to (2, 4), though other points of the curve lie closer. Only where the function has no
// finite value does the general search of GeoGraph run.
void SimpleGraph::find_nearest() {
    const GeoNum y = y_at(trace.x);
    if (finite(y)) {
        trace.y = y;
        set_parameter(trace.x);
        flags |= GEO_GRAPH_TRACE_VALID;
        return;
    }
    GeoGraph::find_nearest();
}

// --- DataPlot
// ----------------------------------------------------------------------------------------

DataPlot::DataPlot(RangeDataSet* parameters, SimpleDataSet* x, SimpleDataSet* y)
    : parameters_(parameters), x_(x), y_(y) {}

DataPlot::~DataPlot() {
    delete parameters_;
    delete x_;
    delete y_;
}

// Both coordinates are looked up with the same parameter, so a value between two samples lies on
// the segment joining them: 1.5 is the middle between points 1 and 2. Outside the samples the
// result is undefined.
GeoNum DataPlot::value_at(const GeoNum& t, const SimpleDataSet& values) const {
    int32_t i = 0;
    GeoNum f;
    if (parameters_ == nullptr || !RangeDataSet::locate(f, t, *parameters_, i)) return GEO_UNDEF;
    GeoNum out;
    SimpleDataSet::interpolate(i, values, out, f);
    return out;
}

GeoNum DataPlot::x_at(const GeoNum& t) {
    return value_at(t, *x_);
}

GeoNum DataPlot::y_at(const GeoNum& t) {
    return value_at(t, *y_);
}

GeoInterval DataPlot::domain() {
    // Five samples from 0 with step 1 give 0 .. 4. Without samples the upper end is undefined,
    // since index -1 is out of range.
    return GeoInterval{parameters_->start, parameters_->value_at(parameters_->count() - 1)};
}

GeoPoint DataPlot::point(int32_t i) const {
    return GeoPoint{x_->value_at(i), y_->value_at(i)};
}

void DataPlot::update(GeoPlane& plane) {
    const int32_t n = parameters_->count();
    for (int32_t i = 1; i < n; ++i) {
        const GeoPoint a = point(i - 1);
        const GeoPoint b = point(i);
        // A point with a coordinate that is not finite breaks the line: both segments touching it
        // are left out.
        if (!finite(a.x) || !finite(a.y) || !finite(b.x) || !finite(b.y)) continue;
        geo_draw_segment(0, GeoSegment{a, b}, plane);
    }
}

int DataPlot::meets_box(const GeoBox& box) {
    const int32_t n = parameters_->count();
    for (int32_t i = 1; i < n; ++i) {
        const GeoPoint a = point(i - 1);
        const GeoPoint b = point(i);
        // Same rule as in update, so a gap in the drawn line cannot be hit.
        if (!finite(a.x) || !finite(a.y) || !finite(b.x) || !finite(b.y)) continue;
        if (geo_segment_meets_box(a, box, b) != 0) return 1;
    }
    return 0;
}

GeoGraph* DataPlot::clone() {
    // Either all three sets are copied or none: a partial result is freed. The casts hold because
    // each clone returns its own class.
    auto* p = static_cast<RangeDataSet*>(parameters_->clone());
    auto* x = static_cast<SimpleDataSet*>(x_->clone());
    auto* y = static_cast<SimpleDataSet*>(y_->clone());
    if (p == nullptr || x == nullptr || y == nullptr) {
        delete p;
        delete x;
        delete y;
        return nullptr;
    }
    return new DataPlot(p, x, y);
}

int DataPlot::visible_extent(GeoBox& out) {
    const GeoBox window = window_of(*this);
    bool any = false;
    for (int32_t i = 0; i < parameters_->count(); ++i) {
        const GeoPoint p = point(i);
        // Only sample points inside the window count; a segment crossing it with both ends outside
        // adds nothing. With no such point, out is left untouched.
        if (!finite(p.x) || !finite(p.y) || geo_box_contains_point(window, p) == 0) continue;
        if (!any) geo_box_clear(out);
        geo_box_add_point(out, p);
        any = true;
    }
    return any ? 1 : 0;
}

// --- ggraph --------------------------------------------------------------------------------------

ggraph::~ggraph() {
    // After save_state both pointers name the same renderer, so it must be deleted only once.
    if (saved_renderer != renderer) delete saved_renderer;
    delete renderer;
    geo_plot_cache_destroy(cache);
}

// Deletes the current renderer unless undo still needs it. After a save both pointers hold A;
// replacing with B keeps A as the saved one, and replacing with C deletes B. next must not be the
// current renderer, which may be gone before it is stored.
void ggraph::replace_renderer(GeoGraph* next) {
    if (renderer != saved_renderer) delete renderer;
    renderer = next;
    geo_plot_cache_reset(cache);
}

void ggraph::save_state() {
    // The older saved renderer is no longer reachable by undo after this, so it is freed here
    // unless it is still the current one.
    if (saved_renderer != renderer) delete saved_renderer;
    saved_renderer = renderer;
    save_common_state();
}

int ggraph::swap_state() {
    std::swap(renderer, saved_renderer);
    // When nothing was saved, the exchange leaves no current renderer; the old one is then kept
    // and both pointers share it.
    if (renderer == nullptr) renderer = saved_renderer;
    swap_common_state();
    geo_plot_cache_reset(cache);
    return 0;
}

gobject* ggraph::copy_into(ZRList& copies) {
    return copy_over(copies, [this] {
        ggraph* made = blank_copy();
        // The renderer is cloned because each object deletes its own; sharing one would free it
        // twice. If cloning fails, the copy keeps the renderer it was created with.
        GeoGraph* cloned = made != nullptr && renderer != nullptr ? renderer->clone() : nullptr;
        if (cloned != nullptr) made->replace_renderer(cloned);
        return made;
    });
}

// A graph bound by constraints is refused. With build false the call only asks whether a
// construction is possible: the answer may be true while out stays null.
bool ggraph::make_construction(construction*& out, bool build) {
    out = nullptr;
    if (constraints != 0) return false;
    if (build) out = new null_construction(this);
    return true;
}

bool ggraph::bounding_box(GeoBox& out, int) const {
    if (renderer == nullptr) return false;
    int found = 0;
    GeoGraph::bounding_box(found, *renderer, out);
    return found != 0;
}

// Tells whether the cached pixels fit this plane's scale and origin, and records that mapping
// whatever the answer. A second call with the same plane can therefore answer differently, so it
// belongs once at the start of a draw, followed by a new plot when it returns false.
bool ggraph::cache_valid(ggraph& g, const GeoPlane& plane) {
    const bool valid = geo_plot_cache_usable(g.cache) && g.recording == 0 &&
                       geo_num_equal(plane.x_scale, g.last_x_scale) &&
                       geo_num_equal(plane.y_scale, g.last_y_scale) &&
                       geo_num_equal(plane.origin_x, g.last_origin.x) &&
                       geo_num_equal(plane.origin_y, g.last_origin.y);
    g.last_x_scale = plane.x_scale;
    g.last_y_scale = plane.y_scale;
    g.last_origin = GeoPoint{plane.origin_x, plane.origin_y};
    return valid;
}

int ggraph::draw(GeoPlane& plane, int mode) {
    if (!is_defined() || !shown() || renderer == nullptr) return 0;
    const int width = geo_outline_width(this, plane);
    const int colour = geo_draw_colour(this, mode);
    if (cache_valid(*this, plane)) {
        plane.line_width = static_cast<uint8_t>(width);
        // Colour and line width are passed in anew, so changing either does not call for
        // evaluating the graph again.
        geo_plot_cache_draw(colour, cache, plane);
        plane.line_width = 1;
        return 1;
    }
    geo_plot_cache_reset(cache);
    // The renderer must know the visible ranges before it plots, as they bound what is evaluated.
    // While recording is set, the plot gets no cache, so nothing is stored.
    renderer->set_x_range(GeoInterval{plane.window.left, plane.window.right});
    renderer->set_y_range(GeoInterval{plane.window.bottom, plane.window.top});
    plane.line_width = static_cast<uint8_t>(width);
    GeoGraph::plot(*renderer, plane, recording != 0 ? nullptr : &cache, colour);
    plane.line_width = 1;
    // A plot that drew nothing is complete too: the next redraw with the same mapping has
    // nothing to evaluate.
    if (recording == 0 && cache.overflowed == 0) cache.reset = 0;
    geo_plot_cache_compact(cache);
    return 1;
}

int ggraph::meets_rect(const GeoBox& box) const {
    return renderer != nullptr ? renderer->meets_box(box) : 0;
}

// Marks five points at the quarters of the interval: 0 .. 4 gives the parameters 0, 1, 2, 3 and 4.
// The result tells whether one of them was defined, even if it lay outside the window and was not
// drawn; draw_highlighted relies on this.
int ggraph::draw_marks(GeoPlane& plane, ggraph& g, const GeoInterval& interval, int mode) {
    static GeoNum quarter_slot;
    static const GeoNum& quarter = from_text("0.25", quarter_slot);
    const GeoNum step = (interval.hi - interval.lo) * quarter;
    // Written as a negation so that an undefined step, for which the comparison does not hold, is
    // refused along with one that is too small.
    if (!(abs(step) >= GEO_TOLERANCE)) return 0;
    int any = 0;
    for (int k = 0; k <= 4; ++k) {
        const GeoNum t = interval.lo + num(k) * step;
        const GeoPoint p{g.renderer->x_at(t), g.renderer->y_at(t)};
        if (geo_num_class(p.x) == GEO_UNDEFINED || geo_num_class(p.y) == GEO_UNDEFINED) continue;
        any = 1;
        if (!finite(p.x) || !finite(p.y) || geo_box_contains_point(plane.window, p) == 0) continue;
        const GeoPixel at = GeoGraph::world_to_screen(plane, p);
        if (mode == 0) {
            geo_draw_point_mark(plane, at, g.is_selected());
        } else {
            geo_draw_point_small(plane, at);
        }
    }
    return any;
}

int ggraph::draw_highlighted(GeoPlane& plane, int mode) {
    if (!is_defined() || !shown() || renderer == nullptr) return 0;
    const GeoInterval d = renderer->domain();
    if (draw_marks(plane, *this, d, mode) != 0) return 1;
    static GeoNum hundredth_slot;
    static const GeoNum& hundredth = from_text("0.01", hundredth_slot);
    GeoInterval part;
    // Reached when all five marks fell where the graph is undefined. For a domain 0 .. 100 and a
    // function defined only on 30 .. 40, the marks at 0, 25, 50, 75 and 100 all miss, so the
    // defined part is searched for and marked instead.
    GeoGraph::defined_domain(hundredth * (d.hi - d.lo), *renderer, part);
    return draw_marks(plane, *this, part, mode);
}

void ggraph::anchor_point(GeoPoint& out, const GeoNum& t) const {
    if (renderer == nullptr) {
        out = GeoPoint{GEO_UNDEF, GEO_UNDEF};
        return;
    }
    out = GeoPoint{renderer->x_at(t), renderer->y_at(t)};
}

void ggraph::project_point(GeoPoint& out, const GeoPoint& point) const {
    // Uses the renderer's trace as input and output, so it changes the renderer although the
    // method is const. A renderer must exist; nearest_point checks that first and afterwards reads
    // the parameter found here.
    renderer->trace = point;
    renderer->find_nearest();
    out = renderer->trace;
}

// t is both input and output: it comes in as the last known parameter and leaves as the parameter
// of the point found.
void ggraph::nearest_point(GeoPoint& out, const GeoPoint& from, GeoNum& t) const {
    if (renderer == nullptr) {
        out = from;
        return;
    }
    const GeoPoint on{renderer->x_at(t), renderer->y_at(t)};
    // A point already on the graph at t is kept together with its parameter. A new search could
    // return another parameter where the curve passes the same place twice.
    if (abs(from.x - on.x) < GEO_TOLERANCE && geo_num_is_zero(from.y - on.y)) {
        out = from;
        return;
    }
    project_point(out, from);
    t = renderer->parameter;
}

void ggraph::tangent_at(GeoLine& out, const GeoPoint& at, const GeoNum& t_in) const {
    if (renderer == nullptr) {
        out = line();
        return;
    }
    GeoPoint nearest;
    GeoNum t = t_in;
    // Only the parameter is wanted from this call; the point itself is not used further.
    nearest_point(nearest, at, t);
    GeoNum a;
    GeoNum b;
    GeoNum c;
    geo_graph_tangent(*renderer, t, a, b, c);
    const GeoNum n = geo_vec_length(GeoPoint{a, b});
    // Scales the line so that (a, b) has length 1: 3, 4, 10 becomes 0.6, 0.8, 2. A length near
    // zero is left unscaled, since dividing by it would give meaningless coefficients.
    if (n >= GEO_TOLERANCE) {
        const GeoNum k = GEO_ONE / n;
        a = a * k;
        b = b * k;
        c = c * k;
    }
    out = GeoLine{a, b, c};
}

// --- gfunction -----------------------------------------------------------------------------------

gfunction::gfunction() {
    renderer = new SimpleGraph(empty_function());
}

const uint8_t* gfunction::expression() const {
    const auto* g = dynamic_cast<const SimpleGraph*>(renderer);
    // Null when the renderer is not a SimpleGraph or has no function. The text belongs to that
    // function, so do not keep the pointer across set_expression.
    return g != nullptr && g->function() != nullptr ? g->function()->expression : nullptr;
}

// Builds a new renderer and leaves the old function alone, so a renderer saved for undo still
// holds the previous expression. If memory runs out, the current expression stays.
void gfunction::set_expression(const uint8_t* tokens) {
    auto* f = new CASExpressionFunction(tokens);
    if (f == nullptr) return;
    auto* g = new SimpleGraph(f);
    if (g == nullptr) {
        delete f;
        return;
    }
    replace_renderer(g);
}

void gfunction::write(ZRWriteMCSFile& file) {
    gobject::write(file);
    const uint8_t* e = expression();
    file.write_string(e != nullptr ? reinterpret_cast<const char*>(e) : "");
}

void gfunction::read(ZRReadMCSFile& file) {
    gobject::read(file);
    char text[GEO_EXPRESSION_BYTES] = {};
    // A longer expression is refused: the function holds 255 bytes and a terminator.
    file.read_string(text, sizeof text);
    // After a failed read the object keeps the expression it had.
    if (file.failed()) return;
    set_expression(reinterpret_cast<const uint8_t*>(text));
}

// --- gpointplot
// ------------------------------------------------------------------------------------

gpointplot::gpointplot(int32_t capacity) {
    renderer = empty_plot(capacity);
}

// Grows only, and growing starts an empty plot: with capacity 10, resize(8) keeps the points while
// resize(20) drops them. If the larger plot cannot be made, the old one stays.
void gpointplot::resize(int32_t n) {
    if (plot() != nullptr && plot()->xs()->capacity() >= n) return;
    DataPlot* made = empty_plot(n);
    if (made != nullptr) replace_renderer(made);
}

bool gpointplot::append_point(const GeoPoint& p) {
    DataPlot* d = plot();
    if (d == nullptr || !d->xs()->append(p.x)) return false;
    if (!d->ys()->append(p.y)) return false;
    // The drawing and hit test loops run over the parameter count, so raising it last makes the
    // point appear only once both coordinates are stored.
    d->parameters()->set_count(d->xs()->count());
    geo_plot_cache_reset(cache);
    return true;
}

void gpointplot::write(ZRWriteMCSFile& file) {
    gobject::write(file);
    DataPlot* d = plot();
    // Stands in for a missing plot, so the record still holds two sets, as read expects.
    SimpleDataSet none(0);
    SimpleDataSet::write(d != nullptr ? *d->xs() : none, file);
    SimpleDataSet::write(d != nullptr ? *d->ys() : none, file);
}

void gpointplot::read(ZRReadMCSFile& file) {
    gobject::read(file);
    SimpleDataSet* x = nullptr;
    SimpleDataSet* y = nullptr;
    SimpleDataSet::read(file, x);
    if (!file.failed()) SimpleDataSet::read(file, y);
    // The parameters are not stored but rebuilt, with as many entries as there are x values.
    // Should y hold fewer, the missing ones are undefined and those points are not drawn.
    auto* parameters = new RangeDataSet(GEO_ONE, GEO_ZERO, x != nullptr ? x->count() : 0);
    if (file.failed() || x == nullptr || y == nullptr || parameters == nullptr) {
        delete x;
        delete y;
        delete parameters;
        // An error reported earlier keeps its code; only a failure without one is put down to lack
        // of memory.
        if (!file.failed()) file.fail(ZR_ERR_NO_ROOM);
        return;
    }
    auto* made = new DataPlot(parameters, x, y);
    if (made == nullptr) {
        delete parameters;
        delete x;
        delete y;
        file.fail(ZR_ERR_NO_ROOM);
        return;
    }
    replace_renderer(made);
}

// --- Lists of value sets -------------------------------------------------------------------------

void geo_list_add_set(ZRList& list, DataSet* set) {
    if (set == nullptr) return;
    auto* entry = static_cast<GeoTableEntry*>(heap_alloc(sizeof(GeoTableEntry)));
    if (entry == nullptr) {
        delete set;
        return;
    }
    *entry = GeoTableEntry{set, 0};
    // Whether the append worked is judged by the count, which stays the same on failure.
    const int32_t before = list.count();
    (void)list.append(entry);
    if (list.count() == before) {
        delete set;
        heap_free(entry);
    }
}

int32_t geo_list_max_value(const ZRList& list) {
    int32_t most = 0;
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        const auto* entry = static_cast<const GeoTableEntry*>(c->data);
        if (entry->set != nullptr && entry->set->count() > most) most = entry->set->count();
    }
    return most;
}

void geo_list_delete_all(ZRList& list) {
    // The first cell is fetched afresh on each pass because the previous one is gone. The entry is
    // freed last, since remove_cell still needs its address.
    while (ZRList::Cell* c = list.first_cell()) {
        auto* entry = static_cast<GeoTableEntry*>(c->data);
        if (entry == nullptr || entry->set == nullptr) break;
        delete entry->set;
        list.remove_cell(entry);
        heap_free(entry);
    }
}

void geo_list_remove_flagged(ZRList& list) {
    ZRList::Cell* c = list.first_cell();
    while (c != nullptr) {
        // Fetched before the removal, after which c can no longer lead to its neighbour.
        ZRList::Cell* next = list.next_cell(c);
        auto* entry = static_cast<GeoTableEntry*>(c->data);
        if ((entry->flags & GEO_TABLE_REMOVE) != 0) {
            delete entry->set;
            list.remove_cell(entry);
            heap_free(entry);
        }
        c = next;
    }
}

// --- Creation ----------------------------------------------------------------------------------

gfunction* gfunction_new(const GeometryDocument& document, const uint8_t* tokens) {
    // The object is not added to the document here, so it belongs to the caller until that is
    // done. If the expression cannot be set for lack of memory, the function is still returned,
    // with an empty expression.
    auto* f = new gfunction;
    if (f == nullptr) return nullptr;
    f->set_expression(tokens);
    geo_doc_apply_style(document, f);
    return f;
}

// A further kind of plotted object needs its own case here. An unknown id gives null, which the
// caller must expect.
gobject* geo_graph_object_create(int32_t class_id) {
    switch (class_id) {
        case GEO_CLASS_FUNCTION:
            return new gfunction;
        case GEO_CLASS_POINT_PLOT:
            return new gpointplot;
        default:
            return nullptr;
    }
}

void geo_graph_object_forget_plot(gobject* object) {
    // Null and objects of other kinds are passed over, as the cast gives null for both.
    if (auto* g = dynamic_cast<ggraph*>(object)) g->forget_plot();
}
