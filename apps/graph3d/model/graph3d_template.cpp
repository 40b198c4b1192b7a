// Template records and their analysis into expression texts and sweep ranges.
#include "apps/graph3d/model/graph3d_template.h"

#include <cstring>

#include "apps/graph3d/model/graph3d_numbers.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/model/graph3d_text.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_numbers.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

constexpr uint8_t kPlus = G3D_TOK_PLUS;
constexpr uint8_t kMinus = G3D_TOK_MINUS;
constexpr uint8_t kTimes = G3D_TOK_TIMES;
constexpr uint8_t kSin = G3D_TOK_SIN;
constexpr uint8_t kCos = G3D_TOK_COS;
constexpr uint8_t kOpen = G3D_TOK_OPEN;
constexpr uint8_t kClose = G3D_TOK_CLOSE;
constexpr uint8_t kS = G3D_TOK_S;
constexpr uint8_t kT = G3D_TOK_T;

// Row a gives the lower and upper box field of component a of a point or direction, so the X, Y, Z
// order here must match the order in which line_text walks its axes.
constexpr int kAxisFields[3][2] = {
    {G3D_XMIN, G3D_XMAX}, {G3D_YMIN, G3D_YMAX}, {G3D_ZMIN, G3D_ZMAX}};

using TextOut = Graph3dTextOut;

// Builders read a slot through its real part, so the second half of a value pair has no influence
// on the shape.
const BcdNumber& slot(const Graph3dTemplate& t, int k) {
    return t.slots[k].re;
}

using g3d::clean;

BcdNumber pi() {
    CalcValue v{};
    value_pi(v);
    return value_real_part(v);
}

BcdNumber minus_pi() {
    return gnum_sub_b(gnum_int(0), pi());
}

// Sets T alone, in radians. The caller supplies S, and any graph3d_template_init must come before
// this call because it zeroes the record.
void angle_range_t(Graph3dTemplate& t) {
    t.t_min = minus_pi();
    t.t_max = pi();
}

// The code of the first error value among the numbers, 0 for none.
uint16_t first_error(std::initializer_list<const BcdNumber*> numbers) {
    for (const BcdNumber* n : numbers) {
        // The list order decides which code is reported when several numbers carry one.
        if (gnum_error_code(*n) != 0) return gnum_error_code(*n);
    }
    return 0;
}

// Record and V-Window copy receive the same four values, so that a stored template and the window
// used for drawing agree on the sweep.
void store_ranges(Graph3dTemplate& t, Graph3dVWindow& w, const BcdNumber& s_min,
                  const BcdNumber& s_max, const BcdNumber& t_min, const BcdNumber& t_max) {
    t.s_min = s_min;
    t.s_max = s_max;
    t.t_min = t_min;
    t.t_max = t_max;
    w.v[G3D_SMIN] = s_min;
    w.v[G3D_SMAX] = s_max;
    w.v[G3D_TMIN] = t_min;
    w.v[G3D_TMAX] = t_max;
}

// The common part of the four line builders: P + T D on each axis, T cut to the box.
int line_text(uint8_t* text, Graph3dTemplate& t, Graph3dVWindow& w, const BcdNumber p[3],
              const BcdNumber d[3]) {
    TextOut out(text);
    // The T interval starts practically unbounded and each axis with a direction narrows it. With
    // X = 1 + 2T in a box of -3..3, T runs from (-3 - 1) / 2 = -2 to (3 - 1) / 2 = 1; a second
    // axis Y = T in a box of -1..5 then leaves -1..1.
    BcdNumber upper = gnum_text("9.99E99");
    BcdNumber lower = gnum_text("-9.99E99");
    for (int a = 0; a < 3; ++a) {
        if (a > 0) out.separator();
        out.number(p[a]);
        // An axis the line does not move along is just its constant: it puts no limit on T, and
        // going on would divide by zero.
        if (gnum_is_zero(d[a])) continue;
        out.put({kPlus, kOpen});
        out.number(d[a]);
        out.put({kClose, kT});
        // A negative direction makes t1 the larger of the two, which is why graph3d_range_clip
        // sorts the pair itself.
        const BcdNumber t1 = clean(gnum_div_b(gnum_sub_b(w.v[kAxisFields[a][0]], p[a]), d[a]));
        const BcdNumber t2 = clean(gnum_div_b(gnum_sub_b(w.v[kAxisFields[a][1]], p[a]), d[a]));
        // By now the text holds the axes written so far, so after a non-zero result the caller
        // must not use the buffer as an expression. The ranges are still untouched.
        if (const uint16_t e = first_error({&t1, &t2}); e != 0) return e;
        graph3d_range_clip(t1, t2, upper, lower);
    }
    // A line that meets the box at one value of T would leave nothing to sweep, so the X range is
    // used instead. Example with a box of -3..3: X = T allows -3..3 and Y = -6 + T allows 3..9, so
    // both bounds end at 3 and T becomes -3..3.
    if (gnum_eq(lower, upper)) {
        lower = w.v[G3D_XMIN];
        upper = w.v[G3D_XMAX];
    }
    // The text of a line contains no S; S simply gets the same interval as T.
    store_ranges(t, w, lower, upper, lower, upper);
    return 0;
}

bool all_zero(const BcdNumber d[3]) {
    return gnum_is_zero(d[0]) && gnum_is_zero(d[1]) && gnum_is_zero(d[2]);
}

// The plane aX + bY + cZ + d = 0 solved for the first of Z, Y, X whose factor is not zero.
int plane_text(uint8_t* text, Graph3dTemplate& t, Graph3dVWindow& w, const BcdNumber& a,
               const BcdNumber& b, const BcdNumber& c, const BcdNumber& d) {
    TextOut out(text);
    // Writes -(v), followed by the letter unless it is 0, which marks the constant term. The
    // brackets keep the sign of a negative v apart from the minus in front of it.
    auto minus_term = [&out](const BcdNumber& v, uint8_t letter) {
        out.put({kMinus, kOpen});
        out.number(v);
        out.put(kClose);
        if (letter != 0) out.put(letter);
    };
    // Each branch that goes on fills all four pointers, and the last one returns, so they are set
    // when they are read below.
    const BcdNumber* range[4] = {};
    // Z = -(d/c) - (a/c)S - (b/c)T, with S as X and T as Y. For 2X + 4Y + 2Z - 6 = 0 the quotients
    // are p = -3, q = 1, r = 2, giving Z = -(-3) - (1)S - (2)T; at S = T = 1 that is 0, which
    // satisfies the equation.
    if (!gnum_is_zero(c)) {
        const BcdNumber p = clean(gnum_div_b(d, c));
        const BcdNumber q = clean(gnum_div_b(a, c));
        const BcdNumber r = clean(gnum_div_b(b, c));
        if (const uint16_t e = first_error({&p, &q, &r}); e != 0) return e;
        out.put(kS);
        out.separator();
        out.put(kT);
        out.separator();
        minus_term(p, 0);
        minus_term(q, kS);
        minus_term(r, kT);
        range[0] = &w.v[G3D_XMIN], range[1] = &w.v[G3D_XMAX];
        range[2] = &w.v[G3D_YMIN], range[3] = &w.v[G3D_YMAX];
    } else if (!gnum_is_zero(b)) {
        const BcdNumber q = clean(gnum_div_b(a, b));
        const BcdNumber p = clean(gnum_div_b(d, b));
        if (const uint16_t e = first_error({&q, &p}); e != 0) return e;
        out.put(kS);
        out.separator();
        minus_term(q, kS);
        minus_term(p, 0);
        out.separator();
        out.put(kT);
        range[0] = &w.v[G3D_XMIN], range[1] = &w.v[G3D_XMAX];
        range[2] = &w.v[G3D_ZMIN], range[3] = &w.v[G3D_ZMAX];
    } else if (!gnum_is_zero(a)) {
        const BcdNumber p = clean(gnum_div_b(d, a));
        if (const uint16_t e = first_error({&p}); e != 0) return e;
        minus_term(p, 0);
        out.separator();
        out.put(kS);
        out.separator();
        out.put(kT);
        range[0] = &w.v[G3D_YMIN], range[1] = &w.v[G3D_YMAX];
        range[2] = &w.v[G3D_ZMIN], range[3] = &w.v[G3D_ZMAX];
    } else {
        // No normal, no plane. Three points on one line or two parallel vectors also end here,
        // because their cross product is zero.
        return CALC_ERR_INVALID_SETTING;
    }
    const BcdNumber s_min = *range[0], s_max = *range[1], t_min = *range[2], t_max = *range[3];
    store_ranges(t, w, s_min, s_max, t_min, t_max);
    return 0;
}

// The cross product of u and v, cleaned, and d = 0 - a p_x - b p_y - c p_z, cleaned.
int plane_from_vectors(const BcdNumber u[3], const BcdNumber v[3], const BcdNumber p[3],
                       BcdNumber n[4]) {
    // Example: u = (1, 0, 0) and v = (0, 1, 0) give the normal (0, 0, 1); with the point (0, 0, 5)
    // d becomes -5, the plane Z = 5.
    n[0] = clean(gnum_sub_b(gnum_mul_b(u[1], v[2]), gnum_mul_b(u[2], v[1])));
    n[1] = clean(gnum_sub_b(gnum_mul_b(u[2], v[0]), gnum_mul_b(u[0], v[2])));
    n[2] = clean(gnum_sub_b(gnum_mul_b(u[0], v[1]), gnum_mul_b(u[1], v[0])));
    // The normal is checked before it goes into d, so the code reported is that of the component
    // that failed first.
    if (const uint16_t e = first_error({&n[0], &n[1], &n[2]}); e != 0) return e;
    BcdNumber d = gnum_sub_b(gnum_int(0), gnum_mul_b(n[0], p[0]));
    d = gnum_sub_b(d, gnum_mul_b(n[1], p[1]));
    n[3] = clean(gnum_sub_b(d, gnum_mul_b(n[2], p[2])));
    return first_error({&n[3]});
}

// The sphere of radius r about c in render form (plain false: T stands for cos t in X and for
// sin t in Y) or in plain form.
void sphere_text(uint8_t* text, const BcdNumber& r, const BcdNumber c[3], bool plain) {
    TextOut out(text);
    out.number(r);
    out.put({kSin, kS});
    if (plain) {
        out.put({kCos, kT});
    } else {
        out.put({kTimes, kT});
    }
    out.plus_term(c[0]);
    out.separator();
    out.number(r);
    out.put({kSin, kS});
    if (plain) {
        out.put({kSin, kT});
    } else {
        out.put({kTimes, kT});
    }
    out.plus_term(c[1]);
    out.separator();
    out.number(r);
    out.put({kCos, kS});
    out.plus_term(c[2]);
}

// Slots 0..3 are the factors a, b, c and the constant d of X² + Y² + Z² + aX + bY + cZ + d = 0.
// Completing the squares gives the centre (-a/2, -b/2, -c/2) and r² = (a² + b² + c²)/4 - d. For 2,
// -4, 0, -4 the centre is (-1, 2, 0) and r² = 20/4 + 4 = 9, so r = 3.
int sphere_expanded(Graph3dTemplate& t, uint8_t* text, bool plain) {
    if (t.kind != TEMPLATE_SPHERE_EXPANDED) return CALC_ERR_SYNTAX;
    const BcdNumber half = gnum_sub_b(gnum_int(0), gnum_text("0.5"));
    BcdNumber c[3] = {gnum_mul_b(half, slot(t, 0)), gnum_mul_b(half, slot(t, 1)),
                      gnum_mul_b(half, slot(t, 2))};
    BcdNumber sum = gnum_mul_b(slot(t, 0), slot(t, 0));
    sum = gnum_add_b(sum, gnum_mul_b(slot(t, 1), slot(t, 1)));
    sum = gnum_add_b(sum, gnum_mul_b(slot(t, 2), slot(t, 2)));
    const BcdNumber r2 = gnum_sub_b(gnum_div_b(sum, gnum_int(4)), slot(t, 3));
    // A zero or negative r² has no surface, and an arithmetic error in it is reported the same
    // way, not by its own code. The test has to precede the square root.
    if (gnum_error_code(r2) != 0 || !gnum_gt(r2, gnum_int(0))) return CALC_ERR_INVALID_SETTING;
    BcdNumber r{};
    number_unop(r, NUMOP_SQRT, r2);
    r = clean(r);
    for (BcdNumber& x : c) x = clean(x);
    if (const uint16_t e = first_error({&r, &c[0], &c[1], &c[2]}); e != 0) return e;
    sphere_text(text, r, c, plain);
    // S runs from pole to pole and T once around. Both stay in radians in the record;
    // graph3d_sphere_ranges converts them for the window.
    t.s_min = gnum_int(0);
    t.s_max = pi();
    angle_range_t(t);
    return 0;
}

// Slots 0..2 are the centre itself and slot 3 is the radius, not its square, so nothing has to be
// solved and the text is written from the slots directly.
int sphere_factored(Graph3dTemplate& t, uint8_t* text, bool plain) {
    if (t.kind != TEMPLATE_SPHERE_FACTORED) return CALC_ERR_SYNTAX;
    const BcdNumber r = slot(t, 3);
    if (!gnum_gt(r, gnum_int(0))) return CALC_ERR_INVALID_SETTING;
    const BcdNumber c[3] = {slot(t, 0), slot(t, 1), slot(t, 2)};
    sphere_text(text, r, c, plain);
    t.s_min = gnum_int(0);
    t.s_max = pi();
    angle_range_t(t);
    return 0;
}

// The radius and height checks of cylinders and cones.
bool upright_valid(const Graph3dTemplate& t) {
    // The two heights may come in either order but must differ: equal ones would leave a cylinder
    // no S range and make the cone builder divide by zero.
    return gnum_gt(slot(t, 0), gnum_int(0)) && !gnum_eq(slot(t, 1), slot(t, 2));
}

// A range from radians into the current angle unit (copied for radians).
BcdNumber to_angle_unit(const BcdNumber& radians) {
    const int unit = system_state.angle_unit;
    if (unit == 1) return radians;
    BcdNumber out{};
    number_op_int(unit, out, NUMOP_FROM_RADIANS, radians);
    return out;
}

void t_range_to_unit(const Graph3dTemplate& t, Graph3dVWindow& w) {
    const int unit = system_state.angle_unit;
    // With an unknown angle unit the T fields keep what they held. The record stays in radians, so
    // each call converts afresh and a change of unit between two calls does no harm.
    if (unit < 0 || unit > 2) return;
    w.v[G3D_TMIN] = to_angle_unit(t.t_min);
    w.v[G3D_TMAX] = to_angle_unit(t.t_max);
}

// Builds the surface from f with S in place of X, turned by the angle T. For f = X² the X axis
// gives the parts S, cos T×(S²), sin T×(S²) and the Y axis gives cos T×(S), S², sin T×(S). The
// fourth part is f unchanged, the one graph3d_expr_read_entered looks for after the third
// separator. A null or empty f leaves both record and text as they were.
void rot_text(Graph3dTemplate& t, uint8_t* text, const Graph3dVWindow& w, const uint8_t* f,
              int kind) {
    if (f == nullptr || text == nullptr || f[0] == 0) return;
    uint8_t fs[G3D_TEXT_ROOM] = {};
    graph3d_text_copy_part(f, fs, sizeof fs);
    // The part as entered stays whole; only the copy the surface evaluates takes S for X.
    graph3d_text_x_to_s(fs);
    TextOut out(text);
    // Writes fn T×(body). With letter_s set the bracket holds S and body is not looked at, so null
    // may be passed for it.
    auto times_bracket = [&out](uint8_t fn, const uint8_t* body, bool letter_s) {
        out.put({fn, kT, kTimes, kOpen});
        if (letter_s) {
            out.put(kS);
        } else {
            out.text(body);
        }
        out.put(kClose);
    };
    if (kind == TEMPLATE_ROT_X) {
        out.put(kS);
        out.separator();
        times_bracket(kCos, fs, false);
        out.separator();
        times_bracket(kSin, fs, false);
    } else {
        times_bracket(kCos, nullptr, true);
        out.separator();
        out.text(fs);
        out.separator();
        times_bracket(kSin, nullptr, true);
    }
    out.separator();
    out.text(f);
    // This wipes the whole record, so the ranges must be written after it.
    graph3d_template_init(kind, t);
    angle_range_t(t);
    t.s_min = w.v[G3D_XMIN];
    t.s_max = w.v[G3D_XMAX];
}

// Where the kind's editor keeps the record's slots; null for a kind without an editor.
const Graph3dFieldPlace* places_of(int kind) {
    const Graph3dKindRow* row = graph3d_template_kind(kind);
    return row != nullptr ? row->places : nullptr;
}

}  // namespace

void graph3d_template_init(int kind, Graph3dTemplate& record) {
    std::memset(&record, 0, sizeof record);
    record.kind = static_cast<uint8_t>(kind);
    record.format = G3D_FORMAT;
}

int graph3d_template_to_fields(const Graph3dTemplate& record, Graph3dFieldGroups& groups,
                               int kind) {
    const Graph3dFieldPlace* places = places_of(kind);
    // The kinds must match because the same slot number means different things in different kinds;
    // the table of one kind would spread another's values over the wrong cells.
    if (places == nullptr || record.kind != kind) return -1;
    for (int k = 0; k < G3D_PLACED_SLOTS; ++k) {
        const Graph3dFieldPlace p = places[k];
        // A negative group marks a slot without a cell. Cells that no slot maps to keep their
        // contents, so the caller has to prepare the groups.
        if (p.group >= 0) groups.g[p.group][p.index] = record.slots[k];
    }
    return 0;
}

int graph3d_template_from_fields(const Graph3dFieldGroups& groups, int kind,
                                 Graph3dTemplate& record) {
    const Graph3dFieldPlace* places = places_of(kind);
    if (places == nullptr) return -1;
    // Clearing comes after the table check, so a kind without an editor leaves the record alone,
    // and slots without a cell end up zero.
    graph3d_template_init(kind, record);
    for (int k = 0; k < G3D_PLACED_SLOTS; ++k) {
        const Graph3dFieldPlace p = places[k];
        if (p.group >= 0) record.slots[k] = groups.g[p.group][p.index];
    }
    return 0;
}

// The interval can only shrink: upper falls or stays, lower rises or stays. From -5..5 the pair
// t_a = 3, t_b = -2 gives -2..3.
void graph3d_range_clip(const BcdNumber& t_a, const BcdNumber& t_b, BcdNumber& upper,
                        BcdNumber& lower) {
    const bool b_above = gnum_gt(t_b, t_a);
    const BcdNumber& high = b_above ? t_b : t_a;
    const BcdNumber& low = b_above ? t_a : t_b;
    if (gnum_gt(upper, high)) upper = high;
    if (gnum_gt(low, lower)) lower = low;
}

int graph3d_line_point_dir(const Graph3dTemplate& t, Graph3dLineForm& out) {
    switch (static_cast<Graph3dTemplateKind>(t.kind)) {
        case TEMPLATE_LINE_SYMMETRIC:
            // This form stores the direction in slots 0..2 and the point in 3..5, the reverse of
            // the vector and point-direction forms below.
            for (int a = 0; a < 3; ++a) {
                out.d[a] = slot(t, a);
                out.p[a] = slot(t, 3 + a);
            }
            return 0;
        case TEMPLATE_LINE_TWO_POINTS:
            // The direction is the second point minus the first, so T = 0 is the first point and T
            // = 1 the second. (1, 2, 3) and (4, 2, 1) give (3, 0, -2).
            for (int a = 0; a < 3; ++a) {
                out.p[a] = slot(t, a);
                out.d[a] = clean(gnum_sub_b(slot(t, 3 + a), slot(t, a)));
            }
            return first_error({&out.d[0], &out.d[1], &out.d[2]});
        case TEMPLATE_LINE_VECTOR:
        case TEMPLATE_LINE_POINT_DIRECTION:
            for (int a = 0; a < 3; ++a) {
                out.p[a] = slot(t, a);
                out.d[a] = slot(t, 3 + a);
            }
            return 0;
        case TEMPLATE_NONE:  // not a line
        case TEMPLATE_PLANE_EQUATION:
        case TEMPLATE_PLANE_THREE_POINTS:
        case TEMPLATE_PLANE_VECTOR:
        case TEMPLATE_SPHERE_EXPANDED:
        case TEMPLATE_SPHERE_FACTORED:
        case TEMPLATE_CYLINDER:
        case TEMPLATE_CONE:
        case TEMPLATE_ROT_X:
        case TEMPLATE_ROT_Y:
            break;
    }
    // Reached by the kinds listed above and by a kind byte outside the enumeration.
    return CALC_ERR_MEMORY;
}

namespace {

// The coefficients of a plane of the kind; false for a kind that is no plane.
bool plane_of_kind(const Graph3dTemplate& t, BcdNumber* n, int& e) {
    switch (static_cast<Graph3dTemplateKind>(t.kind)) {
        case TEMPLATE_PLANE_EQUATION:
            for (int k = 0; k < 4; ++k) n[k] = slot(t, k);
            return true;
        case TEMPLATE_PLANE_THREE_POINTS: {
            const BcdNumber p1[3] = {slot(t, 0), slot(t, 1), slot(t, 2)};
            BcdNumber u[3], v[3];
            // Both edge vectors start at the first point, which then also serves as the point that
            // fixes d.
            for (int a = 0; a < 3; ++a) {
                u[a] = gnum_sub_b(slot(t, 3 + a), p1[a]);
                v[a] = gnum_sub_b(slot(t, 6 + a), p1[a]);
            }
            e = plane_from_vectors(u, v, p1, n);
            return true;
        }
        case TEMPLATE_PLANE_VECTOR: {
            const BcdNumber r0[3] = {slot(t, 0), slot(t, 1), slot(t, 2)};
            const BcdNumber u[3] = {slot(t, 3), slot(t, 4), slot(t, 5)};
            const BcdNumber v[3] = {slot(t, 6), slot(t, 7), slot(t, 8)};
            e = plane_from_vectors(u, v, r0, n);
            return true;
        }
        case TEMPLATE_NONE:  // not a plane
        case TEMPLATE_LINE_SYMMETRIC:
        case TEMPLATE_LINE_TWO_POINTS:
        case TEMPLATE_LINE_VECTOR:
        case TEMPLATE_LINE_POINT_DIRECTION:
        case TEMPLATE_SPHERE_EXPANDED:
        case TEMPLATE_SPHERE_FACTORED:
        case TEMPLATE_CYLINDER:
        case TEMPLATE_CONE:
        case TEMPLATE_ROT_X:
        case TEMPLATE_ROT_Y:
            break;
    }
    return false;
}

}  // namespace

int graph3d_plane_coefficients(const Graph3dTemplate& t, Graph3dPlaneCoef& out) {
    BcdNumber n[4];
    int e = 0;
    if (!plane_of_kind(t, n, e)) return CALC_ERR_MEMORY;
    if (e != 0) return e;
    // Written last, so out keeps its old value on either failure.
    out = Graph3dPlaneCoef{n[0], n[1], n[2], n[3]};
    return 0;
}

namespace {

// A line builder of the kind: the point and direction, the kind's own check, the text.
int line_builder(uint8_t* text, Graph3dTemplate& t, Graph3dVWindow& w, int kind) {
    if (t.kind != kind) return CALC_ERR_SYNTAX;
    Graph3dLineForm f{};
    if (const int e = graph3d_line_point_dir(t, f); e != 0) return e;
    // Each component of a symmetric line is a denominator; the other forms need a direction.
    const bool invalid = kind == TEMPLATE_LINE_SYMMETRIC
                             ? gnum_is_zero(f.d[0]) || gnum_is_zero(f.d[1]) || gnum_is_zero(f.d[2])
                             : all_zero(f.d);
    if (invalid) return CALC_ERR_INVALID_SETTING;
    return line_text(text, t, w, f.p, f.d);
}

// Needs no shape check of its own: plane_text refuses coefficients whose normal is zero.
int plane_builder(uint8_t* text, Graph3dTemplate& t, Graph3dVWindow& w, int kind) {
    if (t.kind != kind) return CALC_ERR_SYNTAX;
    Graph3dPlaneCoef c{};
    if (const int e = graph3d_plane_coefficients(t, c); e != 0) return e;
    return plane_text(text, t, w, c.a, c.b, c.c, c.d);
}

}  // namespace

// This builder and the six after it only fix the kind. They share the argument order in which
// graph3d_template_apply and graph3d_template_draw_ranges call box_text, so their signatures must
// change together.
int graph3d_line_symmetric_text(uint8_t* text, Graph3dTemplate& t, Graph3dVWindow& w) {
    return line_builder(text, t, w, TEMPLATE_LINE_SYMMETRIC);
}

int graph3d_line_two_points_text(uint8_t* text, Graph3dTemplate& t, Graph3dVWindow& w) {
    return line_builder(text, t, w, TEMPLATE_LINE_TWO_POINTS);
}

int graph3d_line_vector_text(uint8_t* text, Graph3dTemplate& t, Graph3dVWindow& w) {
    return line_builder(text, t, w, TEMPLATE_LINE_VECTOR);
}

int graph3d_line_point_dir_text(uint8_t* text, Graph3dTemplate& t, Graph3dVWindow& w) {
    return line_builder(text, t, w, TEMPLATE_LINE_POINT_DIRECTION);
}

int graph3d_plane_equation_text(uint8_t* text, Graph3dTemplate& t, Graph3dVWindow& w) {
    return plane_builder(text, t, w, TEMPLATE_PLANE_EQUATION);
}

int graph3d_plane_three_points_text(uint8_t* text, Graph3dTemplate& t, Graph3dVWindow& w) {
    return plane_builder(text, t, w, TEMPLATE_PLANE_THREE_POINTS);
}

int graph3d_plane_vector_text(uint8_t* text, Graph3dTemplate& t, Graph3dVWindow& w) {
    return plane_builder(text, t, w, TEMPLATE_PLANE_VECTOR);
}

int graph3d_sphere_expanded_text(Graph3dTemplate& t, uint8_t* text) {
    return sphere_expanded(t, text, false);
}
int graph3d_sphere_factored_text(Graph3dTemplate& t, uint8_t* text) {
    return sphere_factored(t, text, false);
}
// The trace variants write the same ranges into the record as the render variants; only the text
// differs.
int graph3d_sphere_expanded_trace_text(Graph3dTemplate& t, uint8_t* text) {
    return sphere_expanded(t, text, true);
}
int graph3d_sphere_factored_trace_text(Graph3dTemplate& t, uint8_t* text) {
    return sphere_factored(t, text, true);
}

// X = r sin T + slot 4, Y = r cos T + slot 5, Z = S, with r in slot 0 and the two end heights in
// slots 1 and 2.
int graph3d_cylinder_text(Graph3dTemplate& t, uint8_t* text) {
    if (t.kind != TEMPLATE_CYLINDER) return CALC_ERR_SYNTAX;
    if (!upright_valid(t)) return CALC_ERR_INVALID_SETTING;
    TextOut out(text);
    out.number(slot(t, 0));
    out.put({kSin, kT});
    out.plus_term(slot(t, 4));
    out.separator();
    out.number(slot(t, 0));
    out.put({kCos, kT});
    out.plus_term(slot(t, 5));
    out.separator();
    out.put(kS);
    // Sorts the heights, since they may be entered either way: 5 and -1 give S from -1 to 5.
    const bool ascending = gnum_gt(slot(t, 2), slot(t, 1));
    t.s_min = ascending ? slot(t, 1) : slot(t, 2);
    t.s_max = ascending ? slot(t, 2) : slot(t, 1);
    angle_range_t(t);
    return 0;
}

// S is the height measured from the apex in slot 2, and the radius there is kS with k = r / (slot
// 1 - slot 2). For r = 2, slot 1 = 0, slot 2 = 4 the height is -4 and k = -0.5: S = -4 gives
// radius 2 at Z = 0, S = 0 gives radius 0 at Z = 4.
int graph3d_cone_text(Graph3dTemplate& t, uint8_t* text) {
    if (t.kind != TEMPLATE_CONE) return CALC_ERR_SYNTAX;
    if (!upright_valid(t)) return CALC_ERR_INVALID_SETTING;
    const BcdNumber height = gnum_sub_b(slot(t, 1), slot(t, 2));
    const BcdNumber k = gnum_div_b(slot(t, 0), height);
    // Checked before the first byte is written, so a failure leaves the text untouched.
    if (const uint16_t e = first_error({&height, &k}); e != 0) return e;
    TextOut out(text);
    out.number(k);
    out.put({kS, kCos, kT});
    out.plus_term(slot(t, 4));
    out.separator();
    out.number(k);
    out.put({kS, kSin, kT});
    out.plus_term(slot(t, 5));
    out.separator();
    out.put(kS);
    out.plus_term(slot(t, 2));
    // S starts at the base and ends at the apex, whichever of them is higher.
    t.s_min = height;
    t.s_max = gnum_int(0);
    angle_range_t(t);
    return 0;
}

void graph3d_rot_x_text(Graph3dTemplate& t, uint8_t* text, const Graph3dVWindow& w,
                        const uint8_t* f) {
    rot_text(t, text, w, f, TEMPLATE_ROT_X);
}

void graph3d_rot_y_text(Graph3dTemplate& t, uint8_t* text, const Graph3dVWindow& w,
                        const uint8_t* f) {
    rot_text(t, text, w, f, TEMPLATE_ROT_Y);
}

int graph3d_sphere_ranges(Graph3dTemplate& t, Graph3dVWindow& w) {
    if (t.kind != TEMPLATE_SPHERE_EXPANDED && t.kind != TEMPLATE_SPHERE_FACTORED)
        return CALC_ERR_SYNTAX;
    const int unit = system_state.angle_unit;
    // Both parameters of a sphere are angles, so an unknown unit leaves all four fields unchanged,
    // and the answer is still 0.
    if (unit < 0 || unit > 2) return 0;
    w.v[G3D_SMIN] = to_angle_unit(t.s_min);
    w.v[G3D_SMAX] = to_angle_unit(t.s_max);
    t_range_to_unit(t, w);
    return 0;
}

int graph3d_cylinder_ranges(Graph3dTemplate& t, Graph3dVWindow& w) {
    if (t.kind != TEMPLATE_CYLINDER) return CALC_ERR_SYNTAX;
    t_range_to_unit(t, w);
    // S is a height here, a length and not an angle, so it is copied without conversion.
    w.v[G3D_SMIN] = t.s_min;
    w.v[G3D_SMAX] = t.s_max;
    return 0;
}

int graph3d_cone_ranges(Graph3dTemplate& t, Graph3dVWindow& w) {
    if (t.kind != TEMPLATE_CONE) return CALC_ERR_SYNTAX;
    t_range_to_unit(t, w);
    w.v[G3D_SMIN] = t.s_min;
    w.v[G3D_SMAX] = t.s_max;
    return 0;
}

int graph3d_rot_x_ranges(Graph3dTemplate& t, Graph3dVWindow& w) {
    if (t.kind != TEMPLATE_ROT_X) return CALC_ERR_SYNTAX;
    t_range_to_unit(t, w);
    // S is taken from the window's present X range, not from the range stored in the record, so
    // the surface follows a V-Window changed since the text was made.
    w.v[G3D_SMIN] = w.v[G3D_XMIN];
    w.v[G3D_SMAX] = w.v[G3D_XMAX];
    return 0;
}

int graph3d_rot_y_ranges(Graph3dTemplate& t, Graph3dVWindow& w) {
    if (t.kind != TEMPLATE_ROT_Y) return CALC_ERR_SYNTAX;
    t_range_to_unit(t, w);
    w.v[G3D_SMIN] = w.v[G3D_XMIN];
    w.v[G3D_SMAX] = w.v[G3D_XMAX];
    return 0;
}

// Lines and planes depend on the box, so their ranges are worked out again for the window given;
// the other kinds only have their stored ranges carried over. A kind without a table row changes
// nothing and answers 0.
int graph3d_template_draw_ranges(Graph3dVWindow& vwin, Graph3dTemplate& tmpl) {
    const Graph3dKindRow* row = graph3d_template_kind(tmpl.kind);
    if (row == nullptr) return 0;
    if (row->box_text != nullptr) {
        // The line and plane builders yield ranges only together with a text, so the text goes
        // into a local buffer and is dropped.
        uint8_t scratch[G3D_TEXT_ROOM + 4];
        return row->box_text(scratch, tmpl, vwin);
    }
    return row->ranges != nullptr ? row->ranges(tmpl, vwin) : 0;
}

int graph3d_template_apply(Graph3dTemplate& tmpl, uint8_t* text, Graph3dRecord& record) {
    if (text == nullptr) return CALC_ERR_MEMORY;
    // The builders write S and T ranges into this local copy, which ends with the call; what lasts
    // is the ranges they put into tmpl.
    Graph3dVWindow vwin{};
    if (graph3d_vwin_load(vwin) == 0) return CALC_ERR_MEMORY;
    const Graph3dKindRow* row = graph3d_template_kind(tmpl.kind);
    int r = 0;
    if (row != nullptr && row->box_text != nullptr) {
        r = row->box_text(text, tmpl, vwin);
    } else if (row != nullptr && row->text != nullptr) {
        r = row->text(tmpl, text);
    } else {
        // A kind with no builder in its row is no error: text and graph record stay as they were.
        return 0;
    }
    if (r != 0) return r;
    // The copy must follow the builder, which has just written the ranges into tmpl. On failure
    // the graph record keeps its former template and type, though tmpl itself may have been
    // changed.
    record.tmpl = tmpl;
    record.type = G3D_TYPE_TEMPLATE;
    return 0;
}
