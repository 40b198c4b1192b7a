// The computations behind the screens: probabilities typed on the advanced screen turned into
// weights, the frequency graph's classes, heights and cursor, the spinner's turns, the counting
// numbers, the export's columns and lists, the table's numbering, the texts of every language
// and the label pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "apps/probsim/model/probsim_random.h"
#include "apps/probsim/model/probsim_trial.h"
#include "apps/probsim/screens/probsim_adv.h"
#include "apps/probsim/screens/probsim_anim.h"
#include "apps/probsim/screens/probsim_export.h"
#include "apps/probsim/screens/probsim_graph.h"
#include "apps/probsim/screens/probsim_labels.h"
#include "apps/probsim/screens/probsim_table.h"
#include "apps/probsim/screens/probsim_text.h"
#include "storage/list_items.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/values.h"

namespace {

// Every test of the fixture works on this one state and changes it freely, so a test can count on
// the defaults only because SetUp writes them back before it.
ProbSimState record;

class ProbPartsTest : public ::testing::Test {
  protected:
    // The generator, the selected language and the state are globals that outlive a test. The
    // generator is cleared before it is seeded with 1, so the draws of a test do not depend on
    // which tests ran earlier.
    void SetUp() override {
        reset_calculator_state();
        msg_select_language(MSG_LANG_ENGLISH);
        probsim_generator = ProbGeneratorState{};
        probsim_defaults(record);
        probsim_reseed(1);
    }
    // Looks the code up in the language selected at that moment, so a test switches language first
    // and asks afterwards. The buffer starts zeroed: a lookup that writes nothing reads as an
    // empty string.
    std::string text(int32_t code) {
        uint8_t buffer[MSG_TEXT_SIZE] = {};
        probsim_msg_text(code, buffer);
        return reinterpret_cast<const char*>(buffer);
    }
};

// ---- Advanced settings

TEST_F(ProbPartsTest, TypedProbabilitiesBecomeSmallWeights) {
    // A typed probability is split into its whole part and ten-thousandths, so 0.3 is whole 0 with
    // units 3000. The index k of the class being changed counts from 0: face 6 of the die is k =
    // 5.
    struct Case {
        const char* what;
        std::vector<uint16_t> before;
        int k;
        int whole;
        int units;
        std::vector<uint16_t> after;
    } cases[] = {
        {"coin, heads 0.3", {1, 1}, 1, 0, 3000, {7, 3}},
        {"spinner, section 1 at 0.5 cuts the last", {1, 1, 1, 1}, 0, 0, 5000, {2, 1, 1, 0}},
        {"six-sided die, face 6 at 0.25",
         {1, 1, 1, 1, 1, 1},
         5,
         0,
         2500,
         {166, 166, 166, 166, 83, 250}},
        {"probability 1 takes every weight", {3, 4, 5}, 1, 1, 0, {0, 1, 0}},
        {"zero while another class keeps a weight", {2, 5}, 0, 0, 0, {0, 5}},
    };
    // The expected weights keep the typed share with small integers. Heads at 0.3 gives 7 to 3.
    // The spinner's 2 of 2 + 1 + 1 + 0 is one half, paid for by the last section. For the die the
    // other faces add up to 4 * 166 + 83 = 747 beside 250, a share of 250/997 or about 0.2508, so
    // the typed value may be met only approximately.
    for (const Case& c : cases) {
        // The array has the full PROB_WEIGHTS length although a case fills just its first n
        // entries; the comparison below covers those n.
        uint16_t w[PROB_WEIGHTS] = {};
        std::copy(c.before.begin(), c.before.end(), w);
        const int n = static_cast<int>(c.before.size());
        // A result of 0 means the probability was accepted. The assertion stops the test at a
        // refusal, where the weights would still be the old ones.
        ASSERT_EQ(probsim_adv_set_probability(w, n, c.k, c.whole, c.units), 0) << c.what;
        EXPECT_EQ(std::vector<uint16_t>(w, w + n), c.after) << c.what;
    }
}

// Refusals return -1 and must leave the weights as they were, which the check of w[1] after the
// three calls proves for all of them together.
TEST_F(ProbPartsTest, TheOnlyWeightCannotBecomeZeroNorAProbabilityAboveOne) {
    uint16_t w[PROB_WEIGHTS] = {0, 4, 0};
    // Class 1 holds the whole weight of {0, 4, 0}; at probability zero the sum would be 0 and no
    // class could be drawn.
    EXPECT_EQ(probsim_adv_set_probability(w, 3, 1, 0, 0), -1);
    EXPECT_EQ(probsim_adv_set_probability(w, 3, 1, 1, 2000), -1);  // 1.2
    // Units stop at 9999. The value one has to arrive as whole 1 with units 0, the form the table
    // of cases above accepts.
    EXPECT_EQ(probsim_adv_set_probability(w, 3, 1, 0, 10000), -1);
    EXPECT_EQ(w[1], 4);
    // 4 of a total of 4 is 10000 ten-thousandths, which the text shortens to "1". In the same way
    // 3333 reads "0.3333" and 2500 loses its trailing zeros to read "0.25".
    EXPECT_EQ(probsim_probability_units(w, 3, 1), 10000);
    uint8_t shown[16];
    probsim_probability_text(probsim_probability_units(w, 3, 1), shown);
    EXPECT_STREQ(reinterpret_cast<char*>(shown), "1");
    const uint16_t thirds[3] = {1, 1, 1};
    probsim_probability_text(probsim_probability_units(thirds, 3, 0), shown);
    EXPECT_STREQ(reinterpret_cast<char*>(shown), "0.3333");
    const uint16_t quarter[4] = {1, 1, 1, 1};
    probsim_probability_text(probsim_probability_units(quarter, 4, 0), shown);
    EXPECT_STREQ(reinterpret_cast<char*>(shown), "0.25");
}

// ---- Frequency graph

TEST_F(ProbPartsTest, BarClassesLayoutsAndHeights) {
    record.screen = PROB_DICE;
    record.settings[PROB_DICE].count = 3;
    record.settings[PROB_DICE].size = 20;
    // Dice are classed by their sum: three 20-sided dice give 3 to 60, which is 58 bars.
    EXPECT_EQ(probsim_bar_count(record), 58);
    record.screen = PROB_COIN;
    record.settings[PROB_COIN].count = 3;
    // Coins are classed by the number of heads, so three coins need bars for 0, 1, 2 and 3.
    EXPECT_EQ(probsim_bar_count(record), 4);
    record.screen = PROB_CARD;
    // Zero bars is the answer for an experiment without a frequency graph.
    EXPECT_EQ(probsim_bar_count(record), 0);

    // The second argument asks for the split view. Seven bars at full width lie 52 pixels apart,
    // the last at 20 + 6 * 52 = 332; in the split view the bars begin at 208, in the right half of
    // the screen.
    const ProbGraphLayout seven = probsim_graph_layout(7, false);
    EXPECT_EQ(seven.first_x, 20);
    EXPECT_EQ(seven.step, 52);
    const ProbGraphLayout split = probsim_graph_layout(6, true);
    EXPECT_EQ(split.first_x, 208);
    EXPECT_EQ(split.label_step, 28);

    // In proportion this bar would be 106 * 1 / 1000, less than a pixel, and would vanish. A class
    // that occurred at least once stays visible, while a frequency of 0 gets no bar.
    EXPECT_EQ(probsim_bar_height(1, 1000), 1);  // still one pixel tall
    EXPECT_EQ(probsim_bar_height(1000, 1000), 106);
    EXPECT_EQ(probsim_bar_height(500, 1000), 53);
    EXPECT_EQ(probsim_bar_height(0, 1000), 0);

    uint8_t shown[16];
    // The ratios 0 and 1 are written as a single digit without padding. Fractions fill nine
    // characters, with spaces in place of trailing zeros, as the next two cases show.
    probsim_relative_text(7, 7, shown);
    EXPECT_STREQ(reinterpret_cast<char*>(shown), "1");
    probsim_relative_text(0, 7, shown);
    EXPECT_STREQ(reinterpret_cast<char*>(shown), "0");
    probsim_relative_text(1, 4, shown);
    EXPECT_STREQ(reinterpret_cast<char*>(shown), "0.25     ");
    probsim_relative_text(1, 3, shown);
    EXPECT_STREQ(reinterpret_cast<char*>(shown), "0.3333333");
}

// The arrows do two different things here: with the cursor shown they move it bar by bar, with the
// cursor hidden they scroll the window of bars. Both wrap at the ends.
TEST_F(ProbPartsTest, GraphCursorWrapsAndFiftyEightBarsScroll) {
    record.screen = PROB_SPINNER;
    record.view = PROB_VIEW_GRAPH;
    // The counts are set by hand instead of running trials; three results all in section 0 are
    // enough for a graph that is not empty.
    record.trials = 3;
    record.frequency[0] = 3;
    ASSERT_EQ(probsim_draw(record, PROB_KEY_GRAPH_CURSOR, nullptr), 1);
    EXPECT_NE(record.view & PROB_VIEW_CURSOR, 0);
    // The default spinner has four sections, so three steps from bar 0 reach the last bar, 3.
    for (int i = 0; i < 3; ++i) (void)probsim_draw(record, KEY_CTRL_RIGHT, nullptr);
    EXPECT_EQ(record.graph_cursor_bar, 3);
    (void)probsim_draw(record, KEY_CTRL_RIGHT, nullptr);  // from the last bar to the first
    EXPECT_EQ(record.graph_cursor_bar, 0);
    (void)probsim_draw(record, KEY_CTRL_LEFT, nullptr);
    EXPECT_EQ(record.graph_cursor_bar, 3);
    (void)probsim_draw(record, 0, nullptr);
    // Key 0 is a plain redraw. It clears the cursor flag, and the scrolling checks below depend on
    // that.
    EXPECT_EQ(record.view & PROB_VIEW_CURSOR, 0) << "a redraw hides the cursor";

    record.screen = PROB_DICE;
    record.settings[PROB_DICE].count = 3;
    record.settings[PROB_DICE].size = 20;
    // The window and cursor positions survive a change of experiment made directly in the state,
    // so both are put back to 0 by hand.
    record.graph_first_bar = 0;
    record.graph_cursor_bar = 0;
    (void)probsim_draw(record, KEY_CTRL_LEFT, nullptr);  // scrolls to the last 13 of 58
    // The window shows 13 bars, so its last position starts at 58 - 13 = 45, with bars 45 to 57 in
    // view.
    EXPECT_EQ(record.graph_first_bar, 45);
    (void)probsim_draw(record, KEY_CTRL_RIGHT, nullptr);
    EXPECT_EQ(record.graph_first_bar, 0);
    (void)probsim_draw(record, PROB_KEY_GRAPH_CURSOR, nullptr);
    // The cursor position is relative to the window: the bar meant is graph_first_bar +
    // graph_cursor_bar. After 57 steps the cursor stands at the window's right edge, 12, and the
    // window has moved on to 45.
    for (int i = 0; i < 57; ++i) (void)probsim_draw(record, KEY_CTRL_RIGHT, nullptr);
    EXPECT_EQ(record.graph_first_bar + record.graph_cursor_bar, 57);
    EXPECT_EQ(record.graph_cursor_bar, 12);
    (void)probsim_draw(record, KEY_CTRL_RIGHT, nullptr);
    // Wrapping from bar 57 has to reset both parts; resetting the cursor alone would leave it on
    // bar 45.
    EXPECT_EQ(record.graph_first_bar, 0);
    EXPECT_EQ(record.graph_cursor_bar, 0);
}

// ---- Animations

TEST_F(ProbPartsTest, SpinnerTurnsForwardMoreThanHalfATurn) {
    // Four equal weights make sections of 90 degrees. A boundary is the angle where the section
    // ends, and the middle lies halfway between the previous boundary and its own: section 2 runs
    // from 180 to 270, middle 225.
    const uint16_t w[4] = {1, 1, 1, 1};
    EXPECT_EQ(probsim_spinner_boundary(w, 4, 0), 90);
    EXPECT_EQ(probsim_spinner_middle(w, 4, 0), 45);
    EXPECT_EQ(probsim_spinner_middle(w, 4, 2), 225);
    EXPECT_EQ(probsim_spinner_turn(45, 225), 540);  // 180 is not more than half a turn
    // The way forward from 225 to 45 is -180 + 360 = 180. That is no more than half a turn, so a
    // full turn is added; 45 to 315 is already 270 and gets none.
    EXPECT_EQ(probsim_spinner_turn(225, 45), 180 + 360);
    EXPECT_EQ(probsim_spinner_turn(45, 315), 270);
    EXPECT_EQ(probsim_spinner_turn(315, 45), 450);
    // A weight of 0 gives a section without width: section 1 ends at 90 where it began, and
    // section 2 takes 90 to 360 with its middle at 225.
    const uint16_t uneven[3] = {1, 0, 3};
    EXPECT_EQ(probsim_spinner_boundary(uneven, 3, 1), 90);
    EXPECT_EQ(probsim_spinner_middle(uneven, 3, 2), 225);
}

// The frames run from 0 to 11 and frame 11 must show the drawn number itself. The frame before
// shows one less, and a drawn 1 is preceded by 40, the upper end of the range.
TEST_F(ProbPartsTest, CountingEndsOnTheDrawnNumbers) {
    for (int32_t drawn : {1, 5, 40}) {
        EXPECT_EQ(probsim_counting_value(drawn, 1, 40, 11), drawn);
        EXPECT_EQ(probsim_counting_value(drawn, 1, 40, 10), drawn == 1 ? 40 : drawn - 1);
    }
    // A range shorter than the twelve frames wraps round it.
    for (int f = 0; f < 12; ++f) {
        // Counting back from 2 over eleven earlier frames passes the three numbers more than once,
        // so a single wrap would leave the first frames below 1.
        const int32_t v = probsim_counting_value(2, 1, 3, f);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 3);
    }
    EXPECT_EQ(probsim_counting_value(2, 1, 3, 11), 2);
}

// ---- Table

TEST_F(ProbPartsTest, TableNumbersKeepCountingPastTheKeptRows) {
    record.screen = PROB_SPINNER;
    record.view = PROB_VIEW_SPLIT;
    // More trials than the table keeps. The trial counter is raised before the row is recorded,
    // the order used wherever these tests record a trial themselves.
    for (int i = 0; i < 1200; ++i) {
        ProbOutcome o{};
        o.v[0] = static_cast<int16_t>(i % 4);
        ++record.trials;
        (void)probsim_record_trial(record, o);
    }
    // The table keeps the last 999 rows, so row 0 holds trial 1200 - 999 + 1 = 202.
    EXPECT_EQ(probsim_table_trial_number(record, 0), 202);
    record.table_top = 0;
    ASSERT_EQ(probsim_table_draw(record, KEY_CTRL_UP), 1);
    // UP at the top wraps to the end. Five rows are shown, so the last position is 999 - 5 = 994,
    // covering trials 1196 to 1200.
    EXPECT_EQ(record.table_top, 994);
    EXPECT_EQ(probsim_table_trial_number(record, record.table_top), 1196);
    EXPECT_EQ(probsim_table_trial_number(record, record.table_top + 4), 1200);
    (void)probsim_table_draw(record, KEY_CTRL_DOWN);
    EXPECT_EQ(record.table_top, 0);

    probsim_experiment_reset(record);
    // With no rows the key is not handled, reported as 0 instead of the 1 of a table that was
    // drawn.
    EXPECT_EQ(probsim_table_draw(record, KEY_CTRL_DOWN), 0) << "an empty table";
    for (int i = 0; i < 3; ++i) {
        ProbOutcome o{};
        ++record.trials;
        (void)probsim_record_trial(record, o);
    }
    (void)probsim_table_draw(record, KEY_CTRL_DOWN);
    EXPECT_EQ(record.table_top, 0) << "three rows do not scroll";
}

// ---- Export

TEST_F(ProbPartsTest, FifteenHundredTossesOfTwoCoinsFillFourLists) {
    record.screen = PROB_COIN;
    record.settings[PROB_COIN].count = 2;
    for (int i = 0; i < 1500; ++i) {
        ProbOutcome o{};
        // A negative result would mean that no outcome was drawn; recording it would fill the
        // lists with rows that were never tossed.
        ASSERT_GE(probsim_run_one(record, o), 0);
        ++record.trials;
        (void)probsim_record_trial(record, o);
    }
    // The trial number, one column for each of the two coins, and the total of heads.
    ASSERT_EQ(probsim_export_columns(record), 4);
    EXPECT_EQ(probsim_export_size(record), 4u * 1002u * 12u);
    ASSERT_EQ(probsim_export_write(record), 0);
    const char* const names[4] = {"Tosses", "Coin 1", "Coin 2", "TotH"};
    for (int list = 1; list <= 4; ++list) {
        // A list takes 999 elements, so the oldest 501 of the 1500 trials are not exported and the
        // first element of list 1 is trial 502.
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, list), 999) << list;
        // One byte more than a sub-name needs, zeroed, so that a name of full length still ends
        // for the string comparison.
        uint8_t sub[ITEM_LIST_SUBNAME_BYTES + 1] = {};
        (void)item_list_subname_get(sub, ITEM_LIST_CODE_CURRENT_FILE, list);
        EXPECT_STREQ(reinterpret_cast<char*>(sub), names[list - 1]) << list;
    }
    // List elements are numbered from 1 while record.rows starts at 0, which is why the loop below
    // compares element n with row n - 1.
    auto element = [](int list, uint32_t n) {
        CalcValue v{};
        EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, list, n), 0);
        return valuetest::to_double(value_real_part(v));
    };
    EXPECT_EQ(element(1, 1), 502.0);
    EXPECT_EQ(element(1, 999), 1500.0);
    for (uint32_t n : {1u, 500u, 999u}) {
        const ProbTrialRow& row = record.rows[n - 1];
        EXPECT_EQ(element(2, n), row.w[0]);
        EXPECT_EQ(element(3, n), row.w[1]);
        // A coin's result is 1 for heads and 0 for tails, so the sum of the two columns is the
        // number of heads.
        EXPECT_EQ(element(4, n), row.w[0] + row.w[1]);
    }
}

// What the count means for the columns depends on the experiment: coins, dice, marble types and
// random numbers get a column each, but a spinner with four sections still has one result column.
// A single coin ends with the running "CumH", where two coins end with "TotH".
TEST_F(ProbPartsTest, ColumnsAndSubNamesOfEveryExperiment) {
    struct Case {
        int experiment;
        uint8_t count;
        std::vector<std::string> names;
    } cases[] = {
        {PROB_COIN, 1, {"Tosses", "Coin 1", "CumH"}},
        {PROB_DICE, 3, {"Rolls", "Die 1", "Die 2", "Die 3", "Sum"}},
        {PROB_SPINNER, 4, {"Spins", "Sect"}},
        {PROB_MARBLE, 5, {"Grabs", "Mrb A", "Mrb B", "Mrb C", "Mrb D", "Mrb E"}},
        {PROB_CARD, 1, {"Draws", "Value", "Suit"}},
        {PROB_RANDOM,
         6,
         {"Tries", "Rslt 1", "Rslt 2", "Rslt 3", "Rslt 4", "Rslt 5", "Rslt 6", "Sum"}},
    };
    for (const Case& c : cases) {
        record.screen = static_cast<uint16_t>(c.experiment);
        record.settings[c.experiment].count = c.count;
        ASSERT_EQ(probsim_export_columns(record), static_cast<int>(c.names.size())) << c.experiment;
        for (size_t i = 0; i < c.names.size(); ++i) {
            // Room for eight characters and the terminator. The comparison below is by content,
            // since one side is a std::string.
            char name[9] = {};
            probsim_export_subname(record, static_cast<int>(i), name);
            EXPECT_EQ(name, c.names[i]) << c.experiment;
        }
    }
}

// ---- Texts and labels

TEST_F(ProbPartsTest, FixedTextsKeepTheirDigits) {
    uint8_t buffer[16];
    // The width is filled by turning trailing zeros into spaces, and the result is the number of
    // digits left: 2500 becomes "25" and two spaces, result 2. Zero keeps one digit.
    EXPECT_EQ(probsim_int_to_fixed_text(buffer, 2500, 4), 2);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "25  ");
    EXPECT_EQ(probsim_int_to_fixed_text(buffer, 0, 4), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "0   ");
    EXPECT_EQ(probsim_int_to_fixed_text(buffer, 1234, 4), 4);
    // The plain conversion has no width; its result is the length of the text.
    EXPECT_EQ(probsim_int_to_text(buffer, 9999), 4);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "9999");
}

TEST_F(ProbPartsTest, TablesByLanguageAndTheirFallbacks) {
    static constexpr uint8_t kRussian[] = "rUSSIAN";
    static constexpr uint8_t kOther[] = "Deutsch";
    // The name decides when the number is not one of the built-in languages, and its unusual
    // capitals are part of what is matched. An unknown name falls back to English, and a built-in
    // number such as German wins over whatever name is passed.
    EXPECT_EQ(probsim_language_table(7, kRussian), PROB_TEXT_RUSSIAN);
    EXPECT_EQ(probsim_language_table(-1, kOther), PROB_TEXT_ENGLISH);
    EXPECT_EQ(probsim_language_table(MSG_LANG_GERMAN, kRussian), PROB_TEXT_GERMAN);

    EXPECT_EQ(text(PM_TITLE), "Probability Sim");
    EXPECT_EQ(text(PM_LIST_RANGE), "List[1~26]:");
    EXPECT_EQ(text(PROB_SYS_PRESS_EXIT), "   Press:[EXIT]  ") << "a system message";
    // A code is PROB_MSG combined with the entry's index. The valid indices end at PROB_TEXT_COUNT
    // - 1, so this is the first one past the table.
    EXPECT_EQ(text(PROB_MSG | PROB_TEXT_COUNT), "") << "outside the table";
    msg_select_language(MSG_LANG_GERMAN);
    EXPECT_EQ(text(PM_COIN_TOSS), "M\xE6\x1Cnzwurf");
    msg_select_language(MSG_LANG_CHINESE);
    MessageText record_text{};
    probsim_msg_record(PM_COIN_TOSS, &record_text);
    // Code page 936 is GBK, with two bytes for each of these characters. The record carries it
    // along with the bytes because the text cannot be drawn correctly without it.
    EXPECT_EQ(record_text.code_page, 936);
    EXPECT_STREQ(reinterpret_cast<char*>(record_text.text), "\xD6\xC0\xD3\xB2\xB1\xD2");
}

// Every language has its own texts: an entry the same as the English one is a word that reads
// alike in that language.
TEST_F(ProbPartsTest, NoTableCopiesTheEnglishTexts) {
    const std::set<std::string> alike = {
        "",         "Prob", "Total",  "Max:9999", "Graph",   "Freq", "Animation",
        "Section",  "Type", "On",     "Off",      "Coin",    "Die",  "Decks",
        "Settings", "Sum",  "Repeat", "Marble",   "Marbles", "List", "Card",
        "Spin",     "Sect", "Draw",   "Roll",     "Toss",    "Try",  "Result",
        "Value",    "Dice", "Side",   "Weight",   "Grab",    "Suit"};
    // Starts after the English table, which would match itself in every entry.
    for (int t = PROB_TEXT_SPANISH; t < PROB_TEXT_TABLES; ++t) {
        const auto table = static_cast<ProbTextTable>(t);
        int same = 0;
        for (int i = 0; i < PROB_TEXT_COUNT; ++i) {
            const char* own = probsim_text_entry(table, i);
            const char* english = probsim_text_entry(PROB_TEXT_ENGLISH, i);
            // Both pointers are checked before strcmp, which must not be given null;
            // probsim_text_entry returns null for a table out of range.
            ASSERT_NE(own, nullptr) << t << " " << i;
            ASSERT_NE(english, nullptr) << i;
            if (std::strcmp(own, english) != 0) continue;
            EXPECT_TRUE(alike.count(english) != 0) << "table " << t << " entry " << i;
            ++same;
        }
        // Being on the list of shared words is not enough: a table that leaves twenty or more
        // entries the same as the English ones fails as well.
        EXPECT_LT(same, 20) << t;
    }
}

TEST_F(ProbPartsTest, ReversedLabelsAreInkedInsideTheirTab) {
    uint8_t plain[FKEY_LABEL_BYTES];
    uint8_t reversed[FKEY_LABEL_BYTES];
    // In the experiment set, picture 8 is the reversed form of picture 1, so the two carry the
    // same word and differ only in how it is inked.
    ASSERT_TRUE(probsim_label_picture(PROB_LABELS_EXPERIMENT, 1, plain));     // TOSS
    ASSERT_TRUE(probsim_label_picture(PROB_LABELS_EXPERIMENT, 8, reversed));  // TOSS reversed
    int plain_ink = 0;
    int reversed_ink = 0;
    for (int i = 0; i < FKEY_LABEL_BYTES; ++i) {
        plain_ink += __builtin_popcount(plain[i]);
        reversed_ink += __builtin_popcount(reversed[i]);
    }
    // A reversed label fills its tab and leaves the letters blank, so it has far more set bits
    // than the letters alone.
    EXPECT_GT(reversed_ink, 3 * plain_ink);
    EXPECT_FALSE(probsim_label_picture(PROB_LABELS_SETTINGS, 16, plain));
    bool reversed_flag = false;
    uint32_t code_page = 0;
    EXPECT_STREQ(probsim_label_caption(PROB_LABELS_SETTINGS, 2, &reversed_flag, &code_page),
                 "Last");
    msg_select_language(MSG_LANG_CHINESE);
    EXPECT_NE(probsim_label_caption(PROB_LABELS_SETTINGS, 2, &reversed_flag, &code_page), nullptr);
    // The caption reports the code page it must be drawn with, so a caller has to use both results
    // together.
    EXPECT_EQ(code_page, 936u);
    EXPECT_STREQ(probsim_label_caption(PROB_LABELS_SETTINGS, 5, &reversed_flag, &code_page), "3");
}

}  // namespace

namespace {

// Every text of every language has its glyphs and fits where the screens put it: the labels
// of the settings rows before the colon at column 13, the experiment names after "F1:", the
// popup lines inside the popup's frame.
TEST(ProbTextsLook, EveryLanguageHasItsGlyphsAndFits) {
    // This test does not use the fixture above, so it resets the calculator and picks the language
    // itself.
    reset_calculator_state();
    msg_select_language(MSG_LANG_ENGLISH);
    const int32_t row_labels[] = {
        PM_ATTEMPTS,     PM_COINS,       PM_DICE,      PM_DIE_SIDES,      PM_MARBLE_TYPES,
        PM_SECTIONS,     PM_DECKS,       PM_DECK_SIZE, PM_NUMBERS_GEN,    PM_RANGE_START,
        PM_RANGE_END,    PM_REPLACEMENT, PM_REPEAT,    PM_MAX_SCALE,      PM_ANIMATION,
        PM_REFRESH_FREQ, PM_RANDOM_SEED, PM_EX_TOSSES, PM_EX_CUMUL_HEADS, PM_EX_TOTAL_HEADS,
        PM_EX_GRABS};
    const int32_t names[] = {PM_COIN_TOSS,   PM_DICE_ROLL, PM_SPINNER,
                             PM_MARBLE_GRAB, PM_CARD_DRAW, PM_RANDOM_NUMBERS};
    const int32_t popup_lines[] = {PM_SIMULATION_DATA, PM_IS_CLEARED,        PM_CONTINUE,
                                   PM_TOO_MANY,        PM_NOT_ENOUGH_MEMORY, PM_AT_TARGET_TO,
                                   PM_EXPORT_DATA,     PM_NO_MARBLES,        PM_NO_CARDS,
                                   PM_NO_DATA,         PM_TO_EXPORT};
    // A group of message codes that share one place on the screen, with the widest text in pixels
    // which that place can hold.
    struct Room {
        const int32_t* codes;
        size_t count;
        int32_t pixels;
    } rooms[] = {{row_labels, std::size(row_labels), 12 * TEXT_CELL_WIDTH},
                 {names, std::size(names), 18 * TEXT_CELL_WIDTH},
                 {popup_lines, std::size(popup_lines), 349 - 36}};
    for (int t = PROB_TEXT_ENGLISH; t < PROB_TEXT_TABLES; ++t) {
        const auto table = static_cast<ProbTextTable>(t);
        const uint32_t code_page = t == PROB_TEXT_CHINESE ? 936 : 0;
        // The audit notes every text drawn from here on. It is restarted for each table so that a
        // failure names the right language, and its notes are read before it is stopped.
        text_audit_start();
        for (int i = 0; i < PROB_TEXT_COUNT; ++i) {
            // The code page is global: it must be set before the draw, or the Chinese bytes would
            // be looked up as single characters, and put back afterwards so that nothing else is
            // drawn with it.
            msg_select_codepage(code_page);
            const auto* text = reinterpret_cast<const uint8_t*>(probsim_text_entry(table, i));
            ASSERT_NE(text, nullptr) << t << " " << i;
            (void)text_draw(0, 0, text, 0, -1, 0, 0xFFFF, 1);
            msg_select_codepage(0);
        }
        for (int32_t n = 0; n < text_audit_count(); ++n) {
            const TextAuditNote* note = text_audit_note(n);
            EXPECT_NE(note->end, TEXT_AUDIT_NO_GLYPH) << "table " << t << ": " << note->text;
            EXPECT_EQ(note->blank_codes, 0) << "table " << t << ": " << note->text;
        }
        text_audit_stop();
        for (const Room& room : rooms) {
            for (size_t k = 0; k < room.count; ++k) {
                // The low 16 bits of a message code are the entry's index in the table. Reading
                // the entry directly allows every table to be measured without switching the
                // calculator's language.
                const uint8_t* text = reinterpret_cast<const uint8_t*>(
                    probsim_text_entry(table, room.codes[k] & 0xFFFF));
                msg_select_codepage(code_page);
                // The width depends on how the bytes are split into characters, so it is measured
                // under the same code page as the drawing.
                const int32_t width = text_width_normal(text);
                msg_select_codepage(0);
                EXPECT_LE(width, room.pixels)
                    << "table " << t << " entry " << (room.codes[k] & 0xFFFF);
            }
        }
    }
}

}  // namespace
