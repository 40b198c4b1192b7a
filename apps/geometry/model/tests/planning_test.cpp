// Construction planning: the order it finds, the anchors it holds and releases, what stays when
// it fails; and two properties over random figures: a free point moved and moved back gives the
// same figure byte for byte, and planning never moves a fixed object.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/constructions.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/geo_plan.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/tests/model_test_support.h"

using namespace modeltest;

namespace {

// Drags a point: its anchors as a drag sets them, the point moved, the figure planned and run.
int Drag(TestModel& doc, gpoint* p, double dx, double dy) {
    geo_plan_anchor_moved(doc, p);
    p->translate(P(dx, dy));
    return geo_doc_recompute(doc);
}

TEST(Planning, ASegmentFollowsItsEndPoints) {
    TestModel doc;
    auto* a = doc.place(new gpoint(P(0, 0)));
    auto* b = doc.place(new gpoint(P(3, 4)));
    auto* s = doc.place(new gsegment(a, b));
    ASSERT_EQ(geo_doc_recompute(doc), 0);
    ASSERT_NE(doc.plan.constructions, nullptr);
    EXPECT_EQ(doc.plan.constructions->count(), 3);
    // Length 5, direction 53.13 degrees, reversed 233.13.
    EXPECT_TRUE(Near(geo_vec_length(s->direction()), 5));
    EXPECT_TRUE(Near(geo_num_rad_to_deg(geo_vec_angle(s->direction())), 53.130102354156, 1e-9));
    EXPECT_TRUE(Near(geo_num_rad_to_deg(geo_vec_angle(geo_vec_negate(s->direction()))),
                     233.130102354156, 1e-9));
    ASSERT_EQ(Drag(doc, b, 1, 0), 0);
    EXPECT_TRUE(At(b, 4, 4));
    EXPECT_TRUE(Near(geo_line_eval(b->point(), s->line()), 0, 1e-12));
    EXPECT_TRUE(Near(geo_line_eval(a->point(), s->line()), 0, 1e-12));
}

TEST(Planning, WithoutTheModifiedFlagOnlyTheListRuns) {
    TestModel doc;
    auto* a = doc.place(new gpoint(P(0, 0)));
    auto* b = doc.place(new gpoint(P(2, 0)));
    auto* s = doc.place(new gsegment(a, b));
    ASSERT_EQ(geo_doc_recompute(doc), 0);
    construction_list* list = doc.plan.constructions;
    b->translate(P(0, 2));
    ASSERT_EQ(geo_doc_recompute(doc), 0);
    EXPECT_EQ(doc.plan.constructions, list);  // not planned again
    EXPECT_TRUE(Near(geo_line_eval(b->point(), s->line()), 0, 1e-12));
}

TEST(Planning, AFailedPlanKeepsTheListInForceAndDoesNotRunIt) {
    TestModel doc;
    auto* p = doc.place(new gpoint(P(1, 1)));
    auto* l = doc.place(new gline(GeoLine{N(1), N(0), N(0)}));
    ASSERT_EQ(geo_doc_recompute(doc), 0);
    construction_list* before = doc.plan.constructions;
    // A fixed point on a fixed line: neither can be computed and no anchor may be released.
    p->style = static_cast<uint16_t>(p->style | GEO_STYLE_FIXED);
    l->style = static_cast<uint16_t>(l->style | GEO_STYLE_FIXED);
    doc.add(new gincidence(p, l));
    doc.plan.modified = 1;
    EXPECT_EQ(geo_doc_recompute(doc), 1);
    EXPECT_EQ(doc.plan.constructions, before);
    EXPECT_TRUE(At(p, 1, 1));
}

TEST(Planning, AnchorsReleasedOnlyWhereAllowed) {
    TestModel doc;
    auto* fixed = doc.add(new gpoint(P(0, 0)));
    fixed->style |= GEO_STYLE_FIXED;
    fixed->count_constraints();
    EXPECT_EQ(geo_plan_release_some_anchor(doc, true, false), nullptr);
    // An anchored point with five constraints is no candidate; a circle with five is.
    auto* p = doc.add(new gpoint(P(1, 0)));
    p->count_constraints();
    p->constraints = 5;
    EXPECT_EQ(geo_plan_release_some_anchor(doc, true, false), nullptr);
    auto* c = doc.add(new gbasic_circle(C(0, 0, 1)));
    c->style |= GEO_STYLE_ANCHORED;
    c->count_constraints();
    c->constraints = 5;
    EXPECT_EQ(geo_plan_release_some_anchor(doc, true, false), nullptr);  // count 3: no chooser
    c->constraints = 2;  // released to 0: a free circle
    EXPECT_EQ(geo_plan_release_some_anchor(doc, true, false), c);
    EXPECT_EQ(c->style & GEO_STYLE_ANCHORED, 0);
    EXPECT_NE(fixed->style & GEO_STYLE_FIXED, 0);
}

TEST(Planning, AnAnimatedPointIsDrivenNotHeld) {
    TestModel doc;
    auto* c = doc.add(new TestCircle(0, 0, 2));
    auto* p = doc.add(new gpoint(P(2, 0)));
    auto* q = doc.add(new gpoint(P(0, 2)));
    q->style |= GEO_STYLE_FIXED;
    doc.add(new ganimation(p, c, GEO_ZERO, N(0), N(1)));
    doc.add(new ganimation(q, c, GEO_ZERO, N(0), N(1)));
    geo_plan_prepare(doc);
    EXPECT_EQ(p->constraints, 1);  // 2 for the anchor and 1 for the animation, less 2
    EXPECT_EQ(p->style & GEO_STYLE_ANCHORED, 0);
    EXPECT_EQ(q->constraints, 3);  // fixed: keeps the anchor and its 2 constraints
    EXPECT_NE(q->style & GEO_STYLE_ANCHORED, 0);
}

TEST(Planning, AConstructionThatGoesFirstLeadsTheQueue) {
    TestModel doc;
    auto* other = doc.add(new TestLine(0, 1, 0));
    auto* circle = doc.add(new TestCircle(0, 0, 1));
    circle->style &= static_cast<uint16_t>(~GEO_STYLE_PINNED);
    circle->count_constraints();
    ASSERT_TRUE(geo_plan_queue_if_constructible(doc, circle, false));
    auto* line = doc.add(new TestLine(1, 1, -3));
    auto* point = doc.add(new TestPoint(5, 5));
    doc.add(new gdistance(point, line, N(1)));
    doc.add(new gangle(line, other, GEO_HALF_PI));
    line->count_constraints();
    ASSERT_EQ(line->constraints, 2);
    ASSERT_TRUE(geo_plan_queue_if_constructible(doc, line, true));
    EXPECT_EQ(doc.plan.queue.first(), line);
}

// The queue keeps its objects by construction-element kind, and of one kind the object queued
// last comes first: two points queued after a circle come before it, the second point first.
TEST(Planning, OfOneKindTheObjectQueuedLastComesFirst) {
    TestModel doc;
    auto* circle = doc.add(new TestCircle(0, 0, 1));
    auto* first = doc.add(new TestPoint(1, 0));
    auto* second = doc.add(new TestPoint(2, 0));
    for (gobject* o : {static_cast<gobject*>(circle), static_cast<gobject*>(first),
                       static_cast<gobject*>(second)}) {
        o->count_constraints();
        ASSERT_TRUE(geo_plan_queue_if_constructible(doc, o, false));
    }
    const gobject* expected[] = {circle, second, first};
    const gobject* o = doc.plan.queue.first();
    for (const gobject* e : expected) {
        EXPECT_EQ(o, e);
        o = doc.plan.queue.next(o);
    }
    EXPECT_EQ(o, nullptr);
}

TEST(Planning, PlacingARelationOfOneObject) {
    TestModel doc;
    auto* c = doc.add(new TestCircle(0, 0, 1));
    auto* other = doc.add(new TestPoint(4, 4));
    auto* r = doc.add(new gradius(N(2), c));
    c->count_constraints();
    other->count_constraints();
    const int32_t before = other->constraints;
    geo_plan_place(doc, r);
    EXPECT_EQ(c->constraints, 0);
    EXPECT_EQ(other->constraints, before);
}

// --- Properties over random figures ---------------------------------------------------------

struct Figure {
    TestModel doc;
    std::vector<gpoint*> free_points;
    std::vector<gobject*> fixed;
};

// Points, some fixed, and objects built on them: segments, circles through points, midpoints,
// perpendicular bisectors and points on segments.
void Build(Figure& f, std::mt19937& rng, int points) {
    std::uniform_int_distribution<int> coordinate(-8, 8);
    std::vector<gpoint*> all;
    for (int i = 0; i < points; ++i) {
        auto* p = f.doc.place(new gpoint(P(coordinate(rng) + 0.25 * i, coordinate(rng) - 0.5 * i)));
        if (i % 4 == 3) {
            p->style |= GEO_STYLE_FIXED;
            f.fixed.push_back(p);
        } else {
            p->style |= GEO_STYLE_MOVABLE;
            f.free_points.push_back(p);
        }
        all.push_back(p);
    }
    for (int i = 0; i + 1 < points; i += 2) {
        gpoint* a = all[static_cast<size_t>(i)];
        gpoint* b = all[static_cast<size_t>(i + 1)];
        switch ((i / 2) % 4) {
            case 0:
                f.doc.place(new gsegment(a, b));
                break;
            case 1:
                f.doc.place(new gcircle(a, b));
                break;
            case 2: {
                // A computed point: neither anchored nor movable.
                auto* m = f.doc.place(new gpoint(P(0, 0)));
                m->style &= static_cast<uint16_t>(~(GEO_STYLE_ANCHORED | GEO_STYLE_MOVABLE));
                f.doc.place(new gmidpoint(a, b, m));
                break;
            }
            default:
                f.doc.place(new gperpendicular_bisector(a, b, nullptr));
                break;
        }
    }
}

// The current records of every figure object, byte for byte.
std::vector<uint8_t> Records(TestModel& doc) {
    std::vector<uint8_t> bytes;
    for (gobject* o : doc.objects) {
        if (const auto* b = dynamic_cast<const gbasic_geomobj*>(o)) {
            const auto* raw = reinterpret_cast<const uint8_t*>(&b->current);
            bytes.insert(bytes.end(), raw, raw + sizeof b->current);
        }
    }
    return bytes;
}

TEST(PlanningProperties, MovingAFreePointAndBackGivesTheSameFigure) {
    std::mt19937 rng(81);
    for (int round = 0; round < 12; ++round) {
        Figure f;
        Build(f, rng, 8 + round % 5);
        ASSERT_EQ(geo_doc_recompute(f.doc), 0) << round;
        gpoint* moved = f.free_points[static_cast<size_t>(round) % f.free_points.size()];
        // Once to settle the anchors a drag sets, then away and back.
        ASSERT_EQ(Drag(f.doc, moved, 0, 0), 0);
        const std::vector<uint8_t> before = Records(f.doc);
        ASSERT_EQ(Drag(f.doc, moved, 0.5, -0.75), 0) << round;
        EXPECT_NE(Records(f.doc), before);
        ASSERT_EQ(Drag(f.doc, moved, -0.5, 0.75), 0) << round;
        EXPECT_EQ(Records(f.doc), before) << round;
    }
}

TEST(PlanningProperties, PlanningNeverMovesAFixedObject) {
    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        Figure f;
        Build(f, rng, 12);
        ASSERT_EQ(geo_doc_recompute(f.doc), 0) << round;
        std::vector<GeoRecord> kept;
        for (gobject* o : f.fixed) kept.push_back(static_cast<gbasic_geomobj*>(o)->current);
        for (gpoint* p : f.free_points) {
            (void)Drag(f.doc, p, 1.25, 0.5);
            for (size_t i = 0; i < f.fixed.size(); ++i) {
                const GeoRecord& now = static_cast<gbasic_geomobj*>(f.fixed[i])->current;
                EXPECT_EQ(std::memcmp(&now, &kept[i], sizeof now), 0) << round;
            }
        }
    }
}

}  // namespace
