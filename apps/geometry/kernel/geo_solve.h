// The small equation solvers under the kernel's intersections and tangents: three linear
// equations in three unknowns, the real roots of a quadratic, and a few linear equations with
// one quadratic equation (a conic or quadric in homogeneous form), which has at most two
// solutions. Fixed-size arrays of the caller; nothing is allocated. The tolerance is 1e-10.
//
// The linear-quadric arrays count from 1: element 0 of every vector and row 0 and column 0 of
// every matrix exist but carry nothing.
#pragma once

#include "apps/geometry/kernel/geo_records.h"

// Linear-quadric system: at most four unknowns, rows of five numbers (equations) and of six
// (the quadric, index n + 1 the homogeneous coordinate fixed at 1).
struct GeoQuadricSystem {
    GeoNum m[5][5];  // equations, rows 1..m, columns 1..n
    GeoNum b[5];     // right-hand sides 1..m
    GeoNum q[7][6];  // quadric, rows and columns 1..n + 1
    GeoNum v[5];     // values of the set-aside unknowns 1..n
};

// Three linear equations (A rows, right-hand sides b) in x; Gaussian elimination with partial
// pivoting. 0 solved; 1 (and the flag 1) when a pivot column holds nothing of at least 1e-30. A
// and b are overwritten.
int geo_solve_linear3(GeoNum x[3], int& singular, GeoNum a[3][3], GeoNum b[3]);
// The same over three 36-byte rows (each row's three numbers, as a line record holds them).
int geo_solve_linear3(GeoNum x[3], int& singular, const GeoLine rows[3], const GeoNum rhs[3]);
// The real roots of a t^2 + b t + c = 0: 2 (t1 the larger for a > 0), 1 (a double root, or the
// linear case with t1 = t2) or 0. Outputs a case does not produce are left untouched. A
// discriminant that is negative but within the rejection bound counts as a double root.
int geo_solve_quadratic(GeoNum& t1, GeoNum& t2, const GeoNum& a, const GeoNum& b, const GeoNum& c);
// n unknowns (2..4), k of them set aside at their values in v (0 or 1), n - k - 1 equations:
// 0, 1 or 2 solutions written to s1 (and s2). The flag is 1 when the linear part is singular
// (the result is then 0 and s1, s2 are not written). The system is used as scratch.
int geo_solve_linear_quadric(GeoNum s1[5], int& singular, int n, GeoQuadricSystem& system,
                             GeoNum s2[5], int k);
// Two equations (rows 1 and 2) in three unknowns with (x1 - p1)^2 + (x2 - p2)^2 - r^2 = 0.
int geo_solve_with_circle(GeoQuadricSystem& system, GeoNum s1[5], GeoNum s2[5], int& singular,
                          GeoNum p[5], const GeoNum& r);
// The same with the cone (x1 - p1)^2 + (x2 - p2)^2 - (x3 - p3)^2 - r^2 = 0.
int geo_solve_with_cone(GeoQuadricSystem& system, GeoNum s1[5], GeoNum s2[5], int& singular,
                        GeoNum p[5], const GeoNum& r);

// Other names of the same solvers, used where the callers know them so.
inline int geo_quadric_solve(GeoNum s1[5], int& singular, int n, GeoQuadricSystem& system,
                             GeoNum s2[5], int k) {
    return geo_solve_linear_quadric(s1, singular, n, system, s2, k);
}
inline int geo_quadric_circle(GeoQuadricSystem& system, GeoNum s1[5], GeoNum s2[5], int& singular,
                              GeoNum p[5], const GeoNum& r) {
    return geo_solve_with_circle(system, s1, s2, singular, p, r);
}
inline int geo_quadric_circle_signed(GeoQuadricSystem& system, GeoNum s1[5], GeoNum s2[5],
                                     int& singular, GeoNum p[5], const GeoNum& r) {
    return geo_solve_with_cone(system, s1, s2, singular, p, r);
}
