// Function graphs and point plots: document objects drawn by a GeoGraph renderer rather than by
// geometry of their own. gfunction is the graph of y = f(x) typed by the user (its renderer a
// SimpleGraph over the expression), gpointplot the plot of a sequence of points (a DataPlot over
// value sets), which the animation fills with the path of a traced point. Both derive from
// ggraph, which owns its renderer (and the one kept for undo), draws through it into the view's
// plane, keeps the plotted pixels in a plot cache replayed while the plane's mapping stays, and
// answers the object operations (box, hit test, nearest point, tangent, copy, undo) through the
// renderer.
//
// A renderer is never shared between two objects: copies clone it. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/heap_object.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/graph_functions.h"
#include "apps/geometry/model/graph_walker.h"
#include "apps/geometry/model/zr_list.h"

class GeometryDocument;

// --- Value sets
// ------------------------------------------------------------------------------------

class DataSet : public HeapObject {
  public:
    static constexpr size_t NAME_SIZE = 16;
    virtual ~DataSet() = default;
    virtual int32_t count() const = 0;
    // Value i (undefined outside 0 .. count - 1).
    virtual GeoNum value_at(int32_t i) const = 0;
    virtual DataSet* clone() const = 0;
    char name[NAME_SIZE] = {};
};

// start + i x step for i below the count.
class RangeDataSet : public DataSet {
  public:
    RangeDataSet(const GeoNum& step, const GeoNum& start, int32_t n)
        : count_(n), start(start), step(step) {}
    int32_t count() const override { return count_; }
    GeoNum value_at(int32_t i) const override;
    DataSet* clone() const override;
    // The index and fraction of t: valid when t lies between the first and the last value.
    static bool locate(GeoNum& fraction, const GeoNum& t, const RangeDataSet& set, int32_t& index);
    void set_count(int32_t n) { count_ = n; }

    int32_t count_;
    GeoNum start;
    GeoNum step;
};

// Stored values, at most the capacity.
class SimpleDataSet : public DataSet {
  public:
    explicit SimpleDataSet(int32_t capacity);
    ~SimpleDataSet() override;
    SimpleDataSet(const SimpleDataSet&) = delete;
    SimpleDataSet& operator=(const SimpleDataSet&) = delete;
    int32_t count() const override { return count_; }
    GeoNum value_at(int32_t i) const override;
    DataSet* clone() const override;
    // Appends a value while there is room (false when full).
    bool append(const GeoNum& v);
    // value(i) (1 - f) + value(i + 1) f.
    static void interpolate(int32_t index, const SimpleDataSet& set, GeoNum& out,
                            const GeoNum& fraction);
    // Capacity, count, the values (a count above the capacity, or values that cannot be had,
    // fail the stream).
    static void read(ZRReadMCSFile& file, SimpleDataSet*& set);
    static void write(const SimpleDataSet& set, ZRWriteMCSFile& file);
    int32_t capacity() const { return capacity_; }
    bool usable() const { return capacity_ == 0 || values_ != nullptr; }
    void set_count(int32_t n) { count_ = n; }

  private:
    GeoNum* values_ = nullptr;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
};

// --- Renderers -----------------------------------------------------------------------------------

// y = f(x), x the parameter.
class SimpleGraph : public GeoGraph {
  public:
    // The function is owned from then on.
    explicit SimpleGraph(CASExpressionFunction* function) : function_(function) {}
    ~SimpleGraph() override;
    GeoNum y_at(const GeoNum& t) override;
    // The x interval is the window's; the y range the least and greatest finite value over it.
    void extent(GeoInterval& x, GeoInterval& y) override;
    // The x interval is kept when a graph is fitted.
    void zoom_x_interval(GeoInterval&) override {}
    int meets_box(const GeoBox& box) override;
    GeoGraph* clone() override;
    // Straight down or up to the graph where it is defined at the trace point's x.
    void find_nearest() override;
    CASExpressionFunction* function() const { return function_; }

  private:
    CASExpressionFunction* function_;
};

// The polyline through (x_i, y_i), t running over the indices.
class DataPlot : public GeoGraph {
  public:
    // The three sets are owned from then on.
    DataPlot(RangeDataSet* parameters, SimpleDataSet* x, SimpleDataSet* y);
    ~DataPlot() override;
    GeoNum x_at(const GeoNum& t) override;
    GeoNum y_at(const GeoNum& t) override;
    GeoInterval domain() override;
    int32_t is_continuous() override { return 0; }
    void update(GeoPlane& plane) override;
    int meets_box(const GeoBox& box) override;
    GeoGraph* clone() override;
    int visible_extent(GeoBox& out) override;
    RangeDataSet* parameters() const { return parameters_; }
    SimpleDataSet* xs() const { return x_; }
    SimpleDataSet* ys() const { return y_; }

  private:
    GeoPoint point(int32_t i) const;
    // The set's value at t, interpolated between the points around it.
    GeoNum value_at(const GeoNum& t, const SimpleDataSet& values) const;
    RangeDataSet* parameters_;
    SimpleDataSet* x_;
    SimpleDataSet* y_;
};

// --- Graph objects -----------------------------------------------------------------------------

class ggraph : public gcurve {
  public:
    ggraph() = default;
    // Both renderers (the saved one once) and the plot cache.
    ~ggraph() override;
    ggraph(const ggraph&) = delete;
    ggraph& operator=(const ggraph&) = delete;

    int32_t class_id() const override { return GEO_CLASS_GRAPH; }
    int32_t ce_type() const override { return GEO_CE_GRAPH; }
    void save_state() override;
    int swap_state() override;
    gobject* copy_into(ZRList& copies) override;
    bool make_construction(construction*& out, bool build) override;
    bool bounding_box(GeoBox& out, int flag) const override;
    int draw(GeoPlane& plane, int mode) override;
    int meets_rect(const GeoBox& box) const override;
    int draw_highlighted(GeoPlane& plane, int mode) override;
    void anchor_point(GeoPoint& out, const GeoNum& t) const override;
    void nearest_point(GeoPoint& out, const GeoPoint& from, GeoNum& t) const override;
    void tangent_at(GeoLine& out, const GeoPoint& at, const GeoNum& t) const override;
    // The renderer's trace point moved onto the curve nearest to the point.
    void project_point(GeoPoint& out, const GeoPoint& point) const;
    virtual ggraph* blank_copy() const { return new ggraph; }

    // Valid when the cache holds a complete plot made with the plane's scales and origin and
    // the plot does not record; the plane's mapping is remembered in every case.
    static bool cache_valid(ggraph& graph, const GeoPlane& plane);
    // The selection marks at five samples of the interval: 1 when some sample was defined.
    static int draw_marks(GeoPlane& plane, ggraph& graph, const GeoInterval& interval, int mode);
    // The renderer becomes the current one (the old one destroyed unless it is the saved one).
    void replace_renderer(GeoGraph* renderer);
    void forget_plot() { geo_plot_cache_reset(cache); }

    GeoGraph* saved_renderer = nullptr;
    GeoPlotCache cache{};
    uint8_t recording = 0;
    GeoNum last_x_scale{};
    GeoNum last_y_scale{};
    GeoPoint last_origin{};
    GeoGraph* renderer = nullptr;
};

class gfunction : public ggraph {
  public:
    // An empty expression.
    gfunction();
    int32_t class_id() const override { return GEO_CLASS_FUNCTION; }
    // The gobject part, then the expression.
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    // A function graph has no box: fitting the window leaves it out.
    bool bounding_box(GeoBox&, int) const override { return false; }
    ggraph* blank_copy() const override { return new gfunction; }
    // A new renderer over a copy of the tokens (at most 255 bytes).
    void set_expression(const uint8_t* tokens);
    const uint8_t* expression() const;
};

class gpointplot : public ggraph {
  public:
    // Sets of the capacity, no points yet.
    explicit gpointplot(int32_t capacity = 0);
    int32_t class_id() const override { return GEO_CLASS_POINT_PLOT; }
    // The gobject part, then the x and y sets.
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    ggraph* blank_copy() const override { return new gpointplot; }
    // New empty sets when the capacity is below n.
    void resize(int32_t n);
    // Appends a point while the sets have room, and counts it (false when full).
    bool append_point(const GeoPoint& p);
    DataPlot* plot() const { return static_cast<DataPlot*>(renderer); }
};

// --- Lists of value sets (the animation table's columns) ----------------------------------------

// A cell of such a list: the value set (owned by the list) and its flag word (bit 0: to be
// removed).
struct GeoTableEntry {
    DataSet* set;
    uint32_t flags;
};
constexpr uint32_t GEO_TABLE_REMOVE = 0x1;

// Appends a value set (owned from then on; destroyed when it cannot be added).
void geo_list_add_set(ZRList& list, DataSet* set);
// The largest count of the lists' value sets, 0 at least.
int32_t geo_list_max_value(const ZRList& list);
// Every cell taken off from the front, its value set destroyed (stopping at a cell without one).
void geo_list_delete_all(ZRList& list);
// Every cell whose entry carries the remove bit unlinked, its value set destroyed.
void geo_list_remove_flagged(ZRList& list);

// A function graph of the token text with the document's style (not added).
gfunction* gfunction_new(const GeometryDocument& document, const uint8_t* tokens);
// The factory's creator of the graph classes (17 and 18; null for every other id).
gobject* geo_graph_object_create(int32_t class_id);
// The graph object's plot is made again at its next drawing.
void geo_graph_object_forget_plot(gobject* object);
