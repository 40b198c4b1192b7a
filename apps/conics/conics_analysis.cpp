// The analysis of the conic forms. Every intermediate value has its round-off tail removed
// before it is used again.
#include "apps/conics/conics_analysis.h"

#include <initializer_list>
#include <utility>

#include "apps/conics/conics_numbers.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_eval.h"
#include "number/number_dispatch.h"
#include "value/calc_numbers.h"

namespace {

using namespace conics_num;

N num(int n) {
    return cn_from_int(n);
}

bool in(int code, std::initializer_list<int> codes) {
    for (int c : codes) {
        if (c == code) return true;
    }
    return false;
}

// The angle of k quarter turns. Callers pass 0 to 4, so quarter(2) is the half turn and quarter(4)
// the full turn that keeps 360° − δ positive.
N quarter(unsigned k) {
    N out = cn_zero();
    return *conics_angle_constant(&out, k);
}

// The pole: r = 0 at θ = 0.
void pole(N& r, N& theta) {
    r = cn_zero();
    theta = cn_zero();
}

// E·P and 1 − E² of the polar ellipses and hyperbolas.
N ep() {
    return mul(coef('E'), coef('P'));
}
// Positive for an ellipse and negative for a hyperbola: E = 0.5 gives 0.75, E = 2 gives −3. The
// hyperbola vertex and centre code below negates quotients over it to get a positive r.
N one_minus_e2() {
    return sub(num(1), sq(coef('E')));
}

// A square-root case: the count from the sign of test (negative: not found; zero: the one
// tangent point; positive: two), and result k from at(∓√radicand), k 1 taking the negative root
// (the tangent point from at(0)).
template <typename At>
int root_case(const N& test, const N& radicand, At at, int k, N& out, int& count) {
    // An error value must be caught before the comparison. After it, a negative answer from cn_rel
    // means the comparison itself failed, which is different from "test is below 0" (answer 1).
    if (number_is_error(test)) return CONIC_RANGE;
    const int negative = cn_rel(test, NUMOP_LT, cn_zero());
    if (negative < 0) return CONIC_RANGE;
    // Neither out nor count is written here, so count keeps the 1 that conics_point_at set.
    if (negative == 1) return CONIC_NOT_FOUND;
    // A tangent point comes from at(0) and not from the radicand, which is a separately computed
    // quotient in several callers and could carry its own rounding.
    if (cn_is_zero(test)) {
        count = 1;
        out = at(cn_zero());
        return CONIC_OK;
    }
    count = 2;
    const N r = root(radicand);
    // k 1 is the smaller intercept only while the scale or divisor inside at is positive. For A =
    // −1, B = 3, C = −2 the roots are 1 and 2, and k 1 gives (−3 − 1) ÷ (−2) = 2.
    out = at(k == 1 ? neg(r) : r);
    return CONIC_OK;
}

// The intercepts centre ∓ scale·√ (centre ∓ √ without a scale).
auto around(const N& centre) {
    return [centre](const N& r) { return add(centre, r); };
}
// The numbers are captured by value because the lambda outlives this call; references to the
// arguments could dangle.
auto around(const N& centre, const N& scale) {
    return [centre, scale](const N& r) { return add(centre, mul(scale, r)); };
}

// The square of the linear coefficient less A times the constant one times 4.
N discriminant(const N& a, const N& linear, const N& constant) {
    // For A = 1, linear −3 and constant 2 this is 9 − 8 = 1, so the quadratic has two roots, 1 and
    // 2.
    return sub(sq(linear), mul(mul(a, constant), num(4)));
}

// Puts y = 0 into the equation of the form and solves for x. Branches with a single intercept
// leave count at the caller's 1; the others set it to 2 directly or let root_case decide.
int x_intercept(int code, int k, N& x, int& count) {
    const N a = coef('A');
    const N b = coef('B');
    const N h = coef('H');
    const N kk = coef('K');
    const N one = num(1);
    if (in(code, {1, 33})) {
        // The curve is x = A(y − K)² + H, so every y, 0 included, has exactly one x.
        x = add(mul(a, sq(kk)), h);
    } else if (code == 2) {
        x = coef('C');
    } else if (in(code, {3, 34})) {
        // From A(x − H)² + K = 0 follows (x − H)² = −K/A. The sign is tested on −A·K, which needs
        // no division. A = 1, K = −4, H = 3 gives the root 2 and x = 1 and 5.
        return root_case(neg(mul(a, kk)), neg(div(kk, a)), around(h), k, x, count);
    } else if (in(code, {5, 35})) {
        const N r2 = sub(sq(coef('R')), sq(kk));
        return root_case(r2, r2, around(h), k, x, count);
    } else if (code == 4 || code == 6) {
        // (−B ∓ √(B² − 4AC)) ÷ (2A), D in place of C for form 6.
        const N d = discriminant(a, b, coef(code == 4 ? 'C' : 'D'));
        const N two_a = mul(num(2), a);
        return root_case(
            d, d, [&](const N& r) { return div(add(neg(b), r), two_a); }, k, x, count);
    } else if (in(code, {7, 36})) {
        // The test B² − K² has the sign of the radicand 1 − K²/B². With A = 10, B = 5, K = 3, H =
        // 0 the test is 16, the radicand 0.64 and its root 0.8, so x = −8 and 8.
        return root_case(sub(sq(b), sq(kk)), sub(one, div(sq(kk), sq(b))), around(h, a), k, x,
                         count);
    } else if (in(code, {8, 37})) {
        // This hyperbola opens left and right, so the x-axis cuts both branches whatever K is: 1 +
        // K²/B² cannot be negative and no test is needed.
        count = 2;
        const N d = mul(a, root(add(one, div(sq(kk), sq(b)))));
        x = k == 1 ? sub(h, d) : add(h, d);
    } else if (in(code, {9, 38})) {
        // Here A belongs to the y direction and B to x. The x-axis meets the curve only when |K|
        // reaches A: K = 5, A = 4, B = 4 gives the radicand 0.5625, its root 0.75 and x = H ∓ 3.
        return root_case(sub(sq(kk), sq(a)), sub(div(sq(kk), sq(a)), one), around(h, b), k, x,
                         count);
    } else {
        return CONIC_NO_RESULT;
    }
    return CONIC_OK;
}

// The counterpart of x_intercept with x = 0. The parabolas change places: forms 1, 2 and 33 can
// now have no, one or two crossings, while 3, 4 and 34 have exactly one.
int y_intercept(int code, int k, N& y, int& count) {
    const N a = coef('A');
    const N b = coef('B');
    const N h = coef('H');
    const N kk = coef('K');
    const N one = num(1);
    if (in(code, {1, 33})) {
        // A·H above 0: no intercept.
        return root_case(neg(mul(a, h)), neg(div(h, a)), around(kk), k, y, count);
    } else if (in(code, {5, 35})) {
        const N r2 = sub(sq(coef('R')), sq(h));
        return root_case(r2, r2, around(kk), k, y, count);
    } else if (code == 2 || code == 6) {
        // (−B ∓ √(B² − 4AC)) ÷ (2A); for form 6 C and D in place of B and C.
        const N lin = code == 2 ? b : coef('C');
        const N d = discriminant(a, lin, coef(code == 2 ? 'C' : 'D'));
        const N two_a = mul(num(2), a);
        return root_case(
            d, d, [&](const N& r) { return div(add(neg(lin), r), two_a); }, k, y, count);
    } else if (in(code, {3, 34})) {
        y = add(mul(a, sq(h)), kk);
    } else if (code == 4) {
        y = coef('C');
    } else if (in(code, {7, 36})) {
        return root_case(sub(sq(a), sq(h)), sub(one, div(sq(h), sq(a))), around(kk, b), k, y,
                         count);
    } else if (in(code, {8, 37})) {
        // The mirror of form 9 on the x-axis: the y-axis runs between the two branches, and finds
        // no point, while |H| is below A.
        return root_case(sub(sq(h), sq(a)), sub(div(sq(h), sq(a)), one), around(kk, b), k, y,
                         count);
    } else if (in(code, {9, 38})) {
        count = 2;
        const N d = mul(a, root(add(one, div(sq(h), sq(b)))));
        y = k == 1 ? sub(kk, d) : add(kk, d);
    } else {
        return CONIC_NO_RESULT;
    }
    return CONIC_OK;
}

// The axis intercepts of the polar forms as (r, θ).
int polar_intercept(int command, int code, int k, N& r, N& theta, int& count) {
    const bool on_x = command == CONIC_X_ICEPT;
    const N p = coef('P');
    // r at quarter turn q for k 1 and at q + 2 for k 2: the two crossings of one axis.
    auto across = [&](const N& radius, unsigned q) {
        count = 2;
        r = radius;
        theta = quarter(k == 1 ? q : q + 2);
    };
    if (code >= 17 && code <= 20) {
        // Forms 17 and 18 are symmetric about the x-axis, 19 and 20 about the y-axis. On its own
        // axis a parabola has one crossing, its vertex; on the other axis the sine or cosine term
        // is 0 and r is P on both sides.
        const bool own_axis = on_x == (code <= 18);
        if (!own_axis) {
            across(p, on_x ? 0 : 1);
            return CONIC_OK;
        }
        // The vertex: 17 at 180°, 18 at 0, 19 at 270°, 20 at 90°.
        const unsigned q[4] = {2, 0, 3, 1};
        r = div(p, num(2));
        theta = quarter(q[code - 17]);
        return CONIC_OK;
    }
    if (code == 21 || code == 22) {
        // The circle through the pole on its own axis: the pole and the far side.
        if (on_x != (code == 21) || k == 1) {
            if (on_x == (code == 21)) count = 2;
            pole(r, theta);
            return CONIC_OK;
        }
        count = 2;
        r = mul(num(2), coef('A'));
        theta = quarter(on_x ? 0 : 1);
        return CONIC_OK;
    }
    if (code == 23) {
        // With a count of 0 the call has written neither r nor theta, so they must not be used.
        conics_polar_circle_axis(&count, &r, &theta, on_x ? 1 : 0, k);
        return count == 0 ? CONIC_NOT_FOUND : CONIC_OK;
    }
    // 24..31: on the curve's own axis the two vertices; across it r = E·P at ±90°.
    const bool x_axis_form = in(code, {24, 25, 28, 29});
    // Where the axis is crossed at right angles the sine or cosine term of the denominator is 0,
    // which leaves r = E·P on both sides of the pole.
    if (on_x != x_axis_form) {
        across(ep(), on_x ? 0 : 1);
        return CONIC_OK;
    }
    count = 2;
    if (code <= 27) {
        // Intercepts 1 and 2 are points 1 and 3 of the ellipse's four: the ends of the major axis.
        // Points 2 and 4 end the minor axis and lie off the coordinate axis.
        conics_polar_ellipse_point(code, k == 1 ? 1 : 3, r, theta);
    } else {
        conics_polar_hyperbola_vertex(code, k, r, theta);
    }
    return CONIC_OK;
}

// The points of the polar forms as (r, θ).
int polar_point(int command, int code, int k, N& r, N& theta, int& count) {
    if (command == CONIC_X_ICEPT || command == CONIC_Y_ICEPT) {
        return polar_intercept(command, code, k, r, theta, count);
    }
    const bool parabola = code >= 17 && code <= 20;
    const bool circle = code >= 21 && code <= 23;
    switch (command) {
        case CONIC_FOCUS:
            if (parabola) {
                pole(r, theta);
                return CONIC_OK;
            }
            if (circle) return CONIC_NO_RESULT;
            count = 2;
            if (k == 1) {
                pole(r, theta);
            } else {
                // The second focus: 2E²P ÷ (1 − E²) at 0 (24, 28), 180° (25, 29), 90° (26, 30)
                // or 270° (27, 31).
                const unsigned q[4] = {0, 2, 1, 3};
                // Twice the distance from the pole to the centre. For E = 0.5, P = 3 it is 2 ·
                // 0.25 · 3 ÷ 0.75 = 2, with the centre at 1. For a hyperbola the quotient is
                // negative, so the point lies opposite to the angle given.
                r = div(mul(num(2), mul(sq(coef('E')), coef('P'))), one_minus_e2());
                theta = quarter(q[(code - 24) % 4]);
            }
            return CONIC_OK;
        case CONIC_VERTEX:
            if (parabola) {
                const unsigned q[4] = {2, 0, 3, 1};
                r = div(coef('P'), num(2));
                theta = quarter(q[code - 17]);
                return CONIC_OK;
            }
            if (circle) return CONIC_NO_RESULT;
            if (code <= 27) {
                count = 4;
                conics_polar_ellipse_point(code, k, r, theta);
            } else {
                count = 2;
                conics_polar_hyperbola_vertex(code, k, r, theta);
            }
            return CONIC_OK;
        case CONIC_CENTER:
            if (parabola) return CONIC_NO_RESULT;
            conics_polar_center(code, r, theta);
            return CONIC_OK;
        default:
            return CONIC_NO_RESULT;
    }
}

// The code ranges inside are relied on throughout: 17 to 20 parabolas, 21 to 23 circles, 24 to 27
// ellipses, 28 to 31 hyperbolas. Tables indexed by code − 17, − 24 or − 28 depend on this order.
bool polar_form(int code) {
    return code >= 17 && code <= 31;
}

}  // namespace

// The signed distance from a parabola's vertex to its focus; the directrix lies as far on the
// other side. A = 0.25 gives 1, and a negative A moves the focus to the negative side.
BcdNumber conics_focal_offset() {
    return div(num(1), mul(num(4), coef('A')));
}
// The vertex coordinate along the squared variable: y for form 2, x for form 4. A = 1, B = −4
// gives 2.
BcdNumber conics_vertex_coord() {
    return neg(div(coef('B'), mul(num(2), coef('A'))));
}
// The absolute value lets either half axis be the longer one: 5 and 3 give 4 in both orders. Which
// axis carries the foci is decided in conics_point_at.
BcdNumber conics_ellipse_c() {
    return root(cn_abs(sub(sq(coef('A')), sq(coef('B')))));
}
BcdNumber conics_hyperbola_c() {
    return root(add(sq(coef('A')), sq(coef('B'))));
}
// Added to C this is the other vertex coordinate: A = 1, B = −4, C = 5 gives −4, hence 1.
BcdNumber conics_vertex_shift() {
    return neg(div(sq(coef('B')), mul(num(4), coef('A'))));
}

void conics_polar_ellipse_point(int code, int k, BcdNumber& r, BcdNumber& theta) {
    const N e = coef('E');
    const N den = one_minus_e2();
    const int form = code - 24;  // 0 −cos, 1 +cos, 2 −sin, 3 +sin
    if (k % 2 == 1) {
        // Ends of the major axis, EP·(1 ∓ E) ÷ (1 − E²): the near end (the factor 1 − E) for
        // k = 1 of 24 and 26 and k = 3 of 25 and 27.
        const bool near = (k == 1) == (form == 0 || form == 2);
        // For form 0 with E = 0.5 and P = 3, E·P is 1.5 and the divisor 0.75: k 1 is r = 1 at
        // 180°, k 3 is r = 3 at 0.
        r = div(mul(ep(), near ? sub(num(1), e) : add(num(1), e)), den);
        const unsigned axis = form < 2 ? 0 : 1;  // quarter turns of the axis: 0 or 90°
        theta = quarter(k == 1 ? axis + 2 : axis);
        return;
    }
    // Ends of the minor axis: EP ÷ (1 − E²) at the centre's direction turned by ±δ,
    // δ = atan(√(1 − E²) ÷ E).
    r = div(ep(), den);
    // A minor-axis end is half a major axis away from the focus at the pole, so cos δ = E. E = 0.6
    // gives atan(0.8 ÷ 0.6), about 53.13°.
    const N delta = trig(NUMOP_ATAN, div(root(den), e));
    // The centre lies at 0, 180°, 90° or 270° for forms 0 to 3. Point 2 is the upper end in forms
    // 0 and 1 and the left end in forms 2 and 3; point 4 is the opposite one.
    switch (form) {
        case 0:
            theta = k == 2 ? delta : sub(quarter(4), delta);
            break;
        case 1:
            theta = k == 2 ? sub(quarter(2), delta) : add(quarter(2), delta);
            break;
        case 2:
            theta = k == 2 ? add(quarter(1), delta) : sub(quarter(1), delta);
            break;
        default:
            theta = k == 2 ? sub(quarter(3), delta) : add(quarter(3), delta);
            break;
    }
}

void conics_polar_hyperbola_vertex(int code, int k, BcdNumber& r, BcdNumber& theta) {
    const N e = coef('E');
    const N den = one_minus_e2();
    // Both vertices lie in the same direction from the pole, so they share theta, and the second
    // quotient is negated to make r positive. E = 2, P = 3 gives −6 ÷ −3 = 2 and −(18 ÷ −3) = 6.
    r = k == 1 ? div(mul(ep(), sub(num(1), e)), den) : neg(div(mul(ep(), add(num(1), e)), den));
    const unsigned q[4] = {2, 0, 3, 1};
    theta = quarter(q[(code - 28) & 3]);
}

void conics_polar_center(int code, BcdNumber& r, BcdNumber& theta) {
    if (code == 21 || code == 22) {
        r = coef('A');
        theta = quarter(code == 21 ? 0 : 1);
        return;
    }
    if (code == 23) {
        r = coef('B');
        theta = coef('C');
        return;
    }
    const N e2 = sq(coef('E'));
    const N c = div(mul(e2, coef('P')), one_minus_e2());
    // With E above 1 the quotient is negative; negating it keeps r positive and in the direction
    // of the vertices. E = 2, P = 3 gives 4, midway between the vertices at 2 and 6.
    r = code >= 28 ? neg(c) : c;
    // 0 (24, 29), 180° (25, 28), 90° (26, 31), 270° (27, 30).
    const unsigned q[8] = {0, 2, 1, 3, 2, 0, 3, 1};
    theta = quarter(q[(code - 24) & 7]);
}

// Where the ray at theta meets the circle of radius A centred at (B, C), by the law of cosines.
// With A = 5, B = 3 and theta equal to C the radicand is 25, so r is −2 for k 1 and 8 for k 2. The
// negative r is left for the caller to turn round.
BcdNumber* conics_polar_circle_ray(BcdNumber* r, const BcdNumber& theta, int k) {
    const N a = coef('A');
    const N b = coef('B');
    const N c = trig(NUMOP_COS, sub(theta, coef('C')));
    const N b2 = sq(b);
    const N radicand = sub(add(mul(sq(c), b2), sq(a)), b2);
    const N near = mul(b, c);
    const N d = root(radicand);
    *r = k == 1 ? sub(near, d) : add(near, d);
    return r;
}

void conics_polar_circle_axis(int* count, BcdNumber* r, BcdNumber* theta, int on_x_axis, int k) {
    const N a = coef('A');
    const N b = coef('B');
    const N c = coef('C');
    // The centre's distance from the axis, |B sin C| or |B cos C|, less the radius: 0 is a
    // tangent, below 0 two crossings. Above 0, or when neither comparison answers 1, the count is
    // 0 and r and theta stay unwritten.
    const N d = sub(cn_abs(mul(b, trig(on_x_axis != 0 ? NUMOP_SIN : NUMOP_COS, c))), a);
    if (cn_rel(cn_zero(), NUMOP_EQ, d) == 1) {
        *count = 1;
    } else if (cn_rel(cn_zero(), NUMOP_GT, d) == 1) {
        *count = 2;
    } else {
        *count = 0;
        return;
    }
    const N base = quarter(on_x_axis != 0 ? 0 : 1);
    N angle = base;
    // A tangent point is the foot of the perpendicular from the centre, taken directly without a
    // square root. Its sign tells on which side of the pole it lies.
    if (*count == 1) {
        *r = mul(b, trig(on_x_axis != 0 ? NUMOP_COS : NUMOP_SIN, c));
    } else {
        (void)conics_polar_circle_ray(r, angle, k);
    }
    bool turned = false;
    // If the ray along the base direction gives an error, the opposite direction is tried once;
    // turned remembers which one is in angle.
    if (number_is_error(*r)) {
        angle = add(base, quarter(2));
        turned = true;
        (void)conics_polar_circle_ray(r, angle, k);
    }
    // Reports r as positive by moving half a turn from the direction used. For A = 5, B = 3, C = 0
    // on the x-axis, k 1 gives −2 at 0, which becomes 2 at 180°.
    if (cn_is_negative(*r)) {
        *r = neg(*r);
        angle = turned ? base : add(base, quarter(2));
    }
    *theta = angle;
}

// Finds point k of a command on a form. Polar forms are solved as (r, θ) and then converted, so
// all four coordinates are filled; for the others only x and y are. The coordinates are meaningful
// only with CONIC_OK.
int conics_point_at(int command, int code, int k, ConicPoint& point, int& count) {
    // Set first because single-point cases rely on it; cases with several points overwrite it.
    count = 1;
    point.polar = polar_form(code);
    if (point.polar) {
        const int answer = polar_point(command, code, k, point.r, point.theta, count);
        if (answer != CONIC_OK) return answer;
        if (number_is_error(point.r) || number_is_error(point.theta)) return CONIC_RANGE;
        graph_polar_to_rect(point.x, point.y, point.r, point.theta, system_state_byte(19));
        point.x = cn_clean(point.x);
        point.y = cn_clean(point.y);
        return number_is_error(point.x) || number_is_error(point.y) ? CONIC_RANGE : CONIC_OK;
    }
    N& x = point.x;
    N& y = point.y;
    const N a = coef('A');
    const N b = coef('B');
    const N h = coef('H');
    const N kk = coef('K');
    int answer = CONIC_OK;
    switch (command) {
        case CONIC_FOCUS:
            if (in(code, {1, 33})) {
                x = add(h, conics_focal_offset());
                y = kk;
            } else if (code == 2 || code == 4) {
                // Form 4 is form 2 with x and y exchanged, so both are worked out as form 2 and
                // swapped at the end. A = 1, B = −4, C = 5 has its focus at (1.25, 2) as form 2
                // and at (2, 1.25) as form 4.
                x = add(add(coef('C'), conics_vertex_shift()), conics_focal_offset());
                y = conics_vertex_coord();
                if (code == 4) std::swap(x, y);
            } else if (in(code, {3, 34})) {
                x = h;
                y = add(kk, conics_focal_offset());
            } else if (in(code, {7, 8, 9, 36, 37, 38})) {
                count = 2;
                const bool ellipse = code == 7 || code == 36;
                N f = ellipse ? conics_ellipse_c() : conics_hyperbola_c();
                if (k == 2) f = neg(f);
                // The foci lie left and right of the centre for form 8 and for an ellipse with A
                // above B, otherwise above and below. With A equal to B the offset is 0 and both
                // foci fall on the centre.
                const bool across = in(code, {8, 37}) || (ellipse && cn_rel(a, NUMOP_GT, b) == 1);
                x = across ? add(h, f) : h;
                y = across ? kk : add(kk, f);
            } else {
                return CONIC_NO_RESULT;
            }
            break;
        case CONIC_VERTEX:
            if (in(code, {1, 3, 33, 34})) {
                x = h;
                y = kk;
            } else if (code == 2 || code == 4) {
                x = add(coef('C'), conics_vertex_shift());
                y = conics_vertex_coord();
                if (code == 4) std::swap(x, y);
            } else if (in(code, {7, 36})) {
                count = 4;
                // For positive A and B the four points run anticlockwise from the right: right,
                // top, left, bottom.
                x = k == 1 ? add(h, a) : k == 3 ? sub(h, a) : h;
                y = k == 2 ? add(kk, b) : k == 4 ? sub(kk, b) : kk;
            } else if (in(code, {8, 37})) {
                count = 2;
                // k 1 is the vertex on the positive side, the reverse of the intercepts, where k 1
                // takes the negative root.
                x = k == 1 ? add(h, a) : sub(h, a);
                y = kk;
            } else if (in(code, {9, 38})) {
                count = 2;
                x = h;
                y = k == 1 ? add(kk, a) : sub(kk, a);
            } else {
                return CONIC_NO_RESULT;
            }
            break;
        case CONIC_CENTER:
            if (in(code, {5, 7, 8, 9, 35, 36, 37, 38})) {
                x = h;
                y = kk;
            } else if (code == 6) {
                // Completing the squares of Ax² + Ay² + Bx + Cy + D = 0 gives the centre: A = 1, B
                // = −4, C = −6 has it at (2, 3).
                x = neg(div(b, mul(num(2), a)));
                y = neg(div(coef('C'), mul(num(2), a)));
            } else {
                return CONIC_NO_RESULT;
            }
            break;
        case CONIC_X_ICEPT:
            y = cn_zero();
            answer = x_intercept(code, k, x, count);
            break;
        case CONIC_Y_ICEPT:
            x = cn_zero();
            answer = y_intercept(code, k, y, count);
            break;
        default:
            return CONIC_NO_RESULT;
    }
    if (answer != CONIC_OK) return answer;
    return number_is_error(x) || number_is_error(y) ? CONIC_RANGE : CONIC_OK;
}

int conics_point_result(int command, int code, int k, BcdNumber& x, BcdNumber& y, int& count) {
    ConicPoint point{};
    const int answer = conics_point_at(command, code, k, point, count);
    // On any other answer x and y keep the caller's values, while count may already have changed.
    if (answer == CONIC_OK) {
        x = point.x;
        y = point.y;
    }
    return answer;
}

// The single-number results of a form. The value in out counts only with CONIC_OK, since it can
// already be written when CONIC_RANGE is returned.
int conics_value_result(int command, int code, BcdNumber& out) {
    const N a = coef('A');
    const N b = coef('B');
    const N one = num(1);
    switch (command) {
        case CONIC_LENGTH:
            if (polar_form(code)) {
                out = cn_abs(mul(num(2), coef('P')));
            } else if (code > 9 && code < 33) {
                return CONIC_NO_RESULT;
            } else {
                out = cn_abs(div(one, a));
            }
            break;
        case CONIC_RADIUS:
            if (code == 5 || code >= 33) {
                out = coef('R');
            } else if (code == 6) {
                const N four_a2 = mul(num(4), sq(a));
                // From the completed squares, R² = (B² + C²) ÷ 4A² − D/A. A = 1, B = −4, C = −6, D
                // = −3 gives 4 + 9 + 3 = 16, so the radius is 4.
                out = root(
                    sub(add(div(sq(b), four_a2), div(sq(coef('C')), four_a2)), div(coef('D'), a)));
            } else if (code >= 21 && code <= 23) {
                out = a;
            } else {
                return CONIC_NO_RESULT;
            }
            break;
        case CONIC_ECCENTRICITY:
            if (code <= 4 || code == 33 || code == 34) {
                out = one;
            } else if (code == 7 || code == 36) {
                if (cn_rel(a, NUMOP_EQ, b) == 1) {
                    out = cn_zero();
                } else {
                    const bool a_larger = cn_rel(a, NUMOP_GT, b) == 1;
                    // The shorter half axis over the longer keeps the ratio below 1 and the root
                    // real: 5 and 3 give 0.6 and an eccentricity of 0.8.
                    const N ratio = a_larger ? div(b, a) : div(a, b);
                    out = root(sub(one, sq(ratio)));
                    // A very flat ratio can round the result to exactly 1, which would be a
                    // parabola's value. Testing against 0 also refuses a comparison that failed.
                    if (cn_rel(out, NUMOP_EQ, one) != 0) return CONIC_RANGE;
                }
            } else if (in(code, {8, 9, 37, 38})) {
                out = root(add(one, sq(div(b, a))));
                // The same guard for hyperbolas: when B/A is so small that the sum rounds to 1,
                // the result is out of range.
                if (cn_rel(out, NUMOP_GT, one) != 1) return CONIC_RANGE;
            } else if (polar_form(code)) {
                out = coef('E');
            } else {
                return CONIC_NO_RESULT;
            }
            break;
        case CONIC_DIRECTRIX:
            if (in(code, {1, 33})) {
                out = sub(coef('H'), conics_focal_offset());
            } else if (code == 2 || code == 4) {
                out = sub(add(coef('C'), conics_vertex_shift()), conics_focal_offset());
            } else if (in(code, {3, 34})) {
                out = sub(coef('K'), conics_focal_offset());
            } else if (code >= 17 && code <= 20) {
                // The focus is at the pole and the vertex P/2 from it, so the directrix is P away
                // on the vertex's side: negative for 17 (180°) and 19 (270°).
                out = code == 17 || code == 19 ? neg(coef('P')) : coef('P');
            } else {
                return CONIC_NO_RESULT;
            }
            break;
        case CONIC_SYMMETRY:
            if (in(code, {1, 33})) {
                out = coef('K');
            } else if (code == 2 || code == 4) {
                out = conics_vertex_coord();
            } else if (in(code, {3, 34})) {
                out = coef('H');
            } else if (code >= 17 && code <= 20) {
                out = cn_zero();
            } else {
                return CONIC_NO_RESULT;
            }
            break;
        case CONIC_ASYMPTOTE:
            if (in(code, {8, 37})) {
                // Only the slope with the positive sign of the pair is given; the other asymptote
                // has its negative. Form 9 inverts the quotient because its A lies along y.
                out = div(b, a);
            } else if (in(code, {9, 38})) {
                out = div(a, b);
            } else if (code >= 28 && code <= 31) {
                const N e = coef('E');
                // The angle between an asymptote and the curve's own axis has the cosine 1/E: E =
                // 2 gives atan(√3) = 60°. Forms 30 and 31 have a vertical axis, so the angle from
                // the x-axis is the complement, 30°.
                const N angle = trig(NUMOP_ATAN, root(sub(sq(e), one)));
                out = code <= 29 ? angle : sub(quarter(1), angle);
            } else {
                return CONIC_NO_RESULT;
            }
            break;
        default:
            return CONIC_NO_RESULT;
    }
    return number_is_error(out) ? CONIC_RANGE : CONIC_OK;
}
