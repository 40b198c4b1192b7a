// The analysis of the rectangular and parametric forms. Every intermediate value has its
// round-off tail removed before it is used again.
#include "apps/conics/conics_analysis.h"

#include <initializer_list>
#include <utility>

#include "apps/conics/conics_numbers.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "storage/mcs_items.h"
#include "value/calc_numbers.h"
#include "value/value.h"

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

// 1 ÷ (4A), −B ÷ (2A) and C − B² ÷ (4A) of the parabolas.
N focal_offset() {
    return div(num(1), mul(num(4), coef('A')));
}
N vertex_coord() {
    return neg(div(coef('B'), mul(num(2), coef('A'))));
}
N vertex_shift() {
    return sub(coef('C'), div(sq(coef('B')), mul(num(4), coef('A'))));
}

// A square-root case: *count from the radicand's sign, the result centre ∓ scale·√radicand.
int root_case(const N& radicand, const N& centre, const N& scale, int k, N& out, int& count) {
    if (number_is_error(radicand)) return CONIC_RANGE;
    const int negative = cn_rel(radicand, NUMOP_LT, cn_zero());
    if (negative < 0) return CONIC_RANGE;
    if (negative == 1) return CONIC_NOT_FOUND;
    if (cn_is_zero(radicand)) {
        count = 1;
        out = centre;
        return CONIC_OK;
    }
    count = 2;
    const N d = mul(scale, root(radicand));
    out = k == 1 ? sub(centre, d) : add(centre, d);
    return CONIC_OK;
}

int x_intercept(int code, int k, N& x, int& count) {
    const N a = coef('A');
    const N b = coef('B');
    const N h = coef('H');
    const N kk = coef('K');
    const N one = num(1);
    if (in(code, {1, 33})) {
        x = add(mul(a, sq(kk)), h);
    } else if (code == 2) {
        x = coef('C');
    } else if (in(code, {3, 34})) {
        return root_case(neg(div(kk, a)), h, one, k, x, count);
    } else if (in(code, {5, 35})) {
        return root_case(sub(sq(coef('R')), sq(kk)), h, one, k, x, count);
    } else if (code == 4 || code == 6) {
        const N last = coef(code == 4 ? 'C' : 'D');
        const N two_a = mul(num(2), a);
        return root_case(sub(sq(b), mul(mul(num(4), a), last)), neg(div(b, two_a)), div(one, two_a),
                         k, x, count);
    } else if (in(code, {7, 36})) {
        const N r = sub(sq(b), sq(kk));
        return root_case(div(r, sq(b)), h, a, k, x, count);
    } else if (in(code, {8, 37})) {
        count = 2;
        const N d = mul(a, root(add(one, div(sq(kk), sq(b)))));
        x = k == 1 ? sub(h, d) : add(h, d);
    } else if (in(code, {9, 38})) {
        const N r = sub(sq(kk), sq(a));
        return root_case(div(r, sq(a)), h, b, k, x, count);
    } else {
        return CONIC_NO_RESULT;
    }
    return CONIC_OK;
}

int y_intercept(int code, int k, N& y, int& count) {
    const N a = coef('A');
    const N b = coef('B');
    const N h = coef('H');
    const N kk = coef('K');
    const N one = num(1);
    if (in(code, {1, 33})) {
        return root_case(neg(div(h, a)), kk, one, k, y, count);
    } else if (in(code, {5, 35})) {
        return root_case(sub(sq(coef('R')), sq(h)), kk, one, k, y, count);
    } else if (code == 2 || code == 6) {
        const N lin = code == 2 ? b : coef('C');
        const N last = coef(code == 2 ? 'C' : 'D');
        const N two_a = mul(num(2), a);
        return root_case(sub(sq(lin), mul(mul(num(4), a), last)), neg(div(lin, two_a)),
                         div(one, two_a), k, y, count);
    } else if (in(code, {3, 34})) {
        y = add(mul(a, sq(h)), kk);
    } else if (code == 4) {
        y = coef('C');
    } else if (in(code, {7, 36})) {
        return root_case(div(sub(sq(a), sq(h)), sq(a)), kk, b, k, y, count);
    } else if (in(code, {8, 37})) {
        return root_case(div(sub(sq(h), sq(a)), sq(a)), kk, b, k, y, count);
    } else if (in(code, {9, 38})) {
        count = 2;
        const N d = mul(a, root(add(one, div(sq(h), sq(b)))));
        y = k == 1 ? sub(kk, d) : add(kk, d);
    } else {
        return CONIC_NO_RESULT;
    }
    return CONIC_OK;
}

// The polar parabolas 17..20 (R = EP ÷ (1 ∓ E trig θ) with E = 1) meet the axes at r = P ÷ 2
// on their own axis and r = P across it; the pole is their focus.
int polar_parabola(int command, int code, int k, N& x, N& y, int& count) {
    const N p = coef('P');
    const N half = div(p, num(2));
    const bool on_x = code == 17 || code == 18;  // the axis of the curve
    const bool minus = code == 17 || code == 19;
    x = cn_zero();
    y = cn_zero();
    if (command == CONIC_FOCUS) return CONIC_OK;
    const bool own_axis = command == CONIC_VERTEX || (command == CONIC_X_ICEPT) == on_x;
    if (command != CONIC_VERTEX && command != CONIC_X_ICEPT && command != CONIC_Y_ICEPT) {
        return CONIC_NO_RESULT;
    }
    if (own_axis) {
        (on_x ? x : y) = minus ? neg(half) : half;
    } else {
        count = 2;
        (on_x ? y : x) = k == 1 ? p : neg(p);
    }
    return CONIC_OK;
}

// The point at distance r from the pole in quarter turn q (0 along +X, 1 +Y, 2 −X, 3 −Y).
void at_quarter(const N& r, int q, N& x, N& y) {
    x = q == 0 ? r : q == 2 ? neg(r) : cn_zero();
    y = q == 1 ? r : q == 3 ? neg(r) : cn_zero();
}

// The polar ellipses 24..27 and hyperbolas 28..31: the second focus (the pole is the first),
// the centre and the hyperbola's vertices, all on the curve's axis.
int polar_conic(int command, int code, int k, N& x, N& y, int& count) {
    const N e = coef('E');
    const N p = coef('P');
    const N one = num(1);
    const N e2 = sq(e);
    const N den = sub(one, e2);
    const int form = (code - 24) % 4;  // 0 −cos, 1 +cos, 2 −sin, 3 +sin
    const bool hyperbola = code >= 28;
    if (command == CONIC_FOCUS) {
        count = 2;
        if (k == 1) {
            x = y = cn_zero();
            return CONIC_OK;
        }
        const int q[4] = {0, 2, 1, 3};
        at_quarter(div(mul(num(2), mul(e2, p)), den), q[form], x, y);
        return CONIC_OK;
    }
    if (command == CONIC_CENTER) {
        const N r = div(mul(e2, p), den);
        const int q_ellipse[4] = {0, 2, 1, 3};
        const int q_hyperbola[4] = {2, 0, 3, 1};
        at_quarter(hyperbola ? neg(r) : r, hyperbola ? q_hyperbola[form] : q_ellipse[form], x, y);
        return CONIC_OK;
    }
    if (command == CONIC_VERTEX && hyperbola) {
        count = 2;
        const N ep = mul(e, p);
        const N r = k == 1 ? div(mul(ep, sub(one, e)), den) : neg(div(mul(ep, add(one, e)), den));
        const int q[4] = {2, 0, 3, 1};
        at_quarter(r, q[form], x, y);
        return CONIC_OK;
    }
    return CONIC_NO_RESULT;
}

}  // namespace

int conics_point_result(int command, int code, int k, BcdNumber& x, BcdNumber& y, int& count) {
    count = 1;
    const N a = coef('A');
    const N b = coef('B');
    const N h = coef('H');
    const N kk = coef('K');
    int answer = CONIC_OK;
    if (code >= 17 && code <= 20) {
        answer = polar_parabola(command, code, k, x, y, count);
        if (answer != CONIC_OK) return answer;
        return number_is_error(x) || number_is_error(y) ? CONIC_RANGE : CONIC_OK;
    }
    if (code >= 24 && code <= 31) {
        answer = polar_conic(command, code, k, x, y, count);
        if (answer != CONIC_OK) return answer;
        return number_is_error(x) || number_is_error(y) ? CONIC_RANGE : CONIC_OK;
    }
    if (command == CONIC_CENTER && (code == 21 || code == 22)) {
        x = code == 21 ? a : cn_zero();
        y = code == 22 ? a : cn_zero();
        return number_is_error(a) ? CONIC_RANGE : CONIC_OK;
    }
    switch (command) {
        case CONIC_FOCUS:
            if (in(code, {1, 33})) {
                x = add(h, focal_offset());
                y = kk;
            } else if (code == 2 || code == 4) {
                x = add(vertex_shift(), focal_offset());
                y = vertex_coord();
                if (code == 4) std::swap(x, y);
            } else if (in(code, {3, 34})) {
                x = h;
                y = add(kk, focal_offset());
            } else if (in(code, {7, 8, 9, 36, 37, 38})) {
                count = 2;
                const bool ellipse = code == 7 || code == 36;
                N f = ellipse ? root(cn_abs(sub(sq(a), sq(b)))) : root(add(sq(a), sq(b)));
                if (k == 2) f = neg(f);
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
                x = vertex_shift();
                y = vertex_coord();
                if (code == 4) std::swap(x, y);
            } else if (in(code, {7, 36})) {
                count = 4;
                x = k == 1 ? add(h, a) : k == 3 ? sub(h, a) : h;
                y = k == 2 ? add(kk, b) : k == 4 ? sub(kk, b) : kk;
            } else if (in(code, {8, 37})) {
                count = 2;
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

int conics_value_result(int command, int code, BcdNumber& out) {
    const N a = coef('A');
    const N b = coef('B');
    const N one = num(1);
    switch (command) {
        case CONIC_LENGTH:
            if (code >= 17 && code <= 31) {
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
                    const N ratio = a_larger ? div(b, a) : div(a, b);
                    out = root(sub(one, sq(ratio)));
                    if (cn_rel(out, NUMOP_EQ, one) != 0) return CONIC_RANGE;
                }
            } else if (in(code, {8, 9, 37, 38})) {
                out = root(add(one, sq(div(b, a))));
                if (cn_rel(out, NUMOP_GT, one) != 1) return CONIC_RANGE;
            } else if (code >= 17 && code <= 31) {
                out = coef('E');
            } else {
                return CONIC_NO_RESULT;
            }
            break;
        case CONIC_DIRECTRIX:
            if (in(code, {1, 33})) {
                out = sub(coef('H'), focal_offset());
            } else if (code == 2 || code == 4) {
                out = sub(vertex_shift(), focal_offset());
            } else if (in(code, {3, 34})) {
                out = sub(coef('K'), focal_offset());
            } else if (code >= 17 && code <= 20) {
                out = code == 17 || code == 19 ? neg(coef('P')) : coef('P');
            } else {
                return CONIC_NO_RESULT;
            }
            break;
        case CONIC_SYMMETRY:
            if (in(code, {1, 33})) {
                out = coef('K');
            } else if (code == 2 || code == 4) {
                out = vertex_coord();
            } else if (in(code, {3, 34})) {
                out = coef('H');
            } else if (code >= 17 && code <= 20) {
                out = cn_zero();
            } else {
                return CONIC_NO_RESULT;
            }
            break;
        default:
            return CONIC_NO_RESULT;
    }
    return number_is_error(out) ? CONIC_RANGE : CONIC_OK;
}
