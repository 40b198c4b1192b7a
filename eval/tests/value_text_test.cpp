// The formatting hook that the evaluator gives the value layer: value_to_text formats with
// linear exponents and leaves the formatter's exponent style as it found it.
#include <gtest/gtest.h>

#include <string>

#include "base/system_state.h"
#include "eval/number_writers.h"
#include "number/number_utils.h"
#include "value/value_convert.h"

namespace {

TEST(ValueTextHook, ExponentStyleIsLeftAsItWas) {
    system_state_reset();
    system_state.display_format = 0xA2;  // Fix 2 with Eng
    CalcValue v{};
    value_from_text("1234.5", v);
    char out[VALUE_TEXT_SIZE];
    value_to_text(v, out);
    EXPECT_EQ(std::string(out), "1234.5");
    EXPECT_EQ(fmt_exp_style_override, FMT_EXP_OVERRIDE_NONE);
    EXPECT_EQ(fmt_exp_style, FMT_EXP_LINEAR);
    system_state_reset();
}

}  // namespace
