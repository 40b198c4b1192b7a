// The settings records of the test, interval and distribution screens, their input form, the
// display rounding and carry-over of the result screen, the Save Res checks and stores, the
// analysis-of-variance store, and the result graphs' windows, curves and F critical values.
// The forms run on scripted keys; Boost.Math is the oracle of the curves and quantiles.
#include <gtest/gtest.h>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "apps/stat/stat_anova_screen.h"
#include "apps/stat/stat_form.h"
#include "apps/stat/stat_profile.h"
#include "apps/stat/stat_result_screen.h"
#include "apps/stat/stat_save.h"
#include "apps/stat/stat_screens.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/sgraph/stat_ap.h"
#include "engines/sgraph/stat_result_curves.h"
#include "engines/sgraph/stat_result_graph.h"
#include "engines/sgraph/stat_result_graph_internal.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "testsupport/memory_fill.h"
#include "testsupport/screen_fixture.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/alpha_read.h"

namespace {

double to_double(const BcdNumber& n) {
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
    char text[FMT_CELL_SIZE] = {};
    fmt_real_cell13(v, std::span<char>(text));
    // The cell writes the exponent as 0x0F (and 0x87 for its minus sign).
    std::string s;
    for (const char* p = text; *p != 0; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == 0x0F) {
            s += 'e';
        } else if (c == 0x87 || c == 0x99) {
            s += '-';
        } else if (c != ' ') {
            s += static_cast<char>(c);
        }
    }
    return std::strtod(s.c_str(), nullptr);
}

::testing::AssertionResult near_rel(const BcdNumber& got, double expected, double tol) {
    if (number_is_error(got)) return ::testing::AssertionFailure() << "an error value";
    const double g = to_double(got);
    const double bound = tol * (std::fabs(expected) > 1e-300 ? std::fabs(expected) : 1.0);
    if (std::fabs(g - expected) <= bound) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << g << " differs from " << expected;
}

class StatScreens : public ScreenKeyTest {
  protected:
    void defaults() {
        stat_apx_defaults(apx, ap);
        ASSERT_EQ(stat_apx_write(ap, &apx), 0);
    }
    StatApRecord ap{};
    StatApXRecord apx{};
};

TEST_F(StatScreens, FirstUseWritesTheDefaultsAndAShortItemResetsBoth) {
    EXPECT_EQ(stat_ap_read(ap, apx), 4);
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(stat_test_dispatch('5'), STAT_SCREEN_EXIT);
    ASSERT_EQ(stat_ap_read(ap, apx), 0);
    EXPECT_EQ(ap.data_mode, 1);
    EXPECT_EQ(ap.list1, 1);
    EXPECT_EQ(ap.freq_list, 0);
    EXPECT_TRUE(gnum_eq(ap.sigma, gnum_int(1)));
    EXPECT_TRUE(gnum_eq(ap.c_level, gnum_text("0.95")));
    EXPECT_EQ(ap.tail, STAT_TAIL_LEFT);
    EXPECT_EQ(ap.save_res, 0);
    EXPECT_EQ(apx.graph_color, 1);
    EXPECT_EQ(apx.trailer, 32);

    // A STATapX of 100 bytes counts as missing: STATap goes back to its defaults too.
    ap.data_mode = 0;
    ap.save_res = 7;
    ASSERT_EQ(stat_ap_write(ap), 0);
    ASSERT_EQ(mcs_delete_in_folder(FOLDER_STAT, "STATapX"), 0);
    const uint8_t short_item[100] = {};
    ASSERT_EQ(mcs_create_in_folder(FOLDER_STAT, "STATapX", 100, short_item), 0);
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(stat_test_dispatch('5'), STAT_SCREEN_EXIT);
    ASSERT_EQ(stat_ap_read(ap, apx), 0);
    EXPECT_EQ(ap.data_mode, 1);
    EXPECT_EQ(ap.save_res, 0);

    // Characters without a screen.
    for (int32_t c : {'<', 'S', 'Y', '1', 'c'}) EXPECT_EQ(stat_test_dispatch(c), STAT_SCREEN_EXIT);
}

TEST_F(StatScreens, NineLineFormWrapsAndScrolls) {
    defaults();
    const int32_t kinds[] = {1, 59, 53, 20, 35, 26, 61, 75, 62};
    ap.screen_id = '5';
    ap.line_count = 9;
    BcdNumber values[9] = {};
    struct Case {
        int32_t cur, top;
        int32_t key;
        int32_t cur_after, top_after;
    } cases[] = {{1, 1, KEY_CTRL_UP, 9, 4},
                 {9, 4, KEY_CTRL_DOWN, 1, 1},
                 {6, 1, KEY_CTRL_DOWN, 7, 2},
                 {4, 4, KEY_CTRL_UP, 3, 3}};
    for (const Case& c : cases) {
        int32_t cur = c.cur;
        int32_t top = c.top;
        script({c.key, KEY_CTRL_EXIT});
        EXPECT_EQ(stat_input_form(ap, cur, top, apx, values, kinds), stat_form_exit);
        EXPECT_EQ(cur, c.cur_after) << c.cur << "," << c.key;
        EXPECT_EQ(top, c.top_after) << c.cur << "," << c.key;
    }
    // A digit on a list line does nothing; EXE on any line executes.
    int32_t cur = 5;
    int32_t top = 1;
    script({'7', KEY_CTRL_EXE});
    EXPECT_EQ(stat_input_form(ap, cur, top, apx, values, kinds), stat_form_execute);
    EXPECT_EQ(ap.list1, 1);
    // Var on the Data line changes the form's shape without executing.
    cur = 1;
    script({KEY_CTRL_F1 + 1});
    EXPECT_EQ(stat_input_form(ap, cur, top, apx, values, kinds), stat_form_changed);
    EXPECT_EQ(ap.data_mode, 0);
    (void)save_display_picture(test_output_path("stat_form_nine_lines"));
}

TEST_F(StatScreens, CLevelTakesPercentagesAndRefusesOutOfDomain) {
    defaults();
    const int32_t kinds[] = {11, 63};
    ap.screen_id = '=';
    ap.line_count = 2;
    struct Case {
        std::vector<int32_t> keys;
        const char* stored;
    } cases[] = {
        {{'9', '5', KEY_CTRL_EXE, KEY_CTRL_EXIT}, "0.95"},
        {{'0', '.', '9', KEY_CTRL_EXE, KEY_CTRL_EXIT}, "0.9"},
        // 100: the Out of Domain box, EXIT there, EXIT from the entry puts 0.9 back.
        {{'1', '0', '0', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT, KEY_CTRL_EXIT}, "0.9"},
        {{0x87, '1', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT, KEY_CTRL_EXIT}, "0.9"},
    };
    for (const Case& c : cases) {
        BcdNumber values[2] = {ap.c_level, {}};
        int32_t cur = 1;
        int32_t top = 1;
        script(c.keys);
        EXPECT_EQ(stat_input_form(ap, cur, top, apx, values, kinds), stat_form_exit);
        StatApRecord read{};
        StatApXRecord read_x{};
        ASSERT_EQ(stat_ap_read(read, read_x), 0);
        EXPECT_TRUE(gnum_eq(read.c_level, gnum_text(c.stored))) << c.stored;
        ap = read;
    }
}

TEST_F(StatScreens, SaveResAboveTheLinesLimitShowsNone) {
    defaults();
    ap.save_res = 24;
    const int32_t kinds[] = {65, 63};
    ap.screen_id = '4';
    ap.line_count = 2;
    BcdNumber values[2] = {};
    int32_t cur = 1;
    int32_t top = 1;
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(stat_input_form(ap, cur, top, apx, values, kinds), stat_form_exit);
    StatApRecord read{};
    ASSERT_EQ(stat_ap_read(read, apx), 0);
    EXPECT_EQ(read.save_res, 0);
}

TEST_F(StatScreens, DisplayRoundingBySizeAndSign) {
    struct Case {
        const char* value;
        const char* shown;
    } cases[] = {
        {"12345.678901234", "12345.6789"},     // exponent 4: 10 digits
        {"0.000123456789", "0.000123457"},     // exponent -4: 6
        {"1234567.89", "1234570"},             // exponent 6: 6
        {"-1.23456789012", "-1.23456789"},     // negative, exponent 0: 9
        {"0.0123456789012", "0.01234567890"},  // exponent -2: 10
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(gnum_eq(stat_result_round(gnum_text(c.value)), gnum_text(c.shown))) << c.value;
    }
    EXPECT_EQ(stat_result_round(gnum_error(16)).bytes[1], gnum_error(16).bytes[1]);
}

TEST_F(StatScreens, ResultScreenCarriesTheSampleStatisticsOver) {
    defaults();
    ap.screen_id = 'A';
    StatResultRecord r{};
    const int32_t kinds[] = {RES_LOWER, RES_UPPER, RES_XBAR, RES_SX, RES_N, RES_DF};
    const char* values[] = {"1", "2", "3.5", "0.25", "12", "7"};
    r.count = 6;
    for (int i = 0; i < 6; ++i) r.values[i] = gnum_text(values[i]);
    script({KEY_CTRL_DOWN, KEY_CTRL_EXIT});
    EXPECT_EQ(stat_result_screen(r, kinds, 0, ap, apx), STAT_RESULT_EXIT);
    StatApRecord read{};
    ASSERT_EQ(stat_ap_read(read, apx), 0);
    EXPECT_TRUE(gnum_eq(read.xbar, gnum_text("3.5")));
    EXPECT_TRUE(gnum_eq(read.sx, gnum_text("0.25")));
    EXPECT_TRUE(gnum_eq(read.n, gnum_int(12)));
    EXPECT_TRUE(gnum_eq(read.df, gnum_int(7)));
    EXPECT_TRUE(gnum_eq(read.sigma, gnum_int(1)));  // not a carried kind
    script({KEY_CTRL_QUIT});
    EXPECT_EQ(stat_result_screen(r, kinds, 0, ap, apx), STAT_RESULT_QUIT);
    script({KEY_CTRL_AC});
    EXPECT_EQ(stat_result_screen(r, kinds, 0, ap, apx), STAT_RESULT_EXE);
}

// The keys both result screens share: EXIT, EXE and QUIT end them; V-Window and SETUP come back
// to the screen when nothing changed and end it as EXIT after a change (a new Xmin, the statistics
// window set to Manual). AC is each screen's own.
TEST_F(StatScreens, ResultScreensShareTheirCommonKeys) {
    StatResultRecord r{};
    const int32_t kinds[] = {RES_LOWER, RES_UPPER};
    r.count = 2;
    r.values[0] = gnum_int(1);
    r.values[1] = gnum_int(2);
    TwoWayAnovaRec two{};
    two.one_per_cell = 1;
    two.df_err = gnum_int(1);
    const OneWayAnovaRec one{};
    struct Case {
        std::vector<KeyCode> keys;
        int results_list;
        int anova_table;
    } cases[] = {
        {{KEY_CTRL_EXIT}, STAT_RESULT_EXIT, STAT_RESULT_EXIT},
        {{KEY_CTRL_EXE}, STAT_RESULT_EXE, STAT_RESULT_EXE},
        {{KEY_CTRL_QUIT}, STAT_RESULT_QUIT, STAT_RESULT_QUIT},
        {{KEY_CTRL_AC}, STAT_RESULT_EXE, STAT_RESULT_EXIT},
        {{KEY_CTRL_VWINDOW, KEY_CTRL_EXIT, KEY_CTRL_QUIT}, STAT_RESULT_QUIT, STAT_RESULT_QUIT},
        {{KEY_CTRL_SETUP, KEY_CTRL_EXIT, KEY_CTRL_QUIT}, STAT_RESULT_QUIT, STAT_RESULT_QUIT},
        {{KEY_CTRL_VWINDOW, '5', KEY_CTRL_EXE, KEY_CTRL_EXIT}, STAT_RESULT_EXIT, STAT_RESULT_EXIT},
        {{KEY_CTRL_SETUP, KEY_CTRL_F2, KEY_CTRL_EXIT}, STAT_RESULT_EXIT, STAT_RESULT_EXIT},
    };
    // A QUIT after each case's keys is left unread when the screen ends where it should, and
    // ends it, instead of a wait for more keys, when it does not.
    const auto run = [this](const std::vector<KeyCode>& keys, const auto& screen) {
        std::vector<KeyCode> script_keys = keys;
        script_keys.push_back(KEY_CTRL_QUIT);
        script(script_keys);
        const int result = screen();
        const size_t left = host_.scripted_keys_left();
        if (left == 1) {
            KeyCode unread = 0;
            (void)key_wait(&unread);
        }
        return left == 1 ? result : -1;
    };
    for (const Case& c : cases) {
        const std::string keys =
            std::to_string(c.keys.front()) + " +" + std::to_string(c.keys.size() - 1);
        defaults();
        ap.screen_id = 'A';
        EXPECT_EQ(run(c.keys, [&] { return stat_result_screen(r, kinds, 0, ap, apx); }),
                  c.results_list)
            << keys;
        defaults();
        EXPECT_EQ(run(c.keys, [&] { return stat_anova_result_screen(two, 2, one); }), c.anova_table)
            << keys;
    }
}

TEST_F(StatScreens, SaveResMustDifferFromTheInputLists) {
    defaults();
    struct Case {
        int16_t screen, data_mode, tail, list1, list2;
        int32_t target;
        uint32_t flags;
        int answer;
    } cases[] = {
        {'5', 1, -1, 1, 2, 1, STAT_CHECK_LIST1 | STAT_CHECK_FREQ, 87},
        {'5', 0, -1, 1, 2, 1, STAT_CHECK_LIST1 | STAT_CHECK_FREQ, 0},      // Variable: no check
        {'5', 1, -1, 1, 2, 0, STAT_CHECK_LIST1, 0},                        // None: no check
        {'D', 1, -1, 26, 2, 24, STAT_CHECK_LIST1 | STAT_CHECK_LIST2, 87},  // three targets
        {'C', 1, -1, 26, 2, 24, STAT_CHECK_LIST1, 0},                      // one target
        {'E', 1, 0, 25, 2, 24, STAT_CHECK_LIST1, 87},                      // Central: two
        {'E', 1, 1, 25, 2, 24, STAT_CHECK_LIST1, 0},
    };
    for (const Case& c : cases) {
        ap.screen_id = c.screen;
        ap.data_mode = c.data_mode;
        ap.tail = c.tail;
        ap.list1 = c.list1;
        ap.list2 = c.list2;
        if (c.answer != 0) script({KEY_CTRL_EXIT});  // the " Data is in use" box
        EXPECT_EQ(stat_save_res_conflict(ap, apx, c.target, c.flags), c.answer)
            << static_cast<char>(c.screen) << c.target;
    }
}

TEST_F(StatScreens, StoresToAnsTheAnswerListAndSaveRes) {
    const BcdNumber one[1] = {gnum_text("0.25")};
    EXPECT_EQ(stat_store_values(one, 1, 1, 5), 0);
    CalcValue ans{};
    ASSERT_EQ(item_alpha_get(ALPHA_CODE_ANS, ans), 0);
    EXPECT_EQ(std::memcmp(ans.bytes, one[0].bytes, 12), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 5), 1);
    const BcdNumber three[3] = {gnum_int(1), gnum_int(2), gnum_int(3)};
    EXPECT_EQ(stat_store_values(three, 3, 1, 6), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0), 3);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 6), 3);
    // An error value stores nothing more and removes the answer list.
    const BcdNumber bad[2] = {gnum_int(1), gnum_error(16)};
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(stat_store_values(bad, 2, 1, 7), 16);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 7), 0);
}

// The result lists are copied only when main memory holds them all: a complex source takes its
// imaginary parts too, so that nothing is copied when the last copy would not fit.
TEST_F(StatScreens, ResultListsCopiedOnlyWhenTheirItemsFit) {
    constexpr uint16_t kCount = 10;
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_APST, 1, kCount), 0);
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_APST, 2, kCount), 0);
    const CalcValue z = valuetest::cplx("1", "2");
    for (uint32_t i = 1; i <= kCount; ++i) {
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_APST, 1, i, z), 0);
    }
    // 16 + 24 n bytes for the complex list and 16 + 12 n for the real one: 392 in all, where
    // 12 n + 36 a list would count 312.
    const StatListItem sources[2] = {{ITEM_LIST_CODE_APST, 1}, {ITEM_LIST_CODE_APST, 2}};
    leave_main_memory_free(352);
    script({KEY_CTRL_EXIT});  // the Memory ERROR box
    EXPECT_EQ(stat_result_lists_save(5, 2, sources), CALC_ERR_MEMORY);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 5), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 6), 0);
}

TEST_F(StatScreens, TwoWayTableWithoutInteractionIsThreeRows) {
    TwoWayAnovaRec two{};
    two.one_per_cell = 1;
    two.a = {gnum_int(1), gnum_int(4), gnum_int(4), gnum_int(4), gnum_text("0.3")};
    two.b = {gnum_int(1), gnum_int(9), gnum_int(9), gnum_int(9), gnum_text("0.2")};
    two.df_err = gnum_int(1);
    two.ss_err = gnum_int(1);
    two.ms_err = gnum_int(1);
    const OneWayAnovaRec one{};
    EXPECT_EQ(stat_anova_rows(two, 2), 3);
    ASSERT_EQ(stat_anova_store_table(two, one, 22, 2), 0);
    uint16_t rows = 0;
    uint16_t columns = 0;
    (void)item_matrix_dims(0, rows, columns, 1);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 5);
    const int lengths[5] = {3, 3, 3, 2, 2};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 22 + k), lengths[k]) << k;
    }
    script({KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_EXIT});
    EXPECT_EQ(stat_anova_result_screen(two, 2, one), STAT_RESULT_EXIT);
    (void)save_display_picture(test_output_path("stat_anova_table"));
    // The window on columns 2..5: the left arrow from x 48 of the header row, clear of the rule
    // at x 36.
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    int beside_rule = 0;
    int arrow = 0;
    for (int32_t y = 24; y < 48; ++y) {
        for (int32_t x = 37; x < 48; ++x) beside_rule += disp_get_pixel(y, x) == black ? 1 : 0;
        for (int32_t x = 48; x < 66; ++x) arrow += disp_get_pixel(y, x) == black ? 1 : 0;
    }
    EXPECT_EQ(beside_rule, 0);
    EXPECT_GT(arrow, 0);
}

// The cursor cell's value under the table is written as the display settings write values:
// with Fix 2, 1.23456 reads as 1.23 does.
TEST_F(StatScreens, AnovaCursorValueFollowsTheDisplaySettings) {
    system_state.display_format = static_cast<uint8_t>(FMT_KIND_FIX << 4 | 2);
    std::vector<uint16_t> shown[2];
    const char* values[2] = {"1.23456", "1.23"};
    for (int k = 0; k < 2; ++k) {
        OneWayAnovaRec one{};
        one.df_a = gnum_text(values[k]);
        one.ss_a = gnum_int(4);
        one.ms_a = gnum_int(4);
        one.f = gnum_int(4);
        one.p = gnum_text("0.3");
        one.df_err = gnum_int(1);
        one.ss_err = gnum_int(1);
        one.ms_err = gnum_int(1);
        script({KEY_CTRL_EXIT});
        EXPECT_EQ(stat_anova_result_screen(TwoWayAnovaRec{}, 1, one), STAT_RESULT_EXIT);
        // The line of the full value (text row 7).
        for (int32_t y = 6 * TEXT_CELL_HEIGHT; y < 7 * TEXT_CELL_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) shown[k].push_back(disp_get_pixel(y, x));
        }
    }
    (void)save_display_picture(test_output_path("stat_anova_fix2"));
    EXPECT_TRUE(shown[0] == shown[1]);
}

TEST_F(StatScreens, FQuantileEndsBisectionAndPaulson) {
    BcdNumber x{};
    ASSERT_EQ(stat_f_quantile(gnum_int(5), gnum_int(10), gnum_int(1), x), 0);
    EXPECT_TRUE(gnum_eq(x, gnum_text("1E99")));
    ASSERT_EQ(stat_f_quantile(gnum_int(5), gnum_int(10), gnum_text("1E-16"), x), 0);
    EXPECT_TRUE(gnum_is_zero(x));
    struct Case {
        int a, b;
        double p;
        double tol;
    } cases[] = {{5, 10, 0.05, 1e-5}, {30, 30, 0.2, 1e-5}, {3, 7, 0.9, 1e-5}, {31, 12, 0.05, 5e-3}};
    for (const Case& c : cases) {
        const boost::math::fisher_f f(c.a, c.b);
        const double expected = boost::math::quantile(boost::math::complement(f, c.p));
        char p[32];
        std::snprintf(p, sizeof p, "%.15g", c.p);
        ASSERT_EQ(stat_f_quantile(gnum_int(c.a), gnum_int(c.b), gnum_text(p), x), 0);
        EXPECT_TRUE(near_rel(x, expected, c.tol)) << c.a << "," << c.b;
    }
    BcdNumber z{};
    ASSERT_EQ(stat_normal_quantile_approx(gnum_text("0.5"), z), 0);
    EXPECT_TRUE(gnum_is_zero(z));
}

TEST_F(StatScreens, CurvesMatchTheDensities) {
    struct Case {
        char kind;
        double p1, p2, x, expected;
    };
    const Case cases[] = {
        {'t', 5, 0, 1.3, boost::math::pdf(boost::math::students_t(5), 1.3)},
        {'t', 1, 0, -0.4, boost::math::pdf(boost::math::students_t(1), -0.4)},
        {'c', 4, 0, 3, boost::math::pdf(boost::math::chi_squared(4), 3.0)},
        {'c', 9, 0, 11.5, boost::math::pdf(boost::math::chi_squared(9), 11.5)},
        {'f', 5, 10, 1.2, boost::math::pdf(boost::math::fisher_f(5, 10), 1.2)},
        {'n', 2, 1, 0.5, boost::math::pdf(boost::math::normal(1, 2), 0.5)},
    };
    for (const Case& c : cases) {
        char t[3][32];
        std::snprintf(t[0], 32, "%.15g", c.p1);
        std::snprintf(t[1], 32, "%.15g", c.p2);
        std::snprintf(t[2], 32, "%.15g", c.x);
        BcdNumber block[3] = {gnum_text(t[0]), gnum_text(t[1]), {}};
        const BcdNumber x = gnum_text(t[2]);
        BcdNumber y{};
        if (c.kind == 't') {
            stat_curve_t_norm(block);
            y = stat_curve_t_value(x, block);
        } else if (c.kind == 'c') {
            stat_curve_chi_norm(block);
            y = stat_curve_chi_value(x, block);
        } else if (c.kind == 'f') {
            stat_curve_f_norm(block);
            y = stat_curve_f_value(x, block);
        } else {
            y = stat_curve_normal_value(x, block);
        }
        EXPECT_TRUE(near_rel(y, c.expected, 1e-9)) << c.kind << c.x;
    }
    // χ² and F give 0 at 0 and below.
    BcdNumber block[3] = {gnum_int(4), gnum_int(6), {}};
    stat_curve_chi_norm(block);
    EXPECT_TRUE(gnum_is_zero(stat_curve_chi_value(gnum_int(0), block)));
    stat_curve_f_norm(block);
    EXPECT_TRUE(gnum_is_zero(stat_curve_f_value(gnum_int(-1), block)));
}

TEST_F(StatScreens, ViewWindowsOfTheResultGraphs) {
    VWindow w{};
    graph_vwin_preset(w, GRAPH_VWIN_PRESET_INITIAL);
    graph_vwin_t_defaults(w);
    // χ² with df 20: Xmax 1.5·20 + 8.5, Xmin -Xmax/8, Xscale 10.
    BcdNumber chi[3] = {gnum_int(20), {}, {}};
    stat_curve_chi_norm(chi);
    ASSERT_EQ(stat_result_graph_vwin(w, RGRAPH_CHI_GOF, chi), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("38.5")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-4.8125")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XSCL], gnum_int(10)));
    // df 2 keeps the preset.
    BcdNumber chi2[3] = {gnum_int(2), {}, {}};
    stat_curve_chi_norm(chi2);
    ASSERT_EQ(stat_result_graph_vwin(w, RGRAPH_CHI_TWOWAY, chi2), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_int(-1)));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("11.5")));
    // Normal P.D with σ 1 and μ 0: μ ± 4.4σ, Ymax 1.1 times the peak, Ymin a third below.
    const BcdNumber normal[3] = {gnum_int(1), gnum_int(0), {}};
    ASSERT_EQ(stat_result_graph_vwin(w, RGRAPH_NORMAL_PD, normal), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-4.4")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("4.4")));
    const double peak = 1.0 / std::sqrt(2.0 * std::numbers::pi);
    EXPECT_TRUE(near_rel(w.value[VWIN_YMAX], 1.1 * peak, 1e-9));
    EXPECT_TRUE(near_rel(w.value[VWIN_YMIN], -peak / 3, 1e-9));
    // Stat Wind Manual: the distribution graphs keep the window, the tests do not.
    system_state.keep_vwin = 1;
    VWindow kept{};
    graph_vwin_preset(kept, GRAPH_VWIN_PRESET_INITIAL);
    graph_vwin_t_defaults(kept);
    kept.value[VWIN_XMIN] = gnum_int(7);
    ASSERT_EQ(stat_result_graph_vwin(kept, RGRAPH_NORMAL_PD, normal), 0);
    EXPECT_TRUE(gnum_eq(kept.value[VWIN_XMIN], gnum_int(7)));
    ASSERT_EQ(stat_result_graph_vwin(kept, RGRAPH_Z1, normal), 0);
    EXPECT_TRUE(gnum_eq(kept.value[VWIN_XMIN], gnum_text("-3.2")));
    EXPECT_TRUE(gnum_eq(kept.value[VWIN_XMAX], gnum_text("3.2")));
}

// The display's content area, row by row.
std::vector<uint16_t> content_pixels() {
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) pixels.push_back(disp_get_pixel(y, x));
    }
    return pixels;
}

int content_count(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
    int n = 0;
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) n += disp_get_pixel(y, x) == colour ? 1 : 0;
    }
    return n;
}

// A lower-tailed 1-Sample Z test at z = -1.5.
OneSampleZTestRec lower_tail_z() {
    OneSampleZTestRec r{};
    r.alternative = 1;
    r.z = gnum_text("-1.5");
    r.p = gnum_text("0.0668072013");
    return r;
}

// The result graphs show the axes without the setup's grid.
TEST_F(StatScreens, ResultGraphsDrawNoGrid) {
    defaults();
    std::vector<uint16_t> shown[2];
    const uint8_t grids[2] = {1, 3};  // none, lines
    for (int k = 0; k < 2; ++k) {
        system_state.grid = grids[k];
        OneSampleZTestRec r = lower_tail_z();
        script({KEY_CTRL_EXIT});
        EXPECT_EQ(stat_result_graph_z1(kStatAppProfile, r, STAT_GRAPH_DRAW), STAT_GRAPH_LEFT);
        shown[k] = content_pixels();
        EXPECT_EQ(system_state.grid, grids[k]);
    }
    (void)save_display_picture(test_output_path("stat_result_graph_no_grid"));
    EXPECT_TRUE(shown[0] == shown[1]);
}

// G<->T shows the graph as it was drawn: a GphColor changed since does not draw it again.
TEST_F(StatScreens, ResultGraphShownAgainIsNotDrawnAgain) {
    defaults();
    OneSampleZTestRec r = lower_tail_z();
    script({KEY_CTRL_EXIT});
    ASSERT_EQ(stat_result_graph_z1(kStatAppProfile, r, STAT_GRAPH_DRAW), STAT_GRAPH_LEFT);
    const uint16_t blue = disp_palette_color(COLOR_BLUE);
    const uint16_t red = disp_palette_color(COLOR_RED);
    const int curve = content_count(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, blue);
    ASSERT_GT(curve, 200);
    apx.graph_color = COLOR_RED;
    ASSERT_EQ(stat_apx_write(ap, &apx), 0);
    disp_fill_content(COLOR_WHITE);
    script({KEY_CTRL_EXIT});
    ASSERT_EQ(stat_result_graph_z1(kStatAppProfile, r, STAT_GRAPH_AGAIN), STAT_GRAPH_LEFT);
    EXPECT_EQ(content_count(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, blue), curve);
    EXPECT_EQ(content_count(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, red), 0);
}

// Without the STAT settings items the curve is not plotted: the Memory ERROR box, the axes
// alone, then the graph screen's own Memory ERROR box.
TEST_F(StatScreens, ResultGraphWithoutItsSettingsPlotsNothing) {
    OneSampleZTestRec r = lower_tail_z();
    script({KEY_CTRL_EXIT, KEY_CTRL_EXIT});
    EXPECT_EQ(stat_result_graph_z1(kStatAppProfile, r, STAT_GRAPH_DRAW), 0);
    (void)save_display_picture(test_output_path("stat_result_graph_no_settings"));
    EXPECT_EQ(
        content_count(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, disp_palette_color(COLOR_BLUE)),
        0);
}

int16_t optn_family_seen = -1;
int optn_watching_sink(int32_t column, int32_t row, int16_t code) {
    optn_family_seen = fkey_family_words.words[FKEY_FAMILY_OPTN];
    return key_queue_host_put(column, row, code);
}

// Over a background picture in full-colour mode the graph screen's OPTN menu is the family's
// state 27 (25 in the other mode).
TEST_F(StatScreens, ResultGraphScreenOptnFamilyOverAFullColourBackground) {
    defaults();
    GraphContext ctx{};
    ASSERT_EQ(stat_result_graph_context(ctx, kStatAppProfile), 0);
    StatResultGraph g{};
    g.id = RGRAPH_Z1;
    system_state.background_picture = 1;
    const uint8_t full = status_full_colour_mode;
    for (const uint8_t mode : {uint8_t{1}, uint8_t{0}}) {
        status_full_colour_mode = mode;
        host_.set_key_sink(optn_watching_sink);
        script({KEY_CTRL_EXIT});
        EXPECT_EQ(stat_result_graph_screen(ctx, g), STAT_GRAPH_LEFT);
        EXPECT_EQ(optn_family_seen, mode != 0 ? 27 : 25);
    }
    status_full_colour_mode = full;
    system_state.background_picture = 0;
}

// The two-way ANOVA graph marks every cell mean with a square on its factor-B line.
TEST_F(StatScreens, AnovaCellMeansAreMarked) {
    defaults();
    const char* a[8] = {"1", "1", "1", "1", "2", "2", "2", "2"};
    const char* b[8] = {"1", "1", "2", "2", "1", "1", "2", "2"};
    const char* y[8] = {"3", "5", "6", "8", "4", "6", "9", "11"};
    for (int list = 1; list <= 3; ++list) {
        ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, list, 8), 0);
        const char* const* texts = list == 1 ? a : list == 2 ? b : y;
        for (uint32_t i = 1; i <= 8; ++i) {
            CalcValue v{};
            const BcdNumber n = gnum_text(texts[i - 1]);
            std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
            ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, list, i, v), 0);
        }
    }
    TwoWayAnovaRec r{};
    r.a_list = 1;
    r.b_list = 2;
    r.y_list = 3;
    script({KEY_CTRL_EXIT});
    ASSERT_EQ(stat_result_graph_anova(kStatAppProfile, r, STAT_GRAPH_DRAW), STAT_GRAPH_LEFT);
    (void)save_display_picture(test_output_path("stat_result_graph_anova_marks"));
    GraphContext ctx{};
    ASSERT_EQ(graph_view_setup(ctx, 1), 0);
    // The means of cells (A, B): (1, 1) 4, (2, 1) 5, (1, 2) 7, (2, 2) 10.
    const struct {
        int level_a;
        int mean;
    } cells[4] = {{1, 4}, {2, 5}, {1, 7}, {2, 10}};
    const uint16_t blue = disp_palette_color(COLOR_BLUE);
    for (const auto& c : cells) {
        int32_t column = 0;
        int32_t row = 0;
        ASSERT_EQ(graph_x_to_column(gnum_int(c.level_a), ctx.view, column, 0), GRAPH_RANGE_IN);
        ASSERT_EQ(graph_y_to_row(ctx.view, row, gnum_int(c.mean)), GRAPH_RANGE_IN);
        // A 9 x 9 square two pixels wide has 56 pixels; a line through the point far fewer.
        EXPECT_GE(content_count(column - 4, row - 4, column + 4, row + 4, blue), 56)
            << c.level_a << " " << c.mean;
    }
}

}  // namespace

namespace {

class StatFormPopups : public ScreenKeyTest {};

TEST_F(StatFormPopups, MatrixAndListPopupsStoreTheirChoice) {
    StatApRecord ap{};
    StatApXRecord apx{};
    stat_apx_defaults(apx, ap);
    ap.screen_id = '2';
    ap.line_count = 3;
    const int32_t kinds[] = {FORM_OBSERVED_MAT, FORM_SAVE_RES, FORM_EXECUTE};
    BcdNumber values[3] = {};
    struct Case {
        std::vector<int32_t> keys;
        int16_t observed;
        int16_t save_res;
    } cases[] = {
        // The letter over the key: 1 is U; DEL clears a choice; EXE without one is ignored.
        {{KEY_CTRL_F1, '1', KEY_CTRL_EXE, KEY_CTRL_EXIT}, 21, 0},
        {{KEY_CTRL_F1, KEY_CTRL_DEL, KEY_CTRL_EXE, '7', KEY_CTRL_EXE, KEY_CTRL_EXIT}, 13, 0},
        {{KEY_CTRL_F1, 'C', KEY_CTRL_EXE, KEY_CTRL_EXIT}, 3, 0},
        // Save Res: the popup refuses 27 (Out of Domain, asked again), takes 26; None clears.
        {{KEY_CTRL_DOWN, KEY_CTRL_F1 + 1, '2', '7', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT,
          KEY_CTRL_F1 + 1, '2', '6', KEY_CTRL_EXE, KEY_CTRL_EXIT},
         3,
         26},
        {{KEY_CTRL_DOWN, KEY_CTRL_F1, KEY_CTRL_EXIT}, 3, 0},
    };
    for (const Case& c : cases) {
        int32_t cur = 1;
        int32_t top = 1;
        script(c.keys);
        EXPECT_EQ(stat_input_form(ap, cur, top, apx, values, kinds), stat_form_exit);
        StatApRecord read{};
        ASSERT_EQ(stat_ap_read(read, apx), 0);
        EXPECT_EQ(read.observed_mat, c.observed);
        EXPECT_EQ(read.save_res, c.save_res);
        ap = read;
    }
}

}  // namespace
