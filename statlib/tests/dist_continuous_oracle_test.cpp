// The continuous distributions (normal, Student t, chi-square, F) and the special functions
// beneath them against Boost.Math, an independent implementation in double precision, over
// grids of parameters. The calculations run in 15-digit decimal arithmetic; each grid states the
// agreement it reaches. Where it is below 12 digits the reason is the method the calculations
// prescribe (an absolute tolerance in a continued fraction, a difference of two tails, 15-digit
// constants), not the oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "statlib/dist_chi_f.h"
#include "statlib/dist_entries.h"
#include "statlib/dist_gamma.h"
#include "statlib/dist_normal.h"
#include "statlib/dist_t.h"
#include "statlib/tests/dist_test_support.h"
#include "value/dist/dist_erf.h"

using namespace dist_test;
namespace bm = boost::math;

namespace {

// P(lower < X < upper) in double without cancellation: the smaller tail differences.
template <typename Dist>
double interval(const Dist& d, double lower, double upper) {
    const double median = bm::quantile(d, 0.5);
    if (lower >= median)
        return bm::cdf(bm::complement(d, lower)) - bm::cdf(bm::complement(d, upper));
    if (upper <= median) return bm::cdf(d, upper) - bm::cdf(d, lower);
    return 1 - bm::cdf(d, lower) - bm::cdf(bm::complement(d, upper));
}

NormalDistRecord normal_record(double sigma, double mu) {
    NormalDistRecord r{};
    r.sigma = S(sigma);
    r.mu = S(mu);
    return r;
}

}  // namespace

TEST(DistErfOracle, ErfAndErfcOnEveryRange) {
    Agreement erf("erf", 1e-13), erfc("erfc", 2e-12);
    for (double x = -6; x <= 6; x += 0.173) {
        BcdWorkNumber out;
        ASSERT_EQ(dist_erf(W(x), 0, out), 0);
        erf.check(D(out), bm::erf(x), args({x}));
    }
    for (double x = -3; x <= 15.9; x += 0.137) {
        BcdWorkNumber out;
        ASSERT_EQ(dist_erf(W(x), 1, out), 0);
        erfc.check(D(out), bm::erfc(x), args({x}));
    }
}

TEST(DistErfOracle, InverseErrorFunction) {
    // Two Newton steps from starts good to about 1E-7: 12 digits and more down to tails of
    // 1E-15. Beyond, the start is further off and the two fixed steps leave more: 5E-12 at
    // 1E-20, 3E-10 at 1E-30, 1E-6 at 1E-90 (the number range's end).
    Agreement central("erfinv central", 2e-13), tail("erfinv tail", 1e-12),
        far("erfinv far tail", 1e-6);
    for (double y = -0.69; y < 0.7; y += 0.023) {
        BcdWorkNumber out;
        ASSERT_EQ(dist_erfinv(out, W(y), W(y), 0), 0);
        central.check(D(out), bm::erf_inv(y), args({y}), 1e-3);
    }
    for (double area : {1e-90, 1e-40, 1e-20, 1e-15, 1e-12, 1e-5, 0.001, 0.01, 0.1, 0.14, 0.86, 0.9,
                        0.99, 0.999}) {
        BcdWorkNumber out;
        const double y = 2 * area - 1;
        ASSERT_EQ(dist_erfinv(out, W(y), W(area), 1), 0);
        // erf_inv(2a - 1) = -erfc_inv(2a), which keeps the digits of a small area.
        (area < 1e-15 ? far : tail).check(D(out), -bm::erfc_inv(2 * area), args({area}));
    }
}

TEST(DistNormalOracle, DensityProbabilityAndInverse) {
    // The inverse at an area of 1E-20 carries the inverse error function's 5E-12 (see above).
    Agreement pd("normal density", 1e-12), cd("normal probability", 5e-12),
        inv("normal inverse", 1e-12), far("normal inverse at 1E-20", 1e-10);
    for (double sigma : {0.3, 1.0, 2.5, 40.0}) {
        for (double mu : {-3.0, 0.0, 1.5}) {
            const bm::normal d(mu, sigma);
            for (double z = -9; z <= 9; z += 0.61) {
                NormalDistRecord r = normal_record(sigma, mu);
                r.x = S(mu + z * sigma);
                ASSERT_EQ(dist_normal_pd(0, r), 0);
                pd.check(D(r.density), bm::pdf(d, D(r.x)), args({D(r.x), sigma, mu}));
            }
            for (double a = -7; a <= 6; a += 1.3) {
                for (double width : {0.01, 0.7, 3.0, 12.0}) {
                    NormalDistRecord r = normal_record(sigma, mu);
                    r.lower = S(mu + a * sigma);
                    r.upper = S(mu + (a + width) * sigma);
                    ASSERT_EQ(dist_normal_cd(0, r), 0);
                    cd.check(D(r.prob), interval(d, D(r.lower), D(r.upper)),
                             args({D(r.lower), D(r.upper), sigma, mu}));
                }
            }
            // The areas are decimals; their complements are taken in long double so that the
            // oracle sees the same 1 - area as the calculation.
            const bm::normal_distribution<long double> wide(mu, sigma);
            for (const char* text :
                 {"1E-20", "1E-6", "0.01", "0.2", "0.5", "0.77", "0.95", "0.999999"}) {
                const long double area = std::strtold(text, nullptr);
                for (int32_t tail : {DIST_TAIL_LEFT, DIST_TAIL_CENTRAL, DIST_TAIL_RIGHT}) {
                    NormalDistRecord r = normal_record(sigma, mu);
                    r.area = S(text);
                    r.tail = tail;
                    ASSERT_EQ(dist_inv_normal(0, r), 0);
                    long double expected = 0;
                    if (tail == DIST_TAIL_LEFT) expected = bm::quantile(wide, area);
                    if (tail == DIST_TAIL_RIGHT) {
                        expected = bm::quantile(bm::complement(wide, area));
                    }
                    if (tail == DIST_TAIL_CENTRAL) {
                        expected = bm::quantile(bm::complement(wide, (1 - area) / 2));
                    }
                    // Relative to the spread: a bound next to μ has no relative digits of its own.
                    const std::string where =
                        std::string(text) + "," + args({double(tail), sigma, mu});
                    Agreement& a = area < 1e-15L ? far : inv;
                    a.check(D(r.inv1), double(expected), where, sigma);
                    if (tail == DIST_TAIL_CENTRAL) {
                        a.check(D(r.inv2), double(2 * mu - expected), where, sigma);
                    }
                }
            }
        }
    }
}

TEST(DistGammaOracle, LogGammaBetaAndIncompleteFunctions) {
    // ln B is a difference of ln Γ values: its error is measured against the largest of them.
    Agreement lgamma("ln gamma", 2e-13), lbeta("ln beta", 2e-13), ibeta("incomplete beta", 5e-12),
        gamma_p("incomplete gamma", 1e-12);
    for (double x : {0.01, 0.3, 0.5, 0.9, 1.5, 2.5, 3.7, 10.0, 57.5, 300.0, 1e5}) {
        BcdWorkNumber out;
        ASSERT_EQ(dist_lgamma(W(x), out), 0);
        // Near 1 and 2 ln Γ passes 0: its absolute accuracy is what the callers use.
        lgamma.check(D(out), bm::lgamma(x), args({x}), 1.0);
        for (double y : {0.5, 0.7, 4.0, 33.0}) {
            ASSERT_EQ(dist_log_beta(W(x), W(y), out), 0);
            lbeta.check(D(out), std::log(bm::beta(x, y)), args({x, y}),
                        std::max(1.0, std::fabs(bm::lgamma(x + y))));
        }
    }
    for (double a : {0.5, 1.0, 2.5, 7.0, 40.0}) {
        for (double b : {0.5, 1.5, 6.0, 25.0}) {
            for (double x = 0.02; x < 1; x += 0.07) {
                BcdWorkNumber i, rest;
                ASSERT_EQ(dist_inc_beta(W(x), W(1 - x), W(a), W(b), i, rest), 0);
                ibeta.check(D(i), bm::ibeta(a, b, x), args({a, b, x}));
                ibeta.check(D(rest), bm::ibetac(a, b, x), args({a, b, x}));
            }
        }
        for (double x : {0.1, 0.9, 2.0, 6.0, 15.0, 45.0}) {
            BcdWorkNumber p, q;
            ASSERT_EQ(dist_gamma_lower(W(a), W(x), p), 0);
            ASSERT_EQ(dist_gamma_upper(W(a), W(x), q), 0);
            gamma_p.check(D(p), bm::gamma_p(a, x), args({a, x}));
            gamma_p.check(D(q), bm::gamma_q(a, x), args({a, x}));
        }
    }
}

TEST(DistTOracle, DensityProbabilityAndInverses) {
    // The incomplete beta function's fraction stops at an absolute 7.5E-12, which is what the
    // probabilities of non-integer and large ν (and the inverses built on them) reach. The
    // critical values settle where the t probabilities do; close to a central probability of 1
    // the tails of integer ν are 0.5 minus a closed form, which keeps fewer digits.
    Agreement pd("t density", 5e-12), cd("t probability", 5e-11), inv("t inverse", 5e-11),
        critical("t critical value", 5e-11), near_one("t critical value near 1", 1e-10);
    for (double df : {1.0, 2.0, 3.0, 7.0, 2.5, 30.0, 499.0, 600.0, 12345.5, 3e6}) {
        const bm::students_t d(df);
        for (double x : {-40.0, -3.1, -0.25, 0.0, 0.08, 1.0, 2.2, 9.0, 150.0}) {
            TDistRecord r{};
            r.df = S(df);
            r.x = S(x);
            ASSERT_EQ(dist_t_pd(0, r), 0);
            pd.check(D(r.density), bm::pdf(d, x), args({x, df}));
        }
        for (auto [lower, upper] : std::vector<std::pair<double, double>>{
                 {-2, 2}, {-1, 3}, {0.5, 1.5}, {-7, -2}, {3, 30}, {-0.1, 0.1}, {0, 1e99}}) {
            TDistRecord r{};
            r.df = S(df);
            r.lower = S(lower);
            r.upper = S(upper);
            ASSERT_EQ(dist_t_cd(0, r), 0);
            cd.check(D(r.prob), interval(d, lower, upper), args({lower, upper, df}));
        }
        if (df > 1e6) continue;  // no bracket search in the normal regime: see below
        for (double area : {0.001, 0.025, 0.2, 0.45, 0.7, 0.99}) {
            TDistRecord r{};
            r.df = S(df);
            r.area = S(area);
            ASSERT_EQ(dist_inv_t(0, r), 0);
            inv.check(D(r.inv1), bm::quantile(bm::complement(d, area)), args({area, df}), 0.1);
        }
        const bm::students_t_distribution<long double> wide(df);
        for (const char* text : {"0", "0.5", "0.9", "0.95", "0.99", "0.99999"}) {
            TDistRecord r{};
            r.df = S(df);
            r.area = S(text);
            ASSERT_EQ(dist_t_quantile(r), 0);
            const long double p = std::strtold(text, nullptr);
            const double t = double(bm::quantile(bm::complement(wide, (1 - p) / 2)));
            Agreement& a = p > 0.999L ? near_one : critical;
            a.check(D(r.inv2), t, std::string(text) + "," + args({df}), 0.1);
            a.check(D(r.inv1), -t, std::string(text) + "," + args({df}), 0.1);
        }
    }
}

TEST(DistChiFOracle, DensityProbabilityAndInverses) {
    Agreement chi_pd("chi-square density", 1e-12), chi_cd("chi-square probability", 1e-12),
        chi_inv("chi-square inverse", 5e-11);
    for (double df : {1.0, 2.0, 5.0, 17.0, 80.0}) {
        const bm::chi_squared d(df);
        for (double x : {0.01, 0.5, 1.0, 3.3, 9.0, 25.0, 70.0, 140.0}) {
            ChiDistRecord r{};
            r.df = S(df);
            r.x = S(x);
            ASSERT_EQ(dist_chi_pd(0, r), 0);
            chi_pd.check(D(r.density), bm::pdf(d, x), args({x, df}));
        }
        for (auto [lower, upper] : std::vector<std::pair<double, double>>{
                 {0, 1}, {0.5, 4}, {2, 30}, {0, 1e99}, {60, 1e99}, {-5, 3}}) {
            ChiDistRecord r{};
            r.df = S(df);
            r.lower = S(lower);
            r.upper = S(upper);
            ASSERT_EQ(dist_chi_cd(0, r), 0);
            chi_cd.check(D(r.prob), interval(d, std::max(lower, 0.0), std::min(upper, 1e300)),
                         args({lower, upper, df}));
        }
        for (double area : {0.01, 0.05, 0.3, 0.5, 0.9, 0.999}) {
            ChiDistRecord r{};
            r.df = S(df);
            r.area = S(area);
            ASSERT_EQ(dist_inv_chi(0, r), 0);
            chi_inv.check(D(r.inv), bm::quantile(bm::complement(d, area)), args({area, df}));
        }
    }
    Agreement f_pd("F density", 5e-12), f_cd("F probability", 5e-12), f_inv("F inverse", 1e-12);
    for (auto [n, m] : std::vector<std::pair<double, double>>{
             {1, 1}, {2, 5}, {5, 2}, {4, 30}, {12, 7}, {60, 100}}) {
        const bm::fisher_f d(n, m);
        for (double x : {0.05, 0.5, 1.0, 2.0, 6.0, 40.0}) {
            FDistRecord r{};
            r.ndf = S(n);
            r.ddf = S(m);
            r.x = S(x);
            ASSERT_EQ(dist_f_pd(0, r), 0);
            f_pd.check(D(r.density), bm::pdf(d, x), args({x, n, m}));
        }
        for (auto [lower, upper] : std::vector<std::pair<double, double>>{
                 {0, 1}, {0.5, 2}, {3, 1e99}, {-1, 0.2}, {1.5, 1.6}}) {
            FDistRecord r{};
            r.ndf = S(n);
            r.ddf = S(m);
            r.lower = S(lower);
            r.upper = S(upper);
            ASSERT_EQ(dist_f_cd(0, r), 0);
            f_cd.check(D(r.prob), interval(d, std::max(lower, 0.0), std::min(upper, 1e300)),
                       args({lower, upper, n, m}));
        }
        for (double area : {0.01, 0.1, 0.5, 0.95}) {
            FDistRecord r{};
            r.ndf = S(n);
            r.ddf = S(m);
            r.area = S(area);
            ASSERT_EQ(dist_inv_f(0, r), 0);
            f_inv.check(D(r.inv), bm::quantile(bm::complement(d, area)), args({area, n, m}));
        }
    }
}
