// The animations as the display shows them when they end: the coin that came up, the die's
// face, the spinner's section, the marble taken, the card drawn in its colour and the counted
// numbers; the counter box of a run, the trial limit that stops a run, and a card's row in the
// table. Each last frame is saved as a PNG.
#include <gtest/gtest.h>

#include <string>

#include "apps/probsim/model/probsim_random.h"
#include "apps/probsim/model/probsim_trial.h"
#include "apps/probsim/screens/probsim_anim.h"
#include "apps/probsim/screens/probsim_screen.h"
#include "apps/probsim/screens/probsim_table.h"
#include "testsupport/headless_calc.h"
#include "testsupport/screen_fixture.h"
#include "testsupport/test_output.h"

namespace {

ProbSimState record;

class ProbAnimTest : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        probsim_defaults(record);
        disp_fill_content(COLOR_WHITE);
    }
    void play(int experiment, std::initializer_list<int16_t> values, int16_t previous = -1) {
        record.screen = static_cast<uint16_t>(experiment);
        ProbOutcome o{};
        int i = 0;
        for (int16_t v : values) o.v[i++] = v;
        probsim_animate(record, o, previous);
    }
    void png(const std::string& name) {
        ASSERT_TRUE(lcd_buffer_save_png(host_.display(),
                                        test_output_path("probsim_anim_" + name + ".png")));
    }
    // The shown pixel at content (x, y).
    uint16_t at(int32_t x, int32_t y) const { return host_.pixel(x, y + DISP_STATUS_ROWS); }
};

bool reddish(uint16_t c) {
    return (c >> 11) > 20 && ((c >> 5) & 0x3F) < 20 && (c & 0x1F) < 12;
}

TEST_F(ProbAnimTest, TheCoinShowsTheSideThatCameUp) {
    // One coin stands at the middle of the stage: x 171..210, y 70..109.
    play(PROB_COIN, {1});
    const uint16_t heads = at(191, 90);
    png("coin_heads");
    play(PROB_COIN, {0});
    const uint16_t tails = at(191, 90);
    png("coin_tails");
    EXPECT_NE(heads, tails);
    EXPECT_GT(heads >> 11, (heads & 0x1F)) << "gold: more red than blue";
    EXPECT_LE(std::abs(int(tails >> 11) - int(tails & 0x1F)), 3) << "silver: grey";
    record.settings[PROB_COIN].count = 3;
    play(PROB_COIN, {1, 0, 1});
    png("three_coins");
}

TEST_F(ProbAnimTest, DiceShowTheirFaces) {
    record.settings[PROB_DICE].count = 2;
    play(PROB_DICE, {4, 0});  // five and one: both with their middle pip
    png("two_dice");
    record.settings[PROB_DICE].count = 1;
    play(PROB_DICE, {1});  // two: no middle pip
    EXPECT_EQ(at(191, 90), RGB565_WHITE);
    play(PROB_DICE, {0});
    EXPECT_EQ(at(191, 90), RGB565_BLACK);
    record.settings[PROB_DICE].size = 20;
    play(PROB_DICE, {17});
    png("d20");
    record.settings[PROB_DICE].size = 8;
    play(PROB_DICE, {6});
    png("d8");
}

TEST_F(ProbAnimTest, TheSpinnerStopsOnItsSectionAndTheCardShowsItsSuit) {
    play(PROB_SPINNER, {2}, 0);
    png("spinner");
    play(PROB_MARBLE, {3}, 1);
    png("marble");
    play(PROB_CARD, {3 * 13 + 11});  // the queen of diamonds, red
    png("card");
    int red = 0;
    for (int32_t y = 87; y < 103; ++y) {
        for (int32_t x = 162; x < 178; ++x) red += reddish(at(x, y)) ? 1 : 0;
    }
    EXPECT_GT(red, 40);
    record.settings[PROB_RANDOM].count = 6;
    play(PROB_RANDOM, {3, 14, 15, 9, 26, 40});
    png("numbers");
    probsim_progress_draw(record, 123);
    png("counter");
}

TEST_F(ProbAnimTest, TheTrialLimitStopsARunWithItsNotice) {
    record.screen = PROB_SPINNER;
    record.view = PROB_VIEW_SPLIT;
    record.settings[PROB_SPINNER].animation = 0;
    record.trials = 9997;
    script({KEY_CTRL_EXIT});  // closes "Too Many Attempts"
    ProbOutcome outcome{};
    int16_t last = -1;
    EXPECT_EQ(probsim_run_trials(record, 5, outcome, &last), 1);
    EXPECT_EQ(record.trials, 9999) << "the trials run before the limit stay";
    EXPECT_GE(last, 0);
}

TEST_F(ProbAnimTest, TheQueenOfDiamondsReadsQInRed) {
    record.screen = PROB_CARD;
    record.view = PROB_VIEW_SPLIT;
    ProbOutcome o{};
    o.v[0] = 3 * 13 + 11;
    ++record.trials;
    (void)probsim_record_trial(record, o);
    ASSERT_EQ(probsim_table_draw(record, 0), 1);
    lcd_request_full_update();
    png("card_row");
    int red = 0;
    int black = 0;
    for (int32_t y = 38; y < 62; ++y) {
        for (int32_t x = 120; x < 132; ++x) black += at(x, y) == RGB565_BLACK ? 1 : 0;
        for (int32_t x = 132; x < 150; ++x) red += reddish(at(x, y)) ? 1 : 0;
    }
    EXPECT_GT(black, 10) << "the Q";
    EXPECT_GT(red, 10) << "the red diamond";
}

}  // namespace
