/*
 * Converts conics between a record (three points and a kind) and the symmetric 3x3 matrix of the
 * equation, and works in whichever form suits the question. geo_conic_matrix goes from record to
 * matrix through the frame that carries a standard curve to its place, except for line pairs,
 * which it multiplies out directly. geo_conic_from_equation goes back by classifying the
 * coefficients and finding centre and axes. Curve parameters are computed in the standard
 * position, while line intersections, tangents and extremes hand the matrix or its adjugate to
 * geo_quadric_solve. Nothing is kept between calls, so callers build the matrix or the dual first.
 */
#include "apps/geometry/kernel/geo_conic.h"

#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_solve.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"

using namespace geo_ops;

namespace {

GeoNum at(const GeoConicMatrix& m, int i, int j) {
    return m.m[3 * i + j];
}

// The two points must differ, since a zero vector has no direction; frames, foci and focal
// constructions all take their axis from here.
GeoPoint unit_direction(const GeoPoint& from, const GeoPoint& to) {
    GeoPoint u = geo_vec_sub(to, from);
    geo_vec_normalize(u);
    return u;
}

GeoNum four() {
    return num(4);
}

// The standard-position coordinates of a point (the frame's inverse).
GeoPoint to_standard(const GeoConic& conic, const GeoPoint& p) {
    // Inverting needs a frame with nonzero scales, so a record whose P2 or P3 coincides with P1
    // has no standard coordinates (for a parabola only P2 matters).
    GeoTransform frame = geo_conic_frame(conic);
    geo_xform_invert(frame);
    return geo_xform_apply_point(p, frame);
}

GeoPoint from_standard(const GeoConic& conic, const GeoPoint& p) {
    return geo_xform_apply_point(p, geo_conic_frame(conic));
}

}  // namespace

void geo_conic_init(GeoConic& conic) {
    conic =
        GeoConic{geo_point_int(0, 0), geo_point_int(1, 0), geo_point_int(0, 1), GEO_CONIC_ELLIPSE};
}

// The points arrive in the order P3, P2, P1. All three have the same type, so a swapped call still
// compiles and silently exchanges centre and axis ends.
void geo_conic_set(GeoConic& conic, const GeoPoint& p3, const GeoPoint& p2, const GeoPoint& p1,
                   int32_t kind) {
    conic = GeoConic{p1, p2, p3, kind};
}

// Expands (x - cx)^2 + (y - cy)^2 = r^2. The linear terms are -cx and -cy, not doubled, because
// the equation form already carries the factor 2. A zero radius makes the value at the centre
// vanish, and the result then has kind GEO_CONIC_NONE.
GeoConic geo_conic_from_circle(const GeoCircle& circle) {
    const GeoNum constant = circle.x * circle.x + circle.y * circle.y - circle.r * circle.r;
    return geo_conic_from_coeffs(GEO_ONE, GEO_ZERO, GEO_ONE, -circle.x, -circle.y, constant);
}

// The axis points from F1 to F2, so P2 ends up on F2's side of the centre. Foci (-3, 0) and (3, 0)
// with s = 4 and the ellipse kind give c = 3 and a = 5, hence P2 = (5, 0).
GeoConic geo_conic_from_foci(const GeoPoint& f1, const GeoPoint& f2, const GeoNum& s,
                             int32_t kind) {
    const GeoPoint m = geo_vec_midpoint(f1, f2);
    const GeoNum c = geo_vec_length(geo_vec_sub_rev(f1, m));
    const GeoPoint u = unit_direction(f1, f2);
    const GeoPoint v = geo_vec_unit_normal(u);
    const GeoNum a = kind == GEO_CONIC_HYPERBOLA ? sqrt(c * c - s * s) : sqrt(s * s + c * c);
    return GeoConic{m, geo_vec_add(m, geo_vec_scale(u, a)), geo_vec_add(m, geo_vec_scale(v, s)),
                    kind};
}

// Gets a from the distances to Q, half their sum for an ellipse or half their difference for a
// hyperbola, and turns it into the s that geo_conic_from_foci expects. Foci (-3, 0), (3, 0) and Q
// = (0, 4) give distances 5 and 5, so a = 5, c = 3 and s = 4.
GeoConic geo_conic_from_foci_point(const GeoPoint& f1, const GeoPoint& f2, const GeoPoint& q,
                                   int32_t kind) {
    const GeoNum d1 = geo_point_distance(q, f1);
    const GeoNum d2 = geo_point_distance(q, f2);
    const GeoNum a = kind == GEO_CONIC_HYPERBOLA ? abs(d1 - d2) * GEO_HALF : (d1 + d2) * GEO_HALF;
    const GeoNum c = geo_point_distance(f1, f2) * GEO_HALF;
    const GeoNum s = kind == GEO_CONIC_HYPERBOLA ? sqrt(c * c - a * a) : sqrt(a * a - c * c);
    return geo_conic_from_foci(f1, f2, s, kind);
}

// The focus must not lie on the directrix: its foot would then be the focus itself, vertex and
// focus would coincide and the axis would have no direction. Focus (0, 1) with the directrix y =
// -1 has the foot (0, -1) and so the vertex (0, 0).
GeoConic geo_parabola_from_focus_directrix(const GeoPoint& focus, const GeoLine& directrix) {
    GeoConic conic{};
    const GeoPoint foot = geo_line_foot(focus, directrix);
    conic.p1 = geo_vec_midpoint(foot, focus);
    conic.p2 = focus;
    // The frame and the matrix of a parabola do not read P3, so a fixed value is stored.
    conic.p3 = geo_point_int(0, 0);
    conic.kind = GEO_CONIC_PARABOLA;
    return conic;
}

void geo_conic_semi_axes(const GeoConic& conic, GeoNum& a, GeoNum& b) {
    a = geo_vec_length(geo_vec_sub_rev(conic.p2, conic.p1));
    b = geo_vec_length(geo_vec_sub_rev(conic.p3, conic.p1));
    // The sign only marks the kind. Code that needs a length must take abs(b), as geo_conic_frame
    // does, or square it, as geo_conic_foci does.
    if (conic.kind == GEO_CONIC_HYPERBOLA) b = -b;
}

GeoNum geo_conic_minor_semi_axis(const GeoConic& conic) {
    GeoNum a;
    GeoNum b;
    geo_conic_semi_axes(conic, a, b);
    if (conic.kind == GEO_CONIC_HYPERBOLA) return b;
    return a < b ? a : b;
}

// The order is the reverse of geo_conic_semi_axes: v1 belongs to b (P3) and v2 to a (P2).
void geo_conic_axis_vectors(const GeoConic& conic, GeoPoint& v1, GeoPoint& v2) {
    v1 = geo_vec_sub(conic.p3, conic.p1);
    v2 = geo_vec_sub(conic.p2, conic.p1);
}

void geo_conic_foci(const GeoConic& conic, GeoPoint& f1, GeoPoint& f2) {
    GeoNum a;
    GeoNum b;
    geo_conic_semi_axes(conic, a, b);
    GeoPoint u = unit_direction(conic.p1, conic.p2);
    GeoNum c = GEO_ZERO;
    if (conic.kind == GEO_CONIC_ELLIPSE) {
        // P2 need not be the end of the longer axis, and geo_conic_from_equation often puts it on
        // the shorter one. With a = 3 and b = 5 the lengths are swapped and the direction turned
        // to the other axis, giving c = 4; without the swap the root would be of -16.
        if (b > a) {
            const GeoNum swap = a;
            a = b;
            b = swap;
            u = geo_vec_unit_normal(u);
        }
        c = sqrt(a * a - b * b);
    } else if (conic.kind == GEO_CONIC_HYPERBOLA) {
        c = sqrt(a * a + b * b);
    }
    // F1 is the focus on the side of the direction u. For a record made by geo_conic_from_foci
    // this is the F2 passed in there, so a round trip exchanges the two.
    f1 = geo_vec_add(conic.p1, geo_vec_scale(u, c));
    f2 = geo_vec_sub(conic.p1, geo_vec_scale(u, c));
}

// Undoes geo_parabola_from_focus_directrix. Vertex (0, 0) and focus (0, 1) give back = (0, -1), so
// the line passes through (0, -1). The vector back keeps its length to reach the mirror point, and
// only the copy is normalised.
GeoLine geo_parabola_directrix(const GeoConic& conic, GeoPoint& focus) {
    focus = conic.p2;
    const GeoPoint back = geo_vec_sub(conic.p1, conic.p2);
    GeoPoint normal = back;
    geo_vec_normalize(normal);
    return geo_line_from_point_normal(geo_vec_add(conic.p1, back), normal);
}

// Writes each mixed value to both mirrored places. The symmetry must hold, because
// geo_conic_matrix_eval_homog reads just the upper triangle and doubles it, while
// geo_conic_extremes reads whole rows.
void geo_conic_matrix_set(const GeoNum& m22, const GeoNum& m12, const GeoNum& m02,
                          const GeoNum& m01, GeoConicMatrix& m, const GeoNum& m00,
                          const GeoNum& m11) {
    m.m[0] = m00;
    m.m[1] = m01;
    m.m[2] = m02;
    m.m[3] = m01;
    m.m[4] = m11;
    m.m[5] = m12;
    m.m[6] = m02;
    m.m[7] = m12;
    m.m[8] = m22;
}

void geo_conic_matrix_from_coeffs(GeoConicMatrix& m, const GeoNum& m00, const GeoNum& m11,
                                  const GeoNum& m01, const GeoNum& m02, const GeoNum& m12,
                                  const GeoNum& m22) {
    m = GeoConicMatrix{};
    geo_conic_matrix_set(m22, m12, m02, m01, m, m00, m11);
}

void geo_conic_matrix_init(GeoConicMatrix& m) {
    geo_conic_matrix_from_coeffs(m, GEO_ONE, GEO_ONE, GEO_ZERO, GEO_ZERO, GEO_ZERO, GEO_MINUS_ONE);
}

void geo_conic_matrix_copy(GeoConicMatrix& destination, const GeoConicMatrix& source) {
    destination = source;
}

// The map depends on P1, P2 and the length of P3 - P1, not on which side of the axis P3 lies. The
// order of scale, turn and translation matters: scaling after the turn would stretch along x and y
// instead of along the conic's own axes.
GeoTransform geo_conic_frame(const GeoConic& conic) {
    const GeoPoint u = unit_direction(conic.p1, conic.p2);
    GeoTransform scale;
    GeoTransform turn;
    if (conic.kind == GEO_CONIC_PARABOLA) {
        // With both coordinates scaled by 4 p, v = u^2 becomes y = x^2 / (4 p), whose focal
        // distance is p. For p = 1 the standard point (0.5, 0.25) goes to (2, 1), and 2^2 = 4 * 1.
        const GeoNum k = four() * geo_vec_length(geo_vec_sub_rev(conic.p2, conic.p1));
        scale = geo_xform_scale(k, k);
        turn = geo_xform_turn(u, geo_point_int(0, 1));
    } else {
        GeoNum a;
        GeoNum b;
        geo_conic_semi_axes(conic, a, b);
        // A hyperbola's b is negative, and using it as it stands would mirror the curve across its
        // axis and reverse the direction of its parameter.
        scale = geo_xform_scale(a, abs(b));
        turn = geo_xform_turn(u, geo_point_int(1, 0));
    }
    return geo_xform_compose(geo_xform_translation(conic.p1), geo_xform_compose(turn, scale));
}

// An image point X' comes from X = B X', so the form X^T M X turns into X'^T (B^T M B) X'; the
// transform must therefore carry a valid inverse in b. Moving the unit circle by (2, 0) gives m02
// = -2 and m22 = 3, which is (x - 2)^2 + y^2 = 1.
void geo_conic_matrix_transform(GeoConicMatrix& m, const GeoTransform& t) {
    // M B is finished in scratch before m is overwritten, because each result entry depends on
    // entries of the old matrix.
    GeoNum scratch[9];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            scratch[3 * i + j] =
                at(m, i, 0) * t.b[j] + at(m, i, 1) * t.b[3 + j] + at(m, i, 2) * t.b[6 + j];
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m.m[3 * i + j] =
                t.b[i] * scratch[j] + t.b[3 + i] * scratch[3 + j] + t.b[6 + i] * scratch[6 + j];
        }
    }
}

GeoConicMatrix geo_conic_matrix(const GeoConic& conic) {
    GeoConicMatrix m;
    switch (conic.kind) {
        case GEO_CONIC_ELLIPSE:
            geo_conic_matrix_init(m);
            break;
        case GEO_CONIC_HYPERBOLA:
            geo_conic_matrix_from_coeffs(m, GEO_ONE, GEO_MINUS_ONE, GEO_ZERO, GEO_ZERO, GEO_ZERO,
                                         GEO_MINUS_ONE);
            break;
        case GEO_CONIC_PARABOLA:
            // The entry m12 counts twice in the form, so -1/2 there yields the single -v of u^2 -
            // v = 0.
            geo_conic_matrix_from_coeffs(m, GEO_ONE, GEO_ZERO, GEO_ZERO, GEO_ZERO, -GEO_HALF,
                                         GEO_ZERO);
            break;
        case GEO_CONIC_LINE_PAIR: {
            // The pair's equation is the product of its two line equations. Mixed terms are halved
            // because the form doubles them: x * y = 0 has m01 = 1/2. The lines already lie in
            // place, so this case returns without applying the frame.
            const GeoPoint fallback = geo_point_int(1, 0);
            const GeoLine l1 = geo_line_through_points(conic.p1, fallback, conic.p2);
            const GeoLine l2 = geo_line_through_points(conic.p1, fallback, conic.p3);
            geo_conic_matrix_from_coeffs(m, l1.a * l2.a, l1.b * l2.b,
                                         (l1.a * l2.b + l2.a * l1.b) * GEO_HALF,
                                         (l1.a * l2.c + l2.a * l1.c) * GEO_HALF,
                                         (l1.b * l2.c + l2.b * l1.c) * GEO_HALF, l1.c * l2.c);
            return m;
        }
        default:
            geo_conic_matrix_init(m);
            break;
    }
    geo_conic_matrix_transform(m, geo_conic_frame(conic));
    return m;
}

GeoNum geo_conic_matrix_eval(const GeoConicMatrix& m, const GeoPoint& p) {
    return geo_conic_matrix_eval_homog(m, p.x, p.y, GEO_ONE);
}

// With w = 0 just the quadratic part is left, the form's value for a direction instead of a point;
// geo_conic_project_point relies on this.
GeoNum geo_conic_matrix_eval_homog(const GeoConicMatrix& m, const GeoNum& x, const GeoNum& y,
                                   const GeoNum& w) {
    return at(m, 0, 0) * x * x + GEO_TWO * at(m, 0, 1) * x * y + at(m, 1, 1) * y * y +
           GEO_TWO * at(m, 0, 2) * x * w + GEO_TWO * at(m, 1, 2) * y * w + at(m, 2, 2) * w * w;
}

// No determinant is divided out, so singular matrices are accepted, and the result is the inverse
// only up to a factor. The cyclic row and column indices already produce the cofactor signs, so no
// (-1)^(i + j) appears.
GeoConicMatrix geo_conic_matrix_adjugate(const GeoConicMatrix& m) {
    GeoConicMatrix r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The cofactor of (j, i): the adjugate is the transposed cofactor matrix.
            const int r0 = (j + 1) % 3;
            const int r1 = (j + 2) % 3;
            const int c0 = (i + 1) % 3;
            const int c1 = (i + 2) % 3;
            r.m[3 * i + j] = at(m, r0, c0) * at(m, r1, c1) - at(m, r0, c1) * at(m, r1, c0);
        }
    }
    return r;
}

int geo_conic_matrix_close(const GeoConicMatrix& m1, const GeoConicMatrix& m2, const GeoNum& tol) {
    for (int i = 0; i < 9; ++i) {
        if (abs(m1.m[i] - m2.m[i]) > tol) return 0;
    }
    return 1;
}

void geo_conic_coefficients(const GeoConic& conic, GeoNum& m00, GeoNum& m11, GeoNum& m01,
                            GeoNum& m02, GeoNum& m12, GeoNum& m22) {
    const GeoConicMatrix m = geo_conic_matrix(conic);
    m00 = m.m[0];
    m11 = m.m[4];
    m01 = m.m[1];
    m02 = m.m[2];
    m12 = m.m[5];
    m22 = m.m[8];
}

namespace {

// a x^2 + 2 b x y + c y^2 + 2 d x + 2 e y + f = 0 with b^2 = a c: the square (n . X)^2 scaled by
// a + c across the axis direction t.
int parabola_from_equation(const GeoNum& a, const GeoNum& b, const GeoNum& c, const GeoNum& d,
                           const GeoNum& e, const GeoNum& f, GeoConic& record) {
    // With b^2 = a c, the sum a + c is the one nonzero eigenvalue of the quadratic part. If it
    // vanishes then a, b and c all vanish, and the equation has no quadratic part.
    const GeoNum lambda = a + c;
    if (is_zero(lambda)) return 0;
    // Both rows of the quadratic part are multiples of the same normal n. The first row is zero
    // for a parabola such as y^2 = x, so the second is used there.
    GeoPoint n = geo_vec_max_abs(GeoPoint{a, b}) > GEO_TOLERANCE ? GeoPoint{a, b} : GeoPoint{b, c};
    geo_vec_normalize(n);
    const GeoPoint t{-n.y, n.x};
    const GeoPoint linear{d, e};
    const GeoNum dn = geo_vec_dot(linear, n);
    const GeoNum dt = geo_vec_dot(linear, t);
    if (is_zero(dt)) return 0;  // parallel lines or a double line: no linear term along the axis
    // In u = n . X and v = t . X the equation reads lambda u^2 + 2 dn u + 2 dt v + f = 0, and
    // completing the square gives the vertex. For x^2 - 4 y = 0, dt = -2, the vertex is (0, 0), k
    // = 1/4 and p = 1, so the focus is (0, 1).
    const GeoNum u0 = -dn / lambda;
    const GeoNum v0 = -(f - dn * dn / lambda) / (GEO_TWO * dt);
    // v - v0 = k (u - u0)^2 opens towards t when k > 0; the focal distance is 1 / (4 |k|).
    const GeoNum k = -lambda / (GEO_TWO * dt);
    const GeoNum p = geo_num_reciprocal(four() * abs(k));
    const GeoPoint vertex = geo_vec_add(geo_vec_scale(n, u0), geo_vec_scale(t, v0));
    const GeoPoint towards = is_negative(k) ? geo_vec_negate(t) : t;
    record.p1 = vertex;
    record.p2 = geo_vec_add(vertex, geo_vec_scale(towards, p));
    record.p3 = geo_point_int(0, 0);
    record.kind = GEO_CONIC_PARABOLA;
    return 1;
}

}  // namespace

// The parameters are not in the order of the equation: b and d come first, then the record, then
// a, c, e, f. On a 0 result P1 and the kind may already have been overwritten, so callers must set
// the kind themselves or discard the record.
int geo_conic_from_equation(const GeoNum& b, const GeoNum& d, GeoConic& record, const GeoNum& a,
                            const GeoNum& c, const GeoNum& e, const GeoNum& f) {
    const GeoNum g = b * b - a * c;
    if (abs(g) < GEO_TOLERANCE) return parabola_from_equation(a, b, c, d, e, f, record);
    record.kind = g > GEO_ZERO ? GEO_CONIC_HYPERBOLA : GEO_CONIC_ELLIPSE;
    // The centre is where both partial derivatives of the form vanish; g is nonzero here because
    // the parabola case has already returned.
    const GeoPoint centre{(c * d - b * e) / g, (a * e - b * d) / g};
    record.p1 = centre;
    // l1 and l2 are the eigenvalues of the quadratic part. For 5 x^2 + 6 x y + 5 y^2 - 8 = 0, w =
    // 6, l1 = 8 and l2 = 2; axis1 is the diagonal (1, 1) normalised, and the semi-axes come out as
    // 1 and 2.
    const GeoNum w = sqrt((a - c) * (a - c) + four() * b * b);
    GeoNum l1 = GEO_HALF * ((a + c) + w);
    GeoNum l2 = GEO_HALF * ((a + c) - w);
    GeoPoint axis1 = geo_point_int(1, 0);
    GeoPoint axis2 = geo_point_int(0, 1);
    // The general axis formula divides by b. Without a mixed term the axes are x and y, and each
    // eigenvalue must stay with its own axis: for a = 1, c = 4 the formula above would give l1 =
    // 4, which belongs to y.
    if (is_zero(b)) {
        l1 = a;
        l2 = c;
    } else {
        axis1 = GeoPoint{GEO_ONE, GEO_HALF * (w + c - a) / b};
        geo_vec_normalize(axis1);
        axis2 = geo_vec_unit_normal(axis1);
    }
    if (abs(l1) < GEO_TOLERANCE || is_zero(l2)) return 0;
    const GeoNum moved = d * centre.x + e * centre.y + f;
    // A zero value at the centre means crossing lines or a single point. A record is written just
    // for a = c = 0, the pair parallel to the coordinate axes; every other such case answers 0.
    if (is_zero(moved)) {
        record.kind = GEO_CONIC_LINE_PAIR;
        if (geo_num_equal(a, GEO_ZERO) && geo_num_equal(c, GEO_ZERO)) {
            record.p2 = geo_vec_add(centre, geo_point_int(0, 1));
            record.p3 = geo_vec_add(centre, geo_point_int(1, 0));
            return 1;
        }
        return 0;
    }
    // Signed squares of the semi-axes. A hyperbola has one negative value, so abs supplies the
    // length of the axis that the curve does not cross.
    const GeoNum q1 = -moved / l1;
    const GeoNum q2 = -moved / l2;
    const GeoPoint end1 = geo_vec_add(centre, geo_vec_scale(axis1, sqrt(abs(q1))));
    const GeoPoint end2 = geo_vec_add(centre, geo_vec_scale(axis2, sqrt(abs(q2))));
    // P2 must lie on the curve, so it takes the axis with a positive square. For y^2 - x^2 = 1, q1
    // = -1 and q2 = 1, which puts P2 at (0, 1) and P3 on the x axis.
    if (q1 > GEO_ZERO) {
        record.p2 = end1;
        record.p3 = end2;
    } else if (q2 > GEO_ZERO) {
        record.p2 = end2;
        record.p3 = end1;
    } else {
        return 0;  // no real curve (an imaginary ellipse)
    }
    return 1;
}

// The record starts as the unit circle so that its points are defined even when the conversion
// fails. The kind is then overwritten, since the conversion may have left a real kind behind.
GeoConic geo_conic_from_coeffs(const GeoNum& a, const GeoNum& b, const GeoNum& c, const GeoNum& d,
                               const GeoNum& e, const GeoNum& f) {
    GeoConic record;
    geo_conic_init(record);
    if (geo_conic_from_equation(b, d, record, a, c, e, f) == 0) record.kind = GEO_CONIC_NONE;
    return record;
}

GeoConic geo_conic_from_coeff_record(const GeoConicMatrix& m) {
    return geo_conic_from_coeffs(m.m[0], m.m[1], m.m[4], m.m[2], m.m[5], m.m[8]);
}

// Matrices are compared without rescaling. This suits ellipses and hyperbolas because
// geo_conic_matrix gives them the value -1 at the centre wherever P2 was chosen. The tolerance
// applies to matrix entries, not lengths: circles of radius 10 and 20 about the origin have x^2
// entries 0.01 and 0.0025.
int geo_conic_same(const GeoConic& c1, const GeoConic& c2, const GeoNum& tol) {
    return geo_conic_matrix_close(geo_conic_matrix(c1), geo_conic_matrix(c2), tol);
}

// The axis points are found anew from the equation and are not the images of the old ones, so
// curve parameters can shift. A unit circle with P2 = (0, 1) gets P2 = (1, 0) even under the
// identity, and the parameter of (0, 1) goes from 0 to 0.25. The conic is overwritten on failure
// too.
int geo_conic_transform(GeoConic& conic, const GeoTransform& t) {
    GeoConicMatrix m = geo_conic_matrix(conic);
    geo_conic_matrix_transform(m, t);
    GeoConic record = conic;
    const int result =
        geo_conic_from_equation(m.m[1], m.m[2], record, m.m[0], m.m[4], m.m[5], m.m[8]);
    if (result == 0) record.kind = GEO_CONIC_NONE;
    conic = record;
    return result;
}

// The point need not lie on the curve: an ellipse uses just its standard angle, a hyperbola its
// standard height and side, a parabola its standard u. An ellipse angle of -0.25 turns becomes
// 0.75.
GeoNum geo_conic_param_of_point(const GeoConic& conic, const GeoPoint& p) {
    const GeoPoint s = to_standard(conic, p);
    switch (conic.kind) {
        case GEO_CONIC_ELLIPSE: {
            GeoNum t = geo_num_div(geo_vec_angle(s), GEO_TWO_PI);
            if (is_negative(t)) t = t + GEO_ONE;
            return t;
        }
        case GEO_CONIC_HYPERBOLA: {
            // On the curve the standard height is sinh(v). The clamp to [-3, 3] keeps the branches
            // in separate halves of the range, so heights beyond sinh(3), about 10.02, get the
            // parameter of the branch's end and do not map back to the same point.
            GeoNum v = geo_num_asinh(s.y);
            const GeoNum three = num(3);
            if (v > three) v = three;
            if (v < -three) v = -three;
            return s.x > GEO_ZERO ? v + three : v - three;
        }
        case GEO_CONIC_PARABOLA:
            return s.x;
        default:
            return GEO_ZERO;
    }
}

GeoPoint geo_conic_point_at_param(const GeoConic& conic, const GeoNum& t, int& status) {
    status = 0;
    GeoPoint s = geo_point_int(0, 0);
    switch (conic.kind) {
        case GEO_CONIC_ELLIPSE: {
            const GeoNum angle = GEO_TWO * GEO_PI * t;
            s = GeoPoint{geo_num_cos(angle), geo_num_sin(angle)};
            break;
        }
        case GEO_CONIC_HYPERBOLA: {
            const GeoNum three = num(3);
            // Undoes the shift by 3 made in geo_conic_param_of_point. The parameter 0 counts as
            // the start of the right branch, and t = -3 gives the left vertex (-1, 0).
            if (is_negative(t)) {
                const GeoNum u = t + three;
                s = GeoPoint{-geo_num_cosh(u), geo_num_sinh(u)};
            } else {
                const GeoNum u = t - three;
                s = GeoPoint{geo_num_cosh(u), geo_num_sinh(u)};
            }
            break;
        }
        case GEO_CONIC_PARABOLA:
            s = GeoPoint{t, t * t};
            break;
        default:
            return s;
    }
    return from_standard(conic, s);
}

// For an ellipse the result is in general not the nearest point. Ellipse and parabola projections
// keep the parameter that geo_conic_param_of_point gives for P.
GeoPoint geo_conic_project_point(const GeoConic& conic, const GeoPoint& p) {
    switch (conic.kind) {
        case GEO_CONIC_ELLIPSE: {
            const GeoConicMatrix m = geo_conic_matrix(conic);
            GeoPoint w = geo_vec_sub(p, conic.p1);
            geo_vec_normalize(w);
            // Along centre + k w the linear terms cancel, so k^2 is minus the value at the centre
            // over the quadratic part of w. With semi-axes 2 and 1 and w = (1, 0), that is 1 /
            // (1/4) = 4, so k = 2. Without a positive k^2 there is no root to take, and P is
            // returned.
            const GeoNum denominator = geo_conic_matrix_eval_homog(m, w.x, w.y, GEO_ZERO);
            if (is_zero(denominator)) return p;
            const GeoNum k2 = -geo_conic_matrix_eval(m, conic.p1) / denominator;
            if (!(k2 > GEO_ZERO)) return p;
            return geo_vec_add(conic.p1, geo_vec_scale(w, sqrt(k2)));
        }
        case GEO_CONIC_HYPERBOLA: {
            const GeoPoint s = to_standard(conic, p);
            // Solves u^2 - v^2 = 1 with the height kept: the standard point (-5, 0.75) gives u =
            // 1.25 and goes to (-1.25, 0.75).
            GeoNum u = sqrt(GEO_ONE + s.y * s.y);
            if (is_negative(s.x)) u = -u;
            return from_standard(conic, GeoPoint{u, s.y});
        }
        case GEO_CONIC_PARABOLA: {
            const GeoPoint s = to_standard(conic, p);
            return from_standard(conic, GeoPoint{s.x, s.x * s.x});
        }
        default:
            return p;
    }
}

// Evaluates the dual form on the line's coefficients. The unit circle's adjugate is diag(-1, -1,
// 1), so x - 1 = 0 gives -1 + 1 = 0 and counts as tangent.
int geo_conic_line_tangent(const GeoConic& conic, const GeoLine& line) {
    const GeoConicMatrix dual = geo_conic_matrix_adjugate(geo_conic_matrix(conic));
    return is_zero(geo_conic_matrix_eval_homog(dual, line.a, line.b, line.c)) ? 1 : 0;
}

namespace {

// The solver's arrays are filled from index 1, while the matrix is stored row by row from 0.
void load_quadric(GeoQuadricSystem& system, const GeoConicMatrix& m) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) system.q[i + 1][j + 1] = m.m[3 * i + j];
    }
}

}  // namespace

// The line becomes the one linear equation a x + b y = -c and the conic the quadratic one. When
// the status is nonzero neither point is written, and q is written only for a count of 2.
int geo_conic_line_points(GeoPoint& p, GeoPoint& q, const GeoConicMatrix& m, const GeoNum& a,
                          const GeoNum& b, const GeoNum& c, int& status) {
    GeoQuadricSystem system{};
    system.m[1][1] = a;
    system.m[1][2] = b;
    system.b[1] = -c;
    load_quadric(system, m);
    GeoNum s1[5] = {};
    GeoNum s2[5] = {};
    const int count = geo_quadric_solve(s1, status, 2, system, s2, 0);
    if (status != 0) return 0;
    if (count >= 1) p = GeoPoint{s1[1], s1[2]};
    if (count == 2) q = GeoPoint{s2[1], s2[2]};
    return count;
}

// The unknowns are the line's own a, b, c, and the linear condition says that the line passes
// through the point. With the right side 0, any multiple of a solution also solves it, so the
// scale of the returned lines carries no meaning.
int geo_conic_tangents_through_point(const GeoConicMatrix& dual, const GeoPoint& point,
                                     GeoLine lines[2], int& status) {
    GeoQuadricSystem system{};
    system.m[1][1] = point.x;
    system.m[1][2] = point.y;
    system.m[1][3] = GEO_ONE;
    system.b[1] = GEO_ZERO;
    load_quadric(system, dual);
    for (int i = 1; i <= 3; ++i) system.v[i] = GEO_ONE;
    GeoNum s1[5] = {};
    GeoNum s2[5] = {};
    const int count = geo_quadric_solve(s1, status, 3, system, s2, 1);
    if (status != 0) return 0;
    if (count >= 1) lines[0] = GeoLine{s1[1], s1[2], s1[3]};
    if (count == 2) lines[1] = GeoLine{s2[1], s2[2], s2[3]};
    return count;
}

int geo_conic_tangents_with_direction(const GeoConicMatrix& dual, const GeoNum& a, const GeoNum& b,
                                      GeoNum c[2], int& status) {
    // The triple (alpha, beta, gamma) lies along the normal (b alpha - a beta = 0) at its scale
    // (a alpha + b beta = a a + b b), so alpha = a and beta = b.
    GeoQuadricSystem system{};
    // The determinant of these two equations is a^2 + b^2, so the normal must not be (0, 0). For
    // the unit circle and the normal (1, 0) the dual form leaves -1 + gamma^2 = 0, giving the
    // constants 1 and -1.
    system.m[1][1] = b;
    system.m[1][2] = -a;
    system.b[1] = GEO_ZERO;
    system.m[2][1] = a;
    system.m[2][2] = b;
    system.b[2] = a * a + b * b;
    load_quadric(system, dual);
    GeoNum s1[5] = {};
    GeoNum s2[5] = {};
    const int count = geo_quadric_solve(s1, status, 3, system, s2, 0);
    if (status != 0) return 0;
    if (count >= 1) c[0] = s1[3];
    if (count == 2) c[1] = s2[3];
    return count;
}

// Intersects the whole line through P and Q, then keeps the points that geo_point_between accepts.
// P and Q should differ for the line to follow the segment.
int geo_segment_meets_conic(const GeoPoint& p, const GeoPoint& q, const GeoConicMatrix& m,
                            GeoPoint& x1, GeoPoint& x2) {
    const GeoLine line = geo_line_through_points(p, geo_point_int(1, 0), q);
    GeoPoint found[2];
    int status = 0;
    const int count = geo_conic_line_points(found[0], found[1], m, line.a, line.b, line.c, status);
    if (status != 0) return 0;
    int on_segment = 0;
    for (int i = 0; i < count; ++i) {
        if (!geo_point_between(p, q, found[i])) continue;
        // The slot depends on how many points were accepted, not on i, so a single hit goes to x1
        // even when the solver listed it second. The order is the solver's, not the order along
        // the segment, and x2 stays untouched for one hit.
        if (on_segment == 0) {
            x1 = found[i];
        } else {
            x2 = found[i];
        }
        ++on_segment;
    }
    return on_segment;
}

int geo_conic_extremes(const GeoConicMatrix& m, int direction, GeoPoint& p, GeoPoint& q) {
    // The tangent is vertical where the derivative along y vanishes, horizontal where the one
    // along x does: a row of the matrix is that line.
    const int row = direction == 0 ? 1 : 0;
    int status = 0;
    const int count =
        geo_conic_line_points(p, q, m, m.m[row * 3], m.m[row * 3 + 1], m.m[row * 3 + 2], status);
    return status != 0 ? 0 : count;
}
