// The Geometry document's two time budgets. A full redraw of a figure of 100 objects (points,
// segments between them, circles) with a function graph (Y = sin X + X^2/10 - 1 through the
// evaluator): within one 60 Hz frame (16.7 ms), both when the graph's plot cache is replayed
// (the window did not change) and when the graph is plotted again (after a zoom). A save of
// that document into its main-memory item: within 5 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_store.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/points_circles.h"
#include "eval/tests/token_builder.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "testsupport/headless_calc.h"

namespace {

GeoPoint at(double x, double y) {
    return GeoPoint{geo_num_from_text(std::to_string(x).c_str()),
                    geo_num_from_text(std::to_string(y).c_str())};
}

// 40 points on two rows, 39 segments between neighbours, 20 circles and a function graph: 100
// objects of the figure, besides the incidences the segments make.
struct Figure {
    GeometryDocument* document = nullptr;
    GeometryAppState* state = nullptr;
    std::vector<uint8_t> graph;

    Figure() {
        calc_reset_all_state();
        int index = 0;
        (void)mcs_folder_create(FOLDER_GEOM, &index);
        geo_app_set_item("NONE");
        document = new GeometryDocument;
        std::vector<gpoint*> points;
        for (int i = 0; i < 40; ++i) {
            points.push_back(
                geo_doc_add_point_at(*document, at(-7 + 0.35 * i, i % 2 == 0 ? -2 : 2), true));
        }
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            (void)geo_doc_add_unless_equal(geo_doc_new_segment(*document, points[i], points[i + 1]),
                                           *document);
        }
        for (size_t i = 0; i < 20; ++i) {
            (void)geo_doc_add_unless_equal(
                geo_doc_new_circle(*document, points[2 * i], points[2 * i + 1]), *document);
        }
        graph = tokens("sin x+x^2/10-1");
        graph.push_back(0);
        (void)geo_doc_add_unless_equal(gfunction_new(*document, graph.data()), *document);
        if (geo_doc_recompute_step(*document) != 0) std::abort();
        state = geo_app_state_create(document, ZRRect{0, 0, 383, 191});
        if (state == nullptr) std::abort();
        geo_app_state = state;
        geo_document = document;
    }
    ~Figure() {
        geo_app_state_destroy(state);
        delete document;
        geo_document = nullptr;
    }
    int32_t figure_objects() { return geo_list_count(document->model.figures); }
    void forget_plots() { geo_doc_invalidate_graph_caches(document->model); }
};

void BM_GeometryRedrawOf100ObjectsCached(benchmark::State& state) {
    Figure figure;
    geo_view_redraw_all(*figure.state);  // the first redraw plots the graph
    for (auto _ : state) geo_view_redraw_all(*figure.state);
    state.counters["objects"] = figure.figure_objects();
}

void BM_GeometryRedrawOf100ObjectsReplotted(benchmark::State& state) {
    Figure figure;
    for (auto _ : state) {
        figure.forget_plots();
        geo_view_redraw_all(*figure.state);
    }
    state.counters["objects"] = figure.figure_objects();
}

void BM_GeometrySaveOf100Objects(benchmark::State& state) {
    Figure figure;
    for (auto _ : state) {
        if (geo_doc_save(GEO_WORK_ITEM) != 1) std::abort();
    }
    state.counters["objects"] = figure.figure_objects();
}

}  // namespace

BENCHMARK(BM_GeometryRedrawOf100ObjectsCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeometryRedrawOf100ObjectsReplotted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeometrySaveOf100Objects)->Unit(benchmark::kMillisecond);
