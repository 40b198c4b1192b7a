// Bounding boxes, the clipping of lines and segments to a box, and the rectangle hit tests of
// every curve kind. Boxes built here have left <= right and bottom <= top and the flag 1 (0 only
// for a box cleared by geo_box_clear). The point tests are inclusive with no tolerance; the line
// and overlap tests use 1e-10.
#pragma once

#include "apps/geometry/kernel/geo_records.h"

// --- Building and growing boxes ------------------------------------------------------------------

// The four numbers as given (no ordering check), flag 1.
void geo_box_init(GeoBox& box, const GeoNum& left, const GeoNum& right, const GeoNum& top,
                  const GeoNum& bottom);
GeoBox geo_box_from_points(const GeoPoint& a, const GeoPoint& b);
// Each interval a (least, greatest) pair: left = x.x, right = x.y, bottom = y.x, top = y.y.
GeoBox geo_box_from_intervals(const GeoPoint& x_interval, const GeoPoint& y_interval);
// The square of half-size m about P (the pick area around a tap).
GeoBox geo_box_around_point(const GeoPoint& p, const GeoNum& m);
// An empty box becomes the point's box; otherwise each side moves out to the point.
void geo_box_add_point(GeoBox& box, const GeoPoint& p);
// The destination grows to hold the source (a copy of it when the destination is empty).
void geo_box_merge(const GeoBox& source, GeoBox& destination);
void geo_box_copy(GeoBox& destination, const GeoBox& source);
// A width or height below 1e-10 becomes 0.1 (a box that can be zoomed to).
void geo_box_ensure_extent(GeoBox& box);
GeoPoint geo_box_corner_lt(const GeoBox& box);
GeoPoint geo_box_corner_rt(const GeoBox& box);
GeoPoint geo_box_corner_rb(const GeoBox& box);
GeoPoint geo_box_corner_lb(const GeoBox& box);

// --- Point tests ---------------------------------------------------------------------------------

int geo_box_contains_point(const GeoBox& box, const GeoPoint& p);
int geo_point_in_box(const GeoPoint& p, const GeoBox& box);

// --- Clipping ------------------------------------------------------------------------------------

// The segment clipper of the drawing (Cohen-Sutherland on geometry numbers, before any pixel
// conversion): region codes 8 left, 4 right, 2 below, 1 above, each with a margin of 1e-10;
// the boundaries taken in the order left, right, lower, upper, an end beyond the boundary moved
// onto it (only its coordinate on the boundary is set when the segment's extent across it is
// not finite or not above 1e-10, so that an infinite end is cut like a far point). Visible 1
// with the clipped segment when some part lies in the box, else 0.
int geo_outcode(const GeoNum& x, const GeoBox& box, const GeoNum& y);
GeoSegment geo_clip_segment(int& visible, const GeoSegment& segment, const GeoBox& box);
void geo_seg_init(GeoSegment& out, const GeoPoint& p1, const GeoPoint& p2);
// The segment of four numbers, given in the order y2, x2, x1, y1.
void geo_seg_from_coords(GeoSegment& out, const GeoNum& y2, const GeoNum& x2, const GeoNum& x1,
                         const GeoNum& y1);
// The same clipper under the name the kernel's older callers use.
inline GeoSegment geo_plot_curve(int& status, const GeoBox& box, const GeoSegment& segment) {
    return geo_clip_segment(status, segment, box);
}
// Where the half line from the start in the direction d leaves the box: against the right or
// left bound and the upper or lower bound by the signs of d, the nearer crossing. False when
// the start lies beyond a bound in the direction of travel (the ray never enters) or d is 0.
bool geo_ray_exit(const GeoBox& box, const GeoPoint& start, const GeoPoint& d, GeoPoint& out);
// The visible piece of the line a x + b y + c = 0: 1 and the end points (clipped with the flag
// set, else the crossings of the box's extended sides), 0 with the end points untouched when
// nothing is inside.
int geo_clip_line(const GeoBox& box, const GeoNum& a, const GeoNum& b, const GeoNum& c, int clip,
                  GeoPoint& p1, GeoPoint& p2);

// --- Rectangle hit tests: 1 when the curve (not the region it bounds) has a point in the box ---

int geo_line_meets_box(const GeoBox& box, const GeoLine& line);
int geo_segment_meets_box(const GeoPoint& p1, const GeoBox& box, const GeoPoint& p2);
int geo_circle_meets_box(const GeoBox& box, const GeoCircle& circle);
int geo_conic_meets_box(const GeoConic& conic, const GeoBox& box);
int geo_parabola_meets_box(const GeoConic& conic, const GeoBox& box);
// 0 when the boxes are apart by more than 1e-10 on some side, else 1.
int geo_boxes_overlap(const GeoBox& a, const GeoBox& b);

// --- Segments ------------------------------------------------------------------------------------

// The distance from P to the segment A B (the parameter clamped to [0, 1]); the distance to B
// for a segment whose squared length is below 1e-20.
GeoNum geo_point_segment_distance(const GeoPoint& a, const GeoPoint& p, const GeoPoint& b);
// 0 apart, 1 meeting, 2 meeting at an end of the second segment (within 1e-10).
int geo_segments_meet(const GeoPoint& s1_start, const GeoPoint& s1_end, const GeoPoint& s2_start,
                      const GeoPoint& s2_end);
