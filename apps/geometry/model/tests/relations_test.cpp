// Relation objects and the valued relations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/model/congruence.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/tests/model_test_support.h"

using namespace modeltest;

namespace {

// Checks relation objects between points, lines and circles: their ids and freedoms, copying,
// measured values, registration with their ends, and the arrowheads that mark parallel lines. The
// arrowhead tests cover two steps that share mark_group: geo_assign_parallel_marks numbers the
// groups across a model, and mark_strokes turns that number into as many arrowheads on a line. The
// stroke tests set mark_group by hand, so they do not depend on the grouping pass. Lines are given
// as a*x + b*y + c = 0, so TestLine(1, 0, -3) is x = 3.
TEST(Relations, ClassesKindsAndFreedom) {
    TestPoint p;
    TestLine l1(1, 0, 0);
    TestLine l2(1, 0, -3);
    struct Case {
        edge* relation;
        int32_t class_id, kind, freedom;
    };
    gincidence inc(&p, &l1);
    gtangency tan(&l1, &l2);
    gellipse_tangency et(&l1, &l2);
    gconcentric con(&p, &p);
    gngon_point vertex(&p, &l1, 5);
    // The two distances share class id 29 and kind 21 but not their freedom: 2 between two lines,
    // 1 between a point and a line. Freedom therefore depends on the ends and cannot be looked up
    // by class id.
    gdistance between_lines(&l1, &l2, N(3));
    gdistance point_line(&p, &l1, N(3));
    gopposite opp(&p, &p);
    const Case cases[] = {{&inc, 27, 21, 1},        {&tan, 28, 21, 1},
                          {&et, 63, 37, 1},         {&con, 37, 18, 2},
                          {&vertex, 56, 34, 2},     {&between_lines, 29, 21, 2},
                          {&point_line, 29, 21, 1}, {&opp, 50, 32, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.relation->class_id(), c.class_id);
        EXPECT_EQ(c.relation->ce_type(), c.kind);
        EXPECT_EQ(c.relation->freedom(), c.freedom) << c.class_id;
        EXPECT_TRUE(c.relation->is_relation());
    }
}

TEST(Relations, CopiesAreMadeOncePerPass) {
    TestPoint a(0, 0);
    TestPoint b(1, 0);
    gdistance d(&a, &b, N(2));
    // The list remembers what has been copied in this pass. The second call must find the first
    // copy there, or an object shared by two relations would be split in two.
    ZRList copies;
    gobject* first = d.copy_into(copies);
    gobject* second = d.copy_into(copies);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(Near(static_cast<gdistance*>(first)->distance, 2));
    gradius r(N(1), &a);
    // A radius relation gives null instead of a copy, as the animation below does, so callers of
    // copy_into must expect null.
    EXPECT_EQ(r.copy_into(copies), nullptr);
    TestCircle c(0, 0, 1);
    ganimation anim(&a, &c, GEO_ZERO, GEO_ZERO, GEO_ONE);
    EXPECT_EQ(anim.copy_into(copies), nullptr);
    // The copies belong to the test, not to the list, so they are deleted here through the cells.
    // The pointers first and second are dangling after this loop.
    for (ZRList::Cell* cell = copies.first_cell(); cell != nullptr; cell = copies.next_cell(cell)) {
        delete static_cast<gobject*>(cell->data);
    }
}

TEST(Relations, ValuesAndMeasuredDistances) {
    TestPoint a(0, 0);
    TestPoint b(3, 4);
    TestLine x0(1, 0, 0);
    TestLine x3(1, 0, -3);
    TestCircle circle(0, 0, 1);
    gincidence inc(&a, &circle);
    EXPECT_FALSE(inc.has_value());
    gdistance two(&a, &b, N(2));
    EXPECT_TRUE(two.has_value());
    // The measured distance comes from the ends, sqrt(3*3 + 4*4) = 5, and not from the stored
    // value 2.
    EXPECT_TRUE(Near(two.current_distance(), 5));
    gdistance lines(&x0, &x3, N(3));
    EXPECT_TRUE(Near(lines.current_distance(), 3));
    // The point lies on the circle's centre. The result is 0, so the distance is taken to the
    // centre; to the curve it would be 1.
    gdistance point_circle(&a, &circle, N(3));
    EXPECT_TRUE(Near(point_circle.current_distance(), 0));
    gcongruence4 m1;
    gcongruence4 m2;
    // A distance between two congruence marks carries no value although it was given 2: has_value
    // looks at the kind of the ends too.
    gdistance marks(&m1, &m2, N(2));
    EXPECT_FALSE(marks.has_value());
    // The range starts and ends at 2. Its width is zero, so 5 has no proportional place in it, and
    // the answer must be 0 instead of a division by zero.
    ganimation anim(&a, &circle, GEO_ZERO, N(2), N(2));
    EXPECT_TRUE(Near(anim.fraction(N(5)), 0));
}

TEST(Relations, RegisteringAndUnlinking) {
    TestPoint p;
    // The anchored bit is cleared so that the counts below come from the relations alone.
    p.style &= static_cast<uint16_t>(~GEO_STYLE_ANCHORED);  // a new point is anchored
    TestLine l(1, 0, 0);
    gdistance d(&p, &l, N(1));
    gincidence i(&p, &l);
    d.register_with_vertices();
    i.register_with_vertices();
    // Registering the same relation again must not add a second entry: the count stays at 2, one
    // for the distance and one for the incidence.
    i.register_with_vertices();
    ASSERT_NE(p.relations, nullptr);
    EXPECT_EQ(p.relations->count(), 2);
    p.count_constraints();
    EXPECT_EQ(p.constraints, 2);
    // A fixed point counts two more constraints: 2 from the relations plus 2 gives 4. The count
    // starts from zero at each call; adding to the old value would give 6.
    p.style |= GEO_STYLE_FIXED;
    p.count_constraints();
    EXPECT_EQ(p.constraints, 4);
    // Unlinking takes the distance out of the lists of both ends, so the point and the line each
    // keep just the incidence.
    d.unlink_relations();
    EXPECT_EQ(p.relations->count(), 1);
    EXPECT_EQ(l.relations->count(), 1);
}

// Two perpendicular lines through the origin, x = 0 first and y = 0 second: bit 0 clear and
// bit 1 set (the byte stored is 0x40).
TEST(AngleRelations, OrientationBits) {
    TestLine x0(1, 0, 0);
    TestLine y0(0, 1, 0);
    gangle a(&x0, &y0, GEO_HALF_PI);
    EXPECT_EQ(a.orientation_bits, 2);
}

// Gives the grouping tests a model and a window reaching from -10 to 10 on both axes; a line
// outside that square cannot be marked.
class ParallelMarks : public ::testing::Test {
  protected:
    GeoBox window() {
        GeoBox box;
        geo_box_init(box, N(-10), N(10), N(10), N(-10));
        return box;
    }
    TestModel doc;
};

TEST_F(ParallelMarks, OnlyParallelShownLinesAreMarked) {
    auto* a = doc.add(new TestLine(0, 1, 0));
    auto* b = doc.add(new TestLine(0, 1, -2));
    auto* c = doc.add(new TestLine(1, 0, 0));
    auto* parallel = doc.add(new gangle(a, b, GEO_ZERO));
    auto* right = doc.add(new gangle(a, c, GEO_HALF_PI));
    EXPECT_TRUE(parallel->can_mark(window(), 0));
    EXPECT_FALSE(right->can_mark(window(), 0));
    // The line y = 50 is parallel to the first but lies outside the window, so the relation fails
    // on visibility and not on direction.
    auto* far = doc.add(new TestLine(0, 1, -50));
    auto* outside = doc.add(new gangle(a, far, GEO_ZERO));
    EXPECT_FALSE(outside->can_mark(window(), 0));
    geo_assign_parallel_marks(doc, window(), 0);
    EXPECT_EQ(parallel->mark_group, 1);
    EXPECT_EQ(right->mark_group, 0);
}

// Lines tied in a ring by angle relations: the search for a marked neighbour ends instead of
// going round the ring for ever.
TEST_F(ParallelMarks, ACycleOfRelationsEndsTheSearch) {
    auto* l1 = doc.add(new TestLine(0, 1, 0));
    auto* l2 = doc.add(new TestLine(0, 1, -1));
    auto* l3 = doc.add(new TestLine(0, 1, -2));
    auto* a = doc.add(new gangle(l1, l2, GEO_ZERO));
    doc.add(new gangle(l2, l3, GEO_ZERO));
    doc.add(new gangle(l3, l1, GEO_ZERO));
    // No relation has a group number yet, so the search has nothing to find and must come back
    // with null after meeting the ring.
    EXPECT_EQ(a->find_marked_neighbour(nullptr), nullptr);
    geo_assign_parallel_marks(doc, window(), 0);
    // The relations share lines pairwise, so all three belong to one group and get the same
    // number. The cast skips the lines, which are in the same list.
    for (gobject* o : doc.objects) {
        if (auto* g = dynamic_cast<gangle*>(o)) {
            EXPECT_EQ(g->mark_group, 1);
        }
    }
}

TEST_F(ParallelMarks, GroupsStopAtTwentyAndKeepNineteen) {
    std::vector<gangle*> firsts;
    for (int g = 0; g < 21; ++g) {
        // Pair g is x = 0.1g and x = 0.1g + 0.05. All these lines are parallel, but the pairs have
        // no line in common, so each relation needs a group of its own.
        auto* a = doc.add(new TestLine(1, 0, -0.1 * g));
        auto* b = doc.add(new TestLine(1, 0, -0.1 * g - 0.05));
        firsts.push_back(doc.add(new gangle(a, b, GEO_ZERO)));
    }
    geo_assign_parallel_marks(doc, window(), 0);
    EXPECT_EQ(firsts[19]->mark_group, 20);
    EXPECT_EQ(firsts[20]->mark_group, 0);

    TestModel chain;
    std::vector<gangle*> group;
    // Here the relations all share the hub line and so form a single group. The lines reach y = 4
    // at most, well inside the window, so the twentieth relation is left out by the limit and not
    // by visibility.
    TestLine* hub = chain.add(new TestLine(0, 1, 0));
    for (int i = 0; i < 20; ++i) {
        auto* l = chain.add(new TestLine(0, 1, -0.2 * (i + 1)));
        group.push_back(chain.add(new gangle(hub, l, GEO_ZERO)));
    }
    geo_assign_parallel_marks(chain, window(), 0);
    EXPECT_EQ(group[18]->mark_group, 1);
    EXPECT_EQ(group[19]->mark_group, 0);
}

// Construct > Parallel lists its relation among the figures; a redraw still starts every
// relation afresh: a mark point left from the last view (panned away since) goes, and a
// relation of a 21st group loses the group number it had.
TEST_F(ParallelMarks, RelationsOfTheFigureListStartAfreshAtEachPass) {
    std::vector<gangle*> firsts;
    for (int g = 0; g < 21; ++g) {
        auto* a = doc.add(new TestLine(1, 0, -0.1 * g));
        auto* b = doc.add(new TestLine(1, 0, -0.1 * g - 0.05));
        firsts.push_back(doc.add(new gangle(a, b, GEO_ZERO)));
        doc.append_to_figures(firsts.back());
    }
    for (gangle* a : firsts) {
        // Stale values as an earlier pass might leave them: a group number that is wrong for all
        // but one of the relations, and a point outside the window.
        a->mark_group = 7;
        a->mark_point = P(40, 40);
    }
    geo_assign_parallel_marks(doc, window(), 0);
    for (size_t g = 0; g < firsts.size(); ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(firsts[g]->mark_group, g < 20 ? static_cast<int32_t>(g) + 1 : 0);
        EXPECT_TRUE(NearPoint(firsts[g]->mark_point, 0, 0));
    }
}

}  // namespace

namespace {

class MarkStrokes : public ::testing::Test {
  protected:
    GeoBox Window() {
        GeoBox box;
        geo_box_init(box, N(-100), N(100), N(100), N(-100));
        return box;
    }
    // The tips of the strokes (every stroke starts at its arrowhead's tip).
    std::vector<GeoPoint> Tips(gangle& a, gobject* line) {
        GeoSegment strokes[64];
        const int n = a.mark_strokes(Window(), N(0.1), line, strokes, 64);
        std::vector<GeoPoint> tips;
        // An arrowhead takes two strokes, so stepping by two gives one tip for each arrowhead.
        for (int i = 0; i < n; i += 2) tips.push_back(strokes[i].p1);
        return tips;
    }
};

TEST_F(MarkStrokes, TipsSitSymmetricallyAboutTheAnchor) {
    TestLine l1(0, 1, 0);
    TestLine l2(0, 1, -2);
    gangle a(&l1, &l2, GEO_ZERO);
    a.mark_group = 3;
    const std::vector<GeoPoint> three = Tips(a, &l1);
    ASSERT_EQ(three.size(), 3u);
    // The direction of y = 0 with normal (0, 1) is (-1, 0), at 180 degrees: drawn at 0 degrees.
    EXPECT_TRUE(NearPoint(three[0], 0, 0));
    // An odd count puts the first tip on the anchor and the others one step to either side.
    EXPECT_TRUE(NearPoint(three[1], 1, 0));
    EXPECT_TRUE(NearPoint(three[2], -1, 0));
    // The second line places its arrowheads level with the first's.
    const std::vector<GeoPoint> other = Tips(a, &l2);
    EXPECT_TRUE(NearPoint(other[0], 0, 2));
    // An even count leaves the anchor itself free: the two tips lie half a step before and after
    // it.
    a.mark_group = 2;
    a.mark_point = geo_point_int(0, 0);
    const std::vector<GeoPoint> two = Tips(a, &l1);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_TRUE(NearPoint(two[0], -0.5, 0));
    EXPECT_TRUE(NearPoint(two[1], 0.5, 0));
}

TEST_F(MarkStrokes, ArrowheadsOfParallelLinesPointTheSameWay) {
    struct Case {
        double degrees, drawn;
    };
    // Directions 200 and 300 are turned by 180 degrees, while 120 and 330 stay as they are. Lines
    // of opposite normals thus get arrowheads pointing the same way.
    const Case cases[] = {{200, 20}, {300, 120}, {330, 330}, {120, 120}};
    for (const Case& c : cases) {
        const double r = c.degrees * M_PI / 180;
        // A line whose direction (-b, a) has the angle: normal (sin, -cos).
        TestLine l1(std::sin(r), -std::cos(r), 0);
        TestLine l2(std::sin(r), -std::cos(r), -1);
        gangle a(&l1, &l2, GEO_ZERO);
        a.mark_group = 2;
        const std::vector<GeoPoint> tips = Tips(a, &l1);
        ASSERT_EQ(tips.size(), 2u);
        // With two arrowheads the second tip lies ahead of the first, so their difference gives
        // the drawn direction.
        const double dx = D(tips[1].x) - D(tips[0].x);
        const double dy = D(tips[1].y) - D(tips[0].y);
        double angle = std::atan2(dy, dx) * 180 / M_PI;
        // atan2 answers from -180 to 180 degrees; 330 comes back as -30 and is shifted to compare
        // with the table.
        if (angle < 0) angle += 360;
        EXPECT_NEAR(angle, c.drawn, 1e-6) << c.degrees;
    }
}

TEST_F(MarkStrokes, NoMarkWithoutAGroup) {
    TestLine l1(0, 1, 0);
    TestLine l2(0, 1, -2);
    TestLine other(1, 0, 0);
    gangle a(&l1, &l2, GEO_ZERO);
    GeoSegment strokes[8];
    EXPECT_EQ(a.mark_strokes(Window(), N(0.1), &l1, strokes, 8), 0);
    a.mark_group = 1;
    // A line that is not an end of the relation gets no strokes even when the group is set.
    EXPECT_EQ(a.mark_strokes(Window(), N(0.1), &other, strokes, 8), 0);
    EXPECT_EQ(a.mark_strokes(Window(), N(0.1), &l1, strokes, 8), 2);
}

}  // namespace
