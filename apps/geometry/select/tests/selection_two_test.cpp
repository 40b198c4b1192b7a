// The kinds of two objects: angles of lines and segments with their supplement, distances, the
// tests (on the object, tangent, concentric, congruent), the transform of two points, and their
// fixes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/transforms.h"
#include "apps/geometry/select/tests/select_test_support.h"
#include "number/number_forms.h"

using namespace seltest;

namespace {

// Builds small figures, selects two of their objects and checks the selection's kind, category,
// values and texts, then fixes a typed value and measures the figure again. Select comes first in
// each check, because it sets the document's current selection and the category, and the fixes and
// releases that follow work on that selection without being handed it. Answers are read from the
// selection, while counts of relation objects show whether a fix really added something to the
// document. The last test goes beyond pairs: it transforms a whole triangle and looks for the
// polygon of the images.
class TwoObjects : public SelectionTest {
  protected:
    // A line through (x, y) in the direction of the angle (degrees), its points in that order.
    gobject* LineAt(double x, double y, double degrees) {
        const double r = degrees * M_PI / 180.0;
        // The two points lie 3 units either side of (x, y), and their order gives the line its
        // direction. At 120 degrees through the origin they run from about (1.5, -2.6) to (-1.5,
        // 2.6); swapped, they would draw the same line running the other way, and the supplement
        // flag depends on that.
        return Line(x - 3 * std::cos(r), y - 3 * std::sin(r), x + 3 * std::cos(r),
                    y + 3 * std::sin(r));
    }
    // The cast is unchecked, so both arguments must be linear objects; a pair with a point or a
    // circle makes a selection of another class.
    LineAndLineGeometrySelection* Lines(gobject* a, gobject* b) {
        return static_cast<LineAndLineGeometrySelection*>(Select({a, b}));
    }
    double Angle(uint16_t type) { return Value(doc->selection, type); }
};

// Lines crossing at the origin, the second in the given direction from the first: the angle is
// folded into 0..90 and the supplement flag tells that the angle as the lines run is the other
// one, which is also what a fix at the shown value keeps.
TEST_F(TwoObjects, LineAnglesFoldWithTheirSupplement) {
    // In each row the two angles add up to 180. A direction of 120 is over 90, so it shows as 180
    // - 120 = 60 with the flag at 1; a direction of 60 shows unchanged with the flag at 0.
    struct Case {
        double direction;
        double angle;
        double supplement_angle;
        int supplement;
    } cases[] = {{30, 30, 150, 0}, {120, 60, 120, 1}, {60, 60, 120, 0}, {150, 30, 150, 1}};
    for (const Case& k : cases) {
        gobject* first = LineAt(0, 0, 0);
        gobject* second = LineAt(0, 0, k.direction);
        LineAndLineGeometrySelection* s = Lines(first, second);
        ASSERT_EQ(s->kind(), GEO_SELECTION_LINE_AND_LINE);
        EXPECT_EQ(category, GEO_CATEGORY_TWO_LINES);
        EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_ANGLE), k.angle, 1e-9)) << k.direction;
        EXPECT_EQ(s->supplement, k.supplement) << k.direction;
        EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_SUPPLEMENT), k.supplement_angle, 1e-9))
            << k.direction;
        EXPECT_STREQ(s->measurement_name(GEO_TYPE_ANGLE), "Angle");
        // Fixed at the value shown, the lines stay where they are.
        const GeoLine before = second->line();
        char shown[16];
        // The %g format drops trailing zeros, so 30.0 is typed as "30", just as a user would enter
        // it.
        std::snprintf(shown, sizeof shown, "%g", k.angle);
        EXPECT_EQ(Fix(GEO_TYPE_ANGLE, shown), GEO_FIX_DONE) << k.direction;
        // For the direction 120 the typed text is "60". Only if the fix takes the flag into
        // account does the second line stay at 120 degrees instead of turning to 60.
        EXPECT_TRUE(NearLine(second->line(), D(before.a), D(before.b), D(before.c), 1e-9))
            << k.direction;
        // Both lines go before the next case, which draws its first line in the same place again.
        geo_doc_delete_object(first, *doc);
        geo_doc_delete_object(second, *doc);
        geo_doc_finish_edit(*doc);
    }
}

TEST_F(TwoObjects, SegmentsFromACommonPointShowTheAngleAsDrawn) {
    gobject* s = Point(0, 0);
    const double r = 120 * M_PI / 180;
    gobject* a = Segment(s, Point(3, 0));
    gobject* b = Segment(s, Point(3 * std::cos(r), 3 * std::sin(r)));
    Recompute();
    GeometrySelection* sel = Select({a, b});
    EXPECT_EQ(category, GEO_CATEGORY_SEGMENTS_SHARING_AN_END);
    // The shared end gives both segments a direction away from it, 0 and 120 degrees, so the angle
    // between them is definite and is not folded.
    EXPECT_TRUE(Near(sel->compute_value(GEO_TYPE_ANGLE), 120, 1e-9));
    EXPECT_TRUE(Near(sel->compute_value(GEO_TYPE_SUPPLEMENT), 60, 1e-9));
    // Without the common point: the folded angle of two lines.
    gobject* c = Segment(Point(10, 0), Point(13, 0));
    gobject* d = Segment(Point(10, 1), Point(10 + 3 * std::cos(r), 1 + 3 * std::sin(r)));
    Recompute();
    sel = Select({c, d});
    EXPECT_EQ(category, GEO_CATEGORY_TWO_SEGMENTS);
    // The directions are again 0 and 120 degrees, but with no common end the angle folds to 180 -
    // 120 = 60, and the two answers change places.
    EXPECT_TRUE(Near(sel->compute_value(GEO_TYPE_ANGLE), 60, 1e-9));
    EXPECT_TRUE(Near(sel->compute_value(GEO_TYPE_SUPPLEMENT), 120, 1e-9));
}

TEST_F(TwoObjects, ADegenerateSegmentHasNoAngle) {
    gobject* p = Point(1, 1);
    gobject* q = Point(5, 5);
    gobject* seg = Segment(p, q);
    gobject* line = LineAt(0, -5, 30);
    Recompute();
    // The segment is built with distinct ends and collapses only now, when q moves onto p. It
    // remains a segment in the document but has no direction left to measure.
    geo_obj_set_point_record(q, P(1, 1));
    Recompute();
    GeometrySelection* s = Select({line, seg});
    // The kind follows from the classes of the objects and not from their shape, so the collapsed
    // segment still pairs with the line; only the value fails.
    ASSERT_EQ(s->kind(), GEO_SELECTION_LINE_AND_LINE);
    EXPECT_EQ(Text(s, GEO_TYPE_ANGLE), "Error");
}

TEST_F(TwoObjects, TypedAnglesAreHeldToAFullTurnAndKeptByTheFigure) {
    gobject* first = LineAt(0, -10, 0);
    gobject* second = LineAt(0, -9, 70);
    Lines(first, second);
    // Beyond 360 in either direction: message 16, nothing made.
    for (const char* text : {"370", "360.0001",
                             "\x87"
                             "361"}) {
        // Cleared for each text, so that the single error counted below belongs to this refusal
        // and not to an earlier one.
        doc->errors.clear();
        EXPECT_EQ(Fix(GEO_TYPE_ANGLE, text), GEO_FIX_REFUSED) << text;
        ASSERT_EQ(doc->errors.size(), 1u) << text;
        EXPECT_EQ(doc->errors[0], CALC_ERR_DOMAIN) << text;
        EXPECT_EQ(CountOf(GEO_CLASS_ANGLE), 0) << text;
    }
    // A typed angle is what the figure then measures.
    for (const char* text : {"45", "20", "80"}) {
        Lines(first, second);
        // Releases the relation left by the previous pass, so that the count below is 1 again; on
        // the first pass there is nothing to release. The typed angles are all under 90, so the
        // folded value can be compared with them directly.
        Fixable()->remove_measurement(*doc);
        EXPECT_EQ(Fix(GEO_TYPE_ANGLE, text), GEO_FIX_DONE) << text;
        EXPECT_EQ(CountOf(GEO_CLASS_ANGLE), 1) << text;
        EXPECT_TRUE(Near(doc->selection->compute_value(GEO_TYPE_ANGLE), std::atof(text), 1e-7))
            << text;
        EXPECT_TRUE(Fixable()->has_measurement(*doc));
    }
    // 360 exactly is the angle 0: the lines become parallel.
    Fixable()->remove_measurement(*doc);
    EXPECT_EQ(CountOf(GEO_CLASS_ANGLE), 0);
    // Called directly, this returns the relation to the test, which deletes it itself below. The
    // text sits exactly on the limit that 360.0001 exceeds.
    gobject* relation = Fixable()->create_measurement(nullptr, "360");
    ASSERT_NE(relation, nullptr);
    const GeoNum kept = static_cast<gangle*>(relation)->angle;
    // The relation stores radians. Parallel lines may run the same way or opposite ways, so both 0
    // and pi are right.
    EXPECT_TRUE(Near(kept, 0, 1e-12) || Near(kept, M_PI, 1e-12)) << D(kept);
    delete relation;
}

TEST_F(TwoObjects, ANegativeTypedAngleIsKeptAsTyped) {
    gobject* first = LineAt(0, -10, 0);
    gobject* second = LineAt(0, -9, 50);
    LineAndLineGeometrySelection* s = Lines(first, second);
    s->select_measurement(GEO_TYPE_ANGLE);
    // The second line runs at 50 degrees, under 90, so the flag starts at 0 and the typed -30 is
    // expected to be stored as -pi/6.
    ASSERT_EQ(s->supplement, 0);
    // The literal is split because a hex escape takes in every hex digit that follows, so the 3
    // and the 0 would otherwise become part of the character code.
    gobject* r = s->create_measurement(nullptr,
                                       "\x87"
                                       "30");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(Near(static_cast<gangle*>(r)->angle, -M_PI / 6, 1e-12));
    delete r;
    // With the supplement flag set, its supplement.
    s->supplement = 1;
    r = s->create_measurement(nullptr,
                              "\x87"
                              "30");
    EXPECT_TRUE(Near(static_cast<gangle*>(r)->angle, M_PI + M_PI / 6, 1e-12));
    delete r;
}

TEST_F(TwoObjects, DistancesOfLinesThroughACommonPoint) {
    gobject* o = Point(0, 0);
    // Both lines are built through the point object o, so the document knows it as common to them,
    // which is more than two lines that merely cross there.
    gobject* first = LineThrough(o, Point(3, 0));
    gobject* second = LineThrough(o, Point(2, 2));
    LineAndLineGeometrySelection* s = Lines(first, second);
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_LENGTH), 0));
    // They share an incident point: fixing the distance makes nothing and answers "fixed".
    EXPECT_EQ(Fix(GEO_TYPE_LENGTH, "2"), GEO_FIX_DONE);
    EXPECT_EQ(s->lock, 1);
    EXPECT_EQ(CountOf(GEO_CLASS_DISTANCE), 0);
    // Two parallels measure their distance.
    gobject* third = Line(-3, 4, 3, 4);
    // The parallels lie at y = 0 and y = 4.
    EXPECT_TRUE(Near(Lines(first, third)->compute_value(GEO_TYPE_LENGTH), 4, 1e-12));
}

TEST_F(TwoObjects, APointOnACircle) {
    gobject* o = Point(0, 0);
    gobject* c = Circle(o, Point(2, 0));
    Recompute();
    struct Case {
        // The gap between the point and the circle, added to the y coordinate: 1e-4 puts the point
        // at (0, 2.0001). The answers place the tolerance of the test between 1e-6 and 1e-4.
        double x;
        const char* answer;
    } cases[] = {{0, "Yes"}, {1e-6, "Yes"}, {1e-4, "No"}};
    for (const Case& k : cases) {
        gobject* p = Point(0, 2 + k.x);
        GeometrySelection* s = Select({p, c});
        ASSERT_EQ(s->kind(), GEO_SELECTION_POINT_AND_LINEAR);
        EXPECT_EQ(category, GEO_CATEGORY_POINT_AND_LINEAR);
        EXPECT_EQ(Text(s, GEO_TYPE_INCIDENCE), k.answer) << k.x;
        // The length is measured to the circle itself and not to its centre, so it equals the gap.
        EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_LENGTH), k.x, 1e-9)) << k.x;
    }
    // "Yes" fixed: the point is put on the circle.
    gobject* p = Point(3, 3);
    Select({p, c});
    // A yes-or-no test has no value to type, hence the null text. The point starts about 4.24 from
    // the centre and must end at the radius, 2.
    EXPECT_EQ(Fix(GEO_TYPE_INCIDENCE, nullptr), GEO_FIX_DONE);
    EXPECT_EQ(Text(doc->selection, GEO_TYPE_INCIDENCE), "Yes");
    EXPECT_TRUE(Near(geo_point_distance(p->point(), o->point()), 2, 1e-9));
    Fixable()->remove_measurement(*doc);
    EXPECT_FALSE(Fixable()->has_measurement(*doc));
}

TEST_F(TwoObjects, LinesAndCirclesTouching) {
    gobject* o = Point(0, 0);
    gobject* c = Circle(o, Point(2, 0));
    gobject* line = Line(-3, 3, 3, 3);
    GeometrySelection* s = Select({c, line});
    ASSERT_EQ(s->kind(), GEO_SELECTION_LINE_AND_CIRCLE);
    EXPECT_EQ(category, GEO_CATEGORY_LINE_AND_CIRCLE);
    EXPECT_EQ(s->measurement_type, GEO_TYPE_TANGENCY);
    // The line is 3 from the centre and the radius is 2, which leaves a gap of 1.
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_LENGTH), 1, 1e-12));
    EXPECT_EQ(Text(s, GEO_TYPE_TANGENCY), "No");
    EXPECT_EQ(Fix(GEO_TYPE_TANGENCY, nullptr), GEO_FIX_DONE);
    EXPECT_EQ(CountOf(GEO_CLASS_TANGENCY), 1);
    EXPECT_EQ(Text(doc->selection, GEO_TYPE_TANGENCY), "Yes");
    // Two circles: touching, then concentric.
    gobject* q = Point(5, 0);
    // This circle has radius 3 and its centre is 5 from the origin. As 5 = 2 + 3 the circles touch
    // from outside, provided the tangency fix above left the first circle as it was drawn.
    gobject* d = Circle(q, Point(8, 0));
    Recompute();
    auto* cc = static_cast<CircleAndCircleGeometrySelection*>(Select({c, d}));
    ASSERT_EQ(cc->kind(), GEO_SELECTION_CIRCLE_AND_CIRCLE);
    EXPECT_EQ(Text(cc, GEO_TYPE_TANGENCY), "Yes");
    EXPECT_EQ(cc->fold, 1);
    EXPECT_EQ(Text(cc, GEO_TYPE_CONCENTRIC), "No");
}

TEST_F(TwoObjects, EqualSegmentsAndTheirCongruence) {
    gobject* s = Point(0, 0);
    // The lengths agree by value only: the root of 9 + 16 is 5, and the other segment runs from 0
    // to 5.
    gobject* a = Segment(s, Point(3, 4));
    gobject* b = Segment(s, Point(5, 0));
    Recompute();
    GeometrySelection* sel = Select({a, b});
    EXPECT_EQ(Text(sel, GEO_TYPE_CONGRUENCE), "Yes");
    EXPECT_FALSE(Fixable()->has_measurement(*doc) && sel->measurement_type == GEO_TYPE_CONGRUENCE);
    EXPECT_EQ(Fix(GEO_TYPE_CONGRUENCE, nullptr), GEO_FIX_DONE);
    // The segments were already equal, yet the fix still adds a relation: a "Yes" only reports the
    // present state, while the relation holds it.
    EXPECT_EQ(CountOf(GEO_CLASS_CONGRUENCE3), 1);
    EXPECT_TRUE(Fixable()->has_measurement(*doc));
    Fixable()->remove_measurement(*doc);
    EXPECT_EQ(CountOf(GEO_CLASS_CONGRUENCE3), 0);
}

TEST_F(TwoObjects, TwoPointsOfADilation) {
    gobject* o = Point(0, 0);
    gobject* p = Point(1, 1);
    // The point must be selected before the transform is applied, because the command works on the
    // current selection.
    Select({p});
    gtransform* t = geo_doc_add_dilation(o, N(2), *doc);
    ASSERT_NE(t, nullptr);
    geo_cmd_transform_selection(*doc, t, o);
    Recompute();
    // Given the source point, this returns its image under t, here (2, 2).
    gobject* image = geo_find_image_source(t, p);
    ASSERT_NE(image, nullptr);
    auto* s = static_cast<PointAndPointGeometrySelection*>(Select({p, image}));
    ASSERT_EQ(s->kind(), GEO_SELECTION_POINT_AND_POINT);
    // The selection finds the transform from the two points alone, and that is what gives it the
    // dilation category and a factor to measure.
    EXPECT_EQ(s->transform(), t);
    EXPECT_EQ(category, GEO_CATEGORY_DILATION_IMAGE);
    EXPECT_EQ(Text(s, GEO_TYPE_DILATION_FACTOR), "2");
    for (const char* refused : {"0.05", "11"}) {
        doc->errors.clear();
        EXPECT_EQ(Fix(GEO_TYPE_DILATION_FACTOR, refused), GEO_FIX_REFUSED) << refused;
        ASSERT_EQ(doc->errors.size(), 1u);
        EXPECT_EQ(doc->errors[0], CALC_ERR_DOMAIN);
    }
    EXPECT_EQ(Fix(GEO_TYPE_DILATION_FACTOR, "3"), GEO_FIX_DONE);
    // The fix changes the factor of the transform, so the image moves from (2, 2) to 3 times (1,
    // 1).
    EXPECT_TRUE(NearPoint(image->point(), 3, 3, 1e-12));
    EXPECT_EQ(Text(s, GEO_TYPE_DILATION_FACTOR), "3");
}

TEST_F(TwoObjects, TwoPointsOfARotation) {
    gobject* o = Point(0, 0);
    gobject* p = Point(2, 0);
    Select({p});
    // The angle is passed in radians here, whereas the texts shown and typed below are in degrees.
    gtransform* t = geo_doc_add_rotation(o, N(M_PI / 2), *doc, 0);
    ASSERT_NE(t, nullptr);
    geo_cmd_transform_selection(*doc, t, o);
    Recompute();
    gobject* image = geo_find_image_source(t, p);
    ASSERT_NE(image, nullptr);
    GeometrySelection* s = Select({p, image});
    EXPECT_EQ(category, GEO_CATEGORY_ROTATION_IMAGE);
    EXPECT_TRUE(Near(N(std::atof(Text(s, GEO_TYPE_ROTATION_ANGLE).c_str())), 90, 1e-9));
    // 360 is accepted, a little more refused.
    EXPECT_EQ(Fix(GEO_TYPE_ROTATION_ANGLE, "360.0001"), GEO_FIX_REFUSED);
    EXPECT_EQ(Fix(GEO_TYPE_ROTATION_ANGLE, "360"), GEO_FIX_DONE);
    // A full turn brings the image from (0, 2) back onto its source. The pair must still be known
    // as a rotation then, since the next fix turns it to 180.
    EXPECT_TRUE(NearPoint(image->point(), 2, 0, 1e-9));
    EXPECT_EQ(Fix(GEO_TYPE_ROTATION_ANGLE, "180"), GEO_FIX_DONE);
    EXPECT_TRUE(NearPoint(image->point(), -2, 0, 1e-9));
}

// A triangle's sides and corners, dilated: the images make a polygon of their own, which the
// document keeps as a figure with the source's fill pattern after the selection that found it
// has gone.
TEST_F(TwoObjects, TheImageOfASelectedTriangleKeepsItsPolygon) {
    gobject* o = Point(-1, -1);
    gobject* a = Point(0, 0);
    gobject* b = Point(4, 0);
    gobject* c = Point(0, 3);
    gobject* sides[] = {Segment(a, b), Segment(b, c), Segment(c, a)};
    Recompute();
    GeometrySelection* s = Select({sides[0], sides[1], sides[2], a, b, c});
    ASSERT_EQ(s->kind(), GEO_SELECTION_POLYGON);
    gtransform* t = geo_doc_add_dilation(o, N(2), *doc);
    ASSERT_NE(t, nullptr);
    geo_cmd_transform_selection(*doc, t, o);
    // Replaces the selection that found the triangle, so the image polygon has to survive without
    // it.
    Select({});
    Recompute();
    std::vector<gpolygon*> polygons;
    // The list keeps the position of the walk itself, so the loop body must not start another walk
    // over the same figures.
    for (gobject* f = doc->model.figures.first(); f != nullptr; f = doc->model.figures.next()) {
        if (f->class_id() == GEO_CLASS_POLYGON) polygons.push_back(static_cast<gpolygon*>(f));
    }
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0]->vertices.count(), 3);
    // The images are (1, 1), (9, 1) and (1, 7), so the area is 8 x 6 / 2 = 24, four times the 6 of
    // the source; the value shows that the one polygon found is the image.
    EXPECT_TRUE(Near(polygons[0]->area(), 24, 1e-9));
}

}  // namespace
