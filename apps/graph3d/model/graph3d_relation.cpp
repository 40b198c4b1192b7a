// Relations and meeting points of line and plane graphs.
#include "apps/graph3d/model/graph3d_relation.h"

#include "apps/graph3d/model/graph3d_numbers.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"

namespace {

using g3d::add;
using g3d::clean;
using g3d::mul;
using g3d::sub;

// An error value's code into *error: true when there was one.
bool failed(const BcdNumber& x, uint16_t* error) {
    const uint16_t e = gnum_error_code(x);
    // *error is written only for an error value and left alone otherwise, so a caller that reads
    // it after a test must have zeroed it beforehand.
    if (e != 0) *error = e;
    return e != 0;
}

// Cleaned a == cleaned b, or false with *error set.
bool equal_cleaned(const BcdNumber& a, const BcdNumber& b, uint16_t* error, bool* ok) {
    const BcdNumber ca = clean(a);
    const BcdNumber cb = clean(b);
    // The first error stops the test, so when both operands are error values the code of a is
    // reported. *ok is cleared here but not set to true, so the caller has to start it as true.
    if (failed(ca, error) || failed(cb, error)) {
        *ok = false;
        return false;
    }
    return gnum_eq(ca, cb);
}

// Zero when cleaned; *ok false on an error value.
bool zero_cleaned(const BcdNumber& x, uint16_t* error, bool* ok) {
    const BcdNumber c = clean(x);
    if (failed(c, error)) {
        *ok = false;
        return false;
    }
    return gnum_is_zero(c);
}

BcdNumber dot(const BcdNumber* u, const BcdNumber* v) {
    return add(add(mul(u[0], v[0]), mul(u[1], v[1])), mul(u[2], v[2]));
}

// Right-handed product: (1, 0, 0) x (0, 1, 0) gives (0, 0, 1). w must not share storage with u or
// v, because w[0] is stored before u[0] and v[0] are read for w[1].
void cross(const BcdNumber* u, const BcdNumber* v, BcdNumber* w) {
    w[0] = sub(mul(u[1], v[2]), mul(u[2], v[1]));
    w[1] = sub(mul(u[2], v[0]), mul(u[0], v[2]));
    w[2] = sub(mul(u[0], v[1]), mul(u[1], v[0]));
}

void normal(const Graph3dPlaneCoef& p, BcdNumber* n) {
    n[0] = p.a;
    n[1] = p.b;
    n[2] = p.c;
}

// The form of a line or plane graph, or its error code.
uint16_t line_of(const Graph3dRecord& g, Graph3dLineForm& f) {
    // Zero means that f was filled; callers pass any other value on as the error code.
    return static_cast<uint16_t>(graph3d_line_point_dir(g.tmpl, f));
}
uint16_t plane_of(const Graph3dRecord& g, Graph3dPlaneCoef& c) {
    return static_cast<uint16_t>(graph3d_plane_coefficients(g.tmpl, c));
}

Graph3dRelation error_relation(uint16_t code, uint16_t* error) {
    *error = code;
    return G3D_REL_ERROR;
}

}  // namespace

bool graph3d_kind_is_line(int kind) {
    return graph3d_template_shape(kind) == G3D_SHAPE_LINE;
}

bool graph3d_kind_is_plane(int kind) {
    return graph3d_template_shape(kind) == G3D_SHAPE_PLANE;
}

// Compares the two products of each axis pair instead of testing their difference for zero. For u
// = (1, 2, 3) and v = (2, 4, 6) the pairs are 4 = 4, 12 = 12 and 6 = 6, so the answer is 1. All
// three are needed: (0, 0, 1) and (1, 0, 0) agree on xy and yz and differ only on xz.
int graph3d_vectors_parallel(const BcdNumber* u, const BcdNumber* v, uint16_t* error) {
    bool ok = true;
    const bool xy = equal_cleaned(mul(u[0], v[1]), mul(u[1], v[0]), error, &ok);
    // A false comparison can also mean an error, so ok is looked at after each pair, before a
    // later pair could overwrite the code in *error.
    if (!ok) return 0;
    const bool yz = equal_cleaned(mul(u[1], v[2]), mul(u[2], v[1]), error, &ok);
    if (!ok) return 0;
    const bool xz = equal_cleaned(mul(u[0], v[2]), mul(u[2], v[0]), error, &ok);
    if (!ok) return 0;
    return xy && yz && xz ? 1 : 0;
}

// Answers 0 both for a non-zero product and for an error; *error tells the two apart.
int graph3d_dot_is_zero(const BcdNumber* u, const BcdNumber* v, uint16_t* error) {
    bool ok = true;
    const bool zero = zero_cleaned(dot(u, v), error, &ok);
    return ok && zero ? 1 : 0;
}

// Puts the point into a x + b y + c z + d. For the plane x + y + z - 6 = 0 and the point (1, 2, 3)
// the sum is 6 - 6 = 0, so the point lies on it.
int graph3d_point_on_plane(const BcdNumber* point, const Graph3dPlaneCoef& plane, uint16_t* error) {
    BcdNumber n[3];
    normal(plane, n);
    bool ok = true;
    const bool zero = zero_cleaned(add(dot(n, point), plane.d), error, &ok);
    return ok && zero ? 1 : 0;
}

int graph3d_normals_parallel(const Graph3dPlaneCoef& p, const Graph3dPlaneCoef& q,
                             uint16_t* error) {
    BcdNumber n1[3], n2[3];
    normal(p, n1);
    normal(q, n2);
    return graph3d_vectors_parallel(n1, n2, error);
}

// Expects normals already known to be parallel: when both d are 0 every product is 0 and the
// answer is 1 whatever the normals are. Example: x + y + z - 1 = 0 and 2x + 2y + 2z - 2 = 0 give
// -2 = -2 for each coefficient, so they are one plane.
int graph3d_planes_same(const Graph3dPlaneCoef& p, const Graph3dPlaneCoef& q, uint16_t* error) {
    bool ok = true;
    const bool a = equal_cleaned(mul(p.a, q.d), mul(q.a, p.d), error, &ok);
    if (!ok) return 0;
    const bool b = equal_cleaned(mul(p.b, q.d), mul(q.b, p.d), error, &ok);
    if (!ok) return 0;
    const bool c = equal_cleaned(mul(p.c, q.d), mul(q.c, p.d), error, &ok);
    if (!ok) return 0;
    return a && b && c ? 1 : 0;
}

int graph3d_lines_same(const Graph3dLineForm& p, const Graph3dLineForm& q, uint16_t* error) {
    const BcdNumber between[3] = {sub(p.p[0], q.p[0]), sub(p.p[1], q.p[1]), sub(p.p[2], q.p[2])};
    for (const BcdNumber& b : between) {
        if (failed(b, error)) return 0;
    }
    // When the two points coincide, the difference is the zero vector, which passes as parallel to
    // both directions, so the lines count as the same. Points (0, 0, 0) and (2, 2, 0) with
    // directions along (1, 1, 0) pass too, since the difference is (-2, -2, 0).
    if (graph3d_vectors_parallel(between, p.d, error) == 0) return 0;
    return graph3d_vectors_parallel(between, q.d, error);
}

// The x axis and the line through (0, 0, 1) along (0, 1, 0) have w = (0, 0, 1) and a difference of
// (0, 0, -1), so the product is -1 and they are not coplanar. Parallel directions make w zero and
// would pass at any distance, which is why graph3d_relation_line_line handles them first.
int graph3d_lines_coplanar(const Graph3dLineForm& p, const Graph3dLineForm& q, uint16_t* error) {
    const BcdNumber between[3] = {sub(p.p[0], q.p[0]), sub(p.p[1], q.p[1]), sub(p.p[2], q.p[2])};
    BcdNumber w[3];
    cross(p.d, q.d, w);
    bool ok = true;
    const bool zero = zero_cleaned(dot(between, w), error, &ok);
    return ok && zero ? 1 : 0;
}

Graph3dRelation graph3d_relation_line_line(const Graph3dRecord& p, const Graph3dRecord& q,
                                           uint16_t* error) {
    Graph3dLineForm a{}, b{};
    if (const uint16_t e = line_of(p, a); e != 0) return error_relation(e, error);
    if (const uint16_t e = line_of(q, b); e != 0) return error_relation(e, error);
    *error = 0;
    // The tests run from the most special case on, and *error is read after each one because a 0
    // answer may stand for an error.
    const int parallel = graph3d_vectors_parallel(a.d, b.d, error);
    if (*error != 0) return G3D_REL_ERROR;
    if (parallel != 0) {
        const int same = graph3d_lines_same(a, b, error);
        if (*error != 0) return G3D_REL_ERROR;
        return same != 0 ? G3D_REL_SAME_LINE : G3D_REL_LINES_PARALLEL;
    }
    const int coplanar = graph3d_lines_coplanar(a, b, error);
    if (*error != 0) return G3D_REL_ERROR;
    // Skew is settled before the right-angle test, so skew lines with perpendicular directions are
    // still reported as skew.
    if (coplanar == 0) return G3D_REL_SKEW;
    const int right = graph3d_dot_is_zero(a.d, b.d, error);
    if (*error != 0) return G3D_REL_ERROR;
    return right != 0 ? G3D_REL_LINES_ORTHOGONAL : G3D_REL_LINES_MEET;
}

Graph3dRelation graph3d_relation_line_plane(const Graph3dRecord& plane, const Graph3dRecord& line,
                                            uint16_t* error) {
    Graph3dPlaneCoef c{};
    Graph3dLineForm f{};
    if (const uint16_t e = plane_of(plane, c); e != 0) return error_relation(e, error);
    if (const uint16_t e = line_of(line, f); e != 0) return error_relation(e, error);
    *error = 0;
    BcdNumber n[3];
    normal(c, n);
    // A direction at right angles to the normal runs along the plane, so a single point of the
    // line then decides between lying in it and being parallel. With normal (0, 0, 1), d = 0,
    // direction (1, 0, 0) and point (0, 0, 5), the plane's value is 5: parallel.
    const int across = graph3d_dot_is_zero(n, f.d, error);
    if (*error != 0) return G3D_REL_ERROR;
    if (across != 0) {
        const int on = graph3d_point_on_plane(f.p, c, error);
        if (*error != 0) return G3D_REL_ERROR;
        return on != 0 ? G3D_REL_LINE_IN_PLANE : G3D_REL_LINE_PARALLEL;
    }
    // Here the roles turn round: a direction parallel to the normal means that the line is
    // perpendicular to the plane.
    const int perpendicular = graph3d_vectors_parallel(f.d, n, error);
    if (*error != 0) return G3D_REL_ERROR;
    return perpendicular != 0 ? G3D_REL_LINE_PERPENDICULAR : G3D_REL_LINE_MEETS_PLANE;
}

Graph3dRelation graph3d_relation_plane_plane(const Graph3dRecord& p, const Graph3dRecord& q,
                                             uint16_t* error) {
    Graph3dPlaneCoef a{}, b{};
    if (const uint16_t e = plane_of(p, a); e != 0) return error_relation(e, error);
    if (const uint16_t e = plane_of(q, b); e != 0) return error_relation(e, error);
    *error = 0;
    const int parallel = graph3d_normals_parallel(a, b, error);
    if (*error != 0) return G3D_REL_ERROR;
    if (parallel != 0) {
        // graph3d_planes_same relies on the parallel normals established just above, so this order
        // has to stay.
        const int same = graph3d_planes_same(a, b, error);
        if (*error != 0) return G3D_REL_ERROR;
        return same != 0 ? G3D_REL_SAME_PLANE : G3D_REL_PLANES_PARALLEL;
    }
    BcdNumber n1[3], n2[3];
    normal(a, n1);
    normal(b, n2);
    const int right = graph3d_dot_is_zero(n1, n2, error);
    if (*error != 0) return G3D_REL_ERROR;
    return right != 0 ? G3D_REL_PLANES_PERPENDICULAR : G3D_REL_PLANES_MEET;
}

Graph3dRelation graph3d_relation(const Graph3dRecord& p, uint16_t* error, const Graph3dRecord& q) {
    *error = 0;
    const int kp = p.tmpl.kind, kq = q.tmpl.kind;
    const bool line_p = graph3d_kind_is_line(kp), line_q = graph3d_kind_is_line(kq);
    const bool plane_p = graph3d_kind_is_plane(kp), plane_q = graph3d_kind_is_plane(kq);
    // *error is still 0 here, so an unsuitable pair differs from a failed one in both the relation
    // code and *error.
    if (!(line_p || plane_p) || !(line_q || plane_q)) return G3D_REL_NONE;
    if (line_p && line_q) return graph3d_relation_line_line(p, q, error);
    if (plane_p && plane_q) return graph3d_relation_plane_plane(p, q, error);
    // graph3d_relation_line_plane takes the plane first, so the arguments are swapped when p is
    // the line.
    return line_p ? graph3d_relation_line_plane(q, p, error)
                  : graph3d_relation_line_plane(p, q, error);
}

// Solves P1 + r d1 = P2 + s d2 for s from two axes and does not check the third, so the result is
// a meeting point only for lines already known to be coplanar. The coordinates are written one by
// one and may be partly changed when 0 is returned.
int graph3d_intersect_lines(BcdNumber& x, BcdNumber& y, BcdNumber& z, const Graph3dRecord& p,
                            const Graph3dRecord& q, uint16_t* error) {
    *error = 0;
    Graph3dLineForm a{}, b{};
    if (const uint16_t e = line_of(p, a); e != 0) return *error = e, 0;
    if (const uint16_t e = line_of(q, b); e != 0) return *error = e, 0;
    // s of P2 + s d2 by the first pair of axes whose determinant is not zero.
    static constexpr int kPairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (const auto& pair : kPairs) {
        const int u = pair[0], v = pair[1];
        // Example: P1 = (0, 0, 0), d1 = (1, 0, 0), P2 = (2, -3, 0), d2 = (0, 1, 0). In the first
        // pair det = 1 and num = 1 * 3 - 0 * (-2) = 3, so s = 3 and the point is (2, 0, 0).
        const BcdNumber det = sub(mul(a.d[u], b.d[v]), mul(a.d[v], b.d[u]));
        const BcdNumber num =
            sub(mul(a.d[u], sub(a.p[v], b.p[v])), mul(a.d[v], sub(a.p[u], b.p[u])));
        if (failed(det, error) || failed(num, error)) return 0;
        // A zero determinant means that the directions cannot be told apart in this pair of axes;
        // another pair may still separate them.
        if (gnum_is_zero(det)) continue;
        const BcdNumber s = gnum_div_b(num, det);
        if (failed(s, error)) return 0;
        BcdNumber* out[3] = {&x, &y, &z};
        for (int k = 0; k < 3; ++k) {
            *out[k] = clean(add(b.p[k], mul(s, b.d[k])));
            if (failed(*out[k], error)) return 0;
        }
        return 1;
    }
    return 0;
}

int graph3d_intersect_line_plane(BcdNumber& x, BcdNumber& y, BcdNumber& z,
                                 const Graph3dRecord& line, const Graph3dRecord& plane,
                                 uint16_t* error) {
    *error = 0;
    Graph3dLineForm f{};
    Graph3dPlaneCoef c{};
    if (const uint16_t e = line_of(line, f); e != 0) return *error = e, 0;
    if (const uint16_t e = plane_of(plane, c); e != 0) return *error = e, 0;
    BcdNumber n[3];
    normal(c, n);
    // From n . (P + t d) + D = 0 follows t = -(n . P + D) / (n . d). For the plane z - 4 = 0, P =
    // (1, 1, 0) and d = (0, 0, 2), t = 4 / 2 = 2 and the point is (1, 1, 4). The divisor is not
    // tested beforehand, and it is 0 for a line parallel to the plane.
    const BcdNumber t = clean(gnum_div_b(sub(gnum_int(0), add(dot(n, f.p), c.d)), dot(n, f.d)));
    if (failed(t, error)) return 0;
    BcdNumber* out[3] = {&x, &y, &z};
    for (int k = 0; k < 3; ++k) {
        *out[k] = clean(add(f.p[k], mul(t, f.d[k])));
        if (failed(*out[k], error)) return 0;
    }
    return 1;
}

int graph3d_intersect_planes(BcdNumber& x, BcdNumber& y, BcdNumber& z, const Graph3dRecord& p,
                             const Graph3dRecord& q, BcdNumber* direction, uint16_t* error) {
    *error = 0;
    Graph3dPlaneCoef a{}, b{};
    if (const uint16_t e = plane_of(p, a); e != 0) return *error = e, 0;
    if (const uint16_t e = plane_of(q, b); e != 0) return *error = e, 0;
    BcdNumber n1[3], n2[3], w[3];
    normal(a, n1);
    normal(b, n2);
    cross(n1, n2, w);
    // The components serve as exact zero tests and as divisors below, so a round-off tail has to
    // go first, or parallel normals could seem to have a direction.
    for (BcdNumber& c : w) {
        c = clean(c);
        if (failed(c, error)) return 0;
    }
    // The plane equations are used as n . X = e, with e = -d.
    const BcdNumber e1 = sub(gnum_int(0), a.d);
    const BcdNumber e2 = sub(gnum_int(0), b.d);
    const BcdNumber zero = gnum_int(0);
    // A point of the line in the coordinate plane across the largest-named non-zero component.
    BcdNumber px = zero, py = zero, pz = zero;
    // Sets z = 0 and solves the remaining two equations by Cramer's rule, with w[2] as
    // determinant. For x + y - 3 = 0 and x - y - 1 = 0, w = (0, 0, -2), e1 = 3 and e2 = 1, which
    // gives x = -4 / -2 = 2 and y = -2 / -2 = 1.
    if (!gnum_is_zero(w[2])) {
        px = gnum_div_b(sub(mul(e1, b.b), mul(e2, a.b)), w[2]);
        py = gnum_div_b(sub(mul(a.a, e2), mul(b.a, e1)), w[2]);
    } else if (!gnum_is_zero(w[1])) {
        // With y = 0 the determinant in x and z is -w[1], so the numerators have their terms
        // exchanged to match the sign.
        px = gnum_div_b(sub(mul(e2, a.c), mul(e1, b.c)), w[1]);
        pz = gnum_div_b(sub(mul(e1, b.a), mul(e2, a.a)), w[1]);
    } else if (!gnum_is_zero(w[0])) {
        py = gnum_div_b(sub(mul(e1, b.c), mul(e2, a.c)), w[0]);
        pz = gnum_div_b(sub(mul(e2, a.b), mul(e1, b.b)), w[0]);
    } else {
        return 0;
    }
    BcdNumber* out[3] = {&x, &y, &z};
    const BcdNumber values[3] = {px, py, pz};
    for (int k = 0; k < 3; ++k) {
        *out[k] = clean(values[k]);
        if (failed(*out[k], error)) return 0;
    }
    // direction needs room for three numbers and is written only once the whole point is good. It
    // is the cleaned cross product, not scaled to unit length.
    for (int k = 0; k < 3; ++k) direction[k] = w[k];
    return 1;
}
