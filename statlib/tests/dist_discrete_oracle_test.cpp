// The discrete distributions (binomial, Poisson, geometric, hypergeometric) against Boost.Math
// over grids of parameters: point probabilities, probabilities of ranges and both inverses. The
// inverses are counts and must match exactly; each grid of probabilities states the agreement
// it reaches.
#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/geometric.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <cmath>
#include <functional>
#include <vector>

#include "statlib/dist_entries.h"
#include "statlib/tests/dist_test_support.h"

using namespace dist_test;
namespace bm = boost::math;

namespace {

constexpr double AREAS[] = {0.01, 0.3, 0.5, 0.77, 0.99};

// The smallest x from first with cdf(x) >= area, and the largest x with P(X >= x) >= area. A
// probability equal to the area in its first 13 digits reaches it, as in the calculations
// (0.1² = 0.01 reaches the area 0.01 although the double product falls short of it).
bool reaches(double p, double area) {
    return p >= area * (1 - 1e-13);
}

double lower_inverse(const std::function<double(double)>& cdf, double area, double first) {
    double x = first;
    while (!reaches(cdf(x), area)) x += 1;
    return x;
}

double upper_inverse(const std::function<double(double)>& tail_from, double area, double last) {
    double x = last;
    while (!reaches(tail_from(x), area)) x -= 1;
    return x;
}

BinomialDistRecord binomial_record(double n, double p) {
    BinomialDistRecord r{};
    r.numtrial = S(n);
    r.p = S(p);
    return r;
}

PoissonDistRecord poisson_record(double mean) {
    PoissonDistRecord r{};
    r.mean = S(mean);
    return r;
}

HypergeoDistRecord hypergeo_record(double n, double m, double total) {
    HypergeoDistRecord r{};
    r.n = S(n);
    r.M = S(m);
    r.N = S(total);
    return r;
}

}  // namespace

TEST(DistBinomialOracle, PointsRangesAndInverses) {
    // The point probability is exp of a sum of logarithms (ln B of two ln Γ): about 12 digits
    // up to n = 1000. A range from 0 is the incomplete beta function (7.5E-12 absolute in its
    // fraction). A range above 0 is the difference CU - CL of two such values unless it has
    // cancelled by 12 digits: its error is measured against CL, which it is taken from.
    Agreement pd("binomial point", 1e-11), cd("binomial range", 5e-11);
    Agreement inverse("binomial inverse (exact count)", 0);
    for (double n : {1.0, 5.0, 20.0, 100.0, 1000.0}) {
        for (double p : {0.001, 0.1, 0.5, 0.73, 0.999}) {
            const bm::binomial d(n, p);
            for (double x : {0.0, 1.0, std::floor(n * p), std::floor(n / 2), n}) {
                BinomialDistRecord r = binomial_record(n, p);
                r.x = S(x);
                ASSERT_EQ(dist_binomial_pd(0, r), 0);
                pd.check(D(r.result), bm::pdf(d, x), args({x, n, p}));
            }
            for (auto [lo, hi] : std::vector<std::pair<double, double>>{
                     {0, std::floor(n * p)}, {1, n}, {std::floor(n / 3), std::floor(n / 2)}}) {
                BinomialDistRecord r = binomial_record(n, p);
                r.lower = S(lo);
                r.x = S(hi);
                ASSERT_EQ(dist_binomial_cd(0, r), 0);
                double expected = 0;
                for (double k = lo; k <= hi; ++k) expected += bm::pdf(d, k);
                cd.check(D(r.result), expected, args({lo, hi, n, p}),
                         lo > 0 ? bm::cdf(d, lo - 1) : 0);
            }
            for (double area : AREAS) {
                BinomialDistRecord r = binomial_record(n, p);
                r.area = S(area);
                ASSERT_EQ(dist_inv_binomial(0, r), 0);
                auto cdf = [&](double x) { return bm::cdf(d, x); };
                inverse.check(D(r.result), lower_inverse(cdf, area, 0), args({area, n, p}));
                ASSERT_EQ(dist_inv_binomial_app(r), 0);
                auto tail = [&](double x) {
                    return x <= 0 ? 1 : bm::cdf(bm::complement(d, x - 1));
                };
                inverse.check(D(r.result), upper_inverse(tail, area, n), args({area, n, p}));
            }
        }
    }
}

TEST(DistPoissonOracle, PointsRangesAndInverses) {
    // exp(-ln Γ(x + 1) - λ + x ln λ): the terms of λ = 1000 leave 12 digits of their sum.
    Agreement pd("Poisson point", 5e-12), cd("Poisson range", 5e-12);
    Agreement inverse("Poisson inverse (exact count)", 0);
    for (double mean : {0.01, 1.0, 3.5, 40.0, 1000.0}) {
        const bm::poisson d(mean);
        for (double x : {0.0, 1.0, std::floor(mean), std::floor(mean * 2) + 3}) {
            PoissonDistRecord r = poisson_record(mean);
            r.x = S(x);
            ASSERT_EQ(dist_poisson_pd(0, r), 0);
            pd.check(D(r.result), bm::pdf(d, x), args({x, mean}));
        }
        for (auto [lo, hi] :
             std::vector<std::pair<double, double>>{{0, std::floor(mean)},
                                                    {2, std::floor(mean) + 4},
                                                    {std::floor(mean), std::floor(3 * mean) + 9}}) {
            PoissonDistRecord r = poisson_record(mean);
            r.lower = S(lo);
            r.x = S(hi);
            ASSERT_EQ(dist_poisson_cd(0, r), 0);
            double expected = 0;
            for (double k = lo; k <= hi; ++k) expected += bm::pdf(d, k);
            cd.check(D(r.result), expected, args({lo, hi, mean}), lo > 0 ? bm::cdf(d, lo - 1) : 0);
        }
        for (double area : AREAS) {
            PoissonDistRecord r = poisson_record(mean);
            r.area = S(area);
            ASSERT_EQ(dist_inv_poisson(0, r), 0);
            auto cdf = [&](double x) { return bm::cdf(d, x); };
            inverse.check(D(r.result), lower_inverse(cdf, area, 0), args({area, mean}));
            ASSERT_EQ(dist_inv_poisson_app(r), 0);
            auto tail = [&](double x) { return x <= 0 ? 1 : bm::cdf(bm::complement(d, x - 1)); };
            inverse.check(D(r.result), upper_inverse(tail, area, std::floor(10 * mean) + 50),
                          args({area, mean}));
        }
    }
}

TEST(DistGeoOracle, PointsRangesAndInverses) {
    // X counts the trials up to the first success; the oracle counts the failures before it.
    Agreement pd("geometric point", 1e-12), cd("geometric range", 1e-12);
    Agreement inverse("geometric inverse (exact count)", 0);
    for (double p : {0.01, 0.3, 0.5, 0.9}) {
        const bm::geometric d(p);
        for (double x : {1.0, 2.0, 7.0, 40.0, 300.0}) {
            PoissonDistRecord r = poisson_record(p);
            r.x = S(x);
            ASSERT_EQ(dist_geo_pd(0, r), 0);
            pd.check(D(r.result), bm::pdf(d, x - 1), args({x, p}));
        }
        for (auto [lo, hi] : std::vector<std::pair<double, double>>{{0, 3}, {2, 9}, {5, 60}}) {
            PoissonDistRecord r = poisson_record(p);
            r.lower = S(lo);
            r.x = S(hi);
            ASSERT_EQ(dist_geo_cd(0, r), 0);
            double expected = 0;
            for (double k = std::max(lo, 1.0); k <= hi; ++k) expected += bm::pdf(d, k - 1);
            cd.check(D(r.result), expected, args({lo, hi, p}));
        }
        for (double area : AREAS) {
            PoissonDistRecord r = poisson_record(p);
            r.area = S(area);
            ASSERT_EQ(dist_inv_geo(0, r), 0);
            auto cdf = [&](double x) { return bm::cdf(d, x - 1); };
            inverse.check(D(r.result), lower_inverse(cdf, area, 1), args({area, p}));
            ASSERT_EQ(dist_inv_geo_app(r), 0);
            auto tail = [&](double x) { return x <= 1 ? 1 : bm::cdf(bm::complement(d, x - 2)); };
            inverse.check(D(r.result), upper_inverse(tail, area, 5000), args({area, p}));
        }
    }
}

TEST(DistHypergeoOracle, PointsRangesAndInverses) {
    // Factorials below N = 20, sums of logarithms from it on (their error grows with N).
    Agreement pd("hypergeometric point", 2e-12), cd("hypergeometric range", 2e-12);
    Agreement inverse("hypergeometric inverse (exact count)", 0);
    struct Population {
        double n, m, total;
    };
    for (const Population& q : std::vector<Population>{
             {3, 4, 10}, {5, 6, 19}, {5, 6, 20}, {10, 20, 50}, {40, 100, 500}}) {
        const bm::hypergeometric d(static_cast<unsigned>(q.m), static_cast<unsigned>(q.n),
                                   static_cast<unsigned>(q.total));
        const double first = std::max(0.0, q.n - (q.total - q.m));
        const double last = std::min(q.n, q.m);
        for (double x = first; x <= last; x += std::max(1.0, std::floor((last - first) / 6))) {
            HypergeoDistRecord r = hypergeo_record(q.n, q.m, q.total);
            r.x = S(x);
            ASSERT_EQ(dist_hypergeo_pd(0, r), 0);
            pd.check(D(r.result), bm::pdf(d, static_cast<unsigned>(x)),
                     args({x, q.n, q.m, q.total}));
            HypergeoDistRecord range = hypergeo_record(q.n, q.m, q.total);
            range.lower = S(first);
            range.x = S(x);
            ASSERT_EQ(dist_hypergeo_cd(0, range), 0);
            cd.check(D(range.result), bm::cdf(d, static_cast<unsigned>(x)),
                     args({x, q.n, q.m, q.total}));
        }
        for (double area : AREAS) {
            HypergeoDistRecord r = hypergeo_record(q.n, q.m, q.total);
            r.area = S(area);
            ASSERT_EQ(dist_inv_hypergeo(0, r), 0);
            auto cdf = [&](double x) { return bm::cdf(d, static_cast<unsigned>(x)); };
            inverse.check(D(r.result), lower_inverse(cdf, area, first),
                          args({area, q.n, q.m, q.total}));
        }
    }
}
