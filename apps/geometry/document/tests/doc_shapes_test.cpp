// The special shapes: where their corners go in the box, the points and sides they make (shared
// with what the document holds), and the relations that keep their kind when a corner is dragged.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_doc_shapes.h"
#include "apps/geometry/document/tests/document_test_support.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/lines.h"

using namespace doctest;

namespace {

class Shapes : public DocumentTest {
  protected:
    GeoBox Box(double x1, double y1, double x2, double y2) {
        return geo_box_from_points(P(x1, y1), P(x2, y2));
    }
    // The shown points of the figure in list order.
    std::vector<gobject*> Points() {
        std::vector<gobject*> out;
        for (gobject* o = doc->model.figures.first(); o != nullptr; o = doc->model.figures.next()) {
            if (o->class_id() == GEO_CLASS_POINT && o->shown()) out.push_back(o);
        }
        return out;
    }
    void Place(int32_t tool, const GeoBox& box, int32_t counter = 0) {
        ASSERT_EQ(geo_doc_place_shape(*doc, tool, counter, box), 1);
    }
    static double Length(gobject* a, gobject* b) {
        return D(geo_point_distance(a->point(), b->point()));
    }
};

TEST_F(Shapes, TrianglesStandOnTheirBase) {
    Place(GEO_SHAPE_TRIANGLE, Box(0, 0, 10, 5));
    std::vector<gobject*> p = Points();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_TRUE(NearPoint(p[0]->point(), 0, 0));
    EXPECT_TRUE(NearPoint(p[1]->point(), 7, 5));  // the apex on the top edge
    EXPECT_TRUE(NearPoint(p[2]->point(), 10, 0));
    EXPECT_STREQ(p[0]->name, "A");
    EXPECT_STREQ(p[2]->name, "C");
    EXPECT_EQ(CountOf(GEO_CLASS_SEGMENT), 3);
    // One edit: undo takes the whole shape back.
    geo_doc_undo(*doc);
    EXPECT_EQ(CountOf(GEO_CLASS_SEGMENT), 0);
    EXPECT_EQ(CountOf(GEO_CLASS_POINT), 0);
}

TEST_F(Shapes, AnIsoscelesTriangleKeepsItsEqualSides) {
    Place(GEO_SHAPE_ISOSCELES, Box(-4, -2, 4, 6));
    std::vector<gobject*> p = Points();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_TRUE(NearPoint(p[1]->point(), 0, 6));
    EXPECT_EQ(CountOf(GEO_CLASS_CONGRUENCE3), 1);
    // Dragged, the apex keeps the two sides at it equal.
    geo_doc_drag_point(N("0.001"), p[1], *doc, P(2, 1));
    EXPECT_NEAR(Length(p[0], p[1]), Length(p[1], p[2]), 1e-9);
}

TEST_F(Shapes, ASquareInAWideBoxTakesItsHeight) {
    Place(GEO_SHAPE_SQUARE, Box(0, 0, 20, 4));
    std::vector<gobject*> p = Points();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(NearPoint(p[0]->point(), 8, 0));
    EXPECT_TRUE(NearPoint(p[1]->point(), 8, 4));
    EXPECT_TRUE(NearPoint(p[2]->point(), 12, 4));
    EXPECT_TRUE(NearPoint(p[3]->point(), 12, 0));
    EXPECT_EQ(CountOf(GEO_CLASS_ANGLE), 1);
    // A corner dragged: still a square.
    geo_doc_drag_point(N("0.001"), p[2], *doc, P(1, 1));
    const double side = Length(p[0], p[1]);
    EXPECT_NEAR(Length(p[1], p[2]), side, 1e-9);
    EXPECT_NEAR(Length(p[2], p[3]), side, 1e-9);
    EXPECT_NEAR(Length(p[3], p[0]), side, 1e-9);
    EXPECT_NEAR(Length(p[0], p[2]), side * std::sqrt(2.0), 1e-9);
}

TEST_F(Shapes, ARectangleKeepsItsRightAngles) {
    Place(GEO_SHAPE_RECTANGLE, Box(1, 1, 7, 4));
    std::vector<gobject*> p = Points();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(NearPoint(p[2]->point(), 7, 4));
    EXPECT_EQ(CountOf(GEO_CLASS_CONGRUENCE3) + CountOf(GEO_CLASS_CONGRUENCE4), 2);
    geo_doc_drag_point(N("0.001"), p[2], *doc, P(1, 2));
    const GeoPoint a = p[0]->point();
    const GeoPoint b = p[1]->point();
    const GeoPoint c = p[2]->point();
    const GeoPoint d = p[3]->point();
    EXPECT_NEAR(D(geo_vec_dot(geo_vec_sub(b, a), geo_vec_sub(d, a))), 0, 1e-9);
    EXPECT_NEAR(Length(p[0], p[1]), Length(p[2], p[3]), 1e-9);
    EXPECT_NEAR(Length(p[1], p[2]), Length(p[3], p[0]), 1e-9);
    (void)c;
}

TEST_F(Shapes, ARegularTriangleFromItsTopVertex) {
    Place(GEO_SHAPE_REGULAR_NGON, Box(0, 0, 10, 10), 3);
    std::vector<gobject*> p = Points();
    ASSERT_EQ(p.size(), 3u);  // the centre is hidden
    EXPECT_TRUE(NearPoint(p[0]->point(), 5, 9));
    // Each vertex is the one before turned by -120 degrees about (5, 5).
    const double r = 4;
    EXPECT_TRUE(NearPoint(p[1]->point(), 5 + r * std::sin(2 * M_PI / 3),
                          5 + r * std::cos(2 * M_PI / 3), 1e-12));
    EXPECT_TRUE(NearPoint(p[2]->point(), 5 - r * std::sin(2 * M_PI / 3),
                          5 + r * std::cos(2 * M_PI / 3), 1e-12));
    EXPECT_EQ(CountOf(GEO_CLASS_SEGMENT), 3);
    EXPECT_EQ(CountOf(GEO_CLASS_NGON), 1);
    EXPECT_EQ(CountOf(GEO_CLASS_NGON_POINT), 3);
    // Dragging a vertex keeps it regular.
    geo_doc_drag_point(N("0.001"), p[1], *doc, P(1, 0));
    EXPECT_NEAR(Length(p[0], p[1]), Length(p[1], p[2]), 1e-9);
    EXPECT_NEAR(Length(p[1], p[2]), Length(p[2], p[0]), 1e-9);
    // Fewer than three sides build nothing.
    Place(GEO_SHAPE_REGULAR_NGON, Box(20, 20, 30, 30), 2);
    EXPECT_EQ(CountOf(GEO_CLASS_NGON), 1);
}

TEST_F(Shapes, GridCornersAndSharedSides) {
    doc->grid = 1;
    doc->grid_space = N(1);
    // A coarse grid (at least a quarter of the box's width) leaves the corners where they fall.
    Place(GEO_SHAPE_TRIANGLE, Box(0.3, 0.3, 3.3, 2.3));
    std::vector<gobject*> p = Points();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_TRUE(NearPoint(p[0]->point(), 0.3, 0.3));
    // A fine one puts them on grid points, and two shapes on the same grid share their corners
    // and the side between them.
    Place(GEO_SHAPE_RECTANGLE, Box(10.2, 0.1, 19.8, 8.3));
    Place(GEO_SHAPE_RECTANGLE, Box(10.2, 0.1, 19.8, 8.3));
    p = Points();
    ASSERT_EQ(p.size(), 7u);
    EXPECT_TRUE(NearPoint(p[3]->point(), 10, 0));
    EXPECT_TRUE(NearPoint(p[5]->point(), 20, 8));
    EXPECT_EQ(CountOf(GEO_CLASS_SEGMENT), 3 + 4);
    // No tool, no shape.
    EXPECT_EQ(geo_doc_place_shape(*doc, 3, 0, Box(0, 0, 1, 1)), 0);
}

}  // namespace
