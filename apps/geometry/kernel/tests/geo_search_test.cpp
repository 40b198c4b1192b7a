// The numeric searches (bisection, golden section, brackets, extrema, roots, domains), the
// interpolation and numeric derivatives, and the interval operations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "apps/geometry/kernel/geo_interp.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_search.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"
#include "base/busy.h"

using namespace geotest;

namespace {

// A function of x given by a lambda over doubles; NaN gives the undefined value and the
// infinities their geometry infinities.
class Fn : public SCFunction {
  public:
    explicit Fn(std::function<double(double)> f) : f_(std::move(f)) {}
    GeoNum evaluate(const GeoNum& x) override {
        ++calls;
        const double v = f_(D(x));
        if (std::isnan(v)) return GEO_UNDEF;
        if (std::isinf(v)) return v > 0 ? GEO_INFINITY : GEO_MINUS_INFINITY_VALUE;
        return N(v);
    }
    int calls = 0;

  private:
    std::function<double(double)> f_;
};

GeoInterval I(double lo, double hi) {
    return GeoInterval{N(lo), N(hi)};
}

TEST(GeoSearch, RootEvaluatorStopsWhenTheValueIsSmallEvenInAWideBracket) {
    Fn f([](double x) { return x - 0.5; });
    RootEvaluator criterion(N("1E-12"), N("0.1"));
    BisectionState state;
    geo_bisect_init(N(1), N(0), state, f, criterion);
    EXPECT_EQ(geo_bisect_run(state), GEO_SEARCH_FOUND);
    EXPECT_TRUE(Near(state.middle, 0.5));
    EXPECT_EQ(f.calls, 3);  // both ends and one middle
}

TEST(GeoSearch, BisectionFindsTheEndOfADomain) {
    Fn f([](double x) { return x < 0.3 ? std::nan("") : 1.0; });
    DomainBoundaryEvaluator criterion(N("1E-9"));
    BisectionState state;
    geo_bisect_init(N(1), N(0), state, f, criterion);
    EXPECT_EQ(geo_bisect_run(state), GEO_SEARCH_FOUND);
    EXPECT_TRUE(Near(state.middle, 0.3, 1e-8));
}

TEST(GeoSearch, AsymptoteBetweenTheEnds) {
    Fn f([](double x) { return 1 / (x - 0.25); });
    TwoSidedAsymptoteEvaluator criterion(N("1E-9"), N(0), 1);
    BisectionState state;
    geo_bisect_init(N(1), N(0), state, f, criterion);
    ASSERT_EQ(geo_bisect_run(state), GEO_SEARCH_FOUND);
    EXPECT_TRUE(Near(state.middle, 0.25, 1e-8));
}

TEST(GeoSearch, OptimumBySignAndAnInfiniteInnerValue) {
    Fn parabola([](double x) { return (x - 1) * (x - 1); });
    for (int32_t sign : {-1, 1}) {
        OptimumEvaluator criterion(N("1E-9"), sign);
        GoldenState state;
        geo_golden_init_interval(N(0), state, N(3), parabola, criterion);
        ASSERT_EQ(geo_golden_run(state), GEO_SEARCH_FOUND);
        // A minimum at 1; a maximum at the end 3 (the search runs to the edge of the bracket).
        EXPECT_TRUE(Near(state.x[1], sign < 0 ? 1 : 3, 1e-6)) << sign;
    }
    Fn pole([](double x) { return std::fabs(x - 1) < 0.2 ? INFINITY : 1.0; });
    OptimumEvaluator criterion(N("1E-9"), 1);
    GoldenState state;
    geo_golden_init_interval(N(0), state, N(3), pole, criterion);
    EXPECT_EQ(geo_golden_run(state), GEO_SEARCH_FOUND);
    EXPECT_EQ(pole.calls, 4);  // the inner value was infinite at once
}

TEST(GeoSearch, GoldenMinFinderAndMinSearch) {
    Fn f([](double x) { return (x - 2) * (x - 2) + 1; });
    GoldenSectionMinFinder finder(I(0, 5), N("1E-8"), f, -1);
    GeoNum x;
    GeoNum value;
    ASSERT_EQ(geo_min_search(value, finder, x), GEO_SEARCH_FOUND);
    EXPECT_TRUE(Near(x, 2, 1e-6));
    EXPECT_TRUE(Near(value, 1, 1e-9));
    // No inside peak: the end point with the smaller value, code 1.
    Fn rising([](double x) { return x; });
    GoldenSectionMinFinder edge(I(0, 5), N("1E-8"), rising, -1);
    EXPECT_EQ(geo_min_search(value, edge, x), GEO_SEARCH_FAILED);
    EXPECT_TRUE(Near(x, 0));
}

TEST(GeoSearch, RootBracketTests) {
    struct Case {
        double f0, f1, f2;
        int code;
        int lo, hi;  // sample indices of the bracket
    };
    const Case cases[] = {
        {1, 0, -1, GEO_SEARCH_FOUND, 1, 2},  // f1 = 0 is no crossing from above; f2 < 0 is one
        {1, -1, -2, GEO_SEARCH_FOUND, 0, 1},
        {-1, 2, 3, GEO_SEARCH_FOUND, 0, 1},
        {1, 2, 3, GEO_SEARCH_FAILED, 0, 0},
    };
    for (const Case& c : cases) {
        const double v[3] = {c.f0, c.f1, c.f2};
        Fn f([&](double x) { return v[static_cast<int>(std::lround(x))]; });
        RootBracketFinder walker(true, I(0, 2), f, N(1), N("1E-9"), N("0.01"), N("0.1"));
        for (int i = 0; i < 3; ++i) walker.set_sample(i, N(i));
        GeoInterval bracket{};
        ASSERT_EQ(geo_root_bracket_test(walker, bracket), c.code) << c.f1;
        if (c.code == GEO_SEARCH_FOUND) {
            EXPECT_TRUE(Near(bracket.lo, c.lo));
            EXPECT_TRUE(Near(bracket.hi, c.hi));
        }
    }
}

TEST(GeoSearch, RootThatOnlyTouchesZeroIsFoundThroughTheDip) {
    // x^2 - 1e-12 changes sign only within 1e-6 of 0: no sample of a coarse walk lands there.
    Fn f([](double x) { return (x - 0.3) * (x - 0.3) - 1e-12; });
    BisectionRootFinder finder(I(-1, 1.7), N("1E-9"), N("1E-11"), f);
    GeoNum x;
    ASSERT_EQ(geo_root_find(finder, x), GEO_SEARCH_FOUND);
    EXPECT_TRUE(Near(x, 0.3, 1e-4));
    Fn line([](double x) { return 2 * x - 3; });
    BisectionRootFinder plain(I(-4, 4), N("1E-9"), N("1E-12"), line);
    ASSERT_EQ(geo_root_find(plain, x), GEO_SEARCH_FOUND);
    EXPECT_TRUE(Near(x, 1.5, 1e-8));
}

TEST(GeoSearch, SearchesEndOnAToleranceTheNumbersCannotReachAndOnABreak) {
    // A tolerance of 0 can never be met: the step limit ends the search.
    Fn f([](double x) { return x < 0.3 ? std::nan("") : 1.0; });
    DomainBoundaryEvaluator criterion(GEO_ZERO);
    BisectionState state;
    geo_bisect_init(N(1), N(0), state, f, criterion);
    EXPECT_EQ(geo_bisect_run(state), GEO_SEARCH_FAILED);
    EXPECT_LE(f.calls, GEO_SEARCH_MAX_STEPS + 2);
    // AC while break checking is on stops it at once.
    (void)busy_arm_break();
    break_requested = 1;
    Fn g([](double x) { return x - 0.5; });
    RootEvaluator root(N("1E-12"), N("1E-30"));
    geo_bisect_init(N(1), N(0), state, g, root);
    EXPECT_EQ(geo_bisect_run(state), GEO_SEARCH_FAILED);
    EXPECT_EQ(g.calls, 2);
    break_requested = 0;
    break_check_enabled = 0;
}

TEST(GeoSearch, ValueRangeAndDefinedInterval) {
    Fn f([](double x) { return x * x; });
    // 41 samples 0.075 apart: the one nearest 0 is -0.025.
    GeoInterval range = geo_func_value_range(f, I(-1, 2), GEO_ZERO);
    EXPECT_TRUE(Near(range.lo, 0.000625, 1e-9));
    EXPECT_TRUE(Near(range.hi, 4, 1e-9));
    EXPECT_EQ(f.calls, 41);
    Fn nowhere([](double) { return std::nan(""); });
    range = geo_func_value_range(nowhere, I(0, 1), N("0.1"));
    EXPECT_TRUE(Same(range.lo, GEO_ZERO));
    EXPECT_TRUE(Same(range.hi, GEO_ZERO));
    // A negative step walks the interval by its size instead of never ending.
    Fn g([](double x) { return x; });
    range = geo_func_value_range(g, I(0, 1), N("-0.25"));
    EXPECT_EQ(g.calls, 5);
    EXPECT_TRUE(Near(range.hi, 1));

    Fn root([](double x) { return x < 0 ? std::nan("") : std::sqrt(x); });
    GeoInterval d = geo_defined_interval(root, I(-1, 1), N("1E-9"));
    EXPECT_TRUE(Near(d.lo, 0, 1e-8));
    EXPECT_TRUE(Near(d.hi, 1));
    Fn middle([](double x) { return std::fabs(x) < 0.5 ? 1.0 : std::nan(""); });
    d = geo_defined_interval(middle, I(-1, 1), N("1E-9"));
    EXPECT_TRUE(Near(d.lo, -0.5, 1e-8));
    EXPECT_TRUE(Near(d.hi, 0.5, 1e-8));
    // Undefined everywhere: still a pair of numbers.
    d = geo_defined_interval(nowhere, I(0, 1), N("1E-9"));
    EXPECT_EQ(geo_num_class(d.lo), GEO_FINITE);
    EXPECT_EQ(geo_num_class(d.hi), GEO_FINITE);
}

TEST(GeoSearch, LagrangeThroughThreePoints) {
    const GeoNum xa[3] = {N(0), N(1), N(2)};
    const GeoNum ya[3] = {N(0), N(1), N(4)};
    SCLagrange p(3, xa, ya);
    EXPECT_TRUE(Near(p.evaluate(N(3)), 9));
    EXPECT_TRUE(Same(p.evaluate(N(1)), N(1)));
    SCFunction* copy = p.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Near(copy->evaluate(N("1.5")), 2.25));
    delete copy;
    EXPECT_EQ(geo_nearest_sample(xa, 3, N("0.5")), 0);  // the first on a tie
}

TEST(GeoSearch, Derivatives) {
    Fn square([](double x) { return x * x; });
    EXPECT_TRUE(Near(geo_derivative_first(square, N(0)), 0, 1e-6));
    EXPECT_TRUE(Near(geo_derivative_first(square, N(3)), 6, 1e-6));
    // |x| at 0: the mean of the one-sided slopes -1 and 1, kept as the value of a corner.
    Fn corner([](double x) { return std::fabs(x); });
    EXPECT_TRUE(Near(geo_derivative_first(corner, N(0)), 0, 1e-6));
    Fn cube([](double x) { return x * x * x; });
    SCApproximateDerivative second(cube, 2);
    EXPECT_TRUE(Near(second.evaluate(N(1)), 6, 1e-3));
}

TEST(GeoSearch, IntervalsAndNiceNumbers) {
    GeoInterval s = geo_interval_scale(N("1.3"), I(-10, 10));
    EXPECT_TRUE(Near(s.lo, -13));
    EXPECT_TRUE(Near(s.hi, 13));
    s = geo_interval_intersect(I(0, 1), I(2, 3));
    EXPECT_TRUE(Near(s.lo, 2));
    EXPECT_TRUE(Near(s.hi, 2));
    EXPECT_FALSE(geo_interval_usable(I(0, 1e7)));
    EXPECT_TRUE(geo_interval_usable(I(0, 9999999)));
    EXPECT_FALSE(geo_interval_usable(GeoInterval{N(1), N(1)}));
    EXPECT_TRUE(Same(geo_nice_number(I(1.98, 2.08)), N(2)));
    EXPECT_TRUE(Same(geo_nice_number(I(0.31, 0.33)), N("0.32")));
}

}  // namespace
