/*
 * Reduces linear equations by elimination and quadratic ones to the formula for two roots. The
 * circle and cone entries fill only the quadric and the v values, then hand over to the
 * linear-quadric solver, which needs the caller's equations already in rows 1 and 2. That solver
 * reorders the unknowns to get large pivots, expresses them through one parameter t, puts them
 * into the quadric, solves the resulting quadratic and undoes the reordering in both solutions. It
 * changes the system record, so the equations must be filled in again before another call.
 */
#include "apps/geometry/kernel/geo_solve.h"

#include <utility>

#include "apps/geometry/kernel/geo_ops.h"

using namespace geo_ops;

namespace {

const GeoNum& pivot_floor() {
    static const GeoNum value = geo_num_from_text("1E-30");
    return value;
}

}  // namespace

int geo_solve_linear3(GeoNum x[3], int& singular, GeoNum a[3][3], GeoNum b[3]) {
    singular = 0;
    // Two passes are enough: they clear column 0 below row 0 and column 1 below row 1, which
    // leaves an upper triangle.
    for (int i = 0; i < 2; ++i) {
        int found = i;
        GeoNum best = abs(a[i][i]);
        for (int r = i + 1; r < 3; ++r) {
            if (abs(a[r][i]) > best) {
                best = abs(a[r][i]);
                found = r;
            }
        }
        if (best < pivot_floor()) {
            singular = 1;
            return 1;
        }
        if (found != i) {
            // Columns left of i are skipped because back substitution reads only the diagonal and
            // what lies to its right.
            for (int c = i; c < 3; ++c) std::swap(a[i][c], a[found][c]);
            std::swap(b[i], b[found]);
        }
        // With f the negated reciprocal of the pivot, adding g times the pivot row cancels the
        // entry below it: pivot 2 and entry 4 give f = -0.5 and g = -2. The cancelled entry is not
        // stored as zero.
        const GeoNum f = -geo_num_reciprocal(a[i][i]);
        for (int r = i + 1; r < 3; ++r) {
            const GeoNum g = a[r][i] * f;
            b[r] = g * b[i] + b[r];
            for (int c = i + 1; c < 3; ++c) a[r][c] = g * a[i][c] + a[r][c];
        }
    }
    for (int i = 2; i >= 0; --i) {
        GeoNum s = GEO_ZERO;
        for (int c = i + 1; c < 3; ++c) s = s + a[i][c] * x[c];
        // A diagonal below GEO_TOLERANCE gives its unknown the value 0 instead of a huge quotient,
        // and the call still returns 0.
        x[i] = abs(a[i][i]) < GEO_TOLERANCE ? GEO_ZERO : (b[i] - s) / a[i][i];
    }
    return 0;
}

// Works on local copies, since the elimination overwrites its input and these rows are const.
int geo_solve_linear3(GeoNum x[3], int& singular, const GeoLine rows[3], const GeoNum rhs[3]) {
    GeoNum a[3][3];
    GeoNum b[3];
    for (int i = 0; i < 3; ++i) {
        a[i][0] = rows[i].a;
        a[i][1] = rows[i].b;
        a[i][2] = rows[i].c;
        b[i] = rhs[i];
    }
    return geo_solve_linear3(x, singular, a, b);
}

int geo_solve_quadratic(GeoNum& t1, GeoNum& t2, const GeoNum& a, const GeoNum& b, const GeoNum& c) {
    if (abs(a) > GEO_TOLERANCE) {
        // For t^2 - 3t + 2 = 0 this gives d = 1 and h = 0.5, hence s = 1, t1 = 2 and t2 = 1. With
        // a negative a, h is negative too and t1 is the smaller root.
        const GeoNum d = b * b - num(4) * a * c;
        const GeoNum h = GEO_HALF / a;
        if (d < -(GEO_TOLERANCE * abs(b))) return 0;
        // A discriminant below the tolerance in size, or negative but inside the rejection
        // bound (which grows with |b|), is a double root: its square root would be undefined.
        if (abs(d) < GEO_TOLERANCE || is_negative(d)) {
            // t2 keeps its old value here, so a caller that uses both must copy t1 itself, as
            // geo_solve_linear_quadric does.
            t1 = (-b) * h;
            return 1;
        }
        const GeoNum s = sqrt(d);
        t1 = (s + (-b)) * h;
        t2 = ((-b) - s) * h;
        return 2;
    }
    if (abs(b) > GEO_TOLERANCE) {
        t1 = (-c) / b;
    } else {
        t1 = GEO_ZERO;
    }
    t2 = t1;
    return 1;
}

namespace {

// Renaming unknowns i and j takes both a row and a column exchange; one alone would pair the mixed
// terms with the wrong unknowns. The loops run to n + 1 so that the linear terms move along.
void swap_quadric(GeoQuadricSystem& s, int n, int i, int j) {
    for (int c = 1; c <= n + 1; ++c) std::swap(s.q[i][c], s.q[j][c]);
    for (int r = 1; r <= n + 1; ++r) std::swap(s.q[r][i], s.q[r][j]);
}

}  // namespace

int geo_solve_linear_quadric(GeoNum s1[5], int& singular, int n, GeoQuadricSystem& system,
                             GeoNum s2[5], int k) {
    GeoQuadricSystem& s = system;
    singular = 0;
    const int m = n - k - 1;
    GeoNum p[6];
    GeoNum q0[6];
    for (int i = 0; i < 6; ++i) p[i] = q0[i] = GEO_ZERO;
    std::pair<int, int> log[8];
    int logged = 0;

    // Clears the columns below rows 1 to m - 1; the pivot of row m is chosen separately
    // afterwards.
    for (int j = 1; j <= m - 1; ++j) {
        GeoNum best = GEO_ZERO;
        int pr = 0;
        int pc = 0;
        for (int row = j; row <= m; ++row) {
            for (int col = row; col <= n; ++col) {
                if (abs(s.m[row][col]) > best) {
                    best = abs(s.m[row][col]);
                    pr = row;
                    pc = col;
                }
            }
        }
        if (best < GEO_TOLERANCE) {
            singular = 1;
            return 0;
        }
        // A column exchange renames two unknowns, so v and the quadric must follow it, and the
        // pair is logged to be undone in the solutions.
        if (pc != j) {
            log[logged++] = {pc, j};
            for (int r = 1; r <= m; ++r) std::swap(s.m[r][pc], s.m[r][j]);
            std::swap(s.v[pc], s.v[j]);
            swap_quadric(s, n, pc, j);
        }
        for (int c = j; c <= n; ++c) std::swap(s.m[pr][c], s.m[j][c]);
        std::swap(s.b[pr], s.b[j]);
        // Column j below the pivot keeps its numbers: they are the multipliers for b and for the
        // columns to the right.
        for (int r = j + 1; r <= m; ++r) s.b[r] = s.b[r] - (s.m[r][j] * s.b[j]) / s.m[j][j];
        for (int c = j + 1; c <= n; ++c) {
            const GeoNum f = s.m[j][c] / s.m[j][j];
            for (int r = j + 1; r <= m; ++r) s.m[r][c] = s.m[r][c] - s.m[r][j] * f;
        }
    }

    // Moves the k + 1 smallest coefficients of the last equation to the last columns, leaving the
    // largest at column m as its pivot. With n = 3, k = 0 and coefficients 1 and 5 in columns 2
    // and 3, the two change places: 5 becomes the pivot and the other unknown the parameter.
    for (int step = 1; step <= k + 1; ++step) {
        const int tc = n - step + 1;
        GeoNum magnitude[5];
        int column[5];
        for (int c = 1; c <= n; ++c) {
            magnitude[c] = abs(s.m[m][c]);
            column[c] = c;
        }
        // Each pass carries the smallest remaining value to the right, so after these passes
        // position n - step + 1 names the column to move. Only the copies are sorted.
        for (int pass = 1; pass <= step; ++pass) {
            for (int at = m; at <= n - pass; ++at) {
                if (magnitude[at] < magnitude[at + 1]) {
                    std::swap(magnitude[at], magnitude[at + 1]);
                    std::swap(column[at], column[at + 1]);
                }
            }
        }
        const int cc = column[n - step + 1];
        if (cc != tc) {
            log[logged++] = {cc, tc};
            for (int r = 1; r <= m; ++r) std::swap(s.m[r][cc], s.m[r][tc]);
        }
        std::swap(s.v[cc], s.v[tc]);
        swap_quadric(s, n, cc, tc);
    }

    // Each unknown is written as p[i] t + q0[i]. The homogeneous coordinate is the constant 1, a
    // set-aside unknown is its constant v, unknown n - k is t itself, and the others follow from
    // the triangle, last row first.
    p[n + 1] = GEO_ZERO;
    q0[n + 1] = GEO_ONE;
    if (k > 0) {
        for (int i = n - k; i <= n; ++i) {
            p[i] = GEO_ZERO;
            q0[i] = s.v[i];
        }
    }
    p[n - k] = GEO_ONE;
    q0[n - k] = GEO_ZERO;
    for (int h = m; h >= 1; --h) {
        if (abs(s.m[h][h]) < GEO_TOLERANCE) {
            singular = 1;
            return 0;
        }
        p[h] = GEO_ZERO;
        q0[h] = s.b[h] / s.m[h][h];
        for (int c = h + 1; c <= n; ++c) {
            p[h] = p[h] - (s.m[h][c] * p[c]) / s.m[h][h];
            q0[h] = q0[h] - (s.m[h][c] * q0[c]) / s.m[h][h];
        }
    }

    // Collects the quadric as qa t^2 + qb t + qc. Both cross products go into qb, so q need not be
    // symmetric.
    GeoNum qa = GEO_ZERO;
    GeoNum qb = GEO_ZERO;
    GeoNum qc = GEO_ZERO;
    for (int i = 1; i <= n + 1; ++i) {
        for (int j = 1; j <= n + 1; ++j) {
            qa = qa + s.q[i][j] * p[i] * p[j];
            qb = qb + s.q[i][j] * (p[j] * q0[i] + p[i] * q0[j]);
            qc = qc + s.q[i][j] * q0[i] * q0[j];
        }
    }
    const int count = geo_solve_quadratic(s1[n - k], s2[n - k], qa, qb, qc);
    if (count == 1) s2[n - k] = s1[n - k];
    // With a count of 0 the arrays are still written, from a t that was never set, so callers must
    // go by the return value.
    for (int i = n - k + 1; i <= n; ++i) {
        s1[i] = s.v[i];
        s2[i] = s.v[i];
    }
    for (GeoNum* sol : {s1, s2}) {
        for (int h = m; h >= 1; --h) {
            GeoNum sum = GEO_ZERO;
            for (int c = h + 1; c <= n; ++c) sum = sum + s.m[h][c] * sol[c];
            sol[h] = (s.b[h] - sum) / s.m[h][h];
        }
        // The exchanges are undone last first, because a later one acts on positions that earlier
        // ones had already changed.
        for (int i = logged - 1; i >= 0; --i) std::swap(sol[log[i].first], sol[log[i].second]);
    }
    return count;
}

// Expands the circle into the matrix: each linear term is split in half over row 4 and column 4.
// For p = (1, 2) and r = 3, q[1][4] = -1, q[2][4] = -2 and q[4][4] = 1 + 4 - 9 = -4. The third
// unknown is absent from the quadric, and the caller's p[3] is overwritten with zero.
int geo_solve_with_circle(GeoQuadricSystem& system, GeoNum s1[5], GeoNum s2[5], int& singular,
                          GeoNum p[5], const GeoNum& r) {
    for (auto& row : system.q) {
        for (GeoNum& x : row) x = GEO_ZERO;
    }
    system.q[1][1] = GEO_ONE;
    system.q[2][2] = GEO_ONE;
    for (int i = 1; i <= 2; ++i) {
        system.q[i][4] = -p[i];
        system.q[4][i] = -p[i];
    }
    system.q[4][4] = (GEO_ZERO + p[1] * p[1] + p[2] * p[2]) - r * r;
    p[3] = GEO_ZERO;
    for (int i = 1; i <= 3; ++i) system.v[i] = p[i];
    return geo_solve_linear_quadric(s1, singular, 3, system, s2, 0);
}

// Same expansion with a sign for each square. The third is negative, so q[3][3] = -1, q[3][4] =
// +p[3], and p[3]^2 is subtracted from the constant.
int geo_solve_with_cone(GeoQuadricSystem& system, GeoNum s1[5], GeoNum s2[5], int& singular,
                        GeoNum p[5], const GeoNum& r) {
    for (auto& row : system.q) {
        for (GeoNum& x : row) x = GEO_ZERO;
    }
    const GeoNum sign[4] = {GEO_ZERO, GEO_ONE, GEO_ONE, GEO_MINUS_ONE};
    GeoNum constant = GEO_ZERO;
    for (int i = 1; i <= 3; ++i) {
        system.q[i][i] = sign[i];
        system.q[i][4] = -(sign[i] * p[i]);
        system.q[4][i] = system.q[i][4];
        constant = constant + sign[i] * p[i] * p[i];
    }
    system.q[4][4] = constant - r * r;
    for (int i = 1; i <= 3; ++i) system.v[i] = p[i];
    return geo_solve_linear_quadric(s1, singular, 3, system, s2, 0);
}
