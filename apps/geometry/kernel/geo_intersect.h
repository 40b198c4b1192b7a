// The kernel's solvers that place objects by distances: the meeting points of two circles and of
// a line and a circle (and their offset forms), the line at given distances from two points (a
// common tangent of two circles), and the circle at given distances from three points, circles
// or lines (the problem of Apollonius, points being circles of radius 0). Each answers one
// solution chosen by a side or choice argument, and a status word; none fails.
//
// Status: 0 found; -1 (circle and line meetings) no meeting point; 1 (the solvers that fall back
// to a given line or circle) no solution. Sides and choices are +1 or -1.
#pragma once

#include "apps/geometry/kernel/geo_records.h"

// One meeting point of the circles (C1, r1) and (C2, r2): side +1 the one on the left of the
// direction C1 -> C2. Tangent circles (within 1e-10) give the touching point; concentric ones the
// first circle's point towards the reference (status -1 unless the radii agree); circles that do
// not meet set status -1 and leave out untouched.
void geo_circle_circle_point(const GeoNum& r2, int& status, GeoPoint& out, const GeoPoint& c1,
                             const GeoNum& r1, const GeoPoint& c2, int side,
                             const GeoPoint& reference);
// One meeting point of the line L (unit normal) and the circle (C, r): side +1 the one reached
// from the foot of C along (-b, a). A tangent line gives the foot; a line that misses sets status
// -1 and answers the foot.
void geo_line_circle_point(const GeoPoint& centre, int& status, GeoPoint& out, const GeoNum& r,
                           const GeoLine& line, int side);
// geo_line_circle_point on the line (a, b, c - d).
void geo_offset_line_circle_point(const GeoNum& d, int& status, const GeoPoint& centre,
                                  GeoPoint& out, const GeoNum& r, const GeoLine& line, int side);
// The unit-normal line L with L(P1) = d1 and L(P2) = d2: choice +1 the one whose normal lies on
// the right of the direction P1 -> P2. No such line: status 1 and the fallback line L0.
void geo_line_at_distances(const GeoPoint& p1, const GeoNum& d1, GeoLine& out, const GeoPoint& p2,
                           const GeoNum& d2, int choice, int& status, const GeoLine& fallback);

// A condition on the unknown circle (centre X, radius R) from a circle or point input:
// |X - centre| = d + sign R (sign +1, -1, or 0 when the radius does not enter).
struct GeoCircleCondition {
    GeoPoint centre;
    GeoNum d;
    int sign;
};
// A condition from a line input (unit normal): L(X) = side (flag R + d).
struct GeoLineCondition {
    GeoLine line;
    GeoNum d;
    int flag;  // 1 when the radius takes part, else 0
    int side;
};

// The circle at the distances of three circle conditions; choice picks one of two solutions
// (see geo_three_circle_side). Initialised to (0, 0, 1); status 1 without an admissible solution
// (one with R not negative).
void geo_circle_three_circles(const GeoPoint& c1, const GeoNum& r2, GeoCircle& out,
                              const GeoNum& r1, int s1, const GeoPoint& c2, int s2,
                              const GeoPoint& c3, const GeoNum& r3, int s3, int choice,
                              int& status);
// Two circle conditions and one line condition.
void geo_circle_two_circles_line(const GeoCircleCondition& first, const GeoCircleCondition& second,
                                 const GeoLineCondition& line, int choice, GeoCircle& out,
                                 int& status);
// One circle condition and two line conditions.
void geo_circle_circle_two_lines(const GeoCircleCondition& circle, const GeoLineCondition& first,
                                 const GeoLineCondition& second, int choice, GeoCircle& out,
                                 int& status);
// Three line conditions as a 3 x 3 linear system; the answer is written whatever the sign of R,
// the status is the linear solver's.
void geo_circle_three_lines(const GeoNum& r1, const GeoLine& l2, GeoCircle& out, const GeoLine& l1,
                            int f1, int s1, const GeoNum& r2, int f2, int s2, const GeoLine& l3,
                            const GeoNum& r3, int f3, int s3, int& status);
// The choice (+1 or -1) of the solution that X stands for, among the two circles at the signed
// distances r1, r2, r3 (sign included) from the three centres. The two linear conditions fix a
// line of solutions in (x, y, R); of the two solutions on it, +1 names the one at which the
// circle condition grows along that line and -1 the other (the nearer to X is taken); a
// solution keeps its choice as the figure moves, also when the other one runs off through
// infinity. With one solution, its own choice; with none, +1.
int geo_three_circle_side(const GeoPoint& x, const GeoPoint& c1, const GeoNum& r1,
                          const GeoPoint& c2, const GeoNum& r2, const GeoPoint& c3,
                          const GeoNum& r3);
// The same choice for two circle conditions and a line condition, and for one circle condition
// and two line conditions.
int geo_two_circles_line_side(const GeoPoint& x, const GeoCircleCondition& first,
                              const GeoCircleCondition& second, const GeoLineCondition& line);
int geo_circle_two_lines_side(const GeoPoint& x, const GeoCircleCondition& circle,
                              const GeoLineCondition& first, const GeoLineCondition& second);

// Two linear rows in (x, y, R) with right-hand sides and the circle condition: the number of
// solutions (0, 1, 2) and the (x, y, R) triples in s1, s2.
int geo_solve_circle_system(const GeoLine rows[2], const GeoNum rhs[2],
                            const GeoCircleCondition& condition, GeoCircle& s1, GeoCircle& s2);
