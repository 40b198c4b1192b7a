// The animation of a document: the steps of a run, repeated runs with their traces, the home
// fractions after a stop, one run recorded into value sets, and animations and traces removed
// with their points kept on their curves.
#include <gtest/gtest.h>

#include "apps/geometry/document/geo_doc_anim.h"
#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/tests/document_test_support.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/relations.h"

using namespace doctest;

namespace {

class Animation : public DocumentTest {
  protected:
    // A point at the fraction of the segment from (x, y) to (x + length, y), animated along it.
    ganimation* Animated(double fraction, double x = 0, double y = 0, double length = 1) {
        gobject* a = Point(x, y);
        gobject* b = Point(x + length, y);
        segment = geo_doc_add_unless_equal(geo_doc_new_segment(*doc, a, b), *doc);
        point = Point(x + fraction * length, y);
        auto* relation = static_cast<ganimation*>(geo_doc_new_animation(point, segment));
        EXPECT_EQ(geo_doc_anim_add(*doc, relation), 1);
        return relation;
    }
    GeoAnimRecord& Record() { return doc->animation; }
    // Ticks until the run stops; their number.
    int Play(int32_t mode, int limit = 1000) {
        geo_doc_anim_begin(*doc, mode);
        int ticks = 0;
        while (ticks < limit && geo_anim_advance(Record()) != 0) {
            ++ticks;
            doc->model.plan.modified = 1;
            (void)geo_doc_recompute_step(*doc);
        }
        return ticks;
    }
    gobject* segment = nullptr;
    gobject* point = nullptr;
};

TEST_F(Animation, TwentyStepsFromStartToEnd) {
    Animated(0.25);
    geo_anim_reset(Record());
    std::vector<double> at;
    Record().mode = GEO_ANIM_MODE_ONCE;
    do {
        doc->model.plan.modified = 1;
        (void)geo_doc_recompute_step(*doc);
        at.push_back(D(point->point().x));
    } while (geo_anim_advance(Record()) != 0);
    ASSERT_EQ(at.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(at[i], i / 19.0, 1e-12) << i;
}

TEST_F(Animation, RepeatedRunsAndTheirTraces) {
    Animated(0.5);
    ASSERT_TRUE(geo_doc_anim_add_trace(*doc, point));
    Record().repeat_limit = 3;
    // Three runs of twenty positions; the last tick ends the third.
    EXPECT_EQ(Play(GEO_ANIM_MODE_REPEAT), 3 * 20 - 1);
    GeoTraceEntry* trace = geo_anim_live_trace(Record(), 0);
    ASSERT_NE(trace, nullptr);
    // The trace holds the first run only.
    EXPECT_EQ(static_cast<gpointplot*>(trace->plot)->plot()->xs()->count(), 20);
    geo_doc_anim_end(*doc);
    // Without a limit the runs go on.
    Record().repeat_limit = 0;
    EXPECT_EQ(Play(GEO_ANIM_MODE_REPEAT, 500), 500);
    // A change of the steps stops the run at its next tick.
    geo_doc_anim_begin(*doc, GEO_ANIM_MODE_REPEAT);
    EXPECT_EQ(geo_anim_advance(Record()), 1);
    geo_anim_set_steps(Record(), 30);
    EXPECT_EQ(geo_anim_advance(Record()), 0);
}

TEST_F(Animation, AStopPutsThePointsAtTheirHomeFraction) {
    Animated(0.25);
    Play(GEO_ANIM_MODE_ONCE);
    geo_doc_anim_end(*doc);
    EXPECT_TRUE(NearPoint(point->point(), 0.25, 0, 1e-12));
    // A second animation at another fraction: both go to the mean fraction.
    gobject* first = point;
    Animated(0.75, 0, 5, 2);
    Play(GEO_ANIM_MODE_ONCE);
    geo_doc_anim_end(*doc);
    EXPECT_TRUE(NearPoint(first->point(), 0.5, 0, 1e-12));
    EXPECT_TRUE(NearPoint(point->point(), 1.0, 5, 1e-12));
}

TEST_F(Animation, ARangeOfNothingCannotBePlayed) {
    ganimation* a = Animated(0.5);
    EXPECT_TRUE(geo_anim_valid_for_go(Record()));
    geo_doc_anim_set_range(*doc, 0, N("0.3"), N("0.3"));
    EXPECT_FALSE(geo_anim_valid_for_go(Record()));
    geo_doc_anim_set_range(*doc, 0, N(-10), N(10));
    EXPECT_TRUE(geo_anim_valid_for_go(Record()));
    EXPECT_TRUE(Near(a->step, 20.0 / 19.0, 1e-12));
}

TEST_F(Animation, ARunRecordedWithoutDrawing) {
    Animated(0.25);
    gobject* origin = doc->model.figures.first();
    SimpleDataSet xs(Record().steps + 1);
    SimpleDataSet ys(Record().steps + 1);
    // The point's coordinates at every step, through a selection of the point that measures its
    // pair (the application's point kind does the same).
    class PointPair : public GeometrySelection {
      public:
        explicit PointPair(gobject* p) : p_(p) {}
        GeoPoint anchor_point(uint16_t) override { return p_->point(); }
        gobject* p_;
    } pair(point);
    geo_anim_record_pairs(*doc, pair, xs, ys);
    ASSERT_EQ(xs.count(), 20);
    EXPECT_TRUE(Near(xs.value_at(0), 0));
    EXPECT_TRUE(Near(xs.value_at(19), 1, 1e-12));
    EXPECT_STREQ(xs.name, "X");
    EXPECT_STREQ(ys.name, "Y");
    // Back at home afterwards.
    EXPECT_TRUE(NearPoint(point->point(), 0.25, 0, 1e-12));
    (void)origin;
}

TEST_F(Animation, RemovedAnimationsLeaveTheirPointsOnTheCurve) {
    Animated(0.25);
    gobject* p = point;
    gobject* s = segment;
    geo_doc_anim_remove_all(*doc);
    EXPECT_EQ(geo_anim_count(Record()), 0);
    EXPECT_EQ(CountOf(GEO_CLASS_ANIMATION), 0);
    EXPECT_TRUE(geo_has_relation_to(GEO_CLASS_INCIDENCE, p, s));
    EXPECT_EQ(Record().steps_changed, 1);
    // The point still follows the segment.
    geo_doc_drag_point(N("0.001"), doc->model.figures.first(), *doc, P(0, 1));
    EXPECT_NEAR(D(geo_line_eval(p->point(), s->line())), 0, 1e-9);
    // Traces go with their plots.
    ASSERT_TRUE(geo_doc_anim_add_trace(*doc, p));
    EXPECT_EQ(CountOf(GEO_CLASS_POINT_PLOT), 1);
    geo_doc_anim_remove_traces(*doc);
    EXPECT_EQ(Record().live_traces(), 0);
    EXPECT_EQ(CountOf(GEO_CLASS_POINT_PLOT), 0);
}

}  // namespace
