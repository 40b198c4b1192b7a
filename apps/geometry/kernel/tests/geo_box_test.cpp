// Boxes, clipping and the rectangle hit tests.
#include <gtest/gtest.h>

#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"

using namespace geotest;

namespace {

// Checks box building, growing, clipping and the hit tests against values worked out by hand. The
// y axis points up, so the top of an ordinary box is its larger y. This helper passes the edges on
// in the order left, right, top, bottom and doesn't sort them, which lets a test build a reversed
// box. The hit tests ask about curves, not filled areas, and some edge cases sit just inside or
// just outside a small tolerance.
GeoBox Box(double left, double right, double top, double bottom) {
    GeoBox box;
    geo_box_init(box, N(left), N(right), N(top), N(bottom));
    return box;
}

TEST(GeoBox, BuiltFromTwoPointsInEitherOrder) {
    for (const GeoBox& box :
         {geo_box_from_points(P(1, 5), P(3, 2)), geo_box_from_points(P(3, 2), P(1, 5))}) {
        EXPECT_TRUE(Near(box.left, 1));
        EXPECT_TRUE(Near(box.right, 3));
        EXPECT_TRUE(Near(box.top, 5));
        EXPECT_TRUE(Near(box.bottom, 2));
        EXPECT_EQ(box.valid, 1);
    }
}

TEST(GeoBox, GrowsAndMerges) {
    GeoBox box;
    geo_box_clear(box);
    geo_box_add_point(box, P(2, 3));
    EXPECT_EQ(box.valid, 1);
    EXPECT_TRUE(Near(box.left, 2));
    geo_box_add_point(box, P(-1, 7));
    EXPECT_TRUE(Near(box.left, -1));
    EXPECT_TRUE(Near(box.top, 7));
    GeoBox other;
    geo_box_clear(other);
    // The second argument is the one that changes. The cleared box takes over the edges of the
    // first, so its right edge becomes 2; the next merge widens it to 10.
    geo_box_merge(box, other);
    EXPECT_TRUE(Near(other.right, 2));
    geo_box_merge(Box(0, 10, 1, -4), other);
    EXPECT_TRUE(Near(other.right, 10));
    EXPECT_TRUE(Near(other.bottom, -4));
    const GeoBox pick = geo_box_around_point(P(1, 1), N(0.5));
    EXPECT_TRUE(Near(pick.left, 0.5));
    EXPECT_TRUE(Near(pick.top, 1.5));
}

TEST(GeoBox, EnsureExtentWidensFlatBoxesOnly) {
    GeoBox flat = Box(1, 1, 5, 5);
    geo_box_ensure_extent(flat);
    EXPECT_TRUE(Near(flat.right, 1.1));
    EXPECT_TRUE(Near(flat.top, 5.1));
    // Here right minus left is -2 and top minus bottom is -3. Neither is near zero, so both edges
    // must stay; a test for "not positive" in place of "flat" would fail here.
    GeoBox reversed = Box(3, 1, 2, 5);
    geo_box_ensure_extent(reversed);
    EXPECT_TRUE(Near(reversed.right, 1));
    EXPECT_TRUE(Near(reversed.top, 2));
}

TEST(GeoBox, ClipsLines) {
    const GeoBox box = Box(0, 10, 5, 0);
    GeoPoint p1;
    GeoPoint p2;
    ASSERT_EQ(geo_clip_line(box, N(1), N(-1), N(0), 1, p1, p2), 1);
    EXPECT_TRUE(NearPoint(p1, 0, 0));
    EXPECT_TRUE(NearPoint(p2, 5, 5));
    // With the flag 0 only the left and right edges cut the line, so y = x runs on to (10, 10),
    // above the top at 5.
    ASSERT_EQ(geo_clip_line(box, N(1), N(-1), N(0), 0, p1, p2), 1);
    EXPECT_TRUE(NearPoint(p1, 0, 0));
    EXPECT_TRUE(NearPoint(p2, 10, 10));
    // The line y = 2x leaves through the top at x = 5 / 2 = 2.5, and that end comes first.
    ASSERT_EQ(geo_clip_line(box, N(2), N(-1), N(0), 1, p1, p2), 1);
    EXPECT_TRUE(NearPoint(p1, 2.5, 5));
    EXPECT_TRUE(NearPoint(p2, 0, 0));
    // A known value in p1 shows that a miss leaves the point as it was.
    p1 = P(7, 7);
    EXPECT_EQ(geo_clip_line(box, N(1), N(0), N(-20), 1, p1, p2), 0);
    EXPECT_TRUE(NearPoint(p1, 7, 7));
    // a = b = 0 divides by zero: the undefined ends are rejected.
    EXPECT_EQ(geo_clip_line(box, N(0), N(0), N(1), 1, p1, p2), 0);
}

TEST(GeoBox, LineMeetsBoxWithinTheTolerance) {
    const GeoBox box = Box(0, 10, 5, 0);
    // The line lies 1E-11 above the top edge and still counts; at 2E-10 it no longer does.
    EXPECT_EQ(geo_line_meets_box(box, GeoLine{N(0), N(1), N("-5.00000000001")}), 1);
    EXPECT_EQ(geo_line_meets_box(box, GeoLine{N(0), N(1), N("-5.0000000002")}), 0);
    EXPECT_EQ(geo_line_meets_box(box, L(1, 0, -3)), 1);
}

TEST(GeoBox, BoxesOverlapWithinTheTolerance) {
    EXPECT_EQ(geo_boxes_overlap(Box(10, 12, 5, 4), Box(0, 10, 5, 0)), 1);
    GeoBox apart = Box(10, 12, 5, 4);
    apart.left = N("10.0000000002");
    EXPECT_EQ(geo_boxes_overlap(apart, Box(0, 10, 5, 0)), 0);
}

TEST(GeoBox, CircleMeetsBox) {
    const GeoBox box = Box(0, 10, 5, 0);
    struct Case {
        double x, y, r;
        int expected;
    };
    // Radius 20 gives 0 because the farthest corner is only about 5.8 from the centre, so the
    // curve passes around the box. Radius 5 from x = 15 just touches the right side at 10, and
    // touching counts.
    const Case cases[] = {{5, 2, 1, 1}, {5, 2, 20, 0}, {15, 2, 5, 1}, {15, 2, 4, 0}, {5, 8, 3, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(geo_circle_meets_box(box, C(c.x, c.y, c.r)), c.expected) << c.x << " " << c.r;
    }
}

TEST(GeoBox, SegmentsMeet) {
    struct Case {
        GeoPoint a, b;
        int expected;
    };
    // The answer is 2 where an end of the second segment lies on the first, and 1 for a plain
    // crossing or when the second covers the first. Code that compares with 1 misses the touching
    // cases.
    const Case cases[] = {{P(5, -5), P(5, 5), 1},
                          {P(5, 0), P(5, 5), 2},
                          {P(2, 0), P(4, 0), 2},
                          {P(-5, 0), P(15, 0), 1},
                          {P(0, 1), P(10, 1), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(geo_segments_meet(P(0, 0), P(10, 0), c.a, c.b), c.expected);
    }
    // The middle argument is the point. It lies past the end (10, 0), so the distance is that of
    // (3, 4), which is 5, not the 4 to the endless line.
    EXPECT_TRUE(Near(geo_point_segment_distance(P(0, 0), P(13, 4), P(10, 0)), 5));
    EXPECT_EQ(geo_segment_meets_box(P(-5, 2), Box(0, 10, 5, 0), P(15, 2)), 1);
    EXPECT_EQ(geo_segment_meets_box(P(-5, 7), Box(0, 10, 5, 0), P(15, 7)), 0);
}

TEST(GeoBox, ConicMeetsBox) {
    const GeoConic ellipse{P(1, 1), P(3, 1), P(1, 2), GEO_CONIC_ELLIPSE};
    EXPECT_EQ(geo_conic_meets_box(ellipse, Box(0, 10, 5, 0)), 1);
    // This box and the next lie wholly inside the ellipse, whose semi-axes are 2 and 1, so the
    // curve doesn't reach them.
    EXPECT_EQ(geo_conic_meets_box(ellipse, Box(0.5, 1.5, 1.5, 0.5)), 0);
    EXPECT_EQ(geo_conic_meets_box(ellipse, Box(0, 2, 1.1, 0.9)), 0);
    EXPECT_EQ(geo_conic_meets_box(ellipse, geo_box_around_point(P(3, 1), N(0.01))), 1);
    EXPECT_EQ(geo_conic_meets_box(ellipse, Box(20, 30, 20, 10)), 0);
}

TEST(GeoBox, ParabolaMeetsBox) {
    const GeoConic parabola{P(0, 0), P(0, 0.25), P(0, 0), GEO_CONIC_PARABOLA};
    EXPECT_EQ(geo_parabola_meets_box(parabola, Box(-0.1, 0.1, 0.1, -0.1)), 1);
    // Between x = 5 and x = 6 the curve y = x^2 runs from 25 to 36, far above the top at 1.
    EXPECT_EQ(geo_parabola_meets_box(parabola, Box(5, 6, 1, 0)), 0);
}

// All four corners of this box lie outside the parabola y = x^2, yet the curve runs through
// its top side twice: the box must count as hit.
TEST(GeoBox, ParabolaThroughABoxWhoseCornersAreAllOutside) {
    const GeoConic parabola{P(0, 0), P(0, 0.25), P(0, 0), GEO_CONIC_PARABOLA};
    EXPECT_EQ(geo_parabola_meets_box(parabola, Box(-1, 1, 0.5, -0.5)), 1);
    EXPECT_EQ(geo_conic_meets_box(parabola, Box(-1, 1, 0.5, -0.5)), 1);
}

}  // namespace
