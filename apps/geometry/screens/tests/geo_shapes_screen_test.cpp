// Draw Spec's shapes through the main loop: two EXE presses at one place build the shape in the
// drawing area inset by 30 pixels, a square there keeping the area's height as its side; a
// triangle drawn so, its perpendicular bisectors constructed, their crossing and the circle
// through a vertex about it, which passes through the other two.
#include <algorithm>
#include <cmath>
#include <vector>

#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"

namespace geoscreen {
namespace {

class Shapes : public GeoScreen {
  protected:
    // The screen places of the figure's points, left to right.
    // A click of the select mode at the screen place of the world point.
    bool ClickAt(const GeoPoint& p) {
        const GeoPixel at = GeoGraph::world_to_screen(*geo_app_state->holder->plane, p);
        geo_cursor.x = static_cast<int16_t>(at.x);
        geo_cursor.y = static_cast<int16_t>(at.y);
        return type("EXE");
    }
    static GeoPoint Between(const GeoPoint& a, const GeoPoint& b, double t) {
        using geotest::D;
        return geotest::P(D(a.x) + t * (D(b.x) - D(a.x)), D(a.y) + t * (D(b.y) - D(a.y)));
    }
    std::vector<gobject*> All(int32_t class_id) const {
        std::vector<gobject*> out;
        gob_list& figures = geo_document->model.figures;
        for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
            if (o->class_id() == class_id) out.push_back(o);
        }
        return out;
    }
    std::vector<GeoPixel> Corners() const {
        std::vector<GeoPixel> out;
        const GeoPlane& plane = *geo_app_state->holder->plane;
        gob_list& figures = geo_document->model.figures;
        for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
            if (o->class_id() == GEO_CLASS_POINT && o->shown()) {
                out.push_back(GeoGraph::world_to_screen(plane, o->point()));
            }
        }
        std::sort(out.begin(), out.end(), [](const GeoPixel& a, const GeoPixel& b) {
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        });
        return out;
    }
};

TEST_F(Shapes, TwoPressesAtOnePlaceBuildTheSquareInTheInsetArea) {
    open();
    ASSERT_TRUE(type("F3 RIGHT 4"));  // Draw Spec > Square
    ASSERT_EQ(geo_mode_state.mode, GEO_MODE_SHAPE);
    ASSERT_EQ(geo_mode_state.tool, GEO_TOOL_SQUARE);
    ASSERT_TRUE(type("5 EXE EXE"));
    png("square");
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 4);
    EXPECT_EQ(count_of(GEO_CLASS_SEGMENT), 4);
    // The inset area runs from row 30 to row 161 (191 - 30): a side of 131 pixels, centred on
    // the area's middle column 191.5.
    const std::vector<GeoPixel> c = Corners();
    ASSERT_EQ(c.size(), 4u);
    const int left = c[0].x;
    const int right = c[3].x;
    EXPECT_NEAR(c[0].y, 30, 1);
    EXPECT_NEAR(c[1].y, 161, 1);
    EXPECT_NEAR(right - left, 131, 1);
    EXPECT_NEAR((left + right) / 2.0, 191.5, 1);
    EXPECT_EQ(c[1].x, left);
    EXPECT_EQ(c[2].x, right);
    // Undo takes the whole square back.
    ASSERT_TRUE(type("F2 1"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 0);
    EXPECT_EQ(count_of(GEO_CLASS_SEGMENT), 0);
}

TEST_F(Shapes, ATrianglesCircumcircleThroughItsBisectors) {
    using geotest::D;
    open();
    ASSERT_TRUE(type("F3 RIGHT 1 5 EXE EXE EXIT"));  // Draw Spec > Triangle in the inset area
    std::vector<gobject*> corners = All(GEO_CLASS_POINT);
    ASSERT_EQ(corners.size(), 3u);
    std::vector<GeoPoint> at;
    for (gobject* c : corners) at.push_back(c->point());
    // Each side picked at its middle, Construct > Perp Bisector, the side picked again to leave
    // it.
    for (size_t i = 0; i < 3; ++i) {
        const GeoPoint middle = Between(at[i], at[(i + 1) % 3], 0.5);
        ASSERT_TRUE(ClickAt(middle));
        ASSERT_EQ(selected_count(), 1) << i;
        ASSERT_TRUE(type("F4 1"));
        if (selected_count() != 0) {
            ASSERT_TRUE(ClickAt(middle));
        }
        ASSERT_EQ(selected_count(), 0) << i;
    }
    EXPECT_EQ(count_all_of(GEO_CLASS_PERPENDICULAR_BISECTOR), 3);
    // The circumcentre from the corners, to find the bisectors beyond the sides.
    const double ax = D(at[0].x), ay = D(at[0].y), bx = D(at[1].x), by = D(at[1].y);
    const double cx = D(at[2].x), cy = D(at[2].y);
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    const double ox = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) +
                       (cx * cx + cy * cy) * (ay - by)) /
                      d;
    const double oy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) +
                       (cx * cx + cy * cy) * (bx - ax)) /
                      d;
    const GeoPoint centre = geotest::P(ox, oy);
    // Two bisectors picked away from the figure, Construct > Intersection.
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(ClickAt(Between(centre, Between(at[i], at[(i + 1) % 3], 0.5), 1.4)));
    }
    ASSERT_EQ(selected_count(), 2);
    ASSERT_TRUE(type("F4 4"));
    ASSERT_EQ(count_of(GEO_CLASS_POINT), 4);
    // Draw > Circle (F3 opens on the last tool's tab, Draw Spec; LEFT to Draw) about the
    // crossing through the first corner.
    ASSERT_TRUE(type("EXIT EXIT F3 LEFT 6"));
    ASSERT_EQ(geo_mode_state.tool, GEO_TOOL_CIRCLE);
    ASSERT_TRUE(ClickAt(centre));
    ASSERT_TRUE(ClickAt(at[0]));
    png("circumcircle");
    const std::vector<gobject*> circles = All(GEO_CLASS_CIRCLE);
    ASSERT_EQ(circles.size(), 1u);
    const GeoPoint o = circles[0]->point();
    const double r = D(circles[0]->radius());
    EXPECT_NEAR(D(o.x), ox, 1e-9);
    EXPECT_NEAR(D(o.y), oy, 1e-9);
    for (const GeoPoint& p : at) {
        EXPECT_NEAR(std::hypot(D(p.x) - ox, D(p.y) - oy), r, 1e-9);
    }
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 4);
}

}  // namespace
}  // namespace geoscreen
