// The simulation's generator: the first numbers of a seed worked out by hand, one sequence per
// seed, the seed limit, the integer draw's bounds, and the uniformity of a fair die.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "apps/probsim/model/probsim_random.h"
#include "testsupport/calc_state.h"
#include "value/calc_numbers.h"

namespace {

class ProbRandomTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        probsim_generator = ProbGeneratorState{};
    }
};

bool same(const BcdNumber& a, const BcdNumber& b) {
    return cn_rel(a, NUMOP_EQ, b) == 1;
}

TEST_F(ProbRandomTest, FirstStepOfSeedOneFollowsTheDecimalRoundTrip) {
    // Seed 1 starts from 0.00001: v = 42949.67295, x = 42949 -> 2348399257.
    BcdNumber u{};
    ASSERT_TRUE(probsim_rand_step(cn_from_text("0.00001"), u));
    EXPECT_TRUE(same(u, cn_from_text("0.546779310690886")));
    uint32_t x = 0;
    ASSERT_EQ(probsim_number_to_u32(cn_mul(u, probsim_u32_to_number(0xFFFFFFFFu)), x), 0);
    EXPECT_EQ(x, 2348399257u);  // the word comes back whole

    // The first number handed out is G(G(seed / 100000)), cut to ten decimals.
    BcdNumber second{}, handed{};
    ASSERT_TRUE(probsim_rand_step(u, second));
    ASSERT_EQ(probsim_random(1, handed), 1);
    EXPECT_TRUE(same(probsim_generator.state, second));
    BcdNumber cut{};
    number_scale10_stored(cut, second, 10);
    number_unop(cut, NUMOP_INT, cut);
    number_scale10_stored(cut, cut, -10);
    EXPECT_TRUE(same(handed, cut));
}

TEST_F(ProbRandomTest, WordsConvertExactlyAndNothingAboveTheWordRange) {
    uint32_t x = 0;
    EXPECT_EQ(probsim_number_to_u32(probsim_u32_to_number(4294967295u), x), 0);
    EXPECT_EQ(x, 4294967295u);
    EXPECT_EQ(probsim_number_to_u32(cn_from_text("4294967296"), x), 3);
    EXPECT_EQ(probsim_number_to_u32(cn_error(16), x), 3);
}

TEST_F(ProbRandomTest, StepRefusesStatesOutsideTheUnitInterval) {
    BcdNumber out{};
    EXPECT_FALSE(probsim_rand_step(cn_from_text("1.5"), out));
    EXPECT_TRUE(number_is_error(out));
    EXPECT_FALSE(probsim_rand_step(cn_from_text("-0.1"), out));
    EXPECT_TRUE(probsim_rand_step(cn_from_int(1), out));  // both ends belong to the interval
    EXPECT_TRUE(probsim_rand_step(cn_zero(), out));
}

TEST_F(ProbRandomTest, OneSeedGivesOneSequenceAndChangingItBackRestarts) {
    BcdNumber a[3], b[3], other{};
    for (BcdNumber& n : a) probsim_random(7, n);
    probsim_random(8, other);
    for (BcdNumber& n : b) probsim_random(7, n);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(same(a[i], b[i])) << i;
    EXPECT_FALSE(same(a[0], a[1]));
}

TEST_F(ProbRandomTest, SeedLimitAndReset) {
    BcdNumber out{};
    probsim_random(5, out);
    const BcdNumber before = probsim_generator.state;
    EXPECT_EQ(probsim_random(100000, out), 0);
    EXPECT_TRUE(number_is_error(out));
    EXPECT_TRUE(same(probsim_generator.state, before));
    EXPECT_EQ(probsim_random(0, out), 1);
    EXPECT_TRUE(cn_is_zero(out));
    EXPECT_EQ(probsim_generator.last_seed, 0u);
}

TEST_F(ProbRandomTest, DamagedStateRestartsFromTheSeed) {
    BcdNumber first{}, again{};
    probsim_random(3, first);
    probsim_generator.state = cn_from_text("7.25");
    probsim_random(3, again);
    EXPECT_TRUE(same(first, again));
}

TEST_F(ProbRandomTest, IntegerDrawBounds) {
    probsim_reseed(1);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(probsim_rand_int(0, 0), 0u);
        const uint32_t r = probsim_rand_int(5, 2);
        EXPECT_GE(r, 2u);
        EXPECT_LE(r, 5u);
    }
    const uint32_t wide = probsim_rand_int(0, 0xFFFFFFFFu);
    (void)wide;  // the full word range converts without failing
}

TEST_F(ProbRandomTest, FairDieIsUniformByChiSquare) {
    probsim_reseed(12345);
    constexpr int DRAWS = 100000;
    int count[6] = {};
    for (int i = 0; i < DRAWS; ++i) ++count[probsim_rand_int(1, 6) - 1];
    double chi = 0;
    for (int c : count) chi += (c - DRAWS / 6.0) * (c - DRAWS / 6.0) / (DRAWS / 6.0);
    EXPECT_LT(chi, 15.086);  // the 1 % point of chi-square with 5 degrees of freedom
}

}  // namespace
