// The Conics application through the headless calculator: the form list and its groups, the
// coefficient screen of a form, and the coefficient checks against the forms' conditions.
// Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/conics/conics_analysis.h"
#include "apps/conics/conics_forms.h"
#include "apps/conics/tests/conics_test_support.h"
#include "base/display.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "sysui/fkey_menu.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/alpha_read.h"
#include "value/value.h"

namespace {

using conics_test::count;
using conics_test::kMsgConics;
using conics_test::set;

class ConicsApp : public conics_test::ConicsScreenTest {
  protected:
    ConicsApp() : ConicsScreenTest("conics_") {}
};

TEST_F(ConicsApp, FormListGroupsAndWrap) {
    png("list_rect");
    // The first entry is highlighted: its rows (screen rows 24 + 24 .. 24 + 67) turn blue.
    EXPECT_GT(count(*calc, 0, 48, 383, 91, COLOR_BLUE), 4000);
    EXPECT_GT(count(*calc, 0, 96, 383, 139, COLOR_WHITE), 8000);
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN"));
    png("list_rect_scrolled");
    ASSERT_TRUE(calc->type("F2"));
    png("list_pol");
    // Up on the first POL entry shows entries 13..15 with the cursor on 15: the lowest entry
    // highlighted, the up arrow in magenta drawn white on the highlight is not there.
    ASSERT_TRUE(calc->type("UP"));
    png("list_pol_wrapped");
    EXPECT_GT(count(*calc, 0, 24 + 120, 370, 24 + 163, COLOR_BLUE), 3000);
    EXPECT_GT(count(*calc, 372, 24 + 27, 382, 24 + 45, COLOR_MAGENTA), 20);
    ASSERT_TRUE(calc->type("DOWN"));  // past the last entry: back to the first
    EXPECT_GT(count(*calc, 0, 48, 370, 91, COLOR_BLUE), 3000);
    ASSERT_TRUE(calc->type("F3"));
    png("list_param");
    // SETUP opens over the list and EXIT comes back to it.
    ASSERT_TRUE(calc->type("SHIFT MENU"));
    png("list_setup");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_GT(count(*calc, 0, 48, 370, 91, COLOR_BLUE), 3000);
}

TEST_F(ConicsApp, CoefficientScreen) {
    // Form 7, the ellipse: typed coefficients land in A and B.
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN DOWN DOWN EXE"));
    png("coef_ellipse_empty");
    ASSERT_TRUE(calc->type("3 EXE 2 EXE 0 EXE 0 EXE"));
    png("coef_ellipse");
    CalcValue v{};
    ASSERT_EQ(item_alpha_get('A', v), 0);
    EXPECT_TRUE(valuetest::same_number(v, valuetest::val("3")));
    ASSERT_EQ(item_alpha_get('B', v), 0);
    EXPECT_TRUE(valuetest::same_number(v, valuetest::val("2")));
    // ',' is ignored; EXIT goes back to the list.
    ASSERT_TRUE(calc->type("UP UP UP UP"));
    ASSERT_TRUE(calc->type("EXIT"));
    png("coef_back_to_list");
    // Form 17: E is set to 1 and the cursor starts on P; up does nothing.
    ASSERT_TRUE(calc->type("F2 EXE UP"));
    png("coef_form17");
    ASSERT_EQ(item_alpha_get('E', v), 0);
    EXPECT_TRUE(valuetest::same_number(v, valuetest::val("1")));
    // P = 0 is refused with the Invalid Setting box.
    ASSERT_TRUE(calc->type("0 EXE F6"));
    png("coef_form17_invalid");
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(ConicsApp, DrawsTheCircleAndTheEllipse) {
    // Form 5 with H 0, K 0, R 2: X²+Y²=4.
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN EXE 0 EXE 0 EXE 2 EXE"));
    png("coef_circle");
    ASSERT_TRUE(calc->type("F6"));
    png("graph_circle");
    const int blue = count(*calc, 0, 24, 383, 191, COLOR_BLUE);
    EXPECT_GT(blue, 150);
    // EXIT goes back to the coefficient screen, QUIT from there to the list.
    ASSERT_TRUE(calc->type("EXIT"));
    png("graph_circle_exit");
    ASSERT_TRUE(calc->type("EXIT DOWN DOWN EXE 3 EXE 2 EXE 0 EXE 0 EXE EXE"));
    png("graph_ellipse");
    const int ellipse = count(*calc, 0, 24, 383, 191, COLOR_BLUE);
    EXPECT_GT(ellipse, blue);
    // Started again, Conics shows the last form's graph at once; EXIT lands on its
    // coefficient screen.
    ASSERT_TRUE(calc->type("MENU"));
    png("main_menu_after_graph");
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(launcher_app_message(), kMsgConics);
    png("graph_restarted");
    EXPECT_EQ(count(*calc, 0, 24, 383, 191, COLOR_BLUE), ellipse);
    ASSERT_TRUE(calc->type("EXIT"));
    png("coef_restarted");
}

// G-SOLV on the ellipse (X/3)² + (Y/2)² = 1: SHIFT F5 opens the analysis menu; VERTEX steps through
// its four vertices and wraps, FOCUS gives (±√5, 0), LENGTH has no result, e stores √5 ÷ 3 in E.
TEST_F(ConicsApp, EllipseAnalysis) {
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN DOWN DOWN EXE 3 EXE 2 EXE 0 EXE 0 EXE F6"));
    ASSERT_TRUE(calc->type("SHIFT F5"));
    png("ellipse_gsolv_menu");
    auto x_y = [&](double x, double y) {
        CalcValue v{};
        ASSERT_EQ(item_alpha_get('X', v), 0);
        EXPECT_NEAR(valuetest::to_double(value_real_part(v)), x, 1e-9);
        ASSERT_EQ(item_alpha_get('Y', v), 0);
        EXPECT_NEAR(valuetest::to_double(value_real_part(v)), y, 1e-9);
    };
    ASSERT_TRUE(calc->type("F4"));
    png("ellipse_vertex_1");
    x_y(3, 0);
    const std::pair<double, double> next[] = {{0, 2}, {-3, 0}, {0, -2}, {3, 0}};
    for (const auto& [x, y] : next) {
        ASSERT_TRUE(calc->type("RIGHT"));
        x_y(x, y);
    }
    ASSERT_TRUE(calc->type("EXIT SHIFT F5 F1"));
    png("ellipse_focus_1");
    x_y(std::sqrt(5.0), 0);
    ASSERT_TRUE(calc->type("RIGHT"));
    png("ellipse_focus_2");
    x_y(-std::sqrt(5.0), 0);
    ASSERT_TRUE(calc->type("EXIT SHIFT F5 F6 F1"));
    png("ellipse_eccentricity");
    CalcValue e{};
    ASSERT_EQ(item_alpha_get('E', e), 0);
    EXPECT_NEAR(valuetest::to_double(value_real_part(e)), std::sqrt(5.0) / 3, 1e-9);
}

// EXIT from a shown result ends the command: the graph comes back with its root menu on the
// F-key bar, and the keys work that menu again (F5 opens G-SOLV).
// Read as "show the result again", EXIT left the result on the screen and the keys inside it.
TEST_F(ConicsApp, ExitFromAResultGivesTheGraphItsMenuBack) {
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN DOWN DOWN EXE 3 EXE 2 EXE 0 EXE 0 EXE F6"));
    const int bar_row = 24 + 180;  // a row of the F-key bar's frames
    auto bar_ink = [&] { return count(*calc, 0, bar_row, 383, bar_row, COLOR_BLACK); };
    const int with_bar = bar_ink();
    ASSERT_GT(with_bar, 50);
    ASSERT_TRUE(calc->type("SHIFT F5 F4"));
    png("exit_result_vertex");
    ASSERT_TRUE(calc->type("EXIT"));
    png("exit_result_graph");
    EXPECT_EQ(fkey_current_menu(), 0) << "the root menu";
    EXPECT_EQ(bar_ink(), with_bar) << "the root menu's bar is drawn";
    ASSERT_TRUE(calc->type("F5"));
    EXPECT_EQ(fkey_current_menu(), 259) << "G-SOLV opened";
    png("exit_result_gsolv_again");
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    EXPECT_EQ(launcher_app_message(), kMsgConics);
}

// The parabola Y = X² − 4: X-ICEPT gives −2 then 2, its directrix is the line Y = −4.25 and
// its axis the line X = 0.
TEST_F(ConicsApp, ParabolaInterceptsAndLines) {
    system_state.sketch_colour = COLOR_MAGENTA;  // the lines are drawn in the sketch colour
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN EXE 1 EXE 0 EXE NEG 4 EXE F6"));
    auto stored = [&](char letter) {
        CalcValue v{};
        EXPECT_EQ(item_alpha_get(static_cast<uint8_t>(letter), v), 0);
        return valuetest::to_double(value_real_part(v));
    };
    ASSERT_TRUE(calc->type("SHIFT F5 F6 F1"));
    png("parabola_x_icept_1");
    EXPECT_NEAR(stored('X'), -2, 1e-9);
    ASSERT_TRUE(calc->type("RIGHT"));
    png("parabola_x_icept_2");
    EXPECT_NEAR(stored('X'), 2, 1e-9);
    EXPECT_NEAR(stored('Y'), 0, 1e-9);
    ASSERT_TRUE(calc->type("EXIT SHIFT F5 F3"));
    png("parabola_directrix");
    EXPECT_NEAR(stored('Y'), -4.25, 1e-9);
    ASSERT_TRUE(calc->type("EXIT SHIFT F5 F2"));
    png("parabola_symmetry");
    EXPECT_NEAR(stored('X'), 0, 1e-9);
    // The line X = 0 in magenta down the Y axis.
    EXPECT_GT(count(*calc, 0, 24 + 3, 383, 24 + 189, COLOR_MAGENTA), 150);
}

// FORMAT gives the highlighted form a colour of its own, kept in GCONICS and used by the list.
TEST_F(ConicsApp, FormColour) {
    ASSERT_TRUE(calc->type("SHIFT 5"));
    png("format_popup");
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN EXE"));
    png("format_chosen");
    const uint8_t colour = graph_colour_record_read(1, MCS_KIND_GRAPH_FUNC, "GCONICS");
    EXPECT_NE(colour, COLOR_BLUE);
    EXPECT_LT(colour, 8);
    EXPECT_EQ(graph_colour_record_read(2, MCS_KIND_GRAPH_FUNC, "GCONICS"), COLOR_BLUE);
    EXPECT_GT(count(*calc, 0, 48, 370, 91, colour), 3000);
}

// MODIFY from the coefficient screen: RIGHT steps the first coefficient of the circle by 1.
TEST_F(ConicsApp, ModifyStepsACoefficient) {
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN EXE 0 EXE 0 EXE 2 EXE F1"));
    png("modify_circle");
    ASSERT_TRUE(calc->type("RIGHT"));
    png("modify_circle_stepped");
    CalcValue v{};
    ASSERT_EQ(item_alpha_get('H', v), 0);
    EXPECT_NEAR(valuetest::to_double(value_real_part(v)), 1, 1e-9);
    ASSERT_TRUE(calc->type("EXIT"));
    png("modify_circle_exit");
}

// DIRECTRIX of R = 2 ÷ (1 − cos θ) in Rad: the line X = −2, its polar equation above the graph.
TEST_F(ConicsApp, PolarDirectrix) {
    system_state_byte(19) = 1;
    ASSERT_TRUE(calc->type("F2 EXE 2 EXE F6"));
    png("polar17_graph");
    ASSERT_TRUE(calc->type("SHIFT F5 F3"));
    png("polar17_directrix");
    CalcValue v{};
    ASSERT_EQ(item_alpha_get('X', v), 0);
    EXPECT_NEAR(valuetest::to_double(value_real_part(v)), -2, 1e-9);
}

// The coefficient conditions of the catalogue: code, values, expected answer.
TEST(ConicsForms, CheckParams) {
    struct Case {
        int code;
        std::vector<std::pair<char, const char*>> values;
        int expected;
    };
    const Case cases[] = {
        {17, {{'P', "0"}, {'E', "1"}}, 1},
        {17, {{'P', "1"}, {'E', "2"}}, 0},
        {6, {{'A', "1"}, {'B', "0"}, {'C', "0"}, {'D', "1"}}, 1},
        {6, {{'A', "1"}, {'B', "0"}, {'C', "0"}, {'D', "-1"}}, 0},
        {6, {{'A', "0"}, {'B', "3"}, {'C', "0"}, {'D', "-1"}}, 1},
        {24, {{'P', "1"}, {'E', "1"}}, 1},
        {24, {{'P', "1"}, {'E', "0"}}, 1},
        {24, {{'P', "1"}, {'E', "0.5"}}, 0},
        {28, {{'P', "1"}, {'E', "1"}}, 1},
        {28, {{'P', "1"}, {'E', "1.5"}}, 0},
        {12, {}, 0},
        {4, {{'A', "0"}}, 1},
        {4, {{'A', "-2"}}, 0},
        {5, {{'R', "0"}}, 1},
        {35, {{'R', "2"}}, 0},
        {7, {{'A', "3"}, {'B', "0"}}, 1},
        {7, {{'A', "3"}, {'B', "2"}}, 0},
        {37, {{'A', "-3"}, {'B', "2"}}, 1},
        {22, {{'A', "0.1"}}, 0},
    };
    for (const auto& c : cases) {
        for (const auto& [letter, value] : c.values) set(letter, value);
        EXPECT_EQ(conics_check_params(c.code), c.expected) << "form " << c.code;
    }
}

// Points of the analysis against the closed-form geometry of each curve.
TEST(ConicsAnalysis, PointsAgainstClosedForms) {
    struct Case {
        int command;
        int code;
        std::vector<std::pair<char, const char*>> values;
        std::vector<std::pair<double, double>> points;  // empty: the answer below
        int answer;
    };
    const double r5 = std::sqrt(5.0);
    const Case cases[] = {
        // The ellipse (X/3)² + (Y/2)² = 1: four vertices in order, foci at ±√5 on the X axis.
        {CONIC_VERTEX,
         7,
         {{'A', "3"}, {'B', "2"}, {'H', "0"}, {'K', "0"}},
         {{3, 0}, {0, 2}, {-3, 0}, {0, -2}},
         CONIC_OK},
        {CONIC_FOCUS,
         7,
         {{'A', "3"}, {'B', "2"}, {'H', "0"}, {'K', "0"}},
         {{r5, 0}, {-r5, 0}},
         CONIC_OK},
        // A taller ellipse has its foci on the line X = H.
        {CONIC_FOCUS,
         7,
         {{'A', "2"}, {'B', "3"}, {'H', "1"}, {'K', "0"}},
         {{1, r5}, {1, -r5}},
         CONIC_OK},
        // Y = X² − 4 meets the X axis at −2 and 2; its vertex is (0, −4), its focus (0, −3.75).
        {CONIC_X_ICEPT, 4, {{'A', "1"}, {'B', "0"}, {'C', "-4"}}, {{-2, 0}, {2, 0}}, CONIC_OK},
        {CONIC_VERTEX, 4, {{'A', "1"}, {'B', "0"}, {'C', "-4"}}, {{0, -4}}, CONIC_OK},
        {CONIC_FOCUS, 4, {{'A', "1"}, {'B', "0"}, {'C', "-4"}}, {{0, -3.75}}, CONIC_OK},
        {CONIC_Y_ICEPT, 4, {{'A', "1"}, {'B', "0"}, {'C', "-4"}}, {{0, -4}}, CONIC_OK},
        // Y = X² + 1 does not meet the X axis; Y = (X − 1)² touches it once.
        {CONIC_X_ICEPT, 4, {{'A', "1"}, {'B', "0"}, {'C', "1"}}, {}, CONIC_NOT_FOUND},
        {CONIC_X_ICEPT, 3, {{'A', "1"}, {'H', "1"}, {'K', "0"}}, {{1, 0}}, CONIC_OK},
        // The circle X² + Y² = 4 and its centre.
        {CONIC_X_ICEPT, 5, {{'H', "0"}, {'K', "0"}, {'R', "2"}}, {{-2, 0}, {2, 0}}, CONIC_OK},
        {CONIC_Y_ICEPT, 35, {{'H', "0"}, {'K', "0"}, {'R', "2"}}, {{0, -2}, {0, 2}}, CONIC_OK},
        {CONIC_CENTER, 6, {{'A', "1"}, {'B', "-2"}, {'C', "4"}, {'D', "-4"}}, {{1, -2}}, CONIC_OK},
        // X² − Y² = 1: vertices ±1, foci ±√2, Y intercepts not found.
        {CONIC_VERTEX,
         8,
         {{'A', "1"}, {'B', "1"}, {'H', "0"}, {'K', "0"}},
         {{1, 0}, {-1, 0}},
         CONIC_OK},
        {CONIC_FOCUS,
         8,
         {{'A', "1"}, {'B', "1"}, {'H', "0"}, {'K', "0"}},
         {{std::sqrt(2.0), 0}, {-std::sqrt(2.0), 0}},
         CONIC_OK},
        {CONIC_Y_ICEPT, 8, {{'A', "1"}, {'B', "1"}, {'H', "0"}, {'K', "0"}}, {}, CONIC_NOT_FOUND},
        // The polar parabolas: R = P ÷ (1 − cos θ) has its vertex at (−P/2, 0); R = P ÷ (1 −
        // sin θ) meets the X axis at ±P; R = P ÷ (1 + cos θ) the Y axis at ±P.
        {CONIC_VERTEX, 17, {{'E', "1"}, {'P', "2"}}, {{-1, 0}}, CONIC_OK},
        {CONIC_X_ICEPT, 19, {{'E', "1"}, {'P', "2"}}, {{2, 0}, {-2, 0}}, CONIC_OK},
        {CONIC_Y_ICEPT, 18, {{'E', "1"}, {'P', "2"}}, {{0, 2}, {0, -2}}, CONIC_OK},
        {CONIC_FOCUS, 20, {{'E', "1"}, {'P', "2"}}, {{0, 0}}, CONIC_OK},
        {CONIC_CENTER, 22, {{'A', "1.5"}}, {{0, 1.5}}, CONIC_OK},
        // R = 1.5 ÷ (1 − 0.5 cos θ) runs from x = −1 to x = 3: centre (1, 0), foci (0, 0) and
        // (2, 0). R = 2 ÷ (1 − 2 cos θ) has vertices (−2/3, 0) and (−2, 0), centre (−4/3, 0)
        // and foci (0, 0) and (−8/3, 0).
        {CONIC_CENTER, 24, {{'E', "0.5"}, {'P', "3"}}, {{1, 0}}, CONIC_OK},
        {CONIC_FOCUS, 24, {{'E', "0.5"}, {'P', "3"}}, {{0, 0}, {2, 0}}, CONIC_OK},
        {CONIC_VERTEX, 28, {{'E', "2"}, {'P', "1"}}, {{-2.0 / 3, 0}, {-2, 0}}, CONIC_OK},
        {CONIC_CENTER, 28, {{'E', "2"}, {'P', "1"}}, {{-4.0 / 3, 0}}, CONIC_OK},
        {CONIC_FOCUS, 28, {{'E', "2"}, {'P', "1"}}, {{0, 0}, {-8.0 / 3, 0}}, CONIC_OK},
        // R = 1.5 ÷ (1 + 0.5 sin θ): centre below the pole at (0, −1).
        {CONIC_CENTER, 27, {{'E', "0.5"}, {'P', "3"}}, {{0, -1}}, CONIC_OK},
        {CONIC_CENTER, 4, {}, {}, CONIC_NO_RESULT},
    };
    for (const auto& c : cases) {
        for (const auto& [letter, value] : c.values) set(letter, value);
        for (size_t k = 1; k <= std::max<size_t>(c.points.size(), 1); ++k) {
            BcdNumber x{};
            BcdNumber y{};
            int count = 0;
            const int answer =
                conics_point_result(c.command, c.code, static_cast<int>(k), x, y, count);
            ASSERT_EQ(answer, c.answer) << "command " << c.command << " form " << c.code;
            if (c.points.empty()) break;
            EXPECT_EQ(count, static_cast<int>(c.points.size())) << c.command << "/" << c.code;
            EXPECT_NEAR(valuetest::to_double(x), c.points[k - 1].first, 1e-9)
                << c.code << " k" << k;
            EXPECT_NEAR(valuetest::to_double(y), c.points[k - 1].second, 1e-9)
                << c.code << " k" << k;
        }
    }
}

TEST(ConicsAnalysis, Values) {
    struct Case {
        int command;
        int code;
        std::vector<std::pair<char, const char*>> values;
        double expected;
        int answer;
    };
    const Case cases[] = {
        {CONIC_LENGTH, 3, {{'A', "-0.5"}}, 2, CONIC_OK},
        {CONIC_ECCENTRICITY, 7, {{'A', "2"}, {'B', "2"}}, 0, CONIC_OK},
        {CONIC_ECCENTRICITY, 7, {{'A', "3"}, {'B', "2"}}, std::sqrt(5.0) / 3, CONIC_OK},
        {CONIC_ECCENTRICITY, 9, {{'A', "1"}, {'B', "1"}}, std::sqrt(2.0), CONIC_OK},
        {CONIC_ECCENTRICITY, 33, {{'A', "5"}}, 1, CONIC_OK},
        // Y = X²: focus (0, 1/4), directrix Y = −1/4, axis X = 0.
        {CONIC_DIRECTRIX, 3, {{'A', "1"}, {'H', "0"}, {'K', "0"}}, -0.25, CONIC_OK},
        {CONIC_SYMMETRY, 4, {{'A', "1"}, {'B', "-4"}, {'C', "0"}}, 2, CONIC_OK},
        {CONIC_DIRECTRIX, 4, {{'A', "1"}, {'B', "-4"}, {'C', "0"}}, -4.25, CONIC_OK},
        {CONIC_LENGTH, 17, {{'P', "-3"}}, 6, CONIC_OK},
        {CONIC_RADIUS, 6, {{'A', "1"}, {'B', "-2"}, {'C', "4"}, {'D', "-4"}}, 3, CONIC_OK},
        {CONIC_RADIUS, 35, {{'R', "2"}}, 2, CONIC_OK},
        {CONIC_ECCENTRICITY, 24, {{'E', "0.5"}}, 0.5, CONIC_OK},
    };
    for (const auto& c : cases) {
        for (const auto& [letter, value] : c.values) set(letter, value);
        BcdNumber out{};
        ASSERT_EQ(conics_value_result(c.command, c.code, out), c.answer) << c.code;
        EXPECT_NEAR(valuetest::to_double(out), c.expected, 1e-9) << c.command << "/" << c.code;
    }
}

TEST(ConicsForms, GroupsAndLetters) {
    EXPECT_EQ(conics_group_size(CONIC_GROUP_POL), 15);
    EXPECT_EQ(conics_group_code(CONIC_GROUP_POL, 15), 31);
    EXPECT_EQ(conics_group_code(CONIC_GROUP_PARAM, 6), 38);
    EXPECT_STREQ(conics_form_letters(9), "ABKH");
    EXPECT_STREQ(conics_form_letters(26), "EP");
    EXPECT_STREQ(conics_form_letters(16), "");
    EXPECT_FALSE(conics_form_used(32));
}

}  // namespace

namespace {

// A V-Window screen left without a change keeps the recorded graph: G<->T on the coefficient
// screen still shows it again.
TEST_F(ConicsApp, UnchangedVWindowKeepsTheDrawnGraph) {
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN EXE 0 EXE 0 EXE 2 EXE F6"));
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_EQ(graph_grpmode_read(), 5);
    ASSERT_TRUE(calc->type("SHIFT F3"));
    png("coef_vwindow");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(graph_grpmode_read(), 5);
    // A changed V-Window discards it.
    ASSERT_TRUE(calc->type("SHIFT F3 5 EXE EXIT"));
    EXPECT_EQ(graph_grpmode_read(), 0);
}

}  // namespace
