// The plane mapping and the drawing primitives, read back from display memory.
#include <gtest/gtest.h>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"
#include "base/display.h"
#include "base/tests/display_dump.h"
#include "testsupport/screen.h"
#include "testsupport/test_output.h"

using namespace geotest;

namespace {

// The whole content area showing x -19.2 .. 19.2 (10 pixels a unit), white.
GeoPlane TenPixelsAUnit() {
    GeoPlane plane{};
    geo_plane_for_content(plane, GeoBox{N("-19.2"), N("19.1"), N("9.6"), N("-9.5"), 1});
    disp_fill_content(COLOR_WHITE);
    return plane;
}

bool Lit(int32_t x, int32_t y) {
    return disp_get_pixel(y, x) != RGB565_WHITE;
}

int LitInRow(int32_t y) {
    int n = 0;
    for (int32_t x = 0; x < DISP_WIDTH; ++x) n += Lit(x, y) ? 1 : 0;
    return n;
}

TEST(GeoPlane, WorldAndPixelsBothWays) {
    GeoPlane plane = TenPixelsAUnit();
    EXPECT_TRUE(Near(plane.x_scale, 10));
    const GeoPixel origin = GeoGraph::world_to_screen(plane, P(0, 0));
    const GeoPixel one = GeoGraph::world_to_screen(plane, P(1, 1));
    EXPECT_EQ(one.x - origin.x, 10);
    EXPECT_EQ(one.y - origin.y, -10);  // y grows downwards on the screen
    const GeoPoint back = GeoGraph::screen_to_world(plane, one.x, one.y);
    EXPECT_TRUE(NearPoint(back, 1, 1, 1e-9));
    // Far outside: the 32-bit bounds, never a wrapped value.
    const GeoPixel far = GeoGraph::world_to_screen(plane, P(1e12, -1e12));
    EXPECT_EQ(far.x, 2147483647);
    EXPECT_EQ(far.y, 2147483647);
    const GeoPixel far_left = GeoGraph::world_to_screen(plane, P(-1e12, 0));
    EXPECT_EQ(far_left.x, -2147483647);
}

TEST(GeoDraw, WideLinesAndMarksThatUndoThemselves) {
    GeoPlane plane = TenPixelsAUnit();
    plane.line_width = 3;
    geo_draw_line(GeoPixelLine{10, 50, 100, 50}, plane, COLOR_BLACK);
    EXPECT_TRUE(Lit(50, 49) && Lit(50, 50) && Lit(50, 51));
    EXPECT_FALSE(Lit(50, 48) || Lit(50, 52));
    plane.line_width = 1;
    const Screen before = snapshot();
    geo_draw_point_mark(plane, GeoPixel{200, 100}, true);
    EXPECT_GT(count_diffs(before), 0);
    geo_draw_point_mark(plane, GeoPixel{200, 100}, true);
    EXPECT_EQ(count_diffs(before), 0);
    geo_draw_point_mark(plane, GeoPixel{200, 100}, false);
    EXPECT_TRUE(Lit(209, 100) && Lit(206, 100));
    EXPECT_FALSE(Lit(205, 100) || Lit(200, 100));  // the untouched 11 x 11 centre
    geo_draw_point_mark(plane, GeoPixel{200, 100}, false);
    EXPECT_EQ(count_diffs(before), 0);
}

TEST(GeoDraw, PointMarksOnlyInsideTheWindow) {
    GeoPlane plane = TenPixelsAUnit();
    const Screen before = snapshot();
    // Just outside the right edge of the window: the mark would reach into the area, but is
    // not drawn.
    geo_draw_point_if_visible(P(19.2, 0), plane, true);
    geo_draw_point_small_if_visible(P(0, 9.7), plane);
    EXPECT_EQ(count_diffs(before), 0);
    geo_draw_point_small_if_visible(P(0, 0), plane);
    EXPECT_GT(count_diffs(before), 0);
}

TEST(GeoDraw, CirclesSmallAndLarge) {
    GeoPlane plane = TenPixelsAUnit();
    const GeoPixel c = GeoGraph::world_to_screen(plane, P(0, 0));
    geo_draw_circle_outline(plane, P(0, 0), N(5), COLOR_BLUE);
    EXPECT_TRUE(Lit(c.x + 50, c.y));
    EXPECT_TRUE(Lit(c.x, c.y - 50));
    EXPECT_FALSE(Lit(c.x, c.y));
    // 38.3 units is 383 pixels: still a pixel circle; 38.4 is drawn as 36 chords. Both reach
    // the window at the far left of the centre's row.
    disp_fill_content(COLOR_WHITE);
    geo_draw_circle_outline(plane, P(20, 0), N("38.3"), COLOR_BLUE);
    EXPECT_GT(LitInRow(c.y), 0);
    disp_fill_content(COLOR_WHITE);
    geo_draw_circle_outline(plane, P(20, 0), N("38.4"), COLOR_BLUE);
    EXPECT_GT(LitInRow(c.y), 0);
}

TEST(GeoDraw, FilledAreasNeedFourPoints) {
    GeoPlane plane = TenPixelsAUnit();
    const GeoPoint closed_triangle[3] = {P(0, 0), P(5, 0), P(0, 0)};
    geo_fill_area(plane, closed_triangle, 3, COLOR_RED, 0);
    EXPECT_EQ(LitInRow(GeoGraph::world_to_screen(plane, P(0, 0)).y - 1), 0);
    const GeoPoint square[4] = {P(0, 0), P(5, 0), P(5, 5), P(0, 5)};
    geo_fill_area(plane, square, 4, COLOR_RED, 0);
    const GeoPixel inside = GeoGraph::world_to_screen(plane, P(2.5, 2.5));
    EXPECT_EQ(disp_get_pixel(inside.y, inside.x), disp_palette_color(COLOR_RED));
    // The light fill keeps a black line below visible.
    plane.line_width = 1;
    geo_draw_world_line(P(-5, -3), plane, P(-1, -3), COLOR_BLACK);
    const GeoPoint over[4] = {P(-6, -6), P(0, -6), P(0, 0), P(-6, 0)};
    geo_fill_area(plane, over, 4, COLOR_GREEN, GEO_FILL_LIGHT);
    const GeoPixel on_line = GeoGraph::world_to_screen(plane, P(-3, -3));
    EXPECT_EQ(disp_get_pixel(on_line.y, on_line.x), RGB565_BLACK);
    EXPECT_TRUE(save_display_picture(test_output_path("geometry_draw_fills")));
}

TEST(GeoDraw, RaysAndLinesAreCutToTheWindow) {
    GeoPlane plane = TenPixelsAUnit();
    geo_draw_ray(plane, P(0, 0), P(1, 0), COLOR_BLACK);
    const GeoPixel o = GeoGraph::world_to_screen(plane, P(0, 0));
    EXPECT_TRUE(Lit(o.x + 100, o.y));
    EXPECT_FALSE(Lit(o.x - 5, o.y));
    // A start beyond the right bound moving right never enters.
    disp_fill_content(COLOR_WHITE);
    geo_draw_ray(plane, P(30, 0), P(1, 0), COLOR_BLACK);
    EXPECT_EQ(LitInRow(o.y), 0);
    geo_draw_line_through(GeoLine{N(0), N(1), N(0)}, plane, COLOR_BLACK);
    EXPECT_EQ(LitInRow(o.y), DISP_WIDTH);
}

TEST(GeoDraw, LabelsPlacedByCodeAndCutAtTheEdges) {
    GeoPlane plane = TenPixelsAUnit();
    const GeoPixel at = GeoGraph::world_to_screen(plane, P(0, 0));
    const int32_t w = geo_label_width("AB");
    EXPECT_GT(w, 0);
    const ZRRect upper_left = geo_draw_name_label(P(0, 0), "AB", plane, 4, 2);
    EXPECT_EQ(upper_left.right, at.x);
    EXPECT_EQ(upper_left.left, at.x - w);
    EXPECT_EQ(upper_left.bottom, at.y - 2);
    const ZRRect none = geo_draw_name_label(P(0, 0), "AB", plane, 9, 2);
    EXPECT_LT(none.right, none.left);
    const Screen before = snapshot();
    geo_draw_label_text(ZRRect{10, 188, 40, 201}, "AB", GEO_LABEL_STYLE_OBJECT, COLOR_BLACK);
    geo_draw_label_text(ZRRect{10, -3, 40, 10}, "AB", GEO_LABEL_STYLE_OBJECT, COLOR_BLACK);
    EXPECT_EQ(count_diffs(before), 0);
    geo_draw_label_text(ZRRect{-2, 20, 40, 33}, "AB", GEO_LABEL_STYLE_OBJECT, COLOR_BLACK);
    EXPECT_GT(count_diffs(before), 0);
    struct Case {
        double angle;
        int code;
    };
    const Case cases[] = {{0, 1}, {0.79, 5}, {1.58, 0}, {3.14, 3}, {-0.79, 7}, {4.72, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(geo_label_placement_for_angle(N(c.angle)), c.code) << c.angle;
    }
}

TEST(GeoClip, SegmentsAgainstTheWindow) {
    const GeoBox box{N(0), N(10), N(10), N(0), 1};
    int visible = 9;
    GeoSegment s = geo_clip_segment(visible, GeoSegment{P(1, 1), P(9, 9)}, box);
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(NearPoint(s.p2, 9, 9));
    (void)geo_clip_segment(visible, GeoSegment{P(-5, 1), P(-1, 9)}, box);
    EXPECT_EQ(visible, 0);
    // A corner region that misses the box.
    (void)geo_clip_segment(visible, GeoSegment{P(-1, 9), P(1, 12)}, box);
    EXPECT_EQ(visible, 0);
    s = geo_clip_segment(visible, GeoSegment{P(-10, 5), P(20, 5)}, box);
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(NearPoint(s.p1, 0, 5));
    EXPECT_TRUE(NearPoint(s.p2, 10, 5));
    // Within 1e-10 outside counts as inside.
    (void)geo_clip_segment(visible, GeoSegment{P(-5e-11, 5), P(5, 5)}, box);
    EXPECT_EQ(visible, 1);
    // An end at plus infinity in x is cut at the right bound.
    s = geo_clip_segment(visible, GeoSegment{P(5, 5), GeoPoint{GEO_INFINITY, N(5)}}, box);
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(NearPoint(s.p2, 10, 5));
    // Across the left bound with an x extent of no more than 1e-10: the moved end keeps its y.
    s = geo_clip_segment(
        visible, GeoSegment{GeoPoint{N("-1.5E-10"), N(3)}, GeoPoint{N("-0.6E-10"), N(7)}}, box);
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(Same(s.p1.x, GEO_ZERO));
    EXPECT_TRUE(Same(s.p1.y, N(3)));
    // A segment wholly inside comes back as it was.
    s = geo_clip_segment(visible, GeoSegment{P(2, 3), P(4, 1)}, box);
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(NearPoint(s.p1, 2, 3) && NearPoint(s.p2, 4, 1));
    // Four numbers in the order y2, x2, x1, y1.
    geo_seg_from_coords(s, N(4), N(3), N(1), N(2));
    EXPECT_TRUE(NearPoint(s.p1, 1, 2) && NearPoint(s.p2, 3, 4));
}

TEST(GeoDraw, WideSlantedLinesAndBlendedLightFills) {
    GeoPlane plane = TenPixelsAUnit();
    plane.line_width = 3;
    geo_draw_line(GeoPixelLine{100, 50, 200, 80}, plane, COLOR_BLACK);
    int across = 0;
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) across += Lit(150, y) ? 1 : 0;
    EXPECT_EQ(across, 4);  // w + 1 pixels across the major axis
    // Over a full-colour background a light fill is blended half and half.
    plane.line_width = 1;
    disp_fill_content(COLOR_WHITE);
    geo_draw_set_blending(true);
    const GeoPoint square[4] = {P(0, 0), P(5, 0), P(5, 5), P(0, 5)};
    geo_fill_area(plane, square, 4, COLOR_BLUE, GEO_FILL_LIGHT);
    const GeoPixel inside = GeoGraph::world_to_screen(plane, P(2.5, 2.5));
    const uint16_t half = disp_get_pixel(inside.y, inside.x);
    EXPECT_NE(half, disp_palette_color(COLOR_BLUE));
    EXPECT_NE(half, RGB565_WHITE);
    EXPECT_EQ(half & 0x1F, 0x1F);  // blue stays full
    // A disc blends only when its caller allows it.
    geo_fill_disc(plane, 300, 100, 5, COLOR_BLUE, GEO_FILL_LIGHT, 0);
    EXPECT_EQ(disp_get_pixel(100, 300), disp_palette_color(COLOR_BLUE) & RGB565_WHITE);
    geo_draw_set_blending(false);
}

}  // namespace
