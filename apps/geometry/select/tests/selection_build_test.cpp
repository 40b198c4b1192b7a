// Picking under a box (the top object, the one or two of a pair, the pick mask) and the kind of
// selection the selected objects make.
#include <gtest/gtest.h>

#include "apps/geometry/document/geo_selector.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/select/tests/select_test_support.h"

using namespace seltest;

namespace {

class Picking : public SelectionTest {
  protected:
    GeoBox Box(double x, double y, double half = 0.1) {
        return geo_box_around_point(P(x, y), N(half));
    }
    // A selector with the mask (released at the end of the test).
    GeometryObjectSelector& Selector(int32_t mask = GEO_PICK_ALL) {
        doc->pick_mask = mask;
        selector = GeometryObjectSelector::create(*doc);
        return *selector;
    }
    gobject* Ellipse(double cx, double cy, double a, double b) {
        GeoConic c{};
        c.p1 = P(cx, cy);
        c.p2 = P(cx + a, cy);
        c.p3 = P(cx, cy + b);
        c.kind = GEO_CONIC_ELLIPSE;
        auto* e = new gellipse(c);
        e->flags2 |= GEO_FLAG2_SHOWN | GEO_FLAG2_DEFINED;
        return geo_doc_add_unless_equal(e, *doc);
    }
    void TearDown() override {
        GeometryObjectSelector::release(selector);
        SelectionTest::TearDown();
    }
    GeometryObjectSelector* selector = nullptr;
};

TEST_F(Picking, PointsOnlyMaskAndTheTopObject) {
    gobject* line = Line(-5, 1, 5, 1);
    gobject* p = Point(0, 1);
    gobject* first = nullptr;
    gobject* second = nullptr;
    // Points only: the point over the line, nothing over the line alone.
    GeometryObjectSelector& points = Selector(GEO_PICK_POINTS);
    EXPECT_EQ(points.pick_top(Box(0, 1)), p);
    EXPECT_EQ(points.pick_pair(Box(0, 1), first, second), GEO_PICKED_POINT);
    EXPECT_EQ(first, p);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(points.pick_top(Box(3, 1)), nullptr);
    EXPECT_EQ(points.pick_pair(Box(3, 1), first, second), GEO_PICKED_NOTHING);
    GeometryObjectSelector::release(selector);
    // Every class: still the point, though the line comes first in the list.
    EXPECT_EQ(Selector().pick_top(Box(0, 1)), p);
    EXPECT_EQ(selector->pick_top(Box(3, 1)), line);
}

TEST_F(Picking, PairsOfCurvesAndTheSegmentMidpointRule) {
    gobject* o = Point(0, 0);
    gobject* circle = Circle(o, Point(2, 0));
    gobject* line = Line(-5, 2, 5, 2);  // touches the circle at (0, 2)
    gobject* first = nullptr;
    gobject* second = nullptr;
    EXPECT_EQ(Selector(GEO_PICK_ALL).pick_pair(Box(0.5, 1.95, 0.2), first, second), GEO_PICKED_TWO);
    EXPECT_EQ(first, circle);
    EXPECT_EQ(second, line);
    GeometryObjectSelector::release(selector);
    // Without pairs the circle alone.
    EXPECT_EQ(
        Selector(GEO_PICK_ALL & ~GEO_PICK_PAIRS).pick_pair(Box(0.5, 1.95, 0.2), first, second),
        GEO_PICKED_ONE);
    EXPECT_EQ(first, circle);
    GeometryObjectSelector::release(selector);
    // A segment whose midpoint is in the box replaces the first object when no pair is made.
    gobject* a = Point(-1, 2.5);
    gobject* b = Point(1, 1.5);
    gobject* s = Segment(a, b);
    Recompute();
    EXPECT_EQ(Selector(GEO_PICK_ALL & ~GEO_PICK_PAIRS).pick_pair(Box(0, 2, 0.3), first, second),
              GEO_PICKED_ONE);
    EXPECT_EQ(first, s);
    (void)line;
}

TEST_F(Picking, TwoEllipsesMakeNoPair) {
    gobject* e1 = Ellipse(0, 0, 3, 1);
    Ellipse(0, 0, 1, 3);
    gobject* first = nullptr;
    gobject* second = nullptr;
    // Both pass near (0.95, 0.95)? Use the crossing of the two outlines.
    const double t = std::sqrt(9.0 / 10.0);
    EXPECT_EQ(Selector().pick_pair(Box(t, t, 0.2), first, second), GEO_PICKED_ONE);
    EXPECT_EQ(first, e1);
    EXPECT_EQ(second, nullptr);
}

TEST_F(Picking, APointIsNeverReplacedAndReplacesWhatCameFirst) {
    // A segment (its midpoint in the box) before the point at its middle: the point wins.
    gobject* s = Segment(Point(-2, 0), Point(2, 0));
    gobject* m = Point(0, 0);
    // A point before a segment whose midpoint is in the box: still the point.
    gobject* q = Point(5, 5);
    Segment(Point(4, 5), Point(6, 5));
    Recompute();
    EXPECT_EQ(Selector().pick_top(Box(0, 0)), m);
    EXPECT_EQ(selector->pick_top(Box(5, 5)), q);
    // The segment alone where only it passes.
    EXPECT_EQ(selector->pick_top(Box(1, 0)), s);
}

// --- The kind of the selected objects -----------------------------------------------------------

class Building : public SelectionTest {};

TEST_F(Building, OneObjectByClass) {
    gobject* a = Point(0, 0);
    gobject* b = Point(3, 4);
    EXPECT_EQ(Select({a})->kind(), GEO_SELECTION_POINT);
    EXPECT_EQ(Select({Segment(a, b)})->kind(), GEO_SELECTION_SEGMENT);
    EXPECT_EQ(Select({Vector(a, b)})->kind(), GEO_SELECTION_VECTOR);
    EXPECT_EQ(Select({Ray(a, b)})->kind(), GEO_SELECTION_LINE);
    EXPECT_EQ(Select({Circle(a, b)})->kind(), GEO_SELECTION_CIRCLE);
    EXPECT_EQ(Select({Line(0, 1, 1, 2)})->kind(), GEO_SELECTION_LINE);
}

TEST_F(Building, PairsInTheSelectorsOrder) {
    gobject* p = Point(0, 5);
    gobject* a = Point(0, 0);
    gobject* b = Point(3, 4);
    gobject* ray = Ray(a, b);
    gobject* vector = Vector(b, Point(6, 1));
    // A point and a ray: the point first, whatever the order of selection.
    GeometrySelection* s = Select({ray, p});
    ASSERT_EQ(s->kind(), GEO_SELECTION_POINT_AND_LINEAR);
    EXPECT_EQ(s->object(0), p);
    EXPECT_EQ(s->object(1), ray);
    // A ray and a vector: two lines, the ray first (lower class id), folded.
    s = Select({vector, ray});
    ASSERT_EQ(s->kind(), GEO_SELECTION_LINE_AND_LINE);
    EXPECT_EQ(s->object(0), ray);
    EXPECT_EQ(static_cast<LineAndLineGeometrySelection*>(s)->fold, 1);
    // Two segments, and a segment with a ray.
    gobject* s1 = Segment(a, b);
    gobject* s2 = Segment(b, p);
    EXPECT_EQ(Select({s1, s2})->kind(), GEO_SELECTION_SEGMENT_AND_SEGMENT);
    EXPECT_EQ(Select({s1, ray})->kind(), GEO_SELECTION_LINE_AND_LINE);
    // A line and a circle: the linear object first.
    gobject* c = Circle(a, b);
    s = Select({c, s1});
    ASSERT_EQ(s->kind(), GEO_SELECTION_LINE_AND_CIRCLE);
    EXPECT_EQ(s->object(0), s1);
    EXPECT_EQ(Select({c, Circle(b, a)})->kind(), GEO_SELECTION_CIRCLE_AND_CIRCLE);
    EXPECT_EQ(Select({a, b})->kind(), GEO_SELECTION_POINT_AND_POINT);
    EXPECT_EQ(Select({p, c})->kind(), GEO_SELECTION_POINT_AND_LINEAR);
    // Two circles and a point: nothing to measure.
    EXPECT_EQ(Select({c, p, b})->kind(), GEO_SELECTION_NONE);
}

TEST_F(Building, PolygonsFromSidesPointsAndSelectedPolygons) {
    gobject* a = Point(0, 0);
    gobject* b = Point(4, 0);
    gobject* c = Point(0, 3);
    gobject* ab = Segment(a, b);
    gobject* bc = Segment(b, c);
    gobject* ca = Segment(c, a);
    Recompute();
    // The closed chain of three sides with their corners: the triangle found.
    GeometrySelection* s = Select({ab, bc, ca, a, b, c});
    ASSERT_EQ(s->kind(), GEO_SELECTION_POLYGON);
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_AREA), 6));
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_PERIMETER), 12));
    // Three segments that close nothing.
    gobject* d = Point(10, 10);
    gobject* e = Point(12, 10);
    gobject* f = Point(14, 13);
    EXPECT_EQ(Select({Segment(d, e), Segment(e, f), Segment(f, Point(20, 20))})->kind(),
              GEO_SELECTION_NONE);
    // A polygon of the document selected first, then a point and a segment: flag 1; selected
    // last it moves into the first place.
    auto* polygon = gpolygon_create_empty(*doc);
    for (gobject* v : {a, b, c}) polygon->vertices.append(v);
    polygon->flags2 |= GEO_FLAG2_SHOWN | GEO_FLAG2_DEFINED;
    doc->add_object(polygon);
    doc->model.figures.add(polygon);  // first in the list
    s = Select({polygon, d, ab});
    ASSERT_EQ(s->kind(), GEO_SELECTION_POLYGON);
    EXPECT_EQ(s->object(0), polygon);
    EXPECT_EQ(static_cast<PolygonGeometrySelection*>(s)->polygon_flag, 1);
    doc->model.figures.remove(polygon);
    doc->model.figures.append(polygon);  // last in the list
    s = Select({d, ab, polygon});
    ASSERT_EQ(s->kind(), GEO_SELECTION_POLYGON);
    EXPECT_EQ(s->object(0), polygon);
    // Nothing selected: all polygons while one is shown, else no selection.
    EXPECT_EQ(Select({})->kind(), GEO_SELECTION_POLYGONS);
    polygon->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SHOWN);
    EXPECT_EQ(Select({}), nullptr);
}

TEST_F(Building, RememberedChoicesPerKind) {
    gobject* a = Point(0, 0);
    gobject* b = Point(3, 4);
    gobject* s1 = Segment(a, b);
    gobject* line = Line(0, 1, 1, 2);
    // A new selection has type 0 until the category step gives it its kind's choice.
    doc->pick_mask = GEO_PICK_ALL;
    s1->flags2 |= GEO_FLAG2_SELECTED;
    doc->update_selection();
    EXPECT_EQ(doc->selection->measurement_type, 0);
    EXPECT_EQ(Select({s1})->measurement_type, GEO_TYPE_LENGTH);
    EXPECT_EQ(category, GEO_CATEGORY_SEGMENT);
    doc->selection->select_measurement(GEO_TYPE_SLOPE);
    EXPECT_EQ(Select({line})->measurement_type, GEO_TYPE_EQUATION);
    EXPECT_EQ(Select({s1})->measurement_type, GEO_TYPE_SLOPE);
    geo_choice_defaults();
    EXPECT_EQ(Select({s1})->measurement_type, GEO_TYPE_LENGTH);
    EXPECT_EQ(*geo_choice_word(GEO_CHOICE_SEGMENT), GEO_TYPE_LENGTH);
    EXPECT_EQ(geo_choice_word(GEO_CHOICE_COUNT), nullptr);
    const int16_t defaults[GEO_CHOICE_COUNT] = {2, 1, 4, 6,  4,  25, 24, 23, 7, 0,
                                                9, 2, 9, 12, 12, 2,  10, 7,  4};
    for (int32_t i = 0; i < GEO_CHOICE_COUNT; ++i) EXPECT_EQ(*geo_choice_word(i), defaults[i]) << i;
}

TEST_F(Building, CategoriesOfPairs) {
    gobject* a = Point(0, 0);
    gobject* b = Point(3, 0);
    gobject* c = Point(0, 3);
    gobject* ab = Segment(a, b);
    gobject* ac = Segment(a, c);
    gobject* far = Segment(Point(5, 5), Point(6, 7));
    // Two segments sharing an end stop folding their angle.
    auto* s = static_cast<SegmentAndSegmentGeometrySelection*>(Select({ab, ac}));
    EXPECT_EQ(category, GEO_CATEGORY_SEGMENTS_SHARING_AN_END);
    EXPECT_EQ(s->fold, 0);
    s = static_cast<SegmentAndSegmentGeometrySelection*>(Select({ab, far}));
    EXPECT_EQ(category, GEO_CATEGORY_TWO_SEGMENTS);
    EXPECT_EQ(s->fold, 1);
    // Two unrelated points measure their distance.
    geo_choice_word_set(GEO_TYPE_ROTATION_ANGLE, GEO_CHOICE_POINT_AND_POINT);
    EXPECT_EQ(Select({a, b})->measurement_type, GEO_TYPE_LENGTH);
    EXPECT_EQ(category, GEO_CATEGORY_TWO_POINTS);
}

}  // namespace
