// The construction classes: the values of the cases, run through attach and compute as the
// construction list runs them.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/geometry/model/congruence.h"
#include "apps/geometry/model/constructions.h"
#include "apps/geometry/model/tests/model_test_support.h"

using namespace modeltest;

namespace {

// Runs a new construction once in the order the tests rely on: freedom, then attach, then compute
// or invalidate. Where a problem has several solutions, attach picks the one to keep from where
// the figures stand at that moment, so the starting coordinates in each test decide its expected
// values. The same pointer comes back, and the caller has to delete it.
template <typename C>
C* Attached(C* k) {
    k->set_freedom();
    k->attach();
    if (k->inputs_valid()) {
        k->compute();
    } else {
        k->invalidate();
    }
    return k;
}

// Recomputes without attaching again. A test moves an input and calls this to see the choice made
// at attach carried over; calling Attached here instead would choose afresh from the moved figures
// and hide a lost choice.
void Again(construction* k) {
    if (k->inputs_valid()) {
        k->compute();
    } else {
        k->invalidate();
    }
}

// The side tells which of two positions a relation stands for, and the offset turns it into a
// signed distance. For circles, side 1 is one inside the other and -1 is apart; for lines the
// offset is the value with the sign opposite to the side.
TEST(RelationSides, SidesAndOffsets) {
    TestModel doc;
    auto* c1 = doc.add(new TestCircle(0, 0, 5));
    auto* c2 = doc.add(new TestCircle(1, 0, 2));
    auto* p = doc.add(new TestPoint(3, 4));
    auto* line = doc.add(new TestLine(1, 0, -2));
    auto* line2 = doc.add(new TestLine(1, 0, -5));
    auto* pl = doc.add(new TestPoint(2, 7));
    gincidence on_circle(p, c1);
    EXPECT_TRUE(Near(relation_offset(&on_circle, relation_side(&on_circle)), 5));
    // Members in the opposite order must give the same offset, the circle's radius 5.
    gincidence on_circle_reversed(c1, p);
    EXPECT_TRUE(Near(relation_offset(&on_circle_reversed, 1), 5));
    // Centres 1 apart with radii 2 and 5: the small circle lies inside, so the centres belong 5 -
    // 2 = 3 apart. The far circle below, 20 away, touches from outside instead, at 5 + 2 = 7.
    gtangency inside(c2, c1);
    EXPECT_EQ(relation_side(&inside), 1);
    EXPECT_TRUE(Near(relation_offset(&inside, 1), 3));
    TestCircle far(20, 0, 2);
    gtangency outside(&far, c1);
    EXPECT_EQ(relation_side(&outside), -1);
    EXPECT_TRUE(Near(relation_offset(&outside, -1), 7));
    // The lines are x = 2 and x = 5, so the value 3 is also their real distance; the side alone
    // flips the sign of the offset.
    gdistance lines(line, line2, N(3));
    EXPECT_TRUE(Near(relation_offset(&lines, -1), 3));
    EXPECT_TRUE(Near(relation_offset(&lines, 1), -3));
    gincidence on_line(pl, line);
    EXPECT_EQ(relation_side(&on_line), -1);  // exactly on the line
    gdistance point_line(p, line, N(2));
    EXPECT_TRUE(Near(relation_offset(&point_line, -1), 2));
    // Equal centres are the limiting case: the distance 0 is less than either radius, and the side
    // comes out as 1. Two zero circles at one place, where every quantity is 0, must also give 1
    // and not 0.
    TestCircle same1(0, 0, 3);
    TestCircle same2(0, 0, 2);
    gtangency concentric(&same1, &same2);
    EXPECT_EQ(relation_side(&concentric), 1);
    EXPECT_EQ(geo_circles_apart(C(0, 0, 0), C(0, 0, 0)), 1);
}

TEST(CircleConstructions, PointOnACircleFollowsIt) {
    TestModel doc;
    auto* c = doc.add(new TestCircle(0, 0, 5));
    auto* p = doc.add(new TestPoint(3, 4));
    auto* k = Attached(new construct_c_d(doc.add(new gincidence(p, c)), p));
    // A point has two freedoms and the incidence takes one, leaving the movement along the circle.
    EXPECT_EQ(p->freedom(), 1);
    c->set(10, 0, 5);
    Again(k);
    // The point of the moved circle nearest to (3, 4): along (-7, 4) from the new centre.
    const double k65 = 5 / std::sqrt(65.0);
    EXPECT_TRUE(At(p, 10 - 7 * k65, 4 * k65));
    const GeoPoint now = p->point();
    // Writing the point's own numbers into the circle makes the centre equal to it exactly, so the
    // direction from centre to point has length zero. With no direction to follow, the result is
    // the centre plus the radius 2 along x, hence the + 2 in the expected x.
    c->current.n[0] = now.x;  // the point is now at the centre: it goes to angle 0
    c->current.n[1] = now.y;
    c->current.n[2] = N(2);
    Again(k);
    EXPECT_TRUE(At(p, 10 - 7 * k65 + 2, 4 * k65));
    delete k;
}

// A point on a line is projected when the line only shifts, but turns with it when the direction
// changes. Projecting (4, 1) on x = 0 would give (0, 1), the crossing itself, so the expected (0,
// -3) tells the two rules apart.
TEST(CircleConstructions, PointOnALineFollowsItsTurns) {
    TestModel doc;
    auto* line = doc.add(new TestLine(0, 1, 0));  // y = 0
    auto* p = doc.add(new TestPoint(4, 0));
    auto* k = Attached(new construct_c_d(doc.add(new gincidence(p, line)), p));
    line->set(0, 1, -1);  // moved up, not turned: projected
    Again(k);
    EXPECT_TRUE(At(p, 4, 1));
    // Turned a quarter clockwise into x = 0 (about their crossing (0, 1)): the point turns with
    // the line, (4, 1) to (0, -3).
    line->set(1, 0, 0);
    Again(k);
    EXPECT_TRUE(At(p, 0, -3, 1e-9));
    delete k;
}

TEST(CircleConstructions, ConcentricWithARadiusAndAMetricRelation) {
    TestModel doc;
    auto* partner = doc.add(new TestPoint(0, 3));
    auto* line = doc.add(new TestLine(0, 1, 0));
    auto* c = new TestCircle(0, 3, 1);
    // With this flag cleared the radius is left to the construction. The cast is there because ~
    // widens its operand to int.
    c->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_RADIUS_FIXED);
    doc.add(c);
    // The centre comes from the partner (0, 3) and the radius from the tangency: y = 0 is 3 away,
    // so the starting radius 1 becomes 3.
    auto* k = Attached(new construct_c_concentric_d(doc.add(new gconcentric(c, partner)),
                                                    doc.add(new gtangency(c, line)), c));
    EXPECT_TRUE(Near(c->radius(), 3));
    EXPECT_TRUE(At(c, 0, 3));
    auto* r = doc.add(new gradius(N(2), c));
    auto* k2 =
        Attached(new construct_c_concentric_radius(doc.add(new gconcentric(c, partner)), r, c));
    EXPECT_TRUE(Near(c->radius(), 2));
    // A negative radius describes no circle, so the output must end up not computed instead of
    // keeping the earlier radius 2.
    r->set_value(N(-1));
    Again(k2);
    EXPECT_FALSE(c->computed());
    delete k;
    delete k2;
}

// The case: a point on circles of radius 5 about (0, 0) and (6, 0), at (3, 4) when the
// list is built, stays on the left solution when the second circle moves to (8, 0).
TEST(TwoRelations, PointOnTwoCirclesKeepsItsSide) {
    TestModel doc;
    auto* c1 = doc.add(new TestCircle(0, 0, 5));
    auto* c2 = doc.add(new TestCircle(6, 0, 5));
    auto* p = doc.add(new TestPoint(3, 4));
    // The third argument is the place for a gopposite relation; null means that the side comes
    // from the point's own position.
    auto* k = Attached(new construct_c_d_d(doc.add(new gincidence(p, c1)),
                                           doc.add(new gincidence(p, c2)), nullptr, p));
    EXPECT_EQ(k->case_, -1);
    EXPECT_TRUE(At(p, 3, 4));
    // Circles of radius 5 with centres 8 apart cross at x = 4, y = 3 or -3. The case taken at
    // attach picks y = 3.
    c2->set(8, 0, 5);
    Again(k);
    EXPECT_TRUE(At(p, 4, 3));
    // Centres 20 apart exceed the radius sum 10, so there is no crossing. The point loses its
    // computed state, but the case stays stored: moving the circle back to (8, 0) must give (4, 3)
    // again, not the lower crossing.
    c2->set(20, 0, 5);
    EXPECT_FALSE(k->has_solution());
    Again(k);
    EXPECT_FALSE(p->computed());
    c2->set(8, 0, 5);
    Again(k);
    EXPECT_TRUE(At(p, 4, 3));
    delete k;
}

TEST(TwoRelations, OppositePointsTakeDifferentSolutions) {
    TestModel doc;
    auto* c1 = doc.add(new TestCircle(0, 0, 5));
    auto* c2 = doc.add(new TestCircle(6, 0, 5));
    auto* p = doc.add(new TestPoint(3, 4));
    auto* q = doc.add(new TestPoint(3, 4.5));  // starts near p, but is its opposite
    auto* kp = Attached(new construct_c_d_d(doc.add(new gincidence(p, c1)),
                                            doc.add(new gincidence(p, c2)), nullptr, p));
    // By position q would take (3, 4), the crossing nearest to its start. The gopposite relation
    // overrides that and sends it to the one p does not hold, (3, -4).
    auto* kq =
        Attached(new construct_c_d_d(doc.add(new gincidence(q, c1)), doc.add(new gincidence(q, c2)),
                                     doc.add(new gopposite(q, p)), q));
    EXPECT_TRUE(At(q, 3, -4));
    // The centre distances are about 7.07, 4.12 and 9.06, all between 0 and 10, so two separate
    // crossings exist each time. The check fails only if both coordinates of p and q agree. kp
    // runs before kq because q is defined as the opposite of p.
    for (double x : {7.0, 4.0, 9.0}) {
        c2->set(x, 1, 5);
        Again(kp);
        Again(kq);
        EXPECT_FALSE(geo_num_is_zero(geo_num_sub(p->point().y, q->point().y)) &&
                     geo_num_is_zero(geo_num_sub(p->point().x, q->point().x)));
    }
    delete kp;
    delete kq;
}

TEST(TwoRelations, FreeRadiusGrowsJustEnough) {
    TestModel doc;
    auto* c1 = doc.add(new TestCircle(0, 0, 1));
    auto* c2 = doc.add(new TestCircle(10, 0, 1));
    auto* c = new TestCircle(5, 3, 1);
    c->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_RADIUS_FIXED);
    doc.add(c);
    // Two tangencies leave a family of circles when the radius is free, and the smallest is
    // expected. The gap between the fixed circles is 10 - 1 - 1 = 8, so the radius is 4 and the
    // centre drops from (5, 3) to (5, 0) on the line joining them.
    auto* k = Attached(new construct_c_d_d_free_radius(doc.add(new gtangency(c, c1)),
                                                       doc.add(new gtangency(c, c2)), nullptr, c));
    EXPECT_TRUE(At(c, 5, 0));
    EXPECT_TRUE(Near(c->radius(), 4));
    delete k;
}

TEST(TwoRelations, PointAtDistancesFromTwoLines) {
    TestModel doc;
    auto* l1 = doc.add(new TestLine(1, 0, 0));
    auto* l2 = doc.add(new TestLine(0, 1, 0));
    auto* p = doc.add(new TestPoint(2, 3));
    auto* k = Attached(new construct_c_d_d(doc.add(new gdistance(p, l1, N(2))),
                                           doc.add(new gdistance(p, l2, N(3))), nullptr, p));
    EXPECT_TRUE(At(p, 2, 3));
    // The first line becomes x = 1. Both x = 3 and x = -1 are 2 away from it; the point stays on
    // the side it had at attach, so x = 3.
    l1->set(1, 0, -1);
    Again(k);
    EXPECT_TRUE(At(p, 3, 3));
    delete k;
}

TEST(ThreeRelations, CircleThroughThreePoints) {
    TestModel doc;
    auto* a = doc.add(new TestPoint(0, 0));
    auto* b = doc.add(new TestPoint(4, 0));
    auto* d = doc.add(new TestPoint(0, 2));
    auto* c = new TestCircle(2, 1, 2);
    c->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_RADIUS_FIXED);
    doc.add(c);
    // The starting radius 2 does not pass through the points, so it has to be replaced, not kept.
    // The centre is equally far from (0, 0), (4, 0) and (0, 2), which gives (2, 1) and radius
    // sqrt(5); moving b to (6, 0) shifts the centre to (3, 1).
    auto* k =
        Attached(new construct_c_d_d_d(doc.add(new gincidence(a, c)), doc.add(new gincidence(b, c)),
                                       doc.add(new gincidence(d, c)), c));
    EXPECT_TRUE(At(c, 2, 1, 1e-11));
    EXPECT_TRUE(Near(c->radius(), std::sqrt(5.0), 1e-11));
    b->move(6, 0);
    Again(k);
    EXPECT_TRUE(At(c, 3, 1, 1e-11));
    delete k;
}

TEST(ThreeRelations, IncircleOfThreeLines) {
    TestModel doc;
    auto* l1 = doc.add(new TestLine(1, 0, 0));
    auto* l2 = doc.add(new TestLine(0, 1, 0));
    // This line is x + y = 4 with its normal towards the origin, so all three line values are
    // positive inside the triangle. Circles outside the triangle can touch the three lines too;
    // the start at (1, 1) inside it selects the inner one.
    auto* l3 = doc.add(new TestLine(-1, -1, 4));
    auto* c = new TestCircle(1, 1, 1);
    c->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_RADIUS_FIXED);
    doc.add(c);
    auto* k =
        Attached(new construct_c_d_d_d(doc.add(new gtangency(c, l1)), doc.add(new gtangency(c, l2)),
                                       doc.add(new gtangency(c, l3)), c));
    // For a centre (r, r) the distance to x + y = 4 is (4 - 2r) / sqrt(2). Setting that equal to r
    // gives r = 4 / (2 + sqrt(2)), about 1.17.
    const double in = 4 / (2 + std::sqrt(2.0));
    EXPECT_TRUE(At(c, in, in, 1e-11));
    EXPECT_TRUE(Near(c->radius(), in, 1e-11));
    delete k;
}

TEST(ThreeRelations, ARadiusRelationAsTheThird) {
    TestModel doc;
    auto* c1 = doc.add(new TestCircle(0, 0, 5));
    auto* c2 = doc.add(new TestCircle(6, 0, 5));
    auto* c = new TestCircle(3, 4, 1);
    c->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_RADIUS_FIXED);
    doc.add(c);
    // An incidence between two circles places the centre of c on the other circle. The first two
    // relations therefore fix the centre at (3, 4) or (3, -4), and the gradius in the third place
    // supplies the radius 2 directly.
    auto* k = Attached(new construct_c_d_d_d(doc.add(new gincidence(c, c1)),
                                             doc.add(new gincidence(c, c2)),
                                             doc.add(new gradius(N(2), c)), c));
    EXPECT_TRUE(Near(c->radius(), 2));
    EXPECT_TRUE(At(c, 3, 4));
    delete k;
}

// A circle touching three objects has two solutions of its problem. Whichever of them it stands
// on when its construction is attached is the one the construction keeps, and an input moved a
// little leaves it on that solution: for three circles, for two circles and a line, and for a
// circle and two lines.
TEST(ThreeRelations, EachSolutionIsKeptWhereTheCircleStands) {
    // One record serves both kinds of input, and the flag decides how the three numbers are read.
    struct Input {
        bool line;
        double a, b, c;  // a circle's centre and radius, or a line's coefficients
    };
    struct Case {
        const char* what;
        Input in[3];
        double x, y, r;  // where the circle starts
    };
    // The starting circles are only near a solution. In the last case the centre is (6 - r, 6 -
    // r), and touching the unit circle from outside needs sqrt(2) * |6 - r| = r + 1, which gives r
    // of about 3.10 or 22.90. Every first input is the unit circle at the origin, which the drag
    // below depends on.
    const Case cases[] = {
        {"three circles", {{false, 0, 0, 1}, {false, 5, 0, 1}, {false, 10, 1, 1}}, 4.6, 4.3, 5.3},
        {"two circles and a line",
         {{false, 0, 0, 1}, {false, 6, 2, 1}, {true, 0, 1, -5}},
         2.5,
         2.5,
         2.5},
        {"a circle and two lines", {{false, 0, 0, 1}, {true, 1, 0, -6}, {true, 0, 1, -6}}, 3, 3, 1},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        TestModel doc;
        gobject* inputs[3];
        for (int i = 0; i < 3; ++i) {
            const Input& in = t.in[i];
            // The casts give both arms of the conditional the common type gobject*; TestLine* and
            // TestCircle* do not convert to each other.
            inputs[i] = in.line ? static_cast<gobject*>(doc.add(new TestLine(in.a, in.b, in.c)))
                                : static_cast<gobject*>(doc.add(new TestCircle(in.a, in.b, in.c)));
        }
        // A circle with a free radius touching all three, attached where it starts.
        auto attach_at = [&](const GeoCircle& start, TestCircle*& c) {
            // Each call makes a new circle, so no earlier result influences where the next
            // construction attaches. The circle goes back through the reference parameter and the
            // construction through the return value.
            c = new TestCircle(D(start.x), D(start.y), D(start.r));
            c->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_RADIUS_FIXED);
            doc.add(c);
            edge* r[3];
            for (int i = 0; i < 3; ++i) r[i] = doc.add(new gtangency(c, inputs[i]));
            return Attached(new construct_c_d_d_d(r[0], r[1], r[2], c));
        };
        // Its circle, or the other solution's with flip set.
        auto solve_from = [&](const GeoCircle& start, int flip) {
            TestCircle* c = nullptr;
            construct_c_d_d_d* k = attach_at(start, c);
            if (flip != 0) {
                // The sign of solution selects the root. It is flipped after attach and followed
                // by Again, since attaching once more would choose the root from the circle's
                // position and undo the flip.
                k->solution = -k->solution;
                Again(k);
            }
            EXPECT_TRUE(c->computed());
            const GeoCircle found = c->circle();
            delete k;
            return found;
        };
        const GeoCircle first = solve_from(C(t.x, t.y, t.r), 0);
        // The second entry starts on the first solution and flips to the other one. Their radii
        // have to differ clearly, because the drag check below tells the branches apart by radius
        // alone.
        const GeoCircle both[2] = {first, solve_from(first, 1)};
        EXPECT_FALSE(Near(both[0].r, D(both[1].r), 1e-6)) << "two solutions";
        for (const GeoCircle& s : both) {
            // Starting exactly on a solution and attaching without a flip must reproduce that
            // solution, which shows that attach recognises either root from the position.
            const GeoCircle kept = solve_from(s, 0);
            EXPECT_TRUE(NearPoint(GeoPoint{kept.x, kept.y}, D(s.x), D(s.y), 1e-9));
            EXPECT_TRUE(Near(kept.r, D(s.r), 1e-9));
        }
        // A drag of the first input by a little keeps each solution on its own branch.
        for (int j = 0; j < 2; ++j) {
            const GeoCircle& s = both[j];
            TestCircle* c = nullptr;
            // Attach comes before the drag, so the branch is chosen from the undisturbed figure
            // and only the recompute sees the moved circle.
            construct_c_d_d_d* k = attach_at(s, c);
            static_cast<TestCircle*>(inputs[0])->set(0.05, -0.05, 1);
            Again(k);
            EXPECT_TRUE(c->computed());
            // The moved input changes the radius a little, so no exact value is expected: the
            // result only has to be nearer to its own old radius than to the other solution's.
            EXPECT_LT(std::fabs(D(c->radius()) - D(s.r)),
                      std::fabs(D(c->radius()) - D(both[1 - j].r)));
            // The shared input goes back to its place, otherwise the second pass would attach to a
            // displaced figure.
            static_cast<TestCircle*>(inputs[0])->set(0, 0, 1);
            delete k;
        }
    }
}

// Two circles symmetric about the normal of a line have one circle touching both and the line
// from below; a drag that breaks the symmetry brings a second solution from far away, which
// must not take the place of the one the circle stands on.
TEST(ThreeRelations, AFarSolutionAppearingInADragDoesNotTakeOver) {
    TestModel doc;
    auto* c1 = doc.add(new TestCircle(0, 0, 1));
    auto* c2 = doc.add(new TestCircle(6, 0, 1));
    auto* line = doc.add(new TestLine(0, 1, -5));
    auto* c = new TestCircle(3, 2, 1);
    c->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_RADIUS_FIXED);
    doc.add(c);
    auto* k =
        Attached(new construct_c_d_d_d(doc.add(new gtangency(c, c1)), doc.add(new gtangency(c, c2)),
                                       doc.add(new gtangency(c, line)), c));
    // By symmetry the centre is (3, y) with r = 5 - y. Touching the unit circles needs 9 + y * y =
    // (6 - y) * (6 - y); the squares cancel, leaving 12y = 27, so y = 2.25 and r = 2.75 is the
    // single solution.
    EXPECT_TRUE(At(c, 3, 2.25, 1e-11));
    EXPECT_TRUE(Near(c->radius(), 2.75, 1e-11));
    // Eliminating y and r leaves a quadratic in x with leading coefficient dy / 6. The smaller dy
    // is, the farther away the second centre lies: for -0.001 its x is about 71000. Changing the
    // sign of dy throws it to the opposite side, so values of both signs are tried on one
    // construction.
    for (double dy : {-0.05, 0.05, -0.001}) {
        c1->set(0.05, dy, 1);
        Again(k);
        EXPECT_TRUE(c->computed());
        EXPECT_TRUE(Near(c->radius(), 2.75, 0.05)) << dy;
    }
    delete k;
}

TEST(LineConstructions, DistancesAndParallels) {
    TestModel doc;
    auto* q = doc.add(new TestPoint(0, 5));
    auto* out = doc.add(new TestLine(0, 1, 0));
    auto* k = Attached(new construct_l_d(doc.add(new gdistance(out, q, N(2))), out));
    // The line value at q is a signed distance, and either sign meets the relation, so the test
    // accepts both.
    EXPECT_TRUE(Near(geo_line_eval(q->point(), out->line()), 2) ||
                Near(geo_line_eval(q->point(), out->line()), -2));
    delete k;
    auto* base = doc.add(new TestLine(0, 1, 0));
    auto* par = doc.add(new TestLine(0, -1, 3));  // y = 3, normal down
    auto* kp = Attached(new construct_l_parallel_d(doc.add(new gdistance(par, base, N(3))), par));
    // The base moves from y = 0 to y = -10 and its parallel has to stay 3 above it. The downward
    // normal is part of what must be kept: the same line with normal (0, 1) would read 0, 1, 7.
    base->set(0, 1, 10);  // y = -10
    Again(kp);
    EXPECT_TRUE(NearLine(par->line(), 0, -1, -7));  // y = -7, still above, normal kept
    delete kp;
}

TEST(LineConstructions, CommonTangentOfTwoCircles) {
    TestModel doc;
    auto* c1 = doc.add(new TestCircle(0, 0, 1));
    auto* c2 = doc.add(new TestCircle(4, 0, 1));
    auto* out = doc.add(new TestLine(0, 1, -1));  // y = 1, touching both from above
    auto* k = Attached(
        new construct_l_d_d(doc.add(new gtangency(out, c1)), doc.add(new gtangency(out, c2)), out));
    EXPECT_TRUE(k->has_solution());
    // The circles stay apart, so several common tangents exist. The test asks only that the line
    // touches both, at distance 1 from each centre, and not which tangent it is.
    c2->set(6, 2, 1);
    Again(k);
    EXPECT_TRUE(Near(geo_num_abs(geo_line_eval(c1->point(), out->line())), 1, 1e-11));
    EXPECT_TRUE(Near(geo_num_abs(geo_line_eval(c2->point(), out->line())), 1, 1e-11));
    auto* line_input = doc.add(new TestLine(1, 0, 0));
    // A line at distance 1 from x = 0 is x = 1 or x = -1, while c2 now spans x = 5 to 7. Nothing
    // satisfies both, so the output, valid until now, must be marked not computed.
    auto* bad = Attached(new construct_l_d_d(doc.add(new gdistance(out, line_input, N(1))),
                                             doc.add(new gtangency(out, c2)), out));
    EXPECT_FALSE(bad->has_solution());
    EXPECT_FALSE(out->computed());
    delete k;
    delete bad;
}

TEST(LineConstructions, AtAnAngleAndInADirection) {
    TestModel doc;
    auto* ref = doc.add(new TestLine(1, 0, 0));
    auto* out = doc.add(new TestLine(1, 0, -3));  // parallel: angle 0
    auto* a = doc.add(new gangle(out, ref, GEO_ZERO));
    auto* k = Attached(new construct_l_a(a, out));
    EXPECT_TRUE(NearLine(out->line(), 1, 0, -3));  // pivots about its own point
    // The reference becomes horizontal and the angle is still 0, so the line must turn to
    // horizontal as well; its position is not checked.
    ref->set(0, 1, 0);
    Again(k);
    EXPECT_TRUE(geo_num_is_zero(out->line().a));
    delete k;
    auto* dir_line = doc.add(new TestLine(0, 1, -2));
    auto* kd = Attached(new construct_l_dir(doc.add(new gdirection(P(1, 1), dir_line)), dir_line));
    const double s = std::sqrt(0.5);
    // The line runs along (1, 1), so its unit normal is (-s, s) or (s, -s). The expected one is
    // the direction turned a quarter anticlockwise, which also points the same way as the starting
    // normal (0, 1).
    EXPECT_TRUE(Near(dir_line->line().a, -s) && Near(dir_line->line().b, s));
    delete kd;
}

TEST(LineConstructions, TangentsToAConic) {
    TestModel doc;
    auto* e = doc.add(new TestEllipse(GeoConic{P(1, 1), P(3, 1), P(1, 2), GEO_CONIC_ELLIPSE}));
    auto* t = doc.add(new TestLine(0, 1, -1.8));  // near the top tangent y = 2
    auto* k = Attached(new construct_l_tangent_to_conic(doc.add(new gellipse_tangency(t, e)), t));
    EXPECT_TRUE(NearLine(t->line(), 0, 1, -2));
    // The ellipse drops by 1, so its horizontal tangents become y = 1 and y = -1. Seen from the
    // line's last position y = 2, the nearer is y = 1.
    e->conic = GeoConic{P(1, 0), P(3, 0), P(1, 1), GEO_CONIC_ELLIPSE};
    Again(k);
    EXPECT_TRUE(NearLine(t->line(), 0, 1, -1));  // the nearer one, never the far one
    delete k;

    auto* p = doc.add(new TestPoint(6, 1));
    auto* tp = doc.add(new TestLine(1, 2, -8));
    auto* inc = doc.add(new gincidence(p, tp));
    auto* kt = Attached(
        new construct_l_tp_tangent_to_conic(inc, doc.add(new gellipse_tangency(tp, e)), tp));
    EXPECT_TRUE(tp->computed());
    EXPECT_TRUE(Near(geo_line_eval(p->point(), tp->line()), 0, 1e-11));
    // Two tangents pass through an outside point. The case number identifies the one in use, so it
    // can be compared after the point moves even though the line itself has changed.
    const int kept = kt->tangent_case(tp->line());
    p->move(7, 2);
    Again(kt);
    EXPECT_EQ(kt->tangent_case(tp->line()), kept);
    p->move(1, 0);  // inside the ellipse: no tangent
    Again(kt);
    EXPECT_FALSE(tp->computed());
    delete kt;
}

TEST(ConicConstructions, TranslationsAndAxes) {
    TestModel doc;
    auto* e = doc.add(new TestEllipse(GeoConic{P(0, 0), P(2, 0), P(0, 1), GEO_CONIC_ELLIPSE}));
    auto* centre = doc.add(new TestPoint(0, 0));
    auto* k = Attached(new construct_ellipse_c(doc.add(new gellipse_center(centre, e)), e));
    // A centre relation moves the whole ellipse: the step (3, 4) takes the first axis end from (2,
    // 0) to (5, 4) without changing size or direction.
    centre->move(3, 4);
    Again(k);
    EXPECT_TRUE(NearPoint(e->conic.p2, 5, 4));
    delete k;
    // An axis point at the second semi-axis end: it holds that end (its selector is set at attach).
    auto* axis = doc.add(new TestPoint(3, 5));
    auto* ka = Attached(new construct_ellipse_ax(doc.add(new gellipse_axis_point(axis, e)), e));
    EXPECT_EQ(ka->axis_selector, 0);
    // Dragging the axis end translates the ellipse too. The end goes to (3, 6) and the centre
    // follows from (3, 4) to (3, 5), so the semi-axis keeps its length 1.
    axis->move(3, 6);
    Again(ka);
    EXPECT_TRUE(NearPoint(e->conic.p3, 3, 6));
    EXPECT_TRUE(NearPoint(e->conic.p1, 3, 5));
    delete ka;
}

TEST(ConicConstructions, AnInvalidatedConicIsValidAgainWhenWritten) {
    TestModel doc;
    auto* e = doc.add(new TestEllipse(GeoConic{P(0, 0), P(2, 0), P(0, 1), GEO_CONIC_ELLIPSE}));
    auto* centre = doc.add(new TestPoint(0, 0));
    auto* k = Attached(new construct_ellipse_c(doc.add(new gellipse_center(centre, e)), e));
    // An invalid input sends Again down its invalidate branch. Once the centre is valid, compute
    // has to restore both the computed and the defined state of the conic, or it would stay lost
    // after a passing failure.
    centre->clear_computed_defined();
    Again(k);
    EXPECT_FALSE(e->computed());
    centre->set_computed_defined();
    Again(k);
    EXPECT_TRUE(e->computed());
    EXPECT_TRUE(e->is_defined());
    delete k;
}

TEST(ConicConstructions, CentreAndAxisEnds) {
    TestModel doc;
    auto* e = doc.add(new TestEllipse(GeoConic{P(0, 0), P(2, 0), P(0, 1), GEO_CONIC_ELLIPSE}));
    auto* c = doc.add(new TestPoint(0, 0));
    auto* a = doc.add(new TestPoint(0, 3));  // now along the second axis: the first length stays
    auto* k = Attached(new construct_ellipse_c_ax(doc.add(new gellipse_center(c, e)),
                                                  doc.add(new gellipse_axis_point(a, e)), e));
    // The axis through the point becomes the first one, with length 3. The other keeps the old
    // first length 2, not the old second length 1, and lies a quarter turn anticlockwise from it,
    // hence (-2, 0).
    EXPECT_TRUE(NearPoint(e->conic.p2, 0, 3));
    EXPECT_TRUE(NearPoint(e->conic.p3, -2, 0));
    delete k;
    auto* a1 = doc.add(new TestPoint(1, 1));
    auto* a2 = doc.add(new TestPoint(1, 1));
    // Coinciding axis ends leave no length or direction for an axis; the centre is still their
    // midpoint (1, 1), and that is all the test checks.
    auto* k2 = Attached(new construct_ellipse_ax_ax(doc.add(new gellipse_axis_point(a1, e)),
                                                    doc.add(new gellipse_axis_point(a2, e)), e));
    EXPECT_TRUE(NearPoint(e->conic.p1, 1, 1));
    delete k2;
}

TEST(ConicConstructions, ThroughAPointKeepingTheFoci) {
    TestModel doc;
    auto* e = doc.add(new TestEllipse(geo_conic_from_foci(P(-2, 0), P(2, 0), N(3), 0), 0));
    auto* p = doc.add(new TestPoint(0, 3));
    auto* k = Attached(
        new construct_central_conic_oncurve(doc.add(new gon_curve(p, e)), nullptr, nullptr, e));
    // With foci at distance 2 from the centre and the curve through (0, 4), the second semi-axis
    // is 4 and the first is sqrt(16 + 4). The foci must not move.
    p->move(0, 4);
    Again(k);
    GeoPoint f1;
    GeoPoint f2;
    geo_conic_foci(e->conic, f1, f2);
    EXPECT_TRUE(NearPoint(f1, 2, 0, 1e-11));
    EXPECT_TRUE(NearPoint(e->conic.p3, 0, 4, 1e-11));
    delete k;
}

TEST(ConicConstructions, ThroughAPointFromARecordWithoutFoci) {
    // A line pair or a lost curve is written as the default record, valid again.
    for (const int32_t kind : {int32_t{GEO_CONIC_LINE_PAIR}, int32_t{GEO_CONIC_NONE}}) {
        TestModel doc;
        auto* e = doc.add(new TestEllipse(GeoConic{P(1, 1), P(3, 1), P(1, 4), kind}, 0));
        auto* p = doc.add(new TestPoint(0, 3));
        // The conic is both the shape read and the output written. Clearing its state shows that
        // its own invalidity does not stop the construction from running and making it valid
        // again.
        e->clear_computed_defined();
        auto* k = Attached(
            new construct_central_conic_oncurve(doc.add(new gon_curve(p, e)), nullptr, nullptr, e));
        EXPECT_EQ(e->conic.kind, GEO_CONIC_ELLIPSE);
        EXPECT_TRUE(NearPoint(e->conic.p1, 0, 0));
        EXPECT_TRUE(NearPoint(e->conic.p2, 1, 0));
        EXPECT_TRUE(NearPoint(e->conic.p3, 0, 1));
        EXPECT_TRUE(e->computed());
        EXPECT_TRUE(e->is_defined());
        EXPECT_TRUE(k->has_solution());
        delete k;
    }
}

TEST(SpecialPoints, EllipseEndsAndPolygonVertices) {
    TestModel doc;
    auto* e = doc.add(new TestEllipse(GeoConic{P(0, 0), P(2, 0), P(0, 1), GEO_CONIC_ELLIPSE}));
    auto* p = doc.add(new TestPoint(2, 0));
    // The constructor receives 0, and attach replaces it with 1 on finding the point at the first
    // axis end.
    auto* k = new construct_c_ellipse_special_point(p, doc.add(new gellipse_axis_point(p, e)), 0);
    Attached(k);
    EXPECT_EQ(k->kind, 1);
    // After this (2, 0) is still an end of the same axis. A point choosing the nearest end would
    // stay there, so reaching (-2, 0) shows that it is tied to the stored end.
    e->conic.p2 = P(-2, 0);  // the end dragged through the centre: the point follows that end
    Again(k);
    EXPECT_TRUE(At(p, -2, 0));
    delete k;

    auto* z = doc.add(new TestPoint(0, 0));
    auto* f = doc.add(new TestPoint(1, 0));
    auto* hexagon = doc.add(new TestNgon(z, f, 6));
    auto* v = doc.add(new TestPoint(0, 0));
    auto* kv =
        Attached(new construct_c_ngon_special_point(doc.add(new gngon_point(v, hexagon, 0)), v));
    EXPECT_TRUE(At(v, 1, 0));
    delete kv;
    auto* a = doc.add(new TestPoint(-3, 0));
    auto* b = doc.add(new TestPoint(3, 0));
    hexagon->clear_computed_defined();
    // Vertices 0 and 3 of a hexagon are opposite, so its centre is the midpoint of (-3, 0) and (3,
    // 0). The hexagon was marked not computed just before, and the construction must make it
    // valid.
    auto* kp = Attached(new construct_ngon_p_p(doc.add(new gngon_point(a, hexagon, 0)),
                                               doc.add(new gngon_point(b, hexagon, 3)), hexagon));
    EXPECT_TRUE(At(z, 0, 0));
    EXPECT_TRUE(hexagon->computed());
    delete kp;
}

TEST(Transforms, ImagesFollowTheirTransform) {
    TestModel doc;
    auto* centre = doc.add(new TestPoint(1, 0));
    auto* rotation = doc.add(new TestTransform(TestTransform::ROTATION, GEO_HALF_PI));
    auto* source = doc.add(new TestPoint(2, 0));
    auto* image = doc.add(new TestPoint(0, 0));
    auto* kt = Attached(new construct_central_transform_p(centre, rotation));
    auto* ki = Attached(new construct_transformation_image(rotation, source, image, 0));
    EXPECT_TRUE(At(image, 1, 1));
    centre->move(0, 0);
    // The transform is recomputed before the image, which reads its record. In the opposite order
    // the image would still turn about the old centre (1, 0).
    Again(kt);
    Again(ki);
    EXPECT_TRUE(At(image, 0, 2));
    delete kt;
    delete ki;

    auto* mirror = doc.add(new TestTransform(TestTransform::REFLECTION, GEO_ZERO));
    auto* mirror_line = doc.add(new TestLine(1, 0, -1));
    auto* km = Attached(new construct_reflection_l(mirror_line, mirror));
    auto* line = doc.add(new TestLine(1, 0, 0));
    auto* reflected = doc.add(new TestLine(1, 0, -2));
    auto* kl = Attached(new construct_transformation_image(mirror, line, reflected, 0));
    // Mirroring x = 0 in x = 1 gives x = 2, but the plain calculation yields the normal (-1, 0).
    // The sign is changed to match the normal the output line had when attached.
    EXPECT_TRUE(NearLine(reflected->line(), 1, 0, -2));  // orientation kept from attach
    delete km;
    delete kl;

    auto* p = doc.add(new TestPoint(1, 1));
    auto* q = doc.add(new TestPoint(1, 1));
    // Coinciding points determine no perpendicular bisector. The mirror is expected to be x = 1 as
    // before, a line that passes through their common point (1, 1).
    auto* kpp = Attached(new construct_reflection_p_p(p, q, mirror));
    EXPECT_TRUE(NearLine(mirror->transform_mirror(), 1, 0, -1));
    delete kpp;
}

TEST(Transforms, VectorDifference) {
    TestModel doc;
    auto* other = doc.add(new TestPoint(1, 2));
    auto* out = doc.add(new TestPoint(0, 0));
    auto* k = Attached(new construct_p_vector_difference(
        doc.add(new gvector_difference(other, out, P(3, 4))), out));
    EXPECT_TRUE(At(out, 4, 6));
    auto* out2 = doc.add(new TestPoint(0, 0));
    auto* k2 = Attached(new construct_p_vector_difference(
        doc.add(new gvector_difference(out2, other, P(3, 4))), out2));
    EXPECT_TRUE(At(out2, -2, -2));
    delete k;
    delete k2;
}

TEST(CurvePoints, OnACurveAndAnimated) {
    TestModel doc;
    auto* c = doc.add(new TestCircle(0, 0, 2));
    auto* p = doc.add(new TestPoint(3, 0));
    auto* k = Attached(new construct_p_on_curve(doc.add(new gon_curve(p, c)), p));
    EXPECT_TRUE(At(p, 2, 0));
    c->set(1, 0, 2);
    Again(k);
    EXPECT_TRUE(At(p, 3, 0));
    delete k;
    auto* q = doc.add(new TestPoint(0, 2));
    auto* anim = doc.add(new ganimation(q, c, GEO_ZERO, GEO_ZERO, GEO_ONE));
    auto* ka = Attached(new construct_p_animation(anim, q));
    // Here current acts as a fraction of a full turn from angle 0: on the circle about (1, 0) with
    // radius 2, 0.5 gives (-1, 0) and 0.25 gives (1, 2).
    anim->current = N(0.5);
    Again(ka);
    EXPECT_TRUE(At(q, -1, 0));
    // An infinite parameter gives no position, so the point becomes not computed, and the next
    // finite value must bring it back.
    anim->current = GEO_INFINITY;
    Again(ka);
    EXPECT_FALSE(q->computed());
    anim->current = N(0.25);
    Again(ka);
    EXPECT_TRUE(q->computed());
    EXPECT_TRUE(At(q, 1, 2));
    delete ka;
}

TEST(CurvePoints, MidpointsBisectorsAndReflections) {
    TestModel doc;
    auto* a = doc.add(new TestPoint(0, 0));
    auto* m = doc.add(new TestPoint(2, 1));
    auto* b = doc.add(new TestPoint(0, 0));
    // With the midpoint and one end given, the other end is 2 * (2, 1) - (0, 0) = (4, 2).
    auto* k = Attached(new construct_mid_point(m, a, b, 0));
    EXPECT_TRUE(At(b, 4, 2));
    delete k;
    auto* line = doc.add(new TestLine(3, 4, 0));
    // Both ends are the same point, so no bisector direction exists. The line keeps its own
    // direction and passes through the point, with its coefficients scaled to a unit normal: 3, 4
    // becomes 0.6, 0.8.
    auto* kb = Attached(new construct_perpendicular_bisector(a, a, line));
    EXPECT_TRUE(NearLine(line->line(), 0.6, 0.8, 0));
    delete kb;
    auto* mirror = doc.add(new TestLine(1, 0, -1));
    auto* image = doc.add(new TestPoint(0, 0));
    auto* kr = Attached(new construct_reflection(mirror, m, image));
    EXPECT_TRUE(At(image, 0, 1));
    delete kr;
    auto* l1 = doc.add(new TestLine(0, 1, 0));
    auto* l2 = doc.add(new TestLine(0, 1, -2));
    auto* bis = doc.add(new TestLine(0, 1, 0));
    auto* kab = Attached(new construct_angle_bisector_mid_line(l1, l2, bis, 1, 1));
    EXPECT_TRUE(NearLine(bis->line(), 0, 1, -1));
    delete kab;
    // The two signs weight the normals of the lines. For parallel lines with equal normals, 1 and
    // -1 cancel them, so no line is left and the output must be marked not computed.
    auto* kbad = Attached(new construct_angle_bisector_mid_line(l1, l2, bis, 1, -1));
    EXPECT_FALSE(bis->computed());
    delete kbad;
}

}  // namespace

namespace {

// The factories choose the output from the dependency carrying GEO_FLAG_TAKEN, so the same three
// figures can be solved for different members. The caller owns what they return and deletes it
// before asking for the next one.
TEST(ThreeMembers, TheTakenMemberIsTheOutput) {
    TestModel doc;
    auto* a = doc.add(new TestPoint(0, 0));
    auto* b = doc.add(new TestPoint(4, 2));
    auto* m = doc.add(new TestPoint(1, 1));
    auto* dep_b = doc.add(new gdependency(b, m));
    auto* dep_m = doc.add(new gdependency(m, a));
    dep_b->flags |= GEO_FLAG_TAKEN;
    construction* k = geo_midpoint_construction(a, b, m, dep_b, dep_m);
    k->attach();
    k->compute();
    EXPECT_TRUE(At(b, 2, 2));  // B = 2 M - A
    delete k;
    // Moving the flag from one dependency to the other makes M the output. B is now (2, 2), so the
    // midpoint is (1, 1).
    dep_b->flags &= static_cast<uint16_t>(~GEO_FLAG_TAKEN);
    dep_m->flags |= GEO_FLAG_TAKEN;
    k = geo_midpoint_construction(a, b, m, dep_b, dep_m);
    k->compute();
    EXPECT_TRUE(At(m, 1, 1));
    delete k;
    auto* l = doc.add(new TestLine(1, 0, -1));
    auto* dep_l = doc.add(new gdependency(l, a));
    // A null dependency is accepted and counts as not taken. The line is x = 1, and mirroring B at
    // (2, 2) in it gives (0, 2).
    k = geo_perpendicular_bisector_construction(a, b, l, nullptr, dep_l);
    k->compute();  // neither B nor L taken: A is the mirror image of B in L
    EXPECT_TRUE(At(a, 0, 2));
    delete k;
}

}  // namespace
