// SolveN( and ∫( on the calculation screen through the headless calculator: the commands typed
// from the OPTN calculus menu, the roots SolveN( lists in List Ans, the integral in Ans, and each
// screen saved as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/alpha_read.h"
#include "value/value.h"

namespace {

class CalculusScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("EXE"));  // the calculation application
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("calculus_screen_") + info->name() + ".png"));
        calc.reset();
    }
    // List Ans as numbers.
    static std::vector<double> list_ans() {
        std::vector<double> out;
        const int32_t n = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0);
        for (int32_t i = 1; i <= n; ++i) {
            CalcValue v{};
            if (item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 0, static_cast<uint32_t>(i)) !=
                0) {
                break;
            }
            out.push_back(valuetest::to_double(value_real_part(v)));
        }
        return out;
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

// (X + a) typed as keys.
std::string factor(char sign, int a) {
    return std::string("( XTT ") + sign + " " + std::to_string(a) + " ) ";
}

// Eleven roots, eight above the start 0: the ten places of the list are shared between both
// directions, five roots forward first, then the negative ones, then forward again.
TEST_F(CalculusScreen, SolveNListsTenOfElevenRootsFromBothSides) {
    std::string keys = "OPTN F4 F5 ";
    for (int a = 3; a >= 1; --a) keys += factor('+', a);
    for (int a = 1; a <= 8; ++a) keys += factor('-', a);
    ASSERT_TRUE(calc->type(keys + ") EXE"));
    EXPECT_EQ(list_ans(), (std::vector<double>{-3, -2, -1, 1, 2, 3, 4, 5, 6, 7}));
}

// An integrand unbounded at the lower limit, typed into the integral's template (integrand, then
// the lower and the upper limit): the closed form is 2.
TEST_F(CalculusScreen, IntegralOfOneOverTheSquareRootFromZero) {
    ASSERT_TRUE(calc->type("OPTN F4 F4 1 / SHIFT SQUARE XTT RIGHT RIGHT 0 RIGHT 1"));
    calc->save_png(test_output_path("calculus_screen_integral_typed.png"));
    ASSERT_TRUE(calc->type("EXE"));
    CalcValue ans{};
    ASSERT_EQ(item_alpha_get(ALPHA_CODE_ANS, ans), 0);
    EXPECT_NEAR(valuetest::to_double(value_real_part(ans)), 2, 1e-8);
}

}  // namespace
