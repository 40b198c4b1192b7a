// The TEST, INTR and DIST screens of the STAT application through the headless calculator: forms
// filled by key scripts, the result screens, list viewers, tables and result graphs they show,
// and what they leave in the result variables, Ans, the answer list, the Save Res lists and the
// settings items. Every screen is saved as a PNG. The expected numbers come from the standard
// library's erfc and from closed forms written out here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/stat/stat_formula_copy.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/sgraph/stat_ap.h"
#include "eval/format_cells.h"
#include "storage/alpha.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/stat_results.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"
#include "value/alpha_read.h"

namespace {

constexpr int32_t kMsgStat = 1671;
constexpr int kSetupSubName = 81;

BcdNumber number_of(const CalcValue& v) {
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    return n;
}

double to_double(const BcdNumber& n) {
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
    char text[FMT_CELL_SIZE] = {};
    fmt_real_cell13(v, std::span<char>(text));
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

::testing::AssertionResult near(const BcdNumber& got, double expected, double tol = 1e-9) {
    if (number_is_error(got)) return ::testing::AssertionFailure() << "an error value";
    const double g = to_double(got);
    const double bound = tol * (std::fabs(expected) > 1e-300 ? std::fabs(expected) : 1.0);
    if (std::fabs(g - expected) <= bound) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << g << " differs from " << expected;
}

// Element k (from 1) of the result variables STATV0.
BcdNumber result(uint32_t k) {
    CalcValue v{};
    EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_STATV, 0, k), 0) << "STATV0 element " << k;
    return number_of(v);
}

BcdNumber element(int list, uint32_t k) {
    CalcValue v{};
    EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, list, k), 0)
        << "List " << list << " element " << k;
    return number_of(v);
}

BcdNumber alpha(uint8_t code) {
    CalcValue v{};
    EXPECT_EQ(item_alpha_get(code, v), 0);
    return number_of(v);
}

void make_list(int number, std::initializer_list<const char*> values) {
    ASSERT_EQ(
        item_list_create(ITEM_LIST_CODE_CURRENT_FILE, number, static_cast<uint16_t>(values.size())),
        0);
    uint32_t i = 1;
    for (const char* t : values) {
        CalcValue v{};
        const BcdNumber n = gnum_text(t);
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, number, i++, v), 0);
    }
}

double phi(double z) {
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

class StatTests : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state_byte(kSetupSubName) = 1;
        ASSERT_TRUE(calc->type("RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgStat);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("stat_tests_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("stat_tests_" + name + ".png"));
    }
    // An error box (its frame has a blue band; the forms have no blue).
    bool box_shown() const {
        return headless_count(*calc, 0, 24, 383, 191, disp_palette_color(COLOR_BLUE)) > 100;
    }
    // The function-key bar's pixels.
    std::vector<uint16_t> bar() const {
        std::vector<uint16_t> pixels;
        for (int y = 192; y < 216; ++y) {
            for (int x = 0; x < 384; ++x) pixels.push_back(calc->pixel(x, y));
        }
        return pixels;
    }
    StatApRecord settings() {
        StatApRecord ap{};
        StatApXRecord apx{};
        EXPECT_EQ(stat_ap_read(ap, apx), 0);
        return ap;
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(StatTests, EmptyStatOpensTheFormWithTheDefaults) {
    ASSERT_TRUE(calc->type("F3 F1 F1"));  // TEST, Z, 1-SAMPLE
    png("z1_defaults");
    const StatApRecord ap = settings();
    EXPECT_EQ(ap.data_mode, 1);
    EXPECT_EQ(ap.list1, 1);
    EXPECT_EQ(ap.freq_list, 0);
    EXPECT_TRUE(gnum_eq(ap.sigma, gnum_int(1)));
    EXPECT_TRUE(gnum_eq(ap.c_level, gnum_text("0.95")));
    EXPECT_EQ(ap.tail, -1);
    EXPECT_EQ(ap.save_res, 0);
    // The nine lines scroll: UP on line 1 shows the last six with the up arrow only.
    ASSERT_TRUE(calc->type("UP"));
    png("z1_last_line");
    ASSERT_TRUE(calc->type("EXIT"));
}

// SHIFT on a form shows the SHIFT menu in the bar, and the form's next pass leaves it there;
// SHIFT again gives the form's own keys back.
TEST_F(StatTests, ShiftOnAFormKeepsTheShiftMenuInTheBar) {
    ASSERT_TRUE(calc->type("F3 F1 F1"));  // TEST, Z, 1-SAMPLE: List / Var on line 1
    const auto form_bar = bar();
    ASSERT_TRUE(calc->type("SHIFT"));
    png("form_shift_menu");
    EXPECT_NE(bar(), form_bar);
    ASSERT_TRUE(calc->type("SHIFT"));
    EXPECT_EQ(bar(), form_bar);
    ASSERT_TRUE(calc->type("EXIT"));
}

// Leaving a test screen shows the menu that offered the screen's menu: TEST after Z's
// 1-SAMPLE, the first page after ANOVA of the TEST menu.
TEST_F(StatTests, LeavingATestScreenShowsTheMenuAbove) {
    const auto first_page = bar();
    ASSERT_TRUE(calc->type("F3"));
    const auto test_menu = bar();
    ASSERT_TRUE(calc->type("F1 F1 EXIT"));  // Z, 1-SAMPLE, and back
    png("left_z1_test");
    EXPECT_EQ(bar(), test_menu);
    ASSERT_TRUE(calc->type("F5 EXIT"));  // ANOVA, and back
    EXPECT_EQ(bar(), first_page);
}

TEST_F(StatTests, OneSampleZTestVariableModeResultsAndGraph) {
    // μ0 0, σ 1, x̄ -1.5, n 1: z = -1.5 and the two-sided p.
    ASSERT_TRUE(calc->type("F3 F1 F1 F2 DOWN DOWN 0 EXE 1 EXE (-) 1 . 5 EXE 1 EXE"));
    png("z1_variable_form");
    ASSERT_TRUE(calc->type("EXE"));
    png("z1_result");
    EXPECT_FALSE(box_shown());
    // n, x̄, p, z.
    EXPECT_TRUE(near(result(1), 1));
    EXPECT_TRUE(near(result(2), -1.5));
    EXPECT_TRUE(near(result(3), std::erfc(1.5 / std::sqrt(2.0))));
    EXPECT_TRUE(near(result(4), -1.5));
    // The results after the hypothesis line went to the answer list: z, p, x̄, n.
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0), 4);
    // The graph: two tails beyond ±1.5; Z reads the lower bound, then the upper one.
    ASSERT_TRUE(calc->type("EXIT DOWN DOWN F6"));
    png("z1_graph");
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_TRUE(near(alpha('Z'), -1.5));
    png("z1_graph_z_lower");
    ASSERT_TRUE(calc->type("RIGHT"));
    EXPECT_TRUE(near(alpha('Z'), 1.5));
    ASSERT_TRUE(calc->type("EXIT F6 F2"));
    EXPECT_TRUE(near(alpha('P'), std::erfc(1.5 / std::sqrt(2.0))));
    png("z1_graph_p");
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-3.2")));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(StatTests, ListModeSaveResEqualToTheListIsRefused) {
    make_list(1, {"1", "2", "3"});
    // Save Res (line 7) := List 1, the data list.
    ASSERT_TRUE(calc->type("F3 F1 F1 DOWN DOWN DOWN DOWN DOWN DOWN F2 1 EXE EXE"));
    EXPECT_TRUE(box_shown());
    png("z1_data_in_use");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STATV, 0), 0);
    // Variable mode makes no such check.
    ASSERT_TRUE(calc->type("UP UP UP UP UP UP F2 DOWN DOWN DOWN DOWN DOWN 5 EXE EXE"));
    EXPECT_FALSE(box_shown());
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 4);
}

TEST_F(StatTests, CLevelAndTheOneSampleZIntervalWithNoData) {
    ASSERT_TRUE(calc->type("F4 F1 F1"));  // INTR, Z, 1-SAMPLE
    ASSERT_TRUE(calc->type("DOWN 9 5 EXE"));
    EXPECT_TRUE(gnum_eq(settings().c_level, gnum_text("0.95")));
    ASSERT_TRUE(calc->type("UP 1 0 0 EXE"));
    EXPECT_TRUE(box_shown());
    png("c_level_out_of_domain");
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    EXPECT_TRUE(gnum_eq(settings().c_level, gnum_text("0.95")));
    // Variable mode with n = 0: Out of Domain and nothing stored.
    ASSERT_TRUE(calc->type("UP F2 EXE"));
    EXPECT_TRUE(box_shown());
    png("z_interval_n0");
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STATV, 0), 0);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(StatTests, NormalCdOnListsFillsThreeSaveResLists) {
    make_list(1, {"-1", "0"});
    make_list(2, {"1", "2"});
    // DIST, NORM, Ncd; Save Res (line 6) 25 is refused, 24 taken.
    ASSERT_TRUE(calc->type("F5 F1 F2 DOWN DOWN DOWN DOWN DOWN F2 2 5 EXE"));
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT EXIT F2 2 4 EXE"));
    ASSERT_TRUE(calc->type("EXE"));
    png("normal_cd_lists");
    const double p[2] = {phi(1) - phi(-1), phi(2) - phi(0)};
    for (uint32_t k = 1; k <= 2; ++k) {
        EXPECT_TRUE(near(element(24, k), p[k - 1]));
        EXPECT_TRUE(near(element(25, k), k == 1 ? -1 : 0));
        EXPECT_TRUE(near(element(26, k), k == 1 ? 1 : 2));
    }
    // The result variables hold the last elements.
    EXPECT_TRUE(near(result(1), p[1]));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(StatTests, InverseNormalCentralShowsTheSmallerBoundFirst) {
    // DIST, NORM, InvN; Variable; Tail Central; Area 0.9.
    ASSERT_TRUE(calc->type("F5 F1 F3 F2 DOWN F3 DOWN 0 . 9 EXE EXE"));
    png("inverse_normal_central");
    const double z = 1.6448536269514722;
    EXPECT_TRUE(near(result(1), -z, 1e-8));
    EXPECT_TRUE(near(result(2), z, 1e-8));
    EXPECT_TRUE(near(alpha(ALPHA_CODE_ANS), -z, 1e-8));
    // The labels x1Inv and x2Inv stand from the first text column.
    EXPECT_GT(headless_count(*calc, 0, 48, 17, 71, 0x0000), 0);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(StatTests, TwoSampleTIntervalDfOpensTheStudentTForm) {
    // INTR, t, 2-SAMPLE; Variable: x̄1 10, sx1 2, n1 10, x̄2 12, sx2 3, n2 15.
    ASSERT_TRUE(calc->type("F4 F2 F2 F2 DOWN DOWN 1 0 EXE 2 EXE 1 0 EXE 1 2 EXE 3 EXE 1 5 EXE"));
    ASSERT_TRUE(calc->type("EXE"));
    png("t2_interval");
    const double v1 = 4.0 / 10;
    const double v2 = 9.0 / 15;
    const double df = (v1 + v2) * (v1 + v2) / (v1 * v1 / 9 + v2 * v2 / 14);
    EXPECT_TRUE(near(result(9), df));
    // QUIT back to the editor, then DIST, t, tpd: the df line shows the interval's df.
    ASSERT_TRUE(calc->type("EXIT SHIFT EXIT F5 F2 F1"));
    png("t_pd_with_df");
    EXPECT_TRUE(near(settings().df, df));
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(StatTests, PooledTwoSampleTTestKeepsSpSeventh) {
    ASSERT_TRUE(calc->type("F3 F2 F2 F2 DOWN DOWN 1 0 EXE 2 EXE 1 0 EXE 1 2 EXE 3 EXE 1 5 EXE F1"));
    ASSERT_TRUE(calc->type("EXE"));
    png("t2_test_pooled");
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STATV, 0), 10);
    const double sp = std::sqrt((9 * 4.0 + 14 * 9.0) / 23);
    EXPECT_TRUE(near(result(7), sp));
    // Pooled Off: nine elements and no sp.
    ASSERT_TRUE(calc->type("EXIT F2 EXE"));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STATV, 0), 9);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(StatTests, NormalPdGraphWindowAndYcal) {
    // DIST, NORM, Npd; Variable; x 0 (σ 1, μ 0 by default); DRAW on the Execute line.
    ASSERT_TRUE(calc->type("F5 F1 F1 F2 DOWN 0 EXE DOWN DOWN DOWN DOWN F6"));
    png("normal_pd_graph");
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-4.4")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("4.4")));
    // Y-CAL (G-SOLVE, Y-CAL) at x = 1.
    ASSERT_TRUE(calc->type("F5 F1 1 EXE"));
    png("normal_pd_ycal");
    EXPECT_TRUE(near(alpha('X'), 1));
    EXPECT_TRUE(near(alpha('P'), std::exp(-0.5) / std::sqrt(2 * 3.14159265358979323846)));
    // An x outside the view (-4.4 .. 4.4) is Out of Domain, and the input asks again.
    ASSERT_TRUE(calc->type("5 EXE"));
    png("normal_pd_ycal_outside");
    EXPECT_TRUE(near(alpha('X'), 1));
    ASSERT_TRUE(calc->type("EXIT"));
    png("normal_pd_ycal_again");
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(StatTests, TwoWayAnovaWithoutInteractionSavesFiveLists) {
    make_list(1, {"1", "1", "2", "2"});
    make_list(2, {"1", "2", "1", "2"});
    make_list(3, {"3", "5", "4", "8"});
    // TEST, ANOVA; How Many 2; Dependnt := List 3; Save Res := List 22.
    ASSERT_TRUE(calc->type("F3 F5 F2 DOWN DOWN DOWN F1 3 EXE DOWN F2 2 2 EXE EXE"));
    png("anova_two_way");
    uint16_t rows = 0;
    uint16_t columns = 0;
    (void)item_matrix_dims(0, rows, columns, 1);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 5);
    // SS: A 4, B 9, error 1; F: A 4, B 9.
    EXPECT_TRUE(near(element(23, 1), 4));
    EXPECT_TRUE(near(element(23, 2), 9));
    EXPECT_TRUE(near(element(23, 3), 1));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 25), 2);
    EXPECT_TRUE(near(element(25, 2), 9));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 26), 2);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

}  // namespace

namespace {

TEST_F(StatTests, ChiSquareTwoWayFillsExpectedAndDrawsItsGraph) {
    // Mat A = [[10, 20], [30, 40]]: χ², p, df; the expected counts go to Mat B.
    ASSERT_EQ(item_matrix_create(1, 2, 2, 1), 0);
    const char* cells[4] = {"10", "20", "30", "40"};
    for (uint32_t k = 0; k < 4; ++k) {
        CalcValue v{};
        const BcdNumber n = gnum_text(cells[k]);
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        ASSERT_EQ(item_matrix_write_element(1, k / 2 + 1, k % 2 + 1, v, 1), 0);
    }
    ASSERT_TRUE(calc->type("F3 F3 F2 EXE"));  // TEST, CHI, 2WAY, EXE
    png("chi_two_way_result");
    // F6 opens the matrix editor over the result screen; EXIT comes back to it.
    const auto result_screen = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("F6"));
    png("chi_two_way_matrix_editor");
    EXPECT_NE(headless_snapshot(*calc), result_screen);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(headless_snapshot(*calc), result_screen);
    // Row sums 30, 70; column sums 40, 60; total 100.
    const double expected[4] = {12, 18, 28, 42};
    double chi2 = 0;
    for (int k = 0; k < 4; ++k) {
        const double o = std::atof(cells[k]);
        chi2 += (o - expected[k]) * (o - expected[k]) / expected[k];
    }
    EXPECT_TRUE(near(result(2), chi2));
    EXPECT_TRUE(near(result(3), 1));
    CalcValue e{};
    ASSERT_EQ(item_matrix_read_element(2, e, 2, 2, 1), 0);
    EXPECT_TRUE(near(number_of(e), 42));
    // The graph: χ² with df 1 keeps the preset window.
    ASSERT_TRUE(calc->type("EXIT DOWN DOWN DOWN DOWN F6"));
    png("chi_two_way_graph");
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_TRUE(near(alpha('C'), chi2));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(StatTests, ChiSquareGoodnessOfFitWritesTheContributions) {
    make_list(1, {"10", "20", "30"});
    make_list(2, {"20", "20", "20"});
    // TEST, CHI, GOF; df (line 3) 2; CNTRB List 3 by default.
    ASSERT_TRUE(calc->type("F3 F3 F1 DOWN DOWN 2 EXE EXE"));
    png("chi_gof_result");
    EXPECT_TRUE(near(result(2), 10));  // (10-20)²/20 + 0 + (30-20)²/20
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 3), 3);
    EXPECT_TRUE(near(element(3, 1), 5));
    EXPECT_TRUE(near(element(3, 3), 5));
    // Save Res equal to the CNTRB list is refused.
    ASSERT_TRUE(calc->type("EXIT DOWN F2 3 EXE EXE"));
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(StatTests, TwoSampleFTestTwoTailedGraph) {
    // Variable mode: sx1 2, n1 10, sx2 1, n2 12: F = 4.
    ASSERT_TRUE(calc->type("F3 F4 F2 DOWN DOWN 2 EXE 1 0 EXE 1 EXE 1 2 EXE"));
    ASSERT_TRUE(calc->type("EXE"));
    png("f_test_result");
    EXPECT_TRUE(near(result(6), 4));  // n1, n2, sx1, sx2, p, F
    ASSERT_TRUE(calc->type("EXIT DOWN DOWN F6"));
    png("f_test_graph");
    ASSERT_TRUE(calc->type("F1"));
    const BcdNumber lower = alpha('F');
    ASSERT_TRUE(calc->type("RIGHT"));
    // The upper bound is F itself; the lower one the critical value below 1.
    EXPECT_TRUE(near(alpha('F'), 4));
    EXPECT_TRUE(gnum_lt(lower, gnum_int(1)));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(StatTests, LinearRegressionTTestWritesTheResiduals) {
    make_list(1, {"1", "2", "3", "4"});
    make_list(2, {"2", "4", "5", "9"});
    system_state.resid_list = 5;
    ASSERT_TRUE(calc->type("F3 F2 F3 EXE"));  // TEST, t, REG
    png("linreg_t_result");
    // b = Sxy/Sxx = 11/5 = 2.2, a = 5 - 2.2·2.5 = -0.5.
    EXPECT_TRUE(near(result(1), -0.5));
    EXPECT_TRUE(near(result(2), 2.2));
    const double fitted[4] = {1.7, 3.9, 6.1, 8.3};
    const double y[4] = {2, 4, 5, 9};
    for (uint32_t k = 1; k <= 4; ++k) EXPECT_TRUE(near(element(5, k), y[k - 1] - fitted[k - 1]));
    // COPY puts b·X + a into the function picked in the list (Y1 under the cursor).
    ASSERT_TRUE(calc->type("F6"));
    png("linreg_t_copy_list");
    ASSERT_TRUE(calc->type("EXE"));
    uint8_t text[300] = {};
    ASSERT_EQ(gfunc_expr_copy(1, text), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text)),
              "2.2\x90\x89\x87"
              "0.5");
    ASSERT_EQ(stat_copy_formula_store(gnum_int(2), 2, gnum_int(3)), 0);
    ASSERT_EQ(gfunc_expr_copy(2, text), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text)),
              "3\x90\x89"
              "2");
    // The residual list equal to XList is refused.
    system_state.resid_list = 1;
    ASSERT_TRUE(calc->type("EXIT EXE"));
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    system_state.resid_list = 0;
}

TEST_F(StatTests, DiscreteDistributionsOnVariablesAndLists) {
    // Binomial P.D: x 2 of 5 trials with p 0.5 → 10/32 into Ans.
    ASSERT_TRUE(calc->type("F5 F5 F1 F2 DOWN 2 EXE 5 EXE 0 . 5 EXE EXE"));
    png("binomial_pd");
    EXPECT_TRUE(near(alpha(ALPHA_CODE_ANS), 10.0 / 32));
    // The p typed there is the p of Geometric P.D: x 3 → 0.5³.
    ASSERT_TRUE(calc->type("SHIFT EXIT F5 F6 F2 F1 DOWN 3 EXE EXE"));
    png("geometric_pd");
    EXPECT_TRUE(near(alpha(ALPHA_CODE_ANS), 0.125));
    // Poisson P.D on a list: List Ans in the viewer, the result variable the last element.
    make_list(1, {"0", "1", "2"});
    ASSERT_TRUE(calc->type("SHIFT EXIT F5 F6 F1 F1 F1 DOWN DOWN 2 EXE EXE"));
    png("poisson_pd_list");
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0), 3);
    EXPECT_TRUE(near(result(1), 2 * std::exp(-2.0)));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// The forms whose line tables are full (eight lines): each opens, takes its numbers and
// computes, without reading past its table.
TEST_F(StatTests, FullFormsOpenAndCompute) {
    make_list(1, {"0", "1"});
    make_list(2, {"1", "2"});
    const struct {
        const char* keys;
        const char* name;
        double p;
    } cases[] = {
        // Normal C.D, Variable: Lower -1, Upper 1, sigma 1, mu 0.
        {"F5 F1 F2 F2 DOWN (-) 1 EXE 1 EXE 1 EXE 0 EXE EXE", "normal_cd", phi(1) - phi(-1)},
        // F C.D, Variable: Lower 0, Upper 1, n:df 2, d:df 2 (the distribution function x/(1+x)).
        {"F5 F4 F2 F2 DOWN 0 EXE 1 EXE 2 EXE 2 EXE EXE", "f_cd", 0.5},
        // Hypergeometric C.D, Variable: 0 to 1 successes in 2 draws from 5 holding 3: 1/10 + 6/10.
        {"F5 F6 F3 F2 F2 DOWN 0 EXE 1 EXE 2 EXE 3 EXE 5 EXE EXE", "hypergeometric_cd_variable",
         0.7},
        // Hypergeometric C.D on List 1 and List 2 (List on the Data line): the last element is
        // P(1..2) = 6/10 + 3/10.
        {"F5 F6 F3 F2 F1 DOWN DOWN DOWN 2 EXE 3 EXE 5 EXE EXE", "hypergeometric_cd_list", 0.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(calc->type(c.keys));
        png(std::string("full_form_") + c.name);
        EXPECT_FALSE(box_shown());
        EXPECT_TRUE(near(result(1), c.p));
        ASSERT_TRUE(calc->type("EXIT EXIT SHIFT EXIT"));
    }
}

// The zero choice left on when Data becomes Variable: the numbers Lower and Upper are used, and
// an empty U.List stops nothing.
TEST_F(StatTests, BinomialCdZeroChoiceOnVariables) {
    // L.List 0 (F2), then Data Variable: Lower 0, Upper 2, Numtrial 5, p 0.5.
    ASSERT_TRUE(calc->type("F5 F5 F2 DOWN F2 UP F2 DOWN 0 EXE 2 EXE 5 EXE 0 . 5 EXE EXE"));
    png("binomial_cd_zero_variable");
    EXPECT_FALSE(box_shown());
    EXPECT_TRUE(near(result(1), 0.5));  // (1 + 5 + 10) / 32
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 2), 0);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(StatTests, BinomialCdZeroChoiceUsesOnlyTheUpperList) {
    make_list(2, {"1", "3"});
    // Binomial C.D on lists: L.List 0 (F2), Numtrial 3, p 0.5.
    ASSERT_TRUE(calc->type("F5 F5 F2 DOWN F2 DOWN DOWN 3 EXE 0 . 5 EXE EXE"));
    png("binomial_cd_zero");
    EXPECT_TRUE(near(element(0, 1), 0.5));                   // P(0..1)
    EXPECT_TRUE(near(element(0, 2), 1.0));                   // P(0..3)
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 2), 0);  // no temporary list left
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

}  // namespace

namespace {

TEST_F(StatTests, GraphTextSwitchShowsTheLastGraphAgain) {
    // Before any DRAW, G<->T (SHIFT F6 in the form) only redraws the form.
    ASSERT_TRUE(calc->type("F3 F1 F1 F2 DOWN DOWN 0 EXE 1 EXE 1 EXE 4 EXE"));
    const auto form = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("SHIFT F6"));
    EXPECT_EQ(headless_snapshot(*calc), form);
    // DRAW, EXIT from the graph, then G<->T draws the same graph.
    ASSERT_TRUE(calc->type("DOWN DOWN F6"));
    const auto graph = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_NE(headless_snapshot(*calc), graph);
    ASSERT_TRUE(calc->type("SHIFT F6"));
    png("z1_graph_again");
    EXPECT_EQ(headless_snapshot(*calc), graph);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(StatTests, TwoWayAnovaGraphAndTrace) {
    // Two levels of A, two of B, two observations a cell.
    make_list(1, {"1", "1", "1", "1", "2", "2", "2", "2"});
    make_list(2, {"1", "1", "2", "2", "1", "1", "2", "2"});
    make_list(3, {"3", "5", "6", "8", "4", "6", "9", "11"});
    ASSERT_TRUE(calc->type("F3 F5 F2 DOWN DOWN DOWN F1 3 EXE DOWN DOWN DOWN F6"));
    png("anova_graph");
    // TRACE: level 1 of A on the line of level 1 of B: the mean of cell (1, 1) is 4.
    ASSERT_TRUE(calc->type("F1"));
    png("anova_trace");
    EXPECT_TRUE(near(alpha('A'), 1));
    EXPECT_TRUE(near(alpha('M'), 4));
    // RIGHT to level 2 of A (mean 5), UP to level 2 of B (mean 10).
    ASSERT_TRUE(calc->type("RIGHT"));
    EXPECT_TRUE(near(alpha('M'), 5));
    ASSERT_TRUE(calc->type("UP"));
    EXPECT_TRUE(near(alpha('M'), 10));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

}  // namespace

namespace {

TEST_F(StatTests, PictureMemoryPopupOverAResultGraph) {
    ASSERT_TRUE(calc->type("F5 F2 F1 F2 DOWN 1 EXE 5 EXE DOWN DOWN F6"));  // t P.D, df 5
    const auto graph = headless_snapshot(*calc);
    png("t_pd_graph");
    // The picture-memory command of the OPTN menu opens its popup over the graph.
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, 31085), 1);
    ASSERT_TRUE(calc->wait_idle());
    EXPECT_NE(headless_snapshot(*calc), graph);
    png("t_pd_picture_memory");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(headless_snapshot(*calc), graph);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// Inside a readout the picture-memory command opens its popup too, and the readout goes on.
TEST_F(StatTests, PictureMemoryPopupInsideAReadout) {
    // 1-Sample ZTest, Variable: z = -1.5, two-tailed; the graph and its Z readout.
    ASSERT_TRUE(
        calc->type("F3 F1 F1 F2 DOWN DOWN 0 EXE 1 EXE (-) 1 . 5 EXE 1 EXE DOWN DOWN F6 F1"));
    const auto readout = headless_snapshot(*calc);
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, 31085), 1);
    ASSERT_TRUE(calc->wait_idle());
    png("readout_picture_memory");
    EXPECT_NE(headless_snapshot(*calc), readout);
    ASSERT_TRUE(calc->type("EXIT RIGHT"));  // the popup, then the readout's other bound
    EXPECT_TRUE(near(alpha('Z'), 1.5));
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
}

}  // namespace

namespace {

TEST_F(StatTests, InverseBinomialWarnsOfTheSecondCount) {
    // Area 0.2 of 3 trials with p 0.5: 1, and the area lowered to 0.1 gives 0.
    ASSERT_TRUE(calc->type("F5 F5 F3 F2 DOWN 0 . 2 EXE 3 EXE 0 . 5 EXE EXE"));
    png("inverse_binomial_warning");
    const auto warning = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("EXIT"));
    png("inverse_binomial_result");
    EXPECT_NE(headless_snapshot(*calc), warning);
    EXPECT_TRUE(near(result(1), 1));
    EXPECT_TRUE(near(alpha(ALPHA_CODE_ANS), 1));
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

}  // namespace

namespace {

TEST_F(StatTests, ListStatisticsCarryOverToTheVariableForm) {
    make_list(1, {"2", "4", "9"});
    // 1-Sample ZTest on List 1, DRAW from the Execute line (line 9: UP from line 1).
    ASSERT_TRUE(calc->type("F3 F1 F1 UP F6"));
    png("z1_list_graph");
    ASSERT_TRUE(calc->type("EXIT"));
    const StatApRecord ap = settings();
    EXPECT_TRUE(near(ap.xbar, 5));
    EXPECT_TRUE(near(ap.n, 3));
    // The Variable form shows them.
    ASSERT_TRUE(calc->type("UP UP UP UP UP UP UP UP F2"));
    png("z1_variable_after_list");
    ASSERT_TRUE(calc->type("EXIT"));
}

}  // namespace
