// The probability simulation through the headless calculator, opened from the main menu: the
// experiment menu, runs of the dice roll shown as table and graph, the graph cursor, the
// settings and advanced screens with their questions, the notices of an empty bag, a damaged
// item answered with defaults and the error box, the export to lists read back in STAT, and
// the key mask put back when MENU leaves. Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/probsim/model/probsim_random.h"
#include "apps/probsim/screens/probsim_app.h"
#include "apps/probsim/screens/probsim_menu.h"
#include "apps/probsim/screens/probsim_pictures.h"
#include "apps/probsim/screens/probsim_popups.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/calc_numbers.h"

namespace {

constexpr int32_t kMsgProbSim = 3150;
constexpr int32_t kMsgStat = 1671;
constexpr int32_t PROB_BACKGROUND_ROWS = 168;

ProbSimState& state() {
    return probsim_state();
}

class ProbSimApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("probsim_") + info->name() + ".png"));
        text_audit_stop();
        calc.reset();
    }
    // From the main menu, whose selection starts on the application run last, into the
    // application named by the message.
    void go(int32_t message) {
        const int from = launcher_app_index();
        const int to = launcher_app_index_of(message);
        ASSERT_GE(to, 0);
        std::string keys;
        for (int i = from; i < to; ++i) keys += "RIGHT ";
        for (int i = to; i < from; ++i) keys += "LEFT ";
        ASSERT_TRUE(calc->type(keys + "EXE"));
        ASSERT_EQ(launcher_app_message(), message);
    }
    void open() { go(kMsgProbSim); }
    void png(const std::string& name) {
        calc->save_png(test_output_path("probsim_" + name + ".png"));
    }
    // Whether a text beginning with the words was drawn since the audit started.
    static bool drawn(const char* words) {
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* note = text_audit_note(i);
            if (std::strncmp(reinterpret_cast<const char*>(note->text), words,
                             std::strlen(words)) == 0) {
                return true;
            }
        }
        return false;
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(ProbSimApp, TheMenuOpensTheDiceRollWhoseRunsFillTableAndGraph) {
    text_audit_start();
    open();
    EXPECT_EQ(state().screen, PROB_MENU);
    EXPECT_TRUE(drawn("Probability Sim"));
    EXPECT_TRUE(drawn("Random Numbers"));
    EXPECT_EQ(key_mask, PROB_KEY_MASK);
    png("menu");

    ASSERT_TRUE(calc->type("F2"));  // Dice Roll
    EXPECT_EQ(state().screen, PROB_DICE);
    EXPECT_EQ(state().view, PROB_VIEW_SPLIT);
    EXPECT_EQ(state().trials, 0);
    png("dice_empty");
    ASSERT_TRUE(calc->type("F1"));  // one roll, animated
    EXPECT_EQ(state().trials, 1);
    ASSERT_TRUE(calc->type("F2 2 0 EXE"));  // +n: 20 more
    EXPECT_EQ(state().trials, 21);
    int counted = 0;
    for (int bar = 0; bar < 6; ++bar) counted += state().frequency[bar];
    EXPECT_EQ(counted, 21);
    png("dice_split");
    ASSERT_TRUE(calc->type("F5"));  // table view
    EXPECT_EQ(state().view, PROB_VIEW_TABLE);
    png("dice_table");
    ASSERT_TRUE(calc->type("UP UP"));
    EXPECT_EQ(state().table_top, 14);
    ASSERT_TRUE(calc->type("F6"));  // graph view
    EXPECT_EQ(state().view, PROB_VIEW_GRAPH);
    png("dice_graph");
    ASSERT_TRUE(calc->type("SHIFT F1"));  // the graph cursor
    EXPECT_NE(state().view & PROB_VIEW_CURSOR, 0);
    ASSERT_TRUE(calc->type("RIGHT RIGHT"));
    EXPECT_EQ(state().graph_cursor_bar, 2);
    EXPECT_TRUE(drawn("Freq"));
    png("dice_cursor");
    // EXIT with the cursor shown goes back to the split view without a question.
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(state().view, PROB_VIEW_SPLIT);
    EXPECT_EQ(state().screen, PROB_DICE);
    // EXIT asks before the data goes; No stays, Yes leaves for the menu.
    ASSERT_TRUE(calc->type("EXIT"));
    png("dice_clear_question");
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(state().screen, PROB_DICE);
    ASSERT_TRUE(calc->type("EXIT F1"));
    EXPECT_EQ(state().screen, PROB_MENU);
    EXPECT_EQ(state().previous_screen, PROB_DICE);
    // Choosing it again starts with an empty table; its settings stay.
    ASSERT_TRUE(calc->type("F2"));
    EXPECT_EQ(state().trials, 0);
}

// The menu, an experiment screen with its table and graph and the settings screen in each of the
// calculator's languages: every text has its glyphs and none runs past the screen's edge.
TEST_F(ProbSimApp, TheScreensReadInEveryLanguage) {
    open();
    for (int language = MSG_LANG_ENGLISH; language <= MSG_LANG_ITALIAN; ++language) {
        msg_select_language(language);
        text_audit_start();
        ASSERT_TRUE(calc->type("F2 F2 5 EXE"));  // the dice, five rolls
        png("dice_language_" + std::to_string(language));
        ASSERT_TRUE(calc->type("SHIFT MENU"));
        png("settings_language_" + std::to_string(language));
        ASSERT_TRUE(calc->type("EXIT EXIT F1"));  // back to the experiment menu, redrawn
        png("menu_language_" + std::to_string(language));
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* note = text_audit_note(i);
            EXPECT_NE(note->end, TEXT_AUDIT_NO_GLYPH) << language << ": " << note->text;
            EXPECT_NE(note->end, TEXT_AUDIT_SCREEN) << language << ": " << note->text;
            EXPECT_EQ(note->blank_codes, 0) << language << ": " << note->text;
        }
        text_audit_stop();
    }
    msg_select_language(MSG_LANG_ENGLISH);
}

// The menu's sketches of the experiments lie where no menu line reaches in any language: the
// background is one shade per row, so a pixel that differs from the row's left end belongs to a
// sketch, and none may lie in the box of a drawn text.
TEST_F(ProbSimApp, TheMenuSketchesLeaveEveryLineWhole) {
    std::vector<uint8_t> background(CAPTURE_DECODE_BYTES);
    const PictureRecord picture = probsim_background_picture();
    ASSERT_EQ(capture_decode_picture(&picture, background.data(), 1), 0);
    auto sketch_in = [&](int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
        for (int32_t y = std::max(y1, 0); y <= std::min(y2, PROB_BACKGROUND_ROWS - 1); ++y) {
            const uint8_t* row = background.data() + VRAM_ROW_BYTES * y;
            for (int32_t x = std::max(x1, 0); x <= std::min(x2, DISP_WIDTH - 1); ++x) {
                if (std::memcmp(row + 2 * x, row, 2) != 0) return true;
            }
        }
        return false;
    };
    open();
    for (int language = MSG_LANG_ENGLISH; language <= MSG_LANG_ITALIAN; ++language) {
        msg_select_language(language);
        text_audit_start();
        probsim_menu_draw();
        png("menu_sketches_" + std::to_string(language));
        ASSERT_GE(text_audit_count(), 7);
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* note = text_audit_note(i);
            EXPECT_FALSE(
                sketch_in(note->x, note->end_x - 1, note->y, note->y + TEXT_CELL_HEIGHT - 1))
                << language << ": " << note->text << " at " << note->x << ".." << note->end_x
                << ", " << note->y;
        }
        text_audit_stop();
    }
    msg_select_language(MSG_LANG_ENGLISH);
}

TEST_F(ProbSimApp, TheSameSeedGivesTheSameExperiment) {
    open();
    ASSERT_TRUE(calc->type("F2 F2 9 EXE"));
    ProbTrialRow first[9];
    std::memcpy(first, state().rows, sizeof first);
    // Seed 1 again: the settings screen's defaults put seed 1 back and reseed.
    ASSERT_TRUE(calc->type("SHIFT MENU DOWN DOWN DOWN DOWN DOWN DOWN DOWN 5 EXE EXIT F1"));
    EXPECT_EQ(state().seed, 5u);
    ASSERT_TRUE(calc->type("SHIFT MENU DOWN DOWN DOWN DOWN DOWN DOWN DOWN 1 EXE EXIT F1"));
    EXPECT_EQ(state().seed, 1u);
    EXPECT_EQ(state().trials, 0) << "confirmed settings clear the data";
    ASSERT_TRUE(calc->type("F2 9 EXE"));
    EXPECT_EQ(std::memcmp(first, state().rows, sizeof first), 0);
}

TEST_F(ProbSimApp, ChangingOnlyTheSeedRestartsTheGenerator) {
    open();
    ASSERT_TRUE(calc->type("F1 F1"));  // the coin toss, one toss
    ASSERT_EQ(state().trials, 1);
    // The coin's rows: Attempts, Coins, Max. Scale, Animation, Refresh Freq, Random Seed.
    ASSERT_TRUE(calc->type("SHIFT MENU DOWN DOWN DOWN DOWN DOWN DOWN"));
    png("coin_settings");
    ASSERT_TRUE(calc->type("7"));
    png("coin_seed_popup");
    ASSERT_TRUE(calc->type("7 EXE EXIT"));
    png("coin_settings_question");
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(state().seed, 77u);
    EXPECT_EQ(state().trials, 0);
    EXPECT_EQ(probsim_generator.last_seed, 77u);
    // The state is the one a restart from seed 77 leaves: G(G(0.00077)).
    BcdNumber u{};
    ASSERT_TRUE(probsim_rand_step(cn_from_text("0.00077"), u));
    ASSERT_TRUE(probsim_rand_step(u, u));
    EXPECT_EQ(std::memcmp(u.bytes, probsim_generator.state.bytes, sizeof u.bytes), 0);
    uint8_t seed[4] = {};
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_in_folder(FOLDER_PROBSIM, PROB_ITEM_SEED, size), MCS_OK);
    ASSERT_EQ(mcs_read_current(1, 4, seed), MCS_OK);
    EXPECT_EQ(seed[3], 77);
}

TEST_F(ProbSimApp, TheSettingsAreWrittenEvenWhenNothingChanged) {
    open();
    ASSERT_TRUE(calc->type("F3"));  // the spinner
    ASSERT_EQ(mcs_delete_in_folder(FOLDER_PROBSIM, PROB_ITEM_SET), MCS_OK);
    ASSERT_TRUE(calc->type("SHIFT MENU DOWN DOWN"));
    png("spinner_settings");
    ASSERT_TRUE(calc->type("EXIT"));
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_in_folder(FOLDER_PROBSIM, PROB_ITEM_SET, size), MCS_OK);
    EXPECT_EQ(size, PROB_SET_SIZE);
    EXPECT_EQ(state().screen, PROB_SPINNER) << "left without a question";
}

TEST_F(ProbSimApp, DieSidesAnsweredNoPutsTheOldWeightsBack) {
    open();
    ASSERT_TRUE(calc->type("F2"));
    // Face 1 weighs 5 after a confirmed visit to the advanced screen.
    ASSERT_TRUE(calc->type("SHIFT MENU F1"));
    png("dice_advanced");
    ASSERT_TRUE(calc->type("5 EXE EXE EXIT F1"));
    ASSERT_EQ(state().weights[PROB_DICE].w[0], 5);
    // Die Sides 20 resets the weights; No puts them back and keeps six sides.
    ASSERT_TRUE(calc->type("SHIFT MENU DOWN DOWN DOWN F5"));
    EXPECT_EQ(state().weights[PROB_DICE].w[0], 1);
    ASSERT_TRUE(calc->type("EXIT F6"));
    EXPECT_EQ(state().weights[PROB_DICE].w[0], 5);
    EXPECT_EQ(state().settings[PROB_DICE].size, 6);
}

TEST_F(ProbSimApp, HeadsAtThreeTenthsWeighsSevenToThree) {
    text_audit_start();
    open();
    ASSERT_TRUE(calc->type("F1 SHIFT MENU F1"));
    ASSERT_TRUE(calc->type("DOWN RIGHT . 3 EXE"));
    png("coin_advanced");
    // 1.2 is no probability: the error box, nothing changed.
    ASSERT_TRUE(calc->type("1 . 2 EXE"));
    EXPECT_TRUE(drawn(" Out of Domain"));
    png("coin_advanced_domain");
    ASSERT_TRUE(calc->type("EXIT EXIT"));  // the box, then the screen (weights copied back)
    EXPECT_EQ(state().weights[PROB_COIN].w[0], 7);
    EXPECT_EQ(state().weights[PROB_COIN].w[1], 3);
    ASSERT_TRUE(calc->type("EXIT F1"));
    EXPECT_EQ(state().weights[PROB_COIN].w[1], 3);
}

TEST_F(ProbSimApp, AProbabilityBelowATenThousandthLeavesTheClassNothing) {
    open();
    ASSERT_TRUE(calc->type("F1 SHIFT MENU F1 DOWN RIGHT . 0 0 0 0 1 EXE EXIT"));
    EXPECT_EQ(state().weights[PROB_COIN].w[0], 1);
    EXPECT_EQ(state().weights[PROB_COIN].w[1], 0);
}

TEST_F(ProbSimApp, ANarrowRangeOffersRepeatOnAlone) {
    open();
    ASSERT_TRUE(calc->type("F6"));  // random numbers: 6 from 1..40
    // Rows: Attempts, Numbers Gen, Range Start, Range End, Repeat, ...
    ASSERT_TRUE(calc->type("SHIFT MENU DOWN DOWN DOWN DOWN 3 EXE"));
    ASSERT_TRUE(calc->type("DOWN"));
    FkeyMenu menu{};
    ASSERT_EQ(fkey_get_menu_items(0, &menu), 1);
    EXPECT_EQ(menu.items[0].value, 13);  // On
    EXPECT_EQ(menu.items[1].label, FKEY_LABEL_EMPTY) << "no Off while 6 numbers need repeats";
    png("random_repeat_row");
    ASSERT_TRUE(calc->type("F2 EXIT F1"));
    EXPECT_EQ(state().settings[PROB_RANDOM].replacement, 1);
    EXPECT_EQ(state().settings[PROB_RANDOM].range_end, 3);
    ASSERT_TRUE(calc->type("F2 4 EXE"));
    EXPECT_EQ(state().trials, 4);
    png("random_table");
}

TEST_F(ProbSimApp, TheTwentyFirstGrabFindsTheBagEmpty) {
    text_audit_start();
    open();
    ASSERT_TRUE(calc->type("F4"));  // marble grab
    // Rows: Attempts, Marble Types, Replacement, ...: two types, without replacement.
    ASSERT_TRUE(calc->type("SHIFT MENU DOWN DOWN F1 DOWN F2 EXIT F1"));
    ASSERT_EQ(state().settings[PROB_MARBLE].count, 2);
    ASSERT_EQ(state().settings[PROB_MARBLE].replacement, 0);
    ASSERT_TRUE(calc->type("F2 2 1 EXE"));
    EXPECT_EQ(state().trials, 20);
    EXPECT_TRUE(drawn("No More Marbles"));
    png("marbles_empty");
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(ProbSimApp, FifteenHundredTossesGoToListsThatStatReads) {
    open();
    ASSERT_TRUE(calc->type("F1"));
    // Two coins, the table redrawn only at the end of a run.
    ASSERT_TRUE(calc->type("SHIFT MENU DOWN DOWN F2 DOWN DOWN DOWN F4 EXIT F1"));
    ASSERT_EQ(state().settings[PROB_COIN].count, 2);
    ASSERT_EQ(state().settings[PROB_COIN].refresh, 0);
    ASSERT_TRUE(calc->type("F2 9 9 9 EXE F2 5 0 1 EXE"));
    ASSERT_EQ(state().trials, 1500);
    png("coins_1500");
    ASSERT_TRUE(calc->type("F3"));
    png("coins_export");
    // List 1 belongs to the first column already: refused for the second.
    ASSERT_TRUE(calc->type("DOWN F1 1 EXE"));
    EXPECT_EQ(state().list_of_column[PROB_COIN][1], 2);
    ASSERT_TRUE(calc->type("EXIT"));  // the notice
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(state().screen, PROB_COIN);
    for (int list = 1; list <= 4; ++list) {
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, list), 999) << list;
    }
    CalcValue v{};
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 1, 1), 0);
    EXPECT_EQ(valuetest::to_double(value_real_part(v)), 502.0);
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 1, 999), 0);
    EXPECT_EQ(valuetest::to_double(value_real_part(v)), 1500.0);

    EXPECT_TRUE(launcher_exit_handler_is(probsim_restore_key_mask));
    // STAT's list editor shows the lists with their sub-names; leaving for it put the key mask
    // back.
    ASSERT_TRUE(calc->type("MENU"));
    text_audit_start();
    go(kMsgStat);
    EXPECT_TRUE(drawn("502"));
    for (int list = 1; list <= 4; ++list) {
        static const char* const kNames[4] = {"Tosses", "Coin 1", "Coin 2", "TotH"};
        uint8_t sub[ITEM_LIST_SUBNAME_BYTES + 1] = {};
        (void)item_list_subname_get(sub, ITEM_LIST_CODE_CURRENT_FILE, list);
        EXPECT_STREQ(reinterpret_cast<char*>(sub), kNames[list - 1]) << list;
    }
    png("stat_lists");
}

// Every number popup takes its text cursor away with it: the screen it was asked from shows
// none afterwards, whether the number was taken, refused by the range or refused by the screen.
TEST_F(ProbSimApp, NoTextCursorIsLeftBehindByTheNumberPopups) {
    open();
    EXPECT_EQ(text_cursor_kind(), -1) << "menu";
    ASSERT_TRUE(calc->type("F2"));
    EXPECT_EQ(text_cursor_kind(), -1) << "empty experiment";
    ASSERT_TRUE(calc->type("F2 3 EXE"));
    ASSERT_EQ(state().trials, 3);
    const struct {
        const char* keys;
        const char* where;
    } steps[] = {
        {"F2 1 EXE", "experiment after +n"},
        {"F2 0 EXE EXIT EXIT", "experiment after +n out of range"},
        {"F3 DOWN DOWN F1 7 EXE", "export after a new list"},
        {"F1 1 EXE EXIT", "export after a list of another column"},
        {"F1 2 7 EXE EXIT EXIT", "export after a list out of range"},
        {"EXIT SHIFT MENU 5 EXE", "settings after Attempts"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(calc->type(step.keys)) << step.where;
        png(std::string("no_cursor_") + std::to_string(&step - steps));
        EXPECT_EQ(text_cursor_kind(), -1) << step.where;
    }
}

// The run counter of the random numbers sits on the table's "Sum" heading: once a run of
// several trials ends, the headings read as they did before it.
TEST_F(ProbSimApp, TheRunCounterLeavesTheTableHeadingsWhole) {
    // Screen rows 24..50: the headings above the rule under them.
    const auto headings = [this] {
        std::vector<uint16_t> rows;
        for (int32_t y = 24; y <= 50; ++y) {
            for (int32_t x = 0; x < 384; ++x) rows.push_back(calc->pixel(x, y));
        }
        return rows;
    };
    open();
    ASSERT_TRUE(calc->type("F6"));
    const std::vector<uint16_t> before = headings();
    // Refresh Freq 1 draws every trial, "Last" only the end of the run.
    for (const char* refresh : {"1", "Last"}) {
        SCOPED_TRACE(refresh);
        if (std::strcmp(refresh, "Last") == 0) {
            ASSERT_TRUE(calc->type("SHIFT MENU DOWN DOWN DOWN DOWN DOWN DOWN DOWN F4 EXIT F1"));
            ASSERT_EQ(state().settings[PROB_RANDOM].refresh, 0);
        }
        ASSERT_TRUE(calc->type("F2 5 EXE"));
        ASSERT_EQ(state().trials, 5);
        png(std::string("random_headings_") + refresh);
        EXPECT_TRUE(headings() == before);
    }
}

TEST_F(ProbSimApp, ADamagedItemGivesTheDefaultsAndTheErrorBox) {
    open();
    // MENU shows the main menu over the application; another application ends it.
    ASSERT_TRUE(calc->type("MENU"));
    go(kMsgStat);
    const uint8_t seven = 7;  // die sides 7
    ASSERT_TRUE(mcs_write_ok(
        mcs_write_in_folder(1, FOLDER_PROBSIM, PROB_ITEM_SET, &seven, 12 * PROB_DICE + 5)));
    ASSERT_TRUE(calc->type("MENU"));
    text_audit_start();
    open();
    EXPECT_TRUE(drawn(" Data ERROR"));
    png("damaged_box");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(state().settings[PROB_DICE].size, 6);
    ASSERT_TRUE(calc->type("F2 F1"));
    EXPECT_EQ(state().trials, 1);
}

}  // namespace
