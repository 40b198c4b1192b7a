// The Geometry model's two time budgets. A drag: one point of a figure of 100 objects (free
// points, the segments between them, their midpoints, circles) moved, the figure planned again
// and every construction run (2 ms at most). A function graph: Y = sin X + X^2/10 - 1 through
// the evaluator, 384 samples one per pixel column, and the same graph plotted by the graph walker
// into display memory across the window (one 60 Hz frame, 16.7 ms, at most).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/geo_plan.h"
#include "apps/geometry/model/graph_functions.h"
#include "apps/geometry/model/graph_walker.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/points_circles.h"
#include "base/display.h"
#include "base/system_state.h"
#include "eval/tests/token_builder.h"
#include "testsupport/headless_calc.h"

namespace {

// The document as the model sees it, with its object list in an array and each object's place
// in a map, so that walking the list costs one step per object.
class BenchDocument : public GeometryModel {
  public:
    ~BenchDocument() override {
        for (gobject* o : objects_) delete o;
        delete plan_.constructions;
    }
    void add_object(gobject* object) override {
        place_[object] = objects_.size();
        objects_.push_back(object);
        object->attach_relations();
    }
    gobject* first_object() override { return live_from(0); }
    gobject* next_object(gobject* object) override { return live_from(place_.at(object) + 1); }
    GeoPlanState& plan_state() override { return plan_; }
    void move_to_end(gobject* object) override {
        size_t at = place_.at(object);
        for (; at + 1 < objects_.size(); ++at) {
            objects_[at] = objects_[at + 1];
            place_[objects_[at]] = at;
        }
        objects_[at] = object;
        place_[object] = at;
    }
    // As the document adds a figure: the object, then the relations it makes.
    template <typename T>
    T* place(T* object) {
        add_object(object);
        if (!object->is_relation()) object->create_relations(*this);
        plan_.modified = 1;
        return object;
    }
    size_t size() const { return objects_.size(); }

  private:
    gobject* live_from(size_t at) {
        for (; at < objects_.size(); ++at) {
            if (!objects_[at]->removed()) return objects_[at];
        }
        return nullptr;
    }
    std::vector<gobject*> objects_;
    std::unordered_map<const gobject*, size_t> place_;
    GeoPlanState plan_;
};

GeoPoint at(int x, int y) {
    return GeoPoint{geo_num_from_int(x), geo_num_from_int(y)};
}

// 25 free points on a zigzag, the 24 segments between neighbours, a midpoint on each (the
// point and its midpoint construction) and three circles: 100 objects placed, besides the
// relations they make. Answers the point in the middle of the chain.
gpoint* build_chain(BenchDocument& doc) {
    std::vector<gpoint*> points;
    for (int i = 0; i < 25; ++i) {
        auto* p = doc.place(new gpoint(at(i - 12, (i % 2) * 2 - 1)));
        p->style |= GEO_STYLE_MOVABLE;
        points.push_back(p);
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        doc.place(new gsegment(points[i], points[i + 1]));
        auto* m = doc.place(new gpoint(at(0, 0)));
        m->style &= static_cast<uint16_t>(~(GEO_STYLE_ANCHORED | GEO_STYLE_MOVABLE));
        doc.place(new gmidpoint(points[i], points[i + 1], m));
    }
    for (size_t i = 0; i < 3; ++i) doc.place(new gcircle(points[8 * i], points[8 * i + 1]));
    return points[12];
}

void BM_GeometryDragInAFigureOf100(benchmark::State& state) {
    calc_reset_all_state();
    BenchDocument doc;
    gpoint* moved = build_chain(doc);
    if (geo_doc_recompute(doc) != 0) std::abort();
    const GeoPoint up{geo_num_from_int(0), geo_num_from_text("0.25")};
    const GeoPoint down{geo_num_from_int(0), geo_num_from_text("-0.25")};
    bool rising = true;
    for (auto _ : state) {
        geo_plan_anchor_moved(doc, moved);
        moved->translate(rising ? up : down);
        rising = !rising;
        if (geo_doc_recompute(doc) != 0) std::abort();
        benchmark::DoNotOptimize(moved->point());
    }
    state.counters["list_entries"] = static_cast<double>(doc.size());  // with the relations
}

// Y = f(X) of the typed function, X the parameter.
class FunctionGraph : public GeoGraph {
  public:
    explicit FunctionGraph(const std::vector<uint8_t>& tokens) : f(tokens.data()) {}
    GeoNum y_at(const GeoNum& t) override {
        ++evaluations;
        return f.evaluate(t);
    }
    CASExpressionFunction f;
    int64_t evaluations = 0;
};

// The standard window: X from -6.3 to 6.3 over the 384 columns.
GeoPlane standard_plane() {
    GeoPlane plane{};
    geo_plane_for_content(plane, GeoBox{geo_num_from_text("-6.3"), geo_num_from_text("6.3"),
                                        geo_num_from_text("3.1"), geo_num_from_text("-3.1"), 1});
    return plane;
}

const std::vector<uint8_t>& graph_tokens() {
    static const std::vector<uint8_t> bytes = tokens("sin x+x^2/10-1");
    return bytes;
}

void BM_GeometryFunction384Samples(benchmark::State& state) {
    calc_reset_all_state();
    FunctionGraph graph(graph_tokens());
    const GeoPlane plane = standard_plane();
    for (auto _ : state) {
        for (int32_t column = 0; column < 384; ++column) {
            const GeoPoint world = GeoGraph::screen_to_world(plane, column, 0);
            benchmark::DoNotOptimize(graph.y_at(world.x));
        }
    }
    state.counters["samples"] =
        static_cast<double>(graph.evaluations) / static_cast<double>(state.iterations());
}

void BM_GeometryFunctionPlot(benchmark::State& state) {
    calc_reset_all_state();
    FunctionGraph graph(graph_tokens());
    GeoPlane plane = standard_plane();
    const GeoInterval interval{geo_num_from_text("-6.3"), geo_num_from_text("6.3")};
    const GeoNum delta = geo_num_div(geo_num_reciprocal(plane.x_scale), geo_num_from_int(20));
    const GeoNum step = geo_num_div(geo_num_sub(interval.hi, interval.lo), geo_num_from_int(100));
    for (auto _ : state) {
        disp_fill_content(COLOR_WHITE);
        GraphWalker walker(plane, step, graph, interval, delta);
        while (walker.step()) geo_plot_step(COLOR_BLUE, walker, nullptr, plane);
    }
    state.counters["samples"] =
        static_cast<double>(graph.evaluations) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_GeometryDragInAFigureOf100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeometryFunction384Samples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeometryFunctionPlot)->Unit(benchmark::kMillisecond);
