// S<->D on the results of the math face's history through the headless calculator: the result
// above the fresh calculation line switches between its exact and its decimal form.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/system_state.h"
#include "engines/linedoc/linedoc_calc.h"
#include "engines/linedoc/linedoc_item.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

TEST(ResultConvert, SToDTwiceGoesToTheOtherFormAndBack) {
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("EXE"));
    struct Case {
        const char* keys;
        uint8_t form;
        uint8_t converted;
    };
    // Form 1 (a plain number) toggles kind 8; a fraction (form 2) toggles kind 11.
    const Case cases[] = {{"2 + 3 EXE", 1, 8}, {"1 FRAC 3 EXE", 2, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(calc->type(c.keys));
        const int32_t result = linedoc_state.current_line - 1;
        ASSERT_EQ(line_type_byte(linedoc_line_type(result)), LINE_RESULT);
        EXPECT_EQ(linedoc_result_display(result)->conversion, 0);
        EXPECT_EQ(linedoc_result_display(result)->form, c.form);
        const int16_t height = linedoc_line_height(result);
        ASSERT_TRUE(calc->type("FD"));
        EXPECT_EQ(linedoc_result_display(result)->conversion, c.converted);
        calc->save_png(
            test_output_path(std::string("runmat_convert_") + std::to_string(c.form) + ".png"));
        ASSERT_TRUE(calc->type("FD"));
        EXPECT_EQ(linedoc_result_display(result)->conversion, 0);
        EXPECT_EQ(linedoc_line_height(result), height);
    }
}

// The fraction form of a converted result follows the fraction-result setting in force: 7/2
// computed under d/c shows 3 1/2 after S<->D twice once ab/c is chosen; SHIFT S<->D turns the
// result's own form over.
TEST(ResultConvert, FractionFormFollowsTheSettingInForce) {
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("EXE 7 FRAC 2 EXE"));
    const int32_t result = linedoc_state.current_line - 1;
    ASSERT_EQ(line_type_byte(linedoc_line_type(result)), LINE_RESULT);
    const auto fraction_flag = [result]() {
        return linedoc_line_flag_get(RESULT_FLAG_FRACTION, linedoc_result_display(result));
    };
    ASSERT_EQ(fraction_flag(), 0);
    // The setting changes while the calculator waits, as SETUP would change it.
    system_state.fraction_result = 1;
    ASSERT_TRUE(calc->type("FD FD"));
    EXPECT_EQ(linedoc_result_display(result)->conversion, 0);
    EXPECT_EQ(fraction_flag(), 1);
    calc->save_png(test_output_path("runmat_convert_mixed_setting.png"));
    ASSERT_TRUE(calc->type("SHIFT FD"));
    EXPECT_EQ(fraction_flag(), 0);
    calc->save_png(test_output_path("runmat_convert_shift_fd.png"));
}

// ENG from the OPTN menu on the result above the fresh calculation line: each press moves the
// exponent one step on from the step shown (12.345E+03, then 12345E+00), <-ENG steps back.
TEST(ResultConvert, EngStepsTheExponentOnePressAtATime) {
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    // OPTN, third page, the engineering-symbol menu, its third page: the two exponent steps are
    // F2 (ENG, 31051) and F3 (<-ENG, 31052).
    ASSERT_TRUE(calc->type("EXE 1 2 3 4 5 EXE OPTN F6 F6 F1 F6 F6"));
    const int32_t result = linedoc_state.current_line - 1;
    ASSERT_EQ(line_type_byte(linedoc_line_type(result)), LINE_RESULT);
    const auto mantissa = [result]() {
        ResultDisplayState d = *linedoc_result_display(result);
        uint8_t text[1025] = {};
        (void)linedoc_draw_math_line(text, &d, *linedoc_result_value(result));
        std::string shown(reinterpret_cast<const char*>(text));
        std::erase(shown, ' ');
        return shown.substr(0, shown.find_first_not_of("0123456789."));
    };
    struct Case {
        const char* keys;
        const char* mantissa;
        const char* png;
    };
    const Case cases[] = {
        {"F2", "12.345", "runmat_convert_eng1.png"},
        {"F2", "12345", "runmat_convert_eng2.png"},
        {"F3", "12.345", "runmat_convert_eng_back.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        ASSERT_TRUE(calc->type(c.keys));
        EXPECT_EQ(mantissa(), c.mantissa);
        calc->save_png(test_output_path(c.png));
    }
}

}  // namespace
