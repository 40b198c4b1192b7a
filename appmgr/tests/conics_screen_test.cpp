// The Conics application through the headless calculator: the form list and its groups, the
// coefficient screen of a form, and the coefficient checks against the forms' conditions.
// Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appmgr/app_table.h"
#include "appmgr/headless_calc.h"
#include "appmgr/launcher.h"
#include "apps/conics/conics_forms.h"
#include "storage/alpha.h"
#include "sysui/base/display.h"
#include "sysui/base/system_state.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"

namespace {

constexpr int32_t kMsgConics = 1678;

void set(char letter, const char* value) {
    ASSERT_EQ(mcs_alpha_store(valuetest::val(value), static_cast<uint8_t>(letter)), 0);
}

// Pixels of a colour in a rectangle of the screen.
int count(HeadlessCalculator& calc, int x0, int y0, int x1, int y1, int code) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (calc.pixel(x, y) == disp_palette_color(code)) ++n;
        }
    }
    return n;
}

class ConicsApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("DOWN DOWN EXE"));
        ASSERT_EQ(app_table_message[launcher_state.current.index], kMsgConics);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("conics_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("conics_" + name + ".png"));
    }
    std::unique_ptr<HeadlessCalculator> calc;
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
    ASSERT_EQ(app_table_message[launcher_state.current.index], kMsgConics);
    png("graph_restarted");
    EXPECT_EQ(count(*calc, 0, 24, 383, 191, COLOR_BLUE), ellipse);
    ASSERT_TRUE(calc->type("EXIT"));
    png("coef_restarted");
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
