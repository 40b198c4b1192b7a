// S<->D on the results of the math face's history through the headless calculator: the result
// above the fresh calculation line switches between its exact and its decimal form.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appmgr/headless_calc.h"
#include "apps/runmat/linedoc/linedoc_item.h"
#include "sysui/base/system_state.h"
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

}  // namespace
