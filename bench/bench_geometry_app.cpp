// Two of the Geometry application's time budgets, on a figure of 100 objects (40 points, 39
// segments between neighbours, 20 circles and a function graph) in the application's own
// document and state: a cursor step of 3 pixels with the hover pick under it, and a drag step
// of a vertex whose segments and circles follow, redraw included, each within one 60 Hz frame
// (16.7 ms). The animation tick is measured in bench_geometry_screens.cpp.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_modes.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "apps/geometry/select/geo_selection_kinds.h"
#include "base/key_codes.h"
#include "eval/tests/token_builder.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "sysui/messages.h"
#include "testsupport/headless_calc.h"

namespace {

GeoPoint at(double x, double y) {
    return GeoPoint{geo_num_from_text(std::to_string(x).c_str()),
                    geo_num_from_text(std::to_string(y).c_str())};
}

struct AppFigure {
    GeometryAppState* state = nullptr;
    std::vector<gpoint*> points;
    std::vector<gobject*> segments;
    std::vector<uint8_t> graph;

    AppFigure() {
        calc_reset_all_state();
        int index = 0;
        (void)mcs_folder_create(FOLDER_GEOM, &index);
        (void)msg_select_language(MSG_LANG_ENGLISH);
        (void)geo_app_set_item("BENCH");
        geo_choice_defaults();
        state = geo_app_create_document();
        if (state == nullptr) std::abort();
        GeometryDocument& d = *geo_document;
        for (int i = 0; i < 40; ++i) {
            points.push_back(geo_doc_add_point_at(d, at(-7 + 0.35 * i, i % 2 == 0 ? -2 : 2), true));
        }
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            segments.push_back(
                geo_doc_add_unless_equal(geo_doc_new_segment(d, points[i], points[i + 1]), d));
        }
        for (size_t i = 0; i < 20; ++i) {
            (void)geo_doc_add_unless_equal(geo_doc_new_circle(d, points[2 * i], points[2 * i + 1]),
                                           d);
        }
        graph = tokens("sin x+x^2/10-1");
        graph.push_back(0);
        (void)geo_doc_add_unless_equal(gfunction_new(d, graph.data()), d);
        recompute();
        geo_view_redraw_all(*state);
        geo_mode_state.mode = GEO_MODE_SELECT;
    }
    ~AppFigure() { geo_app_destroy_document(); }
    void recompute() {
        geo_document->model.plan.modified = 1;
        if (geo_doc_recompute_step(*geo_document) != 0) std::abort();
    }
    void select_only(std::initializer_list<gobject*> objects) {
        GeometryDocument& d = *geo_document;
        for (gobject* o = d.model.objects.first(); o != nullptr; o = d.model.objects.next()) {
            o->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
        }
        for (gobject* o : objects) o->flags2 |= GEO_FLAG2_SELECTED;
        d.update_selection();
        geo_measure_category_update(*state);
    }
    GeoScreenPoint pixel_of(const gobject* o) const {
        const GeoPixel p = GeoGraph::world_to_screen(*state->holder->plane, o->point());
        return GeoScreenPoint{p.x, p.y};
    }
};

// The cursor goes to and fro over a vertex where two segments and a circle meet: every step
// picks again under the cursor and redraws the hovered object.
void BM_GeometryCursorStepWithHover(benchmark::State& state) {
    AppFigure figure;
    const GeoScreenPoint p = figure.pixel_of(figure.points[20]);
    geo_cursor.x = static_cast<int16_t>(p.x - 3);
    geo_cursor.y = static_cast<int16_t>(p.y);
    bool right = true;
    for (auto _ : state) {
        geo_mode_cursor_key(0, geo_mode_state, right ? KEY_CTRL_RIGHT : KEY_CTRL_LEFT);
        right = !right;
    }
    // The vertex is under the cursor every other step.
    if (figure.state->hovered == nullptr) geo_mode_cursor_key(0, geo_mode_state, KEY_CTRL_RIGHT);
    if (figure.state->hovered == nullptr) std::abort();
    state.counters["objects"] = geo_list_count(geo_document->model.figures);
}

// A vertex dragged by 3 pixels and back: its two segments and circle follow, and the whole
// figure with the graph is drawn again.
void BM_GeometryDragStepWithRedraw(benchmark::State& state) {
    AppFigure figure;
    figure.select_only({figure.points[20]});
    const GeoScreenPoint p = figure.pixel_of(figure.points[20]);
    const GeoScreenPoint q{p.x + 3, p.y};
    bool out = true;
    for (auto _ : state) {
        if (out) {
            geo_drag_selection(q, p);
        } else {
            geo_drag_selection(p, q);
        }
        geo_view_redraw_all(*figure.state);
        out = !out;
    }
    state.counters["objects"] = geo_list_count(geo_document->model.figures);
}

}  // namespace

BENCHMARK(BM_GeometryCursorStepWithHover)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeometryDragStepWithRedraw)->Unit(benchmark::kMillisecond);
