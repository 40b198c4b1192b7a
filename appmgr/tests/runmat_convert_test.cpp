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

}  // namespace
