// Cross-section curves of template objects.
#include "apps/graph3d/model/graph3d_cross.h"

#include "apps/graph3d/model/graph3d_numbers.h"
#include "apps/graph3d/model/graph3d_points.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/model/graph3d_text.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_numbers.h"

namespace {

constexpr int kSteps = G3D_SECTION_POINTS - 1;
// Index of each axis's minimum in a V-Window's value array. The code below adds 1 to reach the
// same axis's maximum, so the two must stay neighbours.
constexpr int kAxisMin[3] = {G3D_XMIN, G3D_YMIN, G3D_ZMIN};

using g3d::add;
using g3d::clean;
using g3d::div;
using g3d::mul;
using g3d::sub;

BcdNumber negate(const BcdNumber& a) {
    return sub(gnum_int(0), a);
}
BcdNumber root(const BcdNumber& a) {
    BcdNumber r{};
    number_unop(r, NUMOP_SQRT, a);
    return r;
}
// The real part of slot k, as a reference into the template. The slots depend on the kind: a
// cylinder has the radius in 0, its two heights in 1 and 2 and its centre X and Y in 4 and 5; a
// cone has the radius in 0, the base height in 1, the apex height in 2 and the centre in 4 and 5.
const BcdNumber& q(const Graph3dTemplate& t, int k) {
    return t.slots[k].re;
}
// Returns one of its arguments by reference, a when they are equal, so a result kept as a
// reference must not come from a temporary.
const BcdNumber& lesser(const BcdNumber& a, const BcdNumber& b) {
    return gnum_lt(b, a) ? b : a;
}
const BcdNumber& greater(const BcdNumber& a, const BcdNumber& b) {
    return gnum_gt(b, a) ? b : a;
}

// The graph's own text copied out of main memory (evaluations store variables and may move it).
struct GraphText {
    uint8_t text[G3D_EXPR_MAX + 1] = {};
    uint8_t* parts[3] = {};
    // False when the text lacks its two separators.
    bool load(int n) {
        // The parts are filled from this object's own copy of the text; use them once load has
        // returned true.
        graph3d_expr_read(text, n);
        return graph3d_text_split3(text, parts, true);
    }
};

// VWIN2 with its S and T ranges in the current angle unit: false when it cannot be read.
bool working_vwin(Graph3dVWindow& w) {
    // graph3d_vwin_load returns 0 for failure, the reverse of the section functions here, where a
    // plain 0 from a helper means success.
    if (graph3d_vwin_load(w) == 0) return false;
    graph3d_vwin_angle_units(w, w, 0, system_state.angle_unit);
    return true;
}

// A point's coordinate on axis a of the arrays.
BcdNumber& at(BcdNumber* x, BcdNumber* y, BcdNumber* z, int a, int i) {
    BcdNumber* arrays[3] = {x, y, z};
    return arrays[a][i];
}

// The text evaluated at (S, T), plain decimal: 0 with the value (an error value for a point that
// is undefined), or the evaluation's code.
int evaluate(const uint8_t* text, const BcdNumber& s, const BcdNumber& t, BcdNumber& out) {
    // The override must stay a named object: an unnamed one would end at its semicolon, before the
    // evaluation. Note the argument order below, where T goes before S.
    const SetupOverride exact_off(&SystemState::exact_results, 0);
    return graph3d_eval_at_st(text, t, s, out);
}

// A run of 25 points: coordinate a is the text's value (or fixed[a] where text[a] is null), the
// varying parameter running from `from` by `step`, the other one held at `held`.
struct Sweep {
    const uint8_t* text[3];
    BcdNumber fixed[3];
    // True runs T and holds S, false runs S and holds T. An empty-brace Sweep starts with false,
    // null texts and zero numbers, so a caller sets fixed for the axis it leaves without a text.
    bool vary_t;
    BcdNumber held;
    BcdNumber from;
    BcdNumber step;
};

// Walks the points by adding the step again and again, so the last one reaches the end of the
// range within the step's rounding. A point that is undefined stays in the arrays as an error
// value and the run goes on; a code from the evaluation stops it, with the earlier points already
// written.
int sweep(const Sweep& s, BcdNumber* x, BcdNumber* y, BcdNumber* z) {
    BcdNumber v = s.from;
    for (int i = 0; i < G3D_SECTION_POINTS; ++i, v = add(v, s.step)) {
        for (int a = 0; a < 3; ++a) {
            BcdNumber& out = at(x, y, z, a, i);
            if (s.text[a] == nullptr) {
                out = s.fixed[a];
                continue;
            }
            const BcdNumber& sv = s.vary_t ? s.held : v;
            const BcdNumber& tv = s.vary_t ? v : s.held;
            if (const int e = evaluate(s.text[a], sv, tv, out); e != 0) return e;
        }
    }
    return 0;
}

// The full turn of the angle unit in 24 steps, cleaned.
BcdNumber turn_step() {
    // Angle unit 1 takes the turn in radians and 2 takes 400; other values keep 360, which gives
    // steps of 15.
    BcdNumber turn = gnum_int(360);
    if (system_state.angle_unit == 1) turn = gnum_text("6.2831853071796");
    if (system_state.angle_unit == 2) turn = gnum_int(400);
    return clean(div(turn, gnum_int(kSteps)));
}

// The circle of radius r about (u, w) in the plane `axis` = c: the earlier of the other two
// axes takes the cosine, the later the sine.
int circle(int axis, const BcdNumber& c, const BcdNumber& r, const BcdNumber& u, const BcdNumber& w,
           BcdNumber* x, BcdNumber* y, BcdNumber* z) {
    uint8_t cos_text[G3D_TEXT_ROOM], sin_text[G3D_TEXT_ROOM];
    graph3d_circle_text(r, u, w, cos_text, sin_text);
    Sweep s{};
    s.fixed[axis] = c;
    // A section on X puts the cosine on Y and the sine on Z, one on Y uses X and Z, and one on Z
    // uses X and Y.
    const int first = axis == G3D_AXIS_X ? 1 : 0;
    const int second = axis == G3D_AXIS_Z ? 1 : 2;
    s.text[first] = cos_text;
    s.text[second] = sin_text;
    // vary_t stays false because the texts are written in S; T is held at 0 and does not occur in
    // them. The 25th point is a full turn on and closes the circle.
    s.held = gnum_int(0);
    s.from = gnum_int(0);
    s.step = turn_step();
    return sweep(s, x, y, z);
}

// An error value's code, or 0.
uint16_t code_of(const BcdNumber& v) {
    return gnum_error_code(v);
}

}  // namespace

namespace {

// «factor» fn S + («offset»), or S + («offset») without a factor.
void curve_term(uint8_t* text, const BcdNumber* factor, uint8_t fn, const BcdNumber& offset) {
    // With factor 3, the cosine and offset 2 the text reads 3 cos S+(2). The bracket lets a
    // negative offset follow the plus sign. Without a factor fn is ignored, so the plain line is
    // S+(2).
    Graph3dTextOut out(text);
    if (factor != nullptr) {
        out.number(*factor);
        out.put(fn);
    }
    out.put(G3D_TOK_S);
    out.plus_bracket(offset);
}

}  // namespace

void graph3d_circle_text(const BcdNumber& r, const BcdNumber& u, const BcdNumber& w,
                         uint8_t* cos_text, uint8_t* sin_text) {
    curve_term(cos_text, &r, G3D_TOK_COS, u);
    curve_term(sin_text, &r, G3D_TOK_SIN, w);
}

// Texts for d sinh S + u and k cosh S + w. On a cone the height above the apex squared is (H/r)²
// times (d² + v²), with v the distance along the section; v = d sinh S turns the sum into d² cosh²
// S, so the height is k cosh S with k = H|d|/r.
void graph3d_hyperbola_text(const BcdNumber& d, const BcdNumber& u, const BcdNumber& k,
                            const BcdNumber& w, uint8_t* sinh_text, uint8_t* cosh_text) {
    curve_term(sinh_text, &d, G3D_TOK_SINH, u);
    curve_term(cosh_text, &k, G3D_TOK_COSH, w);
}

void graph3d_vee_text(const BcdNumber& u, const BcdNumber& k, const BcdNumber& w,
                      uint8_t* line_text, uint8_t* abs_text) {
    curve_term(line_text, nullptr, 0, u);
    curve_term(abs_text, &k, G3D_TOK_ABS, w);
}

// ---- Lines -------------------------------------------------------------------------------------

int graph3d_cross_line_points(BcdNumber* x, BcdNumber* y, BcdNumber* z, const Graph3dRecord& graph,
                              int axis, const BcdNumber& c, int* n, const Graph3dVWindow& vwin) {
    GraphText g;
    if (!g.load(graph.number)) return CALC_ERR_MEMORY;
    Graph3dLineForm f{};
    if (const int e = graph3d_line_point_dir(graph.tmpl, f); e != 0) return e;
    // The line's part inside the box gives Tmin and Tmax; its text is not needed.
    Graph3dVWindow w = vwin;
    // The range computation works on copies of the template and the window, so the caller's record
    // and V-Window keep their own ranges.
    Graph3dTemplate t = graph.tmpl;
    if (const int e = graph3d_template_draw_ranges(w, t); e != 0) return e;
    const BcdNumber& p = f.p[axis];
    const BcdNumber& d = f.d[axis];
    // The line crosses the plane in one point, at T = (c - p) / d. With p = 1, d = 2 and c = 5, T
    // is 2 and the other two texts are evaluated there. The section's own coordinate takes c
    // itself, so no rounding moves the point off the plane.
    if (!gnum_is_zero(d)) {
        const BcdNumber tv = clean(div(sub(c, p), d));
        if (const uint16_t e = code_of(tv); e != 0) return e;
        for (int a = 0; a < 3; ++a) {
            BcdNumber& out = at(x, y, z, a, 0);
            if (a == axis) {
                out = c;
                continue;
            }
            if (const int e = evaluate(g.parts[a], gnum_int(0), tv, out); e != 0) return e;
            out = clean(out);
            if (const uint16_t e = code_of(out); e != 0) return e;
        }
        *n = 1;
        return G3D_SECTION_DONE;
    }
    // Without a direction component on this axis the line runs parallel to the plane: it either
    // lies in it, and is swept from Tmin to Tmax, or has no section.
    if (!gnum_eq(p, c)) return G3D_SECTION_NONE;
    Sweep s{};
    for (int a = 0; a < 3; ++a) s.text[a] = a == axis ? nullptr : g.parts[a];
    s.fixed[axis] = c;
    s.vary_t = true;
    s.held = gnum_int(0);
    s.from = w.v[G3D_TMIN];
    s.step = clean(div(sub(w.v[G3D_TMAX], w.v[G3D_TMIN]), gnum_int(kSteps)));
    if (const int e = sweep(s, x, y, z); e != 0) return e;
    *n = G3D_SECTION_POINTS;
    return G3D_SECTION_DONE;
}

// ---- Planes ------------------------------------------------------------------------------------

namespace {

// The section of a plane on axis s = c: the coincidence case, then the pair where the first other
// axis is computed over the limits of the second, then the pair the other way round.
int plane_section(const Graph3dPlaneCoef& k, const Graph3dVWindow& vwin, const BcdNumber& c, int s,
                  int solve_first, int over_first, BcdNumber* x, BcdNumber* y, BcdNumber* z,
                  int* n) {
    const BcdNumber coef[3] = {k.a, k.b, k.c};
    const int others[2] = {solve_first, over_first};
    // The plane aX + bY + cZ + d = 0 has no slope along the other two axes, so it is parallel to
    // the section plane. For 2Z - 6 = 0 the height v is 3: c = 3 coincides and any other c gives
    // no section. With all three coefficients zero there is no plane at all.
    if (gnum_is_zero(coef[others[0]]) && gnum_is_zero(coef[others[1]])) {
        if (gnum_is_zero(coef[s])) return CALC_ERR_INVALID_SETTING;
        const BcdNumber v = clean(negate(div(k.d, coef[s])));
        if (const uint16_t e = code_of(v); e != 0) return e;
        if (!gnum_eq(v, c)) return G3D_SECTION_NONE;
        // Corners (min, min), (max, min), (max, max), (min, max) of the two other axes in
        // X, Y, Z order.
        const int lo = s == G3D_AXIS_X ? 1 : 0;
        const int hi = s == G3D_AXIS_Z ? 1 : 2;
        static constexpr int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            at(x, y, z, s, i) = c;
            at(x, y, z, lo, i) = vwin.v[kAxisMin[lo] + kCorner[i][0]];
            at(x, y, z, hi, i) = vwin.v[kAxisMin[hi] + kCorner[i][1]];
        }
        *n = 4;
        return G3D_SECTION_COINCIDES;
    }
    *n = 0;
    // Axis `solved` from the plane over the two limits of axis `over`.
    auto pair = [&](int solved, int over) -> int {
        const BcdNumber& m = coef[solved];
        // A zero coefficient leaves this axis free, so it cannot be computed from the other; the
        // pair adds no points and is not an error.
        if (gnum_is_zero(m)) return 0;
        // The equation divided by m, so that solved = -(k1·over + k2 + k3). For X + Y + Z - 6 = 0
        // at Z = 1, Y over the X limits -3 and 3 gives k1 = 1, k2 = 1, k3 = -6 and Y = 8 and 2.
        // The computed coordinate is not cut to the box here, as the 8 shows.
        const BcdNumber k1 = clean(div(coef[over], m));
        const BcdNumber k2 = clean(mul(div(coef[s], m), c));
        const BcdNumber k3 = clean(div(k.d, m));
        for (const BcdNumber* v : {&k1, &k2, &k3}) {
            if (const uint16_t e = code_of(*v); e != 0) return e;
        }
        for (int limit = 0; limit < 2; ++limit) {
            const BcdNumber& o = vwin.v[kAxisMin[over] + limit];
            const BcdNumber v = clean(negate(add(add(mul(k1, o), k2), k3)));
            if (const uint16_t e = code_of(v); e != 0) return e;
            at(x, y, z, s, *n) = c;
            at(x, y, z, over, *n) = o;
            at(x, y, z, solved, *n) = v;
            ++*n;
        }
        return 0;
    };
    // At least one of the two coefficients is not zero here, so a successful call leaves two
    // points, or four when both axes can be solved. The pairs' order fixes the order of the
    // points.
    if (const int e = pair(solve_first, over_first); e != 0) return e;
    if (const int e = pair(over_first, solve_first); e != 0) return e;
    return G3D_SECTION_DONE;
}

}  // namespace

int graph3d_cross_plane_at_x(const Graph3dPlaneCoef& k, const Graph3dVWindow& vwin,
                             const BcdNumber& c, BcdNumber* x, BcdNumber* y, BcdNumber* z, int* n) {
    // Y over Z first, then Z over Y.
    return plane_section(k, vwin, c, G3D_AXIS_X, G3D_AXIS_Y, G3D_AXIS_Z, x, y, z, n);
}

int graph3d_cross_plane_at_y(const Graph3dPlaneCoef& k, const Graph3dVWindow& vwin,
                             const BcdNumber& c, BcdNumber* x, BcdNumber* y, BcdNumber* z, int* n) {
    // X over Z first, then Z over X.
    return plane_section(k, vwin, c, G3D_AXIS_Y, G3D_AXIS_X, G3D_AXIS_Z, x, y, z, n);
}

int graph3d_cross_plane_at_z(const Graph3dPlaneCoef& k, const Graph3dVWindow& vwin,
                             const BcdNumber& c, BcdNumber* x, BcdNumber* y, BcdNumber* z, int* n) {
    // Y over X first, then X over Y.
    return plane_section(k, vwin, c, G3D_AXIS_Z, G3D_AXIS_Y, G3D_AXIS_X, x, y, z, n);
}

int graph3d_cross_plane_points(BcdNumber* x, BcdNumber* y, BcdNumber* z, const Graph3dRecord& graph,
                               const Graph3dVWindow& vwin, int axis, const BcdNumber& c, int* n,
                               int32_t* flags) {
    (void)flags;  // every point of a plane's section is there
    Graph3dPlaneCoef k{};
    if (const int e = graph3d_plane_coefficients(graph.tmpl, k); e != 0) return e;
    switch (axis) {
        case G3D_AXIS_X:
            return graph3d_cross_plane_at_x(k, vwin, c, x, y, z, n);
        case G3D_AXIS_Y:
            return graph3d_cross_plane_at_y(k, vwin, c, x, y, z, n);
        default:
            return graph3d_cross_plane_at_z(k, vwin, c, x, y, z, n);
    }
}

// ---- Spheres -----------------------------------------------------------------------------------

int graph3d_sphere_section_general(const Graph3dTemplate& t, BcdNumber* centre, BcdNumber& r2) {
    // For X² + Y² + Z² + aX + bY + cZ + d = 0 the centre is at minus half of each coefficient and
    // r² = (a² + b² + c²)/4 - d. With -2, -4, 0 and 1 the sum is 20, r² is 4 and the centre is (1,
    // 2, 0). A zero or negative r² is passed on; the caller turns it down.
    BcdNumber sum = mul(q(t, 0), q(t, 0));
    sum = add(sum, mul(q(t, 1), q(t, 1)));
    sum = add(sum, mul(q(t, 2), q(t, 2)));
    r2 = clean(sub(div(sum, gnum_int(4)), q(t, 3)));
    const BcdNumber half = gnum_text("0.5");
    for (int a = 0; a < 3; ++a) {
        centre[a] = clean(sub(gnum_int(0), mul(q(t, a), half)));
        if (const uint16_t e = code_of(centre[a]); e != 0) return e;
    }
    return code_of(r2);
}

int graph3d_sphere_section_centre(const Graph3dTemplate& t, BcdNumber* centre, BcdNumber& r2) {
    r2 = clean(mul(q(t, 3), q(t, 3)));
    for (int a = 0; a < 3; ++a) centre[a] = q(t, a);
    return code_of(r2);
}

int graph3d_cross_sphere_points(int32_t* flags, BcdNumber* y, const Graph3dRecord& graph, int axis,
                                const BcdNumber& c, int* n, BcdNumber* x, BcdNumber* z) {
    (void)flags;
    BcdNumber centre[3], r2{};
    const Graph3dKindRow* row = graph3d_template_kind(graph.tmpl.kind);
    if (row == nullptr || row->sphere == nullptr) return CALC_ERR_MEMORY;
    if (const int e = row->sphere(graph.tmpl, centre, r2); e != 0) return e;
    if (!gnum_gt(r2, gnum_int(0))) return CALC_ERR_MATH;
    // The section's radius follows from rho² = r² - off². With r² = 25 a plane 3 from the centre
    // gives rho² = 16 and a circle of radius 4, one at distance 5 touches in a single point, and
    // one at 6 gives -11 and no section.
    const BcdNumber off = sub(c, centre[axis]);
    const BcdNumber rho2 = clean(sub(r2, mul(off, off)));
    if (const uint16_t code = code_of(rho2); code != 0) return code;
    const int u = axis == G3D_AXIS_X ? 1 : 0;
    const int w = axis == G3D_AXIS_Z ? 1 : 2;
    if (gnum_is_zero(rho2)) {
        at(x, y, z, axis, 0) = c;
        at(x, y, z, u, 0) = centre[u];
        at(x, y, z, w, 0) = centre[w];
        *n = 1;
        return G3D_SECTION_DONE;
    }
    if (gnum_is_negative(rho2)) return G3D_SECTION_NONE;
    const BcdNumber rho = clean(root(rho2));
    if (const uint16_t code = code_of(rho); code != 0) return code;
    if (const int code = circle(axis, c, rho, centre[u], centre[w], x, y, z); code != 0)
        return code;
    *n = G3D_SECTION_POINTS;
    return G3D_SECTION_DONE;
}

// ---- Cylinders ---------------------------------------------------------------------------------

namespace {

// Which of the two walls, the box limits and the rectangle's height give corner i.
struct CornerRule {
    bool top;     // at the top (else the bottom)
    bool second;  // at wall W2 (else W1)
};
// The corners run round the rectangle: top W1, top W2, bottom W2, bottom W1. Edges 0-1 and 2-3 are
// therefore flat and 1-2 and 3-0 upright, which graph3d_cylinder_edge_drawn relies on.
constexpr CornerRule kCorners[4] = {{true, false}, {true, true}, {false, true}, {false, false}};

}  // namespace

int graph3d_cross_cylinder_points(BcdNumber* x, BcdNumber* y, const Graph3dRecord& graph, int axis,
                                  const BcdNumber& c, BcdNumber* z, int32_t* codes, int* n) {
    const Graph3dTemplate& t = graph.tmpl;
    GraphText g;
    Graph3dVWindow w{};
    if (!g.load(graph.number) || t.kind != TEMPLATE_CYLINDER || !working_vwin(w))
        return CALC_ERR_MEMORY;
    Graph3dTemplate ranges = t;
    if (const int e = graph3d_cylinder_ranges(ranges, w); e != 0) return e;
    if (axis == G3D_AXIS_Z) {
        // S is the height on a cylinder, so c is compared with the S range and held while T runs
        // round the wall. This branch writes no corner codes.
        if (gnum_lt(c, t.s_min) || gnum_gt(c, t.s_max)) return G3D_SECTION_NONE;
        Sweep s{};
        for (int a = 0; a < 3; ++a) s.text[a] = g.parts[a];
        s.vary_t = true;
        s.held = c;
        s.from = w.v[G3D_TMIN];
        s.step = clean(div(sub(w.v[G3D_TMAX], w.v[G3D_TMIN]), gnum_int(kSteps)));
        if (const int e = sweep(s, x, y, z); e != 0) return e;
        if (n != nullptr) *n = G3D_SECTION_POINTS;
        return G3D_SECTION_DONE;
    }
    // The wall axis is the other horizontal one.
    const int wall = axis == G3D_AXIS_X ? G3D_AXIS_Y : G3D_AXIS_X;
    const BcdNumber& e_axis = axis == G3D_AXIS_X ? q(t, 4) : q(t, 5);
    const BcdNumber& m = axis == G3D_AXIS_X ? q(t, 5) : q(t, 4);
    const BcdNumber off = sub(c, e_axis);
    // A plane parallel to the axis cuts the wall at m - h and m + h, where h² = r² - off². With r
    // = 5, off = 3 and m = 1 the walls are at -3 and 5. A plane that just touches gives h = 0 and
    // a rectangle without width, still with four corners.
    const BcdNumber rho2 = clean(sub(mul(q(t, 0), q(t, 0)), mul(off, off)));
    if (const uint16_t e = code_of(rho2); e != 0) return e;
    if (gnum_is_negative(rho2)) return G3D_SECTION_NONE;
    const BcdNumber h = root(rho2);
    const BcdNumber w1 = clean(sub(m, h));
    const BcdNumber w2 = clean(add(m, h));
    if (const uint16_t e = code_of(w1); e != 0) return e;
    if (const uint16_t e = code_of(w2); e != 0) return e;
    const BcdNumber& bottom = lesser(q(t, 1), q(t, 2));
    const BcdNumber& top = greater(q(t, 1), q(t, 2));
    const BcdNumber& wmin = w.v[kAxisMin[wall]];
    const BcdNumber& wmax = w.v[kAxisMin[wall] + 1];
    const BcdNumber& zmin = w.v[G3D_ZMIN];
    const BcdNumber& zmax = w.v[G3D_ZMAX];
    for (int i = 0; i < 4; ++i) {
        const CornerRule r = kCorners[i];
        // Inside the box on Z: the rectangle's edge; else the box's limit (or no corner).
        const bool height_inside = r.top ? gnum_ge(zmax, top) : !gnum_gt(zmin, bottom);
        // W2 is tested against the wall axis's maximum and W1 against its minimum. With W2 = 5 and
        // a box ending at 3 the corner moves to 3 and gets the wall-limit code. A corner cut both
        // ways is coded as none but still has coordinates written.
        const bool wall_inside = r.second ? gnum_ge(wmax, w2) : !gnum_gt(wmin, w1);
        const BcdNumber& height = height_inside ? (r.top ? top : bottom) : (r.top ? zmax : zmin);
        const BcdNumber& across = wall_inside ? (r.second ? w2 : w1) : (r.second ? wmax : wmin);
        int32_t code = G3D_CORNER_TRUE;
        if (!height_inside && !wall_inside) {
            code = G3D_CORNER_NONE;
        } else if (!height_inside) {
            code = G3D_CORNER_AT_Z_LIMIT;
        } else if (!wall_inside) {
            code = G3D_CORNER_AT_WALL_LIMIT;
        }
        codes[i] = code;
        at(x, y, z, axis, i) = c;
        at(x, y, z, wall, i) = across;
        at(x, y, z, G3D_AXIS_Z, i) = height;
    }
    if (n != nullptr) *n = 4;
    return G3D_SECTION_DONE;
}

// Tells whether the edge from corner i to the next corner j is seen. A true corner joined to one
// that exists always has its edge drawn. Between two cut corners a flat edge is drawn when both
// were cut at the walls, since it then crosses the box at its own height, and an upright one when
// both were cut at the Z limits. Flat edges are recognised as (0, 1) and (2, 3) in that order.
bool graph3d_cylinder_edge_drawn(int i, int j, const int32_t* codes) {
    const int32_t ci = codes[i], cj = codes[j];
    const bool flat = (i == 0 && j == 1) || (i == 2 && j == 3);
    if (ci == G3D_CORNER_TRUE && cj != G3D_CORNER_NONE) return true;
    if ((ci == G3D_CORNER_AT_Z_LIMIT || ci == G3D_CORNER_AT_WALL_LIMIT) && cj == G3D_CORNER_TRUE)
        return true;
    if (flat) return ci == G3D_CORNER_AT_WALL_LIMIT && cj == G3D_CORNER_AT_WALL_LIMIT;
    return ci == G3D_CORNER_AT_Z_LIMIT && cj == G3D_CORNER_AT_Z_LIMIT;
}

// ---- Cones -------------------------------------------------------------------------------------

int graph3d_cone_circle(const Graph3dTemplate& t, const BcdNumber& c, Graph3dSectionPoints& out,
                        int* n) {
    const BcdNumber& r = q(t, 0);
    const BcdNumber& base = q(t, 1);
    const BcdNumber& apex = q(t, 2);
    if (gnum_eq(base, apex)) return CALC_ERR_INVALID_SETTING;
    if (gnum_lt(c, lesser(base, apex)) || gnum_gt(c, greater(base, apex))) return G3D_SECTION_NONE;
    // The radius shrinks evenly from r at the base to 0 at the apex. With r = 2, base 0, apex 4
    // and c = 1 it is 2·(-3)/(-4) = 1.5. Equal heights were refused above, so the divisor is not
    // zero.
    const BcdNumber rho = clean(div(mul(r, sub(c, apex)), sub(base, apex)));
    if (const uint16_t e = code_of(rho); e != 0) return e;
    if (gnum_is_zero(rho)) {
        out.x[0] = q(t, 4);
        out.y[0] = q(t, 5);
        out.z[0] = c;
        *n = 1;
        return G3D_SECTION_DONE;
    }
    // Between base and apex the height ratio is never negative, so a negative result here comes
    // from a negative r.
    if (gnum_is_negative(rho)) return G3D_SECTION_NONE;
    if (const int e = circle(G3D_AXIS_Z, c, rho, q(t, 4), q(t, 5), out.x, out.y, out.z); e != 0)
        return e;
    *n = G3D_SECTION_POINTS;
    return G3D_SECTION_DONE;
}

namespace {

// The section X = c (axis 0) or Y = c (axis 1) through the cone's axis: its two generators.
int cone_vee(const Graph3dTemplate& t, int axis, const BcdNumber& c, Graph3dSectionPoints& out,
             int* n) {
    Graph3dVWindow w{};
    if (!working_vwin(w)) return CALC_ERR_MEMORY;
    const BcdNumber& r = q(t, 0);
    const BcdNumber& base = q(t, 1);
    const BcdNumber& apex = q(t, 2);
    // Keeps the sign of base - apex, so slope·|S| + apex opens from the apex towards the base, up
    // or down. A radius of 0 shows up here as an error code.
    const BcdNumber slope = clean(div(sub(base, apex), r));
    if (const uint16_t e = code_of(slope); e != 0) return e;
    // The base height clipped to the box.
    const BcdNumber& zmin = w.v[G3D_ZMIN];
    const BcdNumber& zmax = w.v[G3D_ZMAX];
    BcdNumber zb = base;
    if (gnum_lt(apex, zmax) && gnum_lt(zmax, base)) {
        zb = zmax;
    } else if (gnum_gt(apex, zmin) && gnum_gt(zmin, base)) {
        zb = zmin;
    }
    // Half the width of the section at the clipped base. With r = 2, apex 0, base 4 and zmax 3 it
    // is 1.5, so S runs from -1.5 in steps of 0.125. The number of steps is even, which puts point
    // 12 at S = 0 and keeps the sharp tip at the apex.
    const BcdNumber half = gnum_abs_b(div(mul(sub(zb, apex), r), sub(base, apex)));
    uint8_t line[G3D_TEXT_ROOM], abs_text[G3D_TEXT_ROOM];
    const int along = axis == G3D_AXIS_X ? G3D_AXIS_Y : G3D_AXIS_X;
    graph3d_vee_text(along == G3D_AXIS_Y ? q(t, 5) : q(t, 4), slope, apex, line, abs_text);
    Sweep s{};
    s.fixed[axis] = c;
    s.text[along] = line;
    s.text[G3D_AXIS_Z] = abs_text;
    s.held = gnum_int(0);
    s.from = sub(gnum_int(0), half);
    s.step = clean(div(mul(gnum_int(2), half), gnum_int(kSteps)));
    if (const int e = sweep(s, out.x, out.y, out.z); e != 0) return e;
    *n = G3D_SECTION_POINTS;
    return G3D_SECTION_DONE;
}

// The section off the axis: the hyperbola up to the clipped base.
int cone_hyperbola(const Graph3dTemplate& t, int axis, const BcdNumber& c,
                   Graph3dSectionPoints& out, int* n) {
    const BcdNumber& r = q(t, 0);
    const BcdNumber& base = q(t, 1);
    const BcdNumber& apex = q(t, 2);
    const BcdNumber& centre = axis == G3D_AXIS_X ? q(t, 4) : q(t, 5);
    const BcdNumber& other = axis == G3D_AXIS_X ? q(t, 5) : q(t, 4);
    if (gnum_lt(c, sub(centre, r)) || gnum_gt(c, add(centre, r))) return G3D_SECTION_NONE;
    Graph3dVWindow w{};
    if (!working_vwin(w)) return CALC_ERR_MEMORY;
    const BcdNumber& zmin = w.v[G3D_ZMIN];
    const BcdNumber& zmax = w.v[G3D_ZMAX];
    if ((gnum_gt(zmin, base) && gnum_gt(zmin, apex)) ||
        (gnum_gt(base, zmax) && gnum_gt(apex, zmax)))
        return G3D_SECTION_NONE;
    // Must not be zero, as the end of the range below divides by its size.
    // graph3d_cross_cone_points sends a plane through the axis to the vee instead.
    const BcdNumber d = sub(c, centre);
    const BcdNumber k = clean(div(mul(sub(base, apex), gnum_abs_b(d)), r));
    if (const uint16_t e = code_of(k); e != 0) return e;
    const BcdNumber height = gnum_abs_b(sub(apex, base));
    BcdNumber m{};
    if (gnum_gt(apex, base)) {
        m = sub(apex, greater(base, zmin));
    } else if (gnum_lt(apex, base)) {
        m = sub(lesser(base, zmax), apex);
    } else {
        return CALC_ERR_INVALID_SETTING;
    }
    BcdNumber s_max{};
    // Solves k cosh S = m for the clipped base, m being its distance from the apex. With r = 5, d
    // = 3, apex 0 and base 5 inside the box the argument is 25/15, S is about 1.0986, and 3 sinh S
    // = 4 agrees with the half chord √(25 - 9).
    number_unop(s_max, NUMOP_ACOSH, div(mul(r, m), mul(gnum_abs_b(d), height)));
    s_max = clean(s_max);
    if (const uint16_t e = code_of(s_max); e != 0) {
        // No real result: the section does not reach the clipped base.
        if (e == CALC_ERR_NON_REAL) return G3D_SECTION_NONE;
        return e;
    }
    uint8_t sinh_text[G3D_TEXT_ROOM], cosh_text[G3D_TEXT_ROOM];
    graph3d_hyperbola_text(d, other, k, apex, sinh_text, cosh_text);
    const int along = axis == G3D_AXIS_X ? G3D_AXIS_Y : G3D_AXIS_X;
    Sweep s{};
    s.fixed[axis] = c;
    s.text[along] = sinh_text;
    s.text[G3D_AXIS_Z] = cosh_text;
    s.held = gnum_int(0);
    s.from = sub(gnum_int(0), s_max);
    s.step = clean(div(sub(s_max, s.from), gnum_int(kSteps)));
    if (const int e = sweep(s, out.x, out.y, out.z); e != 0) return e;
    *n = G3D_SECTION_POINTS;
    return G3D_SECTION_DONE;
}

}  // namespace

int graph3d_cone_vee_x(const Graph3dTemplate& t, const BcdNumber& c, Graph3dSectionPoints& out,
                       int* n) {
    return cone_vee(t, G3D_AXIS_X, c, out, n);
}
int graph3d_cone_vee_y(const Graph3dTemplate& t, const BcdNumber& c, Graph3dSectionPoints& out,
                       int* n) {
    return cone_vee(t, G3D_AXIS_Y, c, out, n);
}
int graph3d_cone_hyperbola_x(const Graph3dTemplate& t, const BcdNumber& c,
                             Graph3dSectionPoints& out, int* n) {
    return cone_hyperbola(t, G3D_AXIS_X, c, out, n);
}
int graph3d_cone_hyperbola_y(const Graph3dTemplate& t, const BcdNumber& c,
                             Graph3dSectionPoints& out, int* n) {
    return cone_hyperbola(t, G3D_AXIS_Y, c, out, n);
}

int graph3d_cross_cone_points(BcdNumber* x, BcdNumber* y, const BcdNumber& c,
                              const Graph3dRecord& graph, int axis, int* n, BcdNumber* z,
                              int32_t* flags) {
    (void)flags;
    const Graph3dTemplate& t = graph.tmpl;
    if (t.kind != TEMPLATE_CONE) return CALC_ERR_MEMORY;
    // The section is built here and copied out whole, whatever the result, with zeros behind the
    // points in use. The caller's arrays therefore need room for G3D_SECTION_POINTS even when *n
    // is 1, and *n is set just when the section is done.
    Graph3dSectionPoints p{};
    int r = 0;
    if (axis == G3D_AXIS_Z) {
        r = graph3d_cone_circle(t, c, p, n);
    } else {
        const BcdNumber& centre = axis == G3D_AXIS_X ? q(t, 4) : q(t, 5);
        const bool through_axis = gnum_eq(c, centre);
        if (axis == G3D_AXIS_X) {
            r = through_axis ? graph3d_cone_vee_x(t, c, p, n)
                             : graph3d_cone_hyperbola_x(t, c, p, n);
        } else {
            r = through_axis ? graph3d_cone_vee_y(t, c, p, n)
                             : graph3d_cone_hyperbola_y(t, c, p, n);
        }
    }
    for (int i = 0; i < G3D_SECTION_POINTS; ++i) {
        x[i] = p.x[i];
        y[i] = p.y[i];
        z[i] = p.z[i];
    }
    return r;
}

// The straight edge where the section plane cuts the cone's base, cut to the box. A return of 0
// covers both outcomes; *n tells them apart, 2 with a chord and 0 without.
int graph3d_cone_base_chord(int* n, BcdNumber* x, const BcdNumber& c, const Graph3dRecord& graph,
                            const Graph3dVWindow& vwin, int axis, BcdNumber* y, BcdNumber* z,
                            int32_t* flags) {
    const Graph3dTemplate& t = graph.tmpl;
    *n = 0;
    if (t.kind != TEMPLATE_CONE || axis == G3D_AXIS_Z) return 0;
    const BcdNumber& r = q(t, 0);
    const BcdNumber& base = q(t, 1);
    const BcdNumber& centre = axis == G3D_AXIS_X ? q(t, 4) : q(t, 5);
    const BcdNumber& other = axis == G3D_AXIS_X ? q(t, 5) : q(t, 4);
    const int along = axis == G3D_AXIS_X ? G3D_AXIS_Y : G3D_AXIS_X;
    if (gnum_lt(c, sub(centre, r)) || gnum_gt(c, add(centre, r))) return 0;
    if (gnum_gt(vwin.v[G3D_ZMIN], base) || gnum_gt(base, vwin.v[G3D_ZMAX])) return 0;
    const BcdNumber off = sub(c, centre);
    // Half the chord's length. With r = 5, a plane 3 from the centre and other = 1 the ends are -3
    // and 5, and a box from -4 to 4 leaves -3 to 4.
    const BcdNumber hb = root(sub(mul(r, r), mul(off, off)));
    if (const uint16_t e = code_of(hb); e != 0) return e;
    const BcdNumber end1 = sub(other, hb);
    const BcdNumber end2 = add(other, hb);
    const BcdNumber& lo = vwin.v[kAxisMin[along]];
    const BcdNumber& hi = vwin.v[kAxisMin[along] + 1];
    // A chord that lies beyond a limit or merely touches it is dropped; past this test the clipped
    // ends cannot change places.
    if (gnum_ge(lo, end2) || gnum_ge(end1, hi)) return 0;
    const BcdNumber ends[2] = {greater(lo, end1), lesser(end2, hi)};
    for (int i = 0; i < 2; ++i) {
        at(x, y, z, axis, i) = c;
        at(x, y, z, along, i) = ends[i];
        at(x, y, z, G3D_AXIS_Z, i) = base;
        flags[i] = 0;
    }
    *n = 2;
    return 0;
}
