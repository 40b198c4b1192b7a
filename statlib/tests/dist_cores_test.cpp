// The edge cases of the distribution cores: the ends of every inverse, the guards and shortcuts,
// argument errors, the second result of the discrete inverses, and the faults this library
// mends (ln Γ of a negative argument, the critical t values in the band where the normal start
// has no root, the bounded hypergeometric inverse, the upper tails of the chi-square and the
// t tail of large ν).
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "base/busy.h"
#include "base/system_state.h"
#include "statlib/dist_chi_f.h"
#include "statlib/dist_discrete.h"
#include "statlib/dist_discrete_inv.h"
#include "statlib/dist_entries.h"
#include "statlib/dist_gamma.h"
#include "statlib/dist_hypergeo.h"
#include "statlib/dist_normal.h"
#include "statlib/dist_t.h"
#include "statlib/tests/dist_test_support.h"
#include "value/dist/dist_erf.h"
#include "value/dist/dist_work.h"

using namespace dist_test;
namespace bm = boost::math;

namespace {

NormalDistRecord normal_from_texts(const char* sigma, const char* mu) {
    NormalDistRecord r{};
    r.sigma = S(std::string(sigma));
    r.mu = S(std::string(mu));
    return r;
}

}  // namespace

TEST(DistErfInverse, TailsReadTheAreaAndMirror) {
    BcdWorkNumber right, left;
    // One-sided: area 0.9 and 0.1 both give q = 0.2, with opposite signs.
    ASSERT_EQ(dist_erfinv(right, W("0.8"), W("0.9"), 1), 0);
    ASSERT_EQ(dist_erfinv(left, W("-0.8"), W("0.1"), 1), 0);
    EXPECT_GT(D(right), 0);
    EXPECT_TRUE(work_eq(right, work_neg(left)));
    EXPECT_NEAR(D(right), 0.9061938024368232, 1e-14);
    // At |y| = 0.7 the tail formula takes over; both sides of it agree.
    BcdWorkNumber below, at;
    dist_erfinv(below, W("0.699999999999999"), W("0.699999999999999"), 0);
    dist_erfinv(at, W("0.7"), W("0.7"), 0);
    EXPECT_NEAR(D(at), 0.7328690779592167, 1e-12);
    EXPECT_NEAR(D(below), D(at), 1e-12);
    // Nothing left in the tail: the limits.
    BcdWorkNumber limit;
    dist_erfinv(limit, W("1"), W("1"), 0);
    EXPECT_TRUE(same(limit, "9.99E99"));
}

TEST(DistNormalInverse, EndsLimitsAndErrors) {
    struct Case {
        const char* area;
        int32_t tail;
        const char* inv1;
        const char* inv2;
    };
    const Case cases[] = {
        {"1", DIST_TAIL_LEFT, "9.99E99", "0"},           {"1", DIST_TAIL_RIGHT, "-9.99E99", "0"},
        {"1", DIST_TAIL_CENTRAL, "9.99E99", "-9.99E99"}, {"0", DIST_TAIL_LEFT, "-9.99E99", "0"},
        {"0", DIST_TAIL_RIGHT, "9.99E99", "0"},          {"0", DIST_TAIL_CENTRAL, "3", "3"},
    };
    for (const Case& c : cases) {
        NormalDistRecord r = normal_from_texts("2", "3");
        r.area = S(std::string(c.area));
        r.tail = c.tail;
        ASSERT_EQ(dist_inv_normal(0, r), 0);
        EXPECT_TRUE(same(r.inv1, c.inv1)) << c.area << " " << c.tail;
        EXPECT_TRUE(same(r.inv2, c.inv2)) << c.area << " " << c.tail;
    }
    NormalDistRecord r = normal_from_texts("1", "0");
    r.area = S("0.95");
    r.tail = DIST_TAIL_CENTRAL;
    ASSERT_EQ(dist_inv_normal(0, r), 0);
    EXPECT_TRUE(same(r.inv1, "1.95996398454005"));
    EXPECT_TRUE(same(r.inv2, "-1.95996398454005"));
    // A bound beyond the number range is the limit, not an error.
    r = normal_from_texts("1E98", "9.98E99");
    r.area = S("0.999");
    r.tail = DIST_TAIL_LEFT;
    ASSERT_EQ(dist_inv_normal(0, r), 0);
    EXPECT_TRUE(same(r.inv1, "9.99E99"));
    r = normal_from_texts("1E99", "0");
    r.area = S("1E-30");
    r.tail = DIST_TAIL_LEFT;
    ASSERT_EQ(dist_inv_normal(0, r), 0);
    EXPECT_TRUE(same(r.inv1, "-9.99E99"));
    // Central, both bounds far below the range (mu = -9.995E99, delta = 1.96): each bound takes
    // the limit on its own side, so the upper bound is -9.99E99 and not +9.99E99.
    r = normal_from_texts("1", "-9.995E99");
    r.area = S("0.95");
    r.tail = DIST_TAIL_CENTRAL;
    ASSERT_EQ(dist_inv_normal(0, r), 0);
    EXPECT_TRUE(same(r.inv1, "-9.99E99"));
    EXPECT_TRUE(same(r.inv2, "-9.99E99"));

    r = normal_from_texts("0", "0");
    r.area = S("0.5");
    EXPECT_EQ(dist_inv_normal(0, r), CALC_ERR_DOMAIN);
    r = normal_from_texts("1", "0");
    r.area = S("1.2");
    EXPECT_EQ(dist_inv_normal(0, r), CALC_ERR_DOMAIN);
    r.area.bytes[0] = 0xF0;
    r.area.bytes[1] = 25;
    EXPECT_EQ(dist_inv_normal(0, r), 25);
}

TEST(DistNormalInverse, DirectModeOfTheIntervals) {
    // The Z intervals pass the erf target itself: 0.95 as the target of a right tail gives the
    // central bound's size with the right tail's sign.
    NormalDistRecord r = normal_from_texts("1", "0");
    r.area = S("0.95");
    r.tail = DIST_TAIL_RIGHT;
    BcdNumber target = S("0.95");
    ASSERT_EQ(dist_inv_normal_direct(target, r), 0);
    EXPECT_TRUE(same(r.inv1, "-1.95996398454005"));
    EXPECT_TRUE(same(target, "0.95"));
}

TEST(DistGamma, StatedValuesAndEdges) {
    BcdWorkNumber out;
    ASSERT_EQ(dist_log_beta(W("0.5"), W("0.5"), out), 0);
    EXPECT_NEAR(D(out), std::log(M_PI), 1e-14);
    BcdWorkNumber half;
    dist_log_beta_half(W("0.5"), half);
    EXPECT_TRUE(work_eq(out, half));

    BcdWorkNumber i, rest;
    ASSERT_EQ(dist_inc_beta(W("0"), W("1"), W("2"), W("3"), i, rest), 0);
    EXPECT_TRUE(same(i, "0") && same(rest, "1"));
    ASSERT_EQ(dist_inc_beta(W("1"), W("0"), W("2"), W("3"), i, rest), 0);
    EXPECT_TRUE(same(i, "1") && same(rest, "0"));
    EXPECT_EQ(dist_inc_beta(W("0.3"), W("0.7000000000002"), W("2"), W("3"), i, rest),
              CALC_ERR_MATH);
    EXPECT_EQ(bcd_error_code(i), CALC_ERR_MATH);
    EXPECT_EQ(dist_inc_beta(W("0.3"), W("0.7"), W("0"), W("3"), i, rest), CALC_ERR_DOMAIN);
    EXPECT_EQ(dist_inc_beta(W("1.3"), W("-0.3"), W("1"), W("3"), i, rest), CALC_ERR_DOMAIN);

    // ln Γ of a negative argument is refused (an error, not a sentinel value with success).
    EXPECT_EQ(dist_lgamma(W("-2.5"), out), CALC_ERR_DOMAIN);
    EXPECT_EQ(bcd_error_code(out), CALC_ERR_DOMAIN);
    EXPECT_NE(dist_lgamma(W("0"), out), 0);
    EXPECT_EQ(dist_lgamma(error_work(25), out), 25);

    // The asymptotic series from 2x > 30 on and the ln Γ difference up to it meet smoothly.
    BcdWorkNumber at15, at16;
    dist_log_beta_half(W("15"), at15);
    dist_log_beta_half(W("16"), at16);
    EXPECT_NEAR(D(at15), std::lgamma(15.0) + 0.5 * std::log(M_PI) - std::lgamma(15.5), 5e-13);
    EXPECT_NEAR(D(at16), std::lgamma(16.0) + 0.5 * std::log(M_PI) - std::lgamma(16.5), 5e-13);
}

TEST(DistT, StatedValuesAndEnds) {
    TDistRecord r{};
    r.df = S("1");
    r.lower = S("-1E99");
    r.upper = S("1E99");
    ASSERT_EQ(dist_t_cd(0, r), 0);
    EXPECT_TRUE(same(r.prob, "1"));
    EXPECT_TRUE(same(r.inv1, "-1E99"));  // the bounds are kept as the standardized bounds
    EXPECT_TRUE(same(r.inv2, "1E99"));

    for (const char* df : {"1", "2.5", "600", "3000000"}) {
        TDistRecord inv{};
        inv.df = S(std::string(df));
        inv.area = S("0.5");
        ASSERT_EQ(dist_inv_t(0, inv), 0);
        EXPECT_TRUE(same(inv.inv1, "0")) << df;
        inv.area = S("0");
        ASSERT_EQ(dist_inv_t(0, inv), 0);
        EXPECT_TRUE(same(inv.inv1, "9.99E99")) << df;
        inv.area = S("1");
        ASSERT_EQ(dist_inv_t(0, inv), 0);
        EXPECT_TRUE(same(inv.inv1, "-9.99E99")) << df;
        inv.area = S("0.3");
        ASSERT_EQ(dist_inv_t(0, inv), 0);
        const BcdNumber upper = inv.inv1;
        inv.area = S("0.7");
        ASSERT_EQ(dist_inv_t(0, inv), 0);
        EXPECT_EQ(D(inv.inv1), -D(upper)) << df;
    }

    TDistRecord critical{};
    critical.df = S("7");
    critical.area = S("0");
    ASSERT_EQ(dist_t_quantile(critical), 0);
    EXPECT_TRUE(same(critical.inv1, "0") && same(critical.inv2, "0"));
    critical.df = S("2");
    critical.area = S("0.9");
    ASSERT_EQ(dist_t_quantile(critical), 0);
    EXPECT_NEAR(D(critical.inv2), 0.9 * std::sqrt(2 / (1 - 0.81)), 1e-13);

    TDistRecord bad{};
    bad.df = S("0");
    bad.x = S("1");
    EXPECT_EQ(dist_t_pd(0, bad), CALC_ERR_DOMAIN);
    bad.df = S("3");
    bad.lower = S("2");
    bad.upper = S("1");
    EXPECT_EQ(dist_t_cd(0, bad), CALC_ERR_WRONG_ARGUMENT_SIZE);
}

TEST(DistT, CriticalValuesForEveryConfidenceLevel) {
    // For ν >= 10 the normal start Z/√((1 - 1/(4ν))² - Z²/(2ν)) has no root where Z²/(2ν)
    // exceeds (1 - 1/(4ν))² (for ν = 10 the central probabilities from about 0.999987 to
    // 0.999992), and next to that band it lies so far above the quantile that Newton's first
    // step leaves the positive axis; closer to 1 the interpolated start fails the same way.
    // Where Newton does not settle, the bracketing search of InvTCD gives the value. The tail of
    // integer ν below 500 is 0.5 minus a closed form, which keeps about 1E-15 / q of the upper
    // tail q (8 digits at 1 - 1E-8); elsewhere the values agree to 5E-10.
    for (const char* df : {"1", "3", "9", "10", "11", "12", "20", "50", "300", "100000"}) {
        const bm::students_t_distribution<long double> d(std::strtold(df, nullptr));
        for (const char* p :
             {"0.99", "0.99998", "0.999987", "0.99999", "0.999992", "0.999999", "0.99999999"}) {
            TDistRecord r{};
            r.df = S(std::string(df));
            r.area = S(std::string(p));
            ASSERT_EQ(dist_t_quantile(r), 0) << df << " " << p;
            const long double q = (1 - std::strtold(p, nullptr)) / 2;
            const double expected = double(bm::quantile(bm::complement(d, q)));
            // The closed-form tails of integer ν lose what 0.5 - tail loses: about 1E-15 / q.
            const double tolerance = std::max(5e-10, 2e-15 / double(q));
            EXPECT_NEAR(D(r.inv2) / expected, 1, tolerance) << df << " " << p;
            EXPECT_EQ(D(r.inv1), -D(r.inv2));
        }
    }
    // A central probability of 1 leaves nothing outside: the bound is the limit.
    TDistRecord r{};
    r.df = S("5");
    r.area = S("1");
    ASSERT_EQ(dist_t_quantile(r), 0);
    EXPECT_TRUE(same(r.inv2, "9.99E99"));
    EXPECT_TRUE(same(r.inv1, "-9.99E99"));
}

TEST(DistChiF, StatedEdges) {
    auto chi = [](const char* x, const char* df) {
        ChiDistRecord r{};
        r.x = S(std::string(x));
        r.df = S(std::string(df));
        EXPECT_EQ(dist_chi_pd(0, r), 0);
        return r.density;
    };
    EXPECT_TRUE(same(chi("0", "3"), "0"));
    EXPECT_TRUE(same(chi("-1", "3"), "0"));
    auto chi_cd = [](const char* lower, const char* upper, const char* df, uint16_t code = 0) {
        ChiDistRecord r{};
        r.lower = S(std::string(lower));
        r.upper = S(std::string(upper));
        r.df = S(std::string(df));
        EXPECT_EQ(dist_chi_cd(0, r), code) << lower << ".." << upper;
        return r.prob;
    };
    EXPECT_TRUE(same(chi_cd("-5", "-1", "3"), "0"));
    EXPECT_EQ(D(chi_cd("-5", "3", "3")), D(chi_cd("0", "3", "3")));
    EXPECT_TRUE(same(chi_cd("0", "1E99", "3"), "1"));
    chi_cd("0", "1", "2.5", CALC_ERR_NOT_INTEGER);
    chi_cd("2", "1", "3", CALC_ERR_WRONG_ARGUMENT_SIZE);
    chi_cd("1E16", "1E99", "3", CALC_ERR_MATH);
    // A small upper tail keeps its digits (it is not 1 minus the lower tail).
    EXPECT_NEAR(D(chi_cd("60", "1E99", "1")), bm::cdf(bm::complement(bm::chi_squared(1), 60.0)),
                1e-26);

    auto f_cd = [](const char* lower, const char* upper, const char* n, const char* d) {
        FDistRecord r{};
        r.lower = S(std::string(lower));
        r.upper = S(std::string(upper));
        r.ndf = S(std::string(n));
        r.ddf = S(std::string(d));
        const uint16_t code = dist_f_cd(0, r);
        return code != 0 ? -double(code) : D(r.prob);
    };
    EXPECT_EQ(f_cd("0", "1E99", "3", "8"), 1.0);
    EXPECT_EQ(f_cd("0", "1", "2000001", "8"), -3.0);
    EXPECT_EQ(f_cd("2", "1", "3", "8"), -76.0);
    FDistRecord f{};
    f.ndf = S("3");
    f.ddf = S("8");
    for (const char* x : {"0", "1E10"}) {
        f.x = S(std::string(x));
        ASSERT_EQ(dist_f_pd(0, f), 0);
        EXPECT_TRUE(same(f.density, "0")) << x;
    }

    ChiDistRecord inv{};
    inv.df = S("4");
    inv.area = S("0");
    ASSERT_EQ(dist_inv_chi(0, inv), 0);
    EXPECT_TRUE(same(inv.inv, "9.99E99"));
    inv.area = S("1");
    ASSERT_EQ(dist_inv_chi(0, inv), 0);
    EXPECT_TRUE(same(inv.inv, "0"));
    inv.area = S("1E-10");
    ASSERT_EQ(dist_inv_chi(0, inv), 0);
    EXPECT_NEAR(D(inv.inv) / bm::quantile(bm::complement(bm::chi_squared(4), 1e-10)), 1, 1e-10);
    FDistRecord finv{};
    finv.ndf = S("3");
    finv.ddf = S("8");
    finv.area = S("0");
    ASSERT_EQ(dist_inv_f(0, finv), 0);
    EXPECT_TRUE(same(finv.inv, "9.99E99"));
    finv.area = S("1");
    ASSERT_EQ(dist_inv_f(0, finv), 0);
    EXPECT_TRUE(same(finv.inv, "0"));
}

TEST(DistDiscrete, PointAndRangeShortcuts) {
    auto binomial_pd = [](const char* x, const char* n, const char* p) {
        BinomialDistRecord r{};
        r.x = S(std::string(x));
        r.numtrial = S(std::string(n));
        r.p = S(std::string(p));
        const uint16_t code = dist_binomial_pd(0, r);
        return code != 0 ? -double(code) : D(r.result);
    };
    EXPECT_EQ(binomial_pd("3", "5", "0"), 0.0);
    EXPECT_EQ(binomial_pd("0", "5", "0"), 1.0);
    EXPECT_EQ(binomial_pd("5", "5", "1"), 1.0);
    EXPECT_EQ(binomial_pd("2.5", "5", "0.5"), -64.0);
    EXPECT_EQ(binomial_pd("2", "5", "1E-16"), -3.0);
    EXPECT_EQ(binomial_pd("2", "1E98", "0.5"), -3.0);
    EXPECT_EQ(binomial_pd("2", "0", "0.5"), -16.0);

    auto binomial_cd = [](const char* lower, const char* upper, const char* n, const char* p) {
        BinomialDistRecord r{};
        r.lower = S(std::string(lower));
        r.x = S(std::string(upper));
        r.numtrial = S(std::string(n));
        r.p = S(std::string(p));
        const uint16_t code = dist_binomial_cd(0, r);
        return code != 0 ? -double(code) : D(r.result);
    };
    EXPECT_EQ(binomial_cd("-2", "10", "10", "0.3"), 1.0);
    EXPECT_EQ(binomial_cd("-3", "-1", "10", "0.3"), 0.0);
    EXPECT_EQ(binomial_cd("5", "2", "10", "0.3"), -76.0);
    // The difference of two cumulative values that both round to 1 has lost every digit: a
    // narrow range is summed point by point instead, a range of 4000 counts or more keeps it.
    double sum = 0;
    for (int k = 100; k <= 200; ++k) {
        sum += std::exp(std::lgamma(1001.0) - std::lgamma(k + 1.0) - std::lgamma(1001.0 - k) +
                        k * std::log(0.01) + (1000 - k) * std::log1p(-0.01));
    }
    EXPECT_NEAR(binomial_cd("100", "200", "1000", "0.01") / sum, 1, 1e-10);
    EXPECT_EQ(binomial_cd("100", "4100", "10000", "0.001"), 0.0);

    auto poisson_pd = [](const char* x, const char* mean) {
        PoissonDistRecord r{};
        r.x = S(std::string(x));
        r.mean = S(std::string(mean));
        const uint16_t code = dist_poisson_pd(0, r);
        return code != 0 ? -double(code) : D(r.result);
    };
    EXPECT_NEAR(poisson_pd("0", "2.5"), std::exp(-2.5), 1e-15);
    EXPECT_EQ(poisson_pd("95", "2"), 0.0);
    EXPECT_EQ(poisson_pd("2.5", "3"), -64.0);
    EXPECT_EQ(poisson_pd("2", "0"), -16.0);
    // While an evaluation context allows it, the formula runs at a non-integer point.
    {
        const SetupOverride context(&SystemState::graph_eval_mode,
                                    system_state.graph_eval_mode | DIST_CONTEXT_NON_INTEGER);
        EXPECT_NEAR(poisson_pd("2.5", "3"), std::exp(2.5 * std::log(3.0) - 3 - std::lgamma(3.5)),
                    1e-13);
    }

    auto geo = [](bool range, const char* lower, const char* x, const char* p) {
        PoissonDistRecord r{};
        r.lower = S(std::string(lower));
        r.x = S(std::string(x));
        r.mean = S(std::string(p));
        const uint16_t code = range ? dist_geo_cd(0, r) : dist_geo_pd(0, r);
        return code != 0 ? -double(code) : D(r.result);
    };
    EXPECT_EQ(geo(false, "0", "1", "0.37"), 0.37);
    EXPECT_EQ(geo(true, "0", "1", "0.37"), 0.37);
    EXPECT_EQ(geo(false, "0", "400", "0.9"), 0.0);
    EXPECT_EQ(geo(true, "0", "400", "0.9"), 1.0);
    EXPECT_EQ(geo(false, "0", "2", "1.5"), -16.0);
}

TEST(DistDiscreteInverse, EndsOfEverySearch) {
    BcdWorkNumber out;
    EXPECT_EQ(dist_binomial_inv_lower(W("1"), W("12"), W("0.3"), out), 0);
    EXPECT_TRUE(same(out, "12"));
    EXPECT_EQ(dist_binomial_inv_lower(W("0"), W("12"), W("1"), out), CALC_ERR_MATH);
    EXPECT_EQ(dist_binomial_inv_lower(W("0"), W("12"), W("0.5"), out), 0);
    EXPECT_TRUE(same(out, "0"));
    EXPECT_EQ(dist_binomial_inv_upper(W("1"), W("12"), W("0.3"), out), 0);
    EXPECT_TRUE(same(out, "0"));
    EXPECT_EQ(dist_binomial_inv_upper(W("0"), W("12"), W("0.3"), out), 0);
    EXPECT_TRUE(same(out, "12"));
    // P(X <= 0) equal to the area counts as reaching it.
    EXPECT_EQ(dist_binomial_inv_lower(W("0.125"), W("3"), W("0.5"), out), 0);
    EXPECT_TRUE(same(out, "0"));

    EXPECT_EQ(dist_poisson_inv_lower(W("1"), W("3"), out), 0);
    EXPECT_TRUE(same(out, "9.99E99"));
    EXPECT_EQ(dist_poisson_inv_lower(W("0"), W("3"), out), 0);
    EXPECT_TRUE(same(out, "0"));
    EXPECT_EQ(dist_poisson_inv_upper(W("1"), W("3"), out), 0);
    EXPECT_TRUE(same(out, "0"));
    EXPECT_EQ(dist_poisson_inv_upper(W("0"), W("3"), out), 0);
    EXPECT_TRUE(same(out, "9.99E99"));

    EXPECT_EQ(dist_geo_inv_lower(W("1"), W("1"), out), 0);
    EXPECT_TRUE(same(out, "1"));
    EXPECT_EQ(dist_geo_inv_lower(W("1"), W("0.5"), out), 0);
    EXPECT_TRUE(same(out, "9.99E99"));
    EXPECT_EQ(dist_geo_inv_upper(W("0"), W("1"), out), 0);
    EXPECT_TRUE(same(out, "2"));

    BinomialDistWork w{};
    w.numtrial = W("10");
    w.p = W("1E-16");
    w.area = W("0.5");
    EXPECT_EQ(dist_inv_binomial_core(0, w, 0), CALC_ERR_MATH);
    PoissonDistWork pw{};
    pw.mean = W("3");
    pw.area = W("1E-16");
    EXPECT_EQ(dist_inv_poisson_core(0, pw, 0), CALC_ERR_MATH);
}

TEST(DistDiscreteInverse, AreaStepDown) {
    struct Case {
        const char* area;
        const char* lowered;
        const char* step;
        int answer;
    };
    const Case cases[] = {
        {"0.95", "0.94", "0.01", 1},
        {"0.5", "0.4", "0.1", 1},
        {"0.123", "0.122", "0.001", 1},
        {"0.1", "0", "0.1", 1},
        {"1", "0.9", "0.1", 1},
        {"0", "0", "0", 0},
        {"0.123456789012345", "0.123456789012344", "1E-15", 1},
    };
    for (const Case& c : cases) {
        BcdWorkNumber area = W(std::string(c.area)), step;
        EXPECT_EQ(dist_area_step_down(area, step), c.answer) << c.area;
        EXPECT_TRUE(same(area, c.lowered)) << c.area << " -> " << D(area);
        EXPECT_TRUE(same(step, c.step)) << c.area << " step " << D(step);
    }
}

TEST(DistDiscreteInverse, SecondResultOnlyFromTheLowerSearch) {
    // n 3, p 0.5: the area 0.2 gives 1 and the lowered 0.1 gives 0.
    BinomialDistRecord r{};
    r.numtrial = S("3");
    r.p = S("0.5");
    r.area = S("0.2");
    dist_inv_second_reset();
    ASSERT_EQ(dist_inv_binomial(0, r), 0);
    EXPECT_TRUE(same(r.result, "1"));
    EXPECT_EQ(dist_inv_second_result.valid, 1);
    EXPECT_TRUE(same(dist_inv_second_result.second, "0"));
    // The application's upper-tail inverse leaves it alone: P(X >= 2) = 0.5 >= 0.2.
    dist_inv_second_reset();
    ASSERT_EQ(dist_inv_binomial_app(r), 0);
    EXPECT_TRUE(same(r.result, "2"));
    EXPECT_EQ(dist_inv_second_result.valid, 0);
    // Area 1: n, and the lowered area 0.9 gives 3 as well.
    r.area = S("1");
    ASSERT_EQ(dist_inv_binomial(0, r), 0);
    EXPECT_TRUE(same(r.result, "3"));
    EXPECT_EQ(dist_inv_second_result.valid, 0);
}

TEST(DistHypergeo, SupportChecksAndInverseEnds) {
    auto pd = [](const char* x, const char* n, const char* m, const char* total) {
        BcdWorkNumber out;
        const uint16_t code = dist_hypergeo_prob(W(std::string(x)), W(std::string(n)),
                                                 W(std::string(m)), W(std::string(total)), out);
        return code != 0 ? -double(code) : D(out);
    };
    EXPECT_EQ(pd("7", "8", "6", "20"), 0.0);   // x > M
    EXPECT_EQ(pd("0", "8", "6", "10"), 0.0);   // n - x > N - M
    EXPECT_EQ(pd("-1", "8", "6", "20"), 0.0);  // below the support
    EXPECT_EQ(pd("2.5", "8", "6", "20"), -64.0);
    EXPECT_EQ(pd("2", "21", "6", "20"), -76.0);
    EXPECT_EQ(pd("2", "5", "21", "20"), -76.0);
    EXPECT_EQ(pd("2", "-5", "6", "20"), -16.0);
    // The same point by the factorials (N = 19) and by the logarithms (N = 20) of neighbours.
    EXPECT_NEAR(pd("2", "5", "6", "19"), 15.0 * 286 / 11628, 1e-14);
    EXPECT_NEAR(pd("2", "5", "6", "20"), 15.0 * 364 / 15504, 1e-13);

    auto range = [](const char* lower, const char* upper) {
        BcdWorkNumber out;
        const BcdWorkNumber lo = W(std::string(lower));
        const uint16_t code =
            dist_hypergeo_range_sum(&lo, W(std::string(upper)), W("5"), W("6"), W("20"), out);
        return code != 0 ? -double(code) : D(out);
    };
    EXPECT_EQ(range("3", "2"), -76.0);
    EXPECT_EQ(range("-5", "-2"), 0.0);
    EXPECT_EQ(range("-5", "1"), range("0", "1"));
    EXPECT_NEAR(range("0", "2147483647"), 1, 1e-13);  // stops at the end of the support

    HypergeoDistWork w{};
    w.n = W("5");
    w.M = W("6");
    w.N = W("20");
    w.area = W("1");
    ASSERT_EQ(dist_inv_hypergeo_core(0, w, 0), 0);
    EXPECT_TRUE(same(w.result, "5"));
    ASSERT_EQ(dist_inv_hypergeo_core(0, w, 1), 0);
    EXPECT_TRUE(same(w.result, "0"));
    w.area = W("0");
    ASSERT_EQ(dist_inv_hypergeo_core(0, w, 0), 0);
    EXPECT_TRUE(same(w.result, "0"));
    ASSERT_EQ(dist_inv_hypergeo_core(0, w, 1), 0);
    EXPECT_TRUE(same(w.result, "5"));
}

TEST(DistHypergeo, InverseIsBoundedAndBreakable) {
    // N 174, M 3, n 90: the point probabilities add up to 0.999999999996759 in 15 digits, short
    // of an area of 0.999999999999 by more than the 13 digits the comparison forgives. The
    // search stops at the end of the support (x = 3) instead of adding zeros for ever.
    BcdWorkNumber out;
    ASSERT_EQ(dist_hypergeo_inv_lower(W("0.999999999999"), W("90"), W("3"), W("174"), out), 0);
    EXPECT_TRUE(same(out, "3"));
    // From above the support starts at max(0, n - (N - M)) = 0.
    ASSERT_EQ(dist_hypergeo_inv_upper(W("0.999999999999"), W("90"), W("3"), W("174"), out), 0);
    EXPECT_TRUE(same(out, "0"));

    // A population beyond 32-bit counts has no support ends to search between: the inverses
    // and the range sum answer the conversion's error instead of searching a wrong range.
    EXPECT_EQ(dist_hypergeo_inv_lower(W("0.5"), W("90"), W("3"), W("1E10"), out), CALC_ERR_DOMAIN);
    EXPECT_EQ(dist_hypergeo_inv_upper(W("0.5"), W("90"), W("3"), W("1E10"), out), CALC_ERR_DOMAIN);
    const BcdWorkNumber lower = W("0");
    EXPECT_EQ(dist_hypergeo_range_sum(&lower, W("2"), W("90"), W("3"), W("1E10"), out),
              CALC_ERR_DOMAIN);
    // A range that holds no count of the support adds nothing, however large the population:
    // no term needs its size then.
    const BcdWorkNumber negative = W("-5");
    ASSERT_EQ(dist_hypergeo_range_sum(&negative, W("-1"), W("5"), W("6"), W("1E10"), out), 0);
    EXPECT_TRUE(same(out, "0"));
    const BcdWorkNumber above = W("7");
    ASSERT_EQ(dist_hypergeo_range_sum(&above, W("9"), W("5"), W("6"), W("1E10"), out), 0);
    EXPECT_TRUE(same(out, "0"));

    busy_state_reset();
    busy_arm_break();
    break_requested = 1;
    EXPECT_EQ(dist_hypergeo_inv_lower(W("0.5"), W("90"), W("30"), W("174"), out), CALC_ERR_BREAK);
    break_requested = 0;
    break_check_enabled = 0;
}
