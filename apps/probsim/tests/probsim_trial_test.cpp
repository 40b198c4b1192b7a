// One trial of each experiment: certain coins that leave the generator alone, zero weights
// never drawn, an emptied bag and pack, the short deck, and numbers without repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "apps/probsim/model/probsim_random.h"
#include "apps/probsim/model/probsim_trial.h"
#include "testsupport/calc_state.h"

namespace {

// The first group of tests draws trials with probsim_run_one and checks the outcomes; the second
// feeds made-up outcomes to probsim_record_trial and checks the table rows and frequencies. Both
// work on this shared record, where screen selects the experiment and settings and weights shape
// it. SetUp restores the defaults and seeds the generator with 1 before each test, so the draws
// are the same in every run.
ProbSimState record;

class ProbTrialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        probsim_generator = ProbGeneratorState{};
        probsim_defaults(record);
        probsim_reseed(1);
    }
    // Clears the outcome first, so entries a trial does not fill are zero and whole outcomes can
    // be compared. The result is the trial's class, such as a spinner section or a card number, or
    // -1 when nothing is left to draw.
    int16_t run(ProbOutcome& out) {
        out = ProbOutcome{};
        return probsim_run_one(record, out);
    }
};

TEST_F(ProbTrialTest, CertainCoinDrawsNothing) {
    record.screen = PROB_COIN;
    record.settings[PROB_COIN].count = 3;
    // With weight 0 for tails each coin must be a 1, so three coins add up to 3.
    record.weights[PROB_COIN].w[0] = 0;
    record.weights[PROB_COIN].w[1] = 5;
    const BcdNumber before = probsim_generator.state;
    ProbOutcome o{};
    for (int i = 0; i < 5; ++i) {
        run(o);
        EXPECT_EQ(o.v[0] + o.v[1] + o.v[2], 3);
    }
    EXPECT_EQ(std::memcmp(before.bytes, probsim_generator.state.bytes, 12), 0);
}

TEST_F(ProbTrialTest, SpinnerZeroWeightsNeverComeUp) {
    record.screen = PROB_SPINNER;
    const uint16_t w[4] = {1, 0, 3, 0};
    std::copy(w, w + 4, record.weights[PROB_SPINNER].w);
    int count[4] = {};
    ProbOutcome o{};
    for (int i = 0; i < 400; ++i) ++count[run(o)];
    EXPECT_EQ(count[1] + count[3], 0);
    // Weights 1 and 3 give about 100 and 300 of the 400 spins; asking for more than double leaves
    // room for chance.
    EXPECT_GT(count[2], 2 * count[0]);
}

TEST_F(ProbTrialTest, TwentyFirstMarbleGrabFindsTheBagEmpty) {
    record.screen = PROB_MARBLE;
    record.settings[PROB_MARBLE].count = 2;
    record.settings[PROB_MARBLE].replacement = 0;
    probsim_experiment_reset(record);
    ProbOutcome o{};
    // Twenty grabs of 2 take 40 marbles.
    for (int i = 0; i < 20; ++i) EXPECT_GE(run(o), 0) << i;
    EXPECT_EQ(run(o), -1);
    EXPECT_EQ(probsim_any_left(record), -1);
}

TEST_F(ProbTrialTest, TwoShortDecksEmptyAfter64Draws) {
    record.screen = PROB_CARD;
    record.settings[PROB_CARD].count = 2;
    record.settings[PROB_CARD].size = 32;
    record.settings[PROB_CARD].replacement = 0;
    ProbOutcome o{};
    int seen[52] = {};
    for (int i = 0; i < 64; ++i) {
        const int card = run(o);
        ASSERT_GE(card, 0) << i;
        // Cards count 13 to a suit, with the ace as 0, so two to six are 1 to 5. The short deck
        // keeps 0 and 6 to 12: 8 values in 4 suits make 32 cards, and two decks 64.
        const int value = card % 13;
        EXPECT_TRUE(value == 0 || value >= 6) << card;
        ++seen[card];
    }
    EXPECT_EQ(run(o), -1);
    for (int card = 0; card < 52; ++card) {
        const int value = card % 13;
        EXPECT_EQ(seen[card], value == 0 || value >= 6 ? 2 : 0) << card;
    }
}

TEST_F(ProbTrialTest, ShortDeckWithReplacementSkipsTwoToSix) {
    record.screen = PROB_CARD;
    record.settings[PROB_CARD].size = 32;
    ProbOutcome o{};
    // A hundred draws are more than the 32 cards, so cards must be going back.
    for (int i = 0; i < 100; ++i) {
        const int value = run(o) % 13;
        EXPECT_TRUE(value == 0 || value >= 6);
    }
}

TEST_F(ProbTrialTest, NumbersWithoutRepeatsArePermutations) {
    record.screen = PROB_RANDOM;
    record.settings[PROB_RANDOM].size = 1;
    // The default count of 6 equals the six numbers from 1 to 6, so without repeats each trial
    // must use them all. Ten trials in a row show that the numbers are available again for the
    // next trial.
    record.settings[PROB_RANDOM].range_end = 6;
    record.settings[PROB_RANDOM].replacement = 0;
    ProbOutcome o{};
    for (int i = 0; i < 10; ++i) {
        run(o);
        int16_t sorted[6];
        std::copy(o.v, o.v + 6, sorted);
        std::sort(sorted, sorted + 6);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(sorted[k], k + 1);
    }
}

TEST_F(ProbTrialTest, SameSeedSameExperiment) {
    record.screen = PROB_DICE;
    record.settings[PROB_DICE].count = 3;
    ProbOutcome a[5], b[5];
    for (ProbOutcome& o : a) run(o);
    // The same seed as in SetUp, so the second five trials start from the same generator state.
    probsim_reseed(1);
    for (ProbOutcome& o : b) run(o);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof a[i]), 0) << i;
}

}  // namespace

namespace {

class ProbRecordTest : public ProbTrialTest {
  protected:
    // Sets the leading values, leaving the rest zero, and counts the trial before recording it;
    // probsim_record_trial is called with trials already including this one.
    void record_one(std::initializer_list<int16_t> values) {
        ProbOutcome o{};
        std::copy(values.begin(), values.end(), o.v);
        ++record.trials;
        probsim_record_trial(record, o);
    }
};

TEST_F(ProbRecordTest, SingleCoinCountsHeadsCumulatively) {
    record.screen = PROB_COIN;
    for (int16_t heads : {1, 0, 1, 0, 1}) record_one({heads});
    // Running totals of the heads 1, 0, 1, 0, 1. The frequencies below count single trials
    // instead: two tails and three heads.
    const uint16_t expected[5] = {1, 1, 2, 2, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(record.rows[i].w[1], expected[i]) << i;
    EXPECT_EQ(record.frequency[0], 2);
    EXPECT_EQ(record.frequency[1], 3);
    EXPECT_EQ(record.table_top, 0);
    EXPECT_EQ(record.table_cursor, 4);
}

TEST_F(ProbRecordTest, DiceRowsAndSumClasses) {
    record.screen = PROB_DICE;
    record.settings[PROB_DICE].count = 3;
    record.settings[PROB_DICE].size = 20;
    record_one({19, 19, 19});
    record_one({0, 0, 0});
    // Faces are drawn from 0 but shown from 1: 19 becomes 20, and the sum 60 follows the three
    // dice in w[3]. The frequency class is the sum of the raw faces, 3 * 19 = 57.
    EXPECT_EQ(record.rows[0].w[0], 20);
    EXPECT_EQ(record.rows[0].w[3], 60);
    EXPECT_EQ(record.frequency[57], 1);  // 3d20 has 58 classes, 0..57
    EXPECT_EQ(record.frequency[0], 1);
}

TEST_F(ProbRecordTest, OldestRowsDropAfter999) {
    record.screen = PROB_SPINNER;
    for (int i = 0; i < 1000; ++i) record_one({static_cast<int16_t>(i % 4)});
    // The table holds 999 rows, so trial 1000 pushes out trial 1. Row 0 is then i = 1, section 1
    // shown as 2, and row 998 is i = 999, where 999 % 4 = 3 is shown as 4.
    EXPECT_EQ(record.rows[0].w[0], 2);  // trial 2's section
    EXPECT_EQ(record.rows[998].w[0], 4);
    // Rows 994 to 998 are the last five.
    EXPECT_EQ(record.table_top, 994);
    EXPECT_EQ(record.frequency[3], 250);
}

TEST_F(ProbRecordTest, CardRowsHoldValueAndSuit) {
    record.screen = PROB_CARD;
    record_one({3 * 13 + 11});  // queen of diamonds
    // Card 50 splits into value 11 and suit 3, both stored one higher.
    EXPECT_EQ(record.rows[0].w[0], 12);
    EXPECT_EQ(record.rows[0].w[1], 4);
}

}  // namespace
