// The variable-step walker and the function walker.
#include <gtest/gtest.h>

#include "apps/geometry/kernel/geo_walker.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"

using namespace geotest;

namespace {

// Drives the variable-step walker from 0 to 1 with a classify that always gives the same verdict,
// which isolates one reaction per test: 0 slides on, -1 refines the step and 1 widens it. The last
// test walks a real function and checks the values stored beside the three samples.
class FixedWalker : public VariableStepWalker {
  public:
    FixedWalker(int verdict, bool pairs, double h) : verdict_(verdict) {
        construct(pairs, N(h), N(0), N(1));
    }
    int classify() override { return verdict_; }

  private:
    int verdict_;
};

TEST(GeoWalker, SlidesByOneStepWhenNothingIsToRefine) {
    FixedWalker walker(0, false, 0.1);
    EXPECT_TRUE(Near(walker.sample(2), 0.1));
    int steps = 0;
    while (walker.step()) {
        ++steps;
        EXPECT_TRUE(Near(walker.sample(2), 0.1 * (steps + 1), 1e-12));
        // Stops the loop if the walker never reports its end.
        ASSERT_LT(steps, 100);
    }
    EXPECT_GT(geo_num_to_double(walker.sample(0)), 1 - 1e-10);
}

TEST(GeoWalker, HalvesDownToAHundredth) {
    FixedWalker walker(-1, false, 0.1);
    walker.step();
    // Seven halvings give 0.1 / 128 = 0.00078, the first value not above a hundredth of the
    // starting step.
    EXPECT_LE(geo_num_to_double(walker.step_size()), 0.001 + 1e-15);
    EXPECT_GT(geo_num_to_double(walker.step_size()), 0.0004);
}

TEST(GeoWalker, DoublesUpToFiveTimes) {
    FixedWalker walker(1, false, 0.1);
    walker.step();
    // 0.8 is three doublings of 0.1.
    EXPECT_TRUE(Near(walker.step_size(), 0.8));
}

TEST(GeoWalker, PairsShareOneSample) {
    FixedWalker walker(0, true, 0.1);
    walker.step();
    const GeoNum last = walker.sample(2);
    walker.step();
    // With pairs on, the newest sample of one step is the oldest of the next, so neighbouring
    // triples leave no gap.
    EXPECT_TRUE(Same(walker.sample(0), last));
    EXPECT_EQ(walker.mode(), 2);
}

class Square : public SCFunction {
  public:
    GeoNum evaluate(const GeoNum& x) override { return geo_num_mul(x, x); }
};

TEST(GeoWalker, FunctionWalkerKeepsValuesWithTheSamples) {
    Square f;
    FunctionWalker walker(false, N(0), N(1), f, N(0.25));
    for (int i = 0; i < 3; ++i) {
        walker.step();
        for (int k = 0; k < 3; ++k) {
            const double x = geo_num_to_double(walker.sample(k));
            // Values have to move along with their samples; a value left behind by a slide would
            // not match x * x.
            EXPECT_TRUE(Near(walker.value(k), x * x, 1e-12));
        }
    }
}

}  // namespace
