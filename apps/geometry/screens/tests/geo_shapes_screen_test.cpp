// Draw Spec's shapes through the main loop: two EXE presses at one place build the shape in the
// drawing area inset by 30 pixels, a square there keeping the area's height as its side.
#include <algorithm>
#include <vector>

#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"

namespace geoscreen {
namespace {

class Shapes : public GeoScreen {
  protected:
    // The screen places of the figure's points, left to right.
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

}  // namespace
}  // namespace geoscreen
