// The interaction modes through the keys: the zoom box, the scroll and pan modes, the grasp, the
// polygon tool with undo, the rubber band; and the cursor's clamping, the integer distance and
// the zoom box's corner.
#include "apps/geometry/screens/geo_modes.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"
#include "base/key_codes.h"

namespace geoscreen {
namespace {

double world(const GeoNum& x) {
    return geo_num_to_double(x);
}

double left_x() {
    return world(geo_app_state->holder->plane->window.left);
}

double top_y() {
    return world(geo_app_state->holder->plane->window.top);
}

double pixel_size() {
    return 1.0 / world(geo_app_state->holder->plane->x_scale);
}

TEST_F(GeoScreen, AZoomBoxOnOneRowDoesNotZoom) {
    open();
    ASSERT_TRUE(type("F1 RIGHT EXE"));  // View > Zoom Box
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_ZOOM_BOX);
    const double before = left_x();
    ASSERT_TRUE(type("EXE RIGHT RIGHT RIGHT RIGHT EXE"));
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_ZOOM_BOX) << "still waiting";
    EXPECT_DOUBLE_EQ(left_x(), before);
    // A box over rows makes the window its own.
    const double width = world(geo_app_state->holder->plane->window.right) - before;
    ASSERT_TRUE(type("DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN"));
    png("zoom_box");
    ASSERT_TRUE(type("EXE"));
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
    EXPECT_LT(world(geo_app_state->holder->plane->window.right) - left_x(), width / 2);
}

TEST_F(GeoScreen, TheScrollModeMovesTheViewThirtyPixelsAKey) {
    open();
    ASSERT_TRUE(type("."));
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SCROLL);
    const double pixel = pixel_size();
    const double before = left_x();
    const double top = top_y();
    ASSERT_TRUE(type("RIGHT"));
    EXPECT_NEAR(left_x() - before, 30 * pixel, pixel / 100);
    EXPECT_EQ(geo_cursor.x, 191) << "the cursor stays";
    ASSERT_TRUE(type("UP"));
    EXPECT_NEAR(top_y() - top, 30 * pixel, pixel / 100);
    ASSERT_TRUE(type("1"));  // digits are refused in the scroll mode
    EXPECT_EQ(geo_cursor.x, 191);
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
}

TEST_F(GeoScreen, AGraspOfNothingShiftsTheViewWhenDropped) {
    open();
    const double pixel = pixel_size();
    const double before = left_x();
    ASSERT_TRUE(type("XTT"));
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_GRASP);
    ASSERT_TRUE(type("RIGHT RIGHT RIGHT"));
    ASSERT_TRUE(type("XTT"));
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
    // The figure follows the cursor 9 pixels to the right: the window goes 9 pixels left.
    EXPECT_NEAR(left_x() - before, -9 * pixel, pixel / 100);
}

TEST_F(GeoScreen, AHeldPanMovesTheViewWithTheCursor) {
    open();
    const double pixel = pixel_size();
    const double before = left_x();
    ASSERT_TRUE(type("F1 RIGHT DOWN EXE EXE"));  // Pan, held
    ASSERT_TRUE(type("LEFT LEFT"));
    EXPECT_NEAR(left_x() - before, 6 * pixel, pixel / 100);
    ASSERT_TRUE(type("EXE LEFT"));  // released
    EXPECT_NEAR(left_x() - before, 6 * pixel, pixel / 100);
}

TEST_F(GeoScreen, APolygonClosesAtItsFirstVertexAndUndoStartsItAfresh) {
    open();
    ASSERT_TRUE(type("F3 RIGHT"));
    png("draw_spec");
    ASSERT_TRUE(type("5"));  // Polygon
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_DRAW);
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_POLYGON);
    ASSERT_TRUE(type("7 EXE 9 EXE"));
    EXPECT_EQ(count_of(GEO_CLASS_SEGMENT), 1);
    EXPECT_EQ(geo_mode_state.counter, 1);
    ASSERT_TRUE(type("2 EXE"));
    EXPECT_EQ(count_of(GEO_CLASS_SEGMENT), 2);
    ASSERT_TRUE(type("7 EXE"));
    png("triangle");
    EXPECT_EQ(count_of(GEO_CLASS_SEGMENT), 3);
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 3) << "the last segment ends at the first vertex";
    EXPECT_EQ(geo_mode_state.counter, 0) << "closed";
    EXPECT_EQ(geo_mode_state.anchor_x, -1);
    EXPECT_EQ(geo_polygon_start, nullptr);
    // A new polygon, one side, then undo: the draw mode stays and the polygon starts again.
    ASSERT_TRUE(type("1 EXE 3 EXE"));
    EXPECT_EQ(geo_mode_state.counter, 1);
    ASSERT_TRUE(type("*"));
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_DRAW);
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_POLYGON);
    EXPECT_EQ(geo_mode_state.counter, 0);
    EXPECT_EQ(geo_mode_state.anchor_x, -1);
    EXPECT_EQ(count_of(GEO_CLASS_SEGMENT), 3);
}

TEST_F(GeoScreen, TheRubberBandInvertsThePixelsAndGoesWithExit) {
    open();
    ASSERT_TRUE(type("F3 2"));
    ASSERT_TRUE(type("7 EXE 9"));
    // The band from (66, 36) to (316, 36): one row of inverted (black on white) pixels.
    int band = 0;
    for (int x = 80; x < 300; ++x) band += calc->pixel(x, 24 + 36) == 0x0000 ? 1 : 0;
    EXPECT_EQ(band, 220);
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(ink(80, 30, 300, 40), 0);
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
    EXPECT_EQ(count_of(GEO_CLASS_SEGMENT), 0);
}

TEST(GeoCursor, ClampedToTheDrawingAreaAndTheBox) {
    GeoModeState select{};
    select.mode = GEO_MODE_SELECT;
    GeoModeState scroll{};
    scroll.mode = GEO_MODE_SCROLL;
    struct Case {
        int box;
        int16_t x, y;
        KeyCode key;
        int16_t to_x, to_y;
    };
    const Case cases[] = {
        {0, 1, 50, KEY_CTRL_LEFT, 1, 50},       {0, 382, 50, KEY_CTRL_RIGHT, 382, 50},
        {0, 100, 1, KEY_CTRL_UP, 100, 1},       {0, 100, 190, KEY_CTRL_DOWN, 100, 190},
        {1, 100, 161, KEY_CTRL_DOWN, 100, 162}, {1, 40, 146, KEY_CTRL_DOWN, 40, 147},
        {1, 52, 150, KEY_CTRL_LEFT, 50, 150},   {1, 52, 140, KEY_CTRL_LEFT, 49, 140},
    };
    for (const Case& c : cases) {
        geo_box_shown = c.box;
        GeoCursor cursor{c.x, c.y, 0};
        geo_cursor_step(cursor, c.key, select);
        EXPECT_EQ(cursor.x, c.to_x) << c.x << "," << c.y;
        EXPECT_EQ(cursor.y, c.to_y) << c.x << "," << c.y;
    }
    geo_box_shown = 0;
    GeoCursor far{1, 1, 0};
    geo_cursor_step(far, KEY_CTRL_LEFT, scroll);
    EXPECT_EQ(far.x, -2) << "the scroll mode does not clamp";
}

TEST(GeoCursor, TheIntegerDistanceAndTheZoomCorner) {
    EXPECT_EQ(geo_isqrt_distance(0, 0, 3, 4), 5);
    EXPECT_EQ(geo_isqrt_distance(10, 10, 13, 14), 5);
    EXPECT_EQ(geo_isqrt_distance(0, 0, 1, 1), 1);
    EXPECT_EQ(geo_isqrt_distance(0, 0, 383, 191), 427);  // 427.98
    EXPECT_EQ(geo_isqrt_distance(-1, 0, 3, 4), 0);
    // Height 10: width 20 towards the cursor; with the box 24.
    GeoScreenPoint c = geo_zoom_box_corner({100, 100}, {105, 110}, 0);
    EXPECT_EQ(c.x, 120);
    EXPECT_EQ(c.y, 110);
    c = geo_zoom_box_corner({100, 100}, {95, 110}, 1);
    EXPECT_EQ(c.x, 76);
    EXPECT_EQ(c.y, 110);
    // Farther in x than the height allows: the corner takes the cursor's x.
    c = geo_zoom_box_corner({100, 100}, {160, 90}, 0);
    EXPECT_EQ(c.x, 160);
    EXPECT_EQ(c.y, 70);
}

}  // namespace
}  // namespace geoscreen
