// The value records of the geometry kernel: points (also vectors), lines, circles, segments,
// boxes, conics, the conic's equation matrix, transforms and the 40-byte geometry record of the
// basic objects. Every number is a working-form decimal (BcdWorkNumber). Plain values: no
// pointers, copied whole, owned by whoever embeds them; nothing here allocates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"

using GeoNum = BcdWorkNumber;

// A point, or a 2-D vector (direction, normal, offset).
struct GeoPoint {
    GeoNum x;
    GeoNum y;
};
static_assert(sizeof(GeoPoint) == 24);

// The line a x + b y + c = 0. Lines made by the kernel keep (a, b) a unit normal; the value
// a x + b y + c is the signed distance, positive on the side the normal points to.
struct GeoLine {
    GeoNum a;
    GeoNum b;
    GeoNum c;
};
static_assert(sizeof(GeoLine) == 36);

// Centre and radius; a negative radius is representable (the object layer calls the circle
// undefined). Same size as GeoLine: routines that produce either write 36 bytes.
struct GeoCircle {
    GeoNum x;
    GeoNum y;
    GeoNum r;
};
static_assert(sizeof(GeoCircle) == 36);

// An interval (lo, hi) of a parameter or a coordinate: the domain of a function, the value range
// of its samples, a bracket of a search.
struct GeoInterval {
    GeoNum lo;
    GeoNum hi;
};
static_assert(sizeof(GeoInterval) == 24);

struct GeoSegment {
    GeoPoint p1;
    GeoPoint p2;
};
static_assert(sizeof(GeoSegment) == 48);

// left (least x), right (greatest x), top (greatest y), bottom (least y), valid (0 empty, 1 set).
struct GeoBox {
    GeoNum left;
    GeoNum right;
    GeoNum top;
    GeoNum bottom;
    int32_t valid;
};
static_assert(sizeof(GeoBox) == 52);

// Conic kinds of GeoConic::kind.
enum GeoConicKind : int32_t {
    GEO_CONIC_ELLIPSE = 0,    // P1 centre, P2 end of the first semi-axis, P3 of the second
    GEO_CONIC_HYPERBOLA = 1,  // P1 centre, P2 vertex, P3 end of the conjugate semi-axis
    GEO_CONIC_PARABOLA = 2,   // P1 vertex, P2 focus, P3 unused (0, 0)
    GEO_CONIC_LINE_PAIR = 3,  // lines through P1 and P2, and through P1 and P3
    GEO_CONIC_NONE = 4,       // a conversion failed: nothing to draw
};

struct GeoConic {
    GeoPoint p1;
    GeoPoint p2;
    GeoPoint p3;
    int32_t kind;
};
static_assert(sizeof(GeoConic) == 76);

// The symmetric matrix [[m00 m01 m02] [m01 m11 m12] [m02 m12 m22]] of
// m00 x^2 + 2 m01 x y + m11 y^2 + 2 m02 x + 2 m12 y + m22 = 0, row by row.
struct GeoConicMatrix {
    GeoNum m[9];
};
static_assert(sizeof(GeoConicMatrix) == 108);

// An affine map: a the 3 x 3 matrix row by row (bottom row 0 0 1), b its inverse, det the
// determinant of the linear part, scale sqrt(|det|) (0 when |det| <= 1e-10).
struct GeoTransform {
    GeoNum a[9];
    GeoNum b[9];
    GeoNum det;
    GeoNum scale;
};
static_assert(sizeof(GeoTransform) == 240);

// Kind codes of GeoRecord::kind (the class ids of the basic shapes).
enum GeoRecordKind : int32_t {
    GEO_KIND_CIRCLE = 5,
    GEO_KIND_LINE = 6,
    GEO_KIND_POINT = 7,
    GEO_KIND_SEGMENT = 10,
    GEO_KIND_HALF_LINE = 11,
    GEO_KIND_VECTOR = 13,
};

// The shape of a basic object: circle (centre x, y, radius), line (a, b, c), point (x, y, 0),
// vector (x, y, unused).
struct GeoRecord {
    int32_t kind;
    GeoNum n[3];
};
static_assert(sizeof(GeoRecord) == 40);
static_assert(offsetof(GeoRecord, n) == 4);
