// The Geometry application's animation tick: one step of ten points animated along their
// segments, each leaving a trace, beside a function graph (Y = sin X + X^2/10 - 1 through the
// evaluator), with the recompute and the full redraw the main loop does for the tick. Its budget
// is the timer's interval of 500 ms; the step should stay well inside one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_anim.h"
#include "apps/geometry/document/geo_doc_draw.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/screens/geo_animation.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "apps/geometry/select/geo_selection_kinds.h"
#include "eval/tests/token_builder.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "testsupport/headless_calc.h"

namespace {

GeoPoint at(double x, double y) {
    return GeoPoint{geo_num_from_text(std::to_string(x).c_str()),
                    geo_num_from_text(std::to_string(y).c_str())};
}

void select_only(GeometryDocument& document, const std::vector<gobject*>& objects) {
    for (gobject* o = document.model.objects.first(); o != nullptr;
         o = document.model.objects.next()) {
        o->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
    }
    for (gobject* o : objects) o->flags2 |= GEO_FLAG2_SELECTED;
    document.update_selection();
    geo_measure_category_update(*geo_app_state);
}

// Ten segments on rows, a point on each animated along it and traced, and the function graph;
// Go(repeat) without a limit.
struct AnimatedFigure {
    std::vector<uint8_t> graph;

    AnimatedFigure() {
        calc_reset_all_state();
        int index = 0;
        (void)mcs_folder_create(FOLDER_GEOM, &index);
        geo_app_set_item("BENCH");
        geo_choice_defaults();
        if (geo_app_create_document() == nullptr) std::abort();
        GeometryDocument& d = *geo_document;
        std::vector<gobject*> points;
        for (int i = 0; i < 10; ++i) {
            const double y = -4.5 + i;
            gobject* a = geo_doc_add_point_at(d, at(-6, y), true);
            gobject* b = geo_doc_add_point_at(d, at(6, y), true);
            gobject* s = geo_doc_add_unless_equal(geo_doc_new_segment(d, a, b), d);
            gobject* p = geo_doc_add_point_at(d, at(0.3 * i - 3, y), true);
            geo_doc_bind_point(d, s, p);
            d.model.plan.modified = 1;
            (void)geo_doc_recompute_step(d);
            select_only(d, {p, s});
            geo_cmd_add_animation(0);
            points.push_back(p);
        }
        if (geo_anim_count(d.animation) != 10) std::abort();
        select_only(d, points);
        geo_cmd_trace();
        if (d.animation.live_traces() != 10) std::abort();
        graph = tokens("sin x+x^2/10-1");
        graph.push_back(0);
        (void)geo_doc_add_unless_equal(gfunction_new(d, graph.data()), d);
        d.model.plan.modified = 1;
        (void)geo_doc_recompute_step(d);
        d.animation.repeat_limit = 0;
        geo_cmd_go(1);
        if (geo_app_state->animation_running == 0) std::abort();
    }
    ~AnimatedFigure() { geo_app_destroy_document(); }
};

void BM_GeometryAnimationTickOf10PointsWithTraces(benchmark::State& state) {
    AnimatedFigure figure;
    for (auto _ : state) geo_anim_step(*geo_app_state);
    if (geo_app_state->animation_running == 0) std::abort();
}

}  // namespace

BENCHMARK(BM_GeometryAnimationTickOf10PointsWithTraces)->Unit(benchmark::kMillisecond);
