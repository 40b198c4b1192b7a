// W. J. Cody's rational Chebyshev approximations of erf and erfc on three ranges, and the
// inverse: a rational start (central range) or a start from sqrt(-ln(q/2)) (tails), refined by
// two Newton steps. All arithmetic runs on working numbers, every step rounded to 15 digits.
#include "value/dist/dist_erf.h"

#include <array>
#include <string_view>

#include "value/dist/dist_checks.h"
#include "value/dist/dist_work.h"

namespace {

// Evaluates erf and erfc from rational approximations and inverts erf by correcting a starting
// guess. dist_erf picks a formula by |x|: below 0.5 it forms erf directly, otherwise erfc_upper
// gives erfc(|x|) and the sign of x and the requested complement are applied afterwards.
// dist_erfinv calls dist_erf in each of its correction steps, against erf near the centre and erfc
// in the tails. The coefficient tables are parsed from decimal text on first use and then shared,
// and the polynomial loops depend on their order.
template <size_t N>
std::array<BcdWorkNumber, N> parse_all(const std::array<std::string_view, N>& texts) {
    std::array<BcdWorkNumber, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = work_num(texts[i]);
    return out;
}

// Cody's coefficients of the three ranges, rounded to 15 significant digits.
struct ErfConstants {
    // a over b serves |x| below 0.5, c over d the range up to 4, p over q the rest. The leading
    // coefficient of a, c and p is stored last. The leading coefficient of b, d and q is 1 and not
    // stored, which is why each denominator starts as the bare variable.
    std::array<BcdWorkNumber, 5> a;
    std::array<BcdWorkNumber, 4> b;
    std::array<BcdWorkNumber, 9> c;
    std::array<BcdWorkNumber, 8> d;
    std::array<BcdWorkNumber, 6> p;
    std::array<BcdWorkNumber, 5> q;
    BcdWorkNumber inv_sqrt_pi;
    BcdWorkNumber zero, half, one, two, four, sixteen;
};

const ErfConstants& erf_constants() {
    // The initializers must follow the member order: a and q have the same size, so swapping them
    // would still compile.
    static const ErfConstants k = {
        parse_all<5>({"3.16112374387057", "113.86415415105", "377.485237685302", "3209.37758913847",
                      "0.185777706184603"}),
        parse_all<4>(
            {"23.6012909523441", "244.024637934444", "1282.61652607737", "2844.23683343917"}),
        parse_all<9>({"0.56418849698867", "8.88314979438838", "66.1191906371416", "298.6351381974",
                      "881.952221241769", "1712.04761263407", "2051.07837782607", "1230.339354798",
                      "2.15311535474404E-8"}),
        parse_all<8>({"15.7449261107098", "117.693950891312", "537.18110186201", "1621.38957456669",
                      "3290.79923573346", "4362.61909014325", "3439.36767414372",
                      "1230.33935480375"}),
        parse_all<6>({"0.305326634961232", "0.360344899949804", "0.125781726111229",
                      "0.0160837851487423", "6.58749161529838E-4", "0.0163153871373021"}),
        parse_all<5>({"2.56852019228982", "1.87295284992347", "0.527905102951428",
                      "0.0605183413124413", "0.00233520497626869"}),
        work_num("0.564189583547756"),
        work_int(0),
        work_num("0.5"),
        work_int(1),
        work_int(2),
        work_int(4),
        work_int(16),
    };
    return k;
}

// The starting approximations of the inverse.
struct ErfInvConstants {
    // a over b starts the central range, c over d the tails. Here the constant term of each
    // denominator is the 1 that is not stored, so it is added at the end.
    std::array<BcdWorkNumber, 4> a, b, c;
    std::array<BcdWorkNumber, 2> d;
    BcdWorkNumber two_over_sqrt_pi, seven_tenths;
};

const ErfInvConstants& erfinv_constants() {
    static const ErfInvConstants k = {
        parse_all<4>({"0.886226899", "-1.645349621", "0.914624893", "-0.140543331"}),
        parse_all<4>({"-2.118377725", "1.442710462", "-0.329097515", "0.012229801"}),
        parse_all<4>({"-1.970840454", "-1.624906493", "3.429567803", "1.641345311"}),
        parse_all<2>({"3.5438892", "1.6370678"}),
        work_num("1.12837916709551"),
        work_num("0.7"),
    };
    return k;
}

// acc = (acc + term) * factor, the step of every polynomial below.
void horner_step(BcdWorkNumber& acc, const BcdWorkNumber& term, const BcdWorkNumber& factor) {
    // Both calls update their last argument. With acc = 3·t, term 2 and factor t, the result is
    // 3·t² + 2·t; since every step ends in a multiplication, the constant term needs a separate
    // work_add.
    number_add_alt(term, acc);
    number_mul(factor, acc);
}

// erfc(y) for 0.5 <= y (the two upper ranges); y >= 16 gives 0.
BcdWorkNumber erfc_upper(const BcdWorkNumber& y) {
    const ErfConstants& k = erf_constants();
    // At 16 the factor exp(-256) is about 7E-112, already below the 1E-99 under which
    // dist_flush_tiny gives 0.
    if (!work_lt(y, k.sixteen)) return k.zero;
    BcdWorkNumber r;
    if (work_lt(y, k.four)) {
        BcdWorkNumber num = work_mul(k.c[8], y);
        BcdWorkNumber den = y;
        // Seven steps raise both polynomials to y^8; c[7] and d[7] are the constant terms added
        // after the loop.
        for (int i = 0; i < 7; ++i) {
            horner_step(num, k.c[i], y);
            horner_step(den, k.d[i], y);
        }
        r = work_div(work_add(num, k.c[7]), work_add(den, k.d[7]));
    } else {
        // For large y the variable is 1/y², at most 1/16 here, so the fraction is a small
        // correction to 1/sqrt(pi).
        const BcdWorkNumber z = work_div(k.one, work_square(y));
        BcdWorkNumber num = work_mul(k.p[5], z);
        BcdWorkNumber den = z;
        for (int i = 0; i < 4; ++i) {
            horner_step(num, k.p[i], z);
            horner_step(den, k.q[i], z);
        }
        r = work_div(work_mul(z, work_add(num, k.p[4])), work_add(den, k.q[4]));
        r = work_div(work_sub(k.inv_sqrt_pi, r), y);
    }
    // exp(-y²) directly, without splitting y.
    return work_mul(work_exp(work_neg(work_square(y))), r);
}

// The polynomial c3·t³ + c2·t² + c1·t + c0 in Horner form.
BcdWorkNumber cubic(const std::array<BcdWorkNumber, 4>& c, const BcdWorkNumber& t) {
    BcdWorkNumber acc = work_mul(c[3], t);
    horner_step(acc, c[2], t);
    horner_step(acc, c[1], t);
    return work_add(acc, c[0]);
}

}  // namespace

uint16_t dist_erf(const BcdWorkNumber& x, int32_t complement, BcdWorkNumber& out) {
    const ErfConstants& k = erf_constants();
    if (const uint16_t code = bcd_error_code(x)) {
        out = x;
        return code;
    }
    const BcdWorkNumber y = work_abs(x);
    if (work_lt(y, k.half)) {
        const BcdWorkNumber z = work_square(x);
        BcdWorkNumber num = work_mul(k.a[4], z);
        BcdWorkNumber den = z;
        for (int i = 0; i < 3; ++i) {
            horner_step(num, k.a[i], z);
            horner_step(den, k.b[i], z);
        }
        // The factor x carries the sign, so negative arguments need no case of their own. Near 0
        // the quotient is 3209.378 / 2844.237 = 1.128379, the slope 2/sqrt(pi) of erf.
        const BcdWorkNumber r = work_div(work_mul(x, work_add(num, k.a[3])), work_add(den, k.b[3]));
        out = complement != 0 ? work_sub(k.one, r) : r;
        return bcd_error_code(out);
    }
    const BcdWorkNumber r = erfc_upper(y);
    // r belongs to |x|, so a negative x is reflected. For x = -1, r is about 0.1573, which gives
    // erfc = 2 - r = 1.8427 and erf = r - 1 = -0.8427.
    const bool negative = work_lt(x, k.zero);
    if (complement != 0) {
        out = negative ? work_sub(k.two, r) : r;
    } else {
        out = negative ? work_sub(r, k.one) : work_sub(k.one, r);
    }
    return bcd_error_code(out);
}

uint16_t dist_erfinv(BcdWorkNumber& out, const BcdWorkNumber& y, const BcdWorkNumber& area,
                     int32_t one_sided) {
    const ErfConstants& k = erf_constants();
    const ErfInvConstants& v = erfinv_constants();
    if (const uint16_t code = bcd_error_code(y)) {
        out = y;
        return code;
    }
    const bool central = work_lt(work_abs(y), v.seven_tenths);
    bool negative = false;
    BcdWorkNumber q;
    BcdWorkNumber w;
    if (central) {
        const BcdWorkNumber z = work_square(y);
        BcdWorkNumber den = work_mul(v.b[3], z);
        horner_step(den, v.b[2], z);
        horner_step(den, v.b[1], z);
        horner_step(den, v.b[0], z);
        // The factor y gives w its sign, so negative stays false on this path.
        w = work_div(work_mul(y, cubic(v.a, z)), work_add(den, k.one));
    } else {
        // q = 1 - |y| from the area itself, which keeps the digits of a small tail.
        negative = work_lt(area, k.half);
        // For a one-sided area of 1E-20, y = 2·area - 1 rounds to -1 in 15 digits and the tail is
        // lost, while q becomes 2E-20. An area of 0.99 gives q = 0.01, doubled to 0.02 = 1 - |y|.
        q = negative ? area : work_sub(k.one, area);
        if (one_sided != 0) q = work_mul(q, k.two);
        // This must come before the logarithm, which has no value at 0. The limit is a regular
        // result, so the code is 0.
        if (work_is_zero(q)) {
            negative ? dist_set_minus_limit(out) : dist_set_plus_limit(out);
            return CALC_OK;
        }
        // For q = 0.02 this is sqrt(-ln 0.01), about 2.146, and the fraction below then starts w
        // near 1.645.
        const BcdWorkNumber t = work_sqrt(work_neg(work_ln(work_mul(q, k.half))));
        BcdWorkNumber den = work_mul(v.d[1], t);
        horner_step(den, v.d[0], t);
        w = work_div(cubic(v.c, t), work_add(den, k.one));
    }
    for (int step = 0; step < 2; ++step) {
        BcdWorkNumber f;
        // In the tails erf is so close to 1 that the difference from the target would lose its
        // digits; erfc keeps them.
        dist_erf(w, central ? 0 : 1, f);
        const BcdWorkNumber e = central ? work_sub(f, y) : work_sub(f, q);
        const BcdWorkNumber slope =
            work_mul(v.two_over_sqrt_pi, work_exp(work_neg(work_square(w))));
        const BcdWorkNumber delta = work_div(e, slope);
        // erfc falls where erf rises, with a slope of the same size, so the tail correction is
        // added instead of subtracted.
        w = central ? work_sub(w, delta) : work_add(w, delta);
    }
    // The tail path solved for |w|, so the sign chosen from area is put back here.
    out = negative ? work_neg(w) : w;
    return bcd_error_code(out);
}
