/*
 * Builds and grows axis-aligned boxes, cuts segments, rays and lines to them, and tests whether
 * points, boxes and curves meet them. The y axis points up, so top is the larger y. The valid flag
 * decides how points are added and boxes merged, while the clipping and meeting tests use the
 * bounds as they stand and need a filled box. Line clipping first spans the box, then hands the
 * span to the segment clipper, which works from region codes. The circle and conic tests classify
 * the four corners first and turn to the sides when the corners cannot settle the answer. No state
 * is kept between calls.
 */
#include "apps/geometry/kernel/geo_box.h"

#include "apps/geometry/kernel/geo_conic.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"

using namespace geo_ops;

namespace {

// Hands back a reference to one of its arguments, so the callers copy the value at once.
const GeoNum& min_of(const GeoNum& a, const GeoNum& b) {
    return b < a ? b : a;
}
const GeoNum& max_of(const GeoNum& a, const GeoNum& b) {
    return b > a ? b : a;
}

bool finite_point(const GeoPoint& p) {
    return geo_num_is_finite(p.x) && geo_num_is_finite(p.y);
}

// Region codes of the segment clipper.
constexpr int kOutAbove = 1;
// Each side has its own bit, so a point in a corner region carries two: left and above give 8 | 1
// = 9.
constexpr int kOutBelow = 2;
constexpr int kOutRight = 4;
constexpr int kOutLeft = 8;

// The four sides of a box as segments, in the order top, right, bottom, left.
void sides(const GeoBox& box, GeoSegment out[4]) {
    const GeoPoint lt = geo_box_corner_lt(box);
    const GeoPoint rt = geo_box_corner_rt(box);
    const GeoPoint rb = geo_box_corner_rb(box);
    const GeoPoint lb = geo_box_corner_lb(box);
    out[0] = GeoSegment{lt, rt};
    out[1] = GeoSegment{rt, rb};
    out[2] = GeoSegment{rb, lb};
    out[3] = GeoSegment{lb, lt};
}

// Whether any side of the box meets the conic of the matrix.
int sides_meet_conic(const GeoBox& box, const GeoConicMatrix& m) {
    GeoSegment side[4];
    sides(box, side);
    for (const GeoSegment& s : side) {
        GeoPoint x1;
        GeoPoint x2;
        // Contact with one side settles the answer, so the meeting points in x1 and x2 are
        // dropped.
        if (geo_segment_meets_conic(s.p1, s.p2, m, x1, x2) > 0) return 1;
    }
    return 0;
}

}  // namespace

// Takes the bounds as given without sorting them; geo_box_from_points is the one that orders its
// input.
void geo_box_init(GeoBox& box, const GeoNum& left, const GeoNum& right, const GeoNum& top,
                  const GeoNum& bottom) {
    box = GeoBox{left, right, top, bottom, 1};
}

GeoBox geo_box_from_points(const GeoPoint& a, const GeoPoint& b) {
    GeoBox box;
    geo_box_clear(box);
    box.left = min_of(a.x, b.x);
    box.right = max_of(a.x, b.x);
    box.top = max_of(a.y, b.y);
    box.bottom = min_of(a.y, b.y);
    box.valid = 1;
    return box;
}

// Each interval is a point whose x is the lower end and y the upper: (2, 5) and (1, 4) give left
// 2, right 5, top 4, bottom 1.
GeoBox geo_box_from_intervals(const GeoPoint& x_interval, const GeoPoint& y_interval) {
    return GeoBox{x_interval.x, x_interval.y, y_interval.y, y_interval.x, 1};
}

GeoBox geo_box_around_point(const GeoPoint& p, const GeoNum& m) {
    return geo_box_from_points(GeoPoint{p.x - m, p.y - m}, GeoPoint{p.x + m, p.y + m});
}

void geo_box_add_point(GeoBox& box, const GeoPoint& p) {
    // The bounds of an empty box mean nothing, so the first point replaces them all and leaves a
    // box of zero size.
    if (box.valid == 0) {
        box = GeoBox{p.x, p.x, p.y, p.y, 1};
        return;
    }
    if (p.x < box.left) box.left = p.x;
    if (p.x > box.right) box.right = p.x;
    if (p.y > box.top) box.top = p.y;
    if (p.y < box.bottom) box.bottom = p.y;
}

void geo_box_merge(const GeoBox& source, GeoBox& destination) {
    // An empty source must not reach the comparisons, or its meaningless bounds could widen the
    // destination.
    if (source.valid == 0) return;
    if (destination.valid == 0) {
        destination = source;
        return;
    }
    if (source.left < destination.left) destination.left = source.left;
    if (source.right > destination.right) destination.right = source.right;
    if (source.top > destination.top) destination.top = source.top;
    if (source.bottom < destination.bottom) destination.bottom = source.bottom;
}

void geo_box_copy(GeoBox& destination, const GeoBox& source) {
    destination = source;
}

void geo_box_ensure_extent(GeoBox& box) {
    const GeoNum tenth = geo_num_from_text("0.1");
    // Left and bottom stay fixed and the opposite bound moves: left = right = 3 becomes 3 .. 3.1.
    // This keeps a flat box from having a zero extent.
    if (abs(box.right - box.left) < GEO_TOLERANCE) box.right = box.left + tenth;
    if (abs(box.top - box.bottom) < GEO_TOLERANCE) box.top = box.bottom + tenth;
}

GeoPoint geo_box_corner_lt(const GeoBox& box) {
    return GeoPoint{box.left, box.top};
}
GeoPoint geo_box_corner_rt(const GeoBox& box) {
    return GeoPoint{box.right, box.top};
}
GeoPoint geo_box_corner_rb(const GeoBox& box) {
    return GeoPoint{box.right, box.bottom};
}
GeoPoint geo_box_corner_lb(const GeoBox& box) {
    return GeoPoint{box.left, box.bottom};
}

// The bounds belong to the box and are compared exactly, without the tolerance that geo_outcode
// grants.
int geo_box_contains_point(const GeoBox& box, const GeoPoint& p) {
    return box.left <= p.x && p.x <= box.right && box.bottom <= p.y && p.y <= box.top ? 1 : 0;
}

int geo_point_in_box(const GeoPoint& p, const GeoBox& box) {
    return geo_box_contains_point(box, p);
}

// The box is widened by the tolerance on every side, so an end just moved onto a bound is not
// reported as outside again through rounding.
int geo_outcode(const GeoNum& x, const GeoBox& box, const GeoNum& y) {
    int code = 0;
    if (x < box.left - GEO_TOLERANCE) code |= kOutLeft;
    if (x > box.right + GEO_TOLERANCE) code |= kOutRight;
    if (y < box.bottom - GEO_TOLERANCE) code |= kOutBelow;
    if (y > box.top + GEO_TOLERANCE) code |= kOutAbove;
    return code;
}

void geo_seg_init(GeoSegment& out, const GeoPoint& p1, const GeoPoint& p2) {
    out.p1 = p1;
    out.p2 = p2;
}

// The coordinates arrive as y2, x2, x1, y1; all have one type, so a mixed-up call still compiles.
void geo_seg_from_coords(GeoSegment& out, const GeoNum& y2, const GeoNum& x2, const GeoNum& x1,
                         const GeoNum& y1) {
    out.p1 = GeoPoint{x1, y1};
    out.p2 = GeoPoint{x2, y2};
}

namespace {

// Moves (x, y) onto the boundary where x is the bound (the roles of x and y exchanged for the
// lower and upper boundaries).
void move_onto(GeoNum& x, GeoNum& y, const GeoNum& bound, const GeoNum& other_x,
               const GeoNum& other_y) {
    const GeoNum extent = other_x - x;
    // With an infinite extent, or one too small to divide by, y stays as it is. Otherwise it is
    // interpolated: from (-5, 0) towards (5, 10) with bound 0, y = 0 + 10 * 5 / 10 = 5. This must
    // come before x is overwritten.
    if (geo_num_is_finite(extent) && abs(extent) > GEO_TOLERANCE) {
        y = y + (other_y - y) * (bound - x) / extent;
    }
    x = bound;
}

}  // namespace

// The returned segment is meaningful only when visible is 1; a rejected one may already have an
// end moved.
GeoSegment geo_clip_segment(int& visible, const GeoSegment& segment, const GeoBox& box) {
    GeoPoint p = segment.p1;
    GeoPoint q = segment.p2;
    int cp = geo_outcode(p.x, box, p.y);
    int cq = geo_outcode(q.x, box, q.y);
    static constexpr int kOrder[4] = {kOutLeft, kOutRight, kOutBelow, kOutAbove};
    for (int bit : kOrder) {
        // A shared bit puts both ends beyond one side. The test is repeated after each cut: in the
        // box 0 .. 10, (-1, 9) to (1, 12) first moves its start to (0, 10.5), and then both ends
        // are above.
        if ((cp & cq) != 0) {
            visible = 0;
            return GeoSegment{p, q};
        }
        if ((cp | cq) == 0) {
            visible = 1;
            return GeoSegment{p, q};
        }
        // Because shared bits were rejected above, at most one end carries this bit.
        GeoPoint* end = (cp & bit) != 0 ? &p : (cq & bit) != 0 ? &q : nullptr;
        if (end == nullptr) continue;
        const GeoPoint other = end == &p ? q : p;
        if (bit == kOutLeft || bit == kOutRight) {
            move_onto(end->x, end->y, bit == kOutLeft ? box.left : box.right, other.x, other.y);
        } else {
            move_onto(end->y, end->x, bit == kOutBelow ? box.bottom : box.top, other.y, other.x);
        }
        // Moving an end changes its other coordinate too, so its code has to be worked out afresh.
        if (end == &p) {
            cp = geo_outcode(p.x, box, p.y);
        } else {
            cq = geo_outcode(q.x, box, q.y);
        }
    }
    // The loop tests before each cut, so the result of the last cut is judged here.
    visible = (cp | cq) == 0 ? 1 : 0;
    return GeoSegment{p, q};
}

// Finds the step t to the bound ahead on each axis and takes the smaller. In the box 0 .. 10,
// start (2, 3) with direction (4, 1) gives t = 2 and 7, so the exit is (10, 5). The output is left
// alone on failure.
bool geo_ray_exit(const GeoBox& box, const GeoPoint& start, const GeoPoint& d, GeoPoint& out) {
    bool found = false;
    GeoNum best{};
    auto consider = [&](const GeoNum& bound, const GeoNum& from, const GeoNum& along) {
        // A direction without a component on this axis never reaches its bounds, so the axis sets
        // no limit; if both are zero, nothing is found.
        if (is_zero(along)) return true;
        const GeoNum t = (bound - from) / along;
        // A negative step means the start is already past the bound it is heading for, so the ray
        // cannot enter.
        if (is_negative(t)) return false;
        if (!found || t < best) {
            best = t;
            found = true;
        }
        return true;
    };
    if (!consider(is_negative(d.x) ? box.left : box.right, start.x, d.x)) return false;
    if (!consider(is_negative(d.y) ? box.bottom : box.top, start.y, d.y)) return false;
    if (!found) return false;
    out = geo_vec_add(start, geo_vec_scale(d, best));
    return true;
}

int geo_clip_line(const GeoBox& box, const GeoNum& a, const GeoNum& b, const GeoNum& c, int clip,
                  GeoPoint& p1, GeoPoint& p2) {
    GeoPoint e1;
    GeoPoint e2;
    // Dividing by the larger coefficient keeps the ends stable: a steep line is solved for x at
    // top and bottom, any other for y at left and right.
    if (abs(a) > abs(b)) {
        e1 = GeoPoint{-(c + b * box.top) / a, box.top};
        e2 = GeoPoint{-(c + b * box.bottom) / a, box.bottom};
    } else {
        e1 = GeoPoint{box.left, -(c + a * box.left) / b};
        e2 = GeoPoint{box.right, -(c + a * box.right) / b};
    }
    if (!finite_point(e1) || !finite_point(e2)) return 0;
    int status = 0;
    const GeoSegment clipped = geo_clip_segment(status, GeoSegment{e1, e2}, box);
    if (status == 0) return 0;
    // Without clip the ends may lie outside the box. For y = x + 5 and the box 0 .. 10 they are
    // (0, 5) and (10, 15); clipping changes the second to (5, 10).
    if (clip != 0) {
        p1 = clipped.p1;
        p2 = clipped.p2;
    } else {
        p1 = e1;
        p2 = e2;
    }
    return 1;
}

int geo_line_meets_box(const GeoBox& box, const GeoLine& line) {
    const GeoPoint corners[4] = {geo_box_corner_lt(box), geo_box_corner_rb(box),
                                 geo_box_corner_rt(box), geo_box_corner_lb(box)};
    // The line misses the box only if all corners lie strictly on one side of it; a corner on the
    // line within tolerance counts as contact.
    const int first = geo_num_sign_tol(geo_line_eval(corners[0], line));
    if (first == 0) return 1;
    for (int i = 1; i < 4; ++i) {
        if (geo_num_sign_tol(geo_line_eval(corners[i], line)) != first) return 1;
    }
    return 0;
}

int geo_segment_meets_box(const GeoPoint& p1, const GeoBox& box, const GeoPoint& p2) {
    // Both ends beyond the same side rule out contact cheaply, before the four side intersections
    // are tried.
    if ((p1.x < box.left && p2.x < box.left) || (p1.x > box.right && p2.x > box.right) ||
        (p1.y > box.top && p2.y > box.top) || (p1.y < box.bottom && p2.y < box.bottom)) {
        return 0;
    }
    if (geo_point_in_box(p1, box) || geo_point_in_box(p2, box)) return 1;
    GeoSegment side[4];
    sides(box, side);
    for (const GeoSegment& s : side) {
        if (geo_segments_meet(p1, p2, s.p1, s.p2) != 0) return 1;
    }
    return 0;
}

// Tests the outline, not the disc. For the box 0 .. 10 and centre (5, 5), radius 2 lies inside and
// gives 1, while radius 8 passes beyond the corners, 7.07 away, and gives 0.
int geo_circle_meets_box(const GeoBox& box, const GeoCircle& circle) {
    const GeoPoint centre = geo_circle_centre(circle);
    const GeoPoint corners[4] = {geo_box_corner_lt(box), geo_box_corner_rt(box),
                                 geo_box_corner_rb(box), geo_box_corner_lb(box)};
    int nearer = 0;
    for (const GeoPoint& corner : corners) {
        if (geo_point_distance(centre, corner) < circle.r) ++nearer;
    }
    if (geo_box_contains_point(box, centre)) return nearer < 4 ? 1 : 0;
    if (nearer == 4) return 0;
    if (nearer > 0) return 1;
    // No corner is within the radius, yet the circle may bulge through a side: centre (-3, 5) with
    // radius 4 is 3 from the left side.
    GeoSegment side[4];
    sides(box, side);
    GeoNum least = geo_point_segment_distance(side[0].p1, centre, side[0].p2);
    for (int i = 1; i < 4; ++i) {
        const GeoNum d = geo_point_segment_distance(side[i].p1, centre, side[i].p2);
        if (d < least) least = d;
    }
    return least <= circle.r ? 1 : 0;
}

int geo_conic_meets_box(const GeoConic& conic, const GeoBox& box) {
    // A parabola has no centre, so the axis test below cannot serve it.
    if (conic.kind == GEO_CONIC_PARABOLA) return geo_parabola_meets_box(conic, box);
    const GeoConicMatrix m = geo_conic_matrix(conic);
    const GeoPoint corners[4] = {geo_box_corner_lt(box), geo_box_corner_rt(box),
                                 geo_box_corner_rb(box), geo_box_corner_lb(box)};
    int negative = 0;
    for (const GeoPoint& corner : corners) {
        if (is_negative(geo_conic_matrix_eval(m, corner))) ++negative;
    }
    // Twice the centre minus an axis end is the opposite end: centre (0, 0) and end (4, 1) give
    // (-4, -1).
    const GeoPoint twice_centre = geo_vec_scale(conic.p1, GEO_TWO);
    const bool axis_meets =
        geo_segment_meets_box(geo_vec_sub(twice_centre, conic.p2), box, conic.p2) != 0 ||
        geo_segment_meets_box(geo_vec_sub(twice_centre, conic.p3), box, conic.p3) != 0;
    // An axis reaching the box catches a curve lying wholly inside it, which neither corners nor
    // sides would show. Four negative corners mean the box lies within the curve.
    if (axis_meets) return negative == 4 ? 0 : 1;
    if (negative != 0 && negative != 4) return 1;
    if (negative == 4) return 0;
    return sides_meet_conic(box, m);
}

int geo_parabola_meets_box(const GeoConic& conic, const GeoBox& box) {
    GeoPoint focus;
    const GeoLine directrix = geo_parabola_directrix(conic, focus);
    const GeoPoint corners[4] = {geo_box_corner_lt(box), geo_box_corner_rt(box),
                                 geo_box_corner_rb(box), geo_box_corner_lb(box)};
    int inside = 0;
    for (const GeoPoint& corner : corners) {
        // A point nearer to the focus than to the directrix lies inside the parabola, so mixed
        // corners prove a crossing.
        if (geo_point_closer_than(corner, focus, directrix)) ++inside;
    }
    if (inside != 0 && inside != 4) return 1;
    // All four corners on one side: the curve may still cross the box through two sides (a
    // narrow box across the vertex), which only the sides themselves tell.
    return sides_meet_conic(box, geo_conic_matrix(conic));
}

// Boxes that touch, or are apart by no more than the tolerance, count as overlapping.
int geo_boxes_overlap(const GeoBox& a, const GeoBox& b) {
    if (a.left > b.right + GEO_TOLERANCE || a.right < b.left - GEO_TOLERANCE ||
        a.top < b.bottom - GEO_TOLERANCE || a.bottom > b.top + GEO_TOLERANCE) {
        return 0;
    }
    return 1;
}

// The point is the middle argument, between the two segment ends.
GeoNum geo_point_segment_distance(const GeoPoint& a, const GeoPoint& p, const GeoPoint& b) {
    const GeoPoint d = geo_vec_sub(b, a);
    const GeoNum dd = geo_vec_dot(d, d);
    // The squared length is too small to divide by, so the segment is treated as the point b.
    if (dd < GEO_TINY) return geo_point_distance(p, b);
    GeoNum t = geo_vec_dot(geo_vec_sub(p, a), d) / dd;
    // Clamping t keeps the foot on the segment: for (0, 0) to (10, 0) and the point (13, 4), t =
    // 1.3 becomes 1 and the distance is 5.
    if (is_negative(t)) t = GEO_ZERO;
    if (t > GEO_ONE) t = GEO_ONE;
    return geo_vec_length(geo_vec_sub(p, geo_vec_add(a, geo_vec_scale(d, t))));
}

// Returns 0 for no contact, 2 when an end of the second segment lies on the first, and 1 for other
// contact. The order of the segments therefore matters: (5, -5) to (5, 0) against a first segment
// (0, 0) to (10, 0) gives 2, but 1 when exchanged.
int geo_segments_meet(const GeoPoint& s1_start, const GeoPoint& s1_end, const GeoPoint& s2_start,
                      const GeoPoint& s2_end) {
    const GeoPoint r = geo_vec_sub(s1_end, s1_start);
    const GeoPoint s = geo_vec_sub(s2_end, s2_start);
    const GeoNum d = geo_vec_cross(r, s);
    if (abs(d) >= GEO_TINY) {
        const GeoPoint w = geo_vec_sub(s2_start, s1_start);
        const GeoNum t = geo_vec_cross(w, s) / d;
        const GeoNum u = geo_vec_cross(w, r) / d;
        if (is_negative(t) || t > GEO_ONE || is_negative(u) || u > GEO_ONE) return 0;
        const GeoPoint q = geo_vec_add(s1_start, geo_vec_scale(r, t));
        if (geo_point_distance(q, s2_end) < GEO_TOLERANCE) return 2;
        if (geo_point_distance(q, s2_start) < GEO_TOLERANCE) return 2;
        return 1;
    }
    // Parallel or zero-length segments have no single crossing to solve for, so contact is found
    // by measuring each end against the other segment. The second segment's ends go first so that
    // 2 takes precedence over 1.
    if (geo_point_segment_distance(s1_start, s2_end, s1_end) < GEO_TOLERANCE) return 2;
    if (geo_point_segment_distance(s1_start, s2_start, s1_end) < GEO_TOLERANCE) return 2;
    if (geo_point_segment_distance(s2_start, s1_start, s2_end) < GEO_TOLERANCE) return 1;
    if (geo_point_segment_distance(s2_start, s1_end, s2_end) < GEO_TOLERANCE) return 1;
    return 0;
}
