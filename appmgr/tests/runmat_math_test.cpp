// The calculation application's math face end to end through the headless calculator: the
// history line document "RUN2D1" after key scripts, results in natural display, errors, and the
// history limit. Every screen is saved as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appmgr/headless_calc.h"
#include "appmgr/tests/headless_pixels.h"
#include "apps/runmat/linedoc/linedoc_calc.h"
#include "apps/runmat/linedoc/linedoc_item.h"
#include "sysui/base/display.h"
#include "sysui/base/system_state.h"
#include "testsupport/test_output.h"
#include "value/value.h"

namespace {

class MathFace : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_EQ(system_state.linear_input, 0) << "math input is the default";
        ASSERT_TRUE(calc->type("EXE"));
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("runmat_math_") + info->name() + ".png"));
        calc.reset();
    }
    static std::string text(int32_t n) {
        const uint8_t* t = linedoc_line_text(n);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string("<none>");
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(MathFace, SumGivesCalculationResultAndANewLine) {
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    ASSERT_EQ(linedoc_state.line_count, 3);
    EXPECT_EQ(linedoc_line_type(0), line_type_word(LINE_CALC));
    EXPECT_EQ(text(0),
              "1\x89"
              "2");
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT));
    EXPECT_EQ(value_to_int32(*linedoc_result_value(1)), 3);
    EXPECT_EQ(linedoc_line_type(2), line_type_word(LINE_CALC));
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(linedoc_state.current_line, 2);
    // The 3 is drawn right-aligned on the second line (content rows 24..47).
    EXPECT_GT(headless_count(*calc, 355, 48, 377, 71, RGB565_BLACK), 10);
    // EXE on the empty last line repeats the calculation.
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(linedoc_state.line_count, 5);
    EXPECT_EQ(text(2),
              "1\x89"
              "2");
}

TEST_F(MathFace, FractionResultIsStackedAndAnsFollowsTheDocument) {
    ASSERT_TRUE(calc->type("1 FRAC 3 EXE"));
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT));
    EXPECT_GT(linedoc_line_height(1), 24) << "a stacked fraction is taller than a text row";
    // An operator first on the fresh line takes Ans in front of it.
    ASSERT_TRUE(calc->type("* 3 EXE"));
    EXPECT_EQ(text(2)[0], '\xC0');
    EXPECT_EQ(value_to_int32(*linedoc_result_value(3)), 1);
}

TEST_F(MathFace, SyntaxErrorLeavesTheLineForCorrection) {
    ASSERT_TRUE(calc->type("1 + EXE"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_syntax_error.png")));
    EXPECT_GT(headless_count(*calc, 60, 80, 320, 160, RGB565_BLACK), 100) << "the error box";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(linedoc_state.line_count, 1) << "no result line is written";
    EXPECT_EQ(text(0), "1\x89");
    // The cursor stands before the token where reading stopped.
    ASSERT_TRUE(calc->type("RIGHT 4 EXE"));
    EXPECT_EQ(text(0),
              "1\x89"
              "4");
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT)) << text(0);
    EXPECT_EQ(value_to_int32(*linedoc_result_value(1)), 5);
}

TEST_F(MathFace, HistoryKeepsSixtyOneLines) {
    for (int i = 1; i <= 31; ++i) ASSERT_TRUE(calc->type(std::to_string(i % 10) + " EXE"));
    EXPECT_EQ(linedoc_state.line_count, 61);
    EXPECT_EQ(text(0), "2") << "the oldest pair went";
    EXPECT_EQ(linedoc_state.current_line, 60);
}

TEST_F(MathFace, UpMovesToEarlierLinesAndExeRecalculates) {
    ASSERT_TRUE(calc->type("2 EXE 3 EXE"));
    ASSERT_EQ(linedoc_state.line_count, 5);
    ASSERT_TRUE(calc->type("UP UP"));
    EXPECT_EQ(linedoc_state.current_line, 2);
    ASSERT_TRUE(calc->type("RIGHT 4 EXE"));
    EXPECT_EQ(text(2), "43");
    ASSERT_EQ(linedoc_line_type(3), line_type_word(LINE_RESULT));
    EXPECT_EQ(value_to_int32(*linedoc_result_value(3)), 43);
}

TEST_F(MathFace, SetupToLinearSwitchesTheFace) {
    ASSERT_TRUE(calc->type("1 EXE"));
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("SHIFT MENU EXIT"));
    ASSERT_TRUE(calc->type("5 + 5 EXE"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_to_linear.png")));
    EXPECT_GT(headless_count(*calc, 340, 48, 377, 71, RGB565_BLACK), 10) << "10 on row 2";
}

}  // namespace
